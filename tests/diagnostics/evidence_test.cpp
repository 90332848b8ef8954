// Runtime evidence files across launches. Each launch is a forked child with the data folder of the
// case, so the module's once-per-process start runs every time.
#include "diagnostics/evidence.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <toml++/toml.h>
#include <vector>

#include "machine/glue.h"
#include "guest/guest_state.h"
#include "tests/diagnostics/diag_child.h"
#include "tests/support/test_support.h"
#include "workers/engine_worker.h"

namespace {

namespace fs = std::filesystem;

// Runs one launch of the module in its own process against the given data folder.
// GENESIS_EVIDENCE_FRESH is unset first, so a value from the caller's shell cannot change a case;
// run_forked applies the unset list before the set list, so an explicit value still takes effect.
ForkResult launch(const std::string& dir, const std::function<void()>& body, const char* fresh = nullptr) {
    ForkEnv env;
    env.set = {{"GENESIS_USER_DIR", dir}};
    env.unset = {"GENESIS_EVIDENCE_FRESH"};
    if (fresh) env.set.push_back({"GENESIS_EVIDENCE_FRESH", fresh});
    return run_forked(
        [&] {
            runtime_evidence_init();
            body();
            return 0;                       // exit runs the final write
        },
        env);
}

std::string file_of(const std::string& dir, const char* name) { return test_read_file(dir + "/" + name); }

// The entry addresses of a file read as TOML (it must parse).
std::vector<int64_t> toml_entries(const std::string& text, const char* section, const char* key) {
    std::vector<int64_t> out;
    try {
        const toml::table t = toml::parse(text);
        // A file without the field falls back to 0 and fails here.
        EXPECT_EQ(t["format_version"].value_or(0), 1);
        // A missing section or key gives the same empty list as an empty array, so callers that
        // expect no entries cannot tell the two apart.
        if (const toml::array* a = t[section][key].as_array())
            for (const toml::node& n : *a) out.push_back(n.value_or<int64_t>(-1));
    } catch (const toml::parse_error& e) {
        ADD_FAILURE() << "not TOML: " << e.description() << "\n" << text.substr(0, 2000);
    }
    return out;
}

// Reads one value from the comment header, with the padding after the colon removed. The search
// includes the line break and "# ", so "frames" does not match the session_frames line. An absent
// key or an unfinished line gives "?".
std::string header_value(const std::string& text, const std::string& key) {
    const std::string head = "\n# " + key + ": ";
    size_t at = text.find(head);
    if (at == std::string::npos) return "?";
    at += head.size();
    while (at < text.size() && text[at] == ' ') ++at;
    const size_t end = text.find('\n', at);
    return end == std::string::npos ? "?" : text.substr(at, end - at);
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop for ever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text with each "YYYY-MM-DDTHH:MM:SSZ" as STAMP and each build_id / build_info value as X.
std::string masked_stamps(std::string text) {
    // A # stands for any digit; the other characters must match exactly.
    const std::string shape = "####-##-##T##:##:##Z";
    // The bound is worked out again on each pass because a replacement shortens the text, from 20
    // characters to 5.
    for (size_t i = 0; i + shape.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < shape.size() && (shape[k] == '#' ? std::isdigit(static_cast<unsigned char>(text[i + k])) != 0
                                                    : text[i + k] == shape[k]))
            ++k;
        if (k == shape.size()) text.replace(i, shape.size(), "STAMP");
    }
    for (const std::string key : {"build_id:", "build_info:"})
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            size_t v = at + key.size();
            if (v >= text.size() || text[v] != ' ') continue;
            const size_t end = std::min(text.find('\n', v), text.size());
            // Replaces everything from the first blank to the end of the line, padding included,
            // so "build_id:       exe=..." becomes "build_id: X".
            text.replace(v, end - v, " X");
        }
    return text;
}

// Fixes the exact file text, then checks that a second launch reads the same entries back. No
// flush is called in the body: the file is written by the exit handler, which runs because the
// child leaves through exit.
TEST(EvidenceFiles, GoldenFileAndItsReadBack) {
    const std::string dir = test_make_temp_dir("golden");
    const ForkResult r = launch(dir, [] {
        runtime_evidence_add(kEvidenceDispatchMisses, 0x012340, 5, "sp_ret $000E06");
        // Stored as 0x0ABCDE, so the next call is a repeat and its frame 11 and note are lost. In
        // the comment, the comma, blank and bracket before x turn into three spaces.
        runtime_evidence_add(kEvidenceDispatchMisses, 0xFF0ABCDE, 9, "odd #1, [x]\nnext");
        runtime_evidence_add(kEvidenceDispatchMisses, 0x0ABCDE, 11, "again");
        // Each pump counts one frame, which gives the 3 in both frame lines of the header.
        for (int i = 0; i < 3; ++i) runtime_evidence_pump();
    });
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string text = file_of(dir, "dispatch_misses.toml");
    const std::string masked = masked_stamps(text);
    EXPECT_EQ(masked,
              "# Dispatch misses: computed-dispatch targets that had no generated function.\n"
              "# Validate every address against disassembly before adding this file to game.discovery_files.\n"
              "# Accumulates across launches of this build only; a different build\n"
              "# (executable or ROM) starts a fresh file and keeps the old one as\n"
              "# dispatch_misses.prev.toml. Each entry comment gives the session and frame it was\n"
              "# first seen in.\n"
              "#\n"
              "# game:           KTB (Gridholt)\n"
              "# build_id: X\n"
              "# build_info: X\n"
              "# sessions:       1\n"
              "# frames:         3\n"
              "# session_frames: 3 (latest session)\n"
              "# entries:        2\n"
              "# first_updated:  STAMP\n"
              "# last_updated:   STAMP\n"
              "format_version = 1\n"
              "evidence_kind = \"dispatch_miss\"\n"
              "\n"
              "[functions]\n"
              "extra = [\n"
              "  0x012340, # session 1 frame 5 sp_ret $000E06\n"
              "  0x0ABCDE, # session 1 frame 9 odd  1   x  next\n"
              "]\n");
    EXPECT_EQ(toml_entries(text, "functions", "extra"), (std::vector<int64_t>{0x012340, 0x0ABCDE}));
    // Checked on the unmasked text, since masking hides the value.
    EXPECT_NE(text.find("# build_id:       exe="), std::string::npos);
    // The other rows are written too, empty, with their own kinds.
    EXPECT_TRUE(toml_entries(file_of(dir, "floor_unsafe.toml"), "floor_unsafe", "addresses").empty());
    EXPECT_NE(file_of(dir, "interior_label_misses.toml").find("evidence_kind = \"interior_label_miss\"\n\n[interior_labels]\naddresses = [\n]\n"),
              std::string::npos);

    const ForkResult again = launch(dir, [] {
        std::string seen;
        for (int i = 0; i < runtime_evidence_count(kEvidenceDispatchMisses); ++i)
            seen += std::to_string(runtime_evidence_address(kEvidenceDispatchMisses, i)) + "=" +
                    runtime_evidence_comment(kEvidenceDispatchMisses, i) + ";";
        diag_side_write(seen);
    });
    // The addresses are printed in decimal: 0x012340 is 74560 and 0x0ABCDE is 703710. The comments
    // still say session 1 although this is the second launch, so first sightings survive the read
    // back.
    EXPECT_EQ(again.side, "74560=session 1 frame 5 sp_ret $000E06;703710=session 1 frame 9 odd  1   x  next;");
}

// Three launches of one build share the folder. Each adds one new address, so launch n finds n - 1
// entries from n - 1 earlier sessions.
TEST(EvidenceFiles, OneBuildAccumulatesSessionsAndFrames) {
    const std::string dir = test_make_temp_dir("sessions");
    for (int launch_no = 1; launch_no <= 3; ++launch_no) {
        const ForkResult r = launch(dir, [launch_no] {
            runtime_evidence_add(kEvidenceFloorCoverage, 0x1000 * static_cast<uint32_t>(launch_no), 1, "");
            // The launches run 10, 20 and 30 frames: the total comes to 60, while session_frames
            // holds only the last 30.
            for (int i = 0; i < 10 * launch_no; ++i) runtime_evidence_pump();
        });
        ASSERT_EQ(r.exit_code, 0);
        EXPECT_NE(r.err.find("; session " + std::to_string(launch_no) + " of this build\n"), std::string::npos) << r.err;
        if (launch_no > 1) {
            EXPECT_NE(r.err.find("[evidence] floor_coverage.toml: " + std::to_string(launch_no - 1) + " entries from " +
                                 std::to_string(launch_no - 1) + " earlier session(s) of this build\n"),
                      std::string::npos)
                << r.err;
        }
    }
    const std::string text = file_of(dir, "floor_coverage.toml");
    EXPECT_EQ(header_value(text, "sessions"), "3");
    EXPECT_EQ(header_value(text, "frames"), "60");
    EXPECT_EQ(header_value(text, "session_frames"), "30 (latest session)");
    EXPECT_NE(text.find("  0x003000, # session 3 frame 1\n"), std::string::npos);
    EXPECT_EQ(toml_entries(text, "functions", "extra"), (std::vector<int64_t>{0x1000, 0x2000, 0x3000}));
}

// Each case seeds one entry in a first launch and then starts a second under changed conditions. A
// different ROM, or a fresh start requested with "1", moves the entry to the .prev file and begins
// again at session 1. The value "0" requests nothing, so the second launch goes on as session 2.
TEST(EvidenceFiles, ABuildChangeOrAFreshStartMovesTheOldEntriesAside) {
    const struct {
        const char* tag;
        const char* fresh;                  // GENESIS_EVIDENCE_FRESH of the second launch
        bool other_rom;                     // the second launch runs another ROM image
        const char* line;                   // what the second launch says; null: it continues
    } cases[] = {
        {"rom", nullptr, true, "[evidence] dispatch_misses.toml: written by a different build (exe="},
        {"fresh1", "1", false, "[evidence] dispatch_misses.toml: fresh evidence requested (exe="},
        {"fresh0", "0", false, nullptr},
    };
    for (const auto& c : cases) {
        const std::string dir = test_make_temp_dir(c.tag);
        launch(dir, [] { runtime_evidence_add(kEvidenceDispatchMisses, 0x2468, 1, ""); });
        const ForkResult second = run_forked(
            [&] {
                // The image must change before the init, which compares the build with the one
                // stamped in the file. The child alters its own copy, so the next case sees the
                // original ROM again.
                if (c.other_rom) g_rom[0x100] ^= 0x5A;
                runtime_evidence_init();
                return 0;
            },
            ForkEnv{{{"GENESIS_USER_DIR", dir}, {"GENESIS_EVIDENCE_FRESH", c.fresh ? c.fresh : ""}}, {}});
        ASSERT_EQ(second.exit_code, 0) << c.tag;
        const std::string prev = file_of(dir, "dispatch_misses.prev.toml");
        // The continuing case: nothing is moved, no previous file appears and the session count
        // goes up.
        if (!c.line) {
            EXPECT_EQ(second.err.find("moved"), std::string::npos) << c.tag << second.err;
            EXPECT_EQ(prev, "") << c.tag;
            EXPECT_EQ(header_value(file_of(dir, "dispatch_misses.toml"), "sessions"), "2") << c.tag;
            continue;
        }
        EXPECT_NE(second.err.find(c.line), std::string::npos) << c.tag << second.err;
        EXPECT_NE(second.err.find("); moved 1 entries to dispatch_misses.prev.toml\n"), std::string::npos) << second.err;
        EXPECT_EQ(toml_entries(prev, "functions", "extra"), std::vector<int64_t>{0x2468}) << c.tag;
        const std::string now = file_of(dir, "dispatch_misses.toml");
        EXPECT_TRUE(toml_entries(now, "functions", "extra").empty()) << c.tag;
        EXPECT_EQ(header_value(now, "sessions"), "1") << c.tag;
    }
}

// Only one previous file is kept, and each build change must be able to replace it. After build 3
// the current file holds 0x3000, the .prev file holds 0x2000, and build 1's entry 0x1000 is in
// neither.
TEST(EvidenceFiles, EachBuildChangeKeepsTheBuildBeforeIt) {
    const std::string dir = test_make_temp_dir("builds");
    for (uint32_t build = 1; build <= 3; ++build) {
        const ForkResult r = run_forked(
            [&] {
                // Assigned rather than flipped, because each child starts from the parent's
                // unchanged ROM; the loop number alone makes the builds differ.
                g_rom[0x100] = static_cast<uint8_t>(build);
                runtime_evidence_init();
                runtime_evidence_add(kEvidenceDispatchMisses, 0x1000 * build, 1, "");
                return 0;
            },
            ForkEnv{{{"GENESIS_USER_DIR", dir}}, {"GENESIS_EVIDENCE_FRESH"}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("cannot move it aside"), std::string::npos) << "build " << build << r.err;
        EXPECT_EQ(toml_entries(file_of(dir, "dispatch_misses.toml"), "functions", "extra"),
                  std::vector<int64_t>{0x1000 * build})
            << "build " << build;
        if (build > 1) {
            EXPECT_EQ(toml_entries(file_of(dir, "dispatch_misses.prev.toml"), "functions", "extra"),
                      std::vector<int64_t>{0x1000 * (build - 1)})
                << "build " << build;
        }
    }
}

TEST(EvidenceFiles, TemporariesOfDeadProcessesAreRemoved) {
    const std::string dir = test_make_temp_dir("deadtmp");
    // A child that has exited gives a process id that is surely gone.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    // Until it is waited for, an exited child still occupies its process id and would look alive.
    waitpid(dead, nullptr, 0);
    const std::string d = std::to_string(dead), live = std::to_string(getpid());
    const std::vector<std::string> gone = {"dispatch_misses.toml.tmp-" + d + "-0", "floor_unsafe.toml.tmp-" + d + "-17"};
    // These stay for three different reasons: the first belongs to this running process, the
    // second does not end in a number, and the third is not named after an evidence file.
    const std::vector<std::string> kept = {"dispatch_misses.toml.tmp-" + live + "-0",
                                           "dispatch_misses.toml.tmp-" + d + "-x", "other.toml.tmp-" + d + "-0"};
    for (const std::string& n : gone) test_write_file(dir + "/" + n, "half");
    for (const std::string& n : kept) test_write_file(dir + "/" + n, "keep");
    ASSERT_EQ(launch(dir, [] {}).exit_code, 0);
    for (const std::string& n : gone) EXPECT_FALSE(fs::exists(dir + "/" + n)) << n;
    for (const std::string& n : kept) EXPECT_TRUE(fs::exists(dir + "/" + n)) << n;
}

// A well-formed file of this game with one entry but no build_id line. Other cases derive theirs
// from it by changing the game id.
const char* kOldRunnerFile =
    "# game: KTB (Gridholt)\n# sessions: 4\nformat_version = 1\n[functions]\nextra = [\n  0x001234, # old\n]\n";

TEST(EvidenceFiles, AFileWithoutBuildStampIsMovedAsUnstamped) {
    const std::string dir = test_make_temp_dir("unstamped");
    test_write_file(dir + "/dispatch_misses.toml", kOldRunnerFile);
    const ForkResult r = launch(dir, [] {});
    EXPECT_NE(r.err.find("[evidence] dispatch_misses.toml: no build stamp (older runner) (unstamped); moved 1 entries "
                         "to dispatch_misses.prev.toml\n"),
              std::string::npos)
        << r.err;
    // The old file must arrive unchanged, byte for byte, not rewritten from its parsed entries.
    EXPECT_EQ(file_of(dir, "dispatch_misses.prev.toml"), kOldRunnerFile);
}

// A file that names another game is parked under that game's id instead of going to .prev, so that
// game can find it again.
TEST(EvidenceFiles, AnotherGamesFileIsParkedAndTakenBack) {
    const std::string dir = test_make_temp_dir("park");
    const std::string other = replace_all(kOldRunnerFile, "KTB", "OTHER");
    test_write_file(dir + "/dispatch_misses.toml", other);
    const ForkResult r = launch(dir, [] { runtime_evidence_add(kEvidenceDispatchMisses, 0x4000, 2, ""); });
    EXPECT_NE(r.err.find("[evidence] dispatch_misses.toml belongs to OTHER; parked it as dispatch_misses.OTHER.toml\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(file_of(dir, "dispatch_misses.OTHER.toml"), other);
    EXPECT_EQ(toml_entries(file_of(dir, "dispatch_misses.toml"), "functions", "extra"), std::vector<int64_t>{0x4000});

    // This game's own file, parked by a run of the other game, is taken back when none is present.
    fs::rename(dir + "/dispatch_misses.toml", dir + "/dispatch_misses.KTB.toml");
    const ForkResult back = launch(dir, [] {});
    EXPECT_NE(back.err.find("[evidence] dispatch_misses.toml: 1 entries from 1 earlier session(s) of this build\n"),
              std::string::npos)
        << back.err;
    // The parked file is renamed back, not copied, so no second copy is left to be taken again
    // later.
    EXPECT_FALSE(fs::exists(dir + "/dispatch_misses.KTB.toml"));
}

TEST(EvidenceFiles, ForeignFilesAreNeverReplacedOrDropped) {
    // A game id that cannot name a file goes to ".prev.toml"; an existing parked file is never
    // replaced: the row then stays untouched for the run, and says so.
    const std::string dir = test_make_temp_dir("noreplace");
    // Used in a file name, this id would lead out of the data folder, so the row falls back to
    // .prev.
    const std::string bad = replace_all(kOldRunnerFile, "KTB", "../x");
    test_write_file(dir + "/dispatch_misses.toml", bad);
    const ForkResult r = launch(dir, [] {});
    EXPECT_NE(r.err.find("[evidence] dispatch_misses.toml: its game id cannot name a file; moved 1 entries to "
                         "dispatch_misses.prev.toml\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(file_of(dir, "dispatch_misses.prev.toml"), bad);

    const std::string other = replace_all(kOldRunnerFile, "KTB", "OTHER");
    // Replaces the empty floor_unsafe.toml that the launch above wrote for its own game.
    test_write_file(dir + "/floor_unsafe.toml", other);
    test_write_file(dir + "/floor_unsafe.OTHER.toml", "parked earlier\n");
    const ForkResult blocked = launch(dir, [] {
        // Changes the row and asks for a write, to show that a blocked row ignores the sync and
        // the final write alike.
        runtime_evidence_add(kEvidenceFloorUnsafe, 0x5000, 1, "");
        runtime_evidence_sync(kEvidenceFloorUnsafe);
    });
    EXPECT_NE(blocked.err.find("[evidence] floor_unsafe.toml: cannot move it aside to floor_unsafe.OTHER.toml; this run "
                               "leaves it untouched\n"),
              std::string::npos)
        << blocked.err;
    EXPECT_EQ(file_of(dir, "floor_unsafe.toml"), other);
    EXPECT_EQ(file_of(dir, "floor_unsafe.OTHER.toml"), "parked earlier\n");
}

TEST(EvidenceFiles, AnOversizedFileIsMovedAsDamaged) {
    const std::string dir = test_make_temp_dir("large");
    std::string big = kOldRunnerFile;
    // One byte over the limit, 16777217 in all. The padding is only line breaks, which TOML
    // permits, so size is the sole reason to reject it.
    big.resize((16u << 20) + 1, '\n');
    test_write_file(dir + "/floor_coverage.toml", big);
    const ForkResult r = launch(dir, [] {});
    EXPECT_NE(r.err.find("[evidence] floor_coverage.toml: larger than 16 MiB; moved it to floor_coverage.prev.toml as "
                         "damaged\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(fs::file_size(dir + "/floor_coverage.prev.toml"), big.size());
    EXPECT_TRUE(toml_entries(file_of(dir, "floor_coverage.toml"), "functions", "extra").empty());
}

// Drives the clock and the processor count by hand. With one processor, a sync has finished its
// write by the time it returns. The periodic rewrite needs both a minute since the last one and a
// frame count divisible by 600.
TEST(EvidenceFiles, OneProcessorWritesAtOnceAndThePeriodicRewriteWaitsAMinute) {
    // Static, so that the clock lambda can read it without a capture. The child advances its own
    // copy.
    static double s_now = 1000;
    const std::string dir = test_make_temp_dir("oneproc");
    const ForkResult r = run_forked(
        [&dir] {
            // Both replacements are set before the init, so the module sees them from its start.
            g_evidence_clock = [] { return s_now; };
            g_engine_worker_cpu_count = [] { return 1; };
            runtime_evidence_init();
            runtime_evidence_add(kEvidenceInteriorLabels, 0x6000, 0, "");
            runtime_evidence_sync(kEvidenceInteriorLabels);
            const std::string labels = test_read_file(dir + "/interior_label_misses.toml");
            std::string seen = labels.find("  0x006000, # session 1 frame 0\n") != std::string::npos ? "sync;" : "late;";
            const auto frames_on_disk = [&] { return header_value(test_read_file(dir + "/floor_coverage.toml"), "frames"); };
            s_now += 30;
            for (int i = 0; i < 600; ++i) runtime_evidence_pump();
            seen += frames_on_disk() + ";";     // 30 s: not yet
            s_now += 30;
            // Brings the count to 1199, one short of the second multiple of 600; the single pump
            // after it reaches 1200 and triggers the write.
            for (int i = 0; i < 599; ++i) runtime_evidence_pump();
            seen += frames_on_disk() + ";";     // a minute, but not at a multiple of 600 frames
            runtime_evidence_pump();
            seen += frames_on_disk() + ";";
            diag_side_write(seen);
            return 0;
        },
        ForkEnv{{{"GENESIS_USER_DIR", dir}}, {"GENESIS_EVIDENCE_FRESH"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.side, "sync;0;0;1200;");
}

// Standard error into a pipe while a file-size limit stands in for a full disk (a pipe has no size).
struct StderrToPipe {
    // Keeps the child's real standard error so that finish can put it back.
    int saved = dup(2);
    int fds[2] = {-1, -1};
    StderrToPipe() {
        if (pipe(fds) == 0) dup2(fds[1], 2);
        // With a non-blocking read end, finish cannot hang if another copy of the write end is
        // still open.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    std::string finish() {
        // Restoring descriptor 2 drops one copy of the pipe's write end and the close below drops
        // the other; after that the read loop can reach the end.
        dup2(saved, 2);
        close(fds[1]);
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        return out;
    }
};

// Limits the size of any file this process writes. Going over the limit normally raises SIGXFSZ,
// which ends the process; with the signal ignored, the write fails with an error the module can
// handle. Only the soft limit changes, so a later call can raise it again.
void limit_file_size(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &r);
}

// Checks both kinds of failed write. A background write that fails must leave the old file whole
// and the row marked as changed, so the write at exit still saves the entry. A failing flush
// prints its own message, and the exit write then succeeds in the same way.
TEST(EvidenceFiles, AFullDiskKeepsTheOldFileAndTheChangesForTheFinalWrite) {
    const std::string dir = test_make_temp_dir("full");
    const ForkResult r = launch(dir, [&dir] {
        const std::string path = dir + "/dispatch_misses.toml";
        // Read after the init but before the limit, so this is the content the failed write must
        // leave in place.
        const std::string before = test_read_file(path);
        StderrToPipe err;
        limit_file_size(300);               // no evidence file can be written whole
        runtime_evidence_add(kEvidenceDispatchMisses, 0x7000, 4, "");
        runtime_evidence_sync(kEvidenceDispatchMisses);
        // Allows the worker up to half a second, 100 waits of 5 ms.
        for (int i = 0; i < 100; ++i) {     // the worker's result is folded back by the frame pump
            runtime_evidence_pump();
            usleep(5000);
        }
        std::string seen = test_read_file(path) == before ? "intact;" : "changed;";
        seen += runtime_evidence_dirty(kEvidenceDispatchMisses) ? "dirty;" : "clean;";
        // Lifted before the body returns, because the limit would also apply to the side file and
        // to the final write at exit.
        limit_file_size(RLIM_INFINITY);
        diag_side_write(seen + err.finish());
    });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.side, "intact;dirty;[evidence] write failed; previous files retained, changes kept for retry\n");
    EXPECT_EQ(r.err.find("final write failed"), std::string::npos) << r.err;
    EXPECT_EQ(toml_entries(file_of(dir, "dispatch_misses.toml"), "functions", "extra"), std::vector<int64_t>{0x7000});
    // The failed attempts must not leave half-written temporaries behind.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();

    const ForkResult final_fails = launch(dir, [] {
        runtime_evidence_add(kEvidenceDispatchMisses, 0x7100, 4, "");
        StderrToPipe err;
        limit_file_size(300);
        runtime_evidence_flush();
        limit_file_size(RLIM_INFINITY);
        diag_side_write(err.finish());      // the flush at exit then succeeds
    });
    EXPECT_EQ(final_fails.side, "[evidence] final write failed; changes retained for retry\n");
    // Both launches are present: 0x7000 was read back from the file and 0x7100 was kept through
    // the failed flush.
    EXPECT_EQ(toml_entries(file_of(dir, "dispatch_misses.toml"), "functions", "extra"),
              (std::vector<int64_t>{0x7000, 0x7100}));
}

TEST(EvidenceFiles, ASecondInstanceLeavesTheFilesAlone) {
    const std::string dir = test_make_temp_dir("locked");
    const int fd = open((dir + "/evidence.lock").c_str(), O_RDWR | O_CREAT, 0644);
    // A flock lock belongs to the open file, not to the process, so a child that opens the lock
    // file itself is refused even though it was forked from the holder.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const ForkResult r = launch(dir, [] {
        runtime_evidence_add(kEvidenceDispatchMisses, 0x8000, 1, "");
        runtime_evidence_sync(kEvidenceDispatchMisses);
    });
    // Closing releases the lock, so it must wait until the launch has ended.
    close(fd);
    EXPECT_NE(r.err.find("[evidence] another instance holds the evidence files; this run keeps its evidence in memory "
                         "only\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir + "/dispatch_misses.toml"));
}

// Kills a process that writes without pause, at a different moment in each of twelve rounds, and
// then requires every .toml file in the folder to be complete. The rounds share one folder, so
// each writer starts from what a killed one left.
TEST(EvidenceFiles, KilledWritersLeaveOnlyWholeFiles) {
    const std::string dir = test_make_temp_dir("kill");
    for (int round = 0; round < 12; ++round) {
        ForkEnv env{{{"GENESIS_USER_DIR", dir}}, {"GENESIS_EVIDENCE_FRESH"}};
        std::fflush(stdout);
        // Forks directly, since run_forked waits for the child to end and this one runs until it
        // is killed.
        const pid_t pid = fork();
        if (pid == 0) {
            for (const auto& [k, v] : env.set) setenv(k.c_str(), v.c_str(), 1);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            runtime_evidence_init();
            for (uint32_t a = 0;; a += 2) {
                // Steps through the rows in turn. The round is part of the address, so each round
                // begins with addresses of its own, such as 0x010000 in round 0 and 0x020000 in
                // round 1.
                runtime_evidence_add(static_cast<int>(a / 2 % kEvidenceRows), 0x010000 + a + 0x10000 * round, a, "note");
                runtime_evidence_sync(static_cast<int>(a / 2 % kEvidenceRows));
                runtime_evidence_pump();
            }
        }
        // Spreads the kills between 20 and 60 ms: round 0 waits 20 ms, round 5 59.595 ms and round
        // 6, after the remainder wraps, 27.514 ms.
        usleep(static_cast<useconds_t>(20000 + 7919 * round % 40000));
        // SIGKILL cannot be caught, so neither the exit handler nor any cleanup runs.
        kill(pid, SIGKILL);
        // Once this returns the process is gone and its file locks are released, so the next round
        // can take the folder.
        waitpid(pid, nullptr, 0);
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // Skips the lock file and any temporaries, which may be incomplete after a kill.
            if (name.size() < 5 || name.substr(name.size() - 5) != ".toml") continue;
            const std::string text = test_read_file(e.path().string());
            const char* section = name.rfind("interior", 0) == 0 ? "interior_labels"
                                  : name.rfind("floor_unsafe", 0) == 0 ? "floor_unsafe" : "functions";
            const char* key = std::strcmp(section, "functions") == 0 ? "extra" : "addresses";
            const std::vector<int64_t> entries = toml_entries(text, section, key);
            // The header states how many entries follow, so a file cut short or mixed from two
            // writes would disagree with its parsed list.
            EXPECT_EQ(header_value(text, "entries"), std::to_string(entries.size())) << name << " round " << round;
            ASSERT_EQ(text.substr(text.size() - 2), "]\n") << name;
        }
    }
}

}  // namespace

// A small file the writer never wrote (garbage, a cut copy) is kept aside under its own name before
// the row starts again; one already kept is never replaced.
TEST(EvidenceFiles, ADamagedFileIsKeptAside) {
    const std::string dir = test_make_temp_dir("damaged");
    // The literal is split after \x7f because the E that follows is a hex digit and would be read
    // as part of the escape.
    const std::string garbage = std::string("\x7f" "ELF\x02\x01\x01 not evidence\n", 20);
    test_write_file(dir + "/dispatch_misses.toml", garbage);
    const ForkResult r = launch(dir, [] {});
    EXPECT_NE(r.err.find("[evidence] dispatch_misses.toml: damaged (neither its header nor an entry can be read); kept "
                         "it as dispatch_misses.damaged.toml\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(file_of(dir, "dispatch_misses.damaged.toml"), garbage);
    EXPECT_TRUE(toml_entries(file_of(dir, "dispatch_misses.toml"), "functions", "extra").empty());

    // The first damaged file still holds the only name for keeping one, so this second one cannot
    // be moved. The row is left alone and both files must stay as they are.
    test_write_file(dir + "/dispatch_misses.toml", "also damaged\n");
    const ForkResult again = launch(dir, [] {});
    EXPECT_NE(again.err.find("[evidence] dispatch_misses.toml: cannot move it aside to dispatch_misses.damaged.toml; "
                             "this run leaves it untouched\n"),
              std::string::npos)
        << again.err;
    EXPECT_EQ(file_of(dir, "dispatch_misses.toml"), "also damaged\n");
    EXPECT_EQ(file_of(dir, "dispatch_misses.damaged.toml"), garbage);
}
