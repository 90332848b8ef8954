// Rollback sections and save-state blocks of the guest state: the register file ("cpu"), work RAM
// ("ram") and the machine block with the sound frame counters, the Z80's held INT line and the
// compiled Z80's registers ("machine"), with the range table that every loaded machine image passes
// first. Save: null destination gives the size, else the bytes written or 0. Check: 1 when load
// would accept it, nothing changed. Load: 1 applied, 0 refused with nothing changed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "guest/guest_state.h"

struct Z80State;

constexpr size_t kSecCpuBytes = sizeof(M68kState);                       // 76
constexpr size_t kMachineTailBytes = 8 + 4 * 4 + 8;                      // after g_machine, before g_z80
constexpr size_t kSecMachineBytes = sizeof(GenesisMachine) + kMachineTailBytes + 48; // 90,664

size_t sec_cpu_save(uint8_t* dst, size_t cap);
int sec_cpu_check(const uint8_t* src, size_t len);
int sec_cpu_load(const uint8_t* src, size_t len);
size_t sec_ram_save(uint8_t* dst, size_t cap);
int sec_ram_check(const uint8_t* src, size_t len);
int sec_ram_load(const uint8_t* src, size_t len);
size_t machine_rb_save(uint8_t* dst, size_t cap);
int machine_rb_check(const uint8_t* src, size_t len);
int machine_rb_load(const uint8_t* src, size_t len);

// g_machine as stored: the host addresses written as zero.
void machine_image_store(uint8_t* out);
// The bytes machine_rb_save writes, handed to `piece` in order without a copy of the machine (the
// replay hashes read the live machine this way every frame).
using MachinePieceFn = void (*)(void* ctx, const void* bytes, size_t n);
void machine_rb_pieces(MachinePieceFn piece, void* ctx);
// Fields used as indexes, counts, periods or divisors are in range (a stored image and g_z80 form).
bool machine_image_valid(const uint8_t* image, const uint8_t* z80_state);
// The 68000's registers (an M68kState) can be a running game's: PC even, in the game image or work
// RAM; the active stack pointer even and in work RAM.
bool cpu_image_valid(const uint8_t* cpu);
// Takes a checked image over g_machine, keeping this run's battery window and host addresses, and
// the compiled Z80's registers over g_z80; then the interpreter's copy, the links and the palette.
void machine_image_apply(const uint8_t* image, const uint8_t* z80_state);
