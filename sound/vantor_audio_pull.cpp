// The consumer side: rate control, the resampler, the concealment loop search and the fades.
#include <algorithm>
#include <cmath>

#include "sound/vantor_audio.h"

namespace {

// A pull measures the ring's fill once and turns it into a step for the whole call. Each output
// frame then comes from live input at read, from the concealment loop at loop_pos, or from the
// last frame, held while it fades. Positions are absolute input frame numbers, mapped to ring
// slots only when samples are fetched. read stands still during concealment, so live sound resumes
// where it stopped.
constexpr double kControlStepMs = 12;       // the smoothing and slew are given in 12-ms steps
constexpr double kFadeSeconds = 0.003;
constexpr double kSearchRate = 24000;       // mode 0's coarse pass: about this many frames a second
constexpr double kConcealBoundMs = 250;     // longest concealment when no cap is configured

// An index below 0 reads slot 0, so a filter window near the stream's start stays inside the ring.
const float* frame_at(const VabBridge* b, int64_t index) {
    const uint64_t i = index < 0 ? 0 : static_cast<uint64_t>(index);
    return b->ring + (i % b->capacity) * b->cfg.channels;
}

// Resampled value at input position p, per channel; a window that neither wraps nor reaches
// below frame 0 is read straight from the ring.
template <bool kBlocked>
void filtered_at(const VabBridge* b, double p, float out[2]) {
    const uint32_t taps = b->cfg.taps, phases = b->cfg.phases, ch = b->cfg.channels;
    const double e = std::floor(p);
    uint32_t phase = static_cast<uint32_t>((p - e) * phases);
    if (phase > phases - 1) phase = phases - 1;
    const float* row = b->table + static_cast<size_t>(phase) * taps;
    // With 16 taps, 64 phases and p = 100.25, row 16 weighs frames 93 to 108, so the newest frame
    // needed is floor(p) + half.
    const int64_t first = static_cast<int64_t>(e) - b->half + 1;
    const uint64_t slot = first >= 0 ? static_cast<uint64_t>(first) % b->capacity : 0;
    const bool direct = first >= 0 && slot + taps <= b->capacity;
    const float* base = b->ring + slot * ch;
    for (uint32_t c = 0; c < ch; ++c) {
        auto frame = [&](uint32_t k) { return direct ? base[k * ch + c] : frame_at(b, first + k)[c]; };
        // Four partial sums add in another order than the plain loop, so the last bits can differ.
        // With 6 taps, the final 2 go to acc[0].
        if (kBlocked) {
            float acc[4] = {0, 0, 0, 0};
            uint32_t k = 0;
            for (; k + 4 <= taps; k += 4)
                for (uint32_t j = 0; j < 4; ++j) acc[j] += row[k + j] * frame(k + j);
            for (; k < taps; ++k) acc[0] += row[k] * frame(k);
            out[c] = (acc[0] + acc[1]) + (acc[2] + acc[3]);
        } else {
            float acc = 0;
            for (uint32_t k = 0; k < taps; ++k) acc += row[k] * frame(k);
            out[c] = acc;
        }
    }
    if (ch == 1) out[1] = out[0];
}

void value_at(const VabBridge* b, double p, float out[2]) {
    if (b->cfg.mode == 2)
        filtered_at<true>(b, p, out);
    else
        filtered_at<false>(b, p, out);
}

// Normalised correlation on the first channel between the Lmin frames ending at r and the same
// window lag frames earlier, sampling every stride frames.
double correlation(const VabBridge* b, int64_t r, int64_t window, int64_t lag, int64_t stride) {
    double ab = 0, aa = 0, bb = 0;
    for (int64_t i = 0; i < window; i += stride) {
        const double x = frame_at(b, r - i)[0];
        const double y = frame_at(b, r - i - lag)[0];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    // The small term makes silence score 0 instead of dividing by zero.
    return ab / (std::sqrt(aa * bb) + 1e-9);
}

int64_t best_lag(const VabBridge* b, int64_t r, int64_t lmin, int64_t from, int64_t to, int64_t lag_step,
                 int64_t stride) {
    int64_t best = from;
    // Lower than a correlation can be, so the first lag is taken; ties keep the shorter lag.
    double best_c = -2;
    for (int64_t lag = from; lag <= to; lag += lag_step) {
        const double c = correlation(b, r, lmin, lag, stride);
        if (c > best_c) best_c = c, best = lag;
    }
    return best;
}

void start_concealment(VabBridge* b, uint64_t w) {
    const VabConfig& c = b->cfg;
    const int64_t half = b->half;
    const int64_t wi = static_cast<int64_t>(w);
    // The filter window at r ends at r + half = w - 1, the newest frame written.
    const int64_t r = std::max<int64_t>(wi - half - 1, half + 2);
    const int64_t oldest = std::max<int64_t>(half, wi - static_cast<int64_t>(b->capacity) + 2 + half);
    const int64_t lmin = std::max<int64_t>(1, static_cast<int64_t>(c.shortest_ms * c.input_rate / 1000));
    int64_t lmax = std::max<int64_t>(lmin, static_cast<int64_t>(c.longest_ms * c.input_rate / 1000));
    // The search reads back to r - lmin + 1 - lag, which must not pass oldest. With w 1000, half
    // 8, lmin 100 and capacity 4096, lag stops at 884. If no lag is left, lmin is used unsearched.
    lmax = std::min<int64_t>(lmax, r - lmin + 1 - oldest);
    int64_t period = lmin;
    if (lmax >= lmin) {
        if (c.mode == 0) {
            // At 48,000 Hz d is 2: every second lag is scored on every second frame, then the lags
            // within 2 of the winner at full resolution.
            const int64_t d = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(c.input_rate / kSearchRate)));
            const int64_t coarse = best_lag(b, r, lmin, lmin, lmax, d, d);
            period = best_lag(b, r, lmin, std::max(lmin, coarse - d), std::min(lmax, coarse + d), 1, 1);
        } else {
            period = best_lag(b, r, lmin, lmin, lmax, 1, 1);
        }
    }
    ++b->stats.conceals;
    b->loop_period = period;
    b->loop_start = std::max<int64_t>(half, r - period);
    b->loop_pos = static_cast<double>(b->loop_start);
    b->conceal_active = 1;
}

}  // namespace

void vab_pull(VabBridge* b, int16_t* out, int n) {
    if (!b || !b->ring || !out || n <= 0) return;
    const VabConfig& c = b->cfg;
    const uint64_t w = b->write;
    const double ahead = static_cast<double>(w) - b->read;
    const double fill = (ahead > 0 ? ahead : 0) * 1000 / c.input_rate;
    b->stats.fill_ms = fill;
    // The start latches: a ring that runs dry later does not bring the preroll back here.
    if (!b->started && fill >= b->preroll_threshold) b->started = 1;

    const double error =
        (fill > c.target_ms - c.deadband_ms && fill < c.target_ms + c.deadband_ms) ? 0 : (fill - c.target_ms) / c.target_ms;
    // One step a pull, whatever n is: with smoothing_ms 108 the factor is 12 / 120 = 0.1, so an
    // error of 0.25 moves smoothed from 0 to 0.025.
    b->smoothed += (error - b->smoothed) * kControlStepMs / (c.smoothing_ms + kControlStepMs);
    const double wanted = std::fmax(-c.rate_limit, std::fmin(c.rate_limit, b->smoothed * c.rate_gain));
    const double slew = c.slew / 100 * (kControlStepMs / 1000);
    b->adjust += std::fmax(-slew, std::fmin(slew, wanted - b->adjust));
    b->stats.adjust = b->adjust;
    // A positive adjust lengthens the step and drains the ring faster; a rate_limit below 1 keeps
    // the step positive.
    b->step = c.input_rate / c.output_rate * (1 + b->adjust);

    // Mode 0 keeps looping until the target fill is back; the other modes return to live input
    // once a filter window fits. It is decided once a pull, from the state at entry.
    const bool refill_wait = c.mode == 0 && b->conceal_active && c.target_ms * c.input_rate / 1000 > ahead;
    const double fade = 1 / (kFadeSeconds * c.output_rate);
    const double xfade = std::fmax(1, c.crossfade_ms * c.input_rate / 1000);
    // A stalled producer is concealed for a bounded time only, then faded to silence.
    const double cap_ms = c.conceal_cap_ms > 0 ? c.conceal_cap_ms : kConcealBoundMs;
    const double cap_frames = cap_ms * c.output_rate / 1000;
    const int64_t half = b->half;
    const bool started = b->started;
    const uint32_t ch = c.channels;

    for (int i = 0; i < n; ++i) {
        // Starting from the last frame lets a gap fade from the held value instead of jumping to
        // 0.
        float v[2] = {b->last[0], b->last[1]};
        double target_gain = 0;
        if (started) {
            if (!refill_wait && static_cast<int64_t>(std::floor(b->read)) + half < static_cast<int64_t>(w)) {
                value_at(b, b->read, v);
                b->conceal_active = 0;
                b->concealed = 0;
                b->read += b->step;
                target_gain = 1;
            } else if (c.conceal && static_cast<double>(b->concealed) < cap_frames &&
                       w > static_cast<uint64_t>(2 * half + 4)) {
                if (!b->conceal_active) start_concealment(b, w);
                const double q = b->loop_pos;
                const double wrap = static_cast<double>(b->loop_start + b->loop_period);
                value_at(b, q, v);
                if (q > wrap - xfade && static_cast<double>(b->loop_period) > xfade) {
                    // mix rises from 0 to 1 towards the wrap while e trails one period behind, so
                    // at the wrap the output already matches the loop's start.
                    const double mix = std::fmin(1, (q - (wrap - xfade)) / xfade);
                    float e[2];
                    value_at(b, q - static_cast<double>(b->loop_period), e);
                    for (uint32_t k = 0; k < 2; ++k) v[k] = static_cast<float>(v[k] * (1 - mix) + e[k] * mix);
                }
                ++b->stats.repeated;
                ++b->concealed;
                double next = q + b->step;
                if (wrap <= next) next -= static_cast<double>(b->loop_period);
                b->loop_pos = next;
                target_gain = 1;
            } else if (static_cast<int64_t>(std::floor(b->read)) + half >= static_cast<int64_t>(w)) {
                ++b->stats.underruns;
            }
            // Stored before the gain, so a held frame is not faded twice.
            b->last[0] = v[0];
            b->last[1] = v[1];
        }
        if (b->gain < target_gain)
            b->gain = std::fmin(target_gain, b->gain + fade);
        else
            b->gain = std::fmax(target_gain, b->gain - fade);
        for (uint32_t k = 0; k < ch; ++k) {
            // A value of 1.0 at full gain gives 32768 and is clipped to 32767.
            const double s = std::fmax(-32768.0, std::fmin(32767.0, v[k] * b->gain * 32768));
            out[static_cast<size_t>(i) * ch + k] = static_cast<int16_t>(std::lrint(s));
        }
    }
    b->stats.pulled += static_cast<uint64_t>(n);
}
