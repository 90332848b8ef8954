// The machine block's start-up state and the battery-RAM window read from the cartridge header.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "machine/machine_reset.h"

namespace {

// Builds a blank 1 MiB cartridge image with a two-letter tag at 0x1B0 and big-endian start and end
// addresses at 0x1B4 and 0x1B8, then checks which battery window machine_battery_from_header takes
// from it. The result lands in g_machine.bus, a global that is cleared before each call so that
// nothing carries over from the case before.
std::vector<uint8_t> header(const char tag[2], uint32_t start, uint32_t end) {
    std::vector<uint8_t> img(1u << 20, 0);
    img[0x1B0] = static_cast<uint8_t>(tag[0]);
    img[0x1B1] = static_cast<uint8_t>(tag[1]);
    for (int i = 0; i < 4; ++i) {
        img[0x1B4 + i] = static_cast<uint8_t>(start >> (24 - 8 * i));
        img[0x1B8 + i] = static_cast<uint8_t>(end >> (24 - 8 * i));
    }
    return img;
}

TEST(BatteryWindow, TakenFromTheHeaderOnlyWhenSound) {
    // An odd start is rounded down to even, so 0x200001 to 0x203FFF gives 0x203FFF - 0x200000 + 1
    // = 16384 bytes. The window counts as always mapped when it starts at or past the end of the 1
    // MiB image, 0x100000; 0x0F8000 lies inside the image and does not.
    const struct {
        const char* tag;
        uint32_t start, end;
        int present;
        uint32_t w_start, w_size;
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
        // A message is expected just for a window that is otherwise sound but reaches 0xA00000 or
        // above; the other refusals are silent.
        bool overlap = c.end >= 0xA00000 && c.start < c.end && c.end - c.start < 16384;
        EXPECT_EQ(err.empty(), !overlap) << err;
    }
    std::memset(&g_machine, 0, sizeof g_machine);
    auto img = header("RA", 0x200001, 0x203FFF);
    // The end address takes up 0x1B8 to 0x1BB, so a header needs 0x1BC bytes and this size is one
    // short.
    EXPECT_EQ(machine_battery_from_header(img.data(), 0x1BB), 0) << "an image too short for the header";
}

}  // namespace
