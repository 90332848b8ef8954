/*
 * Puts the guest into a seeded starting state, runs one routine from it as native code or on the
 * interpreter, and lists where the two end states differ. Both runs work on the same globals
 * (g_cpu, g_ram, g_machine), so they go one after the other: capture the start, run one side,
 * capture its result, restore the start, run the other. routine_load_image has to fill g_rom
 * before either run. The interpreter's counts come back through pointers, and the cycle table near
 * the end supplies its cycles.
 */
#include "tests/generated/routine_fixture.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "machine/calls.h"
#include "machine/dispatch.h"
#include "machine/glue.h"
#include "vdp/gvdp.h"
#include "machine/m68k_memory.h"
#include "tests/cartridge/cartridge_image.h"
#include "tests/machine/core_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Tested before each instruction with >, so a runaway routine is given up after 5000001
// instructions.
constexpr uint64_t kInterpLimit = 5000000;
constexpr uint16_t kHandlerFrameSr = 0x2000;
// Return PC in the pushed exception frame and also the address at which routine_interp_run ends a
// handler.
constexpr uint32_t kHandlerFramePc = 0x000E4E;

uint32_t s_rng;
// Linear congruential step modulo 2^32; a seed of zero works too. The low bits repeat quickly (the
// lowest one alternates), so the RAM fill takes the top byte.
uint32_t next_random() {
    s_rng = s_rng * 1664525u + 1013904223u;
    return s_rng;
}

// The cartridge's start-up table of the four objects.
void put_objects() {
    // Sixteen bytes per object in the 68000's big-endian order: the pair 1, 24 read as a word is
    // 0x0118, or 280.
    static const uint8_t kObjects[64] = {
        1, 1, 0, 40, 0, 40, 0, 1, 0, 0, 0, 60, 0, 0, 0, 0,
        1, 2, 1, 24, 0, 60, 0xFF, 0xFF, 0, 1, 0, 45, 0, 0, 0, 0,
        1, 3, 0, 100, 0, 200, 0, 2, 0xFF, 0xFF, 0, 30, 0, 0, 0, 0,
        0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
    };
    std::memcpy(&g_ram[0x0040], kObjects, sizeof kObjects);
}

}  // namespace

bool routine_load_image() {
    // Read once per process, so a failed read stays failed; the copy into g_rom is made anew on
    // each call.
    static const std::string image = test_read_file(test_binary_path("cartridge/gridholt.bin"));
    if (image.size() != kGameImageSize) return false;
    std::memcpy(g_rom, image.data(), image.size());
    return true;
}

// Equal seeds give equal states because the draws come in a fixed order; adding or moving a
// next_random call changes what each seed produces. The fixed values must follow the random fill,
// which covers all of RAM.
void routine_start_state(uint32_t seed) {
    core_reset_state();
    s_rng = seed;
    std::memset(&g_machine, 0, sizeof g_machine);
    gvdp_vram_stamp_all();
    // The memset above cleared this pointer too.
    g_machine.bus.vdp = &g_machine.vdp;
    g_machine.bus.reset_released = 1;
    for (auto& b : g_ram) b = static_cast<uint8_t>(next_random() >> 24);
    put_objects();
    // A random word could be zero, and DIVU by zero raises an exception. With 7, the largest count
    // below gives 16383 / 7 = 2340, well within the 16-bit quotient.
    core_ram_put16(0xF820, 7);                          // divisor of the task's division
    core_ram_put32(0x859C, next_random() & 0x3FFF);     // VINT count small enough not to overflow it
    g_ram[0xF812] = 0;                                  // no handler scenario
    for (int i = 0; i < 8; ++i) g_cpu.d[i] = next_random();
    // The mask keeps A0 to A6 even, since word and long accesses to odd addresses fault on a
    // 68000, and no higher than 0xFFEFFE, below the initial stack pointer.
    for (int i = 0; i < 7; ++i) g_cpu.a[i] = 0xFF0000u | ((next_random() >> 8) & 0xEFFE);
    g_cpu.a[1] = 0xFF0160;                              // a buffer for the blit
    g_cpu.a[2] = 0xFF0050;                              // object 1
    g_cpu.a[7] = 0x00FFFD00;
    // Supervisor mode, interrupt mask 7, condition codes clear.
    g_cpu.sr = 0x2700;
    g_m68ki_discover_count = 0;
}

void routine_capture(GuestSnapshot* out) {
    out->cpu = g_cpu;
    std::memcpy(out->ram, g_ram, sizeof g_ram);
    out->machine = g_machine;
    out->insns = g_native_insn_count;
    out->cycles = g_audio_cycle_counter;
}

// Puts the counters back along with the state, so the second run is charged from the same base.
// The ROM is not part of a snapshot.
void routine_restore(const GuestSnapshot& in) {
    g_cpu = in.cpu;
    std::memcpy(g_ram, in.ram, sizeof g_ram);
    g_machine = in.machine;
    g_native_insn_count = in.insns;
    g_audio_cycle_counter = static_cast<uint32_t>(in.cycles);
}

void routine_native_call(uint32_t addr) {
    GuestRoutine routine = dispatch_lookup(addr);
    // A failed assertion leaves just this function, before anything is pushed; the caller carries
    // on unless it checks for the failure.
    ASSERT_NE(routine, nullptr);
    vantor_push_return(kReturnSentinel);
    const uint32_t slot = g_cpu.a[7];
    // The frame lives on the C++ stack, so it has to be unlinked again before this function
    // returns. Pending tail calls are drained while it is still the current frame.
    NativeFrame frame{0, 0, g_vantor_native_frame, nullptr};
    g_vantor_native_frame = &frame;
    routine();
    if (frame.pending) vantor_drain_tailcalls(&frame);
    g_vantor_native_frame = frame.prev;
    // A7 still at the pushed address means the routine returned without popping it: from 0xFFFD00
    // the slot is 0xFFFCFC, and adding 4 restores 0xFFFD00. Any other A7 is kept as the routine
    // left it.
    if (g_cpu.a[7] == slot) g_cpu.a[7] = slot + 4;
}

// PC goes first and SR last because RTE pops SR from the lower address; six bytes in all.
static void push_handler_frame() {
    g_cpu.a[7] -= 4;
    m68k_write32(g_cpu.a[7], kHandlerFramePc);
    g_cpu.a[7] -= 2;
    m68k_write16(g_cpu.a[7], kHandlerFrameSr);
}

void routine_native_handler(uint32_t addr) {
    push_handler_frame();
    // Cleared so that nothing from an earlier handler run carries over. Afterwards the pointer is
    // set to s_rte_real, whatever it held before.
    s_rte_dummy = 0;
    g_rte_pending_ptr = &s_rte_dummy;
    vantor_call_addr(addr);
    g_rte_pending_ptr = &s_rte_real;
}

bool routine_interp_run(uint32_t addr, bool handler, uint32_t stop_pc, uint64_t* insns, uint64_t* cycles) {
    if (handler) {
        push_handler_frame();
    } else {
        vantor_push_return(kReturnSentinel);
    }
    const uint32_t end_pc = handler ? kHandlerFramePc : kReturnSentinel;
    uint32_t pc = addr;
    *insns = 0;
    *cycles = 0;
    // Checked before decoding, so a start address equal to stop_pc succeeds with both counts at
    // zero.
    while (pc != end_pc && pc != stop_pc) {
        if (*insns > kInterpLimit) return false;
        M68kDecoded rec;
        m68k_decode(pc, &rec);
        g_cpu.pc = pc;
        uint32_t next = 0;
        // A refused instruction is left out of both counts.
        if (exec_one(&rec, &next) != 0 || s_illegal_ea) return false;
        *insns += 1;
        *cycles += static_cast<uint64_t>(routine_cycles_68000(rec));
        // The 68000 has 24 address lines: 0xFF000E4E becomes 0x000E4E, which can then match
        // end_pc. stop_pc must be given in 24-bit form.
        pc = next & 0xFFFFFF;
        g_cpu.pc = pc;
    }
    return true;
}

namespace {

// Cycles to fetch a source operand. Mode 7 is split by register: absolute short, absolute long, PC
// with displacement, PC with index, then immediate as the default. Bytes cost the same as words.
int ea_time(int mode, int reg, bool lng) {
    switch (mode) {
    case 0: case 1: return 0;
    case 2: case 3: return lng ? 8 : 4;
    case 4: return lng ? 10 : 6;
    case 5: return lng ? 12 : 8;
    case 6: return lng ? 14 : 10;
    default: break;
    }
    switch (reg) {
    case 0: return lng ? 12 : 8;
    case 1: return lng ? 16 : 12;
    case 2: return lng ? 12 : 8;
    case 3: return lng ? 14 : 10;
    default: return lng ? 8 : 4;
    }
}

}  // namespace

int routine_cycles_68000(const M68kDecoded& r) {
    const uint16_t op = r.words[0];
    const int mode = (op >> 3) & 7, reg = op & 7;
    const bool lng = r.size == 2;
    const bool mem = mode >= 2 && !(mode == 7 && reg == 4);
    const int ea = ea_time(mode, reg, lng);
    switch (r.operation) {
    case kOpMove: {
        // MOVE holds its destination with register and mode swapped compared with the source.
        // MOVE.L (A0),-(A1) costs 4 + 8 + 8 = 20; a predecrement destination has no extra 2
        // cycles, unlike a predecrement source.
        const int dm = (op >> 6) & 7, dr = (op >> 9) & 7;
        int dst = 0;
        if (dm >= 2 && dm <= 4) dst = lng ? 8 : 4;
        else if (dm == 5) dst = lng ? 12 : 8;
        else if (dm == 6) dst = lng ? 14 : 10;
        else if (dm == 7) dst = dr == 0 ? (lng ? 12 : 8) : (lng ? 16 : 12);
        return 4 + ea + dst;
    }
    case kOpMovea: return 4 + ea;
    case kOpMoveq: case kOpNop: case kOpSwap: case kOpExt: case kOpStop: return 4;
    case kOpLea: return mode == 2 ? 4 : mode == 5 ? 8 : mode == 6 ? 12 : (reg == 1 || reg == 3) ? 12 : 8;
    case kOpClr: case kOpNeg: case kOpNot: return mode == 0 ? (lng ? 6 : 4) : (lng ? 12 : 8) + ea;
    case kOpTst: return 4 + ea;
    case kOpAddq: case kOpSubq: return mode == 1 ? 8 : mode == 0 ? (lng ? 8 : 4) : (lng ? 12 : 8) + ea;
    case kOpCmp: return (lng ? 6 : 4) + ea;
    case kOpEor:
        if (mode == 0) return lng ? 8 : 4;
        return (lng ? 12 : 8) + ea;
    case kOpAdd: case kOpSub: case kOpAnd: case kOpOr:
        // Bit 8 set with a memory operand means the result is written back to memory: ADD.W
        // D0,(A0) costs 8 + 4 = 12.
        if ((op & 0x0100) && mem) return (lng ? 12 : 8) + ea;
        return (lng ? (mem ? 6 : 8) : 4) + ea;
    case kOpAdda: case kOpSuba: {
        // Address-register forms carry their size in bit 8 of the opcode, so r.size is not used
        // here.
        const bool l = op & 0x0100;
        return (l ? (mem ? 6 : 8) : 8) + ea_time(mode, reg, l);
    }
    case kOpCmpa: return 6 + ea_time(mode, reg, op & 0x0100);
    case kOpCmpi: return mode == 0 ? (lng ? 14 : 8) : (lng ? 12 : 8) + ea;
    case kOpOri: case kOpAndi: case kOpSubi: case kOpAddi: case kOpEori:
        return mode == 0 ? (lng ? 16 : 8) : (lng ? 20 : 12) + ea;
    case kOpBtst:
        if (!(op & 0x0100)) return mode == 0 ? 10 : 8 + ea_time(mode, reg, false);
        return mode == 0 ? 6 : 4 + ea_time(mode, reg, false);
    case kOpAsl: case kOpAsr: case kOpLsl: case kOpLsr: {
        // A count field of 0 encodes 8, so LSL.W #8 costs 6 + 16 = 22.
        const int count = ((op >> 9) & 7) ? ((op >> 9) & 7) : 8;
        return (lng ? 8 : 6) + 2 * count;
    }
    case kOpBra: case kOpBcc: case kOpDbcc: return 10;
    case kOpBsr: return 18;
    case kOpJsr: return mode == 2 ? 16 : (mode == 7 && reg == 1) ? 20 : 18;
    case kOpJmp: return mode == 2 ? 8 : (mode == 7 && reg == 1) ? 12 : 10;
    case kOpRts: return 16;
    case kOpRte: return 20;
    case kOpMoveToSr: return 12 + ea_time(mode, reg, false);
    case kOpMovem: {
        // The second word is the register mask, one bit per register. MOVEM.L of 15 registers to
        // -(A7) costs 8 + 8 * 15 = 128, and loading them back from (A7)+ costs 132.
        const int n = std::popcount(static_cast<unsigned>(r.words[1]));
        const bool l = op & 0x0040;
        if (op & 0x0400) return (mode == 5 || mode == 7 ? 16 : 12) + (l ? 8 : 4) * n;
        return 8 + (l ? 8 : 4) * n;
    }
    case kOpDivu: return 140;
    case kOpLineA: return 34;
    // The caller adds this as uint64_t, so a total of 100 wraps to 2^64 - 999900.
    default: return -1000000;    // a form the routines do not use: makes the comparison fail
    }
}

// Lists all differing registers but just the first differing RAM byte, which keeps a failure
// message short.
std::string routine_diff(const GuestSnapshot& n, const GuestSnapshot& i, bool compare_pc) {
    std::ostringstream out;
    for (int r = 0; r < 8; ++r) {
        if (n.cpu.d[r] != i.cpu.d[r]) out << " D" << r << std::hex << " native=" << n.cpu.d[r] << " interp=" << i.cpu.d[r] << std::dec;
        if (n.cpu.a[r] != i.cpu.a[r]) out << " A" << r << std::hex << " native=" << n.cpu.a[r] << " interp=" << i.cpu.a[r] << std::dec;
    }
    if (n.cpu.sr != i.cpu.sr) out << std::hex << " SR native=" << n.cpu.sr << " interp=" << i.cpu.sr << std::dec;
    if (compare_pc && n.cpu.pc != i.cpu.pc) out << std::hex << " PC native=" << n.cpu.pc << " interp=" << i.cpu.pc << std::dec;
    for (uint32_t a = 0; a < kRamSize; ++a) {
        if (n.ram[a] != i.ram[a]) {
            char line[80];
            std::snprintf(line, sizeof line, " RAM $FF%04X native=%02X interp=%02X", a, n.ram[a], i.ram[a]);
            out << line;
            break;
        }
    }
    // Raw bytes, including the bus.vdp pointer, which matches because both snapshots are copies of
    // the one g_machine.
    if (std::memcmp(&n.machine, &i.machine, sizeof n.machine) != 0) out << " machine block differs";
    if (n.insns != i.insns) out << " insns native=" << n.insns << " interp=" << i.insns;
    if (n.cycles != i.cycles) out << " cycles native=" << n.cycles << " interp=" << i.cycles;
    return out.str();
}

uint32_t routine_symbol(const char* name) { return cartridge_symbol(name); }
