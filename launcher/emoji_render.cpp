// Emoji sprites: country flags cut from the flag sheet, everything else from a colour emoji font
// through FreeType, shaped by HarfBuzz. Main thread only.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/emoji.h"
#include "files/outside_file.h"

namespace {

bool g_tried = false;
FT_Library g_ft = nullptr;
FT_Face g_face = nullptr;
hb_font_t* g_hb = nullptr;
int g_strike_h = 0;
bool g_probed = false;
int g_backend = 0;  // 0 none, 2 FreeType and HarfBuzz

std::vector<uint8_t> g_sheet;  // straight RGBA
int g_sheet_w = 0, g_cell_w = 0, g_cell_h = 0;
bool g_present[26][26];

const char* const kFontPaths[] = {
    "/usr/share/fonts/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/google-noto-emoji/NotoColorEmoji.ttf",
    "/usr/share/fonts/google-noto/NotoColorEmoji.ttf",
    "/usr/share/fonts/TTF/NotoColorEmoji.ttf",
    "/usr/local/share/fonts/NotoColorEmoji.ttf",
    "/System/Library/Fonts/Apple Color Emoji.ttc",
};

constexpr size_t kEmojiFontMax = 64u << 20;
constexpr size_t kFlagSheetMax = 16u << 20;
std::string g_face_bytes;  // the face reads its file from here for the whole run

// The font file read once through the checked opener; FreeType keeps reading the bytes.
bool open_face(const char* path) {
    std::string why;
    if (outside_file_load(path, kEmojiFontMax, &g_face_bytes, &why) <= 0 ||
        FT_New_Memory_Face(g_ft, reinterpret_cast<const FT_Byte*>(g_face_bytes.data()), FT_Long(g_face_bytes.size()), 0,
                           &g_face) != 0) {
        g_face = nullptr;
        g_face_bytes.clear();
        return false;
    }
    return true;
}

// Once per process: the font, its largest colour strike and the HarfBuzz font over it.
void set_up_font() {
    if (g_tried) return;
    g_tried = true;
    if (FT_Init_FreeType(&g_ft) != 0) {
        g_ft = nullptr;
        return;
    }
    const char* env = std::getenv("VANTOR_UI_EMOJI_FONT");
    if (!(env && *env && open_face(env)))
        for (const char* path : kFontPaths)
            if (open_face(path)) break;
    if (!g_face) return;
    if (!FT_HAS_COLOR(g_face) || g_face->num_fixed_sizes < 1) {
        FT_Done_Face(g_face);
        g_face = nullptr;
        return;
    }
    int best = 0;
    for (int i = 1; i < g_face->num_fixed_sizes; ++i)
        if (g_face->available_sizes[i].height > g_face->available_sizes[best].height) best = i;
    if (FT_Select_Size(g_face, best) != 0) {
        FT_Done_Face(g_face);
        g_face = nullptr;
        return;
    }
    g_strike_h = g_face->available_sizes[best].height;
    if (g_strike_h < 1) g_strike_h = int(g_face->size->metrics.height >> 6);
    if (g_strike_h < 1) g_strike_h = 109;
    g_hb = hb_ft_font_create_referenced(g_face);
}

bool skipped_without_shaping(uint32_t cp) {
    return cp == 0x200D || cp == 0xFE0F || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

struct Glyph {
    unsigned index;
    int advance;
};

int glyphs_of(const char* bytes, size_t length, Glyph* out) {
    int n = 0;
    if (g_hb) {
        hb_buffer_t* buf = hb_buffer_create();
        hb_buffer_add_utf8(buf, bytes, int(length), 0, int(length));
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, HB_SCRIPT_COMMON);
        hb_buffer_set_language(buf, hb_language_from_string("en", -1));
        hb_shape(g_hb, buf, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned i = 0; i < count && n < kEmojiMaxGlyphs; ++i)
            if (info[i].codepoint != 0) out[n++] = {info[i].codepoint, int(pos[i].x_advance / 64)};
        hb_buffer_destroy(buf);
        return n;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t left = length;
    while (left > 0 && n < kEmojiMaxGlyphs) {
        uint32_t cp;
        int used = utf8_decode(p, left, &cp);
        p += used;
        left -= size_t(used);
        if (skipped_without_shaping(cp)) continue;
        unsigned index = FT_Get_Char_Index(g_face, cp);
        if (index != 0) out[n++] = {index, 0};
    }
    return n;
}

// The block [lo, hi) of source positions that destination d covers at factor f (clamped to n).
void block(int d, double f, int n, int* lo, int* hi) {
    int a = int(std::floor(d / f)), b = int(std::floor((d + 1) / f));
    if (b < a + 1) b = a + 1;
    if (a > n - 1) a = n - 1;
    if (b > n) b = n;
    *lo = a;
    *hi = b;
}

// Cuts the sheet cell of a flag at height px: alpha-weighted colour means over each pixel's block.
int render_flag(int row, int col, int px, EmojiRender* out) {
    const int w = int(std::lround(double(g_cell_w) * px / g_cell_h));
    if (w <= 0) return 0;
    uint8_t* dst = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(px) * 4));
    if (!dst) return 0;
    const double fx = double(w) / g_cell_w, fy = double(px) / g_cell_h;
    for (int y = 0; y < px; ++y) {
        int y0, y1;
        block(y, fy, g_cell_h, &y0, &y1);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            block(x, fx, g_cell_w, &x0, &x1);
            double r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* s = &g_sheet[(size_t(row * g_cell_h + sy) * size_t(g_sheet_w) +
                                                 size_t(col * g_cell_w + sx)) * 4];
                    r += s[0] * double(s[3]);
                    g += s[1] * double(s[3]);
                    b += s[2] * double(s[3]);
                    a += s[3];
                    ++count;
                }
            uint8_t* d = &dst[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (a <= 0 || count == 0) {
                std::memset(d, 0, 4);
                continue;
            }
            d[0] = uint8_t(std::lround(r / a));
            d[1] = uint8_t(std::lround(g / a));
            d[2] = uint8_t(std::lround(b / a));
            d[3] = uint8_t(std::lround(a / count));
        }
    }
    out->width = w;
    out->height = px;
    out->pixels = dst;
    return 1;
}

// The two letters of a text that is exactly two regional indicators, else false.
bool flag_letters(const char* bytes, size_t length, int* first, int* second) {
    if (length != 8) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    uint32_t a, b;
    if (utf8_decode(p, 4, &a) != 4 || utf8_decode(p + 4, 4, &b) != 4) return false;
    if (a < 0x1F1E6 || a > 0x1F1FF || b < 0x1F1E6 || b > 0x1F1FF) return false;
    *first = int(a - 0x1F1E6);
    *second = int(b - 0x1F1E6);
    return true;
}

// Draws one loaded BGRA bitmap at the pen over the premultiplied RGBA canvas.
void blend_glyph(const FT_GlyphSlot slot, int pen, int ascender, std::vector<uint8_t>& canvas, int cw, int ch) {
    const FT_Bitmap& bm = slot->bitmap;
    int top = ascender - slot->bitmap_top;
    if (top < 0) top = 0;
    const int left = pen + slot->bitmap_left;
    for (unsigned y = 0; y < bm.rows; ++y) {
        const int cy = top + int(y);
        if (cy < 0 || cy >= ch) continue;
        const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (unsigned x = 0; x < bm.width; ++x) {
            const int cx = left + int(x);
            if (cx < 0 || cx >= cw) continue;
            const uint8_t* s = row + x * 4;  // premultiplied blue, green, red, alpha
            uint8_t* d = &canvas[(size_t(cy) * size_t(cw) + size_t(cx)) * 4];
            const unsigned keep = 255u - s[3];
            d[0] = uint8_t(s[2] + d[0] * keep / 255u);
            d[1] = uint8_t(s[1] + d[1] * keep / 255u);
            d[2] = uint8_t(s[0] + d[2] * keep / 255u);
            d[3] = uint8_t(s[3] + d[3] * keep / 255u);
        }
    }
}

}  // namespace

int vantor_emoji_render_freetype(const char* bytes, size_t length, int px, EmojiRender* out) {
    *out = {};
    if (!bytes || length == 0 || px <= 0) return 0;
    set_up_font();
    if (!g_face) return 0;
    Glyph glyphs[kEmojiMaxGlyphs];
    const int n = glyphs_of(bytes, length, glyphs);
    if (n == 0) return 0;
    int cw = 0;
    for (int i = 0; i < n; ++i) {
        if (FT_Load_Glyph(g_face, glyphs[i].index, FT_LOAD_COLOR) != 0) return 0;
        if (glyphs[i].advance < 1) glyphs[i].advance = int(g_face->glyph->advance.x >> 6);
        if (glyphs[i].advance < 1) glyphs[i].advance = int(g_face->glyph->bitmap.width);
        cw += glyphs[i].advance;
    }
    if (cw <= 0) return 0;
    const int ch = g_strike_h;
    std::vector<uint8_t> canvas;
    try {
        canvas.assign(size_t(cw) * size_t(ch) * 4, 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int ascender = int(g_face->size->metrics.ascender >> 6);
    int pen = 0;
    for (int i = 0; i < n; ++i) {
        if (FT_Load_Glyph(g_face, glyphs[i].index, FT_LOAD_COLOR) != 0) return 0;
        FT_GlyphSlot slot = g_face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return 0;
        if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) blend_glyph(slot, pen, ascender, canvas, cw, ch);
        pen += glyphs[i].advance;
    }
    // Box downscale to the requested height, back to straight colour.
    const double f = double(px) / ch;
    int w = int(std::lround(f * cw));
    if (w < 1) w = 1;
    uint8_t* dst = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(px) * 4));
    if (!dst) return 0;
    for (int y = 0; y < px; ++y) {
        int y0, y1;
        block(y, f, ch, &y0, &y1);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            block(x, f, cw, &x0, &x1);
            uint64_t sum[4] = {0, 0, 0, 0};
            unsigned count = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++count) {
                    const uint8_t* s = &canvas[(size_t(sy) * size_t(cw) + size_t(sx)) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += s[c];
                }
            uint8_t* d = &dst[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const unsigned alpha = count ? unsigned(sum[3] / count) : 0;
            if (alpha < 1) {
                std::memset(d, 0, 4);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                unsigned v = unsigned(sum[c] / count) * 255u / alpha;
                d[c] = uint8_t(v > 255u ? 255u : v);
            }
            d[3] = uint8_t(alpha);
        }
    }
    out->width = w;
    out->height = px;
    out->pixels = dst;
    return 1;
}

int probe() {
    if (!g_probed) {
        g_probed = true;
        EmojiRender r{};
        g_backend = vantor_emoji_render_freetype("\xF0\x9F\x98\x80", 4, 16, &r) ? 2 : 0;
        std::free(r.pixels);
    }
    return g_backend;
}

const char* emoji_backend_name() { return probe() == 2 ? "freetype+harfbuzz" : "none"; }

int vantor_emoji_render(const char* bytes, size_t length, int px, EmojiRender* out) {
    *out = {};
    if (!bytes || length == 0 || px <= 0) return 0;
    int a, b;
    if (flag_letters(bytes, length, &a, &b) && !g_sheet.empty() && g_present[a][b]) return render_flag(a, b, px, out);
    if (probe() != 2) return 0;
    return vantor_emoji_render_freetype(bytes, length, px, out);
}

bool emoji_flag_sheet_set(const uint8_t* rgba, int w, int h) {
    emoji_flag_sheet_free();
    if (!rgba || w < 26 || h < 26) return false;
    g_sheet.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
    g_sheet_w = w;
    g_cell_w = w / 26;
    g_cell_h = h / 26;
    for (int r = 0; r < 26; ++r)
        for (int c = 0; c < 26; ++c) {
            bool any = false;
            for (int y = 0; y < g_cell_h && !any; ++y)
                for (int x = 0; x < g_cell_w && !any; ++x)
                    any = g_sheet[(size_t(r * g_cell_h + y) * size_t(w) + size_t(c * g_cell_w + x)) * 4 + 3] != 0;
            g_present[r][c] = any;
        }
    return true;
}

bool emoji_flag_sheet_load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    std::string file, why;
    unsigned char* px = outside_file_load(path.c_str(), kFlagSheetMax, &file, &why) > 0
                            ? stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.data()),
                                                    int(file.size()), &w, &h, &n, 4)
                            : nullptr;
    if (!px) {
        emoji_flag_sheet_free();
        return false;
    }
    bool ok = emoji_flag_sheet_set(px, w, h);
    stbi_image_free(px);
    return ok;
}

bool emoji_flag_sheet_loaded() { return !g_sheet.empty(); }

void emoji_flag_sheet_free() {
    g_sheet.clear();
    g_sheet.shrink_to_fit();
    g_sheet_w = g_cell_w = g_cell_h = 0;
    std::memset(g_present, 0, sizeof g_present);
}

bool emoji_can_draw_flag(char a, char b) {
    if (a < 'A' || a > 'Z' || b < 'A' || b > 'Z') return false;
    return probe() == 2 || (!g_sheet.empty() && g_present[a - 'A'][b - 'A']);
}
