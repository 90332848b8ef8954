// The console's DAC levels and the 256-slot ARGB palette kept in step with CRAM.
#include "vdp/vdp_render.h"

uint32_t s_cram_argb[256];

namespace {

// 8-bit output level of each 3-bit channel value, per colour kind.
constexpr uint8_t kLadder[3][8] = {
    {0, 49, 87, 119, 146, 174, 206, 255},     // normal
    {0, 27, 49, 71, 87, 103, 119, 130},       // shadow
    {130, 146, 157, 174, 190, 206, 228, 255}, // highlight
};

struct DacTables {
    uint32_t t[3][512];
};

// Index: blue * 64 + green * 8 + red.
constexpr DacTables make_dac_colors() {
    DacTables d{};
    for (int kind = 0; kind < 3; ++kind)
        for (int i = 0; i < 512; ++i)
            d.t[kind][i] = 0xFF000000u | uint32_t(kLadder[kind][i & 7]) << 16 |
                           uint32_t(kLadder[kind][(i >> 3) & 7]) << 8 | kLadder[kind][i >> 6];
    return d;
}
constexpr DacTables kDacColors = make_dac_colors();

}  // namespace

const uint32_t (&genesis_dac_colors)[3][512] = kDacColors.t;

uint32_t genesis_cram_to_dac_index(uint16_t word) {
    return ((word >> 9) & 7) * 64u + ((word >> 5) & 7) * 8u + ((word >> 1) & 7);
}

void colour_cb(void*, int index, uint16_t word) {
    if (index < 0 || index >= 64) return;
    const uint32_t i = genesis_cram_to_dac_index(word);
    s_cram_argb[index] = kDacColors.t[0][i];
    s_cram_argb[index + kIndexShadow] = kDacColors.t[1][i];
    s_cram_argb[index + kIndexHighlight] = kDacColors.t[2][i];
    ++g_palette_writes;
}

void palette_rebuild_from_cram(const VdpState* vdp) {
    for (int i = 0; i < 64; ++i) colour_cb(nullptr, i, vdp->cram[i]);
}
