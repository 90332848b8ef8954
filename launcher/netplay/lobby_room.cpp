// The lobby room (view 7): the seat and spectator tables, the side column with the lobby chat (and
// the cartridge library for Transfer Pak games), and the room's pop-ups. Everything is read from
// the back end and a fresh snapshot every frame.
#include "launcher/netplay/np_widgets.h"
#include "launcher/netplay/lobby_room.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/netplay/chat_panel.h"
#include "launcher/netplay/lobby_mods.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/netplay/match_start.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_errors.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/netplay/seat_row.h"
#include "launcher/theme.h"
#include "launcher/ui/game/cartridge_library.h"
#include "launcher/ui/game/game_look.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

// Time on g_np_clock until which seat requests are turned down without asking. swap_prompt sets it
// 30 seconds ahead when the user keeps their seat, and seats_column shows what is left.
double s_swap_decline_until = 0.0;
// The user chose "Later" in the ROM prompt. rom_prompt clears it as soon as the snapshot no longer
// reports cannot_launch, so a later problem prompts again.
bool s_lobby_rom_dismissed = false;

namespace {

// The back end's answer counts when it has the callback; the model's LAN flag is used only without
// it.
bool in_lobby(const LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    return np->in_lobby ? np->in_lobby(np->user_data) != 0 : m->np_lan_lobby != 0;
}

void seat_table(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np, const char* id,
                const char* player_column, const LobbySeatView& v, int first, int last, const LobbySeatView* views,
                int view_count, bool host) {
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingStretchProp;
    // ImGui wants EndTable only after a BeginTable that returned true, so a clipped table leaves
    // here.
    if (!ImGui::BeginTable(id, 6, flags)) return;
    ImGui::TableSetupColumn("##move", ImGuiTableColumnFlags_WidthFixed, 32);
    ImGui::TableSetupColumn("Slot", ImGuiTableColumnFlags_WidthFixed, 40);
    ImGui::TableSetupColumn(player_column, ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Status", ImGuiTableColumnFlags_WidthFixed, 100);
    ImGui::TableSetupColumn("Latency", ImGuiTableColumnFlags_WidthFixed, 72);
    ImGui::TableSetupColumn("Kick", ImGuiTableColumnFlags_WidthFixed, 56);
    ImGui::TableHeadersRow();
    // first and last are row indices in v, both included, and v.count caps them. Each row also
    // gets all the views, not just its own, since a player can be dragged from one table to the
    // other.
    for (int r = first; r <= last && r < v.count; ++r)
        draw_lobby_seat_row(m, &t, np, v, r, views, view_count, host, ImGui::GetFontSize());
    ImGui::EndTable();
}

// PS1 only: P2's memory card and the BIOS the session runs with.
void psx_notes(const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np, const LobbySnapshot& s) {
    void* ud = np->user_data;
    const NpLobbyMember& p2 = s.seats[1];
    // The card line needs P2 seated, a card that is present, supported and offered, and a back end
    // that takes cards. A missing memory_card_allowed counts as permission.
    if (s.seat_taken[1] && np->offer_memory_card && p2.card_capable && p2.has_card && p2.card_offered &&
        (!np->memory_card_allowed || np->memory_card_allowed(ud))) {
        char line[160];
        np_format(line, sizeof line, "P2 (%s) brings their memory card \u2014 it is slot 2 for everyone this match.",
                  p2.name);
        np_muted(t, line);
    }
    bool any = false, host_seated = false, all_dump = true, host_open = false;
    for (int i = 0; i < s.seat_count; ++i) {
        if (!s.seat_taken[i]) continue;
        const NpLobbyMember& mm = s.seats[i];
        any = true;
        // One seated player whose BIOS is unknown or who has no dump turns this false for good.
        // Empty seats are skipped and spectators are not looked at.
        all_dump = all_dump && mm.bios_known && mm.has_bios_dump;
        if (mm.is_host) {
            host_seated = true;
            // A host whose BIOS is not known yet is treated as using OpenBIOS, and that case is
            // tested first below. With a host on the dump and one guest without it, the warning
            // about falling back to OpenBIOS is shown instead.
            host_open = !mm.bios_known || mm.uses_openbios;
        }
    }
    if (!any || !host_seated) return;
    const char* note = "\nNote: Save states are not cross compatible with SCPH1001 and OpenBIOS sessions";
    ImGui::Spacing();
    if (host_open)
        np_wrapped(t.good, (std::string("Host has selected OpenBIOS for this session.") + note).c_str());
    else if (all_dump)
        np_wrapped(t.good, (std::string("All users agree on proprietary BIOS SCPH1001.bin for this session.") + note).c_str());
    else
        np_wrapped(t.warn, (std::string("1 or more users lacks proprietary BIOS, using OpenBIOS for this session instead.") +
                         note).c_str());
}

// Transfer Pak games keep their cartridges in a tab beside the chat; others show them over the seats.
bool side_tabs_shown(const LauncherModel* m) { return m->host.cartridge_library && m->host.cartridge_library->transfer_pak; }

void seats_column(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np,
                  const LobbySnapshot& s) {
    if (m->host.cartridge_library && !side_tabs_shown(m)) {
        draw_cartridge_library(m, false);
        ImGui::Spacing();
    }
    ImGui::TextColored(ui_vec(t.accent2), "%s", "PLAYERS");
    ImGui::SameLine(0, 0);
    char count[48];
    np_format(count, sizeof count, "  %d / %d seated", s.seated, s.seat_count);
    np_muted(t, count);
    if (m->np_status[0]) np_wrapped(t.warn, m->np_status);
    ImGui::Spacing();
    // Index 0 is the players' table and index 1 the spectators'. The spectator view carries its
    // first seat number because seats are numbered through both tables; view_count hides it from
    // the rows when the room has no spectator slots.
    LobbySeatView views[2] = {{s.seats, s.seat_taken, s.seat_count, 0, false, "P"},
                              {s.spectators, s.spectator_taken, s.spectator_slots, s.first_spectator_seat, true, "S"}};
    const int view_count = s.spectator_slots > 0 ? 2 : 1;
    const bool host = s.local_is_host;
    if (s.psx_link) {
        ImGui::TextColored(ui_vec(t.accent), "%s", "PSX-Link lobby");
        ImGui::SameLine(0, 0);
        np_muted(t, " \u2014 two linked consoles, 2 players each");
        np_muted(t, "Console A \u2014 Players 1 & 2");
        // Both consoles are cut from the same player view, rows 0 and 1 here and rows 2 and 3
        // below, so the row index remains the real seat number.
        seat_table(m, t, np, "lobby_players_a", "Player", views[0], 0, 1, views, view_count, host);
        ImGui::Spacing();
        np_muted(t, "Console B \u2014 Players 3 & 4");
        seat_table(m, t, np, "lobby_players_b", "Player", views[0], 2, 3, views, view_count, host);
        if (!s.seat_taken[2] && !s.seat_taken[3])
            np_muted(t, "Console B is empty \u2014 the match will start as a standard 2-player race.");
    } else {
        if (view_count == 2) np_muted(t, "Players");
        seat_table(m, t, np, "lobby_players", "Player", views[0], 0, s.seat_count - 1, views, view_count, host);
    }
    if (view_count == 2) {
        ImGui::Spacing();
        np_muted(t, "Spectators");
        seat_table(m, t, np, "lobby_spectators", "Spectator", views[1], 0, s.spectator_slots - 1, views, view_count,
                   host);
        for (int i = 0; i < s.spectator_slots; ++i)
            if (s.spectator_taken[i] && s.spectators[i].is_host) {
                np_wrapped(t.text_muted, host ? "You are hosting from the spectator table: you keep save states and the "
                                             "host controls; your controller is not in the game."
                                           : "The host is spectating and still runs the match.");
                break;
            }
    }
    void* ud = np->user_data;
    if (np_profile_is_psx(m)) psx_notes(t, np, s);
    // 1 is a request still waiting, and -1 a refusal that stays on screen until OK acknowledges
    // it. 2 is acknowledged at once without a message; 0, also used without the callback, shows
    // nothing.
    const int swap = np->swap_state ? np->swap_state(ud) : 0;
    if (swap == 1) {
        np_muted(t, "Waiting for the other player to accept the seat swap\u2026");
    } else if (swap == -1) {
        ImGui::TextColored(ui_vec(t.warn), "%s", "That player kept their seat.");
        ImGui::SameLine();
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
        if (ImGui::SmallButton("OK##swapres") && np->ack_swap) np->ack_swap(ud);
        ImGui::PopStyleVar();
    } else if (swap == 2 && np->ack_swap) {
        np->ack_swap(ud);
    }
    const double now = g_np_clock();
    if (now < s_swap_decline_until) {
        char line[96];
        // Rounds up to whole seconds, so 12.4 seconds left reads 13 and the last part of a second
        // reads 1, not 0.
        np_format(line, sizeof line, "Declining seat requests for another %d s.",
                  int(std::floor(s_swap_decline_until - now)) + 1);
        np_muted(t, line);
    }
    if (host && (np->move_member || np->kick_member)) {
        ImGui::Spacing();
        np_muted(t, view_count == 2 ? "Drag a row to move a player; drag between the tables to move somebody in or out "
                                   "of play."
                                 : "Drag a row to move a player to another seat.");
    }
}

// A speech bubble filling the box: a rounded body and its tail at the lower left.
void chat_bubble(ImDrawList* dl, ImVec2 p, float size, ImU32 colour) {
    // The body takes the top 72 percent and the tail the rest: at size 16 the body ends at 11.52
    // and the tail's tip is at 16. The tail starts one pixel inside the body so that no gap shows
    // between them.
    const float body = size * 0.72f;
    dl->AddRectFilled(p, ImVec2(p.x + size, p.y + body), colour, size * 0.2f);
    dl->AddTriangleFilled(ImVec2(p.x + size * 0.2f, p.y + body - 1), ImVec2(p.x + size * 0.46f, p.y + body - 1),
                          ImVec2(p.x + size * 0.16f, p.y + size), colour);
}

// The "Cartridges" / "Chat" strip: two halves when the wider tab fits in one, else a line each.
void side_tabs(LauncherModel* m, const LauncherTheme* theme, bool unread) {
    static const char* const kNames[2] = {"Cartridges", "Chat"};
    static const char* const kPublished[2] = {"tab:Cartridges", "tab:Chat"};
    constexpr float kIconRoom = 22.0f;
    constexpr ImU32 kUnread = IM_COL32(64, 144, 255, 255);
    const VuiPlayerTabsLook look = dash_tabs_look(theme);
    float widths[2];
    // Text width plus 16 for padding, and 22 more on the chat tab for its icon. A 60 wide "Chat"
    // needs 98, which fits in half of a 380 wide column; if either tab does not fit, both get a
    // full line.
    for (int i = 0; i < 2; ++i) widths[i] = std::ceil(ImGui::CalcTextSize(kNames[i]).x) + 16 + (i == 1 ? kIconRoom : 0);
    const float avail = ImGui::GetContentRegionAvail().x;
    const bool halves = std::max(widths[0], widths[1]) <= avail * 0.5f;
    ImGui::PushID("lobby_side_tabs");
    for (int i = 0; i < 2; ++i) {
        ImGui::PushID(i);
        if (halves && i == 1) ImGui::SameLine(0, 0);
        const ImVec2 size(halves ? std::floor(avail * 0.5f) : avail, look.height);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        // The click is stored before selected is worked out, so the new tab is already
        // highlighted, and its content drawn by side_column, in the same frame.
        if (ImGui::InvisibleButton("##tab", size)) m->np_lobby_tab = i;
        shim_publish(kPublished[i]);
        const bool selected = m->np_lobby_tab == i;
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 end(p.x + size.x, p.y + size.y);
        dl->AddRectFilled(p, end, selected ? look.bg_selected : ImGui::IsItemHovered() ? look.bg_hovered : look.bg,
                          look.rounding);
        if (selected) dl->AddRect(p, end, look.border_selected, look.rounding);
        const ImU32 text = selected ? look.text_selected : look.text;
        // Taking the 16 of padding off again leaves the text and the icon room. For a 190 wide tab
        // and a width of 98 the content is 82 wide and starts 54 from the left edge.
        float x = p.x + std::floor((size.x - (widths[i] - 16)) * 0.5f);  // text and icon centred
        if (i == 1) {
            const float icon = std::min(ImGui::GetFontSize(), 16.0f);
            chat_bubble(dl, ImVec2(x, p.y + std::floor((size.y - icon) * 0.5f)), icon, unread ? kUnread : text);
            x += kIconRoom;
        }
        dl->AddText(ImVec2(x, p.y + std::floor((size.y - ImGui::GetFontSize()) * 0.5f)), text, kNames[i]);
        ImGui::PopID();
    }
    ImGui::PopID();
    ImGui::Dummy(ImVec2(0, look.gap));
}

void side_column(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np, bool unread) {
    if (!side_tabs_shown(m)) {
        draw_lobby_chat(m, theme, np, false);
        return;
    }
    side_tabs(m, theme, unread);
    if (m->np_lobby_tab == 1) draw_lobby_chat(m, theme, np, true);
    else draw_cartridge_library(m, true);
}

void swap_prompt(const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np, const LobbySnapshot& s) {
    if (!np->incoming_swap) return;
    void* ud = np->user_data;
    char name[64] = {};
    int seat = -1;
    const char* id = "Swap seats?";
    const bool asked = np->incoming_swap(ud, name, &seat) != 0;
    name[sizeof name - 1] = '\0';
    const double now = g_np_clock();
    // During the pause a new request is answered with no and the function leaves before the popup
    // can open, so the user is not asked again.
    if (asked && now < s_swap_decline_until) {
        if (np->answer_swap) np->answer_swap(ud, 0);
        return;
    }
    if (asked && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // The request is gone, for instance withdrawn, while the popup was still up. It is closed here
    // so that no answer is sent to a request that no longer exists.
    if (!asked) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    char line[160];
    np_format(line, sizeof line, "%s wants to swap seats with you.", name[0] ? name : "Another player");
    ImGui::TextUnformatted(line);
    if (seat >= 0) {
        // Seats count from 0 across both tables, the labels from 1 within each. With the first
        // spectator seat at 4, seat 1 reads P2 and seat 5 reads S2. Without spectator slots every
        // seat is a player's.
        if (s.spectator_slots <= 0 || seat < s.first_spectator_seat)
            np_format(line, sizeof line, "They are in P%d; you would move there.", seat + 1);
        else
            np_format(line, sizeof line, "They are watching from S%d; you would move there and they would take your seat.",
                      seat - s.first_spectator_seat + 1);
        np_muted(t, line);
    }
    ImGui::Spacing();
    if (np_named_button("Swap", ImVec2(120, 0))) {
        if (np->answer_swap) np->answer_swap(ud, 1);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (np_named_button("Keep my seat", ImVec2(140, 0))) {
        if (np->answer_swap) np->answer_swap(ud, 0);
        // The pause starts from the time read at the top of this call and covers requests from
        // anybody, not just the player refused here.
        s_swap_decline_until = now + 30.0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void rom_prompt(LauncherModel* m, const LauncherTheme& t, const LobbySnapshot& s) {
    const char* id = "Game ROM needed";
    if (!s.cannot_launch) s_lobby_rom_dismissed = false;
    // An open picker takes the prompt away. When the picker closes, the prompt comes back if the
    // match still cannot be launched and "Later" was not pressed.
    const bool wanted = s.cannot_launch && !s_lobby_rom_dismissed && !g_picker.open;
    if (wanted && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    if (!wanted) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const char* title = m->host.title && *m->host.title ? m->host.title : "this game";
    const char* noun = m->host.media_noun && *m->host.media_noun ? m->host.media_noun : "ROM";
    char text[512];
    np_format(text, sizeof text, "Every player runs the match from their own copy of %s. Select your %s so the match can start.",
              title, noun);
    np_wrapped(t.text, text, 520);
    // A ROM is loaded and yet the launch is not possible, so the user is told which file was
    // turned down instead of just being asked for one.
    if (m->rom_loaded && m->rom_name[0]) {
        ImGui::Spacing();
        np_format(text, sizeof text, "%s is not a recognized copy of %s.", m->rom_name, title);
        np_wrapped(t.warn, text, 520);
    }
    ImGui::Spacing();
    np_format(text, sizeof text, "Select %s\u2026", noun);
    if (np_named_button(text, ImVec2(180, 0))) lobby_pick_game_rom(m);
    ImGui::SameLine();
    if (np_named_button("Later", ImVec2(120, 0))) {
        s_lobby_rom_dismissed = true;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void settings_modal(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np,
                    const LobbySnapshot& s) {
    const char* id = "Lobby Settings";
    if (m->np_settings_open && !ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    // The width is fixed and a height of 0 lets ImGui fit the window to its content.
    ImGui::SetNextWindowSize(ImVec2(520, 0));
    bool open = true;
    if (!ImGui::BeginPopupModal(id, &open, 0)) {
        // False with open cleared means the title bar cross was clicked; the flag has to follow,
        // or the modal would be opened again on the next frame.
        if (!open) m->np_settings_open = 0;
        return;
    }
    draw_lobby_room_panel(m, theme, np);
    ImGui::Dummy(ImVec2(0, 14));
    draw_lobby_match_settings(m, theme, np, s.local_is_host);
    ImGui::Spacing();
    if (np_named_button("Close", ImVec2(120, 0)) || !m->np_settings_open) {
        m->np_settings_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    if (!open) m->np_settings_open = 0;
}

}  // namespace

bool np_lobby_chat_unread(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    if (!np->lobby_chat_count || !np->lobby_chat_get) return false;
    void* ud = np->user_data;
    const int n = np->lobby_chat_count(ud);
    if (n < 1) {
        // An empty chat forgets both marks, so serials that start over are not compared with those
        // of an earlier room.
        m->np_lobby_chat_seen = m->np_lobby_chat_last = 0;
        return false;
    }
    // last follows the newest line of any kind and is used to notice a restarted chat; from_others
    // follows the newest line that can count as unread, and -1 means there is none.
    int last = 0, fetched = 0, from_others = -1;
    for (int i = 0; i < n && i < 4096; ++i) {
        NpChatLine l;
        std::memset(&l, 0, sizeof l);
        if (!np->lobby_chat_get(ud, i, &l)) continue;
        l.account_id[sizeof l.account_id - 1] = '\0';
        ++fetched;
        last = l.serial;
        // The user's own lines, system lines and lines from accounts with a moderation level other
        // than 0 do not count as unread. A line without an account id cannot be looked up, so it
        // counts.
        if (!l.own && !l.system && (!l.account_id[0] || vantor_moderation_level(l.account_id) == 0))
            from_others = l.serial;
    }
    // A last serial lower than the stored one means the numbering started over, for example 3
    // after 40. The seen mark is then dropped, since an old serial could match a new line by
    // chance. A list with no readable line is treated the same.
    if (fetched == 0 || last < m->np_lobby_chat_last) m->np_lobby_chat_seen = 0;
    m->np_lobby_chat_last = last;
    // Tested for difference, not for order: newest 9 with seen 7 is unread, 9 with 9 is not.
    // draw_lobby_chat hands the seen mark to the chat panel by pointer.
    return from_others >= 0 && from_others != m->np_lobby_chat_seen;
}

void draw_lobby_chat(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np,
                     bool tab_mode) {
    const LauncherTheme& t = *theme;
    if (!np->lobby_chat_send || !np->lobby_chat_count || !np->lobby_chat_get) {
        ImGui::TextColored(ui_vec(t.accent2), "%s", "CHAT");
        ImGui::Spacing();
        np_wrapped(t.text_muted, "This build does not have lobby chat.");
        return;
    }
    const ChatPanelIo io{np->user_data, np->lobby_chat_send, np->lobby_chat_count, np->lobby_chat_get};
    // The model keeps this flag in its own type, so it goes through a local bool that the panel
    // can change and is written back afterwards.
    bool refocus = m->np_lobby_chat_refocus != 0;
    draw_chat_panel(m, theme, io, "lobby_chat", tab_mode ? "" : "CHAT", "Say hello \u2014 everyone in the room sees this.",
                    "Message the lobby\u2026", "Chat is not available in this room.", m->np_lobby_chat_edit,
                    &m->np_lobby_chat_seen, &refocus);
    m->np_lobby_chat_refocus = refocus;
}

void draw_lobby_room_panel(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np) {
    const LauncherTheme& t = *theme;
    ImGui::TextColored(ui_vec(t.accent2), "%s", "ROOM");
    ImGui::Spacing();
    if (m->np_lan_lobby) {
        char address[64], port[16];
        // The last colon splits the address, so "host:9000" gives "host" and "9000". Without a
        // colon the whole text is the address and the port shown is 7777.
        const char* colon = std::strrchr(m->np_lan_address, ':');
        if (colon) {
            np_format(address, sizeof address, "%.*s", int(colon - m->np_lan_address), m->np_lan_address);
            np_copy_text(port, sizeof port, colon + 1);
        } else {
            np_copy_text(address, sizeof address, m->np_lan_address);
            np_copy_text(port, sizeof port, "7777");
        }
        const float avail = ImGui::GetContentRegionAvail().x;
        np_muted(t, "LAN IP Address");
        // Lines the heading up with the port field: at 480 available, the address field is 376
        // wide, the gap 8, and the port starts at 384 with a width of 96.
        ImGui::SameLine(ImGui::GetCursorPosX() + avail - 96);
        np_muted(t, "Port");
        ImGui::SetNextItemWidth(avail - 104);
        np_copyable_readonly_input("##lobby_ip", address, sizeof address, theme);
        ImGui::SameLine(0, 8);
        ImGui::SetNextItemWidth(96);
        np_copyable_readonly_input("##lobby_port", port, sizeof port, theme);
        ImGui::Spacing();
        // The flag is set before the call, so the back end is asked once and not on every frame,
        // even when it fails. A failure or an empty answer is stored as "Unavailable".
        if (!m->np_public_ip_asked) {
            m->np_public_ip_asked = 1;
            m->np_public_ip[0] = '\0';
            if (!np->public_ip || !np->public_ip(np->user_data, m->np_public_ip, sizeof m->np_public_ip))
                m->np_public_ip[0] = '\0';
            m->np_public_ip[sizeof m->np_public_ip - 1] = '\0';
            if (!m->np_public_ip[0]) np_copy_text(m->np_public_ip, sizeof m->np_public_ip, "Unavailable");
        }
        np_muted(t, "Public IP Address");
        const float side = ImGui::GetFrameHeight();
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - side - 8);
        np_copyable_readonly_input("##lobby_public_ip", m->np_public_ip, sizeof m->np_public_ip, theme);
        ImGui::SameLine(0, 8);
        ImGui::Button("?##public_ip_help", ImVec2(side, side));
        shim_tooltip_wrapped(
            "Direct IP over the internet needs UDP port forwarding on your router.\n\n1. On your router, forward the "
            "Port shown above (UDP) from the Public IP Address to this PC's LAN IP Address.\n2. Remote friends Join "
            "Direct with your Public IP and that Port.\n3. Players on your local network can keep using the LAN IP "
            "Address.\n\nRouter menus differ (Port Forwarding, Virtual Server, or NAT). Leave the lobby open while "
            "they connect.",
            360.0f, 0.0f);
        return;
    }
    char server[256];
    const char* url = np->lobby_url ? np->lobby_url(np->user_data) : nullptr;
    // The back end's own address comes first, then the one in the model, then a plain phrase, so
    // the field is not left blank.
    np_copy_text(server, sizeof server, url && *url ? url : m->lobby_url[0] ? m->lobby_url : "lobby server");
    np_muted(t, "Lobby Server");
    ImGui::SetNextItemWidth(-1);
    np_copyable_readonly_input("##lobby_server", server, sizeof server, theme);
    if (np->match_relay_info && np->match_relay_info(np->user_data, m->np_match_relay, sizeof m->np_match_relay)) {
        m->np_match_relay[sizeof m->np_match_relay - 1] = '\0';
        if (m->np_match_relay[0]) {
            ImGui::Spacing();
            np_muted(t, "Match Relay");
            np_wrapped(t.text, m->np_match_relay);
        }
    }
}

void draw_lobby(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    void* ud = np->user_data;
    draw_netplay_view(m);
    // The back end is polled before the room is read, so the snapshot below reflects this frame.
    // The local card and readiness are reported before launch_ready is asked, which lets it take
    // them into account.
    if (np->poll) np->poll(ud);
    np_ingest_last_error(m, np);
    if (np_profile_is_psx(m) && np->offer_memory_card) np->offer_memory_card(ud, np_local_card_state(m), -1);
    if (np->set_local_game_ready) {
        // Ready takes two things: the launcher can launch, and the cartridge library agrees. A
        // game without a library, or a library without the callback, passes the second test.
        const LauncherCartridgeLibrary* lib = m->host.cartridge_library;
        const bool game = !lib || !lib->game_ready || lib->game_ready(lib->user_data);
        np->set_local_game_ready(ud, launcher_model_can_launch(m) && game ? 1 : 0);
    }
    if (np->launch_ready && np->launch_ready(ud)) np_try_launch(m);
    if (!in_lobby(m, np)) {
        np_muted(t, "Leaving lobby\u2026");
        return;
    }
    LobbySnapshot s;
    np_lobby_snapshot(m, np, &s);
    // Worked out before the side column is drawn, and also while the "Cartridges" tab is in front,
    // because the bubble on the "Chat" tab is coloured from it.
    const bool unread = np_lobby_chat_unread(m, np);
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // The columns add up to the full width: at 1000 the seats get 600, the gap 20 and the side
    // column 380. Below 920 the two are stacked instead.
    if (avail.x >= 920) {
        begin_container("lobby_seats", ImVec2(avail.x - 400, 0), 0, 0);
        seats_column(m, t, np, s);
        end_container(false);
        ImGui::SameLine(0, 20);
        begin_container("lobby_side", ImVec2(380, 0), 0, 0);
        side_column(m, theme, np, unread);
        end_container(false);
    } else {
        // ImGui 1.86 has no auto-resizing child: the seats take the height they measured last frame.
        begin_container("lobby_seats", ImVec2(0, 0));
        seats_column(m, t, np, s);
        end_container(true);
        ImGui::Dummy(ImVec2(0, 12));
        begin_container("lobby_side", ImVec2(0, side_tabs_shown(m) ? 520.0f : 320.0f), 0, 0);
        side_column(m, theme, np, unread);
        end_container(false);
    }
    draw_lobby_mods_popup(m, theme, np, s.local_is_host);
    // The file popup waits while the mods popup is wanted or the game itself is missing, so the
    // user first deals with those. It is called in the other frames even with nothing to show,
    // because it keeps track of the missing files itself.
    if (!m->np_mods_open && !s.cannot_launch) draw_lobby_mod_files_popup(m, theme, np, s.local_is_host);
    settings_modal(m, theme, np, s);
    swap_prompt(t, np, s);
    rom_prompt(m, t, s);
}
