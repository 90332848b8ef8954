// Inline helpers of the translated routines: register writes by width, condition codes, the
// instruction epilogue, register spans, status-register stores, the wait for VINT, and the
// call, return and tail-call sites. A routine is a `void func_XXXXXX()` that keeps no guest
// state of its own; one guest instruction reads, for example:
//
//     // $000E0A  MOVE.W D0,($FFFF804A).W
//     m68k_write16(0xFFFF804Au, g_cpu.d[0]);
//     m68k_flags_logic<uint16_t>(g_cpu.d[0]);
//     m68k_charge(12, 0x000E0E);
//
//     // $000E0E  JSR $016450
//     if (m68k_jsr(0x000E0E, 0x000E14, 0x016450, func_016450, 20)) return;
//
//     // $000E14  MOVE #$2300,SR
//     m68k_move_to_sr_const<0x2300>();
//     m68k_charge(16, 0x000E18);
//
//     // $000E1C  BNE.S $000E0A
//     m68k_charge(10, m68k_cc_ne() ? 0x000E0A : 0x000E1E);
//     if (m68k_cc_ne()) goto L_000E0A;
//
//     // $000E1E  BRA $000E44
//     m68k_charge(10, 0x000E44);
//     m68k_tail(0x000E44, func_000E44);
//     return;
#pragma once
#include <cstdint>
#include <type_traits>

#include "machine/calls.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/m68k_memory.h"
#include "guest/guest_state.h"
#include "machine/poll_repeat.h"

[[noreturn]] void m68k_trap_vector();       // guest exception entry (zero divide): stops with vector 5

// ---------------------------------------------------------------------------------------------
// Status register
constexpr uint16_t kSrC = 0x0001;
constexpr uint16_t kSrV = 0x0002;
constexpr uint16_t kSrZ = 0x0004;
constexpr uint16_t kSrN = 0x0008;
constexpr uint16_t kSrX = 0x0010;
constexpr uint16_t kSrNZVC = kSrN | kSrZ | kSrV | kSrC;
constexpr uint16_t kSrMovable = 0xA71F;     // bits a value moved into SR keeps
constexpr uint32_t kMaskLevelVintDeliverable = 5;   // highest mask at which VINT is taken

template <typename T> constexpr bool m68k_sign(T v) { return static_cast<std::make_signed_t<T>>(v) < 0; }

// ---------------------------------------------------------------------------------------------
// Register writes: byte and word results replace only the low bits of a data register; word
// loads into address registers sign-extend.
inline void m68k_set_d8(int n, uint32_t v) { g_cpu.d[n] = (g_cpu.d[n] & 0xFFFFFF00u) | (v & 0xFFu); }
inline void m68k_set_d16(int n, uint32_t v) { g_cpu.d[n] = (g_cpu.d[n] & 0xFFFF0000u) | (v & 0xFFFFu); }
inline void m68k_set_a16(int n, uint32_t v) { g_cpu.a[n] = static_cast<uint32_t>(static_cast<int16_t>(v)); }
template <typename T> inline void m68k_set_d(int n, T v) {
    if constexpr (sizeof(T) == 1) m68k_set_d8(n, v);
    else if constexpr (sizeof(T) == 2) m68k_set_d16(n, v);
    else g_cpu.d[n] = v;
}

// ---------------------------------------------------------------------------------------------
// Condition codes, X kept unless the instruction defines it
// MOVE, TST, CLR, AND, OR, EOR, NOT, EXT, SWAP: N and Z from the result, V and C cleared.
template <typename T> inline void m68k_flags_logic(T r) {
    uint16_t sr = g_cpu.sr & static_cast<uint16_t>(~kSrNZVC);
    if (r == 0) sr |= kSrZ;
    if (m68k_sign(r)) sr |= kSrN;
    g_cpu.sr = sr;
}

// CMP, CMPA, CMPI, CMPM: flags of d - s.
template <typename T> inline void m68k_flags_cmp(T d, T s) {
    const T r = static_cast<T>(d - s);
    uint16_t sr = g_cpu.sr & static_cast<uint16_t>(~kSrNZVC);
    if (r == 0) sr |= kSrZ;
    if (m68k_sign(r)) sr |= kSrN;
    if (m68k_sign(static_cast<T>((d ^ s) & (d ^ r)))) sr |= kSrV;
    if (s > d) sr |= kSrC;
    g_cpu.sr = sr;
}

// SUB, SUBI, SUBQ, NEG (d = 0): flags of d - s with X = C; returns the result.
template <typename T> inline T m68k_sub(T d, T s) {
    const T r = static_cast<T>(d - s);
    uint16_t sr = g_cpu.sr & static_cast<uint16_t>(~(kSrNZVC | kSrX));
    if (r == 0) sr |= kSrZ;
    if (m68k_sign(r)) sr |= kSrN;
    if (m68k_sign(static_cast<T>((d ^ s) & (d ^ r)))) sr |= kSrV;
    if (s > d) sr |= kSrC | kSrX;
    g_cpu.sr = sr;
    return r;
}

// ADD, ADDI, ADDQ: flags of d + s with X = C; returns the result.
template <typename T> inline T m68k_add(T d, T s) {
    const T r = static_cast<T>(d + s);
    uint16_t sr = g_cpu.sr & static_cast<uint16_t>(~(kSrNZVC | kSrX));
    if (r == 0) sr |= kSrZ;
    if (m68k_sign(r)) sr |= kSrN;
    if (m68k_sign(static_cast<T>(~(d ^ s) & (d ^ r)))) sr |= kSrV;
    if (r < d) sr |= kSrC | kSrX;
    g_cpu.sr = sr;
    return r;
}

// Shifts and rotates by 0-63 (immediate counts 1-8, register counts mod 64); N and Z from the
// result. LSL, LSR, ASL, ASR: X and C get the last bit shifted out (count 0: C clear, X kept);
// ASL sets V when the sign bit changed at any step. ROL, ROR: C gets the last bit rotated, X kept.
template <typename T> inline void m68k_flags_shift(T r, bool carry, bool extend_too, bool overflow) {
    uint16_t sr = g_cpu.sr & static_cast<uint16_t>(~(kSrNZVC | (extend_too ? kSrX : 0)));
    if (r == 0) sr |= kSrZ;
    if (m68k_sign(r)) sr |= kSrN;
    if (carry) sr |= kSrC | (extend_too ? kSrX : 0);
    if (overflow) sr |= kSrV;
    g_cpu.sr = sr;
}

template <typename T> inline T m68k_lsl(T v, uint32_t count) {
    constexpr uint32_t kBits = sizeof(T) * 8;
    if (count == 0) {
        m68k_flags_shift<T>(v, false, false, false);
        return v;
    }
    const T r = count >= kBits ? T{0} : static_cast<T>(v << count);
    const bool c = count <= kBits && ((v >> (kBits - count)) & 1u);
    m68k_flags_shift<T>(r, c, true, false);
    return r;
}

template <typename T> inline T m68k_lsr(T v, uint32_t count) {
    constexpr uint32_t kBits = sizeof(T) * 8;
    if (count == 0) {
        m68k_flags_shift<T>(v, false, false, false);
        return v;
    }
    const T r = count >= kBits ? T{0} : static_cast<T>(v >> count);
    const bool c = count <= kBits && ((v >> (count - 1)) & 1u);
    m68k_flags_shift<T>(r, c, true, false);
    return r;
}

template <typename T> inline T m68k_asl(T v, uint32_t count) {
    constexpr uint32_t kBits = sizeof(T) * 8;
    if (count == 0) {
        m68k_flags_shift<T>(v, false, false, false);
        return v;
    }
    // The sign changes at some step unless the top count + 1 bits are all equal.
    bool overflow;
    if (count >= kBits) {
        overflow = v != 0;
    } else {
        const T top = static_cast<T>(~T{0} << (kBits - count - 1));
        overflow = (v & top) != 0 && (v & top) != top;
    }
    const T r = count >= kBits ? T{0} : static_cast<T>(v << count);
    const bool c = count <= kBits && ((v >> (kBits - count)) & 1u);
    m68k_flags_shift<T>(r, c, true, overflow);
    return r;
}

template <typename T> inline T m68k_asr(T v, uint32_t count) {
    constexpr uint32_t kBits = sizeof(T) * 8;
    using S = std::make_signed_t<T>;
    if (count == 0) {
        m68k_flags_shift<T>(v, false, false, false);
        return v;
    }
    const T r = static_cast<T>(static_cast<S>(v) >> (count >= kBits ? kBits - 1 : count));
    const bool c = count >= kBits ? m68k_sign(v) : ((v >> (count - 1)) & 1u) != 0;
    m68k_flags_shift<T>(r, c, true, false);
    return r;
}

template <typename T> inline T m68k_rol(T v, uint32_t count) {
    constexpr uint32_t kBits = sizeof(T) * 8;
    const uint32_t n = count % kBits;
    const T r = n ? static_cast<T>((v << n) | (v >> (kBits - n))) : v;
    m68k_flags_shift<T>(r, count != 0 && (r & 1u), false, false);
    return r;
}

template <typename T> inline T m68k_ror(T v, uint32_t count) {
    constexpr uint32_t kBits = sizeof(T) * 8;
    const uint32_t n = count % kBits;
    const T r = n ? static_cast<T>((v >> n) | (v << (kBits - n))) : v;
    m68k_flags_shift<T>(r, count != 0 && m68k_sign(r), false, false);
    return r;
}

inline uint32_t m68k_sext8(uint32_t v) { return static_cast<uint32_t>(static_cast<int8_t>(v)); }
inline uint32_t m68k_sext16(uint32_t v) { return static_cast<uint32_t>(static_cast<int16_t>(v)); }

// Branch conditions, read from SR after the predecessor's epilogue.
inline bool m68k_cc_eq() { return (g_cpu.sr & kSrZ) != 0; }
inline bool m68k_cc_ne() { return (g_cpu.sr & kSrZ) == 0; }
inline bool m68k_cc_mi() { return (g_cpu.sr & kSrN) != 0; }
inline bool m68k_cc_pl() { return (g_cpu.sr & kSrN) == 0; }
inline bool m68k_cc_cs() { return (g_cpu.sr & kSrC) != 0; }
inline bool m68k_cc_cc() { return (g_cpu.sr & kSrC) == 0; }
inline bool m68k_cc_vs() { return (g_cpu.sr & kSrV) != 0; }
inline bool m68k_cc_vc() { return (g_cpu.sr & kSrV) == 0; }
inline bool m68k_cc_hi() { return (g_cpu.sr & (kSrC | kSrZ)) == 0; }
inline bool m68k_cc_ls() { return (g_cpu.sr & (kSrC | kSrZ)) != 0; }
inline bool m68k_cc_ge() { return ((g_cpu.sr & kSrN) != 0) == ((g_cpu.sr & kSrV) != 0); }
inline bool m68k_cc_lt() { return !m68k_cc_ge(); }
inline bool m68k_cc_gt() { return m68k_cc_ge() && m68k_cc_ne(); }
inline bool m68k_cc_le() { return !m68k_cc_gt(); }

// ---------------------------------------------------------------------------------------------
// Instruction epilogue: after every guest instruction's effects. `next_pc` is where the game goes
// on after it (a branch's taken or fall-through address): the PC a state saved at a yield in the
// check resumes from, so the interpreter floor does not run the finished instruction again.
inline void m68k_charge(uint32_t cycles, uint32_t next_pc) {
    g_native_insn_count += 1;
    g_audio_cycle_counter += cycles;
    g_cycle_accumulator += cycles;
    if (g_cycle_accumulator >= g_vblank_threshold) [[unlikely]] glue_check_vblank_at(next_pc);
}

// The epilogue of an instruction charged before its effects (RTS, STOP, the flat JSR): a yield in
// the check leaves it charged at `insn_pc` with its effects still to come.
inline void m68k_charge_first(uint32_t cycles, uint32_t insn_pc) {
    g_native_insn_count += 1;
    g_audio_cycle_counter += cycles;
    g_cycle_accumulator += cycles;
    if (g_cycle_accumulator >= g_vblank_threshold) [[unlikely]] glue_check_vblank_charged(insn_pc);
}

// Register span of `insns` instructions costing `cycles`: true when no check inside it could fire,
// so it may be charged as one block with m68k_span_charge; else run it instruction by instruction.
inline bool m68k_span_ready(uint32_t insns, uint32_t cycles) {
    const uint32_t a = g_cycle_accumulator;
    const uint32_t h = g_vblank_threshold;
    if (h <= kBudgetCheckLevel && a < h && cycles < h - a) [[likely]] return true;
    return genesis_native_register_span_ready(insns, cycles) != 0;
}

inline void m68k_span_charge(uint32_t insns, uint32_t cycles, uint32_t next_pc) {
    g_native_insn_count += insns;
    g_audio_cycle_counter += cycles;
    g_cycle_accumulator += cycles;
    g_native_span_count += 1;
    if (g_cycle_accumulator >= g_vblank_threshold) [[unlikely]] glue_check_vblank_at(next_pc);
}

// ---------------------------------------------------------------------------------------------
// Status-register stores; the instruction's epilogue follows the store.
// A computed value (MOVE to SR from a register or memory): masked, the VINT test at run time.
inline void m68k_move_to_sr(uint32_t value) {
    g_cpu.sr = static_cast<uint16_t>(value & kSrMovable);
    if (s_own_vint_latched) [[unlikely]] glue_sr_written();
}

// A constant: the mask is tested here, so masks 6 and 7 carry no yield at all.
template <uint16_t kValue> inline void m68k_move_to_sr_const() {
    g_cpu.sr = static_cast<uint16_t>(kValue & kSrMovable);
    if constexpr (((kValue >> 8) & 7u) <= kMaskLevelVintDeliverable) {
        if (s_own_vint_latched) [[unlikely]] glue_sr_written();
    }
}

// The game's wait for VINT (STOP #kSr): one instruction of 4 cycles, then park at site 1 unless
// an interrupt handler is running.
// kNext is where the game continues: the PC a state saved at this yield resumes from.
template <uint16_t kSr, uint32_t kNext> inline void m68k_wait_vint() {
    constexpr uint32_t kStopLength = 4;
    m68k_charge_first(4, (kNext - kStopLength) & 0xFFFFFFu);
    g_cpu.sr = static_cast<uint16_t>(kSr & kSrMovable);
    g_cpu.pc = kNext;
    if (g_native_register_budget.vblank_service || s_irq_in_progress) return;
    s_watchdog_counter = 0;
    s_native_vblank_completed = 0;
    glue_yield_for_vblank();
}

// ---------------------------------------------------------------------------------------------
// Calls. A JSR/BSR to a translated routine pushes its return address, calls the routine natively
// under a fresh frame record, drains the tail calls it left, reconciles A7 and charges the JSR
// (unless a flat-capable site charged it already). True when the calling routine must return at
// once (native levels are being unwound).
template <bool kCharge = true>
inline bool m68k_jsr(uint32_t site_pc, uint32_t return_pc, uint32_t target_pc, GuestRoutine callee, uint32_t cycles) {
    const uint32_t pre = g_cpu.a[7];
    vantor_push_return(return_pc);
    // Until a tail call is recorded, the record's target names the caller's return address.
    NativeFrame frame{0, return_pc, g_vantor_native_frame, nullptr};
    const int32_t saved_split = g_split_sp_popped;
    g_split_sp_popped = 0;
    g_native_direct_calls += 1;
    const uint32_t slot = g_cpu.a[7];
    g_vantor_native_frame = &frame;
    callee();
    if (frame.pending) vantor_drain_tailcalls(&frame);
    g_vantor_native_frame = frame.prev;
    g_split_sp_popped = saved_split;
    if (*g_rte_pending_ptr == 0 && g_cpu.a[7] == slot) [[likely]] {
        g_cpu.a[7] = slot + 4;
        if constexpr (kCharge) m68k_charge(cycles, return_pc);
        return false;
    }
    return vantor_jsr_settle(site_pc, return_pc, target_pc, pre, slot, kCharge ? cycles : kNoCharge);
}

// JSR through a register or table: the target runs in the frame's drain loop.
template <bool kCharge = true>
inline bool m68k_jsr_dynamic(uint32_t site_pc, uint32_t return_pc, uint32_t target, uint32_t cycles) {
    const uint32_t pre = g_cpu.a[7];
    vantor_push_return(return_pc);
    NativeFrame frame{1, target & 0xFFFFFFu, g_vantor_native_frame, nullptr};
    const int32_t saved_split = g_split_sp_popped;
    g_split_sp_popped = 0;
    g_native_direct_calls += 1;
    const uint32_t slot = g_cpu.a[7];
    g_vantor_native_frame = &frame;
    vantor_drain_tailcalls(&frame);
    g_vantor_native_frame = frame.prev;
    g_split_sp_popped = saved_split;
    return vantor_jsr_dynamic_settle(site_pc, return_pc, pre, slot, kCharge ? cycles : kNoCharge);
}

// RTS: A7 stays; the caller's JSR site pops the return address. The routine returns after it.
inline void m68k_rts(uint32_t site_pc) {
    if (g_split_sp_popped > 3) [[unlikely]] {
        *g_rte_pending_ptr = static_cast<uint32_t>(g_split_sp_popped >> 2);
        g_split_sp_popped = 0;
    }
    m68k_charge_first(16, site_pc);
}

// RTE: pops SR (as read) and PC, unwinds one native level. The routine returns after it.
inline void m68k_rte() {
    g_cpu.sr = m68k_read16(g_cpu.a[7]);
    g_cpu.a[7] += 2;
    g_cpu.pc = m68k_read32(g_cpu.a[7]);
    g_cpu.a[7] += 4;
    m68k_charge(20, g_cpu.pc);
    *g_rte_pending_ptr = 1;
}

// Tail call to a known routine (JMP, BRA out, falling into the next routine); the routine
// returns after it and the innermost drain loop runs the target.
inline void m68k_tail(uint32_t target_pc, GuestRoutine routine) {
    NativeFrame* head = g_vantor_native_frame;
    if (!head) [[unlikely]] vantor_tail_call(target_pc);
    head->target_pc = target_pc;
    head->pending = 1;
    head->routine = routine;
    g_native_direct_tails += 1;
}

// Tail call to a computed target (JMP through a register or a table).
inline void m68k_tail_addr(uint32_t target) {
    NativeFrame* head = g_vantor_native_frame;
    if (!head) [[unlikely]] vantor_tail_call(target);
    head->target_pc = target & 0xFFFFFFu;
    head->pending = 1;
    head->routine = nullptr;
}

// Flat-capable JSR of the task-switch range: charged once before the mode test. On the guest
// stack it becomes a push and a tail call; natively a call followed by a tail call to the
// routine at the return address. The routine returns after it either way.
inline void m68k_flat_jsr(uint32_t site_pc, uint32_t return_pc, uint32_t target_pc, GuestRoutine callee, GuestRoutine continuation, uint32_t cycles) {
    m68k_charge_first(cycles, site_pc);
    if (g_guest_stack_mode) {
        vantor_flat_jsr(site_pc, return_pc, target_pc, callee);
        return;
    }
    if (m68k_jsr<false>(site_pc, return_pc, target_pc, callee, cycles)) return;
    m68k_tail(return_pc, continuation);
}

// The same for a JSR through a register or table.
inline void m68k_flat_jsr_dynamic(uint32_t site_pc, uint32_t return_pc, uint32_t target, GuestRoutine continuation, uint32_t cycles) {
    m68k_charge_first(cycles, site_pc);
    if (g_guest_stack_mode) {
        vantor_flat_jsr(site_pc, return_pc, target, nullptr);
        return;
    }
    if (m68k_jsr_dynamic<false>(site_pc, return_pc, target, cycles)) return;
    m68k_tail(return_pc, continuation);
}

// Flat-capable RTS: charged once; on the guest stack it pops and tail-calls the return address.
inline void m68k_flat_rts(uint32_t site_pc) {
    m68k_charge_first(16, site_pc);
    if (g_guest_stack_mode) {
        vantor_flat_rts(site_pc);
        return;
    }
    if (g_split_sp_popped > 3) [[unlikely]] {
        *g_rte_pending_ptr = static_cast<uint32_t>(g_split_sp_popped >> 2);
        g_split_sp_popped = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Guest exceptions: never delivered, they stop the run.
[[noreturn]] inline void m68k_divide_by_zero(uint32_t insn_pc) {
    g_cpu.pc = insn_pc;
    m68k_trap_vector();
}

[[noreturn]] inline void m68k_line_a(uint32_t insn_pc, uint16_t opcode) {
    m68k_charge_first(34, insn_pc);
    s_m68k_trap_die(10, insn_pc, opcode);
}
