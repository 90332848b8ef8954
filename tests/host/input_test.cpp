// Input collection over a fake key-state source and SDL virtual game controllers.
#include <gtest/gtest.h>

#include <cstdio>

#include <SDL.h>

#include <cstring>

#include "host/input.h"
#include "host/input_script.h"
#include "host/vantor_input.h"

namespace {

// Indexed by SDL scancode; a non-zero entry is a key held down. Tests write it directly, and the
// next collection sees it with no event pump.
uint8_t s_keys[kKeyStateMax];
const uint8_t* fake_keys(int* count) {
    *count = kKeyStateMax;
    return s_keys;
}

// Bits of the pad words.
constexpr uint16_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kB = 16, kC = 32, kA = 64, kStart = 128;
constexpr uint16_t kX = 256, kY = 512, kZ = 1024, kMode = 2048;

// SDL is started once for the suite, while bindings, keys, frame counters and pending requests are
// globals that each test gets fresh. A test sets up key states or virtual pads, then reads the
// result through collect() for whole records or input_current_mask() for one player.
class InputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        app_config_input_defaults();
        input_script_reset();
        std::memset(s_keys, 0, sizeof s_keys);
        g_input_key_state = fake_keys;
        g_gameplay_blocked = 0;
        g_input_frame = 0;
        g_script_start_frame = g_script_right_frame = 0;
        g_remote_keys = {};
        g_pad_quicksave_pending = g_pad_quickload_pending = 0;
    }
    void TearDown() override {
        // The controllers are closed while the virtual devices under them still exist.
        gamepad_close_all();
        for (int idx : attached_) SDL_JoystickDetachVirtual(idx);
        attached_.clear();
        g_input_key_state = SDL_GetKeyboardState;
    }

    // A virtual game controller opened into a player slot; its device index is returned.
    int attach_pad(int player) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        attached_.push_back(index);
        EXPECT_EQ(open_pad_at(index, player), 1);
        return index;
    }
    static SDL_Joystick* joy(int player) { return SDL_GameControllerGetJoystick(g_pads[player]); }
    static void set_button(int player, int button, bool down) {
        SDL_JoystickSetVirtualButton(joy(player), button, down ? 1 : 0);
        // SDL shows a virtual state only after an update, so the helper runs one before a test
        // reads the pad.
        SDL_GameControllerUpdate();
    }
    // Triggers rest at the bottom of their raw range.
    static void rest_axes(int player) {
        // SDL maps a trigger's raw range onto 0..32767, so a raw 0 would read as half pulled. The
        // two triggers are the last axes, which lets one comparison pick them out.
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
            set_axis(player, a, a >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? -32768 : 0);
    }
    static void set_axis(int player, int axis, int value) {
        SDL_JoystickSetVirtualAxis(joy(player), axis, static_cast<Sint16>(value));
        SDL_GameControllerUpdate();
    }
    static SimInput collect() {
        SimInput in;
        // The fill makes a field that collect_sim_input() forgets to write show up as 0xAA bytes
        // and not as a lucky zero.
        std::memset(&in, 0xAA, sizeof in);
        collect_sim_input(&in);
        return in;
    }

    std::vector<int> attached_;
};

TEST(RouterBinding, CodesHeldOnASnapshot) {
    vi_device d{};
    struct Case {
        uint32_t buttons;
        int axis;
        int value;
        uint32_t code;
        int threshold;
        int held;
    };
    // Codes 1..32 are the button bits 0..31. From 100 on each axis has two codes, 100 + 2 * axis
    // for negative and one more for positive, so axis 5 has 110 and 111; 112 binds nothing here.
    // 1003 needs both bits of 3 held, and 1000, with no bits, is not held even with every button
    // down.
    const Case cases[] = {
        {0, 0, 8000, 101, 8000, 0},  {0, 0, 8001, 101, 8000, 1},   {0, 0, -8001, 100, 8000, 1},
        {0, 0, -8000, 100, 8000, 0}, {0, 5, 20000, 111, 100, 1},  {0, 5, 20000, 110, 100, 0},
        {1, 0, 0, 1, 0, 1},          {1u << 31, 0, 0, 32, 0, 1},   {1, 0, 0, 2, 0, 0},
        {3, 0, 0, 1003, 0, 1},       {1, 0, 0, 1003, 0, 0},        {0xFFFFFFFF, 0, 0, 1000, 0, 0},
        {0xFFFFFFFF, 0, 0, 0, 0, 0}, {0xFFFFFFFF, 0, 0, 50, 0, 0}, {0xFFFFFFFF, 0, 32767, 112, 0, 0},
    };
    for (const Case& c : cases) {
        // A new snapshot per case, so an axis pushed by one case does not stay pushed in the next.
        d = vi_device{};
        d.buttons = c.buttons;
        d.axes[c.axis] = static_cast<int16_t>(c.value);
        EXPECT_EQ(vi_binding_held(&d, c.code, c.threshold), c.held) << "code " << c.code << " value " << c.value;
    }
    EXPECT_EQ(vi_binding_held(nullptr, 1, 0), 0);
}

TEST(InputThreshold, DeadzoneClampedToPercentOfTravel) {
    // 25% of 32767 is 8191.75, cut to 8191; percentages outside 0..100 are clamped first.
    EXPECT_EQ(gamepad_threshold(25), 8191);
    EXPECT_EQ(gamepad_threshold(-5), 0);
    EXPECT_EQ(gamepad_threshold(150), 32767);
}

TEST_F(InputTest, KeyboardBindingsAndSixButtonExtras) {
    // Players 1 (keyboard+pad), 2 and 3 on the keyboard; X bound for all of them.
    g_input_map.players[1].device = 1;
    g_input_map.players[2].device = 1;
    g_input_map.players[2].keys[kGenX] = 100;
    g_input_map.players[2].keys[kGenUp] = 101;
    s_keys[g_input_map.players[0].keys[kGenRight]] = 1;
    s_keys[g_input_map.players[0].keys[kGenX]] = 1;
    s_keys[g_input_map.players[1].keys[kGenX]] = 1;
    s_keys[g_input_map.players[1].keys[kGenMode]] = 1;
    s_keys[100] = 1;
    s_keys[101] = 1;
    SimInput in = collect();
    EXPECT_EQ(in.pads[0], kRight) << "three-button player 1 took X";
    EXPECT_EQ(in.pads[1], 0) << "three-button player 2 took X/Mode";
    EXPECT_EQ(in.pads[2], kUp | kX) << "players 3-6 take X whatever their pad type";
    EXPECT_EQ(in.six_button[0], 0);

    g_input_map.players[0].pad_type = 1;
    g_input_map.players[1].pad_type = 1;
    in = collect();
    EXPECT_EQ(in.pads[0], kRight | kX);
    EXPECT_EQ(in.pads[1], kX | kMode);
    EXPECT_EQ(in.six_button[0], 1);
    EXPECT_EQ(in.six_button[1], 1);
    EXPECT_EQ(in.present, 0b111u) << "keyboard players are present";
    EXPECT_EQ(in.reserved[0] | in.reserved[1], 0) << "record not cleared";

    // Out-of-range scancodes bind nothing.
    g_input_map.players[2].keys[kGenDown] = 512;
    g_input_map.players[2].keys[kGenLeft] = -1;
    // SDL has 512 scancodes, so 512 is one past the table and -1 is before it; both must be
    // dropped before the key array is indexed. Up and X stay, as one bad binding does not spoil
    // the others.
    EXPECT_EQ(input_current_mask(2), kUp | kX);
    EXPECT_EQ(input_current_mask(6), 0);
    EXPECT_EQ(input_current_mask(-1), 0);
}

// A press a hotkey took (Alt+Return) is no button until it is let go; Tab and the F-keys never are.
TEST_F(InputTest, KeysAHotkeyTakesAreNoButtons) {
    const int start = g_input_map.players[0].keys[kGenStart];
    ASSERT_GT(start, 0);
    s_keys[start] = 1;
    EXPECT_EQ(input_current_mask(0), kStart) << "a plain press is Start";
    input_key_taken(start);
    EXPECT_EQ(input_current_mask(0), 0) << "the hotkey's press";
    EXPECT_EQ(input_current_mask(0), 0) << "still held: still the hotkey's";
    s_keys[start] = 0;
    // This read is needed: it is the one that sees the key up and ends the hotkey's claim. Without
    // it, the next press would look like the same hold.
    EXPECT_EQ(input_current_mask(0), 0);
    s_keys[start] = 1;
    EXPECT_EQ(input_current_mask(0), kStart) << "the next press is the game's again";
    s_keys[start] = 0;
    for (int sc : {int(SDL_SCANCODE_TAB), int(SDL_SCANCODE_F1), int(SDL_SCANCODE_F7), int(SDL_SCANCODE_F11),
                   int(SDL_SCANCODE_F12)}) {
        g_input_map.players[0].keys[kGenA] = sc;
        s_keys[sc] = 1;
        EXPECT_EQ(input_current_mask(0), 0) << "scancode " << sc;
        s_keys[sc] = 0;
    }
}

TEST_F(InputTest, AxisThresholdIsStrictOnBothSidesOfTheDeadzone) {
    attach_pad(0);
    rest_axes(0);
    // Kind 2 is an axis, and the last field is the side that counts: 1 for positive, -1 for
    // negative.
    g_input_map.players[0].pads[kGenA] = PadBinding{2, SDL_CONTROLLER_AXIS_RIGHTX, 1};
    g_input_map.players[0].pads[kGenB] = PadBinding{2, SDL_CONTROLLER_AXIS_RIGHTY, -1};
    struct Case {
        int axis;
        int value;
        uint16_t expect;
    };
    // The default deadzone gives a threshold of 8191, and only a value beyond it counts: 8191 is
    // still rest, 8192 is a press. The left stick gives the directions by default, with up on the
    // negative side.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_RIGHTX, 8191, 0},   {SDL_CONTROLLER_AXIS_RIGHTX, 8192, kA},
        {SDL_CONTROLLER_AXIS_RIGHTY, -8191, 0},        {SDL_CONTROLLER_AXIS_RIGHTY, -8192, kB},
        {SDL_CONTROLLER_AXIS_LEFTX, 8192, kRight},     {SDL_CONTROLLER_AXIS_LEFTX, -8192, kLeft},
        {SDL_CONTROLLER_AXIS_LEFTY, -8192, kUp},       {SDL_CONTROLLER_AXIS_LEFTY, 8191, 0},
    };
    for (const Case& c : cases) {
        rest_axes(0);
        set_axis(0, c.axis, c.value);
        EXPECT_EQ(input_current_mask(0), c.expect) << "axis " << c.axis << " value " << c.value;
    }
    // Deadzone outside 0..100 is clamped: -5 means any push counts.
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) set_axis(0, a, 0);
    // Clamped to 0, the threshold is still strict, so a stick at rest presses nothing and a value
    // of 1 is enough.
    g_input_map.players[0].deadzone = -5;
    set_axis(0, SDL_CONTROLLER_AXIS_RIGHTX, 1);
    EXPECT_EQ(input_current_mask(0), kA);
    g_input_map.players[0].deadzone = 150;
    set_axis(0, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    EXPECT_EQ(input_current_mask(0), 0) << "full travel is not beyond a 100% deadzone";
}

TEST_F(InputTest, PadButtonsSixButtonExtrasAndShortcutButtons) {
    attach_pad(0);
    attach_pad(1);
    g_input_map.players[1].device = 2;
    // Default bindings: C on the west button, X on north, Mode on back.
    set_button(0, SDL_CONTROLLER_BUTTON_X, true);
    set_button(1, SDL_CONTROLLER_BUTTON_X, true);
    set_button(0, SDL_CONTROLLER_BUTTON_Y, true);
    set_button(1, SDL_CONTROLLER_BUTTON_Y, true);
    // West and north are down on both pads, but both players have the three-button type, so
    // north's X is dropped and C alone is left.
    SimInput in = collect();
    EXPECT_EQ(in.pads[0], kC);
    EXPECT_EQ(in.pads[1], kC);
    EXPECT_EQ(in.present, 0b11u);

    g_input_map.players[0].pad_type = 1;
    EXPECT_EQ(collect().pads[0], kC | kX);

    // A save shortcut on the west button takes player 1's C away, not player 2's.
    g_input_map.states.save = SDL_CONTROLLER_BUTTON_X;
    in = collect();
    EXPECT_EQ(in.pads[0], kX);
    EXPECT_EQ(in.pads[1], kC);
    g_input_map.states.enabled = 0;
    EXPECT_EQ(collect().pads[0], kC | kX) << "disabled shortcuts own no buttons";
}

TEST_F(InputTest, BlockedGameplayGivesZeroWordsButKeepsPresence) {
    attach_pad(0);
    g_input_map.players[2].device = 1;
    g_input_map.players[2].keys[kGenUp] = 100;
    s_keys[100] = 1;
    s_keys[g_input_map.players[0].keys[kGenStart]] = 1;
    g_input_script.active = 1;
    g_input_script.held[3] = kB;
    g_input_script.used[3] = 1;
    g_script_right_frame = 1;
    g_input_frame = 5;
    g_gameplay_blocked = 1;
    // Four sources are live at this point: player 1's Start key, the automation's Right, player
    // 3's key and the script's B for player 4. All of them have to vanish while gameplay is
    // blocked.
    SimInput in = collect();
    for (int p = 0; p < 6; ++p) EXPECT_EQ(in.pads[p], 0) << "player " << p + 1;
    // Bits 0, 2 and 3 are players 1, 3 and 4. Nothing but the script is set up for player 4, so
    // its presence comes from there; player 2 has no source at all.
    EXPECT_EQ(in.present, 0b1101u);
    g_gameplay_blocked = 0;
    in = collect();
    EXPECT_EQ(in.pads[0], kStart | kRight);
    EXPECT_EQ(in.pads[2], kUp);
    EXPECT_EQ(in.pads[3], kB) << "the script reaches players 3-6";
}

TEST_F(InputTest, AutomationWindowsPressStartAThenRight) {
    g_script_start_frame = 100;
    g_script_right_frame = 1000;
    struct Case {
        uint32_t frame;
        uint16_t expect;
    };
    // Start is down for two frames from 100. The A presses, also two frames long, begin at 800,
    // 850 and 900, and Right is held from frame 1000 with no end in the table.
    const Case cases[] = {{99, 0},    {100, kStart}, {101, kStart}, {102, 0},    {799, 0},       {800, kA},
                          {801, kA},  {802, 0},      {850, kA},     {851, kA},   {900, kA},      {901, kA},
                          {902, 0},   {999, 0},      {1000, kRight}, {5000, kRight}};
    for (const Case& c : cases) {
        g_input_frame = c.frame;
        EXPECT_EQ(collect().pads[0], c.expect) << "frame " << c.frame;
    }
    // Live input is added, not replaced.
    s_keys[g_input_map.players[0].keys[kGenUp]] = 1;
    g_input_frame = 100;
    EXPECT_EQ(collect().pads[0], kStart | kUp);
    // The remote source, when armed, adds its keys for player 1 only.
    g_remote_keys = {1, kDown};
    // The first field arms the source and the second is its mask. Opposite directions are not
    // cancelled, so Up and Down both reach the word.
    EXPECT_EQ(collect().pads[0], kStart | kUp | kDown);
}

TEST_F(InputTest, SameControllerIsNotOpenedForTwoPlayers) {
    const int index = attach_pad(0);
    testing::internal::CaptureStderr();
    // A controller belongs to one slot: the second open returns 0 and leaves slot 1 empty, so
    // another controller can still go there.
    EXPECT_EQ(open_pad_at(index, 1), 0);
    EXPECT_EQ(g_pads[1], nullptr);
    EXPECT_EQ(open_pad_at(index, 0), 0) << "an occupied slot took another controller";
    const int other = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    attached_.push_back(other);
    EXPECT_EQ(open_pad_at(other, 1), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[gamepad] P2: "), std::string::npos) << err;
    EXPECT_EQ(open_pad_at(99, 1), 0);
}

TEST_F(InputTest, OverlayMaskAndQuickRequests) {
    EXPECT_EQ(gamepad_overlay_mask(), 0);
    attach_pad(0);
    set_button(0, SDL_CONTROLLER_BUTTON_BACK, true);
    set_button(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    set_button(0, SDL_CONTROLLER_BUTTON_X, true);
    set_button(0, SDL_CONTROLLER_BUTTON_Y, true); // not a navigation button
    EXPECT_EQ(gamepad_overlay_mask(), kPadNavBack | kPadNavRightShoulder | kPadNavWest);

    EXPECT_EQ(gamepad_consume_quicksave(), 0);
    g_pad_quicksave_pending = 1;
    EXPECT_EQ(gamepad_consume_quicksave(), 1);
    EXPECT_EQ(g_pad_quicksave_pending, 0);
    // Consuming clears the request either way; otherwise one made with shortcuts off would fire
    // once they are turned on again.
    g_input_map.states.enabled = 0;
    g_pad_quickload_pending = 1;
    EXPECT_EQ(gamepad_consume_quickload(), 0) << "a request made while shortcuts are off is swallowed";
    EXPECT_EQ(g_pad_quickload_pending, 0);
}

TEST_F(InputTest, ControllerEventsThatCancelAHeldQuickLoad) {
    attach_pad(0);
    // SDL's button and removal events name a controller by instance id, not by device index.
    // Adding 50 gives an id that is not player 1's.
    const SDL_JoystickID p1 = g_pad_instance[0];
    auto button = [](uint32_t type, SDL_JoystickID which, int b) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = which;
        e.cbutton.button = static_cast<uint8_t>(b);
        return e;
    };
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = p1;
    EXPECT_EQ(gamepad_cancels_quickload(&removed), 1);
    removed.cdevice.which = p1 + 50;
    EXPECT_EQ(gamepad_cancels_quickload(&removed), 0);

    struct Case {
        int load;
        int pad_type;
        int enabled;
        uint32_t type;
        int which_other;
        int button;
        int expect;
    };
    // With the original shortcut, pressing Back or letting go of the right shoulder cancels; the
    // shoulder stops counting on a six-button pad or with shortcuts off. A single-button shortcut
    // goes by the release of that button: with 5, releasing 5 cancels, while releasing 6 or
    // pressing Back does not. With no shortcut set, the shoulder's release means nothing.
    const Case cases[] = {
        {kShortcutOriginal, 0, 1, SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_BACK, 1},
        {kShortcutOriginal, 0, 1, SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_BACK, 0},
        {kShortcutOriginal, 0, 1, SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_A, 0},
        {kShortcutOriginal, 0, 1, SDL_CONTROLLERBUTTONUP, 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1},
        {kShortcutOriginal, 1, 1, SDL_CONTROLLERBUTTONUP, 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0},
        {kShortcutOriginal, 0, 0, SDL_CONTROLLERBUTTONUP, 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0},
        {5, 0, 1, SDL_CONTROLLERBUTTONUP, 0, 5, 1},
        {5, 0, 1, SDL_CONTROLLERBUTTONUP, 0, 6, 0},
        {5, 0, 1, SDL_CONTROLLERBUTTONDOWN, 0, SDL_CONTROLLER_BUTTON_BACK, 0},
        {kShortcutNone, 0, 1, SDL_CONTROLLERBUTTONUP, 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0},
    };
    for (const Case& c : cases) {
        g_input_map.states.load = c.load;
        g_input_map.states.enabled = c.enabled;
        g_input_map.players[0].pad_type = c.pad_type;
        SDL_Event e = button(c.type, c.which_other ? p1 + 50 : p1, c.button);
        EXPECT_EQ(gamepad_cancels_quickload(&e), c.expect)
            << "load " << c.load << " button " << c.button << " type " << c.type;
    }
}

} // namespace

#include "host/frame_loop.h"
#include "host/frame_loop_services.h"

namespace {

// Back with the right shoulder opens the slots browser once per press of the pair.
TEST_F(InputTest, PadComboOpensTheSlotsBrowserOnItsRisingEdgeOnly) {
    attach_pad(0);
    RunOptions opts;
    FrameLoop L{};
    L.opts = &opts;
    L.running = 1;
    auto pass = [&] {
        s_browser_mode = 0;
        const int go_on = loop_pad_shortcuts(&L);
        // A pass that opened the browser returns 0 and does not copy the mask here, so the held
        // passes below return 1 only if loop_pad_shortcuts() keeps track of the pair itself.
        if (go_on) L.prev_pad_mask = L.pad_mask; // as the end of a pass does
        return go_on;
    };
    EXPECT_EQ(pass(), 1);
    set_button(0, SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(pass(), 1) << "Back alone is no combination";
    set_button(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    std::snprintf(s_status, sizeof s_status, "old");
    EXPECT_EQ(pass(), 0) << "the browser pass runs no guest frame";
    // SAVE STATES opened (its status cleared) and closed again: there is no renderer to draw on.
    EXPECT_STREQ(s_status, "");
    EXPECT_EQ(s_browser_mode, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pass(), 1) << "held combination reopened the browser";
    // Letting go of one of the two is enough for the next press to count as a new pair.
    set_button(0, SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_EQ(pass(), 1);
    set_button(0, SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(pass(), 0) << "a new press of the pair opens it again";

    // Disabled shortcuts own no combinations.
    g_input_map.states.enabled = 0;
    set_button(0, SDL_CONTROLLER_BUTTON_BACK, false);
    // This pass records Back as up. Skipped, the next press would look like a held pair and the 1
    // would prove nothing.
    pass();
    set_button(0, SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(pass(), 1);
}

// Player 1's Back fast-forwards a three-button pad only.
TEST_F(InputTest, PadBackFastForwardsOnlyAThreeButtonPad) {
    attach_pad(0);
    RunOptions opts;
    FrameLoop L{};
    L.opts = &opts;
    set_button(0, SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(loop_fast_forward(&L), 1);
    // Back is Mode by default on a six-button pad, so it cannot also be fast-forward.
    g_input_map.players[0].pad_type = 1;
    EXPECT_EQ(loop_fast_forward(&L), 0);
}

// With the loop reading the pads, an open controller is read on every pass and the scan for new
// ones without one waits a few ms; SDL's own pump takes the pads back for the modal screens.
TEST_F(InputTest, FrameLoopReadsOpenPadsEveryPassAndScansOtherwiseEvery8ms) {
    gamepad_loop_reads_pads(true);
    constexpr uint64_t kMs = 1000; // counter ticks a second: one tick a millisecond
    struct Case {
        uint64_t now, last;
        int ran;
    };
    // The scan is due once 8 ms have gone by, the limit included: 107 - 100 = 7 waits, 108 - 100 =
    // 8 runs.
    for (const Case& c : {Case{100, 0, 1}, Case{107, 100, 0}, Case{108, 100, 1}, Case{5000, 100, 1}})
        EXPECT_EQ(gamepad_loop_pump(c.now, kMs, c.last), c.ran) << c.now << " after " << c.last;

    attach_pad(0);
    EXPECT_EQ(gamepad_loop_pump(101, kMs, 100), 1) << "an open controller waited for the scan";
    RunOptions opts;
    FrameLoop L{};
    L.opts = &opts;
    L.running = 1;
    L.host.counter_frequency = kMs;
    L.pass_start = L.pad_scan_mark = 200;
    // Set without the set_button() helper, whose update call would deliver the press and hide
    // which pump read it.
    SDL_JoystickSetVirtualButton(joy(0), SDL_CONTROLLER_BUTTON_A, 1);
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GameControllerGetButton(g_pads[0], SDL_CONTROLLER_BUTTON_A), 0) << "SDL's pump still reads the pads";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // earlier tests' hotplug events
    // Only 1 ms after the last scan, so the read that follows is due to the open controller and
    // not to the 8 ms scan.
    ++L.pass_start;
    loop_handle_events(&L);
    EXPECT_EQ(SDL_GameControllerGetButton(g_pads[0], SDL_CONTROLLER_BUTTON_A), 1) << "the press waited a pass";
    EXPECT_EQ(L.pad_scan_mark, 201u);

    // The mode would carry over into later tests, so it has to be handed back before this one
    // ends; here the hand-back is also what is checked.
    gamepad_loop_reads_pads(false);
    SDL_JoystickSetVirtualButton(joy(0), SDL_CONTROLLER_BUTTON_A, 0);
    SDL_PumpEvents();
    EXPECT_EQ(SDL_GameControllerGetButton(g_pads[0], SDL_CONTROLLER_BUTTON_A), 0) << "the modal screens' pump lost the pads";
}

} // namespace
