// One frame's pads, as the sim step, rollback and replays carry them.
#pragma once
#include <cstdint>

// Pad words: bit 0 Up, 1 Down, 2 Left, 3 Right, 4 B, 5 C, 6 A, 7 Start, 8 X, 9 Y, 10 Z, 11 Mode;
// set = pressed.
struct SimInput {
    uint16_t pads[6];       // players 1-6
    uint8_t six_button[2];  // players 1 and 2: 1 = six-button pad
    uint8_t reserved[2];    // zero
    uint32_t present;       // bit k: player k+1 has an active input source
};
static_assert(sizeof(SimInput) == 20);
