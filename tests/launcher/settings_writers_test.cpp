// Every writer of settings.ini, with the file edited by hand while it was open and without: each
// writes only what the user changed through it, into the file as it then is.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "host/overlay_host.h"
#include "host/overlay_menu.h"
#include "host/video_setup.h"
#include "mods/mod_provider.h"
#include "mods/video_mods.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

constexpr char kBefore[] = "# kept\n[video]\nwindow_scale = 2\n\n[audio]\nvolume = 100 ; loud\nfrequency = 48000\n"
                           "bypass_filter = 0\n";
// The hand edit: two values the writers have in memory as they were loaded.
std::string hand_edited(std::string text) {
    text.replace(text.find("volume = 100 ; loud"), 19, "volume = 50");
    text.replace(text.find("bypass_filter = 0"), 17, "bypass_filter = 1");
    return text;
}

// The launcher of the runner, its sample rate row clicked, then closed or PLAY; the hand edit (when
// given) lands while the window is open, after the click was kept, well before the ending.
std::string launcher_run(const std::string& path, bool play, const std::function<void()>& edit) {
    const std::string ending = play ? "play" : "quit";
    ChildEnv env;
    env.set = {{"GENESIS_USER_DIR", path.substr(0, path.rfind('/'))},
               {"WYX_SCRIPT", "view:settings;wait:2;clickitem:row:Sample rate;wait:3;item:##play;wait:150;" + ending},
               {"WYX_TEST_HIDDEN", "1"}};
    std::vector<std::string> args = {"--launcher", "--max-frames", "5", test_binary_path("cartridge/gridholt.bin")};
    const ChildProcess child = start_gridholt(args, env);
    if (edit) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (test_read_file(child.err_path).find("[dbg] item ##play ") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        edit();
    }
    const ChildRun r = finish_gridholt(child);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.err;
}

void load(const std::string& path) {
    g_settings_path = path;
    app_config_defaults();
    app_config_input_defaults();
    app_config_load(path.c_str());
}

TEST(SettingsWriters, EachWritesOnlyItsOwnChanges) {
    const struct {
        const char* what;
        std::function<void(const std::string& path, const std::function<void()>& edit)> write;
        std::string from, to;  // the writer's own change: from's line becomes to (from empty: to appended)
    } writers[] = {
        {"overlay: linear filtering",
         [](const std::string& path, const std::function<void()>& edit) {
             load(path);
             if (edit) edit();
             OverlayContext ctx{};
             const vantor_runtime_ui_item item{"graphics.linear_filter", nullptr, "Linear filter", nullptr, 0, 0, 1, 1,
                                               nullptr, 0, nullptr};
             ASSERT_EQ(runtime_ui_set(&ctx, &item, 1), 1);
             ASSERT_EQ(runtime_ui_save(&ctx), 1);
         },
         "window_scale = 2\n", "window_scale = 2\nlinear_filter = 1\n"},
        {"launcher: closed",
         [](const std::string& path, const std::function<void()>& edit) { launcher_run(path, false, edit); },
         "frequency = 48000\n", "frequency = 32040\n"},
        {"launcher: PLAY",
         [](const std::string& path, const std::function<void()>& edit) {
             EXPECT_NE(launcher_run(path, true, edit).find("[STAGES] frames=5 "), std::string::npos);
         },
         "frequency = 48000\n", "frequency = 32040\n"},
        {"Mods page: replayable feedback off",
         [](const std::string& path, const std::function<void()>& edit) {
             load(path);
             const VantorLauncherCModProvider* p = app_config_video_mods(nullptr, path.c_str());
             ASSERT_EQ(p->enable(p->user_data, "playtest-diagnostics", "replay", 0), 1);
             if (edit) edit();
             ASSERT_EQ(p->commit(p->user_data, "/rom.bin"), 1);
         },
         "", "\n[mods.diagnostics]\nenabled = 0\n"},
    };
    for (const auto& w : writers) {
        for (bool edited : {false, true}) {
            SCOPED_TRACE(std::string(w.what) + (edited ? ", edited by hand meanwhile" : ""));
            const std::string path = test_make_temp_dir("writers") + "/settings.ini";
            ASSERT_TRUE(test_write_file(path, kBefore));
            std::function<void()> edit;
            if (edited) edit = [&] { ASSERT_TRUE(test_write_file(path, hand_edited(test_read_file(path)))); };
            w.write(path, edit);
            // The writer's change applied to what the file held when it wrote.
            std::string want = edited ? hand_edited(kBefore) : kBefore;
            if (w.from.empty()) want += w.to;
            else want.replace(want.find(w.from), w.from.size(), w.to);
            EXPECT_EQ(test_read_file(path), want);
        }
    }
}

// Nothing changed through a writer: nothing is written, whatever the file says.
TEST(SettingsWriters, NothingChangedWritesNothing) {
    const std::string path = test_make_temp_dir("writers") + "/settings.ini";
    ASSERT_TRUE(test_write_file(path, kBefore));
    load(path);
    ASSERT_TRUE(test_write_file(path, hand_edited(kBefore)));
    ASSERT_EQ(runtime_ui_save(nullptr), 1);
    const VantorLauncherCModProvider* p = app_config_video_mods(nullptr, path.c_str());
    ASSERT_EQ(p->commit(p->user_data, "/rom.bin"), 1);
    EXPECT_EQ(test_read_file(path), hand_edited(kBefore));
}

}  // namespace
