// The preparation worker and its poll: image preparation, builds, BIOS builds and DLC packs.
#include "launcher/prep_worker.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/ui/mod_pages.h"

PrepJob g_prep_job;
std::mutex g_prep_lock;

void copy_str(char* dst, size_t size, const char* src) {
    if (!dst || !size) return;
    const size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) std::memmove(dst, src, n);
    dst[n] = '\0';
}

namespace {

const LauncherHostJobs* jobs_of(const LauncherModel* m) { return m ? m->host.jobs : nullptr; }

bool has_prepare(const LauncherHostJobs* j) {
    return j && (j->prepare_media || j->prepare_media_progress || (j->prepare_media_report && j->prepare_cancellable));
}

const char* file_name(const char* path) {
    const char* a = std::strrchr(path, '/');
    const char* b = std::strrchr(path, '\\');
    const char* cut = a > b ? a : b;
    return cut ? cut + 1 : path;
}

// Appends at the report's end; a line that does not fit is cut by the buffer's end.
void report_append(PrepJob& j, const char* name, const char* text) {
    if (!j.dlc_report || !j.dlc_report_size) return;
    size_t used = std::strlen(j.dlc_report);
    if (used + 1 >= j.dlc_report_size) return;
    std::snprintf(j.dlc_report + used, j.dlc_report_size - used, "%s: %s\n", name, text);
}

void run_dlc(PrepJob& j, const LauncherHostJobs* host) {
    for (size_t i = 0; i < j.dlc_count; ++i) {
        {
            std::lock_guard<std::mutex> lock(g_prep_lock);
            j.progress = float(i) / float(j.dlc_count);
            std::snprintf(j.status, 96, "Importing DLC %zu of %zu", i + 1, j.dlc_count);
            j.updated = 1;
        }
        DlcEntry& e = j.dlc_entries[i];
        if (!e.result[0]) e.ok = host->dlc_import(host->user_data, e.path, e.result, sizeof e.result) != 0;
        if (e.ok) {
            ++j.dlc_installed;
            copy_str(j.output_path, sizeof j.output_path, e.path);
        }
        report_append(j, file_name(e.path), e.ok ? "Installed" : e.result[0] ? e.result : "Import failed");
    }
    j.ok = j.dlc_installed == j.dlc_count;
}

// The mod provider reports as (context, progress, message); the job's reports take it from there.
int resource_report(void* context, float progress, const char* message) {
    prep_progress_cb(static_cast<PrepJob*>(context), message, progress);
    return 1;
}

// One job, on the worker thread; it touches nothing after setting done.
void prep_thread_main(const LauncherHostJobs* host, const VantorLauncherCModProvider* mods) {
    PrepJob& j = g_prep_job;
    j.output_path[0] = j.error[0] = '\0';
    j.ok = 0;
    const int out = int(sizeof j.output_path), err = int(sizeof j.error);
    auto missing = [&](const char* text) { copy_str(j.error, sizeof j.error, text); };
    switch (j.kind) {
    case 0:
    case 2:
        if (!j.model || !has_prepare(host)) missing("No prepare callback.");
        else if (j.cancellable && host->prepare_media_report)
            j.ok = host->prepare_media_report(j.input_path, j.output_path, out, j.error, err, prep_report_cb, &j) != 0;
        else if (host->prepare_media_progress)
            j.ok = host->prepare_media_progress(j.input_path, j.output_path, out, j.error, err, prep_progress_cb, &j) != 0;
        else
            j.ok = host->prepare_media(j.input_path, j.output_path, out, j.error, err) != 0;
        break;
    case 1:
        if (!host || !host->rebuild) missing("No rebuild callback.");
        else j.ok = host->rebuild(j.input_path, j.output_path, out, j.error, err, prep_progress_cb, &j) != 0;
        break;
    case 3:
        if (!host || !host->pgo_optimize) missing("No PGO optimize callback.");
        else j.ok = host->pgo_optimize(j.input_path, j.output_path, out, j.error, err, prep_progress_cb, &j) != 0;
        break;
    case 4:
        if (!host || !host->fmv_timing) missing("No FMV timing optimize callback.");
        else j.ok = host->fmv_timing(j.input_path, j.output_path, out, j.error, err, prep_progress_cb, &j) != 0;
        break;
    case 5:
        if (!host || !host->bios_prepare) missing("No BIOS prepare callback.");
        else if ((j.ok = host->bios_prepare(j.input_path, j.error, err, prep_progress_cb, &j) != 0))
            copy_str(j.output_path, sizeof j.output_path, "ok");
        break;
    case 6:
        j.ok = mods->import_resource(mods->user_data, j.resource_ids[0], j.resource_ids[1], j.resource_ids[2],
                                     j.resource_path, j.input_path, resource_report, &j, j.error, err) != 0;
        break;
    case 7:
        if (!host || !host->dlc_import) missing("No DLC import callback.");
        else run_dlc(j, host);
        break;
    default: break;
    }
    std::lock_guard<std::mutex> lock(g_prep_lock);
    j.done = 1;
}

// A fresh job of this kind for the model; the caller fills the rest before the start.
void new_job(LauncherModel* m, int kind, const char* input) {
    std::lock_guard<std::mutex> lock(g_prep_lock);
    std::memset(&g_prep_job, 0, sizeof g_prep_job);
    g_prep_job.model = m;
    g_prep_job.kind = kind;
    g_prep_job.progress = -1.0f;
    copy_str(g_prep_job.input_path, sizeof g_prep_job.input_path, input);
}

void show_busy(LauncherModel* m, const char* title, const char* status) {
    m->prep_busy = 1;
    m->prep_anim = 0.0f;
    m->prep_progress = -1.0f;
    m->prep_error[0] = '\0';
    m->job_error_seen[0] = '\0';
    m->job_error_scroll = 0;
    copy_str(m->prep_title, sizeof m->prep_title, title);
    copy_str(m->prep_status, sizeof m->prep_status, status);
}

void reopen_setup_if_asked(LauncherModel* m) {
    const LauncherHostJobs* host = jobs_of(m);
    if (m->setup_job_requested || (host && host->setup_required)) m->setup_reopen = 1;
    m->setup_job_requested = 0;
}

// The prepared image of a cancellable preparation is kept only when it identifies as the media did.
bool prepared_image_accepted(LauncherModel* m) {
    if (m->profile && m->profile->verify_disc) return m->disc_verdict == 1 || m->disc_verdict == 2;
    if (m->host.rom_sources || m->disc_count > 0) return m->rom_state == kVerdictVerified;
    return m->rom_loaded && m->rom_state != kVerdictWrong && m->rom_state != kVerdictUnreadable &&
           std::strcmp(m->size_text, "--") != 0;
}

void collect_image(LauncherModel* m, bool cancellable, bool cancelled, bool ok, const char* input, const char* output,
                   const char* error) {
    const LauncherHostJobs* host = jobs_of(m);
    if (cancellable) {
        m->prep_title[0] = '\0';
        if (cancelled) {
            copy_str(m->prep_status, sizeof m->prep_status, "Game image preparation canceled.");
            m->prep_error[0] = '\0';
            return;
        }
        if (ok && output[0] && std::strcmp(output, input) == 0) {
            char kept[1024];
            copy_str(kept, sizeof kept, m->rom_path);
            launcher_model_set_rom(m, output);
            if (prepared_image_accepted(m)) {
                lm_persist_setup_sidecars(m);
                m->media_ready = 1;
                copy_str(m->prep_status, sizeof m->prep_status, "Game image ready.");
                return;
            }
            char why[640];
            copy_str(why, sizeof why,
                     m->rom_message[0] ? m->rom_message
                                       : "The prepared game image could not be verified; previous selection retained.");
            launcher_model_set_rom(m, kept);
            m->prep_status[0] = '\0';
            copy_str(m->prep_error, sizeof m->prep_error, why);
            return;
        }
        m->prep_status[0] = '\0';
        copy_str(m->prep_error, sizeof m->prep_error,
                 error[0] ? error
                 : ok     ? "The prepared game image did not retain its original source."
                          : "Game image preparation failed; previous selection retained.");
        return;
    }
    if (ok && output[0]) {
        if (host && host->prepared_media) {
            host->prepared_media(host->user_data, output);
            if (host->dlc_count) m->dlc_installed_count = host->dlc_count(host->user_data);
        }
        launcher_model_set_rom(m, output);
        m->prep_error[0] = '\0';
        if (host && host->build_after_prepare && host->rebuild) {
            new_job(m, 1, m->rom_path);
            show_busy(m, "", "Building game…");
            prep_spawn_thread(m);
            return;
        }
        lm_bios_commit_pending(m);
        m->setup_job_requested = 0;
        m->media_ready = 1;
        copy_str(m->prep_status, sizeof m->prep_status, "Disc ready.");
        return;
    }
    lm_bios_rollback_pending(m);
    m->prep_status[0] = '\0';
    copy_str(m->prep_error, sizeof m->prep_error, error[0] ? error : "Disc prepare failed.");
    reopen_setup_if_asked(m);
    if (m->profile && m->profile->verify_disc) run_verify(m);
}

void collect_build(LauncherModel* m, int kind, bool ok, const char* output, const char* error) {
    static const char* const kDone[] = {"", "Build complete.", "", "FMV optimize complete.", "FMV timing applied."};
    static const char* const kRestart[] = {"", "Build complete — restarting…", "", "FMV optimize complete — restarting…",
                                           "FMV timing applied — restarting…"};
    static const char* const kFailed[] = {"", "Rebuild failed.", "", "FMV optimize failed.", "FMV timing apply failed."};
    const LauncherHostJobs* host = jobs_of(m);
    if (ok && output[0]) {
        copy_str(m->built_image_path, sizeof m->built_image_path, output);
        lm_bios_commit_pending(m);
        m->setup_job_requested = 0;
        lm_persist_setup_sidecars(m);
        m->media_ready = 1;
        m->prep_error[0] = '\0';
        if (host && host->relaunch_after_build) {
            copy_str(m->prep_status, sizeof m->prep_status, kRestart[kind]);
            m->action = kActionRelaunch;
        } else {
            copy_str(m->prep_status, sizeof m->prep_status, kDone[kind]);
        }
        return;
    }
    lm_bios_rollback_pending(m);
    m->prep_status[0] = '\0';
    copy_str(m->prep_error, sizeof m->prep_error, error[0] ? error : kFailed[kind]);
    reopen_setup_if_asked(m);
}

void collect_dlc(LauncherModel* m, PrepJob& j, bool ok) {
    const LauncherHostJobs* host = jobs_of(m);
    m->dlc_importing = 0;
    m->prep_title[0] = m->prep_error[0] = m->prep_status[0] = '\0';
    m->dlc_failed = !ok;
    std::free(m->dlc_report);
    m->dlc_report = j.dlc_report;
    std::free(j.dlc_entries);
    const size_t installed = j.dlc_installed, failed = j.dlc_count - j.dlc_installed;
    j.dlc_report = nullptr;
    j.dlc_entries = nullptr;
    if (installed > 0) {
        copy_str(m->dlc_last_path, sizeof m->dlc_last_path, j.output_path);
        m->dlc_installed_count = host && host->dlc_count ? host->dlc_count(host->user_data) : installed;
    }
    if (failed)
        std::snprintf(m->dlc_message, sizeof m->dlc_message, "%zu installed%s%zu failed", installed, ", ", failed);
    else
        std::snprintf(m->dlc_message, sizeof m->dlc_message, "%zu installed%s", installed,
                      host && host->dlc_restart_required ? "; restart to use" : "");
}

}  // namespace

int prep_spawn_thread(LauncherModel* m) {
    const LauncherHostJobs* host = jobs_of(m);
    try {
        std::thread(prep_thread_main, host, m->host.mod_provider).detach();
        return 1;
    } catch (const std::system_error&) {
        m->prep_busy = 0;
        m->prep_status[0] = '\0';
        copy_str(m->prep_error, sizeof m->prep_error, "Failed to start prepare thread.");
        return 0;
    }
}

void prep_progress_cb(PrepJob* job, const char* text, float progress) {
    if (!job) return;
    std::lock_guard<std::mutex> lock(g_prep_lock);
    job->progress = progress;
    if (text && *text) copy_str(job->status, sizeof job->status, text);
    job->updated = 1;
}

int prep_report_cb(PrepJob* job, const char* text, float progress) {
    if (!job) return 0;
    std::lock_guard<std::mutex> lock(g_prep_lock);
    if (job->cancel_requested) return 0;
    job->progress = std::isfinite(progress) && progress >= 0.0f && progress <= 1.0f ? progress : -1.0f;
    copy_str(job->status, sizeof job->status, text);
    job->updated = 1;
    return 1;
}

void launcher_model_start_prepare_disc(LauncherModel* m, const char* path) {
    const LauncherHostJobs* host = jobs_of(m);
    if (!m || m->prep_busy || !has_prepare(host) || !path || !*path) return;
    if (std::strlen(path) >= 1024) {
        copy_str(m->prep_error, sizeof m->prep_error, "The system source path is too long.");
        return;
    }
    if (m->host.needs_system_key) copy_str(m->wad_path, sizeof m->wad_path, path);
    if (m->host.needs_system_key && !m->system_key_ready) {
        copy_str(m->pending_system_media_path, sizeof m->pending_system_media_path, path);
        return;
    }
    m->pending_system_media_path[0] = '\0';
    const bool cancellable = host->prepare_cancellable && host->prepare_media_report;
    if (!cancellable && std::strcmp(path, m->rom_path) != 0) {
        launcher_model_set_rom(m, path);
        lm_persist_setup_sidecars(m);
    }
    new_job(m, 0, path);
    g_prep_job.cancellable = cancellable;
    show_busy(m, cancellable ? "Preparing game image" : "", "Preparing disc image…");
    prep_spawn_thread(m);
}

void launcher_model_start_build(LauncherModel* m, int kind, const char* title, const char* status) {
    if (!m || m->prep_busy || !m->rom_path[0] || (kind != 1 && kind != 3 && kind != 4)) return;
    new_job(m, kind, m->rom_path);
    show_busy(m, title, status);
    prep_spawn_thread(m);
}

void launcher_model_cancel_prepare(LauncherModel* m) {
    const LauncherHostJobs* host = jobs_of(m);
    if (!m || !host || !host->prepare_media_report || !m->prep_busy) return;
    std::lock_guard<std::mutex> lock(g_prep_lock);
    if (g_prep_job.model == m && g_prep_job.cancellable) g_prep_job.cancel_requested = 1;
}

void launcher_model_import_dlcs(LauncherModel* m, const char* const* paths, size_t count) {
    const LauncherHostJobs* host = jobs_of(m);
    if (!m || !host || !host->dlc_import || m->prep_busy || !paths || !count) return;
    if (m->host.needs_system_key && !m->system_key_ready) {
        m->dlc_failed = 1;
        copy_str(m->dlc_message, sizeof m->dlc_message, "Common key required in Settings");
        return;
    }
    constexpr size_t kLine = 1056;
    if (count > (SIZE_MAX - 1) / kLine || count > SIZE_MAX / sizeof(DlcEntry)) {
        m->dlc_failed = 1;
        copy_str(m->dlc_message, sizeof m->dlc_message, "Too many DLC files selected");
        return;
    }
    auto* entries = static_cast<DlcEntry*>(std::calloc(count, sizeof(DlcEntry)));
    auto* report = static_cast<char*>(std::calloc(count * kLine + 1, 1));
    if (!entries || !report) {
        std::free(entries);
        std::free(report);
        m->dlc_failed = 1;
        copy_str(m->dlc_message, sizeof m->dlc_message, "Not enough memory to import the selection");
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const char* p = paths[i];
        copy_str(entries[i].path, sizeof entries[i].path, p);
        if (!p || !*p || std::strlen(p) >= sizeof entries[i].path)
            copy_str(entries[i].result, sizeof entries[i].result, "Invalid or overlong DLC path");
    }
    new_job(m, 7, "");
    g_prep_job.dlc_entries = entries;
    g_prep_job.dlc_count = count;
    g_prep_job.dlc_report = report;
    g_prep_job.dlc_report_size = count * kLine + 1;
    std::free(m->dlc_report);
    m->dlc_report = nullptr;
    show_busy(m, "Importing DLC", "Importing DLC");
    m->dlc_importing = 1;
    m->dlc_failed = 0;
    if (!prep_spawn_thread(m)) {
        std::free(entries);
        std::free(report);
        g_prep_job.dlc_entries = nullptr;
        g_prep_job.dlc_report = nullptr;
        m->dlc_importing = 0;
        m->dlc_failed = 1;
        copy_str(m->dlc_message, sizeof m->dlc_message, m->prep_error);
    }
}

void launcher_model_poll_prepare_disc(LauncherModel* m) {
    if (!m || !m->prep_busy) return;
    m->prep_anim += 0.02f;
    if (m->prep_anim > 1.0f) m->prep_anim = 0.0f;
    PrepJob& j = g_prep_job;
    bool cancellable, cancelled, ok;
    int kind;
    char input[1024], output[1024], error[640];
    {
        std::lock_guard<std::mutex> lock(g_prep_lock);
        if (j.model != m) return;
        if (j.updated) {
            if (j.cancellable || j.progress >= 0.0f) m->prep_progress = j.progress;
            if (j.status[0]) copy_str(m->prep_status, sizeof m->prep_status, j.status);
            j.updated = 0;
        }
        if (!j.done) return;
        cancellable = j.cancellable != 0;
        cancelled = j.cancel_requested != 0;
        kind = j.kind;
        ok = j.ok != 0;
        copy_str(input, sizeof input, j.input_path);
        copy_str(output, sizeof output, j.output_path);
        copy_str(error, sizeof error, j.error);
        j.model = nullptr;
    }
    m->prep_busy = 0;
    m->prep_progress = -1.0f;
    switch (kind) {
    case 0:
    case 2: collect_image(m, cancellable, cancelled, ok, input, output, error); break;
    case 1:
    case 3:
    case 4: collect_build(m, kind, ok, output, error); break;
    case 5:
        m->prep_title[0] = '\0';
        if (ok) {
            lm_bios_commit_pending(m);
            launcher_model_refresh_bios_status(m);
            m->prep_error[0] = '\0';
            copy_str(m->prep_status, sizeof m->prep_status, "BIOS ready.");
        } else {
            lm_bios_rollback_pending(m);
            m->prep_status[0] = '\0';
            copy_str(m->prep_error, sizeof m->prep_error, error[0] ? error : "BIOS prepare failed.");
        }
        reopen_setup_if_asked(m);
        break;
    case 6:
        m->prep_title[0] = m->prep_status[0] = '\0';
        launcher_mod_set_message(m, ok ? "Content imported. Changes apply on PLAY."
                                    : error[0] ? error
                                               : "Content import failed; previous selection retained.");
        break;
    case 7: collect_dlc(m, j, ok); break;
    default: break;
    }
}

void launcher_model_start_resource_import(LauncherModel* m, const char* package_id, const char* feature_id,
                                          const char* resource_id, const char* path, const char* game_path) {
    const VantorLauncherCModProvider* mods = m ? m->host.mod_provider : nullptr;
    if (!mods || !mods->import_resource || m->prep_busy) return;
    if (!game_path || !*game_path) {
        launcher_mod_set_message(m, "Select your game image before importing content.");
        return;
    }
    const char* ids[3] = {package_id, feature_id, resource_id};
    bool fits = path && *path && std::strlen(path) < sizeof g_prep_job.resource_path &&
                std::strlen(game_path) < sizeof g_prep_job.input_path;
    for (const char* id : ids) fits = fits && id && *id && std::strlen(id) < sizeof g_prep_job.resource_ids[0];
    if (!fits) {
        launcher_mod_set_message(m, "The selected resource path is too long or invalid.");
        return;
    }
    new_job(m, 6, game_path);
    for (int i = 0; i < 3; ++i) copy_str(g_prep_job.resource_ids[i], sizeof g_prep_job.resource_ids[i], ids[i]);
    copy_str(g_prep_job.resource_path, sizeof g_prep_job.resource_path, path);
    g_prep_job.start_queued = 1;
    show_busy(m, "Importing game content", "Checking your files and preparing content...");
}

void launcher_model_start_queued_prepare(LauncherModel* m) {
    if (!m || !m->prep_busy) return;
    {
        std::lock_guard<std::mutex> lock(g_prep_lock);
        if (g_prep_job.model != m || !g_prep_job.start_queued) return;
        g_prep_job.start_queued = 0;
    }
    if (!prep_spawn_thread(m)) launcher_mod_set_message(m, m->prep_error);
}
