// The crash report: the symbol file, address names, the whole text against a fixed 68000 state, the
// stack walk's reads, and where the persistent report goes.
#include "diagnostics/crash_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "guest/guest_state.h"
#include "tests/machine/core_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Loads a symbol file beside a ROM path and returns what the loader printed.
std::string load_symbols(const std::string& text) {
    // The loader is handed a ROM path and looks for the symbol file in that path's folder, so
    // rom.bin itself need not exist.
    const std::string dir = test_make_temp_dir("syms");
    test_write_file(dir + "/annotations_from_disasm.csv", text);
    // The capture runs even where the caller drops the result, which keeps the loader's message
    // out of the test output.
    testing::internal::CaptureStderr();
    crash_report_load_symbols((dir + "/rom.bin").c_str());
    return testing::internal::GetCapturedStderr();
}

// Renders a report into memory. The buffer and its length are only settled once the stream is
// closed, so fclose must come before the copy, and the buffer that open_memstream allocated is the
// caller's to free.
std::string report(const char* reason = "why", int addr = 0x123456, int is_write = 1, uint64_t frame = 42) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    crash_report_dump(f, reason, addr, is_write, frame);
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

// Stores a long in the 68000's byte order, high byte first: 0x00001040 becomes 00 00 10 40. The
// mask wraps the offset within the 64 KiB of work RAM.
void put32(uint32_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) g_ram[(offset + i) & 0xFFFF] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

class CrashReportGolden : public testing::Test {
protected:
    // Gives the registers different values, so that a swapped or repeated register shows in the
    // text: D3 is $03030303 and A2 is $00FF0200. A7 is then overridden with an address that leaves
    // the whole 256-byte walk inside work RAM. The symbol table outlives a test, so an empty file
    // is loaded to clear it.
    void SetUp() override {
        std::memset(&g_cpu, 0, sizeof g_cpu);
        std::memset(g_ram, 0, sizeof g_ram);
        for (int i = 0; i < 8; ++i) {
            g_cpu.d[i] = 0x01010101u * static_cast<uint32_t>(i);
            g_cpu.a[i] = 0x00FF0000u + 0x100u * static_cast<uint32_t>(i);
        }
        g_cpu.a[7] = 0x00FFF000;
        g_cpu.sr = 0x2700;
        load_symbols("");
    }
};

const std::string kRule(73, '=');

// Compares the complete text, so a changed space or line break fails here. Work RAM is all zero,
// hence no return address is found. The bytes E2 80 94 are the UTF-8 form of a dash, and the hint
// after the symbol count belongs to an empty table.
TEST_F(CrashReportGolden, EmptyStackWithoutSymbols) {
    const std::string want =
        "\n" + kRule + "\n  CRASH REPORT  frame=1234  reason: watchdog: 10000000 bus accesses without yield\n" + kRule +
        "\n"
        "  Last access: READ $00ABCD\n"
        "\n  Registers:\n"
        "    D0=$00000000 D1=$01010101 D2=$02020202 D3=$03030303\n"
        "    D4=$04040404 D5=$05050505 D6=$06060606 D7=$07070707\n"
        "    A0=$00FF0000 A1=$00FF0100 A2=$00FF0200 A3=$00FF0300\n"
        "    A4=$00FF0400 A5=$00FF0500 A6=$00FF0600 A7=$00FFF000 (SP)\n"
        "    SR=$2700\n"
        "\n  Stack walk (A7=$FFF000, scanning for return addresses):\n"
        "    (no plausible return addresses found in top 256 bytes)\n"
        "\n  Recent execution trail: (empty \xE2\x80\x94 rdb_on_block hooks not firing;\n"
        "                            regen with --reverse-debug to populate)\n"
        "\n  Symbol table: 0 entries loaded  (call crash_report_load_symbols at startup)\n" +
        kRule + "\n";
    EXPECT_EQ(report("watchdog: 10000000 bus accesses without yield", 0xABCD, 0, 1234), want);
}

TEST_F(CrashReportGolden, StackWalkFindsReturnAddressesAtEveryWordOffset) {
    load_symbols("address,name\n1000,Init\n2050,Main\n");
    // A JSR pushes its return address at whatever word A7 holds: offsets 2 and 6 are not long-aligned.
    // (Low bytes of $40 and above keep the longs straddling two of them implausible.)
    put32(0xF002, 0x00001040);
    // The probe at offset 4 straddles the first two longs and reads $10400000. Its low 24 bits,
    // $400000, lie above the highest plausible address, so no line appears for it.
    put32(0xF006, 0x00002050);
    put32(0xF0FE, 0x00001000);            // offset 254: the last probe
    put32(0xF102, 0x00001000);            // beyond the walk
    const std::string r = report("r", 0, 1, 0);
    EXPECT_NE(r.find("  Last access: WRITE $000000\n"), std::string::npos);
    // The searched text runs from the heading's colon to the next section, so it also proves that
    // nothing else was listed, neither a straddling long nor the one beyond the walk. $001040 is
    // 64 bytes past Init, and the distance is printed in decimal.
    EXPECT_NE(r.find(":\n    [SP+$002] $001040 Init+64\n    [SP+$006] $002050 Main\n    [SP+$0FE] $001000 Init\n\n"
                     "  Recent"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find("\n  Symbol table: 2 entries loaded\n" + kRule + "\n"), std::string::npos);
}

TEST_F(CrashReportGolden, StackWalkNeverReadsPastWorkRam) {
    // A read wrapping to the start of work RAM would find $001000 there.
    g_ram[0x0000] = 0x00;
    g_ram[0x0001] = 0x00;
    g_ram[0x0002] = 0x10;
    g_ram[0x0003] = 0x00;
    // Offset 2 would wrap exactly onto the planted $001000, so a walk without the bound would
    // report it.
    g_cpu.a[7] = 0x00FFFFFE;                // the only long would span $FFFE..$10001
    EXPECT_NE(report("r", 0, 0, 0).find("(A7=$FFFFFE, scanning for return addresses):\n    (no plausible"),
              std::string::npos);
    // Read as overlapping longs, these bytes give $00000400 at offset 0 and $04000600 at offset 2.
    // The high byte is ignored, so the second is listed as $000600.
    const uint8_t top[] = {0x00, 0x00, 0x04, 0x00, 0x06, 0x00};
    std::memcpy(g_ram + 0xFFFA, top, sizeof top);
    g_cpu.a[7] = 0x00FFFFFA;                // offsets 0 and 2 fit; 4 would not
    const std::string r = report("r", 0, 0, 0);
    EXPECT_NE(r.find("    [SP+$000] $000400\n    [SP+$002] $000600\n\n"), std::string::npos) << r;
}


// Returns a std::string so that the expectations compare text rather than buffer addresses.
std::string name_of(uint32_t addr) {
    char buf[128];
    format_addr(buf, addr);
    return buf;
}

// Starts each case from the reset core state and an empty symbol table, because both are globals
// that an earlier case may have changed.
class CrashReportTest : public testing::Test {
protected:
    void SetUp() override {
        core_reset_state();
        load_symbols("");  // an empty file empties the table
    }
};

// Four lines survive: Reset, Init, Main and Early. The header, comments, the blank line, a bad
// number, an empty name and a line without a comma are dropped. Addresses are hexadecimal with or
// without 0x, fields after the name are ignored, and trailing blanks and the carriage return are
// trimmed.
TEST_F(CrashReportTest, SymbolFileKeepsOnlyDataLines) {
    const std::string err = load_symbols(
        "address,name,kind\n"
        "# comment\n"
        "   \t# indented comment\n"
        "\n"
        "0,Reset\n"
        "zz,Bad\n"
        "1234,\n"
        "1000,Init,code,extra\n"
        "0x2000,Main  \t\r\n"
        "no comma here\n"
        "800,Early\n");
    EXPECT_EQ(s_symbol_count, 4);
    EXPECT_NE(err.find("[crash_report] loaded 4 symbols from "), std::string::npos) << err;
    // Stops the test before the table is indexed if the count is wrong.
    ASSERT_EQ(s_symbol_count, 4);
    EXPECT_EQ(s_symbols[0].address, 0u);
    EXPECT_STREQ(s_symbols[0].name, "Reset");
    // Early stands last in the file but second in the table, since entries are ordered by address.
    EXPECT_EQ(s_symbols[1].address, 0x800u);
    EXPECT_STREQ(s_symbols[2].name, "Init");
    EXPECT_STREQ(s_symbols[3].name, "Main");
}

TEST_F(CrashReportTest, MissingFileKeepsTheTableAndSaysNothing) {
    load_symbols("1000,Init\n");
    // load_symbols has already ended its own capture; googletest allows only one capture of
    // standard error at a time.
    testing::internal::CaptureStderr();
    crash_report_load_symbols("/nonexistent-folder/game.bin");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s_symbol_count, 1);
}

// An address takes the name of the nearest symbol at or below it, up to 512 bytes away. $001200 is
// exactly 512 past Init and is named, $001201 is not, and $000FFE lies below the first symbol.
TEST_F(CrashReportTest, AddressesAreNamedWithinTheWindow) {
    load_symbols("1000,Init\n3000,Far\n");
    const struct {
        uint32_t addr;
        const char* text;
    } cases[] = {
        {0x001000, "$001000 Init"}, {0x001200, "$001200 Init+512"}, {0x001201, "$001201"},
        {0x000FFE, "$000FFE"},      {0x003004, "$003004 Far+4"},    {0xFFFFFF, "$FFFFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(name_of(c.addr), c.text) << std::hex << c.addr;
}

TEST_F(CrashReportTest, EmptyTableNamesNothing) { EXPECT_EQ(name_of(0x1000), "$001000"); }

TEST_F(CrashReportTest, ReportLayout) {
    g_cpu.d[0] = 0x11111111;
    g_cpu.a[7] = 0x00FFFFF0;
    g_cpu.sr = 0x2704;
    const std::string r = report();
    const std::string sep(73, '=');
    // rfind with position 0 can only match at the start, so this checks how the report begins.
    EXPECT_EQ(r.rfind("\n" + sep + "\n  CRASH REPORT  frame=42  reason: why\n" + sep + "\n", 0), 0u) << r;
    EXPECT_NE(r.find("  Last access: WRITE $123456\n\n  Registers:\n    D0=$11111111 D1=$00000000"), std::string::npos);
    EXPECT_NE(r.find("    A4=$00000000 A5=$00000000 A6=$00000000 A7=$00FFFFF0 (SP)\n    SR=$2704\n"), std::string::npos);
    EXPECT_NE(r.find("\n  Stack walk (A7=$FFFFF0, scanning for return addresses):\n"), std::string::npos);
    EXPECT_NE(r.find("    (no plausible return addresses found in top 256 bytes)\n"), std::string::npos);
    EXPECT_NE(r.find("\n  Recent execution trail: (empty \xE2\x80\x94 rdb_on_block hooks not firing;\n"
                     "                            regen with --reverse-debug to populate)\n"),
              std::string::npos);
    EXPECT_NE(r.find("\n  Symbol table: 0 entries loaded  (call crash_report_load_symbols at startup)\n" + sep + "\n"),
              std::string::npos);
    EXPECT_NE(report("r", 5, 0).find("  Last access: READ $000005\n"), std::string::npos);
}

TEST_F(CrashReportTest, StackWalkStaysInsideWorkRam) {
    // With A7 at $FFFFF0 the probes stop at offset 12: $FFFC..$FFFF is the last long read.
    g_cpu.a[7] = 0xFFFFF0;
    core_ram_put32(0xFFF0, 0x00001000);
    core_ram_put32(0xFFFC, 0x00002000);
    const std::string r = report();
    EXPECT_NE(r.find("    [SP+$000] $001000\n"), std::string::npos) << r;
    EXPECT_NE(r.find("    [SP+$00C] $002000\n\n"), std::string::npos) << r;
    // A probe at offset 14 would need $FFFE..$10001, two bytes past the end of work RAM.
    EXPECT_EQ(r.find("[SP+$00E]"), std::string::npos);
}

TEST_F(CrashReportTest, StackWalkFiltersAndStopsAtTwelve) {
    load_symbols("4000,Loop\n");
    g_cpu.a[7] = 0xFF8000;
    // Implausible: zero, all ones, odd, below $200, above $3FFFFF.
    const uint32_t junk[] = {0, 0xFFFFFFFF, 0x00004001, 0x000001FE, 0x00400000};
    for (int i = 0; i < 5; ++i) core_ram_put32(0x8000 + 4 * i, junk[i]);
    // The five junk longs fill offsets 0 to $13, so the first of these lands at $14 and resolves
    // to Loop. Twenty are planted, more than the walk may list.
    for (int i = 0; i < 20; ++i) core_ram_put32(0x8014 + 4 * i, 0x01004000 + 2 * i);  // high byte ignored
    const std::string r = report();
    EXPECT_NE(r.find("    [SP+$014] $004000 Loop\n"), std::string::npos) << r;
    size_t lines = 0;
    // Counts the listed lines without naming them, because longs that straddle two entries can be
    // plausible as well: offset $00A reads $40010000, which is $010000 without its high byte.
    for (size_t p = r.find("    [SP+"); p != std::string::npos; p = r.find("    [SP+", p + 1)) ++lines;
    EXPECT_EQ(lines, 12u);
    EXPECT_EQ(r.find("no plausible"), std::string::npos);
}

// Kept at namespace scope so that the hook, a lambda without captures, can count its calls.
int s_hook_calls = 0;

TEST_F(CrashReportTest, PersistentReportGoesToStderrThenHookThenLog) {
    const std::string log = test_user_dir() + "/last_error.log";
    // The position checks below need the log to begin with this test's first entry.
    std::remove(log.c_str());
    EXPECT_EQ(std::string(crash_report_log_path()), log);
    crash_report_pre_exit_hook = [] { ++s_hook_calls; };
    testing::internal::CaptureStderr();
    crash_report_dump_persistent("first", 0, 0, 1);
    crash_report_dump_persistent("second", 0, 0, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    // The hook is a global; left set, it would also run for reports made by later tests.
    crash_report_pre_exit_hook = nullptr;
    EXPECT_EQ(s_hook_calls, 2);
    EXPECT_NE(err.find("reason: first"), std::string::npos);
    const std::string text = test_read_file(log);
    const size_t a = text.find("\n\n========== crash @ ");
    ASSERT_EQ(a, 0u) << text;
    // The opening text is 21 characters long and the stamp 19, so the closing marks must begin at
    // 40.
    EXPECT_EQ(text.find(" ==========\n\n=", a), 40u) << text;  // "YYYY-MM-DD HH:MM:SS" stamp
    EXPECT_NE(text.find("reason: second"), std::string::npos);
}

}  // namespace
