// The input script's tick: frame semantics, presses, waits, memory reads and writes, requests.
#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "host/end_of_run.h"
#include "host/input_script.h"
#include "guest/guest_state.h"
#include "settings/host_paths.h"
#include "tests/files/fake_file_ops.h"
#include "tests/support/test_support.h"
#include "vdp/vdp_render.h"

namespace {

// The script, the machine and work RAM are globals, so every test starts from a cleared set, loads
// directives with load() and then steps frames with pass(). Reading the pad word after a pass
// gives the buttons for the frame that follows it.
class InputScriptTick : public testing::Test {
protected:
    void SetUp() override {
        input_script_reset();
        std::memset(g_ram, 0, sizeof g_ram);
        std::memset(&g_machine, 0, sizeof g_machine);
        // The memset above nulled this pointer too, so it has to be set again after it.
        g_machine.bus.vdp = &g_machine.vdp;
        g_machine.bus.version = 0x80;
    }
    // Script lines are numbered from 1 on each call, and a last line without a newline still
    // counts. The script is not reset here, so a second load() in a test goes onto the state the
    // first one left.
    void load(const char* text) {
        int line = 0;
        std::string all = text;
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            ASSERT_EQ(parse_line(all.substr(start, end - start).c_str(), ++line), 1) << all.substr(start, end - start);
            start = end + 1;
        }
        g_input_script.active = 1;
    }
    // One frame-loop pass after guest frame `frame`: presses expire, then the tick when it is due.
    void pass(uint32_t frame) {
        // Widened before the addition, so the last 32-bit frame number gives 0x100000000 and not
        // 0.
        uint64_t next = uint64_t{frame} + 1;
        // Expiry runs even while the script waits, and before the tick, so a press that ends at
        // this frame is gone before new directives add buttons.
        input_script_expire_presses(next);
        if (next >= g_input_script.wait_until) input_script_tick(next);
    }
    // Held mask of a player as the guest sees it in each frame from..to (the tick after frame k-1 sets frame k).
    std::string held_by_frame(int player, uint32_t to) {
        std::string s;
        for (uint32_t k = 1; k <= to; ++k) {
            pass(k - 1);
            s += std::to_string(input_script_pad_word(player)) + " ";
        }
        return s;
    }
};

TEST_F(InputScriptTick, FrameLinesHoldUntilTheNextLine) {
    load("5 START\n7 -");
    EXPECT_EQ(held_by_frame(0, 8), "0 0 0 0 128 128 0 0 ");
}

TEST_F(InputScriptTick, PressOfThreeFramesOnPlayerTwo) {
    load("PLAYER 2\n50 -\nPRESS A 3");
    std::string seen;
    for (uint32_t k = 1; k <= 54; ++k) {
        pass(k - 1);
        if (k >= 49) seen += std::to_string(input_script_pad_word(1)) + " ";
    }
    EXPECT_EQ(seen, "0 64 64 64 0 0 ") << "PRESS at T=50 holds frames 50..52";
    EXPECT_EQ(input_script_pad_word(0), 0);
}

TEST_F(InputScriptTick, WaitZeroGoesOnWaitOneResumesNextFrame) {
    load("WAIT 0\nHOLD B\nWAIT 1\nHOLD C\nWAIT 2\nRELEASE");
    // Frame 1 passes WAIT 0 and holds B (16), frame 2 adds C (16 + 32 = 48), and WAIT 2 puts the
    // bare RELEASE, which drops both, at frame 4.
    EXPECT_EQ(held_by_frame(0, 5), "16 48 48 0 0 ");
}

TEST_F(InputScriptTick, PassedFrameRunsAtOnceAndPressZeroReleases) {
    load("HOLD A\n0 UP\nHOLD DOWN\nPRESS DOWN 0\nPRESS UP 2\nRELEASE UP");
    // All six directives run at frame 10. The line for frame 0 replaces A with Up, DOWN goes on
    // and off again, and the final 0 shows that neither A nor the press survives.
    pass(9);
    EXPECT_EQ(input_script_pad_word(0), 0) << "RELEASE UP cancels the timed press too";
    load("PRESS left 2");
    pass(10);
    EXPECT_EQ(input_script_pad_word(0), 4);
    pass(11);
    EXPECT_EQ(input_script_pad_word(0), 4);
    pass(12);
    EXPECT_EQ(input_script_pad_word(0), 0);
}

TEST_F(InputScriptTick, WaitRamReadsWorkRamZ80RamAndTheBatteryWindow) {
    g_machine.bus.battery_present = 1;
    g_machine.bus.battery_always_mapped = 1;
    g_machine.bus.battery_start = 0x200000;
    g_machine.bus.battery_end = 0x20FFFF;
    // The end address is inclusive: 0x20FFFF - 0x200000 + 1 = 0x10000 bytes. Address 200003 is
    // therefore byte 3 of the battery array.
    g_machine.bus.battery_size = 0x10000;
    load("WAIT_RAM8 FF1235 7\nHOLD A\nWAIT_RAM8 A01000 9\nHOLD B\nWAIT_RAM16 FF2000 BEEF\nHOLD C\n"
         "WAIT_RAM8 200003 5\nHOLD START");
    pass(0);
    EXPECT_EQ(input_script_pad_word(0), 0);
    g_ram[0x1234] = 7;   // the even neighbour is not the byte asked for
    pass(1);
    EXPECT_EQ(input_script_pad_word(0), 0);
    g_ram[0x1235] = 7;
    g_machine.bus.z80_ram[0x1000] = 9;
    g_ram[0x2000] = 0xBE;
    g_ram[0x2001] = 0xEF;
    g_machine.bus.battery[3] = 5;
    pass(2);
    // One tick gets through all four waits, as each is already met when it is reached, and the
    // holds add up: 64 + 16 + 32 + 128 = 240.
    EXPECT_EQ(input_script_pad_word(0), 64 | 16 | 32 | 128);
}

TEST_F(InputScriptTick, WritesAndTheirLines) {
    g_cpu.a[7] = 0x1234;
    // The long at FFFFFE covers offsets FFFE, FFFF, 0000 and 0001, so it overwrites what the word
    // at FFFFFF just before it stored; the checks on those bytes see the long.
    load("WRITE_RAM8 FF0010 AB\nWRITE_RAM16 FFFFFF 1234\nWRITE_RAM32 FFFFFE 11223344\nWRITE_RAM16 A00100 BEEF\n"
         "WRITE_RAM32 A00200 CAFEF00D\nWRITE_RAM16 A11100 0100\nWRITE_CPU_A7 0");
    testing::internal::CaptureStdout();
    pass(4);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_ram[0x0010], 0xAB);
    EXPECT_EQ(g_ram[0xFFFE], 0x11);
    EXPECT_EQ(g_ram[0xFFFF], 0x22);
    EXPECT_EQ(g_ram[0x0000], 0x33) << "offsets wrap inside work RAM";
    EXPECT_EQ(g_ram[0x0001], 0x44);
    EXPECT_EQ(g_machine.bus.z80_ram[0x100], 0xBE);
    EXPECT_EQ(g_machine.bus.z80_ram[0x101], 0x00) << "a word write to Z80 RAM stores the high byte only";
    // A long goes in as two words, each keeping its high byte: CAFE leaves CA at 0x200 and F00D
    // leaves F0 at 0x202.
    EXPECT_EQ(g_machine.bus.z80_ram[0x200], 0xCA);
    EXPECT_EQ(g_machine.bus.z80_ram[0x202], 0xF0);
    EXPECT_EQ(g_machine.bus.bus_request, 1) << "other addresses go through the bus decode";
    EXPECT_EQ(g_cpu.a[7], 0u);
    EXPECT_EQ(out,
              "[input_script] WRITE_RAM8 at frame 5 ($FF0010=$AB)\n"
              "[input_script] WRITE_RAM16 at frame 5 ($FFFFFF=$1234)\n"
              "[input_script] WRITE_RAM32 at frame 5 ($FFFFFE=$11223344)\n"
              "[input_script] WRITE_RAM16 at frame 5 ($A00100=$BEEF)\n"
              "[input_script] WRITE_RAM32 at frame 5 ($A00200=$CAFEF00D)\n"
              "[input_script] WRITE_RAM16 at frame 5 ($A11100=$0100)\n"
              "[input_script] WRITE_CPU_A7 at frame 5 ($000000)\n");
}

// The tick stops at each request, so that it is served before the next directive runs.
TEST_F(InputScriptTick, TheTickStopsAtEachRequestAndExitStops) {
    load("DUMP_RAM a.bin\nDUMP_RAM b.bin\nSCREENSHOT\nRESTART_GAME 200\nEXIT 7\nHOLD A");
    testing::internal::CaptureStdout();
    std::string paths;
    // Four passes each stop at one request; the fifth reaches EXIT, leaves nothing pending and
    // breaks out. Frame 0 is passed each time, so every log line says frame 1.
    for (int i = 0; i < 5; ++i) {
        pass(0);
        const ScriptDirective* d = g_input_script.req.pending;
        if (!d) break;
        paths += d->path + std::string(d->kind == ScriptOp::RestartGame ? "restart " : " ");
        g_input_script.req.pending = nullptr;
    }
    std::string out = testing::internal::GetCapturedStdout();
    // SCREENSHOT without a name falls back to screenshot.png, and RESTART_GAME has an empty path.
    EXPECT_EQ(paths, "a.bin b.bin screenshot.png restart ");
    const ScriptRequests& r = g_input_script.req;
    EXPECT_EQ(r.exit_pending, 1);
    EXPECT_EQ(r.exit_code, 7);
    EXPECT_EQ(input_script_pad_word(0), 0) << "nothing after EXIT runs";
    EXPECT_EQ(out,
              "[input_script] DUMP_RAM requested at frame 1 (path=a.bin)\n"
              "[input_script] DUMP_RAM requested at frame 1 (path=b.bin)\n"
              "[input_script] SCREENSHOT requested at frame 1 (path=screenshot.png)\n"
              "[input_script] RESTART_GAME requested at frame 1 (pc=$000200)\n"
              "[input_script] EXIT 7 at frame 1\n");
}

TEST_F(InputScriptTick, AssertPassesOrEndsTheRunWithACrashReport) {
    g_ram[0x0100] = 0x12;
    g_ram[0x0101] = 0x34;
    load("ASSERT_RAM8 FF0100 12\nASSERT_RAM16 FF0100 1234\nHOLD A\nASSERT_RAM16 FF0100 1235\nHOLD B");
    testing::internal::CaptureStderr();
    pass(2);
    std::string err = testing::internal::GetCapturedStderr();
    // The fourth line fails, so A (64) from the third is held and B (16) from the fifth never is.
    EXPECT_EQ(input_script_pad_word(0), 64);
    EXPECT_EQ(g_input_script.req.exit_pending, 1);
    EXPECT_EQ(g_input_script.req.exit_code, 3);
    EXPECT_NE(err.find("CRASH REPORT  frame=3  reason: input_script line 4: ASSERT_RAM16 $FF0100 expected $1235 got $1234"),
              std::string::npos)
        << err;
}

TEST_F(InputScriptTick, FramePassServesDumps) {
    // Since 7 is odd, any 256 bytes in a row are all different, so a dump shifted by a few bytes
    // would not compare equal; offset 37, for one, holds 259 - 256 = 3.
    for (int i = 0; i < 65536; ++i) g_ram[i] = static_cast<uint8_t>(i * 7);
    g_machine.vdp.vram[10] = 0x5A;
    // Each register holds the top bits of a table address, which the dump's log line prints: 0x30
    // << 10 = C000, 0x2C << 10 = B000, 0x07 << 13 = E000, 0x78 << 9 = F000 and 0x3F << 10 = FC00.
    g_machine.vdp.reg[2] = 0x30;
    g_machine.vdp.reg[3] = 0x2C;
    g_machine.vdp.reg[4] = 0x07;
    g_machine.vdp.reg[5] = 0x78;
    g_machine.vdp.reg[13] = 0x3F;
    std::string dir = test_make_temp_dir("dumps");
    std::string cmd = "DUMP_RAM " + dir + "/ram.bin\nDUMP_VRAM " + dir + "/vram.bin\nSCREENSHOT " + dir + "/shot.png";
    input_script_reset();
    int n = 0;
    size_t start = 0;
    while (start < cmd.size()) {
        size_t end = cmd.find('\n', start);
        if (end == std::string::npos) end = cmd.size();
        ASSERT_EQ(parse_line(cmd.substr(start, end - start).c_str(), ++n), 1);
        start = end + 1;
    }
    g_input_script.active = 1;
    testing::internal::CaptureStdout();
    // Unlike pass(), one call here runs the tick and serves requests until all three are done.
    EXPECT_EQ(input_script_frame_pass(0), 0);
    std::string out = testing::internal::GetCapturedStdout();
    std::string ram = test_read_file(dir + "/ram.bin");
    ASSERT_EQ(ram.size(), 65536u);
    EXPECT_EQ(std::memcmp(ram.data(), g_ram, 65536), 0);
    std::string vram = test_read_file(dir + "/vram.bin");
    ASSERT_EQ(vram.size(), 65536u);
    EXPECT_EQ(vram[10], 0x5A);
    EXPECT_NE(out.find("[RAMDUMP] wrote " + dir + "/ram.bin\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[VRAMDUMP] wrote " + dir +
                       "/vram.bin (planeA=$C000 planeB=$E000 window=$B000 sprites=$F000 hscroll=$FC00)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(test_read_file(dir + "/shot.png").substr(1, 3), "PNG");
    EXPECT_EQ(g_input_script.req.pending, nullptr) << "every request was served";

    ASSERT_EQ(parse_line(("DUMP_RAM " + dir + "/none/x.bin").c_str(), 9), 1);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(input_script_frame_pass(1), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[RAMDUMP] cannot write " + dir + "/none/x.bin: No such file or directory\n");
    EXPECT_EQ(g_run_write_failed, 1) << "a failed dump fails the run";
    // The flag outlives the pass that set it, so it is put back for the tests after this one.
    g_run_write_failed = 0;
}

// A dump or screenshot that cannot be written whole leaves no file and fails the run at its end.
TEST_F(InputScriptTick, FailedDumpsLeaveNoFile) {
    const std::string dir = test_make_temp_dir("faileddumps");
    // A real 509-character folder: the joined name would need more than the 512-byte buffer.
    std::string long_dir = dir + "/";
    while (long_dir.size() < 509) long_dir += std::string(std::min<size_t>(100, 508 - long_dir.size()), 'd') + "/";
    // Each round adds at most 100 letters and a slash, which keeps folder names within common
    // limits. From 20 characters the length goes 121, 222, 323, 424, then 84 letters and a slash
    // make 509.
    std::filesystem::create_directories(long_dir);
    ASSERT_EQ(long_dir.size(), 509u);
    struct Case {
        const char* tag;
        std::string data_dir;      // the base folder of relative paths
        std::string line;
        // An FsyncFile fault comes after the data was written, so it checks that a file which
        // cannot be flushed counts as failed too.
        FileOp fault;
        std::string err;           // what stderr starts with
        std::string absent;        // the file that must not exist
    } cases[] = {
        {"long ram", long_dir, "DUMP_RAM ramdump_file.bin", FileOp::None, "path too long: " + long_dir + "ramdump_file.bin\n",
         long_dir + "r"},
        {"long shot", long_dir, "SCREENSHOT shot_file.png", FileOp::None, "path too long: " + long_dir + "shot_file.png\n",
         long_dir + "s"},
        {"full ram", dir + "/", "DUMP_RAM full.bin", FileOp::Write, "[RAMDUMP] cannot write " + dir + "/full.bin: No space left on device\n",
         dir + "/full.bin"},
        {"full vram", dir + "/", "DUMP_VRAM fullv.bin", FileOp::FsyncFile,
         "[VRAMDUMP] cannot write " + dir + "/fullv.bin: No space left on device\n", dir + "/fullv.bin"},
        {"full shot", dir + "/", "SCREENSHOT full.png", FileOp::Write, "[SCREENSHOT] cannot write " + dir + "/full.png: No space left on device\n",
         dir + "/full.png"},
    };
    s_screen_width = 320;
    s_screen_height = 224;
    for (const Case& c : cases) {
        g_data_dir = c.data_dir;
        g_run_write_failed = 0;
        FakeFileOps fake;
        // ENOSPC reads as "No space left on device", the tail of the expected messages. The rows
        // without a fault fail on path length alone.
        if (c.fault != FileOp::None) fake.fail(c.fault, ENOSPC);
        input_script_reset();
        ASSERT_EQ(parse_line(c.line.c_str(), 1), 1) << c.tag;
        g_input_script.active = 1;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(input_script_frame_pass(0), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.tag;
        EXPECT_EQ(g_run_write_failed, 1) << c.tag;
        EXPECT_FALSE(std::filesystem::exists(c.absent)) << c.tag;
        EXPECT_TRUE(temporaries_in(dir).empty()) << c.tag;
        // 509 + 16 characters for ramdump_file.bin make 525, and a 512-byte buffer holds 511. An
        // empty folder rules out a file under a shortened name, whatever its length.
        EXPECT_TRUE(std::filesystem::is_empty(long_dir)) << c.tag << ": nothing is written under a cut name";
    }
    g_run_write_failed = 0;
    g_data_dir.clear();
}

}  // namespace
