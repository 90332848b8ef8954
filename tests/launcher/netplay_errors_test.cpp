// The back end's error codes become one message each, in the right place, and are cleared once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "launcher/netplay/netplay_errors.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Feeds error codes from a fake back end through np_ingest_last_error and checks where each lands
// in the model: the status line for general codes, the error text of an opened modal for the two
// name codes. Fixture joins a fresh model to a fake, and its ingest() places a code and processes
// it in one step. A status code must be cleared in the back end exactly once, while an empty or
// null code must leave both sides alone. The last test leaves the codes aside and checks when
// np_table hands out a table after launcher_model_init.
struct ErrorCase {
    const char* code;
    const char* status_start;  // what np_status begins with
};

// Every status code word, with the start of its message.
const ErrorCase kStatusCases[] = {
    {"password_invalid", "That password can't be used."},
    {"need_players", "Need two players before starting."},
    {"missing_endpoints", "Peer connection info missing \u2014 have guests rejoin"},
    {"ice_not_connected", "Couldn't start: not every player has a connection"},
    {"host_relay_unproven", "Couldn't start through the host: a guest hasn't proven"},
    {"host_relay_spectators", "A match carried by the host can't include spectators."},
    {"relay_unavailable", "Couldn't start through the host. A guest can't reach your port"},
    {"host_slot_fixed", "Host stays in seat 1."},
    {"not_host", "Only the host can start the match."},
    {"not_all_ready", "Lobby server is outdated (ready gate)."},
    {"connect_timeout_ice", "Online connection timed out."},
    {"connect_timeout_lan", "LAN connection timed out."},
    {"peer_disconnected", "The other player stopped responding."},
    {"transport_unavailable", "Online transport could not start."},
    {"netplay_start_failed", "Netplay could not start."},
    {"disc_mismatch", "Disc dump does not match the host"},
    {"version_mismatch", "Game version does not match the lobby."},
    {"game_mismatch", "This lobby is for a different game."},
    {"peer_needs_mods", "Cannot start yet: a player is missing mods"},
    {"peer_not_ready", "Cannot start yet: a player has not selected their copy"},
    {"local_not_ready", "Cannot start yet: select your copy of the game first."},
    {"peer_needs_files", "Cannot start yet: a player has not selected the files"},
    {"need_mods", "This lobby needs mods you do not have."},
    {"mod_offer_too_large", "Too many mods installed to announce"},
    {"cooldown", "Matchmaking: Cooldown For Declining"},
    {"NEED_PLAYERS", "Lobby error: NEED_PLAYERS"},
    {"%s%n", "Lobby error: %s%n"},
};

struct Fixture {
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    Fixture() {
        np.with_errors();
        np.attach(m.get());
        // A known name lets the tests tell codes that leave it alone from name_rejected, which
        // empties it.
        std::snprintf(m->settings.player_name, sizeof m->settings.player_name, "Ada");
    }
    // Earlier status text is not reset here, so a test can ingest twice on one fixture and see
    // what the second code does to the first message.
    void ingest(const char* code) {
        np.error_code = code;
        np_ingest_last_error(m.get(), &np.table);
    }
};

TEST(NetplayErrors, EveryCodeWritesItsStatusAndClearsOnce) {
    for (const ErrorCase& c : kStatusCases) {
        SCOPED_TRACE(c.code);
        // A new fixture for every row keeps the clear count at one and stops an earlier message
        // from passing for this one.
        Fixture f;
        f.ingest(c.code);
        // rfind with position 0 can match just at the start, so this is a "starts with" test and
        // the end of a message may vary. The last two rows are unknown codes: NEED_PLAYERS shows
        // that case matters, and %s%n that a code is shown as text and not used as a format.
        EXPECT_EQ(std::string(f.m->np_status).rfind(c.status_start, 0), 0u) << f.m->np_status;
        EXPECT_EQ(f.np.calls("clear_last_error"), 1);
        EXPECT_STREQ(f.m->settings.player_name, "Ada");
        EXPECT_FALSE(f.m->np_name_modal_open);
        EXPECT_FALSE(f.m->np_host_modal_open);
    }
}

TEST(NetplayErrors, NameCodesGoToTheirModals) {
    Fixture f;
    f.ingest("name_rejected");
    EXPECT_STREQ(f.m->np_name_error, "That name can't be used. Please pick another one.");
    EXPECT_STREQ(f.m->settings.player_name, "");
    // The name is emptied and its modal opened, so the player has to type another; the status line
    // stays blank because the modal carries the message.
    EXPECT_TRUE(f.m->np_name_modal_open && f.m->np_name_prompted);
    EXPECT_STREQ(f.m->np_status, "");

    Fixture g;
    g.ingest("lobby_name_rejected");
    EXPECT_STREQ(g.m->np_host_error, "That lobby name can't be used. Please rename the lobby.");
    EXPECT_TRUE(g.m->np_host_modal_open);
    EXPECT_STREQ(g.m->np_status, "");
    EXPECT_EQ(g.np.calls("clear_last_error"), 1);
}

TEST(NetplayErrors, NoCodeChangesNothing) {
    Fixture f;
    // Existing text tells "left alone" apart from "overwritten with nothing".
    std::snprintf(f.m->np_status, sizeof f.m->np_status, "kept");
    f.ingest("");
    // The first ingest covered an empty string; this callback covers a null pointer and logs
    // itself, so both reads are counted below.
    f.np.table.last_error_code = [](void* ud) {
        FakeNetplay::of(ud)->log.push_back("last_error_code");
        return static_cast<const char*>(nullptr);
    };
    np_ingest_last_error(f.m.get(), &f.np.table);
    EXPECT_STREQ(f.m->np_status, "kept");
    EXPECT_EQ(f.np.calls("last_error_code"), 2);
    EXPECT_EQ(f.np.calls("clear_last_error"), 0);
    np_ingest_last_error(f.m.get(), nullptr);  // no table: nothing at all
}

TEST(NetplayErrors, EndpointIsAskedOnlyPastTheFirstFiveCodes) {
    for (const char* code : {"name_rejected", "lobby_name_rejected", "password_invalid", "need_players",
                             "missing_endpoints", "ice_not_connected", "relay_unavailable", "whatever"}) {
        SCOPED_TRACE(code);
        Fixture f;
        f.np.table.host_endpoint_found = [](void* ud) { return FakeNetplay::of(ud)->log.push_back("endpoint"), 1; };
        f.ingest(code);
        // The first five codes in the list must be settled without asking about the endpoint. The
        // other three ask exactly once, and that includes the unknown "whatever".
        bool past_five = std::string(code) == "ice_not_connected" || std::string(code) == "relay_unavailable" ||
                         std::string(code) == "whatever";
        EXPECT_EQ(f.np.calls("endpoint"), past_five ? 1 : 0);
    }
    Fixture f;
    // The endpoint answer picks the wording: with 1 the message says a guest has no connection,
    // where the table above expects "A guest can't reach your port".
    f.np.table.host_endpoint_found = [](void*) { return 1; };
    f.ingest("relay_unavailable");
    EXPECT_EQ(std::string(f.m->np_status).rfind("Couldn't start through the host. A guest has no connection", 0), 0u);
}

TEST(NetplayErrors, CooldownTakesTheMatchmakingMessage) {
    Fixture f;
    f.np.table.automatch_message = [](void* ud) { return FakeNetplay::of(ud)->automatch_text.c_str(); };
    f.np.automatch_text = "Wait 30 s";
    f.ingest("cooldown");
    EXPECT_STREQ(f.m->np_status, "Matchmaking: Wait 30 s");
    // An empty matchmaking text falls back to the fixed wording, so the line never ends after
    // "Matchmaking: ".
    f.np.automatch_text = "";
    f.ingest("cooldown");
    EXPECT_STREQ(f.m->np_status, "Matchmaking: Cooldown For Declining");
}

TEST(NetplayErrors, LongMessagesAreCutAtACharacter) {
    Fixture f;
    f.ingest("ice_not_connected");  // longer than 159 bytes: shown whole in the 256-byte line
    EXPECT_NE(std::string(f.m->np_status).find("Spectators can't join a match carried by the host."),
              std::string::npos);
    // A code of multi-byte characters longer than the line ends on a whole character.
    std::string code;
    // Each dash is three bytes in UTF-8, so the code is 600 bytes long and cannot fit the line.
    for (int i = 0; i < 200; ++i) code += "\u2014";
    f.ingest(code.c_str());
    std::string s = f.m->np_status;
    EXPECT_LE(s.size(), 255u);
    // The prefix takes 13 of the 255 usable bytes and leaves 242. Eighty dashes fill 240 of them;
    // a cut at the byte limit would leave 2 bytes of a broken character, and the remainder would
    // be 2 instead of 0.
    EXPECT_EQ((s.size() - std::string("Lobby error: ").size()) % 3, 0u);
}

TEST(NetplayErrors, ThisBuildHasNoTable) {
    ScopedCwd cwd(test_make_temp_dir("np_init"));
    LauncherSettingsRecord settings = genesis_settings();
    LauncherHostDesc d = genesis_desc();
    std::unique_ptr<LauncherModel> m(new LauncherModel());
    launcher_model_init(m.get(), &settings, &d, nullptr);
    EXPECT_EQ(np_table(m.get()), nullptr);
    FakeNetplay np;
    d.netplay = &np.table;  // a table without the host's flag stays off, but is kept
    launcher_model_init(m.get(), &settings, &d, nullptr);
    EXPECT_EQ(m->host.netplay, &np.table);
    EXPECT_EQ(np_table(m.get()), nullptr);
    // Both the pointer and the flag are needed before np_table answers. Code that read
    // host.netplay directly would see a table in the middle case, where netplay is off.
    d.netplay_enabled = 1;
    launcher_model_init(m.get(), &settings, &d, nullptr);
    EXPECT_EQ(np_table(m.get()), &np.table);
}

}  // namespace
