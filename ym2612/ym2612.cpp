// The canonical YM2612: sample clock, ladder sums, scaling, the fixed low-pass filter and the
// pending-sample ring.
#include "ym2612/ym2612.h"

#include <array>
#include <cstring>

#include "ym2612/ym2612_internal.h"
#include "ym2612/ymfm_iface.h"

void (*g_ym2612_replaced)() = nullptr;

namespace {

YmfmIface s_iface;

constexpr size_t kBatch = 256;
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

// Adds a live channel's ladder values to a block of sums, left and right: channel k of lr on every
// sample, or, late, its value of the sample before, held before the first.
void ladder_channel(const FmFrame* lr, size_t n, int k, bool late, const int32_t* held, int32_t (*sum)[2]) {
    if (!late) {
        for (size_t i = 0; i < n; ++i) {
            sum[i][0] += ym_ladder(lr[i][k][0]);
            sum[i][1] += ym_ladder(lr[i][k][1]);
        }
        return;
    }
    sum[0][0] += ym_ladder(held[0]);
    sum[0][1] += ym_ladder(held[1]);
    for (size_t i = 1; i < n; ++i) {
        sum[i][0] += ym_ladder(lr[i - 1][k][0]);
        sum[i][1] += ym_ladder(lr[i - 1][k][1]);
    }
}

// Ladder sums of a block as the chip's pins give them (see ym_ladder_mix): of the sources in kept
// (mask bits), each channel of lr, channels 2, 4 and 6 a sample late, and the DAC in channel 6's
// place; a source not kept contributes 4 on each side, as does a channel outside live once its
// held value, if late, is out.
void ladder_block(const FmFrame* lr, size_t n, uint32_t live, uint32_t kept, int32_t (*sum)[2]) {
    int32_t base[2] = {0, 0};
    int32_t first[2] = {0, 0};   // the first sample's corrections for late channels outside live
    int channels = kFmChannels;
    if (s_chip->dac_enable) {
        channels = kFmChannels - 1;
        int32_t d[2] = {0, 0};
        if ((kept >> kYmMaskDacBit) & 1) ym_dac_sides(*s_chip, &d[0], &d[1]);
        base[0] = ym_ladder(d[0]);
        base[1] = ym_ladder(d[1]);
    }
    uint32_t sounding = 0;
    for (int k = 0; k < channels; ++k) {
        const bool keep = (kept >> k) & 1;
        if (keep && ((live >> k) & 1)) {
            sounding |= 1u << k;
            continue;
        }
        base[0] += kYmLadderPos;
        base[1] += kYmLadderPos;
        if (keep && (k & 1)) {
            first[0] += ym_ladder(s_chip->late[k >> 1][0]) - kYmLadderPos;
            first[1] += ym_ladder(s_chip->late[k >> 1][1]) - kYmLadderPos;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        sum[i][0] = base[0];
        sum[i][1] = base[1];
    }
    sum[0][0] += first[0];
    sum[0][1] += first[1];
    for (uint32_t m = sounding; m; m &= m - 1) {
        const int k = __builtin_ctz(m);
        ladder_channel(lr, n, k, k & 1, s_chip->late[k >> 1], sum);
    }
}

// Channels 2, 4 and 6 of the block's last sample, for the pins of the next.
void hold_late(const FmFrame* lr, size_t n, uint32_t live) {
    for (int k = 1; k < kFmChannels; k += 2) {
        const bool on = (live >> k) & 1;
        s_chip->late[k >> 1][0] = on ? lr[n - 1][k][0] : 0;
        s_chip->late[k >> 1][1] = on ? lr[n - 1][k][1] : 0;
    }
}

// A block of ladder sums (each within +-kYmLadderSumMax) through scale, level and filter: stores raw and filtered pairs.
// Both sides in one pass: each side is a chain through its last output, and two chains overlap.
void filter_block(const int32_t (*sum)[2], size_t n, int32_t* prev, int32_t* out, int16_t* raw, int16_t* filt) {
    int32_t xl = prev[0], xr = prev[1], yl = out[0], yr = out[1];
    for (size_t i = 0; i < n; ++i) {
        const int32_t l = kFilterIn[sum[i][0] + kYmLadderSumMax];
        const int32_t r = kFilterIn[sum[i][1] + kYmLadderSumMax];
        yl = (kLpfFeedback * yl + kLpfInput * (l + xl)) / kLpfOne;
        yr = (kLpfFeedback * yr + kLpfInput * (r + xr)) / kLpfOne;
        xl = l;
        xr = r;
        raw[i * 2] = static_cast<int16_t>(l);
        raw[i * 2 + 1] = static_cast<int16_t>(r);
        filt[i * 2] = static_cast<int16_t>(yl);
        filt[i * 2 + 1] = static_cast<int16_t>(yr);
    }
    prev[0] = xl;
    prev[1] = xr;
    out[0] = yl;
    out[1] = yr;
}

void emit_samples(size_t count) {
    const size_t space = kYmRingFrames - s_scratch_write;
    if (count > space) count = space;
    const uint32_t mask = s_aud.mask;
    while (count) {
        const size_t batch = count < kBatch ? count : kBatch;
        FmFrame lr[kBatch];
        int32_t sum[kBatch][2];
        // channel 6 is computed while the DAC is heard: the pins show its last value when the DAC goes off
        const uint32_t live = s_chip->engine.render(batch, kFmChannels, lr);
        // No register write inside a block: the DAC word and the quiet channels hold for all of it.
        const size_t base = s_scratch_write * 2;
        ladder_block(lr, batch, live, kYmMaskAll, sum);
        filter_block(sum, batch, s_fm_lpf_prev, s_fm_lpf_out, &s_raw_scratch[base], &s_scratch[base]);
        if (mask != kYmMaskAll) {
            ladder_block(lr, batch, live, mask, sum);   // a masked-out source counts as a channel giving 0
            filter_block(sum, batch, s_aud.prev, s_aud.out, &s_aud_raw[base], &s_aud_scratch[base]);
        } else {
            if (s_aud_separate) {
                std::memcpy(&s_aud_scratch[base], &s_scratch[base], batch * 2 * sizeof(int16_t));
                std::memcpy(&s_aud_raw[base], &s_raw_scratch[base], batch * 2 * sizeof(int16_t));
            }
            s_aud_canonical_history = true;
        }
        hold_late(lr, batch, live);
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
    if (!s_chip) {
        s_chip = new Ym2612Chip(s_iface);
    } else {
        s_chip->engine.reset();
        std::memset(s_chip->late, 0, sizeof s_chip->late);   // the reset channels give 0 from the first sample
    }
    s_master_accum = 0;
    s_fm_lpf_prev[0] = s_fm_lpf_prev[1] = s_fm_lpf_out[0] = s_fm_lpf_out[1] = 0;
    s_aud.prev[0] = s_aud.prev[1] = s_aud.out[0] = s_aud.out[1] = 0;
    s_aud_canonical_history = false;
    ym2612_empty_ring();
    s_inited = true;
    if (g_ym2612_replaced) g_ym2612_replaced();   // a reset shadow keeps listening in step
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
