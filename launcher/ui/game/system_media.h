// The game panel's system media view (imported system data, a WAD's common key).
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_system_media(LauncherModel* m, const LauncherTheme* theme, float width);
