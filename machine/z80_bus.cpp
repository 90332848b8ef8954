// The Z80's view of the bus: its RAM and mirror, the YM2612, the bank register, the PSG and the
// bank window onto the 68000 bus. I/O instructions reach nothing on this console.
#include "guest/line_clock.h"
#include "machine/gbus.h"
#include "sound/audio_events.h"
#include "ym2612/ym_timer.h"
#include "machine/z80_bus.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kZ80RamMask = 0x1FFF;
constexpr uint16_t kYmStart = 0x4000;
constexpr uint16_t kBankRegStart = 0x6000, kBankRegEnd = 0x60FF;
constexpr uint16_t kIdleStart = 0x6000;
constexpr uint16_t kWindowStart = 0x8000;
constexpr uint32_t kWindowSize = 0x8000;
constexpr uint32_t kBankMask = 0x1FF;
constexpr uint32_t k68kZ80RamStart = 0xA00000, k68kZ80RamEnd = 0xA01FFF;
constexpr uint8_t kOpenBus = 0xFF;

// The PSG decodes $7F11-$7F17 on odd addresses only.
inline bool is_psg(uint16_t a) { return (a & 0xFFF9) == 0x7F11; }

inline uint32_t z80_stamp() { return s_line_base + s_z80_off; }
inline uint64_t z80_time() { return g_snd_frame * kMasterClocksPerFrame + z80_stamp(); }

inline uint8_t mem_read(GenesisBus* bus, uint16_t a) {
    if (a < kYmStart) return bus->z80_ram[a & kZ80RamMask];
    ++g_z80_bus_events;
    if (a < kIdleStart) {
        ym_timer_update(bus, z80_time());
        return bus->ym_status;
    }
    if (a < kWindowStart) return kOpenBus;
    const uint32_t m = bus->bank * kWindowSize + (a - kWindowStart);
    if (m >= k68kZ80RamStart && m <= k68kZ80RamEnd) return bus->z80_ram[m & kZ80RamMask];
    if (gbus_battery_hit(bus, m)) return bus->battery[m - bus->battery_start];
    const uint16_t w = gbus_read16(bus, m & ~1u);
    return uint8_t((m & 1) ? w : w >> 8);
}

inline void mem_write(GenesisBus* bus, uint16_t a, uint8_t v) {
    ++g_z80_bus_events;
    if (a < kYmStart) {
        bus->z80_ram[a & kZ80RamMask] = v;
    } else if (a < kIdleStart) {
        const uint32_t port = a & 3;
        const uint32_t stamp = z80_stamp();
        ym_write_side_effect(bus, int(port), v, z80_time());
        g_snd_pcz = g_z80.pc;
        // The data write carries its register number so that a reordered queue stays correct.
        if (port & 1) audio_event_push(stamp, port - 1, bus->ym_addr[port >> 1]);
        audio_event_push(stamp, port, v);
    } else if (a >= kBankRegStart && a <= kBankRegEnd) {
        // Nine one-bit writes fill the bank register from the top.
        bus->bank = ((bus->bank >> 1) | (uint32_t(v & 1) << 8)) & kBankMask;
    } else if (is_psg(a)) {
        g_snd_pcz = g_z80.pc;
        audio_event_push(z80_stamp(), kAudioPortPsg, v);
    } else if (a >= kWindowStart) {
        gbus_write8(bus, bus->bank * kWindowSize + (a - kWindowStart), v);
    }
}

}  // namespace

uint8_t z80_read(void* bus, uint16_t addr) { return mem_read(static_cast<GenesisBus*>(bus), addr); }
void z80_write(void* bus, uint16_t addr, uint8_t value) { mem_write(static_cast<GenesisBus*>(bus), addr, value); }
uint8_t z80_port_in(Z80Core*, uint8_t) { return kOpenBus; }
void z80_port_out(Z80Core*, uint8_t, uint8_t) {}

uint8_t z80_read_outside_ram(uint16_t addr) { return mem_read(&g_machine.bus, addr); }
void sms_write8(uint16_t addr, uint8_t value) { mem_write(&g_machine.bus, addr, value); }
uint16_t sms_read16(uint16_t addr) {
    const uint8_t lo = mem_read(&g_machine.bus, addr);
    return uint16_t(lo | mem_read(&g_machine.bus, uint16_t(addr + 1)) << 8);
}
void sms_write16(uint16_t addr, uint16_t value) {
    mem_write(&g_machine.bus, addr, uint8_t(value));
    mem_write(&g_machine.bus, uint16_t(addr + 1), uint8_t(value >> 8));
}
uint8_t sms_io_in(uint8_t) { return kOpenBus; }
void sms_io_out(uint8_t, uint8_t) {}

void z80_install_hooks() {
    Z80Core& z = g_machine.z80;
    z.read8 = z80_read;
    z.write8 = z80_write;
    z.port_in = z80_port_in;
    z.port_out = z80_port_out;
    z.context = &g_machine.bus;
}
