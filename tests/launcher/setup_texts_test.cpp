// The setup screens' texts and searches: the progress status cut, the console families and the
// sibling-disc search over temporary files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/setup/setup_screens.h"
#include "launcher/ui/setup/setup_texts.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/support/test_support.h"

namespace {

// Walks the string one UTF-8 sequence at a time: the lead byte gives the length, and the bytes
// after it must be continuations. A cut in the middle of a character fails here, either at the end
// of the string or because the ellipsis follows where a continuation byte was due. An empty string
// passes.
bool valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 0xE2 >> 4 is 14, so 3 bytes; 0xF0 >> 3
        // is 30, so 4. A byte from 0x80 to 0xBF cannot start a character and gives 0.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Runs inside a frame because measuring text needs ImGui's current font. Each long text is checked
// from both sides: the cut fits in two lines, and a slightly longer one does not.
TEST(SetupStatus, CutToTwoLinesAtWholeCharacters) {
    HeadlessGui gui;
    gui.frame([] {
        const std::string ellipsis = "\xE2\x80\xA6";
        EXPECT_EQ(setup_status_two_lines("", 300), "Working" + ellipsis);
        EXPECT_EQ(setup_status_two_lines(nullptr, 300), "Working" + ellipsis);
        EXPECT_EQ(setup_status_two_lines("Copying tracks", 300), "Copying tracks");
        const char* const texts[] = {
            "Latin text that goes on and on across many words until it needs more than two lines of room ",
            "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0",  // CJK (drawn as fallback glyphs)
            "\xF0\x9F\x98\x80\xF0\x9F\x8E\xAE\xF0\x9F\x92\xBE",              // emoji
        };
        for (const char* t : texts) {
            std::string long_text;
            // Forty repeats overflow two lines at width 300 even for the short texts: the CJK one
            // grows from 5 to 200 characters.
            for (int i = 0; i < 40; ++i) long_text += t;
            const std::string cut = setup_status_two_lines(long_text.c_str(), 300);
            EXPECT_TRUE(valid_utf8(cut)) << t;
            // More than the ellipsis must be left. This also keeps the substr below in range,
            // since the ellipsis is 3 bytes.
            ASSERT_GT(cut.size(), ellipsis.size());
            EXPECT_EQ(cut.substr(cut.size() - 3), ellipsis);
            EXPECT_EQ(long_text.compare(0, cut.size() - 3, cut, 0, cut.size() - 3), 0) << "a prefix";
            // The height of wrapped text is its line count times the font size, so two lines are
            // twice the font size; the 1 absorbs rounding.
            EXPECT_LE(ImGui::CalcTextSize(cut.c_str(), nullptr, false, 300).y, 2 * ImGui::GetFontSize() + 1);
            // Eight bytes more of the source must spill onto a third line, which lets the cut stop
            // a few bytes short of the exact maximum. These bytes may end inside a character; the
            // string is only measured, never checked as UTF-8.
            const std::string more = long_text.substr(0, cut.size() - 3 + 8) + ellipsis;
            EXPECT_GT(ImGui::CalcTextSize(more.c_str(), nullptr, false, 300).y, 2 * ImGui::GetFontSize() + 1)
                << "the longest prefix";
        }
    });
}

// Names match in either case and by a part of the name, yet "PLAYSTATION 2" must not fall into the
// family whose name it contains. Null and unlisted consoles give kFamilyOther.
TEST(SetupFamily, SubstringsAndThePs2Mend) {
    struct Case {
        const char* name;
        int family;
    } cases[] = {{"SONY PLAYSTATION", kFamilyPlayStation}, {"psx", kFamilyPlayStation},
                 {"PLAYSTATION 2", kFamilyOther},      {"PS2", kFamilyOther},
                 {"Game Boy Advance", kFamilyGba},     {"SUPER NINTENDO", kFamilySnes},
                 {"SEGA GENESIS", kFamilyOther},       {nullptr, kFamilyOther}};
    for (const Case& c : cases) EXPECT_EQ(setup_console_family(c.name), c.family) << (c.name ? c.name : "null");
    EXPECT_STREQ(setup_image_help(setup_console_family("SUPER NINTENDO")),
                 "Select your Super Nintendo ROM (.sfc / .smc).");
}

// The word is matched in any case, and the source keeps its own spelling. The number must be
// whole, so "Disc 10" does not match 1, and every match is replaced, folder names included. No
// match gives an empty string.
TEST(SetupDiscs, CandidatesReplaceEveryWholeNumber) {
    struct Case {
        const char* source;
        const char* word;
        const char* sep;
        int from, to;
        const char* out;  // "" none
    } cases[] = {
        {"/g/Game (Disc 1).cue", "disc", " ", 1, 2, "/g/Game (Disc 2).cue"},
        {"/g/GAME_CD1.bin", "cd", "", 1, 2, "/g/GAME_CD2.bin"},
        {"/g/GAME_CD1.bin", "disc", " ", 1, 2, ""},
        {"/g/Game Disc 10.cue", "disc", " ", 1, 2, ""},
        {"/g/Disc 1/Game Disc 1.cue", "disc", " ", 1, 2, "/g/Disc 2/Game Disc 2.cue"},
        {"/g/disc1.iso", "DISC", "", 1, 12, "/g/disc12.iso"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setup_disc_candidate(c.source, c.word, c.sep, c.from, c.to), c.out) << c.source << " " << c.word;
    // The source is 1 + 505 + 3 = 509 characters, and replacing one digit with another keeps that
    // length. In the next case 512 characters grow to 513, and the result is empty rather than
    // shortened.
    EXPECT_EQ(setup_disc_candidate("/" + std::string(505, 'x') + "cd1", "cd", "", 1, 2).size(), 509u);
    EXPECT_EQ(setup_disc_candidate("/" + std::string(508, 'x') + "cd1", "cd", "", 1, 20), "") << "over 511";
}

// Slot 0 is the source, and the others are derived from its number. Slot 3 has number 1 as well,
// so it would only lead back to the source's own file.
TEST(SetupDiscs, FindOtherDiscsAdoptsWhatExists) {
    const std::string dir = test_make_temp_dir("discs");
    for (const char* f : {"GAME_CD1.bin", "GAME_CD2.bin", "GAME_CD3.bin"})
        ASSERT_TRUE(test_write_file(dir + "/" + f, "x"));
    DiscSlot slots[4] = {{1, 0, "", ""}, {2, 0, "", ""}, {0, 0, "", ""}, {1, 0, "", ""}};
    auto m = std::make_unique<LauncherModel>();
    m->host.discs = slots;
    m->disc_count = 4;
    // With no disc located there is no name to derive from: the count is 0 and the status asks the
    // user to browse.
    EXPECT_EQ(setup_find_other_discs(m.get()), 0);
    EXPECT_STREQ(m->prep_status, "No sibling disc images found next to the one you picked -- browse for them.");
    std::snprintf(m->disc_paths[0], sizeof m->disc_paths[0], "%s/GAME_CD1.bin", dir.c_str());
    EXPECT_EQ(setup_find_other_discs(m.get()), 2);
    EXPECT_STREQ(m->prep_status, "Located 2 more disc image(s).");
    EXPECT_EQ(std::string(m->disc_paths[1]), dir + "/GAME_CD2.bin");
    EXPECT_EQ(std::string(m->disc_paths[2]), dir + "/GAME_CD3.bin") << "number 0: its position plus one";
    EXPECT_EQ(m->disc_paths[3][0], '\0') << "the same number is never derived";

    // A host's expected path counts as located.
    auto e = std::make_unique<LauncherModel>();
    // The slot only borrows this string's characters, so it must live as long as the model uses
    // the slots.
    const std::string expected = dir + "/GAME_CD1.bin";
    DiscSlot two[2] = {{1, 0, "", expected.c_str()}, {2, 0, "", ""}};
    e->host.discs = two;
    e->disc_count = 2;
    EXPECT_TRUE(setup_disc_located(e.get(), 0));
    // The search starts from the expected path here, as nothing was put into disc_paths.
    EXPECT_EQ(setup_find_other_discs(e.get()), 1);
}

}  // namespace

namespace {

// Draws the disc frame alone in a plain window, over a temporary folder with files for discs 1 and
// 2 but none for 3. The model points at slots_, which is declared before it and so outlives it.
class DiscFrame : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        dir_ = test_make_temp_dir("disc_frame");
        for (const char* f : {"Game (Disc 1).cue", "Game (Disc 2).cue"}) ASSERT_TRUE(test_write_file(dir_ + "/" + f, "x"));
        m_ = std::make_unique<LauncherModel>();
        m_->host.discs = slots_;
        m_->disc_count = 3;
        // Makes Browse open the built-in picker, whose state the tests can read and finish in
        // g_picker.
        setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(640, 600));
            ImGui::Begin("wizard", nullptr, ImGuiWindowFlags_NoTitleBar);
            draw_setup_disc_frame(m_.get(), &theme_, "help");
            ImGui::End();
        };
        // One frame up front, so that the items have rectangles before a test looks them up or
        // clicks them.
        gui_.frame(draw_);
    }
    void TearDown() override {
        unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
        // g_picker is global: a picker left open would carry over into the next test.
        g_picker = BuiltinPickerState();
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // Null and empty labels both fall back to "Disc N", where number 0 takes the position plus
    // one. The third slot shows its own label.
    DiscSlot slots_[3] = {{0, 0, nullptr, nullptr}, {0, 0, "", nullptr}, {3, 0, "Bonus", nullptr}};
    LauncherTheme theme_{};
    HeadlessGui gui_{1100, 880};
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
    std::string dir_;
};

TEST_F(DiscFrame, RowsCountAndFindOtherDiscs) {
    EXPECT_TRUE(drawn("0 of 3 located"));
    EXPECT_TRUE(drawn("row:Disc 1"));
    EXPECT_TRUE(drawn("row:Disc 2"));
    EXPECT_TRUE(drawn("row:Bonus"));
    // The click lands on the button but must do nothing. Had the search run, it would have left
    // its "No sibling disc images" message in prep_status.
    ASSERT_TRUE(gui_.click("Find other discs", draw_));
    EXPECT_EQ(m_->prep_status[0], '\0') << "disabled while nothing is located";

    ASSERT_TRUE(gui_.click("Browse Disc 1", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select Disc 1 (.cue/.bin/.car/.chd)");
    EXPECT_TRUE(g_picker.in_wizard);
    const std::string first = dir_ + "/Game (Disc 1).cue";
    // Ends the pick as if this file had been chosen, without going through the picker's own rows.
    builtin_picker_finish(first.c_str());
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("1 of 3 located"));
    // Only "Disc 2" is found: the Bonus slot has number 3, and the folder has no such file.
    ASSERT_TRUE(gui_.click("Find other discs", draw_));
    EXPECT_STREQ(m_->prep_status, "Located 1 more disc image(s).");
    EXPECT_EQ(std::string(m_->disc_paths[1]), dir_ + "/Game (Disc 2).cue");
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("2 of 3 located"));
}

// A picked or found disc goes through the model's disc path: an SBI pick pairs with the disc's
// image, the active disc becomes the game image, a path that does not fit is refused.
TEST_F(DiscFrame, PickedAndFoundDiscsGoThroughTheModel) {
    // active_disc counts from 0, so this is the second slot.
    m_->active_disc = 1;
    const std::string first = dir_ + "/Game (Disc 1).cue", second = dir_ + "/Game (Disc 2).cue";
    ASSERT_TRUE(gui_.click("Browse Disc 1", draw_));
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.cue", "*.bin", "*.img", "*.iso", "*.car", "*.chd"}));
    builtin_picker_finish(first.c_str());
    EXPECT_EQ(std::string(m_->disc_paths[0]), first);
    EXPECT_NE(std::string(m_->rom_path), first) << "disc 1 is not the active disc";
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Find other discs", draw_));
    EXPECT_EQ(std::string(m_->disc_paths[1]), second);
    EXPECT_EQ(std::string(m_->rom_path), second) << "the found disc is the active one: it is the game image";

    // Stands in for the host's matcher and joins both names, so the result shows which image and
    // which SBI file it was given. The upper-case extension below must still be taken as an SBI
    // pick.
    m_->host.sbi_matcher = [](const char* image, const char* sbi, char* out, int size, char*, int) {
        std::snprintf(out, size_t(size), "%s+%s", image, std::strrchr(sbi, '/') + 1);
        return 1;
    };
    ASSERT_TRUE(gui_.click("Browse Disc 1", draw_));
    builtin_picker_finish((dir_ + "/game.SBI").c_str());
    EXPECT_EQ(std::string(m_->disc_paths[0]), first + "+game.SBI") << "paired by the host's matcher";

    ASSERT_TRUE(gui_.click("Browse Disc 1", draw_));
    // At 1101 characters the path does not fit. The refusal goes to prep_error, and the disc keeps
    // the path it had.
    builtin_picker_finish(("/" + std::string(1100, 'p')).c_str());
    EXPECT_STREQ(m_->prep_error, "The game image path is too long.");
    EXPECT_EQ(std::string(m_->disc_paths[0]), first + "+game.SBI") << "refused, not cut";
}

TEST(ProgressModal, StatusPulseAndError) {
    LauncherTheme theme;
    launcher_theme_genesis(&theme);
    auto m = std::make_unique<LauncherModel>();
    m->prep_busy = 1;
    // A negative progress means the fraction is unknown, so the bar sweeps by prep_pulse instead
    // of filling.
    m->prep_progress = -1;
    HeadlessGui gui;
    auto draw = [&] {
        ImGui::Begin("root");
        draw_setup_progress_modal(m.get(), theme);
        ImGui::End();
    };
    // Drawn twice so that layout taken from the frame before has settled when the rectangles are
    // read.
    gui.frame(draw);
    gui.frame(draw);
    ShimRect status{}, bar{};
    ASSERT_TRUE(shim_item_rect("##setup_status", &status));
    ASSERT_TRUE(shim_item_rect("##setup_progress", &bar));
    EXPECT_FLOAT_EQ(bar.h, 14);
    const float pulse = m->prep_pulse;
    gui.frame(draw);
    EXPECT_NEAR(m->prep_pulse, pulse + 0.02f, 1e-4) << "the sweep moves while the fraction is unknown";
    // A long status keeps the same area and bar position: the window does not jump.
    std::string longest;
    // 660 characters, far more than two lines; snprintf cuts them to the size of prep_status if
    // needed.
    for (int i = 0; i < 30; ++i) longest += "Converting track data ";
    std::snprintf(m->prep_status, sizeof m->prep_status, "%s", longest.c_str());
    gui.frame(draw);
    gui.frame(draw);
    ShimRect bar2{};
    ASSERT_TRUE(shim_item_rect("##setup_progress", &bar2));
    EXPECT_FLOAT_EQ(bar2.y, bar.y);
    // The next step would reach 1.015. The sweep restarts at exactly 0 and does not carry over the
    // 0.015.
    m->prep_pulse = 0.995f;
    gui.frame(draw);
    EXPECT_FLOAT_EQ(m->prep_pulse, 0.0f) << "wraps past 1";
}

}  // namespace

namespace {

// Draws the whole wizard over a root window. Unlike DiscFrame, SetUp draws nothing: each test
// first fills in the host, then calls frames().
class Wizard : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        m_ = std::make_unique<LauncherModel>();
        m_->profile = &kSystemProfileGenesis;
        m_->host.setup_wizard = 1;
        m_->setup_wizard_open = 1;
        m_->host.title = "Gridholt";
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1100, 880));
            ImGui::Begin("root", nullptr, ImGuiWindowFlags_NoTitleBar);
            draw_setup_wizard_modal(m_.get(), &theme_);
            ImGui::End();
        };
    }
    // g_th points into this fixture, so it is cleared before theme_ is destroyed.
    void TearDown() override { g_th = nullptr; }
    // Two frames by default, so that what one frame opens or measures is in place in the next.
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) gui_.frame(draw_);
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    LauncherTheme theme_{};
    HeadlessGui gui_{1100, 880};
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

// The console name alone selects the help text, through its family. Quit only leaves its action in
// the model.
TEST_F(Wizard, FamilyTextAndQuit) {
    m_->host.console_name = "SUPER NINTENDO";
    frames();
    EXPECT_TRUE(drawn("Setup required"));
    EXPECT_TRUE(drawn("Select your Super Nintendo ROM (.sfc / .smc)."));
    EXPECT_TRUE(drawn("Browse ROM"));
    ASSERT_TRUE(gui_.click("Quit", draw_));
    EXPECT_EQ(m_->action, kActionClose);
}

// A PlayStation host with several discs gets neither the single-image heading nor the track
// warning; the disc frame takes their place.
TEST_F(Wizard, SeveralDiscsDrawTheDiscFrameOnly) {
    DiscSlot discs[2] = {{1, 0, nullptr, nullptr}, {2, 0, nullptr, nullptr}};
    m_->host.discs = discs;
    m_->disc_count = 2;
    m_->host.console_name = "PLAYSTATION";
    frames();
    EXPECT_TRUE(drawn("0 of 2 located"));
    EXPECT_FALSE(drawn("##setup_image_heading"));
    EXPECT_FALSE(drawn("##setup_track_warning"));
}

// The warning needs a loaded .bin image and the PlayStation family. Only the console name changes
// between the two halves, so the family alone makes it disappear.
TEST_F(Wizard, TrackImageWarningOnPlayStation) {
    m_->host.console_name = "PLAYSTATION";
    m_->rom_loaded = 1;
    std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/games/x.bin");
    frames();
    EXPECT_TRUE(drawn("##setup_track_warning"));
    m_->host.console_name = "PLAYSTATION 2";
    frames();
    EXPECT_FALSE(drawn("##setup_track_warning")) << "a PS2 host is not told about .cue dumps";
}

TEST_F(Wizard, InWizardPicksAreDrawnInsideTheWizard) {
    setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
    frames();
    ASSERT_TRUE(gui_.click("Browse ROM", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_TRUE(g_picker.in_wizard);
    // While the picker is open it takes the place of the wizard's own page, and Cancel brings that
    // page back.
    frames();
    EXPECT_TRUE(drawn("Use selected file"));
    EXPECT_FALSE(drawn("Setup required"));
    ASSERT_TRUE(gui_.click("Cancel", draw_));
    frames();
    EXPECT_TRUE(drawn("Setup required"));
    // This fixture's TearDown does not touch the variable, so the test removes it itself; later
    // tests in the same process would otherwise inherit it.
    unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
}

}  // namespace
