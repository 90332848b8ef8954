// The controller page's host-shortcut section: the fast-forward speed and mode and each host
// shortcut's key and controller input, and what the settings pages' shortcut editor asks of it.
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_controller_assist_shortcuts(LauncherModel* m, const LauncherTheme* theme);
// Whether shortcuts get a controller column: always, except on "psx" without player 1's pad.
bool assist_pad_column_available(const LauncherModel* m);
void draw_assist_pad_chord_hint(const LauncherModel* m, const LauncherTheme* theme);
// SDL's name of a controller button in the launcher's words ("select", "l1", ...), "button" if none.
const char* settings_pad_button_label(int button);
