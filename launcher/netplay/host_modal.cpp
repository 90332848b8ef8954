// The "Host Lobby" modal: the lobby's name, type, player count, spectators, password and the
// address and port other players use to reach this machine.
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "launcher/netplay/np_widgets.h"
#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

// The modal's message; emptied whenever the modal is not shown.
char host_create_status[160];

// Returns buf so that the call can stand as an argument. The text lasts until the same buffer is
// filled again.
const char* address_text(const NpLocalAddress& a, char* buf, size_t size) {
    if (a.label[0])
        np_format(buf, size, "%s (%s)", a.address, a.label);
    else
        np_copy_text(buf, size, a.address);
    return buf;
}

// Online rooms try the chosen port and up to 31 above it; a LAN room only the chosen one.
int free_host_port(int port, bool lan) {
    // Port 7000 online tries 7000 to 7031; port 65520 stops at 65535, the highest UDP port. On a
    // LAN the loop runs once.
    const int last = lan ? port : std::min(port + 31, 65535);
    for (int p = port; p <= last; ++p)
        if (np_udp_port_free(p)) return p;
    // No port in the range was free; np_host_create turns this into the busy-port message.
    return -1;
}

// Both texts name the port the player entered, not the last one tried.
void busy_port_status(const LauncherModel* m, bool lan) {
    if (lan)
        np_format(host_create_status, sizeof host_create_status,
                  "Port %s is already in use. Choose a different port for this LAN lobby.", m->preferred_port);
    else
        np_format(host_create_status, sizeof host_create_status, "No free UDP port near %s. Try again.",
                  m->preferred_port);
}

}  // namespace

// The host's room_size answer counts when it is above 1, otherwise player_count does. An answer of
// 12 gives 8; an answer of 0 with a player_count of 4 gives 4. The result stays within 2..8, which
// the std::clamp calls rely on, since their lower bound is 2.
int np_room_limit(const LauncherModel* m, bool lan) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (np && np->room_size) {
        const int a = np->room_size(np->user_data, lan ? 1 : 0);
        if (a > 1) return std::min(a, 8);
    }
    return m->host.player_count >= 2 ? std::min(m->host.player_count, 8) : 2;
}

// A build that is not disc based passes without an image; a disc build needs one that is loaded
// and verified.
bool np_disc_rule_passes(const LauncherModel* m) {
    if (!m->profile || !m->profile->disc_based) return true;
    return m->rom_loaded && m->rom_state == kVerdictVerified;
}

// detected_ip can hold a status word in place of an address, so both words are ruled out along
// with the empty text. np_host_create builds the lobby address from this field and does not test
// it again.
bool np_host_can_create(const LauncherModel* m) {
    const char* ip = m->detected_ip;
    return np_valid_port(m->preferred_port) && ip[0] && std::strcmp(ip, "Unavailable") != 0 &&
           std::strcmp(ip, "Detecting...") != 0 && np_table(m) && np_disc_rule_passes(m);
}

// Checks the name, finds a port, passes the options on and creates the lobby. An early return
// skips the last lines, so the modal stays open and nothing is saved; success stores the address
// and closes it.
void np_host_create(LauncherModel* m) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    void* ud = np->user_data;
    // An empty name is not checked, because a default replaces it below. The refusal goes to
    // np_host_error, which is drawn at the name field and cleared when the name is edited.
    if (np->name_rejected && m->lobby_name[0] && np->name_rejected(ud, m->lobby_name)) {
        np_copy_text(m->np_host_error, sizeof m->np_host_error, "That lobby name can't be used. Please rename the lobby.");
        return;
    }
    if (!np->create_lobby) return;
    const bool lan = m->np_host_lan != 0;
    // An online room needs the server, so the connection is requested before the lobby is created;
    // a LAN room skips it.
    if (!lan) np_connect_and_list(m);
    char address[96];
    np_format(address, sizeof address, "%s:%s", m->detected_ip, m->preferred_port);
    const int port = std::atoi(m->preferred_port);
    const int free_port = free_host_port(port, lan);
    if (free_port < 0) {
        busy_port_status(m, lan);
        return;
    }
    // When 7000 is busy and 7001 is free, the address is written again with 7001, so players are
    // given the port that was found.
    if (free_port != port) np_format(address, sizeof address, "%s:%d", m->detected_ip, free_port);
    const char* name = m->lobby_name[0] ? m->lobby_name : "Netplay Lobby";
    // The limit depends on the room kind, so the count is clamped once more before the host
    // receives it.
    m->np_host_max_players = std::clamp(m->np_host_max_players, 2, np_room_limit(m, lan));
    // The rollback options go out before create_lobby, so they are set when the room is made. Each
    // callback is optional.
    if (np->set_rollback_enabled) np->set_rollback_enabled(ud, m->np_rollback ? 1 : 0);
    if (np->set_prediction_window) np->set_prediction_window(ud, m->np_prediction);
    if (np->set_input_delay) np->set_input_delay(ud, m->np_input_delay);
    const int r = np->create_lobby(ud, name, address, m->np_host_password, &m->settings, lan ? 1 : 0,
                                   m->np_host_max_players);
    // The host can still report the port as taken although the probe found it free; the player
    // then reads the same text as after a failed probe.
    if (r == -4) {
        busy_port_status(m, lan);
        return;
    }
    if (r != 0) {
        np_copy_text(host_create_status, sizeof host_create_status, "Could not create lobby.");
        return;
    }
    // Takes the port back out of the address, so a shifted port becomes the preferred one. The
    // search is for the last colon, as the address part may contain colons itself.
    const char* colon = std::strrchr(address, ':');
    np_copy_text(m->preferred_port, sizeof m->preferred_port, colon ? colon + 1 : "");
    np_copy_text(m->np_lan_address, sizeof m->np_lan_address, address);
    np_copy_text(m->preferred_ip, sizeof m->preferred_ip, m->detected_ip);
    // Saved after the port and IP fields are updated, so the settings hold the values this lobby
    // uses.
    np_save_network_settings(m);
    m->np_room_max_players = m->np_host_max_players;
    host_create_status[0] = '\0';
    // An online room also counts as a LAN lobby when the server connection is not up or the host
    // cannot report it.
    m->np_lan_lobby = lan || !(np->connected && np->connected(ud));
    m->np_host_modal_open = 0;
}

// Points at the module's own buffer, so the text changes with the next attempt and is empty while
// the modal is hidden.
const char* np_host_status() { return host_create_status; }

void draw_netplay_host_modal(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const char* id = "Host Lobby";
    // np_host_modal_open is the request and the popup follows it. The popup is opened once, and
    // ImGuiCond_Appearing centers it just then, so the player can move it afterwards.
    if (m->np_host_modal_open && !ImGui::IsPopupOpen(id)) {
        const ImGuiViewport* vp = ImGui::GetMainViewport();
        ImGui::OpenPopup(id);
        ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f),
                                ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    }
    ImGui::SetNextWindowSize(ImVec2(520, 0));
    // When BeginPopupModal returns false, EndPopup must not be called, so this path leaves at
    // once. It also drops the old message before the modal is shown again.
    if (!ImGui::BeginPopupModal(id, nullptr, 0)) {
        host_create_status[0] = '\0';
        return;
    }
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    // Without a callback table the modal is still drawn; the parts that call the host test np
    // first.
    void* ud = np ? np->user_data : nullptr;
    np_muted(t, "Lobby name");
    ImGui::SetNextItemWidth(430);
    if (ImGui::InputText("##host_lobby_name", m->lobby_name, sizeof m->lobby_name))
        m->np_host_error[0] = '\0';
    else if (m->np_host_error[0])
        np_wrapped(t.warn, m->np_host_error, 430);
    ImGui::Spacing();

    const bool kinds = np && np->psx_link_active && np->psx_link_active(ud);
    int kind = 0;
    if (kinds) {
        kind = np->psx_link_mode ? np->psx_link_mode(ud) : 0;
        np_muted(t, "Lobby Type");
        ImGui::SetNextItemWidth(220);
        if (ImGui::BeginCombo("##host_lobby_kind", kind == 1 ? "PSX-Link \u2014 2 consoles, 4 players"
                                                             : "Standard \u2014 1 console, 2 players")) {
            if (ImGui::Selectable("Standard \u2014 1 console, 2 players", kind == 0) && np->set_psx_link_mode)
                np->set_psx_link_mode(ud, 0);
            if (ImGui::Selectable("PSX-Link \u2014 2 consoles, 4 players", kind == 1) && np->set_psx_link_mode)
                np->set_psx_link_mode(ud, 1);
            ImGui::EndCombo();
            // Asks the host again after the choice, so the rest of this frame follows the mode it
            // actually took.
            kind = np->psx_link_mode ? np->psx_link_mode(ud) : 0;
        }
        if (kind == 1) {
            np_muted(t, "P1/P2 on console A, P3/P4 on console B");
            // PSX-Link sets four players, still subject to the clamp below.
            m->np_host_max_players = 4;
        }
        ImGui::Spacing();
    }

    const int limit = np_room_limit(m, m->np_host_lan), online = np_room_limit(m, false);
    // Brings a count from another room kind into range: 8 chosen online becomes 2 when the LAN
    // limit is 2.
    m->np_host_max_players = std::clamp(m->np_host_max_players, 2, limit);
    np_muted(t, "Max Players");
    // The list is locked when 2 is the only possible count, or when the lobby type decides it.
    const bool locked = limit <= 2 || kinds;
    ImGui::BeginDisabled(locked);
    ImGui::SetNextItemWidth(140);
    char current[16];
    np_format(current, sizeof current, "%d", m->np_host_max_players);
    if (ImGui::BeginCombo("##host_max_players", current)) {
        for (int n = 2; n <= limit; ++n) {
            char item[16];
            np_format(item, sizeof item, "%d", n);
            if (ImGui::Selectable(item, n == m->np_host_max_players)) {
                m->np_host_max_players = n;
                // Each player count can have its own rollback default. A negative answer, or no
                // callback, keeps the current setting.
                const int r = np && np->rollback_default ? np->rollback_default(ud, n) : -1;
                if (r >= 0) m->np_rollback = r != 0;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    char hint[96];
    // Shown when a LAN room holds fewer players than an online one, for example 2 against 4, so
    // the player learns that hosting online allows more.
    if (m->np_host_lan && !kinds && online > limit) {
        ImGui::SameLine();
        np_format(hint, sizeof hint, "(LAN / Direct IP rooms are %d-player)", limit);
        np_muted(t, hint);
        np_format(hint, sizeof hint, "Host online for up to %d players.", online);
        np_muted(t, hint);
    } else if (locked) {
        ImGui::SameLine();
        np_muted(t, kind == 1 ? "(set by lobby type)" : kinds ? "(one console seats 2)" : "(this game is 2-player)");
    }

    // Spectators are offered for online rooms, and only when the host can both report and change
    // the setting.
    if (!m->np_host_lan && np && np->spectators_allowed && np->set_spectators_allowed) {
        ImGui::Spacing();
        bool allow = np->spectators_allowed(ud) != 0;
        if (ImGui::Checkbox("Allow Spectators", &allow)) np->set_spectators_allowed(ud, allow ? 1 : 0);
        ImGui::SameLine();
        np_muted(t, "up to 4, on top of the players");
    }

    ImGui::Spacing();
    if (ImGui::BeginTable("##host_lan_conn", 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("ip");
        ImGui::TableSetupColumn("port");
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        np_muted(t, "Advertised IP Address");
        ImGui::TableNextColumn();
        np_muted(t, "Port");
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        char label[140];
        // A choice is drawn from two addresses up; otherwise the detected one stands in a
        // read-only field.
        if (m->np_address_count >= 2) {
            int shown = 0;
            for (int i = 0; i < m->np_address_count; ++i)
                if (!std::strcmp(m->np_addresses[i].address, m->detected_ip)) shown = i;
            ImGui::SetNextItemWidth(260);
            if (ImGui::BeginCombo("##host_ip", address_text(m->np_addresses[shown], label, sizeof label))) {
                for (int i = 0; i < m->np_address_count; ++i) {
                    // Two entries may show the same text, so the index gives each its own ID.
                    ImGui::PushID(i);
                    const bool picked = ImGui::Selectable(address_text(m->np_addresses[i], label, sizeof label), i == shown);
                    shim_publish_label(label);
                    if (picked) {
                        // detected_ip is what the lobby address is built from now; preferred_ip
                        // keeps the choice in the saved settings.
                        np_copy_text(m->detected_ip, sizeof m->detected_ip, m->np_addresses[i].address);
                        np_copy_text(m->preferred_ip, sizeof m->preferred_ip, m->np_addresses[i].address);
                        np_save_network_settings(m);
                    }
                    ImGui::PopID();
                }
                ImGui::EndCombo();
            }
            shim_publish("##host_ip");
        } else {
            ImGui::SetNextItemWidth(260);
            ImGui::InputText("##host_ip", m->detected_ip, sizeof m->detected_ip, ImGuiInputTextFlags_ReadOnly);
        }
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(90);
        ImGui::InputText("##host_port", m->preferred_port, sizeof m->preferred_port, ImGuiInputTextFlags_CharsDecimal);
        shim_publish("##host_port");
        // Saves once when the player leaves the field after a change, not at each keystroke.
        if (ImGui::IsItemDeactivatedAfterEdit()) np_save_network_settings(m);
        ImGui::EndTable();
    }

    ImGui::Spacing();
    np_muted(t, "Password (optional)");
    ImGui::SetNextItemWidth(430);
    ImGui::InputText("##host_password", m->np_host_password, sizeof m->np_host_password,
                     ImGuiInputTextFlags_Password);
    ImGui::Spacing();
    if (np_named_button("Cancel", ImVec2(120, 0))) {
        // The flag has to be cleared too, or the test at the top would open the popup again on the
        // next frame.
        m->np_host_modal_open = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    const bool can = np_host_can_create(m);
    ImGui::BeginDisabled(!can);
    const bool create = np_named_button("Create Lobby", ImVec2(150, 0));
    ImGui::EndDisabled();
    if (!can) shim_tooltip(m->rom_message[0] ? m->rom_message : "Mount the supported .cue dump for netplay.", 0.0f);
    if (create && can) {
        np_host_create(m);
        // np_host_create clears the flag on success; after a failure the modal stays, with its
        // entries kept for another try.
        if (!m->np_host_modal_open) ImGui::CloseCurrentPopup();
    }
    // Drawn after the create step, so a failure shows in the same frame.
    if (host_create_status[0]) np_wrapped(t.warn, host_create_status, 480);
    // Also closes the popup when the flag was cleared by something other than its buttons.
    if (!m->np_host_modal_open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
