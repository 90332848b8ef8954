// FM core: register rules, operator output, phase generator and pitch, algorithms, DAC registers and
// the save/restore blob.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "tests/ym2612/ym_rig.h"

namespace {

// A loud sine on operator o of channel c (others silent, not keyed unless asked).
void sine_op(FmRig& rig, int c, int o, uint8_t mul = 1, uint8_t tl = 0) {
    rig.op(c, o, mul, tl, 0x1F, 0x00, 0x00, 0x0F);
}

int rising_crossings(const std::vector<int32_t>& v) {
    int n = 0;
    for (size_t i = 1; i < v.size(); ++i) n += v[i - 1] < 0 && v[i] >= 0;
    return n;
}

}  // namespace

TEST(FmOperatorOutput, LogSineAndExponentRules) {
    struct Case {
        uint32_t phase10, atten;
        int32_t out;
    };
    // Peak of the quarter wave is logsin[255] = 0: (exp[255] | 0x400) << 2 = 0x7FA * 4.
    const Case cases[] = {
        {0x100, 0, 8168},        // quarter turn, full level
        {0x0FF, 0, 8168},        // mirrored index 0xFF: same peak
        {0x300, 0, -8168},       // three quarters: negated
        {0x100, 64, 4084},       // 256 level units = one octave down
        {0x100, 0x3FF, 0},       // full attenuation
        {0x000, 0, static_cast<int32_t>((std::lround((std::exp2((0x59 ^ 0xFF) / 256.0) - 1) * 1024) | 0x400) << 2) >> 8},  // logsin[0] = 0x859
        {0x4100, 0, 8168},       // phase wraps in 10 bits
    };
    for (const Case& c : cases) EXPECT_EQ(fm_operator_output(c.phase10, c.atten), c.out) << std::hex << c.phase10 << " " << c.atten;
}

TEST(FmPhase, DetuneMatchesPublishedTable) {
    // The datasheet's detune table (key code 0-31) for DT 1-3.
    const uint8_t published[3][32] = {
        {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
        {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
        {2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
    };
    for (uint32_t d = 1; d <= 3; ++d)
        for (uint32_t k = 0; k < 32; ++k) {
            EXPECT_EQ(fm_detune(d, k), published[d - 1][k]) << "dt " << d << " kcode " << k;
            EXPECT_EQ(fm_detune(d + 4, k), -published[d - 1][k]) << "dt " << d + 4 << " kcode " << k;
            EXPECT_EQ(fm_detune(d & 4, k), 0);
        }
}

TEST(FmPhase, IncrementRules) {
    struct Case {
        uint32_t fnum, block, dt, mul, inc;
    };
    // Block 4 / F-number 1084 has key code 4 << 2 | 2 = 18.
    const Case cases[] = {
        {1084, 4, 0, 1, 8672},          // (fnum << block) >> 1
        {1084, 4, 0, 0, 4336},          // MUL 0 is one half
        {1084, 4, 0, 3, 26016},
        {1084, 4, 1, 1, 8675},          // DT 1 at key code 18: +3
        {1084, 4, 5, 1, 8669},          // DT 5: -3
        {1084, 0, 0, 1, 542},
        {1, 0, 0, 1, 0},                // the low bit falls off at block 0
        {0, 0, 7, 1, 0x1FFFE},          // 0 - 2 wraps in 17 bits
        {2047, 7, 3, 15, (131008 + 22) * 15},
    };
    for (const Case& c : cases) {
        FmRig rig;
        rig.op_reg(0, 0, 0x30, static_cast<uint8_t>(c.dt << 4 | c.mul));
        rig.freq(0, c.block, c.fnum);
        EXPECT_EQ(rig.oper(0, 0).inc, c.inc) << c.fnum << "/" << c.block << " dt " << c.dt << " mul " << c.mul;
    }
}

TEST(FmPhase, PitchFromFnumBlockAndMultiple) {
    struct Case {
        int block, fnum;
        uint8_t mul;
        double hz;
    };
    const Case cases[] = {
        {4, 1084, 1, 440.53},
        {4, 1084, 0, 220.26},
        {4, 1084, 2, 881.06},
        {5, 1084, 1, 881.06},
        {3, 1084, 1, 220.26},
    };
    const double rate = 7670453.0 / 144;
    for (const Case& c : cases) {
        FmRig rig;
        rig.ch_reg(0, 0xB0, 0x07);
        sine_op(rig, 0, 0, c.mul);
        rig.freq(0, c.block, c.fnum);
        rig.key(0, 1);
        const int seconds = 4;
        const int crossings = rising_crossings(rig.run(0, static_cast<int>(rate * seconds)));
        EXPECT_NEAR(crossings, c.hz * seconds, 1.0) << c.block << "/" << c.fnum << " mul " << int(c.mul);
    }
}

TEST(FmAlgorithms, CarriersAndDirectModulation) {
    // Carriers of each algorithm as operator bits (bit 0 = operator 1).
    const int carriers[8] = {0x8, 0x8, 0x8, 0x8, 0xA, 0xE, 0xE, 0xF};
    // Direct modulator -> carrier links per algorithm: {modulator, carrier}.
    const std::vector<std::array<int, 2>> links[8] = {
        {{2, 3}}, {{2, 3}}, {{0, 3}, {2, 3}}, {{1, 3}, {2, 3}},
        {{0, 1}, {2, 3}}, {{0, 1}, {0, 2}, {0, 3}}, {{0, 1}}, {},
    };
    auto render = [](int alg, int keyed) {
        FmRig rig;
        rig.ch_reg(0, 0xB0, static_cast<uint8_t>(alg));
        for (int o = 0; o < 4; ++o) sine_op(rig, 0, o, static_cast<uint8_t>(o + 1), 12);
        rig.freq(0, 4, 600);
        rig.key(0, keyed);
        return rig.run(0, 600);
    };
    auto silent = [](const std::vector<int32_t>& v) {
        for (int32_t x : v)
            if (x) return false;
        return true;
    };
    for (int alg = 0; alg < 8; ++alg) {
        for (int o = 0; o < 4; ++o)
            EXPECT_EQ(!silent(render(alg, 1 << o)), ((carriers[alg] >> o) & 1) != 0) << "alg " << alg << " op " << o + 1;
        for (int m = 0; m < 4; ++m)
            for (int t = 0; t < 4; ++t) {
                if (m == t || !((carriers[alg] >> t) & 1)) continue;
                bool linked = false;
                for (const auto& l : links[alg]) linked |= l[0] == m && l[1] == t;
                const auto both = render(alg, 1 << m | 1 << t);
                const auto alone_t = render(alg, 1 << t);
                const auto alone_m = render(alg, 1 << m);
                // The accumulator is shifted once, after the sum: unlinked carriers add up to within 1.
                bool differs = false;
                for (size_t i = 0; i < both.size(); ++i) differs |= std::abs(both[i] - alone_t[i] - alone_m[i]) > 1;
                EXPECT_EQ(differs, linked) << "alg " << alg << " op " << m + 1 << " -> op " << t + 1;
            }
    }
}

TEST(FmAlgorithms, CarrierSumClampsToNineBits) {
    FmRig rig;
    rig.ch_reg(0, 0xB0, 0x07);
    for (int o = 0; o < 4; ++o) sine_op(rig, 0, o);
    rig.freq(0, 4, 1084);
    rig.key(0, 0xF);
    const auto out = rig.run(0, 400);
    int32_t lo = 0, hi = 0;
    for (int32_t v : out) lo = std::min(lo, v), hi = std::max(hi, v);
    EXPECT_EQ(hi, 255);    // four in-phase carriers of 255 saturate
    EXPECT_EQ(lo, -256);
}

TEST(FmFeedback, ZeroIsAPureSineAndEachLevelChangesTheWave) {
    std::vector<std::vector<int32_t>> waves;
    for (int fb = 0; fb < 8; ++fb) {
        FmRig rig;
        rig.ch_reg(0, 0xB0, static_cast<uint8_t>(fb << 3 | 7));
        sine_op(rig, 0, 0);
        rig.freq(0, 4, 1084);
        rig.key_settled(0, 1);
        waves.push_back(rig.run(0, 300));
    }
    // FB 0: sample n is the log-sine/exponent output at the phase after n + 1 increments.
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ(waves[0][n], fm_operator_output((static_cast<uint32_t>(n + 1) * 8672 & 0xFFFFF) >> 10, 0) >> 5) << n;
    for (int fb = 1; fb < 8; ++fb) EXPECT_NE(waves[fb], waves[fb - 1]) << "fb " << fb;
}

TEST(FmRegisters, AddressLatchAndParts) {
    FmRig rig;
    // A data write on the wrong part's port is ignored.
    rig.chip.write(2, 0xB4);
    rig.chip.write(1, 0x00);
    EXPECT_EQ(rig.chip.engine.ch[0].pan_l, 1);
    EXPECT_EQ(rig.chip.engine.ch[3].pan_l, 1);
    rig.chip.write(0, 0xB4);
    rig.chip.write(3, 0x00);
    EXPECT_EQ(rig.chip.engine.ch[0].pan_l, 1);
    EXPECT_EQ(rig.chip.engine.ch[3].pan_l, 1);
    // The latched address stays for further data writes.
    rig.chip.write(2, 0xB4);
    rig.chip.write(3, 0x40);
    rig.chip.write(3, 0x80);
    EXPECT_EQ(rig.chip.engine.ch[3].pan_l, 1);
    EXPECT_EQ(rig.chip.engine.ch[3].pan_r, 0);
    // $20-$2F exist in part I only.
    rig.reg(1, 0x22, 0x08);
    EXPECT_EQ(rig.chip.engine.lfo_enable, 0);
    rig.reg(1, 0x28, 0xF0);
    EXPECT_EQ(rig.chip.engine.key_dirty, 0);
}

TEST(FmRegisters, KeyOnSelectsChannelAndOperators) {
    struct Case {
        uint8_t value;
        int channel;   // -1: nothing
    };
    const Case cases[] = {{0x10, 0}, {0x21, 1}, {0x42, 2}, {0x84, 3}, {0x35, 4}, {0xF6, 5}, {0xF3, -1}, {0xF7, -1}};
    for (const Case& c : cases) {
        FmRig rig;
        rig.reg(0, 0x28, c.value);
        for (int ch = 0; ch < 6; ++ch)
            for (int o = 0; o < 4; ++o) {
                const int want = ch == c.channel ? (c.value >> (4 + o)) & 1 : 0;
                EXPECT_EQ(rig.oper(ch, o).key_req, want) << std::hex << int(c.value) << " ch " << ch << " op " << o;
            }
    }
}

TEST(FmRegisters, FrequencyLatch) {
    FmRig rig;
    rig.ch_reg(0, 0xA4, 0x22);           // block 4, F-number bits 8-10 = 2: latched only
    EXPECT_EQ(rig.oper(0, 0).fnum, 0);
    rig.ch_reg(0, 0xA0, 0x3C);           // commit
    EXPECT_EQ(rig.oper(0, 0).fnum, 0x23C);
    EXPECT_EQ(rig.oper(0, 0).block, 4);
    rig.ch_reg(0, 0xA4, 0x0B);           // the latch is shared: channel 5's low byte takes it
    rig.ch_reg(4, 0xA0, 0x10);
    EXPECT_EQ(rig.oper(4, 0).fnum, 0x310);
    EXPECT_EQ(rig.oper(4, 0).block, 1);
    EXPECT_EQ(rig.oper(0, 0).fnum, 0x23C);
    rig.ch_reg(1, 0xA0, 0x01);           // and keeps its value for the next low byte
    EXPECT_EQ(rig.oper(1, 0).fnum, 0x301);
}

TEST(FmRegisters, Channel3SpecialModeFrequencies) {
    FmRig rig;
    rig.freq(2, 1, 0x100);                          // channel's own: operator 4
    const struct { uint8_t reg; int block, fnum; } sup[3] = {{0, 2, 0x200}, {1, 3, 0x300}, {2, 5, 0x500}};
    for (const auto& s : sup) {
        rig.reg(0, static_cast<uint8_t>(0xAC + s.reg), static_cast<uint8_t>(s.block << 3 | s.fnum >> 8));
        rig.reg(0, static_cast<uint8_t>(0xA8 + s.reg), static_cast<uint8_t>(s.fnum & 0xFF));
    }
    for (int o = 0; o < 4; ++o) EXPECT_EQ(rig.oper(2, o).fnum, 0x100) << "normal mode op " << o + 1;
    rig.reg(0, 0x27, 0x40);
    // $A9 drives operator 1, $AA operator 2, $A8 operator 3.
    const int want_fnum[4] = {0x300, 0x500, 0x200, 0x100};
    const int want_block[4] = {3, 5, 2, 1};
    for (int o = 0; o < 4; ++o) {
        EXPECT_EQ(rig.oper(2, o).fnum, want_fnum[o]) << "op " << o + 1;
        EXPECT_EQ(rig.oper(2, o).block, want_block[o]) << "op " << o + 1;
    }
    EXPECT_EQ(rig.oper(1, 0).fnum, 0);             // other channels unaffected
    rig.reg(1, 0xA9, 0x77);                        // part II has no supplementary registers
    EXPECT_EQ(rig.oper(2, 0).fnum, 0x300);
    rig.reg(0, 0x27, 0x00);
    EXPECT_EQ(rig.oper(2, 0).fnum, 0x100);
}

TEST(FmRegisters, DacWordAndEnable) {
    struct Step {
        uint8_t reg, value;
        uint16_t dac;
        uint8_t enable;
    };
    const Step steps[] = {
        {0x2A, 0xFF, 0x0FE, 0}, {0x2C, 0x08, 0x0FF, 0}, {0x2A, 0x80, 0x001, 0}, {0x2C, 0x00, 0x000, 0},
        {0x2A, 0x00, 0x100, 0}, {0x2B, 0x80, 0x100, 1}, {0x2B, 0x7F, 0x100, 0},
    };
    FmRig rig;
    for (const Step& s : steps) {
        rig.reg(0, s.reg, s.value);
        EXPECT_EQ(rig.chip.dac_data, s.dac) << std::hex << int(s.reg) << "=" << int(s.value);
        EXPECT_EQ(rig.chip.dac_enable, s.enable);
    }
}

TEST(FmRegisters, EngineResetRestoresPansAndKeepsChipLatches) {
    FmRig rig;
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(rig.chip.engine.ch[c].pan_l, 1);
        EXPECT_EQ(rig.chip.engine.ch[c].pan_r, 1);
        rig.ch_reg(c, 0xB4, 0x00);
    }
    rig.reg(0, 0x2A, 0x12);
    rig.reg(0, 0x2B, 0x80);
    rig.chip.write(2, 0x30);
    rig.chip.engine.reset();
    for (int c = 0; c < 6; ++c) EXPECT_EQ(rig.chip.engine.ch[c].pan_l & rig.chip.engine.ch[c].pan_r, 1) << c;
    EXPECT_EQ(rig.chip.address, 0x130);
    EXPECT_EQ(rig.chip.dac_data, (0x12 ^ 0x80) << 1);
    EXPECT_EQ(rig.chip.dac_enable, 1);
}

namespace {

// A busy chip: LFO, feedback, SSG-EG, special mode and keys in flight.
void busy_scenario(FmRig& rig) {
    rig.reg(0, 0x22, 0x0B);
    rig.reg(0, 0x27, 0x40);
    for (int c = 0; c < 6; ++c) {
        rig.ch_reg(c, 0xB0, static_cast<uint8_t>(c << 3 | (c + 2) % 8));
        rig.ch_reg(c, 0xB4, static_cast<uint8_t>(0xC0 | c % 4 << 4 | (c + 3) % 8));
        for (int o = 0; o < 4; ++o)
            rig.op(c, o, static_cast<uint8_t>((o + c) % 8 << 4 | (o + 1)), static_cast<uint8_t>(o * 9), 0x1C, 0x88 | o,
                   0x04, 0x37, o == 2 ? 0x0A : 0);
        rig.freq(c, 3 + c % 3, 500 + 111 * c);
        rig.key(c, 0xF);
    }
    rig.reg(0, 0x2A, 0x90);
}

}  // namespace

TEST(FmStateBlob, RoundTripContinuesIdentically) {
    FmRig a;
    busy_scenario(a);
    a.run(0, 5000);
    a.reg(0, 0x28, 0x01);   // a key change pending at the save
    std::vector<uint8_t> blob(Ym2612Chip::kStateSize);
    a.chip.save(blob.data());

    FmRig b;
    ASSERT_TRUE(b.chip.restore(blob.data(), blob.size()));
    std::vector<uint8_t> again(Ym2612Chip::kStateSize);
    b.chip.save(again.data());
    EXPECT_EQ(again, blob);
    for (int n = 0; n < 3000; ++n) {
        a.chip.engine.clock();
        b.chip.engine.clock();
        for (int c = 0; c < 6; ++c) {
            int32_t al, ar, bl, br;
            a.chip.engine.output(c, &al, &ar);
            b.chip.engine.output(c, &bl, &br);
            ASSERT_EQ(al, bl) << "sample " << n << " ch " << c;
            ASSERT_EQ(ar, br) << "sample " << n << " ch " << c;
        }
    }
}

TEST(FmStateBlob, BadBlobsAreRefusedAndLeaveTheChipUntouched) {
    FmRig src;
    busy_scenario(src);
    src.run(0, 100);
    std::vector<uint8_t> good(Ym2612Chip::kStateSize);
    src.chip.save(good.data());

    struct Bad {
        const char* what;
        size_t offset;   // byte to change; SIZE_MAX: shorten
        uint8_t value;
    };
    const size_t ch0 = 533;   // first channel record: feedback history, operator 2's output, key pipe
    const size_t op0 = 543;   // its first operator record: phase, att, state, keys, SSG flags
    const size_t late = 833;  // the late channels' outputs, after the six channel records
    const Bad bads[] = {
        {"short", SIZE_MAX, 0},
        {"magic", 0, 0x00},
        {"version", 4, 0x02},
        {"version of the blob without the late channels", 4, 0x03},
        {"address above 9 bits", 9, 0x02},
        {"dac enable", 12, 2},
        {"LFO step", 527, 0x80},
        {"LFO sub-step past the longest step", 528, 109},
        {"LFO sub-step before the held divider", 528, 0xFC},
        {"key pipe count", 532, 7},
        {"late channel output above 9 bits", late + 1, 0x01},
        {"late channel output below 9 bits", late + 11, 0xFE},
        {"operator 2 output above 14 bits", ch0 + 5, 0x20},
        {"key pipe above six stages", ch0 + 9, 0x01},
        {"envelope sub-step", 531, 3},
        {"phase above 20 bits", op0 + 2, 0x10},
        {"attenuation above 10 bits", op0 + 5, 0x04},
        {"envelope state", op0 + 6, 4},
        {"key flag", op0 + 7, 2},
        {"SSG inversion flag", op0 + 9, 2},
    };
    for (const Bad& b : bads) {
        FmRig dst;
        busy_scenario(dst);
        dst.run(0, 7);
        std::vector<uint8_t> before(Ym2612Chip::kStateSize), after(Ym2612Chip::kStateSize);
        dst.chip.save(before.data());
        std::vector<uint8_t> blob = good;
        size_t len = blob.size();
        if (b.offset == SIZE_MAX)
            --len;
        else
            blob[b.offset] = b.value;
        EXPECT_FALSE(dst.chip.restore(blob.data(), len)) << b.what;
        dst.chip.save(after.data());
        EXPECT_EQ(after, before) << b.what;
    }
    FmRig dst;
    EXPECT_TRUE(dst.chip.restore(good.data(), good.size()));
    EXPECT_FALSE(dst.chip.restore(nullptr, good.size()));
}

namespace {

// Records what the chip asks of its host.
class RecordingIface : public FmInterface {
public:
    std::vector<std::pair<uint32_t, int32_t>> timers;
    std::vector<uint8_t> modes;
    void ymfm_sync_mode_write(uint8_t data) override {
        modes.push_back(data);
        FmInterface::ymfm_sync_mode_write(data);
    }
    void ymfm_set_timer(uint32_t tnum, int32_t duration) override { timers.push_back({tnum, duration}); }
};

}  // namespace

TEST(FmInterfaceHooks, ModeWritesAndTimerRequests) {
    RecordingIface iface;
    Ym2612Chip chip(iface);
    EXPECT_EQ(iface.timers, (std::vector<std::pair<uint32_t, int32_t>>{{0, -1}, {1, -1}}));   // reset stops both
    iface.timers.clear();
    auto reg = [&](uint8_t a, uint8_t v) {
        chip.write(0, a);
        chip.write(1, v);
    };
    reg(0x24, 0xFF);
    reg(0x25, 0x02);   // timer A = 0x3FE: 2 samples
    reg(0x26, 0xF0);   // timer B = 240: 16 x 16 samples
    reg(0x27, 0x01);
    reg(0x27, 0x03);   // A already running: only B starts
    reg(0x27, 0x43);   // mode bits only
    reg(0x27, 0x40);
    EXPECT_EQ(iface.modes, (std::vector<uint8_t>{0x01, 0x03, 0x43, 0x40}));
    EXPECT_EQ(iface.timers, (std::vector<std::pair<uint32_t, int32_t>>{{0, 2}, {1, 256}, {0, -1}, {1, -1}}));
    EXPECT_EQ(chip.engine.ch3_special, 1);
    // The default interface: never busy, no external bus.
    YmfmIface plain;
    EXPECT_FALSE(plain.ymfm_is_busy());
    EXPECT_EQ(plain.ymfm_external_read(0, 0x1234), 0);
}
