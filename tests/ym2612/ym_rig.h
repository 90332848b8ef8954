// A standalone chip for tests, with register helpers.
#pragma once
#include <cstdint>
#include <vector>

#include "ym2612/ym2612_chip.h"
#include "ym2612/ymfm_iface.h"

struct FmRig {
    YmfmIface iface;
    Ym2612Chip chip{iface};

    // Register write through the address and data ports of a part.
    void reg(int part, uint8_t addr, uint8_t value) {
        chip.write(part * 2, addr);
        chip.write(part * 2 + 1, value);
    }
    // Register of channel c (0-5) at base + channel offset.
    void ch_reg(int c, uint8_t base, uint8_t value) { reg(c / 3, static_cast<uint8_t>(base + c % 3), value); }
    // Register of operator o (0-3 = operators 1-4) of channel c.
    void op_reg(int c, int o, uint8_t base, uint8_t value) {
        static constexpr uint8_t kSlot[4] = {0x0, 0x8, 0x4, 0xC};
        ch_reg(c, static_cast<uint8_t>(base + kSlot[o]), value);
    }
    // Frequency of channel c: high byte through the latch, then the low byte.
    void freq(int c, int block, int fnum) {
        ch_reg(c, 0xA4, static_cast<uint8_t>(block << 3 | fnum >> 8));
        ch_reg(c, 0xA0, static_cast<uint8_t>(fnum & 0xFF));
    }
    // Key on ($28) the operators in mask (bit 0 = operator 1) of channel c.
    void key(int c, int op_mask) { reg(0, 0x28, static_cast<uint8_t>(op_mask << 4 | (c / 3) << 2 | c % 3)); }
    // The same, then the clocks of the chip's key pipe: the next clock is the one on which
    // operator 1 takes the write (operators 2-4 took it one clock before).
    void key_settled(int c, int op_mask) {
        key(c, op_mask);
        for (int i = 1; i < kKeyClocksOp1; ++i) chip.engine.clock();
    }
    static constexpr int kKeyClocksOps = 5;   // operators 2-4 take a key write on the 5th clock after it
    static constexpr int kKeyClocksOp1 = 6;   // operator 1 on the 6th
    // One operator: multiple, total level, attack, decay, sustain rate, sustain level / release.
    void op(int c, int o, uint8_t dt_mul, uint8_t tl, uint8_t ks_ar, uint8_t am_dr, uint8_t sr, uint8_t sl_rr,
            uint8_t ssg = 0) {
        op_reg(c, o, 0x30, dt_mul);
        op_reg(c, o, 0x40, tl);
        op_reg(c, o, 0x50, ks_ar);
        op_reg(c, o, 0x60, am_dr);
        op_reg(c, o, 0x70, sr);
        op_reg(c, o, 0x80, sl_rr);
        op_reg(c, o, 0x90, ssg);
    }
    // Clock n samples; returns channel c's left output per sample.
    std::vector<int32_t> run(int c, int n) {
        std::vector<int32_t> out;
        out.reserve(n);
        for (int i = 0; i < n; ++i) {
            chip.engine.clock();
            int32_t l, r;
            chip.engine.output(c, &l, &r);
            out.push_back(l);
        }
        return out;
    }
    const FmOperator& oper(int c, int o) const { return chip.engine.ch[c].op[o]; }
};
