// The netplay screens of this build in the real launcher under Xvfb: without a back end the
// footer has no NETPLAY button, the mode page's online card is disabled, its LAN card leads to the
// lobby browser (which draws nothing) and "netplay:" steps are refused. Through the launcher harness,
// a host with a back end in a lobby and a cartridge library shows the library in the lobby room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "launcher/theme.h"
#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

LauncherChildRun run_script(const std::string& script) {
    const std::string data = test_make_temp_dir("np_gui");
    LauncherChildEnv env = {{"GENESIS_USER_DIR", data}, {"WYX_SCRIPT", script}};
    for (const char* v : {"WYX_TEST_HIDDEN", "WYX_SMOKE_FRAMES", "VANTOR_UI_PICKER_SELFTEST", "VANTOR_NETPLAY_LAUNCH",
                          "GENESIS_NO_LAUNCHER", "GENESIS_NONINTERACTIVE", "WYX_FORCE_SCALE"})
        env.push_back({v, "\x01"});
    return launcher_run_child({test_runner_path(), "--launcher", test_binary_path("cartridge/gridholt.bin")},
                              env);
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(NetplayGui, ModePageWithoutABackEnd) {
    const LauncherChildRun r = run_script(
        "wait:3;absent:NETPLAY;view:netplay_mode;wait:3;item:Online play is not available in this build.;"
        "clickitem:card:online;wait:3;item:card:lan;clickitem:card:lan;wait:3;absent:card:lan;absent:LOBBIES;quit");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "[dbg] item NETPLAY not found")) << r.err;
    EXPECT_FALSE(has(r.err, "[dbg] item Online play is not available in this build. not found")) << r.err;
    // The disabled online card changes nothing; the LAN card leads to the empty lobby browser.
    const size_t lan_seen = r.err.find("[dbg] item card:lan ");
    ASSERT_NE(lan_seen, std::string::npos) << r.err;
    EXPECT_FALSE(has(r.err.substr(0, lan_seen), "[dbg] item card:lan not found")) << r.err;
    EXPECT_TRUE(has(r.err.substr(lan_seen), "[dbg] item card:lan not found")) << r.err;
    EXPECT_TRUE(has(r.err, "[dbg] item LOBBIES not found")) << r.err;
}

TEST(NetplayGui, NetplayStepsAreRefused) {
    const LauncherChildRun r = run_script("wait:2;view:lobby;wait:2;netplay:leave;item:LOBBIES;quit");
    EXPECT_TRUE(has(r.err, "[dbg] netplay command refused: leave\n")) << r.err;
    EXPECT_FALSE(has(r.err, "[dbg] item LOBBIES")) << "the script stops at the refused step\n" << r.err;
}

// Pixels of rectangle r within tol of the colour.
int pixels_near(const Picture& pic, const ItemRect& r, int red, int green, int blue, int tol = 10) {
    int n = 0;
    for (int y = std::max(0, r.y); y < r.y + r.h && y < pic.h; ++y)
        for (int x = std::max(0, r.x); x < r.x + r.w && x < pic.w; ++x) n += near(pic.at(x, y), red, green, blue, tol);
    return n;
}

bool looks(const Rgba& c, const LauncherColor& want) {
    return near(c, int(want.r * 255 + 0.5f), int(want.g * 255 + 0.5f), int(want.b * 255 + 0.5f), 10);
}

// A plain library sits over the seats under its header; a Transfer Pak one gets its tab beside the
// chat's: the selected tab is filled, and the Chat tab's bubble is blue while the guest's line is
// unread, until the Chat tab shows it.
TEST(NetplayGui, LobbyRoomShowsTheCartridgeLibrary) {
    LauncherTheme theme;
    launcher_theme_by_name(&theme, "genesis");
    for (const std::string kind : {"plain", "tpak"}) {
        const std::string dir = test_make_temp_dir("lobby_gui"), fixture = dir + "/fixture.txt";
        const std::string first = dir + "/first.png", second = dir + "/second.png";
        ASSERT_TRUE(test_write_file(fixture, "rom = bundled\nlobby = " + kind + "\n"));
        const std::string script =
            kind == "plain" ? "view:lobby;wait:4;item:Cartridges;absent:tab:Chat;quit"
                            : "view:lobby;wait:4;absent:Cartridges;item:tab:Cartridges;item:tab:Chat;shot:" + first +
                                  ";clickitem:tab:Chat;wait:4;item:tab:Chat;shot:" + second + ";quit";
        LauncherChildEnv env = {{"GENESIS_USER_DIR", dir}, {"WYX_SCRIPT", script}};
        for (const char* v : {"WYX_TEST_HIDDEN", "WYX_SMOKE_FRAMES", "WYX_FORCE_SCALE"}) env.push_back({v, "\x01"});
        const LauncherChildRun r = launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), fixture}, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(has(r.out, "view=7")) << r.out;
        if (kind == "plain") {
            EXPECT_TRUE(item_rect(r.err, "Cartridges").found) << r.err;
            EXPECT_TRUE(has(r.err, "[dbg] item tab:Chat not found")) << r.err;
            continue;
        }
        EXPECT_TRUE(has(r.err, "[dbg] item Cartridges not found")) << "no header inside its tab\n" << r.err;
        const ItemRect cart = item_rect(r.err, "tab:Cartridges"), chat = item_rect(r.err, "tab:Chat");
        ASSERT_TRUE(cart.found && chat.found) << r.err;
        EXPECT_EQ(cart.y, chat.y) << "two halves of one strip";
        EXPECT_NEAR(cart.w, chat.w, 1);
        const Picture before = read_png(first), after = read_png(second);
        ASSERT_EQ(before.w, 1100) << r.err;
        ASSERT_EQ(after.w, 1100) << r.err;
        auto fill = [](const Picture& pic, const ItemRect& t) { return median_colour(pic, t.x + 2, t.y + 2, 8, t.h - 4); };
        EXPECT_TRUE(looks(fill(before, cart), theme.panel)) << "the Cartridges tab is selected first";
        EXPECT_TRUE(looks(fill(before, chat), theme.control));
        EXPECT_GT(pixels_near(before, chat, 64, 144, 255), 20) << "the unread bubble";
        EXPECT_TRUE(looks(fill(after, chat), theme.panel)) << "the Chat tab is selected";
        EXPECT_TRUE(looks(fill(after, cart), theme.control));
        EXPECT_EQ(pixels_near(after, chat, 64, 144, 255), 0) << "read once shown";
    }
}

}  // namespace
