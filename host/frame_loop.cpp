// One pass of the host frame loop, in its fixed order.
#include "host/frame_loop.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>

#include "host/end_of_run.h"
#include "host/frame_loop_services.h"
#include "host/runtime_setup.h"
#include "host/input.h"
#include "host/input_script.h"
#include "host/overlay_menu.h"
#include "host/sim_step.h"
#include "host/stop_signals.h"
#include "guest/guest_state.h"
#include "files/atomic_file.h"
#include "persist/local_states.h"
#include "sound/audio_device.h"
#include "sound/audio_flush.h"
#include "sound/wav_capture.h"
#include "vdp/vdp_render.h"

FrameLoop g_loop;

namespace {

constexpr uint32_t kAudioQueueReportFrames = 300;

// The pass's digest scratch record (rollback digests are computed into it).
uint64_t s_digest_scratch[kRbDigestWords];

uint64_t counter_now() { return SDL_GetPerformanceCounter(); }

int run_guest_frame(FrameLoop* L) {
    // The mix writes every sample it counts and every reader stops at the counts: no clearing.
    s_fm_count = 0;
    s_psg_count = 0;
    // The frame is drawn over: a snapshot's picture must be made first, and under the menu no frame is
    // noted, so the thumbnail a menu save takes is the one about to go.
    genesis_local_states_release_frame();
    if (L->host.menu && vantor_runtime_ui_is_open(L->host.menu)) genesis_local_states_settle_live();
    g_input_frame = L->frame;
    SimInput in;
    collect_sim_input(&in);
    const SimAudioOut out{s_fm_accum, kFmAccumFrames, &s_fm_count, s_psg_accum, kPsgAccumSamples, &s_psg_count};
    const SimHooks hooks{live_pre_raster, genesis_indexed_sink_adapter, &s_direct_pixels, live_post_drain, nullptr,
                         &s_custom_producer};
    // Re-simulated ticks draw and sound as live ones do, without the live flush.
    static const SimHooks resim{live_pre_raster, genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, nullptr,
                                &s_custom_producer};
    const bool probe = rb_probe_armed();
    g_rb_probe_resim_hooks = &resim;
    if (probe) rb_probe_pre_tick();
    const int go_on = genesis_sim_step(&in, &out, &hooks);
    if (probe) rb_probe_post_tick();
    if (go_on && L->host.rb_digest) genesis_rb_digest(s_digest_scratch);
    L->fm_produced = s_fm_count;
    L->psg_produced = s_psg_count;
    return go_on;
}

void wav_window(FrameLoop* L) {
    const RunOptions& o = *L->opts;
    if (o.capture_wav.empty() || L->wav_stopped) return;
    if (!L->wav_started) {
        if (L->frame < o.capture_from) return;
        if (audio_wav_start(kWavWindow, o.capture_wav.c_str()) != 0) {
            std::fprintf(stderr, "[capture] %s\n", vantor_atomic_file_why());
            L->failure = 1;
            L->running = 0;
            return;
        }
        L->wav_started = 1;
        return;
    }
    if (o.capture_to_given && L->frame > o.capture_to) {
        audio_wav_stop(kWavWindow);
        L->wav_stopped = 1;
    }
}

void sound_flush(FrameLoop* L) {
    const bool live = !L->fast_forward;
    if (!live && !audio_wav_active()) return;
    const int saved = loop_stage_switch(kStageAudioOut);
    if ((L->host.audio_device_open || audio_wav_active()) && L->psg_produced)
    {
        audio_flush(L->frame, live && L->host.audio_device_open, L->fm_produced, L->psg_produced);
        gunit(kUnitAudioFlushes) += 1;
    }
    loop_stage_switch(saved);
    if (L->host.debug && live && L->frame && L->frame % kAudioQueueReportFrames == 0) {
        const uint32_t queued = s_audio.id ? SDL_GetQueuedAudioSize(s_audio.id) : 0;
        const double frames = L->psg_produced ? queued / (4.0 * static_cast<double>(L->psg_produced)) : 0.0;
        std::printf("[AUDIO-Q] frame=%u  queued=%u bytes (%.1f frames worth)  psg_count=%zu  fm_count=%zu\n", L->frame,
                    queued, frames, static_cast<size_t>(L->psg_produced), static_cast<size_t>(L->fm_produced));
    }
}

} // namespace

int frame_loop_pass(FrameLoop* L) {
    const RunOptions& o = *L->opts;
    if (!L->running || (o.max_frames && L->frame >= o.max_frames)) return 0;
    if (g_host_stop_signal) {
        L->running = 0;
        return 0;
    }

    L->pass_start = L->phase_mark = counter_now();
    std::memset(L->phase_us, 0, sizeof L->phase_us);
    runner_sram_complete();
    L->browser_request = 0;

    loop_handle_events(L);
    if (!L->running) return 0;
    if (!loop_pad_shortcuts(L)) return L->running;
    loop_pad_quick_actions(L);
    loop_hold_progress(L);
    L->fast_forward = loop_fast_forward(L);
    audio_set_playback_enabled(!L->fast_forward);
    loop_phase_end(L, kPhaseInput);

    framebuf_tick_begin();
    const int go_on = run_guest_frame(L);
    loop_phase_end(L, kPhaseSimulation);

    loop_screen_size(&s_screen_width, &s_screen_height);
    framebuf_tick_end(s_screen_width, s_screen_height);
    loop_phase_end(L, kPhaseLayout);

    if (!go_on) {
        L->running = 0;
        // A failed playback has printed its reason already.
        if (!genesis_replay_playing())
            std::fputs("[session] tick stopped by the post-drain hook (reverse-debug quit)\n", stdout);
        else if (genesis_replay_finished())
            std::fputs("[session] diagnostic replay completed\n", stdout);
        return 0;
    }
    if (L->host.frame_log && L->frame < kFrameLogFrames && !loop_frame_log(L->host.frame_log, L->frame)) {
        // The run goes on without its log and ends with exit 2.
        std::fprintf(stderr, "[framelog] write failed: %s: %s\n", o.framelog.c_str(), std::strerror(errno));
        std::fclose(L->host.frame_log);
        L->host.frame_log = g_runtime.frame_log = nullptr;
        g_run_write_failed = 1;
    }
    loop_sound_triggers(L);
    wav_window(L);
    if (L->failure) return 0;
    loop_phase_end(L, kPhasePost);

    sound_flush(L);
    loop_phase_end(L, kPhaseAudio);

    const uint32_t next = L->frame + 1;
    if (input_script_frame_pass(L->frame)) {
        L->script_exit = 1;
        return 0;
    }
    if (o.hash_frames && next % o.hash_frames == 0)
        std::printf("[FBHASH] frame=%u w=%d h=%d hash=0x%016llX\n", next, s_screen_width, s_screen_height,
                    static_cast<unsigned long long>(framebuf_active_hash()));
    if (o.benchmark) {
        L->frame = next;
        return 1;
    }
    runner_sram_autosave(next, false); // idle while a replay plays back or without battery RAM
    loop_phase_end(L, kPhasePersistence);

    present_frame(L);
    if (L->failure) {
        L->frame = next; // the failed frame counts
        return 0;
    }
    if (!L->fast_forward) loop_host_timing(L, counter_now());
    ++L->presents;
    gunit(kUnitPresents) += 1;
    L->frame = next;
    L->prev_pad_mask = L->pad_mask;
    return 1;
}

FrameLoopResult host_frame_loop(const FrameLoopHost& host, const RunOptions& opts) {
    FrameLoop& L = g_loop;
    L = FrameLoop{};
    L.host = host;
    L.opts = &opts;
    L.running = 1;
    L.fast_forward = opts.turbo;
    L.applied_vsync = -1;
    L.last_conceals = g_audio_flush_timing.conceals;
    g_hitch_ring = HitchRing{};
    g_script_start_frame = opts.script_start;
    g_script_right_frame = opts.script_right;
    gstage_begin();
    // A run started from a state begins its script at the saved moment, as LOAD_STATE does.
    if (!opts.load_state.empty() && input_script_pass_at(0)) L.script_exit = 1;
    gamepad_loop_reads_pads(true);
    while (!L.script_exit && frame_loop_pass(&L)) {
    }
    gamepad_loop_reads_pads(false);
    return FrameLoopResult{L.frame, L.presents, L.running, L.quit_by_window, L.failure, L.script_exit, L.captures};
}
