// The built-in feature catalog through its provider table: packages with and without video hooks,
// texts, options and choices, switching and setting with the shortcut conflict rule, commits and the
// layering of a preloaded catalog in front of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mods/video_mods.h"
#include "launcher/services.h"
#include "mods/preloaded_catalog.h"
#include "settings/app_config.h"
#include "tests/support/test_support.h"

namespace {

void no_op() {}
void aspect_hook(const char*) {}
void interpolation_hook(int) {}

HostVideoHooks all_hooks() {
    HostVideoHooks h{};
    h.set_aspect = aspect_hook;
    h.widescreen_slot1 = no_op;
    h.widescreen_slot2 = no_op;
    h.set_interpolation = interpolation_hook;
    h.interpolation_slot10 = no_op;
    h.interpolation_slot11 = no_op;
    return h;
}

class VideoMods : public ::testing::Test {
protected:
    void SetUp() override {
        app_config_defaults();
        app_config_input_defaults();
        path = test_make_temp_dir("mods") + "/settings.ini";
        p = app_config_video_mods(nullptr, path.c_str());
        ASSERT_NE(p, nullptr);
    }
    std::vector<std::string> package_ids() const {
        std::vector<std::string> ids;
        for (int i = 0; i < p->package_count(p->user_data); ++i) {
            VantorLauncherCModPackage pkg{};
            EXPECT_EQ(p->package_get(p->user_data, i, &pkg), 1);
            ids.push_back(pkg.id);
        }
        return ids;
    }
    int set(const char* pkg, const char* feature, const char* key, const char* value) {
        return p->set_option(p->user_data, pkg, feature, key, value);
    }
    int shortcut(const char* key, const char* value) { return set("controller-shortcuts", "state-actions", key, value); }
    std::string error() const { return p->last_error(p->user_data); }

    std::string path;
    const VantorLauncherCModProvider* p = nullptr;
};

TEST_F(VideoMods, PackagesWithoutAndWithVideoHooks) {
    EXPECT_EQ(package_ids(), (std::vector<std::string>{"playtest-diagnostics", "audio-output", "controller-shortcuts"}));
    EXPECT_EQ(p->features(p->user_data), 3);
    VantorLauncherCModPackage pkg{};
    EXPECT_EQ(p->package_get(p->user_data, 3, &pkg), 0);
    EXPECT_EQ(p->package_get(p->user_data, -1, &pkg), 0);
    EXPECT_EQ(p->package_get(p->user_data, 0, nullptr), 0);
    EXPECT_STREQ(p->package_extension, ".genmod");
    EXPECT_STREQ(p->package_filter_label, "ZodezuvUvoduz mod package");
    EXPECT_EQ(p->user_data, nullptr);
    EXPECT_EQ(p->set_enabled, nullptr);
    EXPECT_EQ(p->diagnostics, nullptr);
    EXPECT_EQ(p->catalog_count, nullptr);
    EXPECT_EQ(p->install_package, nullptr);

    HostVideoHooks hooks = all_hooks();
    p = app_config_video_mods(&hooks, path.c_str());
    EXPECT_EQ(package_ids(), (std::vector<std::string>{"custom-widescreen", "playtest-diagnostics", "high-refresh",
                                                       "audio-output", "controller-shortcuts"}));
    ASSERT_EQ(p->package_get(p->user_data, 2, &pkg), 1);
    EXPECT_STREQ(pkg.name, "High refresh rate");
    EXPECT_EQ(pkg.forces_vsync_off, 1);
    hooks.widescreen_slot2 = nullptr;
    hooks.interpolation_slot10 = nullptr;
    p = app_config_video_mods(&hooks, path.c_str());
    EXPECT_EQ(package_ids().size(), 3u) << "a missing slot takes the feature away";
}

TEST_F(VideoMods, TextsOptionsAndChoices) {
    VantorLauncherCModPackage pkg{};
    ASSERT_EQ(p->package_get(p->user_data, 1, &pkg), 1);
    EXPECT_STREQ(pkg.name, "Audio");
    EXPECT_STREQ(pkg.description, "Native sound output options.");
    EXPECT_STREQ(pkg.version, "1");
    VantorLauncherCModFeature f{};
    ASSERT_EQ(p->feature_get(p->user_data, 1, &f), 1);
    EXPECT_STREQ(f.id, "unfiltered");
    EXPECT_STREQ(f.package_id, "audio-output");
    EXPECT_STREQ(f.package_name, "Audio");
    EXPECT_STREQ(f.name, "Unfiltered audio");
    EXPECT_STREQ(f.group, "Audio");
    EXPECT_EQ(f.option_count, 0);
    ASSERT_EQ(p->feature_get(p->user_data, 0, &f), 1);
    EXPECT_STREQ(f.id, "replay");
    EXPECT_STREQ(f.status, "Recording on next launch") << "replay diagnostics are on by default";
    EXPECT_STREQ(f.package_version, "1");
    ASSERT_EQ(p->enable(p->user_data, "audio-output", "unfiltered", 1), 1);
    EXPECT_EQ(g_app_config.bypass_filter, 1);

    ASSERT_EQ(p->feature_get(p->user_data, 2, &f), 1);
    EXPECT_STREQ(f.id, "state-actions");
    EXPECT_EQ(f.option_count, 4);
    VantorLauncherCModOption o{};
    const char* keys[] = {"save-button", "load-button", "rewind-button", "activation"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(p->option_get(p->user_data, "controller-shortcuts", "state-actions", i, &o), 1) << i;
        EXPECT_STREQ(o.key, keys[i]);
        EXPECT_EQ(o.kind, 1);
        EXPECT_EQ(o.choice_count, i == 3 ? 2 : 17);
    }
    EXPECT_STREQ(o.value, "direct");
    EXPECT_EQ(p->option_get(p->user_data, "controller-shortcuts", "state-actions", 4, &o), 0);
    VantorLauncherCModChoice c{};
    ASSERT_EQ(p->choice_get(p->user_data, "controller-shortcuts", "state-actions", "save-button", 0, &c), 1);
    EXPECT_STREQ(c.value, "original");
    EXPECT_STREQ(c.label, "Original shortcut");
    ASSERT_EQ(p->choice_get(p->user_data, "controller-shortcuts", "state-actions", "save-button", 16, &c), 1);
    EXPECT_STREQ(c.value, "right");
    EXPECT_STREQ(c.label, "D-pad Right");
    EXPECT_EQ(p->choice_get(p->user_data, "controller-shortcuts", "state-actions", "save-button", 17, &c), 0);
    ASSERT_EQ(p->choice_get(p->user_data, "controller-shortcuts", "state-actions", "activation", 0, &c), 1);
    EXPECT_STREQ(c.value, "direct");
    EXPECT_STREQ(c.label, "Save / hold to load");
    ASSERT_EQ(p->choice_get(p->user_data, "controller-shortcuts", "state-actions", "activation", 1, &c), 1);
    EXPECT_STREQ(c.value, "selector");
    EXPECT_STREQ(c.label, "Open state menu");
    EXPECT_EQ(p->choice_get(p->user_data, "controller-shortcuts", "state-actions", "activation", 2, &c), 0);
    // The aspect is answered without the hooks; the rate is not.
    ASSERT_EQ(p->option_get(p->user_data, "custom-widescreen", "widescreen", 0, &o), 1);
    EXPECT_STREQ(o.value, "fit");
    EXPECT_EQ(o.step, 1);
    ASSERT_EQ(p->choice_get(p->user_data, "custom-widescreen", "widescreen", "aspect", 0, &c), 1);
    EXPECT_STREQ(c.label, "Adaptive (fit window)");
    EXPECT_EQ(p->option_get(p->user_data, "high-refresh", "interpolation", 0, &o), 0);
    EXPECT_EQ(p->choice_get(p->user_data, "high-refresh", "interpolation", "rate", 0, &c), 0);
    EXPECT_EQ(p->option_get(p->user_data, nullptr, "state-actions", 0, &o), 0);
    EXPECT_EQ(p->enable(p->user_data, "online-diagnostics", "online-log", 1), 0) << "never offered";
    EXPECT_EQ(g_app_config.online_diagnostics, 0);
}

TEST_F(VideoMods, ShortcutConflicts) {
    EXPECT_EQ(shortcut("load-button", "left-shoulder"), 0) << "save \"original\" holds the left shoulder";
    EXPECT_EQ(error(), "That button already has a state shortcut. Unbind it there first.");
    EXPECT_EQ(g_input_map.states.load, kShortcutOriginal);
    EXPECT_EQ(shortcut("load-button", "none"), 1);
    EXPECT_EQ(error(), "") << "cleared by the next shortcut change";
    EXPECT_EQ(g_input_map.states.load, kShortcutNone);
    EXPECT_EQ(shortcut("rewind-button", "left-shoulder"), 0);
    EXPECT_EQ(shortcut("save-button", "south"), 1);
    EXPECT_EQ(shortcut("rewind-button", "left-shoulder"), 1);
    EXPECT_EQ(shortcut("save-button", "original"), 0) << "the rewind button holds the left shoulder";
    EXPECT_EQ(g_input_map.states.save, 0);
    EXPECT_EQ(shortcut("load-button", "south"), 0) << "one button never triggers two actions";
    EXPECT_EQ(shortcut("rewind-button", "south"), 0);
    EXPECT_EQ(shortcut("rewind-button", "original"), 1) << "the rewind's original occupies no button";
    EXPECT_EQ(g_input_map.states.rewind, kShortcutOriginal);
    EXPECT_EQ(shortcut("save-button", "original"), 1);
    EXPECT_EQ(shortcut("load-button", "original"), 1);
    for (const char* bad : {"", "bogus", "LEFT-SHOULDER"}) EXPECT_EQ(shortcut("save-button", bad), 0) << bad;
    EXPECT_EQ(g_input_map.states.save, kShortcutOriginal);
    EXPECT_EQ(shortcut("activation", "selector"), 1);
    EXPECT_EQ(g_input_map.states.activation, 1);
    EXPECT_EQ(shortcut("activation", "fast"), 0);
    EXPECT_EQ(g_input_map.states.activation, 1);
    EXPECT_EQ(shortcut("unknown", "none"), 0);
}

TEST_F(VideoMods, RateAndAspectOnlyTakeKnownValues) {
    EXPECT_EQ(set("custom-widescreen", "widescreen", "aspect", "21:9"), 1);
    EXPECT_EQ(g_app_config.custom_aspect, 2);
    EXPECT_EQ(set("custom-widescreen", "widescreen", "aspect", "4:3"), 0);
    EXPECT_EQ(g_app_config.custom_aspect, 2) << "an unknown aspect changes nothing";
    EXPECT_EQ(set("high-refresh", "interpolation", "rate", "144"), 0) << "not offered without the hooks";

    HostVideoHooks hooks = all_hooks();
    p = app_config_video_mods(&hooks, path.c_str());
    EXPECT_EQ(set("high-refresh", "interpolation", "rate", "144"), 1);
    EXPECT_EQ(g_app_config.presentation_rate, 144);
    EXPECT_EQ(set("high-refresh", "interpolation", "rate", "240"), 0);
    EXPECT_EQ(g_app_config.presentation_rate, 144);
    ASSERT_EQ(p->enable(p->user_data, "high-refresh", "interpolation", 1), 1);
    EXPECT_EQ(g_app_config.presentation_rate, 144) << "enabling keeps a set rate";
    ASSERT_EQ(p->enable(p->user_data, "high-refresh", "interpolation", 0), 1);
    EXPECT_EQ(g_app_config.presentation_rate, 0);
    ASSERT_EQ(p->enable(p->user_data, "high-refresh", "interpolation", 1), 1);
    EXPECT_EQ(g_app_config.presentation_rate, 120);
    EXPECT_EQ(set("high-refresh", "interpolation", "rate", "display"), 1);
    EXPECT_EQ(g_app_config.presentation_rate, -1);
    VantorLauncherCModOption o{};
    ASSERT_EQ(p->option_get(p->user_data, "high-refresh", "interpolation", 0, &o), 1);
    EXPECT_STREQ(o.value, "display");
    ASSERT_EQ(p->enable(p->user_data, "custom-widescreen", "widescreen", 1), 1);
    VantorLauncherCModFeature f{};
    ASSERT_EQ(p->feature_get(p->user_data, 0, &f), 1);
    EXPECT_STREQ(f.status, "Enabled");
}

TEST_F(VideoMods, CommitKeepsOutsideEditsAndTheCatalogsValues) {
    ASSERT_EQ(app_config_save(path.c_str()), 1);
    ASSERT_EQ(p->enable(p->user_data, "audio-output", "unfiltered", 1), 1);
    ASSERT_EQ(shortcut("save-button", "north"), 1);
    std::string text = test_read_file(path);
    const size_t at = text.find("window_scale = 2");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 16, "window_scale = 4");
    ASSERT_TRUE(test_write_file(path, text));
    ASSERT_EQ(p->commit(p->user_data, "/rom.bin"), 1);
    const std::string after = test_read_file(path);
    EXPECT_NE(after.find("window_scale = 4\n"), std::string::npos) << "the outside edit is taken over";
    EXPECT_NE(after.find("bypass_filter = 1\n"), std::string::npos);
    EXPECT_NE(after.find("save = north\n"), std::string::npos);
    EXPECT_EQ(g_app_config.window_scale, 4);
    EXPECT_EQ(error(), "");

    // Nothing of the page's changed: a file that cannot be written refuses nothing of it.
    p = app_config_video_mods(nullptr, (test_make_temp_dir("mods") + "/missing/settings.ini").c_str());
    EXPECT_EQ(p->commit(p->user_data, nullptr), 1);
    EXPECT_EQ(error(), "");
    ASSERT_EQ(p->enable(p->user_data, "audio-output", "unfiltered", 1), 1);
    EXPECT_EQ(p->commit(p->user_data, nullptr), 0);
    EXPECT_EQ(error(), "Unable to save unfiltered audio settings.ini");
    const std::string too_long = "/" + std::string(600, 'a');
    p = app_config_video_mods(nullptr, too_long.c_str());
    EXPECT_EQ(p->commit(p->user_data, nullptr), 0) << "a settings path that does not fit is refused";
}

TEST_F(VideoMods, ApplyVideoCallsTheHostsSlots) {
    static int s_interp;
    static std::string s_aspect;
    HostVideoHooks hooks{};
    hooks.set_interpolation = [](int on) { s_interp = on; };
    hooks.set_aspect = [](const char* a) { s_aspect = a; };
    app_config_apply_video(nullptr);
    g_app_config.presentation_rate = -1;
    g_app_config.custom_widescreen = 1;
    g_app_config.custom_aspect = 7;
    app_config_apply_video(&hooks);
    EXPECT_EQ(s_interp, 1);
    EXPECT_EQ(s_aspect, "fit");
    g_app_config.custom_widescreen = 0;
    g_app_config.presentation_rate = 0;
    app_config_apply_video(&hooks);
    EXPECT_EQ(s_interp, 0);
    EXPECT_EQ(s_aspect, "off");
    hooks.set_aspect = nullptr;
    app_config_apply_video(&hooks);
}

// A preloaded catalog with one package of its own in front: it answers its index and id, and passes
// everything else on to the built-in catalog.
const VantorLauncherCModProvider* s_base;
VantorLauncherCModProvider s_layered;

int fake_count(void* ud) { return 1 + s_base->package_count(ud); }
int fake_get(void* ud, int index, VantorLauncherCModPackage* out) {
    if (index == 0) {
        *out = VantorLauncherCModPackage{};
        std::snprintf(out->id, sizeof out->id, "preloaded-pack");
        return 1;
    }
    return s_base->package_get(ud, index - 1, out);
}
int fake_enable(void* ud, const char* pkg, const char* feature, int on) {
    if (!std::strcmp(pkg, "preloaded-pack")) return 1;
    return s_base->enable(ud, pkg, feature, on);
}
const VantorLauncherCModProvider* fake_layer(const VantorLauncherCModProvider* base) {
    s_base = base;
    s_layered = *base;
    s_layered.package_count = fake_count;
    s_layered.package_get = fake_get;
    s_layered.enable = fake_enable;
    return &s_layered;
}

TEST_F(VideoMods, APreloadedCatalogLayersInFront) {
    EXPECT_EQ(genesis_preloaded_mod_provider(p), p) << "no packages and no failure: the built-in table itself";
    g_video_mods_layer = fake_layer;
    p = app_config_video_mods(nullptr, path.c_str());
    g_video_mods_layer = genesis_preloaded_mod_provider;
    EXPECT_EQ(p, &s_layered);
    EXPECT_EQ(package_ids(), (std::vector<std::string>{"preloaded-pack", "playtest-diagnostics", "audio-output",
                                                       "controller-shortcuts"}));
    EXPECT_EQ(p->enable(p->user_data, "preloaded-pack", "x", 1), 1);
    EXPECT_EQ(p->enable(p->user_data, "playtest-diagnostics", "replay", 0), 1);
    EXPECT_EQ(g_app_config.replay_diagnostics, 0) << "delegated to the built-in catalog";
    EXPECT_STREQ(p->package_extension, ".genmod");
}

} // namespace
