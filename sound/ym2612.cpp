// The canonical YM2612: sample clock, ladder sums, scaling, the fixed low-pass filter and the
// pending-sample ring.
#include "sound/ym2612.h"

#include <cstring>

#include "sound/fm_shadow.h"
#include "sound/ym2612_internal.h"
#include "sound/ymfm_iface.h"

namespace {

YmfmIface s_iface;

constexpr size_t kBatch = 64;
constexpr int32_t kLevelNum = 195;          // filter input level
constexpr int32_t kLevelDen = 256;
constexpr int64_t kLpfFeedback = 46568;     // y = (46568 y' + 9484 (x + x')) / 65536: DC gain 1
constexpr int64_t kLpfInput = 9484;
constexpr int64_t kLpfOne = 65536;

int16_t clamp16(int64_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// One side of one sample through level and filter: stores raw and filtered.
void filter_sample(int32_t w, int32_t* prev, int32_t* out, int16_t* raw_dst, int16_t* filt_dst) {
    const int32_t x = w * kLevelNum / kLevelDen;
    *raw_dst = clamp16(x);
    const int16_t y = clamp16((kLpfFeedback * *out + kLpfInput * (static_cast<int64_t>(x) + *prev)) / kLpfOne);
    *filt_dst = y;
    *prev = x;
    *out = y;
}

void emit_samples(size_t count) {
    const size_t space = kYmRingFrames - s_scratch_write;
    if (count > space) count = space;
    const uint32_t mask = s_aud.mask;
    while (count) {
        const size_t batch = count < kBatch ? count : kBatch;
        FmFrame lr[kBatch];
        int32_t full[kBatch][2];
        int32_t masked[kBatch][2];
        const uint32_t live = s_chip->engine.render(batch, ym_fm_channels(*s_chip), lr);
        for (size_t i = 0; i < batch; ++i) {
            if (mask == kYmMaskAll)
                ym_ladder_mix<false>(*s_chip, lr[i], live, mask, full[i], masked[i]);
            else
                ym_ladder_mix<true>(*s_chip, lr[i], live, mask, full[i], masked[i]);
        }
        const size_t base = s_scratch_write * 2;
        for (size_t i = 0; i < batch; ++i)
            for (int s = 0; s < 2; ++s) {
                const size_t at = base + i * 2 + s;
                filter_sample(full[i][s], &s_fm_lpf_prev[s], &s_fm_lpf_out[s], &s_raw_scratch[at], &s_scratch[at]);
            }
        if (mask != kYmMaskAll) {
            for (size_t i = 0; i < batch; ++i)
                for (int s = 0; s < 2; ++s) {
                    const size_t at = base + i * 2 + s;
                    filter_sample(masked[i][s], &s_aud.prev[s], &s_aud.out[s], &s_aud_raw[at], &s_aud_scratch[at]);
                }
        } else {
            if (s_aud_separate) {
                std::memcpy(&s_aud_scratch[base], &s_scratch[base], batch * 2 * sizeof(int16_t));
                std::memcpy(&s_aud_raw[base], &s_raw_scratch[base], batch * 2 * sizeof(int16_t));
            }
            s_aud_canonical_history = true;
        }
        s_scratch_write += batch;
        count -= batch;
    }
}

}  // namespace

Ym2612Chip* s_chip = nullptr;
uint32_t s_master_accum = 0;
int32_t s_fm_lpf_prev[2] = {0, 0};
int32_t s_fm_lpf_out[2] = {0, 0};
int16_t s_scratch[kYmRingFrames * 2];
int16_t s_raw_scratch[kYmRingFrames * 2];
int16_t s_aud_scratch[kYmRingFrames * 2];
int16_t s_aud_raw[kYmRingFrames * 2];
size_t s_scratch_read = 0;
size_t s_scratch_write = 0;
YmMaskBlock s_aud = {kYmMaskAll, {0, 0}, {0, 0}};
bool s_aud_separate = false;
bool s_aud_canonical_history = false;
bool s_inited = false;

void ym2612_empty_ring() {
    s_scratch_read = s_scratch_write = 0;
    s_aud_separate = s_aud.mask != kYmMaskAll;
}

void ym2612_init() {
    if (!s_chip)
        s_chip = new Ym2612Chip(s_iface);
    else
        s_chip->engine.reset();
    s_master_accum = 0;
    s_fm_lpf_prev[0] = s_fm_lpf_prev[1] = s_fm_lpf_out[0] = s_fm_lpf_out[1] = 0;
    s_aud.prev[0] = s_aud.prev[1] = s_aud.out[0] = s_aud.out[1] = 0;
    s_aud_canonical_history = false;
    ym2612_empty_ring();
    s_inited = true;
    fm_shadow_resync();   // a reset shadow keeps listening in step
}

void ym2612_write(uint32_t port, uint8_t value) {
    if (!s_inited) ym2612_init();
    s_chip->write(port, value);
}

void ym2612_advance(uint32_t master_clocks) {
    if (!s_inited) ym2612_init();
    const uint64_t sum = static_cast<uint64_t>(s_master_accum) + master_clocks;
    if (sum >= kYmMasterClocksPerSample) emit_samples(static_cast<size_t>(sum / kYmMasterClocksPerSample));
    s_master_accum = static_cast<uint32_t>(sum % kYmMasterClocksPerSample);
}

size_t ym2612_pending() {
    if (!s_inited) ym2612_init();
    return s_scratch_write - s_scratch_read;
}

size_t ym2612_render_pair(int16_t* filtered, int16_t* raw, size_t n) {
    if (!s_inited) ym2612_init();
    if ((!filtered && !raw) || n == 0) return 0;
    const size_t avail = s_scratch_write - s_scratch_read;
    const size_t k = n < avail ? n : avail;
    if (filtered) std::memcpy(filtered, &s_scratch[s_scratch_read * 2], k * 2 * sizeof(int16_t));
    if (raw) std::memcpy(raw, &s_raw_scratch[s_scratch_read * 2], k * 2 * sizeof(int16_t));
    s_scratch_read += k;
    if (s_scratch_read == s_scratch_write) ym2612_empty_ring();
    return k;
}
