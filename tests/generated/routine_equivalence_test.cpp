// Every translated routine of the cartridge, the show's included, is run natively and on the
// interpreter floor from the same state, to its return or, for those that park in a wait for VINT,
// to that wait; both must leave the same registers, SR, work RAM, machine block, instruction count
// and 68000 cycles. The few left out say why.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/calls.h"
#include "machine/dispatch.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "tests/machine/core_fixture.h"
#include "tests/generated/routine_fixture.h"
#include "tests/support/test_support.h"

namespace {

// One row of the comparison table. The label is resolved to an address, setup adjusts the common
// starting state, and handler picks how the routine is entered on both sides and is passed on to
// the diff. A routine may have several rows, each steering it down a different path through RAM,
// registers or machine inputs.
struct Case {
    const char* label;
    bool handler;
    std::function<void()> setup;            // after the common starting state
};

// Rows without changes still need a callable: the test calls setup unconditionally, and an empty
// std::function would throw.
void no_setup() {}

// A row's position is its test parameter and sets both its seed and the number in its test name,
// so a row inserted in the middle changes both for the rows after it.
const Case kCases[] = {
    {"ClearLongs", false, [] { g_cpu.a[0] = 0xFF1000; g_cpu.d[7] = 0xABCD0020; }},
    {"BumpPlc", false, no_setup},
    {"ReadPad", false, [] { g_machine.bus.pad_buttons[0] = 0x00C9; }},
    {"FrameWork", false, [] { core_ram_put16(0x0004, 0x0010); g_machine.bus.pad_buttons[0] = 0x0009; }},
    {"ObjectUpdate", false, [] { core_ram_put16(0x0002, 0x0009); }},
    {"ObjectUpdate", false, [] { core_ram_put16(0x0002, 0x0006); }},
    {"VdpUpdate", false, no_setup},
    {"BlitWords", false, no_setup},
    {"RunScenario", false, [] { g_cpu.d[0] = 0x12345600; }},
    {"RunScenario", false, [] { g_cpu.d[0] = 0x000000FF; }},
    {"ScNone", false, no_setup},
    {"ScSetHandler", false, [] { g_ram[0xF810] = 20; }},
    {"TaskSwitch", false, no_setup},
    {"TaskTick", false, no_setup},
    {"TaskEntry", false, no_setup},
    {"TaskResume", false, no_setup},
    {"TaskDivide", false, no_setup},
    {"TaskDivide", false, [] { core_ram_put16(0xF820, 1); core_ram_put32(0x859C, 0x7FFF0000); }},
    {"TaskFinish", false, no_setup},
    {"TaskLast", false, no_setup},
    {"TaskAfter", false, no_setup},
    {"PlcUpdate", false, no_setup},
    {"PlcStep", false, no_setup},
    {"PlcCheck", false, no_setup},
    {"Combine", false, no_setup},
    {"Z80Load", false, no_setup},
    {"StateMix", false, no_setup},
    {"CallA0", false, [] { g_cpu.a[0] = 0x01EF9C; }},
    {"VintWork", false, no_setup},
    {"Collide", false, no_setup},
    {"ObjMove", false, [] { core_ram_put16(0x005A, 1); }},
    {"ObjMove", false, no_setup},
    {"ObjAnim", false, no_setup},
    {"ObjPhysics", false, no_setup},
    {"ClampX", false, no_setup},
    {"ClampX", false, [] { core_ram_put16(0x0052, 0x0100); }},
    {"ClampY", false, no_setup},
    {"ClampY", false, [] { core_ram_put16(0x0054, 0x8000); }},
    {"MathMix", false, no_setup},
    {"Counters", false, no_setup},
    {"Checksum", false, no_setup},
    {"ScrollCalcR", false, no_setup},
    {"PadInit", false, no_setup},
    {"SoundRequest", false, [] { core_ram_put16(0x0004, 0x0040); }},
    {"SoundRequest", false, [] { core_ram_put16(0x0004, 0x0000); }},
    {"VintHandler", true, no_setup},
    {"HintHandler", true, no_setup},
    {"VintScenario", true, [] { g_ram[0xF812] = 0x7F; }},
    // The VDP mode scenes: the step (stay, time up, C, back to the show), every scene's set-up,
    // frame work and VINT part.
    {"SceneStep", false, no_setup},
    {"SceneStep", false, [] { core_ram_put16(0x0902, 479); }},
    {"SceneStep", false, [] { core_ram_put16(0x0004, 0x0020); }},
    {"SceneStep", false, [] { g_ram[0x0900] = 7; core_ram_put16(0x0902, 119); }},
    {"SceneEnter", false, [] { g_cpu.d[0] = 0; }},
    {"SceneEnter", false, [] { g_ram[0x0900] = 1; g_cpu.d[0] = 1; }},
    {"SceneEnter", false, [] { g_ram[0x0900] = 2; g_cpu.d[0] = 2; }},
    {"SceneEnter", false, [] { g_ram[0x0900] = 3; g_cpu.d[0] = 3; }},
    {"SceneEnter", false, [] { g_ram[0x0900] = 4; g_cpu.d[0] = 4; }},
    {"SceneEnter", false, [] { g_ram[0x0900] = 5; g_cpu.d[0] = 5; }},
    {"SceneEnter", false, [] { g_ram[0x0900] = 6; g_cpu.d[0] = 6; }},
    {"SceneEnter", false, [] { g_ram[0x0900] = 7; g_cpu.d[0] = 7; }},
    {"SceneFrame", false, [] { g_ram[0x0900] = 1; }},
    {"SceneFrame", false, [] { g_ram[0x0900] = 2; core_ram_put16(0x0904, 9); }},
    {"SceneFrame", false, [] { g_ram[0x0900] = 3; core_ram_put16(0x0904, 40); }},
    {"SceneFrame", false, [] { g_ram[0x0900] = 4; }},
    {"SceneFrame", false, [] { g_ram[0x0900] = 5; core_ram_put16(0x0904, 77); }},
    {"SceneFrame", false, [] { g_ram[0x0900] = 6; core_ram_put16(0x0904, 300); }},
    {"SceneFrame", false, [] { g_ram[0x0900] = 7; core_ram_put16(0x0904, 5); }},
    {"ShowFrame", false, [] { g_ram[0x0900] = 3; }},
    {"SceneVint", false, [] { g_ram[0x0900] = 1; }},
    {"SceneVint", false, [] { g_ram[0x0900] = 4; core_ram_put16(0x0904, 0x5D); }},
    {"SceneVint", false, [] { g_ram[0x0900] = 6; }},
    {"ShowVint", false, [] { g_ram[0x0900] = 2; }},
    // The show.
    {"ShowInit", false, no_setup},
    {"PutBricks", false, no_setup},
    {"ShowFrame", false, no_setup},
    {"ShowPads", false, no_setup},
    {"ShowScroll", false, no_setup},
    {"ShowSprites", false, no_setup},
    {"ShowStatus", false, no_setup},
    {"PutHex4", false, [] { g_cpu.d[0] = 0x0000BEEF; g_cpu.a[0] = 0xFF0780; }},
    {"ShowGlint", false, no_setup},
    {"ShowVint", false, no_setup},
    {"HintRaster", true, no_setup},
    {"LoadBest", false, no_setup},
    {"SaveBest", false, no_setup},
    {"PutCells4", false, no_setup},
    {"PauseFrame", false, no_setup},
    {"ShowIdle", false, [] { g_machine.vdp.v_counter = 220; }},   // past the raster bands: no poll
    {"ScMailbox", false, no_setup},
    // The scenes' parts on their own.
    {"VdpFill", false, no_setup},
    {"VdpCopy", false, no_setup},
    {"PutRun", false, no_setup},
    {"SceneBackdrop", false, no_setup},
    {"EnterH32", false, no_setup},
    {"EnterCells", false, no_setup},
    {"EnterColumns", false, no_setup},
    {"EnterDma", false, no_setup},
    {"EnterMasks", false, no_setup},
    {"EnterInterlace", false, no_setup},
    {"EnterShadow", false, no_setup},
    {"ScrollAll", false, no_setup},
    {"Coins", false, [] {
         // Pins A1 to an address in work RAM and gives D1 to D4 and D6 fixed values, in place of
         // whatever the seeded state left in them.
         g_cpu.a[1] = 0xFF0300;
         g_cpu.d[6] = 3;
         g_cpu.d[1] = 0x100; g_cpu.d[2] = 0x80; g_cpu.d[3] = 0x10; g_cpu.d[4] = 0;
     }},
    {"FrameNone", false, no_setup},
    {"FrameH32", false, no_setup},
    {"FrameCells", false, no_setup},
    {"FrameColumns", false, no_setup},
    {"FrameDma", false, no_setup},
    {"FrameMasks", false, no_setup},
    {"FrameInterlace", false, no_setup},
    {"FrameShadow", false, no_setup},
    {"DmaTiles", false, no_setup},
};

// The parameter is an index into kCases rather than the row itself, because the seed and the test
// name are made from the index too.
class RoutineEquivalence : public testing::TestWithParam<int> {};

// Both runs work on the same global machine, so they go one after the other: capture the start,
// run natively, capture, restore the start, interpret, capture again and compare the two results.
TEST_P(RoutineEquivalence, NativeMatchesTheInterpreter) {
    ASSERT_TRUE(routine_load_image()) << "build the gridholt_cartridge target first";
    const Case& c = kCases[GetParam()];
    const uint32_t addr = routine_symbol(c.label);
    // A label the symbol file does not know would come back as address 0; stopping here keeps the
    // runs below from starting there.
    ASSERT_NE(addr, 0u) << c.label;
    ASSERT_NE(dispatch_lookup(addr), nullptr) << c.label << " has no translated routine";

    // The product wraps at 32 bits and gives each row its own repeatable seed: row 0 gets
    // 0x9E3779B9, row 1 gets 0x3C6EF372. The + 1 keeps row 0 from getting seed 0.
    routine_start_state(0x9E3779B9u * (GetParam() + 1));
    // Setup has to come before the capture. Its changes are then part of the start that is
    // restored for the interpreter; made later, they would reach the native run alone.
    c.setup();
    GuestSnapshot start;
    routine_capture(&start);

    if (c.handler) routine_native_handler(addr);
    else routine_native_call(addr);
    GuestSnapshot native;
    routine_capture(&native);
    // The captured counts are running totals, so the start is taken off to leave what this run
    // added. The interpreter's counts come back through the out-parameters and need no such step.
    native.insns -= start.insns;
    native.cycles -= start.cycles;

    // Undoes everything the native run changed; without it the interpreter would start from the
    // native result.
    routine_restore(start);
    GuestSnapshot interp;
    uint64_t insns = 0, cycles = 0;
    // A refused instruction ends the test here, as a half-finished interpreter state would only
    // give a misleading diff.
    ASSERT_TRUE(routine_interp_run(addr, c.handler, 0xFFFFFFFF, &insns, &cycles))
        << c.label << ": refused at $" << std::hex << g_m68ki_bad_pc;
    routine_capture(&interp);
    interp.insns = insns;
    interp.cycles = cycles;

    // The diff comes back as text, empty when the two agree, so a failure prints what differs.
    EXPECT_EQ(routine_diff(native, interp, c.handler), "") << c.label;
    // Two runs that did nothing would also agree; this demands that the routine really executed.
    EXPECT_GT(native.insns, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cartridge, RoutineEquivalence, testing::Range(0, static_cast<int>(std::size(kCases))),
                         [](const testing::TestParamInfo<int>& info) {
                             // The index keeps names unique where a label repeats: the two
                             // ObjectUpdate rows become ObjectUpdate_4 and ObjectUpdate_5.
                             return std::string(kCases[info.param].label) + "_" + std::to_string(info.param);
                         });

// Routines that park in a wait for VINT, run up to that yield natively and up to the wait's STOP on
// the interpreter. Natively the STOP is charged when the game parks and a JSR or BSR when its
// callee returns: the calls still open at the wait are not charged yet.
const char* const kWaitCases[] = {"MainLoop", "PauseScene", "PauseWait", "WaitVint", "WaitVint2",
                                  "WaitVint3", "WaitVint4", "WaitVintFall", "WaitVintPair", "WaitVintLate", "ScWaits"};
// The first word of the 68000's STOP instruction; the word after it is the value STOP loads into
// SR.
constexpr uint16_t kStopOpcode = 0x4E72;

class RoutineToTheWait : public testing::TestWithParam<int> {};

// The native side runs on a fiber until it parks. The interpreter side is stepped one instruction
// at a time up to the STOP, which is not executed: its effect on SR and its charges are added by
// hand before the comparison.
TEST_P(RoutineToTheWait, NativeMatchesTheInterpreter) {
    ASSERT_TRUE(routine_load_image());
    const char* label = kWaitCases[GetParam()];
    const uint32_t addr = routine_symbol(label);
    ASSERT_NE(addr, 0u) << label;
    ASSERT_NE(dispatch_lookup(addr), nullptr) << label << " has no translated routine";
    routine_start_state(0x85EBCA6Bu * (GetParam() + 1));
    // Set before the capture, so both sides start in supervisor mode with interrupt mask 3.
    g_cpu.sr = 0x2300;
    GuestSnapshot start;
    routine_capture(&start);

    // The lambda captures nothing and reads the address from this static. The assignment stands
    // apart from the declaration because a static's initializer runs once, while this body runs
    // for every parameter.
    static uint32_t s_addr;
    s_addr = addr;
    BodyFiber game([] { routine_native_call(s_addr); });
    ASSERT_EQ(game.resume(), kYieldWaitVint) << label;
    GuestSnapshot native;
    routine_capture(&native);
    native.insns -= start.insns;
    native.cycles -= start.cycles;

    routine_restore(start);
    // The stepping loop starts straight at the routine's address, so the return address a caller
    // would have left on the guest stack is pushed here.
    vantor_push_return(kReturnSentinel);
    uint32_t pc = addr;
    uint64_t insns = 0, cycles = 0;
    std::vector<int> open_calls;            // cycles of the JSRs and BSRs not yet returned from
    // The limit ends a run that never meets a STOP; the opcode check after the loop then fails the
    // test.
    while (insns < 2000000) {
        M68kDecoded rec;
        m68k_decode(pc, &rec);
        // Leaves pc on the STOP, so it can be decoded again after the loop for its operand.
        if (rec.words[0] == kStopOpcode) break;
        uint32_t next = 0;
        ASSERT_EQ(exec_one(&rec, &next), 0) << label << " at $" << std::hex << pc;
        insns += 1;
        const int c = routine_cycles_68000(rec);
        cycles += static_cast<uint64_t>(c);
        // Calls nest, so an RTS closes the most recent open one. The costs are kept, not just a
        // count, because a call's cycles depend on its addressing mode. An RTS with no call open
        // is the routine's own and must not pop an empty vector.
        if (rec.operation == kOpJsr || rec.operation == kOpBsr) open_calls.push_back(c);
        else if (rec.operation == kOpRts && !open_calls.empty()) open_calls.pop_back();
        // The 68000 has 24 address lines, so the top byte of the next address is dropped.
        pc = next & 0xFFFFFF;
    }
    M68kDecoded stop;
    m68k_decode(pc, &stop);
    ASSERT_EQ(stop.words[0], kStopOpcode) << label;
    // Does by hand what the unexecuted STOP would do to SR.
    g_cpu.sr = stop.words[1];
    GuestSnapshot interp;
    routine_capture(&interp);
    // Adds the STOP and takes off the calls still open. With 10 instructions and 120 cycles
    // stepped and one 18-cycle JSR open, this gives 10 + 1 - 1 = 10 instructions and 120 + 4 - 18
    // = 106 cycles.
    interp.insns = insns + 1 - open_calls.size();
    interp.cycles = cycles + 4;
    for (int c : open_calls) interp.cycles -= static_cast<uint64_t>(c);
    EXPECT_EQ(routine_diff(native, interp, false), "") << label;
    game.resume();  // released: the rest is not compared
}

// The label alone is the test name here, so a label may appear only once in kWaitCases.
INSTANTIATE_TEST_SUITE_P(Cartridge, RoutineToTheWait, testing::Range(0, static_cast<int>(std::size(kWaitCases))),
                         [](const testing::TestParamInfo<int>& info) { return std::string(kWaitCases[info.param]); });

// Translated routines the comparisons leave out: each leaves what the runtime's edge paths, not the
// 68000, decide (cartridge_scenarios_test runs each through the frame step).
const struct {
    const char* label;
    // Written for the reader; the coverage test takes only the label.
    const char* why;
} kNotCompared[] = {
    {"Entry", "the start-up chain below"},
    {"Init", "the start-up chain below"},
    {"InitVars", "the start-up chain below"},
    {"ScStatus", "polls the VDP status until a vertical blank the frame step supplies"},
    {"ScStack", "a callee leaves a long on the stack: the native stack check answers"},
    {"PushExtra", "that callee"},
    {"ScRamCode", "RAM code runs on the interpreter natively too"},
    {"ScUClean", "calls untranslated code: a floor capsule"},
    {"ScUPop", "calls untranslated code: a declined capsule"},
    {"ScURefused", "calls untranslated code: a refused capsule"},
    {"ScUInterior", "a computed call to an interior label: a declined capsule"},
    {"ScUBraw", "a computed call into untranslated code: a dispatch miss"},
    {"ScLineA", "a line-A opcode stops the run"},
    {"ScDiv0", "a zero divide stops the run"},
    {"ScRecurse", "endless recursion: the native stack runaway stops the run"},
    {"Recurse", "that recursion"},
    {"TailSelf", "an endless jump: the tail-dispatch runaway stops the run"},
    {"RegLoop", "an endless loop: the instruction watchdog stops the run"},
    {"BusLoop", "an endless loop: the bus-access watchdog stops the run"},
    {"MailboxLoop", "an answer that never comes: the no-progress guard stops the run"},
    {"TaskReturn", "switches to the main stack the task code saved"},
};

// Checks from the translator's list towards the three tables. The other direction is covered for
// compared routines by their own tests, which fail when a label has no dispatch entry.
TEST(RoutineCoverage, EveryTranslatedRoutineIsComparedOrSaysWhyNot) {
    std::set<std::string> covered;
    for (const Case& c : kCases) covered.insert(c.label);
    for (const char* w : kWaitCases) covered.insert(w);
    for (const auto& n : kNotCompared) covered.insert(n.label);
    std::istringstream list(test_read_file(test_source_path("cartridge/translated.txt")));
    int routines = 0;
    for (std::string line; std::getline(list, line);) {
        // Cuts a trailing comment. Without a '#', find returns npos and substr keeps the whole
        // line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string label;
        // Blank and comment-only lines hold no word and are not counted; on other lines only the
        // first word is the label.
        if (!(words >> label)) continue;
        ++routines;
        EXPECT_TRUE(covered.count(label)) << label << " is translated but neither compared nor listed as left out";
    }
    // An empty list would pass the loop without checking anything, so a minimum count is required.
    EXPECT_GT(routines, 80);
}

// The start-up chain from the reset entry to the main loop's first wait for VINT.
TEST(RoutineEquivalenceChain, StartUpToTheFirstWaitMatchesTheInterpreter) {
    ASSERT_TRUE(routine_load_image());
    routine_start_state(12345);
    // A 68000 leaves reset in supervisor mode with all maskable interrupts masked.
    g_cpu.sr = 0x2700;
    // At reset the 68000 loads its stack pointer from the first long of the ROM, high byte first:
    // bytes 00 FF FC 00 give 0x00FFFC00. The first byte is widened to unsigned so that shifting it
    // by 24 cannot overflow a signed int.
    g_cpu.a[7] = (uint32_t{g_rom[0]} << 24) | (g_rom[1] << 16) | (g_rom[2] << 8) | g_rom[3];
    GuestSnapshot start;
    routine_capture(&start);

    BodyFiber game([] { ktb_call_entry_point(); });
    ASSERT_EQ(game.resume(), kYieldWaitVint);
    GuestSnapshot native;
    routine_capture(&native);
    native.insns -= start.insns;
    native.cycles -= start.cycles;

    routine_restore(start);
    const uint32_t wait = routine_symbol("WaitVint");
    // The interpreter starts at the entry address itself. No return address is pushed, as a reset
    // has no caller.
    uint32_t pc = 0x000200;
    uint64_t insns = 0, cycles = 0;
    // Stops on reaching the wait's address, before its STOP is executed, or at the limit; the
    // assertion after the loop tells the two apart.
    while (pc != wait && insns < 2000000) {
        M68kDecoded rec;
        m68k_decode(pc, &rec);
        uint32_t next = 0;
        ASSERT_EQ(exec_one(&rec, &next), 0) << std::hex << pc;
        insns += 1;
        cycles += static_cast<uint64_t>(routine_cycles_68000(rec));
        pc = next & 0xFFFFFF;
    }
    ASSERT_EQ(pc, wait);
    // Written as a constant, not read from the decoded STOP as in RoutineToTheWait, so it has to
    // follow the operand of WaitVint's STOP.
    g_cpu.sr = 0x2500;                      // the wait's STOP
    GuestSnapshot interp;
    routine_capture(&interp);
    // Parked in the wait: its STOP is charged, the main loop's JSR ($009A).W (18) not yet; a JSR is
    // charged when its callee returns.
    interp.insns = insns - 1 + 1;
    // With 1000 cycles stepped this gives 1000 - 18 + 4 = 986. The 18 stands for that single open
    // call, so a change in how the main loop reaches the wait needs a new figure.
    interp.cycles = cycles - 18 + 4;
    EXPECT_EQ(routine_diff(native, interp, false), "");
    // Agreement alone would also hold if both sides went wrong in the same way, so two results of
    // the start-up are checked against fixed values.
    EXPECT_EQ(native.ram[0xF80C], 0x12);    // boot magic stored
    EXPECT_EQ(native.machine.vdp.reg[1], 0x74);
}

}  // namespace
