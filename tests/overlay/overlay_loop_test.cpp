// The overlay menu in the running frame loop: SDL events pushed into a real window at window scale 3
// open, drive and close the runner's menu, block gameplay input and write settings.ini.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/frame_loop.h"
#include "host/input.h"
#include "host/overlay_menu.h"
#include "host/video_setup.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "tests/support/test_support.h"
#include "video/display_view.h"
#include "video/vdp_render.h"

namespace {

// Stands in for SDL's keyboard array, indexed by scancode. Tests hold a key down by setting an
// entry to 1; the events from key() never touch this table, so gameplay input and menu input are
// driven separately.
uint8_t s_keys[kKeyStateMax];
const uint8_t* fake_keys(int* count) {
    *count = kKeyStateMax;
    // The returned pointer refers to static storage, so a test can change a key between two reads
    // without installing the function again.
    return s_keys;
}

class OverlayLoop : public ::testing::Test {
protected:
    // The order matters: the video driver is chosen before SDL starts, the renderer exists before
    // its logical size and texture are set, and the overlay is built last, before the loop borrows
    // its menu.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        app_config_defaults();
        app_config_input_defaults();
        // The menu saves to this path, so a fresh temporary folder keeps real settings untouched
        // and lets the tests read back what was written.
        g_settings_path = test_make_temp_dir("ovl") + "/settings.ini";
        g_gameplay_blocked = 0;
        s_screen_width = 320;
        s_screen_height = 224;
        // 960 x 672 is 320 x 224 times 3, so a picture position times 3 gives the window pixel
        // that click() needs.
        g_window = SDL_CreateWindow("Gridholt", 0, 0, 960, 672, 0);
        ASSERT_NE(g_window, nullptr) << SDL_GetError();
        g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(g_renderer, nullptr) << SDL_GetError();
        update_render_logical_size(g_renderer);
        g_video_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512,
                                            480);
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
        // The table is static and outlives each fixture, so a key left held by an earlier test
        // would otherwise leak into this one.
        std::memset(s_keys, 0, sizeof s_keys);
        g_input_key_state = fake_keys;
        // Creating the window can queue events of its own. Pumping first brings them into the
        // queue, and the flush then drops them, so the loop starts from the events the test
        // pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        g_input_key_state = SDL_GetKeyboardState;
        g_gameplay_blocked = 0;
        // TearDown also runs after a skipped SetUp, when video may never have been started; the
        // check avoids tearing down what was not built.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            video_teardown();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        unsetenv("SDL_VIDEODRIVER");
    }

    // Pushes a full press and release, then runs the loop's event handler once, so the effect of
    // the key can be checked as soon as this returns.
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
    // Starts from a zeroed SimInput on each call, so the result reflects the keys held now and
    // nothing from an earlier read.
    uint16_t pad1() {
        SimInput in{};
        collect_sim_input(&in);
        return in.pads[0];
    }

    RunOptions opts;
    FrameLoop loop;
};

TEST_F(OverlayLoop, EscapeOpensTheMenuWhichTakesTheKeysAndWritesSettings) {
    s_keys[SDL_SCANCODE_RIGHT] = 1;
    EXPECT_NE(pad1(), 0) << "Right is player 1's D-pad right";
    key(SDLK_ESCAPE);
    ASSERT_TRUE(vantor_runtime_ui_is_open(g_overlay.menu));
    EXPECT_EQ(g_gameplay_blocked, 1);
    EXPECT_EQ(pad1(), 0) << "the pads read nothing while the menu is open";
    s_keys[SDL_SCANCODE_RIGHT] = 0;

    // Down leaves the first row, the first Return enters a page and the second flips its selected
    // setting. The file is read back with the menu still open, so saving must not wait for it to
    // close.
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

// The first click is at window pixel (300, 213), picture position (100, 71), which is 3 pixels
// below the top of the text line at 68. The second is at (600, 162), picture position (200, 54),
// just below the line at 53.
TEST_F(OverlayLoop, AClickLandsOnTheRowItIsDrawnOn) {
    key(SDLK_ESCAPE);
    ASSERT_TRUE(vantor_runtime_ui_is_open(g_overlay.menu));
    // Row 2 of the list ("Audio") has its text line at 38 + 2 x 15 in the 320 x 224 picture.
    click(100 * 3, (38 + 2 * 15 + 3) * 3);
    // Looks into the menu's own state, because a click on a wrong row would also open a page; the
    // page name tells which row was hit.
    vantor_runtime_ui* ui = g_overlay.menu;
    ASSERT_EQ(ui->in_page, 1);
    EXPECT_STREQ(ui->page_names[ui->page], "Audio");
    // Row 1 of the page, Unfiltered audio, flips with a tap.
    click(200 * 3, (38 + 15 + 1) * 3);
    EXPECT_EQ(g_app_config.bypass_filter, 1);
    EXPECT_NE(test_read_file(g_settings_path).find("bypass_filter = 1\n"), std::string::npos);
}

} // namespace
