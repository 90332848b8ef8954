// The match start's timing settings, the start's answers and the take-over of an agreed match.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/netplay/match_start.h"
#include "tests/launcher/fake_netplay.h"

namespace {

struct Match {
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    std::vector<NpLobbyMember> members;
    int start_answer = 0, ready = 0, backend_rollback = 1, launch_enabled = 1;
    VantorLauncherCModProvider provider{};
    int apply_answer = 1;
    std::string apply_path, provider_error;

    static Match* of(void* ud) { return static_cast<Match*>(FakeNetplay::of(ud)->owner); }
    Match() {
        np.owner = this;
        np.attach(m.get());
        m->np_rollback = 1;
        m->np_input_delay = 6;
        m->np_prediction = 10;
        auto& t = np.table;
        t.member_count = [](void* ud) { return static_cast<int>(of(ud)->members.size()); };
        t.member_get = [](void* ud, int i, NpLobbyMember* out) { return *out = of(ud)->members.at(i), 1; };
        t.set_rollback_enabled = [](void* ud, int on) { of(ud)->np.log.push_back("set_rollback " + std::to_string(on)); };
        t.rollback_enabled = [](void* ud) { return of(ud)->backend_rollback; };
        t.set_input_delay = [](void* ud, int d) { of(ud)->np.log.push_back("D " + std::to_string(d)); };
        t.set_prediction_window = [](void* ud, int p) { of(ud)->np.log.push_back("P " + std::to_string(p)); };
        t.start_match = [](void* ud, LauncherSettingsRecord*) { return of(ud)->start_answer; };
        t.launch_ready = [](void* ud) { return of(ud)->ready; };
        t.launch_info = [](void* ud, NpLaunchRecord* out) {
            out->enabled = of(ud)->launch_enabled;
            out->slot = 1;
            out->input_delay = 7;
            out->back_end_b[99] = 0x5a;
            return 1;
        };
        t.clear_launch = [](void* ud) { of(ud)->np.log.push_back("clear_launch"); };
        provider.user_data = this;
        provider.apply_lobby_mods = [](void* ud, const char* path) {
            Match* mt = static_cast<Match*>(ud);
            mt->apply_path = path;
            mt->np.log.push_back("apply_lobby_mods");
            return mt->apply_answer;
        };
        provider.last_error = [](void* ud) { return static_cast<Match*>(ud)->provider_error.c_str(); };
    }
    void peer_rtt(int rtt) {
        NpLobbyMember peer{};
        peer.seat = 1;
        peer.rtt_ms = rtt;
        NpLobbyMember me{};
        me.is_local = 1;
        me.rtt_ms = 9999;
        members = {me, peer};
    }
    void verified_rom() {
        m->rom_loaded = 1;
        m->rom_state = kVerdictVerified;
        std::snprintf(m->size_text, sizeof m->size_text, "1.0 MiB");
        std::snprintf(m->rom_path, sizeof m->rom_path, "/games/gridholt.bin");
    }
    std::string sent(const char* prefix) const {
        std::string last;
        for (const std::string& s : np.log)
            if (s.rfind(prefix, 0) == 0) last = s;
        return last;
    }
};

TEST(MatchStart, AutomaticDelayAndPrediction) {
    struct Case {
        bool rollback;
        int rtt, d, p;  // p 0: nothing sent
    };
    const Case cases[] = {{true, 0, 4, 8},      {true, 49, 4, 8},   {true, 50, 5, 9},       {true, 119, 7, 11},
                          {true, 200, 10, 14},  {false, 0, 4, 0},   {false, 1, 4, 0},       {false, 17, 5, 0},
                          {false, 283, 20, 0},  {false, 1000000, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rollback << " rtt " << c.rtt);
        Match t;
        t.m->np_rollback = c.rollback;
        t.backend_rollback = c.rollback;
        t.peer_rtt(c.rtt);
        EXPECT_EQ(np_lobby_start(t.m.get(), &t.np.table), 1);
        EXPECT_EQ(t.sent("D "), "D " + std::to_string(c.d));
        EXPECT_EQ(t.m->np_input_delay, c.d);
        EXPECT_EQ(t.sent("P "), c.p ? "P " + std::to_string(c.p) : std::string());
        EXPECT_STREQ(t.m->np_status, "Starting match\u2026");
    }
}

TEST(MatchStart, ManualSettings) {
    for (int d : {2, 20}) {
        Match t;
        t.m->np_manual_delay = 1;
        t.m->np_input_delay = d;
        t.peer_rtt(300);
        np_lobby_start(t.m.get(), &t.np.table);
        EXPECT_EQ(t.sent("D "), "");
        EXPECT_EQ(t.sent("P "), d == 2 ? "P 6" : "P 16");
    }
    Match t;
    t.m->np_manual_prediction = 1;
    np_lobby_start(t.m.get(), &t.np.table);
    EXPECT_EQ(t.sent("P "), "");
    EXPECT_EQ(t.m->np_prediction, 10);
}

TEST(MatchStart, AcceptedStartLaunchesInTheSameFrameAndRefusalsSaySo) {
    Match t;
    t.verified_rom();
    t.ready = 1;
    EXPECT_EQ(np_lobby_start(t.m.get(), &t.np.table), 1);
    EXPECT_STREQ(t.m->np_status, "");
    EXPECT_EQ(t.m->action, kActionPlay);

    Match r;
    r.start_answer = 3;
    EXPECT_EQ(np_lobby_start(r.m.get(), &r.np.table), 0);
    EXPECT_STREQ(r.m->np_status, "Could not start lobby (need at least two players, or server rejected start).");
    r.np.table.start_match = nullptr;
    r.m->np_status[0] = '\0';
    EXPECT_EQ(np_lobby_start(r.m.get(), &r.np.table), 0);
    EXPECT_NE(r.m->np_status[0], '\0');
}

TEST(MatchLaunch, RefusedWithoutAVerifiedImage) {
    Match t;
    testing::internal::CaptureStderr();
    np_try_launch(t.m.get());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("netplay: launch refused: no verified ROM selected\n"), std::string::npos);
    EXPECT_STREQ(t.m->np_status, "Cannot start: select your ROM first.");
    EXPECT_EQ(t.np.calls("clear_launch"), 1);
    EXPECT_EQ(t.m->action, kActionNone);
}

TEST(MatchLaunch, DisabledRecordIsIgnored) {
    Match t;
    t.launch_enabled = 0;
    np_try_launch(t.m.get());
    EXPECT_EQ(t.np.calls("clear_launch"), 0);
    EXPECT_STREQ(t.m->np_status, "");
}

double s_now = 100.0;
double test_clock() { return s_now; }

TEST(MatchLaunch, FailedModApplyStaysPendingAndRetriesOncePerSecond) {
    g_np_clock = test_clock;
    Match t;
    t.verified_rom();
    t.m->host.mod_provider = &t.provider;
    t.apply_answer = 0;
    t.provider_error = "missing archive";
    np_try_launch(t.m.get());
    EXPECT_STREQ(t.m->np_status, "Cannot start: missing archive");
    EXPECT_STREQ(t.m->notice, "missing archive");
    EXPECT_EQ(t.apply_path, "/games/gridholt.bin");
    np_try_launch(t.m.get());  // the same second: not asked again
    EXPECT_EQ(t.np.calls("apply_lobby_mods"), 1);
    EXPECT_EQ(t.np.calls("clear_launch"), 0);
    s_now += 1.5;
    t.provider_error.clear();
    np_try_launch(t.m.get());
    EXPECT_EQ(t.np.calls("apply_lobby_mods"), 2);
    EXPECT_STREQ(t.m->np_status, "Cannot start: The mod operation failed.");

    s_now += 1.5;
    t.apply_answer = 1;
    np_try_launch(t.m.get());
    EXPECT_EQ(t.np.calls("clear_launch"), 1);
    EXPECT_EQ(t.m->action, kActionPlay);
    EXPECT_EQ(t.m->np_launch.slot, 1);
    EXPECT_EQ(t.m->np_launch.input_delay, 7);
    EXPECT_EQ(t.m->np_launch.back_end_b[99], 0x5a);  // the record is kept byte for byte
    g_np_clock = nullptr;
}

}  // namespace
