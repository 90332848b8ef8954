// Planes, scrolling, window, display off and interlace mode 2.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/vdp/vdp_fixture.h"
#include "vdp/vdp_render.h"

namespace {

constexpr const char* kBase = R"(
reg 01 44   # display on
reg 02 30   # plane A at C000
reg 03 2C   # window at B000
reg 04 07   # plane B at E000
reg 05 78   # sprites at F000
reg 0C 81   # 40 cells
reg 0D 3F   # hscroll at FC00
reg 10 01   # 64 x 32 cells
)";

void load(VdpState* vdp, const std::string& extra = "") {
    std::string err;
    ASSERT_TRUE(vdp_fixture_load(vdp, std::string(kBase) + extra, &err)) << err;
}

void put16(VdpState* vdp, uint32_t addr, uint16_t v) {
    vdp->vram[addr & 0xFFFF] = uint8_t(v >> 8);
    vdp->vram[(addr + 1) & 0xFFFF] = uint8_t(v);
}

// Tiles 1-15: every pixel of tile t has colour t.
void solid_tiles(VdpState* vdp) {
    for (int t = 1; t < 16; ++t)
        for (int i = 0; i < 32; ++i) vdp->vram[t * 32 + i] = uint8_t(t * 0x11);
}

// Name table entry and the output index that identifies cell c (60 distinct codes).
uint16_t cell_entry(int c) { return uint16_t(((c / 15) % 4) << 13 | (c % 15 + 1)); }
uint8_t cell_code(int c) { return uint8_t(((c / 15) % 4) * 16 + c % 15 + 1); }

// Every cell of a 64 x 32 plane at base shows its column (by_column) or its row.
void coded_plane(VdpState* vdp, uint16_t base, bool by_column, int width = 64) {
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < width; ++c) put16(vdp, base + uint32_t((r * width + c) * 2), cell_entry(by_column ? c : r));
}

TEST(VdpPlanes, FetchExpandsFlipsPaletteAndPriority) {
    VdpState vdp;
    load(&vdp, "vram 20: 12 34 56 78\nvram 3C: 9A BC DE F0\n");  // tile 1 rows 0 and 7
    struct Case {
        uint16_t entry;
        uint8_t expect[8];
    } cases[] = {
        {0x0001, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48}},
        {0x0801, {0x48, 0x47, 0x46, 0x45, 0x44, 0x43, 0x42, 0x41}},  // horizontal flip
        {0x1001, {0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x00}},  // vertical flip: row 7, colour 0 clear
        {0xC001, {0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8}},  // priority, palette 2
        {0xB801, {0x90, 0xDF, 0xDE, 0xDD, 0xDC, 0xDB, 0xDA, 0xD9}},  // both flips, priority, palette 1
    };
    for (const Case& c : cases) {
        put16(&vdp, 0xC000, c.entry);
        uint8_t dst[8];
        fetch_plane_span(&vdp, dst, 8, 0xC000, 64, 32, 0, 0, false);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[i], c.expect[i]) << "entry " << std::hex << c.entry << " px " << i;
    }
}

TEST(VdpPlanes, SpanStartsInsideATileAndWrapsThePlane) {
    VdpState vdp;
    load(&vdp);
    solid_tiles(&vdp);
    coded_plane(&vdp, 0xC000, true, 32);
    uint8_t dst[16];
    // 32-cell plane: x 253 is cell 31, x 256 wraps to cell 0.
    fetch_plane_span(&vdp, dst, 12, 0xC000, 32, 32, 253, 0, false);
    for (int i = 0; i < 12; ++i) {
        const int cell = ((253 + i) & 255) / 8;
        EXPECT_EQ(dst[i] & 0x3F, cell_code(cell)) << i;
    }
}

// The whole-cell path against the per-byte table path on random VRAM: every name entry bit, plane
// size, start inside a cell, span length, wrap at the plane and VRAM ends and interlace mode 2.
TEST(VdpPlanes, CellPathEqualsTablePathOnRandomVram) {
    static VdpState vdp;
    std::mt19937 rng(87);
    constexpr int kCells[] = {32, 64, 128};
    for (int round = 0; round < 2000; ++round) {
        if (round % 100 == 0)
            for (uint8_t& b : vdp.vram) b = uint8_t(rng());
        const uint16_t base = uint16_t(rng() & 0xFFFE);
        const int w = kCells[rng() % 3], h = kCells[rng() % 3];
        const int x = int(rng() % 2048) - 1024, y = int(rng() % 2048);
        const int n = int(rng() % 330);
        const bool im2 = rng() & 1;
        uint8_t fast[344], reference[344];
        std::memset(fast, 0xAA, sizeof fast);
        std::memset(reference, 0xAA, sizeof reference);
        fetch_plane_span(&vdp, fast, n, base, w, h, x, y, im2);
        g_video_reference_paths = 1;
        fetch_plane_span(&vdp, reference, n, base, w, h, x, y, im2);
        g_video_reference_paths = 0;
        ASSERT_EQ(std::memcmp(fast, reference, sizeof fast), 0)
            << "round " << round << " base " << base << " " << w << "x" << h << " at " << x << "," << y << " n " << n;
    }
}

TEST(VdpPlanes, PlaneWidthCodes) {
    // Code 2 behaves as 32 cells. Pixel x 0 with hscroll -256 shows plane x 256.
    const struct {
        uint8_t reg16;
        bool wraps;
    } cases[] = {{0x00, true}, {0x01, false}, {0x02, true}, {0x03, false}};
    for (const auto& c : cases) {
        VdpState vdp;
        load(&vdp, "reg 10 " + std::to_string(c.reg16) + "\n");
        solid_tiles(&vdp);
        put16(&vdp, 0xC000, 0x0003);        // cell 0 of row 0
        put16(&vdp, 0xC000 + 64, 0x0005);   // cell 32 of row 0 (row 1 of a 32-cell plane)
        put16(&vdp, 0xFC00, 0x0300);        // -256
        EXPECT_EQ(vdp_render_row(&vdp, 0)[0], c.wraps ? 3 : 5) << int(c.reg16);
    }
}

TEST(VdpPlanes, HorizontalScrollModes) {
    // Line n's table entry scrolls plane A by 8 * (n + 1); mode 1 repeats the first 8 lines' entries.
    const struct {
        uint8_t mode;
        int line;
        int entry;
    } cases[] = {
        {0, 13, 0}, {1, 5, 5}, {1, 13, 5}, {1, 22, 6}, {2, 13, 8}, {2, 23, 16}, {3, 13, 13}, {3, 22, 22},
    };
    for (const auto& c : cases) {
        VdpState vdp;
        load(&vdp, "reg 0B " + std::to_string(c.mode) + "\n");
        solid_tiles(&vdp);
        coded_plane(&vdp, 0xC000, true);
        for (int n = 0; n < 24; ++n) put16(&vdp, 0xFC00 + uint32_t(n * 4), uint16_t(8 * (n + 1)));
        const auto row = vdp_render_row(&vdp, c.line);
        ASSERT_EQ(row.size(), 320u);
        for (int x : {0, 100, 319}) {
            const int cell = ((x - 8 * (c.entry + 1)) & 511) / 8;
            EXPECT_EQ(row[size_t(x)], cell_code(cell)) << "mode " << int(c.mode) << " line " << c.line << " x " << x;
        }
    }
}

TEST(VdpPlanes, VerticalScrollWholeAndPerColumn) {
    VdpState vdp;
    load(&vdp);
    solid_tiles(&vdp);
    coded_plane(&vdp, 0xC000, false);
    std::string err;
    ASSERT_TRUE(vdp_fixture_apply(&vdp, "vsram 00: 0018\n", &err)) << err;  // 3 cell rows
    EXPECT_EQ(vdp_render_row(&vdp, 5)[200], cell_code((5 + 24) / 8));
    ASSERT_TRUE(vdp_fixture_apply(&vdp, "vsram 00: 00F0\n", &err)) << err;
    EXPECT_EQ(vdp_render_row(&vdp, 20)[0], cell_code(0));  // 260 wraps at the 256-line plane

    ASSERT_TRUE(vdp_fixture_apply(&vdp, "reg 0B 04\n", &err)) << err;
    for (int j = 0; j < 20; ++j) vdp.vsram[j * 2] = uint16_t(8 * j);
    const auto row = vdp_render_row(&vdp, 2);
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(row[size_t(j * 16)], cell_code((2 + 8 * j) / 8)) << j;
        EXPECT_EQ(row[size_t(j * 16 + 15)], cell_code((2 + 8 * j) / 8)) << j;
    }
}

TEST(VdpPlanes, WindowOnEachSide) {
    // Plane A shows colour 1, the window colour 2 (unscrolled, from B000).
    const struct {
        const char* regs;
        int line;
        int x;
        bool window;
    } cases[] = {
        {"reg 11 05", 10, 79, true},   {"reg 11 05", 10, 80, false},  // left of 80 pixels
        {"reg 11 85", 10, 79, false},  {"reg 11 85", 10, 80, true},   // right of 80 pixels
        {"reg 12 02", 15, 300, true},  {"reg 12 02", 16, 300, false}, // top 16 lines
        {"reg 12 82", 15, 300, false}, {"reg 12 82", 16, 300, true},  // below line 16
        {"reg 11 80", 100, 0, true},   {"reg 11 00", 100, 0, false},  // whole line / none
    };
    for (const auto& c : cases) {
        VdpState vdp;
        load(&vdp, std::string(c.regs) + "\nvram16 FC00: 0123\n");
        solid_tiles(&vdp);
        for (int i = 0; i < 64 * 32; ++i) {
            put16(&vdp, 0xC000 + uint32_t(i * 2), 1);
            put16(&vdp, 0xB000 + uint32_t(i * 2), 2);
        }
        EXPECT_EQ(vdp_render_row(&vdp, c.line)[size_t(c.x)], c.window ? 2 : 1) << c.regs << " line " << c.line;
    }
}

TEST(VdpPlanes, WindowBaseMaskPerMode) {
    // Register 3 = $2E: $B800 unmasked; 40-cell mode drops bit 11.
    const struct {
        const char* reg12;
        uint8_t expect;
    } cases[] = {{"81", 3}, {"00", 4}};
    for (const auto& c : cases) {
        VdpState vdp;
        load(&vdp, std::string("reg 03 2E\nreg 11 80\nreg 0C ") + c.reg12 + "\n");
        solid_tiles(&vdp);
        put16(&vdp, 0xB000, 3);
        put16(&vdp, 0xB800, 4);
        EXPECT_EQ(vdp_render_row(&vdp, 0)[0], c.expect) << c.reg12;
    }
}

TEST(VdpPlanes, DisplayOffGivesBackgroundAndLeavesSpriteFlags) {
    VdpState vdp;
    load(&vdp, R"(
reg 01 04
reg 07 2B
fill 0200 20 11
sprite 0: y=80 size=0 link=1 attr=0010 x=80
sprite 1: y=80 size=0 link=0 attr=0010 x=80
)");
    solid_tiles(&vdp);
    put16(&vdp, 0xC000, 0x0005);
    const auto row = vdp_render_row(&vdp, 0);
    ASSERT_EQ(row.size(), 320u);
    for (uint8_t v : row) EXPECT_EQ(v, 0x2B);
    EXPECT_EQ(vdp.sprite_collision, 0);
}

TEST(VdpPlanes, ThirtyTwoCellRowAndBackgroundBars) {
    VdpState vdp;
    load(&vdp, "reg 0C 00\nreg 07 11\n");
    EXPECT_EQ(vdp_render_row(&vdp, 0).size(), 256u);
    // A canvas wider than the content gets bars: black by default, the background on request.
    s_ws_canvas_w = 300;
    auto row = vdp_render_row(&vdp, 0);
    ASSERT_EQ(row.size(), 300u);
    EXPECT_EQ(row[0], kIndexBlackBar);
    EXPECT_EQ(row[21], kIndexBlackBar);
    EXPECT_EQ(row[22], 0x11);
    EXPECT_EQ(row[277], 0x11);
    EXPECT_EQ(row[278], kIndexBlackBar);
    s_ws_bar_black = 0;
    EXPECT_EQ(vdp_render_row(&vdp, 0)[0], 0x11);
    // Never wider than the line buffers.
    s_ws_canvas_w = 4096;
    EXPECT_EQ(vdp_render_row(&vdp, 0).size(), 512u);
    s_ws_canvas_w = 0;
    s_ws_bar_black = 1;
}

TEST(VdpPlanes, InterlaceModeTwoRowsShareTheLine) {
    // Double-height tile 1: row r has colour r + 1; cell c uses palette c & 3.
    VdpState vdp;
    load(&vdp, "reg 0C 87\nreg 0B 03\nreg 12 01\n");  // interlace mode 2, per-line hscroll, window top 8 lines
    for (int r = 0; r < 16; ++r)
        for (int i = 0; i < 4; ++i) vdp.vram[64 + r * 4 + i] = uint8_t((r + 1) * 0x11 & 0xFF);
    for (int i = 0; i < 64 * 32; ++i) put16(&vdp, 0xC000 + uint32_t(i * 2), uint16_t((i & 3) << 13 | 1));
    for (int i = 0; i < 64 * 32; ++i) put16(&vdp, 0xB000 + uint32_t(i * 2), 0x0000);
    for (int n = 0; n < 16; ++n) put16(&vdp, 0xFC00 + uint32_t(n * 4), uint16_t(8 * n));
    for (int row : {20, 21}) {
        // Line 10: hscroll 80 -> cell (64 - 10) & 63 = 54, palette 2; plane y = row.
        EXPECT_EQ(vdp_render_row(&vdp, row)[0], 2 * 16 + (row % 16) + 1) << row;
    }
    // Rows 14 and 15 are line 7, inside the 8-line window (blank tiles: background 0).
    EXPECT_EQ(vdp_render_row(&vdp, 15)[0], 0);
    EXPECT_NE(vdp_render_row(&vdp, 16)[0], 0);
}

TEST(VdpPlanes, ExtensionColumnsShowThePlanesButNeverTheWindow) {
    VdpState vdp;
    load(&vdp, "reg 11 80\n");  // window over the whole content width
    solid_tiles(&vdp);
    for (int i = 0; i < 64 * 32; ++i) {
        put16(&vdp, 0xC000 + uint32_t(i * 2), 1);
        put16(&vdp, 0xB000 + uint32_t(i * 2), 2);
    }
    s_ws_extra = 16;
    const auto row = vdp_render_row(&vdp, 0);
    s_ws_extra = 0;
    ASSERT_EQ(row.size(), 352u);
    for (int x = 0; x < 352; ++x) ASSERT_EQ(row[size_t(x)], (x < 16 || x >= 336) ? 1 : 2) << x;
}

TEST(VdpFixture, RejectsBadStatements) {
    VdpState vdp;
    std::string err;
    EXPECT_FALSE(vdp_fixture_load(&vdp, "reg 30 00\n", &err));
    EXPECT_FALSE(vdp_fixture_load(&vdp, "cram 40: 0000\n", &err));
    EXPECT_FALSE(vdp_fixture_load(&vdp, "bogus\n", &err));
    EXPECT_EQ(err, "line 1: unknown statement bogus");
}

}  // namespace
