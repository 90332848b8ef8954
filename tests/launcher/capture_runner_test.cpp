// Binding capture end to end: the runner's launcher driven by its script, over the bundled cartridge.
#include <gtest/gtest.h>

#include <string>

#include "tests/launcher/launcher_child.h"
#include "tests/support/test_support.h"

namespace {

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(RunnerCapture, CapturedBindingsReachSettings) {
    const std::string data = test_make_temp_dir("capture_data");
    LauncherChildEnv env = {{"GENESIS_USER_DIR", data},
                            {"WYX_TEST_HIDDEN", "1"},
                            {"WYX_SCRIPT", "wait:2;cappad:0;padbutton:5;cappad:4;padaxis:1,-20000;capbtn:4;key:q;"
                                           "wait:2;quit"}};
    for (const char* v : {"WYX_SMOKE_FRAMES", "VANTOR_UI_PICKER_SELFTEST", "VANTOR_NETPLAY_LAUNCH",
                          "GENESIS_NO_LAUNCHER", "GENESIS_NONINTERACTIVE"})
        env.push_back({v, "\x01"});
    LauncherChildRun r = launcher_run_child(
        {test_runner_path(), "--launcher", test_binary_path("cartridge/gridholt.bin")}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string s = test_read_file(data + "/settings.ini");
    const size_t p1 = s.find("[input.p1]\n"), p2 = s.find("[input.p2]\n");
    ASSERT_NE(p1, std::string::npos) << s;
    const std::string section = s.substr(p1, p2 - p1);
    for (const char* line : {"\npad.Up = button:5\n", "\npad.A = axis:1:-\n", "\nkey.A = 20\n"})
        EXPECT_EQ(count(section, line), 1u) << line << section;
    for (const char* key : {"\nkey.Up =", "\npad.B =", "\ndevice =", "\ndeadzone ="}) EXPECT_EQ(count(section, key), 1u) << key;
    // Everything else as the runner writes it: its header first, every section once.
    EXPECT_EQ(s.rfind("# segagenesisvantor launcher settings.", 0), 0u) << s;
    for (const char* sec : {"[video]\n", "[audio]\n", "[rewind]\n", "[input.p6]\n"}) EXPECT_EQ(count(s, sec), 1u) << sec;
}

}  // namespace
