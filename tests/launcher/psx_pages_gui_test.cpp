// The PlayStation settings tabs in the harness's launcher window over a fake runtime provider.
#include <gtest/gtest.h>

#include <string>

#include "tests/launcher/launcher_child.h"
#include "tests/launcher/shot_probe.h"
#include "tests/support/test_support.h"

namespace {

TEST(PsxPagesWindow, DisplayTabShowsTwoColumnsAndLockedPresets) {
    const std::string dir = test_make_temp_dir("psx_pages");
    const std::string fixture = dir + "/fixture.txt";
    ASSERT_TRUE(test_write_file(fixture, "console_name = PLAYSTATION\nconsole_id = psx\nexpected_crc = 0\n"
                                         "psx_provider = 1\n"));
    LauncherChildEnv env = {{"GENESIS_USER_DIR", dir},
                            {"WYX_TEST_HIDDEN", "1"},
                            {"WYX_SCRIPT",
                             "view:settings;wait:2;absent:PGXP;clickitem:Display;wait:2;item:card:Display;"
                             "item:card:Image;item:card:Effects;item:card:Hacks;clickitem:psx:Faithful;wait:1;"
                             "clickitem:psx:Best;wait:1;quit"}};
    for (const char* v : {"WYX_FORCE_SCALE", "WYX_FORCE_USABLE_BOUNDS", "WYX_SMOKE_FRAMES", "WYX_BOOT_TIMING"})
        env.push_back({v, "\x01"});
    LauncherChildRun r = launcher_run_child({test_binary_path("tests/launcher/launcher_harness"), fixture}, env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("[dbg] item PGXP not found"), std::string::npos) << "no pgxp feature, no PGXP tab";
    const ItemRect disp = item_rect(r.err, "card:Display"), image = item_rect(r.err, "card:Image"),
                   fx = item_rect(r.err, "card:Effects"), hacks = item_rect(r.err, "card:Hacks");
    ASSERT_TRUE(disp.found && image.found && fx.found && hacks.found) << r.err;
    EXPECT_GT(image.x, disp.x + disp.w - 1) << "two columns in an 1100-unit window";
    EXPECT_EQ(fx.x, image.x);
    EXPECT_GT(fx.y, image.y);
    EXPECT_EQ(hacks.x, disp.x) << "the heading card starts the next row";
    // No verified disc: the presets change nothing.
    EXPECT_NE(r.out.find("psx_set=[]"), std::string::npos) << r.out;
}

}  // namespace
