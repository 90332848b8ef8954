// Build identity: the build text, the executable fingerprint and the bounded-file check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diagnostics/build_identity.h"
#include "tests/support/test_support.h"

namespace {

// Checks how a build names itself: the text formatted from its constants, the 32-bit fingerprint
// hashed from an executable's bytes, and the size limit of bounded_file. The fingerprint tests
// share one process-wide setting, the executable path. They point it at temporary files through
// fingerprint_of, and ExePathGuard puts it back to null at scope end, even when an ASSERT leaves
// the test early, so a later test does not hash a leftover file.
struct ExePathGuard {
    ~ExePathGuard() { genesis_build_set_exe_path(nullptr); }
};

// The callers rely on a new path discarding the cached fingerprint: three calls in a row must each
// hash their own file.
uint32_t fingerprint_of(const std::string& path) {
    genesis_build_set_exe_path(path.c_str());
    return genesis_build_exe_fingerprint();
}

}  // namespace

TEST(BuildIdentity, TextIsTheFixedFormatOfTheConstants) {
    const BuildConstants c = {"0.1.0", "0123456789", "abcdef0123-dirty", "Dec 15 2026", "07:50:58", "release",
                              "GENESIS_BUILD_QUALITY_V1|profile=release|execution=hle|trace=0|dev_trace=0|reverse=0|"
                              "cosim=0|qa_stop=0|lle=0|optimized=1|ndebug=1|END"};
    char out[kBuildInfoBytes];
    genesis_build_format_info(c, out, sizeof out);
    EXPECT_STREQ(out,
                 "game 0.1.0 git 0123456789; engine git abcdef0123-dirty; compiled Dec 15 2026 07:50:58; release; "
                 "GENESIS_BUILD_QUALITY_V1|profile=release|execution=hle|trace=0|dev_trace=0|reverse=0|cosim=0|"
                 "qa_stop=0|lle=0|optimized=1|ndebug=1|END");
}

TEST(BuildIdentity, ThisBuildsTextHasWellFormedFields) {
    const BuildConstants& c = genesis_build_constants();
    EXPECT_STREQ(c.game_version, "0.1.0");
    auto hex10 = [](const char* s) {
        // The length test must come first: strchr also matches the terminating zero, so a short
        // string would otherwise pass and be read past its end.
        if (std::strlen(s) < 10) return false;
        for (int i = 0; i < 10; ++i)
            if (!std::strchr("0123456789abcdef", s[i])) return false;
        return true;
    };
    EXPECT_TRUE(hex10(c.game_revision) && std::strlen(c.game_revision) == 10) << c.game_revision;
    EXPECT_TRUE(hex10(c.engine_revision)) << c.engine_revision;
    // Ten hex digits may be followed by exactly "-dirty" here; the game revision above gets no
    // such suffix.
    EXPECT_TRUE(std::strlen(c.engine_revision) == 10 || !std::strcmp(c.engine_revision + 10, "-dirty"));
    const std::string text = genesis_build_info_string();
    char again[kBuildInfoBytes];
    genesis_build_format_info(c, again, sizeof again);
    EXPECT_EQ(text, again);
    EXPECT_EQ(text.rfind("game 0.1.0 git ", 0), 0u);
    EXPECT_NE(text.find("|execution=hle|trace=0|dev_trace=0|reverse=0|cosim=0|qa_stop=0|lle=0|"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "|END");
}

TEST(BuildIdentity, FingerprintFollowsTheExecutablesBytes) {
    ExePathGuard guard;
    const std::string image = test_read_file("/proc/self/exe");
    ASSERT_GT(image.size(), 4096u);
    const std::string dir = test_make_temp_dir("exe");
    const std::string a = dir + "/copy-a", b = dir + "/copy-b", c = dir + "/flipped";
    std::string flipped = image;
    // One flipped bit keeps the length equal. Each FNV-1a step is reversible for a given byte, so
    // a single changed byte must change the final digest.
    flipped[flipped.size() / 2] ^= 0x01;
    ASSERT_TRUE(test_write_file(a, image) && test_write_file(b, image) && test_write_file(c, flipped));

    genesis_build_set_exe_path(nullptr);
    // With a null path the fingerprint is that of the running program, which is why it must equal
    // the hash of /proc/self/exe.
    const uint32_t running = genesis_build_exe_fingerprint();
    EXPECT_EQ(running, genesis_build_exe_fingerprint()) << "computed once, then cached";
    EXPECT_EQ(running, genesis_fnv1a32(image.data(), image.size()));
    EXPECT_EQ(fingerprint_of(a), running);
    EXPECT_EQ(fingerprint_of(b), running);
    EXPECT_NE(fingerprint_of(c), running);
}

TEST(BuildIdentity, ZeroDigestIsReportedAsOne) {
    ExePathGuard guard;
    // The length is passed explicitly because the fourth byte is zero and would end a plain C
    // string early.
    const std::string zero("\x3d\x48\xf2\x00\xe2", 5);
    ASSERT_EQ(genesis_fnv1a32(zero.data(), zero.size()), 0u);
    const std::string path = test_make_temp_dir("exe") + "/zero";
    ASSERT_TRUE(test_write_file(path, zero));
    // The raw digest of this file is 0, asserted above, yet the reported fingerprint must be 1.
    EXPECT_EQ(fingerprint_of(path), 1u);
}

TEST(BuildIdentity, UnreadableExecutableFallsBackToTheCompileStamp) {
    ExePathGuard guard;
    testing::internal::CaptureStderr();
    const uint32_t fp = fingerprint_of(test_user_dir() + "/no-such-executable");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[evidence] cannot read the executable for its build fingerprint; using the compile stamp\n");
    const char* text = genesis_build_info_string();
    const uint32_t stamp = genesis_fnv1a32(text, std::strlen(text));
    // The fallback hashes the build text and follows the same rule that turns 0 into 1.
    EXPECT_EQ(fp, stamp ? stamp : 1u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(genesis_build_exe_fingerprint(), fp);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the fallback is computed and reported once";
}

TEST(BuildIdentity, BoundedFileLimitIsInclusive) {
    const std::string dir = test_make_temp_dir("bounded");
    struct Case {
        uint64_t size;
        bool accepted;
    } cases[] = {{0, true}, {kReplayTextLimit, true}, {kReplayTextLimit + 1, false}};
    for (const Case& c : cases) {
        const std::string path = dir + "/f" + std::to_string(c.size);
        FILE* f = std::fopen(path.c_str(), "w+b");
        ASSERT_NE(f, nullptr);
        // A sparse file: the size is what counts.
        if (c.size) {
            // Writing one byte at size - 1 gives exactly the wanted size. Size 0 skips this, since
            // the unsigned subtraction would wrap.
            ASSERT_EQ(fseeko(f, static_cast<off_t>(c.size - 1), SEEK_SET), 0);
            ASSERT_EQ(std::fputc('x', f), 'x');
        }
        // The last byte may still sit in the stdio buffer; flushing gives the file its full size
        // before the check.
        std::fflush(f);
        EXPECT_EQ(bounded_file(f, kReplayTextLimit), c.accepted) << c.size;
        if (c.accepted) {
            // The stream stood at its end after the write, so position 0 shows that an accepted
            // file is rewound for its reader.
            EXPECT_EQ(ftello(f), 0) << "left at its start";
        }
        std::fclose(f);
    }
    EXPECT_FALSE(bounded_file(nullptr, kReplayTextLimit));
    FILE* pipe = popen("true", "r");
    ASSERT_NE(pipe, nullptr);
    EXPECT_FALSE(bounded_file(pipe, kReplayTextLimit)) << "a stream that cannot be positioned";
    pclose(pipe);
}
