// The root window's Assist Tools page and its FMV, Network Settings, Join Lobby, Join Direct, Ignored &
// Blocked and Import save dialogs, headless over fake host tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/prep_worker.h"
#include "launcher/theme.h"
#include "launcher/ui/root_dialogs.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/root_window.h"
#include "settings/host_paths.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"
#include "tests/mods/fake_importer.h"
#include "tests/support/test_support.h"

namespace {

// What the fake back end's join answers and what it was asked.
struct Joins {
    // Handed back by join_lobby as it is: the tests use 0 for a successful join and negative
    // numbers for the refusals.
    int result = 0;
    std::string lobby, password;
    NpLobbyInfo record{};
};
Joins s_joins;

// Only index 2 holds a lobby, so a test that wants this record must set lobby_selected to 2 first.
int lobby_get(void*, int index, NpLobbyInfo* out) {
    if (index != 2) return 0;
    *out = s_joins.record;
    return 1;
}
int join_lobby(void*, const char* id, const char* password, const char*) {
    // The arguments are noted before the result is returned, so a refused join leaves its trace
    // too. An empty lobby string therefore proves that join_lobby was not called at all.
    s_joins.lobby = id;
    s_joins.password = password;
    return s_joins.result;
}

// Read again on each call of in_lobby, so a test can enter or leave a lobby between two frames by
// changing this number.
int s_in_lobby = 0;
int in_lobby(void*) { return s_in_lobby; }

struct Feature {
    const char* name;
    int enabled, hidden;
};
// Shared by feature_count and feature_get. The latter does not check its index, so callers must
// stay below the count.
std::vector<Feature> s_features;
int feature_count(void*) { return int(s_features.size()); }
int feature_get(void*, int i, VantorLauncherCModFeature* out) {
    std::snprintf(out->name, sizeof out->name, "%s", s_features[size_t(i)].name);
    out->enabled = s_features[size_t(i)].enabled;
    out->hidden = s_features[size_t(i)].hidden;
    return 1;
}

// Reports success at once without touching its buffers or the job, so the FMV tests exercise the
// dialogs and the preparation state and need no disc image.
int fmv_op(const char*, char*, int, char*, int, PrepProgressFn, PrepJob*) { return 1; }

// Builds a fresh model over fake host tables for each test and draws the whole root window, 1100
// wide. The model keeps pointers to net_.table and jobs_, so a test can replace a slot after SetUp
// and the next frame or click uses it. The s_ variables and g_th live outside the fixture and must
// be reset by hand.
class RootDialogs : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        // The record is global, so without this a lobby id or result from an earlier test would
        // still be there.
        s_joins = Joins();
        net_.table.lobby_get = lobby_get;
        net_.table.join_lobby = join_lobby;
        LauncherHostDesc d = genesis_desc();
        d.netplay = &net_.table;
        d.netplay_enabled = 1;
        d.jobs = &jobs_;
        LauncherSettingsRecord s = genesis_settings();
        m_ = std::make_unique<LauncherModel>();
        launcher_model_init(m_.get(), &s, &d, "");
        draw_ = [this] { draw_ui(m_.get(), &theme_, 1100); };
        // One frame is drawn up front so that the first lines of a test can already ask drawn()
        // about the top bar.
        gui_.frame(draw_);
    }
    // A preparation started by a test may still be running, so it is polled to its end before the
    // model and the tables go away. The wait is bounded: 1000 rounds of 5 ms, about five seconds.
    // The FMV test also calls this in the middle of its loop.
    void TearDown() override {
        for (int i = 0; i < 1000 && m_->prep_busy; ++i) {
            launcher_model_poll_prepare_disc(m_.get());
            if (m_->prep_busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        g_th = nullptr;
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // Raises a request and draws until its dialog is up.
    void open(uint8_t LauncherModel::*request) {
        // A unique_ptr has no ->* operator, hence the get(). Passing the flag as a member pointer
        // lets one helper open each of the dialogs.
        m_.get()->*request = 1;
        gui_.frame(draw_);
        gui_.frame(draw_);
    }

    // The order of these members matters. They are destroyed from the bottom up, so the model goes
    // before the theme, the jobs and the netplay table it was given pointers to.
    FakeNetplay net_;
    LauncherHostJobs jobs_{};
    LauncherTheme theme_{};
    HeadlessGui gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

// The button depends on the host's assist_tools flag, and the speed slider on the feature being
// enabled and on whole-number speeds. Each condition is switched in turn on the live model.
TEST_F(RootDialogs, AssistToolsPageFromTheTopBar) {
    EXPECT_FALSE(drawn("Assist Tools")) << "the host offers none";
    m_->host.assist_tools = 1;
    m_->host.fast_forward_min = 2;
    m_->host.fast_forward_max = 8;
    m_->settings.fast_forward_speed = 4;
    gui_.frame(draw_);
    ShimRect settings{}, assist{};
    ASSERT_TRUE(shim_item_rect("Settings", &settings));
    ASSERT_TRUE(shim_item_rect("Assist Tools", &assist));
    // Settings is 110 wide and followed by a gap of 6, so Assist Tools starts 116 to the right of
    // where Settings starts.
    EXPECT_FLOAT_EQ(assist.x, settings.x + 110 + 6);
    EXPECT_FLOAT_EQ(assist.x + assist.w, 1100 - ImGui::GetStyle().WindowPadding.x);
    ASSERT_TRUE(gui_.click("Assist Tools", draw_));
    EXPECT_EQ(m_->view, kViewAssist);
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Enable Assist Tools / Cheats", draw_));
    EXPECT_EQ(m_->settings.assist_enabled, 1);
    EXPECT_TRUE(drawn("##assist_fast_forward_speed"));
    m_->host.fast_forward_scale = 10;  // fractional speeds: not this slider's
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##assist_fast_forward_speed"));
    ASSERT_TRUE(gui_.click("< Back", draw_));
    EXPECT_EQ(m_->view, kViewDashboard);
}

// The view follows what the back end says about the lobby, without any click: joining leads to the
// room, and leaving leads back to the list and closes the mods panel.
TEST_F(RootDialogs, LobbyFollowAndTheNetplayTopBar) {
    net_.table.in_lobby = in_lobby;
    s_in_lobby = 1;
    gui_.frame(draw_);
    EXPECT_EQ(m_->view, kViewLobbyRoom) << "a joined lobby takes the window to its room";
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("LOBBY"));
    EXPECT_FALSE(drawn("< Back"));
    s_in_lobby = 0;
    // Set by hand so that the check after the next frame can show it being cleared on leaving.
    m_->np_mods_open = 1;
    gui_.frame(draw_);
    EXPECT_EQ(m_->view, kViewLobbyBrowser) << "left: back to the lobby list";
    EXPECT_EQ(m_->np_mods_open, 0);

    for (int view : {kViewLobbyBrowser, kViewNetplayMode}) {
        m_->view = view;
        gui_.frame(draw_);
        ShimRect name{};
        ASSERT_TRUE(shim_item_rect("##np_player_name", &name)) << view;
        EXPECT_FLOAT_EQ(name.w, 170);
        // The field starts 286 before the padded right edge and is 170 wide, which leaves 116 free
        // on its right.
        EXPECT_FLOAT_EQ(name.x, 1100 - ImGui::GetStyle().WindowPadding.x - 286);
        EXPECT_TRUE(drawn("< Back"));
    }
    m_->view = kViewNetplayPage;
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##np_player_name")) << "only the lobby list and the mode page";
    m_->view = kViewNetplayMode;
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("##np_player_name", draw_));
    EXPECT_EQ(m_->np_name_modal_open, 1);
}

// The button exists only when credits_text is set, and it then takes the right end of the top bar.
TEST_F(RootDialogs, CreditsOnlyWithTheHostsText) {
    EXPECT_FALSE(drawn("Credits"));
    m_->credits_text = "Made by the Gridholt team.";
    gui_.frame(draw_);
    ShimRect credits{};
    ASSERT_TRUE(shim_item_rect("Credits", &credits));
    EXPECT_FLOAT_EQ(credits.x + credits.w, 1100 - ImGui::GetStyle().WindowPadding.x);
    ASSERT_TRUE(gui_.click("Credits", draw_));
    EXPECT_EQ(m_->view, kViewCredits);
    EXPECT_TRUE(drawn("##credits_text"));
}

int card_select(void*, int, const char*, char*, int) { return 0; }

// Restoring the defaults also touches the host's card slots, which are kept apart from the
// settings record. The two slots start from different "not on" values: -1 ends as 0, while 0 ends
// as 1.
TEST_F(RootDialogs, RestoreDefaultsSwitchesHostCardSlotsBackOn) {
    static const HostCardSlotDesc kSlots[2] = {};
    HostCardProvider cards{};
    cards.info = kSlots;
    cards.slot_count = 2;
    cards.select = card_select;
    cards.needs_enable = 1;
    m_->profile = &kSystemProfileDreamcastBios;
    m_->host.host_cards = &cards;
    m_->has_default_settings = 1;
    // The defaults are a copy of the current settings, so the only visible effect of the restore
    // is on the card slots.
    m_->default_settings = m_->settings;
    m_->card_enabled[0] = -1;
    m_->card_enabled[1] = 0;
    m_->view = kViewSettings;
    open(&LauncherModel::restore_request);
    ASSERT_TRUE(gui_.click("Restore Defaults", draw_));
    EXPECT_EQ(m_->restore_request, 0);
    EXPECT_EQ(m_->card_enabled[0], 0) << "a refused slot stays off";
    EXPECT_EQ(m_->card_enabled[1], 1);
    // The provider is a local of this test while the model lives on into TearDown, so the pointer
    // is taken back first. The custom content test does the same with its table.
    m_->host.host_cards = nullptr;
}

// The emblem hangs on the system profile alone: switching the pointer is enough for the next frame
// to show it.
TEST_F(RootDialogs, Ps2HeaderEmblem) {
    EXPECT_FALSE(drawn("##ps2_emblem"));
    m_->profile = &kSystemProfilePs2;
    gui_.frame(draw_);
    ShimRect r{};
    ASSERT_TRUE(shim_item_rect("##ps2_emblem", &r));
    EXPECT_FLOAT_EQ(r.w, 44);
    EXPECT_FLOAT_EQ(r.h, 34);
}

// A plain TEST without the fixture, because root_lobby_label only reads the model and writes into
// the buffer; nothing is drawn.
TEST(LobbyLabel, ListedEnabledFeatures) {
    LauncherModel m{};
    char label[192];
    root_lobby_label(&m, label);
    EXPECT_STREQ(label, "LOBBY");
    // A provider whose function slots are all null must be accepted, and it gives the label of a
    // match without mods instead of the plain "LOBBY".
    VantorLauncherCModProvider p{};
    m.host.mod_provider = &p;
    root_lobby_label(&m, label);
    EXPECT_STREQ(label, "Mods: vanilla match") << "a provider without features";
    p.features = feature_count;
    p.feature_get = feature_get;
    // A single enabled feature is named outright. With several, only the first enabled one is
    // named and the others are folded into a number, which keeps the label short.
    struct Case {
        std::vector<Feature> features;
        const char* label;
    } cases[] = {
        {{{"Turbo", 0, 0}, {"Big Head", 0, 0}}, "Mods: vanilla match"},
        {{{"Turbo", 0, 0}, {"Big Head", 1, 0}}, "Mods: Big Head"},
        {{{"Turbo", 1, 0}, {"Big Head", 1, 0}, {"Mirror", 0, 0}, {"Night", 1, 1}}, "Mods: Turbo +2 more"},
    };
    for (const Case& c : cases) {
        s_features = c.features;
        root_lobby_label(&m, label);
        EXPECT_STREQ(label, c.label);
    }
}

// Both FMV dialogs go through the same three stages: no host operation, an operation without a
// disc image, and an operation with one. The member pointer and the texts in the table are all
// that differs between them.
TEST_F(RootDialogs, FmvDialogsNeedTheOperationAndAnImage) {
    struct Case {
        bool optimize;
        uint8_t LauncherModel::*request;
        const char* start;
        const char* no_image;
        const char* title;
    } cases[] = {
        {true, &LauncherModel::fmv_optimize_request, "Start training", "Select a disc image before optimizing FMV.",
         "Optimize FMV Playback"},
        {false, &LauncherModel::fmv_timing_request, "Generate & rebuild",
         "Select a disc image before applying FMV timing.", "Apply FMV Timing Opt"},
    };
    for (const Case& c : cases) {
        // The model holds a pointer to jobs_, so emptying it here takes away the operation that
        // the previous round installed.
        jobs_ = LauncherHostJobs{};
        m_->rom_path[0] = '\0';
        m_->prep_error[0] = '\0';
        open(c.request);
        ASSERT_TRUE(gui_.click(c.start, draw_)) << c.start;
        EXPECT_EQ(m_.get()->*c.request, 1) << "no host operation: nothing happens";
        (c.optimize ? jobs_.pgo_optimize : jobs_.fmv_timing) = fmv_op;
        // The operation now exists but rom_path is empty, so the click closes the dialog and
        // leaves its reason in prep_error without starting a job.
        ASSERT_TRUE(gui_.click(c.start, draw_));
        EXPECT_EQ(m_.get()->*c.request, 0);
        EXPECT_STREQ(m_->prep_error, c.no_image);
        gui_.frame(draw_);
        EXPECT_FALSE(drawn(c.start)) << "closed with its request";

        // The path only has to be non-empty, as fmv_op never opens it.
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/games/game.cue");
        open(c.request);
        ASSERT_TRUE(gui_.click(c.start, draw_));
        EXPECT_EQ(m_->prep_busy, 1);
        EXPECT_STREQ(m_->prep_title, c.title);
        EXPECT_EQ(m_->prep_error[0], '\0');
        // Waits for the job just started, since prep_busy has to drop before the next start.
        // TearDown also clears g_th, so the theme must be set again before another frame is drawn.
        TearDown();
        g_th = &theme_;
        open(c.request);
        ASSERT_TRUE(gui_.click("Cancel", draw_));
        EXPECT_EQ(m_.get()->*c.request, 0);
    }
    // The second round of the loop emptied jobs_, so the operation is installed anew. rom_path
    // still holds the image from that round, and the fixture's own TearDown waits for this last
    // job.
    jobs_.pgo_optimize = fmv_op;
    jobs_.pgo_status = "Training on the intro";
    open(&LauncherModel::fmv_optimize_request);
    ASSERT_TRUE(gui_.click("Start training", draw_));
    EXPECT_STREQ(m_->prep_status, "Training on the intro") << "the host's own status line";
}

// Cancel puts back the back end's lobby server; Save hands the typed one to the back end, keeps it
// in the network settings file and connects, or says the file was not kept.
TEST_F(RootDialogs, NetworkSettingsCancelAndSaveGoThroughTheBackEnd) {
    const std::string dir = test_make_temp_dir("netdialog");
    // The trailing slash is needed because file names are appended straight to this global. It is
    // emptied at the end so that later tests do not write into this directory.
    g_data_dir = dir + "/";
    // The slots take plain functions, so these lambdas capture nothing and find the fake through
    // the ud pointer. Each writes its name to one shared log, which makes the order of the calls
    // checkable.
    net_.table.lobby_url = [](void* ud) {
        FakeNetplay::of(ud)->log.push_back("lobby_url");
        return "wss://stored.example";
    };
    net_.table.set_lobby_url = [](void* ud, const char* url) {
        FakeNetplay::of(ud)->log.push_back(std::string("set_lobby_url ") + url);
    };
    net_.table.connect = [](void* ud) { FakeNetplay::of(ud)->log.push_back("connect"); };
    net_.table.refresh_lobbies = [](void* ud) { FakeNetplay::of(ud)->log.push_back("refresh_lobbies"); };

    open(&LauncherModel::network_settings_request);
    // Written straight into the model's buffer once the dialog is up, in place of typing into the
    // field.
    std::snprintf(m_->lobby_url, sizeof m_->lobby_url, "%s", "wss://typed.example");
    ASSERT_TRUE(gui_.click("Cancel", draw_));
    EXPECT_STREQ(m_->lobby_url, "wss://stored.example");
    EXPECT_EQ(m_->network_settings_request, 0);
    EXPECT_EQ(net_.calls("set_lobby_url"), 0) << "Cancel hands nothing over";

    const auto stored = net_.table.lobby_url;
    net_.table.lobby_url = nullptr;  // a back end without the slot: nothing to put back
    open(&LauncherModel::network_settings_request);
    ASSERT_TRUE(gui_.click("Cancel", draw_));
    EXPECT_STREQ(m_->lobby_url, "");
    net_.table.lobby_url = stored;

    // The Cancel steps above logged their reads of the stored server. With those removed, the
    // whole log can be compared, which fixes the order too: the server is set first, then
    // connected to, then the lobby list is refreshed.
    net_.log.clear();
    open(&LauncherModel::network_settings_request);
    std::snprintf(m_->lobby_url, sizeof m_->lobby_url, "%s", "wss://new.example:9000");
    ASSERT_TRUE(gui_.click("Save", draw_));
    EXPECT_EQ(net_.log, (std::vector<std::string>{"set_lobby_url wss://new.example:9000", "connect", "refresh_lobbies"}));
    EXPECT_EQ(m_->network_settings_request, 0);
    EXPECT_NE(test_read_file(dir + "/saves/netplay/network settings").find("lobby_url=wss://new.example:9000\n"),
              std::string::npos);

    // "saves/netplay" is a file: the back end has the server, the dialog says it was not kept.
    const std::string bad = test_make_temp_dir("netdialog_bad");
    g_data_dir = bad + "/";
    // With a plain file where the directory should be, the settings file cannot be created, while
    // the rest of the path is in order.
    ASSERT_EQ(std::system(("mkdir -p '" + bad + "/saves' && touch '" + bad + "/saves/netplay'").c_str()), 0);
    net_.log.clear();
    open(&LauncherModel::network_settings_request);
    ASSERT_TRUE(gui_.click("Save", draw_));
    // The server is handed over and connected to although the file fails, so a failed write costs
    // only the stored copy.
    EXPECT_EQ(net_.calls("set_lobby_url"), 1);
    EXPECT_EQ(net_.calls("connect"), 1);
    EXPECT_EQ(m_->network_settings_request, 1) << "the dialog stays";
    EXPECT_STREQ(m_->network_settings_error, "Network settings could not be saved.");

    // Without netplay the field is only emptied by Cancel.
    m_->host.netplay_enabled = 0;
    net_.log.clear();
    gui_.frame(draw_);  // the error line above the buttons moves them
    ASSERT_TRUE(gui_.click("Cancel", draw_));
    EXPECT_STREQ(m_->lobby_url, "");
    EXPECT_TRUE(net_.log.empty());
    g_data_dir.clear();
}

// An empty server is never saved or connected to: not by Save, which is disabled, nor by Enter in
// the emptied field.
TEST_F(RootDialogs, NetworkSettingsRefuseAnEmptyServer) {
    const std::string dir = test_make_temp_dir("netdialog_empty");
    g_data_dir = dir + "/";
    net_.table.set_lobby_url = [](void* ud, const char* url) {
        FakeNetplay::of(ud)->log.push_back(std::string("set_lobby_url ") + url);
    };
    net_.table.connect = [](void* ud) { FakeNetplay::of(ud)->log.push_back("connect"); };
    open(&LauncherModel::network_settings_request);
    m_->lobby_url[0] = '\0';
    gui_.frame(draw_);
    // A click on a disabled button still returns true, because the button is drawn. The proof that
    // nothing happened is the empty log further down.
    ASSERT_TRUE(gui_.click("Save", draw_));
    ASSERT_TRUE(gui_.click("##lobby_server_url", draw_));
    ImGuiIO& io = ImGui::GetIO();
    // The key is held for one frame and released in the next, so the field sees one complete press
    // and no key stays down for later frames.
    for (bool down : {true, false}) {
        io.KeysDown[ImGuiKey_Enter] = down;
        gui_.frame(draw_);
    }
    // The message is only evaluated when the check fails, and the log then has a first entry, so
    // front() is never called on an empty log.
    EXPECT_TRUE(net_.log.empty()) << net_.log.front();
    EXPECT_EQ(m_->network_settings_request, 1) << "the dialog stays";
    EXPECT_NE(access((dir + "/saves/netplay/network settings").c_str(), F_OK), 0);

    // The same Enter with a server typed saves it: the key reached the field.
    std::snprintf(m_->lobby_url, sizeof m_->lobby_url, "%s", "wss://typed.example");
    // The field needs the keyboard focus before Enter can reach it, so it is clicked again.
    ASSERT_TRUE(gui_.click("##lobby_server_url", draw_));
    for (bool down : {true, false}) {
        io.KeysDown[ImGuiKey_Enter] = down;
        gui_.frame(draw_);
    }
    // Two entries instead of three, because this test installs no logging refresh_lobbies.
    EXPECT_EQ(net_.log, (std::vector<std::string>{"set_lobby_url wss://typed.example", "connect"}));
    g_data_dir.clear();
}

// Only there to give the job something to hold: the job is queued and never started, so this is
// not called.
int commit_queued(void*, const char*) { return 1; }

// The built-in browser's dialog is an application dialog: none is drawn while the launch commit runs.
TEST_F(RootDialogs, BuiltInBrowserWaitsForTheLaunchCommit) {
    PickRequest r;
    r.start_path = test_make_temp_dir("rootpick");
    r.on_pick = [](const char*) {};
    open_builtin_picker(m_.get(), std::move(r));
    gui_.frame(draw_);
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("##builtin_picker_directory"));

    LauncherModPreparation commit;
    commit.job.queue(commit_queued, nullptr, nullptr, "", nullptr);  // queued, never started: running
    s_launch_commit = &commit;
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##builtin_picker_directory")) << "not while the commit runs";
    // The commit is a local of this test, so the global pointer has to be cleared before it goes
    // out of scope. Clearing it also brings the picker back, which shows that it was only held and
    // not closed.
    s_launch_commit = nullptr;
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("##builtin_picker_directory"));
    builtin_picker_finish(nullptr);
}

// Runs the password dialog through refusals and then a success. A refusal keeps the dialog and the
// typed password, so the user can try again, and only a successful join clears the error.
TEST_F(RootDialogs, JoinLobbyResults) {
    m_->lobby_selected = 2;
    std::snprintf(s_joins.record.id, sizeof s_joins.record.id, "%s", "lan:10.0.0.2:7000");
    s_joins.record.max_players = 4;
    open(&LauncherModel::np_join_password_open);
    std::snprintf(m_->np_join_password, sizeof m_->np_join_password, "%s", "hunter2");
    struct Case {
        int result;
        const char* error;
    } cases[] = {{-2, "Incorrect password."}, {-3, "No LAN/Direct IP lobby at that address."}, {-7, "Could not join lobby."}};
    // -2 and -3 have texts of their own, while -7 stands for any other code and gets the general
    // one.
    for (const Case& c : cases) {
        s_joins.result = c.result;
        gui_.frame(draw_);  // the error line above the buttons moves them
        ASSERT_TRUE(gui_.click("Join", draw_));
        EXPECT_STREQ(m_->np_join_error, c.error);
        EXPECT_EQ(m_->np_join_password_open, 1) << "the dialog stays open";
        gui_.frame(draw_);
        EXPECT_TRUE(drawn("##join_error"));
    }
    EXPECT_EQ(s_joins.password, "hunter2");
    s_joins.result = 0;
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Join", draw_));
    EXPECT_EQ(m_->np_join_password_open, 0);
    EXPECT_EQ(m_->np_join_error[0], '\0');
    EXPECT_EQ(m_->np_lan_lobby, 1);
    EXPECT_STREQ(m_->np_lan_address, "10.0.0.2:7000");
    EXPECT_EQ(m_->np_room_max_players, 4);

    m_->np_lan_lobby = 0;  // not into the room: the dialog again
    open(&LauncherModel::np_join_password_open);
    ASSERT_TRUE(gui_.click("Cancel", draw_));
    EXPECT_EQ(m_->np_join_password_open, 0);
}

TEST_F(RootDialogs, JoinDirectRefusesBadPortsAndJoins) {
    open(&LauncherModel::join_direct_request);
    std::snprintf(m_->join_address, sizeof m_->join_address, "%s", "192.168.1.9");
    // One port for each way to be wrong: empty, below the range, one above the highest port 65535,
    // and digits followed by a letter.
    for (const char* port : {"", "0", "65536", "80a"}) {
        std::snprintf(m_->join_port, sizeof m_->join_port, "%s", port);
        gui_.frame(draw_);
        ASSERT_TRUE(gui_.click("##join_direct_go", draw_));
        EXPECT_TRUE(s_joins.lobby.empty()) << "disabled for \"" << port << "\"";
    }
    // Leading zeros are accepted, as the value is 80. The text is passed on as typed, so both the
    // lobby id and the stored address keep "00080".
    std::snprintf(m_->join_port, sizeof m_->join_port, "%s", "00080");
    s_joins.result = -3;
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("##join_direct_go", draw_));
    EXPECT_EQ(s_joins.lobby, "lan:192.168.1.9:00080");
    EXPECT_STREQ(m_->np_join_error, np_join_direct_error(-3));
    EXPECT_NE(std::string(m_->np_join_error).find("UDP is forwarded"), std::string::npos);
    EXPECT_STREQ(np_join_direct_error(-1), "Could not join (lobby full, already started, or game/version mismatch).");
    s_joins.result = 0;
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("##join_direct_go", draw_));
    EXPECT_EQ(m_->join_direct_request, 0);
    EXPECT_EQ(m_->np_lan_lobby, 1);
    EXPECT_STREQ(m_->np_lan_address, "192.168.1.9:00080");
    // A typed address comes with no listed lobby to read the size from, so the room takes the
    // general limit, unlike the password dialog, which takes it from the record.
    EXPECT_EQ(m_->np_room_max_players, np_room_limit(m_.get(), true));
}

TEST_F(RootDialogs, IgnoredAndBlockedListsAndRemoves) {
    const std::string dir = test_make_temp_dir("moderation");
    // The moderation list is global and not part of the model. Loading from a new, empty directory
    // starts it without entries and decides where later changes are saved.
    vantor_moderation_load((dir + "/moderation.ini").c_str());
    open(&LauncherModel::np_moderation_open);
    EXPECT_TRUE(drawn("##moderation_empty"));
    vantor_moderation_set("acct-1", "Alice", 1);
    // An account without a name must still get its row, so the Remove buttons are keyed by the
    // account id.
    vantor_moderation_set("acct-2", "", 2);
    gui_.frame(draw_);
    gui_.frame(draw_);  // the dialog sizes itself to the table
    EXPECT_FALSE(drawn("##moderation_empty"));
    EXPECT_TRUE(drawn("Remove:acct-1"));
    EXPECT_TRUE(drawn("Remove:acct-2"));
    ASSERT_TRUE(gui_.click("Remove:acct-1", draw_));
    EXPECT_EQ(vantor_moderation_level("acct-1"), 0);
    EXPECT_EQ(vantor_moderation_level("acct-2"), 2);
    EXPECT_NE(test_read_file(dir + "/moderation.ini").find("acct-2"), std::string::npos) << "saved after the change";
    ASSERT_TRUE(gui_.click("Close", draw_));
    EXPECT_EQ(m_->np_moderation_open, 0);
    // Level 0 takes the entry out again, so the global list is left empty for the tests that
    // follow.
    vantor_moderation_set("acct-2", "", 0);
}

TEST_F(RootDialogs, CustomContentButtonAndNamingDialog) {
    FakeImporter f;
    // Captured by reference in import_start below, so changing it later turns the fake from
    // refusing to accepting without building a new table.
    int start_ok = 0;
    f.item_count = [] { return 0; };
    f.item_get = [](int, VantorLauncherCCustomContentItem*) { return 0; };
    f.type_count = [] { return 1; };
    f.type_get = [](int, VantorLauncherCCustomContentType* out) {
        std::snprintf(out->id, sizeof out->id, "%s", "pack");
        return 1;
    };
    f.import_start = [&](const char*, const char*, const char*, const char*) { return start_ok; };
    f.import_status = [](VantorLauncherCContentImportStatus* out) {
        *out = VantorLauncherCContentImportStatus{};
        return 1;
    };
    f.last_error = [] { return "The pack is damaged."; };
    VantorLauncherCCustomContentImporter table = f.table();
    m_->host.custom_content = &table;
    gui_.frame(draw_);
    ShimRect settings{}, content{};
    ASSERT_TRUE(shim_item_rect("Settings", &settings));
    ASSERT_TRUE(shim_item_rect("Custom Content", &content));
    EXPECT_FLOAT_EQ(content.w, 155);
    // From the padded right edge back come Custom Content with 155, the gap of 6 and Settings with
    // 110, so Settings starts 271 before that edge.
    EXPECT_FLOAT_EQ(settings.x, 1100 - ImGui::GetStyle().WindowPadding.x - (6 + 110 + 155));

    std::snprintf(m_->pending_content_type, sizeof m_->pending_content_type, "%s", "pack");
    std::snprintf(m_->pending_content_path, sizeof m_->pending_content_path, "%s", "/downloads/pack.zip");
    open(&LauncherModel::content_naming_open);
    EXPECT_TRUE(drawn("##content_name"));
    ASSERT_TRUE(gui_.click("Import", draw_));
    EXPECT_TRUE(f.calls.empty()) << "no name: Import is disabled";
    std::snprintf(m_->pending_content_name, sizeof m_->pending_content_name, "%s", "My pack");
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Import", draw_));
    // The fake logs the call even when import_start refuses it, so exactly one entry shows that
    // the earlier click without a name never got this far.
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_NE(f.calls[0].find("My pack"), std::string::npos) << f.calls[0];
    EXPECT_EQ(m_->content_naming_open, 1) << "a refused start keeps the dialog";
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("##content_error"));
    start_ok = 1;
    ASSERT_TRUE(gui_.click("Import", draw_));
    EXPECT_EQ(m_->content_naming_open, 0);
    open(&LauncherModel::content_naming_open);
    ASSERT_TRUE(gui_.click("Cancel", draw_));
    EXPECT_EQ(m_->content_naming_open, 0);
    m_->host.custom_content = nullptr;
}

// Each entry is a number, whether it can be chosen, a title and a detail. The second cannot be
// chosen, and the third has no title and is listed as "Save 3". The model stores the number and
// not the index: choosing the last entry gives 3, although its index is 2.
SaveCandidate s_saves[3] = {{1, 1, "Slot A", "Level 3"}, {2, 0, "Slot B (empty)", ""}, {3, 1, "", ""}};
// Read anew each time save_get is called, so a test can swap the file while the dialog is open.
std::string s_save_file = "/saves/memcard.mcr";

int source_count(void*) { return 1; }
int source_get(void*, int, RomSourceSlot* out, int) {
    std::snprintf(out->id, sizeof out->id, "%s", "Main game");
    out->is_primary = 1;
    return 1;
}
int source_set(void*, int, const char*, int) { return 1; }
const RomSourceProvider kSources = {nullptr, source_count, source_get, source_set, nullptr};
int save_get(void*, int, SaveImportSlot* out, int) {
    out->present = 1;
    out->kind = 2;
    std::snprintf(out->file_path, sizeof out->file_path, "%s", s_save_file.c_str());
    out->candidate_count = 3;
    out->candidates = s_saves;
    return 1;
}
int save_inspect(void*, int, const char*) { return 1; }
int save_import(void*, int, int) { return 1; }
const SaveImportProvider kSaves = {nullptr, save_get, save_inspect, save_import, nullptr};

TEST_F(RootDialogs, ImportSaveChoosesThenConfirms) {
    m_->host.rom_sources = &kSources;
    m_->host.save_imports = &kSaves;
    s_save_file = "/saves/memcard.mcr";
    m_->save_import_slot = 0;
    // The path in the model has to match the one the service reports. The confirmation compares
    // them, and the second half of this test makes them differ.
    std::snprintf(m_->save_import_path, sizeof m_->save_import_path, "%s", s_save_file.c_str());
    open(&LauncherModel::save_import_confirm_pending);
    EXPECT_TRUE(drawn("Choose a saved file for Main game."));
    EXPECT_TRUE(drawn("Slot A"));
    EXPECT_TRUE(drawn("Save 3")) << "a nameless save by its number";
    EXPECT_TRUE(drawn("Import Save"));
    ASSERT_TRUE(gui_.click("Import Save", draw_));
    EXPECT_EQ(m_->save_import_state, 0) << "disabled until a save is chosen";
    ASSERT_TRUE(gui_.click("Slot B (empty)", draw_));
    EXPECT_EQ(m_->save_import_choice[0], 0) << "not selectable";
    ASSERT_TRUE(gui_.click("Save 3", draw_));
    EXPECT_EQ(m_->save_import_choice[0], 3);
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("Use this save for Main game?"));
    ASSERT_TRUE(gui_.click("Import Save", draw_));
    EXPECT_EQ(m_->save_import_state, 2) << "confirmed for the frame loop to import";
    EXPECT_EQ(m_->save_import_confirm_pending, 0);
    EXPECT_EQ(m_->save_import_selected, 3);

    // The file changed under the dialog: the confirmation is refused and says why.
    m_->save_import_state = 0;
    // An existing save changes the wording of the button from "Import Save" to "Replace Save". The
    // choice of save 3 from the first half still stands, so the button can be pressed right away.
    m_->has_save = 1;
    open(&LauncherModel::save_import_confirm_pending);
    EXPECT_TRUE(drawn("Replace Save"));
    s_save_file = "/saves/other.mcr";
    ASSERT_TRUE(gui_.click("Replace Save", draw_));
    EXPECT_EQ(m_->save_import_state, 0);
    EXPECT_EQ(m_->save_import_confirm_pending, 0);
    EXPECT_STREQ(m_->save_import_message, "The save preview changed. Choose the source file again.");

    // A slot the service no longer returns closes the dialog at once.
    m_->host.save_imports = nullptr;
    open(&LauncherModel::save_import_confirm_pending);
    EXPECT_EQ(m_->save_import_confirm_pending, 0);
    EXPECT_FALSE(drawn("Replace Save"));
}

}  // namespace
