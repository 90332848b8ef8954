// For the machine's VDP the renderer keeps decoded plane lines, the sprites of each row and whole
// rows without sprites from row to row and frame to frame; every way VRAM or the table's place
// changes must make the next row read them again.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vdp/gvdp.h"
#include "machine/machine_reset.h"
#include "machine/machine_rb.h"
#include "z80/z80.h"
#include "tests/vdp/vdp_fixture.h"
#include "vdp/vdp_render.h"

namespace {

VdpState& vdp() { return g_machine.vdp; }
void ctrl(uint16_t w) { gvdp_control_write(&vdp(), w); }
void command(uint8_t code, uint16_t addr) {
    ctrl(uint16_t((code & 3) << 14 | (addr & 0x3FFF)));
    ctrl(uint16_t((code & 0x3C) << 2 | addr >> 14));
}
void data(uint16_t w) { gvdp_data_write(&vdp(), w); }

// H40, display and DMA on, plane A at $C000 (64 x 32), its first two name rows all tile $20 (at
// $0400, the second 1 KiB block; colours 1-8 on its first line); tiles $21 and $22 in colour 2. Sprites of tile $21: in the
// table at $B800 one on rows 0-7 at x 16 linking to one two cells high on rows 32-47; in the table
// at $BC00 one on rows 32-39 linking to one two cells high on rows 0-15 at x 80. Row 0 has a
// sprite, row 8 has none.
void display_registers() {
    for (uint16_t w : {0x8004, 0x8154, 0x8230, 0x8407, 0x855C, 0x8B00, 0x8C81, 0x8D3F, 0x8F02, 0x9001, 0x9100, 0x9200})
        ctrl(w);
}
void load_scene() {
    machine_reset();
    display_registers();
    std::string text =
        "vram 0400: 12 34 56 78\nfill 0420 40 22\n"
        "reg 05 5E\nsprite 0: y=A0 size=0 link=1 attr=0021 x=90\nsprite 1: y=80 size=1 link=0 attr=0021 x=D0\n"
        "reg 05 5C\nsprite 0: y=80 size=0 link=1 attr=0021 x=90\nsprite 1: y=A0 size=1 link=0 attr=0021 x=B0\n"
        "vram16 C000:";
    for (int i = 0; i < 128; ++i) text += " 0020";
    std::string err;
    ASSERT_TRUE(vdp_fixture_apply(&vdp(), text, &err)) << err;
}

// A row drawn from a copy of the state: the cell path, which keeps nothing between rows.
std::vector<uint8_t> uncached_row(int row) {
    static VdpState copy;
    copy = vdp();
    return vdp_render_row(&copy, row);
}

// Rows 0 and 8 drawn, then drawn again from what the caches kept; both as the cell path draws them.
void draw_kept_rows(std::vector<uint8_t> (&rows)[2]) {
    for (int r : {0, 1}) {
        rows[r] = vdp_render_row(&vdp(), 8 * r);
        ASSERT_EQ(vdp_render_row(&vdp(), 8 * r), rows[r]);
        ASSERT_EQ(rows[r], uncached_row(8 * r));
    }
}

TEST(RenderRowCaches, EveryWriteToWhatTheRowReadsRedrawsIt) {
    g_video_reference_paths = 0;
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"data port, pattern", [] {
             command(kVdpCodeVramWrite, 0x0400);
             data(0x3333);
         }},
        {"data port, name entry", [] {
             command(kVdpCodeVramWrite, 0xC00A);  // cell 5 of both name rows
             data(0x0021);
             command(kVdpCodeVramWrite, 0xC08A);
             data(0x0021);
         }},
        {"data port, sprite Y", [] {
             command(kVdpCodeVramWrite, 0xB808);  // the second sprite onto rows 0-15
             data(0x0080);
         }},
        {"register 5, sprite table moved", [] { ctrl(0x855E); }},
        {"register 12, shadow and highlight on", [] { ctrl(0x8C89); }},
        {"register 2, plane A moved", [] { ctrl(0x8238); }},
        {"register 18, the window over the top 16 lines", [] { ctrl(0x9202); }},
        {"VSRAM, plane A one line up", [] {
             command(kVdpCodeVsramWrite, 0x0000);
             data(0x0001);
         }},
        {"horizontal scroll table, plane A one pixel right", [] {
             command(kVdpCodeVramWrite, 0xFC00);
             data(0x0001);
         }},
        {"DMA from the 68000", [] {
             std::memset(g_ram, 0x44, 4);
             for (uint16_t w : {0x9302, 0x9400, 0x9500, 0x9680, 0x977F}) ctrl(w);
             command(kVdpCodeVramWrite | kVdpCodeDma, 0x0400);
         }},
        {"DMA from the 68000, name entries", [] {
             std::memset(g_ram, 0x21, 130);  // tile $121, blank, from cell 5 of the first name row into the second
             for (uint16_t w : {0x9341, 0x9400, 0x9500, 0x9680, 0x977F}) ctrl(w);
             command(kVdpCodeVramWrite | kVdpCodeDma, 0xC00A);
         }},
        {"DMA fill", [] {
             for (uint16_t w : {0x9302, 0x9400, 0x9780}) ctrl(w);
             command(kVdpCodeVramWrite | kVdpCodeDma, 0x03FE);  // only the fill bytes reach $0400
             data(0x5500);
         }},
        {"DMA copy", [] {
             for (uint16_t w : {0x9304, 0x9400, 0x9520, 0x9604, 0x97C0}) ctrl(w);
             command(kVdpCodeVramRead | 0x10 | kVdpCodeDma, 0x0400);
         }},
        {"state load", [] {
             static uint8_t image[sizeof(GenesisMachine)];
             static uint8_t z80[sizeof g_z80];
             machine_image_store(image);
             std::memcpy(z80, &g_z80, sizeof z80);
             std::memset(image + offsetof(GenesisMachine, vdp) + offsetof(VdpState, vram) + 0x400, 0x66, 4);
             machine_image_apply(image, z80);
         }},
        {"machine reset", [] {
             machine_reset();
             display_registers();  // registers only: VRAM stays as the reset left it
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load_scene();
        std::vector<uint8_t> before[2];
        ASSERT_NO_FATAL_FAILURE(draw_kept_rows(before));
        c.write();
        for (int r : {0, 1}) {
            const std::vector<uint8_t> after = vdp_render_row(&vdp(), 8 * r);
            EXPECT_NE(after, before[r]) << "the write does not change row " << 8 * r;
            EXPECT_EQ(after, uncached_row(8 * r)) << "row " << 8 * r;
        }
    }
}

// A line whose pattern blocks were written since its last check decodes again the cells whose tile
// lies in a 128-byte piece written since: a write beside the line's tile in the same piece, then one
// to a row of the tile itself, then one to a tile in another piece of the same block.
TEST(RenderRowCaches, APatternWriteRedrawsTheCellsOfItsPiece) {
    g_video_reference_paths = 0;
    load_scene();
    const struct {
        const char* what;
        uint16_t addr, word;
        bool changes_row_3;
    } writes[] = {
        {"tile $23, the same piece", 0x0460, 0x7777, false},
        {"tile $20, its row 3", 0x040C, 0x9999, true},
        {"tile $27, the next piece", 0x04E0, 0x5555, false},
        {"tile $20, its row 3 again", 0x040C, 0xAAAA, true},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        std::vector<uint8_t> before[2];
        for (int r : {0, 1}) before[r] = vdp_render_row(&vdp(), 3 + 8 * r);
        command(kVdpCodeVramWrite, w.addr);
        data(w.word);
        for (int r : {0, 1}) {
            const std::vector<uint8_t> after = vdp_render_row(&vdp(), 3 + 8 * r);
            EXPECT_EQ(after != before[r], w.changes_row_3) << "row " << 3 + 8 * r;
            EXPECT_EQ(after, uncached_row(3 + 8 * r)) << "row " << 3 + 8 * r;
        }
    }
}

// The row lists keep each entry's fields as the walk read them: a write to any of them is seen on
// the sprite's rows.
TEST(RenderRowCaches, EveryWriteToASpritesEntryRedrawsItsRows) {
    g_video_reference_paths = 0;
    const struct {
        const char* what;
        uint16_t addr, word;
        int changed;                          // the row that shows it
    } cases[] = {
        {"X", 0xB806, 0x00A0, 0},
        {"palette", 0xB804, 0x2021, 0},
        {"width", 0xB802, 0x0401, 0},
        {"height, reaching row 8", 0xB802, 0x0101, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load_scene();
        std::vector<uint8_t> before[2];
        ASSERT_NO_FATAL_FAILURE(draw_kept_rows(before));
        command(kVdpCodeVramWrite, c.addr);
        data(c.word);
        for (int r : {0, 1}) {
            const std::vector<uint8_t> after = vdp_render_row(&vdp(), 8 * r);
            if (8 * r == c.changed) {
                EXPECT_NE(after, before[r]) << "the write does not change row " << 8 * r;
            }
            EXPECT_EQ(after, uncached_row(8 * r)) << "row " << 8 * r;
        }
    }
}

// A kept row is handed to the sinks where the row cache keeps it: every way out of the row
// pipeline must show it, from the cache and after a write has it drawn again, while the pipeline's
// own row buffer holds another row.
std::vector<uint8_t> g_sunk_idx;
std::vector<uint32_t> g_sunk_argb;
void sink_indexed(void*, int, const uint8_t* idx, int width, const uint32_t*) { g_sunk_idx.assign(idx, idx + width); }
void sink_argb(void*, int, const uint32_t* argb, int width) { g_sunk_argb.assign(argb, argb + width); }
int sink_refuses(void*, int, int) { return 0; }
int producer_on(void*) { return 1; }
void producer_row(void*, GenesisMachine*, int, int canvas_w, NativeRowFetchFn fetch, NativeRow* rec, NativeRaster*) {
    const uint32_t* argb = fetch(rec);
    g_sunk_argb.assign(argb, argb + canvas_w);
}

TEST(RenderRowCaches, AKeptRowReachesEverySinkAsDrawn) {
    g_video_reference_paths = 0;
    static GenesisPixelSinks indexed{nullptr, sink_argb, sink_indexed, nullptr};
    static GenesisPixelSinks refused{nullptr, sink_argb, sink_indexed, sink_refuses};
    static const GenesisRowProducer producer{producer_on, producer_row};
    const struct {
        const char* what;
        GenesisArgbRowFn sink;
        void* ctx;
        const GenesisRowProducer* producer;
        bool as_indexed;
    } cases[] = {
        {"indexed sink", genesis_indexed_sink_adapter, &indexed, nullptr, true},
        {"indexed sink refusing the row", genesis_indexed_sink_adapter, &refused, nullptr, false},
        {"ARGB sink", sink_argb, nullptr, nullptr, false},
        {"row producer", sink_argb, nullptr, &producer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load_scene();
        auto sunk_as_expected = [&](int row) {
            const std::vector<uint8_t> expect = uncached_row(row);
            g_sunk_idx.clear();
            g_sunk_argb.clear();
            native_row_emit(c.sink, c.ctx, c.producer, &g_machine, row);
            if (c.as_indexed) return g_sunk_idx == expect;
            std::vector<uint32_t> argb;
            for (uint8_t i : expect) argb.push_back(s_cram_argb[i]);
            return g_sunk_argb == argb;
        };
        for (int pass = 0; pass < 2; ++pass) {  // drawn and kept, then from the cache
            EXPECT_TRUE(sunk_as_expected(0)) << "pass " << pass;  // a sprite row, never kept
            EXPECT_TRUE(sunk_as_expected(8)) << "pass " << pass;
        }
        command(kVdpCodeVramWrite, 0xFC00);  // plane A one pixel right
        data(0x0001);
        EXPECT_TRUE(sunk_as_expected(0));
        EXPECT_TRUE(sunk_as_expected(8));
        EXPECT_TRUE(sunk_as_expected(8));
    }
}

// After a write, the first line a frame checks works out which blocks were written and the lines
// after it check themselves against that at once; a line whose name row alone was written (its
// patterns and the first line's untouched) must still be decoded again.
TEST(RenderRowCaches, AWriteToOneLinesNameRowRedrawsThatLineOnly) {
    g_video_reference_paths = 0;
    for (const bool dma : {false, true}) {
        SCOPED_TRACE(dma ? "DMA" : "data port");
        load_scene();
        std::vector<uint8_t> before[2];
        for (int r : {0, 1}) {
            before[r] = vdp_render_row(&vdp(), 8 * r);
            ASSERT_EQ(vdp_render_row(&vdp(), 8 * r), before[r]);
        }
        if (dma) {
            std::memset(g_ram, 0x21, 2);  // tile $2121: blank
            for (uint16_t w : {0x9301, 0x9400, 0x9500, 0x9680, 0x977F}) ctrl(w);
            command(kVdpCodeVramWrite | kVdpCodeDma, 0xC08A);
        } else {
            command(kVdpCodeVramWrite, 0xC08A);  // cell 5 of the second name row
            data(0x0021);
        }
        EXPECT_EQ(vdp_render_row(&vdp(), 0), before[0]);
        const std::vector<uint8_t> after = vdp_render_row(&vdp(), 8);
        EXPECT_NE(after, before[1]);
        EXPECT_EQ(after, uncached_row(8));
    }
}

}  // namespace
