// The per-frame sound flush: FM stretched onto the PSG rate and mixed into 16-bit stereo at
// 223,721 Hz, WAV capture, master volume, delivery to the bridge; the pre-resampler dump.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kFmAccumFrames = 4096;
constexpr size_t kPsgAccumSamples = 16384;
constexpr size_t kFlushMaxFrames = 16384;

struct SimHooks;

// Flush statistics; the benchmark line reads the totals and the flush count.
struct AudioFlushStats {
    uint64_t last_fm;
    uint64_t last_out;
    uint64_t total_fm;
    uint64_t total_out;
    uint32_t flushes;
    uint32_t not_delivered;         // blocks of frames run with playback off
    uint32_t underrun_events;
    uint32_t min_fill_ms;           // after the first 30 flushes; all ones until then
};

// What the last flush saw of the device, for the host-timing report.
struct AudioFlushTiming {
    uint32_t lock_us;               // wait for the device lock
    uint32_t callback_us;           // callback peak since the previous flush
    uint32_t fill_us;
    uint64_t conceals;
    uint64_t repeated;
};

using AudioExtraSource = void (*)(const int16_t* frames, size_t n, double rate);

extern int16_t s_fm_accum[kFmAccumFrames * 2];   // the frame's FM output, stereo
extern uint64_t s_fm_count;
extern int16_t s_psg_accum[kPsgAccumSamples];    // the frame's PSG output, mono
extern uint64_t s_psg_count;
extern int32_t s_psg_vol_div;                    // 1..64, default 8
extern int32_t s_master_vol;                     // 0..256, 256 = unity
extern AudioExtraSource s_extra_source;
extern AudioFlushTiming g_audio_flush_timing;

// audio_flush.cpp
void audio_flush(uint32_t frame, bool live, uint64_t fm_frames, uint64_t psg_samples); // mix and deliver one frame
void audio_mixer_set_master_volume(int volume_percent);  // clamp(0..100) x 256 / 100
const AudioFlushStats& audio_flush_stats();              // statistics of the run
void audio_flush_reset_delivery();                       // forget the previous flush time and underrun count
void audio_flush_reset_stats();                          // statistics back to their start values
int live_post_drain(void* user, const SimHooks* hooks);  // frame step hook: pre-resampler dump; returns 1
void dump_predrc(uint64_t fm_frames, uint64_t psg_samples); // GENESIS_AUDIO_PREDRC raw dumps
uint32_t rolling_median(const uint32_t* window, uint32_t fill); // median of the first fill (<= 120) values
