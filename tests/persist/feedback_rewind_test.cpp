// A recording with a rewind restore and a slot save, played back on the same machine from where the
// recording began: the rewind capture named by the restore is taken again and every tick matches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/game_identity.h"
#include "mods/replay_mods.h"
#include "persist/feedback_replay.h"
#include "persist/local_states.h"
#include "persist/rb_state.h"
#include "settings/app_config.h"
#include "tests/cartridge/cartridge_boot.h"
#include "tests/support/test_support.h"

namespace {

// Records 240 ticks of scripted input on a booted cartridge, then plays the report on the same
// machine and expects a full match. The machine state and battery RAM are copied before the
// recorder starts, since both playback and recording must begin from them. During the recording a
// rewind restore and a slot save are driven through the browser's own variables. After both
// sessions are shut down, the copied state is loaded back and the report steps the simulation.
// Captured stderr spans both halves and supplies the final verdict.
std::vector<uint8_t> blob_now(bool tracked) {
    std::vector<uint8_t> b(genesis_rb_bound());
    // Shrinks the buffer from its upper bound to the size the save returned; a return of 0 leaves
    // it empty, which the callers assert against.
    b.resize(tracked ? genesis_rb_save_tracked(b.data(), b.size()) : genesis_rb_save_untracked(b.data(), b.size()));
    return b;
}

class FeedbackRewind : public cart::CartridgeScenario {
protected:
    void SetUp() override {
        CartridgeScenario::SetUp();
        // A fatal assertion inside boot() only leaves boot(), so this wrapper is what stops SetUp
        // from going on.
        ASSERT_NO_FATAL_FAILURE(boot());
        genesis_replay_reset();
        app_config_defaults();
    }
    void TearDown() override {
        genesis_local_states_shutdown();
        genesis_replay_reset();
        CartridgeScenario::TearDown();
    }
};

} // namespace

TEST_F(FeedbackRewind, RewindRestoreAndSlotSaveReplayExactly) {
    const std::string dir = test_make_temp_dir("rewind");
    const std::vector<uint8_t> start = blob_now(false);
    ASSERT_FALSE(start.empty());
    const std::vector<uint8_t> battery(g_machine.bus.battery, g_machine.bus.battery + g_machine.bus.battery_size);
    testing::internal::CaptureStderr();
    ASSERT_EQ(genesis_replay_mods(nullptr, nullptr), 1);
    ASSERT_EQ(genesis_replay_init((dir + "/").c_str(), nullptr, kGameImageCrc32, kGameImageBytes, battery.data(),
                                  battery.size(), 0),
              1);
    ASSERT_FALSE(blob_now(true).empty()); // the host's start-up checkpoint, K 1
    ASSERT_EQ(genesis_local_states_setup(30, 4), 1);
    genesis_replay_setup_done();
    const std::vector<uint32_t> picture(320 * 224, 0x00336699);
    constexpr int kTicks = 240;
    for (int f = 0; f < kTicks; ++f) {
        // The direction flips every 25 ticks: f = 0 to 24 gives 0x0004, f = 25 to 49 gives 0x0008.
        input.pads[0] = (f / 25) % 2 ? 0x0008 : 0x0004; // right, then left
        if (f % 40 == 10) input.pads[0] |= 0x0010;      // B plays an effect
        frames(1);
        genesis_local_states_note_frame(picture.data(), 320, 320, 224, 320, 224);
        if (f == 120) {
            ASSERT_EQ(genesis_local_states_open_rewind(), 1);
            // Must be set between opening the browser and accepting.
            s_selected = 3;
            ASSERT_EQ(genesis_local_states_accept(), 1);
        }
        if (f == 180) {
            s_browser_mode = kBrowserSlots;
            s_selected = 0;
            ASSERT_EQ(genesis_local_states_save(), 1);
            EXPECT_FALSE(test_read_file(local_states_slot_path(1, false)).empty());
            s_browser_mode = kBrowserNone;
        }
    }
    genesis_replay_shutdown();
    genesis_local_states_shutdown();
    const std::string report = dir + "/logs/KTB-feedback.replay";
    const std::string text = test_read_file(report);
    // Without a recorded restore, the playback could match without testing one.
    EXPECT_NE(text.find("\nR "), std::string::npos);
    // Ticks are counted as executed, so the restore after tick 121 does not lower the total.
    EXPECT_NE(text.find("\nE 240\n"), std::string::npos);

    // Back to where the recording began, then play it.
    ASSERT_EQ(genesis_rb_load(start.data(), start.size()), 1);
    genesis_replay_reset();
    const std::string play_dir = test_make_temp_dir("play");
    ASSERT_EQ(genesis_replay_mods(nullptr, report.c_str()), 1);
    ASSERT_EQ(genesis_replay_init((play_dir + "/").c_str(), report.c_str(), kGameImageCrc32, kGameImageBytes,
                                  battery.data(), battery.size(), 0),
              1);
    // The loop allows one step beyond the recording, so a playback that fails to stop ends at 241
    // and fails the count instead of hanging.
    int ticks = 0;
    while (ticks <= kTicks && genesis_sim_step(&input, nullptr, nullptr)) ++ticks;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ticks, kTicks);
    EXPECT_EQ(genesis_replay_finished(), 1) << err;
    EXPECT_NE(err.find("[feedback-replay] all 240 recorded executions matched\n"), std::string::npos) << err;
}
