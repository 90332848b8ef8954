// The Genesis launcher's backdrop on screen: the still gradient, its glow strip and the
// scanline overlay over the windows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

class BackgroundShot : public testing::Test {
protected:
    void SetUp() override { dir_ = test_make_temp_dir("backdrop"); }
    LauncherChildRun run(const std::map<std::string, std::string>& fixture, const std::string& script) {
        std::string text;
        for (const auto& [k, v] : fixture) text += k + " = " + v + "\n";
        const std::string path = dir_ + "/fixture.txt";
        EXPECT_TRUE(test_write_file(path, text));
        return launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), path},
                                  {{"WYX_TEST_HIDDEN", "1"}, {"WYX_SCRIPT", script}, {"WYX_SMOKE_FRAMES", "\x01"}});
    }
    // The median of one pixel row of a strip, per channel.
    static Rgba row(const Picture& p, int x0, int x1, int y) { return median_colour(p, x0, y, x1 - x0, 1); }
    std::string dir_;
};

TEST_F(BackgroundShot, StillGradientWithScanlinesEveryThirdRow) {
    const std::string a = dir_ + "/a.png", b = dir_ + "/b.png";
    LauncherChildRun r = run({{"rom", "bundled"}}, "wait:2;shot:" + a + ";wait:180;shot:" + b +
                                                       ";item:Skip launcher on boot;item:##play;quit");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(test_read_file(a), test_read_file(b)) << "nothing moves";
    Picture pic = read_png(a);
    ASSERT_EQ(pic.w, 1100);
    const ItemRect skip = item_rect(r.err, "Skip launcher on boot"), play = item_rect(r.err, "##play");
    ASSERT_TRUE(skip.found && play.found) << r.err;
    const int x0 = skip.x + skip.w + 20, x1 = play.x - 20;
    ASSERT_GT(x1 - x0, 100);
    int checked = 0;
    for (int y = play.y + 1; y < play.y + play.h - 1; ++y) {
        if (y % 3 != 0) continue;
        const Rgba line = row(pic, x0, x1, y), above = row(pic, x0, x1, y - 1), below = row(pic, x0, x1, y + 1);
        const int channels[3][3] = {{line.r, above.r, below.r}, {line.g, above.g, below.g}, {line.b, above.b, below.b}};
        for (const auto& c : channels)
            EXPECT_NEAR(c[0], 0.82 * (c[1] + c[2]) / 2.0, 2.0) << "row " << y;
        ++checked;
    }
    EXPECT_GE(checked, 10);
    // The top 90 rows carry the accent's glow over the gradient; below them it is gone.
    const Rgba glow = row(pic, 400, 800, 4), plain = row(pic, 400, 800, 94);
    EXPECT_GT(int(glow.g), int(plain.g) + 8);
    EXPECT_GT(int(glow.b), int(plain.b) + 8);
}

TEST_F(BackgroundShot, ThemeVariantsOfTheGradient) {
    const std::string base = dir_ + "/base.png", seven = dir_ + "/seven.png", clear = dir_ + "/clear.png";
    const std::string script = ";item:Skip launcher on boot;item:##play;quit";
    LauncherChildRun r0 = run({{"rom", "bundled"}}, "wait:2;shot:" + base + script);
    LauncherChildRun r7 = run({{"rom", "bundled"}, {"background_style", "7"}}, "wait:2;shot:" + seven + script);
    LauncherChildRun rc = run({{"rom", "bundled"}, {"scanline_alpha", "0"}}, "wait:2;shot:" + clear + script);
    ASSERT_EQ(rc.exit_code, 0) << rc.err;
    EXPECT_EQ(test_read_file(base), test_read_file(seven)) << "style 7 is the gradient";
    Picture pic = read_png(clear);
    const ItemRect skip = item_rect(rc.err, "Skip launcher on boot"), play = item_rect(rc.err, "##play");
    ASSERT_TRUE(skip.found && play.found) << rc.err;
    const int x0 = skip.x + skip.w + 20, x1 = play.x - 20;
    for (int y = play.y + 3; y < play.y + play.h - 3; y += 3) {
        const Rgba line = row(pic, x0, x1, y), above = row(pic, x0, x1, y - 1);
        EXPECT_NEAR(line.g, above.g, 2) << "no line at row " << y;
        EXPECT_NEAR(line.b, above.b, 2) << "no line at row " << y;
    }
}

}  // namespace
