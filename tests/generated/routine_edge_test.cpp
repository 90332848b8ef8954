// Hand-worked cases of the translated routines: spans and the threshold, waits inside handlers,
// spin-read yields, stack reconciliation, the task chain on its own stack, RAM stubs and the
// fatal stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/calls.h"
#include "machine/dispatch.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/cycle_table.h"
#include "machine/m68k_interp.h"
#include "machine/m68k_memory.h"
#include "machine/poll_repeat.h"
#include "tests/machine/core_fixture.h"
#include "tests/generated/routine_fixture.h"
#include "tests/support/test_support.h"

namespace {

class RoutineEdge : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(routine_load_image());
        routine_start_state(777);
    }
};

// ClampX: LEA abs.L + MOVEA.L (span 16), MOVE.W d16(A1) 12, CMP.W (A0) 8, BLS 10, MOVE.W (A0) 8, RTS 16.
TEST_F(RoutineEdge, SpanIsChargedAsOneBlockUnlessItWouldCrossTheThreshold) {
    struct { uint32_t accumulator; int32_t interleave; int32_t cycles_left; uint64_t spans; } cases[] = {
        {0, 0, 0, 1},
        {kVblankThreshold - 10, 0, 0, 1},       // outside a chunk no check inside the span could act
        {kVblankThreshold - 10, 1, 1000, 1},    // in a chunk below the budget level
        {kBudgetCheckLevel, 1, 10, 0},          // the budget would run out inside the span
    };
    for (const auto& c : cases) {
        routine_start_state(777);
        core_ram_put16(0x0052, 400);          // object 1's x, above the limit 319
        g_cycle_accumulator = c.accumulator;
        g_native_register_budget.interleave = c.interleave;
        g_native_register_budget.cycles_left = c.cycles_left;
        g_native_register_budget.cycle_stamp = g_audio_cycle_counter;
        const uint32_t cycles0 = g_audio_cycle_counter;
        routine_native_call(routine_symbol("ClampX"));
        EXPECT_EQ(g_native_span_count, c.spans) << c.accumulator;
        EXPECT_EQ(g_native_insn_count, 7u);
        EXPECT_EQ(g_audio_cycle_counter - cycles0, 16u + 12 + 8 + 10 + 8 + 16);
        EXPECT_EQ(g_cpu.d[1] & 0xFFFF, 319u);
        EXPECT_EQ(g_cpu.a[1], 0xFF0050u);
    }
}

TEST_F(RoutineEdge, WaitCalledFromAHandlerReturnsAtOnce) {
    g_native_register_budget.vblank_service = 1;
    // The main loop's wait stores mask 5 (VINT wakes it on a console), the others mask 7.
    const struct {
        const char* wait;
        uint16_t mask;
    } waits[] = {{"WaitVint", 0x0500}, {"WaitVint2", 0x0700}, {"WaitVint3", 0x0700}, {"WaitVint4", 0x0700},
                 {"WaitVintLate", 0x0700}};
    for (const auto& [wait, mask] : waits) {
        const uint64_t insns = g_native_insn_count;
        const uint32_t cycles = g_audio_cycle_counter;
        s_yield_site = kYieldNone;
        routine_native_call(routine_symbol(wait));
        EXPECT_EQ(s_yield_site, kYieldNone) << wait;
        EXPECT_EQ(g_native_insn_count - insns, 2u) << wait;     // STOP and RTS
        EXPECT_EQ(g_audio_cycle_counter - cycles, 4u + 16) << wait;
        EXPECT_EQ(g_cpu.sr & 0x0700, mask) << wait;
    }
    EXPECT_EQ(g_cpu.sr, 0x2712);
}

TEST_F(RoutineEdge, WaitOutsideHandlersParksAtSiteOneAndReturnsWhenResumed) {
    BodyFiber game([] { routine_native_call(routine_symbol("WaitVintPair")); });
    EXPECT_EQ(game.resume(), kYieldWaitVint);
    EXPECT_EQ(g_cpu.sr, 0x2711);
    EXPECT_EQ(game.resume(), kYieldWaitVint);       // falls into the second wait
    EXPECT_EQ(g_cpu.sr, 0x2712);
    EXPECT_EQ(game.resume(), kYieldEntryReturned);
    EXPECT_TRUE(game.finished());
}

TEST_F(RoutineEdge, StatusPollYieldsAtSiteThreeOnThe257thReadAndContinues) {
    g_machine.vdp.vblank = 0;
    BodyFiber game([] { routine_native_call(routine_symbol("ScStatus")); });
    EXPECT_EQ(game.resume(), kYieldSpinRead);
    EXPECT_EQ(g_cpu.d[1], 257u);                    // reads so far, the yielding one included
    g_machine.vdp.vblank = 1;
    EXPECT_EQ(game.resume(), kYieldEntryReturned);
    EXPECT_EQ(core_ram_get32(0xF834), 257u);
}

// ShowIdle polls the HV counter in line chunks; the test is the scheduler, moving the counter
// between chunks and serving a chunk itself where the parked poll allows, as the frame step does.
// Each yield is recorded with every count the passes leave; *resumed counts the game's runs.
std::vector<std::string> show_idle_chunks(bool reference, uint32_t accumulator, int32_t chunk,
                                          const std::vector<int16_t>& lines, int* resumed) {
    *resumed = 0;
    routine_start_state(777);
    g_m68k_reference_paths = reference;
    g_ram[0xF800] = 0;                              // no scenario asked for
    g_cycle_accumulator = accumulator;
    g_machine.vdp.v_counter = lines[0];
    const uint64_t reads0 = s_bus_access_total, hybrid0 = g_hybrid_cycle_counter;
    NativeRegisterBudget& b = g_native_register_budget;
    BodyFiber game([] { routine_native_call(routine_symbol("ShowIdle")); });
    std::vector<std::string> trace;
    for (size_t k = 1;; ++k) {
        b.interleave = 1;
        b.cycles_left = chunk;
        b.cycle_stamp = g_audio_cycle_counter;
        b.insn_mark = g_native_insn_count;
        const bool served = m68k_poll_chunk();
        const int32_t site = served ? s_yield_site : game.resume();
        *resumed += served ? 0 : 1;
        char row[200];
        std::snprintf(row, sizeof row, "site=%d insns=%llu cycles=%u acc=%u left=%d stamp=%u d0=%08X d7=%08X sr=%04X "
                      "reads=%llu hybrid=%llu watchdog=%u pc=%06X",
                      site, static_cast<unsigned long long>(g_native_insn_count), g_audio_cycle_counter,
                      g_cycle_accumulator, b.cycles_left, b.cycle_stamp, g_cpu.d[0], g_cpu.d[7], g_cpu.sr,
                      static_cast<unsigned long long>(s_bus_access_total - reads0),
                      static_cast<unsigned long long>(g_hybrid_cycle_counter - hybrid0), s_watchdog_counter, g_cpu.pc);
        trace.push_back(row);
        if (site == kYieldEntryReturned || trace.size() > 1000) break;
        g_machine.vdp.v_counter = lines[std::min(k, lines.size() - 1)];
    }
    g_m68k_reference_paths = 0;
    return trace;
}

TEST_F(RoutineEdge, CountedPollPassesLeaveWhatRunningThemLeaves) {
    // A counter moved at a yield inside a pass (past the budget level every instruction checks)
    // must stop the counting: the register holds the old reading.
    const struct {
        uint32_t accumulator;
        int32_t chunk;
        std::vector<int16_t> lines;
    } cases[] = {
        {0, 488, {100, 101, 102, 103, 216}},
        {0, 488, {100, 100, 100, 101, 101, 7}},   // lines that keep their reading
        {0, 61, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 216}},   // chunks shorter than a pass
        {kBudgetCheckLevel - 2000, 488, {60, 61, 62, 63, 64, 65, 66, 67, 216}},       // crossing the epilogue level
        {kBudgetCheckLevel + 1000, 488, {100, 101, 101, 102, 7}},
        {kBudgetCheckLevel - 700, 301, {9, 9, 10, 11, 12, 13, 14, 215, 216}},
        {0, 100000, {50}},                          // the loop counter runs out first
        {kBudgetCheckLevel - 50000, 100000, {50}},
    };
    for (const auto& c : cases) {
        int ran_resumed = 0, counted_resumed = 0;
        const std::vector<std::string> ran = show_idle_chunks(true, c.accumulator, c.chunk, c.lines, &ran_resumed);
        EXPECT_EQ(g_native_poll_passes, 0u);
        const std::vector<std::string> counted =
            show_idle_chunks(false, c.accumulator, c.chunk, c.lines, &counted_resumed);
        EXPECT_GT(g_native_poll_passes, 0u) << c.accumulator;
        EXPECT_EQ(counted, ran) << c.accumulator << " " << c.chunk;
        EXPECT_EQ(ran_resumed, static_cast<int>(ran.size()));
        if (c.chunk < 1000 && c.accumulator < kBudgetCheckLevel) {
            EXPECT_LT(counted_resumed, ran_resumed) << c.accumulator;
        }
    }
}

TEST_F(RoutineEdge, CalleeLeavingAnExtraLongIsReconciledAndTheScenarioRestoresA7) {
    unsetenv("GENESIS_STRICT_JSR_STACK");
    const uint32_t a7 = g_cpu.a[7];
    routine_native_call(routine_symbol("ScStack"));
    EXPECT_EQ(g_cpu.a[7], a7);
    EXPECT_EQ(core_ram_get32(0xF830), a7 - 4);      // the stack probe saw the pushed return address
}

TEST_F(RoutineEdge, StrictStackStopsWithExitThreeAndTheSiteLine) {
    char line[160];
    std::snprintf(line, sizeof line, "JSR stack mismatch at \\$%06X -> \\$%06X: pre=\\$00FFFCFC slot=\\$00FFFCF8 post=\\$00FFFCF4",
                  routine_symbol("ScStack") + 4, routine_symbol("PushExtra"));
    EXPECT_EXIT(
        {
            setenv("GENESIS_STRICT_JSR_STACK", "1", 1);
            routine_native_call(routine_symbol("ScStack"));
        },
        testing::ExitedWithCode(3), line);
}

TEST_F(RoutineEdge, TaskChainRunsOnItsOwnStackAndComesBack) {
    const uint32_t a7 = g_cpu.a[7];
    core_ram_put16(0xF82A, 41);                     // task state
    routine_native_call(routine_symbol("TaskSwitch"));
    EXPECT_EQ(g_guest_stack_mode, 0);
    EXPECT_EQ(g_cpu.a[7], a7);
    EXPECT_EQ(core_ram_get32(0xF81C) & 0xFFFFFF, a7 - 4); // main stack saved at the slot
    EXPECT_EQ(g_ram[0xF82A] << 8 | g_ram[0xF82B], 42);
    // The task stack held the chain's return addresses: $004416 pushed below $004B00 and $004088.
    EXPECT_EQ(core_ram_get32(0xFAF8), 0x004B00u);
    EXPECT_EQ(core_ram_get32(0xFAFC), 0x004088u);
    EXPECT_EQ(core_ram_get32(0xFAF4), 0x004416u);
}

TEST_F(RoutineEdge, RamStubsAndRamCodeRun) {
    core_ram_put16(0xF83A, 0);
    core_ram_put16(0xF680, 5);
    routine_native_call(routine_symbol("ScRamCode"));
    EXPECT_EQ(g_ram[0xF83A] << 8 | g_ram[0xF83B], 1);     // the RAM routine ran once
    EXPECT_EQ(g_ram[0xF680] << 8 | g_ram[0xF681], 6);     // the abs.W stub reached $000E28
    EXPECT_EQ(g_cpu.d[0], 5u);
    EXPECT_EQ(g_ram[0xF814] << 8 | g_ram[0xF815], 1);
}

TEST_F(RoutineEdge, ZeroDivisorStopsWithVectorFiveAtTheDivide) {
    EXPECT_DEATH(routine_native_call(routine_symbol("ScDiv0")), "\\[ILLEGAL\\] m68k trap vec=5 pc=004902 opcode=0000");
}

TEST_F(RoutineEdge, LineAStopsWithVectorTen) {
    char line[80];
    std::snprintf(line, sizeof line, "\\[ILLEGAL\\] m68k trap vec=10 pc=%06X opcode=A5A5", routine_symbol("ScLineA") + 2);
    EXPECT_DEATH(routine_native_call(routine_symbol("ScLineA")), line);
}

TEST_F(RoutineEdge, VintHandlerCountsAndLeavesTheRegisters) {
    const M68kState before = g_cpu;
    const uint32_t count = core_ram_get32(0x859C);
    routine_native_handler(routine_symbol("VintHandler"));
    EXPECT_EQ(core_ram_get32(0x859C), count + 1);
    EXPECT_EQ(g_cpu.a[7], before.a[7]);
    for (int r = 0; r < 7; ++r) EXPECT_EQ(g_cpu.a[r], before.a[r]) << r;
    for (int r = 0; r < 8; ++r) EXPECT_EQ(g_cpu.d[r], before.d[r]) << r;
    EXPECT_EQ(g_cpu.pc, 0x000E4Eu);
}

}  // namespace

namespace {

TEST(RoutineTable, ListsTheTranslatedRoutinesAndLeavesTheScenarioCodeOut) {
    ASSERT_GT(s_dispatch_table_rows, 1u);
    const uint32_t n = s_dispatch_table_rows - 1;
    EXPECT_EQ(s_dispatch_table[n].address, 0u);
    EXPECT_EQ(s_dispatch_table[n].routine, nullptr);
    EXPECT_EQ(s_dispatch_table[0].address, 0x000080u);
    EXPECT_EQ(s_dispatch_table[n - 1].address, 0x0B5B34u);
    for (uint32_t i = 1; i < n; ++i) EXPECT_LT(s_dispatch_table[i - 1].address, s_dispatch_table[i].address);
    for (uint32_t a : {0x000200u, 0x00028Cu, 0x000DF0u, 0x000E44u, 0x000082u, 0x00008Au, 0x000092u, 0x00009Au,
                       0x074C4Eu, 0x074C52u, 0x01AC72u, 0x01ACB2u, 0x003F68u, 0x004088u, 0x004000u, 0x004406u,
                       0x004416u, 0x0048F2u, 0x004B00u, 0x01DF9Cu, 0x01DFD6u, 0x01E53Au, 0x03C0BCu, 0x01DE3Au,
                       0x01CB76u, 0x01CAF8u, 0x06E258u, 0x016A16u, 0x01EF9Cu, 0x0148CAu, 0x016450u, 0x06EC4Cu,
                       0x00043Au, 0x01640Au, 0x01CBFEu, 0x014B0Cu, 0x014BD0u, 0x01B09Eu})
        EXPECT_NE(dispatch_lookup(a), nullptr) << std::hex << a;
    for (const char* untranslated : {"UClean", "UPop", "URefused", "UJumpTable", "UHandler", "BlitWordsInner", "ErrorTrap"}) {
        const uint32_t a = routine_symbol(untranslated);
        ASSERT_NE(a, 0u) << untranslated;
        EXPECT_EQ(dispatch_lookup(a), nullptr) << untranslated;
    }
}

// The committed routines are what the translator makes of the built image (skipped without python3).
TEST(RoutineTable, CommittedRoutinesMatchTheTranslator) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string out = test_make_temp_dir("translate");
    const std::string cmd = std::string("python3 '") + GRIDHOLT_SOURCE_DIR + "/tools/m68k_translate.py' '" +
                            test_binary_path("cartridge/gridholt.bin") + "' '" + test_binary_path("cartridge/gridholt.sym") +
                            "' '" + GRIDHOLT_SOURCE_DIR + "/cartridge/translated.txt' '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(test_read_file(entry.path().string()), test_read_file(test_source_path("generated/" + name)))
            << "generated/" << name << " differs from the translator's output: run tools/m68k_translate.py";
        ++files;
    }
    EXPECT_GT(files, 3);
    for (const auto& entry : std::filesystem::directory_iterator(test_source_path("generated"))) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("m68k_routines_", 0) == 0) {
            EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << "stale generated/" << name;
        }
    }
}

}  // namespace

// The floor charges what the translation charges: every translated instruction has its row, the
// rows are sorted, and each row's address decodes to an instruction the interpreter knows.
TEST(RoutineTable, CycleTableCoversEveryTranslatedInstruction) {
    if (!routine_load_image()) GTEST_SKIP() << "bundled cartridge not built";
    ASSERT_GT(k_m68k_cycle_rows, 100u);
    for (uint32_t i = 0; i < k_m68k_cycle_rows; ++i) {
        const CycleRow& r = k_m68k_cycles[i];
        if (i) {
            EXPECT_LT(k_m68k_cycles[i - 1].address, r.address);
        }
        EXPECT_EQ(m68k_translated_cycles(r.address), static_cast<int>(r.cycles)) << std::hex << r.address;
        M68kDecoded d{};
        m68k_decode(r.address, &d);
        EXPECT_NE(d.operation, 0u) << "undecodable at $" << std::hex << r.address;
        EXPECT_GT(r.cycles, 0u) << std::hex << r.address;
    }
    // Every routine's first instruction has a row; an address inside an instruction has none.
    for (uint32_t i = 0; i < dispatch_table_count(); ++i)
        EXPECT_GE(m68k_translated_cycles(s_dispatch_table[i].address), 0) << std::hex << s_dispatch_table[i].address;
    EXPECT_EQ(m68k_translated_cycles(0x000E44 + 2), -1) << "inside the main loop's first JSR";
}
