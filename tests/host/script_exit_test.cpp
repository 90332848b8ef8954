// The script-exit path: its line, the battery RAM check and the reports, and the code it returns.
#include <gtest/gtest.h>

#include <cstring>

#include "host/end_of_run.h"
#include "host/script_exit.h"
#include "guest/guest_state.h"
#include "persist/runner_sram.h"
#include "settings/host_paths.h"
#include "tests/support/test_support.h"

namespace {

TEST(ScriptExit, ReturnsTheCodeAfterItsLineAndTheReports) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(host_script_exit(41, 3, false), 3);
    const std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    // Position 0 means that the directive's line comes first on stdout, before anything else the
    // exit path prints.
    EXPECT_EQ(out.find("[input_script] exiting per script directive (code=3)\n"), 0u) << out;
    EXPECT_NE(err.find("[Z80-SYNC] service_syncs="), std::string::npos);  // the reports go to stderr
}

TEST(ScriptExit, AFailedWriteOfTheRunIsExitTwoWhateverTheCode) {
    // The flag is a global that outlives the call, so it is cleared at the end; left set, it could
    // turn a later test's exit code into 2.
    g_run_write_failed = 1;  // a dump or screenshot of this run failed
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(host_script_exit(5, 0, false), 2);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    g_run_write_failed = 0;
}

TEST(ScriptExit, ChangedBatteryRamIsMarkedAndFlushed) {
    // Clears what earlier tests left in the battery bytes, which both the hash and the saved file
    // depend on.
    std::memset(&g_machine.bus, 0, sizeof g_machine.bus);
    g_machine.bus.battery_present = 1;
    g_machine.bus.battery_size = 4;
    g_data_dir = test_user_dir() + "/";
    testing::internal::CaptureStderr();
    runner_sram_init_and_load("/roms/exit.bin");
    // The change has to come after the load, whose content is the state to compare with; made
    // earlier, it would not count as a change.
    g_machine.bus.battery[2] = 9;
    testing::internal::CaptureStdout();
    host_script_exit(1, 0, false);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s_sram_hash, sram_content_hash()) << "the change was seen";
    EXPECT_EQ(s_sram_dirty, 0) << "and flushed";
    // The length is given because the text holds zero bytes: without it the string would end at
    // the first one and be empty.
    EXPECT_EQ(test_read_file(test_user_dir() + "/exit.srm"), std::string("\0\0\x09\0", 4));
    // The save state and the data folder are globals, so both are put back for the tests that
    // follow.
    runner_sram_reset();
    g_data_dir.clear();
}

TEST(ScriptExit, BatteryHashIsFnv1a64) {
    std::memset(&g_machine.bus, 0, sizeof g_machine.bus);
    // With no bytes to fold in, the hash is still its starting value.
    EXPECT_EQ(sram_content_hash(), 0xCBF29CE484222325ull) << "no battery RAM: the offset basis";
    g_machine.bus.battery_present = 1;
    g_machine.bus.battery_size = 1;
    g_machine.bus.battery[0] = 'a';
    // One step of the hash: the starting value is XORed with 0x61, then multiplied by the 64-bit
    // FNV prime.
    EXPECT_EQ(sram_content_hash(), 0xAF63DC4C8601EC8Cull);
}

}  // namespace
