// The launcher's font atlas: the signs of the choice buttons and units come from the shipped fonts,
// merging the symbol font leaves the Latin text font as it was, and the system's colour emoji font
// lands in the atlas in colour, one text line high, or is said to be missing and left out.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "launcher/font_atlas.h"
#include "launcher/textures.h"
#include "tests/support/test_support.h"

namespace {

const char* const kDebianEmoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Pixels of a glyph's atlas rectangle that are opaque and of a clear hue (channels far apart): the
// colour of an emoji, which a white alpha glyph tinted by the text colour never has.
int coloured_texels(const ImFontGlyph* g) {
    unsigned char* tex = nullptr;
    int tw = 0, th = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&tex, &tw, &th);
    int n = 0;
    for (int y = int(g->V0 * float(th) + 0.5f); y < int(g->V1 * float(th) + 0.5f); ++y)
        for (int x = int(g->U0 * float(tw) + 0.5f); x < int(g->U1 * float(tw) + 0.5f); ++x) {
            const unsigned char* p = tex + (size_t(y) * size_t(tw) + size_t(x)) * 4;
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            n += p[3] > 200 && hi - lo > 80;
        }
    return n;
}

class FontAtlas : public testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        std::snprintf(s_assets_directory, sizeof s_assets_directory, "%s", test_binary_path("assets").c_str());
    }
    void TearDown() override {
        s_assets_directory[0] = '\0';
        g_atlas_emoji_font = kDebianEmoji;
        ImGui::DestroyContext();
    }
};

TEST_F(FontAtlas, SignsOfTheScreensHaveGlyphs) {
    ImFont* font = launcher_font_atlas_build(18.0f);
    ASSERT_NE(font, nullptr);
    // ✓ marks the chosen solar mode, ² the units, × window sizes, — and … the texts.
    for (ImWchar c : {ImWchar(0x2713), ImWchar(0x00B2), ImWchar(0x00D7), ImWchar(0x2014), ImWchar(0x2026)}) {
        const ImFontGlyph* g = font->FindGlyphNoFallback(c);
        ASSERT_NE(g, nullptr) << std::hex << int(c);
        EXPECT_GT(g->X1 - g->X0, 1.0f) << std::hex << int(c);
        EXPECT_GT(g->AdvanceX, 1.0f) << std::hex << int(c);
    }
}

TEST_F(FontAtlas, LatinGlyphsStayLatosAtEveryScale) {
    // Lato's own metrics, from an atlas of Lato alone.
    const std::string lato = test_binary_path("assets/fonts/LatoLatin-Regular.ttf");
    ImFontAtlas alone;
    ImFontConfig cfg;
    cfg.OversampleH = cfg.OversampleV = 2;
    static const ImWchar kRanges[] = {0x0020, 0x00ff, 0x2010, 0x2027, 0};
    ImFont* plain = alone.AddFontFromFileTTF(lato.c_str(), 18.0f, &cfg, kRanges);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(alone.Build());

    for (float scale : {1.0f, 2.0f, 4.0f}) {
        ImFont* font = launcher_font_atlas_build(18.0f * scale);
        ASSERT_NE(font, nullptr) << scale;
        // U+2022 is in both fonts: the text font's glyph wins, so texts do not change width.
        for (ImWchar c : {ImWchar('A'), ImWchar('g'), ImWchar(0x2022), ImWchar(0x00B2)}) {
            const ImFontGlyph* g = font->FindGlyphNoFallback(c);
            const ImFontGlyph* want = plain->FindGlyphNoFallback(c);
            ASSERT_TRUE(g && want) << std::hex << int(c);
            EXPECT_NEAR(g->AdvanceX, want->AdvanceX * scale, 0.51f * scale)
                << std::hex << int(c) << " at " << scale;
        }
        // The atlas fits the texture size every OpenGL 3 driver of the last decade takes.
        const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        EXPECT_LE(atlas->TexWidth, 8192) << scale;
        EXPECT_LE(atlas->TexHeight, 8192) << scale;
    }
}

TEST_F(FontAtlas, ColourEmojiAreGlyphsOfTheTextFontInColour) {
    for (float size : {18.0f, 36.0f, 72.0f}) {
        ImFont* font = launcher_font_atlas_build(size);
        ASSERT_NE(font, nullptr);
        // A face, a hand, and the boot of the kick button; a text with them draws these glyphs.
        for (ImWchar c : {ImWchar(0x1F600), ImWchar(0x1F44D), ImWchar(0x1F97E)}) {
            const ImFontGlyph* g = font->FindGlyphNoFallback(c);
            ASSERT_NE(g, nullptr) << std::hex << int(c) << " at " << size;
            EXPECT_EQ(font->FindGlyph(c), g);
            EXPECT_NE(g, font->FallbackGlyph);
            EXPECT_TRUE(g->Colored);
            // One text line high, not the strike's 128 pixels.
            EXPECT_NEAR(g->Y1 - g->Y0, size, 1.0f) << std::hex << int(c) << " at " << size;
            EXPECT_GT(g->AdvanceX, size * 0.8f);
            EXPECT_LT(g->AdvanceX, size * 1.5f);
            const float area = (g->X1 - g->X0) * (g->Y1 - g->Y0);
            EXPECT_GT(coloured_texels(g), int(area * 0.1f)) << std::hex << int(c) << " at " << size;
        }
        // The text keeps its own glyphs, white and tinted by the text colour.
        const ImFontGlyph* a = font->FindGlyphNoFallback('A');
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->Colored);
        EXPECT_EQ(coloured_texels(a), 0);
    }
}

TEST_F(FontAtlas, WithoutAUsableColourFontTheTextFontsStay) {
    const std::string dir = test_make_temp_dir("emoji_font");
    const std::string whole = test_read_file(kDebianEmoji);
    ASSERT_GT(whole.size(), 4096u);
    ASSERT_TRUE(test_write_file(dir + "/cut.ttf", whole.substr(0, 4096)));
    ASSERT_TRUE(test_write_file(dir + "/noise.ttf", std::string(12, '\0') + std::string(4096, 'x')));
    const struct {
        std::string path, said;
    } cases[] = {
        {dir + "/none.ttf", "[vui] no colour emoji font at " + dir + "/none.ttf: emoji show as text\n"},
        {dir + "/cut.ttf", "[vui] font " + dir + "/cut.ttf not used: a table lies past the end of the file\n"},
        {dir + "/noise.ttf", "[vui] font " + dir + "/noise.ttf not used: its table directory is cut off\n"},
        {test_binary_path("assets/fonts/LatoLatin-Regular.ttf"),
         "[vui] font " + test_binary_path("assets/fonts/LatoLatin-Regular.ttf") + " not used: it has no colour glyphs\n"},
        {dir, "[vui] font " + dir + " not used: " + dir + " is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        g_atlas_emoji_font = c.path;
        testing::internal::CaptureStderr();
        ImFont* font = launcher_font_atlas_build(18.0f);
        ASSERT_NE(launcher_font_atlas_build(24.0f), nullptr);  // a rebuild says nothing more
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(err, c.said);
        font = ImGui::GetIO().Fonts->Fonts[0];
        EXPECT_EQ(font->FindGlyphNoFallback(ImWchar(0x1F600)), nullptr);
        EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
    }
}

}  // namespace
