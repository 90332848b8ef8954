// --load-state through the built runner: a fresh process resumes a file that an earlier run
// saved at frame 1,000 and shows the same pictures frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

// frame -> hash of the "[FBHASH] frame=%u ..." lines.
std::map<unsigned, std::string> frame_hashes(const std::string& out) {
    // Lines of any other shape are skipped. The two %*d fields are read but not stored, so a full
    // match counts 2, and %31s leaves the last byte of the 32 for the terminator. If a frame is
    // printed twice, its later hash replaces the earlier one.
    std::map<unsigned, std::string> h;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        unsigned f = 0;
        char hash[32] = {};
        if (std::sscanf(line.c_str(), "[FBHASH] frame=%u w=%*d h=%*d hash=%31s", &f, hash) == 2) h[f] = hash;
    }
    return h;
}

TEST(StateRunner, AFreshProcessResumesTheSavedMoment) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string data = test_make_temp_dir("data");
    const std::string state = data + "/b.bin", s1 = data + "/one.script", s2 = data + "/two.script";
    ChildEnv env;
    env.set = {{"GENESIS_USER_DIR", data}};
    // The save falls at frame 1,000 with the pad released, and the inputs after it start only at
    // 1,030, so the second script has to repeat nothing from before the save.
    ASSERT_TRUE(test_write_file(s1, "100 P1:RIGHT\n160 P1:-\n300 P1:A\n301 P1:-\n960 P1:RIGHT\n980 P1:-\n1000 P1:-\n"
                                    "SAVE_STATE " + state + "\n1030 P1:LEFT\n1060 P1:B\n1061 P1:-\n1101 P1:-\nEXIT 0\n"));
    ChildRun a = run_gridholt({"--turbo", "--hash-frames", "1", "--input-script", s1, cart}, env);
    ASSERT_EQ(a.exit_code, 0) << a.err;
    ASSERT_NE(a.err.find("[SAVE] saved " + state), std::string::npos) << a.err;
    // The first script's inputs after the save, moved back by 1,000 because the loading process
    // counts its frames from the saved moment: LEFT at 1,030 becomes 30, B at 1,060 becomes 60.
    // Changing one script without the other makes the hashes differ.
    ASSERT_TRUE(test_write_file(s2, "30 P1:LEFT\n60 P1:B\n61 P1:-\n101 P1:-\nEXIT 0\n"));
    ChildRun b = run_gridholt({"--turbo", "--load-state", state, "--hash-frames", "1", "--input-script", s2, cart}, env);
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_NE(b.err.find("[LOAD] loaded " + state), std::string::npos) << b.err;
    // The load message is looked for on stderr, but the resume line on stdout, where the frame
    // hashes are also printed.
    EXPECT_NE(b.out.find("[resume] "), std::string::npos) << "the fresh process resumed on the floor\n" << b.out;
    const auto ha = frame_hashes(a.out), hb = frame_hashes(b.out);
    ASSERT_GE(hb.size(), 100u);
    // Frame f of the loaded run stands for frame 1,000 + f of the first, so frame 1 is checked
    // against 1,001 and frame 100 against 1,100. The count check keeps ha.at from throwing on a
    // frame that was not printed.
    for (unsigned f = 1; f <= 100; ++f) {
        ASSERT_TRUE(ha.count(1000 + f)) << f;
        EXPECT_EQ(hb.at(f), ha.at(1000 + f)) << "frame " << 1000 + f;
    }
}

// A state saved in the first frames, while the Z80's program is loaded and its interrupts begin,
// goes on with the uninterrupted run's sound sample for sample: the loaded run's capture is one
// stretch of the uninterrupted one's.
TEST(StateRunner, AStateSavedDuringBootGoesOnWithTheSameSound) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string data = test_make_temp_dir("boot-sound");
    auto fresh_env = [] {
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("boot-sound-user")}};
        return env;
    };
    // Both sizes are in bytes. The header is cut off before any search, because its length fields
    // differ between captures of different duration.
    constexpr size_t kWavHeader = 44, kStretch = 8000;
    // This run must outlast every loaded one: the latest save comes after 10 frames and its loaded
    // run plays 300 more, 310 in all, which leaves 10 of the 320 to spare.
    const ChildRun whole = run_gridholt({"--turbo", "--max-frames", "320", "--capture-wav", data + "/whole.wav", cart},
                                        fresh_env());
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    const std::string full = test_read_file(data + "/whole.wav");
    ASSERT_GT(full.size(), kWavHeader);
    const std::string all = full.substr(kWavHeader);
    for (int wait : {1, 2, 3, 5, 10}) {
        SCOPED_TRACE("WAIT " + std::to_string(wait));
        const std::string tag = std::to_string(wait), state = data + "/s" + tag + ".bin";
        const std::string script = data + "/save" + tag + ".script", wav = data + "/loaded" + tag + ".wav";
        ASSERT_TRUE(test_write_file(script, "WAIT " + tag + "\nSAVE_STATE " + state + "\nEXIT 0\n"));
        const ChildRun save = run_gridholt({"--turbo", "--input-script", script, cart}, fresh_env());
        ASSERT_NE(save.err.find("[SAVE] saved " + state), std::string::npos) << save.err;
        const ChildRun load =
            run_gridholt({"--turbo", "--max-frames", "300", "--load-state", state, "--capture-wav", wav, cart}, fresh_env());
        ASSERT_EQ(load.exit_code, 0) << load.err;
        const std::string loaded = test_read_file(wav).substr(kWavHeader);
        ASSERT_GT(loaded.size(), 40 * kStretch);
        // Aligned on the first stretch with sound in it that occurs once in the whole run.
        size_t from = 0, at = std::string::npos;
        // The search moves on 400 bytes at a time until a stretch qualifies. When it stops early,
        // from is the stretch's offset in the loaded sound and at its offset in the whole run's.
        for (; from + kStretch <= loaded.size(); from += 400) {
            const std::string piece = loaded.substr(from, kStretch);
            // More than 7,200 zero bytes out of 8,000 counts as near silence, which could match in
            // many places and so says nothing about the position.
            if (std::count(piece.begin(), piece.end(), '\0') > static_cast<long>(kStretch) * 9 / 10) continue;
            at = all.find(piece);
            if (at != std::string::npos && all.find(piece, at + 1) == std::string::npos) break;
            // A stretch that occurs twice leaves a valid offset in at. Without this reset, running
            // out of stretches just after one would look like a successful alignment.
            at = std::string::npos;
        }
        ASSERT_NE(at, std::string::npos) << "no stretch of the loaded run's sound is in the uninterrupted run's";
        // Keeps the unsigned subtraction below from wrapping. With from = 800 and at = 12,000, the
        // loaded sound begins at byte 11,200 of the whole run's.
        ASSERT_GE(at, from);
        const size_t start = at - from;
        ASSERT_LE(start + loaded.size(), all.size());
        // The whole loaded capture is compared, including the quiet part before the stretch used
        // to align it. Comparing to a bool keeps the raw sound out of the failure message.
        EXPECT_TRUE(all.compare(start, loaded.size(), loaded) == 0) << "the sound differs after the load";
    }
}

// The end-of-run lines count every snapshot the rewind ring took: one each interval (6 frames),
// also across a state load, which empties the ring but not the run's count.
TEST(RewindCounters, EndOfRunLinesCountEverySnapshotTaken) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string data = test_make_temp_dir("rewind-count");
    const std::string state = data + "/r.bin", script = data + "/load.script";
    ASSERT_TRUE(test_write_file(script, "200 P1:-\nSAVE_STATE " + state + "\n300 P1:-\nLOAD_STATE " + state +
                                            "\n400 P1:-\nEXIT 0\n"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        unsigned long long at_least, exactly;  // exactly 0: not fixed
    };
    // 400 frames at one snapshot every 6 give 66, with 4 frames left over. In the second case 300
    // frames run before the load and 100 after it. A count that began again at the load would end
    // near 100 / 6 = 16, far below the 61 asked for.
    const Case cases[] = {{"400 frames", {"--max-frames", "400"}, 66, 66},
                          {"a load at frame 300", {"--input-script", script}, 61, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("rewind-count-user")}};
        std::vector<std::string> args = {"--turbo"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(cart);
        const ChildRun r = run_gridholt(args, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // Reads the number after " key=" on the first line that holds line_start, or gives ~0ull
        // if either is absent. The leading space matters: it stops "captures" from matching inside
        // "rewind_captures=". The 2 added to the key's length skips that space and the equals
        // sign.
        auto number = [&](const std::string& line_start, const char* key) {
            const size_t line = r.err.find(line_start);
            if (line == std::string::npos) return ~0ull;
            const size_t at = r.err.find(std::string(" ") + key + "=", line);
            // A match beyond the end of the line belongs to some later line's figures and must not
            // be taken for this one's.
            if (at == std::string::npos || at > r.err.find('\n', line)) return ~0ull;
            return std::stoull(r.err.substr(at + std::strlen(key) + 2));
        };
        const unsigned long long audit = number("[PATH-AUDIT] services ", "captures");
        const unsigned long long units = number("[UNITS] live totals ", "rewind_captures");
        ASSERT_NE(audit, ~0ull) << r.err;
        // Only audit is checked for ~0ull, since a missing units figure then fails this comparison
        // anyway.
        EXPECT_EQ(units, audit) << r.err;
        EXPECT_GE(audit, c.at_least);
        if (c.exactly) {
            EXPECT_EQ(audit, c.exactly);
        }
    }
}

// One saved moment, reached three ways: the run that saved it going on, a fresh process started
// with --load-state, and a running game loading it with LOAD_STATE. Frame 0 of the script that
// follows is that moment in each.
class LoadPaths : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one saving run and its
    // screenshots. When the cartridge is missing, data_ stays empty, and SetUp takes that as the
    // sign to skip.
    static void SetUpTestSuite() {
        cart_ = test_binary_path("cartridge/gridholt.bin");
        if (test_read_file(cart_).empty()) return;
        data_ = test_make_temp_dir("load-paths");
        env_.set = {{"GENESIS_USER_DIR", data_}};
        state_ = data_ + "/saved.bin";
        // Walking right keeps the picture changing frame by frame, so one frame off shows.
        const std::string script = "100 P1:RIGHT\n160 P1:-\n300 P1:A\n301 P1:-\n900 P1:RIGHT\nSAVE_STATE " + state_ +
                                   "\nSCREENSHOT " + data_ + "/go-on-0.png\nWAIT 9\nSCREENSHOT " + data_ + "/go-on-9.png\nWAIT 1\nSCREENSHOT " + data_ +
                                   "/go-on.png\nWAIT 1\nSCREENSHOT " + data_ + "/go-on-11.png\nEXIT 0\n";
        save_run_ = run_script("save.script", script, {});
    }

    // Takes args by value, so the options put in front and the cartridge put at the end do not
    // reach the caller's list. If the script cannot be written, no process is started and a
    // default ChildRun comes back.
    static ChildRun run_script(const std::string& name, const std::string& script, std::vector<std::string> args) {
        const std::string path = data_ + "/" + name;
        if (!test_write_file(path, script)) return {};
        args.insert(args.begin(), {"--turbo", "--input-script", path});
        args.push_back(cart_);
        return run_gridholt(args, env_);
    }

    void SetUp() override {
        if (data_.empty()) GTEST_SKIP() << "bundled cartridge not built";
        ASSERT_EQ(save_run_.exit_code, 0) << save_run_.err;
        ASSERT_NE(save_run_.err.find("[SAVE] saved " + state_), std::string::npos) << save_run_.err;
    }

    static std::string cart_, data_, state_;
    static ChildEnv env_;
    static ChildRun save_run_;
};
std::string LoadPaths::cart_, LoadPaths::data_, LoadPaths::state_;
ChildEnv LoadPaths::env_;
ChildRun LoadPaths::save_run_;

TEST_F(LoadPaths, WaitTenAfterTheSavedMomentShowsTheSamePictureOnEveryPath) {
    const std::string go_on = test_read_file(data_ + "/go-on.png");
    ASSERT_FALSE(go_on.empty());
    // The frames beside it differ, so a path one frame off cannot match.
    ASSERT_TRUE(test_read_file(data_ + "/go-on-9.png") != go_on);
    ASSERT_TRUE(test_read_file(data_ + "/go-on-11.png") != go_on);
    // RIGHT is held again because the saving run still had it down during these 10 frames. The
    // text ends in an open SCREENSHOT command, and each path adds its own file name.
    const std::string tail = "PLAYER 1\nHOLD RIGHT\nWAIT 10\nSCREENSHOT ";
    struct Path {
        const char* name;
        std::string script;
        std::vector<std::string> args;
    };
    const Path paths[] = {
        {"--load-state", tail + data_ + "/cli.png\nEXIT 0\n", {"--load-state", state_}},
        {"LOAD_STATE", "200 P1:-\nLOAD_STATE " + state_ + "\n" + tail + data_ + "/LOAD_STATE.png\nEXIT 0\n", {}},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // A name that starts with a dash is turned into "cli" for the files, and the check below
        // picks the screenshot by the same test, so the two must change together.
        const ChildRun r = run_script(std::string(p.name[0] == '-' ? "cli" : p.name) + ".script", p.script, p.args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("[LOAD] loaded " + state_), std::string::npos) << r.err;
        EXPECT_TRUE(test_read_file(data_ + (p.name[0] == '-' ? "/cli.png" : "/LOAD_STATE.png")) == go_on)
            << "the picture 10 frames after the saved moment differs";
    }
}

// Before the first tick after a load, the picture is the one the saved moment showed, on every path.
TEST_F(LoadPaths, AScreenshotRightAfterTheLoadShowsTheSavedMomentsPicture) {
    const std::string saved = test_read_file(data_ + "/go-on-0.png");
    ASSERT_FALSE(saved.empty());
    // Shows that the picture has moved on within 9 frames, so a match with the saved one means
    // something.
    ASSERT_TRUE(test_read_file(data_ + "/go-on-9.png") != saved);
    struct Path {
        const char* name;
        std::string script;
        std::vector<std::string> args;
    };
    // SCREENSHOT stands directly after the load and before WAIT, so no frame is played in between.
    // The second path first plays to frame 200 without input, so it has a picture of its own for
    // the load to replace.
    const Path paths[] = {
        {"cli0", "SCREENSHOT " + data_ + "/cli0.png\nWAIT 1\nEXIT 0\n", {"--load-state", state_}},
        {"load0", "200 P1:-\nLOAD_STATE " + state_ + "\nSCREENSHOT " + data_ + "/load0.png\nWAIT 1\nEXIT 0\n", {}},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        const ChildRun r = run_script(std::string(p.name) + ".script", p.script, p.args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("[LOAD] loaded " + state_), std::string::npos) << r.err;
        EXPECT_TRUE(test_read_file(data_ + "/" + p.name + ".png") == saved) << "frame 0 after the load is another picture";
    }
}

// Finds " key=" on the first line that holds line_start and returns its number, or ~0ull when the
// line or the key is absent. Callers must rule that value out before a lower-bound check, which it
// would pass.
unsigned long long figure(const std::string& text, const std::string& line_start, const std::string& key) {
    const size_t line = text.find(line_start);
    if (line == std::string::npos) return ~0ull;
    const size_t at = text.find(" " + key + "=", line);
    if (at == std::string::npos || at > text.find('\n', line)) return ~0ull;
    return std::stoull(text.substr(at + key.size() + 2));
}

// A fresh process resuming a state saved in another call chain runs on the floor; the end-of-run
// counters count those instructions as interpreted.
TEST_F(LoadPaths, EndOfRunCountersCountTheResumeFloor) {
    const ChildRun r = run_script("counters.script", "PLAYER 1\nHOLD RIGHT\nWAIT 120\nEXIT 0\n", {"--load-state", state_});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    unsigned long long frames = 0, floor = 0;
    const size_t at = r.out.find("[resume] ");
    ASSERT_NE(at, std::string::npos) << "the fresh process resumed on the floor\n" << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "[resume] %llu frames in resume mode, %llu instructions on the floor",
                          &frames, &floor), 2);
    // With a floor count of 0, the lower bounds taken from it below would hold for any figure.
    ASSERT_GT(floor, 0u);
    const unsigned long long interpreted = figure(r.err, "[NATIVE-SHARE] processor=M68000", "interpreted");
    const unsigned long long floor_insns = figure(r.err, "[PATH-AUDIT] code ", "floor_insns");
    const unsigned long long floor_runs = figure(r.err, "[PATH-AUDIT] code ", "floor_runs");
    ASSERT_NE(interpreted, ~0ull) << r.err;
    ASSERT_NE(floor_insns, ~0ull) << r.err;
    // The totals may exceed the floor's own count but must not fall short of it.
    EXPECT_GE(interpreted, floor);
    EXPECT_GE(floor_insns, floor);
    EXPECT_GE(floor_runs, 1u);
    EXPECT_NE(r.err.find("GAP: guest code was interpreted"), std::string::npos) << r.err;
    const size_t share = r.err.find("[NATIVE-SHARE] processor=M68000");
    // The search is cut to the M68000 line, so a full percentage printed on another line cannot
    // fail the test. share is a valid position here, because the interpreted figure was found
    // through the same line start.
    EXPECT_EQ(r.err.substr(share, r.err.find('\n', share) - share).find("native_percent=100.000000"), std::string::npos);
}

}  // namespace
