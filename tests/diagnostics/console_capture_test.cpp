// Console capture, each case in a child process of its own (capture rewires descriptors 1 and 2).
#include "diagnostics/console_capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "diagnostics/crash_report.h"
#include "machine/fiber.h"
#include "tests/diagnostics/diag_child.h"
#include "tests/support/test_support.h"

namespace {

// Runs console capture in forked children and compares what the terminal received with what the
// in-memory ring kept. A child installs capture and writes through stdio or straight to a
// descriptor with raw, which resumes after partial writes. Capture passes the bytes on to the
// terminal and stores stamped lines in the ring. Most ring checks shut capture down first, because
// that waits for the readers, then send the ring over the side channel, where the parent strips
// the stamps and compares the lines.
void raw(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        const ssize_t w = write(fd, s.data() + off, s.size() - off);
        if (w <= 0) return;
        off += static_cast<size_t>(w);
    }
}

std::string ring() {
    // Allocated at full ring size, then trimmed to the byte count the copy returns, so a partly
    // filled ring leaves no padding.
    std::string s(kConsoleRingBytes, '\0');
    s.resize(console_capture_ring_copy(s.data(), s.size()));
    return s;
}

// Shuts capture down (waiting for both readers) and hands the ring to the parent.
int finish_with_ring() {
    console_capture_shutdown();
    diag_side_write(ring());
    return 0;
}

// The length of a "[", blanks, digits, ".", three digits, "] " prefix; 0 without one.
size_t stamp_prefix(const std::string& line) {
    // An index past the end counts as no digit, so the scans below stop at the end of a short
    // line.
    auto digit = [&](size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
    size_t i = 0;
    if (line.empty() || line[i++] != '[') return 0;
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t first = i;
    while (digit(i)) ++i;
    if (i == first || i >= line.size() || line[i++] != '.') return 0;
    for (int k = 0; k < 3; ++k, ++i)
        if (!digit(i)) return 0;
    // For "[     0.123] x" i is 11 here, at the closing bracket, and the result is 13. A line that
    // ends early fails the compare and gives 0.
    return line.compare(i, 2, "] ") == 0 ? i + 2 : 0;
}

// The ring's lines with their "[%10.3f] " prefixes checked and removed.
std::vector<std::string> ring_bodies(const std::string& ring_text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < ring_text.size()) {
        const size_t nl = ring_text.find('\n', start);
        const std::string line = ring_text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        const size_t prefix = stamp_prefix(line);
        // One bracket, ten characters of number and "] " make 13. A line without a stamp fails
        // here but is still kept whole, so later lines stay in step.
        EXPECT_EQ(prefix, 13u) << line.substr(0, 40);
        lines.push_back(line.substr(prefix));
        // Only an unfinished last line leaves here. Text that ends in a newline stops at the loop
        // condition and adds no empty line.
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// The switch variable is unset so that a value in the developer's own environment cannot change
// the results.
ForkEnv capture_env(const char* home = "/home/ann/") {
    ForkEnv env;
    env.set = {{"HOME", home}};
    env.unset = {"GENESIS_CONSOLE_CAPTURE"};
    return env;
}

TEST(ConsoleCapture, TerminalBytesAreTheSameWithAndWithoutCapture) {
    const auto body = [] {
        console_capture_install();
        std::printf("plain line\n");
        std::printf("windows line\r\n");
        std::fprintf(stderr, "error one\n");
        std::printf("%s\n", std::string(5000, 'L').c_str());
        // Buffered stdio text must go out before the raw writes, which bypass the buffer, or the
        // order on the terminal would change.
        std::fflush(stdout);
        raw(1, "raw write\nhalf ");
        raw(2, "error without newline");
        std::printf("of a line\nlast line without newline");
        // The exit code tells the parent which path ran: 7 without capture, 0 with it. Equal
        // output alone would not show that capture was on.
        return console_capture_active() ? 0 : 7;
    };
    ForkEnv off = capture_env();
    // This works because a value in set wins over the same name in unset; the expected exit code 7
    // depends on it.
    off.set.push_back({"GENESIS_CONSOLE_CAPTURE", "0"});
    const ForkResult plain = run_forked(body, off);
    const ForkResult captured = run_forked(body, capture_env());
    EXPECT_EQ(plain.exit_code, 7);
    EXPECT_EQ(captured.exit_code, 0);
    EXPECT_EQ(captured.out, plain.out);
    EXPECT_EQ(captured.err, plain.err);
    EXPECT_NE(plain.out.find("windows line\r\n" + std::string(5000, 'L') + "\n"), std::string::npos);
}

TEST(ConsoleCapture, RingLinesAreStampedMaskedAndCut) {
    const ForkResult r = run_forked(
        [] {
            console_capture_install();
            // The home folder is masked with either slash and at the end of a line, but not as the
            // start of a longer name such as anna or ann.old. The trailing slash in HOME does not
            // matter.
            raw(1, "/home/ann/save\n\\home\\ann\\x\n/home/anna/x\n/home/ann.old\nat /home/ann\n");
            raw(1, "crlf\r\n\r\n");
            raw(1, std::string(4096, 'x') + "\n");
            raw(1, "no newline at the end");
            return finish_with_ring();
        },
        capture_env());
    ASSERT_EQ(r.exit_code, 0);
    // The 4096 x's fill a line by themselves, so the newline after them closes an empty one. The
    // second CRLF gives the other empty entry.
    const std::vector<std::string> want = {"<home>/save", "<home>\\x",  "/home/anna/x", "/home/ann.old",
                                           "at <home>",   "crlf",      "",             std::string(4096, 'x'),
                                           "",            "no newline at the end"};
    EXPECT_EQ(ring_bodies(r.side), want);
    EXPECT_NE(r.out.find("crlf\r\n\r\n"), std::string::npos);  // the terminal keeps CR and LF
}

TEST(ConsoleCapture, ShortHomeFoldersMaskNothing) {
    // Without its trailing slash "/ab/" is only three characters, and "/" is nothing at all.
    // Masking those would damage unrelated paths.
    for (const char* home : {"/", "/ab/", ""}) {
        const ForkResult r = run_forked(
            [] {
                console_capture_install();
                raw(1, "/ab/x /x\n");
                return finish_with_ring();
            },
            capture_env(home));
        ASSERT_EQ(r.exit_code, 0) << home;
        EXPECT_EQ(ring_bodies(r.side), std::vector<std::string>{"/ab/x /x"}) << home;
    }
}

TEST(ConsoleCapture, TheSwitchTurnsCaptureOffOnlyWithALeadingZero) {
    const struct {
        const char* value;
        // Only the first character decides: "0x" switches capture off, while "no" and an empty
        // value leave it on.
        int active;
    } cases[] = {{"0", 0}, {"0x", 0}, {"000", 0}, {"1", 1}, {"no", 1}, {"", 1}};
    for (const auto& c : cases) {
        ForkEnv env = capture_env();
        env.set.push_back({"GENESIS_CONSOLE_CAPTURE", c.value});
        const ForkResult r = run_forked([] {
            console_capture_install();
            return console_capture_active();
        }, env);
        EXPECT_EQ(r.exit_code, c.active) << '"' << c.value << '"';
    }
}

TEST(ConsoleCapture, TheRingKeepsTheLatestMebibyte) {
    const ForkResult r = run_forked(
        [] {
            console_capture_install();
            std::string block;
            for (int i = 0; i < 100000; ++i) block += "line " + std::to_string(i) + " of the flood\n";  // ~2.2 MiB
            raw(1, block);
            raw(1, block.substr(0, block.find('\n', 900000) + 1));
            console_capture_shutdown();
            const std::string text = ring();
            const bool ok = console_capture_ring_total() > 3u * 1048576u && text.size() == kConsoleRingBytes;
            diag_side_write(text);
            return ok ? 0 : 5;
        },
        capture_env());
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_EQ(r.side.size(), kConsoleRingBytes);
    // After the cut first line, the lines run on without a gap to the last one written.
    const std::vector<std::string> lines = ring_bodies(r.side.substr(r.side.find('\n') + 1));
    ASSERT_GT(lines.size(), 1000u);
    int next = -1;
    for (const std::string& l : lines) {
        // The offset 5 skips "line ", and atoi stops at the blank after the number.
        const int n = std::atoi(l.c_str() + 5);
        // The first whole line may carry any number, since the ring's cut decides where it starts;
        // from there each must be one higher.
        if (next >= 0) {
            ASSERT_EQ(n, next) << l;
        }
        next = n + 1;
    }
    EXPECT_EQ(lines.back(), "line " + std::to_string(next - 1) + " of the flood");
    EXPECT_LT(next - 1, 100000);
}

TEST(ConsoleCapture, CrashHookHandsBackAndTheExitHandlerThenDoesNothing) {
    const ForkResult r = run_forked(
        [] {
            console_capture_install();
            raw(1, "captured\n");
            crash_report_pre_exit_hook();
            // Taken after the hook, so any later growth would mean that output still passes
            // through capture.
            const uint64_t total = console_capture_ring_total();
            raw(1, "after the hook\n");
            crash_report_pre_exit_hook();       // a second call does nothing
            console_capture_shutdown();         // nor does the exit handler
            const bool same = console_capture_ring_total() == total && !console_capture_active();
            diag_side_write(ring());
            return same ? 0 : 6;
        },
        capture_env());
    EXPECT_EQ(r.exit_code, 0);
    // Both lines reach the terminal, but the ring below holds only the first, written before the
    // hook.
    EXPECT_EQ(r.out, "captured\nafter the hook\n");
    EXPECT_EQ(ring_bodies(r.side), std::vector<std::string>{"captured"});
}

TEST(ConsoleCapture, AStoppedReaderGivesTheTerminalBack) {
    const ForkResult r = run_forked(
        [] {
            console_capture_install();
            raw(1, "first\n");
            usleep(100000);                     // the reader is back in its read
            const int rfd = console_capture_read_fd(0);
            FILE* null = std::fopen("/dev/null", "r");
            // A read already waiting still holds the old pipe, so one more write is needed to
            // complete it; only the read after that meets /dev/null.
            dup2(fileno(null), rfd);            // the reader's next read sees end of file
            raw(1, "wake\n");
            for (int i = 0; i < 400; ++i) {     // until descriptor 1 is the terminal's file again
                struct stat now {};
                fstat(1, &now);
                // A pipe is not a regular file, so this turns true once the hand-back is done. The
                // loop gives up after about two seconds.
                if (S_ISREG(now.st_mode)) break;
                usleep(5000);
            }
            raw(1, std::string(1 << 20, 'z'));  // would block or break the pipe without the hand-back
            return 0;
        },
        capture_env(), 20);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_code, 0);
    // "first\n" is 6 bytes and "wake\n" is 5, so nothing may be lost or doubled around the
    // hand-back.
    EXPECT_EQ(r.out.size(), 11u + (1u << 20));
    EXPECT_TRUE(r.out == "first\nwake\n" + std::string(1 << 20, 'z')) << r.out.substr(0, 64);
}

TEST(ConsoleCapture, AnAbortStillReachesTheTerminal) {
    const ForkResult r = run_forked(
        [] {
            console_capture_install();
            fiber_fatal("lost without the hand-back");
            return 0;
        },
        capture_env());
    EXPECT_EQ(r.signal, SIGABRT);
    // The whole stream is compared, so the message must arrive complete, once and without a stamp.
    EXPECT_EQ(r.err, "[fiber] FATAL: lost without the hand-back\n");
}

TEST(ConsoleCapture, ACrashReportBeforeExitReachesTheTerminalAndTheLog) {
    const std::string log_path = test_user_dir() + "/last_error.log";
    // A log left by an earlier run would add its own banners to the count below.
    std::remove(log_path.c_str());
    const ForkEnv env = capture_env();
    for (int run = 0; run < 2; ++run) {
        const ForkResult r = run_forked([] {
            console_capture_install();
            // The call must end the process itself with exit code 2; reaching the return would
            // give 0 and fail the parent's check.
            watchdog_check(0x123456, 1);
            return 0;
        }, env);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("reason: watchdog: 10000000 bus accesses without yield\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("  Last access: WRITE $123456\n"), std::string::npos);
        // The note on access history closes the terminal report, while the last check of this test
        // requires that the log leaves it out.
        const std::string tail = "=\n\n  Bus access history is absent from this build.\n";
        EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    }
    const std::string log = test_read_file(log_path);
    size_t banners = 0;
    for (size_t p = log.find("\n\n========== crash @ "); p != std::string::npos; p = log.find("\n\n========== crash @ ", p + 1))
        ++banners;
    // Two runs leave two banners, so each report must be appended to the log instead of replacing
    // the one before.
    EXPECT_EQ(banners, 2u);
    EXPECT_EQ(log.find("Bus access history"), std::string::npos);
}

}  // namespace
