// Hostile archives picked on the mod pages' install button, through a provider whose install slot
// is the package library's: each refusal reaches the notice and leaves the disk as it was.
#include <gtest/gtest.h>

#include <memory>

#include "launcher/launcher_model.h"
#include "launcher/ui/mod_pages.h"
#include "tests/mods/fake_provider.h"
#include "tests/mods/install_fixture.h"

namespace {

TEST_F(ModInstall, HostileArchivesPickedOnThePageChangeNothing) {
    ASSERT_EQ(initialize(), 1) << vmod_error(rt_);
    FakeProvider f;
    f.install_package = [this](const char* path) { return vmod_install(rt_, path); };
    f.last_error = [this] { return vmod_error(rt_); };
    VantorLauncherCModProvider table = f.table();
    auto m = std::make_unique<LauncherModel>();
    m->host.mod_provider = &table;

    const std::string feature = mod_feature("fx");
    auto archive_of = [&](int bad) {
        ZipArchive z;
        z.files.push_back(zip_file("manifest.toml", mod_manifest("five", "1.0.0", feature, rom_)));
        for (int i = 1; i < 5; ++i) z.files.push_back(zip_file("f" + std::to_string(i) + ".txt", "entry", 8));
        if (bad == 0) z.files[2].name = "../evil.txt";
        if (bad == 1) z.files[3].attributes = 0xA1FF0000u;  // a symbolic link entry
        if (bad == 2) {
            z.files[4].data = Bytes(1 << 20, 0);
            z.files[4].method = 8;
            z.files[4].uncompressed_size = 268435457;
        }
        if (bad == 3) z.files[4].uncompressed_size = 4;  // the stream inflates past its size
        return z;
    };
    const struct {
        const char* what;
        int bad;
        const char* notice;
    } rows[] = {
        {"zip slip", 0, "unsafe ZIP path: ../evil.txt"},
        {"link entry", 1, "unsafe ZIP path: f3.txt"},
        {"bomb", 2, "expanded archive exceeds the size limit"},
        {"bad deflate", 3, "cannot inflate ZIP entry: f4.txt"},
    };
    for (const auto& r : rows) {
        const std::string path = write_archive(archive_of(r.bad), std::string("hostile") + std::to_string(r.bad) + ".vmod");
        const auto before = tree();
        mod_install_picked(m.get(), path.c_str());
        EXPECT_STREQ(m->notice, r.notice) << r.what;
        EXPECT_EQ(tree(), before) << r.what;
        EXPECT_FALSE(staging_left()) << r.what;
        EXPECT_FALSE(std::filesystem::exists(root_ / "packages" / "five")) << r.what;
    }
}

}  // namespace
