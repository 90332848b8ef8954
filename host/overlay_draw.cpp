/*
 * Paints the settings menu and its toast messages straight into a caller's 32-bit pixel buffer. A
 * render call derives a layout from the menu state and the picture size, then paints from back to
 * front: dimming, panel, headings, rows, footer, toast. Text, outlines and boxes all end in rect,
 * which clips to the picture, so callers may pass positions that lie partly outside it. Sizes are
 * written in font pixels and multiplied by the integer scale s. Text measuring and text drawing
 * must skip the same bytes, or right-aligned and centred text would shift.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/overlay_menu.h"
#include "host/overlay_theme.h"

namespace {

// Glyphs of the codes 32..95, seven rows from the top, bit 4 the leftmost column.
constexpr uint8_t kFont[64][7] = {
    {0, 0, 0, 0, 0, 0, 0}, // 32 space
    {4, 4, 4, 4, 4, 0, 4}, // 33 !
    {10, 10, 10, 0, 0, 0, 0}, // 34 "
    {10, 31, 10, 10, 31, 10, 0}, // 35 #
    {4, 15, 20, 14, 5, 30, 4}, // 36 $
    {17, 2, 4, 4, 8, 16, 17}, // 37 %
    {12, 18, 20, 8, 21, 18, 13}, // 38 &
    {4, 4, 2, 0, 0, 0, 0}, // 39 '
    {2, 4, 8, 8, 8, 4, 2}, // 40 (
    {8, 4, 2, 2, 2, 4, 8}, // 41 )
    {0, 4, 21, 14, 21, 4, 0}, // 42 *
    {0, 4, 4, 31, 4, 4, 0}, // 43 +
    {0, 0, 0, 0, 6, 6, 4}, // 44 ,
    {0, 0, 0, 31, 0, 0, 0}, // 45 -
    {0, 0, 0, 0, 0, 6, 6}, // 46 .
    {1, 2, 2, 4, 8, 8, 16}, // 47 /
    {14, 17, 19, 21, 25, 17, 14}, // 48 0
    {4, 12, 4, 4, 4, 4, 14}, // 49 1
    {14, 17, 1, 2, 4, 8, 31}, // 50 2
    {30, 1, 1, 14, 1, 1, 30}, // 51 3
    {2, 6, 10, 18, 31, 2, 2}, // 52 4
    {31, 16, 16, 30, 1, 1, 30}, // 53 5
    {14, 16, 16, 30, 17, 17, 14}, // 54 6
    {31, 1, 2, 4, 8, 8, 8}, // 55 7
    {14, 17, 17, 14, 17, 17, 14}, // 56 8
    {14, 17, 17, 15, 1, 1, 14}, // 57 9
    {0, 4, 4, 0, 4, 4, 0}, // 58 :
    {0, 6, 6, 0, 6, 4, 8}, // 59 ;
    {2, 4, 8, 16, 8, 4, 2}, // 60 <
    {0, 0, 31, 0, 31, 0, 0}, // 61 =
    {8, 4, 2, 1, 2, 4, 8}, // 62 >
    {14, 17, 1, 2, 4, 0, 4}, // 63 ?
    {14, 17, 1, 13, 21, 21, 14}, // 64 @
    {14, 17, 17, 31, 17, 17, 17}, // 65 A
    {30, 17, 17, 30, 17, 17, 30}, // 66 B
    {14, 17, 16, 16, 16, 17, 14}, // 67 C
    {30, 17, 17, 17, 17, 17, 30}, // 68 D
    {31, 16, 16, 30, 16, 16, 31}, // 69 E
    {31, 16, 16, 30, 16, 16, 16}, // 70 F
    {14, 17, 16, 23, 17, 17, 15}, // 71 G
    {17, 17, 17, 31, 17, 17, 17}, // 72 H
    {14, 4, 4, 4, 4, 4, 14}, // 73 I
    {7, 2, 2, 2, 18, 18, 12}, // 74 J
    {17, 18, 20, 24, 20, 18, 17}, // 75 K
    {16, 16, 16, 16, 16, 16, 31}, // 76 L
    {17, 27, 21, 21, 17, 17, 17}, // 77 M
    {17, 25, 21, 19, 17, 17, 17}, // 78 N
    {14, 17, 17, 17, 17, 17, 14}, // 79 O
    {30, 17, 17, 30, 16, 16, 16}, // 80 P
    {14, 17, 17, 17, 21, 18, 13}, // 81 Q
    {30, 17, 17, 30, 20, 18, 17}, // 82 R
    {15, 16, 16, 14, 1, 1, 30}, // 83 S
    {31, 4, 4, 4, 4, 4, 4}, // 84 T
    {17, 17, 17, 17, 17, 17, 14}, // 85 U
    {17, 17, 17, 17, 17, 10, 4}, // 86 V
    {17, 17, 17, 21, 21, 21, 10}, // 87 W
    {17, 17, 10, 4, 10, 17, 17}, // 88 X
    {17, 17, 10, 4, 4, 4, 4}, // 89 Y
    {31, 1, 2, 4, 8, 16, 31}, // 90 Z
    {14, 8, 8, 8, 8, 8, 14}, // 91 [
    {16, 8, 8, 4, 2, 2, 1}, // 92 backslash
    {14, 2, 2, 2, 2, 2, 14}, // 93 ]
    {4, 10, 17, 0, 0, 0, 0}, // 94 ^
    {0, 0, 0, 0, 0, 0, 31}, // 95 _
};
// Drawn for a code outside the font: a hollow box that reads as no character, never as one.
constexpr uint8_t kFallbackGlyph[7] = {31, 17, 17, 17, 17, 17, 31};

// Picture height at scale 1. The scale is the whole quotient, so 448 and 671 lines both give 2.
constexpr int kBaseHeight = 224;
constexpr int kPanelMaxWidth = 244;
// A strength of 1.0 gives 130 / 0.5882353, an alpha of 221.
constexpr float kDimReference = 0.5882353f; // the strength that gives the base dimming alpha
constexpr int kDimAlpha = 130;
constexpr int kPanelAlpha = 238;
constexpr int kToastAlpha = 230;
// The title counts as one of these lines.
constexpr int kToastMaxLines = 8;
// The "%.319s" in render_toast_argb repeats this number, so change both together.
constexpr size_t kToastBodyMax = 319;
// row_value writes a terminator at this index, so kUiValueSize has to be larger than it.
constexpr size_t kTextMax = 95;
constexpr const char* kHintDefault = "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT";
constexpr const char* kHintFolder = "ENTER OPEN  ESC BACK";
constexpr const char* kButtonLabels[4] = {"Back", "Up", "Down", "Close"};
// At scale 1 the third line starts 3 + 16 = 19 below the list's bottom and ends at 26, while the
// panel's edge starts at 27.
constexpr int kHintLineStep = 8;  // in s: three lines fit between the list's rule and the panel's edge

// Bytes from 128 up are not counted because draw_text skips them without moving on. A UTF-8
// character outside ASCII therefore has no width here and leaves no gap there.
int text_chars(const char* s) {
    int n = 0;
    for (; *s; ++s) n += static_cast<unsigned char>(*s) < 128;
    return n;
}

// Clips x, y, w, h to the picture; false when nothing is left (a negative size is empty).
bool clip(int W, int H, int* x, int* y, int* w, int* h) {
    if (*w <= 0 || *h <= 0) return false;
    int x0 = std::max(*x, 0), y0 = std::max(*y, 0);
    // The sum is made in long long, so a large x plus a large w cannot overflow int. With x = -3
    // and w = 10 the result is x = 0 and w = 7.
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(*x) + *w, W));
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(*y) + *h, H));
    if (x0 >= x1 || y0 >= y1) return false;
    *x = x0;
    *y = y0;
    *w = x1 - x0;
    *h = y1 - y0;
    return true;
}

// The pitch counts bytes, not pixels, hence the step through uint8_t. y must not be negative,
// since it is converted to size_t.
uint32_t* row_at(uint32_t* pixels, int pitch, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
}

// Does no clipping of its own: rect calls it only with a rectangle that clip has already cut to
// the picture. The top byte is set to full opacity.
void fill(uint32_t* pixels, int pitch, int x, int y, int w, int h, uint32_t rgb) {
    const uint32_t v = 0xFF000000u | rgb;
    for (int r = 0; r < h; ++r) std::fill_n(row_at(pixels, pitch, y + r) + x, w, v);
}

// What one render of the open menu shares between its helpers. The layout is computed first, as L
// and R are derived from the panel's position in it.
struct Ctx {
    vantor_runtime_ui* ui;
    uint32_t* px;
    int W, H, pitch;
    OverlayColors col;
    runtime_layout_rec lay;
    int L, R;                       // text edges
};

void text(const Ctx& c, int x, int y, uint32_t rgb, const char* s, int limit) {
    draw_text(c.px, c.W, c.H, c.pitch, x, y, c.lay.scale, rgb, s, limit);
}

// Value text of an item row: ">" for actions, the text callback's answer, or item_value.
void row_value(const vantor_runtime_ui* ui, const vantor_runtime_ui_item* item, char out[kUiValueSize]) {
    // Starting empty means a text item shows nothing when the menu has no text callback.
    out[0] = '\0';
    if (item->kind == kUiAction) {
        std::snprintf(out, kUiValueSize, ">");
    } else if (item->kind == kUiText) {
        // A callback that reports failure may have written something already, so the buffer is
        // emptied again.
        if (ui->text && !ui->text(ui->user, item, out, kTextMax + 1)) out[0] = '\0';
        // Ends the string even if the callback used all 96 bytes it was offered.
        out[kTextMax] = '\0';
    } else {
        item_value(ui->user, ui->get, item, out);
    }
}

// Declared early because draw_hint uses it. The definition further down belongs to the same
// unnamed namespace.
const char* hint_text(const vantor_runtime_ui* ui);

// Lists the pages at the top level, or the entries of the open page. A row without an item, which
// covers all top-level rows, is drawn as a folder with a ">" at the right edge.
void draw_rows(const Ctx& c) {
    const vantor_runtime_ui* ui = c.ui;
    const runtime_layout_rec& l = c.lay;
    const int s = l.scale;
    const size_t current = ui->in_page ? ui->row : ui->page;
    for (int k = 0; k < l.visible_rows; ++k) {
        const size_t j = l.first_visible + static_cast<size_t>(k);
        if (j >= l.entry_count) break;
        const int y = l.header + k * l.row_height;
        const bool cur = j == current;
        // The bar starts 3 * s above the text and is one row high, so the bars of neighbouring
        // rows would meet without overlapping.
        if (cur)
            rect(c.px, c.W, c.H, c.pitch, std::max(l.panel_x + 4 * s, 0), y - 3 * s, l.panel_w - 8 * s, l.row_height,
                 c.col.control_hovered, 255);
        char name[kUiTitleSize];
        const vantor_runtime_ui_item* item = nullptr;
        if (ui->in_page) item = vantor_runtime_ui_page_entry(ui, j, name, sizeof name);
        else std::snprintf(name, sizeof name, "%s", ui->page_names[j]);
        if (!item) {
            text(c, c.L, y, cur ? c.col.text : c.col.text_muted, name, c.R - 12 * s);
            text(c, c.R - 5 * s, y, cur ? c.col.accent2 : c.col.text_muted, ">", c.R);
            continue;
        }
        const bool enabled = vantor_runtime_ui_item_enabled(ui, item);
        // A disabled item keeps the muted colour even under the cursor; only the bar shows that it
        // is selected.
        const uint32_t label_col = cur && enabled ? c.col.text : c.col.text_muted;
        char value[kUiValueSize];
        row_value(ui, item, value);
        // Measured before anything is drawn, because the value is right-aligned and the label has
        // to stop short of it.
        const int vw = overlay_text_width(value, s);
        const bool boxes = l.touch && (item->kind == kUiToggle || item->kind == kUiRange || item->kind == kUiChoice);
        if (!boxes) {
            // With s = 1, R = 300 and the value "Off" (18 wide), the value starts at 282 and the
            // label may reach 274.
            const int vx = c.R - vw;
            text(c, c.L, y, label_col, item->label ? item->label : "", vx - 8 * s);
            text(c, vx, y, cur && enabled ? c.col.accent2 : label_col, value, c.R);
            continue;
        }
        // Touch rows put the value between a minus and a plus box. The plus box ends at R, and the
        // minus box moves left as the value widens. With s = 1, R = 300 and "On" (12 wide), plus_x
        // is 278 and minus_x is 236; the value runs from 262 to 274, leaving 4 on both sides.
        const int plus_x = c.R - 22 * s;
        const int minus_x = plus_x - 8 * s - vw - 22 * s;
        const int box_y = y - s;
        outline(c.px, c.W, c.H, c.pitch, minus_x, box_y, 22 * s, 22 * s, s, c.col.border);
        outline(c.px, c.W, c.H, c.pitch, plus_x, box_y, 22 * s, 22 * s, s, c.col.border);
        // Centres a sign 7 * s high in a box 22 * s high. Multiplying before halving keeps the
        // half pixel at even scales: 7 at s = 1, but 15 at s = 2.
        const int sign_y = y - s + 15 * s / 2;
        text(c, minus_x + 8 * s, sign_y, label_col, "-", c.W);
        text(c, plus_x + 8 * s, sign_y, label_col, "+", c.W);
        text(c, c.L, y, label_col, item->label ? item->label : "", minus_x - 4 * s);
        text(c, minus_x + 22 * s + 4 * s, y, label_col, value, plus_x - 4 * s);
    }
}

// The footer's hint in up to three lines under the list, broken at spaces; while a status shows,
// the status has the footer to itself.
void draw_hint(const Ctx& c) {
    const int s = c.lay.scale;
    char lines[kOverlayWrapLines][kOverlayLineMax];
    // The line length comes from the same text edges that limit drawing below, so a wrapped line
    // is not cut again at R.
    const int n = overlay_wrap_text(hint_text(c.ui), overlay_line_chars(c.R - c.L, s), lines);
    for (int i = 0; i < n; ++i)
        text(c, c.L, c.lay.list_bottom + 3 * s + i * kHintLineStep * s, c.col.text_muted, lines[i], c.R);
}

} // namespace

// The last character needs no gap after it, so n characters take 6n - 1 font pixels. A width of
// 228 at scale 1 gives 223 / 6 + 1 = 38 characters, which fill 227.
int overlay_line_chars(int width, int scale) { return width < 5 * scale ? 0 : (width - 5 * scale) / (6 * scale) + 1; }

// Breaks text into at most kOverlayWrapLines terminated lines and returns how many were filled.
// Lengths are counted in bytes. Null text, or room for fewer than four characters (one letter and
// the dots), gives 0 and leaves the lines untouched.
int overlay_wrap_text(const char* text, int chars, char lines[kOverlayWrapLines][kOverlayLineMax]) {
    // Leaves one byte of the line buffer for the terminator.
    chars = std::min(chars, static_cast<int>(kOverlayLineMax) - 1);
    if (!text || chars < 4) return 0;
    int n = 0;
    const char* p = text;
    while (*p && n < kOverlayWrapLines) {
        while (*p == ' ') ++p;
        // Spaces at the end of the text must not produce an empty line.
        if (!*p) break;
        const int left = static_cast<int>(std::strlen(p));
        int take = std::min(left, chars);
        if (take < left) {
            // The search starts one past the last character that fits, so a word ending exactly at
            // the limit stays whole: "ENTER OPEN" with 5 characters finds the space at index 5 and
            // keeps "ENTER".
            int cut = take;
            while (cut > 0 && p[cut] != ' ') --cut;
            if (cut > 0) take = cut;  // else a word longer than the line is broken inside it
        }
        while (take > 0 && p[take - 1] == ' ') --take;
        std::memcpy(lines[n], p, static_cast<size_t>(take));
        lines[n][take] = '\0';
        p += take;
        ++n;
    }
    while (*p == ' ') ++p;
    if (*p && n > 0) {
        // More than the lines hold: the last one says so rather than ending mid-sentence.
        char* last = lines[n - 1];
        const int whole = static_cast<int>(std::strlen(last));
        // Keeps three places free for the dots. A last line that is already short enough keeps its
        // full length.
        int len = std::min(whole, chars - 3);
        // For "LEFT RIGHT" with 10 characters, len is 7 and falls inside the second word. The
        // search goes back to the space at 4, and the line becomes "LEFT...".
        if (len < whole && last[len] != ' ') {
            int space = len;
            while (space > 0 && last[space] != ' ') --space;
            if (space > 0) len = space;  // end on a whole word when the line has one
        }
        while (len > 0 && last[len - 1] == ' ') --len;
        // Four bytes, so the terminator comes along with the dots. As len is at most chars - 3,
        // they stay within the line buffer.
        std::memcpy(last + len, "...", 4);
    }
    return n;
}

namespace {

const char* hint_text(const vantor_runtime_ui* ui) {
    if (!ui->in_page) return kHintDefault;
    const vantor_runtime_ui_item* item = nullptr;
    // page_walk finding the row but giving no item means the row is a folder, the same test
    // draw_rows makes on its entries.
    if (page_walk(ui, ui->row, &item, nullptr, nullptr) && !item) return kHintFolder;
    if (item && item->description && item->description[0]) return item->description;
    return kHintDefault;
}

} // namespace

// Each character counts 6 * scale, the last one's gap included. Right-aligned text therefore ends
// one scaled pixel before its edge, which keeps its last glyph inside the limit draw_text checks.
int overlay_text_width(const char* s, int scale) { return s ? 6 * scale * text_chars(s) : 0; }

// Null means skip without taking up space, while the fallback box does take a cell. Lower case is
// folded to upper case because the table ends at code 95.
const uint8_t* overlay_glyph(unsigned char ch) {
    if (ch >= 128) return nullptr;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 'a' + 'A');
    if (ch < 32 || ch > 95) return kFallbackGlyph;
    return kFont[ch - 32];
}

// Clips first, then either overwrites or blends. The buffer's own alpha byte is ignored and comes
// out as 255 on both paths.
void rect(uint32_t* pixels, int W, int H, int pitch, int x, int y, int w, int h, uint32_t rgb, int alpha) {
    if (!clip(W, H, &x, &y, &w, &h)) return;
    if (alpha >= 255) {
        fill(pixels, pitch, x, y, w, h, rgb);
        return;
    }
    // a and na add up to 255, so dividing each weighted sum by 255 keeps a channel within 0..255
    // and it cannot spill into its neighbour. White over black with alpha 130 gives 130. An alpha
    // of 0 or less leaves the colour as it was.
    const uint32_t a = static_cast<uint32_t>(std::max(alpha, 0)), na = 255 - a;
    const uint32_t cr = (rgb >> 16 & 0xFF) * a, cg = (rgb >> 8 & 0xFF) * a, cb = (rgb & 0xFF) * a;
    for (int r = 0; r < h; ++r) {
        uint32_t* p = row_at(pixels, pitch, y + r) + x;
        for (int i = 0; i < w; ++i) {
            const uint32_t o = p[i];
            p[i] = 0xFF000000u | ((cr + (o >> 16 & 0xFF) * na) / 255) << 16 | ((cg + (o >> 8 & 0xFF) * na) / 255) << 8 |
                   (cb + (o & 0xFF) * na) / 255;
        }
    }
}

// The four strips lie inside the box. They overlap at the corners, which does not show because
// they are opaque.
void outline(uint32_t* pixels, int W, int H, int pitch, int x, int y, int w, int h, int t, uint32_t rgb) {
    rect(pixels, W, H, pitch, x, y, w, t, rgb, 255);
    rect(pixels, W, H, pitch, x, y + h - t, w, t, rgb, 255);
    rect(pixels, W, H, pitch, x, y, t, h, rgb, 255);
    rect(pixels, W, H, pitch, x + w - t, y, t, h, rgb, 255);
}

void draw_text(uint32_t* pixels, int W, int H, int pitch, int x, int y, int s, uint32_t rgb, const char* str,
               int limit) {
    if (!pixels || !str) return;
    for (const char* p = str; *p; ++p) {
        const uint8_t* g = overlay_glyph(static_cast<unsigned char>(*p));
        if (!g) continue;
        // Stops before a glyph that would pass the limit instead of cutting it; one that ends
        // exactly on the limit is still drawn.
        if (x + 5 * s > limit) return;
        // Each set font pixel is a square of s by s drawn on its own, so a glyph partly outside
        // the picture loses only the squares or parts of squares out there.
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col)
                if (g[r] >> (4 - col) & 1u) rect(pixels, W, H, pitch, x + col * s, y + r * s, s, s, rgb, 255);
        x += 6 * s;
    }
}

// Writes the value as the menu shows it. "?" stands for a value that could not be read or that has
// no label.
void item_value(void* user, vantor_runtime_ui_get_fn get, const vantor_runtime_ui_item* item,
                char out[kUiValueSize]) {
    int32_t v = 0;
    if (!get || !item || !get(user, item, &v)) {
        std::snprintf(out, kUiValueSize, "?");
        return;
    }
    if (item->kind == kUiToggle) {
        std::snprintf(out, kUiValueSize, "%s", v ? "On" : "Off");
        return;
    }
    if (item->kind == kUiChoice && item->choice_labels) {
        long long index = -1;
        // With a value table the label is found by searching it. Without one the value counts from
        // min, so min 1 and value 3 pick label 2. The subtraction is done in long long so that it
        // cannot overflow.
        if (item->choice_values) {
            for (size_t i = 0; i < item->choice_count; ++i)
                if (item->choice_values[i] == v) {
                    index = static_cast<long long>(i);
                    break;
                }
        } else {
            index = static_cast<long long>(v) - item->min;
        }
        // Also catches the -1 left by a search that found nothing, and a null entry in the label
        // table.
        const bool known = index >= 0 && index < static_cast<long long>(item->choice_count) &&
                           item->choice_labels[index];
        std::snprintf(out, kUiValueSize, "%s", known ? item->choice_labels[index] : "?");
        return;
    }
    std::snprintf(out, kUiValueSize, "%d", v);
}

// Computes positions only, with no drawing and no stored scroll state. A null ui is accepted and
// gives the frame with an empty list.
runtime_layout_rec runtime_layout(const vantor_runtime_ui* ui, int W, int H) {
    runtime_layout_rec l{};
    const int s = H < kBaseHeight ? 1 : H / kBaseHeight;
    l.scale = s;
    l.margin = 8 * s;
    l.touch = ui && (ui->option_flags & kUiOptionTouch) ? 1 : 0;
    // A picture 320 wide at scale 1 gives a panel of 244 starting at x = 38. The lower bound of 1
    // keeps the width positive in a tiny picture.
    l.panel_w = std::max(std::min(W - 12 * s, kPanelMaxWidth * s), 1);
    l.panel_x = (W - l.panel_w) / 2;
    l.panel_y = 6 * s;
    l.panel_h = H - 12 * s;
    l.header = 38 * s;
    if (ui) {
        char second[kUiTitleSize];
        // The renderer picks the second heading by the same test. The two must agree, or the space
        // reserved here would not suit the text drawn.
        if (ui->in_page && ui->sub_path[0]) vantor_runtime_ui_page_title(ui, second);
        else std::snprintf(second, sizeof second, "%s", ui->subtitle ? ui->subtitle : "");
        const int inner = l.panel_w - 16 * s;
        const int chars = text_chars(ui->title ? ui->title : "Settings") + text_chars(second);
        // Both headings share a line if they fit with a gap of 4 * s. With an inner width of 228
        // at scale 1, 37 characters need 226 and fit, while 38 need 232 and push the second
        // heading and the list down by 10.
        if (second[0] && 4 * s + 6 * s * chars > inner) {
            l.heading_drop = 10 * s;
            l.header = 48 * s;
        }
    }
    l.list_bottom = H - 6 * s - (l.touch ? 32 : 28) * s;
    l.row_height = (l.touch ? 26 : 15) * s;
    // At 224 lines without touch, list_bottom is 190 and (190 - 38) / 15 gives 10 rows. At least
    // one row is kept even if the picture is too low.
    l.visible_rows = std::max((l.list_bottom - l.header) / l.row_height, 1);
    size_t selection = 0;
    if (ui && !ui->in_page) {
        l.entry_count = ui->page_count;
        selection = ui->page;
    } else if (ui) {
        // No entry has this index, so the walk passes them all and its result serves as the count.
        l.entry_count = page_walk(ui, SIZE_MAX, nullptr, nullptr, nullptr);
        selection = ui->row;
    }
    const size_t visible = static_cast<size_t>(l.visible_rows);
    // The list scrolls only as far as needed to show the selection on the last visible row: with
    // 10 rows, selection 12 gives 3 as the first.
    l.first_visible = selection < visible ? 0 : selection - visible + 1;
    // The 28 is two side margins of 8 and three gaps of 4. A panel of 244 gives four buttons 54
    // wide.
    const int bw = (l.panel_w - 28 * s) / 4;
    for (int i = 0; i < 4; ++i)
        l.buttons[i] = OverlayRect{l.panel_x + 8 * s + i * (bw + 4 * s), l.list_bottom + s, bw, 22 * s};
    return l;
}

// Draws a box at the top centre with the optional title and the body's lines. It works whether the
// menu is open or not, so the scale is passed in.
void render_toast_argb(const vantor_runtime_ui* ui, uint32_t* px, int W, int H, int pitch, int s) {
    if (!ui || !px) return;
    OverlayColors col;
    overlay_theme_colors(ui->theme_name, &col);
    // A copy, because the newlines are overwritten with terminators. The entries in lines point
    // into it.
    char body[kToastBodyMax + 1];
    std::snprintf(body, sizeof body, "%.319s", ui->toast_body);
    const char* lines[kToastMaxLines];
    int n = 0;
    if (ui->toast_title[0]) lines[n++] = ui->toast_title;
    // An empty line inside the body is kept, but a newline at the very end adds none. Whatever
    // goes beyond the line limit is dropped.
    for (char* p = body; *p && n < kToastMaxLines;) {
        lines[n++] = p;
        char* nl = std::strchr(p, '\n');
        if (!nl) break;
        *nl = '\0';
        p = nl + 1;
    }
    if (n == 0) return;
    int widest = 0;
    for (int i = 0; i < n; ++i) widest = std::max(widest, overlay_text_width(lines[i], s));
    // Text wider than the capped box is cut by the limit given to draw_text below.
    const int w = std::min(8 * s + widest, W - 2 * s);
    const int x = (W - w) / 2;
    const int y = 4 * s;
    // Two lines at scale 1 make a box 24 high, from 4 to 28, with the text starting at 8 and 17.
    const int h = 9 * s * n + 6 * s;
    rect(px, W, H, pitch, x, y, w, h, col.panel, static_cast<int>(kToastAlpha * ui->opacity));
    outline(px, W, H, pitch, x, y, w, h, s < 2 ? 1 : s / 2, col.accent2);
    for (int i = 0; i < n; ++i)
        draw_text(px, W, H, pitch, x + 4 * s, 8 * s + 9 * s * i, s, i == 0 && ui->toast_title[0] ? col.accent2 : col.text,
                  lines[i], x + w - 4 * s);
}

void vantor_runtime_ui_render_argb8888(vantor_runtime_ui* ui, uint32_t* pixels, int W, int H, int pitch) {
    // The pitch must hold a full row of four-byte pixels, since each row is written up to W.
    if (!ui || !pixels || W <= 0 || H <= 0 || pitch < 4 * W) return;
    const bool toast = ui->toast_title[0] || ui->toast_body[0];
    // A closed menu leaves the picture alone apart from a pending toast, and its status timer
    // stands still.
    if (!ui->open) {
        if (toast) render_toast_argb(ui, pixels, W, H, pitch, std::max(1, H / kBaseHeight));
        return;
    }
    Ctx c{ui, pixels, W, H, pitch, {}, runtime_layout(ui, W, H), 0, 0};
    overlay_theme_colors(ui->theme_name, &c.col);
    const runtime_layout_rec& l = c.lay;
    const int s = l.scale;
    c.L = l.panel_x + 8 * s;
    c.R = l.panel_x + l.panel_w - 8 * s;

    // Rounded, so the starting strength gives the same alpha whatever the float width.
    const int dim = std::min(255, static_cast<int>(std::lround(kDimAlpha * ui->dim_strength / kDimReference)));
    // Darkens the whole picture before the panel is drawn, so the panel itself is not dimmed.
    rect(pixels, W, H, pitch, 0, 0, W, H, 0, dim);
    rect(pixels, W, H, pitch, l.panel_x, l.panel_y, l.panel_w, l.panel_h, c.col.panel,
         static_cast<int>(kPanelAlpha * ui->opacity));
    outline(pixels, W, H, pitch, l.panel_x, l.panel_y, l.panel_w, l.panel_h, s, c.col.accent2);

    text(c, c.L, l.panel_y + 8 * s, c.col.accent2, ui->title ? ui->title : "Settings", c.R);
    char second[kUiTitleSize];
    if (ui->in_page && ui->sub_path[0]) vantor_runtime_ui_page_title(ui, second);
    else std::snprintf(second, sizeof second, "%s", ui->subtitle ? ui->subtitle : "");
    // Right-aligned, but never starting left of L; a heading that is too long loses its end
    // instead of its beginning.
    if (second[0])
        text(c, std::max(c.L, c.R - overlay_text_width(second, s)), l.panel_y + 8 * s + l.heading_drop,
             c.col.text_muted, second, c.R);
    rect(pixels, W, H, pitch, c.L, l.panel_y + 24 * s + l.heading_drop, l.panel_w - 16 * s, s, c.col.border, 255);

    draw_rows(c);

    rect(pixels, W, H, pitch, c.L, l.list_bottom - 4 * s, l.panel_w - 16 * s, s, c.col.border, 255);
    // The touch footer holds buttons where the hint would be.
    if (!l.touch) {
        if (ui->status_timer == 0) draw_hint(c);
    } else {
        for (int i = 0; i < 4; ++i) {
            const OverlayRect& b = l.buttons[i];
            outline(pixels, W, H, pitch, b.x, b.y, b.w, b.h, s, c.col.border);
            text(c, b.x + (b.w - overlay_text_width(kButtonLabels[i], s)) / 2, b.y + (22 * s - 7 * s) / 2, c.col.text,
                 kButtonLabels[i], b.x + b.w);
        }
    }
    if (ui->status_timer != 0) {
        // With touch the status goes just below the buttons, which end 23 * s under the list's
        // bottom.
        const int y = l.touch ? l.list_bottom + 24 * s : l.panel_y + l.panel_h - 12 * s;
        text(c, c.R - overlay_text_width(ui->status, s), y, c.col.accent2, ui->status, c.R);
        // The timer counts renders of the open menu, not time, so drawing more often makes the
        // status disappear sooner.
        --ui->status_timer;
    }
    // Drawn last so that it lies over the panel.
    if (toast) render_toast_argb(ui, pixels, W, H, pitch, s);
}
