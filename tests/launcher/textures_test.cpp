// Images into GL textures, on a hidden launcher window.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/platform.h"
#include "launcher/textures.h"
#include "launcher/window_icon.h"
#include "tests/launcher/tga_fixture.h"
#include "tests/support/test_support.h"

namespace {

class LauncherTextures : public testing::Test {
protected:
    void SetUp() override {
        setenv("WYX_SCRIPT", "wait:1", 1);
        setenv("WYX_TEST_HIDDEN", "1", 1);
        ASSERT_TRUE(launcher_platform_open(&platform_, "textures", 320, 240));
        dir_ = test_make_temp_dir("textures");
    }
    void TearDown() override {
        launcher_platform_close(&platform_);
        unsetenv("WYX_SCRIPT");
        unsetenv("WYX_TEST_HIDDEN");
    }
    std::string write(const char* name, const std::string& bytes) {
        std::string path = dir_ + "/" + name;
        EXPECT_TRUE(test_write_file(path, bytes));
        return path;
    }
    static std::vector<Rgba> read_back(const LauncherTexture& t) {
        std::vector<Rgba> px(size_t(t.width) * size_t(t.height));
        glBindTexture(GL_TEXTURE_2D, t.name);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return px;
    }
    LauncherPlatform platform_{};
    std::string dir_;
};

TEST_F(LauncherTextures, OversizedHeaderRefusedWithoutDecoding) {
    // PNG signature and an IHDR chunk of 4097 x 4096: more than 16 Mi pixels, no image data at all.
    const unsigned char png[33] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 0x10, 0x01, 0, 0, 0x10, 0x00, 8, 6, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
    std::string path = write("big.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
    LauncherTexture t = launcher_texture_load(path);
    EXPECT_EQ(t.name, 0u);
    EXPECT_EQ(launcher_texture_load(dir_ + "/missing.png").name, 0u);
    EXPECT_EQ(launcher_texture_load(write("junk.png", "not an image")).name, 0u);
}

// The window icon's surface holds the pixels in byte order R, G, B, A; a file it cannot use (a
// FIFO is never waited on) gives none.
TEST_F(LauncherTextures, WindowIconSurface) {
    std::vector<Rgba> px = {{200, 100, 50, 255}, {1, 2, 3, 128}};
    SDL_Surface* icon = launcher_icon_surface_load(write("icon.tga", make_tga(2, 1, 32, px)).c_str());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 2);
    EXPECT_EQ(icon->h, 1);
    const auto* bytes = static_cast<const unsigned char*>(icon->pixels);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 8), (std::vector<int>{200, 100, 50, 255, 1, 2, 3, 128}));
    SDL_FreeSurface(icon);
    const std::string fifo = dir_ + "/icon.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& bad : {dir_ + "/missing.png", write("junk.png", "not an image"), fifo, dir_})
        EXPECT_EQ(launcher_icon_surface_load(bad.c_str()), nullptr) << bad;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(launcher_window_icon_set(platform_.window, fifo.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[launcher] window icon " + fifo + " could not be read; the default icon stays\n");
}

// The icon reaches the window: X holds it as _NET_WM_ICON, width, height and one ARGB word per pixel.
TEST_F(LauncherTextures, WindowIconReachesTheWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(platform_.window, &info) || info.subsystem != SDL_SYSWM_X11)
        GTEST_SKIP() << "the window is not an X11 window (driver " << SDL_GetCurrentVideoDriver() << ")";
    std::vector<Rgba> px = {{200, 100, 50, 255}, {1, 2, 3, 128}};
    ASSERT_TRUE(launcher_window_icon_set(platform_.window, write("icon.tga", make_tga(2, 1, 32, px)).c_str()));
    Display* d = info.info.x11.display;
    XSync(d, False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(d, info.info.x11.window, XInternAtom(d, "_NET_WM_ICON", False), 0, 64, False,
                                 XA_CARDINAL, &type, &format, &n, &after, &data),
              Success);
    std::vector<unsigned long> words;
    if (data && format == 32) {
        const long* w = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
        for (unsigned long i = 0; i < n; ++i) words.push_back(static_cast<unsigned long>(w[i]) & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    EXPECT_EQ(words, (std::vector<unsigned long>{2, 1, 0xFFC86432ul, 0x80010203ul}));
}

TEST_F(LauncherTextures, ColourKeyWithinItsTolerance) {
    std::vector<Rgba> px = {{100, 100, 100, 255}, {124, 100, 76, 255}, {100, 125, 100, 255}, {10, 200, 30, 255}};
    std::string path = write("pad.tga", make_tga(2, 2, 24, px));
    LauncherTexture keyed = load_impl(path, 24);
    ASSERT_NE(keyed.name, 0u);
    EXPECT_EQ(keyed.width, 2);
    EXPECT_EQ(keyed.height, 2);
    std::vector<Rgba> got = read_back(keyed);
    EXPECT_EQ(got[0].a, 0);    // the key colour itself
    EXPECT_EQ(got[1].a, 0);    // 24 away in two channels
    EXPECT_EQ(got[2].a, 255);  // 25 away stays opaque
    EXPECT_EQ(got[3].a, 255);
    EXPECT_EQ(got[3].g, 200);

    LauncherTexture plain = launcher_texture_load(path);
    ASSERT_NE(plain.name, 0u);
    for (const Rgba& p : read_back(plain)) EXPECT_EQ(p.a, 255);
    launcher_texture_free(&keyed);
    launcher_texture_free(&plain);
}

TEST_F(LauncherTextures, FreeingTwiceDeletesOnce) {
    std::string path = write("one.tga", make_tga(1, 1, 32, {{1, 2, 3, 4}}));
    LauncherTexture t = launcher_texture_load(path);
    ASSERT_NE(t.name, 0u);
    GLuint name = t.name;
    launcher_texture_free(&t);
    EXPECT_EQ(t.name, 0u);
    EXPECT_FALSE(glIsTexture(name));
    // A texture made since reuses the name; a second free of the old record must not delete it.
    LauncherTexture again = launcher_texture_load(path);
    ASSERT_NE(again.name, 0u);
    launcher_texture_free(&t);
    EXPECT_TRUE(glIsTexture(again.name));
    launcher_texture_free(&again);
    launcher_texture_free(nullptr);
}

}  // namespace
