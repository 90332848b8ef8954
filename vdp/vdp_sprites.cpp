// Sprite pass: the attribute table in link order into the sprite line buffers, with the per-line
// sprite and dot limits, X = 0 masking, collision and the shadow/highlight operators.
#include <algorithm>
#include <cstring>

#include "vdp/gvdp.h"
#include "vdp/vdp_hd.h"
#include "vdp/vdp_layers.h"

uint8_t s_spr_idx[kRowMaxWidth];
uint8_t s_spr_op[kRowMaxWidth];
uint8_t s_spr_hi[kRowMaxWidth];
uint8_t s_spr_shadow_op[kRowMaxWidth];
uint8_t s_spr_hilite_op[kRowMaxWidth];
uint8_t s_spr_drawn[kRowMaxWidth];
int s_unlimited_sprites;

namespace {

constexpr int kSpritesPerFrameH40 = 80;
constexpr int kSpritesPerFrameH32 = 64;
constexpr int kSpritesPerLineH40 = 20;
constexpr int kSpritesPerLineH32 = 16;
constexpr int kSpriteXOrigin = 128;

constexpr uint64_t kOnes = 0x0101010101010101ull;

// Pattern byte -> its two 4-bit colours as bytes, left pixel first.
struct NibbleTable {
    uint16_t t[256];
};
constexpr NibbleTable make_nibbles() {
    NibbleTable n{};
    for (int b = 0; b < 256; ++b) n.t[b] = uint16_t((b >> 4) | (b & 15) << 8);
    return n;
}
constexpr NibbleTable kNibbles = make_nibbles();

inline uint64_t load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
// 0xFF in every byte that is not zero (bytes at most 15).
inline uint64_t nonzero_bytes(uint64_t v) { return (((v + 0x7F7F7F7F7F7F7F7Full) >> 7) & kOnes) * 0xFF; }

// Byte k of a 0/1 byte mask -> bit k.
inline uint32_t byte_bits(uint64_t m) { return uint32_t(((m & kOnes) * 0x0102040810204080ull) >> 56); }

// HD capture of one whole cell: its ordinary pixels as a span, its operator pixels as bits.
void hd_cell8(int k, uint32_t pattern, bool hflip, uint8_t pal, uint8_t hi, uint64_t ordinary, uint64_t hl,
              uint64_t sd) {
    if (const uint32_t drew = byte_bits(ordinary)) gvdp_hd_emit(kHdSprite, k, 8, pattern, 0, hflip, pal, hi, drew);
    for (uint32_t ops = byte_bits(hl | sd), h = byte_bits(hl); ops; ops &= ops - 1) {
        const int m = __builtin_ctz(ops);
        gvdp_hd_operator(k + m, (h >> m) & 1, hi);
    }
}

// One whole 8-pixel cell inside the canvas: the same rules as the per-pixel path, on byte masks.
// True when it took a pixel.
bool draw_cell8(VdpState* vdp, int k, uint32_t pattern, bool hflip, uint8_t pal, uint8_t hi, bool operators) {
    uint64_t pix = uint64_t(kNibbles.t[pattern >> 24]) | uint64_t(kNibbles.t[(pattern >> 16) & 0xFF]) << 16 |
                   uint64_t(kNibbles.t[(pattern >> 8) & 0xFF]) << 32 | uint64_t(kNibbles.t[pattern & 0xFF]) << 48;
    if (hflip) pix = __builtin_bswap64(pix);
    const uint64_t opaque = nonzero_bytes(pix);
    const uint64_t drawn = load8(s_spr_drawn + k) * 0xFF;
    if (opaque & drawn) vdp->sprite_collision = 1;
    const uint64_t fresh = opaque & ~drawn;
    if (!fresh) return false;
    uint64_t ordinary = fresh;
    if (operators) {
        const uint64_t hl = fresh & ~nonzero_bytes(pix ^ (14 * kOnes));
        const uint64_t sd = fresh & ~nonzero_bytes(pix ^ (15 * kOnes));
        store8(s_spr_hilite_op + k, load8(s_spr_hilite_op + k) | (hl & kOnes));
        store8(s_spr_shadow_op + k, load8(s_spr_shadow_op + k) | (sd & kOnes));
        ordinary &= ~(hl | sd);
        if (g_gvdp_hd_capture_active) hd_cell8(k, pattern, hflip, pal, hi, ordinary, hl, sd);
    } else if (g_gvdp_hd_capture_active) {
        hd_cell8(k, pattern, hflip, pal, hi, ordinary, 0, 0);
    }
    const uint64_t idx = pix | pal * kOnes;
    store8(s_spr_idx + k, (load8(s_spr_idx + k) & ~ordinary) | (idx & ordinary));
    store8(s_spr_op + k, load8(s_spr_op + k) | (ordinary & kOnes));
    store8(s_spr_drawn + k, load8(s_spr_drawn + k) | (fresh & kOnes));
    store8(s_spr_hi + k, (load8(s_spr_hi + k) & ~fresh) | (hi * kOnes & fresh));
    return true;
}

inline uint16_t vram16(const VdpState* vdp, uint32_t addr) {
    return uint16_t(vdp->vram[addr & 0xFFFF] << 8 | vdp->vram[(addr + 1) & 0xFFFF]);
}

// How the attribute table is walked in the current mode.
struct SpriteTable {
    uint32_t base;
    int y_mask;            // Y is 9 bits outside interlace mode 2
    int y_origin;
    int tile_shift;
    int max_entries;
};

// An entry's first row (canvas rows, may be negative) and height in rows.
inline int sprite_top(const VdpState* vdp, const SpriteTable& t, uint32_t e) {
    return (vram16(vdp, e) & t.y_mask) - t.y_origin;
}
inline int sprite_height(const SpriteTable& t, uint8_t size) { return ((size & 3) + 1) << t.tile_shift; }

// An entry's fields as the pass reads them.
struct SpriteEntry {
    int16_t top;                              // first row (canvas rows, may be negative)
    uint8_t size;                             // width and height in cells
    uint16_t attr;                            // priority, palette, flips, tile
    uint16_t x;
};

// Calls f(index, entry address, entry) for each entry in link order, as far as the link chain goes.
template <typename F>
void walk_table(const VdpState* vdp, const SpriteTable& t, F f) {
    int index = 0;
    for (int walked = 0; walked < t.max_entries; ++walked) {
        const uint32_t e = t.base + uint32_t(index) * 8;
        f(index, e,
          SpriteEntry{int16_t(sprite_top(vdp, t, e)), vdp->vram[(e + 2) & 0xFFFF], vram16(vdp, e + 4),
                      vram16(vdp, e + 6)});
        const int link = vdp->vram[(e + 3) & 0xFFFF] & 0x7F;
        if (link == 0 || link >= t.max_entries) break;
        index = link;
    }
}

// The entries on each row, in link order, for the machine's VDP: one walk of the table serves every
// row until a VRAM block the walk read is written or the table's base or mode changes. Other states
// walk the table for each row.
struct LineSprites {
    uint32_t key;          // table base, 40-cell and interlace mode 2 bits; 0 empty
    VramHold vram;         // the blocks walked
    SpriteEntry entry[kSpritesPerFrameH40];   // as the walk read them
    uint8_t count[kFrameMaxRows];
    uint8_t index[kFrameMaxRows][kSpritesPerFrameH40];
};
LineSprites s_line_sprites;

int s_spr_clear_w;         // s_spr_op, s_spr_shadow_op, s_spr_hilite_op and s_spr_drawn are zero below it

__attribute__((noinline)) void walk_lines(const VdpState* vdp, const SpriteTable& t, uint32_t key) {
    LineSprites& l = s_line_sprites;
    std::memset(l.count, 0, sizeof l.count);
    uint64_t blocks = 0;
    walk_table(vdp, t, [&](int index, uint32_t e, const SpriteEntry& s) {
        blocks |= 1ull << ((e & 0xFFFF) >> kVramBlockShift);
        l.entry[index] = s;
        const int end = std::min(s.top + sprite_height(t, s.size), kFrameMaxRows);
        for (int r = std::max(int(s.top), 0); r < end; ++r) l.index[r][l.count[r]++] = uint8_t(index);
    });
    l.key = key;
    gvdp_vram_hold(&l.vram, blocks);
}

// The table as the mode places it.
SpriteTable sprite_table(const VdpState* vdp) {
    const uint8_t* reg = vdp->reg;
    const bool h40 = reg[12] & 1;
    const bool im2 = (reg[12] & 6) == 6;
    // Register 5 bit 0 is not decoded in 40-cell mode.
    return SpriteTable{uint32_t(reg[5] << 9) & (h40 ? 0xFC00u : 0xFE00u), im2 ? 0x3FF : 0x1FF,
                       im2 ? 256 : kSpriteXOrigin, im2 ? 4 : 3, h40 ? kSpritesPerFrameH40 : kSpritesPerFrameH32};
}

// The line lists' key: the table base and the mode bits sprite_table reads.
inline uint32_t sprite_key(const VdpState* vdp) {
    const uint32_t r12 = vdp->reg[12];
    const uint32_t base = uint32_t(vdp->reg[5] << 9) & ((r12 & 1) ? 0xFC00u : 0xFE00u);
    return base | (r12 & 1) << 16 | uint32_t((r12 & 6) == 6) << 17 | 1u << 18;
}

inline bool line_lists_apply(const VdpState* vdp, int row) {
    return vdp == &g_machine.vdp && !g_video_reference_paths && row < kFrameMaxRows;
}

// The machine's line lists, walked again when they no longer hold.
inline const LineSprites& line_sprites(const VdpState* vdp) {
    LineSprites& l = s_line_sprites;
    const uint32_t key = sprite_key(vdp);
    if (l.key != key || !gvdp_vram_held(&l.vram)) walk_lines(vdp, sprite_table(vdp), key);
    return l;
}

// Entries of a state without line lists: the row's indices in link order, and the entries by index.
struct RowWalk {
    int count;
    uint8_t index[kSpritesPerFrameH40];
    SpriteEntry entry[kSpritesPerFrameH40];
};

void walk_row(const VdpState* vdp, int row, RowWalk* w) {
    const SpriteTable t = sprite_table(vdp);
    w->count = 0;
    walk_table(vdp, t, [&](int index, uint32_t, const SpriteEntry& s) {
        w->entry[index] = s;
        if (row >= s.top && row < s.top + sprite_height(t, s.size)) w->index[w->count++] = uint8_t(index);
    });
}

// After a row where no sprite took a pixel the four buffers are still clear.
inline void clear_layers(int canvas_w) {
    if (canvas_w > s_spr_clear_w) {
        std::memset(s_spr_op, 0, size_t(canvas_w));
        std::memset(s_spr_shadow_op, 0, size_t(canvas_w));
        std::memset(s_spr_hilite_op, 0, size_t(canvas_w));
        std::memset(s_spr_drawn, 0, size_t(canvas_w));
        s_spr_clear_w = canvas_w;
    }
}

}  // namespace

[[gnu::noinline]] bool walked_row_empty(const VdpState* vdp, int row) {
    RowWalk w;
    walk_row(vdp, row, &w);
    return w.count == 0;
}

bool sprite_row_empty(const VdpState* vdp, int row) {
    if (line_lists_apply(vdp, row)) return line_sprites(vdp).count[row] == 0;
    return walked_row_empty(vdp, row);
}

void sprite_empty_row(VdpState* vdp, int canvas_w) {
    clear_layers(canvas_w);
    vdp->sprite_dot_overflow_row = 0;
}

bool sprite_render_slice(VdpState* vdp, int row, int canvas_w, int left_offset, int free_pos) {
    clear_layers(canvas_w);

    const uint8_t* reg = vdp->reg;
    const bool h40 = reg[12] & 1;
    const bool im2 = (reg[12] & 6) == 6;
    const bool sh = reg[12] & 8;
    const int tile_shift = im2 ? 4 : 3;
    const int tile_bytes_shift = im2 ? 6 : 5;
    const int line_limit = h40 ? kSpritesPerLineH40 : kSpritesPerLineH32;
    const bool limits = !s_unlimited_sprites && !free_pos;
    // The entries on the row, in link order; at most max_entries (a looping chain repeats entries).
    RowWalk walk;
    const uint8_t* on_row;
    const SpriteEntry* entries;
    int n_on_row;
    if (line_lists_apply(vdp, row)) {
        const LineSprites& l = line_sprites(vdp);
        on_row = l.index[row];
        entries = l.entry;
        n_on_row = l.count[row];
    } else {
        walk_row(vdp, row, &walk);
        on_row = walk.index;
        entries = walk.entry;
        n_on_row = walk.count;
    }

    // After a row that ran out of dots an X = 0 sprite masks even as the first; else only after a
    // sprite with X != 0. The row is machine state: snapshots and rollback carry it.
    bool masking_armed = row > 0 && vdp->sprite_dot_overflow_row == row;
    bool dot_overflow = false;
    bool took = false;
    int dots = canvas_w;
    int on_line = 0;
    for (int k = 0; k < n_on_row; ++k) {
        const SpriteEntry& s = entries[on_row[k]];
        const int top = s.top;
        const uint8_t size = s.size;
        const int h_cells = (size & 3) + 1;
        const int height = h_cells << tile_shift;
        if (limits && (++on_line > line_limit || dots <= 0)) {
            vdp->sprite_overflow = 1;
            dot_overflow = dots <= 0;
            break;
        }
        const int w_cells = ((size >> 2) & 3) + 1;
        const uint16_t attr = s.attr;
        const uint16_t xfield = s.x;
        int sx;
        bool visible = true;
        if (free_pos) {
            sx = int16_t(xfield) + left_offset;
            visible = sx < canvas_w && sx + w_cells * 8 > 0;
        } else {
            const int x = xfield & 0x1FF;
            if (x == 0) {
                if (masking_armed) break;
            } else {
                masking_armed = true;
            }
            sx = x - kSpriteXOrigin + left_offset;
        }
        if (visible) {
            // The sprite that runs out of dots is cut at the dot limit.
            int draw_w = w_cells * 8;
            if (limits && draw_w > dots) draw_w = dots;
            const bool vflip = attr & 0x1000;
            const bool hflip = attr & 0x0800;
            const uint8_t pal = uint8_t((attr >> 9) & 0x30);
            const uint8_t hi = (attr & 0x8000) ? 1 : 0;
            const bool operators = sh && pal == 0x30;
            int d = row - top;
            if (vflip) d = height - 1 - d;
            const int cell_row = d >> tile_shift;
            const int fine = d & ((1 << tile_shift) - 1);
            for (int j = 0; j * 8 < draw_w; ++j) {
                const int x0 = sx + j * 8;
                if (x0 >= canvas_w) break;
                if (x0 + 8 <= 0) continue;
                const int col = hflip ? w_cells - 1 - j : j;
                const uint32_t tile = uint32_t((attr & 0x7FF) + col * h_cells + cell_row) & 0x7FF;
                const uint32_t addr = ((tile << tile_bytes_shift) + uint32_t(fine * 4)) & 0xFFFC;
                const uint8_t* p = vdp->vram + addr;
                uint32_t pattern = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
                if (!pattern) continue;
                const int m_end = draw_w - j * 8 < 8 ? draw_w - j * 8 : 8;
                if (m_end == 8 && x0 >= 0 && x0 + 8 <= canvas_w) {
                    took |= draw_cell8(vdp, x0, pattern, hflip, pal, hi, operators);
                    continue;
                }
                uint32_t drew = 0;             // ordinary pixels, for HD capture
                for (int m = 0; m < m_end; ++m) {
                    const int k = x0 + m;
                    const int c = hflip ? (pattern >> (4 * m)) & 15 : (pattern >> (28 - 4 * m)) & 15;
                    if (!c || k < 0 || k >= canvas_w) continue;
                    if (s_spr_drawn[k]) {
                        vdp->sprite_collision = 1;
                        continue;
                    }
                    if (operators && c >= 14) {
                        (c == 14 ? s_spr_hilite_op : s_spr_shadow_op)[k] = 1;
                        gvdp_hd_operator(k, c == 14, hi);
                    } else {
                        s_spr_idx[k] = uint8_t(pal | c);
                        s_spr_op[k] = 1;
                        drew |= 1u << m;
                    }
                    s_spr_drawn[k] = 1;
                    s_spr_hi[k] = hi;
                    took = true;
                }
                // A cell cut at an edge starts at its first pixel inside the canvas.
                if (drew && g_gvdp_hd_capture_active) {
                    const int lo = x0 < 0 ? -x0 : 0;
                    const int hi_end = canvas_w - x0 < m_end ? canvas_w - x0 : m_end;
                    gvdp_hd_emit(kHdSprite, x0 + lo, hi_end - lo, pattern, lo, hflip, pal, hi, drew >> lo);
                }
            }
            if (limits) {
                dots -= w_cells * 8;
                if (dots < 0) {
                    vdp->sprite_overflow = 1;
                    dot_overflow = true;
                    break;
                }
            }
        }
    }
    vdp->sprite_dot_overflow_row = static_cast<int16_t>(dot_overflow ? row + 1 : 0);
    if (took) s_spr_clear_w = 0;
    return took;
}
