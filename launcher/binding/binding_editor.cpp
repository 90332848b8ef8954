// Binding changes and resets, by the active console profile: the Genesis, Game Boy and N64 stores,
// the keybinds.ini and input.ini stores through their table, config.ini, or the host's arrays in the
// settings record.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/pad_binds.h"
#include "launcher/binding/store_table.h"
#include "launcher/binding/stores.h"
#include "launcher/launcher_model.h"

namespace {

// Generic store rows (up, down, left, right first in the store) by adapter row.
constexpr int32_t kKbIndexSnes[12] = {8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7};
// Store index 3 has no row here, so the rows after the gap shift: row 6 is store index 2 and row 7
// is store index 4.
constexpr int32_t k3doKbIndex[11] = {8, 9, 10, 11, 0, 1, 2, 4, 5, 6, 7};
// Store indexes 2 and 3 have no row, so row 5 is store index 1 and row 6 is store index 4.
constexpr int32_t kGbaKbIndex[10] = {8, 9, 10, 11, 0, 1, 4, 5, 6, 7};

const char* profile_id(const LauncherModel* m) { return m && m->profile && m->profile->id ? m->profile->id : ""; }
bool id_is(const LauncherModel* m, const char* id) { return std::strcmp(profile_id(m), id) == 0; }
bool is_gb(const LauncherModel* m) { return id_is(m, "gb") || id_is(m, "gbc"); }

const LauncherBindStores& stores() { return *launcher_bind_stores(); }
const char* keybinds_ini() { return bind_store_path("keybinds.ini"); }

void ensure_gb() {
    if (!gb_loaded()) vui_gb_binds_init(bind_store_path("runtime_prefs.ini"));
}

// Reloads every player, because the N64 tables are addressed by device and not by player: one
// change can alter the labels of several players. Host arrays have no store to reread.
void relabel_all(LauncherModel* m) {
    if (host_array_bindings(m)) return;
    for (int p = 1; p <= kLauncherPlayers; ++p) reload_player_display(m, p);
}

// input.ini in the folder of the host's binding file.
const char* sibling_input_ini(char* buf, size_t size) {
    const char* host = g_launcher_keybinds_path;
    const char* slash = host ? std::strrchr(host, '/') : nullptr;
    if (!slash) return "input.ini";
    // Counts the slash too, so "/a/keybinds.ini" gives 3 and the result is "/a/input.ini". At the
    // limit of 1023, the folder, the nine characters of the name and the terminator take 1033
    // bytes, which fit the callers' 1040.
    size_t dir = size_t(slash - host) + 1;
    if (dir > 1023) return nullptr;  // refused, never cut
    std::snprintf(buf, size, "%.*sinput.ini", int(dir), host);
    return buf;
}

void pad_store_set(LauncherModel* m, PadBindSpecId spec, const char* path, int player, int entry, int label_row,
                   bool alt, int kind, int index, int sign) {
    // entry is the position in the pad store and label_row the row on the page. They differ for
    // the second GBA slot, where entry is label_row + 10. The controller's GUID is the key, so
    // bindings belong to a controller and not to a player number.
    const LauncherBindStores& t = stores();
    const char* key = m->settings.gamepad_guid[player - 1];
    if (!path || !t.pad_set) return;
    t.pad_set(spec, path, key, entry, kind, index, sign);
    if (t.pad_remember) t.pad_remember(spec, path, key, m->source_label[player - 1]);
    char* out = (alt ? m->pad_labels_alt : m->pad_labels)[player - 1][label_row];
    // The label is asked from the store after the change, so the page shows what the store now
    // answers and not the values passed in.
    if (t.pad_label) t.pad_label(spec, path, key, entry, out);
}

// The player's Genesis bindings into settings.ini; when the file does not take them the store goes
// back to what the file holds and the controller page says so below the player's bindings.
bool genesis_write(LauncherModel* m, const char* path, int player, const int32_t* keys, const PadBinding* pads,
                   const char* what) {
    // Callers must have loaded the store, saved the old bindings with genesis_before and made
    // their change before they come here. They refresh the labels afterwards, since a failed write
    // puts keys and pads back.
    if (gen_write_player(path, player - 1)) {
        // Two nulls stand for no message, passed on once a write succeeds.
        launcher_model_note_unsaved(m, nullptr, nullptr);
        return true;
    }
    // The whole player is restored, not just one button, because a reset changes every button and
    // uses this same path.
    for (int b = 0; b < kGenButtonCount; ++b) {
        gen_set_key(player - 1, b, keys[b]);
        gen_set_pad(player - 1, b, pads[b]);
    }
    char at[16], text[160];
    std::snprintf(at, sizeof at, "bind %d", player);
    std::snprintf(text, sizeof text, "%s not saved: settings.ini could not be written.", what);
    launcher_model_note_unsaved(m, at, text);
    return false;
}

// The player's Genesis bindings as the store holds them before a change.
void genesis_before(int player, int32_t* keys, PadBinding* pads) {
    for (int b = 0; b < kGenButtonCount; ++b) {
        keys[b] = gen_key(player - 1, b);
        pads[b] = gen_pad(player - 1, b);
    }
}

}  // namespace

bool ieq(const char* text, int length, const char* name) {
    // text needs no terminator, since length bounds it; name must have one. Null pointers and a
    // negative length compare as unequal.
    return text && name && length >= 0 && bind_ieq(std::string_view(text, size_t(length)), name);
}

bool host_array_bindings(const LauncherModel* m) {
    // Both conditions must hold: the host keeps bindings in the settings record and the profile
    // has one of the four ids below, in any letter case.
    if (!m || !m->host.bindings_in_settings) return false;
    const char* id = profile_id(m);
    for (const char* n : {"wii", "nintendowii", "gamecube", "gcn"})
        if (bind_ieq(id, n)) return true;
    return false;
}

bool is_psx_profile(const LauncherModel* m) { return id_is(m, "psx") || id_is(m, "ps2"); }
bool is_snes_profile(const LauncherModel* m) { return id_is(m, "snes"); }

int host_array_rows(const LauncherModel* m, int player) {
    if (player < 1 || player > kLauncherPlayers || !m->profile) return 0;
    // The profile's own button count applies unless a pad mode matches the player's port type; the
    // host's extra actions come after those rows. A matching mode with 10 buttons and 2 extra
    // actions gives 12 rows, if kLauncherButtons allows as many.
    int r = m->profile->button_count;
    for (int i = 0; i < m->profile->pad_mode_count; ++i)
        if (m->profile->pad_modes[i].value == m->settings.port_type[player - 1]) {
            r = m->profile->pad_modes[i].button_count;
            break;
        }
    return std::clamp(r + m->host.extra_action_count, 0, kLauncherButtons);
}

const int32_t* generic_button_index(const char* id, int* rows) {
    // The comma expression sets *rows and then returns the table, so count and table stay
    // together. Every id other than "3do" and "gba" gets the 12-row table.
    if (id && !std::strcmp(id, "3do")) return *rows = 11, k3doKbIndex;
    if (id && !std::strcmp(id, "gba")) return *rows = 10, kGbaKbIndex;
    *rows = 12;
    return kKbIndexSnes;
}

const char* psx_input_ini_path() {
    // The static buffer keeps the returned pointer usable after the call, but the next call writes
    // over it. The result is null when the folder is too long, so callers test it before using a
    // store.
    static char buf[1040];
    return sibling_input_ini(buf, sizeof buf);
}

const char* n64_input_ini_path() {
    static char buf[1040];
    return sibling_input_ini(buf, sizeof buf);
}

void launcher_binds_set_button(LauncherModel* m, int player, int row, int32_t code) {
    if (!m || player < 1 || player > kLauncherPlayers || row < 0) return;
    if (host_array_bindings(m)) {
        // Host arrays take keyboard codes and the mouse codes 513 to 517, which bind_key_label
        // shows as Mouse1 to Mouse5; 0 clears the row. Only the settings record in memory changes
        // here.
        if (row < host_array_rows(m, player) && code >= 0 && code <= 517) m->settings.key_bindings[player - 1][row] = code;
        return;
    }
    const char* id = profile_id(m);
    if (!std::strcmp(id, "n64")) {
        // A code of 0 or less becomes kN64None, for which launcher_binds_set_field stores the
        // value -1.
        launcher_binds_set_field(m, player, row, 0, code > 0 ? kN64Key : kN64None, code);
    } else if (is_psx_profile(m) || is_gb(m)) {
        launcher_binds_set_button_slot(m, player, row, 0, code);
    } else if (!std::strcmp(id, "nes")) {
        if (row > 7) return;
        if (player <= 4 && stores().nes_set) stores().nes_set(keybinds_ini(), player - 1, row, code);
        bind_key_label(code, m->key_labels[player - 1][row]);
    } else if (!std::strcmp(id, "genesis")) {
        if (player > kGenPlayers || row >= kGenButtonCount) return;
        const char* path = bind_store_path("settings.ini");
        // The store has to be loaded before genesis_before copies it, or the copy used for going
        // back would not hold the file's bindings.
        gen_store_ensure(path);
        int32_t keys[kGenButtonCount];
        PadBinding pads[kGenButtonCount];
        genesis_before(player, keys, pads);
        gen_set_key(player - 1, row, code);
        genesis_write(m, path, player, keys, pads, kGenKeyName[row]);
        // Read back from the store and not taken from code: after a failed write the store holds
        // the old key again, and the label must match it.
        bind_key_label(gen_key(player - 1, row), m->key_labels[player - 1][row]);
    } else {
        int rows;
        const int32_t* index = generic_button_index(id, &rows);
        // The row is checked against the index table as well as the profile, since a profile with
        // more buttons than the table has rows would read past its end.
        if (row >= rows || row >= m->profile->button_count) return;
        const LauncherBindStores& t = stores();
        // The generic store changes in memory and is saved by a separate call, unlike the NES and
        // PSX setters, which are followed by no save.
        if (t.generic_set) t.generic_set(keybinds_ini(), player - 1, index[row], code);
        if (t.generic_save) t.generic_save(keybinds_ini());
        bind_key_label(code, m->key_labels[player - 1][row]);
    }
}

void launcher_binds_set_button_slot(LauncherModel* m, int player, int row, int slot, int32_t code) {
    if (!m || slot < 0 || slot > 1 || row < 0) return;
    // Only the PSX and Game Boy profiles have two keys per button here. For other profiles the
    // call does nothing, even with slot 0.
    if (is_psx_profile(m)) {
        if (player < 1 || player > kLauncherPlayers || row >= kLauncherButtons) return;
        if (player <= 5 && stores().psx_set) stores().psx_set(keybinds_ini(), player - 1, row, slot, code);
        reload_player_display(m, player);
    } else if (is_gb(m)) {
        // Game Boy bindings exist for player 1 only, and the range stops at 511, so mouse codes
        // are refused.
        if (player != 1 || row >= kGbButtons || code < 0 || code > 511) return;
        ensure_gb();
        gb_set_key(row, slot, code);
        gb_write_prefs(bind_store_path("runtime_prefs.ini"));
        reload_player_display(m, 1);
    }
}

void launcher_binds_set_field(LauncherModel* m, int player, int row, int slot, int kind, int32_t value) {
    if (!m || !id_is(m, "n64") || player < 1 || player > kLauncherPlayers || row < 0 || row >= kN64Inputs ||
        slot < 0 || slot > 1 || kind < kN64None || kind > kN64JoyAxisNeg)
        return;
    // Device 0 is the keyboard table and device 1 the pad table. A key goes to device 0 whatever
    // the player's source is; other kinds, kN64None included, go to device 1 when the source is 2.
    const int device = kind != kN64Key && m->settings.source[player - 1] == 2 ? 1 : 0;
    const char* path = bind_store_path("input.cfg");
    n64_ensure(path);
    n64_set_bind(device, row, slot, N64Bind{kind, kind == kN64None ? -1 : value});
    n64_save_file(path);
    // The player is not part of the stored bind, so all players' labels are rebuilt.
    relabel_all(m);
}

void launcher_binds_set_pad_button(LauncherModel* m, int player, int row, int kind, int index, int sign) {
    if (!m) return;
    // The two pad setters hand over to each other without looping: the slot version handles "gba"
    // itself and sends only other profiles back here, with slot 0.
    if (id_is(m, "gba")) return launcher_binds_set_pad_button_slot(m, player, row, 0, kind, index, sign);
    if (player < 1 || player > kLauncherPlayers || row < 0) return;
    const int p = player - 1;
    if (host_array_bindings(m)) {
        if (row >= host_array_rows(m, player)) return;
        // Packs the input into one number: 0 is none, buttons 0 to 31 become 1 to 32, and axes
        // become 100 to 111 with the positive direction odd. Axis 2 gives 104 for sign -1 and 105
        // for sign 1. Anything else leaves the old binding in place.
        int32_t code;
        if (kind == 0) code = 0;
        else if (kind == 1 && index >= 0 && index <= 31) code = index + 1;
        else if (kind == 2 && index >= 0 && index <= 5 && (sign == 1 || sign == -1)) code = 100 + 2 * index + (sign > 0);
        else return;
        m->settings.pad_bindings[p][row] = code;
        return;
    }
    const bool n64 = id_is(m, "n64");
    if (is_psx_profile(m) || n64) {
        // Without a controller GUID there is no key to store the binding under, so nothing
        // changes.
        if (row >= (n64 ? kN64Inputs : kLauncherButtons) || !m->settings.gamepad_guid[p][0]) return;
        pad_store_set(m, n64 ? kPadSpecN64 : kPadSpecPsx, n64 ? n64_input_ini_path() : psx_input_ini_path(), player,
                      row, row, false, kind, index, sign);
        if (!n64) return;
        // N64 pad bindings are kept twice: in input.ini under the controller's GUID, just written,
        // and in the device 1 table of input.cfg, written here. Both must change together. Kind 0
        // keeps the initial kN64None with -1, which clears the row.
        N64Bind b{kN64None, -1};
        if (kind == 1) b = N64Bind{kN64Button, index};
        else if (kind == 2) b = N64Bind{sign == -1 ? kN64AxisNeg : kN64AxisPos, index};
        const char* path = bind_store_path("input.cfg");
        n64_ensure(path);
        n64_set_bind(1, row, 0, b);
        n64_save_file(path);
    } else if (is_snes_profile(m)) {
        snes_gamepad_set_button(m, p, row, kind, index, sign);
    } else if (id_is(m, "genesis")) {
        if (player > kGenPlayers || row >= kGenButtonCount || kind < 0 || kind > 2) return;
        const char* path = bind_store_path("settings.ini");
        gen_store_ensure(path);
        int32_t keys[kGenButtonCount];
        PadBinding pads[kGenButtonCount];
        genesis_before(player, keys, pads);
        // Unused parts are set to fixed values: no index when cleared, and a sign only for an
        // axis, where everything but -1 counts as positive. Kind 1 with index 3 and sign -1 is
        // stored as {1, 3, 0}.
        gen_set_pad(p, row, PadBinding{kind, kind == 0 ? 0 : index, kind == 2 ? (sign == -1 ? -1 : 1) : 0});
        genesis_write(m, path, player, keys, pads, kGenKeyName[row]);
        const PadBinding b = gen_pad(p, row);
        genesis_pad_label(b.kind, b.index, b.sign, m->pad_labels[p][row]);
    }
}

void launcher_binds_set_pad_button_slot(LauncherModel* m, int player, int row, int slot, int kind, int index,
                                        int sign) {
    if (!m || slot < 0 || slot > 1) return;
    if (id_is(m, "gba")) {
        if (player != 1 || row < 0 || row > 9 || !m->settings.gamepad_guid[0][0]) return;
        // Both slots share one list in the store: entries 0 to 9 are the first slot and 10 to 19
        // the second. Row 3 in slot 1 is entry 13 but still labels row 3, in pad_labels_alt.
        pad_store_set(m, kPadSpecGba, psx_input_ini_path(), 1, row + 10 * slot, row, slot == 1, kind, index, sign);
        relabel_all(m);
    } else if (slot == 0) {
        launcher_binds_set_pad_button(m, player, row, kind, index, sign);
    }
}

void launcher_binds_set_camera(LauncherModel* m, int row, int32_t code) {
    if (!m || !id_is(m, "nes") || m->host.bindings_in_settings || row < 0 || row >= 12) return;
    if (stores().nes_camera_set) stores().nes_camera_set(keybinds_ini(), row, code);
    bind_key_label(code, m->camera_labels[row]);
}

void launcher_binds_set_assist_key(LauncherModel* m, int index, int32_t code) {
    static constexpr const char* kAssistKey[4] = {"Rewind", "SaveStateMenu", "Turbo", "TurboToggle"};
    // index must fit both the four names above and the number of shortcuts the host offers, which
    // may be smaller.
    if (!m || !is_psx_profile(m) || index < 0 || index > 3 || index >= m->host.shortcut_count) return;
    if (const char* path = launcher_config_ini_path(m)) {
        // The file holds SDL's key name and not the number. Codes outside 1 to 511 and keys
        // without a name are written as "None".
        const char* name = code > 0 && code < 512 ? SDL_GetScancodeName(SDL_Scancode(code)) : "";
        launcher_ini_kv_write(path, "KeyMap", kAssistKey[index], name && *name ? name : "None");
    }
    m->settings.shortcut_keys[index] = code;
}

void launcher_binds_reset_player(LauncherModel* m, int player) {
    if (!m || player < 1 || player > kLauncherPlayers) return;
    const int p = player - 1;
    const char* key = m->settings.gamepad_guid[p];
    const LauncherBindStores& t = stores();
    const char* id = profile_id(m);
    // Player 1 on a GBA pad resets only that pad's bindings. Every other GBA case falls through to
    // the last branch and resets the keyboard.
    if (!std::strcmp(id, "gba") && player == 1 && m->settings.source[0] == 2) {
        if (t.pad_reset && psx_input_ini_path()) t.pad_reset(kPadSpecGba, psx_input_ini_path(), key);
        relabel_all(m);
    } else if (host_array_bindings(m)) {
        // Without default settings there is nothing to copy back, so the bindings stay as they
        // are.
        if (!m->has_default_settings) return;
        std::memcpy(m->settings.key_bindings[p], m->default_settings.key_bindings[p], sizeof m->settings.key_bindings[p]);
        std::memcpy(m->settings.pad_bindings[p], m->default_settings.pad_bindings[p], sizeof m->settings.pad_bindings[p]);
    } else if (!std::strcmp(id, "n64")) {
        const char* path = bind_store_path("input.cfg");
        n64_ensure(path);
        // A pad reset has to cover both places launcher_binds_set_pad_button writes to, the GUID's
        // entries in input.ini and device 1. Otherwise only the keyboard table is reset.
        if (m->settings.source[p] == 2 && key[0]) {
            if (t.pad_reset && n64_input_ini_path()) t.pad_reset(kPadSpecN64, n64_input_ini_path(), key);
            n64_reset_device(1);
        } else {
            n64_reset_device(0);
        }
        n64_save_file(path);
        relabel_all(m);
    } else if (is_psx_profile(m)) {
        // With a controller assigned, the reset touches that controller and leaves the keyboard
        // bindings alone.
        if (key[0]) {
            if (t.pad_reset && psx_input_ini_path()) t.pad_reset(kPadSpecPsx, psx_input_ini_path(), key);
        } else if (player <= 5 && t.psx_reset) {
            t.psx_reset(keybinds_ini(), p);
        }
        reload_player_display(m, player);
    } else if (!std::strcmp(id, "nes")) {
        if (player <= 4 && t.nes_reset) t.nes_reset(keybinds_ini(), p);
        reload_player_display(m, player);
    } else if (!std::strcmp(id, "genesis")) {
        if (player > kGenPlayers) return;
        const char* path = bind_store_path("settings.ini");
        gen_store_ensure(path);
        int32_t keys[kGenButtonCount];
        PadBinding pads[kGenButtonCount];
        // The same sequence as for a single button: load, copy, change, write. A reset that cannot
        // be saved is undone in the store.
        genesis_before(player, keys, pads);
        gen_reset_player(p);
        genesis_write(m, path, player, keys, pads, "Reset");
        reload_player_display(m, player);
    } else if (is_gb(m)) {
        if (player != 1) return;
        ensure_gb();
        gb_reset();
        gb_write_prefs(bind_store_path("runtime_prefs.ini"));
        reload_player_display(m, 1);
    } else {
        if (t.generic_reset) t.generic_reset(keybinds_ini(), p);
        if (t.generic_save) t.generic_save(keybinds_ini());
        // SNES is the one profile in this branch whose pad bindings are reset together with the
        // keys.
        if (is_snes_profile(m)) snes_gamepad_reset_player(m, p);
        reload_player_display(m, player);
    }
}

// Takes no model and unloads the stores whatever profile is active, so a store loaded for an
// earlier profile goes too.
void launcher_binds_unload_stores() {
    gen_store_unload();
    gb_store_unload();
    n64_store_unload();
    nes_store_unload();
    generic_store_unload();
    psx_kb_store_unload();
    vui_pad_binds_unload();
}
