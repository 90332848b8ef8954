// Colour emoji in the launcher window: the first-swap line names the backend and the flag source,
// and a thumbs-up drawn through the emoji display is coloured on screen only with the colour font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

struct Shown {
    LauncherChildRun run;
    int coloured = 0;
};

// Runs the harness drawing text through the emoji display and counts the strongly coloured pixels
// in the text's rectangle of the screenshot.
Shown show(const std::string& dir, const std::string& text, const std::string& font,
           const std::string& assets = "") {
    std::string fixture = "rom = bundled\nemoji_text = " + text + "\n";
    if (!assets.empty()) fixture += "assets = " + assets + "\n";
    const std::string path = dir + "/fixture.txt", shot = dir + "/emoji.png";
    EXPECT_TRUE(test_write_file(path, fixture));
    LauncherChildEnv env = {{"WYX_TEST_HIDDEN", "1"},
                            {"WYX_SCRIPT", "wait:3;shot:" + shot + ";item:##emoji_fixture;quit"},
                            {"VANTOR_UI_EMOJI_FONT", font.empty() ? "\x01" : font},
                            {"WYX_FORCE_SCALE", "\x01"},
                            {"WYX_SMOKE_FRAMES", "\x01"}};
    Shown s;
    s.run = launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), path}, env);
    Picture pic = read_png(shot);
    ItemRect r = item_rect(s.run.err, "##emoji_fixture");
    EXPECT_TRUE(r.found) << s.run.err;
    if (pic.w == 0 || !r.found) return s;
    for (int y = std::max(0, r.y); y < std::min(pic.h, r.y + r.h); ++y)
        for (int x = std::max(0, r.x); x < std::min(pic.w, r.x + r.w); ++x) {
            Rgba c = pic.at(x, y);
            // the thumbs-up's yellow: red and green well above blue
            s.coloured += c.r > 180 && c.g > 120 && c.b < 90;
        }
    return s;
}

TEST(EmojiWindow, ThumbsUpIsColouredWithTheColourFont) {
    const std::string dir = test_make_temp_dir("emoji");
    Shown with = show(dir, "ok \U0001F44D", "");
    EXPECT_EQ(with.run.exit_code, 0) << with.run.err;
    EXPECT_NE(with.run.err.find("[vui] color emoji backend: freetype+harfbuzz; flags: none\n"), std::string::npos)
        << with.run.err;
    EXPECT_GT(with.coloured, 20) << with.run.err;
}

TEST(EmojiWindow, WithoutAColourFontEmojiStayText) {
    // A font that opens but has no colour strikes: the renderer stays unavailable.
    const std::string dir = test_make_temp_dir("emoji");
    Shown without = show(dir, "ok \U0001F44D", test_binary_path("assets/fonts/LatoLatin-Regular.ttf"));
    EXPECT_EQ(without.run.exit_code, 0) << without.run.err;
    EXPECT_NE(without.run.err.find("[vui] color emoji backend: none; flags: none\n"), std::string::npos)
        << without.run.err;
    EXPECT_EQ(without.coloured, 0);
}

}  // namespace
