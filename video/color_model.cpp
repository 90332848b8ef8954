// Colour models: primaries, gamma, gain and black level of a few displays, mapped into sRGB.
#include "video/color_model.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Maps finished ARGB pixels through a 512-entry table that imitates a chosen display.
// color_lut_select picks a model by name and has color_lut_build fill s_color_lut, which is
// indexed by blue*64 + green*8 + red. color_lut_map_frame then reduces each pixel to its three
// 3-bit levels and reads the replacement colour. It consults neither s_color_lut_on nor the
// identity flag, so a table must be built before a frame is mapped.
ColorLut s_color_lut;
// Set only by color_lut_select; a direct color_lut_build call leaves it as it was.
int s_color_lut_on;

namespace {

constexpr uint8_t kNormalLevels[8] = {0, 49, 87, 119, 146, 174, 206, 255};

// Nearest normal level; a value halfway between two levels takes the lower one.
struct Inverse8 {
    uint8_t t[256];
};
constexpr Inverse8 make_inverse8() {
    Inverse8 inv{};
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int l = 1; l < 8; ++l) {
            const int d = v > kNormalLevels[l] ? v - kNormalLevels[l] : kNormalLevels[l] - v;
            const int db = v > kNormalLevels[best] ? v - kNormalLevels[best] : kNormalLevels[best] - v;
            // The strict comparison keeps the lower level on a tie: 68 is 19 away from both 49 and
            // 87 and stays at level 1.
            if (d < db) best = l;
        }
        inv.t[v] = uint8_t(best);
    }
    return inv;
}
constexpr Inverse8 kInverse8 = make_inverse8();

struct ModelParams {
    const char* name;
    double primaries[3][2];
    double white[2];
    double gamma, gain, black;
};

// Indexed by model number, so the order must match the kColor constants. The rows without
// primaries must never reach rgb_to_xyz, which would divide by their zero y.
constexpr ModelParams kModels[] = {
    {"raw", {}, {}, 0, 0, 0},
    {"crt", {{0.63, 0.34}, {0.31, 0.595}, {0.155, 0.07}}, {0.3127, 0.329}, 2.4, 0.95, 0.01},
    {"trinitron", {{0.625, 0.34}, {0.28, 0.595}, {0.155, 0.07}}, {0.3127, 0.329}, 2.4, 1.0, 0.006},
    {"composite", {{0.63, 0.34}, {0.31, 0.595}, {0.155, 0.07}}, {0.3127, 0.329}, 2.2, 0.92, 0.02},
    {"linear", {}, {}, 2.2, 0, 0},
};
constexpr double kSrgbPrimaries[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
constexpr double kD65[2] = {0.3127, 0.329};

double srgb_encode(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

// Limits come before the cast because converting an out-of-range double to an unsigned integer is
// undefined. Adding 0.5 rounds to nearest: 0.5 gives 128.
uint32_t quantise(double v) {
    if (v < 0) return 0;
    if (v > 1) return 255;
    return uint32_t(v * 255 + 0.5);
}

uint32_t argb(double r, double g, double b) {
    return 0xFF000000u | quantise(r) << 16 | quantise(g) << 8 | quantise(b);
}

// Red is the high colour byte of a pixel but the low digit of the index, and alpha is ignored.
// 0xFF3157FF has levels red 1, green 2, blue 7, giving 7*64 + 2*8 + 1 = 465.
inline uint32_t lut_index(uint32_t px) {
    return uint32_t(kInverse8.t[px & 0xFF]) * 64 + uint32_t(kInverse8.t[(px >> 8) & 0xFF]) * 8 +
           kInverse8.t[(px >> 16) & 0xFF];
}

}  // namespace

const uint8_t (&genesis_dac_inverse8)[256] = kInverse8.t;

Mat3 mat_mul(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// The matrix must be invertible, as the determinant is divided by unchecked.
Mat3 mat_inverse(const Mat3& a) {
    const auto& m = a.m;
    Mat3 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cyclic indices give each cofactor its sign, so no alternating factor is needed.
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c.m[j][i] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];  // adjugate (transposed cofactors)
        }
    // Expands along row 0, whose cofactors lie in column 0 of c because c is already transposed.
    const double det = m[0][0] * c.m[0][0] + m[0][1] * c.m[1][0] + m[0][2] * c.m[2][0];
    for (auto& row : c.m)
        for (double& v : row) v /= det;
    return c;
}

// Each column starts as a primary's XYZ at Y = 1, then is scaled so that RGB (1, 1, 1) lands
// exactly on the white point.
Mat3 rgb_to_xyz(const double primaries[3][2], const double white[2]) {
    Mat3 p{};
    for (int k = 0; k < 3; ++k) {
        const double x = primaries[k][0], y = primaries[k][1];
        p.m[0][k] = x / y;
        p.m[1][k] = 1.0;
        p.m[2][k] = (1.0 - x - y) / y;
    }
    const double w[3] = {white[0] / white[1], 1.0, (1.0 - white[0] - white[1]) / white[1]};
    // Must be taken before the loop below rescales the columns of p.
    const Mat3 inv = mat_inverse(p);
    for (int k = 0; k < 3; ++k) {
        const double s = inv.m[k][0] * w[0] + inv.m[k][1] * w[1] + inv.m[k][2] * w[2];
        for (int i = 0; i < 3; ++i) p.m[i][k] *= s;
    }
    return p;
}

void color_lut_build(int model) {
    if (model < kColorRaw || model > kColorLinear) model = kColorRaw;
    const ModelParams& mp = kModels[model];
    if (model == kColorRaw) {
        for (int i = 0; i < 512; ++i)
            s_color_lut.argb[i] = 0xFF000000u | uint32_t(kNormalLevels[i & 7]) << 16 |
                                  uint32_t(kNormalLevels[(i >> 3) & 7]) << 8 | kNormalLevels[i >> 6];
        s_color_lut.identity = 1;
        return;
    }
    s_color_lut.identity = 0;
    if (model == kColorLinear) {
        for (int i = 0; i < 512; ++i) {
            auto ch = [&](int v) { return srgb_encode(std::pow(v / 7.0, mp.gamma)); };
            s_color_lut.argb[i] = argb(ch(i & 7), ch((i >> 3) & 7), ch(i >> 6));
        }
        return;
    }
    // Every built-in model is white-balanced to D65, so no chromatic adaptation is needed.
    const Mat3 m = mat_mul(mat_inverse(rgb_to_xyz(kSrgbPrimaries, kD65)), rgb_to_xyz(mp.primaries, mp.white));
    for (int i = 0; i < 512; ++i) {
        double in[3] = {(i & 7) / 7.0, ((i >> 3) & 7) / 7.0, (i >> 6) / 7.0};
        for (double& v : in) v = std::fmin(1.0, std::pow(v, mp.gamma) * mp.gain);
        double out[3];
        // Colours outside the sRGB gamut are clipped first, then black is lifted while white stays
        // at 1. For crt, 0 becomes 0.01, which encodes to channel value 25.
        for (int r = 0; r < 3; ++r) {
            double v = m.m[r][0] * in[0] + m.m[r][1] * in[1] + m.m[r][2] * in[2];
            v = v < 0 ? 0 : v > 1 ? 1 : v;
            out[r] = srgb_encode(v * (1 - mp.black) + mp.black);
        }
        s_color_lut.argb[i] = argb(out[0], out[1], out[2]);
    }
}

int color_lut_select(const char* name) {
    // The search skips raw, so "raw", null and unknown names all end in the fallback below, which
    // rebuilds the plain table and turns the flag off.
    for (int model = kColorCrt; model <= kColorLinear; ++model) {
        if (name && !std::strcmp(name, kModels[model].name)) {
            color_lut_build(model);
            s_color_lut_on = 1;
            std::printf("[VIDEO-SCREEN] present-time color model '%s' ENABLED (present-only; raw VDP output "
                        "unchanged + still the oracle)\n",
                        name);
            return model;
        }
    }
    color_lut_build(kColorRaw);
    s_color_lut_on = 0;
    return kColorRaw;
}

// Each pixel is read before its own slot is written, so src and dst may be the same row.
void present_color_row(const ColorLut* lut, const uint32_t* src, uint32_t* dst, int count) {
    for (int x = 0; x < count; ++x) dst[x] = lut->argb[lut_index(src[x])];
}

// The stride counts pixels and applies to both buffers; columns past width are left untouched.
void color_lut_map_frame(const uint32_t* src, uint32_t* dst, int width, int height, int stride) {
    if (!src || !dst || width <= 0 || height <= 0 || stride < width) return;
    for (int y = 0; y < height; ++y)
        present_color_row(&s_color_lut, src + size_t(y) * size_t(stride), dst + size_t(y) * size_t(stride), width);
}
