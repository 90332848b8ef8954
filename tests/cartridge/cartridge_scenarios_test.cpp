// The cartridge's scenarios run through the guest frame step with the real scheduler, bus and
// interpreter floor: each is picked with the selector byte after start-up.
#include <csignal>
#include <cstdlib>

#include "machine/m68k_interp.h"
#include "tests/cartridge/cartridge_boot.h"

namespace {

using namespace cart;

TEST_F(CartridgeScenario, ParkedInMaskSevenWaitsAndReleasedEachFrame) {
    // With an empty dispatch table there are no translated functions to run, so the test skips
    // before boot().
    if (dispatch_table_count() == 0) GTEST_SKIP();
    boot();
    // Read after start-up, so that interrupts taken during boot() do not count towards the five.
    const uint32_t before = vint_count();
    run_scenario(1, 20);
    EXPECT_EQ(ram16(0xF838), 5u);
    EXPECT_GE(ram32(0xF814), before + 5);
}

TEST_F(CartridgeScenario, StatusPollYieldsAtTheSpinSite) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    boot();
    const uint64_t spins = g_spin_yields;
    run_scenario(2, 10);
    EXPECT_GT(ram32(0xF834), 256u);
    EXPECT_GT(g_spin_yields, spins);
}

TEST_F(CartridgeScenario, MailboxPollWithTheZ80HeldInResetEndsThroughTheFallback) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    boot();
    // Capture begins after boot(), so start-up output cannot supply the expected line.
    testing::internal::CaptureStderr();
    run_scenario(3, 600);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_GE(g_z80poll_yields, 256u);
    EXPECT_GE(g_z80poll_fallback_hits, 1u);
    EXPECT_NE(err.find("256-poll yield bound fired; answering $00"), std::string::npos) << err;
}

TEST_F(CartridgeScenario, StackMismatchIsReconciledAndPlayGoesOn) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    boot();
    run_scenario(4, 5);
}

TEST_F(CartridgeScenario, RamStubsAndRamCode) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    boot();
    run_scenario(5, 5);
    EXPECT_EQ(ram16(0xF83A), 1u);
    EXPECT_EQ(ram16(0xF814), 1u);
}

// A row turns on one or both checks: scenario 7 has a counter and a message, 6 and 11 only a
// counter, 8 to 10 only a message.
struct MissCase {
    uint8_t scenario;
    uint32_t counter;           // work-RAM word the untranslated code counts in, 0 none
    uint32_t counted;           // its expected value
    const char* message;        // expected on stderr, "" none
};

TEST_F(CartridgeScenario, UntranslatedCodeGoesThroughTheDispatchMissPath) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    boot();
    // The rows below keep pointers into these buffers, so they must stay in scope until the loop
    // ends. Taking addresses from the symbols lets labels move when the cartridge is rebuilt.
    char interior[96], braw[64], refused[64], unsafe[64];
    std::snprintf(interior, sizeof interior, "[dispatch] interior-label miss: $%06X inside func $%06X",
                  cartridge_symbol("BlitWordsInner"), cartridge_symbol("BlitWords"));
    // The miss is expected four bytes past the label: a label at $001000 gives "dispatch miss:
    // $001004".
    std::snprintf(braw, sizeof braw, "dispatch miss: $%06X", cartridge_symbol("UJumpTable") + 4);
    std::snprintf(refused, sizeof refused, "[FLOOR] declined miss $%06X", cartridge_symbol("URefused"));
    std::snprintf(unsafe, sizeof unsafe, "[FLOOR][UNSAFE] miss $%06X", cartridge_symbol("UPop"));
    const MissCase cases[] = {
        {6, 0xF83C, 1, ""},
        {7, 0xF83E, 1, unsafe},
        {8, 0, 0, refused},
        {9, 0, 0, interior},
        {10, 0, 0, braw},
        {11, 0xF840, 1, ""},
    };
    for (const MissCase& c : cases) {
        // A capture per row keeps one scenario's message from satisfying the check of the next.
        testing::internal::CaptureStderr();
        run_scenario(c.scenario, 5);
        if (c.scenario == 11) frames(2);      // the handler scenario runs at the next VINT
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.counter) {
            EXPECT_EQ(ram16(c.counter), c.counted) << "scenario " << int(c.scenario);
        }
        // This looks at the first character, so a row without a message must give "" and not null.
        if (*c.message) {
            EXPECT_NE(err.find(c.message), std::string::npos) << "scenario " << int(c.scenario) << ":\n" << err;
        }
    }
}

// The pattern serves first as a printf format and then as a regular expression, so literal
// brackets and dollar signs carry backslashes and a literal percent sign would need doubling.
struct FatalCase {
    uint8_t scenario;
    bool aborts;                // SIGABRT, else exit status 2
    const char* pattern;        // may hold one %06X: the address of `label` + `offset`
    const char* label;
    uint32_t offset;
};

class CartridgeFatal : public CartridgeScenario, public testing::WithParamInterface<FatalCase> {};

TEST_P(CartridgeFatal, StopsTheRun) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    const FatalCase c = GetParam();
    char pattern[160];
    // Without a label the argument is 0 and goes unused, as those patterns have no conversion.
    // With ScLineA at $001000, offset 2 would give pc=001002.
    std::snprintf(pattern, sizeof pattern, c.pattern, c.label ? cartridge_symbol(c.label) + c.offset : 0);
    // EXPECT_EXIT runs this in a child process, so neither the crash nor the changed RAM reaches
    // other tests. Surviving all 400 frames exits with 0, which matches neither SIGABRT nor status
    // 2 and fails the test.
    auto body = [&] {
        boot();
        g_ram[kSelector] = c.scenario;
        frames(400);
        std::exit(0);
    };
    if (c.aborts) EXPECT_EXIT(body(), testing::KilledBySignal(SIGABRT), pattern);
    else EXPECT_EXIT(body(), testing::ExitedWithCode(2), pattern);
}

// Tests are named after the scenario number, for example Scenario16, so a number may appear only
// once here.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, CartridgeFatal,
    testing::Values(FatalCase{16, true, "\\[ILLEGAL\\] m68k trap vec=10 pc=%06X opcode=A5A5", "ScLineA", 2},
                    FatalCase{17, true, "\\[ILLEGAL\\] m68k trap vec=5 pc=004902 opcode=0000", nullptr, 0},
                    FatalCase{18, false, "game fiber stack runaway", nullptr, 0},
                    FatalCase{19, false, "recompiled tail-dispatch runaway at \\$%06X", "TailSelf", 0},
                    FatalCase{20, false, "instruction watchdog: [0-9]+ native insns without yielding", nullptr, 0},
                    FatalCase{21, false, "watchdog: 10000000 bus accesses without yield", nullptr, 0},
                    FatalCase{22, false, "watchdog: 10000000 bus accesses without yield", nullptr, 0}),
    [](const testing::TestParamInfo<FatalCase>& info) { return "Scenario" + std::to_string(info.param.scenario); });

}  // namespace
