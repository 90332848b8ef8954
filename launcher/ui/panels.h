// The panel registry: each console profile lists panel ids for the dashboard, the settings page and
// the controller page; kPanelRegistry maps an id to its draw routine and availability test.
#pragma once

struct LauncherModel;
struct LauncherTheme;

struct PanelRow {
    const char* id;
    int page;    // 0 dashboard, 1 settings, 2 controller page (informative)
    int column;  // read by the settings page: 1 stacks in the right column under "audio"
    bool (*available)(const LauncherModel* m);  // null: always
    void (*draw)(LauncherModel* m, const LauncherTheme* t);
};

extern const PanelRow kPanelRegistry[];  // ends with a row whose id is null

// The row for id when the page list holds it, the registry has it and its test passes; else null.
const PanelRow* find_composed(const char* const* list, const char* id, const LauncherModel* m);

// Layout flags the pages set for their panels.
extern bool g_game_fill_h;       // the game panel may fill the column's height
extern float g_game_visible_h;   // the body's height when the dashboard starts
extern bool g_save_fill_h;       // the save panel's tiles may fill the column's height
extern bool g_settings_two_col;  // the settings page has two columns

// ---- The panels ----
void panel_game_draw(LauncherModel* m, const LauncherTheme* t);
void panel_controller_draw(LauncherModel* m, const LauncherTheme* t);
void panel_identity_draw(LauncherModel* m, const LauncherTheme* t);
void panel_save_draw(LauncherModel* m, const LauncherTheme* t);
void panel_tpak_draw(LauncherModel* m, const LauncherTheme* t);
void panel_video_draw(LauncherModel* m, const LauncherTheme* t);
void panel_audio_draw(LauncherModel* m, const LauncherTheme* t);
void panel_input_draw(LauncherModel* m, const LauncherTheme* t);
void panel_system_draw(LauncherModel* m, const LauncherTheme* t);
void panel_solar_draw(LauncherModel* m, const LauncherTheme* t);
void panel_hotkeys_draw(LauncherModel* m, const LauncherTheme* t);
void panel_controller_config_draw(LauncherModel* m, const LauncherTheme* t);

bool avail_identity(const LauncherModel* m);
bool avail_save(const LauncherModel* m);
bool avail_tpak(const LauncherModel* m);
bool avail_input(const LauncherModel* m);
bool avail_system(const LauncherModel* m);
bool avail_solar(const LauncherModel* m);

// Pieces of the player panels: the peripherals list, a port's pak choice and its pak card.
void draw_peripherals(LauncherModel* m, const LauncherTheme* t);
void pak_kind_picker(LauncherModel* m, int port, float width);
void draw_pak_card(LauncherModel* m, const LauncherTheme* t, int port, float width);

// The PlayStation settings pages (0 General, 1 Display, 2 PGXP) and whether a PGXP page exists.
void draw_psx_settings_page(LauncherModel* m, const LauncherTheme* t, int page);
bool psx_has_pgxp_page(const LauncherModel* m);
