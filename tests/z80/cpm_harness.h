// A minimal CP/M machine around the Z80 interpreter: flat 64 KiB RAM, BDOS calls 2 and 9 at
// $0005, the program ends by jumping to $0000.
#pragma once
#include <cstdint>
#include <string>

struct CpmRun {
    std::string output;     // what the program printed
    uint64_t cycles = 0;    // T-states executed
    bool finished = false;  // reached $0000 before the cycle limit
};

// Loads the image at $0100 and runs it on g_machine.z80 until it ends or cycle_limit is passed.
CpmRun cpm_run_image(const std::string& image, uint64_t cycle_limit, bool echo);
