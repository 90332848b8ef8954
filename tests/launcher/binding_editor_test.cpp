// The binding editor: each profile's path to its store, labels, host arrays and config.ini.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/binding/binds.h"
#include "launcher/launcher_model.h"
#include "settings/app_config.h"
#include "tests/launcher/binding_fixture.h"
#include "tests/launcher/model_fixture.h"

namespace {

std::unique_ptr<LauncherModel> genesis_model() {
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    return m;
}

// A model of another console, its profile swapped in after init.
std::unique_ptr<LauncherModel> model_for(const LauncherSystemProfile* p) {
    // Only the profile and the console name change, so whatever init filled in from the Genesis
    // description stays until something rewrites it. The model keeps the bare pointer p, so the
    // profile must outlive the model.
    auto m = genesis_model();
    m->profile = p;
    m->host.console_name = p->console;
    return m;
}

// Every call the editor makes into the other stores, as text.
std::vector<std::string> s_calls;
// The pad name that the last entry of kRecording hands back. It is global, so SetUp empties it
// before each test.
char s_name[64];

// The attribute lets the compiler check arguments against the format. It needs a declaration of
// its own because GCC does not accept it in this place on a definition.
void rec(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void rec(const char* fmt, ...) {
    // vsnprintf cuts a longer record at 255 characters, so an expected call must stay below that
    // to match in full.
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    s_calls.emplace_back(buf);
}

// Drops the folder, so the expected texts do not depend on where the fixture keeps its files. A
// path without a slash comes back whole.
const char* base(const char* path) {
    const char* s = std::strrchr(path, '/');
    return s ? s + 1 : path;
}

// The entries are matched to the members of LauncherBindStores by position alone, so one added or
// moved there must be added or moved here too, with nullptr holding the place of an entry left
// out. Setters and resets log their arguments; getters compute a value from theirs and log
// nothing. The psx getter gives 20 + 0 + 2 = 22 for player index 0, row 2, primary slot, and 0 for
// any alternate.
const LauncherBindStores kRecording = {
    [](const char*, int p, int r) { return int32_t(100 + 10 * p + r); },
    [](const char* f, int p, int r, int32_t c) { rec("nes_set %s %d %d %d", base(f), p, r, c); },
    [](const char* f, int p) { rec("nes_reset %s %d", base(f), p); },
    nullptr,
    [](const char*, int r) { return int32_t(4 + r); },
    [](const char* f, int r, int32_t c) { rec("nes_camera_set %s %d %d", base(f), r, c); },
    [](const char*, int rec_, int r) { return int32_t(4 + rec_ + r); },
    [](const char* f, int rc, int r, int32_t c) { rec("generic_set %s %d %d %d", base(f), rc, r, c); },
    [](const char* f, int rc) { rec("generic_reset %s %d", base(f), rc); },
    [](const char* f) { rec("generic_save %s", base(f)); },
    nullptr,
    [](const char*, int p, int r, int s) { return int32_t(s ? 0 : 20 + p + r); },
    [](const char* f, int p, int r, int s, int32_t c) { rec("psx_set %s %d %d %d %d", base(f), p, r, s, c); },
    [](const char* f, int p) { rec("psx_reset %s %d", base(f), p); },
    nullptr, nullptr, nullptr, nullptr,
    [](PadBindSpecId sp, const char* f, const char* k, int e, int kind, int i, int sg) {
        rec("pad_set %d %s %s %d %d %d %d", sp, base(f), k, e, kind, i, sg);
    },
    [](PadBindSpecId sp, const char* f, const char* k, const char* n) { rec("pad_remember %d %s %s %s", sp, base(f), k, n); },
    [](PadBindSpecId sp, const char*, const char* k, int e, char out[32]) { std::snprintf(out, 32, "%d:%s:%d", sp, k, e); },
    [](PadBindSpecId sp, const char* f, const char* k) { rec("pad_reset %d %s %s", sp, base(f), k); },
    [](PadBindSpecId, const char*, const char*, char out[64]) {
        // Reports success even when s_name is empty, so the caller has to cope with a found but
        // empty name.
        std::snprintf(out, 64, "%s", s_name);
        return 1;
    },
};

class BindingEditor : public BindingFiles {
protected:
    void SetUp() override {
        BindingFiles::SetUp();
        // The log outlives a single test, so it is cleared here; otherwise calls from an earlier
        // test in the same process would show up in the next one.
        s_calls.clear();
        s_name[0] = '\0';
    }
    // config.ini of a host that names one.
    void use_config(const std::string& text) {
        config_ = dir_ + "/config.ini";
        test_write_file(config_, text);
        // The global holds a pointer into config_, which is why the path is a member and not a
        // local. Assigning config_ again may move its characters, so the pointer is set again on
        // each call.
        g_launcher_config_path = config_.c_str();
    }
    std::string config_;
};

// The editor counts players from 1, as do the file's section names, while the label arrays and the
// gen_ functions count from 0. Player 1 is thus [input.p1] in the file and key_labels[0] in the
// model.
TEST_F(BindingEditor, GenesisKeysAndPads) {
    write("[video]\nwindow_scale = 2\n");
    auto m = genesis_model();
    launcher_binds_set_button(m.get(), 7, 0, 20);
    EXPECT_EQ(read(), "[video]\nwindow_scale = 2\n");  // the Genesis store has six players

    // Row 4 is A and scancode 20 is the Q key, so the file gets the number and the label gets the
    // name.
    launcher_binds_set_button(m.get(), 1, 4, 20);
    EXPECT_EQ(read(), "[video]\nwindow_scale = 2\n\n[input.p1]\nkey.A = 20\n") << "only the changed binding";
    EXPECT_STREQ(m->key_labels[0][4], "Q");
    // The last three arguments are kind, index and sign. Kind 2 is an axis, 1 a button and 0 no
    // binding, so 2, 1, -1 is written as axis:1:-.
    launcher_binds_set_pad_button(m.get(), 1, 0, 2, 1, -1);
    EXPECT_NE(read().find("pad.Up = axis:1:-\n"), std::string::npos);
    EXPECT_STREQ(m->pad_labels[0][0], "lefty-");
    launcher_binds_set_pad_button(m.get(), 1, 1, 2, 1, 5);  // any other sign is positive
    EXPECT_NE(read().find("pad.Down = axis:1:+\n"), std::string::npos);
    // Kind 0 clears the binding, and the index 9 and sign 1 passed with it leave no trace in the
    // file.
    launcher_binds_set_pad_button(m.get(), 1, 2, 0, 9, 1);
    EXPECT_NE(read().find("pad.Left = none\n"), std::string::npos);
    EXPECT_STREQ(m->pad_labels[0][2], "(unbound)");

    // Both a key and a pad binding are changed first, so that the reset has something to undo in
    // each of the two tables.
    launcher_binds_set_button(m.get(), 2, 0, 4);
    launcher_binds_set_pad_button(m.get(), 2, 4, 1, 7, 0);
    launcher_binds_reset_player(m.get(), 2);
    for (int b = 0; b < kGenButtonCount; ++b) {
        EXPECT_EQ(gen_key(1, b), kGenDefaultKeyP2[b]);
        EXPECT_EQ(gen_pad(1, b).index, kGenDefaultPad[b].index);
    }
    EXPECT_STREQ(m->key_labels[1][0], "I");
    EXPECT_STREQ(m->pad_labels[1][4], "b");

    // The runner's reader sees the editor's lines.
    app_config_input_defaults();
    // Loading follows the defaults, so bindings absent from the file have a known value. The 12
    // checked for player 2 is the default Up key that the reset brought back.
    app_config_load(path_.c_str());
    EXPECT_EQ(g_input_map.players[0].keys[kGenA], 20);
    EXPECT_EQ(g_input_map.players[0].pads[kGenUp].kind, 2);
    EXPECT_EQ(g_input_map.players[1].keys[kGenUp], 12);
}

TEST_F(BindingEditor, GenesisLabels) {
    char out[32];
    struct Case {
        int kind, code, sign;
        const char* want;
    } cases[] = {{1, 0, 0, "a"}, {2, 1, -1, "lefty-"}, {2, 5, 1, "righttrigger+"}, {0, 3, 0, "(unbound)"},
                 {1, 99, 0, "(unbound)"}, {2, 42, -1, "axis-"}};
    // An axis label is the axis name followed by its sign. An unknown axis such as 42 still gets
    // the plain word axis with its sign, whereas an unknown button such as 99 reads as unbound.
    for (const Case& c : cases) {
        genesis_pad_label(c.kind, c.code, c.sign, out);
        EXPECT_STREQ(out, c.want) << c.kind << " " << c.code;
    }
    struct Key {
        int32_t code;
        const char* want;
    } keys[] = {{0, "(unbound)"}, {20, "Q"}, {513, "Mouse1"}, {517, "Mouse5"}, {600, "(unbound)"}, {300, "(unbound)"}};
    for (const Key& k : keys) {
        // Codes 513 to 517 are mouse buttons 1 to 5, that is 512 plus the button number. Codes
        // with no name, such as 300 and 600, get the same text as 0.
        bind_key_label(k.code, out);
        EXPECT_STREQ(out, k.want) << k.code;
    }
}

TEST_F(BindingEditor, GameBoyAlternates) {
    use_path(dir_ + "/runtime_prefs.ini");
    auto m = model_for(&kSystemProfileGbc);
    launcher_binds_set_button_slot(m.get(), 1, 0, 1, 29);  // Z into up's alternate
    const std::string after = read();
    EXPECT_NE(after.find("keyboard.up.1=key:29\n"), std::string::npos);
    EXPECT_NE(after.find("keyboard.a.0=none\n"), std::string::npos);
    EXPECT_STREQ(m->key_labels_alt[0][0], "Z");
    // Z was the primary key of a, row 4. A key serves one place at a time, so binding it elsewhere
    // empties that row, and its label has to be refreshed although it was not the row edited.
    EXPECT_STREQ(m->key_labels[0][4], "(unbound)");
    launcher_binds_set_button_slot(m.get(), 2, 0, 1, 30);  // one player only
    EXPECT_EQ(read(), after);
}

TEST_F(BindingEditor, N64Fields) {
    use_path(dir_ + "/input.cfg");
    auto m = model_for(&kSystemProfileN64);
    launcher_binds_set_button(m.get(), 1, 0, 0);  // A unbound
    EXPECT_NE(read().find("kb.A.0=none\n"), std::string::npos);
    // These bytes are the UTF-8 form of an em dash, which this console shows for an unbound key
    // where others show "(unbound)".
    EXPECT_STREQ(m->key_labels[0][0], "\xE2\x80\x94");
    // Without dropping the loaded stores, the check below could be met by the values still in
    // memory and would say nothing about the file.
    launcher_binds_unload_stores();
    n64_ensure(path_.c_str());
    EXPECT_EQ(n64_bind(0, 0, 0).kind, kN64None);  // stays unbound after a load

    // A pad field of a gamepad player goes to the pad device.
    m->settings.source[0] = 2;
    launcher_binds_set_field(m.get(), 1, 8, 1, kN64Button, 4);
    EXPECT_NE(read().find("pad.L.1=button:4\n"), std::string::npos);
    // The label of the row shows a keyboard key, not the pad button just stored.
    EXPECT_STREQ(m->key_labels[0][8], "Q");
}

TEST_F(BindingEditor, DispatchToTheOtherStores) {
    launcher_bind_stores_set(&kRecording);
    // Each case lists every call expected, in order, and an empty list means that the editor must
    // call no recorded setter or reset. Players become zero-based on the way, and some stores
    // number their buttons differently from the rows: row 0 on SNES is stored as 8, and row 9 on
    // GBA as 7.
    struct Case {
        const LauncherSystemProfile* profile;
        void (*act)(LauncherModel*);
        std::vector<std::string> calls;
    } cases[] = {
        {&kSystemProfileNes, [](LauncherModel* m) { launcher_binds_set_button(m, 2, 3, 20); },
         {"nes_set settings.ini 1 3 20"}},
        {&kSystemProfileNes, [](LauncherModel* m) { launcher_binds_set_button(m, 6, 3, 20); }, {}},
        {&kSystemProfileNes, [](LauncherModel* m) { launcher_binds_set_camera(m, 11, 5); },
         {"nes_camera_set settings.ini 11 5"}},
        {&kSystemProfileNes, [](LauncherModel* m) { launcher_binds_reset_player(m, 3); }, {"nes_reset settings.ini 2"}},
        {&kSystemProfilePsx, [](LauncherModel* m) { launcher_binds_set_button(m, 1, 23, 40); },
         {"psx_set settings.ini 0 23 0 40"}},
        {&kSystemProfilePs2, [](LauncherModel* m) { launcher_binds_set_button_slot(m, 5, 2, 1, 41); },
         {"psx_set settings.ini 4 2 1 41"}},
        {&kSystemProfilePsx, [](LauncherModel* m) { launcher_binds_set_button_slot(m, 6, 2, 1, 41); }, {}},
        {&kSystemProfilePsx, [](LauncherModel* m) { launcher_binds_reset_player(m, 2); }, {"psx_reset settings.ini 1"}},
        {&kSystemProfilePsx,
         [](LauncherModel* m) {
             // Pad bindings are filed under the controller's id, not under the player. The next
             // case makes the same edit without an id and expects no call at all.
             std::strcpy(m->settings.gamepad_guid[0], "k1");
             std::strcpy(m->source_label[0], "Stick");
             launcher_binds_set_pad_button(m, 1, 16, 2, 1, -1);
         },
         {"pad_set 0 input.ini k1 16 2 1 -1", "pad_remember 0 input.ini k1 Stick"}},
        {&kSystemProfilePsx, [](LauncherModel* m) { launcher_binds_set_pad_button(m, 1, 16, 2, 1, -1); }, {}},
        {&kSystemProfilePsx,
         [](LauncherModel* m) {
             std::strcpy(m->settings.gamepad_guid[1], "k2");
             // With a controller id the reset goes to that pad's entries alone. The earlier reset
             // of the same player without an id goes to psx_reset instead.
             launcher_binds_reset_player(m, 2);
         },
         {"pad_reset 0 input.ini k2"}},
        {&kSystemProfileN64,
         [](LauncherModel* m) {
             std::strcpy(m->settings.gamepad_guid[0], "k1");
             // No source label was set, so the remembered name is empty and the expected text ends
             // in a blank after k1.
             launcher_binds_set_pad_button(m, 1, 0, 1, 3, 0);
         },
         {"pad_set 1 input.ini k1 0 1 3 0", "pad_remember 1 input.ini k1 "}},
        {&kSystemProfileGba,
         [](LauncherModel* m) {
             std::strcpy(m->settings.gamepad_guid[0], "k1");
             // Alternates follow the ten primary entries, so row 9 in slot 1 becomes entry 9 + 10
             // = 19.
             launcher_binds_set_pad_button_slot(m, 1, 9, 1, 1, 2, 0);
             // Row 10 is past the last GBA row and must add nothing to the log.
             launcher_binds_set_pad_button_slot(m, 1, 10, 0, 1, 2, 0);
         },
         {"pad_set 2 input.ini k1 19 1 2 0", "pad_remember 2 input.ini k1 "}},
        {&kSystemProfileGba, [](LauncherModel* m) { launcher_binds_set_button(m, 3, 9, 7); },
         {"generic_set settings.ini 2 7 7", "generic_save settings.ini"}},
        {&kSystemProfileGba, [](LauncherModel* m) { launcher_binds_set_button(m, 3, 10, 7); }, {}},
        {&kSystemProfileSnes, [](LauncherModel* m) { launcher_binds_set_button(m, 8, 0, 7); },
         {"generic_set settings.ini 7 8 7", "generic_save settings.ini"}},
        {&kSystemProfile3do, [](LauncherModel* m) { launcher_binds_reset_player(m, 1); },
         {"generic_reset settings.ini 0", "generic_save settings.ini"}},
    };
    for (const Case& c : cases) {
        s_calls.clear();
        // A new model for each case keeps ids and labels set by one action from reaching the next.
        auto m = model_for(c.profile);
        c.act(m.get());
        EXPECT_EQ(s_calls, c.calls) << c.profile->id;
    }
    auto m = model_for(&kSystemProfileNes);
    launcher_binds_set_button(m.get(), 6, 3, 20);
    EXPECT_STREQ(m->key_labels[5][3], "Q");  // shown, not stored
    m = model_for(&kSystemProfilePsx);
    std::strcpy(m->settings.gamepad_guid[0], "k1");
    launcher_binds_set_pad_button(m.get(), 1, 16, 1, 3, 0);
    // The label is the text built by the store's own label entry: spec 0, controller k1, entry 16.
    EXPECT_STREQ(m->pad_labels[0][16], "0:k1:16");
    reload_player_display(m.get(), 1);
    EXPECT_STREQ(m->key_labels[0][2], "S");  // the store's primary of row 2, code 22
}

TEST_F(BindingEditor, AbsentStoresChangeNothing) {
    // The empty braces make every entry null, so the editor has to test an entry before calling
    // it. The table is static because its address is handed to the editor.
    static constexpr LauncherBindStores kNone{};  // a table without the keybinds.ini stores
    launcher_bind_stores_set(&kNone);
    auto m = model_for(&kSystemProfilePsx);
    launcher_binds_set_button(m.get(), 1, 0, 40);
    EXPECT_STREQ(m->key_labels[0][0], "(not available)");
    EXPECT_FALSE(test_read_file(path_).size());
}

TEST_F(BindingEditor, HostArrays) {
    static const LauncherPadMode modes[] = {{0, "Classic", 8, nullptr}, {1, "Full", 12, nullptr}};
    // The changed profile is a local declared before the model, so it is destroyed after the model
    // that points to it.
    LauncherSystemProfile wii = kSystemProfileWii;
    wii.button_count = 12;
    wii.pad_modes = modes;
    wii.pad_mode_count = 2;
    auto m = model_for(&wii);
    m->host.bindings_in_settings = 1;
    m->host.extra_action_count = 2;
    ASSERT_TRUE(host_array_bindings(m.get()));
    // Player 1 has 8 + 2 = 10 rows. The loop offers codes 30 to 41 for rows 0 to 11, so row 9
    // takes 39 and row 10 is refused.
    for (int row = 0; row < 12; ++row) launcher_binds_set_button(m.get(), 1, row, 30 + row);
    EXPECT_EQ(m->settings.key_bindings[0][9], 39);
    EXPECT_EQ(m->settings.key_bindings[0][10], 0);  // 8 buttons of the Classic mode and 2 extras
    // 518 is one past the last mouse code, so the edit is dropped and the 30 from the loop
    // remains.
    launcher_binds_set_button(m.get(), 1, 0, 518);
    EXPECT_EQ(m->settings.key_bindings[0][0], 30);
    // The port type picks the Full mode for player 2, which gives 12 + 2 = 14 rows and makes row
    // 13 the last one accepted.
    m->settings.port_type[1] = 1;
    launcher_binds_set_button(m.get(), 2, 13, 513);
    EXPECT_EQ(m->settings.key_bindings[1][13], 513);

    // A button is stored as its index plus 1, leaving 0 for unbound. An axis is stored as 100 plus
    // twice its index, plus 1 when positive, so axis 2 gives 104 or 105. Button 32, axis 6, an
    // axis with sign 0 and kind 3 are all refused.
    struct Pad {
        int kind, index, sign;
        int32_t want;
    } pads[] = {{2, 2, 1, 105}, {2, 2, -1, 104}, {1, 3, 0, 4}, {1, 31, 0, 32}, {0, 5, 0, 0},
                {1, 32, 0, -7}, {2, 6, 1, -7}, {2, 0, 0, -7}, {3, 0, 0, -7}};
    for (const Pad& p : pads) {
        // No accepted binding is stored as -7, so finding it afterwards shows that the edit was
        // refused and not stored as unbound.
        m->settings.pad_bindings[0][1] = -7;
        launcher_binds_set_pad_button(m.get(), 1, 1, p.kind, p.index, p.sign);
        EXPECT_EQ(m->settings.pad_bindings[0][1], p.want) << p.kind << " " << p.index << " " << p.sign;
    }
    m->has_default_settings = 1;
    m->default_settings.key_bindings[0][0] = 4;
    // The reset copies from the default record, including its empty rows: row 9 falls from 39 to
    // 0.
    launcher_binds_reset_player(m.get(), 1);
    EXPECT_EQ(m->settings.key_bindings[0][0], 4);
    EXPECT_EQ(m->settings.key_bindings[0][9], 0);
    auto gc = model_for(&kSystemProfileGameCube);
    EXPECT_FALSE(host_array_bindings(gc.get()));  // only with bindings in the settings record
}

TEST_F(BindingEditor, HotkeyLabels) {
    auto m = model_for(&kSystemProfileSnes);
    // Key names and the word for unbound ignore case, leading blanks and a trailing comment are
    // dropped, and an unknown name is passed over. Rewind stands in another section, so it keeps
    // its default F8.
    use_config("[KeyMap]\nTurbo = none # x\n  reset=Ctrl+T\nPause = (UNBOUND)\nNoSuch = F1\n[Other]\nRewind = F2\n");
    reload_hotkey_display(m.get());
    EXPECT_STREQ(m->hotkey_labels[4], "(unbound)");
    EXPECT_STREQ(m->hotkey_labels[1], "Ctrl+T");
    EXPECT_STREQ(m->hotkey_labels[2], "(unbound)");
    EXPECT_STREQ(m->hotkey_labels[14], "F8");
    EXPECT_STREQ(m->hotkey_labels[5], "");

    auto p = model_for(&kSystemProfilePsx);
    p->host.shortcut_count = 4;
    use_config("[KeyMap]\nRewind = Ctrl+F8\nTurbo = F3\n");
    reload_hotkey_display(p.get());
    EXPECT_STREQ(p->hotkey_labels[14], "Ctrl+F8");
    // This array holds one plain scancode for each shortcut, so a combination such as Ctrl+F8 can
    // only be shown as a label and is stored here as 0.
    EXPECT_EQ(p->settings.shortcut_keys[0], 0);
    EXPECT_EQ(p->settings.shortcut_keys[1], 64);  // F7 by default
    EXPECT_EQ(p->settings.shortcut_keys[2], 60);  // F3
    // Shortcut 3 is TurboToggle. The edit has to reach both config.ini, as a key name, and the
    // settings record, as a scancode.
    launcher_binds_set_assist_key(p.get(), 3, 58);
    EXPECT_NE(test_read_file(config_).find("TurboToggle = F1\n"), std::string::npos);
    EXPECT_EQ(p->settings.shortcut_keys[3], 58);
}

TEST_F(BindingEditor, GenesisHasNoConfigIni) {
    // A host without a configuration file reads nothing from the working folder.
    ScopedCwd cwd(dir_);
    // The file unbinds Turbo, which is Tab by default, so the label tells whether the file was
    // read.
    test_write_file(dir_ + "/config.ini", "[KeyMap]\nTurbo = None\n");
    auto m = genesis_model();
    reload_hotkey_display(m.get());
    EXPECT_STREQ(m->hotkey_labels[4], "Tab");
    EXPECT_EQ(launcher_config_ini_path(m.get()), nullptr);
    auto s = model_for(&kSystemProfileSnes);  // SNES keeps config.ini in the working folder
    reload_hotkey_display(s.get());
    EXPECT_STREQ(s->hotkey_labels[4], "(unbound)");
}

TEST_F(BindingEditor, SnesControlLists) {
    auto m = model_for(&kSystemProfileSnes);
    // The first of two equal keys wins, and a list that is too short is filled up with the
    // defaults of the remaining positions.
    use_config("[GamepadMap]\nControlsP2 = A, B # mine\nControlsP2 = X\nControls = Y\n");
    char items[kSnesControls][48];
    // Index 1 stands for ControlsP2, so the number in the key is one higher than the index.
    snes_gamepad_read_config_order(m.get(), 1, items);
    EXPECT_STREQ(items[0], "A");
    EXPECT_STREQ(items[1], "B");
    for (int i = 2; i < kSnesControls; ++i) EXPECT_STREQ(items[i], kSnesGamepadDefaultControls[i]);
    snes_gamepad_read_config_order(m.get(), 9, items);  // outside 1..7: "Controls"
    EXPECT_STREQ(items[0], "Y");

    // Axis 5 positive is the right trigger. ControlsP3 is not in the file yet, so the other eleven
    // positions are written out from the defaults.
    snes_gamepad_set_button(m.get(), 2, 4, 2, 5, 1);  // row 4 is list position 6: R2
    EXPECT_NE(test_read_file(config_).find(
                  "ControlsP3 = DpadUp, DpadDown, DpadLeft, DpadRight, Back, Start, R2, A, Y, X, Lb, Rb\n"),
              std::string::npos);
    EXPECT_STREQ(m->pad_labels[2][4], "R2");
    snes_gamepad_set_button(m.get(), 2, 10, 1, 9, 0);  // row 10 is position 5: Lb
    EXPECT_STREQ(m->pad_labels[2][10], "L1");
    const std::string before = test_read_file(config_);
    snes_gamepad_set_button(m.get(), 2, 0, 2, 1, 1);  // a stick axis is not a SNES control
    EXPECT_EQ(test_read_file(config_), before);

    char out[32];
    // Only the first pair names its type; the bare braces after it take theirs from it. Names are
    // matched without regard to case, and one without a label of its own is returned as it stands.
    for (auto [in, want] : {std::pair{"rb", "R1"}, {"dpadup", "D-Pad Up"}, {"LB", "L1"}, {"l3", "L3"},
                            {"Guide", "Guide"}, {"Custom", "Custom"}}) {
        snes_gamepad_label(in, out);
        EXPECT_STREQ(out, want) << in;
    }
}

TEST_F(BindingEditor, SnesPadProfiles) {
    auto m = model_for(&kSystemProfileSnes);
    use_config("[Controller.padA]\nControls = B, A\nDeadzone = 250\nName = My Pad\n"
               "[Controller.padB]\n; Deadzone = 5\nName =\n");
    std::strcpy(m->settings.gamepad_guid[1], "padA");
    // The controller id selects the [Controller.padA] section. Its list is copied into ControlsP2,
    // its name becomes the source label, and its dead zone of 250 is limited to 100.
    launcher_binds_apply_snes_pad_profile(m.get(), 2);
    EXPECT_EQ(m->settings.deadzone[1], 100);
    EXPECT_STREQ(m->source_label[1], "My Pad");
    EXPECT_NE(test_read_file(config_).find("[GamepadMap]\nControlsP2 = B, A\n"), std::string::npos);
    EXPECT_STREQ(m->pad_labels[1][0], "B");

    std::strcpy(m->settings.gamepad_guid[2], "padB");
    std::strcpy(m->source_label[2], "Old");
    // The 40 must not survive: a commented-out Deadzone counts as absent, and an absent one sets
    // 10. An empty Name, by contrast, leaves the old label alone.
    m->settings.deadzone[2] = 40;
    launcher_binds_apply_snes_pad_profile(m.get(), 3);
    EXPECT_EQ(m->settings.deadzone[2], 10);
    EXPECT_STREQ(m->source_label[2], "Old");
    char out[16];
    EXPECT_EQ(snes_profile_get(m.get(), "", "Name", out, sizeof out), 0);
}

TEST_F(BindingEditor, PsxPadNames) {
    launcher_bind_stores_set(&kRecording);
    auto m = model_for(&kSystemProfilePsx);
    struct Case {
        const char* key;
        const char* label;
        const char* stored;
        const char* want;
    } cases[] = {
        {"abc", "", "", "Controller abc"},
        {"0123456789ab", "Gamepad", "", "Controller \xE2\x80\xA6" "456789ab"},
        {"0123456789ab", "", "Arcade Stick", "Arcade Stick"},
        {"0123456789ab", "Mine", "Arcade Stick", "Mine"},  // a name of its own stays
    };
    // A label of the user's own comes first, then the stored name, then a form built from the id.
    // An empty label and the plain word Gamepad do not count as the user's own. An id of 12
    // characters is cut to its last 8 behind an ellipsis, while abc is shown whole.
    for (const Case& c : cases) {
        m->settings.source[0] = 2;
        std::strcpy(m->settings.gamepad_guid[0], c.key);
        std::strcpy(m->source_label[0], c.label);
        std::strcpy(s_name, c.stored);
        launcher_binds_hydrate_psx_pad_names(m.get());
        EXPECT_STREQ(m->source_label[0], c.want) << c.key << " " << c.label;
    }
    launcher_bind_stores_set(nullptr);  // a store that cannot be loaded gives the same form
    // The last case left Mine here, which would be kept as a name of its own and hide the result.
    std::strcpy(m->source_label[0], "");
    launcher_binds_hydrate_psx_pad_names(m.get());
    // The literal is split because a hex escape takes in every hex digit that follows, so \xA6
    // would swallow the 456789ab after it.
    EXPECT_STREQ(m->source_label[0], "Controller \xE2\x80\xA6" "456789ab");
}

}  // namespace
