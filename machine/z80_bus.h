// The Z80's view of the bus: its RAM and mirror, the YM2612, the bank register, the PSG and the
// bank window onto the 68000 bus, as the core's hooks and as the compiled pages' glue.
#pragma once
#include <cstdint>

#include "guest/guest_state.h"

uint8_t z80_read(void* bus, uint16_t addr);                  // interpreter read hook
void z80_write(void* bus, uint16_t addr, uint8_t value);     // interpreter write hook
uint8_t z80_port_in(Z80Core* z, uint8_t port);               // I/O read: $FF, never reaches memory
void z80_port_out(Z80Core* z, uint8_t port, uint8_t value);  // I/O write: dropped
uint8_t z80_read_outside_ram(uint16_t addr);                 // the decode above $3FFF
inline uint8_t sms_read8(uint16_t addr) {                    // page glue: memory read
    return addr < 0x4000 ? g_machine.bus.z80_ram[addr & 0x1FFF] : z80_read_outside_ram(addr);
}
void sms_write8(uint16_t addr, uint8_t value);               // page glue: memory write
uint16_t sms_read16(uint16_t addr);                          // low byte first
void sms_write16(uint16_t addr, uint16_t value);             // low byte first
uint8_t sms_io_in(uint8_t port);                             // page glue: IN, $FF
void sms_io_out(uint8_t port, uint8_t value);                // page glue: OUT, dropped
void z80_install_hooks();                                    // Z80Core's four hooks and context (reset, state load)
