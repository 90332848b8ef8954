// The built-in feature catalog: runner features (unfiltered audio, controller state shortcuts,
// playtest diagnostics and, with a custom renderer's hooks, widescreen and high refresh) offered
// as mod packages through the mod provider table. Their state lives in g_app_config and
// g_input_map; a commit writes settings.ini.
#pragma once

struct VantorLauncherCModProvider;

// Twelve slots a host with a custom renderer supplies; this system passes none.
struct HostVideoHooks {
    void (*set_aspect)(const char* aspect);      // 0: aspect name, or "off"
    void (*widescreen_slot1)();                  // 1, 2: the host's own
    void (*widescreen_slot2)();
    void (*host_slots[6])();                     // 3..8
    void (*set_interpolation)(int on);           // 9
    void (*interpolation_slot10)();              // 10, 11: the host's own
    void (*interpolation_slot11)();
};

// The provider over the settings at settings_path (at most 599 characters); the preloaded catalog
// is layered in front when it has packages or a catalog error.
const VantorLauncherCModProvider* app_config_video_mods(const HostVideoHooks* hooks, const char* settings_path);
void app_config_apply_video(const HostVideoHooks* hooks); // rate and aspect to the host's renderer
// Before a replay's recorded choices are applied: the state shortcut buttons unbound, so the recorded
// buttons are checked against one another only, never against the data folder's.
void app_config_video_mods_unbind_shortcuts();

// How the preloaded catalog is put in front of the built-in one; tests replace it.
extern const VantorLauncherCModProvider* (*g_video_mods_layer)(const VantorLauncherCModProvider* base);
