// Genesis PSG generator: clock, write protocol, tone pitch, noise register, volumes, filter, the
// fast paths against a model stepped one sample at a time, audition and the operation tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "sound/sega_psg_genesis.h"
#include "sound/sega_psg_internal.h"
#include "tests/sound/psg_step_model.h"
#include "tests/sound/psg_util.h"

TEST(PsgClock, SamplesFollowTheMasterClock) {
    PsgPtr p = make_psg();
    ASSERT_TRUE(p);
    EXPECT_EQ(sega_psg_sample_rate(p.get()), 223721u);
    EXPECT_EQ(sega_psg_channels(p.get()), 1u);
    EXPECT_EQ(sega_psg_advance(p.get(), 239), 0);
    EXPECT_EQ(sega_psg_available(p.get()), 0u);
    EXPECT_EQ(sega_psg_advance(p.get(), 1), 1);
    EXPECT_EQ(sega_psg_available(p.get()), 1u);
    EXPECT_NE(psg_dump(p.get()).find("leftover 0"), std::string::npos);

    // One frame of the mixer with its leftover dropped at the end, again and again.
    sega_psg_render_pair(p.get(), nullptr, nullptr, 8);
    for (int frame = 0; frame < 3; ++frame) {
        sega_psg_advance(p.get(), 895780);
        sega_psg_reset_leftover(p.get());
        EXPECT_EQ(sega_psg_render_pair(p.get(), nullptr, nullptr, kPsgRingSamples), 3732u);
    }
}

TEST(PsgClock, AFullRingDropsTheRestWithoutRunningTheChip) {
    PsgPtr a = make_psg(), b = make_psg();
    psg_tone(a.get(), 0, 37, 0);
    psg_tone(b.get(), 0, 37, 0);
    psg_noise(a.get(), 4, 3);
    psg_noise(b.get(), 4, 3);
    sega_psg_advance(a.get(), (kPsgRingSamples + 500) * 240);
    sega_psg_advance(b.get(), kPsgRingSamples * 240);
    EXPECT_EQ(sega_psg_available(a.get()), kPsgRingSamples);
    EXPECT_EQ(psg_dump(a.get()), psg_dump(b.get()));
}

TEST(PsgWrites, LatchAndDataBytes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expect;   // a piece of the dump
    };
    const Case cases[] = {
        {"latch sets the low four bits", {0x8A}, "tone_p 10 1 1"},
        {"data sets the upper six, keeps the low four", {0x8A, 0x3F}, "tone_p 1018 1 1"},
        {"data after a second latch keeps the new low bits", {0x8A, 0x3F, 0x85, 0x01}, "tone_p 21 1 1"},
        {"tone 2 period", {0xC3, 0x12}, "tone_p 1 1 291"},
        {"volume latch", {0x97}, "vol 7 15 15 15"},
        {"volume data after latch", {0xB0, 0x05}, "vol 15 5 15 15"},
        {"noise latch", {0xE5}, "noise_ctrl 5"},
        {"noise data takes the low three bits", {0xE0, 0x3E}, "noise_ctrl 6"},
        {"latch register remembered", {0xD2}, "latch 5"},
    };
    for (const Case& c : cases) {
        PsgPtr p = make_psg();
        for (uint8_t b : c.bytes) sega_psg_write(p.get(), b);
        EXPECT_NE(psg_dump(p.get()).find(c.expect), std::string::npos) << c.what << ": " << psg_dump(p.get());
    }
}

TEST(PsgWrites, EveryNoiseWriteRestartsTheRegister) {
    for (bool data_byte : {false, true}) {
        PsgPtr p = make_psg();
        psg_noise(p.get(), 4, 0);
        psg_run(p.get(), 5000);
        ASSERT_EQ(psg_dump(p.get()).find("lfsr 32768"), std::string::npos);
        if (data_byte) {
            sega_psg_write(p.get(), 0xE4);
            sega_psg_write(p.get(), 0x04);   // same control again, as a data byte
        } else {
            sega_psg_write(p.get(), 0xE4);   // same control again, as a latch
        }
        EXPECT_NE(psg_dump(p.get()).find("noise_ctrl 4 noise_c"), std::string::npos);
        EXPECT_NE(psg_dump(p.get()).find("lfsr 32768"), std::string::npos) << data_byte;
    }
}

TEST(PsgTone, PeriodGivesPitch) {
    // Period 254: 223,721.56 / 508 = 440.40 Hz. Half periods are whole samples: count them.
    struct Case {
        uint16_t period;
        int half;   // samples per half period
    };
    for (const Case c : {Case{254, 254}, Case{1, 1}, Case{0, 1}, Case{1023, 1023}, Case{7, 7}}) {
        PsgPtr p = make_psg();
        psg_tone(p.get(), 0, c.period, 0);
        const PsgSamples s = psg_run(p.get(), 20000);
        std::vector<size_t> edges;
        for (size_t i = 1; i < s.raw.size(); ++i)
            if (s.raw[i] != s.raw[i - 1]) edges.push_back(i);
        ASSERT_GT(edges.size(), 4u) << c.period;
        for (size_t i = 1; i < edges.size(); ++i) ASSERT_EQ(edges[i] - edges[i - 1], size_t(c.half)) << c.period;
        for (int16_t v : s.raw) ASSERT_EQ(std::abs(v), 8191);
    }
    const double hz = kPsgMasterClock / 240.0 / (2 * 254);
    EXPECT_NEAR(hz, 440.40, 0.005);
}

TEST(PsgVolume, AttenuationTable) {
    const int levels[16] = {8191, 6506, 5168, 4105, 3261, 2590, 2057, 1634, 1298, 1031, 819, 650, 516, 410, 326, 0};
    for (int a = 0; a < 16; ++a) {
        for (int ch = 0; ch < 4; ++ch) {
            PsgPtr p = make_psg();
            if (ch < 3)
                psg_tone(p.get(), ch, 3, static_cast<uint8_t>(a));
            else
                psg_noise(p.get(), 4, static_cast<uint8_t>(a));
            const PsgSamples s = psg_run(p.get(), 400);
            for (int16_t v : s.raw) ASSERT_EQ(std::abs(v), levels[a]) << "atten " << a << " channel " << ch;
        }
    }
    // The channels add up: three tones high at full volume, the noise muted.
    PsgPtr p = make_psg();
    for (int ch = 0; ch < 3; ++ch) psg_tone(p.get(), ch, 1023, 0);
    const PsgSamples s = psg_run(p.get(), 10);
    EXPECT_EQ(s.raw[5], 3 * 8191);
}

TEST(PsgFilter, FirstSamplesAndSettledLevel) {
    PsgPtr p = make_psg();
    psg_tone(p.get(), 0, 1023, 0);   // high for 1,023 samples from the first one
    const PsgSamples s = psg_run(p.get(), 1000);
    // y = trunc((2517 (x + x') + 60504 y') / 65536)
    EXPECT_EQ(s.filtered[0], 314);   // 2517 x 8191 / 65536
    EXPECT_EQ(s.filtered[1], 919);   // (2517 x 16382 + 60504 x 314) / 65536
    // Truncation stalls the rise where (2517 x 16382 - 5032 y) / 65536 drops below one step.
    EXPECT_EQ(s.filtered[999], 8182);
}

// Noise output sampled once per shift: rate 0 shifts every 32 samples.
std::vector<uint8_t> noise_bits(uint8_t ctrl, size_t shifts) {
    PsgPtr p = make_psg();
    psg_noise(p.get(), ctrl, 0);
    std::vector<uint8_t> bits;
    bits.reserve(shifts);
    const size_t per_shift = 32;
    while (bits.size() < shifts) {
        const PsgSamples s = psg_run(p.get(), per_shift * 256);
        for (size_t i = 0; i < s.raw.size() && bits.size() < shifts; i += per_shift) bits.push_back(s.raw[i] > 0);
    }
    return bits;
}

bool has_period(const std::vector<uint8_t>& b, size_t period, size_t from) {
    for (size_t i = from; i + period < b.size(); ++i)
        if (b[i] != b[i + period]) return false;
    return true;
}

TEST(PsgNoise, WhiteAndPeriodicCycles) {
    const std::vector<uint8_t> white = noise_bits(4, 2 * 57337 + 100);
    EXPECT_TRUE(has_period(white, 57337, 1));
    EXPECT_FALSE(has_period(white, 8191, 1));
    EXPECT_FALSE(has_period(white, 57337 / 7 * 3, 1));

    const std::vector<uint8_t> periodic = noise_bits(0, 160);
    EXPECT_TRUE(has_period(periodic, 16, 1));
    int ones = 0;
    for (size_t i = 1; i <= 16; ++i) ones += periodic[i];
    EXPECT_EQ(ones, 1);
}

// The noise output is the bit each shift moves out of the register (bit 0 before the shift), for
// white and periodic noise at every rate: stepping one sample at a time, every change of the
// register must leave the output at the old register's bit 0.
TEST(PsgNoise, OutputIsTheBitShiftedOut) {
    for (uint8_t ctrl = 0; ctrl < 8; ++ctrl) {
        PsgPtr p = make_psg();
        psg_tone(p.get(), 2, 40, 15);
        psg_noise(p.get(), ctrl, 0);
        uint32_t lfsr = 0x8000;
        int shifts = 0, ones = 0;
        while (shifts < 200) {
            const PsgSamples s = psg_run(p.get(), 1);
            const std::string d = psg_dump(p.get());
            const uint32_t now = static_cast<uint32_t>(std::stoul(d.substr(d.find("lfsr ") + 5)));
            if (now == lfsr) continue;
            // the register moved by one shift of its rule
            EXPECT_EQ(now, psg_noise_shift(static_cast<uint16_t>(lfsr), ctrl & 4)) << int(ctrl);
            ASSERT_EQ(s.raw[0] > 0, (lfsr & 1) != 0) << "noise " << int(ctrl) << " shift " << shifts;
            ones += lfsr & 1;
            lfsr = now;
            ++shifts;
        }
        EXPECT_GT(ones, 0) << int(ctrl);
    }
    // From $8000 the lone bit of periodic noise leaves on the 16th shift, heard in the 16th
    // shift period (32 samples, 143 us at rate 0), one period after bit 0 after the shift would be.
    const std::vector<uint8_t> periodic = noise_bits(0, 40);
    size_t first_one = 0;
    while (first_one < periodic.size() && !periodic[first_one]) ++first_one;
    EXPECT_EQ(first_one, 16u);
}

TEST(PsgNoise, RatesAndToneTwoFollow) {
    struct Case {
        uint8_t ctrl;
        uint16_t tone2;
        int shift_samples;
    };
    for (const Case c : {Case{0, 1, 32}, Case{1, 1, 64}, Case{2, 1, 128}, Case{3, 100, 200}, Case{3, 0, 2}}) {
        PsgPtr p = make_psg();
        psg_tone(p.get(), 2, c.tone2, 15);
        psg_noise(p.get(), c.ctrl, 0);   // periodic: a lone one bit walks down every 16 shifts
        const PsgSamples s = psg_run(p.get(), 40 * c.shift_samples * 16);
        std::vector<size_t> rises;
        for (size_t i = 1; i < s.raw.size(); ++i)
            if (s.raw[i] > 0 && s.raw[i - 1] < 0) rises.push_back(i);
        ASSERT_GE(rises.size(), 3u);
        EXPECT_EQ(rises[2] - rises[1], size_t(16 * c.shift_samples)) << int(c.ctrl);
    }
}

// The silent fast path: a muted PSG must end where an audible twin that steps every sample ends.
TEST(PsgFastPath, SilenceKeepsEveryGeneratorInStep) {
    std::mt19937 rng(1234);
    for (int trial = 0; trial < 60; ++trial) {
        PsgPtr muted = make_psg(), heard = make_psg();
        const uint16_t periods[3] = {static_cast<uint16_t>(rng() % 1024), static_cast<uint16_t>(rng() % 1024),
                                     static_cast<uint16_t>(rng() % 8)};
        const uint8_t ctrl = static_cast<uint8_t>(rng() % 8);
        for (SegaPsg* p : {muted.get(), heard.get()}) {
            for (int ch = 0; ch < 3; ++ch) psg_tone(p, ch, periods[ch], p == heard.get() ? 14 : 15);
            psg_noise(p, ctrl, p == heard.get() ? 14 : 15);
        }
        const uint32_t clocks = static_cast<uint32_t>(rng() % (8000 * 240));
        sega_psg_advance(muted.get(), clocks);
        sega_psg_advance(heard.get(), clocks);
        ASSERT_EQ(psg_generators(muted.get()), psg_generators(heard.get())) << "trial " << trial;
        int16_t f[kPsgRingSamples];
        const size_t n = sega_psg_render(muted.get(), f, kPsgRingSamples);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(f[i], 0);
        sega_psg_render(heard.get(), f, kPsgRingSamples);

        // Unmuted, both give the same raw samples.
        for (SegaPsg* p : {muted.get(), heard.get()}) {
            for (int ch = 0; ch < 3; ++ch) sega_psg_write(p, static_cast<uint8_t>(0x90 | ch << 5 | 2));
            sega_psg_write(p, 0xF2);
        }
        const PsgSamples a = psg_run(muted.get(), 3000), b = psg_run(heard.get(), 3000);
        ASSERT_EQ(a.raw, b.raw) << "trial " << trial;
    }
}

// Random tones, noise and volumes (with silences, period 0, every channel at full volume), written
// between advances of random length: the generator's output equals the model's, sample for sample.
TEST(PsgFastPath, RunsMatchStepping) {
    std::mt19937 rng(87);
    const uint8_t levels[] = {0, 0, 2, 4, 9, 14, 15, 15};
    for (int trial = 0; trial < 120; ++trial) {
        PsgPtr p = make_psg();
        StepModel m;
        PsgSamples got, want;
        for (int segment = 0; segment < 24; ++segment) {
            for (int w = static_cast<int>(rng() % 4); w >= 0; --w) {
                const int ch = static_cast<int>(rng() % 4);
                const uint8_t level = levels[rng() % 8];
                uint8_t bytes[3];
                int count = 2;
                if (ch == 3) {
                    bytes[0] = static_cast<uint8_t>(0xE0 | rng() % 8);
                    bytes[1] = static_cast<uint8_t>(0xF0 | level);
                } else {
                    const uint16_t period = static_cast<uint16_t>(rng() % 2 ? rng() % 8 : rng() % 1024);
                    bytes[0] = static_cast<uint8_t>(0x80 | ch << 5 | (period & 15));
                    bytes[1] = static_cast<uint8_t>(period >> 4);
                    bytes[2] = static_cast<uint8_t>(0x90 | ch << 5 | level);
                    count = 3;
                }
                for (int i = 0; i < count; ++i) {
                    sega_psg_write(p.get(), bytes[i]);
                    m.write(bytes[i]);
                }
            }
            const uint32_t clocks = static_cast<uint32_t>(rng() % (4000 * 240));
            sega_psg_advance(p.get(), clocks);
            m.advance(clocks, &want);
            const size_t at = got.raw.size(), n = sega_psg_available(p.get());
            got.raw.resize(at + n);
            got.filtered.resize(at + n);
            sega_psg_render_pair(p.get(), &got.filtered[at], &got.raw[at], n);
        }
        ASSERT_EQ(got.raw, want.raw) << "trial " << trial;
        ASSERT_EQ(got.filtered, want.filtered) << "trial " << trial;
    }
}

// A held input's run through the filter, worked once, is given again only from the same start: a
// start that differs in the input, the input before it or the output before it alone (each by a
// multiple of the memo's size, so that it falls on the same slot: tone 0 at attenuation 3 or 6
// gives 4,105 or 2,057), or a run longer than the one kept, comes out as a fresh chip gives it.
TEST(PsgFastPath, ARunIsReusedOnlyFromItsOwnStart) {
    PsgPtr p = make_psg();
    psg_tone(p.get(), 0, 1023, 3);
    psg_run(p.get(), 200);
    uint8_t base[kPsgRbHeaderBytes];
    ASSERT_EQ(sega_psg_rb_save(p.get(), base, sizeof base), sizeof base);
    const auto get32 = [](const uint8_t* b) { return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24); };
    const auto put32 = [](uint8_t* b, int32_t v) {
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    constexpr int32_t kSlots = kPsgRunMemoSlots;
    constexpr size_t kAtten0 = 23, kFiltOut = 40, kFiltIn = 44;   // offsets in the register block
    const struct {
        uint8_t atten;
        int32_t in_delta, out_delta;
        size_t samples;
    } starts[] = {{3, 0, 0, 40},      {3, 0, 0, 300}, {6, 0, 0, 300},           {3, 0, 0, 300},
                  {3, kSlots, 0, 300}, {3, 0, 0, 300}, {3, 0, kSlots, 300},      {3, 0, 0, 300},
                  {3, -kSlots, -kSlots, 300}, {3, 0, 0, 300}};   // each change right after the base run
    for (const auto& s : starts) {
        uint8_t state[sizeof base];
        std::copy(base, base + sizeof base, state);
        state[kAtten0] = s.atten;
        put32(state + kFiltOut, get32(state + kFiltOut) + s.out_delta);
        put32(state + kFiltIn, get32(state + kFiltIn) + s.in_delta);
        PsgPtr fresh = make_psg();
        ASSERT_EQ(sega_psg_rb_load(p.get(), state, sizeof state), 1);
        ASSERT_EQ(sega_psg_rb_load(fresh.get(), state, sizeof state), 1);
        const PsgSamples got = psg_run(p.get(), s.samples), want = psg_run(fresh.get(), s.samples);
        ASSERT_EQ(got.filtered, want.filtered) << +s.atten << " " << s.in_delta << " " << s.out_delta << " " << s.samples;
        ASSERT_EQ(psg_generators(p.get()), psg_generators(fresh.get()));
    }
}

TEST(PsgNoise, JumpMatchesStepping) {
    PsgNoiseJump j{};
    uint16_t stepped = 0x8000;
    uint16_t jumped = 0x8000;
    for (uint32_t shifts : {1u, 14u, 15u, 16u, 100u, 4096u, 57337u, 65535u}) {
        for (uint32_t i = 0; i < shifts; ++i) stepped = psg_noise_shift(stepped, true);
        jumped = psg_noise_advance(&j, jumped, shifts, true);
        ASSERT_EQ(jumped, stepped) << shifts;
    }
}

TEST(PsgAudition, MaskedMixBesideTheMainOne) {
    PsgPtr p = make_psg();
    psg_tone(p.get(), 0, 10, 0);
    psg_tone(p.get(), 1, 17, 0);
    sega_psg_advance(p.get(), 100 * 240);   // pending before the mask: copied into the masked mix
    EXPECT_EQ(sega_psg_audition_channels(p.get(), 0x12), 1);   // low four bits: tone 1 only
    sega_psg_advance(p.get(), 400 * 240);
    int16_t peek_f[500], peek_r[500], main_f[500], main_r[500];
    ASSERT_EQ(sega_psg_peek_audition(p.get(), peek_f, peek_r, 500), 500u);
    ASSERT_EQ(sega_psg_available(p.get()), 500u);   // peeking consumes nothing
    ASSERT_EQ(sega_psg_render_pair(p.get(), main_f, main_r, 500), 500u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(peek_r[i], main_r[i]) << i;
    for (int i = 100; i < 500; ++i) {
        ASSERT_EQ(std::abs(peek_r[i]), 8191) << i;                       // tone 1 alone
        ASSERT_TRUE(std::abs(main_r[i]) == 16382 || main_r[i] == 0) << i; // both tones
    }
    // Back to all channels: once drained the masked buffers follow the main mix again.
    sega_psg_audition_channels(p.get(), kPsgMaskAll);
    sega_psg_advance(p.get(), 50 * 240);
    ASSERT_EQ(sega_psg_peek_audition(p.get(), peek_f, peek_r, 50), 50u);
    sega_psg_render_pair(p.get(), main_f, main_r, 50);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(peek_f[i], main_f[i]);
}

TEST(PsgFront, NullHandlesAndCreation) {
    int16_t buf[4];
    uint8_t bytes[80];
    char text[64];
    EXPECT_EQ(sega_psg_create(2, kPsgMasterClock), nullptr);
    EXPECT_EQ(sega_psg_create(-1, kPsgMasterClock), nullptr);
    EXPECT_EQ(sega_psg_create(0, 0), nullptr);
    EXPECT_EQ(sega_psg_sample_rate(nullptr), 0u);
    EXPECT_EQ(sega_psg_channels(nullptr), 0u);
    EXPECT_EQ(sega_psg_reset(nullptr), 0);
    EXPECT_EQ(sega_psg_write(nullptr, 0x90), 0);
    EXPECT_EQ(sega_psg_advance(nullptr, 240), 0);
    EXPECT_EQ(sega_psg_available(nullptr), 0u);
    EXPECT_EQ(sega_psg_render(nullptr, buf, 4), 0u);
    EXPECT_EQ(sega_psg_render_pair(nullptr, buf, buf, 4), 0u);
    EXPECT_EQ(sega_psg_rb_save(nullptr, bytes, sizeof bytes), 0u);
    EXPECT_EQ(sega_psg_state_hash(nullptr), 0u);
    EXPECT_EQ(sega_psg_state_dump(nullptr, text, sizeof text), 0);
    sega_psg_destroy(nullptr);

    PsgPtr p = make_psg();
    sega_psg_advance(p.get(), 2400);
    EXPECT_EQ(sega_psg_render(p.get(), nullptr, 4), 0u);   // a null buffer takes nothing
    EXPECT_EQ(sega_psg_available(p.get()), 10u);
    EXPECT_EQ(sega_psg_save(p.get(), nullptr), 0);
    EXPECT_EQ(sega_psg_write_stereo(p.get(), 0x0F), 0);   // mono
    EXPECT_EQ(sega_psg_state_dump(p.get(), text, 0), 0);

    EXPECT_EQ(get_psg(), get_psg());
    EXPECT_EQ(sega_psg_channels(get_psg()), 1u);
}

TEST(PsgFront, OperationTables) {
    using Slot = const void*;
    auto slots = [](const SegaPsgOps& o) {
        return std::vector<Slot>{
            reinterpret_cast<Slot>(o.create),   reinterpret_cast<Slot>(o.destroy),  reinterpret_cast<Slot>(o.reset),
            reinterpret_cast<Slot>(o.write),    reinterpret_cast<Slot>(o.advance),  reinterpret_cast<Slot>(o.available),
            reinterpret_cast<Slot>(o.render),   reinterpret_cast<Slot>(o.stereo),   reinterpret_cast<Slot>(o.save),
            reinterpret_cast<Slot>(o.load),     reinterpret_cast<Slot>(o.audition), reinterpret_cast<Slot>(o.peek),
            reinterpret_cast<Slot>(o.pair),     reinterpret_cast<Slot>(o.clock_reset), reinterpret_cast<Slot>(o.rb_save),
            reinterpret_cast<Slot>(o.rb_load),  reinterpret_cast<Slot>(o.hash),     reinterpret_cast<Slot>(o.dump)};
    };
    static_assert(sizeof(SegaPsgOps) == 18 * sizeof(void*));
    for (Slot s : slots(sega_psg_genesis_ops)) EXPECT_NE(s, nullptr);
    const std::vector<Slot> sms = slots(sega_psg_sms_ops);
    for (size_t i = 0; i < sms.size(); ++i) {
        const bool empty = i == 12 || i == 14 || i == 15 || i == 16;   // pair, rollback, hash
        EXPECT_EQ(sms[i] == nullptr, empty) << i;
    }
}

TEST(PsgSms, StereoPanningAndRate) {
    PsgPtr p = make_psg(1, 3579545);
    ASSERT_TRUE(p);
    EXPECT_EQ(sega_psg_channels(p.get()), 2u);
    EXPECT_EQ(sega_psg_sample_rate(p.get()), 223721u);
    psg_tone(p.get(), 0, 5, 0);
    EXPECT_EQ(sega_psg_write_stereo(p.get(), 0x10), 1);   // tone 0 left only
    char text[512];
    sega_psg_state_dump(p.get(), text, sizeof text);
    EXPECT_STREQ(text,
                 "tone0_period=5\ntone1_period=1\ntone2_period=1\ntone0_vol=0\ntone1_vol=15\ntone2_vol=15\n"
                 "noise_vol=15\nnoise_ctrl=0\nlfsr=32768\ngg_panning=16\n");
    EXPECT_EQ(sega_psg_advance(p.get(), 16 * 100), 100);
    int16_t frames[200];
    ASSERT_EQ(sega_psg_render(p.get(), frames, 100), 100u);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(std::abs(frames[2 * i]) > 0 || i == 0, true) << i;
        ASSERT_EQ(frames[2 * i + 1], 0) << i;
    }
    EXPECT_EQ(sega_psg_render_pair(p.get(), frames, frames, 10), 0u);   // no pair operation
    EXPECT_EQ(sega_psg_state_hash(p.get()), 0u);
}

TEST(PsgSms, SaveLoadRoundTrip) {
    PsgPtr a = make_psg(1, 3579545), b = make_psg(1, 3579545);
    psg_tone(a.get(), 1, 300, 4);
    psg_noise(a.get(), 5, 2);
    sega_psg_write_stereo(a.get(), 0x5A);
    sega_psg_advance(a.get(), 16 * 777 + 9);
    std::FILE* f = std::tmpfile();
    ASSERT_EQ(sega_psg_save(a.get(), f), 1);
    EXPECT_EQ(std::ftell(f), 60);
    std::rewind(f);
    ASSERT_EQ(sega_psg_load(b.get(), f), 1);
    std::fclose(f);
    char ta[512], tb[512];
    sega_psg_state_dump(a.get(), ta, sizeof ta);
    sega_psg_state_dump(b.get(), tb, sizeof tb);
    EXPECT_STREQ(ta, tb);
    int16_t fa[400], fb[400];
    while (sega_psg_render(a.get(), fa, 200)) {
    }
    sega_psg_advance(a.get(), 16 * 200);
    sega_psg_advance(b.get(), 16 * 200);
    ASSERT_EQ(sega_psg_render(a.get(), fa, 200), 200u);
    ASSERT_EQ(sega_psg_render(b.get(), fb, 200), 200u);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(fa[i], fb[i]) << i;
}
