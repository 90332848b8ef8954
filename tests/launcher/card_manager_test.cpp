// The memory card manager over a fake card service, drawn headless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/ui/cards/card_manager.h"
#include "tests/launcher/imgui_headless.h"

namespace {

namespace cm = card_manager_ui;

// Two cards in memory: the service's own drafts, with every request kept.
struct FakeCards {
    struct Card {
        std::string path, message;
        std::vector<VantorCardSaveInfo> saves;
        std::vector<std::string> titles;
        VantorCardInfo info{};
    } card[2];
    std::vector<VantorCardRequest> log;
    std::vector<std::string> log_paths;
    std::string fail;  // the next execute fails with this
    bool create_fails = false;
    int destroyed = 0;
    uint64_t stamp = 100;

    void add_save(int slot, const char* title, uint32_t blocks) {
        Card& c = card[slot];
        c.titles.push_back(title);
        VantorCardSaveInfo s{};
        s.block_count = blocks;
        c.saves.push_back(s);
        c.info.dirty = 1;
        c.info.token = ++stamp;
    }
    void load(int slot, const std::string& path) {
        Card& c = card[slot];
        c.path = path;
        c.info = VantorCardInfo{};
        c.info.loaded = c.info.valid = c.info.structure_ok = c.info.writable = 1;
        c.info.free_blocks = 15;
        c.info.token = ++stamp;
        c.saves.clear();
        c.titles.clear();
    }
    const VantorCardInfo* view(int slot) {
        Card& c = card[slot];
        for (size_t i = 0; i < c.saves.size(); ++i) {
            c.saves[i].title = c.titles[i].c_str();
            c.saves[i].file_name = "BESLES-00000GAME";
        }
        c.info.path = c.path.c_str();
        c.info.message = c.message.c_str();
        c.info.saves = c.saves.data();
        c.info.save_count = c.saves.size();
        return &c.info;
    }
    int execute(const VantorCardRequest* r, char* error, int size) {
        log.push_back(*r);
        log_paths.push_back(r->path ? r->path : "(null)");
        if (!fail.empty()) {
            std::snprintf(error, size_t(size), "%s", fail.c_str());
            fail.clear();
            return 0;
        }
        Card& c = card[r->card & 1];
        switch (r->op) {
            case kCardOpen:
                if (std::strstr(r->path, "bad")) {
                    std::snprintf(error, size_t(size), "%s", "Not a memory card image");
                    return 0;
                }
                load(r->card & 1, r->path);
                break;
            case kCardCopy: {
                Card& t = card[r->value & 1];
                t.titles.push_back(c.titles[r->entry]);
                t.saves.push_back(c.saves[r->entry]);
                t.info.dirty = 1;
                t.info.token = ++stamp;
                break;
            }
            case kCardDiscard:
            case kCardSave:
            case kCardSaveAs:
                c.info.dirty = 0;
                c.info.token = ++stamp;
                break;
            default: break;
        }
        return 1;
    }
};

FakeCards* g_fake = nullptr;

const VantorCardServiceApi kFakeApi = {
    1,
    [] { return g_fake->create_fails ? nullptr : static_cast<void*>(g_fake); },
    [](void*) { ++g_fake->destroyed; },
    [](void*, int slot) { return g_fake->view(slot); },
    [](void*, const VantorCardRequest* r, char* e, int n) { return g_fake->execute(r, e, n); },
    [](void*, int which) { return which == 0 ? "/backups/a" : static_cast<const char*>(nullptr); },
};

class CardManager : public testing::Test {
protected:
    void SetUp() override {
        g_fake = &fake_;
        cm::shutdown();
        m_ = std::make_unique<LauncherModel>();
        m_->host.card_service = &kFakeApi;
        std::snprintf(m_->card_path[0], sizeof m_->card_path[0], "%s", "/cards/one.mcd");
        std::snprintf(m_->card_path[1], sizeof m_->card_path[1], "%s", "/cards/two.mcd");
    }
    void TearDown() override {
        cm::shutdown();
        g_fake = nullptr;
    }
    void draw() {
        gui_.frame([&] { cm::draw(m_.get()); });
    }
    bool click(const std::string& name) {
        return gui_.click(name, [&] { cm::draw(m_.get()); });
    }
    int ops(int op) const {
        int n = 0;
        for (const auto& r : fake_.log) n += r.op == op;
        return n;
    }
    void open_with_saves() {
        ASSERT_TRUE(cm::open_manager(m_.get()));
        fake_.add_save(0, "Gridholt save", 2);
        fake_.add_save(0, "Second save", 1);
        fake_.card[0].info.dirty = 0;
        cm::sync();
        draw();
        draw();
    }
    FakeCards fake_;
    std::unique_ptr<LauncherModel> m_;
    HeadlessGui gui_{1300, 900};
};

TEST_F(CardManager, OpeningNeedsVersionOneAndAService) {
    VantorCardServiceApi v2 = kFakeApi;
    v2.version = 2;
    m_->host.card_service = &v2;
    EXPECT_FALSE(cm::open_manager(m_.get()));
    EXPECT_FALSE(cm::open);
    EXPECT_TRUE(fake_.log.empty());

    m_->host.card_service = &kFakeApi;
    fake_.create_fails = true;
    EXPECT_FALSE(cm::open_manager(m_.get()));
    EXPECT_EQ(cm::notice, "Cannot create card service");

    fake_.create_fails = false;
    std::snprintf(m_->card_path[1], sizeof m_->card_path[1], "%s", "/cards/bad.mcd");
    ASSERT_TRUE(cm::open_manager(m_.get()));
    EXPECT_TRUE(cm::open);
    EXPECT_EQ(ops(kCardOpen), 2);
    EXPECT_TRUE(cm::cards[0].loaded);
    // A failed open of an empty slot shows it unavailable with the file it tried.
    EXPECT_EQ(cm::notice, "Not a memory card image");
    EXPECT_EQ(cm::cards[1].message, "Not a memory card image");
    EXPECT_EQ(cm::cards[1].path, "/cards/bad.mcd");
    draw();
    ShimRect r;
    EXPECT_TRUE(shim_item_rect("##unavailable@1", &r));
    EXPECT_TRUE(shim_item_rect("##card_notice", &r));
    cm::shutdown();
    EXPECT_EQ(fake_.destroyed, 1);
    EXPECT_FALSE(cm::open);
    EXPECT_EQ(cm::delete_prompt.card, -1);
}

TEST_F(CardManager, RefreshKeepsSelectionsInsideTheList) {
    open_with_saves();
    cm::cards[0].selected = 1;
    cm::details = true;
    cm::details_slot = 0;
    draw();
    draw();
    ShimRect r;
    EXPECT_TRUE(shim_item_rect("##details_size", &r));
    fake_.card[0].saves.pop_back();
    fake_.card[0].titles.pop_back();
    cm::sync();
    EXPECT_EQ(cm::cards[0].selected, -1);
    draw();
    EXPECT_FALSE(shim_item_rect("##details_size", &r));
    EXPECT_TRUE(shim_item_rect("Close@details", &r));
    EXPECT_TRUE(click("Close@details"));
    EXPECT_FALSE(cm::details);
}

TEST_F(CardManager, FitKeepsWholeCharacters) {
    gui_.frame([] {
        const std::string text = "Sauvegarde \xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9";
        EXPECT_EQ(cm::fit(text, 1000), text);
        const float full = std::ceil(ImGui::CalcTextSize(text.c_str()).x);
        for (float w = 20; w < full; w += 7) {
            const std::string f = cm::fit(text, w);
            ASSERT_GE(f.size(), 3u);
            EXPECT_EQ(f.substr(f.size() - 3), "...");
            EXPECT_LE(ImGui::CalcTextSize(f.c_str()).x, w + 1);
            const std::string kept = f.substr(0, f.size() - 3);
            EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
            if (!kept.empty()) {
                EXPECT_NE(static_cast<unsigned char>(text[kept.size()]) & 0xC0, 0x80u) << w;
            }
        }
        EXPECT_EQ(cm::fit(text, 2), "...");
    });
}

TEST_F(CardManager, ServiceErrorsBecomeTheNotice) {
    open_with_saves();
    fake_.fail = "The card is busy";
    cm::copy_entry(cardview::Drag{0, 0, cm::cards[0].token}, 1);
    EXPECT_EQ(cm::notice, "The card is busy");
    EXPECT_EQ(cm::cards[1].saves.size(), 0u);
    cm::copy_entry(cardview::Drag{0, 0, cm::cards[0].token}, 1);
    EXPECT_EQ(cm::notice, "Save copied to the other card draft. Use Save Card to write it.");
    EXPECT_EQ(cm::cards[1].saves.size(), 1u);
    cm::shutdown();
    EXPECT_THROW(cm::command(kCardOpen, 0, 0, 0, "/x", false), std::runtime_error);
    try {
        cm::command(kCardOpen, 0, 0, 0, "/x", false);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "No card service");
    }
}

TEST_F(CardManager, ClosingAsksForEachDirtyDraftInTurn) {
    open_with_saves();
    fake_.card[0].info.dirty = fake_.card[1].info.dirty = 1;
    cm::sync();
    cm::request_close(true);
    EXPECT_EQ(cm::guard.kind, 4);
    EXPECT_EQ(cm::guard.card, 0);
    draw();
    draw();
    ASSERT_TRUE(click("Save and Continue"));
    EXPECT_EQ(cm::guard.card, 1);
    EXPECT_TRUE(cm::open);
    EXPECT_EQ(cm::notice, "Memory Card 1 saved. Backups verified.");
    ASSERT_TRUE(click("Discard Changes"));
    EXPECT_FALSE(cm::open);
    EXPECT_TRUE(cm::exit_ready);
    EXPECT_EQ(ops(kCardSave), 1);
    EXPECT_EQ(ops(kCardDiscard), 1);

    // Clean drafts close at once; a plain close does not quit.
    cm::shutdown();
    ASSERT_TRUE(cm::open_manager(m_.get()));
    cm::request_close(false);
    EXPECT_FALSE(cm::open);
    EXPECT_FALSE(cm::exit_ready);
}

TEST_F(CardManager, SaveAndContinueNeedsASoundWritableCard) {
    struct Case {
        int writable, structure_ok;
    } cases[] = {{0, 1}, {1, 0}};
    for (const Case& c : cases) {
        cm::shutdown();
        open_with_saves();
        fake_.card[0].info.dirty = 1;
        fake_.card[0].info.writable = c.writable;
        fake_.card[0].info.structure_ok = c.structure_ok;
        cm::sync();
        cm::request_close(false);
        draw();
        draw();
        ASSERT_TRUE(click("Save and Continue"));
        EXPECT_EQ(ops(kCardSave), 0);
        EXPECT_EQ(cm::guard.kind, 3) << "still asking";
        fake_.log.clear();
    }
}

TEST_F(CardManager, SaveConfirmationChecksTheDraftToken) {
    open_with_saves();
    fake_.card[0].info.dirty = 1;
    cm::sync();
    cm::request_save(0, false);
    draw();
    draw();
    fake_.add_save(0, "Changed meanwhile", 1);
    cm::sync();
    ASSERT_TRUE(click("Save@save"));
    EXPECT_EQ(ops(kCardSave), 0);
    EXPECT_EQ(cm::notice, "Draft changed after confirmation was opened; review and save again.");
    EXPECT_FALSE(cm::save_prompt.pending);

    cm::request_save(0, false);
    draw();
    draw();
    ASSERT_TRUE(click("Save@save"));
    EXPECT_EQ(ops(kCardSave), 1);
    EXPECT_EQ(cm::notice, "Memory Card 1 saved. Backups verified.");
}

TEST_F(CardManager, OnePendingPickAndNoCardDialogOnLinux) {
    open_with_saves();
    cm::request_import(0);
    ASSERT_TRUE(cm::picker.pending);
    EXPECT_EQ(cm::picker.mode, 2);
    EXPECT_EQ(cm::picker.start_path, "/cards");
    EXPECT_THROW(cm::request_open(1, nullptr), std::runtime_error);
    try {
        cm::request_save(1, true);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "A file selection is already pending");
    }
    EXPECT_EQ(cm::picker.mode, 2) << "the first request stays";
    // The pane's buttons say it in the notice.
    draw();
    ASSERT_TRUE(click("Open Card@1"));
    EXPECT_EQ(cm::notice, "A file selection is already pending");
    EXPECT_EQ(cm::picker.mode, 2);

    cm::serve_pick();
    EXPECT_FALSE(cm::picker.pending);
    EXPECT_EQ(cm::notice, "No writable card service is available on this platform.");
    EXPECT_EQ(ops(kCardImport), 0);
    cm::cards[0].selected = 0;
    cm::request_export(0);
    EXPECT_EQ(cm::picker.start_path, "/cards/BESLES-00000GAME.mcs");
    cm::serve_pick();
    EXPECT_EQ(cm::notice, "No writable card service is available on this platform.");
}

TEST_F(CardManager, EmptySlotOffersOnlyOpenAndRefresh) {
    m_->card_path[1][0] = '\0';
    fake_.card[1].path.clear();
    ASSERT_TRUE(cm::open_manager(m_.get()));
    fake_.card[1].info = VantorCardInfo{};  // nothing loaded
    cm::sync();
    cm::cards[1].message.clear();
    draw();
    draw();
    for (const char* name : {"Save Card@1", "Save Card As@1", "Import@1", "Export@1", "Delete@1", "Details@1",
                             "Copy to Card 1@1"}) {
        ASSERT_TRUE(click(name)) << name;
        EXPECT_FALSE(cm::picker.pending) << name;
        EXPECT_FALSE(cm::save_prompt.pending) << name;
        EXPECT_FALSE(cm::delete_prompt.pending) << name;
        EXPECT_FALSE(cm::details) << name;
    }
    const size_t before = fake_.log.size();
    ASSERT_TRUE(click("   Refresh@1"));
    EXPECT_EQ(fake_.log.size(), before + 1) << "read again at once";
    ASSERT_TRUE(click("Open Card@1"));
    EXPECT_TRUE(cm::picker.pending);
    EXPECT_EQ(cm::picker.mode, 0);
}

TEST_F(CardManager, CopyIntoAnEmptySlotOpensItsCardFirst) {
    open_with_saves();
    fake_.card[1].info.loaded = 0;
    cm::sync();
    draw();
    ASSERT_TRUE(click("save1@0"));
    EXPECT_EQ(cm::cards[0].selected, 1);
    ASSERT_TRUE(click("Copy to Card 2@0"));
    ASSERT_TRUE(cm::picker.pending);
    EXPECT_EQ(cm::picker.mode, 0);
    EXPECT_EQ(ops(kCardCopy), 0);
    // What a card file dialog would hand back.
    auto done = cm::picker.on_done;
    cm::picker = cm::Picker{};
    done("/cards/other.mcd");
    EXPECT_EQ(ops(kCardCopy), 1);
    EXPECT_EQ(fake_.log.back().entry, 1u);
    EXPECT_EQ(fake_.log.back().value, 1);
    EXPECT_EQ(cm::cards[1].path, "/cards/other.mcd");
    EXPECT_EQ(cm::notice, "Save copied to the other card draft. Use Save Card to write it.");
}

TEST_F(CardManager, DropsIconsAndNarrowPanes) {
    open_with_saves();
    const cardview::Drag d{0, 1, cm::cards[0].token};
    unsigned char bytes[25] = {};
    std::memcpy(bytes, &d, sizeof d);
    cm::drop(bytes, 23, 1);
    cm::drop(bytes, 25, 1);
    EXPECT_EQ(ops(kCardCopy), 0);
    cm::drop(bytes, 24, 1);
    EXPECT_EQ(ops(kCardCopy), 1);

    struct Frame {
        double t;
        size_t frames;
        int shown;
    } frames[] = {{0.0, 2, 0}, {0.31, 2, 0}, {0.33, 2, 1}, {0.65, 2, 0}, {0.21, 3, 0},
                  {0.23, 3, 1}, {0.45, 3, 2}, {0.67, 3, 0}, {5.0, 1, 0}, {1.0, 0, 0}};
    for (const Frame& f : frames) EXPECT_EQ(cm::icon_frame_at(f.t, f.frames), f.shown) << f.t << " " << f.frames;

    auto pane_at = [&](float w) {
        gui_.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
            cm::pane(m_.get(), 0, ImVec2(w, 160));
            ImGui::End();
        });
    };
    ShimRect ex, det, body;
    pane_at(700);
    ASSERT_TRUE(shim_item_rect("Export@0", &ex) && shim_item_rect("Details@0", &det));
    EXPECT_EQ(ex.y, det.y) << "one row";
    pane_at(90);
    ASSERT_TRUE(shim_item_rect("Export@0", &ex) && shim_item_rect("Details@0", &det));
    EXPECT_GT(det.y, ex.y + 40) << "wrapped onto several rows";
    ASSERT_TRUE(shim_item_rect("##card_body@0", &body));
    EXPECT_GE(body.h, 1.0f);
}

}  // namespace
