// The preparation worker: one host job at a time on a detached thread, its progress polled into the
// model every frame, its result applied or rolled back there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "launcher/launcher_model.h"

struct DlcEntry {
    char path[512];
    char result[512];  // a ready-made failure text, or the name the host gave
    int32_t ok;
};

struct PrepJob {
    LauncherModel* model;     // cleared by the poll that collects the result
    char input_path[1024];
    char output_path[1024];
    char error[640];
    char status[256];
    char resource_ids[3][96]; // package, feature and resource of a mod resource import
    char resource_path[1024];
    float progress;           // -1 unknown
    int32_t kind;             // 0 image, 1 rebuild, 2 as 0, 3 FMV optimise, 4 FMV timing, 5 BIOS,
                              // 6 mod resource, 7 DLC
    int32_t ok;
    int32_t cancellable;
    int32_t cancel_requested;
    int32_t start_queued;     // filled in while the screens draw; the frame loop starts it
    DlcEntry* dlc_entries;
    size_t dlc_count;
    size_t dlc_installed;
    char* dlc_report;
    size_t dlc_report_size;
    int32_t done;
    int32_t updated;
};

extern PrepJob g_prep_job;
extern std::mutex g_prep_lock;

// Starts the worker for the job already filled in; 0 (with prep_error set) when no thread starts.
int prep_spawn_thread(LauncherModel* m);
void prep_progress_cb(PrepJob* job, const char* text, float progress);
int prep_report_cb(PrepJob* job, const char* text, float progress);

void launcher_model_start_prepare_disc(LauncherModel* m, const char* path);
void launcher_model_import_dlcs(LauncherModel* m, const char* const* paths, size_t count);
// The import of a mod feature's resource (launcher_model_start_resource_import, declared with the
// mod pages) is queued while the screens draw; the frame loop starts it after the frame.
void launcher_model_start_queued_prepare(LauncherModel* m);
// Starts a kind 1, 3 or 4 build job on the media (the main window's confirmations).
void launcher_model_start_build(LauncherModel* m, int kind, const char* title, const char* status);
// Bounded copy, always terminated.
void copy_str(char* dst, size_t size, const char* src);

// ---- sidecars.cpp ----
// Writes rom.cfg, disc.cfg and bios.cfg (in the working folder, beside the program and beside a
// built image) unless the host keeps them, then tells the host's sidecar callbacks.
void lm_persist_setup_sidecars(LauncherModel* m);
// disc.cfg's text: a set's disc paths one a line (empty for a missing disc), else the media path.
std::string lm_sidecar_disc_text(const LauncherModel* m);
void lm_write_sidecar_in_dir(const char* dir, const char* name, const char* content);
// A BIOS the setup wizard swapped in: kept after a good job, put back after a failed one.
void lm_bios_commit_pending(LauncherModel* m);
void lm_bios_rollback_pending(LauncherModel* m);
