// The pieces a player's input is chosen with, shared by the dashboard's player panels and the
// controller page: the source list, the port-type combo and gamepad binding texts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "launcher/ui/widgets.h"

struct LauncherModel;
struct LauncherTheme;

// The items of player p's input-source combo, between the combo's begin and end.
void draw_source_selectables(LauncherModel* m, int p);
// Player p's port-type combo of width w.
void pad_mode_combo(LauncherModel* m, int p, float w);
// The text of a pad binding code: buttons 1..99, axes 100..999, chords from 1000.
void settings_pad_label(int32_t code, char* out, size_t size);

// The connected pad (index into vui::g_pads) that player p's gamepad source resolves to: by the
// chosen instance, else by GUID, each GUID-only player taking its own pad of that GUID; -1 none.
int player_connected_pad(const LauncherModel* m, int p);
// The active profile's id is one of the texts (ASCII case ignored).
bool profile_id_is(const LauncherModel* m, const char* id);

// The host's own input selection (no host hands one in this build).
struct HostInputSelection {
    int32_t kind;          // 1 Keyboard, 3 None, 4 a specific pad
    char device_id[33];
    char device_path[1025];
    char name[256];
};
HostInputSelection* host_input();
bool host_selected_pad_live();
void draw_host_sources(LauncherModel* m);
// The SDL device path of a connected pad by index ("" when none); tests replace it.
extern const char* (*g_pad_device_path)(int index);

// ---- The dashboard's controller panel ----
void panel_controller_draw(LauncherModel* m, const LauncherTheme* t);
int draw_player_strip(LauncherModel* m, const LauncherTheme* t);
void draw_player_panel(LauncherModel* m, const LauncherTheme* t, int p, float width);
void draw_player_card(LauncherModel* m, const LauncherTheme* t, int p, float width);
LauncherTexture player_pad_art(const LauncherModel* m, int p);
struct VantorLauncherCFixedController;
void draw_fixed_controller(const VantorLauncherCFixedController* fc, const LauncherTheme* t, float width);

// ---- Peripherals ----
struct PeripheralChoice;
// Attaches the choice through the host when it fits the slot; the slot's message says why not.
bool launcher_model_set_peripheral(LauncherModel* m, int slot, const PeripheralChoice& choice);
// Asks for the slot's storage image; a chosen path is attached with the choice.
void request_peripheral_image(LauncherModel* m, int slot, const PeripheralChoice& choice);
// The pick's answer: a chosen path (null: cancelled) is attached with the choice, one too long refused.
void peripheral_image_picked(LauncherModel* m, int slot, PeripheralChoice choice, const char* path);
