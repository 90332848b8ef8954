// The runner accepts the built cartridge and refuses altered copies of it.
#include <gtest/gtest.h>

#include "settings/game_identity.h"
#include "tests/cartridge/cartridge_image.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

TEST(CartridgeRunner, RefusesAlteredCopiesAndAcceptsTheImage) {
    const std::string& img = cartridge_image();
    // The byte offset changed below and the sizes spelled out in the expected message hold only
    // for an image of exactly this length, so the test stops here otherwise.
    ASSERT_EQ(img.size(), kGameImageBytes);
    const std::string dir = test_make_temp_dir("cart");

    std::string flipped = img;
    // One bit changes and the length does not, so only the checksum can tell this copy from the
    // image; CRC32 catches any single-bit change.
    flipped[0x12345] = static_cast<char>(flipped[0x12345] ^ 0x01);
    const std::string flipped_path = dir + "/flipped.bin";
    ASSERT_TRUE(test_write_file(flipped_path, flipped));
    ChildRun r = run_gridholt({"--max-frames", "1", flipped_path});
    EXPECT_EQ(r.exit_code, 1);
    char crc_line[200];
    std::snprintf(crc_line, sizeof crc_line, "ROM identity mismatch for Gridholt: CRC32=%08X, expected=%08X.",
                  test_crc32(flipped), kGameImageCrc32);
    EXPECT_NE(r.err.find(crc_line), std::string::npos) << r.err;

    const std::string longer_path = dir + "/longer.bin";
    // The image itself is unaltered here and only the length differs: 1048576 + 512 = 1049088, the
    // size the message must report.
    ASSERT_TRUE(test_write_file(longer_path, img + std::string(512, '\0')));
    r = run_gridholt({"--max-frames", "1", longer_path});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("ROM identity mismatch for Gridholt: size=1049088, expected=1048576."), std::string::npos)
        << r.err;

    // Accepted: the identity check passes (what follows it is the session's business).
    r = run_gridholt({"--max-frames", "1", cartridge_image_path()});
    EXPECT_EQ(r.err.find("ROM identity mismatch"), std::string::npos) << r.err;
    EXPECT_NE(r.exit_code, -1) << r.err;
}

}  // namespace
