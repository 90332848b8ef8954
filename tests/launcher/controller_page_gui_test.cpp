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
        {test_runner_path(), "--launcher", test_binary_path("cartridge/gridholt.bin")}, env);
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

// Other consoles' pages through the launcher harness: the PlayStation keyboard table and the N64
// grid, each with the motion meter of a host that reads a gyroscope.
TEST(ControllerPageGui, PlayStationAndN64PagesShowTheirTablesAndTheMeter) {
    struct Page {
        const char* console;
        const char* id;
        const char* table_item;
    } pages[] = {{"PLAYSTATION", "psx", "psxkey.Cross"}, {"NINTENDO 64", "n64", "bind.A"}};
    LauncherTheme theme;
    for (const Page& page : pages) {
        const std::string dir = test_make_temp_dir("other_page"), fixture = dir + "/fixture.txt", shot = dir + "/page.png";
        ASSERT_TRUE(test_write_file(fixture, std::string("console_name = ") + page.console +
                                                 "\nconsole_id = " + page.id + "\nrom = bundled\nmotion = 1\nplayers = 2\nsources = 1,1\n"));
        const std::string script = std::string("view:controller;wait:3;item:cfg_binds heading;item:") + page.table_item +
                                   ";item:##gyro_meter;shot:" + shot + ";quit";
        LauncherChildEnv env = {{"GENESIS_USER_DIR", dir}, {"WYX_SCRIPT", script}};
        for (const char* v : {"WYX_TEST_HIDDEN", "WYX_SMOKE_FRAMES", "WYX_FORCE_SCALE"}) env.push_back({v, "\x01"});
        LauncherChildRun r = launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), fixture}, env);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const Picture pic = read_png(shot);
        ASSERT_EQ(pic.w, 1100) << page.console << r.err;
        ASSERT_EQ(pic.h, 880);
        launcher_theme_by_name(&theme, page.id);
        const ItemRect heading = item_rect(r.err, "cfg_binds heading"), cell = item_rect(r.err, page.table_item),
                       meter = item_rect(r.err, "##gyro_meter");
        ASSERT_TRUE(heading.found && cell.found && meter.found) << page.console << "\n" << r.err;
        EXPECT_GT(pixels_of(pic, heading, 1.0f, theme.accent2), 20) << page.console;
        EXPECT_GT(cell.y, heading.y);
        EXPECT_LT(meter.y, heading.y);  // the motion section comes before the bindings
        // The meter: its control-coloured body, and at rest without a gyroscope the needle in warn at the centre.
        EXPECT_GT(pixels_of(pic, meter, 1.0f, theme.control), meter.w * meter.h / 3) << page.console;
        EXPECT_GT(pixels_of(pic, ItemRect{true, meter.x + meter.w / 2 - 2, meter.y, 4, meter.h}, 1.0f, theme.warn), 10);
    }
}

}  // namespace
