// The launcher's backdrops (gradient with scanlines, glass, spiral, the PS2 startup scene), the
// cover art of the game panel and its artwork gallery.
#pragma once
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/textures.h"

struct LauncherModel;
struct LauncherTheme;

// ---- backgrounds.cpp ----

// Paints the theme's scene into the main viewport's background list (scanlines into the foreground).
void draw_crt_background(ImVec2 pos, ImVec2 size);

namespace gamecube_background {
// Fills the octagon in a, shading R, G, B towards b along point 0 -> point 4.
void glass(ImDrawList* dl, const ImVec2 pts[8], ImU32 a, ImU32 b);
}

// ---- ps2_scene.cpp ----

void draw_ps2_startup_background(ImDrawList* dl, ImVec2 pos, ImVec2 size, float t);

namespace ps2_background_detail {

struct Point {
    float x, y, z;
};

struct Face {
    Point corner[4];
    uint32_t colour;  // packed RGBA, red in the low byte
    float depth;      // mean camera depth of the corners
    int32_t column;   // index into the column table for a top face, else -1
    int32_t side;     // a column's side face
};
static_assert(sizeof(Face) == 64);

struct Cell {
    uint32_t index;
    float key;
};
static_assert(sizeof(Cell) == 8);

struct Column {
    float x, z, width, depth, height;
    uint32_t seed;
};

constexpr int kMaxFaces = 320;
constexpr int kColumns = 90;

uint32_t mix(uint32_t v);
float rnd(uint32_t v);
bool cell_before(const Cell& a, const Cell& b);      // key ascending, then index
void sort_faces(Face* faces, int count);             // farthest first, in place
const Column* columns();                             // built once, kColumns entries
int columns_build_count();                           // how often the table was built (once)
float camera_height(float t);                        // e: 31 at rest, 30 after six seconds
int collect_faces(ImVec2 size, float t, Face* out);  // one frame's faces, unsorted; out holds kMaxFaces

}  // namespace ps2_background_detail
