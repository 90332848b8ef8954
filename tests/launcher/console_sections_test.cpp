// The controller page's host-shortcut section and the console-specific sections, headless over fake
// host descriptions: fast forward, the shortcut table, the N64, SNES and PlayStation gamepad
// profiles, the PlayStation tables, motion, mouse and the Zapper.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "launcher/binding/assist_shortcuts.h"
#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/console_sections.h"
#include "launcher/binding/pad_binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/binding/stores.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/root_window.h"
#include "tests/launcher/binding_fixture.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Runs the controller page headless against invented host descriptions and checks which sections
// appear, what a click changes in the model and what ends up in the binding files. The fixture
// sets up one Genesis model in a temporary directory, and tests then switch its profile or host
// flags and draw again, since the page reads both on each frame. Item names recorded by the shim
// serve as the evidence of what was drawn, including headings and hints. Capture flags, connected
// pads and the camera switch outlive a single step, so they are put back by hand.
const char* const kShortcuts[] = {"Fast forward", "Rewind"};

class ConsoleSections : public BindingFiles {
protected:
    void SetUp() override {
        BindingFiles::SetUp();
        use_path(dir_ + "/keybinds.ini");
        config_ = dir_ + "/config.ini";
        // The global keeps a pointer into config_, so that string must not change while the test
        // runs.
        g_launcher_config_path = config_.c_str();
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        d.player_count = 4;
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        m_->view = kViewController;
        // Source 1 is the keyboard; 2 is a gamepad and 3 the PlayStation mouse.
        for (int p = 0; p < kLauncherPlayers; ++p) m_->settings.source[p] = 1;
        // The tall display leaves room for the lower sections, so items far down the page can be
        // found and clicked.
        gui_ = std::make_unique<HeadlessGui>(1400, 1400);
        draw_ = [this] { draw_ui(m_.get(), &theme_, 1400); };
    }
    void TearDown() override {
        g_th = nullptr;
        // The pad list is global: a pad left in it would count as connected in the next test.
        for (ConnectedPad& p : vui::g_pads) p = ConnectedPad{};
        vui::g_pad_count = 0;
        BindingFiles::TearDown();
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) gui_->frame(draw_);
    }
    static bool drawn(const std::string& name) {
        ShimRect r;
        return shim_item_rect(name.c_str(), &r);
    }
    // Draws one more frame after the click so that its effect shows. Returns false, without that
    // frame, when no such item was found.
    bool click(const std::string& name) {
        if (!gui_->click(name, draw_)) return false;
        frames(1);
        return true;
    }
    // Replaces the content of the text field that has the focus. Ctrl+A selects the old text, and
    // Ctrl is let go before the characters arrive, since ImGui drops typed characters while it is
    // held.
    void type(const char* text) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        io.KeysDown[ImGuiKey_A] = true;
        frames(1);
        io.KeysDown[ImGuiKey_A] = false;
        io.KeyCtrl = false;
        io.AddInputCharactersUTF8(text);
        frames(2);
    }
    // Gives a player a gamepad by guid without connecting one; that takes an entry in vui::g_pads
    // as well.
    void gamepad(int p, const char* guid) {
        m_->settings.source[p] = 2;
        std::snprintf(m_->settings.gamepad_guid[p], sizeof m_->settings.gamepad_guid[p], "%s", guid);
    }
    // The host's shortcut list is what brings up the shortcut table; row numbers are indexes into
    // it.
    void shortcuts() {
        m_->host.shortcut_names = kShortcuts;
        m_->host.shortcut_count = 2;
    }

    std::string config_;
    LauncherTheme theme_{};
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(ConsoleSections, FastForwardBlock) {
    shortcuts();
    // Speeds are stored in tenths at this scale: 20 is 2.0x and the range of 10 to 50 runs from
    // 1.0x to 5.0x.
    m_->host.fast_forward_scale = 10;
    m_->host.fast_forward_min = 10;
    m_->host.fast_forward_max = 50;
    m_->settings.fast_forward_speed = 20;
    frames();
    ShimRect r;
    ASSERT_TRUE(shim_item_rect("##ff_slider", &r));
    // One pixel inside the right edge, so that the pointer still hits the slider while asking for
    // its maximum.
    gui_->pointer(r.x + r.w - 1, r.y + r.h / 2);  // the slider ends at 5.0x
    frames(1);
    gui_->button(true);
    frames(1);
    gui_->button(false);
    frames(1);
    EXPECT_EQ(m_->settings.fast_forward_speed, 50);
    ASSERT_TRUE(click("3x"));
    EXPECT_EQ(m_->settings.fast_forward_speed, 30);
    ASSERT_TRUE(shim_item_rect("Speed", &r));
    gui_->pointer(r.x + 30, r.y + r.h / 2);  // the text field, left of its step buttons
    frames(1);
    gui_->button(true);
    frames(1);
    gui_->button(false);
    type("7");
    // Enter commits the number; 7.0x would be stored as 70 without the limit.
    ImGui::GetIO().KeysDown[ImGuiKey_Enter] = true;
    frames(1);
    ImGui::GetIO().KeysDown[ImGuiKey_Enter] = false;
    frames(1);
    EXPECT_EQ(m_->settings.fast_forward_speed, 50);  // 7.0x is held at the maximum
    // Scale 1 takes away the slider and the presets, while the shortcut table stays.
    m_->host.fast_forward_scale = 1;
    frames();
    EXPECT_FALSE(drawn("##ff_slider"));
    EXPECT_FALSE(drawn("3x"));
    EXPECT_TRUE(drawn("shortcut.Rewind.key"));
}

TEST_F(ConsoleSections, ShortcutTableColumnsAndCaptures) {
    shortcuts();
    frames();
    // The number in the recorded name is the column count; the third column is the controller's.
    EXPECT_TRUE(drawn("controller_assist_binds 3"));  // Genesis: always a controller column
    ASSERT_TRUE(click("shortcut.Rewind.key"));
    EXPECT_TRUE(m_->capture_active && m_->capture_shortcut && !m_->capture_pad);
    EXPECT_EQ(m_->capture_row, 1);
    EXPECT_TRUE(drawn("[ key... ]"));
    // Clicked while the key capture is still running: the capture moves to the pad column without
    // being cancelled first.
    ASSERT_TRUE(click("shortcut.Rewind.pad"));
    EXPECT_TRUE(m_->capture_pad);
    EXPECT_TRUE(drawn("[ button... ]"));
    // Ends the capture by hand so that its prompts are gone from the frames below.
    m_->capture_active = 0;

    // On PlayStation the controller column depends on player 1: a gamepad must be chosen as the
    // source, and a pad with the same guid must be connected. The steps below meet these
    // conditions one at a time, and each hint names the one still missing.
    m_->profile = &kSystemProfilePsx;
    frames();
    EXPECT_TRUE(drawn("controller_assist_binds 2"));
    EXPECT_TRUE(drawn("Controller shortcuts hidden: set Player 1's input source to a gamepad."));
    gamepad(0, "g1");
    frames();
    EXPECT_TRUE(drawn("Controller shortcuts hidden: Player 1's gamepad is not connected."));
    std::snprintf(vui::g_pads[0].guid, sizeof vui::g_pads[0].guid, "%s", "g1");
    vui::g_pad_count = 1;
    m_->settings.shortcut_pads[0] = 5;  // one button: fires with Select held
    frames();
    EXPECT_TRUE(assist_pad_column_available(m_.get()));
    EXPECT_TRUE(drawn("controller_assist_binds 3"));
    EXPECT_TRUE(drawn("Single-button shortcuts fire with Select held; capture two buttons together for a chord without Select."));
    // 1003 reads as two buttons pressed together, which needs no Select, so the hint for single
    // buttons goes away.
    m_->settings.shortcut_pads[0] = 1000 + 3;  // a chord
    frames();
    EXPECT_FALSE(drawn("Single-button shortcuts fire with Select held; capture two buttons together for a chord without Select."));

    // A button number without a label of its own, such as 99, falls back to \"button\".
    struct Name {
        int button;
        const char* want;
    } names[] = {{4, "select"}, {7, "l3"}, {8, "r3"}, {9, "l1"}, {10, "r1"}, {0, "a"}, {11, "dpup"}, {99, "button"}};
    for (const Name& n : names) EXPECT_STREQ(settings_pad_button_label(n.button), n.want) << n.button;
}

TEST_F(ConsoleSections, AssistToolsHostHeadsTheTableAsAssistShortcuts) {
    struct Case {
        int assist_tools;
        const char* heading;
        const char* scope;
    } cases[] = {{0, "HOST SHORTCUTS", "(keyboard and controller)"},
                 {1, "ASSIST SHORTCUTS", "(global; requires Assist Tools)"}};
    for (const Case& c : cases) {
        LauncherHostDesc d = genesis_desc();
        d.shortcut_names = kShortcuts;
        d.shortcut_count = 2;
        d.assist_tools = c.assist_tools;
        LauncherSettingsRecord s = genesis_settings();
        // The model is set up again for each case because the host description is handed over
        // here, which also means the view has to be chosen again.
        launcher_model_init(m_.get(), &s, &d, "");
        m_->view = kViewController;
        frames();
        EXPECT_TRUE(drawn(c.heading)) << c.heading;
        EXPECT_TRUE(drawn(c.scope)) << c.scope;
        // The other heading must be missing, so the table is renamed and not drawn twice.
        EXPECT_FALSE(drawn(c.assist_tools ? "HOST SHORTCUTS" : "ASSIST SHORTCUTS"));
    }
}

TEST_F(ConsoleSections, PlayStationPointerPortsGetATypeRow) {
    frames();
    EXPECT_FALSE(drawn("##padtype"));  // Genesis: the type is chosen on the dashboard
    m_->profile = &kSystemProfilePsx;
    frames();
    EXPECT_FALSE(drawn("##padtype"));  // no pointer device offered
    m_->host.ps_mouse_supported = 1;
    frames();
    ShimRect type{}, source{};
    ASSERT_TRUE(shim_item_rect("##padtype", &type));
    ASSERT_TRUE(shim_item_rect("##csrc", &source));
    EXPECT_FLOAT_EQ(type.x, source.x);  // one label column
    EXPECT_FLOAT_EQ(type.w, 200);
    EXPECT_GT(source.y, type.y);
    ASSERT_TRUE(click("##padtype"));
    ASSERT_TRUE(click("PS1 Mouse"));
    // The row writes the same source field as the input source below it, so picking the mouse
    // moves player 1 off the keyboard.
    EXPECT_EQ(m_->settings.source[0], 3);
    EXPECT_EQ(launcher_model_port_type_pointer(m_.get(), 0), 3);
    // A light gun alone is enough to offer the row.
    m_->host.ps_mouse_supported = 0;
    m_->host.guncon_supported = 1;
    frames();
    EXPECT_TRUE(drawn("##padtype"));
}

TEST_F(ConsoleSections, N64GamepadProfile) {
    m_->profile = &kSystemProfileN64;
    const char* guid = "0123456789abcdef0123456789abcdef";
    // Players 1 and 3 share one controller, so the delete further down has two players to reset.
    gamepad(0, guid);
    gamepad(2, guid);
    // With no name stored, saving makes one from an ellipsis and the last eight characters of the
    // guid.
    m_->settings.gamepad_name[0][0] = '\0';
    // Out of range on purpose: 140 is written as 100.
    m_->settings.deadzone[0] = 140;
    frames();
    EXPECT_FALSE(drawn("cfg_pak"));  // a host without pak ports
    m_->host.pak_port_limit = 4;
    frames();
    EXPECT_TRUE(drawn("cfg_pak"));
    ASSERT_TRUE(click("Save Profile"));
    const std::string input = test_read_file(dir_ + "/input.ini");
    // The literal is split because a hex escape takes in as many hex digits as follow, and
    // \"89abcdef\" would become part of it.
    EXPECT_NE(input.find(std::string("[gamepads]\n") + guid + " = Controller \xE2\x80\xA6" "89abcdef\n"), std::string::npos) << input;
    EXPECT_NE(input.find(std::string("[mapping.") + guid + "]\ndeadzone    = 100\nname_custom = 0\n"), std::string::npos) << input;
    EXPECT_STREQ(m_->settings.gamepad_name[0], "Controller \xE2\x80\xA6" "89abcdef");
    EXPECT_TRUE(drawn("Input Profile Saved!"));

    ASSERT_TRUE(click("Rename Gamepad"));
    type("Stick");
    ASSERT_TRUE(click("OK"));
    // Looks the profile up in the loaded store as well, so that the rename is known to have
    // reached more than the player's settings.
    const PadDeviceMap* map = find_map(ensure_init(&kN64PadSpec, n64_input_ini_path()), guid);
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->name, "Stick");
    // Marks a name the user typed; the generated one was saved with 0.
    EXPECT_EQ(map->name_custom, 1);
    EXPECT_STREQ(m_->settings.gamepad_name[0], "Stick");

    ASSERT_TRUE(click("Delete Gamepad"));
    EXPECT_EQ(m_->settings.source[0], 1);
    EXPECT_EQ(m_->settings.source[2], 1);  // every player on that controller
    // The mapping section leaves the file altogether, unlike the SNES profile, whose keys stay
    // behind with empty values.
    EXPECT_EQ(test_read_file(dir_ + "/input.ini").find(std::string("[mapping.") + guid), std::string::npos);
}

TEST_F(ConsoleSections, SnesGamepadProfile) {
    m_->profile = &kSystemProfileSnes;
    gamepad(1, "abcd");
    // The page edits the selected player's pad, so player 2 must be selected for the profile of
    // guid abcd to be saved.
    m_->selected_player = 1;
    std::snprintf(m_->settings.gamepad_name[1], 64, "%s", "Pad");
    // Held at 100 when saved, as for the N64.
    m_->settings.deadzone[1] = 120;
    frames();
    ASSERT_TRUE(click("Save Profile"));
    std::string s = test_read_file(config_);
    EXPECT_NE(s.find("[Controller.abcd]\n"), std::string::npos) << s;
    EXPECT_NE(s.find("\nDeadzone = 100\n"), std::string::npos) << s;
    EXPECT_NE(s.find("\nName = Pad\n"), std::string::npos) << s;
    const size_t controls = s.find("\nControls = ");
    ASSERT_NE(controls, std::string::npos) << s;
    // \"\\nControls = \" is 12 characters long, so the value starts 12 past the match and ends
    // before the next line break.
    const std::string line = s.substr(controls + 12, s.find('\n', controls + 1) - controls - 12);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 11) << line;  // twelve entries joined by ", "
    ASSERT_TRUE(click("Rename"));
    type("Blue");
    ASSERT_TRUE(click("OK"));
    s = test_read_file(config_);
    EXPECT_NE(s.find("\nName = Blue\n"), std::string::npos) << s;
    EXPECT_NE(s.find("\nNameCustom = 1\n"), std::string::npos) << s;
    ASSERT_TRUE(click("Delete Profile"));
    s = test_read_file(config_);
    // Deleting blanks the values and sets NameCustom to 0, but the keys stay in the file.
    for (const char* l : {"\nControls = \n", "\nName = \n", "\nDeadzone = \n", "\nNameCustom = 0\n"})
        EXPECT_NE(s.find(l), std::string::npos) << l << s;
}

TEST_F(ConsoleSections, PlayStationTables) {
    m_->profile = &kSystemProfilePsx;
    frames();
    EXPECT_TRUE(drawn("psxkey.Cross"));
    // Players count from 1 here and from 0 in psx_kb_key below, so both calls mean the same
    // player. Button 7 is Square.
    launcher_binds_set_button_slot(m_.get(), 1, 7, 0, SDL_SCANCODE_X);  // Square onto Cross's key
    frames();
    // A shared key marks both rows, and each names the other; Circle, on a key of its own, stays
    // unmarked.
    EXPECT_TRUE(drawn("psxkey.Cross twice"));
    EXPECT_TRUE(drawn("psxkey.Square twice"));
    EXPECT_TRUE(drawn("psxkey.Cross also Square"));
    EXPECT_TRUE(drawn("psxkey.Square also Cross"));
    EXPECT_FALSE(drawn("psxkey.Circle twice"));
    ShimRect r;  // right-click clears the slot
    ASSERT_TRUE(shim_item_rect("psxkey.Square", &r));
    gui_->pointer(r.x + r.w / 2, r.y + r.h / 2);
    frames(1);
    // Held for one frame and then released, because a click needs both edges.
    ImGui::GetIO().MouseDown[1] = true;
    frames(1);
    ImGui::GetIO().MouseDown[1] = false;
    frames(2);
    // 0 means unbound. With Square off the key, the mark on Cross goes too.
    EXPECT_EQ(psx_kb_key(0, 7, 0), 0);
    EXPECT_FALSE(drawn("psxkey.Cross twice"));
    ASSERT_TRUE(click("Map All Bindings"));
    // Map All starts at the first button, Up, and the prompt says that it is one of a series.
    EXPECT_TRUE(m_->capture_map_all);
    EXPECT_TRUE(drawn("Map a key to Up (Esc cancels, Backspace unbinds) \xE2\x80\x94 Map All"));
    m_->capture_active = m_->capture_map_all = 0;

    gamepad(0, "g1");
    frames();
    EXPECT_TRUE(drawn("psxpad.Cross"));
    EXPECT_FALSE(drawn("psxkey.Cross"));
    // Puts the capture straight into its waiting state, which a click alone would not show without
    // a button held down on a real pad.
    m_->capture_active = m_->capture_pad = m_->capture_wait_release = 1;
    m_->capture_row = 6;
    frames();
    EXPECT_TRUE(drawn("[ release button... ]"));
    EXPECT_TRUE(drawn("Release Button (Esc cancels, Backspace unbinds)"));
}

TEST_F(ConsoleSections, MotionMouseAndZapper) {
    ConnectedPad pad{};
    pad.gyro_valid = 1;
    pad.gyro_z = 15.0f;
    // Each unit of gyro_z gives -128 times the sensitivity: 1 × 2 gives -256 and -3 gives 384. At
    // 15 the product would be -1920 and is held at -1536. A reading that is not valid gives 0.
    struct Gyro {
        float z, sens;
        bool valid;
        float want;
    } gyros[] = {{15, 1, true, -1536}, {1, 2, true, -256}, {-3, 1, true, 384}, {15, 1, false, 0}};
    for (const Gyro& g : gyros) {
        pad.gyro_z = g.z;
        pad.gyro_valid = g.valid;
        EXPECT_FLOAT_EQ(motion_gyro_output(&pad, g.sens), g.want) << g.z;
    }
    // No pad at all gives 0 as well, so the meter can be drawn with nothing connected.
    EXPECT_FLOAT_EQ(motion_gyro_output(nullptr, 1), 0);

    frames();
    for (const char* none : {"##gyro_meter", "Mouse acts as the Zapper"}) EXPECT_FALSE(drawn(none)) << none;
    m_->host.motion_supported = 1;
    frames();
    EXPECT_TRUE(drawn("##gyro_meter"));

    m_->profile = &kSystemProfileNes;
    frames();
    // The switch counts as on until something is stored, so the first click turns it off. Both
    // switches are written together, which puts the untouched crosshair into the file as true.
    ASSERT_TRUE(click("Mouse acts as the Zapper"));
    const std::string s = read();
    EXPECT_NE(s.find("[zapper]\n"), std::string::npos) << s;
    EXPECT_NE(s.find("mouse = false\n"), std::string::npos) << s;
    EXPECT_NE(s.find("crosshair = true\n"), std::string::npos) << s;

    // A host keeping its bindings in the settings keeps the switches there too, as 1 or -1.
    m_->host.bindings_in_settings = 1;
    frames();
    EXPECT_TRUE(drawn("Show crosshair (hides the OS cursor)"));
    // 0 means never set and acts as on, so a first click gives -1 and the next one 1. The first
    // row leaves the mouse at 0: here a click stores just its own switch.
    struct Flip {
        const char* box;
        int mouse, crosshair;
    } flips[] = {{"Show crosshair (hides the OS cursor)", 0, -1},
                 {"Mouse acts as the Zapper", -1, -1},
                 {"Mouse acts as the Zapper", 1, -1}};
    for (const Flip& f : flips) {
        ASSERT_TRUE(click(f.box));
        EXPECT_EQ(m_->settings.zapper_mouse, f.mouse) << f.box;
        EXPECT_EQ(m_->settings.zapper_crosshair, f.crosshair) << f.box;
    }
    EXPECT_EQ(read(), s);  // the keybinds file is left as it was
}

// A mod provider with two features that both claim camera controls, the first never enabled. The
// callbacks are plain functions, so the switch for the second is a static member.
struct CameraFeature {
    static int features(void*) { return 2; }
    static int feature_get(void*, int i, VantorLauncherCModFeature* f) {
        f->camera_controls = 1;
        f->enabled = i == 1 && s_enabled;  // only an enabled camera feature counts
        return 1;
    }
    static bool s_enabled;
};
bool CameraFeature::s_enabled = false;

TEST_F(ConsoleSections, CameraAndMouseAppearOnlyUnderTheirConditions) {
    // The other callbacks stay null, so the page has to manage with these two.
    VantorLauncherCModProvider provider{};
    provider.features = CameraFeature::features;
    provider.feature_get = CameraFeature::feature_get;
    m_->host.mod_provider = &provider;
    m_->profile = &kSystemProfileNes;
    frames();
    // Claiming camera controls is not enough while neither feature is enabled.
    EXPECT_FALSE(drawn("camera.Look up"));
    CameraFeature::s_enabled = true;
    frames();
    ASSERT_TRUE(drawn("camera.Look up"));
    ASSERT_TRUE(click("camera.Zoom in"));
    EXPECT_TRUE(m_->capture_camera);
    EXPECT_EQ(m_->capture_camera_row, 6);
    m_->capture_camera = 0;
    // Gives row 0, Look up, a key of its own, so that the reset has something to undo in the file
    // and in the label.
    nes_set_camera_key(path_.c_str(), 0, SDL_SCANCODE_I);
    ASSERT_TRUE(click("Reset Camera Bindings"));
    EXPECT_NE(read().find("look_up = Keypad 8\n"), std::string::npos) << read();
    EXPECT_STREQ(m_->camera_labels[0], "Keypad 8");
    m_->selected_player = 1;  // player 1 only
    frames();
    EXPECT_FALSE(drawn("camera.Look up"));
    // The flag is static and would still be on for a later test.
    CameraFeature::s_enabled = false;

    // The sensitivity slider needs both a host with mouse support and the keyboard as source.
    // Player 2 is still selected from above, which is why source[1] is the one that changes.
    struct Mouse {
        int supported, source;
        bool shown;
    } mice[] = {{1, 1, true}, {1, 2, false}, {0, 1, false}};
    for (const Mouse& c : mice) {
        m_->host.mouse_supported = c.supported;
        m_->settings.source[1] = c.source;
        frames();
        EXPECT_EQ(drawn("##msens"), c.shown) << c.supported << " " << c.source;
    }
}

}  // namespace
