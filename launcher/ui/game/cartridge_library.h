// The netplay lobby's cartridge library (the host's Game Boy cartridges, "My game" and its save).
#pragma once

struct LauncherModel;

// Draws the library into the current window: under a "Cartridges" header, or without one when
// expanded; nothing without the host's table.
void draw_cartridge_library(LauncherModel* m, bool expanded);
