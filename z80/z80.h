// The Z80: register file of the compiled pages, the flag functions, the run loop and the
// interpreter over g_machine.z80, which reaches memory through the core's hooks.
#pragma once
#include <cstdint>

#include "guest/guest_state.h"

// ---------------------------------------------------------------------------------------------
// Register file of the compiled pages (48 bytes; saved raw in save states after g_machine).
// F and F' in the standard order: S=$80 Z=$40 Y=$20 H=$10 X=$08 P/V=$04 N=$02 C=$01.
struct Z80State {
    uint8_t a, f;
    uint8_t b, c, d, e, h, l;
    uint8_t a2, f2, b2, c2, d2, e2, h2, l2;
    uint16_t ix, iy, sp, pc;
    uint16_t wz;            // internal address latch (MEMPTR)
    uint8_t i, r;
    uint8_t iff1, iff2;     // 0 or 1
    uint8_t im;             // 0, 1, 2
    uint8_t halted;         // 1 after HALT until an interrupt is taken
    uint8_t ei_delay;       // 1 for the step after EI: no interrupt is accepted after it
    uint8_t q;              // flags the last instruction wrote, 0 when it wrote none (SCF/CCF read it)
    uint8_t pad0[6];        // zero
    uint64_t cycles;        // Z80 cycles since reset
};
static_assert(sizeof(Z80State) == 48);

extern Z80State g_z80;                 // current while a page runs; Z80Core while the interpreter does

// Standard-order flag bits.
constexpr uint8_t kZ80FlagS = 0x80;
constexpr uint8_t kZ80FlagZ = 0x40;
constexpr uint8_t kZ80FlagY = 0x20;
constexpr uint8_t kZ80FlagH = 0x10;
constexpr uint8_t kZ80FlagX = 0x08;
constexpr uint8_t kZ80FlagP = 0x04;
constexpr uint8_t kZ80FlagN = 0x02;
constexpr uint8_t kZ80FlagC = 0x01;

// Z80Core state bits.
constexpr uint8_t kZ80StateIff1 = 0x01;
constexpr uint8_t kZ80StateIff2 = 0x02;
constexpr uint8_t kZ80StateHalted = 0x04;
constexpr uint8_t kZ80StateIntPending = 0x08;
constexpr uint8_t kZ80StateNmiPending = 0x10;

constexpr uint32_t kZ80MasterPerCycle = 15;  // master clocks per Z80 cycle
constexpr int32_t kZ80CyclesPerLine = 228;

// ---------------------------------------------------------------------------------------------
// z80_runtime.cpp: run loop, interrupts, reset, fallback bookkeeping
using Z80PageFn = void (*)();
extern const Z80PageFn k_z80_pages[16];                      // genesis_z80_page00 ... page15 (generated)
extern uint64_t s_z80_progress;                              // Z80 cycles advanced by all runs
extern uint32_t s_fallback_unique_pcs;                       // distinct PCs that needed the interpreter
extern uint64_t s_fallback_steps;                            // interpreted steps
extern uint64_t s_native_steps;                              // compiled-page steps
extern uint64_t g_z80_bus_events;  // Z80 bus accesses other than RAM reads, counted by the bus (the run loop's spin check)
extern int g_z80_reference_paths;  // every polling pass run, none counted (GENESIS_Z80_REFERENCE): output checks
int32_t z80_run_span(int32_t start, int32_t end);            // runs [start, end) of the line; returns the position reached
void z80_apply_pending_reset();                              // takes a pending reset before the Z80 runs
void z80_request_vint();                                     // raises the Z80 INT line for about one line
uint64_t z80_int_deadline();                                 // master clock the held INT drops at; 0 = not placed
void z80_set_int_deadline(uint64_t clock);                   // a state's held INT (the request bit is the machine's)
void sms_dispatch_miss(uint16_t pc);                         // one instruction on the interpreter
void z80_state_to_core();                                    // g_z80 -> g_machine.z80
void z80_state_from_core();                                  // g_machine.z80 -> g_z80
void z80_runtime_reset();                                    // machine reset: Z80Core, g_z80, fallback bookkeeping
void z80_set_pages(const Z80PageFn* pages);                  // page table to run; null: interpreter only

// Pages (generated/z80_pages*.cpp).
void genesis_z80_page00();
void genesis_z80_page01();
void genesis_z80_page02();
void genesis_z80_page03();
void genesis_z80_page04();
void genesis_z80_page05();
void genesis_z80_page06();
void genesis_z80_page07();
void genesis_z80_page08();
void genesis_z80_page09();
void genesis_z80_page10();
void genesis_z80_page11();
void genesis_z80_page12();
void genesis_z80_page13();
void genesis_z80_page14();
void genesis_z80_page15();

// ---------------------------------------------------------------------------------------------
// z80_flags.cpp: flag functions of the pages, on g_z80
uint8_t z80_add8(uint8_t a, uint8_t b, uint8_t carry);       // ADD/ADC
uint8_t z80_sub8(uint8_t a, uint8_t b, uint8_t carry);       // SUB/SBC
uint8_t z80_and8(uint8_t a, uint8_t b);                      // AND
uint8_t z80_or8(uint8_t a, uint8_t b);                       // OR
uint8_t z80_xor8(uint8_t a, uint8_t b);                      // XOR
void z80_cp8(uint8_t a, uint8_t b);                          // CP: flags of a - b, Y X from b
uint8_t z80_inc8(uint8_t v);                                 // INC r
uint8_t z80_dec8(uint8_t v);                                 // DEC r
uint16_t z80_add16(uint16_t a, uint16_t b);                  // ADD HL/IX/IY,rr; sets WZ
void z80_neg();                                              // NEG on A
void z80_cpl();                                              // CPL
void z80_scf();                                              // SCF
void z80_ccf();                                              // CCF
void z80_daa();                                              // DAA
uint8_t z80_cb_szp(uint8_t v, uint8_t carry);                // flags after a CB shift or rotate

// ---------------------------------------------------------------------------------------------
// z80_interp*.cpp: the interpreter on g_machine.z80 (one instruction per call)
void exec_opcode(uint8_t op);                                // unprefixed opcode, PC already past it
void exec_opcode_cb(uint8_t op);                             // CB-prefixed
void exec_opcode_ddfd(uint8_t op, uint16_t& index);          // DD/FD-prefixed, index = IX or IY
void exec_opcode_ed(uint8_t op);                             // ED-prefixed
void ind();                                                  // one step of IND / INDR
void outd();                                                 // one step of OUTD / OTDR
uint16_t nextw();                                            // 16-bit immediate at PC, PC += 2
void z80_interp_step();
extern uint8_t g_z80_interp_q;   // the interpreter's Q: standard-order flags the last instruction wrote, else 0                                      // fetch at PC and execute one instruction
void z80_interp_reset_reports();                             // forget which unknown ED opcodes were reported
uint8_t z80_flags_to_std(uint8_t core_flags);                // Z80Core single-bit form -> standard order
uint8_t z80_flags_from_std(uint8_t f);                       // standard order -> Z80Core single-bit form
