// The N64 pak panels over a fake pak inspector and cartridge list, drawn headless.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/pak_panels.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/support/test_support.h"

namespace {

// Files named "bad..." are refused; others are a cartridge keyed "POKEMON" with a title and id.
int fake_inspect(const char* rom, const char* save, TpakInfo* out, int) {
    // The match runs over the whole path, folder included, so the temporary folder's own name must
    // contain neither "bad" nor "other". `rom` must not be null, while a null `save` means no save
    // was given. `out->text` is written on a refusal and otherwise keeps what the caller put
    // there.
    out->rom_problem = std::strstr(rom, "bad") != nullptr;
    out->save_problem = save && std::strstr(save, "bad") != nullptr;
    if (out->rom_problem || out->save_problem) std::snprintf(out->text, sizeof out->text, "%s", "No Transfer Pak support.");
    // The key is the one identifying field that varies: other.gb gets "OTHER", while its title and
    // id stay the same as any other file's.
    std::snprintf(out->key, sizeof out->key, "%s", std::strstr(rom, "other") ? "OTHER" : "POKEMON");
    std::snprintf(out->title, sizeof out->title, "%s", "POCKET MONSTERS");
    std::snprintf(out->id, sizeof out->id, "%s", "APSE");
    out->picture = 2;
    return 1;
}

// Fixture with an N64 model of two players and the fake inspector in place of the host's. The
// global `g_th` points at the fixture's own `theme_`, so TearDown clears it before that member
// goes away.
class PakPanels : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test_make_temp_dir("paks");
        m_ = std::make_unique<LauncherModel>();
        m_->profile = &kSystemProfileN64;
        m_->host.player_count = 2;
        m_->host.pak_port_limit = 4;
        m_->pak_port_view = 1;
        m_->host.inspect_pak = fake_inspect;
        launcher_theme_n64(&theme_);
        g_th = &theme_;
    }
    void TearDown() override { g_th = nullptr; }
    void body(float w) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(w + 16, 800));
        ImGui::Begin("dash", nullptr, ImGuiWindowFlags_NoDecoration);
        panel_tpak_draw(m_.get(), &theme_);
        ImGui::End();
    }
    // Two frames, because Dear ImGui lays out partly from sizes measured in the frame before; the
    // rectangles read afterwards come from the settled one.
    void draw(float w = 700) {
        gui_.frame([&] { body(w); });
        gui_.frame([&] { body(w); });
    }
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. A size of 0 gives an empty file, which the availability check needs.
    std::string file(const char* name, size_t bytes) {
        const std::string p = dir_ + "/" + name;
        EXPECT_TRUE(test_write_file(p, std::string(bytes, 'g')));
        return p;
    }
    // Looks an item up by its label or id. A caller that only wants to know whether it was drawn
    // leaves `r` out, and the rectangle goes into a throwaway.
    static bool drawn(const char* name, ShimRect* r = nullptr) {
        ShimRect tmp;
        return shim_item_rect(name, r ? r : &tmp);
    }
    std::string dir_;
    std::unique_ptr<LauncherModel> m_;
    LauncherTheme theme_{};
    HeadlessGui gui_{1200, 900};
};

TEST_F(PakPanels, CardsInAGridWithTheirHeadings) {
    EXPECT_FALSE(avail_tpak(m_.get())) << "no port has a pak";
    // Kind 1 is the Transfer Pak and -1 is no pak, as the headings below show.
    m_->pak_kind[0] = m_->pak_kind[1] = 1;
    ASSERT_TRUE(avail_tpak(m_.get()));
    draw(700);
    ShimRect a, b;
    // Card ids count ports from 0 while headings count players from 1, so "pk1" is the card of
    // PLAYER 2.
    ASSERT_TRUE(drawn("pk0", &a) && drawn("pk1", &b));
    // Two cards of 342 take 684 of the 700, which leaves 16 for the gap between them.
    EXPECT_FLOAT_EQ(a.w, 342);
    EXPECT_FLOAT_EQ(b.w, 342);
    EXPECT_FLOAT_EQ(a.y, b.y) << "two cards a row";
    char heading[64];
    pak_card_heading(m_.get(), 1, heading, sizeof heading);
    EXPECT_STREQ(heading, "PLAYER 2 - TRANSFER PAK");
    m_->pak_kind[1] = -1;
    pak_card_heading(m_.get(), 1, heading, sizeof heading);
    EXPECT_STREQ(heading, "PLAYER 2 - NONE");
    draw(700);
    EXPECT_FALSE(drawn("pk1")) << "a port without a pak has no card";
}

TEST_F(PakPanels, CartridgeAndSavePicks) {
    m_->pak_kind[0] = 1;
    const std::string good = file("good.gb", 64), bad = file("bad.gb", 64);
    tpak_cartridge_chosen(m_.get(), 0, good.c_str());
    EXPECT_STREQ(m_->tpak_rom_path[0], good.c_str());
    tpak_cartridge_chosen(m_.get(), 0, bad.c_str());
    EXPECT_STREQ(m_->tpak_rom_path[0], good.c_str()) << "a refused cartridge keeps the old one";
    EXPECT_STREQ(m_->tpak_message[0], "No Transfer Pak support.");
    // A null path is a cancelled dialog and leaves the port as it was.
    tpak_cartridge_chosen(m_.get(), 0, nullptr);
    EXPECT_STREQ(m_->tpak_rom_path[0], good.c_str());
    // Index 3 is below the pak port limit of 4 but past the two players set up by the fixture, so
    // the pick is ignored.
    tpak_cartridge_chosen(m_.get(), 3, good.c_str());
    EXPECT_STREQ(m_->tpak_rom_path[3], "") << "outside the pak ports";
    draw();
    EXPECT_TRUE(drawn("##tpak_message"));
    ShimRect title{};
    ASSERT_TRUE(drawn("##tpak_title", &title));
    // The lookup gives a rectangle and no text, so the text is checked through its width. The two
    // escaped bytes are the middle dot in UTF-8.
    EXPECT_FLOAT_EQ(title.w, ImGui::CalcTextSize("POCKET MONSTERS  \xc2\xb7  ID APSE").x) << "title, a spaced dot, the id";

    // The battery save's Browse waits for an available cartridge.
    m_->host.tpak_check_files = 1;
    // The fake inspector accepts this file, so with file checks on it is the zero length alone
    // that makes the cartridge unavailable.
    const std::string empty = file("empty.gb", 0);
    tpak_cartridge_chosen(m_.get(), 0, empty.c_str());
    draw();
    EXPECT_TRUE(drawn("##tpak_unavailable"));
    setenv("VANTOR_UI_BUILTIN_FILE_PICKER", "1", 1);  // the pick opens the built-in browser
    // The click itself succeeds, because the button is drawn even when disabled; whether the
    // picker opened is what tells the two states apart.
    ASSERT_TRUE(gui_.click("Browse##battery-save", [&] { body(700); }));
    EXPECT_FALSE(g_picker.open) << "disabled";
    tpak_cartridge_chosen(m_.get(), 0, good.c_str());
    draw();
    EXPECT_FALSE(drawn("##tpak_unavailable"));
    ASSERT_TRUE(gui_.click("Browse##battery-save", [&] { body(700); }));
    EXPECT_TRUE(g_picker.open);
    EXPECT_STREQ(g_picker.title, "Select battery save");
    // `g_picker` is global, so it is finished with no choice here rather than left open for later
    // tests.
    builtin_picker_finish(nullptr);
    unsetenv("VANTOR_UI_BUILTIN_FILE_PICKER");
    const std::string save = file("good.sav", 32), bad_save = file("bad.sav", 32);
    tpak_save_chosen(m_.get(), 0, save.c_str());
    EXPECT_STREQ(m_->tpak_save_path[0], save.c_str());
    // The cartridge is still the good one; the save's name alone causes the refusal, and the
    // earlier save stays.
    tpak_save_chosen(m_.get(), 0, bad_save.c_str());
    EXPECT_STREQ(m_->tpak_save_path[0], save.c_str());
}

TEST_F(PakPanels, HostCartridgeListKeepsAndDropsPaths) {
    struct List {
        static int entry(void*, int i, char* name, int, char* path, int, int* has) {
            // Matches `count` of 1: index 0 is the sole entry, and it comes with an empty path and
            // `has` at 0, so the list itself supplies no file for it.
            if (i != 0) return 0;
            std::snprintf(name, 96, "%s", "POKEMON RED");
            path[0] = '\0';
            *has = 0;
            return 1;
        }
    };
    TpakCartridgeList list{};
    list.count = 1;
    list.list = List::entry;
    // Stands in for the host's check that a file is the listed cartridge: any path containing
    // "good" passes, other.gb does not.
    list.verify = [](void*, int, const char* p) { return std::strstr(p, "good") ? 1 : 0; };
    // The model holds a pointer to this local, so `list` must stay alive through every draw and
    // pick below.
    m_->host.tpak_cartridges = &list;
    m_->pak_kind[0] = 1;
    const std::string good = file("good.gb", 64), other = file("other.gb", 64);
    tpak_cartridge_chosen(m_.get(), 0, good.c_str());
    draw();
    EXPECT_STREQ(m_->tpak_rom_path[0], good.c_str()) << "listed: kept";

    // Not inspected yet, or its file momentarily missing: kept, with the note.
    m_->host.tpak_check_files = 1;
    std::remove(good.c_str());
    // Inspects again after the file is gone, so the model's state reflects the missing file before
    // the panel is drawn.
    lm_inspect_tpak(m_.get(), 0);
    draw();
    EXPECT_STREQ(m_->tpak_rom_path[0], good.c_str());
    EXPECT_TRUE(drawn("##tpak_unavailable"));

    // Inspected and naming no listed cartridge: dropped.
    m_->host.tpak_check_files = 0;
    tpak_cartridge_chosen(m_.get(), 0, other.c_str());
    draw();
    EXPECT_STREQ(m_->tpak_rom_path[0], "");
    // Dropping the path empties the port's cartridge but leaves the Transfer Pak itself plugged
    // in.
    EXPECT_EQ(launcher_model_n64_pak_kind(m_.get(), 0), 1);

    // "Locate": a cancel changes nothing; a wrong file clears the port with the reason.
    tpak_cartridge_chosen(m_.get(), 0, file("good2.gb", 64).c_str());
    // A copy, because `tpak_rom_path` is changed in place and a pointer to it would compare equal
    // to itself.
    const std::string before = m_->tpak_rom_path[0];
    tpak_locate_chosen(m_.get(), 0, 0, nullptr);
    EXPECT_EQ(before, m_->tpak_rom_path[0]);
    // `verify` returns 0 for other.gb. Unlike a refused pick in `tpak_cartridge_chosen`, this does
    // not keep the earlier path.
    tpak_locate_chosen(m_.get(), 0, 0, other.c_str());
    EXPECT_STREQ(m_->tpak_rom_path[0], "");
    EXPECT_STREQ(m_->tpak_message[0], "That file is not this cartridge.");
    EXPECT_EQ(launcher_model_n64_pak_kind(m_.get(), 0), 1);
}

}  // namespace

namespace {

TEST_F(PakPanels, KindComboOffersNoneAndTransferPak) {
    // One lambda serves both the plain frames and the clicks, so the combo is drawn in the same
    // window each time and keeps its ImGui id.
    auto combo = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 400));
        ImGui::Begin("player", nullptr, ImGuiWindowFlags_NoDecoration);
        pak_kind_picker(m_.get(), 1, 200);
        ImGui::End();
    };
    gui_.frame(combo);
    ASSERT_TRUE(gui_.click("##pakkind", combo));
    // Draws the list that the click opened, so that its entries have rectangles to look up by
    // name.
    gui_.frame(combo);
    EXPECT_TRUE(drawn("None"));
    EXPECT_TRUE(drawn("Transfer Pak"));
    EXPECT_FALSE(drawn("Rumble Pak"));
    ASSERT_TRUE(gui_.click("Transfer Pak", combo));
    // Choosing the entry stores the same kind 1 that the other tests set directly, here for port
    // 1.
    EXPECT_EQ(launcher_model_n64_pak_kind(m_.get(), 1), 1);
}

}  // namespace
