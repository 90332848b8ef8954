// The launcher's look: the shared theme, the theme of the running window and its GUI style.
#pragma once
#include "theme/theme.h"

extern const LauncherTheme* g_th;  // the theme of the running launcher loop

// The GUI style for a theme, on the dark style of the current ImGui context.
void launcher_theme_apply_style(const LauncherTheme& t);
