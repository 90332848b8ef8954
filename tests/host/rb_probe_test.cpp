// The rollback probe: its arming rules, and through the built runner on the cartridge every pass
// OK, a negative control that fails, the self-test, the scans and the rewind test.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/rb_probe.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

// The first text is "period" or "period:depth". A period of 0 means the probe is not armed. The
// depth defaults to 8, is held to at most 64 and to period - 1, and is never below 1: "10:20"
// gives 9, "100:99" gives 64, and "2:64" gives 1.
TEST(RbProbe, ArmingTable) {
    struct Case {
        const char* text;
        int period, depth;
    };
    const Case cases[] = {{"10", 10, 8}, {"10:20", 10, 9}, {"3:0", 3, 1}, {"2:64", 2, 1}, {"100:99", 100, 64},
                          {"0", 0, 8}, {"", 0, 8}, {nullptr, 0, 8}, {"-5", 0, 8}};
    for (const Case& c : cases) {
        const RbProbeSettings s = probe_parse_env(c.text, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(s.period, c.period) << (c.text ? c.text : "unset");
        // Without a period the depth has no use, so the table's 8 in those rows is not checked.
        if (c.period) {
            EXPECT_EQ(s.depth, c.depth) << c.text;
        }
    }
    // The remaining arguments are, in order, the rewind test, the statics scan, the stack scan,
    // the self-test and the floor mode. The null period text shows that they are read without an
    // armed period.
    const RbProbeSettings s = probe_parse_env(nullptr, "100", "1", "0", "7", "1");
    EXPECT_EQ(s.rewind_test, 100);
    EXPECT_EQ(s.statics, 1);
    EXPECT_EQ(s.stackscan, 0);
    EXPECT_EQ(s.selftest, 7);
    EXPECT_EQ(s.floor, 1);
    // The floor setting follows the value of its text: "0" leaves it off although the text is
    // present.
    EXPECT_EQ(probe_parse_env("10", nullptr, nullptr, nullptr, nullptr, "0").floor, 0);
}

// Each test starts the built runner as a child process and judges it by its exit code and by the
// lines it prints. The expected strings therefore repeat the probe's output format exactly,
// padding and line ends included, and a change to a message has to be made in both places.
class RbProbeRunner : public testing::Test {
protected:
    std::string cart = test_binary_path("cartridge/gridholt.bin");
    void SetUp() override {
        // An empty read stands for a missing cartridge. The tests are then skipped, as none of
        // them can run without it.
        if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    }
    ChildRun run(int frames, std::vector<std::pair<std::string, std::string>> vars) {
        ChildEnv env;
        env.set = std::move(vars);
        // Every run gets a new user folder, so files one run leaves there cannot influence
        // another. It is added after the caller's variables.
        env.set.push_back({"GENESIS_USER_DIR", test_make_temp_dir("probe")});
        return run_gridholt({"--turbo", "--max-frames", std::to_string(frames), cart}, env);
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        // The search goes on one character after each hit, so overlapping hits would count too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(RbProbeRunner, EveryPassOfSixHundredFramesIsExact) {
    const ChildRun r = run(600, {{"GENESIS_RB_PROBE", "10"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("rb_probe: armed period=10 depth=8 statics=0 stackscan=0 floor=0\n"), std::string::npos);
    // The first window starts at tick 10; its verdict follows its eighth tick.
    EXPECT_NE(r.err.find("rb_probe: pass=1 tick=10 depth=8 OK\n"), std::string::npos) << r.err;
    // Windows start at ticks 10, 20 and so on up to 590, which makes 59, and the last one has its
    // eight ticks before the run ends at 600. The space and the line end in the pattern limit the
    // count to lines that end with the verdict.
    EXPECT_EQ(count(r.err, " OK\n"), 59);
    EXPECT_EQ(count(r.err, "DIVERGE") + count(r.err, "ASYMMETRIC"), 0) << r.err;
    EXPECT_NE(r.err.find("rb_probe: summary passes=59 divergences=0 asymmetric=0 period=10 depth=8\n"), std::string::npos);
    // The cost labels are padded to six characters, which is why three of these strings end in
    // spaces.
    for (const char* c : {"save  ", "load  ", "digest", "resim "})
        EXPECT_NE(r.err.find(std::string("rb_probe: cost ") + c + " n="), std::string::npos) << c;
    EXPECT_NE(r.err.find("rb_probe: snapshot bytes min="), std::string::npos);
}

// Every tick is a window's start: power on, the Z80's load and hand-over during boot, and every
// VDP mode scene's set-up and its way back to the show, on the shortcuts and on the reference paths;
// then the pad's sound commands (the DAC sample among them) and C moving the scenes on at once.
TEST_F(RbProbeRunner, EveryTickFromPowerOnOverEverySceneChangeResumesExactly) {
    constexpr int kFrames = 1460;  // past the show's return at frame 1,324
    const std::vector<std::pair<std::string, std::string>> reference = {
        {"GENESIS_VIDEO_REFERENCE", "1"}, {"GENESIS_M68K_REFERENCE", "1"}, {"GENESIS_Z80_REFERENCE", "1"}};
    // The script stays outside the user folders, which are made anew for each case below.
    const std::string script = test_make_temp_dir("probe-pad") + "/pad.script";
    // The presses last two frames each, apart from RIGHT, which is held from 400 to 440. The entry
    // at 700 changes no button; it keeps the run going until EXIT, and the pad case counts its 700
    // frames from it.
    ASSERT_TRUE(test_write_file(script, "50 P1:B\n52 P1:-\n80 P1:A\n82 P1:-\n110 P1:START\n112 P1:-\n140 P1:C\n"
                                        "142 P1:-\n200 P1:C\n202 P1:-\n260 P1:C\n262 P1:-\n400 P1:RIGHT\n440 P1:-\n"
                                        "500 P1:C\n502 P1:-\n700 P1:-\nEXIT 0\n"));
    struct Case {
        const char* name;
        bool reference, pad;
        int frames;
    };
    for (const Case& c : {Case{"shortcuts", false, false, kFrames}, Case{"reference paths", true, false, kFrames},
                          Case{"pad presses", false, true, 700}}) {
        SCOPED_TRACE(c.name);
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("probe")}, {"GENESIS_RB_PROBE", "1"}};
        // The three variables are set together, so this case takes the video, 68000 and Z80
        // reference paths in one run.
        if (c.reference) env.set.insert(env.set.end(), reference.begin(), reference.end());
        std::vector<std::string> args = {"--turbo"};
        // The pad case has no frame limit: the script's EXIT ends it. Its frames value serves only
        // for the expected number of passes.
        if (c.pad) args.insert(args.end(), {"--input-script", script});
        else args.insert(args.end(), {"--max-frames", std::to_string(c.frames)});
        args.push_back(cart);
        const ChildRun r = run_gridholt(args, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // A period of 1 leaves room for a depth of 1 only, so each window is a single tick and the
        // pass number equals the tick number.
        EXPECT_NE(r.err.find("rb_probe: pass=1 tick=1 depth=1 OK\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("rb_probe: pass=3 tick=3 depth=1 OK\n"), std::string::npos) << r.err;
        EXPECT_EQ(count(r.err, "DIVERGE") + count(r.err, "ASYMMETRIC"), 0) << r.err;
        // The first window starts at tick 1 and not at tick 0, so a run of 1,460 frames makes
        // 1,459 passes and the pad run of 700 makes 699.
        EXPECT_NE(r.err.find("rb_probe: summary passes=" + std::to_string(c.frames - 1) +
                             " divergences=0 asymmetric=0 period=1 depth=1\n"),
                  std::string::npos);
    }
}

// Leaving RAM out of the restore must show up in every window. Without this control, a probe that
// compared nothing would pass the other tests as well.
TEST_F(RbProbeRunner, NegativeControlMakesEveryPassFail) {
    const ChildRun r = run(60, {{"GENESIS_RB_PROBE", "10"}, {"GENESIS_RB_NEGCTL_SKIP", "ram"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(count(r.err, "[rb_state] NEGATIVE CONTROL: section 'ram' is not restored\n"), 1);
    EXPECT_EQ(count(r.err, " OK\n"), 0) << r.err;
    std::istringstream in(r.err);
    int failing = 0;
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 matches only at the start of the line, so this is a
        // starts-with test.
        if (line.rfind("rb_probe: ASYMMETRIC", 0) == 0 || line.rfind("rb_probe: DIVERGE", 0) == 0) {
            // The failure must name the section left out; a report about something else would not
            // show that the probe found the cause.
            EXPECT_NE(line.find("ram"), std::string::npos) << line;
            ++failing;
        }
    }
    // Windows start at ticks 10, 20, 30, 40 and 50 within the 60 frames, hence at least five
    // reports. The lower bound leaves room for more than one line per window.
    EXPECT_GE(failing, 5);
}

TEST_F(RbProbeRunner, SelfTestAndScans) {
    // The self-test falls on tick 100, where the second window of the period of 50 starts too, so
    // both have to get along on the same tick. The two scans are looked for on pass 1, the window
    // at tick 50.
    const ChildRun r = run(120, {{"GENESIS_RB_SELFTEST", "100"}, {"GENESIS_RB_PROBE", "50"},
                                 {"GENESIS_RB_PROBE_STACKSCAN", "1"}, {"GENESIS_RB_PROBE_STATICS", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("rb_probe: selftest at tick 100\n"), std::string::npos);
    EXPECT_NE(r.err.find("[rb_selftest] replay-stream partitions=4 equal=1 bounded=1 unchanged=1 OK\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[rb_selftest] truncated framing rejected=1 unchanged=1 OK\n"), std::string::npos);
    EXPECT_NE(r.err.find("[rb_selftest] exec     len="), std::string::npos);
    // A section in which no byte can be altered is skipped with a reason and does not count as a
    // failure; the same holds for the empty game section on the next line.
    EXPECT_NE(r.err.find("skipped (no mutable byte: host addresses or empty)\n"), std::string::npos);
    EXPECT_NE(r.err.find("[rb_selftest] game     len=0       skipped (empty)\n"), std::string::npos) << r.err;
    // The space after each name keeps it from matching a longer section name that begins alike.
    for (const char* s : {"cpu ", "sched ", "ram ", "machine ", "psg ", "input "})
        EXPECT_NE(r.err.find(std::string("[rb_selftest] ") + s), std::string::npos) << s;
    EXPECT_NE(r.err.find("[rb_selftest] PASS (0 failure(s))\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("rb_probe: stackscan pass=1 words="), std::string::npos);
    EXPECT_NE(r.err.find(" heap_refs=0\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("rb_probe: statics pass=1 not-restored runs="), std::string::npos);
}

TEST_F(RbProbeRunner, RewindTestRestoresThreeTimesAndTheRunGoesOn) {
    const ChildRun r = run(3400, {{"GENESIS_RB_REWIND_TEST", "100"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (int phase = 0; phase < 3; ++phase)
        EXPECT_NE(r.err.find("rb_probe: rewind test phase=" + std::to_string(phase) + " selected="), std::string::npos)
            << r.err;
    // Together with the loop above this fixes the phases at exactly 0, 1 and 2: a fourth restore,
    // or one done twice, would raise the count.
    EXPECT_EQ(count(r.err, "rb_probe: rewind test phase="), 3);
    // The completion line with the full frame count shows that the run reached its limit after the
    // restores.
    EXPECT_NE(r.out.find("[DONE] 3400 frames completed"), std::string::npos) << r.out;
}

// A state load inside a window: the window gives up instead of re-simulating another timeline, and
// every frame shown is the one the same run shows without the probe.
TEST_F(RbProbeRunner, AWindowWithAStateLoadShowsTheRealFrames) {
    const std::string data = test_make_temp_dir("probe-load");
    const std::string state = data + "/s.bin", script = data + "/load.script";
    // The state is saved at frame 100 and loaded at 213. With a period of 10 and the default depth
    // of 8, the window begun at tick 210 covers ticks 210 to 217, so the load falls inside it.
    ASSERT_TRUE(test_write_file(script, "100 P1:RIGHT\nSAVE_STATE " + state + "\n160 P1:-\n213 P1:-\nLOAD_STATE " + state +
                                            "\n260 P1:-\nEXIT 0\n"));
    // Runs the script with or without the probe and returns the hash of each frame by its number.
    // Only EXPECT checks can stand in here, because a fatal gtest assertion needs a function that
    // returns nothing.
    auto hashes = [&](bool probe, std::string* err) {
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", data}};
        if (probe) env.set.push_back({"GENESIS_RB_PROBE", "10"});
        const ChildRun r = run_gridholt({"--turbo", "--hash-frames", "1", "--input-script", script, cart}, env);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        *err = r.err;
        std::map<unsigned, std::string> h;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) {
            unsigned f = 0;
            char hash[32] = {};
            // The starred fields are read but not counted, so a full match gives 2. The width of
            // 31 leaves one byte of the buffer for the terminator, and lines of any other form are
            // passed over.
            if (std::sscanf(line.c_str(), "[FBHASH] frame=%u w=%*d h=%*d hash=%31s", &f, hash) == 2) h[f] = hash;
        }
        return h;
    };
    std::string plain_err, probe_err;
    // The runs go one after the other: both use the same folder, and each writes the state file
    // that it later loads itself.
    const auto plain = hashes(false, &plain_err), probed = hashes(true, &probe_err);
    // If the load had not happened, the equal hashes below would say nothing about it.
    ASSERT_NE(probe_err.find("[LOAD] loaded " + state), std::string::npos) << probe_err;
    EXPECT_NE(probe_err.find("rb_probe: window tick=210 abandoned: the machine changed between ticks"), std::string::npos)
        << probe_err;
    EXPECT_EQ(count(probe_err, "DIVERGE") + count(probe_err, "ASYMMETRIC"), 0) << probe_err;
    // Two empty maps would be equal as well, so a minimum number of frames is asked for first.
    ASSERT_GE(plain.size(), 250u);
    EXPECT_EQ(probed, plain);
}

// A load just before a window's first tick, inside a window and between windows: the windows it
// touches give up as for a load on any later tick, and nothing is reported as a divergence.
TEST_F(RbProbeRunner, ALoadOnAWindowsFirstTickAbandonsIt) {
    const std::string data = test_make_temp_dir("probe-first-tick");
    const std::string state = data + "/s.bin";
    struct Case {
        int load_at;
        int abandoned;  // the window's first tick, 0 when no window is touched
    };
    // Windows of eight ticks start at every multiple of 60. A load at 120 or 300 hits a first
    // tick, one at 122 hits the window begun at 120, and one at 150 lies between ticks 127 and 180
    // and touches none.
    const Case cases[] = {{120, 120}, {150, 0}, {300, 300}, {122, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE("LOAD_STATE at frame " + std::to_string(c.load_at));
        const std::string script = data + "/load" + std::to_string(c.load_at) + ".script";
        // The save at frame 100 lies between the windows of ticks 60 and 120. Each case writes the
        // state file again before it loads it.
        ASSERT_TRUE(test_write_file(script, "100 P1:RIGHT\nSAVE_STATE " + state + "\n" + std::to_string(c.load_at) +
                                                " P1:-\nLOAD_STATE " + state + "\n400 P1:-\nEXIT 0\n"));
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", data}, {"GENESIS_RB_PROBE", "60:8"}};
        const ChildRun r = run_gridholt({"--turbo", "--input-script", script, cart}, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_NE(r.err.find("[LOAD] loaded " + state), std::string::npos) << r.err;
        EXPECT_EQ(count(r.err, "DIVERGE") + count(r.err, "ASYMMETRIC"), 0) << r.err;
        EXPECT_EQ(count(r.err, " abandoned: the machine changed between ticks (state load)\n"), c.abandoned ? 1 : 0)
            << r.err;
        if (c.abandoned) {
            EXPECT_NE(r.err.find("rb_probe: window tick=" + std::to_string(c.abandoned) + " abandoned"), std::string::npos)
                << r.err;
        }
        // The starts 60, 120, 180, 240, 300 and 360 fit into the 400 frames, which makes six
        // passes, or five when one window is abandoned. A given-up window counts neither as a pass
        // nor as a divergence.
        EXPECT_NE(r.err.find("rb_probe: summary passes=" + std::to_string(c.abandoned ? 5 : 6) + " divergences=0"),
                  std::string::npos)
            << r.err;
    }
}

// The floor mode restores each tick's start as a loaded file would be, the game resumed on the
// interpreter floor, and every tick must come out as the live one did: from power on over the first
// 600 ticks, and over the pad's sound commands, pause and scene skips. The live run's counts are of
// its own ticks: it never resumed.
TEST_F(RbProbeRunner, TheFloorModeResumesEveryTickAsALoadedFileWould) {
    // START is pressed twice, at 110 and at 140, so the ticks between the presses are probed as
    // well as those around them. The script ends at frame 600, which lets both cases expect the
    // same 599 passes.
    const std::string script = test_make_temp_dir("probe-floor-pad") + "/pad.script";
    ASSERT_TRUE(test_write_file(script, "50 P1:B\n52 P1:-\n80 P1:A\n82 P1:-\n110 P1:START\n112 P1:-\n140 P1:START\n"
                                        "142 P1:-\n300 P1:C\n302 P1:-\n400 P1:RIGHT\n440 P1:-\n500 P1:C\n502 P1:-\n"
                                        "600 P1:-\nEXIT 0\n"));
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad presses" : "no input");
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("probe-floor")}, {"GENESIS_RB_PROBE", "1"},
                   {"GENESIS_RB_PROBE_FLOOR", "1"}};
        std::vector<std::string> args = {"--turbo"};
        if (pad) args.insert(args.end(), {"--input-script", script});
        else args.insert(args.end(), {"--max-frames", "600"});
        args.push_back(cart);
        const ChildRun r = run_gridholt(args, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("rb_probe: armed period=1 depth=1 statics=0 stackscan=0 floor=1\n"), std::string::npos);
        EXPECT_NE(r.err.find("rb_probe: pass=1 tick=1 depth=1 OK\n"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("rb_probe: pass=3 tick=3 depth=1 OK\n"), std::string::npos) << r.err;
        EXPECT_EQ(count(r.err, "DIVERGE") + count(r.err, "ASYMMETRIC"), 0) << r.err;
        EXPECT_NE(r.err.find("rb_probe: summary passes=599 divergences=0 asymmetric=0 period=1 depth=1\n"),
                  std::string::npos) << r.err;
        // The probe resumes on the floor at every tick, and none of that may appear in the run's
        // own report on stdout.
        EXPECT_EQ(r.out.find("[resume] "), std::string::npos) << "the run itself never resumed\n" << r.out;
    }
}

// With the probe on, a run counts its own ticks only: a state resumed on the floor reports the
// frames it really ran in resume mode, as the same run without the probe does.
TEST_F(RbProbeRunner, ResumeFramesAreTheRunsOwnTicks) {
    const std::string data = test_make_temp_dir("probe-counts");
    const std::string state = data + "/s.bin", script = data + "/save.script";
    ASSERT_TRUE(test_write_file(script, "100 P1:-\nSAVE_STATE " + state + "\nEXIT 0\n"));
    ChildEnv save_env;
    save_env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("probe-counts-save")}};
    // The state comes from a run without the probe and with its own user folder; both runs below
    // load this one file.
    const ChildRun save = run_gridholt({"--turbo", "--input-script", script, cart}, save_env);
    ASSERT_NE(save.err.find("[SAVE] saved " + state), std::string::npos) << save.err;
    std::string lines[2];
    for (int probe = 0; probe < 2; ++probe) {
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("probe-counts-user")}};
        if (probe) env.set.push_back({"GENESIS_RB_PROBE", "10"});
        const ChildRun r = run_gridholt({"--turbo", "--max-frames", "200", "--load-state", state, cart}, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const size_t at = r.out.find("[resume] ");
        ASSERT_NE(at, std::string::npos) << r.out;
        // The text is cut before " frames", so the comparison covers the count and not the rest of
        // the line.
        lines[probe] = r.out.substr(at, r.out.find(" frames", at) - at);
        if (probe) {
            // With a period of 10, nineteen windows complete within the 200 frames. This shows
            // that the probe was at work while the counts stayed equal.
            EXPECT_NE(r.err.find("rb_probe: summary passes=19 divergences=0"), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(lines[1], lines[0]);
    // Equal lines could both be wrong, so the number itself is fixed too: all 200 frames were run
    // in resume mode.
    EXPECT_EQ(lines[0], "[resume] 200");
}

}  // namespace
