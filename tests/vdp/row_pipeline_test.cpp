// Palette, frame buffer hash, sinks and the per-row pipeline.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/vdp/vdp_fixture.h"
#include "vdp/vdp_render.h"

namespace {

// Each CRAM word holds three-bit levels, red in bits 1 to 3, green in 5 to 7 and blue in 9 to 11.
// One write fills three palette slots: the normal colour at the entry, shadow at +64 and highlight
// at +128. Red level 3 therefore reads 0x77, 0x47 and 0xAE in slots 5, 69 and 133.
TEST(VdpPalette, LaddersAndSlots) {
    const struct {
        uint16_t word;
        uint32_t normal, shadow, highlight;
    } cases[] = {
        {0x0EEE, 0xFFFFFFFF, 0xFF828282, 0xFFFFFFFF},
        {0x0000, 0xFF000000, 0xFF000000, 0xFF828282},
        {0x0246, 0xFF775731, 0xFF47311B, 0xFFAE9D92},  // red 3, green 2, blue 1
        {0x000E, 0xFFFF0000, 0xFF820000, 0xFFFF8282},
    };
    for (const auto& c : cases) {
        colour_cb(nullptr, 5, c.word);
        EXPECT_EQ(s_cram_argb[5], c.normal) << std::hex << c.word;
        EXPECT_EQ(s_cram_argb[5 + 64], c.shadow) << std::hex << c.word;
        EXPECT_EQ(s_cram_argb[5 + 128], c.highlight) << std::hex << c.word;
    }
}

// Every slot starts with a different value, so a stray write shows up. Entry 63 may change only
// 63, 127 and 191; if entry 64 were accepted, it would overwrite 64, 128 and 192, which the loop
// compares.
TEST(VdpPalette, EntrySixtyThreeTouchesOnlyItsSlots) {
    uint32_t before[256];
    for (int i = 0; i < 256; ++i) s_cram_argb[i] = 0x12345678u + uint32_t(i);
    std::memcpy(before, s_cram_argb, sizeof before);
    colour_cb(nullptr, 63, 0x0EEE);
    colour_cb(nullptr, 64, 0x0EEE);  // beyond CRAM: ignored
    colour_cb(nullptr, -1, 0x0EEE);
    for (int i = 0; i < 256; ++i) {
        if (i == 63 || i == 127 || i == 191) continue;
        EXPECT_EQ(s_cram_argb[i], before[i]) << i;
    }
    EXPECT_EQ(s_cram_argb[63], 0xFFFFFFFFu);
    EXPECT_EQ(s_cram_argb[127], 0xFF828282u);
    EXPECT_EQ(s_cram_argb[191], 0xFFFFFFFFu);
}

TEST(VdpPalette, RebuiltFromCramAfterALoad) {
    VdpState vdp{};
    for (int i = 0; i < 64; ++i) vdp.cram[i] = uint16_t((i * 0x0123) & 0x0EEE);
    uint32_t expect[192];
    for (int i = 0; i < 64; ++i) colour_cb(nullptr, i, vdp.cram[i]);
    std::memcpy(expect, s_cram_argb, sizeof expect);
    std::memset(s_cram_argb, 0, sizeof s_cram_argb);
    s_cram_argb[200] = 0xFF00FF00u;
    palette_rebuild_from_cram(&vdp);
    EXPECT_EQ(std::memcmp(s_cram_argb, expect, sizeof expect), 0);
    EXPECT_EQ(s_cram_argb[200], 0xFF00FF00u);  // custom slots are not CRAM's
}

void fill_frame(uint32_t v) {
    for (int i = 0; i < kRowMaxWidth * kFrameMaxRows; ++i) s_native_storage[i] = v;
}

TEST(VdpFrameBuffer, ActiveHash) {
    fill_frame(0xFF000000u);
    s_screen_width = 320;
    s_screen_height = 224;
    const uint64_t black = framebuf_active_hash();
    EXPECT_EQ(black, 0x2A0B972960C5E325ull);
    // Rows are 512 pixels apart whatever the picture width, so row 100 of the picture ends at
    // column 319 and column 320 is padding that the hash must skip.
    s_native_storage[100 * 512 + 320] = 0xFFFFFFFFu;  // right of the picture
    s_native_storage[224 * 512] = 0xFFFFFFFFu;        // below it
    EXPECT_EQ(framebuf_active_hash(), black);
    s_native_storage[223 * 512 + 319] = 0xFF000001u;
    EXPECT_NE(framebuf_active_hash(), black);
}

TEST(VdpSinks, IndexedAcceptsRefusesRowsAndWidths) {
    const struct {
        int row, width, accepted;
    } cases[] = {{0, 320, 1}, {479, 512, 1}, {480, 320, 0}, {-1, 320, 0}, {0, 0, 0}, {0, 513, 0}};
    for (const auto& c : cases) EXPECT_EQ(own_indexed_accepts(nullptr, c.row, c.width), c.accepted) << c.row << "x" << c.width;
}

TEST(VdpSinks, ScanlineSinkStoresAndRefuses) {
    fill_frame(0);
    std::vector<uint32_t> px(600, 0xFF112233u);
    // 77 is a marker: a refused row must leave the width alone, whereas a refused width sets it to
    // 0.
    s_screen_width = 77;
    own_scanline_sink(nullptr, 480, px.data(), 320);  // above 479: ignored
    EXPECT_EQ(s_screen_width, 77);
    own_scanline_sink(nullptr, 3, px.data(), 513);    // wider than the stride: nothing stored
    EXPECT_EQ(s_screen_width, 0);
    EXPECT_EQ(s_native_storage[3 * 512], 0u);
    own_scanline_sink(nullptr, 3, px.data(), 256);
    EXPECT_EQ(s_screen_width, 256);
    EXPECT_EQ(s_native_storage[3 * 512 + 255], 0xFF112233u);
    EXPECT_EQ(s_native_storage[3 * 512 + 256], 0u);
}

TEST(VdpSinks, IndexedSinkMapsThroughThePalette) {
    fill_frame(0);
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | uint32_t(i);
    uint8_t idx[320];
    for (int i = 0; i < 320; ++i) idx[i] = uint8_t(i * 7);
    own_indexed_sink(nullptr, 479, idx, 320, palette);
    EXPECT_EQ(s_screen_width, 320);
    for (int i = 0; i < 320; ++i) ASSERT_EQ(s_native_storage[479 * 512 + i], palette[idx[i]]) << i;
}

// A row sent again is stored as its bytes and palette say, whatever changed in between: the
// palette, one index byte, the width, or the stored pixels written over by someone who says so.
TEST(VdpSinks, IndexedSinkRowSentAgainMatchesItsInputs) {
    fill_frame(0);
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | uint32_t(i) << 8;
    uint8_t idx[320];
    for (int i = 0; i < 320; ++i) idx[i] = uint8_t(i * 3);
    // Each change runs between two sends of row 7. Code that writes the storage directly must also
    // increment g_framebuf_writes, as two cases do here, to announce that the pixels may no longer
    // match the last row sent.
    const struct {
        const char* what;
        void (*change)(uint32_t* palette, uint8_t* idx, int* width);
    } cases[] = {
        {"nothing", [](uint32_t*, uint8_t*, int*) {}},
        {"overwritten pixel", [](uint32_t*, uint8_t*, int*) { s_native_storage[7 * 512 + 100] = 1, ++g_framebuf_writes; }},
        {"overwritten last pixel", [](uint32_t*, uint8_t*, int*) { s_native_storage[7 * 512 + 319] = 1, ++g_framebuf_writes; }},
        {"palette entry", [](uint32_t* pal, uint8_t* in, int*) { pal[in[5]] ^= 0x00FF0000u; }},
        {"index byte", [](uint32_t*, uint8_t* in, int*) { in[318] ^= 0x01; }},
        {"narrower", [](uint32_t*, uint8_t*, int* w) { *w = 256; }},
        {"wider again", [](uint32_t*, uint8_t*, int* w) { *w = 320; }},
    };
    int width = 320;
    own_indexed_sink(nullptr, 7, idx, width, palette);
    // The changes add up, since palette, indices and width carry over. The last case goes from 256
    // back to 320, so columns 256 to 319 must match the inputs again, including the index byte
    // flipped at 318.
    for (const auto& c : cases) {
        c.change(palette, idx, &width);
        own_indexed_sink(nullptr, 7, idx, width, palette);
        EXPECT_EQ(s_screen_width, width) << c.what;
        for (int i = 0; i < width; ++i) ASSERT_EQ(s_native_storage[7 * 512 + i], palette[idx[i]]) << c.what << " " << i;
    }
}

// Register 5 puts the sprite table at $F000 and register 2 puts plane A at $C000, where the first
// cell shows tile 1, whose top line is all colour 1. Register 7 picks CRAM entry $21 as
// background. Sprite positions are offset by 128, so hex 80 for x and y is the top left corner.
// Both sprites lie there, but sprite 0 has link 0, which ends the list before sprite 1.
constexpr const char* kScene = R"(
reg 01 44
reg 02 30
reg 04 07
reg 05 78
reg 07 21
reg 0C 81
reg 0D 3F
reg 10 01
cram 00: 0000 000E 00E0 0E00
cram 21: 0246
vram 0020: 11 11 11 11
vram16 C000: 0001
sprite 0: y=80 size=0 link=0 attr=0001 x=80
sprite 1: y=80 size=0 link=0 attr=0001 x=80
)";

TEST(VdpRowPipeline, LiveSinksStoreTheRow) {
    VdpState& vdp = g_machine.vdp;
    std::string err;
    ASSERT_TRUE(vdp_fixture_load(&vdp, kScene, &err)) << err;
    fill_frame(0);
    native_row_emit(genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, &g_machine, 0);
    EXPECT_EQ(s_screen_width, 320);
    EXPECT_EQ(s_native_storage[0], s_cram_argb[1]);          // tile pixel, colour 1
    EXPECT_EQ(s_native_storage[8], s_cram_argb[0x21]);       // background
    EXPECT_EQ(s_native_storage[319], 0xFF775731u);
    // Display off: background between the bars.
    vdp.reg[1] = 0x04;
    // Clearing bit 6 of register 1 turns the display off. Row 1 starts at pixel 512 and is still
    // zero from fill_frame, so the colour can only come from this call.
    native_row_emit(genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, &g_machine, 1);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(s_native_storage[512 + x], 0xFF775731u) << x;
}

TEST(VdpRowPipeline, NoSinkRunsOnlyTheSpritePass) {
    VdpState& vdp = g_machine.vdp;
    std::string err;
    ASSERT_TRUE(vdp_fixture_load(&vdp, kScene, &err)) << err;
    // Link 1 chains sprite 1 behind sprite 0. Both have opaque pixels in columns 0 to 7, so they
    // now collide.
    ASSERT_TRUE(vdp_fixture_apply(&vdp, "sprite 0: y=80 size=0 link=1 attr=0001 x=80\n", &err)) << err;
    fill_frame(0);
    // Without a sink no pixels are stored, yet the sprite pass must still run because the
    // collision flag is machine state that a game can read.
    native_row_emit(nullptr, nullptr, nullptr, &g_machine, 0);
    EXPECT_EQ(vdp.sprite_collision, 1);
    EXPECT_EQ(s_native_storage[0], 0u);
    vdp.sprite_collision = 0;
    vdp.reg[1] = 0x04;
    native_row_emit(nullptr, nullptr, nullptr, &g_machine, 0);
    EXPECT_EQ(vdp.sprite_collision, 0);
}

struct Seen {
    int indexed_rows = 0, argb_rows = 0, last_width = 0;
    uint32_t first = 0;
    int accept = 1;
};
// The callbacks ignore their user pointer and report here, so a test must reset this before it
// counts rows; the reset also sets accept back to 1.
Seen g_seen;

void seen_argb(void*, int, const uint32_t* argb, int width) {
    ++g_seen.argb_rows;
    g_seen.last_width = width;
    g_seen.first = argb[0];
}
void seen_indexed(void*, int, const uint8_t*, int width, const uint32_t*) {
    ++g_seen.indexed_rows;
    g_seen.last_width = width;
}
int seen_accepts(void*, int, int) { return g_seen.accept; }

TEST(VdpRowPipeline, RefusedIndexedRowsTakeTheArgbPath) {
    std::string err;
    ASSERT_TRUE(vdp_fixture_load(&g_machine.vdp, kScene, &err)) << err;
    GenesisPixelSinks table{nullptr, seen_argb, seen_indexed, seen_accepts};
    g_seen = {};
    native_row_emit(genesis_indexed_sink_adapter, &table, nullptr, &g_machine, 0);
    EXPECT_EQ(g_seen.indexed_rows, 1);
    EXPECT_EQ(g_seen.argb_rows, 0);
    g_seen.accept = 0;
    // The table now refuses the indexed row, so the adapter must turn it into colours and pass it
    // to seen_argb.
    native_row_emit(genesis_indexed_sink_adapter, &table, nullptr, &g_machine, 0);
    EXPECT_EQ(g_seen.argb_rows, 1);
    EXPECT_EQ(g_seen.last_width, 320);
    EXPECT_EQ(g_seen.first, s_cram_argb[1]);
    // A plain ARGB sink gets every row.
    native_row_emit(seen_argb, nullptr, nullptr, &g_machine, 0);
    EXPECT_EQ(g_seen.argb_rows, 2);
}

TEST(VdpRowPipeline, FetchRendersOnce) {
    std::string err;
    ASSERT_TRUE(vdp_fixture_load(&g_machine.vdp, kScene, &err)) << err;
    uint8_t idx[512];
    uint32_t argb[512];
    NativeRow rec{&g_machine.vdp, 0, 0, 0, 0, idx, argb, nullptr, nullptr};
    const uint32_t* first = native_row_fetch(&rec);
    EXPECT_EQ(rec.width, 320);
    EXPECT_EQ(first[0], s_cram_argb[1]);
    // Background entry 0 is black, so a second render would change argb[8] from the colour of
    // entry $21.
    g_machine.vdp.reg[7] = 0;  // a second fetch does not render again
    EXPECT_EQ(native_row_fetch(&rec), first);
    EXPECT_EQ(argb[8], s_cram_argb[0x21]);
}

TEST(VdpRowPipeline, SeparatedPlanesComposeToTheSameRow) {
    std::string err;
    ASSERT_TRUE(vdp_fixture_load(&g_machine.vdp, kScene, &err)) << err;
    // Register 12 gains bit 3, shadow/highlight, and the word at $FC00 scrolls plane A right by 3
    // pixels, so the comparison covers shadow indices and a plane that is not aligned to cells.
    ASSERT_TRUE(vdp_fixture_apply(&g_machine.vdp, "reg 0C 89\nvram16 FC00: 0003\n", &err)) << err;
    uint8_t direct[512];
    const int w = gvdp_render_scanline(&g_machine.vdp, 0, direct);
    static NativeRaster r;
    gvdp_render_raster(&g_machine.vdp, 0, &r);
    r.custom_colours[0] = 0xFF123456u;
    uint8_t idx[512];
    uint32_t argb[512];
    NativeRow rec{&g_machine.vdp, 0, 0, 0, 0, idx, argb, &r, nullptr};
    native_row_prepare(&rec);
    ASSERT_EQ(rec.width, w);
    EXPECT_EQ(std::memcmp(idx, direct, size_t(w)), 0);
    EXPECT_EQ(s_cram_argb[193], 0xFF123456u);
    // An inconsistent record gives an empty row.
    r.left_bar = 400;
    NativeRow bad{&g_machine.vdp, 0, 0, 0, 0, idx, argb, &r, nullptr};
    native_row_prepare(&bad);
    EXPECT_EQ(bad.width, 0);
}

// The first call must clear the widescreen sizes, and both functions copy the two settings into
// the values in use. The settings are flipped between the calls, so values left by live_pre_raster
// would fail the checks after widescreen_pre_raster.
TEST(VdpRowPipeline, PreRasterResetsTheWidescreenState) {
    s_ws_extra = 5;
    s_ws_canvas_w = 400;
    g_ws_margin = 3;
    s_video_frame.custom_height = 7;
    s_ws_bgdiag_on = 1;
    s_ws_bars_black_setting = 0;
    live_pre_raster(nullptr, nullptr, 0);
    EXPECT_EQ(s_ws_extra, 0);
    EXPECT_EQ(s_ws_canvas_w, 0);
    EXPECT_EQ(g_ws_margin, 0);
    EXPECT_EQ(s_video_frame.custom_height, 0);
    EXPECT_EQ(s_ws_bgdiag, 1);
    EXPECT_EQ(s_ws_bar_black, 0);
    s_ws_bgdiag_on = 0;
    s_ws_bars_black_setting = 1;
    widescreen_pre_raster(nullptr, nullptr, 0);
    EXPECT_EQ(s_ws_bgdiag, 0);
    EXPECT_EQ(s_ws_bar_black, 1);
}

// Bit 3 of register 1 chooses 240 lines over 224, and the height doubles only when bits 1 and 2 of
// register 12 are both set: 0x87 gives 448, while 0x83 stays at 224.
TEST(VdpRowPipeline, OutputHeight) {
    const struct {
        uint8_t r1, r12;
        int h;
    } cases[] = {{0x44, 0x81, 224}, {0x4C, 0x81, 240}, {0x44, 0x87, 448}, {0x4C, 0x87, 480}, {0x44, 0x83, 224}};
    for (const auto& c : cases) {
        VdpState vdp{};
        vdp.reg[1] = c.r1;
        vdp.reg[12] = c.r12;
        EXPECT_EQ(gvdp_output_height(&vdp), c.h);
    }
}

}  // namespace
