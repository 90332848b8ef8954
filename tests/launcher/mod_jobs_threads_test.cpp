// The job's progress and message cross threads under its lock: a worker reports while the UI reads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "launcher/mod_jobs.h"

TEST(ModJobThreads, ReportsWhileTheUiReads) {
    LauncherModCommitJob job;
    ASSERT_TRUE(job.queue([](void*, const char*) { return 1; }, nullptr, nullptr, "game.bin",
                          [](void*, const char*, VantorModReport report, void* ctx) {
                              char text[32];
                              for (int i = 0; i < 1000; ++i) {
                                  std::snprintf(text, sizeof text, "step %d", i);
                                  if (!report(ctx, float(i) / 1000.0f, text)) return 0;
                              }
                              return 1;
                          }));
    job.start();
    float last = -1.0f;
    int reads = 0;
    bool more;
    do {  // at least one read, also when the worker is already through
        more = !job.finished();
        float p;
        char msg[1024];
        job.snapshot(&p, msg, sizeof msg);
        if (p >= 0.0f) {
            EXPECT_GE(p, last) << "progress only grows";
            EXPECT_EQ(std::strncmp(msg, "step ", 5), 0) << msg;
            last = p;
        }
        ++reads;
        std::this_thread::yield();
    } while (more);
    job.collect();
    EXPECT_TRUE(job.succeeded);
    EXPECT_STREQ(job.message, "step 999");
    EXPECT_GT(reads, 0);
}
