// The mode page (view 8), the sign-in page (view 9) and the lobby browser (view 3).
#include "launcher/netplay/np_widgets.h"
#include "launcher/netplay/netplay_pages.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/chat_panel.h"
#include "launcher/netplay/match_start.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_draw.h"
#include "launcher/netplay/netplay_errors.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

const char* const kOnlineBody =
    "Find players on the lobby server. Sign in with Discord so your name is yours across sessions.";
const char* const kNotAvailable = "Online play is not available in this build.";

bool s_network_settings_loaded = false;
double s_quiet_signin_since = -1.0;    // a saved sign-in is being checked since then
double s_signin_waiting_since = -1.0;  // the sign-in page waits for the browser since then

int auth_state(const VantorLauncherCNetplayCallbacks* np) {
    return np && np->auth_state ? np->auth_state(np->user_data) : 0;
}

void go_online(LauncherModel* m) {
    m->np_listing_started = 0;
    m->np_mode = 2;
    np_copy_text(m->np_status, sizeof m->np_status, "Connecting to lobby server\u2026");
    launcher_model_set_view(m, kViewLobbyBrowser);
}

int room_players_for_join(const LauncherModel* m, const NpLobbyInfo& info, bool lan) {
    if (info.max_players > 1) return std::min(info.max_players, 8);
    return np_room_limit(m, lan);
}

}  // namespace

const char* np_effective_name(const LauncherModel* m) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (np && np->auth_state && np->account_name && np->auth_state(np->user_data) == 2) {
        const char* a = np->account_name(np->user_data);
        if (a && *a) return a;
    }
    return m->settings.player_name;
}

void np_open_name_modal(LauncherModel* m) {
    np_copy_text(m->np_name_edit, sizeof m->np_name_edit, np_effective_name(m));
    m->np_name_error[0] = '\0';
    m->np_name_modal_open = 1;
}

void draw_netplay_view(LauncherModel* m) {
    if (g_moderation_notice[0]) ImGui::TextWrapped("%s", g_moderation_notice);
    const int n = m->host.netplay_player_count;
    if (!m->host.netplay_player_names || n <= 1) return;
    int& chosen = m->settings.netplay_player;
    const char* preview = chosen >= 0 && chosen < n && m->host.netplay_player_names[chosen] ? m->host.netplay_player_names[chosen] : "";
    ImGui::SetNextItemWidth(200);
    if (ImGui::BeginCombo("Your display##netplay_view", preview)) {
        for (int i = 0; i < n; ++i) {
            const char* name = m->host.netplay_player_names[i] ? m->host.netplay_player_names[i] : "*Unknown item*";
            ImGui::PushID(i);
            if (ImGui::Selectable(name, i == chosen)) chosen = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_tooltip("Only changes your view. Other players can use a different size.");
}

bool np_mode_card(const LauncherTheme* theme, const char* id, const char* title, const char* body, bool accent,
                  float width, bool enabled) {
    const LauncherTheme& t = *theme;
    ImGui::PushID(id);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::InvisibleButton("##card", ImVec2(width, 150));
    ImGui::EndDisabled();
    shim_publish((std::string("card:") + id).c_str());
    shim_publish(body);
    const bool hot = enabled && (ImGui::IsItemHovered() || ImGui::IsItemFocused());
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float alpha = enabled ? 1.0f : 0.5f;
    dl->AddRectFilled(a, b, ui_col(hot ? t.panel_hovered : t.panel, alpha), 10.0f);
    if (hot)
        dl->AddRect(a, b, ui_col(accent ? t.accent : t.focus_ring), 10.0f, 0, 2.0f);
    else
        dl->AddRect(a, b, ui_col(t.border, alpha), 10.0f, 0, 1.0f);
    dl->AddText(ImVec2(a.x + 20, a.y + 18), ui_col(accent ? t.accent2 : t.text, alpha), title);
    dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(a.x + 20, a.y + 50), ui_col(t.text_muted, alpha), body,
                nullptr, width - 48.0f);
    ImGui::PopID();
    return clicked && enabled;
}

void draw_netplay_mode_page(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    draw_netplay_view(m);
    if (np && np->poll) np->poll(np->user_data);
    const float avail = ImGui::GetContentRegionAvail().x;
    const float w = avail > 900 ? 420.0f : (avail - 30.0f) / 2.0f;
    ImGui::TextColored(ui_vec(t.accent2), "%s", "NETPLAY");
    np_wrapped(t.text_muted, "How do you want to play? You can change this any time by coming back here.",
            std::min(760.0f, avail));
    ImGui::Dummy(ImVec2(0, 18));
    const float top = ImGui::GetCursorPosY();
    if (np_mode_card(theme, "lan", "LAN / Direct IP",
                     "Play with someone on your network, or connect straight to an address they give you. No "
                     "account, no lobby server.",
                     false, w)) {
        m->np_listing_started = 0;
        m->np_mode = 1;
        m->np_status[0] = '\0';
        launcher_model_set_view(m, kViewLobbyBrowser);
    }

    bool enabled = false, checking = false, late = false, s = false;
    int a = 0;
    const char* body = kNotAvailable;
    if (np) {
        s = np->auth_state && np->sign_in_available && np->begin_sign_in && np->sign_in_available(np->user_data);
        a = auth_state(np);
        if (a == 1 && s) {
            const double now = g_np_clock();
            if (s_quiet_signin_since < 0) s_quiet_signin_since = now;
            checking = true;
            late = now - s_quiet_signin_since > 5.0;
            if (np->connect) {
                enabled = late;
                body = late ? kOnlineBody : "Checking your saved sign-in\u2026";
            }
        } else {
            s_quiet_signin_since = -1.0;
            if (np->connect) {
                enabled = true;
                body = s ? kOnlineBody : "Online play requires Discord sign-in. Sign-in is currently unavailable.";
            }
        }
    }
    ImGui::SameLine(0, 24);
    if (np_mode_card(theme, "online", "Online Netplay", body, true, w, enabled)) {
        if (auth_state(np) == 2)
            go_online(m);
        else
            launcher_model_set_view(m, kViewNetplayPage);
    }
    ImGui::SetCursorPosY(top + 190);
    if (s && a == 2) {
        np_muted(t, "Signed in as");
        ImGui::SameLine(0, 6);
        const char* name = np->account_name ? np->account_name(np->user_data) : nullptr;
        np_emoji_text(name ? name : "", 128, &t.good);
    } else if (checking) {
        np_muted(t, late ? "Still checking your saved sign-in. Online play requires sign-in."
                      : "Checking your saved sign-in\u2026");
    } else if (a == 3 && s) {
        const char* err = np->auth_error ? np->auth_error(np->user_data) : nullptr;
        char text[256];
        np_format(text, sizeof text, "Not signed in%s%s", err && *err ? " \u2014 " : "", err && *err ? err : "");
        np_wrapped(t.warn, text, 760);
    }
}

void draw_netplay_signin_page(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    int a = 0;
    if (np) {
        if (np->poll) np->poll(np->user_data);
        a = auth_state(np);
        if (a == 2) {
            go_online(m);
            return;
        }
    }
    ImGui::TextColored(ui_vec(t.accent2), "%s", "SIGN IN");
    np_wrapped(t.text,
            "Signing in with Discord gives you a name that is yours across sessions and devices, on this server and "
            "any other that uses it.",
            640);
    np_wrapped(t.text_muted,
            "Online play on this server needs an account. LAN and Direct IP do not \u2014 go back and pick those to "
            "play without signing in.",
            640);
    ImGui::Dummy(ImVec2(0, 16));
    if (a == 1) {
        const double now = g_np_clock();
        if (s_signin_waiting_since < 0) s_signin_waiting_since = now;
        ImGui::TextColored(ui_vec(t.accent2), "%s", "Waiting for Discord\u2026");
        np_wrapped(t.text_muted,
                "Finish signing in on the page that opened in your browser. This screen will move on by itself.", 640);
        if (now - s_signin_waiting_since > 10.0) {
            np_wrapped(t.text_muted,
                    "Still waiting. If the browser never opened, or you closed the page, start again:", 640);
            if (np_named_button("Retry Discord Sign In", ImVec2(240, 36))) {
                s_signin_waiting_since = now;
                if (np->begin_sign_in) np->begin_sign_in(np->user_data);
            }
        }
    } else {
        s_signin_waiting_since = -1.0;
        if (np_named_button("Sign in with Discord", ImVec2(240, 40)) && np && np->begin_sign_in)
            np->begin_sign_in(np->user_data);
        const char* err = a == 3 && np->auth_error ? np->auth_error(np->user_data) : nullptr;
        if (err && *err) np_wrapped(t.warn, err, 640);
    }
    ImGui::Dummy(ImVec2(0, 20));
    if (np_named_button("Back", ImVec2(120, 34))) launcher_model_set_view(m, kViewNetplayMode);
}

void np_join_selected(LauncherModel* m) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    void* ud = np->user_data;
    if (m->lobby_selected < 0) {
        np_copy_text(m->np_status, sizeof m->np_status, "Select a lobby from the server list.");
        return;
    }
    if (!np_disc_rule_passes(m)) {
        np_copy_text(m->np_status, sizeof m->np_status,
                     m->rom_message[0] ? m->rom_message : "Mount the supported .cue dump before joining.");
        return;
    }
    NpLobbyInfo info;
    std::memset(&info, 0, sizeof info);
    if (!np->lobby_get || !np->lobby_get(ud, m->lobby_selected, &info)) {
        np_copy_text(m->np_status, sizeof m->np_status, "Selected lobby is no longer available.");
        return;
    }
    info.id[sizeof info.id - 1] = '\0';
    if (info.locked) {
        m->np_join_password[0] = '\0';
        m->np_join_password_open = 1;
        return;
    }
    if (!np->join_lobby) return;
    char bind[64];
    if (launcher_udp_prepare_guest_bind(bind) != 0) {
        np_copy_text(m->np_status, sizeof m->np_status, "No free UDP port near 7778. Try again.");
        return;
    }
    const int r = np->join_lobby(ud, info.id, "", bind);
    if (r == -3) {
        np_copy_text(m->np_status, sizeof m->np_status,
                     "No LAN/Direct IP lobby at that address. If the host is online, join from the server list.");
        return;
    }
    if (r != 0) {
        np_copy_text(m->np_status, sizeof m->np_status, "Could not join lobby.");
        return;
    }
    const bool lan = std::strncmp(info.id, "lan:", 4) == 0;
    m->np_lan_lobby = lan;
    np_copy_text(m->np_lan_address, sizeof m->np_lan_address, lan ? info.id + 4 : "");
    m->np_room_max_players = room_players_for_join(m, info, lan);
}

namespace {

void lobby_row(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np, int i) {
    NpLobbyInfo info;
    std::memset(&info, 0, sizeof info);
    if (!np->lobby_get(np->user_data, i, &info)) return;
    info.id[sizeof info.id - 1] = info.name[sizeof info.name - 1] = info.country[sizeof info.country - 1] = '\0';
    ImGui::TableNextRow(0, 32);
    ImGui::TableNextColumn();
    ImGui::PushID(i);
    const float y = ImGui::GetCursorPosY();
    if (ImGui::Selectable("##lobby_row", i == m->lobby_selected,
                          ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap |
                              ImGuiSelectableFlags_AllowDoubleClick,
                          ImVec2(0, 32))) {
        m->np_status[0] = '\0';
        m->lobby_selected = i;
        if (ImGui::IsMouseDoubleClicked(0)) np_join_selected(m);
    }
    const float text_y = y + (32 - ImGui::GetFontSize()) * 0.5f;
    ImGui::SameLine();
    ImGui::SetCursorPosY(text_y);
    np_draw_country_flag(&t, info.country);
    const char* suffix = info.kind == 1 ? (info.locked ? "  [PSX-Link] [locked]" : "  [PSX-Link]")
                                        : (info.locked ? "  [locked]" : "");
    char name[96];
    np_format(name, sizeof name, "%s%s", info.name[0] ? info.name : "Unnamed lobby", suffix);
    np_emoji_text(name, sizeof name, nullptr);
    char cell[32];
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(text_y);
    np_format(cell, sizeof cell, "%d/%d", info.players, info.max_players);
    ImGui::TextUnformatted(cell);
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(text_y);
    if (info.spectators_allowed && info.spectator_seats > 0) {
        np_format(cell, sizeof cell, "%d/%d", info.spectators, info.spectator_seats);
        ImGui::TextUnformatted(cell);
    } else {
        np_muted(t, "No");
    }
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(text_y);
    if (info.latency_ms < 0) {
        np_muted(t, "\u2014");
    } else if (info.latency_estimated) {
        np_format(cell, sizeof cell, "~%d ms", info.latency_ms);
        np_muted(t, cell);
    } else {
        np_format(cell, sizeof cell, "%d ms", info.latency_ms);
        ImGui::TextUnformatted(cell);
    }
    ImGui::TableNextColumn();
    ImGui::SetCursorPosY(y + 4);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ImGui::GetContentRegionAvail().x - 64) * 0.5f));
    const bool can = m->host.netplay_enabled && np_disc_rule_passes(m);
    ImGui::BeginDisabled(!can);
    if (ImGui::Button("Join", ImVec2(64, 24)) && can) {
        m->lobby_selected = i;
        m->np_status[0] = '\0';
        np_join_selected(m);
    }
    char join_name[24];
    np_format(join_name, sizeof join_name, "Join %d", i);
    shim_publish(join_name);
    ImGui::EndDisabled();
    ImGui::PopID();
}

void players_online(LauncherModel* m, const LauncherTheme& t, const VantorLauncherCNetplayCallbacks* np) {
    void* ud = np->user_data;
    ImGui::TextColored(ui_vec(t.accent2), "%s", "PLAYERS ONLINE");
    const int k = np->online_player_count(ud);
    ImGui::SameLine();
    char count[16];
    np_format(count, sizeof count, "%d", k);
    np_muted(t, count);
    shim_tooltip("Players on the lobby server for this game.");
    if (k < 1) {
        np_muted(t, "Nobody else is online for this game.");
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 3));
    if (ImGui::BeginTable("netplay_online_table", 2, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("Player", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Where", ImGuiTableColumnFlags_WidthFixed, 72);
        for (int i = 0; i < k && i < 512; ++i) {
            NpOnlinePlayer p;
            std::memset(&p, 0, sizeof p);
            if (!np->online_player_get(ud, i, &p)) continue;
            p.name[sizeof p.name - 1] = p.account_id[sizeof p.account_id - 1] = '\0';
            p.country[sizeof p.country - 1] = p.lobby_name[sizeof p.lobby_name - 1] = '\0';
            if (!p.is_local && p.account_id[0] && vantor_moderation_level(p.account_id) == 2) continue;
            ImGui::PushID(i);
            ImGui::TableNextRow(0, 26);
            ImGui::TableNextColumn();
            np_draw_country_flag(&t, p.country);
            const char* name = p.name[0] ? p.name : "Player";
            if (p.is_local) {
                np_emoji_text(name, 96, &t.accent2);
                ImGui::SameLine();
                np_muted(t, "(you)");
            } else {
                np_emoji_text(name, 96, &t.text);
                np_player_menu(m, &t, p.account_id, name, nullptr);
                if (p.account_id[0] && vantor_moderation_level(p.account_id)) {
                    ImGui::SameLine();
                    np_muted(t, "(ignored)");
                }
            }
            ImGui::TableNextColumn();
            if (p.in_lobby) {
                ImGui::TextColored(ui_vec(p.hosting ? t.good : t.text), "%s", p.hosting ? "Hosting" : "In lobby");
                if (p.lobby_name[0] && ImGui::IsItemHovered()) {
                    ImGui::BeginTooltip();
                    np_emoji_text(p.lobby_name, sizeof p.lobby_name, nullptr);
                    ImGui::EndTooltip();
                }
            } else {
                np_muted(t, "Browsing");
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

}  // namespace

void draw_netplay(LauncherModel* m, const LauncherTheme* theme) {
    const LauncherTheme& t = *theme;
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    void* ud = np->user_data;
    if (m->np_mode == 2 && auth_state(np) != 2) {
        launcher_model_set_view(m, kViewNetplayPage);
        return;
    }
    draw_netplay_view(m);
    if (!s_network_settings_loaded) {
        s_network_settings_loaded = true;
        const bool read = np_load_network_settings(m);
        if (read && m->lobby_url[0] && np->set_lobby_url) np->set_lobby_url(ud, m->lobby_url);
        if (np->set_network_settings_loaded) np->set_network_settings_loaded(ud, 1);
        if (np->set_lobby_browser_open) np->set_lobby_browser_open(ud, 1);
        np_refresh_host_ip(m);
    }
    if (!np_effective_name(m)[0] && !m->np_name_modal_open && !m->np_name_prompted) {
        m->np_name_prompted = 1;
        np_open_name_modal(m);
    }
    bool first_listing = false;
    if (!m->np_listing_started) {
        if (m->np_mode == 1) {
            if (np->set_browse_mode) np->set_browse_mode(ud, 1);
            if (np->refresh_lobbies) np->refresh_lobbies(ud);
            m->np_listing_started = 1;
            m->np_status[0] = '\0';
        } else {
            np_connect_and_list(m);
            first_listing = true;
        }
        m->lobby_selected = -1;
    }
    if (np->poll) np->poll(ud);
    np_ingest_last_error(m, np);
    if (np->launch_ready && np->launch_ready(ud)) np_try_launch(m);

    const bool connected = np->connected && np->connected(ud);
    const bool connecting_status = std::strncmp(m->np_status, "Connecting", 10) == 0;
    if (connected && connecting_status) m->np_status[0] = '\0';
    if (!first_listing && !connected && !(np->connecting && np->connecting(ud)) && connecting_status)
        np_copy_text(m->np_status, sizeof m->np_status, "Could not reach lobby server.");

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const bool online = m->np_mode != 1;
    const bool players = online && np->online_player_count && np->online_player_get && avail.x >= 880;
    const bool chat = online && np->server_chat_send && np->server_chat_count && np->server_chat_get && connected &&
                      avail.y > 430;
    const float gap = std::max(10.0f, 2.0f * ImGui::GetStyle().ItemSpacing.y);
    const ImVec2 list_size(players ? avail.x - 320 : 0, chat ? avail.y - (230 + gap + 2) : 0);
    ImGui::BeginChild("netplay_lobbies", list_size);
    ImGui::TextColored(ui_vec(t.accent2), "%s", "LOBBIES");
    if (m->np_status[0]) ImGui::TextColored(ui_vec(t.warn), "%s", m->np_status);
    ImGui::Spacing();
    np_push_blocks(m);
    if (np->set_browse_mode) np->set_browse_mode(ud, online ? 2 : 1);
    const int n = np->lobby_count ? np->lobby_count(ud) : 0;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(14, 3));
    if (ImGui::BeginTable("netplay_lobby_table", 5, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("Lobby", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Players", ImGuiTableColumnFlags_WidthFixed, 64);
        ImGui::TableSetupColumn("Spectators", ImGuiTableColumnFlags_WidthFixed, 82);
        ImGui::TableSetupColumn("Latency", ImGuiTableColumnFlags_WidthFixed, 64);
        ImGui::TableSetupColumn("Join", ImGuiTableColumnFlags_WidthFixed, 80);
        ImGui::TableHeadersRow();
        if (n < 1) {
            ImGui::TableNextRow(0, 32);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted("No lobbies yet - host one.");
        }
        for (int i = 0; i < n && i < 1024 && np->lobby_get; ++i) lobby_row(m, t, np, i);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    ImGui::EndChild();
    if (players) {
        ImGui::SameLine(0, 20);
        ImGui::BeginChild("netplay_online", ImVec2(300, list_size.y));
        players_online(m, t, np);
        ImGui::EndChild();
    }
    if (chat) {
        ImGui::BeginChild("netplay_server_chat", ImVec2(0, 230));
        const ChatPanelIo io{ud, np->server_chat_send, np->server_chat_count, np->server_chat_get};
        bool refocus = m->np_server_chat_refocus != 0;
        draw_chat_panel(m, theme, io, "server_chat", "SERVER CHAT",
                        "Everyone online for this game sees this \u2014 no history, only what is said while you are "
                        "here.",
                        "Message everyone playing this game\u2026", "Server chat is not available right now.",
                        m->np_server_chat_edit, &m->np_server_chat_last, &refocus);
        m->np_server_chat_refocus = refocus;
        ImGui::EndChild();
    }
}
