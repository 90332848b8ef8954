// The dashboard's save panel: the host's card slots, the two PlayStation memory cards (tabs, a
// wide card or tiles) with the memory card manager's button, or the game's own save row.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/cards/card_manager.h"
#include "launcher/ui/dashboard/save_panel.h"
#include "launcher/ui/game/game_look.h"
#include "launcher/ui/game/memory_card_tiles.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/mod_pages.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// The card tabs: the dashboard's strip with the chosen card lit in the accent, at the style's spacing.
VuiPlayerTabsLook card_tabs_look(const LauncherTheme* t) {
    VuiPlayerTabsLook l = dash_tabs_look(t);
    l.bg_selected = ui_col(t->panel_hovered);
    l.border_selected = ui_col(t->accent);
    l.gap = -1;
    return l;
}

// A bordered child whose height follows its content.
void begin_bordered(const char* id, float w) { shim_begin_auto_child(id, w, ImGuiWindowFlags_AlwaysUseWindowPadding); }
// The border is drawn after the child has closed, because only then is its content height known.
// The rectangle is that of the last item, so nothing may be submitted between closing the child
// and this call.
void end_bordered() {
    shim_end_auto_child();
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                        ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().ChildRounding);
}

// The cast to unsigned turns a negative slot into a very large number, so one comparison rejects
// both ends. The result is null without a provider or its slot table, and callers have to allow
// for that.
const HostCardSlotDesc* slot_desc(const LauncherModel* m, int s) {
    const HostCardProvider* p = m->host.host_cards;
    return p && p->info && uint32_t(s) < p->slot_count ? &static_cast<const HostCardSlotDesc*>(p->info)[s] : nullptr;
}

// Only one or two slots are accepted and any other count gives 0. The label, mark and icon arrays
// in panel_save_draw hold two entries and depend on this limit.
int host_slots(const LauncherModel* m) {
    const HostCardProvider* p = m->host.host_cards;
    return p && p->info && p->select && (p->slot_count == 1 || p->slot_count == 2) ? int(p->slot_count) : 0;
}

// A slot without a name of its own is numbered from one, so slot 0 becomes "Card 1".
void slot_title(const LauncherModel* m, int s, char* out, size_t size) {
    const HostCardSlotDesc* d = slot_desc(m, s);
    if (d && d->name && *d->name) std::snprintf(out, size, "%s", d->name);
    else std::snprintf(out, size, "%s %d", "Card", s + 1);
}

// A null description gives an empty list, and null entries in the table are skipped.
std::vector<std::string> slot_patterns(const HostCardSlotDesc* d) {
    std::vector<std::string> v;
    for (int i = 0; d && d->patterns && i < d->pattern_count; ++i)
        if (d->patterns[i]) v.push_back(d->patterns[i]);
    return v;
}

// Setting bit 0x20 folds ASCII capitals onto small letters, 'G' (0x47) becoming 'g' (0x67). It
// also merges a few punctuation pairs, so it suits plain ids rather than general text. The last
// comparison makes a prefix fail: "gc" against "gcn" ends on NUL and 'n'.
bool lower_eq(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20)) return false;
    return *a == *b;
}

void manager_button(LauncherModel* m) {
    // The button appears only for a card service of version 1.
    if (!m->host.card_service || m->host.card_service->version != 1) return;
    ImGui::BeginDisabled(m->host.in_game != 0);
    const bool pressed = ImGui::Button("Open Memory Card Manager");
    ImGui::EndDisabled();
    shim_publish("Open Memory Card Manager");
    if (m->host.in_game) shim_tooltip("Close the game before editing memory cards.", kHoverDelayShort);
    // An open manager is not opened a second time, and the running game is tested again beside the
    // disabled state.
    if (pressed && !m->host.in_game && !card_manager_ui::open) card_manager_ui::open_manager(m);
    ImGui::Spacing();
}

void wide_card(LauncherModel* m, const LauncherTheme* t, int k) {
    ImGui::PushID(k);
    const float h = 108, w = 97.46f;
    if (g_memcard.width > 0 && g_memcard.height > 0)
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_memcard.name)),
                     ImVec2(h * float(g_memcard.width) / float(g_memcard.height), h));
    else
        ImGui::Dummy(ImVec2(w, h));
    const float bottom = ImGui::GetItemRectMax().y;
    ImGui::SameLine(0, 18);
    ImGui::BeginGroup();
    // The state from before the click is used for the whole frame, so the name's colour and the
    // fading agree with each other and change together on the next frame.
    const bool on = m->card_enabled[k] != 0;
    bool enabled = on;
    if (ImGui::Checkbox("Enabled", &enabled)) m->card_enabled[k] = on ? 0 : 1;
    shim_publish(k ? "Enabled@card1" : "Enabled@card0");
    char name[40];
    memcard_display_name(m, k, name, sizeof name);
    ImGui::SameLine(0, 16);
    ImGui::TextColored(ui_vec(on ? t->accent : t->text_muted), "%s", name);
    // One block mask feeds both the count and the strip below, so the two can't disagree.
    const uint16_t mask = uint16_t(launcher_model_memcard_blocks_used(m, k));
    char used[16];
    std::snprintf(used, sizeof used, "%d / 15", memcard_used_count(mask));
    ImGui::SameLine(0, 12);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", used);
    shim_publish(k ? "##card_used1" : "##card_used0");
    ImGui::Dummy(ImVec2(0, 4));
    // The fade multiplies the current alpha instead of replacing it, so fading set further out
    // still applies. It only dims the strip and the browse row and does not disable them.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * (on ? 1.0f : 0.4f));
    memcard_block_strip(t, mask);
    ImGui::Dummy(ImVec2(0, 6));
    memcard_browse_new(m, t, k, 150);
    ImGui::PopStyleVar();
    ImGui::EndGroup();
    // When the column beside the picture is the shorter one, the cursor is moved down to the
    // picture's lower edge so that what follows doesn't overlap it.
    if (ImGui::GetItemRectMax().y < bottom) ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, bottom));
    ImGui::PopID();
}

// The count must be 1 or 2: the arrays hold two entries, and the clamps need an upper bound of at
// least 0.
void psx_tabs(LauncherModel* m, const LauncherTheme* t, float W, int count) {
    char labels[2][48];
    const char* ptrs[2];
    bool marks[2];
    for (int i = 0; i < count; ++i) {
        card_tab_label(m, i, labels[i], sizeof labels[i]);
        ptrs[i] = labels[i];
        marks[i] = m->card_enabled[i] != 0;
    }
    const int sel = std::clamp(m->card_tab, 0, count - 1);
    const int got = vui_tab_rows("card_tabs", count, sel, ptrs, kVuiTabsIcons, W, card_tabs_look(t), count, 0, nullptr,
                                 nullptr, marks);
    shim_publish("card_tabs");
    // The stored tab is written only when the strip reports a different one. With card_tab at 1
    // and a single card, card 0 is shown but the 1 is kept, so the second tab is chosen again once
    // two cards are back.
    if (got != sel) m->card_tab = std::clamp(got, 0, 1);
    const int k = std::clamp(m->card_tab, 0, count - 1);
    begin_container("mc_tab", ImVec2(W, 0));
    begin_bordered("mcp", W);
    // The wide layout with the card picture needs 480 pixels inside the border; a narrower panel
    // gets the compact slot.
    if (ImGui::GetContentRegionAvail().x >= 480) wide_card(m, t, k);
    else draw_memcard_slot(m, t, k);
    end_bordered();
    end_container(true);
}

void psx_tiles(LauncherModel* m, const LauncherTheme* t, float W) {
    // The profile's slot count is used when it is 1 or 2, otherwise two are assumed. A positive
    // memcard_count can lower that number but not raise it.
    int u = m->profile->card_slots >= 1 && m->profile->card_slots <= 2 ? m->profile->card_slots : 2;
    if (m->memcard_count > 0 && m->memcard_count < u) u = m->memcard_count;
    const int tiles = u + (m->quick_mods ? 1 : 0);
    const float gap = ui_gap(t);
    // Adding one gap to the width lets each column count as 300 plus a gap. With W 620 and a gap
    // of 10, 630 / 310 gives two columns. The clamp keeps at least one column in a narrow panel
    // and no more columns than tiles.
    const int cols = std::clamp(int((gap + W) / (gap + 300)), 1, tiles);
    const float tile_w = cols == 1 ? W : 300;
    // g_save_fill_h is a request for one draw. It is dropped before the tiles when no more than
    // 180 pixels of height are left, and cleared after them in any case, so it has to be set again
    // for each frame that wants it.
    const bool fill = g_save_fill_h && ImGui::GetContentRegionAvail().y > 180;
    if (!fill) g_save_fill_h = false;
    for (int i = 0; i < tiles; ++i) {
        // Tiles that don't start a row continue the current line, and a later row is set off by a
        // gap. With two columns, tile 1 sits beside tile 0 and tile 2 begins the next row.
        if (i % cols) ImGui::SameLine(0, gap);
        else if (i) ImGui::Dummy(ImVec2(0, gap));
        char cid[16], pid[16];
        std::snprintf(cid, sizeof cid, "mcc%d", i);
        std::snprintf(pid, sizeof pid, "mcp%d", i);
        const bool quick = i >= u;
        // Quick mods come last, at index u, with a fixed height of 250. A card tile takes the
        // height that is left when filling, and otherwise 0, which means that it follows its
        // content.
        const float h = quick ? 250.0f : fill ? ImGui::GetContentRegionAvail().y : 0.0f;
        if (h > 0) {
            begin_container(cid, ImVec2(tile_w, h), 0, 0);
            ImGui::BeginChild(pid, ImVec2(tile_w, h), true, ImGuiWindowFlags_NoScrollbar);
        } else {
            begin_container(cid, ImVec2(tile_w, 0));
            begin_bordered(pid, tile_w);
        }
        if (quick) draw_quick_mods(m, t);
        else draw_memcard_slot(m, t, i);
        // The closing calls depend on the same h as the opening ones: a plain child for a set
        // height, the bordered auto child for 0. The two tests must stay in step.
        if (h > 0) ImGui::EndChild();
        else end_bordered();
        end_container(h == 0.0f);
        shim_publish(cid);
    }
    g_save_fill_h = false;
}

}  // namespace

void card_tab_label(const LauncherModel* m, int card, char* out, size_t size) {
    std::snprintf(out, size, "%s %d \xc2\xb7 %d/15", "Card", card + 1,
                  memcard_used_count(uint16_t(launcher_model_memcard_blocks_used(m, card))));
}

// A result of 0 makes panel_save_draw use the layout without tabs. Save kind 3 takes its count
// from the host, other kinds from the profile, capped by a positive memcard_count. The result
// never exceeds two, which the callers' arrays rely on.
int launcher_model_card_tabs(const LauncherModel* m) {
    if (!m || !m->profile || !m->profile->has_card_tabs) return 0;
    if (m->profile->save_kind == 3) return host_slots(m);
    int n = m->profile->card_slots >= 1 && m->profile->card_slots <= 2 ? m->profile->card_slots : 2;
    if (m->memcard_count > 0 && m->memcard_count < n) n = m->memcard_count;
    return n;
}

// Needs a host card provider, which is used here without a null test; panel_save_draw calls this
// only for slots counted by host_slots. The provider's needs_enable decides between two forms: a
// slot with an Enabled switch, or one that is emptied with Eject.
void draw_host_card_slot(LauncherModel* m, const LauncherTheme* t, int s) {
    const HostCardProvider* p = m->host.host_cards;
    const HostCardSlotDesc* d = slot_desc(m, s);
    ImGui::PushID(s);
    char title[64];
    slot_title(m, s, title, sizeof title);
    const bool switched = p->needs_enable != 0;
    bool faded = false;
    if (switched) {
        eyebrow_tracked(title);
        ImGui::BeginDisabled(m->host.in_game != 0);
        bool on = m->card_enabled[s] != 0;
        if (ImGui::Checkbox("Enabled", &on)) {
            m->card_enabled[s] = on ? 1 : 0;
            // Switching on a slot that has no path inspects it at once when the provider can
            // prepare a default card.
            if (on && !m->card_path[s][0] && p->prepare_default) lm_inspect_host_card(m, s);
        }
        ImGui::EndDisabled();
        // Read after the checkbox, so the rest of the slot fades in the same frame as the click.
        faded = m->card_enabled[s] == 0;
    } else {
        ImGui::TextUnformatted(title);
    }
    // Pushed even when nothing is faded, with a factor of 1, so the pop at the end needs no
    // condition.
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * (faded ? 0.4f : 1.0f));
    const HostCardInfo& info = m->host_card_info[s];
    if (m->host_card_inspected[s] && info.total_blocks > 0) {
        ImGui::SameLine(0, 12);
        ImGui::TextColored(ui_vec(t->text_muted), "%d / %d", info.used_blocks, info.total_blocks);
    }
    const char* path = m->card_path[s];
    char line[128];
    if (path[0]) {
        // The later of the two kinds of separator ends the folder part, so "cards\a/b.raw" is
        // shown as "b.raw". A path that ends in a separator has no name left and falls back to
        // "Memory Card" with the slot's number.
        const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
        const char* name = slash ? slash + 1 : path;
        if (*name) std::snprintf(line, sizeof line, "%s", name);
        else std::snprintf(line, sizeof line, "%s %d", "Memory Card", s + 1);
    } else {
        std::snprintf(line, sizeof line, "%s", d && d->empty_text && *d->empty_text ? d->empty_text : "No card");
    }
    ImGui::TextWrapped("%s", line);
    if (path[0] && ImGui::IsItemHovered()) shim_set_tooltip("%s", path);
    if (m->host_card_inspected[s]) {
        // A total above zero is also what keeps the division for the bar valid.
        if (info.total_blocks > 0) {
            ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ui_vec(t->accent));
            ImGui::ProgressBar(float(info.used_blocks) / float(info.total_blocks), ImVec2(-1, 18), "");
            ImGui::PopStyleColor();
        }
        if (info.text[0]) {
            ImGui::PushTextWrapPos(0);
            ImGui::TextColored(ui_vec(info.valid ? t->text_muted : t->warn), "%s", info.text);
            ImGui::PopTextWrapPos();
        }
    }
    ImGui::BeginDisabled(m->host.in_game != 0);
    const std::vector<std::string> patterns = slot_patterns(d);
    const char* filter = d ? d->filter_text : nullptr;
    if (ImGui::Button("Browse"))
        ui_pick_file(m, title, patterns, filter, [m, s](const char* c) {
            if (c) launcher_model_select_card_path(m, s, c, 2);
        });
    if (p->create) {
        ImGui::SameLine(0, ui_gap(t));
        if (ImGui::Button("New"))
            ui_pick_save_file(m, title, patterns, filter, [m, s](const char* c) {
                if (c) launcher_model_select_card_path(m, s, c, 1);
            });
    }
    ImGui::EndDisabled();
    if (!switched) {
        ImGui::SameLine();
        ImGui::BeginDisabled(!path[0]);
        if (ImGui::Button("Eject")) launcher_model_select_card_path(m, s, "", 0);
        ImGui::EndDisabled();
    }
    if (m->host.in_game) ImGui::TextWrapped("%s", "Close the game before changing memory cards.");
    if (m->host_card_message[s][0]) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ui_vec(t->warn), "%s", m->host_card_message[s]);
        ImGui::PopTextWrapPos();
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
}

void panel_save_draw(LauncherModel* m, const LauncherTheme* t) {
    const float W = ImGui::GetContentRegionAvail().x;
    // The save kind picks the layout: 3 for the host's slots, 2 for the PlayStation cards,
    // anything else, including no profile, for the game's save row. The manager's button belongs
    // to the last two only.
    const int kind = m->profile ? m->profile->save_kind : 0;
    if (kind == 3) {
        const int n = host_slots(m);
        const int tabs = launcher_model_card_tabs(m);
        if (tabs > 0 && n > 0) {
            char labels[2][96];
            const char* ptrs[2];
            bool marks[2];
            VuiTabIcon icons[2];
            // The two GameCube ids get tabs with the title alone. Other profiles add the block
            // count once a card has been inspected, as in "Card 1 · 3/15".
            const bool gcn = m->profile->id && (lower_eq(m->profile->id, "gamecube") || lower_eq(m->profile->id, "gcn"));
            for (int i = 0; i < n; ++i) {
                char title[64];
                slot_title(m, i, title, sizeof title);
                const HostCardInfo& info = m->host_card_info[i];
                if (!gcn && m->host_card_inspected[i] && info.total_blocks > 0)
                    std::snprintf(labels[i], sizeof labels[i], "%s \xc2\xb7 %d/%d", title, info.used_blocks,
                                  info.total_blocks);
                else
                    std::snprintf(labels[i], sizeof labels[i], "%s", title);
                ptrs[i] = labels[i];
                marks[i] = m->card_enabled[i] != 0;
                icons[i].kind = m->host.host_cards->needs_enable ? 0 : 1;
            }
            const int sel = std::clamp(m->card_tab, 0, n - 1);
            // The flag, the icons and the marks all follow needs_enable and must be changed
            // together. Unlike psx_tabs, this stores the result on each draw, so a leftover 1
            // becomes 0 when only one slot remains.
            m->card_tab = std::clamp(vui_tab_rows("host_card_tabs", n, sel, ptrs,
                                                  kVuiTabsIcons | (m->host.host_cards->needs_enable ? 0 : kVuiTabsMarkOn),
                                                  W, card_tabs_look(t), n, 0, icons, nullptr,
                                                  m->host.host_cards->needs_enable ? marks : nullptr),
                                     0, 1);
            shim_publish("host_card_tabs");
            begin_container("host_mc_tab", ImVec2(W, 0));
            begin_bordered("host_mc", W);
            draw_host_card_slot(m, t, std::clamp(m->card_tab, 0, n - 1));
            end_bordered();
            end_container(true);
            return;
        }
        for (int i = 0; i < n; ++i) {
            // Both slots use the same child names, so the index keeps their ids apart.
            ImGui::PushID(i);
            if (i) ImGui::Dummy(ImVec2(0, ui_gap(t)));
            begin_container("host_mc_slot", ImVec2(W, 0));
            begin_bordered("host_mc", W);
            draw_host_card_slot(m, t, i);
            end_bordered();
            end_container(true);
            shim_publish(i ? "host_mc_slot@1" : "host_mc_slot@0");
            ImGui::PopID();
        }
        return;
    }
    manager_button(m);
    if (kind != 2) {
        begin_bordered("save", 0);
        eyebrow_tracked("SAVES");
        draw_save_row(m, t);
        end_bordered();
        return;
    }
    const int tabs = launcher_model_card_tabs(m);
    if (tabs > 0) {
        psx_tabs(m, t, W, tabs);
        // The tab layout gives quick mods a box of their own below the card, while psx_tiles
        // places them as one more tile.
        if (m->quick_mods) {
            ImGui::Dummy(ImVec2(0, ui_gap(t)));
            begin_container("mc_quick", ImVec2(W, 250), 0, 0);
            ImGui::BeginChild("mcq", ImVec2(W, 250), true);
            draw_quick_mods(m, t);
            ImGui::EndChild();
            end_container(false);
        }
        return;
    }
    psx_tiles(m, t, W);
}
