// A freshly reset console for the bus tests: cleared blocks, wired VDP, empty sound queue.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/gbus.h"
#include "machine/glue.h"
#include "vdp/gvdp.h"
#include "guest/guest_state.h"
#include "sound/audio_events.h"

struct CramCall {
    int entry;
    uint16_t value;
};

class BusTest : public testing::Test {
protected:
    // Static because record_cram is a plain callback with no fixture pointer, so the list outlives
    // a test and SetUp has to clear it.
    static inline std::vector<CramCall> s_cram_calls;

    static void record_cram(void*, int entry, uint16_t value) { s_cram_calls.push_back({entry, value}); }

    void SetUp() override {
        // The block is wiped before anything is wired, because the memset would also erase the
        // pointers and settings made below.
        std::memset(&g_machine, 0, sizeof g_machine);
        std::memset(g_ram, 0, sizeof g_ram);
        std::memset(g_rom, 0, sizeof g_rom);
        g_machine.bus.vdp = &g_machine.vdp;
        g_machine.bus.version = 0x80;
        // Register 15 is the address step after each data port access; 2 moves on by one word.
        g_machine.vdp.reg[15] = 2;
        g_machine.vdp.dma_read = vdp_bus_read;
        g_gvdp_dma_span = gbus_dma_span;
        g_machine.vdp.cram_write = record_cram;
        s_cram_calls.clear();
        audio_events_clear();
        // These values live outside g_machine, so the memset above doesn't reach them.
        gvdp_set_pending_stall(0);
        g_audio_cycle_counter = 0;
        g_68k_stamp_rebase = 0;
        g_snd_frame = 0;
        s_main_cpu_stalls = 0;
        g_native_register_budget.interleave = 0;
        g_native_register_budget.vblank_service = 0;
    }

    GenesisBus* bus() { return &g_machine.bus; }
    VdpState* vdp() { return &g_machine.vdp; }

    // Battery RAM the way start-up maps it from the cartridge header.
    void map_battery(uint32_t start, uint32_t end) {
        // The end is inclusive and the start is rounded down to even: 0x200001 to 0x203FFF gives
        // start 0x200000 and size 0x4000.
        GenesisBus* b = bus();
        b->battery_start = start & ~1u;
        b->battery_end = end;
        b->battery_size = end + 1 - b->battery_start;
        b->battery_present = 1;
        b->battery_always_mapped = b->battery_start > 0x0FFFFF;
    }

    std::vector<AudioEvent> drain() {
        // The buffer is sized from the pending count, then cut to the number of events the drain
        // returned.
        std::vector<AudioEvent> out(audio_events_pending());
        out.resize(audio_events_drain(out.data(), out.size()));
        return out;
    }

    void vdp_ctrl(uint16_t w) { gbus_write16(bus(), 0xC00004, w); }
    void vdp_data(uint16_t w) { gbus_write16(bus(), 0xC00000, w); }
    // Two-word command: code (CD0-CD5) and address.
    void vdp_command(uint8_t code, uint16_t addr) {
        // The first word carries CD0-CD1 and the low 14 address bits, the second the other code
        // bits and address bits 14-15. Code 0x21 with address 0xC000 becomes 0x4000, 0x0083.
        vdp_ctrl(static_cast<uint16_t>((code & 3) << 14 | (addr & 0x3FFF)));
        vdp_ctrl(static_cast<uint16_t>((code & 0x3C) << 2 | addr >> 14));
    }
};
