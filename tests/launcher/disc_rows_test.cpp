// The disc check list's header and image rows, from a fake host disc check through the model's
// verification, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/game/disc_checks.h"
#include "launcher/ui/imgui_shim.h"
#include "tests/launcher/imgui_headless.h"

namespace {

// Tests fill this record, then check() runs the model's verification against a profile, which
// reaches fake_verify and copies the record out, and draws the verdict block twice. The assertions
// then ask for drawn items by name or read the model. SetUp clears the record, so a test starts
// from zeros; within a test, a changed field counts from the next check() on.
DiscVerifyResult s_result;
// Returns 1 for failing discs too: the outcome travels in the copied record, not in the return
// value.
int fake_verify(void*, const char*, DiscVerifyResult* out) {
    *out = s_result;
    return 1;
}

class DiscRows : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        s_result = DiscVerifyResult{};
        m_ = std::make_unique<LauncherModel>();
        m_->host.verify_media = fake_verify;
        m_->rom_loaded = 1;
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/games/disc.cue");
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(420, 860));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoTitleBar);
            draw_verdict_block(m_.get(), &theme_, 380, false, false);
            ImGui::End();
        };
    }
    // g_th points into the fixture, so it is cleared before theme_ is destroyed.
    void TearDown() override { g_th = nullptr; }
    void check(const LauncherSystemProfile* profile) {
        m_->profile = profile;
        run_verify(m_.get());
        gui_.frame(draw_);
        gui_.frame(draw_);
    }
    // The rectangle is needed for the call alone; whether the name was found is the answer.
    bool drawn(const std::string& name) {
        ShimRect r;
        return shim_item_rect(name.c_str(), &r);
    }
    LauncherTheme theme_{};
    HeadlessGui gui_{1100, 880};
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(DiscRows, HeaderRowFollowsTheHostsCheck) {
    for (int ok : {1, 0}) {
        s_result = DiscVerifyResult{};
        // With ok 1 the verdict is 1 and the row reads OK; with ok 0 it is 2 and reads Mismatch.
        s_result.verdict = ok ? 1 : 2;
        s_result.header_ok = ok;
        std::snprintf(s_result.serial, sizeof s_result.serial, "%s", "SLUS-00001");
        check(&kSystemProfilePsx);
        EXPECT_EQ(m_->disc_header_ok, ok);
        EXPECT_TRUE(drawn("row:ISO header"));
        EXPECT_TRUE(drawn(ok ? "OK" : "Mismatch")) << ok;
        EXPECT_FALSE(drawn("##disc_image_mismatch"));
    }
    // Before a disc is chosen the header row is a dash.
    m_->rom_loaded = 0;
    check(&kSystemProfilePsx);
    EXPECT_TRUE(drawn("row:ISO header"));
    EXPECT_FALSE(drawn("Mismatch"));
}

TEST_F(DiscRows, AnotherImageThanTheBuildsFailsWithItsOwnRow) {
    s_result.verdict = 3;
    s_result.image_mismatch = 1;
    check(&kSystemProfilePsx);
    EXPECT_TRUE(drawn("##disc_image_mismatch"));
    // The same flag on a disc that passed draws no such row.
    s_result.verdict = 2;
    check(&kSystemProfilePsx);
    EXPECT_FALSE(drawn("##disc_image_mismatch"));
}

TEST_F(DiscRows, RegionAndImageProfilesListThoseTwo) {
    s_result.verdict = 1;
    s_result.header_ok = 1;
    std::snprintf(s_result.region, sizeof s_result.region, "%s", "NTSC-J");
    check(&kSystemProfileGameCube);
    EXPECT_TRUE(drawn("row:Region"));
    EXPECT_TRUE(drawn("NTSC-J"));
    EXPECT_TRUE(drawn("Matches"));
    EXPECT_FALSE(drawn("row:Serial"));
    EXPECT_FALSE(drawn("row:ISO header"));
    EXPECT_FALSE(drawn("row:SBI File"));
    // Verdict and region stay as they were, so header_ok alone turns Matches into Mismatch.
    s_result.header_ok = 0;
    check(&kSystemProfileGameCube);
    EXPECT_TRUE(drawn("Mismatch"));
}

TEST_F(DiscRows, TracksRowWithOnlyAMountMessage) {
    m_->host.netplay_enabled = 1;
    s_result.verdict = 2;
    std::snprintf(s_result.mount_message, sizeof s_result.mount_message, "%s", "Track 2 is missing.");
    check(&kSystemProfilePsx);
    EXPECT_TRUE(drawn("row:Tracks"));
    EXPECT_STREQ(m_->disc_mount_message, "Track 2 is missing.");
    // The model has to take over the empty message as well, or the old text would keep the row.
    s_result.mount_message[0] = '\0';
    check(&kSystemProfilePsx);
    EXPECT_FALSE(drawn("row:Tracks")) << "no count and no message: no row";
}

}  // namespace
