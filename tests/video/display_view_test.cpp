// Presentation geometry on a software renderer, the trace line and the replay display view.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "machine/glue.h"
#include "settings/app_config.h"
#include "video/display_view.h"
#include "vdp/vdp_render.h"

namespace {

class DisplayViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        s_window = SDL_CreateWindow("t", 0, 0, 640, 448, 0);
        ASSERT_NE(s_window, nullptr) << SDL_GetError();
        s_renderer = SDL_CreateRenderer(s_window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(s_renderer, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        SDL_DestroyRenderer(s_renderer);
        SDL_DestroyWindow(s_window);
        SDL_Quit();
    }
    void TearDown() override {
        s_screen_width = 320;
        s_screen_height = 224;
        s_interlace_display_mode = 0;
        g_app_config.integer_scale = 0;
        unsetenv("GENESIS_DISPLAY_TRACE");
    }
    static SDL_Window* s_window;
    static SDL_Renderer* s_renderer;
};
SDL_Window* DisplayViewTest::s_window;
SDL_Renderer* DisplayViewTest::s_renderer;

TEST_F(DisplayViewTest, LogicalSizeIntegerScaleAndMinimum) {
    const struct {
        int w, h, interlace, integer;
        int lw, lh;
    } cases[] = {
        {320, 224, 0, 0, 320, 224}, {256, 224, 0, 0, 320, 224}, {320, 448, 0, 0, 320, 224},
        {320, 448, 1, 0, 320, 448}, {256, 480, 0, 1, 320, 240}, {320, 240, 0, 1, 320, 240},
        {320, 224, 0, 1, 320, 224}, {320, 224, 0, 0, 320, 224},
    };
    for (const auto& c : cases) {
        s_screen_width = c.w;
        s_screen_height = c.h;
        s_interlace_display_mode = c.interlace;
        g_app_config.integer_scale = c.integer;
        update_render_logical_size(s_renderer);
        int lw = 0, lh = 0, mw = 0, mh = 0;
        SDL_RenderGetLogicalSize(s_renderer, &lw, &lh);
        SDL_GetWindowMinimumSize(s_window, &mw, &mh);
        EXPECT_EQ(lw, c.lw) << c.w << "x" << c.h;
        EXPECT_EQ(lh, c.lh) << c.w << "x" << c.h;
        EXPECT_EQ(SDL_RenderGetIntegerScale(s_renderer) ? 1 : 0, c.integer);
        EXPECT_EQ(mw, c.integer ? c.lw : 1);
        EXPECT_EQ(mh, c.integer ? c.lh : 1);
    }
}

TEST_F(DisplayViewTest, ThirtyTwoCellPictureAppliesNothingNew) {
    s_screen_width = 320;
    update_render_logical_size(s_renderer);
    SDL_RenderSetLogicalSize(s_renderer, 100, 100);  // a change behind its back stays: nothing is re-applied
    s_screen_width = 256;
    update_render_logical_size(s_renderer);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(s_renderer, &lw, &lh);
    EXPECT_EQ(lw, 100);
    s_screen_height = 240;
    update_render_logical_size(s_renderer);
    SDL_RenderGetLogicalSize(s_renderer, &lw, &lh);
    EXPECT_EQ(lw, 320);
    EXPECT_EQ(lh, 240);
}

TEST_F(DisplayViewTest, TraceOncePerPictureSize) {
    setenv("GENESIS_DISPLAY_TRACE", "", 1);
    testing::internal::CaptureStdout();
    s_screen_width = 320;
    s_screen_height = 224;
    for (int i = 0; i < 3; ++i) update_render_logical_size(s_renderer);
    s_screen_width = 256;
    update_render_logical_size(s_renderer);
    update_render_logical_size(s_renderer);
    const std::string out = testing::internal::GetCapturedStdout();
    int lines = 0;
    for (char ch : out) lines += ch == '\n';
    EXPECT_LE(lines, 2);  // the first size may have been traced by no earlier test; the change must be
    EXPECT_NE(out.find("[display] raw=256x224 logical=320x224 output=640x448 viewport="), std::string::npos) << out;
    EXPECT_NE(out.find(" integer=0 minimum=1x1 hidpi=0\n"), std::string::npos) << out;
}

TEST_F(DisplayViewTest, ReplayViewSavesAndRestores) {
    update_render_logical_size(s_renderer);
    g_app_config.custom_widescreen = 1;
    g_app_config.custom_aspect = 2;
    s_ws_user_on = 1;
    s_ws_user_cells = 8;
    g_pacing_mode = 1;
    DisplayView view{};
    EXPECT_EQ(replay_view(&view, 0), 1);
    EXPECT_EQ(view.output_w, 640);
    EXPECT_EQ(view.output_h, 448);
    EXPECT_EQ(view.ws_user_cells, 8);
    g_app_config.custom_widescreen = 0;
    g_app_config.custom_aspect = 0;
    s_ws_user_on = 0;
    s_ws_user_cells = 0;
    g_pacing_mode = 0;
    view.output_w = 1;  // never written back
    EXPECT_EQ(replay_view(&view, 1), 1);
    EXPECT_EQ(g_app_config.custom_widescreen, 1);
    EXPECT_EQ(g_app_config.custom_aspect, 2);
    EXPECT_EQ(s_ws_user_on, 1);
    EXPECT_EQ(s_ws_user_cells, 8);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(s_renderer, &ow, &oh);
    EXPECT_EQ(ow, 640);
    g_pacing_mode = 0;
}

}  // namespace
