// Colour emoji text: the scanner, the display form with its limits, the two renderers and the
// input callback, against Debian's Noto Color Emoji.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/emoji.h"
#include "launcher/emoji_atlas.h"
#include "launcher/services.h"
#include "tests/launcher/imgui_headless.h"

namespace {

const unsigned char* u(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string display(const std::string& text, size_t size = 1024) {
    std::vector<char> out(size + 1, '\x7f');
    emoji_display(text.c_str(), out.data(), size);
    EXPECT_EQ(out[size], '\x7f') << "wrote past the buffer";
    return out.data();
}

std::string restore(const std::string& text) {
    char out[1024];
    emoji_restore(text.c_str(), out);
    return out;
}

// A sprite code point as this build writes it.
std::string sprite_point(int index) {
    const uint32_t cp = kEmojiSpriteBase + uint32_t(index);
    return {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
            char(0x80 | (cp & 0x3F))};
}

// Distinct default emoji for filling the table.
std::string nth_emoji(int i) {
    const uint32_t cp = i < 848 ? 0x1F300 + uint32_t(i) : 0x1F900 + uint32_t(i - 848);
    return {char(0xF0), char(0x80 | (cp >> 12 & 0x3F)), char(0x80 | (cp >> 6 & 0x3F)), char(0x80 | (cp & 0x3F))};
}

class EmojiText : public testing::Test {
protected:
    void SetUp() override {
        emoji_reset();
        emoji_set_px(18);
    }
    void TearDown() override {
        emoji_reset();
        emoji_set_px(0);
    }
};

TEST(EmojiScanner, ElementLengths) {
    const std::string tags = "\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074";  // "gbsct"
    struct Case {
        std::string text;
        size_t length;
    } cases[] = {
        {"A", 0},
        {"#", 0},
        {"\u00A9", 0},
        {"\u00A9\uFE0F", 5},
        {"#\u20E3", 4},
        {"7\uFE0F\u20E3", 7},
        {"*\uFE0F", 0},
        {"\U0001F44D\U0001F3FD", 8},
        {"\U0001F44D\uFE0F\U0001F3FD", 11},
        {"\u261D\U0001F3FB", 0},
        {"\u261D\uFE0F\U0001F3FB", 10},
        {"\U0001F3FB\U0001F3FC", 4},  // a modifier as the base takes no second one
        {"\U0001F1E9\U0001F1EA\U0001F1EB", 8},
        {"\U0001F1EB", 4},
        {"\U0001F3F4" + tags + "\U000E007F", 28},
        {"\U0001F3F4" + tags, 4},
        {"\U0001F3F4\U000E007F", 4},
        {"\U0001F468\u200D\U0001F469", 4},
        {"\u231A", 3},
        {"\u2614\uFE0F", 6},
        {"\u2764", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan_element(u(c.text), c.text.size()), c.length) << c.text;
    // The single indicator after a flag is an element of its own.
    const std::string three = "\U0001F1E9\U0001F1EA\U0001F1EB";
    EXPECT_EQ(scan_element(u(three) + 8, 4), 4u);
}

TEST(EmojiScanner, ElementsStopAtTheGivenLength) {
    // Each cut of a longer element is scanned only within its bytes.
    const std::string s = "\u261D\uFE0F\U0001F3FB";
    EXPECT_EQ(scan_element(u(s), 3), 0u);
    EXPECT_EQ(scan_element(u(s), 6), 6u);
    EXPECT_EQ(scan_element(u(s), 9), 6u);
    const std::string flag = "\U0001F1E9\U0001F1EA";
    EXPECT_EQ(scan_element(u(flag), 7), 4u);
    EXPECT_EQ(scan_element(u(flag), 3), 0u);
}

TEST(EmojiScanner, DecoderRefusesBrokenSequences) {
    struct Case {
        std::string bytes;
        uint32_t cp;
        int used;
    } cases[] = {
        {"a", 'a', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC0\xAF", 0xFFFD, 1},          // overlong '/'
        {"\xE0\x80\xAF", 0xFFFD, 1},      // overlong
        {"\xF0\x80\x80\xAF", 0xFFFD, 1},  // overlong
        {"\xED\xA0\x80", 0xFFFD, 1},      // surrogate
        {"\xF4\x90\x80\x80", 0xFFFD, 1},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0xFFFD, 1},
        {"\x80", 0xFFFD, 1},
        {"\xE2\x28\xA1", 0xFFFD, 1},  // bad continuation
    };
    for (const Case& c : cases) {
        uint32_t cp = 0;
        EXPECT_EQ(utf8_decode(u(c.bytes), c.bytes.size(), &cp), c.used) << c.bytes;
        EXPECT_EQ(cp, c.cp) << c.bytes;
    }
    uint32_t cp = 0;
    EXPECT_EQ(utf8_decode(u("\xF0\x9F\x98\x80"), 3, &cp), 1);  // truncated by the length
    EXPECT_EQ(cp, 0xFFFDu);
}

TEST_F(EmojiText, ClustersBecomeThreeByteSpriteCodePoints) {
    const std::string family = "\U0001F468\u200D\U0001F469";
    EXPECT_EQ(scan_cluster(u(family), family.size()), 11u);
    EXPECT_EQ(display("hi " + family + "!"), "hi " + sprite_point(0) + "!");
    ASSERT_EQ(g_emoji_sprites.size(), 1u);
    EXPECT_EQ(g_emoji_sprites[0].cluster_text, family);
    EXPECT_EQ(g_emoji_sprites[0].codepoint, 0xF0000);
    EXPECT_EQ(g_emoji_sprites[0].height, 18);
    EXPECT_TRUE(g_emoji_atlas_dirty);
    // A known cluster is not rendered again; a joiner without an element after it stays text.
    EXPECT_EQ(display(family + "\u200Dx" + family), sprite_point(0) + "\u200Dx" + sprite_point(0));
    EXPECT_EQ(g_emoji_sprites.size(), 1u);
    EXPECT_EQ(display(family + "\u200D" + family), sprite_point(1));  // joined on: one longer cluster
    // Broken bytes are copied as they stand, one at a time.
    EXPECT_EQ(display("a\xFF\xC3"), "a\xFF\xC3");
    EXPECT_EQ(display(""), "");
}

TEST_F(EmojiText, RestoreReversesTheDisplayForm) {
    const std::string tags = "\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F";
    const std::string texts[] = {
        "plain text, caf\u00e9 \u2122",
        "\U0001F1E9\U0001F1EA vs \U0001F1EB\U0001F1F7\U0001F1EC",
        "#\u20E3 and 7\uFE0F\u20E3",
        "\U0001F44D\U0001F3FD\u261D\uFE0F\U0001F3FB\u261D\U0001F3FB",
        "\U0001F3F4" + tags + " flag",
        "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466 family",
        "\u00A9\uFE0F \u00A9 \u2122\uFE0F",
    };
    for (const std::string& t : texts) {
        const std::string shown = display(t);
        EXPECT_EQ(restore(shown), t);
    }
    // No sprite code point beyond the table, nor outside the private range, is replaced.
    const size_t n = g_emoji_sprites.size();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(restore(sprite_point(int(n))), sprite_point(int(n)));
    EXPECT_EQ(restore("\uE000"), "\uE000");  // the sprite point of 16-bit builds stays
}

TEST_F(EmojiText, OutputHoldsOnlyWholePieces) {
    const std::string thumbs = "\U0001F44D";
    EXPECT_EQ(display(thumbs, 4), "");
    EXPECT_EQ(display(thumbs, 5), sprite_point(0));
    EXPECT_EQ(display("ab" + thumbs, 6), "ab");
    EXPECT_EQ(display("a\u00e9", 3), "a");
    EXPECT_EQ(display("abc", 1), "");
}

TEST_F(EmojiText, NothingIsMappedBeforeTheSizeIsSet) {
    emoji_set_px(0);
    EXPECT_EQ(display("\U0001F44D"), "\U0001F44D");
    EXPECT_TRUE(g_emoji_sprites.empty());
}

TEST_F(EmojiText, TableLimits) {
    const std::string flag = "\U0001F1E9\U0001F1EA";
    EXPECT_EQ(display(flag), sprite_point(0));
    emoji_reset();
    // Failed renderings take their place in the table too.
    for (int i = 0; g_emoji_sprites.size() < size_t(kEmojiMaxSprites); ++i) {
        ASSERT_LT(i, 1100);
        display(nth_emoji(i));
    }
    EXPECT_EQ(display(flag), flag);
    EXPECT_EQ(g_emoji_sprites.size(), size_t(kEmojiMaxSprites));
    EXPECT_EQ(display(nth_emoji(0)), sprite_point(0));  // known ones stay shown

    // Large sprites: once the bytes pass the bound, new clusters stay text and are not remembered.
    emoji_reset();
    emoji_set_px(400);
    for (int i = 0; g_emoji_sprite_bytes <= kEmojiMaxSpriteBytes; ++i) {
        ASSERT_LT(i, 100);
        display(nth_emoji(i));
    }
    const size_t made = g_emoji_sprites.size();
    EXPECT_EQ(display(flag), flag);
    EXPECT_EQ(g_emoji_sprites.size(), made);
}

TEST_F(EmojiText, FailedClusterIsRememberedAndNotRetried) {
    const std::string unassigned = "\U0001FAFF";  // in the emoji block, drawn by no font yet
    EXPECT_EQ(display(unassigned), unassigned);
    ASSERT_EQ(g_emoji_sprites.size(), 1u);
    EXPECT_FALSE(g_emoji_sprites[0].ok);
    g_emoji_atlas_dirty = false;
    EXPECT_EQ(display(unassigned + "\U0001F44D"), unassigned + sprite_point(1));
    EXPECT_EQ(g_emoji_sprites.size(), 2u);
    EXPECT_EQ(restore(sprite_point(1)), "\U0001F44D");
}

// Counts pixels whose colour is clearly not grey.
int coloured(const EmojiRender& r) {
    int n = 0;
    for (int i = 0; i < r.width * r.height; ++i) {
        const uint8_t* p = r.pixels + size_t(i) * 4;
        const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        n += p[3] > 128 && hi - lo > 60;
    }
    return n;
}

TEST(EmojiRender, FontRendererDrawsColourAtTheRequestedHeight) {
    ASSERT_EQ(probe(), 2) << "Noto Color Emoji (fonts-noto-color-emoji) is needed";
    EXPECT_STREQ(emoji_backend_name(), "freetype+harfbuzz");
    EmojiRender r{};
    ASSERT_EQ(vantor_emoji_render_freetype("\xF0\x9F\x91\x8D", 4, 18, &r), 1);
    EXPECT_EQ(r.height, 18);
    EXPECT_GE(r.width, 16);
    EXPECT_LE(r.width, 24);
    EXPECT_GT(coloured(r), 40);
    std::free(r.pixels);
    // A skin tone and a family shape into one glyph each, as wide as one emoji.
    for (const char* text : {"\U0001F44D\U0001F3FD", "\U0001F468\u200D\U0001F469\u200D\U0001F467"}) {
        ASSERT_EQ(vantor_emoji_render_freetype(text, std::strlen(text), 18, &r), 1) << text;
        EXPECT_LE(r.width, 24) << text;
        std::free(r.pixels);
    }
    for (int px : {0, -3}) EXPECT_EQ(vantor_emoji_render_freetype("\xF0\x9F\x91\x8D", 4, px, &r), 0);
    EXPECT_EQ(vantor_emoji_render_freetype("", 0, 18, &r), 0);
    EXPECT_EQ(vantor_emoji_render_freetype("abc", 3, 18, &r), 0);  // no glyph in the emoji font
    // At most 16 glyphs are drawn.
    auto width_of = [&](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "\U0001F600";
        EmojiRender w{};
        EXPECT_EQ(vantor_emoji_render_freetype(text.data(), text.size(), 18, &w), 1);
        std::free(w.pixels);
        return w.width;
    };
    EXPECT_EQ(width_of(20), width_of(16));
    EXPECT_GT(width_of(16), width_of(15));
}

// A 26 x 26 sheet of 6 x 4 cells: DE red over dark blue halves, FR opaque blue columns between fully
// transparent red ones; every other cell empty.
std::vector<uint8_t> test_sheet(int cw, int ch) {
    std::vector<uint8_t> px(size_t(26 * cw) * size_t(26 * ch) * 4, 0);
    auto cell = [&](int row, int col, auto colour) {
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                uint8_t* p = &px[(size_t(row * ch + y) * size_t(26 * cw) + size_t(col * cw + x)) * 4];
                colour(x, y, p);
            }
    };
    cell('D' - 'A', 'E' - 'A', [&](int, int y, uint8_t* p) {
        p[0] = y < ch / 2 ? 200 : 0, p[1] = 0, p[2] = y < ch / 2 ? 0 : 100, p[3] = 255;
    });
    cell('F' - 'A', 'R' - 'A', [&](int x, int, uint8_t* p) {
        // columns alternate opaque blue and fully transparent red
        if (x % 2 == 0) p[2] = 255, p[3] = 255;
        else p[0] = 255, p[3] = 0;
    });
    return px;
}

TEST(EmojiRender, FlagSheetCellsScaleWithAlphaWeightedMeans) {
    std::vector<uint8_t> sheet = test_sheet(6, 4);
    ASSERT_TRUE(emoji_flag_sheet_set(sheet.data(), 26 * 6, 26 * 4));
    EXPECT_TRUE(emoji_can_draw_flag('D', 'E'));
    EmojiRender r{};
    const std::string de = "\U0001F1E9\U0001F1EA";
    ASSERT_EQ(vantor_emoji_render(de.data(), de.size(), 2, &r), 1);
    EXPECT_EQ(r.height, 2);
    EXPECT_EQ(r.width, 3);  // 6 x 2 / 4
    EXPECT_EQ(r.pixels[0], 200);
    EXPECT_EQ(r.pixels[3], 255);
    EXPECT_EQ(r.pixels[(3 + 0) * 4 + 2], 100);
    std::free(r.pixels);
    // Transparent red columns add nothing to the colour but halve the alpha.
    const std::string fr = "\U0001F1EB\U0001F1F7";
    ASSERT_EQ(vantor_emoji_render(fr.data(), fr.size(), 2, &r), 1);
    EXPECT_EQ(r.width, 3);  // two source columns per pixel
    EXPECT_EQ(r.pixels[0], 0);
    EXPECT_EQ(r.pixels[2], 255);
    EXPECT_EQ(r.pixels[3], 128);
    std::free(r.pixels);
    // An empty cell is not on the sheet: the font draws it.
    const std::string gb = "\U0001F1EC\U0001F1E7";
    ASSERT_EQ(vantor_emoji_render(gb.data(), gb.size(), 18, &r), 1);
    EXPECT_EQ(r.height, 18);
    std::free(r.pixels);
    EXPECT_FALSE(emoji_flag_sheet_set(sheet.data(), 25, 25));
    EXPECT_FALSE(emoji_flag_sheet_loaded());
    emoji_flag_sheet_free();
}

TEST(EmojiRender, FlagSheetBlockWithoutAlphaIsTransparent) {
    std::vector<uint8_t> sheet = test_sheet(6, 4);
    ASSERT_TRUE(emoji_flag_sheet_set(sheet.data(), 26 * 6, 26 * 4));
    EmojiRender r{};
    const std::string fr = "\U0001F1EB\U0001F1F7";
    ASSERT_EQ(vantor_emoji_render(fr.data(), fr.size(), 8, &r), 1);  // one source column per pixel
    EXPECT_EQ(r.width, 12);  // each source column twice
    for (int x = 0; x < r.width; ++x) {
        const uint8_t* p = r.pixels + size_t(x) * 4;
        if ((x / 2) % 2) EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0) << x;
        else EXPECT_EQ(p[3], 255) << x;
    }
    std::free(r.pixels);
    emoji_flag_sheet_free();
}

// The callback over a field's buffer, as the GUI calls it on an edit.
struct Field {
    char buf[256] = {};
    ImGuiInputTextCallbackData data{};
    explicit Field(const std::string& text, int cursor) {
        std::snprintf(buf, sizeof buf, "%s", text.c_str());
        data.EventFlag = ImGuiInputTextFlags_CallbackEdit;
        data.Flags = ImGuiInputTextFlags_CallbackEdit;
        data.Buf = buf;
        data.BufSize = int(sizeof buf);
        data.BufTextLen = int(std::strlen(buf));
        data.CursorPos = data.SelectionStart = data.SelectionEnd = cursor;
    }
};

TEST_F(EmojiText, InputCallbackKeepsTheFieldInDisplayForm) {
    const std::string thumbs = "\U0001F44D", toned = thumbs + "\U0001F3FD";
    Field typed("ok " + toned + " go", 11);  // cursor right after the emoji's eight bytes
    EXPECT_EQ(emoji_input_callback(&typed.data), 0);
    EXPECT_EQ(std::string(typed.buf), "ok " + sprite_point(0) + " go");
    EXPECT_EQ(typed.data.BufTextLen, int(std::strlen(typed.buf)));
    EXPECT_EQ(typed.data.CursorPos, 7);
    EXPECT_EQ(typed.data.SelectionStart, 7);
    EXPECT_EQ(typed.data.SelectionEnd, 7);
    EXPECT_TRUE(typed.data.BufDirty);

    // A pasted private point of the table comes back as its emoji; text already in form is left.
    Field pasted(sprite_point(0) + "!", 4);
    EXPECT_EQ(emoji_input_callback(&pasted.data), 0);
    EXPECT_FALSE(pasted.data.BufDirty);
    EXPECT_EQ(std::string(pasted.buf), sprite_point(0) + "!");
    EXPECT_EQ(restore(pasted.buf), toned + "!");

    Field other("x" + thumbs, 5);
    other.data.EventFlag = ImGuiInputTextFlags_CallbackCharFilter;
    EXPECT_EQ(emoji_input_callback(&other.data), 0);
    EXPECT_EQ(std::string(other.buf), "x" + thumbs);
}

TEST_F(EmojiText, SpritesGoIntoTheFontAtlasAsColourGlyphs) {
    HeadlessGui gui;
    display("\U0001F44D");
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    ImFont* font = atlas->AddFontDefault();
    emoji_atlas_add(font, 18.0f);
    ASSERT_GE(g_emoji_sprites[0].atlas_rect, 0);
    atlas->Build();
    emoji_atlas_fill(font);
    EXPECT_FALSE(g_emoji_atlas_dirty);
    const ImFontGlyph* g = font->FindGlyphNoFallback(ImWchar(0xF0000));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Colored);
    EXPECT_FLOAT_EQ(g->X1 - g->X0, float(g_emoji_sprites[0].width));
    unsigned char* tex = nullptr;
    int tw = 0, th = 0;
    atlas->GetTexDataAsRGBA32(&tex, &tw, &th);
    const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(g_emoji_sprites[0].atlas_rect);
    EXPECT_EQ(std::memcmp(tex + (size_t(r->Y + 9) * size_t(tw) + r->X) * 4, &g_emoji_sprites[0].pixels[9 * 4 * size_t(r->Width)],
                          size_t(r->Width) * 4),
              0);
}

}  // namespace

namespace {

TEST_F(EmojiText, FlagsAndLabelsUseSpritesWhenThereAreAny) {
    HeadlessGui gui;
    bool drawn = false, refused = true;
    gui.frame([&] {
        ImGui::Begin("flags");
        drawn = emoji_draw_flag("\U0001F1E9\U0001F1EA");
        refused = emoji_draw_flag("\U0001F1E9") || emoji_draw_flag("DE") || emoji_draw_flag("\U0001F1E9\U0001F1EA!");
        ImGui::End();
    });
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(refused);
    ASSERT_EQ(g_emoji_sprites.size(), 1u);
    EXPECT_EQ(g_emoji_sprites[0].cluster_text, "\U0001F1E9\U0001F1EA");

    char label[32];
    emoji_label("\U0001F97E", "Kick", "##kick", label, sizeof label);
    EXPECT_EQ(std::string(label), sprite_point(1) + "##kick");
    emoji_set_px(0);
    emoji_label("\U0001F97E", "Kick", "##kick", label, sizeof label);
    EXPECT_STREQ(label, "Kick##kick");
}

}  // namespace
