// Scroll planes A and B and the window: name table fetch, scrolling and the window split.
#include <algorithm>
#include <array>
#include <cstring>

#include "vdp/gvdp.h"
#include "vdp/vdp_hd.h"
#include "vdp/vdp_layers.h"

namespace {

inline uint16_t vram16(const VdpState* vdp, uint32_t addr) {
    return uint16_t(vdp->vram[addr & 0xFFFF] << 8 | vdp->vram[(addr + 1) & 0xFFFF]);
}

// Pattern byte (two 4-bit pixels, left in the high nibble) -> two plane pixel bytes, left first.
constexpr std::array<uint16_t, 256> make_nibble_expand() {
    std::array<uint16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        int hi = b >> 4, lo = b & 15;
        uint16_t p0 = uint16_t(hi | (hi ? kPixOpaque : 0));
        uint16_t p1 = uint16_t(lo | (lo ? kPixOpaque : 0));
        t[b] = uint16_t(p0 | p1 << 8);
    }
    return t;
}
constexpr auto kNibbleExpand = make_nibble_expand();

// Four pattern bytes (two pixels each, left in the high nibble; the first byte lowest) -> eight
// plane pixel bytes with the opaque bit, left first; the same as kNibbleExpand four times.
inline uint64_t expand_pattern(uint32_t bytes) {
    constexpr uint64_t kNibbles = 0x000F000F000F000Full;
    uint64_t x = bytes;
    x = (x | x << 16) & 0x0000FFFF0000FFFFull;
    x = (x | x << 8) & 0x00FF00FF00FF00FFull;  // pattern byte k in 16-bit lane k
    x = (x >> 4 & kNibbles) | (x & kNibbles) << 8;
    return x | ((x + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull) >> 1;  // bytes <= 15: no carry out
}

// Decoded pattern rows by VRAM word address / 4, each tagged with the four bytes it was decoded
// from: a row whose bytes changed (by any path, a state load included) decodes again at its next
// use. Zero bytes decode to zero, so the zeroed table starts valid.
uint32_t s_pattern_tag[0x4000];
uint64_t s_pattern_pix[0x4000];

inline uint64_t pattern_row(const uint8_t* vram, uint32_t addr) {
    const uint8_t* p = vram + addr;
    const uint32_t bytes = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    const uint32_t k = addr >> 2;
    if (s_pattern_tag[k] != bytes) {
        s_pattern_tag[k] = bytes;
        s_pattern_pix[k] = expand_pattern(bytes);
    }
    return s_pattern_pix[k];
}

// Name entry bits 13-15 (palette, priority) as plane pixel attribute bits in every byte.
constexpr std::array<uint64_t, 8> make_cell_attr() {
    std::array<uint64_t, 8> t{};
    for (int v = 0; v < 8; ++v) t[v] = uint64_t((v & 3) << 4 | ((v & 4) ? kPixPriority : 0)) * 0x0101010101010101ull;
    return t;
}
constexpr auto kCellAttr = make_cell_attr();

// One cell's 8 plane pixel bytes from the name entry at `at`; *addr gets its pattern row address.
inline uint64_t cell_pixels(const uint8_t* vram, uint32_t at, uint32_t fine4, uint32_t flip4, int tile_bytes_shift,
                            uint32_t* addr) {
    const uint32_t entry = uint32_t(vram[at]) << 8 | vram[(at + 1) & 0xFFFF];
    const uint32_t fine_row = (entry & 0x1000) ? fine4 ^ flip4 : fine4;
    *addr = (((entry & 0x7FF) << tile_bytes_shift) + fine_row) & 0xFFFC;
    const uint64_t pix = pattern_row(vram, *addr) | kCellAttr[entry >> 13];
    return (entry & 0x0800) ? __builtin_bswap64(pix) : pix;
}

// Whole plane lines of the machine's VDP, decoded once and kept while the VRAM blocks they read
// (the name row and the patterns) keep their stamps; a span is then a copy at its scroll offset.
// Only the machine's VDP has its writes stamped: any other state takes the cell path.
// The tags sit apart from the pixels, so that checking a row's lines stays within a few cache lines.
constexpr int kLineSlots = 512;               // per plane, by line number
constexpr int kLinePlanes = 3;                // plane A, window, plane B
struct LineTag {
    uint32_t key;                             // name row, fine row, width and tile height; 0 empty
    VramHold vram;                            // the patterns' blocks
};
LineTag s_line_tags[kLinePlanes][kLineSlots];
// Each line is followed by its first 512 pixels again (repeated where the line is shorter), so that
// any piece of a row's width starts a run that does not wrap.
constexpr int kLineRepeat = kRowMaxWidth;
alignas(64) uint8_t s_line_pix[kLinePlanes][kLineSlots][128 * 8 + kLineRepeat];

void repeat_line_start(uint8_t* pix, int cells) {
    const int px = cells * 8;
    for (int at = px; at < px + kLineRepeat; at += px)
        std::memcpy(pix + at, pix, size_t(std::min(px, px + kLineRepeat - at)));
}

void decode_plane_line(const VdpState* vdp, LineTag& line, uint8_t* pix_out, uint32_t key, uint32_t row_base,
                       uint32_t fine, int cells, bool interlace2) {
    const uint32_t fine4 = fine * 4, flip4 = interlace2 ? 15 * 4 : 7 * 4;
    const int tile_bytes_shift = interlace2 ? 6 : 5;
    uint64_t blocks = 0;
    for (int c = 0; c < cells; ++c) {
        const uint32_t at = (row_base + uint32_t(c) * 2) & 0xFFFF;
        uint32_t addr;
        const uint64_t pix = cell_pixels(vdp->vram, at, fine4, flip4, tile_bytes_shift, &addr);
        blocks |= 1ull << (addr >> kVramBlockShift);
        std::memcpy(pix_out + c * 8, &pix, 8);
    }
    repeat_line_start(pix_out, cells);
    line.key = key;
    gvdp_vram_hold(&line.vram, blocks);
}

// The VRAM blocks written after clock value `from`, as of clock value `to`. Nearly every line a
// frame checks was last found holding at the same clock value, so one pass over the stamps serves
// them all.
struct WrittenAfter {
    uint64_t from, to;
    uint64_t blocks;
};
WrittenAfter s_written_after;

uint64_t blocks_written_after(uint64_t from) {
    WrittenAfter& w = s_written_after;
    if (w.from != from || w.to != g_gvdp_vram_clock) {
        uint64_t m = 0;
        for (int b = 0; b < kVramBlocks; ++b) m |= uint64_t(g_gvdp_vram_block_time[b] > from) << b;
        w = WrittenAfter{from, g_gvdp_vram_clock, m};
    }
    return w.blocks;
}

// The name row is checked by its 128-byte pieces (a status line rewritten every frame then costs
// only its own lines). The row is aligned to its size: 64, 128 or 256 bytes.
bool name_row_held(const LineTag& line, uint32_t row_base, int cells) {
    const uint32_t first = row_base >> kVramPieceShift;
    const uint32_t last = ((row_base + uint32_t(cells) * 2 - 1) & 0xFFFF) >> kVramPieceShift;
    return g_gvdp_vram_piece_time[first] <= line.vram.time && g_gvdp_vram_piece_time[last] <= line.vram.time;
}

// The cells of a line whose patterns lie in a 128-byte piece written since the line's last good
// check, decoded again. Its name row is as it was, so its cells read the same pattern rows, and a
// line found holding at clock value C had none of its blocks written between its making and C:
// every other cell still shows what VRAM holds. A tile lies within one piece, so a cell is judged
// by its tile number alone; by piece rather than by block, a tile rewritten every frame leaves
// the tiles of the block's other pieces alone.
void redecode_plane_cells(const VdpState* vdp, LineTag& line, uint8_t* pix_out, uint32_t row_base, uint32_t fine,
                          int cells, bool interlace2) {
    const uint32_t fine4 = fine * 4, flip4 = interlace2 ? 15 * 4 : 7 * 4;
    const int tile_bytes_shift = interlace2 ? 6 : 5;
    const uint8_t* vram = vdp->vram;
    const uint64_t checked = line.vram.checked;
    for (int c = 0; c < cells; ++c) {
        const uint32_t at = (row_base + uint32_t(c) * 2) & 0xFFFF;
        const uint32_t tile_at = (((uint32_t(vram[at]) << 8 | vram[(at + 1) & 0xFFFF]) & 0x7FF) << tile_bytes_shift) & 0xFFFF;
        if (g_gvdp_vram_piece_time[tile_at >> kVramPieceShift] <= checked) continue;
        uint32_t same_addr;
        const uint64_t pix = cell_pixels(vram, at, fine4, flip4, tile_bytes_shift, &same_addr);
        std::memcpy(pix_out + c * 8, &pix, 8);
    }
    repeat_line_start(pix_out, cells);
    gvdp_vram_hold(&line.vram, line.vram.blocks);
}

// A span in 64-byte and then 16-byte moves, the last one overlapping: the usual spans are a 16-pixel
// column or a row of 256 or 320, short for a call and for a string move.
inline void copy_span(uint8_t* dst, const uint8_t* src, int n) {
    if (n >= 64) {
        for (int i = 0; i < n - 64; i += 64) std::memcpy(dst + i, src + i, 64);
        std::memcpy(dst + n - 64, src + n - 64, 64);
    } else if (n >= 16) {
        for (int i = 0; i < n - 16; i += 16) std::memcpy(dst + i, src + i, 16);
        std::memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else {
        for (int i = 0; i < n; ++i) dst[i] = src[i];
    }
}

// What the spans of one plane on one row share.
struct LineSource {
    int plane;                                // 0 plane A, 1 window, 2 plane B
    uint32_t name_base;
    int cells;                                // plane width
    int y_mask;                               // plane height in lines - 1
    int tile_shift;                           // 3, or 4 in interlace mode 2
    uint32_t key_bits;                        // the key's width and tile height
};

// A line whose tag is not known to hold since the last VRAM write: checked, or decoded again.
[[gnu::noinline]] void line_refresh(const VdpState* vdp, const LineSource& s, LineTag& line, uint8_t* pix,
                                    uint32_t key, uint32_t row_base, uint32_t fine) {
    if (line.key == key && name_row_held(line, row_base, s.cells)) {
        if (blocks_written_after(line.vram.checked) & line.vram.blocks)
            redecode_plane_cells(vdp, line, pix, row_base, fine, s.cells, s.tile_shift == 4);
        else
            line.vram.checked = g_gvdp_vram_clock;
        return;
    }
    decode_plane_line(vdp, line, pix, key, row_base, fine, s.cells, s.tile_shift == 4);
}

// Each line is checked once a frame, after the frame's VRAM writes, from the clock value of its
// check a frame before, the one s_written_after holds: the check that finds it holding is inline.
inline bool line_still_holds(const LineSource& s, LineTag& line, uint32_t key, uint32_t row_base) {
    const WrittenAfter& w = s_written_after;
    if (line.key != key || w.from != line.vram.checked || w.to != g_gvdp_vram_clock || (w.blocks & line.vram.blocks) ||
        !name_row_held(line, row_base, s.cells))
        return false;
    line.vram.checked = g_gvdp_vram_clock;
    return true;
}

// The decoded line of plane_y from the plane's line cache, from plane_x on (at most kLineRepeat
// pixels run on without a wrap); *blocks gets the VRAM blocks it comes from. Inline, with the tag
// check that answers at once while nothing was written and the rest out of line.
inline const uint8_t* line_pixels(const VdpState* vdp, const LineSource& s, int plane_x, int plane_y,
                                  uint64_t* blocks) {
    const int y = plane_y & s.y_mask;
    const uint32_t row_base = (s.name_base + uint32_t(s.cells * (y >> s.tile_shift) * 2)) & 0xFFFF;
    const uint32_t fine = uint32_t(y & ((1 << s.tile_shift) - 1));
    const uint32_t key = row_base | fine << 16 | s.key_bits;
    const int slot = y & (kLineSlots - 1);
    LineTag& line = s_line_tags[s.plane][slot];
    uint8_t* pix = s_line_pix[s.plane][slot];
    if ((line.key != key || line.vram.checked != g_gvdp_vram_clock) && !line_still_holds(s, line, key, row_base))
        line_refresh(vdp, s, line, pix, key, row_base, fine);
    *blocks = line.vram.blocks | 1ull << (row_base >> kVramBlockShift);
    return pix + (plane_x & (s.cells * 8 - 1));
}

// fetch_plane_span's pixels from the plane's line cache; returns the VRAM blocks they come from.
inline uint64_t line_plane_span(const VdpState* vdp, const LineSource& s, uint8_t* dst, int width, int plane_x,
                                int plane_y) {
    uint64_t blocks;
    copy_span(dst, line_pixels(vdp, s, plane_x, plane_y, &blocks), width);
    return blocks;
}

// Register 16 size code: 1 -> 64 cells, 3 -> 128, 0 and 2 -> 32.
constexpr int plane_cells(int code) { return code == 1 ? 64 : code == 3 ? 128 : 32; }

// The per-byte table path: HD capture reports each tile piece, and the output checks run it.
void fetch_plane_span_reference(const VdpState* vdp, uint8_t* dst_out, int width, uint16_t name_base,
                                int plane_w_cells, int plane_h_cells, int plane_x, int plane_y, bool interlace2,
                                int hd_kind, int canvas_x) {
    const int tile_shift = interlace2 ? 4 : 3;  // tile height 16 or 8
    const int tile_h = 1 << tile_shift;
    const int tile_bytes_shift = interlace2 ? 6 : 5;
    const int y = plane_y & (plane_h_cells * tile_h - 1);
    const uint32_t row_base = name_base + uint32_t(plane_w_cells * (y >> tile_shift) * 2);
    const int fine = y & (tile_h - 1);
    const int x_mask = plane_w_cells * 8 - 1;
    const bool hd = g_gvdp_hd_capture_active;
    // The destination never overlaps VRAM.
    const uint8_t* __restrict vram = vdp->vram;
    uint8_t* __restrict dst = dst_out;
    // One tile row's 8 plane pixel bytes; pixels [skip, skip + n) of it land at canvas_x.
    auto tile_row = [&](int px, int skip, int n) {
        const uint32_t at = (row_base + uint32_t((px >> 3) * 2)) & 0xFFFF;
        const uint16_t entry = uint16_t(vram[at] << 8 | vram[(at + 1) & 0xFFFF]);
        const int fine_row = (entry & 0x1000) ? tile_h - 1 - fine : fine;
        const uint32_t addr = ((uint32_t(entry & 0x7FF) << tile_bytes_shift) + uint32_t(fine_row * 4)) & 0xFFFC;
        const uint8_t attr = uint8_t(((entry >> 13) & 3) << 4 | ((entry & 0x8000) ? kPixPriority : 0));
        uint64_t pix = uint64_t(kNibbleExpand[vram[addr]]) | uint64_t(kNibbleExpand[vram[addr + 1]]) << 16 |
                       uint64_t(kNibbleExpand[vram[addr + 2]]) << 32 | uint64_t(kNibbleExpand[vram[addr + 3]]) << 48;
        pix |= attr * 0x0101010101010101ull;
        if (hd) {
            const uint32_t pattern = uint32_t(vram[addr]) << 24 | uint32_t(vram[addr + 1]) << 16 |
                                     uint32_t(vram[addr + 2]) << 8 | vram[addr + 3];
            gvdp_hd_emit(hd_kind, canvas_x, n, pattern, skip, entry & 0x0800, attr & 0x30, entry >> 15, 0xFF);
            canvas_x += n;
        }
        return (entry & 0x0800) ? __builtin_bswap64(pix) : pix;
    };
    // A first piece inside a tile, then whole tiles, then the last piece.
    if (const int skip = plane_x & 7; skip && width > 0) {
        uint8_t tmp[8];
        const int n = std::min(8 - skip, width);
        const uint64_t pix = tile_row(plane_x & x_mask, skip, n);
        std::memcpy(tmp, &pix, 8);
        std::memcpy(dst, tmp + skip, size_t(n));
        dst += n;
        plane_x += n;
        width -= n;
    }
    for (; width >= 8; width -= 8, plane_x += 8, dst += 8) {
        const uint64_t pix = tile_row(plane_x & x_mask, 0, 8);
        std::memcpy(dst, &pix, 8);
    }
    if (width > 0) {
        uint8_t tmp[8];
        const uint64_t pix = tile_row(plane_x & x_mask, 0, width);
        std::memcpy(tmp, &pix, 8);
        std::memcpy(dst, tmp, size_t(width));
    }
}

}  // namespace

void fetch_plane_span(const VdpState* vdp, uint8_t* dst, int width, uint16_t name_base, int plane_w_cells,
                      int plane_h_cells, int plane_x, int plane_y, bool interlace2, int hd_kind, int canvas_x) {
    if (g_gvdp_hd_capture_active || g_video_reference_paths) {
        fetch_plane_span_reference(vdp, dst, width, name_base, plane_w_cells, plane_h_cells, plane_x, plane_y,
                                   interlace2, hd_kind, canvas_x);
        return;
    }
    if (width <= 0) return;
    const int tile_shift = interlace2 ? 4 : 3;
    const int tile_h = 1 << tile_shift;
    const int tile_bytes_shift = interlace2 ? 6 : 5;
    const int y = plane_y & (plane_h_cells * tile_h - 1);
    const uint32_t row_base = name_base + uint32_t(plane_w_cells * (y >> tile_shift) * 2);
    const uint32_t fine4 = uint32_t(y & (tile_h - 1)) * 4;
    const uint32_t flip4 = uint32_t(tile_h - 1) * 4;  // vertical flip: fine row ^ (tile_h - 1)
    const uint32_t cell_mask = uint32_t(plane_w_cells - 1);
    const uint8_t* __restrict vram = vdp->vram;
    auto cell_row = [&](uint32_t cell) {
        uint32_t addr;
        return cell_pixels(vram, (row_base + (cell & cell_mask) * 2) & 0xFFFF, fine4, flip4, tile_bytes_shift, &addr);
    };
    uint32_t cell = uint32_t(plane_x >> 3);
    if (const int skip = plane_x & 7) {
        uint8_t tmp[8];
        const int n = std::min(8 - skip, width);
        const uint64_t pix = cell_row(cell++);
        std::memcpy(tmp, &pix, 8);
        std::memcpy(dst, tmp + skip, size_t(n));
        dst += n;
        width -= n;
    }
    for (; width >= 8; width -= 8, dst += 8) {
        const uint64_t pix = cell_row(cell++);
        std::memcpy(dst, &pix, 8);
    }
    if (width > 0) {
        uint8_t tmp[8];
        const uint64_t pix = cell_row(cell);
        std::memcpy(tmp, &pix, 8);
        std::memcpy(dst, tmp, size_t(width));
    }
}

int vdp_plane_b_width_px(const VdpState* vdp) { return plane_cells(vdp->reg[16] & 3) * 8; }

uint32_t vdp_hscroll_entry(const VdpState* vdp, int row) {
    const uint8_t* reg = vdp->reg;
    const int line = (reg[12] & 6) == 6 ? row >> 1 : row;
    // A then B, 4 bytes a line. Mode 1 repeats the first 8 lines' entries.
    const uint32_t hs_base = uint32_t(reg[13] & 0x3F) << 10;
    uint32_t hs_off = 0;
    switch (reg[11] & 3) {
        case 0: hs_off = 0; break;
        case 1: hs_off = uint32_t(line & 7) * 4; break;
        case 2: hs_off = uint32_t(line & ~7) * 4; break;
        case 3: hs_off = uint32_t(line) * 4; break;
    }
    return hs_base + hs_off;
}

namespace {

// What the registers make of the planes and the window, worked out again only when one of the
// registers they come from changes: a row compares two words. Only register values go in, so one
// record serves every VDP state.
struct PlaneRegs {
    uint32_t low;                             // registers 2-5
    uint64_t high;                            // registers 11-18
    bool valid, im2, column_vs, win_right, win_invert;
    int vs_mask, ph, win_h, win_v;
    uint16_t b_base;
    LineSource src_a, src_w, src_b;
};
PlaneRegs s_plane_regs;

[[gnu::noinline]] void plane_regs_work_out(const uint8_t* reg, uint32_t low, uint64_t high) {
    PlaneRegs& p = s_plane_regs;
    const bool h40 = reg[12] & 1;
    p.low = low;
    p.high = high;
    p.valid = true;
    p.im2 = (reg[12] & 6) == 6;
    p.vs_mask = p.im2 ? 0x7FF : 0x3FF;
    p.column_vs = reg[11] & 4;
    const int pw = plane_cells(reg[16] & 3);
    p.ph = plane_cells((reg[16] >> 4) & 3);
    const uint16_t a_base = uint16_t((reg[2] << 10) & 0xE000);
    p.b_base = uint16_t((reg[4] & 7) << 13);
    const uint16_t w_base = uint16_t((reg[3] << 10) & (h40 ? 0xF000 : 0xF800));
    const int w_cells = h40 ? 64 : 32;
    p.win_v = (reg[18] & 0x1F) * 8;
    p.win_invert = reg[18] & 0x80;
    p.win_h = (reg[17] & 0x1F) * 16;
    p.win_right = reg[17] & 0x80;
    const int tile_shift = p.im2 ? 4 : 3;
    const int y_mask = (p.ph << tile_shift) - 1;
    const uint32_t tall = uint32_t(p.im2) << 23;
    p.src_a = LineSource{0, a_base, pw, y_mask, tile_shift, uint32_t(pw >> 5) << 20 | tall};
    p.src_w = LineSource{1, w_base, w_cells, y_mask, tile_shift, uint32_t(w_cells >> 5) << 20 | tall};
    p.src_b = LineSource{2, p.b_base, pw, y_mask, tile_shift, uint32_t(pw >> 5) << 20 | tall};
}

inline const PlaneRegs& plane_regs(const VdpState* vdp) {
    uint32_t low;
    uint64_t high;
    std::memcpy(&low, vdp->reg + 2, sizeof low);
    std::memcpy(&high, vdp->reg + 11, sizeof high);
    const PlaneRegs& p = s_plane_regs;
    if (!p.valid || p.low != low || p.high != high) plane_regs_work_out(vdp->reg, low, high);
    return p;
}

// What the spans of a row read: the registers' planes, and the row's scroll entries.
struct PlaneSetup {
    const PlaneRegs& r;
    int hs_a, hs_b;
    bool win_rows;                            // the row is in the window's lines
};

inline PlaneSetup plane_setup(const VdpState* vdp, int row) {
    const PlaneRegs& r = plane_regs(vdp);
    const int line = r.im2 ? row >> 1 : row;
    const uint32_t hs = vdp_hscroll_entry(vdp, row);
    const int hs_a = vram16(vdp, hs) & 0x3FF;
    const int hs_b = vram16(vdp, s_ws_bgdiag ? (uint32_t(vdp->reg[13] & 0x3F) << 10) + 2 : hs + 2) & 0x3FF;
    return PlaneSetup{r, hs_a, hs_b, (line < r.win_v) != r.win_invert};
}

// A row that is one span of each plane, with content x 0 at canvas x 0, read where the lines keep
// it. Apart from the span list: most rows are such a row, and this keeps them to a few registers.
int plane_rows_direct(const VdpState* vdp, int row, uint64_t* blocks, PlaneRows* rows) {
    const PlaneSetup p = plane_setup(vdp, row);
    const PlaneRegs& r = p.r;
    const bool in_window = p.win_rows || (r.win_right ? r.win_h <= 0 : r.win_h > 0);
    const uint16_t* vsram = vdp->vsram;
    uint64_t from_a, from_b;
    const uint8_t* pa = in_window ? line_pixels(vdp, r.src_w, 0, row, &from_a)
                                  : line_pixels(vdp, r.src_a, -p.hs_a, row + (vsram[0] & r.vs_mask), &from_a);
    const uint8_t* pb = line_pixels(vdp, r.src_b, -p.hs_b, row + (vsram[1] & r.vs_mask), &from_b);
    *rows = PlaneRows{pa, pb};
    *blocks = from_a | from_b;
    return p.hs_b;
}

}  // namespace

int vdp_plane_pass(const VdpState* vdp, int row, const RowGeometry& g, uint8_t* a, uint8_t* b, uint64_t* blocks,
                   PlaneRows* rows) {
    const int W = g.content_w;
    const int E = g.extra;
    const int origin = g.left_bar + E;  // canvas x of content x 0
    const bool lines = vdp == &g_machine.vdp && !g_gvdp_hd_capture_active && !g_video_reference_paths;
    // Without column scroll and with the window boundary outside the row, a row is one span.
    const int win_h = (vdp->reg[17] & 0x1F) * 16;
    if (lines && rows && origin == 0 && !(vdp->reg[11] & 4) && (win_h == 0 || win_h >= W))
        return plane_rows_direct(vdp, row, blocks, rows);

    const PlaneSetup p = plane_setup(vdp, row);
    const PlaneRegs& r = p.r;
    const bool im2 = r.im2, column_vs = r.column_vs, win_rows = p.win_rows, win_right = r.win_right;
    const int hs_a = p.hs_a, hs_b = p.hs_b, vs_mask = r.vs_mask, ph = r.ph, pw = r.src_a.cells;
    const uint16_t b_base = r.b_base;
    const LineSource &src_a = r.src_a, &src_w = r.src_w, &src_b = r.src_b;

    // Spans end at 16-pixel columns (only where vertical scroll changes per column), at the window
    // boundary and at the canvas end. From the line cache, neighbouring columns scrolled alike on
    // both planes are one span; the tile path keeps a span a column for HD capture's tile pieces.
    // The spans are listed first, so that drawing them is one plain loop.
    struct Span {
        int x, n;
    };
    Span spans[kRowMaxWidth / 16 + 4];
    int count = 0;
    if (E > 0) spans[count++] = Span{-E, E};
    const uint16_t* vsram = vdp->vsram;
    auto same_scroll = [&](int c, int d) {
        return ((vsram[c * 2] ^ vsram[d * 2]) & vs_mask) == 0 && ((vsram[c * 2 + 1] ^ vsram[d * 2 + 1]) & vs_mask) == 0;
    };
    for (int x = 0; x < W + E;) {
        int end = W + E;
        if (column_vs && x < W) {
            int next = (x / 16 + 1) * 16;
            if (lines)
                while (next < W && same_scroll(next / 16, x / 16)) next += 16;
            end = std::min(end, next);
        }
        if (x < win_h) end = std::min(end, win_h);
        if (x < W) end = std::min(end, W);
        spans[count++] = Span{x, end - x};
        x = end;
    }

    uint64_t read = lines ? 0 : ~0ull;
    if (rows) *rows = PlaneRows{a, b};
    // Column scroll alike on every column also leaves one span.
    if (lines && rows && count == 1 && spans[0].x == 0 && origin == 0) return plane_rows_direct(vdp, row, blocks, rows);
    for (int k = 0; k < count; ++k) {
        const int x = spans[k].x, n = spans[k].n;
        const int col = column_vs && x > 0 ? std::min(x, W - 1) / 16 : 0;
        const int vs_a = vsram[col * 2] & vs_mask;
        const int vs_b = vsram[col * 2 + 1] & vs_mask;
        const int cx = x + origin;
        const bool in_window = x >= 0 && x < W && (win_rows || (win_right ? x >= win_h : x < win_h));
        const LineSource& src = in_window ? src_w : src_a;
        const int ax = in_window ? x : x - hs_a, ay = in_window ? row : row + vs_a;
        if (lines) {
            read |= line_plane_span(vdp, src, a + cx, n, ax, ay);
            read |= line_plane_span(vdp, src_b, b + cx, n, x - hs_b, row + vs_b);
        } else {
            fetch_plane_span(vdp, a + cx, n, uint16_t(src.name_base), src.cells, ph, ax, ay, im2, kHdPlaneA, cx);
            fetch_plane_span(vdp, b + cx, n, b_base, pw, ph, x - hs_b, row + vs_b, im2, kHdPlaneB, cx);
        }
    }
    *blocks = read;
    return hs_b;
}
