// The launcher entry: settings in and back, the netplay launch record, theme_game.ini, the window
// size file, and the runner's launcher runs end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "settings/game_identity.h"
#include "launcher/config_ini_settings.h"
#include "launcher/digest.h"
#include "launcher/launcher.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "files/atomic_file.h"
#include "settings/app_config.h"
#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

// Fills a record from a runner config and an input map, then compares it field by field. Device 3,
// which covers keyboard and pad together, is shown as source 1, the same as the keyboard alone, so
// devices 3,0,2,1,0,2 become sources 1,0,2,1,0,2. The other per-player values are copied
// unchanged.
TEST(LauncherSettings, FillFromTheRunnersPlayers) {
    AppConfig c{};
    c.frequency = 44100;
    c.rewind_depth = 60;
    c.rewind_interval = 6;
    InputMap in{};
    const int devices[6] = {3, 0, 2, 1, 0, 2};
    const int want_source[6] = {1, 0, 2, 1, 0, 2};
    for (int i = 0; i < 6; ++i) {
        in.players[i].device = devices[i];
        in.players[i].pad_type = i % 2;
        in.players[i].deadzone = 10 + i;
    }
    LauncherSettingsRecord s;
    // The record starts as 0x77 bytes, not zeros, so a field the fill forgets to write shows up as
    // garbage. With a zeroed record the check on the two spare player slots below would pass
    // without the fill touching them.
    std::memset(&s, 0x77, sizeof s);
    launcher_settings_fill(&s, c, in);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.source[i], want_source[i]) << i;
        EXPECT_EQ(s.port_type[i], i % 2) << i;
        EXPECT_EQ(s.deadzone[i], 10 + i) << i;
    }
    // The record has two more player slots than this input map fills. OR-ing the three fields
    // gives zero only when all three are zero, so one check covers each slot.
    for (int i = 6; i < 8; ++i) EXPECT_EQ(s.source[i] | s.port_type[i] | s.deadzone[i], 0) << i;
    // The test sets neither an output method nor an audio switch in the config, so 2 and 1 are
    // what the fill reports for a config that leaves both alone.
    EXPECT_EQ(s.output_method, 2);
    EXPECT_EQ(s.enable_audio, 1);
    EXPECT_EQ(s.audio_freq, 44100);
    EXPECT_EQ(s.rewind_depth, 60);
    EXPECT_EQ(s.rewind_interval, 6);
    // Shown as the rewind set-up will use them, never a number the game does not use.
    const struct {
        // The rows show both ends of each range: a depth of 1000 is shown as 240 and 2 as 4, an
        // interval of 0 as 1 and 61 as 60. The last row, 75 and 7, lies inside both ranges and
        // comes through unchanged.
        int depth, interval, shown_depth, shown_interval;
    } rewind[] = {{1000, 0, 240, 1}, {2, 61, 4, 60}, {75, 7, 75, 7}};
    for (const auto& r : rewind) {
        c.rewind_depth = r.depth;
        c.rewind_interval = r.interval;
        launcher_settings_fill(&s, c, in);
        EXPECT_EQ(s.rewind_depth, r.shown_depth) << r.depth;
        EXPECT_EQ(s.rewind_interval, r.shown_interval) << r.interval;
    }
}

// The write-back takes two records, what the page showed and what it holds now, and carries a
// field into the config only where the two differ. The test gives it changed fields, unchanged
// fields and a change for a player beyond the count, then checks which of them arrived.
TEST(LauncherSettings, WriteBackOnlyWhatChanged) {
    AppConfig c{};
    c.frequency = 48000;
    c.rewind_depth = 60;
    c.rewind_interval = 6;
    InputMap in{};
    in.players[0].device = 3;
    in.players[1].device = 2;
    in.players[2].device = 2;
    LauncherSettingsRecord was;
    launcher_settings_fill(&was, c, in);
    // What the page shows: a stored depth the game clamps, shown clamped.
    was.rewind_depth = 50;
    // Both records now hold 50 and 15 while the config holds 60 and 6. That separates the two
    // possible comparisons: set against the shown record nothing changed, but set against the
    // config both values would look edited and the stored 60 and 6 would be overwritten.
    was.rewind_interval = 15;
    LauncherSettingsRecord now = was;
    // Audio rate, the sources of players 2 and 3 and the first port type are the only edits. Every
    // expectation below follows from one of these four lines or from the lack of one.
    now.audio_freq = 32040;
    now.source[1] = 1;  // player 2 to the keyboard
    now.source[2] = 1;  // player 3 is not offered by a two-player host
    now.port_type[0] = 1;

    AppConfig out_c = c;
    InputMap out_in = in;
    launcher_settings_write_back(now, was, 2, true, &out_c, &out_in);
    EXPECT_EQ(out_c.frequency, 32040);
    EXPECT_EQ(out_c.rewind_depth, 60);     // untouched values stay as the file had them
    EXPECT_EQ(out_c.rewind_interval, 6);
    EXPECT_EQ(out_in.players[0].device, 3);  // keyboard source over "both" stays both
    EXPECT_EQ(out_in.players[0].pad_type, 1);
    EXPECT_EQ(out_in.players[1].device, 1);
    EXPECT_EQ(out_in.players[2].device, 2);  // only players below the count

    // A pad chosen for a gamepad player goes back as its GUID and place; the fill reads them again.
    const char kGuid[] = "030000005e0400008e02000010010000";
    // A pad choice is written only if three things hold together: the player's source is the
    // gamepad, the GUID has 32 hex digits, and the place lies in 1..255. The last three rows each
    // break one of these conditions and keep the rest valid.
    struct PadCase {
        const char* what;
        int source;
        const char* guid;
        int order;
        bool written;
    } pad_cases[] = {{"a gamepad player's choice", 2, kGuid, 2, true},
                     {"a keyboard player keeps the file's pad", 1, kGuid, 2, false},
                     {"a GUID that is not 32 hex digits", 2, "abc", 1, false},
                     {"a place outside 1..255", 2, kGuid, 256, false}};
    for (const PadCase& k : pad_cases) {
        InputMap m{};
        LauncherSettingsRecord a{}, b{};
        // Both records get the same source, so the GUID and the place are the only differences
        // between them. A refused row must therefore leave the map exactly as it began, with an
        // empty GUID and place 0.
        b.source[0] = a.source[0] = k.source;
        std::snprintf(b.gamepad_guid[0], sizeof b.gamepad_guid[0], "%s", k.guid);
        b.gamepad_order[0] = k.order;
        AppConfig cc{};
        launcher_settings_write_back(b, a, 1, false, &cc, &m);
        EXPECT_EQ(std::string(m.players[0].gamepad_guid), k.written ? k.guid : "") << k.what;
        EXPECT_EQ(m.players[0].gamepad_order, k.written ? k.order : 0) << k.what;
        if (!k.written) continue;
        // The source was equal in both records, so the write-back had no device change to make.
        // The map is given device 2 by hand so that the fill which follows sees a gamepad player
        // and has a pad choice to show.
        m.players[0].device = 2;
        LauncherSettingsRecord shown;
        launcher_settings_fill(&shown, cc, m);
        EXPECT_STREQ(shown.gamepad_guid[0], k.guid) << k.what;
        EXPECT_EQ(shown.gamepad_order[0], k.order) << k.what;
    }

    // Every source the file holds, chosen from every other: the device written, and read back.
    struct Case {
        // The columns are the device in the file, the source picked, the keyboard-and-pad flag
        // picked, and the device expected. Source 1 gives device 3 with the flag and 1 without it,
        // source 2 gives 2 and source 0 gives 0. For {2, 1, 1, 3}, a pad-only player moved to the
        // keyboard with the flag on ends as both.
        int device, source, both, want;
    } cases[] = {{3, 1, 0, 1}, {2, 1, 1, 3}, {2, 1, 0, 1}, {1, 1, 1, 3}, {1, 2, 0, 2}, {3, 2, 0, 2},
                 {3, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 1, 3}};
    for (const Case& k : cases) {
        InputMap m{};
        m.players[0].device = k.device;
        AppConfig cc{};
        LauncherSettingsRecord a, b;
        // The starting record comes from the fill, not from hand-set fields, so it carries the
        // flag that belongs to the stored device. The edit is then made on a copy, as a page would
        // do it.
        launcher_settings_fill(&a, cc, m);
        b = a;
        b.source[0] = k.source;
        // The flag has to count as a change of its own. In {3, 1, 0, 1} the source is 1 before and
        // after, and only the cleared flag turns device 3 into 1; {1, 1, 1, 3} is the same step
        // the other way.
        b.keyboard_and_pad[0] = k.both;
        launcher_settings_write_back(b, a, 1, false, &cc, &m);
        EXPECT_EQ(m.players[0].device, k.want) << k.device << " " << k.source << " " << k.both;
        LauncherSettingsRecord shown;
        // A second fill from the written map must show the picked source and flag again. This
        // catches a device number that is stored but reads back as some other choice.
        launcher_settings_fill(&shown, cc, m);
        EXPECT_EQ(shown.source[0], k.source) << k.device << " " << k.source << " " << k.both;
        EXPECT_EQ(shown.keyboard_and_pad[0], k.both) << k.device << " " << k.source << " " << k.both;
    }
}

TEST(LauncherNetplayRecord, StatusEscapes) {
    struct Case {
        const char* why;
        const char* want;
    } cases[] = {
        {"plain", "{\"ok\":false,\"why\":\"plain\"}\n"},
        {"a \"quote\"", "{\"ok\":false,\"why\":\"a \\\"quote\\\"\"}\n"},
        {"back\\slash", "{\"ok\":false,\"why\":\"back\\\\slash\"}\n"},
        {"two\nlines\ttab", "{\"ok\":false,\"why\":\"two lines tab\"}\n"},
        {"", "{\"ok\":false,\"why\":\"\"}\n"},
    };
    // The status text must stay valid JSON on a single line. Quotes and backslashes gain a
    // backslash, a newline or tab turns into a plain space, and an empty reason still yields a
    // complete object. The newline after the closing brace belongs to the expected text.
    for (const Case& c : cases) EXPECT_EQ(launcher_netplay_status_failure(c.why), c.want) << c.why;
}

// Calls the launcher entry inside the test process with a launch record waiting. This host refuses
// any record, so the call must return the quit result without an image, explain itself on stderr
// and in the status file, and still write the settings.
TEST(LauncherNetplayRecord, GenesisHostRefusesEveryRecord) {
    std::string dir = test_make_temp_dir("netplay");
    std::string rec = dir + "/rec";
    ASSERT_TRUE(test_write_file(rec, "{\"session\":1}"));
    std::string settings = dir + "/settings.ini";
    // The variable is set in the test process itself because the entry runs here and not in a
    // child. The entry has to remove it again, which the getenv check below confirms; otherwise a
    // later launcher call in this process would meet the same record.
    setenv("VANTOR_NETPLAY_LAUNCH", rec.c_str(), 1);
    // Neither call takes an argument, so both work on state shared by the whole process. Running
    // them first keeps the settings written on the way out from depending on whichever test ran
    // before.
    app_config_defaults();
    app_config_input_defaults();
    const char* out = nullptr;
    testing::internal::CaptureStderr();
    int r = run_vantor_launcher("Gridholt", "", &out, settings.c_str(), (dir + "/rom.cache").c_str());
    std::string err = testing::internal::GetCapturedStderr();
    const std::string why =
        "this build of the game cannot start a match it did not negotiate itself; update the game";
    EXPECT_EQ(r, kLauncherQuit);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(std::getenv("VANTOR_NETPLAY_LAUNCH"), nullptr);
    EXPECT_NE(err.find("netplay handoff: " + why + "\n"), std::string::npos) << err;
    // The answer goes to the record's own path with .status appended, and carries the same reason
    // as the stderr line. The two are compared against one string so they cannot drift apart.
    EXPECT_EQ(test_read_file(rec + ".status"), "{\"ok\":false,\"why\":\"" + why + "\"}\n");
    EXPECT_FALSE(test_read_file(settings).empty()) << "settings written back as for a quit";
}

// Feeds the parser one text that mixes usable lines, lines it passes over quietly and lines it
// must report. Only keys inside [colors] count, and key names are matched with their case.
TEST(LauncherThemeGame, ColoursSectionOnly) {
    const std::string text =
        "accent = #00FF00\n"            // outside the section: silent
        "[colors]\n"
        "  accent = #FF000080  ; red\n"
        "accent2 = #F00\n"
        "text = #00ff00 # green\n"
        "; a comment\n"
        "no equals sign\n"
        "Accent = #FFFFFF\n"
        "[other]\n"
        "panel = #123456\n";
    // Starts empty, so the mask afterwards shows exactly which colours the text set. Bit n of the
    // mask goes with entry n of the colour array.
    ThemeOverrides o{};
    testing::internal::CaptureStderr();
    launcher_theme_game_parse(text.data(), text.size(), &o);
    std::string err = testing::internal::GetCapturedStderr();
    // The whole of stderr is compared, so this also proves silence. The three-digit colour and the
    // capitalised key are reported, while the line before the section, the comment, the line
    // without an equals sign and the line in [other] produce nothing.
    EXPECT_EQ(err,
              "vantor-ui: theme_game.ini: skipped \"accent2 = #F00\"\n"
              "vantor-ui: theme_game.ini: skipped \"Accent = #FFFFFF\"\n");
    // accent sets bit 7 and text sets bit 11. The panel line sits in another section and the
    // refused accent2 line has no usable value, so neither adds a bit.
    EXPECT_EQ(o.mask, (1u << 7) | (1u << 11));
    EXPECT_FLOAT_EQ(o.colors[7].r, 1.0f);
    EXPECT_FLOAT_EQ(o.colors[7].g, 0.0f);
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502. The text
    // colour has only six digits, so its alpha comes out as 1.
    EXPECT_NEAR(o.colors[7].a, 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(o.colors[11].g, 1.0f);
    EXPECT_FLOAT_EQ(o.colors[11].a, 1.0f);
}

// The game's theme file is read once and kept in two globals, a loaded flag and the overrides. The
// test rewrites the file between two loads to show that the second does not look at it again, then
// resets the globals to try a path that cannot be read as a file.
TEST(LauncherThemeGame, ReadOncePerProcess) {
    std::string dir = test_make_temp_dir("theme_assets");
    ASSERT_TRUE(test_write_file(dir + "/theme_game.ini", "[colors]\nwarn = #102030\n"));
    launcher_theme_game_load_once(dir.c_str());
    EXPECT_TRUE(g_game_overrides_loaded);
    EXPECT_EQ(g_game_overrides.mask, 1u << 14);
    // The file now names a different colour. Had the second load read it, the mask would no longer
    // be exactly bit 14, the one that warn set.
    ASSERT_TRUE(test_write_file(dir + "/theme_game.ini", "[colors]\ngood = #102030\n"));
    launcher_theme_game_load_once(dir.c_str());
    EXPECT_EQ(g_game_overrides.mask, 1u << 14);
    // One that cannot be taken is named with its reason; the preset's colours stay.
    const std::string folder = test_make_temp_dir("theme_folder");
    ASSERT_EQ(mkdir((folder + "/theme_game.ini").c_str(), 0700), 0);
    // Both globals are put back by hand. With the flag still set the next load would return
    // without looking at the folder, and the old mask would make the final check fail.
    g_game_overrides_loaded = false;
    g_game_overrides = ThemeOverrides{};
    testing::internal::CaptureStderr();
    launcher_theme_game_load_once(folder.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vantor-ui: " + folder + "/theme_game.ini is a directory; the preset's colours stay\n");
    EXPECT_EQ(g_game_overrides.mask, 0u);
}

// Covers the small file that remembers the window size: how its path is built from the config
// path, when its values count, and what a write produces. Width and height stand or fall together.
TEST(LauncherWindowIni, BothValuesOrTheDefaults) {
    std::string dir = test_make_temp_dir("window_ini");
    char path[1100];
    ASSERT_TRUE(launcher_window_ini_path((dir + "/config.ini").c_str(), path, sizeof path));
    EXPECT_EQ(std::string(path), dir + "/launcher-window.ini");
    // The folder name alone fills the 1100-byte buffer, so the finished path cannot fit. The
    // function must report failure here and not hand back a shortened path.
    EXPECT_FALSE(launcher_window_ini_path(("/" + std::string(1100, 'd') + "/config.ini").c_str(), path, sizeof path));
    struct Case {
        const char* text;
        // One missing or refused value discards the other as well. With a width of 1400 and no
        // height the result is 1100 x 880, not 1400 x 880. Trailing characters after the number
        // are refused, and so is a width of 150, which takes the good height of 1000 down with it.
        int w, h;
    } cases[] = {
        {"logical_width=1400\n", 1100, 880},
        {"logical_width=1400\nlogical_height=1000\n", 1400, 1000},
        {"logical_width=1400 \nlogical_height=1000x\n", 1100, 880},
        {"logical_width=150\nlogical_height=1000\n", 1100, 880},
    };
    // The path is built again because the call above was made to fail on the same buffer, and
    // nothing here should depend on what that left in it.
    ASSERT_TRUE(launcher_window_ini_path((dir + "/config.ini").c_str(), path, sizeof path));
    for (const Case& c : cases) {
        ASSERT_TRUE(test_write_file(path, c.text));
        // Zeros go in so that the default size can only come from the read function, not from
        // values the caller had already set.
        int w = 0, h = 0;
        launcher_window_ini_read(path, &w, &h);
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
    launcher_window_ini_write(path, 1234, 777);
    EXPECT_EQ(test_read_file(path), "# Launcher dimensions in logical UI units.\nlogical_width=1234\nlogical_height=777\n");
}

// ---- config.ini hosts ----

TEST(LauncherConfigIni, ReadsTheRowsThatApply) {
    std::string dir = test_make_temp_dir("config_ini");
    std::string path = dir + "/config.ini";
    // One file gathers the cases: section and value names in mixed case, trailing comments after ;
    // and #, values out of range or not numeric, rows this host does not have, a header missing
    // its bracket, and one overlong line. Each assertion further down belongs to one of these
    // rows.
    ASSERT_TRUE(test_write_file(path,
                                "; a comment\n[Graphics]\nOutputMethod = sdl-software ; trailing\nWindowScale=9\n"
                                "Fullscreen = 2 # two\nDisplayAspect = SquarePixels\nVSync = adaptive\nShader = a;b.glsl\n"
                                "[sound]\nAudioFreq = 32040\nVolume = 50x\nEnableAudio = FALSE\n"
                                "[Rewind]\nDepth = 600\nInterval = 61\n[Controller]\nSourceP1 = 2\nSourceP3 = 2\n"
                                "GuidP2 = 03000000abcd\nNameP1 = Pad\n[GamepadMap]\nDeadzone = 30\nDeadzoneP2 = 40\n"
                                "[BindingsP1]\nKey3 = 44\n[HostShortcuts]\nKey0 = 5\n[Graphics\nWindowScale = 3\n"
                                "[General]\nSkipLauncher = true\n" + std::string("RunAhead = ") + std::string(2100, '1') +
                                "\nRunAhead = 3\n"));
    // The description decides which rows count for this host. Its flags open the optional rows,
    // and rows the host does not offer are ignored even when the file holds good values for them.
    LauncherHostDesc d{};
    d.console_name = "super nintendo";
    d.aspect_supported = 1;
    d.vsync_supported = 1;
    d.rewind_available = 1;
    d.run_ahead_supported = 1;
    d.bindings_in_settings = 1;
    d.host_shortcut_editor = 1;
    // The console name is accepted here in lower case, while the writing test below passes it in
    // capitals. The Genesis name is refused, since that host does not keep its settings in this
    // kind of file.
    ASSERT_TRUE(launcher_settings_supported(d.console_name));
    EXPECT_FALSE(launcher_settings_supported("SEGA GENESIS"));
    // These fields start with values of their own so that a refused row can be seen. Scale 2
    // survives the 9, volume 80 survives 50x and interval 6 survives 61; from a zeroed record,
    // refused and written as zero would look alike.
    LauncherSettingsRecord r{};
    r.window_scale = 2;
    r.volume = 80;
    r.enable_audio = 1;
    r.rewind_interval = 6;
    launcher_config_ini_read(path.c_str(), d, &r);
    // The file spells the method in lower case and the reader still finds it. The writing test
    // shows the same method stored as SDL-Software.
    EXPECT_EQ(r.output_method, 1);
    EXPECT_EQ(r.window_scale, 2) << "9 is out of range; the section-less line after '[Graphics' is not Graphics";
    EXPECT_EQ(r.fullscreen, 2);
    EXPECT_EQ(r.display_aspect, 1);
    EXPECT_EQ(r.vsync, 3);
    EXPECT_STREQ(r.shader_path, "") << "no shader row on this host";
    EXPECT_EQ(r.audio_freq, 32040);
    EXPECT_EQ(r.volume, 80) << "not a whole number";
    EXPECT_EQ(r.enable_audio, 0);
    EXPECT_EQ(r.rewind_depth, 600);
    EXPECT_EQ(r.rewind_interval, 6);
    EXPECT_EQ(r.source[0], 2);
    EXPECT_EQ(r.source[2], 0) << "players 3 to 8 are Wii rows";
    // The reader takes this 12-character GUID as it stands. The requirement of 32 hex digits
    // belongs to the write-back into the runner's input map, not to this file.
    EXPECT_STREQ(r.gamepad_guid[1], "03000000abcd");
    EXPECT_STREQ(r.gamepad_name[0], "") << "names are Wii rows";
    // The plain Deadzone row gives player 1 its 30, and the row that names player 2 puts 40 in
    // that slot.
    EXPECT_EQ(r.deadzone[0], 30);
    EXPECT_EQ(r.deadzone[1], 40);
    EXPECT_EQ(r.key_bindings[0][3], 44);
    EXPECT_EQ(r.shortcut_keys[0], 0) << "shortcut rows are the Wii's";
    EXPECT_EQ(r.skip_launcher, 1);
    // The line before this row runs to more than 2100 characters. It must be dropped to its end,
    // because a leftover tail read as a fresh line could upset the RunAhead = 3 that follows.
    EXPECT_EQ(r.run_ahead, 3) << "the overlong line is skipped whole";
}

// Reads a file into a record, writes an untouched copy and then an edited one, and checks the text
// each time. The writer edits lines in place and adds missing rows, so comments and untouched
// settings remain.
TEST(LauncherConfigIni, WritesOnlyWhatChangedWithTypeNames) {
    std::string dir = test_make_temp_dir("config_ini_w");
    std::string path = dir + "/config.ini";
    const std::string before = "[Graphics]\n# kept comment\nOutputMethod = OpenGL\nWindowScale = 2\n\n[Sound]\nVolume = 70\n";
    ASSERT_TRUE(test_write_file(path, before));
    LauncherHostDesc d{};
    d.console_name = "SUPER NINTENDO";
    d.aspect_supported = 1;
    d.vsync_supported = 1;
    // The starting record is read from the file itself, so the first write has no differences to
    // apply. The comparison after it is byte for byte and would also catch a file rewritten with
    // other spacing.
    LauncherSettingsRecord was{};
    launcher_config_ini_read(path.c_str(), d, &was);
    LauncherSettingsRecord now = was;
    EXPECT_EQ(launcher_config_ini_write(path.c_str(), d, now, was), 0);
    EXPECT_EQ(test_read_file(path), before) << "nothing changed, nothing written";

    now.output_method = 1;
    now.display_aspect = 2;
    now.vsync = 2;
    now.volume = 101;       // out of range: not written
    now.source[1] = 2;
    // A line break inside a value would split its row in two and the second half would be read as
    // a line of its own, so the writer has to leave such a value out altogether.
    std::snprintf(now.gamepad_guid[0], sizeof now.gamepad_guid[0], "line\nbreak");  // never written
    EXPECT_EQ(launcher_config_ini_write(path.c_str(), d, now, was), 0);
    std::string after = test_read_file(path);
    EXPECT_NE(after.find("[Graphics]\n# kept comment\nOutputMethod = SDL-Software\nWindowScale = 2\n"), std::string::npos)
        << after;
    // The record holds numbers but the file holds names, so display aspect 2 appears as 1:1. VSync
    // shows that the two need not match even when both are numbers: the record's 2 is stored as 0,
    // and the read at the end turns it into 2 again.
    EXPECT_NE(after.find("DisplayAspect = 1:1"), std::string::npos) << after;
    EXPECT_NE(after.find("VSync = 0"), std::string::npos) << after;
    EXPECT_NE(after.find("Volume = 70\n"), std::string::npos) << after;
    // Player 2's new source adds a row for that player only. Player 1's source did not change and
    // its GUID was refused, so neither of its rows may appear.
    EXPECT_NE(after.find("EnableGamepad2 = true"), std::string::npos) << after;
    EXPECT_EQ(after.find("EnableGamepad1"), std::string::npos) << after;
    EXPECT_EQ(after.find("GuidP1"), std::string::npos) << after;

    LauncherSettingsRecord back{};
    launcher_config_ini_read(path.c_str(), d, &back);
    EXPECT_EQ(back.output_method, 1);
    EXPECT_EQ(back.display_aspect, 2);
    EXPECT_EQ(back.vsync, 2);
}

// ---- Other hosts through the entry, in the harness ----

class HostEntry : public testing::Test {
protected:
    // Every test gets a folder of its own with a settings file at known values. 48000 is the
    // starting rate that the sample-rate clicks in the scripts below move away from.
    void SetUp() override {
        dir_ = test_make_temp_dir("host_entry");
        settings_ = dir_ + "/settings.ini";
        ASSERT_TRUE(test_write_file(settings_, "[audio]\nfrequency = 48000\n\n[rewind]\nenabled = 1\ndepth = 60\ninterval = 6\n"));
    }
    // Runs the launcher entry in a separate harness program. The fixture map becomes a file of key
    // = value lines that tells the harness which host to imitate, and the environment carries the
    // script that drives the window. The result holds the child's output for the test to search.
    LauncherChildRun run(std::map<std::string, std::string> fixture, LauncherChildEnv env) {
        // These three keys are set after the caller's map arrives, so a caller cannot redirect
        // them. The settings and the cache stay inside this test's folder, which is where the
        // assertions look for them.
        fixture["entry"] = "1";
        fixture["settings"] = settings_;
        fixture["cache"] = dir_ + "/rom-KTB.cfg";
        std::string text;
        for (const auto& [k, v] : fixture) text += k + " = " + v + "\n";
        std::string path = dir_ + "/fixture.txt";
        EXPECT_TRUE(test_write_file(path, text));
        env.push_back({"WYX_TEST_HIDDEN", "1"});
        // Each of these variables changes how a launcher run goes, so none is left to chance. If
        // the caller did not supply one, an entry is added with the single byte \x01 as its value;
        // a caller's own entry is kept.
        for (const char* v : {"WYX_SCRIPT", "WYX_SMOKE_FRAMES", "VANTOR_UI_PICKER_SELFTEST", "VANTOR_NETPLAY_LAUNCH"}) {
            bool given = false;
            for (const auto& e : env) given |= e.first == v;
            if (!given) env.push_back({v, "\x01"});
        }
        return launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), path}, env);
    }
    std::string dir_, settings_;
};

TEST_F(HostEntry, SuperNintendoConfigRoundTrip) {
    std::string config = dir_ + "/config.ini";
    // A window scale is given: the settings page, where the sample rate is, would store 1 for none.
    const std::string before =
        "[Graphics]\nOutputMethod = OpenGL\nWindowScale = 2\n\n[Sound]\nAudioFreq = 48000\nVolume = 70\n";
    ASSERT_TRUE(test_write_file(config, before));
    // An image that is not verified: no ROM sidecar lands beside the harness, where the other
    // launcher tests would find it.
    std::string rom = dir_ + "/other.sfc";
    ASSERT_TRUE(test_write_file(rom, std::string(4096, 'x')));
    // The script opens the settings page, clicks the sample-rate row once and quits. The waits
    // between steps let the page be drawn before a control on it is looked up by name.
    LauncherChildRun r = run({{"console_name", "SUPER NINTENDO"}, {"console_id", "snes"}, {"rom", rom},
                              {"config", config}},
                             {{"WYX_SCRIPT", "view:settings;wait:2;clickitem:row:Sample rate;wait:2;quit"}});
    // The harness prints the entry's result and the chosen path. Throughout these tests 1 with no
    // path is a quit, 0 comes with the image to play, 3 is a relaunch and 4 is a stop from the
    // media check.
    EXPECT_NE(r.out.find("result=1 path=[]"), std::string::npos) << r.out << r.err;
    // One click moves 48000 to 32040, and that is the only line that may differ. The settings came
    // from the host's config.ini, so the change has to go back there.
    EXPECT_EQ(test_read_file(config),
              "[Graphics]\nOutputMethod = OpenGL\nWindowScale = 2\n\n[Sound]\nAudioFreq = 32040\nVolume = 70\n")
        << r.err;
    // The size file beside it, at the window's logical size.
    EXPECT_EQ(test_read_file(dir_ + "/launcher-window.ini"),
              "# Launcher dimensions in logical UI units.\nlogical_width=1100\nlogical_height=880\n");
}

// The fixture makes the media check end the run. That exit must not behave like a quit: the
// settings file stays byte for byte the same and no cache file is created.
TEST_F(HostEntry, MediaCheckStopLeavesTheSettings) {
    const std::string before = test_read_file(settings_);
    LauncherChildRun r = run({{"console_name", "SEGA SATURN"}, {"console_id", "saturn"}, {"rom", "bundled"},
                              {"verify_stop", "1"}},
                             {{"WYX_SMOKE_FRAMES", "3"}});
    // The space after the digit is part of the search, so a longer number that starts with 4 would
    // not match.
    EXPECT_NE(r.out.find("result=4 "), std::string::npos) << r.out << r.err;
    EXPECT_EQ(test_read_file(settings_), before);
    EXPECT_EQ(access((dir_ + "/rom-KTB.cfg").c_str(), F_OK), -1);
}

// The program a relaunch starts is the one the host names, never the rebuild's output image.
TEST_F(HostEntry, FinishedRebuildRelaunchesTheHostsProgram) {
    const std::string before = test_read_file(settings_);
    const std::string disc = dir_ + "/game.cue";
    ASSERT_TRUE(test_write_file(disc, "FILE \"game.bin\" BINARY\n"));
    struct Case {
        // The second case has no program name. The harness must then print an empty relaunch path,
        // which shows that the disc handed to the rebuild is not put in its place.
        std::string exe;
    } cases[] = {{dir_ + "/bin/game-next"}, {""}};
    for (const Case& c : cases) {
        std::map<std::string, std::string> fixture = {{"console_name", "SEGA SATURN"}, {"console_id", "saturn"},
                                                      {"rebuild", "1"}};
        // With no name the key is left out of the fixture entirely, so the harness gets no
        // relaunch setting at all, not an empty one.
        if (!c.exe.empty()) fixture["relaunch_exe"] = c.exe;
        // The media step hands over the disc image and the long wait gives the rebuild frames to
        // finish in. There is no quit step, since the finished rebuild itself has to end the run
        // with result 3.
        LauncherChildRun r = run(fixture, {{"WYX_SCRIPT", "wait:1;media:" + disc + ";wait:30"}});
        EXPECT_NE(r.out.find("result=3 "), std::string::npos) << r.out << r.err;
        EXPECT_NE(r.out.find("relaunch=[" + c.exe + "]"), std::string::npos) << r.out;
        EXPECT_EQ(test_read_file(settings_), before);
        EXPECT_EQ(access((dir_ + "/rom-KTB.cfg").c_str(), F_OK), -1);
    }
}

// A close while the launch commit prepares the mods is carried out once the commit is done: the
// run still plays, with the chosen image and the changed sample rate.
TEST_F(HostEntry, CloseDuringTheLaunchCommitStillPlays) {
    const std::string rom = test_binary_path("cartridge/gridholt.bin");
    // The fixture stretches the launch commit over six frames and closes the window during it. The
    // script changes the sample rate first, so the run has both an image and a changed setting
    // that could be lost.
    LauncherChildRun r =
        run({{"rom", rom}, {"commit_frames", "6"}, {"close_in_commit", "1"}, {"no_sidecars", "1"}},
            {{"WYX_SCRIPT", "view:settings;wait:2;clickitem:row:Sample rate;wait:2;play"}});
    EXPECT_NE(r.out.find("result=0 path=[" + rom + "]"), std::string::npos) << r.out << r.err;
    // A close treated as a cancel would show up as this refusal line. Its absence, the result of
    // 0, the cache file and the saved rate together show that the launch ran to its end.
    EXPECT_EQ(r.err.find("[dbg] Play preparation refused"), std::string::npos) << r.err;
    EXPECT_EQ(test_read_file(dir_ + "/rom-KTB.cfg"), rom + "\n");
    EXPECT_NE(test_read_file(settings_).find("frequency = 32040\n"), std::string::npos) << test_read_file(settings_);
}

// The host's window icon: set when it decodes, one line and an ordinary run when it does not.
TEST_F(HostEntry, WindowIconFromTheHost) {
    const std::string icon = dir_ + "/icon.tga", missing = dir_ + "/missing.png";
    // Builds the smallest usable picture by hand: an 18-byte TGA header, then one pixel of four
    // bytes. The width and height fields are both 1 and the pixel depth is 32 bits, which matches
    // the four bytes appended.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = tga[14] = 1;
    tga[16] = 32;
    tga[17] = 0x28;
    tga += std::string("\x10\x20\x30\xff", 4);
    ASSERT_TRUE(test_write_file(icon, tga));
    const std::string line = "[launcher] window icon " + missing + " could not be read; the default icon stays\n";
    LauncherChildRun good = run({{"window_icon", icon}}, {{"WYX_SCRIPT", "wait:1;quit"}});
    EXPECT_NE(good.out.find("result=1 "), std::string::npos) << good.out << good.err;
    EXPECT_EQ(good.err.find("[launcher] window icon"), std::string::npos) << good.err;
    LauncherChildRun bad = run({{"window_icon", missing}}, {{"WYX_SCRIPT", "wait:1;quit"}});
    EXPECT_NE(bad.out.find("result=1 "), std::string::npos) << bad.out << bad.err;
    // The position of the first match is kept so that the next search can begin one character
    // later and must find nothing. If the line is missing, at + 1 wraps round to 0 and the search
    // still covers the whole text.
    const size_t at = bad.err.find(line);
    EXPECT_NE(at, std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("[launcher] window icon", at + 1), std::string::npos) << "one line only";
}

// Runs the entry with a host that accepts the launch record. No script is passed, so nothing
// presses PLAY and the result of 0 can only come from the record. Later runs reuse the variable
// with records that the entry must turn down before the host's acceptance counts.
TEST_F(HostEntry, AcceptedNetplayRecordPlaysWithoutAWindow) {
    std::string rec = dir_ + "/rec";
    ASSERT_TRUE(test_write_file(rec, "{\"match\":1}"));
    std::string rom = dir_ + "/game.bin";
    ASSERT_TRUE(test_write_file(rom, "x"));
    LauncherChildRun r = run({{"rom", rom}, {"netplay", "accept"}}, {{"VANTOR_NETPLAY_LAUNCH", rec}});
    // The session and slot come from the harness's accepting host, since the record itself
    // contains only a match number. The line shows that the host was asked and that its answer was
    // used.
    EXPECT_NE(r.err.find("netplay handoff: " + rec + " -> session 77, slot 1\n"), std::string::npos) << r.err;
    EXPECT_EQ(test_read_file(rec + ".status"), "{\"ok\":true}\n");
    EXPECT_NE(r.out.find("result=0 path=[" + rom + "]"), std::string::npos) << r.out;

    // An empty record is refused by the entry itself.
    ASSERT_TRUE(test_write_file(rec, ""));
    r = run({{"rom", rom}, {"netplay", "accept"}}, {{"VANTOR_NETPLAY_LAUNCH", rec}});
    const std::string why = "the launch record " + rec + " is empty or too large";
    EXPECT_NE(r.err.find("netplay handoff: " + why + "\n"), std::string::npos) << r.err;
    // The status file from the accepted run is still there and says ok. The refusal has to replace
    // it, or whoever reads it would take the old answer for the new one.
    EXPECT_EQ(test_read_file(rec + ".status"), "{\"ok\":false,\"why\":\"" + why + "\"}\n");
    EXPECT_NE(r.out.find("result=1 "), std::string::npos) << r.out;

    // A FIFO is refused at once instead of waited on, and so is a path longer than the entry takes.
    const std::string fifo = dir_ + "/fifo";
    // Opening a FIFO for reading normally blocks until something writes to it, and nothing here
    // ever does. An entry that opened the path without checking its kind would leave this run
    // hanging.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    r = run({{"rom", rom}, {"netplay", "accept"}}, {{"VANTOR_NETPLAY_LAUNCH", fifo}});
    EXPECT_NE(r.err.find("netplay handoff: " + fifo + " is not a regular file\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("result=1 "), std::string::npos) << r.out;
    // No file of this name exists. The expected message speaks of the length, so the length has to
    // be judged before the file is looked for.
    r = run({{"rom", rom}, {"netplay", "accept"}}, {{"VANTOR_NETPLAY_LAUNCH", dir_ + "/" + std::string(1100, 'r')}});
    EXPECT_NE(r.err.find("netplay handoff: the launch record's path is too long\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("result=1 "), std::string::npos) << r.out;
}

// The match's mods: the provider's lobby entry gets the image before the hand-over, and its
// refusal ends the hand-over with its reason.
TEST_F(HostEntry, MatchModsAreClearedBeforeTheHandoff) {
    std::string rec = dir_ + "/rec";
    ASSERT_TRUE(test_write_file(rec, "{\"match\":1}"));
    std::string rom = dir_ + "/game.bin";
    ASSERT_TRUE(test_write_file(rom, "x"));
    // The harness prints the image its lobby entry was given. Finding the ROM's path there shows
    // that the provider was called, and called with the image that is then played.
    LauncherChildRun ok = run({{"rom", rom}, {"netplay", "accept"}, {"lobby_mods", "ok"}}, {{"VANTOR_NETPLAY_LAUNCH", rec}});
    EXPECT_NE(ok.out.find("lobby_mods=[" + rom + "]"), std::string::npos) << ok.out;
    EXPECT_EQ(test_read_file(rec + ".status"), "{\"ok\":true}\n");
    EXPECT_NE(ok.out.find("result=0 path=[" + rom + "]"), std::string::npos) << ok.out;

    // Same record and same ROM, with only the provider's answer changed. The refusal must override
    // the host's acceptance, so the run ends as a quit and the status file switches from ok to the
    // reason.
    LauncherChildRun refused =
        run({{"rom", rom}, {"netplay", "accept"}, {"lobby_mods", "refuse"}}, {{"VANTOR_NETPLAY_LAUNCH", rec}});
    const std::string why = "the game's mods could not be cleared for the match";
    EXPECT_NE(refused.err.find("netplay handoff: " + why + "\n"), std::string::npos) << refused.err;
    EXPECT_EQ(test_read_file(rec + ".status"), "{\"ok\":false,\"why\":\"" + why + "\"}\n");
    EXPECT_NE(refused.out.find("result=1 "), std::string::npos) << refused.out;
}

// The ROM sidecar: a verified image's real path, unless the host's setup, its BIOS build or its
// own sidecar keeping owns the file.
TEST(LauncherRomSidecar, WrittenOnlyWhenNoHostStepOwnsIt) {
    const std::string rom = test_binary_path("cartridge/gridholt.bin");
    char real[4096];
    // The sidecar stores the resolved path, so the expected text is resolved as well. Comparing
    // with the unresolved path would fail wherever the build folder is reached through a link.
    ASSERT_NE(realpath(rom.c_str(), real), nullptr);
    struct Case {
        const char* what;
        // Each row after the first sets a single flag in an otherwise zeroed struct, so each of
        // the three conditions is shown to be enough by itself to hold the file back.
        LauncherHostJobs jobs;
        bool written;
    } cases[] = {
        {"no host steps", {}, true},
        {"setup required", [] { LauncherHostJobs j{}; j.setup_required = 1; return j; }(), false},
        {"BIOS build", [] { LauncherHostJobs j{}; j.bios_generate_supported = 1; return j; }(), false},
        {"host keeps its sidecars", [] { LauncherHostJobs j{}; j.no_sidecar_files = 1; return j; }(), false},
    };
    for (const Case& c : cases) {
        // The slash is added because the folder is joined to the file name as plain text. Without
        // it the file would land next to the folder, under a run-together name.
        const std::string dir = test_make_temp_dir("rom_sidecar") + "/";
        LauncherHostDesc d{};
        d.console_name = "SEGA GENESIS";
        d.expected_crc32 = kGameImageCrc32;
        d.expected_crc32_set = 1;
        d.jobs = &c.jobs;
        LauncherSettingsRecord s{};
        auto m = std::make_unique<LauncherModel>();
        launcher_model_init(m.get(), &s, &d, rom.c_str());
        // The rows that expect no file mean something only if the image is verified. Were it not,
        // the sidecar would be missing for that reason and the host flags would go untested.
        ASSERT_EQ(m->rom_state, kVerdictVerified) << c.what;
        launcher_rom_sidecar_write(m.get(), dir.c_str());
        if (c.written) EXPECT_EQ(test_read_file(dir + "rom.cfg"), std::string(real) + "\n") << c.what;
        else EXPECT_EQ(access((dir + "rom.cfg").c_str(), F_OK), -1) << c.what;
    }
}

// Whatever identity the host names (a CRC, a digest list, an accepted image), an image that does not
// match it gets no sidecar; a host that names none takes any readable image.
TEST(LauncherRomSidecar, OnlyAVerifiedImageWhereTheHostNamesOne) {
    const std::string rom = test_binary_path("cartridge/gridholt.bin");
    // The wrong identities are static so that the lambdas below can use them without capturing,
    // which is what lets those lambdas convert to plain function pointers. The SHA-1 entries are
    // hex text, while a SHA-256 entry points to 32 raw bytes.
    static const char* const kWrongSha1[] = {"0000000000000000000000000000000000000000"};
    static const char kWrongDigest[32] = {};
    static const char* const kWrongSha256[] = {kWrongDigest};
    static const KnownImage kAccepted[] = {{"Other game", nullptr, "0000000000000000000000000000000000000000", nullptr, 1,
                                            nullptr}};
    struct Case {
        const char* what;
        // Each row describes its host by filling in the one kind of identity it is about. The
        // pointer type accepts only lambdas without captures, so a new row must take its data from
        // constants or statics.
        void (*host)(LauncherHostDesc*);
        bool written;
    } cases[] = {
        {"no identity", [](LauncherHostDesc*) {}, true},
        {"its CRC", [](LauncherHostDesc* d) { d->expected_crc32 = kGameImageCrc32, d->expected_crc32_set = 1; }, true},
        {"another CRC", [](LauncherHostDesc* d) { d->expected_crc32 = kGameImageCrc32 ^ 1, d->expected_crc32_set = 1; },
         false},
        {"another SHA-1", [](LauncherHostDesc* d) { d->expected_sha1_list = kWrongSha1, d->expected_sha1_count = 1; }, false},
        {"another SHA-256",
         [](LauncherHostDesc* d) { d->expected_sha256_list = kWrongSha256, d->expected_sha256_count = 1; }, false},
        {"another accepted image", [](LauncherHostDesc* d) { d->known_images = kAccepted, d->known_image_count = 1; },
         false},
    };
    for (const Case& c : cases) {
        const std::string dir = test_make_temp_dir("rom_sidecar_identity") + "/";
        LauncherHostDesc d{};
        d.console_name = "SEGA GENESIS";
        c.host(&d);
        LauncherSettingsRecord s{};
        auto m = std::make_unique<LauncherModel>();
        launcher_model_init(m.get(), &s, &d, rom.c_str());
        launcher_rom_sidecar_write(m.get(), dir.c_str());
        // One comparison serves both outcomes: whether the file exists has to equal what the row
        // expects. The verdict goes into the message because a wrong outcome most likely starts
        // there.
        EXPECT_EQ(access((dir + "rom.cfg").c_str(), F_OK) == 0, c.written) << c.what << " (verdict " << m->rom_state << ")";
    }
}

// A sidecar that cannot be begun says so; one begun but not published says it was not finished, and
// the rom.cfg already there stays as it was.
TEST(LauncherRomSidecar, FailedSavesAreNamed) {
    // This host names no identity, so any readable image is accepted and each write gets as far as
    // the file itself. The one model is then used for three different failures, with stderr
    // captured separately around each.
    const std::string rom = test_binary_path("cartridge/gridholt.bin");
    LauncherHostDesc d{};
    d.console_name = "SEGA GENESIS";
    LauncherSettingsRecord s{};
    auto m = std::make_unique<LauncherModel>();
    launcher_model_init(m.get(), &s, &d, rom.c_str());
    const std::string missing = test_make_temp_dir("rom_sidecar_fail") + "/no/such/folder/";
    testing::internal::CaptureStderr();
    launcher_rom_sidecar_write(m.get(), missing.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[launcher] cannot write " + missing + "rom.cfg: No such file or directory\n");
    // A FIFO there is refused with the output rule's line, and stays.
    const std::string fifo_dir = test_make_temp_dir("rom_sidecar_fifo") + "/";
    ASSERT_EQ(mkfifo((fifo_dir + "rom.cfg").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    launcher_rom_sidecar_write(m.get(), fifo_dir.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[launcher] " + fifo_dir + "rom.cfg is not a regular file\n");
    struct stat fifo_st{};
    // lstat looks at the entry itself and never opens it, so it cannot block on the FIFO. It shows
    // that the refused write did not replace the FIFO with an ordinary file.
    EXPECT_TRUE(lstat((fifo_dir + "rom.cfg").c_str(), &fifo_st) == 0 && S_ISFIFO(fifo_st.st_mode));

    const std::string dir = test_make_temp_dir("rom_sidecar_fail") + "/";
    ASSERT_TRUE(test_write_file(dir + "rom.cfg", "/earlier/choice.bin\n"));
    // Starts from the real file operations and swaps only the rename, so everything before the
    // last step of the save happens for real. The failure then falls exactly between the new
    // content being written and it taking the old file's place.
    AtomicFileOps ops = vantor_atomic_file_system_ops();
    // The comma expression sets errno first and then returns -1, the way a failed rename reports
    // itself. The message expected below takes its ending from that errno.
    ops.rename = [](const char*, const char*) { return errno = EIO, -1; };
    vantor_atomic_file_set_ops(&ops);
    testing::internal::CaptureStderr();
    launcher_rom_sidecar_write(m.get(), dir.c_str());
    // The replacement is taken out straight after the write and before any check, so the failing
    // rename does not stay in force for other tests in this process.
    vantor_atomic_file_set_ops(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[launcher] Could not finish saving " + dir + "rom.cfg: Input/output error\n");
    EXPECT_EQ(test_read_file(dir + "rom.cfg"), "/earlier/choice.bin\n");
}

// ---- The runner with its launcher ----

class RunnerLauncher : public testing::Test {
protected:
    // data_ stands in for the user's data folder and bin_ holds programs the test supplies. Both
    // are new for each test, so settings from one never reach another.
    void SetUp() override {
        data_ = test_make_temp_dir("runner_data");
        bin_ = test_make_temp_dir("runner_bin");
    }
    // Starts the real runner program with the given arguments. Its user folder is pointed at
    // data_, which is why settings.ini and the cache file are looked for there afterwards. The
    // launcher variables are handled as in the harness fixture, with two more that could keep the
    // launcher from opening.
    LauncherChildRun run(const std::vector<std::string>& args, LauncherChildEnv env) {
        std::vector<std::string> argv = {test_runner_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        env.push_back({"GENESIS_USER_DIR", data_});
        for (const char* v : {"WYX_SCRIPT", "WYX_SMOKE_FRAMES", "VANTOR_UI_PICKER_SELFTEST", "VANTOR_NETPLAY_LAUNCH",
                              "GENESIS_NO_LAUNCHER", "GENESIS_NONINTERACTIVE"}) {
            bool given = false;
            for (const auto& e : env) given |= e.first == v;
            if (!given) env.push_back({v, "\x01"});
        }
        return launcher_run_child(argv, env);
    }
    // Writes a small shell script named zenity that prints a fixed answer, so a desktop file
    // dialog can be imitated without a desktop. The answer is placed between single quotes and so
    // must not contain one.
    void fake_zenity(const std::string& answer) {
        std::string p = bin_ + "/zenity";
        ASSERT_TRUE(test_write_file(p, "#!/bin/sh\necho '" + answer + "'\n"));
        // The script needs its execute permission, since a plain file on PATH would not be started
        // as a program.
        chmod(p.c_str(), 0755);
    }
    std::string cartridge() const { return test_binary_path("cartridge/gridholt.bin"); }
    // Reads the file again at every call. A test that compares settings across runs has to keep
    // the earlier text in a variable of its own.
    std::string settings() const { return test_read_file(data_ + "/settings.ini"); }
    std::string data_, bin_;
};

TEST_F(RunnerLauncher, PickerSelfTestEndsTheRun) {
    fake_zenity("/roms/GAME.BIN");
    // PATH holds only the folder with the fake dialog, so the picker found there is the fake one
    // and the path printed is the answer it was given.
    LauncherChildRun r = run({}, {{"VANTOR_UI_PICKER_SELFTEST", "1"}, {"PATH", bin_}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out,
              "[picker-selftest] native_available=1\n[picker-selftest] result=1 path=[/roms/GAME.BIN]\n"
              "[picker-selftest] builtin_fallback=no\n");

    std::string empty = test_make_temp_dir("no_pickers");
    // The launcher these runs open starts on a file of their own, never on the "rom.cfg" an earlier
    // run left beside the program.
    ASSERT_TRUE(test_write_file(data_ + "/start.txt", "not a ROM"));
    ASSERT_TRUE(test_write_file(data_ + "/rom-KTB.cfg", data_ + "/start.txt\n"));
    struct Case {
        const char* value;
        bool runs;
    } cases[] = {{"FALSE", true}, {"0", false}, {"false", false}};
    // FALSE in capitals still switches the self-test on, while 0 and lower-case false switch it
    // off. With an empty folder as PATH no desktop picker is found, which gives the result of -1
    // and the fallback line.
    for (const Case& c : cases) {
        LauncherChildEnv env = {{"VANTOR_UI_PICKER_SELFTEST", c.value}, {"PATH", empty}};
        if (!c.runs) env.push_back({"WYX_SMOKE_FRAMES", "3"});  // the run does not wait for a user
        r = run({}, env);
        if (c.runs) {
            EXPECT_EQ(r.exit_code, 0) << c.value;
            EXPECT_EQ(r.out,
                      "[picker-selftest] native_available=0\n[picker-selftest] result=-1 path=[]\n"
                      "[picker-selftest] builtin_fallback=yes\n")
                << c.value;
        } else {
            EXPECT_EQ(r.out.find("[picker-selftest]"), std::string::npos) << c.value;
        }
    }
}

// A script refused whole for its length or its command count ends the run with 2 at its first step,
// and so does one that stops at a refused step; one at both limits runs to its quit and ends with 0.
TEST_F(RunnerLauncher, RefusedScriptEndsTheRunWithTwo) {
    // 63 waits plus the quit make exactly 64 commands, the most a script may have, and adding
    // wait:0 makes 65. For the length limit, the 12 characters of "wait:1;quit;" and 2040 spaces
    // make 2052, against a limit of 2047.
    std::string at_limit;
    for (int i = 0; i < 63; ++i) at_limit += "wait:0;";
    const struct {
        std::string script;
        int exit_code;
        std::string said;
    } cases[] = {
        {at_limit + "quit", 0, "[dbg] script: 64 commands\n"},
        {at_limit + "wait:0;quit", 2, "[dbg] script refused: 65 commands, at most 64\n"},
        {"wait:1;quit;" + std::string(2040, ' '), 2, "[dbg] script refused: 2052 characters, at most 2047\n"},
        {"wait:2;netplay:host;quit", 2, "[dbg] netplay command refused: host\n"},
        {"wait:0;click:10,10,1;absent:No such control;item:Browse For ROM;quit", 0, "[dbg] item Browse For ROM "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        LauncherChildRun r = run({"--launcher", cartridge()}, {{"WYX_SCRIPT", c.script}, {"WYX_TEST_HIDDEN", "1"}});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // The runner prints this tag once a game has run. Its absence matters most for the cases
        // that end with 0, where the exit code alone would not tell a quit from a played game.
        EXPECT_EQ(r.err.find("[STAGES]"), std::string::npos) << "no game ran";
    }
}

// A step that cannot do what it names stops the script there with one line saying which step and
// why, and the run ends with 2; the quit after it is never reached.
TEST_F(RunnerLauncher, AStepThatCannotBeDoneStopsTheScriptWithTwo) {
    const std::string missing_folder = data_ + "/no/such/folder/shot.png";
    // The refusal repeats the argument as it was typed, in quotes, so each expected line is this
    // prefix plus the raw text. That matters for the twenty-digit wait, which is too large for a
    // 64-bit number and could not be printed back from one.
    const std::string kWait = "wait takes a whole number from 0 to 360000, not '";
    const std::string kClick = "click takes X,Y or X,Y,BUTTON (0 to 65535, button 1 to 5), not '";
    // Number arguments are taken strictly: the whole text must be digits within the range. So 5x,
    // an empty argument and the leading space in "tab: 1" are refused, even though a plain C
    // conversion would accept the first and the last. Several rows sit just past a limit, such as
    // 360001, 8 and 32.
    const struct {
        std::string step, why;
    } cases[] = {
        {"frobnicate", "no such command"},
        {"frobnicate:1", "no such command"},
        {"item:No such control", "no control is named 'No such control'"},
        {"clickitem:No such control", "no control is named 'No such control'"},
        {"absent:Browse For ROM", "the control 'Browse For ROM' is drawn"},
        {"shot:" + missing_folder, "the screenshot could not be written to '" + missing_folder + "'"},
        {"wait:-1", kWait + "-1'"},
        {"wait:abc", kWait + "abc'"},
        {"wait:5x", kWait + "5x'"},
        {"wait:", kWait + "'"},
        {"wait:360001", kWait + "360001'"},
        {"wait:99999999999999999999", kWait + "99999999999999999999'"},
        {"click:10,abc", kClick + "10,abc'"},
        {"click:-5,10", kClick + "-5,10'"},
        {"click:10", kClick + "10'"},
        {"click:10,10,6", kClick + "10,10,6'"},
        {"click:10,10,1,1", kClick + "10,10,1,1'"},
        {"player:8", "player takes a whole number from 0 to 7, not '8'"},
        {"tab: 1", "tab takes a whole number from 0 to 7, not ' 1'"},
        {"padbutton:32", "padbutton takes a whole number from 0 to 31, not '32'"},
        {"padaxis:1,40000", "padaxis takes AXIS,VALUE (axis 0 to 5, value -32768 to 32767), not '1,40000'"},
        {"caphk:x", "caphk takes a whole number from 0 to 20, not 'x'"},
        {"cardtab:2", "cardtab takes 0 or 1, not '2'"},
        {"size:100x", "size takes WIDTHxHEIGHT, not '100x'"},
        {"view:nowhere", "no view is named 'nowhere'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        LauncherChildRun r = run({"--launcher", cartridge()},
                                 {{"WYX_SCRIPT", "wait:2;" + c.step + ";quit"}, {"WYX_TEST_HIDDEN", "1"}});
        EXPECT_EQ(r.exit_code, 2) << r.err;
        // Steps are counted from one. The wait in front is step 1, so the step under test is
        // reported as step 2, and the quit after it would have given exit code 0 had the script
        // gone on.
        EXPECT_NE(r.err.find("[dbg] script stopped at step 2 (" + c.step + "): " + c.why + "\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("[STAGES]"), std::string::npos) << "no game ran";
    }
}

// A copy of the program with its assets beside it, the fonts and pictures damaged: the launcher
// draws with the built-in font and empty pictures, one line each, and runs its script to the end.
TEST_F(RunnerLauncher, DamagedFontsAndPicturesAreReplacedNotFatal) {
    namespace fs = std::filesystem;
    const std::string here = test_make_temp_dir("copy"), shot = here + "/shot.png";
    // The damage is done to a copy, so the build's own assets stay whole for the other tests. The
    // assets folder is placed next to the copied program because that is where this run has to
    // find it.
    fs::copy_file(test_runner_path(), here + "/gridholt");
    fs::copy(test_binary_path("assets"), here + "/assets", fs::copy_options::recursive);
    const std::string lato = here + "/assets/fonts/LatoLatin-Regular.ttf";
    const std::string symbols = here + "/assets/fonts/NotoSansSymbols2-Regular.ttf";
    const std::string brand = here + "/assets/img/brand_genesis.tga", pad = here + "/assets/img/pad_genesis.tga";
    // Keeping the first 3000 bytes leaves the font's table list in place while tables it points to
    // are cut off. That is a different failure from the next file, which has no font structure
    // from its first byte.
    ASSERT_TRUE(test_write_file(lato, test_read_file(lato).substr(0, 3000)));  // cut: tables past the end
    ASSERT_TRUE(test_write_file(symbols, std::string(4000, '\x5a')));          // not a font at all
    ASSERT_TRUE(test_write_file(brand, "not a picture"));
    ASSERT_TRUE(test_write_file(pad, std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x01')));  // a broken PNG
    // The environment is put together here because the fixture's run helper always starts the
    // original program, and this test has to start the copy.
    LauncherChildEnv env = {{"GENESIS_USER_DIR", data_}, {"WYX_TEST_HIDDEN", "1"},
                            {"WYX_SCRIPT", "wait:3;shot:" + shot + ";item:ROM verified;quit"}};
    for (const char* v : {"WYX_SMOKE_FRAMES", "GENESIS_NO_LAUNCHER", "GENESIS_NONINTERACTIVE"}) env.push_back({v, "\x01"});
    const LauncherChildRun r = launcher_run_child({here + "/gridholt", "--launcher", cartridge()}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Counts how often a piece of text occurs in the child's stderr, moving one character past
    // each match. A count of one proves both that the line was printed and that it was not
    // repeated for later frames.
    auto count = [&](const std::string& piece) {
        size_t n = 0;
        for (size_t at = r.err.find(piece); at != std::string::npos; at = r.err.find(piece, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("[vui] font " + lato + " not used: a table lies past the end of the file\n"), 1u) << r.err;
    EXPECT_EQ(count("[vui] font " + symbols + " not used: "), 1u) << r.err;
    EXPECT_EQ(count("[vui] picture " + brand + " not shown: "), 1u) << r.err;
    EXPECT_EQ(count("[vui] picture " + pad + " not shown: "), 1u) << r.err;
    // A control found by name shows that the page was laid out, and the screenshot read next shows
    // that it was drawn. Together they prove that the replacement font and pictures were enough to
    // carry on.
    EXPECT_TRUE(item_rect(r.err, "ROM verified").found) << r.err;
    EXPECT_GT(read_png(shot).w, 0) << "the screen was drawn";
}

// The window is never smaller than 720 x 600; at that size every page keeps its controls inside the
// window and the mod list shows several rows beside a whole detail pane.
TEST_F(RunnerLauncher, AtItsMinimumSizeEveryPageIsUsable) {
    const std::string shot = data_ + "/min.png";
    // At the smallest allowed size the script visits the first page, mods, settings, controller
    // and credits, naming the controls each must show. PLAY is asked for on every one of them.
    // Each item step makes the launcher print that control's rectangle, which the loop below
    // reads.
    const std::string pages =
        "size:720x600;wait:3;shot:" + shot +
        ";item:Browse For ROM;item:Settings;item:Mods;item:##play;"
        "view:mods;wait:3;item:##mod_feature_list;item:##mod_feature_detail;item:Disable all;item:##mod_search;"
        "item:Unfiltered audio;item:Replayable feedback;item:##play;"
        "view:settings;wait:3;item:Restore Defaults;item:##play;"
        "view:controller;wait:3;item:##csrc;item:##dz;item:##play;"
        "view:credits;wait:3;item:##play;quit";
    LauncherChildRun r = run({"--launcher", cartridge()}, {{"WYX_SCRIPT", pages}, {"WYX_TEST_HIDDEN", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] shot -> " + shot + " (720x600)"), std::string::npos) << r.err;
    int rects = 0;
    for (size_t at = r.err.find("[dbg] item "); at != std::string::npos; at = r.err.find("[dbg] item ", at + 1)) {
        const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        int x = 0, y = 0, w = 0, h = 0;
        // The rectangle is the run of digits, minus signs and spaces at the end of the line.
        // Searching backwards for the last other character finds where it starts without knowing
        // the control's name. A name ending in a digit would run into the numbers, and none in the
        // script does.
        const size_t nums = line.find_last_not_of("-0123456789 ");
        ASSERT_EQ(std::sscanf(line.c_str() + nums + 1, "%d %d %d %d", &x, &y, &w, &h), 4) << line;
        EXPECT_GE(x, 0) << line;
        EXPECT_GE(y, 0) << line;
        EXPECT_LE(x + w, 720) << line << ": inside the window";
        EXPECT_LE(y + h, 600) << line << ": inside the window";
        ++rects;
    }
    // The script asks for 4 controls on the first page, 7 on mods, 2 on settings, 3 on the
    // controller page and 1 on credits, 17 in total. The count guards against the loop passing
    // because few lines were printed, and it must change whenever an item step is added or
    // removed.
    EXPECT_EQ(rects, 17) << r.err;
    const ItemRect list = item_rect(r.err, "##mod_feature_list"), detail = item_rect(r.err, "##mod_feature_detail");
    EXPECT_GE(list.h, 200) << "the mod list shows several rows";
    EXPECT_GE(detail.w, 300) << "the detail pane keeps its text readable";

    // The first two sizes are one unit too small in a single direction, which shows that width and
    // height are each checked. The third is too small in both.
    for (const char* small : {"719x600", "720x599", "400x380"}) {
        SCOPED_TRACE(small);
        r = run({"--launcher", cartridge()}, {{"WYX_SCRIPT", std::string("size:") + small + ";quit"}, {"WYX_TEST_HIDDEN", "1"}});
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find("): the window is at least 720x600\n"), std::string::npos) << r.err;
    }
}

TEST_F(RunnerLauncher, ForgedImageRefusedAtPlayLeavesTheCache) {
    std::string forged = data_ + "/forged.bin";
    // A full mebibyte of one letter, so the file is neither empty nor unreadable and only its
    // content is wrong. The refusal therefore has to come from the check made when PLAY is
    // pressed.
    ASSERT_TRUE(test_write_file(forged, std::string(1 << 20, 'f')));
    ASSERT_TRUE(test_write_file(data_ + "/rom-KTB.cfg", "/earlier/choice.bin\n"));
    LauncherChildRun r = run({"--launcher", forged}, {{"WYX_SCRIPT", "wait:2;play"}, {"WYX_TEST_HIDDEN", "1"}});
    EXPECT_EQ(r.exit_code, 2) << "the script's play did not happen\n" << r.err;
    EXPECT_NE(r.err.find("[dbg] Play refused by the normal launch gate\n"), std::string::npos) << r.err;
    // The cache names the last image that was accepted for play. A refused one must not displace
    // it, or the next start would open on the forged file.
    EXPECT_EQ(test_read_file(data_ + "/rom-KTB.cfg"), "/earlier/choice.bin\n");
}

// A run that ends on a verified cartridge leaves its real path in rom.cfg in the folder it was started
// in and beside the program, whichever way it ends.
TEST_F(RunnerLauncher, TheRomSidecarIsWrittenHereAndBesideTheProgram) {
    char real[4096], here[4096];
    ASSERT_NE(realpath(cartridge().c_str(), real), nullptr);
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The program's folder is its path up to and including the last slash. The other copy is
    // expected in this test's current folder, which is also where the child is started.
    const std::string beside = test_runner_path().substr(0, test_runner_path().rfind('/') + 1) + "rom.cfg";
    const std::string local = std::string(here) + "/rom.cfg";
    const struct {
        const char* what;
        LauncherChildEnv env;
    } cases[] = {
        {"closed", {{"WYX_SMOKE_FRAMES", "3"}, {"WYX_TEST_HIDDEN", "1"}}},
        {"played", {{"WYX_SCRIPT", "wait:2;play"}, {"WYX_TEST_HIDDEN", "1"}}},
    };
    for (const auto& c : cases) {
        // Both files are removed before each case, because the expected text is the same for both.
        // A copy left by the first case would otherwise let the second pass without writing
        // anything.
        std::remove(beside.c_str());
        std::remove(local.c_str());
        LauncherChildRun r = run({"--launcher", "--max-frames", "10", cartridge()}, c.env);
        EXPECT_EQ(r.exit_code, 0) << c.what << r.err;
        EXPECT_EQ(test_read_file(local), std::string(real) + "\n") << c.what;
        EXPECT_EQ(test_read_file(beside), std::string(real) + "\n") << c.what;
    }
    // These two files lie outside the test's own folders, so they are removed at the end. Other
    // launcher tests could otherwise find the sidecar beside the program and start on it.
    std::remove(beside.c_str());
    std::remove(local.c_str());
}

TEST_F(RunnerLauncher, ClosingKeepsWhatTheUserDidNotChange) {
    const std::string before = "[audio]\nfrequency = 48000\n\n[rewind]\nenabled = 1\ndepth = 60\ninterval = 6\n\n"
                               "[input.p1]\ndevice = 3\n\n[mods.preloaded/kept/feature]\nk = \"v\"\n";
    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", before));
    LauncherChildRun r = run({"--launcher", cartridge()}, {{"WYX_SMOKE_FRAMES", "3"}, {"WYX_TEST_HIDDEN", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The file is compared whole. Its last section belongs to a mod feature that this test never
    // touches, so the check also covers sections that are carried along without being shown.
    EXPECT_EQ(settings(), before);
}

// The play command's line: the launcher opens on the cartridge, a changed sample rate, PLAY, and
// the game runs with it.
TEST_F(RunnerLauncher, PlayStartsTheGameWithTheLaunchersSettings) {
    // The test writes no settings file, so apart from the clicked sample rate the game runs on its
    // defaults. The buffer trace makes the game print its audio device line, from which the rate
    // really in use can be read.
    LauncherChildRun r = run({"--launcher", "--max-frames", "60", cartridge()},
                             {{"WYX_SCRIPT", "view:settings;wait:2;clickitem:row:Sample rate;wait:2;play"},
                              {"WYX_TEST_HIDDEN", "1"},
                              {"GENESIS_AUDIO_BUFFER_TRACE", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] Play requested through the normal button action\n"), std::string::npos) << r.err;
    size_t audio = r.out.find("[audio device] ");
    ASSERT_NE(audio, std::string::npos) << r.out;
    std::string line = r.out.substr(audio, r.out.find('\n', audio) - audio);
    // The spaces on both sides are part of the match, so the rate is compared as a whole number
    // and not as a piece of a longer one. The saved file is checked separately below, since saving
    // a rate and using it are two different things.
    EXPECT_NE(line.find(" rate=32040 "), std::string::npos) << line;
    // 60 snapshots taken 6 frames apart reach back 360 frames, which is the printed 6.0 seconds at
    // 60 frames a second.
    EXPECT_NE(r.out.find("[rewind] 60 snapshots, interval 6 (6.0 seconds)\n"), std::string::npos) << r.out;
    EXPECT_NE(settings().find("frequency = 32040\n"), std::string::npos) << settings();
    EXPECT_EQ(test_read_file(data_ + "/rom-KTB.cfg"), cartridge() + "\n");
}

TEST_F(RunnerLauncher, PlayButtonStartsTheGameAndAnArmedCloseQuits) {
    // The button itself, clicked by name: the game runs and the cache names the cartridge.
    LauncherChildRun r = run({"--launcher", "--max-frames", "5", cartridge()},
                             {{"WYX_SCRIPT", "wait:2;clickitem:##play;wait:10"}, {"WYX_TEST_HIDDEN", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[STAGES] frames=5 "), std::string::npos) << r.err;
    EXPECT_EQ(test_read_file(data_ + "/rom-KTB.cfg"), cartridge() + "\n");

    // Closed while PLAY is armed and before the launch: a quit; the cache stays as it was.
    ASSERT_TRUE(test_write_file(data_ + "/rom-KTB.cfg", "/earlier/choice.bin\n"));
    // The script requests PLAY after one frame's wait and the run is closed after three. The
    // request line must appear in the log while no game runs and the cache keeps its earlier path,
    // so a request alone commits nothing.
    r = run({"--launcher", cartridge()},
            {{"WYX_SCRIPT", "wait:1;play"}, {"WYX_SMOKE_FRAMES", "3"}, {"WYX_TEST_HIDDEN", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] Play requested through the normal button action\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[STAGES]"), std::string::npos) << "no game ran";
    EXPECT_EQ(test_read_file(data_ + "/rom-KTB.cfg"), "/earlier/choice.bin\n");
}

TEST_F(RunnerLauncher, SampleRateChangedInTheLauncherIsSaved) {
    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", "[audio]\nfrequency = 48000\n"));
    // One click on the row takes 48000 to 32040. The script then quits without playing, which
    // shows that a changed setting is saved on the way out and does not need a launch.
    LauncherChildRun r = run({"--launcher", cartridge()},
                             {{"WYX_SCRIPT", "view:settings;wait:2;clickitem:row:Sample rate;wait:2;quit"}, {"WYX_TEST_HIDDEN", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(settings().find("frequency = 32040\n"), std::string::npos) << settings();
}

// Restore Defaults on the settings page puts back the game's own defaults (player 1 on keyboard and
// pad), line by line in place, each changed line keeping its comment.
TEST_F(RunnerLauncher, RestoreDefaultsPutsBackTheGamesDefaults) {
    // Most values here differ from the defaults, and some lines carry a comment with uneven
    // spacing before it. The spacing and the comment text must come through although the value in
    // front changes.
    const std::string before = "# my notes\n[video]\nwindow_scale = 4 ; big window\nfullscreen = 0\n\n[audio]\n"
                               "volume = 40   # quiet\nfrequency = 48000\n\n[rewind]\nenabled = 0\n\n[input.p1]\n"
                               "device = 2 ; pad only\ndeadzone = 10 ; loose\n\n[input.p2]\ndevice = 1\n";
    ASSERT_TRUE(test_write_file(data_ + "/settings.ini", before));
    LauncherChildRun r = run({"--launcher", cartridge()},
                             {{"WYX_SCRIPT", "view:settings;wait:3;clickitem:Restore Defaults;wait:3;"
                                             "clickitem:Restore Defaults;wait:3;quit"},
                              {"WYX_TEST_HIDDEN", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The scale goes from 4 to 2, volume from 40 to 100, rewind from 0 to 1, and player 1 from
    // device 2 with dead zone 10 to device 3 with 25. Old comments stay even where they no longer
    // fit the value. Player 2's line had none, and it gains the standard list of device numbers
    // when it is rewritten.
    EXPECT_EQ(settings(), "# my notes\n[video]\nwindow_scale = 2 ; big window\nfullscreen = 0\n\n[audio]\n"
                          "volume = 100   # quiet\nfrequency = 48000\n\n[rewind]\nenabled = 1\n\n[input.p1]\n"
                          "device = 3 ; pad only\ndeadzone = 25 ; loose\n\n[input.p2]\n"
                          "device = 0        ; 0 none, 1 keyboard, 2 gamepad, 3 both\n");
}

// The play command's line: the launcher on a first run, the game straight away once "Skip launcher
// on boot" is ticked, and the launcher again with --launcher.
TEST_F(RunnerLauncher, PlayCommandHonoursSkipLauncher) {
    const struct {
        const char* what;
        const char* file;  // settings.ini before, or null: none
        bool launcher_flag;
        bool launcher_opens;
    } cases[] = {{"a first run", nullptr, false, true},
                 {"skip not ticked", "[launcher]\nskip_launcher = 0\n", false, true},
                 {"skip ticked", "[launcher]\nskip_launcher = 1\n", false, false},
                 {"skip ticked, --launcher", "[launcher]\nskip_launcher = 1\n", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins from its own file or from none at all. Without this, settings saved by
        // the case before could decide whether the launcher opens.
        unlink((data_ + "/settings.ini").c_str());
        if (c.file) {
            ASSERT_TRUE(test_write_file(data_ + "/settings.ini", c.file));
        }
        std::vector<std::string> args = {"--launcher-unless-skipped", "--max-frames", "5"};
        if (c.launcher_flag) args.push_back("--launcher");
        args.push_back(cartridge());
        // The script asks for the PLAY button and then quits. If the launcher opens, the button's
        // line is printed and no game runs; if it is skipped, nothing carries out the script and
        // the game runs its five frames.
        LauncherChildRun r = run(args, {{"WYX_SCRIPT", "wait:2;item:##play;quit"}, {"WYX_TEST_HIDDEN", "1"}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        // This check and the next are exact opposites, so each case must do one thing and not the
        // other. Opening the launcher and then also starting the game would fail.
        EXPECT_EQ(r.err.find("[dbg] item ##play ") != std::string::npos, c.launcher_opens) << r.err;
        EXPECT_EQ(r.err.find("[STAGES] frames=5 ") != std::string::npos, !c.launcher_opens) << r.err;
    }
}

// Two pads of one GUID (virtual ones, attached inside the runner) chosen in reverse order on the
// controller page: PLAY writes each choice as GUID and place, and the game opens exactly those pads.
TEST_F(RunnerLauncher, ChosenPadsReachTheGame) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The twin pads come from a preloaded library. An AddressSanitizer build refuses to start when
    // another library is loaded ahead of its runtime, so that one check is switched off. The
    // option is appended after a colon to keep any options already set.
    const LauncherChildEnv pads = {{"LD_PRELOAD", TWIN_PADS_PRELOAD}, {"WYX_TEST_HIDDEN", "1"},
                                   {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
    auto with = [&](LauncherChildEnv env) {
        env.insert(env.end(), pads.begin(), pads.end());
        return env;
    };
    const std::string script = "view:controller;player:0;wait:3;clickitem:##csrc;wait:2;clickitem:Twin Pad (2);wait:2;"
                               "player:1;wait:3;clickitem:##csrc;wait:2;clickitem:Twin Pad;wait:2;play";
    LauncherChildRun r = run({"--launcher", "--max-frames", "5", cartridge()}, with({{"WYX_SCRIPT", script}}));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string file = settings();
    std::string guids;
    // Cuts each player's section out of the file, from its header to the next line that starts
    // with a bracket, so a value cannot be credited to the wrong player. Character 8 of
    // "[input.p1]" is the player digit, which selects the place expected: 2 for player 1 and 1 for
    // player 2.
    for (const char* player : {"[input.p1]", "[input.p2]"}) {
        const size_t at = file.find(player);
        ASSERT_NE(at, std::string::npos) << file;
        const std::string section = file.substr(at, file.find("\n[", at + 1) - at);
        const char* order = player[8] == '1' ? "gamepad_order = 2\n" : "gamepad_order = 1\n";
        EXPECT_NE(section.find("device = 2 "), std::string::npos) << section;
        EXPECT_NE(section.find(order), std::string::npos) << section;
        const size_t guid = section.find("gamepad_guid = ");
        ASSERT_NE(guid, std::string::npos) << section;
        // "gamepad_guid = " is 15 characters long, and the 33 taken after it are the 32 digits and
        // the newline. Taking the newline too proves that nothing follows the GUID on its line.
        guids += section.substr(guid + 15, 33);
    }
    // Both pads report the same GUID, so the two halves must be equal and the place is all that
    // tells the pads apart. The total of 66 confirms that both pieces were complete.
    EXPECT_EQ(guids.substr(0, 33), guids.substr(33)) << "one GUID, two places";
    EXPECT_EQ(guids.size(), 66u);
    // The two lines are matched as one string, so the opening of twin 2 must be followed directly
    // by player 1's line. The pads share a name, and only the twin number shows which of them was
    // opened.
    EXPECT_NE(r.err.find("[twin-pads] twin 2 opened\n[gamepad] P1: Twin Pad\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[twin-pads] twin 1 opened\n[gamepad] P2: Twin Pad\n"), std::string::npos) << r.err;

    // The launcher again: it finds both choices among the pads, so PLAY changes nothing and the game
    // opens the same pads.
    r = run({"--launcher", "--max-frames", "5", cartridge()}, with({{"WYX_SCRIPT", "view:controller;wait:3;play"}}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The second visit changes nothing, so the file must be identical. A launcher that failed to
    // match the stored places with the attached pads would save something else here.
    EXPECT_EQ(settings(), file);
    EXPECT_NE(r.err.find("[twin-pads] twin 2 opened\n[gamepad] P1: Twin Pad\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[twin-pads] twin 1 opened\n[gamepad] P2: Twin Pad\n"), std::string::npos) << r.err;

    // With one of the two attached, player 1's pad (the second of its kind) is absent: its line, and
    // the pad there goes to the next player in connection order.
    r = run({"--max-frames", "5", cartridge()}, with({{"TWIN_PADS", "1"}}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The message names the stored GUID without its newline, and its number is the stored place.
    // The pad that is attached has the same GUID but is only the first of its kind, so it does not
    // satisfy player 1's choice.
    EXPECT_NE(r.err.find("[gamepad] P1: the chosen controller " + guids.substr(0, 32) + " (number 2 of that kind) is not "
                         "connected; it has no controller until one is connected\n"),
              std::string::npos)
        << r.err;
    // An absent pad must not erase the choice. The file still names it, so the player gets it back
    // once it is connected again.
    EXPECT_EQ(settings(), file);
}

// A settings.ini the run cannot use: named with the checked opener's reason at the start, shown beside
// PLAY on the dashboard; a choice made in the launcher reaches the game in memory, PLAY plays, no page
// names a setting it does not hold, and what stands at settings.ini stays as it was.
TEST_F(RunnerLauncher, AnUnusableSettingsFileIsNamedAndPlayPlays) {
    const std::string path = data_ + "/settings.ini";
    const struct {
        const char* what;
        // Each case puts something different at the settings path. The lambdas use the path by
        // reference and contain assertions, and a failed assertion leaves only the lambda, not the
        // test.
        std::function<void()> make;
        std::string why;
    } cases[] = {
        {"a folder", [&] { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }, path + " is a directory"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, path + " is not a regular file"},
        {"over 16 MiB",
         [&] { ASSERT_TRUE(test_write_file(path, "[audio]\nfrequency = 48000\n" + std::string(16u << 20, '#'))); },
         path + " is larger than 16777216 bytes"},
        {"unreadable (a link to itself)", [&] { ASSERT_EQ(symlink(path.c_str(), path.c_str()), 0); },
         "cannot open " + path + ": Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What the previous case left may be a folder, a FIFO, a large file or a link. remove_all
        // handles each of them, and it removes a link itself without following it.
        std::filesystem::remove_all(path);
        c.make();
        struct stat before {};
        // lstat is needed because the last case is a link to itself, which cannot be followed. It
        // also stops the case early if the lambda failed to create anything.
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        // The script first requires the notice beside PLAY, then changes the sample rate, visits
        // the mods page and plays. Passing through both pages gives each one the chance to print a
        // complaint about saving, which the checks below rule out.
        LauncherChildRun r = run({"--launcher", "--max-frames", "60", cartridge()},
                                 {{"WYX_SCRIPT", "wait:3;item:##settings_unusable;view:settings;wait:2;"
                                                 "clickitem:row:Sample rate;wait:2;view:mods;wait:2;play"},
                                  {"WYX_TEST_HIDDEN", "1"},
                                  {"GENESIS_AUDIO_BUFFER_TRACE", "1"}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("[settings] settings.ini cannot be used: " + c.why +
                             "; this run keeps its choices in memory and saves none\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("[dbg] item ##settings_unusable "), std::string::npos) << "beside PLAY: " << r.err;
        EXPECT_EQ(r.err.find("Unable to save"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("not saved"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("[STAGES] frames=60 "), std::string::npos) << "the game ran: " << r.err;
        const size_t audio = r.out.find("[audio device] ");
        ASSERT_NE(audio, std::string::npos) << r.out;
        const std::string line = r.out.substr(audio, r.out.find('\n', audio) - audio);
        EXPECT_NE(line.find(" rate=32040 "), std::string::npos) << "the launcher's choice, in memory: " << line;
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        // Saving through a temporary file and a rename would leave a new inode at this path even
        // if the content looked alike. An equal inode, mode and size together show that nothing
        // was replaced or rewritten.
        EXPECT_EQ(after.st_ino, before.st_ino) << "nothing replaced it";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
    std::filesystem::remove_all(path);
}

// Each player's pad pulled out in the launcher before PLAY, and plugged back or not: each player keeps
// its own pad (twin 2 for player 1, twin 1 for player 2) or, while it is out, gets none, and the game's
// lines say which.
TEST_F(RunnerLauncher, PadsPulledOutAndBackKeepTheirPlayers) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const LauncherChildEnv pads = {{"LD_PRELOAD", TWIN_PADS_PRELOAD}, {"WYX_TEST_HIDDEN", "1"},
                                   {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
    // Builds the part of the script that gives each of the two players a pad by the name shown in
    // the list. The pads share a name and the second is listed with (2), so the argument decides
    // which twin the player gets.
    auto choose = [](const char* p1, const char* p2) {
        return std::string("view:controller;player:0;wait:3;clickitem:##csrc;wait:2;clickitem:") + p1 +
               ";wait:2;player:1;wait:3;clickitem:##csrc;wait:2;clickitem:" + p2 + ";wait:3;";
    };
    const struct {
        const char* what;
        bool crossed;       // player 1 on twin 2 and player 2 on twin 1, else straight
        const char* plugs;  // WYX_SCRIPT commands after the choice
        // In the crossed rows player 1 holds twin 2, so unplugging pad 2 is what leaves that
        // player without one. A twin plugged back in joins after the one that stayed, yet each
        // player must still get its own. The last row unplugs number 1 twice to remove both,
        // because the number counts the pads still attached.
        int p1, p2;         // the twin each player gets, 0 none
    } cases[] = {
        {"straight, player 1's pad out", false, "padunplug:1;wait:3;", 0, 2},
        {"straight, player 2's pad out", false, "padunplug:2;wait:3;", 1, 0},
        {"straight, player 1's pad out and back", false, "padunplug:1;wait:3;padplug:Twin Pad;wait:3;", 1, 2},
        {"straight, player 2's pad out and back", false, "padunplug:2;wait:3;padplug:Twin Pad;wait:3;", 1, 2},
        {"crossed, player 1's pad out", true, "padunplug:2;wait:3;", 0, 1},
        {"crossed, player 2's pad out", true, "padunplug:1;wait:3;", 2, 0},
        {"crossed, player 1's pad out and back", true, "padunplug:2;wait:3;padplug:Twin Pad;wait:3;", 2, 1},
        {"crossed, player 2's pad out and back", true, "padunplug:1;wait:3;padplug:Twin Pad;wait:3;", 2, 1},
        {"both out", true, "padunplug:1;wait:3;padunplug:1;wait:3;", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unlink((data_ + "/settings.ini").c_str());
        LauncherChildEnv env = pads;
        const std::string chosen = c.crossed ? choose("Twin Pad (2)", "Twin Pad") : choose("Twin Pad", "Twin Pad (2)");
        env.push_back({"WYX_SCRIPT", chosen + c.plugs + "play"});
        LauncherChildRun r = run({"--launcher", "--max-frames", "5", cartridge()}, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string file = settings();
        // Both twins have the same GUID, so the first one found in the file serves for either
        // player's message.
        const size_t guid_at = file.find("gamepad_guid = ");
        ASSERT_NE(guid_at, std::string::npos) << file << r.err;
        const std::string guid = file.substr(guid_at + 15, 32);
        for (int p = 1; p <= 2; ++p) {
            const int twin = p == 1 ? c.p1 : c.p2;
            std::string player = "P";
            player += std::to_string(p);
            if (twin) {
                EXPECT_NE(r.err.find("[twin-pads] twin " + std::to_string(twin) + " opened\n[gamepad] " + player +
                                     ": Twin Pad\n"),
                          std::string::npos)
                    << r.err;
                // A player whose pad came back must not also be told that it is missing. The check
                // covers the whole log, from the launcher through the game.
                EXPECT_EQ(r.err.find("[gamepad] " + player + ": the chosen controller"), std::string::npos) << r.err;
            } else {
                EXPECT_NE(r.err.find("[gamepad] " + player + ": the chosen controller " + guid),
                          std::string::npos) << r.err;
                EXPECT_NE(r.err.find("is not connected; it has no controller until one is connected\n"),
                          std::string::npos) << r.err;
            }
        }
        // In the game, one twin per player at most, and never both players on one.
        const size_t play = r.err.find("[dbg] Play requested");
        ASSERT_NE(play, std::string::npos) << r.err;
        // Only the log after the PLAY request is examined, so pads opened earlier, while the
        // launcher was choosing among them, do not count against the game.
        const std::string game = r.err.substr(play);
        for (int twin = 1; twin <= 2; ++twin) {
            const std::string opened = "[twin-pads] twin " + std::to_string(twin) + " opened\n";
            const size_t first = game.find(opened);
            // If the twin was never opened, the first position is already npos and is compared as
            // it is. Otherwise the search goes on past the first match and must find no second.
            // The next line then checks that the twins opened are exactly the ones the case
            // expects.
            EXPECT_EQ(first == std::string::npos ? first : game.find(opened, first + 1), std::string::npos) << game;
            EXPECT_EQ(first != std::string::npos, twin == c.p1 || twin == c.p2) << game;
        }
    }
}

// The built-in browser over a HOME of fixtures: the listing, the pick and the verdict it brings.
TEST_F(RunnerLauncher, BuiltInBrowserPicksTheCartridge) {
    const std::string home = test_make_temp_dir("browser_home");
    // A real copy of the cartridge under a name in capitals. The filter lists extensions in lower
    // case, so the file appears only if they are compared without regard to case. notes.txt is
    // there to be filtered out.
    ASSERT_TRUE(test_write_file(home + "/GAME.BIN", test_read_file(cartridge())));
    ASSERT_TRUE(test_write_file(home + "/demo.68k", "x"));
    ASSERT_TRUE(test_write_file(home + "/notes.txt", "x"));
    ASSERT_TRUE(test_write_file(home + "/start.txt", "not a ROM"));
    ASSERT_EQ(mkdir((home + "/sub").c_str(), 0755), 0);
    const std::string showing =
        "Showing: Sega Genesis ROM (.bin/.md/.gen/.smd/.68k) (.bin, .md, .gen, .smd, .68k)";
    // Every run starts on a text file that is no ROM, so a verified verdict can only come from a
    // file picked in the browser. HOME decides which folder the browser lists, and the first
    // variable asks for the built-in picker.
    auto run_script = [&](const std::string& script) {
        return run({"--launcher", home + "/start.txt"},
                   {{"VANTOR_UI_BUILTIN_FILE_PICKER", "1"}, {"HOME", home}, {"WYX_TEST_HIDDEN", "1"},
                    {"WYX_SCRIPT", script}});
    };
    LauncherChildRun r = run_script("wait:2;clickitem:Browse For ROM;wait:2;item:" + showing +
                                    ";item:[Folder] sub;item:demo.68k;item:GAME.BIN;absent:notes.txt;"
                                    "clickitem:GAME.BIN;wait:1;clickitem:Use selected file;wait:1;"
                                    "item:ROM verified;quit");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    ItemRect sub = item_rect(r.err, "[Folder] sub"), demo = item_rect(r.err, "demo.68k"),
             game = item_rect(r.err, "GAME.BIN");
    EXPECT_TRUE(item_rect(r.err, showing).found) << r.err;
    ASSERT_TRUE(sub.found && demo.found && game.found) << r.err;
    // The folder comes first, then the files by name without regard to case. In plain byte order
    // the capital G of GAME.BIN would sort before the small d of demo.68k, and the second
    // comparison would fail.
    EXPECT_LT(sub.y, demo.y);
    EXPECT_LT(demo.y, game.y);
    EXPECT_NE(r.err.find("[dbg] item notes.txt not found"), std::string::npos);
    EXPECT_TRUE(item_rect(r.err, "ROM verified").found) << r.err;

    // The same file is selected, but the browser is cancelled. The selection must be dropped, so
    // the verdict stays away and the list is gone from the screen.
    r = run_script("wait:2;clickitem:Browse For ROM;wait:2;clickitem:GAME.BIN;wait:1;clickitem:Cancel;wait:1;"
                   "absent:ROM verified;absent:GAME.BIN;quit");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] item ROM verified not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] item GAME.BIN not found"), std::string::npos) << "the browser closed";
}

// The bundled cartridge: the header's rule and top bar, and a verified verdict in the good colour
// with its meta rows.
TEST_F(RunnerLauncher, GamePanelShowsTheVerifiedCartridge) {
    const std::string shot = data_ + "/panel.png";
    LauncherChildRun r = run({"--launcher", cartridge()},
                             {{"WYX_TEST_HIDDEN", "1"},
                              {"WYX_SCRIPT", "wait:2;shot:" + shot + ";item:ROM verified;item:##verdict;"
                                             "item:NTSC-U (USA);item:gridholt.bin;absent:Copy details;"
                                             "item:Browse For ROM;item:Settings;item:Mods;item:##header_rule;quit"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(item_rect(r.err, "ROM verified").found) << r.err;
    EXPECT_TRUE(item_rect(r.err, "NTSC-U (USA)").found) << r.err;
    EXPECT_TRUE(item_rect(r.err, "gridholt.bin").found) << r.err;
    EXPECT_TRUE(item_rect(r.err, "Browse For ROM").found) << r.err;
    EXPECT_NE(r.err.find("[dbg] item Copy details not found"), std::string::npos);
    ItemRect v = item_rect(r.err, "##verdict");
    Picture pic = read_png(shot);
    ASSERT_TRUE(v.found && pic.w > 0) << r.err;
    // Counts the pixels in the verdict's rectangle that lie close to the good colour and close to
    // the warning colour. Letters have softened edges, so a modest number of good pixels is
    // enough, but not one warning pixel is allowed.
    int good = 0, warn = 0;
    for (int y = v.y; y < v.y + v.h; ++y)
        for (int x = v.x; x < v.x + v.w; ++x) {
            good += near(pic.at(x, y), 70, 227, 155, 24);
            warn += near(pic.at(x, y), 245, 178, 60, 24);
        }
    EXPECT_GT(good, 20);
    EXPECT_EQ(warn, 0);

    // The top bar ends at the right edge: Settings, then Mods (the video mods are the provider).
    ItemRect settings = item_rect(r.err, "Settings"), mods = item_rect(r.err, "Mods"),
             rule = item_rect(r.err, "##header_rule");
    ASSERT_TRUE(settings.found && mods.found && rule.found) << r.err;
    // Mods starts exactly 6 units after Settings ends, and its right edge meets the end of the
    // header rule. Checking both fixes the order and the alignment of the bar without relying on
    // absolute positions.
    EXPECT_EQ(mods.x, settings.x + settings.w + 6);
    EXPECT_NEAR(mods.x + mods.w, rule.x + rule.w, 1) << "the content edge";
    // The colour is the median over a small block at the left end of the rule, starting one pixel
    // in, so a few blended edge pixels do not sway it. The end is sampled because this is where
    // the colour is expected to match.
    Rgba left = median_colour(pic, rule.x + 1, rule.y, 6, rule.h);
    EXPECT_TRUE(near(left, 22, 147, 209, 24)) << int(left.r) << "," << int(left.g) << "," << int(left.b);
}

// The first frame shown is laid out: its Region and File values are drawn whole, as in a frame
// drawn later, not cut by columns still at their first guess.
TEST_F(RunnerLauncher, FirstFrameShownIsLaidOut) {
    const std::string first = data_ + "/first.png", later = data_ + "/later.png";
    LauncherChildRun r = run({"--launcher", cartridge()},
                             {{"WYX_TEST_HIDDEN", "1"},
                              {"WYX_SCRIPT", "shot:" + first + ";item:NTSC-U (USA);item:gridholt.bin;wait:6;shot:" +
                                                 later + ";quit"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const Picture a = read_png(first), b = read_png(later);
    // The frames are compared pixel by pixel below, so both pictures must exist and have the same
    // size. Otherwise one rectangle would point at different places in the two.
    ASSERT_TRUE(a.w > 0 && a.w == b.w && a.h == b.h) << r.err;
    for (const char* value : {"NTSC-U (USA)", "gridholt.bin"}) {
        const ItemRect v = item_rect(r.err, value);
        ASSERT_TRUE(v.found && v.w > 40) << value << "\n" << r.err;
        int differ = 0, inked = 0;
        for (int y = v.y; y < v.y + v.h; ++y)
            for (int x = v.x; x < v.x + v.w; ++x) {
                const Rgba p = a.at(x, y), q = b.at(x, y);
                // Addition binds tighter than the comparison, so the ink line below adds 1 for
                // each pixel whose channels sum to more than 420, an average above 140. The
                // difference count allows 12 per channel, which absorbs small rounding between
                // frames.
                differ += !near(p, q.r, q.g, q.b, 12);
                inked += q.r + q.g + q.b > 3 * 140;
            }
        EXPECT_GT(inked, 20) << value << ": the later frame draws it";
        EXPECT_LT(differ, 8) << value << ": the first frame draws it the same";
        // The right end of the text is drawn in the first frame too.
        int right_ink = 0;
        // Looks only at the last quarter of the rectangle: for a width of 80 it starts at 60. Text
        // cut off by a narrow column loses its right end first, and a handful of missing pixels
        // there could slip under the limit on differences above.
        for (int y = v.y; y < v.y + v.h; ++y)
            for (int x = v.x + v.w * 3 / 4; x < v.x + v.w; ++x) right_ink += a.at(x, y).r + a.at(x, y).g + a.at(x, y).b > 3 * 140;
        EXPECT_GT(right_ink, 4) << value;
    }
}

// A file that is not the game shows its name and no region: the build's region describes only the
// image it expects.
TEST_F(RunnerLauncher, AnUnrecognizedImageShowsNoRegion) {
    const std::string rom = data_ + "/random.bin";
    std::string bytes(1u << 20, '\0');
    // A fixed seed and a simple generator give the same bytes on every run, so a failure can be
    // repeated. The top byte of each step is used because the low bits of such a generator repeat
    // after short cycles.
    uint32_t x = 0x12345678u;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    ASSERT_TRUE(test_write_file(rom, bytes));
    const std::string shot = data_ + "/random.png";
    LauncherChildRun r = run({"--launcher", rom},
                             {{"WYX_TEST_HIDDEN", "1"},
                              {"WYX_SCRIPT", "wait:2;shot:" + shot + ";item:ROM not recognized;item:row:File;"
                                             "absent:row:Region;absent:NTSC-U (USA);item:random.bin;quit"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(item_rect(r.err, "ROM not recognized").found) << r.err;
    EXPECT_TRUE(item_rect(r.err, "random.bin").found) << r.err;
    EXPECT_NE(r.err.find("[dbg] item row:Region not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[dbg] item NTSC-U (USA) not found"), std::string::npos) << r.err;
}

// A feature switched on the mods page reaches the game: Play commits it to settings.ini and the
// mixer runs unfiltered, so the sound differs from a run without it; switching it off again
// gives the filtered sound back.
TEST_F(RunnerLauncher, AFeatureTickedInTheLauncherReachesTheGame) {
    // Runs 90 frames and captures the sound to a WAV file, with SDL's dummy driver so that no
    // sound device is needed. The three runs share data_, so each starts with the settings the one
    // before it saved.
    auto run_with = [&](const std::string& steps, const std::string& wav) {
        return run({"--launcher", "--max-frames", "90", "--capture-wav", wav, cartridge()},
                   {{"WYX_SCRIPT", steps}, {"WYX_TEST_HIDDEN", "1"}, {"SDL_AUDIODRIVER", "dummy"}});
    };
    const std::string plain = data_ + "/plain.wav", ticked = data_ + "/ticked.wav", again = data_ + "/again.wav";
    LauncherChildRun r = run_with("wait:2;play", plain);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(settings().find("bypass_filter = 1"), std::string::npos) << settings();

    r = run_with("wait:2;view:mods;wait:3;clickitem:Unfiltered audio;wait:2;play", ticked);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(settings().find("bypass_filter = 1\n"), std::string::npos) << settings() << r.err;
    const std::string a = test_read_file(plain), b = test_read_file(ticked);
    // A WAV file of the plain kind has 44 bytes of header, so anything longer contains samples.
    // The sizes must also match, since the same number of frames should give the same amount of
    // sound with or without the filter.
    ASSERT_GT(a.size(), 44u);
    ASSERT_EQ(a.size(), b.size());
    // The first difference of the samples weighs the highs, which the low-pass takes away.
    auto highs = [](const std::string& wav) {
        double e = 0;
        int16_t prev = 0;
        // Byte 22 of the header is the low byte of the channel count, and each sample takes two
        // bytes. For stereo this gives a step of 4, so the loop stays on the first channel. Mixing
        // channels would count the gap between left and right as high frequencies.
        const size_t frame = 2 * size_t(uint8_t(wav[22]));  // one channel of each frame
        for (size_t i = 44; i + 1 < wav.size(); i += frame) {
            int16_t v;
            // The sample is copied out byte by byte because the text buffer is not an array of
            // 16-bit values, and reading it through a cast pointer would not be valid C++.
            std::memcpy(&v, wav.data() + i, 2);
            e += double(v - prev) * double(v - prev);
            prev = v;
        }
        return e;
    };
    // The margin of 5 percent asks for a real rise in the highs, so a tiny difference between the
    // captures is not enough to pass.
    EXPECT_GT(highs(b), highs(a) * 1.05) << "the unfiltered mix carries more above the corner frequency";

    // The same click as before, but the feature is now on in the saved settings, so it switches
    // off. The key stays in the file with 0, which is why the check looks for a written 0 and not
    // for a missing line.
    r = run_with("wait:2;view:mods;wait:3;clickitem:Unfiltered audio;wait:2;play", again);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(settings().find("bypass_filter = 0\n"), std::string::npos) << settings();
    // The capture must equal the first one byte for byte. This depends on two runs with the same
    // settings producing exactly the same sound.
    EXPECT_EQ(test_read_file(again), a) << "unticked again, the filtered sound is back";
}

// Verdicts of fixture images through the launcher's own entry.
TEST_F(RunnerLauncher, GamePanelVerdictsOfFixtureImages) {
    const std::string cart = test_read_file(cartridge());
    // Each row is a file that cannot be verified, for a different reason. The padded one is the
    // real cartridge filled up to 1049088 bytes, 512 more than a mebibyte, so correct content with
    // extra bytes behind it still counts as not recognized. The subtraction needs the cartridge to
    // be no larger than that.
    struct Case {
        const char* name;
        std::string bytes;
        const char* verdict;
        const char* detail;  // null: not checked
    } cases[] = {
        {"zeros.bin", std::string(1 << 20, '\0'), "ROM not recognized", nullptr},
        {"small.zip", std::string("PK\x03\x04", 4) + std::string(60, '\0'), "Archive, not a ROM", nullptr},
        {"empty.bin", "", "ROM unreadable", "This file is empty."},
        {"padded.bin", cart + std::string(1049088 - cart.size(), '\xff'), "ROM not recognized", nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = data_ + "/" + c.name;
        ASSERT_TRUE(test_write_file(path, c.bytes));
        // Every verdict here also has to offer the Copy details button, which the verified panel
        // does not show. An item step that finds nothing stops the script, so the exit code
        // already covers these controls before the rectangles are looked at.
        std::string script = std::string("wait:2;item:") + c.verdict + ";item:Copy details";
        if (c.detail) script += std::string(";item:") + c.detail;
        LauncherChildRun r = run({"--launcher", path}, {{"WYX_TEST_HIDDEN", "1"}, {"WYX_SCRIPT", script + ";quit"}});
        EXPECT_EQ(r.exit_code, 0) << c.name << r.err;
        EXPECT_TRUE(item_rect(r.err, c.verdict).found) << c.name << r.err;
        EXPECT_TRUE(item_rect(r.err, "Copy details").found) << c.name;
        if (c.detail) {
            EXPECT_TRUE(item_rect(r.err, c.detail).found) << c.name;
        }
    }
}

// "Copy details" puts the file's report on the system clipboard, read back through SDL in the launcher.
TEST_F(RunnerLauncher, CopyDetailsReachesTheSystemClipboard) {
    const std::string zeros(1 << 20, '\0'), path = data_ + "/zeros.bin";
    ASSERT_TRUE(test_write_file(path, zeros));
    LauncherChildRun r = run({"--launcher", path}, {{"WYX_TEST_HIDDEN", "1"},
                                                    {"WYX_SCRIPT", "wait:2;clickitem:Copy details;wait:1;clipboard;quit"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string key = "[dbg] clipboard ";
    const size_t at = r.err.rfind(key);
    ASSERT_NE(at, std::string::npos) << r.err;
    // Takes the rest of the clipboard line up to its newline. The report has several lines, and
    // the launcher prints its line breaks as a backslash and an n, which keeps it on one log line
    // and explains the doubled backslashes in the expected text.
    const std::string got = r.err.substr(at + key.size(), r.err.find('\n', at) - at - key.size());
    uint8_t sha256[32], sha1[20];
    // The expected digests are computed from the same bytes that were written to the file, so no
    // digest has to be kept in the test by hand.
    vantorui_sha256_compute(zeros.data(), zeros.size(), sha256);
    vantorui_sha1_compute(zeros.data(), zeros.size(), sha1);
    // Two hex digits for each byte plus the terminating zero: 2 x 32 + 1 is 65 and 2 x 20 + 1 is
    // 41.
    char sha256_hex[65], sha1_hex[41], required[96];
    lm_hex_text(sha256, 32, sha256_hex);
    lm_hex_text(sha1, 20, sha1_hex);
    std::snprintf(required, sizeof required, "Required: the ROM it was built from (CRC32 %08X)\\n", kGameImageCrc32);
    const std::string head = std::string("Gridholt: ROM not recognized\\nFile: ") + path + "\\nSHA-256: " + sha256_hex +
                             "\\nSHA-1: " + sha1_hex + "\\nCRC32: ";
    // A reverse search limited to position 0 can match only at the start, so this tests that the
    // report begins with the expected text. The required line is searched for anywhere, because
    // the file's own CRC value stands between the two.
    EXPECT_EQ(got.rfind(head, 0), 0u) << got;
    EXPECT_NE(got.find(required), std::string::npos) << got;
}

// The desktop dialog gets the Genesis title and filter, and its answer is the next frame's image.
TEST_F(RunnerLauncher, BrowseHandsTheDesktopDialogTheGenesisFilter) {
    const std::string start = data_ + "/start.txt", log = data_ + "/zenity.log";
    ASSERT_TRUE(test_write_file(start, "not a ROM"));
    // PATH points at a folder of fakes with a zenity that records its arguments in one file and
    // answers with the cartridge's path. The start image is not a ROM, so the verdict turning to
    // verified within the script shows that the dialog's answer was taken up.
    LauncherChildRun r = run({"--launcher", start},
                             {{"WYX_TEST_HIDDEN", "1"},
                              {"PATH", test_source_path("tests/launcher/fakes/zenity-only")},
                              {"FAKE_LOG", log},
                              {"FAKE_OUT", cartridge() + "\\n"},
                              {"XDG_SESSION_DESKTOP", "\x01"},
                              {"XDG_CURRENT_DESKTOP", "\x01"},
                              {"VANTOR_UI_BUILTIN_FILE_PICKER", "\x01"},
                              {"WYX_SCRIPT", "wait:2;item:ROM not recognized;clickitem:Browse For ROM;wait:1;"
                                             "item:ROM verified;quit"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string args = test_read_file(log);
    // The log has one argument per line, and each match runs to the newline, so title and filter
    // must be complete. The filter holds the readable name first and then, after the bar, the
    // patterns that the dialog applies.
    EXPECT_NE(args.find("arg=--title=Select ROM\n"), std::string::npos) << args;
    EXPECT_NE(args.find("arg=--file-filter=Sega Genesis ROM (.bin/.md/.gen/.smd/.68k) (.bin, .md, .gen, .smd, "
                        ".68k) | *.bin *.md *.gen *.smd *.68k\n"),
              std::string::npos)
        << args;
    EXPECT_TRUE(item_rect(r.err, "ROM verified").found) << r.err;
}

}  // namespace
