// Save/restore blob of the chip: a fixed little-endian layout under a magic and a version. Only
// running state is stored; every decoded field is rebuilt from the register file.
#include <cstring>

#include "ym2612/ym2612_chip.h"

namespace {

constexpr uint32_t kStateMagic = 0x53324D59;   // "YM2S"
constexpr uint32_t kStateVersion = 4;
constexpr int32_t kMaxLfoSub = 108;            // longest LFO step is 108 samples; 108 comes from blobs of the 109-sample step
constexpr int32_t kOpOutMin = -8192;           // operator outputs are 14-bit signed
constexpr int32_t kOpOutMax = 8191;
// These match the engine's carrier path: a 14-bit operator output shifted right by 5 spans -8192
// >> 5 = -256 to 8191 >> 5 = 255.
constexpr int32_t kChanOutMin = -256;          // channel outputs are 9-bit signed
constexpr int32_t kChanOutMax = 255;

// Emits the low byte first by shifting, so the layout doesn't depend on host byte order. There is
// no bounds check: the caller's buffer must hold the whole blob.
struct Writer {
    uint8_t* p;
    void u8(uint32_t v) { *p++ = static_cast<uint8_t>(v); }
    void u16(uint32_t v) { u8(v); u8(v >> 8); }
    void u32(uint32_t v) { u16(v); u16(v >> 16); }
};

// A value out of range only clears ok, which stays cleared. Reading carries on, so the position
// never depends on the contents and one test at the end covers every field.
struct Reader {
    const uint8_t* p;
    bool ok = true;
    uint32_t u8(uint32_t max) {
        const uint32_t v = *p++;
        ok &= v <= max;
        return v;
    }
    uint32_t u16(uint32_t max) {
        const uint32_t v = p[0] | p[1] << 8;
        p += 2;
        ok &= v <= max;
        return v;
    }
    uint32_t u32(uint32_t max) {
        // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit
        // a signed int.
        const uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        p += 4;
        ok &= v <= max;
        return v;
    }
    int32_t s8(int32_t min, int32_t max) {
        // The unsigned limit lets every byte through; the real range test follows sign extension,
        // where 0xFF has become -1.
        const int32_t v = static_cast<int8_t>(u8(0xFF));
        ok &= v >= min && v <= max;
        return v;
    }
    int32_t s16(int32_t min, int32_t max) {
        const int32_t v = static_cast<int16_t>(u16(0xFFFF));
        ok &= v >= min && v <= max;
        return v;
    }
};

}  // namespace

// Fields carry no tags, so restore() must read them in exactly this order and these widths.
void Ym2612Chip::save(uint8_t* out) const {
    Writer w{out};
    w.u32(kStateMagic);
    w.u32(kStateVersion);
    w.u16(address);
    w.u16(dac_data);
    w.u8(dac_enable);
    const FmEngine& e = engine;
    std::memcpy(w.p, e.regs, sizeof e.regs);
    w.p += sizeof e.regs;
    w.u8(e.fnum_latch);
    w.u8(e.fnum3_latch);
    w.u8(e.lfo_counter);
    w.u8(static_cast<uint8_t>(e.lfo_sub));
    w.u16(e.eg_counter);
    w.u8(e.eg_sub);
    w.u8(e.key_dirty);
    for (const FmChannel& c : e.ch) {
        w.u16(static_cast<uint16_t>(c.fb_hist[0]));
        w.u16(static_cast<uint16_t>(c.fb_hist[1]));
        w.u16(static_cast<uint16_t>(c.op2_prev));
        w.u32(c.key_pipe);
        for (const FmOperator& op : c.op) {
            w.u32(op.phase);
            w.u16(op.att);
            w.u8(op.eg_state);
            w.u8(op.key_on);
            w.u8(op.key_req);
            w.u8(op.ssg_toggle);
        }
    }
    for (const int32_t(&side)[2] : late) {
        w.u16(static_cast<uint16_t>(side[0]));
        w.u16(static_cast<uint16_t>(side[1]));
    }
}

// Everything is parsed into locals and a copy of the engine, so a false return leaves the chip as
// it was.
bool Ym2612Chip::restore(const uint8_t* in, size_t len) {
    if (!in || len != kStateSize) return false;
    Reader r{in};
    if (r.u32(0xFFFFFFFF) != kStateMagic || r.u32(0xFFFFFFFF) != kStateVersion) return false;
    const uint16_t addr = static_cast<uint16_t>(r.u16(0x1FF));
    const uint16_t dac = static_cast<uint16_t>(r.u16(0x1FF));
    const uint8_t dac_on = static_cast<uint8_t>(r.u8(1));
    FmEngine e = engine;
    std::memcpy(e.regs, r.p, sizeof e.regs);
    r.p += sizeof e.regs;
    e.fnum_latch = static_cast<uint8_t>(r.u8(0xFF));
    e.fnum3_latch = static_cast<uint8_t>(r.u8(0xFF));
    e.lfo_counter = static_cast<uint8_t>(r.u8(0x7F));
    // An lfo_sub of 108 is harmless: the next clock makes it 109, past every kLfoPeriod entry, and
    // starts a new step.
    e.lfo_sub = static_cast<int8_t>(r.s8(kFmLfoHeldSub, kMaxLfoSub));
    // Zero may pass, because envelope_tick() increments the counter before eg_due_rate() counts
    // its trailing zeros.
    e.eg_counter = static_cast<uint16_t>(r.u16(0xFFF));
    e.eg_sub = static_cast<uint8_t>(r.u8(2));
    e.key_dirty = static_cast<uint8_t>(r.u8(kKeyPipeStages));
    for (FmChannel& c : e.ch) {
        c.fb_hist[0] = r.s16(kOpOutMin, kOpOutMax);
        c.fb_hist[1] = r.s16(kOpOutMin, kOpOutMax);
        c.op2_prev = r.s16(kOpOutMin, kOpOutMax);
        c.key_pipe = r.u32(kKeyPipeMask);
        for (FmOperator& op : c.op) {
            op.phase = r.u32(0xFFFFF);
            op.att = static_cast<uint16_t>(r.u16(kFmMaxAtten));
            // The envelope code indexes eg_rate with this value, so it must be a valid state.
            op.eg_state = static_cast<uint8_t>(r.u8(kEgRelease));
            op.key_on = static_cast<uint8_t>(r.u8(1));
            op.key_req = static_cast<uint8_t>(r.u8(1));
            op.ssg_toggle = static_cast<uint8_t>(r.u8(1));
        }
    }
    int32_t held[3][2];
    for (int32_t(&side)[2] : held) {
        side[0] = r.s16(kChanOutMin, kChanOutMax);
        side[1] = r.s16(kChanOutMin, kChanOutMax);
    }
    // The position test catches a field list that has drifted from kStateSize.
    if (!r.ok || r.p != in + kStateSize) return false;
    // Must follow the loads above: the copy still has derived fields from the chip's previous
    // state.
    e.rebuild_derived();
    engine = e;
    address = addr;
    dac_data = dac;
    dac_enable = dac_on;
    std::memcpy(late, held, sizeof late);
    return true;
}
