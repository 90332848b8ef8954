// Services of other modules that the frame loop, the hotkeys and the presentation call.
#pragma once
#include <cstddef>
#include <cstdint>

#include "diagnostics/stage_report.h"
#include "host/overlay_menu.h"
#include "persist/local_states.h"
#include "host/rb_probe.h"
#include "persist/rb_state.h"
#include "persist/runner_sram.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

// Persistence: hold-to-load, state browsers, rewind note, rollback probe and digest
enum LoadHoldSource { kHoldNone = 0, kHoldPad = 1, kHoldKeyboard = 2 };
struct LoadHold {
    uint64_t start_ms;                      // SDL_GetTicks64 at the start
    int state;                              // 0 idle, 1 pad hold, 2 keyboard hold
    int slot;                               // 1..9
    int fired;
};
extern LoadHold s_load_hold;
extern int s_load_key;                      // key that started a keyboard hold; 0 none
extern int s_load_hold_focused;             // window has input focus
extern int s_pad_rewind_pending;            // the rewind shortcut button was pressed
void load_hold_event(const SDL_Event* ev, SDL_Window* window); // hold-to-load state machine and hot-plug
void genesis_load_hold_cancel();            // clears the hold-to-load record
void draw_load_hold(SDL_Renderer* renderer); // "Loading State..." progress of an active hold
int genesis_replay_playing();               // 1 while a diagnostic replay is played back
int genesis_replay_finished();              // 1 when the played replay reached its end



