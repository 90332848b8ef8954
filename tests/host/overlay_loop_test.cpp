// The overlay menu in the running frame loop: SDL events pushed into a real window at window scale 3
// open, drive and close the runner's menu, block gameplay input and write settings.ini.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/frame_loop.h"
#include "host/input.h"
#include "host/overlay_menu.h"
#include "host/overlay_theme.h"
#include "host/video_setup.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "tests/support/test_support.h"
#include "video/display_view.h"
#include "vdp/vdp_render.h"

namespace {

// Stands in for SDL's keyboard state, which the pads are read from. Pushed key events do not touch
// it, so a test controls held keys and menu keys separately.
uint8_t s_keys[kKeyStateMax];
const uint8_t* fake_keys(int* count) {
    *count = kKeyStateMax;
    return s_keys;
}

// Runs the real event and present steps on a real window. The window, renderer and overlay are
// globals that SetUp creates and video_teardown releases, while the loop only points at them and
// at the fixture's opts.
class OverlayLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here still runs TearDown, so that function checks whether video was started
        // before it tears anything down.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        // SDL reads the variable when video starts, so it has to be set before SDL_InitSubSystem.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        app_config_defaults();
        app_config_input_defaults();
        g_settings_path = test_make_temp_dir("ovl") + "/settings.ini";
        g_gameplay_blocked = 0;
        s_screen_width = 320;
        s_screen_height = 224;
        // Three times 320 x 224, hence the factor 3 in the click positions.
        g_window = SDL_CreateWindow("Gridholt", 0, 0, 960, 672, 0);
        ASSERT_NE(g_window, nullptr) << SDL_GetError();
        g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(g_renderer, nullptr) << SDL_GetError();
        update_render_logical_size(g_renderer);
        g_video_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512,
                                            480);
        // Fills g_overlay, whose menu and view mode the loop points at below, so it has to come
        // before them.
        video_setup_overlay();
        ASSERT_NE(g_overlay.menu, nullptr);
        loop = FrameLoop{};
        loop.opts = &opts;
        loop.running = 1;
        loop.host.window = g_window;
        loop.host.renderer = g_renderer;
        loop.host.texture = g_video_texture;
        loop.host.menu = g_overlay.menu;
        loop.host.view_mode = &g_overlay.view_mode;
        std::memset(s_keys, 0, sizeof s_keys);
        g_input_key_state = fake_keys;
        // Creating the window queues events of its own; they are collected and dropped so that the
        // loop handles only what a test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The pointer is global, so SDL's own function goes back before another test reads the
        // keyboard.
        g_input_key_state = SDL_GetKeyboardState;
        g_gameplay_blocked = 0;
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            // The window and renderer are released while SDL's video subsystem is still up.
            video_teardown();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        unsetenv("SDL_VIDEODRIVER");
    }

    // Queues a press and its release, then lets the loop handle both in one pass. The window ID
    // ties the events to the test's window.
    void key(SDL_Keycode sym) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
            e.key.windowID = SDL_GetWindowID(g_window);
            SDL_PushEvent(&e);
        }
        loop_handle_events(&loop);
    }
    // A left click at window pixels.
    void click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            e.button.windowID = SDL_GetWindowID(g_window);
            SDL_PushEvent(&e);
        }
        loop_handle_events(&loop);
    }
    // Collects input as a simulation step would and returns player 1's buttons; 0 means nothing is
    // held.
    uint16_t pad1() {
        SimInput in{};
        collect_sim_input(&in);
        return in.pads[0];
    }

    RunOptions opts;
    FrameLoop loop;
};

TEST_F(OverlayLoop, EscapeOpensTheMenuWhichTakesTheKeysAndWritesSettings) {
    // Held in the keyboard state for the whole first part, so the 0 read once the menu opens comes
    // from blocking and not from a key let go.
    s_keys[SDL_SCANCODE_RIGHT] = 1;
    EXPECT_NE(pad1(), 0) << "Right is player 1's D-pad right";
    key(SDLK_ESCAPE);
    ASSERT_TRUE(vantor_runtime_ui_is_open(g_overlay.menu));
    EXPECT_EQ(g_gameplay_blocked, 1);
    EXPECT_EQ(pad1(), 0) << "the pads read nothing while the menu is open";
    s_keys[SDL_SCANCODE_RIGHT] = 0;

    // Down selects Graphics, the first Return enters it and the second flips Linear filter, its
    // only row.
    key(SDLK_DOWN);
    key(SDLK_RETURN);
    key(SDLK_RETURN);
    EXPECT_EQ(g_app_config.linear_filter, 1);
    EXPECT_NE(test_read_file(g_settings_path).find("linear_filter = 1\n"), std::string::npos);

    key(SDLK_ESCAPE);
    EXPECT_TRUE(vantor_runtime_ui_is_open(g_overlay.menu)) << "the first Esc goes back to the list";
    key(SDLK_ESCAPE);
    EXPECT_FALSE(vantor_runtime_ui_is_open(g_overlay.menu));
    EXPECT_EQ(g_gameplay_blocked, 0);
    s_keys[SDL_SCANCODE_RIGHT] = 1;
    EXPECT_NE(pad1(), 0) << "input flows again";
}

TEST_F(OverlayLoop, AClickLandsOnTheRowItIsDrawnOn) {
    key(SDLK_ESCAPE);
    ASSERT_TRUE(vantor_runtime_ui_is_open(g_overlay.menu));
    // Row 2 of the list ("Audio") has its text line at 38 + 2 x 15 in the 320 x 224 picture.
    click(100 * 3, (38 + 2 * 15 + 3) * 3);
    vantor_runtime_ui* ui = g_overlay.menu;
    ASSERT_EQ(ui->in_page, 1);
    EXPECT_STREQ(ui->page_names[ui->page], "Audio");
    // Row 1 of the page, Unfiltered audio, flips with a tap.
    click(200 * 3, (38 + 15 + 1) * 3);
    EXPECT_EQ(g_app_config.bypass_filter, 1);
    EXPECT_NE(test_read_file(g_settings_path).find("bypass_filter = 1\n"), std::string::npos);
}

// The open menu drawn by the present step in every video mode, at window scales 1-8 and a
// fullscreen-sized window, read back from the window: the heading, the first row and the last
// line of the footer are whole and at full height where the layout of the presented picture puts
// them.
TEST_F(OverlayLoop, TheMenuFitsEveryVideoModeAtEveryScale) {
    key(SDLK_ESCAPE);
    ASSERT_TRUE(vantor_runtime_ui_is_open(g_overlay.menu));
    vantor_runtime_ui* ui = g_overlay.menu;
    OverlayColors col;
    // Taken from the menu's own theme, since the text is found below by exact color.
    overlay_theme_colors(ui->theme_name, &col);
    const int modes[][2] = {{256, 224}, {320, 224}, {256, 240}, {320, 240}, {256, 448}, {320, 448}, {320, 480}};
    // Eight scales and one wide window, tried with each of the seven modes: 63 presentations.
    std::vector<std::pair<int, int>> windows;
    for (int s = 1; s <= 8; ++s) windows.push_back({320 * s, 224 * s});
    windows.push_back({1920, 1080});
    for (const auto& m : modes)
        for (const auto& [ww, wh] : windows) {
            SCOPED_TRACE(testing::Message() << m[0] << "x" << m[1] << " in " << ww << "x" << wh);
            s_screen_width = m[0];
            s_screen_height = m[1];
            // An even color that is not black, so that the picture's edges stand out from the
            // black around it.
            for (int i = 0; i < kFrameMaxRows * s_frame_stride; ++i) s_framebuf[i] = 0xFF306090u;
            SDL_SetWindowSize(g_window, ww, wh);
            SDL_PumpEvents();
            present_frame(&loop);
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(g_renderer, &ow, &oh);
            // The readings below need the new size to have taken effect.
            ASSERT_EQ(ow, ww);
            std::vector<uint32_t> px(static_cast<size_t>(ow) * oh);
            // With the logical size off, the read covers the whole output in real pixels; it goes
            // back on before the next present.
            SDL_RenderSetLogicalSize(g_renderer, 0, 0);
            ASSERT_EQ(SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), ow * 4), 0);
            update_render_logical_size(g_renderer);
            // The picture's rectangle as drawn: everything that is not the black around it.
            int x0 = ow, y0 = oh, x1 = -1, y1 = -1;
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x)
                    if (px[static_cast<size_t>(y) * ow + x] & 0xFFFFFF)
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            // x1 and y1 are the last colored pixels, so the sizes need the extra 1.
            const double ox = x0, oy = y0, pw = x1 + 1 - x0, ph = y1 + 1 - y0;
            const int cw = g_present_menu_w, ch = g_present_menu_h;
            // For a picture 1080 pixels high, 1080 / 224 gives 4 whole pixels per canvas pixel and
            // a canvas of 1080 / 4 = 270 lines.
            EXPECT_EQ(ch, static_cast<int>(ph) / std::max(1, static_cast<int>(ph) / 224)) << "a canvas pixel per whole 224th";
            EXPECT_NEAR(double(cw) / ch, pw / ph, 0.02) << "square pixels";
            const runtime_layout_rec l = runtime_layout(ui, cw, ch);
            // n characters of the 5x7 font at canvas (x, y), each cell sampled at its middle.
            auto read = [&](int x, int y, uint32_t rgb, int n) {
                std::string out;
                for (int k = 0; k < n; ++k) {
                    uint8_t rows[7] = {};
                    for (int r = 0; r < 7; ++r)
                        for (int c = 0; c < 5; ++c) {
                            // Characters are 6 cells apart, 5 for the glyph and 1 for the gap. At
                            // scale 1 the second character's first cell has its middle at x + 6.5.
                            const double cx = x + (6 * k + c) * l.scale + l.scale / 2.0;
                            const double cy = y + r * l.scale + l.scale / 2.0;
                            // Canvas to window: with a 960 pixel picture on a 320 wide canvas, 6.5
                            // becomes 19.5 and reads pixel 19 of the picture.
                            const int X = static_cast<int>(ox + cx * pw / cw), Y = static_cast<int>(oy + cy * ph / ch);
                            // Only an exact match counts as ink, so blurred or blended text fails
                            // to read. The leftmost column becomes bit 4, the layout overlay_glyph
                            // uses.
                            if (X < ow && Y < oh && (px[static_cast<size_t>(Y) * ow + X] & 0xFFFFFF) == rgb)
                                rows[r] |= 1u << (4 - c);
                        }
                    // Marks a cell that matches no glyph. It lies outside the searched codes 32 to
                    // 95, so it cannot be taken for a real match.
                    char found = '~';
                    // The range stops before the lower-case letters, which is why the expected
                    // words are in capitals.
                    for (int code = 32; code < 96 && found == '~'; ++code)
                        if (!std::memcmp(overlay_glyph(static_cast<unsigned char>(code)), rows, 7)) found = char(code);
                    out += found;
                }
                return out;
            };
            // Text keeps 8 units from each side of the panel; R - L is also the width the footer
            // wraps to.
            const int L = l.panel_x + 8 * l.scale, R = l.panel_x + l.panel_w - 8 * l.scale;
            EXPECT_LE(l.panel_x + l.panel_w, cw);
            EXPECT_LE(l.panel_y + l.panel_h, ch);
            EXPECT_EQ(read(L, l.panel_y + 8 * l.scale, col.accent2, 8), "GRIDHOLT");
            EXPECT_EQ(read(L, l.header, col.text, 7), "DISPLAY");
            char lines[kOverlayWrapLines][kOverlayLineMax];
            // Wrapped here again because the number of lines changes with the panel's width and
            // scale; the last line is the one most likely to run off the bottom.
            const int n = overlay_wrap_text("UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT",
                                            overlay_line_chars(R - L, l.scale), lines);
            ASSERT_GT(n, 0);
            // Footer lines are 8 units apart, so at scale 1 the second of two lines starts 3 + 8 =
            // 11 below the list.
            EXPECT_EQ(read(L, l.list_bottom + 3 * l.scale + (n - 1) * 8 * l.scale, col.text_muted,
                           int(std::strlen(lines[n - 1]))),
                      lines[n - 1]);
        }
    SDL_SetWindowSize(g_window, 960, 672);
}

} // namespace
