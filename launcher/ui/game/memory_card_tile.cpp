// A PlayStation memory card as a dashboard tile: picture, switch, file name, used blocks, the
// strip of 15 block cells and the Browse / New buttons.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/game/memory_card_tiles.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

constexpr float kCardAspect = 0.902439f;  // width / height of the card picture

// GetColorU32 multiplies in the current style alpha. Shapes put straight on the draw list would
// otherwise ignore the dimming that draw_memcard_slot pushes for a disabled card.
ImU32 faded(const LauncherColor& c) { return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace

// Bit 15 is ignored: 0x8005 counts as 2.
int memcard_used_count(uint16_t mask) {
    int n = 0;
    for (int i = 0; i < 15; ++i) n += (mask >> i) & 1;
    return n;
}

// The later of the two separators wins, so both path styles work, even mixed. An empty path, a
// path ending in a separator or a card outside 0..1 gives the numbered name, counted from one.
void memcard_display_name(const LauncherModel* m, int card, char* out, size_t size) {
    const char* path = card >= 0 && card <= 1 ? m->card_path[card] : "";
    const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
    const char* name = slash ? slash + 1 : path;
    if (*name) std::snprintf(out, size, "%s", name);
    else std::snprintf(out, size, "%s %d", "Memory Card", card + 1);
}

void memcard_block_strip(const LauncherTheme* t, uint16_t mask) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    // The 56 is the 14 gaps of 4 between 15 cells. A width of 206 gives cells of 10 and a step of
    // 14; a width of 356 would give 20, so the cell is capped at 18 with a step of 22. Below 56
    // the cell size is held at 0.
    const float s = (ImGui::GetContentRegionAvail().x - 56) / 15;
    const float cell = s > 18 ? 18.0f : std::max(s, 0.0f), step = s > 18 ? 22.0f : cell + 4;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 on = faded(t->accent), off = faded(t->control), border = faded(t->border);
    for (int i = 0; i < 15; ++i) {
        const ImVec2 a(p.x + float(i) * step, p.y), b(a.x + cell, a.y + cell);
        const ImU32 fill = (mask >> i) & 1 ? on : off;
        if (fill & IM_COL32_A_MASK) dl->AddRectFilled(a, b, fill, 3.0f);
        if (border & IM_COL32_A_MASK) dl->AddRect(a, b, border, 3.0f, 0, 1.0f);
    }
    // Draw-list shapes do not move the cursor, so this reserves their area: at full size 15 * 18 +
    // 56 = 326, the same as 14 steps of 22 plus the last cell.
    ImGui::Dummy(ImVec2(15 * cell + 56, cell));
    shim_publish("##block_strip");
}

void draw_memcard_slot(LauncherModel* m, const LauncherTheme* t, int k) {
    ImGui::PushID(k);
    const ImVec2 origin = ImGui::GetCursorPos();
    const float A = ImGui::GetContentRegionAvail().x;
    const uint16_t mask = uint16_t(launcher_model_memcard_blocks_used(m, k));
    const int used = memcard_used_count(mask);
    float h = 108;
    // In fill mode the picture takes about half the width, but leaves 110 of height for the strip
    // and buttons. With 400 wide and 300 high, the width allows 221 and the height 190, so h is
    // 190.
    if (g_save_fill_h) h = std::clamp(std::min(A * 0.5f / kCardAspect, ImGui::GetContentRegionAvail().y - 110), 92.0f, 200.0f);
    float P = kCardAspect * h;
    if (g_memcard.width > 0 && g_memcard.height > 0) {
        // A loaded picture uses its own proportions. Without one, the constant ratio reserves the
        // space so the text beside it still has its place.
        P = h * float(g_memcard.width) / float(g_memcard.height);
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_memcard.name)), ImVec2(P, h));
    } else {
        ImGui::Dummy(ImVec2(P, h));
    }
    const bool on = k >= 0 && k <= 1 && m->card_enabled[k] != 0;
    const float fh = 2 * ImGui::GetStyle().FramePadding.y + ImGui::GetFontSize();
    ImGui::SetCursorPos(ImVec2(origin.x + P + 14, origin.y));
    bool enabled = on;
    // For a slot outside 0..1 the box is drawn but a click changes nothing, since card_enabled has
    // no entry for it.
    if (ImGui::Checkbox("Enabled", &enabled) && k >= 0 && k <= 1) m->card_enabled[k] = m->card_enabled[k] ? 0 : 1;
    shim_publish(k ? "Enabled@card1" : "Enabled@card0");
    char name[40];
    memcard_display_name(m, k, name, sizeof name);
    ImGui::SetCursorPos(ImVec2(origin.x + P + 14, origin.y + fh + 10));
    ImGui::TextColored(ui_vec(on ? t->accent : t->text_muted), "%s", name);
    shim_publish(k ? "##card_name1" : "##card_name0");
    char blocks[16];
    std::snprintf(blocks, sizeof blocks, "%d / 15", used);
    ImGui::SetCursorPos(ImVec2(origin.x + P + 14, origin.y + fh + 10 + ImGui::GetFontSize() + 6));
    ImGui::TextColored(ui_vec(t->text_muted), "%s", blocks);
    shim_publish(k ? "##card_used1" : "##card_used0");
    // The text rows were placed absolutely to the right of the picture, so the cursor is brought
    // back to the left edge below it.
    ImGui::SetCursorPos(ImVec2(origin.x, origin.y + h + 14));
    // Multiplying keeps any fade already in force. Alpha only changes the look, so Browse and New
    // still work on a card that is switched off.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * (on ? 1.0f : 0.4f));
    memcard_block_strip(t, mask);
    // In fill mode the spacer takes up the free height except the 32 the buttons need, which puts
    // them at the bottom; it never goes below 16.
    ImGui::Dummy(ImVec2(0, g_save_fill_h ? std::max(16.0f, ImGui::GetContentRegionAvail().y - 32) : 16.0f));
    memcard_browse_new(m, t, k, (ImGui::GetContentRegionAvail().x - ui_gap(t)) * 0.5f);
    ImGui::PopStyleVar();
    ImGui::PopID();
}
