// The game panel and the launcher's pick requests over a Genesis model, headless: verdict table,
// cover reserve, tab look, the placeholder cartridge, copied details, browse requests, the
// extracted-folder check, the MSU-1 copy and the DLC scan.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/file_pickers.h"
#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/game/disc_checks.h"
#include "launcher/ui/game/game_panel.h"
#include "launcher/ui/game/rom_sources.h"
#include "launcher/ui/pickers/launcher_picks.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/root_window.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Compares addresses, not colour values. A verdict has to hand back a pointer to the theme's own
// entry, so another entry that happens to hold an equal colour does not pass.
bool same(const LauncherColor* a, const LauncherColor& b) { return a == &b; }

// Fixture for the whole panel. SetUp builds a model with no image chosen and draws one frame, so a
// test can look at that first frame at once; after changing the model it must run
// gui_.frame(draw_) before drawn() can see the effect.
class GamePanel : public testing::Test {
protected:
    // The order matters: the environment is saved before it is changed, dir_ exists before
    // desc_hook() so that a subclass can write files there, and the hook runs before
    // launcher_model_init() so that its changes reach the model.
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        dir_ = test_make_temp_dir("game_panel");
        // Records only the variables that are set now, since getenv() gives null for the others.
        // TearDown puts back exactly these, which is how PATH recovers after a test has replaced
        // it.
        for (const char* v : {"VANTOR_UI_BUILTIN_FILE_PICKER", "VANTOR_DISC_HINT", "PATH", "FAKE_LOG", "FAKE_OUT"})
            if (const char* s = getenv(v)) saved_.emplace_back(v, s);
        unsetenv("VANTOR_DISC_HINT");
        // Forces the built-in browser, so a pick request shows up in g_picker, where a test can
        // read its title, patterns and folder and answer it with builtin_picker_finish(). No
        // desktop dialog is needed.
        setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        d.rom_patterns = kPatterns;
        d.rom_pattern_count = 5;
        d.picker_filter_text = "Sega Genesis ROM (.bin/.md/.gen/.smd/.68k)";
        // The image this build expects. The files of filler bytes that the tests write do not
        // match it, which is why a chosen one ends as "ROM not recognized".
        d.expected_crc32 = 0x53829EA5;
        d.expected_crc32_set = 1;
        desc_hook(&d);
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        // The picker state is global and outlives a test. Without the reset, a request left open
        // by an earlier test would satisfy a check of g_picker.open here.
        g_picker = BuiltinPickerState();
        g_native_picker_failed = false;
        g_game_visible_h = 700;
        g_game_fill_h = true;
        // The lambda reads m_ and g_game_fill_h each time it runs, so one stored function serves a
        // whole test: change the model, pass draw_ again, and the next frame shows the change.
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 860));
            ImGui::Begin("dash", nullptr, ImGuiWindowFlags_NoTitleBar);
            draw_game_panel(m_.get(), &theme_, g_game_fill_h);
            ImGui::End();
        };
        gui_.frame(draw_);
    }
    // Lets a subclass edit the host description before the model is made from it. The call comes
    // from SetUp(), not from a constructor, so the override is the one that runs.
    virtual void desc_hook(LauncherHostDesc*) {}
    // g_th points into this fixture's theme_, so it is cleared before the fixture is destroyed.
    // The forced-browser variable is first removed and then restored from saved_ if it was set
    // before the test; the other order would lose the old value.
    void TearDown() override {
        g_picker = BuiltinPickerState();
        g_native_picker_failed = false;
        g_th = nullptr;
        unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
        for (auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    // Asks the headless shim for an item's rectangle by its label or id and drops the rectangle:
    // the answer is only whether the item was drawn.
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // Accepts every file and names it "pack". The scan and import tests can therefore use one-byte
    // files, and a count of installed packs depends only on how many files reach this function.
    static int dlc_import(void*, const char*, char* name, int size) {
        std::snprintf(name, size_t(size), "%s", "pack");
        return 1;
    }
    // Built by a lambda called on the spot, so the table is a compile-time constant with one entry
    // filled in. The braces in j{} zero the rest, leaving a host that offers DLC import and no
    // other job.
    static constexpr LauncherHostJobs kDlcJobs = [] {
        LauncherHostJobs j{};
        j.dlc_import = dlc_import;
        return j;
    }();
    std::string file(const std::string& rel, const std::string& bytes = "x") {
        const std::string p = dir_ + "/" + rel;
        EXPECT_TRUE(test_write_file(p, bytes)) << p;
        return p;
    }

    // Static, because the host description takes the bare pointer: the array has to outlive the
    // model that is set up from it.
    static constexpr const char* kPatterns[5] = {"*.bin", "*.md", "*.gen", "*.smd", "*.68k"};
    LauncherTheme theme_{};
    // A member rather than a local of SetUp, so the ImGui context is there for the test body too.
    // ReserveAndCoverBox needs it outside a frame, for GetFontSize() and GetStyle().
    HeadlessGui gui_{1100, 880};
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
    std::string dir_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Runs game_verdict() over state and choice together, as neither decides alone. State 0 reads "No
// ROM loaded" without a choice and "ROM not recognized" with one; state 1 keeps its text without a
// choice but loses the check mark and the good colour.
TEST_F(GamePanel, VerdictByStateAndChoice) {
    struct Case {
        int state;
        bool chosen;
        const char* text;
        bool check;
        bool good;
    } cases[] = {
        {0, false, "No ROM loaded", false, false},     {0, true, "ROM not recognized", false, false},
        {1, true, "ROM verified", true, true},         {1, false, "ROM verified", false, false},
        {2, true, "ROM not verified", false, false},   {3, true, "Wrong ROM", false, false},
        {4, true, "ROM not recognized", false, false}, {5, true, "Archive, not a ROM", false, false},
        {6, true, "ROM unreadable", false, false},     {6, false, "ROM unreadable", false, false},
    };
    for (const Case& c : cases) {
        m_->rom_state = c.state;
        m_->rom_loaded = c.chosen;
        GameVerdict v = game_verdict(m_.get(), &theme_);
        EXPECT_STREQ(v.text, c.text) << c.state << c.chosen;
        EXPECT_EQ(v.check, c.check) << c.text;
        EXPECT_TRUE(same(v.colour, c.good ? theme_.good : theme_.warn)) << c.text;
    }
    // The host's noun replaces "ROM" inside the sentence, so the texts must be put together from
    // media_noun and not stored whole.
    m_->host.media_noun = "Disc";
    m_->rom_state = 5;
    EXPECT_STREQ(game_verdict(m_.get(), &theme_).text, "Archive, not a Disc");
}

// Follows one image from the empty panel to a rejected file: the buttons of the empty state, the
// request a click makes, a cancel, then an answer. The rejected image still gets its name and the
// copy button, but no region row.
TEST_F(GamePanel, NoImageDrawsTheCrossNoneAndBrowse) {
    EXPECT_TRUE(drawn("No ROM loaded"));
    EXPECT_TRUE(drawn("(none)"));
    EXPECT_TRUE(drawn("Browse For ROM"));
    EXPECT_FALSE(drawn("Copy details")) << "no detail text";
    EXPECT_FALSE(drawn("Browse For ROM (built-in)")) << "the forced browser is never offered again";
    ASSERT_TRUE(gui_.click("Browse For ROM", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select ROM");
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.bin", "*.md", "*.gen", "*.smd", "*.68k"}));
    // The picker adds the list made from the patterns to the host's label. This label already ends
    // in a list of its own, so the extensions appear twice, in two spellings.
    EXPECT_EQ(g_picker.filter_text, "Sega Genesis ROM (.bin/.md/.gen/.smd/.68k) (.bin, .md, .gen, .smd, .68k)");
    // The answer becomes the image; a cancel changes nothing.
    builtin_picker_finish(nullptr);
    // A null answer is the cancel. It also closes the request, so the button has to be clicked
    // again before a path can be given.
    EXPECT_EQ(m_->rom_loaded, 0);
    ASSERT_TRUE(gui_.click("Browse For ROM", draw_));
    const std::string img = file("forged.bin", std::string(4096, 'f'));
    builtin_picker_finish(img.c_str());
    EXPECT_STREQ(m_->rom_path, img.c_str());
    // The path is in the model as soon as the picker is answered, but the panel shows the new
    // verdict only once another frame is drawn.
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("ROM not recognized"));
    EXPECT_TRUE(drawn("forged.bin"));
    EXPECT_TRUE(drawn("Copy details"));
    EXPECT_FALSE(drawn("row:Region")) << "an image not taken for the game has no region to show";
}

// The build's region stands under an image only when the checks took the image for the one it names.
TEST_F(GamePanel, RegionOnlyForTheImageItNames) {
    // The first row is the case with nothing chosen: there the region describes the build itself
    // and stays. Once an image is loaded, only the verified and not-verified verdicts keep the
    // row, while the file row is drawn in all seven cases.
    const struct {
        int state;
        bool loaded, shown;
    } cases[] = {
        {kVerdictNone, false, true},          {kVerdictVerified, true, true},    {kVerdictNotVerified, true, true},
        {kVerdictWrong, true, false},         {kVerdictNotRecognized, true, false}, {kVerdictArchive, true, false},
        {kVerdictUnreadable, true, false},
    };
    for (const auto& c : cases) {
        m_->rom_loaded = c.loaded;
        m_->rom_state = c.state;
        gui_.frame(draw_);
        EXPECT_EQ(drawn("row:Region"), c.shown) << "state " << c.state;
        EXPECT_TRUE(drawn("row:File")) << "state " << c.state;
    }
}

// The second, built-in button exists only while the browser is not forced, hence the unsetenv.
// PATH then names a folder that does not exist, so no desktop dialog program can be found through
// it.
TEST_F(GamePanel, BuiltInBrowseAfterADesktopFailure) {
    unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
    setenv("PATH", (dir_ + "/none").c_str(), 1);
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("Browse For ROM (built-in)"));
    g_native_picker_failed = true;
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Browse For ROM (built-in)", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select ROM");
    // A captureless lambda converts to the plain function pointer the host table wants. It matches
    // nothing and returns 0; having a matcher at all is what turns the label into "ROM / SBI".
    m_->host.sbi_matcher = [](const char*, const char*, char*, int, char*, int) { return 0; };
    m_->disc_count = 0;
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("Browse For ROM / SBI"));
}

// With the image fixed by the host the browse button must go, and the lock item takes its place,
// so the panel still shows something where the button was.
TEST_F(GamePanel, MediaLockReplacesTheButtons) {
    m_->host.rom_fixed = 1;
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("Browse For ROM"));
    EXPECT_TRUE(drawn("##media_locked"));
}

// Checks the layout of the copied text. The hashes are read back from the model, so a wrong hash
// would not fail here; only a missing line, a changed label or a changed order would.
TEST_F(GamePanel, CopyDetailsText) {
    // One MiB of zero bytes. The count goes first in this std::string constructor; with the
    // arguments swapped it would make a string of length zero.
    const std::string zeros = file("zeros.bin", std::string(1 << 20, '\0'));
    launcher_model_set_rom(m_.get(), zeros.c_str());
    m_->host.title = "Gridholt";
    // The expected text ends with rom_message. If that were empty the comparison would still pass
    // without proving that the message is copied, so the test stops here instead.
    ASSERT_NE(m_->rom_message[0], '\0');
    char text[2048];
    game_copy_details(m_.get(), text);
    const std::string want = std::string("Gridholt: ROM not recognized\nFile: ") + zeros + "\nSHA-256: " +
                             m_->sha256_text + "\nSHA-1: " + m_->sha1_text + "\nCRC32: " + m_->crc_text +
                             "\nRequired: the ROM it was built from (CRC32 53829EA5)\n" + m_->rom_message + "\n";
    EXPECT_EQ(text, want);
    gui_.frame(draw_);
    // The button must give the same text as the direct call above, which ties the clipboard path
    // to game_copy_details().
    ASSERT_TRUE(gui_.click("Copy details", draw_));
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), want);
}

// Pins the height kept free below the cover, piece by piece, then the cover height that results.
// The numbers have to follow the layout: when a section of the panel grows or shrinks, its entry
// here changes with it.
TEST_F(GamePanel, ReserveAndCoverBox) {
    const float base = game_panel_reserve(m_.get(), 380);
    EXPECT_FLOAT_EQ(base, 198);
    // A second disc adds 62 to the base of 198, giving 260. The count goes back to 0 so that the
    // parts below are measured from the same base.
    m_->disc_count = 2;
    EXPECT_FLOAT_EQ(game_panel_reserve(m_.get(), 380), 260);
    m_->disc_count = 0;
    // Each entry switches on one section and gives the height it adds. The BIOS entries form a
    // pair: a required BIOS costs 110 while it is missing and nothing once bios_ok is set.
    struct Part {
        std::function<void(LauncherModel*)> set;
        float adds;
    } parts[] = {
        {[](LauncherModel* m) { m->msu1_offer = 1; }, 198},
        {[](LauncherModel* m) { m->host.password_text_path = "pw.txt"; }, 96},
        {[](LauncherModel* m) { m->has_save = 1; }, 96},
        {[](LauncherModel* m) {
             m->host.system_file_name = "scph1001.bin";
             m->host.bios_required = 1;
             m->bios_ok = 0;
         },
         110},
        {[](LauncherModel* m) {
             m->host.system_file_name = "scph1001.bin";
             m->host.bios_required = 1;
             m->bios_ok = 1;
         },
         0},
        {[](LauncherModel* m) { m->host.jobs = &kDlcJobs; }, 88},
        {[](LauncherModel* m) {
             // A known DLC folder takes one more line of text, so the sum uses the live font size
             // and item spacing rather than a fixed number that would break with another font.
             m->host.jobs = &kDlcJobs;
             std::snprintf(m->dlc_folder, sizeof m->dlc_folder, "%s", "/dlc");
         },
         88 + ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y},
    };
    for (const Part& p : parts) {
        // Every part starts from its own copy of the untouched model. Applied to m_ itself, the
        // settings would pile up and each sum would contain the ones before it.
        auto fresh = std::make_unique<LauncherModel>(*m_);
        p.set(fresh.get());
        EXPECT_FLOAT_EQ(game_panel_reserve(fresh.get(), 380), base + p.adds);
    }
    std::snprintf(m_->prep_error, sizeof m_->prep_error, "%s", "boom");
    // Only a lower bound is checked for the error text: it must reserve more than one line of
    // type. The error is cleared afterwards so that the next sum starts from the base again.
    EXPECT_GT(game_panel_reserve(m_.get(), 380), base + ImGui::GetFontSize());
    m_->prep_error[0] = '\0';
    unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
    // Both steps are needed: the forced browser is switched off and the desktop picker marked as
    // failed. In that state the panel keeps 84 more than the base.
    g_native_picker_failed = true;
    EXPECT_FLOAT_EQ(game_panel_reserve(m_.get(), 380), base + 84);

    // The cover gets the visible height less twice the padding of 8 and less the reserve, at most
    // 368 and at least 96. For 700 that is 486, cut to 368; for 500 it is 286. For 300 only 86 is
    // left, which is below 96, so the cover is dropped with height 0. The last two rows sit on the
    // limit: 96 stays, 95 becomes 0.
    struct Box {
        float visible, reserve, h;
    } boxes[] = {{700, 198, 368}, {500, 198, 500 - 16 - 198}, {300, 198, 0}, {198 + 16 + 96, 198, 96},
                 {198 + 16 + 95, 198, 0}};
    for (const Box& b : boxes) EXPECT_FLOAT_EQ(game_cover_height(b.visible, 8, b.reserve), b.h) << b.visible;
}

// The colours are compared with the theme's entries and not with literal values, so a retuned
// theme passes while a tab that takes the wrong entry fails. The sizes are fixed numbers.
TEST_F(GamePanel, TabLookAndPlaceholderCartridge) {
    VuiPlayerTabsLook l = dash_tabs_look(&theme_);
    EXPECT_FLOAT_EQ(l.height, 34);
    EXPECT_FLOAT_EQ(l.gap, 4);
    EXPECT_FLOAT_EQ(l.rounding, 6);
    EXPECT_FLOAT_EQ(l.spare, 14);
    EXPECT_EQ(l.bg, ui_col(theme_.control));
    EXPECT_EQ(l.bg_selected, ui_col(theme_.panel));
    EXPECT_EQ(l.underline, ui_col(theme_.accent));
    EXPECT_EQ(l.mark_on, ui_col(theme_.good));
    EXPECT_EQ(l.text_selected, ui_col(theme_.text));

    // The box is 0.72 times as wide as it is high: 300 high gives 216, which fits into 380. With
    // only 150 available the width is cut to 150 while the height stays 300, so the proportion
    // gives way before the row height does.
    struct Case {
        float w, h, box;
    } cases[] = {{380, 300, 216}, {150, 300, 150}};
    for (const Case& c : cases) {
        gui_.frame([&] {
            ImGui::Begin("cover");
            // An empty texture takes the placeholder path, so no image file is needed to measure
            // the box.
            hero_boxart_centered(LauncherTexture{}, c.h, c.w);
            ImGui::End();
        });
        ShimRect r{};
        ASSERT_TRUE(shim_item_rect("##hero_cover", &r));
        EXPECT_FLOAT_EQ(r.w, c.box) << c.w;
        EXPECT_FLOAT_EQ(r.h, c.h);
    }
}

// The start path is the current image if there is one, else the hint, and the hint counts only
// when it is an existing regular file. A folder or a missing file gives an empty start path rather
// than an error.
TEST_F(GamePanel, ImagePickStartsAtTheImageOrTheDiscHint) {
    const std::string img = file("game.bin"), hint = file("hint.bin");
    mkdir((dir_ + "/folder").c_str(), 0755);
    struct Case {
        const char* image;
        std::string hint;
        std::string start;
    } cases[] = {
        {"", hint, hint}, {"", dir_ + "/folder", ""}, {"", dir_ + "/missing.bin", ""}, {"x", hint, img},
    };
    for (const Case& c : cases) {
        // The "x" in the table is only a flag for "an image is set". The real path depends on the
        // temporary folder, so it is filled in here.
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", *c.image ? img.c_str() : "");
        setenv("VANTOR_DISC_HINT", c.hint.c_str(), 1);
        PickRequest r = rom_pick_request(m_.get(), nullptr, kPatterns, 5, nullptr, false);
        EXPECT_EQ(r.start_path, c.start) << c.hint;
        EXPECT_EQ(r.title, "Select game file");
    }
    // With no patterns and no title from the caller or the host, the BIOS request falls back to
    // its own pair of extensions, a label that lists them, and a default title.
    PickRequest b = bios_pick_request(m_.get(), nullptr, true);
    EXPECT_EQ(b.patterns, (std::vector<std::string>{"*.bin", "*.rom"}));
    EXPECT_EQ(b.filter_label, "BIOS image (.bin .rom)");
    EXPECT_EQ(b.title, "Select BIOS file");
    EXPECT_TRUE(b.in_wizard);
}

// A host with two image slots, of which slot 0 is the primary. get() ignores the upper bound and
// answers for any slot number, so a slot past the end has to be refused on the strength of
// count().
struct FakeSources {
    static int count(void*) { return 2; }
    static int get(void*, int slot, RomSourceSlot* out, int) {
        std::snprintf(out->id, sizeof out->id, "%s", slot == 0 ? "main" : "Expansion");
        out->is_primary = slot == 0;
        out->status = 0;
        return 1;
    }
    static int set(void*, int, const char*, int) { return 1; }
};
const RomSourceProvider kFakeSources = {nullptr, FakeSources::count, FakeSources::get, FakeSources::set, nullptr};

// The title depends on the slot. The primary one is named after the media noun, with "ROM" for an
// empty noun and "/ SBI" added when a matcher exists; another slot is named by its id.
TEST_F(GamePanel, RomSourceTitles) {
    m_->host.rom_sources = &kFakeSources;
    m_->host.media_noun = "Disc";
    m_->host.sbi_matcher = [](const char*, const char*, char*, int, char*, int) { return 0; };
    request_rom_source_picker(m_.get(), 0, true);
    EXPECT_STREQ(g_picker.title, "Select Disc / SBI");
    m_->host.media_noun = "";
    m_->host.sbi_matcher = nullptr;
    request_rom_source_picker(m_.get(), 0, false);
    EXPECT_STREQ(g_picker.title, "Select ROM");
    request_rom_source_picker(m_.get(), 1, true);
    EXPECT_STREQ(g_picker.title, "Select Expansion");
    // The requests above left the picker open. It is reset first, or the check that slot 5 opens
    // nothing would see the old request.
    g_picker = BuiltinPickerState();
    request_rom_source_picker(m_.get(), 5, true);
    EXPECT_FALSE(g_picker.open) << "a slot that cannot be fetched opens nothing";
}

// Finds the wanted file in a folder the player extracted. An exact name is taken even beside other
// files, a single name that differs only in case is accepted, and two such names are refused
// instead of guessed between. The third case needs a file system that tells GAME.BIN from
// Game.Bin.
TEST_F(GamePanel, ExtractedFolderCheck) {
    const std::string cart = std::string(512, 'c');
    struct Case {
        std::vector<std::string> files;
        const char* error;  // null: adopted
    } cases[] = {
        {{"game.bin", "other.bin"}, nullptr},
        {{"GAME.BIN"}, nullptr},
        {{"GAME.BIN", "Game.Bin", "x.bin"}, "This folder contains more than one file named game.bin. Select the "
                                            "intended file directly."},
        {{"readme.txt"}, "The extracted folder does not contain game.bin."},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new folder for every case, so files from an earlier case cannot add a match or make
        // the name ambiguous.
        const std::string folder = dir_ + "/x" + std::to_string(n++);
        mkdir(folder.c_str(), 0755);
        for (const std::string& f : c.files) ASSERT_TRUE(test_write_file(folder + "/" + f, cart));
        // Both results are cleared first, because the check reports through them: an adopted file
        // sets the path and leaves the error empty, a refused folder does the reverse.
        m_->prep_error[0] = '\0';
        m_->rom_path[0] = '\0';
        game_extracted_folder_check(m_.get(), folder.c_str(), "game.bin");
        if (c.error) {
            EXPECT_STREQ(m_->prep_error, c.error);
            EXPECT_EQ(m_->rom_path[0], '\0');
        } else {
            EXPECT_EQ(m_->prep_error[0], '\0');
            // The path must carry the name as it stands on disk. For the second case that is
            // GAME.BIN, not the game.bin that was asked for, since a case-sensitive system could
            // not open the latter.
            EXPECT_EQ(std::string(m_->rom_path), folder + "/" + c.files[0]);
        }
    }
    game_extracted_folder_check(m_.get(), (dir_ + "/missing").c_str(), "game.bin");
    EXPECT_STREQ(m_->prep_error, "The extracted folder could not be read.");
    m_->prep_error[0] = '\0';
    // A null folder is a cancelled pick and must not leave a message, unlike the folder above that
    // cannot be read.
    game_extracted_folder_check(m_.get(), nullptr, "game.bin");
    EXPECT_EQ(m_->prep_error[0], '\0');

    // The wanted name must be one plain file name: not null or empty, not a dot entry, and free of
    // slashes, backslashes and colons. This keeps the lookup inside the chosen folder on systems
    // with either path style.
    struct Name {
        const char* name;
        bool usable;
    } names[] = {{"game.bin", true}, {"a/b", false}, {"..", false}, {".", false}, {"c:x", false},
                 {"a\\b", false}, {"", false}, {nullptr, false}};
    for (const Name& x : names) EXPECT_EQ(game_extracted_name_usable(x.name), x.usable) << (x.name ? x.name : "null");
    m_->extracted_file_name = "game.bin";
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("Choose extracted folder..."));
    // A name that fails the check takes the button away altogether, so the player is not sent to
    // look for a file that could not be accepted.
    m_->extracted_file_name = "../game.bin";
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("Choose extracted folder..."));
}

// The same panel for a host that supports MSU-1 and brings a patch file. Only the description
// differs, through the hook; the rest of the set-up is inherited.
class GamePanelMsu1 : public GamePanel {
protected:
    void desc_hook(LauncherHostDesc* d) override {
        patch_ = dir_ + "/msu1.ips";
        // IPS: one record writing "MSU1" at offset 0x200.
        std::string ips = "PATCH";
        // The length 5 is given because the literal starts with a zero byte and would otherwise
        // end there. An IPS record is a three-byte offset and a two-byte size, high byte first: 00
        // 02 00 is 0x200, and 00 04 covers the four letters that follow.
        ips += std::string("\x00\x02\x00\x00\x04", 5) + "MSU1" + "EOF";
        EXPECT_TRUE(test_write_file(patch_, ips));
        d->msu1_supported = 1;
        // The description keeps a bare pointer, so the path lives in the member patch_ and not in
        // a local that would be gone when the test body runs.
        d->msu1_patch_name = patch_.c_str();
        d->expected_crc32 = kCrc;
        d->expected_crc32_set = 1;
    }
    static constexpr uint32_t kCrc = 0;
    std::string patch_;
};

// Checks the output name first, then a real patch, then a folder that refuses the write. The
// suffix goes before the last dot of the file name only: tar.gz keeps "tar" in front of it, and
// the dot in folder "a.b" is not taken for an extension.
TEST_F(GamePanelMsu1, OutputPathsAndTheCopy) {
    struct Case {
        const char* image;
        const char* out;
    } cases[] = {{"dir/game.bin", "dir/game.msu1.bin"}, {"dir/game", "dir/game.msu1"}, {"a.b/c", "a.b/c.msu1"},
                 {"/x/y.tar.gz", "/x/y.tar.msu1.gz"}};
    char out[600];
    for (const Case& c : cases) {
        ASSERT_TRUE(game_msu1_output_path(c.image, out, sizeof out)) << c.image;
        EXPECT_STREQ(out, c.out);
    }
    // 590 letters and "/game.bin" make 599 characters, which would just fit into 600 bytes with
    // the end mark. The five of ".msu1" bring it to 604, so the function has to refuse.
    const std::string deep(590, 'd');
    EXPECT_FALSE(game_msu1_output_path((deep + "/game.bin").c_str(), out, sizeof out)) << "refused, never cut";

    // 0x400 bytes, so the patch at 0x200 falls inside the image and changes bytes without making
    // the file longer. The filler differs from the patch, which makes the written letters easy to
    // tell apart.
    const std::string rom = file("game.bin", std::string(0x400, '\x11'));
    m_->rom_loaded = 1;
    std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", rom.c_str());
    m_->msu1_offer = 1;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(game_msu1_patch(m_.get()));
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string patched = dir_ + "/game.msu1.bin";
    EXPECT_NE(err.find("launcher: wrote MSU-1 patched ROM: " + patched), std::string::npos) << err;
    EXPECT_EQ(test_read_file(patched).substr(0x200, 4), "MSU1");
    EXPECT_EQ(test_read_file(rom), std::string(0x400, '\x11')) << "the original is never written";
    // After a successful patch the model points at the copy, so the patched image is the one in
    // use, and the decision is recorded along with it.
    EXPECT_STREQ(m_->rom_path, patched.c_str());
    EXPECT_EQ(m_->msu1_decided, 1);

    // A target that cannot be written leaves no file and says so in the panel.
    ASSERT_EQ(mkdir((dir_ + "/ro").c_str(), 0555), 0);
    const std::string ro_rom = dir_ + "/ro/game.bin";
    std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", rom.c_str());
    // Root may write into a folder whatever its mode bits say, so the failure could not be
    // produced; the part is left out for that user.
    if (geteuid() != 0) {
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", ro_rom.c_str());
        // The folder is made writable just long enough to put the source image into it, then
        // closed again. The image itself can be read, so the output is the step that fails.
        chmod((dir_ + "/ro").c_str(), 0755);
        ASSERT_TRUE(test_write_file(ro_rom, std::string(0x400, '\x11')));
        chmod((dir_ + "/ro").c_str(), 0555);
        // The capture here only keeps the expected message out of the test log; its text is not
        // examined. The player's message is checked in prep_error instead.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(game_msu1_patch(m_.get()));
        testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string(m_->prep_error).find("could not be written"), std::string::npos);
        EXPECT_NE(access((dir_ + "/ro/game.msu1.bin").c_str(), F_OK), 0);
        // Gives the folder its write bit back, without which the file inside could not be deleted
        // later.
        chmod((dir_ + "/ro").c_str(), 0755);
    }
}

// One more frame runs after the click, since the offer could come back while drawing. The refusal
// is held by msu1_decided, not just by the cleared offer.
TEST_F(GamePanelMsu1, SkipNeverOffersAgain) {
    m_->msu1_offer = 1;
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Skip (Play Unpatched)", draw_));
    gui_.frame(draw_);
    EXPECT_EQ(m_->msu1_offer, 0);
    EXPECT_EQ(m_->msu1_decided, 1);
    EXPECT_FALSE(drawn("Patch ROM"));
}

// Switching the profile on a live model is enough to change the panel: it drops the verdict and
// shows the console's own facts. The test then adds patterns, an image and a running game one
// after the other and watches the rows and the change button.
TEST_F(GamePanel, Ps2FactsVariant) {
    static const char* const kIso[] = {"*.iso"};
    m_->profile = &kSystemProfilePs2;
    m_->host.title = "Gridholt 2";
    m_->host.console_name = nullptr;
    m_->host.rom_patterns = nullptr;
    m_->host.rom_pattern_count = 0;
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("##disc_placeholder")) << "no cover texture";
    EXPECT_TRUE(drawn("PLAYSTATION 2"));
    EXPECT_TRUE(drawn("row:Region"));
    EXPECT_FALSE(drawn("row:Game ID")) << "no image chosen";
    EXPECT_FALSE(drawn("##verdict"));
    EXPECT_FALSE(drawn("Change Game...")) << "the host gives no patterns";
    // The button depends on the host having patterns to offer. With them in place it opens a
    // request that carries this list and not the five patterns from SetUp.
    m_->host.rom_patterns = kIso;
    m_->host.rom_pattern_count = 1;
    m_->host.picker_filter_text = "PS2 disc image";
    m_->rom_loaded = 1;
    std::snprintf(m_->rom_name, sizeof m_->rom_name, "%s", "SLUS_200.01");
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("SLUS_200.01"));
    ASSERT_TRUE(gui_.click("Change Game...", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select game image");
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.iso"}));
    g_picker = BuiltinPickerState();
    m_->host.in_game = 1;
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("Change Game...")) << "not while the game runs";
}

// SetUp has already drawn the ordinary panel once, so these absences show that setting the title
// replaces the whole view on the next frame.
TEST_F(GamePanel, SystemMediaVariantDrawsOnlyItsView) {
    m_->system_media_title = "System NAND";
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##verdict"));
    EXPECT_FALSE(drawn("Browse For ROM"));
    EXPECT_FALSE(drawn("##hero_cover"));
}

// Three sections that appear by condition. The BIOS note needs a BIOS that is both required and
// missing; the save row needs a save or a password, and gives way when the host has a save import
// of its own.
TEST_F(GamePanel, BiosNoteDlcSectionAndSaveRow) {
    m_->host.system_file_name = "scph1001.bin";
    m_->host.bios_required = 1;
    m_->bios_ok = 0;
    std::snprintf(m_->bios_status, sizeof m_->bios_status, "%s", "No BIOS selected.");
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("scph1001.bin required"));
    // Goes through pointers to members, so the same steps run for both flags. Each is put back to
    // 0 before the next turn, which proves that either one alone hides the note.
    for (uint8_t LauncherModel::*hide : {&LauncherModel::bios_ok, &LauncherModel::bios_result_flag}) {
        m_.get()->*hide = 1;
        gui_.frame(draw_);
        EXPECT_FALSE(drawn("##bios_required"));
        m_.get()->*hide = 0;
    }
    m_->host.bios_required = 0;
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##bios_required")) << "an optional BIOS has no note";

    EXPECT_FALSE(drawn("##password")) << "no save, no password: no save row";
    m_->host.password_text_path = "pw.txt";
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("##password"));
    m_->host.save_imports = reinterpret_cast<const SaveImportProvider*>(&kDlcJobs);  // only its presence counts
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##password")) << "a save-import host shows its own save section";
}

// Covers the requests for the BIOS and for system data. The host's own patterns replace the
// defaults seen in ImagePickStartsAtTheImageOrTheDiscHint, and the label then no longer lists the
// extensions.
TEST_F(GamePanel, BiosAndSystemDataRequests) {
    static const char* const kBios[] = {"*.bios", nullptr, "*.img"};
    m_->host.bios_patterns = kBios;
    // The count includes the null in the middle of the array. It is a length and not a number of
    // usable patterns, so "*.img" after the gap must still be found.
    m_->host.bios_pattern_count = 3;
    std::snprintf(m_->bios_path, sizeof m_->bios_path, "%s", "/bios/old.bios");
    PickRequest b = bios_pick_request(m_.get(), "Pick it", false);
    EXPECT_EQ(b.patterns, (std::vector<std::string>{"*.bios", "*.img"})) << "null entries skipped";
    EXPECT_EQ(b.filter_label, "BIOS image");
    EXPECT_EQ(b.title, "Pick it");
    EXPECT_EQ(b.start_path, "/bios/old.bios");
    request_bios_picker(m_.get(), nullptr, false);
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select BIOS file");
    builtin_picker_finish(nullptr);
    EXPECT_STREQ(m_->bios_path, "/bios/old.bios") << "a cancel never reaches the model";

    static const char* const kWad[] = {"*.wad"};
    m_->host.rom_patterns = kWad;
    m_->host.rom_pattern_count = 1;
    m_->host.picker_filter_text = nullptr;
    // The flags have a rank. A folder request decides kind and title even when the NAND flag is
    // set too, as the last row shows, while patterns and label still follow the NAND flag. The
    // system key changes only the title.
    struct Case {
        bool folder, nand, key;
        int kind;
        const char* title;
        std::vector<std::string> patterns;
        const char* label;
    } cases[] = {
        {true, false, false, kPickFolder, "Select extracted system folder", {}, ""},
        {false, true, false, kPickOpen, "Select original system NAND backup", {"*.bin"},
         "Original BootMii NAND backup (nand.bin)"},
        {false, false, true, kPickOpen, "Select original game WAD", {"*.wad"}, "System backup"},
        {false, false, false, kPickOpen, "Select system NAND backup", {"*.wad"}, "System backup"},
        {true, true, false, kPickFolder, "Select extracted system folder", {"*.bin"},
         "Original BootMii NAND backup (nand.bin)"},
    };
    for (const Case& c : cases) {
        g_picker = BuiltinPickerState();
        m_->host.needs_system_key = c.key;
        request_system_media(m_.get(), c.folder, c.nand);
        ASSERT_TRUE(g_picker.open) << c.title;
        EXPECT_EQ(g_picker.kind, c.kind) << c.title;
        EXPECT_STREQ(g_picker.title, c.title);
        EXPECT_EQ(g_picker.patterns, c.patterns) << c.title;
        // rfind with position 0 matches at the very start or not at all, so this is a prefix test.
        // The picker may add the extensions after the label, and the empty label of the first row
        // passes with whatever text is there.
        EXPECT_EQ(g_picker.filter_text.rfind(c.label, 0), 0u) << g_picker.filter_text;
    }
}

// The fake service works through static functions and ignores its context pointer, so the path of
// the old save reaches it through this variable. It has to be set before a request asks for slot
// 0.
std::string s_old_save;
// Knows slot 0 only and returns 0 for the rest. inspect() approves whatever path it is given, so
// the test can answer with a save that does not exist on disk.
struct FakeSaves {
    static int get(void*, int slot, SaveImportSlot* out, int) {
        if (slot != 0) return 0;
        out->present = 1;
        std::snprintf(out->file_path, sizeof out->file_path, "%s", s_old_save.c_str());
        return 1;
    }
    static int inspect(void*, int, const char*) { return 1; }
    static int import(void*, int, int) { return 1; }
};
const SaveImportProvider kFakeSaves = {nullptr, FakeSaves::get, FakeSaves::inspect, FakeSaves::import, nullptr};

// The busy check is made twice, when the pick is requested and when its answer arrives, because a
// save job may start while the picker is open.
TEST_F(GamePanel, SaveImportPickWaitsForSaveJobs) {
    m_->host.rom_sources = &kFakeSources;
    m_->host.save_imports = &kFakeSaves;
    mkdir((dir_ + "/saves").c_str(), 0755);
    s_old_save = file("saves/old.srm");
    request_save_import_picker(m_.get(), 1, true);
    EXPECT_FALSE(g_picker.open) << "a slot the service does not return";
    SaveImportState running;
    running.job.busy = true;
    // The global points at a local object. It is set back to null after each use, and must be
    // before the test returns, or later code would follow a dead pointer.
    s_save_import = &running;
    request_save_import_picker(m_.get(), 0, true);
    EXPECT_FALSE(g_picker.open) << "nothing while a save import runs";
    s_save_import = nullptr;
    request_save_import_picker(m_.get(), 0, true);
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Choose a native save");
    EXPECT_EQ(std::string(g_picker.folder), dir_ + "/saves") << "starts at the slot's file";
    // An answer that arrives while a save job runs is dropped; one after it is previewed.
    s_save_import = &running;
    builtin_picker_finish("/saves/new.srm");
    s_save_import = nullptr;
    // State 0 means the answer was thrown away and not kept for later: once the job is over, the
    // player has to pick again, as the next lines do.
    EXPECT_EQ(m_->save_import_state, 0);
    request_save_import_picker(m_.get(), 0, true);
    builtin_picker_finish("/saves/new.srm");
    EXPECT_EQ(m_->save_import_state, 1);
    EXPECT_STREQ(m_->save_import_path, "/saves/new.srm");
}

// Takes the DLC import through all its steps: when a request is refused, what it contains, how a
// failed scan is reported, and a full import with its per-file report.
TEST_F(GamePanel, DlcPickScansAndReportsIntoTheModel) {
    static const char* const kWad[] = {"*.wad"};
    request_dlc_picker(m_.get());
    EXPECT_FALSE(g_picker.open) << "the host imports no DLC";
    m_->host.jobs = &kDlcJobs;
    m_->host.dlc_patterns = kWad;
    m_->host.dlc_pattern_count = 1;
    mkdir((dir_ + "/packs").c_str(), 0755);
    std::snprintf(m_->dlc_folder, sizeof m_->dlc_folder, "%s", (dir_ + "/packs").c_str());
    // The preparation flag alone blocks the request; the jobs, patterns and folder are all in
    // place by now, so nothing else can explain the refusal.
    m_->prep_busy = 1;
    request_dlc_picker(m_.get());
    EXPECT_FALSE(g_picker.open) << "nothing while a job runs";
    m_->prep_busy = 0;
    request_dlc_picker(m_.get());
    ASSERT_TRUE(g_picker.open);
    EXPECT_EQ(g_picker.kind, kPickMany);
    EXPECT_STREQ(g_picker.title, "DLC");
    EXPECT_TRUE(g_picker.allow_folder);
    EXPECT_EQ(std::string(g_picker.folder), dir_ + "/packs");
    EXPECT_EQ(g_picker.filter_text.rfind("DLC pack", 0), 0u);
    // For a pick of many files an empty list is the cancel. It must not run into the scan, which
    // would report that no DLC files were found.
    builtin_picker_finish_many({});
    EXPECT_EQ(m_->dlc_failed, 0) << "Cancel does nothing";

    struct Case {
        std::vector<std::string> chosen;
        const char* error;
    } cases[] = {{{dir_ + "/packs"}, "No DLC files found"}, {{dir_ + "/gone"}, "Folder could not be read"}};
    for (const Case& c : cases) {
        m_->dlc_failed = 0;
        m_->dlc_report = static_cast<char*>(std::malloc(8));
        launcher_dlc_picked(m_.get(), c.chosen, {"*.wad"});
        EXPECT_EQ(m_->dlc_failed, 1);
        EXPECT_STREQ(m_->dlc_message, c.error);
        EXPECT_EQ(m_->dlc_report, nullptr) << "the last import's report goes";
    }

    // Two matching files and one other, the folder chosen twice: the two are imported once each.
    for (const char* f : {"packs/b.wad", "packs/a.wad", "packs/notes.txt"}) file(f);
    m_->dlc_failed = 0;
    // Calls the answer function directly, without the picker. Listing the folder twice checks that
    // repeats are removed before the import, or the count would be 4 instead of 2.
    launcher_dlc_picked(m_.get(), {dir_ + "/packs", dir_ + "/packs"}, {"*.wad"});
    ASSERT_EQ(m_->dlc_importing, 1);
    // The import is finished by polling, so the model has to be polled until prep_busy drops. A
    // thousand rounds of 5 ms limit the wait to about five seconds; a stuck job then fails the
    // check below instead of hanging the run.
    for (int i = 0; i < 1000 && m_->prep_busy; ++i) {
        launcher_model_poll_prepare_disc(m_.get());
        if (m_->prep_busy) usleep(5000);
    }
    ASSERT_EQ(m_->prep_busy, 0);
    EXPECT_STREQ(m_->dlc_message, "2 installed");
    ASSERT_NE(m_->dlc_report, nullptr);
    // The lines come in name order although b.wad was written first, and they show the file names,
    // not the "pack" that dlc_import() returns.
    EXPECT_STREQ(m_->dlc_report, "a.wad: Installed\nb.wad: Installed\n");
    // The test takes over the report and frees it, then clears the pointer so that the model does
    // not keep an address that is no longer valid.
    std::free(m_->dlc_report);
    m_->dlc_report = nullptr;
}

// The rules of the scan in one folder tree: a folder is searched one level deep, so sub/c.wad is
// missing; patterns ignore case, so a.WAD counts; a file chosen by itself is taken even if no
// pattern fits it.
TEST(DlcScan, FoldersFilesRepeatsAndErrors) {
    const std::string dir = test_make_temp_dir("dlc_scan");
    mkdir((dir + "/packs").c_str(), 0755);
    mkdir((dir + "/packs/sub").c_str(), 0755);
    mkdir((dir + "/empty").c_str(), 0755);
    for (const char* f : {"packs/b.wad", "packs/a.WAD", "packs/readme.txt", "packs/sub/c.wad", "loose.dat"})
        ASSERT_TRUE(test_write_file(dir + "/" + f, "x"));
    // The link leads to loose.dat, which is chosen as well. Both stay in the result, so repeats
    // are recognised by path and not by the file behind it.
    ASSERT_EQ(symlink((dir + "/loose.dat").c_str(), (dir + "/packs/link.wad").c_str()), 0);
    std::vector<std::string> found;
    std::string error;
    ASSERT_TRUE(launcher_dlc_scan({dir + "/packs", dir + "/loose.dat", dir + "/packs"}, {"*.wad"}, &found, &error));
    // The result is sorted by full path, which puts loose.dat before everything in packs, and the
    // folder that was given twice adds its files once.
    EXPECT_EQ(found, (std::vector<std::string>{dir + "/loose.dat", dir + "/packs/a.WAD", dir + "/packs/b.wad",
                                               dir + "/packs/link.wad"}));
    EXPECT_FALSE(launcher_dlc_scan({dir + "/empty"}, {"*.wad"}, &found, &error));
    EXPECT_EQ(error, "No DLC files found");
    // One folder that cannot be read fails the whole scan, even though packs has matches. The list
    // must come back empty, including what the first call put there, so a caller cannot import
    // half a choice.
    EXPECT_FALSE(launcher_dlc_scan({dir + "/packs", dir + "/gone"}, {"*.wad"}, &found, &error));
    EXPECT_EQ(error, "Folder could not be read");
    EXPECT_TRUE(found.empty()) << "nothing is imported after an error";
}

}  // namespace

namespace {

// A smaller fixture for the disc side: a bare model with the PSX profile, no host description and
// no first frame. A test fills in the fields it needs and must draw before it asks what was drawn.
class DiscChecks : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        m_ = std::make_unique<LauncherModel>();
        m_->profile = &kSystemProfilePsx;
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 860));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoTitleBar);
            // Draws the verdict block alone, at the width of 380 that the reserve test uses as
            // well, so the rest of the panel cannot affect the result.
            draw_verdict_block(m_.get(), &theme_, 380, true, true);
            ImGui::End();
        };
    }
    void TearDown() override {
        g_th = nullptr;
        // The reveal request is a global flag that a drawn note can raise. It is lowered here so
        // that it does not carry over into the next test.
        g_disc_note_reveal = false;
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

// Without a chosen disc the verdict is ignored: the first row has verdict 1, the same as "Disc
// verified", and still reads "No disc selected".
TEST_F(DiscChecks, HeadlineByState) {
    struct Case {
        bool chosen;
        int verdict;
        const char* text;
    } cases[] = {{false, 1, "No disc selected"}, {true, 1, "Disc verified"}, {true, 2, "Disc verified (warnings)"},
                 {true, 3, "Disc verification failed"}, {true, 0, "Disc not recognized"}};
    for (const Case& c : cases) {
        m_->rom_loaded = c.chosen;
        m_->disc_verdict = c.verdict;
        EXPECT_STREQ(disc_headline(m_.get()), c.text);
        gui_.frame(draw_);
        EXPECT_TRUE(drawn(c.text)) << "drawn with the mark, no icon files loaded";
    }
}

TEST_F(DiscChecks, SelectorLabelsAndOneDisc) {
    // The model keeps a pointer to the slots, so the arrays are locals of the whole test and stay
    // valid for every frame drawn from them.
    DiscSlot one[1] = {{0, 0, nullptr, nullptr}};
    m_->host.discs = one;
    m_->disc_count = 1;
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##disc_selection"));
    // One label is null and the other empty; both fall back to a number counted from one, so index
    // 0 becomes "Disc 1".
    DiscSlot two[2] = {{0, 0, nullptr, nullptr}, {0, 0, "", nullptr}};
    m_->host.discs = two;
    m_->disc_count = 2;
    m_->active_disc = 0;
    gui_.frame(draw_);
    EXPECT_TRUE(drawn("##disc_selection"));
    EXPECT_STREQ(disc_selector_label(m_.get(), 0), "Disc 1");
    EXPECT_STREQ(disc_selector_label(m_.get(), 1), "Disc 2");
    ASSERT_TRUE(gui_.click("##disc_selection", draw_));
    gui_.frame(draw_);  // the list's rows appear in the frame after it opens
    ASSERT_TRUE(gui_.click("Disc 2", draw_));
    EXPECT_EQ(m_->active_disc, 1);
    m_->host.rom_fixed = 1;
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##disc_selection")) << "a locked disc hides the selector";
}

// Which note a verification leaves: a wrong disc names what is known of the two serials; the
// verifier's own note shows only where the track layout is checked (netplay) and was not accepted.
TEST_F(DiscChecks, DiscNoteByVerification) {
    // In these rows a match of 2 is the wrong disc and 1 the right one. A wrong disc with neither
    // serial known falls through to the verifier's text, as in the fourth row, and such a note is
    // not serious. The last row shows that nothing is said without a loaded disc.
    const struct {
        int loaded, match;
        const char *disc, *needed, *text;
        int netplay, tracks_ok;
        const char* note;
        bool serious;
    } cases[] = {
        {1, 2, "SLUS-00001", "SLUS-00002", "", 0, 1, "This disc is SLUS-00001. This build needs SLUS-00002.", true},
        {1, 2, "SLUS-00001", "", "", 0, 1, "This disc is SLUS-00001. This build is made for another disc.", true},
        {1, 2, "", "SLUS-00002", "", 0, 1, "No serial was found on this disc. This build needs SLUS-00002.", true},
        {1, 2, "", "", "Track 2 is missing.", 1, 0, "Track 2 is missing.", false},
        {1, 2, "", "", "", 1, 0, "", false},
        {1, 1, "SLUS-00001", "SLUS-00001", "Track 2 is missing.", 1, 0, "Track 2 is missing.", false},
        {1, 1, "SLUS-00001", "SLUS-00001", "Track 2 is missing.", 0, 0, "", false},
        {1, 1, "SLUS-00001", "SLUS-00001", "Track 2 is missing.", 1, 1, "", false},
        {0, 2, "SLUS-00001", "SLUS-00002", "Track 2 is missing.", 1, 0, "", false},
    };
    for (const auto& c : cases) {
        m_->rom_loaded = c.loaded;
        m_->serial_match = c.match;
        std::snprintf(m_->disc_serial, sizeof m_->disc_serial, "%s", c.disc);
        std::snprintf(m_->required_serial, sizeof m_->required_serial, "%s", c.needed);
        std::snprintf(m_->disc_note_text, sizeof m_->disc_note_text, "%s", c.text);
        m_->host.netplay_enabled = uint8_t(c.netplay);
        m_->disc_tracks_ok = c.tracks_ok;
        char note[256];
        // Starts as the opposite of the expected value, so the function has to write the flag
        // itself, also when it returns an empty note.
        bool serious = !c.serious;
        EXPECT_STREQ(launcher_model_disc_note(m_.get(), note, sizeof note, &serious), c.note)
            << c.disc << "/" << c.needed << " netplay " << c.netplay;
        EXPECT_EQ(serious, c.serious) << c.note;
        // Sets the failed verdict for the drawn half of the check: the item must appear exactly
        // when the text is not empty, so an empty note leaves no blank row behind.
        m_->disc_verdict = 3;
        gui_.frame(draw_);
        EXPECT_EQ(drawn("##disc_note"), c.note[0] != '\0') << c.note;
    }
}

// A serious note asks to be brought into view when it first appears, on two frames in a row, and
// then stops, so the player can scroll away from it. The model remembers the revealed text to tell
// a new note from one already shown.
TEST_F(DiscChecks, WrongSerialNoteIsRevealedOnTwoFrames) {
    m_->rom_loaded = 1;
    m_->disc_verdict = 3;
    m_->serial_match = 2;
    std::snprintf(m_->disc_serial, sizeof m_->disc_serial, "%s", "SLUS-00001");
    std::snprintf(m_->required_serial, sizeof m_->required_serial, "%s", "SLUS-00002");
    char note[256];
    bool serious = false;
    EXPECT_STREQ(launcher_model_disc_note(m_.get(), note, sizeof note, &serious),
                 "This disc is SLUS-00001. This build needs SLUS-00002.");
    EXPECT_TRUE(serious);
    std::vector<bool> reveals;
    for (int i = 0; i < 4; ++i) {
        // Lowered before every frame, so each entry of reveals says whether that very frame raised
        // the flag. Otherwise the first rise would make all four entries true.
        g_disc_note_reveal = false;
        gui_.frame(draw_);
        reveals.push_back(g_disc_note_reveal);
    }
    EXPECT_EQ(reveals, (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(drawn("row:Serial"));
    EXPECT_TRUE(drawn("SLUS-00001"));
    EXPECT_TRUE(drawn("##disc_note"));
    // A note that is not serious clears the stored one; the same serious note then reveals anew.
    m_->serial_match = 0;
    gui_.frame(draw_);
    EXPECT_EQ(m_->revealed_disc_note[0], '\0');
    m_->serial_match = 2;
    g_disc_note_reveal = false;
    gui_.frame(draw_);
    EXPECT_TRUE(g_disc_note_reveal);
}

}  // namespace

namespace {

// A host with count slots; slot 1 cannot be described.
struct SourcesHost {
    // Set by the test between frames, so the panel has to ask for the count again on each draw.
    static int s_count;
    // Has room for slots 0 to 7. The test's count of 9 relies on the panel turning the list down
    // before it asks get() for slot 8.
    static std::string s_paths[8];
    static int count(void*) { return s_count; }
    static int get(void*, int slot, RomSourceSlot* out, int) {
        if (slot == 1) return 0;
        // Slot 0 has a name and the others an empty one, which makes the panel find a title
        // itself. They also get status 2, which the panel shows as an unsupported image.
        std::snprintf(out->id, sizeof out->id, "%s", slot == 0 ? "Main" : "");
        std::snprintf(out->path, sizeof out->path, "%s", s_paths[slot].c_str());
        out->is_primary = slot == 0;
        out->status = slot == 0 ? 0 : 2;
        return 1;
    }
    // A null path clears the slot. It is tested first, because building a std::string from a null
    // pointer is undefined.
    static int set(void*, int slot, const char* path, int) {
        s_paths[slot] = path ? path : "";
        return 1;
    }
};
int SourcesHost::s_count = 3;
std::string SourcesHost::s_paths[8];
const RomSourceProvider kSourcesHost = {nullptr, SourcesHost::count, SourcesHost::get, SourcesHost::set, nullptr};

// Drives the tab strip of a host with several image slots from start to finish: counts it must
// refuse, the names of the tabs, a change of tab, and clearing a slot. Without a fixture, the
// theme pointer is set and reset by hand.
TEST(RomSources, CountsTabsAndButtons) {
    LauncherTheme theme;
    launcher_theme_genesis(&theme);
    g_th = &theme;
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    d.rom_sources = &kSourcesHost;
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    HeadlessGui gui;
    g_game_visible_h = 700;
    auto draw = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(420, 860));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoTitleBar);
        draw_game_panel(m.get(), &theme, true);
        ImGui::End();
    };
    auto drawn = [](const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    };
    // Zero is too few and nine too many. In both cases one note stands in for the slots, and the
    // browse button is gone because there is no slot a pick could go to.
    for (int bad : {0, 9}) {
        SourcesHost::s_count = bad;
        gui.frame(draw);
        EXPECT_TRUE(drawn("##rom_sources_unlisted")) << bad;
        EXPECT_FALSE(drawn("Browse For ROM")) << bad;
    }
    SourcesHost::s_count = 3;
    gui.frame(draw);
    EXPECT_TRUE(drawn("tab:Main"));
    // Slot 1 returns 0 from get(), yet keeps its place in the strip under a number counted from
    // one. Leaving it out would shift the later tabs away from their slot numbers.
    EXPECT_TRUE(drawn("tab:Game 2")) << "a slot that cannot be described";
    EXPECT_TRUE(drawn("tab:Game image"));
    EXPECT_TRUE(drawn("Choose this game image"));
    EXPECT_TRUE(drawn("Browse For ROM"));
    ASSERT_TRUE(gui.click("tab:Game image", draw));
    // The tab index is the slot number, so the third tab is slot 2, even though slot 1 could not
    // be described.
    EXPECT_EQ(m->rom_source_tab, 2);
    gui.frame(draw);
    EXPECT_TRUE(drawn("This game image is not supported"));
    // Changed in the host and not in the model: the next frame reads the path again, and only then
    // is there a "Clear" button to click. The click goes back through set(), which empties the
    // same entry.
    SourcesHost::s_paths[2] = "/roms/extra.bin";
    gui.frame(draw);
    ASSERT_TRUE(gui.click("Clear", draw));
    EXPECT_EQ(SourcesHost::s_paths[2], "");
    // The theme is a local of this test, so the global pointer must not outlive it.
    g_th = nullptr;
}

}  // namespace
