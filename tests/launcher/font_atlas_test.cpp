// The launcher's font atlas: the signs of the choice buttons and units come from the shipped fonts,
// and merging the symbol font leaves the Latin text font as it was.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdio>
#include <string>

#include "launcher/font_atlas.h"
#include "launcher/textures.h"
#include "tests/support/test_support.h"

namespace {

class FontAtlas : public testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        std::snprintf(s_assets_directory, sizeof s_assets_directory, "%s", test_binary_path("assets").c_str());
    }
    void TearDown() override {
        s_assets_directory[0] = '\0';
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

}  // namespace
