// Keyboard-binding adapters and keyboard profiles: folder, file format, name rules, listing,
// in-use matching and the row's actions, over small profile files.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "launcher/binding/binds.h"
#include "launcher/binding/kb_adapter.h"
#include "launcher/binding/kb_profiles.h"
#include "launcher/launcher_model.h"
#include "tests/launcher/binding_fixture.h"
#include "tests/launcher/model_fixture.h"
#include "tests/files/fake_file_ops.h"

namespace {

std::unique_ptr<LauncherModel> model_for(const LauncherSystemProfile* p) {
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    if (p) m->profile = p;
    return m;
}

// Environment variables set for one test, restored after it.
class ScopedEnv {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? old : "", old != nullptr});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had) setenv(it->name.c_str(), it->value.c_str(), 1);
            else unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> saved_;
};

TEST_F(BindingFiles, AdapterChoice) {
    LauncherSystemProfile snes8 = kSystemProfileSnes;
    snes8.button_count = 8;
    char path[1024];
    auto m = model_for(&snes8);
    const KbAdapter* a = kb_adapter(m.get(), path);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->id, "snes");
    EXPECT_EQ(a->buttons, 8);
    EXPECT_EQ(a->button_index[0], 8);
    EXPECT_EQ(a->players, 8);
    EXPECT_EQ(std::string(path), path_);  // the host's binding file

    LauncherSystemProfile none = kSystemProfileSnes;
    none.id = "odd";
    none.button_count = 0;
    m->profile = &none;
    EXPECT_EQ(kb_adapter(m.get(), path), nullptr);
    m->profile = &kSystemProfileGenesis;
    m->host.bindings_in_settings = 1;
    EXPECT_EQ(kb_adapter(m.get(), path), nullptr);
    m->host.bindings_in_settings = 0;
    a = kb_adapter(m.get(), path);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->players * 100 + a->buttons * 10 + a->slots, 2 * 100 + 12 * 10 + 1);

    static const LauncherPadButton buttons[] = {{"L-Trigger 2", 0}, {"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"", 5}};
    LauncherSystemProfile named = kSystemProfileSnes;
    named.id = "odd";
    named.buttons = buttons;
    named.button_count = 6;
    m->profile = &named;
    a = kb_adapter(m.get(), path);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->labels[0], "l_trigger_2");
    EXPECT_STREQ(a->labels[5], "button5");
}

TEST_F(BindingFiles, KeyStamp) {
    auto m = model_for(nullptr);
    const uint32_t first = launcher_binds_kb_keys_stamp(m.get(), 1);
    EXPECT_NE(first, 0u);
    launcher_binds_unload_stores();
    EXPECT_EQ(launcher_binds_kb_keys_stamp(m.get(), 1), first);  // the same keys, the same stamp
    launcher_binds_set_button(m.get(), 1, 3, 20);
    EXPECT_NE(launcher_binds_kb_keys_stamp(m.get(), 1), first);
    EXPECT_EQ(launcher_binds_kb_keys_stamp(m.get(), 3), 0u);    // the Genesis adapter serves 2 players
}

TEST_F(BindingFiles, AdapterApply) {
    use_path(dir_ + "/runtime_prefs.ini");
    auto m = model_for(&kSystemProfileGb);
    char path[1024];
    const KbAdapter* gb = kb_adapter(m.get(), path);
    ASSERT_NE(gb, nullptr);
    int32_t v[16] = {};
    v[0] = v[1] = 29;  // Z on both slots of up
    v[8] = 29;         // and on a's primary
    gb->apply(gb, path, 0, v);
    EXPECT_EQ(gb->get(gb, path, 0, 4, 0), 29);
    EXPECT_EQ(gb->get(gb, path, 0, 0, 0), 0);
    EXPECT_EQ(gb->get(gb, path, 0, 0, 1), 0);

    static std::vector<std::string> calls;
    calls.clear();
    LauncherBindStores fake{};
    fake.psx_set = [](const char*, int p, int r, int s, int32_t c) {
        if (r == 3) calls.push_back(std::to_string(p) + ":" + std::to_string(s) + "=" + std::to_string(c));
    };
    launcher_bind_stores_set(&fake);
    m->profile = &kSystemProfilePsx;
    const KbAdapter* psx = kb_adapter(m.get(), path);
    ASSERT_NE(psx, nullptr);
    int32_t keys[48] = {};
    keys[6] = keys[7] = 40;  // Return on both slots of row 3
    psx->apply(psx, path, 1, keys);
    EXPECT_EQ(calls, (std::vector<std::string>{"1:0=0", "1:1=40"}));
}

class KbProfiles : public BindingFiles {
protected:
    void SetUp() override {
        BindingFiles::SetUp();
        root_ = test_make_temp_dir("kbp");
        env_.set("VANTOR_UI_KEYBOARD_PROFILES_DIR", root_.c_str());
        folder_ = root_ + "/genesis";
        mkdir(folder_.c_str(), 0755);
        m_ = model_for(nullptr);
        g_kb_profiles = KbProfileRow{};
    }
    void profile(const std::string& name, const std::string& text) { test_write_file(folder_ + "/" + name, text); }
    ScopedEnv env_;
    std::string root_, folder_;
    std::unique_ptr<LauncherModel> m_;
};

TEST_F(KbProfiles, Listing) {
    for (const char* f : {"default.ini", "con.txt.ini", "com1.ini", "Pad (2).ini", "pad.INI", "Pad.ini", "apple.ini",
                          "Banana.ini", " lead.ini", "x.txt", "bad*name.ini"})
        profile(f, "[player1]\nup = I\n");
    const std::vector<std::string> files = kbp_files(folder_);
    EXPECT_EQ(files, (std::vector<std::string>{"apple", "Banana", "Pad", "pad", "Pad (2)"}));
    EXPECT_EQ(vui_kbp_list(folder_), 6);
    EXPECT_STREQ(g_kb_profiles.names[0], "Default");

    for (int i = 0; i < 70; ++i) profile(std::string("p").append(std::to_string(100 + i)).append(".ini"), "[player1]\nup = I\n");
    EXPECT_EQ(vui_kbp_list(folder_), 64);
    EXPECT_STREQ(g_kb_profiles.names[63], "p160");  // the first 63 files in sort order

    const std::string too_long(33, 'a');
    struct Name {
        const char* name;
        int code;
    } names[] = {{"Pad (2)", 0}, {"a+b-c_d.e", 0}, {"DEFAULT", 2}, {"", 1}, {".x", 1}, {"x ", 1}, {"lpt9", 1},
                 {"lpt", 0}, {"com10", 0}, {"nul.x", 1}, {"a/b", 1}, {too_long.c_str(), 1}};
    for (const Name& n : names) EXPECT_EQ(kbp_check_name(n.name), n.code) << n.name;
}

TEST_F(KbProfiles, Folder) {
    char path[1024];
    const KbAdapter* a = kb_adapter(m_.get(), path);
    EXPECT_EQ(vui_kbp_dir(a), folder_);
    env_.set("VANTOR_UI_KEYBOARD_PROFILES_DIR", nullptr);
    env_.set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(vui_kbp_dir(a), "/cfg/vantor-ui/keyboard-profiles/genesis");
    env_.set("XDG_CONFIG_HOME", nullptr);
    env_.set("HOME", "/home/u");
    EXPECT_EQ(vui_kbp_dir(a), "/home/u/.config/vantor-ui/keyboard-profiles/genesis");
    env_.set("HOME", nullptr);
    EXPECT_EQ(vui_kbp_dir(a), "");
    kb_profile_read(m_.get(), 0);
    EXPECT_EQ(g_kb_profiles.count, 1);
    EXPECT_EQ(kb_profile_save(m_.get(), 0, "Mine", false), 6);
    EXPECT_STREQ(g_kb_profiles.note, "The profile could not be read or written.");
}

// A profile write killed in the middle leaves a temporary; the launcher's start removes it once its
// writer is gone, and leaves one of a live writer (this process) alone.
TEST_F(KbProfiles, StartRemovesTemporariesOfKilledWrites) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string dead = folder_ + "/Mine.ini.tmp-" + std::to_string(child) + "-0x1-0";
    const std::string live = folder_ + "/Mine.ini.tmp-" + std::to_string(getpid()) + "-0x1-0";
    profile(dead.substr(folder_.size() + 1), "killed");
    profile(live.substr(folder_.size() + 1), "live");
    kbp_remove_stale(m_.get());
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(live));
}

TEST_F(KbProfiles, SaveWritesPlayerOne) {
    launcher_binds_set_button(m_.get(), 2, 11, 0);  // player 2's Mode unbound
    ASSERT_EQ(kb_profile_save(m_.get(), 1, "Second", false), 0);
    EXPECT_EQ(test_read_file(folder_ + "/Second.ini"),
              "# genesis keyboard profile: one player's keys. The file name is the\n"
              "# profile's name. Values are SDL key names, which name a key by its\n"
              "# place on the keyboard; \"None\" leaves an input unbound.\n\n[player1]\n"
              "up        = I\ndown      = K\nleft      = J\nright     = L\na         = N\nb         = M\n"
              "c         = ,\nstart     = Right Shift\nx         = U\ny         = O\nz         = P\nmode      = None\n");
    EXPECT_STREQ(g_kb_profiles.note, "Profile saved: Second");
    EXPECT_EQ(kb_profile_save(m_.get(), 1, "second", false), 3);  // a clash without "Replace"
    profile("Pad.ini", "[player1]\nup = W\n");
    ASSERT_EQ(kb_profile_save(m_.get(), 0, "pad", true), 0);
    EXPECT_NE(test_read_file(folder_ + "/Pad.ini").find("up        = Up\n"), std::string::npos);
    EXPECT_EQ(kbp_files(folder_), (std::vector<std::string>{"Pad", "Second"}));  // no second spelling
    EXPECT_STREQ(g_kb_profiles.selected, "Pad");
}

TEST_F(KbProfiles, LoadRules) {
    profile("Two.ini", "[player2]\nup = W\n");
    profile("One.ini", "# mine\n[player1]\nUP = W\nnosuch = Q\n");
    struct Case {
        const char* name;
        int player;
        int code;
        int32_t up, down;  // player's Up and Down afterwards
    } cases[] = {
        {"Two", 0, 5, 82, 81},    // a [player2] file gives player 1 nothing
        {"One", 0, 0, 26, 81},
        {"One", 1, 0, 26, 14},    // the rest at player 2's defaults (Down K), never player 1's
        {"Gone", 0, 4, 82, 81},
        {"Default", 1, 0, 12, 14},
    };
    for (const Case& c : cases) {
        launcher_binds_reset_player(m_.get(), 1);
        launcher_binds_reset_player(m_.get(), 2);
        launcher_binds_set_button(m_.get(), 2, 0, 4);
        if (c.player == 1 && std::strcmp(c.name, "Default") != 0) launcher_binds_set_button(m_.get(), 2, 1, 4);
        std::snprintf(g_kb_profiles.selected, 33, "%s", c.name);
        EXPECT_EQ(kb_profile_load(m_.get(), c.player), c.code) << c.name << " " << c.player;
        if (c.code == 0) {
            EXPECT_EQ(gen_key(c.player, kGenUp), c.up) << c.name;
            EXPECT_EQ(gen_key(c.player, kGenDown), c.down) << c.name;
        }
    }
    EXPECT_STREQ(m_->key_labels[1][0], "I");  // displays reloaded
}

// A line the load does not understand keeps that button's key and is named in the status; a file
// whose every line is understood says only that it loaded.
TEST_F(KbProfiles, LinesNotUnderstoodKeepTheirKeys) {
    profile("Broken.ini", "[player1]\nup = NotAKey\ndown = Banana\nleft = W\nstart = None\nc =\n");
    profile("Many.ini", "[player1]\nleft = W\nturbo = Q\n");
    struct Case {
        const char* name;
        const char* note;
        bool warned;
        int32_t up, down, left, start;
    } cases[] = {
        {"Broken", "Profile loaded: Broken (2 lines not understood: up, down)", true, 20, 81, 26, 0},
        // Rows the file does not list take their defaults, as in every profile.
        {"Many", "Profile loaded: Many (1 line not understood: turbo)", true, 82, 81, 26, 40},
    };
    for (const Case& c : cases) {
        launcher_binds_reset_player(m_.get(), 1);
        launcher_binds_set_button(m_.get(), 1, kGenUp, 20);  // Up on T before the load
        std::snprintf(g_kb_profiles.selected, 33, "%s", c.name);
        ASSERT_EQ(kb_profile_load(m_.get(), 0), 0) << c.name;
        EXPECT_STREQ(g_kb_profiles.note, c.note);
        EXPECT_EQ(g_kb_profiles.note_failed, c.warned) << c.name;
        EXPECT_EQ(gen_key(0, kGenUp), c.up) << c.name;
        EXPECT_EQ(gen_key(0, kGenDown), c.down) << c.name;
        EXPECT_EQ(gen_key(0, kGenLeft), c.left) << c.name;
        EXPECT_EQ(gen_key(0, kGenStart), c.start) << c.name;
        kb_profile_read(m_.get(), 0);
        EXPECT_STREQ(g_kb_profiles.in_use, c.name) << "the keys in use are the profile's as loaded";
    }
    // Every line understood: the plain status.
    profile("Fine.ini", "[player1]\nup = I\n");
    std::snprintf(g_kb_profiles.selected, 33, "%s", "Fine");
    ASSERT_EQ(kb_profile_load(m_.get(), 0), 0);
    EXPECT_STREQ(g_kb_profiles.note, "Profile loaded: Fine");
    EXPECT_FALSE(g_kb_profiles.note_failed);
}

TEST_F(KbProfiles, InUseRenameDelete) {
    profile("Arrows.ini", "[player1]\nup = W\n");
    kb_profile_read(m_.get(), 0);
    EXPECT_STREQ(g_kb_profiles.in_use, "Default");
    launcher_binds_set_button(m_.get(), 1, 0, 26);  // W, as the profile has it
    kb_profile_read(m_.get(), 0);
    EXPECT_STREQ(g_kb_profiles.in_use, "Arrows");
    launcher_binds_set_button(m_.get(), 1, 1, 4);
    kb_profile_read(m_.get(), 0);
    EXPECT_STREQ(g_kb_profiles.in_use, "");  // "Keys in use: not saved as a profile"

    EXPECT_EQ(kb_profile_rename(m_.get(), "arrows", "ARROWS"), 0);
    EXPECT_EQ(kbp_files(folder_), std::vector<std::string>{"ARROWS"});
    profile("Other.ini", "[player1]\nup = W\n");
    EXPECT_EQ(kb_profile_rename(m_.get(), "ARROWS", "other"), 3);
    EXPECT_EQ(kb_profile_rename(m_.get(), "Default", "x"), 2);
    EXPECT_EQ(kb_profile_rename(m_.get(), "Missing", "x"), 4);
    EXPECT_EQ(kb_profile_delete(m_.get(), "other"), 0);
    EXPECT_STREQ(g_kb_profiles.note, "Profile deleted: other");
    EXPECT_EQ(kb_profile_delete(m_.get(), "other"), 4);
    EXPECT_EQ(kb_profile_delete(m_.get(), "default"), 2);
    EXPECT_EQ(kbp_files(folder_), std::vector<std::string>{"ARROWS"});

    const char* notes[] = {"Profile saved: X", "Not a profile name.",
                           "Default is built in. It cannot be replaced, renamed or deleted.",
                           "A profile of that name exists.", "That profile is no longer in the folder.",
                           "That file holds no keys; keys unchanged.", "The profile could not be read or written.",
                           "The keys could not be saved; keys unchanged."};
    for (int code = 0; code <= 7; ++code) {
        kb_profile_note(code, "Profile saved", "X");
        EXPECT_STREQ(g_kb_profiles.note, notes[code]) << code;
        EXPECT_EQ(g_kb_profiles.note_failed, code != 0);
    }
}

TEST_F(KbProfiles, LoadFromFile) {
    const std::string good = dir_ + "/picked.ini", bad = dir_ + "/other.ini";
    test_write_file(good, "[player1]\nstart = Space\n");
    test_write_file(bad, "[video]\nwindow_scale = 2\n");
    EXPECT_TRUE(kb_profile_load_file(m_.get(), 0, good.c_str()));
    EXPECT_EQ(gen_key(0, kGenStart), 44);
    EXPECT_FALSE(kb_profile_load_file(m_.get(), 0, bad.c_str()));
    EXPECT_FALSE(g_kb_profiles.file_loaded);
    EXPECT_EQ(gen_key(0, kGenStart), 44);  // keys unchanged
}

}  // namespace

TEST_F(KbProfiles, AFailedSaveLeavesTheProfileOnDiskWhole) {
    profile("Pad.ini", "[player1]\nup = W\n");
    {
        FakeFileOps ops;
        ops.fail(FileOp::FsyncFile, EIO);
        EXPECT_EQ(kb_profile_save(m_.get(), 0, "pad", true), 6);
    }
    EXPECT_STREQ(g_kb_profiles.note, "The profile could not be read or written.");
    EXPECT_EQ(test_read_file(folder_ + "/Pad.ini"), "[player1]\nup = W\n");
    EXPECT_TRUE(temporaries_in(folder_).empty());
}
