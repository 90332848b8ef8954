// Persist object and one-job worker, driven through a store that blocks until the test lets it go.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "persist/native_writer.h"
#include "persist/worker.h"

namespace {

// The store function's side: records every image, blocks while held, answers with result.
struct FakeStore {
    // Guards the other fields while a job may be running. The tests read the records without it
    // only once wait, flush or an inline submit has left no job behind.
    std::mutex lock;
    std::condition_variable cv;
    // While true, fake_store blocks before recording anything. Clearing it has to be followed by a
    // notify on cv, or a store that is already waiting sleeps on.
    bool held = false;
    int result = 1;
    bool throws = false;
    std::vector<std::string> stored;
    std::vector<std::thread::id> threads;
    std::vector<std::string> events;  // "store X" and "done X" in the order they happened
} s_store;

constexpr size_t kLen = 8;

// Waits until not held, records the image, then throws or returns result. The record is made
// before the outcome is known, so stored counts attempts, failed ones included. The path is
// ignored, which is why the fixture can name a folder that does not exist.
int fake_store(const char*, const void* bytes, size_t length) {
    std::unique_lock<std::mutex> g(s_store.lock);
    // The wait gives up the mutex while it blocks, so hold and release can still take it from the
    // test's thread.
    s_store.cv.wait(g, [] { return !s_store.held; });
    s_store.stored.emplace_back(static_cast<const char*>(bytes), length);
    s_store.threads.push_back(std::this_thread::get_id());
    s_store.events.push_back("store " + s_store.stored.back());
    // Wakes a test that waits on the same condition variable for stored to become non-empty.
    s_store.cv.notify_all();
    if (s_store.throws) throw std::runtime_error("disk on fire");
    return s_store.result;
}

// Completion callback: user points at the fixture's completions counter. Logging into the same
// list as the store is what lets a test check the order of stores and completions.
void on_done(const char*, const void* image, size_t length, void* user) {
    std::lock_guard<std::mutex> g(s_store.lock);
    s_store.events.push_back("done " + std::string(static_cast<const char*>(image), length));
    ++*static_cast<int*>(user);
}

// Stands in for the thread starter and reports failure with an error number, as pthread_create
// does, so the worker has to run the job itself.
int no_thread(pthread_t*, void* (*)(void*), void*) { return EAGAIN; }

class PersistObject : public testing::Test {
protected:
    // s_store is one global shared by the tests, so its state is reset before the object exists
    // and could start a job.
    void SetUp() override {
        std::lock_guard<std::mutex> g(s_store.lock);
        s_store.held = false;
        s_store.result = 1;
        s_store.throws = false;
        s_store.stored.clear();
        s_store.threads.clear();
        s_store.events.clear();
        // The image given here counts as already stored: submitting the same eight letters A
        // writes nothing unless forced.
        p = vantor_persist_create("/nonexistent/slot.srm", "AAAAAAAA", kLen, fake_store);
        ASSERT_NE(p, nullptr);
        vantor_persist_on_completed(p, on_done, &completions);
    }
    // A failed assertion can leave the store held, so it is released before destroy has to deal
    // with a blocked job. Tests that destroy the object themselves set p to null, which destroy
    // accepts. Passing null puts the normal thread starter back for the next test.
    void TearDown() override {
        release();
        vantor_persist_destroy(p);
        vantor_worker_set_thread_starter(nullptr);
    }
    void hold() {
        std::lock_guard<std::mutex> g(s_store.lock);
        s_store.held = true;
    }
    // The inner scope drops the mutex before the notify, so the woken store can take it at once.
    void release() {
        {
            std::lock_guard<std::mutex> g(s_store.lock);
            s_store.held = false;
        }
        s_store.cv.notify_all();
    }
    vantor_persist* p = nullptr;
    int completions = 0;
};

}  // namespace

TEST_F(PersistObject, SubmitWhileAJobRunsIsRefusedThenCollectedFirst) {
    // Holding the store guarantees that B is still running when C is submitted, whatever the
    // thread timing.
    hold();
    EXPECT_EQ(vantor_persist_submit(p, "BBBBBBBB"), 1);
    EXPECT_EQ(vantor_persist_submit(p, "CCCCCCCC"), 0) << "the running job is not finished";
    EXPECT_EQ(vantor_persist_submit_force(p, "CCCCCCCC"), 0);
    // A result of 1 means that nothing has failed, not that the job is done: B is still blocked,
    // so no completion has been counted.
    EXPECT_EQ(vantor_persist_poll(p), 1);
    EXPECT_EQ(completions, 0);
    release();
    EXPECT_EQ(vantor_persist_wait(p), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(vantor_persist_submit(p, "DDDDDDDD"), 1);
    EXPECT_EQ(vantor_persist_wait(p), 1);
    EXPECT_EQ(s_store.events, (std::vector<std::string>{"store BBBBBBBB", "done BBBBBBBB", "store DDDDDDDD",
                                                         "done DDDDDDDD"}))
        << "the refused image C is never written";
}

TEST_F(PersistObject, NextSubmitCollectsTheFinishedJobBeforeStartingItsOwn) {
    EXPECT_EQ(vantor_persist_submit(p, "BBBBBBBB"), 1);
    {
        std::unique_lock<std::mutex> g(s_store.lock);
        // This only shows that B reached the store. Its thread may not have finished yet, which is
        // why the submit below is repeated while it returns 0. A result of -1 would also end that
        // loop and then fail the check.
        ASSERT_TRUE(s_store.cv.wait_for(g, std::chrono::seconds(10), [] { return !s_store.stored.empty(); }));
    }
    // Until B's thread has finished, C is refused; the submit that takes C collects B first. C's
    // store is held, so its own completion cannot be collected by that submit's poll as well.
    hold();
    int r;
    while ((r = vantor_persist_submit(p, "CCCCCCCC")) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(r, 1);
    EXPECT_EQ(completions, 1);
    release();
    vantor_persist_wait(p);
    EXPECT_EQ(s_store.events, (std::vector<std::string>{"store BBBBBBBB", "done BBBBBBBB", "store CCCCCCCC",
                                                         "done CCCCCCCC"}));
}

TEST_F(PersistObject, CommittedImageIsSkippedUnlessForced) {
    // Submit returns 1 here although nothing needs writing, so 1 does not prove that a store took
    // place.
    EXPECT_EQ(vantor_persist_submit(p, "AAAAAAAA"), 1);
    EXPECT_EQ(vantor_persist_wait(p), 1);
    EXPECT_TRUE(s_store.stored.empty()) << "the initial image counts as stored";
    EXPECT_EQ(vantor_persist_submit_force(p, "AAAAAAAA"), 1);
    EXPECT_EQ(vantor_persist_wait(p), 1);
    EXPECT_EQ(s_store.stored, std::vector<std::string>{"AAAAAAAA"});
    // A is still the committed image, so this flush writes nothing. The next one differs from it,
    // stores E and returns only when that is done.
    EXPECT_EQ(vantor_persist_flush(p, "AAAAAAAA"), 1);
    EXPECT_EQ(vantor_persist_flush(p, "EEEEEEEE"), 1);
    EXPECT_EQ(s_store.stored, (std::vector<std::string>{"AAAAAAAA", "EEEEEEEE"})) << "flush waits for its image";
    EXPECT_EQ(vantor_persist_submit(p, "EEEEEEEE"), 1);
    EXPECT_EQ(s_store.stored.size(), 2u);
}

TEST_F(PersistObject, FailedStoreIsFinalUntilDestroyed) {
    s_store.result = 0;
    hold();  // a job that has already failed is seen by the submit's own poll
    EXPECT_EQ(vantor_persist_submit(p, "BBBBBBBB"), 1);
    release();
    // Wait collects the failed job and reports 0. From here on the object takes no work: poll and
    // flush give 0, both submits give -1, and even a forced A, which was committed before, is
    // refused. The single entry in stored is the failed attempt at B.
    EXPECT_EQ(vantor_persist_wait(p), 0);
    EXPECT_EQ(completions, 0) << "no callback for a failed image";
    EXPECT_EQ(vantor_persist_poll(p), 0);
    EXPECT_EQ(vantor_persist_submit(p, "CCCCCCCC"), -1);
    EXPECT_EQ(vantor_persist_submit_force(p, "AAAAAAAA"), -1);
    EXPECT_EQ(vantor_persist_flush(p, "CCCCCCCC"), 0);
    EXPECT_EQ(s_store.stored.size(), 1u);
    EXPECT_EQ(vantor_persist_destroy(p), 0);
    // Keeps TearDown from destroying the object a second time.
    p = nullptr;
}

TEST_F(PersistObject, ThrowingStoreBecomesAFailedJob) {
    // The exception starts on the worker's thread, where leaving it uncaught would end the
    // process. It has to come back to the owner as an ordinary failed result.
    s_store.throws = true;
    hold();
    EXPECT_EQ(vantor_persist_submit(p, "BBBBBBBB"), 1);
    release();
    EXPECT_NO_THROW(EXPECT_EQ(vantor_persist_wait(p), 0));
    EXPECT_NO_THROW(EXPECT_EQ(vantor_persist_destroy(p), 0));
    p = nullptr;
}

TEST_F(PersistObject, WithoutAThreadTheJobRunsInsideSubmit) {
    vantor_worker_set_thread_starter(no_thread);
    EXPECT_EQ(vantor_persist_submit(p, "BBBBBBBB"), 1);
    EXPECT_EQ(completions, 1) << "the callback ran before submit returned";
    ASSERT_EQ(s_store.threads.size(), 1u);
    EXPECT_EQ(s_store.threads[0], std::this_thread::get_id());
    // Set without the lock, since the failing starter means that no other thread touches s_store.
    s_store.result = 0;
    EXPECT_EQ(vantor_persist_submit(p, "CCCCCCCC"), -1) << "the failure is known at once";
}

TEST_F(PersistObject, JobsRunOffTheOwnersThread) {
    EXPECT_EQ(vantor_persist_submit(p, "BBBBBBBB"), 1);
    EXPECT_EQ(vantor_persist_wait(p), 1);
    ASSERT_EQ(s_store.threads.size(), 1u);
    EXPECT_NE(s_store.threads[0], std::this_thread::get_id());
}

TEST(PersistObjectCreate, RefusesBadArguments) {
    const char img[4] = {};
    struct Case {
        const char* path;
        const void* image;
        size_t length;
        vantor_persist_store_fn store;
    } cases[] = {
        {nullptr, img, 4, fake_store},   {"", img, 4, fake_store},  {"/x", nullptr, 4, fake_store},
        {"/x", img, 4, nullptr},         {"/x", img, 0, fake_store}, {"/x", img, (SIZE_MAX - 80) / 2 + 1, fake_store},
    };
    for (const Case& c : cases) EXPECT_EQ(vantor_persist_create(c.path, c.image, c.length, c.store), nullptr);
    EXPECT_EQ(vantor_persist_submit(nullptr, img), -1);
    EXPECT_EQ(vantor_persist_poll(nullptr), 0);
    EXPECT_EQ(vantor_persist_wait(nullptr), 0);
    EXPECT_EQ(vantor_persist_flush(nullptr, img), 0);
    // With no object there is no failed store to report, so destroy answers 1 where the other
    // calls signal failure.
    EXPECT_EQ(vantor_persist_destroy(nullptr), 1);
    vantor_persist_on_completed(nullptr, nullptr, nullptr);
}

TEST(Worker, OneTaskAtATimeAndItsExceptionReachesTheJoiner) {
    vantor_worker* w = vantor_worker_create();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(vantor_worker_busy(w), 0);
    // The tasks are captureless lambdas passed as plain function pointers, so what they share with
    // the test must be static. That is also why runs is set to 0 by hand.
    static std::mutex gate;
    static int runs;
    runs = 0;
    // Locked before the start, so the task cannot finish and the busy check below does not depend
    // on timing.
    gate.lock();
    vantor_worker_start(w, [](void*) {
        std::lock_guard<std::mutex> g(gate);
        ++runs;
    }, nullptr);
    EXPECT_EQ(vantor_worker_busy(w), 1);
    // Must come before the second start, which waits for the first task; with the gate still
    // locked that wait would never end.
    gate.unlock();
    vantor_worker_start(w, [](void*) { throw std::runtime_error("task failed"); }, nullptr);
    EXPECT_EQ(runs, 1) << "starting waits for the previous task";
    EXPECT_THROW(vantor_worker_join(w), std::runtime_error);
    EXPECT_NO_THROW(vantor_worker_join(w)) << "the exception is raised once";
    vantor_worker_start(w, [](void*) { throw std::runtime_error("again"); }, nullptr);
    // A task's exception that nobody has joined yet is raised by destroy instead of being lost.
    EXPECT_THROW(vantor_worker_destroy(w), std::runtime_error);

    int here = 0;
    vantor_worker_start(nullptr, [](void* a) { ++*static_cast<int*>(a); }, &here);
    EXPECT_EQ(here, 1) << "a null worker runs the task on the caller's thread";
    EXPECT_EQ(vantor_worker_busy(nullptr), 0);
    vantor_worker_join(nullptr);
    vantor_worker_destroy(nullptr);
}
