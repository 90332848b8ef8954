// The built runner over the bundled cartridge: frame hashes, PNG capture and its failure.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Runs the built runner as a child process over the bundled cartridge and checks what it leaves
// behind: exit code, printed lines, PNG files and the frame log. The tests first ask for the
// cartridge path and skip when it is empty. Runs that need no help go through run_gridholt and are
// judged once they have ended. The window test splits this into start_gridholt and
// finish_gridholt, because it has to act on the live process in between.
extern char** environ;

#include "tests/host/host_child.h"
#include "tests/host/x11_close.h"
#include "tests/support/test_support.h"

namespace {

// A cartridge file that reads as empty gives an empty path, so callers have one condition to test
// before they skip.
std::string cartridge() {
    std::string cart = test_binary_path("cartridge/gridholt.bin");
    return test_read_file(cart).empty() ? std::string() : cart;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on one character after the start of the last match, so overlapping matches
    // count: "aa" is found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Width and height from a PNG's IHDR.
std::pair<int, int> png_size(const std::string& png) {
    // The 8-byte signature, the chunk's length and type (4 bytes each) and two 4-byte numbers make
    // 24 bytes, which puts the width at 16 and the height at 20. Shorter data gives 0 by 0, so a
    // missing picture fails the size comparison instead of being read past its end.
    if (png.size() < 24) return {0, 0};
    auto be32 = [&](size_t at) {
        // Each byte goes through uint8_t first, since a plain char of 0x80 or more may be negative
        // and would set all higher bits. A width of 1920 is stored as 00 00 07 80: 7 * 256 + 128.
        return static_cast<int>(static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
                                static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]));
    };
    return {be32(16), be32(20)};
}

TEST(LoopRun, FrameHashesEveryNthFrame) {
    const std::string cart = cartridge();
    if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
    ChildRun r = run_gridholt({"--no-launcher", "--hash-frames", "10", "--max-frames", "30", cart});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(count_of(r.out, "[FBHASH] "), 3) << r.out;
    for (const char* f : {"[FBHASH] frame=10 w=320 h=224 hash=0x", "[FBHASH] frame=20 w=320 h=224 hash=0x",
                          "[FBHASH] frame=30 w=320 h=224 hash=0x"})
        EXPECT_NE(r.out.find(f), std::string::npos) << f << "\n" << r.out;
}

TEST(LoopRun, CaptureWritesTheScheduledFramesAtTheCaptureSize) {
    const std::string cart = cartridge();
    if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
    // The last folder does not exist yet, so the run has to make it.
    const std::string dir = test_make_temp_dir("capture") + "/frames";
    ChildRun r = run_gridholt({"--capture-out", dir, "--capture-from", "10", "--capture-to", "20", "--capture-every",
                               "5", cart});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // From 10 to 20 in steps of 5 the frames 10, 15 and 20 are due. The files are numbered from 0
    // in the order written, not by frame.
    for (const char* name : {"/frame_000000.png", "/frame_000001.png", "/frame_000002.png"}) {
        const std::string png = test_read_file(dir + name);
        EXPECT_EQ(png_size(png), std::make_pair(1920, 1080)) << name;
    }
    EXPECT_TRUE(test_read_file(dir + "/frame_000003.png").empty());
    EXPECT_NE(r.out.find("[capture] frames_written=3 present=1920x1080 wav=none last_frame=21\n"), std::string::npos)
        << r.out;
}

TEST(LoopRun, CaptureFolderThatCannotBeMadeEndsWithExitTwo) {
    const std::string cart = cartridge();
    if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string base = test_make_temp_dir("nocap");
    test_write_file(base + "/file", "x");
    // A regular file stands where a parent folder is needed, so making the folder fails even for
    // root, whom permission bits would not stop.
    const std::string dir = base + "/file/frames";
    ChildRun r = run_gridholt({"--capture-out", dir, "--capture-from", "3", "--capture-to", "5", cart});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("[capture] failed to write frame 3 in " + dir + "\n"), std::string::npos) << r.err;
}

TEST(LoopRun, PadInputFromTheAutomationWindowMovesThePlayer) {
    const std::string cart = cartridge();
    if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string log = test_make_temp_dir("flog") + "/frames.log";
    ChildRun r = run_gridholt({"--no-launcher", "--script-right", "10", "--max-frames", "40", "--framelog", log, cart});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::istringstream lines(test_read_file(log));
    std::vector<int> xpos;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" xpos=");
        // This must come before the position is used: npos + 6 would wrap round to 5 and read
        // unrelated text.
        ASSERT_NE(at, std::string::npos) << line;
        // The key " xpos=" is 6 characters long and 4 hex digits are read after it.
        xpos.push_back(std::stoi(line.substr(at + 6, 4), nullptr, 16));
    }
    ASSERT_EQ(xpos.size(), 40u) << "one frame-log line per pass";
    EXPECT_EQ(xpos[5], xpos[9]) << "the player moved before Right was held";
    EXPECT_GT(xpos[39], xpos[12]) << "holding Right did not move the player";
}

// Closing the window (the window manager's close request) is a quiet end with exit 0.
TEST(LoopRun, ClosingTheWindowEndsTheRunWithExitZero) {
    const std::string cart = cartridge();
    if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "closing a window needs the X display of the test command";
    ChildEnv env;
    env.set = {{"SDL_VIDEODRIVER", "x11"}};
    const ChildProcess p = start_gridholt({"--no-launcher", cart}, env);
    // Wait until the loop runs (the set-up prints its last line before the first pass).
    for (int i = 0; i < 400 && test_read_file(p.out_path).find("[PATH-AUDIT] startup") == std::string::npos; ++i)
        SDL_Delay(25);
    EXPECT_TRUE(x11_close_window_of(p.pid, 5000));
    int term = 0;
    const ChildRun r = finish_gridholt(p, &term);
    // The signal is checked before the exit code, so a crashed child is reported as such.
    ASSERT_EQ(term, 0) << "ended by a signal";
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.find("[session] loop ended"), std::string::npos) << "a window close is quiet";
}

} // namespace
