// High-resolution row capture: while enabled, every row the renderer draws is also recorded as
// tile spans, operator words, geometry and an interned palette, and a complete frame is published
// to the presentation step. Capture never changes the native picture; a frame that cannot be
// recorded whole is not published, and the host shows the native picture for it.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "guest/guest_state.h"

constexpr int kHdRows = 480;
constexpr int kHdRowWords = 20;
constexpr int kHdMaxSpans = 280320;         // total over a frame
constexpr int kHdRowSpans = 584;            // per kind and row
constexpr int kHdOpWordsPerRow = 64;        // one per 8 pixels
constexpr int kHdPatterns = 65536;
constexpr int kHdPalettes = 1024;
constexpr uint32_t kHdBuilding = 0xC0000000u; // state word of the frame being built
constexpr uint32_t kHdMaxReaders = 0x7FFFFFFEu;

enum HdKind { kHdPlaneA = 0, kHdPlaneB = 1, kHdSprite = 2 };

// Span: canvas x; pattern id; width (bits 0-7) | skip << 8 | hflip << 16;
// palette offset (bits 0-7) | priority << 8 | pixel mask << 16.
struct HdSpan {
    uint32_t x;
    uint32_t pattern;
    uint32_t shape;
    uint32_t colour;
};

struct HdRowRecord {
    uint32_t canvas_w, left_bar, content_w, bg_index, bar_index;
    uint32_t shadow_highlight, diag, marker_origin, marker_mask, palette_id;
    uint32_t a_first, a_count, b_first, b_count, s_first, s_count;
    uint32_t op_base, display_on, zero[2];
};
static_assert(sizeof(HdRowRecord) == kHdRowWords * 4);

// What readers get: one frame's records, read directly by the GPU renderer.
struct HdPayload {
    uint64_t serial;
    uint32_t width;                         // canvas width 1-512
    uint32_t height;                        // rows the frame has
    uint32_t span_total;
    uint32_t pattern_count;                 // entries of used_patterns
    uint32_t palette_count;                 // entries of used_palettes
    uint32_t valid;
    uint32_t rows_with_spans;
    HdRowRecord rows[kHdRows];
    HdSpan spans[kHdMaxSpans];
    uint32_t ops[kHdRows * kHdOpWordsPerRow]; // shadow bits 0-7, highlight 8-15, priority 16-23
    uint32_t patterns[kHdPatterns];         // pattern row value by id
    uint32_t used_patterns[kHdPatterns];
    uint32_t palettes[kHdPalettes][256];    // ARGB by id
    uint32_t used_palettes[kHdPalettes];
};

struct HdFrameBuf {
    std::atomic<uint32_t> state;            // 0 free, kHdBuilding, n > 0 readers of the published frame
    uint32_t row_has_spans[kHdRows];
    uint32_t row_has_palette[kHdRows];
    uint32_t rows_with_palette;
    HdPayload payload;
};
constexpr size_t kHdFrameFieldBytes = 6227244; // every field; the slot rounds up to 8 bytes
static_assert(offsetof(HdFrameBuf, payload) + offsetof(HdPayload, used_palettes) + 4 * kHdPalettes ==
              kHdFrameFieldBytes);
static_assert(sizeof(HdFrameBuf) == 6227248);

// Intern cache: open addressing with tombstones; entries of the frame being built are never evicted.
struct HdCacheEntry {
    uint64_t key;
    uint64_t serial;                        // frame that last used it
    uint32_t in_use;
};
struct HdCache {
    HdCacheEntry* entries;
    int32_t* slots;                         // 0 empty, -1 deleted, else entry + 1
    uint32_t* items;
    uint32_t capacity;
    uint32_t slot_count;                    // power of two
    uint32_t words;                         // per item
    uint32_t cursor;                        // replacement cursor
    uint32_t deleted;
};

extern int g_gvdp_hd_capture_active;        // the current row is being captured
extern int g_gvdp_hd_enabled;               // capture on: the host attached three frames

// Host side
void gvdp_hd_attach(HdFrameBuf* const frames[3]); // frames (all three, or null) enable capture
void gvdp_hd_reset();                       // withdraws publication, stops capture, forgets the frame and owner
int gvdp_hd_published_frame();              // the published frame's index, -1 none
void gvdp_hd_publish_again(int index);      // a frame a reset withdrew whose picture still stands
const HdPayload* gvdp_hd_acquire(int* published); // published payload with a reference, or null
void gvdp_hd_release(const void* payload);  // drops a reference; unknown pointers are ignored
uint64_t gvdp_hd_abandoned_frames();        // frames given up since start (tests watch for silent fallbacks)

// Renderer side
void gvdp_hd_begin_row(const VdpState* vdp, int row, int canvas_w, int left_bar, int content_w, int bg_index,
                       int bar_index, int display_on, int shadow_highlight);
void gvdp_hd_set_marker(int diag, int origin, int mask); // plane B wrap marker of the open row
void gvdp_hd_emit(int kind, int x, int width, uint32_t pattern, int skip, int hflip, int palette_offset,
                  int priority, uint32_t mask);
void gvdp_hd_operator(int x, int highlight, int priority); // one operator pixel of the open row
void gvdp_hd_end_row();
void gvdp_hd_palette_step(int row, const uint32_t* palette); // after the row is stored

// Caches (own functions so that small ones can be tested)
void cache_init(HdCache* c, HdCacheEntry* entries, int32_t* slots, uint32_t* items, uint32_t capacity,
                uint32_t slot_count, uint32_t words);
int cache_intern(HdCache* c, uint64_t key, const uint32_t* item, int* first_use, uint64_t serial);
void cache_rehash(HdCache* c);              // when tombstones reach a quarter of the slots
HdCache* gvdp_hd_pattern_cache();
uint64_t gvdp_hd_palette_hash(const uint32_t* palette);
