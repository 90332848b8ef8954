// Row pipeline: one output row rendered once, read as index bytes or ARGB, and handed to the sinks.
#include <cstring>

#include "diagnostics/stage_report.h"
#include "vdp/sim_hooks.h"
#include "vdp/vdp_layers.h"

// Makes each output row as index bytes or ARGB and offers it to a row producer, an index sink or
// an ARGB sink, tried in that order by native_row_emit. A NativeRow carries the row between them:
// each form is made on first request, and flags keep later requests from repeating the work. The
// row buffers and the raster are reused for the next row, so a receiver must copy what it wants to
// keep. live_pre_raster resets the frame's state beforehand.
VideoFrameMods s_video_frame;
NativeRaster raster;
int g_ws_margin;
int s_ws_bgdiag_on;
int s_ws_bars_black_setting = 1;
GenesisPixelSinks s_direct_pixels = {nullptr, own_scanline_sink, own_indexed_sink, own_indexed_accepts};
GenesisRowProducer s_custom_producer = {own_custom_row_enabled, own_custom_row};

namespace {

// The scheduler's row buffers, reused for every row.
alignas(64) uint8_t s_row_idx[kRowMaxWidth];
alignas(64) uint32_t s_row_argb[kRowMaxWidth];

// Where a private plane byte is set, it replaces the pixel when its plane wins.
void compose_private_planes(const NativeRaster& r, uint8_t* out) {
    for (int x = r.left_bar; x < r.left_bar + r.content_w; ++x) {
        if (!r.private_a[x] && !r.private_b[x]) continue;
        const uint8_t p = r.plane_a[x], q = r.plane_b[x];
        // The index of s_layer_select: no sprite, plane B opaque at low priority (1) and plane A
        // opaque at high priority (3) give 0 * 16 + 1 * 4 + 3 = 7; entry 7 is 6, whose low two
        // bits are 2, plane A.
        const int state = (r.spr_op[x] | r.spr_hi[x] << 1) * 16 + ((q >> 6 & 1) | (q >> 7) << 1) * 4 +
                          ((p >> 6 & 1) | (p >> 7) << 1);
        const int layer = s_layer_select[state] & 3;
        // The private byte replaces the composed one whole, with any shadow or highlight offset
        // already added to it.
        if (layer == 2 && r.private_a[x]) out[x] = r.private_a[x];
        if (layer == 1 && r.private_b[x]) out[x] = r.private_b[x];
    }
}

int compose_raster(const NativeRaster& r, uint8_t* out) {
    // The content must lie inside the canvas and the canvas inside the row buffer; otherwise
    // nothing is written and width 0 leaves no pixels to map.
    if (r.canvas_w < 1 || r.canvas_w > kRowMaxWidth || r.left_bar < 0 || r.content_w < 0 ||
        r.left_bar + r.content_w > r.canvas_w)
        return 0;
    std::memset(out, r.bar_index, size_t(r.canvas_w));
    if (r.display_on) {
        const RowLayers l{r.plane_a, r.plane_b, r.spr_idx, r.spr_op, r.spr_hi, r.shadow_op, r.hilite_op};
        vdp_compose_span(l, r.left_bar, r.content_w, uint8_t(r.bg_index), r.shadow_highlight, out);
        if (r.private_planes) compose_private_planes(r, out);
        if (r.diag) vdp_mark_plane_b_wrap(out, r.canvas_w, r.marker_origin, r.marker_mask);
    } else {
        std::memset(out + r.left_bar, r.bg_index, size_t(r.content_w));
    }
    // Producers can give each raster its own colours, so they are copied per row. The count makes
    // the indexed sink compare the palette again; without it, rows could keep the previous
    // colours.
    std::memcpy(s_cram_argb + kIndexBlackBar + 1, r.custom_colours, sizeof r.custom_colours);
    ++g_palette_writes;
    return r.canvas_w;
}

}  // namespace

void custom_video_prepare() { s_video_frame = VideoFrameMods{}; }

void live_pre_raster(void*, const SimHooks*, uint32_t) {
    custom_video_prepare();
    s_ws_extra = 0;
    s_ws_canvas_w = 0;
    g_ws_margin = 0;
    s_ws_bgdiag = s_ws_bgdiag_on;
    s_ws_bar_black = s_ws_bars_black_setting != 0;
}

void widescreen_pre_raster(void* user, const SimHooks* hooks, uint32_t pads) { live_pre_raster(user, hooks, pads); }

void native_row_prepare(NativeRow* rec) {
    if (rec->prepared) return;
    // A producer or sink may ask for the row from inside its own stage: rendering is the VDP's.
    const int slot = g_gstage_cur;
    if (g_gstage_fine) gstage_switch(kStageVdp);
    if (rec->raster) {
        rec->width = compose_raster(*rec->raster, rec->idxbuf);
        rec->idx = rec->idxbuf;
    } else {
        rec->idx = gvdp_render_row(rec->vdp, rec->row, rec->idxbuf, &rec->width);
    }
    rec->prepared = 1;
    gunit(kUnitVdpRows) += 1;
    if (g_gstage_fine) gstage_switch(slot);
}

// Calls into the host's sinks and the mod producer are charged to "title_video" on fine ticks.
struct SinkStage {
    // Initialised before the constructor body runs, so it holds the caller's stage, which the
    // destructor restores on every way out of the scope.
    int slot = g_gstage_cur;
    SinkStage() {
        if (g_gstage_fine) gstage_switch(kStageTitleVideo);
    }
    ~SinkStage() {
        if (g_gstage_fine) gstage_switch(slot);
    }
};

const uint32_t* native_row_fetch(NativeRow* rec) {
    if (!rec->fetched) {
        // Preparing comes first because composing a raster also stores its custom colours in
        // s_cram_argb, which the mapping then reads.
        native_row_prepare(rec);
        indexed_row_map(rec->rowbuf, rec->idx, rec->width, s_cram_argb);
        rec->fetched = 1;
    }
    return rec->rowbuf;
}

void native_row_emit(GenesisArgbRowFn sink, void* ctx, const GenesisRowProducer* producer, GenesisMachine* m,
                     int row) {
    VdpState* vdp = &m->vdp;
    NativeRow rec{vdp, row, 0, 0, 0, s_row_idx, s_row_argb, nullptr, nullptr};
    const bool display_on = vdp->reg[1] & 0x40;
    if (!sink) {
        // Nobody wants the pixels; the sprite status flags still must follow the row.
        gunit(kUnitVdpEvalRows) += 1;
        if (display_on) {
            const RowGeometry g = vdp_row_geometry(vdp);
            sprite_render_slice(vdp, row, g.canvas_w, g.left_bar + g.extra, 0);
        }
        return;
    }
    // The adapter's address marks ctx as a sink table; with any other sink, ctx is simply the user
    // pointer.
    const GenesisPixelSinks* table =
        (sink == genesis_indexed_sink_adapter && ctx) ? static_cast<const GenesisPixelSinks*>(ctx) : nullptr;
    void* user = table ? table->user : ctx;
    if (producer && producer->enabled && producer->row) {
        if (const int v = producer->enabled(user)) {
            const RowGeometry g = vdp_row_geometry(vdp);
            NativeRaster* r = nullptr;
            // Any nonzero answer selects the producer; bit 1 also asks for the separate layers, so
            // 1 gets only the fetch callback while 2 or 3 get a raster too.
            if (v & 2) {
                if (g.canvas_w > 0) {
                    gvdp_render_raster(vdp, row, &raster);
                    // Composing waits for the fetch, so changes the producer makes to the raster
                    // before then show in the row.
                    rec.raster = r = &raster;
                } else {
                    native_row_fetch(&rec);
                }
            } else if (display_on) {
                // The producer may never fetch the row, so the sprite pass runs here for the
                // status flags.
                sprite_render_slice(vdp, row, g.canvas_w, g.left_bar + g.extra, 0);
            }
            gunit(kUnitProducerRows) += 1;
            const SinkStage stage;
            producer->row(user, m, row, g.canvas_w, native_row_fetch, &rec, r);
            return;
        }
    }
    if (table && table->indexed) {
        // The width is known only after preparing. If the sink declines, the fetch below reuses
        // these index bytes and adds only the colour mapping.
        native_row_prepare(&rec);
        const SinkStage stage;
        if (!table->accepts || table->accepts(user, row, rec.width)) {
            table->indexed(user, row, rec.idx, rec.width, s_cram_argb);
            return;
        }
    }
    // Fetched before the stage switch, so the colour mapping is not charged to the sink.
    const uint32_t* px = native_row_fetch(&rec);
    const SinkStage stage;
    sink(ctx, row, px, rec.width);
}

void genesis_indexed_sink_adapter(void* table, int row, const uint32_t* argb, int width) {
    const auto* t = static_cast<const GenesisPixelSinks*>(table);
    if (!t || !t->argb) return;
    t->argb(t->user, row, argb, width);
}

void own_scanline_sink(void*, int row, const uint32_t* argb, int width) {
    if (row < 0 || row >= kFrameMaxRows) return;
    if (!s_framebuf || width < 1 || width > s_frame_stride) {
        s_screen_width = 0;
        return;
    }
    std::memcpy(s_framebuf + size_t(row) * size_t(s_frame_stride), argb, size_t(width) * 4);
    // Tells the indexed sink that its record of the frame buffer is out of date; otherwise it
    // could skip an unchanged row and leave these pixels showing.
    ++g_framebuf_writes;
    framebuf_row_drawn(row, width);
    s_screen_width = width;
}

const uint32_t* provided_native_row(const uint32_t* p) { return p; }

// No row filter or video hooks are ever installed: only a custom output height asks for rows.
int own_custom_row_enabled(void*) { return s_video_frame.custom_height ? 1 : 0; }

void own_custom_row(void*, GenesisMachine*, int row, int canvas_w, NativeRowFetchFn fetch, NativeRow* rec,
                    NativeRaster*) {
    if (row < 0 || row >= kFrameMaxRows) return;
    // Stays 0 unless the row is copied, so s_screen_width then reports that nothing was drawn.
    int out_w = 0;
    if (s_framebuf && canvas_w >= 1 && canvas_w <= s_frame_stride && fetch) {
        const uint32_t* px = fetch(rec);
        std::memcpy(s_framebuf + size_t(row) * size_t(s_frame_stride), px, size_t(canvas_w) * 4);
        ++g_framebuf_writes;
        framebuf_row_drawn(row, canvas_w);
        out_w = canvas_w;
    }
    s_screen_width = out_w;
}

int rdb_post_drain(void*, const SimHooks*) { return 1; }

// Frames run again for a digest draw nothing; only the sprite pass keeps the status flags.
const SimHooks s_resim_hooks = {widescreen_pre_raster, nullptr, nullptr, nullptr, nullptr, nullptr};
