// PNG writer: exact layout, independent decoding, argument checks, replacement and screenshots.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "persist/runner_state.h"
#include "settings/host_paths.h"
#include "tests/support/test_support.h"
#include "video/png_writer.h"
#include "vdp/vdp_render.h"

namespace {

uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint8_t(s[at + 3]);
}

// Bit-at-a-time CRC-32 and Adler-32, written apart from the writer's table-driven ones.
uint32_t slow_crc(const std::string& s, size_t at, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= uint8_t(s[at + i]);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}
uint32_t slow_adler(const std::vector<uint8_t>& d) {
    uint64_t a = 1, b = 0;
    for (uint8_t v : d) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return uint32_t(b << 16 | a);
}

struct Chunk {
    std::string type;
    size_t data_at;
    uint32_t length;
};

// Walks the chunks, checking every length and CRC.
std::vector<Chunk> chunks(const std::string& f) {
    std::vector<Chunk> out;
    EXPECT_EQ(f.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    for (size_t at = 8; at + 12 <= f.size();) {
        const uint32_t len = be32(f, at);
        EXPECT_LE(at + 12 + len, f.size());
        out.push_back({f.substr(at + 4, 4), at + 8, len});
        EXPECT_EQ(be32(f, at + 8 + len), slow_crc(f, at + 4, 4 + len)) << out.back().type;
        at += 12 + len;
    }
    return out;
}

std::vector<uint32_t> random_picture(int h, int stride, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(stride) * size_t(h));
    for (auto& p : px) p = rng();
    return px;
}

TEST(PngWriter, LayoutOfA320x224Picture) {
    const auto px = random_picture(224, 512, 1);
    const std::string path = test_user_dir() + "/layout.png";
    ASSERT_EQ(vp_png_write_argb(path.c_str(), px.data(), 320, 224, 512), 0);
    const std::string f = test_read_file(path);
    const auto c = chunks(f);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].type, "IHDR");
    EXPECT_EQ(c[0].length, 13u);
    EXPECT_EQ(f.substr(c[0].data_at, 13), std::string("\0\0\x01\x40\0\0\0\xE0\x08\x02\0\0\0", 13));
    EXPECT_EQ(c[1].type, "IDAT");
    EXPECT_EQ(c[1].length, 215290u);
    EXPECT_EQ(c[2].type, "IEND");
    EXPECT_EQ(c[2].length, 0u);
    EXPECT_EQ(f.size(), 8u + 25 + 12 + 215290 + 12);

    // zlib header, three full stored blocks and a final one of 18,659 bytes, Adler-32.
    const size_t z = c[1].data_at;
    EXPECT_EQ(f.substr(z, 2), "\x78\x01");
    std::vector<uint8_t> raw;
    size_t at = z + 2;
    const uint16_t lens[4] = {65535, 65535, 65535, 18659};
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(uint8_t(f[at]), b == 3 ? 1 : 0) << b;
        const uint16_t len = uint16_t(uint8_t(f[at + 1]) | uint8_t(f[at + 2]) << 8);
        const uint16_t nlen = uint16_t(uint8_t(f[at + 3]) | uint8_t(f[at + 4]) << 8);
        EXPECT_EQ(len, lens[b]);
        EXPECT_EQ(uint16_t(~nlen), len);
        raw.insert(raw.end(), f.begin() + long(at + 5), f.begin() + long(at + 5 + len));
        at += 5 + len;
    }
    ASSERT_EQ(raw.size(), 215264u);
    EXPECT_EQ(be32(f, at), slow_adler(raw));
    EXPECT_EQ(at + 4, z + c[1].length);
    // Row 1 starts with filter 0 and the red, green, blue of pixel (0, 1).
    EXPECT_EQ(raw[961], 0);
    EXPECT_EQ(raw[962], uint8_t(px[512] >> 16));
    EXPECT_EQ(raw[964], uint8_t(px[512]));
}

TEST(PngWriter, DecodesWithStbImage) {
    for (const auto& [w, h, stride] : {std::tuple{320, 224, 512}, std::tuple{1, 1, 1}, std::tuple{37, 5, 40}}) {
        const auto px = random_picture(h, stride, uint32_t(w * h));
        const std::string path = test_user_dir() + "/decode.png";
        ASSERT_EQ(vp_png_write_argb(path.c_str(), px.data(), w, h, stride), 0);
        const std::string f = test_read_file(path);
        int dw = 0, dh = 0, n = 0;
        unsigned char* img = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(f.data()), int(f.size()),
                                                   &dw, &dh, &n, 3);
        ASSERT_NE(img, nullptr) << stbi_failure_reason();
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        EXPECT_EQ(n, 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = px[size_t(y * stride + x)];
                const unsigned char* d = img + (y * w + x) * 3;
                ASSERT_EQ(d[0], uint8_t(p >> 16));
                ASSERT_EQ(d[1], uint8_t(p >> 8));
                ASSERT_EQ(d[2], uint8_t(p));
            }
        stbi_image_free(img);
    }
}

TEST(PngWriter, ExactMultipleOfTheBlockSizeEndsWithAFullFinalBlock) {
    // (28 * 3 + 1) * 1542 = 2 * 65535.
    const std::vector<uint32_t> px(28 * 1542, 0xFF204060u);
    const std::string path = test_user_dir() + "/multiple.png";
    ASSERT_EQ(vp_png_write_argb(path.c_str(), px.data(), 28, 1542, 28), 0);
    const std::string f = test_read_file(path);
    const auto c = chunks(f);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[1].length, 131070u + 10 + 6);
    const size_t second = c[1].data_at + 2 + 5 + 65535;
    EXPECT_EQ(f.substr(second, 5), std::string("\x01\xFF\xFF\x00\x00", 5));
}

TEST(PngWriter, AlphaNeverReachesTheFile) {
    const uint32_t a[2] = {0xFF102030u, 0x00405060u}, b[2] = {0x00102030u, 0x7F405060u};
    const std::string pa = test_user_dir() + "/a.png", pb = test_user_dir() + "/b.png";
    ASSERT_EQ(vp_png_write_argb(pa.c_str(), a, 2, 1, 2), 0);
    ASSERT_EQ(vp_png_write_argb(pb.c_str(), b, 2, 1, 2), 0);
    EXPECT_EQ(test_read_file(pa), test_read_file(pb));
}

TEST(PngWriter, RefusalsTouchNoFile) {
    const std::string dir = test_make_temp_dir("png_refuse");
    const std::string path = dir + "/keep.png";
    ASSERT_TRUE(test_write_file(path, "old"));
    const uint32_t px[4] = {};
    const struct {
        const uint32_t* pixels;
        int w, h, stride;
    } cases[] = {{nullptr, 2, 2, 2}, {px, 0, 2, 2}, {px, 2, 0, 2}, {px, -1, 2, 2}, {px, 2, 2, 1}, {px, 65536, 65536, 65536}};
    for (const auto& c : cases) {
        EXPECT_EQ(vp_png_write_argb(path.c_str(), c.pixels, c.w, c.h, c.stride), -1) << c.w << "x" << c.h;
        EXPECT_EQ(test_read_file(path), "old");
    }
    EXPECT_EQ(vp_png_write_argb(nullptr, px, 2, 2, 2), -1);
    EXPECT_EQ(vp_png_write_argb("", px, 2, 2, 2), -1);
    EXPECT_EQ(vp_png_write_argb((dir + "/missing/x.png").c_str(), px, 2, 2, 2), -1);
    ASSERT_EQ(vp_png_write_argb(path.c_str(), px, 2, 2, 2), 0);
    EXPECT_EQ(test_read_file(path).substr(1, 3), "PNG");
    // The new file replaced the old one; no temporary is left beside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"keep.png"});
}

bool memory_sink(void* user, const void* data, size_t n) {
    static_cast<std::string*>(user)->append(static_cast<const char*>(data), n);
    return true;
}
bool failing_sink(void*, const void*, size_t) { return false; }

TEST(PngWriter, ChunkThroughASink) {
    std::string out;
    ASSERT_TRUE(vp_png_chunk(memory_sink, &out, "IEND", nullptr, 0));
    EXPECT_EQ(out, std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    out.clear();
    const uint8_t data[3] = {1, 2, 3};
    ASSERT_TRUE(vp_png_chunk(memory_sink, &out, "tEXt", data, 3));
    EXPECT_EQ(be32(out, 11), slow_crc(out, 4, 7));
    EXPECT_FALSE(vp_png_chunk(failing_sink, nullptr, "IEND", nullptr, 0));
}

TEST(Screenshot, BareNameLandsInTheDataFolder) {
    g_data_dir = test_user_dir() + "/";
    for (int i = 0; i < 320 * 224; ++i) s_native_storage[(i / 320) * 512 + i % 320] = 0xFF000000u | uint32_t(i);
    s_screen_width = 320;
    s_screen_height = 224;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_write_screenshot_file("shot.png"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string path = g_data_dir + "shot.png";
    EXPECT_EQ(err, "[SCREENSHOT] wrote " + path + "\n");
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 224);
    EXPECT_EQ(img[(223 * 320 + 319) * 3 + 2], uint8_t(223 * 320 + 319));
    stbi_image_free(img);

    // An absolute path is kept; a failure is reported with the final path.
    testing::internal::CaptureStderr();
    EXPECT_EQ(runner_write_screenshot_file("/nonexistent-dir/x.png"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[SCREENSHOT] cannot write /nonexistent-dir/x.png: No such file or directory\n");
    g_data_dir.clear();
}

}  // namespace
