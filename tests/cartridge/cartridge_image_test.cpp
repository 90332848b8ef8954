// The built cartridge image: its size and identity, header and vectors, and the instruction at
// every guest address the runtime and the translated routines rely on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <vector>

#include "settings/game_identity.h"
#include "tests/cartridge/cartridge_image.h"
#include "tests/host/host_child.h"
#include "tests/support/test_support.h"

namespace {

// Occurrences of a word sequence at even offsets of [from, to).
int count_sequence(const std::string& img, uint32_t from, uint32_t to, std::initializer_list<uint32_t> words) {
    // Matches are raw words at even offsets, not decoded instructions, so operand words can match
    // too. A sequence must lie wholly inside the range: for one word in $000200 to $00028C the
    // last offset tried is $00028A.
    int n = 0;
    for (uint32_t a = from; a + 2 * words.size() <= to; a += 2) {
        uint32_t k = 0;
        for (uint32_t w : words) {
            if (image_word(img, a + 2 * k) != w) break;
            ++k;
        }
        // The inner loop breaks at the first difference, so k reaches the full length only when
        // every word matched, and the comparison then adds 1.
        n += k == words.size();
    }
    return n;
}

TEST(CartridgeImage, IsOneMebibyteWithTheIdentityTheBuildCarries) {
    const std::string& img = cartridge_image();
    ASSERT_EQ(img.size(), kGameImageBytes) << cartridge_image_path();
    // Both values go through the same eight-digit format, so a failure shows them in hex, as CRCs
    // are usually written.
    char got[16];
    std::snprintf(got, sizeof got, "%08X", test_crc32(img));
    char want[16];
    std::snprintf(want, sizeof want, "%08X", kGameImageCrc32);
    EXPECT_STREQ(got, want) << "the assembled image drifted from settings/game_identity.h";
}

TEST(CartridgeImage, HeaderVectorsAndBatteryWindow) {
    const std::string& img = cartridge_image();
    // This has to stop the test, not just record a failure: image_word indexes the string without
    // a bounds check, and a missing image is an empty string.
    ASSERT_EQ(img.size(), kGameImageBytes);
    EXPECT_EQ(img.substr(0x100, 16), "SEGA MEGA DRIVE ");
    EXPECT_EQ(img.substr(0x150, 8), "GRIDHOLT");
    EXPECT_EQ(img.substr(0x180, 6), "GM KTB");
    EXPECT_EQ(img.substr(0x1B0, 2), "RA");
    // Start and end of the save RAM are both odd, the header's form for memory on odd bytes only:
    // ($203FFF - $200001) / 2 + 1 = 8,192 bytes.
    EXPECT_EQ(image_long(img, 0x1B4), 0x00200001u);
    EXPECT_EQ(image_long(img, 0x1B8), 0x00203FFFu);
    // The ROM end address is inclusive, so one mebibyte ends at $0FFFFF.
    EXPECT_EQ(image_long(img, 0x1A4), 0x000FFFFFu);

    uint32_t sum = 0;
    // The sum starts past the vectors and header, so the stored checksum at $18E is not part of
    // what it covers. Some 524,000 words can overflow 32 bits, but the wrap leaves the low 16 bits
    // right, and only those are compared.
    for (uint32_t a = 0x200; a < img.size(); a += 2) sum += image_word(img, a);
    EXPECT_EQ(image_word(img, 0x18E), sum & 0xFFFF) << "header checksum";

    // A 68000 vector lies at four times its number: the level 4 autovector is number 28, at $70,
    // and level 6 is number 30, at $78. The reset entry $000200 is also where the checksummed area
    // begins.
    const struct { uint32_t at, value; const char* what; } vectors[] = {
        {0x000000, 0x00FFFE00, "reset stack pointer"},
        {0x000004, 0x00000200, "reset entry"},
        {0x000070, 0x0001ACB2, "level 4 (HINT)"},
        {0x000078, 0x0001AC72, "level 6 (VINT)"},
    };
    for (const auto& v : vectors) EXPECT_EQ(image_long(img, v.at), v.value) << v.what;
}

// One expected run of big-endian words, starting at guest address `at`; word k is read from at + 2
// * k. The text appears only in failure messages.
struct Site {
    uint32_t at;
    std::vector<uint32_t> words;
    const char* what;
};

// Pins the addresses that other code names as numbers. When the cartridge source changes and code
// moves, the rows that fail show which of those numbers no longer hold.
TEST(CartridgeImage, EveryKnownAddressHoldsItsInstruction) {
    const std::string& img = cartridge_image();
    ASSERT_EQ(img.size(), kGameImageBytes);
    // Short absolute operands are sign-extended by the 68000: 0xF602 means $FFFFF602, which the
    // 24-bit bus sees as $FFF602 in work RAM, while 0x009A stays at $00009A in ROM. The rows
    // therefore hold the 16-bit form, and the VINT counter shows up as 0x859C.
    const Site sites[] = {
        {0x000080, {0x4E71}, "NOP falling into the first wait (first table row)"},
        {0x000082, {0x4E72, 0x2702, 0x4E75}, "STOP #$2702; RTS"},
        {0x00008A, {0x4E72, 0x2703, 0x4E75}, "STOP #$2703; RTS"},
        {0x000092, {0x4E72, 0x2704, 0x4E75}, "STOP #$2704; RTS"},
        {0x00009A, {0x4E72, 0x2500, 0x4E75}, "STOP #$2500; RTS"},
        {0x074C4E, {0x4E72, 0x2711}, "STOP #$2711 falling into the next wait"},
        {0x074C52, {0x4E72, 0x2712, 0x4E75}, "STOP #$2712; RTS"},
        {0x000200, {0x4AB9, 0x00A1, 0x0008}, "entry: TST.L $A10008"},
        {0x000244, {0x4EF9, 0x0000, 0x028C}, "entry ends: JMP $00028C"},
        {0x00028C, {0x3014}, "MOVE.W (A4),D0"},
        {0x000296, {0x3898, 0x51CF, 0xFFFC}, "VDP register loop: MOVE.W (A0)+,(A4); DBF"},
        {0x00043A, {0x7000, 0x20C0, 0x51CF, 0xFFFC, 0x4E75}, "ClearLongs"},
        {0x000DF0, {0x4238, 0xF602}, "CLR.B ($F602).W"},
        {0x000DF4, {0x4278, 0xF628}, "CLR.W ($F628).W"},
        {0x000E00, {0x4EB9, 0x0001, 0x6450}, "JSR $016450"},
        {0x000E06, {0x4EB9, 0x0006, 0xEC4C}, "JSR $06EC4C"},
        {0x000E0C, {0x46FC, 0x2300}, "MOVE #$2300,SR"},
        {0x000E10, {0x0CB8, 0x1234, 0x5678, 0xF80C}, "CMPI.L #$12345678,($F80C).W"},
        {0x000E22, {0x4EF9, 0x0000, 0x0E44}, "JMP $000E44"},
        {0x000E44, {0x4EB8, 0x009A}, "main loop: JSR ($009A).W"},
        {0x003F68, {0x21CF, 0xF81C, 0x4FF8, 0xFB00}, "task switch: save A7, load the task stack"},
        {0x004000, {0x5278, 0xF81A, 0x4E75}, "first routine of the flat-capable range"},
        {0x004088, {0x2E78, 0xF81C, 0x4E75}, "task return: MOVEA.L ($F81C).W,A7; RTS"},
        {0x004410, {0x4EB9, 0x0000, 0x48F2}, "flat-capable JSR $0048F2 returning to $004416"},
        {0x004416, {0x4278, 0xF82C}, "CLR.W ($F82C).W"},
        {0x00441E, {0x4E75}, "flat-capable RTS"},
        {0x004902, {0x80C1}, "DIVU.W D1,D0"},
        {0x004B00, {0x3038, 0xF82A}, "MOVE.W ($F82A).W,D0"},
        {0x004D88, {0x4E75}, "last flat-capable RTS"},
        {0x004D8A, {0x5278, 0xF81A, 0x4E75}, "first routine past the range"},
        {0x00859C, {0x859C, 0x859C}, "marker constant, not code"},
        {0x0148CA, {0x3038, 0xF680, 0x4EB9, 0x0001, 0x4B0C}, "JSR $014B0C"},
        {0x01640A, {0x0280, 0x0000, 0x00FF}, "ANDI.L #$FF,D0"},
        {0x016450, {0x33FC, 0x0100, 0x00A1, 0x1100}, "Z80 bus request"},
        {0x01AC72, {0x4A38, 0xF812}, "VINT handler"},
        {0x01AC7C, {0x52B8, 0x859C}, "ADDQ.L #1,($859C).W: the $FF859C counter"},
        {0x01ACB2, {0x5278, 0xF818, 0x4EF9}, "HINT handler: ADDQ.W; JMP to the raster bands"},
        {0x01B09E, {0x4E90, 0x4E75}, "JSR (A0); RTS"},
        {0x01CAF8, {0x45F9, 0x00FF, 0x0040}, "LEA $FF0040,A2"},
        {0x01CB76, {0x302A, 0x0006, 0xD16A, 0x0002}, "MOVE.W 6(A2),D0; ADD.W D0,2(A2)"},
        {0x01CBFE, {0x11C0, 0xF604}, "MOVE.B D0,($F604).W"},
        {0x01DE3A, {0x45F9, 0x00FF, 0x0040}, "LEA $FF0040,A2"},
        {0x01DF9C, {0x41F9, 0x0001, 0xDFEE, 0x224A}, "two address loads"},
        {0x01DFD6, {0x41F9, 0x0001, 0xDFEE, 0x224A}, "two address loads (twin)"},
        {0x01E53A, {0x45F9, 0x00FF, 0x0040, 0x7000, 0x7200}, "span of three"},
        {0x01EF9C, {0x3038, 0xF628, 0x2238, 0x859C}, "word and long reads"},
        {0x03C0BC, {0x41F9, 0x00FF, 0x0040}, "LEA $FF0040,A0"},
        {0x06E258, {0x1039, 0x00FF, 0x0003}, "MOVE.B $FF0003,D0"},
        {0x06EC4C, {0x7040}, "MOVEQ #$40,D0"},
        {0x080000, {0xF3ED, 0x5631}, "Z80 program: DI; IM 1; LD SP"},
        {0x0B5B34, {0x3039, 0x00FF, 0x0004}, "last table row"},
    };
    for (const Site& s : sites) {
        for (size_t k = 0; k < s.words.size(); ++k) {
            char where[64];
            // The offset is in bytes, so a mismatch in the third word of the row at $000E10 is
            // reported as $000E10+4. snprintf cuts a longer description to fit the buffer.
            std::snprintf(where, sizeof where, "$%06X+%zu: %s", s.at, 2 * k, s.what);
            EXPECT_EQ(image_word(img, s.at + 2 * static_cast<uint32_t>(k)), s.words[k]) << where;
        }
    }
}

// Checks how routines call each other, not only where they start. 0x4EB9 is JSR and 0x4EF9 is JMP,
// each with a long address in the next two words, so a call and a tail call to the same target are
// told apart.
TEST(CartridgeImage, ExemplarShapes) {
    const std::string& img = cartridge_image();
    ASSERT_EQ(img.size(), kGameImageBytes);
    // $01DE3A: thirteen JSR sites to three leaves.
    const int jsr_sites = count_sequence(img, 0x01DE3A, 0x01DF9C, {0x4EB9, 0x0001, 0xDF9C}) +
                          count_sequence(img, 0x01DE3A, 0x01DF9C, {0x4EB9, 0x0001, 0xDFD6}) +
                          count_sequence(img, 0x01DE3A, 0x01DF9C, {0x4EB9, 0x0001, 0x640A});
    // Only the total over the three targets is fixed; calls could shift from one leaf to another
    // unnoticed.
    EXPECT_EQ(jsr_sites, 13);
    EXPECT_EQ(count_sequence(img, 0x00028C, 0x00043A, {0x4EB9, 0x0000, 0x043A}), 2) << "JSRs to $00043A";
    EXPECT_EQ(count_sequence(img, 0x00028C, 0x00043A, {0x4EF9, 0x0000, 0x0DF0}), 1) << "tail call to $000DF0";
    EXPECT_EQ(count_sequence(img, 0x000200, 0x00028C, {0x4CDD}), 1) << "MOVEM.L (A5)+";
    EXPECT_EQ(count_sequence(img, 0x01CAF8, 0x01CB76, {0x4EB9, 0x0001, 0xCB76}), 1);
    EXPECT_EQ(count_sequence(img, 0x01CAF8, 0x01CB76, {0x4EB9, 0x0001, 0xCBFE}), 1);
    EXPECT_EQ(count_sequence(img, 0x0148CA, 0x014B0C, {0x4EB9, 0x0001, 0x4BD0}), 1);
    // The 16-byte window starts at $014BD0, the routine whose call the line above counts.
    EXPECT_EQ(count_sequence(img, 0x014BD0, 0x014BE0, {0xE049}), 1) << "LSR.W #8,D1";
}

TEST(CartridgeImage, SymbolFileNamesTheRoutines) {
    const std::string csv = test_read_file(test_binary_path("cartridge/annotations_from_disasm.csv"));
    ASSERT_FALSE(csv.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(csv.rfind("address,name\n", 0), 0u);
    std::istringstream in(csv);
    std::string line;
    // Drops the header row. Parsed as hex it would give $ADD from "add", and the row for $000200
    // would then look out of order.
    std::getline(in, line);
    unsigned long last = 0;
    int rows = 0;
    while (std::getline(in, line)) {
        const size_t comma = line.find(',');
        // Without a comma, substr would hand the whole line to stoul, so the test ends here.
        ASSERT_NE(comma, std::string::npos) << line;
        const unsigned long addr = std::stoul(line.substr(0, comma), nullptr, 16);
        // Equal addresses pass, since two labels may name the same place.
        EXPECT_GE(addr, last) << "rows sorted by address";
        last = addr;
        ++rows;
    }
    EXPECT_GT(rows, 50);
    // The comma and the newline pin the whole name: "000200,Entry\n" does not match a row whose
    // name merely begins with Entry.
    for (const char* row : {"000200,Entry\n", "01AC72,VintHandler\n", "01ACB2,HintHandler\n", "01B09E,CallA0\n",
                            "000E44,MainLoop\n", "003F68,TaskSwitch\n"})
        EXPECT_NE(csv.find(row), std::string::npos) << row;
}

}  // namespace
