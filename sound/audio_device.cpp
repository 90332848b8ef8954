// The SDL audio device: opening with the bridge, the pull callback, playback switching and close.
#include "sound/audio_device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sound/audio_flush.h"

AudioDevice s_audio;
VabBridge s_bridge;

namespace {

constexpr int kRateMin = 8000;
constexpr int kRateMax = 192000;
constexpr int kRateDefault = 48000;

bool env_trace_on() {
    const char* v = std::getenv("GENESIS_AUDIO_BUFFER_TRACE");
    return v && *v && std::strcmp(v, "0") != 0;
}

uint64_t ticks_to_us(uint64_t ticks) {
    return s_audio.perf_freq ? ticks * 1000000 / s_audio.perf_freq : 0;
}

double mean_us(uint64_t ticks, uint64_t blocks) {
    return blocks && s_audio.perf_freq ? static_cast<double>(ticks) * 1e6 / static_cast<double>(s_audio.perf_freq) /
                                             static_cast<double>(blocks)
                                       : 0.0;
}

}  // namespace

bool audio_device_open(int rate_setting) {
    const int rate = rate_setting >= kRateMin && rate_setting <= kRateMax ? rate_setting : kRateDefault;
    s_audio.trace = env_trace_on();
    s_audio.counters = AudioTrace{};
    s_audio.perf_freq = SDL_GetPerformanceFrequency();
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = kAudioDeviceFrames;
    want.callback = genesis_audio_callback;
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!id) {
        std::fprintf(stderr, "audio: SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
        return false;
    }
    if (s_audio.trace) {
        const char* driver = SDL_GetCurrentAudioDriver();
        std::printf("[audio device] driver=%s rate=%d samples=%u channels=%u format=%u\n",
                     driver ? driver : "(none)", have.freq, unsigned{have.samples}, unsigned{have.channels},
                     unsigned{have.format});
    }
    VabConfig cfg;
    vab_config_defaults(&cfg);
    cfg.channels = 2;
    cfg.input_rate = kAudioMixRate;
    cfg.output_rate = have.freq;
    cfg.preroll_ms = kAudioPrerollMs;
    cfg.conceal = 1;
    if (vab_init(&s_bridge, &cfg) != 0) {
        std::fprintf(stderr, "audio: vab_init (DRC bridge) failed\n");
        SDL_CloseAudioDevice(id);
        return false;
    }
    s_audio.id = id;
    s_audio.bridge_ready = true;
    s_audio.playback_enabled = true;
    s_audio.callback_peak_us = 0;
    audio_flush_reset_delivery();
    audio_flush_reset_stats();
    SDL_PauseAudioDevice(id, 0);
    std::printf("[audio] DRC bridge: %d Hz internal -> %d Hz device (preroll %.0f ms, conceal %s)\n",
                 kAudioMixRate, have.freq, kAudioPrerollMs, cfg.conceal ? "on" : "off");
    return true;
}

void genesis_audio_callback(void*, Uint8* stream, int len) {
    if (!s_audio.bridge_ready) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    const uint64_t t0 = SDL_GetPerformanceCounter();
    vab_pull(&s_bridge, reinterpret_cast<int16_t*>(stream), len / 4);
    const uint64_t us = ticks_to_us(SDL_GetPerformanceCounter() - t0);
    if (us > s_audio.callback_peak_us) s_audio.callback_peak_us = us;
    if (s_audio.trace) {
        ++s_audio.counters.callbacks;
        if (us > s_audio.counters.callback_peak_us) s_audio.counters.callback_peak_us = us;
    }
}

void audio_device_reset_bridge() {
    if (!s_audio.id) return;
    SDL_LockAudioDevice(s_audio.id);
    vab_reset(&s_bridge);
    audio_flush_reset_delivery();
    SDL_UnlockAudioDevice(s_audio.id);
}

void audio_set_playback_enabled(bool on) {
    if (!s_audio.id || s_audio.playback_enabled == on) return;
    if (on) {
        audio_device_reset_bridge();
        s_audio.playback_enabled = true;
        SDL_PauseAudioDevice(s_audio.id, 0);
    } else {
        SDL_PauseAudioDevice(s_audio.id, 1);
        audio_device_reset_bridge();
        s_audio.playback_enabled = false;
    }
}

void audio_close() {
    s_extra_source = nullptr;
    if (s_audio.id) {
        SDL_LockAudioDevice(s_audio.id);
        if (s_audio.trace && s_audio.bridge_ready) {
            VabStats st;
            vab_get_stats(&s_bridge, &st);
            AudioTrace& c = s_audio.counters;
            c.conceals = st.conceals;
            c.repeated = st.repeated;
            c.underruns = st.underruns;
            c.overflows = st.overflows;
            c.fill_us = static_cast<uint64_t>(vab_fill_ms(&s_bridge) * 1000);
        }
        s_audio.bridge_ready = false;
        SDL_UnlockAudioDevice(s_audio.id);
        SDL_CloseAudioDevice(s_audio.id);
        s_audio.id = 0;
        vab_free(&s_bridge);
        s_audio.playback_enabled = false;
    }
    if (s_audio.trace && s_audio.perf_freq) {
        const AudioTrace& c = s_audio.counters;
        const uint64_t blocks = c.prepared_blocks + c.fallback_blocks;
        std::printf("[audio buffer ownership] prepared=%llu fallback=%llu prepare_us=%.3f publish_body_us=%.3f "
                     "publish_max_us=%.3f exclusion_us=%.3f\n",
                     static_cast<unsigned long long>(c.prepared_blocks),
                     static_cast<unsigned long long>(c.fallback_blocks), mean_us(c.prepare_ticks, blocks),
                     mean_us(c.publish_ticks, blocks), mean_us(c.publish_max_ticks, 1),
                     mean_us(c.exclusion_ticks, blocks));
        std::printf("[audio callback ownership] callbacks=%llu callback_peak_us=%llu wait_peak_us=%llu conceals=%llu "
                     "repeated=%llu underruns=%llu overflows=%llu fill_us=%llu\n",
                     static_cast<unsigned long long>(c.callbacks), static_cast<unsigned long long>(c.callback_peak_us),
                     static_cast<unsigned long long>(c.wait_peak_us), static_cast<unsigned long long>(c.conceals),
                     static_cast<unsigned long long>(c.repeated), static_cast<unsigned long long>(c.underruns),
                     static_cast<unsigned long long>(c.overflows), static_cast<unsigned long long>(c.fill_us));
    }
}
