// The custom-content importer through a fake host table: status states and limits, the review
// details, starting and the review's submit and cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/launcher/image_fixture.h"
#include "tests/mods/fake_importer.h"

namespace {

// What the fake importer answers, set by each test.
struct Script {
    VantorLauncherCContentImportStatus next{};
    int status_ok = 1;
    int review_items = 0;
    // Gives item 2 the key of item 1, so three items come out as key0, key1 and key1.
    bool duplicate_key = false;
    int submit_ok = 1, cancel_ok = 1;
    const char* error = "";
} s_fake;

// The callbacks capture nothing and read s_fake when called, so a test can change an answer after
// the table has been built and the model made.
void program(FakeImporter& f) {
    f.type_count = [] { return 2; };
    f.type_get = [](int i, VantorLauncherCCustomContentType* t) {
        std::snprintf(t->id, sizeof t->id, "%s", i ? "saves" : "textures");
        // Only "saves", at index 1, can be imported without a path; "textures" needs one.
        t->without_file = i == 1;
        return 1;
    };
    f.item_count = [] { return 0; };
    f.item_get = [](int, VantorLauncherCCustomContentItem*) { return 0; };
    f.import_start = [](const char*, const char*, const char*, const char*) { return 1; };
    f.import_status = [](VantorLauncherCContentImportStatus* out) {
        *out = s_fake.next;
        return s_fake.status_ok;
    };
    f.last_error = [] { return s_fake.error; };
    f.review_count = [] { return s_fake.review_items; };
    f.review_get = [](int i, VantorLauncherCContentReviewItem* it) {
        std::snprintf(it->id, sizeof it->id, "key%d", s_fake.duplicate_key && i == 2 ? 1 : i);
        // The default path carries the index, so a test can tell that item 2 filled edit 2 and not
        // another one.
        std::snprintf(it->default_path, sizeof it->default_path, "v%d", i);
        return 1;
    };
    f.review_choice_get = [](const VantorLauncherCContentReviewItem*, int, VantorLauncherCContentReviewChoice*) { return 0; };
    f.review_submit = [](const VantorLauncherCContentReviewAnswer*, int) { return s_fake.submit_ok; };
    f.review_cancel = [] { return s_fake.cancel_ok; };
}

// Builds a model on the fake table without any GUI. The host description takes the address of
// importer_, so that is a member which outlives the model, and a later change to it is seen by the
// model.
class CustomContent : public testing::Test {
protected:
    void SetUp() override {
        // s_fake is shared by the whole file, so it is reset before the table and the model are
        // made from it.
        s_fake = Script{};
        program(fake_);
        importer_ = fake_.table();
        LauncherHostDesc d = identity_desc();
        d.custom_content = &importer_;
        m_ = make_model(d, "");
    }
    void TearDown() override { launcher_model_custom_content_free_review(m_.get()); }
    // Sets the next status and polls once. The status is cleared first, so each report stands
    // alone.
    void report(int state, int percent = -1) {
        s_fake.next = VantorLauncherCContentImportStatus{};
        s_fake.next.state = state;
        s_fake.next.percent = percent;
        launcher_model_custom_content_poll(m_.get());
    }
    FakeImporter fake_;
    VantorLauncherCCustomContentImporter importer_;
    std::unique_ptr<LauncherModel> m_;
};

// Percentages are clamped on the way in: 150 becomes 100, and -5 becomes -1, the value for unknown
// progress. An unknown state or a failed status call sets a message instead.
TEST_F(CustomContent, StatusStatesAndLimits) {
    EXPECT_TRUE(launcher_model_custom_content_available(m_.get()));
    report(1, 150);
    EXPECT_EQ(m_->import_record.percent, 100);
    report(1, -5);
    EXPECT_EQ(m_->import_record.percent, -1);
    EXPECT_EQ(m_->import_status, 1);
    report(7);
    EXPECT_STREQ(m_->import_message, "The importer returned an unknown status.");
    EXPECT_EQ(m_->import_status, 1) << "an unknown state leaves the status";
    // When the status call itself fails, the importer's own error text becomes the message.
    s_fake.error = "importer offline";
    s_fake.status_ok = 0;
    launcher_model_custom_content_poll(m_.get());
    EXPECT_STREQ(m_->import_message, "importer offline");
}

// A review loads completely or not at all. An empty one counts as loaded, while 257 items or a
// repeated key are refused, each with its own message.
TEST_F(CustomContent, ReviewDetailsAllOrNone) {
    struct Case {
        const char* name;
        int items;
        bool duplicate;
        bool loaded;
        const char* message;
    } cases[] = {
        {"three", 3, false, true, ""},
        {"none", 0, false, true, ""},
        {"257", 257, false, false, "Too many import details to review. Cancel and try again."},
        {"a repeated key", 3, true, false, "Some import details could not be loaded. Cancel and try again."},
    };
    for (const Case& c : cases) {
        // Leaves the previous review, so the next report of state 4 loads the questions afresh.
        // The old message is cleared because the cases that load expect none.
        report(0);
        m_->import_message[0] = '\0';
        s_fake.review_items = c.items;
        s_fake.duplicate_key = c.duplicate;
        report(4);
        EXPECT_EQ(m_->review_loaded, c.loaded ? 1 : 0) << c.name;
        EXPECT_STREQ(m_->import_message, c.message) << c.name;
        if (c.loaded) {
            EXPECT_EQ(m_->review_count, c.items) << c.name;
            // The case without items has no edit to look at, and the other case that loads has
            // three, so index 2 exists.
            if (c.items) {
                EXPECT_STREQ(m_->review_edits[2].path, "v2");
            }
        }
    }
}

TEST_F(CustomContent, StartRulesAndTheReviewActions) {
    report(1);
    // A running import refuses the start even though the type and path are fine.
    EXPECT_EQ(launcher_model_custom_content_import(m_.get(), "textures", "/mods/a.png", nullptr), 0);
    EXPECT_STREQ(m_->import_message, "Wait for the current import to finish.");
    report(0);
    EXPECT_EQ(launcher_model_custom_content_import(m_.get(), "textures", "", nullptr), 0);
    EXPECT_STREQ(m_->import_message, "Choose a supported file or folder to import.");
    EXPECT_EQ(launcher_model_custom_content_import(m_.get(), "saves", "", nullptr), 1) << "a type that needs no path";
    EXPECT_EQ(m_->import_status, 1);
    EXPECT_STREQ(m_->import_record.title, "Importing custom content...");
    EXPECT_EQ(launcher_model_custom_content_busy(m_.get()), true);

    s_fake.review_items = 2;
    report(4);
    ASSERT_EQ(m_->review_loaded, 1);
    // A pending review blocks a new import too, with a message that differs from the one for a
    // running import.
    EXPECT_EQ(launcher_model_custom_content_import(m_.get(), "textures", "/x", nullptr), 0);
    EXPECT_STREQ(m_->import_message, "Complete or cancel the content review first.");
    // A refused submit keeps the review loaded, so the same answers can be sent again. The second
    // submit below succeeds without another report.
    s_fake.submit_ok = 0;
    s_fake.error = "";
    launcher_model_custom_content_review_submit(m_.get());
    EXPECT_STREQ(m_->import_message, "Check the details below and try again.");
    s_fake.submit_ok = 1;
    launcher_model_custom_content_review_submit(m_.get());
    EXPECT_EQ(m_->import_status, 1);
    // Once the answers are accepted the review is released and the import counts as running again.
    EXPECT_EQ(m_->review_loaded, 0);
    EXPECT_STREQ(m_->import_record.title, "Importing...");

    report(4);
    launcher_model_custom_content_review_cancel(m_.get());
    EXPECT_EQ(m_->import_status, 0);
    // Cancelling also frees the questions and clears the pointer, so the free in TearDown finds
    // none left.
    EXPECT_EQ(m_->review_items, nullptr);
}

}  // namespace

namespace {

// Lives outside the test because result_image is a plain function pointer, so the lambda assigned
// to it cannot capture a local.
std::string s_result;

TEST_F(CustomContent, DoneImportAdoptsTheResultAndKeepsTheImageMark) {
    importer_.result_image = [](void*, char* out, int size) {
        // snprintf always writes a terminator, so the full buffer without one has to be made with
        // memcpy. This is the result the model must not read as a string.
        if (s_result.size() >= size_t(size))
            std::memcpy(out, s_result.data(), size_t(size));  // fills the buffer without an end
        else
            std::snprintf(out, size_t(size), "%s", s_result.c_str());
        return 1;
    };
    // Both images have the same checksum and both verify, so only the path can show which one the
    // model holds.
    const std::string first = image_file(make_image_with_crc(kGameImageCrc32), "first.bin");
    const std::string built = image_file(make_image_with_crc(kGameImageCrc32), "built.bin");
    launcher_model_set_rom(m_.get(), first.c_str());
    // Set by hand after the first image is chosen, so that a reset during the adoption would show.
    m_->same_image_kept = 1;
    s_result = built;
    report(1);
    report(2);
    EXPECT_EQ(std::string(m_->rom_path), built);
    EXPECT_EQ(m_->rom_state, kVerdictVerified);
    EXPECT_EQ(m_->same_image_kept, 1) << "the import's adoption leaves the mark of the user's choice";

    // An empty result, or one that fills the whole buffer, adopts nothing.
    for (const std::string& r : {std::string(), std::string(1100, 'p')}) {
        s_result = r;
        report(1);
        report(2);
        EXPECT_EQ(std::string(m_->rom_path), built);
    }
}

}  // namespace
