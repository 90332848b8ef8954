// The dashboard's player panels and input choosers headless, over a table of connected pads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/pad_binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/binding/stores.h"
#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Draws the controller panel without a screen and checks it through the positions of its items and
// the settings that clicks change. open() builds a new gui and model from a host description, and
// frame() draws the panel and keeps the drawing function so that later clicks replay the same
// frame. Tests fill the global pad table with pad(), change m_->settings directly or by clicks,
// and draw again before they measure. A test that changes the host or console must go through
// open(), which discards the previous model.
class Players : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        // The global theme pointer refers to this fixture's member, so it is set before open()
        // draws and cleared in TearDown before the member is gone.
        g_th = &theme_;
        // The count alone decides which entries of the pad table are in use, so resetting it is
        // enough to unplug what an earlier test left.
        vui::g_pad_count = 0;
        open(genesis_desc());
    }
    void TearDown() override {
        g_th = nullptr;
        vui::g_pad_count = 0;
    }
    void open(LauncherHostDesc d, const std::function<void(LauncherModel*)>& adjust = {}) {
        // Destroys the old gui before the new one is made. Assigning directly would build the new
        // one while the old one still exists.
        gui_.reset();
        gui_ = std::make_unique<HeadlessGui>(1100, 880);
        m_ = std::make_unique<LauncherModel>();
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        // Runs after the model is set up and before the first frame, so its changes to the host
        // and settings do not pass through launcher_model_init.
        if (adjust) adjust(m_.get());
        for (int i = 0; i < 4; ++i) frame();  // nested fitted heights settle
    }
    // The controller panel alone in a window of width w (content width w, no padding).
    void frame(float w = 572) {
        // The width is captured by value, so clicks and extra frames made later through draw_ keep
        // the width of the last frame() call.
        draw_ = [this, w] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(w, 860));
            // Like the root window's body: no padding and no border over the panel's top row.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
            ImGui::Begin("##dash", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBringToFrontOnFocus);
            // The window has taken its padding and border at Begin. Popping here gives the panel's
            // own child windows the normal style again.
            ImGui::PopStyleVar(2);
            // Lets a test put another widget into the same window ahead of the panel.
            if (before_) before_();
            panel_controller_draw(m_.get(), &theme_);
            ImGui::End();
        };
        gui_->frame(draw_);
    }
    // An item counts as drawn when the shim has a rectangle under its name, which is why visible
    // labels and hidden "##" names are both used for lookups.
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // A missing item fails the test but does not stop it; the caller goes on with a rectangle of
    // zeros.
    ShimRect rect(const char* name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        return r;
    }
    bool click(const char* name) { return gui_->click(name, draw_); }
    // Opens the source combo and returns whether an entry is listed.
    void open_sources() {
        gui_->frame(draw_);
        // The combo is left alone when its "None" entry is showing, because a click on it would
        // close the list instead of opening it.
        if (drawn("None")) return;  // still open
        ASSERT_TRUE(click("##src"));
        // The entries are drawn in the frame after the click, so one more frame is needed before
        // they can be looked up.
        gui_->frame(draw_);
    }
    // Fills place i of the pad table; instance is the id of the connected device, not its place.
    void pad(int i, int instance, const char* name, const char* guid) {
        ConnectedPad& p = vui::g_pads[i];
        // Clears whatever an earlier test left in this place before the new values go in.
        p = ConnectedPad{};
        p.instance_id = instance;
        std::snprintf(p.name, sizeof p.name, "%s", name);
        std::snprintf(p.guid, sizeof p.guid, "%s", guid);
        // The count grows to cover the place but does not shrink. Unplugging is done by setting
        // the count by hand.
        vui::g_pad_count = std::max(vui::g_pad_count, i + 1);
    }
    // A rectangle carries no text, so tests recognise which status is shown by comparing its width
    // with the width of the expected words.
    float text_w(const char* s) { return ImGui::CalcTextSize(s).x; }
    // Starts from the Genesis description and changes the console's name, id and player count, so
    // everything else stays as on the Genesis.
    static LauncherHostDesc console(const char* name, const char* id, int players) {
        LauncherHostDesc d = genesis_desc();
        d.console_name = name;
        d.console_id = id;
        d.player_count = players;
        return d;
    }

    LauncherTheme theme_{};
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_, before_;
};

// Shared by the pads that must look like the same kind of device, so that name, place or instance
// has to tell them apart.
constexpr const char* kGuid = "03000000de280000ff11000001000000";

TEST_F(Players, GenesisWithoutPadsShowsTwoTabsAndAnUnassignedPlayer) {
    EXPECT_TRUE(drawn("Player 1"));
    EXPECT_TRUE(drawn("Player 2"));
    EXPECT_TRUE(drawn("##player_title"));
    ShimRect three = rect("3-Button"), six = rect("6-Button");
    EXPECT_FLOAT_EQ(three.h, 28);
    // The type buttons stand side by side with a gap of four pixels.
    EXPECT_FLOAT_EQ(six.x, three.x + three.w + 4);
    EXPECT_STREQ(launcher_model_player_src_label(m_.get(), 0), "None");
    EXPECT_FLOAT_EQ(rect("##status").w, text_w("not assigned"));
    EXPECT_FLOAT_EQ(rect("Configure").h, 32);
}

// The status dot and its text stand on one line, centred in the Configure button's 32-pixel row,
// both for the panel's half-width status and for a connected player.
TEST_F(Players, StatusDotAndTextShareTheConfigureRow) {
    // Source 0 is an unassigned player and source 1 the keyboard, which counts as connected
    // without any pad.
    for (int source : {0, 1}) {
        m_->settings.source[0] = source;
        frame();
        const ShimRect dot = rect("##status_dot"), text = rect("##status"), configure = rect("Configure");
        const float fs = ImGui::GetFontSize();
        SCOPED_TRACE(source);
        EXPECT_FLOAT_EQ(text.y, dot.y) << "the text sits on the dot's line";
        EXPECT_FLOAT_EQ(text.h, dot.h);
        // Centring a line of font height fs in the 32-pixel button leaves half of the rest above
        // it; a 16-pixel font would start 8 pixels down.
        EXPECT_FLOAT_EQ(dot.y, configure.y + (32 - fs) * 0.5f);
        // The dot is ten pixels wide and is followed by a gap of eight.
        EXPECT_FLOAT_EQ(text.x, dot.x + 10 + 8);
        EXPECT_GT(dot.x, configure.x + configure.w) << "after the button";
        // Where the glyphs land, not only the item's box: the text is drawn by hand.
        float x = 0, top = 0;
        ASSERT_TRUE(headless_text_at(source ? "connected" : "not assigned", &x, &top));
        EXPECT_NEAR(top, dot.y, 1.0f) << "drawn on the dot's line (glyphs stand on whole pixels)";
        EXPECT_NEAR(x, text.x, 1.0f) << "drawn in its box";
    }
}

TEST_F(Players, SecondTabChoosesItsOwnPadTypeAndConfigureOpensItsPage) {
    ASSERT_TRUE(click("Player 2"));
    EXPECT_EQ(m_->player_tab, 1);
    ASSERT_TRUE(click("6-Button"));
    // The choice goes to the player of the open tab, and the first player's type must stay as it
    // was.
    EXPECT_EQ(m_->settings.port_type[1], 1);
    EXPECT_EQ(m_->settings.port_type[0], 0);
    ASSERT_TRUE(click("Configure"));
    EXPECT_EQ(m_->view, kViewController);
    // Configure passes on the player of the open tab, so the page opens for the second player.
    EXPECT_EQ(m_->selected_player, 1);
}

TEST_F(Players, NoPadListsNoneKeyboardAndADisabledNote) {
    open_sources();
    EXPECT_TRUE(drawn("None"));
    EXPECT_TRUE(drawn("Keyboard"));
    // The click succeeds because the note has a rectangle, but the entry is disabled, so the
    // source stays at None.
    ASSERT_TRUE(click("(no gamepad connected)"));
    EXPECT_EQ(m_->settings.source[0], 0);
}

TEST_F(Players, PadsOfOneNameAreNumberedAndOneInUseIsDisabled) {
    pad(0, 0, "Name", kGuid);
    pad(1, 1, "Name", kGuid);
    // A pad whose own name is just "Gamepad" is listed as "Controller".
    pad(2, 7, "Gamepad", "030000005e0400008e02000010010000");
    m_->settings.source[1] = 2;
    // The setting holds the device's instance id plus one, so 1 stands for id 0 and 0 is left to
    // mean that no instance is set.
    m_->settings.gamepad_instance[1] = 1;  // player 2 holds the first
    std::snprintf(m_->settings.gamepad_guid[1], 40, "%s", kGuid);
    frame();
    open_sources();
    EXPECT_TRUE(drawn("Name"));
    EXPECT_TRUE(drawn("Name (2)"));
    EXPECT_TRUE(drawn("Controller"));
    // The entry can be found and clicked, but since player 2 holds that pad the click changes
    // nothing.
    ASSERT_TRUE(click("Name"));
    EXPECT_EQ(m_->settings.source[0], 0) << "in use by player 2";
    open_sources();
    ASSERT_TRUE(click("Name (2)"));
    EXPECT_EQ(m_->settings.source[0], 2);
    // The second pad has instance id 1, which is stored as 2.
    EXPECT_EQ(m_->settings.gamepad_instance[0], 2);
    EXPECT_STREQ(m_->settings.gamepad_guid[0], kGuid);
    EXPECT_FLOAT_EQ(rect("##status").w, text_w("connected"));
    // Keyboard clears the pad fields.
    open_sources();
    ASSERT_TRUE(click("Keyboard"));
    EXPECT_EQ(m_->settings.source[0], 1);
    // Instance and GUID go together; a leftover of either would still point to a pad while the
    // source is the keyboard.
    EXPECT_EQ(m_->settings.gamepad_instance[0], 0);
    EXPECT_STREQ(m_->settings.gamepad_guid[0], "");
}

TEST_F(Players, PresenceIsAMatchingPadAndInstanceZeroCounts) {
    pad(0, 0, "Pad", kGuid);
    m_->settings.source[0] = 2;
    m_->settings.gamepad_instance[0] = 1;  // instance 0
    std::snprintf(m_->settings.gamepad_guid[0], 40, "%s", kGuid);
    frame();
    EXPECT_FLOAT_EQ(rect("##status").w, text_w("connected"));
    vui::g_pad_count = 0;  // unplugged
    frame();
    // The binding survives the unplugging, so the status says "disconnected" and not "not
    // assigned".
    EXPECT_FLOAT_EQ(rect("##status").w, text_w("disconnected"));
    // By GUID only, a pad of that GUID plugged in again is found.
    m_->settings.gamepad_instance[0] = 0;
    pad(0, 5, "Pad", kGuid);
    frame();
    EXPECT_FLOAT_EQ(rect("##status").w, text_w("connected"));
}

// Two pads of one GUID chosen in reverse order, as settings.ini gives them: each player takes the
// pad at its place; a player whose pad is pulled out keeps its GUID and a place no other player's pad
// holds, and takes the next pad of its kind plugged in there.
TEST_F(Players, PadPlacesFollowTheChoiceThroughHotPlugging) {
    pad(0, 3, "Twin", kGuid);
    pad(1, 4, "Twin", kGuid);
    LauncherSettingsRecord& s = m_->settings;
    for (int p : {0, 1}) {
        s.source[p] = 2;
        s.gamepad_instance[p] = 0;
        std::snprintf(s.gamepad_guid[p], 40, "%s", kGuid);
        // Places count from 1 among the pads of one GUID. Player 1 gets place 2 and player 2 gets
        // place 1, the reverse of the table.
        s.gamepad_order[p] = 2 - p;
    }
    const struct {
        const char* what;
        std::function<void()> plug;
        // Instances are ids plus one: the pads with ids 3 and 4 appear as 4 and 5, the later one
        // with id 9 as 10, and 0 marks a player who is waiting.
        int instance[2], order[2];
        const char* shown[2];
    } steps[] = {
        {"each takes the pad at its place", [] {}, {5, 4}, {2, 1}, {"Twin (2)", "Twin"}},
        {"player 2's pad pulled out: player 1's is now the first, player 2 waits second",
         [&] {
             // Pulling out the first pad moves the other one up in the table, as the list of
             // connected pads closes its gaps.
             vui::g_pads[0] = vui::g_pads[1];
             vui::g_pad_count = 1;
         },
         {5, 0}, {1, 2}, {"Twin", "Twin"}},
        {"one of the kind plugged in after it: player 2's again", [&] { pad(1, 9, "Twin", kGuid); }, {5, 10}, {1, 2},
         {"Twin", "Twin (2)"}},
        {"player 1's pulled out too: it waits behind player 2's",
         [&] {
             vui::g_pads[0] = vui::g_pads[1];
             vui::g_pad_count = 1;
         },
         {0, 10}, {2, 1}, {"Twin", "Twin"}},
    };
    // The steps build on each other: each starts from the pads and settings that the one before
    // left, so their order cannot be changed.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.plug();
        // Places are worked out from the table as it now stands, so this must follow the plugging
        // and come before the checks.
        launcher_model_track_pad_places(m_.get(), vui::g_pad_count);
        for (int p : {0, 1}) {
            EXPECT_EQ(s.gamepad_instance[p], step.instance[p]) << p;
            EXPECT_EQ(s.gamepad_order[p], step.order[p]) << p;
            EXPECT_STREQ(s.gamepad_guid[p], kGuid) << p;
            EXPECT_STREQ(launcher_model_player_src_label(m_.get(), p), step.shown[p]) << p;
        }
    }
    // A pad taken by its name in the list, the record holding no GUID: the GUID and place are kept.
    s.source[1] = 0;
    s.gamepad_guid[0][0] = '\0';
    s.gamepad_order[0] = 0;
    s.gamepad_instance[0] = 10;
    launcher_model_track_pad_places(m_.get(), vui::g_pad_count);
    EXPECT_STREQ(s.gamepad_guid[0], kGuid);
    EXPECT_EQ(s.gamepad_order[0], 1);
}

TEST_F(Players, GuidOnlyBindingsShareIdenticalPadsOneEach) {
    pad(0, 3, "Twin", kGuid);
    pad(1, 4, "Twin", kGuid);
    for (int p : {0, 1}) {
        m_->settings.source[p] = 2;
        m_->settings.gamepad_instance[p] = 0;
        std::snprintf(m_->settings.gamepad_guid[p], 40, "%s", kGuid);
    }
    // Both players ask for the same GUID, and the first match may not be given out twice: player 1
    // gets table entry 0 and player 2 entry 1.
    EXPECT_EQ(player_connected_pad(m_.get(), 0), 0);
    EXPECT_EQ(player_connected_pad(m_.get(), 1), 1);
    // Player 1 sees player 2's pad taken and its own free.
    frame();
    open_sources();
    // Player 2 has no instance stored, yet the pad it was given by GUID is treated as in use.
    ASSERT_TRUE(click("Twin (2)"));
    EXPECT_EQ(m_->settings.gamepad_instance[0], 0) << "player 2's pad stays disabled";
    open_sources();
    ASSERT_TRUE(click("Twin"));
    // Choosing from the list stores the exact device, id 3 plus one, in place of the match by GUID
    // alone.
    EXPECT_EQ(m_->settings.gamepad_instance[0], 4);
}

TEST_F(Players, ShouldersStepTheTabsUnlessATextFieldListens) {
    // The press is handed to the shim directly and takes effect in the next frame; no pad has to
    // be in the table.
    shim_note_pad_down(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    frame();
    EXPECT_EQ(m_->player_tab, 1);
    shim_note_pad_down(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    frame();
    EXPECT_EQ(m_->player_tab, 0) << "wraps";
    static char text[16];
    bool focus = true;
    before_ = [&] {
        // Focus is asked for in the first frame only, after which the field keeps it by itself.
        if (focus) ImGui::SetKeyboardFocusHere();
        focus = false;
        ImGui::InputText("##field", text, sizeof text);
    };
    // Focus requested in one frame reaches the field in a following one, so two frames pass before
    // the button is pressed.
    frame();
    frame();
    shim_note_pad_down(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    frame();
    // The same press moved the tab twice above; with the text field active it must leave the tab
    // at 0.
    EXPECT_EQ(m_->player_tab, 0);
    // The function refers to local variables of this test, so it is dropped before they end.
    before_ = nullptr;
}

TEST(PadLabel, CodesAsTheStoreWritesThem) {
    // Zero and negative codes are unbound. Small codes are a button's index plus one, 100 and 101
    // the two directions of the first axis, and codes from 1000 a mask of buttons: 1005 has bits 0
    // and 2, giving "a + x". An empty mask is unbound, and a code with no known name becomes
    // "button".
    struct Case {
        int code;
        const char* text;
    } cases[] = {{0, "(unbound)"}, {-3, "(unbound)"}, {1, "a"}, {5, "select"}, {100, "leftx-"}, {101, "leftx+"},
                 {1005, "a + x"}, {1000, "(unbound)"}, {8, "l3"}, {9, "r3"}, {10, "l1"}, {11, "r1"},
                 {1000 + (1 << 9) + (1 << 10), "l1 + r1"}, {99, "button"}, {1000 + (1 << 30), "button"}};
    for (const Case& c : cases) {
        char out[96];
        settings_pad_label(c.code, out, sizeof out);
        EXPECT_STREQ(out, c.text) << c.code;
    }
    char small[4];
    // Four bytes hold three characters and the closing zero, so "a + x" is cut to "a +" and still
    // ends properly.
    settings_pad_label(1005, small, sizeof small);
    EXPECT_STREQ(small, "a +");
}

TEST_F(Players, OneMaskBitDrawsNoStrip) {
    // Only bit 1 is set, so player 2 is the one player shown. With a single player there is
    // nothing to switch between and the tabs are left out.
    open(genesis_desc(), [](LauncherModel* m) { m->host.port_flags = 0b10; });
    EXPECT_FALSE(drawn("Player 1"));
    EXPECT_FALSE(drawn("Player 2"));
    ASSERT_TRUE(click("Configure"));
    // Configure must open player 2, the player whose bit is set, and not fall back to the first.
    EXPECT_EQ(m_->selected_player, 1);
}

TEST_F(Players, ThirteenTypesGiveTwelveButtonsOf44) {
    // The host record points to these arrays, and the function passed to open() captures nothing,
    // so both are static.
    static FixedControllerType types[13];
    static char labels[13][8];
    for (int i = 0; i < 13; ++i) {
        std::snprintf(labels[i], sizeof labels[i], "T%d", i);
        types[i] = {i, 0xff, 0, labels[i], nullptr, nullptr};
    }
    open(genesis_desc(), [](LauncherModel* m) {
        m->host.fixed_types = types;
        m->host.fixed_type_count = 13;
    });
    // The panel is bordered: its content is the window less the child's padding.
    const float pad = ImGui::GetStyle().WindowPadding.x;
    // Twelve buttons of 44 pixels and eleven gaps of 4 fill exactly 572, so the frame is widened
    // by the padding on both sides to leave that much content.
    frame(572 + 2 * pad);
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(rect(labels[i]).w, 44) << i;
    // The row stops at twelve, so the last of the thirteen types gets no button.
    EXPECT_FALSE(drawn("T12"));
}

// Clicking the type whose picture the host has draws that picture in the panel, and back.
TEST_F(Players, ChoosingATypeDrawsItsPicture) {
    static const FixedControllerType types[] = {{0, 0x3, 0, "3-Button", nullptr, nullptr},
                                                {1, 0x3, 0, "6-Button", nullptr, "pad6.tga"}};
    open(genesis_desc(), [](LauncherModel* m) {
        m->host.fixed_types = types;
        m->host.fixed_type_count = 2;
    });
    const LauncherTexture saved_pad = g_pad;
    g_pad = {11, 64, 32};
    // Pictures are kept by the position of the type in the host's list, so index 1 belongs to
    // "6-Button".
    g_type_art[1] = {22, 64, 32};
    // Looks through the finished draw lists for the two test textures and ignores others such as
    // the font. An id is listed once per drawing command, so the comparisons also catch a picture
    // drawn twice or both drawn together.
    auto drawn_texture = [] {
        std::vector<uintptr_t> ids;
        const ImDrawData* d = ImGui::GetDrawData();
        for (int i = 0; d && i < d->CmdListsCount; ++i)
            for (const ImDrawCmd& c : d->CmdLists[i]->CmdBuffer)
                if (c.ElemCount && (uintptr_t(c.TextureId) == 11 || uintptr_t(c.TextureId) == 22))
                    ids.push_back(uintptr_t(c.TextureId));
        return ids;
    };
    frame();
    EXPECT_EQ(drawn_texture(), std::vector<uintptr_t>{11});
    ASSERT_TRUE(click("6-Button"));
    EXPECT_EQ(m_->settings.port_type[0], 1);
    // The draw data belongs to the latest frame, so the panel is drawn once more with the new type
    // before the textures are read.
    frame();
    EXPECT_EQ(drawn_texture(), std::vector<uintptr_t>{22}) << "the host's 6-Button picture";
    ASSERT_TRUE(click("3-Button"));
    frame();
    EXPECT_EQ(drawn_texture(), std::vector<uintptr_t>{11});
    // The textures are globals with made-up ids, so they are put back before another test draws
    // with them.
    g_type_art[1] = {};
    g_pad = saved_pad;
}

TEST_F(Players, HostTypePictureOfThePlayersTypeReplacesThePad) {
    // Type 7 appears twice, for player 2 with mask 0x2 and for player 1 with mask 0x1. The entry
    // must match both the type and the player's bit.
    static const FixedControllerType types[] = {{5, 0x1, 0, "Pad", nullptr, nullptr},
                                                {7, 0x2, 0, "Wheel", nullptr, "wheel.tga"},
                                                {7, 0x1, 0, "Wheel", nullptr, "wheel.tga"}};
    open(genesis_desc(), [](LauncherModel* m) {
        m->host.fixed_types = types;
        m->host.fixed_type_count = 3;
    });
    const LauncherTexture saved_pad = g_pad;
    g_pad = {11, 8, 8};
    g_type_art[1] = {22, 8, 8};  // only the second entry's picture loaded
    struct Case {
        int player, type;
        uint32_t want;
    } cases[] = {{1, 7, 22}, {1, 5, 11}, {0, 7, 11}, {0, 5, 11}};
    // Player 2 with type 7 finds entry 1 and its texture 22. Player 1 with type 7 finds entry 2,
    // whose picture is not loaded, and type 5 names no picture, so these cases fall back to the
    // pad, texture 11.
    for (const Case& c : cases) {
        m_->settings.port_type[c.player] = c.type;
        EXPECT_EQ(player_pad_art(m_.get(), c.player).name, c.want) << c.player << " " << c.type;
    }
    g_type_art[1] = {};
    g_pad = saved_pad;
}

TEST_F(Players, AnUnavailableTypeIsDisabledWithItsReason) {
    // A profile without pad modes offers Analog and D-Pad; a keyboard has no analog sticks.
    LauncherHostDesc d = console("SUPER NINTENDO", "snes", 2);
    open(d, [](LauncherModel* m) { m->settings.source[0] = 1; m->settings.port_type[0] = 2; });
    ShimRect analog = rect("Analog");
    // The pointer rests inside the button for two frames so that the hover is noticed and the
    // tooltip drawn.
    gui_->pointer(analog.x + 5, analog.y + 5);
    frame();
    frame();
    EXPECT_TRUE(HeadlessGui::tooltip_shown());
    ASSERT_TRUE(click("Analog"));
    // The click lands on a disabled button, so the type stays at the value set above.
    EXPECT_EQ(m_->settings.port_type[0], 2);
}

TEST_F(Players, PlayStationCardIsWideFrom480) {
    open(console("PLAYSTATION", "psx", 2));
    const float pad = ImGui::GetStyle().WindowPadding.x;
    // Tests the limit from both sides. The padding is added to the window, so the panel's content
    // is exactly 480 or 479 wide.
    for (float a : {480.0f, 479.0f}) {
        frame(a + 2 * pad);
        ShimRect art = rect("##pad_image"), src = rect("##src"), conf = rect("Configure");
        if (a >= 480) {
            EXPECT_FLOAT_EQ(art.w, 132);
            EXPECT_FLOAT_EQ(art.h, 86);
            // The column begins 150 pixels from the picture's left edge: 132 for the picture and
            // 18 between them.
            EXPECT_FLOAT_EQ(conf.x, art.x + 150) << "the right column";
            EXPECT_FLOAT_EQ(conf.w, 150);
            EXPECT_LE(src.w, 300);
        } else {
            EXPECT_FLOAT_EQ(art.w, 120);
            EXPECT_FLOAT_EQ(art.h, 78);
            // One pixel narrower, the controls no longer fit beside the smaller picture and move
            // below it.
            EXPECT_GT(conf.y, art.y + art.h);
        }
    }
}

TEST_F(Players, MousePortComboSwapsPlayersOneAndTwo) {
    LauncherHostDesc d = console("PLAYSTATION", "psx", 1);
    open(d, [](LauncherModel* m) {
        m->host.ps_mouse_supported = 1;
        m->host.player_count = 1;
        // Source 3 is the mouse, held by player 1 at first. Player 2 has a pad with every field
        // filled, so a field missed by the swap would show.
        m->settings.source[0] = 3;
        m->settings.deadzone[0] = 11;
        m->settings.source[1] = 2;
        m->settings.deadzone[1] = 22;
        m->settings.gamepad_instance[1] = 6;
        std::snprintf(m->settings.gamepad_guid[1], 40, "%s", kGuid);
        std::snprintf(m->settings.gamepad_name[1], 64, "%s", "Pad");
    });
    ASSERT_TRUE(click("##mouse_port"));
    gui_->frame(draw_);
    ASSERT_TRUE(click("Mouse in port 2"));
    const LauncherSettingsRecord& s = m_->settings;
    // Everything belonging to a player changes sides, not just the source: a deadzone or GUID left
    // behind would apply to the other player's device.
    EXPECT_EQ(s.source[0], 2);
    EXPECT_EQ(s.source[1], 3);
    EXPECT_EQ(s.deadzone[0], 22);
    EXPECT_EQ(s.deadzone[1], 11);
    EXPECT_EQ(s.gamepad_instance[0], 6);
    EXPECT_STREQ(s.gamepad_guid[0], kGuid);
    EXPECT_STREQ(s.gamepad_name[0], "Pad");
    // Player 1 had no GUID, and that empty value has to move across as well, or both players would
    // claim the same pad.
    EXPECT_STREQ(s.gamepad_guid[1], "");
}

TEST_F(Players, SnesMovesAPadInUseToThisPlayer) {
    pad(0, 2, "Pad", kGuid);
    open(console("SUPER NINTENDO", "snes", 2), [](LauncherModel* m) {
        m->settings.source[1] = 2;
        // The pad's instance id is 2, stored as 3, so player 2 is holding it when the list opens.
        m->settings.gamepad_instance[1] = 3;
        std::snprintf(m->settings.gamepad_guid[1], 40, "%s", kGuid);
    });
    open_sources();
    ShimRect e = rect("Pad");
    gui_->pointer(e.x + 5, e.y + 5);
    gui_->frame(draw_);
    // Hovering the entry brings up a tooltip before anything is changed.
    gui_->frame(draw_);
    EXPECT_TRUE(HeadlessGui::tooltip_shown());
    ASSERT_TRUE(click("Pad"));
    // Here a pad in use can still be chosen, unlike on the Genesis: it goes to this player, and
    // the old one is set to None so that the two do not share it.
    EXPECT_EQ(m_->settings.gamepad_instance[0], 3);
    EXPECT_EQ(m_->settings.source[1], 0) << "its old player is unassigned";
}

TEST_F(Players, NesListsPadsOfOneNameUnderOneLabel) {
    pad(0, 0, "Same", kGuid);
    pad(1, 1, "Same", kGuid);
    open(console("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2));
    open_sources();
    EXPECT_TRUE(drawn("Same"));
    // On this console, pads of one name get no number, so the second one does not appear under a
    // label of its own.
    EXPECT_FALSE(drawn("Same (2)"));
}

TEST_F(Players, GunConPortOffersOnlyTheMouse) {
    open(console("PLAYSTATION", "psx", 2), [](LauncherModel* m) {
        m->host.guncon_supported = 1;
        // Source 4 is the GunCon, which turns the list into pointer choices and adds the note
        // checked below.
        m->settings.source[0] = 4;
    });
    open_sources();
    EXPECT_TRUE(drawn("None"));
    EXPECT_TRUE(drawn("Mouse"));
    EXPECT_TRUE(drawn("##pointer_note"));
    EXPECT_FALSE(drawn("Keyboard"));
    EXPECT_FLOAT_EQ(rect("##pointer_note").w, text_w("A GunCon is aimed with the mouse only."));
}

// A host's built-in microphone in place of player 1's controller.
struct FakeMic {
    // Op 0 asks for the current state, and the panel sends it while drawing, so it is not
    // recorded. The other ops are commands: 1 starts the test and 2 stops it, and they are logged
    // with the chosen device as "op:choice;".
    static void callback(void* ud, int op, int choice, FixedControllerStatus* st) {
        FakeMic& mic = *static_cast<FakeMic*>(ud);
        if (op == 0) {
            st->testing = mic.testing;
            st->level = 1.7f;
            std::memset(st->status, 'x', sizeof st->status);  // runs on: cut at the record's end
        } else {
            mic.ops += std::to_string(op) + ":" + std::to_string(choice) + ";";
            mic.testing = op == 1;
        }
    }
    int testing = 0;
    std::string ops;
};

TEST_F(Players, FixedControllerReplacesItsPlayersPanel) {
    static const char* const kChoices[] = {"Default", "USB Mic", "Headset"};
    FakeMic mic;
    // Both start out of range on purpose. Opening the launcher corrects them through the pointers
    // in the record, 99 to index 2 and 45 to 30.
    int32_t choice = 99, gain = 45;
    VantorLauncherCFixedController fc{};
    // Port 0 is player 1, so that player's panel is replaced and player 2 keeps the usual one.
    fc.port = 0;
    fc.name = "MICROPHONE";
    fc.detail = "Built into controller 2";
    fc.description = "Speak to scare the rabbits.";
    fc.choice_label = "Input device";
    fc.choices = kChoices;
    fc.choice_count = 3;
    fc.choice = &choice;
    fc.user_data = &mic;
    fc.callback = FakeMic::callback;
    fc.input_gain = &gain;
    LauncherHostDesc d = genesis_desc();
    d.fixed_controller = &fc;
    open(d);
    EXPECT_EQ(choice, 2) << "clamped to the last of three choices";
    EXPECT_EQ(gain, 30);
    for (const char* shown : {"fixed_controller", "##fixed_name", "##fixed_device_choice", "##fixed_detail",
                              "##fixed_description", "Microphone boost", "##fixed_input_gain", "##fixed_status",
                              "Player 2"})
        EXPECT_TRUE(drawn(shown)) << shown;
    // The level is hidden until a test is running, and no picture was given in the record.
    for (const char* hidden : {"Configure", "##src", "3-Button", "##fixed_level", "##fixed_image"})
        EXPECT_FALSE(drawn(hidden)) << hidden;
    EXPECT_FLOAT_EQ(rect("fixed_controller").w, 572);
    ASSERT_TRUE(click("Test microphone"));
    // The click set testing in the fake. The next frame asks for the state again, and only then is
    // the level drawn.
    frame();
    EXPECT_TRUE(drawn("##fixed_level"));
    ASSERT_TRUE(click("Stop microphone test"));
    // Start and stop both carry choice 2, the clamped value and not the 99 first given.
    EXPECT_EQ(mic.ops, "1:2;2:2;");
    ASSERT_TRUE(click("Player 2"));
    EXPECT_TRUE(drawn("Configure")) << "the other player keeps its panel";
    EXPECT_FALSE(drawn("fixed_controller"));

    fc.name = "";  // a record without a name is not used
    // Opening builds a new model, so the tab is back on player 1, whose normal panel must now be
    // there.
    open(d);
    EXPECT_EQ(m_->host.fixed_controller, nullptr);
    EXPECT_TRUE(drawn("Configure"));
}

TEST_F(Players, KeyboardAndMouseIsPlayerOnesWithAMouseHost) {
    LauncherHostDesc d = genesis_desc();
    d.mouse_supported = 1;
    open(d);
    open_sources();
    ASSERT_TRUE(click("Keyboard + Mouse"));
    // The combined entry has no source number of its own: it is the keyboard, source 1, with
    // mouse_enabled set beside it.
    EXPECT_EQ(m_->settings.source[0], 1);
    EXPECT_EQ(m_->settings.mouse_enabled, 1);
    EXPECT_STREQ(launcher_model_player_src_label(m_.get(), 0), "Keyboard + Mouse");
    open_sources();
    ASSERT_TRUE(click("Keyboard"));
    // Choosing the plain keyboard must clear the flag, since the source is 1 in both cases and
    // would not tell them apart.
    EXPECT_EQ(m_->settings.mouse_enabled, 0);
    EXPECT_STREQ(launcher_model_player_src_label(m_.get(), 0), "Keyboard");
    ASSERT_TRUE(click("Player 2"));
    open_sources();
    EXPECT_TRUE(drawn("Keyboard"));
    // The mouse goes with player 1, so the second player is offered the keyboard alone.
    EXPECT_FALSE(drawn("Keyboard + Mouse"));
}

TEST_F(Players, PlayStationListsThePadsItsStoreRemembers) {
    const std::string dir = test_make_temp_dir("psxpads"), keybinds = dir + "/keybinds.ini";
    // The global keeps a pointer into this local string, so the string has to live until the
    // pointer is cleared at the end.
    g_launcher_keybinds_path = keybinds.c_str();
    // Drops stores already loaded from another path, so that the profiles below are written and
    // read in the temporary folder.
    launcher_binds_unload_stores();
    const char* ini = psx_input_ini_path();
    ASSERT_NE(ini, nullptr);
    constexpr const char* kUnnamed = "aaaa0000bbbb1111cccc2222dddd3333";
    constexpr const char* kCustom = "0300000045e20000ff02000000000000";
    constexpr const char* kSaved = "0500000045e20000ff02000000000000";
    vui_pad_binds_save_profile(&kPsxPadSpec, ini, kUnnamed, "Gamepad", 0, 35);
    vui_pad_binds_save_profile(&kPsxPadSpec, ini, "abc", "", 0, 20);
    // The 1 marks the name as custom, which is what makes it win over the name of the connected
    // pad. The deadzone of 140 is above the limit on purpose.
    vui_pad_binds_save_profile(&kPsxPadSpec, ini, kCustom, "Blue Pad", 1, 140);
    vui_pad_binds_save_profile(&kPsxPadSpec, ini, kSaved, "Old Name", 0, 40);
    pad(0, 4, "Wireless Controller", kCustom);
    pad(1, 5, "Live Name", kSaved);
    pad(2, 6, "Fresh", kGuid);
    open(console("PLAYSTATION", "psx", 2));
    open_sources();
    struct Entry {
        const char* label;
        // Pads without a usable name are listed as "Controller", with the last eight characters of
        // the GUID added when it is long enough; "abc" is too short and adds nothing.
        bool listed;
    } entries[] = {{"Controller \xE2\x80\xA6" "dddd3333 (disconnected)", true},
                   {"Controller (disconnected)", true},
                   {"Blue Pad", true},              // a custom name wins over the pad's own
                   {"Wireless Controller", false},  // listed once, under the store's name
                   {"Live Name", true},             // a saved name gives way to the connected pad's
                   {"Old Name", false},
                   {"Fresh", true}};
    for (const Entry& e : entries) EXPECT_EQ(drawn(e.label), e.listed) << e.label;
    // Pads known to the store come before those that are merely connected, so "Fresh" stands below
    // "Live Name".
    EXPECT_LT(rect("Controller (disconnected)").y, rect("Blue Pad").y);
    EXPECT_LT(rect("Live Name").y, rect("Fresh").y);

    ASSERT_TRUE(click("Blue Pad"));
    const LauncherSettingsRecord& s = m_->settings;
    EXPECT_EQ(s.source[0], 2);
    EXPECT_STREQ(s.gamepad_guid[0], kCustom);
    EXPECT_STREQ(s.gamepad_name[0], "Blue Pad");
    // The profile holds 140, and the player gets 100.
    EXPECT_EQ(s.deadzone[0], 100) << "the store's deadzone, clamped";
    open_sources();
    ASSERT_TRUE(click("Fresh"));
    EXPECT_EQ(s.deadzone[0], 10) << "a pad the store does not know";
    open_sources();
    // A remembered pad can be chosen while it is unplugged; its GUID and deadzone come from the
    // store alone.
    ASSERT_TRUE(click("Controller (disconnected)"));
    EXPECT_STREQ(s.gamepad_guid[0], "abc");
    EXPECT_EQ(s.deadzone[0], 20);
    EXPECT_STREQ(launcher_model_player_src_label(m_.get(), 0), "Controller");

    // The path points into a string that ends with this test, and the loaded stores came from its
    // folder, so both are dropped here.
    g_launcher_keybinds_path = nullptr;
    launcher_binds_unload_stores();
}

TEST_F(Players, HostPadSelectionIsLiveOnlyWithItsPathAndId) {
    // Static, so that the function below can return it without capturing anything.
    static const char* path = "/dev/input/event7";
    const auto saved = g_pad_device_path;
    // Gives the same device path for whatever pad is asked about, so the comparison depends on the
    // selection alone.
    g_pad_device_path = [](int) { return path; };
    HostInputSelection* h = host_input();
    *h = HostInputSelection{};
    h->kind = 4;
    std::snprintf(h->device_id, sizeof h->device_id, "%s", kGuid);
    std::snprintf(h->device_path, sizeof h->device_path, "%s", path);
    EXPECT_FALSE(host_selected_pad_live()) << "nothing connected";
    pad(0, 1, "Pad", kGuid);
    EXPECT_TRUE(host_selected_pad_live());
    // Changes one letter to make "/dev/Xnput/event7". The GUID still matches, but the path does
    // not, and that is enough to reject the pad.
    h->device_path[5] = 'X';
    EXPECT_FALSE(host_selected_pad_live());
    // Kind 1 does not depend on a pad, so it is live even with the path still wrong.
    h->kind = 1;
    EXPECT_TRUE(host_selected_pad_live());
    h->kind = 3;
    EXPECT_FALSE(host_selected_pad_live());
    *h = HostInputSelection{};
    // The selection and this function are shared by the whole program, so both are put back for
    // the tests that follow.
    g_pad_device_path = saved;
}

}  // namespace
