// Genesis PSG: latch/data writes, one sample every 240 master clocks (stepped where an output changes,
// held between them), the silent fast path and the pending-sample ring with its audition copy.
#include "sound/sega_psg_genesis.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

GenesisPsgInstance* G(void* inst) {
    GenesisPsgInstance* g = static_cast<GenesisPsgInstance*>(inst);
    if (!g->initialised) genesis_psg_power_on(g);
    return g;
}

void store_sample(GenesisPsgInstance* g, const int32_t v[4]) {
    GenesisPsgRegs& r = g->regs;
    const int32_t x = v[0] + v[1] + v[2] + v[3];
    const uint32_t at = g->write;
    g->raw[at] = static_cast<int16_t>(x);
    g->filtered[at] = psg_filter(x, &r.filt_in, &r.filt_out);
    if (g->mask != kPsgMaskAll) {
        int32_t m = 0;
        for (int ch = 0; ch < 4; ++ch)
            if (g->mask >> ch & 1) m += v[ch];
        g->masked_raw[at] = static_cast<int16_t>(m);
        g->masked_filtered[at] = psg_filter(m, &g->mprev_in, &g->mprev_out);
    } else if (g->separate) {
        g->masked_raw[at] = g->raw[at];
        g->masked_filtered[at] = g->filtered[at];
    }
    g->write = at + 1;
}

void step_sample(GenesisPsgInstance* g) {
    GenesisPsgRegs& r = g->regs;
    int32_t v[4];
    for (int ch = 0; ch < 3; ++ch) {
        if (psg_counter_tick(&r.counter[ch], psg_eff_period(r.period[ch]))) r.tone_out[ch] ^= 1;
        const int32_t level = kSnVol[r.atten[ch]];
        v[ch] = r.tone_out[ch] ? level : -level;
    }
    if (psg_counter_tick(&r.noise_counter, psg_noise_reload(r.noise_ctrl, r.period[2]))) {
        const uint8_t was = r.noise_phase;
        r.noise_phase ^= 1;
        if (!was) {   // the output is the bit the shift moves out
            r.noise_out = r.lfsr & 1;
            r.lfsr = psg_noise_shift(r.lfsr, r.noise_ctrl & 4);
        }
    }
    const int32_t level = kSnVol[r.atten[3]];
    v[3] = r.noise_out ? level : -level;
    store_sample(g, v);
}

// n ticks of tone channel ch at once: its counter and output as stepping would leave them.
void jump_tone(GenesisPsgRegs& r, int ch, uint32_t n) {
    r.tone_out[ch] ^= psg_counter_jump(&r.counter[ch], psg_eff_period(r.period[ch]), n) & 1;
}

// n ticks of the noise generator at once: counter, phase, register and output.
void jump_noise(GenesisPsgInstance* g, uint32_t n) {
    GenesisPsgRegs& r = g->regs;
    const uint32_t expiries = psg_counter_jump(&r.noise_counter, psg_noise_reload(r.noise_ctrl, r.period[2]), n);
    const uint32_t shifts = r.noise_phase ? expiries / 2 : (expiries + 1) / 2;
    r.noise_phase ^= expiries & 1;
    if (shifts) {
        const uint16_t before_last = psg_noise_advance(&g->jump, r.lfsr, shifts - 1, r.noise_ctrl & 4);
        r.noise_out = before_last & 1;
        r.lfsr = psg_noise_shift(before_last, r.noise_ctrl & 4);
    }
}

// Ticks before the noise output can next change: the shifts ahead move out the register's low
// bits in order, so a shift that moves out the bit already heard changes nothing; of the counter's
// expiries only every other one shifts.
uint32_t noise_steady(const GenesisPsgRegs& r) {
    const uint32_t same = r.noise_out ? ~uint32_t{r.lfsr} : uint32_t{r.lfsr} | 0x10000u;
    const uint32_t shift = static_cast<uint32_t>(std::countr_zero(same)) + 1;   // the first that may be heard
    const uint32_t expiry = r.noise_phase ? 2 * shift : 2 * shift - 1;
    const uint32_t first = r.noise_counter > 1 ? static_cast<uint32_t>(r.noise_counter) : 1u;
    const uint32_t reload = static_cast<uint32_t>(psg_noise_reload(r.noise_ctrl, r.period[2]));
    return first - 1 + (expiry - 1) * reload;
}

// Samples before a sounding channel's output can change. A channel at attenuation 15 adds 0
// whatever its output, so it does not end the run.
uint32_t quiet_samples(const GenesisPsgRegs& r) {
    uint32_t run = UINT32_MAX;
    for (int ch = 0; ch < 3; ++ch)
        if (r.atten[ch] != 15) run = std::min(run, r.counter[ch] > 1 ? static_cast<uint32_t>(r.counter[ch] - 1) : 0u);
    if (r.atten[3] != 15) run = std::min(run, noise_steady(r));
    return run;
}

// One filter step inside a run, where the previous input is the input: in = 2 x 2517 x. With
// |x| <= 4 x 8,191 and y inside 16 bits the result stays inside 16 bits: no clamp.
int32_t run_step(int64_t in, int32_t y) {
    return static_cast<int32_t>((in + kPsgLpfFeedback * y) / kPsgLpfOne);
}

// The same step on magnitudes, for y on the input's side of zero: there truncation is a shift.
int64_t run_step_magnitude(int64_t in, int64_t u) {
    return (in + kPsgLpfFeedback * u) >> 16;
}

// n samples of one input through the filter; returns the outputs worked out, after which the last
// repeats, and whether it rests there. y moves toward the input's side of zero and has no resting
// value before it gets there; from there on a negative run is worked as its mirror image, and a
// step that gives back its own input is the resting value for x, repeated by every sample after
// it (checked once per pair of steps).
uint32_t filter_steps(int16_t* out, int32_t x, int32_t* prev_in, int32_t* prev_out, uint32_t n, bool* rests) {
    int32_t y = psg_filter(x, prev_in, prev_out);
    out[0] = static_cast<int16_t>(y);
    const int64_t in = kPsgLpfInput * 2 * x;
    uint32_t i = 1;
    for (; i < n && (x < 0 ? y > 0 : y < 0); ++i) {
        y = run_step(in, y);
        out[i] = static_cast<int16_t>(y);
    }
    const int64_t flip = x < 0 ? -1 : 0;   // v ^ flip - flip: v, or -v for a negative run
    const int64_t in_magnitude = (in ^ flip) - flip;
    int64_t u = (y ^ flip) - flip;
    bool rest = false;
    while (!rest && i + 2 <= n) {
        const int64_t a = run_step_magnitude(in_magnitude, u);
        const int64_t b = run_step_magnitude(in_magnitude, a);
        out[i] = static_cast<int16_t>((a ^ flip) - flip);
        out[i + 1] = static_cast<int16_t>((b ^ flip) - flip);
        rest = b == a;
        u = b;
        i += 2;
    }
    if (!rest && i < n) {
        u = run_step_magnitude(in_magnitude, u);
        out[i++] = static_cast<int16_t>((u ^ flip) - flip);
    }
    y = static_cast<int32_t>((u ^ flip) - flip);
    std::fill(out + i, out + n, static_cast<int16_t>(y));
    *prev_out = y;
    *rests = rest;
    return i;
}

uint32_t memo_slot(int32_t x, int32_t prev_in, int32_t prev_out) {
    return static_cast<uint32_t>(x * 31 + prev_out * 7 + prev_in) % kPsgRunMemoSlots;
}

// filter_steps on the main filter, from the memo where it holds the run's start and enough of it.
void filter_run(GenesisPsgInstance* g, int16_t* out, int32_t x, uint32_t n) {
    GenesisPsgRegs& r = g->regs;
    PsgRunMemo& m = g->runs[memo_slot(x, r.filt_in, r.filt_out)];
    if (m.length && m.x == x && m.prev_in == r.filt_in && m.prev_out == r.filt_out && (m.rests || n <= m.length)) {
        const uint32_t kept = std::min<uint32_t>(n, m.length);
        std::memcpy(out, m.out, kept * sizeof out[0]);
        std::fill(out + kept, out + n, m.out[kept - 1]);
        r.filt_in = x;
        r.filt_out = m.out[kept - 1];
        return;
    }
    m.x = x;
    m.prev_in = r.filt_in;
    m.prev_out = r.filt_out;
    bool rests = false;
    const uint32_t worked = filter_steps(out, x, &r.filt_in, &r.filt_out, n, &rests);
    const uint32_t kept = std::min(worked, kPsgRunMemoSamples);
    m.length = static_cast<uint16_t>(kept);
    m.rests = rests && kept == worked;
    std::memcpy(m.out, out, kept * sizeof out[0]);
}

// n samples of a quiet run at once: the outputs hold, the generators jump to where stepping would
// leave them.
void hold_samples(GenesisPsgInstance* g, uint32_t n) {
    GenesisPsgRegs& r = g->regs;
    int32_t v[4];
    for (int ch = 0; ch < 3; ++ch) {
        v[ch] = r.tone_out[ch] ? kSnVol[r.atten[ch]] : -kSnVol[r.atten[ch]];
        jump_tone(r, ch, n);
    }
    v[3] = r.noise_out ? kSnVol[r.atten[3]] : -kSnVol[r.atten[3]];
    jump_noise(g, n);
    if (g->mask != kPsgMaskAll || g->separate) {
        for (uint32_t i = 0; i < n; ++i) store_sample(g, v);
        return;
    }
    const int32_t x = v[0] + v[1] + v[2] + v[3];
    const uint32_t at = g->write;
    std::fill_n(&g->raw[at], n, static_cast<int16_t>(x));
    filter_run(g, &g->filtered[at], x, n);
    g->write = at + n;
}

bool silent(const GenesisPsgInstance* g) {
    const GenesisPsgRegs& r = g->regs;
    for (uint8_t a : r.atten)
        if (a != 15) return false;
    if (r.filt_in || r.filt_out) return false;
    return g->mask == kPsgMaskAll || (g->mprev_in == 0 && g->mprev_out == 0);
}

// n silent samples at once: zeros out, the generators moved to where stepping would leave them.
void jump_silent(GenesisPsgInstance* g, uint32_t n) {
    for (int ch = 0; ch < 3; ++ch) jump_tone(g->regs, ch, n);
    jump_noise(g, n);
    const size_t bytes = n * sizeof(int16_t);
    std::memset(&g->raw[g->write], 0, bytes);
    std::memset(&g->filtered[g->write], 0, bytes);
    if (g->mask != kPsgMaskAll || g->separate) {
        std::memset(&g->masked_raw[g->write], 0, bytes);
        std::memset(&g->masked_filtered[g->write], 0, bytes);
    }
    g->write += n;
}

void* psg_create(uint32_t) {
    GenesisPsgInstance* g = new (std::nothrow) GenesisPsgInstance{};
    if (!g) return nullptr;
    g->mask = kPsgMaskAll;
    genesis_psg_power_on(g);
    return g;
}

void psg_destroy(void* inst) {
    delete static_cast<GenesisPsgInstance*>(inst);
}

void psg_reset(void* inst) {
    genesis_psg_power_on(static_cast<GenesisPsgInstance*>(inst));
}

int psg_write(void* inst, uint8_t b) {
    GenesisPsgRegs& r = G(inst)->regs;
    if (b & 0x80) r.latch = (b >> 4) & 7;
    const uint32_t ch = r.latch >> 1;
    const bool volume = r.latch & 1;
    if (volume) {
        r.atten[ch] = b & 15;
    } else if (ch == 3) {
        r.noise_ctrl = b & 7;
        r.lfsr = kNoiseSeed;   // any noise write restarts the register
    } else if (b & 0x80) {
        r.period[ch] = static_cast<uint16_t>((r.period[ch] & 0x3F0) | (b & 15));
    } else {
        r.period[ch] = static_cast<uint16_t>((b & 0x3F) << 4 | (r.period[ch] & 15));
    }
    return 1;
}

int psg_advance(void* inst, uint32_t clocks) {
    GenesisPsgInstance* g = G(inst);
    const uint64_t total = static_cast<uint64_t>(g->leftover) + clocks;
    g->leftover = static_cast<uint32_t>(total % kPsgGenesisDivider);
    uint64_t want = total / kPsgGenesisDivider;
    const uint32_t room = static_cast<uint32_t>(kPsgRingSamples - g->write);
    uint32_t n = want < room ? static_cast<uint32_t>(want) : room;   // a full ring drops the rest
    const uint32_t made = n;
    while (n && !silent(g)) {
        if (const uint32_t run = std::min(n, quiet_samples(g->regs))) {
            hold_samples(g, run);
            n -= run;
        } else {
            step_sample(g);
            --n;
        }
    }
    if (n) jump_silent(g, n);
    g->clean = g->mask == kPsgMaskAll;
    return static_cast<int>(made);
}

size_t psg_available(void* inst) {
    const GenesisPsgInstance* g = G(inst);
    return g->write - g->read;
}

size_t take(GenesisPsgInstance* g, int16_t* filtered, int16_t* raw, size_t n) {
    const size_t avail = g->write - g->read;
    const size_t k = n < avail ? n : avail;
    if (filtered) std::memcpy(filtered, &g->filtered[g->read], k * sizeof(int16_t));
    if (raw) std::memcpy(raw, &g->raw[g->read], k * sizeof(int16_t));
    g->read += static_cast<uint32_t>(k);
    if (g->read == g->write) {
        g->read = g->write = 0;
        g->separate = g->mask != kPsgMaskAll;
    }
    return k;
}

size_t psg_pair(void* inst, int16_t* filtered, int16_t* raw, size_t n) {
    return take(G(inst), filtered, raw, n);
}

size_t psg_render(void* inst, int16_t* out, size_t n) {
    return take(G(inst), out, nullptr, n);
}

int psg_clock_reset(void* inst) {
    G(inst)->leftover = 0;
    return 1;
}

int psg_stereo(void*, uint8_t) {
    return 0;   // the console's PSG is mono
}

int psg_audition(void* inst, uint32_t mask) {
    GenesisPsgInstance* g = G(inst);
    if (g->clean) {
        g->mprev_in = g->regs.filt_in;
        g->mprev_out = g->regs.filt_out;
        g->clean = 0;
    }
    g->mask = mask & kPsgMaskAll;
    if (g->mask != kPsgMaskAll && !g->separate) {
        const size_t bytes = (g->write - g->read) * sizeof(int16_t);
        std::memcpy(&g->masked_filtered[g->read], &g->filtered[g->read], bytes);
        std::memcpy(&g->masked_raw[g->read], &g->raw[g->read], bytes);
        g->separate = 1;
    }
    return 1;
}

size_t psg_peek(void* inst, int16_t* filtered, int16_t* raw, size_t n) {
    const GenesisPsgInstance* g = G(inst);
    const size_t avail = g->write - g->read;
    const size_t k = n < avail ? n : avail;
    const int16_t* f = g->separate ? g->masked_filtered : g->filtered;
    const int16_t* w = g->separate ? g->masked_raw : g->raw;
    if (filtered) std::memcpy(filtered, &f[g->read], k * sizeof(int16_t));
    if (raw) std::memcpy(raw, &w[g->read], k * sizeof(int16_t));
    return k;
}

}  // namespace

void genesis_psg_power_on(GenesisPsgInstance* g) {
    GenesisPsgRegs& r = g->regs;
    for (int ch = 0; ch < 3; ++ch) {
        r.period[ch] = 1;
        r.counter[ch] = 1;
        r.tone_out[ch] = 0;
    }
    for (uint8_t& a : r.atten) a = 15;
    r.noise_ctrl = 0;
    r.noise_counter = kNoiseCounterPowerOn;
    r.lfsr = kNoiseSeed;
    r.noise_phase = 0;
    r.noise_out = 0;
    r.latch = 0;
    r.filt_out = r.filt_in = 0;
    g->mprev_in = g->mprev_out = 0;
    g->leftover = 0;
    g->write = g->read = 0;
    g->separate = g->mask != kPsgMaskAll;
    g->clean = 0;
    g->initialised = 1;
}

const SegaPsgOps sega_psg_genesis_ops = {
    psg_create,       psg_destroy,       psg_reset,          psg_write,        psg_advance,
    psg_available,    psg_render,        psg_stereo,         genesis_psg_save, genesis_psg_load,
    psg_audition,     psg_peek,          psg_pair,           psg_clock_reset,  genesis_psg_rb_save,
    genesis_psg_rb_load, genesis_psg_hash, genesis_psg_dump,
};
