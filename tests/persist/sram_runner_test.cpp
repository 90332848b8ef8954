// Battery RAM through the built runner on the bundled cartridge: the script writes the battery window,
// the autosave and the exit store write the file, and the next run loads it.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

TEST(SramRunner, SavedByOneRunLoadedByTheNext) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string data = test_make_temp_dir("data");
    const std::string script = data + "/write.script", save = data + "/gridholt.srm";
    ChildEnv env;
    env.set = {{"GENESIS_USER_DIR", data}};
    ASSERT_TRUE(test_write_file(script, "WAIT 10\nWRITE_RAM8 200001 5A\nWAIT 40\nWRITE_RAM8 200003 A5\nWAIT 5\nEXIT 0\n"));
    ChildRun r = run_gridholt({"--input-script", script, cart}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string stored = "[SRAM] flushed 16384 bytes to " + save + "\n";
    const size_t first = r.err.find(stored);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(r.err.find(stored, first + 1), std::string::npos) << "the autosave, then the exit store\n" << r.err;
    // The two bytes the script wrote; the cartridge formats the rest of its window itself.
    const std::string file = test_read_file(save);
    ASSERT_EQ(file.size(), 16384u);
    EXPECT_EQ(file[1], '\x5A');
    EXPECT_EQ(file[3], '\xA5');

    ASSERT_TRUE(test_write_file(script, "WAIT 5\nEXIT 0\n"));
    r = run_gridholt({"--input-script", script, cart}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[SRAM] loaded 16384/16384 bytes from " + save + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[SRAM] flushed"), std::string::npos) << "nothing changed, nothing stored";
    EXPECT_EQ(test_read_file(save), file);
}
