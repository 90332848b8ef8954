// The game panel's DLC import section.
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_dlc_import(LauncherModel* m, const LauncherTheme* theme, float width);
