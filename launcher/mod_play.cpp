// The mod step of Play: a synchronous commit, or the preparation job that the frame loop collects;
// and the idle preparation of an unchanged selection.
#include <cstring>
#include <exception>

#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/netplay_text.h"

namespace {

// Shown when a launch fails with no reason: launch_failed falls back to it for a null or an empty
// text.
constexpr const char* kFailed = "The mod operation failed.";

// A failed launch: the text on the mods page (under the changed feature's row when its commit was
// refused), the armed launch dropped.
void launch_failed(LauncherModel* m, const char* text, bool commit = false) {
    launcher_mod_set_message(m, text && *text ? text : kFailed);
    // launcher_mod_set_message empties mod_refused, so this copy has to follow it; done earlier,
    // the mark under the feature's row would be lost.
    if (commit) std::memcpy(m->mod_refused, m->mod_changed, sizeof m->mod_refused);
    m->launch_state = 0;
    launcher_model_set_view(m, kViewMods);
}

// Clears the status and any refusal mark before raising Play, so no message from an earlier
// attempt stays behind.
void launch_now(LauncherModel* m) {
    launcher_mod_set_message(m, "");
    m->action = kActionPlay;
}

// The provider's revision remembered as prepared for Play; false (error set) when asking it threw.
bool remember_for_play(LauncherModPreparation* prep, const VantorLauncherCModProvider* p, const char* target) {
    // selection_revision is provider code and may throw. The exception stops here and becomes
    // error_text, which play_outcome shows when it is called with 3.
    try {
        prep->remember(p, target, p->selection_revision(p->user_data));
        return true;
    } catch (const std::exception& e) {
        np_copy_text(prep->error_text, sizeof prep->error_text,
                     *e.what() ? e.what() : "The mod preparation callback raised an exception.");
    } catch (...) {
        np_copy_text(prep->error_text, sizeof prep->error_text, "The mod preparation callback raised an exception.");
    }
    return false;
}

// The outcome of a request or a direct queue: 1 launch, 2 wait for the job, 3 failure.
bool play_outcome(LauncherModel* m, LauncherModPreparation* prep, int r) {
    if (r == 1) {
        launch_now(m);
        return true;
    }
    // The job is merely started here. launcher_mod_collect_launch raises Play later, so true means
    // launched or under way.
    if (r == 2) {
        prep->job.start();
        return true;
    }
    launch_failed(m, prep->error_text);
    return false;
}

}  // namespace

// Sets the notice and the status line together and drops the refusal mark. A caller that wants the
// mark sets it afterwards.
void launcher_mod_set_message(LauncherModel* m, const char* text) {
    np_copy_text(m->notice, sizeof m->notice, text);
    m->mod_refused[0] = '\0';
    np_copy_text(m->mod_status, sizeof m->mod_status, text);  // the mods page's status line
}

// Runs the provider's commit, then the BIOS check, on the calling thread. It returns true when
// both pass or do not apply, and leaves raising the action to the caller. A refused commit returns
// before the BIOS is looked at.
bool mod_commit_launch(LauncherModel* m) {
    if (!m) return true;
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (p && p->commit) {
        LauncherModPreparation sync;  // only its error text and commit are used
        if (!sync.commit_on_ui(p->commit, p->last_error, p->user_data, launcher_model_effective_rom_path(m))) {
            launcher_mod_set_message(m, sync.error_text);
            std::memcpy(m->mod_refused, m->mod_changed, sizeof m->mod_refused);  // shown by that feature's row
            return false;
        }
    }
    // The status is refreshed first, so bios_ok is current when it is tested. With neither check
    // set, bios_required alone does not hold the launch back here.
    if (m->host.bios_required && (m->host.bios_check || m->host.bios_check_simple)) {
        launcher_model_refresh_bios_status(m);
        if (!m->bios_ok) {
            launcher_mod_set_message(m, m->bios_status[0] ? m->bios_status : "Select a valid BIOS first.");
            return false;
        }
    }
    return true;
}

// Without a preparation object the commit runs at once. With one, Play is raised directly, after a
// synchronous commit, or later when the job is collected.
bool launcher_mod_play(LauncherModel* m) {
    LauncherModPreparation* prep = s_launch_commit;
    if (!prep) {
        if (mod_commit_launch(m)) {
            m->action = kActionPlay;
            return true;
        }
        return m->action == kActionPlay;
    }
    // A press during a running job changes nothing; the error text and auto_blocked are reset once
    // no job runs.
    if (prep->job.busy) return true;
    prep->error_text[0] = '\0';
    prep->auto_blocked = false;
    const char* target = launcher_model_effective_rom_path(m);
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p || !p->commit) {
        launch_now(m);
        return true;
    }
    // In a running game, or with a provider that has no preparation callback, the commit is made
    // right here and no job is queued.
    if (m->host.in_game || (!p->prepare_for_commit && !p->prepare_in_background)) {
        if (prep->commit_on_ui(p->commit, p->last_error, p->user_data, target)) {
            launch_now(m);
            return true;
        }
        launch_failed(m, prep->error_text, true);
        return false;
    }
    int r;
    // request needs check_prepared plus a prepare_for_commit or a revision; other providers are
    // queued directly. A revision callback that throws ends this press as outcome 3.
    if (p->check_prepared && (p->prepare_for_commit || p->selection_revision)) {
        if (p->selection_revision && !remember_for_play(prep, p, target)) return play_outcome(m, prep, 3);
        r = prep->request(p, target, true);
    } else {
        // The collect step launches only when launch_after is set, so it is set before the job is
        // queued.
        prep->launch_after = true;
        r = prep->queue_direct(p, target, p->prepare_for_commit != nullptr) ? 2 : 3;
    }
    return play_outcome(m, prep, r);
}

// Returns true just when Play was raised. A finished job passes through the cancel test, its own
// result, the two-phase check and commit, and then launch_after.
bool launcher_mod_collect_launch(LauncherModel* m, LauncherModPreparation* prep) {
    if (!prep || !prep->job.finished()) return false;
    LauncherModCommitJob& job = prep->job;
    job.collect();
    // Cancel is tested before success, so a job that finished well after the player canceled still
    // does not launch.
    if (job.cancel_requested.load()) {
        launcher_mod_set_message(m, "Preparation canceled.");
        m->launch_state = 0;
        return false;
    }
    if (!job.succeeded) {
        launch_failed(m, prep->error_text[0] ? prep->error_text : job.error_text, true);
        return false;
    }
    // A two-phase job has only prepared; the commit is still due here. The check runs first
    // because the selection may have changed meanwhile: 0 asks for a new Play, 1 goes on, any
    // other value is an error.
    if (prep->two_phase) {
        int state;
        try {
            // Without a check the preparation stands as done.
            state = prep->check_fn ? prep->check_fn(prep->user, prep->commit_target.c_str()) : 1;
        } catch (const std::exception& e) {
            launch_failed(m, *e.what() ? e.what() : "The mod commit callback raised an exception.");
            return false;
        } catch (...) {
            launch_failed(m, "The mod commit callback raised an exception.");
            return false;
        }
        if (state == 0) {
            launcher_mod_set_message(m, "Selected media changed. Choose Play to prepare it again.");
            m->launch_state = 0;
            return false;
        }
        if (state != 1) {
            const char* e = prep->error_fn ? prep->error_fn(prep->user) : nullptr;
            launch_failed(m, e);
            return false;
        }
        // Commits for commit_target, the same path the check was given, not the model's current
        // one.
        if (!prep->commit_on_ui(prep->commit_fn, prep->error_fn, prep->user, prep->commit_target.c_str())) {
            launch_failed(m, prep->error_text, true);
            return false;
        }
    }
    // A job started without a launch request ends here: its message is cleared and nothing is
    // launched.
    if (!prep->launch_after) {
        launcher_mod_set_message(m, "");
        return false;
    }
    launch_now(m);
    return true;
}

// Does nothing while a job runs or is pending, a launch is armed, no image is loaded or a netplay
// view is open.
void launcher_mod_idle_prepare(LauncherModel* m, LauncherModPreparation* prep) {
    if (!prep || prep->job.busy || provider_job_pending() || m->launch_state != 0 || !m->rom_loaded) return;
    const int v = m->view;
    if (v == kViewLobbyBrowser || v == kViewLobbyRoom || v == kViewNetplayMode || v == kViewNetplayPage) return;
    const int r = prep->prepare_if_changed(m->host.mod_provider, m->host.in_game != 0, launcher_model_effective_rom_path(m));
    // No launch is armed at this point, so the failure needs a message and the mods page but not
    // launch_failed.
    if (r == 3) {
        launcher_mod_set_message(m, prep->error_text);
        launcher_model_set_view(m, kViewMods);
    } else if (r == 1) {
        launcher_mod_set_message(m, "");
    } else if (r == 2) {
        prep->job.start();
    }
}
