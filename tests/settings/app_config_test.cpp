// settings.ini: defaults, the reader's clamps, the writer's format, round trips and atomic replacement.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "mods/preloaded_catalog.h"
#include "settings/app_config.h"
#include "tests/support/settings_file_cases.h"
#include "tests/support/test_support.h"

namespace {

// A fresh catalog over the file at path (none: no file).
void catalog_from(const char* path) {
    // The catalog is global, so what an earlier test loaded is dropped before the new file is
    // read.
    genesis_preloaded_mod_reset();
    genesis_preloaded_mod_initialize(path, "KTB");
}

// Puts the settings, the input map and the catalog back to their defaults. It empties the catalog
// as well, so a test that needs kept sections must call catalog_from after it, not before.
void reset_all() {
    app_config_defaults();
    app_config_input_defaults();
    catalog_from(nullptr);
}

// Puts the text into a settings.ini in a temporary directory and returns its path.
// FailedSaveLeavesTheOldFileWhole relies on that file being the directory's only entry.
std::string settings_file(const std::string& text) {
    std::string p = test_make_temp_dir("ini") + "/settings.ini";
    test_write_file(p, text);
    return p;
}

// Builds the text the writer should give for one player with default bindings. The keys come in as
// a reference to an array of exactly 12, so a table of another length does not compile.
std::string player_section(int n, int device, const int (&keys)[12]) {
    // The order is that of the lines in the file. The pads table and the callers' key tables
    // follow the same order, so all of them must change together.
    static const char* names[12] = {"Up", "Down", "Left", "Right", "A", "B", "C", "Start", "X", "Y", "Z", "Mode"};
    static const int pads[12] = {11, 12, 13, 14, 1, 0, 2, 6, 3, 9, 10, 4};
    std::string s = "[input.p" + std::to_string(n) + "]\n";
    // The remarks after the semicolons belong to the expected bytes; the writer puts them into a
    // new file.
    s += "device = " + std::to_string(device) + "        ; 0 none, 1 keyboard, 2 gamepad, 3 both\n";
    s += "pad_type = 0      ; 0 = 3-button, 1 = 6-button\n";
    s += "deadzone = 25\n";
    for (int i = 0; i < 12; ++i) s += std::string("key.") + names[i] + " = " + std::to_string(keys[i]) + "\n";
    // All pad lines follow all key lines, and the pad buttons are the same for every player. No
    // GUID or gamepad order line is expected, as the defaults have neither to write.
    for (int i = 0; i < 12; ++i) s += std::string("pad.") + names[i] + " = button:" + std::to_string(pads[i]) + "\n";
    return s + "\n";
}

TEST(Settings, DefaultsAreWrittenByteForByte) {
    reset_all();
    // No file exists at this path yet, so the writer produces the complete text instead of editing
    // lines in place.
    std::string path = test_make_temp_dir("ini") + "/settings.ini";
    ASSERT_EQ(app_config_save(path.c_str()), 1);
    const char* header =
        "# segagenesisvantor launcher settings. Edited by the launcher;\n"
        "# hand-editable. SDL scancodes are numeric (see SDL_scancode.h).\n\n";
    // Guards the literal above: an accidental edit of the expected header shows up here and not as
    // a long text difference below.
    ASSERT_EQ(std::strlen(header), 129u);
    std::string expected = std::string(header) +
        "[video]\nwindow_scale = 2\nfullscreen = 0\nlinear_filter = 0\ninternal_scale = 1\ninteger_scale = 0\n"
        "widescreen = 0\nwidescreen_cells = 8\npresentation_rate = 0\n\n"
        "[audio]\nvolume = 100\nfrequency = 48000\nbypass_filter = 0\n\n"
        "[launcher]\nskip_launcher = 0\n\n"
        "[rewind]\nenabled = 1\ndepth = 60\ninterval = 6\n\n"
        "[mods.widescreen]\nenabled = 0\naspect = fit\n\n"
        "[mods.diagnostics]\nenabled = 1\n\n"
        "[mods.online_diagnostics]\nenabled = 0\n\n"
        "[controller.states]\nenabled = 1\nsave = original\nload = original\nrewind = original\nactivation = direct\n\n";
    // SDL scancodes in the order of names: 82, 81, 80 and 79 are the arrow keys for Up, Down, Left
    // and Right.
    const int p1[12] = {82, 81, 80, 79, 29, 27, 6, 40, 4, 22, 7, 42};
    const int p2[12] = {12, 14, 13, 15, 17, 16, 54, 229, 24, 18, 19, 56};
    const int none[12] = {};
    // Player 1 takes keyboard and gamepad (3). Player 2 has device 0 and still gets its key
    // bindings written. Players 3 to 6 take a gamepad (2) and have every key at 0.
    expected += player_section(1, 3, p1) + player_section(2, 0, p2);
    for (int n = 3; n <= 6; ++n) expected += player_section(n, 2, none);
    EXPECT_EQ(test_read_file(path), expected);
}

// One row of the reader's table. The field is a function so that it is read after the load and not
// when the table is built, and so that a row can combine several members into one number.
struct ReadCase {
    const char* text;
    std::function<int32_t()> field;
    int32_t expected;
};

TEST(Settings, ReaderClampsAndReplacesValues) {
    // References to the globals that app_config_load fills, so the lambdas see the values of the
    // current row.
    const AppConfig& c = g_app_config;
    const StateShortcuts& st = g_input_map.states;
    const PlayerInput& p1 = g_input_map.players[0];
    // Bad values are not all treated alike: fullscreen 7 is clamped to 2, internal_scale 65 falls
    // back to 1, and volume 250 is kept. Numbers too large for 32 bits stop at the limit, and text
    // that is no number reads as 0. Pad rows pack kind, index and sign into one number: axis:3
    // gives 2 * 100 + 3 * 10 + 1 = 231, and axis:2:- gives 200 + 20 - 1 = 219. The last rows cover
    // structure: keys under no section or an unknown one are ignored, a broken header leaves the
    // current section in force, and one byte order mark is skipped but not two.
    const ReadCase cases[] = {
        {"[video]\nfullscreen = 7\n", [&] { return c.fullscreen; }, 2},
        {"[video]\nfullscreen = -1\n", [&] { return c.fullscreen; }, 0},
        {"[video]\ninternal_scale = 0\n", [&] { return c.internal_scale; }, 1},
        {"[video]\ninternal_scale = 65\n", [&] { return c.internal_scale; }, 1},
        {"[video]\ninternal_scale = 64\n", [&] { return c.internal_scale; }, 64},
        {"[video]\npresentation_rate = 60\n", [&] { return c.presentation_rate; }, 0},
        {"[video]\npresentation_rate = -1\n", [&] { return c.presentation_rate; }, -1},
        {"[video]\npresentation_rate = 144\n", [&] { return c.presentation_rate; }, 144},
        {"[video]\nwindow_scale = 5 ; trailing comment\n", [&] { return c.window_scale; }, 5},
        {"[video]\nwindow_scale = 99999999999\n", [&] { return c.window_scale; }, INT32_MAX},
        {"[video]\nwindow_scale = -99999999999\n", [&] { return c.window_scale; }, INT32_MIN},
        {"[video]\nwindow_scale = abc\n", [&] { return c.window_scale; }, 0},
        {"[audio]\nfrequency = 22050\n", [&] { return c.frequency; }, 48000},
        {"[audio]\nfrequency = 32040\n", [&] { return c.frequency; }, 32040},
        {"[audio]\nbypass_filter = 2\n", [&] { return c.bypass_filter; }, 0},
        {"[audio]\nvolume = 250\n", [&] { return c.volume; }, 250},
        {"[rewind]\nenabled = 2\n", [&] { return c.rewind_enabled; }, 1},
        {"[rewind]\nenabled = 0\n", [&] { return c.rewind_enabled; }, 0},
        {"[mods.widescreen]\nenabled = 2\n", [&] { return c.custom_widescreen; }, 0},
        {"[mods.widescreen]\naspect = 21:9\n", [&] { return c.custom_aspect; }, 2},
        {"[mods.widescreen]\naspect = 32:9\naspect = 4:3\n", [&] { return c.custom_aspect; }, 0},
        {"[mods.diagnostics]\nenabled = 0\n", [&] { return c.replay_diagnostics; }, 0},
        {"[mods.online_diagnostics]\nenabled = -3\n", [&] { return c.online_diagnostics; }, 1},
        {"[controller.states]\nsave = left-shoulder\n", [&] { return st.save; }, 9},
        {"[controller.states]\nsave = sideways\n", [&] { return st.save; }, kShortcutOriginal},
        {"[controller.states]\nrewind = none\n", [&] { return st.rewind; }, kShortcutNone},
        {"[controller.states]\nactivation = selector\n", [&] { return st.activation; }, 1},
        {"[controller.states]\nactivation = Selector\n", [&] { return st.activation; }, 0},
        {"[controller.states]\nenabled = 2\n", [&] { return st.enabled; }, 0},
        {"[input.p1]\ngamepad_order = 256\n", [&] { return p1.gamepad_order; }, 0},
        {"[input.p1]\ngamepad_order = 255\n", [&] { return p1.gamepad_order; }, 255},
        {"[input.p1]\nkey.up = 9\n", [&] { return p1.keys[kGenUp]; }, 82},
        {"[input.p1]\nkey.Up = 9\n", [&] { return p1.keys[kGenUp]; }, 9},
        {"[input.p1]\npad.A = axis:3\n", [&] { return p1.pads[kGenA].kind * 100 + p1.pads[kGenA].index * 10 + p1.pads[kGenA].sign; }, 231},
        {"[input.p1]\npad.A = axis:2:-\n", [&] { return p1.pads[kGenA].kind * 100 + p1.pads[kGenA].index * 10 + p1.pads[kGenA].sign; }, 219},
        {"[input.p1]\npad.A = trigger:2\n", [&] { return p1.pads[kGenA].kind; }, 0},
        {"[input.p6]\ndeadzone = 40\n", [&] { return g_input_map.players[5].deadzone; }, 40},
        {"window_scale = 7\n[video]\n", [&] { return c.window_scale; }, 2},
        {"[video]\n[unknown]\nwindow_scale = 7\n", [&] { return c.window_scale; }, 2},
        {"[video]\n[broken\nwindow_scale = 7\n", [&] { return c.window_scale; }, 7},
        {"[video]\nwindow_scale 7\n", [&] { return c.window_scale; }, 2},
        {"\xEF\xBB\xBF[video]\nwindow_scale = 7\n", [&] { return c.window_scale; }, 7},
        {"\xEF\xBB\xBF\xEF\xBB\xBF[video]\nwindow_scale = 7\n", [&] { return c.window_scale; }, 2},
        {"", [&] { return c.window_scale; }, 2},
    };
    for (const ReadCase& rc : cases) {
        SCOPED_TRACE(rc.text);
        // Resets for each row, since rows that expect a default, such as 82 for the misspelt
        // key.up, would otherwise see what an earlier row stored.
        reset_all();
        app_config_load(settings_file(rc.text).c_str());
        EXPECT_EQ(rc.field(), rc.expected);
    }
}

TEST(Settings, GuidMustBeExactlyThirtyTwoHexDigits) {
    // 16 + 6 + 10 characters, with hex letters in both cases. The case must come back as written.
    const std::string ok = "0123456789abcdefABCDEF0123456789";
    const struct {
        std::string value;
        const char* expected;
    } cases[] = {{ok, ok.c_str()}, {ok.substr(1), ""}, {ok + "0", ""}, {ok.substr(1) + "g", ""}};
    for (const auto& c : cases) {
        reset_all();
        // Starts from a valid GUID, so a bad value has to clear the field; merely ignoring the
        // line would leave the f's and fail.
        std::strcpy(g_input_map.players[1].gamepad_guid, "ffffffffffffffffffffffffffffffff");
        app_config_load(settings_file("[input.p2]\ngamepad_guid = " + c.value + "\n").c_str());
        EXPECT_STREQ(g_input_map.players[1].gamepad_guid, c.expected) << c.value;
    }
}

TEST(Settings, SaveThenLoadRestoresEveryField) {
    reset_all();
    // The values are matched to the fields by position, so adding or moving a field in AppConfig
    // shifts everything after it.
    g_app_config = AppConfig{3, 1, 1, 4, 1, 1, 12, 1, 3, 144, 70, 44100, 1, 1, 0, 100, 9, 0, 1};
    for (int i = 0; i < kInputPlayers; ++i) {
        PlayerInput& p = g_input_map.players[i];
        // Six players over i % 4 cover all four device values, 0 to 3.
        p.device = i % 4;
        p.pad_type = i & 1;
        p.deadzone = 10 + i;
        for (int b = 0; b < kGenButtonCount; ++b) {
            // A different number for each player and button, so a swapped line can't go unnoticed:
            // player index 2, button 3 gives 100 + 24 + 3 = 127.
            p.keys[b] = 100 + i * 12 + b;
            // Goes through the three binding kinds in turn: button 0 gets axis 0 with sign -1,
            // button 1 gets kind 1 with index 1, button 2 is left unbound, and button 3 gets axis
            // 3 with sign +1.
            p.pads[b] = b % 3 == 0 ? PadBinding{2, b % 6, b % 2 ? 1 : -1}
                                   : b % 3 == 1 ? PadBinding{1, b, 0} : PadBinding{0, 0, 0};
        }
    }
    std::strcpy(g_input_map.players[2].gamepad_guid, "030000005e0400008e02000014010000");
    g_input_map.players[2].gamepad_order = 2;
    g_input_map.states = StateShortcuts{0, 14, kShortcutNone, 5, 1};
    // Copies, because both the reset and the load below overwrite the globals.
    const AppConfig saved_config = g_app_config;
    const InputMap saved_map = g_input_map;

    std::string path = test_make_temp_dir("ini") + "/settings.ini";
    ASSERT_EQ(app_config_save(path.c_str()), 1);
    // Back to the defaults before loading, so a field that the save left out shows up as a
    // difference.
    reset_all();
    app_config_load(path.c_str());
    EXPECT_EQ(std::memcmp(&g_app_config, &saved_config, sizeof saved_config), 0);
    for (int i = 0; i < kInputPlayers; ++i) {
        const PlayerInput& a = g_input_map.players[i];
        const PlayerInput& b = saved_map.players[i];
        // The members are compared one by one because the GUID is a string in a fixed buffer:
        // bytes after its terminator may differ without meaning anything.
        SCOPED_TRACE(i);
        EXPECT_EQ(a.device, b.device);
        EXPECT_EQ(a.pad_type, b.pad_type);
        EXPECT_EQ(a.deadzone, b.deadzone);
        EXPECT_EQ(std::memcmp(a.keys, b.keys, sizeof a.keys), 0);
        EXPECT_EQ(std::memcmp(a.pads, b.pads, sizeof a.pads), 0);
        EXPECT_STREQ(a.gamepad_guid, b.gamepad_guid);
        EXPECT_EQ(a.gamepad_order, b.gamepad_order);
    }
    EXPECT_EQ(std::memcmp(&g_input_map.states, &saved_map.states, sizeof saved_map.states), 0);
}

TEST(Settings, OutOfRangeIdsAndBrokenTextAreWrittenSafely) {
    reset_all();
    // No shortcut has the id 20 and no aspect the index 9. The writer uses them to pick a name, so
    // both must end as a valid word: none and fit.
    g_input_map.states.save = 20;
    g_app_config.custom_aspect = 9;
    // Written as it stands, this text would break the line and add a second [video] section with
    // its own window_scale. The writer leaves the whole GUID line out instead.
    std::strcpy(g_input_map.players[0].gamepad_guid, "abc\n[video]\nwindow_scale = 8");
    std::string path = test_make_temp_dir("ini") + "/settings.ini";
    ASSERT_EQ(app_config_save(path.c_str()), 1);
    std::string text = test_read_file(path);
    EXPECT_NE(text.find("save = none\n"), std::string::npos);
    EXPECT_NE(text.find("aspect = fit\n"), std::string::npos);
    EXPECT_EQ(text.find("gamepad_guid"), std::string::npos);
    EXPECT_EQ(text.find("window_scale = 8"), std::string::npos);
}

// A save that changes nothing leaves every line, the catalog's unclaimed sections included, and the
// next start's catalog keeps what it did not claim.
TEST(Settings, UnclaimedModSectionsAreKeptAsRead) {
    const std::string text =
        "# a comment\n"
        "[video]\nwindow_scale = 4\n"
        "[somebody.else]\nkey = kept\n"
        "[mods.preloaded/pkg/feature]\n"
        "enabled = 1\n"
        "  speed   =  \"fast\"  \n"
        "novalue\n"
        "[mods.preloaded/other/x]\n"
        "a = b = c\n"
        "[mods.preloaded/pkg/feature]\n"
        "more = 2\n";
    std::string path = settings_file(text);
    reset_all();
    // Loads the file's own values first. With the defaults still in place, window_scale would
    // differ from the file and the save would change that line.
    app_config_load(path.c_str());
    catalog_from(path.c_str());
    // The file has three [mods.preloaded/...] headers, but the two for pkg/feature count as one
    // section. [somebody.else] lacks the prefix and is not counted, yet its lines stay in the
    // file.
    EXPECT_EQ(genesis_preloaded_mod_kept_section_count(), 2);
    ASSERT_EQ(app_config_save(path.c_str()), 1);
    EXPECT_EQ(test_read_file(path), text);
    // The one changed setting. All else must stay as it was, including the odd spacing, the line
    // without a value and the repeated section.
    g_app_config.window_scale = 3;
    ASSERT_EQ(app_config_save(path.c_str()), 1);
    std::string changed = text;
    // 16 is the length of "window_scale = 4", so just that text is exchanged and the line break
    // after it stays.
    changed.replace(changed.find("window_scale = 4"), 16, "window_scale = 3");
    EXPECT_EQ(test_read_file(path), changed);
    // Empties the global catalog, so that these sections don't end up in a file saved by a later
    // test.
    catalog_from(nullptr);
}

// Into a new file the kept sections are written from memory: keys and values the file cannot hold
// are dropped whole, never written cut.
TEST(Settings, KeptTextThatTheFileCannotHoldIsDropped) {
    // The length 73 is needed because the literal holds NUL bytes; without it the string would end
    // at the first one. The lines add up as 29 + 7 + 12 + 12 + 13, so the count must follow any
    // edit of the text.
    const std::string text = std::string("[mods.preloaded/pkg/feature]\n"
                                         "ok = 1\n"
                                         "\0key = lost\n"
                                         "k\0ey = lost\n"
                                         "nul = va\0lue\n",
                                         73) +
                             "last = 2\n";
    std::string path = settings_file(text);
    reset_all();
    catalog_from(path.c_str());
    // A path without a file: there are no old lines to keep, so the kept section has to come from
    // the catalog.
    const std::string fresh = test_make_temp_dir("ini") + "/settings.ini";
    ASSERT_EQ(app_config_save(fresh.c_str()), 1);
    const std::string out = test_read_file(fresh);
    const size_t tail = out.find("[mods.preloaded/");
    ASSERT_NE(tail, std::string::npos);
    // Of the five keys the three with a NUL are gone. The other two come out sorted by key, so
    // last precedes ok although the source has them the other way round.
    EXPECT_EQ(out.substr(tail), "[mods.preloaded/pkg/feature]\nlast = 2\nok = 1\n\n");
    ASSERT_EQ(app_config_save(path.c_str()), 1);
    EXPECT_EQ(test_read_file(path), text) << "in place, the file's own lines stay";
    catalog_from(nullptr);
}

TEST(Settings, KeptSectionLimits) {
    std::string text;
    // 300 different names, more than the catalog keeps, so the count below must stop at 256.
    for (int i = 0; i < 300; ++i) text += "[mods.preloaded/p" + std::to_string(i) + "]\nk = v\n";
    text += "[mods.preloaded/" + std::string(1100, 'n') + "]\nk = v\n";
    // This section is placed before the others in the file, so that p0 is certain to be among the
    // sections kept.
    std::string many_keys = "[mods.preloaded/p0]\n";
    // 80 keys, k0 to k79, go past the limit for one section. They are written in number order,
    // while the limit is applied in byte order, which is why k7 is lost and k65 is kept.
    for (int i = 0; i < 80; ++i) {
        const std::string n = std::to_string(i);
        many_keys += 'k';
        many_keys += n;
        many_keys += " = ";
        many_keys += n;
        many_keys += '\n';
    }
    many_keys += "long = " + std::string(1025, 'v') + "\n";
    std::string path = settings_file(many_keys + text);
    catalog_from(path.c_str());
    EXPECT_EQ(genesis_preloaded_mod_kept_section_count(), 256);
    reset_all();
    // Read again because reset_all has just emptied the catalog.
    catalog_from(path.c_str());
    // Again a new file, so the output shows what the catalog held in memory and not the lines of
    // the source.
    std::string out_path = test_make_temp_dir("ini") + "/out.ini";
    ASSERT_EQ(app_config_save(out_path.c_str()), 1);
    std::string out = test_read_file(out_path);
    // Keys in byte order: k, k0, k1, k10..k19, k2, ... k6, k60..k65 are the first 64.
    EXPECT_NE(out.find("k65 = 65\n"), std::string::npos);
    EXPECT_EQ(out.find("k66 = 66\n"), std::string::npos) << "at most 64 keys a section";
    EXPECT_EQ(out.find("k7 = 7\n"), std::string::npos);
    EXPECT_EQ(out.find("long ="), std::string::npos);
    EXPECT_EQ(out.find("nnnn"), std::string::npos);
    catalog_from(nullptr);
}

TEST(Settings, FailedSaveLeavesTheOldFileWhole) {
    reset_all();
    // The filler line alone is longer than the 256 bytes allowed below. A save keeps such lines,
    // so the new file can't fit under the limit.
    const std::string before = "[video]\nwindow_scale = 5\n; " + std::string(300, 'n') + "\n";
    std::string path = settings_file(before);
    // Without a difference from the file's 5 the save would write nothing and succeed, and the
    // failure would never be reached.
    g_app_config.window_scale = 3;  // a change to save
    // Any write past 256 bytes fails: the new file cannot be completed.
    struct rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 256;
    // Going past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error that app_config_save can report.
    auto prev = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int r = app_config_save(path.c_str());
    // Limit and signal handler apply to the whole process, so both are restored before any check
    // that might print to a file or leave the test. That is why the result is held in r until
    // then.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, prev);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(test_read_file(path), before);
    int entries = 0;
    // Looks at the directory itself, so a leftover is found whatever its name.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";

    // The other way to fail: there is no directory in which a new file could be created.
    std::string missing_dir = test_user_dir() + "/no/such/dir/settings.ini";
    EXPECT_EQ(app_config_save(missing_dir.c_str()), 0);
}

// The one writer over the shared table: nothing changed writes nothing; a change replaces its line
// and keeps every other byte.
TEST(Settings, SavedInPlace) {
    for (const SettingsFileCase& c : settings_file_cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = settings_file(c.before);
        settings_file_age(path);
        // Read before the save for the comparison below. A rewrite with the same bytes would pass
        // the text check, and only the modification time gives it away.
        const long long aged = settings_file_mtime(path);
        reset_all();
        // Settings and catalog both come from the file, so the first save finds no difference. The
        // order matters: reset_all would empty the catalog again if it ran later.
        app_config_load(path.c_str());
        catalog_from(path.c_str());
        ASSERT_EQ(app_config_save(path.c_str()), 1);
        EXPECT_EQ(test_read_file(path), c.before);
        EXPECT_EQ(settings_file_mtime(path), aged) << "an unchanged file is not written";
        // The only change between the two saves, so whatever else differs from the row's after
        // text was altered by mistake.
        g_app_config.linear_filter = 1;
        ASSERT_EQ(app_config_save(path.c_str()), 1);
        EXPECT_EQ(test_read_file(path), c.after);
        catalog_from(nullptr);
    }
}

// The binding store and app_config_store share the writer: a cleared GUID is written as cleared, and
// the stored records read back from the file as they were given.
TEST(Settings, StoredRecordsReadBack) {
    const std::string path = settings_file("[input.p2]\ngamepad_guid = 030000005e0400008e02000014010000\n"
                                           "gamepad_order = 2\nkey.Up = banana\n");
    // Local records, not the globals: app_config_read and app_config_store work on what they are
    // given, so this test needs no reset.
    AppConfig c;
    InputMap in;
    ASSERT_EQ(app_config_read(path.c_str(), &c, &in), 1);
    EXPECT_EQ(in.players[1].gamepad_order, 2);
    // An empty string is the cleared state. The line must stay in the file with nothing after the
    // equals sign.
    in.players[1].gamepad_guid[0] = '\0';
    in.players[1].gamepad_order = 0;
    c.rewind_depth = 120;
    ASSERT_EQ(app_config_store(path.c_str(), c, in), 1);
    // Three lines show three rules: a changed value is replaced in its place, key.Up = banana
    // stays because its value of 0 was not changed, and a setting the file lacked is added in a
    // new section at the end. The other rewind settings are not added, as they did not change.
    EXPECT_EQ(test_read_file(path), "[input.p2]\ngamepad_guid =\ngamepad_order = 0\nkey.Up = banana\n\n"
                                    "[rewind]\ndepth = 120\n");
    AppConfig c2;
    InputMap in2;
    ASSERT_EQ(app_config_read(path.c_str(), &c2, &in2), 1);
    EXPECT_EQ(std::memcmp(&c, &c2, sizeof c), 0);
    EXPECT_STREQ(in2.players[1].gamepad_guid, "");
    EXPECT_EQ(in2.players[1].gamepad_order, 0);
    // Player 2's default for Up is 12, so 0 shows that unreadable text unbinds the key and does
    // not fall back to the default.
    EXPECT_EQ(in2.players[1].keys[kGenUp], 0) << "banana reads as unbound";

    // Present but not a readable regular file: refused, never replaced.
    const std::string dir = test_make_temp_dir("ini") + "/settings.ini";
    // A directory under the file's name is the simplest thing that exists but can't be read as a
    // settings file.
    std::filesystem::create_directory(dir);
    // The refusal is -1, distinct from the 1 of a successful read, and the store must refuse the
    // same path with 0.
    EXPECT_EQ(app_config_read(dir.c_str(), &c2, &in2), -1);
    EXPECT_EQ(app_config_store(dir.c_str(), c, in), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

// adaptive and fit share index 0. An unknown name or null gives -1, which is not an index; the
// settings reader turns such a name into 0, as its 4:3 row shows.
TEST(Settings, AspectNames) {
    const struct {
        const char* name;
        int index;
    } cases[] = {{"adaptive", 0}, {"fit", 0}, {"16:9", 1}, {"21:9", 2}, {"32:9", 3}, {"4:3", -1}, {nullptr, -1}};
    // The null row needs a text of its own in the message, because a null pointer can't be printed
    // as a string.
    for (const auto& c : cases) EXPECT_EQ(app_config_aspect_index(c.name), c.index) << (c.name ? c.name : "null");
}

}  // namespace
