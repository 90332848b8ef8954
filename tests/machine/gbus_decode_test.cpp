/*
 * Checks how a 68000 address picks its target, for word reads, byte and word writes,
 * side-effect-free peeks and the host's pokes. The fixture plants a different value at the places
 * where a wrong mirror or wrap would land, so a misrouted access shows up as a wrong number. The
 * table tests run one access per row, and those that write call SetUp again before each row so
 * that no row sees the previous one's effects. Sound writes are judged by the events they leave in
 * the queue, other writes by the state of their target.
 */
#include <functional>

#include "bus_fixture.h"

namespace {

class GbusDecode : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        // Gives $000100 the word $0104: 0x100 * 3 + 1 = 0x301, cut to $01, and 0x101 * 3 + 1 =
        // 0x304, cut to $04.
        for (uint32_t i = 0; i < 0x200; ++i) g_rom[i] = static_cast<uint8_t>(i * 3 + 1);
        g_rom[0x3FFFFF] = 0x5A;
        // Must follow the loop, which stores 1 here. A word read at the last ROM byte expects this
        // value as its low half.
        g_rom[0] = 0xC3;
        g_ram[0x1234] = 0x12;
        g_ram[0x1235] = 0x34;
        g_ram[0xFFFF] = 0xEE;
        g_ram[0x0000] = 0x11;
        bus()->z80_ram[0x0010] = 0xAB;
        bus()->z80_ram[0x0011] = 0xCD;
        bus()->z80_ram[0x1FFF] = 0x77;
        bus()->z80_ram[0x0000] = 0x66;
        bus()->ym_status = 0x03;
        bus()->pad_data[0] = 0x40;
        bus()->pad_data[1] = 0x00;
        // Held buttons read as 0 bits. With TH high, Up clears bit 0 and C clears bit 5, so $7F
        // becomes $5E; with TH low, Start clears bit 5 of pad 2, giving $13.
        bus()->pad_buttons[0] = kPadUp | kPadC;
        bus()->pad_buttons[1] = kPadStart;
        bus()->control[0] = 0x40;
        bus()->control[1] = 0x41;
        bus()->control[2] = 0x42;
        // Nine bits wide on purpose: the HV counter read expects only the low eight, $E3, in its
        // high byte.
        vdp()->v_counter = 0x1E3;
        // The odd start is rounded down, so battery[0] answers at $200000 and battery[0x3FFF] at
        // $203FFF.
        map_battery(0x200001, 0x203FFF);
        bus()->battery[0] = 0xB0;
        bus()->battery[1] = 0xB1;
        bus()->battery[0x3FFF] = 0xBF;
    }
};

struct ReadCase {
    uint32_t addr;
    uint16_t want;
    const char* what;
};

// Odd addresses are used on purpose: a word there pairs the byte with the next one and wraps
// inside its own area. Thus $FFFFFF gives $EE11 from both ends of work RAM rather than running on
// into ROM. Byte-wide YM status appears in both halves, $03 as $0303.
TEST_F(GbusDecode, WordReadsDecodeEveryAddressClass) {
    const ReadCase cases[] = {
        {0x000100, static_cast<uint16_t>(g_rom[0x100] << 8 | g_rom[0x101]), "ROM"},
        {0x3FFFFF, 0x5AC3, "last ROM byte pairs with the first, not past the image"},
        {0x400000, 0xFFFF, "above the cartridge"},
        {0xE01234, 0xFFFF, "work RAM has no mirror below $FF0000"},
        {0xFF1234, 0x1234, "work RAM"},
        {0xFFFFFF, 0xEE11, "work RAM wraps"},
        {0x01FF1234, 0x1234, "address taken modulo 2^24"},
        {0xA00010, 0xABCD, "Z80 RAM"},
        {0xA01FFF, 0x7766, "Z80 RAM wraps inside 8 KiB"},
        {0xA02000, 0x0303, "YM status, no Z80 RAM mirror"},
        {0xA04000, 0x0303, "YM status at the YM ports"},
        {0xA05FFE, 0x0303, "YM status end"},
        {0xA06000, 0xFFFF, "bank register reads open bus"},
        {0xA0FFFE, 0xFFFF, "end of the Z80 area"},
        {0xA10000, 0x0080, "version"},
        {0xA10002, 0x005E, "pad 1, TH high: C and Up held"},
        {0xA10004, 0x0013, "pad 2, TH low: Start held"},
        {0xA10006, 0x00FF, "expansion data"},
        {0xA10008, 0x0040, "control 1"},
        {0xA1000A, 0x0041, "control 2"},
        {0xA1000C, 0x0042, "control 3"},
        {0xA1000E, 0x0000, "serial registers"},
        {0xA1001E, 0x0000, "last I/O register"},
        {0xA11100, 0x0100, "Z80 owns its bus"},
        {0xA11200, 0x0000, "Z80 held in reset"},
        {0xC00008, 0xE380, "HV counter"},
        {0xC00010, 0xFFFF, "PSG is write-only"},
        {0x200000, 0xB0B1, "battery RAM window start (header said $200001)"},
        {0x203FFF, 0xBFB0, "battery window's last address wraps to its first byte"},
        {0x204000, 0x0000, "past the battery window: the cartridge again"},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(gbus_read16(bus(), c.addr), c.want) << c.what << " at " << std::hex << c.addr;
}

// Lays the battery window over ROM bytes the fixture has filled, so the word read tells which of
// the two answered: $0104 is ROM, $9998 the battery.
TEST_F(GbusDecode, BatteryWindowOrderAndEnable) {
    // A window inside the image answers only while enabled; ROM otherwise.
    map_battery(0x000100, 0x0001FF);
    bus()->battery[0] = 0x99;
    bus()->battery[1] = 0x98;
    const uint16_t rom = static_cast<uint16_t>(g_rom[0x100] << 8 | g_rom[0x101]);
    EXPECT_EQ(gbus_read16(bus(), 0x000100), rom);
    // The enable bit sits in the low byte of the word at $A130F0, so a byte write has to use the
    // odd address.
    gbus_write8(bus(), 0xA130F1, 1);
    EXPECT_EQ(gbus_read16(bus(), 0x000100), 0x9998);
    gbus_write16(bus(), 0x000100, 0x4142);
    EXPECT_EQ(bus()->battery[0], 0x41);
    EXPECT_EQ(bus()->battery[1], 0x42);
    gbus_write16(bus(), 0xA130F0, 0x0000);
    EXPECT_EQ(gbus_read16(bus(), 0x000100), rom);
    gbus_write16(bus(), 0x000100, 0x5152);  // ROM again: ignored
    EXPECT_EQ(bus()->battery[0], 0x41);
    EXPECT_EQ(g_rom[0x100], rom >> 8);
}

// The bus request register reads back inverted: bit 8 is 0 once the 68000 has asked for the bus
// and 1 while the Z80 owns it. The reset register reads 1 in bit 8 while reset is released.
TEST_F(GbusDecode, BusRequestAndResetLines) {
    gbus_write16(bus(), 0xA11100, 0x0100);
    EXPECT_EQ(bus()->bus_request, 1);
    EXPECT_EQ(gbus_read16(bus(), 0xA11100), 0x0000);
    gbus_write8(bus(), 0xA11101, 0x00);
    EXPECT_EQ(bus()->bus_request, 0);
    gbus_write8(bus(), 0xA11100, 0x01);
    EXPECT_EQ(bus()->bus_request, 1);

    // Two writes to the reset register and the state expected after both. Only going from released
    // to held leaves a reset pending.
    struct Seq {
        uint16_t first, second;
        uint8_t pending, released;
    };
    const Seq seqs[] = {
        {0x0100, 0x0000, 1, 0},  // released then held: the Z80 resets before it runs again
        {0x0000, 0x0000, 0, 0},  // held all along
        {0x0100, 0x0100, 0, 1},
        {0x0000, 0x0100, 0, 1},
    };
    for (const Seq& s : seqs) {
        // Both fields must be cleared for each pair. A released line left by the third pair would
        // turn the first write of the fourth into a release-to-held change and set the pending
        // flag.
        bus()->reset_released = 0;
        bus()->reset_pending = 0;
        gbus_write16(bus(), 0xA11200, s.first);
        gbus_write16(bus(), 0xA11200, s.second);
        EXPECT_EQ(bus()->reset_pending, s.pending) << std::hex << s.first << " then " << s.second;
        EXPECT_EQ(bus()->reset_released, s.released);
        EXPECT_EQ(gbus_read16(bus(), 0xA11200), s.released ? 0x0100 : 0);
    }
}

// One write and the value to look for afterwards. The observer is a function because it must read
// the target after the write, whereas the wanted value is fixed when the table is built.
struct WriteCase {
    const char* what;
    uint32_t addr;
    uint16_t value;
    bool byte;
    std::function<uint32_t()> observe;
    uint32_t want;
};

// A byte sent to the VDP control port is doubled into a word: $8F becomes $8F8F, which sets
// register 15 to $8F. A word sent to Z80 RAM stores its high byte only and leaves the odd
// neighbour at 0.
TEST_F(GbusDecode, WritesReachTheirTargets) {
    // The observers hold this pointer across the SetUp calls in the loop, so the fixture has to
    // keep the same bus object.
    GenesisBus* b = bus();
    const WriteCase cases[] = {
        {"RAM word", 0xFF0010, 0x1234, false, [] { return g_ram[0x10] << 8 | g_ram[0x11]; }, 0x1234},
        {"RAM byte", 0xFF0021, 0x00AB, true, [] { return g_ram[0x20] << 8 | g_ram[0x21]; }, 0x00AB},
        {"RAM word wraps", 0xFFFFFF, 0x5678, false, [] { return g_ram[0xFFFF] << 8 | g_ram[0]; }, 0x5678},
        {"ROM ignored", 0x000100, 0xFFFF, false, [] { return g_rom[0x100] << 8 | g_rom[0x101]; },
         static_cast<uint32_t>(g_rom[0x100] << 8 | g_rom[0x101])},
        {"ROM byte ignored", 0x000101, 0x00FF, true, [] { return g_rom[0x101]; }, g_rom[0x101]},
        {"Z80 RAM word keeps only the high byte", 0xA00020, 0x1234, false,
         [b] { return b->z80_ram[0x20] << 8 | b->z80_ram[0x21]; }, 0x1200},
        {"Z80 RAM byte", 0xA00021, 0x0056, true, [b] { return b->z80_ram[0x21]; }, 0x56},
        {"Z80 RAM mirror at $A02000 ignored", 0xA02000, 0x1234, false, [b] { return b->z80_ram[0]; }, 0x66},
        {"pad 1 data by byte", 0xA10003, 0x0040, true, [b] { return b->pad_data[0]; }, 0x40},
        {"pad 2 data by word", 0xA10004, 0x0040, false, [b] { return b->pad_data[1]; }, 0x40},
        {"expansion data", 0xA10007, 0x0012, true, [b] { return b->expansion_data; }, 0x12},
        {"control 1", 0xA10009, 0x0040, true, [b] { return b->control[0]; }, 0x40},
        {"control 2", 0xA1000A, 0x0043, false, [b] { return b->control[1]; }, 0x43},
        {"control 3", 0xA1000D, 0x0044, true, [b] { return b->control[2]; }, 0x44},
        {"version ignored", 0xA10001, 0x0000, true, [b] { return b->version; }, 0x80},
        {"battery enable by byte", 0xA130F1, 0x0003, true, [b] { return b->battery_enabled; }, 1},
        {"battery enable by word", 0xA130F0, 0x0000, false, [b] { return b->battery_enabled; }, 0},
        {"battery word", 0x200010, 0xA1A2, false, [b] { return b->battery[0x10] << 8 | b->battery[0x11]; }, 0xA1A2},
        {"battery byte", 0x200013, 0x00A3, true, [b] { return b->battery[0x13]; }, 0xA3},
        {"battery word wraps at the window end", 0x203FFF, 0xC1C2, false,
         [b] { return b->battery[0x3FFF] << 8 | b->battery[0]; }, 0xC1C2},
        {"VDP control by byte writes both halves", 0xC00005, 0x008F, true, [this] { return vdp()->reg[15]; }, 0x8F},
        {"HV counter ignores writes", 0xC00008, 0x8F04, false, [this] { return vdp()->reg[15]; }, 2},
    };
    for (const WriteCase& c : cases) {
        SetUp();
        if (c.byte)
            gbus_write8(b, c.addr, static_cast<uint8_t>(c.value));
        else
            gbus_write16(b, c.addr, c.value);
        EXPECT_EQ(c.observe(), c.want) << c.what;
        EXPECT_EQ(audio_events_pending(), 0u) << c.what << " queued a sound event";
    }
}

// Ports 0 to 3 are the low two address bits of the YM ports, and 4 is the PSG.
struct SoundCase {
    const char* what;
    uint32_t addr;
    uint16_t value;
    bool byte;
    uint8_t port;
    uint8_t queued_value;
};

// A word write is reduced to one byte, and the side differs: the YM takes the high byte, the PSG
// the low one.
TEST_F(GbusDecode, SoundWritesQueueOneStampedEventEach) {
    const SoundCase cases[] = {
        {"YM address by word: the high byte, as on the 8-bit Z80 bus", 0xA04000, 0x2A00, false, 0, 0x2A},
        {"YM data part I by byte", 0xA04001, 0x0080, true, 1, 0x80},
        {"YM address part II by word", 0xA04002, 0x30FF, false, 2, 0x30},
        {"YM data part II by byte", 0xA04003, 0x0011, true, 3, 0x11},
        {"PSG byte port", 0xC00011, 0x009F, true, 4, 0x9F},
        {"PSG word: low byte", 0xC00010, 0x12BF, false, 4, 0xBF},
        {"PSG byte at an even address of the range", 0xC00012, 0x00DF, true, 4, 0xDF},
        {"PSG word at the end of the range", 0xC00016, 0x00FF, false, 4, 0xFF},
    };
    for (const SoundCase& c : cases) {
        SetUp();
        // The stamp counts master clocks, seven per 68000 cycle, plus the rebase: 1000 * 7 + 55 =
        // 7055.
        g_audio_cycle_counter = 1000;
        g_68k_stamp_rebase = 55;
        // Starts at 0 so that the $FFFF checked below can only come from the write.
        g_snd_pcz = 0;
        if (c.byte)
            gbus_write8(bus(), c.addr, static_cast<uint8_t>(c.value));
        else
            gbus_write16(bus(), c.addr, c.value);
        // Draining here also empties the queue, which the final check for zero events depends on.
        const std::vector<AudioEvent> ev = drain();
        ASSERT_EQ(ev.size(), 1u) << c.what;
        EXPECT_EQ(ev[0].stamp, 7055u) << c.what;
        EXPECT_EQ(ev[0].port, c.port) << c.what;
        EXPECT_EQ(ev[0].value, c.queued_value) << c.what;
        EXPECT_EQ(g_snd_pcz, 0xFFFFu) << c.what;
    }
    // Writes outside the four YM ports and the PSG range queue nothing.
    for (uint32_t addr : {0xA04004u, 0xA05000u, 0xC00018u, 0xC0000Cu}) gbus_write16(bus(), addr, 0x1234);
    EXPECT_EQ(audio_events_pending(), 0u);
}

// Registers $24 and $25 hold the upper eight and lower two bits of timer A: $FF << 2 | 3 = 1023,
// one step short of overflow at 1024. Register $27 comes last because it starts the timer with the
// period already loaded.
TEST_F(GbusDecode, YmWritesDriveTheTimerModelAtTheirTime) {
    bus()->ym_status = 0;
    g_snd_frame = 2;
    g_audio_cycle_counter = 100;
    gbus_write8(bus(), 0xA04000, 0x24);
    gbus_write8(bus(), 0xA04001, 0xFF);
    gbus_write8(bus(), 0xA04000, 0x25);
    gbus_write8(bus(), 0xA04001, 0x03);  // A = 1023: one sample
    gbus_write8(bus(), 0xA04000, 0x27);
    gbus_write8(bus(), 0xA04001, 0x05);
    // Two whole frames of 896040 master clocks plus 100 cycles * 7.
    const uint64_t start = 2ull * 896040 + 700;
    EXPECT_EQ(bus()->timer_a_next, start + 1008);
    EXPECT_EQ(gbus_read16(bus(), 0xA04000) & 1, 0);
    // 144 * 7 = 1008, so this read falls exactly on the deadline, which already counts as expired.
    g_audio_cycle_counter = 100 + 144;  // 1008 master clocks later
    EXPECT_EQ(gbus_read16(bus(), 0xA04000), 0x0101);
}

// The peeks have to run before the reads, since a real read changes the very state being compared.
TEST_F(GbusDecode, PeekHasNoSideEffects) {
    bus()->ym_status = 0;
    vdp()->vint_pending = 1;
    vdp()->control_pending = 1;
    vdp()->code = kVdpCodeVramRead;
    vdp()->address = 0x0100;
    vdp()->vram[0x100] = 0x12;
    vdp()->vram[0x101] = 0x34;
    bus()->timer_a_running = 1;
    bus()->timer_ctrl = 0x05;
    // The current time is 5000 * 7 = 35000 master clocks, so any access that brings the timer up
    // to date would set the status bit and move this deadline.
    bus()->timer_a_next = 1;  // long overdue
    g_audio_cycle_counter = 5000;

    // Bit 7 of $3680 is the pending VINT. The later read returns the same word, which shows that
    // the peek left the flag alone.
    EXPECT_EQ(gbus_peek16(0xC00004), 0x3680);
    EXPECT_EQ(gbus_peek16(0xC00000), 0x1234);
    EXPECT_EQ(glue_peek16(0xA04000), 0x0000);
    EXPECT_EQ(vdp()->vint_pending, 1);
    EXPECT_EQ(vdp()->h_toggle, 0);
    EXPECT_EQ(vdp()->control_pending, 1);
    EXPECT_EQ(vdp()->address, 0x0100);
    EXPECT_EQ(bus()->ym_status, 0);
    EXPECT_EQ(bus()->timer_a_next, 1u);

    // The reading decode has them all.
    EXPECT_EQ(gbus_read16(bus(), 0xC00004), 0x3680);
    EXPECT_EQ(vdp()->vint_pending, 0);
    EXPECT_EQ(vdp()->h_toggle, 1);
    EXPECT_EQ(gbus_read16(bus(), 0xA04000), 0x0101);
}

// A long is split into two words and each address is taken modulo 2^24 by itself. That is why
// $FFFFFE continues in ROM, while a single word at $FFFFFF wraps within work RAM.
TEST_F(GbusDecode, HostPeeksAndPokes) {
    EXPECT_EQ(glue_peek32(0xFF1234), 0x12340000u | (g_ram[0x1236] << 8) | g_ram[0x1237]);
    // The second word of a long at $FFFFFE comes from $000000.
    EXPECT_EQ(glue_peek32(0xFFFFFE), 0x00EEu << 16 | 0xC3u << 8 | g_rom[1]);
    // Byte peeks must pick the addressed byte itself, also at the end of an area: $77 here, not
    // the $66 it would wrap to.
    EXPECT_EQ(glue_peek8(0xA01FFF), 0x77);
    EXPECT_EQ(glue_peek8(0xA00011), 0xCD);
    EXPECT_EQ(glue_peek8(0x200000), 0xB0);
    EXPECT_EQ(glue_peek8(0x200001), 0xB1);
    EXPECT_EQ(glue_peek8(0x203FFF), 0xBF);
    EXPECT_EQ(glue_peek8(0xA10001), 0x80);
    EXPECT_EQ(glue_peek8(0xA10000), 0x00);
    EXPECT_EQ(glue_peek8(0xFF1235), 0x34);
    EXPECT_EQ(glue_peek8(0x01FF1234), 0x12);

    glue_poke32(0xFF0100, 0xDEADBEEF);
    EXPECT_EQ(glue_peek32(0xFF0100), 0xDEADBEEFu);
    // Pokes follow the same write rules as the 68000, so the $55 is dropped and the odd byte needs
    // a byte poke of its own.
    glue_poke16(0xA00100, 0x4455);
    EXPECT_EQ(bus()->z80_ram[0x100], 0x44);
    EXPECT_EQ(bus()->z80_ram[0x101], 0x00);
    glue_poke8(0xA00101, 0x66);
    EXPECT_EQ(bus()->z80_ram[0x101], 0x66);
    glue_poke16(0x200002, 0x0102);
    EXPECT_EQ(bus()->battery[2], 0x01);
    EXPECT_EQ(bus()->battery[3], 0x02);
    // Pokes to device ports act for real: this one sets VDP register 15 to 4, and the PSG poke
    // after it queues a sound event.
    glue_poke16(0xC00004, 0x8F04);
    EXPECT_EQ(vdp()->reg[15], 4);
    glue_poke8(0xC00011, 0x9F);
    EXPECT_EQ(audio_events_pending(), 1u);
}

} // namespace
