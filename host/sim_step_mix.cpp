#include "host/sim_step.h"
#include "sound/audio_events.h"
#include "sound/fm_shadow.h"
#include "sound/mixer.h"
#include "sound/sega_psg.h"
#include "ym2612/ym2612.h"

namespace {

constexpr uint64_t kScratchFmFrames = 4096;
constexpr uint64_t kScratchPsgSamples = 16384;

int16_t s_fm_scratch[kScratchFmFrames * 2];
int16_t s_fm_raw[kScratchFmFrames * 2];
int16_t s_psg_scratch[kScratchPsgSamples];
int16_t s_psg_raw[kScratchPsgSamples];

uint64_t clamp_capacity(uint64_t cap, uint64_t scratch) {
    return cap < scratch ? cap : scratch;
}

// Same blend as the FM cross-fade, per mono sample; once faded back to filtered nothing is touched.
void psg_crossfade(int16_t* out, const int16_t* raw, uint64_t n) {
    const int64_t span = s_psg_filter_span ? s_psg_filter_span : 1;
    const uint32_t target = s_filter_bypass ? static_cast<uint32_t>(span) : 0;
    for (uint64_t i = 0; i < n; ++i) {
        if (s_psg_filter_mix == 0 && target == 0) break;
        const int64_t pos = s_psg_filter_mix;
        out[i] = static_cast<int16_t>((out[i] * (span - pos) + pos * raw[i]) / span);
        if (s_psg_filter_mix < target)
            ++s_psg_filter_mix;
        else if (s_psg_filter_mix > target)
            --s_psg_filter_mix;
    }
    s_filter_started = true;
}

// The frame's events applied in order, the shadow beside the canonical chip.
SimMixResult mix_inline(const MixerEvent* list, uint32_t n, int16_t* fm, uint64_t fm_cap, int16_t* psg_out,
                        uint64_t psg_cap, bool keep_leftover) {
    SegaPsg* psg = get_psg();
    uint32_t fm_pos = 0;
    uint32_t psg_pos = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const MixerEvent& e = list[i];
        if (e.port == kAudioPortPsg) {
            if (e.stamp > psg_pos) {
                sega_psg_advance(psg, e.stamp - psg_pos);
                psg_pos = e.stamp;
            }
            sega_psg_write(psg, e.value);
        } else {
            // Chips never run backwards: an early stamp is applied where the chip already is.
            if (e.stamp > fm_pos) {
                ym2612_advance(e.stamp - fm_pos);
                fm_shadow_advance(e.stamp - fm_pos);
                fm_pos = e.stamp;
            }
            if (e.port < 4) {
                ym2612_write(e.port, e.value);
                fm_shadow_write(e.port, e.value);
            }
        }
    }
    if (fm_pos < kSimFrameSpan) {
        ym2612_advance(kSimFrameSpan - fm_pos);
        fm_shadow_advance(kSimFrameSpan - fm_pos);
    }
    if (psg_pos < kSimFrameSpan) sega_psg_advance(psg, kSimFrameSpan - psg_pos);
    if (!keep_leftover) sega_psg_reset_leftover(psg);

    SimMixResult r;
    const size_t fm_waiting = ym2612_pending();
    r.fm_frames = ym2612_render_pair(fm, s_fm_raw, fm_waiting < fm_cap ? fm_waiting : fm_cap);
    const size_t psg_waiting = sega_psg_available(psg);
    r.psg_samples = sega_psg_render_pair(psg, psg_out, s_psg_raw, psg_waiting < psg_cap ? psg_waiting : psg_cap);
    return r;
}

struct MainJobs {
    MixerJob* fm;
    MixerJob* psg;
};

void run_main_jobs(void* arg) {
    const MainJobs* j = static_cast<const MainJobs*>(arg);
    mixer_main_job(j->fm, j->psg);
}

void run_shadow_job(void* arg) {
    mixer_shadow_job(static_cast<MixerJob*>(arg));
}

bool disjoint(const int16_t* fm, uint64_t fm_frames, const int16_t* psg, uint64_t psg_samples) {
    const uintptr_t f0 = reinterpret_cast<uintptr_t>(fm), p0 = reinterpret_cast<uintptr_t>(psg);
    return f0 + fm_frames * 4 <= p0 || p0 + psg_samples * 2 <= f0;
}

} // namespace

SimMixResult sim_mix_frame(const MixerEvent* list, uint32_t n, const SimAudioOut* out, bool keep_leftover) {
    const bool own = !out || !out->fm || !out->psg;
    int16_t* fm = own ? s_fm_scratch : out->fm;
    int16_t* psg_out = own ? s_psg_scratch : out->psg;
    // The unfiltered copies live in our own buffers: a caller's capacity never reaches past them.
    const uint64_t fm_cap = own ? kScratchFmFrames : clamp_capacity(out->fm_capacity, kScratchFmFrames);
    const uint64_t psg_cap = own ? kScratchPsgSamples : clamp_capacity(out->psg_capacity, kScratchPsgSamples);

    SimMixResult r;
    if (g_mixer_executor && fm_shadow_enabled() && fm_cap && psg_cap && disjoint(fm, fm_cap, psg_out, psg_cap)) {
        MixerJob fm_job{list, n, kSimFrameSpan, fm, fm_cap, 0, 0, s_fm_raw};
        MixerJob psg_job{list, n, kSimFrameSpan, psg_out, psg_cap, 0, keep_leftover ? 1u : 0u, s_psg_raw};
        MixerJob shadow_job{list, n, kSimFrameSpan, nullptr, 0, 0, 0, nullptr};
        MainJobs main{&fm_job, &psg_job};
        g_mixer_executor(run_main_jobs, &main, run_shadow_job, &shadow_job, g_mixer_executor_ctx);
        r.fm_frames = fm_job.produced;
        r.psg_samples = psg_job.produced;
    } else {
        r = mix_inline(list, n, fm, fm_cap, psg_out, psg_cap, keep_leftover);
    }
    fm_shadow_verify_and_substitute(fm, r.fm_frames);
    // The shadow's output carries its own filter: while it substitutes the fade only moves on.
    filter_present(fm, s_fm_raw, r.fm_frames, s_fm_filter_span, fm_shadow_substituting() ? 0 : 1);
    psg_crossfade(psg_out, s_psg_raw, r.psg_samples);
    return r;
}
