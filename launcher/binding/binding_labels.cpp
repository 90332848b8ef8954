// The texts the controller page draws for each binding, rebuilt from the stores after every change.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/store_table.h"
#include "launcher/binding/stores.h"
#include "launcher/launcher_model.h"

namespace {

// The two texts mean different things: this one is shown for a row without a usable binding, the
// next one when the store table lacks the function that would read it.
constexpr char kUnbound[] = "(unbound)";
constexpr char kNotAvailable[] = "(not available)";

// Cuts a long text to 31 characters and turns null into an empty label.
void put(char out[32], const char* text) { std::snprintf(out, 32, "%s", text ? text : ""); }

// Reads m without a test, so callers check it for null first.
const char* profile_id(const LauncherModel* m) { return m->profile && m->profile->id ? m->profile->id : ""; }

// Indexed by SDL's game controller button numbers, so the order must stay as it is.
constexpr const char* kN64ButtonName[15] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "L3", "R3", "LB", "RB",
                                            "D-Pad Up", "D-Pad Down", "D-Pad Left", "D-Pad Right"};
constexpr const char* kN64AxisPosName[6] = {"L-Stick Right", "L-Stick Down", "R-Stick Right", "R-Stick Down", "LT", "RT"};
// Indexed like the positive names, by SDL's axis numbers. The triggers have the same name in both
// tables, as they travel one way only.
constexpr const char* kN64AxisNegName[6] = {"L-Stick Left", "L-Stick Up", "R-Stick Left", "R-Stick Up", "LT", "RT"};

void n64_label(N64Bind b, char out[32]) {
    switch (b.kind) {
    case kN64Key: {
        const char* n = b.value > 0 && b.value < 512 ? SDL_GetScancodeName(SDL_Scancode(b.value)) : "";
        // A key without a name keeps its number, as in "Key 300", where bind_key_label would call
        // it unbound; here the kind already says that a key is bound.
        if (n && *n) put(out, n);
        else std::snprintf(out, 32, "Key %d", b.value);
        break;
    }
    case kN64Button: put(out, b.value >= 0 && b.value < 15 ? kN64ButtonName[b.value] : "Button"); break;
    case kN64AxisPos: put(out, b.value >= 0 && b.value < 6 ? kN64AxisPosName[b.value] : "Axis+"); break;
    case kN64AxisNeg: put(out, b.value >= 0 && b.value < 6 ? kN64AxisNegName[b.value] : "Axis-"); break;
    // The kN64Joy kinds show plain numbers because a raw joystick has no standard button or axis
    // names.
    case kN64JoyBtn: std::snprintf(out, 32, "Btn %d", b.value); break;
    case kN64JoyAxisPos: std::snprintf(out, 32, "Axis %d+", b.value); break;
    case kN64JoyAxisNeg: std::snprintf(out, 32, "Axis %d-", b.value); break;
    default: put(out, "\xE2\x80\x94"); break;  // an em dash
    }
}

void pad_store_label(PadBindSpecId spec, const char* path, const char* key, int entry, char out[32]) {
    const LauncherBindStores& t = *launcher_bind_stores();
    // path is null when the folder of input.ini is too long to build, and the row then shows as
    // not available.
    if (t.pad_label && path) t.pad_label(spec, path, key, entry, out);
    else put(out, kNotAvailable);
}

void keys_from_store(int32_t (*get)(const char*, int, int), const char* path, int player, int rows, char (*out)[32]) {
    for (int r = 0; r < rows; ++r) {
        if (get) bind_key_label(get(path, player, r), out[r]);
        else put(out[r], kNotAvailable);
    }
}

}  // namespace

void bind_key_label(int32_t code, char out[32]) {
    // The mouse codes lie just above the scancode range: 515 gives Mouse3. Code 512, codes above
    // 517 and codes of 0 or less end as unbound below.
    if (code >= 513 && code <= 517) {
        std::snprintf(out, 32, "Mouse%d", code - 512);
        return;
    }
    const char* n = code > 0 && code < 512 ? SDL_GetScancodeName(SDL_Scancode(code)) : "";
    put(out, n && *n ? n : kUnbound);
}

void genesis_pad_label(int kind, int code, int sign, char out[32]) {
    if (kind == 1) {
        const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(code));
        put(out, n && *n ? n : kUnbound);
    } else if (kind == 2) {
        const char* n = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(code));
        // Axis names are SDL's own mapping strings, so axis 0 with sign -1 reads "leftx-". A sign
        // of 0 counts as positive.
        std::snprintf(out, 32, "%s%s", n && *n ? n : "axis", sign < 0 ? "-" : "+");
    } else {
        put(out, kUnbound);
    }
}

void snes_gamepad_label(const char* text, char out[32]) {
    static constexpr struct { const char* in; const char* out; } kForms[] = {
        {"l1", "L1"}, {"lb", "L1"}, {"r1", "R1"}, {"rb", "R1"}, {"l2", "L2"}, {"r2", "R2"}, {"l3", "L3"},
        {"r3", "R3"}, {"back", "Back"}, {"guide", "Guide"}, {"start", "Start"}, {"dpadup", "D-Pad Up"},
        {"dpaddown", "D-Pad Down"}, {"dpadleft", "D-Pad Left"}, {"dpadright", "D-Pad Right"}};
    const char* t = text ? text : "";
    // Different spellings of a control share one label, so "lb" and "l1" in any case both read
    // "L1". A text not in the table is shown as it was written.
    for (const auto& f : kForms)
        if (bind_ieq(t, f.in)) return put(out, f.out);
    put(out, t);
}

void reload_player_display(LauncherModel* m, int player) {
    if (!m || player < 1 || player > kLauncherPlayers) return;
    const int p = player - 1;
    const char* id = profile_id(m);
    const LauncherBindStores& t = *launcher_bind_stores();
    const char* key = m->settings.gamepad_guid[p];
    if (!std::strcmp(id, "n64")) {
        n64_ensure(bind_store_path("input.cfg"));
        // Keys come from device 0, slot 0, with no player in the lookup, so every player gets the
        // same key labels. Pad labels do depend on the player, through the controller's GUID.
        for (int r = 0; r < kN64Inputs; ++r) {
            n64_label(n64_bind(0, r, 0), m->key_labels[p][r]);
            pad_store_label(kPadSpecN64, n64_input_ini_path(), key, r, m->pad_labels[p][r]);
        }
    } else if (is_psx_profile(m)) {
        const char* path = bind_store_path("keybinds.ini");
        for (int r = 0; r < kLauncherButtons; ++r) {
            // The PSX key setter and reset stop at player 5, so later players get fixed texts
            // instead of a store lookup. Their pad labels are still read below.
            if (player > 5) {
                put(m->key_labels[p][r], kUnbound);
                put(m->key_labels_alt[p][r], kUnbound);
            } else if (t.psx_get) {
                bind_key_label(t.psx_get(path, p, r, 0), m->key_labels[p][r]);
                bind_key_label(t.psx_get(path, p, r, 1), m->key_labels_alt[p][r]);
            } else {
                put(m->key_labels[p][r], kNotAvailable);
                put(m->key_labels_alt[p][r], kNotAvailable);
            }
            pad_store_label(kPadSpecPsx, psx_input_ini_path(), key, r, m->pad_labels[p][r]);
        }
    } else if (!std::strcmp(id, "nes")) {
        // When the host keeps the bindings in its settings, the NES labels are left untouched.
        if (m->host.bindings_in_settings) return;
        if (player > 4) {
            for (int r = 0; r < 8; ++r) put(m->key_labels[p][r], kUnbound);
        } else {
            keys_from_store(t.nes_get, bind_store_path("keybinds.ini"), p, 8, m->key_labels[p]);
        }
    } else if (!std::strcmp(id, "genesis")) {
        gen_store_ensure(bind_store_path("settings.ini"));
        for (int r = 0; r < kGenButtonCount; ++r) {
            const PadBinding b = gen_pad(p, r);
            if (player > kGenPlayers) {
                put(m->key_labels[p][r], kUnbound);
                genesis_pad_label(0, 0, 0, m->pad_labels[p][r]);
            } else {
                bind_key_label(gen_key(p, r), m->key_labels[p][r]);
                genesis_pad_label(b.kind, b.index, b.sign, m->pad_labels[p][r]);
            }
        }
    } else if (!std::strcmp(id, "gb") || !std::strcmp(id, "gbc")) {
        if (player != 1) return;
        if (!gb_loaded()) vui_gb_binds_init(bind_store_path("runtime_prefs.ini"));
        for (int r = 0; r < kGbButtons; ++r) {
            bind_key_label(gb_key(r, 0), m->key_labels[0][r]);
            bind_key_label(gb_key(r, 1), m->key_labels_alt[0][r]);
        }
    } else {
        int rows;
        // The index table turns page rows into store rows and must be the one the setter uses. For
        // "gba", row 4 reads store index 0 and row 6 reads store index 4.
        const int32_t* index = generic_button_index(id, &rows);
        const char* path = bind_store_path("keybinds.ini");
        for (int r = 0; r < rows; ++r) {
            if (t.generic_get) bind_key_label(t.generic_get(path, p, index[r]), m->key_labels[p][r]);
            else put(m->key_labels[p][r], kNotAvailable);
        }
        if (!std::strcmp(id, "gba") && player == 1) {
            for (int r = 0; r < 10; ++r) {
                pad_store_label(kPadSpecGba, psx_input_ini_path(), key, r, m->pad_labels[0][r]);
                // Entries 10 to 19 are the second slot, matching the row + 10 * slot used when a
                // GBA binding is set.
                pad_store_label(kPadSpecGba, psx_input_ini_path(), key, r + 10, m->pad_labels_alt[0][r]);
            }
        } else if (is_snes_profile(m)) {
            char items[kSnesControls][48];
            snes_gamepad_read_config_order(m, p, items);
            for (int r = 0; r < kSnesControls; ++r) {
                // The items arrive in the order of the config file, not of the page, so each page
                // row looks up its position in kSnesUiToGamepadConfig. An empty item means the
                // control has no binding.
                const char* item = items[kSnesUiToGamepadConfig[r]];
                if (*item) snes_gamepad_label(item, m->pad_labels[p][r]);
                else put(m->pad_labels[p][r], kUnbound);
            }
        }
    }
}

void launcher_binds_refresh_camera(LauncherModel* m) {
    if (!m || std::strcmp(profile_id(m), "nes") != 0 || m->host.bindings_in_settings) return;
    const LauncherBindStores& t = *launcher_bind_stores();
    for (int r = 0; r < 12; ++r) {
        if (t.nes_camera_get) bind_key_label(t.nes_camera_get(bind_store_path("keybinds.ini"), r), m->camera_labels[r]);
        else put(m->camera_labels[r], kNotAvailable);
    }
}

void launcher_binds_hydrate_psx_pad_names(LauncherModel* m) {
    if (!m || !is_psx_profile(m)) return;
    const LauncherBindStores& t = *launcher_bind_stores();
    for (int p = 0; p < kLauncherPlayers; ++p) {
        const char* key = m->settings.gamepad_guid[p];
        char* label = m->source_label[p];
        // Only a pad whose label is empty or just "Gamepad" gets a name here. A label with a real
        // name is kept, as are players with another source or no GUID.
        if (m->settings.source[p] != 2 || !key[0] || (label[0] && std::strcmp(label, "Gamepad") != 0)) continue;
        label[0] = '\0';
        char stored[64] = {};
        const char* path = psx_input_ini_path();
        // The first choice is the name kept in input.ini, the store to which pad_store_set passes
        // the source label with each changed binding.
        if (t.pad_stored_name && path && t.pad_stored_name(kPadSpecPsx, path, key, stored) && stored[0]) {
            std::snprintf(label, 64, "%s", stored);
            continue;
        }
        // Without a stored name the GUID's last eight characters tell controllers apart:
        // "0300abcdef12" has 12 characters, so the copy starts at offset 4 and shows "abcdef12"
        // after the ellipsis. A key shorter than eight is shown whole, which also keeps n - 8 from
        // going below zero.
        const size_t n = std::strlen(key);
        if (n < 8) std::snprintf(label, 64, "Controller %s", key);
        else std::snprintf(label, 64, "Controller \xE2\x80\xA6%s", key + n - 8);
    }
}

void launcher_binds_reload_all(LauncherModel* m) {
    if (!m) return;
    // Host arrays are skipped because their codes sit in the settings record and not in a store.
    // The three calls after the loop run for every profile, and the camera and PSX name steps
    // check the profile themselves.
    if (!host_array_bindings(m))
        for (int p = 1; p <= kLauncherPlayers; ++p) reload_player_display(m, p);
    launcher_binds_refresh_camera(m);
    reload_hotkey_display(m);
    launcher_binds_hydrate_psx_pad_names(m);
}
