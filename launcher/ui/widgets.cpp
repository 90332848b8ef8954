// The launcher's shared widgets (see widgets.h).
#include "launcher/ui/widgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"

namespace {

// Falls back to a default-constructed theme while g_th is null, so the widgets below can read
// theme fields without testing the pointer.
const LauncherTheme& th() {
    static const LauncherTheme kEmpty{};
    return g_th ? *g_th : kEmpty;
}

// Only a negative value asks for the style's spacing; 0 is a real gap of no pixels.
float metric_or_spacing(float v) { return v < 0.0f ? ImGui::GetStyle().ItemSpacing.x : v; }

float text_w(const char* s) { return s && *s ? std::ceil(ImGui::CalcTextSize(s).x) : 0.0f; }

// A colour with zero alpha counts as "do not draw", which lets a look switch off single parts of a
// tab.
bool visible(ImU32 c) { return (c & IM_COL32_A_MASK) != 0; }

// Length of the UTF-8 sequence that starts with byte b (1 for stray bytes).
size_t utf8_len(unsigned char b) {
    if (b >= 0xf0 && b < 0xf8) return 4;
    // Bytes from 0xf8 up fail the test above and end here as 1, and continuation bytes (0x80 to
    // 0xbf) reach the last return. The result is at least 1, so a loop stepping by it moves
    // forward.
    if (b >= 0xe0) return b < 0xf0 ? 3 : 1;
    if (b >= 0xc0) return 2;
    return 1;
}

}  // namespace

// The alpha is clamped after scaling, so a scale above 1 saturates at opaque.
ImU32 ui_col(const LauncherColor& c, float alpha_scale) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha_scale, 0.0f, 1.0f)));
}

ImVec4 ui_vec(const LauncherColor& c) { return ImVec4(c.r, c.g, c.b, c.a); }

// An invisible button supplies layout, id and input, and everything seen is painted over its
// rectangle through the draw list. Paint order matters: halo, body, outline, focus ring, then
// label.
bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool highlight) {
    const LauncherTheme& t = th();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float r = t.radius_sm;
    bool pressed = false, hovered = false;
    if (!enabled) {
        ImGui::BeginDisabled(true);
        ImGui::InvisibleButton(id, size);
        ImGui::EndDisabled();
    } else {
        pressed = ImGui::InvisibleButton(id, size);
        hovered = ImGui::IsItemHovered();
    }
    const ImVec2 q(p.x + size.x, p.y + size.y);
    if (enabled) {
        // The halo is six stacked rounded rectangles, largest first. Without hover, n = 6 reaches
        // 12 px out at alpha 0.10 / 6, and n = 1 reaches 2 px at 0.10; the overlap makes the glow
        // build up towards the edge. The body drawn next covers the middle.
        for (int n = 6; n >= 1; --n) {
            float g = 2.0f * float(n);
            float a = float(7 - n) * (hovered ? 0.16f : 0.10f) / 6.0f;
            dl->AddRectFilled(ImVec2(p.x - g, p.y - g), ImVec2(q.x + g, q.y + g), ui_col(t.accent, a), r + g);
        }
    }
    const LauncherColor& top = enabled ? t.accent : t.panel_hovered;
    const LauncherColor& bottom = enabled ? t.accent_dim : t.panel;
    // AddRectFilledMultiColor cannot round corners, so a rounded fill in the lower colour goes
    // down first and the gradient starts 0.3 of the radius in from the top and bottom.
    dl->AddRectFilled(p, q, ui_col(bottom), r);
    dl->PushClipRect(p, q, true);
    dl->AddRectFilledMultiColor(ImVec2(p.x, p.y + r * 0.3f), ImVec2(q.x, q.y - r * 0.3f), ui_col(top), ui_col(top),
                                ui_col(bottom), ui_col(bottom));
    dl->PopClipRect();
    dl->AddRect(p, q, enabled ? ui_col(t.accent, hovered ? 0.9f : 0.5f) : ui_col(t.border), r, 0, 1.0f);
    ImGuiContext& g = *GImGui;
    // GetItemID still means the invisible button because only draw list calls came after it.
    // Submitting another item before this test would tie the ring to the wrong widget.
    if (enabled && g.NavId == ImGui::GetItemID() && !g.NavDisableHighlight && g.NavWindow == g.CurrentWindow)
        dl->AddRect(ImVec2(p.x - 2, p.y - 2), ImVec2(q.x + 2, q.y + 2), ui_col(t.focus_ring), r + 2, 0,
                    t.focus_ring_width);
    const float tw = label ? text_w(label) : 0.0f;
    const ImU32 lc = enabled ? ui_col(t.accent_text) : ui_col(t.text_muted);
    const float cy = p.y + size.y / 2, fs = ImGui::GetFontSize();
    float x;
    if (highlight) {
        // The 21 px are the 11 px triangle plus a 10 px gap, centred together with the text. With
        // a width of 200 and 79 px of text, the triangle starts at 50 and the text at 71.
        x = p.x + (size.x - (tw + 21.0f)) / 2;
        dl->AddTriangleFilled(ImVec2(x, cy - 6.05f), ImVec2(x, cy + 6.05f), ImVec2(x + 11, cy), lc);
        x += 21.0f;
    } else {
        x = p.x + (size.x - tw) / 2;
    }
    if (label) dl->AddText(ImVec2(x, cy - fs / 2), lc, label, ImGui::FindRenderedTextEnd(label));
    return enabled && pressed;
}

void help_mark(const char* tip) {
    ImGui::SameLine();
    ImGui::TextDisabled("(?)");
    shim_tooltip(tip);
}

// Draws one code point at a time, because AddText has no letter spacing. Null or empty text still
// gives the bar.
void eyebrow_tracked(const char* text) {
    const LauncherTheme& t = th();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float fs = ImGui::GetFontSize();
    const ImU32 c = ui_col(t.accent2);
    dl->AddRectFilled(ImVec2(p.x, p.y + 0.12f * fs), ImVec2(p.x + 3, p.y + 0.9f * fs), c, 1.5f);
    float x = p.x + 10;
    for (const char* s = text ? text : ""; *s;) {
        // The cap at the remaining length keeps a sequence cut off at the end of the string from
        // carrying s past the terminator.
        size_t n = std::min(utf8_len(static_cast<unsigned char>(*s)), std::strlen(s));
        dl->AddText(ImVec2(x, p.y), c, s, s + n);
        x += std::ceil(ImGui::CalcTextSize(s, s + n).x) + 2.2f;
        s += n;
    }
    // Draw list calls do not move the layout cursor, so this reserves the space that was painted.
    ImGui::Dummy(ImVec2(x - p.x, fs));
    ImGui::Spacing();
}

// Leaves the cursor on the same line, 8 px after the dot, ready for the caller's text.
void draw_dot(bool on, ImU32 on_colour, ImU32 off_colour) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float fs = ImGui::GetFontSize();
    const ImVec2 c(p.x + 5, p.y + fs / 2);
    if (on) dl->AddCircleFilled(c, 5.0f, on_colour);
    else dl->AddCircle(c, 4.5f, off_colour, 0, 1.5f);
    ImGui::Dummy(ImVec2(10, fs));
    ImGui::SameLine(0, 8);
}

int vui_tabs_per_row(int n, int per_row, float width, float gap, float min_tab_w) {
    int k = std::min(std::max(per_row, 1), n);
    auto fits = [&](int c) { return (width - float(c - 1) * gap) / float(c) >= min_tab_w; };
    // When the wanted count is too tight, only 2 and then 1 are tried. With 4 tabs, width 300, gap
    // 10 and a minimum of 80, four would get 67.5 px each, so the answer is 2 (145 px each),
    // although 3 would also fit.
    if (k > 1 && !fits(k)) k = (k > 2 && fits(2)) ? 2 : 1;
    return k;
}

// Finds the widest tab's need, derives the row length from it, then submits and paints the tabs
// one by one. Tabs past the eighth are ignored.
int vui_tab_rows(const char* id, int count, int selected, const char* const* labels, int flags, float width,
                 const VuiPlayerTabsLook& look, int per_row, int step, const VuiTabIcon* icons,
                 const ImU32* colours, const bool* marks) {
    if (count <= 0) return 0;
    const int n = std::min(count, 8);
    int sel = std::clamp(selected, 0, n - 1);
    // The second modulo wraps large negative steps too: with n = 3, sel = 0 and step = -5, the
    // first gives -2 and the second 1.
    if (step != 0) sel = ((n + sel + step) % n + n) % n;
    const bool with_icons = (flags & kVuiTabsIcons) && icons;
    float wmin = 0.0f;
    for (int i = 0; i < n; ++i) {
        // -1 stands for "no label", which has its own fixed width below.
        const float l = labels && labels[i] && *labels[i] ? text_w(labels[i]) : -1.0f;
        float w;
        // Each width is the label plus the mark's room (16, 22 for the gamepad, 0 for kind 1) plus
        // 16 px of padding. The widest one sets the minimum for the whole strip, as tabs share one
        // width.
        if (!with_icons) w = l < 0 ? 32.0f : l + 32.0f;
        else if (icons[i].kind == 1) w = l < 0 ? 16.0f : l + 16.0f;
        else if (icons[i].kind == 2) w = l < 0 ? 38.0f : l + 22.0f + 16.0f;
        else w = l < 0 ? 32.0f : l + 16.0f + 16.0f;
        wmin = std::max(wmin, w);
    }
    const float gap = metric_or_spacing(look.gap);
    const int k = vui_tabs_per_row(n, per_row, width, gap, wmin);
    const float tab_w = k > 1 ? (width - float(k - 1) * gap) / float(k) : width;
    int result = sel;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float fs = ImGui::GetFontSize();
    ImGui::PushID(id);
    for (int i = 0; i < n; ++i) {
        ImGui::PushID(i);
        if (i % k != 0) {
            ImGui::SameLine(0, gap);
        } else if (i > 0) {
            // ImGui has already moved down by the style's item spacing; this swaps it for gap, so
            // rows and columns are spaced alike.
            ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + gap);
        }
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // The click changes only the result. Painting goes on using sel, so the new tab looks
        // selected once the caller passes it back in.
        if (ImGui::InvisibleButton("##tab", ImVec2(tab_w, look.height))) result = i;
        if (labels && labels[i] && *labels[i]) shim_publish((std::string("tab:") + labels[i]).c_str());
        // The offset -1 means the item just submitted, so this has to follow the tab's button
        // before another item. It runs only on a step, to move keyboard focus along with the
        // selection.
        if (i == sel && step != 0) ImGui::SetKeyboardFocusHere(-1);
        const bool hov = ImGui::IsItemHovered();
        if (labels && labels[i] && *labels[i]) shim_publish_label(labels[i]);  // for the automation driver
        const ImVec2 q(p.x + tab_w, p.y + look.height);
        if (i == sel) {
            if (visible(look.bg_selected)) dl->AddRectFilled(p, q, look.bg_selected, look.rounding);
            if (visible(look.border_selected)) dl->AddRect(p, q, look.border_selected, look.rounding, 0, 1.0f);
            if (visible(look.underline))
                dl->AddRectFilled(ImVec2(p.x + look.rounding, q.y - 3), ImVec2(q.x - look.rounding, q.y), look.underline,
                                  1.5f);
        } else {
            ImU32 bg = hov ? look.bg_hovered : look.bg;
            if (visible(bg)) dl->AddRectFilled(p, q, bg, look.rounding);
        }
        const char* label = labels && labels[i] && *labels[i] ? labels[i] : nullptr;
        const float L = label ? text_w(label) : 0.0f;
        const int kind = with_icons ? icons[i].kind : 0;
        const float I = kind == 1 ? 0.0f : kind == 2 ? 22.0f : 16.0f;
        // Mark and label are centred as one block: a 145 px tab with a 60 px label and a 16 px
        // mark starts the mark at 34.5 and the text at 50.5.
        const float cx = p.x + (tab_w - (L + I)) / 2, cy = p.y + look.height / 2;
        const bool on = marks ? marks[i] : (flags & kVuiTabsMarkOn) != 0;
        // A per-tab colour replaces both the on and off colours, and filled against hollow still
        // shows the state. The gamepad does not use it.
        const ImU32 mc = (flags & kVuiTabsColours) && colours ? colours[i] : on ? look.mark_on : look.mark_off;
        if (kind == 0) {
            if (on) dl->AddCircleFilled(ImVec2(cx + 5, cy), 5.0f, mc);
            else dl->AddCircle(ImVec2(cx + 5, cy), 4.5f, mc, 0, 1.5f);
        } else if (kind == 2) {
            const float gx = cx + 8;
            const ImU32 c = on ? look.mark_on : look.mark_off;
            const ImVec2 pts[] = {{gx - 5, cy - 4}, {gx + 5, cy - 4}, {gx + 8, cy + 3}, {gx + 6, cy + 5},
                                  {gx + 2, cy + 2}, {gx - 2, cy + 2}, {gx - 6, cy + 5}, {gx - 8, cy + 3}};
            dl->AddPolyline(pts, 8, c, ImDrawFlags_Closed, 1.5f);
            dl->AddLine(ImVec2(gx - 5.5f, cy), ImVec2(gx - 1.5f, cy), c, 1.3f);
            dl->AddLine(ImVec2(gx - 3, cy - 1.5f), ImVec2(gx - 3, cy + 2.5f), c, 1.3f);
            dl->AddCircleFilled(ImVec2(gx + 3, cy - 1), 1.1f, c);
            dl->AddCircleFilled(ImVec2(gx + 5, cy + 1), 1.1f, c);
        }
        if (label)
            dl->AddText(ImVec2(cx + I, p.y + (look.height - fs) / 2), i == sel ? look.text_selected : look.text, label,
                        ImGui::FindRenderedTextEnd(label));
        ImGui::PopID();
    }
    ImGui::PopID();
    return result;
}

// The transparent background is popped right after BeginChild, so children nested inside keep
// their own colour. ImGui requires the matching end call even when this returns false.
bool begin_container(const char* id, ImVec2 size, ImGuiWindowFlags child_flags, ImGuiWindowFlags window_flags) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    bool open = ImGui::BeginChild(ImGui::GetID(id), size, child_flags != 0, window_flags);
    ImGui::PopStyleColor();
    return open;
}

// Only size.x is used; size.y is ignored. Close it with end_container(true), as the flag there
// must match the overload that opened the container.
bool begin_container(const char* id, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    bool open = shim_begin_auto_child(id, size.x, 0);
    ImGui::PopStyleColor();
    return open;
}

void end_container(bool auto_height) {
    if (auto_height) shim_end_auto_child();
    else ImGui::EndChild();
}

// Returns the bytes written without the terminator. Tails are tried from longest to shortest, so
// the first that fits is the longest.
size_t elide_left(const char* text, float max_width, char* out, size_t out_size) {
    if (!out || out_size == 0) return 0;
    const char* s = text ? text : "";
    const size_t len = std::strlen(s);
    static const char kDots[] = "\xe2\x80\xa6";
    auto put = [&](const char* a, const char* b) -> size_t {
        size_t n = std::strlen(a) + std::strlen(b);
        if (n + 1 > out_size) return size_t(-1);  // refused: never cut
        std::memcpy(out, a, std::strlen(a));
        std::memcpy(out + std::strlen(a), b, std::strlen(b) + 1);
        return n;
    };
    if (text_w(s) <= max_width) {
        // Text narrow enough for the width may still be too long for the buffer; it then goes on
        // to be elided like wide text.
        size_t n = put("", s);
        if (n != size_t(-1)) return n;
    }
    const char* tail = s;
    while (len > 1 && *tail) {
        tail += std::min(utf8_len(static_cast<unsigned char>(*tail)), std::strlen(tail));
        if (!*tail) break;
        // The 4 bytes are the three of the ellipsis and the terminator. A buffer of 8 therefore
        // takes tails of up to 4 bytes, and longer ones are skipped unmeasured.
        if (std::strlen(tail) + 4 > out_size) continue;
        size_t n = put(kDots, tail);
        if (n != size_t(-1) && std::ceil(ImGui::CalcTextSize(out).x) <= max_width) return n;
    }
    // With no tail fitting, the ellipsis stands alone even if it is wider than max_width; a buffer
    // under 4 bytes gets an empty string.
    return out_size >= 4 ? put(kDots, "") : (out[0] = '\0', 0);
}

bool texture_usable(const LauncherTexture& tex) { return tex.name != 0 && tex.width > 0 && tex.height > 0; }

void image_fit(const LauncherTexture& tex, float box_w, float box_h) {
    if (!texture_usable(tex)) {
        ImGui::Dummy(ImVec2(box_w, box_h));
        return;
    }
    // The smaller ratio keeps the proportions and stays inside the box: a 200x100 texture in a
    // 100x100 box is drawn at 100x50. Small textures are enlarged the same way.
    const float k = std::min(box_w / float(tex.width), box_h / float(tex.height));
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex.name)),
                 ImVec2(float(tex.width) * k, float(tex.height) * k), ImVec2(0, 0), ImVec2(1, 1));
}

void image_fit_centered(const LauncherTexture& tex, float box_w, float box_h, float avail_w) {
    float drawn = box_w;
    // This must use the same scale as image_fit, or the picture would sit off centre. An unusable
    // texture counts as the full box, matching the placeholder.
    if (texture_usable(tex)) drawn = float(tex.width) * std::min(box_w / float(tex.width), box_h / float(tex.height));
    // A picture wider than avail_w stays at the cursor instead of being shifted left.
    if (avail_w - drawn > 0) ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail_w - drawn) / 2);
    image_fit(tex, box_w, box_h);
}
