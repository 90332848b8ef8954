// Hold-to-load's event handler over SDL virtual controllers: cancels, pad 1's shortcut requests,
// removal and hot-plug (by slot and by stored identity), and the overlay's place.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/frame_loop_services.h"
#include "host/input.h"
#include "host/overlay_host.h"
#include "host/video_setup.h"
#include "host/load_hold.h"
#include "settings/app_config.h"

namespace {

// Feeds hand-made SDL events straight to load_hold_event and checks the globals it changes: the
// hold in progress, the pending requests, the focus flag and the open pads. SDL is started once
// for the suite, and attach adds virtual controllers, opening one for a player on request. The
// globals outlive a test, which is why SetUp puts them back to known values and TearDown closes
// the pads before it detaches their devices.
class LoadHoldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        app_config_input_defaults();
        g_input_map.players[0].device = 2;
        g_input_map.states.enabled = 1;
        s_load_hold = LoadHold{};
        s_load_key = 0;
        s_load_hold_focused = 1;
        s_quickstate_slot = 4;
        g_pad_quicksave_pending = g_pad_quickload_pending = s_pad_rewind_pending = 0;
        s_use_assignments = 0;
    }
    void TearDown() override {
        gamepad_close_all();
        // Highest index first: detaching one renumbers the devices after it.
        for (auto it = attached.rbegin(); it != attached.rend(); ++it) SDL_JoystickDetachVirtual(*it);
        attached.clear();
        s_load_hold = LoadHold{};
        s_load_hold_focused = 0;
    }
    // Returns the device index, which SDL renumbers as devices come and go; the instance ID stays
    // with a device while it is attached. With open_into the pad is opened for the given player,
    // counted from 0.
    int attach(bool open_into = false, int player = 0) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        attached.push_back(index);
        if (open_into) {
            EXPECT_EQ(open_pad_at(index, player), 1);
        }
        return index;
    }
    static void event(SDL_Event e) { load_hold_event(&e, nullptr); }
    static void button(int b, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        // The event carries the instance ID of player 1's pad, so a test opens that pad with
        // attach(true) before it presses buttons.
        e.cbutton.which = g_pad_instance[0];
        e.cbutton.button = static_cast<Uint8>(b);
        event(e);
    }
    std::vector<int> attached;
};

TEST_F(LoadHoldTest, KeyReleaseAndFocusLossCancelAHold) {
    // The hold is written straight into the state, so no key press or clock is needed.
    s_load_hold = LoadHold{1000, kHoldKeyboard, 3, 0};
    s_load_key = SDLK_F3;
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_F2;
    event(up);
    EXPECT_EQ(s_load_hold.state, kHoldKeyboard) << "another key's release";
    up.key.keysym.sym = SDLK_F3;
    event(up);
    EXPECT_EQ(s_load_hold.state, 0) << "F3 released before 1,500 ms: nothing loads";
    EXPECT_EQ(s_load_key, 0);

    // s_load_key is 0 by now, so the focus event alone has to end this hold.
    s_load_hold = LoadHold{1000, kHoldKeyboard, 3, 0};
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    event(w);
    EXPECT_EQ(s_load_hold.state, 0) << "focus lost at 800 ms";
    EXPECT_EQ(s_load_hold_focused, 0);
    w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    event(w);
    EXPECT_EQ(s_load_hold_focused, 1);
}

TEST_F(LoadHoldTest, PadShortcutsBecomeRequestsExceptOnASixButtonPad) {
    attach(true);
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // A request holds the slot to use, here the 4 that SetUp put in s_quickstate_slot.
    EXPECT_EQ(g_pad_quicksave_pending, 4);
    EXPECT_EQ(g_pad_quickload_pending, 4);
    g_pad_quicksave_pending = g_pad_quickload_pending = 0;
    g_input_map.players[0].pad_type = 1;
    button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(g_pad_quicksave_pending + g_pad_quickload_pending, 0) << "a six-button pad's shoulders are game buttons";
    g_input_map.states.rewind = SDL_CONTROLLER_BUTTON_Y;
    button(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(s_pad_rewind_pending, 1);
    // Unfocused: a load request is dropped.
    g_input_map.players[0].pad_type = 0;
    // With pad_type back at 0 the shoulder counts as a shortcut again, so the missing request can
    // come from the focus flag alone.
    s_load_hold_focused = 0;
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(g_pad_quickload_pending, 0);
}

TEST_F(LoadHoldTest, UnpluggingPadOneCancelsItsHoldAndAPlugInFindsAPlayer) {
    attach(true);
    s_load_hold = LoadHold{1000, kHoldPad, 4, 0};
    g_pad_quicksave_pending = 4;
    // The name is read before the event, because handling the removal clears g_pads[0].
    const char* name = SDL_GameControllerName(g_pads[0]);
    const std::string line = std::string("[gamepad] P1 removed: ") + (name ? name : "(unnamed)") + "\n";
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    // SDL puts the instance ID in a removal event but the device index in an added event, which is
    // why fresh is passed as it is further down.
    e.cdevice.which = g_pad_instance[0];
    testing::internal::CaptureStderr();
    event(e);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    EXPECT_EQ(s_load_hold.state, 0);
    EXPECT_EQ(g_pads[0], nullptr);
    EXPECT_EQ(g_pad_quicksave_pending, 0);

    // Player 1 still has none, player 2 has one: a new pad goes to player 1.
    attach(true, 1);
    // Left unopened, so that the added event has to open it.
    const int fresh = attach();
    SDL_Event add{};
    add.type = SDL_CONTROLLERDEVICEADDED;
    add.cdevice.which = fresh;
    testing::internal::CaptureStderr();
    event(add);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(g_pads[0], nullptr);
    EXPECT_EQ(g_pad_instance[0], SDL_JoystickGetDeviceInstanceID(fresh));
}

TEST_F(LoadHoldTest, PadsAssignedByStoredIdentity) {
    // Both virtual controllers are built alike and share one GUID, so the GUID read from a fits b
    // too and gamepad_order has to tell them apart.
    const int a = attach(), b = attach();
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(a), guid, sizeof guid);
    // SDL writes the GUID in lower-case hex; the upper-case copy shows that the match ignores
    // case.
    for (char& c : guid) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    s_use_assignments = 1;
    g_input_map.players[0].device = 2;
    std::memcpy(g_input_map.players[0].gamepad_guid, guid, sizeof guid);
    g_input_map.players[0].gamepad_order = 2;   // the second controller with that identity
    g_input_map.players[0].assigned_instance = 0; // no instance remembered from an earlier plug-in
    SDL_Event add{};
    add.type = SDL_CONTROLLERDEVICEADDED;
    add.cdevice.which = b;
    testing::internal::CaptureStderr();
    event(add);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(g_pads[0], nullptr);
    EXPECT_EQ(g_pad_instance[0], SDL_JoystickGetDeviceInstanceID(b));
    // The instance is stored plus one, which keeps 0 free for "none": instance 0 is stored as 1.
    EXPECT_EQ(g_input_map.players[0].assigned_instance, g_pad_instance[0] + 1);
}

TEST(LoadHoldOverlay, PlaceAtTheBottomCentre) {
    // The box is 240 by 40 and ends 8 pixels above the bottom edge: (640 - 240) / 2 = 200 and 448
    // - 40 - 8 = 400.
    const LoadHoldRect r = load_hold_rect(640, 448);
    EXPECT_EQ(r.x, 200);
    EXPECT_EQ(r.y, 400);
    EXPECT_EQ(r.w, 240);
    EXPECT_EQ(r.h, 40);
    EXPECT_EQ(load_hold_rect(16, 448).w, 0);
    EXPECT_EQ(load_hold_rect(640, 16).w, 0);
    // A narrow picture shrinks the box to leave 16 pixels, 100 - 16 = 84, so at a width of 16
    // nothing is left.
    EXPECT_EQ(load_hold_rect(100, 100).w, 84);
}

}  // namespace
