// The BIOS questions ("Switch BIOS?", "BIOS not ready to Play"), the FMV training block of the BIOS
// row and the console keys row, headless, over fake host jobs and key checks.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings/settings_panels.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

int bios_prepare_ok(const char*, char*, int, PrepProgressFn, PrepJob*) { return 1; }
int pgo_ok(const char* in, char* out, int size, char*, int, PrepProgressFn, PrepJob*) {
    std::snprintf(out, size_t(size), "%s", in);
    return 1;
}
int prepare_copy(const char* in, char* out, int size, char*, int) {
    std::snprintf(out, size_t(size), "%s", in);
    return 1;
}

std::string squeeze(const char* s) {
    std::string out;
    for (; *s; ++s)
        if (*s != ' ' && *s != '\n') out += *s;
    return out;
}

class BiosScreens : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        jobs_.no_sidecar_files = 1;
        g_picker = BuiltinPickerState();
    }
    void TearDown() override {
        finish_job();
        g_picker = BuiltinPickerState();
        unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
        g_th = nullptr;
    }
    // A model of this console with the fake host jobs, adjusted, then drawn twice.
    void open(const char* console, const char* id, const std::function<void(LauncherModel*)>& adjust,
              std::function<void(LauncherModel*, const LauncherTheme*)> draw) {
        finish_job();
        gui_.reset();  // a new context becomes current only when none is
        gui_ = std::make_unique<HeadlessGui>(1100, 880);
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        d.console_name = console;
        d.console_id = id;
        d.jobs = &jobs_;
        d.needs_system_key = key_ ? 1 : 0;
        d.system_key_path = key_ ? key_buf_ : nullptr;
        d.system_key_path_size = key_ ? int32_t(sizeof key_buf_) : 0;
        d.system_media = &media_;
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        if (adjust) adjust(m_.get());
        draw_ = [this, draw] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 860));
            ImGui::Begin("##page", nullptr, ImGuiWindowFlags_NoDecoration);
            draw(m_.get(), &theme_);
            ImGui::End();
        };
        frame();
        frame();
    }
    void frame() { gui_->frame(draw_); }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    ShimRect rect(const char* name) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        return r;
    }
    std::string hover(const char* name) {
        ShimRect r = rect(name);
        gui_->pointer(r.x + r.w / 2, r.y + r.h / 2);
        for (int i = 0; i < 45; ++i) frame();
        std::string tip = headless_tooltip_text();
        gui_->pointer(-1, -1);
        frame();
        return tip;
    }
    float text_w(const char* s) { return ImGui::CalcTextSize(s).x; }
    // Lets a job the test started end and collects it, so none outlives its model.
    void finish_job() {
        if (!m_) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_->prep_busy && std::chrono::steady_clock::now() < deadline) {
            launcher_model_poll_prepare_disc(m_.get());
            if (m_->prep_busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // A retail BIOS waiting for the player's answer, with the image chosen.
    static void waiting_switch(LauncherModel* m) {
        m->host.bios_required = 1;
        m->builtin_bios_offered = 1;
        std::snprintf(m->bios_path, sizeof m->bios_path, "%s", "/bios/old.bin");
        std::snprintf(m->bios_pending_generate_path, sizeof m->bios_pending_generate_path, "%s", "/bios/retail.bin");
        m->bios_confirm_switch = 1;
        m->rom_loaded = 1;
        std::snprintf(m->rom_path, sizeof m->rom_path, "%s", "/games/disc.cue");
    }
    static void both_modals(LauncherModel* m, const LauncherTheme* t) {
        draw_bios_confirm_modal(m, t);
        draw_bios_play_modal(m, t);
    }

    LauncherHostJobs jobs_{};
    LauncherSystemMedia media_{};
    bool key_ = false;
    char key_buf_[128] = {};
    LauncherTheme theme_{};
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(BiosScreens, GenesisNeverOpensEitherQuestion) {
    open("SEGA GENESIS", "genesis", nullptr, both_modals);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
    EXPECT_FALSE(avail_system(m_.get()));
}

TEST_F(BiosScreens, ConfirmedSwitchStartsTheBuildWithTheOldBiosKept) {
    jobs_.bios_generate_supported = 1;
    jobs_.bios_prepare = bios_prepare_ok;
    open("PLAYSTATION", "psx", [](LauncherModel* m) {
        waiting_switch(m);
        m->host.setup_wizard = 1;
    }, both_modals);
    EXPECT_FLOAT_EQ(rect("Prepare BIOS").w, 200);
    ASSERT_TRUE(gui_->click("Prepare BIOS", draw_));
    EXPECT_EQ(m_->prep_busy, 1);
    EXPECT_STREQ(m_->bios_path, "/bios/retail.bin");
    EXPECT_STREQ(m_->bios_previous_path, "/bios/old.bin");
    EXPECT_EQ(m_->bios_rollback_pending, 1);
    EXPECT_EQ(m_->bios_confirm_switch, 0);
    frame();
    EXPECT_FALSE(drawn("Prepare BIOS")) << "the popup closes once its request is down";
    finish_job();
    EXPECT_STREQ(m_->bios_path, "/bios/retail.bin");
    EXPECT_EQ(m_->bios_rollback_pending, 0);
}

TEST_F(BiosScreens, ASwitchWhoseBuildCannotStartKeepsTheOldBios) {
    // The disc waits for a common key that is not set: the image preparation does not start.
    jobs_.bios_generate_supported = 1;
    jobs_.prepare_media = prepare_copy;
    key_ = true;
    open("PLAYSTATION", "psx", waiting_switch, both_modals);
    ASSERT_TRUE(gui_->click("Generate & rebuild…", draw_));
    EXPECT_EQ(m_->prep_busy, 0);
    EXPECT_STREQ(m_->bios_path, "/bios/old.bin");
    EXPECT_EQ(m_->bios_rollback_pending, 0);
    EXPECT_STREQ(m_->bios_previous_path, "");
    EXPECT_EQ(m_->bios_confirm_switch, 0);
}

TEST_F(BiosScreens, GenerateNeedsAPreparationAndAnImage) {
    struct Case {
        const char* name;
        bool prepare_op;
        bool image;
        const char* tip;
    } cases[] = {
        {"no preparation", false, true,
         "Generate is unavailable (project/SDK not found).\nLaunch from Ostrel Launcher, or run the game from its "
         "source tree (src/current)."},
        {"no image", true, false, "Select a disc image first"},
    };
    for (const Case& c : cases) {
        jobs_ = LauncherHostJobs{};
        jobs_.no_sidecar_files = 1;
        jobs_.bios_generate_supported = 1;
        if (c.prepare_op) jobs_.prepare_media = prepare_copy;
        const bool image = c.image;
        open("PLAYSTATION", "psx", [image](LauncherModel* m) {
            waiting_switch(m);
            m->rom_loaded = image;
            if (!image) m->rom_path[0] = '\0';
            std::snprintf(m->size_text, sizeof m->size_text, "%s", "--");  // the size text is not asked
        }, both_modals);
        ASSERT_TRUE(gui_->click("Generate & rebuild…", draw_)) << c.name;
        EXPECT_EQ(m_->bios_confirm_switch, 1) << c.name;
        EXPECT_STREQ(m_->bios_path, "/bios/old.bin") << c.name;
        EXPECT_EQ(squeeze(hover("Generate & rebuild…").c_str()), squeeze(c.tip)) << c.name;
    }
    // With both, the size text "--" does not hold the button back.
    jobs_.prepare_media = prepare_copy;
    open("PLAYSTATION", "psx", [](LauncherModel* m) {
        waiting_switch(m);
        std::snprintf(m->size_text, sizeof m->size_text, "%s", "--");
    }, both_modals);
    EXPECT_EQ(hover("Generate & rebuild…"), "");
}

TEST_F(BiosScreens, OpenBiosOrCancelAfterAWizardBuildReopensTheWizard) {
    for (const char* button : {"Use OpenBIOS", "Cancel"}) {
        open("PLAYSTATION", "psx", [](LauncherModel* m) {
            waiting_switch(m);
            m->host.setup_wizard = 1;
            m->setup_bios_kick = 1;
            m->setup_wizard_open = 0;
        }, both_modals);
        ASSERT_TRUE(gui_->click(button, draw_)) << button;
        EXPECT_EQ(m_->bios_confirm_switch, 0) << button;
        EXPECT_STREQ(m_->bios_pending_generate_path, "") << button;
        EXPECT_EQ(m_->setup_wizard_open, 1) << button;
        EXPECT_EQ(m_->setup_bios_kick, 0) << button;
        EXPECT_STREQ(m_->bios_path, std::string(button) == "Cancel" ? "/bios/old.bin" : "") << button;
    }
    // Outside a wizard build the wizard stays shut.
    open("PLAYSTATION", "psx", waiting_switch, both_modals);
    ASSERT_TRUE(gui_->click("Cancel", draw_));
    EXPECT_EQ(m_->setup_wizard_open, 0);
}

TEST_F(BiosScreens, PlayQuestionSwapsNothing) {
    jobs_.bios_generate_supported = 1;
    jobs_.bios_prepare = bios_prepare_ok;
    auto asked = [](LauncherModel* m) {
        waiting_switch(m);
        m->bios_confirm_switch = 0;
        m->bios_pending_generate_path[0] = '\0';
        m->host.setup_wizard = 1;
        m->bios_play_request = 1;
    };
    open("PLAYSTATION", "psx", asked, both_modals);
    EXPECT_FLOAT_EQ(rect("##bios_modal_selection").w, text_w("Current selection: /bios/old.bin"));
    ASSERT_TRUE(gui_->click("Cancel", draw_));
    EXPECT_EQ(m_->bios_play_request, 0);
    EXPECT_STREQ(m_->bios_path, "/bios/old.bin");
    EXPECT_EQ(m_->prep_busy, 0);
    frame();
    EXPECT_FALSE(drawn("Cancel"));

    open("PLAYSTATION", "psx", asked, both_modals);
    ASSERT_TRUE(gui_->click("Prepare BIOS", draw_));
    EXPECT_EQ(m_->bios_play_request, 0);
    EXPECT_EQ(m_->prep_busy, 1) << "the current selection is built";
    EXPECT_STREQ(m_->bios_path, "/bios/old.bin");
    EXPECT_STREQ(m_->bios_previous_path, "");
}

TEST_F(BiosScreens, FmvTrainingWaitsForAnImageAndForTheJob) {
    jobs_.pgo_optimize = pgo_ok;
    auto psx = [](const char* size, bool busy) {
        return [size, busy](LauncherModel* m) {
            m->host.bios_required = 1;
            m->builtin_bios_offered = 1;
            m->rom_loaded = 1;
            std::snprintf(m->rom_path, sizeof m->rom_path, "%s", "/games/disc.cue");
            std::snprintf(m->size_text, sizeof m->size_text, "%s", size);
            m->prep_busy = busy;
        };
    };
    open("PLAYSTATION", "psx", psx("--", false), panel_system_draw);
    ASSERT_TRUE(gui_->click("Optimize FMV Playback", draw_));
    EXPECT_EQ(m_->fmv_optimize_request, 0);
    EXPECT_EQ(hover("Optimize FMV Playback"), squeeze("Select a disc image first."));

    open("PLAYSTATION", "psx", psx("512.00 MB", true), panel_system_draw);
    ASSERT_TRUE(gui_->click("Optimize FMV Playback", draw_));
    EXPECT_EQ(m_->fmv_optimize_request, 0);
    EXPECT_EQ(hover("Optimize FMV Playback"), squeeze("A build job is already running."));
    m_->prep_busy = 0;

    open("PLAYSTATION", "psx", psx("512.00 MB", false), panel_system_draw);
    ASSERT_TRUE(gui_->click("Optimize FMV Playback", draw_));
    EXPECT_EQ(m_->fmv_optimize_request, 1);

    // Another console without a BIOS path ends its row after Browse.
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", [](LauncherModel* m) { m->host.bios_required = 1; }, panel_system_draw);
    EXPECT_TRUE(drawn("Browse"));
    EXPECT_FALSE(drawn("Optimize FMV Playback"));
    EXPECT_FALSE(drawn("Clear"));
}

// The host's key check: "good" files are taken into the key buffer.
char* s_key_target;
int key_check(const char* path, char* error, int size) {
    if (path[0] && !std::strstr(path, "good")) {
        std::snprintf(error, size_t(size), "%s", "Not a common key.");
        return 0;
    }
    std::snprintf(s_key_target, 128, "%s", path);
    return 1;
}

TEST_F(BiosScreens, KeysRowOfAWad) {
    jobs_.prepare_media = prepare_copy;
    media_.key_op = key_check;
    key_ = true;
    s_key_target = key_buf_;
    setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
    open("NINTENDO WII", "wii", [](LauncherModel* m) {
        launcher_model_start_prepare_disc(m, "/games/game.wad");  // waits for the key
    }, panel_system_draw);
    EXPECT_EQ(m_->prep_busy, 0);
    EXPECT_FLOAT_EQ(rect("##system_key_file").w, text_w("Not selected"));
    EXPECT_FLOAT_EQ(rect("##system_key_state").w, text_w("Required"));
    EXPECT_FALSE(drawn("##system_key_clear"));

    // A refused file: the reason is the tooltip, nothing is kept.
    ASSERT_TRUE(gui_->click("Select key file...", draw_));
    ASSERT_TRUE(g_picker.open);
    builtin_picker_finish("/keys/bad.bin");
    frame();
    EXPECT_TRUE(drawn("##system_key_rejected"));
    EXPECT_EQ(hover("##system_key_reason"), squeeze("Not a common key."));
    EXPECT_STREQ(key_buf_, "");
    EXPECT_EQ(m_->prep_busy, 0);

    // An accepted one: Ready, and the waiting WAD is prepared now.
    ASSERT_TRUE(gui_->click("Select key file...", draw_));
    builtin_picker_finish("/keys/good.bin");
    frame();
    EXPECT_FALSE(drawn("##system_key_rejected"));
    EXPECT_EQ(m_->prep_busy, 1);
    finish_job();
    frame();
    EXPECT_FLOAT_EQ(rect("##system_key_state").w, text_w("Ready"));
    EXPECT_FLOAT_EQ(rect("##system_key_file").w, text_w("good.bin"));
    EXPECT_STREQ(m_->prep_status, "Disc ready.");
    EXPECT_STREQ(m_->wad_path, "/games/game.wad");

    // Clear goes through the host's check and leaves the key missing.
    ASSERT_TRUE(gui_->click("##system_key_clear", draw_));
    EXPECT_STREQ(key_buf_, "");
    EXPECT_EQ(m_->system_key_ready, 0);
    frame();
    EXPECT_FLOAT_EQ(rect("##system_key_state").w, text_w("Required"));
}

TEST_F(BiosScreens, KeysRowNeedsTheHostsBuffer) {
    open("NINTENDO WII", "wii", [](LauncherModel* m) { m->host.needs_system_key = 1; }, panel_system_draw);
    EXPECT_FALSE(drawn("##system_keys_heading"));
    EXPECT_FALSE(drawn("Select key file..."));
}

}  // namespace
