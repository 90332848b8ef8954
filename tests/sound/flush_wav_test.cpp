// The flush's mix (FM stretch, PSG divisor, clamp), its statistics, and WAV capture with exact
// header fields, replacement, failures and the size limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound/audio_flush.h"
#include "sound/wav_capture.h"
#include "tests/support/test_support.h"
#include "workers/engine_worker.h"

namespace {

// The mix from the latest flush, as interleaved left and right samples.
std::vector<int16_t> s_seen;

// Stands in for the extra listener that audio_flush hands its mix to. The samples are copied, and
// assign replaces the previous block, so each check sees one flush alone. n counts stereo frames,
// hence twice as many samples.
void capture(const int16_t* frames, size_t n, double rate) {
    EXPECT_EQ(rate, 223721.0);
    s_seen.assign(frames, frames + 2 * n);
}

// Builds the value from the highest byte down: the bytes 20 47 02 00 give 0x00024720, which is
// 149,280. The cast matters because char may be signed, and a byte above 0x7F would otherwise fill
// the upper bits with ones.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// The mixer settings, the listener and the WAV writers are globals shared by the tests in this
// process. They are set before each test and put back after it, so a test that fails halfway does
// not disturb the next.
class Flush : public testing::Test {
protected:
    void SetUp() override {
        s_extra_source = capture;
        s_psg_vol_div = 8;
        s_master_vol = 256;
        s_seen.clear();
    }
    void TearDown() override {
        s_extra_source = nullptr;
        s_psg_vol_div = 8;
        s_master_vol = 256;
        audio_wav_stop(kWavRun);
    }
};

}  // namespace

// PSG sample a takes FM frame a x m / n, for FM slower, faster than and as fast as the PSG.
TEST_F(Flush, FmStretchedOntoThePsgRate) {
    // FM frame k carries the value k on both sides, so each output sample tells which FM frame it
    // was taken from.
    for (int k = 0; k < static_cast<int>(kFmAccumFrames); ++k)
        s_fm_accum[2 * k] = s_fm_accum[2 * k + 1] = static_cast<int16_t>(k);
    // With the PSG silent, nothing is added to those frame numbers.
    std::memset(s_psg_accum, 0, sizeof s_psg_accum);
    const struct {
        uint64_t m, n;
    } rates[] = {{888, 3732}, {889, 3733}, {1, 16384}, {4096, 1000}, {500, 500}, {4096, 4095},
                 {4096, 16384}, {4095, 16383}, {3, 7}};
    for (const auto& r : rates) {
        audio_flush(1, false, r.m, r.n);
        ASSERT_EQ(s_seen.size(), 2 * r.n) << r.m << "/" << r.n;
        for (uint64_t a = 0; a < r.n; ++a) {
            // The position is rounded down. At 888 FM frames to 3,732 samples, sample 4 gives
            // 3,552 / 3,732 = 0 and sample 5 gives 4,440 / 3,732 = 1, so a frame is held for four
            // or five samples.
            ASSERT_EQ(s_seen[2 * a], static_cast<int16_t>(a * r.m / r.n)) << r.m << "/" << r.n << " at " << a;
            ASSERT_EQ(s_seen[2 * a + 1], s_seen[2 * a]) << r.m << "/" << r.n << " at " << a;
        }
    }
}

TEST_F(Flush, PsgDivisorAndClamp) {
    struct Case {
        int div;
        int16_t psg, fm_l, fm_r;
        int16_t want_l, want_r;
    };
    // The PSG is divided first, then added to each FM side, and the sum is clamped last. 32,764 /
    // 8 is 4,095.5 and becomes 4,095; 32,000 + 30,000 is held at 32,767, while the other side,
    // 32,000 - 30,000, passes as 2,000.
    const Case cases[] = {
        {8, 32764, 0, 0, 4095, 4095},
        {8, -32764, 0, 0, -4095, -4095},
        {8, -7, 0, 0, 0, 0},                  // toward zero
        {1, 32000, 30000, -30000, 32767, 2000},
        {1, -32000, -30000, 100, -32768, -31900},
        {64, 6400, 1, 2, 101, 102},
    };
    for (const Case& c : cases) {
        s_psg_vol_div = c.div;
        s_psg_accum[0] = c.psg;
        s_fm_accum[0] = c.fm_l;
        s_fm_accum[1] = c.fm_r;
        audio_flush(0, false, 1, 1);
        ASSERT_EQ(s_seen.size(), 2u);
        EXPECT_EQ(s_seen[0], c.want_l) << c.div << " " << c.psg;
        EXPECT_EQ(s_seen[1], c.want_r) << c.div << " " << c.psg;
    }
    // No FM frames: the PSG alone on both sides.
    s_psg_vol_div = 2;
    // The FM buffer still holds 1 and 2 from the last case. A count of zero means that they must
    // not be read, so both sides are exactly 1,000 / 2.
    s_psg_accum[0] = 1000;
    audio_flush(0, false, 0, 1);
    EXPECT_EQ(s_seen, std::vector<int16_t>({500, 500}));
}

// The sum is clamped on either side at every position of a block, eight samples at a time and the
// rest one by one: sample a's PSG and FM push past one end or stay just inside it.
TEST_F(Flush, ClampAtEveryPositionOfABlock) {
    // 27 samples make three blocks of eight and a rest of three. The tables have nine entries, so
    // each repeat lands one position further along its block.
    constexpr uint32_t kN = 27;
    // With divisor 1 the left sums go one past an end (32,767 + 1, -32,768 - 1, 20,000 + 12,768)
    // or stay inside (32,767 - 32,767, and 12,767 + 20,000, which is exactly 32,767).
    const int16_t psg[] = {32767, -32768, 20000, -20000, 1, -1, 32767, -32768, 12767};
    const int16_t fm[] = {1, -1, 12768, -12769, 32767, -32768, -32767, 32767, 20000};
    for (int32_t d : {1, 3}) {
        s_psg_vol_div = d;
        for (uint32_t a = 0; a < kN; ++a) {
            s_psg_accum[a] = psg[a % 9];
            s_fm_accum[2 * a] = fm[a % 9];
            // The right side takes a different table entry from the left, so swapped sides would
            // show. -x - 1 stays in range for any 16-bit x: -32,768 becomes 32,767.
            s_fm_accum[2 * a + 1] = static_cast<int16_t>(-fm[(a + 4) % 9] - 1);
        }
        audio_flush(0, false, kN, kN);
        ASSERT_EQ(s_seen.size(), 2 * kN);
        for (uint32_t a = 0; a < kN; ++a)
            for (int side = 0; side < 2; ++side) {
                // Summed in 32 bits, where two 16-bit values cannot overflow, and clamped
                // afterwards.
                const int32_t sum = psg[a % 9] / d + s_fm_accum[2 * a + side];
                EXPECT_EQ(s_seen[2 * a + side], sum < -32768 ? -32768 : (sum > 32767 ? 32767 : sum))
                    << "divisor " << d << " sample " << a << " side " << side;
            }
    }
}

// Every divisor the option takes divides as C++ does, towards zero, at the ends of the range and next
// to each multiple.
TEST_F(Flush, EveryPsgDivisorTruncatesTowardZero) {
    for (int32_t d = 1; d <= 64; ++d) {
        // Division that rounds down would differ just below zero: with divisor 7, -1 must give 0,
        // not -1, and -8 must give -1, not -2. The 15 values fill one block of eight and leave a
        // rest of seven.
        const int32_t samples[] = {-32768, -32767, -d - 1, -d, -d + 1, -1, 0, 1, d - 1, d, d + 1, 32766, 32767,
                                   -12345, 23456};
        uint32_t n = 0;
        for (int32_t x : samples) s_psg_accum[n++] = static_cast<int16_t>(x);
        s_psg_vol_div = d;
        audio_flush(0, false, 0, n);
        ASSERT_EQ(s_seen.size(), 2u * n);
        for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(s_seen[2 * i], samples[i] / d) << samples[i] << " / " << d;
    }
}

TEST_F(Flush, StatisticsAndOverlongFrames) {
    // A copy, because the counters run on for the whole process and the checks below compare
    // differences. The reference taken after the flushes sees the current values.
    const AudioFlushStats before = audio_flush_stats();
    audio_flush(3, false, 888, 3732);
    audio_flush(4, false, 889, 20000);   // cut to 16,384
    const AudioFlushStats& s = audio_flush_stats();
    EXPECT_EQ(s.flushes, before.flushes + 2);
    // The FM total takes the full 889 even though the second flush's output was cut.
    EXPECT_EQ(s.total_fm, before.total_fm + 888 + 889);
    EXPECT_EQ(s.total_out, before.total_out + 3732 + 16384);
    EXPECT_EQ(s.last_out, 16384u);
    EXPECT_EQ(s.last_fm, 889u);
    EXPECT_EQ(s.not_delivered, before.not_delivered + 2);
}

TEST_F(Flush, MasterVolumeSetting) {
    struct Case {
        int percent;
        int32_t vol;
    };
    // The setting is percent x 256 / 100 cut to a whole number, so 33 gives 84.48 and then 84.
    // Values outside 0 to 100 are held at the ends.
    for (const Case c : {Case{100, 256}, Case{50, 128}, Case{0, 0}, Case{150, 256}, Case{-5, 0}, Case{33, 84}}) {
        audio_mixer_set_master_volume(c.percent);
        EXPECT_EQ(s_master_vol, c.vol) << c.percent;
    }
}

TEST_F(Flush, WavHeaderAndSizes) {
    const std::string path = test_make_temp_dir("wav") + "/capture.wav";
    testing::internal::CaptureStdout();
    ASSERT_EQ(audio_wav_start(kWavRun, path.c_str()), 0);
    EXPECT_TRUE(audio_wav_active());
    // The largest value, 3,731 x 8 = 29,848, still fits in 16 bits. The divisor of 8 turns it back
    // into k, so frame k of the file must hold k.
    for (int k = 0; k < 3732; ++k) s_psg_accum[k] = static_cast<int16_t>(k * 8);
    s_master_vol = 128;   // the capture takes the mix before the master volume
    for (uint32_t f = 0; f < 10; ++f) audio_flush(f, false, 0, 3732);
    audio_wav_stop(kWavRun);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[audio] WAV capture started: " + path + "\n"), std::string::npos);
    EXPECT_NE(out.find("[audio] WAV capture stopped: 149280 bytes\n"), std::string::npos);
    EXPECT_FALSE(audio_wav_active());

    const std::string b = test_read_file(path);
    ASSERT_EQ(b.size(), 44u + 149280);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 149,280 bytes of data plus the other
    // 36 of the 44-byte header.
    EXPECT_EQ(le32(b, 4), 149316u);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);
    EXPECT_EQ(le16(b, 22), 2);
    EXPECT_EQ(le32(b, 24), 223721u);
    // Bytes per second: 223,721 frames of 4 bytes each.
    EXPECT_EQ(le32(b, 28), 894884u);
    EXPECT_EQ(le16(b, 32), 4);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(le32(b, 40), 149280u);
    EXPECT_EQ(static_cast<int16_t>(le16(b, 44 + 4 * 100)), 100);       // k x 8 / 8, left
    EXPECT_EQ(static_cast<int16_t>(le16(b, 44 + 4 * 100 + 2)), 100);   // right
}

TEST_F(Flush, WavStartReplacesAndStopIsQuietWhenIdle) {
    const std::string dir = test_make_temp_dir("wav2");
    testing::internal::CaptureStdout();
    audio_wav_stop(kWavRun);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    ASSERT_EQ(audio_wav_start(kWavRun, (dir + "/a.wav").c_str()), 0);
    audio_flush(0, false, 0, 100);
    ASSERT_EQ(audio_wav_start(kWavRun, (dir + "/b.wav").c_str()), 0);   // a.wav is finished first
    audio_flush(0, false, 0, 50);
    audio_wav_stop(kWavRun);
    // Four bytes a frame: 100 frames went to the first file and 50 to the second, so starting a
    // new capture neither loses nor mixes the blocks.
    EXPECT_EQ(le32(test_read_file(dir + "/a.wav"), 40), 400u);
    EXPECT_EQ(le32(test_read_file(dir + "/b.wav"), 40), 200u);
    EXPECT_EQ(audio_wav_start(kWavRun, (dir + "/missing/c.wav").c_str()), -1);
    EXPECT_FALSE(audio_wav_active());
}

// The whole run's writer and a window's take the same mix, each its own span; one at its limit
// leaves the other going.
TEST_F(Flush, TwoWritersEachKeepTheirWholeSpan) {
    const std::string dir = test_make_temp_dir("wav2w");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(audio_wav_start(kWavRun, (dir + "/run.wav").c_str()), 0);
    audio_flush(0, false, 0, 100);
    ASSERT_EQ(audio_wav_start(kWavWindow, (dir + "/window.wav").c_str()), 0);
    // 600 bytes are 150 frames: the window takes 100 from its first flush and 50 from the second.
    // The run's file goes on to 350 frames, or 1,400 bytes.
    audio_wav_set_limit(kWavWindow, 600);
    audio_flush(0, false, 0, 100);
    audio_flush(0, false, 0, 100);   // the window reaches its limit and stops
    EXPECT_TRUE(audio_wav_active());
    audio_flush(0, false, 0, 50);
    audio_wav_stop_all();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(audio_wav_active());
    EXPECT_EQ(le32(test_read_file(dir + "/run.wav"), 40), 1400u);
    EXPECT_EQ(le32(test_read_file(dir + "/window.wav"), 40), 600u);
    // Stopping at a limit is an ordinary end, not a write failure.
    EXPECT_FALSE(audio_wav_failed());
}

TEST_F(Flush, WavWriteFailureIsReportedAtStop) {
    testing::internal::CaptureStderr();
    // On Linux this device opens normally but refuses each write as if the disk were full, so the
    // start succeeds and the error can only show up later.
    ASSERT_EQ(audio_wav_start(kWavRun, "/dev/full"), 0);
    for (int f = 0; f < 100; ++f) audio_flush(0, false, 0, 3732);
    audio_wav_stop(kWavRun);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[audio] WAV capture write failed\n"), std::string::npos);
}

TEST_F(Flush, WavStopsCleanlyAtItsSizeLimit) {
    const std::string path = test_make_temp_dir("wav3") + "/limit.wav";
    ASSERT_EQ(audio_wav_start(kWavRun, path.c_str()), 0);
    // 1,000 bytes are 250 frames: the first flush uses 800 bytes, and the second still gets 50 of
    // its 200 frames in before the writer closes.
    audio_wav_set_limit(kWavRun, 1001);   // whole frames: 1,000 bytes
    testing::internal::CaptureStderr();
    audio_flush(0, false, 0, 200);
    EXPECT_TRUE(audio_wav_active());
    audio_flush(0, false, 0, 200);
    EXPECT_FALSE(audio_wav_active());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("size limit"), std::string::npos);
    audio_flush(0, false, 0, 200);   // nothing more
    const std::string b = test_read_file(path);
    // The file is read without a call to audio_wav_stop: reaching the limit must itself have
    // completed the header sizes.
    ASSERT_EQ(b.size(), 44u + 1000);
    EXPECT_EQ(le32(b, 40), 1000u);
    EXPECT_EQ(le32(b, 4), 1036u);
    // The limit has to hold whole 4-byte frames, and with the 36 header bytes added it must still
    // fit the 32-bit RIFF size.
    EXPECT_EQ(kWavDataLimit % 4, 0u);
    EXPECT_LE(uint64_t{kWavDataLimit} + 36, 0xFFFFFFFFull);
}

TEST_F(Flush, RollingMedian) {
    const uint32_t w[] = {9, 1, 7, 3, 5};
    // Sorted, the values are 1, 3, 5, 7, 9, and element 5 / 2 = 2 is taken. The input must keep
    // its order, as the next call expects 9 and 1 in front.
    EXPECT_EQ(rolling_median(w, 5), 5u);
    EXPECT_EQ(rolling_median(w, 2), 9u);   // {1, 9}: element 1
    EXPECT_EQ(rolling_median(w, 0), 0u);
    std::vector<uint32_t> big(200);
    for (uint32_t i = 0; i < 200; ++i) big[i] = 199 - i;
    EXPECT_EQ(rolling_median(big.data(), 200), 140u);   // the first 120 only: 80..199, element 60
}

// The dump reads its variable once per process: each case runs in a child.
TEST(PredrcDump, WritesRawBlocksOnlyWhenNamed) {
    // In this style gtest starts the test program again for each child instead of only forking, so
    // the child begins with no variable read yet. It also runs the line below itself, which is why
    // the files are checked inside the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string base = test_make_temp_dir("predrc") + "/mix";
    // A failed EXPECT in the child would not reach the parent, so the child sums up its checks in
    // its exit status. Two calls must leave 2 x 888 stereo frames of 4 bytes and 2 x 3,732 mono
    // samples of 2 bytes.
    EXPECT_EXIT(
        {
            setenv("GENESIS_AUDIO_PREDRC", base.c_str(), 1);
            testing::internal::CaptureStdout();
            s_fm_count = 888;
            s_psg_count = 3732;
            live_post_drain(nullptr, nullptr);
            live_post_drain(nullptr, nullptr);
            const std::string out = testing::internal::GetCapturedStdout();
            genesis_host_stream_flush_all();
            const bool ok = out == "[PREDRC] dumping pre-resample mixer output to " + base + ".{fm,psg}.s16\n" &&
                            test_read_file(base + ".fm.s16").size() == 2 * 888 * 4 &&
                            test_read_file(base + ".psg.s16").size() == 2 * 3732 * 2;
            std::fflush(nullptr);
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The counts are the same as before, so there is sound to dump; the child exits with 0 only if
    // nothing was printed on stdout.
    EXPECT_EXIT(
        {
            setenv("GENESIS_AUDIO_PREDRC", "", 1);
            testing::internal::CaptureStdout();
            s_fm_count = 888;
            s_psg_count = 3732;
            live_post_drain(nullptr, nullptr);
            std::_Exit(testing::internal::GetCapturedStdout().empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
