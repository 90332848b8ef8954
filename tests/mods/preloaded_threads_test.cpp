// The catalog's lock under load: the image hook, the slot functions (commit included, which writes
// settings.ini through a base table) and settings.ini writes on three threads at once.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "mods/preloaded_catalog.h"
#include "settings/app_config.h"
#include "tests/mods/fake_provider.h"
#include "tests/support/test_support.h"

namespace {

TEST(PreloadedThreads, HookSlotsAndSavesTogether) {
    genesis_preloaded_mod_reset();
    app_config_defaults();
    app_config_input_defaults();
    const std::string dir = test_make_temp_dir("preloaded-threads");
    g_preloaded_manifest_folder = dir;
    test_write_file(dir + "/p.toml",
                    "format_version = 1\nid = \"p\"\nversion = \"1\"\nname = \"P\"\n[[target]]\ngame_id = \"KTB\"\n"
                    "rom_sha256 = \"" + std::string(64, 'a') + "\"\n[[feature]]\nid = \"f\"\nname = \"F\"\n"
                    "[[option]]\nfeature = \"f\"\nid = \"n\"\nlabel = \"N\"\ntype = \"integer\"\nmax = 9\n");
    ASSERT_TRUE(genesis_preloaded_mod_manifest("p.toml", "KTB"));
    static std::string settings;
    settings = dir + "/settings.ini";
    test_write_file(settings, "[mods.preloaded/other/x]\nk = v\n");
    test_write_file(dir + "/rom.bin", std::string(4096, 'r'));
    genesis_preloaded_mod_initialize(settings.c_str(), "KTB");
    FakeProvider base;
    base.commit = [](const char*) { return app_config_save(settings.c_str()); };
    const VantorLauncherCModProvider base_table = base.table();
    const VantorLauncherCModProvider* p = genesis_preloaded_mod_provider(&base_table);
    ASSERT_NE(p, &base_table);

    constexpr int kRounds = 40;
    std::thread hook([&] {
        for (int i = 0; i < kRounds; ++i) preloaded_verified_rom_changed(i % 2 ? (dir + "/rom.bin").c_str() : nullptr);
    });
    std::thread slots([&] {
        for (int i = 0; i < kRounds; ++i) {
            VantorLauncherCModFeature f{};
            p->feature_get(p->user_data, 0, &f);
            p->enable(p->user_data, "p", "f", i % 2);
            p->set_option(p->user_data, "p", "f", "n", i % 3 ? "4" : "x");
            p->last_error(p->user_data);
            if (i % 8 == 0) {
                EXPECT_EQ(p->commit(p->user_data, "/game.bin"), 1);
            }
        }
    });
    std::thread saves([&] {
        for (int i = 0; i < kRounds / 4; ++i) EXPECT_EQ(app_config_save(settings.c_str()), 1);
    });
    hook.join();
    slots.join();
    saves.join();
    ASSERT_EQ(app_config_save(settings.c_str()), 1);
    const std::string out = test_read_file(settings);
    EXPECT_NE(out.find("[mods.preloaded/other/x]\nk = v\n"), std::string::npos);
    EXPECT_NE(out.find("[mods.preloaded/p/f]\nenabled = 1\nn = \"4\"\n"), std::string::npos) << out;
    genesis_preloaded_mod_reset();
    g_preloaded_manifest_folder.clear();
}

}  // namespace
