// The launcher's font atlas, built again whenever the ui scale changes.
#include "launcher/font_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "launcher/emoji_atlas.h"
#include "launcher/textures.h"
#include "files/outside_file.h"

std::string g_atlas_emoji_font = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

namespace {

constexpr size_t kFontFileMax = 64u << 20;

// The emoji of the launcher's own texts and those its players type most: the hands, the faces and
// the kick button's boot. The colour strike is rasterised at its own size (about 128 pixels a glyph)
// and scaled, which costs a few milliseconds per hundred glyphs at every build: whole blocks would
// hold up the window's first frame, and every other emoji in a text is a sprite of its own.
const ImWchar kEmojiRanges[] = {0x1F446, 0x1F450, 0x1F600, 0x1F64F, 0x1F97E, 0x1F97E, 0};
uint32_t be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

struct FontFile {
    bool usable = false;
    std::string bytes;
    int strike_ppem = 0, strike_height = 0;  // the largest strike of the colour font
};

// The rasterisers trust the file: a table past its end is read past the buffer. So a font is taken
// only when every table of its directory lies inside the file and its rasteriser can open it: the
// text fonts stb_truetype, the colour font FreeType, with a colour strike (its only glyphs).
bool font_usable(FontFile& f, bool colour, std::string* why) {
    const std::string& b = f.bytes;
    if (b.size() < 12) {
        *why = "too short for a font";
        return false;
    }
    const size_t tables = size_t(uint8_t(b[4])) << 8 | uint8_t(b[5]);
    if (!tables || 12 + 16 * tables > b.size()) {
        *why = "its table directory is cut off";
        return false;
    }
    for (size_t i = 0; i < tables; ++i) {
        const uint64_t offset = be32(b, 12 + 16 * i + 8), length = be32(b, 12 + 16 * i + 12);
        if (offset + length > b.size()) {
            *why = "a table lies past the end of the file";
            return false;
        }
    }
    const auto* data = reinterpret_cast<const unsigned char*>(b.data());
    if (!colour) {
        stbtt_fontinfo info;
        const int offset = stbtt_GetFontOffsetForIndex(data, 0);
        if (offset < 0 || !stbtt_InitFont(&info, data, offset)) {
            *why = "not a font the rasteriser can read";
            return false;
        }
        return true;
    }
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&ft) != 0) {
        *why = "the rasteriser could not start";
        return false;
    }
    bool ok = FT_New_Memory_Face(ft, data, FT_Long(b.size()), 0, &face) == 0;
    if (!ok) *why = "not a font the rasteriser can read";
    else {
        for (int i = 0; i < face->num_fixed_sizes; ++i)
            if (face->available_sizes[i].height > f.strike_height) {
                f.strike_height = face->available_sizes[i].height;
                f.strike_ppem = int((face->available_sizes[i].y_ppem + 32) >> 6);
            }
        ok = FT_HAS_COLOR(face) && f.strike_height > 0 && f.strike_ppem > 0;
        if (!ok) *why = "it has no colour glyphs";
        FT_Done_Face(face);
    }
    FT_Done_FreeType(ft);
    return ok;
}

// Each font file is read once per run, through the checked opener; the atlas, built again at every
// scale change, borrows the bytes. An unusable file is said once and then stays unused; so is a
// missing colour font, which the shipped fonts cannot stand in for.
const FontFile* font_file(const std::string& path, bool colour) {
    static std::map<std::pair<std::string, bool>, FontFile> s_files;
    auto [it, fresh] = s_files.try_emplace({path, colour});
    FontFile& f = it->second;
    if (fresh) {
        std::string why;
        const int r = outside_file_load(path.c_str(), kFontFileMax, &f.bytes, &why);
        if (r > 0 && font_usable(f, colour, &why)) f.usable = true;
        else if (r != 0) std::fprintf(stderr, "[vui] font %s not used: %s\n", path.c_str(), why.c_str());
        else if (colour) std::fprintf(stderr, "[vui] no colour emoji font at %s: emoji show as text\n", path.c_str());
        if (!f.usable) f.bytes.clear();
    }
    return f.usable ? &f : nullptr;
}

ImFont* add_font(const std::string& path, float size, ImFontConfig cfg, const ImWchar* ranges) {
    const FontFile* f = font_file(path, false);
    if (!f) return nullptr;
    cfg.FontDataOwnedByAtlas = false;
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(const_cast<char*>(f->bytes.data()), int(f->bytes.size()), size,
                                                      &cfg, ranges);
}

// Adds a font to the atlas in merge mode when its file is there and usable; glyphs already present stay.
void merge_font_if_present(const std::string& path, float size, const ImWchar* ranges) {
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.OversampleH = cfg.OversampleV = 2;
    cfg.RasterizerMultiply = 1.0f;
    add_font(path, size, cfg, ranges);
}

// A colour emoji glyph at the text's size, waiting for its place in the atlas.
struct EmojiGlyph {
    ImWchar codepoint;
    int width, height;
    float x_offset, advance;
    std::vector<uint8_t> pixels;  // straight RGBA
    int rect;
};

// Scales a glyph of the strike down to the text's size: each pixel the alpha-weighted mean colour and
// the mean alpha of the strike pixels it covers.
void scale_glyph(const uint8_t* tex, int pitch, int x, int y, int w, int h, EmojiGlyph* g) {
    const int dw = g->width, dh = g->height;
    g->pixels.assign(size_t(dw) * size_t(dh) * 4, 0);
    for (int dy = 0; dy < dh; ++dy)
        for (int dx = 0; dx < dw; ++dx) {
            const int x0 = dx * w / dw, x1 = std::max(x0 + 1, (dx + 1) * w / dw);
            const int y0 = dy * h / dh, y1 = std::max(y0 + 1, (dy + 1) * h / dh);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = tex + (size_t(y + sy) * size_t(pitch) + size_t(x + sx)) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += uint64_t(p[c]) * p[3];
                    sum[3] += p[3];
                }
            if (sum[3] == 0) continue;
            uint8_t* d = &g->pixels[(size_t(dy) * size_t(dw) + size_t(dx)) * 4];
            const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((sum[c] + sum[3] / 2) / sum[3]);
            d[3] = uint8_t((sum[3] + n / 2) / n);
        }
}

// The colour font's glyphs of the emoji ranges, one text line (size pixels) high. The FreeType
// builder loads them in colour into an atlas of their own at the strike's size, since the strike is
// all the font has; the launcher's text keeps its own rasteriser. Kept for the next build at the same
// size (the sprites' first rendering asks for one at once).
std::vector<EmojiGlyph>& emoji_glyphs(const FontFile& f, float size) {
    static std::vector<EmojiGlyph> s_glyphs;
    static const FontFile* s_font = nullptr;
    static float s_size = 0.0f;
    if (s_font == &f && s_size == size) return s_glyphs;
    s_font = &f;
    s_size = size;
    std::vector<EmojiGlyph>& out = s_glyphs;
    out.clear();
    const float k = size / float(f.strike_height);
    ImFontAtlas strike;
    strike.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    cfg.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LoadColor | ImGuiFreeTypeBuilderFlags_Bitmap;
    ImFont* font = strike.AddFontFromMemoryTTF(const_cast<char*>(f.bytes.data()), int(f.bytes.size()),
                                               float(f.strike_ppem), &cfg, kEmojiRanges);
    unsigned char* tex = nullptr;
    int tw = 0, th = 0;
    if (!font || !strike.Build()) return out;
    strike.GetTexDataAsRGBA32(&tex, &tw, &th);
    for (const ImFontGlyph& sg : font->Glyphs) {
        if (!sg.Colored || !tex) continue;
        const int x = int(std::lround(sg.U0 * float(tw))), y = int(std::lround(sg.V0 * float(th)));
        const int w = int(std::lround(sg.U1 * float(tw))) - x, h = int(std::lround(sg.V1 * float(th))) - y;
        if (w <= 0 || h <= 0) continue;
        EmojiGlyph g{ImWchar(sg.Codepoint), std::max(1, int(std::lround(float(w) * k))),
                     std::max(1, int(std::lround(float(h) * k))), sg.X0 * k, std::round(sg.AdvanceX * k), {}, -1};
        scale_glyph(tex, tw, x, y, w, h, &g);
        out.push_back(std::move(g));
    }
    return out;
}

}  // namespace

ImFont* launcher_font_atlas_build(float size) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    static const ImWchar kMain[] = {0x0020, 0x00ff, 0x2010, 0x2027, 0};
    // Arrows, technical signs, shapes, dingbats (the check mark of the choice buttons).
    static const ImWchar kSymbols[] = {0x2000, 0x206f, 0x2190, 0x21ff, 0x2300, 0x23ff, 0x2460, 0x24ff, 0x25a0,
                                       0x25ff, 0x2600, 0x26ff, 0x2700, 0x27bf, 0x2b00, 0x2bff, 0};
    ImFontConfig cfg;
    cfg.OversampleH = cfg.OversampleV = 2;
    ImFont* main = add_font(asset("assets/fonts/LatoLatin-Regular.ttf"), size, cfg, kMain);
    if (!main) {
        ImFontConfig def;
        def.SizePixels = size;
        atlas->AddFontDefault(&def);
    }
    merge_font_if_present(asset("assets/fonts/NotoSansJP-Subset.ttf"), size, atlas->GetGlyphRangesJapanese());
    merge_font_if_present(asset("assets/fonts/NotoSansSymbols2-Regular.ttf"), size, kSymbols);
    ImFont* font = atlas->Fonts[0];
    // The colour emoji font merged as glyphs of the text font, centred on the line like the sprites.
    static std::vector<EmojiGlyph> s_none;
    const FontFile* f = font_file(g_atlas_emoji_font, true);
    std::vector<EmojiGlyph>& emoji = f ? emoji_glyphs(*f, size) : s_none;
    for (EmojiGlyph& g : emoji)
        g.rect = atlas->AddCustomRectFontGlyph(font, g.codepoint, g.width, g.height, g.advance,
                                               ImVec2(g.x_offset, (size - float(g.height)) * 0.5f));
    // Colour emoji sprites are atlas pixels, so they are made at the rasterised size.
    emoji_set_px(int(size + 0.5f));
    emoji_atlas_add(font, size);
    if (!atlas->Build()) return nullptr;
    unsigned char* tex = nullptr;
    int tw = 0, th = 0;
    if (!emoji.empty()) atlas->GetTexDataAsRGBA32(&tex, &tw, &th);
    for (const EmojiGlyph& g : emoji) {
        const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(g.rect);
        if (!tex || !r->IsPacked() || r->X + g.width > tw || r->Y + g.height > th) continue;
        for (int y = 0; y < g.height; ++y)
            std::copy_n(&g.pixels[size_t(y) * size_t(g.width) * 4], size_t(g.width) * 4,
                        tex + (size_t(r->Y + y) * size_t(tw) + r->X) * 4);
        // Colour glyphs are drawn untinted by the text colour.
        if (const ImFontGlyph* fg = font->FindGlyphNoFallback(g.codepoint)) const_cast<ImFontGlyph*>(fg)->Colored = 1;
    }
    emoji_atlas_fill(font);
    return font;
}
