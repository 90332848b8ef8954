// Snapshot blobs over the booted cartridge: framing, a whole-machine restore that resumes the same
// run, refusals that change nothing, checkpoint tagging and the whole-machine state hash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/fiber.h"
#include "host/sim_step_rb.h"
#include "machine/glue_rb.h"
#include "persist/rb_state.h"
#include "tests/cartridge/cartridge_boot.h"

namespace {

using Digest = std::vector<uint64_t>;

// Word 0 is the combined hash. Word i, from 1 on, belongs to the part named k_part_names[i - 1].
Digest digest_now() {
    Digest d(kRbDigestWords);
    genesis_rb_digest(d.data());
    return d;
}

// Allocates the upper bound, then cuts the vector to the length the save reports. A refused save
// returns 0 and so gives an empty vector. Being untracked, the blob carries checkpoint id 0.
std::vector<uint8_t> blob_now() {
    std::vector<uint8_t> b(genesis_rb_bound());
    b.resize(genesis_rb_save_untracked(b.data(), b.size()));
    return b;
}

// Copies the bytes because a section may begin at an offset that is not aligned for a 32-bit read.
uint32_t get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The blob with section i's payload replaced.
std::vector<uint8_t> with_section(const std::vector<uint8_t>& blob, int i, const std::vector<uint8_t>& payload) {
    RbBlobView v;
    EXPECT_TRUE(genesis_rb_parse(blob.data(), blob.size(), &v));
    std::vector<uint8_t> out(blob.begin(), blob.begin() + kRbHeaderBytes);
    // The header is copied as it is and each section is written again as a 32-bit length followed
    // by its payload. A replacement of another size therefore still parses, and a refusal comes
    // from the check of that section rather than from the framing.
    for (int s = 0; s < kRbSectionCount; ++s) {
        std::vector<uint8_t> p = s == i ? payload : std::vector<uint8_t>(v.payload[s], v.payload[s] + v.length[s]);
        const uint32_t n = static_cast<uint32_t>(p.size());
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// The view only points into the blob. Returning a copy lets callers pass a temporary, as in
// section(blob_now(), 3).
std::vector<uint8_t> section(const std::vector<uint8_t>& blob, int i) {
    RbBlobView v;
    EXPECT_TRUE(genesis_rb_parse(blob.data(), blob.size(), &v));
    return std::vector<uint8_t>(v.payload[i], v.payload[i] + v.length[i]);
}

struct FakeRecorder {
    std::string lines;
    std::string stop_reason;
    // The last value is this object's own address, which the callbacks get back as u. A copied or
    // moved FakeRecorder would still report into the old one.
    RbRecorder rec{1, 0, 0, 0, "/tmp/x.replay", write, stopped, this};
    static void write(void* u, const char* line) { static_cast<FakeRecorder*>(u)->lines += line; }
    static void stopped(void* u, const char* why) { static_cast<FakeRecorder*>(u)->stop_reason = why; }
};

class RbStateTest : public cart::CartridgeScenario {
protected:
    void SetUp() override {
        CartridgeScenario::SetUp();
        // A fatal failure inside boot only returns from boot. The wrapper makes it end SetUp as
        // well, so no test runs on a machine that did not start.
        ASSERT_NO_FATAL_FAILURE(boot());
    }
    void TearDown() override {
        // The recorder is a local of the test body and is already gone by now, so the global
        // pointer must be cleared before the base class does any more work on the machine.
        g_rb_recorder = nullptr;
        CartridgeScenario::TearDown();
    }
};

TEST_F(RbStateTest, FramingAndSectionSizes) {
    const std::vector<uint8_t> b = blob_now();
    ASSERT_GT(b.size(), kRbHeaderBytes);
    // The header starts with four magic bytes, then the section count at offset 4 and the 64-bit
    // checkpoint id at offset 8. An id of 0 marks a blob that no recorder has numbered.
    EXPECT_EQ(std::memcmp(b.data(), "GVB2", 4), 0);
    EXPECT_EQ(get32(b.data() + 4), 10u);
    uint64_t id;
    std::memcpy(&id, b.data() + 8, 8);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(b.size(), genesis_rb_bound());
    // A zero means that the length is not checked in the loop, except for section 9, the game
    // section, which really is expected to be empty. Section 0 is checked separately because its
    // length depends on the live stack.
    const size_t sizes[] = {0, 76, 196, 65536, 90664, 0, 0, 0, 24, 0};
    RbBlobView v;
    ASSERT_TRUE(genesis_rb_parse(b.data(), b.size(), &v));
    for (int i = 1; i < kRbSectionCount; ++i)
        if (sizes[i] || i == 9) {
            EXPECT_EQ(v.length[i], sizes[i]) << k_sections[i].name;
        }
    // A parked game fiber carries its image: 12 + 112 + the live stack.
    EXPECT_GT(v.length[0], kExecHeadBytes + kExecImageHead);
    // The word at offset 8 counts the bytes after the exec head, so head plus count must equal the
    // whole section.
    EXPECT_EQ(get32(v.payload[0] + 8) + kExecHeadBytes, v.length[0]);

    // Without a game fiber the exec record is the frame pointer and a zero length.
    Fiber* game = s_game_fiber;
    s_game_fiber = nullptr;
    const std::vector<uint8_t> bare = blob_now();
    // Put back before the expectation, so the booted machine is whole again whatever the check
    // finds.
    s_game_fiber = game;
    EXPECT_EQ(section(bare, 0).size(), 12u);
}

TEST_F(RbStateTest, LoadRestoresEveryDigestAndResumesTheSameRun) {
    const std::vector<uint8_t> saved = blob_now();
    const Digest at_save = digest_now();
    // Hashes of the first run, one per frame, kept as the reference for the run after the load.
    std::vector<uint64_t> hashes;
    for (int f = 0; f < 60; ++f) {
        frames(1);
        hashes.push_back(cosim_state_hash(nullptr));
    }
    // Without this check the test would also pass if the frames changed nothing and the load did
    // nothing.
    EXPECT_NE(digest_now(), at_save);
    ASSERT_EQ(genesis_rb_load(saved.data(), saved.size()), 1);
    EXPECT_EQ(digest_now(), at_save);
    // The parked chain continues exactly as it did the first time.
    for (int f = 0; f < 60; ++f) {
        frames(1);
        ASSERT_EQ(cosim_state_hash(nullptr), hashes[f]) << "frame " << f << " after the load";
    }
}

TEST_F(RbStateTest, FlippedRamByteChangesOnlyRamAndTheCombinedHash) {
    const Digest before = digest_now();
    // Taking the digest twice shows that hashing does not itself alter the machine, so later
    // differences come from the load.
    EXPECT_EQ(digest_now(), before);
    std::vector<uint8_t> ram = section(blob_now(), 3);
    // An exclusive or with a nonzero value is sure to change the byte. Offset 0x1234 is 4660, well
    // inside the 65536 bytes of this section.
    ram[0x1234] ^= 0x5A;
    const std::vector<uint8_t> b = with_section(blob_now(), 3, ram);
    ASSERT_EQ(genesis_rb_load(b.data(), b.size()), 1);
    const Digest after = digest_now();
    for (int i = 0; i < kRbDigestWords; ++i) {
        // Word 4 is the part hash of the changed section, and word 0 covers the parts together, so
        // it moves as well.
        if (i == 0 || i == 4)
            EXPECT_NE(after[i], before[i]) << i;
        else
            EXPECT_EQ(after[i], before[i]) << (i ? k_part_names[i - 1] : "combined");
    }
}

TEST_F(RbStateTest, BadBlobsChangeNothing) {
    const std::vector<uint8_t> good = blob_now();
    // Builds a blob with one or two 32-bit words of the sched section replaced; w2 = -1 means just
    // one. Word 43 lies at byte 172, and the section's 196 bytes hold words 0 to 48.
    auto sched_word = [&](int w, uint32_t v, int w2 = -1, uint32_t v2 = 0) {
        std::vector<uint8_t> s = section(good, 2);
        std::memcpy(s.data() + 4 * w, &v, 4);
        if (w2 >= 0) std::memcpy(s.data() + 4 * w2, &v2, 4);
        return with_section(good, 2, s);
    };
    // A 32-bit count followed by one eight-byte entry, 12 bytes in all. The count is 1, and byte
    // 8, the fifth byte of the entry, carries the bad port 5.
    std::vector<uint8_t> evq(4 + 8, 0);
    evq[0] = 1;
    evq[8] = 5;
    struct Case {
        const char* what;
        std::vector<uint8_t> blob;
        std::string message;
    };
    std::vector<uint8_t> cut(good.begin(), good.end() - 1), longer = good, count9 = good, gvb3 = good;
    longer.push_back(0);
    // Byte 4 is the low byte of the section count, so the header now claims 9 sections while the
    // 10 payloads remain.
    count9[4] = 9;
    gvb3[3] = '3';
    const std::string malformed = "[rb_state] load: malformed blob (";
    const std::vector<Case> cases = {
        {"one byte short", cut, malformed + std::to_string(cut.size()) + " bytes)"},
        {"one byte long", longer, malformed + std::to_string(longer.size()) + " bytes)"},
        {"count 9", count9, malformed},
        {"magic GVB3", gvb3, malformed},
        {"sched word 43 = 2", sched_word(43, 2), "[rb_state] load: section sched rejected (196 bytes)"},
        {"sched word 44 without 43", sched_word(43, 0, 44, 1), "section sched rejected"},
        {"sched word 45 = 2", sched_word(45, 2), "section sched rejected"},
        {"game length 1", with_section(good, 9, {0}), "[rb_state] load: section game rejected (1 bytes)"},
        {"evq port 5", with_section(good, 7, evq), "[rb_state] load: section evq rejected (12 bytes)"},
    };
    frames(5);  // the live machine differs from the blob, so a partial load would show
    for (const Case& c : cases) {
        // Taken anew for each case, so a blob that does change something is reported under its own
        // name.
        const Digest before = digest_now();
        testing::internal::CaptureStderr();
        EXPECT_EQ(genesis_rb_load(c.blob.data(), c.blob.size()), 0) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(digest_now(), before) << c.what;
    }
}

// Before the host registers its input and game sections a blob is refused both ways, never saved
// without them.
TEST_F(RbStateTest, WithoutTheHostsSectionsBlobsAreRefused) {
    const std::vector<uint8_t> good = blob_now();
    ASSERT_FALSE(good.empty());
    const Digest before = digest_now();
    genesis_rb_host_sections(nullptr, nullptr);
    // The bound is asked for after the sections were withdrawn, so the input section's size is
    // added in case it is left out. The save must fail for the missing sections, not for lack of
    // room.
    std::vector<uint8_t> buf(genesis_rb_bound() + kSecInputBytes);
    testing::internal::CaptureStderr();
    const size_t saved = genesis_rb_save_untracked(buf.data(), buf.size());
    const int loaded = genesis_rb_load(good.data(), good.size());
    const std::string err = testing::internal::GetCapturedStderr();
    // Registered again before the expectations, because the final comparison needs a working save
    // and so do the tests that follow.
    sim_step_rb_register();
    EXPECT_EQ(saved, 0u);
    EXPECT_EQ(loaded, 0);
    EXPECT_NE(err.find("[rb_state] save: the host's input and game sections are not available"), std::string::npos) << err;
    EXPECT_NE(err.find("[rb_state] load: the host's input and game sections are not available"), std::string::npos) << err;
    EXPECT_EQ(digest_now(), before);
    EXPECT_EQ(blob_now(), good) << "registered again, the same blob";
}

TEST_F(RbStateTest, CheckpointTagging) {
    FakeRecorder r;
    g_rb_recorder = &r.rec;
    std::vector<uint8_t> b(genesis_rb_bound());
    uint64_t id;
    // A tracked save takes the next number after last_checkpoint, writes it into the header and
    // sends a "K" line to the recorder.
    ASSERT_GT(genesis_rb_save_tracked(b.data(), b.size()), 0u);
    std::memcpy(&id, b.data() + 8, 8);
    EXPECT_EQ(id, 1u);
    uint8_t* buf = nullptr;
    size_t cap = 0, len = 0;
    // Starting from a null buffer and capacity 0, capture allocates the blob itself. The caller
    // owns it and releases it with free.
    ASSERT_EQ(genesis_rb_capture(nullptr, 0, &buf, &cap, &len), 1);
    EXPECT_EQ(len, genesis_rb_bound());
    std::memcpy(&id, buf + 8, 8);
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(r.lines, "K 1\nK 2\n");
    // A recorded checkpoint restored: "R 2".
    ASSERT_EQ(genesis_rb_load(buf, len), 1);
    EXPECT_EQ(r.lines, "K 1\nK 2\nR 2\n");
    std::free(buf);

    // The next number, 1000000, is the last one given out. The call after it returns 0, writes the
    // message and leaves the recorder inactive and marked as failed.
    r.rec.last_checkpoint = 999999;
    EXPECT_EQ(genesis_rb_tag_checkpoint(), 1000000u);
    EXPECT_NE(r.lines.find("K 1000000\n"), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_rb_tag_checkpoint(), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[feedback-replay] /tmp/x.replay: checkpoint history limit reached\n");
    EXPECT_EQ(r.rec.active, 0);
    EXPECT_EQ(r.rec.failed, 1);

    FakeRecorder inside;
    // A snapshot inside a tick gets no number and no "K" line. It stops the recording through the
    // callback and clears in_tick.
    inside.rec.in_tick = 1;
    g_rb_recorder = &inside.rec;
    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_rb_tag_checkpoint(), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("snapshot taken inside a tick"), std::string::npos);
    EXPECT_EQ(inside.stop_reason, "snapshot taken inside a tick; recording cannot reproduce it");
    EXPECT_EQ(inside.rec.in_tick, 0);
    EXPECT_TRUE(inside.lines.empty());

    // A blob the recorder never numbered stops recording when loaded.
    FakeRecorder later;
    g_rb_recorder = &later.rec;
    // This blob has id 0. The load itself still succeeds and returns 1; only the recording ends.
    const std::vector<uint8_t> plain = blob_now();
    testing::internal::CaptureStderr();
    ASSERT_EQ(genesis_rb_load(plain.data(), plain.size()), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("restored checkpoint was not recorded"), std::string::npos);
}

TEST_F(RbStateTest, StateHashComponents) {
    uint64_t a[10], b[10];
    const uint64_t h = cosim_state_hash(a);
    EXPECT_EQ(cosim_state_hash(b), h);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    // Rebuilds the total by hand: starting from the seed, each component is fed in index order,
    // low byte first, with an exclusive or and then a multiplication by the 64-bit FNV prime. A
    // component of 0x0102 contributes 02, 01 and then six zero bytes, so changing the order of
    // components or bytes changes the total.
    uint64_t chained = kRbHashSeed;
    for (uint64_t c : a) {
        for (int i = 0; i < 8; ++i) chained = (chained ^ ((c >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    }
    EXPECT_EQ(h, chained);
    // The PC is not part of the hash; a work-RAM byte is, and only in its component.
    g_cpu.pc ^= 2;
    EXPECT_EQ(cosim_state_hash(nullptr), h);
    // The same exclusive or a second time restores the old value, here and for the RAM byte below.
    g_cpu.pc ^= 2;
    g_ram[100] ^= 1;
    cosim_state_hash(b);
    g_ram[100] ^= 1;
    for (int i = 0; i < 10; ++i) {
        if (i == 2)
            EXPECT_NE(a[i], b[i]);
        else
            EXPECT_EQ(a[i], b[i]) << i;
    }
}

}  // namespace
