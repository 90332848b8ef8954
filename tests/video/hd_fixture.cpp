#include "tests/video/hd_fixture.h"

#include <cstdlib>
#include <cstring>
#include <random>

#include "vdp/vdp_render.h"

HdFrames::HdFrames() {
    for (auto*& b : bufs_) b = static_cast<HdFrameBuf*>(std::calloc(1, sizeof(HdFrameBuf)));
    gvdp_hd_attach(bufs_);
}

HdFrames::~HdFrames() {
    gvdp_hd_attach(nullptr);
    for (auto* b : bufs_) std::free(b);
}

int HdFrames::index_of(const HdPayload* p) const {
    for (int i = 0; i < 3; ++i)
        if (p == &bufs_[i]->payload) return i;
    return -1;
}

void hd_render_rows(VdpState* vdp, int first, int last, std::vector<std::vector<uint8_t>>* out) {
    uint8_t row[kRowMaxWidth];
    for (int y = first; y < last; ++y) {
        const int w = gvdp_render_scanline(vdp, y, row);
        gvdp_hd_palette_step(y, s_cram_argb);
        if (out) out->emplace_back(row, row + w);
    }
}

std::vector<std::vector<uint8_t>> hd_render_frame(VdpState* vdp) {
    std::vector<std::vector<uint8_t>> rows;
    hd_render_rows(vdp, 0, gvdp_output_height(vdp), &rows);
    return rows;
}

void hd_random_scene(VdpState* vdp, uint32_t seed) {
    std::mt19937 rng(seed);
    std::memset(vdp, 0, sizeof *vdp);
    for (auto& b : vdp->vram) b = uint8_t(rng());
    // A quarter of the tiles are empty so that every layer shows through somewhere.
    for (int t = 0; t < 2048; t += 4) std::memset(vdp->vram + t * 32 + (rng() & 31) / 8 * 8, 0, 8);
    for (int i = 0; i < 64; ++i) {
        vdp->cram[i] = uint16_t(rng() & 0x0EEE);
        colour_cb(nullptr, i, vdp->cram[i]);
    }
    s_cram_argb[kIndexBlackBar] = 0xFF000000u;
    for (auto& v : vdp->vsram) v = uint16_t(rng() & 0x7FF);
    const uint32_t mode = rng();
    vdp->reg[1] = uint8_t(0x44 | ((mode & 0x100) ? 0x08 : 0));   // display on, sometimes 240 lines
    vdp->reg[2] = 0x30;
    vdp->reg[3] = 0x2C;
    vdp->reg[4] = 0x07;
    vdp->reg[5] = 0x78;                                            // sprites at $F000
    vdp->reg[7] = uint8_t(rng() & 0x3F);
    vdp->reg[11] = uint8_t(mode & 7);                              // every scroll mode
    vdp->reg[12] = uint8_t(((mode & 8) ? 0x81 : 0) | ((mode & 0x10) ? 0x08 : 0) | ((mode & 0x20) ? 0x06 : 0));
    vdp->reg[13] = 0x3F;
    vdp->reg[16] = uint8_t((mode >> 6) & 1 ? 0x01 : 0x11);
    vdp->reg[17] = uint8_t(rng() & 0x9F);
    vdp->reg[18] = uint8_t(rng() & 0x83);
    const bool h40 = vdp->reg[12] & 1;
    const int sprites = h40 ? 80 : 64;
    const int ys = (vdp->reg[12] & 6) == 6 ? 256 : 128;
    for (int i = 0; i < sprites; ++i) {
        uint8_t* e = vdp->vram + 0xF000 + i * 8;
        const int y = ys - 16 + int(rng() % 260);
        const int x = int(rng() % 8) == 0 ? 0 : 128 - 24 + int(rng() % 380);  // some X = 0 masks, some cut
        e[0] = uint8_t(y >> 8), e[1] = uint8_t(y);
        e[2] = uint8_t(rng() & 0x0F);
        e[3] = uint8_t(i + 1 < sprites ? i + 1 : 0);
        const uint16_t attr = uint16_t(rng() & 0xFFFF);
        e[4] = uint8_t(attr >> 8), e[5] = uint8_t(attr);
        e[6] = uint8_t(x >> 8), e[7] = uint8_t(x);
    }
}

const HdPayload* hd_published() {
    int published = 3;
    const HdPayload* p = gvdp_hd_acquire(&published);
    if (p) gvdp_hd_release(p);
    return p;
}
