// The first-run setup wizard over fake host jobs: its three forms, the BIOS and generate steps, the
// bottom row's finish rules and BIOS build, the error scroll, and the progress modal's Cancel.
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/prep_worker.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

int prepare_copy(const char* in, char* out, int size, char*, int) {
    std::snprintf(out, size_t(size), "%s", in);
    return 1;
}
int bios_prepare_ok(const char*, char*, int, PrepProgressFn, PrepJob*) { return 1; }

// A cancellable preparation that reports until it is told to stop, then waits for the test.
std::atomic<bool> s_release{false};
int prepare_until_cancelled(const char*, char*, int, char*, int, PrepReportFn report, PrepJob* job) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (report(job, "Converting tracks", 0.5f) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (!s_release && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

std::vector<std::string> s_sidecars;
void record_sidecars(void*, const char* media, const char* bios, const char*) {
    s_sidecars.push_back(std::string(media) + "|" + bios);
}

std::string squeeze(const char* s) {
    std::string out;
    for (; *s; ++s)
        if (*s != ' ') out += *s;
    return out;
}

class SetupWizard : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        jobs_.no_sidecar_files = 1;
        jobs_.save_sidecars = record_sidecars;
        s_sidecars.clear();
        s_release = false;
        g_picker = BuiltinPickerState();
    }
    void TearDown() override {
        s_release = true;
        finish_job();
        unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
        g_picker = BuiltinPickerState();
        g_th = nullptr;
    }
    void open(const char* console, const char* id, const std::function<void(LauncherModel*)>& adjust,
              float height = 880) {
        finish_job();
        gui_.reset();
        gui_ = std::make_unique<HeadlessGui>(1100, height);
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        d.console_name = console;
        d.console_id = id;
        d.jobs = &jobs_;
        d.setup_wizard = 1;
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        m_->setup_wizard_open = 1;
        if (adjust) adjust(m_.get());
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("root", nullptr, ImGuiWindowFlags_NoTitleBar);
            draw_setup_wizard_modal(m_.get(), &theme_);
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
    // Draws until the running job ends (the wizard's entry polls it).
    void run_job() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_->prep_busy && std::chrono::steady_clock::now() < deadline) {
            frames(1);
            if (m_->prep_busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(m_->prep_busy, 0);
    }
    void finish_job() {
        if (!m_) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_->prep_busy && std::chrono::steady_clock::now() < deadline) {
            launcher_model_poll_prepare_disc(m_.get());
            if (m_->prep_busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static void image(LauncherModel* m, const char* path = "/games/game.bin") {
        m->rom_loaded = 1;
        std::snprintf(m->rom_path, sizeof m->rom_path, "%s", path);
        std::snprintf(m->size_text, sizeof m->size_text, "%s", "1.00 MB (8 Mbit)");
        m->disc_verdict = 1;
    }

    LauncherHostJobs jobs_{};
    LauncherTheme theme_{};
    std::unique_ptr<HeadlessGui> gui_;
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(SetupWizard, ARunningJobShowsOnlyTheProgressModalWhichComesBack) {
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", [](LauncherModel* m) { m->prep_busy = 1; });
    EXPECT_TRUE(drawn("##setup_status"));
    EXPECT_FALSE(drawn("Setup required"));
    auto plain = draw_;
    draw_ = [&] {
        plain();
        ImGui::ClosePopupToLevel(0, false);
    };
    frames(1);
    draw_ = plain;
    frames(1);
    EXPECT_TRUE(drawn("##setup_status"));
    m_->prep_busy = 0;
}

TEST_F(SetupWizard, ModeByBuildAndBios) {
    struct Case {
        const char* name;
        bool prepare, needs_generate, bios_differs;
        const char* heading;
        bool finish, bios_action, generate;
    } cases[] = {
        {"ready build", true, false, false, "Confirm BIOS and ROM", true, false, false},
        {"other BIOS", true, false, true, "Rebuild required for this BIOS", false, true, false},
        {"other BIOS, game to build", true, true, true, "Rebuild required for this BIOS", false, false, true},
        {"nothing to build with", false, false, false, "Setup required", true, false, false},
        {"game to build", true, true, false, "Setup required", false, false, true},
    };
    for (const Case& c : cases) {
        jobs_.prepare_media = c.prepare ? prepare_copy : nullptr;
        jobs_.setup_required = c.needs_generate;
        const bool differs = c.bios_differs;
        open("NINTENDO ENTERTAINMENT SYSTEM", "nes", [differs](LauncherModel* m) {
            m->host.bios_required = 1;
            if (differs) {
                std::snprintf(m->bios_path, sizeof m->bios_path, "%s", "/bios/other.rom");
                m->bios_needs_generate = 1;
            }
        });
        EXPECT_TRUE(drawn(c.heading)) << c.name;
        EXPECT_EQ(drawn("##setup_finish"), c.finish) << c.name;
        EXPECT_EQ(drawn("##setup_bios_action"), c.bios_action) << c.name;
        EXPECT_EQ(drawn("##setup_generate"), c.generate) << c.name;
        EXPECT_TRUE(drawn("Quit")) << c.name;
    }
}

TEST_F(SetupWizard, FinishingByItselfOrByTheButton) {
    jobs_.prepare_media = prepare_copy;
    jobs_.setup_required = 1;
    // A generated GameCube game still asks to be confirmed.
    open("NINTENDO GAMECUBE", "gamecube", [](LauncherModel* m) {
        image(m, "/games/game.iso");
        m->media_ready = 1;
    });
    EXPECT_TRUE(drawn("##setup_finish"));
    EXPECT_EQ(m_->setup_wizard_open, 1);
    ASSERT_TRUE(gui_->click("##setup_finish", draw_));
    EXPECT_EQ(m_->setup_wizard_open, 0);
    ASSERT_EQ(s_sidecars.size(), 1u);
    EXPECT_EQ(s_sidecars[0], "/games/game.iso|");

    // Elsewhere a generated game finishes at once, with its sidecars written, unless a restart waits.
    s_sidecars.clear();
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", [](LauncherModel* m) {
        image(m);
        m->media_ready = 1;
        m->action = kActionRelaunch;
    });
    EXPECT_EQ(m_->setup_wizard_open, 1);
    m_->action = kActionNone;
    frames(1);
    EXPECT_EQ(m_->setup_wizard_open, 0);
    EXPECT_EQ(s_sidecars.size(), 1u);
}

TEST_F(SetupWizard, FinishButtonSaysWhatIsMissing) {
    struct Case {
        const char* name;
        std::function<void(LauncherModel*)> adjust;
        const char* tip;
    } cases[] = {
        {"no image", [](LauncherModel* m) { m->rom_loaded = 0; }, "Select a ROM first"},
        {"BIOS unchecked", [](LauncherModel* m) {
             image(m);
             m->host.bios_required = 1;
             m->bios_ok = 0;
         }, "BIOS check required"},
    };
    for (const Case& c : cases) {
        open("NINTENDO ENTERTAINMENT SYSTEM", "nes", c.adjust);
        EXPECT_EQ(hover("##setup_finish"), squeeze(c.tip)) << c.name;
        EXPECT_EQ(m_->setup_wizard_open, 1) << c.name;
    }
}

TEST_F(SetupWizard, NewErrorScrollsToTheEndTwice) {
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes", [](LauncherModel* m) { m->host.bios_required = 1; }, 300);
    ImGuiWindow* w = ImGui::FindWindowByName("First-run setup");
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->ScrollMax.y, 0) << "the wizard must be taller than its room";
    std::snprintf(m_->prep_error, sizeof m_->prep_error, "%s", "Disc prepare failed.");
    frames(1);
    EXPECT_EQ(m_->job_error_scroll, 1);
    frames(3);
    EXPECT_EQ(m_->job_error_scroll, 0);
    EXPECT_GT(w->Scroll.y, 0);
    // The same error again no longer moves the window.
    w->Scroll.y = 0;
    frames(3);
    EXPECT_EQ(w->Scroll.y, 0);
    // A new one does.
    std::snprintf(m_->prep_error, sizeof m_->prep_error, "%s", "BIOS prepare failed.");
    frames(3);
    EXPECT_GT(w->Scroll.y, 0);
    m_->prep_error[0] = '\0';
    frames(1);
    EXPECT_STREQ(m_->job_error_seen, "");
}

TEST_F(SetupWizard, BiosStepByFamily) {
    open("PLAYSTATION", "psx", [](LauncherModel* m) {
        m->host.bios_required = 1;
        m->builtin_bios_offered = 1;
    });
    EXPECT_TRUE(drawn("1. PlayStation BIOS (optional)"));
    ShimRect r{};
    ASSERT_TRUE(shim_item_rect("##setup_bios_path", &r));
    EXPECT_FLOAT_EQ(r.w, ImGui::CalcTextSize("OpenBIOS").x);
    ASSERT_TRUE(gui_->click("##setup_bios_openbios", draw_));
    EXPECT_EQ(hover("##setup_bios_openbios"), squeeze("OpenBIOS is already selected."));

    open("GAME BOY ADVANCE", "gba", [](LauncherModel* m) { m->host.bios_required = 1; });
    EXPECT_TRUE(drawn("1. GBA BIOS (required)"));
    ShimRect head{};
    ASSERT_TRUE(shim_item_rect("##setup_image_heading", &head));
    EXPECT_FLOAT_EQ(head.w, ImGui::CalcTextSize("2. ROM image").x);
    EXPECT_FALSE(drawn("##setup_bios_openbios"));
}

TEST_F(SetupWizard, BiosBuildFromTheWizardComesBackToIt) {
    jobs_.bios_generate_supported = 1;
    jobs_.bios_prepare = bios_prepare_ok;
    auto other_bios = [](LauncherModel* m) {
        image(m);
        m->host.bios_required = 1;
        m->builtin_bios_offered = 1;
        std::snprintf(m->bios_path, sizeof m->bios_path, "%s", "/bios/retail.bin");
        m->bios_needs_generate = 1;
    };
    open("PLAYSTATION", "psx", other_bios);
    EXPECT_TRUE(drawn("Prepare this BIOS"));
    ASSERT_TRUE(gui_->click("##setup_bios_action", draw_));
    run_job();
    EXPECT_EQ(m_->setup_wizard_open, 1) << "back once the build ended";
    EXPECT_EQ(m_->setup_bios_kick, 0);
    EXPECT_STREQ(m_->prep_status, "BIOS ready.");

    // Without any way to build, the button says why.
    jobs_ = LauncherHostJobs{};
    jobs_.no_sidecar_files = 1;
    jobs_.bios_generate_supported = 1;
    open("PLAYSTATION", "psx", other_bios);
    EXPECT_EQ(hover("##setup_bios_action"), squeeze("Generate is unavailable (project/SDK not found)"));
    EXPECT_TRUE(drawn("##setup_use_openbios"));
}

TEST_F(SetupWizard, GenerateStepPicksADumpOrWorksInPlace) {
    jobs_.prepare_media = prepare_copy;
    jobs_.setup_required = 1;
    setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
    open("PLAYSTATION", "psx", nullptr);
    EXPECT_TRUE(drawn("2. Generate from disc"));
    ASSERT_TRUE(gui_->click("##setup_generate", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select disc (.cue/.bin/.car)");
    builtin_picker_finish("/games/disc.cue");
    EXPECT_EQ(m_->prep_busy, 1);
    run_job();
    EXPECT_STREQ(m_->rom_path, "/games/disc.cue");

    // In place, a retail BIOS is needed first when the build has no OpenBIOS.
    jobs_.generate_in_place = 1;
    open("PLAYSTATION", "psx", [](LauncherModel* m) {
        image(m, "/games/disc.cue");
        m->host.bios_required = 1;
        m->builtin_bios_offered = 0;
        m->bios_ok = 0;
    });
    EXPECT_TRUE(drawn("3. Generate from disc"));
    EXPECT_EQ(hover("##setup_generate"), squeeze("Select a PlayStation BIOS first"));
}

TEST_F(SetupWizard, ProgressModalCancelsTheOriginalImagePreparation) {
    jobs_.prepare_media_report = prepare_until_cancelled;
    jobs_.prepare_cancellable = 1;
    open("NINTENDO WII", "wii", nullptr);
    launcher_model_start_prepare_disc(m_.get(), "/games/original.iso");
    ASSERT_EQ(m_->prep_busy, 1);
    frames();
    EXPECT_TRUE(drawn("##setup_status"));
    ASSERT_TRUE(gui_->click("Cancel", draw_));
    frames(1);
    EXPECT_TRUE(drawn("##setup_canceling"));
    EXPECT_FALSE(drawn("Cancel"));
    s_release = true;
    run_job();
    EXPECT_STREQ(m_->prep_status, "Game image preparation canceled.");
    EXPECT_STREQ(m_->prep_error, "");
}

}  // namespace
