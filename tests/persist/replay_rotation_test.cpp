// Feedback replay rotation cut short: a begin killed (SIGKILL) after each of its steps on disk, an
// empty or cut report left by a kill, and a rotation an earlier build left half done. The next begin
// must find every older set whole and record again. Names that hold no regular file, and links.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "persist/replay_writer.h"
#include "tests/support/test_support.h"

using vantor::diagnostics::ReplayWriter;

namespace {

const char* const kSuffixes[] = {"", ".sav", ".config.ini", ".mods.toml", ".mods.txt"};
const std::string kMagic = "VUZAREZODAZIV 1\n";

std::string gen_name(const std::string& path, int g) {
    return g ? path + ".previous-" + std::to_string(g) : path;
}

// A whole set of the fixture: every file names its set.
void make_set(const std::string& main, const std::string& tag) {
    for (const char* s : kSuffixes) test_write_file(main + s, (*s ? "" : kMagic) + "set-" + tag + s);
}

// What the begins below write: the given header and two inline sidecars.
bool begin_run(const std::string& path, const std::string& name) {
    auto w = ReplayWriter::create(ReplayWriter::Format::Feedback);
    if (!w) return false;
    w->begin(path, kMagic + name + "\n", {}, {{"config", path + ".config.ini"}, {"mods", path + ".mods.txt"}});
    w->end();
    return w->shutdown() == nullptr;
}

// The set at main: "killed"/"next" for a set a begin above wrote, the fixture tag for a fixture set
// (checked whole), or "" when the set is missing or not whole.
std::string set_at(const std::string& main) {
    const std::string text = test_read_file(main);
    if (text.rfind(kMagic + "set-", 0) == 0) {
        const std::string tag = text.substr(kMagic.size() + 4);
        for (const char* s : kSuffixes)
            if (*s && test_read_file(main + s) != "set-" + tag + s) return "";
        return tag;
    }
    for (const char* name : {"killed", "next"}) {
        if (text != kMagic + name + "\n") continue;
        const bool whole = test_read_file(main + ".config.ini") == "config" &&
                           test_read_file(main + ".mods.txt") == "mods" && std::filesystem::exists(main + ".sav") &&
                           test_read_file(main + ".sav").empty() && !std::filesystem::exists(main + ".mods.toml");
        return whole ? name : "";
    }
    return "";
}

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Runs a begin in a child process killed after step `step`; true when the kill happened.
bool killed_begin(const std::string& path, int step) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("VANTOR_DIAGNOSTICS_TEST_BEGIN_KILL_STEP", std::to_string(step).c_str(), 1);
        _exit(begin_run(path, "killed") ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) ? WTERMSIG(status) == SIGKILL : WEXITSTATUS(status) == 0) << step;
    return WIFSIGNALED(status);
}

} // namespace

TEST(ReplayRotation, BeginKilledAfterEachStepLosesNoSet) {
    int step = 1;
    for (;; ++step) {
        const std::string dir = test_make_temp_dir("kill");
        const std::string path = dir + "/KTB-feedback.replay";
        for (int g = 0; g < 3; ++g) make_set(gen_name(path, g), std::to_string(g));
        const bool killed = killed_begin(path, step);
        ASSERT_TRUE(begin_run(path, "next")) << "step " << step;
        EXPECT_EQ(set_at(path), "next") << "step " << step;
        // The killed begin's set counts from the step its header reached the file; no set before it is lost.
        const std::vector<std::string> older = {set_at(gen_name(path, 1)), set_at(gen_name(path, 2))};
        const std::vector<std::string> expected = step >= 24 ? std::vector<std::string>{"killed", "0"}
                                                             : std::vector<std::string>{"0", "1"};
        EXPECT_EQ(older, expected) << "step " << step;
        std::set<std::string> files;
        const std::string sets[] = {"next", expected[0], expected[1]};
        for (int g = 0; g < 3; ++g)
            for (const char* s : kSuffixes)  // the begins above write no ".mods.toml"
                if (sets[g].size() == 1 || std::string(s) != ".mods.toml") files.insert(gen_name("KTB-feedback.replay", g) + s);
        EXPECT_EQ(names_in(dir), files) << "step " << step << ": no journal, temporary or stray sidecar";
        if (!killed) break;
        ASSERT_LT(step, 64);
    }
    // The journal and three sets of five files (19 steps), then two sidecars, the main file, its blob
    // and its header: the 25th step is never reached.
    EXPECT_EQ(step, 25);
}

TEST(ReplayRotation, EmptyReportIsDroppedAndACutOneMovedAside) {
    struct Case {
        const char* current;   // the main file a kill left
        bool moved;            // moved aside as ".previous-1", else dropped with its sidecars
    } cases[] = {{"", false}, {"VUZAREZ", true}, {"VUZAREZODAZIV 1\n", true}, {"VUZAREZODAZIV 1\nBUILD 1", true}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string dir = test_make_temp_dir("cut");
        const std::string path = dir + "/r" + std::to_string(n++) + ".replay";
        test_write_file(path, c.current);
        test_write_file(path + ".sav", "cur.sav");
        test_write_file(path + ".config.ini", "cur.config.ini");
        make_set(gen_name(path, 1), "1");
        make_set(gen_name(path, 2), "2");
        ASSERT_TRUE(begin_run(path, "next")) << c.current;
        EXPECT_EQ(set_at(path), "next") << c.current;
        if (c.moved) {
            EXPECT_EQ(test_read_file(gen_name(path, 1)), c.current);
            EXPECT_EQ(test_read_file(gen_name(path, 1) + ".sav"), "cur.sav");
            EXPECT_EQ(test_read_file(gen_name(path, 1) + ".config.ini"), "cur.config.ini");
            EXPECT_FALSE(std::filesystem::exists(gen_name(path, 1) + ".mods.txt"));
            EXPECT_EQ(set_at(gen_name(path, 2)), "1");
        } else {
            // Nothing to move aside: the older sets stay where they are.
            EXPECT_EQ(set_at(gen_name(path, 1)), "1");
            EXPECT_EQ(set_at(gen_name(path, 2)), "2");
        }
    }
}

TEST(ReplayRotation, RotationAnEarlierBuildLeftHalfDoneIsFinished) {
    // That build kept no journal and moved each set's sidecars ahead of its main file; killed after
    // moving some of them, the set was split over two names.
    struct Case {
        int from;                         // the set being moved: 1 (to ".previous-2") or 0
        std::vector<const char*> moved;   // its sidecars already at the next name
    } cases[] = {{0, {".sav"}}, {0, {".sav", ".config.ini", ".mods.toml", ".mods.txt"}}, {1, {".sav", ".config.ini"}}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string dir = test_make_temp_dir("legacy");
        const std::string path = dir + "/r" + std::to_string(n++) + ".replay";
        make_set(path, "0");
        make_set(gen_name(path, 1), "1");
        if (c.from == 0)  // set 1 was moved whole before
            for (const char* s : kSuffixes) std::filesystem::rename(gen_name(path, 1) + s, gen_name(path, 2) + s);
        for (const char* s : c.moved) std::filesystem::rename(gen_name(path, c.from) + s, gen_name(path, c.from + 1) + s);
        ASSERT_TRUE(begin_run(path, "next")) << n;
        EXPECT_EQ(set_at(path), "next") << n;
        EXPECT_EQ(set_at(gen_name(path, 1)), "0") << n;
        EXPECT_EQ(set_at(gen_name(path, 2)), "1") << n;
    }
}

namespace {

// The begin's line when it was refused, or "" when it recorded.
std::string begin_line(const std::string& path, const std::string& name) {
    auto w = ReplayWriter::create(ReplayWriter::Format::Feedback);
    if (!w) return "no writer";
    w->begin(path, kMagic + name + "\n", {}, {{"config", path + ".config.ini"}, {"mods", path + ".mods.txt"}});
    w->end();
    const char* shut = w->shutdown();
    const char* why = w->failure();
    return why ? why : shut ? shut : "";
}

// Every entry of the folder: its kind and, for a regular file, its text.
std::map<std::string, std::string> folder_state(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        struct stat st{};
        lstat(e.path().c_str(), &st);
        out[name] = S_ISREG(st.st_mode) ? "file:" + test_read_file(e.path().string())
                                         : "mode:" + std::to_string(st.st_mode & S_IFMT);
    }
    return out;
}

} // namespace

// Something other than a regular file at any name of the three sets or the journal (a FIFO, a copy of
// a device node, a folder, a link loop) refuses the rotation with its line; nothing is moved or removed.
TEST(ReplayRotation, WhatIsNoRegularFileIsLeftWhereItIs) {
    const bool root = geteuid() == 0;
    if (!root) std::fprintf(stderr, "not root: the device node copies (mknod) are skipped\n");
    struct Kind {
        const char* name;
        const char* line;  // after the name
    } kinds[] = {{"fifo", " is not a regular file"},
                 {"device", " is not a regular file"},
                 {"folder", " is a directory"},
                 {"loop", ""}};
    std::vector<std::string> names;
    for (int g = 0; g < 3; ++g)
        for (const char* s : kSuffixes) names.push_back(gen_name("KTB-feedback.replay", g) + s);
    names.push_back("KTB-feedback.replay.rotation");
    for (const Kind& k : kinds) {
        if (!root && std::string(k.name) == "device") continue;
        for (const std::string& name : names) {
            SCOPED_TRACE(std::string(k.name) + " at " + name);
            const std::string dir = test_make_temp_dir("odd");
            const std::string path = dir + "/KTB-feedback.replay";
            for (int g = 0; g < 3; ++g) make_set(gen_name(path, g), std::to_string(g));
            const std::string at = dir + "/" + name;
            std::filesystem::remove(at);
            if (std::string(k.name) == "fifo") {
                ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
            }
            if (std::string(k.name) == "device") {
                ASSERT_EQ(mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
            }
            if (std::string(k.name) == "folder") {
                ASSERT_TRUE(std::filesystem::create_directory(at));
            }
            if (std::string(k.name) == "loop") {
                ASSERT_EQ(symlink(name.c_str(), at.c_str()), 0);
            }
            const auto before = folder_state(dir);
            const std::string line = *k.line ? "replay file write failed: " + at + k.line
                                             : "replay file write failed: cannot write " + at +
                                                   ": Too many levels of symbolic links";
            EXPECT_EQ(begin_line(path, "next"), line);
            EXPECT_EQ(folder_state(dir), before);
        }
    }
}

// A symlink at any name stays a link: the file it names is rotated (moved, replaced or dropped), in
// the same file system or in another one (copied there through the store).
TEST(ReplayRotation, ALinkedNameStaysALink) {
    std::vector<std::string> elsewhere = {test_make_temp_dir("targets")};
    struct stat tmp{}, shm{};
    const std::string shm_dir = "/dev/shm/gridholt-rotation-" + std::to_string(getpid());
    if (stat("/dev/shm", &shm) == 0 && stat(elsewhere[0].c_str(), &tmp) == 0 && shm.st_dev != tmp.st_dev &&
        std::filesystem::create_directory(shm_dir))
        elsewhere.push_back(shm_dir);
    else
        std::fprintf(stderr, "no second file system at /dev/shm: links across file systems are not tried\n");
    for (const std::string& targets : elsewhere)
        for (int g = 0; g < 3; ++g)
            for (const char* s : kSuffixes) {
                const std::string name = gen_name("KTB-feedback.replay", g) + s;
                SCOPED_TRACE(name + " -> " + targets);
                const std::string dir = test_make_temp_dir("linked");
                const std::string path = dir + "/KTB-feedback.replay";
                for (int k = 0; k < 3; ++k) make_set(gen_name(path, k), std::to_string(k));
                const std::string at = dir + "/" + name;
                const std::string target = targets + "/" + std::to_string(getpid()) + "-" + name;
                std::filesystem::copy_file(at, target);
                std::filesystem::remove(at);
                ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0);
                ASSERT_EQ(begin_line(path, "next"), "");
                EXPECT_TRUE(std::filesystem::is_symlink(at));
                EXPECT_EQ(set_at(path), "next");
                EXPECT_EQ(set_at(gen_name(path, 1)), "0");
                EXPECT_EQ(set_at(gen_name(path, 2)), "1");
                std::filesystem::remove(target);
            }
    if (elsewhere.size() > 1) std::filesystem::remove_all(shm_dir);
}
