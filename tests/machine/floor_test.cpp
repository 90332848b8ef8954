// The interpreter floor's own rules: decode table, refusals, deviations from the 68000, discovery
// list, coverage bitmap, cycle estimate and disassembly.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "machine/glue.h"
#include "tests/machine/m68k_disasm.h"
#include "machine/m68k_interp.h"
#include "guest/guest_state.h"
#include "tests/machine/flat_bus.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint32_t kCode = 0x001000;

class FloorTest : public testing::Test {
protected:
    FlatBus bus;
    FlatBusScope scope{bus};

    void SetUp() override {
        std::memset(&g_cpu, 0, sizeof g_cpu);
        g_cpu.sr = 0x2700;
        g_cpu.a[7] = 0x00F000;
        g_m68ki_discover_count = 0;
        s_illegal_ea = 0;
    }
    void code(uint32_t at, std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) { bus.set_word(at, w); at += 2; }
    }
    M68kDecoded decode(uint32_t at = kCode) {
        M68kDecoded d;
        m68k_decode(at, &d);
        return d;
    }
    // Decodes and executes the instruction at `at`; returns exec_one's answer, next PC in *next.
    int run(uint32_t at = kCode, uint32_t* next = nullptr) {
        M68kDecoded d = decode(at);
        uint32_t n = 0;
        int r = exec_one(&d, &n);
        if (next) *next = n;
        return r;
    }
    std::string text(uint32_t at = kCode) {
        M68kDecoded d = decode(at);
        char buf[64];
        m68k_disasm(&d, buf, sizeof buf);
        return buf;
    }
};

TEST(FloorTable, EveryOpcodeIsBoundAtMostOnce) {
    EXPECT_EQ(m68k_interp_table_conflicts(), 0);
}

struct DecodeCase {
    std::initializer_list<uint16_t> words;
    uint32_t operation;
    int size;
    int length;
    const char* disasm;
};

TEST_F(FloorTest, DecodesOperationSizeLengthAndText) {
    const DecodeCase cases[] = {
        // $FF is the 8-bit displacement -1 (the long form is a 68020 one): no extension words.
        {{0x60FF, 0x0000, 0x0010}, kOpBra, -1, 2, "BRA $001001"},
        {{0x61FF, 0x0000, 0x0010}, kOpBsr, -1, 2, "BSR $001001"},
        {{0x66FF, 0x0000, 0x0010}, kOpBcc, -1, 2, "BNE $001001"},
        {{0x6000, 0xFFFE}, kOpBra, -1, 4, "BRA $001000"},
        {{0x67FE}, kOpBcc, -1, 2, "BEQ $001000"},
        {{0x2218}, kOpMove, 2, 2, "MOVE.L (A0)+,D1"},
        {{0x2358, 0x0010}, kOpMove, 2, 4, "MOVE.L (A0)+,$10(A1)"},
        {{0x3040}, kOpMovea, 1, 2, "MOVEA.W D0,A0"},
        {{0x48E7, 0xFFFE}, kOpMovem, 2, 4, "MOVEM.L D0-D7/A0-A6,-(A7)"},
        {{0x4CDF, 0x7FFF}, kOpMovem, 2, 4, "MOVEM.L (A7)+,D0-D7/A0-A6"},
        {{0x0640, 0x1234}, kOpAddi, 1, 4, "ADDI.W #$1234,D0"},
        {{0x0C81, 0x1234, 0x5678}, kOpCmpi, 2, 6, "CMPI.L #$12345678,D1"},
        {{0x5A48}, kOpAddq, 2, 2, "ADDQ.L #5,A0"},
        {{0x51C8, 0xFFFE}, kOpDbcc, 1, 4, "DBF D0,$001000"},
        {{0x4EB9, 0x0001, 0x6450}, kOpJsr, -1, 6, "JSR $016450.L"},
        {{0x4E75}, kOpRts, -1, 2, "RTS"},
        {{0xE148}, kOpLsl, 1, 2, "LSL.W #8,D0"},
        {{0xE3D0}, kOpLsl, 1, 2, "LSL.W (A0)"},
        {{0xC188}, kOpExg, 2, 2, "EXG D0,A0"},
        {{0x4E7A, 0x0801}, kOpMovec, -1, 4, "MOVEC $4E7A"},
        {{0x00C0, 0x0000}, kOpNone, -1, 4, "DC.W $00C0"},            // line 0, size field 3
        {{0x4E00}, kOpNone, -1, 2, "DC.W $4E00"},
        {{0xA123}, kOpLineA, -1, 2, "LINEA $A123"},
        {{0x4AFC}, kOpIllegal, -1, 2, "ILLEGAL $4AFC"},
        {{0x46FC, 0x2300}, kOpMoveToSr, 1, 4, "MOVE #$2300,SR"},
        {{0x4048}, kOpNegx, 1, 2, "NEGX.W A0"},                       // invalid: decodes, write refused
    };
    for (const DecodeCase& c : cases) {
        code(kCode, c.words);
        M68kDecoded d = decode();
        SCOPED_TRACE(c.disasm);
        EXPECT_EQ(d.operation, c.operation);
        EXPECT_EQ(d.size, c.size);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(text(), c.disasm);
    }
}

TEST_F(FloorTest, ByteDisplacementFFBranchesByMinusOne) {
    code(kCode, {0x61FF, 0x1234, 0x5678});          // BSR with $FF: the return address is the next word
    uint32_t next = 0;
    run(kCode, &next);
    EXPECT_EQ(next, kCode + 1);
    EXPECT_EQ(g_cpu.a[7], 0x00EFFCu);
    EXPECT_EQ(bus.word(0x00EFFC) << 16 | bus.word(0x00EFFE), kCode + 2);
    g_cpu.sr = 0x2704;                               // Z set: BNE falls through to the next word
    code(kCode, {0x66FF, 0x1234});
    run(kCode, &next);
    EXPECT_EQ(next, kCode + 2);
}

TEST_F(FloorTest, DecodeFillsTargetsAndStatusRegisterDirection) {
    code(kCode, {0x4EFA, 0x0010});                  // JMP $10(PC)
    M68kDecoded d = decode();
    EXPECT_TRUE(d.target_valid);
    EXPECT_EQ(static_cast<uint32_t>(d.target), kCode + 2 + 0x10);
    code(kCode, {0x4ED0});                          // JMP (A0): known only at run time
    EXPECT_FALSE(decode().target_valid);
    code(kCode, {0x40C0});                          // MOVE SR,D0
    EXPECT_EQ(decode().direction, 1);
    code(kCode, {0x44C0});                          // MOVE D0,CCR
    EXPECT_EQ(decode().direction, 0);
}

TEST(FloorBusView, DeviceAreaFetchesReadAsOpenBusLineF) {
    s_busview_init();
    M68kDecoded d;
    m68k_decode(0xA00000, &d);                      // Z80 area: never touched by a code fetch
    EXPECT_EQ(d.words[0], 0xFFFF);
    EXPECT_EQ(d.operation, kOpLineF);
    g_ram[0x1234] = 0x4E;
    g_ram[0x1235] = 0x75;
    m68k_decode(0xFF1234, &d);
    EXPECT_EQ(d.operation, kOpRts);
    g_rom[0x200] = 0x4E;
    g_rom[0x201] = 0x71;
    m68k_decode(0x000200, &d);
    EXPECT_EQ(d.operation, kOpNop);
    EXPECT_EQ(busview_fetch8(nullptr, 0x400000), -1);
}

TEST_F(FloorTest, ViewWithoutFetchFunctionReadsOnesPastItsBytes) {
    const uint8_t bytes[4] = {0x4E, 0x71, 0x4E, 0x75};
    s_busview = M68kBusView{bytes, 4, nullptr, nullptr};
    EXPECT_EQ(rom_read16(2), 0x4E75u);
    EXPECT_EQ(rom_read16(4), 0xFFFFu);
    EXPECT_EQ(rom_read32(8), 0xFFFFFFFFu);
    M68kDecoded d;
    m68k_decode(6, &d);
    EXPECT_EQ(d.operation, kOpLineF);
    EXPECT_EQ(d.length, 2);
}

// Each refusal leaves the instruction to the caller with its address and opcode.
TEST_F(FloorTest, RefusedInstructionsNameThemselves) {
    const std::initializer_list<uint16_t> refused[] = {
        {0x4E72, 0x2700},   // STOP
        {0x4E70},           // RESET
        {0x4E76},           // TRAPV
        {0x4180},           // CHK D0,D0
        {0x0108, 0x0000},   // MOVEP.W 0(A0),D0
        {0x4E7B, 0x0801},   // MOVEC
        {0x4AFC},           // ILLEGAL
        {0xA000},           // line A
        {0xF000},           // line F
        {0x4E00},           // undecodable
        {0x80FC, 0x0000},   // DIVU #0,D0
        {0x81FC, 0x0000},   // DIVS #0,D0
    };
    for (auto words : refused) {
        code(kCode, words);
        g_m68ki_bad_pc = g_m68ki_bad_op = 0;
        SCOPED_TRACE(text());
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(g_m68ki_bad_pc, kCode);
        EXPECT_EQ(g_m68ki_bad_op, *words.begin());
    }
}

TEST_F(FloorTest, DataResultAimedAtAnAddressRegisterIsNotWritten) {
    g_cpu.a[0] = 0x12345678;
    code(kCode, {0x4048});                          // NEGX.W A0
    M68kDecoded d = decode();
    EXPECT_EQ(m68k_floor_step(&d), 1);
    EXPECT_EQ(g_cpu.a[0], 0x12345678u);
    EXPECT_EQ(g_m68ki_bad_pc, kCode);
    EXPECT_EQ(g_m68ki_bad_op, 0x4048u);
}

TEST_F(FloorTest, DivisionOverflowKeepsTheRegister) {
    g_cpu.d[0] = 0x00100000;
    g_cpu.sr = 0x2700 | 0x05;                       // Z and C set beforehand
    code(kCode, {0x80FC, 0x0001});                  // DIVU #1,D0
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(g_cpu.d[0], 0x00100000u);
    EXPECT_EQ(g_cpu.sr & 0x0F, 0x0Au);              // N and V set, Z and C clear
}

TEST_F(FloorTest, TrapRunsThroughItsVectorOnTheOneStack) {
    g_cpu.sr = 0x8004;                              // user mode, trace on, Z
    g_cpu.a[7] = 0x00F000;
    bus.set_word(0x8C, 0x12FF);                     // vector 35: high byte beyond 24 bits
    bus.set_word(0x8E, 0x4000);
    code(kCode, {0x4E43});                          // TRAP #3
    uint32_t next = 0;
    EXPECT_EQ(run(kCode, &next), 0);
    EXPECT_EQ(next, 0xFF4000u);
    EXPECT_EQ(g_cpu.a[7], 0x00EFFAu);
    EXPECT_EQ(bus.word(0xEFFA), 0x8004u);           // SR word below the return address
    EXPECT_EQ(bus.word(0xEFFC), 0x0000u);
    EXPECT_EQ(bus.word(0xEFFE), kCode + 2);
    EXPECT_EQ(g_cpu.sr, 0x2004u);                   // S set, T clear
}

TEST_F(FloorTest, ReturnsPeekWhileRteReadsThroughTheBus) {
    bus.set_word(0xF000, 0x0000);
    bus.set_word(0xF002, 0x2000);
    code(kCode, {0x4E75});                          // RTS
    bus.accesses = 0;
    uint32_t next = 0;
    run(kCode, &next);
    EXPECT_EQ(next, 0x2000u);
    EXPECT_EQ(g_cpu.a[7], 0xF004u);
    EXPECT_EQ(bus.accesses, 0u);

    g_cpu.a[7] = 0xF000;
    bus.set_word(0xF000, 0xFFFF);                   // SR image with every bit set
    bus.set_word(0xF002, 0x0000);
    bus.set_word(0xF004, 0x3000);
    code(kCode, {0x4E73});                          // RTE
    run(kCode, &next);
    EXPECT_EQ(next, 0x3000u);
    EXPECT_EQ(g_cpu.sr, 0xA71Fu);
    EXPECT_EQ(g_cpu.a[7], 0xF006u);
    EXPECT_EQ(bus.accesses, 2u);
}

TEST_F(FloorTest, StatusRegisterWritesAreMasked) {
    code(kCode, {0x46FC, 0xFFFF});                  // MOVE #$FFFF,SR
    run();
    EXPECT_EQ(g_cpu.sr, 0xA71Fu);
    code(kCode, {0x0A7C, 0xFFFF});                  // EORI #$FFFF,SR
    run();
    EXPECT_EQ(g_cpu.sr, 0x0000u);
    code(kCode, {0x42C0});                          // MOVE CCR,D0 runs as on later processors
    g_cpu.sr = 0x271F;
    g_cpu.d[0] = 0xAAAAAAAA;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(g_cpu.d[0], 0xAAAA001Fu);
}

TEST_F(FloorTest, MoveUspUsesTheSeparateRegister) {
    g_cpu.a[3] = 0x00123456;
    code(kCode, {0x4E63});                          // MOVE A3,USP
    run();
    EXPECT_EQ(g_cpu.usp, 0x00123456u);
    EXPECT_EQ(g_cpu.a[7], 0x00F000u);
    code(kCode, {0x4E6C});                          // MOVE USP,A4
    run();
    EXPECT_EQ(g_cpu.a[4], 0x00123456u);
}

TEST_F(FloorTest, ByteStackAccessesMoveA7ByTwo) {
    g_cpu.d[0] = 0xAB;
    code(kCode, {0x1F00});                          // MOVE.B D0,-(A7)
    run();
    EXPECT_EQ(g_cpu.a[7], 0xEFFEu);
    EXPECT_EQ(bus.at(0xEFFE), 0xABu);
    code(kCode, {0x121F});                          // MOVE.B (A7)+,D1
    run();
    EXPECT_EQ(g_cpu.a[7], 0xF000u);
    EXPECT_EQ(g_cpu.d[1] & 0xFF, 0xABu);
}

TEST_F(FloorTest, ReadModifyWriteAppliesPredecrementOnce) {
    g_cpu.a[1] = 0x2002;
    g_cpu.d[0] = 1;
    bus.set_word(0x2000, 0x00FF);
    code(kCode, {0xD161});                          // ADD.W D0,-(A1)
    run();
    EXPECT_EQ(g_cpu.a[1], 0x2000u);
    EXPECT_EQ(bus.word(0x2000), 0x0100u);
    g_cpu.a[1] = 0x2000;
    code(kCode, {0x4459});                          // NEG.W (A1)+
    run();
    EXPECT_EQ(g_cpu.a[1], 0x2002u);
    EXPECT_EQ(bus.word(0x2000), 0xFF00u);
}

TEST_F(FloorTest, OperandFunctionsApplyAddressUpdatesOnceInReadModifyWrite) {
    code(kCode, {0x4E71, 0x0010});                  // a record whose first extension word is $0010
    M68kDecoded d = decode();
    d.words[1] = 0x0010;
    d.word_count = 2;
    g_cpu.a[2] = 0x3004;
    bus.set_word(0x3002, 0xBEEF);
    M68kCursor c{&d, 1, 2};
    EXPECT_EQ(read_ea_ex(&d, 0x22, 1, &c, 1), 0xBEEFu);   // -(A2): decremented by the read
    write_ea_ex(0x22, 1, &c, 0x1234, 1);                     // not again by the write
    EXPECT_EQ(g_cpu.a[2], 0x3002u);
    EXPECT_EQ(bus.word(0x3002), 0x1234u);
    EXPECT_EQ(read_ea_ex(&d, 0x1A, 1, &c, 1), 0x1234u);             // (A2)+: the write moves it
    EXPECT_EQ(g_cpu.a[2], 0x3002u);
    write_ea_ex(0x1A, 1, &c, 0x5678, 1);
    EXPECT_EQ(g_cpu.a[2], 0x3004u);
    bus.set_word(0x3014, 0xCAFE);
    EXPECT_EQ(read_ea_ex(&d, 0x2A, 1, &c, 1), 0xCAFEu);             // $10(A2) leaves the cursor
    EXPECT_EQ(c.index, 1);
    write_ea_ex(0x2A, 1, &c, 0x0102, 1);
    EXPECT_EQ(c.index, 2);
    EXPECT_EQ(bus.word(0x3014), 0x0102u);
    c = M68kCursor{&d, 1, 2};
    EXPECT_EQ(addr_ea(&d, 0x3A, &c), kCode + 2 + 0x10);             // d16(PC) from the extension word

    g_cpu.sr = 0x2710;                                              // X set
    flags_cmp(1, 1, 0, 1);
    EXPECT_EQ(g_cpu.sr & 0x1F, 0x14u);                              // Z, X kept
    flags_sub(1, 0, 0xFFFF, 1);
    EXPECT_EQ(g_cpu.sr & 0x1F, 0x19u);                              // X N C
    flags_add(0x7F, 0x01, 0x80, 0);
    EXPECT_EQ(g_cpu.sr & 0x1F, 0x0Au);                              // N V
    for (int cc = 0; cc < 16; ++cc) {
        g_cpu.sr = 0x2704;                                          // Z only
        const int want[16] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 1};
        EXPECT_EQ(eval_cond(cc), want[cc]) << cc;
    }
}

TEST_F(FloorTest, DiscoveryListHoldsFiveHundredTwelveDistinctTargets) {
    code(kCode, {0x4E90});                          // JSR (A0)
    for (uint32_t i = 0; i < 513; ++i) {
        g_cpu.a[0] = 0xAB000000 | (0x2000 + 2 * i);  // listed as 24-bit targets
        g_cpu.a[7] = 0xF000;
        run();
        if (i == 16) {
            ASSERT_EQ(g_m68ki_discover_count, 17u);
            EXPECT_EQ(g_m68ki_discover[16], 0x2020u);
        }
    }
    g_cpu.a[0] = 0x2000;                             // already listed
    run();
    EXPECT_EQ(g_m68ki_discover_count, 512u);
    for (uint32_t i = 0; i < 512; ++i) EXPECT_NE(g_m68ki_discover[i], 0x2000u + 2 * 512);
    code(kCode, {0x6100, 0x0100});                  // BSR: counted too, but the list is full
    run();
    EXPECT_EQ(g_m68ki_discover_count, 512u);
}

TEST_F(FloorTest, CoverageMarksInstructionWordsBelowFourMegabytes) {
    code(0x3456, {0x4E71});
    run(0x3456);
    const uint8_t* cov = m68k_exec_coverage();
    ASSERT_NE(cov, nullptr);
    EXPECT_TRUE(cov[0x3456 >> 4] & (1u << ((0x3456 >> 1) & 7)));
    EXPECT_FALSE(cov[0x3458 >> 4] & (1u << ((0x3458 >> 1) & 7)));
    code(0x3FFFFE, {0x4E71});
    run(0x3FFFFE);
    EXPECT_TRUE(cov[0x3FFFFE >> 4] & 0x80);
    code(0xFF0000, {0x4E71});
    run(0xFF0000);                                  // work RAM is not in the bitmap
}

TEST_F(FloorTest, CoverageFileListsEveryExecutedWordInOrder) {
    code(0x000A00, {0x4E71});
    code(0x000204, {0x4E71});
    run(0x000A00);
    run(0x000204);
    const std::string path = test_user_dir() + "/exec_cov.txt";
    testing::internal::CaptureStdout();
    const long lines = m68k_exec_coverage_write(path.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[EXECCOV] wrote " + std::to_string(lines) + " executed PCs to " + path + "\n");
    const std::string text = test_read_file(path);
    const std::string header =
        "# executed-PC coverage from the Tier-3 interpreter (m68k_interp). One word-aligned address per line.\n"
        "# lle_build=0 \u2014 in the named LLE build this is the\n# complete set for the run; otherwise it is floor "
        "capsules only.\n";
    ASSERT_EQ(text.compare(0, header.size(), header), 0);
    const size_t a = text.find("\n000204\n"), b = text.find("\n000A00\n");
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_EQ(m68k_exec_coverage_write((test_user_dir() + "/missing/dir/cov.txt").c_str()), -1);
}

struct CycleCase {
    std::initializer_list<uint16_t> words;
    int cycles;
};

TEST_F(FloorTest, CycleEstimateFollowsTheTimingTable) {
    const CycleCase cases[] = {
        {{0x48E7, 0xFFFE}, 142},            // MOVEM.L D0-D7/A0-A6,-(A7): 10 + 8 x 15 + 12
        {{0x4C90, 0x0003}, 20},             // MOVEM.W (A0),D0-D1: 4 + 4 x 2 + 8
        {{0x3010}, 8},                      // MOVE.W (A0),D0
        {{0x23E8, 0x0010, 0x00FF, 0x0000}, 32}, // MOVE.L $10(A0),$FF0000.L: 4 + 12 + 16
        {{0x3050}, 8},                      // MOVEA.W (A0),A0
        {{0xD2A8, 0x0004}, 18},             // ADD.L 4(A0),D1
        {{0xD0C1}, 8},                      // ADDA.W D1,A0
        {{0xD1C1}, 6},                      // ADDA.L D1,A0
        {{0x4EB9, 0x0001, 0x6450}, 30},     // JSR abs.L: 18 + 12
        {{0x4ED0}, 14},                     // JMP (A0)
        {{0x41D0}, 4},                      // LEA (A0): at least 4
        {{0x41F9, 0x00FF, 0x0000}, 12},     // LEA abs.L
        {{0xE188}, 24},                     // LSL.L #8,D0: 8 + 2 x 8
        {{0xE368}, 14},                     // LSR.W D1,D0: 6 + 2 x 4
        {{0xE1D0}, 22},                     // ASL.W (A0): bits 9-11 are 0, so 8
        {{0x0680, 0, 1}, 16},               // ADDI.L
        {{0x0C80, 0, 1}, 14},               // CMPI.L
        {{0x5280}, 8},                      // ADDQ.L
        {{0x4280}, 6},                      // CLR.L
        {{0x6100, 0x0010}, 18},             // BSR
        {{0x51C8, 0xFFFE}, 12},             // DBF
        {{0x4E75}, 16}, {{0x4E73}, 20}, {{0x4E77}, 20}, {{0x4E40}, 34},
        {{0x4E50, 0xFFF0}, 16}, {{0x4E58}, 12},
        {{0xC0C1}, 70}, {{0x80C1}, 140}, {{0x81C1}, 150},
        {{0x4E70}, 132}, {{0xA000}, 34}, {{0x4AFC}, 34},
        {{0x0108, 0}, 16}, {{0x0148, 0}, 24}, // MOVEP.W / MOVEP.L
        {{0x4E00}, -1},                     // undecodable: the caller counts 4
    };
    for (const CycleCase& c : cases) {
        code(kCode, c.words);
        M68kDecoded d = decode();
        SCOPED_TRACE(text());
        EXPECT_EQ(interp_estimate_cycles(&d), c.cycles);
    }
}

}  // namespace
