#include "host/overlay_theme.h"

#include "theme/theme.h"

namespace {

uint32_t rgb(const LauncherColor& c) {
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    return overlay_theme_rgb(rgba);
}

} // namespace

uint32_t overlay_theme_rgb(const float rgba[4]) {
    auto channel = [](float v) { return static_cast<uint32_t>(v * 255.0f); };
    return channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
}

// The launcher's preset for the console, with the game's colour overrides over it.
void overlay_theme_colors(const char* theme_name, OverlayColors* out) {
    LauncherTheme t{};
    launcher_theme_by_name(&t, theme_name);
    launcher_theme_apply_overrides(&t, g_game_overrides);
    *out = OverlayColors{rgb(t.panel), rgb(t.control_hovered), rgb(t.border), rgb(t.accent2), rgb(t.text),
                         rgb(t.text_muted)};
}
