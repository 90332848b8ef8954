// The game panel's variant for games assembled from several images: a tab per image with its
// verdict, file and browse buttons.
#pragma once
#include <string>

#include "launcher/textures.h"

struct LauncherModel;
struct LauncherTheme;

void draw_rom_sources(LauncherModel* m, const LauncherTheme* theme, float w);

// The selected slot's cover and the asset name it was loaded from.
extern LauncherTexture g_source_boxart;
extern char g_source_boxart_path[128];
// How that cover is loaded (load_impl; tests put a recorder here).
extern LauncherTexture (*g_source_cover_load)(const std::string& path, int key);
