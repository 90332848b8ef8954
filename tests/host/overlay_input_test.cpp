// Keyboard actions and pointer input of the overlay menu, over the runner's items and a fake host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/overlay_host.h"
#include "host/overlay_menu.h"
#include "host/video_setup.h"
#include "tests/host/overlay_fixture.h"

namespace {

// Drives the menu's key and pointer entry points with the runner's own items but a FakeHost behind
// them, so tests read changes, saves and openings from plain fields. The host is declared before
// the menus, so it is destroyed after them and their user pointer never outlives it.
class OverlayInput : public ::testing::Test {
protected:
    void SetUp() override { ui = make(0); }
    vantor_runtime_ui* make(uint32_t options, uint32_t nav = 0) {
        // Calling make again starts from fresh values and counts, so a test changes the host after
        // make, not before.
        host = FakeHost{};
        for (const char* k : {"display.fullscreen", "display.view_mode", "graphics.linear_filter",
                              "audio.bypass_filter", "video.internal_resolution"})
            host.values[k] = 0;
        host.values["display.window_scale"] = 2;
        host.values["audio.volume"] = 50;
        host.values["states.slot"] = 1;
        // This context ends with the call. The real menu is made only to borrow its items and is
        // kept because the descriptor points into its array; the mask of 0 asks for no standard
        // items on top.
        OverlayContext ctx{};
        vantor_runtime_ui* real = keep(overlay_create_menu(&ctx));
        vantor_runtime_ui_desc d = fake_desc(&host, 0, real->items, real->item_count);
        d.option_flags = options;
        d.navigation_flags = nav;
        return keep(vantor_runtime_ui_create_standard(&d));
    }
    void key(int action, int repeat = 0) { vantor_runtime_ui_handle_input(ui, action, 1, repeat); }
    // Press and release at one point, in a picture of 320 x 224.
    void tap(int x, int y) {
        vantor_runtime_ui_handle_pointer(ui, 320, 224, x, y, 1);
        vantor_runtime_ui_handle_pointer(ui, 320, 224, x, y, 0);
    }
    std::string page() const { return ui->page < ui->page_count ? ui->page_names[ui->page] : "?"; }
    std::string row() const { return overlay_entry_name(ui, ui->row); }
    // Rows are 15 pixels apart, so row 2 has its text at 38 + 30 = 68.
    static int row_y(int k) { return 38 + 15 * k; } // text line of visible row k at 320 x 224

    vantor_runtime_ui* keep(vantor_runtime_ui* m) {
        menus.emplace_back(m);
        return m;
    }
    FakeHost host;
    std::vector<OwnedMenu> menus;
    vantor_runtime_ui* ui = nullptr;
};

TEST_F(OverlayInput, OpeningAndTheListOfPagesWrap) {
    key(kUiUp);
    EXPECT_FALSE(vantor_runtime_ui_is_open(ui)) << "a closed menu opens only with action 0";
    vantor_runtime_ui_handle_input(ui, kUiMenu, 1, 1);
    EXPECT_FALSE(vantor_runtime_ui_is_open(ui)) << "not on repeat";
    key(kUiMenu);
    ASSERT_TRUE(vantor_runtime_ui_is_open(ui));
    EXPECT_EQ(host.opens, 1);
    key(kUiUp);
    EXPECT_EQ(page(), "Save states");
    key(kUiDown);
    EXPECT_EQ(page(), "Display");
    // Two repeats from Display: the first wraps to Save states, the second reaches Video.
    key(kUiUp, 1);
    key(kUiUp, 1);
    EXPECT_EQ(page(), "Video") << "Up repeats with the key";
    key(kUiLeft);
    key(kUiRight);
    EXPECT_EQ(ui->in_page, 0) << "Left and Right do nothing on the list";
    key(kUiAccept, 1);
    EXPECT_EQ(ui->in_page, 0) << "Accept does not repeat on the list";
    key(kUiAccept);
    EXPECT_EQ(ui->in_page, 1);
    EXPECT_EQ(row(), "Internal resolution (restart)");
    // Unlike Back, the menu key closes everything straight from inside a page.
    key(kUiMenu);
    EXPECT_FALSE(vantor_runtime_ui_is_open(ui));
    EXPECT_EQ(host.closes, 1);
}

TEST_F(OverlayInput, MovingInsideAPageWraps) {
    key(kUiMenu);
    ASSERT_TRUE(overlay_go_to(ui, "Save states", "Load state"));
    key(kUiDown);
    EXPECT_EQ(row(), "Slot");
    key(kUiUp);
    EXPECT_EQ(row(), "Load state");
    key(kUiUp, 1);
    EXPECT_EQ(row(), "Save state");
}

TEST_F(OverlayInput, HeldKeysStepRangesAndFlipTogglesOnce) {
    key(kUiMenu);
    ASSERT_TRUE(overlay_go_to(ui, "Audio", "Volume"));
    key(kUiLeft);
    for (int i = 0; i < 3; ++i) key(kUiLeft, 1);
    // One press and three repeats, 5 each: 50 - 20 = 30.
    EXPECT_EQ(host.values["audio.volume"], 30) << "a step on every repeat";
    ASSERT_TRUE(overlay_go_to(ui, "Graphics", "Linear filter"));
    key(kUiAccept);
    for (int i = 0; i < 5; ++i) key(kUiAccept, 1);
    EXPECT_EQ(host.values["graphics.linear_filter"], 1) << "flipped once";
    // Four volume steps and one flip; the repeated Accepts neither change nor save anything.
    EXPECT_EQ(host.saves, 5);
}

TEST_F(OverlayInput, BackClimbsToTheListThenCloses) {
    key(kUiMenu);
    // The list starts on Display, so two steps down reach Audio.
    key(kUiDown);
    key(kUiDown);
    key(kUiAccept);
    ASSERT_EQ(page(), "Audio");
    key(kUiDown);
    vantor_runtime_ui_handle_input(ui, kUiBack, 1, 1);
    EXPECT_EQ(ui->in_page, 1) << "Back does not repeat";
    key(kUiBack);
    EXPECT_EQ(ui->in_page, 0);
    EXPECT_EQ(page(), "Audio") << "the list shows with that page selected";
    key(kUiBack);
    EXPECT_FALSE(vantor_runtime_ui_is_open(ui));
    EXPECT_EQ(host.closes, 1);
}

TEST_F(OverlayInput, BackLeavesASubFolderToItsRow) {
    // The third item lies two folders deep, so page P shows First, Second and [Sub], and [Deeper]
    // is the only row inside Sub.
    const vantor_runtime_ui_item extra[] = {
        {"a", "P", "First", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"b", "P", "Second", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"c", "P/Sub/Deeper", "Deep", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
    };
    vantor_runtime_ui_desc d = fake_desc(&host, 0, extra, 3);
    ui = keep(vantor_runtime_ui_create_standard(&d));
    key(kUiMenu);
    key(kUiAccept);
    // Up from the first row wraps to the last one, which is the folder.
    key(kUiUp);
    ASSERT_EQ(row(), "[Sub]");
    key(kUiAccept);
    key(kUiAccept);
    ASSERT_STREQ(ui->sub_path, "Sub/Deeper");
    key(kUiBack);
    EXPECT_STREQ(ui->sub_path, "Sub");
    EXPECT_EQ(row(), "[Deeper]");
    key(kUiBack);
    EXPECT_STREQ(ui->sub_path, "");
    EXPECT_EQ(row(), "[Sub]") << "the saved row comes back";
    key(kUiBack);
    EXPECT_EQ(ui->in_page, 0);
}

TEST_F(OverlayInput, AKeyReleaseOnlyReleasesAHeldPress) {
    key(kUiMenu);
    vantor_runtime_ui_handle_pointer(ui, 320, 224, 100, row_y(0), 1);
    ASSERT_EQ(ui->press_held, 1);
    // The third argument 0 marks a release: Back would close the menu from the list, but here it
    // only drops the pointer's press.
    vantor_runtime_ui_handle_input(ui, kUiBack, 0, 0);
    EXPECT_EQ(ui->press_held, 0);
    EXPECT_TRUE(vantor_runtime_ui_is_open(ui));
    EXPECT_EQ(ui->in_page, 0);
    vantor_runtime_ui_handle_input(ui, 9, 1, 0);
    EXPECT_TRUE(vantor_runtime_ui_is_open(ui)) << "actions above 6 do nothing";
}

TEST_F(OverlayInput, PointerPressAndReleaseMustMeetOnOneRow) {
    key(kUiMenu);
    vantor_runtime_ui_handle_pointer(ui, 320, 224, 100, row_y(1), 1);
    vantor_runtime_ui_handle_pointer(ui, 320, 224, 100, row_y(2), 0);
    EXPECT_EQ(ui->in_page, 0) << "dragged to the next row: nothing";
    EXPECT_EQ(page(), "Display");
    // 68 - 3 = 65 is the top line of row 2's box and still counts as inside it.
    tap(100, row_y(2) - 3);
    EXPECT_EQ(ui->in_page, 1);
    EXPECT_EQ(page(), "Audio") << "the row's box starts 3 pixels above its text";
    tap(100, row_y(0));
    EXPECT_EQ(row(), "Volume");
    EXPECT_EQ(host.values["audio.volume"], 50) << "a tap on a range only selects it";
    EXPECT_EQ(host.saves, 0);

    key(kUiBack);
    // The list is showing again: row 1 opens Graphics, then row 0 is Linear filter.
    tap(100, row_y(1));
    tap(100, row_y(0));
    EXPECT_EQ(host.values["graphics.linear_filter"], 1) << "a tap flips a toggle";
    EXPECT_STREQ(ui->status, "Saved");

    vantor_runtime_ui_handle_pointer(ui, 320, 224, 5, 5, 1);
    vantor_runtime_ui_handle_pointer(ui, 320, 224, 6, 6, 0);
    EXPECT_EQ(host.values["graphics.linear_filter"], 1) << "outside the panel: nothing";
    EXPECT_TRUE(vantor_runtime_ui_is_open(ui));
    vantor_runtime_ui_handle_pointer(ui, 320, 224, 100, row_y(0), 1);
    // -1 cancels the press, so the release that follows has nothing to complete.
    vantor_runtime_ui_handle_pointer(ui, 320, 224, 100, row_y(0), -1);
    vantor_runtime_ui_handle_pointer(ui, 320, 224, 100, row_y(0), 0);
    EXPECT_EQ(host.values["graphics.linear_filter"], 1) << "a cancel drops the press";
    // With a width of 0 there is no picture to place the point in, so no press is started.
    vantor_runtime_ui_handle_pointer(ui, 0, 224, 100, row_y(0), 1);
    EXPECT_EQ(ui->press_held, 0);
}

TEST_F(OverlayInput, TouchButtonsAndValueBoxes) {
    ui = make(kUiOptionTouch);
    key(kUiMenu);
    // Taken once, on Display. The buttons keep their places while the pages change, so the later
    // presses can go on using it; only first_visible goes stale.
    const runtime_layout_rec l = runtime_layout(ui, 320, 224);
    // Two pixels in from the corner lands inside the button. The indexes are 0 Back, 1 Up, 2 Down
    // and 3 Close.
    auto press_button = [&](int i) { tap(l.buttons[i].x + 2, l.buttons[i].y + 2); };
    press_button(2);
    EXPECT_EQ(page(), "Graphics") << "Down";
    press_button(1);
    press_button(1);
    EXPECT_EQ(page(), "Save states") << "Up wraps";
    // Touch rows are 26 pixels apart and five fit, so this point is where a sixth would be.
    tap(100, 38 + 26 * 5);
    EXPECT_EQ(ui->in_page, 0) << "beyond the visible rows";
    EXPECT_EQ(l.first_visible, 0u) << "the layout was taken on Display";
    EXPECT_EQ(runtime_layout(ui, 320, 224).first_visible, 1u) << "five rows: the list scrolled";
    // The list has scrolled by one, so visible row 1 is page 1 + 1 = 2, Audio.
    tap(100, 38 + 26 * 1);
    ASSERT_EQ(page(), "Audio");
    // Volume 50: "50" is 12 pixels wide, so minus at 274 - 22 - 8 - 12 - 22 = 210, plus at 252; tops 37.
    tap(211, 38);
    EXPECT_EQ(host.values["audio.volume"], 45);
    tap(253, 37);
    // The far corner of the plus box, 22 pixels each way: 252 + 21 = 273 and 37 + 21 = 58.
    tap(273, 58);
    EXPECT_EQ(host.values["audio.volume"], 55) << "plus box twice";
    // 242 is past the minus box, which ends at 231, and short of the plus box at 252.
    tap(232 + 10, 38);
    EXPECT_EQ(host.values["audio.volume"], 55) << "between the boxes the row is only selected";
    // A toggle has no value boxes, so a tap where plus was on the Volume row flips it.
    tap(253, 38 + 26);
    EXPECT_EQ(row(), "Unfiltered audio");
    EXPECT_EQ(host.values["audio.bypass_filter"], 1);
    press_button(0);
    EXPECT_EQ(ui->in_page, 0) << "Back";
    press_button(3);
    EXPECT_FALSE(vantor_runtime_ui_is_open(ui)) << "Close";
}

TEST_F(OverlayInput, SkipDisabledRowsWhenMovingAndPointing) {
    ui = make(0, kUiNavSkipDisabled);
    // Fullscreen has to be set after make, which resets the host, and is what disables Window
    // scale below.
    host.values["display.fullscreen"] = 1;
    key(kUiMenu);
    key(kUiAccept);
    EXPECT_EQ(row(), "Fullscreen");
    key(kUiDown);
    EXPECT_EQ(row(), "View mode") << "Window scale is disabled while fullscreen";
    key(kUiUp);
    EXPECT_EQ(row(), "Fullscreen");
    tap(100, row_y(1));
    EXPECT_EQ(row(), "Fullscreen") << "a disabled row is no target";
}

// Nothing to expect: the test passes when each call returns on a null menu.
TEST_F(OverlayInput, NullMenuIsTolerated) {
    vantor_runtime_ui_handle_input(nullptr, kUiMenu, 1, 0);
    vantor_runtime_ui_handle_pointer(nullptr, 320, 224, 1, 1, 1);
    vantor_runtime_ui_open(nullptr);
    vantor_runtime_ui_close(nullptr);
}

} // namespace
