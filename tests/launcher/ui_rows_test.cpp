// Settings rows headless: the width rules, the built-in help, compact mode and the three rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/settings_rows.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Tests that draw single settings rows in a window of 500 by 400 without padding, so that widths
// and positions can be checked as plain numbers. The frames helper wraps a row in window and runs
// it in the shared GUI; several tests that click or hover make a GUI of their own. Rectangles are
// looked up by name once a frame is done, and settings are read back from the model, which some
// rows rewrite merely by being drawn.
class Rows : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
    }
    void TearDown() override {
        g_th = nullptr;
        // A test that sets the compact flag and fails halfway would otherwise change the rows of
        // later tests.
        g_psx_compact_settings = false;
    }
    // A 500-wide window without padding at the origin.
    void window(const std::function<void()>& body) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 400));
        // Begin takes up the padding, so it is pushed before and popped right after; the body then
        // draws with the ordinary style.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("##rows", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::PopStyleVar();
        body();
        ImGui::End();
    }
    void frames(const std::function<void()>& body, int n = 1) {
        for (int i = 0; i < n; ++i) gui_.frame([&] { window(body); });
    }
    ShimRect rect(const char* name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        return r;
    }
    LauncherTheme theme_{};
    HeadlessGui gui_{500, 400};
    std::unique_ptr<LauncherModel> m_;
};

// Three labels in turn on the probe's sample rate field; counts the steps it is given.
int s_steps;
const char* const kThree[] = {"Short", "A label much longer than the other two", "Mid label"};
void step_three(LauncherModel* m) {
    ++s_steps;
    // From 0 the steps give 1, 2 and 0 again; the wrap brings the first label back and ends the
    // walk after three.
    m->settings.audio_freq = (m->settings.audio_freq + 1) % 3;
}
const char* label_three(const LauncherModel* m) { return kThree[m->settings.audio_freq % 3]; }

TEST_F(Rows, CycleWidthWalksAProbeOnceAroundAndKeepsTheModel) {
    m_->settings.audio_freq = 0;
    float w = 0, fitted = 0;
    s_steps = 0;
    frames([&] {
        w = settings_cycle_w(m_.get(), "Rate", &theme_, step_three, label_three);
        fitted = settings_fit_w("Rate", &theme_, false, std::ceil(ImGui::CalcTextSize(kThree[1]).x));
    });
    EXPECT_EQ(s_steps, 3) << "each label once, stopping when the first returns";
    EXPECT_EQ(m_->settings.audio_freq, 0);
    EXPECT_FLOAT_EQ(w, fitted);
    EXPECT_GT(w, 150) << "the longest label decides";
}

TEST_F(Rows, FitWidthKeepsAtLeast150AndTheRoomItHas) {
    const ImGuiStyle& st = ImGui::GetStyle();
    float narrow = 0, framed = 0, crowded = 0;
    frames([&] {
        narrow = settings_fit_w("Volume", &theme_, false, 10);
        framed = settings_fit_w("Volume", &theme_, true, 200);
        crowded = settings_fit_w(std::string(60, 'W').c_str(), &theme_, true, 200);
    });
    EXPECT_FLOAT_EQ(narrow, 150);
    // A framed control adds FramePadding.x on both sides and a square one frame high, font size
    // plus twice FramePadding.y, the size ImGui gives a combo's arrow.
    EXPECT_FLOAT_EQ(framed, 200 + 2 * st.FramePadding.x + ImGui::GetFontSize() + 2 * st.FramePadding.y);
    EXPECT_FLOAT_EQ(crowded, 150) << "a label leaving less than 150 still gives 150";
}

TEST_F(Rows, RightLabelsShowTheirHelpAtOnce) {
    const char* labels[] = {"Volume", "Sample rate", "High-quality SPU", "VSync", "Renderer", "Internal resolution",
                            "Dynamic resolution", "Lowest resolution", "Antialiasing", "FMV filtering", "Language"};
    for (const char* label : labels) {
        // A new GUI for each label, so that a tooltip cannot stem from the label before.
        HeadlessGui gui(500, 400);
        auto body = [&] {
            window([&] {
                row_label_right(label, &theme_, 150);
                ImGui::Button("##control", ImVec2(150, 30));
                shim_publish("##control");
            });
        };
        gui.pointer(3, 10);  // over the label's start
        gui.frame(body);
        // ImGui finds the hovered window among those of the previous frame, so the second frame is
        // the first that can show the tooltip.
        gui.frame(body);
        EXPECT_TRUE(HeadlessGui::tooltip_shown()) << label;
        ShimRect c{};
        ASSERT_TRUE(shim_item_rect("##control", &c));
        EXPECT_FLOAT_EQ(c.x + c.w, 500) << label << ": the control ends at the right edge";
    }
    HeadlessGui gui(500, 400);
    gui.pointer(3, 10);
    gui.frame([&] { window([&] { row_label_right("Fullscreen", &theme_, 150); }); });
    EXPECT_FALSE(HeadlessGui::tooltip_shown());
}

TEST_F(Rows, LabelPlacesTheControlAtAnOffsetOrAfterTheGap) {
    frames([&] {
        // An offset of 200 is the control's x; an offset of 0 puts it 16 behind the label's width,
        // rounded up.
        row_label("Scale", &theme_, 200);
        ImGui::Button("##a", ImVec2(40, 20));
        shim_publish("##a");
        row_label("Scale", &theme_, 0);
        ImGui::Button("##b", ImVec2(40, 20));
        shim_publish("##b");
        // A label too long for its column keeps the control the gap away from it.
        row_label_right(std::string(50, 'W').c_str(), &theme_, 150);
        ImGui::Button("##c", ImVec2(40, 20));
        shim_publish("##c");
    });
    EXPECT_FLOAT_EQ(rect("##a").x, 200);
    EXPECT_FLOAT_EQ(rect("##b").x, std::ceil(ImGui::CalcTextSize("Scale").x) + 16);
    EXPECT_FLOAT_EQ(rect("##c").x, ImGui::CalcTextSize(std::string(50, 'W').c_str()).x + 16);
}

TEST_F(Rows, CompactModeSplitsTheColumn) {
    g_psx_compact_settings = true;
    float w = 0;
    frames([&] {
        w = settings_fit_w("Internal resolution", &theme_, true, 10);
        row_label_right("A label long enough to wrap inside its fixed column", &theme_, w);
        ImGui::Button("##compact", ImVec2(w, 20));
        shim_publish("##compact");
    });
    // A = 500: label column min(240, 190) = 190, control min(230, 310) = 230.
    EXPECT_FLOAT_EQ(w, 230);
    ShimRect c = rect("##compact");
    EXPECT_FLOAT_EQ(c.x, 190);
    EXPECT_FLOAT_EQ(c.y, 0) << "on the label's first line";
    gui_.pointer(3, 10);
    frames([&] { row_label_right("Volume", &theme_, 100); });
    EXPECT_FALSE(HeadlessGui::tooltip_shown()) << "no help in compact mode";
}

TEST_F(Rows, RunAheadIsRewrittenOnlyWithTheHostFlag) {
    for (int flag : {0, 1}) {
        m_->settings.run_ahead = 9;
        m_->host.run_ahead_supported = uint8_t(flag);
        // Drawing is enough to rewrite the value, without a click: 9 becomes 4 with the flag and
        // stays 9 without it.
        frames([&] { row_run_ahead(m_.get(), &theme_); });
        EXPECT_EQ(m_->settings.run_ahead, flag ? 4 : 9) << flag;
    }
}

TEST_F(Rows, FullscreenSevenShowsExclusiveAndIsKeptUntilAChoice) {
    HeadlessGui gui(500, 400);
    m_->settings.fullscreen = 7;
    auto draw = [&] { window([&] { row_fullscreen(m_.get(), &theme_); }); };
    gui.frame(draw);
    EXPECT_EQ(m_->settings.fullscreen, 7);
    ASSERT_TRUE(gui.click("##fullscreen", draw));
    gui.frame(draw);
    // ImGui keeps a popup's window object after it closes, so finding it by name is not enough;
    // Active tells that it is being drawn now.
    ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    ASSERT_TRUE(popup && popup->Active);
    EXPECT_EQ(m_->settings.fullscreen, 7);
    // Drawing the row and opening the list both leave 7 alone; picking an entry is what writes the
    // setting.
    ASSERT_TRUE(gui.click("Off", draw));
    EXPECT_EQ(m_->settings.fullscreen, 0);
}

TEST_F(Rows, WindowScaleKeepsTheHostsRangeAndWaitsInFullscreen) {
    struct Case {
        // Without fullscreen the scale is held within 1 to 8: 0 becomes 1 and 9 becomes 8. With
        // fullscreen 1 or 2 the stored value is left alone, even an out-of-range 0.
        int stored, fullscreen, after;
    } cases[] = {{0, 0, 1}, {7, 0, 7}, {8, 0, 8}, {9, 0, 8}, {0, 1, 0}, {5, 2, 5}};
    for (const Case& c : cases) {
        m_->settings.window_scale = c.stored;
        m_->settings.fullscreen = c.fullscreen;
        frames([&] { row_window_scale(m_.get(), &theme_); }, 2);
        EXPECT_EQ(m_->settings.window_scale, c.after) << c.stored << " fullscreen " << c.fullscreen;
    }
}

TEST_F(Rows, WindowScaleExplainsItselfWhileDisabled) {
    HeadlessGui gui(500, 400);
    m_->settings.fullscreen = 1;
    m_->settings.window_scale = 3;
    auto draw = [&] { window([&] { row_window_scale(m_.get(), &theme_); }); };
    gui.frame(draw);
    ShimRect r{};
    ASSERT_TRUE(shim_item_rect("##window_scale", &r));
    // The pointer is on the control, not on the label, and here the help comes after a delay:
    // absent on the first frame, present 40 frames later.
    gui.pointer(r.x + r.w / 2, r.y + r.h / 2);
    gui.frame(draw);
    EXPECT_FALSE(HeadlessGui::tooltip_shown());
    for (int i = 0; i < 40; ++i) gui.frame(draw);  // 0.40 s
    EXPECT_TRUE(HeadlessGui::tooltip_shown());
    gui.button(true);
    gui.frame(draw);
    gui.button(false);
    gui.frame(draw);
    // A null window means that no list was opened at any time in this GUI, since ImGui would still
    // know it after closing.
    EXPECT_EQ(ImGui::FindWindowByName("##Combo_00"), nullptr) << "disabled: no list opens";
    EXPECT_EQ(m_->settings.window_scale, 3);
}

}  // namespace
