// One sample of the FM engine: LFO, envelopes and phases, then the operators of a channel through
// its algorithm into a 9-bit output.
#include <array>
#include <cmath>
#include <type_traits>

#include "ym2612/ym2612_chip.h"

namespace {

constexpr uint32_t kLfoMask = 0x7F;             // 128 LFO steps per cycle
constexpr uint32_t kLevelMax = 0x1FFF;          // log-domain level clamp of the chip
constexpr uint16_t kSilentAtten = 0x340;        // from here every phase gives an output of 0
constexpr int32_t kAccMin = -256;               // channel accumulator: 9 bits, clamped at every carrier
constexpr int32_t kAccMax = 255;
constexpr int32_t kCarrierShift = 5;            // a carrier's 14-bit output enters the sum as 9 bits
constexpr uint32_t kAmPeak = 126;               // AM attenuation at LFO step 0

// Samples per LFO step, $22 bits 0-2. The chip checks its counter's match on every internal cycle,
// so the step lands in the sample whose count reaches the limit: one sample sooner at every rate than
// the documented 3.98 Hz .. 72.2 Hz give.
constexpr uint8_t kLfoPeriod[8] = {108, 77, 71, 67, 62, 44, 8, 5};

// A run's attenuation entries, one at its start, one per envelope tick and one per LFO step, fit the
// 8 bits of the index each sample keeps.
static_assert(1 + (kFmRunSamples + kFmEgSamplesPerTick - 1) / kFmEgSamplesPerTick +
                  (kFmRunSamples + kLfoPeriod[7] - 1) / kLfoPeriod[7] <= 256);

// Series forms of sin, log2 and exp2: the library functions are not constant expressions for every
// compiler. Within the tables' ranges they agree with them far below the rounding the tables keep.
constexpr double kLn2 = 0.69314718055994530942;
constexpr double series_sin(double x) {  // 0 <= x <= pi/2
    double term = x, sum = x;
    for (int n = 1; n < 30; ++n) {
        term *= -x * x / ((2.0 * n) * (2.0 * n + 1));
        sum += term;
    }
    return sum;
}
constexpr double series_log2(double x) {  // x > 0
    int e = 0;
    while (x >= 2) x /= 2, ++e;
    while (x < 1) x *= 2, --e;
    const double y = (x - 1) / (x + 1);  // ln x = 2 atanh(y)
    double term = y, sum = 0;
    for (int n = 0; n < 60; ++n) {
        sum += term / (2 * n + 1);
        term *= y * y;
    }
    return 2 * sum / kLn2 + e;
}
constexpr double series_exp2(double x) {  // 0 <= x < 1
    double term = 1, sum = 1;
    for (int n = 1; n < 30; ++n) {
        term *= x * kLn2 / n;
        sum += term;
    }
    return sum;
}
constexpr uint16_t round_half_up(double v) { return static_cast<uint16_t>(v + 0.5); }  // v >= 0

// Log-sine ROM: index = quarter-wave phase (8 bits); value = -log2(sin) in 4.8 fixed point.
constexpr std::array<uint16_t, 256> make_logsin() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = round_half_up(-series_log2(series_sin((i + 0.5) * M_PI / 512)) * 256);
    return t;
}
constexpr auto kLogSin = make_logsin();

// Exponent ROM: index = fraction of the level (8 bits); value = (2^(i/256) - 1) in 0.10 fixed point.
constexpr std::array<uint16_t, 256> make_exp() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = round_half_up((series_exp2(i / 256.0) - 1) * 1024);
    return t;
}
constexpr auto kExp = make_exp();

static_assert(kLogSin[0] == 0x859 && kLogSin[255] == 0);
static_assert(kExp[0] == 0 && kExp[255] == 0x3FA);
// The largest level, logsin[0] + (0x3FF << 2), stays below the clamp: no clamp needed.
static_assert(kLogSin[0] + (kFmMaxAtten << 2) <= kLevelMax);

// Output magnitude of a level's fraction before the shift by level >> 8. Index: level bits 0-7.
constexpr std::array<uint16_t, 256> make_exp_out() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<uint16_t>((kExp[i ^ 0xFF] | 0x400) << 2);
    return t;
}
constexpr auto kExpOut = make_exp_out();

// From kSilentAtten the level's shift clears every output magnitude, whatever the phase adds to it.
constexpr uint32_t max_exp_out() {
    uint32_t m = 0;
    for (uint16_t v : kExpOut) m = v > m ? v : m;
    return m;
}
static_assert((max_exp_out() >> ((kSilentAtten << 2) >> 8)) == 0);

// The signed output of every level an attenuation below kSilentAtten reaches, the positive half wave
// then the negative one: one load in place of splitting the level, shifting and negating.
constexpr uint32_t kOutLevels = kLogSin[0] + ((kSilentAtten - 1u) << 2) + 1;
constexpr std::array<int16_t, 2 * kOutLevels> make_out() {
    std::array<int16_t, 2 * kOutLevels> t{};
    for (uint32_t l = 0; l < kOutLevels; ++l) {
        const int32_t m = kExpOut[l & 0xFF] >> (l >> 8);
        t[l] = static_cast<int16_t>(m);
        t[kOutLevels + l] = static_cast<int16_t>(-m);
    }
    return t;
}
constexpr auto kOut = make_out();

// Log-sine over the whole wave as an index into kOut before the attenuation is added. Index: phase
// bits 0-9 (bit 8 mirrors the quarter, bit 9 the half).
constexpr std::array<uint16_t, 1024> make_logsin_wave() {
    std::array<uint16_t, 1024> t{};
    for (int i = 0; i < 1024; ++i)
        t[i] = static_cast<uint16_t>(kLogSin[(i & 0x100) ? (~i & 0xFF) : (i & 0xFF)] + ((i & 0x200) ? kOutLevels : 0));
    return t;
}
constexpr auto kLogSinWave = make_logsin_wave();

// 14-bit output at phase bits 0-9 (bit 9 negates) and an attenuation below kSilentAtten.
inline int32_t op_output(uint32_t phase10, uint32_t atten) {
    return kOut[kLogSinWave[phase10 & 0x3FF] + (atten << 2)];
}

// The accumulator after one more carrier: the chip adds each carrier's output >> 5 and clamps
// every partial sum to 9 bits.
inline int32_t accumulate(int32_t acc, int32_t out) {
    const int32_t s = acc + (out >> kCarrierShift);
    return s < kAccMin ? kAccMin : (s > kAccMax ? kAccMax : s);
}

// Attenuation of each operator of a channel as it enters the operators: envelope, total level and
// LFO AM, clamped to 10 bits.
inline void channel_atten(const FmChannel& chan, uint32_t am_value, uint16_t* att) {
    const uint32_t am = am_value >> chan.ams_shift;
    for (int o = 0; o < 4; ++o) {
        const uint32_t a = chan.op[o].heard + chan.op[o].tl + (chan.op[o].am_mask & am);
        att[o] = static_cast<uint16_t>(a < kFmMaxAtten ? a : kFmMaxAtten);
    }
}

// A channel's state that its samples carry from one to the next, held in locals over a run: the
// output stores may alias the channel's fields and would keep them in memory on every sample.
struct FmVoice {
    uint32_t phase[4];   // the operators' phases, masked to 20 bits only when stored back
    int32_t fb_hist[2];
    int32_t op2_prev;
};

inline FmVoice voice_load(const FmChannel& chan) {
    return {{chan.op[0].phase, chan.op[1].phase, chan.op[2].phase, chan.op[3].phase},
            {chan.fb_hist[0], chan.fb_hist[1]},
            chan.op2_prev};
}

inline void voice_store(const FmVoice& v, FmChannel& chan) {
    for (int o = 0; o < 4; ++o) chan.op[o].phase = v.phase[o] & kFmPhaseMask;
    chan.fb_hist[0] = v.fb_hist[0];
    chan.fb_hist[1] = v.fb_hist[1];
    chan.op2_prev = v.op2_prev;
}

// One sample of a channel's operators through algorithm kAlg at the attenuations att, the phases
// already advanced, feedback fb; returns the 9-bit sum before panning. An operator from kSilentAtten
// outputs 0 at any phase (and has no kOut entries), so a channel silent throughout needs no check of its own.
template <int kAlg>
inline int32_t algorithm_output(FmVoice& v, uint8_t fb, const uint16_t* att) {
    auto op_out = [&](int o, int32_t mod) {
        if (att[o] >= kSilentAtten) return 0;   // 0 at any phase, commonly a silent total level
        return op_output(static_cast<uint32_t>(static_cast<int32_t>(v.phase[o] >> 10) + mod), att[o]);
    };
    const int32_t fb_mod = fb ? (v.fb_hist[0] + v.fb_hist[1]) >> (10 - fb) : 0;
    const int32_t o1_prev = v.fb_hist[0];
    const int32_t o1 = op_out(0, fb_mod);
    v.fb_hist[1] = v.fb_hist[0];
    v.fb_hist[0] = o1;
    // The chip computes operators in the order 1, 3, 2, 4: operator 3 comes too soon after operator 1
    // and before operator 2, so it takes both of their outputs of the previous sample; the carriers
    // accumulate in that order.
    const int32_t o2_prev = v.op2_prev;
    int32_t o2, o3, o4, acc;
    if constexpr (kAlg == 0) {   // 1 -> 2 -> 3 -> 4
        o3 = op_out(2, o2_prev >> 1);
        o2 = op_out(1, o1 >> 1);
        o4 = op_out(3, o3 >> 1);
        acc = o4 >> kCarrierShift;
    } else if constexpr (kAlg == 1) {   // (1 + 2) -> 3 -> 4
        o3 = op_out(2, (o1_prev + o2_prev) >> 1);
        o2 = op_out(1, 0);
        o4 = op_out(3, o3 >> 1);
        acc = o4 >> kCarrierShift;
    } else if constexpr (kAlg == 2) {   // (1 + (2 -> 3)) -> 4
        o3 = op_out(2, o2_prev >> 1);
        o2 = op_out(1, 0);
        o4 = op_out(3, (o1 + o3) >> 1);
        acc = o4 >> kCarrierShift;
    } else if constexpr (kAlg == 3) {   // ((1 -> 2) + 3) -> 4
        o3 = op_out(2, 0);
        o2 = op_out(1, o1 >> 1);
        o4 = op_out(3, (o2_prev + o3) >> 1);
        acc = o4 >> kCarrierShift;
    } else if constexpr (kAlg == 4) {   // 1 -> 2*, 3 -> 4*
        o3 = op_out(2, 0);
        o2 = op_out(1, o1 >> 1);
        o4 = op_out(3, o3 >> 1);
        acc = accumulate(o2 >> kCarrierShift, o4);
    } else if constexpr (kAlg == 5) {   // 1 -> 2*, 3*, 4*
        o3 = op_out(2, o1_prev >> 1);
        o2 = op_out(1, o1 >> 1);
        o4 = op_out(3, o1 >> 1);
        acc = accumulate(accumulate(o3 >> kCarrierShift, o2), o4);
    } else if constexpr (kAlg == 6) {   // 1 -> 2*, 3*, 4*
        o3 = op_out(2, 0);
        o2 = op_out(1, o1 >> 1);
        o4 = op_out(3, 0);
        acc = accumulate(accumulate(o3 >> kCarrierShift, o2), o4);
    } else {   // 1*, 2*, 3*, 4*
        o3 = op_out(2, 0);
        o2 = op_out(1, 0);
        o4 = op_out(3, 0);
        acc = accumulate(accumulate(accumulate(o1 >> kCarrierShift, o3), o2), o4);
    }
    v.op2_prev = o2;
    return acc;
}

// n samples of a channel at the phase increments inc, sample i at the attenuations att[level[i]]:
// its phases stepped, then its output through algorithm kAlg into out[i][c].
template <int kAlg>
void channel_run(FmChannel& chan, size_t n, const uint32_t* inc, const uint16_t (*att)[4], const uint8_t* level,
                 FmFrame* out, int c) {
    FmVoice v = voice_load(chan);
    const uint8_t fb = chan.fb, pan_l = chan.pan_l, pan_r = chan.pan_r;
    for (size_t i = 0; i < n; ++i) {
        for (int o = 0; o < 4; ++o) v.phase[o] += inc[o];
        const int32_t acc = algorithm_output<kAlg>(v, fb, att[level[i]]);
        out[i][c][0] = fm_pan_side(acc, pan_l);
        out[i][c][1] = fm_pan_side(acc, pan_r);
    }
    voice_store(v, chan);
}

// Operators 1-3 silent at the attenuations att[first..last] and none of their outputs of earlier
// samples held: every modulation into operator 4 and every other carrier gives 0, so whatever the
// algorithm the channel is operator 4 alone, whose output >> 5 needs no clamp.
bool alone(const FmChannel& chan, const uint16_t (*att)[4], uint8_t first, uint8_t last) {
    if (chan.fb_hist[0] | chan.fb_hist[1] | chan.op2_prev) return false;
    for (uint32_t l = first; l <= last; ++l)
        if (att[l][0] < kSilentAtten || att[l][1] < kSilentAtten || att[l][2] < kSilentAtten) return false;
    return true;
}

// channel_run() of a channel that is operator 4 alone over the run.
void alone_run(FmChannel& chan, size_t n, const uint32_t* inc, const uint16_t (*att)[4], const uint8_t* level,
               FmFrame* out, int c) {
    uint32_t phase = chan.op[3].phase;
    const uint8_t pan_l = chan.pan_l, pan_r = chan.pan_r;
    for (size_t i = 0; i < n; ++i) {
        phase += inc[3];
        const uint16_t a = att[level[i]][3];
        const int32_t acc = a >= kSilentAtten ? 0 : op_output(phase >> 10, a) >> kCarrierShift;
        out[i][c][0] = fm_pan_side(acc, pan_l);
        out[i][c][1] = fm_pan_side(acc, pan_r);
    }
    const uint32_t steps = static_cast<uint32_t>(n);
    for (int o = 0; o < 3; ++o) chan.op[o].phase = (chan.op[o].phase + steps * inc[o]) & kFmPhaseMask;
    chan.op[3].phase = phase & kFmPhaseMask;
}

// The algorithms by number, for a call that picks one at run time.
template <typename F>
void with_algorithm(int alg, F f) {
    switch (alg) {
    case 0: f(std::integral_constant<int, 0>{}); break;
    case 1: f(std::integral_constant<int, 1>{}); break;
    case 2: f(std::integral_constant<int, 2>{}); break;
    case 3: f(std::integral_constant<int, 3>{}); break;
    case 4: f(std::integral_constant<int, 4>{}); break;
    case 5: f(std::integral_constant<int, 5>{}); break;
    case 6: f(std::integral_constant<int, 6>{}); break;
    default: f(std::integral_constant<int, 7>{}); break;
    }
}

// One sample of a channel's operators through its algorithm, at the phases already advanced.
inline void channel_output(FmChannel& chan, uint32_t am_value, int32_t* left, int32_t* right) {
    uint16_t att[4];
    channel_atten(chan, am_value, att);
    FmVoice v = voice_load(chan);
    int32_t acc = 0;
    with_algorithm(chan.alg, [&](auto alg) { acc = algorithm_output<decltype(alg)::value>(v, chan.fb, att); });
    voice_store(v, chan);
    *left = fm_pan_side(acc, chan.pan_l);
    *right = fm_pan_side(acc, chan.pan_r);
}

}  // namespace

int32_t fm_operator_output(uint32_t phase10, uint32_t atten) {
    return atten < kSilentAtten ? op_output(phase10, atten) : 0;
}

void FmEngine::decode_lfo() {
    // AM: a triangle 126..0..126 over the whole cycle, fully attenuated at step 0 (and while the
    // LFO is off, held there)
    am_value = static_cast<uint8_t>(kAmPeak - (((lfo_counter & 0x40) ? 0x3F - (lfo_counter & 0x3F) : (lfo_counter & 0x3F)) << 1));
    // PM: 32 steps, a quarter wave in 8 steps mirrored, the second half negative; it follows the
    // counter a sample late, so on the step's own sample it still has the step before
    const uint32_t pm = ((lfo_sub == 0 ? lfo_counter - 1 : lfo_counter) & kLfoMask) >> 2;
    pm_step = static_cast<uint8_t>(((pm & 0x08) ? (~pm & 7) : (pm & 7)) | ((pm & 0x10) ? 0x08 : 0));
}

inline void FmEngine::clock_envelopes() {
    if (key_dirty) advance_keys();
    if (lfo_enable) {
        if (++lfo_sub >= kLfoPeriod[lfo_rate]) {
            lfo_sub = 0;
            lfo_counter = (lfo_counter + 1) & kLfoMask;
            decode_lfo();
        } else if (lfo_sub == 1) {
            decode_lfo();   // PM takes the step a sample after AM
        }
    }
    if (ssg_live) ssg_sample();
    if (++eg_sub >= kFmEgSamplesPerTick) envelope_tick();
    if (eg_leaving) leave_phases();
    if (ssg_live) ssg_checks();
    if (eg_preview) preview_attacks();
    eg_fresh = eg_keyed = 0;
}

void FmEngine::clock() {
    clock_envelopes();
    advance_phases();
    if (phase_zero) zero_phases(kFmAllOps);
}

void FmEngine::output(int c, int32_t* left, int32_t* right) {
    channel_output(ch[c], am_value, left, right);
}

// With no key write on its way, a channel whose operators are all released to silence stays so
// for the block: it outputs 0 and, once its operator outputs of the last samples are 0, nothing of
// it changes but its phases, which step by the same increment unless LFO PM moves them.
bool FmEngine::settled(const FmChannel& c, bool outputs) const {
    if (key_dirty || (lfo_enable && c.pms)) return false;
    if (outputs && (c.fb_hist[0] | c.fb_hist[1] | c.op2_prev)) return false;
    for (const FmOperator& op : c.op)
        if (op.eg_state != kEgRelease || op.att != kFmMaxAtten) return false;
    return true;
}

uint32_t FmEngine::render(size_t n, int channels, FmFrame* out) {
    const uint32_t outputs = (1u << channels) - 1;
    uint32_t live = 0;   // channels run sample by sample
    for (int c = 0; c < kFmChannels; ++c)
        if (!settled(ch[c], (outputs >> c) & 1)) live |= 1u << c;
    for (size_t done = 0; done < n;) {
        size_t len = n - done < kFmRunSamples ? n - done : kFmRunSamples;
        if (key_dirty && key_dirty < len) len = key_dirty;   // only a key write's way goes sample by sample
        if (runs_apart(live))
            render_runs(len, live, outputs, out + done);
        else
            render_samples(len, live, outputs, out + done);
        done += len;
    }
    const uint32_t steps = static_cast<uint32_t>(n);   // the phase wraps in 20 bits, so 32-bit wrap is harmless
    for (uint32_t m = ~live & ((1u << kFmChannels) - 1); m; m &= m - 1)
        for (FmOperator& op : ch[__builtin_ctz(m)].op) op.phase = (op.phase + steps * op.inc) & kFmPhaseMask;
    return live & outputs;
}

// Without a key on its way and without SSG-EG on the live channels, the envelopes never touch a
// phase, so they can run ahead of the operators.
bool FmEngine::runs_apart(uint32_t live) const {
    uint32_t ops = 0;
    for (uint32_t m = live; m; m &= m - 1) ops |= 0xFu << (__builtin_ctz(m) * 4);
    return !key_dirty && !(ssg_mask & ops);
}

void FmEngine::render_samples(size_t n, uint32_t live, uint32_t outputs, FmFrame* out) {
    for (size_t i = 0; i < n; ++i) {
        clock_envelopes();
        for (uint32_t m = live; m; m &= m - 1) {
            const int c = __builtin_ctz(m);
            advance_phases(ch[c]);
            if (phase_zero) zero_phases(0xFu << (c * 4));
            if ((outputs >> c) & 1) channel_output(ch[c], am_value, &out[i][c][0], &out[i][c][1]);
        }
    }
}

// The envelopes of every sample first, keeping the LFO PM step of each (while the LFO runs) and the
// output channels' attenuations of each sample where they may have moved; then each channel through its algorithm
// over the whole run.
void FmEngine::render_runs(size_t n, uint32_t live, uint32_t outputs, FmFrame* out) {
    uint16_t att[kFmChannels][kFmRunSamples][4];
    uint8_t level[kFmRunSamples];   // the att entry each sample hears
    uint8_t pm[kFmRunSamples];
    const uint32_t written = live & outputs;
    uint8_t levels = 0;
    auto keep_levels = [&] {
        for (uint32_t m = written; m; m &= m - 1) {
            const int c = __builtin_ctz(m);
            channel_atten(ch[c], am_value, att[c][levels]);
        }
        ++levels;
    };
    if (!lfo_enable && !(ssg_live | eg_leaving | eg_preview)) {
        // Only the envelope steps move the levels, and no tick starts an SSG-EG check (the live
        // channels have none, the others are settled), a key-off or a preview: tick to tick, with a
        // new entry where a step moved an output channel's operator.
        uint32_t heard = 0;
        for (uint32_t m = written; m; m &= m - 1) heard |= 0xFu << (__builtin_ctz(m) * 4);
        for (size_t i = 0; i < n;) {
            const uint32_t moved = ++eg_sub >= kFmEgSamplesPerTick ? envelope_tick() : 0;
            if (i == 0 || (moved & heard)) keep_levels();
            const size_t tick = i + kFmEgSamplesPerTick - eg_sub;   // the sample of the next tick
            const size_t next = tick < n ? tick : n;
            eg_sub = static_cast<uint8_t>(eg_sub + (next - 1 - i));
            // at most a tick's samples: a loop the compiler unrolls rather than a call to memset
            for (size_t k = 0; k < kFmEgSamplesPerTick && i < next; ++k) level[i++] = static_cast<uint8_t>(levels - 1);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            clock_envelopes();
            pm[i] = pm_step;
            // without key or SSG-EG events the levels move only on an envelope tick or an LFO step
            if (i == 0 || eg_sub == 0 || (lfo_enable && lfo_sub == 0)) keep_levels();
            level[i] = static_cast<uint8_t>(levels - 1);
        }
    }
    for (uint32_t m = live; m; m &= m - 1) {
        const int c = __builtin_ctz(m);
        FmChannel& chan = ch[c];
        const bool pm_on = lfo_enable && chan.pms;
        // with LFO PM, in pieces of one PM step each, which change every fourth LFO step at most
        for (size_t i = 0, j; i < n; i = j) {
            j = n;
            uint32_t inc[4];
            if (pm_on) {
                for (j = i + 1; j < n && pm[j] == pm[i];) ++j;
                pm_increments(chan, pm[i]);
                for (int o = 0; o < 4; ++o) inc[o] = chan.op[o].pm_inc;
            } else {
                for (int o = 0; o < 4; ++o) inc[o] = chan.op[o].inc;
            }
            if ((written >> c) & 1) {
                if (alone(chan, att[c], level[i], level[j - 1]))
                    alone_run(chan, j - i, inc, att[c], level + i, out + i, c);
                else
                    with_algorithm(chan.alg, [&](auto alg) {
                        channel_run<decltype(alg)::value>(chan, j - i, inc, att[c], level + i, out + i, c);
                    });
            } else {
                const uint32_t steps = static_cast<uint32_t>(j - i);
                for (int o = 0; o < 4; ++o) chan.op[o].phase = (chan.op[o].phase + steps * inc[o]) & kFmPhaseMask;
            }
        }
    }
}
