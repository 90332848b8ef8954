/*
 * Gives the host access to g_machine's bus. Reads fall through to gbus_read16 except where that
 * would disturb the machine: VDP ports go to gvdp_peek16, and the YM status is returned as last
 * stored, without advancing the timers. Pokes have no such shield, so one aimed at a device port
 * acts like a write by the 68000.
 */
#include "machine/gbus.h"
#include "vdp/gvdp.h"

namespace {

constexpr uint32_t kYmStatusStart = 0xA02000, kYmStatusEnd = 0xA05FFF;
constexpr uint32_t kVdpStart = 0xC00000, kVdpEnd = 0xC0000F;
constexpr uint32_t kZ80Start = 0xA00000, kZ80RamEnd = 0xA01FFF;
constexpr uint32_t kRamStart = 0xFF0000;

} // namespace

// Only the YM status and the VDP ports have read side effects; everything else reads as the bus does.
uint16_t gbus_peek16(uint32_t addr) {
    addr &= kAddrMask;
    const GenesisBus* bus = &g_machine.bus;
    // The battery window keeps the priority it has in gbus_read16.
    if (!gbus_battery_hit(bus, addr)) {
        if (addr >= kVdpStart && addr <= kVdpEnd) return gvdp_peek16(bus->vdp, addr);
        if (addr >= kYmStatusStart && addr <= kYmStatusEnd) return static_cast<uint16_t>(bus->ym_status * 0x0101);
    }
    return gbus_read16(&g_machine.bus, addr);
}

uint8_t glue_peek8(uint32_t addr) {
    addr &= kAddrMask;
    const GenesisBus* bus = &g_machine.bus;
    if (addr >= kZ80Start && addr <= kZ80RamEnd) return bus->z80_ram[addr & 0x1FFF];
    if (gbus_battery_hit(bus, addr)) return bus->battery[(addr - bus->battery_start) & (sizeof(bus->battery) - 1)];
    // Fetches the even word and picks a half: 0xFF0001 takes the low byte of the word at 0xFF0000.
    const uint16_t w = gbus_peek16(addr & ~1u);
    return static_cast<uint8_t>((addr & 1) ? w : w >> 8);
}

uint16_t glue_peek16(uint32_t addr) {
    return gbus_peek16(addr & kAddrMask);
}

uint32_t glue_peek32(uint32_t addr) {
    // The second address is masked again, so a long at 0xFFFFFE takes its low word from 0x000000.
    return static_cast<uint32_t>(glue_peek16(addr)) << 16 | glue_peek16(addr + 2);
}

void glue_poke8(uint32_t addr, uint8_t value) {
    gbus_write8(&g_machine.bus, addr, value);
}

void glue_poke16(uint32_t addr, uint16_t value) {
    addr &= kAddrMask;
    GenesisBus* bus = &g_machine.bus;
    if (addr >= kRamStart) {
        g_ram[addr & 0xFFFF] = static_cast<uint8_t>(value >> 8);
        g_ram[(addr + 1) & 0xFFFF] = static_cast<uint8_t>(value);
    } else if (addr >= kZ80Start && addr <= kZ80RamEnd) {
        // Keeps the high byte only, as gbus_write16 does for Z80 RAM.
        bus->z80_ram[addr & 0x1FFF] = static_cast<uint8_t>(value >> 8);
    } else {
        gbus_write16(bus, addr, value);
    }
}

void glue_poke32(uint32_t addr, uint32_t value) {
    glue_poke16(addr, static_cast<uint16_t>(value >> 16));
    glue_poke16(addr + 2, static_cast<uint16_t>(value));
}
