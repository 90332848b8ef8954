// The drawing pieces the game panel shares with its views (ROM sources, disc checks, system media)
// and the dashboard.
#pragma once

#include "launcher/textures.h"
#include "launcher/ui/widgets.h"

struct LauncherTheme;
struct LauncherColor;

// Set by the dashboard before it draws the panel.
extern bool g_game_fill_h;
extern float g_game_visible_h;

void hero_boxart_centered(const LauncherTexture& texture, float height, float width);
// A check (ok) or a cross in colour (warn when null), one font size square.
void state_mark(bool ok, const LauncherTheme* theme, const LauncherColor* colour);
void kv_row(const char* key, const char* value, const LauncherTheme* theme, bool show_mark, bool ok,
            const LauncherColor* colour);
VuiPlayerTabsLook dash_tabs_look(const LauncherTheme* theme);
