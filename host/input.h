// Input collection: keyboard, the two opened game controllers, the input script and the
// automation windows turned into the frame's SimInput; player 1's pad questions for the loop.
#pragma once
#include <cstdint>

#include "host/sim_step.h"
#include "settings/app_config.h"

struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

constexpr int kInputMaxPads = kInputPlayers; // controller slots, one per player
constexpr int kKeyStateMax = 512;            // scancodes a binding may name

// Overlay-navigation bits of player 1's controller.
enum : int {
    kPadNavBack = 1, kPadNavRightStick = 2, kPadNavRightShoulder = 4, kPadNavUp = 8, kPadNavDown = 16,
    kPadNavLeft = 32, kPadNavRight = 64, kPadNavSouth = 128, kPadNavEast = 256, kPadNavWest = 512,
};

// A source of held keys for player 1 outside the keyboard (nothing arms it in this system).
struct RemoteKeys {
    int active;
    uint8_t keys;                            // pad bit layout, bits 0-7
};

extern SDL_GameController* g_pads[kInputMaxPads]; // controller per player slot, null = none
extern int32_t g_pad_instance[kInputMaxPads];     // joystick instance id per slot
extern int g_pad_player_limit;               // slots that take controllers (2)
extern int g_pad_assignment_on;              // open by stored GUID on hot-plug (never on here)
extern int g_gameplay_blocked;               // the overlay menu captures input
extern uint32_t g_input_frame;               // host frame number published before collection
extern int32_t g_script_start_frame;         // --script-start, 0 or less = off
extern int32_t g_script_right_frame;         // --script-right, 0 or less = off
extern RemoteKeys g_remote_keys;
extern int g_pad_quicksave_pending;          // set by the hold handler and the loop's shortcuts
extern int g_pad_quickload_pending;
extern const uint8_t* (*g_input_key_state)(int* count); // held keys by scancode; SDL's unless replaced

// input_collect.cpp
void collect_sim_input(SimInput* out);      // the six pad words, six-button and presence flags
int input_current_mask(int player);         // live 12-bit mask of player 0..5; 0 otherwise
int input_key_bound(int scancode);          // 1 when a keyboard player binds the key to a button
void input_key_taken(int scancode);         // a hotkey or the menu has this press: no pad button until let go

// gamepad.cpp
int bind_held(SDL_GameController* pad, const PadBinding& b, int threshold); // 1 when the binding is held
int open_pad_at(int device_index, int player);  // 1 when a controller was opened into the slot
// The device index of the order-th connected controller (from 1) whose GUID is guid (32 hex
// digits, any case), skipping taken[device] where taken is given; -1 when there is none.
int gamepad_device_with_guid(const char* guid, int order, const bool* taken);
void gamepad_close_all();                   // closes every slot
int gamepad_overlay_mask();                 // player 1's navigation bits; 0 without a controller
int gamepad_consume_quicksave();            // 0 none pending; else cleared and the shortcuts' enabled value
int gamepad_consume_quickload();
int gamepad_cancels_quickload(const SDL_Event* ev); // 1 when the event cancels a held quick load
int gamepad_threshold(int deadzone);        // deadzone clamped to 0..100, as axis units
// While on, SDL's event pump leaves the pads to gamepad_loop_pump (off restores SDL's own updates,
// which the modal screens with their own event loops rely on).
void gamepad_loop_reads_pads(bool on);
// Reads the devices and looks for new ones: on every call while a controller is open, else only
// when the last update (a counter value, 0 none yet) is at least a few ms old. 1 when it ran.
int gamepad_loop_pump(uint64_t now, uint64_t frequency, uint64_t last);
