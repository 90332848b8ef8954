// The launcher's OK message box, drawn by its frame loop in its own window: the loop keeps running
// while the box is up, so a stop signal ends the launcher from it as from any other frame.
#pragma once

// Queues a box; it shows from the next frame until OK, Enter or Escape. Tests put a recorder in
// the hook, which then takes the box instead.
void launcher_message_box(const char* title, const char* text);
extern void (*g_launcher_message_box_hook)(const char* title, const char* text);

// Once a frame, after the screens: the first queued box, over any popup that is open.
void launcher_message_box_draw();
bool launcher_message_box_shown();   // a box is queued or up
void launcher_message_box_clear();   // a closing launcher leaves none for its next run
