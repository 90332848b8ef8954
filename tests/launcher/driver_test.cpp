// The automation driver's commands, stepped directly over a window-less platform record.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/platform.h"
#include "launcher/prep_worker.h"
#include "launcher/script_driver.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

class LauncherDriver : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // key names need the keymap
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        p_ = LauncherPlatform{};
        p_.event_scale = 1.0f;
    }
    void TearDown() override {
        unsetenv("WYX_SCRIPT");
        launcher_script_load();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    std::string load(const std::string& script) {
        setenv("WYX_SCRIPT", script.c_str(), 1);
        testing::internal::CaptureStderr();
        launcher_script_load();
        return testing::internal::GetCapturedStderr();
    }
    bool step(bool with_model = true) { return launcher_debug_step_impl(&p_, with_model ? m_.get() : nullptr); }
    std::pair<bool, std::string> step_err(bool with_model = true) {
        testing::internal::CaptureStderr();
        bool r = step(with_model);
        return {r, testing::internal::GetCapturedStderr()};
    }
    static std::vector<SDL_Event> drain() {
        std::vector<SDL_Event> out;
        SDL_Event ev;
        SDL_PumpEvents();
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) out.push_back(ev);
        return out;
    }
    std::unique_ptr<LauncherModel> m_;
    LauncherPlatform p_{};
};

TEST_F(LauncherDriver, ParsingSkipsBlanksAndKeepsSixtyFour) {
    EXPECT_EQ(load(" ;;;wait:2;quit"), "[dbg] script: 2 commands\n");
    std::vector<bool> steps;
    for (int i = 0; i < 4; ++i) steps.push_back(step());
    EXPECT_EQ(steps, (std::vector<bool>{false, false, false, true}));  // closes on the fourth step

    std::string many;
    for (int i = 0; i < 65; ++i) many += "wait:0;";
    EXPECT_EQ(load(many), "[dbg] script: 64 commands\n");
    EXPECT_EQ(load(""), "");
    EXPECT_FALSE(launcher_script_active());
    EXPECT_FALSE(step());
}

TEST_F(LauncherDriver, KeyDownAndUpInSeparateSteps) {
    load("key:a;wait:3;key:nosuchkey;key:escape");
    drain();
    step();
    std::vector<SDL_Event> first = drain();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].type, SDL_KEYDOWN);
    EXPECT_EQ(first[0].key.keysym.sym, SDLK_a);
    EXPECT_EQ(first[0].key.keysym.scancode, SDL_SCANCODE_A);
    step();
    std::vector<SDL_Event> second = drain();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].type, SDL_KEYUP);
    for (int i = 0; i < 3; ++i) step();
    auto [done, err] = step_err();
    EXPECT_FALSE(done);
    EXPECT_EQ(err, "[dbg] unknown key: nosuchkey\n");
    step();
    std::vector<SDL_Event> esc = drain();
    ASSERT_EQ(esc.size(), 1u);
    EXPECT_EQ(esc[0].key.keysym.sym, SDLK_ESCAPE);
}

TEST_F(LauncherDriver, MalformedInputCommandsAreIgnored) {
    struct Case {
        const char* cmd;
        std::vector<Uint32> events;
    } cases[] = {
        {"click:10,10,6", {}},
        {"click:10", {}},
        {"click:10,20", {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}},
        {"click:10,20,3", {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}},
        {"padaxis:6,100", {}},
        {"padaxis:0,40000", {}},
        {"padaxis:5,-32768", {SDL_CONTROLLERAXISMOTION}},
        {"padbutton:32", {}},
        {"padbutton:31", {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}},
        {"text:hello", {SDL_TEXTINPUT}},
    };
    for (const Case& c : cases) {
        load(c.cmd);
        drain();
        EXPECT_FALSE(step()) << c.cmd;
        std::vector<Uint32> got;
        for (const SDL_Event& e : drain()) got.push_back(e.type);
        EXPECT_EQ(got, c.events) << c.cmd;
    }
    load("click:10,20,3");
    drain();
    step();
    std::vector<SDL_Event> ev = drain();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[1].button.button, 3);
    EXPECT_EQ(ev[1].button.x, 10);
    EXPECT_EQ(ev[1].button.y, 20);
}

// While a script runs its clicks are the only pointer input: the display's own mouse events
// (another client moving the shared pointer) are dropped, everything else passes.
TEST_F(LauncherDriver, TheScriptOwnsThePointer) {
    load("click:10,20;quit");
    drain();
    step();
    const std::vector<SDL_Event> clicks = drain();
    ASSERT_EQ(clicks.size(), 3u);
    for (const SDL_Event& e : clicks) EXPECT_FALSE(launcher_script_drops_event(&e)) << e.type;
    SDL_Event display{}, press{}, wheel{}, key{};
    display.type = SDL_MOUSEMOTION;
    display.motion.x = 550;
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = 1;
    wheel.type = SDL_MOUSEWHEEL;
    key.type = SDL_KEYDOWN;
    EXPECT_TRUE(launcher_script_drops_event(&display));
    EXPECT_TRUE(launcher_script_drops_event(&press));
    EXPECT_TRUE(launcher_script_drops_event(&wheel));
    EXPECT_FALSE(launcher_script_drops_event(&key));
    load("");  // no script: the display's pointer is the user's
    EXPECT_FALSE(launcher_script_drops_event(&display));
    EXPECT_FALSE(launcher_script_drops_event(&press));
}

TEST_F(LauncherDriver, ViewsByName) {
    struct Case {
        const char* name;
        int want;
    } cases[] = {{"lobby", 7}, {"settings", 1}, {"mods", 4}, {"credits", 6}, {"netplay_mode", 8},
                 {"custom_content", 0} /* no importer on this host */, {"nosuchview", 0}};
    for (const Case& c : cases) {
        m_->view = 0;
        load(std::string("view:") + c.name);
        step();
        EXPECT_EQ(m_->view, c.want) << c.name;
    }
}

TEST_F(LauncherDriver, WhileAJobOwnsTheScreenOnlyInputAndShotsRun) {
    load("view:settings;shot:/nonexistent/dir/a.png");
    EXPECT_FALSE(step(false));  // the view waits
    EXPECT_EQ(m_->view, 0);
    EXPECT_FALSE(step(true));
    EXPECT_EQ(m_->view, 1);
    m_->view = 0;
    load("shot:/nonexistent/dir/a.png;view:settings");
    auto [done, err] = step_err(false);
    EXPECT_EQ(err, "[dbg] shot FAILED -> /nonexistent/dir/a.png\n");  // runs, but has no picture here
    EXPECT_FALSE(step(false));
    EXPECT_EQ(m_->view, 0);
}

TEST_F(LauncherDriver, PlayRefusedEndsTheScript) {
    launcher_script_set_play_handler([](LauncherModel*) { return 0; });
    load("play;wait:1");
    auto [done, err] = step_err();
    EXPECT_TRUE(done);
    EXPECT_EQ(err, "[dbg] Play refused by the normal launch gate\n");

    launcher_script_set_play_handler([](LauncherModel* m) {
        m->launch_state = 1;
        return 1;
    });
    load("play;quit");
    std::tie(done, err) = step_err();
    EXPECT_FALSE(done);
    EXPECT_EQ(err, "[dbg] Play requested through the normal button action\n");
    EXPECT_FALSE(step());  // waiting while the launch is prepared
    m_->launch_state = 0;
    m_->mod_status[0] = '\0';
    std::snprintf(m_->mod_status, sizeof m_->mod_status, "%s", "The mod operation failed.");
    std::tie(done, err) = step_err();
    EXPECT_TRUE(done);
    EXPECT_EQ(err, "[dbg] Play preparation refused: The mod operation failed.\n");
    launcher_script_set_play_handler(nullptr);
}

TEST_F(LauncherDriver, NativeSaveImportRejectedWithoutASaveLocation) {
    load("import-save:/tmp/some.srm");
    auto [done, err] = step_err();
    EXPECT_FALSE(done);
    EXPECT_STREQ(m_->save_message, "Save import rejected: this game has no native save location.");
    EXPECT_NE(err.find("[launcher:save-import] rejected source=\"/tmp/some.srm\""), std::string::npos) << err;
}

TEST_F(LauncherDriver, UnknownAndUnavailableCommands) {
    load("frobnicate:1;capassist:0,1;netplay:host");
    EXPECT_EQ(step_err().second, "[dbg] unknown command: frobnicate:1\n");
    EXPECT_EQ(step_err().second, "[dbg] capassist:0,1: not available in this build\n");
    auto [done, err] = step_err();
    EXPECT_TRUE(done);
    EXPECT_EQ(err, "[dbg] netplay command refused: host\n");
}

TEST_F(LauncherDriver, CaptureCommandsArmTheCapture) {
    load("capbtn:12;capbtn:3;cappad:4,1;caphk:21;caphk:18");
    step();
    EXPECT_FALSE(m_->capture_active);  // Genesis has 12 buttons
    step();
    EXPECT_TRUE(m_->capture_active);
    EXPECT_EQ(m_->capture_row, 3);
    EXPECT_FALSE(m_->capture_pad);
    EXPECT_TRUE(m_->capture_armed);
    step();
    EXPECT_TRUE(m_->capture_pad);
    EXPECT_EQ(m_->capture_row, 4);
    EXPECT_EQ(m_->capture_slot, 1);
    step();
    EXPECT_FALSE(m_->capture_hotkey);
    step();
    EXPECT_TRUE(m_->capture_hotkey);
    EXPECT_EQ(m_->capture_hotkey_index, 18);
}

}  // namespace

namespace {

// A mod provider of two packages; package "b" has one feature holding resource "tex".
std::vector<std::string> s_mod_calls;
int mod_packages(void*) { return 2; }
int mod_package(void*, int i, VantorLauncherCModPackage* out) {
    if (i < 0 || i > 1) return 0;
    std::snprintf(out->id, sizeof out->id, "%s", i == 0 ? "a" : "b");
    return 1;
}
int mod_set_option(void*, const char* pkg, const char* key, const char* value) {
    s_mod_calls.push_back(std::string("option ") + pkg + " " + key + "=" + value);
    return std::strcmp(key, "bad") != 0;
}
const char* mod_error(void*) { return "speed out of range"; }
int mod_features(void*) { return 2; }
int mod_feature(void*, int i, VantorLauncherCModFeature* out) {
    std::snprintf(out->id, sizeof out->id, "%s", i == 0 ? "look" : "sound");
    std::snprintf(out->package_id, sizeof out->package_id, "%s", i == 0 ? "a" : "b");
    return 1;
}
int mod_resources(void*, const char* pkg, const char*) { return std::strcmp(pkg, "b") == 0 ? 1 : 0; }
int mod_resource(void*, const char*, const char*, int, VantorLauncherCModResource* out) {
    std::snprintf(out->id, sizeof out->id, "tex");
    return 1;
}
int mod_import(void*, const char*, const char*, const char*, const char*, const char*, VantorModReport, void*, char*,
               int) {
    return 1;
}

}  // namespace

TEST_F(LauncherDriver, ModCommandsWorkOnTheSelectedPackage) {
    static VantorLauncherCModProvider mods{};
    mods.package_count = mod_packages;
    mods.package_get = mod_package;
    mods.set_package_option = mod_set_option;
    mods.last_error = mod_error;
    mods.features = mod_features;
    mods.feature_get = mod_feature;
    mods.resource_count = mod_resources;
    mods.resource_get = mod_resource;
    mods.import_resource = mod_import;
    m_->mod_provider = &mods;
    s_mod_calls.clear();
    load("mod-select:7;mod-select:1;mod-option:speed:2;mod-option:bad:1;mod-option:novalue;"
         "resource-import:tex:/x/a.zip");
    EXPECT_EQ(step_err().second, "[dbg] mod-select: no mod package 7\n");
    EXPECT_EQ(m_->mod_package_selected, 0);
    step();
    EXPECT_EQ(m_->mod_package_selected, 1);
    EXPECT_EQ(step_err().second, "");
    EXPECT_EQ(step_err().second, "Launcher script: mod option rejected: speed out of range\n");
    EXPECT_EQ(step_err().second, "Launcher script: mod option rejected: speed out of range\n") << "no value";
    EXPECT_EQ(s_mod_calls, (std::vector<std::string>{"option b speed=2", "option b bad=1"}));
    step();
    EXPECT_STREQ(m_->mod_status, "Select your game image before importing content.");
    EXPECT_EQ(m_->prep_busy, 0);

    // With an image: a resource of the package is queued on the worker, an unknown one refused.
    const std::string image = test_make_temp_dir("driver_mods") + "/game.bin";
    ASSERT_TRUE(test_write_file(image, "not the cartridge"));
    launcher_model_set_rom(m_.get(), image.c_str());
    load("resource-import:sound:/x/a.zip;resource-import:tex:" + std::string(1100, 'p') + ";resource-import:tex:/x/a.zip");
    step();
    EXPECT_STREQ(m_->mod_status, "The selected resource path is too long or invalid.") << "resources are found by id";
    m_->mod_status[0] = '\0';
    step();
    EXPECT_STREQ(m_->mod_status, "The selected resource path is too long or invalid.");
    step();
    EXPECT_EQ(m_->prep_busy, 1);
    EXPECT_STREQ(m_->prep_title, "Importing game content");
    EXPECT_STREQ(m_->prep_status, "Checking your files and preparing content...");
    launcher_model_start_queued_prepare(m_.get());
    for (int i = 0; i < 500 && m_->prep_busy; ++i) {
        launcher_model_poll_prepare_disc(m_.get());
        if (m_->prep_busy) SDL_Delay(5);
    }
    EXPECT_EQ(m_->prep_busy, 0);
    EXPECT_STREQ(m_->mod_status, "Content imported. Changes apply on PLAY.");
}
