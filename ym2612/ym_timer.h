// The YM2612's timers A and B, kept in the bus record's timer fields and advanced to the time of
// each access.
#pragma once
#include <cstdint>

#include "guest/guest_state.h"

void ym_timer_update(GenesisBus* bus, uint64_t now);                 // advance timers A and B to absolute time now
void ym_write_side_effect(GenesisBus* bus, int port, uint8_t value, uint64_t now);  // timer model of a port write
