// The indexed sink: index bytes to ARGB into the frame buffer, mapping again only what changed.
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vdp/vdp_hd.h"
#include "vdp/vdp_render.h"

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
    alignas(64) uint8_t idx[kRowMaxWidth];  // on cache lines: a 320-pixel row reads five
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
// s_sink_palette split by byte (byte k of every entry in s_palette_planes[k]), the tables of the wide map.
alignas(64) uint8_t s_palette_planes[4][256];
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
constexpr PaletteChange kNoChange{};

void palette_follow(const uint32_t* palette) {
    PaletteChange& c = s_palette_changes[(s_sink_palette_version + 1) % kChangeHistory];
    c.count = 0;
    for (int i = 0; i < 256; ++i) {
        if (palette[i] == s_sink_palette[i]) continue;
        if (c.count < kChangedMax) c.entry[c.count] = uint8_t(i);
        ++c.count;
    }
    std::memcpy(s_sink_palette, palette, sizeof s_sink_palette);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 4; ++k) s_palette_planes[k][i] = uint8_t(palette[i] >> (8 * k));
    ++s_sink_palette_version;
}

void palette_compare(const uint32_t* palette) {
    if (std::memcmp(palette, s_sink_palette, sizeof s_sink_palette) != 0) palette_follow(palette);
    s_sink_palette_is_cram = palette == s_cram_argb;
    s_sink_palette_writes = g_palette_writes;
}

inline bool palette_settled(int row, const uint32_t* palette) {
    return palette == s_cram_argb && s_sink_palette_is_cram && g_palette_writes == s_sink_palette_writes &&
           row > s_sink_last_row;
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

void changed_since_work_out(uint64_t from, uint64_t to) {
    ChangedSince& m = s_changed_since;
    m = ChangedSince{from, to, {}};
    for (uint64_t v = from + 1; v <= to; ++v) changed_add(m.set, s_palette_changes[v % kChangeHistory]);
}

// The entries that changed after version `from`, worked out beforehand (changed_since_known); null
// when that is too far back or too many.
inline const PaletteChange* palette_changed_since(uint64_t from) {
    const uint64_t to = s_sink_palette_version;
    if (from == to) return &kNoChange;
    if (from == 0 || to - from > kChangeHistory) return nullptr;
    return s_changed_since.set.count <= kChangedMax ? &s_changed_since.set : nullptr;
}

inline bool changed_since_known(uint64_t from) {
    const uint64_t to = s_sink_palette_version;
    return from == to || from == 0 || to - from > kChangeHistory ||
           (s_changed_since.from == from && s_changed_since.to == to);
}

void framebuf_forget() {
    for (SinkRow& r : s_sink_rows) r.palette_version = 0;
    s_sink_framebuf = s_framebuf;
    s_sink_stride = s_frame_stride;
    s_sink_framebuf_writes = g_framebuf_writes;
}

inline bool framebuf_settled() {
    return s_sink_framebuf == s_framebuf && s_sink_stride == s_frame_stride &&
           s_sink_framebuf_writes == g_framebuf_writes;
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

// One bit a lane, lane 0 in bit 0.
inline uint32_t lanes16(V16 m) {
#if defined(__SSE2__)
    return uint32_t(_mm_movemask_epi8(__m128i(m)));
#else
    uint64_t w[2];
    std::memcpy(w, &m, 16);
    constexpr uint64_t kLow = 0x0101010101010101ull, kGather = 0x0102040810204080ull;
    return uint32_t(((w[0] >> 7 & kLow) * kGather) >> 56 | (((w[1] >> 7 & kLow) * kGather) >> 56) << 8);
#endif
}

// The pixels of a 16-pixel group that keep their colour, as 0xFF lanes: index bytes equal to the
// stored ones that name none of the N changed palette entries.
template <int N>
inline V16 group_keeps(const uint8_t* idx, const uint8_t* stored, const V16* changed) {
    const V16 v = load16(idx);
    V16 hit = V16{};
    for (int k = 0; k < N; ++k) hit |= V16(v == changed[k]);
    return V16(v == load16(stored)) & ~hit;
}
inline uint64_t todo16(V16 keeps) { return ~lanes16(keeps) & 0xFFFF; }

// Maps each 16-pixel group with a bit in todo whole: a changed group has half its pixels changed on
// average, and a straight run of 16 costs less than a branch and a bit search for each of them.
inline void map_todo(uint32_t* dst, const uint8_t* idx, uint64_t todo, const uint32_t* palette) {
    for (; todo; todo >>= 16, dst += 16, idx += 16)
        if (todo & 0xFFFF) map_span(dst, idx, 16, palette);
}

// Where a row changes, most of its pixels usually keep their colour, so only the groups that show a
// change are stored, found 64 at a time, then 16, from x on; the tail past the last whole group is
// mapped as it stands (its stored bytes are never read). A changed group is mapped whole: the pixels
// in it that keep their colour get the value they hold already.
template <int N>
inline void map_changed_from(int x, uint32_t* dst, const uint8_t* idx, uint8_t* stored, int width,
                             const uint32_t* palette, const uint8_t* changed) {
    V16 c[N > 0 ? N : 1];
    for (int k = 0; k < N; ++k) c[k] = V16{} + changed[k];
    for (; x + 64 <= width; x += 64) {
        V16 k[4];
        for (int g = 0; g < 4; ++g) k[g] = group_keeps<N>(idx + x + 16 * g, stored + x + 16 * g, c);
        if (all16(k[0] & k[1] & k[2] & k[3])) continue;
        const uint64_t todo = todo16(k[0]) | todo16(k[1]) << 16 | todo16(k[2]) << 32 | todo16(k[3]) << 48;
        std::memcpy(stored + x, idx + x, 64);
        map_todo(dst + x, idx + x, todo, palette);
    }
    for (; x + 16 <= width; x += 16) {
        const uint64_t todo = todo16(group_keeps<N>(idx + x, stored + x, c));
        if (!todo) continue;
        std::memcpy(stored + x, idx + x, 16);
        map_todo(dst + x, idx + x, todo, palette);
    }
    map_span(dst + x, idx + x, width - x, palette);
}

template <int N>
void map_changed_groups(uint32_t* dst, const uint8_t* idx, uint8_t* stored, int width, const uint32_t* palette,
                        const uint8_t* changed) {
    map_changed_from<N>(0, dst, idx, stored, width, palette, changed);
}

using MapChangedFn = void (*)(uint32_t*, const uint8_t*, uint8_t*, int, const uint32_t*, const uint8_t*);
constexpr MapChangedFn kMapChanged[kChangedMax + 1] = {
    map_changed_groups<0>, map_changed_groups<1>, map_changed_groups<2>, map_changed_groups<3>, map_changed_groups<4>,
    map_changed_groups<5>, map_changed_groups<6>, map_changed_groups<7>, map_changed_groups<8>,
};

#if defined(__x86_64__)
// Where the processor has 64-byte byte permutes (AVX-512 VBMI), a group of 64 pixels that changed
// is looked up whole in registers: each byte of the ARGB value from its 256-byte plane of the
// palette by two 128-byte permutes, the four planes then interleaved into pixels. The in-lane
// interleave puts the pixel at position 16L + 4m + j of the looked-up vector into lane m's place
// 4L + j, so the index bytes are put in that order first.
#define WIDE_MAP __attribute__((target("avx512f,avx512bw,avx512vbmi")))
struct UnpackOrder {
    uint8_t at[64];
};
constexpr UnpackOrder make_unpack_order() {
    UnpackOrder o{};
    for (int l = 0; l < 4; ++l)
        for (int m = 0; m < 4; ++m)
            for (int j = 0; j < 4; ++j) o.at[16 * l + 4 * m + j] = uint8_t(16 * m + 4 * l + j);
    return o;
}
alignas(64) constexpr UnpackOrder kUnpackOrder = make_unpack_order();

// map_changed_groups with the groups of 64 looked up in registers.
template <int N>
WIDE_MAP void map_changed_wide(uint32_t* dst, const uint8_t* idx, uint8_t* stored, int width, const uint32_t* palette,
                               const uint8_t* changed) {
    __m512i c[N > 0 ? N : 1];
    for (int k = 0; k < N; ++k) c[k] = _mm512_set1_epi8(char(changed[k]));
    int x = 0;
    for (; x + 64 <= width; x += 64) {
        const __m512i v = _mm512_loadu_si512(idx + x);
        __mmask64 keeps = _mm512_cmpeq_epi8_mask(v, _mm512_loadu_si512(stored + x));
        for (int k = 0; k < N; ++k) keeps = _mm512_mask_cmpneq_epi8_mask(keeps, v, c[k]);
        if (keeps == ~__mmask64{0}) continue;
        _mm512_storeu_si512(stored + x, v);
        // The zero-masking form: the plain one's intrinsic warns of its undefined pass-through.
        const __m512i p = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, _mm512_load_si512(kUnpackOrder.at), v);
        const __mmask64 upper = _mm512_movepi8_mask(p);
        __m512i b[4];
        for (int k = 0; k < 4; ++k) {
            const uint8_t* t = s_palette_planes[k];
            const __m512i lo = _mm512_permutex2var_epi8(_mm512_load_si512(t), p, _mm512_load_si512(t + 64));
            const __m512i hi = _mm512_permutex2var_epi8(_mm512_load_si512(t + 128), p, _mm512_load_si512(t + 192));
            b[k] = _mm512_mask_blend_epi8(upper, lo, hi);
        }
        const __m512i lo01 = _mm512_unpacklo_epi8(b[0], b[1]), hi01 = _mm512_unpackhi_epi8(b[0], b[1]);
        const __m512i lo23 = _mm512_unpacklo_epi8(b[2], b[3]), hi23 = _mm512_unpackhi_epi8(b[2], b[3]);
        _mm512_storeu_si512(dst + x, _mm512_unpacklo_epi16(lo01, lo23));
        _mm512_storeu_si512(dst + x + 16, _mm512_unpackhi_epi16(lo01, lo23));
        _mm512_storeu_si512(dst + x + 32, _mm512_unpacklo_epi16(hi01, hi23));
        _mm512_storeu_si512(dst + x + 48, _mm512_unpackhi_epi16(hi01, hi23));
    }
    if (x < width) map_changed_from<N>(x, dst, idx, stored, width, palette, changed);
}
#undef WIDE_MAP

constexpr MapChangedFn kMapChangedWide[kChangedMax + 1] = {
    map_changed_wide<0>, map_changed_wide<1>, map_changed_wide<2>, map_changed_wide<3>, map_changed_wide<4>,
    map_changed_wide<5>, map_changed_wide<6>, map_changed_wide<7>, map_changed_wide<8>,
};
bool have_wide_map() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}
const MapChangedFn* const s_map_changed = have_wide_map() ? kMapChangedWide : kMapChanged;
#else
const MapChangedFn* const s_map_changed = kMapChanged;
#endif

void map_whole_row(uint32_t* dst, const uint8_t* idx, uint8_t* stored, int width, const uint32_t* palette) {
    map_span(dst, idx, width, palette);
    std::memcpy(stored, idx, size_t(width));
}

// Maps a row once every check below has been made; it ends in calls that need nothing kept.
inline void sink_map_row(int row, const uint8_t* idx, int width, const uint32_t* palette) {
    SinkRow& last = s_sink_rows[row];
    const PaletteChange* changed = palette_changed_since(last.palette_version);
    last.palette_version = s_sink_palette_version;
    s_screen_width = width;
    uint32_t* dst = s_framebuf + size_t(row) * size_t(s_frame_stride);
    if (changed && last.width == width && !g_video_reference_paths)
        return s_map_changed[changed->count](dst, idx, last.idx, width, palette, changed->entry);
    last.width = width;
    map_whole_row(dst, idx, last.idx, width, palette);
}

// Whether a row needs none of the work below: the usual case, kept free of calls.
inline bool sink_settled(int row, const uint32_t* palette) {
    return framebuf_settled() && palette_settled(row, palette) &&
           changed_since_known(s_sink_rows[row].palette_version);
}

[[gnu::noinline]] void sink_row_checked(int row, const uint8_t* idx, int width, const uint32_t* palette) {
    if (!framebuf_settled()) framebuf_forget();
    if (!palette_settled(row, palette)) palette_compare(palette);
    s_sink_last_row = row;
    const uint64_t from = s_sink_rows[row].palette_version;
    if (!changed_since_known(from)) changed_since_work_out(from, s_sink_palette_version);
    sink_map_row(row, idx, width, palette);
}

}  // namespace

void indexed_row_map(uint32_t* dst, const uint8_t* idx, int width, const uint32_t* palette) {
    map_span(dst, idx, width, palette);
}

int own_indexed_accepts(void*, int row, int width) {
    return !s_video_frame.filter && row >= 0 && row < kFrameMaxRows && width > 0 && width <= s_frame_stride;
}

void own_indexed_sink(void*, int row, const uint8_t* idx, int width, const uint32_t* palette) {
    if (!s_framebuf || row < 0 || row >= kFrameMaxRows || width < 1 || width > s_frame_stride) return;
    framebuf_row_drawn(row, width);
    if (g_gvdp_hd_enabled) gvdp_hd_palette_step(row, palette);
    if (!sink_settled(row, palette)) return sink_row_checked(row, idx, width, palette);
    s_sink_last_row = row;
    sink_map_row(row, idx, width, palette);
}
