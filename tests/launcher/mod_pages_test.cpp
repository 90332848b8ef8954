// The mod pages' logic over the test-double provider: feature actions, the features and packages
// lists, resources, and the binding widget with its capture, in headless GUI frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mods/video_mods.h"
#include "launcher/launcher_model.h"
#include "launcher/prep_worker.h"
#include "launcher/theme.h"
#include "launcher/ui/mod_pages.h"
#include "launcher/ui/mod_widgets.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/mods/fake_provider.h"
#include "tests/support/test_support.h"

namespace {

VantorLauncherCModFeature feature(const char* pkg, const char* id, const char* name, const char* group = "",
                                  int enabled = 0) {
    VantorLauncherCModFeature f{};
    std::snprintf(f.package_id, sizeof f.package_id, "%s", pkg);
    std::snprintf(f.id, sizeof f.id, "%s", id);
    std::snprintf(f.name, sizeof f.name, "%s", name);
    std::snprintf(f.group, sizeof f.group, "%s", group);
    f.enabled = enabled;
    return f;
}

// A provider over a vector of features, with enable and a scripted refusal.
struct Catalog {
    FakeProvider fake;
    std::vector<VantorLauncherCModFeature> features;
    std::string error;
    int refuse_index = -1;  // enable(...,0) of this feature fails
    int refuse_on = -1;     // enable(...,1) of this feature fails
    VantorLauncherCModProvider table{};

    Catalog() {
        fake.features = [this] { return int(features.size()); };
        fake.feature_get = [this](int i, VantorLauncherCModFeature* out) {
            if (i < 0 || i >= int(features.size())) return 0;
            *out = features[size_t(i)];
            return 1;
        };
        fake.enable = [this](const char* pkg, const char* id, int on) {
            for (size_t i = 0; i < features.size(); ++i) {
                VantorLauncherCModFeature& f = features[i];
                if (std::strcmp(f.package_id, pkg) || std::strcmp(f.id, id)) continue;
                if ((!on && int(i) == refuse_index) || (on && int(i) == refuse_on)) {
                    error = "refused " + std::string(id);
                    return 0;
                }
                f.enabled = on;
                return 1;
            }
            return 0;
        };
        fake.last_error = [this] { return error.c_str(); };
    }
    VantorLauncherCModProvider* provider() {
        table = fake.table();
        return &table;
    }
};

class ModPages : public ::testing::Test {
protected:
    void SetUp() override {
        m_ = std::make_unique<LauncherModel>();
        m_->rom_loaded = 1;
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/games/gridholt.bin");
    }
    void use(Catalog& c) { m_->host.mod_provider = c.provider(); }
    std::unique_ptr<LauncherModel> m_;
};

// ---- Feature actions ----

TEST_F(ModPages, DisableAllIsAllOrNothing) {
    Catalog c;
    for (int i = 0; i < 5; ++i) {
        const std::string id = std::string("f").append(std::to_string(i));
        c.features.push_back(feature("pack", id.c_str(), id.c_str(), "", 1));
    }
    c.refuse_index = 2;
    use(c);
    disable_all_mod_features(m_.get());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.features[size_t(i)].enabled, 1) << i;
    EXPECT_STREQ(m_->notice, "refused f2");

    c.refuse_on = 1;  // switching f1 back on fails as well
    disable_all_mod_features(m_.get());
    EXPECT_STREQ(m_->notice, "refused f2 Some features could not be switched back on.");

    c.refuse_index = c.refuse_on = -1;
    for (auto& f : c.features) f.enabled = 0;
    c.fake.calls.clear();
    disable_all_mod_features(m_.get());
    EXPECT_STREQ(m_->notice, "All mod features disabled. Changes apply on PLAY.");
    for (const std::string& call : c.fake.calls) EXPECT_EQ(call.find("enable("), std::string::npos) << call;
}

TEST_F(ModPages, ChangeFeatureRefusalsAndFailures) {
    Catalog c;
    c.features.push_back(feature("pack", "a", "A"));
    use(c);
    change_mod_feature(m_.get(), c.features[0], true);
    EXPECT_EQ(c.features[0].enabled, 1);
    c.refuse_on = 0;
    c.features[0].enabled = 0;
    change_mod_feature(m_.get(), c.features[0], true);
    EXPECT_STREQ(m_->notice, "refused a");
    // Refusals the provider never saw say so, not its last error.
    VantorLauncherCModFeature hidden = c.features[0];
    hidden.hidden = 1;
    change_mod_feature(m_.get(), hidden, true);
    EXPECT_STREQ(m_->notice, "Mods cannot be changed right now.");
    m_->host.mod_provider = nullptr;
    change_mod_feature(m_.get(), c.features[0], true);
    EXPECT_STREQ(m_->notice, "The mod operation failed.");
}

TEST(ModActions, ChoicePreviewAndBooleanText) {
    FakeProvider f;
    f.choice_get = [](const char*, const char*, const char*, int i, VantorLauncherCModChoice* out) {
        std::snprintf(out->value, sizeof out->value, "%s", i == 0 ? "fast" : "slow");
        std::snprintf(out->label, sizeof out->label, "%s", i == 0 ? "Fast mode" : "");
        return 1;
    };
    VantorLauncherCModProvider t = f.table();
    VantorLauncherCModOption o{};
    o.choice_count = 2;
    const struct {
        const char* value;
        const char* preview;
    } rows[] = {{"fast", "Fast mode"}, {"slow", "slow"}, {"other", "other"}};
    for (const auto& r : rows) {
        std::snprintf(o.value, sizeof o.value, "%s", r.value);
        EXPECT_EQ(mod_choice_preview(&t, "p", "f", o), r.preview) << r.value;
    }
    EXPECT_TRUE(mod_bool_on("true"));
    EXPECT_FALSE(mod_bool_on("TRUE"));
    EXPECT_FALSE(mod_bool_on("true "));
}

TEST_F(ModPages, InstallPickOutcomes) {
    FakeProvider f;
    int result = 1;
    f.install_package = [&](const char*) { return result; };
    f.last_error = [] { return "not a mod archive"; };
    VantorLauncherCModProvider t = f.table();
    m_->host.mod_provider = &t;
    std::snprintf(m_->notice, sizeof m_->notice, "%s", "before");
    mod_install_picked(m_.get(), nullptr);
    EXPECT_STREQ(m_->notice, "before") << "a cancelled pick changes nothing";
    mod_install_picked(m_.get(), "/tmp/a.genmod");
    EXPECT_STREQ(m_->notice, "Package installed. Changes apply when you press PLAY.");
    result = 0;
    mod_install_picked(m_.get(), "/tmp/a.genmod");
    EXPECT_STREQ(m_->notice, "not a mod archive");
    EXPECT_EQ(mod_package_extension(&t), ".vizuze");
}

TEST(ModActions, OnlyWebLinksOpen) {
    const struct {
        const char* url;
        bool opens;
    } rows[] = {{"https://example.org/mod", true}, {"http://example.org", true}, {"file:///etc/passwd", false},
                {"javascript:alert(1)", false},    {"", false},                  {"https://a\nb", false}};
    for (const auto& r : rows) EXPECT_EQ(mod_url_openable(r.url), r.opens) << r.url;
}

// ---- Features list ----

TEST_F(ModPages, FeatureSearchOrderAndSelection) {
    Catalog c;
    c.features = {feature("p", "b", "Beta", "Video"),         feature("p", "debug-server", "Aaa", "Video"),
                  feature("p", "a", "Alpha", "Advanced"),     feature("p", "z", "Zed", "Audio"),
                  feature("q", "t", "Tie", "Audio"),          feature("q", "t", "Tie", "Audio")};
    c.features[0].channel = 2;
    c.features[3].channel = 1;
    std::snprintf(c.features[4].description, sizeof c.features[4].description, "%s", "first of two");
    use(c);
    ModFeatureList list = mod_feature_list_build(m_.get());
    std::vector<std::string> order;
    for (const auto& it : list.items) order.push_back(std::string(it.feature.name) + "#" + std::to_string(it.index));
    EXPECT_EQ(order, (std::vector<std::string>{"Tie#4", "Tie#5", "Zed#3", "Beta#0", "Aaa#1", "Alpha#2"}));

    const struct {
        const char* query;
        std::vector<int> found;
    } searches[] = {{"dev", {0}}, {"EXP", {3}}, {"exp", {3}}, {"zzz", {}}, {"first", {4}}};
    for (const auto& s : searches) {
        std::snprintf(m_->mod_search, sizeof m_->mod_search, "%s", s.query);
        m_->mod_feature_selected = 5;
        list = mod_feature_list_build(m_.get());
        std::vector<int> found;
        for (const auto& it : list.items) found.push_back(it.index);
        EXPECT_EQ(found, s.found) << s.query;
        EXPECT_EQ(list.listed, 6) << s.query;
        EXPECT_EQ(m_->mod_feature_selected, 5) << "a selection the search hides stays selected";
    }
    m_->mod_search[0] = '\0';
    // The list shrinks below the selection: clamped to the last index.
    m_->mod_feature_selected = 9;
    c.features.resize(4);
    mod_feature_list_build(m_.get());
    EXPECT_EQ(m_->mod_feature_selected, 3);
    // A selection that is not listed moves to the first sorted row.
    c.features[3].hidden = 1;
    mod_feature_list_build(m_.get());
    EXPECT_EQ(m_->mod_feature_selected, 0) << "Beta sorts first of the remaining";
}

TEST_F(ModPages, FeaturesThatThePageDoesNotList) {
    Catalog c;
    c.features = {feature("psx.runtime.settings", "x", "Runtime"), feature("psx.feature.rewind", "r", "Rewind"),
                  feature("hud", "inputs", "Inputs"), feature("hud", "osd", "OSD"), feature("solo", "osd", "Lone OSD")};
    use(c);
    const ModFeatureList list = mod_feature_list_build(m_.get());
    std::vector<std::string> names;
    for (const auto& it : list.items) names.push_back(it.feature.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Inputs", "Lone OSD"}));
    c.features.clear();
    const ModFeatureList none = mod_feature_list_build(m_.get());
    EXPECT_EQ(none.listed, 0);
    EXPECT_EQ(m_->mod_feature_selected, 0);
}

TEST(ModResources, FileTypesText) {
    const struct {
        const char* patterns;
        const char* text;
    } rows[] = {
        {"*.png, *.PNG, *", "File types: .png (other filenames also shown)"},
        {"*.png,*.PNG,*", "File types: .png (other filenames also shown)"},
        {"", "File types: Any file"},
        {"*", "File types: Any file"},
        {"*.bin,,*.iso", "File types: .bin, .iso"},
        {"rom.bin", "File types: rom.bin"},
    };
    for (const auto& r : rows) EXPECT_EQ(mod_resource_types(r.patterns), r.text) << r.patterns;
    EXPECT_EQ(mod_resource_patterns(",*.a,,*.b"), (std::vector<std::string>{"*.a", "*.b"}));
    EXPECT_EQ(mod_resource_patterns(" *.a , , *.b "), (std::vector<std::string>{" *.a ", " ", " *.b "}));
}

// ---- Resources ----

std::function<void(const char*)> s_pending;
std::vector<std::string> s_titles;

void fake_file_pick(LauncherModel*, const char* title, std::vector<std::string>, const char*,
                    std::function<void(const char*)> done) {
    s_titles.push_back(title);
    s_pending = done;
}

TEST_F(ModPages, PromptAsksForEachMissingResourceInTurn) {
    Catalog c;
    c.features.push_back(feature("pack", "tex", "Textures"));
    const char* labels[] = {"Base pack", "Extra pack", "Third pack", "Optional", "Managed"};
    c.fake.resource_count = [](const char*, const char*) { return 5; };
    c.fake.resource_get = [&](const char*, const char*, int i, VantorLauncherCModResource* r) {
        std::snprintf(r->id, sizeof r->id, "r%d", i);
        std::snprintf(r->label, sizeof r->label, "%s", labels[i]);
        r->required = i < 3 || i == 4;
        std::snprintf(r->kind, sizeof r->kind, "%s", i == 4 ? "managed" : "file");
        return 1;
    };
    std::vector<std::string> set;
    c.fake.resource_set = [&](const char*, const char*, const char* id, const char* path) {
        set.push_back(std::string(id) + "=" + path);
        return 1;
    };
    use(c);
    g_mod_pick_file = fake_file_pick;
    s_titles.clear();
    change_mod_feature(m_.get(), c.features[0], true);
    ASSERT_EQ(s_titles, (std::vector<std::string>{"Base pack"}));
    s_pending("/packs/base.zip");
    EXPECT_STREQ(m_->notice, "Base pack verified. Changes apply on PLAY.");
    ASSERT_EQ(s_titles.size(), 2u);
    EXPECT_EQ(s_titles[1], "Extra pack");
    s_pending(nullptr);
    EXPECT_STREQ(m_->notice, "Extra pack not selected. Select it under Files before PLAY.");
    EXPECT_EQ(s_titles.size(), 2u) << "no third prompt";
    EXPECT_EQ(set, (std::vector<std::string>{"r0=/packs/base.zip"}));
    g_mod_pick_file = ui_pick_file;
}

TEST_F(ModPages, ImportModeRefusals) {
    Catalog c;
    c.fake.import_resource = [](const char*, const char*, const char*, const char*, const char*, VantorModReport, void*,
                                char*, int) { return 1; };
    use(c);
    g_mod_pick_file = fake_file_pick;
    VantorLauncherCModResource r{};
    std::snprintf(r.id, sizeof r.id, "%s", "disc");
    std::snprintf(r.label, sizeof r.label, "%s", "Game disc");
    r.needs_import = 1;
    struct Row {
        const char* rom;
        size_t path_len;
        bool busy;
        const char* notice;
    } rows[] = {
        {"", 10, false, "Select your game image before importing content."},
        {"/g.bin", 1024, false, "The selected resource path is too long or invalid."},
        {"/g.bin", 1023, false, ""},  // queued on the preparation worker
        {"/g.bin", 10, true, "Another import is running; try again when it finishes."},
    };
    for (const Row& row : rows) {
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", row.rom);
        m_->prep_busy = row.busy;
        m_->notice[0] = '\0';
        s_pending = nullptr;
        pick_mod_feature_resource(m_.get(), "pack", "tex", r, nullptr);
        ASSERT_TRUE(s_pending);
        const std::string path = std::string("/").append(row.path_len - 1, 'p');
        s_pending(path.c_str());
        EXPECT_STREQ(m_->notice, row.notice) << row.path_len;
    }
    // Without resource_set a pick that needs no import does nothing.
    r.needs_import = 0;
    s_pending = nullptr;
    pick_mod_feature_resource(m_.get(), "pack", "tex", r, nullptr);
    EXPECT_FALSE(s_pending);
    g_mod_pick_file = ui_pick_file;
}

// A pick in import mode runs on the real preparation worker; its result is the mod pages' notice.
TEST_F(ModPages, ImportRunsOnThePreparationWorker) {
    struct Row {
        int ok;
        const char* error;
        const char* notice;
    } rows[] = {{1, "", "Content imported. Changes apply on PLAY."},
                {0, "The file is not a texture pack.", "The file is not a texture pack."},
                {0, "", "Content import failed; previous selection retained."}};
    for (const Row& row : rows) {
        Catalog c;
        std::vector<std::string> args;
        c.fake.import_resource = [&](const char* pkg, const char* feat, const char* res, const char* path,
                                     const char* game, VantorModReport report, void* job, char* error, int size) {
            args = {pkg, feat, res, path, game};
            report(job, 0.5f, "Unpacking");
            std::snprintf(error, size_t(size), "%s", row.error);
            return row.ok;
        };
        use(c);
        g_mod_pick_file = fake_file_pick;
        VantorLauncherCModResource r{};
        std::snprintf(r.id, sizeof r.id, "%s", "disc");
        std::snprintf(r.label, sizeof r.label, "%s", "Game disc");
        r.needs_import = 1;
        s_pending = nullptr;
        pick_mod_feature_resource(m_.get(), "pack", "tex", r, nullptr);
        ASSERT_TRUE(s_pending);
        s_pending("/packs/disc.zip");
        ASSERT_EQ(m_->prep_busy, 1) << "queued while the screens draw";
        EXPECT_STREQ(m_->prep_title, "Importing game content");
        launcher_model_start_queued_prepare(m_.get());  // the frame loop's start after the frame
        for (int i = 0; i < 2000 && m_->prep_busy; ++i) {
            launcher_model_poll_prepare_disc(m_.get());
            if (m_->prep_busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(m_->prep_busy, 0);
        EXPECT_EQ(args, (std::vector<std::string>{"pack", "tex", "disc", "/packs/disc.zip", "/games/gridholt.bin"}));
        EXPECT_STREQ(m_->notice, row.notice);
        EXPECT_STREQ(m_->mod_status, row.notice);
        g_mod_pick_file = ui_pick_file;
    }
}

// ---- Packages list ----

TEST_F(ModPages, PackagesListAndRemovalSelection) {
    FakeProvider f;
    std::vector<std::string> ids = {"a", "psx.runtime.settings", "b", "c"};
    f.package_count = [&] { return int(ids.size()); };
    f.package_get = [&](int i, VantorLauncherCModPackage* out) {
        std::snprintf(out->id, sizeof out->id, "%s", ids[size_t(i)].c_str());
        std::snprintf(out->name, sizeof out->name, "Package %s", ids[size_t(i)].c_str());
        return 1;
    };
    VantorLauncherCModProvider t = f.table();
    m_->host.mod_provider = &t;
    m_->mod_package_selected = 1;
    EXPECT_EQ(mod_package_list_build(m_.get()), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(m_->mod_package_selected, 0) << "the built-in package is never listed";
    std::snprintf(m_->mod_search, sizeof m_->mod_search, "%s", "PACKAGE C");
    m_->mod_package_selected = 2;
    EXPECT_EQ(mod_package_list_build(m_.get()), (std::vector<int>{3}));
    EXPECT_EQ(m_->mod_package_selected, 2) << "hidden by the search, still selected";
    std::snprintf(m_->mod_search, sizeof m_->mod_search, "%s", "zzz");
    EXPECT_TRUE(mod_package_list_build(m_.get()).empty());
    EXPECT_EQ(mod_package_after_remove(3), 2);
    EXPECT_EQ(mod_package_after_remove(0), 0);
    // The option search narrows options by their own texts.
    VantorLauncherCModPackage k{};
    std::snprintf(k.name, sizeof k.name, "%s", "Shaders");
    VantorLauncherCModOption o{};
    std::snprintf(o.label, sizeof o.label, "%s", "Scanline strength");
    std::snprintf(o.group, sizeof o.group, "%s", "Look");
    EXPECT_TRUE(mod_text_matches("scanline", mod_option_probe(k, o)));
    EXPECT_TRUE(mod_text_matches("look", mod_option_probe(k, o)));
    EXPECT_FALSE(mod_text_matches("scanline", k));
}

// ---- Binding widget ----

class Binding : public ::testing::Test {
protected:
    void SetUp() override { mod_binding_capture_reset(); }
    int frames(int n, const char* value, const char* def = "key:4") {
        VantorLauncherCModOption o{};
        std::snprintf(o.key, sizeof o.key, "%s", "fire");
        std::snprintf(o.label, sizeof o.label, "%s", "Fire");
        std::snprintf(o.value, sizeof o.value, "%s", value);
        std::snprintf(o.default_value, sizeof o.default_value, "%s", def);
        o.kind = 4;
        o.allow_wheel = wheel_;
        int changes = 0;
        for (int i = 0; i < n; ++i)
            gui_.frame([&] {
                ImGui::SetNextWindowPos(ImVec2(0, 0));
                ImGui::SetNextWindowSize(ImVec2(900, 300));
                ImGui::Begin("b");
                ImGui::PushID(o.key);
                if (draw_mod_binding_option(o, buffer_)) ++changes;
                ImGui::PopID();
                ImGui::End();
            });
        return changes;
    }
    int click(const char* name, const char* value, bool right = false) {
        ShimRect r{};
        EXPECT_TRUE(shim_item_rect(name, &r)) << name;
        gui_.pointer(r.x + r.w / 2, r.y + r.h / 2);
        int n = frames(1, value);
        ImGui::GetIO().MouseDown[right ? 1 : 0] = true;
        n += frames(1, value);
        ImGui::GetIO().MouseDown[right ? 1 : 0] = false;
        return n + frames(1, value);
    }
    HeadlessGui gui_;
    char buffer_[128] = {};
    int wheel_ = 0;
};

TEST_F(Binding, LabelsOfTheWords) {
    const struct {
        const char* word;
        const char* label;
    } rows[] = {{"key:44", "Space"}, {"", "Add..."},          {"none", "Add..."},      {"mouse:3", "Right mouse"},
                {"mouse:5", "Mouse X2"}, {"wheel:down", "Wheel down"}, {"key:999", "key:999"}, {"odd", "odd"}};
    for (const auto& r : rows) EXPECT_EQ(mod_binding_label(r.word, false), r.label) << r.word;
    EXPECT_EQ(mod_binding_label("key:44", true), "Press...");
}

TEST_F(Binding, RightClickClearsAPlace) {
    frames(2, "key:44,,mouse:3");
    EXPECT_EQ(click("##binding2", "key:44,,mouse:3", true), 1);
    EXPECT_STREQ(buffer_, "key:44,");
}

TEST_F(Binding, ACapturedKeyReplacesItsPlace) {
    frames(2, "none,key:4,none");
    EXPECT_EQ(click("##binding0", "none,key:4,none"), 0);
    ASSERT_NE(s_mod_binding_capture.id, 0u);
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = SDL_Scancode(5);
    ev.key.keysym.sym = SDLK_b;
    EXPECT_TRUE(mod_binding_capture_event(&ev));
    EXPECT_EQ(frames(1, "none,key:4,none"), 1);
    EXPECT_STREQ(buffer_, "key:5,key:4");
    EXPECT_EQ(s_mod_binding_capture.id, 0u);
    // Four words: three are kept when the value is rewritten; Reset loads the default.
    frames(2, "key:1,key:2,key:3,key:4");
    EXPECT_EQ(click("##binding1", "key:1,key:2,key:3,key:4", true), 1);
    EXPECT_STREQ(buffer_, "key:1,none,key:3");
    EXPECT_EQ(click("##binding_reset", "key:1,key:2"), 1);
    EXPECT_STREQ(buffer_, "key:4");
}

TEST_F(Binding, CaptureEventTable) {
    struct Row {
        const char* what;
        SDL_Event ev;
        bool wheel;
        bool consumed;
        const char* captured;  // null: the capture was dropped
    };
    auto key = [](int scancode, SDL_Keycode sym, int repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_Scancode(scancode);
        e.key.keysym.sym = sym;
        e.key.repeat = Uint8(repeat);
        return e;
    };
    auto button = [](Uint32 type, int b) {
        SDL_Event e{};
        e.type = type;
        e.button.button = Uint8(b);
        return e;
    };
    auto wheel = [](int y, Uint32 dir) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = dir;
        return e;
    };
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event up{};
    up.type = SDL_KEYUP;
    const Row rows[] = {
        {"Escape", key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0), false, true, nullptr},
        {"a repeat", key(4, SDLK_a, 1), false, false, ""},
        {"scancode 0", key(0, SDLK_UNKNOWN, 0), false, true, ""},
        {"key", key(30, SDLK_1, 0), false, true, "key:30"},
        {"mouse 6", button(SDL_MOUSEBUTTONDOWN, 6), false, true, ""},
        {"mouse 4", button(SDL_MOUSEBUTTONDOWN, 4), false, true, "mouse:4"},
        {"wheel not allowed", wheel(1, SDL_MOUSEWHEEL_NORMAL), false, true, ""},
        {"flipped wheel", wheel(1, SDL_MOUSEWHEEL_FLIPPED), true, true, "wheel:down"},
        {"wheel up", wheel(2, SDL_MOUSEWHEEL_NORMAL), true, true, "wheel:up"},
        {"release", button(SDL_MOUSEBUTTONUP, 1), false, true, ""},
        {"key up", up, false, true, ""},
        {"focus lost", focus, false, false, nullptr},
    };
    for (const Row& r : rows) {
        mod_binding_capture_reset();
        s_mod_binding_capture.id = 7;
        s_mod_binding_capture.wheel_allowed = r.wheel;
        EXPECT_EQ(mod_binding_capture_event(&r.ev), r.consumed) << r.what;
        if (!r.captured) {
            EXPECT_EQ(s_mod_binding_capture.id, 0u) << r.what;
        } else {
            EXPECT_EQ(s_mod_binding_capture.id, 7u) << r.what;
            EXPECT_STREQ(s_mod_binding_capture.captured, r.captured) << r.what;
        }
    }
    mod_binding_capture_reset();
    SDL_Event k = key(30, SDLK_1, 0);
    EXPECT_FALSE(mod_binding_capture_event(&k)) << "nothing is consumed without a capture";
}

TEST_F(Binding, ACaptureExpiresWhenItsWidgetIsNotDrawn) {
    frames(2, "none");
    click("##binding0", "none");
    ASSERT_NE(s_mod_binding_capture.id, 0u);
    gui_.frame([] {});
    gui_.frame([] {});
    frames(1, "none");
    EXPECT_EQ(s_mod_binding_capture.id, 0u);
}


// ---- This build's table on the pages ----

class BuiltInPages : public ModPages {
protected:
    void SetUp() override {
        ModPages::SetUp();
        const std::string dir = test_make_temp_dir("modpages");
        m_->host.mod_provider = app_config_video_mods(nullptr, (dir + "/settings.ini").c_str());
        launcher_theme_by_name(&theme_, "genesis");
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1100, 800));
            ImGui::Begin("mods");
            draw_mods_page(m_.get(), &theme_);
            ImGui::End();
        };
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    bool enabled(const char* id) {
        const VantorLauncherCModProvider* p = m_->host.mod_provider;
        for (int i = 0; i < p->features(p->user_data); ++i) {
            VantorLauncherCModFeature f{};
            if (p->feature_get(p->user_data, i, &f) && !std::strcmp(f.id, id)) return f.enabled != 0;
        }
        return false;
    }
    HeadlessGui gui_;
    LauncherTheme theme_{};
    std::function<void()> draw_;
};

TEST_F(BuiltInPages, FeaturesOfThisBuild) {
    gui_.frame(draw_);
    gui_.frame(draw_);
    for (const char* name : {"Audio", "Diagnostics", "Input", "Unfiltered audio", "Replayable feedback",
                             "Controller State Shortcuts", "Disable all", "##mod_search"})
        EXPECT_TRUE(drawn(name)) << name;
    EXPECT_FALSE(drawn("##install_package"));
    EXPECT_FALSE(drawn("Show in Quick Mods"));
    EXPECT_FALSE(drawn("##mod_preset")) << "this build's table offers no presets";
    EXPECT_FALSE(drawn("Enable ROM patch"));
    const bool before = enabled("unfiltered");
    ASSERT_TRUE(gui_.click("Unfiltered audio", draw_));
    EXPECT_EQ(enabled("unfiltered"), !before);
    EXPECT_STREQ(m_->notice, "");
}

// The detail pane of the selected feature: its name, and its group beside it on the same line.
TEST_F(BuiltInPages, SelectedFeatureShowsItsGroupBesideItsName) {
    const VantorLauncherCModProvider* p = m_->host.mod_provider;
    for (int i = 0; i < p->features(p->user_data); ++i) {
        VantorLauncherCModFeature f{};
        if (p->feature_get(p->user_data, i, &f) && !std::strcmp(f.id, "replay")) m_->mod_feature_selected = i;
    }
    gui_.frame(draw_);
    gui_.frame(draw_);
    ShimRect name{}, group{};
    ASSERT_TRUE(shim_item_rect("##feature_name", &name));
    ASSERT_TRUE(shim_item_rect("##feature_group", &group));
    EXPECT_FLOAT_EQ(name.w, ImGui::CalcTextSize("Replayable feedback").x);
    EXPECT_FLOAT_EQ(group.w, ImGui::CalcTextSize("Diagnostics").x);
    EXPECT_FLOAT_EQ(group.y, name.y) << "on the name's line";
    EXPECT_GT(group.x, name.x + name.w);
}

TEST_F(BuiltInPages, AShortcutCollisionIsExplained) {
    const VantorLauncherCModProvider* p = m_->host.mod_provider;
    for (int i = 0; i < p->features(p->user_data); ++i) {
        VantorLauncherCModFeature f{};
        if (p->feature_get(p->user_data, i, &f) && !std::strcmp(f.id, "state-actions")) m_->mod_feature_selected = i;
    }
    // Save goes on a button first; then the load combo is pointed at the same one.
    VantorLauncherCModChoice c{};
    bool placed = false;
    for (int i = 2; i < 12 && !placed; ++i)
        placed = p->choice_get(p->user_data, "controller-shortcuts", "state-actions", "save-button", i, &c) &&
                 p->set_option(p->user_data, "controller-shortcuts", "state-actions", "save-button", c.value);
    ASSERT_TRUE(placed);
    gui_.frame(draw_);
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click("Load state shortcut", draw_));
    gui_.frame(draw_);
    ASSERT_TRUE(gui_.click(c.label, draw_)) << c.label;
    EXPECT_STREQ(m_->notice, "That button already has a state shortcut. Unbind it there first.");
}

TEST_F(BuiltInPages, PackagesOfThisBuild) {
    m_->mods_tab = 1;
    gui_.frame(draw_);
    gui_.frame(draw_);
    for (const char* row : {"Replayable feedback\n1", "Audio\n1", "Controller Shortcuts\n1"}) EXPECT_TRUE(drawn(row)) << row;
    EXPECT_FALSE(drawn("Enabled"));
    EXPECT_FALSE(drawn("##mod_version"));
    EXPECT_FALSE(drawn("Remove"));
}

}  // namespace

namespace {

// ---- Presets, the ROM patch block and Quick Mods ----

class Blocks : public ModPages {
protected:
    void SetUp() override {
        ModPages::SetUp();
        launcher_theme_by_name(&theme_, "genesis");
    }
    // The block inside a window, as one frame's drawing.
    static std::function<void()> in_window(std::function<void()> body) {
        return [body] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(900, 600));
            ImGui::Begin("blocks");
            body();
            ImGui::End();
        };
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    HeadlessGui gui_;
    LauncherTheme theme_{};
};

TEST_F(Blocks, PresetSelector) {
    FakeProvider f;
    int count = 2;
    std::vector<std::string> ids = {"quiet", "loud"};
    std::string current = "none-of-them";
    int apply_result = 1;
    std::vector<std::string> applied;
    f.preset_count = [&] { return count; };
    int fetched = 0;
    bool vanish = false;  // "loud" is gone once the selector's own fetch is through
    f.preset_get = [&](int i, VantorLauncherCModPreset* out) {
        if (i >= int(ids.size()) || (vanish && ++fetched > 2 && i == 1)) return 0;
        std::snprintf(out->id, sizeof out->id, "%s", ids[size_t(i)].c_str());
        std::snprintf(out->name, sizeof out->name, "Preset %s", ids[size_t(i)].c_str());
        return 1;
    };
    f.current_preset = [&](LauncherSettingsRecord*) {
        fetched = 0;
        return current.c_str();
    };
    f.apply_preset = [&](const char* id, LauncherSettingsRecord*) {
        applied.push_back(id);
        return apply_result;
    };
    VantorLauncherCModProvider t = f.table();
    m_->host.mod_provider = &t;
    const auto body = in_window([&] { draw_mod_presets(m_.get(), &theme_); });
    auto draw = [&] { gui_.frame(body); };
    for (int n : {0, 65, 64}) {
        count = n;
        draw();
        EXPECT_EQ(drawn("##mod_preset"), n == 64) << n;
    }
    count = 2;
    draw();
    draw();
    std::snprintf(m_->notice, sizeof m_->notice, "%s", "old");
    ASSERT_TRUE(gui_.click("##mod_preset", body));
    draw();
    ASSERT_TRUE(gui_.click("Preset loud", body));
    EXPECT_EQ(applied, (std::vector<std::string>{"loud"}));
    EXPECT_STREQ(m_->notice, "");
    apply_result = 0;
    ASSERT_TRUE(gui_.click("##mod_preset", body));
    draw();
    ASSERT_TRUE(gui_.click("Preset quiet", body));
    EXPECT_STREQ(m_->notice, "Unable to apply preset");
    // A preset gone before the second fetch is not applied.
    ASSERT_TRUE(gui_.click("##mod_preset", body));
    draw();
    vanish = true;
    const size_t before = applied.size();
    ASSERT_TRUE(gui_.click("Preset loud", body));
    EXPECT_EQ(applied.size(), before);
}

TEST_F(Blocks, RomPatchBlock) {
    m_->host.patch_supported = 1;
    LauncherSettingsRecord& s = m_->settings;
    std::snprintf(m_->effective_rom_path, sizeof m_->effective_rom_path, "%s", "/cache/old.bin");
    std::snprintf(m_->patch_message, sizeof m_->patch_message, "%s", "Patch prepared.");
    mod_rom_patch_picked(m_.get(), "/patches/fix.ips");
    EXPECT_STREQ(s.patch_path, "/patches/fix.ips");
    EXPECT_EQ(s.patch_enabled, 1);
    EXPECT_STREQ(m_->effective_rom_path, "");
    EXPECT_STREQ(m_->patch_message, "");
    // A path that does not fit is refused, the choice unchanged.
    mod_rom_patch_picked(m_.get(), ("/" + std::string(511, 'p')).c_str());
    EXPECT_STREQ(m_->patch_message, "This file's path is too long to use here.");
    EXPECT_STREQ(s.patch_path, "/patches/fix.ips");
    mod_rom_patch_picked(m_.get(), "");
    EXPECT_EQ(s.patch_enabled, 0) << "an empty pick leaves the patch off";

    const auto body = in_window([&] { draw_rom_patch(m_.get(), &theme_); });
    auto draw = [&] { gui_.frame(body); };
    std::snprintf(s.patch_path, sizeof s.patch_path, "%s", "/patches/fix.ips");
    s.patch_enabled = 0;
    std::snprintf(m_->effective_rom_path, sizeof m_->effective_rom_path, "%s", "/cache/old.bin");
    draw();
    draw();
    ASSERT_TRUE(gui_.click("Enable ROM patch", body));
    EXPECT_EQ(s.patch_enabled, 1);
    EXPECT_STREQ(m_->effective_rom_path, "") << "the prepared image is forgotten";
    std::snprintf(s.play_sha1, sizeof s.play_sha1, "%s", "abc");
    ASSERT_TRUE(gui_.click("##rom_patch_clear", body));
    EXPECT_EQ(s.patch_enabled, 0);
    EXPECT_STREQ(s.patch_path, "");
    EXPECT_STREQ(s.play_sha1, "");
    ASSERT_TRUE(gui_.click("Enable ROM patch", body));
    EXPECT_EQ(s.patch_enabled, 0);
    EXPECT_STREQ(m_->patch_message, "Select a patch file first.");
    // The host's note shows under the path only when it has text.
    for (const char* note : {static_cast<const char*>(nullptr), "", "Patches apply to the verified image."}) {
        m_->host.rom_patch_note = note;
        draw();
        EXPECT_EQ(drawn("##rom_patch_note"), note && *note);
    }
    m_->host.patch_supported = 0;
    mod_rom_patch_picked(m_.get(), "/patches/fix.ips");
    EXPECT_STREQ(s.patch_path, "") << "no pick lands without the block";
}

TEST_F(Blocks, QuickModsList) {
    Catalog c;
    c.features = {feature("p", "b", "Beta", "Look"), feature("p", "a", "Alpha", "Look"), feature("p", "n", "No quick", "Look"),
                  feature("psx.feature.rewind", "r", "Rewind"), feature("p", "h", "Hidden")};
    c.features[0].quick_access = c.features[1].quick_access = c.features[3].quick_access = c.features[4].quick_access = 1;
    c.features[4].hidden = 1;
    use(c);
    std::vector<std::string> names;
    for (const auto& it : mod_quick_list(m_->host.mod_provider)) names.push_back(it.feature.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
    const auto body = in_window([&] { draw_quick_mods(m_.get(), &theme_); });
    auto draw = [&] { gui_.frame(body); };
    draw();
    draw();
    ASSERT_TRUE(gui_.click("Alpha", body)) << "the name toggles like the box";
    EXPECT_EQ(c.features[1].enabled, 1);
    m_->prep_busy = 1;  // the mods cannot be opened: drawn, but nothing switches
    draw();
    ASSERT_TRUE(gui_.click("Alpha", body));
    EXPECT_EQ(c.features[1].enabled, 1);
}

}  // namespace

namespace {

// ---- The features page over the test double ----

class FeaturesPage : public ModPages {
protected:
    void SetUp() override {
        ModPages::SetUp();
        launcher_theme_by_name(&theme_, "genesis");
        body_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(1000, 700));
            ImGui::Begin("features");
            draw_mod_features(m_.get(), &theme_);
            ImGui::End();
        };
    }
    HeadlessGui gui_;
    LauncherTheme theme_{};
    std::function<void()> body_;
};

TEST_F(FeaturesPage, InputDisplaySwitchesTheOsdSibling) {
    Catalog c;
    c.features = {feature("hud", "inputs", "Inputs", "Input"), feature("hud", "osd", "OSD", "Input")};
    use(c);
    m_->mod_feature_selected = 0;
    gui_.frame(body_);
    gui_.frame(body_);
    ASSERT_TRUE(gui_.click("##input_display", body_));
    gui_.frame(body_);
    ASSERT_TRUE(gui_.click("On", body_));
    EXPECT_EQ(c.features[1].enabled, 1);
}

// The box needs both the host's Quick Mods tile and the provider's slot; what it sets shows in the
// tile, and a refused change lands in the notice.
TEST_F(FeaturesPage, ShowInQuickModsBox) {
    struct Case {
        bool tile, slot, drawn;
    };
    for (const Case k : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, true}}) {
        Catalog c;
        c.features = {feature("p", "f", "Feature"), feature("p", "g", "Other")};
        if (k.slot)
            c.fake.set_quick_access = [&c](const char* pkg, const char* id, int on) {
                for (auto& f : c.features)
                    if (!std::strcmp(f.package_id, pkg) && !std::strcmp(f.id, id)) f.quick_access = on;
                return 1;
            };
        use(c);
        m_->quick_mods = k.tile ? 1 : 0;
        m_->mod_feature_selected = 0;
        gui_.frame(body_);
        gui_.frame(body_);
        ShimRect r;
        ASSERT_EQ(shim_item_rect("Show in Quick Mods", &r), k.drawn) << k.tile << k.slot;
        if (!k.drawn) continue;
        EXPECT_TRUE(mod_quick_list(m_->host.mod_provider).empty());
        ASSERT_TRUE(gui_.click("Show in Quick Mods", body_));
        auto called = [&c](const char* call) { return std::count(c.fake.calls.begin(), c.fake.calls.end(), call); };
        ASSERT_EQ(called("set_quick_access(p,f,1)"), 1);
        const auto listed = mod_quick_list(m_->host.mod_provider);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_STREQ(listed[0].feature.name, "Feature");
        gui_.frame(body_);
        ASSERT_TRUE(gui_.click("Show in Quick Mods", body_));
        EXPECT_EQ(called("set_quick_access(p,f,0)"), 1);
        EXPECT_TRUE(mod_quick_list(m_->host.mod_provider).empty());

        c.fake.set_quick_access = [&c](const char*, const char*, int) {
            c.error = "quick access is locked";
            return 0;
        };
        use(c);
        gui_.frame(body_);
        ASSERT_TRUE(gui_.click("Show in Quick Mods", body_));
        EXPECT_STREQ(m_->notice, "quick access is locked");
        EXPECT_EQ(c.features[0].quick_access, 0);
    }
}

// A row names its package on a second line only when the package's name is not the feature's.
TEST_F(FeaturesPage, PackageLineOnlyWhenItsNameDiffers) {
    Catalog c;
    c.features = {feature("p1", "a", "Alpha"), feature("p2", "b", "Bravo"), feature("p3", "c", "Charlie")};
    std::snprintf(c.features[0].package_name, sizeof c.features[0].package_name, "%s", "Sound Pack");
    std::snprintf(c.features[1].package_name, sizeof c.features[1].package_name, "%s", "Bravo");
    use(c);
    m_->mod_feature_selected = -1;  // no detail pane repeating the names
    gui_.frame(body_);
    gui_.frame(body_);
    float x = 0, top[3] = {}, pack_top = 0, pack_x = 0;
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(headless_text_at(names[i], &x, &top[i])) << names[i];
    ASSERT_TRUE(headless_text_at("Sound Pack", &pack_x, &pack_top));
    const float line = ImGui::GetTextLineHeight();
    EXPECT_FLOAT_EQ(pack_top, top[0] + line) << "under its feature";
    EXPECT_EQ(headless_text_places("Bravo").size(), 1u) << "the same name is not repeated";
    // Rows stand the same distance apart whether they have one line or two.
    EXPECT_FLOAT_EQ(top[1] - top[0], top[2] - top[1]);
}

// The feature's tooltip, with the longest description the build's own mods carry, stands inside
// the window.
TEST_F(FeaturesPage, TooltipOfALongDescriptionStaysInside) {
    Catalog c;
    c.features = {feature("playtest-diagnostics", "replay", "Replayable feedback", "Diagnostics")};
    std::snprintf(c.features[0].description, sizeof c.features[0].description, "%s",
                  "Default on. Records controller inputs, settings, mods and state checks for offline reproduction. "
                  "Zip the game's feedback replay and all sidecars from logs after a problem.");
    use(c);
    gui_.frame(body_);
    gui_.frame(body_);
    ShimRect box{};
    ASSERT_TRUE(shim_item_rect("Replayable feedback", &box));
    gui_.pointer(box.x + box.w / 2, box.y + box.h / 2);
    for (int i = 0; i < 3; ++i) gui_.frame(body_);
    ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_TRUE(tip && tip->Active);
    EXPECT_NE(headless_tooltip_text().find("Zip"), std::string::npos) << headless_tooltip_text();
    EXPECT_GE(tip->Pos.x, 0.0f);
    EXPECT_LE(tip->Pos.x + tip->Size.x, ImGui::GetIO().DisplaySize.x);
}

TEST_F(FeaturesPage, AReadOnlyOptionIsNeverWritten) {
    Catalog c;
    c.features = {feature("p", "f", "Feature")};
    c.features[0].option_count = 1;
    c.fake.option_get = [](const char*, const char*, int, VantorLauncherCModOption* o) {
        std::snprintf(o->key, sizeof o->key, "%s", "locked");
        std::snprintf(o->label, sizeof o->label, "%s", "Locked switch");
        std::snprintf(o->value, sizeof o->value, "%s", "false");
        o->kind = 0;
        o->read_only = 1;
        return 1;
    };
    int writes = 0;
    c.fake.set_option = [&](const char*, const char*, const char*, const char*) { return ++writes; };
    use(c);
    gui_.frame(body_);
    gui_.frame(body_);
    ASSERT_TRUE(gui_.click("Locked switch", body_));
    EXPECT_EQ(writes, 0);
    ShimRect r;
    EXPECT_TRUE(shim_item_rect("Feature", &r)) << "the row's box";
    c.features.clear();
    gui_.frame(body_);
    EXPECT_FALSE(shim_item_rect("Feature", &r));
}

}  // namespace
