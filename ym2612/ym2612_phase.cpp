// Phase generator: F-number and block to a 20-bit phase increment, detune, multiple and LFO PM.
#include <array>

#include "ym2612/ym2612_chip.h"

namespace {

constexpr uint32_t kDetunedMask = 0x1FFFF;     // the detuned increment wraps in 17 bits
constexpr uint32_t kDetuneMaxKcode = 28;       // key codes above 28 detune as 28

// Detune steps of the chip, shifted per octave.
constexpr uint8_t kDetuneBase[8] = {16, 17, 19, 20, 22, 24, 27, 29};

// Half-octave offset of DT 1-3: the step doubles every two half-octaves of block + offset.
constexpr uint8_t kDetuneOffset[4] = {0, 9, 11, 12};

// Index: [DT & 3][key code]; value: increment step added (DT 1-3) or subtracted (DT 5-7).
constexpr std::array<std::array<uint8_t, 32>, 4> make_detune_table() {
    std::array<std::array<uint8_t, 32>, 4> t{};
    for (uint32_t d = 1; d < 4; ++d)
        for (uint32_t k = 0; k < 32; ++k) {
            const uint32_t kc = k < kDetuneMaxKcode ? k : kDetuneMaxKcode;
            const uint32_t sum = (kc >> 2) + kDetuneOffset[d];
            t[d][k] = static_cast<uint8_t>(kDetuneBase[(sum & 1) << 2 | (kc & 3)] >> (9 - (sum >> 1)));
        }
    return t;
}
constexpr auto kDetune = make_detune_table();

// LFO PM: the change of the doubled F-number is (f >> a) + (f >> b) of its top seven bits f = F >> 4,
// doubled for PMS 6 and again for PMS 7, then quartered. Index: [PMS][PM step 0-7]; 7 = no term.
// Peak depths 3.4, 6.7, 10, 14, 20, 40, 80 cents.
struct PmShift {
    uint8_t a, b;
};
constexpr PmShift kPmShift[8][8] = {
    {{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 7}},
    {{7, 7}, {7, 7}, {7, 7}, {7, 7}, {7, 2}, {7, 2}, {7, 2}, {7, 2}},
    {{7, 7}, {7, 7}, {7, 7}, {7, 2}, {7, 2}, {7, 2}, {1, 7}, {1, 7}},
    {{7, 7}, {7, 7}, {7, 2}, {7, 2}, {1, 7}, {1, 7}, {1, 2}, {1, 2}},
    {{7, 7}, {7, 7}, {7, 2}, {1, 7}, {1, 7}, {1, 7}, {1, 2}, {0, 7}},
    {{7, 7}, {7, 7}, {1, 7}, {1, 2}, {0, 7}, {0, 7}, {0, 2}, {0, 1}},
    {{7, 7}, {7, 7}, {1, 7}, {1, 2}, {0, 7}, {0, 7}, {0, 2}, {0, 1}},
    {{7, 7}, {7, 7}, {1, 7}, {1, 2}, {0, 7}, {0, 7}, {0, 2}, {0, 1}},
};
constexpr uint32_t kPmsDoubling = 5;   // PMS above 5 doubles the change per step

}  // namespace

int32_t fm_detune(uint32_t dt, uint32_t kcode) {
    const int32_t step = kDetune[dt & 3][kcode & 31];
    return (dt & 4) ? -step : step;
}

uint32_t fm_phase_increment(uint32_t fnum2, uint32_t block, uint32_t kcode, uint32_t dt, uint32_t mul) {
    const uint32_t base = (fnum2 << block) >> 2;
    const uint32_t detuned = static_cast<uint32_t>(static_cast<int32_t>(base) + fm_detune(dt, kcode)) & kDetunedMask;
    return mul ? detuned * mul : detuned >> 1;
}

int32_t fm_pm_offset(uint32_t fnum, uint32_t pms, uint32_t pm_step) {
    const uint32_t f = fnum >> 4;
    const PmShift s = kPmShift[pms][pm_step & 7];
    uint32_t d = (f >> s.a) + (f >> s.b);
    if (pms > kPmsDoubling) d <<= pms - kPmsDoubling;
    d >>= 2;
    return (pm_step & 8) ? -static_cast<int32_t>(d) : static_cast<int32_t>(d);
}

void FmEngine::pm_increments(FmChannel& c, uint8_t step) {
    if (c.pm_cached == step) return;   // the PM step changes every fourth LFO step
    c.pm_cached = step;
    for (FmOperator& op : c.op) {
        const uint32_t fnum2 = static_cast<uint32_t>((op.fnum << 1) + fm_pm_offset(op.fnum, c.pms, step)) & 0xFFF;
        op.pm_inc = fm_phase_increment(fnum2, op.block, op.kcode, op.dt, op.mul);
    }
}

void FmEngine::advance_pm_phases(FmChannel& c, uint8_t step) {
    pm_increments(c, step);
    for (FmOperator& op : c.op) op.phase = (op.phase + op.pm_inc) & kFmPhaseMask;
}

void FmEngine::advance_phases() {
    for (FmChannel& c : ch) advance_phases(c);
}

void FmEngine::zero_phases(uint32_t ops) {
    for (uint32_t m = phase_zero & ops; m; m &= m - 1) {
        const int i = __builtin_ctz(m);
        ch[i >> 2].op[i & 3].phase = 0;
    }
    phase_zero &= ~ops;
}
