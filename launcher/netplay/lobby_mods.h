// The lobby's mod popups, its ROM pick and the match settings block of the Lobby Settings modal.
#pragma once

struct LauncherModel;
struct LauncherTheme;
struct VantorLauncherCNetplayCallbacks;

// "Lobby Mods": the host picks the lobby's features, a guest sees the plan and fetches what it lacks.
void draw_lobby_mods_popup(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np,
                           bool editable);
// "Mod files needed": reopens only when the set of missing files grows.
void draw_lobby_mod_files_popup(LauncherModel* m, const LauncherTheme* theme,
                                const VantorLauncherCNetplayCallbacks* np, bool editable);
// Opens the picker for the local copy of the game.
void lobby_pick_game_rom(LauncherModel* m);

// What lobby_pick_game_rom asks the picker for.
struct LobbyRomPick {
    char title[64];
    const char* const* patterns;
    int pattern_count;
    const char* filter_label;
};
LobbyRomPick lobby_rom_pick(const LauncherModel* m);

// "MATCH SETTINGS": rollback, input delay and prediction; read-only for guests.
void draw_lobby_match_settings(LauncherModel* m, const LauncherTheme* theme,
                               const VantorLauncherCNetplayCallbacks* np, bool editable);
// The host's settings have been read back since the Lobby Settings modal was last opened.
extern bool g_lobby_settings_synced;
