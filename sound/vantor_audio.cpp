// Bridge set-up and the producer side: configuration, the resampler table, the ring and pushes.
#include "sound/vantor_audio.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr double kRingMarginMs = 40;
constexpr double kCutoff = 0.92;                 // of the lower Nyquist frequency
constexpr double kMaxExactFrames = 9007199254740992.0;   // 2^53: frame positions stay exact in a double

enum VabInitError {
    kVabNull = 1,
    kVabChannels = 2,
    kVabTaps = 3,
    kVabPhases = 4,
    kVabRate = 5,
    kVabTableAlloc = 6,
    kVabRingAlloc = 7,
    kVabMode = 8,
    kVabValue = 9,
    kVabTooLarge = 10,
};

bool finite_all(const VabConfig& c) {
    const double v[] = {c.input_rate,  c.output_rate,  c.target_ms,   c.ring_min_ms,  c.rate_gain,
                        c.rate_limit,  c.smoothing_ms, c.slew,        c.deadband_ms,  c.reserved_a,
                        c.reserved_b,  c.preroll_ms,   c.shortest_ms, c.longest_ms,   c.conceal_cap_ms,
                        c.crossfade_ms};
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

bool values_in_range(const VabConfig& c) {
    return c.target_ms > 0 && c.ring_min_ms >= 0 && c.preroll_ms >= 0 && c.smoothing_ms >= 0 && c.rate_gain >= 0 &&
           c.slew >= 0 && c.deadband_ms >= 0 && c.shortest_ms >= 0 && c.crossfade_ms >= 0 && c.rate_limit >= 0 &&
           c.rate_limit < 1 && c.shortest_ms <= c.longest_ms;
}

double blackman(double u) {
    if (u <= -1 || u >= 1) return 0;
    return 0.42 - 0.5 * std::cos(M_PI * (u + 1)) + 0.08 * std::cos(2 * M_PI * (u + 1));
}

void build_table(VabBridge* b) {
    const VabConfig& c = b->cfg;
    const double half = b->half;
    const double fc = kCutoff * std::fmin(1.0, c.output_rate / c.input_rate);
    for (uint32_t j = 0; j < c.phases; ++j) {
        float* row = b->table + static_cast<size_t>(j) * c.taps;
        double sum = 0;
        for (uint32_t k = 0; k < c.taps; ++k) {
            const double x = (k + 1.0 - half) - static_cast<double>(j) / c.phases;
            const double a = M_PI * fc * x;
            const double h = std::fabs(fc * x) < 1e-9 ? fc : fc * std::sin(a) / a;
            const double tap = h * blackman(x / half);
            row[k] = static_cast<float>(tap);
            sum += tap;
        }
        if (sum > 1e-12)
            for (uint32_t k = 0; k < c.taps; ++k) row[k] = static_cast<float>(row[k] / sum);
    }
}

}  // namespace

void vab_config_defaults(VabConfig* c) {
    if (!c) return;
    *c = VabConfig{};
    c->mode = 0;
    c->channels = 2;
    c->input_rate = 48000;
    c->output_rate = 48000;
    c->taps = 32;
    c->phases = 512;
    c->target_ms = 50;
    c->ring_min_ms = 150;
    c->rate_gain = 0.02;
    c->rate_limit = 0.005;
    c->smoothing_ms = 75;
    c->slew = 0.75;
    c->deadband_ms = 1;
    c->reserved_a = 12;
    c->reserved_b = 105;
    c->preroll_ms = 0;
    c->conceal = 1;
    c->shortest_ms = 5;
    c->longest_ms = 25;
    c->conceal_cap_ms = 80;
    c->crossfade_ms = 4;
}

int vab_init(VabBridge* b, const VabConfig* cfg) {
    if (!b || !cfg) return kVabNull;
    const VabConfig& c = *cfg;
    if (c.mode > 2) return kVabMode;
    if (!finite_all(c) || !values_in_range(c)) return kVabValue;
    if (c.channels != 1 && c.channels != 2) return kVabChannels;
    if (c.taps < 4 || (c.taps & 1)) return kVabTaps;
    if (c.phases < 16) return kVabPhases;
    if (!(c.input_rate > 0) || !(c.output_rate > 0)) return kVabRate;

    // The ring holds the preroll twice over plus a margin: the fill right after a preroll sits at
    // the threshold while the rate control works it down slowly, and bursts must still fit.
    const double threshold = std::fmax(c.preroll_ms, c.target_ms);
    const double ring_ms = std::fmax(std::fmax(c.target_ms + kRingMarginMs, c.ring_min_ms),
                                     2 * threshold + kRingMarginMs);
    const double frames = std::trunc(ring_ms * c.input_rate / 1000) + c.taps + 2;
    const double longest = c.longest_ms * c.input_rate / 1000;
    if (frames > kMaxExactFrames || frames * c.channels * sizeof(float) > static_cast<double>(SIZE_MAX) / 2 ||
        longest > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return kVabTooLarge;

    std::memset(b, 0, sizeof *b);
    b->cfg = c;
    b->half = c.taps / 2;
    b->table = static_cast<float*>(std::malloc(sizeof(float) * c.phases * c.taps));
    if (!b->table) return kVabTableAlloc;
    b->capacity = static_cast<uint64_t>(frames);
    b->ring = static_cast<float*>(std::malloc(sizeof(float) * b->capacity * c.channels));
    if (!b->ring) {
        std::free(b->table);
        b->table = nullptr;
        return kVabRingAlloc;
    }
    build_table(b);
    vab_reset(b);
    return 0;
}

void vab_reset(VabBridge* b) {
    if (!b || !b->ring) return;
    std::memset(b->ring, 0, sizeof(float) * b->capacity * b->cfg.channels);
    b->write = 0;
    b->read = b->half - 1.0;
    b->step = b->cfg.input_rate / b->cfg.output_rate;
    b->smoothed = 0;
    b->adjust = 0;
    b->gain = 0;
    b->started = 0;
    b->last[0] = b->last[1] = 0;
    b->conceal_active = 0;
    b->loop_start = 0;
    b->loop_period = 0;
    b->loop_pos = 0;
    b->concealed = 0;
    b->stats = VabStats{};
    b->preroll_threshold = std::fmax(b->cfg.preroll_ms, b->cfg.target_ms);
}

void vab_free(VabBridge* b) {
    if (!b) return;
    std::free(b->table);
    std::free(b->ring);
    b->table = nullptr;
    b->ring = nullptr;
}

void vab_push(VabBridge* b, const int16_t* frames, int n) {
    if (!b || !b->ring || !frames || n <= 0) return;
    const uint32_t ch = b->cfg.channels;
    const double full = static_cast<double>(b->capacity - 1);
    uint64_t at = b->write % b->capacity;  // the slot of frame `write`, stepped without a division a frame
    for (int i = 0; i < n; ++i) {
        if (static_cast<double>(b->write) - b->read >= full) {
            ++b->stats.overflows;
            b->read += 1;   // the oldest frame goes
        }
        float* slot = b->ring + at * ch;
        for (uint32_t c = 0; c < ch; ++c) slot[c] = frames[static_cast<size_t>(i) * ch + c] / 32768.0f;
        ++b->write;
        if (++at == b->capacity) at = 0;
    }
    b->stats.pushed += static_cast<uint64_t>(n);
}

int vab_try_push_prepared(VabBridge* b, const float* frames, int n) {
    if (!b || !b->ring || !frames || n <= 0) return 0;
    const uint64_t g = b->capacity;
    const uint64_t count = static_cast<uint64_t>(n);
    if (g <= 1 || g < count || static_cast<double>(g) > kMaxExactFrames ||
        static_cast<double>(b->write + count) > kMaxExactFrames)
        return 0;
    if (static_cast<double>(b->write + count - 1) - b->read >= static_cast<double>(g - 1)) return 0;
    const uint32_t ch = b->cfg.channels;
    const uint64_t at = b->write % g;
    const uint64_t first = count < g - at ? count : g - at;
    std::memcpy(b->ring + at * ch, frames, sizeof(float) * first * ch);
    if (first < count) std::memcpy(b->ring, frames + first * ch, sizeof(float) * (count - first) * ch);
    b->write += count;
    b->stats.pushed += count;
    return 1;
}

double vab_fill_ms(const VabBridge* b) {
    if (!b || !(b->cfg.input_rate > 0)) return 0;
    const double frames = static_cast<double>(b->write) - b->read;
    return (frames > 0 ? frames : 0) * 1000 / b->cfg.input_rate;
}

void vab_get_stats(const VabBridge* b, VabStats* out) {
    if (!out) return;
    *out = b ? b->stats : VabStats{};
}
