#include "tests/machine/bus_fixture.h"

#include <algorithm>

namespace {

class VdpPorts : public BusTest {
protected:
    uint16_t status() { return gbus_read16(bus(), 0xC00004); }
    uint16_t data() { return gbus_read16(bus(), 0xC00000); }
    // DMA length and 68000 source address.
    void dma_setup(uint32_t words, uint32_t src) {
        vdp_ctrl(static_cast<uint16_t>(0x9300 | (words & 0xFF)));
        vdp_ctrl(static_cast<uint16_t>(0x9400 | ((words >> 8) & 0xFF)));
        vdp_ctrl(static_cast<uint16_t>(0x9500 | ((src >> 1) & 0xFF)));
        vdp_ctrl(static_cast<uint16_t>(0x9600 | ((src >> 9) & 0xFF)));
        vdp_ctrl(static_cast<uint16_t>(0x9700 | ((src >> 17) & 0x7F)));
    }
};

TEST_F(VdpPorts, RegisterWritesAndCommandWords) {
    vdp_command(kVdpCodeVramWrite, 0x1234);
    EXPECT_EQ(vdp()->code, kVdpCodeVramWrite);
    EXPECT_EQ(vdp()->address, 0x1234);
    vdp_ctrl(0x8F02);
    vdp_ctrl(0x8114);
    EXPECT_EQ(vdp()->reg[15], 2);
    EXPECT_EQ(vdp()->reg[1], 0x14);
    EXPECT_EQ(vdp()->code, 0);
    EXPECT_EQ(vdp()->address, 0x1234);

    // Registers 24-31 do not exist, but the write still clears the code.
    vdp_command(kVdpCodeCramWrite, 0x0002);
    const auto regs_before = std::vector<uint8_t>(vdp()->reg, vdp()->reg + 24);
    vdp_ctrl(0x98FF);
    vdp_ctrl(0x9FFF);
    EXPECT_EQ(std::vector<uint8_t>(vdp()->reg, vdp()->reg + 24), regs_before);
    EXPECT_EQ(vdp()->code, 0);

    // A first word keeps address bits 14-15 and code bits 2-5; the second sets them.
    vdp_ctrl(0x8104);
    vdp_command(0x25, 0xC002);  // VSRAM write with CD5, DMA disabled: no DMA
    EXPECT_EQ(vdp()->code, 0x25);
    EXPECT_EQ(vdp()->address, 0xC002);
    EXPECT_EQ(vdp()->dma_busy, 0);
    vdp_ctrl(0x4010);
    EXPECT_EQ(vdp()->control_pending, 1);
    EXPECT_EQ(vdp()->address, 0xC010);
    EXPECT_EQ(vdp()->code, 0x25);
    // A register-shaped word while a command is half written is its second word.
    vdp_ctrl(0x8000);
    EXPECT_EQ(vdp()->control_pending, 0);
    EXPECT_EQ(vdp()->reg[0], 0);
    EXPECT_EQ(vdp()->code, 0x01);
    EXPECT_EQ(vdp()->address, 0x0010);
    // A status or data access abandons a half-written command.
    vdp_ctrl(0x4000);
    status();
    EXPECT_EQ(vdp()->control_pending, 0);
}

TEST_F(VdpPorts, DataPortStoresAndReads) {
    vdp_command(kVdpCodeVramWrite, 0x0000);
    vdp_data(0x1234);
    EXPECT_EQ(vdp()->vram[0], 0x12);
    EXPECT_EQ(vdp()->vram[1], 0x34);
    EXPECT_EQ(vdp()->address, 2);
    vdp_command(kVdpCodeVramWrite, 0x0001);
    vdp_data(0xABCD);  // odd address: the word lands byte-swapped
    EXPECT_EQ(vdp()->vram[0], 0xCD);
    EXPECT_EQ(vdp()->vram[1], 0xAB);
    vdp_command(kVdpCodeVramWrite, 0xFFFF);
    vdp_data(0x5566);
    EXPECT_EQ(vdp()->vram[0xFFFE], 0x66);
    EXPECT_EQ(vdp()->vram[0xFFFF], 0x55);
    EXPECT_EQ(vdp()->address, 0x0001);

    vdp_command(kVdpCodeVramRead, 0x0001);  // reads are word-aligned, never swapped
    EXPECT_EQ(data(), 0xCDAB);
    EXPECT_EQ(vdp()->address, 3);

    vdp_command(kVdpCodeCramWrite, 0x0004);
    vdp_data(0xFFFF);
    EXPECT_EQ(vdp()->cram[2], 0x0EEE);
    ASSERT_EQ(s_cram_calls.size(), 1u);
    EXPECT_EQ(s_cram_calls[0].entry, 2);
    EXPECT_EQ(s_cram_calls[0].value, 0x0EEE);
    vdp_command(kVdpCodeCramWrite, 0x0080);  // wraps onto entry 0
    vdp_data(0x0246);
    EXPECT_EQ(vdp()->cram[0], 0x0246);
    vdp_command(kVdpCodeCramRead, 0x0004);
    EXPECT_EQ(data(), 0x0EEE);

    vdp_command(kVdpCodeVsramWrite, 0x004E);
    vdp_data(0xFFFF);
    EXPECT_EQ(vdp()->vsram[39], 0x03FF);
    EXPECT_EQ(vdp()->address, 0x0050);
    vdp_data(0x0123);  // index 40: dropped
    vdp_command(kVdpCodeVsramRead, 0x0050);
    EXPECT_EQ(data(), 0);
    vdp_command(kVdpCodeVsramRead, 0x004E);
    EXPECT_EQ(data(), 0x03FF);

    // Writing with a read code stores nothing but still advances.
    const std::vector<uint8_t> vram(vdp()->vram, vdp()->vram + 0x10000);
    vdp_command(kVdpCodeVramRead, 0x0000);
    vdp_data(0x7777);
    EXPECT_EQ(std::vector<uint8_t>(vdp()->vram, vdp()->vram + 0x10000), vram);
    EXPECT_EQ(vdp()->address, 2);
}

TEST_F(VdpPorts, StatusWordAndHvCounter) {
    EXPECT_EQ(status(), 0x3600);
    EXPECT_EQ(status(), 0x3604);  // the H toggle flipped
    EXPECT_EQ(status(), 0x3600);

    vdp()->vint_pending = 1;
    vdp()->sprite_overflow = 1;
    vdp()->sprite_collision = 1;
    vdp()->vblank = 1;
    EXPECT_EQ(status(), 0x36EC);
    // F and the sprite flags are acknowledged by the read; vblank is the scheduler's.
    EXPECT_EQ(status(), 0x3608);
    EXPECT_EQ(vdp()->vint_pending, 0);
    EXPECT_EQ(vdp()->sprite_overflow, 0);
    EXPECT_EQ(vdp()->sprite_collision, 0);

    vdp()->v_counter = 261;
    vdp()->h_toggle = 0;
    EXPECT_EQ(gbus_read16(bus(), 0xC00008), 0x0580);
    EXPECT_EQ(gbus_read16(bus(), 0xC0000E), 0x0580);  // no flip on HV reads
    vdp()->h_toggle = 1;
    EXPECT_EQ(gbus_read16(bus(), 0xC0000A), 0x0500);
    EXPECT_EQ(gbus_read16(bus(), 0xC00006) & 0x04, 0x04);  // status mirror
}

TEST_F(VdpPorts, DmaFrom68kToEachMemory) {
    for (uint32_t i = 0; i < 16; ++i) {
        g_ram[0x100 + 2 * i] = static_cast<uint8_t>(0xF0 + i);
        g_ram[0x101 + 2 * i] = static_cast<uint8_t>(i);
    }
    vdp_ctrl(0x8114);  // DMA enabled, display off
    dma_setup(4, 0xFF0100);
    vdp_command(0x21, 0x0200);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(vdp()->vram[0x200 + 2 * i], 0xF0 + i);
        EXPECT_EQ(vdp()->vram[0x201 + 2 * i], i);
    }
    EXPECT_EQ(vdp()->address, 0x0208);
    EXPECT_EQ(vdp()->dma_busy, 0);
    EXPECT_EQ(vdp()->reg[19], 4);  // length and source registers keep their values
    EXPECT_EQ(vdp()->reg[21], 0x80);

    dma_setup(3, 0xFF0100);
    vdp_command(0x23, 0x0002);
    EXPECT_EQ(vdp()->cram[1], 0x0000);  // $F000 masked
    EXPECT_EQ(vdp()->cram[2], 0x0000);  // $F101 masked
    EXPECT_EQ(vdp()->cram[3], 0x0202);
    ASSERT_EQ(s_cram_calls.size(), 3u);
    EXPECT_EQ(s_cram_calls[2].entry, 3);
    EXPECT_EQ(s_cram_calls[2].value, 0x0202);

    dma_setup(3, 0xFF0100);
    vdp_command(0x25, 0x004C);  // entries 38, 39, then 40 is dropped
    EXPECT_EQ(vdp()->vsram[38], 0x0000);
    EXPECT_EQ(vdp()->vsram[39], 0x0101);
    EXPECT_EQ(vdp()->address, 0x0052);

    // Without DMA enabled CD5 starts nothing.
    vdp_ctrl(0x8104);
    dma_setup(4, 0xFF0100);
    vdp_command(0x21, 0x1000);
    EXPECT_EQ(vdp()->vram[0x1000], 0);
    EXPECT_EQ(gvdp_pending_stall(), 0u);
}

TEST_F(VdpPorts, DmaSourceWrapsInside128KiB) {
    g_rom[0x01FFFE] = 0x11;
    g_rom[0x01FFFF] = 0x22;
    g_rom[0x000000] = 0x33;
    g_rom[0x000001] = 0x44;
    g_rom[0x020000] = 0x99;  // where a carrying counter would go
    vdp_ctrl(0x8114);
    dma_setup(2, 0x01FFFE);
    vdp_command(0x21, 0x0000);
    EXPECT_EQ(vdp()->vram[0], 0x11);
    EXPECT_EQ(vdp()->vram[1], 0x22);
    EXPECT_EQ(vdp()->vram[2], 0x33);
    EXPECT_EQ(vdp()->vram[3], 0x44);
}

// Reads through the decode as vdp_bus_read does but is another function, so a DMA using it
// takes the word-by-word path: the reference for sources read straight from memory.
uint16_t decoded_read(void*, uint32_t src24) {
    return gbus_read16(&g_machine.bus, src24);
}

struct DmaOutcome {
    std::vector<uint8_t> vram;
    std::vector<uint16_t> cram, vsram;
    std::vector<uint64_t> stamps;
    uint64_t clock;
    uint16_t address;
    size_t cram_calls;
    uint32_t stall;
    bool operator==(const DmaOutcome&) const = default;
};

TEST_F(VdpPorts, DmaReadStraightFromMemoryMatchesTheDecode) {
    for (uint32_t i = 0; i < 0x220000; ++i) g_rom[i] = static_cast<uint8_t>(i * 7 + 3);
    for (uint32_t i = 0; i < 0x10000; ++i) g_ram[i] = static_cast<uint8_t>(i * 5 + 1);
    for (uint32_t i = 0; i < sizeof bus()->battery; ++i) bus()->battery[i] = static_cast<uint8_t>(0xA0 ^ i);
    map_battery(0x210001, 0x213FFF);
    struct Case {
        const char* name;
        uint8_t code;
        uint16_t dst;
        uint8_t inc;
        uint32_t words;
        uint32_t src;
    };
    const Case cases[] = {
        {"ROM to VRAM across blocks", 0x21, 0x1234, 2, 0x400, 0x001000},
        {"RAM to VRAM at four-byte steps", 0x21, 0x3000, 4, 0x100, 0xFF0000},
        {"RAM to VRAM at odd addresses", 0x21, 0x2001, 1, 0x300, 0xFF8000},
        {"all of a 128 KiB block, VRAM address wrapping", 0x21, 0x8000, 2, 0, 0x000000},
        {"ROM to CRAM", 0x23, 0x0000, 2, 0x40, 0x002000},
        {"RAM to VSRAM past its end", 0x25, 0x0040, 2, 0x20, 0xFFFF00},
        {"unmapped words, then RAM", 0x21, 0x0000, 2, 0x10, 0xFEFFF8},
        {"ROM running into the battery window", 0x21, 0x0000, 2, 0x20, 0x20FFF0},
        {"crossing the 128 KiB block", 0x21, 0x0000, 2, 0x10, 0x03FFF8},
    };
    const auto run = [&](const Case& c, VdpDmaReadFn read) {
        std::memset(vdp()->vram, 0, sizeof vdp()->vram);
        std::memset(vdp()->cram, 0, sizeof vdp()->cram);
        std::memset(vdp()->vsram, 0, sizeof vdp()->vsram);
        std::fill(std::begin(g_gvdp_vram_block_time), std::end(g_gvdp_vram_block_time), 0);
        g_gvdp_vram_clock = 100;
        s_cram_calls.clear();
        gvdp_set_pending_stall(0);
        vdp()->dma_read = read;
        vdp_ctrl(0x8114);
        vdp_ctrl(static_cast<uint16_t>(0x8F00 | c.inc));
        dma_setup(c.words, c.src);
        vdp_command(c.code, c.dst);
        return DmaOutcome{{vdp()->vram, vdp()->vram + sizeof vdp()->vram},
                          {vdp()->cram, vdp()->cram + 64},
                          {vdp()->vsram, vdp()->vsram + kVsramEntries},
                          {std::begin(g_gvdp_vram_block_time), std::end(g_gvdp_vram_block_time)},
                          g_gvdp_vram_clock,
                          vdp()->address,
                          s_cram_calls.size(),
                          gvdp_pending_stall()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DmaOutcome direct = run(c, vdp_bus_read);
        const DmaOutcome decoded = run(c, decoded_read);
        EXPECT_TRUE(direct == decoded);
        EXPECT_FALSE(decoded == run(c, nullptr));  // the words landed somewhere
    }
}

TEST_F(VdpPorts, DmaStallByModeAndTheChunkCharge) {
    struct Case {
        const char* what;
        uint8_t reg1, reg12, vblank;
        uint32_t words, cycles;
    };
    const Case cases[] = {
        {"H40 display on, active", 0x54, 0x81, 0, 1000, 27111},
        {"H40 display on, vblank", 0x54, 0x81, 1, 1000, 2380},
        {"H40 display off", 0x14, 0x81, 0, 1000, 2380},
        {"H32 display on, active", 0x54, 0x00, 0, 1000, 30500},
        {"H32 display off", 0x14, 0x00, 0, 1000, 2922},
        {"length 0 means 65,536", 0x54, 0x81, 0, 0, 1776753},
    };
    for (const Case& c : cases) {
        SetUp();
        vdp_ctrl(static_cast<uint16_t>(0x8100 | c.reg1));
        vdp_ctrl(static_cast<uint16_t>(0x8C00 | c.reg12));
        vdp()->vblank = c.vblank;
        dma_setup(c.words, 0xFF0000);
        g_audio_cycle_counter = 100;
        vdp_command(0x21, 0x0000);
        EXPECT_EQ(g_audio_cycle_counter, 100 + c.cycles) << c.what;
        EXPECT_EQ(gvdp_pending_stall(), 0u) << c.what;
        EXPECT_EQ(s_main_cpu_stalls, 0u) << c.what << ": no chunk runs";
    }

    struct Budget {
        int32_t interleave, vblank_service;
        uint32_t stalls;
    };
    for (const Budget& b : {Budget{1, 0, 2380}, Budget{1, 1, 0}, Budget{0, 0, 0}}) {
        SetUp();
        g_native_register_budget.interleave = b.interleave;
        g_native_register_budget.vblank_service = b.vblank_service;
        vdp_ctrl(0x8114);
        vdp_ctrl(0x8C81);
        dma_setup(1000, 0xFF0000);
        vdp_command(0x21, 0x0000);
        EXPECT_EQ(g_audio_cycle_counter, 2380u);
        EXPECT_EQ(s_main_cpu_stalls, b.stalls) << "interleave " << b.interleave << " service " << b.vblank_service;
    }
}

TEST_F(VdpPorts, FillWritesTheHighByteAcrossTheWord) {
    for (int i = 0; i < 16; ++i) vdp()->vram[0x100 + i] = 0x55;
    vdp_ctrl(0x8114);
    vdp_ctrl(0x8F01);
    vdp_ctrl(0x9304);
    vdp_ctrl(0x9400);
    vdp_ctrl(0x9780);  // fill
    vdp_command(0x21, 0x0100);
    EXPECT_EQ(vdp()->fill_pending, 1);
    EXPECT_EQ(vdp()->vram[0x100], 0x55);
    vdp_data(0xAB00);
    const uint8_t want[8] = {0xAB, 0x00, 0xAB, 0xAB, 0x55, 0xAB, 0x55, 0x55};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(vdp()->vram[0x100 + i], want[i]) << "byte " << i;
    EXPECT_EQ(vdp()->address, 0x0105);
    EXPECT_EQ(vdp()->fill_pending, 0);
    EXPECT_EQ(gvdp_pending_stall(), 0u);
    EXPECT_EQ(g_audio_cycle_counter, 0u);
    // The next data write is an ordinary one again.
    vdp_data(0x1234);
    EXPECT_EQ(vdp()->vram[0x104], 0x34);
    EXPECT_EQ(vdp()->vram[0x105], 0x12);
}

TEST_F(VdpPorts, CopyMovesBytesAtTheIncrement) {
    vdp()->vram[0xFFFE] = 0xC0;
    vdp()->vram[0xFFFF] = 0xC1;
    vdp()->vram[0x0000] = 0xC2;
    vdp()->vram[0x0001] = 0xC3;
    vdp_ctrl(0x8114);
    vdp_ctrl(0x8F02);
    vdp_ctrl(0x9304);
    vdp_ctrl(0x9400);
    vdp_ctrl(0x95FE);
    vdp_ctrl(0x96FF);
    vdp_ctrl(0x97C0);  // copy from $FFFE, wrapping
    vdp_command(0x30, 0x2001);  // copy uses VRAM read code with CD5
    EXPECT_EQ(vdp()->vram[0x2001], 0xC0);
    EXPECT_EQ(vdp()->vram[0x2003], 0xC1);
    EXPECT_EQ(vdp()->vram[0x2005], 0xC2);
    EXPECT_EQ(vdp()->vram[0x2007], 0xC3);
    EXPECT_EQ(vdp()->vram[0x2002], 0);
    EXPECT_EQ(vdp()->address, 0x2009);
    EXPECT_EQ(g_audio_cycle_counter, 0u);
}

} // namespace
