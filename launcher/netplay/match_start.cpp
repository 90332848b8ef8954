#include "launcher/netplay/match_start.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/script_driver.h"

namespace {

double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A failed mod apply is tried again at most once a second, not every frame.
double s_apply_failed_at = -1.0;

}  // namespace

double (*g_np_clock)() = steady_seconds;

int np_auto_input_delay(bool rollback, int rtt) {
    if (!rollback) {
        if (rtt <= 0) return 4;
        long long r = std::min(rtt, 60000);
        return static_cast<int>(std::min<long long>((r * 60 + 999) / 1000 + 3, 20));
    }
    if (rtt < 50) return 4;
    if (rtt < 80) return 5;
    if (rtt < 120) return 7;
    if (rtt < 160) return 8;
    if (rtt < 200) return 9;
    return 10;
}

int np_auto_prediction(int input_delay) { return std::min(std::max(input_delay, 2) + 4, 16); }

int np_lobby_start(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np) {
    void* ud = np->user_data;
    if (np->set_rollback_enabled) np->set_rollback_enabled(ud, m->np_rollback ? 1 : 0);
    if (np->rollback_enabled) m->np_rollback = np->rollback_enabled(ud) != 0;
    const bool rollback = m->np_rollback;
    const int rtt = np_lobby_max_peer_rtt_ms(np);
    if (!m->np_manual_delay && np->set_input_delay) {
        m->np_input_delay = np_auto_input_delay(rollback, rtt);
        np->set_input_delay(ud, m->np_input_delay);
    }
    if (rollback && !m->np_manual_prediction && np->set_prediction_window) {
        m->np_prediction = np_auto_prediction(m->np_input_delay);
        np->set_prediction_window(ud, m->np_prediction);
    }
    if (np->set_mods_ready) np->set_mods_ready(ud, !np->mod_plan_missing || np->mod_plan_missing(ud) == 0);
    if (np->start_match && np->start_match(ud, &m->settings) == 0) {
        m->np_status[0] = '\0';
        if (np->launch_ready && np->launch_ready(ud))
            np_try_launch(m);
        else
            np_copy_text(m->np_status, sizeof m->np_status, "Starting match\u2026");
        return 1;
    }
    np_copy_text(m->np_status, sizeof m->np_status,
                 "Could not start lobby (need at least two players, or server rejected start).");
    return 0;
}

void np_try_launch(LauncherModel* m) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    if (!np || !np->launch_info) return;
    NpLaunchRecord rec;
    std::memset(&rec, 0, sizeof rec);
    if (!np->launch_info(np->user_data, &rec) || !rec.enabled) return;
    const char* noun = m->host.media_noun && *m->host.media_noun ? m->host.media_noun : "ROM";
    if (!launcher_model_can_launch(m)) {
        std::fprintf(stderr, "netplay: launch refused: no verified %s selected\n", noun);
        np_format(m->np_status, sizeof m->np_status, "Cannot start: select your %s first.", noun);
        if (np->clear_launch) np->clear_launch(np->user_data);
        return;
    }
    const VantorLauncherCModProvider* mp = m->host.mod_provider;
    if (mp && mp->apply_lobby_mods) {
        const double now = g_np_clock();
        if (s_apply_failed_at >= 0.0 && now - s_apply_failed_at < 1.0 && now >= s_apply_failed_at) return;
        bool ok = launcher_model_prepare_rom_patch(m) != 0 &&
                  mp->apply_lobby_mods(mp->user_data, launcher_model_effective_rom_path(m)) != 0;
        if (!ok) {
            s_apply_failed_at = now;
            const char* why = mp->last_error ? mp->last_error(mp->user_data) : nullptr;
            np_copy_text(m->notice, sizeof m->notice, why && *why ? why : "The mod operation failed.");
            np_format(m->np_status, sizeof m->np_status, "Cannot start: %s",
                      m->notice[0] ? m->notice : "this lobby's mods could not be applied on this machine.");
            return;  // the agreed launch stays pending
        }
        s_apply_failed_at = -1.0;
    }
    m->np_launch = rec;
    if (launcher_script_active())
        std::fprintf(stderr, "[dbg] netplay-launch delay=%d slot=%d enabled=%d\n", rec.input_delay, rec.slot,
                     rec.enabled);
    if (np->clear_launch) np->clear_launch(np->user_data);
    m->action = kActionPlay;
}
