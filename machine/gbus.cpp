/*
 * Decodes 24-bit 68000 addresses into ROM, work RAM, battery RAM, the VDP, the PSG, the Z80 area
 * and the I/O registers. Ranges are tested in a fixed order, so an enabled battery window hides
 * the ROM beneath it. Sound writes are stamped with the 68000's clock and queued as audio events,
 * and VDP writes add their DMA stall to the same cycle counter that produces those stamps. Plain
 * spans let block readers skip the decode where it would give the same bytes.
 */
#include "machine/gbus.h"

#include "machine/glue.h"
#include "vdp/gvdp.h"
#include "sound/audio_events.h"
#include "ym2612/ym_timer.h"

namespace {

constexpr uint32_t kRomEnd = 0x400000;
constexpr uint32_t kRamStart = 0xFF0000;
constexpr uint32_t kVdpStart = 0xC00000, kVdpEnd = 0xC0000F;
constexpr uint32_t kPsgStart = 0xC00010, kPsgEnd = 0xC00017;
constexpr uint32_t kPsgBytePort = 0xC00011;
constexpr uint32_t kZ80Start = 0xA00000, kZ80AreaEnd = 0xA0FFFF;
constexpr uint32_t kZ80RamEnd = 0xA01FFF;
constexpr uint32_t kYmStatusStart = 0xA02000, kYmStatusEnd = 0xA05FFF;
constexpr uint32_t kYmStart = 0xA04000, kYmEnd = 0xA04003;
constexpr uint32_t kIoStart = 0xA10000, kIoEnd = 0xA1001F;
constexpr uint32_t kBusRequest = 0xA11100;
constexpr uint32_t kZ80Reset = 0xA11200;
constexpr uint32_t kSramControl = 0xA130F0;
constexpr uint32_t kZ80RamMask = 0x1FFF;
constexpr uint32_t kBatteryMask = sizeof(GenesisBus::battery) - 1;

// Offsets wrap at battery_size, the masks only keep indexes inside the array. With a size of
// 0x2000, a word at offset 0x1FFF takes its low byte from offset 0.
uint16_t battery_word(const GenesisBus* bus, uint32_t addr) {
    const uint32_t o = addr - bus->battery_start;
    const uint32_t next = o + 1 < bus->battery_size ? o + 1 : 0;  // the window wraps onto its first byte
    return static_cast<uint16_t>(bus->battery[o & kBatteryMask] << 8 | bus->battery[next & kBatteryMask]);
}

// Masking with 0x1E folds the even and odd address of a register together: 0xA10003 gives 0x02,
// pad 0. The pad byte comes back in the low half of the word with a zero high half.
uint16_t io_read(const GenesisBus* bus, uint32_t addr) {
    switch (addr & 0x1E) {
    case 0x00: return bus->version;
    case 0x02: return pad_read(bus, 0);
    case 0x04: return pad_read(bus, 1);
    case 0x06: return 0xFF;  // expansion port: nothing attached
    case 0x08: return bus->control[0];
    case 0x0A: return bus->control[1];
    case 0x0C: return bus->control[2];
    default: return 0;       // serial registers
    }
}

// Takes the low byte of the word. Byte writes arrive with the value on both halves, so they work
// at even and odd addresses alike.
void io_write(GenesisBus* bus, uint32_t addr, uint8_t l) {
    switch (addr & 0x1E) {
    case 0x02: pad_data_write(bus, 0, l); break;
    case 0x04: pad_data_write(bus, 1, l); break;
    case 0x06: bus->expansion_data = l; break;
    case 0x08: bus->control[0] = l; break;
    case 0x0A: bus->control[1] = l; break;
    case 0x0C: bus->control[2] = l; break;
    default: break;          // version and serial registers
    }
}

void ym_write(GenesisBus* bus, uint32_t addr, uint8_t value) {
    const int port = addr & 3;
    // The chip's own state needs absolute time, which spans frames, while the queued event carries
    // the stamp within the frame.
    ym_write_side_effect(bus, port, value, gbus_68k_time());
    g_snd_pcz = 0xFFFF;
    audio_event_push(gbus_68k_stamp(), static_cast<uint32_t>(port), value);
}

void psg_write(uint8_t value) {
    g_snd_pcz = 0xFFFF;
    audio_event_push(gbus_68k_stamp(), kAudioPortPsg, value);
}

// The 68000 pays for a DMA's bus time after the port write that started it.
void charge_vdp_stall() {
    const uint32_t s = gvdp_pending_stall();
    if (s == 0) return;
    // Cleared as soon as it is taken, so one DMA is charged once however many port writes follow.
    gvdp_set_pending_stall(0);
    g_audio_cycle_counter += s;
    // Inside a line chunk the stall is also noted separately, because check_cycle_budget divides
    // instruction cycles by the clock divisor but must charge stalls whole.
    if (g_native_register_budget.interleave && !g_native_register_budget.vblank_service) s_main_cpu_stalls += s;
}

void z80_reset_line(GenesisBus* bus, uint8_t h) {
    const uint8_t released = h & 1;
    // Only the change from released to held raises reset_pending; writing 0 again while already
    // held does not.
    if (bus->reset_released && !released) bus->reset_pending = 1;
    bus->reset_released = released;
}

} // namespace

uint32_t gbus_68k_stamp() {
    // One 68000 cycle is 7 master clocks: with a rebase of 0, one line of 488 cycles gives 3416.
    return g_audio_cycle_counter * 7 + g_68k_stamp_rebase;
}

uint64_t gbus_68k_time() {
    return g_snd_frame * kMasterClocksPerFrame + gbus_68k_stamp();
}

uint16_t gbus_read16(GenesisBus* bus, uint32_t addr) {
    addr &= kAddrMask;
    // Tested before ROM because the window may lie inside the ROM range.
    if (gbus_battery_hit(bus, addr)) return battery_word(bus, addr);
    if (addr < kRomEnd) return static_cast<uint16_t>(g_rom[addr] << 8 | g_rom[(addr + 1) & (kRomSize - 1)]);
    // The low byte's index wraps, so a word at 0xFFFFFF ends with g_ram[0].
    if (addr >= kRamStart) return static_cast<uint16_t>(g_ram[addr & 0xFFFF] << 8 | g_ram[(addr + 1) & 0xFFFF]);
    if (addr >= kVdpStart && addr <= kVdpEnd) return gvdp_read16(bus->vdp, addr);
    if (addr >= kZ80Start && addr <= kZ80AreaEnd) {
        if (addr <= kZ80RamEnd)
            return static_cast<uint16_t>(bus->z80_ram[addr & kZ80RamMask] << 8 | bus->z80_ram[(addr + 1) & kZ80RamMask]);
        if (addr >= kYmStatusStart && addr <= kYmStatusEnd) {
            // Timers advance only when asked, so they are brought up to the present before their
            // flags are read. The product puts the status on both bytes: 0x03 reads as 0x0303.
            ym_timer_update(bus, gbus_68k_time());
            return static_cast<uint16_t>(bus->ym_status * 0x0101);
        }
        return 0xFFFF;
    }
    if (addr >= kIoStart && addr <= kIoEnd) return io_read(bus, addr);
    // The bus grant is immediate: bit 8 reads 0 as soon as the 68000 asks for the bus.
    if ((addr & ~1u) == kBusRequest) return bus->bus_request ? 0 : 0x0100;
    if ((addr & ~1u) == kZ80Reset) return bus->reset_released ? 0x0100 : 0;
    // Whatever no range claims, the PSG ports included, reads as all ones.
    return 0xFFFF;
}

// The bytes [addr, addr + bytes) where they all decode to ROM or work RAM, which read the same
// through gbus_read16 and straight from memory; null where any of them decodes elsewhere.
const uint8_t* gbus_plain_span(const GenesisBus* bus, uint32_t addr, uint32_t bytes) {
    const uint32_t last = addr + bytes - 1;
    if (addr > kAddrMask || bytes == 0 || last > kAddrMask) return nullptr;
    const bool battery = bus->battery_present && (bus->battery_enabled || bus->battery_always_mapped);
    // One shared byte is enough to refuse the span. With a window starting at 0x200000, 4 bytes
    // from 0x1FFFFE end at 0x200001 and give null.
    if (battery && addr <= bus->battery_end && last >= bus->battery_start) return nullptr;
    if (last < kRomEnd) return g_rom + addr;
    // The last byte is already known to be at most 0xFFFFFF, so the span cannot run off the end of
    // g_ram.
    if (addr >= kRamStart) return g_ram + (addr & 0xFFFF);
    return nullptr;
}

uint16_t vdp_bus_read(void*, uint32_t src24) {
    return gbus_read16(&g_machine.bus, src24);
}

const uint8_t* gbus_dma_span(VdpDmaReadFn read, uint32_t src, uint32_t bytes) {
    // The pointer stands in for vdp_bus_read alone; a different reader may return other data for
    // the same address.
    if (read != vdp_bus_read || g_m68k_reference_paths) return nullptr;
    return gbus_plain_span(&g_machine.bus, src, bytes);
}

void gbus_write16(GenesisBus* bus, uint32_t addr, uint16_t value) {
    addr &= kAddrMask;
    const uint8_t h = static_cast<uint8_t>(value >> 8);
    const uint8_t l = static_cast<uint8_t>(value);
    if (addr >= kRamStart) {
        g_ram[addr & 0xFFFF] = h;
        g_ram[(addr + 1) & 0xFFFF] = l;
        return;
    }
    // Must come before the ROM test below, which drops the write.
    if (gbus_battery_hit(bus, addr)) {
        const uint32_t o = addr - bus->battery_start;
        const uint32_t next = o + 1 < bus->battery_size ? o + 1 : 0;
        bus->battery[o & kBatteryMask] = h;
        bus->battery[next & kBatteryMask] = l;
        return;
    }
    if (addr == kSramControl) {
        bus->battery_enabled = value & 1;
        return;
    }
    if (addr < kRomEnd) return;
    if (addr >= kVdpStart && addr <= kVdpEnd) {
        gvdp_write16(bus->vdp, addr, value);
        charge_vdp_stall();
        return;
    }
    if (addr >= kPsgStart && addr <= kPsgEnd) {
        psg_write(l);
        return;
    }
    if (addr >= kZ80Start && addr <= kZ80AreaEnd) {
        // The Z80 bus is 8 bits wide: a word write reaches it with its high byte.
        if (addr <= kZ80RamEnd)
            bus->z80_ram[addr & kZ80RamMask] = h;
        else if (addr >= kYmStart && addr <= kYmEnd)
            ym_write(bus, addr, h);
        return;
    }
    if (addr >= kIoStart && addr <= kIoEnd) {
        io_write(bus, addr, l);
        return;
    }
    if ((addr & ~1u) == kBusRequest) {
        // Bit 8 of the word is the request. Writing 0x0100 sets it, and the same register then
        // reads 0.
        bus->bus_request = h & 1;
        return;
    }
    if ((addr & ~1u) == kZ80Reset) z80_reset_line(bus, h);
}

// Handles the byte-wide targets itself: sent on as a word, a byte for work RAM or battery RAM
// would overwrite its neighbour too.
void gbus_write8(GenesisBus* bus, uint32_t addr, uint8_t value) {
    addr &= kAddrMask;
    if (addr >= kRamStart) {
        g_ram[addr & 0xFFFF] = value;
        return;
    }
    if (addr >= kZ80Start && addr <= kZ80AreaEnd) {
        if (addr <= kZ80RamEnd)
            bus->z80_ram[addr & kZ80RamMask] = value;
        else if (addr >= kYmStart && addr <= kYmEnd)
            ym_write(bus, addr, value);
        return;
    }
    if (addr == kPsgBytePort) {
        psg_write(value);
        return;
    }
    if (gbus_battery_hit(bus, addr)) {
        bus->battery[(addr - bus->battery_start) & kBatteryMask] = value;
        return;
    }
    if ((addr & ~1u) == kSramControl) {
        bus->battery_enabled = value & 1;
        return;
    }
    // Everything else sees the byte on both halves of the data bus.
    gbus_write16(bus, addr & ~1u, static_cast<uint16_t>(value * 0x0101));
}
