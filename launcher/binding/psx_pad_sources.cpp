// The PlayStation players' pads: every frame each gamepad player without a pad is given one and
// its pad name kept current; at launch each gamepad player's pad name and deadzone go to input.ini,
// where the PlayStation runtime reads them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/binding/binds.h"
#include "launcher/binding/pad_binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"

namespace {

bool gamepad(const LauncherModel* m, int p) { return m->settings.source[p] == 2; }

bool held_by_other(const LauncherModel* m, int self, const char* key, int players) {
    for (int q = 0; q < players; ++q)
        if (q != self && gamepad(m, q) && !std::strcmp(m->settings.gamepad_guid[q], key)) return true;
    return false;
}

bool plain_name(const char* name) { return name && name[0] && std::strcmp(name, "Gamepad") != 0; }

const ConnectedPad* connected(const char* key, int pad_count) {
    for (int i = 0; i < pad_count && i < kLauncherMaxPads; ++i)
        if (key[0] && !std::strcmp(vui::g_pads[i].guid, key)) return &vui::g_pads[i];
    return nullptr;
}

void take_pad(LauncherModel* m, int p, const ConnectedPad& pad) {
    launcher_model_set_source(m, p, 2, pad.instance_id, pad.name, pad.guid);
}

// A remembered pad for a player while none is connected: the first the other players leave free.
void take_remembered(LauncherModel* m, int p, PadBindStore* st) {
    if (!st) return;
    for (const PadDeviceMap& map : st->maps) {
        if (!map.in_use || !map.key[0] || held_by_other(m, p, map.key, kLauncherPlayers)) continue;
        char name[64];
        const size_t n = std::strlen(map.key);
        if (plain_name(map.name)) std::snprintf(name, sizeof name, "%s", map.name);
        else if (n >= 8) std::snprintf(name, sizeof name, "Controller \xE2\x80\xA6%s", map.key + n - 8);
        else std::snprintf(name, sizeof name, "%s", "Controller");
        char key[40];
        std::snprintf(key, sizeof key, "%s", map.key);
        launcher_model_set_source(m, p, 2, 0, name, key);
        return;
    }
}

}  // namespace

void psx_fallback_pad_label(const char* key, char out[64]) {
    const size_t n = key ? std::strlen(key) : 0;
    if (n == 0) std::snprintf(out, 64, "%s", "Controller");
    else if (n < 8) std::snprintf(out, 64, "Controller %s", key);
    else std::snprintf(out, 64, "Controller \xE2\x80\xA6%s", key + n - 8);
}

void launcher_binds_sync_psx_pad_sources(LauncherModel* m, int pad_count) {
    const char* path = psx_input_ini_path();
    if (!m || !path) return;
    pad_count = std::clamp(pad_count, 0, kLauncherMaxPads);
    const int visible = std::min(launcher_model_visible_player_count(m), int(kLauncherPlayers));
    for (int p = 0; p < visible; ++p) {
        if (!gamepad(m, p)) continue;
        if (!m->settings.gamepad_guid[p][0]) {
            if (pad_count > 0) {
                const ConnectedPad* pick = &vui::g_pads[0];
                for (int i = 0; i < pad_count; ++i)
                    if (vui::g_pads[i].guid[0] && !held_by_other(m, p, vui::g_pads[i].guid, kLauncherPlayers)) {
                        pick = &vui::g_pads[i];
                        break;
                    }
                take_pad(m, p, *pick);
            } else {
                take_remembered(m, p, ensure_init(&kPsxPadSpec, path));
            }
        }
        const char* key = m->settings.gamepad_guid[p];
        if (!key[0]) continue;
        char* label = m->source_label[p];
        if (const ConnectedPad* pad = connected(key, pad_count)) {
            m->resolved_pad[p] = pad->instance_id;
            if (pad->name[0] && std::strcmp(pad->name, label) != 0) {
                std::snprintf(label, 64, "%s", pad->name);
                vui_pad_binds_remember(&kPsxPadSpec, path, key, pad->name);
            }
            continue;
        }
        m->resolved_pad[p] = 0;
        const PadDeviceMap* map = find_map(ensure_init(&kPsxPadSpec, path), key);
        if (map && plain_name(map->name)) std::snprintf(label, 64, "%s", map->name);
        else if (!plain_name(label)) psx_fallback_pad_label(key, label);
    }
}

void launcher_binds_prepare_psx_launch(LauncherModel* m, int pad_count) {
    const char* path = psx_input_ini_path();
    if (!m || !path || !is_psx_profile(m) || !std::strcmp(m->profile->id, "ps2")) return;
    pad_count = std::clamp(pad_count, 0, kLauncherMaxPads);
    for (int p = 0; p < kLauncherPlayers; ++p) {
        if (!gamepad(m, p)) continue;
        if (!m->settings.gamepad_guid[p][0] && pad_count > 0) {
            const ConnectedPad* pick = &vui::g_pads[0];
            for (int i = 0; i < pad_count; ++i) {
                bool held = false;
                for (int q = 0; q < p; ++q) held |= m->settings.gamepad_guid[q][0] && !std::strcmp(m->settings.gamepad_guid[q], vui::g_pads[i].guid);
                if (!held) {
                    pick = &vui::g_pads[i];
                    break;
                }
            }
            take_pad(m, p, *pick);
        }
        const char* key = m->settings.gamepad_guid[p];
        if (!key[0]) continue;
        char name[64];
        int custom = 0;
        const PadDeviceMap* map = find_map(ensure_init(&kPsxPadSpec, path), key);
        if (map && map->name_custom) {
            custom = 1;
            if (map->name[0]) std::snprintf(name, sizeof name, "%s", map->name);
            else psx_fallback_pad_label(key, name);
        } else {
            if (plain_name(m->source_label[p])) std::snprintf(name, sizeof name, "%s", m->source_label[p]);
            else psx_fallback_pad_label(key, name);
            if (const ConnectedPad* pad = connected(key, pad_count); pad && pad->name[0]) {
                std::snprintf(name, sizeof name, "%s", pad->name);
                std::snprintf(m->source_label[p], sizeof m->source_label[p], "%s", pad->name);
                m->resolved_pad[p] = pad->instance_id;
            }
        }
        vui_pad_binds_save_profile(&kPsxPadSpec, path, key, name, custom, std::clamp(m->settings.deadzone[p], 0, 100));
    }
}
