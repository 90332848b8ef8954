/*
 * Ties the overlay menu to the runner's settings, window, sound and save states.
 * overlay_create_menu hands the menu a table of callbacks and extra items, and each callback
 * recognises an item by its key string. Reading takes values from the global config, the context
 * or the slot variable. Setting stores a value and, where possible, applies it at once, while
 * writing the settings file is left to the save callback. The context is passed as a raw pointer,
 * so it must stay valid for as long as the menu can call back.
 */
#include "host/overlay_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "settings/game_identity.h"
#include "host/frame_loop_services.h"
#include "host/input.h"
#include "host/overlay_menu.h"
#include "host/video_setup.h"
#include "persist/runner_state.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "sound/audio_flush.h"
#include "sound/mixer.h"
#include "video/display_view.h"

// Not part of the config, so it starts at 1 on every run. The menu's setter keeps it within 1..9.
int s_quickstate_slot = 1;

namespace {

constexpr int kViewFixed = 1;
constexpr int kFixedCells = 8;
constexpr int kSlotMin = 1;
constexpr int kSlotMax = 9;
// The menu's value is an index into this table, while the config stores the scale itself: index 3
// is stored as 8.
constexpr int32_t kHdScales[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int kHdChoices = sizeof kHdScales / sizeof kHdScales[0];

// Must keep the order and length of kHdScales, as one index is used for both.
const char* const kHdLabels[] = {"Native", "2x", "4x", "8x", "16x", "32x", "64x"};

// With no value table the item's value is the label's index, counted from 0.
const vantor_runtime_ui_item s_hd_items[] = {
    {"video.internal_resolution", "Video", "Internal resolution (restart)",
     "Applies next launch. Unsupported hardware keeps native presentation.", kUiChoice, 0, kHdChoices - 1, 1,
     kHdLabels, kHdChoices, nullptr},
};

// overlay_create_menu copies exactly three entries, so adding one here means changing its array
// size and loop too. The keys must match the strings tested in the callbacks.
const vantor_runtime_ui_item s_quickstate_items[] = {
    {"states.slot", "Save states", "Slot", "Separate from campaign files. Shift+F1..F9 saves; F1..F9 loads.",
     kUiRange, kSlotMin, kSlotMax, 1, nullptr, 0, nullptr},
    {"states.save", "Save states", "Save state",
     "Capture the next completed gameplay tick in this slot (overwrites its previous quickstate).", kUiAction, 0, 0,
     1, nullptr, 0, nullptr},
    {"states.load", "Save states", "Load state",
     "Restore this build's quickstate. Character/mod/video setup must match. Unsaved gameplay is replaced.",
     kUiAction, 0, 0, 1, nullptr, 0, nullptr},
};

const vantor_runtime_ui_item kBypassItem = {
    "audio.bypass_filter", "Audio", "Unfiltered audio",
    "Bypass native hardware low-pass filters. A separate enhanced FM path retains its own sound.", kUiToggle, 0, 1,
    1, nullptr, 0, nullptr};

// An item without a key matches nothing.
bool is(const vantor_runtime_ui_item* item, const char* key) { return item->key && !std::strcmp(item->key, key); }

// The search skips entry 0 because that is also the answer for a scale not in the table, which the
// menu then shows as "Native".
int hd_index(int32_t scale) {
    for (int i = 1; i < kHdChoices; ++i)
        if (kHdScales[i] == scale) return i;
    return 0;
}

// Turns the stored rate into the menu's choice index; a rate that is not listed becomes 0.
// runtime_ui_set accepts no change to this item.
int rate_index(int32_t rate) {
    switch (rate) {
    case 120: return 1;
    case 144: return 2;
    case -1: return 3;
    default: return 0;
    }
}

// The slot's state file, like Shift+F1..F9 and the held F-keys; the menu shows "Done" or "Failed".
int quick_state(OverlayContext* ctx, bool save) {
    char path[32];
    std::snprintf(path, sizeof path, "native_save_%d.bin", s_quickstate_slot);
    int ok = save ? runner_save_state_file(path) : runner_load_state_file(path);
    // The slot is recorded only after its file has been written, and a failure in either step
    // counts as a failed save.
    if (ok && save) ok = genesis_local_states_slot_saved(s_quickstate_slot);
    if (!ok) vantor_runtime_ui_set_status(ctx->menu, "Failed", kUiStatusFrames);
    return ok != 0;
}

// 0 is windowed, 1 is fullscreen at the desktop's resolution and 2 is fullscreen with a mode
// change. Without a window the value is only stored.
int set_fullscreen(OverlayContext* ctx, int32_t value) {
    if (ctx->window) {
        const uint32_t flags = value == 2 ? SDL_WINDOW_FULLSCREEN : value == 1 ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
        // A switch that SDL refuses leaves the setting as it was.
        if (SDL_SetWindowFullscreen(ctx->window, flags) != 0) return 0;
        // The switch changes the output size, so the renderer's logical size is worked out again.
        if (ctx->renderer) update_render_logical_size(ctx->renderer);
    }
    g_app_config.fullscreen = value;
    return 1;
}

} // namespace

// Returns 0 and leaves out untouched for an unknown key, which item_value then shows as "?". A
// null context is allowed here: the view mode then reads as 0.
int runtime_ui_get(void* user, const vantor_runtime_ui_item* item, int32_t* out) {
    auto* ctx = static_cast<OverlayContext*>(user);
    const AppConfig& c = g_app_config;
    if (!item || !out) return 0;
    if (is(item, "display.fullscreen")) *out = c.fullscreen;
    else if (is(item, "display.window_scale")) *out = c.window_scale;
    else if (is(item, "display.view_mode")) *out = ctx ? ctx->view_mode : 0;
    else if (is(item, "graphics.linear_filter")) *out = c.linear_filter;
    else if (is(item, "audio.volume")) *out = c.volume;
    else if (is(item, "mods.widescreen.enabled")) *out = 0;
    else if (is(item, "mods.widescreen.aspect")) *out = c.custom_aspect;
    else if (is(item, "video.presentation_rate")) *out = rate_index(c.presentation_rate);
    else if (is(item, "audio.bypass_filter")) *out = c.bypass_filter;
    else if (is(item, "states.slot")) *out = s_quickstate_slot;
    else if (is(item, "video.internal_resolution")) *out = hd_index(c.internal_scale);
    else return 0;
    return 1;
}

// Unlike the getter this needs a context. A return of 0 means the value was not taken.
int runtime_ui_set(void* user, const vantor_runtime_ui_item* item, int32_t value) {
    auto* ctx = static_cast<OverlayContext*>(user);
    AppConfig& c = g_app_config;
    if (!item || !item->key || !ctx) return 0;
    if (is(item, "video.internal_resolution")) {
        // Checked before the value is used as an index into kHdScales.
        if (value < 0 || value >= kHdChoices) return 0;
        c.internal_scale = kHdScales[value];
    } else if (is(item, "states.slot")) {
        if (value < kSlotMin || value > kSlotMax) return 0;
        s_quickstate_slot = value;
    } else if (is(item, "audio.bypass_filter")) {
        c.bypass_filter = value != 0;
        audio_mixer_set_filter_bypass(value != 0);
    } else if (is(item, "display.fullscreen")) {
        // Returned directly because SDL may refuse the switch, and then the config keeps its old
        // value.
        return set_fullscreen(ctx, value);
    } else if (is(item, "display.window_scale")) {
        c.window_scale = value;
        // A fullscreen window is not resized; the new scale is only stored.
        if (ctx->window && !(SDL_GetWindowFlags(ctx->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)))
            video_window_scale(ctx->window, value);
    } else if (is(item, "display.view_mode")) {
        // The view mode lives in the context, the running widescreen state and the config, and all
        // three are updated together. The cell count is set only for the fixed view, so other
        // modes leave the previous count in place.
        ctx->view_mode = value;
        s_ws_user_on = value != 0;
        if (value == kViewFixed) s_ws_user_cells = kFixedCells;
        // Kept as the widescreen request, so the view comes back at the next start.
        c.widescreen = value != 0;
        if (value == kViewFixed) c.widescreen_cells = kFixedCells;
    } else if (is(item, "graphics.linear_filter")) {
        c.linear_filter = value;
        // g_texture_filtered follows the mode SDL really accepted, while the config keeps the
        // requested one.
        if (ctx->texture &&
            SDL_SetTextureScaleMode(ctx->texture, value ? SDL_ScaleModeLinear : SDL_ScaleModeNearest) == 0)
            g_texture_filtered = value != 0;
    } else if (is(item, "audio.volume")) {
        c.volume = value;
        audio_mixer_set_master_volume(value);
    } else {
        return 0; // presentation rate, mods.widescreen.* and unselected items
    }
    return 1;
}

// Runs an action item and returns 0 for a key it does not know, or when a save or load failed.
int runtime_ui_action(void* user, const vantor_runtime_ui_item* item) {
    auto* ctx = static_cast<OverlayContext*>(user);
    if (!ctx || !item) return 0;
    if (is(item, "system.resume")) {
        vantor_runtime_ui_close(ctx->menu);
        return 1;
    }
    if (is(item, "states.save")) return quick_state(ctx, true);
    if (is(item, "states.load")) return quick_state(ctx, false);
    return 0;
}

int runtime_ui_save(void*) {
    if (app_config_save(g_settings_path.c_str())) return 1;
    std::fputs("[NOTE] Could not save runtime settings.ini\n", stderr);
    return 0;
}

void input_gameplay_capture_changed(void*, int open) { g_gameplay_blocked = open != 0; }

vantor_runtime_ui* overlay_create_menu(OverlayContext* ctx) {
    // The size is the bypass item, the resolution item and the three save state items, in the
    // order they are filled in below.
    vantor_runtime_ui_item extra[1 + 1 + 3];
    extra[0] = kBypassItem;
    extra[1] = s_hd_items[0];
    for (int i = 0; i < 3; ++i) extra[2 + i] = s_quickstate_items[i];
    vantor_runtime_ui_desc d{};
    d.title = kGameTitle;
    d.subtitle = "Genesis runtime settings";
    d.user = ctx;
    d.get = runtime_ui_get;
    d.set = runtime_ui_set;
    d.action = runtime_ui_action;
    d.save = runtime_ui_save;
    d.open_changed = input_gameplay_capture_changed;
    d.theme_name = "genesis";
    d.standard_items = kOverlayStandardItems;
    d.view_mode_choices = kOverlayViewModes;
    d.extra_items = extra;
    d.extra_item_count = sizeof extra / sizeof extra[0];
    // d and extra are locals, so the pointers to them are valid only during this call.
    return vantor_runtime_ui_create_standard(&d);
}
