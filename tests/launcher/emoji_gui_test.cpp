// Colour emoji in the launcher window: the first-swap line names the backend and the flag source,
// and a thumbs-up drawn through the emoji display is coloured on screen, as a sprite with the colour
// renderer, from the font atlas without it, and stays text only when neither has a colour font.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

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
           const std::string& assets = "", const std::string& atlas_font = "") {
    std::string fixture = "rom = bundled\nemoji_text = " + text + "\n";
    if (!assets.empty()) fixture += "assets = " + assets + "\n";
    if (!atlas_font.empty()) fixture += "emoji_font = " + atlas_font + "\n";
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
            // the thumbs-up's yellow (and the test sheet's DE cell): red and green well above blue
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

TEST(EmojiWindow, WithoutTheColourRendererEmojiComeFromTheAtlasFont) {
    // A font that opens but has no colour strikes: the sprite renderer stays unavailable, and the
    // text keeps its emoji, which the atlas draws from the system's colour font.
    const std::string dir = test_make_temp_dir("emoji");
    const std::string lato = test_binary_path("assets/fonts/LatoLatin-Regular.ttf");
    Shown atlas = show(dir, "ok \U0001F44D", lato);
    EXPECT_EQ(atlas.run.exit_code, 0) << atlas.run.err;
    EXPECT_NE(atlas.run.err.find("[vui] color emoji backend: none; flags: none\n"), std::string::npos)
        << atlas.run.err;
    EXPECT_GT(atlas.coloured, 20) << atlas.run.err;

    // Neither has a colour font: the emoji stays text, and the missing font is said once.
    Shown text = show(dir, "ok \U0001F44D", lato, "", dir + "/none.ttf");
    EXPECT_EQ(text.run.exit_code, 0) << text.run.err;
    const std::string said = "[vui] no colour emoji font at " + dir + "/none.ttf: emoji show as text\n";
    const size_t at = text.run.err.find(said);
    EXPECT_NE(at, std::string::npos) << text.run.err;
    EXPECT_EQ(text.run.err.find(said, at + 1), std::string::npos) << text.run.err;
    EXPECT_EQ(text.coloured, 0);
}

TEST(EmojiWindow, FlagsComeFromTheBundledSheet) {
    // The bundled assets with a flag sheet of 26 x 26 cells of 8 x 6 whose DE cell is yellow.
    const std::string dir = test_make_temp_dir("emoji"), assets = dir + "/assets";
    ASSERT_EQ(mkdir(assets.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((assets + "/img").c_str(), 0755), 0);
    for (const char* f : {"img/brand_genesis.tga", "img/pad_genesis.tga", "img/verdict_ok.tga", "img/verdict_warn.tga",
                          "img/verdict_bad.tga", "img/verdict_none.tga"})
        ASSERT_EQ(symlink(test_binary_path(std::string("assets/") + f).c_str(), (assets + "/" + f).c_str()), 0);
    ASSERT_EQ(symlink(test_binary_path("assets/fonts").c_str(), (assets + "/fonts").c_str()), 0);
    const int cw = 8, ch = 6, w = 26 * cw, h = 26 * ch;
    std::vector<unsigned char> px(size_t(w) * h * 4, 0);
    for (int y = 3 * ch; y < 4 * ch; ++y)
        for (int x = 4 * cw; x < 5 * cw; ++x) {
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            p[0] = 250, p[1] = 210, p[2] = 20, p[3] = 255;
        }
    ASSERT_NE(stbi_write_png((assets + "/img/flags.png").c_str(), w, h, 4, px.data(), w * 4), 0);
    // A font without colour: only the sheet can draw the flag.
    Shown s = show(dir, "\U0001F1E9\U0001F1EA", test_binary_path("assets/fonts/LatoLatin-Regular.ttf"), assets);
    EXPECT_EQ(s.run.exit_code, 0) << s.run.err;
    EXPECT_NE(s.run.err.find("[vui] color emoji backend: none; flags: bundled sheet\n"), std::string::npos)
        << s.run.err;
    EXPECT_GT(s.coloured, 20) << s.run.err;
}

}  // namespace
