// The game panel's variant for games assembled from several images: a tab per image with its
// verdict, file and browse buttons.
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_rom_sources(LauncherModel* m, const LauncherTheme* theme, float w);
