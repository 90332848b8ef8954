// The PlayStation players' pads over a fake pad table and a test input.ini: the per-frame sync and
// the launch preparation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "launcher/binding/binds.h"
#include "launcher/binding/pad_binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "tests/launcher/binding_fixture.h"
#include "tests/launcher/model_fixture.h"

namespace {

class PsxPadSources : public BindingFiles {
protected:
    void SetUp() override {
        BindingFiles::SetUp();
        use_path(dir_ + "/keybinds.ini");
        input_ = dir_ + "/input.ini";
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
        m_->profile = &kSystemProfilePsx;
        m_->host.player_count = 2;
        for (int p = 0; p < kLauncherPlayers; ++p) m_->settings.source[p] = 1;
    }
    void TearDown() override {
        for (ConnectedPad& p : vui::g_pads) p = ConnectedPad{};
        BindingFiles::TearDown();
    }
    static void pad(int i, int id, const char* name, const char* guid) {
        vui::g_pads[i] = ConnectedPad{};
        vui::g_pads[i].instance_id = id;
        std::snprintf(vui::g_pads[i].name, sizeof vui::g_pads[i].name, "%s", name);
        std::snprintf(vui::g_pads[i].guid, sizeof vui::g_pads[i].guid, "%s", guid);
    }
    void gamepad(int p, const char* key = "", const char* label = "") {
        m_->settings.source[p] = 2;
        std::snprintf(m_->settings.gamepad_guid[p], sizeof m_->settings.gamepad_guid[p], "%s", key);
        std::snprintf(m_->source_label[p], sizeof m_->source_label[p], "%s", label);
    }
    std::string input() const { return test_read_file(input_); }

    std::string input_;
    std::unique_ptr<LauncherModel> m_;
};

TEST_F(PsxPadSources, SyncGivesPadsToPlayersWithout) {
    pad(0, 7, "Pad A", "aaaa");
    gamepad(0, "aaaa");
    gamepad(1);
    launcher_binds_sync_psx_pad_sources(m_.get(), 1);
    EXPECT_STREQ(m_->settings.gamepad_guid[1], "aaaa");  // every pad held: the first one
    EXPECT_EQ(m_->resolved_pad[1], 7);

    m_->settings.gamepad_guid[0][0] = '\0';
    pad(1, 8, "Pad B", "bbbb");
    gamepad(1, "aaaa");
    launcher_binds_sync_psx_pad_sources(m_.get(), 2);
    EXPECT_STREQ(m_->settings.gamepad_guid[0], "bbbb");  // player 2 comes later but holds A
    EXPECT_STREQ(m_->source_label[0], "Pad B");

    gamepad(1, "aaaa", "Old name");  // a connected pad's new name is learnt
    launcher_binds_sync_psx_pad_sources(m_.get(), 2);
    EXPECT_STREQ(m_->source_label[1], "Pad A");
    EXPECT_NE(input().find("[gamepads]\naaaa = Pad A\n"), std::string::npos) << input();
}

TEST_F(PsxPadSources, SyncWithoutPadsUsesRememberedMaps) {
    test_write_file(input_, "ls_up = lefty-\n[gamepads]\nk1 = Stick\n0123456789abcdef = Gamepad\n");
    gamepad(0);
    gamepad(1);
    launcher_binds_sync_psx_pad_sources(m_.get(), 0);
    EXPECT_STREQ(m_->settings.gamepad_guid[0], "k1");
    EXPECT_STREQ(m_->source_label[0], "Stick");
    EXPECT_STREQ(m_->settings.gamepad_guid[1], "0123456789abcdef");
    EXPECT_STREQ(m_->source_label[1], "Controller \xE2\x80\xA6" "89abcdef");
    EXPECT_EQ(m_->resolved_pad[1], 0);

    char out[64];
    struct Label {
        const char* key;
        const char* want;
    } labels[] = {{"", "Controller"}, {"k2", "Controller k2"}, {"0123456789abcdef", "Controller \xE2\x80\xA6" "89abcdef"}};
    for (const Label& l : labels) {
        psx_fallback_pad_label(l.key, out);
        EXPECT_STREQ(out, l.want) << l.key;
    }
}

TEST_F(PsxPadSources, SyncKeepsTheLabelForAnUnnamedOrSamePad) {
    struct Case {
        const char* pad_name;
        const char* label;
    } cases[] = {{"", "Mine"}, {"Same", "Same"}};
    for (const Case& c : cases) {
        vui_pad_binds_unload();
        test_write_file(input_, "ls_up = lefty-\n");
        pad(0, 9, c.pad_name, "cccc");
        gamepad(0, "cccc", c.label);
        launcher_binds_sync_psx_pad_sources(m_.get(), 1);
        EXPECT_EQ(m_->resolved_pad[0], 9);
        EXPECT_STREQ(m_->source_label[0], c.label);
        EXPECT_EQ(input(), "ls_up = lefty-\n") << c.pad_name;  // nothing remembered
    }
}

TEST_F(PsxPadSources, PrepareSavesEveryGamepadPlayer) {
    pad(0, 7, "Pad A", "aaaa");
    pad(1, 8, "Pad B", "bbbb");
    gamepad(0);
    gamepad(1, "aaaa", "Gamepad");
    m_->settings.deadzone[0] = 250;
    m_->settings.deadzone[1] = -5;
    launcher_binds_prepare_psx_launch(m_.get(), 2);
    EXPECT_STREQ(m_->settings.gamepad_guid[0], "aaaa");  // only earlier players count
    const std::string s = input();
    EXPECT_NE(s.find("[gamepads]\naaaa = Pad A\n"), std::string::npos) << s;
    EXPECT_NE(s.find("[mapping.aaaa]\ndeadzone  = 0\nname_custom = 0\n"), std::string::npos) << s;  // the later save
    EXPECT_STREQ(m_->source_label[1], "Pad A");

    vui_pad_binds_unload();
    test_write_file(input_, "ls_up = lefty-\n");
    m_->settings.source[1] = 1;
    m_->settings.deadzone[0] = 250;
    launcher_binds_prepare_psx_launch(m_.get(), 2);
    EXPECT_NE(input().find("[mapping.aaaa]\ndeadzone  = 100\n"), std::string::npos) << input();

    vui_pad_binds_unload();
    test_write_file(input_, "ls_up = lefty-\n");
    m_->profile = &kSystemProfilePs2;
    launcher_binds_prepare_psx_launch(m_.get(), 2);
    EXPECT_EQ(input(), "ls_up = lefty-\n");  // "ps2" prepares nothing
}

}  // namespace
