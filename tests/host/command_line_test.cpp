// The runner's command line, folders and exit codes, seen from outside as a child process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include <sstream>
#include <string>
#include <vector>

#include "settings/game_identity.h"
#include "host/run_options.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

// The static path makes the first call write the image and every later call in the same test
// process return that same file, so tests can call this freely but must not modify the file.
std::string good_rom() {
    static std::string path;
    if (path.empty()) {
        path = test_make_temp_dir("rom") + "/good.bin";
        test_write_file(path, expected_image());
    }
    return path;
}

// A 66-byte image: a run that got past the command line stops at its size.
std::string short_rom() {
    // Kept between calls so the file is written once and every case passes the same path.
    static std::string path;
    if (path.empty()) {
        path = test_make_temp_dir("rom") + "/short.bin";
        test_write_file(path, std::string(66, 's'));
    }
    return path;
}
// Compared with the child's whole stderr, so one extra line there fails a test. The size=66 in it
// is the length short_rom() writes; change both together.
constexpr char kShortRomRead[] =
    "ROM identity mismatch for Gridholt: size=66, expected=1048576. Refusing to execute address-specific recompiled code.\n";

// Searches both streams, so a caller need not know which one the runner prints a notice to.
bool mentions(const ChildRun& r, const std::string& text) {
    return r.err.find(text) != std::string::npos || r.out.find(text) != std::string::npos;
}

// One refused command line: args goes to run_gridholt unchanged, and message is the entire stderr
// expected, newline included.
struct UsageCase {
    std::vector<std::string> args;
    std::string message;
};

// A row passes only if the parser itself refuses it. Had the parser let it through, the 66-byte
// ROM would end the run with exit 1 and kShortRomRead, which matches neither check.
TEST(CommandLine, UsageErrorsExitTwoWithTheirText) {
    const std::string rom = short_rom();
    const char* kMeasureRange = "--measure-runtime requires 1..1000000 frames\n";
    // A std::string, unlike its neighbours, because each row appends the refused value and the
    // closing quote to it.
    const std::string kSides = "--capture-size requires WxH with each side from 64 to 16384 (got '";
    const char* kCaptureCombo = "--capture-* cannot combine with --benchmark/--measure-runtime\n";
    // No value is named as taken: the build has no renderer that would take one.
    const char* kNoWidescreen = "--widescreen is not available in this build: it needs a custom renderer\n";
    // Capture sizes fail in two ways: 640, 64x and 64x64px are not of the form WxH, while 63x100
    // and 64x16385 are but have a side out of range. The long run of nines must land in the second
    // group, so an overflowing number may not wrap or count as malformed. A path starting with a
    // dash is taken for an option, even a lone dash or an unknown name. Conflicts go by presence,
    // not value: --max-frames 0 still clashes with --measure-runtime.
    const UsageCase cases[] = {
        {{"--capture-size", "63x100", rom}, kSides + "63x100')\n"},
        {{"--capture-size", "640", rom}, "--capture-size requires WxH\n"},
        {{"--capture-size", "64x", rom}, "--capture-size requires WxH\n"},
        {{"--capture-size", "-64x64", rom}, "--capture-size requires WxH\n"},
        {{"--capture-size", "64x64px", rom}, "--capture-size requires WxH\n"},
        {{"--capture-size", "64x16385", rom}, kSides + "64x16385')\n"},
        {{"--capture-size", "100000x100000", rom}, kSides + "100000x100000')\n"},
        {{"--capture-size", "99999999999999999999x64", rom}, kSides + "99999999999999999999x64')\n"},
        {{"--capture-out", "caps", "--capture-from", "5", "--capture-to", "2", rom},
         "--capture-from 5 is after --capture-to 2: no frame would be captured\n"},
        {{"--capture-to", "2", "--capture-from", "3", "--capture-wav", "a.wav", rom},
         "--capture-from 3 is after --capture-to 2: no frame would be captured\n"},
        {{"--load-state", "--max-frames", "5", rom}, "--load-state requires a path (got the option --max-frames)\n"},
        {{"--input-script", "-h", rom}, "--input-script requires a path (got the option -h)\n"},
        {{"--capture-out", "--capture-to", "3", rom}, "--capture-out requires a path (got the option --capture-to)\n"},
        {{"--capture-wav", "--x", rom}, "--capture-wav requires a path (got the option --x)\n"},
        {{"--wav", "--turbo", rom}, "--wav requires a path (got the option --turbo)\n"},
        {{"--framelog", "--turbo", rom}, "--framelog requires a path (got the option --turbo)\n"},
        {{"--exec-coverage-out", "-", rom}, "--exec-coverage-out requires a path (got the option -)\n"},
        {{"--replay-diagnostic", "--no-launcher", rom},
         "--replay-diagnostic requires a path (got the option --no-launcher)\n"},
        {{"--measure-runtime", "0", rom}, kMeasureRange},
        {{"--measure-runtime", "-5", rom}, kMeasureRange},
        {{"--measure-runtime", "12x", rom}, kMeasureRange},
        {{"--measure-runtime", "1000001", rom}, kMeasureRange},
        {{"--measure-runtime", "+5", rom}, kMeasureRange},
        {{rom, "--measure-runtime"}, "--measure-runtime requires a positive frame count\n"},
        {{"--measure-runtime", "100", "--turbo", rom},
         "--measure-runtime cannot combine with --benchmark, --turbo or --max-frames\n"},
        {{"--measure-runtime", "100", "--max-frames", "0", rom},
         "--measure-runtime cannot combine with --benchmark, --turbo or --max-frames\n"},
        {{"--measure-runtime", "100", "--capture-wav", "a.wav", rom}, kCaptureCombo},
        {{"--benchmark", "100", "--capture-out", "caps", rom}, kCaptureCombo},
        {{"--runtime-uncapped", rom}, "--runtime-uncapped requires --measure-runtime\n"},
        {{"--capture-out", "caps", rom}, "capture mode needs --exit-at-frame, --capture-to or --max-frames\n"},
        {{"--benchmark", "0", rom}, "--benchmark requires a whole number from 1 to 1000000 (got '0')\n"},
        {{rom, "--benchmark"}, "--benchmark requires a positive frame count\n"},
        {{rom, "--widescreen", "off"}, kNoWidescreen},
        {{"--widescreen"}, kNoWidescreen},
        {{"--widescreen", "fit", rom}, kNoWidescreen},
    };
    for (const UsageCase& c : cases) {
        std::string joined;
        // The joined command line labels a failure, since many rows share the same message.
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        ChildRun r = run_gridholt(c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.message);
    }
}

// The opposite of the usage cases: reaching the ROM size check, with exit 1 rather than 2, is the
// proof that the parser took the values.
TEST(CommandLine, AcceptedValuesGoOnToTheRom) {
    const std::string rom = short_rom();
    // The limits are inclusive, so 64, 16384 and 1000000 pass, and a capture from 2 to 2 is a
    // valid single frame. Writing ./ before -state.bin keeps a file name with a leading dash from
    // being read as an option.
    const std::vector<std::string> accepted[] = {
        {"--capture-size", "16384x64", "--max-frames", "1", rom},
        {"--capture-size", "64x16384", "--capture-out", "caps", "--capture-from", "2", "--capture-to", "2", rom},
        {"--load-state", "./-state.bin", "--max-frames", "1", rom},
        {"--measure-runtime", "1000000", rom},
        {"--measure-runtime", "1", "--runtime-uncapped", rom},
        {"--benchmark", "5", rom},
        {"--capture-out", test_user_dir() + "/caps/a/b", "--capture-to", "3", rom},
        {"--pacing=accurate", "--audio-backend=sdl", rom},
    };
    for (const auto& args : accepted) {
        SCOPED_TRACE(args[0]);
        ChildRun r = run_gridholt(args);
        EXPECT_EQ(r.exit_code, 1);
        // Equality also means that an accepted option may print nothing of its own to stderr.
        EXPECT_EQ(r.err, kShortRomRead);
    }
    struct stat st{};
    // The folder has to exist although the run stopped at the ROM, so it is made before the image
    // is checked.
    EXPECT_EQ(stat((test_user_dir() + "/caps/a/b").c_str(), &st), 0) << "capture folder and its parents are made";
}

// --help and -h print the usage line and one line per option; every option the list names is one
// the runner takes, and an unknown one is refused with the usage line after it.
TEST(CommandLine, HelpListsEveryOptionTheRunnerTakes) {
    const std::string usage = "Usage: " + test_runner_path() + " [options] ROM\n";
    ChildRun help = run_gridholt({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.err, "");
    ASSERT_EQ(help.out.compare(0, usage.size(), usage), 0) << help.out;
    // -h wins over the ROM before it and the unknown option after it: the output is the same help
    // and the exit code is 0.
    ChildRun h = run_gridholt({short_rom(), "-h", "--unknown"});
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.out, help.out);

    std::istringstream lines(help.out.substr(usage.size()));
    std::string line;
    std::vector<std::string> listed;
    int ranges = 0;
    while (std::getline(lines, line)) {
        // Continuation lines are not allowed in the list, because the loop reads every line as one
        // option.
        ASSERT_EQ(line.compare(0, 4, "  --"), 0) << line;
        // Cuts from the dashes to the next space, so "  --pacing[=]MODE   ..." gives
        // "--pacing[=]MODE".
        const std::string form = line.substr(2, line.find(' ', 2) - 2);
        // The description starts at column 31 counting from zero, so a longer line has at least
        // one character of it.
        ASSERT_GT(line.size(), 31u) << "a line of its own with its text: " << line;
        listed.push_back(form);
        // A whole number's range as the list gives it is the range the parser takes.
        const size_t is = line.rfind("; N is ");
        // A line that describes N without a "to" range is skipped here; its option is still tried
        // in the loop further down.
        if (is != std::string::npos && line.find(" to ", is) != std::string::npos) {
            const std::string name = form.substr(0, form.find(' '));
            unsigned long long lo = 0, hi = 0;
            ASSERT_EQ(std::sscanf(line.c_str() + is, "; N is %llu to %llu", &lo, &hi), 2) << line;
            SCOPED_TRACE(line);
            const std::string range = " requires a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
            // Only the upper end is tried. A line ending in "N is 1 to 1000000" would make this
            // pass 1000001 and expect that value quoted in the refusal.
            const ChildRun over = run_gridholt({name, std::to_string(hi + 1), short_rom()});
            EXPECT_EQ(over.exit_code, 2);
            EXPECT_EQ(over.err, name + range + " (got '" + std::to_string(hi + 1) + "')\n");
            ++ranges;
        }
    }
    // A floor, so that rewording the help text cannot make the range checks match nothing and pass
    // unnoticed.
    EXPECT_GE(ranges, 12) << "every whole-number option shows its range";
    // The values of a mode option are named in its line.
    for (const char* named : {"--pacing[=]MODE              pacing: fiber or accurate",
                              "--interlace-display[=]MODE   how interlaced frames are shown: tv "})
        EXPECT_NE(help.out.find(named), std::string::npos) << named;
    EXPECT_GE(listed.size(), 37u);
    // Each form as written in the list: never "unknown option".
    for (const std::string& form : listed) {
        // Turns a listed form into something to run: "--pacing[=]MODE" becomes "--pacing=x", a
        // form with a plain equals sign is passed as it stands, and the rest get a separate "1".
        // For an option without a value that "1" is read as a ROM path, which the short ROM added
        // last replaces.
        std::vector<std::string> args;
        const size_t eq = form.find("[=]");
        if (eq != std::string::npos) args = {form.substr(0, eq) + "=x"};
        else if (form.find('=') != std::string::npos) args = {form};
        else args = {form, "1"};
        args.push_back(short_rom());
        SCOPED_TRACE(form);
        const ChildRun r = run_gridholt(args);
        // The made-up value may well be refused; only the unknown-option text would show that the
        // list names something the parser lacks.
        EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
    }
    // The options the list leaves out are unknown, whatever they look like.
    for (const char* bad : {"--helpme", "-x", "--audio-backend", "--turbo=1", "--widescreen=fit", "-"}) {
        SCOPED_TRACE(bad);
        const ChildRun r = run_gridholt({bad, short_rom()});
        EXPECT_EQ(r.exit_code, 2);
        // The spelling matters: --audio-backend is taken only with an equals sign, --turbo and
        // --widescreen only without one.
        EXPECT_EQ(r.err, std::string("unknown option ") + bad + "\n" + usage);
    }
}

// No ROM is named and the exit code is left unchecked; only the two notices count.
TEST(CommandLine, ObsoleteAndPsgOptionsPrintTheirLines) {
    ChildRun r = run_gridholt({"--psg-vol-div", "64", "--audio-backend=x", "--no-launcher"});
    EXPECT_TRUE(mentions(r, "[audio] PSG vol div = 64\n"));
    EXPECT_TRUE(mentions(r, "[audio] --audio-backend is obsolete (one backend)\n"));
}

// Calls the parser in this process, so the fields it fills can be read directly.
TEST(CommandLine, ParsedRecordFollowsTheScanRules) {
    // Keeps the parser's notices out of the test output. Each capture has to be collected before
    // the next begins, as googletest allows one at a time.
    testing::internal::CaptureStdout();
    char* argv1[] = {(char*)"gridholt", (char*)"first.bin", (char*)"--psg-vol-div", (char*)"8",
                     (char*)"--capture-out", (char*)"", (char*)"--capture-to", (char*)"99",
                     (char*)"--capture-every", (char*)"0", (char*)"second.bin"};
    RunOptions o;
    ASSERT_EQ(run_options_parse(11, argv1, &o), 0);
    testing::internal::GetCapturedStdout();
    // The last ROM path on the line wins.
    EXPECT_EQ(o.rom_path, "second.bin");
    EXPECT_EQ(o.psg_vol_div, 8);
    // Without another limit, --capture-to 99 sets the frame limit one past the last captured
    // frame: 99 + 1 = 100.
    EXPECT_EQ(o.max_frames, 100u);
    // An interval of 0 is raised to 1.
    EXPECT_EQ(o.capture_every, 1u);
    // Turbo was not asked for; capturing switches it on.
    EXPECT_TRUE(o.capture_mode && o.turbo && o.automation);

    char* argv2[] = {(char*)"gridholt", (char*)"--psg-vol-div", (char*)"64", (char*)"rom.bin"};
    testing::internal::CaptureStdout();
    // The same record is reused on purpose: the 100 frames and the automation flag of the first
    // parse must be gone afterwards, so each parse starts from defaults.
    ASSERT_EQ(run_options_parse(4, argv2, &o), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(o.psg_vol_div, 64);
    EXPECT_EQ(o.max_frames, 0u);
    EXPECT_FALSE(o.automation || o.automation_option);

    char* argv3[] = {(char*)"gridholt", (char*)"--benchmark", (char*)"600", (char*)"rom.bin"};
    ASSERT_EQ(run_options_parse(4, argv3, &o), 0);
    EXPECT_TRUE(o.automation && o.turbo);
    EXPECT_EQ(o.max_frames, 600u);

    // Leading zeros do not mean octal: 0042 is 42, where octal would give 34.
    char* argv4[] = {(char*)"gridholt", (char*)"--measure-runtime", (char*)"0042", (char*)"rom.bin"};
    ASSERT_EQ(run_options_parse(4, argv4, &o), 0);
    // Unlike a benchmark, a measurement leaves turbo off.
    EXPECT_TRUE(o.measurement && o.automation && !o.turbo);
    EXPECT_EQ(o.max_frames, 42u);
}

TEST(CommandLine, OverlongRomPathIsRefusedNotCut) {
    // With the slash the path is kRomPathMax + 1 characters. Cutting it to fit would name a
    // different file, so it has to be refused.
    std::string longpath = "/" + std::string(kRomPathMax, 'r');
    ChildRun r = run_gridholt({longpath});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("ROM path is longer than 599 characters"), std::string::npos) << r.err;
}

TEST(DataFolder, RelativeOrUnusableUserDirStopsBeforeTheCommandLine) {
    ChildEnv rel;
    rel.set = {{"GENESIS_USER_DIR", "relative/dir"}};
    // --widescreen alone would end with exit 2 and its own message, so exit 1 here shows that the
    // folder is checked first.
    ChildRun r = run_gridholt({"--widescreen"}, rel);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "GENESIS_USER_DIR must be an absolute directory path\n");

    // An absolute path is not enough: this one names a regular file.
    std::string file = test_user_dir() + "/plainfile";
    test_write_file(file, "x");
    ChildEnv notdir;
    notdir.set = {{"GENESIS_USER_DIR", file}};
    r = run_gridholt({"--widescreen"}, notdir);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("GENESIS_USER_DIR " + file + " is not a usable directory"), std::string::npos) << r.err;
}

TEST(DataFolder, MissingUserDirIsCreatedAndHoldsTheFiles) {
    std::string dir = test_user_dir() + "/made/on/start";
    ChildEnv env;
    env.set = {{"GENESIS_USER_DIR", dir}};
    // With no ROM and no launcher the run ends with 1, but only after the folder has been made.
    ChildRun r = run_gridholt({"--no-launcher"}, env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("prefill " + dir + "/rom-KTB.cfg."), std::string::npos) << r.err;
    struct stat st{};
    // Asserted first because st stays zeroed when stat fails, and the mode check would then mean
    // nothing.
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(DataFolder, ReplayNeedsADataFolder) {
    ChildEnv env;
    env.unset = {"GENESIS_USER_DIR"};
    // The full image is used so that the ROM size check cannot be what stops the run.
    ChildRun r = run_gridholt({"--replay-diagnostic", "x.rep", good_rom()}, env);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "Replay needs a separate application storage folder.\n");

    // With a data folder the run gets as far as opening the replay, and a missing file ends it
    // with 3 instead of 1.
    r = run_gridholt({"--replay-diagnostic", test_user_dir() + "/none.rep", good_rom()});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("[feedback-replay] cannot open " + test_user_dir() + "/none.rep: No such file or directory\n"),
              std::string::npos)
        << r.err;
}

}  // namespace
