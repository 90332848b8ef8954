// Diagnostic session: names and presets, replay segments, gaps under back-pressure, resumed segments and
// pruning, the session log, captured blobs and bug-report archives read back by a standard ZIP reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "persist/diagnostic_session.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vantor::diagnostics::DiagnosticSession;
using vantor::diagnostics::ReplayWriter;
using Bytes = DiagnosticSession::Bytes;

namespace {

// Holds a variable in the environment for the object's lifetime. Declare it before the session it
// is meant for: locals are destroyed in reverse order, so the variable then outlasts that session.
// The destructor unsets the variable and does not put an earlier value back, and name is kept as a
// bare pointer, so the string must outlive the object.
struct ScopedEnv {
    const char* name;
    ScopedEnv(const char* n, const char* v) : name(n) { setenv(n, v, 1); }
    ~ScopedEnv() { unsetenv(name); }
};

// Sorted, because directory_iterator gives entries in no set order.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The gba preset brings flat file names with six digits and strict off, so a full queue makes a
// gap and does not stop the session. The queue is cut from 32 MiB to 1 MiB; tests that need it to
// fill cut it further.
DiagnosticSession::Options plain(const fs::path& dir, const std::string& name = "run") {
    DiagnosticSession::Options o = DiagnosticSession::gba_profile(dir, name);
    o.queue_bytes = 1 << 20;
    return o;
}

// Passed to begin_segment as the callback that builds a segment's first lines from its number. For
// segment 1 the text is 22 bytes long, 16 for the first line and 6 for "SEG 1", which is the
// length the file checks below cut off.
std::string header(uint32_t n) { return "VUZAREZODAZIV 1\nSEG " + std::to_string(n) + "\n"; }

// A standard ZIP reader's view of an archive: "name size" per entry in directory order, after testzip.
std::string zip_listing(const fs::path& archive, const fs::path& extract_to) {
    // Both paths stand in single quotes in the shell command, so neither may contain one. stderr
    // is joined to stdout, so when the Python assertion or the extraction fails, its traceback
    // lands in the returned text and shows up in the failed comparison.
    const std::string cmd = "python3 -c \"import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                            "assert z.testzip() is None; z.extractall(sys.argv[2]); "
                            "print('\\n'.join(i.filename+' '+str(i.file_size) for i in z.infolist()))\" '" +
                            archive.string() + "' '" + extract_to.string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

} // namespace

// A bad name does not throw. The constructor prints one line and leaves a session that exists but
// refuses work with status 3, so callers have to look at recording() or at what each call returns.
TEST(DiagnosticSession, InvalidNamesFailAtConstruction) {
    const fs::path dir = test_make_temp_dir("names");
    for (const char* name : {"", "a/b", "../x"}) {
        testing::internal::CaptureStderr();
        DiagnosticSession s(plain(dir, name));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "Diagnostics stopped: invalid diagnostic session name\n") << name;
        // The same reason comes in three forms: stderr has the prefix and a newline, message() has
        // the prefix alone, and error() is the bare reason, which shutdown() also returns.
        EXPECT_EQ(s.message(), "Diagnostics stopped: invalid diagnostic session name");
        EXPECT_EQ(s.error(), "invalid diagnostic session name");
        EXPECT_EQ(s.status(), 3);
        EXPECT_FALSE(s.recording());
        EXPECT_FALSE(s.begin_segment(header, {}, {}));
        EXPECT_EQ(s.shutdown("note"), std::optional<std::string>("invalid diagnostic session name"));
    }
    // The refused begin_segment and the shutdown note must not have created a file either.
    EXPECT_TRUE(names_in(dir).empty());
}

TEST(DiagnosticSession, PresetValues) {
    const auto gba = DiagnosticSession::gba_profile("/tmp/d", "gba");
    const auto gb = DiagnosticSession::gb_profile("/tmp/d", "gb");
    EXPECT_EQ(gba.directory, fs::path("/tmp/d"));
    EXPECT_EQ(gb.name, "gb");
    // Widening every field to uint64_t lets flags, counts and byte sizes share one table. Rows and
    // expected values are matched by position, so a new preset field needs an entry at the same
    // index in both arrays.
    struct Row {
        uint64_t gba_v, gb_v;
    } rows[] = {{gba.number_digits, gb.number_digits},     {gba.first_segment, gb.first_segment},
                {gba.segment_frames, gb.segment_frames},   {gba.max_segments, gb.max_segments},
                {gba.report_segments, gb.report_segments}, {gba.queue_bytes, gb.queue_bytes},
                {gba.storage_bytes, gb.storage_bytes},     {gba.segment_bytes, gb.segment_bytes},
                {gba.strict, gb.strict},                   {gba.keep_files, gb.keep_files},
                {gba.record, gb.record},                   {gba.blob_overhead, gb.blob_overhead}};
    // Left is gba, right is gb. The byte sizes are 32 and 16 MiB for the queue, 256 and 64 MiB for
    // storage, and 16 MiB for a segment in both.
    const Row expected[] = {{6, 12}, {1, 1}, {600, 600}, {360, 360}, {6, 6}, {33554432, 16777216},
                            {268435456, 67108864}, {16777216, 16777216}, {0, 1}, {0, 1}, {1, 1}, {0, 0}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(rows[i].gba_v, expected[i].gba_v) << "row " << i;
        EXPECT_EQ(rows[i].gb_v, expected[i].gb_v) << "row " << i;
    }
    EXPECT_TRUE(gba.log_preamble.empty() && gb.log_preamble.empty());
}

TEST(DiagnosticSession, SegmentFramesClampedAndEpochRule) {
    const fs::path dir = test_make_temp_dir("frames");
    // A frame count of 0 acts as 1 and 5000 is held to 600, while 7 is taken as given.
    struct Case {
        uint32_t given, acts_as;
    } cases[] = {{0, 1}, {5000, 600}, {7, 7}};
    for (const Case& c : cases) {
        auto o = plain(dir, "c" + std::to_string(c.given));
        o.segment_frames = c.given;
        DiagnosticSession s(o);
        // With no segment open the answer is true even for the session's own epoch and a
        // checkpoint of no bytes.
        EXPECT_TRUE(s.needs_segment(0, 0)); // nothing open
        ASSERT_TRUE(s.begin_segment(header, {}, {}));
        // Within one epoch the count of completed frames decides. With 7 the answer is false
        // before each of frames 0 to 6 and turns true after the seventh completed_frame(), even
        // for a checkpoint of 0 bytes.
        for (uint32_t f = 0; f < c.acts_as; ++f) {
            EXPECT_FALSE(s.needs_segment(s.epoch(), 1000)) << c.given << " frame " << f;
            s.completed_frame();
        }
        EXPECT_TRUE(s.needs_segment(s.epoch(), 0)) << c.given;
    }
    // Another epoch: a new segment only when the checkpoint would not fit the open one.
    auto o = plain(dir, "epoch");
    o.segment_bytes = 1000;
    DiagnosticSession s(o);
    ASSERT_TRUE(s.begin_segment(header, {}, {}));
    // The 600 bytes leave 400 of the segment's 1000, so another epoch's checkpoint of 400 still
    // fits and one of 401 does not. The 22 header bytes are not part of the sum, or 400 would be
    // refused as well.
    ASSERT_TRUE(s.snapshot(std::string(600, 's').data(), 600, 'K'));
    EXPECT_FALSE(s.needs_segment(1, 400));
    EXPECT_TRUE(s.needs_segment(1, 401));
    // A checkpoint larger than a whole segment still answers true; the size is not rejected at
    // this point.
    EXPECT_TRUE(s.needs_segment(1, 1001));
    // The open segment belongs to epoch 0, so 1 is a break and 0 is not.
    EXPECT_TRUE(s.discontinuity(1));
    EXPECT_FALSE(s.discontinuity(0));
}

TEST(DiagnosticSession, SegmentFilesAndNames) {
    const fs::path dir = test_make_temp_dir("segments");
    test_write_file((dir / "src.toml").string(), "[mods]\n");
    // The same steps run under both naming schemes in one folder: "flat-000001.replay" without
    // keep_files, "segment-kept-000000000001.replay" with it.
    for (int keep : {0, 1}) {
        auto o = plain(dir, keep ? "kept" : "flat");
        o.keep_files = static_cast<uint8_t>(keep);
        o.number_digits = keep ? 12 : 6;
        DiagnosticSession s(o);
        // The first list names files to copy and the second gives texts to write. Each lands
        // beside the replay under the replay's full name plus the given suffix.
        ASSERT_TRUE(s.begin_segment(header, {{(dir / "src.toml").string(), ".mods.toml"}}, {{"cfg\n", ".config.ini"}}));
        ASSERT_TRUE(s.line("I 0\n"));
        const ReplayWriter::Part part{"ab", 2, 0};
        ASSERT_TRUE(s.frame(0, &part, 1));
        ASSERT_TRUE(s.snapshot("state", 5, 'C'));
        s.completed_frame();
        // Starting a segment while one is open moves on to the next number; no separate close is
        // needed.
        ASSERT_TRUE(s.begin_segment(header, {}, {}));
        EXPECT_EQ(s.segment(), 2u);
        EXPECT_EQ(s.oldest_segment(), 1u);
        // Shutdown has to come before the reads below, because a background writer puts the queued
        // data on disk. nullopt means that nothing failed.
        EXPECT_EQ(s.shutdown("bye"), std::nullopt);
        // The base leaves off the last digit of the number: eleven zeros or five, then "1" or "2"
        // completes the twelve or six digits.
        const std::string base = keep ? "segment-kept-00000000000" : "flat-00000";
        EXPECT_EQ(s.segment_path(), (dir / (base + "2.replay")).string());
        const std::string first = (dir / (base + "1.replay")).string();
        EXPECT_EQ(test_read_file(first).substr(0, 22), "VUZAREZODAZIV 1\nSEG 1\n");
        // A line() text is stored as given, and the frame's "H" record follows it directly, so
        // records keep the order of the calls.
        EXPECT_NE(test_read_file(first).find("I 0\nH 0 "), std::string::npos);
        // The replay holds just a record of the snapshot with its size, 5; the bytes themselves
        // are in the ".state" file.
        EXPECT_NE(test_read_file(first).find("S 0 5 "), std::string::npos);
        EXPECT_EQ(test_read_file(first + ".state"), "state");
        EXPECT_EQ(test_read_file(first + ".mods.toml"), "[mods]\n");
        EXPECT_EQ(test_read_file(first + ".config.ini"), "cfg\n");
        // The second segment saw no frames, so it is its header and the shutdown note, to which a
        // newline was added.
        EXPECT_EQ(test_read_file((dir / (base + "2.replay")).string()), header(2) + "bye\n");
    }
}

TEST(DiagnosticSession, OversizedCheckpointFailsTheSession) {
    const fs::path dir = test_make_temp_dir("bigcp");
    auto o = plain(dir);
    // With a queue of 4096 bytes a checkpoint of 2047 is accepted and one of 2048, half the queue,
    // is refused. Unlike a refused frame, this ends the session even though strict is off.
    o.queue_bytes = 4096;
    DiagnosticSession s(o);
    ASSERT_TRUE(s.begin_segment(header, {}, {}));
    const std::string half(2048, 'x');
    EXPECT_TRUE(s.snapshot(half.data(), 2047, 'K'));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s.snapshot(half.data(), 2048, 'K'));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.message(), "Diagnostics stopped: machine checkpoint exceeds the replay queue");
    EXPECT_EQ(s.status(), 3);
    EXPECT_FALSE(s.recording());
}

TEST(DiagnosticSession, RefusedFrameMakesAGapThenAMarker) {
    const fs::path dir = test_make_temp_dir("gap");
    // Slows the writer by 50 ms steps so that frames arrive faster than they leave and the
    // 2048-byte queue fills. It stays set for the strict session at the end of the test too.
    ScopedEnv delay("VANTOR_DIAGNOSTICS_TEST_WRITER_DELAY_US", "50000");
    auto o = plain(dir);
    o.queue_bytes = 2048;
    DiagnosticSession s(o);
    ASSERT_TRUE(s.begin_segment(header, {}, {}));
    const std::string payload(200, 'p');
    const ReplayWriter::Part part{payload.data(), payload.size(), 0};
    // Counts accepted frames only. The refused one ends the loop uncounted, and the file must
    // later hold exactly this many.
    int queued = 0;
    while (s.frame(static_cast<uint64_t>(queued), &part, 1)) ++queued;
    // One refusal closes the segment and counts one gap, but status 1 is not the stopped state 3:
    // the session can carry on once the queue has drained.
    EXPECT_EQ(s.gaps(), 1u);
    EXPECT_TRUE(s.has_gap());
    EXPECT_FALSE(s.segment_open());
    EXPECT_EQ(s.status(), 1);
    EXPECT_FALSE(s.ready()); // not yet half free
    // While the gap lasts, further frames are turned away as well; this one must not appear in the
    // file.
    EXPECT_FALSE(s.frame(99, &part, 1));
    // Polls with a deadline, so a writer that never catches up fails the has_gap() check below and
    // does not hang the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!s.ready() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(s.has_gap());
    EXPECT_EQ(s.shutdown(""), std::nullopt);
    const std::string text = test_read_file((dir / "run-000001.replay").string());
    ASSERT_GE(text.size(), 2u);
    // The marker is the last thing in the file, which also shows that an empty shutdown note
    // writes nothing.
    EXPECT_EQ(text.substr(text.size() - 2), "G\n");
    size_t frames = 0;
    // The leading newline restricts the search to line starts, and ++at steps past each match so
    // that it is not found again.
    for (size_t at = 0; (at = text.find("\nH ", at)) != std::string::npos; ++at) ++frames;
    EXPECT_EQ(frames, static_cast<size_t>(queued));

    // strict: the same refusal stops the session.
    auto so = plain(dir, "strict");
    so.queue_bytes = 2048;
    // With strict on, the full queue ends the session with status 3, and no gap is counted.
    so.strict = 1;
    DiagnosticSession strict(so);
    ASSERT_TRUE(strict.begin_segment(header, {}, {}));
    testing::internal::CaptureStderr();
    while (strict.frame(0, &part, 1)) {
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Diagnostics stopped: background writer queue is full.\n");
    EXPECT_EQ(strict.gaps(), 0u);
    EXPECT_EQ(strict.status(), 3);
    EXPECT_EQ(strict.message(), "Diagnostics stopped: background writer queue is full.");
}

TEST(DiagnosticSession, ResumedSegmentsArePrunedAndNumbersContinue) {
    const fs::path dir = test_make_temp_dir("resume");
    char name[64];
    // 400 segments are 40 more than the preset's max_segments of 360. Each has a ".state" file
    // that must go with it.
    for (int i = 1; i <= 400; ++i) {
        std::snprintf(name, sizeof name, "segment-game-%012d.replay", i);
        test_write_file((dir / name).string(), std::string(100, 'r'));
        test_write_file((dir / (std::string(name) + ".state")).string(), std::string(50, 's'));
    }
    test_write_file((dir / "segment-game-x1.replay").string(), "not ours");      // not a number
    test_write_file((dir / "segment-other-000000000001.replay").string(), "other"); // another session
    {
        DiagnosticSession s(DiagnosticSession::gb_profile(dir, "game"));
        // The constructor already prunes: 400 - 360 = 40, so 41 to 400 stay.
        EXPECT_EQ(s.oldest_segment(), 41u);
        EXPECT_EQ(s.segment(), 400u);
        ASSERT_TRUE(s.begin_segment(header, {}, {}));
        EXPECT_EQ(s.segment(), 401u); // after the highest kept, never over it
        // Opening 401 would make 361 segments, so 41 goes as well.
        EXPECT_EQ(s.oldest_segment(), 42u);
        EXPECT_EQ(s.shutdown(""), std::nullopt);
    }
    // Replay and ".state" must agree for each number. 401 has a ".state" file too, though no
    // snapshot was taken in it.
    for (int i = 1; i <= 401; ++i) {
        std::snprintf(name, sizeof name, "segment-game-%012d.replay", i);
        EXPECT_EQ(fs::exists(dir / name), i >= 42) << i;
        EXPECT_EQ(fs::exists(dir / (std::string(name) + ".state")), i >= 42) << i;
    }
    EXPECT_TRUE(fs::exists(dir / "segment-game-x1.replay"));
    EXPECT_TRUE(fs::exists(dir / "segment-other-000000000001.replay"));

    // A storage budget smaller than the files: fewer remain, counted with their ".state" files.
    auto o = DiagnosticSession::gb_profile(dir, "game");
    // The budget is 1500 bytes. Segment 401 is just its 24-byte header with a ".state" that
    // received no snapshot; nine older ones at 100 + 50 bytes bring the sum to 1374, and a tenth
    // would make 1524. That leaves ten segments.
    o.storage_bytes = 150 * 10;
    { DiagnosticSession s(o); }
    // The "0" in the prefix keeps "segment-game-x1.replay" out of the count.
    int left = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("segment-game-0", 0) == 0) ++left;
    EXPECT_EQ(left, 20); // ten segments of two files each
}

TEST(DiagnosticSession, SessionLogLinesLimitAndKeptLogs) {
    const fs::path dir = test_make_temp_dir("log");
    // Ten old logs and the session's own make eleven, of which eight are kept. The name "zlog"
    // sorts after the "old" names, so the session's own log is not among those removed.
    for (int i = 0; i < 10; ++i) test_write_file((dir / ("session-old" + std::to_string(i) + ".log")).string(), "x");
    auto o = DiagnosticSession::gb_profile(dir, "zlog");
    o.log_preamble = "PRE\n";
    DiagnosticSession s(o);
    s.log("hello");
    // A line longer than 4096 characters is cut to 4096, without its stamp and newline.
    s.log(std::string(5000, 'y'));
    // Log lines are written in the background; without the drain the file could be read before
    // they are in it.
    s.drain();
    const std::string text = test_read_file((dir / "session-zlog.log").string());
    // '#' stands for a digit.
    const std::string stamp = "########-######-################ ";
    const std::string shape = "PRE\n" + stamp + "hello\n" + stamp + std::string(4096, 'y') + "\n";
    // The lengths are compared first, so text[i] stays in range in the loop.
    bool shaped = text.size() == shape.size();
    for (size_t i = 0; shaped && i < shape.size(); ++i)
        shaped = shape[i] == '#' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0 : text[i] == shape[i];
    EXPECT_TRUE(shaped) << text.substr(0, 80);
    int logs = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".log") ++logs;
    EXPECT_EQ(logs, 8);
    EXPECT_TRUE(fs::exists(dir / "session-zlog.log")); // the greatest name stays
    // Past 1 MiB further lines are dropped.
    for (int i = 0; i < 300; ++i) {
        s.log(std::string(4096, 'z'));
        if (i % 50 == 0) s.drain();
    }
    s.drain();
    const uintmax_t size = fs::file_size(dir / "session-zlog.log");
    // The line that crosses the limit is still written whole, so the file ends a little above 1
    // MiB. A line takes 33 + 4096 + 1 = 4130 bytes, and the upper bound leaves room for two.
    EXPECT_GT(size, 1u << 20);
    EXPECT_LT(size, (1u << 20) + 2 * 4200);
    EXPECT_EQ(s.shutdown(""), std::nullopt);
}

TEST(DiagnosticSession, CapturedBlobs) {
    const fs::path dir = test_make_temp_dir("blob");
    auto o = plain(dir);
    o.segment_frames = 3;
    DiagnosticSession s(o);
    const auto main_thread = std::this_thread::get_id();
    std::thread::id encoder_thread;
    // Joins its arguments with "|", so the file shows exactly what the session handed over. It
    // runs on another thread and captures by reference, so encoder_thread may be read only after a
    // drain.
    auto encoder = [&](const Bytes& start, const Bytes& inputs, uint64_t epoch, uint32_t frames, const Bytes& end) {
        encoder_thread = std::this_thread::get_id();
        std::string t = std::string(start.begin(), start.end()) + "|" + std::string(inputs.begin(), inputs.end()) +
                        "|" + std::to_string(epoch) + "|" + std::to_string(frames) + "|" +
                        std::string(end.begin(), end.end());
        return Bytes(t.begin(), t.end());
    };
    // Wraps a state in a callable, so the session asks for it only when it needs it. The texts
    // "never" and "unused" below must therefore never reach a file.
    auto state = [](const char* t) { return [t] { return Bytes(t, t + std::strlen(t)); }; };
    // Closed before any frame completed: nothing written, no number used.
    s.capture_begin(5, Bytes{'a'}, state("S0"), encoder);
    // Closing a blob with no completed frame discards it, and the next blob still gets number 1.
    s.finish_blob(state("E0"));
    s.drain();
    EXPECT_EQ(s.segment(), 0u);
    EXPECT_TRUE(names_in(dir).empty());
    // Three frames close the blob by themselves.
    for (char c : {'x', 'y', 'z'}) {
        // The start state is taken when the blob opens, so "START" appears once although it is
        // offered in each frame. The one-byte inputs pile up to "xyz".
        s.capture_begin(7, Bytes{static_cast<uint8_t>(c)}, state("START"), encoder);
        s.capture_begin(7, Bytes{'!'}, state("never"), encoder); // same frame: the record is kept once
        // This completes the frame. At the third one segment_frames is reached, the end state is
        // taken and the blob is queued.
        s.capture_end(state("END"));
    }
    s.drain();
    EXPECT_EQ(s.segment(), 1u);
    EXPECT_EQ(test_read_file((dir / "run-000001.replay").string()), "START|xyz|7|3|END");
    EXPECT_NE(encoder_thread, main_thread);
    // An epoch change closes the open blob with an empty end state.
    s.capture_begin(8, Bytes{'q'}, state("B"), encoder);
    s.capture_end(state("unused"));
    // Epoch 9 differs from the open blob's 8, so that blob is closed after its single frame. By
    // now no end state for epoch 8 can be asked for, hence nothing after the last "|".
    s.capture_begin(9, Bytes{'r'}, state("C"), encoder);
    s.drain();
    EXPECT_EQ(test_read_file((dir / "run-000002.replay").string()), "B|q|8|1|");
    testing::internal::CaptureStderr();
    // The open blob began with a record of one byte. A record of two bytes in it breaks the fixed
    // record size and stops the session, whereas the repeated one-byte record above was merely
    // ignored.
    s.capture_begin(9, Bytes{'r', 'r'}, state("C"), encoder);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.message(), "Diagnostics stopped: invalid diagnostic input boundary");
}

TEST(DiagnosticSession, BugReportArchive) {
    const fs::path dir = test_make_temp_dir("report");
    auto o = DiagnosticSession::gb_profile(dir, "game");
    o.log_preamble = "log start\n";
    DiagnosticSession s(o);
    // Ten segments, of which a report takes the preset's last six, 5 to 10.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(s.begin_segment(header, {}, {}));
        ASSERT_TRUE(s.snapshot("cp", 2, 'K'));
    }
    std::vector<uint32_t> pixels = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00123456, 0x00ABCDEF, 0x00000000};
    const Bytes state = {'s', 't'};
    // The path is returned before the archive is finished; the writer builds it, so drain() must
    // come before it is opened.
    const fs::path archive = s.report(state, pixels.data(), 6, 3, 2, "it broke");
    ASSERT_FALSE(archive.empty());
    s.drain();
    EXPECT_EQ(archive.filename(), "bug-report-game-000000000001.zip");
    EXPECT_EQ(s.message(), "Saved bug report: bug-report-game-000000000001.zip");
    const fs::path out = dir / "extract";
    // The entry order is part of the check. The screenshot is 11 header bytes plus 6 pixels of 3
    // bytes, 29 in all, and the log is the ten bytes of its preamble.
    std::string expected = "report.txt 8\ncurrent.state 2\nscreenshot.ppm 29\nsession.log 10\n";
    char name[64];
    for (int i = 5; i <= 10; ++i) {
        std::snprintf(name, sizeof name, "segment-game-%012d.replay", i);
        const std::string body = test_read_file((dir / name).string());
        expected += std::string("replays/") + name + " " + std::to_string(body.size()) + "\n";
        expected += std::string("replays/") + name + ".state 2\n";
    }
    // The listing also extracts the archive to out, so it has to run before the reads below.
    EXPECT_EQ(zip_listing(archive, out), expected);
    EXPECT_EQ(test_read_file((out / "report.txt").string()), "it broke");
    // Pixels are 0x00RRGGBB and come out as R, G, B: 0x00123456 becomes 12 34 56. The length is
    // given because the text contains NUL bytes.
    EXPECT_EQ(test_read_file((out / "screenshot.ppm").string()),
              std::string("P6\n3 2\n255\n\xFF\0\0\0\xFF\0\0\0\xFF\x12\x34\x56\xAB\xCD\xEF\0\0\0", 29));
    std::snprintf(name, sizeof name, "segment-game-%012d.replay", 7);
    EXPECT_EQ(test_read_file((out / "replays" / name).string()), test_read_file((dir / name).string()));

    // Screenshots that do not fit, an empty state and an empty note.
    struct Shot {
        const uint32_t* px;
        size_t count;
        uint32_t w, h;
    } shots[] = {{pixels.data(), 4097, 4097, 1}, {nullptr, 6, 3, 2}, {pixels.data(), 5, 3, 2}};
    std::vector<uint32_t> wide(4097);
    // Replaces the six-pixel pointer by a buffer of 4097, so the count is true and the width alone
    // is the reason to leave the picture out.
    shots[0].px = wide.data();
    for (const Shot& shot : shots) {
        const fs::path a = s.report({}, shot.px, shot.count, shot.w, shot.h, "");
        s.drain();
        const std::string listing = zip_listing(a, dir / ("x" + a.stem().string()));
        // Comparing rfind(text, 0) with 0 tests for a prefix. An empty note still gives an entry
        // of 0 bytes, while the empty state and the unusable screenshot are left out and the
        // report goes on without them.
        EXPECT_EQ(listing.rfind("report.txt 0\nsession.log", 0), 0u) << listing;
    }
    // Only the two greatest reports remain.
    std::set<std::string> reports;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".zip") reports.insert(e.path().filename().string());
    // One report above and three here make four, so 1 and 2 have been removed.
    EXPECT_EQ(reports, (std::set<std::string>{"bug-report-game-000000000003.zip", "bug-report-game-000000000004.zip"}));
    EXPECT_EQ(s.shutdown(""), std::nullopt);

    // A later session numbers its reports after the kept ones.
    DiagnosticSession next(o);
    // Numbering goes on from the highest report on disk, 4, so an earlier name is not used again.
    EXPECT_EQ(next.report({}, nullptr, 0, 0, 0, "n").filename(), "bug-report-game-000000000005.zip");
}

TEST(DiagnosticSession, SymlinkedLogFailsTheReport) {
    const fs::path dir = test_make_temp_dir("link");
    DiagnosticSession s(DiagnosticSession::gb_profile(dir, "game"));
    test_write_file((dir / "elsewhere.txt").string(), "secret");
    // The session created its log on construction. It is swapped for a link while the session
    // lives, and the report that packs the log must not follow it.
    fs::remove(dir / "session-game.log");
    fs::create_symlink(dir / "elsewhere.txt", dir / "session-game.log");
    const fs::path archive = s.report({}, nullptr, 0, 0, 0, "note");
    // A path comes back although the report is going to fail, since the failure happens on the
    // writer and is visible only after the drain.
    ASSERT_FALSE(archive.empty());
    s.drain();
    // Neither the finished name nor the ".partial" one may be left behind, and the failure stops
    // the whole session, not just this report.
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(fs::exists(archive.string() + ".partial"));
    EXPECT_EQ(s.status(), 3);
    EXPECT_EQ(s.message(), "Diagnostics stopped: replay file write failed");
    EXPECT_EQ(s.shutdown(""), std::optional<std::string>("replay file write failed"));
}

TEST(DiagnosticSession, ShutdownGivesUpOnAStuckWriter) {
    const fs::path dir = test_make_temp_dir("stuck");
    // Holds the writer back for 5.6 seconds, longer than the 5 seconds that shutdown waits at
    // least.
    ScopedEnv start("VANTOR_DIAGNOSTICS_TEST_WRITER_START_DELAY_US", "5600000");
    auto o = plain(dir);
    o.queue_bytes = 2048;
    DiagnosticSession s(o);
    ASSERT_TRUE(s.begin_segment(header, {}, {}));
    const std::string payload(200, 'p');
    const ReplayWriter::Part part{payload.data(), payload.size(), 0};
    // Fills the queue until a frame is refused, so there is no room for the final note either.
    while (s.frame(0, &part, 1)) {
    }
    const auto t0 = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    const auto result = s.shutdown("final note");
    const std::string err = testing::internal::GetCapturedStderr();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The lower bound shows that shutdown really waited for the writer. The upper one is loose, so
    // a busy machine does not fail the test.
    EXPECT_GE(waited, 5.0);
    EXPECT_LT(waited, 30.0);
    EXPECT_EQ(err, "Diagnostics stopped: replay disk writer fell behind; bounded queue full\n");
    EXPECT_EQ(result, std::optional<std::string>("replay disk writer fell behind; bounded queue full"));
    EXPECT_EQ(test_read_file((dir / "run-000001.replay").string()).find("final note"), std::string::npos);
}
