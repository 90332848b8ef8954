// The guest memory front end. Common path per access: watchdog count, total, the budget check,
// the poll guard's early return and one call of the bus decode. Work RAM and ROM accesses whose
// checks all pass take a quick path that leaves the same counts without the calls.
#include "machine/m68k_memory.h"

#include <cstdio>

#include "diagnostics/stage_report.h"
#include "machine/fiber.h"
#include "machine/gbus.h"
#include "machine/glue.h"
#include "guest/guest_state.h"
#include "z80/z80.h"

// Carries guest loads and stores to work RAM, ROM or the bus while keeping time and catching wait
// loops. An access function masks the address to 24 bits and tries its quick path; if a test
// fails, the matching _full function counts the access, brings the Z80 up to date inside handlers,
// and may switch to the main fiber before it reaches the bus. Both routes must leave the same
// counters, so a change to one belongs in the other. The detector streaks are globals that outlive
// a call, and s_access_resumed tells the next check that its read has already yielded.
uint64_t s_bus_access_total = 0;
int32_t s_access_resumed = 0;
uint64_t g_hybrid_cycle_counter = 0;
uint32_t s_spin_addr = 0;
int32_t s_spin_count = 0;
uint64_t g_spin_yields = 0;
uint32_t s_z80poll_last_addr = 0;
int32_t s_z80poll_streak = 0;
uint64_t g_z80poll_yields = 0;
uint64_t g_z80poll_fallback_hits = 0;
uint32_t s_z80np_addr = 0;
uint64_t s_z80np_mark = 0;
int32_t s_z80np_streak = 0;
uint64_t g_z80poll_service_fallback_hits = 0;
uint64_t g_z80poll_unscheduled_reads = 0;
uint64_t s_z80_sync_calls = 0;
uint64_t s_z80_sync_runs = 0;
uint64_t s_z80_sync_cycles = 0;
uint64_t s_z80_sync_halted = 0;
uint64_t s_z80_sync_halted_cycles = 0;
uint64_t s_z80_sync_capped = 0;

namespace {

constexpr uint32_t kBusRequest = 0xA11100;
constexpr uint32_t kZ80Reset = 0xA11200;
constexpr uint32_t kZ80AreaLow = 0xA00000;
constexpr uint32_t kZ80AreaHigh = 0xA0FFFF;
constexpr uint32_t kZ80RamHigh = 0xA03FFF;          // 8 KiB and its mirror
// Bit 1 is masked out, so $A01FFF becomes $A01FFD and one compare matches both bytes.
constexpr uint32_t kMailboxMask = 0xFFFFFD;         // $A01FFD and $A01FFF
constexpr uint32_t kMailbox = 0xA01FFD;
constexpr int32_t kSpinLimit = 256;
constexpr int32_t kMailboxPollLimit = 256;
constexpr int32_t kNoProgressLimit = 4096;
constexpr uint64_t kLoggedEvents = 16;
constexpr uint32_t kHybridCyclesPerAccess = 10;
constexpr uint32_t kMasterPerZ80 = 15;
constexpr uint32_t kMasterPerM68k = 7;
// A cap is its line count times 3420 master clocks, as in 241 * 3420 = 824220. The far caps lie
// 262 lines past the near ones: 241 + 262 = 503.
constexpr uint32_t kNearCapV30 = 824220;            // 241 lines
constexpr uint32_t kNearCapV28 = 769500;            // 225 lines
constexpr uint32_t kFarCapV30 = 1720260;            // 503 lines
constexpr uint32_t kFarCapV28 = 1665540;            // 487 lines
constexpr uint8_t kReg1V30 = 0x08;
constexpr uint32_t kRamStart = 0xFF0000;
constexpr uint32_t kLongRamEnd = 0xFFFFFC;          // last long that stays in work RAM
constexpr uint32_t kRomEnd = 0x400000;
constexpr uint32_t kMaskShift = 8;
constexpr uint32_t kMaskVintDeliverable = 5;

GenesisBus* bus() { return &g_machine.bus; }
bool in_handler() { return g_native_register_budget.vblank_service != 0; }
bool in_chunk() { return g_native_register_budget.interleave != 0; }

// Outside chunks and inside handlers nothing is charged; quick_budget_check answers true without a
// change in the same cases, which keeps both routes equal.
void budget_check() {
    if (g_native_register_budget.interleave && !g_native_register_budget.vblank_service) check_cycle_budget();
}

// Prints on every call; the callers stop after kLoggedEvents events, because a poll loop could
// otherwise flood stderr.
void sync_log(const char* event, uint64_t count, uint32_t a, int service, int interleave) {
    const GenesisBus& b = g_machine.bus;
    std::fprintf(stderr,
                 "[Z80-SYNC] %s #%lu addr=$%06X service=%d interleave=%d z80pc=$%04X busreq=%d reset_off=%d frame=%lu\n",
                 event, static_cast<unsigned long>(count), a, service, interleave, g_machine.z80.pc, b.bus_request,
                 b.reset_released, static_cast<unsigned long>(g_frame_count));
}

// Inside handlers the Z80 runs ahead to the 68000's position before it is touched.
void z80_catch_up() {
    s_z80_sync_calls += 1;
    const bool v30 = (g_machine.vdp.reg[1] & kReg1V30) != 0;
    const uint32_t near_cap = v30 ? kNearCapV30 : kNearCapV28;
    const uint32_t far_cap = v30 ? kFarCapV30 : kFarCapV28;
    // Times are brought to master clocks before they are compared: 15 per Z80 cycle, 7 per 68000
    // cycle. A line target of 228 adds 228 * 15 = 3420.
    const uint32_t line_pos = s_line_base + static_cast<uint32_t>(s_z80_line_target) * kMasterPerZ80;
    // The near cap holds until the line position reaches it; from then on the far cap applies.
    const uint32_t cap = line_pos < near_cap ? near_cap : far_cap;
    const uint32_t now = g_audio_cycle_counter * kMasterPerM68k + g_68k_stamp_rebase;
    const uint32_t limit = cap < now ? cap : now;
    // Also keeps the unsigned subtraction below from wrapping.
    if (s_line_base >= limit) return;
    // Rounds down so the target does not pass the limit: 1000 master clocks give 66 Z80 cycles, or
    // 990 clocks.
    const int32_t z80_limit = static_cast<int32_t>((limit - s_line_base) / kMasterPerZ80);
    // z80_line_pos is kept relative to the line target. Adding the target gives cycles since
    // s_line_base, the scale of z80_limit; both branches subtract it again when they store.
    const int32_t pos = g_machine.z80_line_pos + s_z80_line_target;
    if (pos >= z80_limit) return;
    const GenesisBus& b = g_machine.bus;
    if (b.reset_released && !b.bus_request) {
        z80_apply_pending_reset();
        if (cap < now) s_z80_sync_capped += 1;
        // Charged to the Z80 only on fine ticks; otherwise the catch-up stays in the running stage.
        const int slot = g_gstage_cur;
        if (g_gstage_fine) gstage_switch(kStageZ80);
        const int32_t reached = z80_run_span(pos, z80_limit);
        if (g_gstage_fine) gstage_switch(slot);
        s_z80_sync_runs += 1;
        s_z80_sync_cycles += static_cast<uint64_t>(reached - pos);
        // Stores where the run really ended, not the limit, so any difference carries into the
        // next catch-up.
        g_machine.z80_line_pos = reached - s_z80_line_target;
    } else {
        // A Z80 in reset or off its bus runs nothing, yet its position still moves on; otherwise
        // it would run the held time later, once released.
        s_z80_sync_halted += 1;
        s_z80_sync_halted_cycles += static_cast<uint64_t>(z80_limit - pos);
        g_machine.z80_line_pos = z80_limit - s_z80_line_target;
    }
}

// The two control registers are compared as words, so either byte of them counts.
bool touches_z80(uint32_t a) {
    const uint32_t w = a & 0xFFFFFEu;
    return (a >= kZ80AreaLow && a <= kZ80AreaHigh) || w == kBusRequest || w == kZ80Reset;
}

// A long also touches the Z80 through its second word: one at $9FFFFE reaches $A00000, and one at
// $A110FE reaches $A11100.
bool long_touches_z80(uint32_t a) {
    const uint32_t w0 = a & 0xFFFFFEu;
    const uint32_t w1 = (a + 2) & 0xFFFFFEu;
    return (a >= kZ80AreaLow - 2 && a <= kZ80AreaHigh) || w0 == kBusRequest || w0 == kZ80Reset ||
           w1 == kBusRequest || w1 == kZ80Reset;
}

inline void open_access(uint32_t a, int is_write) {
    // The equality fires once, on the access that brings the counter to the limit. watchdog_clear
    // sends that access here by refusing the quick path for it.
    if (++s_watchdog_counter == kBusWatchdogLimit) [[unlikely]] watchdog_check(a, is_write);
    s_bus_access_total += 1;
    // The catch-up comes before the access, so a read sees what the Z80 has done by now and a
    // write does not reach it early.
    if (in_handler() && touches_z80(a)) [[unlikely]] z80_catch_up();
}

inline void open_long_access(uint32_t a, int is_write) {
    if (++s_watchdog_counter == kBusWatchdogLimit) [[unlikely]] watchdog_check(a, is_write);
    s_bus_access_total += 1;
    if (in_handler() && long_touches_z80(a)) [[unlikely]] z80_catch_up();
}

// check_cycle_budget's outcome when it can neither yield nor divide: true after charging the time
// since the last stamp as it would; false, with nothing changed, when the full check must run.
inline bool quick_budget_check() {
    NativeRegisterBudget& b = g_native_register_budget;
    if (!b.interleave || b.vblank_service) return true;
    const uint32_t t = g_audio_cycle_counter;
    const uint32_t s = b.cycle_stamp;
    // A stamp ahead of the clock would make the unsigned t - s wrap to a huge charge, so that case
    // goes to the full check.
    if ((b.clock_divisor > 1 && !s_irq_in_progress) || s > t) return false;
    // With 500 cycles left, a stamp of 1000 and a clock of 1040, 460 remain. Zero or less is left
    // to the full check.
    const int32_t left = b.cycles_left - static_cast<int32_t>(t - s);
    if (left <= 0) return false;
    // The vertical interrupt is level 6, so a mask of 5 or lower lets it in: SR $2500 needs the
    // full check, $2600 stays quick.
    if (s_own_vint_latched && !s_irq_in_progress && ((g_cpu.sr >> kMaskShift) & 7u) <= kMaskVintDeliverable)
        return false;
    b.cycles_left = left;
    b.cycle_stamp = t;
    s_main_cpu_stalls = 0;
    return true;
}

// Work RAM and ROM outside the battery window: no read side effects, nothing of the Z80's.
inline bool plain_word(uint32_t a) {
    return (a >= kRamStart || a < kRomEnd) && !gbus_battery_hit(bus(), a);
}

inline bool plain_long(uint32_t a) {
    // Both words must qualify: a + 2 keeps the second inside ROM, and the battery window could
    // begin between the two.
    return ((a >= kRamStart && a <= kLongRamEnd) || a + 2 < kRomEnd) && !gbus_battery_hit(bus(), a) &&
           !gbus_battery_hit(bus(), a + 2);
}

inline uint16_t plain_read16(uint32_t a) {
    // Guest memory is big-endian, so the word is built from bytes: $12 then $34 gives $1234 on any
    // host.
    if (a >= kRamStart) return static_cast<uint16_t>(g_ram[a & 0xFFFF] << 8 | g_ram[(a + 1) & 0xFFFF]);
    return static_cast<uint16_t>(g_rom[a] << 8 | g_rom[(a + 1) & (kRomSize - 1)]);
}

// The watchdog and total counts of an access that cannot reach the watchdog's limit.
inline bool watchdog_clear() { return s_watchdog_counter + 1 < kBusWatchdogLimit; }
inline void count_access() {
    s_watchdog_counter += 1;
    s_bus_access_total += 1;
    g_hybrid_cycle_counter += kHybridCyclesPerAccess;
}

// The spin detector's step for a read that does not yield: false when it might.
inline bool spin_quiet(uint32_t a) {
    // A pending resume must be consumed by spin_check, so it is not quiet. A count below 256 can
    // still take one more read without a yield.
    return in_handler() || (!s_access_resumed && (a != s_spin_addr || s_spin_count < kSpinLimit));
}

// Repeats spin_check's bookkeeping for reads that do not yield; valid only after spin_quiet
// returned true for the same address.
inline void spin_step(uint32_t a) {
    if (in_handler()) {
        s_spin_addr = 0;
        s_spin_count = 0;
    } else if (a != s_spin_addr) {
        s_spin_addr = a;
        s_spin_count = 1;
    } else {
        s_spin_count += 1;
    }
}

// Spin detection for word and long reads outside handlers: yield when one address is read
// more than 256 times in a row, so the scheduler can move time on.
inline void spin_check(uint32_t a) {
    if (in_handler()) {
        s_spin_addr = 0;
        s_spin_count = 0;
        return;
    }
    if (s_access_resumed) {
        s_access_resumed = 0;   // this read yielded before the state was saved
        s_spin_count = 0;
        return;
    }
    if (a != s_spin_addr) {
        s_spin_addr = a;
        s_spin_count = 1;
        return;
    }
    // The first read sets the count to 1, so reads 2 to 256 pass here and the 257th yields.
    // Without a main fiber there is no switch, but the count still restarts.
    if (++s_spin_count <= kSpinLimit) return;
    int here = 0;
    game_stack_note("spin-read", &here);
    if (s_main_fiber) {
        g_spin_yields += 1;
        s_yield_site = kYieldSpinRead;
        fiber_switch(s_main_fiber);
    }
    s_spin_count = 0;
}

// Most reads are neither in a handler nor outside every chunk: no guard to run.
inline bool poll_guard(uint32_t a) {
    if (!in_handler() && in_chunk()) [[likely]] return false;
    return z80_ram_unscheduled_poll(a) != 0;
}

// The paths of accesses the quick paths do not take, out of line so those stay leaves.
[[gnu::noinline]] int read8_full(uint32_t a) {
    open_access(a, 0);
    // Waiting on the bus request register is left out of the poll bounds; the read just ends a
    // mailbox streak. The register's high byte is returned.
    if (a == kBusRequest) {
        g_hybrid_cycle_counter += kHybridCyclesPerAccess;
        s_z80poll_last_addr = 0;
        s_z80poll_streak = 0;
        budget_check();
        return gbus_read16(bus(), a) >> 8;
    }
    if ((a & kMailboxMask) == kMailbox) {
        if (s_access_resumed) {
            s_access_resumed = 0;   // this poll yielded before the state was saved
        } else if (in_chunk() && !in_handler()) {
            // Every poll in a chunk ends the chunk, so the Z80 runs its line before the game
            // reads the mailbox; past the bound the game gets $00 and stops waiting.
            if (a == s_z80poll_last_addr) {
                // Polls 1 to 256 yield and the 257th gets $00. The streak stays past the bound, so
                // further polls of this byte get $00 too, until a byte read elsewhere or
                // m68k_clear_poll_detectors resets it.
                if (++s_z80poll_streak > kMailboxPollLimit) {
                    g_z80poll_fallback_hits += 1;
                    if (g_z80poll_fallback_hits <= kLoggedEvents)
                        sync_log("256-poll yield bound fired; answering $00", g_z80poll_fallback_hits, a, 0,
                                 g_native_register_budget.interleave);
                    return 0;
                }
            } else {
                s_z80poll_last_addr = a;
                s_z80poll_streak = 1;
            }
            g_z80poll_yields += 1;
            int here = 0;
            game_stack_note("z80-poll", &here);
            s_yield_site = kYieldZ80Poll;
            fiber_switch(s_main_fiber);
        }
    } else {
        s_z80poll_last_addr = 0;
        s_z80poll_streak = 0;
    }
    // The guard stands before the hybrid count and budget check here, so a byte it answers adds to
    // neither; word and long reads are charged first.
    if (poll_guard(a)) return 0;
    g_hybrid_cycle_counter += kHybridCyclesPerAccess;
    budget_check();
    const uint16_t w = gbus_read16(bus(), a & 0xFFFFFEu);
    return (a & 1) ? (w & 0xFF) : (w >> 8);
}

[[gnu::noinline]] uint16_t read16_full(uint32_t a) {
    open_access(a, 0);
    // Returns before spin_check, so a word loop on this register neither builds nor breaks a spin
    // streak.
    if (a == kBusRequest) {
        g_hybrid_cycle_counter += kHybridCyclesPerAccess;
        budget_check();
        return gbus_read16(bus(), a);
    }
    spin_check(a);
    g_hybrid_cycle_counter += kHybridCyclesPerAccess;
    budget_check();
    if (poll_guard(a)) return 0;
    return gbus_read16(bus(), a);
}

[[gnu::noinline]] uint32_t read32_full(uint32_t a) {
    open_long_access(a, 0);
    spin_check(a);
    g_hybrid_cycle_counter += kHybridCyclesPerAccess;
    // The budget check may yield, so it precedes the bus reads: the value returned is the one
    // current after the switch.
    budget_check();
    if (poll_guard(a)) return 0;
    // Read in its own statement because C++ does not fix the order of the operands of |, and bus
    // reads can have side effects.
    const uint32_t hi = gbus_read16(bus(), a);
    return (hi << 16) | gbus_read16(bus(), a + 2);
}

[[gnu::noinline]] void write8_full(uint32_t a, uint32_t value) {
    open_access(a, 1);
    g_hybrid_cycle_counter += kHybridCyclesPerAccess;
    budget_check();
    gbus_write8(bus(), a, static_cast<uint8_t>(value));
}

[[gnu::noinline]] void write16_full(uint32_t a, uint32_t value) {
    open_access(a, 1);
    g_hybrid_cycle_counter += kHybridCyclesPerAccess;
    budget_check();
    gbus_write16(bus(), a, static_cast<uint16_t>(value));
}

[[gnu::noinline]] void write32_full(uint32_t a, uint32_t value) {
    open_long_access(a, 1);
    g_hybrid_cycle_counter += kHybridCyclesPerAccess;
    budget_check();
    gbus_write16(bus(), a, static_cast<uint16_t>(value >> 16));
    gbus_write16(bus(), a + 2, static_cast<uint16_t>(value));
}

}  // namespace

// Zero works as "no address": it lies outside Z80 RAM, so the next guarded read takes a fresh
// mark, and a spin on address 0 still counts from 1.
void m68k_clear_poll_detectors() {
    s_spin_addr = 0;
    s_spin_count = 0;
    s_z80poll_last_addr = 0;
    s_z80poll_streak = 0;
    s_z80np_addr = 0;
    s_z80np_streak = 0;
}

// Leaves the counters as n quick byte reads would, but tests no watchdog limit and charges no
// budget; both are up to the caller. The product is widened to 64 bits first so a large n cannot
// overflow it.
void m68k_count_plain_reads(uint32_t n) {
    s_watchdog_counter += n;
    s_bus_access_total += n;
    g_hybrid_cycle_counter += uint64_t{kHybridCyclesPerAccess} * n;
    s_z80poll_last_addr = 0;
    s_z80poll_streak = 0;
}

uint32_t z80_ram_unscheduled_poll(uint32_t a) {
    const bool in_region = a >= kZ80AreaLow && a <= kZ80RamHigh;
    if (!in_handler()) {
        if (in_chunk() || !in_region) return 0;
        g_z80poll_unscheduled_reads += 1;
        if (g_z80poll_unscheduled_reads <= kLoggedEvents)
            sync_log("Z80 RAM read outside any chunk or service", g_z80poll_unscheduled_reads, a, 0, 0);
    } else if (!in_region) {
        return 0;
    }
    // A new address or any Z80 progress restarts the streak, so only a read that waits on a
    // standing Z80 builds it.
    if (a != s_z80np_addr || s_z80_progress != s_z80np_mark) {
        s_z80np_addr = a;
        s_z80np_mark = s_z80_progress;
        s_z80np_streak = 1;
        return 0;
    }
    // Reads 1 to 4096 go to the bus and the 4097th is answered $00. The streak then restarts at 0,
    // which gives the loop another 4096 real reads.
    if (++s_z80np_streak <= kNoProgressLimit) return 0;
    g_z80poll_service_fallback_hits += 1;
    if (g_z80poll_service_fallback_hits <= kLoggedEvents)
        sync_log("no-progress poll bound fired; answering $00", g_z80poll_service_fallback_hits, a,
                 g_native_register_budget.vblank_service, g_native_register_budget.interleave);
    s_z80np_streak = 0;
    return 1;
}

int m68k_read8(uint32_t address) {
    const uint32_t a = address & 0xFFFFFFu;
    // Byte reads stay out of the spin detector, so spin_quiet is not asked. quick_budget_check
    // comes last because it charges time when it succeeds, and a later failing test would leave
    // that charge behind.
    if (plain_word(a & ~1u) && watchdog_clear() && quick_budget_check()) [[likely]] {
        count_access();
        s_z80poll_last_addr = 0;
        s_z80poll_streak = 0;
        const uint16_t w = plain_read16(a & ~1u);
        return (a & 1) ? (w & 0xFF) : (w >> 8);
    }
    return read8_full(a);
}

uint16_t m68k_read16(uint32_t address) {
    const uint32_t a = address & 0xFFFFFFu;
    if (plain_word(a) && watchdog_clear() && spin_quiet(a) && quick_budget_check()) [[likely]] {
        count_access();
        spin_step(a);
        return plain_read16(a);
    }
    return read16_full(a);
}

uint32_t m68k_read32(uint32_t address) {
    const uint32_t a = address & 0xFFFFFFu;
    if (plain_long(a) && watchdog_clear() && spin_quiet(a) && quick_budget_check()) [[likely]] {
        count_access();
        spin_step(a);
        return uint32_t{plain_read16(a)} << 16 | plain_read16(a + 2);
    }
    return read32_full(a);
}

void m68k_write8(uint32_t address, uint32_t value) {
    const uint32_t a = address & 0xFFFFFFu;
    // Only work RAM is written directly; writes to ROM addresses go through the bus decode.
    if (a >= kRamStart && watchdog_clear() && quick_budget_check()) [[likely]] {
        count_access();
        g_ram[a & 0xFFFF] = static_cast<uint8_t>(value);
        return;
    }
    write8_full(a, value);
}

void m68k_write16(uint32_t address, uint32_t value) {
    const uint32_t a = address & 0xFFFFFFu;
    if (a >= kRamStart && watchdog_clear() && quick_budget_check()) [[likely]] {
        count_access();
        g_ram[a & 0xFFFF] = static_cast<uint8_t>(value >> 8);
        g_ram[(a + 1) & 0xFFFF] = static_cast<uint8_t>(value);
        return;
    }
    write16_full(a, value);
}

void m68k_write32(uint32_t address, uint32_t value) {
    const uint32_t a = address & 0xFFFFFFu;
    // A long that starts past $FFFFFC would run off the end of work RAM, so the full path splits
    // it into two bus writes.
    if (a >= kRamStart && a <= kLongRamEnd && watchdog_clear() && quick_budget_check()) [[likely]] {
        count_access();
        g_ram[a & 0xFFFF] = static_cast<uint8_t>(value >> 24);
        g_ram[(a + 1) & 0xFFFF] = static_cast<uint8_t>(value >> 16);
        g_ram[(a + 2) & 0xFFFF] = static_cast<uint8_t>(value >> 8);
        g_ram[(a + 3) & 0xFFFF] = static_cast<uint8_t>(value);
        return;
    }
    write32_full(a, value);
}
