// The input script's parser: directives, arguments, limits and errors.
#include <gtest/gtest.h>

#include "host/input_script.h"
#include "tests/support/test_support.h"

namespace {

std::string script_file(const std::string& text) {
    std::string p = test_make_temp_dir("script") + "/script.txt";
    test_write_file(p, text);
    return p;
}

// Parses one line into a fresh script; the directives it added.
std::vector<ScriptDirective> parse_one(const std::string& line, int* ok) {
    input_script_reset();
    testing::internal::CaptureStderr();
    *ok = parse_line(line.c_str(), 7);
    testing::internal::GetCapturedStderr();
    return g_input_script.directives;
}

TEST(InputScriptParse, AcceptedLines) {
    const struct {
        const char* line;
        ScriptOp op;
        uint32_t arg1, arg2;
        uint8_t mask;
        const char* path;
    } cases[] = {
        {"WAIT 10", ScriptOp::Wait, 10, 0, 0, ""},
        {"wait 0x10", ScriptOp::Wait, 16, 0, 0, ""},
        {"Wait 010", ScriptOp::Wait, 8, 0, 0, ""},
        {"HOLD start", ScriptOp::Hold, 0, 0, 128, ""},
        {"RELEASE", ScriptOp::Release, 0, 0, 0xFF, ""},
        {"RELEASE Left", ScriptOp::Release, 0, 0, 4, ""},
        {"PRESS C 3", ScriptOp::Press, 0, 3, 32, ""},
        {"  ASSERT_RAM8 FF0010 7f  # comment", ScriptOp::AssertRam8, 0xFF0010, 0x7F, 0, ""},
        {"WAIT_RAM16 0xFFF000 BEEF", ScriptOp::WaitRam16, 0xFFF000, 0xBEEF, 0, ""},
        {"WRITE_RAM16 FF0001 1234", ScriptOp::WriteRam16, 0xFF0001, 0x1234, 0, ""},
        {"WRITE_RAM32 FFFFFE 0xDEADBEEF", ScriptOp::WriteRam32, 0xFFFFFE, 0xDEADBEEF, 0, ""},
        {"WRITE_RAM8 A00100 5", ScriptOp::WriteRam8, 0xA00100, 5, 0, ""},
        {"WRITE_CPU_A7 0", ScriptOp::WriteCpuA7, 0, 0, 0, ""},
        {"RESTART_GAME 200", ScriptOp::RestartGame, 0x200, 0, 0, ""},
        {"SCREENSHOT", ScriptOp::Screenshot, 0, 0, 0, "screenshot.png"},
        {"SCREENSHOT shots/a.png", ScriptOp::Screenshot, 0, 0, 0, "shots/a.png"},
        {"DUMP_RAM out/ram#1.bin", ScriptOp::DumpRam, 0, 0, 0, "out/ram"},
        {"SAVE_STATE /tmp/s.bin", ScriptOp::SaveState, 0, 0, 0, "/tmp/s.bin"},
        {"EXIT", ScriptOp::Exit, 0, 0, 0, ""},
        {"exit 255", ScriptOp::Exit, 255, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int ok = 0;
        auto d = parse_one(c.line, &ok);
        ASSERT_EQ(ok, 1);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].kind, c.op);
        EXPECT_EQ(d[0].arg1, c.arg1);
        EXPECT_EQ(d[0].arg2, c.arg2);
        EXPECT_EQ(d[0].mask, c.mask);
        EXPECT_STREQ(d[0].path, c.path);
        EXPECT_EQ(d[0].line, 7);
    }
}

TEST(InputScriptParse, FrameLinesAddAMarkerAndAHeldMask) {
    const struct {
        const char* line;
        uint32_t frame, player;
        uint8_t mask;
    } cases[] = {
        {"5 START", 5, 0, 128},
        {"12 p3:a+b+Up", 12, 2, 64 | 16 | 1},
        {"7 -", 7, 0, 0},
        {"9P6:-", 9, 5, 0},
        {"0 left+right", 0, 0, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int ok = 0;
        auto d = parse_one(c.line, &ok);
        ASSERT_EQ(ok, 1);
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[0].kind, ScriptOp::FrameMarker);
        EXPECT_EQ(d[0].arg1, c.frame);
        EXPECT_EQ(d[1].kind, ScriptOp::SetHeld);
        EXPECT_EQ(d[1].arg1, c.player);
        EXPECT_EQ(d[1].mask, c.mask);
    }
}

TEST(InputScriptParse, RejectedLines) {
    const char* cases[] = {
        "5 P7:A", "5 P1A", "5", "5 X", "5 A++B", "5 A+", "4294967296 A",
        "HOLD", "HOLD A+B", "HOLD X", "HOLD A B", "PRESS A", "PRESS A 2x", "PRESS Q 2",
        "RELEASE Z", "WAIT", "WAIT 5x", "WAIT 09", "WAIT -1",
        "RESTART_GAME 0", "RESTART_GAME 1000000", "RESTART_GAME $200",
        "WRITE_RAM8 FF0000", "WRITE_RAM8 FF0000 100", "WRITE_RAM16 FF0000 10000", "ASSERT_RAM16 FF0000 1G",
        "WRITE_RAM16 000101 1", "WAIT_RAM16 C00005 0", "WRITE_CPU_A7", "WRITE_CPU_A7 1000000",
        "SAVE_STATE", "LOAD_STATE", "DUMP_RAM", "DUMP_VRAM",
        "EXIT 256", "EXIT -1", "EXIT 3 4", "PLAYER 7", "PLAYER 12", "PLAYER", "JUMP 5",
    };
    for (const char* line : cases) {
        input_script_reset();
        testing::internal::CaptureStderr();
        EXPECT_EQ(parse_line(line, 3), 0) << line;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("input_script: parse error at line 3: ") + line + "\n");
    }
}

TEST(InputScriptParse, PathsThatDoNotFitAreErrors) {
    std::string fits(kScriptPathMax, 'p');
    int ok = 0;
    auto d = parse_one("DUMP_VRAM " + fits, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(std::string(d.at(0).path), fits);
    parse_one("DUMP_VRAM " + fits + "q", &ok);
    EXPECT_EQ(ok, 0);
}

TEST(InputScriptParse, PlayerSetsTheParserPlayerOnly) {
    input_script_reset();
    ASSERT_EQ(parse_line("PLAYER 2", 1), 1);
    ASSERT_EQ(parse_line("PRESS A 3", 2), 1);
    ASSERT_EQ(parse_line("10 B", 3), 1);
    const auto& d = g_input_script.directives;
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].arg1, 1u) << "PRESS runs for player 2";
    EXPECT_EQ(d[2].arg1, 0u) << "frame lines without a prefix are player 1";
    EXPECT_EQ(g_input_script.used[1], 1);
}

TEST(InputScriptParse, U24Hex) {
    const struct {
        const char* text;
        int zero_ok, result;
        uint32_t value;
    } cases[] = {
        {"FFFFFF", 0, 1, 0xFFFFFF}, {"0xff0000", 0, 1, 0xFF0000}, {"1000000", 1, 0, 0}, {"0", 0, 0, 0},
        {"0", 1, 1, 0},            {"0x", 1, 0, 0},              {"", 1, 0, 0},        {"12g", 1, 0, 0},
        {"$12", 1, 0, 0},          {"FFFFFFFFFFFFFFFFF1", 1, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t v = 0xABCDEF;
        EXPECT_EQ(parse_u24_hex(c.text, c.zero_ok, &v), c.result) << c.text;
        if (c.result) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(InputScriptLoad, CleanFileBecomesActive) {
    std::string p = script_file("# drive the title\n\n5 START\n7 -\nWAIT 2\nEXIT 0\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(input_script_load(p.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "input_script: loaded 6 directives from " + p + "\n");
    EXPECT_EQ(g_input_script.active, 1);
}

TEST(InputScriptLoad, FirstBadLineStopsLoadingAndKeepsTheScriptInactive) {
    std::string p = script_file("5 START\nHOLD A+B  # two buttons\nEXIT\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(input_script_load(p.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "input_script: parse error at line 2: HOLD A+B\n");
    EXPECT_EQ(g_input_script.active, 0);
    EXPECT_TRUE(g_input_script.directives.empty());

    testing::internal::CaptureStderr();
    EXPECT_EQ(input_script_load("/no/such/script.txt"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "input_script: cannot open /no/such/script.txt: No such file or directory\n");
}

TEST(InputScriptLoad, DirectiveTableLimit) {
    std::string frames;
    for (int i = 0; i < 16384; ++i) frames += std::to_string(i) + " A\n";
    std::string p = script_file(frames);
    testing::internal::CaptureStdout();
    EXPECT_EQ(input_script_load(p.c_str()), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_input_script.directives.size(), 32768u);

    for (const char* extra : {"16384 B\n", "WAIT 1\n"}) {
        p = script_file(frames + extra);
        testing::internal::CaptureStderr();
        EXPECT_EQ(input_script_load(p.c_str()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "input_script: too many directives (>32768)\n");
        EXPECT_EQ(g_input_script.active, 0);
    }
    p = script_file(frames + "PLAYER 3\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(input_script_load(p.c_str()), 1) << "PLAYER adds no directive";
    testing::internal::GetCapturedStdout();
}

}  // namespace
