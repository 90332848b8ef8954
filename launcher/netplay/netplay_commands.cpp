// The automation script's "netplay:" steps: each does one small thing through the back end and
// answers 1 done, 0 again next turn, -1 refused.
#include "launcher/netplay/netplay_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/lobby_room.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/netplay/match_start.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/netplay/netplay_text.h"

namespace {

// A whole decimal number lo..hi with nothing after it, else -1.
int number_in(const char* text, int lo, int hi) {
    if (!*text) return -1;
    long v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        v = v * 10 + (*c - '0');
        if (v > hi) return -1;
    }
    return v >= lo ? int(v) : -1;
}

bool in_lobby(const LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    return np->in_lobby ? np->in_lobby(np->user_data) != 0 : m->np_lan_lobby != 0;
}

bool starts(const char* text, const char* prefix, const char** rest) {
    const size_t n = std::strlen(prefix);
    if (std::strncmp(text, prefix, n) != 0) return false;
    *rest = text + n;
    return true;
}

int backend_delay(const VantorLauncherCNetplayCallbacks* np) {
    return np->input_delay ? np->input_delay(np->user_data) : -1;
}

void enter_lan_lobby(LauncherModel* m, const char* address, int players) {
    m->np_listing_started = 0;
    m->np_mode = 1;
    m->np_status[0] = '\0';
    launcher_model_set_view(m, kViewLobbyBrowser);
    m->np_lan_lobby = 1;
    m->np_host_lan = 1;
    m->np_room_max_players = players;
    np_copy_text(m->np_lan_address, sizeof m->np_lan_address, address);
}

int cmd_host(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const char* address) {
    void* ud = np->user_data;
    if (!np->create_lobby || !np_disc_rule_passes(m) || std::strlen(address) > 95) return -1;
    const char* colon = std::strrchr(address, ':');
    int port = colon ? number_in(colon + 1, 1, 65535) : -1;
    if (port < 0) port = 7777;
    if (!np_udp_port_free(port)) return -1;
    if (np->set_rollback_enabled) np->set_rollback_enabled(ud, m->np_rollback ? 1 : 0);
    if (np->set_prediction_window) np->set_prediction_window(ud, m->np_prediction);
    if (np->set_input_delay) np->set_input_delay(ud, m->np_input_delay);
    m->np_host_max_players = std::clamp(m->np_host_max_players, 2, np_room_limit(m, m->np_host_lan));
    if (np->create_lobby(ud, "Native LAN check", address, "", &m->settings, 1, m->np_host_max_players) != 0)
        return -1;
    enter_lan_lobby(m, address, m->np_host_max_players);
    std::fprintf(stderr, "[dbg] netplay-host seated=%d auto=%d\n", np->in_lobby ? np->in_lobby(ud) : 0,
                 m->np_manual_delay ? 0 : 1);
    return 1;
}

int cmd_join(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const char* arg) {
    if (!np->join_lobby || !np_disc_rule_passes(m)) return -1;
    const char* comma = std::strchr(arg, ',');
    if (!comma) return -1;
    const std::string host(arg, size_t(comma - arg));
    const char* bind = comma + 1;
    if (host.empty() || host.size() > 95 || std::strlen(bind) > 63) return -1;
    const std::string id = "lan:" + host;
    if (np->join_lobby(np->user_data, id.c_str(), "", bind) != 0) return -1;
    enter_lan_lobby(m, host.c_str(), launcher_model_netplay_room_max_players(m, 1));
    return 1;
}

int cmd_leave(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    if (!in_lobby(m, np)) return -1;
    m->np_lan_lobby = 0;
    m->np_settings_open = 0;
    m->np_mods_open = 0;
    s_lobby_rom_dismissed = false;
    m->np_room_max_players = 0;
    if (np->leave_lobby) np->leave_lobby(np->user_data);
    m->netplay_view_active = 1;
    m->view = kViewLobbyBrowser;  // straight to the browser, as the room's Leave does
    m->np_listing_started = 0;
    return 1;
}

int cmd_wait_rtt(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, int want) {
    void* ud = np->user_data;
    if (!in_lobby(m, np) || !np->member_count || !np->member_get) return 0;
    const int n = std::min(np->member_count(ud), 64);
    int peers = 0, rtt = -1;
    for (int i = 0; i < n; ++i) {
        NpLobbyMember r;
        std::memset(&r, 0, sizeof r);
        if (!np->member_get(ud, i, &r) || r.is_local) continue;
        ++peers;
        rtt = std::max(rtt, r.rtt_ms);
    }
    if (peers == 0 || rtt < want) return 0;
    std::fprintf(stderr, "[dbg] netplay-room peers=%d rtt_ms=%d auto=%d delay=%d backend_delay=%d\n", peers, rtt,
                 m->np_manual_delay ? 0 : 1, m->np_input_delay, backend_delay(np));
    return 1;
}

int cmd_play(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    if (!in_lobby(m, np)) return 0;
    LobbySnapshot s;
    np_lobby_snapshot(m, np, &s);
    if (!s.local_is_host) return -1;
    if (s.seated < 2 || s.cannot_launch || s.waiting_count || s.files_count || s.local_missing_count) return 0;
    const int rtt = np_lobby_max_peer_rtt_ms(np);
    const int started = np_lobby_start(m, np);
    std::fprintf(stderr, "[dbg] netplay-start rtt_ms=%d auto=%d delay=%d backend_delay=%d rollback=%d\n", rtt,
                 m->np_manual_delay ? 0 : 1, m->np_input_delay, backend_delay(np), m->np_rollback ? 1 : 0);
    return started ? 1 : -1;
}

}  // namespace

int np_debug_lan_command(LauncherModel* m, const char* cmd) {
    const VantorLauncherCNetplayCallbacks* np = m ? np_table(m) : nullptr;
    if (!np || !cmd) return -1;
    void* ud = np->user_data;
    if (np->poll) np->poll(ud);
    const char* arg = nullptr;
    // The lobby room has no cartridge tab in this launcher (no host cartridge service).
    if (starts(cmd, "panel=", &arg)) return -1;
    if (starts(cmd, "chat=", &arg)) {
        if (!m->np_lan_lobby || !np->lobby_chat_send) return -1;
        return np->lobby_chat_send(ud, arg) == 0 ? 1 : -1;
    }
    if (starts(cmd, "wait-chat=", &arg)) {
        const int n = number_in(arg, 1, 64);
        if (n < 0 || !np->lobby_chat_count) return -1;
        return np->lobby_chat_count(ud) >= n ? 1 : 0;
    }
    if (std::strcmp(cmd, "leave") == 0) return cmd_leave(m, np);
    if (starts(cmd, "host=", &arg)) return cmd_host(m, np, arg);
    if (starts(cmd, "join=", &arg)) return cmd_join(m, np, arg);
    if (starts(cmd, "wait-players=", &arg)) {
        const int n = number_in(arg, 2, 4);
        if (n < 0) return -1;
        if (!in_lobby(m, np) || !np->member_count) return 0;
        return np->member_count(ud) == n ? 1 : 0;
    }
    if (starts(cmd, "wait-rtt=", &arg)) {
        const int n = number_in(arg, 0, 60000);
        return n < 0 ? -1 : cmd_wait_rtt(m, np, n);
    }
    if (std::strcmp(cmd, "play") == 0) return cmd_play(m, np);
    if (std::strcmp(cmd, "wait-start") == 0) return 0;
    return -1;
}
