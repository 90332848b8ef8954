// Line buffers shared by the renderer's passes and the composition paths.
#pragma once
#include <algorithm>
#include <cstdint>

#include "vdp/vdp_render.h"

// Plane pixel byte: bits 0-3 colour, 4-5 palette, 6 opaque, 7 tile priority.
constexpr uint8_t kPixOpaque = 0x40;
constexpr uint8_t kPixPriority = 0x80;

// Sprite line buffers by canvas x (written by sprite_render_slice).
extern uint8_t s_spr_idx[kRowMaxWidth];       // palette * 16 + colour of the winning sprite pixel
extern uint8_t s_spr_op[kRowMaxWidth];        // 1: ordinary sprite pixel
extern uint8_t s_spr_hi[kRowMaxWidth];        // priority of the sprite that took the position
extern uint8_t s_spr_shadow_op[kRowMaxWidth]; // 1: shadow operator pixel
extern uint8_t s_spr_hilite_op[kRowMaxWidth]; // 1: highlight operator pixel
extern uint8_t s_spr_drawn[kRowMaxWidth];     // 1: some sprite took the position
// Plane line buffers by canvas x (written by the plane pass, but for rows it hands out of the line
// cache).
extern uint8_t s_plane_a[kRowMaxWidth];       // plane A or window
extern uint8_t s_plane_b[kRowMaxWidth];

struct RowLayers {                            // inputs of one composition
    const uint8_t* a;
    const uint8_t* b;
    const uint8_t* spr_idx;
    const uint8_t* spr_op;
    const uint8_t* spr_hi;
    const uint8_t* shadow_op;
    const uint8_t* hilite_op;
};

// vdp_compose.cpp: out[x0 .. x0 + n - 1] from the layers at the same positions.
void vdp_compose_span(const RowLayers& l, int x0, int n, uint8_t bg, bool shadow_highlight, uint8_t* out); // 16 and 8 at a time
// The same for a row where no sprite took a pixel (the sprite layers all zero), cheaper.
void vdp_compose_planes(const RowLayers& l, int x0, int n, uint8_t bg, bool shadow_highlight, uint8_t* out);
void vdp_compose_pixels(const RowLayers& l, int x0, int n, uint8_t bg, bool shadow_highlight, uint8_t* out); // per pixel
// Plane B wrap marker over canvas x [0, n): (x - origin) & mask == 0 and value <= 192 get shadowed.
void vdp_mark_plane_b_wrap(uint8_t* out, int n, int origin, int mask);

// vdp_planes.cpp: both plane buffers over canvas [left, left + content width + 2 * extra).
struct RowGeometry {
    int content_w;                            // W: 320 or 256
    int extra;                                // E
    int canvas_w;                             // V
    int left_bar;                             // L
    int bar_index;
    uint8_t bg_index;
};
// Inline: every row works it out, and the renderer keeps the fields in registers.
inline RowGeometry vdp_row_geometry(const VdpState* vdp) {
    RowGeometry g{};
    const bool h40 = vdp->reg[12] & 1;
    g.content_w = h40 ? 320 : 256;
    g.extra = std::clamp(s_ws_extra, 0, h40 ? 96 : 128);
    const int x = g.content_w + 2 * g.extra;
    // The canvas is bounded by the 512-byte line buffers.
    g.canvas_w = std::min(std::max(x, s_ws_canvas_w), kRowMaxWidth);
    g.left_bar = (g.canvas_w - x) / 2;
    g.bg_index = uint8_t(vdp->reg[7] & 0x3F);
    g.bar_index = s_ws_bar_black ? kIndexBlackBar : g.bg_index;
    return g;
}
// Draws planes into a/b; returns plane B's horizontal scroll (for the wrap marker). *blocks gets the
// VRAM blocks the pixels came from for the machine's VDP, all blocks otherwise. With rows, a row of
// the machine's VDP that is one piece of each plane's decoded line is left where the line cache
// keeps it: rows gets the two rows by canvas x, a and b or the line cache's.
struct PlaneRows {
    const uint8_t* a;
    const uint8_t* b;
};
int vdp_plane_pass(const VdpState* vdp, int row, const RowGeometry& g, uint8_t* a, uint8_t* b, uint64_t* blocks,
                   PlaneRows* rows = nullptr);
uint32_t vdp_hscroll_entry(const VdpState* vdp, int row);  // VRAM address of the row's A and B scroll words
int vdp_plane_b_width_px(const VdpState* vdp);
