// End to end: a scripted game writes the sound chips through the 68000 bus during real frames;
// the frame step queues, orders and mixes the writes, the flush writes the WAV, and the WAV
// holds an FM note, a PSG tone and a DAC ramp at the right pitches and shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/sim_step.h"
#include "machine/m68k_memory.h"
#include "sound/audio_flush.h"
#include "sound/mixer.h"
#include "sound/sega_psg.h"
#include "sound/wav_capture.h"
#include "ym2612/ym2612.h"
#include "tests/sound/bridge_harness.h"
#include "tests/machine/sched_fixture.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint32_t kYmAddr0 = 0xA04000, kYmData0 = 0xA04001, kYmAddr1 = 0xA04002, kYmData1 = 0xA04003;
constexpr uint32_t kPsgPort = 0xC00011;
constexpr int kFmFrames = 40, kPsgFrames = 40, kDacFrames = 4;

void ym(int part, uint8_t reg, uint8_t value) {
    m68k_write8(part ? kYmAddr1 : kYmAddr0, reg);
    m68k_write8(part ? kYmData1 : kYmData0, value);
}

// Channel 1, algorithm 7 with only operator 4 heard, multiple 1: a pure tone of the F-number.
void fm_note_on(uint16_t fnum, uint8_t block) {
    ym(0, 0x22, 0x00);
    ym(0, 0x27, 0x00);
    ym(0, 0x28, 0x00);
    ym(0, 0xB0, 0x07);
    ym(0, 0xB4, 0xC0);
    const uint8_t slots[4] = {0x00, 0x04, 0x08, 0x0C};
    for (uint8_t s : slots) {
        ym(0, static_cast<uint8_t>(0x30 + s), 0x01);
        ym(0, static_cast<uint8_t>(0x40 + s), s == 0x0C ? 0x08 : 0x7F);
        ym(0, static_cast<uint8_t>(0x50 + s), 0x1F);
        ym(0, static_cast<uint8_t>(0x60 + s), 0x00);
        ym(0, static_cast<uint8_t>(0x70 + s), 0x00);
        ym(0, static_cast<uint8_t>(0x80 + s), 0x0F);
        ym(0, static_cast<uint8_t>(0x90 + s), 0x00);
    }
    ym(0, 0xA4, static_cast<uint8_t>(block << 3 | fnum >> 8));
    ym(0, 0xA0, static_cast<uint8_t>(fnum));
    ym(0, 0x28, 0xF0);
}

class EndToEnd : public SchedTest {
protected:
    void SetUp() override {
        SchedTest::SetUp();
        ym2612_init();
        sega_psg_reset(get_psg());
        s_filter_bypass = false;
        audio_mixer_init_filter_spans(kYmSampleRate, 223721);
        s_psg_vol_div = 8;
        s_master_vol = 256;
    }
    void TearDown() override {
        audio_wav_stop(kWavRun);
        SchedTest::TearDown();
    }
};

}  // namespace

TEST_F(EndToEnd, FmNotePsgToneAndDacRampThroughTheWav) {
    int frame = 0;
    on_chunk = [&frame](int line) {
        if (frame == 0 && line == 0) fm_note_on(644, 4);   // 644 x 8 x 53,267.04 / 2^20 = 261.72 Hz
        if (frame == kFmFrames && line == 0) {
            ym(0, 0x28, 0x00);                             // key off, fast release
            m68k_write8(kPsgPort, 0x8E);                   // tone 0 period 254: 440.40 Hz
            m68k_write8(kPsgPort, 0x0F);
            m68k_write8(kPsgPort, 0x90);
        }
        if (frame == kFmFrames + kPsgFrames && line == 0) {
            m68k_write8(kPsgPort, 0x9F);
            ym(0, 0x2B, 0x80);                             // DAC on channel 6, both sides
            ym(1, 0xB6, 0xC0);
            ym(0, 0x2A, 0x00);
        }
        if (frame == kFmFrames + kPsgFrames + 1 && line < 256) ym(0, 0x2A, static_cast<uint8_t>(line));
    };
    start_game();
    const std::string path = test_make_temp_dir("e2e") + "/mix.wav";
    ASSERT_EQ(audio_wav_start(kWavRun, path.c_str()), 0);
    const SimAudioOut out{s_fm_accum, kFmAccumFrames, &s_fm_count, s_psg_accum, kPsgAccumSamples, &s_psg_count};
    SimInput in{};
    std::vector<uint64_t> psg_counts;
    for (frame = 0; frame < kFmFrames + kPsgFrames + kDacFrames; ++frame) {
        ASSERT_EQ(genesis_sim_step(&in, &out, nullptr), 1);
        psg_counts.push_back(s_psg_count);
        audio_flush(static_cast<uint32_t>(frame), false, s_fm_count, s_psg_count);
    }
    audio_wav_stop(kWavRun);

    for (uint64_t n : psg_counts) ASSERT_EQ(n, 3732u);
    const std::string bytes = test_read_file(path);
    ASSERT_EQ(bytes.size(), 44u + 4u * 3732 * psg_counts.size());
    std::vector<int16_t> wav((bytes.size() - 44) / 2);
    std::memcpy(wav.data(), bytes.data() + 44, wav.size() * 2);

    const size_t per = 3732;
    EXPECT_NEAR(measured_hz(wav, 5 * per, kFmFrames * per, kMixRate), 261.72, 0.3);
    EXPECT_NEAR(measured_hz(wav, (kFmFrames + 5) * per, (kFmFrames + kPsgFrames) * per, kMixRate), 440.40, 0.3);

    // The DAC ramp: one step up per line, through the filters, never falls.
    const size_t ramp = (kFmFrames + kPsgFrames + 1) * per;
    for (size_t i = ramp + 1; i < ramp + 2 * per; ++i) ASSERT_GE(wav[2 * i], wav[2 * (i - 1)]) << i - ramp;
    EXPECT_GT(wav[2 * (ramp + 2 * per)], wav[2 * ramp] + 3000);
    EXPECT_EQ(wav[2 * (ramp + per)], wav[2 * (ramp + per) + 1]);
}
