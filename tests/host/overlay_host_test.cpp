// The runner's overlay menu: its items and pages, and the keys that change g_app_config, the mixer,
// the widescreen request and settings.ini at once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/input.h"
#include "host/overlay_host.h"
#include "host/overlay_menu.h"
#include "host/runtime_setup.h"
#include "persist/feedback_replay.h"
#include "host/video_setup.h"
#include "persist/runner_state.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "sound/audio_flush.h"
#include "sound/mixer.h"
#include "tests/host/overlay_fixture.h"
#include "tests/support/settings_file_cases.h"
#include "tests/support/test_support.h"
#include "video/display_view.h"

namespace {

// Each test gets its own menu over ctx and a settings path in a temporary directory. The config,
// mixer and widescreen values are globals, so a test that changes one SetUp does not reset has to
// put it back itself.
class OverlayHost : public ::testing::Test {
protected:
    void SetUp() override {
        app_config_defaults();
        app_config_input_defaults();
        g_settings_path = test_make_temp_dir("ovl") + "/settings.ini";
        ctx = OverlayContext{};
        ui = overlay_create_menu(&ctx);
        ASSERT_NE(ui, nullptr);
        // The menu is created from the address of ctx, so its own pointer can only be stored in
        // ctx afterwards.
        ctx.menu = ui;
        g_gameplay_blocked = 0;
        s_quickstate_slot = 1;
    }
    void TearDown() override {
        g_gameplay_blocked = 0;
        vantor_runtime_ui_destroy(ui);
    }

    // Moves to the row and presses Right (or Accept).
    void press(const char* page, const char* label, int accept = 0) {
        // A failed ASSERT here returns from press only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(overlay_go_to(ui, page, label)) << page << " / " << label;
        vantor_runtime_ui_adjust_current(ui, 1, accept, 0);
    }
    std::string settings() { return test_read_file(g_settings_path); }
    // The result points into the menu's own array and is valid only while ui lives; an unknown key
    // gives null.
    const vantor_runtime_ui_item* item(const char* key) {
        for (size_t i = 0; i < ui->item_count; ++i)
            if (std::string(ui->items[i].key) == key) return &ui->items[i];
        return nullptr;
    }

    OverlayContext ctx{};
    vantor_runtime_ui* ui = nullptr;
};

TEST_F(OverlayHost, ElevenItemsOnSixPages) {
    EXPECT_EQ(ui->item_count, 11u);
    EXPECT_EQ(std::vector<std::string>(ui->page_names, ui->page_names + ui->page_count),
              (std::vector<std::string>{"Display", "Graphics", "Audio", "System", "Video", "Save states"}));
    EXPECT_EQ(ui->confirm_texts, nullptr) << "no item needs confirmation";
    const std::vector<std::pair<const char*, std::vector<std::string>>> pages = {
        {"Display", {"Fullscreen", "Window scale", "View mode"}},
        {"Graphics", {"Linear filter"}},
        {"Audio", {"Volume", "Unfiltered audio"}},
        {"System", {"Resume game"}},
        {"Video", {"Internal resolution (restart)"}},
        {"Save states", {"Slot", "Save state", "Load state"}},
    };
    for (const auto& [page, labels] : pages) {
        // Only the page changes here. The menu is freshly made, so the walk starts at the top
        // level of each page.
        ui->page = overlay_page_index(ui, page);
        std::vector<std::string> got;
        // Called with SIZE_MAX and no outputs, page_walk serves purely as a count of the page's
        // rows.
        for (size_t r = 0; r < page_walk(ui, SIZE_MAX, nullptr, nullptr, nullptr); ++r)
            got.push_back(overlay_entry_name(ui, r));
        EXPECT_EQ(got, labels) << page;
    }
    EXPECT_STREQ(ui->title, "Gridholt");
    EXPECT_STREQ(ui->subtitle, "Genesis runtime settings");
    EXPECT_STREQ(ui->theme_name, "genesis");
}

// The overlay saves through the one writer: the shared table, switched on from the Graphics page.
TEST_F(OverlayHost, SettingsFileKeptLineForLine) {
    for (const SettingsFileCase& c : settings_file_cases()) {
        SCOPED_TRACE(c.name);
        test_write_file(g_settings_path, c.before);
        // Defaults go in before each load, so a value the previous case set cannot linger when
        // this case's file does not name it.
        app_config_defaults();
        app_config_input_defaults();
        app_config_load(g_settings_path.c_str());
        // The press below moves one step right, so it switches the filter on only when the case
        // starts with it off.
        ASSERT_EQ(g_app_config.linear_filter, 0);
        press("Graphics", "Linear filter");
        EXPECT_EQ(g_app_config.linear_filter, 1);
        EXPECT_STREQ(ui->status, "Saved");
        EXPECT_EQ(settings(), c.after);
    }
}

// A save that fails says so where the change was made, never "Saved".
TEST_F(OverlayHost, FailedSaveShowsNotSaved) {
    // A directory now sits where the file should go. It stays empty, which lets the remove further
    // down succeed and the second press save normally.
    std::filesystem::create_directory(g_settings_path);  // settings.ini cannot be replaced
    g_app_config.volume = 50;
    press("Audio", "Volume");
    EXPECT_EQ(g_app_config.volume, 55) << "the change still applies to this run";
    EXPECT_STREQ(ui->status, "Not saved");
    EXPECT_EQ(ui->status_timer, kUiStatusFrames);
    std::filesystem::remove(g_settings_path);
    press("Audio", "Volume");
    EXPECT_STREQ(ui->status, "Saved");
}

TEST_F(OverlayHost, VolumeWritesTheSettingsFileAtOnce) {
    g_app_config.volume = 95;
    press("Audio", "Volume");
    EXPECT_EQ(g_app_config.volume, 100);
    // Full volume is 256 in the mixer: 100 * 256 / 100.
    EXPECT_EQ(s_master_vol, 256);
    EXPECT_STREQ(ui->status, "Saved");
    EXPECT_NE(settings().find("volume = 100\n"), std::string::npos);
    // Marker text in place of the real file: a save of any kind would replace it.
    test_write_file(g_settings_path, "untouched");
    press("Audio", "Volume");
    EXPECT_EQ(settings(), "untouched") << "100 + Right changes nothing and writes nothing";
    g_app_config.volume = 10;
    ASSERT_TRUE(overlay_go_to(ui, "Audio", "Volume"));
    vantor_runtime_ui_adjust_current(ui, -1, 0, 0);
    // One step left takes 10 to 5, and whole-number division makes 5 * 256 / 100 = 12.
    EXPECT_EQ(s_master_vol, 5 * 256 / 100);
}

TEST_F(OverlayHost, ViewModeDrivesAndKeepsTheWidescreenRequest) {
    ctx.view_mode = 2;
    // Starts on, so the 0 expected after the press can only come from the change of view mode.
    s_ws_user_on = 1;
    press("Display", "View mode");
    EXPECT_EQ(ctx.view_mode, 0) << "Adaptive + Right wraps to Native";
    EXPECT_EQ(s_ws_user_on, 0);
    EXPECT_NE(settings().find("widescreen = 0\n"), std::string::npos);
    // A count other than 8, to show that choosing mode 1 sets the cells itself and does not keep
    // what was there.
    s_ws_user_cells = 3;
    press("Display", "View mode");
    EXPECT_EQ(ctx.view_mode, 1);
    EXPECT_EQ(s_ws_user_on, 1);
    EXPECT_EQ(s_ws_user_cells, 8);
    EXPECT_NE(settings().find("widescreen = 1\nwidescreen_cells = 8\n"), std::string::npos);
    // SetUp does not reset this global, so it is switched off again for the tests that follow.
    s_ws_user_on = 0;
}

TEST_F(OverlayHost, InternalResolutionChoices) {
    int32_t v = -1;
    g_app_config.internal_scale = 64;
    press("Video", "Internal resolution (restart)");
    EXPECT_EQ(g_app_config.internal_scale, 1) << "64x + Right wraps to Native";
    // 3 lies between two choices. It reads as index 0, so one step right lands on index 1, which
    // is scale 2, and not on the next scale above 3.
    g_app_config.internal_scale = 3;
    ASSERT_TRUE(runtime_ui_get(&ctx, item("video.internal_resolution"), &v));
    EXPECT_EQ(v, 0) << "a scale that is no choice reads Native";
    press("Video", "Internal resolution (restart)");
    EXPECT_EQ(g_app_config.internal_scale, 2);
    EXPECT_NE(settings().find("internal_scale = 2\n"), std::string::npos);
    const vantor_runtime_ui_item* hd = item("video.internal_resolution");
    // The setter takes an index into the choices, not a scale, so values past either end are
    // refused.
    EXPECT_EQ(runtime_ui_set(&ctx, hd, 7), 0);
    EXPECT_EQ(runtime_ui_set(&ctx, hd, -1), 0);
}

TEST_F(OverlayHost, UnfilteredAudioSetsTheMixerBypass) {
    // The spans are set first because the checks compare the mixes with them; with spans of 0
    // those checks would hold even if nothing had moved.
    audio_mixer_init_filter_spans(53267, 223721);
    ASSERT_FALSE(s_filter_started);
    press("Audio", "Unfiltered audio");
    EXPECT_EQ(g_app_config.bypass_filter, 1);
    EXPECT_TRUE(s_filter_bypass);
    EXPECT_EQ(s_fm_filter_mix, s_fm_filter_span) << "before the filters start the fade jumps to its end";
    EXPECT_EQ(s_psg_filter_mix, s_psg_filter_span);
    EXPECT_NE(settings().find("bypass_filter = 1\n"), std::string::npos);
    // Accept flips the toggle back by the other path, and the mix returns to 0 at once because the
    // filters have still not started.
    press("Audio", "Unfiltered audio", 1);
    EXPECT_FALSE(s_filter_bypass);
    EXPECT_EQ(s_fm_filter_mix, 0u);
}

TEST_F(OverlayHost, WindowScaleIsLockedWhileFullscreen) {
    // Both nonzero fullscreen values have to lock the row, not just 1.
    for (int fs : {1, 2}) {
        g_app_config.fullscreen = fs;
        g_app_config.window_scale = 2;
        press("Display", "Window scale");
        EXPECT_EQ(g_app_config.window_scale, 2) << fs;
    }
    g_app_config.fullscreen = 0;
    press("Display", "Window scale");
    EXPECT_EQ(g_app_config.window_scale, 3);
}

TEST_F(OverlayHost, AFullscreenSwitchSdlRefusesIsRefused) {
    // With the video subsystem down SDL refuses every window call without touching the window.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    // Only a non-null address to stand for a window, aligned for the cast; the test relies on SDL
    // turning the call down before it looks inside.
    alignas(16) static unsigned char not_a_window[256];
    ctx.window = reinterpret_cast<SDL_Window*>(not_a_window);
    press("Display", "Fullscreen");
    EXPECT_EQ(g_app_config.fullscreen, 0);
    EXPECT_STREQ(ui->status, "") << "no Saved";
    // The temporary directory starts without a settings.ini, so empty text means that no save took
    // place.
    EXPECT_EQ(settings(), "") << "nothing written";
    ctx.window = nullptr;
    press("Display", "Fullscreen");
    EXPECT_EQ(g_app_config.fullscreen, 1) << "without a window the value is kept for the next start";
}

TEST_F(OverlayHost, KeysTheRunnerDoesNotOwnAreRefused) {
    g_app_config.presentation_rate = 144;
    g_app_config.custom_aspect = 3;
    // Only the key is ever filled in; the other fields stay zero, so the answers below depend on
    // the key alone.
    vantor_runtime_ui_item probe{};
    int32_t v = -1;
    // The expected numbers are what the menu reads, not always the stored setting: a rate of 144
    // reads as 2, while an aspect of 3 reads as 3.
    const std::vector<std::pair<const char*, int32_t>> readable = {
        {"video.presentation_rate", 2}, {"mods.widescreen.enabled", 0}, {"mods.widescreen.aspect", 3}};
    for (const auto& [key, expect] : readable) {
        probe.key = key;
        ASSERT_TRUE(runtime_ui_get(&ctx, &probe, &v)) << key;
        EXPECT_EQ(v, expect) << key;
        EXPECT_EQ(runtime_ui_set(&ctx, &probe, 1), 0) << key;
    }
    for (const char* key : {"mods.widescreen.anything", "system.quit", "graphics.integer_scale", "nothing"}) {
        probe.key = key;
        EXPECT_EQ(runtime_ui_set(&ctx, &probe, 1), 0) << key;
        EXPECT_EQ(runtime_ui_action(&ctx, &probe), 0) << key;
    }
    probe.key = "nothing";
    EXPECT_EQ(runtime_ui_get(&ctx, &probe, &v), 0);
    // Every refused set above passed 1, so a write that slipped through would show here as a
    // changed value.
    EXPECT_EQ(g_app_config.presentation_rate, 144);
    EXPECT_EQ(g_app_config.custom_aspect, 3);
}

TEST_F(OverlayHost, ResumeClosesTheMenuAndUnblocksGameplay) {
    vantor_runtime_ui_open(ui);
    EXPECT_EQ(g_gameplay_blocked, 1);
    // The action closes the menu while the press is still being handled, so its "Done" arrives
    // after closing and is seen, with its full 90 frames, once the menu opens again.
    press("System", "Resume game", 1);
    EXPECT_FALSE(vantor_runtime_ui_is_open(ui));
    EXPECT_EQ(g_gameplay_blocked, 0);
    vantor_runtime_ui_open(ui);
    EXPECT_STREQ(ui->status, "Done");
    EXPECT_EQ(ui->status_timer, 90) << "Done waits for the next opening";
}

TEST_F(OverlayHost, SlotAndQuickStateActions) {
    const vantor_runtime_ui_item* slot = item("states.slot");
    // Slots run from 1 to 9, so 0 and 10 are the nearest values outside.
    EXPECT_EQ(runtime_ui_set(&ctx, slot, 0), 0);
    EXPECT_EQ(runtime_ui_set(&ctx, slot, 10), 0);
    // From 8 the first press reaches 9 and the second stays there: this range stops at its end,
    // where View mode wraps.
    s_quickstate_slot = 8;
    press("Save states", "Slot");
    press("Save states", "Slot");
    EXPECT_EQ(s_quickstate_slot, 9);
    press("Save states", "Save state", 1);
    char buf[kRunnerPathBuffer];
    struct stat st{};
    // Whether a state can be written depends on the run, so the expected status follows the file
    // found on disk.
    const bool saved = stat(resolve_runner_path("native_save_9.bin", buf), &st) == 0;
    EXPECT_STREQ(ui->status, saved ? "Done" : "Failed");
    EXPECT_EQ(ui->status_timer, 90);
    // Cleared so that the "Failed" below must come from loading and cannot be left over from the
    // save.
    ui->status[0] = '\0';
    s_quickstate_slot = 4;
    press("Save states", "Load state", 1);
    EXPECT_STREQ(ui->status, "Failed") << "slot 4 was never saved";
}

TEST_F(OverlayHost, AFailedSaveIsReportedAndTheRunGoesOn) {
    // The parent folder does not exist, so the file cannot be created at all;
    // FailedSaveShowsNotSaved covers a path that is taken by a directory.
    g_settings_path = test_make_temp_dir("ovl") + "/missing/settings.ini";
    g_app_config.volume = 50;
    testing::internal::CaptureStderr();
    press("Audio", "Volume");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[NOTE] Could not save runtime settings.ini\n"), std::string::npos) << err;
    EXPECT_EQ(g_app_config.volume, 55) << "the value is still taken";
}

TEST_F(OverlayHost, TheRunOnlyDiagnosticsOverrideIsNeverSaved) {
    g_app_config.replay_diagnostics = 1;
    g_replay_diagnostics_off = 1;
    g_app_config.volume = 50;
    press("Audio", "Volume");
    // Reset before the check, since this global outlives the test and SetUp leaves it alone.
    g_replay_diagnostics_off = 0;
    EXPECT_NE(settings().find("[mods.diagnostics]\nenabled = 1\n"), std::string::npos);
}

} // namespace
