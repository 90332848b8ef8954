// The binding files: settings.ini player sections, the generic INI key writer, runtime_prefs.ini
// and input.cfg, read and rewritten around the lines they do not own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/stores.h"
#include "mods/preloaded_catalog.h"
#include "files/atomic_file.h"
#include "settings/app_config.h"
#include "tests/launcher/binding_fixture.h"

namespace {

using GenesisSections = BindingFiles;

TEST_F(GenesisSections, MissingSectionIsAppendedAfterOneEmptyLine) {
    struct Case {
        const char* before;
        const char* gap;
    } cases[] = {
        {"[video]\nwindow_scale = 2\n", "\n"},   // an empty line is added
        {"[video]\nwindow_scale = 2\n\n", ""},   // the file already ends with one
        {"[video]\nwindow_scale = 2", "\n\n"},   // the last line gains its end first
        {"", ""},                                // an empty file is the section alone
    };
    for (const Case& c : cases) {
        write(c.before);
        launcher_binds_unload_stores();
        gen_store_ensure(path_.c_str());
        gen_set_key(2, kGenB, 20);
        ASSERT_EQ(gen_write_player(path_.c_str(), 2), 1);
        EXPECT_EQ(read(), std::string(c.before) + c.gap + "[input.p3]\nkey.B = 20\n") << c.before;
    }
}

TEST_F(GenesisSections, PresentSectionIsMendedInPlace) {
    write("[input.p1]\ndevice = 1\n  key.Up = 82\nkey.Alpha = 3\n\n[input.p2]\nkey.Up = 12\n");
    gen_store_ensure(path_.c_str());
    gen_set_key(0, kGenUp, 20);
    gen_set_pad(0, kGenMode, PadBinding{2, 3, -1});
    ASSERT_EQ(gen_write_player(path_.c_str(), 0), 1);
    // key.Up replaced where it stood (without its blanks), the missing pad.Mode after the last line
    // of the section; the bindings that did not change, the device line, the unknown key and the
    // empty line are kept.
    EXPECT_EQ(read(), "[input.p1]\ndevice = 1\nkey.Up = 20\nkey.Alpha = 3\npad.Mode = axis:3:-\n\n"
                      "[input.p2]\nkey.Up = 12\n");
    const std::string before = read();
    ASSERT_EQ(gen_write_player(path_.c_str(), 0), 1);
    EXPECT_EQ(read(), before) << "nothing changed, nothing written";
}

TEST_F(GenesisSections, HeaderRules) {
    struct Case {
        const char* file;
        int32_t up_read;     // player 1's Up after loading
        const char* after;   // the file once Up is set to 9
    } cases[] = {
        // capitals: neither read nor found
        {"[INPUT.P1]\nkey.Up = 5\n", 82, "[INPUT.P1]\nkey.Up = 5\n\n[input.p1]\nkey.Up = 9\n"},
        // blanks before, comment after ']'
        {"  [input.p1] # main\nkey.Up = 5\n", 5, "  [input.p1] # main\nkey.Up = 9\n"},
        // no ']': skipped, changes nothing
        {"[input.p1\nkey.Up = 5\n", 82, "[input.p1\nkey.Up = 5\n\n[input.p1]\nkey.Up = 9\n"},
        // CRLF stays CRLF, the new line too
        {"[input.p1]\r\nkey.Up = 5\r\n", 5, "[input.p1]\r\nkey.Up = 9\r\n"},
        {"[input.p1]\r\ndevice = 3\r\n", 82, "[input.p1]\r\ndevice = 3\r\nkey.Up = 9\r\n"},
    };
    for (const Case& c : cases) {
        write(c.file);
        launcher_binds_unload_stores();
        gen_store_ensure(path_.c_str());
        EXPECT_EQ(gen_key(0, kGenUp), c.up_read) << c.file;
        gen_set_key(0, kGenUp, 9);
        ASSERT_EQ(gen_write_player(path_.c_str(), 0), 1);
        EXPECT_EQ(read(), c.after) << c.file;
    }
}

// A binding the store could not read stays as written until the user binds that button.
TEST_F(GenesisSections, PadValuesRoundTrip) {
    const std::string file = "[input.p1]\npad.A = axis:2:-\npad.B = foo\npad.C = button:7\npad.X = axis:0:+\nkey.Up = banana\n";
    write(file);
    gen_store_ensure(path_.c_str());
    const PadBinding a = gen_pad(0, kGenA), b = gen_pad(0, kGenB), c = gen_pad(0, kGenC), x = gen_pad(0, kGenX);
    EXPECT_EQ((a.kind << 16) | (a.index << 8) | (a.sign & 0xff), (2 << 16) | (2 << 8) | 0xff);
    EXPECT_EQ(b.kind, 0);
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.index, 7);
    EXPECT_EQ(x.sign, 1);
    EXPECT_EQ(gen_key(0, kGenUp), 0);
    gen_set_pad(0, kGenC, PadBinding{2, 4, 1});
    ASSERT_EQ(gen_write_player(path_.c_str(), 0), 1);
    std::string expect = file;
    expect.replace(expect.find("button:7"), 8, "axis:4:+");
    EXPECT_EQ(read(), expect);
    gen_set_pad(0, kGenB, PadBinding{1, 5, 0});
    gen_set_key(0, kGenUp, 82);
    ASSERT_EQ(gen_write_player(path_.c_str(), 0), 1);
    expect.replace(expect.find("foo"), 3, "button:5");
    expect.replace(expect.find("banana"), 6, "82");
    EXPECT_EQ(read(), expect);
}

TEST_F(GenesisSections, LongLinesSurviveWritesLoadsAndSaves) {
    // A mod option line far longer than any line buffer, with header-like text inside it.
    const std::string option = "text = " + std::string(504, 'a') + "[video]" + std::string(1000, 'b');
    write("[mods.preloaded/sample]\n" + option + "\nwindow_scale = 7\n");
    gen_store_ensure(path_.c_str());
    ASSERT_EQ(gen_write_player(path_.c_str(), 0), 1);
    EXPECT_NE(read().find("\n" + option + "\n"), std::string::npos);

    app_config_defaults();
    app_config_input_defaults();
    const int32_t scale = g_app_config.window_scale;
    app_config_load(path_.c_str());
    EXPECT_EQ(g_app_config.window_scale, scale);  // the line's tail is no [video] section
    genesis_preloaded_mod_initialize(path_.c_str(), "");
    ASSERT_EQ(app_config_save(path_.c_str()), 1);
    EXPECT_NE(read().find("\n" + option + "\n"), std::string::npos);
}

TEST_F(GenesisSections, AppConfigReadsWhatTheStoreWrote) {
    app_config_defaults();
    app_config_input_defaults();
    ASSERT_EQ(app_config_save(path_.c_str()), 1);
    const std::string saved = read();
    gen_store_ensure(path_.c_str());
    gen_set_key(0, kGenA, 20);
    gen_set_pad(1, kGenUp, PadBinding{2, 1, -1});
    ASSERT_EQ(gen_write_player(path_.c_str(), 0), 1);
    ASSERT_EQ(gen_write_player(path_.c_str(), 1), 1);
    // Only the two lines changed; every other line and section stays as the runner wrote it.
    std::string expect = saved;
    expect.replace(expect.find("key.A = 29"), 10, "key.A = 20");
    const size_t p2 = expect.find("[input.p2]");
    expect.replace(expect.find("pad.Up = button:11", p2), 18, "pad.Up = axis:1:-");
    EXPECT_EQ(read(), expect);
    app_config_input_defaults();
    app_config_load(path_.c_str());
    EXPECT_EQ(g_input_map.players[0].keys[kGenA], 20);
    EXPECT_EQ(g_input_map.players[1].pads[kGenUp].kind, 2);
    EXPECT_EQ(g_input_map.players[1].pads[kGenUp].sign, -1);
}

using IniKeyWriter = BindingFiles;

TEST_F(IniKeyWriter, Cases) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"[KeyMap]\n#Turbo = x\nOther = 1\n", "[KeyMap]\nTurbo = F5\nOther = 1\n"},
        {"[KeyMap]\nTurboToggle = T\nTurbo=F2\n", "[KeyMap]\nTurboToggle = T\nTurbo = F5\n"},
        {"[keymap]\n  turbo = F2\n", "[keymap]\nTurbo = F5\n"},
        {"[KeyMap]\n;Turbo = x\nA = 1\n\n[B]\n", "[KeyMap]\n;Turbo = x\nA = 1\nTurbo = F5\n\n[B]\n"},
        {"[KeyMap]\n\n[B]\n", "[KeyMap]\nTurbo = F5\n\n[B]\n"},
        {"[A]\nx = 1", "[A]\nx = 1\n\n[KeyMap]\nTurbo = F5\n"},
        {"[A]\r\nx = 1\r\n\r\n", "[A]\nx = 1\n\n[KeyMap]\nTurbo = F5\n"},
        {"", "[KeyMap]\nTurbo = F5\n"},
    };
    for (const Case& c : cases) {
        write(c.before);
        ASSERT_EQ(launcher_ini_kv_write(path_.c_str(), "KeyMap", "Turbo", "F5"), 1);
        EXPECT_EQ(read(), c.after) << c.before;
    }
    write("[KeyMap]\n");
    ASSERT_EQ(launcher_ini_kv_write(path_.c_str(), "KeyMap", "Turbo", nullptr), 1);
    EXPECT_EQ(read(), "[KeyMap]\nTurbo = \n");
}

using UnsafeFiles = BindingFiles;

TEST_F(UnsafeFiles, UnreadableFileIsNotRewritten) {
    // A folder where the file should be: it opens but cannot be read.
    ASSERT_EQ(mkdir(path_.c_str(), 0755), 0);
    gen_store_ensure(path_.c_str());
    gen_set_key(0, kGenA, 20);
    testing::internal::CaptureStderr();
    EXPECT_EQ(gen_write_player(path_.c_str(), 0), 0);
    EXPECT_EQ(launcher_ini_kv_write(path_.c_str(), "KeyMap", "Turbo", "F5"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[Keybinds] " + path_ + " is a directory; bindings not saved\n");
    EXPECT_EQ(gen_key(0, kGenA), 20);  // the change stays in memory
}

int fail_rename(const char*, const char*) { return -1; }

TEST_F(UnsafeFiles, EveryWriterReplacesItsFileWhole) {
    // With the rename refused, each writer leaves the old file as it was and says so.
    AtomicFileOps ops = vantor_atomic_file_system_ops();
    ops.rename = fail_rename;
    const std::string before = "[input.p1]\nkey.Up = 5\n";
    gen_store_ensure(path_.c_str());
    vui_gb_binds_init(nullptr);
    n64_load_file(path_.c_str());
    write(before);
    vantor_atomic_file_set_ops(&ops);
    testing::internal::CaptureStderr();
    const int results[] = {gen_write_player(path_.c_str(), 0), launcher_ini_kv_write(path_.c_str(), "A", "b", "c"),
                           gb_write_prefs(path_.c_str()), n64_save_file(path_.c_str())};
    const std::string err = testing::internal::GetCapturedStderr();
    vantor_atomic_file_set_ops(nullptr);
    for (int r : results) EXPECT_EQ(r, 0);
    EXPECT_EQ(read(), before);
    EXPECT_NE(err.find("[Keybinds] cannot write " + path_), std::string::npos);
}

using GameBoyPrefs = BindingFiles;

TEST_F(GameBoyPrefs, DuplicateKeysResolved) {
    struct Case {
        const char* file;
        int button, slot;
        int32_t want;
    } cases[] = {
        {"keyboard.up.0=key:29\n", 0, 0, 29},                            // moved: up keeps Z
        {"keyboard.up.0=key:29\n", 4, 0, 0},                             // a loses its default Z
        {"keyboard.up.1=key:40\nkeyboard.down.1=key:40\n", 6, 0, 0},    // start loses Return
        {"keyboard.up.1=key:40\nkeyboard.down.1=key:40\n", 0, 1, 40},   // the lower button keeps it
        {"keyboard.up.1=key:40\nkeyboard.down.1=key:40\n", 1, 1, 0},
        {"  keyboard.b.0 = none\n", 5, 0, 0},
        {"keyboard.b.0=x:3\n# keyboard.a.0=none\n", 5, 0, 27},          // other values change nothing
    };
    for (const Case& c : cases) {
        write(c.file);
        vui_gb_binds_init(path_.c_str());
        EXPECT_EQ(gb_key(c.button, c.slot), c.want) << c.file << " " << c.button << "." << c.slot;
    }
}

TEST_F(GameBoyPrefs, WriterKeepsOtherLines) {
    write("volume=3\nkeyboard.up.0 = key:9\n");
    vui_gb_binds_init(path_.c_str());
    gb_set_key(0, 1, 29);  // Z into up's alternate: a's primary loses it
    ASSERT_EQ(gb_write_prefs(path_.c_str()), 1);
    const std::string after = read();
    EXPECT_EQ(after.rfind("volume=3\nkeyboard.up.0=key:9\n", 0), 0u);
    EXPECT_NE(after.find("keyboard.up.1=key:29\n"), std::string::npos);
    EXPECT_NE(after.find("keyboard.a.0=none\n"), std::string::npos);
    EXPECT_NE(after.find("keyboard.select.1=key:229\n"), std::string::npos);
}

using N64Config = BindingFiles;

TEST_F(N64Config, ReadRules) {
    struct Case {
        const char* line;
        int device, input, slot;
        N64Bind want;
    } cases[] = {
        {"kb.Z.0=key:5", 0, 2, 1, {kN64None, -1}},   // a slot-0 line unbinds slot 1
        {"kb.Z.0=key:5\nkb.Z.1=key:6", 0, 2, 1, {kN64Key, 6}},
        {"kb.A.0= key:5", 0, 0, 0, {kN64Key, 27}},   // a blank after '=' is ignored
        {"kb.a.0=key:5", 0, 0, 0, {kN64Key, 27}},    // input names are case-sensitive
        {"kb.A.2=key:5", 0, 0, 0, {kN64Key, 27}},
        {"kbA=key:5", 0, 0, 0, {kN64Key, 27}},
        {"pad.L.0=axis-:3", 1, 8, 0, {kN64AxisNeg, 3}},
        {"pad.L.0=none", 1, 8, 0, {kN64None, -1}},
        {"pad.L.0=Button:3", 1, 8, 0, {kN64Button, 9}},
    };
    for (const Case& c : cases) {
        write(std::string(c.line) + "\n");
        n64_load_file(path_.c_str());
        const N64Bind b = n64_bind(c.device, c.input, c.slot);
        EXPECT_EQ(b.kind, c.want.kind) << c.line;
        EXPECT_EQ(b.value, c.want.value) << c.line;
    }
}

TEST_F(N64Config, WrittenFileReadsBack) {
    write("");
    n64_load_file(path_.c_str());
    n64_set_bind(0, 0, 0, N64Bind{kN64None, 99});
    n64_set_bind(1, 3, 1, N64Bind{kN64JoyAxisPos, 2});
    ASSERT_EQ(n64_save_file(path_.c_str()), 1);
    const std::string after = read();
    EXPECT_EQ(after.rfind("# BrawlfieldVantor input bindings - managed by the launcher's\n"
                          "# per-controller rebinding menu. Format: <dev>.<input>.<idx>=<field>\n"
                          "#   dev:   kb (keyboard) | pad (controller, shared by all gamepads)\n"
                          "#   field: key:<scancode> | button:<n> | axis+:<n> | axis-:<n> | none\n"
                          "kb.A.0=none\nkb.A.1=none\nkb.B.0=key:29\n", 0), 0u);
    EXPECT_NE(after.find("pad.Z.0=axis+:4\npad.Z.1=axis+:5\n"), std::string::npos);
    n64_load_file(path_.c_str());
    EXPECT_EQ(n64_bind(0, 0, 0).kind, kN64None);
    EXPECT_EQ(n64_bind(1, 3, 1).kind, kN64JoyAxisPos);
    EXPECT_EQ(n64_bind(0, 2, 1).value, 44);
}

}  // namespace
