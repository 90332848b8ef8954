// The built-in browser drawn headless over temporary folders: listing order and links, Up, the
// save, open, folder and multi-select accepts with their messages, and the folder box's Enter.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "launcher/theme.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/support/test_support.h"

namespace {

class Browser : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        dir_ = test_make_temp_dir("browser");
        g_picker = BuiltinPickerState();
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 860));
            ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoTitleBar);
            if (g_picker.open) draw_builtin_rom_picker_contents(nullptr, &theme_, false);
            ImGui::End();
        };
    }
    void TearDown() override { g_picker = BuiltinPickerState(); }

    void mkdirs(std::initializer_list<const char*> names) {
        for (const char* n : names) ASSERT_EQ(mkdir((dir_ + "/" + n).c_str(), 0755), 0) << n;
    }
    void files(std::initializer_list<const char*> names) {
        for (const char* n : names) ASSERT_TRUE(test_write_file(dir_ + "/" + n, "x")) << n;
    }
    void open(int kind, std::vector<std::string> patterns = {}, const char* label = "") {
        PickRequest r;
        r.kind = kind;
        r.patterns = std::move(patterns);
        r.filter_label = label;
        r.start_path = dir_;
        r.allow_folder = true;
        r.on_pick = [this](const char* p) { picked_.push_back(p ? p : "(null)"); };
        r.on_pick_many = [this](std::vector<std::string> l) { many_.push_back(l); };
        open_builtin_picker(nullptr, std::move(r));
        gui_.frame(draw_);
        gui_.frame(draw_);
        ImGui::ClearActiveID();  // the name box took focus; the tests set the texts themselves
    }
    // The names of the listed rows, top to bottom.
    std::vector<std::string> rows() {
        std::vector<PickerEntry> e;
        picker_list_folder(g_picker.folder, g_picker.kind, g_picker.patterns, &e);
        std::vector<std::string> out;
        float last_y = -1;
        for (const PickerEntry& x : e) {
            std::string name = (x.is_dir ? "[Folder] " : "") + x.path.filename().string();
            ShimRect r{};
            EXPECT_TRUE(shim_item_rect(name.c_str(), &r)) << name;
            EXPECT_GT(r.y, last_y) << name;
            last_y = r.y;
            out.push_back(name);
        }
        return out;
    }
    bool click(const char* name) {
        const bool found = gui_.click(name, draw_);
        gui_.frame(draw_);
        return found;
    }
    void type(const char* box, const char* text) {
        ASSERT_TRUE(click(box));
        for (const char* c = text; *c; ++c) ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(*c));
        gui_.frame(draw_);
        gui_.frame(draw_);
    }
    void press_enter() {
        ImGui::GetIO().KeysDown[ImGuiKey_Enter] = true;
        gui_.frame(draw_);
        ImGui::GetIO().KeysDown[ImGuiKey_Enter] = false;
        gui_.frame(draw_);
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    void press_escape() {
        ImGui::GetIO().KeysDown[ImGuiKey_Escape] = true;
        gui_.frame(draw_);
        ImGui::GetIO().KeysDown[ImGuiKey_Escape] = false;
        gui_.frame(draw_);
    }

    LauncherTheme theme_{};
    HeadlessGui gui_{900, 860};
    std::function<void()> draw_;
    std::string dir_;
    std::vector<std::string> picked_;
    std::vector<std::vector<std::string>> many_;
};

TEST_F(Browser, ListingOrderAndLinks) {
    mkdirs({"A", "real", "real/z"});
    files({"a.bin", "notes.txt", ".hidden.bin", "real/b.bin", "real/A.bin", "real/a2.bin"});
    ASSERT_EQ(symlink((dir_ + "/real").c_str(), (dir_ + "/link").c_str()), 0);
    ASSERT_EQ(symlink((dir_ + "/gone").c_str(), (dir_ + "/dangling.bin").c_str()), 0);
    open(kPickOpen, {"*.bin"});
    EXPECT_EQ(rows(), (std::vector<std::string>{"[Folder] A", "[Folder] link", "[Folder] real", ".hidden.bin",
                                                "a.bin"}));
    EXPECT_FALSE(drawn("notes.txt"));
    EXPECT_FALSE(drawn("dangling.bin"));
    ASSERT_TRUE(click("[Folder] link"));
    EXPECT_EQ(std::string(g_picker.folder), dir_ + "/link");
    gui_.frame(draw_);
    EXPECT_EQ(rows(), (std::vector<std::string>{"[Folder] z", "A.bin", "a2.bin", "b.bin"}));
    // Folder mode lists folders only.
    open(kPickFolder);
    EXPECT_EQ(rows(), (std::vector<std::string>{"[Folder] A", "[Folder] link", "[Folder] real"}));
}

TEST_F(Browser, UpAndItsEdges) {
    open(kPickOpen);
    struct Case {
        const char* folder;
        const char* after;
    } cases[] = {{"/", "/"}, {"/home/u/", "/home/u"}, {"/home/u", "/home"}, {"roms", "roms"}};
    for (const Case& c : cases) {
        std::snprintf(g_picker.folder, sizeof g_picker.folder, "%s", c.folder);
        std::snprintf(g_picker.name, sizeof g_picker.name, "%s", "/x.bin");
        std::snprintf(g_picker.message, sizeof g_picker.message, "%s", "old");
        gui_.frame(draw_);
        ASSERT_TRUE(click("Up"));
        EXPECT_STREQ(g_picker.folder, c.after) << c.folder;
        const bool moved = std::string(c.folder) != "roms";
        EXPECT_EQ(g_picker.name[0] == '\0', moved) << c.folder;
    }
    EXPECT_TRUE(picked_.empty());
}

TEST_F(Browser, SaveModeTargetsAndOverwrite) {
    files({"old.bin"});
    open(kPickSave);
    type("##builtin_picker_selected", "dir/");
    ASSERT_TRUE(click("Save here"));
    EXPECT_STREQ(g_picker.message, "Type a file name to save as.");

    std::snprintf(g_picker.name, sizeof g_picker.name, "%s", "missing/out.bin");
    ASSERT_TRUE(click("Save here"));
    EXPECT_STREQ(g_picker.message, "That folder does not exist.");

    ASSERT_TRUE(click("old.bin"));
    EXPECT_EQ(g_picker.message[0], '\0');
    ASSERT_TRUE(click("Save here"));
    EXPECT_STREQ(g_picker.message, "That file already exists. Press Overwrite to replace it.");
    EXPECT_TRUE(drawn("Overwrite"));
    type("##builtin_picker_selected", "x");
    EXPECT_FALSE(g_picker.confirm_overwrite) << "an edit disarms it";
    EXPECT_TRUE(drawn("Save here"));
    ASSERT_TRUE(click("old.bin"));
    ASSERT_TRUE(click("Save here"));
    ASSERT_TRUE(click("Overwrite"));
    EXPECT_EQ(picked_, std::vector<std::string>{dir_ + "/old.bin"});
    EXPECT_FALSE(g_picker.open);

    open(kPickSave);
    std::snprintf(g_picker.name, sizeof g_picker.name, "%s", "out.bin");
    ASSERT_TRUE(click("Save here"));
    EXPECT_EQ(picked_.back(), dir_ + "/out.bin");
}

TEST_F(Browser, OpenModeAcceptsOnlyAnExistingMatchingFile) {
    files({"GAME.BIN", "notes.txt"});
    open(kPickOpen, {"*.bin"}, "ROM");
    std::snprintf(g_picker.name, sizeof g_picker.name, "%s", (dir_ + "/notes.txt").c_str());
    ASSERT_TRUE(click("Use selected file"));
    EXPECT_STREQ(g_picker.message, "Select an existing file matching: ROM (.bin)");
    std::snprintf(g_picker.name, sizeof g_picker.name, "%s", (dir_ + "/none.bin").c_str());
    ASSERT_TRUE(click("Use selected file"));
    EXPECT_TRUE(picked_.empty());
    // A bare name is taken under the folder shown.
    std::snprintf(g_picker.name, sizeof g_picker.name, "%s", "GAME.BIN");
    ASSERT_TRUE(click("Use selected file"));
    EXPECT_EQ(picked_, std::vector<std::string>{dir_ + "/GAME.BIN"});

    open(kPickOpen, {"*.bin"});
    ASSERT_TRUE(click("Cancel"));
    EXPECT_EQ(picked_.back(), "(null)");
    open(kPickOpen);
    g_picker.filter_text.clear();
    gui_.frame(draw_);
    ASSERT_TRUE(click("Use selected file"));
    EXPECT_STREQ(g_picker.message, "Select an existing file of the right type.");
}

TEST_F(Browser, FolderBoxEnterAndListingFailures) {
    open(kPickOpen);
    std::snprintf(g_picker.folder, sizeof g_picker.folder, "%s/nope", dir_.c_str());
    ASSERT_TRUE(click("##builtin_picker_directory"));
    press_enter();
    EXPECT_EQ(std::string(g_picker.folder), dir_ + "/nope");
    EXPECT_STREQ(g_picker.message, "That folder does not exist or cannot be opened.");
    gui_.frame(draw_);
    EXPECT_STREQ(g_picker.message, "That folder does not exist or cannot be opened.") << "it stays in place";
    ASSERT_TRUE(click("Home"));
    EXPECT_EQ(g_picker.message[0], '\0');

    open(kPickOpen);
    std::snprintf(g_picker.folder, sizeof g_picker.folder, "%s/gone", dir_.c_str());
    gui_.frame(draw_);
    EXPECT_STREQ(g_picker.message, "Unable to open this folder.");
    if (geteuid() != 0) {  // root reads any folder
        mkdirs({"locked"});
        chmod((dir_ + "/locked").c_str(), 0);
        open(kPickOpen);
        std::snprintf(g_picker.folder, sizeof g_picker.folder, "%s/locked", dir_.c_str());
        gui_.frame(draw_);
        EXPECT_EQ(g_picker.message[0], '\0');
        chmod((dir_ + "/locked").c_str(), 0755);
    }
}

// Escape ends every kind of pick as Cancel does, with the name box in use or not.
TEST_F(Browser, EscapeCancelsLikeTheButton) {
    files({"a.bin"});
    for (int kind : {kPickOpen, kPickSave, kPickFolder, kPickMany}) {
        for (bool typing : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (typing ? ", typing a name" : ""));
            picked_.clear();
            many_.clear();
            open(kind, {"*.bin"});
            if (typing && kind != kPickFolder && kind != kPickMany) type("##builtin_picker_selected", "b.bin");
            press_escape();
            EXPECT_FALSE(g_picker.open);
            if (kind == kPickMany) {
                ASSERT_EQ(many_.size(), 1u);
                EXPECT_TRUE(many_[0].empty());
            } else {
                EXPECT_EQ(picked_, std::vector<std::string>{"(null)"});
            }
            EXPECT_FALSE(drawn("Cancel"));
        }
    }
}

TEST_F(Browser, FolderModeAndMultiSelect) {
    mkdirs({"one", "two"});
    files({"one/a.wad", "two/b.wad", "two/c.wad"});
    open(kPickFolder);
    std::snprintf(g_picker.folder, sizeof g_picker.folder, "%s/missing", dir_.c_str());
    ASSERT_TRUE(click("Use this folder"));
    EXPECT_STREQ(g_picker.message, "Open an existing folder first.");
    ASSERT_TRUE(click("Up"));
    ASSERT_TRUE(click("Use this folder"));
    EXPECT_EQ(picked_, std::vector<std::string>{dir_});

    open(kPickMany, {"*.wad"});
    ASSERT_TRUE(click("Add selected"));
    EXPECT_TRUE(g_picker.open) << "nothing ticked: nothing happens";
    ASSERT_TRUE(click("[Folder] two"));
    ASSERT_TRUE(click("c.wad"));
    ASSERT_TRUE(click("Up"));
    ASSERT_TRUE(click("[Folder] one"));
    ASSERT_TRUE(click("a.wad"));
    EXPECT_TRUE(drawn("2 selected"));
    ASSERT_TRUE(click("Add selected"));
    ASSERT_EQ(many_.size(), 1u);
    EXPECT_EQ(many_[0], (std::vector<std::string>{dir_ + "/two/c.wad", dir_ + "/one/a.wad"}));

    open(kPickMany, {"*.wad"});
    std::snprintf(g_picker.folder, sizeof g_picker.folder, "%s/missing", dir_.c_str());
    ASSERT_TRUE(click("Use this folder"));
    EXPECT_STREQ(g_picker.message, "Open an existing folder first.");
    ASSERT_TRUE(click("Cancel"));
    EXPECT_TRUE(many_.back().empty());
}

}  // namespace
