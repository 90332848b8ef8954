// The display and audio sections of the settings page, drawn headless over a model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings/settings_panels.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/mods/fake_importer.h"

namespace {

// The display and audio panels are drawn one above the other in a single headless window, rows are
// clicked by name, and the result is read from the model's settings. The usual path is to change a
// host or settings field, call draw() so that the shim holds the new rectangles, and then ask
// y_of() or click(). Some tests skip drawing and call the helpers behind the rows. The theme
// pointer and the built-in file picker are global, so they must be reset for the next test.
class SettingsPanels : public testing::Test {
protected:
    void SetUp() override {
        m_ = std::make_unique<LauncherModel>();
        m_->profile = &kSystemProfileGenesis;
        // Rewind support also selects the fuller row order, as any_deep_display reports. Tests
        // that need the reduced order turn it off first.
        m_->host.rewind_available = 1;
        LauncherSettingsRecord& s = m_->settings;
        s.window_scale = 2;
        s.audio_freq = 48000;
        s.volume = 50;
        s.rewind_enabled = 1;
        s.rewind_depth = 50;
        s.rewind_interval = 15;
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
    }
    // g_th points at this object's theme_ and must not outlive it.
    void TearDown() override { g_th = nullptr; }
    void body() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(520, 700));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        panel_video_draw(m_.get(), &theme_);
        panel_audio_draw(m_.get(), &theme_);
        ImGui::End();
    }
    void draw() {
        // The second frame lets ImGui's layout settle on the sizes measured in the first, so that
        // positions and clicks use final rectangles.
        gui_.frame([&] { body(); });
        gui_.frame([&] { body(); });
    }
    bool click(const char* name) {
        return gui_.click(name, [&] { body(); });
    }
    static float y_of(const char* name) {
        // The window starts at y 0, so a drawn row has a position of at least 0 and -1 can stand
        // for a row that was not drawn. The tests use this one value for both presence and order.
        ShimRect r{};
        return shim_item_rect(name, &r) ? r.y : -1.0f;
    }
    std::unique_ptr<LauncherModel> m_;
    LauncherTheme theme_{};
    HeadlessGui gui_{1100, 880};
};

TEST_F(SettingsPanels, GenesisRowsInOrder) {
    draw();
    const char* order[] = {"##window_scale", "##fullscreen", "##filter", "##rewind_enabled", "row:Rewind buffer",
                           "row:Rewind interval", "row:Sample rate", "row:Volume"};
    float last = -1;
    for (const char* name : order) {
        const float y = y_of(name);
        ASSERT_GE(y, 0.0f) << name;
        EXPECT_GT(y, last) << name;
        last = y;
    }
    ShimRect disp, audio;
    ASSERT_TRUE(shim_item_rect("disp", &disp) && shim_item_rect("audio", &audio));
    EXPECT_LT(disp.y + disp.h, audio.y + 1) << "disp fits its rows";
    for (const char* absent : {"row:Window size", "##vsync", "##vsync_mode", "row:Language", "row:Aspect ratio"})
        EXPECT_LT(y_of(absent), 0.0f) << absent;
}

TEST_F(SettingsPanels, CycleButtonsStepTheirTables) {
    // Each case writes a start value through the member pointer and lists what successive clicks
    // must give. Rewind values outside the table go to the next larger entry, 75 to 100 and 7 to
    // 8, while an unlisted sample rate goes to the first entry, 32000. Volume stops at its ends: 3
    // goes down to 0 and stays there, and 97 goes up to 100.
    struct Case {
        const char* row;
        int LauncherSettingsRecord::*field;
        int start;
        std::initializer_list<int> after;
    } cases[] = {
        {"row:Rewind buffer", &LauncherSettingsRecord::rewind_depth, 50, {60, 100, 150, 200, 50}},
        {"row:Rewind buffer", &LauncherSettingsRecord::rewind_depth, 75, {100}},
        {"row:Rewind interval", &LauncherSettingsRecord::rewind_interval, 1, {4, 6, 8, 12, 15, 30, 1}},
        {"row:Rewind interval", &LauncherSettingsRecord::rewind_interval, 7, {8}},
        {"row:Sample rate", &LauncherSettingsRecord::audio_freq, 32040, {32000, 44100, 48000, 32040}},
        {"row:Sample rate", &LauncherSettingsRecord::audio_freq, 22050, {32000}},
        {"row:Volume-", &LauncherSettingsRecord::volume, 3, {0, 0}},
        {"row:Volume+", &LauncherSettingsRecord::volume, 100, {100}},
        {"row:Volume+", &LauncherSettingsRecord::volume, 97, {100}},
    };
    for (const Case& c : cases) {
        m_->settings.*c.field = c.start;
        draw();
        for (int want : c.after) {
            ASSERT_TRUE(click(c.row)) << c.row;
            EXPECT_EQ(m_->settings.*c.field, want) << c.row << " from " << c.start;
        }
    }
    // An out-of-range volume stays until a press.
    m_->settings.volume = 130;
    draw();
    EXPECT_EQ(m_->settings.volume, 130);
}

TEST_F(SettingsPanels, RewindOffDisablesItsButtons) {
    draw();
    ASSERT_TRUE(click("##rewind_enabled"));
    EXPECT_EQ(m_->settings.rewind_enabled, 0);
    // The clicks still find the buttons, which are drawn but disabled, so the proof lies in the
    // values below staying at those of SetUp.
    ASSERT_TRUE(click("row:Rewind buffer"));
    ASSERT_TRUE(click("row:Rewind interval"));
    EXPECT_EQ(m_->settings.rewind_depth, 50);
    EXPECT_EQ(m_->settings.rewind_interval, 15);
    // A live row on the same page still reacts, which shows that clicks do arrive and that the two
    // values above were held by the disabling.
    ASSERT_TRUE(click("##filter"));
    EXPECT_EQ(m_->settings.linear_filtering, 1);
}

TEST_F(SettingsPanels, HostRowsAndOrders) {
    // A renderer choice with an empty id list does not select the full order.
    m_->host.rewind_available = 0;
    m_->host.renderer_choice = 1;
    static const char* const ids[] = {"gl"};
    m_->host.renderer_ids = ids;
    // The id pointer is set but the count is 0, so the count is what has to be looked at.
    m_->host.renderer_count = 0;
    EXPECT_FALSE(any_deep_display(m_.get()));
    m_->host.vsync_supported = 1;
    draw();
    EXPECT_GE(y_of("##vsync"), 0.0f) << "the reduced order's checkbox";
    EXPECT_LT(y_of("##vsync_mode"), 0.0f);
    // One id is enough to switch to the full order, where vsync is a mode row in place of the
    // checkbox.
    m_->host.renderer_count = 1;
    EXPECT_TRUE(any_deep_display(m_.get()));
    draw();
    EXPECT_GE(y_of("##vsync_mode"), 0.0f);

    // Frame interpolation: class 1 never moves, class 3 takes 144 to 90.
    m_->host.interp_supported = 1;
    m_->settings.frame_interpolation = 1;
    m_->settings.renderer_index = 1;  // with a renderer choice, not on renderer 0
    m_->settings.interp_target = 144;
    // Class 1 has to come first: it leaves the target at 144, which is the start value that class
    // 3 then takes to 90.
    for (int cls : {1, 3}) {
        m_->interp_rate_class = cls;
        draw();
        ASSERT_TRUE(click("row:Presentation target"));
        EXPECT_EQ(m_->settings.interp_target, cls == 1 ? 144 : 90) << cls;
    }
    // Localization steps from the clamped index.
    static const char* const langs[] = {"English", "Deutsch", "Fran\xc3\xa7" "ais"};
    m_->host.language_supported = 1;
    m_->host.language_names = langs;
    m_->host.language_count = 3;
    // Index 7 counts as the last of the three names, index 2, and the step after that wraps to 0.
    m_->settings.language_index = 7;
    draw();
    ASSERT_TRUE(click("row:Language"));
    EXPECT_EQ(m_->settings.language_index, 0);
}

// Every cycle row of the display section steps and labels its value through the model's own
// cycler and label, from in-table and out-of-table starts alike.
TEST_F(SettingsPanels, DisplayCycleRowsFollowTheModel) {
    static const char* const layouts[] = {"Stacked", "Side by side", "Single"};
    m_->host.window_size_supported = 1;
    m_->host.scaling_filter_supported = 1;
    m_->host.layout_names = layouts;
    m_->host.layout_count = 3;
    m_->host.screen_kind_supported = 1;
    m_->host.interp_supported = 1;
    // The target row needs a class that lets it move; with class 1 a click leaves the value as it
    // is.
    m_->interp_rate_class = 4;
    m_->settings.frame_interpolation = 1;
    // cycle and label are the model's own functions for the row. The test compares the row with
    // them and does not repeat their tables, so a changed table needs no change here.
    struct Case {
        const char* row;
        int LauncherSettingsRecord::*field;
        int start;
        void (*cycle)(LauncherModel*);
        const char* (*label)(const LauncherModel*);
    } cases[] = {
        {"row:Window size", &LauncherSettingsRecord::window_width, 1600, launcher_model_cycle_window_size,
         launcher_model_window_size_label},
        {"row:Window size", &LauncherSettingsRecord::window_width, 1000, launcher_model_cycle_window_size,
         launcher_model_window_size_label},
        {"row:Scaling filter", &LauncherSettingsRecord::linear_filtering, 0, launcher_model_cycle_scaling_filter,
         launcher_model_scaling_filter_label},
        {"row:Screen layout", &LauncherSettingsRecord::display_layout, -2, launcher_model_cycle_display_layout,
         launcher_model_display_layout_label},
        {"row:Screen layout", &LauncherSettingsRecord::display_layout, 9, launcher_model_cycle_display_layout,
         launcher_model_display_layout_label},
        {"row:Screen model", &LauncherSettingsRecord::screen_kind, 2, launcher_model_cycle_screen_kind,
         launcher_model_screen_kind_label},
        {"row:Presentation target", &LauncherSettingsRecord::interp_target, 240, launcher_model_cycle_interp_fps,
         launcher_model_interp_fps_label},
        {"row:Presentation target", &LauncherSettingsRecord::interp_target, 0, launcher_model_cycle_interp_fps,
         launcher_model_interp_fps_label},
    };
    for (const Case& c : cases) {
        m_->settings.*c.field = c.start;
        // This second field is compared after each click too, so a value left by the previous case
        // must not carry over.
        m_->settings.sharp_fractional = 0;
        draw();
        // Five clicks go past the end of the three layouts, so the wrap to the start is covered as
        // well.
        for (int step = 0; step < 5; ++step) {
            // The copy is taken before the click and stepped by the cycler alone, which makes it
            // the expected result for whatever state the row is in.
            LauncherModel want = *m_;
            const std::string before = c.label(m_.get());
            ShimRect r{};
            ASSERT_TRUE(shim_item_rect(c.row, &r)) << c.row;
            // The row has to be wide enough for its value text, with half a pixel allowed for
            // rounding.
            EXPECT_GE(r.w + 0.5f, ImGui::CalcTextSize(before.c_str()).x) << c.row << " shows " << before;
            ASSERT_TRUE(click(c.row)) << c.row;
            c.cycle(&want);
            EXPECT_EQ(m_->settings.*c.field, want.settings.*c.field) << c.row << " from " << before;
            EXPECT_EQ(m_->settings.sharp_fractional, want.settings.sharp_fractional) << c.row;
        }
    }
}

// The audio page's sample-rate and language rows step and label through the model's cyclers, from
// listed and unlisted starts; the language row names what it will store.
TEST_F(SettingsPanels, AudioCycleRowsFollowTheModel) {
    static const char* const langs[] = {"English", "Deutsch", "Fran\xc3\xa7" "ais"};
    m_->host.language_supported = 1;
    m_->host.language_names = langs;
    m_->host.language_count = 3;
    struct Case {
        const char* row;
        int LauncherSettingsRecord::*field;
        int start;
        void (*cycle)(LauncherModel*);
        const char* (*label)(const LauncherModel*);
    } cases[] = {
        {"row:Sample rate", &LauncherSettingsRecord::audio_freq, 32040, launcher_model_cycle_freq, launcher_model_freq_label},
        {"row:Sample rate", &LauncherSettingsRecord::audio_freq, 22050, launcher_model_cycle_freq, launcher_model_freq_label},
        {"row:Language", &LauncherSettingsRecord::language_index, 1, launcher_model_cycle_language,
         launcher_model_language_label},
        {"row:Language", &LauncherSettingsRecord::language_index, 9, launcher_model_cycle_language,
         launcher_model_language_label},
        {"row:Language", &LauncherSettingsRecord::language_index, -4, launcher_model_cycle_language,
         launcher_model_language_label},
    };
    for (const Case& c : cases) {
        m_->settings.*c.field = c.start;
        draw();
        for (int step = 0; step < 5; ++step) {
            LauncherModel want = *m_;
            // Kept as a string of its own, so that it still holds the old text when the label is
            // asked for again after the click.
            const std::string before = c.label(m_.get());
            ASSERT_TRUE(click(c.row)) << c.row;
            c.cycle(&want);
            EXPECT_EQ(m_->settings.*c.field, want.settings.*c.field) << c.row << " from " << before;
            // Agreement with the cycler would also hold if neither changed anything, so the
            // visible label must differ as well.
            EXPECT_NE(std::string(c.label(m_.get())), before) << c.row << ": a click shows another value";
        }
    }
    // The listed rates in their order, and an unlisted one back to the first.
    const struct {
        int from, to;
    } rates[] = {{32000, 44100}, {44100, 48000}, {48000, 32040}, {32040, 32000}, {11025, 32000}};
    for (const auto& [from, to] : rates) {
        m_->settings.audio_freq = from;
        draw();
        ASSERT_TRUE(click("row:Sample rate"));
        EXPECT_EQ(m_->settings.audio_freq, to) << from;
    }
    // The loop above compares with the cycler only; this fixes the actual result. Index 9 counts
    // as the last name, index 2, so the next is 0.
    m_->settings.language_index = 9;
    draw();
    ASSERT_TRUE(click("row:Language"));
    EXPECT_EQ(m_->settings.language_index, 0) << "after the last name shown, the first";
}

// The frame-blending row says what blending does, in both row orders.
TEST_F(SettingsPanels, FrameBlendingTooltip) {
    m_->host.frame_blend_supported = 1;
    for (bool deep : {true, false}) {
        // The flag stands for the row order here: with rewind the full one, without it the reduced
        // one.
        m_->host.rewind_available = deep;
        draw();
        ShimRect r{};
        ASSERT_TRUE(shim_item_rect("##frame_blend", &r)) << deep;
        gui_.pointer(r.x + r.w / 2, r.y + r.h / 2);
        // The pointer rests on the row for 60 frames, because a tooltip may wait for a hover delay
        // before it appears.
        for (int i = 0; i < 60; ++i) gui_.frame([&] { body(); });
        // The expected text has no spaces because headless_tooltip_text returns the tooltip
        // without them.
        EXPECT_EQ(headless_tooltip_text(),
                  "Averageeachframewiththepreviousone.Steadiesalternate-frameflickertransparency(thrusters,"
                  "explosions)asaCRTwould;costsalittlemotionghosting.")
            << deep;
        // Moving the pointer off the window ends the hover, so the second round does not start
        // with a tooltip already up.
        gui_.pointer(-1, -1);
    }
}

TEST_F(SettingsPanels, Ps2ShowsFullscreenOnly) {
    m_->profile = &kSystemProfilePs2;
    draw();
    // SetUp left rewind available, so it is the PS2 profile that hides the rewind row.
    EXPECT_GE(y_of("##fullscreen"), 0.0f);
    for (const char* absent : {"##window_scale", "##filter", "##rewind_enabled"}) EXPECT_LT(y_of(absent), 0.0f) << absent;
}

TEST_F(SettingsPanels, AudioBufferSliderTexts) {
    // Drawing alone must leave the value as it is, shown with 72 and 20. Only the case with reset
    // set presses the button, which takes 140 to the default of 70.
    struct Case {
        int value;
        bool reset;
        int after;
    } cases[] = {{72, false, 72}, {20, false, 20}, {140, true, 70}};
    for (const Case& c : cases) {
        int v = c.value;
        auto slider = [&] {
            ImGui::Begin("buffer");
            draw_audio_buffer_slider("##buffer", &v);
            ImGui::End();
        };
        gui_.frame(slider);
        gui_.frame(slider);
        if (c.reset) {
            ASSERT_TRUE(gui_.click("Reset to Defaults", slider));
        }
        EXPECT_EQ(v, c.after);
    }
}

}  // namespace

namespace {

// A provider whose one package forces vsync off, and whose audio-buffer feature refuses changes.
VantorLauncherCModProvider vsync_provider() {
    // The entries are lambdas without captures, so they convert to the plain function pointers of
    // the C table. Entries not set here stay null through the empty braces.
    VantorLauncherCModProvider p{};
    p.package_count = [](void*) { return 1; };
    p.package_get = [](void*, int, VantorLauncherCModPackage* out) {
        std::snprintf(out->name, sizeof out->name, "%s", "Tear-free off");
        out->enabled = 1;
        out->forces_vsync_off = 1;
        return 1;
    };
    p.features = [](void*) { return 1; };
    p.feature_get = [](void*, int, VantorLauncherCModFeature* f) {
        std::snprintf(f->id, sizeof f->id, "%s", "low-latency-audio");
        std::snprintf(f->package_id, sizeof f->package_id, "%s", "psx.audio.low-latency");
        f->enabled = 1;
        f->option_count = 1;
        return 1;
    };
    p.option_get = [](void*, const char*, const char*, int, VantorLauncherCModOption* o) {
        std::snprintf(o->key, sizeof o->key, "%s", "target_ms");
        std::snprintf(o->value, sizeof o->value, "%s", "72");
        o->min = 20;
        o->max = 180;
        o->step = 5;
        return 1;
    };
    // Returning 0 refuses the change, and the text from last_error is what must then appear in the
    // model's mod_status.
    p.set_option = [](void*, const char*, const char*, const char*, const char*) { return 0; };
    p.last_error = [](void*) { return "The buffer option is locked."; };
    return p;
}

TEST_F(SettingsPanels, HostOnlyRowsAndTheirRules) {
    m_->host.scanlines_supported = 1;
    m_->host.rows.antialiasing_supported = 1;
    m_->host.fmv_filter_supported = 1;
    // The same click is made twice on this value: it must stay 3 while antialiasing is 0 and
    // become 4 once antialiasing is 2.
    m_->settings.fmv_filter = 3;
    draw();
    ASSERT_TRUE(click("##scanlines"));
    EXPECT_EQ(m_->settings.scanlines, 1);
    EXPECT_EQ(m_->settings.scanline_strength, 50) << "strength 0 becomes 50";
    ASSERT_TRUE(click("row:FMV filtering"));
    EXPECT_EQ(m_->settings.fmv_filter, 3) << "disabled while antialiasing is off";
    m_->settings.antialiasing = 2;
    draw();
    ASSERT_TRUE(click("row:FMV filtering"));
    EXPECT_EQ(m_->settings.fmv_filter, 4);

    // A mod that forces vsync off: a disabled "Off" and its name, in both orders.
    const VantorLauncherCModProvider p = vsync_provider();
    m_->host.mod_provider = &p;
    m_->host.vsync_supported = 1;
    for (bool deep : {true, false}) {
        m_->host.rewind_available = deep;
        // These are switched together with rewind, because one of them left on could keep the full
        // order. The next line confirms which order results.
        m_->host.scanlines_supported = m_->host.rows.antialiasing_supported = m_->host.fmv_filter_supported = deep;
        EXPECT_EQ(any_deep_display(m_.get()), deep);
        draw();
        EXPECT_GE(y_of("##vsync_overridden"), 0.0f) << deep;
        EXPECT_GE(y_of("##vsync_override_note"), 0.0f) << deep;
        EXPECT_LT(y_of("##vsync"), 0.0f) << deep;
        EXPECT_LT(y_of("##vsync_mode"), 0.0f) << deep;
    }
    // The audio buffer row of the provider: a refused change fills the mod message.
    ShimRect slider;
    ASSERT_TRUE(shim_item_rect("##buffer_slider", &slider));
    // While the host's identification holds the launcher (its stop request), the block is inert.
    m_->stop_requested = 1;
    draw();
    ASSERT_TRUE(click("Reset to Defaults"));
    EXPECT_STREQ(m_->mod_status, "");
    m_->stop_requested = 0;
    draw();
    ASSERT_TRUE(click("Reset to Defaults"));
    EXPECT_STREQ(m_->mod_status, "The buffer option is locked.");
}

TEST_F(SettingsPanels, BufferTextsAndPickedPaths) {
    // The text shows the value as given, but the returned step is counted in fives on a scale from
    // 20 to 180. 72 gives (72 - 20) / 5 = 10 with the rest dropped, 500 counts as 180 and gives
    // 32, and 0 counts as 20 and gives 0.
    struct Text {
        int value;
        const char* text;
        int step;
    } texts[] = {{72, "72 ms - More reserve", 10}, {20, "20 ms - Experimental / Unstable", 0},
                 {70, "70 ms - Recommended", 10}, {0, "0 ms - Experimental", 0}, {500, "500 ms - More reserve", 32}};
    for (const Text& t : texts) {
        char out[96];
        EXPECT_EQ(audio_buffer_text(t.value, out, sizeof out), t.step) << t.value;
        EXPECT_STREQ(out, t.text);
    }
    std::snprintf(m_->settings.msu1_dir, sizeof m_->settings.msu1_dir, "%s", "/music/old");
    msu1_path_chosen(m_.get(), nullptr);
    EXPECT_STREQ(m_->settings.msu1_dir, "/music/old") << "a cancel keeps the path";
    // This is 512 characters, or 513 bytes with the terminator.
    const std::string long_path = "/" + std::string(511, 'm');
    msu1_path_chosen(m_.get(), long_path.c_str());
    EXPECT_STREQ(m_->settings.msu1_dir, "/music/old") << "too long: refused, not cut";
    msu1_path_chosen(m_.get(), "/music/new");
    EXPECT_STREQ(m_->settings.msu1_dir, "/music/new");
    hd_pack_chosen(m_.get(), long_path.c_str());
    EXPECT_STREQ(m_->settings.hd_pack_dir, "");
    hd_pack_chosen(m_.get(), "/packs/hires");
    EXPECT_STREQ(m_->settings.hd_pack_dir, "/packs/hires");

    const std::string n64(64, 'p');
    // The 64-character id is in the list, so its refusal below can come only from its length and
    // not from being unknown. The host keeps pointers into n64 and packs, and both outlive the
    // calls.
    const Msu1Pack packs[] = {{"", "Heading"}, {"orchestral", "Orchestral"}, {n64.c_str(), "Long"}};
    m_->host.rows.msu1_packs = packs;
    m_->host.rows.msu1_pack_count = 3;
    launcher_model_set_msu1_pack(m_.get(), "orchestral");
    EXPECT_STREQ(m_->settings.msu1_pack, "orchestral");
    launcher_model_set_msu1_pack(m_.get(), n64.c_str());
    EXPECT_STREQ(m_->settings.msu1_pack, "orchestral") << "64 characters or more are ignored";
    launcher_model_set_msu1_pack(m_.get(), "unlisted");
    EXPECT_STREQ(m_->settings.msu1_pack, "orchestral");
    // An empty id is accepted and clears the choice, unlike the unlisted one before it, which
    // leaves the choice alone.
    launcher_model_set_msu1_pack(m_.get(), "");
    EXPECT_STREQ(m_->settings.msu1_pack, "");
}

TEST_F(SettingsPanels, Msu1HintOnlyWithoutASoundtrackManager) {
    m_->host.msu1_supported = 1;
    m_->host.rows.msu1_hint = "Put the .msu files beside the ROM.";
    draw();
    EXPECT_GE(y_of("##msu1_hint"), 0.0f);
    EXPECT_GE(y_of("Browse##msu1"), 0.0f);
    // The manager reports no soundtracks at all. Its presence is enough to replace the hint with
    // the managed row.
    Msu1SoundtrackManager mgr{};
    mgr.count = [](void*) { return 0; };
    mgr.get = [](void*, int, Msu1Soundtrack*) { return 0; };
    mgr.current = [](void*) { return static_cast<const char*>(nullptr); };
    mgr.select = [](void*, const char*) {};
    m_->host.rows.msu1_soundtracks = &mgr;
    draw();
    EXPECT_LT(y_of("##msu1_hint"), 0.0f);
    EXPECT_GE(y_of("##managed_soundtrack"), 0.0f);
}

TEST_F(SettingsPanels, Msu1ImportButtonsForTheManagersMusicTypes) {
    setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);  // picks open the built-in browser
    // The picker is a global, so the test starts from a closed one whatever ran before it.
    g_picker = BuiltinPickerState();
    m_->host.msu1_supported = 1;
    Msu1SoundtrackManager mgr{};
    mgr.count = [](void*) { return 0; };
    mgr.get = [](void*, int, Msu1Soundtrack*) { return 0; };
    mgr.current = [](void*) { return static_cast<const char*>(nullptr); };
    mgr.select = [](void*, const char*) {};
    mgr.music_pack_type_id = "music.pack";
    mgr.music_folder_type_id = "music.dir";
    m_->host.rows.msu1_soundtracks = &mgr;
    // Only a file type named as the pack type and a folder type named as the folder type get a button.
    struct Type {
        const char* id;
        int folder;
    };
    // Both the id and the folder flag have to match. The first entry has the pack id but is a
    // folder, and the fourth has an empty id, so neither gets a button. The matches are the third
    // and the last entry, which puts the folder button above the pack button.
    const std::vector<Type> types = {{"music.pack", 1}, {"other", 0}, {"music.dir", 1}, {"", 0}, {"music.pack", 0}};
    FakeImporter f;
    f.type_count = [&] { return int(types.size()); };
    f.type_get = [&](int i, VantorLauncherCCustomContentType* out) {
        std::snprintf(out->id, sizeof out->id, "%s", types[size_t(i)].id);
        out->folder = types[size_t(i)].folder;
        return 1;
    };
    const VantorLauncherCCustomContentImporter table = f.table();
    m_->host.custom_content = &table;
    draw();
    // Both buttons must be below this row. A missing button would give -1 and fail the same
    // comparisons.
    const float combo = y_of("##managed_soundtrack");
    EXPECT_GT(y_of("Import music folder..."), combo);
    EXPECT_GT(y_of("Import music pack..."), y_of("Import music folder...")) << "in the importer's order";

    ASSERT_TRUE(click("Import music pack..."));
    ASSERT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Import music pack");
    EXPECT_EQ(g_picker.kind, kPickOpen);
    // Disabled while the browser is open, while the naming dialog is open and while an import runs
    // or waits for its review.
    struct Lock {
        bool picker, naming;
        int state;
    } locks[] = {{true, false, 0}, {false, true, 0}, {false, false, 1}, {false, false, 4}};
    for (const Lock& l : locks) {
        g_picker = BuiltinPickerState();
        g_picker.open = l.picker;
        m_->content_naming_open = l.naming;
        m_->import_status = l.state;
        draw();
        ASSERT_TRUE(click("Import music folder..."));
        EXPECT_EQ(g_picker.open, l.picker) << l.naming << l.state;
    }
    // All locks are released before the folder button is tried again, and this time it must open
    // the browser.
    g_picker = BuiltinPickerState();
    m_->content_naming_open = 0;
    m_->import_status = 0;
    draw();
    ASSERT_TRUE(click("Import music folder..."));
    EXPECT_STREQ(g_picker.title, "Import music folder");
    EXPECT_EQ(g_picker.kind, kPickFolder);
    // A null path ends the pick as a cancel, with nothing chosen.
    builtin_picker_finish(nullptr);
    // Without an importer there are no buttons.
    m_->host.custom_content = nullptr;
    draw();
    EXPECT_LT(y_of("Import music pack..."), 0.0f);
    g_picker = BuiltinPickerState();
    // The variable belongs to the whole process, so leaving it set would send the picks of later
    // tests to the built-in browser.
    unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
}

}  // namespace

namespace {

TEST_F(SettingsPanels, InternalResolutionOrSupersampling) {
    static const char* const labels[] = {"Native", "", "1440p"};
    static const int32_t values[] = {480, 720, 1440};
    m_->host.supersampling_supported = 1;
    draw();
    EXPECT_GE(y_of("row:Supersampling"), 0.0f) << "without lists";
    EXPECT_LT(y_of("##internal_resolution"), 0.0f);
    // Supersampling stays supported from here on, so it is the lists that replace its row with the
    // resolution row.
    m_->host.resolution_labels = labels;
    m_->host.resolution_values = values;
    m_->host.resolution_count = 3;
    draw();
    EXPECT_GE(y_of("##internal_resolution"), 0.0f);
    EXPECT_LT(y_of("row:Supersampling"), 0.0f);
    m_->settings.internal_resolution = 1440;
    // The index is the position in the value list, and the entry with an empty label is counted:
    // 480 is 0, 720 is 1 and 1440 is 2.
    EXPECT_EQ(launcher_model_internal_resolution_index(m_.get()), 2);
}

}  // namespace
