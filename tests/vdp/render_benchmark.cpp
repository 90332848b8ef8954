// Renderer speed: nanoseconds per row for four scenes, rendering only and through the live sinks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "vdp/gvdp.h"
#include "vdp/vdp_render.h"

namespace {

// The draws run in a fixed order from a fixed seed, so a scene comes out the same each time it is
// built; an extra draw in between would change everything after it.
void random_scene(VdpState* vdp, uint32_t seed) {
    std::mt19937 rng(seed);
    std::memset(vdp, 0, sizeof *vdp);
    for (auto& b : vdp->vram) b = uint8_t(rng());
    for (int i = 0; i < 64; ++i) {
        vdp->cram[i] = uint16_t(rng() & 0x0EEE);
        // Brings the sinks' palette in step with this CRAM word; storing to cram alone would leave
        // the frame buffer mapped through the previous scene's colours.
        colour_cb(nullptr, i, vdp->cram[i]);
    }
    for (auto& v : vdp->vsram) v = uint16_t(rng() & 0x3FF);
    // Entries 17 to 23 are left out and so are zero. Register 5 puts the sprite table at 0x78 << 9
    // = 0xF000, the address sprite() writes to; change both together.
    const uint8_t regs[24] = {0x04, 0x44, 0x30, 0x2C, 0x07, 0x78, 0, 0x10, 0, 0, 0, 0x03, 0x81, 0x3F, 0, 2, 0x01};
    std::memcpy(vdp->reg, regs, sizeof regs);
}

// Stores one table entry, high byte first. Positions carry the hardware's offset of 128, so y 128
// is the top line of the screen.
void sprite(VdpState* vdp, int i, int y, int size, int link, int attr, int x) {
    uint8_t* e = vdp->vram + 0xF000 + i * 8;
    const uint8_t b[8] = {uint8_t(y >> 8), uint8_t(y), uint8_t(size), uint8_t(link),
                          uint8_t(attr >> 8), uint8_t(attr), uint8_t(x >> 8), uint8_t(x)};
    std::memcpy(e, b, 8);
}

void planes_only(VdpState* vdp) {
    random_scene(vdp, 1);
    // Link 0 ends the list at this entry, and y 0 keeps it above the screen; otherwise the random
    // VRAM would be read as sprites.
    sprite(vdp, 0, 0, 0, 0, 0, 0);
}

void sprites_at_the_limits(VdpState* vdp) {
    random_scene(vdp, 2);
    std::mt19937 rng(7);
    for (int i = 0; i < 80; ++i) sprite(vdp, i, 128 + (i % 8) * 28, 0x0F, i == 79 ? 0 : i + 1, int(rng() & 0xE7FF), 1 + int(rng() % 440));
}

void shadow_highlight(VdpState* vdp) {
    sprites_at_the_limits(vdp);
    vdp->reg[12] = 0x89;
    for (int i = 0; i < 80; i += 2) vdp->vram[0xF000 + i * 8 + 4] |= 0x60;  // palette 3: operators
}

void window_split(VdpState* vdp) {
    random_scene(vdp, 3);
    sprite(vdp, 0, 0, 0, 0, 0, 0);
    vdp->reg[11] = 0x07;  // per-column vertical, per-line horizontal scroll
    vdp->reg[17] = 0x8A;  // window right of x 160
    vdp->reg[18] = 0x05;  // and over the top 40 lines
}

uint64_t fnv(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The scene's 224 rows through the renderer and through the sinks into the frame buffer, hashed.
struct SceneHashes {
    uint64_t rows = 1469598103934665603ull, frame = 0;
    bool operator==(const SceneHashes& o) const { return rows == o.rows && frame == o.frame; }
};

SceneHashes scene_hashes(bool reference) {
    g_video_reference_paths = reference;
    SceneHashes h;
    uint8_t row[kRowMaxWidth];
    const int width = (g_machine.vdp.reg[12] & 0x81) ? 320 : 256;
    for (int y = 0; y < 224; ++y) {
        // A pixel the renderer failed to write hashes as 0xAA, not as a leftover of the row
        // before.
        std::memset(row, 0xAA, sizeof row);
        gvdp_render_scanline(&g_machine.vdp, y, row);
        h.rows = fnv(h.rows, row, size_t(width));
    }
    for (int y = 0; y < 224; ++y) native_row_emit(genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, &g_machine, y);
    h.frame = framebuf_active_hash();
    // Cleared before returning, so the timed loops run on the fast paths.
    g_video_reference_paths = 0;
    return h;
}

// Each scene is timed on the picture the renderer's per-byte paths give for it: the rows and the
// frame buffer hash the same both ways, and no two scenes draw the same picture.
TEST(VdpRenderBenchmark, NanosecondsPerRow) {
    struct Scene {
        const char* name;
        void (*build)(VdpState*);
    } scenes[] = {{"planes only, 40 cells", planes_only},
                  {"80 sprites at the limits", sprites_at_the_limits},
                  {"shadow/highlight with operators", shadow_highlight},
                  {"window split", window_split}};
    constexpr int kFrames = 300;
    uint8_t row[kRowMaxWidth];
    std::vector<SceneHashes> pictures;
    for (const Scene& s : scenes) {
        s.build(&g_machine.vdp);
        gvdp_vram_stamp_all();  // the scene was written past the tracked paths
        const SceneHashes fast = scene_hashes(false), reference = scene_hashes(true);
        EXPECT_TRUE(fast == reference) << s.name << ": rows " << std::hex << fast.rows << " / " << reference.rows
                                       << ", frame " << fast.frame << " / " << reference.frame;
        for (const SceneHashes& other : pictures) EXPECT_FALSE(other == fast) << s.name << " drew an earlier scene";
        pictures.push_back(fast);
        // Nothing in the scene changes during the 300 frames, so the times are for a still
        // picture, including whatever the renderer keeps between frames.
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f)
            for (int y = 0; y < 224; ++y) gvdp_render_scanline(&g_machine.vdp, y, row);
        auto t1 = std::chrono::steady_clock::now();
        // native_row_emit renders the row as well as storing it, so this time includes rendering
        // and is not the sink's cost alone.
        for (int f = 0; f < kFrames; ++f)
            for (int y = 0; y < 224; ++y)
                native_row_emit(genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, &g_machine, y);
        auto t2 = std::chrono::steady_clock::now();
        const double render_ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / (kFrames * 224.0);
        const double sink_ns = std::chrono::duration<double, std::nano>(t2 - t1).count() / (kFrames * 224.0);
        std::printf("[bench] %-34s render %6.0f ns/row (%6.1f us/frame)   to frame buffer %6.0f ns/row (%6.1f us/frame)\n",
                    s.name, render_ns, render_ns * 224 / 1000, sink_ns, sink_ns * 224 / 1000);
    }
}

}  // namespace
