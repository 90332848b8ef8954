// Bad input as a new user gives it: options, input scripts and signals. Every refusal says what
// and exits 2 before the game runs; a signal ends the run through the normal teardown.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

// Gives the path, or an empty string when the image is missing or empty, which the tests take as a
// reason to skip.
std::string cartridge() {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    return test_read_file(cart).empty() ? std::string() : cart;
}

// Reads four little-endian bytes; at + 3 must lie inside the string. The casts to uint8_t come
// first because char may be signed, and a byte of 0xFF would otherwise spread ones over the higher
// bytes.
uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

TEST(BadInput, NumbersAndUnknownOptionsAreRefused) {
    const std::string frames = " requires a whole number from ";
    // The value 4294967416 is 2^32 + 120: cut to 32 bits it would pass as 120, so it shows that
    // the range check sees the full number.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--benchmark", "-1"}, "--benchmark" + frames + "1 to 1000000 (got '-1')\n"},
        {{"--benchmark", "4294967416"}, "--benchmark" + frames + "1 to 1000000 (got '4294967416')\n"},
        {{"--benchmark", "0"}, "--benchmark" + frames + "1 to 1000000 (got '0')\n"},
        {{"--max-frames", "-1"}, "--max-frames" + frames + "0 to 4294967295 (got '-1')\n"},
        {{"--capture-to", "99999999999"}, "--capture-to" + frames + "0 to 1000000 (got '99999999999')\n"},
        {{"--capture-to", "-1"}, "--capture-to" + frames + "0 to 1000000 (got '-1')\n"},
        {{"--target-fps", "0.001"}, "--target-fps requires a frame rate from 1 to 1000 (got '0.001')\n"},
        {{"--target-fps", "-5"}, "--target-fps requires a frame rate from 1 to 1000 (got '-5')\n"},
        {{"--target-fps", "nan"}, "--target-fps requires a frame rate from 1 to 1000 (got 'nan')\n"},
        {{"--target-fps", "0"}, "--target-fps requires a frame rate from 1 to 1000 (got '0')\n"},
        {{"--target-fps", "1e9"}, "--target-fps requires a frame rate from 1 to 1000 (got '1e9')\n"},
        {{"--psg-vol-div", "abc"}, "--psg-vol-div" + frames + "1 to 64 (got 'abc')\n"},
        {{"--psg-vol-div", "100"}, "--psg-vol-div" + frames + "1 to 64 (got '100')\n"},
        {{"--hash-frames", "12x"}, "--hash-frames" + frames + "0 to 4294967295 (got '12x')\n"},
        {{"--unknown-flag"}, "unknown option --unknown-flag\nUsage: " + test_runner_path() + " [options] ROM\n"},
        {{"rom.bin", "--max-frames"}, "--max-frames requires a value\n"},
        {{"rom.bin", "--capture-size"}, "--capture-size requires a value\n"},
        {{"rom.bin", "--load-state"}, "--load-state requires a value\n"},
        {{"rom.bin", "--input-script"}, "--input-script requires a value\n"},
        {{"--capture-to", "5"}, "--capture-to requires --capture-out or --capture-wav\n"},
        {{"--capture-from", "1", "--exit-at-frame", "3"}, "--capture-from requires --capture-out or --capture-wav\n"},
        {{"--capture-every", "2", "--capture-from", "1", "--max-frames", "3"},
         "--capture-every requires --capture-out or --capture-wav\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Cases that already start with the ROM end in an option lacking its value. Appending
        // rom.bin there would supply that value and hide the error.
        if (args[0] != "rom.bin") args.push_back("rom.bin");
        const ChildRun r = run_gridholt(args);
        EXPECT_EQ(r.exit_code, 2) << c.args[0] << " " << c.args.back();
        // The whole of stderr must match, so the option has to be refused before anything is said
        // about rom.bin.
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(BadInput, ABadScriptEndsTheRunAtStartUp) {
    const std::string cart = cartridge();
    if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string dir = test_make_temp_dir("scripts");
    std::string many;
    // One directive more than the 32768 allowed.
    for (int i = 0; i < 32769; ++i) many += "WAIT 1\n";
    test_write_file(dir + "/parse.txt", "WAIT 1\nHOLD A+B\n");
    test_write_file(dir + "/many.txt", many);
    // The explicit length is needed because the text holds a NUL, at which a plain literal would
    // end. "WAIT 1\n" is 7 bytes, which puts the NUL at offset 7, and the total is 7 + 3 + 4 = 14.
    test_write_file(dir + "/binary.txt", std::string("WAIT 1\n\0\x01\x02WAIT", 14));
    const struct {
        std::string path, err;
    } cases[] = {
        {dir + "/absent.txt", "input_script: cannot open " + dir + "/absent.txt: No such file or directory\n"},
        {dir + "/parse.txt", "input_script: parse error at line 2: HOLD A+B\n"},
        {dir + "/many.txt", "input_script: too many directives (>32768)\n"},
        {dir + "/binary.txt", "input_script: '" + dir + "/binary.txt' is not a text file (a NUL byte at offset 7)\n"},
        {dir, "input_script: " + dir + " is a directory\n"},
    };
    for (const auto& c : cases) {
        const ChildRun r = run_gridholt({"--input-script", c.path, cart});
        EXPECT_EQ(r.exit_code, 2) << c.path << "\n" << r.err;
        // A search rather than an exact match, so other lines on stderr are tolerated.
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("[pacer]"), std::string::npos) << "the game never started";
    }
}

// Paths from the command line that name a FIFO, a folder or a device are refused at once (a FIFO
// would hold the run forever), exit 2, and nothing is written through them.
TEST(BadInput, NonFilesOnTheCommandLineAreRefusedAtOnce) {
    const std::string cart = cartridge();
    if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string dir = test_make_temp_dir("nonfiles");
    const std::string fifo = dir + "/fifo", folder = dir + "/folder";
    // Nothing opens the other end, so a plain blocking open of this FIFO in the child would wait
    // for a partner.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A device is refused where the run reads; written to, one such as /dev/null or /dev/full takes
    // the writes (or fails them) at once.
    const struct {
        std::string path, kind;
        bool read_only;
    } targets[] = {{fifo, " is not a regular file", false},
                   {folder, " is a directory", false},
                   {"/dev/zero", " is not a regular file", true}};
    const struct {
        std::vector<std::string> args;  // the path goes after these
        std::string prefix;             // the refusal line up to the path
        bool read;
    } options[] = {
        {{"--load-state"}, "[LOAD] ", true},
        {{"--input-script"}, "input_script: ", true},
        {{"--capture-to", "3", "--capture-wav"}, "--capture-wav: ", false},
        {{"--wav"}, "--wav: ", false},
        {{"--framelog"}, "--framelog: ", false},
        {{"--exec-coverage-out"}, "--exec-coverage-out: ", false},
    };
    for (const auto& o : options)
        for (const auto& t : targets) {
            // Leaves 14 runs: two reading options with three targets each and four writing options
            // with two each.
            if (t.read_only && !o.read) continue;
            std::vector<std::string> args = o.args;
            // The path has to follow directly as the value of the last option in args; the
            // cartridge then stands as the ROM.
            args.push_back(t.path);
            args.push_back(cart);
            const ChildRun r = run_gridholt(args);
            EXPECT_EQ(r.exit_code, 2) << o.args.back() << " " << t.path << "\n" << r.err;
            EXPECT_NE(r.err.find(o.prefix + t.path + t.kind + "\n"), std::string::npos) << r.err;
        }
    // A capture folder that is something else.
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        // Captures go into a folder, so even /dev/null is refused here, although the loop above
        // leaves devices out for the writing options.
        const ChildRun r = run_gridholt({"--capture-to", "3", "--capture-out", path, cart});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, "--capture-out: " + path + " is not a directory\n");
    }
    struct stat st{};
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was not replaced";
    // rmdir succeeds only on an empty folder, so this removes it and proves that no run left a
    // file in it.
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "nothing was written into the folder";
}

// SIGTERM, SIGINT, SIGHUP and SIGQUIT end a slow run promptly through the normal teardown.
TEST(BadInput, SignalsEndTheRunThroughTheTeardown) {
    const std::string cart = cartridge();
    if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        // A new folder for each signal, so a battery or WAV file from an earlier round cannot
        // satisfy the checks.
        const std::string data = test_make_temp_dir("signal");
        const std::string script = data + "/s.txt", wav = data + "/s.wav";
        // Address and value are hexadecimal. The byte 5A turns up at index 1 of the battery file
        // below.
        test_write_file(script, "WRITE_RAM8 200001 5A\n");
        ChildEnv env;
        // Sends the battery file into the temporary folder, where the test reads it back.
        env.set = {{"GENESIS_USER_DIR", data}};
        const ChildProcess p = start_gridholt({"--target-fps", "1", "--input-script", script, "--wav", wav, cart}, env);
        // The battery write lands in the first frame; at one frame a second the run then waits.
        for (int i = 0; i < 1000 && test_read_file(p.out_path).find("WRITE_RAM8 at frame") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The wait above lasts about ten seconds at most. If the message has not appeared by then,
        // the signal is sent all the same and the checks below decide.
        kill(p.pid, sig);
        int term = 0;
        const ChildRun r = finish_gridholt(p, &term);
        // term stays 0 when the child exits by itself; a signal number here would mean that the
        // default action killed it before the teardown.
        EXPECT_EQ(term, 0) << "signal " << sig << " killed the run";
        // The shell's convention for a run ended by a signal: SIGINT (2) gives 130 and SIGTERM
        // (15) gives 143.
        EXPECT_EQ(r.exit_code, 128 + sig) << r.err;
        const std::string srm = test_read_file(data + "/gridholt.srm");
        // An assertion, because the next check indexes into the string and needs it to be filled.
        ASSERT_EQ(srm.size(), 16384u) << "signal " << sig << "\n" << r.err;
        EXPECT_EQ(srm[1], '\x5A');
        const std::string w = test_read_file(wav);
        // 44 bytes is the plain WAV header, and the size fields read next lie inside it.
        ASSERT_GE(w.size(), 44u) << "signal " << sig;
        // The RIFF size at offset 4 leaves out its own 8 bytes, and the data size at offset 40
        // leaves out the whole header: a file of 1044 bytes must hold 1036 and 1000. Both depend
        // on the final length, so they show that the WAV was properly finished after the signal.
        EXPECT_EQ(le32(w, 4), w.size() - 8) << "signal " << sig;
        EXPECT_EQ(le32(w, 40), w.size() - 44) << "signal " << sig;
    }
}

}  // namespace
