// Desktop file pickers over the fake dialog programs in fakes/: desktop choice, command lines,
// results, failure lines and the child's environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/child_process.h"
#include "launcher/file_pickers.h"
#include "launcher/ui/message_box.h"
#include "launcher/platform.h"
#include "tests/support/test_support.h"

namespace {

std::vector<std::pair<std::string, std::string>> g_boxes;
// Takes the place of the real message box and keeps title and text in order. Null becomes "",
// since a std::string must not be built from a null pointer.
void record_box(const char* title, const char* text) { g_boxes.emplace_back(title ? title : "", text ? text : ""); }

// Puts the fakes first on PATH (or a PATH of fakes alone) and clears the FAKE_ settings; the old
// environment comes back afterwards.
class Pickers : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is changed, and only if set; a variable that was unset has no
        // entry and therefore ends up unset again.
        for (const char* v : {"PATH", "XDG_SESSION_DESKTOP", "XDG_CURRENT_DESKTOP", "LD_PRELOAD", "GTK_PATH",
                              "VANTOR_HOST_LD_LIBRARY_PATH"})
            if (const char* s = getenv(v)) saved_.emplace_back(v, s);
        dir_ = test_make_temp_dir("pickers");
        log_ = dir_ + "/log";
        fakes_ = test_source_path("tests/launcher/fakes");
        // The system folders stay behind the fakes, so ordinary commands are still found while the
        // dialog programs come from the fakes first.
        setenv("PATH", (fakes_ + ":/usr/bin:/bin").c_str(), 1);
        setenv("FAKE_LOG", log_.c_str(), 1);
        // The desktop variables go too, otherwise the choice between kdialog and zenity would
        // depend on the machine running the tests.
        for (const char* v : {"FAKE_OUT", "FAKE_ERR", "FAKE_EXIT", "FAKE_SLEEP", "FAKE_SIGNAL", "FAKE_IGNORE_TERM", "FAKE_KDIALOG_EXIT",
                              "FAKE_ZENITY_EXIT", "XDG_SESSION_DESKTOP", "XDG_CURRENT_DESKTOP"})
            unsetenv(v);
        g_boxes.clear();
        g_launcher_message_box_hook = record_box;
    }
    void TearDown() override {
        g_launcher_message_box_hook = nullptr;
        // Everything is unset first and the saved values are put back after, which also removes
        // variables that a test added. The other FAKE_ settings may stay, as the next SetUp clears
        // them.
        for (const char* v : {"XDG_SESSION_DESKTOP", "XDG_CURRENT_DESKTOP", "LD_PRELOAD", "GTK_PATH",
                              "VANTOR_HOST_LD_LIBRARY_PATH", "FAKE_LOG"})
            unsetenv(v);
        for (auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    // The logged lines with a prefix ("arg=", "env=", "prog=").
    std::vector<std::string> logged(const std::string& prefix) {
        // The log grows with each program started, so lines come back in the order of the runs. A
        // test that wants one run's lines deletes the log before it.
        std::vector<std::string> out;
        std::istringstream in(test_read_file(log_));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
    // The null title makes the picker use its default, "Select file". `size` can be given smaller
    // than the real buffer to test the length limit.
    int pick(const std::vector<const char*>& patterns, char* out, int size = 1024, const char* label = "ROM") {
        return launcher_try_pick_file(nullptr, patterns.data(), int(patterns.size()), label, out, size);
    }
    std::string dir_, log_, fakes_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

// A stop signal while a dialog waits for the user ends the dialog at once, as nothing chosen.
int s_stop_after;  // stop checks answered "no" before the first "yes"
// With the counter at 3 the first three checks answer no and the fourth yes. It keeps answering
// yes from then on, because the counter only falls.
int stop_soon() { return s_stop_after-- <= 0; }

TEST_F(Pickers, AStopSignalEndsAWaitingDialog) {
    // The fake would sleep for 60 seconds, so finishing within the 30 allowed below proves that it
    // was ended early, with ample room for a slow machine.
    setenv("FAKE_SLEEP", "60", 1);
    setenv("FAKE_OUT", "/tmp/never.bin\\n", 1);
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    for (bool ignores_term : {false, true}) {
        SCOPED_TRACE(ignores_term ? "the dialog ignores SIGTERM: it is killed" : "the dialog ends on SIGTERM");
        ignores_term ? setenv("FAKE_IGNORE_TERM", "1", 1) : unsetenv("FAKE_IGNORE_TERM");
        // Set again for each round, since the previous one used the counter up.
        s_stop_after = 3;
        launcher_platform_set_stop_check(stop_soon);
        // Starts with old content, to show that an interrupted pick empties the buffer.
        char out[256] = "x";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(pick({"*.bin"}, out, sizeof out), 0);
        // The check is global to the platform code, so it is removed as soon as the pick returns.
        launcher_platform_set_stop_check(nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "ended at all";
        EXPECT_STREQ(out, "");
        EXPECT_TRUE(g_boxes.empty());
    }
}

TEST_F(Pickers, DesktopChoice) {
    struct Case {
        const char* session;  // null: unset
        const char* current;
        int kdialog;
    } cases[] = {
        {"", "KDE", 1}, {nullptr, "ubuntu:GNOME", 0}, {"lxqt", nullptr, 1}, {"plasmawayland", "GNOME", 1},
        {nullptr, nullptr, 0}, {"gnome", "KDE", 0},
    };
    // The session variable wins when both are set: "gnome" with KDE gives zenity, "plasmawayland"
    // with GNOME gives kdialog. An empty session counts as none, so KDE then decides.
    for (const Case& c : cases) {
        c.session ? setenv("XDG_SESSION_DESKTOP", c.session, 1) : unsetenv("XDG_SESSION_DESKTOP");
        c.current ? setenv("XDG_CURRENT_DESKTOP", c.current, 1) : unsetenv("XDG_CURRENT_DESKTOP");
        EXPECT_EQ(linux_desktop_prefers_kdialog(), c.kdialog)
            << (c.session ? c.session : "(unset)") << " / " << (c.current ? c.current : "(unset)");
    }
    // The open picker follows it: kdialog on KDE, zenity elsewhere.
    setenv("FAKE_OUT", "/roms/a.bin\n", 1);
    char out[1024];
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    unsetenv("XDG_SESSION_DESKTOP");
    EXPECT_EQ(pick({"*.bin"}, out), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_EQ(pick({"*.bin"}, out), 1);
    // The log was not cleared between the two picks, so it shows both programs in turn.
    EXPECT_EQ(logged("prog="), (std::vector<std::string>{"kdialog", "zenity"}));
}

TEST_F(Pickers, CommandLines) {
    setenv("FAKE_OUT", "/roms/a.bin\n", 1);
    char out[1024];
    // No desktop is set here, so zenity runs. The label names ".bin" once although the patterns
    // hold both spellings, while the filter keeps each pattern.
    ASSERT_EQ(pick({"*.bin", "*.BIN", "*.md"}, out), 1);
    EXPECT_EQ(logged("arg="), (std::vector<std::string>{"--file-selection", "--title=Select file",
                                                        "--file-filter=ROM (.bin, .md) | *.bin *.BIN *.md"}));
    unlink(log_.c_str());
    // Without a label the extensions themselves become the filter's name, and a "*" pattern is put
    // into words instead of being listed among them.
    ASSERT_EQ(pick({"*.bin", "*.md", "*"}, out, 1024, ""), 1);
    EXPECT_EQ(logged("arg="), (std::vector<std::string>{"--file-selection", "--title=Select file",
                                                        "--file-filter=.bin, .md (other filenames also shown) | "
                                                        "*.bin *.md *"}));

    struct Form {
        const char* what;
        // A function rather than a stored result, so that the log can be emptied just before each
        // call.
        std::function<int()> run;
        std::vector<std::string> args;
    };
    const char* pats[] = {"*.srm"};
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    char real[PATH_MAX];
    // kdialog is given an explicit starting folder: the working directory with its symbolic links
    // resolved.
    ASSERT_NE(realpath(cwd, real), nullptr);
    // For zenity a starting folder gets a trailing slash, which makes it a folder to open and not
    // a file name. For kdialog "-x" is made absolute, since a bare leading dash would be read as
    // an option.
    Form forms[] = {
        {"save zenity", [&] { return linux_pick_save_zenity(nullptr, pats, 1, "Saves"); },
         {"--file-selection", "--save", "--confirm-overwrite", "--title=Save file", "--file-filter=Saves | *.srm"}},
        {"save zenity without patterns", [&] { return linux_pick_save_zenity("Export", nullptr, 0, ""); },
         {"--file-selection", "--save", "--confirm-overwrite", "--title=Export", "--file-filter=*",
          "--file-filter=All files | *"}},
        {"save kdialog", [&] { return linux_pick_save_kdialog(nullptr, pats, 1, "Saves"); },
         {"--getsavefilename", real, "*.srm | Saves", "--title", "Save file"}},
        {"folder zenity", [&] { return linux_pick_folder_zenity(nullptr, "/data/games"); },
         {"--file-selection", "--directory", "--title=Select folder", "--filename=/data/games/"}},
        {"folder kdialog", [&] { return linux_pick_folder_kdialog("Pick", ""); },
         {"--getexistingdirectory", real, "--title", "Pick"}},
        {"folder kdialog, a folder like an option", [&] { return linux_pick_folder_kdialog("Pick", "-x"); },
         {"--getexistingdirectory", std::string(real) + "/-x", "--title", "Pick"}},
        {"open kdialog", [&] { return linux_pick_open_kdialog(nullptr, pats, 1, "", out, sizeof out); },
         {"--getopenfilename", real, "*.srm", "--title", "Select file"}},
    };
    for (const Form& f : forms) {
        unlink(log_.c_str());
        EXPECT_EQ(f.run(), 1) << f.what;
        EXPECT_EQ(logged("arg="), f.args) << f.what;
    }
    // Of all the forms only the open picker was given `out`, so this is its result, without the
    // newline the program printed.
    EXPECT_STREQ(out, "/roms/a.bin");
}

TEST_F(Pickers, ResultsAndFailureLines) {
    struct Case {
        const char* what;
        const char* out;
        const char* err;
        const char* exit;
        const char* signal;
        // 1 is a chosen path, 0 a cancel and -1 a program that failed, which sends the caller to
        // the built-in browser. Exit 1 is a plain cancel and writes no line.
        int result;
        const char* chosen;
        const char* line;  // expected on standard error, or ""
    } cases[] = {
        {"a path", "/roms/GAME.BIN\n", nullptr, "0", nullptr, 1, "/roms/GAME.BIN", ""},
        {"cancel", nullptr, nullptr, "1", nullptr, 0, "", ""},
        {"no path", nullptr, nullptr, "0", nullptr, -1, "",
         "[launcher] file picker: zenity exited 0 without printing a path; falling back to the built-in browser\n"},
        {"exit 5", nullptr, "boom\n", "5", nullptr, -1, "",
         "[launcher] file picker: zenity exited 5; falling back to the built-in browser \xE2\x80\x94 boom\n"},
        {"signal", nullptr, nullptr, "0", "9", -1, "",
         "[launcher] file picker: zenity was killed by signal 9; falling back to the built-in browser\n"},
    };
    for (const Case& c : cases) {
        // Each variable is either set or removed on every pass, so nothing carries over from the
        // case before.
        c.out ? setenv("FAKE_OUT", c.out, 1) : unsetenv("FAKE_OUT");
        c.err ? setenv("FAKE_ERR", c.err, 1) : unsetenv("FAKE_ERR");
        setenv("FAKE_EXIT", c.exit, 1);
        c.signal ? setenv("FAKE_SIGNAL", c.signal, 1) : unsetenv("FAKE_SIGNAL");
        setenv("PATH", (fakes_ + "/zenity-only").c_str(), 1);  // zenity alone, so no fallback runs
        // Old content again: every result other than 1 must leave an empty string and not this.
        char out[1024] = "stale";
        testing::internal::CaptureStderr();
        int r = pick({"*.bin"}, out);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_STREQ(out, c.chosen) << c.what;
        EXPECT_EQ(err, c.line) << c.what;
    }
    // Cancels and program failures never raise a message box; failures are reported on standard
    // error alone.
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Pickers, TypeCheckAndPathsThatDoNotFit) {
    char out[1024];
    // The name contains ".bin" but ends in ".zip", and the ending is what counts. The result is 0
    // and not -1, so a refused file does not lead on to the built-in browser.
    setenv("FAKE_OUT", "/roms/game.bin.zip\n", 1);
    EXPECT_EQ(pick({"*.bin"}, out), 0);
    EXPECT_STREQ(out, "");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].first, "Select file");
    EXPECT_EQ(g_boxes[0].second, "This file type is not supported here.\nChoose a file with one of these extensions: .bin");
    g_boxes.clear();

    // 6 + 40 + 4 characters make 50. A size of 50 leaves no room for the terminator and the path
    // is refused whole, never cut; 51 is just enough.
    std::string longest = "/roms/" + std::string(40, 'x') + ".bin";
    setenv("FAKE_OUT", (longest + "\n").c_str(), 1);
    EXPECT_EQ(pick({"*.bin"}, out, int(longest.size())), 0) << "one byte short of its terminator";
    EXPECT_STREQ(out, "");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].second, "This file's path is too long to use here.");
    EXPECT_EQ(pick({"*.bin"}, out, int(longest.size()) + 1), 1);
    EXPECT_EQ(out, longest);
}

TEST_F(Pickers, NoDialogProgramGivesMinusOneSilently) {
    // The test's own temporary folder holds no programs, and as the entire PATH it hides the
    // system's dialogs too.
    setenv("PATH", dir_.c_str(), 1);
    char out[1024];
    testing::internal::CaptureStderr();
    EXPECT_EQ(pick({"*.bin"}, out), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(linux_have_cmd("zenity"));
}

TEST_F(Pickers, FallbackToTheOtherProgram) {
    setenv("FAKE_OUT", "/roms/a.bin\n", 1);
    // Applies to kdialog alone, so zenity, tried next, can still return the path from FAKE_OUT.
    setenv("FAKE_KDIALOG_EXIT", "7", 1);
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    char out[1024];
    // Captured to keep kdialog's failure line out of the test output; the text is not checked
    // here.
    testing::internal::CaptureStderr();
    EXPECT_EQ(pick({"*.bin"}, out), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged("prog="), (std::vector<std::string>{"kdialog", "zenity"}));
}

TEST_F(Pickers, ChildEnvironment) {
    // Changing LD_PRELOAD now does not touch the running test, since the loader reads it when a
    // program starts. It would matter to the child, which must not inherit it.
    setenv("LD_PRELOAD", "/evil/hook.so", 1);
    setenv("GTK_PATH", "/game/gtk", 1);
    setenv("VANTOR_HOST_LD_LIBRARY_PATH", "/usr/lib/host", 1);
    setenv("FAKE_OUT", "/roms/a.bin\n", 1);
    char out[1024];
    ASSERT_EQ(pick({"*.bin"}, out), 1);
    std::vector<std::string> env = logged("env=");
    for (const std::string& e : env) {
        // Goes through the launcher's own list of prefixes, so an entry added there is checked
        // here without a change.
        for (const char* p : kLinuxSpawnDropPrefixes) {
            // This one is exempt because it is replaced and not merely dropped: the child gets the
            // value of VANTOR_HOST_LD_LIBRARY_PATH, checked below.
            if (std::string(p) != "LD_LIBRARY_PATH=") {
                EXPECT_NE(e.rfind(p, 0), 0u) << e;
            }
        }
    }
    EXPECT_NE(std::find(env.begin(), env.end(), "LD_LIBRARY_PATH=/usr/lib/host"), env.end());
    EXPECT_NE(std::find(env.begin(), env.end(), "FAKE_LOG=" + log_), env.end()) << "the rest is kept";
}

}  // namespace
