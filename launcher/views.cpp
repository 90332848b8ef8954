// The view switch, with the host told when the netplay views open and close, and the discs of a set.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "launcher/model_ops.h"

namespace {

bool netplay_view(int v) {
    return v == kViewLobbyBrowser || v == kViewLobbyRoom || v == kViewNetplayMode || v == kViewNetplayPage;
}

const char* disc_path(const LauncherModel* m, int i) {
    if (m->disc_paths[i][0]) return m->disc_paths[i];
    if (m->host.discs && m->host.discs[i].default_path) return m->host.discs[i].default_path;
    return "";
}

bool ends_with_sbi(const char* p) {
    const size_t n = std::strlen(p);
    if (n < 4) return false;
    const char* e = p + n - 4;
    return e[0] == '.' && std::tolower(static_cast<unsigned char>(e[1])) == 's' &&
           std::tolower(static_cast<unsigned char>(e[2])) == 'b' && std::tolower(static_cast<unsigned char>(e[3])) == 'i';
}

// The host's number of a disc, else its position + 1.
int disc_number(const LauncherModel* m, int i) {
    const int n = m->host.discs ? m->host.discs[i].number : 0;
    return n > 0 ? n : i + 1;
}

// The disc becomes the active one; a start entry of another disc no longer applies.
void make_active(LauncherModel* m, int disc) {
    m->active_disc = disc;
    const int sel = m->start_entry_selected;
    if (m->start_entries_enabled && sel >= 0 && sel < m->start_entry_count && sel < kLauncherStartEntries) {
        const StartEntry& e = m->start_entries[sel];
        if (e.kind == 1 && e.disc > 0 && e.disc != disc_number(m, disc)) m->start_entry_selected = -1;
    }
}

}  // namespace

void launcher_model_set_view(LauncherModel* m, int view) {
    if (!m) return;
    if (view == kViewCustomContent && !launcher_model_custom_content_available(m)) return;
    // A linked session whose back end lost its connection leaves no server lobby to go back to.
    const VantorLauncherCNetplayCallbacks* np = m->host.netplay;
    if (m->host.link_provider && m->host.link_provider->session && np && np->connected && !np->connected(np->user_data)) {
        m->join_code[0] = '\0';
        m->lobby_selected = -1;
    }
    if (netplay_view(view) && m->host.netplay_enabled && !m->netplay_view_active) {
        m->netplay_view_active = 1;
        if (m->host.on_netplay_view) m->host.on_netplay_view(1);
    }
    if (view == kViewDashboard && m->netplay_view_active) {
        m->netplay_view_active = 0;
        if (m->host.on_netplay_view) m->host.on_netplay_view(0);
    }
    if (m->view == kViewLobbyBrowser && view != kViewLobbyBrowser) m->lobby_browser_opened = 0;
    // Out of a lobby, the Transfer Pak room starts again on its Cartridges tab with a fresh chat.
    if (view != m->view && m->host.cartridge_library && m->host.cartridge_library->transfer_pak && np && np->in_lobby &&
        !np->in_lobby(np->user_data))
        m->np_lobby_tab = m->np_lobby_chat_seen = m->np_lobby_chat_last = 0;
    m->view = view;
}

void launcher_model_select_disc(LauncherModel* m, int disc) {
    if (!m || disc < 0 || disc >= m->disc_count || disc == m->active_disc) return;
    make_active(m, disc);
    launcher_model_set_rom(m, m->host.discs ? disc_path(m, disc) : "");
}

void launcher_model_select_disc(LauncherModel* m, int disc, bool adopt_active) {
    if (!adopt_active) {
        launcher_model_select_disc(m, disc);
        return;
    }
    if (!m || disc < 0 || disc >= m->disc_count) return;
    make_active(m, disc);
    const char* path = m->host.discs ? disc_path(m, disc) : "";
    if (m->host.rom_fixed && std::strcmp(path, m->rom_path) != 0) return;
    if (m->defer_rom_adoption && path[0]) {
        if (!m->prep_busy) lm_queue_rom(m, path);
        return;
    }
    m->pending_rom = 0;
    lm_adopt_rom(m, path);
}

void launcher_model_set_disc_path(LauncherModel* m, int disc, const char* path) {
    if (!m || disc < 0 || disc >= m->disc_count) return;
    if (!path) path = "";
    if (ends_with_sbi(path)) {
        const char* image = disc_path(m, disc);
        if (!image[0] || !m->host.sbi_matcher) {
            lm_copy_text(m->prep_error, sizeof m->prep_error,
                         "Select a supported disc first, then select its matching SBI file.");
            return;
        }
        m->prep_error[0] = '\0';
        char out[1024] = {}, message[640] = {};
        if (!m->host.sbi_matcher(image, path, out, sizeof out, message, sizeof message)) return;
        lm_copy_text(m->disc_paths[disc], sizeof m->disc_paths[disc], out);
    } else if (std::strlen(path) >= sizeof m->disc_paths[disc]) {
        // Refused rather than cut: a shortened path would name another file.
        lm_copy_text(m->prep_error, sizeof m->prep_error, "The game image path is too long.");
        return;
    } else {
        lm_copy_text(m->disc_paths[disc], sizeof m->disc_paths[disc], path);
    }
    if (disc == m->active_disc) launcher_model_set_rom(m, disc_path(m, disc));
}

int launcher_model_discs_ready_count(const LauncherModel* m) {
    if (!m) return 0;
    int n = 0;
    for (int i = 0; i < m->disc_count; ++i)
        if (lm_path_readable(disc_path(m, i))) ++n;
    return n;
}
