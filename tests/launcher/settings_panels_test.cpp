// The display and audio sections of the settings page, drawn headless over a model.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/settings_panels.h"
#include "tests/launcher/imgui_headless.h"

namespace {

class SettingsPanels : public testing::Test {
protected:
    void SetUp() override {
        m_ = std::make_unique<LauncherModel>();
        m_->profile = &kSystemProfileGenesis;
        m_->rewind_available = 1;
        LauncherSettingsRecord& s = m_->settings;
        s.window_scale = 2;
        s.audio_freq = 48000;
        s.volume = 50;
        s.rewind_enabled = 1;
        s.rewind_depth = 50;
        s.rewind_interval = 15;
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
    }
    void TearDown() override { g_th = nullptr; }
    void body() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(520, 700));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        panel_video_draw(m_.get(), &theme_);
        panel_audio_draw(m_.get(), &theme_);
        ImGui::End();
    }
    void draw() {
        gui_.frame([&] { body(); });
        gui_.frame([&] { body(); });
    }
    bool click(const char* name) {
        return gui_.click(name, [&] { body(); });
    }
    static float y_of(const char* name) {
        ShimRect r{};
        return shim_item_rect(name, &r) ? r.y : -1.0f;
    }
    std::unique_ptr<LauncherModel> m_;
    LauncherTheme theme_{};
    HeadlessGui gui_{1100, 880};
};

TEST_F(SettingsPanels, GenesisRowsInOrder) {
    draw();
    const char* order[] = {"##window_scale", "##fullscreen", "##filter", "##rewind_enabled", "row:Rewind buffer",
                           "row:Rewind interval", "row:Sample rate", "row:Volume"};
    float last = -1;
    for (const char* name : order) {
        const float y = y_of(name);
        ASSERT_GE(y, 0.0f) << name;
        EXPECT_GT(y, last) << name;
        last = y;
    }
    ShimRect disp, audio;
    ASSERT_TRUE(shim_item_rect("disp", &disp) && shim_item_rect("audio", &audio));
    EXPECT_LT(disp.y + disp.h, audio.y + 1) << "disp fits its rows";
    for (const char* absent : {"row:Window size", "##vsync", "##vsync_mode", "row:Language", "row:Aspect ratio"})
        EXPECT_LT(y_of(absent), 0.0f) << absent;
}

TEST_F(SettingsPanels, CycleButtonsStepTheirTables) {
    struct Case {
        const char* row;
        int LauncherSettingsRecord::*field;
        int start;
        std::initializer_list<int> after;
    } cases[] = {
        {"row:Rewind buffer", &LauncherSettingsRecord::rewind_depth, 50, {100, 150, 200, 50}},
        {"row:Rewind buffer", &LauncherSettingsRecord::rewind_depth, 75, {100}},
        {"row:Rewind interval", &LauncherSettingsRecord::rewind_interval, 1, {4, 8, 12, 15, 30, 1}},
        {"row:Rewind interval", &LauncherSettingsRecord::rewind_interval, 7, {30}},
        {"row:Sample rate", &LauncherSettingsRecord::audio_freq, 32040, {32000, 44100, 48000, 32040}},
        {"row:Sample rate", &LauncherSettingsRecord::audio_freq, 22050, {32000}},
        {"row:Volume-", &LauncherSettingsRecord::volume, 3, {0, 0}},
        {"row:Volume+", &LauncherSettingsRecord::volume, 100, {100}},
        {"row:Volume+", &LauncherSettingsRecord::volume, 97, {100}},
    };
    for (const Case& c : cases) {
        m_->settings.*c.field = c.start;
        draw();
        for (int want : c.after) {
            ASSERT_TRUE(click(c.row)) << c.row;
            EXPECT_EQ(m_->settings.*c.field, want) << c.row << " from " << c.start;
        }
    }
    // An out-of-range volume stays until a press.
    m_->settings.volume = 130;
    draw();
    EXPECT_EQ(m_->settings.volume, 130);
}

TEST_F(SettingsPanels, RewindOffDisablesItsButtons) {
    draw();
    ASSERT_TRUE(click("##rewind_enabled"));
    EXPECT_EQ(m_->settings.rewind_enabled, 0);
    ASSERT_TRUE(click("row:Rewind buffer"));
    ASSERT_TRUE(click("row:Rewind interval"));
    EXPECT_EQ(m_->settings.rewind_depth, 50);
    EXPECT_EQ(m_->settings.rewind_interval, 15);
    ASSERT_TRUE(click("##filter"));
    EXPECT_EQ(m_->settings.linear_filtering, 1);
}

TEST_F(SettingsPanels, HostRowsAndOrders) {
    struct Size {
        int width, aspect;
        const char* text;
    } sizes[] = {{0, 0, "960 \xc3\x97 720"}, {1920, 2, "1920 \xc3\x97 822"}, {1280, 1, "1280 \xc3\x97 720"}};
    for (const Size& s : sizes) {
        m_->settings.window_width = s.width;
        m_->settings.display_aspect = s.aspect;
        EXPECT_STREQ(window_size_text(m_.get()), s.text);
    }
    // A renderer choice with an empty id list does not select the full order.
    m_->rewind_available = 0;
    m_->renderer_choice = 1;
    static const char* const ids[] = {"gl"};
    m_->renderer_ids = ids;
    m_->renderer_count = 0;
    EXPECT_FALSE(any_deep_display(m_.get()));
    m_->vsync_supported = 1;
    draw();
    EXPECT_GE(y_of("##vsync"), 0.0f) << "the reduced order's checkbox";
    EXPECT_LT(y_of("##vsync_mode"), 0.0f);
    m_->renderer_count = 1;
    EXPECT_TRUE(any_deep_display(m_.get()));
    draw();
    EXPECT_GE(y_of("##vsync_mode"), 0.0f);

    // Frame interpolation: class 1 never moves, class 3 takes 144 to 90.
    m_->interp_supported = 1;
    m_->settings.interp_target = 144;
    for (int cls : {1, 3}) {
        m_->interp_rate_class = cls;
        draw();
        ASSERT_TRUE(click("row:Presentation target"));
        EXPECT_EQ(m_->settings.interp_target, cls == 1 ? 144 : 90) << cls;
    }
    // Localization steps from the clamped index.
    static const char* const langs[] = {"English", "Deutsch", "Fran\xc3\xa7" "ais"};
    m_->language_supported = 1;
    m_->language_names = langs;
    m_->language_count = 3;
    m_->settings.language_index = 7;
    draw();
    ASSERT_TRUE(click("row:Language"));
    EXPECT_EQ(m_->settings.language_index, 0);
}

TEST_F(SettingsPanels, Ps2ShowsFullscreenOnly) {
    m_->profile = &kSystemProfilePs2;
    draw();
    EXPECT_GE(y_of("##fullscreen"), 0.0f);
    for (const char* absent : {"##window_scale", "##filter", "##rewind_enabled"}) EXPECT_LT(y_of(absent), 0.0f) << absent;
}

TEST_F(SettingsPanels, AudioBufferSliderTexts) {
    struct Case {
        int value;
        bool reset;
        int after;
    } cases[] = {{72, false, 72}, {20, false, 20}, {140, true, 70}};
    for (const Case& c : cases) {
        int v = c.value;
        auto slider = [&] {
            ImGui::Begin("buffer");
            draw_audio_buffer_slider("##buffer", &v);
            ImGui::End();
        };
        gui_.frame(slider);
        gui_.frame(slider);
        if (c.reset) {
            ASSERT_TRUE(gui_.click("Reset to Defaults", slider));
        }
        EXPECT_EQ(v, c.after);
    }
}

}  // namespace
