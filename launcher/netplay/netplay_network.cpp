#include "launcher/netplay/netplay_network.h"

#include <imgui.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"
#include "settings/host_paths.h"

namespace {

constexpr uint64_t kNetworkSettingsMax = 64u << 10;  // a handful of short lines

}  // namespace

std::string np_network_settings_path() { return host_base_file("saves/netplay/network settings"); }

bool np_load_network_settings(LauncherModel* m) {
    std::string why;
    FILE* f = outside_file_stream(np_network_settings_path().c_str(), kNetworkSettingsMax, &why);
    if (!f) return false;
    char line[320];
    while (std::fgets(line, sizeof line, f)) {
        const bool whole = std::strchr(line, '\n') != nullptr;
        line[std::strcspn(line, "\r\n")] = '\0';
        // The rest of an overlong line is not a line of its own.
        if (!whole)
            for (int c; (c = std::fgetc(f)) != EOF && c != '\n';) {}
        char* eq = std::strchr(line, '=');
        if (!eq || !eq[1]) continue;
        *eq = '\0';
        const char* value = eq + 1;
        if (std::strcmp(line, "lobby_url") == 0) {
            np_copy_text(m->lobby_url, sizeof m->lobby_url, value);
        } else if (std::strcmp(line, "preferred_ip") == 0) {
            np_copy_text(m->detected_ip, sizeof m->detected_ip, value);
            np_copy_text(m->preferred_ip, sizeof m->preferred_ip, value);
        } else if (std::strcmp(line, "preferred_port") == 0) {
            np_copy_text(m->preferred_port, sizeof m->preferred_port, value);
        }
    }
    std::fclose(f);
    return true;
}

namespace {

bool make_dir(const char* path) { return mkdir(path, 0755) == 0 || errno == EEXIST; }

}  // namespace

bool np_save_network_settings(const LauncherModel* m) {
    const std::string path = np_network_settings_path();
    const std::string netplay = path.substr(0, path.rfind('/')), saves = netplay.substr(0, netplay.rfind('/'));
    if (!make_dir(saves.c_str()) || !make_dir(netplay.c_str())) return false;
    char text[512];
    int n = std::snprintf(text, sizeof text, "lobby_url=%s\npreferred_ip=%s\npreferred_port=%s\n", m->lobby_url,
                          m->preferred_ip[0] ? m->preferred_ip : m->detected_ip, m->preferred_port);
    if (n < 0 || size_t(n) >= sizeof text) return false;
    return vantor_atomic_file_store(path.c_str(), text, size_t(n)) == 1;
}

bool np_valid_port(const char* text) {
    if (!text || !*text) return false;
    long v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + (*c - '0');
        if (v > 65535) return false;
    }
    return v >= 1;
}

void np_connect_and_list(LauncherModel* m) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    void* ud = np->user_data;
    if (m->settings.player_name[0] && np->set_player_name) np->set_player_name(ud, m->settings.player_name);
    const bool connected = np->connected && np->connected(ud);
    if ((np->connecting && np->connecting(ud)) || !np->connect || connected) {
        if (np->refresh_lobbies) np->refresh_lobbies(ud);
        m->np_listing_started = 1;
        if (connected) return;
    } else {
        np->connect(ud);
        if (np->refresh_lobbies) np->refresh_lobbies(ud);
        m->np_listing_started = 1;
    }
    np_copy_text(m->np_status, sizeof m->np_status, "Connecting to lobby server\u2026");
}

void np_refresh_host_ip(LauncherModel* m) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np) return;
    void* ud = np->user_data;
    m->np_address_count = 0;
    for (int i = 0; i < 8 && np->local_address_get; ++i) {
        NpLocalAddress a;
        std::memset(&a, 0, sizeof a);
        if (!np->local_address_get(ud, i, &a)) break;
        a.address[sizeof a.address - 1] = a.label[sizeof a.label - 1] = '\0';
        if (!a.address[0]) continue;
        bool seen = false;
        for (int j = 0; j < m->np_address_count; ++j) seen = seen || !std::strcmp(m->np_addresses[j].address, a.address);
        if (!seen) m->np_addresses[m->np_address_count++] = a;
    }
    if (m->np_address_count == 0 && np->primary_local_address) {
        char buf[64] = {};
        np->primary_local_address(ud, buf, sizeof buf);
        buf[sizeof buf - 1] = '\0';
        if (buf[0]) {
            NpLocalAddress& a = m->np_addresses[m->np_address_count++];
            std::memset(&a, 0, sizeof a);
            np_copy_text(a.address, sizeof a.address, buf);
            np_copy_text(a.label, sizeof a.label, "Local network");
        }
    }
    if (m->np_address_count == 0) {
        np_copy_text(m->detected_ip, sizeof m->detected_ip, "Unavailable");
        return;
    }
    const char* wanted = m->preferred_ip[0] ? m->preferred_ip : m->detected_ip;
    const NpLocalAddress* pick = &m->np_addresses[0];
    for (int j = 0; j < m->np_address_count; ++j)
        if (!std::strcmp(m->np_addresses[j].address, wanted)) pick = &m->np_addresses[j];
    char chosen[64];
    np_copy_text(chosen, sizeof chosen, pick->address);
    np_copy_text(m->detected_ip, sizeof m->detected_ip, chosen);
    np_copy_text(m->preferred_ip, sizeof m->preferred_ip, chosen);
}

bool np_udp_port_free(int port, bool* no_socket) {
    if (no_socket) *no_socket = false;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (no_socket) *no_socket = true;
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

int launcher_udp_prepare_guest_bind(char out[64]) {
    for (int port = 7778; port <= 7809; ++port) {
        bool no_socket = false;
        if (!np_udp_port_free(port, &no_socket)) continue;
        std::snprintf(out, 64, "0.0.0.0:%d", port);
        return 0;
    }
    return -1;
}

void np_copyable_readonly_input(const char* label, char* text, size_t size, const LauncherTheme* theme) {
    const LauncherColor& c = theme->control;
    const ImVec4 dim(c.r * 0.65f, c.g * 0.65f, c.b * 0.65f, c.a);
    const LauncherColor& t = theme->text_muted;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(t.r, t.g, t.b, t.a));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, dim);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, dim);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, dim);
    ImGui::InputText(label, text, size, ImGuiInputTextFlags_ReadOnly);
    ImGui::PopStyleColor(4);
}
