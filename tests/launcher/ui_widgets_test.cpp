// The GUI adapter and the shared widgets, headless.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/open_in_shell.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/support/test_support.h"

namespace {

// Exercises the widgets inside a bare window, without a launcher model. A test passes window() as
// the body of a frame and reads ImGui's last item, the published names or the draw list. Tests
// that need untouched hover or click state build a HeadlessGui of their own in place of gui_.
class Widgets : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
    }
    void TearDown() override { g_th = nullptr; }
    // The window sits at the origin, so cursor positions set inside it are display positions too,
    // and a test can aim the pointer with the same numbers.
    void window(const std::function<void()>& body) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1100, 880));
        ImGui::Begin("##w", nullptr, ImGuiWindowFlags_NoDecoration);
        body();
        ImGui::End();
    }
    LauncherTheme theme_{};
    HeadlessGui gui_;
};

TEST_F(Widgets, AutoHeightChildFitsItsContentFromTheSecondFrame) {
    float heights[3] = {};
    for (int f = 0; f < 3; ++f) {
        gui_.frame([&] {
            window([&] {
                // The child can take its height only from what it measured the frame before, so
                // the first frame is off and the second is right. The content is both dummies and
                // the one spacing between them.
                shim_begin_auto_child("box", 200);
                ImGui::Dummy(ImVec2(50, 120));
                ImGui::Dummy(ImVec2(50, 30));
                shim_end_auto_child();
                // Once the child has ended it is the last item, so this reads the height it took
                // in the parent.
                heights[f] = ImGui::GetItemRectSize().y;
            });
        });
    }
    const float content = 120 + ImGui::GetStyle().ItemSpacing.y + 30;
    EXPECT_NE(heights[0], content);
    EXPECT_FLOAT_EQ(heights[1], content);
    EXPECT_FLOAT_EQ(heights[2], content);
}

TEST_F(Widgets, TooltipWaitsForItsDelayAlsoOverADisabledButton) {
    for (bool disabled : {false, true}) {
        // A GUI for each pass, so no hover time carries over from the enabled button to the
        // disabled one.
        HeadlessGui gui;
        auto draw = [&] {
            window([&] {
                ImGui::SetCursorPos(ImVec2(100, 100));
                ImGui::BeginDisabled(disabled);
                ImGui::Button("Target", ImVec2(120, 40));
                ImGui::EndDisabled();
                shim_tooltip("Why", kHoverDelayNormal);
            });
        };
        gui.frame(draw);
        // The middle of the button, which spans 100 to 220 across and 100 to 140 down.
        gui.pointer(160, 120);
        gui.frame(draw, 0.01f);  // hovering starts here
        // The stay is now 0.40 seconds at most, not yet past the delay; the 0.02 below takes it
        // over.
        gui.frame(draw, 0.39f);
        EXPECT_FALSE(HeadlessGui::tooltip_shown()) << disabled;
        gui.frame(draw, 0.02f);
        EXPECT_TRUE(HeadlessGui::tooltip_shown()) << disabled;
        gui.pointer(600, 600);  // leaving resets the delay
        gui.frame(draw, 0.01f);
        gui.pointer(160, 120);
        gui.frame(draw, 0.01f);
        // Only about 0.21 seconds since the pointer came back. Had the first stay still counted,
        // the tooltip would show at once.
        gui.frame(draw, 0.2f);
        EXPECT_FALSE(HeadlessGui::tooltip_shown()) << disabled;
    }
}

// A tooltip of any length stands inside the display, wherever the pointer is: its text wraps to a
// width the display has room for.
TEST_F(Widgets, TooltipsStayInsideTheDisplay) {
    // Two ways to be long: 600 letters without a place to break, and 540 characters of short
    // words.
    const std::string longest(600, 'w'), words = [] {
        std::string t;
        for (int i = 0; i < 60; ++i) t += "feedback ";
        return t;
    }();
    for (float width : {1100.0f, 640.0f, 300.0f}) {
        for (const std::string* text : {&words, &longest}) {
            // Near the left edge, in the middle and near the right edge, where a tooltip placed at
            // the pointer would run out of the display.
            for (float x : {12.0f, width / 2, width - 12}) {
                SCOPED_TRACE(testing::Message() << "display " << width << ", pointer " << x << ", text " << text->size());
                HeadlessGui gui(width, 600);
                auto draw = [&] {
                    ImGui::SetNextWindowPos(ImVec2(0, 0));
                    ImGui::SetNextWindowSize(ImVec2(width, 600));
                    ImGui::Begin("##w", nullptr, ImGuiWindowFlags_NoDecoration);
                    // A width of -1 stretches the button to the window's right edge, so it is
                    // hovered at each of the pointer positions.
                    ImGui::Button("Target", ImVec2(-1, 40));
                    if (ImGui::IsItemHovered()) shim_set_tooltip("%s %s", "Enable", text->c_str());
                    ImGui::End();
                };
                gui.pointer(x, 20);
                // ImGui sizes and places a tooltip from the frame before, so the first frame
                // cannot be judged.
                for (int i = 0; i < 3; ++i) gui.frame(draw);
                // The name ImGui itself gives to its first tooltip window.
                ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
                ASSERT_TRUE(tip && tip->Active);
                EXPECT_GE(tip->Pos.x, 0.0f);
                EXPECT_LE(tip->Pos.x + tip->Size.x, width);
                EXPECT_GT(tip->Size.y, ImGui::GetFontSize() * 2) << "wrapped";
            }
        }
    }
}

TEST_F(Widgets, OnePadPressCountsOnceInItsFrame) {
    // Noted before the frame begins; the first frame after it reports the press and the next one
    // no longer does. Button 40 was never noted and gives 0.
    shim_note_pad_down(6);
    int counts[2] = {};
    for (int& c : counts) gui_.frame([&] { c = shim_pad_presses(6); });
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(shim_pad_presses(40), 0);
}

TEST_F(Widgets, TabStripClampsStepsAndPresses) {
    const char* labels[10] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    VuiPlayerTabsLook look{};
    look.height = 34;
    look.gap = 4;
    // The selection is clamped before the step is applied, and the step wraps round: of 10 tabs
    // only 8 count, so 9 becomes 7; from 0 a step of -1 leads to 7, and from 2 of 3 a step of 1
    // leads to 0. No tabs at all, or a negative selection, give 0.
    struct Case {
        int count, selected, step, want;
    } cases[] = {{10, 9, 0, 7}, {8, 9, 0, 7}, {8, 0, -1, 7}, {3, 2, 1, 0}, {0, 3, 0, 0}, {2, -4, 0, 0}};
    for (const Case& c : cases) {
        int got = -1;
        gui_.frame([&] { window([&] { got = vui_tab_rows("tabs", c.count, c.selected, labels, 0, 800, look, 8, c.step, nullptr, nullptr); }); });
        EXPECT_EQ(got, c.want) << c.count << " " << c.selected << " " << c.step;
    }
    // Ten labels draw eight tabs: the last one drawn is tab 7.
    gui_.frame([&] {
        window([&] {
            vui_tab_rows("tabs", 10, 0, labels, 0, 800, look, 8, 0, nullptr, nullptr);
            // ImGui derives an id from the ids pushed around it, so pushing "tabs" and 7 again
            // must reproduce the id of the last tab drawn.
            ImGuiID last = GImGui->LastItemData.ID;
            ImGui::PushID("tabs");
            ImGui::PushID(7);
            EXPECT_EQ(ImGui::GetID("##tab"), last);
            ImGui::PopID();
            ImGui::PopID();
        });
    });
}

TEST_F(Widgets, TabsPerRowFallBackToTwoThenOne) {
    // Tabs are at least 100 wide with gaps of 4. Three need 308 and fit in 320; at 250 only two
    // fit, needing 204; at 150 just one does.
    struct Case {
        float width;
        int want;
    } cases[] = {{320, 3}, {250, 2}, {150, 1}};
    for (const Case& c : cases) EXPECT_EQ(vui_tabs_per_row(3, 3, c.width, 4, 100), c.want) << c.width;
    EXPECT_EQ(vui_tabs_per_row(3, 0, 1000, 4, 10), 1) << "a per-row below 1 counts as 1";
}

TEST_F(Widgets, DisabledCallToActionNeverPressesAndHasNoGlow) {
    for (bool enabled : {true, false}) {
        HeadlessGui gui;
        bool pressed = false;
        int outside = 0;
        auto draw = [&] {
            window([&] {
                ImGui::SetCursorPos(ImVec2(300, 300));
                // Vertices drawn before the button are left out, so the count below concerns the
                // button alone.
                const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
                // pressed is only ever set, since a click takes several frames and the press is
                // reported in just one of them.
                if (neon_cta("##cta", "PLAY", ImVec2(210, 46), enabled, true)) pressed = true;
                shim_publish("##cta");
                ImDrawList* dl = ImGui::GetWindowDrawList();
                outside = 0;
                // The button covers 300 to 510 across and 300 to 346 down. With 4 pixels allowed
                // for its edge, a vertex beyond 296 to 514 or 296 to 350 can only be glow.
                for (int i = before; i < dl->VtxBuffer.Size; ++i)
                    if (const ImDrawVert& v = dl->VtxBuffer[i];
                        v.pos.x < 296 || v.pos.x > 514 || v.pos.y < 296 || v.pos.y > 350) ++outside;
            });
        };
        gui.frame(draw);
        // The click finds its target even when disabled, so it is pressed that must tell the two
        // apart.
        ASSERT_TRUE(gui.click("##cta", draw));
        EXPECT_EQ(pressed, enabled);
        EXPECT_EQ(outside > 0, enabled) << "the glow reaches beyond the button";
    }
}

TEST_F(Widgets, ElideLeftKeepsTheEndByWholeCodePoints) {
    gui_.frame([&] {
        char out[1024];
        EXPECT_EQ(elide_left("short", 500, out, sizeof out), 5u);
        EXPECT_STREQ(out, "short");
        // Not even one letter fits in a width of 1, so the ellipsis stands alone.
        elide_left("W", 1, out, sizeof out);
        EXPECT_STREQ(out, "\xe2\x80\xa6");
        // A 400-byte path of two-byte characters: the cut never splits one and the end survives.
        std::string path = "/home/u/";
        while (path.size() < 380) path += "\xc3\xa9";
        // 8 bytes of folder and 186 characters of two bytes make 380, and this name adds 15 more.
        path += "/game-final.bin";
        const size_t n = elide_left(path.c_str(), 160, out, sizeof out);
        std::string got(out, n);
        ASSERT_GT(got.size(), 3u);
        EXPECT_EQ(got.rfind("\xe2\x80\xa6", 0), 0u);
        EXPECT_EQ(got.substr(got.size() - 15), "/game-final.bin");
        // The ellipsis takes bytes 0 to 2, so byte 3 begins the kept text. In UTF-8 a byte whose
        // top bits are 10 continues a character, so finding one here would mean a cut through its
        // middle.
        EXPECT_NE(static_cast<unsigned char>(got[3]) & 0xc0, 0x80) << "a split character";
        EXPECT_EQ(path.substr(path.size() - (got.size() - 3)), got.substr(3));
        EXPECT_LE(ImGui::CalcTextSize(out).x, 160.0f);
    });
}

TEST_F(Widgets, ImageFitReservesTheBoxForAnUnusableTexture) {
    gui_.frame([&] {
        window([&] {
            // A texture of height 0 has no proportions to scale by, but the layout must not jump,
            // so the whole box is taken.
            image_fit(LauncherTexture{7, 64, 0}, 120, 50);
            EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 120);
            EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, 50);
            // The smaller scale wins: 120 / 200 is 0.6 and 50 / 100 is 0.5, so the image becomes
            // 100 by 50 and leaves part of the width free.
            image_fit(LauncherTexture{7, 200, 100}, 120, 50);
            EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 100);
            EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, 50);
        });
    });
}

TEST_F(Widgets, PulseSweepsAcrossTheBar) {
    // The lit part is 30 wide on a bar of 100 and enters from the left: its start runs from -30 to
    // 100 and both ends are clipped to the bar. At 0.1 it spans -17 to 13, shown as 0 to 13. A
    // pulse above 1 is held at 1.
    struct Case {
        float pulse, x0, x1;
    } cases[] = {{0.0f, 0, 0}, {0.5f, 35, 65}, {1.0f, 100, 100}, {0.1f, 0, 13}, {2.0f, 100, 100}};
    for (const Case& c : cases) {
        float x0 = -1, x1 = -1;
        shim_pulse_span(c.pulse, 100, &x0, &x1);
        EXPECT_NEAR(x0, c.x0, 1e-3) << c.pulse;
        EXPECT_NEAR(x1, c.x1, 1e-3) << c.pulse;
    }
    // Either form reserves the bar's size.
    for (float fraction : {-1.0f, 0.4f}) {
        ImVec2 size;
        gui_.frame([&] {
            ImGui::Begin("bar");
            shim_pulse_bar(fraction, 0.5f, ImVec2(300, 14));
            size = ImGui::GetItemRectSize();
            ImGui::End();
        });
        EXPECT_FLOAT_EQ(size.x, 300) << fraction;
        EXPECT_FLOAT_EQ(size.y, 14) << fraction;
    }
}

std::vector<std::string> g_opened;
// Takes the place of the real opener, so no browser starts; it reports success.
bool record_open(const char* target) {
    g_opened.emplace_back(target);
    return true;
}

TEST_F(Widgets, TextLinkOpensItsTargetOnClick) {
    g_opened.clear();
    auto old = g_shim_open_in_shell;
    g_shim_open_in_shell = record_open;
    auto draw = [] {
        ImGui::Begin("links");
        shim_text_link("Open redumper", "https://redumper.example/");
        ImGui::End();
    };
    gui_.frame(draw);
    // Drawing the link alone must open nothing.
    EXPECT_TRUE(g_opened.empty());
    ASSERT_TRUE(gui_.click("Open redumper", draw));
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://redumper.example/"});
    g_shim_open_in_shell = old;
}

TEST(OpenInShell, RefusesOptionsAndControlBytesAndRunsXdgOpen) {
    // A leading dash would be read as an option by xdg-open, and control bytes such as a newline
    // or tab are refused wherever they stand.
    for (const char* bad : {"", "-h", "--manual", "https://x.example/\nrm", "a\tb"})
        EXPECT_FALSE(linux_open_in_shell(bad)) << bad;
    EXPECT_FALSE(linux_open_in_shell(nullptr));
    const std::string dir = test_make_temp_dir("xdg_open");
    const std::string log = dir + "/log";
    ASSERT_TRUE(test_write_file(dir + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + log + "\"\n"));
    chmod((dir + "/xdg-open").c_str(), 0755);
    const char* old = getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", (dir + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_TRUE(linux_open_in_shell("/games/folder with space"));
    // The opener does not wait for the program to finish, so the log is polled for up to 200 times
    // 10 ms, about two seconds.
    for (int i = 0; i < 200 && test_read_file(log).empty(); ++i) usleep(10000);
    EXPECT_EQ(test_read_file(log), "/games/folder with space\n");
    // A PATH with a single folder that does not exist, so the lookup fails and the caller is told.
    setenv("PATH", (dir + "/none").c_str(), 1);
    EXPECT_FALSE(linux_open_in_shell("/games")) << "no xdg-open";
    // The environment belongs to the whole process, and later tests need the old search path.
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
