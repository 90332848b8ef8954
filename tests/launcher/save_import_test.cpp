// Save import through a fake host service: slot checks, the preview of a picked file, choosing and
// confirming a save of a multi-save file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "launcher/mod_jobs.h"
#include "tests/launcher/image_fixture.h"

namespace {

// A fake save service is put into a host description together with a fake ROM source, SetUp builds
// a launcher model from it, and the tests call the model's save-import functions. The fake answers
// from shared file-level state, so a test breaks a slot record by changing that state between two
// calls, and SetUp puts back what earlier tests altered. The second test follows one import
// through the model's fields, where choosing a save must come before asking for confirmation, and
// asking before confirming.
SaveCandidate s_saves[3] = {{1, 1, "Slot A", ""}, {2, 0, "Slot B (empty)", ""}, {3, 1, "Slot C", ""}};
int s_kind = 2;
int s_candidates = 3;

// With two slots, index 2 is the first that the model must refuse by itself, because save_get
// answers for any index.
int source_count(void*) { return 2; }
int source_get(void*, int, RomSourceSlot*, int) { return 1; }
int source_set(void*, int, const char*, int) { return 1; }
const RomSourceProvider kSources = {nullptr, source_count, source_get, source_set, nullptr};

int save_get(void*, int, SaveImportSlot* out, int) {
    out->present = 1;
    out->kind = s_kind;
    std::snprintf(out->file_path, sizeof out->file_path, "/saves/memcard.mcr");
    out->candidate_count = s_candidates;
    // The record points at s_saves itself, so an edited id shows in the next call.
    out->candidates = s_saves;
    return 1;
}
int save_inspect(void*, int, const char*) { return 1; }
int save_import(void*, int, int) { return 1; }
const SaveImportProvider kSaves = {nullptr, save_get, save_inspect, save_import, nullptr};

class SaveImportModel : public testing::Test {
protected:
    void SetUp() override {
        s_kind = 2;
        s_candidates = 3;
        s_saves[2].id = 3;
        LauncherHostDesc d = identity_desc();
        d.rom_sources = &kSources;
        d.save_imports = &kSaves;
        m_ = make_model(d, "");
    }
    std::unique_ptr<LauncherModel> m_;
};

TEST_F(SaveImportModel, SlotRecordsAreChecked) {
    SaveImportSlot s;
    EXPECT_TRUE(launcher_model_save_import_get(m_.get(), 1, &s));
    EXPECT_FALSE(launcher_model_save_import_get(m_.get(), 2, &s)) << "beyond the ROM sources' slots";
    s_saves[2].id = 1;
    EXPECT_FALSE(launcher_model_save_import_get(m_.get(), 0, &s)) << "save ids repeat";
    // The id goes back first, so that the kind alone makes the next record fail.
    s_saves[2].id = 3;
    s_kind = 4;
    EXPECT_FALSE(launcher_model_save_import_get(m_.get(), 0, &s));

    auto none = make_model(identity_desc(), "");
    EXPECT_FALSE(launcher_model_save_import_get(none.get(), 0, &s)) << "no service on this host";
    EXPECT_FALSE(launcher_model_save_import_preview(none.get(), 0, "/saves/a.srm"));
}

TEST_F(SaveImportModel, PreviewThenChooseAndConfirm) {
    EXPECT_TRUE(launcher_model_save_import_preview(m_.get(), 0, "/saves/a.srm"));
    EXPECT_EQ(m_->save_import_state, 1);
    EXPECT_FALSE(launcher_model_save_import_preview(m_.get(), 0, "/saves/b.srm")) << "one at a time";
    m_->save_import_state = 2;
    EXPECT_FALSE(launcher_model_save_import_preview(m_.get(), 0, "/saves/b.srm")) << "refused while confirmed";
    // Back to 0 before the long path, so the refusal comes from its length and not from an import
    // under way.
    m_->save_import_state = 0;
    EXPECT_FALSE(launcher_model_save_import_preview(m_.get(), 0, std::string(1100, 'p').c_str()));
    EXPECT_STREQ(m_->save_import_message, "The save path is too long.");

    EXPECT_FALSE(launcher_model_save_import_select_file(m_.get(), 0, 2)) << "not selectable";
    EXPECT_FALSE(launcher_model_save_import_select_file(m_.get(), 0, 9)) << "no such save";
    EXPECT_FALSE(launcher_model_save_import_request_confirm(m_.get(), 0)) << "nothing chosen yet";
    EXPECT_TRUE(launcher_model_save_import_select_file(m_.get(), 0, 3));
    EXPECT_TRUE(launcher_model_save_import_request_confirm(m_.get(), 0));
    EXPECT_EQ(m_->save_import_confirm_pending, 1);
    EXPECT_EQ(m_->save_import_selected, 3);
    // This is the path save_get reports for the slot, not the one given to the preview earlier.
    EXPECT_STREQ(m_->save_import_path, "/saves/memcard.mcr");
    // Refusing slot 1 must leave the request of slot 0 pending, since the next confirm still has
    // to succeed.
    EXPECT_FALSE(launcher_model_save_import_confirm(m_.get(), 1)) << "another slot";
    EXPECT_TRUE(launcher_model_save_import_confirm(m_.get(), 0));
    EXPECT_EQ(m_->save_import_state, 2);
    EXPECT_EQ(m_->save_import_confirm_pending, 0);
    EXPECT_EQ(press_play(m_.get()), 0) << "PLAY waits for the import";
}

}  // namespace
