/*
 * Ends a run in a fixed order: reports while the machine and the sound bridge still exist, then
 * the files, then the release of everything else, and the exit code last. Write failures do not
 * stop the sequence; they gather in flags that the exit code reads after the teardown. Two shorter
 * ways out serve a lost display, which must avoid SDL, and an early exit, which finishes no run
 * files.
 */
#include "host/end_of_run.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/stage_report.h"
#include "machine/machine_reports.h"
#include "settings/game_identity.h"
#include "settings/app_config.h"
#include "host/benchmark.h"
#include "workers/engine_worker.h"
#include "host/frame_loop.h"
#include "host/frame_loop_services.h"
#include "host/input.h"
#include "host/runtime_setup.h"
#include "host/runtime_setup_services.h"
#include "host/sim_step.h"
#include "host/video_setup.h"
#include "machine/resume_floor.h"
#include "machine/dispatch_miss.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/m68k_interp.h"
#include "guest/guest_state.h"
#include "persist/feedback_replay.h"
#include "persist/runner_sram.h"
#include "persist/runner_state.h"
#include "sound/audio_device.h"
#include "sound/audio_flush.h"
#include "sound/fm_shadow.h"
#include "sound/wav_capture.h"

namespace {

constexpr size_t kScreenshotPathMax = 599;
int s_final_write_failed;                   // battery RAM or WAV could not be completed

// Must run before the teardown, because it reads the live sound bridge and the machine state. Both
// clocks are read here, so whatever end_of_run did before this call counts in the times.
BenchmarkReport collect_benchmark(const FrameLoopResult& r, const RunOptions& opts) {
    BenchmarkReport b{};
    b.game = kGameShortId;
    b.frames = r.frames;
    const uint64_t now = SDL_GetPerformanceCounter();
    // Ticks over frequency: 5,000,000 ticks at 1,000,000 per second are 5.0 s. An unset frequency
    // gives 0.0, which the line then shows as 0 fps.
    b.seconds = g_runtime.counter_frequency
                    ? static_cast<double>(now - g_runtime.start_counter) / static_cast<double>(g_runtime.counter_frequency)
                    : 0.0;
    b.cpu_seconds = benchmark_process_cpu_seconds() - g_runtime.start_cpu_seconds;
    // The state hash also fills ten components; the last three, 7 to 9, are the sound ones folded
    // below.
    uint64_t comp[10];
    b.state_hash = cosim_state_hash(comp);
    b.audio_state_hash = benchmark_audio_state_hash(comp + 7);
    b.workload_scope = opts.measurement ? (opts.runtime_uncapped ? "uncapped-runtime" : "paced-runtime") : "uncapped-core";
    // A benchmark count wins over a measurement count, the same choice end_of_run_exit_code makes.
    b.requested_frames = opts.benchmark ? opts.benchmark : opts.measure_runtime;
    const AudioFlushStats& flush = audio_flush_stats();
    b.audio_flushes = flush.flushes;
    b.mixed_fm_frames = flush.total_fm;
    b.mixed_psg_frames = flush.total_out;
    // The device lock keeps the audio callback out while the statistics are copied, so both
    // figures belong to one moment. Without a device they stay 0 from the initialiser.
    if (s_audio.id && s_audio.bridge_ready) {
        VabStats stats{};
        SDL_LockAudioDevice(s_audio.id);
        vab_get_stats(&s_bridge, &stats);
        SDL_UnlockAudioDevice(s_audio.id);
        b.audio_pushed_frames = stats.pushed;
        b.audio_overflow_drops = stats.overflows;
    }
    b.native_register_spans = g_native_span_count;
    b.native_direct_calls = g_native_direct_calls;
    b.native_direct_tails = g_native_direct_tails;
    return b;
}

// The presentation trace is diagnostic: a failed write is reported, the exit code stays.
void close_present_trace() {
    FILE* f = g_runtime.present_trace;
    // Cleared before closing, so the second call, from end_of_run_finish_files, finds nothing to
    // close.
    g_runtime.present_trace = nullptr;
    if (!f) return;
    // Read before fclose, which ends the stream: an earlier failed write need not show up again in
    // the result of the close.
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) std::fputs("[present-trace] write failed; the trace is incomplete\n", stderr);
}

void print_reports(const FrameLoopResult& r, bool always) {
    // A player closing the window gets no reports unless the timing dump was requested.
    if (r.quit_by_window && !always) return;
    print_stage_report(r.frames);
    std::printf("[INTERP] hybrid_jmp/call_interpret: %d total calls, %d unique true-miss addrs, %llu raw miss events\n",
                0, static_cast<int>(g_miss_unique_count), static_cast<unsigned long long>(g_miss_count_any));
    std::printf("[VBLA] cvblank_fires=%llu VBla_Exit=%d VBla_Music=%d loc_B88=%d\n", 0ull, 0, 0, 0);
    report_z80_sync();
    glue_resume_report();
}

}  // namespace

int g_run_write_failed;

void end_of_run_exit_screenshot() {
    const char* shot = std::getenv("GENESIS_SCREENSHOT_AT_EXIT");
    if (!shot || !*shot) return;
    // A path of 599 characters is still accepted; a longer one fails the run's exit code but not
    // the rest of the ending.
    if (std::strlen(shot) > kScreenshotPathMax) {
        std::fprintf(stderr, "[SCREENSHOT] path too long: %s\n", shot);
        g_run_write_failed = 1;
    } else if (runner_write_screenshot_file(shot) != 0) {
        g_run_write_failed = 1;   // the writer's line said why
    }
}

int end_of_run_failed_write() { return g_run_write_failed || genesis_replay_write_failed(); }

// The first match decides: a loop failure, then the replay's own status, then a short run, then a
// failed write. With 600 frames wanted and 599 done the code is 2, but a replay status of 3 would
// be returned instead.
int end_of_run_exit_code(const FrameLoopResult& r, const RunOptions& opts, int replay_status, int final_write_failed) {
    if (r.failure) return 2;
    if (replay_status) return replay_status;
    const uint32_t wanted = opts.benchmark ? opts.benchmark : opts.measure_runtime;
    if (wanted && r.frames != wanted) return 2;
    if (final_write_failed) return 2;
    return 0;
}

int end_of_run(const FrameLoopResult& r, const RunOptions& opts) {
    close_present_trace();
    if (g_app_config.presentation_rate != 0)
        std::printf("[presentation] guest_ticks=%u presents=%llu interpolated=%llu counter_frequency=%llu\n", r.frames,
                    static_cast<unsigned long long>(r.presents), 0ull,
                    static_cast<unsigned long long>(g_runtime.counter_frequency));
    runner_sram_complete();
    const bool timing = host_timing_dump_requested();
    if (timing) host_timing_dump(&g_hitch_ring, stdout);
    if (!r.quit_by_window || timing) std::printf("[session] loop ended: running=%d frame=%u\n", r.running, r.frames);
    // Unset, empty or starting with 0 means off, so a value such as 01 is off too.
    if (const char* done = std::getenv("GENESIS_RUN_DONE"); done && *done && *done != '0')
        std::printf("RUN_DONE frames=%u state=%016llx\n", r.frames,
                    static_cast<unsigned long long>(cosim_state_hash(nullptr)));
    end_of_run_exit_screenshot();
    if (opts.max_frames) std::printf("[DONE] %u frames completed\n", r.frames);
    if (opts.benchmark || opts.measurement) benchmark_print_line(collect_benchmark(r, opts));
    print_reports(r, timing);
    rb_probe_report();  // the probe's verdict whichever way the run ended, a closed window among them
    if (!opts.exec_coverage_out.empty()) m68k_exec_coverage_write(opts.exec_coverage_out.c_str());
    std::fflush(stdout);

    // A played replay that failed never reaches its end: a divergence, or a report it could not read.
    int replay_status = 0;
    // Must be asked before the teardown, which shuts the replay down.
    if (!opts.replay_diagnostic.empty() && !genesis_replay_finished())
        replay_status = genesis_replay_diverged() ? kReplayDivergedExit : kReplayUnreadableExit;
    end_of_run_teardown();
    // Read after the teardown: the HD files and the replay's last bytes are written there.
    return end_of_run_exit_code(r, opts, replay_status, s_final_write_failed || end_of_run_failed_write());
}

// Every step runs even after an earlier one failed, so one bad file does not cost the others their
// ending. It needs no SDL window or renderer teardown first, which lets the lost-display path
// share it.
int end_of_run_finish_files() {
    host_state_collect(1);
    close_present_trace();
    int ok = runner_sram_shutdown();
    // fclose writes out what is still buffered, so a full disk may first show here. The frame loop
    // nulls this pointer when it closes a broken log itself, which prevents a second close.
    if (g_runtime.frame_log && std::fclose(g_runtime.frame_log) != 0) {
        std::fputs("[framelog] final write failed\n", stderr);
        ok = 0;
    }
    g_runtime.frame_log = nullptr;
    audio_wav_stop_all();
    if (audio_wav_failed()) ok = 0;   // a truncated WAV is a failed run
    g_runtime.wav_open = 0;
    if (!genesis_host_stream_flush_all()) std::fputs("[capture] final write failed\n", stderr);
    sim_step_close_logs();
    return ok;
}

// The flag is only ever raised, and end_of_run reads it once this returns.
void end_of_run_teardown() {
    if (!end_of_run_finish_files()) s_final_write_failed = 1;
    end_of_run_release();
}

// Expects the files to be finished already. GPU objects are dropped before video_teardown, and
// SDL_Quit comes last, after the audio device, gamepads and video have been closed.
void end_of_run_release() {
    genesis_local_states_shutdown();
    runtime_evidence_flush();
    glue_fiber_shutdown();
    audio_close();
    shadow_worker_cleanup();
    present_drop_gpu(nullptr);
    genesis_load_hold_cancel();
    s_load_key = 0;
    gamepad_close_all();
    g_pad_player_limit = kVideoMaxPads;
    g_pad_assignment_on = 0;
    video_teardown();
    genesis_replay_shutdown();
    runtime_release();
    SDL_Quit();
}

// The X error handler leaves with _exit right after this, which skips atexit handlers and stdio
// flushing, so files have to be completed here. The result is ignored because that handler picks
// its own exit code.
void end_of_run_files_without_display() {
    end_of_run_finish_files();
    genesis_local_states_shutdown();
    runtime_evidence_flush();
    genesis_replay_shutdown();
}

// Flushes first, so messages already printed are out before any device is closed.
void end_of_run_abort_teardown() {
    std::fflush(stdout);
    std::fflush(stderr);
    audio_close();
    video_teardown();
    SDL_Quit();
}
