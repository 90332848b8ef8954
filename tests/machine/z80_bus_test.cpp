// The Z80's view of the bus: RAM and mirror, YM2612, bank register and window, PSG, I/O.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/glue.h"
#include "machine/scheduler.h"
#include "machine/z80_bus.h"
#include "z80/z80.h"
#include "tests/z80/z80_test_support.h"

namespace {

class Z80Memory : public testing::Test {
protected:
    void SetUp() override { z80t_reset_machine(); }
};

// The bank register is serial: each write shifts in bit 0 of the value, lowest bank bit first.
// Nine writes replace all nine bits, so the earlier content does not matter. The window then
// starts at bank x 0x8000.
void set_bank(uint32_t bank) {
    for (int i = 0; i < 9; ++i) z80_write(&g_machine.bus, 0x6000, uint8_t((bank >> i) & 1));
}

}  // namespace

// RAM is 8 KB and repeats once, so 0x2123 reads the byte at 0x0123 and 0x3FFF the one at 0x1FFF.
// Both read paths, z80_read and sms_read8, must agree on every region.
TEST_F(Z80Memory, ReadDecodeByRegion) {
    g_machine.bus.z80_ram[0x0123] = 0x5A;
    g_machine.bus.z80_ram[0x1FFF] = 0xA5;
    g_machine.bus.ym_status = 0x03;
    struct Case {
        uint16_t addr;
        uint8_t expected;
        const char* what;
    };
    const Case cases[] = {
        {0x0123, 0x5A, "RAM"},
        {0x2123, 0x5A, "RAM mirror"},
        {0x3FFF, 0xA5, "mirror top"},
        {0x4000, 0x03, "YM status"},
        {0x5FFF, 0x03, "YM status, last address"},
        {0x6000, 0xFF, "bank register reads open bus"},
        {0x7F11, 0xFF, "PSG reads open bus"},
        {0x7FFF, 0xFF, "unmapped"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(z80_read(&g_machine.bus, c.addr), c.expected) << c.what;
        EXPECT_EQ(sms_read8(c.addr), c.expected) << c.what;
    }
    // The high byte comes from 0x2000, which mirrors back to the first byte of RAM.
    EXPECT_EQ(sms_read16(0x1FFF), 0xA5 | g_machine.bus.z80_ram[0] << 8) << "16-bit access wraps low byte first";
}

TEST_F(Z80Memory, NineBankWritesSelectThe68000WindowFromTheTop) {
    const uint32_t bank = 0x05A;  // 68000 address $2D0000
    set_bank(bank);
    EXPECT_EQ(g_machine.bus.bank, bank);
    g_rom[bank * 0x8000] = 0x12;
    g_rom[bank * 0x8000 + 1] = 0x34;
    g_rom[bank * 0x8000 + 0x7FFF] = 0x56;
    EXPECT_EQ(z80_read(&g_machine.bus, 0x8000), 0x12) << "even address: high byte of the 68000 word";
    EXPECT_EQ(z80_read(&g_machine.bus, 0x8001), 0x34) << "odd address: low byte";
    EXPECT_EQ(z80_read(&g_machine.bus, 0xFFFF), 0x56);
    // A tenth write shifts the oldest bit out.
    z80_write(&g_machine.bus, 0x60FF, 1);
    // The tenth bit enters at the top and the rest move down: 0x05A becomes 0x02D, and with 0x100
    // added the bank is 0x12D. The write uses 0x60FF to show that the register answers there as
    // well.
    EXPECT_EQ(g_machine.bus.bank, (bank >> 1) | 0x100);
}

TEST_F(Z80Memory, BankWindowReachesWorkRamZ80RamAndBatteryRam) {
    // 0x1FE x 0x8000 = 0xFF0000, so window address 0x8010 is work RAM offset 0x0010.
    set_bank(0x1FE);  // $FF0000
    z80_write(&g_machine.bus, 0x8010, 0x77);
    EXPECT_EQ(g_ram[0x0010], 0x77) << "window writes go through the 68000 byte write";
    EXPECT_EQ(z80_read(&g_machine.bus, 0x8010), 0x77);

    set_bank(0x140);  // $A00000: the Z80's own RAM seen through the window
    g_machine.bus.z80_ram[0x0042] = 0x99;
    EXPECT_EQ(z80_read(&g_machine.bus, 0x8042), 0x99);

    GenesisBus& bus = g_machine.bus;
    bus.battery_present = 1;
    bus.battery_enabled = 1;
    bus.battery_start = 0x200000;
    bus.battery_end = 0x203FFF;
    bus.battery_size = 0x4000;
    // The window address 0x8003 maps to 0x200003, which is battery index 3; indexing by word would
    // have given 1.
    bus.battery[0x0003] = 0xBE;
    set_bank(0x040);  // $200000
    EXPECT_EQ(z80_read(&g_machine.bus, 0x8003), 0xBE) << "battery byte per address, not per word";
}

// An address write queues one event, while a data write queues two, the latched address again and
// then the data. The four writes therefore give 1 + 2 + 1 + 2 = 6 events.
TEST_F(Z80Memory, YmWritesQueueTheirRegisterWithEveryDataWrite) {
    s_line_base = 10 * 3420;
    // Offsets are in master clocks, 15 for each Z80 cycle. The expected stamp is 10 x 3420 + 100 x
    // 15 = 35,700.
    s_z80_off = 100 * 15;
    g_z80.pc = 0x0456;
    z80_write(&g_machine.bus, 0x4000, 0x2B);
    z80_write(&g_machine.bus, 0x4001, 0x80);
    // The low two address bits select the port, so 0x5FFE acts as 0x4002.
    z80_write(&g_machine.bus, 0x5FFE, 0x30);  // part II address through the mirror of the ports
    z80_write(&g_machine.bus, 0x4003, 0x11);
    const std::vector<AudioEvent> ev = z80t_drain_events();
    ASSERT_EQ(ev.size(), 6u);
    const uint8_t expected[6][2] = {{0, 0x2B}, {0, 0x2B}, {1, 0x80}, {2, 0x30}, {2, 0x30}, {3, 0x11}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ev[i].stamp, 35700u) << i;
        EXPECT_EQ(ev[i].port, expected[i][0]) << i;
        EXPECT_EQ(ev[i].value, expected[i][1]) << i;
    }
    EXPECT_EQ(g_snd_pcz, 0x0456u);
    EXPECT_EQ(g_machine.bus.ym_addr[0], 0x2B);
    EXPECT_EQ(g_machine.bus.ym_addr[1], 0x30);
}

// Timer A is 10 bits wide, with the upper eight in register 0x24 and the lower two in 0x25: 0xFF
// and 0 make 0x3FC. It counts up to 0x400, which takes 4 steps of 1008 master clocks. Writing 5 to
// register 0x27 starts it and enables its flag.
TEST_F(Z80Memory, YmTimerStartedByTheZ80RaisesItsFlagAtItsPeriod) {
    z80_write(&g_machine.bus, 0x4000, 0x24);
    z80_write(&g_machine.bus, 0x4001, 0xFF);  // timer A = $3FC: period 4 x 1,008
    z80_write(&g_machine.bus, 0x4000, 0x25);
    z80_write(&g_machine.bus, 0x4001, 0x00);
    z80_write(&g_machine.bus, 0x4000, 0x27);
    z80_write(&g_machine.bus, 0x4001, 0x05);
    // One Z80 cycle before the period ends the flag must still be clear; at exactly 4032 clocks it
    // must be set.
    s_z80_off = 4 * 1008 - 15;
    EXPECT_EQ(z80_read(&g_machine.bus, 0x4000) & 1, 0);
    s_z80_off = 4 * 1008;
    EXPECT_EQ(z80_read(&g_machine.bus, 0x4000) & 1, 1);
}

TEST_F(Z80Memory, PsgAnswersOnItsFourOddAddresses) {
    const uint16_t psg[] = {0x7F11, 0x7F13, 0x7F15, 0x7F17};
    // Each address writes its own low byte, so the queued values also prove the order of the four
    // events.
    for (uint16_t a : psg) z80_write(&g_machine.bus, a, uint8_t(a));
    const uint16_t silent[] = {0x7F10, 0x7F12, 0x7F19, 0x7F01, 0x6100, 0x7FFF};
    for (uint16_t a : silent) z80_write(&g_machine.bus, a, 0xEE);
    const std::vector<AudioEvent> ev = z80t_drain_events();
    ASSERT_EQ(ev.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ev[i].port, 4);
        EXPECT_EQ(ev[i].value, uint8_t(psg[i]));
    }
    EXPECT_EQ(g_machine.bus.bank, 0u) << "$6100 and above is not the bank register";
}

TEST_F(Z80Memory, IoInstructionsReachNothing) {
    g_machine.bus.z80_ram[0x1234 & 0x1FFF] = 0x42;
    // B supplies the upper half of the port address, so these accesses name 0x1234, and 0x4000
    // further down. If I/O were routed to memory, the RAM byte would change or a YM event would be
    // queued.
    g_machine.z80.b = 0x12;
    EXPECT_EQ(z80_port_in(&g_machine.z80, 0x34), 0xFF);
    z80_port_out(&g_machine.z80, 0x34, 0x99);
    g_machine.z80.b = 0x40;
    z80_port_out(&g_machine.z80, 0x00, 0x99);
    EXPECT_EQ(g_machine.bus.z80_ram[0x1234], 0x42);
    EXPECT_EQ(audio_events_pending(), 0u) << "OUT to $40xx does not reach the YM2612";
    EXPECT_EQ(sms_io_in(0x34), 0xFF);
}

// Writes go through the same mirror as reads, so 0x3FFE lands on 0x1FFE. A 16-bit write stores its
// low byte first: 0xEF at 0x0FFF and 0xBE at 0x1000.
TEST_F(Z80Memory, RamWritesAndTheMirror) {
    z80_write(&g_machine.bus, 0x3FFE, 0x61);
    sms_write16(0x0FFF, 0xBEEF);
    sms_write8(0x0010, 0x3C);
    EXPECT_EQ(g_machine.bus.z80_ram[0x1FFE], 0x61);
    EXPECT_EQ(g_machine.bus.z80_ram[0x0FFF], 0xEF);
    EXPECT_EQ(g_machine.bus.z80_ram[0x1000], 0xBE);
    EXPECT_EQ(g_machine.bus.z80_ram[0x0010], 0x3C);
}
