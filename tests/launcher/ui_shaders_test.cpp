// The shader row over a temporary assets/shaders folder, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/textures.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/settings/settings_panels.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

namespace {

std::string s_assets;  // one folder per test process: the row fixes its shaders folder at first use
std::vector<std::string> s_opened;

// Runs the shader row against a real folder tree. The tree is made once, before the first test,
// and shared by all of them, so tests must not change it; model and GUI are new for each test.
// open() may be called again to swap the console, and the drawing function then picks up the new
// model through m_.
class Shaders : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_assets = test_make_temp_dir("assets");
        // Must be in place before any row is drawn, since the folder is fixed at first use.
        std::snprintf(s_assets_directory, sizeof s_assets_directory, "%s", s_assets.c_str());
        const std::string d = s_assets + "/shaders";
        // The empty entry makes the shaders folder itself, the others the folders below it.
        for (const char* dir : {"", "/crt", "/_old", "/.git"})
            ASSERT_EQ(std::system(("mkdir -p '" + d + dir + "'").c_str()), 0);
        // A mix of files to keep and to skip: extensions in either case count, a .txt does not,
        // and names starting with an underscore or a dot are left out, whether folder or file.
        for (const char* f : {"/x.GLSLP", "/readme.txt", "/_old/a.glsl", "/.git/b.glsl", "/_test.glsl",
                              "/crt/crt-geom.glslp", "/Scanlines_Sharp.glsl", "/crt/x.glslp", "/a.glsl"})
            ASSERT_TRUE(test_write_file(d + f, "void main() {}\n"));
    }
    void SetUp() override {
        launcher_theme_genesis(&theme_);
        g_th = &theme_;
        open("SEGA GENESIS", "genesis");
    }
    void TearDown() override { g_th = nullptr; }
    void open(const char* console, const char* id) {
        m_ = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        d.console_name = console;
        d.console_id = id;
        d.shader_supported = 1;
        LauncherSettingsRecord s = genesis_settings();
        // Starts from output method 0, so that the change a chosen preset makes can be seen.
        s.output_method = 0;
        launcher_model_init(m_.get(), &s, &d, "");
        draw_ = [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(700, 600));
            // Without NoBringToFrontOnFocus a click could lift this window above others drawn with
            // it.
            ImGui::Begin("##shaders", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBringToFrontOnFocus);
            draw_shader_row(m_.get(), &theme_);
            ImGui::End();
        };
        gui_.frame(draw_);
        gui_.frame(draw_);
    }
    bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    // The extra frame after the click draws the opened list, so its entries can be found by name.
    // A failed ASSERT leaves only this helper, not the test that called it.
    void open_list() {
        ASSERT_TRUE(gui_.click("##shader_preset", draw_));
        gui_.frame(draw_);
    }
    LauncherTheme theme_{};
    HeadlessGui gui_{1100, 880};
    std::unique_ptr<LauncherModel> m_;
    std::function<void()> draw_;
};

TEST_F(Shaders, PresetsAreListedNamedAndSortedByBytes) {
    refresh_shader_presets();
    std::vector<std::string> names;
    for (const ShaderPresetEntry& e : g_shader_presets) names.push_back(e.name);
    // Folder and file name make up the label, with separators turned into spaces and words
    // capitalised: crt/crt-geom.glslp becomes "Crt Crt Geom". It sorts before "Crt X" because C
    // comes before X.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Crt Crt Geom", "Crt X", "Scanlines Sharp", "X"}));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (const ShaderPresetEntry& e : g_shader_presets) EXPECT_EQ(e.path.rfind(s_assets + "/shaders/", 0), 0u) << e.path;
}

TEST_F(Shaders, ChoosingAPresetSelectsTheGpuAndNoneKeepsIt) {
    open_list();
    ASSERT_TRUE(gui_.click("Scanlines Sharp", draw_));
    EXPECT_NE(std::string(m_->settings.shader_path).find("Scanlines_Sharp.glsl"), std::string::npos);
    EXPECT_EQ(m_->settings.output_method, 2);
    EXPECT_EQ(m_->settings.renderer_index, 1);
    // Set away from 1 on purpose: if choosing None selected the GPU renderer again, the last check
    // would see it.
    m_->settings.renderer_index = 0;
    open_list();
    ASSERT_TRUE(gui_.click("##shader_none", draw_));
    EXPECT_STREQ(m_->settings.shader_path, "");
    EXPECT_EQ(m_->settings.renderer_index, 0) << "None leaves the renderer";
}

TEST_F(Shaders, NesStoresThePresetUnderAssetsShaders) {
    // Replaces the model that SetUp opened for the Genesis.
    open("NINTENDO ENTERTAINMENT SYSTEM", "nes");
    open_list();
    ASSERT_TRUE(gui_.click("Crt X", draw_));
    // For this console the path is stored relative, not as the absolute path of the temporary
    // folder that the list holds.
    EXPECT_STREQ(m_->settings.shader_path, "assets/shaders/crt/x.glslp");
    // Draws the row again with the stored relative path, which has to be matched to the absolute
    // one of its preset.
    gui_.frame(draw_);
    EXPECT_FALSE(drawn("##shader_custom")) << "the stored form matches its preset";
}

TEST_F(Shaders, AnUnknownPathPreviewsCustomAndTheFolderOpensOnce) {
    std::snprintf(m_->settings.shader_path, sizeof m_->settings.shader_path, "%s", "/elsewhere/own.glsl");
    s_opened.clear();
    // The opener is a global function pointer, so the old one is kept and put back after the
    // click.
    auto saved = g_shim_open_in_shell;
    g_shim_open_in_shell = [](const char* target) {
        s_opened.push_back(target);
        return true;
    };
    ASSERT_TRUE(gui_.click("##shader_folder", draw_));
    g_shim_open_in_shell = saved;
    ASSERT_EQ(s_opened.size(), 1u);
    EXPECT_EQ(s_opened[0], s_assets + "/shaders");
    open_list();
    EXPECT_TRUE(drawn("##shader_custom"));
}

TEST_F(Shaders, ABrowsedPathThatDoesNotFitIsRefused) {
    shader_browse_picked(m_.get(), "/keep/me.glsl");
    // The path is 1 + 520 + 5 = 526 characters long. It is refused whole and not cut, as a cut
    // path would name another file; the earlier choice stays. Null, a cancelled pick, leaves it as
    // well.
    shader_browse_picked(m_.get(), ("/" + std::string(520, 'p') + ".glsl").c_str());
    EXPECT_STREQ(m_->settings.shader_path, "/keep/me.glsl");
    shader_browse_picked(m_.get(), nullptr);
    EXPECT_STREQ(m_->settings.shader_path, "/keep/me.glsl");
}

}  // namespace
