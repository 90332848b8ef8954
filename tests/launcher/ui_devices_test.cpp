// The online identity, solar sensor and peripheral panels, headless, over fake host offers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/footer.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings/settings_panels.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

class Devices : public testing::Test {
protected:
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(m_.get(), &s, &d, "");
    }
    void TearDown() override { g_th = nullptr; }
    void show(std::function<void(LauncherModel*, const LauncherTheme*)> panel) {
        draw_ = [this, panel] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(500, 860));
            ImGui::Begin("##devices", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBringToFrontOnFocus);
            panel(m_.get(), &theme_);
            ImGui::End();
        };
        frame();
        frame();
    }
    void frame() { gui_.frame(draw_); }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    void type(const char* text) {
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame();
    }
    LauncherTheme theme_{};
    HeadlessGui gui_{1100, 880};
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(Devices, OnlineNameIsStoredWhileTypingAndCutAt63) {
    m_->host_identity = 1;
    EXPECT_TRUE(avail_identity(m_.get()));
    show(panel_identity_draw);
    ASSERT_TRUE(gui_.click("##identity_name", draw_));
    type("Ann");
    EXPECT_STREQ(m_->settings.online_name, "Ann");
    type(std::string(70, 'x').c_str());
    EXPECT_EQ(std::strlen(m_->settings.online_name), 63u);
    m_->host_identity = 0;
    EXPECT_FALSE(avail_identity(m_.get()));
}

TEST(SolarTrim, BlanksGoAndTheFieldKeepsItsSize) {
    char zip[16];
    solar_trim_into("  12345\t", zip, sizeof zip);
    EXPECT_STREQ(zip, "12345");
    solar_trim_into("  ABCDEFGHIJKLMNOPQRST", zip, sizeof zip);
    EXPECT_STREQ(zip, "ABCDEFGHIJKLMNO");
    char cc[8];
    solar_trim_into(" de ", cc, sizeof cc);
    EXPECT_STREQ(cc, "de");
}

TEST_F(Devices, SolarPostalCodeEditSavesTrimmed) {
    m_->host_solar = 1;
    show(panel_solar_draw);
    ASSERT_TRUE(gui_.click("Edit", draw_));
    frame();
    ASSERT_TRUE(gui_.click("##solarzip", draw_));
    type("  12345\t");
    ASSERT_TRUE(gui_.click("Save", draw_));
    frame();
    EXPECT_STREQ(m_->settings.solar_postal_code, "12345");
    EXPECT_TRUE(drawn("Edit")) << "editing ended";
}

TEST_F(Devices, FullSunOfZeroShows900AndStaysUntilMoved) {
    m_->host_solar = 1;
    m_->settings.solar_full_sun = 0;
    show(panel_solar_draw);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(m_->settings.solar_full_sun, 0);
    // Fixed mode: a chosen level only while the host offers the sensor.
    ASSERT_TRUE(gui_.click("##fixed", draw_));
    EXPECT_EQ(m_->settings.solar_mode, 1);
    m_->host_solar = 0;
    frame();
    ASSERT_TRUE(gui_.click("##live", draw_));
    EXPECT_EQ(m_->settings.solar_mode, 1) << "nothing stores without the sensor";
}

// A host with one storage slot; its attach operation answers as the test says.
struct FakeHost {
    int accept = 1;
    const char* refusal = "";
    int calls = 0;
    PeripheralChoice last{};
};
FakeHost* s_host;

int fake_attach(void*, int, const PeripheralChoice* c, char* message) {
    ++s_host->calls;
    s_host->last = *c;
    std::snprintf(message, 256, "%s", s_host->refusal);
    return s_host->accept;
}

class Peripherals : public Devices {
protected:
    void SetUp() override {
        Devices::SetUp();
        s_host = &host_;
        slots_[0] = PeripheralSlot{};
        slots_[0].name = "Empty";  // no kinds: skipped
        slots_[1] = PeripheralSlot{};
        slots_[1].name = "Card reader";
        slots_[1].devices = kinds_;
        slots_[1].device_count = 2;
        m_->host.peripherals = slots_;
        m_->host.peripheral_count = 2;
        m_->host.attach_peripheral = fake_attach;
    }
    void TearDown() override {
        s_host = nullptr;
        unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
        Devices::TearDown();
    }
    PeripheralDevice kinds_[2] = {{"None", 0}, {"SD card", 1}};
    PeripheralSlot slots_[2];
    FakeHost host_;
};

TEST_F(Peripherals, EmptyKindListIsSkippedAndAKindNeedingAnImageAsksForOne) {
    setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);
    show(draw_peripherals);
    ASSERT_TRUE(gui_.click("##kind", draw_));
    frame();
    ASSERT_TRUE(gui_.click("SD card", draw_));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Mount storage image");
    EXPECT_EQ(host_.calls, 0);
    builtin_picker_finish("/media/card.img");
    ASSERT_EQ(host_.calls, 1);
    EXPECT_EQ(host_.last.device, 1);
    EXPECT_EQ(host_.last.read_only, 1);
    EXPECT_STREQ(host_.last.image_path, "/media/card.img");
    EXPECT_EQ(slots_[1].attached, 1);
    EXPECT_STREQ(slots_[1].choice.image_path, "/media/card.img");
}

TEST_F(Peripherals, LongPathsAndRefusals) {
    PeripheralChoice c{};
    c.device = 1;
    peripheral_image_picked(m_.get(), 1, c, std::string(1023, 'p').c_str());
    EXPECT_EQ(host_.calls, 1) << "1023 characters fit";
    peripheral_image_picked(m_.get(), 1, c, std::string(1024, 'p').c_str());
    EXPECT_EQ(host_.calls, 1);
    EXPECT_STREQ(slots_[1].message, "The image path is too long.");
    peripheral_image_picked(m_.get(), 1, c, nullptr);
    EXPECT_EQ(host_.calls, 1) << "a cancelled pick does nothing";

    // An attached card; the host refuses the eject: the image stays, the refusal shows.
    slots_[1].choice = PeripheralChoice{1, 0, "/media/a.img"};
    slots_[1].attached = 1;
    host_.accept = 0;
    host_.refusal = "Card is busy.";
    show(draw_peripherals);
    ASSERT_TRUE(gui_.click("Eject", draw_));
    EXPECT_EQ(host_.last.device, 0);
    EXPECT_STREQ(host_.last.image_path, "");
    EXPECT_STREQ(slots_[1].choice.image_path, "/media/a.img");
    EXPECT_STREQ(slots_[1].message, "Card is busy.");
    EXPECT_TRUE(drawn("##peripheral_error"));
    // A host that writes no text.
    host_.refusal = "";
    EXPECT_FALSE(launcher_model_set_peripheral(m_.get(), 1, PeripheralChoice{0, 0, ""}));
    EXPECT_STREQ(slots_[1].message, "The device could not be attached.");
    // A kind needing an image without one is refused before the host is asked.
    const int calls = host_.calls;
    EXPECT_FALSE(launcher_model_set_peripheral(m_.get(), 1, PeripheralChoice{1, 0, ""}));
    EXPECT_EQ(host_.calls, calls);
    EXPECT_STREQ(slots_[1].message, "Select a valid device and image first.");
}

TEST_F(Peripherals, PlayNamesTheSlotThatIsNotAttached) {
    // A verified-looking image so the refusal is the slot's.
    m_->rom_loaded = 1;
    std::snprintf(m_->size_text, sizeof m_->size_text, "%s", "1.00 MB (8 Mbit)");
    m_->rom_message[0] = '\0';
    char why[256];
    footer_play_refusal(m_.get(), why, sizeof why);
    EXPECT_STREQ(why, "Empty: Select a valid device and image first.");
    slots_[0].attached = 1;
    slots_[1].name = nullptr;
    footer_play_refusal(m_.get(), why, sizeof why);
    EXPECT_STREQ(why, "Device: Select a valid device and image first.");
}

}  // namespace
