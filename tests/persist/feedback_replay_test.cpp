// Feedback replay recorder without a running game: the file set, switches, loaded-state attachments,
// failures reported once, the mod choices through a fake provider, and the report header parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "diagnostics/build_identity.h"
#include "settings/game_identity.h"
#include "host/sim_step.h"
#include "launcher/services.h"
#include "mods/replay_mods.h"
#include "mods/video_mods.h"
#include "persist/feedback_format.h"
#include "persist/feedback_replay.h"
#include "persist/rb_state.h"
#include "persist/runner_sram.h"
#include "settings/app_config.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct ScopedEnv {
    const char* name;
    ScopedEnv(const char* n, const char* v) : name(n) { setenv(n, v, 1); }
    ~ScopedEnv() { unsetenv(name); }
};

// The recorder keeps its state outside the fixture, so it is reset both before and after each
// test. Otherwise an open report or a stopped recording would carry over into the next one.
class FeedbackRecorder : public testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        genesis_replay_reset();
        app_config_defaults();
        dir = test_make_temp_dir("fr");
    }
    void TearDown() override { genesis_replay_reset(); }
    // The recorder picks this name itself under the folder given to init. Its companion files use
    // the full name plus a suffix, such as ".sav" or ".mods.txt".
    std::string report() const { return dir + "/logs/KTB-feedback.replay"; }
    // Runs the start-up calls in the order the recorder is used: mod choices first, then init,
    // then the end of setup. Pass capture_mods as false when the test has already handed over its
    // own provider, so that the null one here does not take its place.
    void init(const uint8_t* sram = nullptr, size_t size = 0, int loaded = 0, bool capture_mods = true) {
        if (capture_mods) {
            ASSERT_EQ(genesis_replay_mods(nullptr, nullptr), 1);
        }
        // The folder is passed with its trailing slash. A result of 1 is expected even when
        // recording is switched off or the logs folder cannot be made, since other tests come
        // through here in those states too.
        ASSERT_EQ(genesis_replay_init((dir + "/").c_str(), nullptr, kGameImageCrc32, kGameImageBytes, sram, size, loaded),
                  1);
        genesis_replay_setup_done();
    }
    // Builds the expected first four lines from the same fingerprint and build text functions as
    // the running build, so the tests hold for any build. The image size is spelled out, which
    // pins it at 1048576 bytes.
    std::string header(int sram) const {
        char buf[1024];
        std::snprintf(buf, sizeof buf, "VUZAREZODAZIV 1\nBUILD %08x %s\nROM %08x 1048576\nSRAM %d\n",
                      genesis_build_exe_fingerprint(), genesis_build_info_string(), kGameImageCrc32, sram);
        return buf;
    }
};

} // namespace

TEST_F(FeedbackRecorder, FileSetWithoutBatteryRam) {
    // These values must turn up in the saved configuration text below: aspect 2 is written as
    // 21:9, and the 5 cells are kept even though the plain widescreen switch reads 0.
    g_app_config.window_scale = 3;
    g_app_config.volume = 70;
    g_app_config.custom_widescreen = 1;
    g_app_config.custom_aspect = 2;
    g_app_config.widescreen_cells = 5;
    testing::internal::CaptureStderr();
    init();
    genesis_replay_shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[feedback-replay] " + report() + " (default on; attach replay and all sidecars)\n");
    // An S line gives the offset and length of a block in the .sav file and its FNV-1a hash. With
    // no battery RAM the block is 0 bytes long, so the hash stays at the algorithm's starting
    // value, 811c9dc5. The E line marks a normal shutdown.
    EXPECT_EQ(test_read_file(report()), header(0) + "S 0 0 811c9dc5\nE 0\n");
    EXPECT_EQ(test_read_file(report() + ".sav"), "");
    EXPECT_EQ(test_read_file(report() + ".mods.txt"), "(none)\n");
    EXPECT_FALSE(fs::exists(report() + ".mods.toml"));
    // Compares the whole text, so adding, renaming or reordering a setting in this snapshot means
    // updating the string here.
    EXPECT_EQ(test_read_file(report() + ".config.ini"),
              "[video]\nwindow_scale = 3\nfullscreen = 0\nlinear_filter = 0\nwidescreen = 0\nwidescreen_cells = 5\n"
              "presentation_rate = 0\n[audio]\nvolume = 70\nbypass_filter = 0\n[launcher]\nskip_launcher = 1\n"
              "[rewind]\nenabled = 0\n[mods.widescreen]\nenabled = 1\naspect = 21:9\n[mods.diagnostics]\nenabled = 0\n");
}

TEST_F(FeedbackRecorder, SwitchesThatTurnRecordingOff) {
    // The variable counts as off only when it is exactly "0": "00" still records, so it is not
    // read as a number. A null env leaves the variable unset, and then the setting alone decides.
    struct Case {
        const char* env;
        int setting;
        bool records;
    } cases[] = {{"0", 1, false}, {"00", 1, true}, {nullptr, 0, false}, {"1", 1, true}};
    for (const Case& c : cases) {
        // SetUp resets the recorder once for the whole test, but this loop starts it four times.
        // The logs folder is removed as well, or a report from an earlier case would make a case
        // that records nothing look as if it had.
        genesis_replay_reset();
        fs::remove_all(dir + "/logs");
        g_app_config.replay_diagnostics = c.setting;
        if (c.env) setenv("GENESIS_REPLAY_RECORD", c.env, 1);
        testing::internal::CaptureStderr();
        init();
        genesis_replay_shutdown();
        testing::internal::GetCapturedStderr();
        unsetenv("GENESIS_REPLAY_RECORD");
        EXPECT_EQ(fs::exists(report()), c.records) << (c.env ? c.env : "setting off");
    }
}

// Follows one recording through its working and its stopped state. Up to the oversized attachment
// each call adds to the report; after it the calls return 0 or do nothing, and no further message
// is printed.
TEST_F(FeedbackRecorder, LoadedStatesCheckpointsAndFailuresOnce) {
    const std::vector<uint8_t> sram(64, 0x5A);
    testing::internal::CaptureStderr();
    init(sram.data(), sram.size(), 1);
    // Tags count up from 1, and this one becomes the "K 1" line. A 0 means no tag was written,
    // which is what the same call gives once recording has stopped.
    ASSERT_EQ(genesis_rb_tag_checkpoint(), 1u); // the host's start-up snapshot
    const std::string state = "STATEBYTES";
    genesis_replay_state_loaded(reinterpret_cast<const uint8_t*>(state.data()), state.size());
    // The hook writes the given text to the report as it stands, so the caller supplies the
    // newline. It returns 1 when the line went in and 0 after recording has stopped.
    EXPECT_EQ(genesis_replay_sram_hooks()->line("P\n"), 1);
    // One byte more than 8 MiB, 8388609 bytes, which the recorder refuses to attach. That refusal
    // ends the recording.
    std::vector<uint8_t> huge((8u << 20) + 1);
    genesis_replay_state_loaded(huge.data(), huge.size());
    genesis_replay_state_loaded(reinterpret_cast<const uint8_t*>(state.data()), state.size()); // stopped: nothing
    EXPECT_EQ(genesis_rb_tag_checkpoint(), 0u);
    EXPECT_EQ(genesis_replay_sram_hooks()->line("P\n"), 0);
    genesis_replay_shutdown();
    const std::string err = testing::internal::GetCapturedStderr();
    // Two lines in all: the announcement and one failure. The valid state offered after the
    // failure must not add a third.
    EXPECT_EQ(err, "[feedback-replay] " + report() + " (default on; attach replay and all sidecars)\n"
                   "[feedback-replay] " + report() + ": cannot attach loaded state file\n");
    char s1[64], s2[64];
    // Attachments are laid end to end in the .sav file. The battery RAM takes bytes 0 to 63, so
    // the 10 bytes of "STATEBYTES" start at offset 64 and the file ends at 74 bytes. The oversized
    // block leaves no trace in either file.
    std::snprintf(s1, sizeof s1, "S 0 64 %08x\n", genesis_fnv1a32(sram.data(), sram.size()));
    std::snprintf(s2, sizeof s2, "S 64 10 %08x\n", genesis_fnv1a32(state.data(), state.size()));
    EXPECT_EQ(test_read_file(report()), header(1) + s1 + "K 1\nL\n" + s2 + "P\n"); // no "E" after a failure
    EXPECT_EQ(test_read_file(report() + ".sav"), std::string(64, '\x5A') + state);
}

TEST_F(FeedbackRecorder, CheckpointInsideATickStopsRecording) {
    testing::internal::CaptureStderr();
    init();
    SimInput in{};
    genesis_replay_begin(&in); // writes the tick's "I" line
    // The tick opened above is still running, so the first call is refused and stops the
    // recording. The second is refused too, but must stay silent.
    EXPECT_EQ(genesis_rb_tag_checkpoint(), 0u);
    EXPECT_EQ(genesis_rb_tag_checkpoint(), 0u);
    genesis_replay_shutdown();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(report() + ": snapshot taken inside a tick; recording cannot reproduce it\n"), std::string::npos);
    // Looks for a second occurrence by starting one character after the first. If there is no
    // first, npos + 1 wraps to 0 and the search simply covers the whole text again.
    EXPECT_EQ(err.find("inside a tick", err.find("inside a tick") + 1), std::string::npos) << "reported once";
    const std::string text = test_read_file(report());
    // The line written before the stop stays in the report. The pattern ends in a space because
    // more fields follow the ten zeros, and these are left unchecked.
    EXPECT_NE(text.find("I 0 0 0 0 0 0 0 0 0 0 "), std::string::npos);
    EXPECT_EQ(text.find("E "), std::string::npos);
}

TEST_F(FeedbackRecorder, UnwritableLogsFolderFailsOnceAndTheRunGoesOn) {
    // A plain file that already has the folder's name makes creating the directory fail, whatever
    // user runs the tests.
    test_write_file(dir + "/logs", "a file where the folder should be");
    testing::internal::CaptureStderr();
    init();
    SimInput in{};
    // The tick still gets a 1, so a failed recording does not hold up the game. The announcement
    // line is absent from the expected output because no report was opened.
    EXPECT_EQ(genesis_replay_begin(&in), 1);
    genesis_replay_shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[feedback-replay] " + report() + ": cannot create logs directory\n");
}

// ---- mod choices ----

namespace {

// A mod provider held in memory. Reads are answered from features, while changes are only noted as
// text in calls and do not alter features, so a test can compare the exact sequence of requests.
struct FakeMods {
    struct Feature {
        std::string package, id;
        bool enabled;
        std::vector<std::pair<std::string, std::string>> options, resources;
    };
    std::vector<Feature> features;
    std::vector<std::string> calls;
    bool refuse = false;

    // The provider is a C struct of function pointers, so its callbacks are static and find their
    // object through user_data.
    static FakeMods& self(void* ud) { return *static_cast<FakeMods*>(ud); }
    static int count(void* ud) { return static_cast<int>(self(ud).features.size()); }
    // An index out of range throws from at() instead of reading past the list. Names longer than
    // the output fields are cut by snprintf. The option count goes out here, while resources have
    // a count callback of their own.
    static int get(void* ud, int i, VantorLauncherCModFeature* out) {
        const Feature& f = self(ud).features.at(static_cast<size_t>(i));
        std::snprintf(out->id, sizeof out->id, "%s", f.id.c_str());
        std::snprintf(out->package_id, sizeof out->package_id, "%s", f.package.c_str());
        out->enabled = f.enabled;
        out->option_count = static_cast<int>(f.options.size());
        return 1;
    }
    // Package and id must both match, since one package may hold several features. The result
    // points into the vector, so it is valid only until features changes.
    static const Feature* find(void* ud, const char* p, const char* f) {
        for (const Feature& x : self(ud).features)
            if (x.package == p && x.id == f) return &x;
        return nullptr;
    }
    static int option_get(void* ud, const char* p, const char* f, int i, VantorLauncherCModOption* out) {
        const Feature* x = find(ud, p, f);
        if (!x) return 0;
        std::snprintf(out->key, sizeof out->key, "%s", x->options.at(static_cast<size_t>(i)).first.c_str());
        std::snprintf(out->value, sizeof out->value, "%s", x->options.at(static_cast<size_t>(i)).second.c_str());
        return 1;
    }
    static int resource_count(void* ud, const char* p, const char* f) {
        const Feature* x = find(ud, p, f);
        return x ? static_cast<int>(x->resources.size()) : 0;
    }
    static int resource_get(void* ud, const char* p, const char* f, int i, VantorLauncherCModResource* out) {
        const Feature* x = find(ud, p, f);
        std::snprintf(out->id, sizeof out->id, "%s", x->resources.at(static_cast<size_t>(i)).first.c_str());
        std::snprintf(out->path, sizeof out->path, "%s", x->resources.at(static_cast<size_t>(i)).second.c_str());
        return 1;
    }
    // The noted text has the form "enable widescreen aspect 0", with the last number being the
    // requested state.
    static int enable(void* ud, const char* p, const char* f, int on) {
        self(ud).calls.push_back(std::string("enable ") + p + " " + f + " " + std::to_string(on));
        return !self(ud).refuse;
    }
    static int set_option(void* ud, const char* p, const char* f, const char* k, const char* v) {
        self(ud).calls.push_back(std::string("option ") + p + " " + f + " " + k + "=" + v);
        return 1;
    }
    static int resource_set(void* ud, const char* p, const char* f, const char* r, const char* v) {
        self(ud).calls.push_back(std::string("resource ") + p + " " + f + " " + r + "=" + v);
        return 1;
    }
    // The struct borrows this object, so the object must outlive it. Later edits to features are
    // seen through a provider made earlier, because the callbacks read the list at each call.
    VantorLauncherCModProvider provider() {
        VantorLauncherCModProvider p{};
        p.user_data = this;
        p.features = count;
        p.feature_get = get;
        p.option_get = option_get;
        p.resource_count = resource_count;
        p.resource_get = resource_get;
        p.enable = enable;
        p.set_option = set_option;
        p.resource_set = resource_set;
        return p;
    }
};

} // namespace

TEST_F(FeedbackRecorder, EffectiveModsText) {
    FakeMods mods;
    // Covers what is left out as well as what is written: the resource "art" has an empty path and
    // gets no line, and the disabled feature "off" disappears together with its option.
    mods.features = {{"widescreen", "aspect", true, {{"ratio", "21:9"}, {"cells", "4"}}, {{"art", ""}, {"skin", "/x/s.png"}}},
                     {"widescreen", "off", false, {{"k", "v"}}, {}},
                     {"diag", "trace", true, {}, {}}};
    VantorLauncherCModProvider p = mods.provider();
    ASSERT_EQ(genesis_replay_mods(&p, nullptr), 1);
    testing::internal::CaptureStderr();
    // The choices were captured just above, so init is told not to capture them again.
    init(nullptr, 0, 0, false);
    genesis_replay_shutdown();
    testing::internal::GetCapturedStderr();
    // Within a feature the resources come first, then the options, and the F line that enables it
    // last. Features keep the provider's order.
    EXPECT_EQ(test_read_file(report() + ".mods.txt"),
              "P\twidescreen\taspect\tskin\t/x/s.png\nO\twidescreen\taspect\tratio\t21:9\n"
              "O\twidescreen\taspect\tcells\t4\nF\twidescreen\taspect\t1\nF\tdiag\ttrace\t1\n");

    // Refusals: a tab in an id, an empty option value, a text that does not fit.
    mods.features = {{"bad\tpkg", "f", true, {}, {}}};
    // Tabs separate the fields of a line, so an id with a tab in it could not be read back and the
    // whole capture is refused.
    p = mods.provider();
    EXPECT_EQ(genesis_replay_mods(&p, nullptr), 0);
    mods.features = {{"pkg", "f", true, {{"k", ""}}, {}}};
    EXPECT_EQ(genesis_replay_mods(&p, nullptr), 0);
    mods.features.clear();
    // Each feature needs a line of 55 to 57 bytes, such as "F", "package-0", forty letters and "1"
    // with their tabs and newline. 400 of them make 22690 bytes, more than the capture accepts.
    for (int i = 0; i < 400; ++i) mods.features.push_back({"package-" + std::to_string(i), std::string(40, 'f'), true, {}, {}});
    EXPECT_EQ(genesis_replay_mods(&p, nullptr), 0);
    // No feature operations: nothing to record.
    VantorLauncherCModProvider empty{};
    // A provider with null callbacks is treated like no provider at all: success with nothing to
    // record.
    EXPECT_EQ(genesis_replay_mods(&empty, nullptr), 1);
    EXPECT_EQ(genesis_replay_mods(nullptr, nullptr), 1);
}

TEST_F(FeedbackRecorder, RecordedModsRestoredAfterTheHeaderCheck) {
    const std::string path = dir + "/r.replay";
    FakeMods mods;
    mods.features = {{"widescreen", "aspect", true, {}, {}}, {"diag", "trace", true, {}, {}}};
    VantorLauncherCModProvider p = mods.provider();
    test_write_file(path, header(0));
    // The text also checks how forgiving the reader is: the first line ends in CR LF, and two tabs
    // in a row before 21:9 count as one separator.
    test_write_file(path + ".mods.txt",
                    "F\twidescreen\taspect\t1\r\nO\twidescreen\taspect\tratio\t\t21:9\nP\twidescreen\taspect\tskin\t/s.png\n");
    ASSERT_EQ(genesis_replay_mods(&p, path.c_str()), 1);
    // Every feature is switched off first, then the recorded lines are applied in file order.
    // Without that first pass a mod enabled in this folder but absent from the recording would
    // stay on.
    EXPECT_EQ(mods.calls, (std::vector<std::string>{"enable widescreen aspect 0", "enable diag trace 0",
                                                    "enable widescreen aspect 1", "option widescreen aspect ratio=21:9",
                                                    "resource widescreen aspect skin=/s.png"}));
    EXPECT_EQ(genesis_replay_playing(), 1);

    // The expected field counts are 4 for F and 5 for O, the letter included. So "F a b" is too
    // short, and the O lines with 6 and 4 fields are refused. "F a b 0" has the right shape but is
    // refused as well, as the recorder writes F lines only for enabled mods.
    struct Case {
        const char* text;
        int result;
    } cases[] = {{"(none)\n", 1},          {"F\ta\tb\t0\n", 0},         {"X\ta\tb\tc\n", 0},
                 {"F\ta\tb\n", 0},          {"O\ta\tb\tc\td\te\n", 0}, {"O\ta\tb\tc\n", 0}};
    for (const Case& c : cases) {
        genesis_replay_reset();
        test_write_file(path + ".mods.txt", c.text);
        mods.calls.clear();
        EXPECT_EQ(genesis_replay_mods(&p, path.c_str()), c.result) << c.text;
    }
    genesis_replay_reset();
    EXPECT_EQ(genesis_replay_mods(nullptr, path.c_str()), 0) << "choices but no provider";
    // A report of another build applies nothing; the start-up checks refuse it later.
    genesis_replay_reset();
    std::string foreign = header(0);
    // The first header line takes 16 characters and "BUILD " another 6, so index 22 is the first
    // digit of the fingerprint. Switching it between 0 and 1, or from any other digit to 0, always
    // gives a different but still well-formed value.
    foreign[22] = foreign[22] == '0' ? '1' : '0';
    test_write_file(path, foreign);
    test_write_file(path + ".mods.txt", "F\twidescreen\taspect\t1\n");
    mods.calls.clear();
    // Success without calls: the choices file next to it is valid, so the empty list shows that
    // the header was what held them back.
    EXPECT_EQ(genesis_replay_mods(&p, path.c_str()), 1);
    EXPECT_TRUE(mods.calls.empty());
    // No report at all, or no choices file next to it.
    genesis_replay_reset();
    EXPECT_EQ(genesis_replay_mods(&p, (dir + "/missing.replay").c_str()), 0);
    genesis_replay_reset();
    // The header is made valid again, so the missing choices file is the only reason left for the
    // refusal.
    test_write_file(path, header(0));
    fs::remove(path + ".mods.txt");
    EXPECT_EQ(genesis_replay_mods(&p, path.c_str()), 0);
}

// The built-in catalog: a recorded set of buttons is restored whatever the folder's settings bind,
// checked only against itself; a line that cannot be restored names itself, its mod and why.
TEST_F(FeedbackRecorder, RecordedModsRestoredAsOneSet) {
    const std::string path = dir + "/r.replay";
    test_write_file(path, header(0));
    const std::string shortcuts = "O\tcontroller-shortcuts\tstate-actions\t";
    const std::string swapped = shortcuts + "save-button\tright-shoulder\n" + shortcuts + "load-button\tleft-shoulder\n" +
                                shortcuts + "rewind-button\toriginal\n" + shortcuts + "activation\tdirect\n" +
                                "F\tcontroller-shortcuts\tstate-actions\t1\n";
    // The line numbers in the reasons count from 1. Several cases put a good line first, to show
    // that the message names the line that failed and not the start of the file.
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // after "<path>.mods.txt: "; null: restored
    } cases[] = {
        {"swapped shoulders", swapped, nullptr},
        {"unknown mod", "F\tplaytest-diagnostics\treplay\t1\nF\tno-such\tmod\t1\n",
         "line 2: mod no-such/mod cannot be enabled: this build and data folder have no such mod"},
        {"garbage", "F\tplaytest-diagnostics\treplay\t1\nhello world\n",
         "line 2: not a recorded mod choice (F, O or P and its tab-separated fields)"},
        {"value it does not take", shortcuts + "save-button\tbogus\n",
         "line 1: mod controller-shortcuts/state-actions refused option save-button = bogus: no such option or value"},
        {"two actions on one button", shortcuts + "save-button\tsouth\n" + shortcuts + "load-button\tsouth\n",
         "line 2: mod controller-shortcuts/state-actions refused option load-button = south: That button already "
         "has a state shortcut. Unbind it there first."},
        {"cut inside its last line", swapped.substr(0, swapped.size() - 3),
         "line 5: incomplete report: it ends inside this line"},
    };
    // Folder settings the recorded buttons collide with: save on the right shoulder's neighbour,
    // load and rewind on the shoulders the recording moves save and load to.
    const struct {
        int32_t save, load, rewind;
    } folders[] = {{kShortcutOriginal, kShortcutOriginal, kShortcutOriginal},
                   {app_config_shortcut_id("north"), app_config_shortcut_id("right-shoulder"),
                    app_config_shortcut_id("left-shoulder")}};
    // Each case runs with both folders and must give the same result and the same message, which
    // shows that the folder's bindings play no part.
    for (const auto& folder : folders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            genesis_replay_reset();
            app_config_defaults();
            // Set after the defaults so that they cannot overwrite it. The values are given by
            // position and depend on the field order of the struct.
            g_input_map.states = {1, folder.save, folder.load, folder.rewind, 0};
            test_write_file(path + ".mods.txt", c.text);
            testing::internal::CaptureStderr();
            // This provider acts on the live configuration, so a restored set can be read from
            // g_input_map afterwards.
            const int restored = genesis_replay_mods(app_config_video_mods(nullptr, ""), path.c_str());
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(restored, c.reason ? 0 : 1) << err;
            if (c.reason) {
                // Compares the whole of stderr, so a second message after the first failure would
                // also fail the case.
                EXPECT_EQ(err, "[feedback-replay] " + path + ".mods.txt: " + c.reason + "\n");
                continue;
            }
            EXPECT_EQ(g_input_map.states.save, app_config_shortcut_id("right-shoulder"));
            EXPECT_EQ(g_input_map.states.load, app_config_shortcut_id("left-shoulder"));
            // Rewind ends on its original setting in both folders, including the one where it
            // began on the left shoulder that load now uses.
            EXPECT_EQ(g_input_map.states.rewind, kShortcutOriginal);
            EXPECT_EQ(g_input_map.states.enabled, 1);
        }
    }
}

TEST(FeedbackFormat, HeaderLines) {
    const std::string dir = test_make_temp_dir("hdr");
    // The build number must be exactly eight hex digits, followed by a space or the line's end:
    // 000abcd is too short and 0000abcdx runs on. Text after it is free, and blanks after the SRAM
    // value are allowed. Extra words on the first or ROM line, negative numbers and a missing SRAM
    // line are refused.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"VUZAREZODAZIV 1\nBUILD 0000abcd free build text\nROM fba7c3e6 1048576\nSRAM 1\n", true},
        {"VUZAREZODAZIV 1\nBUILD 0000abcd\nROM fba7c3e6 1048576\nSRAM 0  \n", true},
        {"VUZAREZODAZIV 1\nBUILD 000abcd x\nROM fba7c3e6 1048576\nSRAM 0\n", false},
        {"VUZAREZODAZIV 1\nBUILD 0000abcdx\nROM fba7c3e6 1048576\nSRAM 0\n", false},
        {"VUZAREZODAZIV 1\nBUILD 0000abcd x\nROM fba7c3e6 1048576 junk\nSRAM 0\n", false},
        {"VUZAREZODAZIV 1\nBUILD 0000abcd x\nROM fba7c3e6 -5\nSRAM 0\n", false},
        {"VUZAREZODAZIV 1\nBUILD 0000abcd x\nROM fba7c3e6 1048576\nSRAM -1\n", false},
        {"VUZAREZODAZIV 1 2\nBUILD 0000abcd x\nROM fba7c3e6 1048576\nSRAM 0\n", false},
        {"VUZAREZODAZIV 1\nBUILD 0000abcd x\nROM fba7c3e6 1048576\n", false},
    };
    for (const Case& c : cases) {
        const std::string p = dir + "/h";
        test_write_file(p, c.text);
        FILE* f = std::fopen(p.c_str(), "rb");
        ReplayHeader h{};
        EXPECT_EQ(replay_read_header(f, &h), c.ok) << c.text;
        // The fields are compared only after success; what a refused header leaves in h is not
        // part of the test.
        if (c.ok) {
            EXPECT_EQ(h.build, 0xabcdu);
            EXPECT_EQ(h.rom_crc, 0xfba7c3e6u);
            EXPECT_EQ(h.rom_size, 1048576u);
        }
        std::fclose(f);
    }
}
