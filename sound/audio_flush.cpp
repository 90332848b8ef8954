// The per-frame flush: FM and PSG into one 16-bit stereo block at the PSG rate, WAV capture,
// master volume and delivery to the bridge under the device lock; the pre-resampler dump.
#include "sound/audio_flush.h"

#include <emmintrin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/atomic_file.h"
#include "sound/audio_device.h"
#include "sound/wav_capture.h"
#include "workers/engine_worker.h"

int16_t s_fm_accum[kFmAccumFrames * 2];
uint64_t s_fm_count;
int16_t s_psg_accum[kPsgAccumSamples];
uint64_t s_psg_count;
int32_t s_psg_vol_div = 8;
int32_t s_master_vol = 256;
AudioExtraSource s_extra_source;
AudioFlushTiming g_audio_flush_timing;

namespace {

constexpr int32_t kUnity = 256;
constexpr uint32_t kWarmupFlushes = 30;      // the device settles before fill and underruns count
constexpr uint32_t kUnderrunLinesFirst = 20;
constexpr uint32_t kUnderrunLinesEvery = 100;
constexpr uint32_t kMedianWindow = 120;

AudioFlushStats s_stats = {0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu};
int16_t s_out[kFlushMaxFrames * 2];
float s_prepared[kFlushMaxFrames * 2];
uint64_t s_prev_flush_ticks;                 // 0: no live flush yet
uint64_t s_prev_underruns;

struct PredrcFile {
    std::FILE* file;
    HostStream* stream;     // null: written straight to the file
};

struct PredrcDump {
    bool read;
    PredrcFile fm, psg;
};
PredrcDump s_predrc;

PredrcFile predrc_open(const char* base, const char* suffix) {
    char path[4096];
    std::snprintf(path, sizeof path, "%s%s", base, suffix);
    std::FILE* f = vantor_output_open(path, 0);
    if (!f) std::fprintf(stderr, "[audio] %s\n", vantor_atomic_file_why());
    return {f, f ? genesis_host_stream_open(f) : nullptr};
}

void predrc_write(const PredrcFile& d, const void* bytes, size_t length) {
    if (!d.file || !length) return;
    if (d.stream)
        genesis_host_stream_write(d.stream, bytes, length);
    else
        std::fwrite(bytes, 1, length, d.file);
}

int16_t clamp16(int32_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

uint64_t elapsed_us(uint64_t from, uint64_t to) {
    const uint64_t f = SDL_GetPerformanceFrequency();
    return f ? (to - from) * 1000000 / f : 0;
}

// x / d as C++ divides (towards zero) for 16-bit samples and any d >= 1, by one multiply: a flush
// divides thousands of samples by the same PSG divisor.
struct SampleDivisor {
    uint64_t magic;  // ceil(2^shift / d)
    int shift;       // 16 + ceil(log2 d)
};

SampleDivisor sample_divisor(int32_t d) {
    int l = 0;
    while ((int64_t{1} << l) < d) ++l;
    const int shift = 16 + l;
    return {((uint64_t{1} << shift) + static_cast<uint64_t>(d) - 1) / static_cast<uint64_t>(d), shift};
}

int32_t divide_sample(int32_t x, SampleDivisor by) {
    const uint64_t u = static_cast<uint64_t>(x < 0 ? -int64_t{x} : x);
    const auto q = static_cast<int32_t>((u * by.magic) >> by.shift);
    return x < 0 ? -q : q;
}

// The PSG, divided, added to both sides of the n FM pairs in s_out, eight samples at a time: |x| x
// magic >> shift in 16-bit lanes (magic < 2^17: its top bit adds |x| itself), then a saturating
// add, which is the clamp.
void add_psg(uint32_t n, SampleDivisor by) {
    const __m128i low = _mm_set1_epi16(static_cast<int16_t>(by.magic & 0xFFFF));
    const __m128i top = _mm_set1_epi16(static_cast<int16_t>(by.magic >> 16 ? -1 : 0));
    const __m128i post = _mm_cvtsi32_si128(by.shift - 16);
    uint32_t a = 0;
    for (; a + 8 <= n; a += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s_psg_accum + a));
        const __m128i sign = _mm_srai_epi16(x, 15);
        const __m128i u = _mm_sub_epi16(_mm_xor_si128(x, sign), sign);
        const __m128i q = _mm_srl_epi16(_mm_add_epi16(_mm_mulhi_epu16(u, low), _mm_and_si128(u, top)), post);
        const __m128i p = _mm_sub_epi16(_mm_xor_si128(q, sign), sign);
        __m128i* out = reinterpret_cast<__m128i*>(s_out + 2 * a);
        _mm_storeu_si128(out, _mm_adds_epi16(_mm_loadu_si128(out), _mm_unpacklo_epi16(p, p)));
        _mm_storeu_si128(out + 1, _mm_adds_epi16(_mm_loadu_si128(out + 1), _mm_unpackhi_epi16(p, p)));
    }
    for (; a < n; ++a) {
        const int32_t p = divide_sample(s_psg_accum[a], by);
        s_out[2 * a] = clamp16(p + s_out[2 * a]);
        s_out[2 * a + 1] = clamp16(p + s_out[2 * a + 1]);
    }
}

void mix_block(uint64_t m, uint32_t n) {
    if (!n) return;
    if (!m) {
        std::memset(s_out, 0, sizeof s_out[0] * 2 * n);
    } else {
        // FM stretched onto the PSG rate: sample a takes FM frame a * m / n, a quotient found by
        // one multiply with the rounded-up inverse of n, exact for every a * m below 2^26; a
        // frame's pair is copied as one word.
        static_assert(kFlushMaxFrames * kFmAccumFrames <= uint64_t{1} << 26);
        int l = 0;
        while ((uint32_t{1} << l) < n) ++l;
        const int shift = 26 + l;
        const uint64_t inverse = ((uint64_t{1} << shift) + n - 1) / n;
        uint64_t x = 0;
        for (uint32_t a = 0; a < n; ++a, x += m)
            std::memcpy(&s_out[2 * a], &s_fm_accum[2 * ((x * inverse) >> shift)], 2 * sizeof s_out[0]);
    }
    add_psg(n, sample_divisor(s_psg_vol_div > 0 ? s_psg_vol_div : 1));
}

// Under the device lock: statistics for the timing report, then the push. Returns the fill in ms
// and the bridge's underrun count before the push.
void deliver(uint32_t n, double* fill_ms, uint64_t* underruns) {
    AudioDevice& d = s_audio;
    const bool playing = d.playback_enabled;
    const uint64_t t_prep = SDL_GetPerformanceCounter();
    if (playing)
        for (uint32_t i = 0; i < 2 * n; ++i) s_prepared[i] = s_out[i] / 32768.0f;
    const uint64_t t_lock = SDL_GetPerformanceCounter();
    SDL_LockAudioDevice(d.id);
    const uint64_t t_in = SDL_GetPerformanceCounter();
    VabStats st;
    vab_get_stats(&s_bridge, &st);
    *fill_ms = vab_fill_ms(&s_bridge);
    *underruns = st.underruns;
    const uint64_t wait_us = elapsed_us(t_lock, t_in);
    g_audio_flush_timing.lock_us = static_cast<uint32_t>(wait_us);
    g_audio_flush_timing.callback_us = static_cast<uint32_t>(d.callback_peak_us);
    d.callback_peak_us = 0;
    g_audio_flush_timing.repeated = st.repeated;
    g_audio_flush_timing.conceals = st.conceals;
    g_audio_flush_timing.fill_us = static_cast<uint32_t>(*fill_ms * 1000);
    if (playing) {
        const bool prepared = vab_try_push_prepared(&s_bridge, s_prepared, static_cast<int>(n)) != 0;
        if (!prepared) vab_push(&s_bridge, s_out, static_cast<int>(n));
        if (d.trace) {
            AudioTrace& c = d.counters;
            const uint64_t t_done = SDL_GetPerformanceCounter();
            ++(prepared ? c.prepared_blocks : c.fallback_blocks);
            c.prepare_ticks += t_lock - t_prep;
            c.publish_ticks += t_done - t_in;
            if (t_done - t_in > c.publish_max_ticks) c.publish_max_ticks = t_done - t_in;
            c.exclusion_ticks += t_done - t_in;
            if (wait_us > c.wait_peak_us) c.wait_peak_us = wait_us;
        }
    }
    SDL_UnlockAudioDevice(d.id);
}

}  // namespace

void audio_flush(uint32_t frame, bool live, uint64_t fm_frames, uint64_t psg_samples) {
    uint64_t dt_us = 0;
    if (live) {
        const uint64_t now = SDL_GetPerformanceCounter();
        if (s_prev_flush_ticks) dt_us = elapsed_us(s_prev_flush_ticks, now);
        s_prev_flush_ticks = now;
    }
    const uint32_t n = static_cast<uint32_t>(psg_samples < kFlushMaxFrames ? psg_samples : kFlushMaxFrames);
    const uint64_t m = fm_frames < kFmAccumFrames ? fm_frames : kFmAccumFrames;
    mix_block(m, n);
    if (s_extra_source) s_extra_source(s_out, n, static_cast<double>(kAudioMixRate));
    audio_wav_append(s_out, n);   // before the master volume
    if (s_master_vol != kUnity)
        for (uint32_t i = 0; i < 2 * n; ++i) s_out[i] = static_cast<int16_t>(s_master_vol * s_out[i] / kUnity);

    if (!live) {
        ++s_stats.not_delivered;
    } else if (s_audio.id && s_audio.bridge_ready) {
        double fill_ms = 0;
        uint64_t underruns = 0;
        deliver(n, &fill_ms, &underruns);
        if (s_stats.flushes >= kWarmupFlushes) {
            const uint32_t fill = static_cast<uint32_t>(fill_ms + 0.5);
            if (fill < s_stats.min_fill_ms) s_stats.min_fill_ms = fill;
            if (underruns != s_prev_underruns) {
                const uint32_t ev = ++s_stats.underrun_events;
                if (ev <= kUnderrunLinesFirst || ev % kUnderrunLinesEvery == 0)
                    std::printf("[AUDIO-DELIVERY] %s frame=%u flush=%u %s=%u (event %u)\n", "UNDERRUN", frame,
                                s_stats.flushes, "dt_us", static_cast<uint32_t>(dt_us), ev);
            }
        }
        s_prev_underruns = underruns;
    }
    s_stats.total_fm += fm_frames;
    s_stats.total_out += n;
    s_stats.last_fm = fm_frames;
    s_stats.last_out = n;
    ++s_stats.flushes;
}

void audio_mixer_set_master_volume(int volume_percent) {
    const int v = volume_percent < 0 ? 0 : (volume_percent > 100 ? 100 : volume_percent);
    s_master_vol = v * kUnity / 100;
}

const AudioFlushStats& audio_flush_stats() {
    return s_stats;
}

void audio_flush_reset_delivery() {
    s_prev_flush_ticks = 0;
    s_prev_underruns = 0;
}

void audio_flush_reset_stats() {
    s_stats = AudioFlushStats{};
    s_stats.min_fill_ms = 0xFFFFFFFFu;
}

void dump_predrc(uint64_t fm_frames, uint64_t psg_samples) {
    if (!s_predrc.read) {
        s_predrc.read = true;
        const char* base = std::getenv("GENESIS_AUDIO_PREDRC");
        if (base && *base) {
            s_predrc.fm = predrc_open(base, ".fm.s16");
            s_predrc.psg = predrc_open(base, ".psg.s16");
            std::printf("[PREDRC] dumping pre-resample mixer output to %s.{fm,psg}.s16\n", base);
        }
    }
    const uint64_t fm = fm_frames < kFmAccumFrames ? fm_frames : kFmAccumFrames;
    const uint64_t psg = psg_samples < kPsgAccumSamples ? psg_samples : kPsgAccumSamples;
    predrc_write(s_predrc.fm, s_fm_accum, fm * 4);
    predrc_write(s_predrc.psg, s_psg_accum, psg * 2);
}

int live_post_drain(void*, const SimHooks*) {
    dump_predrc(s_fm_count, s_psg_count);
    return 1;
}

uint32_t rolling_median(const uint32_t* window, uint32_t fill) {
    if (!window || !fill) return 0;
    const uint32_t n = fill < kMedianWindow ? fill : kMedianWindow;
    uint32_t v[kMedianWindow];
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t x = window[i], j = i;
        for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
        v[j] = x;
    }
    return v[n / 2];
}
