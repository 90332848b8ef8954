// The crash report against a fixed 68000 state: the whole text, and the stack walk's reads.
#include "diagnostics/crash_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/machine.h"
#include "tests/support/test_support.h"

namespace {

void load_symbols(const std::string& text) {
    const std::string dir = test_make_temp_dir("syms");
    test_write_file(dir + "/annotations_from_disasm.csv", text);
    testing::internal::CaptureStderr();
    crash_report_load_symbols((dir + "/rom.bin").c_str());
    testing::internal::GetCapturedStderr();
}

std::string report(const char* reason, int addr, int is_write, uint64_t frame) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    crash_report_dump(f, reason, addr, is_write, frame);
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

void put32(uint32_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) g_ram[(offset + i) & 0xFFFF] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

class CrashReportGolden : public testing::Test {
protected:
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
    put32(0xF006, 0x00002050);
    put32(0xF0FE, 0x00001000);            // offset 254: the last probe
    put32(0xF102, 0x00001000);            // beyond the walk
    const std::string r = report("r", 0, 1, 0);
    EXPECT_NE(r.find("  Last access: WRITE $000000\n"), std::string::npos);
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
    g_cpu.a[7] = 0x00FFFFFE;                // the only long would span $FFFE..$10001
    EXPECT_NE(report("r", 0, 0, 0).find("(A7=$FFFFFE, scanning for return addresses):\n    (no plausible"),
              std::string::npos);
    const uint8_t top[] = {0x00, 0x00, 0x04, 0x00, 0x06, 0x00};
    std::memcpy(g_ram + 0xFFFA, top, sizeof top);
    g_cpu.a[7] = 0x00FFFFFA;                // offsets 0 and 2 fit; 4 would not
    const std::string r = report("r", 0, 0, 0);
    EXPECT_NE(r.find("    [SP+$000] $000400\n    [SP+$002] $000600\n\n"), std::string::npos) << r;
}

}  // namespace
