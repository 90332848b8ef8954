// The sidecar files the next start of a game build reads ("rom.cfg", "disc.cfg", "bios.cfg"), the
// BIOS choice of the setup wizard with its rollback, and the BIOS generate step.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"

namespace {

const LauncherHostJobs* jobs_of(const LauncherModel* m) { return m->host.jobs; }

const char* disc_path(const LauncherModel* m, int i) {
    if (m->disc_paths[i][0]) return m->disc_paths[i];
    if (m->host.discs && m->host.discs[i].default_path) return m->host.discs[i].default_path;
    return "";
}

// A file the launcher wrote: every line is empty or names a file that exists. Anything else in a
// folder's "bios.cfg" (or the other names) is someone else's and is left alone.
bool in_launcher_form(const std::string& path) {
    std::string why;
    FILE* f = outside_file_stream(path.c_str(), UINT64_MAX, &why);
    if (!f) return false;
    std::string text;
    char buf[1024];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= 8192;) text.append(buf, n);
    std::fclose(f);
    if (text.size() > 8192) return false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (!line.empty() && !lm_path_readable(line.c_str())) return false;
        at = end + 1;
    }
    return true;
}

std::string sidecar_path(const char* dir, const char* name) {
    if (!dir || !*dir) return name;
    std::string p = dir;
    if (p.back() != '/' && p.back() != '\\') p += '/';
    return p + name;
}

void write_all(const char* dir, const char* rom, const char* disc, const char* bios) {
    lm_write_sidecar_in_dir(dir, "rom.cfg", rom);
    lm_write_sidecar_in_dir(dir, "disc.cfg", disc);
    lm_write_sidecar_in_dir(dir, "bios.cfg", bios);
}

void restore_previous_bios(LauncherModel* m) {
    copy_str(m->bios_path, sizeof m->bios_path, m->bios_previous_path);
    m->bios_rollback_pending = 0;
    m->bios_previous_path[0] = m->bios_pending_generate_path[0] = '\0';
    launcher_model_refresh_bios_status(m);
    lm_persist_setup_sidecars(m);
}

}  // namespace

void lm_write_sidecar_in_dir(const char* dir, const char* name, const char* content) {
    if (!name || !*name) return;
    const std::string path = sidecar_path(dir, name);
    if (path.size() > 1099) return;  // does not fit: skipped, never cut
    if (!content || !*content) {
        if (in_launcher_form(path)) std::remove(path.c_str());
        return;
    }
    const std::string text = std::string(content) + "\n";
    if (!vantor_atomic_file_store(path.c_str(), text.data(), text.size()))
        std::fprintf(stderr, "[launcher] %s\n", vantor_atomic_file_why());  // the output rule's line
}

std::string lm_sidecar_disc_text(const LauncherModel* m) {
    std::string media = m->rom_path;
    if (m->disc_count <= 1) return media;
    std::string joined;
    int ready = 0;
    for (int i = 0; i < m->disc_count && i < kLauncherDiscs; ++i) {
        const char* p = disc_path(m, i);
        if (joined.size() + std::strlen(p) + 2 > 4159) return media;
        if (*p && lm_path_readable(p)) ++ready;
        if (i) joined += '\n';
        joined += p;
    }
    return ready >= 1 ? joined : media;
}

void lm_persist_setup_sidecars(LauncherModel* m) {
    if (!m) return;
    const char* media = m->rom_path;
    const char* bios = m->host.bios_required && m->bios_path[0] ? m->bios_path : "";
    const std::string disc = lm_sidecar_disc_text(m);
    const LauncherHostJobs* host = jobs_of(m);
    if (!host || !host->no_sidecar_files) {
        write_all(nullptr, media, disc.c_str(), bios);
        char exe[1024];
        if (lm_running_exe_dir(exe, sizeof exe)) write_all(exe, media, disc.c_str(), bios);
        const char* built = m->built_image_path;
        const char* a = std::strrchr(built, '/');
        const char* b = std::strrchr(built, '\\');
        const char* cut = a > b ? a : b;
        if (cut && cut > built && cut - built <= 1023) {
            const std::string dir(built, size_t(cut - built));
            write_all(dir.c_str(), media, disc.c_str(), bios);
        }
    }
    if (!host) return;
    if (m->disc_count > 1 && host->save_disc_sidecars) {
        const char* discs[kLauncherDiscs];
        const int n = m->disc_count < kLauncherDiscs ? m->disc_count : kLauncherDiscs;
        for (int i = 0; i < n; ++i) discs[i] = disc_path(m, i);
        host->save_disc_sidecars(host->user_data, discs, n, bios);
    } else if (host->save_sidecars) {
        host->save_sidecars(host->user_data, media, bios, media[0] ? media : nullptr);
    }
}

void lm_bios_commit_pending(LauncherModel* m) {
    if (!m->bios_rollback_pending) return;
    m->bios_rollback_pending = 0;
    m->bios_previous_path[0] = m->bios_pending_generate_path[0] = '\0';
    lm_persist_setup_sidecars(m);
}

void lm_bios_rollback_pending(LauncherModel* m) {
    if (m->bios_rollback_pending) restore_previous_bios(m);
}

void launcher_model_request_bios_path(LauncherModel* m, const char* path) {
    if (!m) return;
    char candidate[512] = {};
    if (path && *path) {
        char real[4096];
        copy_str(candidate, sizeof candidate, realpath(path, real) ? real : path);
    }
    if (std::strcmp(candidate, m->bios_path) == 0) return;
    auto finish = [&] {
        copy_str(m->bios_path, sizeof m->bios_path, candidate);
        m->bios_pending_generate_path[0] = m->bios_previous_path[0] = '\0';
        m->bios_rollback_pending = 0;
        launcher_model_refresh_bios_status(m);
        lm_persist_setup_sidecars(m);
    };
    if (!m->host.bios_check && !m->host.bios_check_simple) return finish();
    BiosCheckResult r{};
    const int ran = m->host.bios_check ? m->host.bios_check(m->host.bios_user_data, candidate, m->rom_path, &r)
                                  : m->host.bios_check_simple(candidate, &r);
    if (!ran) {
        r = BiosCheckResult{};
        copy_str(r.status_text, sizeof r.status_text, "BIOS verification failed.");
        r.needs_generate = candidate[0] != 0;
    }
    r.status_text[sizeof r.status_text - 1] = '\0';
    if (!candidate[0] || (r.valid && !r.needs_generate)) return finish();
    if (!r.needs_generate) {
        copy_str(m->bios_status, sizeof m->bios_status, r.status_text[0] ? r.status_text : "That file is not a usable BIOS.");
        m->bios_error_shown = 1;
        return;
    }
    copy_str(m->bios_pending_generate_path, sizeof m->bios_pending_generate_path, candidate);
    char kept[256];
    copy_str(kept, sizeof kept,
             r.status_text[0] ? r.status_text
                              : "This retail BIOS is not compiled into the current build. Generate & rebuild to add it "
                                "(or Use OpenBIOS).");
    copy_str(m->bios_status, sizeof m->bios_status, kept);
    if (m->setup_wizard_open) {
        if (!m->bios_rollback_pending) copy_str(m->bios_previous_path, sizeof m->bios_previous_path, m->bios_path);
        copy_str(m->bios_path, sizeof m->bios_path, candidate);
        m->bios_rollback_pending = 1;
        launcher_model_refresh_bios_status(m);
        if (!m->bios_status[0]) copy_str(m->bios_status, sizeof m->bios_status, kept);
    } else {
        m->bios_confirm_switch = 1;
    }
}

void lm_bios_kick_generate(LauncherModel* m) {
    if (!m || m->prep_busy) return;
    const LauncherHostJobs* host = jobs_of(m);
    if (host && host->bios_generate_supported) {
        m->setup_wizard_open = 0;
        m->bios_confirm_switch = 0;
        if (host->bios_prepare && m->bios_path[0]) {
            std::lock_guard<std::mutex> lock(g_prep_lock);
            std::memset(&g_prep_job, 0, sizeof g_prep_job);
            g_prep_job.model = m;
            g_prep_job.kind = 5;
            g_prep_job.progress = -1.0f;
            copy_str(g_prep_job.input_path, sizeof g_prep_job.input_path, m->bios_path);
        } else if (m->rom_path[0] && (host->prepare_media || host->prepare_media_progress)) {
            lm_persist_setup_sidecars(m);
            launcher_model_start_prepare_disc(m, m->rom_path);
            m->setup_job_requested = 0;
            return;
        } else {
            lm_bios_rollback_pending(m);
            m->setup_wizard_open = 1;
            m->setup_job_requested = 0;
            return;
        }
        m->prep_busy = 1;
        m->prep_anim = 0.0f;
        m->prep_progress = -1.0f;
        m->prep_error[0] = '\0';
        copy_str(m->prep_title, sizeof m->prep_title, "Prepare this BIOS");
        copy_str(m->prep_status, sizeof m->prep_status, "Compiling your BIOS for this build…");
        prep_spawn_thread(m);
    } else {
        lm_bios_rollback_pending(m);
    }
    m->setup_job_requested = 0;
}

const char* launcher_model_setup_bios_regen_blocker(const LauncherModel* m) {
    const LauncherHostJobs* host = m ? jobs_of(m) : nullptr;
    if (!host || !host->bios_generate_supported || !m->host.bios_required || !m->bios_path[0] || !m->bios_needs_generate)
        return nullptr;
    if (m->prep_busy) return "Wait for the current job to finish";
    if (host->bios_prepare) return nullptr;
    if (!host->prepare_media_progress && !host->prepare_media) return "Generate is unavailable (project/SDK not found)";
    if (!m->rom_loaded || !m->rom_path[0] || std::strcmp(m->size_text, "--") == 0) return "Select a disc image first";
    if (m->disc_count > 1 && launcher_model_discs_ready_count(m) < m->disc_count) return "Locate every disc of the set first";
    if (m->profile && m->profile->disc_based && (m->disc_verdict == 0 || m->disc_verdict == 3))
        return "Disc image not accepted";
    return nullptr;
}

int launcher_model_can_finish_setup(const LauncherModel* m) {
    if (!m || m->prep_busy || !m->rom_loaded || !m->rom_path[0]) return 0;
    if (m->host.bios_required && !m->bios_ok) return 0;
    if (m->disc_count > 1 && launcher_model_discs_ready_count(m) < m->disc_count) return 0;
    const LauncherHostJobs* host = jobs_of(m);
    if (host && host->setup_required && !m->media_ready) return 0;
    if (!(m->profile && m->profile->disc_based)) return 1;
    return m->disc_verdict != 0 && m->disc_verdict != 3;
}

bool launcher_model_can_open_mods(const LauncherModel* m) {
    if (!m || m->stop_requested || m->prep_busy) return false;
    if (!(m->profile && m->profile->disc_based)) return true;
    return m->rom_path[0] && m->disc_verdict == 1;
}
