// Binding capture: while a screen has armed a capture, input events become the new binding.
#pragma once
#include <SDL.h>

struct LauncherModel;

// 0 when no capture of any kind runs (the event goes on to the GUI), else 1 (consumed).
int try_capture(LauncherModel* m, const SDL_Event* ev);
// Instance id + 1 of the controller whose events may fill the current capture, or 0.
int selected_capture_pad_instance(const LauncherModel* m);
// How many captures Escape has cancelled; the page's automatic mapping stops on a change.
int capture_escape_count();
