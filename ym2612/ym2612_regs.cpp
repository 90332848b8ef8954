// Register file of the YM2612: address latch and parts, frequency latches, key on/off and the
// decode of every register into the operators' and channels' fields.
#include <cstring>

#include "ym2612/ym2612_chip.h"

namespace {

// Register slot offset (+0, +4, +8, +C) of operators 1-4.
constexpr uint8_t kOpSlot[4] = {0x0, 0x8, 0x4, 0xC};

// Operator of a slot offset index (offset / 4).
constexpr uint8_t kSlotOp[4] = {0, 2, 1, 3};

// Key-code note bits from F-number bits 10-7.
constexpr uint8_t kFnNote[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};

// AM depth as a right shift of the 0..126 triangle: 0, 1.4, 5.9, 11.8 dB.
constexpr uint8_t kAmsShift[4] = {8, 3, 1, 0};

// Channel-3 special mode: register index (0 = $A8/$AC, 1 = $A9/$AD, 2 = $AA/$AE) of operators 1-3.
constexpr uint8_t kCh3FreqReg[3] = {1, 2, 0};

constexpr uint32_t kTimerAPeriodBase = 1024;   // timer A: (1024 - N) samples
constexpr uint32_t kTimerBPeriodBase = 256;    // timer B: (256 - N) * 16 samples
constexpr uint32_t kTimerBPrescale = 16;

void update_op_frequency(FmOperator& op) {
    op.kcode = static_cast<uint8_t>(op.block << 2 | kFnNote[op.fnum >> 7]);
    op.ksr = static_cast<uint8_t>(op.kcode >> (3 - op.ks));
    op.inc = fm_phase_increment(op.fnum << 1, op.block, op.kcode, op.dt, op.mul);
    fm_envelope_rates(op);
}

}  // namespace

void FmEngine::reset() {
    std::memset(ch, 0, sizeof ch);
    std::memset(regs, 0, sizeof regs);
    fnum_latch = fnum3_latch = 0;
    lfo_counter = 0;
    lfo_sub = kFmLfoHeldSub;
    eg_counter = kFmEgCounterReset;
    eg_sub = kFmEgSamplesPerTick - 1;   // the first envelope tick comes on the first sample
    key_dirty = 0;
    ssg_mask = ssg_live = eg_fresh = eg_keyed = eg_leaving = phase_zero = eg_preview = 0;
    for (FmChannel& c : ch)
        for (FmOperator& op : c.op) {
            op.att = kFmMaxAtten;
            op.eg_state = kEgRelease;
        }
    for (int part = 0; part < 2; ++part)
        for (int c = 0; c < 3; ++c) regs[part * 0x100 + 0xB4 + c] = 0xC0;
    rebuild_derived();
    if (intf) {
        intf->ymfm_set_timer(0, -1);
        intf->ymfm_set_timer(1, -1);
    }
}

void FmEngine::mode_write(uint8_t data) {
    const uint8_t old = regs[0x27];
    regs[0x27] = data;
    if (intf && ((old ^ data) & 0x01)) {
        const uint32_t a = static_cast<uint32_t>(regs[0x24]) << 2 | (regs[0x25] & 3);
        intf->ymfm_set_timer(0, (data & 0x01) ? static_cast<int32_t>(kTimerAPeriodBase - a) : -1);
    }
    if (intf && ((old ^ data) & 0x02)) {
        const uint32_t b = regs[0x26];
        intf->ymfm_set_timer(1, (data & 0x02) ? static_cast<int32_t>((kTimerBPeriodBase - b) * kTimerBPrescale) : -1);
    }
    if (((old ^ data) & 0xC0) != 0) {
        ch3_special = (data & 0xC0) != 0;
        decode_frequency(2);
    }
}

void FmEngine::write(uint16_t reg, uint8_t data) {
    const uint8_t addr = reg & 0xFF;
    const int part = reg >> 8;
    if (part && addr < 0x30) return;   // $20-$2F exist in part I only
    switch (addr) {
    case 0x22:   // LFO: enable bit 3, rate bits 0-2; a disabled LFO is held at step 0
        lfo_enable = (data >> 3) & 1;
        lfo_rate = data & 7;
        if (!lfo_enable) {
            lfo_counter = 0;
            lfo_sub = kFmLfoHeldSub;
        }
        decode_lfo();
        break;
    case 0x27:
        mode_write(data);
        return;
    case 0x28: {   // key on/off: channel bits 0-2 (3 and 7 select nothing), operators 1-4 in bits 4-7
        const int sel = data & 7;
        if ((sel & 3) == 3) return;
        FmChannel& c = ch[(sel & 4) ? 3 + (sel & 3) : sel];
        for (int o = 0; o < 4; ++o) c.op[o].key_req = (data >> (4 + o)) & 1;
        key_dirty = kKeyPipeStages;
        regs[0x28] = data;
        return;
    }
    case 0xA0: case 0xA1: case 0xA2:   // F-number low byte commits the latched high byte
        regs[(reg & 0x100) | (addr + 4)] = fnum_latch;
        break;
    case 0xA4: case 0xA5: case 0xA6:   // one high-byte latch serves all six channels
        fnum_latch = data;
        return;
    case 0xA8: case 0xA9: case 0xAA:   // channel-3 operator frequencies: part I only
        if (part) return;
        regs[addr + 4] = fnum3_latch;
        break;
    case 0xAC: case 0xAD: case 0xAE:
        if (!part) fnum3_latch = data;
        return;
    default:
        break;
    }
    regs[reg] = data;
    if (addr >= 0x30) {
        const int c = addr & 3;
        if (c == 3) return;
        if (addr < 0xA0)
            decode_operator(part * 3 + c, kSlotOp[(addr >> 2) & 3]);
        else if (addr < 0xB0)
            decode_frequency(addr >= 0xA8 ? 2 : part * 3 + c);
        else if (addr < 0xB8)
            decode_channel(part * 3 + c);
    }
}

void FmEngine::decode_operator(int c, int o) {
    FmOperator& op = ch[c].op[o];
    const uint8_t* r = regs + (c / 3) * 0x100 + (c % 3) + kOpSlot[o];
    op.dt = (r[0x30] >> 4) & 7;                                   // $30: detune bits 4-6, multiple 0-3
    op.mul = r[0x30] & 0x0F;
    op.tl = static_cast<uint16_t>((r[0x40] & 0x7F) << 3);        // $40: total level, 0.75 dB steps
    op.ks = r[0x50] >> 6;                                         // $50: key scale bits 6-7, attack rate 0-4
    op.ar = r[0x50] & 0x1F;
    op.am_mask = (r[0x60] & 0x80) ? 0xFFFF : 0;                   // $60: AM enable bit 7, decay rate 0-4
    op.dr = r[0x60] & 0x1F;
    op.sr = r[0x70] & 0x1F;                                       // $70: sustain rate 0-4
    const uint16_t sl = r[0x80] >> 4;                             // $80: sustain level 4-7 (15 = 93 dB), release 0-3
    op.sl = static_cast<uint16_t>((sl == 15 ? 31 : sl) << 5);
    op.rr = static_cast<uint8_t>((r[0x80] & 0x0F) << 1 | 1);
    op.ssg = r[0x90] & 0x0F;                                      // $90: SSG-EG enable bit 3, shape 0-2
    const uint32_t bit = 1u << (c * 4 + o);
    ssg_mask = (op.ssg & 0x08) ? ssg_mask | bit : ssg_mask & ~bit;
    eg_busy |= bit;   // new rates: the envelope looks at it again
    eg_peak = kFmEgAnyRate;
    ssg_refresh();
    op.heard = static_cast<uint16_t>(fm_envelope_output(op));
    update_op_frequency(op);
    ch[c].pm_cached = kPmNone;
}

void FmEngine::decode_frequency(int c) {
    const int part = (c / 3) * 0x100;
    const int cc = c % 3;
    const uint8_t hi = regs[part + 0xA4 + cc];
    FmChannel& chan = ch[c];
    for (int o = 0; o < 4; ++o) {
        FmOperator& op = chan.op[o];
        if (c == 2 && ch3_special && o < 3) {
            const int r = kCh3FreqReg[o];
            op.fnum = static_cast<uint16_t>((regs[0xAC + r] & 7) << 8 | regs[0xA8 + r]);
            op.block = (regs[0xAC + r] >> 3) & 7;
        } else {
            op.fnum = static_cast<uint16_t>((hi & 7) << 8 | regs[part + 0xA0 + cc]);
            op.block = (hi >> 3) & 7;
        }
        update_op_frequency(op);
    }
    eg_peak = kFmEgAnyRate;   // the key scale moves the rates
    chan.pm_cached = kPmNone;
}

void FmEngine::decode_channel(int c) {
    const uint8_t* r = regs + (c / 3) * 0x100 + (c % 3);
    FmChannel& chan = ch[c];
    chan.alg = r[0xB0] & 7;         // $B0: feedback bits 3-5, algorithm bits 0-2
    chan.fb = (r[0xB0] >> 3) & 7;
    chan.pan_l = r[0xB4] >> 7;      // $B4: L bit 7, R bit 6, AMS bits 4-5, PMS bits 0-2
    chan.pan_r = (r[0xB4] >> 6) & 1;
    chan.ams_shift = kAmsShift[(r[0xB4] >> 4) & 3];
    chan.pms = r[0xB4] & 7;
    chan.pm_cached = kPmNone;
}

void FmEngine::rebuild_derived() {
    eg_busy = kFmAllOps;   // the envelope finds the silent ones on its next step
    eg_preview = 0;        // every heard level is rebuilt below
    lfo_enable = (regs[0x22] >> 3) & 1;
    lfo_rate = regs[0x22] & 7;
    decode_lfo();
    ch3_special = (regs[0x27] & 0xC0) != 0;
    for (int c = 0; c < 6; ++c) {
        decode_channel(c);
        decode_frequency(c);
        for (int o = 0; o < 4; ++o) decode_operator(c, o);
    }
}

Ym2612Chip::Ym2612Chip(FmInterface& intf_) : intf(intf_) {
    intf.attach(this);
    engine.intf = &intf;
    engine.reset();
}

void Ym2612Chip::write(uint32_t port, uint8_t data) {
    switch (port & 3) {
    case 0:   // address, part I
        address = data;
        return;
    case 2:   // address, part II
        address = 0x100 | data;
        return;
    case 1:   // data of part I: ignored while a part II address is latched
        if (address & 0x100) return;
        break;
    case 3:   // data of part II: ignored while a part I address is latched
        if (!(address & 0x100)) return;
        break;
    }
    switch (address) {
    case 0x2A:   // DAC sample, unsigned with $80 = 0
        dac_data = static_cast<uint16_t>((dac_data & 1) | ((data ^ 0x80) << 1));
        break;
    case 0x2B:   // DAC enable: replaces channel 6
        dac_enable = data >> 7;
        break;
    case 0x2C:   // test register: bit 3 is the DAC's ninth (low) bit
        dac_data = static_cast<uint16_t>((dac_data & 0x1FE) | ((data >> 3) & 1));
        engine.write(address, data);
        break;
    case 0x27:
        intf.ymfm_sync_mode_write(data);
        break;
    default:
        engine.write(address, data);
        break;
    }
}
