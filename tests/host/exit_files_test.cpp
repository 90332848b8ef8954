// Every way a run ends finishes its files the same way: the WAV header gives the true sizes, the
// battery RAM is on disk, the frame log is whole, and a failed final write is exit 2.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/cartridge_run.h"
#include "tests/host/host_child.h"
#include "tests/host/x11_close.h"
#include "tests/support/test_support.h"

namespace {

uint32_t le32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}

size_t line_count(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class ExitFiles : public CartridgeRun {
protected:
    ExitFiles() : CartridgeRun("exits", {"GENESIS_YIELD_LOG", "ZODEZUVUVODUZ_REWIND"}) {}
};

// The script writes a battery byte at frame 10; every exit comes later.
constexpr char kWrite[] = "WAIT 10\nWRITE_RAM8 200001 5A\n";

TEST_F(ExitFiles, EveryExitFinishesItsFiles) {
    struct Case {
        const char* tag;
        std::string script;                 // after kWrite
        std::vector<std::string> args;
        int exit_code;
        bool battery;                       // the battery byte is on disk afterwards
        bool close_window;                  // the test closes the window
    } cases[] = {
        {"script exit", "WAIT 4\nEXIT 5\n", {}, 5, true, false},
        {"assertion", "WAIT 4\nASSERT_RAM8 200001 00\n", {}, 3, true, false},
        {"frame limit", "", {"--max-frames", "16", "--turbo"}, 0, true, false},
        {"benchmark", "", {"--benchmark", "16"}, 0, false, false},  // a benchmark keeps no battery RAM
        {"window close", "", {}, 0, true, true},
    };
    for (const Case& c : cases) {
        const std::string dir = data + "/" + std::to_string(&c - cases);
        const std::string wav = dir + ".wav", log = dir + ".log", script = dir + ".script";
        ASSERT_TRUE(test_write_file(script, std::string(kWrite) + c.script));
        std::vector<std::string> args = {"--input-script", script, "--wav", wav, "--framelog", log};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(cart);
        ChildEnv e = env;
        ChildRun r;
        if (c.close_window) {
            if (!std::getenv("DISPLAY")) continue;  // closing a window needs the X display of the test command
            e.set.push_back({"SDL_VIDEODRIVER", "x11"});
            const ChildProcess p = start_gridholt(args, e);
            // Past the battery write and the 30 quiet frames that follow it would not be needed.
            for (int i = 0; i < 6000 && line_count(test_read_file(log)) < 16; ++i)  // up to a minute on a loaded machine
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(x11_close_window_of(p.pid, 5000)) << c.tag;
            r = finish_gridholt(p);
        } else {
            r = run_gridholt(args, e);
        }
        EXPECT_EQ(r.exit_code, c.exit_code) << c.tag << "\n" << r.err;

        const std::string w = test_read_file(wav);
        ASSERT_GT(w.size(), 44u) << c.tag;
        EXPECT_EQ(w.compare(0, 4, "RIFF"), 0) << c.tag;
        EXPECT_EQ(le32(w, 4), w.size() - 8) << c.tag << ": RIFF size";
        EXPECT_EQ(le32(w, 40), w.size() - 44) << c.tag << ": data size";

        const std::string srm = test_read_file(data + "/gridholt.srm");
        if (c.battery) {
            ASSERT_EQ(srm.size(), 16384u) << c.tag << "\n" << r.err;
            EXPECT_EQ(srm[1], '\x5A') << c.tag;
        } else {
            EXPECT_TRUE(srm.empty()) << c.tag;
        }
        std::remove((data + "/gridholt.srm").c_str());

        const std::string frames = test_read_file(log);
        EXPECT_GE(line_count(frames), 14u) << c.tag;
        EXPECT_EQ(frames.back(), '\n') << c.tag << ": the last line is whole";
    }
}

// A request of the script that fails (a state or dump that cannot be written, a state refused at its
// load) is said, the script goes on, and the run ends with 2 whatever code the script asked for.
TEST_F(ExitFiles, ScriptRequestsThatFailEndWithTwo) {
    const std::string good = data + "/good.state", damaged = data + "/damaged.state";
    const std::string script = data + "/requests.script";
    ASSERT_TRUE(test_write_file(script, "WAIT 5\nSAVE_STATE " + good + "\nWAIT 1\nLOAD_STATE " + good + "\nEXIT 0\n"));
    ChildRun r = run_gridholt({"--input-script", script, cart}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string bytes = test_read_file(good);
    ASSERT_GT(bytes.size(), 4096u);
    bytes[bytes.size() / 2] ^= 0x10;  // a body byte, the checksum left as it was
    ASSERT_TRUE(test_write_file(damaged, bytes));
    const struct {
        const char* tag;
        std::string request, said;
    } cases[] = {
        {"save into a folder", "SAVE_STATE " + data, "[SAVE] " + data + " is a directory\n"},
        {"damaged load", "LOAD_STATE " + damaged, "[LOAD] " + damaged + " is damaged (checksum)\n"},
        {"missing load", "LOAD_STATE " + data + "/absent.state", "[LOAD] empty/missing " + data + "/absent.state\n"},
        {"folder load", "LOAD_STATE " + data, "[LOAD] " + data + " is a directory\n"},
        {"dump into a folder", "DUMP_RAM " + data, "[RAMDUMP] " + data + " is a directory\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test_write_file(script, "WAIT 5\n" + c.request + "\nWAIT 5\nEXIT 0\n"));
        r = run_gridholt({"--input-script", script, cart}, env);
        EXPECT_EQ(r.exit_code, 2) << c.tag << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.tag << "\n" << r.err;
        EXPECT_NE(r.out.find("[input_script] EXIT 0 at frame 11\n"), std::string::npos) << c.tag << ": the script went on";
    }
}

// Each ending x the files and lines written at the end: the HD timings file and its totals line,
// the evidence's session count and the rewind ring's summary, all from the one teardown.
TEST_F(ExitFiles, EveryEndingWritesItsEndOfRunFiles) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the HD renderer and the window close need an X display";
    enum Ending { kScript, kFrameLimit, kWindow, kSignal, kReplayEnd };
    struct Case {
        const char* tag;
        Ending how;
        int signal;
        int exit_code;
    } cases[] = {
        {"EXIT 4", kScript, 0, 4},           {"--max-frames", kFrameLimit, 0, 0},
        {"window close", kWindow, 0, 0},     {"SIGTERM", kSignal, SIGTERM, 128 + SIGTERM},
        {"SIGINT", kSignal, SIGINT, 128 + SIGINT}, {"SIGHUP", kSignal, SIGHUP, 128 + SIGHUP},
        {"SIGQUIT", kSignal, SIGQUIT, 128 + SIGQUIT}, {"replay end", kReplayEnd, 0, 0},
    };
    // The report the replay ending plays, recorded once.
    const std::string rec = data + "/rec";
    std::filesystem::create_directories(rec);
    ChildEnv rec_env = env;
    rec_env.set[0].second = rec;
    ASSERT_EQ(run_gridholt({"--turbo", "--max-frames", "20", cart}, rec_env).exit_code, 0);
    const std::string report = rec + "/logs/KTB-feedback.replay";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string dir = data + "/end" + std::to_string(&c - cases);
        std::filesystem::create_directories(dir);
        const std::string csv = dir + "/hd.csv", log = dir + "/frames.log", script = dir + "/in.script";
        ChildEnv e;
        e.set = {{"GENESIS_USER_DIR", dir}, {"SDL_VIDEODRIVER", "x11"}, {"GENESIS_INTERNAL_SCALE", "2"},
                 {"GENESIS_HD_TIMINGS", csv}};
        e.unset = env.unset;
        e.unset.push_back("SDL_RENDER_DRIVER");  // the HD renderer draws with OpenGL
        std::vector<std::string> args = {"--framelog", log};
        switch (c.how) {
        case kScript:
            ASSERT_TRUE(test_write_file(script, "WAIT 20\nEXIT 4\n"));
            args.insert(args.end(), {"--turbo", "--input-script", script});
            break;
        case kFrameLimit: args.insert(args.end(), {"--turbo", "--max-frames", "20"}); break;
        case kReplayEnd: args.insert(args.end(), {"--turbo", "--replay-diagnostic", report}); break;
        default: break;  // paced until the test ends it
        }
        args.push_back(cart);
        ChildRun r;
        if (c.how == kWindow || c.how == kSignal) {
            const ChildProcess p = start_gridholt(args, e);
            for (int i = 0; i < 6000 && line_count(test_read_file(log)) < 20; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (c.how == kWindow) EXPECT_TRUE(x11_close_window_of(p.pid, 5000));
            else kill(p.pid, c.signal);
            r = finish_gridholt(p);
        } else {
            r = run_gridholt(args, e);
        }
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        const std::string timings = test_read_file(csv);
        EXPECT_EQ(timings.rfind("frame,scale,width,height,", 0), 0u) << r.out << r.err;
        EXPECT_GE(line_count(timings), 2u) << timings;
        EXPECT_NE(r.out.find("[HD_GPU] frames="), std::string::npos) << r.out;
        const std::string evidence = test_read_file(dir + "/floor_coverage.toml");
        EXPECT_NE(evidence.find("# sessions:       1\n"), std::string::npos) << evidence;
        EXPECT_EQ(evidence.find("# session_frames: 0 "), std::string::npos) << evidence;
        if (c.how != kReplayEnd) {  // a replay plays with the rewind ring off
            EXPECT_NE(r.out.find("[rewind] shutdown: "), std::string::npos) << r.out;
        }
    }
}

// With the rollback probe re-running every tick, the HD renderer still draws each tick's frame and
// the probe's summary is printed however the run ends, a closed window and a signal among them.
TEST_F(ExitFiles, WithTheProbeOnEveryEndingDrawsInHighResolutionAndPrintsTheSummary) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "the HD renderer and the window close need an X display";
    enum Ending { kScript, kFrameLimit, kWindow, kSignal };
    const struct {
        const char* tag;
        Ending how;
    } cases[] = {{"EXIT", kScript}, {"--max-frames", kFrameLimit}, {"window close", kWindow}, {"SIGTERM", kSignal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string dir = data + "/probe" + std::to_string(&c - cases);
        std::filesystem::create_directories(dir);
        const std::string csv = dir + "/hd.csv", log = dir + "/frames.log", script = dir + "/in.script";
        ChildEnv e;
        e.set = {{"GENESIS_USER_DIR", dir}, {"SDL_VIDEODRIVER", "x11"}, {"GENESIS_INTERNAL_SCALE", "2"},
                 {"GENESIS_HD_TIMINGS", csv}, {"GENESIS_RB_PROBE", "1"}};
        e.unset = env.unset;
        e.unset.push_back("SDL_RENDER_DRIVER");  // the HD renderer draws with OpenGL
        std::vector<std::string> args = {"--framelog", log};
        if (c.how == kScript) {
            ASSERT_TRUE(test_write_file(script, "WAIT 30\nEXIT 0\n"));
            args.insert(args.end(), {"--turbo", "--input-script", script});
        } else if (c.how == kFrameLimit) {
            args.insert(args.end(), {"--turbo", "--max-frames", "30"});
        }
        args.push_back(cart);
        ChildRun r;
        if (c.how == kWindow || c.how == kSignal) {
            const ChildProcess p = start_gridholt(args, e);
            for (int i = 0; i < 6000 && line_count(test_read_file(log)) < 30; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (c.how == kWindow) EXPECT_TRUE(x11_close_window_of(p.pid, 5000));
            else kill(p.pid, SIGTERM);
            r = finish_gridholt(p);
        } else {
            r = run_gridholt(args, e);
        }
        EXPECT_NE(r.err.find("rb_probe: summary passes="), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("DIVERGE"), std::string::npos) << r.err;
        // A line per frame the renderer drew after its header: all but the first few of 30 at least.
        EXPECT_GE(line_count(test_read_file(csv)), 20u) << r.out << r.err;
    }
}

// A battery RAM that cannot be stored at the end fails the run, whatever code the script asked for.
TEST_F(ExitFiles, FailedFinalWritesEndWithTwo) {
    const std::string script = data + "/exit.script";
    ASSERT_TRUE(test_write_file(script, std::string(kWrite) + "WAIT 4\nEXIT 0\n"));
    // Files of at most 8 KiB: the 16 KiB battery store fails (EFBIG), the small files still fit.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 8192;
    void (*xfsz)(int) = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const ChildProcess p = start_gridholt({"--input-script", script, cart}, env);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, xfsz);
    ChildRun r = finish_gridholt(p);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.out.find("[input_script] exiting per script directive (code=0)"), std::string::npos) << r.out;
    EXPECT_TRUE(test_read_file(data + "/gridholt.srm").empty());

    ASSERT_TRUE(test_write_file(script, "WAIT 4\nEXIT 0\n"));
    r = run_gridholt({"--input-script", script, "--framelog", "/dev/full", cart}, env);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("[framelog] write failed: /dev/full: No space left on device\n"), std::string::npos) << r.err;
    r = run_gridholt({"--max-frames", "5", "--turbo", "--framelog", "/dev/full", cart}, env);
    EXPECT_EQ(r.exit_code, 2) << r.err;

    // Diagnostic logs report their failures.
    ChildEnv logs = env;
    logs.set.push_back({"GENESIS_FRAME_LOG", "/dev/full"});
    logs.set.push_back({"GENESIS_AUDIO_APPLIEDDUMP", "/dev/full"});
    logs.set.push_back({"GENESIS_PRESENT_TRACE", "/dev/full"});
    r = run_gridholt({"--max-frames", "5", "--turbo", cart}, logs);
    for (const char* line : {"[GENESIS_FRAME_LOG] write failed; the log is incomplete\n",
                             "[GENESIS_AUDIO_APPLIEDDUMP] write failed; the log is incomplete\n",
                             "[present-trace] write failed; the trace is incomplete\n"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
}

}  // namespace
