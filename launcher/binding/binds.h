// The binding editor: every change of one binding, a player's reset and the labels the controller
// page draws, sent to the store that the active console's runtime reads. Players are 1-based;
// arguments out of range make an operation do nothing.
#pragma once
#include <cstdint>
#include <string_view>

struct LauncherModel;

// ---- binding_editor.cpp ----

void launcher_binds_set_button(LauncherModel* m, int player, int row, int32_t code);
void launcher_binds_set_button_slot(LauncherModel* m, int player, int row, int slot, int32_t code);
void launcher_binds_set_field(LauncherModel* m, int player, int row, int slot, int kind, int32_t value);
void launcher_binds_set_pad_button(LauncherModel* m, int player, int row, int kind, int index, int sign);
void launcher_binds_set_pad_button_slot(LauncherModel* m, int player, int row, int slot, int kind, int index,
                                        int sign);
void launcher_binds_set_camera(LauncherModel* m, int row, int32_t code);
void launcher_binds_set_assist_key(LauncherModel* m, int index, int32_t code);
void launcher_binds_reset_player(LauncherModel* m, int player);
bool host_array_bindings(const LauncherModel* m);
bool is_psx_profile(const LauncherModel* m);
bool is_snes_profile(const LauncherModel* m);
// Rows a host-array player may bind: its pad mode's buttons (or the profile's) plus the extras.
int host_array_rows(const LauncherModel* m, int player);
// Store rows of the generic store by adapter row, and how many rows the profile id has.
const int32_t* generic_button_index(const char* id, int* rows);
const char* psx_input_ini_path();  // input.ini beside the host's binding file; null when too long
const char* n64_input_ini_path();
bool ieq(const char* text, int length, const char* name);

// ---- psx_pad_sources.cpp ----

// Every frame on the PlayStation profiles: gamepad players without a pad get one, labels follow.
void launcher_binds_sync_psx_pad_sources(LauncherModel* m, int pad_count);
// Once when the launcher ends with play on "psx": pads for gamepad players, names and deadzones saved.
void launcher_binds_prepare_psx_launch(LauncherModel* m, int pad_count);
void psx_fallback_pad_label(const char* key, char out[64]);  // "Controller", "Controller K", "Controller …12345678"

// ---- binding_labels.cpp ----

void reload_player_display(LauncherModel* m, int player);
void launcher_binds_refresh_camera(LauncherModel* m);
void launcher_binds_hydrate_psx_pad_names(LauncherModel* m);
// Labels rebuilt at launcher start: every player's, the camera's and the hotkeys'.
void launcher_binds_reload_all(LauncherModel* m);
void bind_key_label(int32_t code, char out[32]);   // "(unbound)", "Mouse1".."Mouse5" or the SDL name
void genesis_pad_label(int kind, int code, int sign, char out[32]);
void snes_gamepad_label(const char* text, char out[32]);

// ---- config_ini.cpp ----

constexpr int kHotkeyCount = 21;
constexpr int kSnesControls = 12;
extern const char* const kHotkeyKey[kHotkeyCount];
extern const char* const kHotkeyDef[kHotkeyCount];  // null: no default key
extern const char* const kSnesGamepadDefaultControls[kSnesControls];
extern const int32_t kSnesUiToGamepadConfig[kSnesControls];
// config.ini of the host: its configuration path, or "config.ini" for a host that keeps one; null
// for a host without a configuration file (nothing is read or written then).
const char* launcher_config_ini_path(const LauncherModel* m);
void reload_hotkey_display(LauncherModel* m);
void snes_gamepad_read_config_order(const LauncherModel* m, int player_index, char out[kSnesControls][48]);
void snes_gamepad_write_config_order(const LauncherModel* m, int player_index, const char items[kSnesControls][48]);
void snes_gamepad_reset_player(const LauncherModel* m, int player_index);
void snes_gamepad_set_button(LauncherModel* m, int player_index, int row, int kind, int index, int sign);
int snes_profile_get(const LauncherModel* m, const char* pad_key, const char* key, char* out, int capacity);
void launcher_binds_apply_snes_pad_profile(LauncherModel* m, int player);
