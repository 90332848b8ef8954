// The canonical YM2612: sample clock, ladder sums, scaling, the fixed low-pass filter and the
// pending-sample ring.
#include "sound/ym2612.h"

#include <array>
#include <cstring>

#include "sound/fm_shadow.h"
#include "sound/ym2612_internal.h"
#include "sound/ymfm_iface.h"

namespace {

YmfmIface s_iface;

constexpr size_t kBatch = 64;
constexpr int32_t kLpfFeedback = 46568;     // y = (46568 y' + 9484 (x + x')) / 65536: DC gain 1
constexpr int32_t kLpfInput = 9484;
constexpr int32_t kLpfOne = 65536;

// With a DC gain of 1 and inputs within +-kYmFilterInMax, an output in 16 bits stays in 16 bits and
// every step fits 32 bits: no clamp is needed while the restored filter state is checked to match.
static_assert(kLpfFeedback + 2 * kLpfInput == kLpfOne && kYmFilterInMax <= 32767);
static_assert(int64_t{kLpfFeedback} * 32768 + int64_t{kLpfInput} * 2 * kYmFilterInMax <= INT32_MAX);

// Filter input of every ladder sum: scaled to 16 bits, then the level, each step truncating.
constexpr std::array<int16_t, 2 * kYmLadderSumMax + 1> make_filter_in() {
    std::array<int16_t, 2 * kYmLadderSumMax + 1> t{};
    for (int32_t v = -kYmLadderSumMax; v <= kYmLadderSumMax; ++v)
        t[v + kYmLadderSumMax] = static_cast<int16_t>(v * kYmScaleNum / kYmScaleDen * kYmLevelNum / kYmLevelDen);
    return t;
}
constexpr auto kFilterIn = make_filter_in();
static_assert(kFilterIn[0] == -kYmFilterInMax && kFilterIn[2 * kYmLadderSumMax] == kYmFilterInMax);

// Ladder sums of a block, left and right: base on every sample plus the outputs of the channels in
// chans.
void ladder_block(const FmFrame* lr, size_t n, uint32_t chans, int32_t base_l, int32_t base_r, int32_t (*sum)[2]) {
    for (size_t i = 0; i < n; ++i) {
        sum[i][0] = base_l;
        sum[i][1] = base_r;
    }
    for (uint32_t m = chans; m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        for (size_t i = 0; i < n; ++i) {
            sum[i][0] += ym_ladder(lr[i][k][0]);
            sum[i][1] += ym_ladder(lr[i][k][1]);
        }
    }
}

// A block of ladder sums (each within +-kYmLadderSumMax) through scale, level and filter: stores raw and filtered pairs.
void filter_block(const int32_t (*sum)[2], size_t n, int32_t* prev, int32_t* out, int16_t* raw, int16_t* filt) {
    for (int s = 0; s < 2; ++s) {
        int32_t x_prev = prev[s], y = out[s];
        for (size_t i = 0; i < n; ++i) {
            const int32_t x = kFilterIn[sum[i][s] + kYmLadderSumMax];
            y = (kLpfFeedback * y + kLpfInput * (x + x_prev)) / kLpfOne;
            x_prev = x;
            raw[i * 2 + s] = static_cast<int16_t>(x);
            filt[i * 2 + s] = static_cast<int16_t>(y);
        }
        prev[s] = x_prev;
        out[s] = y;
    }
}

void emit_samples(size_t count) {
    const size_t space = kYmRingFrames - s_scratch_write;
    if (count > space) count = space;
    const uint32_t mask = s_aud.mask;
    const int channels = ym_fm_channels(*s_chip);
    while (count) {
        const size_t batch = count < kBatch ? count : kBatch;
        FmFrame lr[kBatch];
        int32_t sum[kBatch][2];
        const uint32_t live = s_chip->engine.render(batch, channels, lr);
        // No register write inside a block: the DAC word and the quiet channels hold for all of it.
        int32_t dac_l = 0, dac_r = 0;
        if (s_chip->dac_enable) ym_dac_ladder(*s_chip, &dac_l, &dac_r);
        const int32_t quiet = (channels - __builtin_popcount(live)) * kYmLadderPos;
        const size_t base = s_scratch_write * 2;
        ladder_block(lr, batch, live, quiet + dac_l, quiet + dac_r, sum);
        filter_block(sum, batch, s_fm_lpf_prev, s_fm_lpf_out, &s_raw_scratch[base], &s_scratch[base]);
        if (mask != kYmMaskAll) {
            // a masked-out source counts as a channel giving 0
            const uint32_t kept = live & mask;
            const int32_t masked_quiet = (channels - __builtin_popcount(kept)) * kYmLadderPos;
            const bool keep_dac = (mask >> kYmMaskDacBit) & 1;
            if (s_chip->dac_enable && !keep_dac) dac_l = dac_r = kYmLadderPos;
            ladder_block(lr, batch, kept, masked_quiet + dac_l, masked_quiet + dac_r, sum);
            filter_block(sum, batch, s_aud.prev, s_aud.out, &s_aud_raw[base], &s_aud_scratch[base]);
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
