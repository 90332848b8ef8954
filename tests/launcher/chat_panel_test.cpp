// The chat panel: what it sends, what it hides, and the emoji text it hands the back end.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <memory>
#include <string>

#include "launcher/emoji.h"
#include "launcher/netplay/chat_panel.h"
#include "launcher/netplay/lobby_room.h"
#include "launcher/netplay/netplay_pages.h"
#include "launcher/netplay/moderation.h"
#include "launcher/netplay/netplay_errors.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/imgui_frames.h"
#include "tests/support/test_support.h"

namespace {

// Draws the chat panel and the netplay pages over a fake callback table, then judges them by the
// fake's call log, the model's status text and the string each frame returns. The chat tests share
// this fixture, which owns the edit buffer, the scroll serial and the focus flag that the panel
// reads and updates through pointers. A walk at the end draws the views in turn with sparse and
// with empty tables and expects the same frames from both. Moderation entries and emoji sprites
// are global, so tests give the first their own file and reset the second.
struct ChatFixture {
    ImGuiFrames ui;
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    char edit[256] = {};
    // The highest serial the panel has drawn; a line with a higher one makes the log follow its
    // end.
    int last_serial = 0;
    // Asks the panel to focus the input at its next draw.
    bool refocus = false;

    ChatFixture() {
        np.with_chat();
        np.attach(m.get());
        m->np_mode = 2;
        // A new temporary directory keeps the test's ignore entries out of a user's own
        // moderation.ini.
        vantor_moderation_load((test_make_temp_dir("chat") + "/moderation.ini").c_str());
    }
    // Built again for each draw, so a callback replaced in the table takes effect at the next
    // frame.
    ChatPanelIo io() {
        return ChatPanelIo{&np, np.table.lobby_chat_send, np.table.lobby_chat_count, np.table.lobby_chat_get};
    }
    // Returns the frame's output as a string, so two draws can be compared without knowing what
    // they contain. With enter set, the key is down for that frame.
    std::string draw(bool enter = false) {
        return ui.frame(
            [&] {
                draw_chat_panel(m.get(), &ui.theme, io(), "chat", "LOBBY CHAT", "No messages yet.", "Say something",
                                "Message not sent.", edit, &last_serial, &refocus);
            },
            enter);
    }
    // Types nothing: gives the input the focus, then presses Enter on what the buffer holds.
    void press_enter(const char* text) {
        // Filled before the input has the focus, because an active ImGui text input works on its
        // own copy and would ignore a change made here.
        std::snprintf(edit, sizeof edit, "%s", text);
        refocus = true;
        // The focus request takes effect a frame late, so two frames pass before Enter; the last
        // draw lets the key go up again.
        draw();
        draw();
        draw(true);
        draw();
    }
};

TEST(ChatPanel, SendsTrimmedLinesAndKeepsRefusedOnes) {
    ChatFixture f;
    // Blank text trims to nothing, so there is no send and the buffer stays as typed.
    f.press_enter("   ");
    EXPECT_EQ(f.np.calls("lobby_chat_send"), 0);
    EXPECT_STREQ(f.edit, "   ");

    f.press_enter("  hello  ");
    EXPECT_EQ(f.np.log.back(), "lobby_chat_send hello");
    EXPECT_STREQ(f.edit, "");

    // A nonzero result means refused. The buffer keeps the trimmed text, \"no\" without its two
    // spaces, ready for another try.
    f.np.send_result = 1;
    f.press_enter("no  ");
    EXPECT_EQ(f.np.log.back(), "lobby_chat_send no");
    EXPECT_STREQ(f.edit, "no");
    EXPECT_STREQ(f.m->np_status, "Message not sent.");
}

TEST(ChatPanel, ModerationHidesOtherPlayersLinesOnly) {
    ChatFixture f;
    f.np.chat = {chat_line("Troll", "t1", "first", 1), chat_line("Me", "me1", "mine", 2, 1),
                 chat_line("Sys", "", "notice", 3, 0, 1)};
    std::string shown = f.draw();
    f.np.chat.push_back(chat_line("Troll", "t1", "second", 4));
    std::string with_second = f.draw();
    // Shows that one more line changes the frame, without which the equal sizes below would prove
    // nothing.
    EXPECT_NE(shown, with_second);

    vantor_moderation_set("t1", "Troll", 1);
    vantor_moderation_set("me1", "Me", 2);  // own lines are never hidden
    std::string hidden = f.draw();
    f.np.chat = {chat_line("Me", "me1", "mine", 2, 1), chat_line("Sys", "", "notice", 3, 0, 1)};
    // Matches the highest serial of the shortened log; the earlier draws had left it at 4.
    f.last_serial = 3;
    std::string without_troll = f.draw();
    // Drawn the same as a log that never had the ignored lines (only the scroll serial differs).
    EXPECT_EQ(hidden.size(), without_troll.size());

    // State 0 lifts the ignore, so the line put back next is drawn and the size differs again.
    vantor_moderation_set("t1", "", 0);
    f.np.chat.insert(f.np.chat.begin(), chat_line("Troll", "t1", "first", 1));
    EXPECT_NE(f.draw().size(), without_troll.size());
}

TEST(ChatPanel, NewSerialFollowsTheEnd) {
    ChatFixture f;
    // Sixty lines are more than the log can show at once, which gives it a range to scroll.
    for (int i = 1; i <= 60; ++i) f.np.chat.push_back(chat_line("P", "p", "line", i));
    f.draw();
    f.draw();
    EXPECT_EQ(f.last_serial, 60);
    f.np.chat.push_back(chat_line("P", "p", "new", 61));
    f.draw();
    EXPECT_EQ(f.last_serial, 61);
    ImGuiWindow* log = nullptr;
    // ImGui builds a child window's name from its parent's name and an id, so the log is found by
    // the part that is known.
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (std::string(w->Name).find("##chat_log") != std::string::npos) log = w;
    ASSERT_NE(log, nullptr);
    // A scroll request is applied when the window next begins, hence the extra frame before
    // reading it.
    f.draw();
    // With no range, both scroll values would be 0 and the next check would pass for nothing.
    EXPECT_GT(log->ScrollMax.y, 0.0f);
    EXPECT_FLOAT_EQ(log->Scroll.y, log->ScrollMax.y);
}

TEST(ChatPanel, TypedEmojiIsSentRestored) {
    for (const char* e : {"\U0001F600", "\U0001F44D"}) {
        EmojiSprite s{};
        s.cluster_text = e;
        // The code point is the base plus the sprite's index, so the first emoji gets base + 0 and
        // the second base + 1.
        s.codepoint = int32_t(kEmojiSpriteBase + g_emoji_sprites.size());
        s.ok = true;
        g_emoji_sprites.push_back(s);
    }
    ChatFixture f;
    f.press_enter("hi \U000F0001 \U000F0002");  // the second private point is past the table: kept
    EXPECT_EQ(f.np.log.back(), "lobby_chat_send hi \U0001F44D \U000F0002");

    // 300 sprite points restore to 255 whole emoji, 1,020 bytes: the next one would not fit.
    std::string in;
    for (int i = 0; i < 300; ++i) in += "\U000F0000";
    char out[1024];
    emoji_restore(in.c_str(), out);
    // 255 × 4 = 1,020 bytes; another four and the terminator would need 1,025 of the 1,024.
    EXPECT_EQ(std::strlen(out), 1020u);
    std::string ascii(1022, 'a');
    emoji_restore((ascii + "\u00e9").c_str(), out);  // a two-byte character does not fit after 1,022
    EXPECT_EQ(std::strlen(out), 1022u);
    // The sprite table is global, so the two made-up entries must go before another test draws
    // text.
    emoji_reset();
}

}  // namespace

namespace {

// Every netplay view (3, 7, 8, 9) with every modal requested, drawn over one table.
std::string walk_views(LauncherModel* m, ImGuiFrames& ui) {
    const VantorLauncherCNetplayCallbacks* np = np_table(m);
    char edit[256] = {};
    int serial = 0;
    bool refocus = false;
    std::string frames;
    for (int i = 0; i < 3; ++i) {
        // Requested again for each frame, so a page that closed its modal in one frame does not
        // leave it out of the next.
        m->np_host_modal_open = m->np_name_modal_open = m->np_automatch_open = m->np_report_open = 1;
        m->np_settings_open = m->np_mods_open = 1;
        m->np_lan_lobby = 1;
        // The three frames run modes 1, 2 and 1.
        m->np_mode = 1 + i % 2;
        frames += ui.frame([&] {
            if (np && np->poll) np->poll(np->user_data);
            np_ingest_last_error(m, np);
            np_push_blocks(m);
            // Callbacks are passed on as the table has them, null ones included, so the panel
            // itself has to cope with a missing chat.
            ChatPanelIo server{np->user_data, np->server_chat_send, np->server_chat_count, np->server_chat_get};
            draw_chat_panel(m, &ui.theme, server, "server", "CHAT", "Nobody has said anything yet.", "Say hi",
                            "Not sent.", edit, &serial, &refocus);
            np_draw_country_flag(&ui.theme, "de");
            ImGui::TextUnformatted("Player");
            np_player_menu(m, &ui.theme, "acc", "Player", "m1");
            draw_netplay_mode_page(m, &ui.theme);
            draw_netplay_signin_page(m, &ui.theme);
            draw_netplay(m, &ui.theme);
            draw_lobby(m, &ui.theme);
            draw_netplay_host_modal(m, &ui.theme);
            draw_netplay_player_modal(m, &ui.theme);
            draw_netplay_automatch_modal(m, &ui.theme);
            draw_netplay_report_modal(m, &ui.theme);
        });
    }
    return frames;
}

TEST(NetplayWalk, SparseAndEmptyTablesDrawEveryView) {
    ImGuiFrames ui;
    vantor_moderation_load((test_make_temp_dir("walk") + "/moderation.ini").c_str());
    std::unique_ptr<LauncherModel> m(new LauncherModel());
    m->np_mode = 2;

    FakeNetplay sparse;
    sparse.table.poll = [](void* ud) { FakeNetplay::of(ud)->log.push_back("poll"); };
    sparse.table.lobby_count = [](void*) { return 1; };
    // Fills in the player count alone and returns 1 through the comma operator.
    sparse.table.lobby_get = [](void*, int, NpLobbyInfo* out) { return out->players = 1, 1; };
    sparse.attach(m.get());
    std::string null_frames = walk_views(m.get(), ui);
    // The walk and each of the four views poll once a frame, but the online browser without
    // auth_state sends the user to the sign-in page before it polls.
    EXPECT_EQ(sparse.calls("poll"), 3 * 5 - 1);

    FakeNetplay empty;  // every text slot answers "", every count 0
    empty.table.poll = sparse.table.poll;
    empty.table.lobby_count = sparse.table.lobby_count;
    empty.table.lobby_get = sparse.table.lobby_get;
    empty.table.last_error_code = [](void*) { return ""; };
    empty.table.automatch_message = [](void*) { return ""; };
    empty.table.server_chat_count = [](void*) { return 0; };
    empty.table.clear_last_error = [](void* ud) { FakeNetplay::of(ud)->log.push_back("clear_last_error"); };
    empty.attach(m.get());
    // An empty string or a zero count must look the same as a callback that is not there, down to
    // the last character of the output.
    EXPECT_EQ(walk_views(m.get(), ui), null_frames);
    // An empty error code counts as no error, so there is nothing to clear and the status stays
    // blank.
    EXPECT_EQ(empty.calls("clear_last_error"), 0);
    EXPECT_STREQ(m->np_status, "");
}

}  // namespace
