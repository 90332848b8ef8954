// The drawing pieces the game panel shares with its views and the dashboard.
#include "launcher/ui/game/game_look.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"

// Set by the dashboard's composition before it draws the panel.
bool g_game_fill_h = false;
// Height the game panel may fill, from which it works out the cover size. At the initial 0 no room
// is left and the cover is dropped.
float g_game_visible_h = 0.0f;

// The colour argument counts only for the cross; a tick is drawn in the theme's good colour
// whatever is passed.
void state_mark(bool ok, const LauncherTheme* t, const LauncherColor* colour) {
    const float s = ImGui::GetFontSize();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float x = p.x, mid = p.y + s / 2;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (ok) {
        const ImU32 c = ui_col(t->good);
        // Offsets are fractions of the font size and y grows downwards: at s = 20 the tick runs
        // from 3.2 across, down to 8 across and 5.2 below the middle, then up to 16.8 across and
        // 5.2 above it.
        dl->AddLine(ImVec2(x + 0.16f * s, mid), ImVec2(x + 0.40f * s, mid + 0.26f * s), c, 2);
        dl->AddLine(ImVec2(x + 0.40f * s, mid + 0.26f * s), ImVec2(x + 0.84f * s, mid - 0.26f * s), c, 2);
    } else {
        const ImU32 c = ui_col(colour ? *colour : t->warn);
        dl->AddLine(ImVec2(x + 0.22f * s, mid - 0.24f * s), ImVec2(x + 0.78f * s, mid + 0.24f * s), c, 2);
        dl->AddLine(ImVec2(x + 0.78f * s, mid - 0.24f * s), ImVec2(x + 0.22f * s, mid + 0.24f * s), c, 2);
    }
    // Draw list calls do not move the cursor, so the square is reserved here.
    ImGui::Dummy(ImVec2(s, s));
}

// Needs an open table, with a third column if show_mark is set. Two-column tables can use it as
// long as they pass false.
void kv_row(const char* key, const char* value, const LauncherTheme* t, bool show_mark, bool ok,
            const LauncherColor* colour) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", key);
    std::string row = std::string("row:") + key;
    shim_publish(row.c_str());
    ImGui::TableSetColumnIndex(1);
    ImGui::TextUnformatted(value ? value : "");
    if (value && value[0]) shim_publish(value);
    if (show_mark) {
        ImGui::TableSetColumnIndex(2);
        state_mark(ok, t, colour);
    }
}

void hero_boxart_centered(const LauncherTexture& tex, float h, float w) {
    const LauncherTheme* t = g_th;
    if (tex.name && tex.width > 0 && tex.height > 0) {
        const float tw = float(tex.width), th = float(tex.height);
        float iw, ih;
        // Fits the cover into the box without distortion. A square texture in a box 300 high and
        // 200 wide would need 300 across, so the width limits it and it becomes 200 x 200.
        if (w < h * tw / th) {
            iw = w;
            ih = w * th / tw;
        } else {
            iw = h * tw / th;
            ih = h;
        }
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (w - iw) / 2);
        const ImVec2 p = ImGui::GetCursorScreenPos(), q(p.x + iw, p.y + ih);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex.name)), p, q, ImVec2(0, 0),
                            ImVec2(1, 1), IM_COL32_WHITE, 4);
        if (t) dl->AddRect(p, q, ui_col(t->border), 4, 0, 1);
        ImGui::Dummy(ImVec2(iw, ih));
        shim_publish("##hero_cover");
        return;
    }
    // Without a cover a box of up to 0.72 h stands in: h = 300 and w = 400 give 216, shifted right
    // by 92.
    const float b = std::min(w, 0.72f * h);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (w - b) / 2);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // Reserved before the theme test, so the layout is the same when there is no theme to paint
    // with.
    ImGui::Dummy(ImVec2(b, h));
    shim_publish("##hero_cover");
    if (!t) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(p, ImVec2(p.x + b, p.y + h), ui_col(t->panel_hovered), 6);
    dl->AddRect(p, ImVec2(p.x + b, p.y + h), ui_col(t->border), 6, 0, 1);
    const float e = 0.52f * b, bh = 1.04f * e;
    const ImVec2 body(p.x + (b - e) / 2, p.y + (h - bh) / 2), body_end(body.x + e, body.y + bh);
    dl->AddRectFilled(body, body_end, ui_col(t->accent_dim), 0.1f * e);
    // Three pins across the body's top edge, starting at 0.2, 0.44 and 0.68 of its width. Each is
    // 0.12 wide, so the last ends at 0.8 and the row is centred.
    for (int i = 0; i < 3; ++i) {
        const float x0 = body.x + (0.2f + 0.24f * float(i)) * e;
        dl->AddRectFilled(ImVec2(x0, body.y - 0.052f * e), ImVec2(x0 + 0.12f * e, body.y + 0.104f * e),
                          ui_col(t->accent), 0.03f * e);
    }
    dl->AddRectFilled(ImVec2(body.x + 0.16f * e, body.y + 0.312f * e),
                      ImVec2(body_end.x - 0.16f * e, body_end.y - 0.1664f * e), ui_col(t->panel), 0.04f * e);
}

// Colours are converted at the time of the call, so a look kept across a theme change would show
// the old ones.
VuiPlayerTabsLook dash_tabs_look(const LauncherTheme* t) {
    VuiPlayerTabsLook l{};
    l.bg = ui_col(t->control);
    l.bg_hovered = ui_col(t->control_hovered);
    l.bg_selected = ui_col(t->panel);
    l.border_selected = ui_col(t->border);
    l.text = ui_col(t->text_muted);
    l.text_selected = ui_col(t->text);
    l.underline = ui_col(t->accent);
    l.mark_on = ui_col(t->good);
    l.mark_off = ui_col(t->text_muted);
    l.height = 34;
    l.gap = 4;
    l.rounding = t->radius_sm;
    l.spare = t->radius_lg;
    return l;
}
