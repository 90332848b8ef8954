// The dashboard's save panel, the memory card tiles, the blank card and the save row's files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/cards/card_manager.h"
#include "launcher/ui/dashboard/save_panel.h"
#include "launcher/ui/game/memory_card_tiles.h"
#include "launcher/ui/game/save_records.h"
#include "launcher/ui/panels.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/support/test_support.h"

namespace {

// The save panel is drawn in a headless ImGui window, and the card, password and save-file helpers
// behind it are also called directly, with their files in a temporary directory. SetUp starts from
// a PlayStation model with both cards enabled; a test then changes the profile, host or card
// fields, calls draw() and asks drawn() which named items the shim recorded. Changes to the model
// show up only after another draw. The theme pointer g_th and the card manager's state are global,
// so TearDown resets both.
class SavePanel : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test_make_temp_dir("save_panel");
        m_ = std::make_unique<LauncherModel>();
        m_->profile = &kSystemProfilePsx;
        m_->card_enabled[0] = m_->card_enabled[1] = 1;
        launcher_theme_psx(&theme_);
        g_th = &theme_;
    }
    void TearDown() override {
        card_manager_ui::shutdown();
        // g_th points at theme_ inside this object and would dangle once the test object is
        // destroyed.
        g_th = nullptr;
    }
    void body(float w) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(w, 800));
        ImGui::Begin("dash", nullptr, ImGuiWindowFlags_NoDecoration);
        panel_save_draw(m_.get(), &theme_);
        ImGui::End();
    }
    void draw(float w = 700) {
        // ImGui settles part of its layout from the previous frame's sizes, so the panel is drawn
        // twice before a test looks at it.
        gui_.frame([&] { body(w); });
        gui_.frame([&] { body(w); });
    }
    static bool drawn(const char* name) {
        ShimRect r;
        return shim_item_rect(name, &r);
    }
    std::string dir_;
    std::unique_ptr<LauncherModel> m_;
    LauncherTheme theme_{};
    HeadlessGui gui_{1200, 900};
};

TEST_F(SavePanel, BlankCardIsAFormattedEmptyCard) {
    const std::string path = dir_ + "/new.mcd";
    ASSERT_TRUE(memcard_write_blank(path.c_str()));
    const std::string card = test_read_file(path);
    ASSERT_EQ(card.size(), 131072u);
    // The cast matters where char is signed: 0xA0 would otherwise compare as a negative number.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(card[i]); };
    // The card is read as 1024 frames of 128 bytes; 64 frames make one block of 8192 bytes, and 16
    // blocks make the 131072 bytes checked above.
    auto frame = [&](int f) { return card.substr(size_t(f) * 128, 128); };
    EXPECT_EQ(card.substr(0, 2), "MC");
    EXPECT_EQ(byte(127), 0x0E) << "0x4D xor 0x43";
    // Frames 1 to 15 are the directory, one entry for each data block: 0xA0 marks the block free,
    // and 0xFF at byte 8 begins the "no next block" link.
    for (int f = 1; f <= 15; ++f) {
        EXPECT_EQ(byte(size_t(f) * 128), 0xA0) << f;
        EXPECT_EQ(byte(size_t(f) * 128 + 8), 0xFF) << f;
    }
    // Frames 16 to 35 list replaced bad sectors, and four 0xFF bytes mean that the entry is
    // unused.
    for (int f = 16; f <= 35; ++f) EXPECT_EQ(frame(f).substr(0, 4), std::string(4, '\xff')) << f;
    for (int f = 36; f <= 62; ++f) EXPECT_EQ(frame(f), std::string(128, '\0')) << f;
    EXPECT_EQ(frame(63), frame(0));
    // The last byte of a frame is the xor of the 127 before it. The loop can stop at 35 because
    // frames 36 to 62 were compared whole with zeros and frame 63 with frame 0.
    for (int f = 0; f <= 35; ++f) {
        unsigned char x = 0;
        for (int i = 0; i < 127; ++i) x ^= byte(size_t(f) * 128 + size_t(i));
        EXPECT_EQ(byte(size_t(f) * 128 + 127), x) << f;
    }
    EXPECT_EQ(card.substr(8192), std::string(131072 - 8192, '\xff')) << "blocks 1-15 free";

    // Created only when absent; New on an existing file writes nothing and says so.
    ASSERT_TRUE(test_write_file(dir_ + "/kept.mcd", "mine"));
    EXPECT_FALSE(memcard_write_blank((dir_ + "/kept.mcd").c_str()));
    // An old path is set first, so that a refused New can be told from one that replaces or clears
    // the path.
    std::snprintf(m_->card_path[0], sizeof m_->card_path[0], "%s", "/cards/old.mcd");
    memcard_new_chosen(m_.get(), 0, (dir_ + "/kept.mcd").c_str());
    EXPECT_EQ(test_read_file(dir_ + "/kept.mcd"), "mine");
    EXPECT_STREQ(m_->card_message[0], "That file already exists.");
    EXPECT_STREQ(m_->card_path[0], "/cards/old.mcd");
    memcard_new_chosen(m_.get(), 0, (dir_ + "/fresh.mcd").c_str());
    EXPECT_STREQ(m_->card_path[0], (dir_ + "/fresh.mcd").c_str());
    EXPECT_EQ(m_->memcard_created[0], 1);
    EXPECT_EQ(m_->card_message[0][0], '\0');
    // A Browse path that does not fit is refused, the old path kept.
    const std::string long_path = std::string("/").append(512, 'c');
    memcard_browse_chosen(m_.get(), 0, long_path.c_str());
    EXPECT_STREQ(m_->card_message[0], "The memory-card path is too long.");
    EXPECT_STREQ(m_->card_path[0], (dir_ + "/fresh.mcd").c_str());
    memcard_browse_chosen(m_.get(), 0, nullptr);
    EXPECT_STREQ(m_->card_path[0], (dir_ + "/fresh.mcd").c_str()) << "a cancel does nothing";
}

TEST_F(SavePanel, TileCountsNamesAndStrip) {
    EXPECT_EQ(memcard_used_count(0xFFFF), 15) << "bit 15 is not a block";
    EXPECT_EQ(memcard_used_count(0x0007), 3);
    // An empty path, or one ending in a slash, leaves no file name, so the tile falls back to the
    // card number counted from 1. A backslash separates folders as well, which gives "b.mcr" for
    // the Windows path.
    struct Name {
        const char* path;
        int card;
        const char* shown;
    } names[] = {{"", 0, "Memory Card 1"}, {"/cards/", 1, "Memory Card 2"}, {"/cards/a.mcd", 0, "a.mcd"},
                 {"C:\\cards\\b.mcr", 1, "b.mcr"}};
    for (const Name& n : names) {
        std::snprintf(m_->card_path[n.card], sizeof m_->card_path[n.card], "%s", n.path);
        char out[40];
        memcard_display_name(m_.get(), n.card, out, sizeof out);
        EXPECT_STREQ(out, n.shown) << n.path;
    }
    auto strip = [&](float w) {
        ShimRect r{};
        gui_.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(w, 200));
            ImGui::Begin("strip", nullptr, ImGuiWindowFlags_NoDecoration);
            memcard_block_strip(&theme_, 0xFFFF);
            ImGui::End();
        });
        shim_item_rect("##block_strip", &r);
        return r;
    };
    // At 800 wide the strip has its full size, 15 * 18 + 56 = 326. That does not fit into 216, so
    // the cells shrink to at most (216 - 56) / 15, about 10.7, while the 56 stays fixed.
    const ShimRect wide = strip(800), narrow = strip(216);
    EXPECT_EQ(wide.w, 15 * 18 + 56);
    EXPECT_EQ(wide.h, 18);
    EXPECT_LT(narrow.h, 18);
    EXPECT_GT(narrow.h, 0);
    EXPECT_NEAR(narrow.w, 15 * narrow.h + 56, 0.01) << "still 15 cells";
}

TEST_F(SavePanel, PlayStationCardsTabsAndManagerButton) {
    m_->memcard_inspected[0] = 1;
    // Three bits are set, one for each used block, which gives the 3/15 in the label.
    m_->memcard_blocks[0] = 0x0007;
    char label[48];
    card_tab_label(m_.get(), 0, label, sizeof label);
    EXPECT_STREQ(label, "Card 1 \xc2\xb7 3/15");
    draw(700);
    EXPECT_TRUE(drawn("card_tabs"));
    EXPECT_TRUE(drawn("##card_used0")) << "the wide card";
    EXPECT_TRUE(drawn("##block_strip"));
    EXPECT_FALSE(drawn("Open Memory Card Manager")) << "no card service";

    // A service whose create fails says so; in game the button does nothing.
    VantorCardServiceApi api{};
    api.version = 1;
    api.create = [] { return static_cast<void*>(nullptr); };
    m_->host.card_service = &api;
    m_->host.in_game = 1;
    draw();
    // The click lands, so the button is there. An empty notice then shows that create was not
    // tried, because its null result would have left a message.
    ASSERT_TRUE(gui_.click("Open Memory Card Manager", [&] { body(700); }));
    EXPECT_TRUE(card_manager_ui::notice.empty());
    m_->host.in_game = 0;
    ASSERT_TRUE(gui_.click("Open Memory Card Manager", [&] { body(700); }));
    EXPECT_EQ(card_manager_ui::notice, "Cannot create card service");
    EXPECT_FALSE(card_manager_ui::open);
}

TEST_F(SavePanel, DreamcastHostSlotWithoutTabsOrStrip) {
    static const HostCardSlotDesc slots[1] = {{"VMU", "No VMU", nullptr, 0, nullptr}};
    HostCardProvider p{};
    p.info = slots;
    p.slot_count = 1;
    p.select = [](void*, int, const char*, char*, int) { return 0; };
    m_->host.host_cards = &p;
    m_->profile = &kSystemProfileDreamcast;
    ASSERT_TRUE(avail_save(m_.get()));
    draw();
    EXPECT_TRUE(drawn("host_mc_slot@0"));
    EXPECT_FALSE(drawn("host_mc_slot@1"));
    EXPECT_FALSE(drawn("host_card_tabs"));
    EXPECT_FALSE(drawn("##block_strip"));
    // The host card provider is still set, so it is the profile that decides here.
    m_->profile = &kSystemProfileGenesis;
    EXPECT_FALSE(avail_save(m_.get())) << "no save offered";
}

TEST_F(SavePanel, PasswordParsingAndTheRecord) {
    // The parser skips dashes, spaces, tabs and line ends and returns the number of digits, or -1
    // for a character outside 1 to 8 or a thirteenth digit. Too few digits are no parse error: 11
    // comes back as 11, and the store function below refuses it.
    struct Parse {
        const char* text;
        int digits;
    } parses[] = {{"123456781234", 12}, {"1234-5678 1234", 12}, {"\t1234-5678-1234\r\n", 12},
                  {"12345678123", 11},  {"1234567812345", -1}, {"123456781230", -1},
                  {"123456781239", -1}, {"1234x5678123", -1},  {"", 0}};
    for (const Parse& p : parses) {
        uint8_t d[12] = {};
        EXPECT_EQ(save_row_parse_password(p.text, d), p.digits) << p.text;
    }
    uint8_t a[12], b[12];
    save_row_parse_password("123456781234", a);
    save_row_parse_password("1234-5678 1234", b);
    EXPECT_EQ(std::memcmp(a, b, 12), 0);
    const uint8_t seq[12] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4};
    // The check is worked out here independently from the digit values, not their characters. It
    // starts with 0x9A ^ 1 = 0x9B; then 0x9B * 33 = 0x13FB, xor 2 gives 0x13F9, of which 0xF9 is
    // kept for the next digit.
    unsigned h = 0x9A ^ seq[0];
    for (int k = 1; k < 12; ++k) h = ((h * 33) ^ seq[k]) & 0xFF;
    EXPECT_EQ(lm_password_check(seq), h) << "writer and reader share the check";

    // A short battery save grows with zeros to offset + 22 and keeps its other bytes.
    const std::string save = dir_ + "/game.srm";
    ASSERT_TRUE(test_write_file(save, "ABCDEFGHIJ"));
    m_->host.password_save_path = save.c_str();
    m_->host.password_offset = 40;
    // This size does not limit the file: the record ends at 40 + 22, so the ten bytes written
    // above become 62.
    m_->host.password_save_size = 16;
    // One digit too few, one too many, and a 9. Each must be refused before the file is touched.
    for (const char* bad : {"12345678123", "1234567812345", "123456781239"}) {
        EXPECT_FALSE(save_row_store_password(m_.get(), bad));
        EXPECT_EQ(test_read_file(save), "ABCDEFGHIJ") << bad;
    }
    ASSERT_TRUE(save_row_store_password(m_.get(), "1234-5678 1234"));
    std::string bytes = test_read_file(save);
    ASSERT_EQ(bytes.size(), 62u);
    EXPECT_EQ(bytes.substr(0, 10), "ABCDEFGHIJ");
    EXPECT_EQ(bytes.substr(10, 30), std::string(30, '\0'));
    // The length is passed explicitly because the comparison includes the zero byte after the
    // name, where a plain C string would end.
    EXPECT_EQ(bytes.substr(40, 8), std::string("QOXPASS\0", 8));
    EXPECT_STREQ(m_->password_text, "1234-5678-1234");
    // Byte 61 is the last of the record, 40 + 22 - 1, and flipping one bit of it is enough to make
    // the check fail.
    bytes[61] = char(bytes[61] ^ 1);
    ASSERT_TRUE(test_write_file(save, bytes));
    launcher_model_password_reload(m_.get());
    EXPECT_STREQ(m_->password_text, "") << "an altered check byte reads as no password";
    // A longer file keeps its length.
    ASSERT_TRUE(test_write_file(save, std::string(100, 'z')));
    ASSERT_TRUE(save_row_store_password(m_.get(), "888888888888"));
    bytes = test_read_file(save);
    EXPECT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes.substr(62), std::string(38, 'z'));
}

TEST_F(SavePanel, SaveImportAndClear) {
    const std::string current = dir_ + "/current.srm", other = dir_ + "/other.srm";
    ASSERT_TRUE(test_write_file(current, std::string(32768, 'c')));
    ASSERT_TRUE(test_write_file(other, std::string(100, 'o')));
    m_->host.save_path = current.c_str();
    m_->has_save = 1;
    m_->host.native_save_size = 32768;
    save_row_import(m_.get(), other.c_str());
    EXPECT_STREQ(m_->save_message, "Save import rejected: 100 bytes; expected 32768 native save bytes.");
    // This file has the right size, so the refusal can come only from source and target being the
    // same file.
    save_row_import(m_.get(), current.c_str());
    EXPECT_STREQ(m_->save_message, "That file is already the current save.");
    ASSERT_TRUE(test_write_file(other, std::string(32768, 'n')));
    save_row_import(m_.get(), other.c_str());
    EXPECT_STREQ(m_->save_message, "Imported 32768 native save bytes.");
    EXPECT_EQ(test_read_file(current), std::string(32768, 'n'));
    // A marker text, so that a cancel which wrote or cleared the message would be noticed.
    std::snprintf(m_->save_message, sizeof m_->save_message, "%s", "unchanged");
    save_row_import(m_.get(), nullptr);
    EXPECT_STREQ(m_->save_message, "unchanged") << "a cancel does nothing";

    ASSERT_TRUE(save_row_clear(m_.get()));
    struct stat st;
    EXPECT_NE(stat(current.c_str(), &st), 0) << "the save is gone";
    // The backup holds the imported bytes, so it was taken from the save as it stood at the clear.
    EXPECT_EQ(test_read_file(current + ".bak"), std::string(32768, 'n')) << "after its copy";
}

}  // namespace

namespace {

// Vertices drawn in the accent colour, by alpha.
int accent_vertices(const LauncherColor& c, int alpha) {
    // Only the colour bits are compared, with the alpha byte masked off and tested separately. A
    // difference of 1 in alpha is allowed for rounding. Without draw data the count stays 0.
    const ImU32 rgb = ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, 1.0f)) & 0x00ffffffu;
    int n = 0;
    ImDrawData* d = ImGui::GetDrawData();
    for (int i = 0; d && i < d->CmdListsCount; ++i)
        for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer)
            n += (v.col & 0x00ffffffu) == rgb && std::abs(int(v.col >> 24) - alpha) <= 1;
    return n;
}

TEST_F(SavePanel, ADisabledCardFadesToFortyPercent) {
    m_->memcard_inspected[0] = 1;
    m_->memcard_blocks[0] = 0x7FFF;
    // Adding 0.5 rounds to the nearest byte value. An accent alpha of 1.0 would give 255 at full
    // strength and 102 when faded.
    const int full = int(theme_.accent.a * 255.0f + 0.5f), faded = int(theme_.accent.a * 0.4f * 255.0f + 0.5f);
    draw(700);
    // All 15 blocks are in use, and each filled cell needs at least the four corners of a
    // rectangle, so the strip alone accounts for 60 vertices.
    EXPECT_GE(accent_vertices(theme_.accent, full), 15 * 4);
    m_->card_enabled[0] = 0;
    draw(700);
    EXPECT_GE(accent_vertices(theme_.accent, faded), 15 * 4) << "the strip at 40 %";
    // The limit is one strip's worth and not zero, so a few other accent-coloured shapes may stay
    // at full strength.
    EXPECT_LT(accent_vertices(theme_.accent, full), 15 * 4);
}

}  // namespace
