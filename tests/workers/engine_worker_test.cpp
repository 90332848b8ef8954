// Engine workers and host streams: the single job slot, block hand-over, failures and exit drain.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "workers/engine_worker.h"

namespace {

// Checks a worker that holds one job at a time, and a buffered file stream that gives it full
// blocks to write or writes them inline when there is no worker. Worker creation depends on the
// global function pointer g_engine_worker_cpu_count, so tests of the one-processor path swap in a
// stub that returns 1. Stream tests that read their file back first destroy the stream, then close
// the FILE: the stream still writes to it during destroy, and stdio may hold bytes until fclose.
int one_cpu() { return 1; }

// The destructor restores the pointer on any way out of the scope, including the early return of a
// failed ASSERT, so the stub does not leak into later tests.
struct CpuCountGuard {
    explicit CpuCountGuard(int (*fn)()) : saved(g_engine_worker_cpu_count) { g_engine_worker_cpu_count = fn; }
    ~CpuCountGuard() { g_engine_worker_cpu_count = saved; }
    int (*saved)();
};

// The atomics are shared between the test and the worker thread. The vector behind order has no
// lock: it relies on jobs not overlapping and on the test reading it once the worker is idle.
struct Gate {
    std::atomic<int> open{0};
    std::atomic<int> entered{0};
    std::vector<int>* order = nullptr;
    int id = 0;
};

void gated_job(void* arg) {
    Gate* g = static_cast<Gate*>(arg);
    // Raised before the wait, so a test that sees it knows the job holds the slot and stays there
    // until open is set.
    g->entered = 1;
    while (!g->open) SDL_Delay(1);
    if (g->order) g->order->push_back(g->id);
}

std::string pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    // Seed 0 starts 0, 16, 32 (131 >> 3 is 16, 262 >> 3 is 32). Seed 1 first differs at byte 5,
    // where 656 >> 3 gives 82 instead of 81.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed) >> 3);
    return s;
}

TEST(EngineWorker, RunsJobsOneAtATimeInPostOrder) {
    EngineWorker* w = genesis_worker_create();
    if (SDL_GetCPUCount() <= 1) GTEST_SKIP() << "one processor: no worker threads";
    ASSERT_NE(w, nullptr);
    std::vector<int> order;
    Gate a, b;
    a.order = b.order = &order;
    a.id = 1;
    b.id = 2;
    genesis_worker_post(w, gated_job, &a);
    while (!a.entered) SDL_Delay(1);
    EXPECT_EQ(genesis_worker_busy(w), 1);
    EXPECT_EQ(genesis_worker_completed(w), 0u);

    // The second post must wait for the slot: release the first job from another thread.
    SDL_Thread* opener = SDL_CreateThread([](void* p) { SDL_Delay(20); static_cast<Gate*>(p)->open = 1; return 0; },
                                          "opener", &a);
    // Opened ahead of its post, so the second job runs straight through and only the first one
    // holds the slot. If the post did not block, it would return before the opener's 20 ms delay
    // ends and a.open would still read 0.
    b.open = 1;
    genesis_worker_post(w, gated_job, &b);
    EXPECT_EQ(a.open.load(), 1) << "a post returned while the slot was taken";
    genesis_worker_wait_idle(w);
    SDL_WaitThread(opener, nullptr);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(genesis_worker_completed(w), 2u);
    EXPECT_EQ(genesis_worker_busy(w), 0);
    genesis_worker_stop(w);
    genesis_worker_stop(nullptr);
}

TEST(EngineWorker, OneProcessorGivesNoWorker) {
    CpuCountGuard guard(one_cpu);
    EXPECT_EQ(genesis_worker_create(), nullptr);
}

TEST(HostStream, FlushAllWithNoStreamsSucceeds) { EXPECT_EQ(genesis_host_stream_flush_all(), 1); }

// Run with a worker and, on a one-processor machine, inline: the file gets the bytes in order.
TEST(HostStream, ChunkedWritesReachTheFileInOrder) {
    struct Case {
        bool one_processor;
        std::vector<size_t> chunks;
    };
    const Case cases[] = {
        {false, {1, 262143, 262144, 5, 700000}},
        {false, {262144, 262144, 262144}},
        {true, {100000, 300000, 1}},
    };
    for (const Case& c : cases) {
        // Cases that keep the real count reinstall the current pointer, which changes nothing; the
        // guard has to be built unconditionally to last for the whole loop pass.
        CpuCountGuard guard(c.one_processor ? one_cpu : g_engine_worker_cpu_count);
        std::string path = test_make_temp_dir("stream") + "/out.bin";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        HostStream* s = genesis_host_stream_open(f);
        ASSERT_NE(s, nullptr);
        if (c.one_processor) {
            EXPECT_EQ(s->worker, nullptr);
        }
        std::string all;
        unsigned seed = 0;
        for (size_t n : c.chunks) {
            std::string part = pattern(n, seed++);
            genesis_host_stream_write(s, part.data(), part.size());
            all += part;
        }
        // The last chunk can leave a partly filled buffer, and destroy has to write it while the
        // FILE is still open.
        EXPECT_EQ(genesis_host_stream_destroy(s), 1);
        std::fclose(f);
        EXPECT_EQ(test_read_file(path), all) << "chunks of case starting " << c.chunks[0];
    }
}

// Collecting with no block in flight must not read the never-written success flag.
TEST(HostStream, StreamWithNothingWrittenStaysHealthy) {
    std::string path = test_make_temp_dir("empty") + "/out.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    HostStream* s = genesis_host_stream_open(f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(genesis_host_stream_flush_all(), 1);
    genesis_host_stream_write(s, "abc", 3);
    EXPECT_EQ(genesis_host_stream_flush_all(), 1);
    EXPECT_EQ(s->failed, 0);
    EXPECT_EQ(genesis_host_stream_destroy(s), 1);
    std::fclose(f);
    EXPECT_EQ(test_read_file(path), "abc");
}

TEST(HostStream, ExactBlockHandsOneBlockAndEmptiesTheFillBuffer) {
    std::string path = test_make_temp_dir("block") + "/out.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    HostStream* s = genesis_host_stream_open(f);
    ASSERT_NE(s, nullptr);
    std::string block = pattern(kHostStreamBlock, 7);
    genesis_host_stream_write(s, block.data(), block.size());
    EXPECT_EQ(s->fill_length, 0u);
    // The flag drops when the block is collected, not when its write ends, so it reads 1 here
    // however fast the worker is, and also when the block was written inline. The flush below
    // collects it and brings it to 0.
    EXPECT_EQ(s->write_in_flight, 1);
    EXPECT_EQ(s->in_flight_length, kHostStreamBlock);
    EXPECT_EQ(s->fill_index, 1);
    if (s->worker) {
        genesis_worker_wait_idle(s->worker);
        EXPECT_EQ(genesis_worker_completed(s->worker), 1u);
    }
    EXPECT_EQ(genesis_host_stream_flush_all(), 1);
    EXPECT_EQ(s->write_in_flight, 0);
    EXPECT_EQ(genesis_host_stream_destroy(s), 1);
    std::fclose(f);
    EXPECT_EQ(test_read_file(path), block);
}

TEST(HostStream, OneProcessorWritesBlocksInlineAsTheyFill) {
    CpuCountGuard guard(one_cpu);
    std::string path = test_make_temp_dir("inline") + "/out.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    HostStream* s = genesis_host_stream_open(f);
    ASSERT_NE(s, nullptr);
    std::string data = pattern(kHostStreamBlock + 10, 3);
    // One byte short of a block, so nothing has reached the FILE yet. Of the next 11 bytes, 1
    // completes the block, which goes out at once, and 10 stay in the fill buffer. ftell also
    // counts bytes that stdio still buffers, so no flush is needed to see this.
    genesis_host_stream_write(s, data.data(), kHostStreamBlock - 1);
    EXPECT_EQ(std::ftell(f), 0);
    genesis_host_stream_write(s, data.data() + kHostStreamBlock - 1, 11);
    EXPECT_EQ(std::ftell(f), static_cast<long>(kHostStreamBlock));
    EXPECT_EQ(s->fill_length, 10u);
    EXPECT_EQ(genesis_host_stream_destroy(s), 1);
    std::fclose(f);
    EXPECT_EQ(test_read_file(path), data);
}

TEST(HostStream, FullDeviceFailsOnceAndDropsLaterWrites) {
    // This Linux device opens normally but fails writes for lack of space, so the error appears
    // only once data is really written.
    FILE* f = std::fopen("/dev/full", "wb");
    if (!f) GTEST_SKIP() << "no /dev/full";
    HostStream* s = genesis_host_stream_open(f);
    ASSERT_NE(s, nullptr);
    std::string block = pattern(kHostStreamBlock, 1);
    genesis_host_stream_write(s, block.data(), block.size()); // first block goes out
    genesis_host_stream_write(s, block.data(), block.size()); // its failure is collected here
    EXPECT_EQ(s->failed, 1);
    EXPECT_EQ(s->error_latch, 1);
    size_t fill = s->fill_length;
    genesis_host_stream_write(s, block.data(), 1000);
    EXPECT_EQ(s->fill_length, fill) << "a failed stream took more bytes";
    // A failed stream keeps this result at 0 for as long as it is listed; destroying it brings the
    // result back to 1 below.
    EXPECT_EQ(genesis_host_stream_flush_all(), 0);
    EXPECT_EQ(genesis_host_stream_destroy(s), 0);
    std::fclose(f);
    EXPECT_EQ(genesis_host_stream_flush_all(), 1) << "the destroyed stream is still listed";
}

TEST(HostStreamDeathTest, ExitDrainReportsEachFailedStreamOnce) {
    // Forked without re-running the test, so the child writes the parent's path; no threads are alive here.
    GTEST_FLAG_SET(death_test_style, "fast");
    std::string ok_path = test_make_temp_dir("exit") + "/ok.bin";
    // The child neither destroys its streams nor closes their files, so their bytes depend on the
    // drain that runs within std::exit. Two of the three streams fail, and the anchored pattern
    // allows exactly two messages: a repeated one, or one for the healthy stream, would break the
    // match.
    EXPECT_EXIT(
        {
            FILE* good = std::fopen(ok_path.c_str(), "wb");
            HostStream* s1 = genesis_host_stream_open(good);
            HostStream* s2 = genesis_host_stream_open(std::fopen("/dev/full", "wb"));
            HostStream* s3 = genesis_host_stream_open(std::fopen("/dev/full", "wb"));
            std::string data = pattern(1000, 9);
            for (HostStream* s : {s1, s2, s3}) genesis_host_stream_write(s, data.data(), data.size());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "^\\[host-stream\\] file write failed at exit\n\\[host-stream\\] file write failed at exit\n$");
    EXPECT_EQ(test_read_file(ok_path), pattern(1000, 9)) << "the healthy stream was not drained at exit";
}

} // namespace
