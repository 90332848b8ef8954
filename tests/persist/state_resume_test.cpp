// Save-state files resume exactly: one input schedule, run A plays through; B saves at frame
// 1,000, plays on and loads (the same parked chain); C saves, enters the pause screen and loads
// there (another chain: the floor resumes). Every frame after the save must match A.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <string>
#include <vector>

#include "machine/glue_rb.h"
#include "machine/machine_reset.h"
#include "machine/resume_floor.h"
#include "persist/rb_state.h"
#include "persist/runner_state.h"
#include "tests/cartridge/cartridge_boot.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint16_t kUp = 1, kLeft = 4, kRight = 8, kB = 16, kA = 64, kStart = 128;
constexpr int kSaveAt = 1000;
constexpr int kEnd = 1100;
constexpr int kFmCap = 4096;

// Pads of frame f (the frame that runs as number f + 1).
uint16_t schedule(int f) {
    uint16_t p = 0;
    if ((f >= 100 && f < 160) || (f >= 990 && f < 1030)) p |= kRight;
    if ((f >= 700 && f < 760) || (f >= 1040 && f < 1080)) p |= kLeft;
    if (f >= 400 && f < 420) p |= kUp;
    if (f == 300 || f == 1005 || f == 1060) p |= kA;
    if (f == 500 || f == 1010) p |= kB;
    return p;
}

struct FrameRecord {
    uint64_t picture, ram, vdp;
    std::vector<int16_t> audio;
    bool operator==(const FrameRecord&) const = default;
};

class StateResume : public cart::CartridgeScenario {
protected:
    SimHooks live{};
    int16_t fm_buf[kFmCap * 2];
    int16_t psg_buf[kFmCap * 4];
    int frame = 0;

    void start() {
        ASSERT_NO_FATAL_FAILURE(boot());
        frame = 0;
        machine_battery_from_header(g_rom, kGameImageSize);
        g_machine.vdp.cram_write = colour_cb;
        palette_rebuild_from_cram(&g_machine.vdp);
        live = {live_pre_raster, genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, nullptr, &s_custom_producer};
    }

    FrameRecord step(uint16_t pads) {
        input.pads[0] = pads;
        uint64_t nf = 0, np = 0;
        SimAudioOut out{fm_buf, kFmCap, &nf, psg_buf, kFmCap * 4, &np};
        EXPECT_EQ(genesis_sim_step(&input, &out, &live), 1);
        ++frame;
        FrameRecord r;
        r.picture = framebuf_active_hash();
        r.ram = XXH64(g_ram, sizeof g_ram, 0);
        const VdpState& v = g_machine.vdp;
        r.vdp = XXH64(v.vram, sizeof v.vram, XXH64(v.cram, sizeof v.cram, XXH64(v.vsram, sizeof v.vsram, 0)));
        r.audio.assign(fm_buf, fm_buf + 2 * nf);
        r.audio.insert(r.audio.end(), psg_buf, psg_buf + np);
        return r;
    }

    // Frames from the current one up to `last` on the schedule.
    std::vector<FrameRecord> play_to(int last) {
        std::vector<FrameRecord> out;
        while (frame < last) out.push_back(step(schedule(frame)));
        return out;
    }

    void expect_matches(const std::vector<FrameRecord>& a, const std::vector<FrameRecord>& b, const char* run) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].picture, b[i].picture) << run << " picture of frame " << kSaveAt + 1 + i;
            EXPECT_EQ(a[i].ram, b[i].ram) << run << " work RAM of frame " << kSaveAt + 1 + i;
            EXPECT_EQ(a[i].vdp, b[i].vdp) << run << " VRAM/CRAM/VSRAM of frame " << kSaveAt + 1 + i;
            EXPECT_EQ(a[i].audio, b[i].audio) << run << " audio of frame " << kSaveAt + 1 + i;
            if (!(a[i] == b[i])) return;
        }
    }

    std::string quiet_load(const std::string& path) {
        testing::internal::CaptureStderr();
        const int ok = runner_load_state_file(path.c_str());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, 1) << err;
        return err;
    }
};

// One boot: A is recorded right after the save; B and C start from the same file.
TEST_F(StateResume, LoadsResumeExactlyInTheSameChainAndInAnother) {
    start();
    play_to(kSaveAt);
    const std::string path = test_user_dir() + "/b.bin";
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_save_state_file(path.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SAVE] saved " + path + "\n");
    const uint64_t chain = glue_exec_chain_digest(0);
    // Loaded at once, the file finds its own parked chain: it goes on natively, no floor.
    EXPECT_EQ(quiet_load(path), "[LOAD] loaded " + path + "\n");
    EXPECT_EQ(g_resume_insns, 0u);
    const std::vector<FrameRecord> a = play_to(kEnd);
    EXPECT_EQ(g_resume_insns, 0u);

    // B: plays on to 1,050 and loads (parked elsewhere by then: the floor takes over).
    quiet_load(path);
    frame = kSaveAt;
    play_to(1050);
    quiet_load(path);
    frame = kSaveAt;
    expect_matches(a, play_to(kEnd), "B");
    const uint64_t floor_before = g_resume_insns;

    // C: the pause screen parks in another chain; the load resumes the main loop on the floor.
    quiet_load(path);
    step(kStart);
    for (int i = 0; i < 20; ++i) step(0);
    ASSERT_EQ(g_ram[0x028A], 1) << "in the pause screen";
    ASSERT_NE(glue_exec_chain_digest(0), chain);
    quiet_load(path);
    frame = kSaveAt;
    expect_matches(a, play_to(kEnd), "C");
    EXPECT_GT(g_resume_insns, floor_before) << "the main loop ran on the floor";
    EXPECT_GE(glue_resume_frames(), 100u);
}

// A snapshot taken right after a load that resumes on the floor, before the next tick, holds the
// floor's resume point: restored, the game starts on the floor at the same place again, and the
// frames that follow are those the load gave.
TEST_F(StateResume, ASnapshotBeforeTheFloorStartsHoldsItsResumePoint) {
    start();
    play_to(kSaveAt);
    const std::string path = test_user_dir() + "/floor.bin";
    testing::internal::CaptureStderr();
    ASSERT_EQ(runner_save_state_file(path.c_str()), 1);
    testing::internal::GetCapturedStderr();
    // In the pause screen the game is parked in another chain: the load resumes on the floor.
    step(kStart);
    for (int i = 0; i < 20; ++i) step(0);
    ASSERT_EQ(g_ram[0x028A], 1) << "in the pause screen";
    quiet_load(path);
    ASSERT_NE(s_resume_floor_pc, 0u) << "the load resumes on the floor at the next tick";
    std::vector<uint8_t> blob(genesis_rb_bound());
    blob.resize(genesis_rb_save_untracked(blob.data(), blob.size()));
    ASSERT_FALSE(blob.empty());
    frame = kSaveAt;
    const std::vector<FrameRecord> loaded = play_to(kEnd);
    ASSERT_EQ(s_resume_floor_pc, 0u);
    ASSERT_EQ(genesis_rb_load(blob.data(), blob.size()), 1);
    EXPECT_NE(s_resume_floor_pc, 0u);
    frame = kSaveAt;
    expect_matches(loaded, play_to(kEnd), "restored snapshot");
}

}  // namespace
