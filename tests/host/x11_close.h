// A child's window on an X display: found by its _NET_WM_PID, and closed the way a window manager
// closes it (WM_DELETE_WINDOW).
#pragma once

#include <X11/Xlib.h>

// The first window (depth first from the root) whose _NET_WM_PID is pid, or 0.
Window x11_window_of(Display* d, long pid);

// True when a window of the process was found within timeout_ms and asked to close. Needs DISPLAY.
bool x11_close_window_of(int pid, int timeout_ms);
