// The netplay screens of this build in the real launcher under Xvfb: without a back end the
// footer has no NETPLAY button, the mode page's online card is disabled, its LAN card leads to the
// lobby browser (which draws nothing) and "netplay:" steps are refused.
#include <gtest/gtest.h>

#include <string>

#include "tests/launcher/launcher_child.h"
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
        "wait:3;item:NETPLAY;view:netplay_mode;wait:3;item:Online play is not available in this build.;"
        "clickitem:card:online;wait:3;item:card:lan;clickitem:card:lan;wait:3;item:card:lan;item:LOBBIES;quit");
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

}  // namespace
