// The audio device: signed 16-bit stereo at the settings' rate, 1,024-frame callbacks pulling from
// the adaptive-rate bridge, and the master volume.
#pragma once
#include <cstdint>

#include "host/app_config.h"
#include "host/run_options.h"

constexpr int kAudioMixRate = 223721;        // internal mix fed into the bridge (master clock / 240)
constexpr int kAudioDefaultRate = 48000;
constexpr int kAudioMinRate = 8000;
constexpr int kAudioMaxRate = 192000;
constexpr uint16_t kAudioDeviceFrames = 1024;
constexpr int kAudioUnityVolume = 256;

extern uint32_t g_audio_device;             // SDL device id, 0 when none is open
extern int g_audio_output_rate;             // rate obtained from the device
extern int g_audio_buffer_trace;            // GENESIS_AUDIO_BUFFER_TRACE
extern int g_master_volume;                 // 0..256, 256 unity

int audio_output_rate(int settings_frequency);     // 8000..192000, else 48000
int audio_master_volume(int settings_percent);     // percent clamped to 0..100, scaled to 0..256
int audio_setup_device(const AppConfig& cfg, const RunOptions& opts); // 0, or 2 for a measurement run without sound
void audio_setup_close();                   // closes a device still open (after audio_close)
