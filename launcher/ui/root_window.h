// The launcher's root window and what it draws in its body: the pages of the current view.
#pragma once

struct LauncherModel;
struct LauncherTheme;

// The pages the body holds (the dashboard and settings pages are composed from panels).
void draw_dashboard(LauncherModel* m, const LauncherTheme* theme, float window_width);
void draw_settings(LauncherModel* m, const LauncherTheme* theme);
void draw_controller_page(LauncherModel* m, const LauncherTheme* theme);
void draw_mods_page(LauncherModel* m, const LauncherTheme* theme);

// The lobby room's top-bar label: "LOBBY", or the listed enabled mod features of the match.
void root_lobby_label(const LauncherModel* m, char out[192]);
// The view "< Back" leads to from a view.
int root_back_view(int view);

// How far the body scrolls to show [top - 10, bottom + 10] in the region; negative scrolls up.
float root_note_reveal_delta(float note_top, float note_bottom, float region_top, float region_bottom);
