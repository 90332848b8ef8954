// Layer priority and shadow/highlight: sixty-four, thirty-two, sixteen or eight pixels at a time in
// vector registers or masks, a per-pixel path for the tail, and the plane B wrap marker.
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "vdp/vdp_layers.h"

// Index: sprite (op + 2 * hi) * 16 + plane B (opaque + 2 * prio) * 4 + plane A (opaque + 2 * prio).
// Bits 0-1: 0 background, 1 plane B, 2 plane A, 3 sprite; bit 2: high-priority winner.
const uint8_t s_layer_select[64] = {
    0, 2, 0, 6, 1, 2, 1, 6, 0, 2, 0, 6, 5, 5, 5, 6,  // no sprite pixel
    3, 3, 3, 6, 3, 3, 3, 6, 3, 3, 3, 6, 5, 5, 5, 6,  // low-priority sprite
    0, 2, 0, 6, 1, 2, 1, 6, 0, 2, 0, 6, 5, 5, 5, 6,  // priority without a sprite pixel
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  // high-priority sprite
};

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;

// Sixteen bytes in one register (SSE2 on x86-64, NEON on aarch64) or, where the processor has AVX2,
// thirty-two, and eight for the last steps; comparisons give 0xFF lanes. The loops are written once
// for every width.
typedef uint8_t V8 __attribute__((vector_size(8)));
typedef uint8_t V16 __attribute__((vector_size(16)));
#if defined(__x86_64__)
typedef uint8_t V32 __attribute__((vector_size(32)));
// The vector helpers are always inlined into a function of one target, so no call passes a vector
// between targets and the ABI note (given where the file ends) does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#define VEC_INLINE inline __attribute__((always_inline))
template <typename V>
VEC_INLINE V vload(const uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Through 64-bit lanes: a byte added to every lane of a byte vector is built up one lane at a time.
template <typename V>
VEC_INLINE V splat(uint8_t b) {
    typedef uint64_t W __attribute__((vector_size(sizeof(V))));
    return V(W{} + b * kOnes);
}
template <typename V>
VEC_INLINE V bit_set(V v, uint8_t bit) {
    return V((v & splat<V>(bit)) != 0);
}
template <typename V>
VEC_INLINE V vselect(V base, V v, V m) {
    return (base & ~m) | (v & m);
}

// The per-pixel rules below, a vector at a time; returns where it stopped.
template <typename V>
VEC_INLINE int compose_vec(const RowLayers& layers, int x0, int n, uint8_t bg, bool shadow_highlight, uint8_t* out) {
    const RowLayers l = layers;  // a local copy: the stores to out cannot change the pointers
    constexpr int kW = sizeof(V);
    const V bgv = splat<V>(bg), colour = splat<V>(0x3F);
    int x = x0;
    for (; x + kW <= x0 + n; x += kW) {
        const V A = vload<V>(l.a + x), B = vload<V>(l.b + x);
        const V so = bit_set(vload<V>(l.spr_op + x), 1);
        const V shi = bit_set(vload<V>(l.spr_hi + x), 1);
        const V si = vload<V>(l.spr_idx + x);
        const V a_op = bit_set(A, kPixOpaque), a_pri = bit_set(A, kPixPriority);
        const V b_op = bit_set(B, kPixOpaque), b_pri = bit_set(B, kPixPriority);
        const V a_hi = a_op & a_pri, b_hi = b_op & b_pri;
        V c = bgv;
        c = vselect(c, B & colour, b_op);
        c = vselect(c, A & colour, a_op);
        c = vselect(c, si & colour, so);
        c = vselect(c, B & colour, b_hi);
        c = vselect(c, A & colour, a_hi);
        c = vselect(c, si & colour, so & shi);
        if (shadow_highlight) {
            const V prio = a_pri | b_pri;
            const V sd = bit_set(vload<V>(l.shadow_op + x), 1);
            const V hl = bit_set(vload<V>(l.hilite_op + x), 1);
            const V top = (shi | ~(a_hi | b_hi)) & (so | sd | hl);
            const V c14 = V((si & splat<V>(0x0F)) == splat<V>(0x0E));
            const V shadow = (top & sd) | (top & so & ~(shi | prio | c14)) | (~top & ~prio);
            const V highlight = top & hl & prio;
            c |= (shadow & splat<V>(kIndexShadow)) | (highlight & splat<V>(kIndexHighlight));
        }
        std::memcpy(out + x, &c, kW);
    }
    return x;
}

// Without sprite pixels: plane A where opaque unless only plane B is high priority, else plane B
// where opaque, else the background; shadowed where neither plane has priority.
template <typename V>
VEC_INLINE int compose_planes_vec(const RowLayers& layers, int x0, int n, uint8_t bg, bool shadow_highlight, uint8_t* out) {
    const RowLayers l = layers;  // a local copy: the stores to out cannot change the pointers
    constexpr int kW = sizeof(V);
    const V bgv = splat<V>(bg), colour = splat<V>(0x3F);
    int x = x0;
    for (; x + kW <= x0 + n; x += kW) {
        const V A = vload<V>(l.a + x), B = vload<V>(l.b + x);
        const V a_op = bit_set(A, kPixOpaque), a_pri = bit_set(A, kPixPriority);
        const V b_op = bit_set(B, kPixOpaque), b_pri = bit_set(B, kPixPriority);
        V c = vselect(bgv, B & colour, b_op);
        c = vselect(c, A & colour, a_op & (a_pri | ~(b_op & b_pri)));
        if (shadow_highlight) c |= ~(a_pri | b_pri) & splat<V>(kIndexShadow);
        std::memcpy(out + x, &c, kW);
    }
    return x;
}
#undef VEC_INLINE

using ComposeFn = int (*)(const RowLayers&, int, int, uint8_t, bool, uint8_t*);

int compose8(const RowLayers& l, int x0, int n, uint8_t bg, bool sh, uint8_t* out) {
    return compose_vec<V8>(l, x0, n, bg, sh, out);
}
int compose8_planes(const RowLayers& l, int x0, int n, uint8_t bg, bool sh, uint8_t* out) {
    return compose_planes_vec<V8>(l, x0, n, bg, sh, out);
}
int compose16(const RowLayers& l, int x0, int n, uint8_t bg, bool sh, uint8_t* out) {
    return compose_vec<V16>(l, x0, n, bg, sh, out);
}
int compose16_planes(const RowLayers& l, int x0, int n, uint8_t bg, bool sh, uint8_t* out) {
    return compose_planes_vec<V16>(l, x0, n, bg, sh, out);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) int compose32(const RowLayers& l, int x0, int n, uint8_t bg, bool sh, uint8_t* out) {
    return compose_vec<V32>(l, x0, n, bg, sh, out);
}
__attribute__((target("avx2"))) int compose32_planes(const RowLayers& l, int x0, int n, uint8_t bg, bool sh,
                                                     uint8_t* out) {
    return compose_planes_vec<V32>(l, x0, n, bg, sh, out);
}

// Sixty-four at a time where the processor has AVX-512 byte masks: each test gives one bit a
// pixel, and each choice above is one masked move.
#define MASKS64 __attribute__((target("avx512f,avx512bw")))
MASKS64 int compose64(const RowLayers& layers, int x0, int n, uint8_t bg, bool sh, uint8_t* out) {
    const RowLayers l = layers;
    const __m512i bgv = _mm512_set1_epi8(char(bg)), colour = _mm512_set1_epi8(0x3F), one = _mm512_set1_epi8(1);
    const __m512i opaque = _mm512_set1_epi8(char(kPixOpaque));
    int x = x0;
    for (; x + 64 <= x0 + n; x += 64) {
        const __m512i A = _mm512_loadu_si512(l.a + x), B = _mm512_loadu_si512(l.b + x);
        const __m512i si = _mm512_loadu_si512(l.spr_idx + x);
        const __mmask64 so = _mm512_test_epi8_mask(_mm512_loadu_si512(l.spr_op + x), one);
        const __mmask64 shi = _mm512_test_epi8_mask(_mm512_loadu_si512(l.spr_hi + x), one);
        const __mmask64 a_op = _mm512_test_epi8_mask(A, opaque), a_pri = _mm512_movepi8_mask(A);
        const __mmask64 b_op = _mm512_test_epi8_mask(B, opaque), b_pri = _mm512_movepi8_mask(B);
        const __mmask64 a_hi = a_op & a_pri, b_hi = b_op & b_pri;
        const __m512i ac = _mm512_and_si512(A, colour), bc = _mm512_and_si512(B, colour);
        const __m512i sc = _mm512_and_si512(si, colour);
        __m512i c = _mm512_mask_mov_epi8(bgv, b_op, bc);
        c = _mm512_mask_mov_epi8(c, a_op, ac);
        c = _mm512_mask_mov_epi8(c, so, sc);
        c = _mm512_mask_mov_epi8(c, b_hi, bc);
        c = _mm512_mask_mov_epi8(c, a_hi, ac);
        c = _mm512_mask_mov_epi8(c, so & shi, sc);
        if (sh) {
            const __mmask64 prio = a_pri | b_pri;
            const __mmask64 sd = _mm512_test_epi8_mask(_mm512_loadu_si512(l.shadow_op + x), one);
            const __mmask64 hl = _mm512_test_epi8_mask(_mm512_loadu_si512(l.hilite_op + x), one);
            const __mmask64 top = (shi | ~(a_hi | b_hi)) & (so | sd | hl);
            const __mmask64 c14 =
                _mm512_cmpeq_epi8_mask(_mm512_and_si512(si, _mm512_set1_epi8(0x0F)), _mm512_set1_epi8(0x0E));
            const __mmask64 shadow = (top & sd) | (top & so & ~(shi | prio | c14)) | (~top & ~prio);
            const __mmask64 highlight = top & hl & prio;
            c = _mm512_or_si512(c, _mm512_maskz_mov_epi8(shadow, _mm512_set1_epi8(kIndexShadow)));
            c = _mm512_or_si512(c, _mm512_maskz_mov_epi8(highlight, _mm512_set1_epi8(char(kIndexHighlight))));
        }
        _mm512_storeu_si512(out + x, c);
    }
    return x;
}
MASKS64 int compose64_planes(const RowLayers& layers, int x0, int n, uint8_t bg, bool sh, uint8_t* out) {
    const RowLayers l = layers;
    const __m512i bgv = _mm512_set1_epi8(char(bg)), colour = _mm512_set1_epi8(0x3F);
    const __m512i opaque = _mm512_set1_epi8(char(kPixOpaque)), shade = _mm512_set1_epi8(kIndexShadow);
    int x = x0;
    for (; x + 64 <= x0 + n; x += 64) {
        const __m512i A = _mm512_loadu_si512(l.a + x), B = _mm512_loadu_si512(l.b + x);
        const __mmask64 a_op = _mm512_test_epi8_mask(A, opaque), a_pri = _mm512_movepi8_mask(A);
        const __mmask64 b_op = _mm512_test_epi8_mask(B, opaque), b_pri = _mm512_movepi8_mask(B);
        __m512i c = _mm512_mask_mov_epi8(bgv, b_op, _mm512_and_si512(B, colour));
        c = _mm512_mask_mov_epi8(c, a_op & (a_pri | ~(b_op & b_pri)), _mm512_and_si512(A, colour));
        if (sh) c = _mm512_or_si512(c, _mm512_maskz_mov_epi8(~(a_pri | b_pri), shade));
        _mm512_storeu_si512(out + x, c);
    }
    return x;
}
#undef MASKS64

bool have_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
bool have_masks64() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}
// The sixty-four and thirty-two byte steps where the processor has them.
const ComposeFn s_widest = have_masks64() ? compose64 : nullptr;
const ComposeFn s_widest_planes = have_masks64() ? compose64_planes : nullptr;
const ComposeFn s_wide = have_avx2() ? compose32 : nullptr;
const ComposeFn s_wide_planes = have_avx2() ? compose32_planes : nullptr;
#else
constexpr ComposeFn s_widest = nullptr, s_widest_planes = nullptr, s_wide = nullptr, s_wide_planes = nullptr;
#endif

// The wide steps, then sixteen and eight at a time; returns where they stopped.
int compose_vectors(ComposeFn widest, ComposeFn wide, ComposeFn sixteen, ComposeFn eight, const RowLayers& l, int x0,
                    int n, uint8_t bg, bool sh, uint8_t* out) {
    int x = widest ? widest(l, x0, n, bg, sh, out) : x0;
    if (wide) x = wide(l, x, x0 + n - x, bg, sh, out);
    x = sixteen(l, x, x0 + n - x, bg, sh, out);
    return eight(l, x, x0 + n - x, bg, sh, out);
}

}  // namespace

void vdp_compose_pixels(const RowLayers& l, int x0, int n, uint8_t bg, bool shadow_highlight, uint8_t* out) {
    for (int x = x0; x < x0 + n; ++x) {
        const uint8_t p = l.a[x], q = l.b[x];
        const int a_state = (p >> 6 & 1) | (p >> 7) << 1;
        const int b_state = (q >> 6 & 1) | (q >> 7) << 1;
        const int s_state = l.spr_op[x] | l.spr_hi[x] << 1;
        const uint8_t layer = s_layer_select[s_state * 16 + b_state * 4 + a_state];
        uint8_t c;
        switch (layer & 3) {
            case 0: c = bg; break;
            case 1: c = q & 0x3F; break;
            case 2: c = p & 0x3F; break;
            default: c = l.spr_idx[x] & 0x3F; break;
        }
        if (shadow_highlight) {
            const bool prio = (p | q) & kPixPriority;
            const bool high_plane = (a_state == 3) || (b_state == 3);
            const bool sprite_here = l.spr_op[x] | l.shadow_op[x] | l.hilite_op[x];
            const bool top = sprite_here && (l.spr_hi[x] || !high_plane);
            bool shadow, highlight = false;
            if (top && l.shadow_op[x]) {
                shadow = true;
            } else if (top && l.hilite_op[x]) {
                shadow = false;
                highlight = prio;
            } else if (top) {
                shadow = !(l.spr_hi[x] || prio || (l.spr_idx[x] & 15) == 14);
            } else {
                shadow = !prio;
            }
            if (shadow) c = uint8_t(c + kIndexShadow);
            if (highlight) c = uint8_t(c + kIndexHighlight);
        }
        out[x] = c;
    }
}

void vdp_compose_span(const RowLayers& l, int x0, int n, uint8_t bg, bool shadow_highlight, uint8_t* out) {
    if (g_video_reference_paths) {
        vdp_compose_pixels(l, x0, n, bg, shadow_highlight, out);
        return;
    }
    const int x = compose_vectors(s_widest, s_wide, compose16, compose8, l, x0, n, bg, shadow_highlight, out);
    if (x < x0 + n) vdp_compose_pixels(l, x, x0 + n - x, bg, shadow_highlight, out);
}

void vdp_mark_plane_b_wrap(uint8_t* out, int n, int origin, int mask) {
    for (int x = 0; x < n; ++x)
        if (((x - origin) & mask) == 0 && out[x] <= kIndexBlackBar) out[x] = uint8_t((out[x] & 63) + kIndexShadow);
}

void vdp_compose_planes(const RowLayers& l, int x0, int n, uint8_t bg, bool shadow_highlight, uint8_t* out) {
    if (g_video_reference_paths) {
        vdp_compose_pixels(l, x0, n, bg, shadow_highlight, out);
        return;
    }
    const int x =
        compose_vectors(s_widest_planes, s_wide_planes, compose16_planes, compose8_planes, l, x0, n, bg,
                        shadow_highlight, out);
    if (x < x0 + n) vdp_compose_pixels(l, x, x0 + n - x, bg, shadow_highlight, out);
}
