// The PLAY gate and the Transfer Pak rules of the controller ports.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"

namespace {

bool file_has_bytes(const char* path) {
    if (!path || !path[0]) return false;
    FILE* f = lm_open_picked(path);
    if (!f) return false;
    bool ok = std::fgetc(f) != EOF;
    std::fclose(f);
    return ok;
}

bool can_verify(const LauncherModel* m) {
    if (m->host.expected_crc32_set || m->host.expected_sha256_count > 0 || m->host.expected_sha1_count > 0) return true;
    for (int i = 0; i < m->host.known_image_count; ++i)
        if (m->host.known_images[i].accepted) return true;
    return false;
}

bool tpak_chosen(const LauncherModel* m, int port) {
    return m->pak_kind[port] == 1 || (m->pak_kind[port] == 0 && m->tpak_rom_path[port][0]);
}

}  // namespace

int launcher_model_can_launch(const LauncherModel* m) {
    if (!m) return 0;
    if (m->pending_rom) return 0;
    if (m->host.needs_system_key && !m->system_key_ready) return 0;
    if (m->host.rom_sources && !launcher_model_rom_sources_ready(const_cast<LauncherModel*>(m))) return 0;
    if (!launcher_model_system_files_ready(m)) return 0;
    if (m->host.custom_content && launcher_model_custom_content_busy(m)) return 0;
    if (!m->rom_loaded || std::strcmp(m->size_text, "--") == 0) return 0;
    if (m->host.patch_supported && m->settings.patch_enabled && !m->settings.patch_path[0]) return 0;
    if (m->profile && m->profile->disc_based) {
        if (m->disc_verdict == 0 || m->disc_verdict == 3) return 0;
    } else if (can_verify(m) && m->rom_state != kVerdictVerified) {
        return 0;
    }
    if (m->host.bios_required && launcher_model_bios_blocks_play(m)) return 0;
    if (m->prep_busy) return 0;
    if (m->host.link_provider && np_session_active(m->host.netplay)) {
        if (m->host.link_provider->ready && !m->host.link_provider->ready(m->host.link_provider->user_data)) return 0;
    } else if (launcher_model_tpak_blocking_port(m) >= 0) {
        return 0;
    }
    if (launcher_model_host_card_blocking_slot(m) >= 0) return 0;
    if (!launcher_model_peripherals_attached(m)) return 0;
    return m->rom_loaded;
}

int launcher_model_visible_player_count(const LauncherModel* m) {
    if (!m) return 1;
    int n = std::max(m->host.player_count, 1);
    for (int i = 0; m->host.fixed_types && i < m->host.fixed_type_count; ++i) {
        const FixedControllerType& t = m->host.fixed_types[i];
        if (t.id == m->settings.port_type[0] && (t.port_mask & 1) && t.max_players > 0 && t.max_players < n) {
            n = t.max_players;
            break;
        }
    }
    if (n == 1 && m->host.ps_mouse_supported && m->settings.source[1] == 3) n = 2;
    n = std::min(n, 8);
    if (m->profile && lps_streq_ci(m->profile->id, "psx") && !m->settings.multitap) n = std::min(n, 2);
    return n;
}

bool launcher_model_peripherals_attached(const LauncherModel* m) {
    for (int i = 0; m->host.peripherals && i < m->host.peripheral_count; ++i)
        if (!m->host.peripherals[i].attached) return false;
    return true;
}

int launcher_model_pak_ports(const LauncherModel* m) {
    if (!m) return 0;
    int n;
    if (m->profile && m->profile->has_paks)
        n = m->host.pak_port_limit <= 0 ? 0 : launcher_model_visible_player_count(m);
    else
        n = std::min(launcher_model_visible_player_count(m), m->host.pak_port_limit);
    return std::clamp(n, 0, 4);
}

void lm_refresh_tpak_files(LauncherModel* m, int port) {
    if (port < 0 || port > 3) return;
    m->tpak_rom_ok[port] = file_has_bytes(m->tpak_rom_path[port]);
    m->tpak_save_ok[port] = file_has_bytes(m->tpak_save_path[port]);
}

void lm_inspect_tpak(LauncherModel* m, int port) {
    if (port < 0 || port > 3) return;
    std::memset(&m->tpak_info[port], 0, sizeof m->tpak_info[port]);
    m->tpak_inspected[port] = 0;
    if (m->host.tpak_check_files) lm_refresh_tpak_files(m, port);
    if (!m->host.inspect_pak || !m->tpak_rom_path[port][0]) return;
    TpakInfo info{};
    const char* save = m->tpak_save_path[port][0] ? m->tpak_save_path[port] : nullptr;
    if (m->host.inspect_pak(m->tpak_rom_path[port], save, &info, 0)) {
        info.text[sizeof info.text - 1] = '\0';
        m->tpak_info[port] = info;
        m->tpak_inspected[port] = 1;
    }
}

int launcher_model_tpak_blocking_port(const LauncherModel* m) {
    if (!m || !m->host.tpak_check_files || m->host.in_game) return -1;
    int ports = launcher_model_pak_ports(m);
    for (int p = 0; p < ports; ++p) {
        if (m->host.link_provider && !m->tpak_rom_path[p][0]) continue;
        if (!tpak_chosen(m, p)) continue;
        if (!m->tpak_rom_ok[p] || !m->tpak_save_ok[p]) return p;
        if (m->tpak_inspected[p] && (m->tpak_info[p].rom_problem || m->tpak_info[p].save_problem)) return p;
    }
    return -1;
}

int lm_tpak_refused(LauncherModel* m, int port, const char* rom, const char* save) {
    if (port < 0 || port > 3) return 0;
    m->tpak_message[port][0] = '\0';
    if (!m->host.inspect_pak || !rom || !rom[0]) return 0;
    const bool with_save = save && save[0];
    TpakInfo info{};
    if (!m->host.inspect_pak(rom, with_save ? save : nullptr, &info, 0)) return 0;
    if (!info.rom_problem && !(with_save && info.save_problem)) return 0;
    info.text[sizeof info.text - 1] = '\0';
    lm_copy_text(m->tpak_message[port], sizeof m->tpak_message[port],
              info.text[0] ? info.text : "This file cannot be used here.");
    return 1;
}

void launcher_model_set_tpak_rom(LauncherModel* m, int port, const char* path) {
    if (!m || port < 0 || port >= launcher_model_pak_ports(m)) return;
    const char* p = path ? path : "";
    if (p[0] && lm_tpak_refused(m, port, p, m->tpak_save_path[port])) return;
    if (m->host.tpak_check_files && std::strcmp(p, m->tpak_rom_path[port]) != 0) m->tpak_save_path[port][0] = '\0';
    lm_copy_text(m->tpak_rom_path[port], sizeof m->tpak_rom_path[port], p);
    if (p[0]) m->pak_kind[port] = 1;
    lm_inspect_tpak(m, port);
}

int launcher_model_n64_pak_kind(const LauncherModel* m, int port) {
    if (!m || port < 0 || port >= launcher_model_pak_ports(m)) return 0;
    return tpak_chosen(m, port) ? 1 : 0;
}

void launcher_model_set_n64_pak_kind(LauncherModel* m, int port, int on) {
    if (!m || port < 0 || port > 3) return;
    if (port >= launcher_model_pak_ports(m)) {
        if (on) m->pak_kind[port] = 1;
        return;
    }
    int& kind = m->pak_kind[port];
    bool set_on = false;
    if (kind == 1) {
        if (!on) kind = -1;
    } else if (kind == 0) {
        bool has_rom = m->tpak_rom_path[port][0] != '\0';
        if ((on != 0) != has_rom) {
            kind = on ? 1 : -1;
            set_on = on != 0;
        }
    } else if (on) {
        kind = 1;
        set_on = true;
    }
    if (set_on && m->host.tpak_check_files) lm_refresh_tpak_files(m, port);
}
