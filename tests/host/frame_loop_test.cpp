// Frame-loop steps: screen size, frame log, battery-RAM autosave, host timing, hotkeys, pad
// shortcuts, fast-forward, adaptive widescreen and the capture schedule.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "host/frame_loop.h"
#include "host/frame_loop_services.h"
#include "host/input.h"
#include "vdp/gvdp.h"
#include "guest/guest_state.h"
#include "sound/audio_flush.h"
#include "tests/support/test_support.h"
#include "vdp/vdp_render.h"

namespace {

uint8_t s_keys[kKeyStateMax];
const uint8_t* fake_keys(int* count) {
    *count = kKeyStateMax;
    return s_keys;
}

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_config_input_defaults();
        std::memset(s_keys, 0, sizeof s_keys);
        g_input_key_state = fake_keys;
        g_gameplay_blocked = 0;
        std::memset(&g_machine, 0, sizeof g_machine);
        gvdp_vram_stamp_all();
        std::memset(g_ram, 0, sizeof g_ram);
        s_video_frame = VideoFrameMods{};
        s_ws_extra = 0;
        s_ws_canvas_w = 0;
        loop = FrameLoop{};
        loop.opts = &opts;
        loop.running = 1;
        loop.host.counter_frequency = 1000000;
    }
    void TearDown() override { g_input_key_state = SDL_GetKeyboardState; }

    RunOptions opts;
    FrameLoop loop;
};

TEST_F(FrameLoopTest, ScreenSizeFollowsModeWidescreenAndClampsCustomSources) {
    struct Case {
        uint8_t reg12, reg1;
        int ws_extra, canvas_w;
        const void* filter;
        int custom_w, custom_h;
        int w, h;
    };
    static const int marker = 0;
    const Case cases[] = {
        {0x81, 0x00, 0, 0, nullptr, 0, 0, 320, 224},
        {0x00, 0x08, 0, 0, nullptr, 0, 0, 256, 240},
        {0x81, 0x00, 40, 0, nullptr, 0, 0, 400, 224},
        {0x81, 0x00, 500, 0, nullptr, 0, 0, 512, 224},   // extra clamped to (512 - 320) / 2
        {0x00, 0x00, 500, 0, nullptr, 0, 0, 512, 224},   // and to (512 - 256) / 2
        {0x81, 0x00, 0, 424, nullptr, 0, 0, 424, 224},   // canvas wider than the picture
        {0x87, 0x00, 0, 0, nullptr, 0, 0, 320, 448},     // interlace mode 2
        {0x81, 0x00, 0, 0, &marker, 400, 300, 400, 300}, // custom source
        {0x81, 0x00, 0, 0, &marker, 0, 0, 320, 224},     // custom source without a size
        {0x81, 0x00, 0, 0, &marker, 4000, 9000, 512, 480}, // custom sizes clamped to the buffers
    };
    for (const Case& c : cases) {
        g_machine.vdp.reg[12] = c.reg12;
        g_machine.vdp.reg[1] = c.reg1;
        s_ws_extra = c.ws_extra;
        s_ws_canvas_w = c.canvas_w;
        s_video_frame = VideoFrameMods{nullptr, c.filter, c.custom_w, 0, c.custom_h};
        int w = 0, h = 0;
        loop_screen_size(&w, &h);
        EXPECT_EQ(w, c.w) << "reg12 " << int(c.reg12) << " extra " << c.ws_extra << " custom " << c.custom_w;
        EXPECT_EQ(h, c.h) << "reg12 " << int(c.reg12) << " custom " << c.custom_h;
    }
}

TEST_F(FrameLoopTest, FrameLogLineReadsWorkRam) {
    g_ram[0x0000] = 0x12;
    g_ram[0x0001] = 0x34;
    g_ram[0xF628] = 0xAB;
    g_ram[0xF629] = 0xCD;
    g_ram[0x859C] = 0x01;
    g_ram[0x859F] = 0x02;
    g_ram[0xB09E] = 0x77;
    g_ram[0xF623] = 0x5A;
    const std::string path = test_make_temp_dir("flog") + "/log.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    loop_frame_log(f, 7);
    std::fclose(f);
    const std::string line = test_read_file(path);
    char expect_hash[32];
    std::snprintf(expect_hash, sizeof expect_hash, "%016llX",
                  static_cast<unsigned long long>(loop_fnv1a64(g_ram, sizeof g_ram)));
    EXPECT_EQ(line.rfind("F007 wh=" + std::string(expect_hash) + " mode=12 vbl=12 cnt=ABCD scrl=0000 plc=0000 "
                         "fcnt=01000002 obj0=12/34 ",
                         0),
              0u)
        << line;
    EXPECT_NE(line.find(" lk=12 pc=000000 "), std::string::npos) << line;
    EXPECT_NE(line.find(" dur=77 "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 7), " tf=5A\n");
}

TEST_F(FrameLoopTest, HitchRingRecordsLongPassesAndConcealments) {
    g_hitch_ring = HitchRing{};
    g_audio_flush_timing = AudioFlushTiming{};
    loop.last_conceals = 0;
    loop.phase_us[kPhaseSimulation] = 40000;
    loop.pass_start = 1000;
    loop.frame = 5;
    loop_host_timing(&loop, 1000 + 49999);
    EXPECT_EQ(g_hitch_ring.count, 0u) << "49,999 us is not a hitch";
    loop_host_timing(&loop, 1000 + 50000);
    ASSERT_EQ(g_hitch_ring.count, 1u);
    EXPECT_EQ(g_hitch_ring.records[0].frame, 5u);
    EXPECT_EQ(g_hitch_ring.records[0].total_us, 50000u);
    EXPECT_EQ(g_hitch_ring.records[0].phase_us[kPhaseSimulation], 40000u);
    EXPECT_EQ(g_hitch_ring.max_frame_us, 50000u);

    // A short pass with a new concealment is recorded, with the audio timing block.
    g_audio_flush_timing.conceals = 3;
    g_audio_flush_timing.fill_us = 77;
    loop.frame = 6;
    loop_host_timing(&loop, 1000 + 10);
    ASSERT_EQ(g_hitch_ring.count, 2u);
    EXPECT_EQ(g_hitch_ring.records[1].conceals, 3u);
    EXPECT_EQ(g_hitch_ring.records[1].fill_us, 77u);
    loop_host_timing(&loop, 1000 + 10);
    EXPECT_EQ(g_hitch_ring.count, 2u) << "an unchanged concealment count is no hitch";

    // Record i goes into slot i mod 128.
    for (uint32_t i = 2; i < 130; ++i) {
        loop.frame = 1000 + i;
        loop_host_timing(&loop, 1000 + 60000);
    }
    EXPECT_EQ(g_hitch_ring.count, 130u);
    EXPECT_EQ(g_hitch_ring.records[0].frame, 1128u);
    EXPECT_EQ(g_hitch_ring.records[1].frame, 1129u);
    EXPECT_EQ(g_hitch_ring.records[2].frame, 1002u);
}

TEST_F(FrameLoopTest, ShiftBoundToAPadButtonIsNoModifier) {
    // Player 2's default Start key is right Shift; it only counts as play input once player 2 uses the keyboard.
    EXPECT_EQ(loop_shift_held(KMOD_RSHIFT), 1);
    g_input_map.players[1].device = 1;
    EXPECT_EQ(loop_shift_held(KMOD_RSHIFT), 0);
    EXPECT_EQ(loop_shift_held(KMOD_LSHIFT), 1);
    EXPECT_EQ(loop_shift_held(KMOD_LSHIFT | KMOD_RSHIFT), 1);
    EXPECT_EQ(loop_shift_held(KMOD_NONE), 0);
}

TEST_F(FrameLoopTest, HotkeysForBrowsersAndSlots) {
    struct Case {
        int sym;
        uint16_t mod;
        int repeat;
        int browser;
    };
    const Case cases[] = {
        {SDLK_F7, KMOD_NONE, 0, 2}, {SDLK_F8, KMOD_NONE, 0, 1}, {SDLK_F7, KMOD_NONE, 1, 0},
        {SDLK_F7, KMOD_LCTRL, 0, 0}, {SDLK_F7, KMOD_LSHIFT, 0, 0}, {SDLK_F9, KMOD_NONE, 0, 0},
    };
    for (const Case& c : cases) {
        loop.browser_request = 0;
        testing::internal::CaptureStderr();
        loop_handle_key(&loop, c.sym, c.mod, c.repeat);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loop.browser_request, c.browser) << "key " << c.sym << " mod " << c.mod;
        // Shift+F7 saves slot 7 through the save-state service.
        if (c.mod == KMOD_LSHIFT) {
            EXPECT_NE(err.find("native_save_7.bin"), std::string::npos) << err;
        }
    }
    testing::internal::CaptureStdout();
    loop_handle_key(&loop, SDLK_F12, KMOD_NONE, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[CHIP] trace not compiled in (build with GEN_DEV_TRACE=ON)\n"
              "[SND] trace not compiled in (build with GEN_DEV_TRACE=ON)\n");
}

TEST_F(FrameLoopTest, FastForwardDecision) {
    EXPECT_EQ(loop_fast_forward(&loop), 0);
    s_keys[SDL_SCANCODE_TAB] = 1;
    EXPECT_EQ(loop_fast_forward(&loop), 1);
    g_gameplay_blocked = 1;
    EXPECT_EQ(loop_fast_forward(&loop), 0) << "Tab fast-forwards only in gameplay";
    opts.turbo = true;
    EXPECT_EQ(loop_fast_forward(&loop), 1) << "--turbo stays on with the menu open";
    opts.measurement = true;
    g_gameplay_blocked = 0;
    EXPECT_EQ(loop_fast_forward(&loop), 0) << "a measurement run never fast-forwards";
}

TEST_F(FrameLoopTest, SoundTraceTriggers) {
    opts.snd_dump_frame = 12;
    loop.frame = 11;
    testing::internal::CaptureStdout();
    loop_sound_triggers(&loop);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    loop.frame = 12;
    testing::internal::CaptureStdout();
    loop_sound_triggers(&loop);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[SND] z80 dump not compiled in (build with GEN_DEV_TRACE=ON)\n"
                       "[CHIP-TRACE] auto-dumped chip_ring at frame 12\n"),
              std::string::npos)
        << out;
}

TEST(PresentGeometry, AdaptiveWidescreenCells) {
    struct Case {
        int w, h, cells;
    };
    const Case cases[] = {{1920, 1080, 5}, {2560, 1080, 12}, {1280, 1024, 1}, {1280, 960, 1}, {2304, 1000, 12},
                          {1600, 1000, 3}};
    for (const Case& c : cases) EXPECT_EQ(present_adaptive_cells(c.w, c.h), c.cells) << c.w << "x" << c.h;
}

TEST(CaptureSchedule, FromToEvery) {
    RunOptions o;
    o.capture_from = 10;
    o.capture_to = 20;
    o.capture_to_given = true;
    o.capture_every = 5;
    std::string due;
    for (uint32_t f = 0; f < 30; ++f)
        if (capture_due(o, f)) due += std::to_string(f) + " ";
    EXPECT_EQ(due, "10 15 20 ");
    o.capture_to_given = false;
    EXPECT_TRUE(capture_due(o, 1000));
}

} // namespace

namespace {

uint64_t s_now_ms;
uint64_t fake_ticks() { return s_now_ms; }
int always_focused(SDL_Window*) { return 1; }

// Keyboard and pad holds of a state slot, with a fake clock and focus.
class HoldToLoadTest : public FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        saved_ticks = g_loop_ticks_ms;
        saved_focus = g_loop_window_focused;
        g_loop_ticks_ms = fake_ticks;
        g_loop_window_focused = always_focused;
        s_now_ms = 10000;
        s_load_hold = LoadHold{};
        s_load_key = 0;
        s_load_hold_focused = 1;
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override {
        g_loop_ticks_ms = saved_ticks;
        g_loop_window_focused = saved_focus;
        s_load_hold = LoadHold{};
        s_load_hold_focused = 0;
        SDL_SetModState(KMOD_NONE);
        FrameLoopTest::TearDown();
    }
    // Runs the hold's progress and says whether the slot's state file was asked for.
    bool progress_loads(const char* file) {
        testing::internal::CaptureStderr();
        loop_hold_progress(&loop);
        return testing::internal::GetCapturedStderr().find(file) != std::string::npos;
    }

    uint64_t (*saved_ticks)();
    int (*saved_focus)(SDL_Window*);
};

TEST_F(HoldToLoadTest, KeyboardHoldFiresOnceAfterFifteenHundredMs) {
    loop_handle_key(&loop, SDLK_F3, KMOD_NONE, 0);
    ASSERT_EQ(s_load_hold.state, 2);
    EXPECT_EQ(s_load_hold.slot, 3);
    EXPECT_EQ(s_load_key, SDLK_F3);
    s_now_ms += 1499;
    EXPECT_FALSE(progress_loads("native_save_3.bin"));
    s_now_ms += 1;
    EXPECT_TRUE(progress_loads("native_save_3.bin"));
    s_now_ms += 5000;
    EXPECT_FALSE(progress_loads("native_save_3.bin")) << "a hold loads only once";
    EXPECT_EQ(s_load_hold.state, 2);
}

TEST_F(HoldToLoadTest, ShiftCancelsAndCtrlStillStartsAHold) {
    loop_handle_key(&loop, SDLK_F7, KMOD_LCTRL, 0);
    EXPECT_EQ(s_load_hold.state, 2) << "Ctrl+F7 starts a hold of slot 7";
    EXPECT_EQ(s_load_hold.slot, 7);
    SDL_SetModState(KMOD_LSHIFT);
    s_now_ms += 2000;
    EXPECT_FALSE(progress_loads("native_save_7.bin"));
    EXPECT_EQ(s_load_hold.state, 0) << "Shift during a keyboard hold cancels it";

    SDL_SetModState(KMOD_NONE);
    s_load_hold_focused = 0;
    loop_handle_key(&loop, SDLK_F2, KMOD_NONE, 0);
    EXPECT_EQ(s_load_hold.state, 0) << "no hold without the hold-to-load focus";
    s_load_hold_focused = 1;
    loop_handle_key(&loop, SDLK_F2, KMOD_NONE, 1);
    EXPECT_EQ(s_load_hold.state, 0) << "key repeats start no hold";
    g_gameplay_blocked = 1;
    loop_handle_key(&loop, SDLK_F2, KMOD_NONE, 0);
    EXPECT_EQ(s_load_hold.state, 0) << "no hold while gameplay is blocked";
}

TEST_F(HoldToLoadTest, PadHoldWithoutAHoldButtonIsCancelled) {
    // No controller at all, and the six-button pad with the built-in binding: nothing to hold.
    for (int pad_type : {0, 1}) {
        g_input_map.players[0].pad_type = pad_type;
        s_load_hold = LoadHold{s_now_ms, 1, 4, 0};
        s_now_ms += 2000;
        EXPECT_FALSE(progress_loads("native_save_4.bin"));
        EXPECT_EQ(s_load_hold.state, 0) << "pad type " << pad_type;
    }
}

} // namespace
