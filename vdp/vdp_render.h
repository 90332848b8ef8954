// VDP scanline renderer, row pipeline, palette and pixel sinks.
//
// The renderer turns the VDP state into indexed rows (one byte per pixel naming a slot of
// s_cram_argb); the row pipeline maps them to ARGB and stores them in the native frame buffer.
// Declarations are grouped by the file that defines them.
#pragma once
#include <cstdint>

#include "guest/guest_state.h"

// Indexed row byte: 0-63 colour, +64 shadowed, +128 highlighted, 192 black bar, 193-255 custom.
constexpr int kRowMaxWidth = 512;           // line buffers and the frame buffer stride
constexpr int kFrameMaxRows = 480;          // interlace mode 2 in 240-line mode
constexpr uint8_t kIndexShadow = 64;        // offset of the shadowed palette slots
constexpr uint8_t kIndexHighlight = 128;    // offset of the highlighted palette slots
constexpr uint8_t kIndexBlackBar = 192;     // opaque black outside the picture

// vdp_render.cpp
int gvdp_render_scanline(VdpState* vdp, int row, uint8_t* out); // indexed row into out[>=512]; canvas width
// The same row, left where the row cache keeps it when it keeps it (valid until the row is drawn
// again), else in out; *width gets the canvas width.
const uint8_t* gvdp_render_row(VdpState* vdp, int row, uint8_t* out, int* width);
int gvdp_output_height(const VdpState* vdp);                     // 224/240, doubled in interlace mode 2
extern int s_ws_extra;                      // extra columns each side (0 in this system)
extern int s_ws_canvas_w;                   // minimum canvas width (0 in this system)
extern int s_ws_bar_black;                  // bars in index 192 instead of the background
extern int s_ws_bgdiag;                     // plane B wrap marker diagnostic
struct NativeRaster;
void gvdp_render_raster(VdpState* vdp, int row, NativeRaster* out); // row with planes kept apart

// vdp_sprites.cpp
extern int s_unlimited_sprites;             // per-row sprite limits off (rollback section "machine")
// Sprite line buffers of a row; true when some sprite took a pixel.
bool sprite_render_slice(VdpState* vdp, int row, int canvas_w, int left_offset, int free_pos);
bool sprite_row_empty(const VdpState* vdp, int row);  // no attribute table entry on the row
// What sprite_render_slice leaves after a row that sprite_row_empty found empty, without the table walk.
void sprite_empty_row(VdpState* vdp, int canvas_w);

// vdp_compose.cpp
extern const uint8_t s_layer_select[64];    // winning layer by sprite*16 + planeB*4 + planeA state

// vdp_planes.cpp
extern int g_video_reference_paths;         // the renderer's shortcuts off (GENESIS_VIDEO_REFERENCE): output checks
// Plane pixel bytes; while HD capture is active each tile piece is reported as kind (0 plane A or
// window, 1 plane B) at canvas_x onwards.
void fetch_plane_span(const VdpState* vdp, uint8_t* dst, int width, uint16_t name_base, int plane_w_cells,
                      int plane_h_cells, int plane_x, int plane_y, bool interlace2, int hd_kind = 0,
                      int canvas_x = 0);

// palette.cpp
extern uint32_t s_cram_argb[256];           // ARGB per indexed row byte
extern const uint32_t (&genesis_dac_colors)[3][512]; // normal, shadow, highlight by blue*64+green*8+red
void colour_cb(void* ctx, int index, uint16_t word); // CRAM-write callback: slots index, +64, +128
void palette_rebuild_from_cram(const VdpState* vdp); // slots 0-191 from CRAM (after a state load)
uint32_t genesis_cram_to_dac_index(uint16_t word);   // CRAM ----BBB-GGG-RRR- to blue*64+green*8+red

// frame_buffer.cpp
extern uint32_t s_native_storage[kRowMaxWidth * kFrameMaxRows]; // native picture, ARGB8888
extern uint32_t s_present_storage[kRowMaxWidth * kFrameMaxRows]; // colour-mapped / overlay copy
extern uint32_t* s_framebuf;                // -> s_native_storage
extern uint32_t* s_present_buf;             // -> s_present_storage
extern int s_frame_stride;                  // pixels per frame buffer row (512)
extern int s_screen_width;                  // picture width in the frame buffer
extern int s_screen_height;                 // picture height in the frame buffer
uint64_t framebuf_active_hash();            // FNV-1a 64 over the visible picture
extern int16_t s_row_drawn_width[kFrameMaxRows]; // width each row was drawn at by the running tick, 0 none
extern int s_rows_drawn;                    // rows the running tick drew
void framebuf_tick_begin();                 // a tick starts: no row drawn yet
inline void framebuf_row_drawn(int row, int width) {
    s_row_drawn_width[row] = static_cast<int16_t>(width);
    ++s_rows_drawn;
}
void framebuf_tick_end(int width, int height); // the picture is width x height: cleared where no row drew

// indexed_sink.cpp
extern uint32_t g_palette_writes;           // bumped by every write to s_cram_argb made while a frame is drawn
extern uint32_t g_framebuf_writes;          // bumped by every writer of s_framebuf but the indexed sink
void indexed_row_map(uint32_t* dst, const uint8_t* idx, int width, const uint32_t* palette); // idx to ARGB
int own_indexed_accepts(void* ctx, int row, int width);   // row < 480, 0 < width <= stride
void own_indexed_sink(void* ctx, int row, const uint8_t* idx, int width, const uint32_t* palette); // store row

// row_pipeline.cpp --------------------------------------------------------------------------
struct SimHooks;
struct NativeRaster;

struct NativeRow {                          // one output row, rendered once, read as bytes or ARGB
    VdpState* vdp;
    int row;
    int width;                              // canvas width once prepared
    int fetched;
    int prepared;
    uint8_t* idxbuf;                        // 512 bytes
    uint32_t* rowbuf;                       // 512 pixels
    NativeRaster* raster;                   // separated planes of a custom producer, or null
    const uint8_t* idx;                     // the row's index bytes once prepared: idxbuf or the row cache's
};

// Row with planes and sprites kept apart, composed by native_row_prepare.
struct NativeRaster {
    int canvas_w;
    int left_bar;
    int content_w;                          // with the extension columns
    int marker_origin;                      // plane B wrap marker: (x - origin) & mask == 0
    int marker_mask;
    int bg_index;
    int bar_index;
    int display_on;
    int shadow_highlight;
    int diag;
    int private_planes;
    uint8_t plane_a[kRowMaxWidth];          // plane A / window pixel bytes
    uint8_t plane_b[kRowMaxWidth];
    uint8_t private_a[kRowMaxWidth];
    uint8_t private_b[kRowMaxWidth];
    uint8_t spr_idx[kRowMaxWidth];
    uint8_t spr_op[kRowMaxWidth];
    uint8_t spr_hi[kRowMaxWidth];
    uint8_t shadow_op[kRowMaxWidth];
    uint8_t hilite_op[kRowMaxWidth];
    uint32_t custom_colours[63];            // palette slots 193-255
};

using GenesisArgbRowFn = void (*)(void* ctx, int row, const uint32_t* argb, int width);
using GenesisIndexedRowFn = void (*)(void* ctx, int row, const uint8_t* idx, int width, const uint32_t* palette);
using GenesisIndexedAcceptsFn = int (*)(void* ctx, int row, int width);
using NativeRowFetchFn = const uint32_t* (*)(NativeRow* rec);

struct GenesisPixelSinks {                  // adapter record behind genesis_indexed_sink_adapter
    void* user;                             // context handed to the three callbacks
    GenesisArgbRowFn argb;
    GenesisIndexedRowFn indexed;
    GenesisIndexedAcceptsFn accepts;        // may be null: every row accepted
};

struct GenesisRowProducer {                 // custom row producer
    int (*enabled)(void* ctx);              // 0 none, 1 custom rows, 3 with separated planes
    void (*row)(void* ctx, GenesisMachine* m, int row, int canvas_w, NativeRowFetchFn fetch, NativeRow* rec,
                NativeRaster* raster);
};

// Mod video record: the mod runtime would fill it; this system never connects one, so it stays zero.
struct VideoFrameMods {
    const void* hooks;                      // post-row and presentation-rate row hooks
    const void* filter;                     // row filter and producers
    int output_width;                       // output width override
    int integer_scale_veto;                 // read by the presentation geometry
    int custom_height;                      // custom output height
};

extern VideoFrameMods s_video_frame;        // cleared at every frame start
extern NativeRaster raster;                 // the separated-planes record of the current row
extern GenesisPixelSinks s_direct_pixels;   // {null, own_scanline_sink, own_indexed_sink, own_indexed_accepts}
extern GenesisRowProducer s_custom_producer; // {own_custom_row_enabled, own_custom_row}
extern const SimHooks s_resim_hooks;        // {widescreen_pre_raster, no sink, no producer}: re-run frames
extern int g_ws_margin;                     // widescreen margin (rollback section "sched")
extern int s_ws_bgdiag_on;                  // GENESIS_WS_BGDIAG setting
extern int s_ws_bars_black_setting;         // GENESIS_WS_BARS: 1 "black" (default), 0 "backdrop"

void live_pre_raster(void* user, const SimHooks* hooks, uint32_t pads);        // per-frame widescreen reset
void widescreen_pre_raster(void* user, const SimHooks* hooks, uint32_t pads);  // same, for re-run frames
void custom_video_prepare();                // clears the mod video record
void native_row_prepare(NativeRow* rec);    // renders the row's index bytes once
const uint32_t* native_row_fetch(NativeRow* rec); // ARGB row, prepared and mapped on first call
void native_row_emit(GenesisArgbRowFn sink, void* ctx, const GenesisRowProducer* producer, GenesisMachine* m,
                     int row);              // one output row of the scheduler into the sinks
void genesis_indexed_sink_adapter(void* table, int row, const uint32_t* argb, int width); // ARGB to table slot 2
void own_scanline_sink(void* ctx, int row, const uint32_t* argb, int width);   // store ARGB row
const uint32_t* provided_native_row(const uint32_t* p);  // row fetch of an already rendered row
int own_custom_row_enabled(void* ctx);      // 0 in this system: no row filter
void own_custom_row(void* ctx, GenesisMachine* m, int row, int canvas_w, NativeRowFetchFn fetch, NativeRow* rec,
                    NativeRaster* raster);  // copies the fetched row into the frame buffer
int rdb_post_drain(void* user, const SimHooks* hooks); // keeps running (1)
