// Stage accounting over the bundled cartridge: the frame step, scheduler, row pipeline and Z80
// charge their stages and count their units, per bank, as the end-of-run report shows them.
#include <sstream>
#include <string>

#include "diagnostics/stage_report.h"
#include "machine/machine_reports.h"
#include "tests/cartridge/cartridge_boot.h"

namespace {

constexpr int kLiveFrames = 16;
constexpr int kUnpresentedFrames = 8;
constexpr uint64_t kRows = 224;             // the game runs in V28, no interlace

int s_rows_seen;
void count_row(void*, int, const uint32_t*, int) { ++s_rows_seen; }

std::string line_starting(const std::string& text, const std::string& head) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) return line;
    return {};
}

double field(const std::string& line, const std::string& name) {
    const size_t p = line.find(" " + name + "=");
    if (p == std::string::npos) return -1;
    return std::stod(line.substr(p + name.size() + 2));
}

class CartridgeStages : public cart::CartridgeScenario {};

TEST_F(CartridgeStages, FrameStepChargesStagesAndCountsUnitsPerBank) {
    boot();
    gstage_begin();
    SimHooks live{};
    live.row_sink = count_row;
    s_rows_seen = 0;
    for (int f = 0; f < kLiveFrames; ++f) ASSERT_EQ(genesis_sim_step(&input, nullptr, &live), 1);
    for (int f = 0; f < kUnpresentedFrames; ++f) ASSERT_EQ(genesis_sim_step(&input, nullptr, nullptr), 1);

    // The frame step leaves the stage and bank it found.
    EXPECT_EQ(g_gstage_cur, kStageHost);
    EXPECT_EQ(g_gstage_bank, 0);

    const uint64_t* lv = g_gunit[0];
    const uint64_t* up = g_gunit[1];
    EXPECT_EQ(lv[kUnitTicks], uint64_t{kLiveFrames});
    EXPECT_EQ(up[kUnitTicks], uint64_t{kUnpresentedFrames});
    // Drawn rows in the live bank, rows only evaluated for the sprite flags in the unpresented one.
    EXPECT_EQ(lv[kUnitVdpRows], kRows * kLiveFrames);
    EXPECT_EQ(static_cast<uint64_t>(s_rows_seen), kRows * kLiveFrames);
    EXPECT_EQ(lv[kUnitVdpEvalRows], 0u);
    EXPECT_EQ(up[kUnitVdpRows], 0u);
    EXPECT_EQ(up[kUnitVdpEvalRows], kRows * kUnpresentedFrames);
    EXPECT_EQ(lv[kUnitProducerRows] + up[kUnitProducerRows], 0u);
    EXPECT_EQ(lv[kUnitMixFrames], uint64_t{kLiveFrames});
    EXPECT_EQ(up[kUnitMixFrames], uint64_t{kUnpresentedFrames});
    // The sound driver runs the Z80 the whole frame: 262 lines of 228 cycles, give or take an overshoot.
    const uint64_t z80_frame = uint64_t{kLinesPerFrame} * kZ80LineCycles;
    for (const uint64_t* b : {lv, up}) {
        const uint64_t frames = b[kUnitTicks];
        EXPECT_GE(b[kUnitZ80Cycles] + 64, z80_frame * frames);
        EXPECT_LE(b[kUnitZ80Cycles], z80_frame * frames + 64);
        EXPECT_GT(b[kUnitZ80Insns], 0u);
        EXPECT_LT(b[kUnitZ80Insns], b[kUnitZ80Cycles]);
    }

    // One tick in eight splits the machine stages; each bank had such ticks.
    for (int bank = 0; bank < kStageBanks; ++bank)
        for (int slot : {kStageM68k, kStageZ80, kStageVdp})
            EXPECT_GT(g_gstage_fine_ticks[bank][slot], 0u) << "bank " << bank << " slot " << slot;
    // Only drawn frames hand rows to a sink.
    EXPECT_GT(g_gstage_fine_ticks[0][kStageTitleVideo], 0u);
    EXPECT_EQ(g_gstage_fine_ticks[1][kStageTitleVideo], 0u);
    EXPECT_GT(g_gstage_ticks[0][kStageSim], 0u);
    EXPECT_GT(g_gstage_ticks[0][kStageAudioSynth], 0u);

    testing::internal::CaptureStderr();
    print_stage_report(kLiveFrames + kUnpresentedFrames);
    const std::string report = testing::internal::GetCapturedStderr();
    const std::string stages = line_starting(report, "[STAGES] live pct_of_run");
    for (const char* name : {"m68k", "z80", "vdp"}) EXPECT_GT(field(stages, name), 0.0) << name << " in " << stages;
    const std::string totals = line_starting(report, "[UNITS] live totals");
    EXPECT_EQ(field(totals, "ticks"), kLiveFrames) << totals;
    EXPECT_EQ(field(totals, "vdp_rows"), static_cast<double>(kRows * kLiveFrames)) << totals;
    EXPECT_EQ(field(totals, "mix_frames"), kLiveFrames) << totals;
    const std::string hidden = line_starting(report, "[UNITS] unpresented totals");
    EXPECT_EQ(field(hidden, "vdp_eval_rows"), static_cast<double>(kRows * kUnpresentedFrames)) << hidden;
}

} // namespace
