// The ROM sources view: the cover follows the selected slot's asset (loaded once per change of
// name), and a slot with a native save of its own shows that save's section.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/theme.h"
#include "launcher/ui/game/game_panel.h"
#include "launcher/ui/game/rom_sources.h"
#include "launcher/ui/imgui_shim.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/launcher/model_fixture.h"

namespace {

// Three slots: the main image without a cover asset, two others with their own.
const char* const kCovers[3] = {"", "img/cover_a.tga", "img/cover_b.tga"};
int covers_count(void*) { return 3; }
int covers_get(void*, int slot, RomSourceSlot* out, int) {
    // The ids come out as "Game A", "Game B" and "Game C", and the tests click the tabs by those
    // names, as in "tab:Game B". A change to this format needs the same change in each click.
    std::snprintf(out->id, sizeof out->id, "Game %c", 'A' + slot);
    std::snprintf(out->cover_asset, sizeof out->cover_asset, "%s", kCovers[slot]);
    out->is_primary = slot == 0;
    return 1;
}
// Accepts each change without keeping it, since the tests below only switch between tabs.
int covers_set(void*, int, const char*, int) { return 1; }
const RomSourceProvider kCoverHost = {nullptr, covers_count, covers_get, covers_set, nullptr};

std::vector<std::string> s_loads;
// Stands in for the real cover loader through g_source_cover_load. It only logs the path and
// returns an empty texture, so no image file has to exist and the length of s_loads is the number
// of loads asked for.
LauncherTexture record_load(const std::string& path, int) {
    s_loads.push_back(path);
    return {};
}

// The ROM sources view in a 420-wide panel, as the game panel gives it.
void draw_sources_panel(LauncherModel* m, const LauncherTheme* theme) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 860));
    ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoTitleBar);
    draw_rom_sources(m, theme, 380);
    ImGui::End();
}

// Only the presence of the item matters here; its rectangle is thrown away.
bool drawn(const char* name) {
    ShimRect r;
    return shim_item_rect(name, &r);
}

TEST(RomSourceCovers, ASwitchLoadsTheOtherCoverOnceAndBackAgain) {
    LauncherTheme theme;
    launcher_theme_genesis(&theme);
    g_th = &theme;
    s_loads.clear();
    g_source_cover_load = record_load;
    // The remembered path is a global that outlives a test. Emptied here, it cannot match a cover
    // left by an earlier test and so hide the first load.
    g_source_boxart_path[0] = '\0';
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    d.rom_sources = &kCoverHost;
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    HeadlessGui gui;
    auto draw = [&] { draw_sources_panel(m.get(), &theme); };
    for (int i = 0; i < 3; ++i) gui.frame(draw);
    EXPECT_TRUE(s_loads.empty()) << "the main image has no cover asset of its own";
    ASSERT_TRUE(gui.click("tab:Game B", draw));
    // Several frames are drawn on purpose: one load after all of them shows that the view does not
    // load again on each frame.
    for (int i = 0; i < 3; ++i) gui.frame(draw);
    ASSERT_EQ(s_loads.size(), 1u);
    EXPECT_NE(s_loads[0].find("img/cover_a.tga"), std::string::npos);
    ASSERT_TRUE(gui.click("tab:Game C", draw));
    // Going back to a cover seen before counts as a new change of name. The log therefore grows
    // from one entry to three (A's file, B's file, A's file again), so only the current cover is
    // remembered.
    ASSERT_TRUE(gui.click("tab:Game B", draw));
    ASSERT_EQ(s_loads.size(), 3u);
    EXPECT_NE(s_loads[1].find("img/cover_b.tga"), std::string::npos);
    EXPECT_NE(s_loads[2].find("img/cover_a.tga"), std::string::npos);
    // The remembered value is the asset name just as the slot gave it, while the logged load paths
    // are only searched for that name.
    EXPECT_STREQ(g_source_boxart_path, "img/cover_a.tga");
    // Both globals have to go back before the test ends: the hook would otherwise keep logging for
    // later tests, and g_th would point at a theme that is gone.
    g_source_cover_load = load_impl;
    g_th = nullptr;
}

// Slot 1 has a save whose file is refused; the others have none.
int saves_get(void*, int index, SaveImportSlot* out, int) {
    // Returning 0 means the slot has no save to show, which keeps the section away on Game A and
    // Game C.
    if (index != 1) return 0;
    out->present = 1;
    out->kind = 1;
    std::snprintf(out->file_path, sizeof out->file_path, "%s", "/saves/b.sav");
    std::snprintf(out->message, sizeof out->message, "%s", "This save is not for this game.");
    return 1;
}
int saves_inspect(void*, int, const char*) { return 1; }
int saves_import(void*, int, int) { return 1; }
const SaveImportProvider kSaves = {nullptr, saves_get, saves_inspect, saves_import, nullptr};

TEST(RomSourceCovers, ASlotWithItsOwnSaveShowsItsSection) {
    LauncherTheme theme;
    launcher_theme_genesis(&theme);
    g_th = &theme;
    g_source_cover_load = record_load;
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    d.rom_sources = &kCoverHost;
    d.save_imports = &kSaves;
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    HeadlessGui gui;
    auto draw = [&] { draw_sources_panel(m.get(), &theme); };
    gui.frame(draw);
    gui.frame(draw);
    EXPECT_FALSE(drawn("Choose Save"));
    ASSERT_TRUE(gui.click("tab:Game B", draw));
    gui.frame(draw);
    ShimRect file{};
    ASSERT_TRUE(shim_item_rect("##save_import_file", &file));
    // The width equals that of "b.sav" alone, so the label shows the file name without its
    // "/saves/" directory.
    EXPECT_FLOAT_EQ(file.w, ImGui::CalcTextSize("b.sav").x);
    EXPECT_TRUE(drawn("Choose Save"));
    EXPECT_TRUE(drawn("##save_import_problem"));
    EXPECT_FALSE(drawn("##save_import_message")) << "the launcher's message repeats nothing";
    // While the game runs the section is held.
    m->host.in_game = 1;
    gui.frame(draw);
    // The click finds the button and still returns true while the game runs. That it had no effect
    // shows only in save_import_slot, which stays 0 until the same click is made with in_game
    // cleared.
    ASSERT_TRUE(gui.click("##save_import_clear", draw));
    EXPECT_EQ(m->save_import_slot, 0);
    m->host.in_game = 0;
    ASSERT_TRUE(gui.click("##save_import_clear", draw));
    EXPECT_EQ(m->save_import_slot, 1) << "Clear previews an empty path for the slot";
    g_source_cover_load = load_impl;
    g_th = nullptr;
}

TEST(RomSourceCovers, ADiscGamesMainImageShowsTheGallery) {
    LauncherTheme theme;
    launcher_theme_genesis(&theme);
    g_th = &theme;
    g_source_cover_load = record_load;
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    d.rom_sources = &kCoverHost;
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    HeadlessGui gui;
    g_game_visible_h = 700;
    auto draw = [&] { draw_sources_panel(m.get(), &theme); };
    gui.frame(draw);
    EXPECT_FALSE(drawn("##cover_fetch"));
    // The model was set up with the fixture's own profile, so the profile and the cover address
    // template are both switched in place. The frame drawn before this is the counter-check
    // without them.
    m->profile = &kSystemProfilePsx;
    m->host.cover_url_template = "https://covers.example/{serial}.jpg";
    gui.frame(draw);
    EXPECT_TRUE(drawn("##cover_fetch")) << "the PlayStation cover buttons sit on the gallery";
    ASSERT_TRUE(gui.click("tab:Game B", draw));
    gui.frame(draw);
    EXPECT_FALSE(drawn("##cover_fetch")) << "another image shows its own cover";
    g_source_cover_load = load_impl;
    g_th = nullptr;
}

}  // namespace
