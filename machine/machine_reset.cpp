#include "machine/machine_reset.h"

#include <cstdio>

#include "machine/machine.h"

namespace {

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
