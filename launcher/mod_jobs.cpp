// The provider job, the Play preparation and the save-import adaptor.
#include "launcher/mod_jobs.h"

#include <cmath>
#include <cstring>
#include <exception>

#include "launcher/netplay/netplay_text.h"

namespace {

constexpr const char* kFailed = "The mod operation failed.";

void copy_text(char (&dst)[1024], const char* src) { np_copy_text(dst, sizeof dst, src); }

// The text of the exception being handled, or fallback when it has none.
void exception_text(char (&dst)[1024], const std::exception& e, const char* fallback) {
    const char* what = e.what();
    copy_text(dst, what && *what ? what : fallback);
}

void error_or(char (&dst)[1024], LauncherModCommitJob::ErrorFn error, void* user, const char* fallback) {
    const char* e = error ? error(user) : nullptr;
    copy_text(dst, e && *e ? e : fallback);
}

void start_thread(LauncherModCommitJob* job) { job->worker = std::thread(launcher_mod_job_work, job); }

}  // namespace

void (*g_mod_job_start_thread)(LauncherModCommitJob* job) = start_thread;

LauncherModCommitJob::LauncherModCommitJob()
    : done(false), cancel_requested(false), progress(-1.0f), message{}, busy(false), start_pending(false),
      succeeded(false), commit_fn(nullptr), run_fn(nullptr), error_fn(nullptr), user(nullptr), error_text{} {}

// A job with a run function polls report, so asking it to cancel shortens the wait.
LauncherModCommitJob::~LauncherModCommitJob() {
    if (run_fn) cancel_requested.store(true);
    if (worker.joinable()) worker.join();
}

bool LauncherModCommitJob::queue(CommitFn commit, ErrorFn error, void* u, const char* t, RunFn run) {
    if (busy || !commit) return false;
    try {
        target = t ? t : "";
    } catch (const std::exception& e) {
        exception_text(error_text, e, kFailed);
        return false;
    }
    commit_fn = commit;
    error_fn = error;
    user = u;
    run_fn = run;
    cancel_requested.store(false);
    done.store(false);
    succeeded = false;
    {
        std::lock_guard<std::mutex> g(lock);
        message[0] = '\0';
        progress = -1.0f;
    }
    error_text[0] = '\0';
    busy = true;
    start_pending = true;
    return true;
}

void LauncherModCommitJob::start() {
    if (!start_pending) return;
    start_pending = false;
    try {
        g_mod_job_start_thread(this);
    } catch (const std::exception& e) {
        exception_text(error_text, e, kFailed);
        succeeded = false;
        done.store(true, std::memory_order_release);
    } catch (...) {
        copy_text(error_text, kFailed);
        succeeded = false;
        done.store(true, std::memory_order_release);
    }
}

void LauncherModCommitJob::collect() {
    if (!busy) return;
    if (worker.joinable()) worker.join();
    busy = false;
}

int LauncherModCommitJob::report(void* context, float p, const char* text) {
    auto* job = static_cast<LauncherModCommitJob*>(context);
    if (job->cancel_requested.load()) return 0;
    {
        std::lock_guard<std::mutex> g(job->lock);
        job->progress = (p >= 0.0f && p <= 1.0f) ? p : -1.0f;  // NaN fails both tests
        np_copy_text(job->message, sizeof job->message, text);
    }
    return job->cancel_requested.load() ? 0 : 1;
}

void LauncherModCommitJob::snapshot(float* p, char* out, size_t size) {
    std::lock_guard<std::mutex> g(lock);
    *p = progress;
    np_copy_text(out, size, message);
}

void launcher_mod_job_work(LauncherModCommitJob* job) {
    const char* t = job->target.c_str();
    try {
        const int ok = job->run_fn ? job->run_fn(job->user, t, LauncherModCommitJob::report, job)
                                   : job->commit_fn(job->user, t);
        job->succeeded = ok != 0;
        if (!job->succeeded) error_or(job->error_text, job->error_fn, job->user, kFailed);
    } catch (const std::exception& e) {
        job->succeeded = false;
        exception_text(job->error_text, e, kFailed);
    } catch (...) {
        job->succeeded = false;
        copy_text(job->error_text, "The mod operation raised an exception.");
    }
    job->done.store(true, std::memory_order_release);
}

// ---- LauncherModPreparation ----

LauncherModPreparation::LauncherModPreparation()
    : last_provider(nullptr), last_revision(0), prepared(false), launch_after(false), auto_blocked(false),
      two_phase(false), commit_fn(nullptr), check_fn(nullptr), error_fn(nullptr), user(nullptr), error_text{} {}

void LauncherModPreparation::remember(const VantorLauncherCModProvider* p, const char* target, uint64_t revision) {
    last_provider = p;
    last_target = target ? target : "";
    last_revision = revision;
    prepared = true;
    auto_blocked = false;
}

bool LauncherModPreparation::queue_direct(const VantorLauncherCModProvider* p, const char* target, bool two) {
    two_phase = two;
    if (two) {
        commit_target = target ? target : "";
        commit_fn = p->commit;
        check_fn = p->check_prepared;
        error_fn = p->last_error;
        user = p->user_data;
    }
    if (!p->commit) {
        copy_text(error_text, kFailed);
        return false;
    }
    if (job.busy) {
        copy_text(error_text, "A preparation is already running.");
        return false;
    }
    if (!job.queue(p->commit, p->last_error, p->user_data, target, two ? p->prepare_for_commit : p->prepare)) {
        copy_text(error_text, job.error_text[0] ? job.error_text : kFailed);
        return false;
    }
    return true;
}

int LauncherModPreparation::request(const VantorLauncherCModProvider* p, const char* target, bool after) {
    error_text[0] = '\0';
    bool in_check = true;
    try {
        const int state = p && p->check_prepared ? p->check_prepared(p->user_data, target ? target : "") : -1;
        in_check = false;
        if (state == 1) {
            if (!after || !p->prepare_for_commit) return 1;
            return commit_on_ui(p->commit, p->last_error, p->user_data, target) ? 1 : 3;
        }
        if (state == 0) {
            launch_after = after;
            return queue_direct(p, target, p->prepare_for_commit != nullptr) ? 2 : 3;
        }
        error_or(error_text, p ? p->last_error : nullptr, p ? p->user_data : nullptr, kFailed);
        return 3;
    } catch (const std::exception& e) {
        exception_text(error_text, e, kFailed);
    } catch (...) {
        copy_text(error_text, "The mod commit callback raised an exception.");
    }
    if (in_check) auto_blocked = true;
    return 3;
}

int LauncherModPreparation::prepare_if_changed(const VantorLauncherCModProvider* p, bool game_running,
                                               const char* target) {
    if (job.busy || game_running || !p) return 0;
    if (!p->prepare_for_commit && !p->prepare_in_background) return 0;
    if (!p->commit || !p->check_prepared || !p->selection_revision || !target || !*target) return 0;
    const bool same = p == last_provider && last_target == target;
    if (auto_blocked && prepared && same) return 0;
    uint64_t revision;
    try {
        revision = p->selection_revision(p->user_data);
    } catch (const std::exception& e) {
        exception_text(error_text, e, "The mod preparation callback raised an exception.");
        return 3;
    } catch (...) {
        copy_text(error_text, "The mod preparation callback raised an exception.");
        return 3;
    }
    if (prepared && same && revision == last_revision) return 0;
    remember(p, target, revision);
    return request(p, target, false);
}

bool LauncherModPreparation::commit_on_ui(LauncherModCommitJob::CommitFn commit, LauncherModCommitJob::ErrorFn error,
                                          void* u, const char* target) {
    try {
        if (commit && commit(u, target ? target : "")) return true;
        error_or(error_text, error, u, kFailed);
    } catch (const std::exception& e) {
        exception_text(error_text, e, kFailed);
    } catch (...) {
        copy_text(error_text, "The mod commit callback raised an exception.");
    }
    return false;
}

// ---- SaveImportState ----

int SaveImportState::run(void* state, const char* path) {
    auto* st = static_cast<SaveImportState*>(state);
    const SaveImportProvider* s = st->service;
    if (st->import) return s->import(s->user_data, st->slot, st->candidate);
    return s->inspect(s->user_data, st->slot, path);
}

const char* SaveImportState::error(void* state) {
    const SaveImportProvider* s = static_cast<SaveImportState*>(state)->service;
    const char* e = s && s->last_error ? s->last_error(s->user_data) : nullptr;
    return e && *e ? e : "The save operation failed.";
}

bool launcher_save_import_begin(SaveImportState* st, const SaveImportProvider* service, int slot, int candidate,
                                bool import, const char* path, char* message, size_t size) {
    if (!st || !service || !service->inspect || !service->import) {
        np_copy_text(message, size, "The save operation could not start.");
        return false;
    }
    if (st->job.busy) {
        np_copy_text(message, size, "The save operation could not start.");
        return false;
    }
    st->service = service;
    st->slot = slot;
    st->candidate = candidate;
    st->import = import;
    st->job.error_text[0] = '\0';
    if (!st->job.queue(SaveImportState::run, SaveImportState::error, st, path, nullptr)) {
        np_copy_text(message, size, st->job.error_text[0] ? st->job.error_text : "The save operation could not start.");
        return false;
    }
    st->job.start();
    return true;
}

bool launcher_save_import_collect(SaveImportState* st, char* message, size_t size) {
    if (!st || !st->job.finished()) return false;
    st->job.collect();
    np_copy_text(message, size, st->job.succeeded ? "" : st->job.error_text);
    return true;
}

// ---- Module state ----

LauncherModPreparation* s_launch_commit = nullptr;
SaveImportState* s_save_import = nullptr;

bool provider_job_pending() {
    return (s_launch_commit && s_launch_commit->job.busy) || (s_save_import && s_save_import->job.busy);
}
