// The overlay menu's model: building, pages and sub-folders, the value rules, confirmations and the
// status line, through a host that keeps plain values.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/overlay_menu.h"
#include "tests/host/overlay_fixture.h"

namespace {

// Builds overlay menus from a mask of standard items, a table of extra items or both, drives them
// with calls such as adjust, enter-folder, open and close, and compares the menu's own fields with
// what is expected. Values and refusals go into FakeHost under the item's key, and the host counts
// saves, actions, opens and closes, so a check can look at either side. The descriptor takes the
// host's address, so the host is declared before the menu and outlives it. Most adjust calls need
// a current row first, which overlay_go_to picks by page and label. Some tests write row, page or
// the timer directly to reach a state without playing through it.
uint64_t bits(std::initializer_list<int> list) {
    uint64_t m = 0;
    for (int b : list) m |= uint64_t{1} << b;
    return m;
}

std::vector<std::string> page_names(const vantor_runtime_ui* ui) {
    return std::vector<std::string>(ui->page_names, ui->page_names + ui->page_count);
}

// The walk is given SIZE_MAX as its row and no outputs, so it serves only to count the rows of the
// current level. The names are then fetched row by row, and sub-folders come back in brackets,
// such as "[Fine]", which lets one list check both order and kind.
std::vector<std::string> entries(const vantor_runtime_ui* ui) {
    std::vector<std::string> out;
    const size_t n = page_walk(ui, SIZE_MAX, nullptr, nullptr, nullptr);
    for (size_t r = 0; r < n; ++r) out.push_back(overlay_entry_name(ui, r));
    return out;
}

TEST(OverlayModel, BuildCountsSelectedItemsAndIgnoresUndefinedBits) {
    FakeHost h;
    vantor_runtime_ui_desc none = fake_desc(&h, 0);
    EXPECT_EQ(vantor_runtime_ui_create_standard(&none), nullptr) << "nothing selected";
    // Shifts bind tighter than the OR, so this is bits 40 and 22 without parentheses. Both lie
    // just outside or far outside the defined range 0 to 21, and a mask with nothing else must
    // give no menu, just like an empty one.
    vantor_runtime_ui_desc high = fake_desc(&h, uint64_t{1} << 40 | uint64_t{1} << 22);
    EXPECT_EQ(vantor_runtime_ui_create_standard(&high), nullptr) << "bits above 21 make no items";

    // Subtracting one from 1 << 22 sets exactly bits 0 to 21. Bit 63 is added to show that an
    // undefined bit beside valid ones is dropped and does not spoil the build.
    vantor_runtime_ui_desc all = fake_desc(&h, ((uint64_t{1} << 22) - 1) | uint64_t{1} << 63);
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&all));
    vantor_runtime_ui* ui = menu.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->item_count, 23u) << "22 bits, bit 19 selects two";
    for (size_t i = 0; i < ui->item_count; ++i) EXPECT_NE(ui->items[i].label, nullptr) << i;
    EXPECT_EQ(page_names(ui), (std::vector<std::string>{"Display", "Graphics", "Audio", "System"}));
    EXPECT_STREQ(ui->items[4].key, "display.menu_dim");
    EXPECT_STREQ(ui->items[5].key, "display.menu_opacity");
    EXPECT_STREQ(ui->items[22].key, "system.quit");
    // The confirm texts run parallel to the items and share their index. An item without a
    // question has a null entry, as index 0 shows, so a reader must test the entry before using
    // it.
    ASSERT_NE(ui->confirm_texts, nullptr);
    EXPECT_STREQ(ui->confirm_texts[21], "Press again for the launcher");
    EXPECT_STREQ(ui->confirm_texts[22], "Press again to quit");
    EXPECT_EQ(ui->confirm_texts[0], nullptr);
    EXPECT_EQ(ui->items[1].max, 8) << "window-scale maximum 0 means 8";
    EXPECT_EQ(ui->items[16].max, 10) << "state-slot maximum 0 means 10";
    EXPECT_FALSE(vantor_runtime_ui_is_open(ui));
    EXPECT_FALSE(vantor_runtime_ui_is_open(nullptr));
}

TEST(OverlayModel, ViewModeChoicesAndReplacementLabels) {
    FakeHost h;
    const char* repl[3] = {nullptr, nullptr, "Window"};
    vantor_runtime_ui_desc d = fake_desc(&h, bits({kUiBitViewMode}));
    // This is a mask: 4 is 1 << 2, so it offers value 2 alone, yet value 0 is in the result as
    // well. Labels are looked up by value and not by position: the third replacement names value
    // 2, while the null at index 0 leaves "Native" in place. The maximum is the largest value, 2,
    // although only two choices exist.
    d.view_mode_choices = 4;
    d.view_mode_labels = repl;
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    ASSERT_NE(ui, nullptr);
    const vantor_runtime_ui_item& vm = ui->items[0];
    ASSERT_EQ(vm.choice_count, 2u);
    EXPECT_STREQ(vm.choice_labels[0], "Native");
    EXPECT_STREQ(vm.choice_labels[1], "Window");
    EXPECT_EQ(vm.choice_values[1], 2) << "values stay 0, 1, 2 whatever is offered";
    EXPECT_EQ(vm.max, 2);
}

// One table over the value rules: start value, key, expected value and whether "Saved" shows.
TEST(OverlayModel, ValueRules) {
    static const char* const kThree[] = {"A", "B", "C"};
    static const int32_t kValues[] = {10, 20, 30};
    // The numbers after the kind are minimum, maximum and step, followed by the labels, their
    // count and the optional values. "Bare" is a choice with neither labels nor values, so its
    // limits 5 to 7 alone define it, and "Step0" has a step of 0, which must act as 1.
    const vantor_runtime_ui_item extra[] = {
        {"t.range", "T", "Range", nullptr, kUiRange, 0, 100, 5, nullptr, 0, nullptr},
        {"t.choice", "T", "Choice", nullptr, kUiChoice, 0, 2, 1, kThree, 3, nullptr},
        {"t.list", "T", "List", nullptr, kUiChoice, 0, 2, 1, kThree, 3, kValues},
        {"t.bare", "T", "Bare", nullptr, kUiChoice, 5, 7, 1, nullptr, 0, nullptr},
        {"t.toggle", "T", "Toggle", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"t.step0", "T", "Step0", nullptr, kUiRange, 0, 3, 0, nullptr, 0, nullptr},
    };
    // Ranges stop at their limits: 95 + 5 gives 100 and 3 - 5 gives 0. Choices wrap: 2 goes to 0,
    // and 0 goes back to 2. With a value list the step is made on the index, so 30 wraps to 10,
    // and the unlisted 99 counts as index 0 and moves on to 20. "Bare" treats -100 as its minimum
    // 5 and reaches 6. Accept steps a range or choice upwards, but flips a toggle, and only when
    // it is not a repeat.
    struct Case {
        const char* label;
        int32_t start;
        int direction, accept, repeat;
        int32_t expect;
    } cases[] = {
        {"Range", 95, 1, 0, 0, 100},  {"Range", 100, 1, 0, 0, 100}, {"Range", 100, 1, 1, 0, 100},
        {"Range", 3, -1, 0, 0, 0},    {"Range", 50, -1, 0, 1, 45},  {"Range", 50, 1, 1, 0, 55},
        {"Choice", 2, 1, 0, 0, 0},    {"Choice", 2, 1, 1, 0, 0},    {"Choice", 0, -1, 0, 0, 2},
        {"Choice", 1, 1, 0, 1, 2},    {"List", 30, 1, 0, 0, 10},    {"List", 10, -1, 0, 0, 30},
        {"List", 99, 1, 0, 0, 20},    {"Bare", 7, 1, 0, 0, 5},      {"Bare", -100, 1, 0, 0, 6},
        {"Toggle", 0, 1, 0, 0, 1},    {"Toggle", 5, -1, 0, 0, 0},   {"Toggle", 1, 1, 1, 0, 0},
        {"Toggle", 0, 1, 1, 1, 0},    {"Step0", 1, 1, 0, 0, 2},
    };
    for (const Case& c : cases) {
        // A fresh host and menu for each case keep the save count and the status line from
        // carrying over, so the checks below can expect exactly 0 or 1 saves.
        FakeHost h;
        vantor_runtime_ui_desc d = fake_desc(&h, 0, extra, 6);
        const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
        vantor_runtime_ui* ui = menu.get();
        ASSERT_TRUE(overlay_go_to(ui, "T", c.label));
        // The host key is derived from the label, "Step0" becoming "t.step0". A new row in the
        // table must keep its key in this form, or the start value lands under a key that the menu
        // does not read.
        std::string k = std::string("t.") + c.label;
        for (auto& ch : k) ch = static_cast<char>(std::tolower(ch));
        h.values[k] = c.start;
        vantor_runtime_ui_adjust_current(ui, c.direction, c.accept, c.repeat);
        const std::string what = std::string(c.label) + " from " + std::to_string(c.start);
        EXPECT_EQ(h.values[k], c.expect) << what;
        // A press that leaves the value as it was must not save or show a message. "Range" at 100
        // pressed upwards is such a case: no save, an empty status and a timer of 0.
        const bool changed = c.expect != c.start;
        EXPECT_EQ(h.saves, changed ? 1 : 0) << what;
        EXPECT_EQ(std::string(ui->status), changed ? "Saved" : "") << what;
        EXPECT_EQ(ui->status_timer, changed ? 90 : 0) << what;
    }
}

TEST(OverlayModel, RefusedOrUnreadableValuesChangeNothing) {
    const vantor_runtime_ui_item extra[] = {{"t.r", "T", "R", nullptr, kUiRange, 0, 10, 1, nullptr, 0, nullptr}};
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, 0, extra, 1);
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    ASSERT_TRUE(overlay_go_to(ui, "T", "R"));
    // The host holds no value under "t.r" yet, so the read fails and there is nothing to step
    // from.
    vantor_runtime_ui_adjust_current(ui, 1, 0, 0);
    EXPECT_EQ(h.saves, 0) << "get fails: nothing";
    h.values["t.r"] = 4;
    // The value can now be read but the host refuses the write, so 4 must stay 4 and neither a
    // save nor a status message may follow.
    h.refused["t.r"] = 1;
    vantor_runtime_ui_adjust_current(ui, 1, 0, 0);
    EXPECT_EQ(h.values["t.r"], 4);
    EXPECT_EQ(h.saves, 0);
    EXPECT_EQ(ui->status_timer, 0);
    // No expectation follows these three calls; the test only needs them to return. They cover a
    // null menu, a row beyond the single row of "T", and a page index beyond the only page.
    vantor_runtime_ui_adjust_current(nullptr, 1, 1, 0);
    ui->row = 5;
    vantor_runtime_ui_adjust_current(ui, 1, 0, 0);
    ui->page = 9;
    vantor_runtime_ui_adjust_current(ui, 1, 0, 0);
}

TEST(OverlayModel, WindowScaleIsDisabledWhileFullscreenReadsNonZero) {
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, bits({kUiBitFullscreen, kUiBitWindowScale}));
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    h.values["display.window_scale"] = 2;
    // Only the first pass may step the scale, from 2 to 3. The value is not reset between passes,
    // so a step let through at fullscreen 1 or 2 would show up as 4 or 5 at the end. The value 2
    // is there because anything other than zero counts as fullscreen.
    for (int fs : {0, 1, 2}) {
        h.values["display.fullscreen"] = fs;
        EXPECT_EQ(vantor_runtime_ui_item_enabled(ui, &ui->items[1]), fs == 0) << fs;
        ASSERT_TRUE(overlay_go_to(ui, "Display", "Window scale"));
        vantor_runtime_ui_adjust_current(ui, 1, 0, 0);
    }
    EXPECT_EQ(h.values["display.window_scale"], 3) << "changed only while windowed";
}

TEST(OverlayModel, FoldersFormPagesAndSubFolders) {
    // The three "bad" folders have an empty part at the start, in the middle or at the end, and
    // their items vanish without making a page. A null folder falls to the page "Settings".
    // "Audio2" begins with the same letters as "Audio" but must stay a page of its own, so folder
    // names have to be compared up to the slash and not as bare prefixes.
    const vantor_runtime_ui_item extra[] = {
        {"a.one", "Audio", "One", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"a.fine", "Audio/Fine", "Fine item", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"a.extra", "Audio/Fine/Extra", "Extra item", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"bad.1", "/x", "Bad1", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"bad.2", "a//b", "Bad2", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"bad.3", "a/", "Bad3", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"a2", "Audio2", "Other", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"a.two", "Audio", "Two", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"s", nullptr, "Plain", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
    };
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, 0, extra, 9);
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(page_names(ui), (std::vector<std::string>{"Audio", "Audio2", "Settings"}));
    ASSERT_TRUE(overlay_go_to(ui, "Audio", "One"));
    // A sub-folder gets one row, at the place of the first item found inside it.
    // "Audio/Fine/Extra" therefore adds no second row here, and "Two" follows although it comes
    // much later in the table.
    EXPECT_EQ(entries(ui), (std::vector<std::string>{"One", "[Fine]", "Two"}));
    char title[kUiTitleSize];
    vantor_runtime_ui_page_title(ui, title);
    EXPECT_STREQ(title, "Audio");

    vantor_runtime_ui_adjust_current(ui, 1, 1, 1);
    EXPECT_STREQ(ui->sub_path, "") << "a repeat does not enter";
    vantor_runtime_ui_adjust_current(ui, 1, 0, 0);
    EXPECT_STREQ(ui->sub_path, "") << "Right does not enter";
    // Row 1 is "[Fine]". Entering it stores that row in folder_rows[0], raises the depth to 1 and
    // starts the new level at row 0, so the old position is kept for the way back.
    ui->row = 1;
    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    EXPECT_STREQ(ui->sub_path, "Fine");
    EXPECT_EQ(ui->folder_depth, 1u);
    EXPECT_EQ(ui->folder_rows[0], 1u);
    EXPECT_EQ(ui->row, 0u);
    vantor_runtime_ui_page_title(ui, title);
    EXPECT_STREQ(title, "Audio > Fine");
    EXPECT_EQ(entries(ui), (std::vector<std::string>{"Fine item", "[Extra]"}));
    vantor_runtime_ui_enter_folder(ui, 0);
    EXPECT_STREQ(ui->sub_path, "Fine") << "an item row is not a folder";
    vantor_runtime_ui_enter_folder(ui, 1);
    EXPECT_STREQ(ui->sub_path, "Fine/Extra");
    EXPECT_EQ(entries(ui), (std::vector<std::string>{"Extra item"}));

    // Room for three characters and the terminator. A null result alone does not tell a folder
    // from a missing row: the folder fills the name, while a row past the end leaves it empty. An
    // item row returns the item and also empties the name.
    char name[4];
    ASSERT_TRUE(overlay_go_to(ui, "Audio", "[Fine]"));
    EXPECT_EQ(vantor_runtime_ui_page_entry(ui, 1, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "Fin") << "cut to the buffer";
    EXPECT_NE(vantor_runtime_ui_page_entry(ui, 0, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(vantor_runtime_ui_page_entry(ui, 7, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "");
}

TEST(OverlayModel, FolderDepthAndSubPathLimits) {
    // Nine nested levels below "P": the ninth cannot be entered.
    std::string deep = "P";
    for (int i = 0; i < 9; ++i) deep += "/L" + std::to_string(i);
    // The page name and its slash are not part of the sub-path, so the length that counts is 100 +
    // 1 + 90 = 191 here and 100 + 1 + 91 = 192 for the next string.
    const std::string fits = "Q/" + std::string(100, 'a') + "/" + std::string(90, 'b');
    const std::string too_long = "R/" + std::string(100, 'a') + "/" + std::string(91, 'b');
    // The table borrows the c_str() pointers, so the three strings must stay alive and unchanged
    // while it is in use.
    const vantor_runtime_ui_item extra[] = {
        {"deep", deep.c_str(), "Deep", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"fits", fits.c_str(), "Fits", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
        {"long", too_long.c_str(), "Long", nullptr, kUiToggle, 0, 1, 1, nullptr, 0, nullptr},
    };
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, 0, extra, 3);
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    ui->page = overlay_page_index(ui, "P");
    ui->in_page = 1;
    // Nine attempts for nine levels: the last one must leave both depth and path as they were
    // after "L7".
    for (int i = 0; i < 9; ++i) vantor_runtime_ui_enter_folder(ui, 0);
    EXPECT_EQ(ui->folder_depth, 8u);
    EXPECT_EQ(std::string(ui->sub_path), "L0/L1/L2/L3/L4/L5/L6/L7");

    for (const char* page : {"Q", "R"}) {
        ui->page = overlay_page_index(ui, page);
        // Path and depth describe the same position and are cleared together. The checks after the
        // loop see only the state left by "R", whose second folder was refused; "Q" is entered
        // again below to check that its own fits.
        ui->sub_path[0] = '\0';
        ui->folder_depth = 0;
        vantor_runtime_ui_enter_folder(ui, 0);
        EXPECT_EQ(std::strlen(ui->sub_path), 100u);
        vantor_runtime_ui_enter_folder(ui, 0);
    }
    EXPECT_EQ(std::strlen(ui->sub_path), 100u) << "a 192-character sub-path is refused";
    EXPECT_EQ(ui->folder_depth, 1u);
    ui->page = overlay_page_index(ui, "Q");
    ui->sub_path[0] = '\0';
    ui->folder_depth = 0;
    vantor_runtime_ui_enter_folder(ui, 0);
    vantor_runtime_ui_enter_folder(ui, 0);
    EXPECT_EQ(std::strlen(ui->sub_path), 191u) << "191 characters fit";
}

TEST(OverlayModel, SkipDisabledPicksTheFirstEnabledRow) {
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, bits({kUiBitFullscreen, kUiBitWindowScale, kUiBitViewMode}));
    d.navigation_flags = kUiNavSkipDisabled;
    // Three Display rows are tried in order. Fullscreen is turned down here by its key, window
    // scale passes this callback but is disabled because fullscreen reads 1, and so view mode at
    // row 2 is the first one left.
    d.enabled = [](void*, const vantor_runtime_ui_item* it) { return std::string(it->key) != "display.fullscreen" ? 1 : 0; };
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    h.values["display.fullscreen"] = 1;
    ui->page = 0;
    select_first_row(ui);
    EXPECT_EQ(ui->row, 2u) << "fullscreen disabled by the callback, window scale by fullscreen";
}

TEST(OverlayModel, ConfirmedActionsAskFirstAndRunOnTheSecondPress) {
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, bits({kUiBitReturnToLauncher, kUiBitQuit, kUiBitResume}));
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    ASSERT_TRUE(overlay_go_to(ui, "System", "Quit game"));
    vantor_runtime_ui_adjust_current(ui, 1, 0, 0);
    vantor_runtime_ui_adjust_current(ui, 1, 1, 1);
    EXPECT_EQ(ui->status_timer, 0) << "an action runs only on accept without repeat";
    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    EXPECT_STREQ(ui->status, "Press again to quit");
    EXPECT_EQ(ui->status_timer, 180);
    EXPECT_EQ(h.actions, 0);
    // Any time left on the status line still lets the second press confirm, even a few frames. The
    // action then runs and the pending mark is cleared, so the next press asks again.
    ui->status_timer = 5;
    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    EXPECT_EQ(h.actions, 1);
    EXPECT_STREQ(ui->status, "Done");
    EXPECT_EQ(ui->pending, nullptr);

    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    // The timer is set to 0 by hand in place of letting 180 frames pass. The pending mark from the
    // press before is still there, which shows that the mark alone is not enough to confirm.
    ui->status_timer = 0;
    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    EXPECT_EQ(h.actions, 1) << "the time ran out: it asks again";
    EXPECT_STREQ(ui->status, "Press again to quit");

    // The question for "Quit game" is still running with its full time at this point. Confirmation
    // is tied to the item, so the press on another row must replace the question and not run
    // anything.
    ASSERT_TRUE(overlay_go_to(ui, "System", "Return to launcher"));
    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    EXPECT_EQ(h.actions, 1) << "another item's pending mark does not confirm this one";
    EXPECT_STREQ(ui->status, "Press again for the launcher");

    ASSERT_TRUE(overlay_go_to(ui, "System", "Resume game"));
    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    EXPECT_EQ(h.actions, 2) << "no confirm text: runs at once";
}

TEST(OverlayModel, ClosingKeepsTheStatusUnlessAConfirmationWasPending) {
    const vantor_runtime_ui_item extra[] = {{"t.r", "T", "R", nullptr, kUiRange, 0, 10, 1, nullptr, 0, nullptr}};
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, bits({kUiBitQuit}), extra, 1);
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    h.values["t.r"] = 1;
    vantor_runtime_ui_open(ui);
    EXPECT_EQ(h.opens, 1);
    ASSERT_TRUE(overlay_go_to(ui, "T", "R"));
    vantor_runtime_ui_adjust_current(ui, 1, 0, 0);
    // The change left "Saved" with 90 frames. Setting another number makes it clear that reopening
    // keeps the rest and does not start the message afresh.
    ui->status_timer = 40;
    vantor_runtime_ui_close(ui);
    EXPECT_EQ(h.closes, 1);
    EXPECT_FALSE(vantor_runtime_ui_is_open(ui));
    vantor_runtime_ui_open(ui);
    EXPECT_STREQ(ui->status, "Saved");
    EXPECT_EQ(ui->status_timer, 40) << "the remaining frames show again";
    EXPECT_EQ(ui->in_page, 0);
    EXPECT_EQ(ui->page, overlay_page_index(ui, "T")) << "opening keeps the page";

    ASSERT_TRUE(overlay_go_to(ui, "System", "Quit game"));
    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    // Closing drops an unanswered question completely, text, timer and mark, so it cannot be
    // confirmed by a single press after the menu is opened again.
    vantor_runtime_ui_close(ui);
    EXPECT_STREQ(ui->status, "");
    EXPECT_EQ(ui->status_timer, 0);
    EXPECT_EQ(ui->pending, nullptr);
}

TEST(OverlayModel, TextItemsFillTheDetailText) {
    const vantor_runtime_ui_item extra[] = {{"t.info", "T", "Info", nullptr, kUiText, 0, 0, 1, nullptr, 0, nullptr}};
    FakeHost h;
    vantor_runtime_ui_desc d = fake_desc(&h, 0, extra, 1);
    d.text = [](void*, const vantor_runtime_ui_item*, char* buf, size_t size) {
        // The callback fills the whole buffer and writes no terminator, so the menu has to end the
        // text itself. The copy reads size bytes from this string, so the size passed in must not
        // exceed 200.
        std::string s(200, 'x');
        std::memcpy(buf, s.data(), size);
        return 1;
    };
    const OwnedMenu menu(vantor_runtime_ui_create_standard(&d));
    vantor_runtime_ui* ui = menu.get();
    ASSERT_TRUE(overlay_go_to(ui, "T", "Info"));
    vantor_runtime_ui_adjust_current(ui, 1, 1, 0);
    EXPECT_EQ(ui->detail, 1);
    EXPECT_EQ(std::strlen(ui->detail_text), 127u) << "the last byte is always a terminator";
    vantor_runtime_ui_close(ui);
    EXPECT_EQ(ui->detail, 0);
}

} // namespace
