// The set-up's decisions from settings, command line and environment, the controller pass, the
// benchmark line and the exit-code rule, without a machine.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/benchmark.h"
#include "host/end_of_run.h"
#include "host/input.h"
#include "host/overlay_menu.h"
#include "host/runtime_setup.h"
#include "host/video_setup.h"
#include "settings/host_paths.h"
#include "tests/host/json_flat.h"
#include "tests/support/test_support.h"

namespace {

// Sets variables for one scope and puts the old values back.
class EnvScope {
public:
    // A null value removes the variable for the scope. List each name once: the destructor goes
    // through the entries in list order, so a repeated name would end up with the value its first
    // entry had set.
    EnvScope(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (auto [k, v] : vars) {
            const char* old = std::getenv(k);
            // The old text is copied into a string before the variable changes, because setenv or
            // unsetenv may make the pointer from getenv invalid.
            saved_.push_back({k, old ? old : "", old != nullptr});
            if (v) setenv(k, v, 1);
            else unsetenv(k);
        }
    }
    ~EnvScope() {
        for (auto& s : saved_) {
            if (s.had) setenv(s.name.c_str(), s.value.c_str(), 1);
            else unsetenv(s.name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        // Tells a variable that was set but empty from one that was not set; the first is set to
        // "" again, the second removed.
        bool had;
    };
    std::vector<Saved> saved_;
};

// Fields not named here are zero. Tests start from this and change only the settings they are
// about.
AppConfig config() {
    AppConfig c{};
    c.window_scale = 2;
    c.rewind_enabled = 1;
    c.rewind_depth = 60;
    c.rewind_interval = 6;
    return c;
}

// The base picture is 320 by 224. Scale 0 counts as 1, and scale 12 is cut to 8, which gives 2560
// by 1792. A benchmark keeps the scaled size but is hidden, silent and never fullscreen. A capture
// run is the same except that its own size, 1280 by 720, replaces the scaled one.
TEST(WindowPlan, SizeHiddenAndAudioFollowTheRun) {
    RunOptions plain, bench, capture;
    bench.benchmark = 600;
    capture.capture_mode = true;
    capture.capture_width = 1280;
    capture.capture_height = 720;
    struct Case {
        int scale, fullscreen;
        const RunOptions* opts;
        bool auto_hidden;
        int w, h, hidden, no_audio;
        uint32_t fs;
    } cases[] = {
        {0, 0, &plain, false, 320, 224, 0, 0, 0},
        {3, 0, &plain, false, 960, 672, 0, 0, 0},
        {12, 0, &plain, false, 2560, 1792, 0, 0, 0},
        {2, 2, &plain, false, 640, 448, 0, 0, SDL_WINDOW_FULLSCREEN},
        {2, 1, &plain, false, 640, 448, 0, 0, SDL_WINDOW_FULLSCREEN_DESKTOP},
        {2, 0, &plain, true, 640, 448, 1, 0, 0},
        {3, 2, &bench, false, 960, 672, 1, 1, 0},
        {3, 1, &capture, false, 1280, 720, 1, 1, 0},
    };
    for (const Case& c : cases) {
        AppConfig cfg = config();
        cfg.window_scale = c.scale;
        cfg.fullscreen = c.fullscreen;
        const WindowPlan p = video_window_plan(cfg, *c.opts, c.auto_hidden);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " fullscreen " << c.fullscreen);
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
        EXPECT_EQ(p.hidden, c.hidden);
        EXPECT_EQ(p.no_audio_device, c.no_audio);
        // SDL's desktop fullscreen flag includes the plain fullscreen bit, so this mask tells all
        // three states apart: no bits, the plain bit alone, or both.
        EXPECT_EQ(p.flags & SDL_WINDOW_FULLSCREEN_DESKTOP, c.fs);
        EXPECT_EQ((p.flags & SDL_WINDOW_HIDDEN) != 0, c.hidden == 1);
        EXPECT_TRUE(p.flags & SDL_WINDOW_RESIZABLE);
        EXPECT_TRUE(p.flags & SDL_WINDOW_ALLOW_HIGHDPI);
    }
}

// A settings value of 100 is out of range and becomes 1. The environment accepts 1 to 64 and
// nothing after the digits, so "3x", "65", "0" and "" leave the settings' scale alone. Any
// environment value, even a refused one, still sets the request flag; without one, the flag
// follows from a settings scale above 1.
TEST(HdScale, EnvironmentReplacesOnlyAWholeNumberButAlwaysAsksForHd) {
    struct Case {
        int settings;
        const char* env;
        int scale, requested;
    } cases[] = {
        {100, nullptr, 1, 0}, {1, nullptr, 1, 0}, {4, nullptr, 4, 1}, {100, "1", 1, 1}, {2, "3x", 2, 1},
        {2, "", 2, 1},        {1, "64", 64, 1},   {3, "65", 3, 1},     {3, "0", 3, 1},  {0, "-2", 1, 1},
    };
    for (const Case& c : cases) {
        // Starts at a value that is neither answer, so a call that did not write the flag would be
        // noticed.
        int req = -1;
        EXPECT_EQ(video_hd_scale(c.settings, c.env, &req), c.scale) << c.settings << " " << (c.env ? c.env : "(unset)");
        EXPECT_EQ(req, c.requested) << c.settings << " " << (c.env ? c.env : "(unset)");
    }
}

TEST(RendererFlags, VsyncExceptWhenMeasuringOrCapturing) {
    RunOptions plain, bench, uncapped, capture;
    bench.benchmark = 10;
    uncapped.runtime_uncapped = true;
    capture.capture_mode = true;
    // The braces turn the SDL enum constant into the unsigned type the function returns, and would
    // not compile if the value did not fit.
    EXPECT_EQ(video_renderer_flags(plain), uint32_t{SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC});
    for (const RunOptions* o : {&bench, &uncapped, &capture}) EXPECT_EQ(video_renderer_flags(*o), uint32_t{SDL_RENDERER_ACCELERATED});
}

// The wanted values are on, cells, black bars and diagnostic, in that order. "off" does not switch
// off what the settings switched on. Columns of "0" or "x" are ignored and leave 8 cells, while
// "12" replaces the settings' 6. An unknown bar name falls back to black with a message, an empty
// one without.
TEST(Widescreen, SettingsThenEnvironmentWithItsMessages) {
    struct Case {
        int settings_on, settings_cells;
        const char *env_on, *columns, *bars, *diag;
        WidescreenRequest want;
        const char* out_has;
        const char* err;
    } cases[] = {
        {0, 0, nullptr, nullptr, nullptr, nullptr, {0, 8, 1, 0}, "", ""},
        {1, 0, "off", nullptr, nullptr, nullptr, {1, 8, 1, 0}, "requested ON (8 cells/side, black bars)", ""},
        {0, 6, "On", "12", "backdrop", nullptr, {1, 12, 0, 0}, "requested ON (12 cells/side, backdrop bars)", ""},
        {0, 0, "yes", "0", "grey", "1", {1, 8, 1, 1}, "Plane B diagnostic ON",
         "[VIDEO-WIDESCREEN] unknown GENESIS_WS_BARS=grey (use black|backdrop); using black\n"},
        {0, 0, "nope", "x", "", "0", {0, 8, 1, 0}, "", ""},
    };
    for (const Case& c : cases) {
        EnvScope env({{"GENESIS_WIDESCREEN", c.env_on}, {"GENESIS_WIDESCREEN_COLUMNS", c.columns},
                      {"GENESIS_WS_BARS", c.bars}, {"GENESIS_WS_BGDIAG", c.diag}});
        AppConfig cfg = config();
        cfg.widescreen = c.settings_on;
        cfg.widescreen_cells = c.settings_cells;
        // The request starts with its defaults, 8 cells and black bars, and the call changes only
        // what settings or environment ask for. That is why settings of 0 cells still end as 8.
        WidescreenRequest ws{0, 8, 1, 0};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        video_widescreen_request(cfg, &ws);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(ws.on, c.want.on);
        EXPECT_EQ(ws.cells, c.want.cells);
        EXPECT_EQ(ws.bars_black, c.want.bars_black);
        EXPECT_EQ(ws.bgdiag, c.want.bgdiag);
        // An empty expectation is strict: nothing at all may be printed. Otherwise the text only
        // has to appear somewhere in the output.
        if (*c.out_has) EXPECT_NE(out.find(c.out_has), std::string::npos) << out;
        else EXPECT_EQ(out, "");
    }
}

// Three virtual controllers: only player slots 1 and 2 get one, and a device that fails to open
// leaves its slot to the next.
struct PadCalls {
    // The opener is a plain function pointer and can carry no object, so its record is static. It
    // has to be cleared by hand before each pass.
    static inline std::vector<std::pair<int, int>> calls;
    static inline int fail_index = -1;
    static int open(int index, int player) {
        // The call is noted before the result is decided, so failed attempts show up in the
        // expected lists too.
        calls.push_back({index, player});
        return index != fail_index;
    }
};

TEST(Pads, FirstTwoControllersTakePlayersOneAndTwo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    std::vector<int> attached;
    // With four pads attached, at least one is left over even when the first fails to open, which
    // shows that the search stops at two players.
    for (int i = 0; i < 4; ++i) attached.push_back(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0));
    ASSERT_GE(SDL_NumJoysticks(), 4);
    auto* saved = g_video_open_pad;
    g_video_open_pad = PadCalls::open;

    PadCalls::calls.clear();
    PadCalls::fail_index = -1;
    EXPECT_EQ(video_setup_pads(), 2);
    EXPECT_EQ(PadCalls::calls, (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));

    PadCalls::calls.clear();
    PadCalls::fail_index = 0;
    EXPECT_EQ(video_setup_pads(), 2);
    // Pad 0 is tried for the first player and fails, pad 1 takes that same slot, and pad 2 goes to
    // the second player.
    EXPECT_EQ(PadCalls::calls, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}}));

    // From here the real opener runs, so its own messages can be checked and the pads it opened
    // have to be closed before they are detached.
    g_video_open_pad = saved;
    testing::internal::CaptureStderr();
    EXPECT_EQ(video_setup_pads(), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[gamepad] P1: "), std::string::npos) << err;
    EXPECT_NE(err.find("[gamepad] P2: "), std::string::npos) << err;
    EXPECT_EQ(err.find("[gamepad] P3"), std::string::npos) << err;
    gamepad_close_all();
    // Goes from the highest index down, because detaching a device moves the ones after it to
    // lower indexes.
    for (int i = static_cast<int>(attached.size()) - 1; i >= 0; --i) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

// The controllers the launcher chose, by GUID and then by place among pads of that GUID: two alike
// pads chosen in reverse order, then a chosen pad that is not connected.
TEST(Pads, ChosenControllersByGuidThenOrder) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    for (int i = 0; i < 2; ++i) ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0), 0);
    // Exactly two are required here: the expected calls name indexes 0 and 1, and another
    // connected pad could shift them.
    ASSERT_EQ(SDL_NumJoysticks(), 2);
    // A GUID is written as 32 hex digits, plus the terminator.
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(0), guid, sizeof guid);
    // The whole map is copied, since the choices below write into it for both players.
    const InputMap saved_map = g_input_map;
    auto* saved = g_video_open_pad;
    g_video_open_pad = PadCalls::open;
    PadCalls::fail_index = -1;
    auto choose = [&](int player, const char* g, int order) {
        PlayerInput& p = g_input_map.players[player];
        // The bit is added with OR so that the player's other device bits stay as they are.
        p.device |= 2;
        std::snprintf(p.gamepad_guid, sizeof p.gamepad_guid, "%s", g);
        p.gamepad_order = order;
    };
    // Orders count from 1, so order 2 means index 1. In the first case player 1 therefore opens
    // index 1 and player 2 index 0. In the second, order 3 does not exist among two pads: player
    // 2's match is opened first, then player 1 gets the pad that is left. Serving player 1 first
    // could have taken the pad player 2 chose.
    struct Case {
        const char* name;
        int order1, order2;
        std::vector<std::pair<int, int>> calls;
        const char* line;                   // expected on stderr, or null for none
    } cases[] = {
        {"reverse order", 2, 1, {{1, 0}, {0, 1}}, nullptr},
        {"P1's pad absent", 3, 1, {{0, 1}, {1, 0}},
         "[gamepad] P1: the chosen controller %s (number 3 of that kind) is not connected; it plays the next "
         "controller in connection order meanwhile\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(0, guid, c.order1);
        choose(1, guid, c.order2);
        PadCalls::calls.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(video_setup_pads(), 2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(PadCalls::calls, c.calls);
        if (c.line) {
            char want[256];
            // The expected line is itself the format; its one %s takes the GUID, which is only
            // known at run time.
            std::snprintf(want, sizeof want, c.line, guid);
            EXPECT_EQ(err, want);
        } else {
            EXPECT_EQ(err, "");
        }
    }
    // Upper-case digits name the same controller.
    std::string upper = guid;
    // The cast keeps toupper within its allowed range, as a negative char would be undefined.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    choose(0, upper.c_str(), 2);
    choose(1, upper.c_str(), 1);
    PadCalls::calls.clear();
    EXPECT_EQ(video_setup_pads(), 2);
    EXPECT_EQ(PadCalls::calls, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));
    g_video_open_pad = saved;
    g_input_map = saved_map;
    for (int i = 1; i >= 0; --i) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

// Window, renderer and texture under the dummy video driver: the OpenGL hint of the HD path is put
// back as it was, the software renderer stands in when nothing accelerated exists.
TEST(VideoSetup, WindowRendererAndTextureOnTheDummyDriver) {
    // The driver variable has the same name as SDL's render driver hint and would win over a hint
    // set at normal priority, so it has to be absent for the hint checks below to mean anything.
    EnvScope env({{"SDL_RENDER_DRIVER", nullptr}, {"GENESIS_INTERNAL_SCALE", "2"}, {"WYX_SCRIPT", nullptr}});
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    RunOptions bench;
    // One benchmark frame is enough to make the run count as a measurement, which hides the window
    // and leaves out the audio device, as checked below.
    bench.benchmark = 1;
    AppConfig cfg = config();
    cfg.window_scale = 3;
    // The set-up runs twice, once with no hint and once with one, since putting the hint back
    // differs: it is either removed again or set to its old text. The cast gives both list entries
    // the same type.
    for (const char* before : {static_cast<const char*>(nullptr), "software"}) {
        if (before) SDL_SetHint(SDL_HINT_RENDER_DRIVER, before);
        else SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        testing::internal::CaptureStdout();
        ASSERT_EQ(video_setup_window(cfg, bench, "Gridholt"), 0);
        ASSERT_EQ(video_setup_renderer(cfg, bench), 0);
        ASSERT_EQ(video_setup_texture(), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        // The window is 3 * 320 by 3 * 224. The whole output is compared, so any extra line fails
        // the test.
        EXPECT_EQ(out, "[VIDEO] window 960x672 (4:3)\nZODEZUVUVODUZ_BENCHMARK_RENDERER name=software vsync=0\n");
        const char* after = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (before) EXPECT_STREQ(after, before);
        else EXPECT_EQ(after, nullptr) << after;
        EXPECT_EQ(g_hd_requested, 1);
        EXPECT_EQ(g_hd_scale, 2);
        EXPECT_EQ(g_window_hidden, 1);
        EXPECT_EQ(g_no_audio_device, 1);
        EXPECT_TRUE(SDL_GetWindowFlags(g_window) & SDL_WINDOW_HIDDEN);
        EXPECT_STREQ(SDL_GetWindowTitle(g_window), "Gridholt");
        uint32_t format = 0;
        int access = 0, w = 0, h = 0;
        ASSERT_EQ(SDL_QueryTexture(g_video_texture, &format, &access, &w, &h), 0);
        EXPECT_EQ(format, uint32_t{SDL_PIXELFORMAT_ARGB8888});
        EXPECT_EQ(access, int{SDL_TEXTUREACCESS_STREAMING});
        // The texture keeps this size although the HD scale is 2 and the window is 960 wide.
        EXPECT_EQ(w, 512);
        EXPECT_EQ(h, 480);
        EXPECT_STREQ(g_renderer_name, "software");
        // Comes after the renderer exists, because the overlay's context takes over its pointer.
        video_setup_overlay();
        EXPECT_EQ(g_overlay.renderer, g_renderer);
        ASSERT_NE(g_overlay.menu, nullptr);
        EXPECT_EQ(g_overlay.menu->user, &g_overlay) << "the context is every callback's user data";
        EXPECT_EQ(g_overlay.menu->item_count, 11u);
        // Each pass builds its own window, so the first has to be taken down before the second
        // begins.
        video_teardown();
        EXPECT_EQ(g_window, nullptr);
    }
    // The second pass leaves "software" set; the hint is global to the process and would reach
    // later tests.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DebugIni, KeysValuesAndLaterLinesWin) {
    const std::string path = test_make_temp_dir("debugini") + "/debug.ini";
    // The text mixes what the reader must cope with: blanks and tabs around key and value, a
    // carriage return, a line without an equals sign, an unknown key, a repeated key and a line of
    // 300 characters. The second interlace_display line replaces the first, so "full" is expected.
    test_write_file(path, "port = 4000\n  target_fps\t=  50  \r\nno equals here\npacing =\t accurate \t\r\n"
                          "interlace_display=raw\nunknown = 1\ninterlace_display = full\n" +
                              std::string(300, 'x') + "\n");
    DebugIni d{};
    ASSERT_EQ(debug_ini_read(path.c_str(), &d), 1);
    EXPECT_EQ(d.present, 1);
    EXPECT_EQ(d.target_fps, 50.0);
    EXPECT_STREQ(d.pacing, "accurate");
    EXPECT_STREQ(d.interlace_display, "full");

    DebugIni none{};
    EXPECT_EQ(debug_ini_read((path + ".absent").c_str(), &none), 0);
    EXPECT_EQ(none.present, 0);

    DebugIni longv{};
    // 40 letters go in and 31 come out, which leaves room for the terminator in a field of 32.
    debug_ini_parse_line(("pacing=" + std::string(40, 'p')).c_str(), &longv);
    EXPECT_EQ(std::string(longv.pacing), std::string(31, 'p')) << "text values keep at most 31 characters";
}

// The result is 1 for raw and 0 for tv; "expanded" and "full" mean raw, "squash" and "original"
// mean tv. A command-line value that is not empty decides alone. An empty one falls through to
// debug.ini, and if that is empty too the current mode stays. An unknown word gives tv with a
// message and does not fall back to debug.ini, as the "weird" case shows with raw there.
TEST(Interlace, CommandLineThenDebugIniWithAliases) {
    struct Case {
        bool given;
        const char* cli;
        const char* debug;
        int current, want;
        const char* err;
    } cases[] = {
        {true, "expanded", "tv", 0, 1, ""},   {true, "squash", "raw", 1, 0, ""},
        {true, "", "raw", 0, 0, ""},          {true, "", "tv", 1, 1, ""},
        {false, "", "full", 0, 1, ""},        {false, "", "", 1, 1, ""},
        {false, "", "original", 1, 0, ""},    {true, "weird", "raw", 1, 0,
                                               "[display] unknown interlace_display=weird (use tv|raw); using tv\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.interlace_display_given = c.given;
        o.interlace_display = c.cli;
        DebugIni d{};
        std::snprintf(d.interlace_display, sizeof d.interlace_display, "%s", c.debug);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(runtime_interlace_mode(o, d, c.current), c.want) << c.cli << "/" << c.debug;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("[display] interlace_display=") + (c.want ? "raw" : "tv") + "\n");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    }
}

// Depth is kept within 4 to 240 and interval within 1 to 60. So "2" and "0" become 4 and 1, while
// "999" and "61" become 240 and 60. Settings pass through the same limits: 2 and 100 end as 4 and
// 60 when the variables are empty. The environment can switch rewind off with "0", but "1" does
// not switch it on against the settings.
TEST(Rewind, SettingsEnvironmentAndClamps) {
    struct Case {
        int enabled, depth, interval;
        const char *env_on, *env_depth, *env_interval;
        RewindConfig want;
    } cases[] = {
        {1, 60, 6, nullptr, nullptr, nullptr, {1, 60, 6}},
        {1, 60, 6, nullptr, "2", "0", {1, 4, 1}},
        {1, 60, 6, "1", "999", "61", {1, 240, 60}},
        {1, 60, 6, "0", nullptr, nullptr, {0, 60, 6}},
        {0, 60, 6, "1", nullptr, nullptr, {0, 60, 6}},
        {1, 2, 100, nullptr, "", "", {1, 4, 60}},
    };
    for (const Case& c : cases) {
        EnvScope env({{"ZODEZUVUVODUZ_REWIND", c.env_on},
                      {"ZODEZUVUVODUZ_REWIND_DEPTH", c.env_depth},
                      {"ZODEZUVUVODUZ_REWIND_INTERVAL", c.env_interval}});
        AppConfig cfg = config();
        cfg.rewind_enabled = c.enabled;
        cfg.rewind_depth = c.depth;
        cfg.rewind_interval = c.interval;
        const RewindConfig rw = runtime_rewind_config(cfg);
        EXPECT_EQ(rw.enabled, c.want.enabled);
        EXPECT_EQ(rw.depth, c.want.depth);
        EXPECT_EQ(rw.interval, c.want.interval);
    }
}

TEST(YieldLog, OneOrEmptyMeansTheBaseFolderFile) {
    // Has to succeed first, because the expected path is built from the base folder it sets up.
    ASSERT_TRUE(host_paths_init(test_binary_path("gridholt").c_str()));
    const std::string base = host_base_file("yield_log_native.log");
    EXPECT_EQ(runtime_yield_log_path(nullptr), base);
    EXPECT_EQ(runtime_yield_log_path(""), base);
    EXPECT_EQ(runtime_yield_log_path("1"), base);
    EXPECT_EQ(runtime_yield_log_path("/tmp/y.log"), "/tmp/y.log");
    // Only the exact text "1" is special; "10" merely begins with it and is taken as a file name.
    EXPECT_EQ(runtime_yield_log_path("10"), "10");
}

TEST(Benchmark, FnvFoldTakesTheBytesLowestFirst) {
    // XOR with a zero byte changes nothing, so this is the starting value multiplied by the FNV
    // prime eight times.
    EXPECT_EQ(cosim_fnv_u64(0xCBF29CE484222325ull, 0), 0xA8C7F832281A39C5ull);  // FNV-1a-64 of eight zero bytes
    const uint64_t sound[3] = {1, 2, 3};
    EXPECT_EQ(benchmark_audio_state_hash(sound), 0x709F5D07B8A8D623ull);
    // The same three numbers in another order must hash differently, which a plain sum or XOR of
    // them would not do.
    const uint64_t swapped[3] = {2, 1, 3};
    EXPECT_NE(benchmark_audio_state_hash(swapped), benchmark_audio_state_hash(sound));
    const double t = benchmark_process_cpu_seconds();
    EXPECT_GT(t, 0.0);
    // A coarse check of the unit: a count in nanoseconds would pass 3600 after less than four
    // microseconds of work.
    EXPECT_LT(t, 3600.0);
}

// The rates are worked out from the report: 600 frames in 2 seconds give 300 fps and 2000 / 600 =
// 3.333333 ms per frame, and 600 / 1.5 gives 400 per CPU second. Hashes are written as 16
// upper-case hex digits, leading zeros included. Counters not set here are expected as "0".
TEST(Benchmark, LineIsOneJsonObjectWithEveryField) {
    BenchmarkReport r{};
    r.game = "KTB";
    r.frames = 600;
    r.seconds = 2.0;
    r.cpu_seconds = 1.5;
    r.state_hash = 0x00ABCDEF01234567ull;
    r.audio_state_hash = 0xFFFFFFFFFFFFFFFFull;
    r.workload_scope = "uncapped-core";
    r.requested_frames = 600;
    r.audio_flushes = 7;
    // 2 to the power 40 does not fit in 32 bits, so a counter cut short on its way into the line
    // would print as 0.
    r.mixed_fm_frames = 1ull << 40;
    r.native_direct_tails = 9;
    char line[2048];
    const int n = benchmark_format_line(r, line, sizeof line);
    const std::string s(line, n);
    const std::string prefix = "ZODEZUVUVODUZ_BENCHMARK ";
    ASSERT_EQ(s.compare(0, prefix.size(), prefix), 0);
    ASSERT_EQ(s.back(), '\n');
    // The prefix and the final newline are taken off, which leaves just the object for the parser.
    const FlatJson j = parse_flat_json(s.substr(prefix.size(), s.size() - prefix.size() - 1));
    ASSERT_TRUE(j.ok) << s;
    const std::vector<std::pair<const char*, const char*>> want = {
        {"game", "KTB"}, {"frames", "600"}, {"seconds", "2.000000000"}, {"fps", "300.000"},
        {"ms_per_frame", "3.333333"}, {"cpu_seconds", "1.500000000"}, {"cpu_fps", "400.000"}, {"cpu_cycles", "0"},
        {"cycles_per_frame", "0.000"}, {"state_fnv1a64", "00ABCDEF01234567"}, {"audio_state_fnv1a64", "FFFFFFFFFFFFFFFF"},
        {"vdp_plane_impl", "BATCHED"}, {"host_wait_native", "false"}, {"rb_digest_impl", "XXH64-v0.8.3"},
        {"workload_scope", "uncapped-core"}, {"requested_frames", "600"}, {"complete", "true"}, {"audio_flushes", "7"},
        {"mixed_fm_frames", "1099511627776"}, {"mixed_psg_frames", "0"}, {"audio_pushed_frames", "0"},
        {"audio_overflow_drops", "0"}, {"native_register_spans", "0"}, {"native_direct_calls", "0"},
        {"native_direct_tails", "9"}};
    // Together with the loop below this rules out surplus fields: if the counts agree and every
    // wanted name is found, nothing else is in the object.
    EXPECT_EQ(j.fields.size(), want.size());
    for (auto [k, v] : want) EXPECT_EQ(j.fields.count(k) ? j.fields.at(k) : "(missing)", v) << k;

    // With no frames and no usable times, the rates have to be printed as zero instead of inf or
    // nan, which are not valid JSON. The 600 requested frames stay, so the run counts as
    // incomplete.
    r.frames = 0;
    r.seconds = 0;
    r.cpu_seconds = -1;
    // The call that fills the buffer is an argument of the string's constructor, so it has
    // finished before the constructor copies from the buffer.
    const FlatJson z = parse_flat_json(std::string(line, benchmark_format_line(r, line, sizeof line)).substr(prefix.size()));
    ASSERT_TRUE(z.ok);
    EXPECT_EQ(z.fields.at("fps"), "0.000");
    EXPECT_EQ(z.fields.at("ms_per_frame"), "0.000000");
    EXPECT_EQ(z.fields.at("cpu_fps"), "0.000");
    EXPECT_EQ(z.fields.at("complete"), "false");
}

// A loop failure comes first and gives 2, even with a replay status of 3. After it a replay status
// that is not zero is returned as it is, also when a write failed. A failed write alone gives 2,
// and so does a run that ends short: 599 of 600 benchmark frames, or 12 of 300 measured ones. A
// plain run has no target to miss, so 10 frames are fine.
TEST(ExitCode, FailureReplayShortRunAndFinalWrites) {
    RunOptions plain, bench, measure;
    bench.benchmark = 600;
    measure.measure_runtime = 300;
    measure.measurement = true;
    struct Case {
        const RunOptions* opts;
        uint32_t frames;
        int failure, replay_status, write_failed, want;
    } cases[] = {
        {&plain, 10, 0, 0, 0, 0}, {&plain, 10, 1, 0, 0, 2},  {&plain, 10, 0, 2, 0, 2}, {&plain, 10, 0, 0, 1, 2},
        {&plain, 10, 0, 3, 0, 3}, {&plain, 10, 0, 3, 1, 3},  {&plain, 10, 1, 3, 0, 2},
        {&bench, 600, 0, 0, 0, 0}, {&bench, 599, 0, 0, 0, 2}, {&measure, 300, 0, 0, 0, 0}, {&measure, 12, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        FrameLoopResult r{};
        r.frames = c.frames;
        r.failure = c.failure;
        EXPECT_EQ(end_of_run_exit_code(r, *c.opts, c.replay_status, c.write_failed), c.want)
            << c.frames << " " << c.failure << c.replay_status << c.write_failed;
    }
}

}  // namespace
