// The lobby's cartridge library over a fake host table, headless.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/game/cartridge_library.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/imgui_headless.h"

namespace {

// Three slots; slot 1 cannot be fetched.
struct FakeLibrary {
    // 0 means no cartridge and slot i is stored as i + 1, so Cart C in slot 2 is 3.
    int chosen = 0;
    int busy = 0;
    const char* save = nullptr;
    // Setter calls in the order they came, as text, so a test can compare the whole sequence at
    // once.
    std::vector<std::string> calls;
};
// The callbacks are lambdas without captures, as plain function pointers require, so they find the
// fake through this pointer. SetUp sets it before the first frame and TearDown clears it.
FakeLibrary* s_lib;

LauncherCartridgeLibrary fake_table() {
    // Value initialisation leaves the callbacks not assigned below null, among them
    // game_and_save_text, which one test fills in later.
    LauncherCartridgeLibrary t{};
    t.cartridge_count = 3;
    t.cartridge_get = [](void*, int i, char* name, int name_size, char* path, int path_size, int* verified) {
        // The outputs stay untouched on failure, so the caller must look at the return value
        // before it reads a name.
        if (i == 1) return 0;
        std::snprintf(name, size_t(name_size), "Cart %c", 'A' + i);
        std::snprintf(path, size_t(path_size), "/carts/%d.gb", i);
        *verified = i == 0;
        return 1;
    };
    // Only logs: the slot keeps its name and verified flag after a path is handed over.
    t.cartridge_set_path = [](void*, int i, const char* path) {
        s_lib->calls.push_back("path " + std::to_string(i) + " " + path);
    };
    t.chosen = [](void*) { return s_lib->chosen; };
    t.choose = [](void*, int c) {
        s_lib->chosen = c;
        s_lib->calls.push_back("choose " + std::to_string(c));
    };
    t.save_path = [](void*) { return s_lib->save; };
    // Logs without changing save, so the panel goes on showing the path that the test stored in
    // the fake.
    t.set_save_path = [](void*, const char* path) { s_lib->calls.push_back(std::string("save ") + path); };
    t.busy = [](void*) { return s_lib->busy; };
    t.status_text = [](void*) -> const char* { return "Waiting for players"; };
    return t;
}

class CartridgeLibrary : public testing::Test {
protected:
    void SetUp() override {
        s_lib = &lib_;
        table_ = fake_table();
        m_ = std::make_unique<LauncherModel>();
        m_->host.cartridge_library = &table_;
        // Sends file requests to the in-process picker, whose state g_picker lets a test read the
        // title and patterns and finish the pick itself.
        setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
        g_picker = BuiltinPickerState();
        // Reads m_ and expanded_ afresh on each frame, so a test changes them and then draws
        // again.
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 700));
            ImGui::Begin("##room", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_cartridge_library(m_.get(), expanded_);
            ImGui::End();
        };
        frames();
    }
    void TearDown() override {
        unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
        g_picker = BuiltinPickerState();
        s_lib = nullptr;
    }
    // Two frames by default, because ImGui settles sizes and popups one frame after they are first
    // submitted.
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) gui_.frame(draw_);
    }
    // True if the shim has a rectangle under that name. The checks for absence need a fresh frame
    // after a change, or they would look at the earlier layout.
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // Opens the "My game" combo and clicks the entry at row i (0: "No cartridge").
    void pick_entry(int i) {
        // A failed ASSERT leaves this helper only, not the test that called it, which is why
        // callers check the result afterwards.
        ASSERT_TRUE(gui_.click("My game", draw_));
        ShimRect combo{};
        ASSERT_TRUE(shim_item_rect("My game", &combo));
        const float row = ImGui::GetTextLineHeightWithSpacing();
        // The popup opens right below the combo, so row i has its middle at i + 0.5 text rows
        // under the padding; for entry 2 that is 2.5 rows.
        gui_.pointer(combo.x + 20, combo.y + combo.h + ImGui::GetStyle().WindowPadding.y + row * (float(i) + 0.5f));
        // The pointer rests for a frame before the press, and press and release get separate
        // frames, so that ImGui sees a hover and then a full click.
        frames(1);
        gui_.button(true);
        frames(1);
        gui_.button(false);
        frames(2);
    }

    // The model points at table_ and the table's callbacks reach lib_, so both are declared before
    // m_ and are destroyed after it.
    FakeLibrary lib_;
    LauncherCartridgeLibrary table_{};
    bool expanded_ = true;
    HeadlessGui gui_{1100, 880};
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(CartridgeLibrary, SlotsThatCannotBeFetchedAreLeftOut) {
    EXPECT_TRUE(drawn("##cartridge_0"));
    EXPECT_FALSE(drawn("##cartridge_1"));
    EXPECT_TRUE(drawn("##cartridge_2"));
    ShimRect a{}, c{};
    ASSERT_TRUE(shim_item_rect("##cartridge_0", &a));
    ASSERT_TRUE(shim_item_rect("##cartridge_2", &c));
    // The shim records rectangles and not text, so the width of the expected label stands in for
    // its wording.
    EXPECT_FLOAT_EQ(a.w, ImGui::CalcTextSize("Cart A: Verified").x);
    EXPECT_FLOAT_EQ(c.w, ImGui::CalcTextSize("Cart C: Select cartridge").x);
    // The combo offers "No cartridge", Cart A and Cart C: its third row is Cart C (slot 2).
    pick_entry(2);
    EXPECT_EQ(lib_.chosen, 3);
    EXPECT_TRUE(drawn("##cartridge_save"));
    EXPECT_TRUE(drawn("##cartridge_status"));
}

TEST_F(CartridgeLibrary, NoCartridgeHidesTheSave) {
    // Set directly and not through choose, so nothing is logged and calls later holds just what
    // the panel did.
    lib_.chosen = 1;
    lib_.save = "/saves/a.sav";
    frames();
    ShimRect save{};
    ASSERT_TRUE(shim_item_rect("##cartridge_save", &save));
    EXPECT_FLOAT_EQ(save.w, ImGui::CalcTextSize("My save: /saves/a.sav").x);
    ASSERT_TRUE(gui_.click("Select my save", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select your battery save");
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.sav", "*.srm"}));
    builtin_picker_finish("/saves/b.sav");
    pick_entry(0);
    EXPECT_EQ(lib_.chosen, 0);
    EXPECT_FALSE(drawn("##cartridge_save"));
    EXPECT_FALSE(drawn("Select my save"));
    // The order shows that the save was handed over before the choice was cleared; dropping the
    // cartridge sends no save call of its own.
    EXPECT_EQ(lib_.calls, (std::vector<std::string>{"save /saves/b.sav", "choose 0"}));
}

TEST_F(CartridgeLibrary, BrowseHandsTheSlotItsRom) {
    ASSERT_TRUE(gui_.click("##cartridge_browse_2", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Cart C");
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.gb", "*.gbc"}));
    // A null path is how the picker reports a cancel.
    builtin_picker_finish(nullptr);
    EXPECT_TRUE(lib_.calls.empty()) << "a cancelled pick hands nothing";
    ASSERT_TRUE(gui_.click("##cartridge_browse_2", draw_));
    builtin_picker_finish("/roms/c.gbc");
    // Set-path takes the slot index 2, not the 3 that chosen would hold for the same cartridge.
    EXPECT_EQ(lib_.calls, (std::vector<std::string>{"path 2 /roms/c.gbc"}));
}

TEST_F(CartridgeLibrary, BusyDisablesEveryControlButShowsThem) {
    lib_.busy = 1;
    lib_.chosen = 1;
    frames();
    EXPECT_TRUE(drawn("##cartridge_browse_0"));
    EXPECT_TRUE(drawn("Select my save"));
    // The click helper succeeds because the button is still drawn; being disabled shows in the
    // picker staying closed.
    ASSERT_TRUE(gui_.click("##cartridge_browse_0", draw_));
    ASSERT_TRUE(gui_.click("Select my save", draw_));
    EXPECT_FALSE(g_picker.open);
    pick_entry(0);
    EXPECT_EQ(lib_.chosen, 1);
    EXPECT_TRUE(lib_.calls.empty());
}

TEST_F(CartridgeLibrary, HeaderFoldsAndTheHostTextReplacesTheChoice) {
    // The model holds a pointer to table_, so a callback added after SetUp is used from the next
    // frame on.
    table_.game_and_save_text = [](void*) -> const char* { return "Cart A with a.sav"; };
    table_.transfer_pak = 1;
    expanded_ = false;
    frames();
    EXPECT_TRUE(drawn("##cartridge_game_and_save"));
    EXPECT_FALSE(drawn("My game"));
    // The header was open, so this click folds it and the slot rows disappear.
    ASSERT_TRUE(gui_.click("Cartridges", draw_)) << "the header is open at first";
    EXPECT_FALSE(drawn("##cartridge_0"));
    // Without a library nothing of the section is drawn, its header included.
    m_->host.cartridge_library = nullptr;
    frames();
    EXPECT_FALSE(drawn("Cartridges"));
}

}  // namespace
