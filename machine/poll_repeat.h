// HV-counter polls of the translated routines: loops that read the VDP's HV counter at their top
// into a data register, test it and count down with DBF. A pass that went round again leaves the
// same registers and flags whenever the counter reads what the register holds, and the counter
// only moves while the game fiber is parked; so further passes are counted instead of run, with
// exactly the counts, budget stamps and registers running them leaves.
#pragma once
#include <cstdint>

struct HvPoll {
    uint32_t top;                           // the read at the loop's top
    uint32_t port;                          // the counter's address
    int value_reg;                          // data register the read loads
    int counter_reg;                        // the DBF's register
    uint32_t insns;                         // instructions of one pass
    uint32_t cycles;                        // cycles of one pass
    bool (*pass)(uint32_t port_value);      // one pass on the registers: true when it goes round
};

// The loop's read; while it is parked in its budget check the scheduler may serve chunks itself.
uint8_t m68k_poll_read8(const HvPoll& poll);
// At the DBF after a pass that goes round: counts the passes that would run before any check could fire.
void m68k_hv_poll_repeat(const HvPoll& poll);
// The scheduler's chunk for a game parked in a poll's read that would poll through it: charged as
// the game would have run it, up to the read that spends it; false (nothing changed) otherwise.
bool m68k_poll_chunk();
// Forgets the parked read (the game fiber was replaced, reset or restored).
void m68k_poll_forget();
