#include "host/audio_setup.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/runtime_setup_services.h"

uint32_t g_audio_device;
int g_audio_output_rate;
int g_audio_buffer_trace;
int g_master_volume = kAudioUnityVolume;

int audio_output_rate(int settings_frequency) {
    return settings_frequency >= kAudioMinRate && settings_frequency <= kAudioMaxRate ? settings_frequency
                                                                                      : kAudioDefaultRate;
}

int audio_master_volume(int settings_percent) {
    const int pct = settings_percent < 0 ? 0 : settings_percent > 100 ? 100 : settings_percent;
    return pct * kAudioUnityVolume / 100;
}

int audio_setup_device(const AppConfig& cfg, const RunOptions& opts) {
    const int rate = audio_output_rate(cfg.frequency);
    const char* trace = std::getenv("GENESIS_AUDIO_BUFFER_TRACE");
    g_audio_buffer_trace = trace && *trace && std::strcmp(trace, "0") != 0;

    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = kAudioDeviceFrames;
    want.callback = genesis_audio_callback;
    g_audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!g_audio_device) {
        std::fprintf(stderr, "audio: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
        if (opts.measurement) {
            std::fputs("--measure-runtime requires a working audio device/mixer\n", stderr);
            return 2;
        }
        return 0;
    }
    g_audio_output_rate = have.freq;
    if (g_audio_buffer_trace) {
        const char* driver = SDL_GetCurrentAudioDriver();
        std::printf("[audio device] driver=%s rate=%d samples=%u channels=%u format=%u\n", driver ? driver : "",
                    have.freq, unsigned{have.samples}, unsigned{have.channels}, unsigned{have.format});
    }
    // Until the bridge is there the callback plays silence.
    SDL_PauseAudioDevice(g_audio_device, 0);
    g_master_volume = audio_master_volume(cfg.volume);
    return 0;
}

void audio_setup_close() {
    if (g_audio_device) SDL_CloseAudioDevice(g_audio_device);
    g_audio_device = 0;
}
