// YM2612 (OPN2) core: six 4-operator FM channels, LFO, SSG-EG, channel-3 special mode and the DAC.
// One clock() is one output sample (144 chip clocks); output() then gives a channel's 9-bit stereo
// value. Declarations are grouped under the file that defines them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ym2612/ymfm_iface.h"

// Envelope phases.
enum FmEgState : uint8_t {
    kEgAttack = 0,
    kEgDecay = 1,
    kEgSustain = 2,
    kEgRelease = 3,
};

constexpr uint16_t kFmMaxAtten = 0x3FF;   // 10-bit attenuation, about 96 dB
constexpr uint32_t kFmPhaseMask = 0xFFFFF;  // 20-bit phase accumulator
constexpr uint32_t kFmEgSamplesPerTick = 3; // the envelope advances every third sample
constexpr uint16_t kFmEgCounterReset = 0xFFD; // the counter at reset: its first tick is three counts before the 1 after the wrap
constexpr uint8_t kFmEgAnyRate = 63;         // the top envelope rate
constexpr int8_t kFmLfoHeldSub = -3;         // a held LFO's divider: its first step comes three samples after a period

// One operator. Registers $30-$9F address it at slot offsets +0, +4, +8, +C = operators 1, 3, 2, 4.
struct FmOperator {
    // running state, saved
    uint32_t phase;       // 20-bit phase accumulator
    uint16_t att;         // envelope attenuation (4.6 log2 dB)
    uint8_t eg_state;     // FmEgState
    uint8_t key_on;       // key state in effect
    uint8_t key_req;      // key state last written to $28, taken at the next clock
    uint8_t ssg_toggle;   // SSG-EG alternate flips since key-on
    // decoded from the registers, rebuilt after a restore
    uint32_t inc;         // phase increment per sample without LFO PM
    uint16_t fnum;        // F-number in effect (11 bits)
    uint8_t block;        // block in effect
    uint8_t kcode;        // key code: block << 2 | note
    uint8_t ksr;          // kcode >> (3 - KS): rate offset
    uint8_t dt;           // $30 bits 4-6: detune
    uint8_t mul;          // $30 bits 0-3: multiple (0 = one half)
    uint8_t ks;           // $50 bits 6-7: key scale
    uint16_t tl;          // $40 bits 0-6, << 3
    uint8_t ar;           // $50 bits 0-4: attack rate
    uint8_t dr;           // $60 bits 0-4: decay rate
    uint8_t sr;           // $70 bits 0-4: sustain rate
    uint8_t rr;           // $80 bits 0-3 as 2 * RR + 1: release rate
    uint16_t sl;          // $80 bits 4-7 as an attenuation (15 = 93 dB)
    uint16_t am_mask;     // $60 bit 7: 0xFFFF when LFO AM applies, else 0
    uint8_t ssg;          // $90 bits 0-3: bit 3 enable, 2 attack (invert), 1 alternate, 0 hold
    uint8_t eg_rate[4];   // rate of each FmEgState with the key scale applied (0-63)
    // kept in step with the running state, rebuilt after a restore
    uint16_t heard;       // fm_envelope_output() of the current state
    uint32_t pm_inc;      // phase increment with the channel's current LFO PM step
};

// One channel: operators in algorithm order 1-4.
struct FmChannel {
    FmOperator op[4];     // operators 1..4
    int32_t fb_hist[2];   // operator 1's last two outputs, saved
    int32_t op2_prev;     // operator 2's output of the previous sample, saved
    uint32_t key_pipe;    // written key masks of the last six samples, 4 bits each, newest lowest, saved
    uint8_t alg;          // $B0 bits 0-2
    uint8_t fb;           // $B0 bits 3-5
    uint8_t pan_l;        // $B4 bit 7
    uint8_t pan_r;        // $B4 bit 6
    uint8_t ams_shift;    // $B4 bits 4-5 as a shift of the AM triangle {8, 3, 1, 0}
    uint8_t pms;          // $B4 bits 0-2
    uint8_t pm_cached;    // LFO PM step that the operators' pm_inc hold, kPmNone if none
};

constexpr uint8_t kPmNone = 0xFF;
constexpr uint32_t kKeyPipeStages = 6;            // samples a key write travels before operator 1 takes it
constexpr uint32_t kKeyPipeMask = 0xFFFFFF;
constexpr int kFmChannels = 6;
constexpr uint32_t kFmAllOps = (1u << (kFmChannels * 4)) - 1;   // bit c * 4 + o of every operator

// Channel outputs of one sample as 9-bit L/R pairs. A side the channel is not panned to carries only
// its sign, -1 or 0: the chip's DAC puts the ladder's offset of that sign there.
using FmFrame = int32_t[kFmChannels][2];
inline int32_t fm_pan_side(int32_t v, uint8_t pan) { return pan ? v : v >> 31; }
constexpr size_t kFmRunSamples = 256;             // samples render() takes in one piece

// The FM engine: registers, operators, envelopes, LFO and timers' registers.
class FmEngine {
public:
    // ym2612_regs.cpp
    void reset();                                 // power-on registers; pans both sides on
    void write(uint16_t reg, uint8_t data);       // register $000-$0FF part I, $100-$1FF part II
    void mode_write(uint8_t data);                // $27: timer control and channel-3 mode
    void rebuild_derived();                       // decode every field from the register file

    // ym2612_engine.cpp
    void clock();                                 // advance one sample
    void output(int ch, int32_t* left, int32_t* right);  // channel ch (0-5) as 9-bit L/R, as an FmFrame holds it
    // n samples of clock() and output() of channels 0..channels-1 into out[0..n-1], with no register
    // write between them. Returns the channels written; the others gave 0 on every sample.
    uint32_t render(size_t n, int channels, FmFrame* out);

    FmInterface* intf = nullptr;                  // host hooks (timers)
    FmChannel ch[6];                              // channels 1-6
    uint8_t regs[512];                            // register file, part II at +$100, saved
    uint8_t fnum_latch;                           // $A4-$A6 high byte, committed by $A0-$A2, saved
    uint8_t fnum3_latch;                          // $AC-$AE high byte, committed by $A8-$AA, saved
    uint8_t lfo_counter;                          // 7-bit LFO step, saved
    int8_t lfo_sub;                               // samples into the LFO step (kFmLfoHeldSub..107), saved
    uint16_t eg_counter;                          // 12-bit envelope counter, saved
    uint8_t eg_sub;                               // samples since the last envelope tick (0-2), saved
    uint8_t key_dirty;                            // samples the key pipes still move after a $28 write, saved
    uint8_t lfo_enable;                           // $22 bit 3
    uint8_t lfo_rate;                             // $22 bits 0-2
    uint8_t ch3_special;                          // $27 bits 6-7 non-zero: per-operator frequencies
    uint8_t am_value;                             // LFO AM triangle of lfo_counter, 0..126
    uint8_t pm_step;                              // LFO PM step of lfo_counter (bits 0-2 size, bit 3 sign)
    uint32_t ssg_mask;                            // bit c * 4 + o: operator o of channel c has SSG-EG on
    uint32_t ssg_live;                            // the same bits: its SSG check may act on the next sample
    uint32_t eg_fresh;                            // the same bits: entered the attack on this sample (cleared after it)
    uint32_t eg_leaving;                          // the same bits: keyed off this sample from decay or sustain (cleared after it)
    uint32_t eg_keyed;                            // the same bits: keyed on this sample into a stepping attack (cleared after it)
    uint32_t phase_zero;                          // the same bits: phase restarted (SSG-EG, coming key-on), 0 once this sample's phases moved
    uint32_t eg_preview;                          // the same bits: heard at a coming instant attack's level on this sample only
    uint32_t eg_busy;                             // the same bits: an envelope step may change it
    uint8_t eg_peak;                              // top rate a busy operator steps at next; kFmEgAnyRate after a change

private:
    // ym2612_regs.cpp
    void decode_operator(int c, int o);           // $30-$9F fields of one operator
    void decode_channel(int c);                   // $B0/$B4 fields of one channel
    void decode_frequency(int c);                 // $A0-$AE: F-number, block and increments
    // ym2612_engine.cpp
    void decode_lfo();                            // am_value and pm_step of lfo_counter
    void clock_envelopes();                       // clock() up to the phases: keys, LFO, SSG-EG, envelopes
    bool settled(const FmChannel& c, bool outputs) const;  // a block of samples changes only its phases
    bool runs_apart(uint32_t live) const;         // the live channels' phases do not depend on the envelopes
    // n (at most kFmRunSamples) samples of render(): sample by sample, or the envelopes first
    void render_samples(size_t n, uint32_t live, uint32_t outputs, FmFrame* out);
    void render_runs(size_t n, uint32_t live, uint32_t outputs, FmFrame* out);
    // ym2612_phase.cpp
    void advance_phases();                        // one sample of every phase, LFO PM applied
    void zero_phases(uint32_t ops);               // phases of phase_zero within ops to 0
    void pm_increments(FmChannel& c, uint8_t step);      // the operators' pm_inc at LFO PM step
    void advance_pm_phases(FmChannel& c, uint8_t step);  // one sample of a channel's phases at LFO PM step
    void advance_phases(FmChannel& c) {           // one sample of a channel's phases
        if (lfo_enable && c.pms) {
            advance_pm_phases(c, pm_step);
            return;
        }
        for (FmOperator& op : c.op) op.phase = (op.phase + op.inc) & kFmPhaseMask;
    }
    // ym2612_envelope.cpp
    void advance_keys();                          // key pipes one sample on; operators take their delayed key state
    void ssg_sample();                            // every sample before the step: SSG-EG hold and repeat of the operators in ssg_live
    void ssg_checks();                            // every sample after the step: their SSG-EG checks and inversion
    void ssg_refresh();                           // ssg_live from the operators' state
    void leave_phases();                          // the key-offs of eg_leaving into the release, after the sample's step
    uint32_t envelope_tick();                     // every third sample: one envelope step of the eg_busy operators; returns those moved
    uint32_t step_envelopes(uint32_t due);        // envelope_tick()'s steps once a rate from due on may step
    void preview_attacks();                       // after the sample's step: the operators of eg_preview heard at the attack's level
};

// ym2612_phase.cpp
uint32_t fm_phase_increment(uint32_t fnum2, uint32_t block, uint32_t kcode, uint32_t dt, uint32_t mul);  // fnum2 = 12-bit doubled F-number
int32_t fm_pm_offset(uint32_t fnum, uint32_t pms, uint32_t pm_step);  // LFO PM change of the doubled F-number
int32_t fm_detune(uint32_t dt, uint32_t kcode);                        // signed detune step of the increment
// ym2612_engine.cpp
int32_t fm_operator_output(uint32_t phase10, uint32_t atten);          // 14-bit signed output at a 10-bit phase
// ym2612_envelope.cpp
uint32_t fm_envelope_output(const FmOperator& op);                     // envelope as heard (SSG-EG inversion applied)
void fm_envelope_rates(FmOperator& op);                                // eg_rate from the rates and key scale

// The chip: address latch, DAC registers and the FM engine.
class Ym2612Chip {
public:
    // ym2612_regs.cpp
    explicit Ym2612Chip(FmInterface& intf);       // attaches the interface; engine at power-on
    void write(uint32_t port, uint8_t data);      // port 0/2 address of part I/II, 1/3 data

    // ym2612_chip_state.cpp
    static constexpr size_t kStateSize = 845;     // length of the save/restore blob
    void save(uint8_t* out) const;                // writes kStateSize bytes
    bool restore(const uint8_t* in, size_t len);  // false (chip untouched) unless a valid blob

    FmInterface& intf;                            // host hooks
    FmEngine engine;                              // registers and operators
    uint16_t address = 0;                         // latched register, bit 8 = part II
    uint16_t dac_data = 0;                        // 9-bit signed DAC word: $2A ^ $80 above $2C bit 3
    uint8_t dac_enable = 0;                       // $2B bit 7
    // Channels 2, 4 and 6 of the last sample, L/R as an FmFrame holds them: the chip puts them on its
    // output pins a sample after channels 1, 3 and 5 (channel 6 also while the DAC is heard in its
    // place). Saved.
    int32_t late[3][2] = {};
};
