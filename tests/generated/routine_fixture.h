// Runs translated routines of the bundled cartridge natively and their guest code on the
// interpreter floor from the same starting state, and compares what they leave behind.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "machine/m68k_interp.h"
#include "guest/guest_state.h"

constexpr uint32_t kReturnSentinel = 0x00F00000;   // return address of the harness's call

// Guest state that both runs start from and end in.
struct GuestSnapshot {
    M68kState cpu;
    uint8_t ram[kRamSize];
    GenesisMachine machine;
    uint64_t insns;                         // instructions charged
    uint64_t cycles;                        // cycles charged
};

bool routine_load_image();                  // the built image into g_rom; false when it is missing
void routine_start_state(uint32_t seed);    // contract reset, seeded registers and RAM, objects set up
void routine_capture(GuestSnapshot* out);   // registers, RAM and machine block
void routine_restore(const GuestSnapshot& in);

// The routine at `addr` called as a JSR would (return address pushed, popped after a native return).
void routine_native_call(uint32_t addr);
// An interrupt handler: an exception frame (SR, PC) is pushed and the handler's RTE pops it.
void routine_native_handler(uint32_t addr);
// The guest code at `addr` on the interpreter until it returns to the pushed address (or to the
// frame's PC for a handler), or until `stop_pc` is reached; charged with the 68000's cycles.
// Returns false when an instruction was refused or the limit was hit.
bool routine_interp_run(uint32_t addr, bool handler, uint32_t stop_pc, uint64_t* insns, uint64_t* cycles);

// The 68000's cycle cost of one decoded instruction, in the forms the translated routines use.
int routine_cycles_68000(const M68kDecoded& rec);

// Differences between two snapshots, "" when equal (PC only when compare_pc).
std::string routine_diff(const GuestSnapshot& native, const GuestSnapshot& interp, bool compare_pc);

uint32_t routine_symbol(const char* name);  // address of a label from annotations_from_disasm.csv
