// The look the launcher and the overlay menu share: colours and metrics per console family and the
// game's colour overrides.
#pragma once
#include <cstddef>
#include <cstdint>

struct LauncherColor {
    float r, g, b, a;  // straight RGBA, 0..1
};

struct LauncherTheme {
    // The first sixteen colours can be overridden per game, in this order.
    LauncherColor background, background2, panel, panel_hovered, control, control_hovered, border, accent,
        accent_dim, accent_text, accent2, text, text_muted, good, warn, focus_ring;
    LauncherColor scanline;
    float space_xs, space_sm, space_md, space_lg;
    float radius_sm, radius_lg;
    float spare_1;
    float font_size;
    float spare_2, spare_3;
    float focus_ring_width;
    int32_t background_style;  // 0 gradient, 1 startup scene, 2 glass, 3 gradient with swirls
    int32_t scanlines;
};

constexpr int kThemeTokens = 16;

struct ThemeToken {
    const char* name;
    LauncherColor LauncherTheme::*slot;
};
extern const ThemeToken k_tokens[kThemeTokens];

// Colours a game gives in theme_game.ini: bit i of mask set = colour i of k_tokens given.
struct ThemeOverrides {
    uint32_t mask;
    LauncherColor colors[kThemeTokens];
};
extern ThemeOverrides g_game_overrides;
extern bool g_game_overrides_loaded;

LauncherTheme* launcher_theme_by_name(LauncherTheme* t, const char* id);
void launcher_theme_apply_overrides(LauncherTheme* t, const ThemeOverrides& o);

LauncherTheme* launcher_theme_default(LauncherTheme* t);
LauncherTheme* launcher_theme_psx(LauncherTheme* t);
LauncherTheme* launcher_theme_gba(LauncherTheme* t);
LauncherTheme* launcher_theme_nds(LauncherTheme* t);
LauncherTheme* launcher_theme_n64(LauncherTheme* t);
LauncherTheme* launcher_theme_nes(LauncherTheme* t);
LauncherTheme* launcher_theme_genesis(LauncherTheme* t);
LauncherTheme* launcher_theme_gb(LauncherTheme* t);
LauncherTheme* launcher_theme_gbc(LauncherTheme* t);
LauncherTheme* launcher_theme_cdi(LauncherTheme* t);
LauncherTheme* launcher_theme_ps2(LauncherTheme* t);
LauncherTheme* launcher_theme_psp(LauncherTheme* t);
LauncherTheme* launcher_theme_vb(LauncherTheme* t);
LauncherTheme* launcher_theme_saturn(LauncherTheme* t);
LauncherTheme* launcher_theme_dreamcast(LauncherTheme* t);
LauncherTheme* launcher_theme_gamecube(LauncherTheme* t);
LauncherTheme* launcher_theme_xbox(LauncherTheme* t);

// ---- theme_game.cpp ----

// Reads the [colors] section of a theme_game.ini text into overrides; reports lines it skips.
void launcher_theme_game_parse(const char* text, size_t length, ThemeOverrides* out);
// "<assets>/theme_game.ini" into g_game_overrides, once per process.
void launcher_theme_game_load_once(const char* assets_dir);
