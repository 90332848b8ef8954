// The Genesis launcher end to end: the play command's line opens it on the bundled cartridge, the
// pages show what this host offers, a scripted session's choices reach the game and settings.ini,
// and a stop signal while its message box is up ends it through its teardown.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "tests/host/host_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/settings_file_cases.h"
#include "tests/support/test_support.h"

namespace {

// Pixels of a rectangle whose brightest channel passes a level: text drawn there.
int lit(const Picture& p, const ItemRect& r, int level) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h && y < p.h; ++y)
        for (int x = r.x; x < r.x + r.w && x < p.w; ++x) {
            const Rgba c = p.at(x, y);
            n += std::max({c.r, c.g, c.b}) > level;
        }
    return n;
}

class GenesisLauncher : public testing::Test {
protected:
    void SetUp() override { data_ = test_make_temp_dir("genesis_launcher"); }
    // build/gridholt --launcher build/cartridge/gridholt.bin, as scripts/play.sh runs it.
    ChildRun run(const std::string& script, std::vector<std::string> extra = {},
                 std::vector<std::pair<std::string, std::string>> env = {}) {
        std::vector<std::string> args = {"--launcher"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(test_binary_path("cartridge/gridholt.bin"));
        ChildEnv e;
        e.set = {{"GENESIS_USER_DIR", data_}, {"WYX_SCRIPT", script}, {"WYX_TEST_HIDDEN", "1"}};
        e.set.insert(e.set.end(), env.begin(), env.end());
        return run_gridholt(args, e);
    }
    std::string data_;
};

TEST_F(GenesisLauncher, PagesOfTheGenesisHost) {
    const std::string dash = data_ + "/dash.png", set = data_ + "/settings.png", pad = data_ + "/controller.png";
    ChildRun r = run("wait:2;shot:" + dash + ";item:##verdict;item:Player 1;item:Player 2;view:settings;wait:3;"
                     "shot:" + set + ";item:disp;item:audio;item:##window_scale;item:##fullscreen;item:##filter;"
                     "item:##rewind_enabled;item:row:Rewind buffer;item:row:Rewind interval;item:row:Sample rate;"
                     "item:row:Volume;view:controller;wait:3;shot:" + pad + ";item:cfg_src heading;quit");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Picture d = read_png(dash), s = read_png(set), c = read_png(pad);
    ASSERT_GT(d.w, 0);
    ASSERT_GT(s.w, 0);
    ASSERT_GT(c.w, 0);

    // The dashboard's verdict and the controller page's heading are drawn where they are named.
    const ItemRect verdict = item_rect(r.err, "##verdict"), heading = item_rect(r.err, "cfg_src heading");
    ASSERT_TRUE(verdict.found && heading.found) << r.err;
    EXPECT_GT(lit(d, verdict, 150), 30);
    EXPECT_GT(lit(c, heading, 150), 30);
    // Two player tabs side by side, each with its label drawn.
    const ItemRect one = item_rect(r.err, "Player 1"), two = item_rect(r.err, "Player 2");
    ASSERT_TRUE(one.found && two.found) << r.err;
    EXPECT_EQ(one.y, two.y);
    EXPECT_GE(two.x, one.x + one.w);
    EXPECT_GT(lit(d, one, 150), 10);
    EXPECT_GT(lit(d, two, 150), 10);

    // The settings page: the display rows in order inside "disp", the audio rows inside "audio".
    const ItemRect disp = item_rect(r.err, "disp"), audio = item_rect(r.err, "audio");
    ASSERT_TRUE(disp.found && audio.found) << r.err;
    int last = 0;
    for (const char* name : {"##window_scale", "##fullscreen", "##filter", "##rewind_enabled", "row:Rewind buffer",
                             "row:Rewind interval"}) {
        const ItemRect it = item_rect(r.err, name);
        ASSERT_TRUE(it.found) << name << "\n" << r.err;
        EXPECT_GT(it.y, last) << name;
        EXPECT_GE(it.y, disp.y) << name;
        EXPECT_LE(it.y + it.h, disp.y + disp.h) << name;
        last = it.y;
    }
    const ItemRect rate = item_rect(r.err, "row:Sample rate"), volume = item_rect(r.err, "row:Volume");
    ASSERT_TRUE(rate.found && volume.found);
    EXPECT_LT(rate.y, volume.y);
    EXPECT_GT(rate.y, audio.y);
    EXPECT_EQ(audio.h, 240) << "the audio child fills its column";
    // The Sample rate button is drawn there: its face is not the page's backdrop.
    const Rgba face = median_colour(s, rate.x + 4, rate.y + 4, rate.w - 8, rate.h - 8);
    const Rgba beside = median_colour(s, rate.x - 40, rate.y + 4, 20, rate.h - 8);
    EXPECT_FALSE(near(face, beside.r, beside.g, beside.b, 3));
}

TEST_F(GenesisLauncher, ScriptedChoicesReachTheGameAndSettings) {
    ChildRun r = run(
        "wait:2;clickitem:Settings;wait:2;clickitem:row:Sample rate;wait:2;clickitem:row:Rewind interval;wait:2;"
        "clickitem:##filter;wait:2;clickitem:< Back;wait:2;clickitem:6-Button;wait:2;play",
        {"--max-frames", "60"}, {{"GENESIS_AUDIO_BUFFER_TRACE", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const size_t audio = r.out.find("[audio device] ");
    ASSERT_NE(audio, std::string::npos) << r.out;
    const std::string line = r.out.substr(audio, r.out.find('\n', audio) - audio);
    EXPECT_NE(line.find(" rate=32040 "), std::string::npos) << line;
    // The page showed the game's interval 6; one click moves it to the next listed, 8.
    EXPECT_NE(r.out.find("[rewind] 60 snapshots, interval 8 (8.0 seconds)\n"), std::string::npos) << r.out;
    const std::string ini = test_read_file(data_ + "/settings.ini");
    EXPECT_NE(ini.find("frequency = 32040\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("linear_filter = 1\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("depth = 60\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("interval = 8\n"), std::string::npos) << ini;
    // The 6-Button click is player 1's: pad_type 1 in its own section.
    const size_t p1 = ini.find("[input.p1]\n");
    ASSERT_NE(p1, std::string::npos) << ini;
    const size_t next = ini.find("\n[", p1 + 1);
    const std::string first = ini.substr(p1, next == std::string::npos ? std::string::npos : next - p1);
    EXPECT_NE(first.find("\npad_type = 1 "), std::string::npos) << ini;
}

// The launcher's write-back keeps settings.ini line for line: closing without a change leaves the
// file untouched; the linear filter switched on, on quit and on PLAY, changes its line alone.
TEST_F(GenesisLauncher, SettingsFileKeptLineForLine) {
    const std::string path = data_ + "/settings.ini";
    const std::string change = "wait:2;view:settings;wait:2;clickitem:##filter;wait:2;";
    for (const SettingsFileCase& c : settings_file_cases()) {
        SCOPED_TRACE(c.name);
        test_write_file(path, c.before);
        settings_file_age(path);
        const long long aged = settings_file_mtime(path);
        ChildRun r = run("wait:2;view:settings;wait:2;quit");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(test_read_file(path), c.before);
        EXPECT_EQ(settings_file_mtime(path), aged) << "nothing changed, nothing written";

        r = run(change + "quit");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(test_read_file(path), c.after) << "on quit";

        test_write_file(path, c.before);
        r = run(change + "play", {"--max-frames", "5"});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(test_read_file(path), c.after) << "on PLAY";
    }
}

// The desktop picker answers a file the launcher does not take, so its message box comes up in the
// launcher's window at its smallest size; a stop signal then ends the run as from any frame: exit
// 128 + the signal, the teardown's lines, and the setting changed before it kept.
TEST_F(GenesisLauncher, AStopSignalEndsTheLauncherWhileItsMessageBoxIsUp) {
    using Clock = std::chrono::steady_clock;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << sig);
        data_ = test_make_temp_dir("genesis_launcher_box");
        const std::string shot = data_ + "/box.png";
        ChildEnv e;
        e.set = {{"GENESIS_USER_DIR", data_},
                 {"WYX_TEST_HIDDEN", "1"},
                 {"WYX_BOOT_TIMING", "1"},
                 {"PATH", test_source_path("tests/launcher/fakes") + ":/usr/bin:/bin"},
                 {"XDG_CURRENT_DESKTOP", "GNOME"},
                 {"FAKE_OUT", "/music/notes.txt\\n"},
                 {"WYX_SCRIPT", "size:720x600;wait:2;view:settings;wait:2;clickitem:##filter;wait:2;view:dashboard;"
                                "wait:2;clickitem:Browse For ROM;wait:3;item:##message_box;item:##message_box_text;"
                                "item:##message_box_ok;shot:" + shot + ";wait:360000"}};
        const ChildProcess p = start_gridholt({"--launcher", test_binary_path("cartridge/gridholt.bin")}, e);
        for (const auto until = Clock::now() + std::chrono::seconds(60);
             Clock::now() < until && test_read_file(p.err_path).find("[dbg] shot -> ") == std::string::npos;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto sent = Clock::now();
        kill(p.pid, sig);
        const ChildRun r = finish_gridholt(p);
        EXPECT_LT(Clock::now() - sent, std::chrono::seconds(20)) << "ended at all";
        EXPECT_EQ(r.exit_code, 128 + sig) << r.err;
        EXPECT_NE(r.err.find("vui:backend_closed\n"), std::string::npos) << "through the teardown\n" << r.err;
        EXPECT_NE(r.err.find("vui:platform_closed\n"), std::string::npos) << r.err;
        EXPECT_NE(test_read_file(data_ + "/settings.ini").find("linear_filter = 1\n"), std::string::npos);

        // The box, its text and its button inside the window, the text drawn.
        const Picture pic = read_png(shot);
        ASSERT_EQ(pic.w, 720) << r.err;
        ASSERT_EQ(pic.h, 600);
        const ItemRect box = item_rect(r.err, "##message_box"), text = item_rect(r.err, "##message_box_text"),
                       ok = item_rect(r.err, "##message_box_ok");
        ASSERT_TRUE(box.found && text.found && ok.found) << r.err;
        for (const ItemRect& it : {box, text, ok}) {
            EXPECT_GE(it.x, 0);
            EXPECT_GE(it.y, 0);
            EXPECT_LE(it.x + it.w, box.x + box.w);
            EXPECT_LE(it.y + it.h, box.y + box.h);
        }
        EXPECT_LE(box.x + box.w, 720);
        EXPECT_LE(box.y + box.h, 600);
        EXPECT_GT(lit(pic, text, 150), 300) << "two lines of text";
        EXPECT_GT(lit(pic, ok, 150), 20) << "the button's label";
    }
}

}  // namespace
