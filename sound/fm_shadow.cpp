// The FM shadow chip: its clock, its two DAC paths (the canonical ladder sum, or the YM3438's
// ladder-free sum), its one-pole filter and the pending ring the verifier reads.
#include "sound/fm_shadow.h"

#include <cstring>

#include "sound/audio_events.h"
#include "sound/mixer.h"
#include "ym2612/ym2612_internal.h"
#include "ym2612/ymfm_iface.h"

namespace {

ShadowIface s_iface;

constexpr int32_t kFreeScaleNum = 128;          // ladder-free sum to 16-bit range
constexpr int32_t kFreeScaleDen = 6;
constexpr int32_t kLevelNum = 195;              // filter input level, as the canonical path
constexpr int32_t kLevelDen = 256;
constexpr int64_t kLpfFeedback = 6554;          // y = (6554 y' + 58982 x) / 65536: DC gain 1
constexpr int64_t kLpfInput = 58982;
constexpr int64_t kLpfOne = 65536;

bool s_enabled;
bool s_ladder_correct;
Ym2612Chip* s_shadow_chip;
uint32_t s_shadow_accum;
float s_shadow_ring[kShadowRingFrames * 2];
size_t s_shadow_read;
size_t s_shadow_write;
int32_t s_shadow_lpf_out[2];
bool s_shadow_inited;

// Ladder-free sum: the DAC (on the sides its pan bits select) in place of channel 6, no offsets, a
// side a channel is not panned to silent.
void ladder_free_sums(Ym2612Chip& chip, int32_t* w) {
    FmEngine& engine = chip.engine;
    engine.clock();
    const bool dac = chip.dac_enable != 0;
    int32_t sl = 0, sr = 0;
    if (dac) {
        const int32_t d = static_cast<int16_t>(chip.dac_data << 7) >> 7;
        sl = engine.ch[5].pan_l ? d : 0;
        sr = engine.ch[5].pan_r ? d : 0;
    }
    for (int k = 0; k < kFmChannels; ++k) {
        int32_t l, r;
        engine.output(k, &l, &r);   // channel 6 too: the chip computes it under the DAC
        if (dac && k == kFmChannels - 1) continue;
        sl += engine.ch[k].pan_l ? l : 0;
        sr += engine.ch[k].pan_r ? r : 0;
    }
    w[0] = sl * kFreeScaleNum / kFreeScaleDen;
    w[1] = sr * kFreeScaleNum / kFreeScaleDen;
}

void render_sample() {
    int32_t w[2];
    if (s_ladder_correct)
        ladder_free_sums(*s_shadow_chip, w);
    else
        ym_ladder_sums<false>(*s_shadow_chip, kYmMaskAll, w, nullptr);
    float* dst = &s_shadow_ring[s_shadow_write * 2];
    for (int s = 0; s < 2; ++s) {
        const int64_t x = w[s] * kLevelNum / kLevelDen;
        const int32_t y = static_cast<int32_t>((kLpfFeedback * s_shadow_lpf_out[s] + kLpfInput * x) / kLpfOne);
        dst[s] = static_cast<float>(y);
        s_shadow_lpf_out[s] = y;
    }
    ++s_shadow_write;
}

void lazy_init() {
    if (!s_shadow_chip) s_shadow_chip = new Ym2612Chip(s_iface);
    s_shadow_chip->engine.reset();
    std::memset(s_shadow_chip->late, 0, sizeof s_shadow_chip->late);
    s_shadow_read = s_shadow_write = 0;
    s_shadow_accum = 0;
    s_shadow_lpf_out[0] = s_shadow_lpf_out[1] = 0;
    fm_shadow_verifier_reset();
    s_shadow_inited = true;
}

inline bool ready() {
    if (!s_enabled) return false;
    if (!s_shadow_inited) lazy_init();
    return true;
}

}  // namespace

bool fm_shadow_arm(bool armed, bool ladder_free) {
    s_ladder_correct = ladder_free;
    s_enabled = armed;
    g_ym2612_replaced = armed ? fm_shadow_resync : nullptr;
    if (armed) lazy_init();
    return armed;
}

bool fm_shadow_enabled() {
    return s_enabled;
}

bool fm_shadow_ladder_free() {
    return s_ladder_correct;
}

void fm_shadow_write(int port, uint8_t value) {
    if (!ready()) return;
    s_shadow_chip->write(static_cast<uint32_t>(port), value);
}

void fm_shadow_advance(uint32_t master_clocks) {
    if (!ready()) return;
    uint64_t accum = static_cast<uint64_t>(s_shadow_accum) + master_clocks;
    while (accum >= kYmMasterClocksPerSample) {
        if (s_shadow_write == kShadowRingFrames) {   // full: the samples and their chip time are dropped
            accum %= kYmMasterClocksPerSample;
            break;
        }
        render_sample();
        accum -= kYmMasterClocksPerSample;
    }
    s_shadow_accum = static_cast<uint32_t>(accum);
}

void mixer_shadow_job(MixerJob* fm) {
    const bool armed = ready();
    uint32_t pos = 0;
    for (uint64_t i = 0; i < fm->count; ++i) {
        const MixerEvent& e = fm->events[i];
        if (e.port == kAudioPortPsg) continue;
        const uint32_t t = e.stamp > pos ? e.stamp : pos;
        if (armed) {
            if (t > pos) fm_shadow_advance(t - pos);
            if (e.port < 4) s_shadow_chip->write(e.port, e.value);
        }
        pos = t;
    }
    if (armed && pos < fm->end) fm_shadow_advance(fm->end - pos);
}

// The shadow follows every FM restore: the same core takes the same blob, the canonical clock
// remainder, and starts its output path afresh; substitution must be proven again.
void fm_shadow_resync() {
    if (!s_enabled || !s_shadow_inited || !s_chip) return;
    uint8_t blob[Ym2612Chip::kStateSize];
    s_chip->save(blob);
    s_shadow_chip->restore(blob, sizeof blob);
    s_shadow_accum = s_master_accum;
    s_shadow_read = s_shadow_write = 0;
    s_shadow_lpf_out[0] = s_shadow_lpf_out[1] = 0;
    // The window in progress compared the other timeline: it starts again with the loaded one.
    s_vf.substituting = false;
    s_vf.good_windows = 0;
    s_vf.fail_count = 0;
    s_vf.point_count = 0;
    s_vf.decimation = 0;
}

size_t fm_shadow_pending() {
    return s_shadow_write - s_shadow_read;
}

const float* fm_shadow_ring() {
    return &s_shadow_ring[s_shadow_read * 2];
}

void fm_shadow_empty_ring() {
    s_shadow_read = s_shadow_write = 0;
}

bool fm_shadow_save_chip(uint8_t* out) {
    if (!s_shadow_chip) return false;
    s_shadow_chip->save(out);
    return true;
}
