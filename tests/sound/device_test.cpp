// The audio device under SDL's dummy and disk drivers: opening with the bridge, the callback,
// playback toggles restarting the preroll, delivery with master volume and underrun lines, close.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sound/audio_device.h"
#include "sound/audio_flush.h"
#include "tests/sound/bridge_harness.h"
#include "tests/support/test_support.h"

namespace {

class Device : public testing::Test {
protected:
    std::string driver = "dummy";
    void SetUp() override {}
    void open(int rate = 48000) {
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        testing::internal::CaptureStdout();
        const bool ok = audio_device_open(rate);
        log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ok);
        SDL_PauseAudioDevice(s_audio.id, 1);   // the test calls the callback itself
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        audio_close();
        close_log = testing::internal::GetCapturedStdout();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("GENESIS_AUDIO_BUFFER_TRACE");
        s_master_vol = 256;
    }
    std::string log, close_log;

    // One guest frame of PSG samples of a constant into the flush.
    static void flush_frames(int frames, int16_t psg, uint32_t first_frame = 0) {
        for (int k = 0; k < kBlockFrames; ++k) s_psg_accum[k] = psg;
        for (int f = 0; f < frames; ++f) audio_flush(first_frame + f, true, 0, kBlockFrames);
    }
    static std::vector<int16_t> callback(int bytes) {
        std::vector<int16_t> out(bytes / 2, 0x5555);
        SDL_LockAudioDevice(s_audio.id);
        genesis_audio_callback(nullptr, reinterpret_cast<Uint8*>(out.data()), bytes);
        SDL_UnlockAudioDevice(s_audio.id);
        return out;
    }
    static VabStats bridge_stats() {
        VabStats s;
        vab_get_stats(&s_bridge, &s);
        return s;
    }
};

}  // namespace

TEST_F(Device, OpensWithTheBridge) {
    open(48000);
    EXPECT_NE(log.find("[audio] DRC bridge: 223721 Hz internal -> 48000 Hz device (preroll 200 ms, conceal on)\n"),
              std::string::npos)
        << log;
    EXPECT_TRUE(s_audio.bridge_ready);
    EXPECT_TRUE(s_audio.playback_enabled);
    EXPECT_EQ(s_bridge.cfg.input_rate, 223721.0);
    EXPECT_EQ(s_bridge.cfg.output_rate, 48000.0);
    EXPECT_EQ(s_bridge.cfg.preroll_ms, 200.0);
    EXPECT_EQ(audio_flush_stats().min_fill_ms, 0xFFFFFFFFu);
}

TEST_F(Device, RateOutsideTheRangeFallsBackTo48k) {
    open(500);
    EXPECT_EQ(s_bridge.cfg.output_rate, 48000.0);
}

TEST_F(Device, CallbackPullsLengthOverFourFrames) {
    open();
    const uint64_t before = bridge_stats().pulled;
    const std::vector<int16_t> out = callback(4096);
    EXPECT_EQ(bridge_stats().pulled - before, 1024u);
    for (int16_t v : out) ASSERT_EQ(v, 0);   // still filling
}

TEST_F(Device, SilenceWithoutABridge) {
    open();
    s_audio.bridge_ready = false;
    const std::vector<int16_t> out = callback(256);
    for (int16_t v : out) ASSERT_EQ(v, 0);
    s_audio.bridge_ready = true;
}

TEST_F(Device, PlaybackToggleRestartsThePreroll) {
    open();
    flush_frames(15, 8000);   // 250 ms
    std::vector<int16_t> out = callback(4096);
    EXPECT_NEAR(out[2 * 1000], 1000, 1);   // 8,000 / 8 at full gain after the fade-in
    audio_set_playback_enabled(false);
    EXPECT_FALSE(s_audio.playback_enabled);
    EXPECT_EQ(s_bridge.write, 0u);
    const uint64_t pushed = bridge_stats().pushed;
    flush_frames(3, 8000);                      // not delivered while off
    EXPECT_EQ(bridge_stats().pushed, pushed);
    audio_set_playback_enabled(true);
    audio_set_playback_enabled(true);           // unchanged: nothing happens
    SDL_PauseAudioDevice(s_audio.id, 1);
    EXPECT_EQ(s_bridge.started, 0u);
    for (int f = 0; f < 11; ++f) {              // up to 183 ms: silent
        flush_frames(1, 8000);
        for (int16_t v : callback(4096)) ASSERT_EQ(v, 0) << f;
    }
    flush_frames(1, 8000);                      // 200.1 ms
    out = callback(4096);
    EXPECT_NEAR(out[2 * 1000], 1000, 1);
}

TEST_F(Device, DeliveryAppliesTheMasterVolume) {
    open();
    s_master_vol = 128;
    flush_frames(1, -24);   // -3 after the divisor; 128 x -3 / 256 = -1
    const uint64_t last = s_bridge.write - 1;
    const float* slot = s_bridge.ring + (last % s_bridge.capacity) * 2;
    EXPECT_FLOAT_EQ(slot[0], -1 / 32768.0f);
    EXPECT_FLOAT_EQ(slot[1], -1 / 32768.0f);
}

TEST_F(Device, UnderrunLinesThinOut) {
    open();
    flush_frames(30, 0);   // the first 30 flushes only settle
    testing::internal::CaptureStdout();
    for (int i = 0; i < 250; ++i) {
        SDL_LockAudioDevice(s_audio.id);
        ++s_bridge.stats.underruns;
        SDL_UnlockAudioDevice(s_audio.id);
        flush_frames(1, 0, 100 + i);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    int lines = 0;
    for (size_t at = out.find("[AUDIO-DELIVERY] UNDERRUN"); at != std::string::npos;
         at = out.find("[AUDIO-DELIVERY] UNDERRUN", at + 1))
        ++lines;
    EXPECT_EQ(lines, 22);   // events 1-20, 100, 200
    EXPECT_NE(out.find("(event 20)\n"), std::string::npos);
    EXPECT_NE(out.find("(event 200)\n"), std::string::npos);
    EXPECT_EQ(out.find("(event 21)\n"), std::string::npos);
    EXPECT_NE(out.find("frame=100 flush="), std::string::npos);
    EXPECT_EQ(audio_flush_stats().underrun_events, 250u);
}

TEST_F(Device, TraceLinesAtOpenAndClose) {
    setenv("GENESIS_AUDIO_BUFFER_TRACE", "1", 1);
    open();
    EXPECT_NE(log.find("[audio device] driver=dummy rate=48000 samples=1024 channels=2 format="), std::string::npos)
        << log;
    flush_frames(2, 100);
    callback(4096);
    TearDown();
    EXPECT_NE(close_log.find("[audio buffer ownership] prepared=2 fallback=0 prepare_us="), std::string::npos)
        << close_log;
    EXPECT_NE(close_log.find("[audio callback ownership] callbacks="), std::string::npos) << close_log;
    EXPECT_EQ(close_log.find("callbacks=0 "), std::string::npos) << close_log;
    EXPECT_EQ(s_audio.id, 0u);
    SetUp();
    open();   // TearDown runs again on a device of its own
}

TEST_F(Device, CloseWithoutTraceIsQuietAndSafeTwice) {
    open();
    TearDown();
    EXPECT_EQ(close_log, "");
    EXPECT_FALSE(s_audio.bridge_ready);
    audio_close();   // harmless
    open();
}

// The disk driver runs the real callback thread and writes what it pulls to a file.
TEST_F(Device, DiskDriverWritesTheResampledSound) {
    const std::string raw = test_make_temp_dir("disk") + "/out.raw";
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    driver = "disk";
    open();
    // A 440.40 Hz square from the PSG side: 254 samples high, 254 low, at 8,000 / 8.
    for (int f = 0; f < 20; ++f) {
        for (int k = 0; k < kBlockFrames; ++k) {
            const int64_t i = static_cast<int64_t>(f) * kBlockFrames + k;
            s_psg_accum[k] = (i / 254) % 2 ? -8000 : 8000;
        }
        audio_flush(f, true, 0, kBlockFrames);
    }
    SDL_PauseAudioDevice(s_audio.id, 0);
    // The driver paces itself in real time: wait until a quarter second and a little more has been
    // pulled, however slowly a busy machine runs the callback.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        VabStats st{};
        SDL_LockAudioDevice(s_audio.id);
        vab_get_stats(&s_bridge, &st);
        SDL_UnlockAudioDevice(s_audio.id);
        if (st.pulled >= 48000 / 4 + 2048 || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    TearDown();
    SetUp();
    driver = "dummy";
    open();
    unsetenv("SDL_DISKAUDIOFILE");
    const std::string bytes = test_read_file(raw);
    ASSERT_GE(bytes.size(), 4u * 48000 / 4);
    std::vector<int16_t> frames(bytes.size() / 2);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 2);
    // The first 250 ms of output carry the tone at its pitch.
    EXPECT_NEAR(measured_hz(frames, 400, 12000, 48000), 440.40, 1.0);
}
