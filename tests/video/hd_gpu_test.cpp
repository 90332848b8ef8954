// HD GPU renderer in a real OpenGL context (Mesa's llvmpipe under Xvfb): creation, read-back
// verification at several scales with and without a colour model, the PNG of a scale-3 frame,
// redraw rules, refused frames, reduced targets, a context change, the timing file; and the
// runner choosing the HD path or keeping the native picture.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "tests/host/host_child.h"
#include "tests/support/test_support.h"
#include "tests/video/hd_fixture.h"
#include "video/color_model.h"
#include "video/hd_gpu.h"
#include "video/hd_rebuild.h"
#include "vdp/vdp_render.h"

namespace {

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class HdGpuTest : public testing::Test {
protected:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* native = nullptr;
    HdFrames frames;
    VdpState vdp{};

    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("hd", 0, 0, 320, 224, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        native = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 480);
        ASSERT_NE(native, nullptr);
        color_lut_build(kColorRaw);
        unsetenv("GENESIS_HD_VERIFY_AT");
        unsetenv("GENESIS_HD_CAPTURE");
        unsetenv("GENESIS_HD_TIMINGS");
    }

    void TearDown() override {
        if (native) SDL_DestroyTexture(native);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    HdGpu* create(std::string* out = nullptr) {
        testing::internal::CaptureStdout();
        HdGpu* g = genesis_hd_gpu_create(renderer, native);
        const std::string text = testing::internal::GetCapturedStdout();
        if (out) *out = text;
        return g;
    }

    const HdPayload* scene(uint32_t seed, uint8_t reg12 = 0x89) {
        hd_random_scene(&vdp, seed);
        vdp.reg[12] = reg12;
        vdp.reg[1] = 0x44;
        hd_render_frame(&vdp);
        return hd_published();
    }

    // Draws and returns what was printed on stdout.
    std::string draw(HdGpu* g, const HdPayload* p, int scale, const ColorLut* lut, SDL_Texture** tex = nullptr) {
        testing::internal::CaptureStdout();
        SDL_Texture* t = genesis_hd_gpu_render(g, p, scale, lut);
        if (tex) *tex = t;
        return testing::internal::GetCapturedStdout();
    }

    std::string destroy(HdGpu* g) {
        testing::internal::CaptureStdout();
        genesis_hd_gpu_destroy(g);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(HdGpuTest, CreateReportsTheBackendAndDestroyTheTotals) {
    std::string out;
    HdGpu* g = create(&out);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(out.find("[HD_GPU] backend=opengl version="), std::string::npos) << out;
    EXPECT_NE(out.find(" max_texture=16384 timestamps="), std::string::npos) << out;
    const HdPayload* p = scene(3);
    ASSERT_NE(p, nullptr);
    SDL_Texture* tex = nullptr;
    out = draw(g, p, 2, nullptr, &tex);
    ASSERT_NE(tex, nullptr);
    EXPECT_NE(out.find("[HD_GPU] target requested=640x448 allocated=640x448 scale=2 bytes=1146880 admitted=full"),
              std::string::npos) << out;
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 448);
    out = destroy(g);
    EXPECT_NE(out.find("[HD_GPU] frames=1 upload_bytes="), std::string::npos) << out;
    EXPECT_NE(out.find(" target=640x448 bytes=1146880"), std::string::npos) << out;
}

// Frames of 224 and 448 rows: the 205th row's record crosses the first texture row of 1024 texels.
TEST_F(HdGpuTest, VerificationFindsNoMismatch) {
    const struct {
        int scale;
        int model;
        uint8_t reg12;
    } cases[] = {{1, kColorCrt, 0x89}, {3, kColorCrt, 0x89}, {7, kColorComposite, 0x08}, {1, kColorRaw, 0x8F},
                 {3, kColorRaw, 0x81}};
    uint32_t seed = 10;
    for (const auto& c : cases) {
        color_lut_build(c.model);
        setenv("GENESIS_HD_VERIFY_AT", "1", 1);
        HdGpu* g = create();
        ASSERT_NE(g, nullptr);
        const HdPayload* p = scene(seed++, c.reg12);
        ASSERT_NE(p, nullptr);
        ASSERT_GE(p->height, 205u);
        const std::string out = draw(g, p, c.scale, c.model ? &s_color_lut : nullptr);
        const std::string size = std::to_string(p->width * c.scale) + "x" + std::to_string(p->height * c.scale);
        EXPECT_NE(out.find("output=" + size), std::string::npos) << out;
        EXPECT_NE(out.find("mismatches=0 first=0,0"), std::string::npos) << "scale " << c.scale << ": " << out;
        destroy(g);
    }
}

TEST_F(HdGpuTest, ScaleThreeBlocksAreNativePixels) {
    const std::string png = test_user_dir() + "/hd3.png";
    setenv("GENESIS_HD_VERIFY_AT", "1", 1);
    setenv("GENESIS_HD_CAPTURE", png.c_str(), 1);
    HdGpu* g = create();
    ASSERT_NE(g, nullptr);
    const HdPayload* p = scene(21, 0x81);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->width, 320u);
    ASSERT_EQ(p->height, 224u);
    draw(g, p, 3, nullptr);
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 672);
    uint32_t row[kRowMaxWidth];
    int bad = 0;
    for (int y = 0; y < 224 && w == 960 && h == 672; ++y) {
        hd_rebuild_row(p, y, nullptr, row);
        for (int x = 0; x < 320; ++x)
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx) {
                    const unsigned char* px = img + ((y * 3 + dy) * 960 + x * 3 + dx) * 3;
                    const uint32_t rgb = uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2];
                    bad += rgb != (row[x] & 0xFFFFFF);
                }
    }
    EXPECT_EQ(bad, 0);
    stbi_image_free(img);
    destroy(g);
}

TEST_F(HdGpuTest, RedrawsOnlyForANewFrameOrNewLut) {
    HdGpu* g = create();
    ASSERT_NE(g, nullptr);
    const HdPayload* p = scene(4);
    ASSERT_NE(p, nullptr);
    SDL_Texture* first = nullptr;
    SDL_Texture* again = nullptr;
    draw(g, p, 2, nullptr, &first);
    draw(g, p, 2, nullptr, &again);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(genesis_hd_gpu_frames(g), 1u);
    ColorLut lut;
    color_lut_build(kColorTrinitron);
    lut = s_color_lut;
    draw(g, p, 2, &lut);
    EXPECT_EQ(genesis_hd_gpu_frames(g), 2u);
    draw(g, p, 2, &lut);
    EXPECT_EQ(genesis_hd_gpu_frames(g), 2u);
    lut.argb[5] ^= 0x00010101u;
    draw(g, p, 2, &lut);
    EXPECT_EQ(genesis_hd_gpu_frames(g), 3u) << "new LUT contents";
    draw(g, p, 2, nullptr);
    EXPECT_EQ(genesis_hd_gpu_frames(g), 4u) << "LUT switched off";
    p = scene(5);
    draw(g, p, 2, nullptr);
    EXPECT_EQ(genesis_hd_gpu_frames(g), 5u) << "next frame";
    destroy(g);
}

TEST_F(HdGpuTest, ABadFrameIsRefusedWithoutDisabling) {
    HdGpu* g = create();
    ASSERT_NE(g, nullptr);
    const HdPayload* p = scene(6);
    ASSERT_NE(p, nullptr);
    auto* edit = const_cast<HdPayload*>(p);
    const struct {
        uint32_t* field;
        uint32_t value;
    } faults[] = {{&edit->rows_with_spans, p->height - 1}, {&edit->width, 513}, {&edit->rows[7].palette_id, 1024},
                  {&edit->spans[3].shape, 9}, {&edit->rows[2].b_count, p->span_total + 1}};
    for (const auto& f : faults) {
        const uint32_t saved = *f.field;
        *f.field = f.value;
        SDL_Texture* tex = reinterpret_cast<SDL_Texture*>(1);
        draw(g, p, 2, nullptr, &tex);
        EXPECT_EQ(tex, nullptr);
        EXPECT_FALSE(genesis_hd_gpu_disabled(g));
        *f.field = saved;
    }
    for (int scale : {0, 65}) EXPECT_EQ(genesis_hd_gpu_render(g, p, scale, nullptr), nullptr);
    EXPECT_EQ(genesis_hd_gpu_render(g, nullptr, 2, nullptr), nullptr);
    SDL_Texture* tex = nullptr;
    draw(g, p, 2, nullptr, &tex);
    EXPECT_NE(tex, nullptr);
    EXPECT_EQ(genesis_hd_gpu_frames(g), 1u);
    destroy(g);
}

TEST_F(HdGpuTest, ATooLargeTargetIsHalved) {
    setenv("GENESIS_HD_VERIFY_AT", "1", 1);
    HdGpu* g = create();
    ASSERT_NE(g, nullptr);
    const HdPayload* p = scene(7, 0x81);
    ASSERT_NE(p, nullptr);
    SDL_Texture* tex = nullptr;
    const std::string out = draw(g, p, 64, nullptr, &tex);
    ASSERT_NE(tex, nullptr);
    EXPECT_NE(out.find("[HD_GPU] target requested=20480x14336 allocated=10240x7168 scale=64 bytes=293601280 "
                       "admitted=reduced"),
              std::string::npos) << out;
    EXPECT_NE(out.find("output=10240x7168 pixels=73400320 mismatches=0"), std::string::npos) << out;
    destroy(g);
}

TEST_F(HdGpuTest, AContextChangeFallsBackForGood) {
    HdGpu* g = create();
    ASSERT_NE(g, nullptr);
    const HdPayload* p = scene(8);
    ASSERT_NE(p, nullptr);
    SDL_Texture* tex = nullptr;
    draw(g, p, 1, nullptr, &tex);
    ASSERT_NE(tex, nullptr);
    SDL_GLContext own = SDL_GL_GetCurrentContext();
    SDL_GLContext other = SDL_GL_CreateContext(window);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    testing::internal::CaptureStderr();
    p = scene(9);
    EXPECT_EQ(genesis_hd_gpu_render(g, p, 1, nullptr), nullptr);
    SDL_GL_MakeCurrent(window, own);
    SDL_GL_DeleteContext(other);
    SDL_GL_MakeCurrent(window, own);
    EXPECT_EQ(genesis_hd_gpu_render(g, p, 1, nullptr), nullptr) << "stays disabled";
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(err, "[HD_GPU] context changed; native fallback\n"), 1) << err;
    EXPECT_TRUE(genesis_hd_gpu_disabled(g));
    destroy(g);
}

TEST_F(HdGpuTest, TimingsFile) {
    const std::string csv = test_user_dir() + "/hd_timings.csv";
    setenv("GENESIS_HD_TIMINGS", csv.c_str(), 1);
    std::string out;
    HdGpu* g = create(&out);
    ASSERT_NE(g, nullptr);
    if (out.find("timestamps=1") == std::string::npos) GTEST_SKIP() << "no timer queries: " << out;
    // Scales 2 and 3 by turns: a row carrying another frame's figures shows the wrong scale.
    std::map<unsigned long long, int> scale_of;
    for (uint32_t seed = 30; seed < 42; ++seed) {
        const HdPayload* p = scene(seed);
        scale_of[p->serial] = 2 + seed % 2;
        draw(g, p, 2 + int(seed % 2), nullptr);
    }
    out = destroy(g);
    const std::string text = test_read_file(csv);
    ASSERT_EQ(text.rfind("frame,scale,width,height,gpu_upload_ns,gpu_draw_ns,upload_bytes,cpu_prepare_ticks\n", 0),
              0u) << text;
    EXPECT_GE(count_of(text, "\n"), 5) << text;
    std::istringstream in(text.substr(text.find('\n') + 1));
    unsigned long long previous = 0;
    for (std::string row; std::getline(in, row);) {
        unsigned long long frame = 0;
        unsigned scale = 0, w = 0, h = 0;
        ASSERT_EQ(std::sscanf(row.c_str(), "%llu,%u,%u,%u,", &frame, &scale, &w, &h), 4) << row;
        EXPECT_GT(frame, previous) << "rows in frame order, once each\n" << text;
        previous = frame;
        ASSERT_TRUE(scale_of.count(frame)) << row;
        EXPECT_EQ(int(scale), scale_of[frame]) << row;
        EXPECT_EQ(w, 320 * scale) << row;
        EXPECT_EQ(h, 224 * scale) << row;
    }
    EXPECT_EQ(out.find("gpu_samples=0 "), std::string::npos) << out;
}

TEST(HdRunner, DummyVideoKeepsTheNativePicture) {
    const std::string shots = test_make_temp_dir("hd_dummy");
    const ChildRun r = run_gridholt({"--max-frames", "12", "--turbo", "--capture-out", shots, "--capture-size",
                                     "320x224", "--capture-from", "10", "--capture-to", "10",
                                     test_binary_path("cartridge/gridholt.bin")},
                                    {{{"SDL_VIDEODRIVER", "dummy"}, {"GENESIS_INTERNAL_SCALE", "3"}}, {}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(count_of(r.out + r.err, "[HD_GPU] unavailable; native presentation retained\n"), 1) << r.out << r.err;
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load((shots + "/frame_000000.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 224);
    // The show's picture: sky bands and hills give many colours.
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; ++i) colours.insert(uint32_t(img[i * 3]) << 16 | img[i * 3 + 1] << 8 | img[i * 3 + 2]);
    EXPECT_GT(colours.size(), 8u);
    stbi_image_free(img);
}

TEST(HdRunner, TheGameIsDrawnByTheGpu) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display: run under xvfb-run";
    const ChildRun r = run_gridholt({"--max-frames", "40", "--turbo", test_binary_path("cartridge/gridholt.bin")},
                                    {{{"SDL_VIDEODRIVER", "x11"},
                                      {"GENESIS_INTERNAL_SCALE", "2"},
                                      {"GENESIS_HD_VERIFY_AT", "30"},
                                      {"GENESIS_SCREEN", "crt"}},
                                     {"SDL_RENDER_DRIVER"}});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("[VIDEO] renderer name=opengl"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[HD_VERIFY] frame=30 "), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("output=640x448 pixels=286720 mismatches=0 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[HD_GPU] frames="), std::string::npos) << r.out;
}

}  // namespace
