// Hold-to-load: F1-F9 (or the pad's load button) held 1,500 ms loads quick slot 1-9; the host
// frame loop starts, polls and fires holds, the event handler here cancels them and turns pad 1's
// shortcut buttons into requests; pads plugged in while the game runs get a player.
#pragma once
#include <cstdint>

struct LoadHoldRect {
    int x, y, w, h;
};

extern int s_use_assignments;               // pads are assigned by stored controller identity
extern uint64_t (*g_load_hold_ticks_ms)();  // the overlay's clock; tests put a fake in

LoadHoldRect load_hold_rect(int target_w, int target_h); // the overlay's place; w 0 when it does not fit
