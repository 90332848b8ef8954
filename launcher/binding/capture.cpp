/*
 * Turns SDL events into the new binding while a capture is armed on the launcher model. The entry
 * point sorts each event by device and hands it to the key, mouse or pad handler, which picks the
 * store to write: the host's settings array, the binding editor or the hotkey file. The capture
 * flags on the model are the shared state: they say which kind of capture runs and which row and
 * slot it fills. A stored button binding then either moves a map-all run to its next row or ends
 * the capture, while a refused input leaves it waiting.
 */
#include "launcher/binding/capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/platform.h"

namespace {

constexpr int kAxisCapture = 19999;  // |value| beyond this is a deliberate stick or trigger move
constexpr int kBack = SDL_CONTROLLER_BUTTON_BACK;

// Only ever grows, so a caller notices an Escape by comparing with an earlier reading.
int s_escapes = 0;

const char* profile_id(const LauncherModel* m) { return m->profile && m->profile->id ? m->profile->id : ""; }
bool id_is(const LauncherModel* m, const char* id) { return !std::strcmp(profile_id(m), id); }
// These profiles store a key by row and slot. They also take mouse buttons whether or not the host
// offers the mouse.
bool two_slots(const LauncherModel* m) { return is_psx_profile(m) || id_is(m, "gb") || id_is(m, "gbc") || id_is(m, "n64"); }
// "psx" is left out even when its host sets the flag, so its bindings still go through the binding
// editor.
bool settings_array(const LauncherModel* m) { return m->host.bindings_in_settings && !id_is(m, "psx"); }
// Clamped to 0..7 for indexing the per-player arrays. The binding editor counts from 1, so callers
// add 1 there.
int player(const LauncherModel* m) { return m->selected_player < 0 ? 0 : m->selected_player > 7 ? 7 : m->selected_player; }

void finish(LauncherModel* m) {
    if (m->capture_map_all) launcher_model_map_all_advance(m);
    else launcher_model_cancel_capture(m);
}

// The configuration file for hotkeys; null for a host that keeps none (no capture then).
const char* hotkey_file(const LauncherModel* m) { return launcher_config_ini_path(m); }

// "None" is the stored form of an unbound hotkey and shows as "(unbound)". An index outside the
// table writes nothing but still ends the capture.
void write_hotkey(LauncherModel* m, const char* text) {
    const int i = m->capture_hotkey_index;
    if (i >= 0 && i < kHotkeyCount) {
        if (const char* path = hotkey_file(m)) launcher_ini_kv_write(path, "KeyMap", kHotkeyKey[i], text);
        std::snprintf(m->hotkey_labels[i], 32, "%s", std::strcmp(text, "None") ? text : "(unbound)");
    }
    m->capture_hotkey = 0;
}

// A key (or 512 + mouse button) for the running keyboard capture.
void store_key(LauncherModel* m, int32_t code) {
    const int p = player(m) + 1;
    // Tested before the profiles because the row then counts shortcuts, not a player's buttons.
    if (m->capture_shortcut) {
        launcher_model_set_captured_key(m, code);
        launcher_binds_set_assist_key(m, m->capture_row, code);
    } else if (settings_array(m)) {
        launcher_model_set_captured_key(m, code);
    } else if (id_is(m, "n64")) {
        // The kind goes with the code: 1 for a key, 0 when code 0 clears the slot.
        launcher_binds_set_field(m, p, m->capture_row, m->capture_slot, code ? 1 : 0, code);
    } else if (two_slots(m)) {
        launcher_binds_set_button_slot(m, p, m->capture_row, m->capture_slot, code);
    } else {
        launcher_binds_set_button(m, p, m->capture_row, code);
    }
}

void unbind(LauncherModel* m) {
    if (m->capture_pad) {
        if (m->capture_shortcut || settings_array(m)) launcher_model_set_captured_pad(m, 0);
        else launcher_binds_set_pad_button_slot(m, player(m) + 1, m->capture_row, m->capture_slot, 0, 0, 0);
    } else {
        store_key(m, 0);
    }
    finish(m);
}

void hotkey_key(LauncherModel* m, const SDL_KeyboardEvent& k) {
    const int sc = k.keysym.scancode;
    // Scancodes 224 to 231 are the left and right Ctrl, Shift, Alt and GUI keys. Their state
    // arrives in the modifier bits of the next key, so Ctrl held with R gives "Ctrl+R".
    if (sc >= 224 && sc <= 231) return;  // a modifier alone keeps waiting
    char text[64] = {};
    const Uint16 mod = k.keysym.mod;
    if (mod & KMOD_CTRL) std::strcat(text, "Ctrl+");
    if (mod & KMOD_ALT) std::strcat(text, "Alt+");
    if (mod & KMOD_SHIFT) std::strcat(text, "Shift+");
    const char* name = SDL_GetKeyName(k.keysym.sym);
    // Written from the start of the buffer, so a key without a name also drops any modifier
    // prefix.
    if (!name || !*name) std::snprintf(text, sizeof text, "None");
    else std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), "%s", name);
    write_hotkey(m, text);
}

void key_down(LauncherModel* m, const SDL_KeyboardEvent& k) {
    if (k.keysym.sym == SDLK_ESCAPE) {
        ++s_escapes;
        // Ends button and shortcut captures; the two flags below end the camera and hotkey kinds,
        // so one Escape stops whichever runs.
        launcher_model_cancel_capture(m);
        m->capture_camera = 0;
        m->capture_hotkey = 0;
        return;
    }
    if (k.keysym.sym == SDLK_BACKSPACE && !k.repeat) {
        if (m->capture_camera) {
            launcher_binds_set_camera(m, m->capture_camera_row, 0);
            m->capture_camera = 0;
        } else if (m->capture_hotkey) {
            write_hotkey(m, "None");
        } else if (m->capture_active) {
            unbind(m);
        }
        return;
    }
    if (m->capture_camera) {
        launcher_binds_set_camera(m, m->capture_camera_row, k.keysym.scancode);
        m->capture_camera = 0;
    } else if (m->capture_hotkey && !m->capture_active) {
        hotkey_key(m, k);
    } else if (m->capture_active && !m->capture_pad) {
        // In a map-all run the next row is armed while the key is still down, and its repeats
        // would fill the following rows.
        if (m->capture_map_all && k.repeat) return;
        store_key(m, k.keysym.scancode);
        finish(m);
    }
}

void mouse_down(LauncherModel* m, const SDL_MouseButtonEvent& b) {
    if (!m->capture_active || m->capture_pad || b.which == SDL_TOUCH_MOUSEID || b.button < 1 || b.button > 5) return;
    // Other consoles take mouse buttons as keys only when the host offers the mouse.
    if (!m->capture_armed || !(two_slots(m) || m->host.mouse_supported)) return;
    // The offset keeps mouse buttons apart from scancodes: the left button, 1, is stored as 513.
    store_key(m, 512 + b.button);
    finish(m);
}

// On these profiles a player without a resolved controller captures nothing; on the others any
// controller may then fill the row.
bool ignores_unassigned(const LauncherModel* m) {
    for (const char* id : {"psx", "wii", "nintendowii", "gamecube", "gcn", "n64", "gba"})
        if (id_is(m, id)) return true;
    return false;
}

bool pad_at_rest(SDL_JoystickID id) {
    for (const LauncherOpenPad& p : g_launcher_open_pads)
        if (p.controller && p.instance == id) return launcher_input_gamepad_at_rest(id);
    return true;  // a controller that is not open cannot hold the capture
}

void shortcut_pad(LauncherModel* m, const SDL_Event* ev) {
    const int designated = m->host.shortcut_row - 1;  // 0-based, -1 none
    if (ev->type == SDL_CONTROLLERBUTTONDOWN) {
        const int b = ev->cbutton.button;
        if (b > 20) return;
        // The pressed button is added by hand, so it counts even if the polled state does not show
        // it yet.
        const uint32_t mask = launcher_input_gamepad_button_mask(ev->cbutton.which) | (1u << b);
        int32_t code;
        // Two or more buttons make a combination: Back (bit 4) held with A (bit 0) gives 1000 + 17
        // = 1017. Alone, Start (6) is 1064 in the designated row and 7 elsewhere. Back alone is
        // passed over outside that row, so it can be held as the first half of a combination.
        if (__builtin_popcount(mask) >= 2) code = 1000 + int32_t(mask);
        else if (m->capture_row == designated) code = 1000 + int32_t(1u << b);
        else if (b == kBack) return;
        else code = b + 1;
        launcher_model_set_captured_pad(m, code);
        launcher_model_cancel_capture(m);
    } else if (ev->type == SDL_CONTROLLERAXISMOTION) {
        const int v = ev->caxis.value;
        if (v >= -kAxisCapture && v <= kAxisCapture) return;
        // Two codes per axis, negative direction first: axis 0 pushed left is 100, axis 5 pulled
        // is 111.
        launcher_model_set_captured_pad(m, 100 + 2 * ev->caxis.axis + (v > 0));
        launcher_model_cancel_capture(m);
    }
}

void player_pad(LauncherModel* m, const SDL_Event* ev) {
    const bool button = ev->type == SDL_CONTROLLERBUTTONDOWN || ev->type == SDL_CONTROLLERBUTTONUP;
    const bool axis = ev->type == SDL_CONTROLLERAXISMOTION;
    if (!button && !axis) return;
    const SDL_JoystickID from = button ? ev->cbutton.which : ev->caxis.which;
    const int wanted = selected_capture_pad_instance(m);
    // The wanted value is the instance id plus 1, so 0 can mean that no controller was found.
    if (wanted ? from != wanted - 1 : ignores_unassigned(m)) return;
    // Nothing is bound until the pad is at rest. The event that ends the wait is itself swallowed,
    // so the next press is the first that counts.
    if (m->capture_wait_release) {
        if (pad_at_rest(from)) m->capture_wait_release = 0;
        return;
    }
    const int p = player(m), row = m->capture_row;
    if (ev->type == SDL_CONTROLLERBUTTONDOWN) {
        const int b = ev->cbutton.button;
        if (id_is(m, "psx")) {
            const bool dpad = b >= SDL_CONTROLLER_BUTTON_DPAD_UP && b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
            // Rows 0 to 3 accept only their own direction, so row 2 takes D-pad left and nothing
            // else; the other rows refuse the D-pad.
            if (row >= 0 && row <= 3 ? b != SDL_CONTROLLER_BUTTON_DPAD_UP + row : dpad) return;
        }
        if (settings_array(m)) launcher_model_set_captured_pad(m, b + 1);
        else launcher_binds_set_pad_button_slot(m, p + 1, row, m->capture_slot, 1, b, 0);
    } else if (axis) {
        const int v = ev->caxis.value, a = ev->caxis.axis;
        if (v >= -kAxisCapture && v <= kAxisCapture) return;
        // Stick axes 0 to 3 fit only rows 16 to 23; the triggers, axes 4 and 5, pass this test in
        // every row.
        if (id_is(m, "psx") && a <= 3 && (row < 16 || row > 23)) return;
        if (settings_array(m)) {
            if (row >= 0 && row < host_array_rows(m, p + 1)) m->settings.pad_bindings[p][row] = 100 + 2 * a + (v > 0);
        } else {
            launcher_binds_set_pad_button_slot(m, p + 1, row, m->capture_slot, 2, a, v > 0 ? 1 : -1);
        }
    } else {
        return;  // a release only ends the wait
    }
    finish(m);
}

}  // namespace

// Tries the resolved pad first, then the chosen instance if it is still listed, then the first
// listed pad with the saved GUID. Of two identical pads the earlier one therefore wins.
int selected_capture_pad_instance(const LauncherModel* m) {
    const int p = player(m);
    if (m->resolved_pad[p]) return m->resolved_pad[p] + 1;
    if (m->settings.source[p] == 2 && m->settings.gamepad_instance[p])
        for (int i = 0; i < vui::g_pad_count; ++i)
            if (vui::g_pads[i].instance_id == m->settings.gamepad_instance[p] - 1) return m->settings.gamepad_instance[p];
    if (m->settings.gamepad_guid[p][0])
        for (int i = 0; i < vui::g_pad_count; ++i)
            if (!std::strcmp(vui::g_pads[i].guid, m->settings.gamepad_guid[p])) return vui::g_pads[i].instance_id + 1;
    return 0;
}

// While a capture runs, even events that it ignores are reported as consumed, so the GUI does not
// react to them.
int try_capture(LauncherModel* m, const SDL_Event* ev) {
    if (!m || !ev) return 0;
    // A host that keeps no configuration file has no hotkeys to capture: nothing is written.
    if (m->capture_hotkey && !hotkey_file(m)) m->capture_hotkey = 0;
    if (!m->capture_active && !m->capture_camera && !m->capture_hotkey) return 0;
    switch (ev->type) {
    case SDL_KEYDOWN: key_down(m, ev->key); break;
    case SDL_MOUSEBUTTONDOWN: mouse_down(m, ev->button); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        if (!m->capture_active || !m->capture_pad) break;
        if (m->capture_shortcut) shortcut_pad(m, ev);
        else player_pad(m, ev);
        break;
    default: break;
    }
    return 1;
}

int capture_escape_count() { return s_escapes; }
