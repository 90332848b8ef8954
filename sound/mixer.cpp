// Mixer jobs and the bypass cross-fade: a frame's events replayed into the canonical chips, and
// the 5 ms fade between filtered and unfiltered output when the bypass setting changes.
#include "sound/mixer.h"

#include "sound/audio_events.h"
#include "sound/sega_psg.h"
#include "ym2612/ym2612.h"

bool s_filter_bypass;
bool s_filter_started;
uint32_t s_fm_filter_span = kYmSampleRate / 200;
uint32_t s_psg_filter_span = kPsgMasterClock / kPsgGenesisDivider / 200;
uint32_t s_fm_filter_mix;
uint32_t s_psg_filter_mix;

namespace {

constexpr uint32_t kFadeDivisor = 200;   // 5 ms of the stream's rate

uint32_t span_of(uint32_t rate) {
    const uint32_t s = rate / kFadeDivisor;
    return s ? s : 1;
}

}  // namespace

uint64_t mixer_main_job(MixerJob* fm, MixerJob* psg) {
    if (fm) {
        uint32_t p = 0;
        for (uint64_t i = 0; i < fm->count; ++i) {
            const MixerEvent& e = fm->events[i];
            if (e.port == kAudioPortPsg) continue;
            // Chips never run backwards: an early stamp is applied where the chip already is.
            const uint32_t t = e.stamp > p ? e.stamp : p;
            if (t > p) ym2612_advance(t - p);
            if (e.port < 4) ym2612_write(e.port, e.value);
            p = t;
        }
        if (p < fm->end) ym2612_advance(fm->end - p);
        const size_t pending = ym2612_pending();
        fm->produced = fm->capacity < pending ? fm->capacity : pending;
        if (fm->output && fm->produced) fm->produced = ym2612_render_pair(fm->output, fm->raw_output, fm->produced);
    }
    SegaPsg* chip = get_psg();
    if (psg) {
        uint32_t q = 0;
        for (uint64_t i = 0; i < psg->count; ++i) {
            const MixerEvent& e = psg->events[i];
            if (e.port != kAudioPortPsg) continue;
            const uint32_t t = e.stamp > q ? e.stamp : q;
            if (t > q) sega_psg_advance(chip, t - q);
            sega_psg_write(chip, e.value);
            q = t;
        }
        if (q < psg->end) sega_psg_advance(chip, psg->end - q);
        if (!psg->keep_leftover) sega_psg_reset_leftover(chip);
        const size_t pending = sega_psg_available(chip);
        psg->produced = psg->capacity < pending ? psg->capacity : pending;
        if (psg->output && psg->produced)
            psg->produced = sega_psg_render_pair(chip, psg->output, psg->raw_output, psg->produced);
    }
    return sega_psg_available(chip);
}

void filter_present(int16_t* fm, const int16_t* raw, uint64_t frames, uint32_t span, int blend) {
    if (!span) span = 1;
    const uint32_t target = s_filter_bypass ? span : 0;
    if ((target == 0 && s_fm_filter_mix == 0) || frames == 0) return;
    for (uint64_t i = 0; i < frames; ++i) {
        if (blend && fm && raw) {
            const int64_t pos = s_fm_filter_mix;
            for (int side = 0; side < 2; ++side) {
                const uint64_t at = 2 * i + side;
                fm[at] = static_cast<int16_t>((pos * raw[at] + (span - pos) * fm[at]) / span);
            }
        }
        if (s_fm_filter_mix < target)
            ++s_fm_filter_mix;
        else if (s_fm_filter_mix > target)
            --s_fm_filter_mix;
    }
}

void audio_mixer_set_filter_bypass(bool bypass) {
    s_filter_bypass = bypass;
    if (!s_filter_started) {
        s_fm_filter_mix = bypass ? s_fm_filter_span : 0;
        s_psg_filter_mix = bypass ? s_psg_filter_span : 0;
    }
}

void audio_mixer_init_filter_spans(uint32_t fm_rate, uint32_t psg_rate) {
    s_fm_filter_span = span_of(fm_rate);
    s_psg_filter_span = span_of(psg_rate);
    s_filter_started = false;
    s_fm_filter_mix = s_filter_bypass ? s_fm_filter_span : 0;
    s_psg_filter_mix = s_filter_bypass ? s_psg_filter_span : 0;
}
