// The host frame loop: one guest frame per pass, with events and hotkeys, pad shortcuts,
// hold-to-load, fast-forward, input, the frame's side jobs, presentation and host timing.
#pragma once
#include <cstdint>
#include <cstdio>

#include "diagnostics/hitch_ring.h"
#include "host/run_options.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

constexpr uint32_t kHitchPassUs = 49999;    // a pass longer than this is a hitch
constexpr uint32_t kFrameLogFrames = 10000; // frames 0..9999 are logged
constexpr uint32_t kHoldToLoadMs = 1500;

struct vantor_runtime_ui;

// What the set-up hands the loop.
struct FrameLoopHost {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;                   // ARGB8888 streaming, 512 x 480
    const int* texture_filtered;            // texture scale mode is not nearest, or null
    vantor_runtime_ui* menu;                // overlay menu, or null
    int* view_mode;                         // overlay view mode (2 adaptive), or null
    int hd_requested;
    int hd_scale;
    const int32_t* fullscreen_setting;      // settings' fullscreen value (the menu changes it), or null
    int* renderer_vsync;                    // vsync state the renderer reports, or null
    int debug;                              // debug.ini exists
    int rb_digest;                          // per-frame rollback digest switch
    FILE* frame_log;                        // --framelog, or null
    int audio_device_open;                  // an audio device exists
    uint64_t counter_frequency;
    uint64_t (*pacer_deadline)(uint64_t now); // the pacer's deadline for this frame; null = no pacing
    void (*wait_until)(uint64_t deadline, uint64_t frequency);
};

// What the loop hands the end of the run.
struct FrameLoopResult {
    uint32_t frames;                        // completed passes (after a capture failure: that frame + 1)
    uint64_t presents;
    int running;
    int quit_by_window;
    int failure;                            // a capture failure (exit 2)
    int script_exit;                        // the input script asked to exit
    uint32_t captures;                      // PNG frames written
};

// The loop's state for one run.
struct FrameLoop {
    FrameLoopHost host;
    const RunOptions* opts;
    uint32_t frame;
    int running;
    int fast_forward;
    int pad_mask;                           // pad shortcut mask of this pass
    int prev_pad_mask;
    int browser_request;                    // 1 rewind, 2 slots
    int quit_by_window;
    int failure;
    int script_exit;
    uint64_t presents;
    uint32_t phase_us[kPhaseCount];
    uint64_t phase_mark;                    // counter at the end of the last phase
    uint64_t pass_start;
    uint64_t pad_scan_mark;                 // pass_start of the last pad update, 0 none yet
    uint64_t last_conceals;
    uint32_t snd_vint_done;                 // --snd-dump-vint fired
    int wav_started;
    int wav_stopped;
    uint32_t captures;
    int applied_vsync;                      // -1 before the first pass
    uint64_t fm_produced;                   // samples of the last frame
    uint64_t psg_produced;
    int pad_selector_quick;                 // selector-mode quick requests remembered
    SDL_Texture* shown;                     // the texture the last present drew, or null
    int shown_src[4];                       // the picture's rectangle inside it: x, y, w, h
};

extern FrameLoop g_loop;

// frame_loop.cpp
FrameLoopResult host_frame_loop(const FrameLoopHost& host, const RunOptions& opts); // runs until the loop ends
int frame_loop_pass(FrameLoop* L);          // one pass; 0 when the loop ends

// frame_loop_steps.cpp
extern HitchRing g_hitch_ring;                   // written by the host timing, read by its report
void loop_phase_end(FrameLoop* L, int phase);    // charges the time since the last mark to phase
void loop_screen_size(int* width, int* height); // step 9: the picture size from the VDP and the custom source
bool loop_frame_log(FILE* f, uint32_t frame);    // one frame-log line from work RAM; false when it failed
void loop_sound_triggers(FrameLoop* L);          // --snd-dump-frame, --snd-dump-vint
void loop_trace_dumps();                         // the chip and sound trace messages
void loop_host_timing(FrameLoop* L, uint64_t now); // hitch record of a long pass or a concealment
uint64_t loop_fnv1a64(const uint8_t* data, size_t length); // FNV-1a-64
int loop_stage_switch(int stage);                // charges the current stage, makes stage current; the previous one

// hotkeys.cpp
extern uint64_t (*g_loop_ticks_ms)();       // hold-to-load clock (SDL's unless replaced)
extern int (*g_loop_window_focused)(SDL_Window* window); // window has input focus (SDL's unless replaced)
void loop_handle_events(FrameLoop* L);      // step 3: every queued event
int loop_handle_key(FrameLoop* L, int sym, uint16_t mod, int repeat); // hotkey table; 1 when one took the key
int loop_shift_held(uint16_t mod);          // Shift as a modifier (a Shift bound to a pad button is not one)
int loop_pad_shortcuts(FrameLoop* L);       // step 4; 0 when the pass ends here
void loop_pad_quick_actions(FrameLoop* L);  // step 5
void loop_hold_progress(FrameLoop* L);      // step 6
int loop_fast_forward(const FrameLoop* L);  // step 7's decision
void loop_toggle_fullscreen(FrameLoop* L);
void loop_save_slot(int slot);              // Shift+F1..F9 and the pad quick-save
int loop_gameplay_focused(const FrameLoop* L); // window has input focus and gameplay is not blocked

// present.cpp
extern int g_present_menu_w, g_present_menu_h; // the menu's canvas at the last present with it open
void present_picture_size(SDL_Renderer* r, int* w, int* h); // the presented picture in output pixels
int present_adaptive_cells(int out_w, int out_h); // widescreen cells per side for an output size
void present_frame(FrameLoop* L);           // step 19
void present_drop_gpu(FrameLoop* L);        // a render-device reset: GPU objects made again when next needed

// capture.cpp
int capture_due(const RunOptions& o, uint32_t frame); // this frame is captured
int capture_write_frame(FrameLoop* L);      // read back and write one PNG; 0 on failure (reported)
void capture_report(const RunOptions& o, uint32_t captures, uint32_t frames); // end of a capture run: WAV stopped, the summary line
