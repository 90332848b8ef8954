// The controller page headless over a Genesis model: rows by port type, columns by width, the
// deadzone range, captures, automatic mapping with a held virtual pad, reset, the profile row with
// its dialogs and "Load from file", and the device options a mod provider offers.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "launcher/binding/binds.h"
#include "launcher/binding/capture.h"
#include "launcher/binding/controller_page.h"
#include "launcher/binding/kb_profiles.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/launcher.h"
#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/platform.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/root_window.h"
#include "mods/video_mods.h"
#include "settings/app_config.h"
#include "tests/launcher/binding_fixture.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

const char* const kGenesisRows[12] = {"Up", "Down", "Left", "Right", "A", "B", "C", "Start", "X", "Y", "Z", "Mode"};

class ControllerPage : public BindingFiles {
protected:
    void SetUp() override {
        BindingFiles::SetUp();
        set_env("VANTOR_UI_KEYBOARD_PROFILES_DIR", (dir_ + "/kbp").c_str());
        folder_ = dir_ + "/kbp/genesis";
        mkdir((dir_ + "/kbp").c_str(), 0755);
        mkdir(folder_.c_str(), 0755);
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        g_kb_profiles = KbProfileRow{};
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        LauncherSettingsRecord s = genesis_settings();
        s.source[0] = 1;
        launcher_model_init(m_.get(), &s, &d, "");
        m_->view = kViewController;
        make_gui(1100);
    }
    void TearDown() override {
        for (int i = 0; i < 3 && controller_automap_player() >= 0; ++i) escape();
        g_th = nullptr;
        for (auto it = env_.rbegin(); it != env_.rend(); ++it) {
            if (it->second.first) setenv(it->first.c_str(), it->second.second.c_str(), 1);
            else unsetenv(it->first.c_str());
        }
        BindingFiles::TearDown();
    }
    void set_env(const char* name, const char* value) {
        const char* old = std::getenv(name);
        env_.push_back({name, {old != nullptr, old ? old : ""}});
        setenv(name, value, 1);
    }
    void make_gui(float width) {
        gui_.reset();
        gui_ = std::make_unique<HeadlessGui>(width, 880);
        draw_ = [this] { draw_ui(m_.get(), &theme_, ImGui::GetIO().DisplaySize.x); };
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) gui_->frame(draw_);
    }
    static bool drawn(const std::string& name) {
        ShimRect r;
        return shim_item_rect(name.c_str(), &r);
    }
    static ShimRect rect(const std::string& name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name.c_str(), &r)) << name;
        return r;
    }
    // Clicks, then draws the frame that shows what the click changed.
    bool click(const std::string& name) {
        if (!gui_->click(name, draw_)) return false;
        frames(1);
        return true;
    }
    // A press at a fraction of a control's width, held for one frame.
    void press_at(const std::string& name, float fraction) {
        const ShimRect r = rect(name);
        gui_->pointer(r.x + r.w * fraction, r.y + r.h / 2);
        gui_->frame(draw_);
        gui_->button(true);
        gui_->frame(draw_);
        gui_->button(false);
        gui_->frame(draw_);
    }
    void key_event(SDL_Keycode sym, SDL_Scancode code) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = sym;
        ev.key.keysym.scancode = code;
        try_capture(m_.get(), &ev);
        frames(1);
    }
    void escape() {
        if (m_->capture_active) {
            key_event(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        } else {
            ImGuiIO& io = ImGui::GetIO();
            io.KeysDown[ImGuiKey_Escape] = true;
            frames(1);
            io.KeysDown[ImGuiKey_Escape] = false;
            frames(1);
        }
    }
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
    static bool dialog_open() { return drawn("Cancel"); }
    int rows_drawn() {
        int n = 0;
        for (const char* r : kGenesisRows) n += drawn(std::string("bind.") + r);
        return n;
    }
    void profile(const std::string& name, const std::string& text) { test_write_file(folder_ + "/" + name, text); }

    std::vector<std::pair<std::string, std::pair<bool, std::string>>> env_;
    std::string folder_;
    LauncherTheme theme_{};
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(ControllerPage, RowsFollowThePortTypeAndColumnsTheWidth) {
    EXPECT_TRUE(drawn("##csrc"));
    EXPECT_TRUE(drawn("##dz"));
    m_->settings.port_type[0] = 0;
    frames(2);
    EXPECT_EQ(rows_drawn(), 8);
    EXPECT_TRUE(drawn("bind.Start"));
    EXPECT_FALSE(drawn("bind.X"));
    m_->settings.port_type[0] = 1;
    frames(2);
    EXPECT_EQ(rows_drawn(), 12);

    struct Case {
        float width;
        size_t columns;
    } cases[] = {{420, 1}, {1900, 4}};
    for (const Case& c : cases) {
        make_gui(c.width);
        std::set<int> xs;
        for (const char* r : kGenesisRows) xs.insert(int(rect(std::string("bind.") + r).x));
        EXPECT_EQ(xs.size(), c.columns) << c.width;
    }
}

TEST_F(ControllerPage, DeadzoneSliderWidensOnlyWhileTheValueIsAbove50) {
    m_->settings.deadzone[0] = 75;
    frames(1);
    press_at("##dz", 0.999f);
    EXPECT_EQ(m_->settings.deadzone[0], 100);  // 0-100 while above 50
    m_->settings.deadzone[0] = 75;
    frames(1);
    press_at("##dz", 0.4f);  // 40 on the wide slider
    const int set = m_->settings.deadzone[0];
    EXPECT_NEAR(set, 40, 3);
    press_at("##dz", 0.999f);  // the next frames draw 0-50
    EXPECT_EQ(m_->settings.deadzone[0], 50);
}

// The value is drawn beside the track, where no position of the grab covers it.
TEST_F(ControllerPage, DeadzoneValueStandsClearOfTheSlider) {
    for (int dz : {0, 25, 50, 75, 100}) {
        m_->settings.deadzone[0] = dz;
        frames(2);
        const ShimRect slider = rect("##dz");
        const std::string text = std::to_string(dz) + "%";
        float x = 0, top = 0;
        ASSERT_TRUE(headless_text_at(text.c_str(), &x, &top)) << text;
        EXPECT_GE(x, slider.x + slider.w) << text << " right of the track";
        EXPECT_GE(top, slider.y - 1) << text;
        EXPECT_LE(top, slider.y + slider.h) << text << " on its line";
        std::vector<ImVec2> inside;
        for (const ImVec2& at : headless_text_places(text.c_str()))
            if (at.x < slider.x + slider.w && at.x >= slider.x && at.y >= slider.y && at.y < slider.y + slider.h)
                inside.push_back(at);
        EXPECT_TRUE(inside.empty()) << text << " drawn inside the track too";
    }
}

TEST_F(ControllerPage, ClickCapturesTheRowAndTheKeyReachesSettings) {
    ASSERT_TRUE(click("bind.Up"));
    EXPECT_TRUE(m_->capture_active);
    EXPECT_EQ(m_->capture_row, 0);
    EXPECT_EQ(m_->capture_slot, 0);
    EXPECT_TRUE(m_->capture_armed);
    EXPECT_FALSE(m_->capture_pad);
    EXPECT_TRUE(drawn("[ press a key... ]"));
    EXPECT_TRUE(drawn("Listening... (Esc cancels, Backspace unbinds)"));
    key_event(SDLK_q, SDL_SCANCODE_Q);
    EXPECT_FALSE(m_->capture_active);
    EXPECT_NE(read().find("key.Up = 20"), std::string::npos) << read();
    EXPECT_FALSE(drawn("Listening... (Esc cancels, Backspace unbinds)"));
    EXPECT_STREQ(m_->key_labels[0][0], "Q");

    ASSERT_TRUE(click("Reset to Defaults"));
    EXPECT_EQ(read().find("key.Up = 20"), std::string::npos) << read();
    EXPECT_STRNE(m_->key_labels[0][0], "Q");

    m_->host.mouse_supported = 1;  // a host that takes mouse buttons as keys asks for either
    frames(2);                // (and its page gains the mouse section above the bindings)
    ASSERT_TRUE(click("bind.Down"));
    EXPECT_TRUE(drawn("Press key or click"));
}

TEST_F(ControllerPage, AutoMapAdvancesRowByRowAndEscapeStopsIt) {
    ASSERT_TRUE(click("Auto Map All"));
    EXPECT_EQ(m_->capture_row, 0);
    EXPECT_TRUE(drawn("Auto Map 1/8 - press Up"));
    EXPECT_TRUE(drawn("Cancel Auto Map"));
    key_event(SDLK_q, SDL_SCANCODE_Q);
    EXPECT_EQ(m_->capture_row, 1);
    EXPECT_TRUE(drawn("Auto Map 2/8 - press Down"));
    escape();
    EXPECT_EQ(controller_automap_row(), -1);
    EXPECT_EQ(controller_automap_player(), -1);
    EXPECT_FALSE(m_->capture_active);
    EXPECT_TRUE(drawn("Auto Map All"));
    ASSERT_TRUE(click("Auto Map All"));  // starts over from the first row
    EXPECT_EQ(m_->capture_row, 0);
    ASSERT_TRUE(click("Cancel Auto Map"));
    EXPECT_EQ(controller_automap_player(), -1);
}

TEST_F(ControllerPage, AutoMapWaitsForAHeldPadToRest) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Held Pad";
    const int index = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    ASSERT_EQ(launcher_input_poll(false), 1);
    launcher_model_set_source(m_.get(), 0, 2, vui::g_pads[0].instance_id, vui::g_pads[0].name, vui::g_pads[0].guid);
    m_->settings.port_type[0] = 0;
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickUpdate();
    frames(1);
    ASSERT_TRUE(click("Auto Map All"));
    frames(2);
    EXPECT_TRUE(drawn("Auto Map - release the controller to continue"));
    EXPECT_FALSE(m_->capture_active);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickUpdate();
    frames(1);
    EXPECT_TRUE(drawn("Auto Map 1/8 - press Up on the controller"));
    EXPECT_TRUE(m_->capture_active);
    EXPECT_TRUE(m_->capture_pad);
    EXPECT_TRUE(drawn("[ press a button... ]"));
    escape();
    EXPECT_EQ(controller_automap_player(), -1);
    SDL_JoystickClose(joy);
    launcher_input_close_all();
    SDL_JoystickDetachVirtual(index);
    SDL_Quit();
}

TEST_F(ControllerPage, ProfileRowLoadsSavesRenamesAndDeletes) {
    EXPECT_TRUE(drawn("Keys in use: Default"));
    ASSERT_TRUE(click("Rename"));  // disabled on "Default"
    EXPECT_FALSE(g_kb_profiles.open_rename);
    gui_->frame(draw_, 0.5f);
    gui_->frame(draw_, 0.1f);
    EXPECT_TRUE(HeadlessGui::tooltip_shown());

    profile("Pad.ini", "[player1]\nup = I\n");
    std::snprintf(g_kb_profiles.selected, 33, "%s", "pad");
    g_kb_profiles.dirty = true;
    frames(1);
    ASSERT_TRUE(click("Load"));
    EXPECT_TRUE(drawn("Profile loaded: Pad") || drawn("Profile loaded: pad"));
    EXPECT_TRUE(drawn("Keys in use: Pad"));
    EXPECT_STREQ(m_->key_labels[0][0], "I");

    ASSERT_TRUE(click("Save as..."));
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(drawn("Replace"));  // the preset name is the listed selection
    type("  Mine  ");
    EXPECT_TRUE(drawn("Save"));
    ASSERT_TRUE(click("Save"));
    EXPECT_FALSE(dialog_open());
    EXPECT_NE(test_read_file(folder_ + "/Mine.ini").find("[player1]\nup        = I\n"), std::string::npos);
    EXPECT_STREQ(g_kb_profiles.selected, "Mine");

    ASSERT_TRUE(click("Rename"));
    type("pad");  // another listed profile: refused
    ASSERT_TRUE(click("Rename##do"));
    EXPECT_TRUE(dialog_open());  // disabled, nothing happened
    ASSERT_TRUE(click("##kb_profile_rename"));
    type("Mine2");
    ASSERT_TRUE(click("Rename##do"));
    EXPECT_FALSE(dialog_open());
    EXPECT_TRUE(test_read_file(folder_ + "/Mine.ini").empty());
    EXPECT_FALSE(test_read_file(folder_ + "/Mine2.ini").empty());

    ASSERT_TRUE(click("Delete"));
    EXPECT_TRUE(dialog_open());
    ASSERT_TRUE(click("Delete##do"));
    EXPECT_TRUE(test_read_file(folder_ + "/Mine2.ini").empty());
    frames(1);
    EXPECT_TRUE(drawn("Profile deleted: Mine2"));

    m_->settings.source[0] = 2;  // the profile row is the keyboard's
    frames(2);
    EXPECT_FALSE(drawn("##kb_profile"));
}

TEST_F(ControllerPage, NameFieldVerdicts) {
    profile("Pad.ini", "[player1]\nup = I\n");
    kb_profile_read(m_.get(), 0);
    std::snprintf(g_kb_profiles.selected, 33, "%s", "Pad");
    struct Case {
        const char* typed;
        bool replace;
        bool ok;
    } cases[] = {
        {"pad", true, true},       // save over it: "Replace"
        {"pad", false, true},      // rename of the selection to other capitals
        {"Default", true, false},  // built in
        {"default", false, false},
        {"con", true, false},      // a device name
        {"", true, false},
        {"  New  ", false, true},
        {"bad/name", true, false},
    };
    for (const Case& c : cases) {
        char name[33];
        std::snprintf(name, sizeof name, "%s", c.typed);
        bool ok = false;
        const std::string id = std::string("##probe") + c.typed + (c.replace ? "+" : "-");  // a fresh field
        gui_->frame([&] {
            ImGui::Begin("probe");
            ok = kb_profile_name_box(&theme_, id.c_str(), name, "A profile of that name exists.", c.replace);
            ImGui::End();
        });
        EXPECT_EQ(ok, c.ok) << c.typed << " " << c.replace;
    }
    std::snprintf(g_kb_profiles.selected, 33, "%s", "Other");
    char name[33] = "PAD";
    bool ok = true;
    gui_->frame([&] {
        ImGui::Begin("probe");
        ok = kb_profile_name_box(&theme_, "##probe_other", name, "A profile of that name exists.", false);
        ImGui::End();
    });
    EXPECT_FALSE(ok);  // renaming another profile onto a listed name
}

TEST_F(ControllerPage, LoadFromFileThroughThePicker) {
    const std::string fakes = test_source_path("tests/launcher/fakes/zenity-only");
    const std::string good = dir_ + "/picked.ini", bad = dir_ + "/other.ini";
    test_write_file(good, "[player1]\nup = I\n");
    test_write_file(bad, "[video]\nscale = 2\n");
    set_env("PATH", (fakes + ":/usr/bin:/bin").c_str());
    set_env("FAKE_EXIT", "0");
    set_env("XDG_CURRENT_DESKTOP", "GNOME");
    struct Case {
        std::string path;
        const char* note;
        const char* up;
    } cases[] = {{bad, "Not a keybinds profile; keys unchanged.", "Up"}, {good, "Input Profile Loaded!", "I"}};
    for (const Case& c : cases) {
        setenv("FAKE_OUT", (c.path + "\\n").c_str(), 1);
        ASSERT_TRUE(click("Load from file"));
        frames(1);
        EXPECT_TRUE(drawn(c.note)) << c.path;
        EXPECT_STREQ(m_->key_labels[0][0], c.up);
    }
    unsetenv("FAKE_OUT");
}

// A provider of two features whose options ask for different devices.
struct FakeOptions {
    static int features(void*) { return 2; }
    static int feature_get(void*, int i, VantorLauncherCModFeature* f) {
        std::snprintf(f->id, sizeof f->id, "f%d", i);
        std::snprintf(f->package_id, sizeof f->package_id, "pkg");
        f->option_count = 3;
        return 1;
    }
    static int option_get(void*, const char*, const char* feature, int i, VantorLauncherCModOption* o) {
        const bool first = feature[1] == '0';
        std::snprintf(o->key, sizeof o->key, "%s.o%d", feature, i);
        o->device_option = !(first && i == 2);
        if (first && i == 1) o->pointer_type = 3;  // a mouse the Genesis port never is
        if (!first && i == 0) o->port_index = 1;   // 6-Button only
        std::snprintf(o->group, sizeof o->group, "%s", first ? "Rumble" : (i == 2 ? "" : "Pad"));
        return 1;
    }
};

TEST_F(ControllerPage, DeviceOptionsByPlayerDevice) {
    VantorLauncherCModProvider provider{};
    provider.features = FakeOptions::features;
    provider.feature_get = FakeOptions::feature_get;
    provider.option_get = FakeOptions::option_get;
    m_->host.mod_provider = &provider;
    struct Case {
        int port_type;
        std::vector<std::string> keys;
    } cases[] = {{0, {"f0.o0", "f1.o1", "f1.o2"}}, {1, {"f0.o0", "f1.o0", "f1.o1", "f1.o2"}}};
    for (const Case& c : cases) {
        m_->settings.port_type[0] = c.port_type;
        std::vector<std::string> keys;
        for (const ControllerDeviceOption& o : controller_device_options(m_.get(), 0)) keys.push_back(o.option.key);
        EXPECT_EQ(keys, c.keys) << c.port_type;
    }
    frames(2);
    const ShimRect rumble = rect("cfg_device RUMBLE"), pad = rect("cfg_device PAD"), dev = rect("cfg_device DEVICE");
    EXPECT_LT(rumble.y, pad.y);  // groups in first-seen order, above the bindings
    EXPECT_LT(pad.y, dev.y);
    EXPECT_LT(dev.y, rect("bind.Up").y);
    m_->host.mod_provider = nullptr;
    frames(2);
    EXPECT_FALSE(drawn("cfg_device RUMBLE"));
}

// Every save that fails is shown by the control whose change it was (the line above a settings row,
// below a player's bindings, in the profile row's note), and the control shows what the file holds.
TEST_F(ControllerPage, FailedSavesAreShownByTheirControls) {
    static std::string s_path;
    s_path = path_;
    m_->host.keep_settings = [](LauncherSettingsRecord* now, const LauncherSettingsRecord* was, int players, int pad_modes,
                           char* row, int size) {
        return launcher_settings_keep(s_path.c_str(), now, was, players, pad_modes, row, size);
    };
    m_->settings.window_scale = 2;  // as the file gives it: the page draws it unchanged
    m_->settings.rewind_enabled = 1;
    m_->settings_kept = m_->settings;
    profile("Pad.ini", "[player1]\nup = I\n");
    ASSERT_EQ(mkdir(path_.c_str(), 0755), 0);  // settings.ini cannot be replaced
    auto line_of = [](const char* row) { return std::string(row) + " not saved: settings.ini could not be written."; };
    auto keep = [&] {
        launcher_model_keep_settings(m_.get());
        frames(2);
    };
    struct Case {
        const char* name;
        int view;
        std::function<void()> change;
        std::string line;     // what the window shows, naming the setting
        const char* control;  // the control it is shown by
        bool above;           // the line is just above the control, else below it
        std::function<bool()> file_value;  // the control shows what the file holds again
        bool beside = false;  // the line is on the control's own line, after it
    } cases[] = {
        {"settings page: linear filtering", kViewSettings, [&] { click("##filter"); keep(); }, line_of("Linear filtering"),
         "##filter", true, [&] { return m_->settings.linear_filtering == 0; }},
        {"settings page: rewind interval", kViewSettings, [&] { click("row:Rewind interval"); keep(); },
         line_of("Rewind interval"), "row:Rewind interval", true, [&] { return m_->settings.rewind_interval == 15; }},
        {"controller page: deadzone", kViewController, [&] { m_->settings.deadzone[0] = 40; keep(); },
         line_of("Deadzone 1"), "##dz", true, [&] { return m_->settings.deadzone[0] == 0; }},
        {"Mods page: a feature", kViewMods,
         [&] {
             m_->host.mod_provider = app_config_video_mods(nullptr, path_.c_str());
             frames(2);
             click("Unfiltered audio");
             mod_commit_launch(m_.get());
             frames(2);
         },
         "Unable to save unfiltered audio settings.ini", "Unfiltered audio", false,
         [&] { return g_app_config.bypass_filter == 0 && m_->notice == std::string("Unable to save unfiltered audio settings.ini"); }},
        {"Mods page: a feature, through PLAY", kViewMods,
         [&] {
             m_->host.mod_provider = app_config_video_mods(nullptr, path_.c_str());
             frames(2);
             click("Unfiltered audio");
             LauncherModPreparation launch;  // the frame loop's, which PLAY goes through
             s_launch_commit = &launch;
             EXPECT_FALSE(launch_play_now(m_.get()));
             s_launch_commit = nullptr;
             frames(2);
         },
         "Unable to save unfiltered audio settings.ini", "Unfiltered audio", false,
         [&] { return g_app_config.bypass_filter == 0 && m_->view == kViewMods && m_->action == kActionNone; }},
        {"dashboard: input source", kViewDashboard,
         [&] {
             click("##src");
             click("None");
             keep();
         },
         line_of("Input source 1"), "##src", false, [&] { return m_->settings.source[0] == 1; }},
        {"settings page: Restore Defaults, every row it could not keep", kViewSettings,
         [&] {
             m_->default_settings = m_->settings;
             m_->default_settings.window_scale = 3;
             m_->default_settings.volume = 50;
             m_->has_default_settings = 1;
             frames(1);
             click("Restore Defaults");
             frames(2);
             click("Restore Defaults");
             frames(2);
         },
         "Window scale, Volume not saved: settings.ini could not be written.", "Restore Defaults", false,
         [&] { return m_->settings.window_scale == 2 && m_->settings.volume == 100; }, true},
        {"dashboard: pad type", kViewDashboard, [&] { click("6-Button"); keep(); }, line_of("Pad type 1"), "6-Button",
         true, [&] { return m_->settings.port_type[0] == 0; }},
        {"controller page: a key binding", kViewController,
         [&] {
             launcher_binds_set_button(m_.get(), 1, 0, SDL_SCANCODE_W);
             frames(2);
         },
         "Up not saved: settings.ini could not be written.", "binds", false,
         [&] { return gen_key(0, kGenUp) == SDL_SCANCODE_UP && std::string(m_->key_labels[0][0]) == "Up"; }},
        {"controller page: the profile row", kViewController,
         [&] {
             std::snprintf(g_kb_profiles.selected, 33, "%s", "Pad");
             g_kb_profiles.dirty = true;
             frames(1);
             click("Load");
         },
         "The keys could not be saved; keys unchanged.", "##kb_profile", false,
         [&] { return gen_key(0, kGenUp) == SDL_SCANCODE_UP && std::string(m_->key_labels[0][0]) == "Up"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_->view = c.view;
        launcher_model_note_unsaved(m_.get(), nullptr, nullptr);
        frames(2);
        c.change();
        EXPECT_TRUE(c.file_value());
        const bool note = c.line == m_->unsaved_text;


        const ShimRect line = rect(note ? "##unsaved" : c.line.c_str()), control = rect(c.control);
        if (c.beside) {
            EXPECT_LT(std::abs(line.y - control.y), 16.0f);
            EXPECT_GT(line.x, control.x);
        } else if (c.above) {
            EXPECT_LT(line.y, control.y);
            EXPECT_GT(line.y + line.h + 12, control.y) << "just above its control";
        } else {
            EXPECT_GT(line.y, control.y);
        }
        EXPECT_TRUE(std::filesystem::is_directory(path_)) << "nothing replaced the unreadable file";
    }
}

}  // namespace
