// The launcher's root window and what it draws in its body: the pages of the current view.
#pragma once

struct LauncherModel;
struct LauncherTheme;

// The pages the body holds (the dashboard and settings pages are composed from panels).
void draw_dashboard(LauncherModel* m, const LauncherTheme* theme, float window_width);
void draw_settings(LauncherModel* m, const LauncherTheme* theme);
void draw_controller_page(LauncherModel* m, const LauncherTheme* theme);
void draw_mods_page(LauncherModel* m, const LauncherTheme* theme);

// A port number as the network dialogs take it: digits only, 1..65535, leading zeros allowed.
bool np_valid_port(const char* text);
// Writes the network settings file (np_network_settings_path); false when it could not be stored.
bool np_save_network_settings(const LauncherModel* m);

// The lobby room's top-bar label: "LOBBY", or the listed enabled mod features of the match.
void root_lobby_label(const LauncherModel* m, char out[192]);
// The view "< Back" leads to from a view.
int root_back_view(int view);

// A request of the disc selector to scroll a note's band (screen y) into view in the body.
extern bool g_disc_note_reveal;
extern float g_disc_note_top, g_disc_note_bottom;
// How far the body scrolls to show [top - 10, bottom + 10] in the region; negative scrolls up.
float root_note_reveal_delta(float note_top, float note_bottom, float region_top, float region_bottom);
