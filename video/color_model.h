// Present-time colour models: a 512-entry LUT over the console's 9-bit colours that changes only
// what is shown (frame buffer, hashes and screenshots keep the raw DAC colours).
#pragma once
#include <cstdint>

enum ColorModel { kColorRaw = 0, kColorCrt = 1, kColorTrinitron = 2, kColorComposite = 3, kColorLinear = 4 };

struct ColorLut {
    uint32_t argb[512];                     // by blue * 64 + green * 8 + red
    uint8_t identity;                       // 1 for the raw model
};

struct Mat3 {
    double m[3][3];
};

extern ColorLut s_color_lut;                // the model built at start-up
extern int s_color_lut_on;                  // 1 while a non-raw model is shown
extern const uint8_t (&genesis_dac_inverse8)[256]; // 8-bit channel -> nearest normal DAC level 0-7

void color_lut_build(int model);            // fills s_color_lut for model 0-4
int color_lut_select(const char* name);     // GENESIS_SCREEN value -> model built, LUT switched; returns model
void present_color_row(const ColorLut* lut, const uint32_t* src, uint32_t* dst, int count); // one row through the LUT
void color_lut_map_frame(const uint32_t* src, uint32_t* dst, int width, int height, int stride); // s_color_lut
Mat3 rgb_to_xyz(const double primaries[3][2], const double white[2]); // RGB -> XYZ, white at Y = 1
Mat3 mat_mul(const Mat3& a, const Mat3& b); // 3 x 3 product
Mat3 mat_inverse(const Mat3& a);            // 3 x 3 inverse by cofactors
