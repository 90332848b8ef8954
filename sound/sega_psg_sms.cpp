// Master System / Game Gear PSG: stereo through the Game Gear panning byte, one sample every 16
// input clocks, each side through the same low-pass with its own state.
#include <cstring>
#include <new>

#include "sound/sega_psg.h"
#include "sound/sega_psg_internal.h"

namespace {

constexpr uint32_t kSmsRegBytes = 56;
constexpr uint32_t kSmsSaveBytes = kSmsRegBytes + 4;
constexpr uint8_t kPanAll = 0xFF;   // power-on: every channel on both sides

struct SmsRegs {
    uint16_t period[3];
    int32_t counter[3];
    uint8_t tone_out[3];
    uint8_t atten[4];
    uint8_t noise_ctrl;
    int32_t noise_counter;
    uint16_t lfsr;
    uint8_t noise_out;
    uint8_t latch;
    uint8_t panning;        // bits 0-3 tone 0-2 and noise right, bits 4-7 left
    int32_t prev_out[2];
    int32_t prev_in[2];
};

struct SmsInstance {
    uint32_t initialised;
    uint32_t leftover;                      // input clocks, 0..15
    int16_t filtered[kPsgRingSamples * 2];
    int16_t raw[kPsgRingSamples * 2];
    uint32_t write, read;
    uint32_t mask;
    int32_t sums[16][2];                    // left/right sum for each set of four output bits
    SmsRegs regs;
    PsgNoiseJump jump;
};

void rebuild_sums(SmsInstance* s) {
    const SmsRegs& r = s->regs;
    for (uint32_t bits = 0; bits < 16; ++bits)
        for (int side = 0; side < 2; ++side) {
            int32_t sum = 0;
            for (int ch = 0; ch < 4; ++ch) {
                const bool routed = r.panning >> (ch + (side == 0 ? 4 : 0)) & 1;
                if (!routed || !(s->mask >> ch & 1)) continue;
                const int32_t level = kSnVol[r.atten[ch]];
                sum += bits >> ch & 1 ? level : -level;
            }
            s->sums[bits][side] = sum;
        }
}

void power_on(SmsInstance* s) {
    SmsRegs& r = s->regs;
    r = SmsRegs{};
    for (int ch = 0; ch < 3; ++ch) r.period[ch] = 1, r.counter[ch] = 1;
    for (uint8_t& a : r.atten) a = 15;
    r.noise_counter = kNoiseCounterPowerOn;
    r.lfsr = kNoiseSeed;
    r.panning = kPanAll;
    s->leftover = 0;
    s->write = s->read = 0;
    s->initialised = 1;
    rebuild_sums(s);
}

SmsInstance* S(void* inst) {
    SmsInstance* s = static_cast<SmsInstance*>(inst);
    if (!s->initialised) power_on(s);
    return s;
}

// The hardware shifts the noise register every other counter expiry; without a phase flip-flop
// the reload doubles to keep its rates at clock / 512, 1,024, 2,048 and tone 2 / 2.
int32_t sms_noise_reload(const SmsRegs& r) {
    return 2 * psg_noise_reload(r.noise_ctrl, r.period[2]);
}

void step(SmsInstance* s) {
    SmsRegs& r = s->regs;
    uint32_t bits = 0;
    for (int ch = 0; ch < 3; ++ch) {
        if (psg_counter_tick(&r.counter[ch], psg_eff_period(r.period[ch]))) r.tone_out[ch] ^= 1;
        bits |= static_cast<uint32_t>(r.tone_out[ch]) << ch;
    }
    if (psg_counter_tick(&r.noise_counter, sms_noise_reload(r))) {
        r.lfsr = psg_noise_shift(r.lfsr, r.noise_ctrl & 4);
        r.noise_out = r.lfsr & 1;
    }
    bits |= static_cast<uint32_t>(r.noise_out) << 3;
    const uint32_t at = s->write * 2;
    for (int side = 0; side < 2; ++side) {
        const int32_t x = s->sums[bits][side];
        s->raw[at + side] = static_cast<int16_t>(x);
        s->filtered[at + side] = psg_filter(x, &r.prev_in[side], &r.prev_out[side]);
    }
    ++s->write;
}

bool silent(const SmsInstance* s) {
    const SmsRegs& r = s->regs;
    for (uint8_t a : r.atten)
        if (a != 15) return false;
    return !(r.prev_in[0] | r.prev_in[1] | r.prev_out[0] | r.prev_out[1]);
}

void jump_silent(SmsInstance* s, uint32_t n) {
    SmsRegs& r = s->regs;
    for (int ch = 0; ch < 3; ++ch)
        r.tone_out[ch] ^= psg_counter_jump(&r.counter[ch], psg_eff_period(r.period[ch]), n) & 1;
    const uint32_t shifts = psg_counter_jump(&r.noise_counter, sms_noise_reload(r), n);
    if (shifts) {
        r.lfsr = psg_noise_advance(&s->jump, r.lfsr, shifts, r.noise_ctrl & 4);
        r.noise_out = r.lfsr & 1;
    }
    std::memset(&s->raw[s->write * 2], 0, n * 4);
    std::memset(&s->filtered[s->write * 2], 0, n * 4);
    s->write += n;
}

void* sms_create(uint32_t) {
    SmsInstance* s = new (std::nothrow) SmsInstance{};
    if (!s) return nullptr;
    s->mask = kPsgMaskAll;
    power_on(s);
    return s;
}

void sms_destroy(void* inst) {
    delete static_cast<SmsInstance*>(inst);
}

void sms_reset(void* inst) {
    power_on(static_cast<SmsInstance*>(inst));
}

int sms_write(void* inst, uint8_t b) {
    SmsInstance* s = S(inst);
    SmsRegs& r = s->regs;
    if (b & 0x80) r.latch = (b >> 4) & 7;
    const uint32_t ch = r.latch >> 1;
    if (r.latch & 1) {
        r.atten[ch] = b & 15;
        rebuild_sums(s);
    } else if (ch == 3) {
        r.noise_ctrl = b & 7;
        r.lfsr = kNoiseSeed;
    } else if (b & 0x80) {
        r.period[ch] = static_cast<uint16_t>((r.period[ch] & 0x3F0) | (b & 15));
    } else {
        r.period[ch] = static_cast<uint16_t>((b & 0x3F) << 4 | (r.period[ch] & 15));
    }
    return 1;
}

int sms_advance(void* inst, uint32_t clocks) {
    SmsInstance* s = S(inst);
    const uint64_t total = static_cast<uint64_t>(s->leftover) + clocks;
    s->leftover = static_cast<uint32_t>(total % kPsgSmsDivider);
    const uint64_t want = total / kPsgSmsDivider;
    const uint32_t room = static_cast<uint32_t>(kPsgRingSamples - s->write);
    uint32_t n = want < room ? static_cast<uint32_t>(want) : room;
    const uint32_t made = n;
    while (n && !silent(s)) step(s), --n;
    if (n) jump_silent(s, n);
    return static_cast<int>(made);
}

size_t sms_available(void* inst) {
    const SmsInstance* s = S(inst);
    return s->write - s->read;
}

size_t sms_peek(void* inst, int16_t* filtered, int16_t* raw, size_t n) {
    const SmsInstance* s = S(inst);
    const size_t avail = s->write - s->read;
    const size_t k = n < avail ? n : avail;
    if (filtered) std::memcpy(filtered, &s->filtered[s->read * 2], k * 4);
    if (raw) std::memcpy(raw, &s->raw[s->read * 2], k * 4);
    return k;
}

size_t sms_render(void* inst, int16_t* out, size_t n) {
    SmsInstance* s = S(inst);
    const size_t k = sms_peek(s, out, nullptr, n);
    s->read += static_cast<uint32_t>(k);
    if (s->read == s->write) s->read = s->write = 0;
    return k;
}

int sms_stereo(void* inst, uint8_t panning) {
    SmsInstance* s = S(inst);
    if (s->regs.panning != panning) {
        s->regs.panning = panning;
        rebuild_sums(s);
    }
    return 1;
}

int sms_audition(void* inst, uint32_t mask) {
    SmsInstance* s = S(inst);
    s->mask = mask & kPsgMaskAll;
    rebuild_sums(s);
    return 1;
}

int sms_clock_reset(void* inst) {
    S(inst)->leftover = 0;
    return 1;
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Saved form: periods (u16 x3) at 0, counters (i32 x3) at 8, flip-flops at 20, attenuations at 23,
// noise control 27, noise counter 28, register 32, noise output 34, latch 35, panning 36, the left
// filter (output, input) at 40 and the right one at 48; then the u32 leftover.
int sms_save(void* inst, std::FILE* f) {
    const SmsInstance* s = S(inst);
    const SmsRegs& r = s->regs;
    uint8_t b[kSmsSaveBytes] = {};
    for (int ch = 0; ch < 3; ++ch) {
        b[2 * ch] = static_cast<uint8_t>(r.period[ch]);
        b[2 * ch + 1] = static_cast<uint8_t>(r.period[ch] >> 8);
        put32(b + 8 + 4 * ch, static_cast<uint32_t>(r.counter[ch]));
        b[20 + ch] = r.tone_out[ch];
    }
    std::memcpy(b + 23, r.atten, 4);
    b[27] = r.noise_ctrl;
    put32(b + 28, static_cast<uint32_t>(r.noise_counter));
    b[32] = static_cast<uint8_t>(r.lfsr);
    b[33] = static_cast<uint8_t>(r.lfsr >> 8);
    b[34] = r.noise_out;
    b[35] = r.latch;
    b[36] = r.panning;
    for (int side = 0; side < 2; ++side) {
        put32(b + 40 + 8 * side, static_cast<uint32_t>(r.prev_out[side]));
        put32(b + 44 + 8 * side, static_cast<uint32_t>(r.prev_in[side]));
    }
    put32(b + kSmsRegBytes, s->leftover);
    return std::fwrite(b, 1, sizeof b, f) == sizeof b;
}

int sms_load(void* inst, std::FILE* f) {
    SmsInstance* s = S(inst);
    uint8_t b[kSmsSaveBytes];
    if (std::fread(b, 1, sizeof b, f) != sizeof b) return 0;
    SmsRegs r{};
    bool ok = true;
    for (int ch = 0; ch < 3; ++ch) {
        r.period[ch] = static_cast<uint16_t>(b[2 * ch] | b[2 * ch + 1] << 8);
        r.counter[ch] = static_cast<int32_t>(get32(b + 8 + 4 * ch));
        r.tone_out[ch] = b[20 + ch];
        ok = ok && r.period[ch] <= kCounterMax && r.counter[ch] >= 1 && r.counter[ch] <= kCounterMax &&
             r.tone_out[ch] <= 1;
    }
    std::memcpy(r.atten, b + 23, 4);
    for (uint8_t a : r.atten) ok = ok && a <= 15;
    r.noise_ctrl = b[27];
    r.noise_counter = static_cast<int32_t>(get32(b + 28));
    r.lfsr = static_cast<uint16_t>(b[32] | b[33] << 8);
    r.noise_out = b[34];
    r.latch = b[35];
    r.panning = b[36];
    for (int side = 0; side < 2; ++side) {
        r.prev_out[side] = static_cast<int32_t>(get32(b + 40 + 8 * side));
        r.prev_in[side] = static_cast<int32_t>(get32(b + 44 + 8 * side));
        ok = ok && r.prev_out[side] >= -32768 && r.prev_out[side] <= 32767 && r.prev_in[side] >= -kPsgMaxSum &&
             r.prev_in[side] <= kPsgMaxSum;
    }
    const uint32_t leftover = get32(b + kSmsRegBytes);
    ok = ok && r.noise_ctrl <= 7 && r.noise_counter >= 1 && r.noise_counter <= 2 * kCounterMax && r.noise_out <= 1 &&
         r.latch <= 7 && leftover < kPsgSmsDivider;
    if (!ok) return 0;
    s->regs = r;
    s->leftover = leftover;
    s->read = s->write = 0;
    rebuild_sums(s);
    return 1;
}

int sms_dump(void* inst, char* text, int size) {
    if (!text || size <= 0) return 0;
    const SmsRegs& r = S(inst)->regs;
    const int n = std::snprintf(text, static_cast<size_t>(size),
                                "tone0_period=%u\ntone1_period=%u\ntone2_period=%u\ntone0_vol=%u\ntone1_vol=%u\n"
                                "tone2_vol=%u\nnoise_vol=%u\nnoise_ctrl=%u\nlfsr=%u\ngg_panning=%u\n",
                                r.period[0], r.period[1], r.period[2], r.atten[0], r.atten[1], r.atten[2], r.atten[3],
                                r.noise_ctrl, r.lfsr, r.panning);
    return n < 0 ? 0 : (n < size ? n : size - 1);
}

}  // namespace

const SegaPsgOps sega_psg_sms_ops = {
    sms_create, sms_destroy, sms_reset,    sms_write, sms_advance,     sms_available, sms_render,
    sms_stereo, sms_save,    sms_load,     sms_audition, sms_peek,     nullptr,       sms_clock_reset,
    nullptr,    nullptr,     nullptr,      sms_dump,
};
