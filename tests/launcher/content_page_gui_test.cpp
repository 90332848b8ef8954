// The custom content page in a visible window under Xvfb, through the launcher harness with a host
// importer whose import runs at 42 %: the script opens view 10, and the screenshot shows the
// headings in accent2, the running import's line in accent and a bar filled on its left part only.
#include <gtest/gtest.h>

#include <string>

#include "launcher/theme.h"
#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

int pixels_near(const Picture& pic, const ItemRect& r, const LauncherColor& c) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h && y < pic.h; ++y)
        for (int x = r.x; x < r.x + r.w && x < pic.w; ++x)
            n += near(pic.at(x, y), int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), 10);
    return n;
}

TEST(ContentPageGui, TheRunningImportAndTheInstalledList) {
    const std::string dir = test_make_temp_dir("content_page"), fixture = dir + "/fixture.txt", shot = dir + "/page.png";
    ASSERT_TRUE(test_write_file(fixture, "rom = bundled\ncustom_content = 1\n"));
    const std::string script = "view:custom_content;wait:3;item:##content_heading;item:##installed_heading;"
                               "item:##import_status;item:##import_progress;item:Import...;item:Import folder...;"
                               "item:Remove...;shot:" + shot + ";quit";
    LauncherChildEnv env = {{"GENESIS_USER_DIR", dir}, {"WYX_SCRIPT", script}};
    for (const char* v : {"WYX_TEST_HIDDEN", "WYX_SMOKE_FRAMES", "WYX_FORCE_SCALE"}) env.push_back({v, "\x01"});
    LauncherChildRun r = launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), fixture}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("view=10"), std::string::npos) << r.out;
    const Picture pic = read_png(shot);
    ASSERT_EQ(pic.w, 1100) << r.err;
    ASSERT_EQ(pic.h, 880);
    LauncherTheme theme;
    launcher_theme_by_name(&theme, "genesis");

    const ItemRect heading = item_rect(r.err, "##content_heading"), installed = item_rect(r.err, "##installed_heading"),
                   status = item_rect(r.err, "##import_status"), bar = item_rect(r.err, "##import_progress"),
                   file = item_rect(r.err, "Import..."), folder = item_rect(r.err, "Import folder..."),
                   remove = item_rect(r.err, "Remove...");
    ASSERT_TRUE(heading.found && installed.found && status.found && bar.found && file.found && folder.found &&
                remove.found)
        << r.err;
    EXPECT_GT(pixels_near(pic, heading, theme.accent2), 20);
    EXPECT_GT(pixels_near(pic, installed, theme.accent2), 20);
    EXPECT_GT(pixels_near(pic, status, theme.accent), 20);
    // Both import buttons on one line, the status below them, the bar below it, the list last.
    EXPECT_EQ(file.y, folder.y);
    EXPECT_GT(folder.x, file.x);
    EXPECT_EQ(file.w, 140);
    EXPECT_EQ(folder.w, 160);
    EXPECT_GT(status.y, file.y);
    EXPECT_GT(bar.y, status.y);
    EXPECT_EQ(bar.h, 22);
    EXPECT_GT(installed.y, bar.y);
    EXPECT_GT(remove.y, installed.y);
    // 42 %: the fill covers the bar's left part, not its right; the text sits in the middle.
    const Rgba left = median_colour(pic, bar.x + 4, bar.y + 4, bar.w / 5, bar.h - 8);
    const Rgba right = median_colour(pic, bar.x + bar.w - bar.w / 5 - 4, bar.y + 4, bar.w / 5, bar.h - 8);
    EXPECT_FALSE(near(left, right.r, right.g, right.b, 12))
        << int(left.r) << "," << int(left.g) << "," << int(left.b) << " vs " << int(right.r) << "," << int(right.g)
        << "," << int(right.b);
}

}  // namespace
