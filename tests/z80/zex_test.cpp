// The Z80 instruction exercisers: every group's CRC over all its operand combinations.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "tests/z80/cpm_harness.h"

namespace {

constexpr uint64_t kZexCycles = 46734978649ull;  // both exercisers, measured on hardware-exact timing

void run_exerciser(const char* name) {
    const std::string dir = test_data_dir();
    if (dir.empty()) GTEST_SKIP() << "../shared/testdata is absent";
    const std::string image = test_read_file(dir + "/z80/" + name);
    if (image.empty()) GTEST_SKIP() << name << " is absent";
    CpmRun run = cpm_run_image(image, kZexCycles + 1000000, true);
    EXPECT_TRUE(run.finished);
    EXPECT_NE(run.output.find("Tests complete"), std::string::npos);
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    EXPECT_EQ(run.cycles, kZexCycles);
}

}  // namespace

TEST(Zex, ZexdocEveryGroupPasses) { run_exerciser("zexdoc.cim"); }
TEST(Zex, ZexallEveryGroupPasses) { run_exerciser("zexall.cim"); }
