#include "machine/machine_reset.h"

#include <cstdio>
#include <cstring>

#include "machine/gbus.h"
#include "vdp/gvdp.h"
#include "guest/guest_state.h"
#include "machine/z80_bus.h"
#include "z80/z80.h"
#include "vdp/vdp_hd.h"
#include "vdp/vdp_render.h"

namespace {

constexpr int kVdpAutoIncrementReg = 15;
constexpr uint8_t kVersionByte = 0x80;         // overseas model, no expansion unit
constexpr uint32_t kHeaderBatteryTag = 0x1B0;  // "RA"
constexpr uint32_t kHeaderBatteryStart = 0x1B4;
constexpr uint32_t kHeaderBatteryEnd = 0x1B8;
constexpr uint32_t kBatteryMaxBytes = sizeof(GenesisBus::battery);
constexpr uint32_t kImageEnd = 0x0FFFFF;       // last byte of the 1 MiB image
constexpr uint32_t kSystemAreaStart = 0xA00000;  // Z80, I/O, control, VDP and work RAM from here up

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

void machine_reset() {
    std::memset(&g_machine, 0, sizeof g_machine);
    gvdp_vram_stamp_all();
    gvdp_hd_reset();
    gvdp_set_pending_stall(0);

    VdpState& vdp = g_machine.vdp;
    vdp.reg[kVdpAutoIncrementReg] = 2;
    vdp.dma_read = vdp_bus_read;
    g_gvdp_dma_span = gbus_dma_span;
    vdp.cram_write = colour_cb;

    GenesisBus& bus = g_machine.bus;
    bus.vdp = &g_machine.vdp;
    bus.version = kVersionByte;

    // Z80Core and g_z80 at their power-on values, hooks installed, fallback bookkeeping cleared.
    z80_runtime_reset();
    z80_install_hooks();
}

int machine_battery_from_header(const uint8_t* image, size_t len) {
    if (len < kHeaderBatteryEnd + 4 || image[kHeaderBatteryTag] != 'R' || image[kHeaderBatteryTag + 1] != 'A')
        return 0;
    const uint32_t start = be32(image + kHeaderBatteryStart) & ~1u;
    const uint32_t end = be32(image + kHeaderBatteryEnd);
    if (start >= end || end - start + 1 > kBatteryMaxBytes) return 0;
    // A window there would shadow work RAM or the chips' registers.
    if (end >= kSystemAreaStart) {
        std::fprintf(stderr, "[SRAM] battery RAM window $%06X-$%06X overlaps work RAM or I/O; ignored\n", start, end);
        return 0;
    }
    GenesisBus& bus = g_machine.bus;
    bus.battery_start = start;
    bus.battery_end = end;
    bus.battery_size = end - start + 1;
    bus.battery_present = 1;
    bus.battery_always_mapped = start > kImageEnd;
    return 1;
}
