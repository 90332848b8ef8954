// The keybinds.ini stores of the NES, generic and PlayStation runtimes over small fixture files:
// reading rules, what each writer keeps and writes, and the PlayStation keyboard profiles.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <string>

#include "launcher/binding/binds.h"
#include "launcher/binding/stores.h"
#include "launcher/launcher_model.h"
#include "tests/launcher/binding_fixture.h"
#include "tests/launcher/model_fixture.h"

namespace {

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

using KeybindsStores = BindingFiles;

TEST_F(KeybindsStores, NesFileRules) {
    const std::string old = "# mine\n[player1]\nup = W\nselect = Tab\n\n[zapper]\nmouse = Yes\ncrosshair = on\n";
    use_path(dir_ + "/keybinds.ini");
    write(old);
    nes_ensure(path_.c_str());
    EXPECT_EQ(nes_key(0, 0), SDL_SCANCODE_W);
    EXPECT_EQ(nes_key(0, 7), SDL_SCANCODE_TAB);
    EXPECT_EQ(nes_key(0, 4), SDL_SCANCODE_Z);  // unlisted keys keep the defaults
    EXPECT_EQ(nes_key(1, 6), SDL_SCANCODE_BACKSLASH);
    EXPECT_TRUE(nes_zapper(kNesZapperMouse));       // "Yes"
    EXPECT_FALSE(nes_zapper(kNesZapperCrosshair));  // "on" is not a yes
    const std::string now = read();
    ASSERT_EQ(now.rfind(old, 0), 0u) << now;  // the old lines untouched, the camera keys after them
    const std::string added = now.substr(old.size());
    EXPECT_EQ(count(added, "[camera]\n"), 1u) << added;
    EXPECT_EQ(count(added, " = "), 12u) << added;
    EXPECT_NE(added.find("look_up = Keypad 8\n"), std::string::npos) << added;
    EXPECT_NE(added.find("toggle = Keypad 0\n"), std::string::npos) << added;

    nes_set_key(path_.c_str(), 1, 0, SDL_SCANCODE_I);
    nes_set_zapper(path_.c_str(), kNesZapperCrosshair, true);
    EXPECT_NE(read().find("[player2]\nup = I\n"), std::string::npos) << read();
    EXPECT_NE(read().find("crosshair = true\n"), std::string::npos) << read();

    use_path(dir_ + "/new.ini");  // a missing file: the runtime's default file
    nes_ensure(path_.c_str());
    const std::string fresh = read();
    EXPECT_EQ(fresh.rfind("# NES Controller Keybinds\n", 0), 0u) << fresh;
    EXPECT_NE(fresh.find("[player1]\na = Z\nb = X\nselect = \\\nstart = Return\nup = Up\n"), std::string::npos);
    EXPECT_NE(fresh.find("[player2]\na = K\nb = L\nselect = Right Shift\nstart = \\\n"), std::string::npos);
    EXPECT_NE(fresh.find("mouse = true\n"), std::string::npos);
    EXPECT_NE(fresh.find("[gamepad2]\na = a,b\n"), std::string::npos);
    EXPECT_EQ(count(fresh, "deadzone = 16000\n"), 2u);
}

TEST_F(KeybindsStores, GenericFileRules) {
    use_path(dir_ + "/keybinds.ini");
    write("# my own note\n[player1]\na = Q\nb = mouse2\nstart = enter\n\n[player5]\na = None\nb = None\n\n"
          "[player9]\na = K\n\n[other]\nkeep = me\n");
    generic_ensure(path_.c_str());
    EXPECT_EQ(generic_key(0, 0), SDL_SCANCODE_Q);
    EXPECT_EQ(generic_key(0, 1), 514);
    EXPECT_EQ(generic_key(0, 6), SDL_SCANCODE_RETURN);
    EXPECT_EQ(generic_key(0, 2), SDL_SCANCODE_S);  // unlisted: default
    EXPECT_EQ(generic_named_players(), 1u << 2);   // player 5 is named
    write_defaults();
    const std::string s = read();
    EXPECT_EQ(s.rfind("# my own note\n# Controller Keybinds\n", 0), 0u) << s;  // comments above the header stay
    EXPECT_EQ(count(s, "# Controller Keybinds\n"), 1u);
    EXPECT_NE(s.find("[player1]\na       = Q\nb       = Mouse2\n"), std::string::npos) << s;
    EXPECT_NE(s.find("[player5]\na       = None\n"), std::string::npos) << s;  // named, all unbound
    for (const char* gone : {"[player6]", "[player9]", "= K\n"}) EXPECT_EQ(s.find(gone), std::string::npos) << gone;
    EXPECT_NE(s.find("[other]\nkeep = me\n"), std::string::npos) << s;  // a foreign section stays
    write_defaults();
    EXPECT_EQ(read(), s);  // a second write changes nothing

    use_path(dir_ + "/missing.ini");
    generic_ensure(path_.c_str());
    EXPECT_NE(read().find("[player2]\na       = X\n"), std::string::npos) << read();
    EXPECT_EQ(read().find("[player3]"), std::string::npos);
}

// The stores read by the settings module's line reader: a file saved with a byte order mark keeps
// its first section, and a header without its ']' names no section.
TEST_F(KeybindsStores, SharedLineRules) {
    use_path(dir_ + "/keybinds.ini");
    write("\xEF\xBB\xBF[player1]\r\na = Q\r\n[player2\r\nb = K\r\n");
    generic_ensure(path_.c_str());
    EXPECT_EQ(generic_key(0, 0), SDL_SCANCODE_Q);
    EXPECT_EQ(generic_key(0, 1), SDL_SCANCODE_K);  // still player 1's section
    use_path(dir_ + "/nes.ini");
    write("\xEF\xBB\xBF[player1]\nup = W\n");
    nes_ensure(path_.c_str());
    EXPECT_EQ(nes_key(0, 0), SDL_SCANCODE_W);
}

TEST_F(KeybindsStores, PlayStationFileRules) {
    use_path(dir_ + "/keybinds.ini");
    write("[player1]\ncross = Return, Keypad Enter\ncircle = lmb\n\n[player2]\n" +
          [] {
              std::string s;
              for (const char* n : kPsxKbKeyName) s += std::string(n) + " = None\n";
              return s;
          }());
    psx_kb_ensure(path_.c_str());
    EXPECT_EQ(psx_kb_key(0, 6, 0), 40);
    EXPECT_EQ(psx_kb_key(0, 6, 1), 88);
    EXPECT_EQ(psx_kb_key(0, 5, 0), 513);
    EXPECT_EQ(psx_kb_key(1, 0, 0), SDL_SCANCODE_UP);  // all "None" reads as the defaults
    EXPECT_EQ(psx_kb_key(1, 4, 0), SDL_SCANCODE_A);
    psx_kb_set_key(path_.c_str(), 0, 0, 1, SDL_SCANCODE_UP);  // the primary's key as alternate: primary cleared
    EXPECT_EQ(psx_kb_key(0, 0, 0), 0);
    const std::string s = read();
    EXPECT_EQ(s.rfind("# RIVAruriv Keyboard Keybinds (keyboard -> DualShock).\n", 0), 0u) << s;
    EXPECT_NE(s.find("cross     = Return, Keypad Enter\n"), std::string::npos) << s;
    EXPECT_NE(s.find("circle    = Mouse1\n"), std::string::npos) << s;
    EXPECT_NE(s.find("up        = None, Up\n"), std::string::npos) << s;
    EXPECT_EQ(count(s, "[player"), 5u);

    // Another console's file at the same path: kept as .bak, replaced by the PlayStation defaults.
    const std::string generic = "[player1]\na = Q\nup = W\n";
    use_path(dir_ + "/other.ini");
    write(generic);
    psx_kb_ensure(path_.c_str());
    EXPECT_EQ(test_read_file(path_ + ".bak"), generic);
    EXPECT_EQ(psx_kb_key(0, 0, 0), SDL_SCANCODE_UP);
    EXPECT_NE(read().find("triangle  = A\n"), std::string::npos) << read();
}

// A backup that cannot be written stops the conversion: the other console's file stays as it was,
// later key changes do not replace it, and the store says why.
TEST_F(KeybindsStores, PlayStationConversionStopsWithoutItsBackup) {
    const std::string generic = "[player1]\na = Q\nup = W\n";
    use_path(dir_ + "/other.ini");
    write(generic);
    ASSERT_EQ(mkdir((path_ + ".bak").c_str(), 0755), 0);  // the backup's name is taken by a folder
    psx_kb_ensure(path_.c_str());
    EXPECT_EQ(read(), generic);
    EXPECT_EQ(psx_kb_key(0, 0, 0), SDL_SCANCODE_UP) << "the defaults in memory";
    EXPECT_NE(std::string(psx_kb_refusal()).find("other.ini.bak could not be written"), std::string::npos)
        << psx_kb_refusal();
    psx_kb_set_key(path_.c_str(), 0, 0, 0, SDL_SCANCODE_W);
    psx_kb_reset_player(path_.c_str(), 1);
    EXPECT_EQ(read(), generic);

    rmdir((path_ + ".bak").c_str());
    launcher_binds_unload_stores();
    psx_kb_ensure(path_.c_str());
    EXPECT_STREQ(psx_kb_refusal(), "");
    EXPECT_EQ(test_read_file(path_ + ".bak"), generic) << "converted once the backup can be kept";
}

TEST_F(KeybindsStores, PlayStationProfiles) {
    use_path(dir_ + "/keybinds.ini");
    const std::string profile = dir_ + "/Pad.ini";
    test_write_file(profile, "[player1]\ncross = K\nsquare = L, M\n");
    ASSERT_EQ(psx_kb_load_profile(path_.c_str(), 3, profile.c_str()), 1);  // [player1] into player 4
    EXPECT_EQ(psx_kb_key(3, 6, 0), SDL_SCANCODE_K);
    EXPECT_EQ(psx_kb_key(3, 7, 1), SDL_SCANCODE_M);
    EXPECT_EQ(psx_kb_key(3, 0, 0), SDL_SCANCODE_UP);
    EXPECT_EQ(psx_kb_matches_profile(path_.c_str(), 3, profile.c_str()), 1);
    EXPECT_EQ(psx_kb_matches_profile(path_.c_str(), 0, profile.c_str()), 0);
    const std::string saved = dir_ + "/Saved.ini";
    ASSERT_EQ(psx_kb_save_profile(path_.c_str(), 3, saved.c_str()), 1);
    const std::string s = test_read_file(saved);
    EXPECT_EQ(s.rfind("# psxvantor keyboard profile: one player's keys (keyboard -> DualShock).\n", 0), 0u) << s;
    EXPECT_NE(s.find("\n\n[player1]\nup        = Up\n"), std::string::npos) << s;
    EXPECT_NE(s.find("square    = L, M\n"), std::string::npos) << s;
    struct Bad {
        const char* text;
    } bad[] = {{"[player2]\ncross = K\n"}, {"[player1]\nup = K\nstart = L\n"}, {""}};  // no own or first section; no PlayStation line
    for (const Bad& b : bad) {
        test_write_file(profile, b.text);
        EXPECT_EQ(psx_kb_load_profile(path_.c_str(), 0, profile.c_str()), 0) << b.text;
    }
}

TEST_F(KeybindsStores, EditorReachesTheStores) {
    use_path(dir_ + "/keybinds.ini");
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    m->profile = &kSystemProfileNes;
    launcher_binds_set_button(m.get(), 1, 4, SDL_SCANCODE_J);  // a
    EXPECT_NE(read().find("[player1]\na = J\n"), std::string::npos) << read();
    launcher_binds_reset_player(m.get(), 1);
    EXPECT_NE(read().find("[player1]\na = Z\n"), std::string::npos) << read();
    reload_player_display(m.get(), 2);
    EXPECT_STREQ(m->key_labels[1][0], "W");

    m->profile = &kSystemProfilePsx;  // keys to keybinds.ini, pads to input.ini beside it
    launcher_binds_set_button(m.get(), 1, 6, SDL_SCANCODE_RETURN);
    EXPECT_NE(read().find("cross     = Return\n"), std::string::npos) << read();
    EXPECT_STREQ(m->key_labels[0][6], "Return");
    m->settings.source[0] = 2;
    std::snprintf(m->settings.gamepad_guid[0], sizeof m->settings.gamepad_guid[0], "%s", "g1");
    launcher_binds_set_pad_button(m.get(), 1, 6, 1, SDL_CONTROLLER_BUTTON_Y, 0);
    const std::string input = test_read_file(dir_ + "/input.ini");
    EXPECT_NE(input.find("[mapping.g1]\n"), std::string::npos) << input;
    EXPECT_NE(input.find("cross     = y\n"), std::string::npos) << input;
    EXPECT_STREQ(m->pad_labels[0][6], "y");
    launcher_binds_reset_player(m.get(), 1);
    reload_player_display(m.get(), 1);
    EXPECT_STREQ(m->pad_labels[0][6], "a");
}

}  // namespace
