// The automation script's netplay steps over a fake back end: their answers, what they hand the
// back end and the lines they print. "host=" binds a UDP port and closes it; nothing is sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/netplay/netplay_commands.h"
#include "launcher/netplay/netplay_network.h"
#include "tests/launcher/fake_netplay.h"

namespace {

// Sends text commands one at a time through np_debug_lan_command and checks the number returned,
// the calls the fake back end logs, the model fields changed and the text on stderr. The fixture
// owns the model, the fake and the answers its table callbacks give, so a test moves the pretend
// lobby on by changing a field between two commands. An answer of 1 means done or condition met, 0
// means not yet, and -1 means refused. The constructor attaches the fake before a command runs,
// because a model without a table is refused outright.
struct Commands {
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    std::vector<NpLobbyMember> members;
    int in_lobby = 0, host = 0, start_answer = 0;
    std::string created;

    // The callbacks capture nothing, so they reach all state through ud: it leads to the
    // FakeNetplay, whose owner the constructor points at this fixture. The fixture must therefore
    // stay at one address while it is in use.
    static Commands* of(void* ud) { return static_cast<Commands*>(FakeNetplay::of(ud)->owner); }
    Commands() {
        np.owner = this;
        np.attach(m.get());
        m->host.player_count = 2;
        m->np_rollback = 1;
        m->np_input_delay = 6;
        m->np_prediction = 10;
        auto& t = np.table;
        t.poll = [](void* ud) { of(ud)->np.log.push_back("poll"); };
        t.in_lobby = [](void* ud) { return of(ud)->in_lobby; };
        t.local_is_host = [](void* ud) { return of(ud)->host; };
        t.member_count = [](void* ud) { return int(of(ud)->members.size()); };
        // The comma expression copies the entry and then answers 1. An index past the list makes
        // at() throw, which fails the test instead of reading stray memory.
        t.member_get = [](void* ud, int i, NpLobbyMember* out) { return *out = of(ud)->members.at(i), 1; };
        t.create_lobby = [](void* ud, const char* name, const char* address, const char*, LauncherSettingsRecord*,
                            int lan, int players) {
            of(ud)->created = std::string(name) + "|" + address + "|" + std::to_string(lan) + "|" +
                              std::to_string(players);
            return 0;
        };
        t.join_lobby = [](void* ud, const char* id, const char*, const char* bind) {
            of(ud)->np.log.push_back(std::string("join ") + id + " " + bind);
            return 0;
        };
        t.start_match = [](void* ud, LauncherSettingsRecord*) { return of(ud)->start_answer; };
        t.set_input_delay = [](void* ud, int d) { of(ud)->np.log.push_back("D " + std::to_string(d)); };
        t.leave_lobby = [](void* ud) { of(ud)->np.log.push_back("leave_lobby"); };
        np.with_chat();
    }
    // The reference points into the members vector, so it is valid just until the next call pushes
    // another entry.
    NpLobbyMember& member(int seat, const char* name, int rtt, int local = 0) {
        NpLobbyMember r{};
        r.seat = seat;
        std::snprintf(r.name, sizeof r.name, "%s", name);
        r.rtt_ms = rtt;
        r.is_local = local;
        r.ready = 1;
        members.push_back(r);
        return members.back();
    }
    int run(const char* cmd) { return np_debug_lan_command(m.get(), cmd); }
};

// "wait-players=2" is well formed, so it gets 0 while the room is empty and 1 once two members are
// seated. 1, 5 and "2x" get -1 whatever the room holds.
TEST(NetplayCommands, ArgumentsOutOfRangeAreRefused) {
    Commands c;
    c.in_lobby = 1;
    struct Case {
        const char* cmd;
        int answer;
    } cases[] = {{"wait-players=1", -1}, {"wait-players=5", -1}, {"wait-players=2x", -1}, {"wait-rtt=60001", -1},
                 {"wait-rtt=", -1},      {"join=,x", -1},        {"join=abc", -1},       {"panel=Chat", -1},
                 {"panel=chat", -1},     {"wait-chat=0", -1},    {"wait-chat=65", -1},   {"bogus", -1},
                 {"wait-start", 0},      {"wait-players=2", 0}};
    for (const Case& k : cases) EXPECT_EQ(c.run(k.cmd), k.answer) << k.cmd;
    // The table has 14 commands, so 14 polls are expected, refused commands included. The count
    // has to be taken before the next run() adds another.
    EXPECT_EQ(c.np.calls("poll"), int(sizeof cases / sizeof cases[0])) << "every command polls first";
    c.member(0, "A", -1, 1);
    c.member(1, "B", 20);
    EXPECT_EQ(c.run("wait-players=2"), 1);

    LauncherModel off{};
    EXPECT_EQ(np_debug_lan_command(&off, "wait-start"), -1) << "no table";
    EXPECT_EQ(np_debug_lan_command(nullptr, "wait-start"), -1);
    EXPECT_EQ(c.run(nullptr), -1);
}

TEST(NetplayCommands, LobbyOnlyCommandsOutsideALobby) {
    Commands c;
    EXPECT_EQ(c.run("leave"), -1);
    EXPECT_EQ(c.run("chat=hi"), -1) << "not a LAN lobby, although the slot exists";
    // Outside a lobby these two answer "not yet" rather than an error, unlike leave and chat
    // above.
    EXPECT_EQ(c.run("play"), 0);
    EXPECT_EQ(c.run("wait-rtt=0"), 0);
    // The LAN flag alone lets chat through; in_lobby is still 0 here.
    c.m->np_lan_lobby = 1;
    EXPECT_EQ(c.run("chat=hi"), 1);
    EXPECT_EQ(c.np.log.back(), "lobby_chat_send hi");

    c.in_lobby = 1;
    // Nonzero values first, so that the zeros checked after leave prove a reset. np_lan_lobby is
    // still 1 from the step above.
    c.m->np_settings_open = c.m->np_mods_open = 1;
    c.m->np_room_max_players = 4;
    EXPECT_EQ(c.run("leave"), 1);
    EXPECT_EQ(c.np.log.back(), "leave_lobby");
    EXPECT_EQ(c.m->np_lan_lobby, 0);
    EXPECT_EQ(c.m->np_settings_open + c.m->np_mods_open, 0);
    EXPECT_EQ(c.m->np_room_max_players, 0);
    EXPECT_EQ(c.m->view, kViewLobbyBrowser);
}

TEST(NetplayCommands, WaitRttNeedsOneKnownPeer) {
    Commands c;
    c.in_lobby = 1;
    c.member(0, "Me", 500, 1);  // the local player's own time is not a peer's
    // -1 is a time not yet measured, so even a threshold of 0 is not met.
    c.member(1, "Peer", -1);
    EXPECT_EQ(c.run("wait-rtt=0"), 0);
    c.members[1].rtt_ms = 35;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run("wait-rtt=0"), 1);
    // The threshold is a minimum: 35 ms meets 0 but not 36. One line is expected for the two
    // captured calls, so the unmet wait prints nothing.
    EXPECT_EQ(c.run("wait-rtt=36"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[dbg] netplay-room peers=1 rtt_ms=35 auto=1 delay=6 backend_delay=-1\n");
}

TEST(NetplayCommands, HostBindsThePortAndJoinUsesTheLanId) {
    Commands c;
    if (!np_udp_port_free(7777)) GTEST_SKIP() << "port 7777 in use on this machine";
    for (const char* address : {"127.0.0.1", "127.0.0.1:0"}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.run((std::string("host=") + address).c_str()), 1) << address;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dbg] netplay-host seated=0 auto=1\n");
        EXPECT_EQ(c.created, std::string("Native LAN check|") + address + "|1|2");
        EXPECT_STREQ(c.m->np_lan_address, address);
        EXPECT_EQ(c.m->np_lan_lobby + c.m->np_host_lan, 2);
        EXPECT_EQ(c.m->view, kViewLobbyBrowser);
        EXPECT_EQ(c.m->np_mode, 1);
    }
    // An overlong address is refused rather than cut; the same goes for the 64-character bind
    // address at the end of the test.
    EXPECT_EQ(c.run(("host=" + std::string(96, 'a')).c_str()), -1);

    // The text before the comma becomes the lobby id with "lan:" in front, and the text after it
    // is the bind address. The model keeps the host address without the prefix.
    EXPECT_EQ(c.run("join=10.0.0.2:7777,0.0.0.0:7778"), 1);
    EXPECT_EQ(c.np.log.back(), "join lan:10.0.0.2:7777 0.0.0.0:7778");
    EXPECT_STREQ(c.m->np_lan_address, "10.0.0.2:7777");
    EXPECT_EQ(c.run(("join=h," + std::string(64, 'b')).c_str()), -1);
}

TEST(NetplayCommands, PlayStartsOnlyForAHostWithTwoSeated) {
    Commands c;
    c.in_lobby = 1;
    // The member entry says host, but the table's local_is_host still answers 0, and that answer
    // decides the refusal.
    c.member(0, "Me", -1, 1).is_host = 1;
    EXPECT_EQ(c.run("play"), -1) << "a guest cannot start";
    c.host = 1;
    EXPECT_EQ(c.run("play"), 0) << "one seated player";
    c.member(1, "Peer", 120);
    EXPECT_EQ(c.run("play"), 0) << "no verified game image here yet";
    c.m->rom_loaded = 1;
    c.m->rom_state = kVerdictVerified;
    std::snprintf(c.m->size_text, sizeof c.m->size_text, "1.0 MiB");
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run("play"), 1);
    // With a peer at 120 ms the automatic delay comes out as 8, replacing the fixture's 6. The
    // same value is printed and handed to the back end as "D 8".
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[dbg] netplay-start rtt_ms=120 auto=1 delay=8 backend_delay=-1 rollback=1\n");
    EXPECT_EQ(c.np.log.back(), "D 8");
    c.start_answer = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.run("play"), -1) << "the back end refused the start";
    // Ends the capture and drops its text; gtest allows one stderr capture at a time.
    testing::internal::GetCapturedStderr();
}

}  // namespace
