// The host modal and network settings, the mode, sign-in and browser pages and the netplay modals,
// over a fake back end in headless frames. Port probes bind and close UDP sockets; nothing is sent.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/netplay/match_start.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/root_window.h"
#include "settings/host_paths.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/imgui_frames.h"
#include "tests/support/test_support.h"

namespace {

// Holds UDP ports bound until it goes away.
struct PortHolder {
    std::vector<int> fds;
    // Binds the port on all IPv4 interfaces, so a later plain bind of the same port fails. A port
    // that is already taken gives false, and its socket is closed at once, so fds lists bound
    // sockets alone.
    bool hold(int port) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(uint16_t(port));
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return false;
        }
        fds.push_back(fd);
        return true;
    }
    ~PortHolder() {
        for (int fd : fds) close(fd);
    }
};

// A base port with n free ports from it, in a range no other test uses.
int free_range(int n) {
    // The process id spreads the starting points so that test processes running side by side
    // rarely meet. For example, id 1234 gives 1234 % 200 = 34, and 41000 + 34 * 40 = 42360.
    // Neighbouring ids start 40 ports apart, more than the 33 ports asked for below. The probe
    // does not reserve anything; the caller has to hold the ports it wants kept busy.
    for (int base = 41000 + (getpid() % 200) * 40; base < 60000; base += 37) {
        bool ok = true;
        for (int p = base; p < base + n && ok; ++p) ok = np_udp_port_free(p);
        if (ok) return base;
    }
    return -1;
}

// Time for the pages under test. Assigning to it moves the clock, so waits of five and ten seconds
// are tested without sleeping.
double s_now = 0;
double test_clock() { return s_now; }

// Joins headless frames, a model and a fake back end, with the answers of that back end as plain
// fields. The callbacks read the fields when they are called, so a test can change an answer
// between two frames. The constructor also sets two globals, the data folder and the netplay
// clock; when a test makes a second Net, that one takes both over.
struct Net {
    ImGuiFrames ui;
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    std::string data = test_make_temp_dir("np_pages");
    // auth and sign_in have an effect after with_auth() has installed the callbacks that read
    // them. For the other answers here, 0 from create and join means success.
    int create_answer = 0, join_answer = 0, auth = -1, sign_in = 1, connected = 0, connecting = 0;
    int room_size = -1, name_refused = 0, account_rename = 0, report_answer = 0, automatch = -1;
    std::string account = "Acct", last_create_address, last_join_bind, last_player_name;
    std::vector<NpLobbyInfo> lobbies;
    std::vector<NpLocalAddress> addresses;
    std::string primary;
    NpAutomatchMatch match{};
    int match_filled = 1;
    std::vector<NpAutomatchQueue> queues;
    int queue_count = 0;

    static Net* of(void* ud) { return static_cast<Net*>(FakeNetplay::of(ud)->owner); }
    Net() {
        // The slash is part of the value: the settings file is expected at the folder followed by
        // "/saves/netplay/network settings".
        g_data_dir = data + "/";
        s_now = 0;
        g_np_clock = test_clock;
        np.owner = this;
        np.attach(m.get());
        m->host.player_count = 2;
        m->lobby_selected = -1;
        // A valid port and address, so hosting is possible from the start and a test has to spoil
        // one of them to see it blocked.
        std::snprintf(m->preferred_port, sizeof m->preferred_port, "7777");
        std::snprintf(m->detected_ip, sizeof m->detected_ip, "192.168.1.5");
        m->np_host_max_players = 2;
        auto& t = np.table;
        t.create_lobby = [](void* ud, const char* name, const char* address, const char*, LauncherSettingsRecord*,
                            int lan, int players) {
            Net* n = of(ud);
            // The address is kept apart from the log line so that a test can compare the port that
            // was finally chosen.
            n->last_create_address = address;
            n->np.log.push_back(std::string("create ") + name + " " + address + " lan=" + std::to_string(lan) +
                                " players=" + std::to_string(players));
            return n->create_answer;
        };
        t.name_rejected = [](void* ud, const char*) { return of(ud)->name_refused; };
        t.connected = [](void* ud) { return of(ud)->connected; };
        t.connecting = [](void* ud) { return of(ud)->connecting; };
        t.connect = [](void* ud) { of(ud)->np.log.push_back("connect"); };
        t.refresh_lobbies = [](void* ud) { of(ud)->np.log.push_back("refresh_lobbies"); };
        t.room_size = [](void* ud, int) { return of(ud)->room_size; };
        t.lobby_count = [](void* ud) { return int(of(ud)->lobbies.size()); };
        t.lobby_get = [](void* ud, int i, NpLobbyInfo* out) {
            // A row outside the list gives 0 and leaves the output untouched, as when a lobby has
            // gone since it was selected.
            if (i < 0 || i >= int(of(ud)->lobbies.size())) return 0;
            return *out = of(ud)->lobbies[i], 1;
        };
        t.join_lobby = [](void* ud, const char* id, const char*, const char* bind) {
            of(ud)->last_join_bind = bind;
            of(ud)->np.log.push_back(std::string("join ") + id);
            return of(ud)->join_answer;
        };
        t.local_address_get = [](void* ud, int i, NpLocalAddress* out) {
            // Answering 0 marks the end of the list.
            if (i >= int(of(ud)->addresses.size())) return 0;
            return *out = of(ud)->addresses[i], 1;
        };
        // Answers 1 even when primary is empty, so the caller has to treat an empty string as no
        // address.
        t.primary_local_address = [](void* ud, char* buf, int size) {
            std::snprintf(buf, size_t(size), "%s", of(ud)->primary.c_str());
            return 1;
        };
        t.set_player_name = [](void* ud, const char* name) { of(ud)->last_player_name = name; };
        t.set_account_name = [](void* ud, const char*) { return of(ud)->account_rename; };
        t.report_messages = [](void* ud, const char* const*, int count, const char* reason, const char*) {
            of(ud)->np.log.push_back("report " + std::to_string(count) + " " + reason);
            return of(ud)->report_answer;
        };
        t.automatch_state = [](void* ud) { return of(ud)->automatch; };
        t.automatch_match_get = [](void* ud, NpAutomatchMatch* out) {
            *out = of(ud)->match;
            return of(ud)->match_filled;
        };
        t.automatch_queue_count = [](void* ud) { return of(ud)->queue_count; };
        t.automatch_queue_get = [](void* ud, int i, NpAutomatchQueue* out) { return *out = of(ud)->queues.at(i), 1; };
    }
    ~Net() {
        g_data_dir.clear();
    }
    // Not part of the constructor, because a back end without auth_state is a case of its own. In
    // the tests below, 1 is a sign-in still being checked and 2 is signed in.
    void with_auth() {
        np.table.auth_state = [](void* ud) { return of(ud)->auth; };
        np.table.sign_in_available = [](void* ud) { return of(ud)->sign_in; };
        np.table.begin_sign_in = [](void* ud) { return of(ud)->np.log.push_back("begin_sign_in"), 0; };
        np.table.account_name = [](void* ud) { return of(ud)->account.c_str(); };
    }
    // Draws the page twice and returns the text of the second frame, since ImGui needs a frame to
    // measure new windows. The page code therefore runs two times for each call, which matters
    // where a page acts on being drawn.
    std::string draw(void (*page)(LauncherModel*, const LauncherTheme*)) {
        ui.frame([&] { page(m.get(), &ui.theme); });
        return ui.frame_text([&] { page(m.get(), &ui.theme); });
    }
    // The rectangle comes from the frame drawn last, so the page must have been drawn before with
    // the item on it. Hover, press and release each get a frame because an ImGui button fires on
    // release. The pointer then leaves the window so that later frames hover nothing. A failed
    // lookup ends this helper but not the calling test.
    void click(const char* name, void (*page)(LauncherModel*, const LauncherTheme*)) {
        ShimRect r{};
        ASSERT_TRUE(shim_item_rect(name, &r)) << name;
        ImGuiIO& io = ImGui::GetIO();
        auto body = [&] { page(m.get(), &ui.theme); };
        io.MousePos = ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        ui.frame(body);
        io.MouseDown[0] = true;
        ui.frame(body);
        io.MouseDown[0] = false;
        ui.frame(body);
        io.MousePos = ImVec2(-1000, -1000);
    }
    // The reference points into the lobbies vector, so finish with it before adding the next
    // lobby.
    NpLobbyInfo& lobby(const char* id, const char* name) {
        NpLobbyInfo l{};
        std::snprintf(l.id, sizeof l.id, "%s", id);
        std::snprintf(l.name, sizeof l.name, "%s", name);
        l.players = 1;
        l.max_players = 2;
        lobbies.push_back(l);
        return lobbies.back();
    }
};

NpLocalAddress address(const char* a, const char* label) {
    NpLocalAddress r{};
    std::snprintf(r.address, sizeof r.address, "%s", a);
    std::snprintf(r.label, sizeof r.label, "%s", label);
    return r;
}

// ---- Network settings file and address list ----

TEST(NetplayNetworkSettings, WrittenUnderTheDataFolderAndReadByKey) {
    Net n;
    std::snprintf(n.m->lobby_url, sizeof n.m->lobby_url, "wss://lobby");
    std::snprintf(n.m->preferred_ip, sizeof n.m->preferred_ip, "10.0.0.9");
    ASSERT_TRUE(np_save_network_settings(n.m.get()));
    EXPECT_EQ(np_network_settings_path(), n.data + "/saves/netplay/network settings");
    EXPECT_EQ(test_read_file(np_network_settings_path()),
              "lobby_url=wss://lobby\npreferred_ip=10.0.0.9\npreferred_port=7777\n");

    // Each line tests one reading rule. The unknown key is ignored, the empty lobby_url leaves the
    // old value, the carriage return is dropped from the address, and a key with a space in front
    // does not count. The overlong key that merely begins with preferred_port must not change the
    // port.
    ASSERT_TRUE(test_write_file(np_network_settings_path(),
                                "other=1\nlobby_url=\npreferred_ip=172.16.0.3\r\n lobby_url=x\npreferred_port=9000\n"
                                "preferred_port" + std::string(400, '9') + "=1\n"));
    auto fresh = std::make_unique<LauncherModel>();
    std::snprintf(fresh->lobby_url, sizeof fresh->lobby_url, "kept");
    ASSERT_TRUE(np_load_network_settings(fresh.get()));
    EXPECT_STREQ(fresh->lobby_url, "kept");
    // One stored address fills both fields, so the saved choice is the one in use straight after
    // loading.
    EXPECT_STREQ(fresh->detected_ip, "172.16.0.3");
    EXPECT_STREQ(fresh->preferred_ip, "172.16.0.3");
    EXPECT_STREQ(fresh->preferred_port, "9000");
    ASSERT_EQ(std::remove(np_network_settings_path().c_str()), 0);
    EXPECT_FALSE(np_load_network_settings(fresh.get()));
}

TEST(NetplayNetworkSettings, AddressListKeepsEightWithoutRepeats) {
    Net n;
    for (int i = 0; i < 10; ++i) {
        char a[32];
        // i / 2 * 2 rounds down to an even number, giving 0, 0, 2, 2, 4, 4, 6, 6, 8, 8.
        std::snprintf(a, sizeof a, "10.0.0.%d", i / 2 * 2);  // each address twice
        n.addresses.push_back(address(a, "eth"));
    }
    // An empty address near the front takes up one of the answers read but must not become an
    // entry.
    n.addresses.insert(n.addresses.begin() + 1, address("", "empty"));
    n.addresses.push_back(address("10.0.0.99", "late"));
    std::snprintf(n.m->preferred_ip, sizeof n.m->preferred_ip, "10.0.0.4");
    np_refresh_host_ip(n.m.get());
    EXPECT_EQ(n.m->np_address_count, 4);  // the first eight answers hold four addresses
    // The preferred address is in the list, so it wins over the first entry.
    EXPECT_STREQ(n.m->detected_ip, "10.0.0.4");

    n.addresses.clear();
    // With no list, the primary address becomes the single entry under a made-up label, and is
    // taken as the preferred one too.
    n.primary = "192.168.0.7";
    n.m->preferred_ip[0] = '\0';
    np_refresh_host_ip(n.m.get());
    ASSERT_EQ(n.m->np_address_count, 1);
    EXPECT_STREQ(n.m->np_addresses[0].label, "Local network");
    EXPECT_STREQ(n.m->detected_ip, "192.168.0.7");
    EXPECT_STREQ(n.m->preferred_ip, "192.168.0.7");

    n.primary.clear();
    np_refresh_host_ip(n.m.get());
    EXPECT_EQ(n.m->np_address_count, 0);
    // This word is stored where an address would be, so np_host_can_create has to know it and
    // refuse.
    EXPECT_STREQ(n.m->detected_ip, "Unavailable");
    EXPECT_FALSE(np_host_can_create(n.m.get()));
}

TEST(NetplayNetworkSettings, GuestPortSkipsBusyPorts) {
    PortHolder held;
    // The first part expects exactly 7779, so both ports must be free before the test takes 7778.
    if (!np_udp_port_free(7778) || !np_udp_port_free(7779)) GTEST_SKIP() << "ports 7778/7779 in use on this machine";
    ASSERT_TRUE(held.hold(7778));
    char bind[64];
    ASSERT_EQ(launcher_udp_prepare_guest_bind(bind), 0);
    EXPECT_STREQ(bind, "0.0.0.0:7779");
    // With 7778 already held this makes 32 busy ports, 7778 to 7809, and the search gives up
    // there.
    for (int p = 7779; p <= 7809; ++p)
        if (!held.hold(p)) GTEST_SKIP() << "port " << p << " in use on this machine";
    EXPECT_EQ(launcher_udp_prepare_guest_bind(bind), -1);

    Net n;
    n.lobby("abc", "Room");
    n.m->lobby_selected = 0;
    // The ports are still held, so the join has to stop before the back end is asked.
    np_join_selected(n.m.get());
    EXPECT_STREQ(n.m->np_status, "No free UDP port near 7778. Try again.");
    EXPECT_EQ(n.np.calls("join"), 0);
}

// ---- Host modal ----

TEST(NetplayHostModal, CreateIsEnabledOnlyForAPortAndAnAddress) {
    Net n;
    // 65535 is the highest port accepted, while 0, 65536, trailing letters and an empty text are
    // refused. The two words in the address column are texts the field may hold when there is no
    // address yet.
    struct Case {
        const char* port;
        const char* ip;
        bool ok;
    } cases[] = {{"0", "10.0.0.1", false},       {"65536", "10.0.0.1", false}, {"7a", "10.0.0.1", false},
                 {"", "10.0.0.1", false},        {"65535", "10.0.0.1", true},  {"7777", "Unavailable", false},
                 {"7777", "Detecting...", false}, {"7777", "", false}};
    for (const Case& c : cases) {
        std::snprintf(n.m->preferred_port, sizeof n.m->preferred_port, "%s", c.port);
        std::snprintf(n.m->detected_ip, sizeof n.m->detected_ip, "%s", c.ip);
        EXPECT_EQ(np_host_can_create(n.m.get()), c.ok) << c.port << " " << c.ip;
    }
    n.m->host.netplay_enabled = 0;
    EXPECT_FALSE(np_host_can_create(n.m.get()));
}

TEST(NetplayHostModal, PortsAndBackEndAnswers) {
    Net n;
    // The 33 ports have three uses: base is busy from the start, base + 1 to base + 31 are taken
    // later, and base + 32 stays free for the back end's own answers.
    const int base = free_range(33);
    ASSERT_GT(base, 0);
    std::snprintf(n.m->preferred_port, sizeof n.m->preferred_port, "%d", base);
    PortHolder held;
    ASSERT_TRUE(held.hold(base));

    n.m->np_host_lan = 1;  // a LAN room keeps its port
    n.m->np_host_modal_open = 1;
    np_host_create(n.m.get());
    char want[160];
    std::snprintf(want, sizeof want, "Port %d is already in use. Choose a different port for this LAN lobby.", base);
    // A LAN room does not move to another port, so the message asks for a different one and the
    // back end is not called.
    EXPECT_STREQ(np_host_status(), want);
    EXPECT_EQ(n.np.calls("create"), 0);

    n.m->np_host_lan = 0;  // an online room moves to the next free port and keeps it
    np_host_create(n.m.get());
    // base is held, so the next port is used. It also replaces the preferred port in the model and
    // in the settings file.
    EXPECT_EQ(n.last_create_address, "192.168.1.5:" + std::to_string(base + 1));
    EXPECT_EQ(std::string(n.m->preferred_port), std::to_string(base + 1));
    EXPECT_EQ(n.m->np_host_modal_open, 0);
    EXPECT_EQ(n.m->np_lan_lobby, 1) << "not connected to the lobby server";
    EXPECT_TRUE(drawn_text_has(test_read_file(np_network_settings_path()), "preferred_port=" + std::to_string(base + 1)));

    std::snprintf(n.m->preferred_port, sizeof n.m->preferred_port, "%d", base);
    // Now base to base + 31 are busy, 32 ports in all. Creation fails although base + 32 is free,
    // so the search ends before reaching it.
    for (int p = base + 1; p <= base + 31; ++p) ASSERT_TRUE(held.hold(p));
    np_host_create(n.m.get());
    std::snprintf(want, sizeof want, "No free UDP port near %d. Try again.", base);
    EXPECT_STREQ(np_host_status(), want);

    // This port passes the probe, so the failures below come from the back end's answer and not
    // from the search.
    std::snprintf(n.m->preferred_port, sizeof n.m->preferred_port, "%d", base + 32);
    struct Answer {
        int answer;
        int lan;
        // -4 is the back end's own "port busy" and is worded by kind of room, as the probe's
        // messages are. Another nonzero answer gets the general text.
        std::string status;
    } answers[] = {{-4, 1, "Port " + std::to_string(base + 32) + " is already in use. Choose a different port for this LAN lobby."},
                   {-4, 0, "No free UDP port near " + std::to_string(base + 32) + ". Try again."},
                   {3, 0, "Could not create lobby."}};
    for (const Answer& a : answers) {
        n.create_answer = a.answer;
        n.m->np_host_lan = uint8_t(a.lan);
        n.m->np_host_modal_open = 1;
        np_host_create(n.m.get());
        EXPECT_EQ(np_host_status(), a.status);
        // A failed attempt keeps the modal open, so the host can change the port and try again.
        EXPECT_EQ(n.m->np_host_modal_open, 1);
    }
    n.name_refused = 1;
    std::snprintf(n.m->lobby_name, sizeof n.m->lobby_name, "Bad");
    // The count must not move: a refused name is caught before create_lobby is called.
    const int before = n.np.calls("create");
    np_host_create(n.m.get());
    EXPECT_STREQ(n.m->np_host_error, "That lobby name can't be used. Please rename the lobby.");
    EXPECT_EQ(n.np.calls("create"), before);
}

TEST(NetplayHostModal, PlayerCountChoices) {
    Net n;
    // Even a game for one player gets a room of two, the smallest that makes a lobby.
    n.m->host.player_count = 1;
    n.m->np_host_modal_open = 1;
    std::string text = n.draw(draw_netplay_host_modal);
    EXPECT_TRUE(drawn_text_has(text, "Host Lobby"));
    EXPECT_TRUE(drawn_text_has(text, "(this game is 2-player)"));
    EXPECT_EQ(n.m->np_host_max_players, 2);
    n.room_size = 12;
    // 9 is below the back end's 12 but comes back as 8, so the modal has an upper limit of its
    // own.
    n.m->np_host_max_players = 9;
    n.draw(draw_netplay_host_modal);
    EXPECT_EQ(n.m->np_host_max_players, 8);

    n.room_size = -1;
    n.m->host.player_count = 4;
    n.m->np_host_lan = 1;
    // The back end's room size replaces the game's four players, with separate answers for LAN and
    // online. The choice of 8 left from above must drop to 2 because the LAN box is ticked.
    n.np.table.room_size = [](void*, int lan) { return lan ? 2 : 6; };
    text = n.draw(draw_netplay_host_modal);
    EXPECT_TRUE(drawn_text_has(text, "(LAN / Direct IP rooms are 2-player)"));
    EXPECT_TRUE(drawn_text_has(text, "Host online for up to 6 players."));
    EXPECT_EQ(n.m->np_host_max_players, 2);
}

TEST(NetplayHostModal, AnAddressChoiceIsStoredAtOnce) {
    Net n;
    n.addresses = {address("10.1.1.1", "Wi-Fi"), address("10.2.2.2", "")};
    np_refresh_host_ip(n.m.get());
    n.m->np_host_modal_open = 1;
    EXPECT_TRUE(drawn_text_has(n.draw(draw_netplay_host_modal), "10.1.1.1 (Wi-Fi)"));
    n.click("##host_ip", draw_netplay_host_modal);
    // The click above opened the list; this extra frame draws its rows, so the next click can find
    // their rectangles.
    n.ui.frame([&] { draw_netplay_host_modal(n.m.get(), &n.ui.theme); });
    n.click("10.2.2.2", draw_netplay_host_modal);
    EXPECT_STREQ(n.m->detected_ip, "10.2.2.2");
    // The file is written by the choice itself, as Create has not been pressed. lobby_url is empty
    // because the model has none.
    EXPECT_EQ(test_read_file(np_network_settings_path()), "lobby_url=\npreferred_ip=10.2.2.2\npreferred_port=7777\n");
}

// ---- Pages ----

TEST(NetplayPages, NoTableShowsOnlineUnavailableAndLanLeadsToTheBrowser) {
    Net n;
    // The table stays attached, but without the flag the pages must behave as if there were none.
    n.m->host.netplay_enabled = 0;
    const std::string text = n.draw(draw_netplay_mode_page);
    EXPECT_TRUE(drawn_text_has(text, "Online play is not available in this build."));
    n.click("card:online", draw_netplay_mode_page);
    // The card is disabled, so the click leaves the view at its starting value.
    EXPECT_EQ(n.m->view, 0);
    n.click("card:lan", draw_netplay_mode_page);
    EXPECT_EQ(n.m->view, kViewLobbyBrowser);
    EXPECT_EQ(n.m->np_mode, 1);
    // Just line breaks may come back: without a table the browser page draws no text.
    EXPECT_EQ(n.ui.frame_text([&] { draw_netplay(n.m.get(), &n.ui.theme); }).find_first_not_of('\n'),
              std::string::npos);
}

TEST(NetplayPages, SavedSignInIsCheckedForFiveSeconds) {
    Net n;
    n.with_auth();
    n.auth = 1;
    std::string text = n.draw(draw_netplay_mode_page);
    EXPECT_TRUE(drawn_text_has(text, "Checking your saved sign-in"));
    n.click("card:online", draw_netplay_mode_page);
    EXPECT_EQ(n.m->view, 0) << "disabled while checking";
    // The check began with the first draw at 0. Exactly five seconds still counts as checking; 5.5
    // is past the limit.
    s_now = 5.0;
    EXPECT_FALSE(drawn_text_has(n.draw(draw_netplay_mode_page), "Still checking"));
    s_now = 5.5;
    text = n.draw(draw_netplay_mode_page);
    EXPECT_TRUE(drawn_text_has(text, "Find players on the lobby server."));
    EXPECT_TRUE(drawn_text_has(text, "Still checking your saved sign-in. Online play requires sign-in."));
    n.click("card:online", draw_netplay_mode_page);
    // When the check has run out, the card leads to the sign-in page and not straight to the
    // browser.
    EXPECT_EQ(n.m->view, kViewNetplayPage);

    // Once signed in, the same card skips the sign-in page, switches to online mode and says that
    // it is connecting.
    n.auth = 2;
    n.m->view = kViewNetplayMode;
    n.click("card:online", draw_netplay_mode_page);
    EXPECT_EQ(n.m->view, kViewLobbyBrowser);
    EXPECT_EQ(n.m->np_mode, 2);
    EXPECT_STREQ(n.m->np_status, "Connecting to lobby server\u2026");
}

TEST(NetplayPages, SignInPageRetriesAfterTenSeconds) {
    Net n;
    n.with_auth();
    n.auth = 1;
    ShimRect r;
    EXPECT_TRUE(drawn_text_has(n.draw(draw_netplay_signin_page), "Waiting for Discord"));
    EXPECT_FALSE(shim_item_rect("Retry Discord Sign In", &r));
    // The wait started at the first draw, so 10.5 is just past ten seconds and the retry button
    // appears.
    s_now = 10.5;
    n.draw(draw_netplay_signin_page);
    EXPECT_TRUE(shim_item_rect("Retry Discord Sign In", &r));
    n.click("Retry Discord Sign In", draw_netplay_signin_page);
    EXPECT_EQ(n.np.calls("begin_sign_in"), 1);
    // The clock has not moved, so the button can vanish only because the retry restarted the wait
    // from 10.5.
    n.draw(draw_netplay_signin_page);
    EXPECT_FALSE(shim_item_rect("Retry Discord Sign In", &r)) << "the wait starts again";

    n.auth = 2;
    // The page moves on by itself when it is drawn with a finished sign-in; no click is needed.
    n.draw(draw_netplay_signin_page);
    EXPECT_EQ(n.m->view, kViewLobbyBrowser);
    EXPECT_STREQ(n.m->np_status, "Connecting to lobby server\u2026");
}

TEST(NetplayPages, WithoutAuthStateOnlineStaysOnTheSignInPage) {
    // No with_auth() here: with no way to learn the sign-in state, online mode must send the
    // player from the browser to the sign-in page.
    Net plain;
    plain.m->np_mode = 2;
    plain.m->view = kViewLobbyBrowser;
    plain.draw(draw_netplay);
    EXPECT_EQ(plain.m->view, kViewNetplayPage);
}

TEST(NetplayBrowser, RowsAndLayout) {
    Net n;
    n.m->np_mode = 1;
    EXPECT_TRUE(drawn_text_has(n.draw(draw_netplay), "No lobbies yet - host one."));
    n.lobby("a", "");
    // The reference is used up before the next lobby() call, which may move the vector's contents.
    NpLobbyInfo& psx = n.lobby("b", "Duel");
    psx.kind = 1;
    psx.locked = 1;
    psx.latency_ms = -1;
    n.lobby("c", "Est").latency_ms = 40;
    // An estimated time is shown with "~" in front, hence "~40 ms" below.
    n.lobbies.back().latency_estimated = 1;
    n.lobby("d", "Zero").latency_ms = 0;
    const std::string text = n.draw(draw_netplay);
    EXPECT_TRUE(drawn_text_has(text, "Unnamed lobby"));
    EXPECT_TRUE(drawn_text_has(text, "Duel  [PSX-Link] [locked]"));
    EXPECT_TRUE(drawn_text_has(text, "~40 ms"));
    EXPECT_TRUE(drawn_text_has(text, "0 ms"));

    // The players column from 880 wide, the server chat above 430 high (online and connected).
    n.m->np_mode = 2;
    n.with_auth();
    n.auth = 2;
    n.connected = 1;
    n.np.table.online_player_count = [](void*) { return 0; };
    n.np.table.online_player_get = [](void*, int, NpOnlinePlayer*) { return 0; };
    n.np.with_chat();
    // The server chat borrows the lobby chat's callbacks, so with_chat() has to run first to fill
    // them in.
    n.np.table.server_chat_send = n.np.table.lobby_chat_send;
    n.np.table.server_chat_count = n.np.table.lobby_chat_count;
    n.np.table.server_chat_get = n.np.table.lobby_chat_get;
    // The 16 is the part of the display the page does not count. A display 895 wide has 879 to use
    // and shows no players column, while 896 has 880 and shows it. The chat needs more than 430 in
    // height, so 430 itself leaves it out and 431 brings it in.
    struct Size {
        float w, h;
        bool players, chat;
    } sizes[] = {{879 + 16, 800, false, true}, {880 + 16, 800, true, true}, {1280, 430 + 16, true, false},
                 {1280, 431 + 16, true, true}};
    for (const Size& s : sizes) {
        ImGui::GetIO().DisplaySize = ImVec2(s.w, s.h);
        const std::string page = n.draw(draw_netplay);
        EXPECT_EQ(drawn_text_has(page, "PLAYERS ONLINE"), s.players) << s.w << "x" << s.h;
        EXPECT_EQ(drawn_text_has(page, "SERVER CHAT"), s.chat) << s.w << "x" << s.h;
    }
}

TEST(NetplayBrowser, JoiningAnswersAndTheConnectingStatus) {
    Net n;
    n.m->np_mode = 1;
    n.lobby("lan:10.0.0.8:7777", "Lan").max_players = 4;
    n.lobby("srv1", "Online").max_players = 0;
    // One free guest port is enough, since the join takes whichever it finds; the test is skipped
    // when both are busy.
    if (!np_udp_port_free(7778) && !np_udp_port_free(7779)) GTEST_SKIP() << "guest ports in use";
    // -3 has its own message, which points to the server list. Another nonzero answer, such as 2,
    // gets the general one.
    struct Case {
        int row, answer;
        const char* status;
    } cases[] = {{0, -3, "No LAN/Direct IP lobby at that address. If the host is online, join from the server list."},
                 {0, 2, "Could not join lobby."}};
    for (const Case& c : cases) {
        n.join_answer = c.answer;
        n.m->lobby_selected = c.row;
        np_join_selected(n.m.get());
        EXPECT_STREQ(n.m->np_status, c.status);
    }
    n.join_answer = 0;
    n.m->np_status[0] = '\0';
    np_join_selected(n.m.get());
    // The "lan:" in front of the id makes this a LAN lobby, and the address is stored without it.
    // The room size of 4 comes from the selected row.
    EXPECT_EQ(n.m->np_lan_lobby, 1);
    EXPECT_STREQ(n.m->np_lan_address, "10.0.0.8:7777");
    EXPECT_EQ(n.m->np_room_max_players, 4);
    EXPECT_EQ(n.last_join_bind.rfind("0.0.0.0:", 0), 0u);
    n.m->lobby_selected = 1;
    np_join_selected(n.m.get());
    // A join through the server must clear what the LAN join left behind. This row gives 0 as its
    // size, which becomes 2.
    EXPECT_EQ(n.m->np_lan_lobby, 0);
    EXPECT_STREQ(n.m->np_lan_address, "");
    EXPECT_EQ(n.m->np_room_max_players, 2);
    // The list has two rows, so row 5 stands for a selection that has outlived its lobby.
    n.m->lobby_selected = 5;
    np_join_selected(n.m.get());
    EXPECT_STREQ(n.m->np_status, "Selected lobby is no longer available.");

    // Online: the first visit connects; afterwards only a status still "Connecting" is replaced.
    Net o;
    o.with_auth();
    o.auth = 2;
    o.m->np_mode = 2;
    // Single frames rather than draw(), because each frame moves the connection on a step. The
    // first connects and says so; the second finds the back end neither connected nor connecting
    // and reports failure. draw() would run both and hide the first status.
    o.ui.frame([&] { draw_netplay(o.m.get(), &o.ui.theme); });
    EXPECT_EQ(o.np.calls("connect"), 1);
    EXPECT_STREQ(o.m->np_status, "Connecting to lobby server\u2026");
    o.ui.frame([&] { draw_netplay(o.m.get(), &o.ui.theme); });
    EXPECT_STREQ(o.m->np_status, "Could not reach lobby server.");
    std::snprintf(o.m->np_status, sizeof o.m->np_status, "Lobby error: x");
    o.ui.frame([&] { draw_netplay(o.m.get(), &o.ui.theme); });
    EXPECT_STREQ(o.m->np_status, "Lobby error: x");
}

// ---- Modals ----

TEST(NetplayModals, PlayerNameRenamesTheDefaultLobbyName) {
    Net n;
    std::snprintf(n.m->settings.player_name, sizeof n.m->settings.player_name, "Ann");
    // This is the name built from the old player name, so it follows the change to Bob. "Friday
    // games" below was chosen by hand and must survive a rename.
    std::snprintf(n.m->lobby_name, sizeof n.m->lobby_name, "Ann's Lobby");
    std::snprintf(n.m->np_name_edit, sizeof n.m->np_name_edit, "Bob");
    ASSERT_TRUE(np_save_player_name(n.m.get(), false));
    EXPECT_STREQ(n.m->settings.player_name, "Bob");
    EXPECT_STREQ(n.m->lobby_name, "Bob's Lobby");
    EXPECT_EQ(n.last_player_name, "Bob");
    std::snprintf(n.m->lobby_name, sizeof n.m->lobby_name, "Friday games");
    std::snprintf(n.m->np_name_edit, sizeof n.m->np_name_edit, "Cy");
    ASSERT_TRUE(np_save_player_name(n.m.get(), false));
    EXPECT_STREQ(n.m->lobby_name, "Friday games");

    n.account_rename = 1;  // the back end refuses the account rename: nothing changes
    std::snprintf(n.m->np_name_edit, sizeof n.m->np_name_edit, "Dee");
    // The text typed stays out of the settings, and the reason goes to the modal's own error line.
    EXPECT_FALSE(np_save_player_name(n.m.get(), true));
    EXPECT_STREQ(n.m->settings.player_name, "Cy");
    EXPECT_STREQ(n.m->np_name_error, "That name can't be used. Please pick another one.");

    // Cancel with no name at all goes back to the dashboard and lets the browser ask again.
    n.m->settings.player_name[0] = '\0';
    n.m->np_name_modal_open = 1;
    n.m->np_name_prompted = 1;
    n.m->view = kViewLobbyBrowser;
    n.draw(draw_netplay_player_modal);
    n.click("Cancel", draw_netplay_player_modal);
    EXPECT_EQ(n.m->view, kViewDashboard);
    EXPECT_EQ(n.m->np_name_prompted, 0);
    EXPECT_EQ(n.m->np_name_modal_open, 0);
}

TEST(NetplayModals, AutomatchAndMatchFound) {
    Net n;
    n.m->np_automatch_open = 1;
    EXPECT_TRUE(drawn_text_has(n.draw(draw_netplay_automatch_modal), "This server has no automatch queues."));
    // The queue window is shut again, so what is drawn next comes from the found match alone.
    n.m->np_automatch_open = 0;
    n.automatch = 2;
    std::snprintf(n.match.opponent, sizeof n.match.opponent, "Rival");
    // The countdown takes the warning colour from five seconds down; six is the last value in the
    // normal colour.
    struct Case {
        int seconds;
        bool warn;
    } cases[] = {{5, true}, {6, false}};
    for (const Case& c : cases) {
        n.match.decline_seconds = c.seconds;
        n.ui.frame([&] { draw_netplay_automatch_modal(n.m.get(), &n.ui.theme); });
        const std::vector<ImGuiFrames::Glyph> glyphs =
            n.ui.frame_glyphs([&] { draw_netplay_automatch_modal(n.m.get(), &n.ui.theme); });
        // Spaces leave no glyph behind, so the wanted text is written without them, for example
        // "Auto-declinesin5s".
        const std::string want = "Auto-declinesin" + std::to_string(c.seconds) + "s";
        std::string all;
        // One character per glyph, with "?" for those outside ASCII, so a position in this text is
        // also the index of its glyph.
        for (const auto& g : glyphs) all += char(g.codepoint < 128 ? g.codepoint : '?');
        const size_t at = all.find(want);
        ASSERT_NE(at, std::string::npos) << all;
        const ImU32 warn = ImGui::ColorConvertFloat4ToU32(
            ImVec4(n.ui.theme.warn.r, n.ui.theme.warn.g, n.ui.theme.warn.b, n.ui.theme.warn.a));
        // The first letter's colour stands for the whole line; the theme's colour is packed the
        // same way so the two can be compared.
        EXPECT_EQ(glyphs[at].col == warn, c.warn) << c.seconds;
    }
    // When the back end no longer reports a match, the popup must close without a click.
    n.automatch = 0;
    n.ui.frame([&] { draw_netplay_automatch_modal(n.m.get(), &n.ui.theme); });
    EXPECT_EQ(n.m->np_match_popup_open, 0);
}

TEST(NetplayModals, ReportReasonAndAnswers) {
    Net n;
    n.m->np_report_open = 1;
    // A reason outside the list has to fall back to the first one, Harassment, before it is drawn
    // or sent.
    n.m->np_report_reason = 9;
    std::snprintf(n.m->np_report_message_id, sizeof n.m->np_report_message_id, "m7");
    EXPECT_TRUE(drawn_text_has(n.draw(draw_netplay_report_modal), "Harassment"));
    EXPECT_EQ(n.m->np_report_reason, 0);
    n.report_answer = 1;
    n.click("Send Report", draw_netplay_report_modal);
    // The back end gets the number of messages and the short name of the reason, not the label on
    // screen.
    EXPECT_EQ(n.np.log.back(), "report 1 harassment");
    EXPECT_STREQ(n.m->np_report_status, "Could not send the report. Are you still connected?");
    // A failed report leaves the window open with its error, so the same report can be sent again.
    // Success, below, closes it and moves the message to the status line.
    EXPECT_EQ(n.m->np_report_open, 1);
    n.report_answer = 0;
    n.draw(draw_netplay_report_modal);
    n.click("Send Report", draw_netplay_report_modal);
    EXPECT_EQ(n.m->np_report_open, 0);
    EXPECT_STREQ(n.m->np_status, "Report sent to the moderation queue.");
}

}  // namespace
