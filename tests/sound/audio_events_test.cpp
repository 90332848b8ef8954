/*
 * Checks the queue that carries timed sound chip writes: its order, what happens when the ring is
 * full, the saved section and the text dump. The fixture's tests share one process-wide queue, so
 * it is cleared around each of them, and they inspect it through peek, which consumes nothing, or
 * through its saved bytes. The dump test instead pushes in a child process and then checks the
 * file that the child leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound/audio_events.h"
#include "tests/support/test_support.h"

namespace {

class AudioQueue : public testing::Test {
protected:
    void SetUp() override { audio_events_clear(); }
    void TearDown() override { audio_events_clear(); }

    // The first call, with no buffer, only asks for the size; the second must fill exactly that
    // many bytes.
    static std::vector<uint8_t> save() {
        std::vector<uint8_t> out(sec_evq_save(nullptr, 0));
        EXPECT_EQ(sec_evq_save(out.data(), out.size()), out.size());
        return out;
    }
    // Builds a section by hand, so that tests can make broken ones: a 4-byte count, then 8 bytes
    // per event copied straight from the struct. This relies on AudioEvent having the section's
    // own layout and on a little-endian host. One event gives 12 bytes.
    static std::vector<uint8_t> section(const std::vector<AudioEvent>& ev) {
        std::vector<uint8_t> out(4 + 8 * ev.size());
        const uint32_t n = static_cast<uint32_t>(ev.size());
        std::memcpy(out.data(), &n, 4);
        for (size_t i = 0; i < ev.size(); ++i) std::memcpy(out.data() + 4 + 8 * i, &ev[i], 8);
        return out;
    }
};

TEST_F(AudioQueue, PushDrainKeepsOrderAndLine) {
    audio_event_push(3420 * 5 + 1, 0x100 | 1, 0x1F2);  // only the low bytes are stored
    audio_event_push(900000, 4, 0x9F);                  // stamps past the frame are queued as they are
    // The line follows the latest push: 900000 / 3420 is 263 in whole numbers.
    EXPECT_EQ(g_snd_line, 900000u / 3420);
    ASSERT_EQ(audio_events_pending(), 2u);
    EXPECT_EQ(audio_events_peek(1).stamp, 900000u);

    AudioEvent out[4];
    EXPECT_EQ(audio_events_drain(out, 1), 1u);
    EXPECT_EQ(out[0].stamp, 3420u * 5 + 1);
    EXPECT_EQ(out[0].port, 1);
    EXPECT_EQ(out[0].value, 0xF2);
    EXPECT_EQ(audio_events_pending(), 1u);
    EXPECT_EQ(audio_events_drain(out, 4), 1u);
    EXPECT_EQ(out[0].port, 4);
    EXPECT_EQ(audio_events_drain(out, 4), 0u);
}

TEST_F(AudioQueue, FullRingDropsAndReportsTheFirstNine) {
    // Start off the ring's origin so the full test wraps around the end.
    for (int i = 0; i < 1000; ++i) audio_event_push(0, 0, 0);
    AudioEvent scratch[1000];
    audio_events_drain(scratch, 1000);

    // A full ring keeps one of its 262,144 slots free. Starting at 1000, 262,143 pushes bring the
    // head round to 999, right behind the tail, which is the state the overflow report prints.
    for (uint32_t i = 0; i < kAudioRingUsable; ++i) audio_event_push(i, 1, static_cast<uint8_t>(i));
    ASSERT_EQ(audio_events_pending(), size_t{kAudioRingUsable});
    const uint64_t dropped_before = audio_events_overflow_count();

    testing::internal::CaptureStderr();
    for (int i = 0; i < 12; ++i) audio_event_push(7, 4, 0xAA);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(audio_events_overflow_count(), dropped_before + 12);
    // The count of nine report lines holds only if nothing was dropped earlier in this process.
    ASSERT_EQ(dropped_before, 0u) << "another test overflowed the ring first";
    EXPECT_EQ(err.find("[audio-queue] OVERFLOW cap=262144 head=999 tail=1000\n"), 0u) << err;
    size_t lines = 0;
    for (char ch : err) lines += ch == '\n';
    EXPECT_EQ(lines, 9u);

    // The oldest events stay; the new ones were lost.
    ASSERT_EQ(audio_events_pending(), size_t{kAudioRingUsable});
    // The dropped pushes carried stamp 7 and port 4, so an overwritten event at either end would
    // show here.
    EXPECT_EQ(audio_events_peek(0).stamp, 0u);
    EXPECT_EQ(audio_events_peek(kAudioRingUsable - 1).stamp, kAudioRingUsable - 1);
    EXPECT_EQ(audio_events_peek(kAudioRingUsable - 1).port, 1);
}

TEST_F(AudioQueue, EvqSectionRoundTrip) {
    EXPECT_EQ(save(), std::vector<uint8_t>({0, 0, 0, 0}));
    audio_event_push(0x01020304, 2, 0x2B);
    audio_event_push(17, 4, 0x90);
    const std::vector<uint8_t> bytes = save();
    // Two events make 4 + 2 * 8 = 20 bytes: the count, then for each event a little-endian stamp,
    // the port, the value and two zero bytes.
    const std::vector<uint8_t> want = {2, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 2, 0x2B, 0, 0, 17, 0, 0, 0, 4, 0x90, 0, 0};
    EXPECT_EQ(bytes, want);
    // A real buffer that is too small, 8 bytes for 20, gives 0, unlike the size query with null.
    uint8_t small[8];
    EXPECT_EQ(sec_evq_save(small, sizeof small), 0u);

    audio_events_clear();
    // This event must vanish: a load replaces the queue, so two events are pending afterwards, not
    // three.
    audio_event_push(1, 1, 1);
    ASSERT_EQ(sec_evq_load(bytes.data(), bytes.size()), 1);
    ASSERT_EQ(audio_events_pending(), 2u);
    EXPECT_EQ(audio_events_peek(0).stamp, 0x01020304u);
    EXPECT_EQ(audio_events_peek(1).value, 0x90);
    EXPECT_EQ(save(), bytes);

    const uint8_t empty[4] = {0, 0, 0, 0};
    EXPECT_EQ(sec_evq_load(empty, 4), 1);
    EXPECT_EQ(audio_events_pending(), 0u);
}

TEST_F(AudioQueue, EvqSectionRefusalsLeaveTheQueueAlone) {
    audio_event_push(5, 0, 0x22);
    audio_event_push(6, 1, 0x33);
    const std::vector<uint8_t> before = save();

    // The first event is valid, so a loader that stored events while still checking them would
    // have changed the queue before it met port 5.
    std::vector<uint8_t> bad_port = section({{1, 4, 0, {0, 0}}, {2, 5, 0, {0, 0}}});
    std::vector<uint8_t> short_body = section({{1, 0, 0, {0, 0}}});
    short_body.pop_back();
    std::vector<uint8_t> long_body = section({{1, 0, 0, {0, 0}}});
    long_body.push_back(0);
    // The length fits the count and the ports are valid, so the count alone, one more than the
    // ring can hold, has to cause the refusal.
    std::vector<uint8_t> too_many(4 + 8ull * kAudioRingSlots, 0);
    const uint32_t n = kAudioRingSlots;
    std::memcpy(too_many.data(), &n, 4);
    const uint8_t three[3] = {0, 0, 0};

    struct Case {
        const char* what;
        const uint8_t* data;
        size_t len;
    };
    const Case cases[] = {
        {"port 5", bad_port.data(), bad_port.size()},
        {"length short of 4 + 8n", short_body.data(), short_body.size()},
        {"length past 4 + 8n", long_body.data(), long_body.size()},
        {"count of 262,144", too_many.data(), too_many.size()},
        {"no count", three, sizeof three},
        {"null payload", nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sec_evq_load(c.data, c.len), 0) << c.what;
        EXPECT_EQ(save(), before) << c.what;
    }
}

TEST(AudioQueueDump, WriteDumpLinesIncludeDroppedEvents) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process reads the variable on its first push
    // The child runs this body again: it inherits the parent's path.
    std::string path;
    // Without this branch the child would pick a directory of its own and the parent would look
    // for the dump in the wrong place.
    if (const char* inherited = std::getenv("GENESIS_AUDIO_WRITEDUMP")) {
        path = inherited;
    } else {
        path = test_make_temp_dir("writedump") + "/writes.txt";
        setenv("GENESIS_AUDIO_WRITEDUMP", path.c_str(), 1);
    }
    // The parent cannot see the child's counters, so the exit code carries the result.
    EXPECT_EXIT(
        {
            g_snd_frame = 42;
            g_snd_pcz = 0xFFFF;
            audio_event_push(3420 * 7 + 12, 1, 0xB4);
            g_snd_pcz = 0x0123;
            audio_event_push(99, 4, 0x9F);
            while (audio_events_pending() < kAudioRingUsable) audio_event_push(0, 0, 0);
            audio_event_push(5, 4, 0x80);  // dropped, still dumped
            std::exit(audio_events_overflow_count() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    unsetenv("GENESIS_AUDIO_WRITEDUMP");
    const std::string dump = test_read_file(path);
    // The two lines are 46 and 40 characters long, 86 together. In the first, sl=7 is 23952 / 3420
    // in whole numbers.
    EXPECT_EQ(dump.substr(0, 86),
              "f=42 sl=7 FM  p1 $B4 mc=23952 wf=42 pcz=$FFFF\n"
              "f=42 sl=0 PSG $9F mc=99 wf=42 pcz=$0123\n");
    const std::string last = "f=42 sl=0 PSG $80 mc=5 wf=42 pcz=$0123\n";
    // With a shorter dump the unsigned subtraction below would wrap and substr would throw.
    ASSERT_GE(dump.size(), last.size());
    EXPECT_EQ(dump.substr(dump.size() - last.size()), last);
}

} // namespace
