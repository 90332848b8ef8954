// The launcher's controller poll: up to eight SDL game controllers kept open across frames, the
// connected ones published every frame with a stable identity that survives replugging.
#pragma once
#include <SDL.h>

#include <cstdint>

struct LauncherModel;

struct ConnectedPad {
    SDL_JoystickID instance_id;
    char name[64];        // SDL's name, or "Gamepad"
    char guid[40];        // SDL's GUID text
    int32_t gyro_valid;   // a gyroscope sample was read this poll
    float gyro_z;         // its third component, rad/s
    char stable_id[65];   // 64 lower-case hex digits, or empty
};

constexpr int kLauncherMaxPads = 8;

// The host shell has a table of its own named g_pads; the launcher's lives in this namespace.
namespace vui {
extern ConnectedPad g_pads[kLauncherMaxPads];
extern int g_pad_count;
}  // namespace vui

// Where a controller's identity source and gyroscope come from; tests supply their own, as
// virtual controllers have no device path, serial or sensor.
struct PadDeviceOps {
    const char* (*path)(SDL_GameController* c);
    const char* (*serial)(SDL_GameController* c);
    SDL_bool (*has_gyro)(SDL_GameController* c);
    int (*set_gyro)(SDL_GameController* c, SDL_bool on);      // 0 on success
    int (*read_gyro)(SDL_GameController* c, float out[3]);    // 0 on success
};
void launcher_input_set_device_ops(const PadDeviceOps* ops);  // null: SDL's own

// One poll; returns the number of connected game controllers (0..8) and sets vui::g_pad_count.
int launcher_input_poll(bool gyro_wanted);
// Closes every open controller (the end of the launcher's run).
void launcher_input_close_all();
// SHA-256 of guid, a zero byte, the kind letter and the source, as hex; empty when the source is
// empty or over 32,768 bytes, or the GUID text is over 40 characters.
void launcher_pad_stable_id(const char* guid, char kind, const char* source, char out[65]);
// Gamepad players and the controllers they chose, kept as GUID and place among connected controllers
// of that GUID: a player given both and no controller yet takes the one at that place, and a player on
// a connected controller has its GUID, place and label as they now stand (another controller plugged
// in or pulled out changes a place, never the choice).
void launcher_model_track_pad_places(LauncherModel* m, int pad_count);
// Matches gamepad players to connected controllers (the Wii and GameCube profiles).
void launcher_model_sync_physical_sources(LauncherModel* m, int pad_count);
