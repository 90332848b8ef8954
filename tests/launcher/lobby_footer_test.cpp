// The footers of the lobby room and the lobby browser, drawn by draw_footer over a fake back end:
// the host's PLAY rules, Leave Lobby, the guest's prompt, the browser's actions wide and folded
// into the Actions menu, and the automatch button's states; and the label of the launcher's own PLAY.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/netplay/lobby_room.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/netplay/match_start.h"
#include "launcher/services.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/lobby_footer.h"
#include "launcher/ui/widgets.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/imgui_frames.h"
#include "tests/support/test_support.h"

namespace {

// Draws the real footer in headless frames and checks the text on screen, the calls made on the
// back end and the model fields changed. A Footer joins a GUI context, a model and a fake back end
// whose callbacks answer from the Footer's own fields, so a test arranges a room or a queue by
// assigning to them. The text, hover and click helpers run the frames, and calls that act on the
// lobby are logged in order. A control must have been drawn before its place can be looked up. The
// clock stays at zero throughout.
double s_now = 0;
double test_clock() { return s_now; }

// Builds a member who holds nothing up: ready is set, and the zeroed mod fields report no missing
// packages or files. Tests then spoil single fields. Which player is local and who hosts is set
// here separately from Footer::host, so a guest test has to change both.
NpLobbyMember member(int seat, const char* name, int local = 0, int host = 0) {
    NpLobbyMember r{};
    r.seat = seat;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.ready = 1;
    r.is_local = local;
    r.is_host = host;
    r.rtt_ms = -1;
    return r;
}

// A provider whose callbacks are all null. Its presence is enough to bring up the Mods button, so
// drawing the footer must not depend on calling into it.
const VantorLauncherCModProvider kNoMods{};

// The fake back end keeps a raw pointer to this object and g_th points into ui, so a Footer must
// stay where it was built. Tests that need several put them in separate blocks or loop rounds, so
// that one is destroyed before the next begins.
struct Footer {
    ImGuiFrames ui;
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    std::vector<NpLobbyMember> members;
    // Width of the child window around the footer, which decides between the browser's row of
    // buttons and its Actions menu: 707 folds, 708 does not.
    float width = 1000;
    // The callbacks read these on each call, so a change between frames shows in the next one.
    // am_state is 0 for idle, 1 for queued, 2 for an offer awaiting an answer and 3 for an
    // accepted one. am_waiting includes the local player: 1 is worded as nobody else waiting.
    int host = 1, am_server = 1, am_state = 0, am_waiting = 0, am_seconds = 0, am_queues = 1;
    std::string url = "wss://lobby.example";

    // The callbacks are lambdas without captures, which is what lets them convert to the table's
    // plain function pointers. They find their Footer through ud and the fake's owner field.
    static Footer* of(void* ud) { return static_cast<Footer*>(FakeNetplay::of(ud)->owner); }
    Footer() {
        s_now = 0;
        g_np_clock = test_clock;
        g_th = &ui.theme;
        // This is a global that outlives a Footer, so it is given a known value here. Starting
        // from true also lets the Leave Lobby test see it become false.
        s_lobby_rom_dismissed = true;
        np.owner = this;
        np.attach(m.get());
        // The starting state has nothing to complain about: a two-player game with a loaded,
        // verified copy. Row 3 is selected so that a test can tell when the selection is dropped
        // to -1.
        m->host.player_count = 2;
        m->lobby_selected = 3;
        m->rom_loaded = 1;
        m->rom_state = kVerdictVerified;
        std::snprintf(m->size_text, sizeof m->size_text, "1.0 MiB");
        auto& t = np.table;
        t.in_lobby = [](void*) { return 1; };
        t.local_is_host = [](void* ud) { return of(ud)->host; };
        t.lobby_max_players = [](void*) { return 2; };
        t.member_count = [](void* ud) { return int(of(ud)->members.size()); };
        // Assignment binds tighter than the comma, so this copies the member out and then returns
        // 1. A bad index throws from at() instead of returning a failure.
        t.member_get = [](void* ud, int i, NpLobbyMember* out) { return *out = of(ud)->members.at(i), 1; };
        t.leave_lobby = [](void* ud) { of(ud)->np.log.push_back("leave_lobby"); };
        // Logs the call and then answers 0; automatch_join below uses the same comma form.
        t.start_match = [](void* ud, LauncherSettingsRecord*) { return of(ud)->np.log.push_back("start_match"), 0; };
        t.lobby_url = [](void* ud) { return of(ud)->url.c_str(); };
        t.set_browse_mode = [](void* ud, int mode) { of(ud)->np.log.push_back("set_browse_mode " + std::to_string(mode)); };
        t.refresh_lobbies = [](void* ud) { of(ud)->np.log.push_back("refresh_lobbies"); };
        t.connect = [](void* ud) { of(ud)->np.log.push_back("connect"); };
        t.automatch_available = [](void* ud) { return of(ud)->am_server; };
        t.automatch_state = [](void* ud) { return of(ud)->am_state; };
        t.automatch_waiting = [](void* ud) { return of(ud)->am_waiting; };
        t.automatch_wait_seconds = [](void* ud) { return of(ud)->am_seconds; };
        t.automatch_queue_count = [](void* ud) { return of(ud)->am_queues; };
        // The brackets keep an empty queue id visible in the log, as "join_queue []".
        t.automatch_join = [](void* ud, const char* id) { return of(ud)->np.log.push_back(std::string("join_queue [") + id + "]"), 0; };
        t.automatch_cancel = [](void* ud) { of(ud)->np.log.push_back("automatch_cancel"); };
    }
    // The theme is part of ui, which is destroyed right after this body runs, so the global must
    // not go on pointing at it.
    ~Footer() { g_th = nullptr; }

    void body() {
        ImGui::BeginChild("##footer_area", ImVec2(width, 200));
        draw_footer(m.get(), &ui.theme);
        ImGui::EndChild();
    }
    // Draws one frame to settle the layout and returns the text of a second one.
    std::string text() {
        ui.frame([&] { body(); });
        return ui.frame_text([&] { body(); });
    }
    // Looks up the name in what has already been drawn and draws nothing itself, so call it after
    // text, hover or click. The name must include any ## suffix.
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // Plays a full mouse press over several frames, because the GUI compares the button state of
    // one frame with that of the last. The ASSERT leaves just this helper when the control is
    // missing: the failure is recorded, but the calling test goes on with its next line.
    void click(const char* name) {
        ShimRect r{};
        ui.frame([&] { body(); });  // a window's first frame has no settled place
        ui.frame([&] { body(); });
        ASSERT_TRUE(shim_item_rect(name, &r)) << name;
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        // A frame with the pointer in place and the button up makes the control hovered before the
        // press arrives.
        ui.frame([&] { body(); });
        io.MouseDown[0] = true;
        ui.frame([&] { body(); });
        // A button reports its click on release over the same control, so the action happens in
        // the frame that follows.
        io.MouseDown[0] = false;
        ui.frame([&] { body(); });
        // Parks the pointer outside the window, so later frames do not draw a tooltip for this
        // control.
        io.MousePos = ImVec2(-1000, -1000);
    }
    // The text drawn while the pointer has rested on name past the normal hover delay.
    std::string hover(const char* name) {
        ShimRect r{};
        ui.frame([&] { body(); });
        // The marker matches no expected tooltip, so a missing control fails the caller's text
        // check and does not crash it.
        if (!shim_item_rect(name, &r)) return "<not drawn>";
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        // The pointer stays still for 30 frames so that the hover time can build up past the
        // delay.
        for (int i = 0; i < 30; ++i) ui.frame([&] { body(); });
        std::string out = ui.frame_text([&] { body(); });
        io.MousePos = ImVec2(-1000, -1000);
        ui.frame([&] { body(); });
        return out;
    }
};

// A running game wins over the system media, giving RESUME. Without one, a media title gives
// LAUNCH unless a system key is still needed, which brings the label back to PLAY. The inner loop
// also checks that the labels LAUNCH and RESUME do not appear in a case that expects something
// else.
TEST(FooterPlayLabel, LaunchForSystemMediaResumeInGame) {
    struct Case {
        const char* media;
        int needs_key, in_game;
        const char* label;
    } cases[] = {
        {nullptr, 0, 0, "PLAY"},
        {"System Menu", 0, 0, "LAUNCH"},
        {"System Menu", 1, 0, "PLAY"},
        {"System Menu", 0, 1, "RESUME"},
    };
    for (const Case& c : cases) {
        Footer f;
        f.m->system_media_title = c.media;
        f.m->host.needs_system_key = uint8_t(c.needs_key);
        f.m->host.in_game = uint8_t(c.in_game);
        const std::string text = f.text();
        EXPECT_TRUE(drawn_text_has(text, c.label)) << c.label << "\n" << text;
        for (const char* other : {"LAUNCH", "RESUME"}) {
            if (std::strcmp(other, c.label) != 0) {
                EXPECT_FALSE(drawn_text_has(text, other)) << c.label << "\n" << text;
            }
        }
    }
}

// The click leaves a request in the model's action field, which is all the footer is expected to
// do here.
TEST(FooterPlayLabel, QuitGameOverARunningGame) {
    Footer f;
    f.m->host.in_game = 1;
    f.click("QUIT GAME");
    EXPECT_EQ(f.m->action, kActionClose);
    EXPECT_FALSE(f.drawn("NETPLAY")) << "in game QUIT GAME takes NETPLAY's place";
}

// ---- Lobby room (view 7) ----

TEST(LobbyRoomFooter, HostPlayWaitsForTheFirstRuleThatApplies) {
    struct Case {
        const char* what;
        std::function<void(Footer&)> spoil;
        const char* tooltip;
    } cases[] = {
        {"alone in the room", [](Footer& f) { f.members.pop_back(); }, "Waiting for another player to join"},
        {"alone and no copy (seats first)",
         [](Footer& f) {
             f.members.pop_back();
             f.m->rom_loaded = 0;
         },
         "Waiting for another player to join"},
        {"own copy missing, guest not ready",
         [](Footer& f) {
             f.m->rom_loaded = 0;
             f.members[1].ready = 0;
         },
         "Select your copy of the game first"},
        {"guest not ready", [](Footer& f) { f.members[1].ready = 0; },
         "Waiting for every player to be ready (their copy of the game, or this lobby's mods)"},
        {"guest lacks mod packages",
         [](Footer& f) {
             // Bob's ready flag stays 1 here, so the missing package alone must hold the match
             // back. It shares its text with the unready guest, while missing files have a text of
             // their own.
             f.members[1].mods_checked = 1;
             f.members[1].missing_mods = 1;
         },
         "Waiting for every player to be ready (their copy of the game, or this lobby's mods)"},
        {"guest lacks mod files",
         [](Footer& f) {
             f.members[1].mods_checked = 1;
             f.members[1].missing_files = 1;
         },
         "Waiting for every player to select the files this lobby's mods need"},
    };
    for (const Case& c : cases) {
        Footer f;
        f.m->view = kViewLobbyRoom;
        f.members = {member(0, "Ann", 1, 1), member(1, "Bob")};
        c.spoil(f);
        LobbySnapshot s;
        // The rule is asked directly through a snapshot first and then through the drawn button,
        // so the two cannot drift apart. The tooltip has to show although the button refuses the
        // press.
        np_lobby_snapshot(f.m.get(), &f.np.table, &s);
        const char* why = lobby_play_refusal(s);
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_STREQ(why, c.tooltip) << c.what;
        EXPECT_TRUE(drawn_text_has(f.hover("##lobby_play"), c.tooltip)) << c.what;
        f.click("##lobby_play");
        EXPECT_EQ(f.np.calls("start_match"), 0) << c.what;
    }

    // Everyone seated and ready: PLAY starts the match.
    Footer f;
    f.m->view = kViewLobbyRoom;
    f.members = {member(0, "Ann", 1, 1), member(1, "Bob")};
    f.click("##lobby_play");
    EXPECT_EQ(f.np.calls("start_match"), 1);
    EXPECT_FALSE(f.drawn("##play")) << "the room has no launcher PLAY";
}

// Leaving has to clear the room's state in the model along with telling the back end, or the next
// room would open with old popups and limits.
TEST(LobbyRoomFooter, LeaveLobbyClearsTheRoomAndGoesToTheBrowser) {
    Footer f;
    f.m->view = kViewLobbyRoom;
    f.members = {member(0, "Ann", 1, 1), member(1, "Bob")};
    // The fields start nonzero so that the zeros checked below can come from the click alone.
    f.m->np_lan_lobby = f.m->np_settings_open = f.m->np_mods_open = f.m->np_listing_started = 1;
    f.m->np_room_max_players = 4;
    f.click("Leave Lobby");
    EXPECT_EQ(f.np.calls("leave_lobby"), 1);
    EXPECT_EQ(f.m->view, kViewLobbyBrowser);
    EXPECT_EQ(f.m->np_lan_lobby, 0);
    EXPECT_EQ(f.m->np_settings_open, 0);
    EXPECT_EQ(f.m->np_mods_open, 0);
    EXPECT_EQ(f.m->np_room_max_players, 0);
    EXPECT_EQ(f.m->np_listing_started, 0);
    EXPECT_FALSE(s_lobby_rom_dismissed);
}

// Host and guest get different words for the same two places: Settings and Mods for the host, Room
// Info and View Mods for the guest. The middle shows PLAY to the host, and to a guest either a
// waiting text or the ROM pick.
TEST(LobbyRoomFooter, HostAndGuestButtons) {
    {
        Footer f;
        f.m->view = kViewLobbyRoom;
        f.members = {member(0, "Ann", 1, 1), member(1, "Bob")};
        EXPECT_TRUE(drawn_text_has(f.hover("Settings##lobby_footer"), "Room address, match settings, and the mod plan"));
        EXPECT_FALSE(f.drawn("Mods##lobby_footer")) << "no mod provider, no Mods";
        f.click("Settings##lobby_footer");
        EXPECT_EQ(f.m->np_settings_open, 1);

        f.m->host.mod_provider = &kNoMods;
        EXPECT_TRUE(drawn_text_has(f.hover("Mods##lobby_footer"), "Pick the mods everyone in this lobby will run"));
        f.click("Mods##lobby_footer");
        EXPECT_EQ(f.m->np_mods_open, 1);
    }
    // A guest with its copy waits for the host; without one it is asked for it.
    Footer g;
    g.m->view = kViewLobbyRoom;
    // Bob is the local player now. This answer and the flags in the member list have to agree.
    g.host = 0;
    g.m->host.mod_provider = &kNoMods;
    g.members = {member(0, "Ann", 0, 1), member(1, "Bob", 1)};
    std::string text = g.text();
    EXPECT_TRUE(drawn_text_has(text, "Room Info")) << text;
    EXPECT_TRUE(drawn_text_has(text, "View Mods")) << text;
    EXPECT_TRUE(drawn_text_has(text, "Waiting for the host to start")) << text;
    EXPECT_FALSE(g.drawn("##lobby_play"));
    EXPECT_TRUE(drawn_text_has(g.hover("View Mods"), "See the mods the host has enabled for this lobby"));
    g.m->rom_loaded = 0;
    text = g.text();
    EXPECT_TRUE(drawn_text_has(text, "Select ROM?")) << text;
    EXPECT_FALSE(drawn_text_has(text, "Waiting for the host to start")) << text;
    EXPECT_TRUE(drawn_text_has(g.hover("##lobby_select_rom"), "The match cannot start until you select your copy of the game."));
}

// ---- Lobby browser (view 3) ----

TEST(LobbyBrowserFooter, HostLobbyNetworkSettingsAndRefresh) {
    // One footer at a time: each holds its own GUI context.
    {
        Footer f;
        f.m->view = kViewLobbyBrowser;
        // Mode 2 is the online browser and mode 1 the LAN one; np_host_lan follows from it when
        // the host dialog opens.
        f.m->np_mode = 2;
        std::snprintf(f.m->settings.player_name, sizeof f.m->settings.player_name, "Ann");
        // A leftover password must not carry over into the new host dialog.
        f.m->np_host_password[0] = 'x';
        f.click("##np_host");
        EXPECT_EQ(f.m->np_host_modal_open, 1);
        EXPECT_EQ(f.m->np_host_lan, 0);
        // The name is built from the player name because no lobby name has been chosen.
        EXPECT_STREQ(f.m->lobby_name, "Ann's Lobby");
        EXPECT_EQ(f.m->np_host_password[0], '\0');
        EXPECT_GE(f.np.calls("connect"), 1) << "an online host lists the lobbies first";
        f.m->np_host_modal_open = 0;
        f.click("Network Settings");
        EXPECT_EQ(f.m->network_settings_request, 1);
        EXPECT_STREQ(f.m->lobby_url, "wss://lobby.example");
    }
    {
        // A chosen lobby name stays; LAN hosting does not connect.
        Footer lan;
        lan.m->view = kViewLobbyBrowser;
        lan.m->np_mode = 1;
        std::snprintf(lan.m->settings.player_name, sizeof lan.m->settings.player_name, "Ann");
        std::snprintf(lan.m->lobby_name, sizeof lan.m->lobby_name, "Friday");
        lan.click("##np_host");
        EXPECT_EQ(lan.m->np_host_modal_open, 1);
        EXPECT_EQ(lan.m->np_host_lan, 1);
        EXPECT_STREQ(lan.m->lobby_name, "Friday");
        EXPECT_EQ(lan.np.calls("connect"), 0);

        lan.m->np_status[0] = 'x';
        // The log is emptied because the check below compares all of it: the mode must be set
        // before the refresh, and the frames drawn in between must log nothing.
        lan.np.log.clear();
        EXPECT_TRUE(drawn_text_has(lan.hover("Refresh"), "Reload server lobbies and rescan LAN/Direct IP"));
        lan.click("Refresh");
        EXPECT_EQ(lan.np.log, (std::vector<std::string>{"set_browse_mode 1", "refresh_lobbies"}));
        EXPECT_EQ(lan.m->np_listing_started, 1);
        EXPECT_EQ(lan.m->np_status[0], '\0');
        EXPECT_EQ(lan.m->lobby_selected, -1);
        lan.click("Join Direct");
        EXPECT_EQ(lan.m->join_direct_request, 1);
        EXPECT_FALSE(lan.drawn("##np_automatch")) << "LAN has Join Direct in its place";
    }
    {
        // Without a name the name dialog comes first.
        Footer anon;
        anon.m->view = kViewLobbyBrowser;
        anon.m->np_mode = 1;
        anon.click("##np_host");
        EXPECT_EQ(anon.m->np_host_modal_open, 0);
        EXPECT_EQ(anon.m->np_name_modal_open, 1);
    }
    {
        // A disc console needs its verified disc before hosting.
        LauncherSystemProfile disc{};
        disc.disc_based = 1;
        Footer d;
        d.m->view = kViewLobbyBrowser;
        d.m->np_mode = 1;
        d.m->profile = &disc;
        d.m->rom_state = kVerdictNotVerified;
        // With a name set, the name dialog cannot be what stops the hosting.
        std::snprintf(d.m->settings.player_name, sizeof d.m->settings.player_name, "Ann");
        d.click("##np_host");
        EXPECT_EQ(d.m->np_host_modal_open, 0);
        EXPECT_STREQ(d.m->np_status, "Mount the supported .cue dump before hosting.");
    }
}

TEST(LobbyBrowserFooter, AutomatchLabelTooltipsAndPresses) {
    char label[80];
    // 65 seconds are 65 / 60 = 1 minute and 5 seconds, with the seconds padded to two digits. When
    // not queued, the time is ignored.
    lobby_automatch_label(true, 65, label, sizeof label);
    EXPECT_STREQ(label, "\u26a1 Queued 1:05");
    lobby_automatch_label(false, 65, label, sizeof label);
    EXPECT_STREQ(label, "\u26a1 Automatch");

    struct Case {
        const char* what;
        int server, state, waiting;
        const char* tooltip;
    } cases[] = {
        {"no server support", 0, 0, 0, "This lobby server does not offer automatch"},
        {"offer pending", 1, 2, 0, "Answer the match offer to continue"},
        {"offer accepted", 1, 3, 0, "Answer the match offer to continue"},
        {"queued with others", 1, 1, 3, "Others are waiting in this queue - click to leave"},
        {"queued alone", 1, 1, 1, "Nobody else is waiting yet - click to leave"},
        {"idle", 1, 0, 0, "Queue for a match against anyone else waiting"},
    };
    for (const Case& c : cases) {
        Footer f;
        f.m->view = kViewLobbyBrowser;
        f.m->np_mode = 2;
        f.am_server = c.server;
        f.am_state = c.state;
        f.am_waiting = c.waiting;
        EXPECT_TRUE(drawn_text_has(f.hover("##np_automatch"), c.tooltip)) << c.what;
    }

    Footer f;
    f.m->view = kViewLobbyBrowser;
    f.m->np_mode = 2;
    f.am_state = 1;
    f.am_seconds = 65;
    f.am_waiting = 3;
    const std::string text = f.text();
    // The label's U+26A1 sign comes out as a question mark in the collected text.
    EXPECT_TRUE(drawn_text_has(text, "?Queued1:05")) << text;
    EXPECT_TRUE(drawn_text_has(text, "3 waiting")) << text;
    f.click("##np_automatch");
    EXPECT_EQ(f.np.calls("automatch_cancel"), 1);

    f.am_state = 0;
    f.click("##np_automatch");
    EXPECT_EQ(f.np.log.back(), "join_queue []") << "one queue: the default one";
    // With more than one queue a press opens the picker instead of joining, so the join count
    // stays at 1.
    f.am_queues = 2;
    f.click("##np_automatch");
    EXPECT_EQ(f.m->np_automatch_open, 1);
    EXPECT_EQ(f.np.calls("join_queue"), 1);

    // A pending offer disables it.
    f.am_state = 2;
    f.m->np_automatch_open = 0;
    f.click("##np_automatch");
    EXPECT_EQ(f.m->np_automatch_open, 0);
    EXPECT_EQ(f.np.calls("automatch_cancel") + f.np.calls("join_queue"), 2);
}

TEST(LobbyBrowserFooter, NarrowFooterFoldsIntoTheActionsMenu) {
    {
        Footer f;
        f.m->view = kViewLobbyBrowser;
        f.m->np_mode = 2;
        f.width = 707;
        // Draws the folded footer with the menu still closed, so the wide buttons must be absent.
        f.text();
        EXPECT_TRUE(f.drawn("Actions##np_footer"));
        EXPECT_FALSE(f.drawn("##np_host"));
        f.click("Actions##np_footer");
        // The menu has to stay open across the frames that text and the next click draw, since its
        // entries are found in those frames.
        const std::string menu = f.text();
        for (const char* item : {"Host Lobby", "Network Settings", "Refresh", "?Automatch"})
            EXPECT_TRUE(drawn_text_has(menu, item)) << item << "\n" << menu;
        f.click("Network Settings");
        EXPECT_EQ(f.m->network_settings_request, 1);
    }
    {
        // In LAN mode the fourth entry is Join Direct.
        Footer lan;
        lan.m->view = kViewLobbyBrowser;
        lan.m->np_mode = 1;
        lan.width = 707;
        lan.click("Actions##np_footer");
        const std::string lan_menu = lan.text();
        EXPECT_TRUE(drawn_text_has(lan_menu, "Join Direct")) << lan_menu;
        EXPECT_FALSE(drawn_text_has(lan_menu, "Automatch")) << lan_menu;
        lan.click("Join Direct");
        EXPECT_EQ(lan.m->join_direct_request, 1);
    }
    {
        // At 708 the buttons are drawn in a row.
        Footer wide;
        wide.m->view = kViewLobbyBrowser;
        wide.m->np_mode = 2;
        wide.width = 708;
        wide.text();
        EXPECT_TRUE(wide.drawn("##np_host"));
        EXPECT_FALSE(wide.drawn("Actions##np_footer"));
    }
}

}  // namespace
