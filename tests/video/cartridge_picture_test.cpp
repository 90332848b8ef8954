// The bundled cartridge through the live picture path: pads move the player, the game scrolls
// plane A after it, and the stored picture follows.
#include <stb/stb_image.h>

#include "tests/cartridge/cartridge_boot.h"
#include "tests/support/test_support.h"
#include "vdp/gvdp.h"
#include "persist/runner_state.h"
#include "settings/host_paths.h"
#include "tests/video/hd_fixture.h"
#include "video/hd_rebuild.h"

namespace {

using CartridgePicture = cart::CartridgeScenario;

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Leftmost white pixel of a frame buffer row, or -1.
int stripe_x(int row) {
    for (int x = 0; x < s_screen_width; ++x)
        if (s_native_storage[row * 512 + x] == kWhite) return x;
    return -1;
}

TEST_F(CartridgePicture, ScrollFollowsThePlayer) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    boot();
    g_machine.vdp.cram_write = colour_cb;
    palette_rebuild_from_cram(&g_machine.vdp);
    s_cram_argb[kIndexBlackBar] = 0xFF000000u;
    // Tile 1 in colour 1 (white) at plane A cell 30 of every row: a stripe at x = 240 - player x.
    for (int i = 0; i < 32; ++i) g_machine.vdp.vram[32 + i] = 0x11;
    for (int r = 0; r < 32; ++r) g_machine.vdp.vram[0xC000 + (r * 64 + 30) * 2 + 1] = 1;
    gvdp_vram_stamp_all();

    const SimHooks live = {live_pre_raster, genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, nullptr,
                           &s_custom_producer};
    auto player_x = [] { return int(int16_t(cart::ram16(0x0008))); };  // work RAM $FF0008
    for (int f = 0; f < 3; ++f) ASSERT_EQ(genesis_sim_step(&input, nullptr, &live), 1);
    EXPECT_EQ(s_screen_width, 320);
    const int x0 = player_x();
    EXPECT_EQ(stripe_x(100), 240 - x0);
    input.pads[0] = 1 << 3;  // Right
    for (int f = 0; f < 20; ++f) ASSERT_EQ(genesis_sim_step(&input, nullptr, &live), 1);
    input.pads[0] = 0;
    for (int f = 0; f < 2; ++f) ASSERT_EQ(genesis_sim_step(&input, nullptr, &live), 1);
    const int x1 = player_x();
    EXPECT_GT(x1, x0);
    EXPECT_EQ(stripe_x(100), 240 - x1);
    EXPECT_EQ(stripe_x(223), 240 - x1);

    // The screenshot holds the stored picture.
    g_data_dir = test_user_dir() + "/";
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_write_screenshot_file("cartridge.png"), 0);
    testing::internal::GetCapturedStderr();
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load((g_data_dir + "cartridge.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 224);
    const int sx = 240 - x1;
    EXPECT_EQ(img[(100 * 320 + sx) * 3], 0xFF);
    EXPECT_EQ(img[(100 * 320 + sx + 8) * 3], 0x00);
    stbi_image_free(img);
    g_data_dir.clear();
}

}  // namespace

namespace {

// The show and its VDP mode scenes (H32, per-cell and per-column scroll, DMA fill and copy,
// sprite masks, interlace mode 2, shadow/highlight) captured for the HD path: every frame is
// published (but for the frame of each switch, whose mode changes under its rows), and every row
// rebuilt from its spans by the GPU's rules equals the stored picture.
TEST_F(CartridgePicture, CapturedFramesRebuildEveryScene) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    boot();
    g_machine.vdp.cram_write = colour_cb;
    palette_rebuild_from_cram(&g_machine.vdp);
    s_cram_argb[kIndexBlackBar] = 0xFF000000u;
    HdFrames frames;
    const SimHooks live = {live_pre_raster, genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, nullptr,
                           &s_custom_producer};
    const uint64_t abandoned = gvdp_hd_abandoned_frames();
    uint32_t argb[kRowMaxWidth];
    int compared = 0;
    bool heights[2] = {};
    for (int f = 10; f < 1400; ++f) {
        input.pads[0] = (f / 40) % 2 ? 1 << 3 : 1 << 2;  // walk right and left: sprites cross the edges
        ASSERT_EQ(genesis_sim_step(&input, nullptr, &live), 1);
        if (f % 8) continue;
        const HdPayload* p = hd_published();
        ASSERT_NE(p, nullptr) << "frame " << f;
        heights[p->height == 448] = true;
        for (int y = 0; y < int(p->height); ++y) {
            hd_rebuild_row(p, y, nullptr, argb);
            ASSERT_EQ(0, std::memcmp(argb, s_native_storage + y * 512, size_t(p->width) * 4))
                << "frame " << f << " row " << y << " width " << p->width;
        }
        ++compared;
    }
    EXPECT_LE(gvdp_hd_abandoned_frames(), abandoned + 8) << "one frame at each of the eight switches at most";
    EXPECT_EQ(compared, 173);
    EXPECT_TRUE(heights[0] && heights[1]) << "224-row and interlaced 448-row frames";
}

}  // namespace
