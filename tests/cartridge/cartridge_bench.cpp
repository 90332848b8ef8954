// Frames per second of the cartridge's main path through the guest frame step (no picture sinks,
// no sound output): the cost of the translated routines, the scheduler and the bus; and the stage
// figures of each of its scenes with the runner's own pixel sinks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "diagnostics/stage_report.h"
#include "tests/cartridge/cartridge_boot.h"

namespace {

using namespace cart;

TEST_F(CartridgeScenario, MainPathFramesPerSecond) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    boot();
    constexpr int kFrames = 3000;
    const uint64_t insns = g_native_insn_count;
    const auto t0 = std::chrono::steady_clock::now();
    frames(kFrames);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("[bench] cartridge main path: %d frames in %.3f s = %.0f frames/s, %.1f M guest insns/s\n", kFrames, s,
                kFrames / s, static_cast<double>(g_native_insn_count - insns) / s / 1e6);
    EXPECT_GE(vint_count(), static_cast<uint32_t>(kFrames));
}

constexpr int kScenes = 8;                  // the show and its seven VDP mode scenes
constexpr const char* kSceneNames[kScenes] = {"show", "H32 + window", "per-cell scroll", "per-column scroll",
                                              "DMA fill/copy", "sprite masks", "interlace 2", "shadow/highlight"};
constexpr int kSplitSlots[] = {kStageM68k, kStageZ80, kStageVdp, kStageTitleVideo};

struct SceneFigures {
    int frames = 0;
    double ns = 0;                          // frame step wall time
    uint64_t ticks[kStageSlots] = {}, fine[kStageSlots] = {}, units[kStageUnits] = {};
    uint64_t m68k_insns = 0;
};

// The machine stages are split on one tick in eight only: their share of the fine ticks, scaled
// to the coarse machine time (as the end-of-run report does).
void split(const SceneFigures& s, double out[kStageSlots]) {
    for (int k = 0; k < kStageSlots; ++k) out[k] = double(s.ticks[k]);
    double coarse = double(s.ticks[kStageSim]), fsum = double(s.fine[kStageSim]);
    for (int k : kSplitSlots) coarse += double(s.ticks[k]), fsum += double(s.fine[k]);
    if (fsum <= 0) return;
    double parts = 0;
    for (int k : kSplitSlots) parts += out[k] = double(s.fine[k]) * coarse / fsum;
    out[kStageSim] = std::max(0.0, coarse - parts);
}

class SceneBench : public CartridgeScenario {
protected:
    double all_ticks = 0, all_ns = 0;

    // From a cold start the show, then its seven scenes, each frame charged to the scene it began in.
    void run(SceneFigures (&scenes)[kScenes]) {
        input = SimInput{};
        boot();
        g_machine.vdp.cram_write = colour_cb;
        palette_rebuild_from_cram(&g_machine.vdp);
        const SimHooks live = {live_pre_raster, genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, nullptr,
                               &s_custom_producer};
        gstage_begin();
        constexpr int kFrames = 1320;
        for (int f = 0; f < kFrames; ++f) {
            SceneFigures& s = scenes[g_ram[0x0900] % kScenes];
            uint64_t ticks[kStageSlots], fine[kStageSlots], units[kStageUnits];
            std::memcpy(ticks, g_gstage_ticks[0], sizeof ticks);
            std::memcpy(fine, g_gstage_fine_ticks[0], sizeof fine);
            std::memcpy(units, g_gunit[0], sizeof units);
            const uint64_t insns = g_native_insn_count;
            const uint64_t t0 = gstage_read_ticks();
            const auto w0 = std::chrono::steady_clock::now();
            ASSERT_EQ(genesis_sim_step(&input, nullptr, &live), 1);
            gstage_charge(gstage_read_ticks());
            const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - w0).count();
            all_ticks += double(gstage_read_ticks() - t0);
            all_ns += ns;
            s.ns += ns;
            ++s.frames;
            s.m68k_insns += g_native_insn_count - insns;
            for (int k = 0; k < kStageSlots; ++k) {
                s.ticks[k] += g_gstage_ticks[0][k] - ticks[k];
                s.fine[k] += g_gstage_fine_ticks[0][k] - fine[k];
            }
            for (int u = 0; u < kStageUnits; ++u) s.units[u] += g_gunit[0][u] - units[u];
        }
    }
};

TEST_F(SceneBench, StageFiguresPerSceneWithThePixelSinks) {
    if (dispatch_table_count() == 0) GTEST_SKIP();
    // Each scene's figures from the fastest of three runs: the machine may be busy.
    SceneFigures scenes[kScenes];
    for (int rep = 0; rep < 3; ++rep) {
        SceneFigures run_scenes[kScenes];
        ASSERT_NO_FATAL_FAILURE(run(run_scenes));
        for (int k = 0; k < kScenes; ++k)
            if (rep == 0 || (run_scenes[k].frames && run_scenes[k].ns < scenes[k].ns)) scenes[k] = run_scenes[k];
    }
    const double ns_per_tick = all_ns / all_ticks;
    std::printf("[bench] per scene, us a frame: frame m68k z80 vdp title_video audio_synth sim | rows FM PSG a frame | "
                "ns a 68000 insn, a Z80 insn, a row\n");
    for (int k = 0; k < kScenes; ++k) {
        const SceneFigures& s = scenes[k];
        ASSERT_GT(s.frames, 0) << kSceneNames[k];
        double t[kStageSlots];
        split(s, t);
        const double us = ns_per_tick / 1000.0 / s.frames;
        const double rows = double(s.units[kUnitVdpRows]);
        std::printf("[bench] %-17s %7.1f %6.1f %6.1f %6.1f %6.1f %6.1f %6.1f | %5.0f %5.0f %5.0f | %6.2f %6.2f %7.1f\n",
                    kSceneNames[k], s.ns / 1000.0 / s.frames, t[kStageM68k] * us, t[kStageZ80] * us,
                    t[kStageVdp] * us, t[kStageTitleVideo] * us, t[kStageAudioSynth] * us, t[kStageSim] * us,
                    rows / s.frames, double(s.units[kUnitFmSamples]) / s.frames,
                    double(s.units[kUnitPsgSamples]) / s.frames,
                    s.m68k_insns ? t[kStageM68k] * ns_per_tick / double(s.m68k_insns) : 0.0,
                    s.units[kUnitZ80Insns] ? t[kStageZ80] * ns_per_tick / double(s.units[kUnitZ80Insns]) : 0.0,
                    rows > 0 ? t[kStageVdp] * ns_per_tick / rows : 0.0);
        EXPECT_GT(rows, 0) << kSceneNames[k];
    }
}

}  // namespace
