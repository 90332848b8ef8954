// Settings cyclers and their labels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Builds the starting point for the tests below: a new model initialised from the fixture's host
// description and settings. The tests then write m->settings and m->host directly, which lets them
// plant stored values and host flags without going through the cyclers, call one of the
// launcher_model functions, and read the setting or label back. Each call returns a separate
// model, so edits made in one test or table row do not reach another.
std::unique_ptr<LauncherModel> genesis_model() {
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    return m;
}

// Each row pins how a stored value is shown and what one step turns it into. The order of choices
// need not be numeric: 48000 moves to 32040, and 32040 wraps to 32000. A screen kind out of range
// behaves as the nearest end, so -2 is labelled like the first kind and moves to 1, while 9 is
// labelled like the last and moves to 0.
TEST(LauncherOptions, CyclesAndLabels) {
    using Cycle = void (*)(LauncherModel*);
    using Label = const char* (*)(const LauncherModel*);
    struct Case {
        const char* what;
        // A pointer to member lets one loop plant and check different settings; it fits only
        // int32_t fields of LauncherSettingsRecord.
        int32_t LauncherSettingsRecord::*field;
        Cycle cycle;
        Label label;
        // Written straight into the field, so it can lie outside the choices: supersampling 7 is
        // labelled "4x" and steps to 1.
        int before;
        const char* label_before;
        int after;
    } cases[] = {
        {"freq 22050", &LauncherSettingsRecord::audio_freq, launcher_model_cycle_freq, launcher_model_freq_label, 22050,
         "22050 Hz", 32000},
        {"freq 48000", &LauncherSettingsRecord::audio_freq, launcher_model_cycle_freq, launcher_model_freq_label, 48000,
         "48000 Hz", 32040},
        {"freq 32040", &LauncherSettingsRecord::audio_freq, launcher_model_cycle_freq, launcher_model_freq_label, 32040,
         "32040 Hz", 32000},
        {"supersampling 7", &LauncherSettingsRecord::supersampling, launcher_model_cycle_supersampling,
         launcher_model_supersampling_label, 7, "4x", 1},
        {"supersampling 0", &LauncherSettingsRecord::supersampling, launcher_model_cycle_supersampling,
         launcher_model_supersampling_label, 0, "1x", 2},
        {"aa 3", &LauncherSettingsRecord::antialiasing, launcher_model_cycle_aa, launcher_model_aa_label, 3, "On", 0},
        {"aa 8", &LauncherSettingsRecord::antialiasing, launcher_model_cycle_aa, launcher_model_aa_label, 8, "8x", 0},
        {"window 1600", &LauncherSettingsRecord::window_width, launcher_model_cycle_window_size,
         launcher_model_window_size_label, 1600, "1600 \u00d7 1200", 1920},
        {"window 1000", &LauncherSettingsRecord::window_width, launcher_model_cycle_window_size,
         launcher_model_window_size_label, 1000, "1000 \u00d7 750", 1280},
        {"texture 0", &LauncherSettingsRecord::texture_filter, launcher_model_toggle_texture_filter,
         launcher_model_texture_filter_label, 0, "Nearest", 1},
        {"screen kind -2", &LauncherSettingsRecord::screen_kind, launcher_model_cycle_screen_kind,
         launcher_model_screen_kind_label, -2, "Raw", 1},
        {"screen kind 9", &LauncherSettingsRecord::screen_kind, launcher_model_cycle_screen_kind,
         launcher_model_screen_kind_label, 9, "Trinitron", 0},
        {"rewind depth 150", &LauncherSettingsRecord::rewind_depth, launcher_model_cycle_rewind_depth,
         launcher_model_rewind_depth_label, 150, "150", 200},
        // An unlisted stored value shows as it is and moves on to the next listed one.
        {"rewind depth 75", &LauncherSettingsRecord::rewind_depth, launcher_model_cycle_rewind_depth,
         launcher_model_rewind_depth_label, 75, "75", 100},
        {"rewind depth 240", &LauncherSettingsRecord::rewind_depth, launcher_model_cycle_rewind_depth,
         launcher_model_rewind_depth_label, 240, "240", 50},
        {"rewind depth 50, then the game's 60", &LauncherSettingsRecord::rewind_depth,
         launcher_model_cycle_rewind_depth, launcher_model_rewind_depth_label, 50, "50", 60},
        {"rewind interval 30", &LauncherSettingsRecord::rewind_interval, launcher_model_cycle_rewind_interval,
         launcher_model_rewind_interval_label, 30, "30", 1},
        {"rewind interval 7", &LauncherSettingsRecord::rewind_interval, launcher_model_cycle_rewind_interval,
         launcher_model_rewind_interval_label, 7, "7", 8},
        {"rewind interval 4, then the game's 6", &LauncherSettingsRecord::rewind_interval,
         launcher_model_cycle_rewind_interval, launcher_model_rewind_interval_label, 4, "4", 6},
    };
    for (const Case& c : cases) {
        // Several rows use the same field, so a new model per row keeps a result from depending on
        // the rows before it.
        auto m = genesis_model();
        m->settings.*c.field = c.before;
        // The label is checked before the cycle call because it describes the current value.
        // Wrapping it in std::string compares the text; two const char* would be compared by
        // address.
        EXPECT_EQ(std::string(c.label(m.get())), c.label_before) << c.what;
        c.cycle(m.get());
        EXPECT_EQ(m->settings.*c.field, c.after) << c.what;
    }
}

// The label derives the height from the stored width and the aspect, dropping any fraction. For
// width 1600, aspect 0 gives 1600 * 3 / 4 = 1200, aspect 1 gives 1600 * 9 / 16 = 900, and aspect 2
// gives 1600 * 9 / 21 = 685.7, shown as 685. An aspect of -1 counts as 0 and 5 counts as 2.
TEST(LauncherOptions, WindowSizeHeightFollowsAspect) {
    struct Case {
        int aspect;
        const char* want;
    } cases[] = {{-1, "1600 \u00d7 1200"}, {0, "1600 \u00d7 1200"}, {1, "1600 \u00d7 900"}, {2, "1600 \u00d7 685"}, {5, "1600 \u00d7 685"}};
    auto m = genesis_model();
    m->settings.window_width = 1600;
    for (const Case& c : cases) {
        m->settings.display_aspect = c.aspect;
        EXPECT_STREQ(launcher_model_window_size_label(m.get()), c.want) << c.aspect;
    }
    // A stored width of 0 is shown as 960, with height 960 * 3 / 4 = 720. The aspect has to be
    // reset as well, since the loop leaves it at 5.
    m->settings.window_width = 0;
    m->settings.display_aspect = 0;
    EXPECT_STREQ(launcher_model_window_size_label(m.get()), "960 \u00d7 720");
}

TEST(LauncherOptions, InterpolationWithinTheDisplayClass) {
    auto m = genesis_model();
    m->interp_rate_class = 4;
    // The expected targets after each step from 0. Passing through 0 and on to 90 again shows that
    // "Display refresh" is part of the ring, and it leaves 90 stored for the label check after the
    // loop.
    int seq[] = {90, 120, 144, 0, 90};
    m->settings.interp_target = 0;
    EXPECT_STREQ(launcher_model_interp_fps_label(m.get()), "Display refresh");
    for (int want : seq) {
        launcher_model_cycle_interp_fps(m.get());
        EXPECT_EQ(m->settings.interp_target, want);
    }
    EXPECT_STREQ(launcher_model_interp_fps_label(m.get()), "90 fps");
    // 240 is not among the steps walked above for class 4, and cycling from it lands on the first
    // rate, 90.
    m->settings.interp_target = 240;
    launcher_model_cycle_interp_fps(m.get());
    EXPECT_EQ(m->settings.interp_target, 90);

    m->interp_rate_class = 1;  // a 60 Hz display offers no choice
    // The target is put back to 0 so that a step wrongly taken in this class would show as a
    // changed value.
    m->settings.interp_target = 0;
    launcher_model_cycle_interp_fps(m.get());
    EXPECT_EQ(m->settings.interp_target, 0);
}

// A cycler whose row the host does not offer must leave the setting as it is. Rewind depth 50
// stays 50 here, although the same step gives 60 in the table test, where the host flag is left as
// the fixture sets it.
TEST(LauncherOptions, GatedCyclersNeedTheirRow) {
    auto m = genesis_model();
    m->host.rewind_available = 0;
    m->settings.rewind_depth = 50;
    launcher_model_cycle_rewind_depth(m.get());
    EXPECT_EQ(m->settings.rewind_depth, 50);
    m->settings.fmv_filter = 1;
    launcher_model_cycle_fmv_filter(m.get());
    EXPECT_EQ(m->settings.fmv_filter, 1);
    m->host.fmv_filter_supported = 1;
    // Once the flag is on, the ring runs from 1 to 4 and returns to 1; it does not pass through 0.
    for (int want : {2, 3, 4, 1}) {
        launcher_model_cycle_fmv_filter(m.get());
        EXPECT_EQ(m->settings.fmv_filter, want);
    }
    // A null model is accepted and labelled neutrally.
    launcher_model_cycle_fmv_filter(nullptr);
    launcher_model_cycle_scaling_filter(nullptr);
    EXPECT_STREQ(launcher_model_fmv_filter_label(nullptr), "Bicubic");
    EXPECT_STREQ(launcher_model_scaling_filter_label(nullptr), "Nearest");
    EXPECT_STREQ(launcher_model_rewind_depth_label(nullptr), "60");
    EXPECT_STREQ(launcher_model_display_layout_label(nullptr), "Default");
}

// Follows the cycle by label instead of stored number, so the numeric codes are not pinned here.
// The second "Linear" shows that the three choices wrap.
TEST(LauncherOptions, ScalingFilterCycle) {
    auto m = genesis_model();
    m->host.scaling_filter_supported = 1;
    const char* seq[] = {"Linear", "Sharp fractional", "Nearest", "Linear"};
    for (const char* want : seq) {
        launcher_model_cycle_scaling_filter(m.get());
        EXPECT_STREQ(launcher_model_scaling_filter_label(m.get()), want);
    }
}

TEST(LauncherOptions, AspectWithMaskAndHostList) {
    struct Case {
        // Bit n of the mask admits aspect n, and 0 is available without a bit. Mask 6 has bits 1
        // and 2, giving 0, 1, 2, 0; mask 4 skips 1, so 0 goes to 2; mask 2 sends 1 back to 0. With
        // mask 0 there is nothing to choose and 1 stays. A start of -4 counts as 0 and moves to 1.
        int mask, from, want;
    } cases[] = {{6, 0, 1}, {6, 1, 2}, {6, 2, 0}, {2, 1, 0}, {4, 0, 2}, {0, 1, 1}, {6, -4, 1}};
    for (const Case& c : cases) {
        auto m = genesis_model();
        m->host.aspect_mask = c.mask;
        m->settings.display_aspect = c.from;
        launcher_model_cycle_aspect(m.get());
        EXPECT_EQ(m->settings.display_aspect, c.want) << c.mask << " " << c.from;
    }
    static const char* const names[] = {"Fit", "Stretch", "Pixel"};
    auto m = genesis_model();
    m->host.aspect_names = names;
    // The count travels apart from the array pointer, so the two must agree. With three names the
    // last index is 2, which is how a stored 7 is labelled, and the next step wraps to 0.
    m->host.aspect_name_count = 3;
    m->settings.display_aspect = 7;  // a large index counts as the last
    EXPECT_STREQ(launcher_model_aspect_label(m.get()), "Pixel");
    launcher_model_cycle_aspect(m.get());
    EXPECT_EQ(m->settings.display_aspect, 0);
    // Locked while fullscreen.
    m->host.aspect_locked = 1;
    // The host's flag, the user's setting and fullscreen are all on at this point; the cycle call
    // then leaves 0 in place.
    m->settings.aspect_lock = 1;
    m->settings.fullscreen = 1;
    launcher_model_cycle_aspect(m.get());
    EXPECT_EQ(m->settings.display_aspect, 0);
}

TEST(LauncherOptions, ShaderPathStoredWithinLimitAndForcesGpu) {
    auto m = genesis_model();
    // Longer than the field can hold, so the same string serves for both the refused call and the
    // truncated one.
    std::string path(600, 's');
    launcher_model_set_shader_path(m.get(), path.c_str());
    EXPECT_STREQ(m->settings.shader_path, "");  // the host offers no shader row

    static const char* const ids[] = {"sdl", "opengl"};
    m->host.shader_supported = 1;
    m->host.renderer_ids = ids;
    m->host.renderer_count = 2;
    m->settings.output_method = 0;
    launcher_model_set_shader_path(m.get(), path.c_str());
    // The 600 characters are cut to 511, leaving room for the terminating null.
    EXPECT_EQ(std::strlen(m->settings.shader_path), 511u);
    // Accepting a path also moves the output method from 0 to 2 and selects "opengl" at index 1
    // over "sdl" at index 0, keeping the index and the stored id in step.
    EXPECT_EQ(m->settings.output_method, 2);
    EXPECT_EQ(m->settings.renderer_index, 1);
    EXPECT_STREQ(m->settings.renderer, "opengl");

    // Set back to 0 first; otherwise the 2 left by the previous call would hide whether clearing
    // the path changes it.
    m->settings.output_method = 0;
    launcher_model_set_shader_path(m.get(), nullptr);  // clearing leaves the renderer alone
    EXPECT_STREQ(m->settings.shader_path, "");
    EXPECT_EQ(m->settings.output_method, 0);
}

// Without host lists the built-in names apply. With them, a label is looked up in the host's
// labels, then its ids, and an index at or past renderer_count gives an empty string.
TEST(LauncherOptions, RendererLabels) {
    auto m = genesis_model();
    EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 0), "Software");
    EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 3), "OpenGL");
    static const char* const labels[] = {"Vulkan", ""};
    static const char* const ids[] = {"vk", "gl"};
    m->host.renderer_labels = labels;
    m->host.renderer_ids = ids;
    m->host.renderer_count = 2;
    EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 0), "Vulkan");
    EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 1), "gl");  // empty label: the id
    EXPECT_STREQ(launcher_model_renderer_label_at(m.get(), 2), "");
    m->settings.renderer_index = 1;
    lm_renderer_sync_id(m.get());
    EXPECT_STREQ(m->settings.renderer, "gl");
    // Index 5 is past the two entries, so syncing clears the stored id instead of keeping the
    // earlier "gl".
    m->settings.renderer_index = 5;
    lm_renderer_sync_id(m.get());
    EXPECT_STREQ(m->settings.renderer, "");
}

// A mod provider with programmable packages.
struct FakePackages {
    struct Pkg {
        const char* id;
        const char* name;
        int enabled;
        int forces;
    };
    // Read afresh on each provider call, so a test can edit the list between queries. Its order is
    // the order in which packages are reported.
    std::vector<Pkg> pkgs;
};

int fake_count(void* ud) { return int(static_cast<FakePackages*>(ud)->pkgs.size()); }
// Returns 0 and leaves out untouched for an index outside the list, 1 once it is filled. The
// snprintf calls cut long text to the size of the field and terminate it. Just the four fields
// below are written.
int fake_get(void* ud, int i, VantorLauncherCModPackage* out) {
    auto* f = static_cast<FakePackages*>(ud);
    if (i < 0 || i >= int(f->pkgs.size())) return 0;
    std::snprintf(out->id, sizeof out->id, "%s", f->pkgs[i].id);
    std::snprintf(out->name, sizeof out->name, "%s", f->pkgs[i].name);
    out->enabled = f->pkgs[i].enabled;
    out->forces_vsync_off = f->pkgs[i].forces;
    return 1;
}

// A package counts only when it is both enabled and forcing. Here "a" fails the first condition
// and "b" the second, so "c" is reported ahead of "d", which also qualifies but comes later.
TEST(LauncherOptions, VsyncForcedOffByFirstEnabledPackage) {
    FakePackages f;
    f.pkgs = {{"a", "Off but forcing", 0, 1}, {"b", "On, not forcing", 1, 0}, {"c", "", 1, 1}, {"d", "Later", 1, 1}};
    VantorLauncherCModProvider p{};
    // Value initialisation leaves both function pointers null, which the second check below
    // depends on.
    p.user_data = &f;
    auto m = genesis_model();
    EXPECT_EQ(launcher_model_vsync_forced_off_by(m.get()), nullptr);  // no provider
    m->host.mod_provider = &p;
    EXPECT_EQ(launcher_model_vsync_forced_off_by(m.get()), nullptr);  // no package functions
    p.package_count = fake_count;
    p.package_get = fake_get;
    EXPECT_STREQ(launcher_model_vsync_forced_off_by(m.get()), "c");  // no display name: the id
    f.pkgs[2].name = "High refresh";
    EXPECT_STREQ(launcher_model_vsync_forced_off_by(m.get()), "High refresh");
    // Keeps just "a" and "b", neither of which meets both conditions.
    f.pkgs.resize(2);
    EXPECT_EQ(launcher_model_vsync_forced_off_by(m.get()), nullptr);
    EXPECT_EQ(launcher_model_vsync_forced_off_by(nullptr), nullptr);
}

}  // namespace
