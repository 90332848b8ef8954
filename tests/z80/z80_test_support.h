// Shared set-up of the Z80 tests: a machine with the Z80 running, its hooks installed and an
// empty event queue.
#pragma once
#include <cstddef>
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
// Runs frames of the Z80 as the scheduler does: 228 cycles a line, INT after line 224, and a
// mailbox command at $1FFD and $1FFF on line 100 of every frame; collects the events.
void z80t_run_frames(int frames, int first_frame, std::vector<AudioEvent>* events);
// Loads a program at $0000.
void z80t_load_program(const uint8_t* image, size_t size);
