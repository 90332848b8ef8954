// Runtime evidence sets kept in memory.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "diagnostics/evidence.h"

namespace {

// Returns the index of an address within one row, or -1 if it is not there. The address must be
// given in its 24-bit form, since that is how it is stored.
int find(int row, uint32_t address) {
    for (int i = 0; i < runtime_evidence_count(row); ++i)
        if (runtime_evidence_address(row, i) == address) return i;
    return -1;
}

TEST(Evidence, AnAddressIsRecordedOnceWithItsFirstComment) {
    EXPECT_EQ(runtime_evidence_add(kEvidenceDispatchMisses, 0x012340, 7, "sp_ret $000E06"), 1);
    // Only the low 24 bits count, so 0xAB012340 is 0x012340 again. It returns 0 and the first
    // comment stays.
    EXPECT_EQ(runtime_evidence_add(kEvidenceDispatchMisses, 0xAB012340, 9, "later"), 0);
    const int i = find(kEvidenceDispatchMisses, 0x012340);
    ASSERT_GE(i, 0);
    EXPECT_STREQ(runtime_evidence_comment(kEvidenceDispatchMisses, i), "session 1 frame 7 sp_ret $000E06");
    EXPECT_EQ(runtime_evidence_add(kEvidenceInteriorLabels, 0x012340, 3, ""), 1);   // rows are separate
    EXPECT_STREQ(runtime_evidence_comment(kEvidenceInteriorLabels, find(kEvidenceInteriorLabels, 0x012340)),
                 "session 1 frame 3");
    // A row number outside the known rows is refused with 0.
    EXPECT_EQ(runtime_evidence_add(7, 0x1000, 0, ""), 0);
}

TEST(Evidence, CommentsCannotBreakTheFileSyntax) {
    // Each of the characters # , [ ] and both line breaks becomes one space, so a note cannot end
    // its comment line or close the array it is written in.
    ASSERT_EQ(runtime_evidence_add(kEvidenceFloorUnsafe, 0x020000, 1, "a#b,c[d]e\nf\rg"), 1);
    EXPECT_STREQ(runtime_evidence_comment(kEvidenceFloorUnsafe, find(kEvidenceFloorUnsafe, 0x020000)),
                 "session 1 frame 1 a b c d e f g");
}

// An address that is itself the entry gets no floor_entry note, while 0x030010 names the entry it
// was reached from. The last two addresses, one of them in work RAM, are not recorded.
TEST(Evidence, FloorCoverageKeepsCartridgeCodeAndNamesTheEntry) {
    floor_record_coverage(0x030000, 0x030000, 42);
    floor_record_coverage(0x030010, 0x030000, 42);
    floor_record_coverage(0x100000, 0x030000, 42);
    floor_record_coverage(0xFF1000, 0x030000, 42);
    EXPECT_STREQ(runtime_evidence_comment(kEvidenceFloorCoverage, find(kEvidenceFloorCoverage, 0x030000)),
                 "session 1 frame 42");
    EXPECT_STREQ(runtime_evidence_comment(kEvidenceFloorCoverage, find(kEvidenceFloorCoverage, 0x030010)),
                 "session 1 frame 42 floor_entry $030000");
    EXPECT_LT(find(kEvidenceFloorCoverage, 0x100000), 0);
    EXPECT_LT(find(kEvidenceFloorCoverage, 0xFF1000), 0);
}

TEST(Evidence, ManyAddressesStayFindable) {
    // Rows last as long as the process, so earlier tests may have filled this one; the counts are
    // taken relative to its size now.
    const int before = runtime_evidence_count(kEvidenceDispatchMisses);
    for (uint32_t a = 0; a < 3000; ++a) runtime_evidence_add(kEvidenceDispatchMisses, 0x080000 + 2 * a, a, "");
    EXPECT_EQ(runtime_evidence_count(kEvidenceDispatchMisses), before + 3000);
    for (uint32_t a = 0; a < 3000; a += 97) EXPECT_EQ(runtime_evidence_add(kEvidenceDispatchMisses, 0x080000 + 2 * a, 0, ""), 0);
    // Indexes follow the order of insertion, so entry 1234 after the old ones is the address added
    // in that step.
    EXPECT_EQ(runtime_evidence_address(kEvidenceDispatchMisses, before + 1234), 0x080000u + 2 * 1234);
}

TEST(Evidence, WritesAreRequestedOnlyAfterInitAndForChangedRows) {
    runtime_evidence_add(kEvidenceInteriorLabels, 0x040000, 0, "");
    // Before the init a sync must neither request a write nor create the file.
    runtime_evidence_sync(kEvidenceInteriorLabels);
    EXPECT_EQ(runtime_evidence_requested() & (1u << kEvidenceInteriorLabels), 0u);
    EXPECT_FALSE(std::ifstream(runtime_evidence_path(kEvidenceInteriorLabels)).good());
    runtime_evidence_init();                // loads this build's files in place of what was there
    // The init dropped the entry added above, so it has to be added again to reach the file.
    runtime_evidence_add(kEvidenceInteriorLabels, 0x040000, 0, "");
    runtime_evidence_sync(kEvidenceInteriorLabels);
    // Makes sure the file is written before it is read back.
    runtime_evidence_flush();
    std::ifstream in(runtime_evidence_path(kEvidenceInteriorLabels));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\n  0x040000, # session 1 frame 0\n"), std::string::npos) << text;
}

}  // namespace
