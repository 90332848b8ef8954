// Replay hash groups of the booted cartridge: live values against a fresh blob, which group a change
// reaches, malformed blobs and the size limit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "guest/guest_state.h"
#include "persist/rb_state.h"
#include "persist/replay_hash.h"
#include "tests/cartridge/cartridge_boot.h"
#include "vdp/gvdp.h"

namespace {

std::vector<uint8_t> fresh_blob() {
    std::vector<uint8_t> b(genesis_rb_bound());
    b.resize(genesis_rb_save_untracked(b.data(), b.size()));
    return b;
}

class ReplayGroupsTest : public cart::CartridgeScenario {
protected:
    void SetUp() override {
        CartridgeScenario::SetUp();
        ASSERT_NO_FATAL_FAILURE(boot());
    }
};

constexpr size_t kLimit = 8u << 20;

} // namespace

TEST_F(ReplayGroupsTest, LiveHashesEqualAFreshBlobs) {
    uint32_t h[4];
    ASSERT_TRUE(genesis_rb_replay_hashes(h, kLimit));
    EXPECT_EQ(h[3], 0xbe9e32aeu); // the game group is empty
    const std::vector<uint8_t> blob = fresh_blob();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(replay_hash_matches_blob(blob.data(), blob.size(), kLimit));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    frames(5);
    uint32_t later[4];
    ASSERT_TRUE(genesis_rb_replay_hashes(later, kLimit));
    EXPECT_NE(std::memcmp(h, later, sizeof h), 0);
}

TEST_F(ReplayGroupsTest, OneWorkRamByteChangesGroupOneOnly) {
    uint32_t before[4], after[4];
    ASSERT_TRUE(genesis_rb_replay_hashes(before, kLimit));
    const std::vector<uint8_t> blob = fresh_blob();
    g_ram[0x4321] ^= 0x01;
    ASSERT_TRUE(genesis_rb_replay_hashes(after, kLimit));
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(replay_hash_matches_blob(blob.data(), blob.size(), kLimit));
    char line[128];
    std::snprintf(line, sizeof line, "[rb_selftest] replay-stream part=1 actual=%08x expected=%08x\n", after[1],
                  before[1]);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    g_ram[0x4321] ^= 0x01;
}

TEST_F(ReplayGroupsTest, MalformedBlobsNeverMatch) {
    std::vector<uint8_t> blob = fresh_blob();
    std::vector<uint8_t> trailing = blob;
    trailing.push_back(0);
    std::vector<uint8_t> count = blob;
    count[4] = 9;
    std::vector<uint8_t> magic = blob;
    magic[0] = 'X';
    testing::internal::CaptureStderr();
    EXPECT_FALSE(replay_hash_matches_blob(trailing.data(), trailing.size(), kLimit));
    EXPECT_FALSE(replay_hash_matches_blob(count.data(), count.size(), kLimit));
    EXPECT_FALSE(replay_hash_matches_blob(magic.data(), magic.size(), kLimit));
    EXPECT_FALSE(replay_hash_matches_blob(blob.data(), 19, kLimit));
    EXPECT_FALSE(replay_hash_matches_blob(blob.data(), blob.size() - 1, kLimit));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(replay_hash_matches_blob(blob.data(), blob.size(), kLimit));
}

TEST_F(ReplayGroupsTest, LimitIsTheBlobBound) {
    const uint32_t marker[4] = {1, 2, 3, 4};
    uint32_t h[4];
    std::memcpy(h, marker, sizeof h);
    EXPECT_FALSE(genesis_rb_replay_hashes(h, 55));
    EXPECT_EQ(std::memcmp(h, marker, sizeof h), 0);
    const size_t bound = genesis_rb_bound(); // 56 plus the sections' bounds
    EXPECT_FALSE(genesis_rb_replay_hashes(h, bound - 1));
    EXPECT_EQ(std::memcmp(h, marker, sizeof h), 0);
    EXPECT_TRUE(genesis_rb_replay_hashes(h, bound));
    // A blob matches only under a limit that lets the live machine be inspected.
    const std::vector<uint8_t> blob = fresh_blob();
    EXPECT_FALSE(replay_hash_matches_blob(blob.data(), blob.size(), bound - 1));
}

// The machine group resumes from the first VRAM block that changed since the last hash: bytes changed
// in the first, a middle or the last block, in two blocks at once, or a block written with what it
// held, and changed back, still hash as a fresh blob. The pokes stamp their blocks as the VDP's writes do.
TEST_F(ReplayGroupsTest, VramChangesBetweenHashesMatchAFreshBlob) {
    uint32_t first[4];
    ASSERT_TRUE(genesis_rb_replay_hashes(first, kLimit));
    uint8_t* vram = g_machine.vdp.vram;
    struct Case {
        std::vector<size_t> at;
        uint8_t flip;
    };
    const Case cases[] = {{{0}, 0x5A},           {{0x1000}, 0x5A}, {{0x8FFF}, 0x5A}, {{0xFFFF}, 0x5A},
                          {{0x0400, 0xF000}, 0x81}, {{0x3C00}, 0x00}};
    const auto poke = [&](const Case& c) {
        for (size_t at : c.at) {
            vram[at] ^= c.flip;
            gvdp_vram_stamp(static_cast<uint32_t>(at));
        }
    };
    for (const Case& c : cases) {
        const size_t at = c.at.front();
        poke(c);
        uint32_t h[4];
        ASSERT_TRUE(genesis_rb_replay_hashes(h, kLimit));
        if (c.flip)
            EXPECT_NE(h[2], first[2]) << at;
        else
            EXPECT_EQ(h[2], first[2]) << at;
        EXPECT_EQ(h[1], first[1]) << at;
        const std::vector<uint8_t> blob = fresh_blob();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(replay_hash_matches_blob(blob.data(), blob.size(), kLimit)) << at;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << at;
        poke(c);
        ASSERT_TRUE(genesis_rb_replay_hashes(h, kLimit));
        EXPECT_EQ(std::memcmp(h, first, sizeof h), 0) << at;
    }
}
