#include "host/host_session.h"

#include <SDL.h>

#include "settings/game_identity.h"
#include "host/audio_setup.h"
#include "host/display_loss.h"
#include "host/end_of_run.h"
#include "host/frame_loop.h"
#include "host/input_script.h"
#include "host/pacing.h"
#include "host/run_options.h"
#include "host/runtime_setup.h"
#include "host/script_exit.h"
#include "host/stop_signals.h"
#include "host/video_setup.h"
#include "persist/feedback_replay.h"
#include "settings/app_config.h"
#include "sound/audio_device.h"

namespace {

// Window, renderer, texture, audio device and overlay, in that order; 0 or the exit code.
int open_host_video_audio(const RunOptions& opts) {
    const bool need_audio = !opts.capture_mode && !opts.benchmark;
    if (int rc = video_setup_sdl(need_audio)) return rc;
    video_apply_widescreen(g_app_config);
    if (int rc = video_setup_window(g_app_config, opts, kGameTitle)) return rc;
    if (int rc = video_setup_renderer(g_app_config, opts)) return rc;
    if (int rc = video_setup_texture()) return rc;
    if (!g_no_audio_device)
        if (int rc = audio_setup_device(g_app_config, opts)) return rc;
    video_setup_overlay();
    return 0;
}

uint64_t pacer_deadline(uint64_t now) { return ostrel_frame_pacer_deadline(&g_frame_pacer, now); }

FrameLoopHost loop_host(const RunOptions& opts) {
    FrameLoopHost h{};
    h.window = g_window;
    h.renderer = g_renderer;
    h.texture = g_video_texture;
    h.texture_filtered = &g_texture_filtered;
    h.menu = g_overlay.menu;
    h.view_mode = &g_overlay.view_mode;
    h.hd_requested = g_hd_requested;
    h.hd_scale = g_hd_scale;
    h.fullscreen_setting = &g_app_config.fullscreen;
    h.renderer_vsync = &g_renderer_vsync;
    h.debug = g_runtime.debug.present;
    h.rb_digest = g_runtime.rb_digest;
    h.frame_log = g_runtime.frame_log;
    h.audio_device_open = s_audio.id != 0;
    h.counter_frequency = g_runtime.counter_frequency;
    // Fast-forward and uncapped measurement runs are not paced.
    h.pacer_deadline = opts.runtime_uncapped ? nullptr : pacer_deadline;
    h.wait_until = genesis_host_wait_until;
    return h;
}

}  // namespace

int host_run_session(std::vector<uint8_t>& image, const std::string& rom_path) {
    const RunOptions& opts = g_run_options;
    if (int rc = open_host_video_audio(opts)) {
        end_of_run_abort_teardown();
        return rc;
    }
    if (int rc = runtime_setup(image, rom_path, opts)) {
        end_of_run_abort_teardown();
        return rc;
    }
    genesis_replay_setup_done();
    display_loss_files_ready(1);
    const FrameLoopResult r = host_frame_loop(loop_host(opts), opts);
    display_loss_files_ready(0);
    if (r.script_exit) {
        // The script finished the run's files; the rest (evidence, HD timings, SDL) is the common teardown.
        const int code = host_script_exit(r.frames, g_input_script.req.exit_code, opts.benchmark != 0);
        end_of_run_release();
        // The release writes the HD timings; the replay's files closed in the script's exit.
        return end_of_run_failed_write() ? 2 : code;
    }
    if (opts.capture_mode) capture_report(opts, r.captures, r.frames);
    const int code = end_of_run(r, opts);
    // A run stopped by a signal did not reach its end, whatever else it finished.
    return g_host_stop_signal ? 128 + g_host_stop_signal : code;
}
