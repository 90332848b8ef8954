// State shortcuts moved on the mods page through the real launcher, then the report of that run
// played back in a data folder of its own: an empty one, and one whose settings.ini binds the
// buttons otherwise. The recorded choices are restored as one set, whatever the folder holds.
#include <gtest/gtest.h>

#include <string>

#include "tests/launcher/launcher_child.h"
#include "tests/support/test_support.h"

namespace {

std::string cartridge() { return test_binary_path("cartridge/gridholt.bin"); }

LauncherChildRun run_in(const std::string& data, const std::vector<std::string>& args, LauncherChildEnv env) {
    std::vector<std::string> argv = {test_runner_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back({"GENESIS_USER_DIR", data});
    for (const char* v : {"WYX_SCRIPT", "WYX_SMOKE_FRAMES", "VANTOR_NETPLAY_LAUNCH", "GENESIS_NO_LAUNCHER",
                          "GENESIS_NONINTERACTIVE"}) {
        bool given = false;
        for (const auto& e : env) given |= e.first == v;
        if (!given) env.push_back({v, "\x01"});
    }
    return launcher_run_child(argv, env);
}

}  // namespace

TEST(ReplayModsThroughTheLauncher, ShortcutsSwappedOnTheModsPagePlayBackInAnyFolder) {
    if (test_read_file(cartridge()).empty()) GTEST_SKIP() << "bundled cartridge not built";
    const std::string data = test_make_temp_dir("shortcuts");
    // The launcher's own 1100x880 window: the shortcuts row of the feature list is selected by its
    // label, and the shoulder buttons, below the eighth entry of each combo, are reached through
    // the combo's scroll bar, as a user's pointer would.
    const std::string script =
        "wait:2;view:mods;wait:3;click:200,518;wait:3;"
        "clickitem:Load state shortcut;wait:2;clickitem:Unbound;wait:3;"
        "clickitem:Save state shortcut;wait:3;click:876,728;wait:3;clickitem:Right shoulder (RB / R1);wait:3;"
        "clickitem:Load state shortcut;wait:3;click:876,770;wait:3;clickitem:Left shoulder (LB / L1);wait:3;play";
    const LauncherChildRun rec = run_in(data, {"--launcher", "--max-frames", "30", cartridge()},
                                        {{"WYX_SCRIPT", script}, {"WYX_TEST_HIDDEN", "1"}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(rec.exit_code, 0) << rec.err;
    const std::string report = data + "/logs/KTB-feedback.replay";
    const std::string mods = test_read_file(report + ".mods.txt");
    ASSERT_NE(mods.find("O\tcontroller-shortcuts\tstate-actions\tsave-button\tright-shoulder\n"), std::string::npos)
        << mods << rec.err;
    ASSERT_NE(mods.find("O\tcontroller-shortcuts\tstate-actions\tload-button\tleft-shoulder\n"), std::string::npos)
        << mods;
    ASSERT_NE(test_read_file(data + "/settings.ini").find("save = right-shoulder\nload = left-shoulder\n"),
              std::string::npos);

    const std::string other = "[controller.states]\nenabled = 1\nsave = north\nload = south\nrewind = left-shoulder\n";
    for (const std::string& held : {std::string(), other}) {
        SCOPED_TRACE(held.empty() ? "empty folder" : "other bindings");
        const std::string folder = test_make_temp_dir("play");
        if (!held.empty()) {
            ASSERT_TRUE(test_write_file(folder + "/settings.ini", held));
        }
        const LauncherChildRun r = run_in(folder, {"--turbo", "--replay-diagnostic", report, cartridge()},
                                          {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find("[feedback-replay] all 30 recorded executions matched\n"), std::string::npos) << r.err;
        // Played back, nothing is written into the folder's settings.
        EXPECT_EQ(test_read_file(folder + "/settings.ini"), held);
    }
}
