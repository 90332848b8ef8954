// Feedback replays through the built runner on the bundled cartridge: the recorded report, a played
// round trip, the first divergence, and every refusal at start-up and during play.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/build_identity.h"
#include "settings/game_identity.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

std::string cart() { return test_binary_path("cartridge/gridholt.bin"); }

Lines split_lines(const std::string& text) {
    Lines out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string join(const Lines& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

ChildRun run_in(const std::string& data, const std::vector<std::string>& args, ChildEnv env = {}) {
    env.set.push_back({"GENESIS_USER_DIR", data});
    return run_gridholt(args, env);
}

// Records a report of `frames` ticks in a fresh data folder; returns the report's path.
std::string record(int frames, const std::string& script = "", ChildEnv env = {}) {
    const std::string data = test_make_temp_dir("rec");
    // Unpaced: the report does not depend on the pacer.
    std::vector<std::string> args = {"--turbo", "--max-frames", std::to_string(frames)};
    if (!script.empty()) {
        test_write_file(data + "/in.script", script);
        args.insert(args.end(), {"--input-script", data + "/in.script"});
    }
    args.push_back(cart());
    const ChildRun r = run_in(data, args, env);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return data + "/logs/KTB-feedback.replay";
}

// A copy of the report's file set in a fresh folder, its text changed by `edit`.
std::string edited(const std::string& report, const std::function<void(Lines&)>& edit) {
    const std::string dir = test_make_temp_dir("edit");
    const std::string path = dir + "/KTB-feedback.replay";
    Lines lines = split_lines(test_read_file(report));
    edit(lines);
    test_write_file(path, join(lines));
    for (const char* s : {".sav", ".config.ini", ".mods.txt"}) fs::copy_file(report + s, path + s);
    return path;
}

ChildRun play(const std::string& report) {
    return run_in(test_make_temp_dir("play"), {"--turbo", "--replay-diagnostic", report, cart()});
}

size_t index_of(const Lines& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    ADD_FAILURE() << "no line " << line;
    return 0;
}

size_t index_of_prefix(const Lines& lines, const std::string& prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    ADD_FAILURE() << "no line starting " << prefix;
    return 0;
}

// Replaces field n (0 = the line's letter) of a line of blank-separated fields.
void set_field(std::string& line, size_t n, const std::string& value) {
    Lines f;
    std::istringstream in(line);
    for (std::string t; in >> t;) f.push_back(t);
    ASSERT_LT(n, f.size());
    f[n] = value;
    line.clear();
    for (const std::string& t : f) line += (line.empty() ? "" : " ") + t;
}

class FeedbackRunner : public testing::Test {
protected:
    void SetUp() override {
        if (test_read_file(cart()).empty()) GTEST_SKIP() << "bundled cartridge not built";
    }
};

} // namespace

TEST_F(FeedbackRunner, ThreeTicksGiveTheGoldenReport) {
    const std::string report = record(3);
    const Lines lines = split_lines(test_read_file(report));
    ASSERT_EQ(lines.size(), 13u) << test_read_file(report);
    const std::string runner = test_binary_path("gridholt"); // the path is kept, not copied
    genesis_build_set_exe_path(runner.c_str());
    char build[16], rom[40], sram[40];
    std::snprintf(build, sizeof build, "BUILD %08x ", genesis_build_exe_fingerprint());
    genesis_build_set_exe_path(nullptr);
    std::snprintf(rom, sizeof rom, "ROM %08x 1048576", kGameImageCrc32);
    const std::string sav = test_read_file(report + ".sav");
    ASSERT_EQ(sav.size(), 16384u);
    std::snprintf(sram, sizeof sram, "S 0 16384 %08x", genesis_fnv1a32(sav.data(), sav.size()));
    EXPECT_EQ(lines[0], "VUZAREZODAZIV 1");
    EXPECT_EQ(lines[1].rfind(build, 0), 0u) << lines[1];
    EXPECT_GT(lines[1].size(), 15u);
    EXPECT_EQ(lines[2], rom);
    EXPECT_EQ(lines[3], "SRAM 0");
    EXPECT_EQ(lines[4], sram);
    EXPECT_EQ(lines[5], "K 1");
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(lines[6 + 2 * t].rfind("I " + std::to_string(t) + " 0 0 0 0 0 0 0 0 1 ", 0), 0u) << lines[6 + 2 * t];
        EXPECT_EQ(lines[7 + 2 * t].rfind("H " + std::to_string(t + 1) + " ", 0), 0u) << lines[7 + 2 * t];
        EXPECT_EQ(lines[7 + 2 * t].size(), 2 + std::to_string(t + 1).size() + 4 * 9);
    }
    EXPECT_EQ(lines[12], "E 3");
    // The built-in features enabled by default, each closed by its "F" line.
    const Lines mods = split_lines(test_read_file(report + ".mods.txt"));
    ASSERT_FALSE(mods.empty());
    EXPECT_EQ(mods.back().rfind("F\t", 0), 0u);
    for (const std::string& l : mods) EXPECT_TRUE(l.rfind("F\t", 0) == 0 || l.rfind("O\t", 0) == 0) << l;
    EXPECT_EQ(test_read_file(report + ".config.ini"),
              "[video]\nwindow_scale = 2\nfullscreen = 0\nlinear_filter = 0\nwidescreen = 0\nwidescreen_cells = 8\n"
              "presentation_rate = 0\n[audio]\nvolume = 100\nbypass_filter = 0\n[launcher]\nskip_launcher = 1\n"
              "[rewind]\nenabled = 0\n[mods.widescreen]\nenabled = 0\naspect = fit\n[mods.diagnostics]\nenabled = 0\n");
}

TEST_F(FeedbackRunner, SwitchedOffRecordsNothing) {
    ChildEnv off;
    off.set = {{"GENESIS_REPLAY_RECORD", "0"}};
    EXPECT_FALSE(fs::exists(record(2, "", off)));
    ChildEnv on;
    on.set = {{"GENESIS_REPLAY_RECORD", "00"}};
    EXPECT_TRUE(fs::exists(record(2, "", on)));
    const std::string data = test_make_temp_dir("setting");
    test_write_file(data + "/settings.ini", "[mods.diagnostics]\nenabled = 0\n");
    ASSERT_EQ(run_in(data, {"--max-frames", "2", cart()}).exit_code, 0);
    EXPECT_FALSE(fs::exists(data + "/logs"));
}

TEST_F(FeedbackRunner, ReportLeftEmptyByAKillIsRecordedOver) {
    // Killed (SIGKILL) once the report's file exists and before its header is written: two sidecars,
    // then the main file, are the first three steps of a begin in a fresh data folder.
    const std::string data = test_make_temp_dir("killed");
    const std::string report = data + "/logs/KTB-feedback.replay";
    ChildEnv kill;
    kill.set = {{"GENESIS_USER_DIR", data}, {"VANTOR_DIAGNOSTICS_TEST_BEGIN_KILL_STEP", "3"}};
    int signal = 0;
    finish_gridholt(start_gridholt({"--turbo", "--max-frames", "600", cart()}, kill), &signal);
    ASSERT_EQ(signal, SIGKILL);
    ASSERT_TRUE(fs::exists(report));
    ASSERT_EQ(test_read_file(report), "");
    for (int run = 0; run < 2; ++run) {
        const ChildRun r = run_in(data, {"--turbo", "--max-frames", "3", cart()});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("replay file write failed"), std::string::npos) << r.err;
        const Lines lines = split_lines(test_read_file(report));
        ASSERT_FALSE(lines.empty()) << run;
        EXPECT_EQ(lines.front(), "VUZAREZODAZIV 1");
        EXPECT_EQ(lines.back(), "E 3");
    }
    // The empty report held nothing: only the first of the two runs since was moved aside.
    EXPECT_TRUE(fs::exists(report + ".previous-1.sav"));
    EXPECT_FALSE(fs::exists(report + ".previous-2"));
}

// A run that ends while it is set up (a --load-state file that is no state, exit status 2) records
// nothing and moves no recording aside, however often it is tried.
TEST_F(FeedbackRunner, ARunThatFailsAtSetUpKeepsTheRecordingsBeforeIt) {
    const std::string data = test_make_temp_dir("setup");
    const std::string report = data + "/logs/KTB-feedback.replay";
    for (int run = 0; run < 2; ++run) ASSERT_EQ(run_in(data, {"--turbo", "--max-frames", "3", cart()}).exit_code, 0);
    ASSERT_TRUE(test_write_file(data + "/notes.txt", "not a state\n"));
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(data + "/logs")) before[e.path().string()] = test_read_file(e.path().string());
    ASSERT_TRUE(before.count(report + ".previous-1"));
    ASSERT_FALSE(before.count(report + ".previous-2"));
    for (int run = 0; run < 3; ++run) {
        const ChildRun r = run_in(data, {"--turbo", "--max-frames", "3", "--load-state", data + "/notes.txt", cart()});
        EXPECT_EQ(r.exit_code, 2) << r.err;
        std::map<std::string, std::string> after;
        for (const auto& e : fs::directory_iterator(data + "/logs")) after[e.path().string()] = test_read_file(e.path().string());
        EXPECT_EQ(after, before) << "run " << run;
    }
    const ChildRun r = play(report);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[feedback-replay] all 3 recorded executions matched\n"), std::string::npos) << r.err;
}

TEST_F(FeedbackRunner, RoundTripAndFirstDivergence) {
    // Movement, effects that write the battery RAM, the pause screen, a state saved and loaded twice.
    const std::string report = record(600, "HOLD RIGHT\nWAIT 40\nPRESS A 5\nWAIT 60\nSAVE_STATE s1.state\nRELEASE RIGHT\n"
                                           "PRESS B 3\nWAIT 100\nLOAD_STATE s1.state\nPRESS START 2\nWAIT 30\n"
                                           "PRESS START 2\nHOLD LEFT\nPRESS C 4\nWAIT 50\nLOAD_STATE s1.state\n"
                                           "RELEASE LEFT\nWAIT 100\nPRESS B 2\n");
    const Lines lines = split_lines(test_read_file(report));
    // Each load: the loader's safety snapshot, then the file's bytes as an attachment.
    // (Rewind captures are checkpoints too, so the numbers depend on the rewind interval.)
    const size_t first_load = index_of(lines, "L");
    EXPECT_EQ(lines[first_load - 1].rfind("K ", 0), 0u) << lines[first_load - 1];
    EXPECT_EQ(lines[first_load + 1].rfind("S 16384 ", 0), 0u);
    size_t second_load = 0;
    for (size_t i = first_load + 1; i < lines.size() && !second_load; ++i)
        if (lines[i] == "L") second_load = i;
    ASSERT_GT(second_load, first_load);
    EXPECT_EQ(lines[second_load - 1].rfind("K ", 0), 0u) << lines[second_load - 1];
    // A battery RAM store lands between a tick's "H" and the next "I".
    const size_t p = index_of(lines, "P");
    ASSERT_GT(p, 0u);
    EXPECT_EQ(lines[p - 1].rfind("H ", 0), 0u);
    EXPECT_EQ(lines[p + 1].rfind("I ", 0), 0u);

    ChildRun r = play(report);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[feedback-replay] all 600 recorded executions matched\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("[session] diagnostic replay completed\n"), std::string::npos) << r.out;

    std::string live, altered;
    const std::string diverged = edited(report, [&](Lines& l) {
        const size_t h = index_of_prefix(l, "H 300 ");
        live = l[h].substr(15, 8);
        altered = live;
        altered[0] = altered[0] == 'f' ? '0' : 'f';
        l[h].replace(15, 8, altered);
    });
    r = play(diverged);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("[feedback-replay] FIRST DIVERGENCE execution=299 work RAM actual=" + live + " expected=" +
                         altered + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(diverged + ": checkpoint mismatch\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("diagnostic replay completed"), std::string::npos);
}

// A report that cannot be played is refused before the first tick with status 3, the line at fault named.
TEST_F(FeedbackRunner, StartUpRefusals) {
    const std::string report = record(5);
    struct Case {
        const char* name;
        std::function<void(Lines&)> edit;
        const char* reason; // after "[feedback-replay] <path>: "
    } cases[] = {
        {"foreign build", [](Lines& l) { l[1][6] = l[1][6] == '0' ? '1' : '0'; }, "line 2: recorded by another build ("},
        {"SRAM 2", [](Lines& l) { l[3] = "SRAM 2"; }, "line 4: damaged SRAM line\n"},
        {"other ROM", [](Lines& l) { l[2] = "ROM 12345678 1048576"; }, "line 3: recorded with another game image (12345678)\n"},
        {"damaged start-up battery RAM line", [](Lines& l) { l[4] = "S 0 16384"; }, "line 5: invalid startup SRAM attachment\n"},
        {"K 1 2 4", [](Lines& l) { l.insert(l.begin() + 8, {"K 2", "K 4"}); }, "line 10: invalid checkpoint history\n"},
        {"R names 5", [](Lines& l) { l.insert(l.begin() + 8, {"K 2", "K 3", "K 4", "R 5"}); },
         "line 12: invalid checkpoint history\n"},
    };
    for (const Case& c : cases) {
        const std::string path = edited(report, c.edit);
        const ChildRun r = play(path);
        EXPECT_EQ(r.exit_code, 3) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find("[feedback-replay] " + path + ": " + c.reason), std::string::npos) << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find("FIRST DIVERGENCE"), std::string::npos) << c.name;
    }
}

// Status 3 and the damaged line or sidecar, for every kind of damage; status 2 stays a divergence's.
TEST_F(FeedbackRunner, DamagedReportsHaveTheirOwnStatus) {
    const std::string report = record(5);
    // A recording stopped at the 32 MiB attachment limit: a state loaded again and again.
    std::string script = "WAIT 10\nSAVE_STATE s.bin\n";
    for (int i = 0; i < 240; ++i) script += "WAIT 1\nLOAD_STATE s.bin\n";
    const std::string data = test_make_temp_dir("limit");
    ASSERT_TRUE(test_write_file(data + "/in.script", script + "EXIT 0\n"));
    // Paced, so the disk writer keeps up with a load every frame however busy the machine is.
    const ChildRun rec = run_in(data, {"--input-script", data + "/in.script", cart()});
    ASSERT_EQ(rec.exit_code, 0) << rec.err;
    const std::string cut = data + "/logs/KTB-feedback.replay";
    ASSERT_NE(rec.err.find(cut + ": bounded state attachment limit reached\n"), std::string::npos) << rec.err;
    const Lines cut_lines = split_lines(test_read_file(cut));
    ASSERT_GT(cut_lines.size(), 1u);
    EXPECT_EQ(cut_lines.back(), "X bounded state attachment limit reached") << "the recorder says why it stopped";
    EXPECT_NE(cut_lines[cut_lines.size() - 2], "L") << "no load line without its attachment";
    const size_t first_load = index_of(cut_lines, "L");
    // A copy of a report with one byte of its ".sav" changed at `at`.
    const auto damaged_sav = [&](const std::string& from, size_t at) {
        const std::string p = edited(from, [](Lines&) {});
        std::string sav = test_read_file(p + ".sav");
        sav.at(at) ^= 0x5a;
        test_write_file(p + ".sav", sav);
        return p;
    };

    const auto rewritten = [&](const std::string& text) {
        const std::string path = edited(report, [](Lines&) {});
        test_write_file(path, text);
        return path;
    };
    struct Case {
        const char* name;
        std::function<std::string()> make;  // the report's path
        const char* where;                  // the file named: "" the report, else a sidecar suffix
        std::string reason;                 // after "<file>: ", or the whole line when opening it failed
    } cases[] = {
        {"empty", [&] { return rewritten(""); }, "", "report empty\n"},
        {"garbage", [&] { return rewritten(std::string("\x7f" "ELF\x02\x01\0\0garbage", 16)); }, "",
         "line 1: not a text line\n"},
        {"garbage text", [&] { return rewritten("hello\nworld\n"); }, "", "line 1: not a feedback replay report of version 1\n"},
        {"wrong BUILD line", [&] { return edited(report, [](Lines& l) { l[1] = "BUILD zz"; }); }, "",
         "line 2: damaged BUILD line\n"},
        {"damaged hash line",
         [&] { return edited(report, [](Lines& l) { l[index_of_prefix(l, "H 2 ")].replace(4, 1, "g"); }); }, "",
         "line 10: damaged hash line\n"},
        {"missing .sav", [&] {
             const std::string p = edited(report, [](Lines&) {});
             fs::remove(p + ".sav");
             return p;
         }, ".sav", "cannot open\n"},
        {"missing .mods.txt", [&] {
             const std::string p = edited(report, [](Lines&) {});
             fs::remove(p + ".mods.txt");
             return p;
         }, ".mods.txt", "cannot open\n"},
        {"cut at the attachment limit", [&] { return cut; }, "",
         "line " + std::to_string(cut_lines.size()) + ": the recording stopped here: bounded state attachment limit reached\n"},
        {"cut right after the header", [&] { return edited(report, [](Lines& l) { l.resize(4); }); }, "",
         "line 5: incomplete report: it ends after its header\n"},
        {"damaged start-up battery RAM", [&] { return damaged_sav(report, 100); }, ".sav",
         "damaged: the start-up battery RAM does not match its checksum on line 5\n"},
        {"damaged state attachment", [&] { return damaged_sav(cut, 16384 + 100); }, ".sav",
         "damaged: the state attachment does not match its checksum on line " + std::to_string(first_load + 2) + "\n"},
        {"start-up battery RAM past the .sav's end", [&] {
             const std::string p = edited(report, [](Lines&) {});
             test_write_file(p + ".sav", test_read_file(p + ".sav").substr(0, 16000));
             return p;
         }, ".sav", "cut short: the start-up battery RAM of line 5 lies past its end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        const ChildRun r = play(path);
        EXPECT_EQ(r.exit_code, 3) << r.err;
        const std::string line = c.reason == "cannot open\n"
                                     ? "cannot open " + path + c.where + ": No such file or directory\n"
                                     : path + c.where + ": " + c.reason;
        EXPECT_NE(r.err.find("[feedback-replay] " + line), std::string::npos) << r.err;
    }
}

// A report cut anywhere inside its last line or its last hash line (a full disk, a copy or upload cut
// short) stops there with status 3, never as a divergence; a hash of another width is damage.
TEST_F(FeedbackRunner, EveryCutOfTheLastLinesIsAnIncompleteReport) {
    const std::string report = record(5);
    const Lines lines = split_lines(test_read_file(report));
    ASSERT_EQ(lines.back(), "E 5");
    const size_t last_hash = index_of_prefix(lines, "H 5 ");
    struct Case {
        std::string name;
        Lines kept;          // whole lines
        std::string tail;    // the cut line's first bytes, without a line end
        std::string reason;  // after "<path>: "
    };
    std::vector<Case> cases;
    const auto cut_inside = [&](size_t line) {
        const Lines before(lines.begin(), lines.begin() + static_cast<long>(line));
        for (size_t keep = 1; keep <= lines[line].size(); ++keep)
            cases.push_back({"line " + std::to_string(line + 1) + " cut after " + std::to_string(keep) + " bytes",
                             before, lines[line].substr(0, keep),
                             "line " + std::to_string(line + 1) + ": incomplete report: it ends inside this line\n"});
    };
    cut_inside(lines.size() - 1);
    cut_inside(last_hash);
    for (const char* hash : {"1234567", "123456789"}) {
        Lines l = lines;
        set_field(l[last_hash], 4, hash);
        cases.push_back({std::string("hash of ") + std::to_string(std::strlen(hash)) + " digits", l, "",
                         "line " + std::to_string(last_hash + 1) + ": damaged hash line\n"});
    }
    // Played eight at a time.
    for (size_t first = 0; first < cases.size(); first += 8) {
        std::vector<std::pair<const Case*, std::string>> batch;
        std::vector<ChildProcess> children;
        for (size_t i = first; i < cases.size() && i < first + 8; ++i) {
            const std::string path = edited(report, [](Lines&) {});
            test_write_file(path, join(cases[i].kept) + cases[i].tail);
            batch.push_back({&cases[i], path});
            ChildEnv env;
            env.set = {{"GENESIS_USER_DIR", test_make_temp_dir("play")}};
            children.push_back(start_gridholt({"--turbo", "--replay-diagnostic", path, cart()}, env));
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            SCOPED_TRACE(batch[i].first->name);
            const ChildRun r = finish_gridholt(children[i]);
            EXPECT_EQ(r.exit_code, 3) << r.err;
            EXPECT_NE(r.err.find("[feedback-replay] " + batch[i].second + ": " + batch[i].first->reason),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find("FIRST DIVERGENCE"), std::string::npos) << r.err;
        }
    }
}

// A report whose lines end in CR LF (saved by an editor or a mail program) plays as it was recorded.
TEST_F(FeedbackRunner, CrLfLineEndsAreRead) {
    const std::string report = record(5);
    std::string crlf;
    for (const std::string& l : split_lines(test_read_file(report))) crlf += l + "\r\n";
    const std::string path = edited(report, [](Lines&) {});
    test_write_file(path, crlf);
    const ChildRun r = play(path);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[feedback-replay] all 5 recorded executions matched\n"), std::string::npos) << r.err;
}

TEST_F(FeedbackRunner, PlayTimeRefusals) {
    const std::string report = record(5);
    const std::string sav = test_read_file(report + ".sav");
    auto i_line = [](Lines& l, int n) -> std::string& { return l[index_of_prefix(l, "I " + std::to_string(n) + " ")]; };
    // An "L" whose blob lies past the end of the blob file.
    const std::string past_end = "S " + std::to_string(sav.size()) + " 100 00000000";
    struct Case {
        const char* name;
        std::function<void(Lines&)> edit;
        const char* reason;                 // with the line the playback stopped at
    } cases[] = {
        {"no end marker", [](Lines& l) { l.pop_back(); }, "line 18: incomplete report: no normal end marker (possible hang/crash)"},
        {"blank line after E", [](Lines& l) { l.push_back(""); }, "line 19: invalid or unavailable replay checkpoint"},
        {"E of another count", [](Lines& l) { l.back() = "E 4"; }, "line 18: invalid or unavailable replay checkpoint"},
        {"skipped execution", [&](Lines& l) { i_line(l, 2).replace(0, 3, "I 3"); },
         "line 11: invalid frame inputs or display policy"},
        {"pad word 1000", [&](Lines& l) { i_line(l, 1).replace(4, 1, "1000"); }, "line 9: invalid controller bits"},
        {"negative width", [&](Lines& l) { set_field(i_line(l, 1), 11, "-640"); },
         "line 9: invalid frame inputs or display policy"},
        {"aspect 4", [&](Lines& l) { set_field(i_line(l, 1), 14, "4"); }, "line 9: invalid frame inputs or display policy"},
        {"six-button flag 2", [&](Lines& l) { set_field(i_line(l, 1), 8, "2"); },
         "line 9: invalid frame inputs or display policy"},
        {"seventeen fields and one more", [&](Lines& l) { i_line(l, 1) += " 0"; },
         "line 9: invalid frame inputs or display policy"},
        {"missing H", [](Lines& l) { l.erase(l.begin() + static_cast<long>(index_of_prefix(l, "H 3 "))); },
         "line 12: no hash line after the input"},
        {"cut after an input", [](Lines& l) { l.erase(l.begin() + static_cast<long>(index_of_prefix(l, "H 5 ")), l.end()); },
         "line 16: incomplete result after input (possible hang/crash)"},
        {"unknown line", [](Lines& l) { l.insert(l.begin() + 8, "Z 1"); }, "line 9: invalid or unavailable replay checkpoint"},
        {"blob past the end", [&](Lines& l) { l.insert(l.begin() + 8, {"L", past_end}); },
         ".sav: cut short: the state attachment of line 10 lies past its end"},
        {"cut after the last tick", [&](Lines& l) {
             l.pop_back();
             l.insert(l.end(), {"L", past_end});
         }, "line 19: incomplete report: no normal end marker (possible hang/crash)"},
        {"restore before its checkpoint", [](Lines& l) { l.insert(l.begin() + 5, {"R 1"}); },
         "line 6: invalid or unavailable replay checkpoint"},
    };
    for (const Case& c : cases) {
        const std::string path = edited(report, c.edit);
        const ChildRun r = play(path);
        EXPECT_EQ(r.exit_code, 3) << c.name << "\n" << r.err;
        // A reason starting with a sidecar's suffix names that file instead of the report.
        const std::string where = c.reason[0] == '.' ? path : path + ": ";
        EXPECT_NE(r.err.find("[feedback-replay] " + where + c.reason + "\n"), std::string::npos)
            << c.name << "\n" << r.err;
        EXPECT_EQ(r.err.find("recorded executions matched"), std::string::npos) << c.name;
    }
}

TEST_F(FeedbackRunner, CheckpointsTakenOnlyWhenRestored) {
    const std::string report = record(5);
    // 2000 checkpoints nobody restores would pass the 256 MiB cache if they were taken; one that is
    // restored right away leaves the machine as it was.
    const std::string path = edited(report, [](Lines& l) {
        const size_t h = index_of_prefix(l, "H 2 ");
        Lines extra;
        for (int k = 2; k <= 2001; ++k) extra.push_back("K " + std::to_string(k));
        extra.push_back("K 2002");
        extra.push_back("R 2002");
        l.insert(l.begin() + static_cast<long>(h) + 1, extra.begin(), extra.end());
    });
    const ChildRun r = play(path);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[feedback-replay] all 5 recorded executions matched\n"), std::string::npos) << r.err;
}

TEST_F(FeedbackRunner, RunStartedFromAStatePlaysBack) {
    // A state file from one run starts another; its recording holds the load.
    const std::string first = record(120, "WAIT 100\nSAVE_STATE start.state\n");
    const std::string state = fs::path(first).parent_path().parent_path().string() + "/start.state";
    ASSERT_TRUE(fs::exists(state));
    const std::string data = test_make_temp_dir("from-state");
    ASSERT_EQ(run_in(data, {"--turbo", "--max-frames", "60", "--load-state", state, cart()}).exit_code, 0);
    const std::string report = data + "/logs/KTB-feedback.replay";
    const Lines lines = split_lines(test_read_file(report));
    ASSERT_GT(lines.size(), 9u);
    EXPECT_EQ(lines[5], "K 1");
    EXPECT_EQ(lines[6], "K 2");
    EXPECT_EQ(lines[7], "L");
    EXPECT_EQ(lines[8].rfind("S 16384 " + std::to_string(fs::file_size(state)) + " ", 0), 0u) << lines[8];
    EXPECT_EQ(test_read_file(report + ".sav").substr(16384), test_read_file(state));
    ChildRun r = play(report);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[feedback-replay] all 60 recorded executions matched\n"), std::string::npos) << r.err;

    // The blob file cut inside the attachment: playback stops at that "S" line, before the first tick.
    const std::string cut = edited(report, [](Lines&) {});
    const std::string sav = test_read_file(cut + ".sav");
    test_write_file(cut + ".sav", sav.substr(0, 16384 + 1000));
    r = play(cut);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find(cut + ".sav: cut short: the state attachment of line 9 lies past its end\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("[LOAD] loaded"), std::string::npos);
    // A damaged attachment fails its checksum, naming the sidecar too.
    const std::string damaged = edited(report, [](Lines&) {});
    std::string bytes = test_read_file(damaged + ".sav");
    bytes[16384 + 5000] ^= 0x40;
    test_write_file(damaged + ".sav", bytes);
    r = play(damaged);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find(damaged + ".sav: damaged: the state attachment does not match its checksum on line 9\n"),
              std::string::npos)
        << r.err;
}
