// Layer priority, shadow/highlight operators and the equality of the composition paths.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/vdp/vdp_fixture.h"
#include "vdp/vdp_layers.h"

namespace {

// Checks how plane A, plane B and sprite pixels of one row merge into output bytes, by priority
// and by shadow/highlight. The selection table comes first, then hand-written pixels, random
// layers and rows from the renderer. vdp_compose_pixels is the yardstick that the span routine,
// the planes-only routine and gvdp_render_scanline must match byte for byte. Layers are passed as
// parallel byte arrays in RowLayers, filled by Buffers or taken from the s_ arrays the renderer
// has just used, so those are read before the next row is drawn.
TEST(VdpCompose, LayerSelectTable) {
    const uint8_t given[64] = {0, 2, 0, 6, 1, 2, 1, 6, 0, 2, 0, 6, 5, 5, 5, 6, 3, 3, 3, 6, 3, 3, 3, 6,
                               3, 3, 3, 6, 5, 5, 5, 6, 0, 2, 0, 6, 1, 2, 1, 6, 0, 2, 0, 6, 5, 5, 5, 6,
                               7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(std::memcmp(s_layer_select, given, 64), 0);
    // The seven-step order: background, B, A, sprite, high B, high A, high sprite; later wins.
    for (int i = 0; i < 64; ++i) {
        // The index packs one flag per bit, and a priority bit without its opaque bit changes
        // nothing: index 2 stays 0. Index 13 is opaque A with opaque high B, so w goes 1, 2, 5 and
        // the table must hold 5.
        const bool a_op = i & 1, a_pri = i & 2, b_op = i & 4, b_pri = i & 8, s_op = i & 16, s_hi = i & 32;
        int w = 0;
        if (b_op) w = 1;
        if (a_op) w = 2;
        if (s_op) w = 3;
        if (b_op && b_pri) w = 5;
        if (a_op && a_pri) w = 6;
        if (s_op && s_hi) w = 7;
        EXPECT_EQ(s_layer_select[i], w) << i;
    }
}

enum Kind { kNone, kSprite, kShadowOp, kHiliteOp };

// One hand-worked case. Plane bytes hold priority in bit 7, opacity in bit 6 and the colour in
// bits 0-5, so $D3 is a high opaque $13 and $80 a high but clear pixel. In expect, +64 marks
// shadow and +128 highlight.
struct Pixel {
    uint8_t a, b;
    Kind kind;
    uint8_t hi;
    uint8_t idx;
    bool sh;
    uint8_t expect;
    const char* what;
};

// Background 5; plane A colour $13, plane B colour $05, sprite colour $22.
constexpr uint8_t kAlo = 0x53, kAhi = 0xD3, kBlo = 0x45, kBhi = 0xC5, kPrioClear = 0x80;
// The operator rows act on the state the pixel already has: highlight lifts a shadowed $13 to
// plain $13, but where a high tile, even a clear one, has made the pixel normal it gives $13 + 128
// = $93.
const Pixel kPixels[] = {
    {0, 0, kNone, 0, 0, false, 5, "background"},
    {kAlo, kBhi, kNone, 0, 0, false, 0x05, "high B over low A"},
    {kAhi, kBhi, kSprite, 1, 0x22, false, 0x22, "high sprite over everything"},
    {kAhi, 0, kSprite, 0, 0x22, false, 0x13, "low sprite behind high A"},
    {kAlo, kBlo, kSprite, 0, 0x22, false, 0x22, "low sprite over low planes"},
    {0, 0, kNone, 0, 0, true, 5 + 64, "background shadowed"},
    {kPrioClear, 0, kNone, 0, 0, true, 5, "clear high tile keeps background normal"},
    {kAlo, 0, kNone, 0, 0, true, 0x13 + 64, "low plane shadowed"},
    {kAhi, 0, kNone, 0, 0, true, 0x13, "high plane normal"},
    {0, 0, kSprite, 0, 0x22, true, 0x22 + 64, "low sprite shadowed"},
    {0, 0, kSprite, 0, 0x2E, true, 0x2E, "colour 14 sprite never shadowed"},
    {0, 0, kSprite, 1, 0x22, true, 0x22, "high sprite normal"},
    {0, kPrioClear, kSprite, 0, 0x22, true, 0x22, "low sprite over clear high tile"},
    {kAhi, 0, kSprite, 0, 0x22, true, 0x13, "low sprite behind high plane"},
    {kAhi, 0, kShadowOp, 0, 0x3F, true, 0x13, "shadow op behind high plane: no effect"},
    {kPrioClear, kBlo, kShadowOp, 0, 0x3F, true, 0x05 + 64, "shadow op through clear high tile"},
    {kAlo, 0, kShadowOp, 0, 0x3F, true, 0x13 + 64, "shadow op over low plane"},
    {kAlo, 0, kHiliteOp, 0, 0x3F, true, 0x13, "highlight op cancels the shadow"},
    {kAlo, kPrioClear, kHiliteOp, 0, 0x3F, true, 0x13 + 128, "highlight op over normal pixel"},
    {kAhi, 0, kHiliteOp, 1, 0x3F, true, 0x13 + 128, "high highlight op over high plane"},
    {kAhi, 0, kShadowOp, 1, 0x3F, true, 0x13 + 64, "high shadow op over high plane"},
};

struct Buffers {
    uint8_t a[kRowMaxWidth], b[kRowMaxWidth], idx[kRowMaxWidth], op[kRowMaxWidth], hi[kRowMaxWidth];
    uint8_t sd[kRowMaxWidth], hl[kRowMaxWidth];
    RowLayers layers() const { return {a, b, idx, op, hi, sd, hl}; }
    // Operator pixels set sd or hl and leave op at 0, so at most one of the three flags is 1. For
    // kNone all three are 0 while idx and hi still take the given values, which composition has to
    // ignore.
    void set(int x, uint8_t pa, uint8_t pb, Kind k, uint8_t h, uint8_t i) {
        a[x] = pa, b[x] = pb, idx[x] = i, hi[x] = h;
        op[x] = k == kSprite, sd[x] = k == kShadowOp, hl[x] = k == kHiliteOp;
    }
};

TEST(VdpCompose, PriorityAndShadowHighlightRules) {
    static Buffers buf;
    for (const Pixel& p : kPixels) {
        // Fill a block of 16 so both paths see the pixel; the span path uses 8-wide steps for it.
        for (int x = 0; x < 16; ++x) buf.set(x, p.a, p.b, p.kind, p.hi, p.idx);
        uint8_t wide[16], single[16];
        vdp_compose_span(buf.layers(), 0, 16, 5, p.sh, wide);
        vdp_compose_pixels(buf.layers(), 0, 16, 5, p.sh, single);
        EXPECT_EQ(wide[3], p.expect) << p.what;
        EXPECT_EQ(single[3], p.expect) << p.what;
        if (p.kind == kNone) {
            vdp_compose_planes(buf.layers(), 0, 16, 5, p.sh, wide);
            EXPECT_EQ(wide[3], p.expect) << p.what << ", planes only";
        }
    }
}

TEST(VdpCompose, SixteenAndEightAtATimeEqualPerPixelOnRandomLayers) {
    static Buffers buf;
    std::mt19937 rng(1234);
    for (int round = 0; round < 400; ++round) {
        // Every third round no sprite took a pixel (priority and index bytes stay as they were left).
        const bool no_sprites = round % 3 == 0;
        // The order in which these rng() arguments are evaluated is unspecified, so compilers may
        // build different layers from the same seed. The checks compare routines on equal input
        // and do not depend on it.
        for (int x = 0; x < kRowMaxWidth; ++x)
            buf.set(x, uint8_t(rng()), uint8_t(rng()), no_sprites ? kNone : Kind(rng() % 4), uint8_t(rng() & 1),
                    uint8_t(rng() & 0x3F));
        const int x0 = int(rng() % 24);
        // The + 1 lets n reach the end of the buffers exactly and never beyond; n can also be 0.
        const int n = int(rng() % uint32_t(kRowMaxWidth - x0 + 1));
        const uint8_t bg = uint8_t(rng() & 0x3F);
        const bool sh = round & 1;
        // Both outputs start as zeros because memcmp covers the whole buffers, including bytes
        // outside the span.
        uint8_t wide[kRowMaxWidth] = {}, single[kRowMaxWidth] = {};
        vdp_compose_span(buf.layers(), x0, n, bg, sh, wide);
        vdp_compose_pixels(buf.layers(), x0, n, bg, sh, single);
        ASSERT_EQ(std::memcmp(wide, single, sizeof wide), 0) << "round " << round;
        if (no_sprites) {
            vdp_compose_planes(buf.layers(), x0, n, bg, sh, wide);
            ASSERT_EQ(std::memcmp(wide, single, sizeof wide), 0) << "round " << round << ", planes only";
        }
    }
}

TEST(VdpCompose, RenderedRowsEqualPerPixelCompositionOnRandomFixtures) {
    std::mt19937 rng(99);
    VdpState vdp;
    for (int round = 0; round < 60; ++round) {
        std::memset(&vdp, 0, sizeof vdp);
        for (auto& b : vdp.vram) b = uint8_t(rng());
        for (auto& v : vdp.vsram) v = uint16_t(rng() & 0x3FF);
        vdp.reg[1] = 0x44;
        vdp.reg[2] = uint8_t(rng() & 0x38);
        vdp.reg[3] = uint8_t(rng() & 0x3E);
        vdp.reg[4] = uint8_t(rng() & 7);
        vdp.reg[5] = uint8_t(rng() & 0x7F);
        vdp.reg[7] = uint8_t(rng() & 0x3F);
        vdp.reg[11] = uint8_t(rng() & 7);
        // Bit 0 selects 40 cells and bit 3 shadow/highlight, both at random; bits 1 and 2
        // together, in every fifth round, give interlace mode 2.
        vdp.reg[12] = uint8_t((rng() & 0x09) | ((round % 5 == 4) ? 6 : 0));
        vdp.reg[13] = uint8_t(rng() & 0x3F);
        vdp.reg[16] = uint8_t(rng() & 0x33);
        vdp.reg[17] = uint8_t(rng() & 0x9F);
        vdp.reg[18] = uint8_t(rng() & 0x9F);
        for (int row = 0; row < 224; row += 7) {
            uint8_t out[kRowMaxWidth];
            const int w = gvdp_render_scanline(&vdp, row, out);
            uint8_t ref[kRowMaxWidth];
            const RowLayers l{s_plane_a, s_plane_b, s_spr_idx, s_spr_op, s_spr_hi, s_spr_shadow_op, s_spr_hilite_op};
            vdp_compose_pixels(l, 0, w, vdp.reg[7] & 0x3F, vdp.reg[12] & 8, ref);
            ASSERT_EQ(std::memcmp(out, ref, size_t(w)), 0) << "round " << round << " row " << row;
        }
    }
}

TEST(VdpCompose, SpriteOperatorsThroughTheRenderer) {
    // Palette 3 colours 14 and 15 become highlight and shadow operators with shadow/highlight on.
    VdpState vdp;
    std::string err;
    // Y $8A is 138, which less the offset of 128 is row 10; X $80, $88 and $90 are columns 0, 8
    // and 16. Attribute $6010 is palette 3 with tile $10, whose 32 bytes start at $0200.
    ASSERT_TRUE(vdp_fixture_load(&vdp, R"(
reg 01 44
reg 05 78
reg 07 05
reg 0C 89
fill 0200 20 EE
fill 0220 20 FF
fill 0240 20 DD
sprite 0: y=8A size=0 link=1 attr=6010 x=80
sprite 1: y=8A size=0 link=2 attr=6011 x=88
sprite 2: y=8A size=0 link=0 attr=6012 x=90
)",
                                 &err))
        << err;
    const auto row = vdp_render_row(&vdp, 10);
    EXPECT_EQ(row[0], 5);        // highlight over a shadowed background: normal
    EXPECT_EQ(row[8], 5 + 64);   // shadow
    EXPECT_EQ(row[16], 0x3D + 64);  // palette 3 colour 13 is an ordinary low sprite pixel
    EXPECT_EQ(row[24], 5 + 64);
    vdp.reg[12] = 0x81;  // operators are ordinary colours without shadow/highlight
    const auto plain = vdp_render_row(&vdp, 10);
    EXPECT_EQ(plain[0], 0x3E);
    EXPECT_EQ(plain[8], 0x3F);
}

}  // namespace
