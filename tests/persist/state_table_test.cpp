// A state saved at any moment goes on exactly as the run that saved it, through real processes:
// one uninterrupted run saves at every tick from 1 to 60, one tick after each input the cartridge
// reacts to and at every scene change; each file is loaded in a fresh process (--load-state) or by
// a running one (LOAD_STATE), which plays the rest of the same inputs. Every frame hash after the
// save, the sound as the end of the uninterrupted run's and the end state must match. Each group
// is its own test (ctest runs them side by side); each runs the uninterrupted run once, and once
// more to frame 700 for the groups of early ticks, which end there (past the skip, its sound and
// the first change of width).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "persist/runner_state_file.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

constexpr unsigned kEnd = 1560;          // frames of the uninterrupted run
constexpr unsigned kTickEnd = 700;       // where the runs of the early ticks end
constexpr unsigned kLead = 5;            // frames a LOAD_STATE run plays before it loads
constexpr size_t kWavHeader = 44;
constexpr int kSceneSaves[] = {2, 3, 4, 5, 6, 7, 0};  // scene 1 begins at the skip's tick

struct Input {
    unsigned frame;
    const char* pad;
};

// The inputs of every run: a walk, then C (a sound and the skip to the first VDP mode scene), B and
// A (sounds), Start twice (pause and unpause); the name of the file saved one tick after each press.
constexpr Input kInputs[] = {{100, "RIGHT"}, {160, "-"},   {300, "C"},     {301, "-"}, {1200, "B"},
                             {1201, "-"},    {1300, "START"}, {1301, "-"}, {1400, "START"}, {1401, "-"},
                             {1500, "A"},    {1501, "-"}};
const std::map<unsigned, std::string> kPressSaves = {
    {301, "skip"}, {1201, "sound"}, {1301, "pause"}, {1401, "unpause"}, {1501, "sound-a"}};

struct Outcome {
    std::map<unsigned, std::string> frames;  // frame -> "w=.. h=.. hash=.."
    std::string end_state;
};

Outcome outcome_of(const ChildRun& r) {
    Outcome o;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        unsigned f = 0;
        if (std::sscanf(line.c_str(), "[FBHASH] frame=%u", &f) == 1) o.frames[f] = line.substr(line.find(" w="));
        if (line.rfind("RUN_DONE ", 0) == 0) o.end_state = line.substr(line.find("state="));
    }
    return o;
}

// The inputs after tick `from`, numbered for a run whose frame `at` is that tick.
std::string inputs_after(unsigned from, unsigned at) {
    std::string s;
    for (const Input& i : kInputs)
        if (i.frame > from) s += std::to_string(i.frame - from + at) + " P1:" + i.pad + "\n";
    return s;
}

struct Group {
    const char* name;
    std::vector<std::string> states;
    bool script_load;   // LOAD_STATE in a running process instead of --load-state
    unsigned end;       // the runs' last frame: kEnd or kTickEnd
};
void PrintTo(const Group& g, std::ostream* os) { *os << g.name; }

std::vector<std::string> ticks(unsigned first, unsigned last) {
    std::vector<std::string> v;
    for (unsigned t = first; t <= last; ++t) {
        std::string name = "t";
        name += std::to_string(t);
        v.push_back(name);
    }
    return v;
}

class StateTable : public ::testing::TestWithParam<Group> {
protected:
    static void SetUpTestSuite() {
        cart_ = test_binary_path("cartridge/gridholt.bin");
        if (test_read_file(cart_).empty()) return;
        dir_ = test_make_temp_dir("state-table");
        std::string script;
        for (const std::string& name : ticks(1, 60)) {
            script += name.substr(1);
            script += " P1:-\nSAVE_STATE ";
            script += path(name);
            script += "\n";
        }
        for (const Input& i : kInputs) {
            if (i.frame == 1200) {
                for (int scene : kSceneSaves)
                    script += "WAIT_RAM8 FF0900 " + std::to_string(scene) + "\nSAVE_STATE " + path("scene" + std::to_string(scene)) + "\n";
            }
            script += std::to_string(i.frame) + " P1:" + i.pad + "\n";
            if (kPressSaves.count(i.frame)) script += "SAVE_STATE " + path(kPressSaves.at(i.frame)) + "\n";
        }
        for (unsigned end : {kEnd, kTickEnd}) {
            const std::string wav = dir_ + "/base" + std::to_string(end) + ".wav";
            base_[end] = run(script, {"--max-frames", std::to_string(end), "--wav", wav}, "base" + std::to_string(end));
            base_wav_[end] = test_read_file(wav);
        }
    }

    static std::string path(const std::string& name) { return dir_ + "/" + name + ".bin"; }

    static ChildRun run(const std::string& script, std::vector<std::string> args, const std::string& tag) {
        const std::string file = dir_ + "/" + tag + ".script";
        if (!test_write_file(file, script)) return {};
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("state-table-user")}, {"GENESIS_RUN_DONE", "1"}};
        args.insert(args.begin(), {"--no-launcher", "--turbo", "--hash-frames", "1", "--input-script", file});
        args.push_back(cart_);
        return run_gridholt(args, env);
    }

    void SetUp() override {
        if (dir_.empty()) GTEST_SKIP() << "bundled cartridge not built";
        for (unsigned end : {kEnd, kTickEnd}) {
            ASSERT_EQ(base_[end].exit_code, 0) << base_[end].err;
            ASSERT_EQ(outcome_of(base_[end]).frames.size(), end);
            ASSERT_GT(base_wav_[end].size(), kWavHeader);
        }
    }

    // Loads one saved file and plays on to the uninterrupted run's frame `end`.
    void expect_resumes(const std::string& name, bool script_load, unsigned end) {
        SCOPED_TRACE(name + (script_load ? " by LOAD_STATE" : " by --load-state"));
        const std::string file = test_read_file(path(name));
        ASSERT_GT(file.size(), kStateOffFrameCount + 8) << "not saved";
        uint64_t tick = 0;
        std::memcpy(&tick, file.data() + kStateOffFrameCount, 8);
        ASSERT_GT(tick, 0u);
        ASSERT_LT(tick, end);
        const unsigned t = static_cast<unsigned>(tick);
        const std::string wav = dir_ + "/" + name + (script_load ? "-script" : "-cli") + ".wav";
        ChildRun r;
        unsigned at = 0;  // the run's frame that is tick t
        if (script_load) {
            at = kLead;
            const std::string script = std::to_string(kLead) + " P1:-\nLOAD_STATE " + path(name) + "\n" + inputs_after(t, at);
            r = run(script, {"--max-frames", std::to_string(end - t + at), "--capture-from", std::to_string(at),
                             "--capture-wav", wav}, name + "-script");
        } else {
            r = run(inputs_after(t, 0), {"--load-state", path(name), "--max-frames", std::to_string(end - t), "--wav", wav},
                    name + "-cli");
        }
        ASSERT_EQ(r.exit_code, 0) << r.err;
        ASSERT_NE(r.err.find("[LOAD] loaded " + path(name)), std::string::npos) << r.err;
        const Outcome a = outcome_of(base_[end]), b = outcome_of(r);
        std::vector<unsigned> differing;
        for (unsigned f = t + 1; f <= end; ++f) {
            const auto it = b.frames.find(f - t + at);
            if (it == b.frames.end() || it->second != a.frames.at(f)) differing.push_back(f);
        }
        std::string first;
        for (size_t i = 0; i < differing.size() && i < 4; ++i) first += " " + std::to_string(differing[i]);
        EXPECT_TRUE(differing.empty()) << differing.size() << " of " << end - t << " frames after tick " << t
                                       << " differ, first:" << first;
        const std::string sound = test_read_file(wav);
        ASSERT_GT(sound.size(), kWavHeader);
        const std::string tail = sound.substr(kWavHeader), whole = base_wav_[end].substr(kWavHeader);
        EXPECT_TRUE(tail.size() < whole.size() && whole.compare(whole.size() - tail.size(), tail.size(), tail) == 0)
            << "the sound after tick " << t << " is not the end of the uninterrupted run's";
        EXPECT_FALSE(b.end_state.empty()) << r.out;
        EXPECT_EQ(b.end_state, a.end_state);
    }

    static std::string cart_, dir_;
    static std::map<unsigned, ChildRun> base_;        // the uninterrupted runs by last frame
    static std::map<unsigned, std::string> base_wav_;
};
std::string StateTable::cart_, StateTable::dir_;
std::map<unsigned, ChildRun> StateTable::base_;
std::map<unsigned, std::string> StateTable::base_wav_;

TEST_P(StateTable, EveryFileResumesAsTheUninterruptedRun) {
    for (const std::string& name : GetParam().states) expect_resumes(name, GetParam().script_load, GetParam().end);
}


std::vector<std::string> scenes() {
    std::vector<std::string> v;
    for (int s : kSceneSaves) v.push_back("scene" + std::to_string(s));
    return v;
}

std::vector<std::string> presses() {
    std::vector<std::string> v;
    for (const auto& p : kPressSaves) v.push_back(p.second);
    return v;
}

std::vector<std::string> some_of_each() {
    std::vector<std::string> v = {"t1", "t3", "t10", "t47"};
    for (const auto& p : kPressSaves) v.push_back(p.second);
    v.push_back("scene2");
    v.push_back("scene6");
    v.push_back("scene7");
    return v;
}

INSTANTIATE_TEST_SUITE_P(Saves, StateTable,
                         ::testing::Values(Group{"Ticks1To12", ticks(1, 12), false, kTickEnd},
                                           Group{"Ticks13To24", ticks(13, 24), false, kTickEnd},
                                           Group{"Ticks25To36", ticks(25, 36), false, kTickEnd},
                                           Group{"Ticks37To48", ticks(37, 48), false, kTickEnd},
                                           Group{"Ticks49To60", ticks(49, 60), false, kTickEnd},
                                           Group{"AfterEachPress", presses(), false, kEnd},
                                           Group{"AtEverySceneChange", scenes(), false, kEnd},
                                           Group{"ByLoadStateInARunningGame", some_of_each(), true, kEnd}),
                         [](const ::testing::TestParamInfo<Group>& i) { return std::string(i.param.name); });

// A frame after a change of width (H32 to H40, frames 603 and 1,923) or height (448 interlaced rows,
// frames 1,083 and 2,403) shows only what its own rows drew: each cycle's switch frame is the same
// picture, nothing of the frames before it, in the uninterrupted run and after a load that lands
// before the switch.
TEST(FrameAtModeSwitch, ShowsOnlyWhatItsRowsDrewInTheRunAndAfterALoad) {
    const std::string cart = test_binary_path("cartridge/gridholt.bin");
    if (test_read_file(cart).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string dir = test_make_temp_dir("mode-switch");
    auto run = [&](const std::string& script, std::vector<std::string> args) {
        const std::string file = dir + "/" + std::to_string(args.size()) + std::to_string(script.size()) + ".script";
        EXPECT_TRUE(test_write_file(file, script));
        ChildEnv env;
        env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("mode-switch-user")}};
        args.insert(args.begin(), {"--no-launcher", "--turbo", "--hash-frames", "1", "--input-script", file});
        args.push_back(cart);
        const ChildRun r = run_gridholt(args, env);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return outcome_of(r).frames;
    };
    const auto whole = run("484 P1:-\nSAVE_STATE " + dir + "/s484.bin\n1204 P1:-\nSAVE_STATE " + dir + "/s1204.bin\n",
                           {"--max-frames", "2410"});
    ASSERT_EQ(whole.size(), 2410u);
    EXPECT_NE(whole.at(603).find(" w=320 h=224 "), std::string::npos) << whole.at(603);
    EXPECT_NE(whole.at(2403).find(" w=320 h=448 "), std::string::npos) << whole.at(2403);
    EXPECT_EQ(whole.at(1923), whole.at(603));
    EXPECT_EQ(whole.at(2403), whole.at(1083));
    const auto after_484 = run("", {"--load-state", dir + "/s484.bin", "--max-frames", "130"});
    EXPECT_EQ(after_484.at(603 - 484), whole.at(603));
    const auto after_1204 = run("", {"--load-state", dir + "/s1204.bin", "--max-frames", "1206"});
    EXPECT_EQ(after_1204.at(1923 - 1204), whole.at(1923));
    EXPECT_EQ(after_1204.at(2403 - 1204), whole.at(2403));
}

}  // namespace
