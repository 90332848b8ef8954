// Cover art and the artwork gallery, with real textures on a hidden launcher window.
#include <gtest/gtest.h>
#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "launcher/cover_download.h"
#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/platform.h"
#include "launcher/theme.h"
#include "launcher/ui/artwork/cover_art.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

void put32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xff);
}

void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// An RGB picture; noisy pixels keep a small one above the cover check's minimum file size.
std::string make_png(uint32_t w, uint32_t h, bool noisy) {
    std::string raw;
    raw.reserve(size_t(h) * (1 + 3 * size_t(w)));
    uint32_t seed = 7;
    for (uint32_t y = 0; y < h; ++y) {
        raw += '\0';
        for (uint32_t x = 0; x < 3 * w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            raw += noisy ? char(seed >> 24) : char(0x40);
        }
    }
    uLongf n = compressBound(uLong(raw.size()));
    std::string z(n, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 1);
    z.resize(n);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

class Artwork : public testing::Test {
protected:
    void SetUp() override {
        setenv("WYX_SCRIPT", "wait:1", 1);
        setenv("WYX_TEST_HIDDEN", "1", 1);
        ASSERT_TRUE(launcher_platform_open(&platform_, "artwork", 320, 240));
        dir_ = test_make_temp_dir("artwork");
        m_ = std::make_unique<LauncherModel>();
        m_->profile = &kSystemProfilePsx;
        m_->host.artwork_root = dir_.c_str();
        launcher_theme_psx(&theme_);
        g_th = &theme_;
    }
    void TearDown() override {
        g_artwork.clear();
        launcher_texture_free(&g_boxart);
        g_cover_line[0] = '\0';
        g_th = nullptr;
        launcher_platform_close(&platform_);
        unsetenv("WYX_SCRIPT");
        unsetenv("WYX_TEST_HIDDEN");
    }
    std::string folder(const char* key) {
        const std::string f = dir_ + "/" + key;
        mkdir(f.c_str(), 0755);
        return f;
    }
    void gallery() {
        gui_.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 500));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_artwork_gallery(m_.get(), 300, 240);
            ImGui::End();
        });
    }
    bool click(const std::string& name) {
        return gui_.click(name, [&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(600, 500));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
            draw_artwork_gallery(m_.get(), 300, 240);
            ImGui::End();
        });
    }
    LauncherPlatform platform_{};
    std::string dir_;
    std::unique_ptr<LauncherModel> m_;
    LauncherTheme theme_{};
    HeadlessGui gui_{800, 600};
};

TEST_F(Artwork, ScanOrdersImagesAndRefusesOthers) {
    const std::string f = folder("SLES-00001");
    for (const char* name : {"Back.PNG", "front_2.jpg", "disc1.png", "cover.png", "front_1.jpg", "notes.txt"})
        ASSERT_TRUE(test_write_file(f + "/" + name, "x"));
    ASSERT_EQ(symlink((f + "/cover.png").c_str(), (f + "/link.png").c_str()), 0);
    mkdir((f + "/dir.png").c_str(), 0755);
    ASSERT_EQ(truncate((f + "/cover.png").c_str(), off_t(kArtworkMaxFileBytes)), 0);  // the largest listed
    ASSERT_TRUE(test_write_file(f + "/huge.png", ""));
    ASSERT_EQ(truncate((f + "/huge.png").c_str(), off_t(kArtworkMaxFileBytes + 1)), 0);
    std::vector<std::string> names;
    for (const fs::path& p : launcher_artwork::scan(dir_, "SLES-00001")) names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"front_1.jpg", "front_2.jpg", "Back.PNG", "disc1.png", "cover.png"}));

    for (const std::string& key : {std::string(65, 'A'), std::string(".hidden"), std::string(), std::string("a/b"),
                                   std::string("..")})
        EXPECT_TRUE(launcher_artwork::scan(dir_, key).empty()) << key;
    EXPECT_FALSE(launcher_artwork::scan(dir_ + "/SLES-00001/..", "SLES-00001").empty());
    struct Rank {
        const char* path;
        int rank;
    } ranks[] = {{"a/backfront.png", 0}, {"background.png", 1}, {"x/DISC_2.tga", 2}, {"front/", 3}, {"zz.tga", 3}};
    for (const Rank& r : ranks) EXPECT_EQ(launcher_artwork::rank(r.path), r.rank) << r.path;
}

TEST_F(Artwork, GalleryKeepsImagesWithinThePixelBudget) {
    const std::string f = folder("SLUS-00002");
    const std::string big = make_png(4096, 4096, false);
    for (const char* name : {"a_front.png", "b_back.png", "c_disc.png"}) ASSERT_TRUE(test_write_file(f + "/" + name, big));
    std::snprintf(m_->disc_serial, sizeof m_->disc_serial, "%s", "SLUS-00002");
    gallery();
    ASSERT_EQ(g_artwork.paths.size(), 3u);
    ASSERT_EQ(g_artwork.textures.size(), 2u) << "the third breaks 33,554,432 pixels";
    std::vector<GLuint> names;
    for (const LauncherTexture& t : g_artwork.textures) names.push_back(t.name);
    g_artwork.clear();
    g_artwork.clear();
    EXPECT_TRUE(g_artwork.textures.empty());
    EXPECT_TRUE(g_artwork.paths.empty());
    EXPECT_TRUE(g_artwork.key.empty());
    for (GLuint n : names) EXPECT_FALSE(glIsTexture(n));
}

TEST_F(Artwork, GalleryArrowsCounterAndFallbacks) {
    const std::string f = folder("SLES-00003");
    const std::string small = make_png(64, 64, true);
    for (const char* name : {"1.png", "2.png", "3.png"}) ASSERT_TRUE(test_write_file(f + "/" + name, small));
    std::snprintf(m_->disc_serial, sizeof m_->disc_serial, "%s", "SLES-00003");
    gallery();
    gallery();
    ShimRect r;
    ASSERT_TRUE(shim_item_rect("##cover_counter", &r));
    ASSERT_TRUE(click("##cover_previous"));
    EXPECT_EQ(g_artwork.index, 2u);
    ASSERT_TRUE(click("##cover_next"));
    EXPECT_EQ(g_artwork.index, 0u);

    const std::string one = folder("SLES-00004");
    ASSERT_TRUE(test_write_file(one + "/front.png", small));
    std::snprintf(m_->disc_serial, sizeof m_->disc_serial, "%s", "SLES-00004");
    gallery();
    gallery();
    EXPECT_EQ(g_artwork.textures.size(), 1u);
    EXPECT_EQ(g_artwork.index, 0u);
    EXPECT_TRUE(shim_item_rect("##enlarge_cover", &r));
    EXPECT_FALSE(shim_item_rect("##cover_next", &r));
    EXPECT_FALSE(shim_item_rect("##cover_counter", &r));

    // An unreadable folder and no hero cover: the empty box and its text, no enlarge button.
    std::snprintf(m_->disc_serial, sizeof m_->disc_serial, "%s", "NONE-00000");
    gallery();
    gallery();
    EXPECT_FALSE(shim_item_rect("##enlarge_cover", &r));
}

TEST_F(Artwork, CoverToolPathTakesOnlyAbsoluteExecutables) {
    const std::string a = dir_ + "/a", b = dir_ + "/b", c = dir_ + "/c";
    for (const std::string& d : {a, b, c}) mkdir(d.c_str(), 0755);
    mkdir((a + "/curl").c_str(), 0755);                  // a folder named curl
    ASSERT_TRUE(test_write_file(b + "/curl", "#!/bin/sh\n"));  // not executable
    ASSERT_TRUE(test_write_file(c + "/curl", "#!/bin/sh\n"));
    chmod((c + "/curl").c_str(), 0755);
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", ("relative/bin::" + a + ":" + b + ":" + c).c_str(), 1);
    char out[1024];
    EXPECT_TRUE(cover_tool_path(out, sizeof out));
    EXPECT_EQ(std::string(out), c + "/curl");
    setenv("PATH", ("bin:" + a + ":" + b).c_str(), 1);
    EXPECT_FALSE(cover_tool_path(out, sizeof out));
    setenv("PATH", saved.c_str(), 1);
}

TEST_F(Artwork, CaptionLivesEightSeconds) {
    auto drawn = [&] {
        int n = 0;
        gui_.frame([&] {
            ImGui::Begin("panel");
            const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
            draw_cover_line(&theme_, 10, 200, 250);
            n = ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
            ImGui::End();
        });
        return n;
    };
    EXPECT_EQ(drawn(), 0) << "no caption";
    gui_.frame([] { cover_set_line("Fetching the cover..."); });
    EXPECT_GT(drawn(), 0);
    gui_.frame([] {}, 7.0f);
    EXPECT_GT(drawn(), 0);
    gui_.frame([] {}, 1.5f);
    EXPECT_EQ(drawn(), 0) << "older than 8 seconds";
}

TEST_F(Artwork, FetchButtonAndTheFinishedJob) {
    m_->profile = &kSystemProfileGenesis;
    EXPECT_FALSE(cover_applies(m_.get()));
    m_->profile = &kSystemProfilePsx;
    EXPECT_TRUE(cover_applies(m_.get()));
    std::snprintf(m_->game_folder, sizeof m_->game_folder, "%s/", dir_.c_str());
    m_->host.cover_url_template = "https://covers.example/{serial}.jpg";
    g_cover_tool = 1;
    auto buttons = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 500));
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration);
        draw_cover_buttons(m_.get(), &theme_, ImVec2(20, 20), 240);
        ImGui::End();
    };
    gui_.frame(buttons);
    ASSERT_TRUE(gui_.click("##cover_fetch", buttons));
    EXPECT_STREQ(g_cover_line, "This disc has no serial to look up.");
    {
        std::lock_guard<std::mutex> lock(g_cover_lock);
        EXPECT_NE(g_cover_job.state, 1) << "nothing started";
    }

    // A job that finished with "saved": the cover becomes the hero cover and the button goes.
    ASSERT_TRUE(test_write_file(dir_ + "/launcher-cover.jpg", make_png(64, 64, true)));
    {
        std::lock_guard<std::mutex> lock(g_cover_lock);
        g_cover_job.state = 2;
        g_cover_job.status = kCoverSaved;
        g_cover_job.result_ready = 1;
    }
    gui_.frame(buttons);
    EXPECT_STREQ(g_cover_line, "Cover saved.");
    EXPECT_NE(g_boxart.name, 0u);
    EXPECT_EQ(g_boxart.width, 64);
    gui_.frame(buttons);
    ShimRect r;
    EXPECT_FALSE(shim_item_rect("##cover_fetch", &r));
    std::lock_guard<std::mutex> lock(g_cover_lock);
    g_cover_job.state = 0;
}

}  // namespace
