// The system, input and hotkeys settings panels and the assist shortcut table, headless, over
// fake system-file providers and host offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/settings_panels.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

// A provider of system files: count slots, each with a path that may or may not exist.
struct FakeFiles {
    // Reported on its own, whatever slots holds, so a test can announce 17 files without filling
    // one.
    int count = 1;
    std::vector<SystemFileSlot> slots;
    std::vector<std::string> sets;  // "id=path" per set call
};
// The provider's callbacks are lambdas without captures and ignore their void* argument, so they
// reach the fake through this pointer. SetUp aims it at the fixture's files_ and TearDown clears
// it; a provider call outside that span would dereference null.
FakeFiles* s_files;

SystemFileProvider fake_provider() {
    SystemFileProvider p{};
    p.count = [](void*) { return s_files->count; };
    // An index outside slots answers 0 and leaves *out untouched. The count callback does not
    // bound it, so the two can disagree on purpose.
    p.get = [](void*, int i, SystemFileSlot* out, int) {
        if (i < 0 || i >= int(s_files->slots.size())) return 0;
        *out = s_files->slots[size_t(i)];
        return 1;
    };
    // Records the call and reports success without changing slots, so a row looks the same after a
    // click and the test judges by the recorded string. An empty path is recorded as "id=".
    p.set = [](void*, const char* id, const char* path) {
        s_files->sets.push_back(std::string(id) + "=" + path);
        return 1;
    };
    return p;
}

// The path is plain text here and no file is looked up: present alone says whether the file
// exists, and reason is an extra text a provider may give. Longer strings are cut to the slot's
// fields by snprintf.
SystemFileSlot slot(const char* id, const char* path, int required, int present, const char* reason = "") {
    SystemFileSlot s{};
    std::snprintf(s.id, sizeof s.id, "%s", id);
    std::snprintf(s.name, sizeof s.name, "%s file", id);
    std::snprintf(s.path, sizeof s.path, "%s", path);
    std::snprintf(s.reason, sizeof s.reason, "%s", reason);
    s.required = required;
    s.present = present;
    return s;
}

// Draws one settings panel at a time in a headless GUI. A test calls open() with a console, a
// model tweak and a panel function, then asks by item name what was drawn, clicks through gui_
// with draw_, and reads the outcome from m_ or files_. The theme and the fake files are reached
// through globals, which SetUp points at members and TearDown clears before those members die.
class SettingsPanels : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        s_files = &files_;
        provider_ = fake_provider();
        // The pad list is global to the process, so a pad plugged in by another test must not show
        // up here.
        vui::g_pad_count = 0;
    }
    void TearDown() override {
        g_th = nullptr;
        s_files = nullptr;
    }
    // Starts over with a new GUI and a new model, so a test may call it several times to compare
    // consoles or cases. Pointers or rectangles taken before the call belong to the old pair.
    void open(const char* console, const char* id, int players, const std::function<void(LauncherModel*)>& adjust,
              std::function<void(LauncherModel*, const LauncherTheme*)> panel, float width = 500) {
        // Without this reset the assignment below would build the new GUI while the old one still
        // lived, and destroy the old one last.
        gui_.reset();
        gui_ = std::make_unique<HeadlessGui>(1100, 880);
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        d.console_name = console;
        d.console_id = id;
        d.player_count = players;
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        // Runs after launcher_model_init, so what a test sets here replaces what the init chose.
        // It may be null, as the hotkey tests pass it.
        if (adjust) adjust(m_.get());
        // Panel and width are captured by value because draw_ is run again by later frames and
        // clicks, long after open() has returned. The model is read through m_ at each run.
        draw_ = [this, panel, width] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(width, 860));
            // ImGui takes a window's padding at Begin, so the pop right after it gives the window
            // no padding while the panel still sees the style's normal value.
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::Begin("##settings", nullptr, ImGuiWindowFlags_NoDecoration);
            ImGui::PopStyleVar();
            panel(m_.get(), &theme_);
            ImGui::End();
        };
        // Two frames, since ImGui settles some sizes and item states only from what the frame
        // before measured.
        frame();
        frame();
    }
    void frame() { gui_->frame(draw_); }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // A missing item fails the test but does not stop it, as ASSERT cannot be used in a function
    // that returns a value; the caller then goes on with a rectangle of zeros.
    ShimRect rect(const char* name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        return r;
    }
    // Rests the pointer on the middle of the item for 45 frames, because a tooltip with a hover
    // delay does not appear in the first one. The pointer stays there afterwards, until the next
    // call or click moves it.
    bool hover_tip(const char* name) {
        ShimRect r = rect(name);
        gui_->pointer(r.x + r.w / 2, r.y + r.h / 2);
        for (int i = 0; i < 45; ++i) frame();
        return HeadlessGui::tooltip_shown();
    }
    // Items are published as rectangles without their text, so the tests recognise a text by
    // comparing an item's width with the width this gives. It needs a live GUI, hence a call to
    // open() first.
    float text_w(const char* s) { return ImGui::CalcTextSize(s).x; }

    FakeFiles files_;
    SystemFileProvider provider_{};
    LauncherTheme theme_{};
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(SettingsPanels, SeventeenSystemFilesShowOnlyTheUnavailableLine) {
    // slots stays empty, so get would answer 0 for every index. The panel has to show its single
    // line in place of rows with a "Select..." button.
    files_.count = 17;
    // The model keeps the address of provider_, which is a fixture member so that it outlives
    // every frame drawn from the model.
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2, [&](LauncherModel* m) { m->host.system_files = &provider_; },
         panel_system_draw);
    EXPECT_TRUE(drawn("##system_unavailable"));
    EXPECT_FALSE(drawn("Select..."));
    EXPECT_FLOAT_EQ(rect("##system_unavailable").w, text_w("System file information is unavailable."));
}

// A reason from the provider comes before everything else, then "Ready" for a present file, then
// "Required" or "Optional". The Clear button follows the path alone: slot c has a path to a
// missing file, so it reads "Required" and can still be cleared, while slot a has no path and
// offers no button.
TEST_F(SettingsPanels, SystemFileStatusFollowsItsPathAndPresence) {
    struct Case {
        SystemFileSlot s;
        const char* status;
        bool clear;
    } cases[] = {
        {slot("a", "", 1, 0), "Required", false},
        {slot("b", "", 0, 0), "Optional", false},
        {slot("c", "/gone/file.bin", 1, 0), "Required", true},
        {slot("d", "/gone/file.bin", 0, 0), "Optional", true},
        {slot("e", "/here/file.bin", 1, 1), "Ready", true},
        {slot("f", "/here/file.bin", 1, 0, "Wrong checksum."), "Wrong checksum.", true},
    };
    for (const Case& c : cases) {
        // Drops the set calls of the case before, so that exactly one is expected after the click
        // below.
        files_ = FakeFiles{};
        files_.slots = {c.s};
        open("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2, [&](LauncherModel* m) { m->host.system_files = &provider_; },
             panel_system_draw);
        EXPECT_FLOAT_EQ(rect("##system_status_0").w, text_w(c.status)) << c.s.id;
        EXPECT_EQ(drawn("Clear"), c.clear) << c.s.id;
        // Clearing is a set call with an empty path: for slot e the fake records "e=".
        if (c.clear) {
            ASSERT_TRUE(gui_->click("Clear", draw_));
            ASSERT_EQ(files_.sets.size(), 1u) << c.s.id;
            EXPECT_EQ(files_.sets[0], std::string(c.s.id) + "=");
        }
    }
}

// While prep_busy is set the button is still there to be clicked, yet no set call may reach the
// provider. The model's system_file_message is drawn in the same panel as the rows.
TEST_F(SettingsPanels, SystemFilesWaitForARunningJobAndShowARefusal) {
    files_.slots = {slot("k", "/here/key.bin", 1, 1)};
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2,
         [&](LauncherModel* m) {
             m->host.system_files = &provider_;
             m->prep_busy = 1;
             std::snprintf(m->system_file_message, sizeof m->system_file_message, "%s", "Refused.");
         },
         panel_system_draw);
    ASSERT_TRUE(gui_->click("Clear", draw_));
    EXPECT_TRUE(files_.sets.empty());
    EXPECT_FLOAT_EQ(rect("##system_message").w, text_w("Refused."));
}

// Empty pieces do not count: the two commas in a row yield nothing between them, so the first
// string gives three patterns, and one made of separators and blanks gives 0, as null does. The
// last argument is the number of rows in out.
TEST(SystemFilePatterns, SplitAtCommasAndSemicolonsTrimmed) {
    char out[16][64];
    ASSERT_EQ(system_file_patterns("*.bin; *.rom,,*.img", out, 16), 3);
    EXPECT_STREQ(out[0], "*.bin");
    EXPECT_STREQ(out[1], "*.rom");
    EXPECT_STREQ(out[2], "*.img");
    EXPECT_EQ(system_file_patterns(" ;\t, ", out, 16), 0);
    EXPECT_EQ(system_file_patterns(nullptr, out, 16), 0);
}

// Walks one panel through the profiles, each open() starting from a new model. The value line is
// recognised by its width, and the buttons by whether they were drawn at all.
TEST_F(SettingsPanels, BiosRowsByProfile) {
    // PlayStation with OpenBIOS and no path: "Use OpenBIOS" is disabled and says why.
    open("PLAYSTATION", "psx", 2, [](LauncherModel* m) {
        m->host.bios_required = 1;
        m->builtin_bios_offered = 1;
        m->bios_path[0] = '\0';
    }, panel_system_draw);
    EXPECT_FLOAT_EQ(rect("##system_value").w, text_w("OpenBIOS"));
    // The tooltip must show although the button is disabled, since it is where the reason is
    // given.
    EXPECT_TRUE(hover_tip("Use OpenBIOS"));
    EXPECT_FALSE(drawn("Clear"));

    // Another profile without a path: no Clear.
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2, [](LauncherModel* m) {
        m->host.bios_required = 1;
        m->builtin_bios_offered = 0;
    }, panel_system_draw);
    EXPECT_TRUE(drawn("Browse"));
    EXPECT_FALSE(drawn("Clear"));
    EXPECT_FALSE(drawn("Use OpenBIOS"));
    EXPECT_FLOAT_EQ(rect("##system_value").w, text_w("(none selected)"));

    // The Game Boy Advance has its own wording for a missing BIOS in place of "(none selected)".
    open("GAME BOY ADVANCE", "gba", 2, [](LauncherModel* m) { m->host.bios_required = 1; }, panel_system_draw);
    EXPECT_FLOAT_EQ(rect("##system_value").w, text_w("Retail GBA BIOS required"));

    // A named system file found without a path.
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2, [](LauncherModel* m) {
        m->host.bios_required = 1;
        m->bios_ok = 1;
        m->host.system_file_name = "disksys.rom";
    }, panel_system_draw);
    // With bios_ok set and a system_file_name given, the value line, the status line and the
    // button all change: the status names the file, and "Select BIOS..." stands where the other
    // cases have "Browse".
    EXPECT_FLOAT_EQ(rect("##system_value").w, text_w("Found automatically"));
    EXPECT_FLOAT_EQ(rect("##bios_status").w, text_w("disksys.rom OK"));
    EXPECT_TRUE(drawn("Select BIOS..."));

    // A BIOS result that hides the section leaves the panel unavailable.
    m_->bios_result_flag = 1;
    // Asks the model directly, so no new frame is needed after the flag is set.
    EXPECT_FALSE(avail_system(m_.get()));
}

// Both BIOS buttons pick through the BIOS pick: its patterns, label and start path, the host's
// when it gives them; a chosen file reaches the model, a cancel does not.
TEST_F(SettingsPanels, BiosButtonsPickWithTheBiosPatternsAndLabel) {
    // What the pick falls back to when the host supplies no patterns, as in the first two picks
    // below.
    const std::vector<std::string> kBuiltin = {"*.bin", "*.rom"};
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2, [](LauncherModel* m) {
        m->host.bios_required = 1;
        m->bios_path[0] = '\0';
    }, panel_system_draw);
    ASSERT_TRUE(gui_->click("Browse", draw_));
    // g_picker is global and stays open until builtin_picker_finish, so each pick is finished
    // before the next open() builds a new GUI.
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select BIOS file");
    EXPECT_EQ(g_picker.patterns, kBuiltin);
    EXPECT_EQ(g_picker.filter_text, picker_filter_text("BIOS image (.bin .rom)", kBuiltin));
    // Null stands for a cancelled pick.
    builtin_picker_finish(nullptr);
    EXPECT_STREQ(m_->bios_path, "") << "a cancel never reaches the model";

    const std::string dir = test_make_temp_dir("bios");
    // A real file in a real folder, used twice: as the BIOS in use, whose folder the pick starts
    // in, and later as the file that is chosen.
    test_write_file(dir + "/gba_bios.bin", std::string(16384, 'b'));
    open("GAME BOY ADVANCE", "gba", 2, [&](LauncherModel* m) {
        m->host.bios_required = 1;
        std::snprintf(m->bios_path, sizeof m->bios_path, "%s/gba_bios.bin", dir.c_str());
    }, panel_system_draw);
    ASSERT_TRUE(gui_->click("Browse", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select Game Boy Advance BIOS (gba_bios.bin)");
    EXPECT_EQ(g_picker.patterns, kBuiltin);
    EXPECT_STREQ(g_picker.folder, dir.c_str()) << "the pick starts beside the BIOS in use";
    builtin_picker_finish(nullptr);

    // Static for two reasons: a lambda without captures can name it, and the host keeps only the
    // pointer, which must stay good after open() returns.
    static const char* const kFds[] = {"*.rom", "*.fds"};
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", 2, [](LauncherModel* m) {
        m->host.bios_required = 1;
        m->host.system_file_name = "disksys.rom";
        m->host.bios_patterns = kFds;
        m->host.bios_pattern_count = 2;
        m->host.bios_picker_text = "Disk System BIOS";
    }, panel_system_draw);
    ASSERT_TRUE(gui_->click("Select BIOS...", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select disksys.rom");
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.rom", "*.fds"}));
    EXPECT_EQ(g_picker.filter_text, picker_filter_text("Disk System BIOS", g_picker.patterns));
    builtin_picker_finish((dir + "/gba_bios.bin").c_str());
    EXPECT_FALSE(g_picker.open);
    // Either outcome counts: the path is taken at once, or the model holds the choice back and
    // asks to confirm the switch.
    EXPECT_TRUE(m_->bios_path == dir + "/gba_bios.bin" || m_->bios_confirm_switch) << "the choice reaches the model";
}

// With two players there is no Multitap row, and the stylus offer alone must still make the panel
// available.
TEST_F(SettingsPanels, StylusAloneOnATwoPlayerPlayStation) {
    open("PLAYSTATION", "psx", 2, [](LauncherModel* m) { m->host_stylus = 1; }, panel_input_draw);
    EXPECT_FALSE(drawn("Multitap"));
    // ImGui adds ItemSpacing.y after every item, and a spacing line is an item without height, so
    // two spacings separate the heading from the checkbox. A leftover gap for the absent Multitap
    // row would push the checkbox further down.
    ShimRect head = rect("##input_heading"), stylus = rect("Virtual Stylus");
    // The heading's own spacing line, then the checkbox: no gap.
    EXPECT_FLOAT_EQ(stylus.y, head.y + head.h + 2 * ImGui::GetStyle().ItemSpacing.y);
    EXPECT_TRUE(avail_input(m_.get()));
}

// selected_player counts from 0, so 3 is the fourth player. Without the multitap only 0 and 1
// remain, and the selection moves to 1, the nearest that still exists.
TEST_F(SettingsPanels, MultitapOffBringsTheEditedPlayerIntoRange) {
    open("PLAYSTATION", "psx", 4, [](LauncherModel* m) {
        m->settings.multitap = 1;
        m->selected_player = 3;
    }, panel_input_draw);
    ASSERT_TRUE(gui_->click("Multitap", draw_));
    EXPECT_EQ(m_->settings.multitap, 0);
    EXPECT_EQ(m_->selected_player, 1);
}

// Drawing must not tidy up a stored value it does not offer. Unchecking stores -1, and checking
// again stores 1, so the 5 is gone once the user has touched the box.
TEST_F(SettingsPanels, StoredStylusFiveStaysUntilUnchecked) {
    open("NINTENDO DS", "nds", 2, [](LauncherModel* m) {
        m->host_stylus = 1;
        m->settings.virtual_stylus = 5;
    }, panel_input_draw);
    // One frame more than open() draws, to show that repeated drawing leaves the value alone.
    frame();
    EXPECT_EQ(m_->settings.virtual_stylus, 5);
    ASSERT_TRUE(gui_->click("Virtual Stylus", draw_));
    EXPECT_EQ(m_->settings.virtual_stylus, -1);
    ASSERT_TRUE(gui_->click("Virtual Stylus", draw_));
    EXPECT_EQ(m_->settings.virtual_stylus, 1);
}

// pad_modes is 0 in both halves, so only default_port_type decides here: 2 hides the analog box
// and 1 shows it, while the plain Multitap box is there either way with four players.
TEST_F(SettingsPanels, MultitapAnalogNeedsPadModesOrAnotherPortMode) {
    open("PLAYSTATION", "psx", 4, [](LauncherModel* m) {
        m->host.pad_modes = 0;
        m->host.default_port_type = 2;
    }, panel_input_draw);
    EXPECT_TRUE(drawn("Multitap"));
    EXPECT_FALSE(drawn("Multitap analog (hack)"));
    open("PLAYSTATION", "psx", 4, [](LauncherModel* m) {
        m->host.pad_modes = 0;
        m->host.default_port_type = 1;
    }, panel_input_draw);
    EXPECT_TRUE(drawn("Multitap analog (hack)"));
}

TEST_F(SettingsPanels, HotkeyColumnsByWidth) {
    // A pure function of the width: one column at 200, two at 560, three at 1000 and still three
    // at 1200.
    EXPECT_EQ(hotkey_columns(560), 2);
    EXPECT_EQ(hotkey_columns(1000), 3);
    EXPECT_EQ(hotkey_columns(1200), 3);
    EXPECT_EQ(hotkey_columns(200), 1);
    // Drawn: the buttons of the PlayStation's hotkeys stand in as many columns.
    for (float w : {560.0f, 1000.0f, 200.0f}) {
        open("PLAYSTATION", "psx", 2, nullptr, panel_hotkeys_draw, w);
        // Collects the distinct left edges of the drawn buttons, cut to whole pixels. Buttons in
        // one column share an edge, so the size of the set is the number of columns.
        std::set<int> xs;
        for (int i = 0; i < 21; ++i) {
            char id[24];
            std::snprintf(id, sizeof id, "##hotkey_%d", i);
            ShimRect r;
            // The profile shows only some of the 21 hotkeys, so an id that was not drawn is passed
            // over without failing.
            if (shim_item_rect(id, &r)) xs.insert(int(r.x));
        }
        // The window has no padding of its own, so the panel's inset of WindowPadding.x on each
        // side is taken off before asking for the count.
        EXPECT_EQ(int(xs.size()), hotkey_columns(w - 2 * ImGui::GetStyle().WindowPadding.x)) << w;
    }
}

// The heading is checked as well, so that a panel which drew nothing at all would not pass.
TEST_F(SettingsPanels, XboxShowsTheHeadingAndNoHotkeys) {
    open("xbox", "xbox", 2, nullptr, panel_hotkeys_draw);
    EXPECT_TRUE(drawn("##hotkeys_heading"));
    for (int i = 0; i < 21; ++i) {
        char id[24];
        std::snprintf(id, sizeof id, "##hotkey_%d", i);
        EXPECT_FALSE(drawn(id)) << i;
    }
}

TEST_F(SettingsPanels, HotkeysOnOneKeyNameEachOther) {
    // PlayStation mask 0xEC391: hotkeys 0, 4, 7, 8, 9 among others.
    open("PLAYSTATION", "psx", 2, [](LauncherModel* m) {
        // Empties every label first, so that no key set by the model's init can collide with the
        // ones chosen below.
        for (auto& l : m->hotkey_labels) l[0] = '\0';
        std::snprintf(m->hotkey_labels[0], 32, "%s", "F11");
        std::snprintf(m->hotkey_labels[4], 32, "%s", "F11");
        std::snprintf(m->hotkey_labels[7], 32, "%s", "(unbound)");
    }, panel_hotkeys_draw);
    EXPECT_TRUE(hover_tip("##hotkey_0"));
    EXPECT_TRUE(hover_tip("##hotkey_4"));
    EXPECT_FALSE(hover_tip("##hotkey_7")) << "unbound ones are no conflict";
    // Hotkeys 8 and 9 both have an empty label, and two empty labels are not a shared key.
    EXPECT_FALSE(hover_tip("##hotkey_8"));
    // A click starts listening for a new key: one field says that a capture runs, the other which
    // hotkey it is for.
    ASSERT_TRUE(gui_->click("##hotkey_9", draw_));
    EXPECT_EQ(m_->capture_hotkey, 1);
    EXPECT_EQ(m_->capture_hotkey_index, 9);
}

// Every hotkey, the first and the last among them, finds its twin: hotkey i shares its key with
// hotkey i + 1 (the last with the first), with all 21 shown.
TEST_F(SettingsPanels, EveryHotkeyFindsItsDuplicate) {
    // Static because the model keeps its address and the lambda has no captures.
    static LauncherSystemProfile every;
    open("PLAYSTATION", "psx", 2, [](LauncherModel* m) {
        // Works on a copy, so the profile the other tests use keeps its own mask.
        every = *m->profile;
        // Sets bits 0 to 20, one for each of the 21 hotkeys.
        every.hotkey_mask = (1 << 21) - 1;
        m->profile = &every;
    }, panel_hotkeys_draw);
    for (int i = 0; i < 21; ++i) {
        // Labels are written afresh as F1 to F21 in each round, which also undoes the twin made in
        // the round before.
        for (int k = 0; k < 21; ++k) std::snprintf(m_->hotkey_labels[k], 32, "F%d", k + 1);
        // For i = 20 this writes "F21" over label 0, so the last hotkey and the first share a key.
        // Hotkey (i + 2) % 21, here 1, keeps "F2" to itself.
        std::snprintf(m_->hotkey_labels[(i + 1) % 21], 32, "F%d", i + 1);
        frame();
        char id[24];
        std::snprintf(id, sizeof id, "##hotkey_%d", i);
        EXPECT_TRUE(hover_tip(id)) << "hotkey " << i << " and " << (i + 1) % 21;
        std::snprintf(id, sizeof id, "##hotkey_%d", (i + 2) % 21);
        EXPECT_FALSE(hover_tip(id)) << "hotkey " << (i + 2) % 21 << " has a key of its own";
    }
}

// Gives the table the signature open() expects of a panel, with a fixed id.
void assist_table(LauncherModel* m, const LauncherTheme* t) { draw_assist_binding_editor(m, t, "assist_binds"); }

// The controller column names buttons in the launcher's words, singly and in chords.
TEST_F(SettingsPanels, AssistTablePadColumnNamesButtonsAsTheLauncherDoes) {
    static const char* const names[] = {"Rewind", "Menu", "Turbo"};
    // Places one pad in the global list. Its fields are filled in before g_pad_count makes it
    // visible to the launcher.
    vui::g_pads[0] = ConnectedPad{};
    vui::g_pads[0].instance_id = 0;
    std::snprintf(vui::g_pads[0].guid, 40, "%s", "03000000de280000ff11000001000000");
    vui::g_pad_count = 1;
    open("SEGA GENESIS", "genesis", 2, [](LauncherModel* m) {
        m->host.shortcut_names = names;
        m->host.shortcut_count = 3;
        m->settings.source[0] = 2;
        m->settings.gamepad_instance[0] = 1;
        // A single button is stored as its number plus 1, a chord as 1000 plus one bit per button:
        // buttons 9 and 10 give 1000 + 512 + 1024 = 2536.
        m->settings.shortcut_pads[0] = 10;                               // button 9
        m->settings.shortcut_pads[1] = 1000 + (1 << 9) + (1 << 10);      // a chord of 9 and 10
        m->settings.shortcut_pads[2] = 9;                                // button 8
    }, assist_table, 700);
    ASSERT_TRUE(drawn("##assist_pad_0"));
    float x = 0, top = 0;
    EXPECT_TRUE(headless_text_at("l1 + r1", &x, &top));
    EXPECT_TRUE(headless_text_at("r3", &x, &top));
    // The search also finds a text inside a longer one, so "l1" turns up in row 0 and again in the
    // chord of row 1.
    EXPECT_EQ(headless_text_places("l1").size(), 2u) << "the single button and the chord";
    for (const char* sdl : {"leftshoulder", "rightshoulder", "rightstick"})
        EXPECT_FALSE(headless_text_at(sdl, &x, &top)) << sdl;
    // The list is global, so the pad is unplugged again for tests of other fixtures, whose SetUp
    // may not clear it.
    vui::g_pad_count = 0;
}

// One table taken through three steps: what the locked row shows, what the reset changes, and what
// a click on a controller cell starts.
TEST_F(SettingsPanels, AssistTableLabelsResetsAndListens) {
    static const char* const names[] = {"Rewind", "Menu", "Turbo"};
    vui::g_pads[0] = ConnectedPad{};
    vui::g_pads[0].instance_id = 0;
    std::snprintf(vui::g_pads[0].guid, 40, "%s", "03000000de280000ff11000001000000");
    vui::g_pad_count = 1;
    open("PLAYSTATION", "psx", 2, [](LauncherModel* m) {
        m->host.shortcut_names = names;
        m->host.shortcut_count = 3;
        // One bit per row: 1 << 2 locks row 2 alone, which therefore has no key cell.
        m->host.shortcut_row_locks = 1 << 2;  // row 2's key is a hotkey
        m->settings.source[0] = 2;
        m->settings.gamepad_instance[0] = 1;
        m->settings.shortcut_pads[0] = 1;
        // Keys start as 4, 5, 6. The defaults lie in one array, the keys' first and the
        // controller's from kLauncherShortcuts on, so row 2 has 22 as its key default and 32 as
        // its controller default.
        for (int r = 0; r < 3; ++r) {
            m->settings.shortcut_keys[r] = 4 + r;
            m->shortcut_defaults[r] = 20 + r;
            m->shortcut_defaults[kLauncherShortcuts + r] = 30 + r;
        }
    }, assist_table, 700);
    EXPECT_TRUE(drawn("##assist_key_0"));
    EXPECT_FALSE(drawn("##assist_key_2")) << "See Hotkeys";
    EXPECT_FLOAT_EQ(rect("##assist_pad_0").w, 170);
    // The lock covers the key only: row 0 goes from 4 to 20, while row 2 keeps its 6 although its
    // controller binding becomes 32.
    ASSERT_TRUE(gui_->click("Reset Host Shortcuts", draw_));
    EXPECT_EQ(m_->settings.shortcut_keys[0], 20);
    EXPECT_EQ(m_->settings.shortcut_keys[2], 6) << "a hotkey row keeps its key";
    EXPECT_EQ(m_->settings.shortcut_pads[2], 32) << "and takes its controller default";
    // The capture notes both the row and that a controller button is awaited, so the next press
    // can be stored in the right column.
    ASSERT_TRUE(gui_->click("##assist_pad_1", draw_));
    EXPECT_EQ(m_->capture_active, 1);
    EXPECT_EQ(m_->capture_pad, 1);
    EXPECT_EQ(m_->capture_row, 1);
    EXPECT_TRUE(drawn("##assist_listening"));
    vui::g_pad_count = 0;
}

}  // namespace
