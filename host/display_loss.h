// The X display going away (a logout, a dropped ssh -X link): Xlib would call exit, whose atexit
// SDL_Quit waits forever on the dead connection. The run ends here instead, with a line, its files
// finished once the game runs, and exit 2 (or 128 + a stop signal that came first).
#pragma once

void display_loss_install();       // before SDL starts; nothing where libX11 cannot be loaded
void display_loss_files_ready(int ready);  // 1 while the run's files are open and finishing them is safe
