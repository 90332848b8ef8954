// One indexed output row: geometry and bars, sprite pass, plane pass, composition.
#include <cstring>

#include "vdp/gvdp.h"
#include "vdp/vdp_hd.h"
#include "vdp/vdp_layers.h"

uint8_t s_plane_a[kRowMaxWidth];
uint8_t s_plane_b[kRowMaxWidth];
int s_ws_extra;
int s_ws_canvas_w;
int s_ws_bar_black = 1;
int s_ws_bgdiag;
int g_video_reference_paths;

namespace {

constexpr RowLayers kLineLayers{s_plane_a, s_plane_b, s_spr_idx, s_spr_op, s_spr_hi, s_spr_shadow_op, s_spr_hilite_op};

// Rows of the machine's VDP with no sprite on them, kept with what they were drawn from: a row
// whose registers, scroll values and size settings are the same, and whose plane lines' VRAM blocks
// are unchanged since, is the same row again.
struct RowInputs {
    uint8_t reg[20];                          // registers 0-18
    uint8_t hscroll[4];                       // the row's plane A and B scroll words
    int32_t ws[3];                            // extra columns, canvas width, black bars
    uint16_t vsram[kVsramEntries];            // all columns under column scroll, else the first pair
};
struct RowMemo {
    RowInputs in;
    int width;                                // 0: nothing kept
    VramHold vram;                            // the blocks its plane lines read
    uint8_t out[kRowMaxWidth];
};
RowMemo s_row_memo[kFrameMaxRows];

bool row_memo_applies(const VdpState* vdp, int row) {
    return vdp == &g_machine.vdp && !g_video_reference_paths && !g_gvdp_hd_enabled && !s_ws_bgdiag &&
           row < kFrameMaxRows && sprite_row_empty(vdp, row);
}

size_t vsram_bytes(const VdpState* vdp) { return (vdp->reg[11] & 4) ? sizeof RowInputs::vsram : 2 * sizeof(uint16_t); }

void row_inputs(const VdpState* vdp, const uint8_t* hscroll, RowInputs* in) {
    std::memset(in, 0, sizeof *in);
    std::memcpy(in->reg, vdp->reg, 19);
    std::memcpy(in->hscroll, hscroll, 4);
    in->ws[0] = s_ws_extra;
    in->ws[1] = s_ws_canvas_w;
    in->ws[2] = s_ws_bar_black;
    std::memcpy(in->vsram, vdp->vsram, vsram_bytes(vdp));
}

// The kept row's inputs against the state, without building them: the scroll words, which change
// most often, first.
bool row_inputs_same(const RowInputs& in, const VdpState* vdp, const uint8_t* hscroll) {
    return std::memcmp(in.hscroll, hscroll, 4) == 0 && std::memcmp(in.reg, vdp->reg, 19) == 0 &&
           in.ws[0] == s_ws_extra && in.ws[1] == s_ws_canvas_w && in.ws[2] == s_ws_bar_black &&
           std::memcmp(in.vsram, vdp->vsram, vsram_bytes(vdp)) == 0;
}

void fill_bars(uint8_t* out, const RowGeometry& g) {
    const int x = g.content_w + 2 * g.extra;
    if (g.left_bar > 0) std::memset(out, g.bar_index, size_t(g.left_bar));  // a picture without bars calls nothing
    const int right = g.left_bar + x;
    if (g.canvas_w > right) std::memset(out + right, g.bar_index, size_t(g.canvas_w - right));
}

}  // namespace

int gvdp_output_height(const VdpState* vdp) {
    const int h = (vdp->reg[1] & 0x08) ? 240 : 224;
    return (vdp->reg[12] & 6) == 6 ? h * 2 : h;
}

const uint8_t* gvdp_render_row(VdpState* vdp, int row, uint8_t* out, int* width) {
    const RowGeometry g = vdp_row_geometry(vdp);
    const int x = g.content_w + 2 * g.extra;
    const bool display_on = vdp->reg[1] & 0x40;
    const bool sh = vdp->reg[12] & 8;
    g_gvdp_hd_capture_active = 0;
    const bool hd = g_gvdp_hd_enabled;
    if (hd) gvdp_hd_begin_row(vdp, row, g.canvas_w, g.left_bar, x, g.bg_index, g.bar_index, display_on, sh);
    *width = g.canvas_w;
    if (!display_on) {
        fill_bars(out, g);
        std::memset(out + g.left_bar, g.bg_index, size_t(x));
        if (hd) gvdp_hd_end_row();
        return out;
    }
    RowMemo* memo = nullptr;
    uint8_t hscroll[4];
    if (row_memo_applies(vdp, row)) {
        memo = &s_row_memo[row];
        const uint32_t hs = vdp_hscroll_entry(vdp, row);
        for (uint32_t i = 0; i < 4; ++i) hscroll[i] = vdp->vram[(hs + i) & 0xFFFF];
        if (memo->width == g.canvas_w && row_inputs_same(memo->in, vdp, hscroll) && gvdp_vram_held(&memo->vram)) {
            vdp->sprite_dot_overflow_row = 0;  // what the sprite pass leaves after a row without sprites
            return memo->out;
        }
    }
    // A row that may be kept is drawn where it is kept.
    uint8_t* dst = memo ? memo->out : out;
    fill_bars(dst, g);
    // A row that may be kept has no sprite on it: no table walk.
    bool sprites = false;
    if (memo)
        sprite_empty_row(vdp, g.canvas_w);
    else
        sprites = sprite_render_slice(vdp, row, g.canvas_w, g.left_bar + g.extra, 0);
    uint64_t blocks;
    PlaneRows planes;
    const int hs_b = vdp_plane_pass(vdp, row, g, s_plane_a, s_plane_b, &blocks, &planes);
    RowLayers layers = kLineLayers;
    layers.a = planes.a;
    layers.b = planes.b;
    (sprites ? vdp_compose_span : vdp_compose_planes)(layers, g.left_bar, x, g.bg_index, sh, dst);
    if (memo) {
        row_inputs(vdp, hscroll, &memo->in);
        memo->width = g.canvas_w;
        gvdp_vram_hold(&memo->vram, blocks);
    }
    const int origin = g.left_bar + g.extra + hs_b;
    const int mask = vdp_plane_b_width_px(vdp) - 1;
    if (s_ws_bgdiag) vdp_mark_plane_b_wrap(dst, g.canvas_w, origin, mask);
    if (hd) {
        gvdp_hd_set_marker(s_ws_bgdiag, origin, mask);
        gvdp_hd_end_row();
    }
    return dst;
}

int gvdp_render_scanline(VdpState* vdp, int row, uint8_t* out) {
    int width;
    const uint8_t* px = gvdp_render_row(vdp, row, out, &width);
    if (px != out) std::memcpy(out, px, size_t(width));
    return width;
}

void gvdp_render_raster(VdpState* vdp, int row, NativeRaster* r) {
    const RowGeometry g = vdp_row_geometry(vdp);
    const int x = g.content_w + 2 * g.extra;
    r->canvas_w = g.canvas_w;
    r->left_bar = g.left_bar;
    r->content_w = x;
    r->bg_index = g.bg_index;
    r->bar_index = g.bar_index;
    r->display_on = (vdp->reg[1] & 0x40) != 0;
    r->shadow_highlight = (vdp->reg[12] & 8) != 0;
    r->diag = s_ws_bgdiag;
    r->private_planes = 0;
    r->marker_origin = 0;
    r->marker_mask = vdp_plane_b_width_px(vdp) - 1;
    for (uint32_t& c : r->custom_colours) c = 0xFF000000u;
    if (!r->display_on) return;
    sprite_render_slice(vdp, row, g.canvas_w, g.left_bar + g.extra, 0);
    std::memset(r->plane_a, 0, sizeof r->plane_a);
    std::memset(r->plane_b, 0, sizeof r->plane_b);
    uint64_t blocks;
    r->marker_origin = g.left_bar + g.extra + vdp_plane_pass(vdp, row, g, r->plane_a, r->plane_b, &blocks);
    const size_t n = size_t(g.canvas_w);
    std::memcpy(r->spr_idx, s_spr_idx, n);
    std::memcpy(r->spr_op, s_spr_op, n);
    std::memcpy(r->spr_hi, s_spr_hi, n);
    std::memcpy(r->shadow_op, s_spr_shadow_op, n);
    std::memcpy(r->hilite_op, s_spr_hilite_op, n);
}
