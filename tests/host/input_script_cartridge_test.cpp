// Input scripts driving the bundled cartridge: pads from the script, a guest frame, the script's pass,
// as the host frame loop runs them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "host/end_of_run.h"
#include "host/input_script.h"
#include "host/script_exit.h"
#include "host/sim_step.h"
#include "machine/dispatch.h"
#include "machine/fiber.h"
#include "machine/interrupts.h"
#include "machine/machine_reset.h"
#include "machine/routine_helpers.h"
#include "persist/runner_state_file.h"
#include "tests/machine/sched_fixture.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint32_t kPlayerX = 0x0008;       // work-RAM word: the player's X position
constexpr int kFrameLimit = 600;

class ScriptedCartridge : public SchedTest {
protected:
    void SetUp() override {
        SchedTest::SetUp();
        if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
        const std::string img = test_read_file(test_binary_path("cartridge/gridholt.bin"));
        ASSERT_EQ(img.size(), size_t{kGameImageSize}) << "build the gridholt_cartridge target";
        std::memset(g_rom, 0, sizeof g_rom);
        std::memcpy(g_rom, img.data(), img.size());
        std::memset(g_ram, 0, sizeof g_ram);
        machine_reset();
        machine_battery_from_header(g_rom, kGameImageSize);
        ASSERT_NO_FATAL_FAILURE(start_cartridge_fiber());
    }

    // Loads the script, then runs frames until it asks to exit; the exit code, or -1 at the limit.
    int run(const std::string& script, std::string* out = nullptr, std::string* err = nullptr) {
        std::string path = test_make_temp_dir("script") + "/script.txt";
        test_write_file(path, script);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = -1;
        if (input_script_load(path.c_str())) {
            for (uint32_t frame = 0; frame < kFrameLimit; ++frame) {
                SimInput in{};
                in.pads[0] = input_script_pad_word(0);
                in.present = 1;
                if (!genesis_sim_step(&in, nullptr, nullptr)) break;
                if (input_script_frame_pass(frame)) {
                    code = host_script_exit(frame, g_input_script.req.exit_code, false);
                    break;
                }
            }
        }
        std::string o = testing::internal::GetCapturedStdout();
        std::string e = testing::internal::GetCapturedStderr();
        if (out) *out = o;
        if (err) *err = e;
        return code;
    }

    static uint16_t ram16(uint32_t off) { return static_cast<uint16_t>(g_ram[off] << 8 | g_ram[off + 1]); }
};

TEST_F(ScriptedCartridge, HoldingRightMovesThePlayer) {
    ASSERT_EQ(run("WAIT 20\nEXIT 0\n"), 0);
    const uint16_t before = ram16(kPlayerX);
    ASSERT_EQ(run("HOLD RIGHT\nWAIT 30\nEXIT 0\n"), 0);
    const uint16_t held = ram16(kPlayerX);
    EXPECT_GT(static_cast<int16_t>(held - before), 0) << "X " << before << " -> " << held;
    ASSERT_EQ(run("RELEASE\nWAIT 60\nEXIT 0\n"), 0);
    const uint16_t released = ram16(kPlayerX);
    ASSERT_EQ(run("WAIT 20\nEXIT 0\n"), 0);
    EXPECT_EQ(ram16(kPlayerX), released) << "the player stops once Right is released";
}

TEST_F(ScriptedCartridge, AssertOnAValueTheGameSetsPasses) {
    std::string out;
    EXPECT_EQ(run("WAIT 10\nASSERT_RAM16 FFF80C 1234\nASSERT_RAM16 FFF80E 5678\nASSERT_RAM8 FFF80F 78\nEXIT 0\n", &out), 0);
    EXPECT_NE(out.find("[input_script] EXIT 0 at frame 11\n"), std::string::npos) << out;
}

TEST_F(ScriptedCartridge, AssertOnAWrongValueEndsWithThreeAndTheReason) {
    std::string err;
    std::string out;
    EXPECT_EQ(run("WAIT 10\nASSERT_RAM16 FFF80C 1235\nEXIT 0\n", &out, &err), 3);
    EXPECT_NE(err.find("reason: input_script line 2: ASSERT_RAM16 $FFF80C expected $1235 got $1234"), std::string::npos)
        << err;
    EXPECT_NE(out.find("[input_script] exiting per script directive (code=3)\n"), std::string::npos) << out;
}

TEST_F(ScriptedCartridge, ScriptWritesReachTheGame) {
    // Scenario 1 through the selector byte: the game runs it and counts it as finished.
    ASSERT_EQ(run("WAIT 5\nWRITE_RAM8 FFF800 1\nWAIT_RAM8 FFF813 1\nASSERT_RAM8 FFF811 1\nEXIT 0\n"), 0);
}

TEST_F(ScriptedCartridge, RestartAndStateRequestsAreServedBetweenFrames) {
    ASSERT_EQ(run("WAIT 10\nEXIT 0\n"), 0);
    const uint16_t boots = ram16(0xF808);
    std::string out, err;
    const std::string state = test_user_dir() + "/s.bin";
    ASSERT_EQ(run("RESTART_GAME 200\nSAVE_STATE " + state + "\nLOAD_STATE " + state + "\nWAIT 10\nEXIT 0\n", &out, &err), 0);
    EXPECT_EQ(ram16(0xF808), boots + 1) << "the game started once more at $000200";
    EXPECT_NE(out.find("[input_script] RESTART_GAME requested at frame 1 (pc=$000200)\n"), std::string::npos) << out;
    EXPECT_NE(err.find("[SAVE] saved " + state + "\n[LOAD] loaded " + state + "\n"), std::string::npos) << err;
    EXPECT_EQ(ram16(0xF80C), 0x1234);
}

// A state the script saved carries its checksum; with one bit flipped, or a FIFO in its place, the
// script's load is refused with its reason, the game and the script go on, and the run ends with 2
// whatever code the script asked for.
TEST_F(ScriptedCartridge, ADamagedOrNonFileStateIsRefusedAndTheScriptGoesOn) {
    const std::string dir = test_make_temp_dir("states");
    const std::string state = dir + "/s.bin", fifo = dir + "/fifo.bin";
    ASSERT_EQ(run("WAIT 5\nSAVE_STATE " + state + "\nWAIT 1\nEXIT 0\n"), 0);
    std::string bytes = test_read_file(state);
    const StateFileView v = runner_state_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(v.status, kStateOk);
    bytes[kStateOffRam + 0x10] ^= 0x04;
    test_write_file(state, bytes);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string out, err;
    const uint64_t before = g_frame_count;
    EXPECT_EQ(run("LOAD_STATE " + state + "\nWAIT 3\nLOAD_STATE " + fifo + "\nWAIT 3\nEXIT 0\n", &out, &err), 2);
    EXPECT_NE(err.find("[LOAD] " + state + " is damaged (checksum)\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[LOAD] " + fifo + " is not a regular file\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("[LOAD] loaded"), std::string::npos) << err;
    EXPECT_GE(g_frame_count, before + 6) << "the game ran on from where it was";
    g_run_write_failed = 0;

    // A state that cannot be saved (its path is a folder) fails the run the same way.
    EXPECT_EQ(run("WAIT 2\nSAVE_STATE " + dir + "\nWAIT 2\nEXIT 0\n", &out, &err), 2);
    EXPECT_NE(err.find("[SAVE] " + dir + " is a directory\n"), std::string::npos) << err;
    EXPECT_NE(out.find("[input_script] exiting per script directive (code=0)\n"), std::string::npos) << out;
    g_run_write_failed = 0;
}

}  // namespace
