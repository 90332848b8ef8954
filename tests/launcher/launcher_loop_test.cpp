// The launcher's frame loop through the harness: smoke runs, scripts, screenshots and scaling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

class LauncherLoop : public testing::Test {
protected:
    void SetUp() override { dir_ = test_make_temp_dir("loop"); }

    LauncherChildRun run(const std::map<std::string, std::string>& fixture, LauncherChildEnv env) {
        std::string text;
        for (const auto& [k, v] : fixture) text += k + " = " + v + "\n";
        std::string path = dir_ + "/fixture.txt";
        EXPECT_TRUE(test_write_file(path, text));
        env.push_back({"WYX_TEST_HIDDEN", "1"});
        for (const char* v : {"WYX_FORCE_SCALE", "WYX_FORCE_USABLE_BOUNDS", "WYX_BOOT_TIMING",
                              "PSX_LAUNCHER_BOOT_TIMING", "WYX_SMOKE_FRAMES", "WYX_NAV_ALWAYS",
                              "VANTOR_UI_EMOJI_FONT"}) {
            bool given = false;
            for (const auto& e : env) given |= e.first == v;
            if (!given) env.push_back({v, "\x01"});
        }
        return launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), path}, env);
    }
    std::string forged_image() {
        std::string path = dir_ + "/forged.bin";
        EXPECT_TRUE(test_write_file(path, std::string(1 << 20, '\x5a')));
        return path;
    }
    std::string dir_;
};

TEST_F(LauncherLoop, SmokeFramesCloseWithTheMarksInOrder) {
    LauncherChildRun r =
        run({{"rom", "bundled"}}, {{"WYX_SMOKE_FRAMES", "3"}, {"WYX_BOOT_TIMING", "1"}, {"WYX_SCRIPT", "\x01"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("action=2 path=["), std::string::npos) << r.out;
    const char* marks[] = {"vui:run_window:enter", "vui:platform_open:begin", "vui:backend_run:begin",
                           "vui:imgui_gl_ready", "vui:textures_loaded", "vui:fonts_built", "vui:first_swap",
                           "vui:action_requested", "vui:input_closed", "vui:backend_closed"};
    size_t at = 0;
    for (const char* mark : marks) {
        if (std::string(mark) == "vui:run_window:enter") continue;  // the entry's own mark
        size_t found = r.err.find(std::string("  ") + mark + "\n", at);
        EXPECT_NE(found, std::string::npos) << mark << "\n" << r.err;
        if (found != std::string::npos) at = found;
    }
    size_t flags = r.err.find("[vui] no flag sheet at assets/img/flags.png; flags fall back to the emoji provider\n");
    size_t emoji = r.err.find("[vui] color emoji backend: freetype+harfbuzz; flags: none\n");
    EXPECT_NE(flags, std::string::npos) << r.err;
    EXPECT_NE(emoji, std::string::npos) << r.err;
    EXPECT_LT(flags, emoji);
    EXPECT_EQ(r.err.find("[dbg]"), std::string::npos);
}

TEST_F(LauncherLoop, ScriptEndsTheRunWithClose) {
    LauncherChildRun r = run({{"rom", "bundled"}}, {{"WYX_SCRIPT", " ;;;wait:2;quit"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] script: 2 commands\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("action=2"), std::string::npos) << r.out;
}

// A size the window's GL drawable cannot take is refused with a line and stops the script; one
// within the limit resizes.
TEST_F(LauncherLoop, ScriptSizesAreBoundedByThePlatform) {
    for (const char* size : {"100000x100000", "8193x600"}) {
        LauncherChildRun r = run({{"rom", "bundled"}}, {{"WYX_SCRIPT", std::string("size:") + size + ";quit"},
                                                        {"WYX_FORCE_SCALE", "\x01"}});
        EXPECT_NE(r.err.find(std::string("[dbg] size:") + size + " refused: the window can be at most "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(std::string("[dbg] script stopped at step 1 (size:") + size +
                             "): the window can be at most "),
                  std::string::npos)
            << r.err;
    }
    const std::string shot = dir_ + "/after.png";
    LauncherChildRun r = run({{"rom", "bundled"}}, {{"WYX_SCRIPT", "size:800x640;wait:2;shot:" + shot + ";quit"},
                                                    {"WYX_FORCE_SCALE", "\x01"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("[dbg] size:800x640 refused"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("action=2"), std::string::npos) << "the script ran to its quit\n" << r.out;
    EXPECT_FALSE(test_read_file(shot).empty()) << r.err;
}

// A script past its limits is refused at start and the launcher closes instead of waiting for a person.
TEST_F(LauncherLoop, AScriptThatDoesNotFitEndsTheRunAtOnce) {
    std::string many;
    for (int i = 0; i < 70; ++i) many += "wait:0;";
    LauncherChildRun r = run({{"rom", "bundled"}}, {{"WYX_SCRIPT", many + "quit"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] script refused: 71 commands, at most 64\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("action=2"), std::string::npos) << r.out;
}

TEST_F(LauncherLoop, ForgedImageIsRefusedAtPlay) {
    std::string forged = forged_image();
    LauncherChildRun r = run({{"rom", forged}}, {{"WYX_SCRIPT", "wait:2;play"}});
    EXPECT_NE(r.err.find("[dbg] Play refused by the normal launch gate\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("action=2 path=[" + forged + "]"), std::string::npos) << r.out;
}

TEST_F(LauncherLoop, CartridgePlaysThroughTheNormalButton) {
    std::string shot = dir_ + "/ready.png";
    LauncherChildRun r =
        run({{"rom", "bundled"}}, {{"WYX_SCRIPT", "wait:2;shot:" + shot + ";item:##play;play"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] Play requested through the normal button action\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("action=1 path=[" + test_binary_path("cartridge/gridholt.bin") + "]"), std::string::npos)
        << r.out;
    // PLAY's top band is the accent while the cartridge can launch.
    Picture pic = read_png(shot);
    ASSERT_EQ(pic.w, 1100) << r.err;
    ItemRect play = item_rect(r.err, "##play");
    ASSERT_TRUE(play.found) << r.err;
    Rgba top = median_colour(pic, play.x + 20, play.y + 3, play.w - 40, 5);
    EXPECT_TRUE(near(top, 23, 162, 230, 8)) << int(top.r) << "," << int(top.g) << "," << int(top.b);
}

TEST_F(LauncherLoop, CloseDuringTheLaunchCommitWaitsForIt) {
    // The smoke limit closes the window on the frame after the three-frame commit starts: the
    // launch still completes, and it is a play, not a quit.
    LauncherChildRun r = run({{"rom", "bundled"}, {"commit_frames", "3"}},
                             {{"WYX_SCRIPT", "wait:1;play"}, {"WYX_SMOKE_FRAMES", "5"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] Play requested through the normal button action\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[dbg] Play preparation refused"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("action=1 path=["), std::string::npos) << r.out << r.err;

    // A close while PLAY is only armed (no commit yet, no game running) is a quit.
    LauncherChildRun armed = run({{"rom", "bundled"}}, {{"WYX_SCRIPT", "wait:1;play"}, {"WYX_SMOKE_FRAMES", "3"}});
    EXPECT_NE(armed.err.find("[dbg] Play requested through the normal button action\n"), std::string::npos)
        << armed.err;
    EXPECT_NE(armed.out.find("action=2 path=["), std::string::npos) << armed.out << armed.err;
}

// A stop signal while the launch commit's progress box is up cancels the commit, as its Cancel
// button does, and the loop ends at once: a close, never a play.
TEST_F(LauncherLoop, AStopDuringTheLaunchCommitCancelsIt) {
    LauncherChildRun r = run({{"rom", "bundled"}, {"commit_frames", "100000"}, {"stop_in_commit", "1"}},
                             {{"WYX_SCRIPT", "wait:1;play"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] Play requested through the normal button action\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("action=2 path=["), std::string::npos) << r.out << r.err;
}

TEST_F(LauncherLoop, PlayShowsLaunchingFromTheNextFrame) {
    std::string before = dir_ + "/before.png", after = dir_ + "/after.png";
    LauncherChildRun r = run({{"rom", "bundled"}, {"commit_frames", "5"}},
                             {{"WYX_SCRIPT", "wait:2;shot:" + before + ";item:##play;clickitem:##play;wait:1;shot:" + after}});
    EXPECT_NE(r.out.find("action=1 path=["), std::string::npos) << r.out << r.err;
    Picture a = read_png(before), b = read_png(after);
    ASSERT_EQ(a.w, 1100) << r.err;
    ASSERT_EQ(b.w, 1100) << r.err;
    ItemRect play = item_rect(r.err, "##play");
    ASSERT_TRUE(play.found) << r.err;
    int changed = 0;  // the label inside the button
    for (int y = play.y + 10; y < play.y + play.h - 10; ++y)
        for (int x = play.x + 10; x < play.x + play.w - 10; ++x)
            changed += !near(a.at(x, y), b.at(x, y).r, b.at(x, y).g, b.at(x, y).b, 24);
    EXPECT_GT(changed, 40) << "PLAY reads Launching... once pressed";
}

TEST_F(LauncherLoop, FocusKeysMovePlayFocus) {
    struct Case {
        const char* what;
        const char* keys;
    } cases[] = {{"Backspace", "key:backspace"}, {"pad Start", "padbutton:6"}};
    for (const Case& c : cases) {
        LauncherChildRun r = run({{"rom", "bundled"}},
                                 {{"WYX_SCRIPT", std::string("wait:2;") + c.keys + ";wait:2;key:return;wait:4;quit"}});
        EXPECT_NE(r.out.find("action=1 path=["), std::string::npos) << c.what << r.out << r.err;
    }
    // Without the focus key, Return presses nothing.
    LauncherChildRun r = run({{"rom", "bundled"}}, {{"WYX_SCRIPT", "wait:2;key:return;wait:4;quit"}});
    EXPECT_NE(r.out.find("action=2 path=["), std::string::npos) << r.out << r.err;
}

// Other hosts' per-frame work: Saturn pad names and the host's own job poll.
TEST_F(LauncherLoop, OtherHostsFrameWork) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> fixture;
        const char* pads;
    } cases[] = {
        {"Saturn gamepad players without pads",
         {{"console_name", "SEGA SATURN"}, {"console_id", "saturn"}, {"sources", "2,2"}, {"pad_choice", "1,2"}},
         "pads=[Gamepad disconnected|Gamepad disconnected]"},
        {"Genesis keeps its names", {{"sources", "2,2"}, {"pad_choice", "1,2"}}, "pads=[|]"},
    };
    for (Case& c : cases) {
        c.fixture["rom"] = forged_image();
        c.fixture["host_jobs"] = "1";
        LauncherChildRun r = run(c.fixture, {{"WYX_SMOKE_FRAMES", "3"}});
        EXPECT_NE(r.out.find(std::string(c.pads) + " job_polls=3\n"), std::string::npos) << c.what << r.out << r.err;
    }
    // No poll while the launch commit runs: only the frames before it.
    LauncherChildRun r = run({{"rom", "bundled"}, {"host_jobs", "1"}, {"commit_frames", "20"}},
                             {{"WYX_SCRIPT", "play"}});
    int polls = -1;
    size_t at = r.out.find("job_polls=");
    ASSERT_NE(at, std::string::npos) << r.out;
    polls = std::atoi(r.out.c_str() + at + 10);
    EXPECT_GE(polls, 1);
    EXPECT_LE(polls, 4) << "the 20 commit frames are not polled";
    EXPECT_NE(r.out.find("action=1"), std::string::npos) << r.out;
}

TEST_F(LauncherLoop, ScreenshotOfTheRootWindow) {
    std::string shot = dir_ + "/a.png";
    LauncherChildRun r =
        run({{"rom", forged_image()}}, {{"WYX_SCRIPT", "wait:2;shot:" + shot + ";item:##play;quit"}});
    EXPECT_NE(r.err.find("[dbg] shot -> " + shot + " (1100x880)\n"), std::string::npos) << r.err;
    std::string png = test_read_file(shot);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[25], 2) << "RGB colour type";
    Picture pic = read_png(shot);
    ASSERT_EQ(pic.w, 1100);
    ASSERT_EQ(pic.h, 880);
    // The backdrop: the background under the accent's glow strip.
    EXPECT_TRUE(near(pic.at(1090, 10), 10, 26, 38)) << int(pic.at(1090, 10).g);
    ItemRect play = item_rect(r.err, "##play");
    ASSERT_TRUE(play.found) << r.err;
    EXPECT_EQ(play.w, 210);
    EXPECT_EQ(play.h, 46);
    EXPECT_GT(play.x + play.w, 1060) << "PLAY ends at the right edge";
    // PLAY's top band is the muted panel colour for an image that cannot launch, not the accent.
    Rgba top = median_colour(pic, play.x + 20, play.y + 3, play.w - 40, 5);
    EXPECT_FALSE(near(top, 23, 162, 230, 20));
    EXPECT_TRUE(near(top, 27, 39, 60, 8)) << int(top.r) << "," << int(top.g) << "," << int(top.b);
}

// The ROM button runs the desktop picker (the fake zenity of fakes/) and adopts what it prints.
TEST_F(LauncherLoop, RomButtonAdoptsThePickedImage) {
    const std::string bundled = test_binary_path("cartridge/gridholt.bin");
    struct Case {
        const char* what;
        std::string start, picked;
        bool accent_after;
    } cases[] = {
        {"a wrong image picked", bundled, forged_image(), false},
        {"the cartridge picked", forged_image(), bundled, true},
    };
    for (const Case& c : cases) {
        std::string before = dir_ + "/before.png", after = dir_ + "/after.png";
        LauncherChildRun r = run({{"rom", c.start}},
                                 {{"PATH", test_source_path("tests/launcher/fakes/zenity-only") + ":/usr/bin:/bin"},
                                  {"FAKE_OUT", c.picked + "\\n"},
                                  {"XDG_SESSION_DESKTOP", "\x01"},
                                  {"WYX_SCRIPT", "wait:2;shot:" + before + ";item:##verdict;item:##play;clickitem:Browse For ROM;wait:3;shot:" +
                                                     after + ";quit"}});
        EXPECT_NE(r.out.find("path=[" + c.picked + "]"), std::string::npos) << c.what << r.out << r.err;
        Picture a = read_png(before), b = read_png(after);
        ASSERT_EQ(a.w, 1100) << c.what << r.err;
        ASSERT_EQ(b.w, 1100) << c.what;
        ItemRect verdict = item_rect(r.err, "##verdict"), play = item_rect(r.err, "##play");
        ASSERT_TRUE(verdict.found && play.found) << r.err;
        int changed = 0;  // the verdict line
        for (int y = verdict.y; y < verdict.y + verdict.h; ++y)
            for (int x = verdict.x; x < verdict.x + 300; ++x) changed += !near(a.at(x, y), b.at(x, y).r, b.at(x, y).g, b.at(x, y).b, 0);
        EXPECT_GT(changed, 20) << c.what << ": the verdict line changes";
        auto accent = [&](const Picture& p) {
            return near(median_colour(p, play.x + 20, play.y + 3, play.w - 40, 5), 23, 162, 230, 20);
        };
        EXPECT_EQ(accent(a), !c.accent_after) << c.what;
        EXPECT_EQ(accent(b), c.accent_after) << c.what;
    }
}

TEST_F(LauncherLoop, ClickAtDoubleScaleReachesItsLogicalTarget) {
    const LauncherChildEnv scaled = {{"WYX_FORCE_SCALE", "2"}, {"WYX_FORCE_USABLE_BOUNDS", "2560x2048"}};
    LauncherChildEnv env = scaled;
    env.push_back({"WYX_SCRIPT", "view:settings;wait:2;item:row:Sample rate;quit"});
    ItemRect rate = item_rect(run({{"rom", forged_image()}}, env).err, "row:Sample rate");
    ASSERT_TRUE(rate.found);
    // Window pixels are twice the logical units: the settings page's sample-rate button's centre, doubled.
    std::string click = "click:" + std::to_string(rate.cx() * 2) + "," + std::to_string(rate.cy() * 2);
    env = scaled;
    env.push_back({"WYX_SCRIPT", "view:settings;wait:2;" + click + ";wait:2;quit"});
    LauncherChildRun r = run({{"rom", forged_image()}, {"frequency", "48000"}}, env);
    EXPECT_NE(r.out.find("frequency=32040"), std::string::npos) << r.out << r.err;

    // The same click unscaled lands outside the button.
    LauncherChildRun plain = run({{"rom", forged_image()}, {"frequency", "48000"}},
                                 {{"WYX_SCRIPT", "view:settings;wait:2;" + click + ";wait:2;quit"}});
    EXPECT_NE(plain.out.find("frequency=48000"), std::string::npos) << plain.out;
}

TEST_F(LauncherLoop, PadKeyColourOnlyForTwentyFourBitPictures) {
    // A pad picture that is all key colour except its centre, as 24 and as 32 bits per pixel.
    std::vector<Rgba> px(16 * 16, Rgba{255, 0, 255, 255});
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x) px[size_t(y) * 16 + size_t(x)] = {250, 250, 250, 255};
    struct Case {
        int bpp;
        bool key_shows;
    } cases[] = {{24, false}, {32, true}};
    for (const Case& c : cases) {
        std::string assets = test_make_temp_dir("assets");
        ASSERT_EQ(std::system(("mkdir -p " + assets + "/img").c_str()), 0);
        ASSERT_TRUE(test_write_file(assets + "/img/pad_genesis.tga", make_tga(16, 16, c.bpp, px)));
        std::string shot = dir_ + "/pad" + std::to_string(c.bpp) + ".png";
        LauncherChildRun r = run({{"rom", forged_image()}, {"assets", assets}},
                                 {{"WYX_SCRIPT", "wait:2;shot:" + shot + ";item:##pad_image;quit"}});
        Picture pic = read_png(shot);
        ASSERT_EQ(pic.w, 1100) << c.bpp;
        ItemRect pad = item_rect(r.err, "##pad_image");
        ASSERT_TRUE(pad.found) << r.err;
        // Rows off the Genesis theme's scanlines (every third row from the top).
        auto clear_row = [](int y) { return y % 3 == 0 ? y + 1 : y; };
        const int top = clear_row(pad.y + 4), mid = clear_row(pad.cy());
        Rgba corner = pic.at(pad.x + 4, top);
        EXPECT_EQ(near(corner, 255, 0, 255, 8), c.key_shows) << c.bpp;
        // The keyed corner shows the backdrop, as the pixels beside the picture on the same row do.
        const Rgba beside = pic.at(pad.x - 4, top);
        if (!c.key_shows) {
            EXPECT_TRUE(near(corner, beside.r, beside.g, beside.b)) << c.bpp;
        }
        Rgba centre = pic.at(pad.cx(), mid);
        EXPECT_TRUE(near(centre, 250, 250, 250, 8)) << c.bpp;
    }
}

// Counts pixels of a colour in a rectangle grown by `grow` on each side.
int count_near(const Picture& pic, const ItemRect& r, int grow, int cr, int cg, int cb) {
    int n = 0;
    for (int y = r.y - grow; y < r.y + r.h + grow; ++y)
        for (int x = r.x - grow; x < r.x + r.w + grow; ++x)
            if (x >= 0 && y >= 0 && x < pic.w && y < pic.h && near(pic.at(x, y), cr, cg, cb, 12)) ++n;
    return n;
}

TEST_F(LauncherLoop, NavHighlightKeptOnlyWhenAskedWithOne) {
    // An arrow key puts the highlight on a control; a click on empty background hides it again,
    // unless WYX_NAV_ALWAYS begins with '1'.
    std::string click = "click:600,60";  // the header's empty middle
    struct Case {
        const char* value;
        bool shown;
    } cases[] = {{"1", true}, {"yes", false}};
    for (const Case& c : cases) {
        std::string shot = dir_ + "/nav_" + c.value + ".png";
        LauncherChildRun r = run({{"rom", forged_image()}},
                                 {{"WYX_NAV_ALWAYS", c.value},
                                  {"WYX_SCRIPT", "wait:1;key:Up;wait:2;" + click + ";wait:3;shot:" + shot}});
        Picture pic = read_png(shot);
        ASSERT_EQ(pic.w, 1100) << c.value;
        // The theme's focus ring colour around whichever control has the focus.
        EXPECT_EQ(count_near(pic, ItemRect{true, 0, 0, pic.w, pic.h}, 0, 56, 225, 230) > 20, c.shown) << c.value;
    }
}

}  // namespace
