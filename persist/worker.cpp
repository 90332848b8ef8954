/*
 * Runs one job at a time per worker on its own thread and hands an exception thrown there back to
 * the owner. The task's thread stores the exception before it releases done, and the owner reads
 * it only after joining. has_task is a plain bool kept by the owner's calls, so these must not
 * overlap on one worker.
 */
#include "persist/worker.h"

#include <atomic>
#include <exception>
#include <new>

struct vantor_worker {
    pthread_t thread{};
    bool has_task = false;
    std::atomic<bool> done{false};  // the only state the task's thread shares with the owner
    vantor_worker_fn fn = nullptr;
    void* argument = nullptr;
    std::exception_ptr error;       // written by the task's thread before done
};

namespace {

int start_pthread(pthread_t* thread, void* (*body)(void*), void* argument) {
    return pthread_create(thread, nullptr, body, argument);
}

std::atomic<vantor_thread_starter> s_thread_starter{start_pthread};

void* task_body(void* arg) {
    auto* w = static_cast<vantor_worker*>(arg);
    try {
        w->fn(w->argument);
    } catch (...) {
        w->error = std::current_exception();
    }
    w->done.store(true, std::memory_order_release);
    return nullptr;
}

}  // namespace

vantor_worker* vantor_worker_create() { return new (std::nothrow) vantor_worker; }

int vantor_worker_busy(vantor_worker* w) {
    return w && w->has_task && !w->done.load(std::memory_order_acquire) ? 1 : 0;
}

void vantor_worker_join(vantor_worker* w) {
    if (!w || !w->has_task) return;
    pthread_join(w->thread, nullptr);
    // This and error are cleared before the throw, so a second join neither joins a finished
    // thread again nor throws the same exception twice.
    w->has_task = false;
    if (w->error) {
        std::exception_ptr e = w->error;
        w->error = nullptr;
        std::rethrow_exception(e);
    }
}

void vantor_worker_start(vantor_worker* w, vantor_worker_fn fn, void* argument) {
    if (!w) {
        fn(argument);
        return;
    }
    // An exception left by the previous job comes out here, and the new job is then not started.
    vantor_worker_join(w);
    w->fn = fn;
    w->argument = argument;
    w->done.store(false, std::memory_order_relaxed);
    if (s_thread_starter.load()(&w->thread, task_body, w) != 0) {
        // has_task stays false, so busy gives 0 although done is false, and an exception from the
        // job goes straight to the caller.
        fn(argument);  // no thread to be had: the job still runs, here
        return;
    }
    w->has_task = true;
}

void vantor_worker_destroy(vantor_worker* w) {
    if (!w) return;
    try {
        vantor_worker_join(w);
    } catch (...) {
        delete w;
        throw;
    }
    delete w;
}

void vantor_worker_set_thread_starter(vantor_thread_starter start) {
    s_thread_starter.store(start ? start : start_pthread);
}
