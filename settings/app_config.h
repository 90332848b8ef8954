// The runner's settings record and input map, read from and written to settings.ini.
#pragma once
#include <cstdint>
#include <vector>

#include "settings/ini_rewrite.h"

// Nineteen integer settings, in file order.
struct AppConfig {
    int32_t window_scale;       // [video] window is 320x224 times this
    int32_t fullscreen;         // [video] 0 windowed, 1 desktop, 2 exclusive
    int32_t linear_filter;      // [video] non-zero: linear texture filtering
    int32_t internal_scale;     // [video] HD render factor 1..64
    int32_t integer_scale;      // [video] non-zero: integer presentation scaling
    int32_t widescreen;         // [video] non-zero: widescreen requested
    int32_t widescreen_cells;   // [video] extra 8-pixel cells per side
    int32_t custom_widescreen;  // [mods.widescreen] enabled
    int32_t custom_aspect;      // [mods.widescreen] aspect: 0 adaptive, 1 16:9, 2 21:9, 3 32:9
    int32_t presentation_rate;  // [video] 0 off, 120, 144, -1 display rate
    int32_t volume;             // [audio] master volume in percent
    int32_t frequency;          // [audio] 32000, 32040, 44100 or 48000
    int32_t bypass_filter;      // [audio] 1 = hardware low-pass filters bypassed
    int32_t skip_launcher;      // [launcher] non-zero: start without the launcher
    int32_t rewind_enabled;     // [rewind] enabled
    int32_t rewind_depth;       // [rewind] depth
    int32_t rewind_interval;    // [rewind] interval
    int32_t replay_diagnostics; // [mods.diagnostics] enabled
    int32_t online_diagnostics; // [mods.online_diagnostics] enabled
};
static_assert(sizeof(AppConfig) == 19 * 4);

// What the rewind set-up makes of rewind_depth and rewind_interval: each clamped into its range.
constexpr int kRewindDepthMin = 4, kRewindDepthMax = 240;
constexpr int kRewindIntervalMin = 1, kRewindIntervalMax = 60;

// Genesis buttons in binding order.
enum GenButton { kGenUp, kGenDown, kGenLeft, kGenRight, kGenA, kGenB, kGenC, kGenStart, kGenX, kGenY, kGenZ, kGenMode,
                 kGenButtonCount };
extern const char* const kGenKeyName[kGenButtonCount]; // "Up" .. "Mode"

struct PadBinding {
    int32_t kind;   // 0 none, 1 controller button, 2 controller axis
    int32_t index;  // button 0..31 or axis 0..5
    int32_t sign;   // axis: -1 or +1; button: 0
};

struct PlayerInput {
    int32_t device;                 // bit 0 keyboard, bit 1 gamepad
    int32_t pad_type;               // 0 three-button, 1 six-button
    int32_t deadzone;               // percent
    int32_t keys[kGenButtonCount];  // SDL scancodes, 0 unbound
    PadBinding pads[kGenButtonCount];
    char gamepad_guid[33];          // 32 hex digits or empty
    int32_t gamepad_order;          // 1..255, 0 when absent
    int32_t assigned_instance;      // joystick instance id + 1; in memory only
};

// Shortcut button ids: SDL controller buttons 0..14, plus -2 built-in and -1 none.
constexpr int32_t kShortcutOriginal = -2;
constexpr int32_t kShortcutNone = -1;

extern const int32_t kGenDefaultKeyP1[kGenButtonCount];  // player 1's keys
extern const int32_t kGenDefaultKeyP2[kGenButtonCount];  // player 2's keys
extern const PadBinding kGenDefaultPad[kGenButtonCount]; // every player's controller buttons

struct StateShortcuts {
    int32_t enabled;    // 1 = player 1's pad shortcuts active
    int32_t save;       // shortcut button id
    int32_t load;
    int32_t rewind;
    int32_t activation; // 0 direct, 1 selector
};

constexpr int kInputPlayers = 6;

struct InputMap {
    PlayerInput players[kInputPlayers];
    StateShortcuts states;
};

extern AppConfig g_app_config;  // settings record
extern InputMap g_input_map;    // bindings of six players and the state shortcuts

void app_config_defaults();                  // g_app_config = compiled defaults
void app_config_input_defaults();            // g_input_map = compiled defaults
void app_config_default_records(AppConfig* c, InputMap* in);  // the compiled defaults of both records
// Reads settings.ini over both records (missing file: no change); what they then hold is what this
// run's writers start from. A file there that cannot be read is named by app_config_unusable.
void app_config_load(const char* path);
// Why the settings.ini app_config_load met cannot be used (the checked opener's line: "<path> is a
// directory"), or "" when it can: this run's choices then live in memory only.
const char* app_config_unusable();
// Both records again from settings.ini as it is now, except the run-only fields (presentation rate,
// unfiltered audio, custom widescreen and its aspect, the two diagnostics switches, the controller state
// shortcuts), which stay as this run holds them, and a change to them not yet saved stays to be saved.
// A missing or unreadable file changes nothing. 1 read, 0 not.
int app_config_reload(const char* path);
// Both records as the file gives them: the defaults, then the file. 1 read, 0 missing, -1 unreadable.
int app_config_read(const char* path, AppConfig* c, InputMap* in);
// settings.ini made to hold the records, through the atomic store: a missing file is written whole;
// otherwise each setting whose value differs from what the file gives has its lines replaced where
// they stand (or is added at the end of its section), every other line stays byte for byte, and
// nothing is written when nothing differs. A file present but unreadable is never replaced.
// 1 ok, 0 failed (old file kept).
int app_config_store(const char* path, const AppConfig& c, const InputMap& in);
// settings.ini given what the user changed in both globals since they were loaded, reloaded or last
// saved, and the co-writer's lines: each changed setting the file does not hold already is written in
// place, every other line stays byte for byte, whatever the file says for it. A missing file is written
// whole. 1 ok (the changes count as saved), 0 failed (they stay to be saved).
int app_config_save(const char* path);
// The run-only fields back to what this run last read or saved: a change to them that could not be
// saved is undone.
void app_config_revert_run_only();

// A second owner of settings.ini lines, in a module above this one (the preloaded mod catalog),
// joining every app_config_save. entries adds the lines it would put into a new file (all) or those
// changed since the file was read or stored; stored is told which of them the file now holds. Set
// once its owner holds state; none adds nothing.
struct AppConfigCoWriter {
    void (*entries)(bool all, std::vector<SettingsIniEntry>* out);
    void (*stored)(const std::vector<SettingsIniEntry>& written);
};
void app_config_set_co_writer(const AppConfigCoWriter* writer);  // null: none
int app_config_aspect_index(const char* name); // "adaptive"/"fit" 0, "16:9" 1, "21:9" 2, "32:9" 3, else -1
void gen_parse_pad(const char* text, PadBinding* out); // "button:N", "axis:N:+/-", anything else none
int app_config_shortcut_id(const char* name);           // shortcut id of a name, or -3 when unknown
const char* app_config_shortcut_name(int32_t id);       // name of a shortcut id; "none" outside -2..14
