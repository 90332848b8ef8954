// Where the frame stands: the master clock of the current line's start, which the scheduler sets,
// and the Z80's position within that line, which the Z80 runtime keeps. Both processors stamp their
// sound-chip writes and timer reads from them.
#pragma once
#include <cstdint>

extern uint32_t s_line_base;                // master clock of the current line's start
extern uint32_t s_z80_off;                  // Z80 position within the line in master clocks (kept by the Z80 runtime)
