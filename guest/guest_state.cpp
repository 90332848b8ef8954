#include "guest/guest_state.h"

M68kState g_cpu;
alignas(64) uint8_t g_ram[kRamSize];
alignas(64) uint8_t g_rom[kRomSize];
alignas(64) GenesisMachine g_machine;
