// The Genesis launcher end to end: the play command's line opens it on the bundled cartridge, the
// pages show what this host offers, and a scripted session's choices reach the game and settings.ini.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

}  // namespace
