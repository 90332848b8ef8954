// Flat replay interface: argument errors latched as texts, the standard sidecar sets, a handle that
// refuses everything after its first failure, and the line fields written as printf writes them.
#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/build_identity.h"
#include "persist/replay_c.h"
#include "persist/replay_hash.h"
#include "persist/replay_text.h"
#include "tests/support/test_support.h"

namespace {
bool exists(const std::string& p) { return std::filesystem::exists(p); }
} // namespace

TEST(ReplayFlat, NullHandleDoesNothing) {
    // A valid array, so that the null handle is the only thing wrong with the call.
    const uint32_t h[4] = {};
    EXPECT_FALSE(vantor_replay_line(nullptr, "x\n"));
    EXPECT_FALSE(vantor_replay_begin(nullptr, "a", "", "", "", ""));
    EXPECT_FALSE(vantor_replay_hashes(nullptr, 1, h));
    EXPECT_FALSE(vantor_replay_frame_parts(nullptr, 1, nullptr, 0));
    EXPECT_FALSE(vantor_replay_snapshot(nullptr, "a", 1));
    EXPECT_FALSE(vantor_replay_end(nullptr));
    // Null is also the answer of a handle without an error, so this result alone does not tell a
    // caller that the handle was missing.
    EXPECT_EQ(vantor_replay_error(nullptr), nullptr);
    EXPECT_EQ(vantor_replay_destroy(nullptr), nullptr);
}

TEST(ReplayFlat, CreateRefusals) {
    // With no handle there is nowhere to keep an error text, so a refused create is reported by
    // the null result alone.
    EXPECT_EQ(vantor_replay_create_profile(3, 0), nullptr);
    EXPECT_EQ(vantor_replay_create_profile(1, 100), nullptr);
    VantorReplay* r = vantor_replay_create_profile(0, 4096);
    ASSERT_NE(r, nullptr);
    // A handle that never began a replay is destroyed without an error.
    EXPECT_EQ(vantor_replay_destroy(r), nullptr);
}

TEST(ReplayFlat, StandardReportFileSet) {
    const std::string dir = test_make_temp_dir("flat");
    const std::string path = dir + "/gridholt.replay";
    test_write_file(dir + "/mods.toml", "[mods]\n");
    VantorReplay* r = vantor_replay_create();
    ASSERT_NE(r, nullptr);
    // The settings and the last argument are passed as text, while the mods argument names a file
    // to copy. They end up beside the replay as ".config.ini", ".mods.txt" and ".mods.toml".
    ASSERT_TRUE(vantor_replay_begin(r, path.c_str(), "VUZAREZODAZIV 1\n", "[video]\n", (dir + "/mods.toml").c_str(),
                                    "(none)\n"));
    // The 1 and the 3 show the padding: each hash is written as eight hex digits, so 1 becomes
    // 00000001.
    const uint32_t hashes[4] = {1, 0xdeadbeef, 3, 0xffffffff};
    ASSERT_TRUE(vantor_replay_hashes(r, 7, hashes));
    ASSERT_TRUE(vantor_replay_snapshot(r, "blob", 4));
    // The raw form appends its bytes to the ".sav" file without writing an "S" line, yet it still
    // moves the offset. The blob takes bytes 0 to 3 and raw takes 4 to 6, so the next snapshot is
    // logged as "S 7 1".
    ASSERT_TRUE(vantor_replay_snapshot_raw(r, "raw", 3));
    ASSERT_TRUE(vantor_replay_snapshot(r, "z", 1));
    const VantorReplayPart part{"ab", 2, 0};
    ASSERT_TRUE(vantor_replay_frame_parts(r, 9, &part, 1));
    // A frame without parts is allowed and gives a line with the frame number alone, "H 10".
    ASSERT_TRUE(vantor_replay_frame_parts(r, 10, nullptr, 0));
    ASSERT_TRUE(vantor_replay_line(r, "E 1\n"));
    ASSERT_TRUE(vantor_replay_end(r));
    EXPECT_EQ(vantor_replay_error(r), nullptr);
    EXPECT_EQ(vantor_replay_destroy(r), nullptr);

    // The expected hashes come from the program's own hash functions, so this test fixes the
    // layout of the lines and not the hash algorithms. The sizes are 8 and 16 digits plus the
    // terminating zero.
    char fnv_blob[9], fnv_z[9], part_hash[17];
    std::snprintf(fnv_blob, sizeof fnv_blob, "%08x", genesis_fnv1a32("blob", 4));
    std::snprintf(fnv_z, sizeof fnv_z, "%08x", genesis_fnv1a32("z", 1));
    std::snprintf(part_hash, sizeof part_hash, "%016" PRIx64, vantor::diagnostics::replay_hash("ab", 2));
    EXPECT_EQ(test_read_file(path), std::string("VUZAREZODAZIV 1\nH 7 00000001 deadbeef 00000003 ffffffff\n") +
                                        "S 0 4 " + fnv_blob + "\nS 7 1 " + fnv_z + "\nH 9 " + part_hash +
                                        "\nH 10\nE 1\n");
    EXPECT_EQ(test_read_file(path + ".sav"), "blobrawz");
    EXPECT_EQ(test_read_file(path + ".config.ini"), "[video]\n");
    EXPECT_EQ(test_read_file(path + ".mods.toml"), "[mods]\n");
    EXPECT_EQ(test_read_file(path + ".mods.txt"), "(none)\n");

    // begin_files copies the settings file; an empty mods source gives no ".mods.toml".
    test_write_file(dir + "/settings.ini", "[audio]\n");
    const std::string path2 = dir + "/second.replay";
    r = vantor_replay_create();
    ASSERT_TRUE(vantor_replay_begin_files(r, path2.c_str(), "VUZAREZODAZIV 1\n", (dir + "/settings.ini").c_str(), "",
                                          "x\n"));
    // No end call was made here: destroy alone finishes the replay, and the files read below must
    // be complete when it returns.
    EXPECT_EQ(vantor_replay_destroy(r), nullptr);
    EXPECT_EQ(test_read_file(path2 + ".config.ini"), "[audio]\n");
    EXPECT_EQ(test_read_file(path2 + ".mods.txt"), "x\n");
    EXPECT_FALSE(exists(path2 + ".mods.toml"));
}

TEST(ReplayFlat, ArgumentErrorsLatch) {
    const std::string dir = test_make_temp_dir("latch");
    const std::string path = dir + "/r.replay";
    // Each entry is acceptable by itself, so only the number of them can cause the refusal.
    std::vector<VantorReplaySidecar> many(65, VantorReplaySidecar{"", "t"});
    const VantorReplaySidecar null_target{"src", nullptr};
    const VantorReplaySidecar null_text{nullptr, "t"};
    const VantorReplayPart parts[13] = {};
    struct Case {
        const char* name;
        // The calls are captureless lambdas stored as function pointers, so the test data they
        // need arrives through the last argument.
        bool (*call)(VantorReplay*, const std::string&, const void*);
        const char* text;
    };
    const Case cases[] = {
        {"null header", [](VantorReplay* r, const std::string& p, const void*) {
             return vantor_replay_begin(r, p.c_str(), nullptr, "", "", "");
         }, "invalid replay begin"},
        {"65 sidecars", [](VantorReplay* r, const std::string& p, const void* c) {
             return vantor_replay_begin_with_sidecars(r, p.c_str(), "", static_cast<const VantorReplaySidecar*>(c), 65,
                                                      nullptr, 0);
         }, "invalid replay begin"},
        {"null list", [](VantorReplay* r, const std::string& p, const void*) {
             return vantor_replay_begin_with_sidecars(r, p.c_str(), "", nullptr, 1, nullptr, 0);
         }, "invalid replay begin"},
        {"null target", [](VantorReplay* r, const std::string& p, const void* c) {
             return vantor_replay_begin_with_sidecars(r, p.c_str(), "", static_cast<const VantorReplaySidecar*>(c), 1,
                                                      nullptr, 0);
         }, "invalid replay sidecar"},
        {"null inline text", [](VantorReplay* r, const std::string& p, const void* c) {
             return vantor_replay_begin_with_sidecars(r, p.c_str(), "", nullptr, 0,
                                                      static_cast<const VantorReplaySidecar*>(c), 1);
         }, "invalid replay inline text"},
        {"null line", [](VantorReplay* r, const std::string&, const void*) { return vantor_replay_line(r, nullptr); },
         "invalid replay line"},
        {"null hashes", [](VantorReplay* r, const std::string&, const void*) {
             return vantor_replay_hashes(r, 1, nullptr);
         }, "invalid replay hashes"},
        {"13 parts", [](VantorReplay* r, const std::string&, const void* c) {
             return vantor_replay_frame_parts(r, 1, static_cast<const VantorReplayPart*>(c), 13);
         }, "invalid replay frame parts"},
        {"null parts", [](VantorReplay* r, const std::string&, const void*) {
             return vantor_replay_frame_parts(r, 1, nullptr, 2);
         }, "invalid replay frame parts"},
        {"null path", [](VantorReplay* r, const std::string&, const void*) { return vantor_replay_remove(r, nullptr); },
         "invalid replay path"},
        {"line before begin", [](VantorReplay* r, const std::string&, const void*) {
             return vantor_replay_line(r, "x\n");
         }, "invalid or oversized replay write"},
    };
    // Matched to cases by position: entry i goes to case i. A case that is added or moved needs
    // its entry here at the same place, since the lambdas cast the pointer without any check.
    const void* contexts[] = {nullptr, many.data(), nullptr, &null_target, &null_text, nullptr, nullptr, parts, nullptr,
                              nullptr, nullptr};
    int i = 0;
    for (const Case& c : cases) {
        // Each case has its own path, so a file left by one cannot affect the existence check of
        // another.
        const std::string p = path + std::to_string(i);
        VantorReplay* r = vantor_replay_create();
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(c.call(r, p, contexts[i])) << c.name;
        EXPECT_STREQ(vantor_replay_error(r), c.text) << c.name;
        // Latched: a valid call afterwards reaches nothing.
        EXPECT_FALSE(vantor_replay_begin(r, p.c_str(), "h\n", "", "", "")) << c.name;
        EXPECT_FALSE(vantor_replay_line(r, "ok\n")) << c.name;
        // Destroy hands back the first error, not one from the calls refused after it. The text is
        // compared once the handle is gone, so it must not live inside the handle.
        EXPECT_STREQ(vantor_replay_destroy(r), c.text) << c.name;
        // The begin that came after the error must not have created the replay file either.
        EXPECT_FALSE(exists(p)) << c.name;
        ++i;
    }
}

TEST(ReplayFlat, WriterFailureSurfacesAndLatches) {
    const std::string dir = test_make_temp_dir("fail");
    VantorReplay* r = vantor_replay_create();
    const std::string path = dir + "/no-such-folder/r.replay";
    // The text says why, with the output rule's line.
    const std::string said = "replay file write failed: cannot write " + path + ": No such file or directory";
    // Begin succeeds although the folder is missing, because the file is opened later on the
    // writer thread.
    ASSERT_TRUE(vantor_replay_begin(r, path.c_str(), "VUZAREZODAZIV 1\n", "", "", ""));
    // The writer thread fails to create the text file; the next call learns of it.
    for (int i = 0; i < 5000 && !vantor_replay_error(r); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(vantor_replay_error(r), said);
    EXPECT_FALSE(vantor_replay_line(r, "x\n"));
    EXPECT_EQ(vantor_replay_destroy(r), said);

    // Destroy alone reports it too.
    r = vantor_replay_create();
    ASSERT_TRUE(vantor_replay_begin(r, path.c_str(), "VUZAREZODAZIV 1\n", "", "", ""));
    // There is no waiting loop here, so destroy itself has to let the writer thread finish before
    // it can return the failure.
    EXPECT_EQ(vantor_replay_destroy(r), said);
}

// The per-tick lines' fields must read as the printf forms older replays were written with.
TEST(ReplayText, FieldsReadAsPrintfWritesThem) {
    // The values sit on both sides of a change in length, such as 9 and 10 in decimal or 15 and 16
    // in hex, and at the ends of the signed and unsigned ranges.
    const uint32_t unsigned_cases[] = {0, 1, 9, 10, 15, 16, 255, 4096, 65535, 99999, 0x7FFFFFFF, 0x80000000u,
                                       0xDEADBEEFu, 4294967295u};
    // The minimum is written as a subtraction because 2147483648 does not fit in a 32-bit int. It
    // is the hard case for the writer: negating it as an int32_t would overflow.
    const int32_t signed_cases[] = {0, 1, -1, 9, -10, 320, -32768, 2147483647, -2147483647 - 1};
    char got[32], want[32];
    // The writers return the position after the last character and add no terminator, so the test
    // stores the zero there itself. Callers can go on writing the next field from that position.
    for (uint32_t v : unsigned_cases) {
        *replay_text_dec(got, v) = '\0';
        std::snprintf(want, sizeof want, "%u", v);
        EXPECT_STREQ(got, want);
        *replay_text_hex(got, v) = '\0';
        std::snprintf(want, sizeof want, "%x", v);
        EXPECT_STREQ(got, want);
        *replay_text_hex(got, v, 8) = '\0';
        // The third argument is a minimum width filled with zeros: 255 gives "ff" without it and
        // "000000ff" with 8.
        std::snprintf(want, sizeof want, "%08x", v);
        EXPECT_STREQ(got, want);
    }
    for (int32_t v : signed_cases) {
        *replay_text_int(got, v) = '\0';
        std::snprintf(want, sizeof want, "%d", v);
        EXPECT_STREQ(got, want);
    }
}
