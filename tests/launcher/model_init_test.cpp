// launcher_model_init: clamps, profile choice, settings normalisation and the start image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "launcher/launcher_model.h"
#include "launcher/ui/footer.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

std::unique_ptr<LauncherModel> init(const LauncherHostDesc& d, const LauncherSettingsRecord& s,
                                    const char* start = "") {
    auto m = std::make_unique<LauncherModel>();
    launcher_model_init(m.get(), &s, &d, start);
    return m;
}

TEST(LauncherModelInit, PlayerCountRules) {
    struct Case {
        const char* console;
        int desc_count;
        int host_limit;
        int want;
    } cases[] = {
        {"SUPER NINTENDO", 0, 0, 2},   // 0 means 2
        {"SUPER NINTENDO", 12, 0, 8},  // limited to 8
        {"SEGA GENESIS", 8, 0, 6},     // the profile's limit without a host limit
        {"SEGA GENESIS", 8, 7, 7},     // a host limit wins over the profile
        {"SEGA GENESIS", 2, 12, 8},
    };
    for (const Case& c : cases) {
        LauncherHostDesc d = genesis_desc();
        d.console_name = c.console;
        d.player_count = c.desc_count;
        d.max_players = c.host_limit;
        EXPECT_EQ(init(d, genesis_settings())->host.player_count, c.want) << c.console << " " << c.desc_count;
    }
}

TEST(LauncherModelInit, ProfileChoiceByName) {
    struct Case {
        const char* name;
        int port_types;
        const LauncherSystemProfile* want;
    } cases[] = {
        {"sega genesis", 0, &kSystemProfileGenesis},
        {"GENESIS ", 1, &kSystemProfilePsx},  // not a name of the table: the port-type fallback
        {"GENESIS ", 0, &kSystemProfileSnes},
        {"Commodore 64", 0, &kSystemProfileSnes},
        {nullptr, 0, &kSystemProfileSnes},
        {"", 1, &kSystemProfilePsx},
    };
    for (const Case& c : cases) {
        LauncherHostDesc d = genesis_desc();
        d.console_name = c.name;
        d.port_types = c.port_types;
        EXPECT_EQ(init(d, genesis_settings())->profile, c.want) << (c.name ? c.name : "(null)");
    }
}

TEST(LauncherModelInit, EveryTableNameLandsOnItsProfile) {
    struct Case {
        const char* name;
        const char* id;
    } cases[] = {
        {"saturn", "saturn"}, {"Sega Saturn", "saturn"}, {"philips cd-i", "cdi"}, {"PLAYSTATION VITA", "psvita"},
        {"PSP", "psp"}, {"PLAYSTATION 2", "ps2"}, {"DREAMCAST BIOS", "dreamcast-bios"}, {"PLAYSTATION", "psx"},
        {"SUPER NINTENDO", "snes"}, {"NINTENDO 64", "n64"}, {"SEGA GENESIS", "genesis"}, {"GENESIS", "genesis"},
        {"SEGA 32X", "genesis"}, {"SEGA CD", "genesis"}, {"GAME BOY ADVANCE", "gba"},
        {"NINTENDO ENTERTAINMENT SYSTEM", "nes"}, {"NINTENDO", "nes"}, {"FAMICOM", "nes"},
        {"FAMICOM DISK SYSTEM", "nes"}, {"GAME BOY COLOR", "gbc"}, {"GAME BOY", "gb"}, {"NINTENDO DS", "nds"},
        {"NINTENDO GAMECUBE", "gamecube"}, {"NINTENDO WII", "wii"}, {"NINTENDO 3DS", "3ds"}, {"3DO", "3do"},
        {"MASTER SYSTEM", "smsgg"}, {"GAME GEAR", "smsgg"}, {"SEGA DREAMCAST", "dreamcast"}, {"XBOX", "xbox"},
        {"ogxbox", "xbox"}, {"VIRTUAL BOY", "vb"},
    };
    for (const Case& c : cases) {
        const LauncherSystemProfile* p = launcher_profile_for(c.name, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->id, c.id) << c.name;
    }
    EXPECT_STREQ(launcher_profile_for("SEGA CD", nullptr)->console, "SEGA CD");
}

TEST(LauncherModelInit, SegaCdProfileIsBuiltOnceFromGenesis) {
    LauncherHostDesc d = genesis_desc();
    d.console_name = "SEGA CD";
    auto a = init(d, genesis_settings());
    auto b = init(d, genesis_settings());
    const LauncherSystemProfile* p = a->profile;
    EXPECT_EQ(p, b->profile);
    EXPECT_NE(p, &kSystemProfileGenesis);
    EXPECT_STREQ(p->console, "SEGA CD");
    EXPECT_STREQ(p->media_noun, "Disc");
    EXPECT_EQ(p->disc_based, 1);
    EXPECT_EQ(p->verdict_block, 1);
    ASSERT_NE(p->settings_panels, nullptr);
    EXPECT_STREQ(p->settings_panels[0], "system");
    EXPECT_STREQ(p->settings_panels[1], "video");
    EXPECT_STREQ(p->settings_panels[2], "audio");
    EXPECT_EQ(p->settings_panels[3], nullptr);
    EXPECT_EQ(p->buttons, kSystemProfileGenesis.buttons);
    EXPECT_STREQ(kSystemProfileGenesis.console, "SEGA GENESIS");  // the original is untouched
}

// The record keeps the values as the host gave them: the page shows what the game will use, listed
// or not.
TEST(LauncherModelInit, RewindSettingsKeepTheHostsValues) {
    struct Case {
        int depth, interval, want_depth, want_interval;
    } cases[] = {
        {100, 30, 100, 30}, {75, 7, 75, 7}, {60, 6, 60, 6}, {240, 60, 240, 60},
    };
    for (const Case& c : cases) {
        LauncherSettingsRecord s = genesis_settings();
        s.rewind_depth = c.depth;
        s.rewind_interval = c.interval;
        auto m = init(genesis_desc(), s);
        EXPECT_EQ(m->settings.rewind_depth, c.want_depth) << c.depth;
        EXPECT_EQ(m->settings.rewind_interval, c.want_interval) << c.interval;
    }
}

TEST(LauncherModelInit, RefreshRateGivesInterpolationClass) {
    struct Case {
        int hz, want;
    } cases[] = {{0, 6}, {60, 1}, {100, 2}, {120, 3}, {144, 4}, {165, 5}, {240, 6}, {360, 7}};
    for (const Case& c : cases) {
        LauncherHostDesc d = genesis_desc();
        d.display_refresh_hz = c.hz;
        EXPECT_EQ(init(d, genesis_settings())->interp_rate_class, c.want) << c.hz;
    }
}

TEST(LauncherModelInit, InterpolationTargetLimitedByDisplay) {
    struct Case {
        int hz, target, want;
    } cases[] = {{0, 240, 240}, {0, 360, 0}, {100, 90, 90}, {100, 120, 0}, {144, 144, 144}, {144, 165, 0}};
    for (const Case& c : cases) {
        LauncherHostDesc d = genesis_desc();
        d.display_refresh_hz = c.hz;
        d.interp_supported = 1;
        LauncherSettingsRecord s = genesis_settings();
        s.interp_target = c.target;
        EXPECT_EQ(init(d, s)->settings.interp_target, c.want) << c.hz << " " << c.target;
    }
}

TEST(LauncherModelInit, StickDeadzoneOnlyUnderTheHostRow) {
    struct Case {
        int row, p1, p2, want1, want2;
    } cases[] = {
        {0, 47, 10, 47, 10},  // Genesis players keep their own
        {1, 47, 10, 45, 45},
        {1, 80, 10, 50, 50},
        {1, -3, 10, 0, 0},
    };
    for (const Case& c : cases) {
        LauncherHostDesc d = genesis_desc();
        d.stick_deadzone_row = c.row;
        LauncherSettingsRecord s = genesis_settings();
        s.deadzone[0] = c.p1;
        s.deadzone[1] = c.p2;
        auto m = init(d, s);
        EXPECT_EQ(m->settings.deadzone[0], c.want1) << c.row << " " << c.p1;
        EXPECT_EQ(m->settings.deadzone[1], c.want2) << c.row << " " << c.p1;
    }
}

TEST(LauncherModelInit, ConfigDirFromConfigPath) {
    std::string dir = test_make_temp_dir("cfgdir");
    ScopedCwd cwd(dir);
    char real[1024];
    ASSERT_NE(getcwd(real, sizeof real), nullptr);
    struct Case {
        const char* path;
        std::string want;
    } cases[] = {
        {"x.ini", std::string(real) + "/"},
        {"/etc/vantor/config.ini", "/etc/vantor/"},
        {"C:\\games\\a/b\\config.ini", "C:\\games\\a/b\\"},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        LauncherHostDesc d = genesis_desc();
        d.config_path = c.path;
        EXPECT_EQ(std::string(init(d, genesis_settings())->config_dir), c.want) << (c.path ? c.path : "(null)");
    }
    std::string long_path = "/" + std::string(600, 'd') + "/config.ini";
    LauncherHostDesc d = genesis_desc();
    d.config_path = long_path.c_str();
    EXPECT_STREQ(init(d, genesis_settings())->config_dir, "");  // refused, never cut
}

TEST(LauncherModelInit, StartImageFromWorkingFolderSidecar) {
    std::string dir = test_make_temp_dir("romcfg");
    std::string rom = dir + "/game.bin";
    ASSERT_TRUE(test_write_file(rom, "ROM"));
    ASSERT_TRUE(test_write_file(dir + "/rom.cfg", rom + "\r\n"));
    ScopedCwd cwd(dir);
    auto m = init(genesis_desc(), genesis_settings(), "");
    EXPECT_EQ(std::string(m->rom_path), rom);

    // A readable start path wins over the sidecar.
    std::string other = dir + "/other.bin";
    ASSERT_TRUE(test_write_file(other, "ROM"));
    EXPECT_EQ(std::string(init(genesis_desc(), genesis_settings(), other.c_str())->rom_path), other);

    // A sidecar naming a missing file leaves the start path as given.
    ASSERT_TRUE(test_write_file(dir + "/rom.cfg", dir + "/missing.bin\n"));
    EXPECT_STREQ(init(genesis_desc(), genesis_settings(), "/nowhere.bin")->rom_path, "/nowhere.bin");
}

TEST(LauncherModelInit, NavigationAndDefaultsAfterInit) {
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0x5a, sizeof *m);  // init starts from nothing left over
    LauncherHostDesc d = genesis_desc();
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    EXPECT_EQ(m->view, kViewDashboard);
    EXPECT_EQ(m->action, kActionNone);
    EXPECT_EQ(m->selected_player, 0);
    EXPECT_EQ(m->profile, &kSystemProfileGenesis);
    EXPECT_STREQ(m->host.title, "Gridholt");
    EXPECT_STREQ(m->host.media_noun, "ROM");
    EXPECT_EQ(m->disc_count, 0);
    EXPECT_EQ(m->active_disc, -1);
    EXPECT_EQ(m->host.fast_forward_min, 2);
    EXPECT_GE(m->host.fast_forward_max, m->host.fast_forward_min);
    EXPECT_STREQ(m->lan_port, "7777");
    EXPECT_STREQ(m->join_address, "127.0.0.1");
    EXPECT_EQ(m->np_input_delay, 6);
    EXPECT_EQ(m->np_host_max_players, 2);
    EXPECT_FALSE(m->host.netplay_enabled);
    EXPECT_STREQ(m->key_labels[0][0], "Up");
    EXPECT_STREQ(m->key_labels[0][11], "RShift");
    EXPECT_STREQ(m->pad_labels[1][5], "(unbound)");
    EXPECT_STREQ(m->key_labels[0][12], "");  // Genesis has 12 buttons

    LauncherHostDesc none{};
    launcher_model_init(m.get(), nullptr, &none, nullptr);
    EXPECT_STREQ(m->host.title, "Unknown Game");
    EXPECT_STREQ(m->host.region, "");
    EXPECT_EQ(m->profile, &kSystemProfileSnes);
}

TEST(LauncherModelInit, PortTypesFollowPadModes) {
    struct Case {
        const char* console;
        int port_types, pad_modes, source, type, want;
    } cases[] = {
        {"SEGA GENESIS", 1, 1, 2, 1, 1},   // 6-button kept
        {"SEGA GENESIS", 1, 1, 2, 5, 0},   // unknown: the first pad mode
        {"SUPER NINTENDO", 1, 1, 2, 0, 1}, // no pad modes: 0 becomes Analog
        {"SUPER NINTENDO", 1, 1, 1, 1, 2}, // keyboard: D-Pad
        {"SEGA GENESIS", 0, 0, 2, 5, 5},   // no port types: untouched
    };
    for (const Case& c : cases) {
        LauncherHostDesc d = genesis_desc();
        d.console_name = c.console;
        d.port_types = c.port_types;
        d.pad_modes = c.pad_modes;
        LauncherSettingsRecord s = genesis_settings();
        s.source[0] = c.source;
        s.port_type[0] = c.type;
        EXPECT_EQ(init(d, s)->settings.port_type[0], c.want) << c.console << " " << c.type;
    }
}

TEST(LauncherModelInit, HostListsNeedTheirCounts) {
    static const char* const names[] = {"A", "B"};
    LauncherHostDesc d = genesis_desc();
    d.aspect_names = names;
    d.aspect_name_count = 0;
    d.layout_names = nullptr;
    d.layout_count = 3;
    d.shortcut_names = names;
    d.shortcut_count = 40;
    auto m = init(d, genesis_settings());
    EXPECT_EQ(m->host.aspect_names, nullptr);
    EXPECT_EQ(m->host.aspect_name_count, 0);
    EXPECT_EQ(m->host.layout_count, 0);
    EXPECT_EQ(m->host.shortcut_count, 16);
}

}  // namespace

namespace {

// Launcher start copies the player name, the lobby server, the input delay, the rollback default and
// the room limit from the netplay table: each from its slot when present, else the local default.
struct StartAnswers {
    const char* name = "Ava";
    const char* url = "wss://lobby.example:7000";
    int delay = 3, rollback_default = 0, rollback_enabled = 1, in_lobby = 0;
    int default_players = -1;  // the players rollback_default was asked for
};

StartAnswers* answers(void* ud) { return static_cast<StartAnswers*>(FakeNetplay::of(ud)->owner); }

TEST(LauncherModelInit, StartCopiesComeFromTheNetplayTable) {
    enum : unsigned { kName = 1, kUrl = 2, kDelay = 4, kDefault = 8, kRollback = 16, kInLobby = 32, kRoom = 64,
                      kAll = 127 };
    using Answers = StartAnswers;
    struct Case {
        const char* what;
        bool table;
        unsigned slots;
        bool enabled;
        Answers a;
        const char* saved_name;
        const char* want_name;
        const char* want_url;
        int want_delay, want_rollback, want_host_max, want_default_players;
    } cases[] = {
        {"no table", false, 0, false, {}, "", "", "", 6, 1, 2, -1},
        {"no slots", true, 0, true, {}, "", "", "", 6, 1, 2, -1},
        {"every slot", true, kAll, true, {}, "", "Ava", "wss://lobby.example:7000", 3, 0, 4, 4},
        {"in a lobby: the lobby's rollback", true, kAll, true, {.in_lobby = 1}, "", "Ava", "wss://lobby.example:7000",
         3, 1, 4, 4},
        {"in a lobby without rollback_enabled", true, kAll & ~kRollback, true, {.in_lobby = 1}, "", "Ava",
         "wss://lobby.example:7000", 3, 0, 4, 4},
        {"a saved name wins", true, kAll, true, {}, "Bo", "Bo", "wss://lobby.example:7000", 3, 0, 4, 4},
        {"empty texts are none", true, kAll, true, {.name = "", .url = ""}, "", "", "", 3, 0, 4, 4},
        {"delay below 2", true, kAll, true, {.delay = 1}, "", "Ava", "wss://lobby.example:7000", 6, 0, 4, 4},
        {"delay above the settings' range", true, kAll, true, {.delay = 90}, "", "Ava", "wss://lobby.example:7000", 20,
         0, 4, 4},
        {"unknown rollback default", true, kAll, true, {.rollback_default = -1}, "", "Ava",
         "wss://lobby.example:7000", 3, 1, 4, 4},
        // Start reads the table even with netplay off; only the room limit needs netplay on.
        {"netplay off", true, kAll, false, {}, "", "Ava", "wss://lobby.example:7000", 3, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeNetplay fake;
        Answers a = c.a;
        fake.owner = &a;
        VantorLauncherCNetplayCallbacks& t = fake.table;
        if (c.slots & kName) t.local_player_name = [](void* ud) { return answers(ud)->name; };
        if (c.slots & kUrl) t.lobby_url = [](void* ud) { return answers(ud)->url; };
        if (c.slots & kDelay) t.input_delay = [](void* ud) { return answers(ud)->delay; };
        if (c.slots & kDefault)
            t.rollback_default = [](void* ud, int players) {
                answers(ud)->default_players = players;
                return answers(ud)->rollback_default;
            };
        if (c.slots & kRollback) t.rollback_enabled = [](void* ud) { return answers(ud)->rollback_enabled; };
        if (c.slots & kInLobby) t.in_lobby = [](void* ud) { return answers(ud)->in_lobby; };
        if (c.slots & kRoom) t.room_size = [](void*, int lan) { return lan ? 6 : 4; };

        LauncherHostDesc d = genesis_desc();
        d.netplay = c.table ? &t : nullptr;
        d.netplay_enabled = c.enabled;
        LauncherSettingsRecord s = genesis_settings();
        std::snprintf(s.player_name, sizeof s.player_name, "%s", c.saved_name);
        auto m = init(d, s);
        EXPECT_STREQ(m->settings.player_name, c.want_name);
        EXPECT_STREQ(m->lobby_url, c.want_url);
        EXPECT_EQ(m->np_input_delay, c.want_delay);
        EXPECT_EQ(m->np_rollback, c.want_rollback);
        EXPECT_EQ(m->np_host_max_players, c.want_host_max);
        EXPECT_EQ(a.default_players, c.want_default_players);
    }
}

// A BIOS host that names its file and whose check sets the result flag: the model takes the name
// at start and the flag on every refresh; the Genesis host gives neither.
int32_t s_bios_flag_after_check = 0;
int32_t s_host_bios_flag = 0;
int named_bios_check(const char*, BiosCheckResult* r) {
    s_host_bios_flag = s_bios_flag_after_check;
    r->valid = 0;
    return 1;
}

TEST(LauncherModelInit, BiosHostNamesItsFileAndItsCheckSetsTheFlag) {
    LauncherHostDesc d = genesis_desc();
    d.bios_required = 1;
    d.system_file_name = "scph1001.bin";
    d.bios_result_flag = &s_host_bios_flag;
    d.bios_check_simple = named_bios_check;
    s_bios_flag_after_check = 0;
    s_host_bios_flag = 1;  // stale from before: the check runs before the flag is read
    auto m = init(d, genesis_settings());
    EXPECT_STREQ(m->host.system_file_name, "scph1001.bin");
    EXPECT_EQ(m->bios_result_flag, 0);
    char why[256];
    footer_play_refusal(m.get(), why, sizeof why);
    EXPECT_STREQ(why, "Select the scph1001.bin first");

    s_bios_flag_after_check = 1;
    launcher_model_refresh_bios_status(m.get());
    EXPECT_EQ(m->bios_result_flag, 1);
    footer_play_refusal(m.get(), why, sizeof why);
    EXPECT_STREQ(why, "Select a valid BIOS first.") << "a set flag leaves the generic reason";
    s_bios_flag_after_check = 0;
    launcher_model_refresh_bios_status(m.get());
    EXPECT_EQ(m->bios_result_flag, 0);

    d.system_file_name = "";
    EXPECT_EQ(init(d, genesis_settings())->host.system_file_name, nullptr) << "an empty name is none";
    auto g = init(genesis_desc(), genesis_settings());
    EXPECT_EQ(g->host.system_file_name, nullptr);
    EXPECT_EQ(g->bios_result_flag, 0);
}

}  // namespace
