// The game panel's system media view and the DLC row over a fake host media table, headless.
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/prep_worker.h"
#include "launcher/theme.h"
#include "launcher/ui/game/game_panel.h"
#include "launcher/ui/game/system_media.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

int prepare_copy(const char* in, char* out, int size, char*, int) {
    std::snprintf(out, size_t(size), "%s", in);
    return 1;
}
int dlc_ok(void*, const char*, char*, int) { return 1; }

std::string squeeze(const char* s) {
    std::string out;
    for (; *s; ++s)
        if (*s != ' ') out += *s;
    return out;
}

class SystemMedia : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        jobs_.no_sidecar_files = 1;
        media_.title = "Console system data";
        setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
        g_picker = BuiltinPickerState();
    }
    void TearDown() override {
        unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
        g_picker = BuiltinPickerState();
        g_th = nullptr;
    }
    void open(bool wad, const std::function<void(LauncherModel*)>& adjust = nullptr) {
        gui_.reset();
        gui_ = std::make_unique<HeadlessGui>(1100, 880);
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        d.console_name = "NINTENDO WII";
        d.console_id = "wii";
        d.jobs = &jobs_;
        d.system_media = &media_;
        d.needs_system_key = wad;
        d.system_key_path = key_;
        d.system_key_path_size = int32_t(sizeof key_);
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        m_->rom_loaded = 0;
        if (adjust) adjust(m_.get());
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(500, 860));
            ImGui::Begin("##game", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_system_media(m_.get(), &theme_, 300);
            ImGui::End();
        };
        frames();
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) gui_->frame(draw_);
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    float width(const char* name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        return r.w;
    }
    std::string hover(const char* name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        gui_->pointer(r.x + r.w / 2, r.y + r.h / 2);
        frames(45);
        std::string tip = headless_tooltip_text();
        gui_->pointer(-1, -1);
        frames(1);
        return tip;
    }

    LauncherHostJobs jobs_{};
    LauncherSystemMedia media_{};
    char key_[128] = {};
    LauncherTheme theme_{};
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(SystemMedia, WithoutAPreparationTheImportsAreOffButTheKeysRowWorks) {
    media_.folder_import = 1;
    open(false);
    EXPECT_FLOAT_EQ(width("##system_media_status"), ImGui::CalcTextSize("System files have not been imported.").x);
    ASSERT_TRUE(gui_->click("Import NAND backup...", draw_));
    ASSERT_TRUE(gui_->click("Import extracted folder...", draw_));
    EXPECT_FALSE(g_picker.open);
    // The keys row sits under its tree node for system data.
    ASSERT_TRUE(gui_->click("Console keys (optional)", draw_));
    ASSERT_TRUE(gui_->click("Select keys backup...", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Console keys");
    builtin_picker_finish("/keys/keys.bin");
    EXPECT_STREQ(key_, "/keys/keys.bin");
    frames();
    EXPECT_FLOAT_EQ(width("##system_key_file"), ImGui::CalcTextSize("keys.bin").x);

    // With one, the backup import picks a file that is then prepared.
    jobs_.prepare_media = prepare_copy;
    open(false);
    ASSERT_TRUE(gui_->click("Import NAND backup...", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select system NAND backup");
}

TEST_F(SystemMedia, WadWithoutKeyAsksForItInSettings) {
    jobs_.prepare_media = prepare_copy;
    open(true, [](LauncherModel* m) { launcher_model_start_prepare_disc(m, "/games/game.wad"); });
    EXPECT_FLOAT_EQ(width("##system_media_file"), ImGui::CalcTextSize("game.wad").x);
    EXPECT_EQ(m_->prep_busy, 0);
    // A failed job shows "Import failed" with the error as tooltip.
    std::snprintf(m_->prep_error, sizeof m_->prep_error, "%s", "Not a game WAD.");
    frames();
    EXPECT_TRUE(drawn("##system_media_failed"));
}

TEST_F(SystemMedia, DlcRowNamesThePacksAndWaitsForTheKey) {
    jobs_.dlc_import = dlc_ok;
    open(true, [](LauncherModel* m) {
        m->system_key_ready = 1;
        m->dlc_installed_count = 1;
        std::snprintf(m->dlc_last_path, sizeof m->dlc_last_path, "%s", "/data/dlc/pack1.wad");
    });
    EXPECT_FLOAT_EQ(width("##dlc_files"), ImGui::CalcTextSize("pack1.wad").x);
    m_->dlc_installed_count = 3;
    frames();
    EXPECT_FLOAT_EQ(width("##dlc_files"), ImGui::CalcTextSize("3 files").x);
    ASSERT_TRUE(gui_->click("Add DLC packs...", draw_));
    EXPECT_TRUE(g_picker.open) << "a pick of several files in the built-in browser";
    g_picker = BuiltinPickerState();

    m_->system_key_ready = 0;
    frames();
    ASSERT_TRUE(gui_->click("Add DLC packs...", draw_));
    EXPECT_FALSE(g_picker.open);
    EXPECT_EQ(hover("Add DLC packs..."), squeeze("Select the common key in Settings first."));

    m_->system_key_ready = 1;
    m_->prep_busy = 1;
    frames();
    ASSERT_TRUE(gui_->click("Add DLC packs...", draw_));
    EXPECT_FALSE(g_picker.open);
    m_->prep_busy = 0;

    m_->dlc_failed = 1;
    std::snprintf(m_->dlc_message, sizeof m_->dlc_message, "%s", "Folder could not be read");
    frames();
    EXPECT_EQ(hover("##dlc_failed"), squeeze("Folder could not be read"));
}

}  // namespace
