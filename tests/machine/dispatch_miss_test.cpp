// Dispatch misses over the bundled cartridge's untranslated code (UClean, UPop, URefused, the BRA.W
// table UJumpTable, UHandler, the interior label BlitWordsInner), entered as the drain loop does:
// a native caller has pushed its return address, or an interrupt handler's stack is current.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "diagnostics/stage_report.h"
#include "diagnostics/evidence.h"
#include "machine/calls.h"
#include "machine/dispatch.h"
#include "machine/dispatch_miss.h"
#include "machine/glue.h"
#include "machine/interrupts.h"
#include "machine/m68k_interp.h"
#include "guest/guest_state.h"
#include "tests/support/test_support.h"

namespace {

// SetUp stores kReturn here, so a routine entered by a miss finds the same stack as one reached by
// a native call.
constexpr uint32_t kEntrySp = 0xFFFD00;     // A7 after the native caller's push
constexpr uint32_t kReturn = 0x0020FA;      // the address that caller pushed
constexpr uint32_t kHandlerSp = 0xFFFFF8;
const char kDash[] = "\u2014";

// Filled once for the suite and then only read; SetUp checks for UClean in it to decide whether
// the tests can run.
std::map<std::string, uint32_t> s_labels;

// Gives the rows built by use_rows a non-null function, which sets them apart from the closing
// row.
void stub_routine() {}

// The high byte comes first, and the mask folds a work-RAM address into the 64 KiB array: 0xFFF83C
// reads g_ram[0xF83C] and g_ram[0xF83D].
uint32_t ram16(uint32_t a) { return (g_ram[a & 0xFFFF] << 8) | g_ram[(a + 1) & 0xFFFF]; }
void put16(uint32_t a, uint32_t v) { g_ram[a & 0xFFFF] = static_cast<uint8_t>(v >> 8); g_ram[(a + 1) & 0xFFFF] = static_cast<uint8_t>(v); }
void put32(uint32_t a, uint32_t v) { put16(a, v >> 16); put16(a + 2, v); }

std::string hex6(uint32_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%06X", v);
    return b;
}

// Linear search of one evidence row. A result of -1 means the address was not recorded, so callers
// assert i >= 0 before they use it as an index.
int evidence_index(int row, uint32_t address) {
    for (int i = 0; i < runtime_evidence_count(row); ++i)
        if (runtime_evidence_address(row, i) == address) return i;
    return -1;
}

class DispatchMissTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // An image of another size is not copied, so g_rom keeps its contents and memcpy cannot
        // run past kGameImageSize.
        const std::string image = test_read_file(test_binary_path("cartridge/gridholt.bin"));
        if (image.size() == kGameImageSize) std::memcpy(g_rom, image.data(), image.size());
        std::istringstream csv(test_read_file(test_binary_path("cartridge/annotations_from_disasm.csv")));
        std::string line;
        while (std::getline(csv, line)) {
            const size_t comma = line.find(',');
            // Skips the heading line and lines without a comma, because stoul throws on text that
            // is not a number.
            if (comma == std::string::npos || line.rfind("address", 0) == 0) continue;
            // The text before the first comma is read as hexadecimal and the rest of the line is
            // the label: "001234,Name" stores 0x1234 under Name.
            s_labels[line.substr(comma + 1)] = static_cast<uint32_t>(std::stoul(line.substr(0, comma), nullptr, 16));
        }
    }
    void SetUp() override {
        // Leaves before any state is touched; the test body is then skipped, but gtest still calls
        // TearDown.
        if (s_labels.count("UClean") == 0) GTEST_SKIP() << "bundled cartridge image or its symbols not built";
        std::memset(&g_cpu, 0, sizeof g_cpu);
        std::memset(g_ram, 0, sizeof g_ram);
        // Supervisor mode with interrupt mask 3.
        g_cpu.sr = 0x2300;
        g_cpu.a[7] = kEntrySp;
        put32(kEntrySp, kReturn);
        g_native_register_budget = NativeRegisterBudget{};
        g_native_register_budget.clock_divisor = 1;
        g_cycle_accumulator = 0;
        g_audio_cycle_counter = 0;
        g_frame_count = 0;
        runtime_evidence_init();
        // An empty list still installs the closing row, so no start address is known and each
        // tested address counts as a miss until a test names its own rows.
        use_rows({});
    }
    // The installed table is global, so the regular one goes back before the fixture and its rows_
    // are destroyed.
    void TearDown() override { dispatch_table_install(s_dispatch_table, s_dispatch_table_rows); }

    // Translated routines the miss lookup should see (none by default).
    void use_rows(std::initializer_list<uint32_t> starts) {
        // Rebuilds the list from nothing, so a second call replaces the rows of the first. The
        // length passed on includes the closing row.
        rows_.clear();
        for (uint32_t a : starts) rows_.push_back(DispatchRow{a, 0, stub_routine});
        rows_.push_back(DispatchRow{0, 0, nullptr});
        ASSERT_TRUE(dispatch_table_install(rows_.data(), static_cast<uint32_t>(rows_.size())));
    }
    uint32_t at(const char* label) { return s_labels.at(label); }
    // Runs the miss with stderr captured and overwrites *err, so after several calls the string
    // holds just the text of the latest one.
    int miss(uint32_t address, std::string* err) {
        testing::internal::CaptureStderr();
        const int r = log_dispatch_miss_body(address);
        *err = testing::internal::GetCapturedStderr();
        return r;
    }

    std::vector<DispatchRow> rows_;
};

TEST_F(DispatchMissTest, CleanRoutineRunsInACallCapsule) {
    const uint32_t m = at("UClean");
    // These counters are not reset by SetUp, so the test compares differences and not absolute
    // values.
    const uint64_t runs = gunit(kUnitFloorRuns), returns = g_m68ki_retired_capsule_returns;
    std::string err;
    EXPECT_EQ(miss(m, &err), 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(g_cpu.d[0], 1u);                          // results stay in the registers
    EXPECT_EQ(ram16(0xFFF83C), 1u);
    EXPECT_EQ(g_cpu.a[7], kEntrySp);                    // the native caller returns by itself
    EXPECT_EQ(gunit(kUnitFloorRuns) - runs, 1u);
    EXPECT_EQ(g_m68ki_retired_capsule_returns - returns, 1u);
    EXPECT_EQ(g_audio_cycle_counter, 4u + 4u);          // ADDQ.W and MOVEQ; the RTS is the caller's
    const int i = evidence_index(kEvidenceFloorCoverage, m);
    ASSERT_GE(i, 0);
    EXPECT_STREQ(runtime_evidence_comment(kEvidenceFloorCoverage, i), "session 1 frame 0");
}

TEST_F(DispatchMissTest, CapsuleThatPopsItsReturnAddressIsDeclinedAndNeverRunAgain) {
    const uint32_t m = at("UPop");
    // A marker that shows whether D1 is put back after the capsule has changed it.
    g_cpu.d[1] = 0x11111111;
    // The long above the return address. Once the routine has popped $0020FA, this is the value
    // its exit picks up, hence exit_pc=$ABCDEE in the message.
    put32(kEntrySp + 4, 0x00ABCDEE);
    std::string err;
    EXPECT_EQ(miss(m, &err), 0);
    EXPECT_EQ(err, "[FLOOR][UNSAFE] miss $" + hex6(m) + " (ran $" + hex6(m) +
                       "): capsule exit_pc != native loose-A7 return " + kDash +
                       " exit_pc=$ABCDEE expected_ret=$0020FA A7=$FFFD04 frame=0 " + kDash + " declined\n"
                       "dispatch miss: $" + hex6(m) + " (frame 0)\n");
    EXPECT_EQ(g_cpu.d[1], 0x11111111u);                 // registers as before the capsule
    EXPECT_EQ(g_cpu.a[7], kEntrySp);
    EXPECT_EQ(ram16(0xFFF83E), 1u);                     // its memory writes stay
    const int i = evidence_index(kEvidenceFloorUnsafe, m);
    ASSERT_GE(i, 0);
    // The evidence keeps the registers as the capsule left them: D1 is $000020FA, the popped
    // return address, although g_cpu.d[1] is already back at 0x11111111.
    EXPECT_STREQ(runtime_evidence_comment(kEvidenceFloorUnsafe, i),
                 ("session 1 frame 0 run_at $" + hex6(m) +
                  " exit_pc $ABCDEE expected_ret $0020FA A7 $FFFD04 D0 $00000000 D1 $000020FA A0 $00000000 A1 "
                  "$00000000 SR $2300: capsule exit_pc != native loose-A7 return").c_str());
    EXPECT_GE(evidence_index(kEvidenceDispatchMisses, m), 0);

    // For the second miss, an unchanged run count and a word at 0xFFF83E still equal to 1 show
    // that the routine was not entered again.
    const uint64_t runs = gunit(kUnitFloorRuns);
    EXPECT_EQ(miss(m, &err), 0);                        // blacklisted and already reported
    EXPECT_EQ(err, "");
    EXPECT_EQ(gunit(kUnitFloorRuns), runs);
    EXPECT_EQ(ram16(0xFFF83E), 1u);
}

TEST_F(DispatchMissTest, RefusedInstructionDeclinesTheCapsule) {
    const uint32_t m = at("URefused");
    std::string err;
    EXPECT_EQ(miss(m, &err), 0);
    // MOVEQ takes one word, so the refused opcode $4AFC is found at m + 2 while the miss itself is
    // reported at m.
    EXPECT_EQ(err, "[FLOOR] declined miss $" + hex6(m) + " (ran $" + hex6(m) + ", status 1, opcode $4AFC at $" +
                       hex6(m + 2) + ") " + kDash + " target not runnable code; blacklisted\n"
                       "dispatch miss: $" + hex6(m) + " (frame 0)\n");
    EXPECT_EQ(g_cpu.d[0], 0u);                          // the MOVEQ before ILLEGAL is undone
}

TEST_F(DispatchMissTest, InteriorLabelIsReportedInsideItsRoutine) {
    const uint32_t m = at("BlitWordsInner");
    // With BlitWords as the single known start, the inner label can be attributed to that routine.
    use_rows({at("BlitWords")});
    std::string err;
    EXPECT_EQ(miss(m, &err), 0);                        // MOVEM pops the caller's frame: unsafe
    EXPECT_NE(err.find("[FLOOR][UNSAFE] miss $" + hex6(m)), std::string::npos);
    EXPECT_NE(err.find("[dispatch] interior-label miss: $" + hex6(m) + " inside func $" + hex6(at("BlitWords")) +
                       " at frame 0 " + kDash + " likely JMP-table into uniform instruction sequence (e.g. Duff's "
                       "device). Recompiler should emit an in-function switch, not call_by_address.\n"),
              std::string::npos);
    // The interior-label report takes the place of the plain miss line, and the evidence goes to
    // kEvidenceInteriorLabels.
    EXPECT_EQ(err.find("dispatch miss:"), std::string::npos);
    EXPECT_GE(evidence_index(kEvidenceInteriorLabels, m), 0);
}

TEST_F(DispatchMissTest, BranchTableEntryInsideARoutineIsAPlainMiss) {
    // A BRA.W takes four bytes, so + 4 is the second entry of the table.
    const uint32_t m = at("UJumpTable") + 4;           // BRA.W URefused
    use_rows({at("UJumpTable")});
    std::string err;
    EXPECT_EQ(miss(m, &err), 0);
    EXPECT_NE(err.find("[FLOOR] declined miss $" + hex6(m)), std::string::npos);
    EXPECT_NE(err.find("dispatch miss: $" + hex6(m) + " (frame 0)\n"), std::string::npos);
    // The address lies past a known start just as BlitWordsInner does, yet it must not be reported
    // as an interior label.
    EXPECT_EQ(err.find("interior-label"), std::string::npos);
    const int i = evidence_index(kEvidenceDispatchMisses, m);
    ASSERT_GE(i, 0);
    // sp_ret is the long on top of the guest stack, here the kReturn that SetUp stored at
    // kEntrySp.
    EXPECT_STREQ(runtime_evidence_comment(kEvidenceDispatchMisses, i), "session 1 frame 0 sp_ret $0020FA");
}

TEST_F(DispatchMissTest, VectorAddressIsOnlyReportedAndUnmappedSpaceIgnored) {
    const uint64_t runs = gunit(kUnitFloorRuns);
    g_frame_count = 12;
    std::string err;
    EXPECT_EQ(miss(0x000000, &err), 0);
    EXPECT_EQ(err, "dispatch miss: $000000 (frame 12)\n");
    // The same address a second time gives no text, since a miss is printed once.
    EXPECT_EQ(miss(0x000000, &err), 0);
    EXPECT_EQ(err, "");
    // This address returns 0 without a message even on its first miss.
    EXPECT_EQ(miss(0x200000, &err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(gunit(kUnitFloorRuns), runs);
}

TEST_F(DispatchMissTest, RamStubLeadsToItsRomTarget) {
    const uint32_t stub = 0xFFF900;
    // 0x4EF9 is the opcode of JMP with an absolute long address; the 32-bit target follows at stub
    // + 2.
    put16(stub, 0x4EF9);                                // JMP UClean.L
    put32(stub + 2, at("UClean"));
    std::string err;
    EXPECT_EQ(miss(stub, &err), 1);
    EXPECT_EQ(err, "");
    // The same results as a direct miss on UClean, which shows that the jump was followed into the
    // cartridge.
    EXPECT_EQ(g_cpu.d[0], 1u);
    EXPECT_EQ(ram16(0xFFF83C), 1u);
}

TEST_F(DispatchMissTest, RamStubIntoUnmappedSpaceRunsTheRamCodeItself) {
    const uint32_t stub = 0xFFF910;
    put16(stub, 0x4EF9);                                // JMP $400000.L
    put32(stub + 2, 0x00400000);
    std::string err;
    EXPECT_EQ(miss(stub, &err), 0);
    // The "ran" address is the stub's own, so its target was not taken as the start. The whole
    // text is compared, so a RAM miss also prints no "dispatch miss:" line. kDash is wrapped in
    // std::string because a literal and a char array cannot be joined with +.
    EXPECT_EQ(err, "[FLOOR] declined miss $FFF910 (ran $FFF910, status 3, opcode $0000 at $000000) " +
                       std::string(kDash) + " target not runnable code; blacklisted\n");
}

TEST_F(DispatchMissTest, MissingInterruptHandlerRunsToItsRte) {
    const uint32_t m = at("UHandler");
    // A miss inside a handler is set up by three values: vblank_service is on, and A7 equals
    // s_irq_entry_sp. No return address is pushed for it.
    g_native_register_budget.vblank_service = 1;
    g_cpu.a[7] = kHandlerSp;
    s_irq_entry_sp = kHandlerSp;
    std::string err;
    EXPECT_EQ(miss(m, &err), 1);
    EXPECT_EQ(err, "");
    EXPECT_EQ(ram16(0xFFF840), 1u);
    EXPECT_EQ(g_cpu.a[7], kHandlerSp);                  // the RTE is left to interrupt delivery
    // The sum is 32. Unlike the RTS of UClean, which is left out of the count, the RTE is included
    // although A7 has not moved.
    EXPECT_EQ(g_audio_cycle_counter, 4u + 8u + 20u);   // ADDQ.W, ADDQ.L, and the RTE charged
    EXPECT_GE(evidence_index(kEvidenceFloorCoverage, m), 0);

    const uint32_t refused = 0x0FF000;                  // free cartridge space: MOVEQ #2,D0 / ILLEGAL
    g_rom[refused] = 0x70; g_rom[refused + 1] = 0x02;
    g_rom[refused + 2] = 0x4A; g_rom[refused + 3] = 0xFC;
    // Differs from the 2 that the MOVEQ loads, so the last check can tell a restored D0 from a
    // changed one.
    g_cpu.d[0] = 7;
    EXPECT_EQ(miss(refused, &err), 0);
    EXPECT_EQ(err, "[FLOOR] declined interrupt-handler miss $" + hex6(refused) + " (status 1, opcode $4AFC at $" +
                       hex6(refused + 2) + "); blacklisted\n");
    EXPECT_EQ(g_cpu.d[0], 7u);
}

TEST_F(DispatchMissTest, MissInsideACapsuleIsOnlyReported) {
    // Pretends that a capsule is already running, so a further miss must not start another one.
    s_in_floor = 1;
    const uint32_t m = at("UClean");
    std::string err;
    EXPECT_EQ(miss(m, &err), 0);
    EXPECT_EQ(err, "dispatch miss: $" + hex6(m) + " (frame 0)\n");
    // UClean adds 1 to this word when it runs, so 0 proves that it did not.
    EXPECT_EQ(ram16(0xFFF83C), 0u);
    // In the same situation a miss in RAM is not even printed.
    EXPECT_EQ(miss(0xFF1000, &err), 0);
    EXPECT_EQ(err, "");
    // The flag is global and SetUp does not assign it, so a value left at 1 could reach the next
    // test.
    s_in_floor = 0;
}

}  // namespace
