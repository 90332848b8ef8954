#include "launcher/netplay/np_widgets.h"
#include "launcher/netplay/seat_row.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "launcher/emoji.h"
#include "launcher/launcher_model.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_draw.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

constexpr float kRowH = 42.0f;
const char* const kPayload = "NETPLAY_MEMBER_SLOT";
const char* const kNoHostSpectator = "This room cannot run the match with the host in the spectator table.";

void status(LauncherModel* m, const char* text) { np_copy_text(m->np_status, sizeof m->np_status, text); }

void request(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const LobbySeatView& v, int row, int k) {
    void* ud = np->user_data;
    if (!v.taken[row]) {
        if (!np->request_seat || np->request_seat(ud, k) != 0)
            np_format(m->np_status, sizeof m->np_status, "Could not move to %s%d (seat refused by the host).",
                      v.prefix, row + 1);
    } else if (!np->request_swap) {
        np_format(m->np_status, sizeof m->np_status, "%s%d is taken.", v.prefix, row + 1);
    } else if (np->request_swap(ud, k) != 0) {
        np_format(m->np_status, sizeof m->np_status, "Could not ask %s to swap seats.", v.members[row].name);
    }
}

void move(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const LobbySeatView& v, int row, int from,
          const NpLobbyMember& d) {
    if (np->move_member(np->user_data, from, v.base + row) != 0)
        np_format(m->np_status, sizeof m->np_status, "Could not move %s to %s%d.", d.name, v.prefix, row + 1);
}

void tooltip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(text);
        ImGui::EndTooltip();
    }
}

bool draggable(const VantorLauncherCNetplayCallbacks* np, const NpLobbyMember& mm, bool taken, bool local_host) {
    if (!taken) return false;
    if (mm.is_local) return (local_host && np->move_member) || np->request_seat || np->request_swap;
    return local_host && np->move_member;
}

void drag_handle(const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np, const LobbySeatView& v, int row,
                 bool local_host) {
    const NpLobbyMember& mm = v.members[row];
    const bool can = draggable(np, mm, v.taken[row], local_host);
    ImGui::InvisibleButton("##member_drag_handle", ImVec2(28, kRowH));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const float cx = (a.x + b.x) * 0.5f, cy = (a.y + b.y) * 0.5f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int i = -1; i <= 1; ++i)
        dl->AddLine(ImVec2(cx - 7, cy + 4.0f * float(i)), ImVec2(cx + 7, cy + 4.0f * float(i)),
                    ui_col(can ? t.text_muted : t.border), 1.5f);
    if (!can) return;
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (ImGui::BeginDragDropSource()) {
        const int32_t k = v.base + row;
        ImGui::SetDragDropPayload(kPayload, &k, sizeof k);
        ImGui::Text("%s%d", v.prefix, row + 1);
        ImGui::SameLine();
        np_emoji_text(mm.name, sizeof mm.name, nullptr);
        ImGui::SameLine();
        ImGui::TextColored(ui_vec(t.good), "%s", mm.is_host ? "Host" : v.spectator ? "Watching" : "Connected");
        ImGui::EndDragDropSource();
    }
}

void status_cell(const LauncherModel* m, const LauncherTheme& t, const LobbySeatView& v, int row) {
    const NpLobbyMember& mm = v.members[row];
    if (!v.taken[row]) {
        np_muted(t, "Waiting");
        return;
    }
    if (mm.is_host)
        ImGui::TextColored(ui_vec(t.good), "%s", "Host");
    else if (v.spectator)
        np_muted(t, "Watching");
    else if (mm.mods_checked && mm.missing_mods > 0)
        ImGui::TextColored(ui_vec(t.warn), "%s", "Needs mods");
    else if (mm.mods_checked && mm.missing_files > 0)
        ImGui::TextColored(ui_vec(t.warn), "%s", "Needs files");
    else if (mm.ready)
        ImGui::TextColored(ui_vec(t.good), "%s", "Connected");
    else
        ImGui::TextColored(ui_vec(t.warn), "%s", "Not ready");
    const bool lacks = mm.mods_checked && (mm.missing_mods > 0 || mm.missing_files > 0);
    char tip[512] = {};
    if (!v.spectator && !mm.ready && (!mm.mods_checked || !lacks)) {
        np_copy_text(tip, sizeof tip, "Has not selected their copy of the game yet.");
    } else if (mm.mods_checked && mm.missing_mods <= 0 && mm.missing_files > 0) {
        np_format(tip, sizeof tip, "Has to select: %s", lobby_files_labels(m, mm.missing_file_ids).c_str());
    } else if (v.spectator) {
        np_copy_text(tip, sizeof tip, "Runs the match in sync. Its controllers do not reach the game.");
    } else if (mm.bios_known) {
        np_format(tip, sizeof tip, "BIOS: %s%s", mm.uses_openbios ? "OpenBIOS" : "SCPH-1001",
                  mm.has_bios_dump ? "" : " (no SCPH dump)");
    }
    if (tip[0]) tooltip(tip);
}

void kick_cell(const VantorLauncherCNetplayCallbacks* np, const LobbySeatView& v, int row, bool local_host) {
    const NpLobbyMember& mm = v.members[row];
    const float w = ImGui::GetContentRegionAvail().x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (w - 34) * 0.5f));
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 4);
    const bool can = v.taken[row] && local_host && !mm.is_host && np->kick_member;
    // Without a colour sprite for the boot the button reads "Kick".
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    char label[32];
    emoji_label("\U0001F97E", "Kick", "##kick", label, sizeof label);
    char name[24];
    np_format(name, sizeof name, "kick:%s%d", v.prefix, row + 1);
    if (can) {
        if (ImGui::Button(label, ImVec2(34, 34))) np->kick_member(np->user_data, v.base + row);
        shim_publish(name);
        tooltip("Kick player");
    } else {
        ImGui::BeginDisabled();
        ImGui::Button(label, ImVec2(34, 34));
        ImGui::EndDisabled();
        shim_publish(name);
        const char* why = !local_host ? "Only the host can kick"
                          : !v.taken[row] ? (v.spectator ? "Open seat" : "Open slot")
                          : mm.is_host    ? "Cannot kick the host"
                                          : "Kick unavailable";
        tooltip(why);
    }
    ImGui::PopStyleVar();
}

// The P2 memory-card button: a card outline with a filled label strip.
void memcard_button(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np,
                    const NpLobbyMember& p2, bool local_host) {
    void* ud = np->user_data;
    const bool allowed = !np->memory_card_allowed || np->memory_card_allowed(ud) != 0;
    const bool in = p2.card_offered && allowed;
    const bool clickable = p2.is_local || local_host;
    ImGui::SameLine();
    const bool pressed = ImGui::InvisibleButton("##p2_memcard", ImVec2(26, 18));
    const bool hot = ImGui::IsItemHovered();
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 c = ui_col(in ? t.good : t.text_muted, hot ? 1.0f : 0.7f);
    dl->AddRect(ImVec2(a.x + 5, a.y + 1), ImVec2(b.x - 5, b.y - 1), c, 2.0f, 0, 1.5f);
    dl->AddRectFilled(ImVec2(a.x + 8, a.y + 4), ImVec2(b.x - 8, a.y + 8), c);
    if (pressed && clickable) {
        if (p2.is_local && np->offer_memory_card)
            np->offer_memory_card(ud, np_local_card_state(m), p2.card_offered ? 0 : 1);
        else if (local_host && np->set_guest_memory_cards)
            np->set_guest_memory_cards(ud, in ? 0 : 1);
    }
    char tip[512];
    if (in)
        np_format(tip, sizeof tip,
                  "P2's memory card is in: %s brings their slot-1 card and it becomes\nslot 2 for everyone this match. "
                  "The host's slot-2 card is not used.%s",
                  p2.name, clickable ? "\nClick to turn it off." : "");
    else if (!allowed)
        np_format(tip, sizeof tip,
                  "Guest memory cards are turned off by the host \u2014 the match uses the\nhost's slot choices only.%s",
                  local_host ? "\nClick to allow P2's card." : "");
    else if (!p2.card_capable)
        np_format(tip, sizeof tip, "%s's launcher cannot bring a memory card (older build).", p2.name);
    else if (p2.has_card && p2.is_local)
        np_copy_text(tip, sizeof tip,
                     "Bring your memory card: your slot-1 card becomes slot 2 for\neveryone this match (needed for games "
                     "like Quorvale where each\nplayer duels from their own card). Click to turn it on.");
    else if (p2.has_card)
        np_format(tip, sizeof tip, "%s has a memory card but has not offered it. Only %s can turn\nthat on.", p2.name,
                  p2.name);
    else if (p2.is_local)
        np_copy_text(tip, sizeof tip,
                     "No memory card enabled in your slot 1. Enable one on the\ndashboard to bring it to the match.");
    else
        np_format(tip, sizeof tip, "%s has no slot-1 memory card to bring.", p2.name);
    tooltip(tip);
}

}  // namespace

bool np_profile_is_psx(const LauncherModel* m) {
    return m->profile && m->profile->id && std::strcmp(m->profile->id, "psx") == 0;
}

int np_local_card_state(const LauncherModel* m) {
    if (!m->card_path[0][0]) return 0;
    return m->memcard_inspected[0] ? (m->memcard_valid[0] ? 1 : 0) : 1;
}

void np_lobby_seat_drop(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const LobbySeatView& v, int row,
                        const LobbySeatView* views, int view_count, bool local_host, int from) {
    const int k = v.base + row;
    if (from == k) return;
    const LobbySeatView* w = nullptr;
    for (int i = 0; i < view_count && !w; ++i)
        if (from - views[i].base >= 0 && from - views[i].base < views[i].count) w = &views[i];
    if (!w) return;
    const NpLobbyMember& d = w->members[from - w->base];
    void* ud = np->user_data;
    const bool host_spectates = np->host_can_spectate && np->host_can_spectate(ud) != 0;
    if (!d.is_local) {
        if (local_host && np->move_member) move(m, np, v, row, from, d);
        return;
    }
    if (local_host && (v.spectator || w->spectator)) {
        if (host_spectates && np->move_member) {
            move(m, np, v, row, from, d);
            return;
        }
        if (v.spectator && !host_spectates) {
            status(m, kNoHostSpectator);
            return;
        }
    } else if (!local_host && w->spectator && v.taken[row] && v.members[row].is_host && !host_spectates) {
        status(m, kNoHostSpectator);
        return;
    }
    request(m, np, v, row, k);
}

void draw_lobby_seat_row(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np,
                         const LobbySeatView& v, int row, const LobbySeatView* views, int view_count, bool local_host,
                         float font_size) {
    const LauncherTheme& t = *theme;
    const NpLobbyMember& mm = v.members[row];
    const bool taken = v.taken[row];
    const float centre = (kRowH - font_size) * 0.5f;
    ImGui::PushID(v.base + row);
    ImGui::TableNextRow(0, kRowH);

    ImGui::TableNextColumn();
    const ImVec2 start = ImGui::GetCursorPos();
    ImGui::Selectable("##member_row_drop", false,
                      ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap, ImVec2(0, kRowH));
    if (ImGui::BeginDragDropTarget()) {
        const ImGuiPayload* p = ImGui::AcceptDragDropPayload(kPayload);
        if (p && p->DataSize == int(sizeof(int32_t))) {
            int32_t from = 0;
            std::memcpy(&from, p->Data, sizeof from);
            np_lobby_seat_drop(m, np, v, row, views, view_count, local_host, from);
        }
        ImGui::EndDragDropTarget();
    }
    ImGui::SetCursorPos(start);
    drag_handle(t, np, v, row, local_host);

    char label[16];
    np_format(label, sizeof label, "%s%d", v.prefix, row + 1);
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    ImGui::TextUnformatted(label);

    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    if (taken) {
        np_draw_country_flag(&t, mm.country);
        np_emoji_text(mm.name, sizeof mm.name, nullptr);
        if (!mm.is_local) np_player_menu(m, &t, mm.account_id, mm.name, nullptr);
        if (np_profile_is_psx(m) && !v.spectator && v.base + row == 1 && np->offer_memory_card)
            memcard_button(m, t, np, mm, local_host);
    } else {
        np_muted(t, v.spectator ? "Open seat" : "Open slot");
    }

    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    status_cell(m, t, v, row);

    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + centre);
    if (taken && !mm.is_local && mm.rtt_ms >= 0)
        ImGui::Text("%d ms", mm.rtt_ms);
    else
        np_muted(t, "\u2014");

    ImGui::TableNextColumn();
    kick_cell(np, v, row, local_host);
    ImGui::PopID();
}
