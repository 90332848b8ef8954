// The ROM-path cache reader, the CRC-32 and the symbol file's place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "host/rom_image.h"
#include "tests/support/test_support.h"

namespace {

// In the table a null path stands for 599 letters p, the longest path the cases accept; 600 is
// refused and leaves an empty string. Blanks are trimmed from both ends of the first line only, so
// a blank first line gives 0 even when a path follows. The space inside "a b.bin" stays, and so
// does the byte 1, which is no blank.
TEST(RomCache, FirstLineIsTrimmed) {
    const struct {
        std::string text;
        int result;
        const char* path;
    } cases[] = {
        {" \t/roms/game.bin  \r\n", 1, "/roms/game.bin"},
        {"/roms/a b.bin\nsecond line\n", 1, "/roms/a b.bin"},
        {"   \t \r\n/later.bin\n", 0, ""},
        {"", 0, ""},
        {"/roms/x.bin\x01 \n", 1, "/roms/x.bin\x01"},
        {std::string(599, 'p'), 1, nullptr},
        {std::string(599, 'p') + "\r\n", 1, nullptr},
        {std::string(599, 'p') + "\nnext\n", 1, nullptr},
        {std::string(600, 'p') + "\n", 0, ""},
    };
    std::string dir = test_make_temp_dir("cfg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string p = dir + "/rom-KTB.cfg";
        test_write_file(p, c.text);
        char buf[kRomCfgBufferSize];
        // With the buffer full of z, a reader that forgot to write its terminator, or left the
        // buffer alone on a refusal, would fail the comparison below.
        std::memset(buf, 'z', sizeof buf);
        testing::internal::CaptureStderr();
        EXPECT_EQ(rom_cfg_read(p.c_str(), buf), c.result);
        // Fetching the text also ends the capture; gtest allows one stderr capture at a time, so
        // the next case needs this.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(buf), c.path ? std::string(c.path) : std::string(599, 'p'));
    }
    char buf[kRomCfgBufferSize];
    testing::internal::CaptureStderr();
    EXPECT_EQ(rom_cfg_read((dir + "/missing.cfg").c_str(), buf), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no file yet: nothing to say";
    EXPECT_EQ(buf[0], '\0');
    // A folder or a FIFO in its place is refused with the checked opener's line.
    ASSERT_EQ(mkdir((dir + "/folder.cfg").c_str(), 0700), 0);
    // No process holds the writing end, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(mkfifo((dir + "/fifo.cfg").c_str(), 0600), 0);
    for (const char* name : {"/folder.cfg", "/fifo.cfg"}) {
        const std::string p = dir + name;
        testing::internal::CaptureStderr();
        EXPECT_EQ(rom_cfg_read(p.c_str(), buf), 0);
        const std::string why = std::string(name) == "/folder.cfg" ? " is a directory" : " is not a regular file";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[rom] " + p + why + "; not read\n");
    }
}

TEST(RomCrc, MatchesZlib) {
    const std::string check = "123456789";
    EXPECT_EQ(rom_crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    std::vector<uint8_t> zeros(1u << 20, 0);
    // A CRC register that started at zero would stay zero over zero bytes, so this run checks the
    // starting value too.
    EXPECT_EQ(rom_crc32(zeros.data(), zeros.size()), 0xA738EA1Cu);
}

}  // namespace
