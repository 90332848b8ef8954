// The input-source items, the port-type combo, pad binding texts and the host's input selection.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "launcher/binding/assist_shortcuts.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/pad_binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/imgui_shim.h"

namespace {

using vui::g_pad_count;
using vui::g_pads;

bool eq(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The count is clamped before it bounds a loop, so a negative or oversized value can't lead an
// index past kLauncherMaxPads.
int pad_count() { return std::clamp(g_pad_count, 0, kLauncherMaxPads); }

// Every player's binding texts again, unless the host keeps its own binding arrays.
void reload_all(LauncherModel* m) {
    if (host_array_bindings(m)) return;
    // reload_player_display numbers players from 1, while p and q elsewhere count from 0; hence
    // the p + 1 at the direct calls.
    for (int q = 1; q <= kLauncherPlayers; ++q) reload_player_display(m, q);
}

// One row of the device list. The instance is -1 for a pad that isn't connected. The settings
// store a connected pad's instance plus one, which leaves 0 to mean that a player is bound by GUID
// alone.
struct SourceEntry {
    char guid[40];
    char label[64];
    int instance;
    bool connected;
};

// A missing name and the general "Gamepad" are both shown as "Controller".
const char* pad_display_name(const ConnectedPad& pad) {
    return !pad.name[0] || eq(pad.name, "Gamepad") ? "Controller" : pad.name;
}

// Player q (other than p) holds the entry.
bool entry_in_use(const LauncherModel* m, int p, const SourceEntry& e, bool snes, bool psx) {
    const LauncherSettingsRecord& s = m->settings;
    const int visible = launcher_model_visible_player_count(m);
    // Only visible players can hold an entry, so a pad left assigned to a hidden player stays
    // available.
    for (int q = 0; q < visible && q < kLauncherPlayers; ++q) {
        if (q == p || s.source[q] != 2) continue;
        // How a holder is recognised depends on the profile. A disconnected entry has only its
        // GUID to compare. SNES compares exact instances, PlayStation treats pads with one GUID as
        // the same device, and the others ask player_connected_pad, which also resolves players
        // bound by GUID alone.
        if (!e.connected) {
            if (eq(s.gamepad_guid[q], e.guid)) return true;
        } else if (snes) {
            if (s.gamepad_instance[q] == e.instance + 1) return true;
        } else if (psx) {
            if (eq(s.gamepad_guid[q], e.guid)) return true;
        } else {
            const int at = player_connected_pad(m, q);
            if (at >= 0 && g_pads[at].instance_id == e.instance) return true;
        }
    }
    return false;
}

bool entry_selected(const LauncherModel* m, int p, const SourceEntry& e, bool snes, bool psx) {
    const LauncherSettingsRecord& s = m->settings;
    if (s.source[p] != 2) return false;
    // SNES identifies a connected pad by instance only. Other profiles except PlayStation do so
    // when an instance is stored, and the rest falls through to the GUID, where an empty one
    // matches nothing.
    if (snes && e.connected) return s.gamepad_instance[p] == e.instance + 1;
    if (!psx && e.connected && s.gamepad_instance[p] > 0) return s.gamepad_instance[p] == e.instance + 1;
    return s.gamepad_guid[p][0] && eq(s.gamepad_guid[p], e.guid);
}

bool plain_pad_name(const char* name) { return name && name[0] && !eq(name, "Gamepad"); }

// Gives the first connected pad with this GUID; an empty GUID matches none, not even a pad that
// has none itself.
const ConnectedPad* pad_with_guid(const char* guid) {
    for (int i = 0; i < pad_count(); ++i)
        if (guid[0] && eq(g_pads[i].guid, guid)) return &g_pads[i];
    return nullptr;
}

// The PlayStation pad-binding store's devices, connected or not, each under its saved name.
void remembered_pads(SourceEntry* list, int* n) {
    // Without a path for the input file there is no store, and the list is left as it was.
    const char* path = psx_input_ini_path();
    PadBindStore* store = path ? ensure_init(&kPsxPadSpec, path) : nullptr;
    if (!store) return;
    for (const PadDeviceMap& map : store->maps) {
        // The limit of 32 is the size of the caller's array. Unused maps and maps without a key
        // are passed over.
        if (!map.in_use || !map.key[0] || *n >= 32) continue;
        bool listed = false;
        for (int i = 0; i < *n && !listed; ++i) listed = eq(list[i].guid, map.key);
        if (listed) continue;
        SourceEntry& e = list[(*n)++];
        std::snprintf(e.guid, sizeof e.guid, "%s", map.key);
        const size_t len = std::strlen(map.key);
        // The saved name is preferred. Without one, the end of the key tells devices apart:
        // "0123456789abcdef" becomes "Controller …89abcdef". A key under eight characters has no
        // such tail to cut and gets the plain word.
        if (plain_pad_name(map.name)) std::snprintf(e.label, sizeof e.label, "%s", map.name);
        else if (len < 8) std::snprintf(e.label, sizeof e.label, "%s", "Controller");
        else std::snprintf(e.label, sizeof e.label, "Controller \xE2\x80\xA6%s", map.key + len - 8);
        const ConnectedPad* pad = pad_with_guid(map.key);
        e.connected = pad != nullptr;
        e.instance = pad ? pad->instance_id : -1;
        // A connected pad's current name replaces the saved one, unless the saved name is marked
        // as custom or the current one is empty or just "Gamepad".
        if (pad && !map.name_custom && plain_pad_name(pad->name)) std::snprintf(e.label, sizeof e.label, "%s", pad->name);
    }
}

// A PlayStation player's pad as the store remembers it: its saved name and deadzone (10 when new).
void take_remembered_profile(LauncherModel* m, int p) {
    LauncherSettingsRecord& s = m->settings;
    // This reads the source and GUID from the settings, so it has to run after
    // launcher_model_set_source has stored the new pad.
    if (s.source[p] != 2 || !s.gamepad_guid[p][0]) return;
    const char* path = psx_input_ini_path();
    PadBindStore* store = path ? ensure_init(&kPsxPadSpec, path) : nullptr;
    const PadDeviceMap* map = store ? find_map(store, s.gamepad_guid[p]) : nullptr;
    if (map && plain_pad_name(map->name)) std::snprintf(s.gamepad_name[p], sizeof s.gamepad_name[p], "%s", map->name);
    // A stored deadzone is brought into 0 to 100; a pad the store doesn't know starts at 10.
    s.deadzone[p] = map ? std::clamp(map->deadzone, 0, 100) : 10;
}

// The device list (Genesis and most profiles); returns how many entries were drawn.
int device_list(LauncherModel* m, int p) {
    const bool psx = profile_id_is(m, "psx"), snes = profile_id_is(m, "snes");
    SourceEntry list[32];
    int n = 0;
    auto has_guid = [&](const char* g) {
        for (int i = 0; i < n; ++i)
            if (eq(list[i].guid, g)) return true;
        return false;
    };
    const LauncherSettingsRecord& s = m->settings;
    if (psx) remembered_pads(list, &n);
    if (psx && s.source[p] == 2 && s.gamepad_guid[p][0] && !has_guid(s.gamepad_guid[p])) {
        SourceEntry& e = list[n++];
        std::snprintf(e.guid, sizeof e.guid, "%s", s.gamepad_guid[p]);
        std::snprintf(e.label, sizeof e.label, "%s", s.gamepad_name[p][0] ? s.gamepad_name[p] : "Gamepad");
        e.instance = -1;
        e.connected = false;
        for (int i = 0; i < pad_count(); ++i)
            if (eq(g_pads[i].guid, e.guid)) {
                e.connected = true;
                e.instance = g_pads[i].instance_id;
                break;
            }
    }
    for (int i = 0; i < pad_count() && n < 32; ++i) {
        const ConnectedPad& pad = g_pads[i];
        // Pads without a GUID can't be listed here. PlayStation shows one row for each GUID, so a
        // pad already taken from the store isn't added again; other profiles list each pad
        // separately.
        if (!pad.guid[0] || (psx && has_guid(pad.guid))) continue;
        SourceEntry& e = list[n++];
        std::snprintf(e.guid, sizeof e.guid, "%s", pad.guid);
        int same = 0;
        // Counts the earlier pads with this GUID. The first keeps its plain name, the second
        // becomes "Controller (2)", the third "Controller (3)".
        for (int k = 0; k < i; ++k) same += eq(g_pads[k].guid, pad.guid);
        if (!psx && same > 0) std::snprintf(e.label, sizeof e.label, "%s (%d)", pad_display_name(pad), same + 1);
        else std::snprintf(e.label, sizeof e.label, "%s", pad_display_name(pad));
        e.instance = pad.instance_id;
        e.connected = true;
    }
    for (int i = 0; i < n; ++i) {
        const SourceEntry& e = list[i];
        char text[96];
        if (e.connected) std::snprintf(text, sizeof text, "%s", e.label);
        else std::snprintf(text, sizeof text, "%s %s", e.label, "(disconnected)");
        const bool used = entry_in_use(m, p, e, snes, psx);
        // A pad held by another player is normally disabled. SNES alone leaves a connected one
        // selectable, as a move to this player.
        const bool movable = used && snes && e.connected;
        // Labels can repeat, so the row's index supplies the id.
        ImGui::PushID(i);
        ImGui::BeginDisabled(used && !movable);
        const bool chosen = ImGui::Selectable(text, entry_selected(m, p, e, snes, psx));
        shim_publish_label(text);
        ImGui::EndDisabled();
        if (movable) shim_tooltip("Move this controller to this player. Its current player will be unassigned.", 0.0f);
        ImGui::PopID();
        if (!chosen || (used && !movable)) continue;
        launcher_model_set_source(m, p, 2, e.instance, e.label, e.guid);
        // What follows a choice depends on the profile, but the source is always set first. SNES
        // applies the pad's binding profile before the texts are read again, and PlayStation first
        // takes over the saved name and deadzone.
        if (profile_id_is(m, "n64")) reload_all(m);
        else if (snes) {
            launcher_binds_apply_snes_pad_profile(m, p + 1);
            reload_all(m);
        } else if (psx) {
            take_remembered_profile(m, p);
            // reload_all returns early when the host keeps its own binding arrays, so this
            // player's texts are reloaded separately and are refreshed in that case too.
            reload_player_display(m, p + 1);
            reload_all(m);
        }
    }
    return n;
}

// The direct list: each connected pad as it is ("wii", "gamecube", "nes", "ps2" and their aliases).
int direct_list(LauncherModel* m, int p) {
    const bool nes = profile_id_is(m, "nes"), ps2 = profile_id_is(m, "ps2");
    // Whatever is neither NES nor PS2 is handled as a Nintendo profile here, so an id newly sent
    // to this list gets the Nintendo rules for labels, use and identity.
    const bool nintendo = !nes && !ps2;
    const LauncherSettingsRecord& s = m->settings;
    int n = 0;
    for (int i = 0; i < pad_count(); ++i) {
        const ConnectedPad& pad = g_pads[i];
        const char* name = pad.name[0] ? pad.name : "Gamepad";
        char label[96];
        std::snprintf(label, sizeof label, "%s", nes || ps2 ? pad.name : name);
        if (nintendo) {
            // The whole list is counted before the label is made, so the first of several equal
            // names is numbered as well: two unnamed pads become "Gamepad (1)" and "Gamepad (2)".
            // device_list numbers from the second on and compares GUIDs instead of names.
            int same = 0, ordinal = 0;
            for (int k = 0; k < pad_count(); ++k) {
                const char* other = g_pads[k].name[0] ? g_pads[k].name : "Gamepad";
                if (!eq(other, name)) continue;
                ++same;
                if (k <= i) ++ordinal;
            }
            if (same > 1) std::snprintf(label, sizeof label, "%s (%d)", name, ordinal);
        }
        bool selected = false;
        if (s.source[p] == 2) {
            // NES trusts a stored instance and compares GUIDs only without one. The other profiles
            // need both the resolved pad and player_connected_pad to point at this pad.
            if (nes)
                selected = s.gamepad_instance[p] > 0 ? s.gamepad_instance[p] == pad.instance_id + 1
                                                     : eq(s.gamepad_guid[p], pad.guid);
            else selected = m->resolved_pad[p] == pad.instance_id && player_connected_pad(m, p) == i;
        }
        bool used = false;
        // PS2 looks at the first two players through their resolved pads, Nintendo profiles at the
        // visible players through stored instances. NES marks nothing as used, so several players
        // can choose the same pad.
        if (ps2) {
            for (int q = 0; q < 2; ++q)
                used |= q != p && s.source[q] == 2 && player_connected_pad(m, q) == i;
        } else if (nintendo) {
            const int visible = launcher_model_visible_player_count(m);
            for (int q = 0; q < visible && q < kLauncherPlayers; ++q)
                used |= q != p && s.source[q] == 2 && s.gamepad_instance[q] == pad.instance_id + 1;
        }
        ImGui::PushID(i);
        ImGui::BeginDisabled(used);
        const bool chosen = ImGui::Selectable(label, selected);
        shim_publish_label(label);
        ImGui::EndDisabled();
        ImGui::PopID();
        ++n;
        if (!chosen || used) continue;
        launcher_model_set_source(m, p, 2, pad.instance_id, pad.name, pad.guid);
        // The identity keeps at most 64 characters of the pad's stable id, or the word "manual"
        // when the pad has none.
        if (nintendo && p >= 0 && p < kLauncherPlayers)
            std::snprintf(m->settings.gamepad_identity[p], sizeof m->settings.gamepad_identity[p], "%.64s",
                          pad.stable_id[0] ? pad.stable_id : "manual");
        if (ps2) reload_all(m);
    }
    return n;
}

// Items of a pointer-device port: None, Mouse while the mouse is free, and what drives the device.
void pointer_items(LauncherModel* m, int p, int kind) {
    const LauncherSettingsRecord& s = m->settings;
    // When the host has a single player and supports the PlayStation mouse, player 0 may take the
    // mouse even though player 1's port also has it. In other cases one pointer source, 3 or 4, on
    // another visible player is enough to block it.
    const bool single_mouse = m->host.ps_mouse_supported && m->host.player_count == 1;
    bool free = true;
    const int visible = launcher_model_visible_player_count(m);
    for (int q = 0; q < visible && q < kLauncherPlayers; ++q) {
        if (q == p || (s.source[q] != 3 && s.source[q] != 4)) continue;
        if (single_mouse && p == 0 && q == 1) continue;
        free = false;
    }
    if (ImGui::Selectable("None", s.source[p] == 0)) {
        launcher_model_set_source(m, p, 0, -1, nullptr, nullptr);
        reload_all(m);
    }
    shim_publish_label("None");
    ImGui::BeginDisabled(!free);
    // The port's pointer kind is itself the value stored as the source, so the row is lit only
    // when the source fits the device now in the port. After a change from one device to the other
    // it is not.
    const bool chosen = ImGui::Selectable("Mouse", s.source[p] == kind);
    shim_publish_label("Mouse");
    ImGui::EndDisabled();
    shim_tooltip(free ? "Your mouse drives this device." : "Another player's device already uses the mouse.", 0.0f);
    if (chosen && free) {
        launcher_model_set_source(m, p, kind, -1, nullptr, nullptr);
        reload_all(m);
    }
    ImGui::TextDisabled("%s", kind == 4 ? "A GunCon is aimed with the mouse only." : "A PS1 Mouse is driven by the mouse only.");
    shim_publish("##pointer_note");
}

// Gives an empty string instead of null for a bad index, a joystick SDL no longer has open, or one
// without a path. Callers pass the result straight to strlen and strcmp.
const char* default_pad_path(int index) {
    if (index < 0 || index >= pad_count()) return "";
    SDL_Joystick* j = SDL_JoystickFromInstanceID(g_pads[index].instance_id);
    const char* path = j ? SDL_JoystickPath(j) : nullptr;
    return path ? path : "";
}

HostInputSelection s_host_input;

}  // namespace

const char* (*g_pad_device_path)(int index) = default_pad_path;

bool profile_id_is(const LauncherModel* m, const char* id) {
    return m && m->profile && m->profile->id && strcasecmp(m->profile->id, id) == 0;
}

int player_connected_pad(const LauncherModel* m, int p) {
    if (!m || p < 0 || p >= kLauncherPlayers) return -1;
    const LauncherSettingsRecord& s = m->settings;
    if (s.source[p] != 2) return -1;
    const int n = pad_count();
    // A player bound to an instance gets that pad or none. There is no fallback to the GUID, so
    // another pad of the same model isn't taken over when the chosen one is unplugged.
    if (s.gamepad_instance[p] > 0) {
        for (int i = 0; i < n; ++i)
            if (g_pads[i].instance_id == s.gamepad_instance[p] - 1) return i;
        return -1;
    }
    const char* guid = s.gamepad_guid[p];
    if (!guid[0]) return -1;
    // Pads of this GUID that no instance-bound player holds, shared out among the GUID-only players
    // in player order.
    int rank = 0;
    // The rank is the number of earlier players bound to this GUID alone, which is how many free
    // pads must be left for them.
    for (int q = 0; q < p; ++q) rank += s.source[q] == 2 && s.gamepad_instance[q] <= 0 && eq(s.gamepad_guid[q], guid);
    for (int i = 0; i < n; ++i) {
        if (!eq(g_pads[i].guid, guid)) continue;
        bool held = false;
        for (int q = 0; q < kLauncherPlayers && !held; ++q)
            held = s.source[q] == 2 && s.gamepad_instance[q] == g_pads[i].instance_id + 1;
        if (held) continue;
        // Suppose players 0 and 1 share a GUID and two such pads are free. Player 0 has rank 0 and
        // gets the first; player 1 has rank 1, passes the first, which lowers the rank to 0, and
        // gets the second. With only one free pad, player 1 gets -1.
        if (rank-- == 0) return i;
    }
    return -1;
}

void draw_source_selectables(LauncherModel* m, int p) {
    if (!m || p < 0 || p >= kLauncherPlayers) return;
    LauncherSettingsRecord& s = m->settings;
    if (profile_id_is(m, "psx"))
        if (const int kind = launcher_model_port_type_pointer(m, p)) {
            pointer_items(m, p, kind);
            return;
        }
    const bool psx = profile_id_is(m, "psx");
    // The sources used in this list are 0 for none, 1 for the keyboard and 2 for a gamepad, with 3
    // and 4 for the pointer devices above.
    if (ImGui::Selectable("None", s.source[p] == 0)) {
        launcher_model_set_source(m, p, 0, -1, nullptr, nullptr);
        if (psx) reload_all(m);
    }
    shim_publish_label("None");
    // Player 0 gets two keyboard rows when the host supports a mouse. Both store source 1, and
    // mouse_enabled tells them apart, so each row has to set the flag as well as the source.
    if (p == 0 && m->host.mouse_supported) {
        if (ImGui::Selectable("Keyboard + Mouse", s.source[0] == 1 && s.mouse_enabled)) {
            launcher_model_set_source(m, 0, 1, -1, nullptr, nullptr);
            s.mouse_enabled = 1;
        }
        shim_publish_label("Keyboard + Mouse");
        if (ImGui::Selectable("Keyboard", s.source[0] == 1 && !s.mouse_enabled)) {
            launcher_model_set_source(m, 0, 1, -1, nullptr, nullptr);
            s.mouse_enabled = 0;
        }
        shim_publish_label("Keyboard");
    } else {
        if (ImGui::Selectable("Keyboard", s.source[p] == 1 && !s.keyboard_and_pad[p])) {
            launcher_model_set_source(m, p, 1, -1, nullptr, nullptr);
            if (psx) reload_all(m);
        }
        shim_publish_label("Keyboard");
    }
    // A host keeping settings.ini holds a player on both at once (its device 3).
    if (m->host.keep_settings) {
        if (ImGui::Selectable("Keyboard + Gamepad", s.source[p] == 1 && s.keyboard_and_pad[p])) {
            // The pairing is stored as the keyboard source plus a flag. The plain Keyboard row for
            // players without mouse support checks the same flag, so the two rows are not lit
            // together.
            launcher_model_set_source(m, p, 1, -1, nullptr, nullptr);
            s.keyboard_and_pad[p] = 1;
        }
        shim_publish_label("Keyboard + Gamepad");
    }
    const bool direct = profile_id_is(m, "wii") || profile_id_is(m, "nintendowii") || profile_id_is(m, "gamecube") ||
                        profile_id_is(m, "gcn") || profile_id_is(m, "nes") || profile_id_is(m, "ps2");
    // Both lists return the number of rows they drew, and at 0 a disabled line takes their place.
    // PlayStation's remembered pads count as rows, so they keep that line away even with nothing
    // plugged in.
    if ((direct ? direct_list(m, p) : device_list(m, p)) == 0) {
        ImGui::BeginDisabled();
        ImGui::Selectable("(no gamepad connected)", false);
        shim_publish_label("(no gamepad connected)");
        ImGui::EndDisabled();
    }
}

void pad_mode_combo(LauncherModel* m, int p, float w) {
    PortTypeItem items[12];
    // The count is capped at the array's size before it is used as a loop bound.
    const int n = std::min(launcher_model_player_port_types(m, p, items, 12), 12);
    const int current = launcher_model_port_type_index(m, p);
    const bool single = n <= 1;
    // A host with fixed types and a single choice gets plain text instead of a combo. The empty
    // item reserves the same space and gives the published name and the tooltip something to
    // attach to.
    if (single && m->host.fixed_types && current == 0) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(w, ImGui::GetFrameHeight()));
        shim_publish("##padtype");
        ImGui::GetWindowDrawList()->AddText(
            ImVec2(at.x + ImGui::GetStyle().FramePadding.y, at.y + ImGui::GetStyle().FramePadding.y),
            ImGui::GetColorU32(ImGuiCol_Text), items[0].label ? items[0].label : "");
        if (items[0].help) shim_tooltip(items[0].help, kHoverDelayNormal);
        return;
    }
    ImGui::BeginDisabled(single);
    ImGui::SetNextItemWidth(w);
    // A dash is shown when the current index has no item or the item has no label.
    const char* preview = current >= 0 && current < n && items[current].label ? items[current].label : "\xe2\x80\x94";
    if (ImGui::BeginCombo("##padtype", preview)) {
        for (int i = 0; i < n; ++i) {
            ImGui::PushID(i);
            // A non-null reason disables the row and takes the place of its help text in the
            // tooltip.
            const char* reason = launcher_model_port_type_unavailable(m, p, i);
            ImGui::BeginDisabled(reason != nullptr);
            const bool chosen = ImGui::Selectable(items[i].label ? items[i].label : "", i == current);
            shim_publish_label(items[i].label);
            if (i == current) ImGui::SetItemDefaultFocus();
            ImGui::EndDisabled();
            if (reason) shim_tooltip(reason, kHoverDelayNormal);
            else if (items[i].help) shim_tooltip(items[i].help, kHoverDelayNormal);
            ImGui::PopID();
            if (!chosen || reason) continue;
            // The old device must be read before the type is set. A change to or from a pointer
            // device affects the binding texts, and testing both sides catches either direction.
            const int before = launcher_model_port_type_pointer(m, p);
            launcher_model_set_port_type(m, p, i);
            if (profile_id_is(m, "psx") && (before || launcher_model_port_type_pointer(m, p))) reload_all(m);
        }
        ImGui::EndCombo();
    }
    shim_publish("##padtype");
    ImGui::EndDisabled();
    // A combo with a single choice is disabled, and ImGui reports no hover on a disabled item
    // unless this flag asks for it.
    if (single && current >= 0 && current < n && items[0].help && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        shim_set_tooltip("%s", items[0].help);
}

void settings_pad_label(int32_t code, char* out, size_t size) {
    if (!out || size == 0) return;
    // Zero and negative codes match no branch below and keep this text.
    char text[96] = "(unbound)";
    if (code >= 1 && code <= 99) {
        std::snprintf(text, sizeof text, "%s", settings_pad_button_label(code - 1));
    } else if (code >= 100 && code <= 999) {
        // Each axis has two codes, the even one negative and the odd one positive: 100 is axis 0
        // with '-', 101 axis 0 with '+', and 103 gives (103 - 100) / 2 = 1, so axis 1 with '+'. An
        // axis SDL has no name for is called "axis".
        const char* axis = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis((code - 100) / 2));
        std::snprintf(text, sizeof text, "%s%c", axis ? axis : "axis", code % 2 ? '+' : '-');
    } else if (code >= 1000) {
        // What remains above 1000 is a set of button bits. Code 1005 leaves 5, bits 0 and 2, so
        // the labels of those two buttons are joined with " + ". Code 1000 has no bits and ends as
        // "(unbound)".
        const uint32_t bits = uint32_t(code - 1000);
        size_t used = 0;
        for (int b = 0; b < 32 && bits; ++b) {
            if (!((bits >> b) & 1)) continue;
            const int k = std::snprintf(text + used, sizeof text - used, "%s%s", used ? " + " : "",
                                        settings_pad_button_label(b));
            // A label that no longer fits ends the loop. snprintf has already cut and terminated
            // the text, so it can still be used.
            if (k < 0 || size_t(k) >= sizeof text - used) break;
            used += size_t(k);
        }
        if (!used) std::snprintf(text, sizeof text, "%s", "(unbound)");
    }
    std::snprintf(out, size, "%s", text);
}

// The selection is one static object, so the pointer stays valid for the whole run and callers
// share the same state. It starts zeroed, with kind 0, which host_selected_pad_live reports as
// live.
HostInputSelection* host_input() { return &s_host_input; }

bool host_selected_pad_live() {
    const HostInputSelection& h = s_host_input;
    if (h.kind == 3) return false;
    if (h.kind != 4) return true;
    for (int i = 0; i < pad_count(); ++i)
        if (std::strlen(g_pads[i].guid) == 32 && eq(g_pads[i].guid, h.device_id) &&
            eq(g_pad_device_path(i), h.device_path))
            return true;
    return false;
}

void draw_host_sources(LauncherModel*) {
    HostInputSelection& h = s_host_input;
    ImGui::Selectable("None", h.kind == 3);
    ImGui::Selectable("Keyboard", h.kind == 1);
    int listed = 0;
    for (int i = 0; i < pad_count(); ++i) {
        const ConnectedPad& pad = g_pads[i];
        const char* path = g_pad_device_path(i);
        const size_t len = std::strlen(path);
        // These limits are the sizes of the HostInputSelection fields less their NUL: 32
        // characters of GUID, 1024 of path and 255 of name. A pad whose values wouldn't fit there
        // is not listed, nor is one without a path.
        if (len == 0 || len >= 1025 || std::strlen(pad.guid) != 32 || std::strlen(pad.name) >= 256) continue;
        // The path serves as the id because the names of two pads may be equal.
        ImGui::PushID(path);
        ImGui::Selectable(pad.name, h.kind == 4 && eq(h.device_path, path) && eq(h.device_id, pad.guid));
        ImGui::PopID();
        ++listed;
    }
    if (!listed) ImGui::TextDisabled("%s", "(no gamepad connected)");
}
