// Page composition from the panel registry, headless: the lookup, the dashboard's layouts and the
// settings page's columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/root_window.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

TEST(PanelRegistry, FindComposedNeedsTheListTheRegistryAndTheTest) {
    LauncherHostDesc d = genesis_desc();
    LauncherSettingsRecord s = genesis_settings();
    auto m = std::make_unique<LauncherModel>();
    launcher_model_init(m.get(), &s, &d, "");
    const char* const list[] = {"game", "system", "nosuch", nullptr};
    struct Case {
        const char* const* list;
        const char* id;
        const char* found;  // null: no row
    } cases[] = {
        {list, "game", "game"},       // listed and registered
        {list, "video", nullptr},     // registered, not listed
        {list, "nosuch", nullptr},    // listed, not registered
        {nullptr, "game", nullptr},   // no list
        {list, nullptr, nullptr},     // no id
        {list, "system", nullptr},    // its test fails on Genesis
        {list, "gam", nullptr},       // whole texts only
    };
    for (const Case& c : cases) {
        const PanelRow* r = find_composed(c.list, c.id, m.get());
        if (!c.found) {
            EXPECT_EQ(r, nullptr) << (c.id ? c.id : "(null)");
        } else {
            ASSERT_NE(r, nullptr) << c.id;
            EXPECT_STREQ(r->id, c.found);
        }
    }
    m->host.bios_required = 1;  // a BIOS still to be checked makes "system" available
    const PanelRow* sys = find_composed(list, "system", m.get());
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->column, 1);
    EXPECT_EQ(sys->draw, panel_system_draw);
}

// The launcher's root window over a model, at a width, in a headless GUI of that size.
class Pages : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
    }
    void TearDown() override { g_th = nullptr; }
    void open(LauncherHostDesc d, float width, int view, const std::function<void(LauncherModel*)>& adjust = {}) {
        gui_.reset();
        gui_ = std::make_unique<HeadlessGui>(width, 880);
        m_ = std::make_unique<LauncherModel>();
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        if (adjust) adjust(m_.get());
        m_->view = view;
        draw_ = [this, width] { draw_ui(m_.get(), &theme_, width); };
        for (int i = 0; i < 3; ++i) gui_->frame(draw_);  // auto heights settle
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    ShimRect rect(const char* name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        return r;
    }
    static LauncherHostDesc console(const char* name, const char* id, int players) {
        LauncherHostDesc d = genesis_desc();
        d.console_name = name;
        d.console_id = id;
        d.player_count = players;
        return d;
    }
    static float pad() { return ImGui::GetStyle().WindowPadding.x; }
    LauncherTheme theme_{};
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

// Fitted panels, nested ones too, take their content's height from the second frame on: the first
// frame measures every level at once, whatever the console's panels and the window's width.
TEST_F(Pages, NestedFittedPanelsFitFromTheSecondFrame) {
    struct Console {
        const char* name;
        const char* id;
        int players;
    } consoles[] = {{"SEGA GENESIS", "genesis", 2}, {"PLAYSTATION", "psx", 2}, {"SEGA DREAMCAST", "dreamcast", 4},
                    {"NINTENDO 64", "n64", 4}, {"SUPER NINTENDO", "snes", 2}};
    for (const Console& c : consoles) {
        for (float width : {819.0f, 820.0f, 900.0f, 960.0f, 1100.0f, 1280.0f, 1600.0f}) {
            for (int view : {kViewDashboard, kViewSettings}) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(width)) + " view " + std::to_string(view));
                gui_.reset();
                gui_ = std::make_unique<HeadlessGui>(width, 880);
                m_ = std::make_unique<LauncherModel>();
                LauncherHostDesc d = console(c.name, c.id, c.players);
                LauncherSettingsRecord s = genesis_settings();
                launcher_model_init(m_.get(), &s, &d, "");
                m_->view = view;
                draw_ = [this, width] { draw_ui(m_.get(), &theme_, width); };
                gui_->frame(draw_);
                EXPECT_GT(shim_unfitted_children(), 0) << "the first frame has nothing measured yet";
                for (int f = 2; f <= 6; ++f) {
                    gui_->frame(draw_);
                    EXPECT_EQ(shim_unfitted_children(), 0) << "frame " << f;
                }
            }
        }
    }
}

TEST_F(Pages, GenesisDashboardSplitsFrom820Wide) {
    open(genesis_desc(), 820, kViewDashboard);
    ShimRect l = rect("dash_l"), r = rect("dash_r"), verdict = rect("##verdict");
    EXPECT_FLOAT_EQ(l.w, 400);
    EXPECT_FLOAT_EQ(r.x, l.x + 400 + 16);
    EXPECT_FLOAT_EQ(r.y, l.y);
    EXPECT_FLOAT_EQ(r.x + r.w, 820 - ImGui::GetStyle().WindowPadding.x);
    EXPECT_GE(verdict.x, l.x);

    open(genesis_desc(), 819, kViewDashboard);
    EXPECT_FALSE(drawn("dash_l"));
    EXPECT_FALSE(drawn("dash_r"));
    ShimRect verdict_narrow = rect("##verdict"), tab = rect("Player 1");
    EXPECT_GT(tab.y, verdict_narrow.y) << "the controller panel lies below the game panel";
}

TEST_F(Pages, CardProfileStacksItsPanelsInANarrowAutoHeightColumn) {
    open(console("PLAYSTATION", "psx", 2), 1100, kViewDashboard);
    ShimRect l = rect("dash_l"), r = rect("dash_r");
    EXPECT_FLOAT_EQ(l.w, 400);
    EXPECT_FLOAT_EQ(r.w, 608);  // capped, though more remains
    EXPECT_FLOAT_EQ(r.x, l.x + 400 + 16);
    // Auto height follows the stacked panels (the memory cards' tile whole), not the body's height.
    EXPECT_EQ(shim_unfitted_children(), 0);
    EXPECT_LT(r.h, 500) << "auto height follows the stacked panels";
    // A narrower window gives the column what remains.
    open(console("PLAYSTATION", "psx", 2), 900, kViewDashboard);
    EXPECT_FLOAT_EQ(rect("dash_r").w, 900 - 2 * pad() - 400 - 16);
}

TEST_F(Pages, ThreePlayersGiveTheControllerTheHeightTheSavePanelLeaves) {
    static const HostCardProvider cards = [] {
        HostCardProvider c{};
        static const HostCardSlotDesc info{};
        c.info = &info;
        c.slot_count = 1;
        c.select = [](void*, int, const char*, char*, int) { return 0; };
        return c;
    }();
    struct Case {
        int players;
        bool fixed_column;
    } cases[] = {{2, false}, {3, true}, {4, true}};
    for (const Case& c : cases) {
        LauncherHostDesc d = console("SEGA DREAMCAST", "dreamcast", c.players);
        d.host_cards = &cards;
        open(d, 1100, kViewDashboard);
        ShimRect r = rect("dash_r");
        EXPECT_EQ(drawn("dash_ctrl"), c.fixed_column) << c.players;
        if (!c.fixed_column) continue;
        ShimRect ctrl = rect("dash_ctrl");
        EXPECT_FLOAT_EQ(ctrl.h, std::max(100.0f, r.h - 300 - 16)) << c.players;
        EXPECT_FLOAT_EQ(ctrl.y, r.y);
    }
}

TEST_F(Pages, GenesisSettingsPlaceVideoAndAudioSideBySide) {
    open(genesis_desc(), 1100, kViewSettings);
    ShimRect l = rect("set_l"), r = rect("set_r");
    const float half = (1100 - 2 * pad() - 16) * 0.5f;
    EXPECT_FLOAT_EQ(l.w, half);
    EXPECT_FLOAT_EQ(r.w, half);
    EXPECT_FLOAT_EQ(r.x, l.x + half + 16);
    EXPECT_FLOAT_EQ(r.y, l.y);
    EXPECT_FLOAT_EQ(r.h, 240) << "audio is short on Genesis";
    EXPECT_NE(l.h, 240) << "video is tall: the host offers rewind";
    EXPECT_FALSE(drawn("set_r_system"));
    EXPECT_FALSE(drawn("##autosave_note"));
    EXPECT_TRUE(g_settings_two_col);
}

TEST_F(Pages, OneColumnStacksAudioExactlyOneGapBelowVideo) {
    open(genesis_desc(), 600, kViewSettings);
    EXPECT_FALSE(g_settings_two_col);
    ShimRect l = rect("set_l"), r = rect("set_r");
    EXPECT_FLOAT_EQ(r.x, l.x);
    EXPECT_FLOAT_EQ(r.y, l.y + l.h + 16);
    EXPECT_FLOAT_EQ(r.w, 600 - 2 * pad());
    EXPECT_NE(r.h, 240) << "one column: auto height";
}

TEST_F(Pages, RightColumnPanelsStackUnderAudioAndHotkeysComeLast) {
    // NES lists video, audio and system; a BIOS to be checked makes system available.
    open(console("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2), 1100, kViewSettings, [](LauncherModel* m) { m->host.bios_required = 1; });
    ShimRect r = rect("set_r"), sys = rect("set_r_system");
    EXPECT_FLOAT_EQ(sys.x, r.x);
    EXPECT_FLOAT_EQ(sys.y, r.y + r.h + 16);
    EXPECT_FLOAT_EQ(sys.w, r.w);
}

TEST_F(Pages, WithoutVideoAudioStartsAtTheLeft) {
    // The Wii lists system first; without video the audio container starts where the cursor is.
    static const char* const kNoVideo[] = {"audio", nullptr};
    open(genesis_desc(), 1100, kViewSettings, [](LauncherModel* m) {
        static LauncherSystemProfile p;
        p = *m->profile;
        p.settings_panels = kNoVideo;
        m->profile = &p;
        m->autosave_note = 1;
    });
    EXPECT_FALSE(drawn("set_l"));
    ShimRect r = rect("set_r"), note = rect("##autosave_note");
    EXPECT_FLOAT_EQ(r.x, pad());
    EXPECT_GT(r.y, note.y + note.h);
}

TEST_F(Pages, PlayStationSettingsReturnToGeneralAfterAFrameAway) {
    open(console("PLAYSTATION", "psx", 2), 1100, kViewSettings);
    EXPECT_TRUE(drawn("##psx_page_0"));
    EXPECT_FALSE(drawn("PGXP")) << "no PGXP features offered";
    ASSERT_TRUE(gui_->click("Display", draw_));
    gui_->frame(draw_);
    EXPECT_TRUE(drawn("##psx_page_1"));
    EXPECT_FALSE(drawn("##psx_page_0"));
    m_->view = kViewDashboard;
    gui_->frame(draw_);
    m_->view = kViewSettings;
    gui_->frame(draw_);
    gui_->frame(draw_);
    EXPECT_TRUE(drawn("##psx_page_0"));
    EXPECT_FALSE(drawn("set_l")) << "the tabs are the whole page";
}

}  // namespace
