// Calls, returns and tail calls between translated routines. The guest stack in work RAM holds
// what the 68000 would hold; native frame records carry tail calls to the drain loop of the
// innermost caller, so chains of jumps never grow the native stack.
#pragma once
#include <cstdint>

using GuestRoutine = void (*)();            // a translated routine: func_XXXXXX

// Linked on the native stack by every function that calls guest code.
struct NativeFrame {
    int32_t pending;                        // 1 while a tail call waits here
    uint32_t target_pc;                     // its 24-bit guest address
    NativeFrame* prev;                      // next outer record
    GuestRoutine routine;                   // routine to run, or null to look target_pc up
};
static_assert(sizeof(NativeFrame) == 24);

extern NativeFrame* g_vantor_native_frame;  // innermost record; null when no guest code runs
extern uint32_t s_rte_real;                 // native levels to unwind outside handlers
extern uint32_t s_rte_dummy;                // the same while a handler runs
extern uint32_t* g_rte_pending_ptr;         // points at one of the two
extern int32_t g_split_sp_popped;           // bytes popped beyond a routine's own return address
extern int32_t g_guest_stack_mode;          // 1 after the game's task switch loaded a new stack

constexpr uint32_t kFlatRangeLow = 0x004000;  // flat-capable JSR/RTS sites live in [low, high)
constexpr uint32_t kFlatRangeHigh = 0x004D8A;
constexpr uint32_t kEntryPointPc = 0x000200;
constexpr uint32_t kVblankHandlerPc = 0x01AC72;
constexpr uint32_t kHblankHandlerPc = 0x01ACB2;
constexpr uint32_t kDrainRunawayPasses = 1000001;   // passes of one drain loop within one frame

void vantor_push_return(uint32_t return_pc);  // JSR/BSR push rule
void vantor_tail_native(uint32_t target, GuestRoutine routine); // record a tail call (routine may be null)
[[noreturn]] void vantor_tail_call(uint32_t target); // tail call with no record: exit 2
uint32_t vantor_drain_tailcalls(NativeFrame* frame); // run the tail calls waiting in the record
uint32_t vantor_resolve_ram_trampoline(uint32_t address); // follow up to four jump stubs in work RAM
void vantor_call_addr(uint32_t address);    // call guest code at any address
void ktb_call_entry_point();                // the game from its entry, $000200
void ktb_call_vblank();                     // VINT handler, $01AC72
void ktb_call_hblank();                     // HINT handler, $01ACB2
constexpr uint32_t kNoCharge = UINT32_MAX;  // settle without charging: the site charged already
bool vantor_jsr_settle(uint32_t site_pc, uint32_t return_pc, uint32_t target_pc, uint32_t pre, uint32_t slot, uint32_t cycles); // JSR reconciliation off the common path; true: return
bool vantor_jsr_dynamic_settle(uint32_t site_pc, uint32_t return_pc, uint32_t pre, uint32_t slot, uint32_t cycles); // the same for a register-indirect JSR
void vantor_flat_jsr(uint32_t site_pc, uint32_t return_pc, uint32_t target_pc, GuestRoutine callee); // guest-stack JSR: push and tail call (callee null: by address)
void vantor_flat_rts(uint32_t site_pc);     // guest-stack RTS: pop and tail call by address
[[noreturn]] void s_m68k_trap_die(uint32_t vector, uint32_t pc, uint32_t opcode); // guest exception stop

// Work-RAM code run on the interpreter from the drain loop; a do-nothing refusal is linked until
// the interpreter provides it.
// Status 0 returned normally, 1 refused (bad_pc/bad_op name the instruction), 2 too long, 3 left RAM.
int vantor_run_ram_code(uint32_t address, uint64_t* insns, uint32_t* bad_pc, uint32_t* bad_op); // run code at a work-RAM address

