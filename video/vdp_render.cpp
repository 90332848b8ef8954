// One indexed output row: geometry and bars, sprite pass, plane pass, composition.
#include <cstring>

#include "video/vdp_hd.h"
#include "video/vdp_layers.h"

uint8_t s_plane_a[kRowMaxWidth];
uint8_t s_plane_b[kRowMaxWidth];
int s_ws_extra;
int s_ws_canvas_w;
int s_ws_bar_black = 1;
int s_ws_bgdiag;
int g_video_reference_paths;

namespace {

// Refers to the shared buffers, so the composer reads whatever the sprite and plane passes last
// left there; both must run first.
constexpr RowLayers kLineLayers{s_plane_a, s_plane_b, s_spr_idx, s_spr_op, s_spr_hi, s_spr_shadow_op, s_spr_hilite_op};

// Fills both sides of the content span. With content_w 320, extra 16, a left bar of 24 and a
// canvas of 400, the span is 352 wide and ends at 376, leaving 24 pixels on the right.
void fill_bars(uint8_t* out, const RowGeometry& g) {
    const int x = g.content_w + 2 * g.extra;
    std::memset(out, g.bar_index, size_t(g.left_bar));
    const int right = g.left_bar + x;
    if (g.canvas_w > right) std::memset(out + right, g.bar_index, size_t(g.canvas_w - right));
}

}  // namespace

int gvdp_output_height(const VdpState* vdp) {
    const int h = (vdp->reg[1] & 0x08) ? 240 : 224;
    // Both bits must be set to double the height: 224 becomes 448 and 240 becomes 480, while one
    // bit alone changes nothing.
    return (vdp->reg[12] & 6) == 6 ? h * 2 : h;
}

int gvdp_canvas_width(const VdpState* vdp) { return vdp_row_geometry(vdp).canvas_w; }

int gvdp_render_scanline(VdpState* vdp, int row, uint8_t* out) {
    const RowGeometry g = vdp_row_geometry(vdp);
    const int x = g.content_w + 2 * g.extra;
    const bool display_on = vdp->reg[1] & 0x40;
    const bool sh = vdp->reg[12] & 8;
    g_gvdp_hd_capture_active = 0;
    const bool hd = g_gvdp_hd_enabled;
    if (hd) gvdp_hd_begin_row(vdp, row, g.canvas_w, g.left_bar, x, g.bg_index, g.bar_index, display_on, sh);
    fill_bars(out, g);
    if (!display_on) {
        // Only the content span is repainted, so the bars stay. The passes are skipped and the
        // layer buffers keep an earlier row's data.
        std::memset(out + g.left_bar, g.bg_index, size_t(x));
        if (hd) gvdp_hd_end_row();
        return g.canvas_w;
    }
    const bool sprites = sprite_render_slice(vdp, row, g.canvas_w, g.left_bar + g.extra, 0);
    const int hs_b = vdp_plane_pass(vdp, row, g, s_plane_a, s_plane_b);
    (sprites ? vdp_compose_span : vdp_compose_planes)(kLineLayers, g.left_bar, x, g.bg_index, sh, out);
    const int origin = g.left_bar + g.extra + hs_b;
    const int mask = vdp_plane_b_width_px(vdp) - 1;
    // Drawn after composition, which would otherwise overwrite the marks.
    if (s_ws_bgdiag) vdp_mark_plane_b_wrap(out, g.canvas_w, origin, mask);
    if (hd) {
        gvdp_hd_set_marker(s_ws_bgdiag, origin, mask);
        gvdp_hd_end_row();
    }
    return g.canvas_w;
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
    // With the display off, the plane and sprite arrays keep their old contents, so readers must
    // check display_on first.
    if (!r->display_on) return;
    sprite_render_slice(vdp, row, g.canvas_w, g.left_bar + g.extra, 0);
    // Pixels the plane pass leaves unwritten then read 0 instead of an earlier row's value.
    std::memset(r->plane_a, 0, sizeof r->plane_a);
    std::memset(r->plane_b, 0, sizeof r->plane_b);
    r->marker_origin = g.left_bar + g.extra + vdp_plane_pass(vdp, row, g, r->plane_a, r->plane_b);
    // The sprite pass fills shared buffers that later rows reuse, so the raster takes its own
    // copy.
    const size_t n = size_t(g.canvas_w);
    std::memcpy(r->spr_idx, s_spr_idx, n);
    std::memcpy(r->spr_op, s_spr_op, n);
    std::memcpy(r->spr_hi, s_spr_hi, n);
    std::memcpy(r->shadow_op, s_spr_shadow_op, n);
    std::memcpy(r->hilite_op, s_spr_hilite_op, n);
}
