// Gamepad players matched to the connected controllers each frame (the Wii and GameCube profiles):
// by this run's instance, then by the stored identity and GUID, refusing every ambiguous match.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"

namespace {

using vui::g_pads;

bool eq(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The only connected controller passing the test, or -1 (none, or two or more).
template <typename F>
int only(int pad_count, F ok) {
    int hit = -1;
    for (int i = 0; i < pad_count; ++i) {
        if (!ok(g_pads[i])) continue;
        if (hit >= 0) return -1;
        hit = i;
    }
    return hit;
}

int candidate(const LauncherModel* m, int p, int pad_count) {
    const LauncherSettingsRecord& s = m->settings;
    const char* guid = s.gamepad_guid[p];
    const char* ident = s.gamepad_identity[p];
    const bool manual = eq(ident, "manual");
    const int inst = s.gamepad_instance[p];
    if (inst && pad_count > 0)
        for (int i = 0; i < pad_count; ++i)
            if (g_pads[i].instance_id == inst - 1 && (!guid[0] || eq(g_pads[i].guid, guid)) &&
                (!ident[0] || manual || eq(g_pads[i].stable_id, ident)))
                return i;
    if (manual || (inst && !ident[0])) return -1;
    if (ident[0] && guid[0])
        return only(pad_count, [&](const ConnectedPad& c) { return eq(c.stable_id, ident) && eq(c.guid, guid); });
    if (ident[0]) return only(pad_count, [&](const ConnectedPad& c) { return eq(c.stable_id, ident); });
    if (inst) return -1;
    // Without an identity, a stored GUID (or none) must single the player out among the gamepad players.
    for (int q = 0; q < kLauncherPlayers; ++q)
        if (q != p && s.source[q] == 2 && eq(s.gamepad_guid[q], guid)) return -1;
    if (guid[0]) return only(pad_count, [&](const ConnectedPad& c) { return eq(c.guid, guid); });
    return pad_count == 1 ? 0 : -1;
}

}  // namespace

void launcher_model_sync_physical_sources(LauncherModel* m, int pad_count) {
    if (!m) return;
    pad_count = std::clamp(pad_count, 0, kLauncherMaxPads);
    const int players = std::min(launcher_model_visible_player_count(m), kLauncherPlayers);
    bool taken[kLauncherMaxPads] = {};
    for (int p = 0; p < players; ++p) {
        m->resolved_pad[p] = 0;
        LauncherSettingsRecord& s = m->settings;
        if (s.source[p] != 2) continue;
        int c = candidate(m, p, pad_count);
        if (c >= 0 && taken[c]) c = -1;
        char* label = m->source_label[p];
        if (c < 0) {
            std::snprintf(label, 64, "%s", s.gamepad_name[p][0] ? s.gamepad_name[p] : "Gamepad (choose device)");
            continue;
        }
        taken[c] = true;
        const ConnectedPad& pad = g_pads[c];
        m->resolved_pad[p] = pad.instance_id;
        s.gamepad_instance[p] = pad.instance_id + 1;
        if (!s.gamepad_identity[p][0])
            std::snprintf(s.gamepad_identity[p], sizeof s.gamepad_identity[p], "%s", pad.stable_id[0] ? pad.stable_id : "manual");
        std::snprintf(s.gamepad_name[p], sizeof s.gamepad_name[p], "%s", pad.name);
        int same = 0, ordinal = 0;
        for (int i = 0; i < pad_count; ++i)
            if (eq(g_pads[i].name, pad.name)) {
                ++same;
                if (i == c) ordinal = same;
            }
        if (!pad.name[0]) std::snprintf(label, 64, "Gamepad");
        else if (same >= 2) std::snprintf(label, 64, "%.55s (%d)", pad.name, ordinal);
        else std::snprintf(label, 64, "%s", pad.name);
    }
}

void launcher_model_track_pad_places(LauncherModel* m, int pad_count) {
    if (!m) return;
    pad_count = std::clamp(pad_count, 0, kLauncherMaxPads);
    LauncherSettingsRecord& s = m->settings;
    const int players = std::min(launcher_model_visible_player_count(m), kLauncherPlayers);
    auto held = [&](SDL_JoystickID id) {
        for (int q = 0; q < kLauncherPlayers; ++q)
            if (s.source[q] == 2 && s.gamepad_instance[q] == id + 1) return true;
        return false;
    };
    auto connected = [&](int inst) {
        for (int i = 0; i < pad_count; ++i)
            if (g_pads[i].instance_id == inst - 1) return true;
        return false;
    };
    // A chosen pad unplugged: its player holds no pad and waits for one of its GUID at its place.
    for (int p = 0; p < players; ++p)
        if (s.source[p] == 2 && s.gamepad_instance[p] > 0 && !connected(s.gamepad_instance[p])) s.gamepad_instance[p] = 0;
    for (int p = 0; p < players; ++p) {
        if (s.source[p] != 2 || s.gamepad_instance[p] || !s.gamepad_guid[p][0] || s.gamepad_order[p] < 1) continue;
        int seen = 0;
        for (int i = 0; i < pad_count; ++i) {
            if (!eq(g_pads[i].guid, s.gamepad_guid[p]) || ++seen != s.gamepad_order[p]) continue;
            if (!held(g_pads[i].instance_id)) s.gamepad_instance[p] = g_pads[i].instance_id + 1;
            break;
        }
    }
    for (int p = 0; p < players; ++p) {
        if (s.source[p] != 2 || s.gamepad_instance[p] < 1) continue;
        for (int i = 0; i < pad_count; ++i) {
            const ConnectedPad& pad = g_pads[i];
            if (pad.instance_id != s.gamepad_instance[p] - 1) continue;
            int place = 1;
            for (int k = 0; k < i; ++k) place += eq(g_pads[k].guid, pad.guid);
            std::snprintf(s.gamepad_guid[p], sizeof s.gamepad_guid[p], "%s", pad.guid);
            s.gamepad_order[p] = place;
            // Named as the device list names it, so a choice read from the file shows as it was made.
            const char* name = !pad.name[0] || eq(pad.name, "Gamepad") ? "Controller" : pad.name;
            if (place > 1) std::snprintf(m->source_label[p], sizeof m->source_label[p], "%.50s (%d)", name, place);
            else std::snprintf(m->source_label[p], sizeof m->source_label[p], "%s", name);
            break;
        }
    }
    // A waiting player keeps its place unless another player's pad of its GUID holds it (the pad
    // before it was unplugged, say); then it takes the next place none holds, where its pad stands when
    // it comes back. No two players name one place, in the launcher or in the game that reads the file.
    for (int p = 0; p < players; ++p) {
        if (s.source[p] != 2 || s.gamepad_instance[p] || !s.gamepad_guid[p][0] || s.gamepad_order[p] < 1) continue;
        auto held_place = [&](int place) {
            for (int q = 0; q < players; ++q)
                if (q != p && s.source[q] == 2 && eq(s.gamepad_guid[q], s.gamepad_guid[p]) &&
                    s.gamepad_order[q] == place && (s.gamepad_instance[q] || q < p))
                    return true;
            return false;
        };
        while (s.gamepad_order[p] < 255 && held_place(s.gamepad_order[p])) ++s.gamepad_order[p];
    }
}
