// The root window headless over a Genesis model: the top bar, "< Back", the boot-option dialog and
// the network settings helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "settings/host_paths.h"
#include "launcher/netplay/netplay_network.h"
#include "launcher/ui/root_window.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Tests that draw the launcher's whole window in a headless ImGui, click items by their label and
// then read the model and the item rectangles. SetUp builds the theme, host description, settings
// and model and draws one frame, so a test body starts with rectangles to look up. A field written
// straight into m_ shows on screen only after another frame. The tests outside the fixture call
// the port, settings file and scroll helpers directly.
class RootWindow : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        if (with_provider_) d.mod_provider = &provider_;
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        draw_ = [this] { draw_ui(m_.get(), &theme_, 1100); };
        gui_.frame(draw_);
    }
    void TearDown() override { g_th = nullptr; }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    ShimRect rect(const char* name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        return r;
    }

    bool with_provider_ = true;
    VantorLauncherCModProvider provider_{};
    LauncherTheme theme_{};
    HeadlessGui gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(RootWindow, TopBarEndsAtTheRightEdgeWithSettingsThenMods) {
    ShimRect settings = rect("Settings"), mods = rect("Mods");
    EXPECT_FLOAT_EQ(settings.w, 110);
    EXPECT_FLOAT_EQ(settings.h, 34);
    EXPECT_FLOAT_EQ(mods.x, settings.x + 110 + 6);
    const float right = 1100 - ImGui::GetStyle().WindowPadding.x;
    EXPECT_FLOAT_EQ(mods.x + mods.w, right);
    ASSERT_TRUE(gui_.click("Mods", draw_));
    EXPECT_EQ(m_->view, kViewMods);
}

TEST_F(RootWindow, BackLeadsToTheDashboardOrTheNetplayPage) {
    struct Case {
        int from, to;
    } cases[] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}, {10, 0}, {3, 8}, {9, 8}, {8, 0}};
    for (const Case& c : cases) {
        m_->view = c.from;
        gui_.frame(draw_);
        ASSERT_TRUE(gui_.click("< Back", draw_)) << c.from;
        EXPECT_EQ(m_->view, c.to) << c.from;
    }
    m_->view = kViewLobbyRoom;
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("< Back"));
    m_->view = 11;  // no such view: an empty body under the bar
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("< Back"));
    EXPECT_FALSE(drawn("##verdict"));
}

// (While a preparation job runs, its progress modal covers the window and the button is not reached.)
TEST_F(RootWindow, ModsIsDisabledWithItsReasonWhenItCannotOpen) {
    // The flag is set inside the callback so that every frame, also those drawn by click, sees it
    // at 1.
    auto busy = [this] {
        m_->stop_requested = 1;
        draw_();
    };
    gui_.frame(busy);
    // A true result from click does not mean that the button acted: the unchanged view and the
    // tooltip show that the press was refused.
    ASSERT_TRUE(gui_.click("Mods", busy));
    EXPECT_EQ(m_->view, kViewDashboard);
    EXPECT_TRUE(HeadlessGui::tooltip_shown());
}

class RootWindowNoProvider : public RootWindow {
protected:
    void SetUp() override {
        // This has to come first, because RootWindow::SetUp reads the flag while it fills the host
        // description.
        with_provider_ = false;
        RootWindow::SetUp();
    }
};

TEST_F(RootWindowNoProvider, SettingsAloneWithoutAProvider) {
    EXPECT_FALSE(drawn("Mods"));
    EXPECT_FLOAT_EQ(rect("Settings").x + 110, 1100 - ImGui::GetStyle().WindowPadding.x);
}

TEST_F(RootWindow, SkipOnBootGoesThroughItsDialog) {
    // Unchecked: a click only opens the dialog; Cancel leaves it off.
    ASSERT_TRUE(gui_.click("Skip launcher on boot", draw_));
    EXPECT_EQ(m_->skip_confirm_request, 1);
    EXPECT_EQ(m_->settings.skip_launcher, 0);
    // The click only raised the request; another frame lays out the dialog's own buttons before
    // one is clicked.
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Cancel", draw_));
    EXPECT_EQ(m_->skip_confirm_request, 0);
    EXPECT_EQ(m_->settings.skip_launcher, 0);

    ASSERT_TRUE(gui_.click("Skip launcher on boot", draw_));
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Skip on Boot", draw_));
    EXPECT_EQ(m_->settings.skip_launcher, 1);
    EXPECT_EQ(m_->skip_confirm_request, 0);
    // Checked: one click clears it without a dialog.
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Skip launcher on boot", draw_));
    EXPECT_EQ(m_->settings.skip_launcher, 0);
    EXPECT_EQ(m_->skip_confirm_request, 0);
}

TEST_F(RootWindow, DialogsWaitForARunningLaunchCommit) {
    LauncherModPreparation prep;
    ASSERT_TRUE(prep.job.queue([](void*, const char*) { return 1; }, nullptr, nullptr, "", nullptr));
    // The global now points at a local object, so it has to be null again before prep goes out of
    // scope. The check in between has to stay an EXPECT: a failing ASSERT would return with the
    // pointer still set.
    s_launch_commit = &prep;
    m_->skip_confirm_request = 1;
    gui_.frame(draw_);
    // Two frames, as many as the dialog gets below once the commit is cleared, so its absence is
    // not a matter of drawing too few.
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("Skip on Boot"));
    s_launch_commit = nullptr;
    gui_.frame(draw_);
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("Skip on Boot"));
}

// Restore Defaults gives the host's defaults as they are (an unlisted rewind value included), the
// run-ahead clamped to its choices and the replay choice kept.
TEST_F(RootWindow, RestoreDefaultsGivesTheHostsDefaultsAndKeepsReplay) {
    m_->has_default_settings = 1;
    m_->default_settings = m_->settings;
    m_->default_settings.rewind_depth = 75;
    m_->default_settings.rewind_interval = 6;
    m_->default_settings.run_ahead = 9;
    m_->settings.volume = 10;
    m_->settings.record_replay = 1;
    m_->view = kViewSettings;
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Restore Defaults", draw_));
    EXPECT_EQ(m_->restore_request, 1);
    gui_.frame(draw_);
    ShimRect r;
    ASSERT_TRUE(shim_item_rect("Restore Defaults", &r));
    // The page's button and the dialog's button carry the same label. The first click raised the
    // request; this one reaches the dialog, which applies the defaults and clears it.
    ASSERT_TRUE(gui_.click("Restore Defaults", draw_));
    EXPECT_EQ(m_->restore_request, 0);
    EXPECT_EQ(m_->settings.rewind_depth, 75);
    EXPECT_EQ(m_->settings.rewind_interval, 6);
    // 9 lies beyond the choices and comes back as 4, while 75 and 6 above pass through unchanged.
    EXPECT_EQ(m_->settings.run_ahead, 4);
    EXPECT_EQ(m_->settings.volume, m_->default_settings.volume);
    EXPECT_EQ(m_->settings.record_replay, 1) << "the replay choice survives the restore";

    m_->default_settings.rewind_interval = 30;
    m_->restore_request = 1;
    gui_.frame(draw_);
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Restore Defaults", draw_));
    EXPECT_EQ(m_->settings.rewind_interval, 30);
}

TEST(NetworkSettings, PortTexts) {
    // Accepted are digits only, with a value from 1 to 65535; leading zeros are allowed, so
    // "00080" counts as 80. The twenty-digit text exceeds a 64-bit integer and must be refused,
    // not wrapped round into the range.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"", false}, {"0", false}, {"65536", false}, {"80a", false}, {"99999999999999999999", false},
                 {"00080", true}, {"65535", true}, {"1", true}, {"-1", false}};
    for (const Case& c : cases) EXPECT_EQ(np_valid_port(c.text), c.ok) << c.text;
    EXPECT_FALSE(np_valid_port(nullptr));
}

TEST(NetworkSettings, FileIsWrittenWholeOrReportedAsFailed) {
    std::string dir = test_make_temp_dir("netset");
    g_data_dir = dir + "/";
    auto m = std::make_unique<LauncherModel>();
    std::snprintf(m->lobby_url, sizeof m->lobby_url, "%s", "https://lobby.example");
    std::snprintf(m->detected_ip, sizeof m->detected_ip, "%s", "10.0.0.2");
    std::snprintf(m->preferred_port, sizeof m->preferred_port, "%s", "7777");
    // The test creates no folders itself, so the save has to make saves/netplay below g_data_dir.
    ASSERT_TRUE(np_save_network_settings(m.get()));
    EXPECT_EQ(test_read_file(dir + "/saves/netplay/network settings"),
              "lobby_url=https://lobby.example\npreferred_ip=10.0.0.2\npreferred_port=7777\n");
    // "saves/netplay" as a file: nothing can be stored there.
    std::string other = test_make_temp_dir("netset_bad");
    g_data_dir = other + "/";
    // A regular file in the folder's place blocks the save even for a user whom permissions would
    // not stop, such as root.
    ASSERT_EQ(std::system(("mkdir -p '" + other + "/saves' && touch '" + other + "/saves/netplay'").c_str()), 0);
    EXPECT_FALSE(np_save_network_settings(m.get()));
    // The data directory is global and would otherwise still point at the temporary folder in
    // later tests.
    g_data_dir.clear();
}

TEST(NoteReveal, ScrollKeepsTheBandInViewTopEdgeFirst) {
    struct Case {
        // The margin is 10 and a positive delta scrolls down. For 380 to 420 in a region ending at
        // 400 that gives 420 + 10 - 400 = 30. For 300 to 900 the bottom would need 510, but the
        // top reaches its margin after 300 - 10 = 290, and the smaller wins. In the last case the
        // region starts at 100, so the top allows 200 - 10 - 100 = 90.
        float top, bottom, region_top, region_bottom, delta;
    } cases[] = {
        {100, 150, 0, 400, 0},     // in view
        {380, 420, 0, 400, 30},    // below: down to its bottom margin
        {300, 900, 0, 400, 290},   // taller than the region: only until its top margin reaches the top
        {5, 40, 0, 400, -5},       // inside the top margin: up to it
        {-20, 500, 0, 400, 0},     // over both edges: the top edge stays
        {-50, -20, 0, 400, -60},   // above: up to its top margin
        {200, 600, 100, 400, 90},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(root_note_reveal_delta(c.top, c.bottom, c.region_top, c.region_bottom), c.delta) << c.top;
}

}  // namespace
