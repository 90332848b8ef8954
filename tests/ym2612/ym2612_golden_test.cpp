// Bit-exact stability: short register-write scenarios, each channel's stereo output hashed.
// A mismatch prints the new hashes; change them only for a deliberate change of the core.
// The same scenarios rendered in blocks match the sample-by-sample path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "tests/ym2612/ym_rig.h"

namespace {

struct Write {
    int at;
    uint8_t part, addr, value;
};

// Register writes with their sample times.
struct Script {
    std::vector<Write> writes;
    int now = 0;
    void reg(int part, int addr, int value) {
        writes.push_back({now, static_cast<uint8_t>(part), static_cast<uint8_t>(addr), static_cast<uint8_t>(value)});
    }
    void ch(int c, int base, int value) { reg(c / 3, base + c % 3, value); }
    void op(int c, int o, int base, int value) {
        static constexpr int kSlot[4] = {0x0, 0x8, 0x4, 0xC};
        ch(c, base + kSlot[o], value);
    }
    void voice(int c, int alg_fb, int pan, const int (&ops)[4][7]) {
        ch(c, 0xB0, alg_fb);
        ch(c, 0xB4, pan);
        for (int o = 0; o < 4; ++o)
            for (int r = 0; r < 7; ++r) op(c, o, 0x30 + 0x10 * r, ops[o][r]);
    }
    void freq(int c, int block, int fnum) {
        ch(c, 0xA4, block << 3 | fnum >> 8);
        ch(c, 0xA0, fnum & 0xFF);
    }
    void key(int c, int mask) { reg(0, 0x28, mask << 4 | (c / 3) << 2 | c % 3); }
};

// dt/mul, tl, ks/ar, am/dr, sr, sl/rr, ssg
constexpr int kPiano[4][7] = {
    {0x71, 0x23, 0x5F, 0x05, 0x02, 0x11, 0}, {0x0D, 0x2D, 0x99, 0x05, 0x02, 0x11, 0},
    {0x33, 0x26, 0x5F, 0x05, 0x02, 0x11, 0}, {0x01, 0x00, 0x94, 0x07, 0x02, 0xA6, 0}};
constexpr int kBrass[4][7] = {
    {0x31, 0x1E, 0x1F, 0x0A, 0x00, 0x2F, 0}, {0x34, 0x10, 0x1A, 0x8A, 0x04, 0x3F, 0},
    {0x72, 0x20, 0x18, 0x0A, 0x04, 0x4F, 0}, {0x01, 0x08, 0x1D, 0x86, 0x03, 0x1F, 0}};

uint64_t fnv1a(uint64_t h, int32_t v) {
    const uint16_t s = static_cast<uint16_t>(v);
    for (int i = 0; i < 2; ++i) {
        h ^= (s >> (8 * i)) & 0xFF;
        h *= 0x100000001B3ull;
    }
    return h;
}

struct Scenario {
    const char* name;
    int samples;
    std::function<void(Script&)> build;
    uint64_t want[6];
};

std::array<uint64_t, 6> render(const Scenario& sc) {
    Script s;
    sc.build(s);
    FmRig rig;
    std::array<uint64_t, 6> h;
    h.fill(0xCBF29CE484222325ull);
    size_t next = 0;
    for (int n = 0; n < sc.samples; ++n) {
        for (; next < s.writes.size() && s.writes[next].at <= n; ++next)
            rig.reg(s.writes[next].part, s.writes[next].addr, s.writes[next].value);
        rig.chip.engine.clock();
        for (int c = 0; c < 6; ++c) {
            int32_t l, r;
            rig.chip.engine.output(c, &l, &r);
            h[c] = fnv1a(fnv1a(h[c], l), r);
        }
    }
    return h;
}

const Scenario kScenarios[] = {
    {"algorithms 0-3 with feedback", 6000,
     [](Script& s) {
         for (int c = 0; c < 4; ++c) {
             s.voice(c, c | (2 * c + 1) << 3, 0xC0 >> (c & 1), c & 1 ? kBrass : kPiano);
             s.freq(c, 3 + c % 2, 600 + 150 * c);
             s.key(c, 0xF);
         }
         s.now = 4000;
         for (int c = 0; c < 4; ++c) s.key(c, 0);
     },
     {0xbcd4be83b0032c15, 0xd1ddf86474eef9a6, 0xee32d7852b180421, 0x7e76f1177f7f7a2f, 0x8fed60f1e1889625, 0x8fed60f1e1889625}},
    {"algorithms 4-7 over both parts", 6000,
     [](Script& s) {
         for (int c = 0; c < 6; ++c) {
             s.voice(c, (4 + c % 4) | (c % 8) << 3, 0x40 << (c % 2) | (c == 5 ? 0xC0 : 0), c % 2 ? kPiano : kBrass);
             s.freq(c, 2 + c, 700 + 97 * c);
             s.key(c, 0xF);
         }
         s.now = 3000;
         s.key(4, 0x5);
         s.freq(5, 4, 1200);
     },
     {0x3b1dd4ce89fa49b1, 0x1e4fc4dba05b9be9, 0x9bd194f13b21db19, 0x791e7a9d99660b6d, 0x115127a14b26dc8f, 0x38ccf9a33b3858d9}},
    {"SSG-EG shapes", 12000,
     [](Script& s) {
         for (int c = 0; c < 6; ++c) {
             int ops[4][7];
             for (int o = 0; o < 4; ++o) {
                 const int shape = 8 + (c * 4 + o) % 8;
                 const int v[7] = {0x01 + o, 0x08 * o, 0x1F, 0x10 + c + o, 0x08, 0x2F + 0x10 * o, shape};
                 for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
             }
             s.voice(c, c % 2 ? 7 : 4, 0xC0, ops);
             s.freq(c, 4, 500 + 60 * c);
             s.key(c, 0xF);
         }
         s.now = 9000;
         for (int c = 0; c < 6; c += 2) s.key(c, 0);
     },
     {0xbff88401d8ecd6d5, 0x1f4e647a73d8afdd, 0xde5654131dd82ec9, 0xd99b2df42a155d2d, 0x02dc86f20e8a6dc5, 0x48d1a5bcd1e3ab45}},
    {"LFO AM and PM", 10000,
     [](Script& s) {
         s.reg(0, 0x22, 0x0D);
         for (int c = 0; c < 6; ++c) {
             s.voice(c, 0x32 | (c % 4), 0xC0 | (c % 4) << 4 | (c + 2) % 8, c % 2 ? kBrass : kPiano);
             s.freq(c, 4, 900 + 180 * c);
             s.key(c, 0xF);
         }
         s.now = 5000;
         s.reg(0, 0x22, 0x0A);
         s.now = 8000;
         s.reg(0, 0x22, 0x00);
     },
     {0xafd8d8ae8b28fcd5, 0xb01f15e05cd80995, 0x4bfc0c9dc7dfe599, 0x5a9d81a527696cad, 0x5d94401aba8bc479, 0x641bec2168d6ed81}},
    {"channel 3 special mode", 6000,
     [](Script& s) {
         s.reg(0, 0x27, 0x40);
         s.voice(2, 0x07, 0xC0, kBrass);
         s.freq(2, 4, 0x288);
         const int sup[3][2] = {{3, 0x300}, {5, 0x1A0}, {4, 0x440}};
         for (int i = 0; i < 3; ++i) {
             s.reg(0, 0xAC + i, sup[i][0] << 3 | sup[i][1] >> 8);
             s.reg(0, 0xA8 + i, sup[i][1] & 0xFF);
         }
         s.key(2, 0xF);
         s.now = 2000;
         s.key(2, 0x5);
         s.now = 3000;
         s.reg(0, 0x27, 0x00);
         s.key(2, 0xF);
     },
     {0x8fed60f1e1889625, 0x8fed60f1e1889625, 0x0ecf4ec0f1924ee5, 0x8fed60f1e1889625, 0x8fed60f1e1889625, 0x8fed60f1e1889625}},
    {"rates, key scale, release and retrigger", 9000,
     [](Script& s) {
         for (int c = 0; c < 6; ++c) {
             int ops[4][7];
             for (int o = 0; o < 4; ++o) {
                 const int v[7] = {0x01 + o * 2, o == 3 ? 0 : 0x30, (c % 4) << 6 | (10 + 4 * c + o), 3 * c + o,
                                   c + o, (c * 3 % 16) << 4 | (c + 2 * o) % 16, 0};
                 for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
             }
             s.voice(c, c % 3 == 0 ? 2 : 6, 0xC0, ops);
             s.freq(c, c + 1, 300 + 290 * c);
             s.key(c, 0xF);
         }
         for (int t = 1; t <= 4; ++t) {
             s.now = 1700 * t;
             for (int c = 0; c < 6; ++c) s.key(c, (t + c) % 2 ? 0 : 0xF);
         }
     },
     {0xc5834518b46324f1, 0x0e7e9acb91f86799, 0x27d9c420a5cc9495, 0x6c9aeb380abfdd31, 0x6768babbf367bd0d, 0xf2d55742d3a0ef51}},
    {"detune, multiple and block", 4000,
     [](Script& s) {
         for (int c = 0; c < 6; ++c) {
             int ops[4][7];
             for (int o = 0; o < 4; ++o) {
                 const int v[7] = {(c + o) % 8 << 4 | (c * 4 + o) % 16, o == 0 ? 0x18 : 0x04, 0x1F, 0x00, 0x00, 0x0F, 0};
                 for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
             }
             s.voice(c, c == 5 ? 7 : 5, 0xC0, ops);
             s.freq(c, c + 2, 2047 - 300 * c);
             s.key(c, 0xF);
         }
     },
     {0x5dc35617de5cd55d, 0x264480cb26e26d89, 0x5b8ea0ec5983f6a1, 0x2993421dedbe10e9, 0x758aacce6ec4b41d, 0xb7a1b5764df4b501}},
    // what makes a silent channel or a resting envelope move again
    {"resting envelopes woken by rate, level, key-scale and key writes", 9000,
     [](Script& s) {
         int ops[4][7];
         for (int o = 0; o < 4; ++o) {
             const int v[7] = {0x01 + o, o == 3 ? 0 : 0x20, o == 1 ? 0x00 : 0x1C, o == 2 ? 0x14 : 0x08, o == 2 ? 0x10 : 0x00,
                               0xF4, 0};
             for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
         }
         s.voice(0, 0x04, 0xC0, ops);
         s.freq(0, 4, 800);
         s.key(0, 0xF);
         s.now = 1500;
         s.op(0, 2, 0x60, 0x00);   // decay stops short of the sustain level
         s.now = 3000;
         s.op(0, 3, 0x70, 0x12);   // sustain rate of a carrier at rest
         s.op(0, 1, 0x50, 0x1F);   // attack rate of the operator held in attack
         s.op(0, 2, 0x80, 0x14);   // sustain level below the resting decay
         s.now = 5000;
         s.op(0, 0, 0x50, 0xDC);   // key scale 3
         s.op(0, 0, 0x70, 0x01);
         s.freq(0, 7, 1500);       // the key code moves the rates
         s.now = 7000;
         s.key(0, 0);              // release from rest
     },
     {0x2f88f51db8d1e669, 0x21e90d42eeffafa5, 0x21e90d42eeffafa5, 0x21e90d42eeffafa5, 0x21e90d42eeffafa5, 0x21e90d42eeffafa5}},
    {"release from a resting sustain", 4000,
     [](Script& s) {
         int ops[4][7];
         for (int o = 0; o < 4; ++o) {
             const int v[7] = {0x01 + o, o == 3 ? 0 : 0x18, 0x1F, 0x1F, 0x00, 0x1A, 0};
             for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
         }
         s.voice(4, 0x05, 0xC0, ops);
         s.freq(4, 5, 900);
         s.key(4, 0xF);
         s.now = 2000;
         s.key(4, 0);
     },
     {0x2c36c2471ceec525, 0x2c36c2471ceec525, 0x2c36c2471ceec525, 0x2c36c2471ceec525, 0x437724ffff580b49, 0x2c36c2471ceec525}},
    {"attack rate cleared on a level already at 0", 3000,
     [](Script& s) {
         int ops[4][7];
         for (int o = 0; o < 4; ++o) {
             const int v[7] = {0x01 + o, o == 3 ? 0 : 0x20, 0x1F, 0x0A, 0x04, 0x24, 0};
             for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
         }
         s.voice(3, 0x07, 0xC0, ops);
         s.freq(3, 4, 600);
         s.key(3, 0xF);   // operator 1 keys on sample 5, a tick, with an instant attack; the next tick is on 8
         for (s.now = 6; s.now < 8; ++s.now) s.op(3, 0, 0x50, 0x00);
     },
     {0x1dfeaf773f5ebca5, 0x1dfeaf773f5ebca5, 0x1dfeaf773f5ebca5, 0x591a1ffa6f0d63d9, 0x1dfeaf773f5ebca5, 0x1dfeaf773f5ebca5}},
    {"SSG-EG repeats over a slow decay", 4000,
     [](Script& s) {
         int ops[4][7];
         for (int o = 0; o < 4; ++o) {
             const int v[7] = {0x01 + o, 0x00, 0x1F, 0x14, 0x00, 0xF0, 0x08};
             for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
         }
         s.voice(0, 0x07, 0xC0, ops);
         s.freq(0, 3, 500);
         s.key(0, 0xF);
     },
     {0x606e3326cd2fc299, 0x2c36c2471ceec525, 0x2c36c2471ceec525, 0x2c36c2471ceec525, 0x2c36c2471ceec525, 0x2c36c2471ceec525}},
    {"a frequency write speeds up the only decaying operator", 4000,
     [](Script& s) {
         int ops[4][7];   // operators 1-3 rest at once, operator 4 decays slowly at key scale 3
         for (int o = 0; o < 4; ++o) {
             const int v[7] = {0x01, o == 3 ? 0x00 : 0x7F, o == 3 ? 0xDF : 0x1F, o == 3 ? 0x04 : 0x00, 0x00,
                               o == 3 ? 0xF0 : 0x00, 0};
             for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
         }
         s.voice(4, 0x07, 0xC0, ops);
         s.freq(4, 0, 300);
         s.key(4, 0xF);
         s.now = 1500;
         s.freq(4, 7, 2000);
     },
     {0x2c36c2471ceec525, 0x2c36c2471ceec525, 0x2c36c2471ceec525, 0x2c36c2471ceec525, 0xe4a0a2ffb6eac14d, 0x2c36c2471ceec525}},
    {"SSG-EG release with feedback falls silent at once, then a new note", 6000,
     [](Script& s) {
         int ops[4][7];   // held loud at the inverted $200 until the key-off, then silent
         for (int o = 0; o < 4; ++o) {
             const int v[7] = {0x02 + o, 0x00, 0x1F, 0x00, 0x00, 0x0F, 0x0D};
             for (int r = 0; r < 7; ++r) ops[o][r] = v[r];
         }
         s.voice(1, 0x38, 0xC0, ops);
         s.freq(1, 4, 700);
         s.key(1, 0xF);
         s.now = 2501;
         s.key(1, 0);
         s.now = 4000;
         s.key(1, 0xF);
     },
     {0x8fed60f1e1889625, 0x355da07bda3bd699, 0x8fed60f1e1889625, 0x8fed60f1e1889625, 0x8fed60f1e1889625, 0x8fed60f1e1889625}},
    {"LFO PM on released channels and the DAC in place of channel 6", 8000,
     [](Script& s) {
         s.reg(0, 0x22, 0x0F);
         for (int c : {0, 5}) {
             s.voice(c, 0x07, c ? 0xC0 : 0xC7, kPiano);
             s.freq(c, 3, 1000);
             s.key(c, 0xF);
         }
         s.op(5, 0, 0x40, 0x7F);   // channel 6 keeps only operator 2's history while the DAC has it
         s.now = 1200;
         for (int c : {0, 5}) {
             for (int o = 0; o < 4; ++o) s.op(c, o, 0x80, 0x0F);
             s.key(c, 0);
         }
         s.reg(0, 0x2B, 0x80);
         s.reg(0, 0x2A, 0xC0);
         s.now = 6000;
         s.reg(0, 0x2B, 0x00);
         s.now = 7000;
         s.key(5, 0xF);
     },
     {0xc0c7c1ad4f6eef29, 0xca662abe6cef6725, 0xca662abe6cef6725, 0xca662abe6cef6725, 0xca662abe6cef6725, 0xfff3bcaedaf5c255}},
};

// Runs a scenario twice: blocks through render(), their lengths cycling through schedule from its
// start after every register write, and the reference of one clock() and output() per sample with
// every operator's envelope stepped. Outputs and saved state agree after every block.
void expect_blocks_match(const Scenario& sc, const std::vector<int>& schedule) {
    Script s;
    sc.build(s);
    FmRig fast, ref;
    std::unique_ptr<FmFrame[]> out(new FmFrame[*std::max_element(schedule.begin(), schedule.end())]);
    uint8_t fast_state[Ym2612Chip::kStateSize], ref_state[Ym2612Chip::kStateSize];
    size_t next = 0, step = 0;
    for (int n = 0; n < sc.samples;) {
        for (; next < s.writes.size() && s.writes[next].at <= n; ++next, step = 0)
            for (FmRig* rig : {&fast, &ref}) rig->reg(s.writes[next].part, s.writes[next].addr, s.writes[next].value);
        int len = schedule[step++ % schedule.size()];
        if (len > sc.samples - n) len = sc.samples - n;
        if (next < s.writes.size() && s.writes[next].at - n < len) len = s.writes[next].at - n;
        const int channels = fast.chip.dac_enable ? 5 : 6;
        const uint32_t live = fast.chip.engine.render(static_cast<size_t>(len), channels, out.get());
        for (int i = 0; i < len; ++i) {
            ref.chip.engine.eg_busy = kFmAllOps;
            ref.chip.engine.eg_peak = kFmEgAnyRate;
            ref.chip.engine.clock();
            for (int c = 0; c < channels; ++c) {
                int32_t l, r;
                ref.chip.engine.output(c, &l, &r);
                const bool written = (live >> c) & 1;
                ASSERT_EQ(written ? out[i][c][0] : 0, l) << sc.name << ": channel " << c + 1 << " at " << n + i;
                ASSERT_EQ(written ? out[i][c][1] : 0, r) << sc.name << ": channel " << c + 1 << " at " << n + i;
            }
        }
        n += len;
        fast.chip.save(fast_state);
        ref.chip.save(ref_state);
        ASSERT_EQ(std::memcmp(fast_state, ref_state, sizeof fast_state), 0) << sc.name << ": state after " << n;
        for (int c = 0; c < 6; ++c)
            for (int o = 0; o < 4; ++o)
                ASSERT_EQ(fast.oper(c, o).heard, ref.oper(c, o).heard) << sc.name << ": heard level after " << n;
    }
}

}  // namespace

TEST(FmGolden, BlocksMatchTheSampleBySamplePath) {
    // every sample a block; single samples through a write's key pipe and the first samples after
    // it, then long blocks; or a long block straight from the write
    const std::vector<int> schedules[] = {{1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 64, 13, 500}, {500, 64, 3, 200}};
    for (const auto& schedule : schedules) {
        for (const Scenario& sc : kScenarios) expect_blocks_match(sc, schedule);
    }
}

TEST(FmGolden, BlocksHearLfoStepsBetweenEnvelopeTicks) {
    // LFO periods of 108 and 67 samples put its steps between the envelope's ticks, every third
    // sample: a block must take the AM step on its own sample, not at the next tick.
    for (int rate : {0, 3}) {
        const Scenario sc{"LFO AM off the envelope ticks", 6000, [rate](Script& s) {
                              s.reg(0, 0x22, 0x08 | rate);
                              for (int c = 0; c < 3; ++c) {
                                  s.voice(c, 0x30 | (c + 4), 0xF0 | c, kBrass);
                                  s.freq(c, 4, 700 + 250 * c);
                                  s.key(c, 0xF);
                              }
                          }, {}};
        expect_blocks_match(sc, {64});
    }
}

TEST(FmGolden, PerChannelOutputIsStable) {
    for (const Scenario& sc : kScenarios) {
        const auto got = render(sc);
        bool same = true;
        for (int c = 0; c < 6; ++c) same &= got[c] == sc.want[c];
        EXPECT_TRUE(same) << sc.name << ": {0x" << std::hex << got[0] << ", 0x" << got[1] << ", 0x" << got[2] << ", 0x"
                          << got[3] << ", 0x" << got[4] << ", 0x" << got[5] << "}";
    }
}

TEST(FmGolden, ScenariosAreAudible) {
    // Each scenario drives at least the channels it sets up to non-zero output.
    for (const Scenario& sc : kScenarios) {
        const auto got = render(sc);
        Scenario silent{sc.name, sc.samples, [](Script&) {}, {}};
        const auto none = render(silent);
        int audible = 0;
        for (int c = 0; c < 6; ++c) audible += got[c] != none[c];
        EXPECT_GE(audible, 1) << sc.name;
    }
}
