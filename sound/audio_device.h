// The audio device around the bridge: opening, the SDL callback that pulls from the bridge,
// playback switching (which restarts the preroll) and closing with its ownership statistics.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>

#include "sound/vantor_audio.h"

constexpr int kAudioMixRate = 223721;           // the internal mix fed into the bridge
constexpr int kAudioDeviceFrames = 1024;        // frames per device callback
constexpr double kAudioPrerollMs = 200;

// Buffer-trace counters (GENESIS_AUDIO_BUFFER_TRACE); ticks are performance-counter ticks.
struct AudioTrace {
    uint64_t callbacks;
    uint64_t callback_peak_us;
    uint64_t wait_peak_us;          // longest wait for the device lock in a flush
    uint64_t prepared_blocks;       // pushed as floats converted before the lock
    uint64_t fallback_blocks;       // pushed as 16-bit frames
    uint64_t prepare_ticks;
    uint64_t publish_ticks;
    uint64_t exclusion_ticks;       // inside the lock
    uint64_t publish_max_ticks;
    uint64_t conceals, repeated, underruns, overflows, fill_us;   // bridge snapshot at close
};

// Device state, shared with the flush; the bridge is touched only under the device lock.
struct AudioDevice {
    SDL_AudioDeviceID id;           // 0 = none
    bool bridge_ready;
    bool playback_enabled;
    bool trace;
    uint64_t perf_freq;
    uint64_t callback_peak_us;      // since the last flush took it
    AudioTrace counters;
};

extern AudioDevice s_audio;
extern VabBridge s_bridge;

// audio_device.cpp
bool audio_device_open(int rate_setting);                          // device, bridge and messages; false without sound
void genesis_audio_callback(void* user, Uint8* stream, int len);   // audio thread: pull len / 4 frames
void audio_set_playback_enabled(bool on);                          // restarts the bridge's preroll on a change
void audio_device_reset_bridge();                                  // bridge reset under the lock (state loads)
void audio_close();                                                // close the device, free the bridge, print the trace
