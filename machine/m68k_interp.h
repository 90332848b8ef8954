// 68000 interpreter floor: decoder, executor, effective addresses, flags and the cycle estimate.
// The loop around it (decode, execute, charge, stop conditions) belongs to the callers.
#pragma once
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Operations (decoded record field `operation`; 0 = not decodable)
enum M68kOp : uint32_t {
    kOpNone = 0,
    // line 0
    kOpOriCcr, kOpOriSr, kOpOri, kOpAndiCcr, kOpAndiSr, kOpAndi, kOpSubi, kOpAddi,
    kOpEoriCcr, kOpEoriSr, kOpEori, kOpCmpi, kOpBtst, kOpBchg, kOpBclr, kOpBset, kOpMovep,
    // lines 1-3
    kOpMove, kOpMovea,
    // line 4
    kOpIllegal, kOpReset, kOpStop, kOpNop, kOpRte, kOpRts, kOpTrapv, kOpRtr, kOpMovec, kOpTrap,
    kOpLink, kOpUnlk, kOpMoveToUsp, kOpMoveFromUsp, kOpJsr, kOpJmp, kOpLea, kOpChk,
    kOpMoveFromSr, kOpMoveFromCcr, kOpMoveToCcr, kOpMoveToSr, kOpExt, kOpMovem, kOpSwap, kOpPea,
    kOpNbcd, kOpTas, kOpTst, kOpNegx, kOpClr, kOpNeg, kOpNot,
    // line 5
    kOpDbcc, kOpScc, kOpAddq, kOpSubq,
    // line 6
    kOpBra, kOpBsr, kOpBcc,
    // line 7
    kOpMoveq,
    // line 8
    kOpDivu, kOpDivs, kOpSbcd, kOpOr,
    // line 9
    kOpSuba, kOpSubx, kOpSub,
    // line A
    kOpLineA,
    // line B
    kOpCmpa, kOpCmpm, kOpEor, kOpCmp,
    // line C
    kOpMulu, kOpMuls, kOpAbcd, kOpExg, kOpAnd,
    // line D
    kOpAdda, kOpAddx, kOpAdd,
    // line E (register forms; `memory shift` marks the one-bit memory forms)
    kOpAsl, kOpAsr, kOpLsl, kOpLsr, kOpRoxl, kOpRoxr, kOpRol, kOpRor,
    // line F
    kOpLineF,
    kOpCount
};

// ---------------------------------------------------------------------------------------------
// Decoded instruction (zeroed, then filled by m68k_decode)
struct M68kDecoded {
    uint32_t address;       // guest address of the instruction
    uint32_t operation;     // M68kOp
    int32_t size;           // 0 byte, 1 word, 2 long, -1 none
    uint16_t words[8];      // opcode word, then the extension words read so far
    int32_t word_count;     // valid entries in words
    int32_t length;         // instruction length in bytes
    uint32_t src_ea;        // mode * 8 + register of the operand in opcode bits 0-5
    uint32_t dst_ea;        // MOVE/MOVEA destination field as mode * 8 + register; 0 otherwise
    int32_t reg;            // register operand (data or address register by operation), -1 none
    uint32_t data;          // immediate, quick data, bit number, trap number, register mask
    int32_t target;         // branch or jump target when known at decode time
    uint8_t target_valid;   // 1 when target is set
    uint8_t direction;      // SR/CCR moves: 0 to SR/CCR, 1 from SR/CCR
    uint8_t memory_form;    // ABCD/SBCD/ADDX/SUBX: 1 = -(Ay),-(Ax)
    uint8_t memory_shift;   // 1 for the one-bit memory shifts and rotates
};

// Operand cursor: next unread extension word of the record and its byte offset from the start.
struct M68kCursor {
    const M68kDecoded* rec; // instruction being executed
    int index;              // next extension word (starts at 1)
    int offset;             // its byte offset from the instruction start (starts at 2)
};

// ---------------------------------------------------------------------------------------------
// Guest bus seam: every operand access goes through this table (the memory front end by default).
struct M68kBusOps {
    int (*read8)(uint32_t address);                     // byte in an int
    uint32_t (*read16)(uint32_t address);               // word
    uint32_t (*read32)(uint32_t address);               // long
    void (*write8)(uint32_t address, uint32_t value);   // low byte of value
    void (*write16)(uint32_t address, uint32_t value);  // low word of value
    void (*write32)(uint32_t address, uint32_t value);  // long
    uint32_t (*peek32)(uint32_t address);               // side-effect-free long read (RTS)
};

// Code-fetch view: bytes fetched through `fetch8` when set, else from `bytes` (past `count`: $FF).
struct M68kBusView {
    const uint8_t* bytes;                               // code bytes
    uint32_t count;                                     // number of code bytes
    int (*fetch8)(void* user, uint32_t address);        // byte-read function, -1 = open bus
    void* user;                                         // its user data
};

extern M68kBusOps g_m68ki_bus;              // operand accesses (defaults: m68k_read8 ... glue_peek32)
extern M68kBusView s_busview;               // code fetches (set up once by s_busview_init)

// ---------------------------------------------------------------------------------------------
// State shared with the callers
extern uint32_t g_m68ki_discover[512];      // distinct 24-bit JSR/BSR/JMP targets of the run
extern uint32_t g_m68ki_discover_count;     // listed targets; the callers clear it per run
extern uint32_t g_m68ki_bad_pc;             // address of the refused instruction
extern uint32_t g_m68ki_bad_op;             // its opcode word
extern int s_illegal_ea;                    // a data result was aimed at an address register
extern uint64_t g_m68ki_insn_count;         // instructions of the current run
extern uint64_t g_m68ki_retired_accounted_insns; // interpreted instructions whose cycles were charged
extern uint64_t g_m68ki_retired_capsule_returns; // runs ended by their returning RTS or RTR

// ---------------------------------------------------------------------------------------------
// m68k_interp_bus.cpp
void s_busview_init();                                      // default view: ROM, work RAM, open bus
int busview_fetch8(void* user, uint32_t address);           // side-effect-free code byte, -1 open bus
uint32_t rom_read16(uint32_t address);                      // big-endian word through the view
uint32_t rom_read32(uint32_t address);                      // big-endian long through the view
const uint8_t* m68k_exec_coverage();                        // executed-word bitmap below $400000, null if none
void m68k_exec_coverage_mark(uint32_t address);             // set the bit of an instruction address
long m68k_exec_coverage_write(const char* path);            // --exec-coverage-out file: lines written, -1 unopened

// m68k_interp_decode.cpp
int m68k_decode(uint32_t address, M68kDecoded* rec);        // 1 always; operation 0 when undecodable
void consume_ea_ext(M68kDecoded* rec, uint32_t ea, int size); // append one EA's extension words
void m68k_interp_init();                                     // build the opcode tables (first decode does it)
int m68k_interp_table_conflicts();                          // opcodes bound by two patterns (0 when sound)
int exec_one(const M68kDecoded* rec, uint32_t* next_pc);    // 0 ran, 1 refused (bad pc/op set)

// m68k_interp_control.cpp
[[noreturn]] void m68k_trap_vector();                                  // zero divide of translated code: fatal stop

// m68k_interp_ea.cpp
uint32_t read_ea_ex(const M68kDecoded* rec, uint32_t ea, int size, M68kCursor* cur, int rmw); // operand read
void write_ea_ex(uint32_t ea, int size, M68kCursor* cur, uint32_t value, int rmw);             // operand write
uint32_t addr_ea(const M68kDecoded* rec, uint32_t ea, M68kCursor* cur);                        // control address
void flags_add(uint32_t a, uint32_t b, uint32_t result, int size);  // X N Z V C of b + a
void flags_sub(uint32_t a, uint32_t b, uint32_t result, int size);  // X N Z V C of b - a
void flags_cmp(uint32_t a, uint32_t b, uint32_t result, int size);  // N Z V C of b - a, X kept
int eval_cond(int condition);                                       // 0/1 for T F HI LS ... LE
void do_addx_subx(const M68kDecoded* rec, int size, int is_add);    // ADDX/SUBX both forms
void do_bcd(const M68kDecoded* rec, int op);                        // 0 ABCD, 1 SBCD, 2 NBCD

// m68k_interp_run.cpp
int m68k_floor_step(const M68kDecoded* rec);                // execute and charge one instruction: 0 ran, 1 refused
void m68k_floor_charge(const M68kDecoded* rec);             // charge an instruction's estimate (epilogue)
int m68k_floor_run_limit_reached();                         // 1 once the run passed 50,000,000 instructions

// m68k_interp_cycles.cpp
int interp_estimate_cycles(const M68kDecoded* rec);         // estimated 68000 cycles (<0: count 4)
