// The automation driver's commands, stepped directly over a window-less platform record.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/platform.h"
#include "launcher/prep_worker.h"
#include "launcher/script_driver.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Scripts travel from load(), which puts them in WYX_SCRIPT and has the driver read it, through
// step(), which advances the driver once, to three places the tests look at: the model, SDL's
// event queue and stderr. The parsed script and the play and netplay handlers live in the driver,
// outside the fixture, so they outlast a test unless they are cleared. The host-command tests
// further down run tables of one-command scripts over one model, with fake host functions that
// record what reached them.
class LauncherDriver : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // key names need the keymap
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        p_ = LauncherPlatform{};
        // A scale of 1 keeps scripted coordinates as written: click:10,20 arrives as x 10, y 20.
        p_.event_scale = 1.0f;
    }
    // Loading again with the variable unset empties the driver; without it, a script that a test
    // left half run would still be active in the next one.
    void TearDown() override {
        unsetenv("WYX_SCRIPT");
        launcher_script_load();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Replaces whatever script was loaded before and returns what the parser printed. Output of
    // the commands themselves comes later, from the steps, and needs step_err().
    std::string load(const std::string& script) {
        setenv("WYX_SCRIPT", script.c_str(), 1);
        testing::internal::CaptureStderr();
        launcher_script_load();
        return testing::internal::GetCapturedStderr();
    }
    // True means that the run is over, by quit or by a refusal; a script that has merely run its
    // last command still returns false. Without a model the driver gets null, which is how a job
    // that owns the screen looks to it.
    bool step(bool with_model = true) { return launcher_debug_step_impl(&p_, with_model ? m_.get() : nullptr); }
    // Captures exactly one step, so a line can be tied to the command that printed it. GoogleTest
    // allows one stderr capture at a time, so this must not be called inside another capture.
    std::pair<bool, std::string> step_err(bool with_model = true) {
        testing::internal::CaptureStderr();
        bool r = step(with_model);
        return {r, testing::internal::GetCapturedStderr()};
    }
    // Pumps first so that pending system events are in the queue, then removes events one by one
    // until none is left. Tests that count events call it once before stepping too, or events from
    // starting the video subsystem or from an earlier step would be counted as the script's.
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

TEST_F(LauncherDriver, ParsingSkipsBlanksAndRefusesWhatDoesNotFit) {
    // The space and the empty commands between semicolons are not counted, which leaves wait:2 and
    // quit.
    EXPECT_EQ(load(" ;;;wait:2;quit"), "[dbg] script: 2 commands\n");
    std::vector<bool> steps;
    for (int i = 0; i < 4; ++i) steps.push_back(step());
    EXPECT_EQ(steps, (std::vector<bool>{false, false, false, true}));  // closes on the fourth step

    // At the limits a script runs whole; past them it is refused whole and stops at its first step,
    // never cut to a script without its end.
    std::string sixty_four;
    for (int i = 0; i < 63; ++i) sixty_four += "wait:0;";
    // The 63 waits take 7 characters each, 441 in all, and "key:" takes 4, so 1602 letters fill
    // the script to exactly 2047 characters and 64 commands: both limits are met at once.
    const std::string longest = sixty_four + "key:" + std::string(2047 - sixty_four.size() - 4, 'a');
    // One step past either limit is refused: 63 waits plus two commands make 65, and one more
    // letter makes 2048. The last script holds a single command, yet its 100004 characters are
    // refused, so the raw length counts and not just the commands found.
    const struct {
        std::string script, err;
    } cases[] = {
        {sixty_four + "quit", "[dbg] script: 64 commands\n"},
        {longest, "[dbg] script: 64 commands\n"},
        {sixty_four + "wait:0;quit", "[dbg] script refused: 65 commands, at most 64\n"},
        {longest + "a", "[dbg] script refused: 2048 characters, at most 2047\n"},
        {std::string(100000, ';') + "quit", "[dbg] script refused: 100004 characters, at most 2047\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.script), c.err) << c.script.size();
        // A refused script is active as well; it has to be, since its first step is what ends the
        // run.
        EXPECT_TRUE(launcher_script_active());
        const bool refused = c.err.find("refused") != std::string::npos;
        // The accepted scripts begin with wait:0, so their first step returns false, and true can
        // come from a refusal alone.
        EXPECT_EQ(step(), refused) << "a refused script ends at once";
    }
    // An empty script prints nothing, is not active, and its step does not ask to close, so a
    // launcher started without a script keeps running.
    EXPECT_EQ(load(""), "");
    EXPECT_FALSE(launcher_script_active());
    EXPECT_FALSE(step());
}

// One key command spans two steps, the press in the first and the release in the second, so the
// interface gets to see the key held in between.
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
    // These three steps use up wait:3, and the sixth step of the script reaches nosuchkey.
    for (int i = 0; i < 3; ++i) step();
    auto [done, err] = step_err();
    // An unknown key name is reported but skipped: the script goes on and the next step presses
    // Escape. This differs from the malformed commands of the next test, which end the run.
    EXPECT_FALSE(done);
    EXPECT_EQ(err, "[dbg] unknown key: nosuchkey\n");
    step();
    std::vector<SDL_Event> esc = drain();
    ASSERT_EQ(esc.size(), 1u);
    EXPECT_EQ(esc[0].key.keysym.sym, SDLK_ESCAPE);
}

// An input command with numbers it cannot take sends nothing and stops the script.
TEST_F(LauncherDriver, MalformedInputCommandsStopTheScript) {
    // An empty event list means that the command must be refused; otherwise the list gives the
    // event types in order. The rows sit on both sides of the ranges: axis 5 passes and 6 does
    // not, value -32768 passes and 40000 does not, button 31 passes and 32 does not. The mouse
    // button may be left out of a click, but a second coordinate may not.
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
        const auto [done, err] = step_err();
        EXPECT_EQ(done, c.events.empty()) << c.cmd;
        // The message must begin with the step number and the command as written; the reason after
        // the colon is left open here and is shown in err when the check fails.
        EXPECT_EQ(err.find(std::string("[dbg] script stopped at step 1 (") + c.cmd + "): ") == 0, c.events.empty())
            << err;
        std::vector<Uint32> got;
        for (const SDL_Event& e : drain()) got.push_back(e.type);
        // Comparing the whole list also proves that a refused command sent nothing before it
        // stopped, such as the motion that comes first in a click.
        EXPECT_EQ(got, c.events) << c.cmd;
    }
    load("click:10,20,3");
    drain();
    step();
    std::vector<SDL_Event> ev = drain();
    ASSERT_EQ(ev.size(), 3u);
    // The loop compared types alone, so the fields are checked here on the press, the second of
    // the three events.
    EXPECT_EQ(ev[1].button.button, 3);
    EXPECT_EQ(ev[1].button.x, 10);
    EXPECT_EQ(ev[1].button.y, 20);
}

TEST_F(LauncherDriver, SizesThatAreNotWidthByHeightAreRefusedWithALine) {
    // Besides zero or absent sides, the list has trailing characters, a minus sign, a ten-digit
    // width and a space before the height, so a parser that reads numbers leniently would fail
    // here.
    for (const char* arg : {"0x5", "5x0", "640x480x", "x480", "640", "-640x480", "1234567890x480", "640x 480"}) {
        load(std::string("size:") + arg);
        const auto [done, err] = step_err();
        EXPECT_TRUE(done) << arg;
        // Two lines are expected, first the refusal of the size itself and then the stop of the
        // script, both quoting the argument unchanged.
        EXPECT_EQ(err, std::string("[dbg] size:") + arg + " refused: not WIDTHxHEIGHT\n[dbg] script stopped at step 1 (size:" +
                           arg + "): size takes WIDTHxHEIGHT, not '" + arg + "'\n");
    }
}

// While a script runs its clicks are the only pointer input: the display's own mouse events
// (another client moving the shared pointer) are dropped, everything else passes.
TEST_F(LauncherDriver, TheScriptOwnsThePointer) {
    load("click:10,20;quit");
    drain();
    step();
    const std::vector<SDL_Event> clicks = drain();
    ASSERT_EQ(clicks.size(), 3u);
    // The script's own events have the same types as the display events below and must still pass,
    // so the filter cannot go by type alone; it has to recognise the events that the driver
    // pushed.
    for (const SDL_Event& e : clicks) EXPECT_FALSE(launcher_script_drops_event(&e)) << e.type;
    // Zeroed events with little more than a type set: they carry nothing that the driver put
    // there, which makes them the display's.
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
        // Without this reset, the rows that expect 0 would find the view of an earlier row, 8 from
        // netplay_mode, and could not show that the command left the view alone.
        m_->view = 0;
        load(std::string("view:") + c.name);
        step();
        EXPECT_EQ(m_->view, c.want) << c.name;
    }
}

TEST_F(LauncherDriver, WhileAJobOwnsTheScreenOnlyInputAndShotsRun) {
    load("view:settings;shot:/nonexistent/dir/a.png");
    // The view command is held back, not lost: the next step, which has a model, runs it. A
    // command that was consumed without a model would leave the view at 0 for good.
    EXPECT_FALSE(step(false));  // the view waits
    EXPECT_EQ(m_->view, 0);
    EXPECT_FALSE(step(true));
    EXPECT_EQ(m_->view, 1);
    // Put back to 0 so that the last check can tell whether view:settings ran after the shot had
    // stopped the script.
    m_->view = 0;
    load("shot:/nonexistent/dir/a.png;view:settings");
    auto [done, err] = step_err(false);
    // It runs, but has no picture here: the script stops.
    EXPECT_TRUE(done);
    EXPECT_EQ(err, "[dbg] shot FAILED -> /nonexistent/dir/a.png\n"
                   "[dbg] script stopped at step 1 (shot:/nonexistent/dir/a.png): there is no picture to take\n");
    EXPECT_TRUE(launcher_script_failed());
    EXPECT_EQ(m_->view, 0);
}

TEST_F(LauncherDriver, PlayRefusedEndsTheScript) {
    // A handler that returns 0 refuses Play, and the run ends there: wait:1 is not reached.
    launcher_script_set_play_handler([](LauncherModel*) { return 0; });
    load("play;wait:1");
    auto [done, err] = step_err();
    EXPECT_TRUE(done);
    EXPECT_EQ(err, "[dbg] Play refused by the normal launch gate\n");

    // This handler accepts Play but sets launch_state, so the launch is still being prepared. The
    // driver then stays at the play command, and quit cannot run until launch_state is 0 again.
    launcher_script_set_play_handler([](LauncherModel* m) {
        m->launch_state = 1;
        return 1;
    });
    load("play;quit");
    std::tie(done, err) = step_err();
    EXPECT_FALSE(done);
    EXPECT_EQ(err, "[dbg] Play requested through the normal button action\n");
    EXPECT_FALSE(step());  // waiting while the launch is prepared
    // launch_state back at 0 while the model's action was not set to play means that the
    // preparation failed. The driver ends the run and prints mod_status as the reason.
    m_->launch_state = 0;
    m_->mod_status[0] = '\0';
    std::snprintf(m_->mod_status, sizeof m_->mod_status, "%s", "The mod operation failed.");
    std::tie(done, err) = step_err();
    EXPECT_TRUE(done);
    EXPECT_EQ(err, "[dbg] Play preparation refused: The mod operation failed.\n");
    // The handler belongs to the driver and TearDown does not remove it, so a test that sets one
    // has to clear it or later tests would run with it.
    launcher_script_set_play_handler(nullptr);
}

// Once a step leaves the model at play, the lobby's wait for the match start that follows is skipped:
// at once when Play is granted in the step, or at the first step after the launch commit granted it.
TEST_F(LauncherDriver, PlaySkipsAFollowingWaitForTheMatchStart) {
    static int waits;
    // Other netplay commands are accepted with 1. For wait-start a 0 means "not yet" and keeps the
    // script at that command, where netplay:host in a later test is refused and ends the run. The
    // counter tells how often the wait was really asked.
    launcher_script_set_netplay_handler([](LauncherModel*, const char* cmd) {
        if (std::strcmp(cmd, "wait-start")) return 1;
        ++waits;
        return 0;  // the match never starts
    });
    // The third row has wait:0 between the two commands. The match wait no longer follows play
    // directly, so it is not skipped and holds the script before quit.
    const struct {
        const char* script;
        bool prepared;  // the launch commit runs first and grants Play later
        bool skipped;
    } cases[] = {
        {"play;netplay:wait-start;quit", false, true},
        {"play;netplay:wait-start;quit", true, true},
        {"play;wait:0;netplay:wait-start;quit", false, false},
    };
    for (const auto& c : cases) {
        // Static, because a lambda without captures can read a static local but not an ordinary
        // one. It is assigned again for each row, as a static is initialised once.
        static bool prepared;
        prepared = c.prepared;
        launcher_script_set_play_handler([](LauncherModel* m) {
            // These are the two ways Play can be granted: at once through action, or later, with
            // launch_state holding the driver until the commit sets action.
            if (prepared) m->launch_state = 1;
            else m->action = kActionPlay;
            return 1;
        });
        // One model serves the three rows, so the traces of the previous launch are removed first.
        m_->action = kActionNone;
        m_->launch_state = 0;
        load(c.script);
        EXPECT_FALSE(step_err().first) << c.script;
        if (c.prepared) {
            EXPECT_FALSE(step()) << "waiting while the launch is prepared";
            m_->launch_state = 0;
            // With action at play when launch_state returns to 0, the driver takes the preparation
            // as a success and goes on; left at kActionNone, it would report a refused
            // preparation.
            m_->action = kActionPlay;  // the commit succeeded
            EXPECT_FALSE(step());
        }
        // The game ran and came back: the script goes on from where it was.
        m_->action = kActionNone;
        waits = 0;
        bool done = false;
        // Three steps are enough for a skipped wait to reach quit. In the third row they go to
        // wait:0 and to wait-start, which keeps answering 0, so done stays false.
        for (int i = 0; i < 3 && !done; ++i) done = step();
        EXPECT_EQ(done, c.skipped) << c.script << (c.prepared ? " (prepared)" : "");
        // Reaching quit is not enough: the handler must not have been asked at all, or the wait
        // was tried and not skipped.
        EXPECT_EQ(waits == 0, c.skipped) << c.script;
    }
    launcher_script_set_play_handler(nullptr);
    launcher_script_set_netplay_handler(nullptr);
}

TEST_F(LauncherDriver, UnknownCommandsAndRefusedNetplay) {
    load("frobnicate:1;netplay:host");
    auto [stopped, said] = step_err();
    EXPECT_TRUE(stopped);
    // The text holds nothing about netplay:host, which shows that the second command was not run
    // after the stop. It is loaded on its own below.
    EXPECT_EQ(said, "[dbg] unknown command: frobnicate:1\n" "[dbg] script stopped at step 1 (frobnicate:1): no such command\n");
    EXPECT_TRUE(launcher_script_failed());
    load("netplay:host");
    auto [done, err] = step_err();
    EXPECT_TRUE(done);
    // A netplay refusal ends the run with its own line and without the "script stopped" line that
    // an unknown command adds.
    EXPECT_EQ(err, "[dbg] netplay command refused: host\n");
}

TEST_F(LauncherDriver, CaptureCommandsArmTheCapture) {
    // Twelve Genesis buttons make rows 0 to 11, so capbtn:12 is one too far. The other three are a
    // hotkey index, a pad slot and a row that is not a number; none may leave a capture behind.
    for (const char* refused : {"capbtn:12", "caphk:21", "cappad:4,2", "capbtn:x"}) {
        load(refused);
        EXPECT_TRUE(step()) << refused;
        EXPECT_TRUE(launcher_script_failed()) << refused;
        EXPECT_FALSE(m_->capture_active || m_->capture_hotkey) << refused << ": Genesis has 12 buttons";
    }
    // The three commands follow each other without ending a capture in between, so each has to
    // replace the one before: keyboard row 3, then pad row 4 in slot 1, then hotkey 18.
    load("capbtn:3;cappad:4,1;caphk:18");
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
    EXPECT_TRUE(m_->capture_hotkey);
    EXPECT_EQ(m_->capture_hotkey_index, 18);
}

// The host's extra actions are rows of the page too: capbtn reaches them and stops after the last.
TEST_F(LauncherDriver, CaptureReachesTheHostsExtraRows) {
    // Twelve buttons and two extra actions give rows 0 to 13, so 13 is accepted for keyboard and
    // pad while 14 is refused.
    m_->host.extra_action_count = 2;
    const struct {
        const char* script;
        bool armed;
    } cases[] = {{"capbtn:12", true}, {"capbtn:13", true}, {"capbtn:14", false}, {"cappad:13,1", true}};
    for (const auto& c : cases) {
        // Cleared for each row, or the capture armed by capbtn:13 would make the refused capbtn:14
        // look accepted.
        m_->capture_active = 0;
        load(c.script);
        step();
        EXPECT_EQ(m_->capture_active != 0, c.armed) << c.script;
    }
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
// The call is recorded before it is answered, so a rejected option still shows up in the list, and
// an option absent from the list did not reach the provider.
int mod_set_option(void*, const char* pkg, const char* key, const char* value) {
    s_mod_calls.push_back(std::string("option ") + pkg + " " + key + "=" + value);
    return std::strcmp(key, "bad") != 0;
}
const char* mod_error(void*) { return "speed out of range"; }
int mod_features(void*) { return 2; }
// Feature 0 belongs to package "a" and feature 1 to "b". With "b" selected, its resource is found
// by passing over the first feature, not by taking the feature at index 0.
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
    // Static because the model keeps a pointer to the table in its host record, and the fixture
    // destroys the model after the test body has returned.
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
    m_->host.mod_provider = &mods;
    s_mod_calls.clear();
    // mod-select:7 stops this script at once, so none of the later commands run; the second load
    // below repeats them from a valid selection.
    load("mod-select:7;mod-select:1;mod-option:speed:2;mod-option:bad:1;mod-option:novalue;"
         "resource-import:tex:/x/a.zip");
    auto [done, err] = step_err();
    EXPECT_TRUE(done);
    EXPECT_EQ(err, "[dbg] mod-select: no mod package 7\n" "[dbg] script stopped at step 1 (mod-select:7): no mod package 7\n");
    EXPECT_EQ(m_->mod_package_selected, 0);
    load("mod-select:1;mod-option:speed:2;mod-option:bad:1;mod-option:novalue;resource-import:tex:/x/a.zip");
    step();
    EXPECT_EQ(m_->mod_package_selected, 1);
    EXPECT_EQ(step_err().second, "");
    // A rejected option is reported without ending the script, which is why the next two lines
    // come from further steps of the same one.
    EXPECT_EQ(step_err().second, "Launcher script: mod option rejected: speed out of range\n");
    EXPECT_EQ(step_err().second, "Launcher script: mod option rejected: speed out of range\n") << "no value";
    // mod-option:novalue is not listed: it was refused before the provider was called, though the
    // line printed for it still carries the provider's error text.
    EXPECT_EQ(s_mod_calls, (std::vector<std::string>{"option b speed=2", "option b bad=1"}));
    step();
    EXPECT_STREQ(m_->mod_status, "Select your game image before importing content.");
    EXPECT_EQ(m_->prep_busy, 0);

    // With an image: a resource of the package is queued on the worker, an unknown one refused.
    const std::string image = test_make_temp_dir("driver_mods") + "/game.bin";
    ASSERT_TRUE(test_write_file(image, "not the cartridge"));
    launcher_model_set_rom(m_.get(), image.c_str());
    // In order: "sound" is the id of a feature and not of a resource, the 1100-letter path is too
    // long, and the last import is good. The first two are refused with the same status text.
    load("resource-import:sound:/x/a.zip;resource-import:tex:" + std::string(1100, 'p') + ";resource-import:tex:/x/a.zip");
    step();
    EXPECT_STREQ(m_->mod_status, "The selected resource path is too long or invalid.") << "resources are found by id";
    // Both refusals leave the same text, so without this the second check would pass on what the
    // first one left.
    m_->mod_status[0] = '\0';
    step();
    EXPECT_STREQ(m_->mod_status, "The selected resource path is too long or invalid.");
    step();
    EXPECT_EQ(m_->prep_busy, 1);
    EXPECT_STREQ(m_->prep_title, "Importing game content");
    EXPECT_STREQ(m_->prep_status, "Checking your files and preparing content...");
    // The command has merely queued the import. Starting it and polling for its end are separate
    // calls, which the test makes here in that order.
    launcher_model_start_queued_prepare(m_.get());
    // Waits at most 500 times 5 ms, about two and a half seconds, so a worker that hangs fails the
    // prep_busy check below instead of blocking the test run.
    for (int i = 0; i < 500 && m_->prep_busy; ++i) {
        launcher_model_poll_prepare_disc(m_.get());
        if (m_->prep_busy) SDL_Delay(5);
    }
    EXPECT_EQ(m_->prep_busy, 0);
    EXPECT_STREQ(m_->mod_status, "Content imported. Changes apply on PLAY.");
}

namespace {

// A host offering every feature the host commands reach: a console key with its check, the
// original-options switch, one peripheral slot, one system file, two game sources with a save
// import whose second slot holds three saves, a custom-content importer with a review, a
// two-disc set with start options and two assist keys of which the second is locked.
namespace fake_host {

// The fake functions that matter to a check append one line here with the arguments they got, and
// run_steps empties the list before each row.
std::vector<std::string> calls;
char key_path[64];
// A path containing "bad" is the refusal in this host, here as in attach and files_set. A refused
// key fills the error and leaves key_path as it was, so an earlier key stays in place.
int key_op(const char* path, char* error, int size) {
    if (std::strstr(path, "bad")) {
        std::snprintf(error, size_t(size), "%s", "Not a console key.");
        return 0;
    }
    std::snprintf(key_path, sizeof key_path, "%s", path);
    return 1;
}
LauncherSystemMedia media() {
    LauncherSystemMedia s{};
    s.key_op = key_op;
    return s;
}
int32_t show_original = 0;
int set_show_original(int v) {
    calls.push_back("options " + std::to_string(v));
    show_original = v;
    return 1;
}

const PeripheralDevice kDevices[] = {{"SD card", 1}, {"Modem", 0}};
PeripheralSlot peripherals[1];
// Refuses before recording, so a refused attach leaves calls empty, unlike files_set, which
// records the attempt first.
int attach(void*, int slot, const PeripheralChoice* c, char* message) {
    if (std::strstr(c->image_path, "bad")) {
        std::snprintf(message, 256, "%s", "The modem is busy.");
        return 0;
    }
    calls.push_back("attach " + std::to_string(slot) + " " + std::to_string(c->device) + " " +
                    std::to_string(c->read_only) + " " + c->image_path);
    return 1;
}

int files_count(void*) { return 1; }
int files_get(void*, int, SystemFileSlot* out, int) {
    std::snprintf(out->id, sizeof out->id, "%s", "bios");
    // The reason is filled on each query, and the refusal message for a bad file is taken from it:
    // the set function itself returns no text.
    std::snprintf(out->reason, sizeof out->reason, "%s", "Wrong BIOS region.");
    out->required = out->present = 1;
    return 1;
}
int files_set(void*, const char* id, const char* path) {
    calls.push_back(std::string("file ") + id + " " + path);
    return std::strstr(path, "bad") == nullptr;
}
const SystemFileProvider kFiles = {nullptr, files_count, files_get, files_set};

int sources_count(void*) { return 2; }
int sources_get(void*, int slot, RomSourceSlot* out, int) {
    std::snprintf(out->id, sizeof out->id, "%s", slot ? "Other game" : "Game");
    out->is_primary = slot == 0;
    return 1;
}
int sources_set(void*, int, const char*, int) { return 1; }
const RomSourceProvider kSources = {nullptr, sources_count, sources_get, sources_set, nullptr};

// The second save has 0 in its second field and choosing its id, 2, is refused, while id 3 is
// accepted. Choices go by id, not by position in the array.
const SaveCandidate kSaves[] = {{1, 1, "Slot A", ""}, {2, 0, "Slot B", ""}, {3, 1, "Slot C", ""}};
// Slot 0 is present but has no file and no candidates. The candidates of slot 1 are handed out by
// pointer, so the array has to outlive the call, which it does at namespace scope.
int saves_get(void*, int slot, SaveImportSlot* out, int) {
    out->present = 1;
    if (slot == 1) {
        out->kind = 2;
        std::snprintf(out->file_path, sizeof out->file_path, "%s", "/saves/other.sav");
        out->candidate_count = 3;
        out->candidates = kSaves;
    }
    return 1;
}
int saves_inspect(void*, int, const char*) { return 1; }
int saves_import(void*, int, int) { return 1; }
const SaveImportProvider kSaveImports = {nullptr, saves_get, saves_inspect, saves_import, nullptr};

// A test sets this to 4 and then polls the model to bring the import to its review; content-submit
// and content-cancel depend on that state.
int content_state = 0;
// The lambdas capture nothing and reach calls and content_state directly, since those are at
// namespace scope.
VantorLauncherCCustomContentImporter importer() {
    VantorLauncherCCustomContentImporter c{};
    c.item_count = [](void*) { return 0; };
    c.item_get = [](void*, int, VantorLauncherCCustomContentItem*) { return 0; };
    c.import_start = [](void*, const char* type, const char* path, const char*, const char* name) {
        calls.push_back(std::string("import ") + type + "|" + path + "|" + name);
        return 1;
    };
    c.import_status = [](void*, VantorLauncherCContentImportStatus* out) {
        out->state = content_state;
        return 1;
    };
    c.review_count = [](void*) { return 1; };
    c.review_get = [](void*, int, VantorLauncherCContentReviewItem* out) {
        std::snprintf(out->id, sizeof out->id, "%s", "name");
        // Nobody edits the review in these tests, so this default comes back as the answer and
        // content-submit records "submit 1 HD Pack".
        std::snprintf(out->default_text, sizeof out->default_text, "%s", "HD Pack");
        return 1;
    };
    c.review_submit = [](void*, const VantorLauncherCContentReviewAnswer* a, int n) {
        calls.push_back("submit " + std::to_string(n) + " " + a[0].text);
        return 1;
    };
    c.review_cancel = [](void*) {
        calls.push_back("cancel");
        return 1;
    };
    return c;
}

const char* const kShortcuts[] = {"Rewind", "Fast forward"};
DiscSlot discs[3] = {{1, 0, "Disc 1", "/d/one.cue"}, {2, 0, "Disc 2", "/d/two.cue"}, {}};

}  // namespace fake_host

// The base SetUp must run first, since it creates the model and starts SDL; the same model is then
// initialised a second time with the fuller host description.
class LauncherDriverHost : public LauncherDriver {
protected:
    void SetUp() override {
        LauncherDriver::SetUp();
        namespace f = fake_host;
        f::calls.clear();
        f::key_path[0] = '\0';
        f::content_state = 0;
        // Static, since the host description takes the addresses of both tables and is used after
        // SetUp has returned.
        static const LauncherSystemMedia media = f::media();
        static const VantorLauncherCCustomContentImporter importer = f::importer();
        f::peripherals[0] = PeripheralSlot{};
        f::peripherals[0].devices = f::kDevices;
        f::peripherals[0].device_count = 2;
        LauncherHostDesc d = genesis_desc();
        d.needs_system_key = 1;
        d.system_key_path = f::key_path;
        d.system_key_path_size = sizeof f::key_path;
        d.system_media = &media;
        d.peripherals = f::peripherals;
        d.peripheral_count = 1;
        d.attach_peripheral = f::attach;
        d.system_files = &f::kFiles;
        d.rom_sources = &f::kSources;
        d.save_imports = &f::kSaveImports;
        d.custom_content = &importer;
        d.discs = f::discs;
        d.shortcut_names = f::kShortcuts;
        d.shortcut_count = 2;
        // The value is a bit mask over the rows: 2 has bit 1 set, so row 1, "Fast forward", has
        // its keyboard cell locked and row 0 does not.
        d.shortcut_row_locks = 2;
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        m_->show_original_options = &f::show_original;
        m_->set_show_original_options = f::set_show_original;
        m_->start_entries_enabled = 1;
        m_->start_entry_count = 3;
        m_->start_entries[0].kind = 1;
        // Entries count discs from one and the model from zero: start:0 asks for disc 2 and leaves
        // active_disc at 1 with the path /d/two.cue.
        m_->start_entries[0].disc = 2;
        m_->start_entries[1].kind = 2;
        // An entry of kind 0 cannot be chosen: start:2 clears the selection to -1, just as the
        // out-of-range start:9 does.
        m_->start_entries[2].kind = 0;
    }
};

// One row per step: what the test sets first, the command, its stderr and the model it leaves.
struct HostStep {
    std::string cmd;
    std::function<void(LauncherModel&)> before;
    std::string err;
    std::function<void(const LauncherModel&)> check;
};

// Rows run in order over one model that is not reset between them, so a row may build on what an
// earlier one left, and moving or removing a row can break those after it.
void run_steps(const std::vector<HostStep>& steps,
               const std::function<std::pair<bool, std::string>(const std::string&)>& run, LauncherModel& m) {
    for (const HostStep& s : steps) {
        // Some commands carry paths of over a thousand characters, so the trace is cut to 80.
        SCOPED_TRACE(s.cmd.substr(0, 80));
        // Cleared before the row's preparation runs, so host calls made by the preparation would
        // be counted with those of the command.
        fake_host::calls.clear();
        if (s.before) s.before(m);
        auto [done, err] = run(s.cmd);
        // The expected result is derived from the captured text: a host refusal that prints its
        // own line alone leaves the run open, and the "script stopped" line must go with true.
        EXPECT_EQ(done, err.find("[dbg] script stopped at step ") != std::string::npos) << "a refusal stops the script";
        EXPECT_EQ(err, s.err);
        if (s.check) s.check(m);
    }
}

using Calls = std::vector<std::string>;
const Calls& calls() { return fake_host::calls; }

}  // namespace

TEST_F(LauncherDriverHost, EachHostCommandRunsItsModelOperation) {
    const std::vector<HostStep> steps = {
        // The system media's key: the host's check, then the refresh; dropped during a job.
        {"media-key:/k/bad.key", nullptr, "",
         [](const LauncherModel& m) {
             // The host's error text goes to the model and nothing to stderr, which is why this
             // row expects no output.
             EXPECT_STREQ(m.system_key_error, "Not a console key.");
             EXPECT_EQ(m.system_key_ready, 0);
         }},
        {"media-key:/k/common.key", nullptr, "",
         [](const LauncherModel& m) {
             EXPECT_STREQ(fake_host::key_path, "/k/common.key");
             EXPECT_EQ(m.system_key_ready, 1);
         }},
        {"media-key:/k/other.key", [](LauncherModel& m) { m.prep_busy = 1; }, "",
         [](const LauncherModel&) { EXPECT_STREQ(fake_host::key_path, "/k/common.key"); }},
        {"media-options:1", [](LauncherModel& m) { m.prep_busy = 0; }, "",
         [](const LauncherModel&) { EXPECT_EQ(calls(), Calls{"options 1"}); }},
        {"media-options:0", nullptr, "", [](const LauncherModel&) { EXPECT_EQ(calls(), Calls{"options 0"}); }},
        {"media-options:on", nullptr, "", [](const LauncherModel&) { EXPECT_TRUE(calls().empty()); }},
        // Peripherals: the slot's checks, then the host's attach and its answer.
        {"peripheral:0,0,1,/img/sd,1.img", nullptr, "",
         [](const LauncherModel& m) {
             // The first three commas separate the fields and the rest is the path, so the comma
             // in "sd,1.img" is kept.
             EXPECT_EQ(calls(), Calls{"attach 0 0 1 /img/sd,1.img"});
             EXPECT_EQ(m.host.peripherals[0].attached, 1);
         }},
        {"peripheral:0,0,0,", nullptr, "[dbg] peripheral: Select a valid device and image first.\n", nullptr},
        {"peripheral:0,1,0,/bad", nullptr, "[dbg] peripheral: The modem is busy.\n", nullptr},
        {"peripheral:1,0,0,/x", nullptr, "[dbg] peripheral: Invalid peripheral selection.\n", nullptr},
        {"peripheral:0,0,2,/x", nullptr, "[dbg] peripheral: Invalid peripheral selection.\n", nullptr},
        {"peripheral:0,0,0,/" + std::string(1100, 'p'), nullptr, "[dbg] peripheral: The image path is too long.\n",
         [](const LauncherModel&) { EXPECT_TRUE(calls().empty()); }},
        // System files: the host's set, its slot's reason on a refusal, malformed selections.
        {"system-file:bios|/b/bios.bin", nullptr, "",
         [](const LauncherModel&) { EXPECT_EQ(calls(), Calls{"file bios /b/bios.bin"}); }},
        {"system-file:bios|/b/bad.bin", nullptr, "[dbg] System file refused: Wrong BIOS region.\n",
         [](const LauncherModel& m) { EXPECT_STREQ(m.system_file_message, "Wrong BIOS region."); }},
        {"system-file:nvram|/b/x.bin", nullptr, "[dbg] System file refused: nvram\n",
         [](const LauncherModel&) { EXPECT_TRUE(calls().empty()); }},
        {"system-file:bios", nullptr, "[dbg] Invalid system-file selection\n", nullptr},
        {"system-file:|/b/x.bin", nullptr, "[dbg] Invalid system-file selection\n", nullptr},
        {"system-file:" + std::string(64, 'i') + "|/b/x.bin", nullptr, "[dbg] Invalid system-file selection\n", nullptr},
        // Custom content: the page, the import, the review answered or dropped.
        {"content-import:pack|/c/pack.zip|My pack", nullptr, "",
         [](const LauncherModel& m) {
             EXPECT_EQ(m.view, kViewCustomContent);
             EXPECT_EQ(m.import_status, 1);
             EXPECT_EQ(calls(), Calls{"import pack|/c/pack.zip|My pack"});
         }},
        {"content-import:pack", nullptr, "[dbg] content-import: expected type|source|destination\n", nullptr},
        {"content-submit",
         [](LauncherModel& m) {
             // The review does not appear by itself: the importer has to report state 4 and the
             // model has to poll it before the command runs.
             fake_host::content_state = 4;
             launcher_model_custom_content_poll(&m);
         },
         "",
         [](const LauncherModel& m) {
             EXPECT_EQ(calls(), Calls{"submit 1 HD Pack"});
             EXPECT_EQ(m.import_status, 1);
         }},
        {"content-cancel",
         [](LauncherModel& m) {
             fake_host::content_state = 4;
             launcher_model_custom_content_poll(&m);
         },
         "",
         [](const LauncherModel& m) {
             EXPECT_EQ(calls(), Calls{"cancel"});
             // Cancelling takes the import back to 0, while submitting puts it back to 1, under
             // way again.
             EXPECT_EQ(m.import_status, 0);
         }},
        // Save import through the host's service, on the source the ROM-sources view shows.
        {"import-save-source:1", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.rom_source_tab, 1); }},
        {"import-save-source:2", nullptr, "[dbg] Save source selection refused\n",
         [](const LauncherModel& m) { EXPECT_EQ(m.rom_source_tab, 1); }},
        {"import-save-file:2", nullptr, "[dbg] Save file selection refused\n", nullptr},
        {"import-save-file:3", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.save_import_choice[1], 3); }},
        {"import-save-review", nullptr, "",
         [](const LauncherModel& m) {
             // The review takes up save 3, chosen two rows above, and the file of slot 1. While it
             // is pending the source cannot be changed, as the next row shows.
             EXPECT_EQ(m.save_import_confirm_pending, 1);
             EXPECT_EQ(m.save_import_selected, 3);
             EXPECT_STREQ(m.save_import_path, "/saves/other.sav");
         }},
        {"import-save-source:0", nullptr, "[dbg] Save source selection refused\n", nullptr},
        {"import-save-cancel", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.save_import_confirm_pending, 0); }},
        {"import-save-confirm", nullptr, "",
         [](const LauncherModel& m) {
             // State 2 is left by a finished import. It blocks a new preview and a new review in
             // the next two rows, until a later row sets the state back to 0.
             EXPECT_EQ(m.save_import_state, 2);
             EXPECT_EQ(m.save_import_confirm_pending, 0);
         }},
        {"import-save:/x/new.sav", nullptr, "[dbg] Save preview refused\n", nullptr},
        {"import-save-review", nullptr, "[dbg] Save import review refused\n", nullptr},
        {"import-save:/x/new.sav", [](LauncherModel& m) { m.save_import_state = 0; }, "",
         [](const LauncherModel& m) {
             EXPECT_EQ(m.save_import_state, 1);
             EXPECT_STREQ(m.save_import_path, "/x/new.sav");
         }},
        {"import-save-confirm", [](LauncherModel& m) { m.save_import_state = 0; m.rom_source_tab = 0; },
         "[dbg] Save import confirmation refused\n", nullptr},
        // Card tabs, start options and their discs.
        {"cardtab:1", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.card_tab, 1); }},
        {"cardtab:5", nullptr, "[dbg] script stopped at step 1 (cardtab:5): cardtab takes 0 or 1, not '5'\n", [](const LauncherModel& m) { EXPECT_EQ(m.card_tab, 1); }},
        {"cardtab:-1", nullptr, "[dbg] script stopped at step 1 (cardtab:-1): cardtab takes 0 or 1, not '-1'\n", [](const LauncherModel& m) { EXPECT_EQ(m.card_tab, 1); }},
        {"cardtab:0", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.card_tab, 0); }},
        {"start:0", nullptr, "",
         [](const LauncherModel& m) {
             EXPECT_EQ(m.start_entry_selected, 0);
             EXPECT_EQ(m.active_disc, 1);
             EXPECT_STREQ(m.rom_path, "/d/two.cue");
         }},
        {"start:2", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.start_entry_selected, -1); }},
        {"start:1", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.start_entry_selected, 1); }},
        {"start:9", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.start_entry_selected, -1); }},
        // Assist keys: the keyboard cell of a locked row, or of a pad-only host, is not captured.
        {"capassist:1,0", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.capture_active, 0); }},
        {"capassist:2,1", nullptr, "[dbg] script stopped at step 1 (capassist:2,1): capassist takes ROW,PAD (row 0 to 1, pad 0 or 1), not '2,1'\n",
         [](const LauncherModel& m) { EXPECT_EQ(m.capture_active, 0); }},
        {"capassist:1", nullptr, "[dbg] script stopped at step 1 (capassist:1): capassist takes ROW,PAD (row 0 to 1, pad 0 or 1), not '1'\n",
         [](const LauncherModel& m) { EXPECT_EQ(m.capture_active, 0); }},
        {"capassist:1,1", nullptr, "",
         [](const LauncherModel& m) {
             // The lock covers the keyboard cell alone: the pad cell of the same row 1 is captured
             // here, where capassist:1,0 was not.
             EXPECT_EQ(m.capture_active, 1);
             EXPECT_EQ(m.capture_shortcut, 1);
             EXPECT_EQ(m.capture_pad, 1);
             EXPECT_EQ(m.capture_row, 1);
         }},
        {"capassist:0,0", [](LauncherModel& m) { m.capture_active = 0; }, "",
         [](const LauncherModel& m) {
             EXPECT_EQ(m.capture_active, 1);
             EXPECT_EQ(m.capture_pad, 0);
             EXPECT_EQ(m.capture_row, 0);
         }},
        {"capassist:0,0", [](LauncherModel& m) { m.capture_active = 0; m.assist_pad_only = 1; }, "",
         [](const LauncherModel& m) { EXPECT_EQ(m.capture_active, 0); }},
    };
    // Each row is loaded as a script of its own, which is why the expected stop messages all speak
    // of step 1.
    run_steps(steps, [this](const std::string& cmd) {
        load(cmd);
        return step_err();
    }, *m_);

    // A running import holds "wait-ready" until it ends.
    m_->import_status = 1;
    // The last card tab row left the tab at 0, so it stays 0 while wait-ready holds and becomes 1
    // once cardtab:1 has run.
    load("wait-ready;cardtab:1");
    step();
    step();
    EXPECT_EQ(m_->card_tab, 0);
    m_->import_status = 0;
    // Two steps, so that the wait can end before the card tab command is due.
    step();
    step();
    EXPECT_EQ(m_->card_tab, 1);
}

// The Genesis host offers none of these features: each command gets the host's own answer.
TEST_F(LauncherDriver, HostCommandsOnTheGenesisHost) {
    const std::vector<HostStep> steps = {
        {"media-key:/k/common.key", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.system_key_ready, 0); }},
        {"media-options:1", nullptr, "", nullptr},
        {"peripheral:0,0,0,/x", nullptr, "[dbg] peripheral: Invalid peripheral selection.\n", nullptr},
        {"system-file:bios|/b/bios.bin", nullptr, "[dbg] System file refused: bios\n", nullptr},
        {"content-import:pack|/c/pack.zip|x", nullptr, "",
         [](const LauncherModel& m) {
             // The import command changes the view on a host with an importer; here it must leave
             // the view and the import state untouched.
             EXPECT_EQ(m.view, kViewDashboard);
             EXPECT_EQ(m.import_status, 0);
         }},
        {"content-submit", nullptr, "", nullptr},
        {"content-cancel", nullptr, "", nullptr},
        {"import-save:/tmp/some.srm", nullptr,
         "[launcher:save-import] rejected source=\"/tmp/some.srm\" target=\"\" bytes=-1 expected=0\n",
         [](const LauncherModel& m) {
             // With no native save named, the log shows an empty target, -1 bytes and 0 expected.
             EXPECT_STREQ(m.save_message, "Save import rejected: this game has no native save location.");
         }},
        {"import-save-source:0", nullptr, "[dbg] Save source selection refused\n", nullptr},
        {"import-save-file:1", nullptr, "[dbg] Save file selection refused\n", nullptr},
        {"import-save-review", nullptr, "[dbg] Save import review refused\n", nullptr},
        {"import-save-confirm", nullptr, "[dbg] Save import confirmation refused\n", nullptr},
        {"import-save-cancel", nullptr, "", nullptr},
        {"cardtab:1", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.card_tab, 1); }},
        {"start:0", nullptr, "", [](const LauncherModel& m) { EXPECT_EQ(m.start_entry_selected, -1); }},
        {"capassist:0,1", nullptr, "[dbg] script stopped at step 1 (capassist:0,1): capassist: this host has no shortcut rows\n",
         [](const LauncherModel& m) { EXPECT_EQ(m.capture_active, 0); }},
    };
    run_steps(steps, [this](const std::string& cmd) {
        load(cmd);
        return step_err();
    }, *m_);
}

// A host that names its native save: the same file, a wrong size, a FIFO (never waited on) and
// a good file, each with its message.
TEST_F(LauncherDriver, NativeSaveImportFollowsTheHostsSave) {
    const std::string dir = test_make_temp_dir("driver_native_save");
    const std::string target = dir + "/game.srm", short_file = dir + "/short.srm", good = dir + "/good.srm",
                      fifo = dir + "/pipe.srm";
    ASSERT_TRUE(test_write_file(target, "OLDSAVE!"));
    ASSERT_TRUE(test_write_file(short_file, "short"));
    ASSERT_TRUE(test_write_file(good, "NEWSAVE!"));
    // A FIFO without a writer blocks a plain open for reading, so an import that opened it like a
    // normal file would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    LauncherHostDesc d = genesis_desc();
    d.save_path = target.c_str();
    // Eight is the length of "OLDSAVE!" and "NEWSAVE!", while "short" has 5 bytes and is refused
    // for it.
    d.native_save_size = 8;
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m_.get(), &s, &d, "");
    struct Case {
        std::string source, message, log;
    } cases[] = {
        {target, "That file is already the current save.", ""},
        {short_file, "Save import rejected: 5 bytes; expected 8 native save bytes.",
         "[launcher:save-import] rejected source=\"" + short_file + "\" target=\"" + target + "\" bytes=5 expected=8\n"},
        {fifo, "Save import rejected: -1 bytes; expected 8 native save bytes.",
         "[launcher:save-import] rejected source=\"" + fifo + "\" target=\"" + target + "\" bytes=-1 expected=8\n"},
        {good, "Imported 8 native save bytes.",
         "[launcher:save-import] imported source=\"" + good + "\" target=\"" + target + "\" bytes=8\n"},
    };
    for (const Case& c : cases) {
        load("import-save:" + c.source);
        EXPECT_EQ(step_err().second, c.log) << c.source;
        EXPECT_STREQ(m_->save_message, c.message.c_str()) << c.source;
    }
    EXPECT_EQ(test_read_file(target), "NEWSAVE!");
    // The backup still holds the first content, which also proves that none of the refused imports
    // had written to the save.
    EXPECT_EQ(test_read_file(target + ".bak"), "OLDSAVE!");
}
