// The machine block's start-up state and the battery-RAM window read from the cartridge header.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/gbus.h"
#include "vdp/gvdp.h"
#include "guest/guest_state.h"
#include "machine/machine_reset.h"
#include "machine/z80_bus.h"
#include "z80/z80.h"
#include "vdp/vdp_render.h"

namespace {

// Checks what machine_reset leaves in the global machine block and what
// machine_battery_from_header takes from a cartridge image. The reset tests inspect fields and
// memories after a dirty fill, then drive the VDP ports to see that the reset state is usable
// without further set-up. The battery test runs a table of headers against a zeroed g_machine and
// compares the return value, the bus fields and whether anything went to stderr. Its images come
// from this helper, which stores the tag at 0x1B0 and the big-endian start and end addresses at
// 0x1B4 and 0x1B8 of a zeroed 1 MiB buffer.
std::vector<uint8_t> header(const char tag[2], uint32_t start, uint32_t end) {
    std::vector<uint8_t> img(1u << 20, 0);
    img[0x1B0] = static_cast<uint8_t>(tag[0]);
    img[0x1B1] = static_cast<uint8_t>(tag[1]);
    for (int i = 0; i < 4; ++i) {
        // Most significant byte first: for start 0x200001 the shifts 24, 16, 8 and 0 store 00 20
        // 00 01.
        img[0x1B4 + i] = static_cast<uint8_t>(start >> (24 - 8 * i));
        img[0x1B8 + i] = static_cast<uint8_t>(end >> (24 - 8 * i));
    }
    return img;
}

TEST(MachineReset, ClearsAndWiresTheBlock) {
    // The non-zero fill exposes a field that the reset skips; over zeroed globals the many
    // expected zeros would pass even if nothing had been cleared.
    std::memset(&g_machine, 0xA5, sizeof g_machine);
    std::memset(&g_z80, 0xA5, sizeof g_z80);
    machine_reset();
    const VdpState& v = g_machine.vdp;
    for (int r = 0; r < 24; ++r) EXPECT_EQ(v.reg[r], r == 15 ? 2 : 0) << "register " << r;
    EXPECT_EQ(v.dma_read, &vdp_bus_read);
    EXPECT_EQ(g_gvdp_dma_span, &gbus_dma_span);  // DMA from ROM and RAM reads them straight
    EXPECT_EQ(v.cram_write, &colour_cb);
    EXPECT_EQ(v.dma_read_user, nullptr);
    EXPECT_EQ(v.cram_write_user, nullptr);
    const GenesisBus& b = g_machine.bus;
    EXPECT_EQ(b.vdp, &g_machine.vdp);
    EXPECT_EQ(b.version, 0x80);
    EXPECT_EQ(b.reset_released, 0) << "the Z80 starts held in reset";
    EXPECT_EQ(b.bus_request, 0);
    EXPECT_EQ(b.battery_present, 0);
    const Z80Core& z = g_machine.z80;
    EXPECT_EQ(z.read8, &z80_read);
    EXPECT_EQ(z.write8, &z80_write);
    EXPECT_EQ(z.port_in, &z80_port_in);
    EXPECT_EQ(z.port_out, &z80_port_out);
    EXPECT_EQ(z.context, &g_machine.bus);
    EXPECT_EQ(z.sp, 0xFFFF);
    EXPECT_EQ(z.a, 0xFF);
    EXPECT_EQ(z.flags, 0xFF);
    EXPECT_EQ(z.int_data, 0xFF);
    // The OR is 0 only if each operand is 0, so a failure tells that some register is wrong but
    // not which one.
    EXPECT_EQ(z.pc | z.ix | z.iy | z.wz | z.b | z.l | z.f2 | z.i | z.r | z.im | z.state | z.ei_delay, 0);
    EXPECT_EQ(z.cycles, 0u);
    EXPECT_EQ(g_machine.z80_line_pos, 0);
    EXPECT_EQ(g_machine.master_clock, 0u);
    EXPECT_EQ(g_z80.a, 0xFF);
    EXPECT_EQ(g_z80.f, 0xFF);
    EXPECT_EQ(g_z80.sp, 0xFFFF);
    EXPECT_EQ(g_z80.pc | g_z80.b | g_z80.f2 | g_z80.iff1 | g_z80.halted, 0);
    EXPECT_EQ(g_z80.cycles, 0u);
    // The 0xA5 fill is gone from the memories too.
    EXPECT_EQ(std::memcmp(v.vram, std::vector<uint8_t>(sizeof v.vram, 0).data(), sizeof v.vram), 0);
    EXPECT_EQ(std::memcmp(b.z80_ram, std::vector<uint8_t>(sizeof b.z80_ram, 0).data(), sizeof b.z80_ram), 0);
}

TEST(MachineReset, PortsBehaveAsAfterPowerOn) {
    machine_reset();
    VdpState* v = &g_machine.vdp;
    EXPECT_EQ(gvdp_status_read(v), 0x3600);
    gvdp_control_write(v, 0x4000);  // VRAM write at $0000
    gvdp_control_write(v, 0x0000);
    // Register 15 is not written here, so the step of 2 comes from the reset: the first word lands
    // at 0 and the second at 2, high byte first.
    gvdp_data_write(v, 0x1234);
    gvdp_data_write(v, 0x5678);
    EXPECT_EQ(v->vram[0], 0x12);
    EXPECT_EQ(v->vram[1], 0x34);
    EXPECT_EQ(v->vram[2], 0x56) << "auto-increment 2";
    EXPECT_EQ(v->vram[3], 0x78);
}

TEST(BatteryWindow, TakenFromTheHeaderOnlyWhenSound) {
    const struct {
        const char* tag;
        uint32_t start, end;
        int present;
        // Start rounded down to even, and a size that includes the end byte: 0x200001 to 0x203FFF
        // gives 0x203FFF - 0x200000 + 1 = 16384.
        uint32_t w_start, w_size;
        // In the accepted rows this is 1 where the window starts at or past the end of the 1 MiB
        // image (0x100000), and 0 for 0x0F8000, which overlies image bytes.
        uint8_t always;
    } cases[] = {
        {"RA", 0x200001, 0x203FFF, 1, 0x200000, 16384, 1},
        {"RA", 0x200001, 0x2003FF, 1, 0x200000, 1024, 1},
        {"RA", 0x0F8000, 0x0FBFFF, 1, 0x0F8000, 16384, 0},
        {"RA", 0x100000, 0x100001, 1, 0x100000, 2, 1},
        {"RA", 0x200000, 0x204000, 0, 0, 0, 0},  // one byte past 16 KiB
        {"RA", 0x200000, 0x200000, 0, 0, 0, 0},
        {"RA", 0x200001, 0x200000, 0, 0, 0, 0},
        {"RB", 0x200001, 0x203FFF, 0, 0, 0, 0},
        {"ra", 0x200001, 0x203FFF, 0, 0, 0, 0},
        {"RA", 0xFF0000, 0xFF3FFF, 0, 0, 0, 0},  // work RAM
        {"RA", 0xA10000, 0xA10FFF, 0, 0, 0, 0},  // I/O
        {"RA", 0x9FF000, 0xA00FFF, 0, 0, 0, 0},  // runs into the Z80 area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << std::hex << c.start << "-" << c.end);
        // Zeroed for each row, so a rejected header must show zero fields and cannot pass or fail
        // on the window of the row before.
        std::memset(&g_machine, 0, sizeof g_machine);
        auto img = header(c.tag, c.start, c.end);
        testing::internal::CaptureStderr();
        EXPECT_EQ(machine_battery_from_header(img.data(), img.size()), c.present);
        std::string err = testing::internal::GetCapturedStderr();
        const GenesisBus& b = g_machine.bus;
        EXPECT_EQ(b.battery_present, c.present);
        EXPECT_EQ(b.battery_start, c.w_start);
        EXPECT_EQ(b.battery_size, c.w_size);
        EXPECT_EQ(b.battery_always_mapped, c.always);
        if (c.present) {
            EXPECT_EQ(b.battery_end, c.end);
        }
        // Only a window of acceptable length that reaches 0xA00000 or beyond is reported on
        // stderr, which covers the last three rows. The other rejected rows must stay silent.
        bool overlap = c.end >= 0xA00000 && c.start < c.end && c.end - c.start < 16384;
        EXPECT_EQ(err.empty(), !overlap) << err;
    }
    std::memset(&g_machine, 0, sizeof g_machine);
    auto img = header("RA", 0x200001, 0x203FFF);
    // The end address occupies 0x1B8 to 0x1BB, so a length of 0x1BB cuts off its last byte.
    EXPECT_EQ(machine_battery_from_header(img.data(), 0x1BB), 0) << "an image too short for the header";
}

}  // namespace
