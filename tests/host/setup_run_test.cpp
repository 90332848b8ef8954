// The set-up, pacing choice and end of run seen from outside: the built runner on the bundled
// cartridge as a child process, headless, with its messages and exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/cartridge_run.h"
#include "tests/host/host_child.h"
#include "tests/host/json_flat.h"
#include "tests/support/test_support.h"

namespace {

// Turns settings files, environment variables and command-line options into child runs, then
// compares the exit code, stdout and stderr with exact expected text. A test first writes its
// files under data and edits env, then calls run(), which appends the cartridge path and starts
// the child. Both data and env carry over between the runs of one test, so a second run still sees
// the earlier files and variables unless the test changes them. GoogleTest builds a new fixture
// object for each test, so edits to env end with the test that made them.
class Runner : public CartridgeRun {
protected:
    Runner()
        : CartridgeRun("data", {"GENESIS_AUDIO_BUFFER_TRACE", "GENESIS_YIELD_LOG", "ZODEZUVUVODUZ_REWIND",
                                "ZODEZUVUVODUZ_REWIND_DEPTH", "ZODEZUVUVODUZ_REWIND_INTERVAL",
                                "GENESIS_INTERNAL_SCALE"}) {}
    // The arguments are taken by value, so adding the cartridge path leaves the caller's list
    // untouched. The path goes last, so an option that takes a value must already have it in the
    // list, or the path would stand in the value's place.
    ChildRun run(std::vector<std::string> args) {
        args.push_back(cart);
        return run_gridholt(args, env);
    }
    // Call this before run(): the text has to be in the data folder when the child starts.
    void settings(const std::string& text) { test_write_file(data + "/settings.ini", text); }
};

// The lines appear in this order (others may come between them).
void expect_in_order(const std::string& text, const std::vector<std::string>& lines) {
    // The search position moves past each match, so a line listed twice must also occur twice. A
    // failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    size_t at = 0;
    for (const std::string& l : lines) {
        const size_t p = text.find(l, at);
        ASSERT_NE(p, std::string::npos) << "missing or out of order: " << l << "\n" << text;
        at = p + l.size();
    }
}

TEST_F(Runner, BenchmarkRunsHiddenWithoutSoundAndEndsWithACompleteLine) {
    settings("[video]\nwindow_scale = 3\nfullscreen = 2\n[audio]\nvolume = 50\n");
    // The shown-run test sets the same variable and does get the [audio device] and DRC bridge
    // lines, so their absence below is a result of the benchmark and not of a trace left off.
    env.set.push_back({"GENESIS_AUDIO_BUFFER_TRACE", "1"});
    const ChildRun r = run({"--benchmark", "600"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The window is 320x224 times the scale of 3 from settings.ini, and stays so although
    // fullscreen is 2. The rewind span follows from its two numbers: 60 snapshots every 6 frames
    // are 360 frames, or 6.0 seconds at about 60 fps.
    expect_in_order(r.out, {"[VIDEO] window 960x672 (4:3)\n", "ZODEZUVUVODUZ_BENCHMARK_RENDERER name=software vsync=0\n",
                            "[fiber] game stack 33554432 bytes (engine-owned, committed, guard page)\n",
                            "[display] interlace_display=tv\n", "[pacer] target frame rate: 59.9401 fps\n",
                            "[pacing] mode=fiber\n", "[rewind] 60 snapshots, interval 6 (6.0 seconds)\n",
                            "[PATH-AUDIT] startup profile=release execution=hle; interpreter fallback linked\n",
                            "[session] loop ended: running=1 frame=600\n", "[DONE] 600 frames completed\n",
                            "ZODEZUVUVODUZ_BENCHMARK {"});
    EXPECT_EQ(r.out.find("[audio device]"), std::string::npos) << "a benchmark opens no audio device";
    EXPECT_EQ(r.out.find("DRC bridge"), std::string::npos);

    // The space and brace are part of the search text because ZODEZUVUVODUZ_BENCHMARK_RENDERER is
    // printed earlier and shares the prefix.
    const size_t b = r.out.find("ZODEZUVUVODUZ_BENCHMARK {");
    const size_t e = r.out.find('\n', b);
    // The tag and its space are 24 characters, so b + 24 is the opening brace, and the length
    // stops just before the newline.
    const FlatJson j = parse_flat_json(r.out.substr(b + 24, e - b - 24));
    ASSERT_TRUE(j.ok) << r.out.substr(b, e - b);
    // An exact count: a field added to or removed from the benchmark line has to be matched here.
    EXPECT_EQ(j.fields.size(), 25u);
    EXPECT_EQ(j.fields.at("game"), "KTB");
    EXPECT_EQ(j.fields.at("frames"), "600");
    EXPECT_EQ(j.fields.at("requested_frames"), "600");
    EXPECT_EQ(j.fields.at("complete"), "true");
    EXPECT_EQ(j.fields.at("workload_scope"), "uncapped-core");
    EXPECT_EQ(j.fields.at("audio_pushed_frames"), "0");
    EXPECT_EQ(j.fields.at("audio_overflow_drops"), "0");
    EXPECT_GT(std::stod(j.fields.at("seconds")), 0.0);
    EXPECT_GT(std::stoull(j.fields.at("native_direct_calls")), 0u) << "the game ran";
    // Only the kind of this field is checked, so either value passes.
    EXPECT_EQ(j.kinds.at("host_wait_native"), 'b');
    // A 64-bit hash written in full takes 16 hex digits, so leading zeros must be kept. The value
    // itself is not compared.
    EXPECT_EQ(j.fields.at("state_fnv1a64").size(), 16u);
}

TEST_F(Runner, ShownRunOpensTheAudioDeviceWithItsLines) {
    env.set.push_back({"GENESIS_AUDIO_BUFFER_TRACE", "1"});
    settings("[audio]\nfrequency = 44100\n");
    const ChildRun r = run({"--max-frames", "20"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // No window_scale is set here, and the size is 320x224 times 2. The 44100 from settings.ini
    // must show up twice, as the device rate and as the output side of the bridge.
    expect_in_order(r.out, {"[VIDEO] window 640x448 (4:3)\n", "[VIDEO] renderer name=",
                            "[audio device] driver=dummy rate=44100 samples=1024 channels=2 format=32784\n",
                            "[audio] DRC bridge: 223721 Hz internal -> 44100 Hz device (preroll 200 ms, conceal on)\n",
                            "[fiber] game stack", "[DONE] 20 frames completed\n"});
    EXPECT_EQ(r.out.find("ZODEZUVUVODUZ_BENCHMARK {"), std::string::npos);
}

TEST_F(Runner, NoAcceleratedRendererFallsBackToSoftware) {
    env.unset.push_back("SDL_RENDER_DRIVER");  // the dummy video driver has no accelerated renderer
    const ChildRun r = run({"--max-frames", "3"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("[VIDEO] renderer name=software"), std::string::npos) << r.out << r.err;
}

TEST_F(Runner, DebugIniAndCommandLineChooseRateModeAndInterlace) {
    // The blanks before the key, around the equals signs and after "accurate" are deliberate
    // input: the values must be read without them.
    test_write_file(data + "/debug.ini", " target_fps = 50\npacing =  accurate \ninterlace_display = raw\n");
    ChildRun r = run({"--max-frames", "2", "--turbo"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    expect_in_order(r.out, {"[display] interlace_display=raw\n", "[pacer] target frame rate: 50.0000 fps\n",
                            "[pacing] mode=accurate\n"});

    // debug.ini is still in place, so each option here competes with a value from the file: 30
    // against 50, tv against raw. Both spellings are used, a separate value and one joined with an
    // equals sign.
    r = run({"--max-frames", "2", "--turbo", "--target-fps", "30", "--pacing=fast", "--interlace-display=tv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // A given --pacing wins over debug.ini even when it is unknown: the compiled default stays.
    expect_in_order(r.out, {"[display] interlace_display=tv\n", "[pacer] target frame rate: 30.0000 fps\n",
                            "[pacing] mode=fiber\n"});
    // The three escaped bytes are the UTF-8 form of a long dash. The space after them matters,
    // since a hex escape runs on through any hex digit that follows.
    EXPECT_NE(r.err.find("[pacing] unknown mode 'fast' \xE2\x80\x94 using compiled default\n"), std::string::npos) << r.err;
}

TEST_F(Runner, RewindFromItsEnvironmentVariables) {
    env.set.push_back({"ZODEZUVUVODUZ_REWIND_DEPTH", "2"});
    env.set.push_back({"ZODEZUVUVODUZ_REWIND_INTERVAL", "0"});
    ChildRun r = run({"--max-frames", "1", "--turbo"});
    // Both values are raised to a minimum: depth 2 becomes 4 and interval 0 becomes 1. Four
    // snapshots one frame apart cover 4/60, about 0.07 seconds, which prints as 0.1.
    EXPECT_NE(r.out.find("[rewind] 4 snapshots, interval 1 (0.1 seconds)\n"), std::string::npos) << r.out;
    // Depth and interval are still set, so this also shows that 0 here switches rewind off
    // whatever they say.
    env.set.push_back({"ZODEZUVUVODUZ_REWIND", "0"});
    r = run({"--max-frames", "1", "--turbo"});
    EXPECT_EQ(r.out.find("[rewind]"), std::string::npos) << r.out;
}

TEST_F(Runner, YieldLogGoesToTheBaseFolderOrTheNamedFile) {
    env.set.push_back({"GENESIS_YIELD_LOG", "1"});
    ChildRun r = run({"--max-frames", "5", "--turbo"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string base = data + "/yield_log_native.log";
    EXPECT_NE(r.out.find("[yield-log] writing " + base + "\n"), std::string::npos) << r.out;
    // rfind with position 0 can match only at the start, so this tests that the header is the very
    // first line of the log.
    EXPECT_EQ(test_read_file(base).rfind("# frame cycle_acc v_vblank_count vbla_routine\n", 0), 0u);

    const std::string named = data + "/named.log";
    // Replaces the value in place. This works because the yield log variable was the last one
    // pushed; any other value than "1" used here is taken as a file path.
    env.set.back().second = named;
    r = run({"--max-frames", "5", "--turbo"});
    EXPECT_NE(r.out.find("[yield-log] writing " + named + "\n"), std::string::npos) << r.out;
    env.set.back().second = data + "/no/such/folder/y.log";
    r = run({"--max-frames", "5", "--turbo"});
    EXPECT_EQ(r.exit_code, 0) << "a yield log that cannot be opened does not end the run";
    EXPECT_NE(r.err.find("[yield-log] cannot write " + data + "/no/such/folder/y.log: No such file or directory\n"), std::string::npos) << r.err;
}

TEST_F(Runner, VintCounterIsReadFromWorkRam) {
    env.set.push_back({"GENESIS_YIELD_LOG", data + "/y.log"});
    // The trigger at 20 lies well inside the 40 frames, which leaves room for start-up frames in
    // which the counter does not move yet.
    const ChildRun r = run({"--max-frames", "40", "--turbo", "--snd-dump-vint", "20"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The counter counts the game's VBlanks: small and rising, never the ROM words at $00859C.
    std::istringstream log(test_read_file(data + "/y.log"));
    std::string line;
    // Drops the header line, which would not parse as four numbers.
    std::getline(log, line);
    unsigned long long frame = 0, last = 0;
    unsigned cycles = 0, vint = 0, first = 0, lines = 0;
    while (std::getline(log, line)) {
        ASSERT_EQ(std::sscanf(line.c_str(), "%llu %u %u %u", &frame, &cycles, &vint, &first), 4) << line;
        // The counter cannot pass the 40 frames of the run. With the check for a rising value,
        // this rejects a read from a wrong address that yields large or jumping numbers.
        EXPECT_LE(vint, 40u) << line;
        EXPECT_GE(vint, last) << line;
        last = vint;
        ++lines;
    }
    EXPECT_GT(lines, 20u);
    EXPECT_GT(last, 20u);
    const size_t at = r.out.find("[CHIP-TRACE] auto-dumped chip_ring at vint ");
    ASSERT_NE(at, std::string::npos) << r.out;
    unsigned fired = 0, fired_frame = 0;
    // The result is 2 only if the text up to both numbers matches and both are read.
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "[CHIP-TRACE] auto-dumped chip_ring at vint %u (frame %u)", &fired,
                          &fired_frame), 2);
    EXPECT_EQ(fired, 20u);
    EXPECT_GT(fired_frame, 15u);
}

TEST_F(Runner, FailedStartFilesEndTheRunWithTwo) {
    const std::string missing = data + "/absent.state";
    const std::string bad_dir = data + "/no/such/folder/";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--max-frames", "5", "--load-state", missing}, "[capture] --load-state refused, the run does not start: empty/missing " + missing + "\n"},
        {{"--max-frames", "5", "--wav", bad_dir + "a.wav"}, "[WAV] cannot write " + bad_dir + "a.wav: No such file or directory\n"},
        {{"--max-frames", "5", "--framelog", bad_dir + "f.log"},
         "[framelog] cannot write " + bad_dir + "f.log: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const ChildRun r = run(c.args);
        // args[2] is the option under test, used as the failure label, so each case must keep
        // "--max-frames" and its value in front.
        EXPECT_EQ(r.exit_code, 2) << c.args[2] << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("[DONE]"), std::string::npos) << "the run stops before the loop";
    }
}

// A WAV capture that loses data (a device that is always full) ends the run with 2, not 0.
TEST_F(Runner, TruncatedWavEndsTheRunWithTwo) {
    // On Linux /dev/full opens normally and fails on writing with "no space left". Unlike the
    // missing folder above, the error therefore comes after the start, and the frames still
    // complete.
    const ChildRun r = run({"--max-frames", "20", "--turbo", "--wav", "/dev/full"});
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("[audio] WAV capture write failed\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("[DONE] 20 frames completed"), std::string::npos) << "the run itself went through";
}

TEST_F(Runner, FrameLogAndRunDoneAtTheEnd) {
    const std::string log = data + "/frames.log";
    env.set.push_back({"GENESIS_RUN_DONE", "1"});
    ChildRun r = run({"--max-frames", "4", "--turbo", "--framelog", log});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const size_t p = r.out.find("RUN_DONE frames=4 state=");
    ASSERT_NE(p, std::string::npos) << r.out;
    // The prefix is 24 characters long. Taking 17 more covers 16 hex digits and the character
    // after them, so a first non-hex position of 16 proves there are exactly 16 digits.
    const std::string hex = r.out.substr(p + 24, 17);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), 16u) << hex;
    EXPECT_FALSE(test_read_file(log).empty()) << "the frame log was written and closed";

    // The variable stays set but holds "0", so its value decides and not its mere presence.
    env.set.back().second = "0";
    r = run({"--max-frames", "1", "--turbo"});
    EXPECT_EQ(r.out.find("RUN_DONE"), std::string::npos);
}

TEST_F(Runner, SoundFailuresEndOnlyRunsThatNeedTheDevice) {
    env.set.push_back({"SDL_AUDIODRIVER", "nosuch"});  // SDL's sound cannot start
    ChildRun r = run({"--benchmark", "5"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("\"complete\":true"), std::string::npos) << r.out;
    r = run({"--max-frames", "5"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("SDL_Init: "), std::string::npos) << r.err;

    // SDL's sound starts but the device cannot be opened: only a measurement run ends.
    env.set.back().second = "disk";
    env.set.push_back({"SDL_DISKAUDIOFILE", data + "/no/such/folder/out.raw"});
    r = run({"--max-frames", "5", "--turbo"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("audio: SDL_OpenAudioDevice failed: "), std::string::npos) << r.err;
    r = run({"--measure-runtime", "5"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("--measure-runtime requires a working audio device/mixer\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("[fiber]"), std::string::npos) << "the run stops before the machine is set up";
}

TEST_F(Runner, MeasurementRunIsPacedAndReportsItsScope) {
    ChildRun r = run({"--measure-runtime", "12"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const size_t b = r.out.find("ZODEZUVUVODUZ_BENCHMARK {");
    ASSERT_NE(b, std::string::npos) << r.out;
    const FlatJson j = parse_flat_json(r.out.substr(b + 24, r.out.find('\n', b) - b - 24));
    ASSERT_TRUE(j.ok);
    EXPECT_EQ(j.fields.at("workload_scope"), "paced-runtime");
    EXPECT_EQ(j.fields.at("complete"), "true");
    // Twelve paced frames at 59.94 fps take at least eleven periods.
    EXPECT_GT(std::stod(j.fields.at("seconds")), 11 / 60.0) << j.fields.at("seconds");

    r = run({"--measure-runtime", "12", "--runtime-uncapped"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("\"workload_scope\":\"uncapped-runtime\""), std::string::npos) << r.out;
}

TEST_F(Runner, EndOfRunWritesTheCoverageFileAndThePresentationLine) {
    settings("[video]\npresentation_rate = 120\n");
    const std::string cov = data + "/cov.txt";
    const ChildRun r = run({"--max-frames", "3", "--turbo", "--exec-coverage-out", cov});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The rate of 120 is about twice the game's, yet under --turbo three ticks give three presents
    // and none interpolated. The text stops before the counter frequency, which depends on the
    // host.
    EXPECT_NE(r.out.find("[presentation] guest_ticks=3 presents=3 interpolated=0 counter_frequency="), std::string::npos)
        << r.out;
    const std::string text = test_read_file(cov);
    EXPECT_EQ(text.rfind("# executed-PC coverage from the Tier-3 interpreter (m68k_interp).", 0), 0u) << text;
    expect_in_order(r.out, {"[DONE] 3 frames completed\n", "[EXECCOV] "});
}

TEST_F(Runner, WindowOpensOnARealDisplay) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (the CI runs the tests under Xvfb)";
    // With both driver overrides removed SDL picks its own, and the test's DISPLAY value is handed
    // to the child explicitly.
    env.unset.push_back("SDL_VIDEODRIVER");
    env.unset.push_back("SDL_RENDER_DRIVER");
    env.set.push_back({"DISPLAY", display});
    const ChildRun r = run({"--max-frames", "10"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    expect_in_order(r.out, {"[VIDEO] window 640x448 (4:3)\n", "[VIDEO] renderer name=", "[DONE] 10 frames completed\n"});
}

}  // namespace
