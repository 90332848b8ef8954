// The lobby snapshot, the local seat and the largest peer round trip, over member fixtures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/netplay/lobby_snapshot.h"
#include "tests/launcher/fake_netplay.h"

namespace {

// Builds a ready member with no measured latency, for which -1 stands. A seat of -1 likewise means
// that no seat is assigned.
NpLobbyMember member(int seat, const char* name, int ready = 1) {
    NpLobbyMember r;
    std::memset(&r, 0, sizeof r);
    r.seat = seat;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.ready = ready;
    r.rtt_ms = -1;
    return r;
}

// Feeds np_lobby_snapshot from plain fields without drawing anything. The numbers are passed on as
// the back end's raw answers, so a test can hand in out of range values such as 12 seats. As the
// back end points back to this object, it must not be copied or moved.
struct Lobby {
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    std::vector<NpLobbyMember> members;
    int max_players = 0, spectators_on = 0, slots = 0, first_spectator = 0;

    static Lobby* of(void* ud) { return static_cast<Lobby*>(FakeNetplay::of(ud)->owner); }
    Lobby() {
        np.owner = this;
        np.attach(m.get());
        np.table.member_count = [](void* ud) { return static_cast<int>(of(ud)->members.size()); };
        np.table.member_get = [](void* ud, int i, NpLobbyMember* out) {
            Lobby* l = of(ud);
            // An index outside the list returns 0 and leaves the output untouched.
            if (i < 0 || i >= static_cast<int>(l->members.size())) return 0;
            *out = l->members[i];
            return 1;
        };
        np.table.lobby_max_players = [](void* ud) { return of(ud)->max_players; };
        np.table.spectators_enabled = [](void* ud) { return of(ud)->spectators_on; };
        np.table.spectator_slots = [](void* ud) { return of(ud)->slots; };
        np.table.first_spectator_seat = [](void* ud, int) { return of(ud)->first_spectator; };
    }
    // Taking a snapshot may also change the model: a usable seat count from the back end is stored
    // in np_room_max_players.
    LobbySnapshot snap() {
        LobbySnapshot s;
        np_lobby_snapshot(m.get(), &np.table, &s);
        return s;
    }
};

// An answer of at least 2 is used and cut to 8, so 12 gives 8. A smaller answer falls back to the
// stored count, which is held to 2..8: answer 1 with 12 stored gives 8, and with 1 stored gives 2.
TEST(LobbySnapshot, SeatCountRules) {
    struct Case {
        int answer, stored, seats;
    };
    for (Case c : {Case{4, 0, 4}, Case{12, 0, 8}, Case{1, 1, 2}, Case{1, 12, 8}, Case{0, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.answer << "/" << c.stored);
        Lobby l;
        l.max_players = c.answer;
        l.m->np_room_max_players = c.stored;
        EXPECT_EQ(l.snap().seat_count, c.seats);
    }
    Lobby l;  // nothing stored: the launcher's room limit, itself 2..8
    l.max_players = 1;
    int seats = l.snap().seat_count;
    EXPECT_GE(seats, 2);
    EXPECT_LE(seats, 8);
    // A usable answer is also written to the model, where it can serve as the fallback for a later
    // answer that is too small.
    l.max_players = 6;
    l.snap();
    EXPECT_EQ(l.m->np_room_max_players, 6);
}

TEST(LobbySnapshot, SpectatorsAndPlaces) {
    Lobby l;
    l.max_players = 4;
    l.spectators_on = 1;
    // Six slots are offered but the snapshot keeps four. With the first spectator seat at 8, the
    // watcher in seat 9 lands in row 9 - 8 = 1.
    l.slots = 6;
    l.first_spectator = 8;
    NpLobbyMember watcher = member(9, "Watcher");
    watcher.is_spectator = 1;
    // "Nine" shares seat 9 with the watcher but is no spectator, so it gets no row in either
    // table. "Unseated" has no seat and falls back to its list index, 4, which is outside the four
    // seats. Only the host is left to count as seated.
    l.members = {member(0, "Host"), member(9, "Nine"), member(5, "Five"), watcher, member(-1, "Unseated")};
    l.members[0].is_host = 1;
    LobbySnapshot s = l.snap();
    EXPECT_EQ(s.spectator_slots, 4);
    EXPECT_TRUE(s.spectator_taken[1]);
    EXPECT_STREQ(s.spectators[1].name, "Watcher");
    EXPECT_TRUE(s.seat_taken[5]);  // copied, not counted
    EXPECT_FALSE(s.seat_taken[1]);
    EXPECT_STREQ(s.seats[4].name, "");
    EXPECT_FALSE(s.seat_taken[4]);  // list index 4 is not below the 4 seats: not placed
    EXPECT_EQ(s.seated, 1);

    // The same fallback now gives list index 1, which is a valid seat, so the guest is placed
    // there and counted.
    l.members = {member(0, "Host"), member(-1, "Guest")};
    s = l.snap();
    EXPECT_TRUE(s.seat_taken[1]);
    EXPECT_STREQ(s.seats[1].name, "Guest");
    EXPECT_EQ(s.seated, 2);

    l.first_spectator = 0;  // hides spectators
    l.members = {watcher};
    s = l.snap();
    EXPECT_EQ(s.spectator_slots, 0);
    EXPECT_FALSE(s.spectator_taken[1]);
}

// Each member tests one reason to be listed or left out. A member that lacks mods is listed as
// waiting, one that lacks only files goes into the files text, and the local player appears in
// neither.
TEST(LobbySnapshot, WaitingAndFiles) {
    Lobby l;
    l.max_players = 4;
    // The host is not ready and still must not appear among the waiting names.
    NpLobbyMember host = member(0, "Host", 0);
    host.is_host = 1;
    NpLobbyMember mods = member(1, "Mods");
    mods.mods_checked = 1;
    mods.missing_mods = 2;
    // Lacks files as well as mods, but is named only as waiting, so nobody is listed twice.
    mods.missing_files = 1;
    std::snprintf(mods.missing_file_ids, sizeof mods.missing_file_ids, "p/f");
    NpLobbyMember files = member(2, "Files");
    files.mods_checked = 1;
    files.missing_files = 1;
    // The entry without a slash is dropped. No mod provider is set here, so the others are shown
    // by the part after the slash: "feat, other".
    std::snprintf(files.missing_file_ids, sizeof files.missing_file_ids, "pkg/feat;bad;pkg/other");
    NpLobbyMember me = files;
    me.seat = 3;
    me.is_local = 1;
    std::snprintf(me.name, sizeof me.name, "Me");
    // Not ready, but in seat 5 of a four seat room, so it does not hold up the start.
    NpLobbyMember outside = member(5, "Outside", 0);
    l.members = {host, mods, files, me, outside};
    LobbySnapshot s = l.snap();
    EXPECT_STREQ(s.waiting_names, "Mods");
    EXPECT_EQ(s.waiting_count, 1);
    EXPECT_STREQ(s.files_text, "Files (feat, other)");
    EXPECT_EQ(s.files_count, 1);
    EXPECT_TRUE(s.cannot_launch);
}

TEST(LobbySnapshot, LongNamesStayInTheirField) {
    Lobby l;
    l.max_players = 8;
    // Eight names of 63 letters make 504 characters, far more than the text field holds. The text
    // is cut to fit while the count must still say 8.
    for (int i = 0; i < 8; ++i) l.members.push_back(member(i, std::string(63, 'a' + i).c_str(), 0));
    LobbySnapshot s = l.snap();
    EXPECT_EQ(s.waiting_count, 8);
    EXPECT_LE(std::strlen(s.waiting_names), 159u);
    NpLobbyMember unterminated = member(0, "x");
    std::memset(unterminated.name, 'z', sizeof unterminated.name);  // a peer that sends no terminator
    l.members = {unterminated};
    s = l.snap();
    EXPECT_EQ(std::strlen(s.seats[0].name), 63u);
}

TEST(LobbySnapshot, LocalSeatAndRoundTrip) {
    Lobby l;
    l.members = {member(-1, "Ann"), member(-1, "Bob")};
    // No entry is marked local and no seat is assigned, so the player name picks Bob, and his list
    // index 1 serves as the seat. Once Ann is marked local, the mark wins over the name and her
    // seat 3 is returned.
    std::snprintf(l.m->settings.player_name, sizeof l.m->settings.player_name, "Bob");
    EXPECT_EQ(np_guess_local_seat(l.m.get()), 1);
    l.members[0].is_local = 1;
    l.members[0].seat = 3;
    EXPECT_EQ(np_guess_local_seat(l.m.get()), 3);
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(&l.np.table), 0);  // all -1
    l.members[1].rtt_ms = 70;
    l.members[0].rtt_ms = 500;  // the local entry never counts
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(&l.np.table), 70);
    l.m->host.netplay_enabled = 0;
    EXPECT_EQ(np_guess_local_seat(l.m.get()), 0);
    EXPECT_EQ(np_lobby_max_peer_rtt_ms(nullptr), 0);
}

}  // namespace

namespace {

// One file that a mod feature asks for, found by its package and feature together.
struct Res {
    const char* package;
    const char* feature;
    const char* label;
    int required, present;
};
// The rows cover the ways a file can be left out: optional, already chosen, a label that another
// feature also asks for, and a package that is not installed.
const Res kResources[] = {
    {"pkg", "feat", "Sonic ROM", 1, 0},   {"pkg", "feat", "Optional", 0, 0}, {"pkg", "feat2", "Sonic ROM", 1, 0},
    {"pkg", "feat2", "Tails ROM", 1, 0},  {"pkg", "done", "Chosen", 1, 1},   {"other", "x", "Not installed", 1, 0},
};

VantorLauncherCModProvider resource_provider() {
    VantorLauncherCModProvider p{};
    p.resource_count = [](void*, const char* pkg, const char* feat) {
        int n = 0;
        for (const Res& r : kResources) n += !std::strcmp(r.package, pkg) && !std::strcmp(r.feature, feat);
        return n;
    };
    p.resource_get = [](void*, const char* pkg, const char* feat, int i, VantorLauncherCModResource* out) {
        for (const Res& r : kResources) {
            if (std::strcmp(r.package, pkg) || std::strcmp(r.feature, feat)) continue;
            // Counts i down over the matching rows only. For "feat2" and i = 1, "Sonic ROM" brings
            // it to 0 and "Tails ROM" is returned.
            if (i-- == 0) {
                std::snprintf(out->label, sizeof out->label, "%s", r.label);
                std::snprintf(out->id, sizeof out->id, "%s", r.label);
                out->required = r.required;
                out->present = r.present;
                return 1;
            }
        }
        return 0;
    };
    return p;
}

TEST(LobbyFiles, MissingFilesAreRequiredUnchosenAndOnePerLabel) {
    Lobby l;
    VantorLauncherCModProvider p = resource_provider();
    l.m->host.mod_provider = &p;
    // Static so the captureless mod_plan_get can read it.
    static NpLobbyMod plan[3];
    std::memset(plan, 0, sizeof plan);
    std::snprintf(plan[0].package_id, 96, "pkg");
    std::snprintf(plan[0].name, 64, "Pack");
    // The empty entry between the two commas has to be skipped and not looked up as a feature.
    std::snprintf(plan[0].feature_ids, 192, "feat,,feat2,done");
    plan[0].installed = 1;
    plan[1] = plan[0];
    std::snprintf(plan[1].package_id, 96, "other");
    std::snprintf(plan[1].feature_ids, 192, "x");
    // A mod that is not installed adds no missing files, although its resource is required and
    // absent.
    plan[1].installed = 0;
    plan[2] = plan[0];
    plan[2].feature_ids[0] = '\0';
    l.np.table.mod_plan_count = [](void*) { return 3; };
    l.np.table.mod_plan_get = [](void*, int i, NpLobbyMod* out) { return *out = plan[i], 1; };
    std::vector<LobbyMissingFile> files = lobby_local_missing_files(l.m.get(), &l.np.table);
    // "feat" gives "Sonic ROM" and "feat2" adds just "Tails ROM", because the repeated label is
    // kept once, under the feature that named it first.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_STREQ(files[0].resource.label, "Sonic ROM");
    EXPECT_EQ(files[0].feature_id, "feat");
    EXPECT_STREQ(files[1].resource.label, "Tails ROM");
    EXPECT_EQ(files[1].mod_name, "Pack");
    LobbySnapshot s = l.snap();
    EXPECT_EQ(s.local_missing_count, 2);
    EXPECT_STREQ(s.local_missing_text, "Sonic ROM, Tails ROM");

    // An entry without a slash is skipped, a repeated label appears once, and a feature with no
    // resources is shown by its own id.
    EXPECT_EQ(lobby_files_labels(l.m.get(), "pkg/feat;noslash;pkg/feat2;pkg/nofiles"), "Sonic ROM, Tails ROM, nofiles");
    // Without a model there is no provider to ask for labels, so the feature id is used.
    EXPECT_EQ(lobby_files_labels(nullptr, "pkg/feat;x"), "feat");
    l.m->host.mod_provider = nullptr;
    EXPECT_TRUE(lobby_local_missing_files(l.m.get(), &l.np.table).empty());
}

}  // namespace
