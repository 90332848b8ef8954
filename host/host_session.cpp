#include "host/host_session.h"

#include <SDL.h>

#include <cstdio>

#include "generated/game_identity.h"
#include "host/app_config.h"
#include "host/audio_setup.h"
#include "host/input.h"
#include "host/script_exit.h"
#include "host/end_of_run.h"
#include "host/input_script.h"
#include "host/pacing.h"
#include "host/run_options.h"
#include "host/runtime_setup.h"
#include "host/sim_step.h"
#include "host/video_setup.h"
#include "sound/audio_device.h"
#include "sound/audio_flush.h"
#include "video/vdp_render.h"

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

void present_frame(bool paced) {
    const uint64_t deadline = paced ? ostrel_frame_pacer_deadline(&g_frame_pacer, g_pacing_clock.counter()) : 0;
    const SDL_Rect src{0, 0, s_screen_width, s_screen_height};
    SDL_UpdateTexture(g_video_texture, &src, s_framebuf, s_frame_stride * 4);
    SDL_RenderClear(g_renderer);
    SDL_RenderCopy(g_renderer, g_video_texture, &src, nullptr);
    if (paced) genesis_host_wait_until(deadline, g_runtime.counter_frequency);
    SDL_RenderPresent(g_renderer);
}

// One guest frame per pass until the window closes, the frame limit is reached or the script exits.
// The host frame loop proper (hotkeys, input, sound flush, autosave, rewind) replaces this.
LoopResult run_plain_loop(const RunOptions& opts, int* script_exit) {
    LoopResult r{};
    r.running = 1;
    const SimHooks hooks{live_pre_raster, own_scanline_sink, nullptr, nullptr, nullptr, nullptr};
    const bool paced = !opts.turbo && !opts.runtime_uncapped;
    while (r.running && !(opts.max_frames && r.frames >= opts.max_frames)) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) {
                r.running = 0;
                r.quit_by_window = 1;
            }
        }
        if (!r.running) break;
        SimInput in{};
        collect_sim_input(&in);
        uint64_t fm = 0, psg = 0;
        const SimAudioOut out{s_fm_accum, kFmAccumFrames, &fm, s_psg_accum, kPsgAccumSamples, &psg};
        if (!genesis_sim_step(&in, &out, opts.benchmark ? nullptr : &hooks)) {
            r.running = 0;
            break;
        }
        audio_flush(r.frames, s_audio.playback_enabled, fm, psg);
        if (input_script_frame_pass(r.frames)) {
            *script_exit = 1;
            break;
        }
        if (!opts.benchmark) {
            present_frame(paced);
            ++r.presents;
        }
        ++r.frames;
    }
    return r;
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
    int script_exit = 0;
    const LoopResult r = run_plain_loop(opts, &script_exit);
    if (script_exit) {
        const int code = host_script_exit(r.frames, g_input_script.req.exit_code, opts.benchmark != 0);
        end_of_run_abort_teardown();
        return code;
    }
    return end_of_run(r, opts);
}
