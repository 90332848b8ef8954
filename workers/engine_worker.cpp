/*
 * Runs jobs one at a time on a background thread through a single slot guarded by a mutex. Posting
 * waits until the slot is empty, fills it and signals; the thread runs the job unlocked and then
 * clears the slot, which is what idle waiters watch for. Creation may give null, and stopping must
 * be the last call, as it frees the worker.
 */
#include "workers/engine_worker.h"

#include <SDL.h>

#include <cstdlib>

int (*g_engine_worker_cpu_count)() = SDL_GetCPUCount;

namespace {

int worker_main(void* data) {
    EngineWorker* w = static_cast<EngineWorker*>(data);
    SDL_LockMutex(w->mutex);
    for (;;) {
        if (!w->job) {
            if (w->stop) break;
            SDL_CondWait(w->cond, w->mutex);
            continue;
        }
        if (w->stop) break; // a job seen together with the stop flag is not run
        EngineJob job = w->job;
        void* arg = w->arg;
        // The job runs unlocked so other threads can query the worker; the slot stays set
        // meanwhile and still counts as busy.
        SDL_UnlockMutex(w->mutex);
        job(arg);
        SDL_LockMutex(w->mutex);
        ++w->completed;
        w->job = nullptr;
        w->arg = nullptr;
        SDL_CondBroadcast(w->cond);
    }
    SDL_UnlockMutex(w->mutex);
    return 0;
}

void worker_free(EngineWorker* w) {
    if (w->cond) SDL_DestroyCond(w->cond);
    if (w->mutex) SDL_DestroyMutex(w->mutex);
    std::free(w);
}

} // namespace

EngineWorker* genesis_worker_create() {
    if (g_engine_worker_cpu_count() <= 1) return nullptr;
    // Zeroed memory means an empty slot, no stop request and null handles, which lets worker_free
    // undo a partial creation.
    EngineWorker* w = static_cast<EngineWorker*>(std::calloc(1, sizeof(EngineWorker)));
    if (!w) return nullptr;
    w->mutex = SDL_CreateMutex();
    w->cond = w->mutex ? SDL_CreateCond() : nullptr;
    if (w->cond) w->thread = SDL_CreateThread(worker_main, "Genesis engine work", w);
    if (!w->thread) {
        worker_free(w);
        return nullptr;
    }
    return w;
}

void genesis_worker_wait_idle(EngineWorker* w) {
    SDL_LockMutex(w->mutex);
    while (w->job) SDL_CondWait(w->cond, w->mutex);
    SDL_UnlockMutex(w->mutex);
}

// Releasing the mutex between the wait and the post is sound: only one thread posts.
void genesis_worker_post(EngineWorker* w, EngineJob job, void* arg) {
    genesis_worker_wait_idle(w);
    SDL_LockMutex(w->mutex);
    w->arg = arg;
    w->job = job;
    SDL_CondSignal(w->cond);
    SDL_UnlockMutex(w->mutex);
}

int genesis_worker_busy(EngineWorker* w) {
    SDL_LockMutex(w->mutex);
    int busy = w->job != nullptr;
    SDL_UnlockMutex(w->mutex);
    return busy;
}

uint64_t genesis_worker_completed(EngineWorker* w) {
    SDL_LockMutex(w->mutex);
    uint64_t n = w->completed;
    SDL_UnlockMutex(w->mutex);
    return n;
}

void genesis_worker_stop(EngineWorker* w) {
    if (!w) return;
    // Idle first, because the thread drops a job it sees together with stop.
    genesis_worker_wait_idle(w);
    SDL_LockMutex(w->mutex);
    w->stop = 1;
    SDL_CondSignal(w->cond);
    SDL_UnlockMutex(w->mutex);
    // The thread uses the mutex until it returns, so join before freeing.
    SDL_WaitThread(w->thread, nullptr);
    worker_free(w);
}
