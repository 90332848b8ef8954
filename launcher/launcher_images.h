// The launcher's images, loaded by the frame loop at start and freed at its exit.
#pragma once
#include "launcher/textures.h"

struct LauncherModel;

extern LauncherTexture g_boxart, g_pad, g_pad_analog, g_pad_digital, g_brand, g_verdict_ok, g_verdict_warn,
    g_verdict_bad, g_verdict_none, g_memcard, g_wordmark, g_flag_sheet, g_fixed_controller;
extern LauncherTexture g_cart[5];  // Game Boy cartridge pictures: empty, red, blue, yellow, green
extern LauncherTexture g_type_art[12];  // the host's port types' pictures, by type

// Loads every image the profile names; a missing one stays empty. False when the flag sheet is missing.
bool launcher_images_load(const LauncherModel* m);
void launcher_images_free();
// The pad picture's colour key: none for a PNG or a 32-bit TGA, else 24 (read from the header).
int launcher_pad_image_key(const std::string& path);
