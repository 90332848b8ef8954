// Presentation into a software renderer: the picture buffer with the overlay menu open, the
// upload of the native picture and the rewind note.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "persist/local_states.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "host/frame_loop.h"
#include "host/overlay_menu.h"
#include "video/color_model.h"
#include "vdp/vdp_render.h"

// Records the rewind note.
namespace {

// The rewind note took this picture: the live thumbnail is the one made from it.
bool noted_from(const uint32_t* src, int w, int h) {
    // The expected thumbnail is built from src by the same function and compared byte for byte
    // with the live one, so one differing pixel gives false.
    std::vector<uint32_t> want(kThumbPixels);
    local_states_thumbnail(src, kRowMaxWidth, w, h, w, h, 0, want.data());
    return std::memcmp(want.data(), genesis_local_states_live(), sizeof g_local_states.live) == 0;
}

class PresentTest : public ::testing::Test {
protected:
    // Every test starts from a fresh loop and from known values in the global buffers. Those
    // globals outlive a test, so state left out of this reset carries over into the next one.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 448, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 480);
        loop = FrameLoop{};
        loop.opts = &opts;
        loop.running = 1;
        // Neither 0 nor 1, so the values the vsync test expects can only have been set by
        // present_frame.
        loop.applied_vsync = -1;
        loop.host.renderer = renderer;
        loop.host.texture = texture;
        vantor_runtime_ui_desc d{};
        d.standard_items = uint64_t{1} << kUiBitResume;
        menu = vantor_runtime_ui_create_standard(&d);
        ASSERT_NE(menu, nullptr);
        loop.host.menu = menu;
        loop.fast_forward = 1;
        // A marker value: the open-menu test reads pixel 0 to see that no thumbnail was made over
        // it.
        std::fill(std::begin(g_local_states.live), std::end(g_local_states.live), 0x12345678u);
        g_local_states.live_src = nullptr;
        s_color_lut_on = 0;
        // Pixel x of every row holds x + 1.
        for (int y = 0; y < kFrameMaxRows; ++y)
            for (int x = 0; x < kRowMaxWidth; ++x) s_framebuf[y * kRowMaxWidth + x] = 0xFF000000u | (x + 1);
        // The frame pixels all carry alpha 0xFF, so a zero found here later means that
        // present_frame did not write that pixel.
        std::memset(s_present_buf, 0, sizeof(uint32_t) * kRowMaxWidth * kFrameMaxRows);
    }
    // The software renderer draws into the surface, so the surface is freed after it.
    void TearDown() override {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        vantor_runtime_ui_destroy(menu);
    }

    RunOptions opts;
    FrameLoop loop;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    vantor_runtime_ui* menu = nullptr;
};

TEST_F(PresentTest, ClosedMenuUploadsTheFrameBufferAndNotesIt) {
    s_screen_width = 320;
    s_screen_height = 224;
    present_frame(&loop);
    EXPECT_TRUE(noted_from(s_framebuf, 320, 224)) << "the frame buffer itself is uploaded without LUT or menu";
    EXPECT_EQ(s_present_buf[0], 0u) << "the present buffer was written for nothing";
}

TEST_F(PresentTest, OpenMenuWidensANarrowPictureInThePresentBuffer) {
    s_screen_width = 256;
    s_screen_height = 224;
    vantor_runtime_ui_open(menu);
    present_frame(&loop);
    EXPECT_EQ(genesis_local_states_live()[0], 0x12345678u) << "no rewind note while the menu is open";
    // Outside the panel the widened picture shows dimmed, up to x 319: the menu was drawn 320 wide.
    auto dimmed = [](uint32_t v) {
        // Each colour channel is scaled by 125/255 and cut to an integer, alpha stays full. For x
        // 300 the source column is 300 * 256 / 320 = 240, which holds 241, and 241 * 125 / 255
        // gives 118.
        uint32_t out = 0xFF000000u;
        for (int sh : {0, 8, 16}) out |= ((v >> sh & 0xFF) * 125 / 255) << sh;
        return out;
    };
    // Columns 0 and 1 both read source column 0, 4 and 5 read 3 and 4, and 319 reads 255, the last
    // one of the narrow picture.
    for (int x : {0, 1, 4, 5, 30, 300, 319}) {
        EXPECT_EQ(s_present_buf[10 * kRowMaxWidth + x], dimmed(x * 256 / 320 + 1)) << "x " << x;
    }
    // Column 300 lies right of the 256-pixel picture, so widening in place would have overwritten
    // it.
    EXPECT_EQ(s_framebuf[10 * kRowMaxWidth + 300], 0xFF000000u | 301) << "the frame buffer changed";
    EXPECT_EQ(s_present_buf[224 * kRowMaxWidth], 0u) << "rows below the picture were copied";
}

TEST_F(PresentTest, ColourModelMapsIntoThePresentBuffer) {
    s_screen_width = 320;
    s_screen_height = 224;
    color_lut_build(kColorCrt);
    s_color_lut_on = 1;
    present_frame(&loop);
    EXPECT_TRUE(noted_from(s_present_buf, 320, 224));
    // Row 5 is mapped separately from the untouched frame buffer, which gives an expected row that
    // does not depend on present_frame.
    std::vector<uint32_t> row(320);
    present_color_row(&s_color_lut, s_framebuf + 5 * kRowMaxWidth, row.data(), 320);
    EXPECT_EQ(0, std::memcmp(row.data(), s_present_buf + 5 * kRowMaxWidth, 320 * 4));
    // SetUp clears the switch but does not rebuild the table, so both are put back here.
    s_color_lut_on = 0;
    color_lut_build(kColorRaw);
}

} // namespace

namespace {

// Vsync follows fast-forward: off while it runs, back to the setting when it stops.
TEST_F(PresentTest, VsyncIsOffWhileFastForwardRuns) {
    s_screen_width = 320;
    s_screen_height = 224;
    // This also turns vsync on before the first frame.
    if (SDL_RenderSetVSync(renderer, 1) != 0) GTEST_SKIP() << "renderer cannot switch vsync: " << SDL_GetError();
    // The loop keeps a pointer to this local, so it must live until the last present_frame call.
    int setting = 1;
    loop.host.renderer_vsync = &setting;
    loop.fast_forward = 1;
    present_frame(&loop);
    EXPECT_EQ(loop.applied_vsync, 0);
    loop.fast_forward = 0;
    present_frame(&loop);
    EXPECT_EQ(loop.applied_vsync, 1);
}

} // namespace
