// Pick requests over the fake dialog programs: the choice between desktop dialog and built-in
// browser, the outcomes, the browser's state (filter text, pattern test, start, finish) and when
// screens offer the browser.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/file_pickers.h"
#include "launcher/ui/message_box.h"
#include "launcher/launcher_model.h"
#include "launcher/services.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Runs file picks against fake dialog programs placed on PATH, so no real dialog opens. A test
// sets the environment, passes a request to ui_pick or open_builtin_picker, and then looks in
// three places: g_picker for the browser's state, calls_ for what the request's callbacks
// received, and ran() for the programs started. The fakes take their answer and exit status from
// the FAKE_ variables and log themselves to FAKE_LOG. Because g_picker and the failure flag are
// global, the fixture resets them before and after a test.
const char* const kVars[] = {"PATH", "HOME", "VANTOR_UI_BUILTIN_FILE_PICKER", "VANTOR_APPIMAGE_PATH",
                             "XDG_SESSION_DESKTOP", "XDG_CURRENT_DESKTOP", "FAKE_LOG", "FAKE_OUT", "FAKE_EXIT",
                             "FAKE_ZENITY_EXIT", "FAKE_KDIALOG_EXIT", "VANTOR_DISC_HINT"};

// Stands in for the launcher's message box, so a message raised during a pick is dropped instead
// of shown.
void ignore_box(const char*, const char*) {}

// A PATH of the fakes (or of one of them, or none) and a log of what ran; the old environment
// comes back afterwards, with a closed browser.
class PickRequests : public testing::Test {
protected:
    void SetUp() override {
        // Values are copied into strings before the next loop unsets them. A variable that was
        // unset is not saved, so it stays unset after the test.
        for (const char* v : kVars)
            if (const char* s = getenv(v)) saved_.emplace_back(v, s);
        // The desktop and picker settings of the machine running the tests would otherwise steer
        // the choice of dialog.
        for (const char* v : kVars) unsetenv(v);
        dir_ = test_make_temp_dir("pick_requests");
        log_ = dir_ + "/log";
        fakes_ = test_source_path("tests/launcher/fakes");
        setenv("FAKE_LOG", log_.c_str(), 1);
        setenv("PATH", fakes_.c_str(), 1);
        setenv("HOME", dir_.c_str(), 1);
        // The flag lasts for the rest of the run once a dialog fails, so a failure in an earlier
        // test would change what this one is offered.
        g_native_picker_failed = false;
        g_picker = BuiltinPickerState();
        g_launcher_message_box_hook = ignore_box;
    }
    void TearDown() override {
        // An open browser may still hold callbacks that capture this fixture, so its state is
        // replaced before the fixture goes away.
        g_picker = BuiltinPickerState();
        g_native_picker_failed = false;
        g_launcher_message_box_hook = nullptr;
        // Unsetting comes first so that variables a test added, and that had no earlier value, do
        // not leak into the next test.
        for (const char* v : kVars) unsetenv(v);
        for (auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    // Reading also deletes the log, so a call reports the programs started since the previous
    // call. A line "prog=zenity" gives "zenity"; lines with another start are skipped.
    std::vector<std::string> ran() {
        std::vector<std::string> out;
        std::istringstream in(test_read_file(log_));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("prog=", 0) == 0) out.push_back(line.substr(5));
        unlink(log_.c_str());
        return out;
    }
    // A request whose answers are recorded in calls_ ("path" or "(null)").
    PickRequest request(int kind = kPickOpen) {
        PickRequest r;
        r.kind = kind;
        r.title = "Select ROM";
        r.patterns = {"*.bin", "*.md"};
        r.filter_label = "ROM";
        // Null is written as "(null)" so that a cancel can be told from an empty path.
        r.on_pick = [this](const char* p) { calls_.push_back(p ? p : "(null)"); };
        // Only the length of the list is kept, so a cancelled pick of several files shows up as
        // "many:0".
        r.on_pick_many = [this](std::vector<std::string> l) { calls_.push_back("many:" + std::to_string(l.size())); };
        return r;
    }
    std::string dir_, log_, fakes_;
    std::vector<std::string> calls_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

// The variable forces the browser for any value except "0", "false" in either case tried here, and
// the empty string. "00" is not read as a number, so it forces the browser too.
TEST_F(PickRequests, EnvironmentForcesTheBrowserUnlessOffValue) {
    setenv("FAKE_OUT", "/roms/a.bin\n", 1);
    struct Case {
        const char* value;
        bool browser;
    } cases[] = {{"False", true}, {"00", true}, {"1", true}, {"0", false}, {"false", false}, {"FALSE", false},
                 {"", false}};
    for (const Case& c : cases) {
        setenv("VANTOR_UI_BUILTIN_FILE_PICKER", c.value, 1);
        calls_.clear();
        // A forced case leaves the browser open. Without this reset the "00" case would cancel the
        // browser left by "False" and record an extra "(null)".
        g_picker = BuiltinPickerState();
        ui_pick(nullptr, request());
        EXPECT_EQ(g_picker.open, c.browser) << c.value;
        EXPECT_EQ(ran().empty(), c.browser) << c.value;
        // The fake prints a line end after the path; the callback must get the path without it.
        EXPECT_EQ(calls_, c.browser ? std::vector<std::string>{} : std::vector<std::string>{"/roms/a.bin"})
            << c.value;
        // Being forced by the environment is not a failure, and the fakes are on PATH, so screens
        // have no reason to offer the browser themselves.
        EXPECT_EQ(builtin_file_picker_should_be_offered(), false) << c.value;
    }
}

TEST_F(PickRequests, NoDialogProgramOpensTheBrowserWithoutAFailure) {
    // This folder does not exist, so neither dialog program can be found.
    setenv("PATH", (dir_ + "/nothing").c_str(), 1);
    ui_pick(nullptr, request());
    EXPECT_TRUE(g_picker.open);
    EXPECT_FALSE(g_native_picker_failed);
    EXPECT_STREQ(g_picker.title, "Select ROM");
    // The offer here comes from the missing programs alone, since the failure flag was just seen
    // to be false.
    EXPECT_TRUE(builtin_file_picker_should_be_offered());
    EXPECT_TRUE(calls_.empty());
}

TEST_F(PickRequests, CancelCallsOnceWithNull) {
    // Exit status 1 means the user cancelled. It ends the pick with null, unlike the statuses 5
    // and 7 used further down, which count as failures and lead to another picker.
    setenv("FAKE_EXIT", "1", 1);
    for (int kind : {kPickOpen, kPickSave, kPickFolder}) {
        calls_.clear();
        ui_pick(nullptr, request(kind));
        EXPECT_EQ(calls_, std::vector<std::string>{"(null)"}) << kind;
        EXPECT_FALSE(g_picker.open) << kind;
    }
    EXPECT_FALSE(builtin_file_picker_should_be_offered()) << "zenity is there and never failed";
}

TEST_F(PickRequests, FailedDialogFallsBackWithTheSameRequestAndTriesAgainNextTime) {
    // With zenity as the one program on PATH, its failure leaves nothing but the browser to fall
    // back to.
    setenv("PATH", (fakes_ + "/zenity-only").c_str(), 1);
    setenv("FAKE_EXIT", "5", 1);
    PickRequest r = request();
    r.start_path = dir_;
    testing::internal::CaptureStderr();
    // The request is moved in, so the title, patterns and folder checked below can only come from
    // the request handed on to the browser.
    ui_pick(nullptr, std::move(r));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[launcher] file picker: zenity exited 5; falling back to the built-in browser"),
              std::string::npos)
        << err;
    EXPECT_EQ(ran(), std::vector<std::string>{"zenity"});
    ASSERT_TRUE(g_picker.open);
    EXPECT_TRUE(g_native_picker_failed);
    EXPECT_STREQ(g_picker.title, "Select ROM");
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.bin", "*.md"}));
    EXPECT_EQ(g_picker.folder, dir_);
    EXPECT_TRUE(builtin_file_picker_should_be_offered());
    builtin_picker_finish("/roms/x.bin");
    EXPECT_EQ(calls_, std::vector<std::string>{"/roms/x.bin"}) << "the request's callback serves the browser";

    unsetenv("FAKE_EXIT");
    setenv("FAKE_OUT", "/roms/b.bin\n", 1);
    // The earlier failure does not rule zenity out: the next pick starts it again, and its answer
    // goes to the callback.
    ui_pick(nullptr, request());
    EXPECT_EQ(ran(), std::vector<std::string>{"zenity"});
    EXPECT_EQ(calls_.back(), "/roms/b.bin");
    EXPECT_TRUE(builtin_file_picker_should_be_offered()) << "for the rest of the run";
}

TEST_F(PickRequests, SeveralFilesAlwaysTakeTheBrowser) {
    // Both fakes are on PATH and would work, yet neither is started for this kind.
    ui_pick(nullptr, request(kPickMany));
    EXPECT_TRUE(g_picker.open);
    EXPECT_TRUE(ran().empty());
}

TEST_F(PickRequests, KdialogPreferredButMissingTriesZenityAlone) {
    setenv("PATH", (fakes_ + "/zenity-only").c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    setenv("FAKE_OUT", "/saves/out.srm\n", 1);
    for (int kind : {kPickOpen, kPickSave, kPickFolder}) {
        calls_.clear();
        PickRequest r = request(kind);
        // Replaces the .bin and .md patterns of request(), which the .srm answer does not fit.
        r.patterns = {"*"};
        ui_pick(nullptr, std::move(r));
        // The exact list matters: the missing kdialog must neither be logged nor stop zenity from
        // being tried.
        EXPECT_EQ(ran(), std::vector<std::string>{"zenity"}) << kind;
        EXPECT_EQ(calls_, std::vector<std::string>{"/saves/out.srm"}) << kind;
    }
    // Both present on KDE: kdialog first, zenity after its failure.
    setenv("PATH", fakes_.c_str(), 1);
    setenv("FAKE_KDIALOG_EXIT", "7", 1);
    testing::internal::CaptureStderr();
    ui_pick(nullptr, request(kPickSave));
    // The capture only keeps kdialog's failure message out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ran(), (std::vector<std::string>{"kdialog", "zenity"}));
}

TEST_F(PickRequests, AnAnswerLongerThanTheBufferIsRefusedNeverCut) {
    // The slash plus one 'p' for each byte of the buffer is one character more than it can hold,
    // even before the closing zero.
    const std::string longest = "/" + std::string(sizeof g_pick_buf, 'p');
    setenv("FAKE_OUT", (longest + "\n").c_str(), 1);
    for (int kind : {kPickOpen, kPickSave, kPickFolder}) {
        calls_.clear();
        PickRequest r = request(kind);
        // Without patterns, the refusal can be due to nothing but the length.
        r.patterns.clear();
        ui_pick(nullptr, std::move(r));
        // A refused answer reaches the caller as a cancel, and the browser does not open in its
        // place.
        EXPECT_EQ(calls_, std::vector<std::string>{"(null)"}) << kind;
        EXPECT_FALSE(g_picker.open) << kind;
    }
}

TEST_F(PickRequests, WrappersBuildTheirKinds) {
    // Forcing the browser lets the request built by each wrapper be read back from g_picker.
    setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
    struct Case {
        std::function<void()> run;
        int kind;
        const char* title;
        const char* filter;
    } cases[] = {
        {[] { ui_pick_file(nullptr, nullptr, {"*.cfg"}, nullptr, nullptr); }, kPickOpen, "Select file", ".cfg"},
        {[] { ui_pick_save_file(nullptr, "Export", {"*.mcs"}, "Card save", nullptr); }, kPickSave, "Export",
         "Card save (.mcs)"},
        {[] { ui_pick_save_file(nullptr, "", {}, nullptr, nullptr); }, kPickSave, "Save file", "Any file"},
        {[] { ui_pick_folder(nullptr, "", nullptr); }, kPickFolder, "Select folder", "Any file"},
    };
    for (const Case& c : cases) {
        c.run();
        ASSERT_TRUE(g_picker.open) << c.title;
        EXPECT_EQ(g_picker.kind, c.kind) << c.title;
        EXPECT_STREQ(g_picker.title, c.title);
        EXPECT_EQ(g_picker.filter_text, c.filter) << c.title;
        EXPECT_FALSE(g_picker.allow_folder);
        EXPECT_FALSE(g_picker.in_wizard);
        // Closes the browser before the next case. The wrappers were given null callbacks, so this
        // also covers finishing a request that has nobody to call.
        builtin_picker_finish(nullptr);
    }
}

// ---- The browser's state ----

TEST(BuiltinPicker, FilterText) {
    // The star of "*.ext" is dropped from the text, while "*bin" keeps it. Patterns differing only
    // in case are listed once. Catch-all patterns are not listed: they add the note about other
    // filenames, or give "Any file" when nothing else remains.
    struct Case {
        const char* label;
        std::vector<std::string> patterns;
        const char* text;
    } cases[] = {
        {"", {"*.sav", "*"}, ".sav (other filenames also shown)"},
        {"", {"*"}, "Any file"},
        {"", {}, "Any file"},
        {"", {"*.bin", "*.BIN"}, ".bin"},
        {"", {"", "nand.bin", "*.*", "*bin"}, "nand.bin, *bin (other filenames also shown)"},
        {"BIOS image (.bin .rom)", {"*.bin", "*.rom"}, "BIOS image (.bin .rom) (.bin, .rom)"},
        {"Sega Genesis ROM (.bin/.md/.gen/.smd/.68k)", {"*.bin", "*.md", "*.gen", "*.smd", "*.68k"},
         "Sega Genesis ROM (.bin/.md/.gen/.smd/.68k) (.bin, .md, .gen, .smd, .68k)"},
    };
    for (const Case& c : cases) EXPECT_EQ(picker_filter_text(c.label, c.patterns), c.text) << c.text;
    // The list stops before 512 characters at a whole pattern.
    std::vector<std::string> many(80, "");
    // Each entry shows as six characters such as ".e1000", plus two for the separator. All 80
    // would need 638 characters, while 64 of them take 510 and fit.
    for (size_t i = 0; i < many.size(); ++i) many[i] = "*.e" + std::to_string(1000 + i);
    const std::string list = picker_filter_text("", many);
    EXPECT_LE(list.size(), 511u);
    // The position after the last separator plus six must be the end of the text; a pattern cut in
    // the middle would leave it shorter.
    EXPECT_EQ(list.rfind(", ") + 2 + 6, list.size()) << list;
}

TEST(BuiltinPicker, PatternTest) {
    // The name after the last slash is compared without regard to case. A leading star makes the
    // rest a suffix test, so "*.bin" takes ".bin" but not "cabin"; without a star the whole name
    // must be equal. A path ending in a slash has an empty name, which "*.*" still accepts.
    struct Case {
        const char* path;
        std::vector<std::string> patterns;
        bool match;
    } cases[] = {
        {"/r/GAME.BIN", {"*.bin"}, true},   {"/r/.bin", {"*.bin"}, true},      {"/r/cabin", {"*bin"}, true},
        {"/r/cabin", {"*.bin"}, false},     {"/r/NAND.BIN", {"nand.bin"}, true}, {"/r/x_nand.bin", {"nand.bin"}, false},
        {"/r/a", {"a"}, true},              {"/r/ab", {"a"}, false},           {"/r/x.md", {"*.bin", "*.md"}, true},
        {"/r/dir/", {"*.bin"}, false},      {"/r/dir/", {""}, true},           {"/r/dir/", {"*"}, true},
        {"/r/dir/", {"*.*"}, true},         {"/r/notes.txt", {}, true},        {"/r/x.smd", {"*.68k"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(picker_matches(c.path, c.patterns), c.match) << c.path;
}

class BrowserStart : public PickRequests {};

// The sources for the first folder are tried in turn: the start path, the model's image, the
// AppImage's folder, HOME, the working folder. Each step below takes away the source that won
// before it.
TEST_F(BrowserStart, RulesInOrder) {
    const std::string roms = dir_ + "/roms", app = dir_ + "/app";
    ASSERT_EQ(mkdir(roms.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(app.c_str(), 0755), 0);
    ASSERT_TRUE(test_write_file(roms + "/game.bin", "x"));
    ASSERT_TRUE(test_write_file(roms + "/start.sav", "x"));
    auto m = std::make_unique<LauncherModel>();
    std::snprintf(m->rom_path, sizeof m->rom_path, "%s/game.bin", roms.c_str());
    setenv("VANTOR_APPIMAGE_PATH", (app + "/Gridholt.AppImage").c_str(), 1);
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);

    // Returns copies, because the next open replaces the state in g_picker. These requests have no
    // callbacks, so opening over the previous one calls nobody.
    auto open = [&](int kind, const std::string& start, LauncherModel* model) {
        PickRequest r;
        r.kind = kind;
        r.start_path = start;
        open_builtin_picker(model, std::move(r));
        return std::make_pair(std::string(g_picker.folder), std::string(g_picker.name));
    };
    using P = std::pair<std::string, std::string>;
    // A start path that is a file opens its parent folder. The save pick keeps the full path as
    // the name, while the folder pick on the next line drops it.
    EXPECT_EQ(open(kPickSave, roms + "/start.sav", m.get()), P(roms, roms + "/start.sav"));
    EXPECT_EQ(open(kPickFolder, roms + "/start.sav", m.get()), P(roms, ""));
    EXPECT_EQ(open(kPickOpen, roms, m.get()), P(roms, ""));
    EXPECT_EQ(open(kPickOpen, dir_ + "/missing", m.get()), P(roms, roms + "/game.bin")) << "the model's image";
    EXPECT_EQ(open(kPickOpen, "", nullptr), P(app, "")) << "the AppImage's folder";
    // The folder "gone" was never made, so this source is passed over although the variable is
    // set.
    setenv("VANTOR_APPIMAGE_PATH", (dir_ + "/gone/x.AppImage").c_str(), 1);
    EXPECT_EQ(open(kPickOpen, "", nullptr), P(dir_, "")) << "HOME";
    unsetenv("HOME");
    EXPECT_EQ(open(kPickOpen, "", nullptr), P(cwd, "")) << "the working folder";
    EXPECT_TRUE(g_picker.focus_name);
}

TEST_F(PickRequests, FinishCallsOnceAndTheCallbackMayOpenAgain) {
    PickRequest r = request();
    r.on_pick = [this](const char* p) {
        calls_.push_back(p ? p : "(null)");
        // The browser is already closed when the callback runs. If it were closed afterwards, the
        // pick opened from inside the callback would be lost.
        EXPECT_FALSE(g_picker.open);
        PickRequest again;
        again.title = "Again";
        open_builtin_picker(nullptr, std::move(again));
    };
    open_builtin_picker(nullptr, std::move(r));
    builtin_picker_finish(nullptr);
    EXPECT_EQ(calls_, std::vector<std::string>{"(null)"});
    EXPECT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Again");
    // The second request has no callback, so the count stays at one and shows that the first
    // callback is not called again.
    builtin_picker_finish("/x");
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_FALSE(g_picker.open);
    // Finishing puts back the default state, including its title.
    EXPECT_STREQ(g_picker.title, "Select file");
}

TEST_F(PickRequests, OpeningOverAnOpenPickCancelsTheEarlierOne) {
    open_builtin_picker(nullptr, request(kPickOpen));
    open_builtin_picker(nullptr, request(kPickMany));
    // The first request is told of its cancel by null, once, when the second takes its place.
    EXPECT_EQ(calls_, std::vector<std::string>{"(null)"});
    open_builtin_picker(nullptr, request(kPickSave));
    // A pick of several files is cancelled through its own callback with an empty list, not
    // through on_pick.
    EXPECT_EQ(calls_, (std::vector<std::string>{"(null)", "many:0"}));
    EXPECT_EQ(g_picker.kind, kPickSave);
    EXPECT_STREQ(g_picker.title, "Select ROM");
}

}  // namespace
