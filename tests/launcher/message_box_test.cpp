// The launcher's message box on a GUI context without back ends: wrapped to the launcher's
// narrowest window, closed by OK, Enter or Escape, shown one at a time, and stacked over a dialog
// that is open without closing it.
#include <gtest/gtest.h>

#include <string>

#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/message_box.h"
#include "tests/launcher/imgui_headless.h"

namespace {

constexpr float kMinW = 720, kMinH = 600;  // the launcher's smallest window

const char kLong[] =
    "This file type is not supported here. Choose a file with one of these extensions: .bin, .md, .gen, .smd, "
    ".68k, .sms, .gg, .sg, .32x, .cue, .iso, .chd, .zip, .7z (other filenames also shown)";

// A dialog of the kind that asks for a pick: opened while its flag is set, as the screens do.
bool s_parent_open = false;
void draw_with_parent() {
    if (s_parent_open) {
        if (!ImGui::IsPopupOpen("Parent dialog")) ImGui::OpenPopup("Parent dialog");
        if (ImGui::BeginPopupModal("Parent dialog", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::TextUnformatted("a dialog under the box");
            ImGui::EndPopup();
        }
    }
    launcher_message_box_draw();
}

ShimRect rect(const char* name) {
    ShimRect r{-1, -1, 0, 0};
    EXPECT_TRUE(shim_item_rect(name, &r)) << name;
    return r;
}

// Read between frames, where ImGui's own IsPopupOpen has no window to ask.
bool parent_open() {
    for (const ImGuiPopupData& p : GImGui->OpenPopupStack)
        if (p.Window && std::string(p.Window->Name) == "Parent dialog") return true;
    return false;
}

bool box_drawn() {
    ShimRect r;
    return shim_item_rect("##message_box_ok", &r);
}

// Frames until the box settles (a popup measures itself on its first frame).
void settle(HeadlessGui& gui, int frames = 3) {
    for (int i = 0; i < frames; ++i) gui.frame(draw_with_parent);
}

void press(HeadlessGui& gui, ImGuiKey key) {
    ImGui::GetIO().KeysDown[key] = true;
    gui.frame(draw_with_parent);
    ImGui::GetIO().KeysDown[key] = false;
    settle(gui);
}

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        launcher_message_box_clear();
        g_launcher_message_box_hook = nullptr;
        s_parent_open = false;
    }
    void TearDown() override { launcher_message_box_clear(); }
};

TEST_F(MessageBox, TheTextWrapsInsideTheSmallestWindow) {
    HeadlessGui gui(kMinW, kMinH);
    launcher_message_box("Select file", kLong);
    settle(gui);
    ASSERT_TRUE(box_drawn());
    const ShimRect box = rect("##message_box"), text = rect("##message_box_text"), ok = rect("##message_box_ok");
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.w, kMinW);
    EXPECT_LE(box.y + box.h, kMinH);
    EXPECT_LE(text.x + text.w, box.x + box.w) << "wrapped at the box's edge";
    EXPECT_GE(text.h, 3 * ImGui::GetTextLineHeight()) << "the long line runs on over several lines";
    EXPECT_GE(ok.y, text.y + text.h) << "the button under the text";
    EXPECT_LE(ok.x + ok.w, box.x + box.w + 0.5f);
    // The first and the last words are drawn.
    float x = 0, top = 0;
    EXPECT_TRUE(headless_text_at("This", &x, &top));
    EXPECT_TRUE(headless_text_at("shown)", &x, &top));
    EXPECT_TRUE(headless_text_at("Select file", &x, &top)) << "the title";
}

// Each way out closes the box; boxes queued together come one after the other.
TEST_F(MessageBox, OkEnterAndEscapeCloseItOneBoxAtATime) {
    HeadlessGui gui(kMinW, kMinH);
    launcher_message_box("First", "one");
    launcher_message_box("Second", "two");
    launcher_message_box("Third", "three");
    settle(gui);
    float x = 0, top = 0;
    ASSERT_TRUE(headless_text_at("one", &x, &top));
    press(gui, ImGuiKey_Enter);
    ASSERT_TRUE(headless_text_at("two", &x, &top)) << "Enter closed the first";
    EXPECT_FALSE(headless_text_at("one", &x, &top));
    press(gui, ImGuiKey_Escape);
    ASSERT_TRUE(headless_text_at("three", &x, &top)) << "Escape closed the second";
    ASSERT_TRUE(gui.click("##message_box_ok", draw_with_parent));
    settle(gui);
    EXPECT_FALSE(box_drawn() && headless_text_at("three", &x, &top)) << "OK closed the third";
    EXPECT_FALSE(launcher_message_box_shown());
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
}

// A box asked for from inside a dialog opens over it: the dialog stays open under it, takes no
// input while the box is up, and is still there once the box is closed.
TEST_F(MessageBox, ItStacksOverAnOpenDialog) {
    HeadlessGui gui(kMinW, kMinH);
    s_parent_open = true;
    settle(gui);
    ASSERT_TRUE(parent_open());
    launcher_message_box("Select file", "This file's path is too long to use here.");
    settle(gui, 5);
    ASSERT_TRUE(box_drawn());
    ImGuiWindow* top = ImGui::GetTopMostPopupModal();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(std::string(top->Name).find("###launcher_message_box"), std::string::npos) << top->Name;
    ImGuiWindow* parent = ImGui::FindWindowByName("Parent dialog");
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->Active) << "drawn under the box";
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 2) << "no popup reopened on each frame";
    press(gui, ImGuiKey_Enter);
    EXPECT_FALSE(launcher_message_box_shown());
    EXPECT_TRUE(parent_open()) << "the dialog outlived the box";
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 1);
}

// With the hook set, the hook takes the box and nothing is queued.
std::string s_hooked;
void hook(const char* title, const char* text) { s_hooked = std::string(title) + ": " + text; }

TEST_F(MessageBox, TheHookTakesTheBox) {
    g_launcher_message_box_hook = hook;
    launcher_message_box("Select file", "refused");
    g_launcher_message_box_hook = nullptr;
    EXPECT_EQ(s_hooked, "Select file: refused");
    EXPECT_FALSE(launcher_message_box_shown());
}

}  // namespace
