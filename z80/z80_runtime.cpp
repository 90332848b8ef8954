// The Z80 run loop over the compiled pages: steps, interrupts, the reset line, the hand-over to
// the interpreter and its bookkeeping.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "diagnostics/stage_report.h"
#include "guest/line_clock.h"
#include "sound/audio_events.h"
#include "z80/z80.h"

Z80State g_z80;
uint64_t s_z80_progress;
uint32_t s_fallback_unique_pcs;
uint64_t s_fallback_steps;
uint64_t s_native_steps;
uint64_t g_z80_bus_events;
int g_z80_reference_paths;

namespace {

constexpr uint16_t kPagedEnd = 0x3FFF;      // RAM and its mirror; above it only the interpreter runs
constexpr uint16_t kZ80RamMask = 0x1FFF;
constexpr uint16_t kIm1Vector = 0x0038;
constexpr uint8_t kCyclesHaltStep = 4;
constexpr uint8_t kCyclesIntIm1 = 13;
constexpr uint8_t kCyclesIntIm2 = 19;
// The VDP holds the Z80's INT line for about one line after the VINT line.
constexpr uint64_t kIntHoldClocks = kMasterClocksPerLine;

uint64_t s_fallback_seen[65536 / 64];
const Z80PageFn* s_pages = k_z80_pages;  // null: every step on the interpreter
uint64_t s_int_deadline;  // absolute master clock at which the held INT request drops; 0 = not placed

inline void step_r() { g_z80.r = uint8_t((g_z80.r & 0x80) | ((g_z80.r + 1) & 0x7F)); }

inline uint64_t z80_now() { return g_snd_frame * kMasterClocksPerFrame + s_line_base + s_z80_off; }

// An interrupt's own bus cycles go through the core's hooks, as its instructions' do.
inline uint8_t bus_read(uint16_t addr) { return g_machine.z80.read8(g_machine.z80.context, addr); }
inline void bus_write(uint16_t addr, uint8_t value) { g_machine.z80.write8(g_machine.z80.context, addr, value); }

void push_pc() {
    g_z80.sp = uint16_t(g_z80.sp - 1);
    bus_write(g_z80.sp, uint8_t(g_z80.pc >> 8));
    g_z80.sp = uint16_t(g_z80.sp - 1);
    bus_write(g_z80.sp, uint8_t(g_z80.pc));
}

// An accepted maskable interrupt.
void take_interrupt() {
    g_machine.z80.state &= uint8_t(~kZ80StateIntPending);
    s_int_deadline = 0;
    g_z80.halted = 0;
    g_z80.iff1 = g_z80.iff2 = 0;
    step_r();
    switch (g_z80.im) {
    case 0:  // the bus floats $FF: RST $38
    case 1:
        g_z80.cycles += kCyclesIntIm1;
        push_pc();
        g_z80.pc = g_z80.wz = kIm1Vector;
        break;
    case 2: {
        const uint16_t v = uint16_t(g_z80.i << 8 | 0xFF);
        const uint16_t target = uint16_t(bus_read(v) | bus_read(uint16_t(v + 1)) << 8);
        g_z80.cycles += kCyclesIntIm2;
        push_pc();
        g_z80.pc = g_z80.wz = target;
        break;
    }
    default: break;
    }
}

// The INT request is level-held by the VDP only for a while; an unaccepted one is dropped.
bool int_requested() {
    if (!(g_machine.z80.state & kZ80StateIntPending)) return false;
    const uint64_t now = z80_now();
    // Not placed yet (the bit was set directly, or a state was loaded): held from now.
    if (s_int_deadline == 0 || s_int_deadline > now + 2 * kIntHoldClocks) s_int_deadline = now + kIntHoldClocks;
    if (now < s_int_deadline) return true;
    g_machine.z80.state &= uint8_t(~kZ80StateIntPending);
    s_int_deadline = 0;
    return false;
}

// The YM2612 shares the Z80's reset line: its timers stop and its channels fall silent.
void reset_ym2612() {
    GenesisBus& bus = g_machine.bus;
    bus.ym_addr[0] = bus.ym_addr[1] = 0;
    bus.timer_a_hi = bus.timer_a_lo = bus.timer_b = 0;
    bus.timer_ctrl = 0;
    bus.ym_status = 0;
    bus.timer_a_running = bus.timer_b_running = 0;
    bus.timer_a_next = bus.timer_b_next = bus.timer_b_period = 0;

    const uint32_t stamp = s_line_base + s_z80_off;
    auto reg = [stamp](uint32_t part, uint8_t r, uint8_t v) {
        audio_event_push(stamp, part * 2, r);
        audio_event_push(stamp, part * 2 + 1, v);
    };
    constexpr uint8_t kKeyOnReg = 0x28, kDacEnableReg = 0x2B, kTimerCtrlReg = 0x27, kLfoReg = 0x22;
    constexpr uint8_t kChannelCodes[6] = {0, 1, 2, 4, 5, 6};
    g_snd_pcz = 0xFFFF;
    for (uint8_t ch : kChannelCodes) reg(0, kKeyOnReg, ch);
    reg(0, kLfoReg, 0);
    reg(0, kTimerCtrlReg, 0);
    reg(0, kDacEnableReg, 0);
    // Operator and channel registers: total level at full attenuation, fastest release, rest 0.
    for (uint32_t part = 0; part < 2; ++part) {
        for (int r = 0x30; r <= 0xB6; ++r) {
            if ((r & 3) == 3) continue;
            uint8_t v = 0;
            if (r >= 0x40 && r < 0x50) v = 0x7F;
            if (r >= 0x80 && r < 0x90) v = 0x0F;
            if (r >= 0xB4) v = 0xC0;  // both pans on, as after power-on
            reg(part, uint8_t(r), v);
        }
    }
}

}  // namespace

void z80_state_to_core() {
    Z80Core& z = g_machine.z80;
    const Z80State& g = g_z80;
    z.cycles = g.cycles;
    z.pc = g.pc; z.sp = g.sp; z.ix = g.ix; z.iy = g.iy; z.wz = g.wz;
    z.a = g.a; z.b = g.b; z.c = g.c; z.d = g.d; z.e = g.e; z.h = g.h; z.l = g.l;
    z.a2 = g.a2; z.b2 = g.b2; z.c2 = g.c2; z.d2 = g.d2; z.e2 = g.e2; z.h2 = g.h2; z.l2 = g.l2; z.f2 = g.f2;
    z.i = g.i; z.r = g.r;
    z.flags = z80_flags_from_std(g.f);
    g_z80_interp_q = g.q;
    z.ei_delay = g.ei_delay;
    z.im = g.im;
    z.state = uint8_t((z.state & ~(kZ80StateIff1 | kZ80StateIff2 | kZ80StateHalted)) | (g.iff1 ? kZ80StateIff1 : 0) |
                      (g.iff2 ? kZ80StateIff2 : 0) | (g.halted ? kZ80StateHalted : 0));
}

void z80_state_from_core() {
    const Z80Core& z = g_machine.z80;
    Z80State& g = g_z80;
    g.cycles = z.cycles;
    g.pc = z.pc; g.sp = z.sp; g.ix = z.ix; g.iy = z.iy; g.wz = z.wz;
    g.a = z.a; g.b = z.b; g.c = z.c; g.d = z.d; g.e = z.e; g.h = z.h; g.l = z.l;
    g.a2 = z.a2; g.b2 = z.b2; g.c2 = z.c2; g.d2 = z.d2; g.e2 = z.e2; g.h2 = z.h2; g.l2 = z.l2; g.f2 = z.f2;
    g.i = z.i; g.r = z.r;
    g.f = z80_flags_to_std(z.flags);
    g.q = g_z80_interp_q;
    g.ei_delay = z.ei_delay;
    g.im = z.im;
    g.iff1 = (z.state & kZ80StateIff1) ? 1 : 0;
    g.iff2 = (z.state & kZ80StateIff2) ? 1 : 0;
    g.halted = (z.state & kZ80StateHalted) ? 1 : 0;
}

void sms_dispatch_miss(uint16_t pc) {
    uint64_t& word = s_fallback_seen[pc >> 6];
    const uint64_t bit = uint64_t(1) << (pc & 63);
    if (!(word & bit)) {
        word |= bit;
        ++s_fallback_unique_pcs;
        if (pc > kPagedEnd) {
            std::fprintf(stderr, "[Z80-AOT] first_fallback_pc=%04X outside_ram\n", pc);
        } else {
            const uint8_t* ram = g_machine.bus.z80_ram;
            std::fprintf(stderr, "[Z80-AOT] first_fallback_pc=%04X ram_bytes=%02X %02X %02X %02X\n", pc,
                         ram[pc & kZ80RamMask], ram[(pc + 1) & kZ80RamMask], ram[(pc + 2) & kZ80RamMask],
                         ram[(pc + 3) & kZ80RamMask]);
        }
    }
    z80_state_to_core();
    Z80Core& z = g_machine.z80;
    if (g_z80.halted) {
        exec_opcode(0x00);
    } else {
        z.pc = pc;
        z80_interp_step();
    }
    const bool ei_was_set = z.ei_delay != 0;
    if (ei_was_set && --z.ei_delay == 0) z.state |= kZ80StateIff1 | kZ80StateIff2;
    z80_state_from_core();
    g_z80.ei_delay = ei_was_set ? 1 : 0;
    ++s_fallback_steps;
}

namespace {

// A spin loop (the driver polling RAM for a command) repeats one pass exactly: once a pass came
// back to its start with every register but R and the cycle count as before, having done nothing
// but read RAM, and no interrupt can arrive, every later whole pass in the span is the same pass.
// Those passes are counted instead of run.
constexpr uint32_t kLoggedSteps = 16;  // longest pass kept across spans

struct SpinMark {
    Z80State regs;       // at the pass's start
    int32_t pos = -1;    // span position of the pass's start; -1: no pass being watched
    int32_t last = 0;    // position of the pass's latest step
    uint64_t steps = 0;
    uint64_t native = 0;  // s_native_steps at the pass's start (halted steps are not native)
    uint64_t events = 0;  // bus events and interpreter steps at the pass's start
    Z80State log[kLoggedSteps];  // register file at the start of each of the pass's first steps
};

// A pass that repeated, kept for later spans. Its steps depend on nothing but the register file,
// the page set, the RAM bytes the pass reads and the absence of an interrupt request, so a span
// that starts at one of its steps with all of those as recorded runs the pass's steps from the
// record.
constexpr uint32_t kCapturedReads = 48;
constexpr uint32_t kRecordedWords = 16;  // the bytes read, as masked 8-byte words of RAM

struct RamWord {
    uint64_t mask;
    uint64_t value;
};

// The fields every span reads come first, the register files of the steps after them.
struct alignas(64) SpinRecord {
    const Z80PageFn* pages;
    uint64_t pass_inverse;  // ceil(2^32 / pass_cycles)
    uint32_t words;
    uint32_t length;  // steps in the pass; 0: no record
    uint32_t phase;   // step the last span stopped before
    int32_t pass_cycles;
    uint32_t pass_r;
    uint32_t pass_native;
    uint16_t word_at[kRecordedWords];  // byte offset of each word in RAM
    // Running sums over two passes from the first step: cycles (past the two passes the largest
    // value, so that a count of the sums below a bound runs over the whole table), what R's low
    // seven bits gain, page (not halted) steps; and the cycles of the step that ends at each index.
    int16_t sum_cycles[2 * kLoggedSteps];
    uint8_t sum_r[2 * kLoggedSteps];
    uint8_t sum_native[2 * kLoggedSteps];
    uint8_t step_before[2 * kLoggedSteps];
    RamWord ram[kRecordedWords];
    Z80State steps[kLoggedSteps];  // register file at each step's start
    Z80Core cores[kLoggedSteps];   // the same in the interpreter's block
};

SpinRecord s_record;
bool s_capture_ok;
uint16_t s_captured[kCapturedReads];  // RAM offsets a pass read
uint32_t s_captures;

inline uint64_t spin_events() { return g_z80_bus_events + s_fallback_steps; }

inline bool watch_passes() { return s_pages && !g_z80_reference_paths; }

// LD A,R and LD R,A are the ways a pass can see or set R, which the skip takes to advance alike in
// every pass; a prefix before ED is taken as one of them.
inline bool touches_r(uint16_t pc) {
    const uint8_t* ram = g_machine.bus.z80_ram;
    const uint8_t op = ram[pc & kZ80RamMask], next = ram[(pc + 1) & kZ80RamMask];
    return (op == 0xED && (next == 0x5F || next == 0x4F)) || ((op == 0xDD || op == 0xFD) && next == 0xED);
}

// Watches a pass starting at the current step.
inline void spin_mark(SpinMark& m, int32_t pos, uint64_t steps) {
    m.regs = g_z80;
    m.pos = pos;
    m.steps = steps;
    m.native = s_native_steps;
    m.events = spin_events();
}

// The register files agree but for R and the cycle count (compared as the five words before the
// count, R masked out of the fourth).
static_assert(offsetof(Z80State, r) == 27 && offsetof(Z80State, cycles) == 40);
inline bool same_regs(const Z80State& a, const Z80State& b) {
    uint64_t wa[5], wb[5];
    std::memcpy(wa, &a, sizeof wa);
    std::memcpy(wb, &b, sizeof wb);
    static constexpr uint8_t kNotRBytes[8] = {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    uint64_t not_r;
    std::memcpy(&not_r, kNotRBytes, sizeof not_r);
    return ((wa[0] ^ wb[0]) | (wa[1] ^ wb[1]) | (wa[2] ^ wb[2]) | ((wa[3] ^ wb[3]) & not_r) | (wa[4] ^ wb[4])) == 0;
}

uint8_t capture_read(void* bus, uint16_t addr) {
    if (addr > kPagedEnd || s_captures == kCapturedReads) {
        s_capture_ok = false;
        return 0xFF;
    }
    s_captured[s_captures++] = uint16_t(addr & kZ80RamMask);
    return static_cast<GenesisBus*>(bus)->z80_ram[addr & kZ80RamMask];
}

inline uint64_t ram_word(uint32_t at) {
    uint64_t w;
    std::memcpy(&w, g_machine.bus.z80_ram + at, sizeof w);
    return w;
}

// The captured bytes as words of RAM with a mask of the bytes read; false when they need more
// words than the record holds.
bool fold_captures() {
    SpinRecord& rec = s_record;
    uint8_t masks[kRecordedWords][8] = {};
    rec.words = 0;
    for (uint32_t i = 0; i < s_captures; ++i) {
        const uint16_t at = uint16_t(s_captured[i] & ~7u);
        uint32_t w = 0;
        while (w < rec.words && rec.word_at[w] != at) ++w;
        if (w == rec.words) {
            if (w == kRecordedWords) return false;
            rec.word_at[rec.words++] = at;
        }
        masks[w][s_captured[i] & 7] = 0xFF;
    }
    for (uint32_t w = 0; w < rec.words; ++w) {
        std::memcpy(&rec.ram[w].mask, masks[w], sizeof rec.ram[w].mask);
        rec.ram[w].value = ram_word(rec.word_at[w]) & rec.ram[w].mask;
    }
    return true;
}

void refuse_write(void*, uint16_t, uint8_t) { s_capture_ok = false; }

// The RAM bytes the logged steps read: each step runs again on the interpreter from its logged
// register file with a read hook that notes them. Also keeps each step's register file in the
// interpreter's form; the machine's Z80 block is put back after.
bool capture_reads(const Z80State* log, uint32_t length) {
    const Z80Core core = g_machine.z80;
    const Z80State regs = g_z80;
    const uint8_t q = g_z80_interp_q;
    Z80Core& z = g_machine.z80;
    z.read8 = capture_read;
    z.write8 = refuse_write;
    s_captures = 0;
    s_capture_ok = true;
    for (uint32_t i = 0; i < length && s_capture_ok; ++i) {
        g_z80 = log[i];
        z80_state_to_core();
        s_record.cores[i] = z;
        if (log[i].halted) continue;
        z.pc = uint16_t(log[i].pc + 1);
        exec_opcode(z.read8(z.context, log[i].pc));
    }
    g_machine.z80 = core;
    g_z80 = regs;
    g_z80_interp_q = q;
    return s_capture_ok && fold_captures();
}

// Keeps the pass just verified (its steps logged in m, g_z80 back at its start); false when it
// does not fit the record.
bool spin_record(const SpinMark& m, uint64_t steps) {
    const uint64_t length = steps - m.steps;
    if (length > kLoggedSteps) return false;
    SpinRecord& rec = s_record;
    rec.length = 0;
    if (!capture_reads(m.log, uint32_t(length))) return false;
    rec.pages = s_pages;
    uint8_t step_cycles[kLoggedSteps], step_r[kLoggedSteps], step_native[kLoggedSteps];
    for (uint32_t i = 0; i < length; ++i) {
        const Z80State& next = i + 1 < length ? m.log[i + 1] : g_z80;
        rec.steps[i] = m.log[i];
        step_cycles[i] = uint8_t(next.cycles - m.log[i].cycles);
        step_r[i] = uint8_t((next.r - m.log[i].r) & 0x7F);
        step_native[i] = m.log[i].halted ? 0 : 1;
    }
    for (int16_t& sum : rec.sum_cycles) sum = INT16_MAX;
    uint32_t cycles = 0, r = 0, native = 0;
    for (uint32_t i = 0; i < 2 * length; ++i) {
        const uint32_t at = i % length;
        rec.sum_cycles[i] = int16_t(cycles);
        rec.sum_r[i] = uint8_t(r);
        rec.sum_native[i] = uint8_t(native);
        rec.step_before[i] = step_cycles[(at + length - 1) % length];
        cycles += step_cycles[at];
        r += step_r[at];
        native += step_native[at];
    }
    rec.pass_cycles = int32_t(cycles / 2);
    rec.pass_r = r / 2;
    rec.pass_native = native / 2;
    rec.pass_inverse = ((uint64_t(1) << 32) + uint64_t(rec.pass_cycles) - 1) / uint64_t(rec.pass_cycles);
    rec.phase = 0;
    rec.length = uint32_t(length);
    return true;
}

// The Z80 stands at the recorded step it stopped before, with the RAM bytes the pass reads and no
// interrupt request as recorded.
bool at_recorded_step() {
    const SpinRecord& rec = s_record;
    if (rec.length == 0 || rec.pages != s_pages || g_z80_reference_paths ||
        (g_machine.z80.state & kZ80StateIntPending))
        return false;
    if (!same_regs(g_z80, rec.steps[rec.phase])) return false;
    uint64_t differ = 0;
    for (uint32_t w = 0; w < rec.words; ++w) differ |= (ram_word(rec.word_at[w]) & rec.ram[w].mask) ^ rec.ram[w].value;
    return differ == 0;
}

// (end - pos) / pass_cycles without a divide on every span: the product with the rounded-up
// inverse is the quotient or one more for any span below 2^31 cycles.
inline int32_t whole_passes(uint32_t cycles) {
    const SpinRecord& rec = s_record;
    uint32_t q = uint32_t((cycles * rec.pass_inverse) >> 32);
    if (uint64_t(q) * uint32_t(rec.pass_cycles) > cycles) --q;
    return int32_t(q);
}

// Runs the recorded steps from the step the record stands at until the span's end: the cycles,
// R, step counts and register file the steps would give.
int32_t spin_replay(int32_t pos, int32_t end, uint64_t& steps) {
    SpinRecord& rec = s_record;
    const int32_t passes = whole_passes(uint32_t(end - pos));
    const uint32_t rest = uint32_t(end - pos - passes * rec.pass_cycles);  // below a pass
    // The steps after the whole passes: from step j, those that start before the end. Index k is
    // the first whose running sum reaches the rest, counted over both passes.
    const uint32_t j = rec.phase;
    const int16_t target = int16_t(rec.sum_cycles[j] + rest);
    int16_t below = 0;
    for (const int16_t sum : rec.sum_cycles) below = int16_t(below + (sum < target ? 1 : 0));
    const uint32_t k = uint32_t(below);
    const int32_t p = pos + passes * rec.pass_cycles + (rec.sum_cycles[k] - rec.sum_cycles[j]);
    const uint32_t r = uint32_t(passes) * rec.pass_r + rec.sum_r[k] - rec.sum_r[j];
    const uint64_t n = uint64_t(passes) * rec.length + (k - j);
    const uint64_t native = uint64_t(passes) * rec.pass_native + rec.sum_native[k] - rec.sum_native[j];
    s_z80_off = uint32_t(p - rec.step_before[k]) * kZ80MasterPerCycle;
    const uint32_t next = k >= rec.length ? k - rec.length : k;
    // Stored straight into g_z80: a copy patched on the stack would be read back across a byte store.
    const uint8_t new_r = uint8_t((g_z80.r & 0x80) | ((g_z80.r + r) & 0x7F));
    const uint64_t new_cycles = g_z80.cycles + uint64_t(p - pos);
    g_z80 = rec.steps[next];
    g_z80.r = new_r;
    g_z80.cycles = new_cycles;
    rec.phase = next;
    steps += n;
    s_native_steps += native;
    return p;
}

// z80_state_to_core for a span that ran from the record: the recorded step's block with the
// current R and cycle count.
void spin_to_core() {
    constexpr uint8_t kRegisterBits = kZ80StateIff1 | kZ80StateIff2 | kZ80StateHalted;
    const Z80Core& from = s_record.cores[s_record.phase];
    Z80Core& z = g_machine.z80;
    const uint8_t state = uint8_t((z.state & ~kRegisterBits) | (from.state & kRegisterBits));
    std::memcpy(&z.cycles, &from.cycles, offsetof(Z80Core, int_data) - offsetof(Z80Core, cycles));
    z.cycles = g_z80.cycles;
    z.r = g_z80.r;
    z.state = state;
    g_z80_interp_q = g_z80.q;
}

// Called on arriving at a pass's start again; skips the whole passes that fit before end. True
// when the pass was recorded and the span's rest ran from the record.
bool spin_skip(SpinMark& m, int32_t& pos, int32_t end, uint64_t& steps) {
    const bool same = spin_events() == m.events && !(g_machine.z80.state & kZ80StateIntPending) &&
                      same_regs(g_z80, m.regs);
    if (same && spin_record(m, steps)) {
        if (pos < end) pos = spin_replay(pos, end, steps);
        return true;
    }
    if (same) {
        const int32_t pass = pos - m.pos;
        const int32_t k = (end - pos) / pass;
        if (k > 0) {
            const uint64_t n = steps - m.steps;
            const unsigned dr = unsigned(g_z80.r - m.regs.r) & 0x7F;
            g_z80.r = uint8_t((g_z80.r & 0x80) | ((g_z80.r + unsigned(k) * dr) & 0x7F));
            g_z80.cycles += uint64_t(k) * uint64_t(pass);
            steps += uint64_t(k) * n;
            s_native_steps += uint64_t(k) * (s_native_steps - m.native);
            pos += k * pass;
            s_z80_off = uint32_t(pos - pass + (m.last - m.pos)) * kZ80MasterPerCycle;
        }
    }
    spin_mark(m, pos, steps);
    return false;
}

// Runs the span a step at a time (skipping repeated passes) from pos.
int32_t run_steps(int32_t pos, int32_t end, uint64_t& steps) {
    // A pass may start anywhere in a loop: watching from the span's first step saves running up to
    // the loop's jump first.
    SpinMark mark;
    if (watch_passes()) spin_mark(mark, pos, steps);
    while (pos < end) {
        ++steps;
        s_z80_off = uint32_t(pos) * kZ80MasterPerCycle;
        const uint64_t before = g_z80.cycles;
        const uint16_t pc = g_z80.pc;
        if (mark.pos >= 0) {
            mark.last = pos;
            const uint64_t at = steps - 1 - mark.steps;
            if (at < kLoggedSteps) mark.log[at] = g_z80;
            if (touches_r(pc)) mark.pos = -1;
        }
        if (g_z80.halted) {
            g_z80.cycles += kCyclesHaltStep;
            step_r();
        } else if (pc > kPagedEnd || !s_pages) {
            sms_dispatch_miss(pc);
        } else {
            const uint64_t fallbacks = s_fallback_steps;
            s_pages[pc >> 10]();
            if (s_fallback_steps == fallbacks) ++s_native_steps;
        }
        if (g_z80.ei_delay) {
            g_z80.ei_delay = 0;
        } else if (g_z80.iff1 && int_requested()) {
            take_interrupt();
        }
        pos += int32_t(g_z80.cycles - before);
        if (mark.pos >= 0 && g_z80.pc == mark.regs.pc) {
            if (spin_skip(mark, pos, end, steps)) break;
        } else if (g_z80.pc < pc && watch_passes()) {
            spin_mark(mark, pos, steps);  // a backward jump: the start of a pass to watch
        }
    }
    return pos;
}

}  // namespace

int32_t z80_run_span(int32_t start, int32_t end) {
    if (start >= end) return start;
    z80_apply_pending_reset();
    uint64_t steps = 0;
    int32_t pos;
    if (at_recorded_step()) {
        pos = spin_replay(start, end, steps);
        spin_to_core();
    } else {
        pos = run_steps(start, end, steps);
        z80_state_to_core();
    }
    s_z80_progress += uint64_t(pos - start);
    gunit(kUnitZ80Insns) += steps;
    gunit(kUnitZ80Cycles) += uint64_t(pos - start);
    return pos;
}

void z80_apply_pending_reset() {
    GenesisBus& bus = g_machine.bus;
    if (!bus.reset_pending) return;
    g_z80.pc = 0;
    g_z80.iff1 = g_z80.iff2 = 0;
    g_z80.im = 0;
    g_z80.halted = 0;
    g_z80.ei_delay = 0;
    z80_state_to_core();
    g_machine.z80.state &= uint8_t(~(kZ80StateIff1 | kZ80StateIff2 | kZ80StateHalted | kZ80StateIntPending |
                                     kZ80StateNmiPending));
    g_machine.z80.ei_delay = 0;
    g_machine.z80.im = 0;
    bus.reset_pending = 0;
    s_int_deadline = 0;
    reset_ym2612();
}

void z80_request_vint() {
    g_machine.z80.state |= kZ80StateIntPending;
    // Raised at the end of the VINT line's span: held through the following line.
    s_int_deadline = g_snd_frame * kMasterClocksPerFrame + s_line_base + 2 * kMasterClocksPerLine;
}

uint64_t z80_int_deadline() { return s_int_deadline; }

void z80_set_int_deadline(uint64_t clock) { s_int_deadline = clock; }

void z80_runtime_reset() {
    Z80Core& z = g_machine.z80;
    std::memset(&z, 0, sizeof z);
    z.sp = 0xFFFF;
    z.a = 0xFF;
    z.flags = 0xFF;
    z.int_data = 0xFF;
    std::memset(&g_z80, 0, sizeof g_z80);
    g_z80.a = g_z80.f = 0xFF;
    g_z80.sp = 0xFFFF;
    std::memset(s_fallback_seen, 0, sizeof s_fallback_seen);
    s_fallback_unique_pcs = 0;
    s_fallback_steps = 0;
    s_native_steps = 0;
    s_z80_progress = 0;
    s_int_deadline = 0;
    s_record.length = 0;
    z80_interp_reset_reports();
}

void z80_set_pages(const Z80PageFn* pages) { s_pages = pages; }

