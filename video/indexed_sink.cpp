// The indexed sink: index bytes to ARGB into the frame buffer, mapping again only what changed.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "video/vdp_hd.h"
#include "video/vdp_render.h"

uint32_t g_palette_writes;
uint32_t g_framebuf_writes;

namespace {

// What the sink last stored in each frame buffer row. A row whose index bytes, palette and width
// come again unchanged is left as it is; one whose bytes or palette entries changed in part is
// mapped again only in the 16-pixel groups that show the change. The frame buffer keeps what the
// sink stored there as long as nobody else writes it (g_framebuf_writes, the buffer and its stride).
struct SinkRow {
    uint64_t palette_version;  // 0: nothing stored
    int width;
    alignas(16) uint8_t idx[kRowMaxWidth];
};
SinkRow s_sink_rows[kFrameMaxRows];
const uint32_t* s_sink_framebuf;
int s_sink_stride;
uint32_t s_sink_framebuf_writes;

// The palette the rows were last mapped with, and which entries each of its recent changes touched.
// The palette is compared at each frame's first row and after every write to s_cram_argb that
// counted itself in g_palette_writes (the ones that may come between two rows); a palette from
// elsewhere is compared on every row.
constexpr int kChangeHistory = 16;        // changes remembered
constexpr int kChangedMax = 8;            // entries followed per change; more maps whole rows
struct PaletteChange {
    int count;                            // > kChangedMax: too many to follow
    uint8_t entry[kChangedMax];
};
uint32_t s_sink_palette[256];
uint64_t s_sink_palette_version = 1;
PaletteChange s_palette_changes[kChangeHistory];  // by version % kChangeHistory
bool s_sink_palette_is_cram;
uint32_t s_sink_palette_writes;
int s_sink_last_row = kFrameMaxRows;

// The entries changed between two palette versions, worked out once for the rows that share them.
struct ChangedSince {
    uint64_t from, to;
    PaletteChange set;
};
ChangedSince s_changed_since;

void palette_follow(const uint32_t* palette) {
    PaletteChange& c = s_palette_changes[(s_sink_palette_version + 1) % kChangeHistory];
    c.count = 0;
    for (int i = 0; i < 256; ++i) {
        if (palette[i] == s_sink_palette[i]) continue;
        if (c.count < kChangedMax) c.entry[c.count] = uint8_t(i);
        ++c.count;
    }
    std::memcpy(s_sink_palette, palette, sizeof s_sink_palette);
    ++s_sink_palette_version;
}

void palette_check(int row, const uint32_t* palette) {
    const bool cram = palette == s_cram_argb;
    if (cram && s_sink_palette_is_cram && g_palette_writes == s_sink_palette_writes && row > s_sink_last_row)
        return;
    if (std::memcmp(palette, s_sink_palette, sizeof s_sink_palette) != 0) palette_follow(palette);
    s_sink_palette_is_cram = cram;
    s_sink_palette_writes = g_palette_writes;
}

// Adds one change's entries to a set, which stops counting once it holds more than it can follow.
void changed_add(PaletteChange& set, const PaletteChange& c) {
    if (c.count > kChangedMax) set.count = kChangedMax + 1;
    for (int k = 0; k < c.count && set.count <= kChangedMax; ++k) {
        if (std::memchr(set.entry, c.entry[k], size_t(set.count))) continue;
        if (set.count < kChangedMax) set.entry[set.count] = c.entry[k];
        ++set.count;
    }
}

// The entries that changed after version `from`; false when that is too far back or too many.
bool palette_changed_since(uint64_t from, const PaletteChange** out) {
    const uint64_t to = s_sink_palette_version;
    if (from == 0 || to - from > kChangeHistory) return false;
    ChangedSince& m = s_changed_since;
    if (m.from != from || m.to != to) {
        m = ChangedSince{from, to, {}};
        for (uint64_t v = from + 1; v <= to; ++v) changed_add(m.set, s_palette_changes[v % kChangeHistory]);
    }
    *out = &m.set;
    return m.set.count <= kChangedMax;
}

void framebuf_check() {
    if (s_sink_framebuf == s_framebuf && s_sink_stride == s_frame_stride && s_sink_framebuf_writes == g_framebuf_writes)
        return;
    for (SinkRow& r : s_sink_rows) r.palette_version = 0;
    s_sink_framebuf = s_framebuf;
    s_sink_stride = s_frame_stride;
    s_sink_framebuf_writes = g_framebuf_writes;
}

// Index bytes to ARGB, one byte load a pixel: fewer instructions than splitting wider loads.
inline void map_span(uint32_t* dst, const uint8_t* idx, int n, const uint32_t* palette) {
    for (int k = 0; k < n; ++k) dst[k] = palette[idx[k]];
}

// Sixteen index bytes in one register (SSE2 on x86-64, NEON on aarch64); comparisons give 0xFF lanes.
typedef uint8_t V16 __attribute__((vector_size(16)));
inline V16 load16(const uint8_t* p) {
    V16 v;
    std::memcpy(&v, p, 16);
    return v;
}
inline bool all16(V16 m) {
#if defined(__SSE2__)
    return _mm_movemask_epi8(__m128i(m)) == 0xFFFF;
#else
    uint64_t w[2];
    std::memcpy(w, &m, 16);
    return (w[0] & w[1]) == ~uint64_t(0);
#endif
}

// Maps the 16-pixel groups whose index bytes differ from the stored ones or name one of the N
// changed palette entries; the tail past the last whole group is mapped as it stands.
template <int N>
void map_changed_groups(uint32_t* dst, const uint8_t* idx, uint8_t* stored, int width, const uint32_t* palette,
                        const uint8_t* changed) {
    V16 c[N > 0 ? N : 1];
    for (int k = 0; k < N; ++k) c[k] = V16{} + changed[k];
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const V16 v = load16(idx + x);
        V16 hit = V16{};
        for (int k = 0; k < N; ++k) hit |= V16(v == c[k]);
        if (all16(V16(v == load16(stored + x)) & ~hit)) continue;
        map_span(dst + x, idx + x, 16, palette);
        std::memcpy(stored + x, &v, 16);
    }
    for (; x < width; ++x) dst[x] = palette[stored[x] = idx[x]];
}

using MapChangedFn = void (*)(uint32_t*, const uint8_t*, uint8_t*, int, const uint32_t*, const uint8_t*);
constexpr MapChangedFn kMapChanged[kChangedMax + 1] = {
    map_changed_groups<0>, map_changed_groups<1>, map_changed_groups<2>, map_changed_groups<3>, map_changed_groups<4>,
    map_changed_groups<5>, map_changed_groups<6>, map_changed_groups<7>, map_changed_groups<8>,
};

}  // namespace

void indexed_row_map(uint32_t* dst, const uint8_t* idx, int width, const uint32_t* palette) {
    map_span(dst, idx, width, palette);
}

int own_indexed_accepts(void*, int row, int width) {
    return !s_video_frame.filter && row >= 0 && row < kFrameMaxRows && width > 0 && width <= s_frame_stride;
}

void own_indexed_sink(void*, int row, const uint8_t* idx, int width, const uint32_t* palette) {
    if (!s_framebuf || row < 0 || row >= kFrameMaxRows || width < 1 || width > s_frame_stride) return;
    framebuf_check();
    palette_check(row, palette);
    s_sink_last_row = row;
    uint32_t* dst = s_framebuf + size_t(row) * size_t(s_frame_stride);
    SinkRow& last = s_sink_rows[row];
    const PaletteChange* changed = nullptr;
    if (!g_video_reference_paths && last.width == width && palette_changed_since(last.palette_version, &changed)) {
        kMapChanged[changed->count](dst, idx, last.idx, width, palette, changed->entry);
    } else {
        indexed_row_map(dst, idx, width, palette);
        std::memcpy(last.idx, idx, size_t(width));
        last.width = width;
    }
    last.palette_version = s_sink_palette_version;
    if (g_gvdp_hd_enabled) gvdp_hd_palette_step(row, palette);
    s_screen_width = width;
}
