// Opening a web address or a folder with the desktop's handler (xdg-open), as a child process
// without a shell.
#pragma once

// False when the target is refused (empty, a leading '-', control bytes) or xdg-open cannot start.
bool linux_open_in_shell(const char* target);
