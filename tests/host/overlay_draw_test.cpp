// Drawing the overlay menu into ARGB8888 pictures: layout, primitives, the font, scrolling, the
// hint and status lines, and one golden picture of the open menu.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/overlay_host.h"
#include "host/overlay_menu.h"
#include "host/overlay_theme.h"
#include "host/video_setup.h"
#include "tests/host/overlay_fixture.h"
#include "tests/support/test_support.h"
#include "video/png_writer.h"

namespace {

// Renders the menu into pictures held in memory and checks them by pixel, by layout numbers and by
// reading text back through the font's own glyphs. The fixture puts the runner's real menu items
// over a FakeHost, opens the menu on its list of pages, and keeps the menus until the test ends.
// Expected colours come from the same theme as the menu, and read_text matches one exact colour,
// so a read also proves in which colour a text was drawn. A Picture counts its pitch in bytes and
// may have spare pixels after each row, so pixels are reached through at().
struct Picture {
    int w, h, pitch;
    std::vector<uint32_t> px;
    Picture(int w_, int h_, uint32_t fill = 0xFFFFFFFFu, int extra = 0)
        : w(w_), h(h_), pitch((w_ + extra) * 4), px(static_cast<size_t>(w_ + extra) * h_, fill) {}
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * (pitch / 4) + x]; }
};

// This must name the same theme as runner_like does, because drawn pixels are compared with these
// colours for equality.
OverlayColors colours() {
    OverlayColors c;
    overlay_theme_colors("genesis", &c);
    return c;
}

// Reads n characters of the 5x7 font drawn in one colour at (x, y) at scale s; '~' for an unknown
// cell.
std::string read_text(const Picture& p, int x, int y, uint32_t rgb, int n, int s = 1) {
    std::string out;
    for (int k = 0; k < n; ++k) {
        uint8_t rows[7] = {};
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                // A character cell is five columns and a gap of one, hence the step of 6. At a
                // larger scale just the top left pixel of each s by s block is sampled.
                const int px = x + (6 * k + c) * s, py = y + r * s;
                if (px >= 0 && px < p.w && py < p.h && p.at(px, py) == (0xFF000000u | rgb)) rows[r] |= 1u << (4 - c);
            }
        // The search covers codes 32 to 95, so lower-case text comes back as capitals. A cell
        // without a pixel in the asked colour matches the space, so text drawn in another colour
        // reads as blanks.
        char found = '~';
        for (int code = 32; code < 96 && found == '~'; ++code)
            if (!std::memcmp(overlay_glyph(static_cast<unsigned char>(code)), rows, 7)) found = static_cast<char>(code);
        out += found;
    }
    return out;
}

// The blend expected of the renderer, per channel with the division rounded down and the result
// opaque. Black at alpha 130 over white gives 255 * 125 / 255 = 125, the 0x7D seen in the dimming
// tests.
uint32_t blend(uint32_t rgb, uint32_t old, int a) {
    uint32_t out = 0xFF000000u;
    for (int sh : {0, 8, 16}) out |= (((rgb >> sh & 0xFF) * a + (old >> sh & 0xFF) * (255 - a)) / 255) << sh;
    return out;
}

class OverlayDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Each setting needs a value here, because a key the host cannot read is shown as "?".
        for (const char* k : {"display.fullscreen", "display.window_scale", "display.view_mode",
                              "graphics.linear_filter", "audio.volume", "audio.bypass_filter", "states.slot",
                              "video.internal_resolution"})
            host.values[k] = 0;
        host.values["display.window_scale"] = 2;
        host.values["audio.volume"] = 100;
        host.values["states.slot"] = 1;
        ui = runner_like(0);
    }
    // The runner's items and texts over the fake host.
    vantor_runtime_ui* runner_like(uint32_t options) {
        OverlayContext ctx{};
        // This menu is never drawn; it lends its items to the one built below. It is kept as well,
        // so the borrowed items live as long as the fixture.
        vantor_runtime_ui* real = keep(overlay_create_menu(&ctx));
        vantor_runtime_ui_desc d = fake_desc(&host, 0, real->items, real->item_count);
        d.title = "Gridholt";
        d.subtitle = "Genesis runtime settings";
        d.theme_name = "genesis";
        d.option_flags = options;
        vantor_runtime_ui* m = keep(vantor_runtime_ui_create_standard(&d));
        vantor_runtime_ui_open(m);
        return m;
    }
    // Hands the menu to the fixture, which frees it at the end of the test, and returns the same
    // pointer for use.
    vantor_runtime_ui* keep(vantor_runtime_ui* m) {
        menus.emplace_back(m);
        return m;
    }
    // Declared before menus and therefore destroyed after them, so the menus built over it go
    // first.
    FakeHost host;
    std::vector<OwnedMenu> menus;
    vantor_runtime_ui* ui = nullptr;
};

TEST_F(OverlayDraw, LayoutFollowsThePictureSize) {
    // At scale 1 the panel is at most 244 wide and leaves 6 pixels at the top and bottom: x is
    // (320 - 244) / 2 = 38 and the height 224 - 12 = 212. The list ends 28 above the panel's lower
    // edge, 6 + 212 - 28 = 190, and (190 - 38) / 15 gives 10 whole rows. In the tiny picture the
    // width and the row count stop at 1, while the height may go negative.
    struct Case {
        int w, h;
        int s, px, py, pw, ph, header, bottom, rowh, rows;
    } cases[] = {
        {320, 224, 1, 38, 6, 244, 212, 38, 190, 15, 10},
        {640, 448, 2, 76, 12, 488, 424, 76, 380, 30, 10},
        {200, 224, 1, 6, 6, 188, 212, 48, 190, 15, 9},   // the heading drops in 172 inner pixels
        {320, 100, 1, 38, 6, 244, 88, 38, 66, 15, 1},
        {3, 8, 1, 1, 6, 1, -4, 48, -26, 15, 1},
    };
    for (const Case& c : cases) {
        const runtime_layout_rec l = runtime_layout(ui, c.w, c.h);
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(l.scale, c.s) << what;
        EXPECT_EQ(l.panel_x, c.px) << what;
        EXPECT_EQ(l.panel_y, c.py) << what;
        EXPECT_EQ(l.panel_w, c.pw) << what;
        EXPECT_EQ(l.panel_h, c.ph) << what;
        EXPECT_EQ(l.header, c.header) << what;
        EXPECT_EQ(l.list_bottom, c.bottom) << what;
        EXPECT_EQ(l.row_height, c.rowh) << what;
        EXPECT_EQ(l.visible_rows, c.rows) << what;
        EXPECT_EQ(l.entry_count, 6u) << what;
    }
    // A 20-character title and heading need 244 pixels, more than the inner 228.
    ui->title = "ABCDEFGHIJKLMNOPQRST";
    ui->subtitle = "abcdefghijklmnopqrst";
    runtime_layout_rec l = runtime_layout(ui, 320, 224);
    EXPECT_EQ(l.heading_drop, 10);
    EXPECT_EQ(l.header, 48);
    EXPECT_EQ(l.visible_rows, 9);
    ui->subtitle = "abcdefghijklmnopq";
    EXPECT_EQ(runtime_layout(ui, 320, 224).header, 38) << "4 + 6 x 37 = 226 fits";
}

TEST_F(OverlayDraw, TouchLayoutButtons) {
    vantor_runtime_ui* t = runner_like(kUiOptionTouch);
    const runtime_layout_rec l = runtime_layout(t, 320, 224);
    EXPECT_EQ(l.list_bottom, 186);
    EXPECT_EQ(l.row_height, 26);
    EXPECT_EQ(l.visible_rows, 5);
    // The inner width is 244 - 16 = 228; three gaps of 4 leave 216, so a button is 54 wide. The
    // buttons start at 46, 104, 162 and 220, and the last ends at 274, the inner right edge.
    const int bw = (244 - 28) / 4;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l.buttons[i].x, 38 + 8 + i * (bw + 4)) << i;
        EXPECT_EQ(l.buttons[i].y, 187);
        EXPECT_EQ(l.buttons[i].w, bw);
        EXPECT_EQ(l.buttons[i].h, 22);
    }
    Picture p(320, 224);
    vantor_runtime_ui_render_argb8888(t, p.px.data(), p.w, p.h, p.pitch);
    const OverlayColors c = colours();
    EXPECT_EQ(p.at(l.buttons[0].x, l.buttons[0].y), 0xFF000000u | c.border);
    // Five characters take 30 pixels, so the label is centred at 220 + (54 - 30) / 2 = 232.
    const int label_x = l.buttons[3].x + (bw - 30) / 2;
    EXPECT_EQ(read_text(p, label_x, 187 + 7, c.text, 5), "CLOSE");
}

TEST_F(OverlayDraw, DimmingPanelAndPitch) {
    Picture p(320, 224);
    vantor_runtime_ui_render_argb8888(ui, p.px.data(), p.w, p.h, p.pitch);
    EXPECT_EQ(p.at(0, 0), 0xFF7D7D7Du) << "dimming alpha 130";
    EXPECT_EQ(p.at(319, 223), 0xFF7D7D7Du);
    const OverlayColors c = colours();
    // The panel is blended over the picture that has already been dimmed, so the old colour here
    // is 0x7D grey and not white. The point lies in the panel's left margin, clear of text.
    EXPECT_EQ(p.at(40, 202), blend(c.panel, 0xFF7D7D7Du, 238)) << "panel alpha 238";
    EXPECT_EQ(p.at(38, 6), 0xFF000000u | c.accent2) << "panel outline";
    EXPECT_EQ(p.at(46, 30), 0xFF000000u | c.border) << "rule under the heading";
    EXPECT_EQ(read_text(p, 46, 14, c.accent2, 8), "GRIDHOLT");

    Picture q(320, 224);
    // This pitch is one pixel short of a row. The calls after it pass a zero width, no pixels and
    // no menu, and they share the picture so that one loop can show that none of the four wrote to
    // it.
    vantor_runtime_ui_render_argb8888(ui, q.px.data(), q.w, q.h, 4 * 320 - 4);
    vantor_runtime_ui_render_argb8888(ui, q.px.data(), 0, q.h, q.pitch);
    vantor_runtime_ui_render_argb8888(ui, nullptr, q.w, q.h, q.pitch);
    vantor_runtime_ui_render_argb8888(nullptr, q.px.data(), q.w, q.h, q.pitch);
    for (uint32_t v : q.px) ASSERT_EQ(v, 0xFFFFFFFFu) << "a pitch below 4W draws nothing";

    // A wider pitch leaves the padding alone.
    Picture r(320, 224, 0xFFFFFFFFu, 16);
    vantor_runtime_ui_render_argb8888(ui, r.px.data(), r.w, r.h, r.pitch);
    // Index 325 is in the 16 spare pixels after the first row, while 319 is that row's last
    // visible pixel.
    EXPECT_EQ(r.px[320 + 5], 0xFFFFFFFFu);
    EXPECT_EQ(r.px[319], 0xFF7D7D7Du);
}

TEST_F(OverlayDraw, DimmingFollowsTheStrengthRounded) {
    // The alpha is the strength times 221, rounded and capped at 255: 150 / 255 * 221 is 130, and
    // 3.0 would give 663. Without rounding, a float product just under 130 would become 129.
    for (const auto& [strength, alpha] : std::vector<std::pair<float, int>>{{150.0f / 255, 130}, {1.0f, 221}, {0.0f, 0}, {3.0f, 255}}) {
        ui->dim_strength = strength;
        Picture p(320, 224);
        vantor_runtime_ui_render_argb8888(ui, p.px.data(), p.w, p.h, p.pitch);
        EXPECT_EQ(p.at(0, 0), blend(0, 0xFFFFFFFFu, alpha)) << strength;
    }
}

TEST_F(OverlayDraw, FontRows) {
    // One number per row, with bit 4 as the leftmost column: 14 is 01110, the top of the A, and 31
    // is its full bar.
    const uint8_t a_rows[7] = {14, 17, 17, 31, 17, 17, 17};
    // The third text starts with a byte past 127, which takes no cell, so it must give the same
    // picture as "A". The literal is split because a hex escape would otherwise take in the A as
    // another digit.
    for (const char* text : {"A", "a", "\xC3" "A"}) {
        Picture p(12, 9, 0);
        draw_text(p.px.data(), p.w, p.h, p.pitch, 1, 1, 1, 0xFFFFFF, text, 12);
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 12; ++c) {
                // The glyph covers columns 1 to 5 and rows 1 to 7; the pixels around it must stay
                // untouched.
                const bool lit = r >= 1 && r < 8 && c >= 1 && c < 6 && (a_rows[r - 1] >> (4 - (c - 1)) & 1u);
                EXPECT_EQ(p.at(c, r), lit ? 0xFFFFFFFFu : 0u) << text << " at " << c << "," << r;
            }
    }
    // Two visible characters at 6 pixels and scale 2 make 24; the byte past 127 adds nothing.
    EXPECT_EQ(overlay_text_width("\xC3" "AB", 2), 24);
    EXPECT_EQ(overlay_glyph('?')[2], 1) << "'?' has its own glyph";
    EXPECT_EQ(overlay_glyph('{')[2], 17) << "the fallback box";
    // The pointers are compared, not the rows: characters without a glyph share a single box.
    EXPECT_EQ(overlay_glyph('~'), overlay_glyph('{'));
    // read_text relies on this range, since it names a cell by the first code from 32 to 95 whose
    // rows match.
    for (int code = 32; code < 96; ++code)
        EXPECT_NE(overlay_glyph(static_cast<unsigned char>(code)), overlay_glyph('{')) << "a glyph for " << char(code);
    EXPECT_EQ(overlay_glyph(0xC3), nullptr);

    // Cut before the first character that does not fit completely; scale 2 blocks.
    Picture p(40, 20, 0);
    draw_text(p.px.data(), p.w, p.h, p.pitch, 0, 0, 2, 0xFFFFFF, "III", 22);
    EXPECT_EQ(p.at(12 + 4, 0), 0xFFFFFFFFu) << "second I at x 12, top bar";
    EXPECT_EQ(p.at(24 + 4, 0), 0u) << "third I would end at 34 > 22";
}

TEST_F(OverlayDraw, PrimitivesClipAndTreatNegativeSizesAsEmpty) {
    Picture p(8, 8, 0);
    rect(p.px.data(), p.w, p.h, p.pitch, 2, 2, -3, 4, 0xFFFFFF, 255);
    rect(p.px.data(), p.w, p.h, p.pitch, 2, 2, 4, -1, 0xFFFFFF, 255);
    outline(p.px.data(), p.w, p.h, p.pitch, 2, 2, -6, -6, 1, 0xFFFFFF);
    for (uint32_t v : p.px) ASSERT_EQ(v, 0u);
    // Starts left of the picture and runs past its right and bottom edges; what remains is columns
    // 0 to 7 of rows 6 and 7.
    rect(p.px.data(), p.w, p.h, p.pitch, -4, 6, 100, 100, 0x102030, 255);
    EXPECT_EQ(p.at(0, 7), 0xFF102030u);
    EXPECT_EQ(p.at(7, 6), 0xFF102030u);
    EXPECT_EQ(p.at(7, 5), 0u);
    // A 4 by 4 frame from (1, 1) has its far corner at (4, 4), and its inside stays unpainted.
    outline(p.px.data(), p.w, p.h, p.pitch, 1, 1, 4, 4, 1, 0xFFFFFF);
    EXPECT_EQ(p.at(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(p.at(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(p.at(2, 2), 0u);
    // The panel is 12 rows shorter than the picture, so its height here runs from -11 to 0. The
    // dimming must not depend on there being a panel.
    for (int h : {1, 5, 11, 12}) {
        Picture tiny(20, h, 0xFFFFFFFFu);
        vantor_runtime_ui_render_argb8888(ui, tiny.px.data(), tiny.w, tiny.h, tiny.pitch);
        EXPECT_EQ(tiny.at(0, 0), 0xFF7D7D7Du) << "a picture of " << h << " rows still dims";
    }
}

TEST_F(OverlayDraw, ListScrollsSoTheSelectionIsTheLastRow) {
    std::vector<std::string> labels;
    std::vector<vantor_runtime_ui_item> items;
    for (int i = 0; i < 15; ++i) labels.push_back("ROW" + std::string(1, static_cast<char>('A' + i)));
    // A second loop, because the items keep pointers into the strings: adding a label can move the
    // ones before it, so the list must be complete first.
    for (int i = 0; i < 15; ++i)
        items.push_back({"k", "P", labels[i].c_str(), nullptr, kUiAction, 0, 0, 1, nullptr, 0, nullptr});
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, 0, items.data(), items.size());
    vantor_runtime_ui* m = keep(vantor_runtime_ui_create_standard(&d));
    ASSERT_TRUE(overlay_go_to(m, "P", "ROWM"));
    ASSERT_EQ(m->row, 12u);
    // Ten rows are visible, so row 12 stands last when the list starts at 12 - 9 = 3, which is
    // ROWD.
    EXPECT_EQ(runtime_layout(m, 320, 224).first_visible, 3u);
    Picture p(320, 224);
    vantor_runtime_ui_render_argb8888(m, p.px.data(), p.w, p.h, p.pitch);
    const OverlayColors c = colours();
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(read_text(p, 46, 38 + 15 * k, c.text_muted, 4), labels[3 + k]) << k;
    EXPECT_EQ(read_text(p, 46, 38 + 15 * 9, c.text, 4), "ROWM") << "the current row, last";
    // The highlight starts 2 pixels left of the text and 3 above it, so this point is filled by
    // the bar and not by a letter.
    EXPECT_EQ(p.at(44, 38 + 15 * 9 - 3), 0xFF000000u | c.control_hovered) << "its highlight";
    // The inner right edge is 274, and a character's 6 pixels include the gap after it.
    EXPECT_EQ(read_text(p, 274 - 6, 38 + 15 * 9, c.accent2, 1), ">") << "an action's value, right-aligned";
}

TEST_F(OverlayDraw, HintLineAndRowValues) {
    Picture p(320, 224);
    vantor_runtime_ui_render_argb8888(ui, p.px.data(), p.w, p.h, p.pitch);
    const OverlayColors c = colours();
    // The footer holds 228 / 6 = 38 characters a line. The first two parts take 33, and two spaces
    // and ENTER would make 40, so the break comes before ENTER. The blanks at the end show that
    // nothing else is drawn there.
    EXPECT_EQ(read_text(p, 46, 193, c.text_muted, 38), "UP/DOWN SELECT  LEFT/RIGHT CHANGE     ");
    EXPECT_EQ(read_text(p, 46, 201, c.text_muted, 38), "ENTER ACCEPT                          ") << "wrapped";
    EXPECT_EQ(read_text(p, 46, 38, c.text, 7), "DISPLAY");
    EXPECT_EQ(read_text(p, 46, 38 + 15, c.text_muted, 8), "GRAPHICS");

    // With an item as the current row, its value is drawn at the right and its description takes
    // the place of the key hint.
    ASSERT_TRUE(overlay_go_to(ui, "Audio", "Volume"));
    Picture q(320, 224);
    vantor_runtime_ui_render_argb8888(ui, q.px.data(), q.w, q.h, q.pitch);
    EXPECT_EQ(read_text(q, 46, 38, c.text, 6), "VOLUME");
    EXPECT_EQ(read_text(q, 274 - 18, 38, c.accent2, 3), "100") << "the value right-aligned";
    EXPECT_EQ(read_text(q, 46, 53, c.text_muted, 16), "UNFILTERED AUDIO");
    EXPECT_EQ(read_text(q, 274 - 18, 53, c.text_muted, 3), "OFF");
    EXPECT_EQ(read_text(q, 46, 193, c.text_muted, 29), "SET THE IN-GAME MIXER VOLUME.");
}

// A text as it should read on the screen: capitals, runs of spaces as one. A character the font
// lacks is kept, so reading back its fallback box (or nothing, for a byte past 127) differs.
std::string as_drawn(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const char shown = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        // With nothing written yet a space is skipped too, so leading spaces go as well as
        // repeated ones.
        if (shown == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += shown;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// read_text returns blanks for the unused end of a line; they are cut so that an empty line can be
// told from a filled one.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Every text of the open menu is drawn whole inside its box on every page, for every current row
// and at every window scale: the row's label and value, and the footer's hint over its lines.
TEST_F(OverlayDraw, EveryTextFitsItsBoxAtEveryScale) {
    const OverlayColors col = colours();
    int checked = 0;
    // Works out from the menu's state which label, value and hint the current row should show,
    // then draws and reads them back at scales 1 to 8. It does not move the selection; walk and
    // the page loop do that.
    auto check = [&](const char* where) {
        const vantor_runtime_ui_item* item = nullptr;
        const char* name = nullptr;
        size_t name_len = 0;
        std::string label, value, hint = "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT";
        bool enabled = true;
        if (!ui->in_page) {
            label = ui->page_names[ui->page];
            value = ">";
        } else {
            // A folder row leaves item null and gives its name with a length, which is why the
            // name is copied by length and not as a terminated string.
            ASSERT_TRUE(page_walk(ui, ui->row, &item, &name, &name_len));
            if (!item) {
                label.assign(name, name_len);
                value = ">";
                hint = "ENTER OPEN  ESC BACK";
            } else {
                label = item->label ? item->label : "";
                char v[kUiValueSize];
                // An action has no setting to read, so its expected value is the arrow itself.
                if (item->kind == kUiAction) std::snprintf(v, sizeof v, ">");
                else item_value(ui->user, ui->get, item, v);
                value = v;
                enabled = vantor_runtime_ui_item_enabled(ui, item);
                if (item->description && item->description[0]) hint = item->description;
            }
        }
        for (int s = 1; s <= 8; ++s) {
            SCOPED_TRACE(testing::Message() << where << " / " << label << " at scale " << s);
            Picture p(320 * s, 224 * s);
            vantor_runtime_ui_render_argb8888(ui, p.px.data(), p.w, p.h, p.pitch);
            const runtime_layout_rec l = runtime_layout(ui, p.w, p.h);
            const int L = l.panel_x + 8 * s, R = l.panel_x + l.panel_w - 8 * s;
            const size_t current = ui->in_page ? ui->row : ui->page;
            const int y = l.header + static_cast<int>(current - l.first_visible) * l.row_height;
            // A disabled item is muted even as the current row, and its value then takes the same
            // colour.
            const uint32_t label_col = enabled ? col.text : col.text_muted;
            EXPECT_EQ(read_text(p, L, y, label_col, int(label.size()), s), as_drawn(label)) << "the label";
            const int vw = overlay_text_width(value.c_str(), s);
            // The arrow of a page or folder is set by its 5 visible columns and touches the right
            // edge. Item values, an action's arrow included, are set by text width, which counts
            // the gap after the last character.
            const int vx = !ui->in_page || !item ? R - 5 * s : R - vw;
            EXPECT_EQ(read_text(p, vx, y, enabled ? col.accent2 : label_col, int(value.size()), s), as_drawn(value))
                << "the value";
            // Leaves at least 8 pixels per scale step between the end of the label and the start
            // of the value.
            EXPECT_LE(L + overlay_text_width(label.c_str(), s) + 8 * s, vx) << "label and value apart";
            std::string footer;
            const int chars = overlay_line_chars(R - L, s);
            for (int i = 0; i < kOverlayWrapLines; ++i) {
                const std::string line = trimmed(read_text(p, L, l.list_bottom + 3 * s + 8 * s * i, col.text_muted, chars, s));
                if (line.empty()) continue;
                // Lines are joined with one space and both sides go through as_drawn, so a double
                // space lost at a line break makes no difference.
                if (!footer.empty()) footer += ' ';
                footer += line;
            }
            EXPECT_EQ(as_drawn(footer), as_drawn(hint)) << "the hint, whole";
            // Looks for the hint's colour in the margin right of the text box, which a line drawn
            // too wide would reach.
            for (int yy = l.list_bottom; yy < l.panel_y + l.panel_h; ++yy)
                for (int x = R; x < l.panel_x + l.panel_w; ++x)
                    ASSERT_NE(p.at(x, yy), 0xFF000000u | col.text_muted) << "footer text past its box at " << x << "," << yy;
            ++checked;
        }
    };
    // A std::function, because the lambda calls itself for folders inside folders.
    std::function<void(const char*)> walk = [&](const char* where) {
        // No row has the index SIZE_MAX, so this call finds nothing and just returns the number of
        // rows.
        const size_t n = page_walk(ui, SIZE_MAX, nullptr, nullptr, nullptr);
        for (size_t r = 0; r < n; ++r) {
            ui->row = r;
            check(where);
            const vantor_runtime_ui_item* item = nullptr;
            page_walk(ui, r, &item, nullptr, nullptr);
            if (item) continue;
            // Entering the folder makes its rows the current list; Back returns to the parent, so
            // the loop can go on with the count it took before.
            vantor_runtime_ui_enter_folder(ui, r);
            walk(ui->sub_path);
            vantor_runtime_ui_handle_input(ui, kUiBack, 1, 0);
            ui->row = r;
        }
    };
    for (size_t page = 0; page < ui->page_count; ++page) {
        // Set by hand to return to the list of pages from wherever the last walk ended; Accept
        // then enters the page under test.
        ui->in_page = 0;
        ui->page = page;
        check("the list of pages");
        vantor_runtime_ui_handle_input(ui, kUiAccept, 1, 0);
        ASSERT_TRUE(ui->in_page);
        walk(ui->page_names[page]);
    }
    // A row counts once per scale, so this asks for more than 12 rows. It also catches a walk that
    // ends early, since an ASSERT inside a lambda leaves just that lambda.
    EXPECT_GT(checked, 8 * 12);
}

// Every text the runner's menu can show, drawn and read back: each character is a glyph of the
// font, never the fallback box and never a byte the font skips.
TEST_F(OverlayDraw, EveryMenuTextIsDrawnInTheFont) {
    OverlayContext ctx{};
    vantor_runtime_ui* real = keep(overlay_create_menu(&ctx));
    // The fixed texts come from no item and have to be listed here; the loops below add the page
    // names and what the items carry.
    std::vector<std::string> texts = {real->title ? real->title : "", real->subtitle ? real->subtitle : "",
                                      "UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT", "ENTER OPEN  ESC BACK",
                                      "Done", "Saved", "Not saved", "Failed", "On", "Off", "?", ">", "-", "+",
                                      "0123456789", "Back", "Up", "Down", "Close"};
    for (size_t i = 0; i < real->page_count; ++i) texts.push_back(real->page_names[i]);
    for (size_t i = 0; i < real->item_count; ++i) {
        const vantor_runtime_ui_item& it = real->items[i];
        for (const char* t : {it.folder, it.label, it.description})
            if (t) texts.push_back(t);
        for (size_t c = 0; it.choice_labels && c < it.choice_count; ++c) texts.push_back(it.choice_labels[c]);
        if (real->confirm_texts && real->confirm_texts[i]) texts.push_back(real->confirm_texts[i]);
    }
    // Without this, a menu that came back nearly empty would pass.
    ASSERT_GT(texts.size(), 40u);
    for (const std::string& t : texts) {
        // Wide enough for the whole text at 6 pixels a character plus a margin, so a difference
        // cannot come from cutting.
        Picture p(6 * static_cast<int>(t.size()) + 8, 9, 0);
        draw_text(p.px.data(), p.w, p.h, p.pitch, 1, 1, 1, 0xFFFFFF, t.c_str(), p.w);
        std::string want;
        // Characters other than small letters are kept as they are, so a byte the font skips shows
        // up: the characters after it read one cell too early.
        for (char ch : t) want += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
        EXPECT_EQ(read_text(p, 1, 1, 0xFFFFFF, static_cast<int>(t.size())), want) << "'" << t << "'";
    }
}

// Every text the SAVE STATES and REWIND screens draw is in their 8x8 font, which draws a
// character it lacks as '?'.
TEST_F(OverlayDraw, EveryStateScreenTextIsInItsFont) {
    // Texts that carry a number are formatted with samples, a slot of 9 and 12.5 seconds, so that
    // digits and the decimal point are checked too.
    char numbered[3][64];
    std::snprintf(numbered[0], sizeof numbered[0], "SLOT %d THUMBNAIL FAILED", 9);
    std::snprintf(numbered[1], sizeof numbered[1], "SLOT %d SAVED", 9);
    std::snprintf(numbered[2], sizeof numbered[2], "%.1F SECONDS BACK  /  LEFT OLDER  RIGHT NEWER", 12.5);
    const char* const texts[] = {"SAVE STATES", "SELECT A SLOT  /  ENTER LOADS  /  S SAVES  /  ESC BACK", "SAVED",
                                 "EMPTY", "SLOT 1", "LOAD", "NEW", "SELECTED", "SAVE FAILED", "LOAD FAILED",
                                 numbered[0], numbered[1], "REWIND", numbered[2], "ENTER RESTORE  /  ESC CANCEL",
                                 "Loading State..."};
    for (const char* t : texts)
        for (const char* c = t; *c; ++c) {
            // Nothing is drawn here: after small letters become capitals, each character must lie
            // between the space and the underscore, codes 32 to 95.
            const char up = *c >= 'a' && *c <= 'z' ? static_cast<char>(*c - 'a' + 'A') : *c;
            EXPECT_TRUE(up >= ' ' && up <= '_') << "'" << *c << "' of '" << t << "'";
        }
}

// The footer's lines break at spaces and mark what they cannot hold.
TEST_F(OverlayDraw, WrappedLines) {
    // A word longer than a line is cut at the line's width, as ABCDEF and GHIJ. When text is left
    // after the third line, that line gives up room for three dots: FOUR FIVE would fill all 9
    // places, so FIVE goes and FOUR... remains, and a long word keeps 9 - 3 = 6 letters.
    struct Case {
        const char* text;
        int chars;
        std::vector<std::string> lines;
    } cases[] = {
        {"UP/DOWN SELECT  LEFT/RIGHT CHANGE  ENTER ACCEPT", 38, {"UP/DOWN SELECT  LEFT/RIGHT CHANGE", "ENTER ACCEPT"}},
        {"SHORT", 38, {"SHORT"}},
        {"  LEADING AND TRAILING  ", 38, {"LEADING AND TRAILING"}},
        {"ABCDEFGHIJ KL", 6, {"ABCDEF", "GHIJ", "KL"}},
        {"ONE TWO THREE FOUR FIVE", 9, {"ONE TWO", "THREE", "FOUR FIVE"}},
        {"ONE TWO THREE FOUR FIVE SIX", 9, {"ONE TWO", "THREE", "FOUR..."}},
        {"ONE TWO THREE ABCDEFGHIJK", 9, {"ONE TWO", "THREE", "ABCDEF..."}},
        {"", 38, {}},
    };
    for (const Case& c : cases) {
        char lines[kOverlayWrapLines][kOverlayLineMax];
        const int n = overlay_wrap_text(c.text, c.chars, lines);
        EXPECT_EQ(std::vector<std::string>(lines, lines + n), c.lines) << c.text;
    }
    EXPECT_EQ(overlay_line_chars(228, 1), 38);
    // The gap after the last character need not fit: 38 characters need 38 * 6 - 1 = 227 pixels,
    // so 226 holds 37.
    EXPECT_EQ(overlay_line_chars(227, 1), 38);
    EXPECT_EQ(overlay_line_chars(226, 1), 37);
    EXPECT_EQ(overlay_line_chars(456, 2), 38);
}

TEST_F(OverlayDraw, ItemValueTexts) {
    static const char* const kLabels[] = {"Zero", "One"};
    static const int32_t kValues[] = {4, 9};
    // A non-zero toggle is On, and a range prints its number even outside its limits. A choice
    // without a value list counts from its minimum, so with 5 as the minimum 6 picks the second
    // label, while 4 and 7 have none. With a value list the number itself is looked up, so 9 picks
    // the second label and 0 is unknown. A choice without labels prints the number.
    struct Case {
        vantor_runtime_ui_item item;
        int32_t v;
        bool readable;
        const char* text;
    } cases[] = {
        {{"a", "T", "A", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr}, 3, true, "On"},
        {{"a", "T", "A", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr}, 0, true, "Off"},
        {{"a", "T", "A", nullptr, kUiRange, 0, 9, 1, nullptr, 0, nullptr}, -7, true, "-7"},
        {{"a", "T", "A", nullptr, kUiChoice, 5, 6, 1, kLabels, 2, nullptr}, 6, true, "One"},
        {{"a", "T", "A", nullptr, kUiChoice, 5, 6, 1, kLabels, 2, nullptr}, 4, true, "?"},
        {{"a", "T", "A", nullptr, kUiChoice, 5, 6, 1, kLabels, 2, nullptr}, 7, true, "?"},
        {{"a", "T", "A", nullptr, kUiChoice, 0, 1, 1, kLabels, 2, kValues}, 9, true, "One"},
        {{"a", "T", "A", nullptr, kUiChoice, 0, 1, 1, kLabels, 2, kValues}, 0, true, "?"},
        {{"a", "T", "A", nullptr, kUiChoice, 0, 3, 1, nullptr, 0, nullptr}, 2, true, "2"},
        {{"a", "T", "A", nullptr, kUiRange, 0, 9, 1, nullptr, 0, nullptr}, 1, false, "?"},
    };
    for (const Case& c : cases) {
        FakeHost h;
        // Leaving the key out makes the host's read fail, which must show as "?" and not as a
        // zero.
        if (c.readable) h.values["a"] = c.v;
        vantor_runtime_ui_desc d = fake_desc(&h, 0);
        char out[kUiValueSize];
        item_value(&h, d.get, &c.item, out);
        EXPECT_STREQ(out, c.text) << c.v;
    }
    char out[kUiValueSize];
    // Without a getter there is nothing to read, and the text is the same as for a failed read.
    item_value(nullptr, nullptr, &cases[0].item, out);
    EXPECT_STREQ(out, "?");
}

TEST_F(OverlayDraw, StatusLineCountsDownPerDrawAndMayPassThePanel) {
    Picture p(320, 224);
    vantor_runtime_ui_set_status(ui, "Done", 90);
    // The timer falls by one per drawn picture, not by time, so 89 draws leave 1 and the next draw
    // is the last to show the text.
    for (int i = 0; i < 89; ++i) vantor_runtime_ui_render_argb8888(ui, p.px.data(), p.w, p.h, p.pitch);
    EXPECT_EQ(ui->status_timer, 1);
    Picture q(320, 224);
    vantor_runtime_ui_render_argb8888(ui, q.px.data(), q.w, q.h, q.pitch);
    const OverlayColors c = colours();
    EXPECT_EQ(read_text(q, 274 - 24, 206, c.accent2, 4), "DONE") << "shown on the 90th drawn frame";
    EXPECT_EQ(read_text(q, 46, 193, c.text_muted, 7), "       ") << "the status has the footer to itself";
    EXPECT_EQ(ui->status_timer, 0);
    Picture r(320, 224);
    vantor_runtime_ui_render_argb8888(ui, r.px.data(), r.w, r.h, r.pitch);
    EXPECT_EQ(read_text(r, 274 - 24, 206, c.accent2, 4), "    ") << "gone after 90";
    EXPECT_EQ(read_text(r, 46, 193, c.text_muted, 7), "UP/DOWN") << "and the hint is back";

    // 47 characters: 282 pixels from x = -8, clipped only by the picture's edge.
    vantor_runtime_ui_set_status(ui, std::string(47, 'M').c_str(), 5);
    Picture s(320, 224);
    vantor_runtime_ui_render_argb8888(ui, s.px.data(), s.w, s.h, s.pitch);
    EXPECT_EQ(s.at(0, 208), 0xFF000000u | c.accent2) << "the second M's middle column lands at x 0";
    EXPECT_EQ(read_text(s, 4, 206, c.accent2, 5), "MMMMM") << "drawn left of the panel";
}

TEST_F(OverlayDraw, AConfirmationLastsItsDrawnFrames) {
    FakeHost h;
    // The mask switches on the built-in Quit item, which is why the System page can be found
    // without items of its own.
    vantor_runtime_ui_desc d = fake_desc(&h, uint64_t{1} << kUiBitQuit);
    vantor_runtime_ui* m = keep(vantor_runtime_ui_create_standard(&d));
    ASSERT_TRUE(overlay_go_to(m, "System", "Quit game"));
    Picture p(320, 224);
    auto draw = [&](int frames) {
        for (int i = 0; i < frames; ++i) vantor_runtime_ui_render_argb8888(m, p.px.data(), p.w, p.h, p.pitch);
    };
    // The first press asks and starts a count of 180 drawn frames; after 179 of them one is left,
    // so the next press still confirms.
    vantor_runtime_ui_adjust_current(m, 1, 1, 0);
    draw(179);
    EXPECT_EQ(read_text(p, 274 - 6 * 19, 206, colours().accent2, 19), "PRESS AGAIN TO QUIT");
    vantor_runtime_ui_adjust_current(m, 1, 1, 0);
    EXPECT_EQ(h.actions, 1) << "the second press within 180 drawn frames runs it";
    // The confirmed press used up the question, so this one asks anew. After 180 draws that
    // question has run out, and the press after them asks again instead of quitting.
    vantor_runtime_ui_adjust_current(m, 1, 1, 0);
    draw(180);
    vantor_runtime_ui_adjust_current(m, 1, 1, 0);
    EXPECT_EQ(h.actions, 1) << "after 180 drawn frames it asks again";
    EXPECT_EQ(m->status_timer, 180);
}

TEST_F(OverlayDraw, NotificationAloneWhileClosed) {
    Picture p(320, 224);
    vantor_runtime_ui_close(ui);
    vantor_runtime_ui_render_argb8888(ui, p.px.data(), p.w, p.h, p.pitch);
    for (uint32_t v : p.px) ASSERT_EQ(v, 0xFFFFFFFFu) << "closed without a notification: nothing";
    std::snprintf(ui->toast_title, sizeof ui->toast_title, "HI");
    // The body breaks at the newline, so with the title this makes three lines.
    std::snprintf(ui->toast_body, sizeof ui->toast_body, "AB\nCD\n");
    vantor_runtime_ui_render_argb8888(ui, p.px.data(), p.w, p.h, p.pitch);
    const OverlayColors c = colours();
    // Two characters take 12 pixels and the box adds 8, which gives a width of 20 starting at x
    // 150. Three lines of 9 and 6 more make it 33 high, from row 4 to row 36.
    const int w = 8 + 12;
    const int x = (320 - w) / 2;
    EXPECT_EQ(p.at(x, 4), 0xFF000000u | c.accent2) << "outline";
    EXPECT_EQ(p.at(x, 4 + 9 * 3 + 6 - 1), 0xFF000000u | c.accent2) << "three lines: the end newline adds none";
    EXPECT_EQ(read_text(p, x + 4, 8, c.accent2, 2), "HI");
    EXPECT_EQ(read_text(p, x + 4, 17, c.text, 2), "AB");
    EXPECT_EQ(read_text(p, x + 4, 26, c.text, 2), "CD");
    EXPECT_EQ(p.at(0, 0), 0xFFFFFFFFu) << "no dimming";
}

// The open menu on the list of pages over a colour pattern, against the reviewed picture.
TEST_F(OverlayDraw, GoldenPicture) {
    Picture p(320, 224);
    // Red grows to the right, green grows downwards and blue changes in 16-pixel squares, so the
    // see-through parts are blended over many different colours.
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            p.px[y * 320 + x] = 0xFF000000u | (x * 255 / 319) << 16 | (y * 255 / 223) << 8 | ((x / 16 + y / 16) % 2 ? 0xC0 : 0x40);
    ASSERT_TRUE(overlay_go_to(ui, "Audio", "Volume"));
    // Leaves the page again with Audio still selected, so the picture shows the list of pages with
    // a row other than the first as the current one.
    ui->in_page = 0;
    vantor_runtime_ui_set_status(ui, "Saved", 90);
    vantor_runtime_ui_render_argb8888(ui, p.px.data(), p.w, p.h, p.pitch);
    const std::string golden = test_source_path("tests/host/golden/overlay_menu_320x224.png");
    // With this variable set the picture is written to the named file and the test is skipped, so
    // a run that makes a new picture does not count as a comparison.
    if (const char* out = std::getenv("OVERLAY_GOLDEN_OUT")) {
        ASSERT_EQ(vp_png_write_argb(out, p.px.data(), p.w, p.h, p.w), 0);
        GTEST_SKIP() << "wrote " << out;
    }
    int w = 0, h = 0, n = 0;
    // The 4 asks for four channels whatever the file holds, which the steps of 4 * i below depend
    // on.
    unsigned char* rgba = stbi_load(golden.c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr) << golden;
    // The size is checked before the loop, since the loop takes its count from the file and uses
    // it to index p.px.
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 224);
    int differing = 0;
    for (int i = 0; i < w * h; ++i) {
        // Puts the file's bytes in the order of the drawn pixels and sets alpha to full, so the
        // file's own alpha plays no part.
        const uint32_t v = 0xFF000000u | rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
        // Counted, so that a changed picture gives one failure with a number and not up to 71,680
        // of them.
        differing += v != p.px[i];
    }
    stbi_image_free(rgba);
    EXPECT_EQ(differing, 0);
}

} // namespace
