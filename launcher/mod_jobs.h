// Provider work off the UI thread: one job per worker thread with progress, cancel and error
// text; the Play preparation with its two-phase commit; the save-import service as a job.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "mods/mod_provider.h"

struct LauncherModel;
struct LauncherTheme;

// The host's save-import service; a null slot is not offered.
struct SaveImportSlot;
struct SaveImportProvider {
    void* user_data;
    int (*get)(void* ud, int index, SaveImportSlot* out, int flags);
    int (*inspect)(void* ud, int slot, const char* path);
    int (*import)(void* ud, int slot, int candidate);
    const char* (*last_error)(void* ud);
};

// One unit of provider work on its own thread. The UI thread queues and starts it, and after it has
// seen done it collects the result; the worker writes only progress and message under the lock.
class LauncherModCommitJob {
public:
    typedef int (*CommitFn)(void* user, const char* target);
    typedef int (*RunFn)(void* user, const char* target, VantorModReport report, void* report_context);
    typedef const char* (*ErrorFn)(void* user);

    LauncherModCommitJob();
    ~LauncherModCommitJob();
    LauncherModCommitJob(const LauncherModCommitJob&) = delete;
    LauncherModCommitJob& operator=(const LauncherModCommitJob&) = delete;

    bool queue(CommitFn commit, ErrorFn error, void* user, const char* target, RunFn run);
    void start();
    // True once the work has ended and the result waits for collection.
    bool finished() const { return busy && done.load(std::memory_order_acquire); }
    // Joins the worker (when one was started) and clears busy; the result fields may then be read.
    void collect();
    static int report(void* job, float progress, const char* message);
    // Progress and message as the worker last reported them.
    void snapshot(float* progress_out, char* message_out, size_t size);

    std::thread worker;
    std::atomic<bool> done;
    std::atomic<bool> cancel_requested;
    std::mutex lock;
    float progress;
    char message[1024];
    bool busy;
    bool start_pending;
    bool succeeded;
    CommitFn commit_fn;
    RunFn run_fn;
    ErrorFn error_fn;
    void* user;
    std::string target;
    char error_text[1024];
};

// The worker body: runs the job's work and sets done last.
void launcher_mod_job_work(LauncherModCommitJob* job);
// How a job's worker is started; tests replace it to make a start fail (it may throw).
extern void (*g_mod_job_start_thread)(LauncherModCommitJob* job);

// The Play job and what was last prepared, so an unchanged selection is not prepared twice.
class LauncherModPreparation {
public:
    LauncherModPreparation();
    ~LauncherModPreparation() = default;

    // 1 nothing to do or done, 2 a job was queued (the caller starts it), 3 failed (error_text set).
    int request(const VantorLauncherCModProvider* provider, const char* target, bool launch_after);
    // The idle preparation: 0 nothing asked, else as request.
    int prepare_if_changed(const VantorLauncherCModProvider* provider, bool game_running, const char* target);
    bool commit_on_ui(LauncherModCommitJob::CommitFn commit, LauncherModCommitJob::ErrorFn error, void* user,
                      const char* target);
    // Remembers provider, target and revision as prepared (the revision taken by the caller).
    void remember(const VantorLauncherCModProvider* provider, const char* target, uint64_t revision);
    // Queues the job directly: two-phase over prepare_for_commit, else single-phase over prepare.
    bool queue_direct(const VantorLauncherCModProvider* provider, const char* target, bool two_phase_job);

    LauncherModCommitJob job;
    const VantorLauncherCModProvider* last_provider;
    std::string last_target;
    uint64_t last_revision;
    bool prepared;
    bool launch_after;
    bool auto_blocked;
    bool two_phase;
    LauncherModCommitJob::CommitFn commit_fn;
    int (*check_fn)(void* user, const char* target);
    LauncherModCommitJob::ErrorFn error_fn;
    void* user;
    std::string commit_target;
    char error_text[1024];
};

// The save-import service turned into a job's commit and error functions.
struct SaveImportState {
    LauncherModCommitJob job;
    const SaveImportProvider* service = nullptr;
    int slot = 0;
    int candidate = 0;
    bool import = false;

    static int run(void* state, const char* path);
    static const char* error(void* state);
};

// Published by the frame loop while it runs; null otherwise.
extern LauncherModPreparation* s_launch_commit;
extern SaveImportState* s_save_import;
bool provider_job_pending();

// Fills the state and queues and starts its job when the service offers inspect and import; false
// with message set ("The save operation could not start." or the job's text) otherwise.
bool launcher_save_import_begin(SaveImportState* st, const SaveImportProvider* service, int slot, int candidate,
                                bool import, const char* path, char* message, size_t message_size);
// Collects a finished save import: message takes the job's error text (empty after success).
bool launcher_save_import_collect(SaveImportState* st, char* message, size_t message_size);

// ---- mod_play.cpp: the Play steps of the launcher ----

// The synchronous commit: the table's commit on the effective game path, then the BIOS re-check;
// false with notice set.
bool mod_commit_launch(LauncherModel* m);
// The mod step of a launch, after the pak, card and patch checks. Sets action to play when the game
// may start now; returns whether the launch goes on (now or when the queued job is collected).
bool launcher_mod_play(LauncherModel* m);
// Collects a finished Play job into the model; true when the game starts.
bool launcher_mod_collect_launch(LauncherModel* m, LauncherModPreparation* prep);
// One frame's idle preparation (the caller has checked the frame's conditions).
void launcher_mod_idle_prepare(LauncherModel* m, LauncherModPreparation* prep);
// Sets notice (and the mods page's status line) to text, cut at a character boundary.
void launcher_mod_set_message(LauncherModel* m, const char* text);

// ---- ui/job_progress.cpp ----

// The modal progress window of a busy job.
void draw_provider_job_progress(const LauncherTheme* theme, const char* title, const char* text,
                                LauncherModCommitJob* job, bool closing);
// A progress bar; a negative fraction draws a segment that moves with time.
void draw_job_progress_bar(float fraction, float width, float height, double time);
