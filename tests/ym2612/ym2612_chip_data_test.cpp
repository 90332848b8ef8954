// The core against the chip's own channel outputs in ../shared/testdata/ym2612: register-write
// scripts and, for each of their samples, the 9-bit value of all six channels. Agreement is exact.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ym2612/ym2612.h"
#include "ym2612/ym2612_chip.h"
#include "ym2612/ym2612_internal.h"
#include "tests/support/test_support.h"
#include "tests/ym2612/ym_rig.h"

namespace {

const char* const kScenarios[] = {
    "lfo_ampm_alg5",   "lfo_ampm_alg4_r5", "lfo_ampm_alg7",     "lfo_ampm_alg0",
    "ssgeg_fast_8_13", "ssgeg_fast_14_15", "ssgeg_cycle_8_13",  "ssgeg_cycle_14_15",
    "ssgeg_mid_8_13",  "ssgeg_keyon_retrigger", "keyscale_hi_blocks", "keyscale_attack_first_step",
    "alg_voices_0_5",  "alg_voices_6_7_3_1_2", "feedback_instant_2_7", "feedback_slow_5_7",
    "mix_pan_dac",
};

struct Write {
    uint32_t sample;
    int part;
    uint8_t reg, value;
};

struct Scenario {
    uint32_t samples = 0;
    std::vector<Write> writes;
    std::vector<int16_t> expected;   // samples x 6, sample-major
};

// The folder beside the project; a worktree elsewhere names it in YM2612_DATA_DIR.
std::string data_dir() {
    const std::string shared = test_data_dir();
    if (!shared.empty()) return shared + "/ym2612";
    const char* env = std::getenv("YM2612_DATA_DIR");
    return env ? env : "";
}

// Exactly len bytes unpacked from a gzip file.
bool read_gz(const std::string& path, void* out, size_t len) {
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return false;
    const int got = gzread(gz, out, static_cast<unsigned>(len));
    char extra;
    const bool longer = gzread(gz, &extra, 1) > 0;
    gzclose(gz);
    return got == static_cast<int>(len) && !longer;
}

// False with a reason when the files are unreadable or malformed.
bool load(const std::string& dir, const std::string& name, Scenario* s, std::string* why) {
    std::ifstream script(dir + "/" + name + ".script.txt");
    if (!script) return *why = "no script", false;
    std::string line;
    std::getline(script, line);
    const size_t at = line.find("samples=");
    if (at == std::string::npos) return *why = "no sample count", false;
    s->samples = static_cast<uint32_t>(std::strtoul(line.c_str() + at + 8, nullptr, 10));
    if (s->samples == 0 || s->samples > 1000000) return *why = "bad sample count", false;
    while (std::getline(script, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        unsigned long sample;
        int part;
        std::string reg, value;
        if (!(in >> sample >> part >> reg >> value) || part < 0 || part > 1 || sample >= s->samples)
            return *why = "bad line: " + line, false;
        s->writes.push_back({static_cast<uint32_t>(sample), part, static_cast<uint8_t>(std::stoul(reg, nullptr, 16)),
                             static_cast<uint8_t>(std::stoul(value, nullptr, 16))});
    }
    s->expected.resize(static_cast<size_t>(s->samples) * kFmChannels);
    if (!read_gz(dir + "/" + name + ".out.bin.gz", s->expected.data(), s->expected.size() * sizeof(int16_t)))
        return *why = "no output file of the right length", false;
    return true;
}

// The core's six channels for every sample; with blocks, through render() between writes,
// else clock() and output() sample by sample. A channel's value is read on a side it is panned to.
int heard_side(const FmRig& rig, int c) { return rig.chip.engine.ch[c].pan_l ? 0 : 1; }

std::vector<int16_t> run(const Scenario& s, bool blocks) {
    FmRig rig;
    std::vector<int16_t> got(static_cast<size_t>(s.samples) * kFmChannels);
    std::vector<FmFrame> frames(s.samples);
    size_t w = 0;
    for (uint32_t i = 0; i < s.samples;) {
        for (; w < s.writes.size() && s.writes[w].sample == i; ++w) rig.reg(s.writes[w].part, s.writes[w].reg, s.writes[w].value);
        const uint32_t next = w < s.writes.size() ? s.writes[w].sample : s.samples;
        if (blocks) {
            const uint32_t live = rig.chip.engine.render(next - i, kFmChannels, &frames[i]);
            for (uint32_t k = i; k < next; ++k)
                for (int c = 0; c < kFmChannels; ++c)
                    got[k * kFmChannels + c] =
                        static_cast<int16_t>(((live >> c) & 1) ? frames[k][c][heard_side(rig, c)] : 0);
            i = next;
            continue;
        }
        rig.chip.engine.clock();
        for (int c = 0; c < kFmChannels; ++c) {
            int32_t l, r;
            rig.chip.engine.output(c, &l, &r);
            got[i * kFmChannels + c] = static_cast<int16_t>(heard_side(rig, c) ? r : l);
        }
        ++i;
    }
    return got;
}

// Per channel the samples that differ and the first of them (a share rounded to 100.00% would hide a
// single one), and the first mismatch of all: the earliest sample, the lowest channel there.
struct Comparison {
    std::string counts;
    uint32_t sample = 0;
    int channel = -1;   // -1: every channel equal
};

Comparison compare(const std::vector<int16_t>& want, const std::vector<int16_t>& got, uint32_t samples) {
    Comparison r;
    r.sample = samples;
    for (int c = 0; c < kFmChannels; ++c) {
        uint32_t differ = 0, first = 0;
        for (uint32_t i = 0; i < samples; ++i) {
            const size_t k = static_cast<size_t>(i) * kFmChannels + c;
            if (got[k] != want[k] && differ++ == 0) first = i;
        }
        char part[64];
        if (differ)
            std::snprintf(part, sizeof part, " ch%d %u differ from sample %u", c, differ, first);
        else
            std::snprintf(part, sizeof part, " ch%d equal", c);
        r.counts += part;
        if (differ && first < r.sample) r.sample = first, r.channel = c;
    }
    return r;
}

class ChipData : public testing::TestWithParam<const char*> {};

TEST_P(ChipData, EveryChannelEqualsTheChipInEverySample) {
    const std::string dir = data_dir();
    const std::string name = GetParam();
    if (dir.empty()) GTEST_SKIP() << "YM2612 chip data absent (../shared/testdata/ym2612)";
    Scenario s;
    std::string why;
    ASSERT_TRUE(load(dir, name, &s, &why)) << name << ": " << why;
    for (bool blocks : {false, true}) {
        const std::vector<int16_t> got = run(s, blocks);
        const Comparison cmp = compare(s.expected, got, s.samples);
        std::printf("%s (%s):%s\n", name.c_str(), blocks ? "blocks" : "samples", cmp.counts.c_str());
        if (cmp.channel >= 0) {
            const size_t k = static_cast<size_t>(cmp.sample) * kFmChannels + cmp.channel;
            ADD_FAILURE() << name << (blocks ? " (block renderer)" : "") << ": first mismatch at sample " << cmp.sample
                          << ", channel " << cmp.channel << ": expected " << s.expected[k] << ", got " << got[k];
        }
    }
}

// The report names the earliest differing sample and, of the channels differing there, the lowest,
// however many samples each channel differs in.
TEST(ChipDataReport, FirstMismatchNamesItsSampleAndChannel) {
    const uint32_t n = 40;
    std::vector<int16_t> want(n * kFmChannels, 7);
    std::vector<int16_t> got = want;
    for (uint32_t i = 30; i < n; ++i) got[i * kFmChannels + 0] = 1;   // channel 0: ten late samples
    got[12 * kFmChannels + 4] = 2;                                    // channel 4: one early sample
    got[12 * kFmChannels + 5] = 2;                                    // channel 5: the same sample
    const Comparison c = compare(want, got, n);
    EXPECT_EQ(c.sample, 12u);
    EXPECT_EQ(c.channel, 4);
    EXPECT_EQ(c.counts,
              " ch0 10 differ from sample 30 ch1 equal ch2 equal ch3 equal ch4 1 differ from sample 12 ch5 1 differ from sample 12");
    EXPECT_EQ(compare(want, want, n).channel, -1);
}

INSTANTIATE_TEST_SUITE_P(Files, ChipData, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// The chip's two output pins of mix_pan_dac, each summed over a sample's 24 internal cycles, against
// the mixed output: the ring the mixer takes the chip's left and right from, fed in blocks between
// the writes, and the per-sample ladder sums of the shadow chip. Each channel is on the pins for three
// of the cycles, so a pin's sum is 3 x the ladder sum; one fixed scale then gives the core's values:
// ladder sum = pins / 3, the ring's raw value = pins / 3 x 8192 / 390 x 195 / 256 and the per-sample sum
// = pins / 3 x 8192 / 390 (each step truncating). The DAC's window (24,000-29,500) included.
TEST(ChipMix, MixedOutputEqualsTheChipsPinsInEverySample) {
    constexpr int kCyclesPerChannel = 3;
    const std::string dir = data_dir();
    if (dir.empty()) GTEST_SKIP() << "YM2612 chip data absent (../shared/testdata/ym2612)";
    Scenario s;
    std::string why;
    ASSERT_TRUE(load(dir, "mix_pan_dac", &s, &why)) << why;
    std::vector<int32_t> pins(static_cast<size_t>(s.samples) * 2);
    ASSERT_TRUE(read_gz(dir + "/mix_pan_dac.mix.bin.gz", pins.data(), pins.size() * sizeof(int32_t)));
    for (size_t i = 0; i < pins.size(); ++i) ASSERT_EQ(pins[i] % kCyclesPerChannel, 0) << "pin sum " << i;
    auto ring_value = [](int32_t pin) {
        return pin / kCyclesPerChannel * kYmScaleNum / kYmScaleDen * kYmLevelNum / kYmLevelDen;
    };

    ym2612_init();
    FmRig rig;
    std::vector<int16_t> raw(static_cast<size_t>(s.samples) * 2);
    size_t w = 0, drained = 0;
    uint32_t dac_samples = 0, first_bad = s.samples;
    for (uint32_t i = 0; i < s.samples;) {
        for (; w < s.writes.size() && s.writes[w].sample == i; ++w) {
            const Write& x = s.writes[w];
            ym2612_write(static_cast<uint32_t>(x.part * 2), x.reg);
            ym2612_write(static_cast<uint32_t>(x.part * 2 + 1), x.value);
            rig.reg(x.part, x.reg, x.value);
        }
        const uint32_t next = w < s.writes.size() ? s.writes[w].sample : s.samples;
        for (; i < next; ++i) {
            int32_t full[2];
            ym_ladder_sums<false>(rig.chip, kYmMaskAll, full, nullptr);
            dac_samples += rig.chip.dac_enable;
            for (int side = 0; side < 2; ++side)
                if (full[side] != pins[2 * i + side] / kCyclesPerChannel * kYmScaleNum / kYmScaleDen && first_bad == s.samples)
                    first_bad = i;
        }
        // the ring in pieces it can hold
        for (uint32_t left = static_cast<uint32_t>(i - drained / 2); left;) {
            const uint32_t piece = left < 4096 ? left : 4096;
            ym2612_advance(piece * kYmMasterClocksPerSample);
            ASSERT_EQ(ym2612_render_pair(nullptr, &raw[drained], piece), piece);
            drained += 2 * piece;
            left -= piece;
        }
    }
    EXPECT_EQ(dac_samples, 5500u);
    EXPECT_EQ(first_bad, s.samples) << "per-sample ladder sums: first mismatch at sample " << first_bad;
    uint32_t differ = 0;
    for (uint32_t i = 0; i < s.samples; ++i)
        for (int side = 0; side < 2; ++side) {
            const int32_t want = ring_value(pins[2 * i + side]);
            if (raw[2 * i + side] == want) continue;
            if (differ++ == 0)
                ADD_FAILURE() << "ring: first mismatch at sample " << i << (side ? " right" : " left") << ": pins "
                              << pins[2 * i + side] << " want " << want << ", got " << raw[2 * i + side];
        }
    EXPECT_EQ(differ, 0u);
}

}  // namespace
