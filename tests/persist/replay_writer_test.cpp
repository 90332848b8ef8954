// Replay writer: capacity rules, the exact text and blob output of each format, back-pressure, rotation
// of older feedback sets and a disk that fills up.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "diagnostics/build_identity.h"
#include "persist/replay_hash.h"
#include "persist/replay_writer.h"
#include "tests/support/test_support.h"

using vantor::diagnostics::replay_hash;
using vantor::diagnostics::ReplayHash;
using vantor::diagnostics::ReplayWriter;
using Format = ReplayWriter::Format;

namespace {

std::string hex16(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%016" PRIx64, v);
    return b;
}
std::string hex8(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
}
bool exists(const std::string& p) { return std::filesystem::exists(p); }

// Sets an environment variable for the lifetime of the object.
struct ScopedEnv {
    const char* name;
    ScopedEnv(const char* n, const char* v) : name(n) { setenv(n, v, 1); }
    ~ScopedEnv() { unsetenv(name); }
};

} // namespace

TEST(ReplayHash, ReferenceValuesAndSplitFeeding) {
    EXPECT_EQ(replay_hash("", 0), 0xb8cb396de59eab6aull);
    EXPECT_EQ(replay_hash("abc", 3), 0x4d406d7a5eb2181bull);
    ReplayHash split;
    split.update("ab", 2);
    split.update("cdefgh", 6);
    split.update("i", 1);
    EXPECT_EQ(split.finish(), replay_hash("abcdefghi", 9));
    EXPECT_EQ(split.finish(), split.finish()); // finishing keeps the state
    // Every split of a longer stream, across lane boundaries, gives the one-call value.
    std::string text;
    for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>(i * 37 + 11));
    const uint64_t whole = replay_hash(text.data(), text.size());
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        ReplayHash h;
        h.update(text.data(), cut);
        h.update(text.data() + cut, text.size() - cut);
        ASSERT_EQ(h.finish(), whole) << "cut " << cut;
    }
}

TEST(ReplayWriter, CapacityTable) {
    EXPECT_FALSE(ReplayWriter::create_with_capacity(Format::Feedback, 136));
    EXPECT_FALSE(ReplayWriter::create_with_capacity(Format::Feedback, 33554433));
    EXPECT_TRUE(ReplayWriter::create_with_capacity(Format::Session, 33554432));
    auto session = ReplayWriter::create_with_capacity(Format::Session, 0);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->free_bytes(), 33554432u - 1);
    for (Format f : {Format::Feedback, Format::Fnv32}) {
        auto w = ReplayWriter::create(f);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->free_bytes(), 16777216u - 1);
    }

    // 137 bytes: a request without payload fits an empty ring, one byte of payload never does.
    auto tiny = ReplayWriter::create_with_capacity(Format::Fnv32, 137);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->free_bytes(), 136u);
    EXPECT_TRUE(tiny->remove(""));
    tiny->drain();
    EXPECT_EQ(tiny->status(), 0);
    EXPECT_FALSE(tiny->remove("a"));
    EXPECT_EQ(tiny->status(), 2);
}

TEST(ReplayWriter, PayloadLimitIsCapacityLess137) {
    const std::string dir = test_make_temp_dir("limit");
    const uint64_t cap = 4096;
    for (int extra : {0, 1}) {
        auto w = ReplayWriter::create_with_capacity(Format::Fnv32, cap);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->begin(dir + "/r" + std::to_string(extra), "", {}, {}));
        w->drain();
        const std::string text(cap - 137 + extra, 'q');
        EXPECT_EQ(w->line(text), extra == 0);
        EXPECT_EQ(w->status(), extra == 0 ? 0 : 2);
        EXPECT_STREQ(w->shutdown(), extra == 0 ? nullptr : "invalid or oversized replay write");
        if (extra == 0) {
            EXPECT_EQ(test_read_file(dir + "/r0"), text);
        }
    }
}

TEST(ReplayWriter, FeedbackAndSessionOutput) {
    const std::string dir = test_make_temp_dir("order");
    const std::string blob_a = "0123456789", blob_b = "abcde";
    for (Format f : {Format::Feedback, Format::Session}) {
        const bool session = f == Format::Session;
        const std::string path = dir + (session ? "/s.replay" : "/f.replay");
        auto w = ReplayWriter::create(f);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->begin(path, "VUZAREZODAZIV 1\n", {}, {{"cfg", path + ".config.ini"}}));
        ASSERT_TRUE(w->line("one\n"));
        ASSERT_TRUE(w->line("two\n"));
        ASSERT_TRUE(w->line("three\n"));
        const ReplayWriter::Part first[2] = {{"xyz", 3, 0}, {"pq", 2, 0}};
        const ReplayWriter::Part second[2] = {{"uvw", 3, 0}, {nullptr, 0, 1}};
        ASSERT_TRUE(w->frame(4, first, 2));
        ASSERT_TRUE(w->frame(5, second, 2));
        ASSERT_TRUE(w->snapshot(blob_a.data(), blob_a.size(), 'C'));
        ASSERT_TRUE(w->snapshot(blob_b.data(), blob_b.size(), 'C'));
        ASSERT_TRUE(w->end());
        EXPECT_EQ(w->shutdown(), nullptr);

        auto s_line = [&](uint64_t off, const std::string& b) {
            return "S " + std::to_string(off) + " " + std::to_string(b.size()) + " " +
                   (session ? hex16(replay_hash(b.data(), b.size())) + " C" : hex8(genesis_fnv1a32(b.data(), b.size())));
        };
        const std::string expected = "VUZAREZODAZIV 1\none\ntwo\nthree\n"
                                     "H 4 " + hex16(replay_hash("xyz", 3)) + " " + hex16(replay_hash("pq", 2)) + "\n" +
                                     "H 5 " + hex16(replay_hash("uvw", 3)) + " " + hex16(replay_hash("pq", 2)) + "\n" +
                                     s_line(0, blob_a) + "\n" + s_line(10, blob_b) + "\n";
        EXPECT_EQ(test_read_file(path), expected);
        EXPECT_EQ(test_read_file(path + (session ? ".state" : ".sav")), blob_a + blob_b);
        EXPECT_FALSE(exists(path + (session ? ".sav" : ".state")));
        EXPECT_EQ(test_read_file(path + ".config.ini"), "cfg");
    }
}

TEST(ReplayWriter, NewBeginRestartsOffsetsAndHashes) {
    const std::string dir = test_make_temp_dir("restart");
    auto w = ReplayWriter::create(Format::Fnv32);
    ASSERT_TRUE(w);
    const ReplayWriter::Part changed{"abc", 3, 0}, same{nullptr, 0, 1};
    ASSERT_TRUE(w->begin(dir + "/a", "", {}, {}));
    ASSERT_TRUE(w->snapshot("12345", 5, 'K'));
    ASSERT_TRUE(w->frame(1, &changed, 1));
    ASSERT_TRUE(w->begin(dir + "/b", "", {}, {})); // closes /a first
    ASSERT_TRUE(w->snapshot("678", 3, 'K'));
    ASSERT_TRUE(w->frame(2, &same, 1)); // no previous frame in this set: 0
    ASSERT_TRUE(w->frame(3, nullptr, 0));
    EXPECT_EQ(w->shutdown(), nullptr);
    EXPECT_EQ(test_read_file(dir + "/a"), "S 0 5 " + hex8(genesis_fnv1a32("12345", 5)) + "\nH 1 " +
                                              hex8(genesis_fnv1a32("abc", 3)) + "\n");
    EXPECT_EQ(test_read_file(dir + "/b"), "S 0 3 " + hex8(genesis_fnv1a32("678", 3)) + "\nH 2 00000000\nH 3\n");
    EXPECT_EQ(test_read_file(dir + "/b.sav"), "678");
}

TEST(ReplayWriter, InvalidRequestsLatchStatusTwo) {
    const std::string dir = test_make_temp_dir("invalid");
    {
        auto w = ReplayWriter::create(Format::Feedback);
        EXPECT_FALSE(w->line("early\n")); // before any begin
        EXPECT_EQ(w->status(), 2);
        EXPECT_STREQ(w->error(), "invalid or oversized replay write");
        EXPECT_FALSE(w->begin(dir + "/late", "", {}, {}));
        EXPECT_FALSE(w->remove(dir + "/x"));
        EXPECT_EQ(w->status(), 2);
        EXPECT_STREQ(w->shutdown(), "invalid or oversized replay write");
        EXPECT_FALSE(exists(dir + "/late"));
    }
    {
        auto w = ReplayWriter::create(Format::Feedback);
        ASSERT_TRUE(w->begin(dir + "/parts", "", {}, {}));
        ReplayWriter::Part parts[13] = {};
        EXPECT_FALSE(w->frame(1, parts, 13));
        EXPECT_EQ(w->status(), 2);
    }
    {
        auto w = ReplayWriter::create(Format::Feedback);
        ASSERT_TRUE(w->begin(dir + "/null", "", {}, {}));
        EXPECT_FALSE(w->frame(1, nullptr, 2));
        EXPECT_EQ(w->status(), 2);
    }
    {
        auto w = ReplayWriter::create(Format::Feedback);
        ASSERT_TRUE(w->begin(dir + "/nulldata", "", {}, {}));
        EXPECT_FALSE(w->snapshot(nullptr, 4, 'K'));
        EXPECT_EQ(w->status(), 2);
    }
}

TEST(ReplayWriter, BackPressureRefusesWholeRequests) {
    const std::string dir = test_make_temp_dir("pressure");
    ScopedEnv delay("VANTOR_DIAGNOSTICS_TEST_WRITER_DELAY_US", "50000");
    auto w = ReplayWriter::create_with_capacity(Format::Feedback, 4096);
    ASSERT_TRUE(w);
    const std::string path = dir + "/p.replay";
    ASSERT_TRUE(w->begin(path, "VUZAREZODAZIV 1\n", {}, {}));
    std::string payload(300, 'z');
    int queued = 0;
    bool refused = false;
    for (int i = 0; i < 100 && !refused; ++i) {
        const ReplayWriter::Part part{payload.data(), payload.size(), 0};
        if (w->frame(static_cast<uint64_t>(i), &part, 1)) ++queued;
        else refused = true;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(w->status(), 1);
    EXPECT_STREQ(w->error(), "replay disk writer fell behind; bounded queue full");
    // The writer catches up: the refusal passes and the next request is queued.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (w->status() == 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(w->status(), 0);
    EXPECT_EQ(w->error(), nullptr);
    w->drain();
    ASSERT_TRUE(w->line("tail\n"));
    ASSERT_TRUE(w->end());
    EXPECT_EQ(w->shutdown(), nullptr);
    // Every queued frame and nothing of a refused one.
    const std::string text = test_read_file(path);
    std::string expected = "VUZAREZODAZIV 1\n";
    const std::string h = hex16(replay_hash(payload.data(), payload.size()));
    for (int i = 0; i < queued; ++i) expected += "H " + std::to_string(i) + " " + h + "\n";
    EXPECT_EQ(text, expected + "tail\n");
}

TEST(ReplayWriter, RotationKeepsTwoOlderSets) {
    const std::string dir = test_make_temp_dir("rotate");
    const std::string path = dir + "/gridholt.replay";
    const char* suffixes[] = {"", ".sav", ".config.ini", ".mods.toml", ".mods.txt"};
    auto make_set = [&](const std::string& main, const std::string& tag) {
        for (const char* s : suffixes)
            test_write_file(main + s, std::string(*s ? "" : "VUZAREZODAZIV 1\n") + tag + s);
    };
    make_set(path, "gen0");
    make_set(path + ".previous-1", "gen1");
    make_set(path + ".previous-2", "gen2");
    auto w = ReplayWriter::create(Format::Feedback);
    ASSERT_TRUE(w->begin(path, "VUZAREZODAZIV 1\nnew\n", {}, {{"m", path + ".mods.txt"}}));
    ASSERT_TRUE(w->end());
    EXPECT_EQ(w->shutdown(), nullptr);
    for (const char* s : suffixes) {
        const std::string head = *s ? "" : "VUZAREZODAZIV 1\n";
        EXPECT_EQ(test_read_file(path + ".previous-2" + s), head + "gen1" + s) << s;
        EXPECT_EQ(test_read_file(path + ".previous-1" + s), head + "gen0" + s) << s;
    }
    EXPECT_EQ(test_read_file(path), "VUZAREZODAZIV 1\nnew\n");
    EXPECT_EQ(test_read_file(path + ".sav"), "");
    EXPECT_EQ(test_read_file(path + ".mods.txt"), "m");
    EXPECT_FALSE(exists(path + ".config.ini"));
}

TEST(ReplayWriter, RotationSkipsAMissingGenerationAndItsStaleSidecars) {
    const std::string dir = test_make_temp_dir("rotate-gap");
    const std::string path = dir + "/g.replay";
    test_write_file(path, "VUZAREZODAZIV 1\ncurrent\n");
    test_write_file(path + ".sav", "cur-sav");
    test_write_file(path + ".previous-1.mods.toml", "orphan"); // sidecar of a set whose main file is gone
    auto w = ReplayWriter::create(Format::Feedback);
    ASSERT_TRUE(w->begin(path, "VUZAREZODAZIV 1\n", {}, {}));
    EXPECT_EQ(w->shutdown(), nullptr);
    EXPECT_EQ(test_read_file(path + ".previous-1"), "VUZAREZODAZIV 1\ncurrent\n");
    EXPECT_EQ(test_read_file(path + ".previous-1.sav"), "cur-sav");
    EXPECT_FALSE(exists(path + ".previous-1.mods.toml"));
    EXPECT_FALSE(exists(path + ".previous-2"));
}

TEST(ReplayWriter, ForeignFileAtThePathStopsTheBegin) {
    const std::string dir = test_make_temp_dir("foreign");
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {{"", "my notes\nVUZAREZODAZIV 1\n"}, {"", "VUZAREZODAZIV 10\n"}, {".previous-1", "VUZAREZODAZIV 2\n"},
                 {".rotation", "rotation 4\n"}};  // a journal that is not the rotation's
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir + "/f" + std::to_string(n++) + ".replay";
        test_write_file(path + ".previous-2", "VUZAREZODAZIV 1\nold\n");
        if (*c.file) test_write_file(path, "VUZAREZODAZIV 1\ncur\n");
        test_write_file(path + c.file, c.text);
        auto w = ReplayWriter::create(Format::Feedback);
        ASSERT_TRUE(w->begin(path, "VUZAREZODAZIV 1\n", {}, {}));
        w->drain();
        EXPECT_EQ(w->status(), 3) << c.text;
        const std::string kind = std::string(c.file) == ".rotation" ? "a rotation journal" : "a feedback replay";
        EXPECT_STREQ(w->shutdown(), "replay file write failed");
        EXPECT_EQ(std::string(w->failure()),
                  "replay file write failed: " + path + c.file + " is not " + kind + "; it is left as it is");
        EXPECT_EQ(test_read_file(path + c.file), c.text);
        EXPECT_EQ(test_read_file(path + ".previous-2"), "VUZAREZODAZIV 1\nold\n"); // nothing moved
    }
}

TEST(ReplayWriter, RotationPathThatDoesNotFitFailsTheBegin) {
    const std::string dir = test_make_temp_dir("long");
    // Fits the file system (nested short folders) but not the rotation's 1500-byte names.
    std::string folder = dir;
    while (folder.size() < 1480) {
        folder += "/" + std::string(100, 'd');
        std::filesystem::create_directory(folder);
    }
    const std::string path = folder + "/r";
    test_write_file(path, "VUZAREZODAZIV 1\nkeep\n");
    auto w = ReplayWriter::create(Format::Feedback);
    ASSERT_TRUE(w->begin(path, "VUZAREZODAZIV 1\n", {}, {}));
    w->drain();
    EXPECT_EQ(w->status(), 3);
    EXPECT_EQ(test_read_file(path), "VUZAREZODAZIV 1\nkeep\n");
}

TEST(ReplayWriter, SidecarsCopiedSkippedOrFailing) {
    const std::string dir = test_make_temp_dir("sidecar");
    std::string big(20000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    test_write_file(dir + "/src.bin", big);
    auto w = ReplayWriter::create(Format::Fnv32);
    ASSERT_TRUE(w->begin(dir + "/r", "h", {{dir + "/src.bin", dir + "/r.copy"}, {"", dir + "/r.empty"},
                                          {dir + "/missing", dir + "/r.missing"}},
                         {}));
    EXPECT_EQ(w->shutdown(), nullptr);
    EXPECT_EQ(test_read_file(dir + "/r.copy"), big);
    EXPECT_FALSE(exists(dir + "/r.empty"));
    EXPECT_FALSE(exists(dir + "/r.missing"));

    auto bad = ReplayWriter::create(Format::Fnv32);
    ASSERT_TRUE(bad->begin(dir + "/r2", "h", {{dir, dir + "/r2.dir"}}, {})); // a folder cannot be copied
    bad->drain();
    EXPECT_EQ(bad->status(), 3);
}

TEST(ReplayWriter, PostRunsAfterFlushOrIsDestroyedUnrun) {
    const std::string dir = test_make_temp_dir("post");
    auto w = ReplayWriter::create_with_capacity(Format::Session, 4096);
    const std::string path = dir + "/p.replay";
    EXPECT_FALSE(w->post(nullptr, 0));
    EXPECT_EQ(w->status(), 1); // an empty function reads as a full ring
    EXPECT_FALSE(w->post([] {}, 4096 - 144));
    ASSERT_TRUE(w->begin(path, "head\n", {}, {}));
    std::string seen;
    ASSERT_TRUE(w->line("before\n"));
    ASSERT_TRUE(w->post([&] { seen = test_read_file(path); }, 4096 - 145 - 1000));
    EXPECT_LT(w->free_bytes(), 1000u);
    w->drain();
    EXPECT_EQ(seen, "head\nbefore\n"); // flushed before the function ran
    EXPECT_GT(w->free_bytes(), 3000u);
    ASSERT_TRUE(w->post([] { throw std::runtime_error("boom"); }, 0));
    w->drain();
    EXPECT_EQ(w->status(), 3); // a throwing function is a write failure
    auto counter = std::make_shared<int>(0);
    EXPECT_FALSE(w->post([counter] {}, 0));
    EXPECT_EQ(counter.use_count(), 1);
}

TEST(ReplayWriter, FullDiskFailsEverythingAfter) {
    const std::string dir = test_make_temp_dir("full");
    const std::string path = dir + "/d.replay";
    struct rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 100000;
    auto prev = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const char* shut = nullptr;
    auto ran = std::make_shared<int>(0);
    {
        // The writer starts a second late, so even on a loaded machine the post is queued behind
        // the line that fills the disk.
        ScopedEnv start("VANTOR_DIAGNOSTICS_TEST_WRITER_START_DELAY_US", "1000000");
        auto w = ReplayWriter::create(Format::Feedback);
        ASSERT_TRUE(w->begin(path, "VUZAREZODAZIV 1\n", {}, {}));
        ASSERT_TRUE(w->line(std::string(200000, 'f')));
        ASSERT_TRUE(w->post([ran] { ++*ran; }, 0));
        EXPECT_EQ(ran.use_count(), 2);
        w->drain();
        EXPECT_EQ(w->status(), 3);
        EXPECT_STREQ(w->error(), "replay file write failed");
        EXPECT_EQ(ran.use_count(), 1); // destroyed unrun
        EXPECT_FALSE(w->line("more\n"));
        EXPECT_FALSE(w->post([ran] { ++*ran; }, 0));
        EXPECT_FALSE(w->remove(dir + "/x"));
        shut = w->shutdown();
        EXPECT_EQ(w->shutdown(), shut); // safe twice
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, prev);
    EXPECT_STREQ(shut, "replay file write failed");
    EXPECT_EQ(*ran, 0);
}

TEST(ReplayWriter, RemoveAndUncreatableFiles) {
    const std::string dir = test_make_temp_dir("remove");
    test_write_file(dir + "/gone", "x");
    auto w = ReplayWriter::create(Format::Session);
    ASSERT_TRUE(w->remove(dir + "/gone"));
    ASSERT_TRUE(w->remove(dir + "/never-was"));
    w->drain();
    EXPECT_EQ(w->status(), 0);
    EXPECT_FALSE(exists(dir + "/gone"));
    ASSERT_TRUE(w->begin(dir + "/no-such-folder/r", "", {}, {}));
    w->drain();
    EXPECT_EQ(w->status(), 3);
    EXPECT_STREQ(w->shutdown(), "replay file write failed");
}
