// Where the ROM comes from and whether it is accepted, seen from outside as a child process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "settings/game_identity.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

constexpr char kNoRomAutomation[] =
    "[rom] Noninteractive launch requires a readable ROM path; pass the original image on the command line or "
    "prefill ";

struct Sandbox {
    std::string data;     // GENESIS_USER_DIR of the child
    std::string bin;      // PATH of the child: fake dialog programs only
    std::string log;      // the fake programs append their name here
    ChildEnv env;

    Sandbox() {
        data = test_make_temp_dir("data");
        bin = test_make_temp_dir("bin");
        log = bin + "/calls.log";
        env.set = {{"GENESIS_USER_DIR", data}, {"PATH", bin}, {"HOME", data}};
    }
    // A dialog program that records its call, prints a line and exits with a status.
    void fake(const std::string& name, const std::string& line, int status) {
        std::string p = bin + "/" + name;
        test_write_file(p, "#!/bin/sh\necho " + name + " >> '" + log + "'\n" +
                               (line.empty() ? "" : "echo '" + line + "'\n") + "exit " + std::to_string(status) + "\n");
        chmod(p.c_str(), 0755);
    }
    std::string calls() const { return test_read_file(log); }
    void cache(const std::string& text) const { test_write_file(data + "/rom-KTB.cfg", text); }
};

std::string write_image(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::string p = dir + "/" + name;
    test_write_file(p, bytes);
    return p;
}

std::string good_image(const std::string& dir) { return write_image(dir, "good.bin", expected_image()); }

// An image of a size no other file in the test has: the size message names the file that was read.
std::string marked_image(const std::string& dir, const std::string& name, size_t size) {
    return write_image(dir, name, std::string(size, 'm'));
}

// Under the suite's dummy video driver the launcher cannot open its window and says so in lines of
// its own; the run then goes on as without a launcher.
std::string without_launcher_lines(const std::string& err) {
    std::string out;
    size_t start = 0;
    while (start < err.size()) {
        size_t nl = err.find('\n', start);
        size_t end = nl == std::string::npos ? err.size() : nl + 1;
        if (err.compare(start, 11, "[launcher] ") != 0) out += err.substr(start, end - start);
        start = end;
    }
    return out;
}

bool loaded(const ChildRun& r, size_t size) {
    return r.exit_code == 1 && without_launcher_lines(r.err) == "ROM identity mismatch for Gridholt: size=" + std::to_string(size) +
                                           ", expected=1048576. Refusing to execute address-specific recompiled code.\n";
}

bool accepted(const ChildRun& r) {
    return r.err.find("identity mismatch") == std::string::npos && r.err.find("ROM size") == std::string::npos &&
           r.err.find("fopen") == std::string::npos && r.err.find("[rom]") == std::string::npos &&
           r.err.find("Usage:") == std::string::npos;
}

TEST(RomIdentity, SizeAndCrcRulesWithExactMessages) {
    std::string dir = test_make_temp_dir("images");
    std::string zeros(1u << 20, '\0');
    std::string changed = make_image_with_crc(0x12345678u);
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"", "ROM size out of range: 0 bytes\n"},
        {std::string(9u << 20, '\0'), "ROM size out of range: 9437184 bytes\n"},
        {std::string(8u << 20, '\0'),
         "ROM identity mismatch for Gridholt: size=8388608, expected=1048576. Refusing to execute address-specific "
         "recompiled code.\n"},
        {std::string(1u << 19, '\0'),
         "ROM identity mismatch for Gridholt: size=524288, expected=1048576. Refusing to execute address-specific "
         "recompiled code.\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        std::string name = "c";
        name += std::to_string(n++);
        name += ".bin";
        ChildRun r = run_gridholt({write_image(dir, name, c.bytes)});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, c.message);
    }
    if (kGameImageCrc32 != 0x12345678u) {
        ChildRun r = run_gridholt({write_image(dir, "changed.bin", changed)});
        EXPECT_EQ(r.exit_code, 1);
        char expect[200];
        std::snprintf(expect, sizeof expect,
                      "ROM identity mismatch for Gridholt: CRC32=12345678, expected=%08X. Refusing to execute "
                      "address-specific recompiled code.\n",
                      kGameImageCrc32);
        EXPECT_EQ(r.err, expect);
    }
    // Paths that are no ROM file: each named with its problem; a FIFO is refused, never waited on.
    ASSERT_EQ(mkfifo((dir + "/fifo.bin").c_str(), 0644), 0);
    const struct {
        std::string path, err;
    } paths[] = {
        {dir + "/absent.bin", "cannot open ROM " + dir + "/absent.bin: No such file or directory\n"},
        {dir, dir + " is a directory\n"},
        {dir + "/fifo.bin", dir + "/fifo.bin is not a regular file\n"},
        {"/dev/null", "/dev/null is not a regular file\n"},
    };
    // The same in every mode: an automated run checks the path before it reads anything either.
    ChildEnv noninteractive;
    noninteractive.set = {{"GENESIS_NONINTERACTIVE", "1"}};
    const struct {
        std::vector<std::string> args;
        ChildEnv env;
    } modes[] = {{{}, {}}, {{"--max-frames", "1"}, {}}, {{"--benchmark", "5"}, {}}, {{}, noninteractive}};
    for (const auto& c : paths)
        for (const auto& m : modes) {
            std::vector<std::string> args = m.args;
            args.push_back(c.path);
            ChildRun r = run_gridholt(args, m.env);
            EXPECT_EQ(r.exit_code, 1) << c.path << " after " << m.args.size() << " options";
            EXPECT_EQ(r.err, c.err);
        }

    ChildRun good = run_gridholt({"--max-frames", "1", good_image(dir)});
    EXPECT_TRUE(accepted(good)) << good.err;
}

TEST(RomIdentity, OneChangedByteOfTheExpectedImageIsRefused) {
    std::string img = make_image_with_crc(kGameImageCrc32);
    img[0x200] ^= 0x01;
    std::string path = write_image(test_make_temp_dir("images"), "flip.bin", img);
    ChildRun r = run_gridholt({path});
    EXPECT_EQ(r.exit_code, 1);
    char expect[200];
    std::snprintf(expect, sizeof expect, "CRC32=%08X, expected=%08X.", test_crc32(img), kGameImageCrc32);
    EXPECT_NE(r.err.find(expect), std::string::npos) << r.err;
}

TEST(Launch, AutomationRunsNeedAReadableRomAndNeverAskThePicker) {
    Sandbox s;
    s.fake("zenity", "/picked.bin", 0);
    const std::string expected = std::string(kNoRomAutomation) + s.data + "/rom-KTB.cfg.\n";

    ChildRun r = run_gridholt({"--no-launcher"}, s.env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, expected);

    ChildEnv empty_var = s.env;
    empty_var.set.push_back({"GENESIS_NONINTERACTIVE", ""});
    r = run_gridholt({}, empty_var);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, expected);

    r = run_gridholt({"--turbo", s.data + "/absent.bin"}, s.env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "cannot open ROM " + s.data + "/absent.bin: No such file or directory\n");

    for (const char* var : {"GENESIS_NO_LAUNCHER", "WYX_SCRIPT", "WYX_TEST_HIDDEN"}) {
        ChildEnv e = s.env;
        e.set.push_back({var, "1"});
        r = run_gridholt({}, e);
        EXPECT_EQ(r.err, expected) << var;
    }
    EXPECT_EQ(s.calls(), "") << "no picker in automation runs";
}

TEST(Launch, AutomationTakesTheCachedPath) {
    Sandbox s;
    std::string rom = marked_image(s.data, "cached.bin", 11);
    s.cache("  " + rom + " \t\r\n");
    ChildRun r = run_gridholt({"--turbo"}, s.env);
    EXPECT_TRUE(loaded(r, 11)) << r.err;

    // With --launcher the launcher is shown; closing it without a ROM ends the run.
    r = run_gridholt({"--no-launcher", "--launcher"}, s.env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(without_launcher_lines(r.err), "[rom] Noninteractive launch has no ROM; file picker suppressed.\n");
    EXPECT_NE(r.err.find("[launcher] SDL_CreateWindow failed: "), std::string::npos) << r.err;
}

// Without a launcher window (no OpenGL 3.3 context, or no window at all) the ROM on the command
// line is played after one line saying why; without one the picker is asked as before.
TEST(Launch, WithoutALauncherWindowTheCommandLineRomIsPlayed) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> video;
        const char* why;                    // inside the line's parentheses
    } cases[] = {
        {"dummy video", {{"SDL_VIDEODRIVER", "dummy"}}, "no window: "},
        {"OpenGL 3.3 refused", {{"SDL_VIDEODRIVER", "x11"}, {"MESA_GL_VERSION_OVERRIDE", "2.1"}}, "no OpenGL 3.3 context: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.video[0].second == std::string("x11") && !std::getenv("DISPLAY")) continue;
        Sandbox s;
        s.fake("zenity", "", 1);
        for (const auto& v : c.video) s.env.set.push_back(v);
        const std::string rom = marked_image(s.data, "given.bin", 33);
        ChildRun r = run_gridholt({"--launcher", rom}, s.env);
        // One line of the runner's own, then the image's check: the given file was read.
        const std::string own = without_launcher_lines(r.err);
        const std::string head = std::string("[rom] The launcher did not open (") + c.why;
        const std::string tail = "); playing " + rom + " from the command line.\n";
        const size_t end = own.find('\n') + 1;
        EXPECT_EQ(own.substr(0, head.size()), head) << r.err;
        EXPECT_GE(end, tail.size());
        EXPECT_EQ(own.substr(end - tail.size(), tail.size()), tail) << r.err;
        EXPECT_EQ(own.substr(end), "ROM identity mismatch for Gridholt: size=33, expected=1048576. Refusing to execute "
                                   "address-specific recompiled code.\n") << r.err;
        EXPECT_EQ(r.err.find(" failed: "), std::string::npos) << "the reason is told once\n" << r.err;
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(s.calls(), "") << "no picker when the command line names the ROM";

        // An automation run plays the bundled game the same way.
        const std::string cart = test_binary_path("cartridge/gridholt.bin");
        if (!test_read_file(cart).empty()) {
            r = run_gridholt({"--launcher", "--max-frames", "3", cart}, s.env);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_NE(r.out.find("[DONE] 3 frames completed"), std::string::npos) << r.out << r.err;
            EXPECT_NE(r.err.find("[rom] The launcher did not open ("), std::string::npos) << r.err;
        }

        // No ROM given: the picker, then the usage line, as before.
        r = run_gridholt({"--launcher"}, s.env);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err.find("[rom] The launcher did not open"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Usage: "), std::string::npos) << r.err;
        EXPECT_EQ(s.calls(), "zenity\n");
    }
}

// A stop signal while the launcher is open closes it like its window, and the run ends with 128 + it.
TEST(Launch, ASignalClosesTheLauncher) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the launcher window needs an X display";
    Sandbox s;
    ChildEnv env = s.env;
    env.set.push_back({"SDL_VIDEODRIVER", "x11"});
    const ChildProcess p = start_gridholt({"--launcher", good_image(s.data)}, env);
    // Its first frame is on screen once the emoji backend line is written.
    for (int i = 0; i < 6000 && test_read_file(p.err_path).find("[vui] color emoji backend") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(p.pid, SIGTERM);
    const ChildRun r = finish_gridholt(p);
    EXPECT_EQ(r.exit_code, 128 + SIGTERM) << r.err;
}

TEST(Launch, InteractivePickersAreTriedInOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> fakes;  // program, exit status (prints the ROM path)
        std::string calls;
    } cases[] = {
        {"zenity answers", {{"zenity", 0}, {"kdialog", 0}}, "zenity\n"},
        {"zenity missing", {{"kdialog", 0}}, "kdialog\n"},
        {"zenity cancelled", {{"zenity", 1}, {"kdialog", 0}}, "zenity\nkdialog\n"},
        {"only qarma", {{"zenity", 1}, {"qarma", 0}}, "zenity\nqarma\n"},
        {"only osascript", {{"kdialog", 5}, {"osascript", 0}}, "kdialog\nosascript\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox s;
        std::string rom = marked_image(s.data, "picked.bin", 22);
        for (const auto& [prog, status] : c.fakes) s.fake(prog, rom, status);
        ChildRun r = run_gridholt({}, s.env);
        EXPECT_TRUE(loaded(r, 22)) << r.err;
        EXPECT_EQ(s.calls(), c.calls);
    }
}

// A stop signal while the desktop's ROM picker waits for the user ends the dialog, and the run
// ends with 128 + the signal, without the usage line.
TEST(Launch, AStopSignalEndsTheWaitForTheRomPicker) {
    const struct {
        int sig;
        bool ignores_term;      // the dialog (and the sleep it runs) ignores SIGTERM: it is killed
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}};
    for (const auto& [sig, ignores_term] : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << sig << (ignores_term ? ", SIGTERM ignored" : ""));
        Sandbox s;
        const std::string zenity = s.bin + "/zenity";
        const std::string sleeper = s.log + ".sleep";   // the dialog's own child, which must not outlive the run
        test_write_file(zenity, std::string("#!/bin/sh\n") + (ignores_term ? "trap '' TERM\n" : "") + "/bin/sleep 60 &\necho $! > '" +
                                    sleeper + "'\necho zenity >> '" + s.log + "'\nwait\necho /never.bin\n");
        chmod(zenity.c_str(), 0755);
        const ChildProcess p = start_gridholt({}, s.env);
        for (int i = 0; i < 6000 && s.calls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(s.calls(), "zenity\n");
        const auto sent = std::chrono::steady_clock::now();
        kill(p.pid, sig);
        const ChildRun r = finish_gridholt(p);
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(20)) << "ended at all";
        EXPECT_EQ(r.exit_code, 128 + sig) << r.err;
        EXPECT_EQ(r.err.find("Usage: "), std::string::npos) << r.err;
        EXPECT_EQ(s.calls(), "zenity\n") << "no other picker after the stop";
        const pid_t child = pid_t(std::atoi(test_read_file(sleeper).c_str()));
        ASSERT_GT(child, 0);
        bool gone = false;
        for (int i = 0; i < 200 && !gone; ++i) {
            // Ended: no such process, or a zombie left for whoever reaps orphans here.
            const std::string stat = test_read_file("/proc/" + std::to_string(child) + "/stat");
            const size_t paren = stat.rfind(')');
            gone = stat.empty() || (paren != std::string::npos && stat.compare(paren, 3, ") Z") == 0);
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(gone) << "the dialog's child outlived the run";
        if (!gone) kill(child, SIGKILL);
    }
}

TEST(Launch, NoPickerAnswerPrintsUsage) {
    Sandbox s;
    s.fake("zenity", "", 0);       // empty answer
    s.fake("kdialog", "/x", 1);    // failure status
    ChildRun r = run_gridholt({}, s.env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(without_launcher_lines(r.err), "Usage: " + test_runner_path() +
                         " <rom.bin>  (or install zenity/kdialog for a file picker)\n");
    EXPECT_EQ(s.calls(), "zenity\nkdialog\n");
}

TEST(Launch, SkipLauncherUsesTheCacheOnlyWhenItOpens) {
    Sandbox s;
    std::string rom = marked_image(s.data, "cached.bin", 33);
    test_write_file(s.data + "/settings.ini", "[launcher]\nskip_launcher = 1\n");
    s.cache(rom + "\n");
    ChildRun r = run_gridholt({}, s.env);
    EXPECT_TRUE(loaded(r, 33)) << r.err;
    EXPECT_EQ(s.calls(), "");

    s.cache(s.data + "/gone.bin\n");
    s.fake("zenity", marked_image(s.data, "picked.bin", 44), 0);
    r = run_gridholt({}, s.env);
    EXPECT_TRUE(loaded(r, 44)) << r.err;
    EXPECT_EQ(s.calls(), "zenity\n") << "launcher without a choice, then the picker";
}

TEST(Launch, CommandLineRomSkipsLauncherAndPicker) {
    Sandbox s;
    s.fake("zenity", "/elsewhere.bin", 0);
    std::string rom = marked_image(s.data, "second.bin", 55);
    ChildRun r = run_gridholt({marked_image(s.data, "first.bin", 56), rom}, s.env);
    EXPECT_TRUE(loaded(r, 55)) << r.err;
    EXPECT_EQ(s.calls(), "");
}

TEST(RomIdentity, BundledCartridgeIsTheExpectedImage) {
    std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    ChildRun r = run_gridholt({"--max-frames", "1", cart});
    EXPECT_TRUE(accepted(r)) << r.err;
    EXPECT_NE(r.err.find("[crash_report] loaded "), std::string::npos) << r.err;
}

TEST(RomIdentity, AcceptedRunLoadsScriptAndSymbolsFromTheRomFolder) {
    std::string dir = test_make_temp_dir("romdir");
    std::string rom = good_image(dir);
    test_write_file(dir + "/annotations_from_disasm.csv", "address,name\n# note\n000200,start\n00FF1234, loop ,x\n");
    test_write_file(dir + "/script.txt", "5 START\nEXIT 0\n");
    ChildRun r = run_gridholt({"--max-frames", "30", "--input-script", dir + "/script.txt", rom});
    EXPECT_NE(r.out.find("input_script: loaded 3 directives from " + dir + "/script.txt\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[crash_report] loaded 2 symbols from " + dir + "/annotations_from_disasm.csv\n"),
              std::string::npos)
        << r.err;

    test_write_file(dir + "/bad.txt", "5 START\nPRESS A\n");
    r = run_gridholt({"--max-frames", "3", "--input-script", dir + "/bad.txt", rom});
    EXPECT_NE(r.err.find("input_script: parse error at line 2: PRESS A\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("input_script: loaded"), std::string::npos);
    EXPECT_EQ(r.err.find("identity mismatch"), std::string::npos);
}

}  // namespace
