// The shadow's job on an engine worker beside the main mixer job, and the worker's end.
#include <cstdio>
#include <cstdlib>

#include "sound/fm_shadow.h"
#include "workers/engine_worker.h"

MixerExecutor g_mixer_executor;
void* g_mixer_executor_ctx;

namespace {

EngineWorker* s_shadow_worker;
bool s_cleanup_registered;

}  // namespace

void execute_shadow_jobs(MixerJobFn main_job, void* main_arg, MixerJobFn shadow_job, void* shadow_arg, void* ctx) {
    EngineWorker* w = static_cast<EngineWorker*>(ctx);
    if (shadow_job && w) {
        genesis_worker_post(w, shadow_job, shadow_arg);
        main_job(main_arg);
        genesis_worker_wait_idle(w);   // the verifier reads the shadow ring only after this
        return;
    }
    if (shadow_job) shadow_job(shadow_arg);
    main_job(main_arg);
    if (w) genesis_worker_wait_idle(w);
}

bool fm_shadow_start_worker() {
    if (s_shadow_worker) return true;
    s_shadow_worker = genesis_worker_create();
    if (!s_shadow_worker) return false;
    g_mixer_executor = execute_shadow_jobs;
    g_mixer_executor_ctx = s_shadow_worker;
    if (!s_cleanup_registered) s_cleanup_registered = std::atexit(shadow_worker_cleanup) == 0;
    return true;
}

void shadow_worker_cleanup() {
    g_mixer_executor = nullptr;
    g_mixer_executor_ctx = nullptr;
    if (!s_shadow_worker) return;
    std::printf("[Engine work] mode=shadow completed=%llu\n",
                static_cast<unsigned long long>(genesis_worker_completed(s_shadow_worker)));
    genesis_worker_stop(s_shadow_worker);
    s_shadow_worker = nullptr;
}
