// Colour models: the inverse ladder, the raw identity, the black levels and the selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "video/color_model.h"
#include "vdp/vdp_render.h"

namespace {

// The limits lie halfway between neighbouring normal levels, and a tie goes to the lower one:
// levels 1 and 2 are 49 and 87, so 68 still maps to 1. The ranges cover all 256 byte values.
TEST(ColorModel, InverseLadderBoundaries) {
    const struct {
        int lo, hi, level;
    } ranges[] = {{0, 24, 0}, {25, 68, 1}, {69, 103, 2}, {104, 132, 3}, {133, 160, 4}, {161, 190, 5},
                  {191, 230, 6}, {231, 255, 7}};
    for (const auto& r : ranges)
        for (int v = r.lo; v <= r.hi; ++v) EXPECT_EQ(genesis_dac_inverse8[v], r.level) << v;
}

TEST(ColorModel, RawIsTheIdentityOnNormalColours) {
    color_lut_build(kColorRaw);
    EXPECT_EQ(s_color_lut.identity, 1);
    std::vector<uint32_t> src(512), dst(512);
    for (int i = 0; i < 512; ++i) src[size_t(i)] = genesis_dac_colors[0][i];
    present_color_row(&s_color_lut, src.data(), dst.data(), 512);
    EXPECT_EQ(src, dst);
}

// The table has only 512 entries, three bits per channel, so a channel is first reduced to its
// nearest normal level; in-between shades are lost even in the raw model.
TEST(ColorModel, ShadowAndHighlightSnapToNormalLevels) {
    color_lut_build(kColorRaw);
    // Red 27 (shadow level 1) -> 49; red 228 (highlight level 6) -> 206.
    const uint32_t src[2] = {0xFF1B0000u, 0xFFE40000u};
    uint32_t dst[2];
    present_color_row(&s_color_lut, src, dst, 2);
    EXPECT_EQ(dst[0], 0xFF310000u);
    EXPECT_EQ(dst[1], 0xFFCE0000u);
}

// The lowest three bits of an entry number are the red level, so entry 7 is full red. The CRT,
// Trinitron and composite models lift black to a dark grey.
TEST(ColorModel, ModelEntries) {
    const struct {
        int model;
        int entry;
        uint32_t argb;
    } cases[] = {
        {kColorCrt, 0, 0xFF191919u},       {kColorTrinitron, 0, 0xFF121212u}, {kColorComposite, 0, 0xFF272727u},
        {kColorLinear, 0, 0xFF000000u},    {kColorLinear, 7, 0xFFFF0000u},    {kColorLinear, 1, 0xFF1F0000u},
        {kColorLinear, 511, 0xFFFFFFFFu},  {kColorRaw, 0x1FF, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        color_lut_build(c.model);
        EXPECT_EQ(s_color_lut.argb[c.entry], c.argb) << "model " << c.model << " entry " << c.entry;
        EXPECT_EQ(s_color_lut.identity, c.model == kColorRaw ? 1 : 0);
    }
    // Raise this bound if a model with a higher number is added, or its alpha goes unchecked.
    for (int model = 0; model <= 4; ++model) {
        color_lut_build(model);
        for (uint32_t v : s_color_lut.argb) ASSERT_EQ(v >> 24, 0xFFu) << model;
    }
}

TEST(ColorModel, SrgbMatrixAndInverse) {
    const double prim[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    const double white[2] = {0.3127, 0.329};
    const Mat3 m = rgb_to_xyz(prim, white);
    // The tolerance is wide because the reference numbers are rounded to four digits; the
    // algebraic checks below use 1e-9.
    EXPECT_NEAR(m.m[0][0], 0.4124, 1e-3);
    EXPECT_NEAR(m.m[0][1], 0.3576, 1e-3);
    EXPECT_NEAR(m.m[0][2], 0.1805, 1e-3);
    EXPECT_NEAR(m.m[1][0] + m.m[1][1] + m.m[1][2], 1.0, 1e-9);  // white has Y = 1
    const Mat3 id = mat_mul(mat_inverse(m), m);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1.0 : 0.0, 1e-9);
}

// Names must match exactly, and null, empty or unknown names fall back to raw. The order matters:
// "CRT" follows "linear", so it also shows that a fallback switches the table off again. A case
// that expects a message needs a name that is not null, since the name is appended to the expected
// text.
TEST(ColorModel, SelectionByName) {
    const struct {
        const char* name;
        int model;
        int on;
        bool message;
    } cases[] = {{nullptr, kColorRaw, 0, false}, {"", kColorRaw, 0, false},       {"raw", kColorRaw, 0, false},
                 {"crt", kColorCrt, 1, true},    {"linear", kColorLinear, 1, true}, {"CRT", kColorRaw, 0, false},
                 {"vivid", kColorRaw, 0, false}};
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(color_lut_select(c.name), c.model);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s_color_lut_on, c.on);
        if (c.message)
            EXPECT_EQ(out, std::string("[VIDEO-SCREEN] present-time color model '") + c.name +
                               "' ENABLED (present-only; raw VDP output unchanged + still the oracle)\n");
        else
            EXPECT_EQ(out, "");
    }
}

TEST(ColorModel, MapFrameUsesStrideAndLeavesTheRest) {
    color_lut_build(kColorCrt);
    std::vector<uint32_t> src(16 * 3, 0xFF000000u), dst(16 * 3, 0x12345678u);
    // The width of 10 is less than the stride of 16, so rows start at 0, 16 and 32, and columns 10
    // to 15 must keep their old value.
    color_lut_map_frame(src.data(), dst.data(), 10, 3, 16);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(dst[size_t(y * 16 + x)], x < 10 ? 0xFF191919u : 0x12345678u);
}

}  // namespace
