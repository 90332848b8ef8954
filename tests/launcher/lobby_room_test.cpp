// The lobby room and its seat rows over a fake back end: seat drops, row cells, the layout by
// width, the swap prompt with its decline window, the ROM prompt and the lobby chat.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/netplay/lobby_room.h"
#include "launcher/netplay/lobby_snapshot.h"
#include "launcher/netplay/match_start.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/seat_row.h"
#include "launcher/ui/imgui_shim.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/imgui_frames.h"
#include "tests/support/test_support.h"

namespace {

// The fake time, in seconds, that test_clock hands to the launcher. It moves only when a test adds
// to it, so a 30 second window can be walked through without waiting.
double s_now = 0;
double test_clock() { return s_now; }

// Builds a ready member whose account id comes from the seat, so seat 2 gives "acc2". Fields not
// set here are zero, so a test has to switch on is_local, is_host and the mod or BIOS flags
// itself.
NpLobbyMember member(int seat, const char* name, int rtt = -1) {
    NpLobbyMember r{};
    r.seat = seat;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    std::snprintf(r.account_id, sizeof r.account_id, "acc%d", seat);
    r.rtt_ms = rtt;
    r.ready = 1;
    return r;
}

// Joins a launcher model, a fake back end and an ImGui frame driver. The table entries read these
// fields at the moment they are called, so a test can change host, members or in_lobby between two
// frames and the next frame sees it. The back end keeps a pointer to this object, so a Room must
// not be copied or moved.
struct Room {
    ImGuiFrames ui;
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    std::vector<NpLobbyMember> members;
    // move_answer and swap_answer are handed back unchanged by the fake calls, and the tests use 1
    // for a refusal. A spectator_slots above 0 also makes the back end report spectators as
    // enabled. Seats count from 0, so first_spec 4 is the seat right after the four player seats.
    int host = 0, in_lobby = 1, move_answer = 0, swap_answer = 0, spectate = 0, spectator_slots = 0, first_spec = 4;
    int incoming = 0;
    std::string incoming_name = "Rival";

    // The table lambdas capture nothing, so they can serve as plain function pointers. They find
    // their Room again through the owner pointer, which the constructor must set before a callback
    // runs.
    static Room* of(void* ud) { return static_cast<Room*>(FakeNetplay::of(ud)->owner); }
    Room() {
        // The clock, the decline deadline and the dismissed flag are globals that outlive a Room.
        // Without this reset, a "Keep my seat" or "Later" clicked in one test would still hide the
        // prompt in the next.
        s_now = 100;
        g_np_clock = test_clock;
        s_swap_decline_until = 0;
        s_lobby_rom_dismissed = false;
        // The moderation list comes from a file in a test directory, so the account ignored in the
        // chat test does not touch a real user's list.
        vantor_moderation_load((test_make_temp_dir("room") + "/moderation.ini").c_str());
        np.owner = this;
        np.attach(m.get());
        m->host.player_count = 4;
        auto& t = np.table;
        t.in_lobby = [](void* ud) { return of(ud)->in_lobby; };
        t.local_is_host = [](void* ud) { return of(ud)->host; };
        t.lobby_max_players = [](void*) { return 4; };
        t.member_count = [](void* ud) { return int(of(ud)->members.size()); };
        // The comma expression copies the member and then yields 1 for success. An index outside
        // the list makes at() throw instead of returning 0, so a caller has to stay below
        // member_count.
        t.member_get = [](void* ud, int i, NpLobbyMember* out) { return *out = of(ud)->members.at(i), 1; };
        t.spectators_enabled = [](void* ud) { return of(ud)->spectator_slots > 0 ? 1 : 0; };
        t.spectator_slots = [](void* ud) { return of(ud)->spectator_slots; };
        t.first_spectator_seat = [](void* ud, int) { return of(ud)->first_spec; };
        t.host_can_spectate = [](void* ud) { return of(ud)->spectate; };
        // The name and seat are filled in even when incoming is 0; the return value alone says
        // whether a request exists. Seat 1 is the one the prompt shows as P2.
        t.incoming_swap = [](void* ud, char* name, int* seat) {
            std::snprintf(name, 64, "%s", of(ud)->incoming_name.c_str());
            *seat = 1;
            return of(ud)->incoming;
        };
        t.answer_swap = [](void* ud, int accept) { of(ud)->np.log.push_back("answer_swap " + std::to_string(accept)); };
        // Starts with an accepted ROM, because an unverified one brings up the ROM prompt in the
        // room.
        verified(true);
    }
    // Changes the three ROM fields together so the model never holds a mix of both states. It
    // draws nothing, so the room notices the change only at the next frame.
    void verified(bool on) {
        m->rom_loaded = on;
        m->rom_state = on ? kVerdictVerified : kVerdictNotRecognized;
        std::snprintf(m->size_text, sizeof m->size_text, "%s", on ? "1.0 MiB" : "--");
    }
    // Adds the host's move call, which a bare Room does not set up here. The call is logged as
    // "move from to" before the answer is returned, so a refused move leaves a trace too.
    void with_moves() {
        np.table.move_member = [](void* ud, int from, int to) {
            of(ud)->np.log.push_back("move " + std::to_string(from) + " " + std::to_string(to));
            return of(ud)->move_answer;
        };
    }
    // Kept out of the constructor so a test can drop onto a taken seat both without and with swap
    // support. The request is logged before the answer, as with moves.
    void with_swaps() {
        np.table.request_swap = [](void* ud, int seat) {
            of(ud)->np.log.push_back("request_swap " + std::to_string(seat));
            return of(ud)->swap_answer;
        };
    }
    LobbySnapshot snapshot() {
        LobbySnapshot s;
        np_lobby_snapshot(m.get(), &np.table, &s);
        return s;
    }
    // Drops the member from seat "from" onto a row of one table. The row counts within its own
    // table, so spectator row 0 stands for seat first_spectator_seat, while "from" is a seat
    // number. Both views are passed because the dragged member may come from either table. They
    // are built on the arrays in s, which therefore has to live until the call returns.
    void drop(int row, int from, bool spectators = false) {
        const LobbySnapshot s = snapshot();
        const LobbySeatView views[2] = {{s.seats, s.seat_taken, s.seat_count, 0, false, "P"},
                                        {s.spectators, s.spectator_taken, s.spectator_slots, s.first_spectator_seat,
                                         true, "S"}};
        np_lobby_seat_drop(m.get(), &np.table, views[spectators ? 1 : 0], row, views, 2, s.local_is_host, from);
    }
    // Draws two frames and returns the text of the second, so sizes and hover state that ImGui
    // settles in one frame are in place for the next. Tests that count back end calls have to
    // reckon with both frames.
    std::string room() {
        ui.frame([&] { draw_lobby(m.get(), &ui.theme); });
        return ui.frame_text([&] { draw_lobby(m.get(), &ui.theme); });
    }
    // Presses an item at the middle of the rectangle recorded when it was last drawn, so the room
    // must have been drawn before. Hover, press and release each get their own frame, since an
    // ImGui button fires by default on release over the item it was pressed on. A failed ASSERT
    // here leaves only this method; the calling test runs on.
    void click(const char* name) {
        ShimRect r{};
        ASSERT_TRUE(shim_item_rect(name, &r)) << name;
        ImGuiIO& io = ImGui::GetIO();
        auto body = [&] { draw_lobby(m.get(), &ui.theme); };
        io.MousePos = ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        ui.frame(body);
        io.MouseDown[0] = true;
        ui.frame(body);
        io.MouseDown[0] = false;
        ui.frame(body);
        // Parks the pointer far outside the window so later frames are not drawn with a hovered
        // item or its tooltip.
        io.MousePos = ImVec2(-1000, -1000);
    }
};

// Runs drops through one table of cases. An empty status means the drop is ignored without a
// message, and an empty call means that neither a move nor a swap request may reach the back end.
TEST(LobbySeatDrop, OneTableOfDrops) {
    struct Case {
        const char* what;
        bool host, moves, swaps, spectators_view;
        int row, from;
        const char* status;
        const char* call;
    } cases[] = {
        {"onto itself", true, true, true, false, 0, 0, "", ""},
        {"guest drops another player", false, true, true, false, 2, 0, "", ""},
        {"host moves a guest, refused", true, true, true, false, 2, 1, "Could not move Bob to P3.", "move 1 2"},
        {"host into the spectators without host_can_spectate", true, true, true, true, 0, 0,
         "This room cannot run the match with the host in the spectator table.", ""},
    };
    for (const Case& c : cases) {
        Room r;
        r.host = c.host;
        r.spectator_slots = 2;
        if (c.moves) r.with_moves();
        if (c.swaps) r.with_swaps();
        // The back end refuses in each case, so the third one can check the message of a failed
        // move: seat 1 is Bob and row 2 is P3, which logs "move 1 2" and then reports "Could not
        // move Bob to P3."
        r.move_answer = 1;
        // Ann sits in seat 0 as host and Bob in seat 1 in each case; only the local player
        // changes. In the guest case the dragged seat 0 is therefore Ann, whom the local Bob may
        // not move.
        NpLobbyMember me = member(c.host ? 0 : 1, c.host ? "Ann" : "Bob");
        me.is_local = 1;
        me.is_host = c.host;
        NpLobbyMember other = member(c.host ? 1 : 0, c.host ? "Bob" : "Ann");
        other.is_host = !c.host;
        r.members = {me, other};
        r.drop(c.row, c.from, c.spectators_view);
        EXPECT_STREQ(r.m->np_status, c.status) << c.what;
        if (c.call[0])
            EXPECT_EQ(r.np.log.back(), c.call) << c.what;
        else
            EXPECT_EQ(r.np.calls("move") + r.np.calls("request_swap"), 0) << c.what;
    }
}

// A guest cannot move directly, so a drop turns into a request to the host or to the player in the
// seat. The three drops cover a free seat, a taken seat without swap support, and a swap request
// that fails.
TEST(LobbySeatDrop, GuestRequests) {
    Room r;
    NpLobbyMember host = member(0, "Ann");
    host.is_host = 1;
    NpLobbyMember me = member(1, "Bob");
    me.is_local = 1;
    r.members = {host, me};
    r.drop(2, 1);  // free P3, no request_seat
    EXPECT_STREQ(r.m->np_status, "Could not move to P3 (seat refused by the host).");
    r.drop(0, 1);  // taken P1, no request_swap
    EXPECT_STREQ(r.m->np_status, "P1 is taken.");
    r.with_swaps();
    // A nonzero answer means the request failed. It is still sent, as "request_swap 0", and the
    // message names Ann, who holds the seat.
    r.swap_answer = 1;
    r.drop(0, 1);
    EXPECT_EQ(r.np.log.back(), "request_swap 0");
    EXPECT_STREQ(r.m->np_status, "Could not ask Ann to swap seats.");
}

TEST(LobbySeatRow, CellsOfFreeTakenAndLocalRows) {
    Room r;
    r.host = 1;
    r.spectator_slots = 1;
    NpLobbyMember me = member(0, "Ann", 12);
    me.is_local = me.is_host = 1;
    // This member is ready but lacks two mods, and the row is expected to say "Needs mods", so
    // missing mods take precedence over the ready flag.
    NpLobbyMember mods = member(1, "Modless", 40);
    mods.mods_checked = 1;
    mods.missing_mods = 2;
    NpLobbyMember late = member(2, "Late", 77);
    late.ready = 0;
    r.members = {me, mods, late};
    // Three members in four seats give the "3 / 4 seated" heading and leave one free row.
    std::string text = r.room();
    EXPECT_TRUE(drawn_text_has(text, "PLAYERS  3 / 4 seated")) << text;
    EXPECT_TRUE(drawn_text_has(text, "Host"));
    EXPECT_TRUE(drawn_text_has(text, "Needs mods"));
    EXPECT_TRUE(drawn_text_has(text, "Not ready"));
    EXPECT_TRUE(drawn_text_has(text, "Open slot"));
    EXPECT_TRUE(drawn_text_has(text, "Open seat"));
    EXPECT_TRUE(drawn_text_has(text, "Waiting"));
    EXPECT_TRUE(drawn_text_has(text, "40 ms"));
    EXPECT_TRUE(drawn_text_has(text, "77 ms"));
    EXPECT_FALSE(drawn_text_has(text, "12 ms")) << "the local latency is never shown";
    EXPECT_TRUE(drawn_text_has(text, "Spectators"));
    EXPECT_TRUE(drawn_text_has(text, "Kick"));
}

// The kick item is drawn in each of these rows, even where it cannot be used, and its tooltip
// gives the reason. P1 is the host Ann, P2 is Bob and P3 is free.
TEST(LobbySeatRow, KickOnlyForAHostWithTheSlot) {
    struct Case {
        bool host, slot;
        const char* row;
        const char* tip;
    } cases[] = {{true, true, "kick:P2", "Kick player"},       {true, true, "kick:P1", "Cannot kick the host"},
                 {true, true, "kick:P3", "Open slot"},         {true, false, "kick:P2", "Kick unavailable"},
                 {false, true, "kick:P1", "Only the host can kick"}};
    for (const Case& c : cases) {
        Room r;
        r.host = c.host;
        // Leaving the entry out stands for a back end that cannot kick; the same host and row then
        // show "Kick unavailable".
        if (c.slot)
            r.np.table.kick_member = [](void* ud, int seat) {
                Room::of(ud)->np.log.push_back("kick " + std::to_string(seat));
            };
        NpLobbyMember a = member(0, "Ann");
        a.is_host = 1;
        NpLobbyMember b = member(1, "Bob");
        (c.host ? a : b).is_local = 1;
        r.members = {a, b};
        r.room();
        ShimRect rect{};
        ASSERT_TRUE(shim_item_rect(c.row, &rect)) << c.row;
        ImGui::GetIO().MousePos = ImVec2(rect.x + rect.w / 2, rect.y + rect.h / 2);
        // Lets the hover take hold over two frames before the next draw is searched for the
        // tooltip.
        r.room();
        EXPECT_TRUE(drawn_text_has(r.room(), c.tip)) << c.row << " " << c.tip;
        // Only the row that offers a kick is clicked. The label P2 must reach the back end as seat
        // 1.
        if (std::string(c.tip) == "Kick player") {
            r.click(c.row);
            EXPECT_EQ(r.np.log.back(), "kick 1");
        }
        ImGui::GetIO().MousePos = ImVec2(-1000, -1000);
    }
}

// The room switches from stacked to side by side at a width of 920. There the side column is 380
// wide and the seats take the width less 400, so 520 for the seats and 20 left over. At 919 the
// side column goes below the seats with a height of 320.
TEST(LobbyRoom, LayoutByWidth) {
    Room r;
    r.members = {member(0, "Ann"), member(1, "Bob")};
    r.members[0].is_local = 1;
    struct Case {
        float width;
        bool side_by_side;
    } cases[] = {{919, false}, {920, true}};
    for (const Case& c : cases) {
        // The room's width is what the test window leaves inside its padding.
        ImGui::GetIO().DisplaySize = ImVec2(c.width + 2 * ImGui::GetStyle().WindowPadding.x, 800);
        r.room();
        // The two columns are the active children of the test window, seats first.
        ImGuiWindow *seats = nullptr, *side = nullptr;
        // The first match fills seats and any later match overwrites side, so the search relies on
        // the test window having just two active children. Columns left from an earlier layout are
        // passed over by the Active check.
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (w->Active && w->ParentWindow && std::string(w->ParentWindow->Name) == "##test_root")
                (seats ? side : seats) = w;
        ASSERT_TRUE(seats && side) << c.width;
        if (c.side_by_side) {
            EXPECT_FLOAT_EQ(seats->Size.x, c.width - 400);
            EXPECT_FLOAT_EQ(side->Size.x, 380);
            EXPECT_FLOAT_EQ(seats->Pos.y, side->Pos.y);
        } else {
            EXPECT_FLOAT_EQ(side->Size.y, 320);
            EXPECT_GT(side->Pos.y, seats->Pos.y);
        }
    }
}

// A host cartridge library with one verified slot; game_ready follows the test's flag.
struct RoomLibrary {
    // Static because the captureless table lambdas have no object to read it from. It is shared
    // between tests, so a test that changes it has to set it back to 1.
    static int s_ready;
    // Returns the table by value, while the model stores just a pointer to it. The caller has to
    // keep the result in a variable for as long as the room is drawn.
    static LauncherCartridgeLibrary table(bool transfer_pak) {
        LauncherCartridgeLibrary t{};
        t.cartridge_count = 1;
        t.cartridge_get = [](void*, int, char* name, int name_size, char* path, int path_size, int* verified) {
            std::snprintf(name, size_t(name_size), "%s", "Pocket Cart");
            std::snprintf(path, size_t(path_size), "%s", "/carts/pocket.gb");
            *verified = 1;
            return 1;
        };
        t.chosen = [](void*) { return 1; };
        t.game_ready = [](void*) { return s_ready; };
        t.transfer_pak = transfer_pak ? 1 : 0;
        return t;
    }
};
int RoomLibrary::s_ready = 1;

// Gives the top of a drawn item, or -1 when no rectangle is recorded under that name. Callers use
// ">= 0" as the test for "is shown".
float rect_y(const char* name) {
    ShimRect r{};
    return shim_item_rect(name, &r) ? r.y : -1.0f;
}

// Where the cartridge library goes: a Transfer Pak library has its own tab beside the chat; any
// other sits over the seats under its header with the chat alone at the side; none shows neither.
TEST(LobbyRoom, CartridgeLibraryPlaces) {
    struct Case {
        const char* what;
        int library;  // 0 none, 1 plain, 2 Transfer Pak
        float width;
        bool tabs, header;
        float side_h;  // narrow layouts only
    } cases[] = {
        {"no library", 0, 1000, false, false, 0},
        {"plain library", 1, 1000, false, true, 0},
        {"Transfer Pak library", 2, 1000, true, false, 0},
        {"plain library, narrow", 1, 700, false, true, 320},
        {"Transfer Pak library, narrow", 2, 700, true, false, 520},
    };
    for (const Case& c : cases) {
        Room r;
        // Without chat support the room would print a notice in place of the chat, and the "Say
        // hello" check below would have nothing to find.
        r.np.with_chat();
        r.members = {member(0, "Ann"), member(1, "Bob")};
        r.members[0].is_local = 1;
        // The two library kinds differ just in the transfer_pak flag, so any difference in the
        // layout comes from that flag.
        const LauncherCartridgeLibrary lib = RoomLibrary::table(c.library == 2);
        r.m->host.cartridge_library = c.library ? &lib : nullptr;
        ImGui::GetIO().DisplaySize = ImVec2(c.width + 2 * ImGui::GetStyle().WindowPadding.x, 800);
        const std::string text = r.room();
        EXPECT_EQ(rect_y("tab:Cartridges") >= 0, c.tabs) << c.what;
        EXPECT_EQ(rect_y("tab:Chat") >= 0, c.tabs) << c.what;
        EXPECT_EQ(rect_y("Cartridges") >= 0, c.header) << c.what << ": the header over the seats";
        EXPECT_EQ(drawn_text_has(text, "Cartridges"), c.library != 0) << c.what;
        EXPECT_EQ(drawn_text_has(text, "Pocket Cart"), c.library != 0) << c.what << ": the library starts shown";
        EXPECT_EQ(drawn_text_has(text, "Say hello"), c.library != 2) << c.what << ": the chat is behind its tab";
        if (c.header) {
            EXPECT_LT(rect_y("Cartridges"), rect_y("My game")) << c.what;
        }
        ImGuiWindow *seats = nullptr, *side = nullptr;
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (w->Active && w->ParentWindow && std::string(w->ParentWindow->Name) == "##test_root")
                (seats ? side : seats) = w;
        ASSERT_TRUE(seats && side) << c.what;
        // The header must lie within the seats column and not reach into the side column; the
        // extra 1 allows for a pixel of rounding.
        if (c.header) {
            ShimRect header{};
            ASSERT_TRUE(shim_item_rect("Cartridges", &header));
            EXPECT_GE(header.x, seats->Pos.x) << c.what;
            EXPECT_LE(header.x + header.w, seats->Pos.x + seats->Size.x + 1) << c.what << ": inside the seats column";
        }
        // A width of 700 is below the 920 limit, so the columns are stacked. The side column is
        // then 520 high with the Transfer Pak tabs and 320 with the chat alone.
        if (c.side_h > 0) {
            EXPECT_FLOAT_EQ(side->Size.y, c.side_h) << c.what;
        }
    }
}

// The Transfer Pak tabs switch the side column, and the Chat tab's bubble turns blue while another
// player's line is unread.
TEST(LobbyRoom, SideTabsSwitchAndMarkUnreadChat) {
    Room r;
    r.np.with_chat();
    r.members = {member(0, "Ann"), member(1, "Bob")};
    r.members[0].is_local = 1;
    const LauncherCartridgeLibrary lib = RoomLibrary::table(true);
    r.m->host.cartridge_library = &lib;
    // Draws one frame and searches its raw vertices for the exact blue, because a colour does not
    // show in the drawn text. Anything else in the room drawn in that same opaque blue would count
    // as a match too.
    auto blue_drawn = [&] {
        r.ui.frame([&] { draw_lobby(r.m.get(), &r.ui.theme); });
        const ImDrawData* d = ImGui::GetDrawData();
        for (int i = 0; d && i < d->CmdListsCount; ++i)
            for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer)
                if (v.col == IM_COL32(64, 144, 255, 255)) return true;
        return false;
    };
    r.room();
    EXPECT_FALSE(blue_drawn()) << "an empty chat has nothing unread";
    // The line has number 1 and comes from Bob while Ann is the local player, so it counts as
    // another player's unread line.
    r.np.chat = {chat_line("Bob", "bob", "hi", 1)};
    EXPECT_TRUE(blue_drawn());
    // Opening the tab changes np_lobby_tab from 0, Cartridges, to 1, Chat, and the side column
    // then draws only that tab's content.
    r.click("tab:Chat");
    EXPECT_EQ(r.m->np_lobby_tab, 1);
    std::string text = r.room();
    EXPECT_TRUE(drawn_text_has(text, "hi"));
    EXPECT_FALSE(drawn_text_has(text, "Pocket Cart"));
    EXPECT_FALSE(drawn_text_has(text, "CHAT")) << "no heading inside its tab";
    r.m->np_lobby_chat_seen = 1;  // the panel scrolled to the line
    EXPECT_FALSE(blue_drawn());
    r.click("tab:Cartridges");
    EXPECT_EQ(r.m->np_lobby_tab, 0);
    text = r.room();
    EXPECT_TRUE(drawn_text_has(text, "Pocket Cart"));
    EXPECT_FALSE(drawn_text_has(text, "Say hello"));

    // Leaving the lobby room while out of the lobby starts the next one on the Cartridges tab.
    r.m->np_lobby_tab = 1;
    r.m->view = kViewLobbyRoom;
    launcher_model_set_view(r.m.get(), kViewDashboard);
    EXPECT_EQ(r.m->np_lobby_tab, 1) << "still in the lobby";
    // The first view change happened with in_lobby still 1 and kept the tab. This one happens with
    // no lobby, so it clears the tab together with both chat marks; a mark from the old lobby
    // would otherwise hide lines of the new one.
    r.in_lobby = 0;
    launcher_model_set_view(r.m.get(), kViewLobbyRoom);
    EXPECT_EQ(r.m->np_lobby_tab, 0);
    EXPECT_EQ(r.m->np_lobby_chat_seen, 0);
    EXPECT_EQ(r.m->np_lobby_chat_last, 0);
}

// The local game is ready only when the launcher could launch and the library's game is ready too.
TEST(LobbyRoom, LocalGameReadyAsksTheLibrary) {
    // Static so the captureless callback can write to it.
    static int s_told;
    struct Case {
        bool verified, library;
        int game_ready, told;
    } cases[] = {{true, false, 0, 1}, {true, true, 1, 1}, {true, true, 0, 0}, {false, true, 1, 0}};
    for (const Case& c : cases) {
        Room r;
        r.members = {member(0, "Ann"), member(1, "Bob")};
        r.members[0].is_local = 1;
        r.np.table.set_local_game_ready = [](void*, int ready) { s_told = ready; };
        const LauncherCartridgeLibrary lib = RoomLibrary::table(false);
        r.m->host.cartridge_library = c.library ? &lib : nullptr;
        // The case without a library sets this to 0 and still expects 1, which shows that the flag
        // counts only when a library is present. With a library, 0 turns a verified ROM into "not
        // ready".
        RoomLibrary::s_ready = c.game_ready;
        r.verified(c.verified);
        // -1 is a value the room does not report in these cases, so a draw that tells the back end
        // nothing fails the check instead of passing on the previous result.
        s_told = -1;
        r.room();
        EXPECT_EQ(s_told, c.told) << c.verified << c.library << c.game_ready;
    }
    RoomLibrary::s_ready = 1;
}

// The click at time 100 opens a window that ends at 130. The seconds shown are rounded up: at
// 100.5 there are 29.5 left and the text says 30, at 129.5 there is 0.5 left and it says 1.
TEST(LobbyRoom, KeepMySeatDeclinesForThirtySeconds) {
    Room r;
    r.members = {member(0, "Ann"), member(1, "Rival")};
    r.members[0].is_local = 1;
    // Stays 1 for the whole test, so the back end goes on reporting the same request after it was
    // declined.
    r.incoming = 1;
    EXPECT_TRUE(drawn_text_has(r.room(), "Rival wants to swap seats with you."));
    EXPECT_TRUE(drawn_text_has(r.room(), "They are in P2; you would move there."));
    r.click("Keep my seat");
    EXPECT_EQ(r.np.log.back(), "answer_swap 0");
    // Counts the answers up to the click. The later count must be higher, since a request that is
    // still pending during the window is declined again without asking the player.
    const int asked = r.np.calls("answer_swap");
    s_now += 0.5;
    std::string text = r.room();
    EXPECT_FALSE(drawn_text_has(text, "wants to swap seats")) << "declined without a dialog";
    EXPECT_GT(r.np.calls("answer_swap"), asked);
    EXPECT_TRUE(drawn_text_has(text, "Declining seat requests for another 30 s."));
    s_now += 29;
    EXPECT_TRUE(drawn_text_has(r.room(), "Declining seat requests for another 1 s."));
    // The time is now exactly 130. The window is closed at its end point, and the request that is
    // still pending brings the prompt back.
    s_now += 0.5;
    text = r.room();
    EXPECT_FALSE(drawn_text_has(text, "Declining seat requests"));
    EXPECT_TRUE(drawn_text_has(text, "wants to swap seats"));
}

TEST(LobbyRoom, RomPromptLaterHoldsUntilTheImageIsVerifiedAgain) {
    Room r;
    r.members = {member(0, "Ann"), member(1, "Bob")};
    r.members[0].is_local = 1;
    r.verified(false);
    EXPECT_TRUE(drawn_text_has(r.room(), "Game ROM needed"));
    r.click("Later");
    EXPECT_FALSE(drawn_text_has(r.room(), "Game ROM needed"));
    // Looks a second time to make sure "Later" holds beyond the first draw after the click.
    EXPECT_FALSE(drawn_text_has(r.room(), "Game ROM needed"));
    r.verified(true);
    // This draw is a needed step and not just a check. verified() changes only the model, so the
    // room must be drawn once with a good ROM for the dismissal to be lifted; without it the
    // prompt would stay hidden below.
    EXPECT_FALSE(drawn_text_has(r.room(), "Game ROM needed"));
    r.verified(false);
    EXPECT_TRUE(drawn_text_has(r.room(), "Game ROM needed"));
}

TEST(LobbyRoom, ChatLeavingAndUnreadLines) {
    Room r;
    r.members = {member(0, "Ann"), member(1, "Bob")};
    r.members[0].is_local = 1;
    EXPECT_TRUE(drawn_text_has(r.room(), "This build does not have lobby chat."));
    r.in_lobby = 0;
    EXPECT_TRUE(drawn_text_has(r.room(), "Leaving lobby\u2026"));

    r.np.with_chat();
    r.np.chat = {chat_line("Bob", "bob", "hi", 1), chat_line("Me", "me", "yo", 2, 1)};
    EXPECT_TRUE(np_lobby_chat_unread(r.m.get(), &r.np.table));
    r.m->np_lobby_chat_seen = 1;
    EXPECT_FALSE(np_lobby_chat_unread(r.m.get(), &r.np.table));
    r.np.chat.push_back(chat_line("Troll", "troll", "spam", 3));
    EXPECT_TRUE(np_lobby_chat_unread(r.m.get(), &r.np.table));
    vantor_moderation_set("troll", "Troll", 1);
    EXPECT_FALSE(np_lobby_chat_unread(r.m.get(), &r.np.table)) << "an ignored account leaves no mark";
    r.np.chat = {chat_line("Bob", "bob", "new log", 1)};  // the log restarted
    // The newest line number falls from 3 to 1 while the seen mark is 1, so the mark alone would
    // make the new line look read. The call notices the restart and sets the mark back to 0, which
    // means it changes the model as well as answering.
    EXPECT_TRUE(np_lobby_chat_unread(r.m.get(), &r.np.table));
    EXPECT_EQ(r.m->np_lobby_chat_seen, 0);
}

// Members in seats 0 and 1 leave console B empty. One member in seat 3 is enough to end the
// notice, even with seat 2 still free.
TEST(LobbyRoom, PsxLinkLayoutShowsConsoleBWhileItIsEmpty) {
    Room r;
    r.np.table.psx_link_mode = [](void*) { return 1; };
    r.members = {member(0, "Ann"), member(1, "Bob")};
    r.members[0].is_local = 1;
    std::string text = r.room();
    EXPECT_TRUE(drawn_text_has(text, "PSX-Link lobby"));
    EXPECT_TRUE(drawn_text_has(text, "Console B is empty"));
    r.members.push_back(member(3, "Cy"));
    text = r.room();
    EXPECT_FALSE(drawn_text_has(text, "Console B is empty"));
    EXPECT_TRUE(drawn_text_has(text, "Cy"));
}

TEST(LobbyRoom, PlayStationCardAndBiosNotes) {
    Room r;
    // The profile decides whether the card offer and the BIOS notes apply; the end of the test
    // takes it away and expects both to stop.
    r.m->profile = &kSystemProfilePsx;
    r.np.table.offer_memory_card = [](void* ud, int state, int offer) {
        Room::of(ud)->np.log.push_back("offer " + std::to_string(state) + " " + std::to_string(offer));
    };
    NpLobbyMember host = member(0, "Ann");
    host.is_host = host.is_local = 1;
    host.bios_known = host.has_bios_dump = 1;
    NpLobbyMember p2 = member(1, "Bob");
    p2.card_capable = p2.has_card = p2.card_offered = 1;
    // Bob's BIOS state is known but he has no dump, so the room reports a missing BIOS. Giving him
    // one below changes the note to agreement, and the host's OpenBIOS choice then replaces that
    // note.
    p2.bios_known = 1;
    r.members = {host, p2};
    std::string text = r.room();
    EXPECT_EQ(r.np.calls("offer 0 -1"), 2) << "the local card state every frame, the offer unchanged";
    EXPECT_TRUE(drawn_text_has(text, "P2 (Bob) brings their memory card"));
    EXPECT_TRUE(drawn_text_has(text, "1 or more users lacks proprietary BIOS"));
    r.members[1].has_bios_dump = 1;
    EXPECT_TRUE(drawn_text_has(r.room(), "All users agree on proprietary BIOS SCPH1001.bin"));
    r.members[0].uses_openbios = 1;
    EXPECT_TRUE(drawn_text_has(r.room(), "Host has selected OpenBIOS for this session."));

    r.m->profile = nullptr;  // another console: no card offer, no notes
    // The log keeps its old entries, so the check compares with the count so far: an equal number
    // means that no new offer was sent.
    const int offers = r.np.calls("offer");
    text = r.room();
    EXPECT_EQ(r.np.calls("offer"), offers);
    EXPECT_FALSE(drawn_text_has(text, "BIOS"));
}

}  // namespace
