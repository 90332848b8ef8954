// Players, ports and input sources: visible players and tabs, the port types a player may choose and
// why one is refused, the source rules between players, and the model side of binding capture.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"

const int32_t kPsxGamepadBindOrder[24] = {0, 1, 2, 3, 16, 17, 18, 19, 6, 5, 7, 4,
                                          20, 21, 22, 23, 8, 9, 10, 11, 14, 15, 12, 13};

namespace {

constexpr char kDash[] = "\xE2\x80\x94";

bool is_psx(const LauncherModel* m) { return m->profile && m->profile->id && !std::strcmp(m->profile->id, "psx"); }
bool profile_is(const LauncherModel* m, const char* id) {
    return m->profile && m->profile->id && !std::strcmp(m->profile->id, id);
}
bool profile_has_pad_modes(const LauncherModel* m) { return m->profile && m->profile->pad_mode_count > 0; }

int put(PortTypeItem* items, int capacity, int n, PortTypeItem item) {
    if (n < capacity) items[n] = item;
    return n + 1;
}

int clamp_player(int p) { return std::clamp(p, 0, kLauncherPlayers - 1); }

void clear_device(LauncherModel* m, int p) {
    LauncherSettingsRecord& s = m->settings;
    s.gamepad_identity[p][0] = '\0';
    s.gamepad_name[p][0] = '\0';
    s.gamepad_guid[p][0] = '\0';
    s.gamepad_instance[p] = 0;
    m->resolved_pad[p] = 0;
    m->source_label[p][0] = '\0';
}

// To none, keeping a previous pointer source in pointer_memory.
void set_none(LauncherModel* m, int p, bool clear) {
    int& src = m->settings.source[p];
    if (src == 3 || src == 4) m->pointer_memory[p] = src;
    src = 0;
    if (clear) clear_device(m, p);
}

// The first other visible player on a pointer device, or -1.
int pointer_user(const LauncherModel* m, int player) {
    const int visible = launcher_model_visible_player_count(m);
    for (int q = 0; q < visible && q < kLauncherPlayers; ++q) {
        if (q == player) continue;
        if (player == 0 && q == 1 && is_psx(m) && m->host.ps_mouse_supported && m->host.player_count == 1) continue;
        if (launcher_model_port_type_pointer(m, q)) return q;
    }
    return -1;
}

int binding_rows(const LauncherModel* m) {
    int n = m->profile ? m->profile->button_count : 12;
    if (m->profile)
        for (int i = 0; i < m->profile->pad_mode_count; ++i)
            if (m->profile->pad_modes[i].value == m->settings.port_type[clamp_player(m->selected_player)]) {
                n = m->profile->pad_modes[i].button_count;
                break;
            }
    return std::min(n + m->host.extra_action_count, kLauncherButtons);
}

}  // namespace

int launcher_model_controller_port(const LauncherModel* m, int tab) {
    if (tab < 0) return -1;
    if (m->host.port_flags) {
        for (int bit = 0; bit < 8; ++bit)
            if ((m->host.port_flags >> bit) & 1 && tab-- == 0) return bit;
        return -1;
    }
    return tab < launcher_model_visible_player_count(m) ? tab : -1;
}

int launcher_model_player_tab(const LauncherModel* m) {
    if (!m || m->host.single_player_tab) return 0;
    int n = m->host.port_flags ? __builtin_popcount(unsigned(m->host.port_flags) & 0xff) : launcher_model_visible_player_count(m);
    if (n >= 2 && m->player_tab >= 0) return std::min(m->player_tab, n - 1);
    return 0;
}

bool launcher_model_negcon_mode_available(const LauncherModel* m) { return m->host.negcon_supported && is_psx(m); }

int launcher_model_netplay_room_max_players(const LauncherModel* m, int mode) {
    if (!m) return 2;
    if (m->host.netplay_enabled) {
        int n = np_room_capacity(m->host.netplay, mode);
        if (n > 1) return std::min(n, 8);
    }
    return m->host.player_count >= 2 ? std::min(m->host.player_count, 8) : 2;
}

int launcher_model_player_port_types(const LauncherModel* m, int player, PortTypeItem* items, int capacity) {
    int n = 0;
    if (m->host.fixed_types) {
        if (player < 0 || player >= m->host.player_count) return 0;
        for (int i = 0; i < m->host.fixed_type_count; ++i) {
            const FixedControllerType& t = m->host.fixed_types[i];
            if ((t.port_mask >> player) & 1 && t.label) n = put(items, capacity, n, {t.id, 0, t.label, t.help});
        }
        return n;
    }
    const LauncherSystemProfile* p = m->profile;
    if (!m->host.port_types) return 0;
    if (m->host.pad_modes) {
        if (p && p->pad_mode_count > 0) {
            for (int i = 0; i < p->pad_mode_count; ++i)
                n = put(items, capacity, n, {p->pad_modes[i].value, 0, p->pad_modes[i].label, p->pad_modes[i].help});
        } else {
            n = put(items, capacity, n, {1, 0, "Analog", nullptr});
            n = put(items, capacity, n, {2, 0, "D-Pad", nullptr});
        }
        if (p && is_psx(m)) {
            if (m->host.dualshock_hold_supported)
                n = put(items, capacity, n, {4, 0, "DualShock (Analog)", "DualShock held in analog mode; F3 does not switch it."});
            if (m->host.negcon_supported)
                n = put(items, capacity, n, {3, 0, "NeGcon", "Namco neGcon racing pad; twist with the left stick."});
        }
    } else if (!p) {
        const int d = m->host.default_port_type;
        n = put(items, capacity, n, {d, 0, d == 1 ? "Analog" : d == 2 ? "D-Pad" : kDash, nullptr});
    } else {
        const int d = m->host.default_port_type;
        const LauncherPadMode* row = nullptr;
        for (int i = 0; i < p->locked_pad_mode_count && !row; ++i)
            if (p->locked_pad_modes[i].value == d) row = &p->locked_pad_modes[i];
        for (int i = 0; i < p->pad_mode_count && !row; ++i)
            if (p->pad_modes[i].value == d) row = &p->pad_modes[i];
        if (d == 3 && is_psx(m) && m->host.negcon_supported)
            n = put(items, capacity, n, {3, 0, "NeGcon", "Namco neGcon racing pad; twist with the left stick."});
        else
            n = put(items, capacity, n, {d, 0, row && row->label ? row->label : kDash, row ? row->help : nullptr});
    }
    if (p && is_psx(m)) {
        if (m->host.ps_mouse_supported) n = put(items, capacity, n, {-1, 3, "PS1 Mouse", "Sony PS1 Mouse, driven by your mouse."});
        if (m->host.guncon_supported) n = put(items, capacity, n, {-1, 4, "GunCon", "Namco GunCon, aimed and fired with your mouse."});
    }
    return n;
}

int launcher_model_port_type_pointer(const LauncherModel* m, int player) {
    if (player < 0 || player >= kLauncherPlayers || !is_psx(m)) return 0;
    int src = m->settings.source[player];
    if (src == 0) src = m->pointer_memory[player];
    if (src == 3 && m->host.ps_mouse_supported) return 3;
    if (src == 4 && m->host.guncon_supported) return 4;
    return 0;
}

int launcher_model_port_type_index(const LauncherModel* m, int player) {
    if (player < 0 || player >= kLauncherPlayers) return -1;
    PortTypeItem items[12];
    const int n = std::min(launcher_model_player_port_types(m, player, items, 12), 12);
    if (const int ptr = launcher_model_port_type_pointer(m, player)) {
        for (int i = 0; i < n; ++i)
            if (items[i].pointer_kind == ptr) return i;
        return -1;
    }
    int value = m->settings.port_type[player];
    if (m->host.fixed_types) {
        for (int i = 0; i < n; ++i)
            if (items[i].value == value) return i;
        return -1;
    }
    if (m->host.port_types && m->host.pad_modes) {
        if (!profile_has_pad_modes(m) && m->settings.source[player] == 1 && value == 1) value = 2;
        for (int i = 0; i < n; ++i)
            if (items[i].pointer_kind == 0 && items[i].value == value) return i;
        return -1;
    }
    return n > 0 && items[0].pointer_kind == 0 ? 0 : -1;
}

const char* launcher_model_port_type_unavailable(const LauncherModel* m, int player, int item) {
    static char reason[96];
    PortTypeItem items[12];
    const int n = std::min(launcher_model_player_port_types(m, player, items, 12), 12);
    if (item < 0 || item >= n) return "Not offered for this game.";
    if (m->host.fixed_types && player >= launcher_model_visible_player_count(m)) return "This port is disabled.";
    const PortTypeItem& it = items[item];
    if (it.pointer_kind == 0) {
        if (m->host.pad_modes && !profile_has_pad_modes(m) && player >= 0 && player < kLauncherPlayers &&
            m->settings.source[player] == 1 && it.value == 1)
            return "A keyboard has no analog sticks.";
        return nullptr;
    }
    const int q = pointer_user(m, player);
    if (q < 0) return nullptr;
    std::snprintf(reason, sizeof reason, "Player %d's %s already uses the mouse.", q + 1,
                  launcher_model_port_type_pointer(m, q) == 4 ? "GunCon" : "PS1 Mouse");
    return reason;
}

void launcher_model_set_source(LauncherModel* m, int player, int source, int device_index, const char* device_name,
                               const char* device_guid) {
    const int p = clamp_player(player);
    LauncherSettingsRecord& s = m->settings;
    s.keyboard_and_pad[p] = 0;
    if (source == 3 && is_psx(m) && m->host.ps_mouse_supported) {
        s.source[p] = 3;
        m->pointer_memory[p] = 3;
        clear_device(m, p);
    } else if (source == 4 && is_psx(m) && m->host.guncon_supported) {
        s.source[p] = 4;
        m->pointer_memory[p] = 4;
    } else if (source == 3 || source == 4) {
        set_none(m, p, false);
    } else if (source <= 0) {
        set_none(m, p, true);
    } else if (source == 1) {
        s.source[p] = 1;
        m->pointer_memory[p] = 0;
        clear_device(m, p);
    } else if (source == 2) {
        m->pointer_memory[p] = 0;
        s.gamepad_identity[p][0] = '\0';
        std::snprintf(s.gamepad_name[p], sizeof s.gamepad_name[p], "%s", device_name ? device_name : "");
        if (profile_is(m, "snes"))
            for (int q = 0; q < kLauncherPlayers; ++q)
                if (q != p && s.source[q] == 2 && s.gamepad_instance[q] == device_index + 1)
                    launcher_model_set_source(m, q, 0, -1, nullptr, nullptr);
        s.source[p] = 2;
        s.gamepad_instance[p] = device_index + 1;
        m->resolved_pad[p] = device_index;
        std::snprintf(m->source_label[p], sizeof m->source_label[p], "%s",
                      device_name && *device_name ? device_name : "Gamepad");
        std::snprintf(s.gamepad_guid[p], sizeof s.gamepad_guid[p], "%s", device_guid ? device_guid : "");
    } else {
        s.source[p] = 4;
        m->pointer_memory[p] = 4;
        clear_device(m, p);
    }
    if (m->host.port_types && m->host.pad_modes && !profile_has_pad_modes(m) && s.port_type[p] != 3) {
        if (s.source[p] == 1) s.port_type[p] = 2;
        else if (s.source[p] == 2) s.port_type[p] = 1;
    }
}

void launcher_model_set_port_type(LauncherModel* m, int player, int item) {
    if (player < 0 || player >= kLauncherPlayers) return;
    PortTypeItem items[12];
    const int n = std::min(launcher_model_player_port_types(m, player, items, 12), 12);
    if (item < 0 || item >= n) return;
    const PortTypeItem it = items[item];
    LauncherSettingsRecord& s = m->settings;
    if (m->host.fixed_types) {
        if (player < launcher_model_visible_player_count(m)) {
            s.port_type[player] = it.value;
            m->player_tab = launcher_model_player_tab(m);
        }
        return;
    }
    if (it.pointer_kind) {
        if (pointer_user(m, player) >= 0) return;
        if (s.source[player] != it.pointer_kind) {
            if (player == 0 && is_psx(m) && m->host.ps_mouse_supported && m->host.player_count == 1 &&
                launcher_model_port_type_pointer(m, 1))
                s.source[1] = 0;
            s.source[player] = it.pointer_kind;
        }
        m->pointer_memory[player] = it.pointer_kind;
        return;
    }
    const bool no_modes = !profile_has_pad_modes(m);
    if (m->host.pad_modes && no_modes && s.source[player] == 1 && it.value == 1) return;
    if (launcher_model_port_type_pointer(m, player)) {
        m->pointer_memory[player] = 0;
        if (s.source[player] == 3 || s.source[player] == 4) s.source[player] = 1;
    }
    if (!(m->host.port_types && m->host.pad_modes)) return;
    const int v = it.value;
    if ((v == 3 && is_psx(m) && m->host.negcon_supported) || (v == 4 && is_psx(m) && m->host.dualshock_hold_supported)) {
        s.port_type[player] = v;
        return;
    }
    for (int i = 0; m->profile && i < m->profile->pad_mode_count; ++i)
        if (m->profile->pad_modes[i].value == v) {
            s.port_type[player] = v;
            return;
        }
    if (no_modes) {
        if (s.source[player] == 1) {
            if (v == 2) s.port_type[player] = 2;
        } else {
            s.port_type[player] = v <= 0 ? 1 : v >= 3 ? 2 : v;
        }
    }
}

const char* launcher_model_player_src_label(const LauncherModel* m, int player) {
    static constexpr const char* kSrcNames[] = {"None", "Keyboard", "Gamepad", "Mouse", "Mouse"};
    const int p = clamp_player(player);
    const LauncherSettingsRecord& s = m->settings;
    switch (s.source[p]) {
    case 1:
        if (s.keyboard_and_pad[p]) return "Keyboard + Gamepad";
        return p == 0 && m->host.mouse_supported && s.mouse_enabled ? "Keyboard + Mouse" : kSrcNames[1];
    case 2:
        if (m->source_label[p][0] && std::strcmp(m->source_label[p], "Gamepad") != 0) return m->source_label[p];
        if (profile_is(m, "wii") || profile_is(m, "gamecube"))
            return s.gamepad_name[p][0] ? s.gamepad_name[p] : "Gamepad (choose device)";
        return s.gamepad_guid[p][0] ? s.gamepad_guid[p] : kSrcNames[2];
    case 3: return is_psx(m) && m->host.ps_mouse_supported ? kSrcNames[3] : kSrcNames[0];
    case 4: return is_psx(m) && m->host.guncon_supported ? kSrcNames[4] : kSrcNames[0];
    default: return kSrcNames[0];
    }
}

void launcher_model_begin_map_all(LauncherModel* m) {
    if (!is_psx(m) && !(profile_is(m, "ps2") && m->profile->map_all_ps2)) return;
    m->capture_map_all_step = 0;
    m->capture_map_all = 1;
    m->capture_wait_release = 0;
    const int p = clamp_player(m->selected_player);
    const bool buttons = m->profile->button_count + m->host.extra_action_count > 0;
    if (m->settings.source[p] == 2 && m->settings.gamepad_guid[p][0]) {
        if (buttons) launcher_model_start_capture(m, 0, 0, true);
        else if (m->capture_active) m->capture_pad = 1;
    } else if (buttons) {
        launcher_model_start_capture(m, 0, 0, false);
    }
}

void launcher_model_map_all_advance(LauncherModel* m) {
    if (++m->capture_map_all_step > 23) {
        m->capture_wait_release = 0;
        m->capture_map_all_step = 0;
        m->capture_active = 0;
        m->capture_pad = 0;
        m->capture_map_all = 0;
        return;
    }
    const int row = kPsxGamepadBindOrder[m->capture_map_all_step];
    const int rows = std::min((m->profile ? m->profile->button_count : 12) + m->host.extra_action_count, kLauncherButtons);
    if (row >= rows) return;
    const bool pad = m->settings.source[clamp_player(m->selected_player)] == 2;
    m->capture_active = 1;
    m->capture_row = row;
    m->capture_slot = 0;
    m->capture_wait_release = pad;
    m->capture_pad = pad;
}

void launcher_model_set_captured_key(LauncherModel* m, int32_t key) {
    if (!m->capture_active || m->capture_pad) return;
    const int row = m->capture_row;
    if (m->capture_shortcut) {
        if (row >= 0 && row < m->host.shortcut_count && !m->host.host_shortcut_editor && !((m->host.shortcut_row_locks >> row) & 1))
            m->settings.shortcut_keys[row] = key;
    } else if (row >= 0 && row < binding_rows(m)) {
        m->settings.key_bindings[clamp_player(m->selected_player)][row] = key;
    }
}

void launcher_model_set_captured_pad(LauncherModel* m, int32_t code) {
    if (!m->capture_active || !m->capture_pad) return;
    const int row = m->capture_row;
    if (m->capture_shortcut) {
        if (row >= 0 && row < m->host.shortcut_count) m->settings.shortcut_pads[row] = code == 0 ? -1 : code;
    } else if (row >= 0 && row < binding_rows(m)) {
        m->settings.pad_bindings[clamp_player(m->selected_player)][row] = code;
    }
}

void launcher_model_start_capture(LauncherModel* m, int row, int slot, bool pad) {
    m->capture_active = 1;
    m->capture_row = row;
    m->capture_slot = slot;
    m->capture_armed = 1;
    m->capture_pad = pad;
    m->capture_shortcut = 0;
}

void launcher_model_cancel_capture(LauncherModel* m) {
    m->capture_active = 0;
    m->capture_shortcut = 0;
    m->capture_pad = 0;
    m->capture_map_all = 0;
    m->capture_wait_release = 0;
    m->capture_map_all_step = 0;
}
