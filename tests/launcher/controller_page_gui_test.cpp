// The controller page in a visible window under Xvfb: the runner's launcher driven by its script
// clicks Up's binding, presses q, and settings.ini holds the key; the screenshot taken while it
// listens shows the headings in accent2, the captured row in accent and the listening line in warn.
#include <gtest/gtest.h>

#include <string>

#include "launcher/theme.h"
#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

// Pixels of a rectangle (logical units, k pixels each) within a few steps of a theme colour.
int pixels_of(const Picture& pic, const ItemRect& r, float k, const LauncherColor& c) {
    int n = 0;
    for (int y = int(r.y * k); y < int((r.y + r.h) * k) && y < pic.h; ++y)
        for (int x = int(r.x * k); x < int((r.x + r.w) * k) && x < pic.w; ++x)
            n += near(pic.at(x, y), int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), 10);
    return n;
}

TEST(ControllerPageGui, ClickAndKeyWriteTheBindingAndTheShotShowsTheColours) {
    const std::string data = test_make_temp_dir("page_data"), shot = data + "/listening.png";
    const char* listening = "Listening... (Esc cancels, Backspace unbinds)";
    const std::string script = std::string("view:controller;wait:3;item:cfg_src heading;item:cfg_binds heading;") +
                               "clickitem:bind.Up;wait:2;item:" + listening + ";item:bind.Up;shot:" + shot +
                               ";key:q;wait:3;quit";
    LauncherChildEnv env = {{"GENESIS_USER_DIR", data}, {"WYX_SCRIPT", script}};
    for (const char* v : {"WYX_TEST_HIDDEN", "WYX_SMOKE_FRAMES", "VANTOR_UI_PICKER_SELFTEST", "VANTOR_NETPLAY_LAUNCH",
                          "GENESIS_NO_LAUNCHER", "GENESIS_NONINTERACTIVE", "WYX_FORCE_SCALE"})
        env.push_back({v, "\x01"});
    LauncherChildRun r = launcher_run_child(
        {test_binary_path("gridholt"), "--launcher", test_binary_path("cartridge/gridholt.bin")}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string s = test_read_file(data + "/settings.ini");
    const size_t p1 = s.find("[input.p1]\n");
    ASSERT_NE(p1, std::string::npos) << s;
    EXPECT_NE(s.find("\nkey.Up = 20\n", p1), std::string::npos) << s;

    const Picture pic = read_png(shot);
    ASSERT_GT(pic.w, 0) << r.err;
    const float k = pic.w / 1100.0f;
    LauncherTheme theme;
    launcher_theme_by_name(&theme, "genesis");
    struct Probe {
        const char* item;
        LauncherColor colour;
    } probes[] = {{"cfg_src heading", theme.accent2},
                  {"cfg_binds heading", theme.accent2},
                  {listening, theme.warn},
                  {"bind.Up", theme.accent}};
    for (const Probe& p : probes) {
        const ItemRect rect = item_rect(r.err, p.item);
        ASSERT_TRUE(rect.found) << p.item << "\n" << r.err;
        EXPECT_GT(pixels_of(pic, rect, k, p.colour), 20) << p.item;
    }
}

}  // namespace
