// The cartridge's untranslated scenarios played through the guest frame step: the translated
// scenario code calls code that has no routine, the drain loop hands it to the dispatch-miss path,
// and the game goes on.
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "diagnostics/stage_report.h"
#include "host/sim_step.h"
#include "machine/dispatch.h"
#include "machine/dispatch_miss.h"
#include "vdp/gvdp.h"
#include "tests/machine/sched_fixture.h"
#include "tests/support/test_support.h"
#include "vdp/vdp_render.h"

namespace {

// Capsules run in either bank: the frame step picks the bank by whether the frame is drawn.
uint64_t floor_runs() { return g_gunit[0][kUnitFloorRuns] + g_gunit[1][kUnitFloorRuns]; }

constexpr uint32_t kSelector = 0xF800;      // $FFF800: scenario to run after the next frame's work
constexpr uint32_t kLastScenario = 0xF813;  // $FFF813
constexpr uint32_t kCleanHits = 0xF83C;
constexpr uint32_t kPopHits = 0xF83E;
constexpr uint32_t kHandlerHits = 0xF840;
const std::string kDash = "\u2014";

uint32_t ram16(uint32_t a) { return static_cast<uint32_t>(g_ram[a] << 8 | g_ram[a + 1]); }
uint32_t vint_counter() {
    return static_cast<uint32_t>(g_ram[0x859C]) << 24 | g_ram[0x859D] << 16 | g_ram[0x859E] << 8 | g_ram[0x859F];
}

std::string hex6(uint32_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%06X", v);
    return b;
}

// Guest addresses of the cartridge's labels, from the symbol file beside the image.
std::map<std::string, uint32_t> load_labels() {
    std::map<std::string, uint32_t> labels;
    std::istringstream csv(test_read_file(test_binary_path("cartridge/annotations_from_disasm.csv")));
    std::string line;
    while (std::getline(csv, line)) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos || line.rfind("address", 0) == 0) continue;
        labels[line.substr(comma + 1)] = static_cast<uint32_t>(std::stoul(line.substr(0, comma), nullptr, 16));
    }
    return labels;
}

class MissScenarios : public SchedTest {
protected:
    std::map<std::string, uint32_t> labels = load_labels();
    std::string at(const char* name, uint32_t plus = 0) { return hex6(labels.at(name) + plus); }

    void SetUp() override {
        SchedTest::SetUp();
        if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
        if (labels.count("UPop") == 0) GTEST_SKIP() << "cartridge symbols not built";
        const std::string img = test_read_file(test_binary_path("cartridge/gridholt.bin"));
        ASSERT_EQ(img.size(), size_t{kGameImageSize}) << "build the gridholt_cartridge target";
        ASSERT_NO_FATAL_FAILURE(start_cartridge(img, colour_cb));
        for (int f = 0; f < 10 && vint_counter() < 2; ++f) frame();
        ASSERT_GE(vint_counter(), 2u) << "the game never reached its main loop";
    }
    void frame() {
        SimInput in{};
        ASSERT_EQ(genesis_sim_step(&in, nullptr, nullptr), 1);
    }
    // Selects scenario n, runs frames until it has run, plus `extra` frames; returns stderr.
    std::string play(int n, int extra = 0) {
        testing::internal::CaptureStderr();
        g_ram[kLastScenario] = 0;
        g_ram[kSelector] = static_cast<uint8_t>(n);
        for (int f = 0; f < 10 && g_ram[kLastScenario] != n; ++f) frame();
        for (int f = 0; f < extra; ++f) frame();
        EXPECT_EQ(g_ram[kLastScenario], n) << "scenario " << n << " did not finish";
        return testing::internal::GetCapturedStderr();
    }
    // Start of the last translated routine at or below a label.
    std::string routine_of(const char* name) { return hex6(dispatch_row_at_or_below(labels.at(name))->address); }
};

TEST_F(MissScenarios, CleanUntranslatedRoutineRunsOnTheFloor) {
    const uint64_t runs = floor_runs();
    EXPECT_EQ(play(6), "");
    EXPECT_EQ(ram16(kCleanHits), 1u);
    EXPECT_EQ(floor_runs() - runs, 1u);
    EXPECT_EQ(play(6), "");
    EXPECT_EQ(ram16(kCleanHits), 2u);
}

TEST_F(MissScenarios, PoppingRoutineIsDeclinedOnceAndNeverRunAgain) {
    const std::string first = play(7);
    EXPECT_NE(first.find("[FLOOR][UNSAFE] miss $" + at("UPop") + " (ran $" + at("UPop") +
                         "): capsule exit_pc != native loose-A7 return " + kDash),
              std::string::npos) << first;
    // untranslated code after a translated routine's start counts as inside it
    EXPECT_NE(first.find("[dispatch] interior-label miss: $" + at("UPop") + " inside func $" + routine_of("UPop") + " at frame "),
              std::string::npos) << first;
    EXPECT_EQ(ram16(kPopHits), 1u);
    EXPECT_EQ(play(7), "");
    EXPECT_EQ(ram16(kPopHits), 1u);
    const uint32_t before = vint_counter();
    frame();
    EXPECT_EQ(vint_counter(), before + 1) << "the game goes on";
}

TEST_F(MissScenarios, RefusedInstructionAndJumpTableEntryAreDeclined) {
    std::string err = play(8);
    EXPECT_NE(err.find("[FLOOR] declined miss $" + at("URefused") + " (ran $" + at("URefused") + ", status 1, opcode $4AFC at $" +
                       at("URefused", 2) + ") " + kDash + " target not runnable code; blacklisted\n"),
              std::string::npos) << err;
    err = play(10);                                     // second BRA.W of UJumpTable, into URefused
    EXPECT_NE(err.find("[FLOOR] declined miss $" + at("UJumpTable", 4) + " (ran $" + at("UJumpTable", 4) +
                       ", status 1, opcode $4AFC at $" + at("URefused", 2) + ")"),
              std::string::npos) << err;
    EXPECT_NE(err.find("dispatch miss: $" + at("UJumpTable", 4) + " (frame "), std::string::npos) << err;
    EXPECT_EQ(err.find("interior-label"), std::string::npos) << err;
}

TEST_F(MissScenarios, InteriorLabelEntryIsDeclinedAndReported) {
    const std::string err = play(9);
    EXPECT_NE(err.find("[FLOOR][UNSAFE] miss $" + at("BlitWordsInner")), std::string::npos) << err;
    EXPECT_NE(err.find("[dispatch] interior-label miss: $" + at("BlitWordsInner") + " inside func $" + at("BlitWords") +
                       " at frame "),
              std::string::npos) << err;
    EXPECT_EQ(err.find("dispatch miss:"), std::string::npos) << err;
    const uint32_t before = vint_counter();
    frame();
    EXPECT_EQ(vint_counter(), before + 1) << "the game goes on";
}

TEST_F(MissScenarios, UntranslatedInterruptHandlerRunsToItsRte) {
    const std::string err = play(11, 3);
    EXPECT_EQ(err, "");
    EXPECT_GE(ram16(kHandlerHits), 1u);
}

}  // namespace
