// The composed pages in the runner's launcher window: the dashboard's split by logical width and
// the display rows through clicks, kept in settings.ini.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

// Runs the real launcher as a child process. A script in the environment drives it, item positions
// come back on its stderr, and what it saved is read from settings.ini. The folder is new for each
// test but shared by the runs inside one, so a test rewrites the file when it needs a known start.
class GenesisPages : public testing::Test {
protected:
    void SetUp() override { data_ = test_make_temp_dir("pages"); }
    LauncherChildRun run(const std::string& script, LauncherChildEnv env = {}) {
        env.push_back({"GENESIS_USER_DIR", data_});
        env.push_back({"WYX_SCRIPT", script});
        env.push_back({"WYX_TEST_HIDDEN", "1"});
        // Variables the test did not give are overridden with a marker value, so a setting in the
        // calling shell does not change the window, its scale or the run.
        for (const char* v : {"WYX_SMOKE_FRAMES", "GENESIS_NO_LAUNCHER", "GENESIS_NONINTERACTIVE", "WYX_FORCE_SCALE",
                              "WYX_FORCE_USABLE_BOUNDS"}) {
            bool given = false;
            for (const auto& e : env) given |= e.first == v;
            if (!given) env.push_back({v, "\x01"});
        }
        return launcher_run_child({test_runner_path(), "--launcher", test_binary_path("cartridge/gridholt.bin")},
                                  env);
    }
    std::string settings() const { return test_read_file(data_ + "/settings.ini"); }
    std::string data_;
};

TEST_F(GenesisPages, DashboardSplitsAt820LogicalUnits) {
    struct Case {
        const char* what;
        // The width alone decides. At scale 2 a window of 1640 pixels is 820 logical units and
        // splits, while 1638 is 819 and does not. The usable bounds are forced large enough to
        // hold such a window.
        const char *wide, *narrow;  // window pixels: logical 820 and 819
        LauncherChildEnv env;
    } cases[] = {
        {"unscaled", "size:820x880", "size:819x880", {}},
        {"double scale", "size:1640x1760", "size:1638x1760",
         {{"WYX_FORCE_SCALE", "2"}, {"WYX_FORCE_USABLE_BOUNDS", "2560x2048"}}},
    };
    for (const Case& c : cases) {
        // These two items exist in both layouts, so the narrow run can compare their heights after
        // the columns are gone.
        const std::string probe = "item:##verdict;item:Player 1";
        LauncherChildRun wide = run(std::string(c.wide) + ";wait:3;item:dash_l;item:dash_r;" + probe + ";quit", c.env);
        ItemRect l = item_rect(wide.err, "dash_l"), r = item_rect(wide.err, "dash_r");
        ASSERT_TRUE(l.found && r.found) << c.what << wide.err;
        // The left column is 400 at both scales, so the reported positions are logical units. The
        // right column starts at the same height after a gap of 16.
        EXPECT_EQ(l.w, 400) << c.what;
        EXPECT_EQ(r.y, l.y) << c.what;
        EXPECT_EQ(r.x, l.x + 400 + 16) << c.what;

        // In the narrow layout the columns are not merely moved: they do not exist, and the log
        // has to say so for both.
        LauncherChildRun narrow =
            run(std::string(c.narrow) + ";wait:3;absent:dash_l;absent:dash_r;" + probe + ";quit", c.env);
        EXPECT_NE(narrow.err.find("[dbg] item dash_l not found"), std::string::npos) << c.what << narrow.err;
        EXPECT_NE(narrow.err.find("[dbg] item dash_r not found"), std::string::npos) << c.what;
        ItemRect verdict = item_rect(narrow.err, "##verdict"), tab = item_rect(narrow.err, "Player 1");
        ASSERT_TRUE(verdict.found && tab.found) << c.what;
        EXPECT_GT(tab.y, verdict.y) << c.what << ": the controller panel lies below the game panel";
    }
}

TEST_F(GenesisPages, FullscreenAndWindowScaleThroughClicks) {
    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", "[video]\nwindow_scale = 2\nfullscreen = 0\n"));
    // The first click opens the list and the second picks from it. The waits between them give the
    // list time to appear.
    LauncherChildRun r = run("view:settings;wait:2;clickitem:##fullscreen;wait:1;clickitem:Borderless;wait:1;"
                             "item:##window_scale;quit");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(settings().find("fullscreen = 1\n"), std::string::npos) << settings();
    // Changing the screen mode must leave the stored window scale as it was.
    EXPECT_NE(settings().find("window_scale = 2\n"), std::string::npos) << settings();

    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", "[video]\nwindow_scale = 2\nfullscreen = 0\n"));
    r = run("view:settings;wait:2;clickitem:##window_scale;wait:1;clickitem:3x;wait:1;quit");
    EXPECT_NE(settings().find("window_scale = 3\n"), std::string::npos) << settings() << r.err;
}

// Merely showing the page may not bring a stored value into another range or replace it with a
// choice from the list.
TEST_F(GenesisPages, OpeningSettingsKeepsAStoredScaleOf8) {
    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", "[video]\nwindow_scale = 8\n"));
    LauncherChildRun r = run("view:settings;wait:3;quit");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(settings().find("window_scale = 8\n"), std::string::npos) << settings();
}

TEST_F(GenesisPages, PlayerTwoTakesTheSixButtonPadAlone) {
    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", "[input.p1]\npad_type = 0\n\n[input.p2]\npad_type = 0\n"));
    LauncherChildRun r = run("wait:2;clickitem:Player 2;wait:1;clickitem:6-Button;wait:1;quit");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string s = settings();
    const size_t p1 = s.find("[input.p1]"), p2 = s.find("[input.p2]");
    ASSERT_NE(p1, std::string::npos) << s;
    ASSERT_NE(p2, std::string::npos) << s;
    // The search starts at player 2's section, so a value in a section before it cannot satisfy
    // the check.
    EXPECT_NE(s.find("pad_type = 1", p2), std::string::npos) << s;
    // Cuts out player 1's section: up to player 2's if that comes later, otherwise to the end of
    // the text.
    const std::string first = s.substr(p1, p2 > p1 ? p2 - p1 : std::string::npos);
    EXPECT_EQ(first.find("pad_type = 1"), std::string::npos) << s;
}

TEST_F(GenesisPages, ShoulderStepsThePlayerTabsAndConfigureOpensThatPlayersPage) {
    // Both players start with the 3-button pad, so each 1 found later comes from a click made on
    // that player's tab.
    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", "[input.p1]\npad_type = 0\n\n[input.p2]\npad_type = 0\n"));
    // Right shoulder: to Player 2, round to Player 1, to Player 2 again; each stop takes a 6-button pad.
    LauncherChildRun r = run("wait:2;padbutton:10;wait:2;clickitem:6-Button;wait:1;padbutton:10;wait:2;"
                             "clickitem:6-Button;wait:1;padbutton:10;wait:2;clickitem:Configure;wait:3;"
                             "item:CONTROLLER - PLAYER 2;quit");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(item_rect(r.err, "CONTROLLER - PLAYER 2").found) << r.err;
    const std::string s = settings();
    const size_t p2 = s.find("[input.p2]");
    ASSERT_NE(p2, std::string::npos) << s;
    EXPECT_NE(s.find("pad_type = 1", p2), std::string::npos) << s;
    // The text before player 2's section holds player 1's value. It can be 1 only if the second
    // press came round to the first tab.
    EXPECT_NE(s.substr(0, p2).find("pad_type = 1"), std::string::npos) << s;
}

TEST_F(GenesisPages, PlayerPanelColours) {
    const std::string shot = data_ + "/players.png";
    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", "[input.p1]\ndevice = 0\n"));  // nothing assigned
    LauncherChildRun r = run("wait:3;shot:" + shot + ";item:3-Button;item:6-Button;item:##status_dot;quit");
    ItemRect three = item_rect(r.err, "3-Button"), six = item_rect(r.err, "6-Button");
    ASSERT_TRUE(three.found && six.found) << r.err;
    Picture pic = read_png(shot);
    // Item positions are used as pixel positions below, so the picture must have the expected
    // width or the samples would miss their buttons.
    ASSERT_EQ(pic.w, 1100) << r.err;
    // The current type in the accent, the other in the control colour (sampled above the label).
    Rgba a = median_colour(pic, three.x + 4, three.y + 3, three.w - 8, 4);
    EXPECT_TRUE(near(a, 23, 162, 230, 20)) << int(a.r) << "," << int(a.g) << "," << int(a.b);
    Rgba c = median_colour(pic, six.x + 4, six.y + 3, six.w - 8, 4);
    // The tolerance is wider than for the match above: the other button has to be clearly
    // different from the accent, not just outside its narrow band.
    EXPECT_FALSE(near(c, 23, 162, 230, 40)) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    // The status dot is an unlit ring: its centre shows the panel behind it.
    ItemRect dot = item_rect(r.err, "##status_dot");
    ASSERT_TRUE(dot.found);
    Rgba centre = pic.at(dot.x + 5, dot.y + dot.h / 2);
    EXPECT_FALSE(near(centre, 70, 227, 155, 40)) << "not the lit colour";
}

// A host's built-in microphone through the launcher harness: its picture from the image folder,
// never from outside it, and its device choice brought into range.
TEST(FixedControllerGui, PictureFromTheImageFolderAndChoiceInRange) {
    struct Case {
        // The second name leaves the image folder through "..". It is refused for its path,
        // although it ends in the same file name as the first.
        const char* image;
        bool shown;
    } cases[] = {{"pad_genesis.tga", true}, {"../img/pad_genesis.tga", false}, {"missing.tga", false}};
    for (const Case& c : cases) {
        const std::string dir = test_make_temp_dir("fixed"), fixture = dir + "/fixture.txt", shot = dir + "/mic.png";
        ASSERT_TRUE(test_write_file(fixture, std::string("rom = bundled\nfixed_controller = ") + c.image + "\n"));
        LauncherChildEnv env = {{"GENESIS_USER_DIR", dir},
                                {"WYX_SCRIPT", "wait:3;item:fixed_controller;item:##fixed_image;shot:" + shot + ";quit"}};
        for (const char* v : {"WYX_TEST_HIDDEN", "WYX_SMOKE_FRAMES", "WYX_FORCE_SCALE"}) env.push_back({v, "\x01"});
        LauncherChildRun r = launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), fixture}, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // Printed by the harness on stdout, and the same for each image: the choice does not
        // depend on whether the picture can be shown.
        EXPECT_NE(r.out.find("fixed_choice=2\n"), std::string::npos) << r.out;
        // The controller's panel is there even without its picture.
        EXPECT_TRUE(item_rect(r.err, "fixed_controller").found) << c.image << "\n" << r.err;
        const ItemRect art = item_rect(r.err, "##fixed_image");
        EXPECT_EQ(art.found, c.shown) << c.image;
        if (!c.shown) continue;
        const Picture pic = read_png(shot);
        ASSERT_EQ(pic.w, 1100) << r.err;
        // The picture is fitted into a box of at most 120 by 78.
        EXPECT_LE(art.w, 120);
        EXPECT_LE(art.h, 78);
        // The picture is drawn: its box is not all one colour.
        const Rgba first = pic.at(int(art.x) + 1, int(art.y) + 1);
        // The corner pixel is the reference. The scan ends at the first pixel that differs from it
        // by more than the tolerance of 8, so slight shading does not count as a picture.
        bool varied = false;
        for (int y = int(art.y); y < int(art.y + art.h) && !varied; ++y)
            for (int x = int(art.x); x < int(art.x + art.w) && !varied; ++x) varied = !near(pic.at(x, y), first.r, first.g, first.b, 8);
        EXPECT_TRUE(varied);
    }
}

}  // namespace
