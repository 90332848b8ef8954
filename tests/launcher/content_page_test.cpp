// The custom content page over a programmable importer in headless GUI frames: the import
// buttons by type, the picks and the names they suggest, the running import, the review
// questions and the installed list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/ui/custom_content_page.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/imgui_frames.h"
#include "tests/mods/fake_importer.h"

namespace {

// Builds one import type for the fake to hand out. Value initialisation zeroes whatever is not set
// here, and snprintf cuts an overlong string to its array and ends it. The flag folder decides
// which import button a type belongs to, and without_file marks a type that starts without a pick.
VantorLauncherCCustomContentType content_type(const char* id, int folder, const char* patterns = "",
                                              int without_file = 0) {
    VantorLauncherCCustomContentType t{};
    std::snprintf(t.id, sizeof t.id, "%s", id);
    std::snprintf(t.patterns, sizeof t.patterns, "%s", patterns);
    std::snprintf(t.filter_label, sizeof t.filter_label, "%s", "Packs");
    t.folder = folder;
    t.without_file = without_file;
    return t;
}

// Builds one review question. In these tests kind 1 is answered from a list of choices and needs
// choice_count set as well, while kind 2 is answered with a path and gets a Browse button that
// uses the item's patterns.
VantorLauncherCContentReviewItem review_item(const char* id, int kind, const char* label = "") {
    VantorLauncherCContentReviewItem it{};
    std::snprintf(it.id, sizeof it.id, "%s", id);
    std::snprintf(it.label, sizeof it.label, "%s", label);
    it.kind = kind;
    return it;
}

// Drives the page with a fake importer whose callbacks read the members below at call time.
// Changing items_, types_, status_ or error_ therefore takes effect at the next call, but
// replacing one of the callbacks in f_ needs another install(), because the model sees the table
// built there.
class ContentPage : public testing::Test {
protected:
    void SetUp() override {
        setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);  // picks open the built-in browser
        // The picker state is global, so it is reset here and again in TearDown to keep an open
        // picker from reaching the next test.
        g_picker = BuiltinPickerState();
        m_ = std::make_unique<LauncherModel>();
        // Starts on another view, so that a test can tell whether an import switched to
        // kViewCustomContent.
        m_->view = kViewMods;
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/games/gridholt.bin");
        f_.item_count = [this] { return int(items_.size()); };
        f_.item_get = [this](int i, VantorLauncherCCustomContentItem* out) {
            if (i < 0 || i >= int(items_.size())) return 0;
            *out = items_[size_t(i)];
            return 1;
        };
        f_.type_count = [this] { return int(types_.size()); };
        f_.type_get = [this](int i, VantorLauncherCCustomContentType* out) {
            *out = types_[size_t(i)];
            return 1;
        };
        f_.import_start = [this](const char*, const char*, const char*, const char*) { return start_ok_; };
        f_.import_status = [this](VantorLauncherCContentImportStatus* out) {
            *out = status_;
            return 1;
        };
        // Null unless a test sets it, which makes the page fall back to its own wording for a
        // failure.
        f_.last_error = [this] { return error_; };
        f_.review_count = [this] { return int(review_.size()); };
        f_.review_get = [this](int i, VantorLauncherCContentReviewItem* out) {
            *out = review_[size_t(i)];
            return 1;
        };
        // Choice 0 has the value "easy" and an empty label, choice 1 the value "hard" and the
        // label "Hard mode". This covers both ways a choice can be shown.
        f_.review_choice_get = [](const VantorLauncherCContentReviewItem*, int j, VantorLauncherCContentReviewChoice* out) {
            std::snprintf(out->value, sizeof out->value, "%s", j ? "hard" : "easy");
            std::snprintf(out->label, sizeof out->label, "%s", j ? "Hard mode" : "");
            return 1;
        };
        // Copies the answers, so a test can inspect them after the click that submitted them has
        // returned.
        f_.review_submit = [this](const VantorLauncherCContentReviewAnswer* a, int n) {
            submitted_.assign(a, a + n);
            return 1;
        };
        f_.review_cancel = [] { return 1; };
    }
    void TearDown() override {
        // Has to run while the model still exists; m_ is destroyed only after TearDown.
        launcher_model_custom_content_free_review(m_.get());
        g_picker = BuiltinPickerState();
        unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
    }
    // Puts the fake's table (as programmed so far) into the model.
    void install() {
        // The model stores the address of table_, so the table is a member and not a local. It is
        // declared before m_ and is therefore destroyed after it. A repeated install() overwrites
        // the same object.
        table_ = f_.table();
        m_->host.custom_content = &table_;
    }
    // Publishes one importer status and polls at once, so the model has taken it in before the
    // next frame is drawn. The status is cleared first, so a title from an earlier report cannot
    // remain. A percent of -1 stands for no known progress.
    void report(int state, int percent = -1, const char* title = "") {
        status_ = VantorLauncherCContentImportStatus{};
        status_.state = state;
        status_.percent = percent;
        std::snprintf(status_.title, sizeof status_.title, "%s", title);
        launcher_model_custom_content_poll(m_.get());
    }
    std::function<void()> page() {
        return [this] { draw_custom_content(m_.get(), gui_.theme); };
    }
    // Draws one frame and returns its text without the spaces between words, which is why the
    // expected strings read like "Importfailed.". A page that draws nothing gives just "\n".
    std::string text() { return gui_.frame_text(page()); }
    static bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // Moves over a published control and clicks it; false when it was not drawn.
    bool click(const char* name) {
        // The rectangle comes from a frame already drawn, so the page must have been drawn before
        // a click. A true result says only that the control was there: a disabled button is
        // published too and returns true without reacting.
        ShimRect r;
        if (!shim_item_rect(name, &r)) return false;
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(r.x + r.w / 2, r.y + r.h / 2);
        // Hover, press and release each get a frame of their own, since ImGui compares the mouse
        // state from one frame to the next and a button normally fires on the release.
        gui_.frame(page());
        io.MouseDown[0] = true;
        gui_.frame(page());
        io.MouseDown[0] = false;
        gui_.frame(page());
        return true;
    }
    bool calls_contain(const std::string& prefix) const {
        for (const std::string& c : f_.calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }

    ImGuiFrames gui_;
    FakeImporter f_;
    VantorLauncherCCustomContentImporter table_{};
    std::unique_ptr<LauncherModel> m_;
    std::vector<VantorLauncherCCustomContentType> types_;
    std::vector<VantorLauncherCCustomContentItem> items_;
    std::vector<VantorLauncherCContentReviewItem> review_;
    std::vector<VantorLauncherCContentReviewAnswer> submitted_;
    VantorLauncherCContentImportStatus status_{};
    int start_ok_ = 1;
    const char* error_ = nullptr;
};

// Covers two ways of having no usable importer: no table in the host at all, and a table without
// item_get. In both the page stays empty and the request to change the view is refused.
TEST_F(ContentPage, WithoutAnImporterNothingIsDrawnAndTheViewStays) {
    EXPECT_EQ(text(), "\n");
    launcher_model_set_view(m_.get(), kViewCustomContent);
    EXPECT_EQ(m_->view, kViewMods);
    f_.item_get = nullptr;  // an importer that lists no installed content is not available
    install();
    EXPECT_EQ(text(), "\n");
    launcher_model_set_view(m_.get(), kViewCustomContent);
    EXPECT_EQ(m_->view, kViewMods);
}

// A file type brings the file button, a folder type the folder button, and neither appears without
// import_start. The first case also has a type with an empty id next to the usable ones.
TEST_F(ContentPage, ImportButtonsFollowTheTypes) {
    struct Case {
        const char* name;
        std::vector<VantorLauncherCCustomContentType> types;
        bool start;
        bool file, folder;
    } cases[] = {
        {"both", {content_type("", 0), content_type("pack", 0), content_type("dir", 1)}, true, true, true},
        {"folder types only", {content_type("dir", 1), content_type("dir2", 1)}, true, false, true},
        {"without import_start", {content_type("pack", 0), content_type("dir", 1)}, false, false, false},
        {"no types", {}, true, false, false},
    };
    // Needed for the open-folder button, which is expected in each case, even where importing is
    // impossible.
    f_.open_folder = [](const VantorLauncherCCustomContentItem*) { return 1; };
    for (const Case& c : cases) {
        types_ = c.types;
        // Kept so that the case without import_start does not leave the fake crippled for the
        // cases after it. The restored callback reaches the model with the next install().
        auto start = f_.import_start;
        if (!c.start) f_.import_start = nullptr;
        install();
        text();
        EXPECT_EQ(drawn("Import..."), c.file) << c.name;
        EXPECT_EQ(drawn("Import folder..."), c.folder) << c.name;
        EXPECT_TRUE(drawn("##open_content_folder")) << c.name;
        f_.import_start = start;
    }
    // Disabled while an import runs: a click opens no picker.
    types_ = {content_type("pack", 0)};
    install();
    report(1);
    text();
    ASSERT_TRUE(click("Import..."));
    EXPECT_FALSE(g_picker.open);
    // Back to idle, the same click opens the picker, which shows that the running import was what
    // blocked it.
    report(0);
    ASSERT_TRUE(click("Import..."));
    EXPECT_TRUE(g_picker.open);
}

TEST_F(ContentPage, NamesAndPatternsOfAPick) {
    // The name is the last path component. A file loses only its last extension, so "pack.v2.zip"
    // gives "pack.v2", while a folder called "pack.v2" keeps its name whole. A trailing slash is
    // skipped, "/" leaves nothing and gets the fixed name, and the leading dot of ".zip" does not
    // count as an extension.
    struct NameCase {
        const char* path;
        bool folder;
        const char* name;
    } names[] = {{"/packs/pack.v2.zip", false, "pack.v2"}, {"/packs/dir/", true, "dir"}, {"/", true, "Custom content"},
                 {"/packs/pack.v2", true, "pack.v2"},      {"plain", false, "plain"},     {"/packs/.zip", false, ".zip"}};
    for (const NameCase& c : names) EXPECT_EQ(content_pending_name(c.path, c.folder), c.name) << c.path;
    // Patterns are split at commas, trimmed of spaces and tabs, and dropped when blank, so the
    // three parts here give two patterns.
    EXPECT_EQ(content_type_patterns(" *.a , , *.b "), (std::vector<std::string>{"*.a", "*.b"}));
    EXPECT_EQ(content_type_patterns("\t*.zip\t"), (std::vector<std::string>{"*.zip"}));
    EXPECT_TRUE(content_type_patterns("").empty());

    install();
    // The pick only opens the browser. The pending fields are filled later, when
    // builtin_picker_finish delivers the path.
    content_pick(m_.get(), content_type("pack", 0, " *.a , , *.b "));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Import custom content");
    EXPECT_EQ(g_picker.kind, kPickOpen);
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.a", "*.b"}));
    // An old message is planted here to show that a successful pick clears it.
    std::snprintf(m_->import_message, sizeof m_->import_message, "%s", "old");
    builtin_picker_finish("/packs/pack.v2.zip");
    EXPECT_STREQ(m_->pending_content_type, "pack");
    EXPECT_STREQ(m_->pending_content_path, "/packs/pack.v2.zip");
    EXPECT_STREQ(m_->pending_content_name, "pack.v2");
    EXPECT_EQ(m_->content_naming_open, 1) << "the root window's dialog names it";
    EXPECT_STREQ(m_->import_message, "");
    EXPECT_FALSE(calls_contain("import_start"));

    // A path that does not fit, and a cancel, record nothing.
    m_->content_naming_open = 0;
    content_pick(m_.get(), content_type("dir", 1));
    EXPECT_STREQ(g_picker.title, "Import custom content folder");
    EXPECT_EQ(g_picker.kind, kPickFolder);
    // One slash and 1023 letters make 1024 characters, which is refused rather than cut. The type
    // still reads "pack" afterwards, so the earlier pick is untouched.
    builtin_picker_finish(("/" + std::string(1023, 'p')).c_str());
    EXPECT_STREQ(m_->import_message, "The selected path is too long to import.");
    EXPECT_STREQ(m_->pending_content_type, "pack");
    content_pick(m_.get(), content_type("dir", 1));
    // A null path is how the picker reports a cancel.
    builtin_picker_finish(nullptr);
    EXPECT_EQ(m_->content_naming_open, 0);
    EXPECT_STREQ(m_->pending_content_path, "/packs/pack.v2.zip");
}

TEST_F(ContentPage, MusicAndFilelessTypesImportAtOnce) {
    types_ = {content_type("music.pack", 0, "*.zip"), content_type("music.dir", 1), content_type("scan", 0, "", 1)};
    install();
    Msu1SoundtrackManager music{};
    // These ids are compared with the picked type's id. A match changes the picker's title and
    // skips the naming dialog, so the import starts as soon as a path is chosen.
    music.music_pack_type_id = "music.pack";
    music.music_folder_type_id = "music.dir";
    m_->host.rows.msu1_soundtracks = &music;

    content_pick(m_.get(), types_[1]);
    EXPECT_STREQ(g_picker.title, "Import music folder");
    // The cancelled folder pick must start nothing; the exact list of calls checked below would
    // show an extra entry.
    builtin_picker_finish(nullptr);
    content_pick(m_.get(), types_[0]);
    EXPECT_STREQ(g_picker.title, "Import music pack");
    builtin_picker_finish("/music/Theme Songs.zip");
    // The recorded arguments are the type, the path, the game image from SetUp and the name
    // derived from the file, here "Theme Songs".
    EXPECT_EQ(f_.calls, (std::vector<std::string>{"import_start(music.pack,/music/Theme Songs.zip,/games/gridholt.bin,Theme Songs)"}));
    EXPECT_EQ(m_->view, kViewCustomContent);
    EXPECT_EQ(m_->content_naming_open, 0);
    EXPECT_EQ(m_->import_status, 1);

    // The import above left the status at 1, and a new one is refused while one is running, so the
    // importer must report idle first.
    report(0);
    f_.calls.clear();
    m_->view = kViewMods;
    content_pick(m_.get(), types_[2]);
    EXPECT_FALSE(g_picker.open);
    // Without a pick there is neither a path nor a name, so both arguments are empty.
    EXPECT_EQ(f_.calls, (std::vector<std::string>{"import_start(scan,,/games/gridholt.bin,)"}));
    EXPECT_EQ(m_->view, kViewCustomContent);
}

TEST_F(ContentPage, RunningImportStatus) {
    install();
    // State 1 is running, 2 done and 3 failed. Running without a percent shows "Working...", and
    // 42 replaces that with "42%". A title given with a failure takes the place of the default
    // sentence, hence the absent column.
    struct Case {
        int state, percent;
        const char* title;
        const char* shown;
        const char* absent;
    } cases[] = {
        {1, -1, "", "Working...", "%"},
        {1, 42, "Copying", "42%", "Working..."},
        {2, -1, "", "Importcomplete.", "Working..."},
        {3, -1, "", "Importfailed.", "Working..."},
        {3, -1, "Disk full", "Diskfull", "Importfailed."},
    };
    for (const Case& c : cases) {
        // Returns to idle before each case, so two cases with the same state, such as the two
        // failures, are both seen as new.
        report(0);
        report(c.state, c.percent, c.title);
        const std::string shown = text();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.state << " " << c.percent << shown;
        EXPECT_EQ(shown.find(c.absent), std::string::npos) << c.state << " " << c.percent << shown;
        EXPECT_EQ(drawn("##import_progress"), c.state == 1);
    }
}

TEST_F(ContentPage, AReviewThatIsNotReadyCanStillBeCancelled) {
    review_ = {review_item("name", 0), review_item("name", 0)};  // a repeated id: the set does not load
    install();
    report(4);
    ASSERT_EQ(m_->review_loaded, 0);
    const std::string shown = text();
    EXPECT_NE(shown.find("Someimportdetailscouldnotbeloaded."), std::string::npos) << shown;
    EXPECT_NE(shown.find("Reviewyourcontent"), std::string::npos);
    // The button is drawn, so the click returns true, but nothing may be submitted while the
    // questions are not loaded.
    ASSERT_TRUE(click("##review_import"));
    EXPECT_FALSE(calls_contain("review_submit"));
    ASSERT_TRUE(click("##review_cancel"));
    EXPECT_TRUE(calls_contain("review_cancel"));
    EXPECT_EQ(m_->import_status, 0);
}

TEST_F(ContentPage, ReviewAnswers) {
    VantorLauncherCContentReviewItem choice = review_item("difficulty", 1, "Difficulty");
    choice.choice_count = 2;
    // The default names the choice's value and not its label.
    std::snprintf(choice.default_text, sizeof choice.default_text, "%s", "easy");
    VantorLauncherCContentReviewItem path = review_item("art", 2, "Cover art");
    std::snprintf(path.patterns, sizeof path.patterns, "%s", "*.png,,*.jpg");
    review_ = {review_item("title", 0), choice, path};
    install();
    report(4);
    ASSERT_EQ(m_->review_loaded, 1);
    text();
    text();

    // The path item's Browse keeps its patterns as they stand and refuses a path that does not fit.
    ASSERT_TRUE(click("Browse..."));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Cover art");
    // Unlike the patterns of an import type, the empty middle entry is kept: "*.png,,*.jpg" gives
    // three parts.
    EXPECT_EQ(g_picker.patterns, (std::vector<std::string>{"*.png", "", "*.jpg"}));
    builtin_picker_finish(("/" + std::string(1023, 'a')).c_str());
    EXPECT_STREQ(m_->import_message, "The selected path is too long.");
    EXPECT_STREQ(m_->review_edits[2].path, "");
    ASSERT_TRUE(click("Browse..."));
    builtin_picker_finish("/art/cover.png");
    EXPECT_STREQ(m_->review_edits[2].path, "/art/cover.png");

    // Typed text is cut to the answer's field.
    ASSERT_TRUE(click("##review_path"));
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < 1100; ++i) io.AddInputCharacter('x');
    text();
    // The field holds 1023 characters and the terminator, so the rest of the 1100 typed is
    // dropped.
    EXPECT_EQ(std::strlen(m_->review_edits[2].path), 1023u);

    // The choice shows the label of its answer, and a pick stores the value.
    EXPECT_NE(text().find("easy"), std::string::npos) << "an empty label shows the value";
    ASSERT_TRUE(click("##review_choice"));
    text();  // the list's first frame places it
    ASSERT_TRUE(click("Hard mode"));
    EXPECT_STREQ(m_->review_edits[1].text, "hard");

    // The answers arrive in the order of the questions, and an accepted review puts the status
    // back to running.
    ASSERT_TRUE(click("##review_import"));
    ASSERT_EQ(submitted_.size(), 3u);
    EXPECT_STREQ(submitted_[0].id, "title");
    EXPECT_STREQ(submitted_[1].text, "hard");
    EXPECT_EQ(m_->import_status, 1);
}

TEST_F(ContentPage, InstalledContent) {
    install();
    EXPECT_NE(text().find("Nocustomcontentinstalledyet."), std::string::npos);

    // Only the unnamed item is removable, so each click on "Remove..." below concerns "raw-pack".
    VantorLauncherCCustomContentItem named{}, unnamed{};
    std::snprintf(named.id, sizeof named.id, "%s", "hd");
    std::snprintf(named.name, sizeof named.name, "%s", "HD Sprites");
    std::snprintf(named.version, sizeof named.version, "%s", "1.2");
    std::snprintf(unnamed.id, sizeof unnamed.id, "%s", "raw-pack");
    unnamed.removable = 1;
    items_ = {named, unnamed};
    // Stays 0, so each removal fails. The item remains in the list for the next case, and the
    // failure message can be checked.
    int remove_ok = 0;
    f_.remove = [&](const VantorLauncherCCustomContentItem*) { return remove_ok; };
    f_.open_folder = [](const VantorLauncherCCustomContentItem*) { return 0; };
    install();
    const std::string shown = text();
    EXPECT_NE(shown.find("HDSprites(1.2)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("raw-pack"), std::string::npos) << "an item without a name lists its id";

    // Opening the whole folder passes an item whose id is empty; a failure without a reason is named.
    ASSERT_TRUE(click("##open_content_folder"));
    EXPECT_EQ(f_.calls.back(), "open_folder()");
    EXPECT_STREQ(m_->import_message, "The content folder could not be opened.");

    struct Case {
        const char* error;
        const char* message;
    } cases[] = {{"pack is in use", "pack is in use"}, {nullptr, "Could not remove this pack."}};
    // A reason from the importer is shown as it is, and a null one is replaced by the page's own
    // sentence.
    for (const Case& c : cases) {
        error_ = c.error;
        ASSERT_TRUE(click("Remove..."));
        // This frame also draws the question's confirm button, whose position the next click
        // needs.
        EXPECT_NE(text().find("Remove?"), std::string::npos) << "the empty name is asked about";
        ASSERT_TRUE(click("##remove_confirm"));
        EXPECT_EQ(f_.calls.back(), "remove(raw-pack)");
        EXPECT_STREQ(m_->import_message, c.message);
        // Another frame is needed because drawn() reports what the latest frame published.
        text();
        EXPECT_FALSE(drawn("##remove_confirm")) << "the modal closes";
    }
    // Remove is disabled while an import runs.
    report(1);
    text();
    ASSERT_TRUE(click("Remove..."));
    EXPECT_FALSE(drawn("##remove_confirm"));
}

}  // namespace
