// Saturn hosts name each gamepad player's controller from the poll, over SDL virtual controllers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "launcher/binding/pad_poll.h"
#include "launcher/model_ops.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Unlike the fixture with fake device operations, this one leaves the poll its own. Each test
// attaches its pads, and TearDown closes the opened controllers before it removes their devices.
class SaturnPadNames : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void TearDown() override {
        launcher_input_close_all();
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    }
    // Returns nothing because ASSERT_GE needs a void function. A failure ends this helper, not the
    // test that called it.
    static void attach(const char* name) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = name;
        ASSERT_GE(SDL_JoystickAttachVirtualEx(&d), 0) << SDL_GetError();
    }
};

TEST_F(SaturnPadNames, GamepadPlayersFollowTheConnectedPads) {
    attach("Saturn Pad A");
    attach("Saturn Pad B");
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    d.console_name = "SEGA SATURN";
    d.console_id = "saturn";
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    // source is 2 for a gamepad and 1 for the keyboard. choice counts from one in this setup: 2 is
    // the second of the two pads, 3 is one too many and 0 is none.
    struct Player {
        int source, choice;
        const char* shown;
    } players[] = {
        {2, 2, "Saturn Pad B"},          // the second connected pad
        {2, 3, "Gamepad disconnected"},  // a pad that is not there
        {1, 1, ""},                      // keyboard players keep no pad name
        {2, 0, "Gamepad disconnected"},  // no pad chosen
    };
    for (int p = 0; p < 4; ++p) {
        m->settings.source[p] = players[p].source;
        m->settings.gamepad_instance[p] = players[p].choice;
        // Emptied first, so a name found afterwards was written by the refresh.
        m->settings.gamepad_name[p][0] = '\0';
    }
    // The poll runs first, as the argument: it fills the pad table, and its count tells the
    // refresh how much of the table to use.
    launcher_model_refresh_pad_names(m.get(), launcher_input_poll(false));
    for (int p = 0; p < 4; ++p) EXPECT_STREQ(m->settings.gamepad_name[p], players[p].shown) << p;
    EXPECT_STREQ(launcher_model_player_src_label(m.get(), 0), "Saturn Pad B");

    // The pad goes away: the next poll says so.
    SDL_JoystickDetachVirtual(1);
    // Saturn Pad A is still connected, yet player 1 is not moved to it.
    launcher_model_refresh_pad_names(m.get(), launcher_input_poll(false));
    EXPECT_STREQ(m->settings.gamepad_name[0], "Gamepad disconnected");
    EXPECT_STREQ(launcher_model_player_src_label(m.get(), 0), "Gamepad disconnected");
}

}  // namespace
