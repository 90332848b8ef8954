// Shared set-up of the Z80 tests: a machine with the Z80 running, its hooks installed and an
// empty event queue.
#pragma once
#include <cstdint>
#include <vector>

#include "sound/audio_events.h"

// Machine block, g_z80, the Z80 bookkeeping and the queue as after a machine reset, then the
// Z80 reset line released; the scheduler's line is 0.
void z80t_reset_machine();
// Loads bytes into Z80 RAM at addr.
void z80t_load(uint16_t addr, const std::vector<uint8_t>& bytes);
// Every queued event, drained.
std::vector<AudioEvent> z80t_drain_events();
