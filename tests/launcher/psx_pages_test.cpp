// The PlayStation settings pages over a fake provider: card columns, option sections and headings,
// and the two picture presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/psx_settings.h"
#include "launcher/ui/settings_rows.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/psx_fake_provider.h"

namespace {

constexpr const char* kRuntime = "psx.runtime.settings";

void add_runtime(FakeProvider& p) {
    const char* rows[16][2];
    for (int i = 0; i < 16; ++i) {
        rows[i][0] = kPsxPreset[i].key;
        rows[i][1] = kPsxPreset[i].faithful;
    }
    fake_psx_runtime(p, rows, 16);
}

class PsxPages : public testing::Test {
protected:
    void SetUp() override {
        m_ = std::make_unique<LauncherModel>();
        m_->profile = &kSystemProfilePsx;
        m_->rom_loaded = 1;
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/discs/game.cue");
        m_->rom_state = kVerdictVerified;
        m_->host.renderer_choice = 1;
        m_->settings.renderer_index = 1;
        m_->host.mod_provider = &fake_.table;
        add_runtime(fake_);
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
    }
    void TearDown() override { g_th = nullptr; }
    void body() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(width_, 1400));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        draw_psx_settings_page(m_.get(), &theme_, page_);
        ImGui::End();
    }
    void draw() {
        gui_.frame([&] { body(); });
        gui_.frame([&] { body(); });
    }
    bool click(const char* name) {
        return gui_.click(name, [&] { body(); });
    }
    static ShimRect rect(const std::string& name) {
        ShimRect r{-1, -1, 0, 0};
        shim_item_rect(name.c_str(), &r);
        return r;
    }
    static bool inside(const std::string& item, const std::string& card) {
        const ShimRect a = rect(item), c = rect(card);
        return a.x >= 0 && c.x >= 0 && a.x >= c.x && a.y >= c.y && a.x + a.w <= c.x + c.w + 1 && a.y + a.h <= c.y + c.h + 1;
    }
    void set_all(bool best) {
        for (const PsxPresetValue& row : kPsxPreset) {
            FakeOption* o = fake_.option(kRuntime, "display", row.key);
            o->value = best ? row.best : row.faithful;
        }
        fake_.option(kRuntime, "display", "video.internal_resolution")->value = best ? "4x" : "1x";
    }
    const char* current_name() {
        static const char* const names[] = {"Custom", "Faithful", "Best"};
        return names[psx_current_preset(m_.get())];
    }

    FakeProvider fake_;
    std::unique_ptr<LauncherModel> m_;
    LauncherTheme theme_{};
    float width_ = 1000;
    int page_ = 1;
    HeadlessGui gui_{1700, 1400};
};

TEST_F(PsxPages, CardColumnsFollowTheWidth) {
    struct Case {
        float width;
        int columns;
    } cases[] = {{1000, 2}, {700, 1}, {1600, 3}};
    for (const Case& c : cases) {
        width_ = c.width;
        draw();
        const ShimRect disp = rect("card:Display"), image = rect("card:Image"), fx = rect("card:Effects"),
                       hacks = rect("card:Hacks");
        ASSERT_GE(disp.x, 0) << c.width;
        ASSERT_GE(image.x, 0) << c.width;
        ASSERT_GE(fx.x, 0) << c.width;
        ASSERT_GE(hacks.x, 0) << "the heading gets a card of its own";
        switch (c.columns) {
        case 1:  // Display above Image in one cell, Effects in the next row
            EXPECT_FLOAT_EQ(image.x, disp.x);
            EXPECT_GT(image.y, disp.y + disp.h - 1);
            EXPECT_FLOAT_EQ(fx.x, disp.x);
            EXPECT_GT(fx.y, image.y + image.h - 1);
            EXPECT_GT(hacks.y, fx.y + fx.h - 1);
            break;
        case 2:  // Display beside Image, which stands above Effects; the heading starts the next row
            EXPECT_GT(image.x, disp.x + disp.w - 1);
            EXPECT_FLOAT_EQ(fx.x, image.x);
            EXPECT_GT(fx.y, image.y + image.h - 1);
            EXPECT_FLOAT_EQ(hacks.x, disp.x);
            EXPECT_GT(hacks.y, std::max(disp.y + disp.h, fx.y + fx.h) - 1);
            break;
        case 3:
            EXPECT_GT(image.x, disp.x + disp.w - 1);
            EXPECT_GT(fx.x, image.x + image.w - 1);
            EXPECT_FLOAT_EQ(fx.y, disp.y);
            EXPECT_FLOAT_EQ(hacks.x, disp.x);
            break;
        }
    }
    EXPECT_TRUE(inside("opt:video.widescreen_hack", "card:Hacks"));
    EXPECT_TRUE(inside("opt:video.texture_lod", "card:Image"));
    EXPECT_TRUE(inside("opt:video.bloom", "card:Effects"));
    EXPECT_TRUE(inside("opt:video.geometry_correction", "card:Display")) << "Picture rows lead the Display card";
    EXPECT_LT(rect("opt:video.hidden_thing").x, 0) << "hidden options are not drawn";
    EXPECT_FALSE(g_psx_compact_settings) << "cleared after the page";
}

TEST_F(PsxPages, PgxpOptionsFollowThePgxpFeature) {
    // Without a "pgxp" feature: no PGXP page, the tuning rows sit in the Display card and the
    // compact display form carries the CPU add-on.
    EXPECT_FALSE(psx_has_pgxp_page(m_.get()));
    draw();
    EXPECT_TRUE(inside("opt:video.pgxp_tolerance", "card:Display"));
    EXPECT_TRUE(inside("group:psx.enhancement.pgxp/pgxp-cpu", "card:Display"));
    EXPECT_EQ(psx_runtime_rows(m_.get(), "display", "Display", nullptr, false), 1);

    fake_.add(kRuntime, "pgxp", "PGXP").options.push_back(fake_option("pgxp.vertex_cache", "true"));
    EXPECT_TRUE(psx_has_pgxp_page(m_.get()));
    EXPECT_EQ(psx_runtime_rows(m_.get(), "display", "Display", nullptr, false), 0);
    EXPECT_EQ(psx_runtime_rows(m_.get(), "display", "PGXP tuning", nullptr, false), 1);
    draw();
    EXPECT_LT(rect("opt:video.pgxp_tolerance").x, 0) << "not on the Display page any more";
    EXPECT_LT(rect("group:psx.enhancement.pgxp/pgxp-cpu").x, 0);
    page_ = 2;
    draw();
    EXPECT_TRUE(inside("opt:pgxp.vertex_cache", "card:PGXP"));
    EXPECT_TRUE(inside("opt:video.pgxp_tolerance", "card:PGXP"));
    EXPECT_TRUE(inside("group:psx.enhancement.pgxp/pgxp-cpu", "card:PGXP CPU"));
}

TEST_F(PsxPages, OptionSectionsAndHeadings) {
    struct Case {
        const char* key;
        const char* section;
    } cases[] = {
        {"audio.reverb", "Audio"},          {"controller.analog", "Input"},
        {"video.perspective_texturing", "Picture"}, {"video.fast_boot", "System"},
        {"runtime.cd_speed", "System"},     {"memcard.autosave", "System"},
        {"video.dithering", "Image"},       {"video.fov_scale", "Image"},
        {"video.bloom", "Effects"},         {"misc.anything", "Effects"},
    };
    FakeFeature& g = fake_.features[1];
    for (const Case& c : cases) {
        g.options = {fake_option(c.key, "0", "", 2)};
        EXPECT_EQ(psx_runtime_rows(m_.get(), "general", c.section, nullptr, false), 1) << c.key;
        for (const char* other : {"Audio", "Input", "Picture", "System", "Image", "Effects", "Display"})
            if (std::strcmp(other, c.section) != 0) {
                EXPECT_EQ(psx_runtime_rows(m_.get(), "general", other, nullptr, false), 0) << c.key << " " << other;
            }
    }
    // Groups naming the feature itself are no headings; the others, once each, in order.
    g.name = "General";
    g.group = "Core";
    g.options = {fake_option("a", "0", "Speed"),  fake_option("b", "0", "General"),
                 fake_option("c", "0", "Core"),   fake_option("d", "0", "Memory"),
                 fake_option("e", "0", "Speed"),  fake_option("f", "0", "Hidden", 0, {}, true)};
    EXPECT_EQ(psx_page_headings(m_.get(), "general"), (std::vector<std::string>{"Speed", "Memory"}));
    EXPECT_EQ(psx_runtime_rows(m_.get(), "general", nullptr, "Speed", false), 2);
    EXPECT_EQ(psx_runtime_rows(m_.get(), "general", "Effects", nullptr, false), 2) << "b and c are ungrouped";
    EXPECT_TRUE(psx_page_headings(m_.get(), "missing").empty());
}

TEST_F(PsxPages, PresetsApplyTheOfferedRows) {
    // A dithering choice without "fine" drops that row; the others apply.
    fake_.option(kRuntime, "display", "video.dithering")->choices = {"off", "on"};
    FakeOption dithering = *fake_.option(kRuntime, "display", "video.dithering");
    EXPECT_FALSE(psx_preset_entry(m_.get(), kPsxPreset[6], nullptr, nullptr));
    m_->settings.display_aspect = 1;
    m_->settings.smooth_motion = 1;
    draw();
    ASSERT_TRUE(click("psx:Best"));
    EXPECT_EQ(fake_.log.size(), 16u) << "15 table rows and the runtime resolution";
    EXPECT_EQ(fake_.value("display", "video.dithering"), "on");
    EXPECT_EQ(fake_.value("display", "video.texture_filtering"), "bilinear");
    EXPECT_EQ(fake_.value("display", "video.internal_resolution"), "4x");
    EXPECT_EQ(m_->settings.display_aspect, 0);
    EXPECT_EQ(m_->settings.smooth_motion, 0);
    EXPECT_STREQ(current_name(), "Best");

    // Every value Faithful but the aspect: Custom.
    *fake_.option(kRuntime, "display", "video.dithering") = dithering;
    set_all(false);
    EXPECT_STREQ(current_name(), "Faithful");
    m_->settings.display_aspect = 1;
    EXPECT_STREQ(current_name(), "Custom");
    m_->settings.display_aspect = 0;
    m_->settings.renderer_index = 0;
    EXPECT_STREQ(current_name(), "Custom") << "the presets choose renderer 1";
}

TEST_F(PsxPages, PresetsUseTheHostResolutionList) {
    static const char* const labels[] = {"Native", "1080p"};
    static const int32_t values[] = {1, 1080};
    m_->host.supersampling_supported = 1;
    m_->host.resolution_labels = labels;
    m_->host.resolution_values = values;
    m_->host.resolution_count = 2;
    EXPECT_TRUE(psx_native_resolution_preset(m_.get()));
    for (bool best : {true, false}) {
        fake_.log.clear();
        psx_apply_preset(m_.get(), best);
        EXPECT_EQ(m_->settings.internal_resolution, best ? 1080 : 1);
        EXPECT_EQ(fake_.value("display", "video.internal_resolution"), "1x") << "the runtime's row is left alone";
        EXPECT_EQ(fake_.log.size(), 16u);
    }
    EXPECT_STREQ(current_name(), "Faithful");
    m_->settings.internal_resolution = 2;
    EXPECT_STREQ(current_name(), "Custom");

    // A list without 1080: the runtime row is still not used, the presets leave the resolution.
    static const int32_t other[] = {1, 2};
    m_->host.resolution_values = other;
    EXPECT_FALSE(psx_native_resolution_preset(m_.get()));
    psx_apply_preset(m_.get(), true);
    EXPECT_EQ(m_->settings.internal_resolution, 2);
    EXPECT_EQ(fake_.value("display", "video.internal_resolution"), "1x");
}

TEST_F(PsxPages, PresetRefusalPutsEverythingBack) {
    fake_.refuse_key = "video.texture_lod";
    m_->settings.display_aspect = 1;
    psx_apply_preset(m_.get(), true);
    for (const PsxPresetValue& row : kPsxPreset)
        EXPECT_EQ(fake_.value("display", row.key), row.faithful) << row.key;
    EXPECT_STREQ(m_->mod_status, "The runtime refused the value.");
    EXPECT_EQ(m_->settings.display_aspect, 1) << "display settings untouched";
    fake_.error.clear();
    psx_apply_preset(m_.get(), true);
    EXPECT_STREQ(m_->mod_status, "The mod operation failed.");
}

TEST_F(PsxPages, NothingChangesWithoutAVerifiedDisc) {
    struct Case {
        int state;
        bool loaded, busy, locked, allowed;  // locked: the host's identification asked to stop
    } cases[] = {{kVerdictVerified, true, false, false, true},
                 {kVerdictNotVerified, true, false, false, false},
                 {kVerdictVerified, false, false, false, false},
                 {kVerdictVerified, true, true, false, false},
                 {kVerdictVerified, true, false, true, false}};
    for (const Case& c : cases) {
        m_->rom_state = c.state;
        m_->rom_loaded = c.loaded;
        m_->prep_busy = c.busy;
        m_->stop_requested = c.locked;
        EXPECT_EQ(psx_changes_allowed(m_.get()), c.allowed) << c.state << c.loaded << c.busy << c.locked;
        EXPECT_EQ(psx_preset_available(m_.get()), c.allowed);
    }
    m_->prep_busy = 0;
    m_->stop_requested = 0;
    m_->rom_loaded = 1;
    m_->rom_state = kVerdictNotVerified;
    draw();
    ASSERT_TRUE(click("psx:Best"));
    ASSERT_TRUE(click("psx:Faithful"));
    EXPECT_TRUE(fake_.log.empty());
    EXPECT_STREQ(current_name(), "Custom");
    // Hovering the disabled Best button still explains the presets.
    const ShimRect best = rect("psx:Best");
    gui_.pointer(best.x + 4, best.y + 4);
    for (int i = 0; i < 60; ++i) gui_.frame([&] { body(); });
    EXPECT_TRUE(HeadlessGui::tooltip_shown());
    // A non-disc profile needs no image.
    m_->profile = &kSystemProfileGenesis;
    m_->rom_loaded = 0;
    EXPECT_TRUE(psx_changes_allowed(m_.get()));
}

}  // namespace
