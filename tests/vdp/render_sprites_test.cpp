// Sprite pass: placement, flips, per-line and per-frame limits, dot budget, masking, collision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "tests/vdp/vdp_fixture.h"
#include "vdp/vdp_layers.h"
#include "vdp/vdp_render.h"

namespace {

// Draws single rows from small sprite tables and checks the pixels and the overflow and collision
// flags. Tests join this base text with a chain of Spr entries, load it and look at rows from
// vdp_render_row. The last test instead calls sprite_render_slice on random tables and compares
// the s_spr_ layers with ref_sprites, a second implementation of the same rules, so a change to a
// sprite rule has to be made there too. Row order can matter: a dot overflow on one row changes
// masking on the next.
constexpr const char* kBase = R"(
reg 01 44
reg 05 78          # sprites at F000
reg 0C 81          # 40 cells
fill 0200 80 99    # tiles 10-13: colour 9
vram 0400: 12 34 56 78   # tile 20 row 0
vram 0420: 9A BC DE F1   # tile 21 row 0
vram 043C: 11 22 33 44   # tile 21 row 7
)";

// Raw table fields, not screen positions: y and x carry an offset of 128, so {138, 0, 0x10, 148}
// is row 10, column 20. In size, bits 0-1 are height - 1 and bits 2-3 width - 1 in cells; 0x0C is
// four cells wide and one high.
struct Spr {
    int y, size, attr, x;
};

// Sprites chained in order from entry `first`.
std::string chain(const std::vector<Spr>& s, int first = 0) {
    std::string out;
    char buf[96];
    for (size_t i = 0; i < s.size(); ++i) {
        // The last sprite links to 0, which ends the walk; three sprites from entry 0 get links 1,
        // 2 and 0.
        const int link = i + 1 < s.size() ? int(first + i + 1) : 0;
        std::snprintf(buf, sizeof buf, "sprite %X: y=%X size=%X link=%X attr=%X x=%X\n", unsigned(first + i),
                      unsigned(s[i].y), unsigned(s[i].size), unsigned(link), unsigned(s[i].attr), unsigned(s[i].x));
        out += buf;
    }
    return out;
}

// The extra text follows kBase, so a later reg line replaces the base value.
void load(VdpState* vdp, const std::string& extra) {
    std::string err;
    ASSERT_TRUE(vdp_fixture_load(vdp, std::string(kBase) + extra, &err)) << err;
}

int count(const std::vector<uint8_t>& row, uint8_t v) { return int(std::count(row.begin(), row.end(), v)); }

TEST(VdpSprites, PlacementAndFlips) {
    const struct {
        int size, attr;
        uint8_t expect[16];
    } cases[] = {
        {0x04, 0x0020, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}},  // 2 x 1 cells
        {0x04, 0x0820, {1, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},  // horizontal flip
        {0x01, 0x0020, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}},        // 1 x 2: top cell
        {0x01, 0x1020, {1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0}},        // vertical flip: tile 21 row 7
        {0x01, 0x1820, {4, 4, 3, 3, 2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},        // both flips
    };
    for (const auto& c : cases) {
        VdpState vdp;
        load(&vdp, chain({{128 + 10, c.size, c.attr, 128 + 20}}));
        const auto row = vdp_render_row(&vdp, 10);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(row[size_t(20 + i)], c.expect[i]) << "attr " << std::hex << c.attr << " px " << std::dec << i;
        EXPECT_EQ(row[19], 0);
        EXPECT_EQ(vdp_render_row(&vdp, 9)[20], 0);
        EXPECT_EQ(vdp.sprite_overflow, 0);
    }
}

TEST(VdpSprites, SpritesPerLine) {
    const struct {
        const char* mode;
        int sprites;
        int drawn;
        bool overflow;
    } cases[] = {{"81", 20, 20, false}, {"81", 21, 20, true}, {"00", 16, 16, false}, {"00", 17, 16, true}};
    for (const auto& c : cases) {
        std::vector<Spr> s;
        for (int i = 0; i < c.sprites; ++i) s.push_back({128 + 50, 0, 0x10, 128 + 8 * i});
        VdpState vdp;
        load(&vdp, std::string("reg 0C ") + c.mode + "\n" + chain(s));
        EXPECT_EQ(count(vdp_render_row(&vdp, 50), 9), c.drawn * 8) << c.mode << " " << c.sprites;
        EXPECT_EQ(vdp.sprite_overflow, c.overflow ? 1 : 0);
    }
}

TEST(VdpSprites, EntriesWalkedPerFrame) {
    // Entries before the last are off the row; the last walked entry is drawn, one beyond never.
    for (const auto& [mode, max] : {std::pair{"81", 80}, std::pair{"00", 64}}) {
        // Y 0 puts these at row -128, so they add to the entries walked without being counted on
        // row 10. With 80 allowed, entries 0-78 are these, 79 is drawn and 80 is one too many.
        std::vector<Spr> s(size_t(max - 1), Spr{0, 0, 0x10, 128});
        s.push_back({128 + 10, 0, 0x10, 128});
        s.push_back({128 + 10, 0, 0x10, 128 + 16});  // entry max, reached only through a link
        VdpState vdp;
        load(&vdp, std::string("reg 0C ") + mode + "\n" + chain(s));
        const auto row = vdp_render_row(&vdp, 10);
        EXPECT_EQ(row[0], 9) << mode;
        EXPECT_EQ(row[16], 0) << mode;
    }
}

TEST(VdpSprites, DotBudgetCutsTheLastSprite) {
    // Off-screen sprites (x = 1) use dots; the visible one after them shows what is left.
    const struct {
        const char* mode;
        int size;
        int hidden;
        int visible_px;
        bool overflow;
    } cases[] = {
        {"00", 0x0C, 7, 32, false}, {"00", 0x0C, 8, 0, true}, {"00", 0x08, 10, 16, true},
        {"81", 0x0C, 9, 32, false}, {"81", 0x0C, 10, 0, true},
    };
    for (const auto& c : cases) {
        // X 1 is column -127, so even 32 pixels stay off screen; X 0 would bring in masking
        // instead. Ten 24-pixel sprites spend 240 of 256 dots, which leaves 16 for the visible
        // one, and 16 - 24 sets overflow.
        std::vector<Spr> s(size_t(c.hidden), Spr{128 + 40, c.size, 0x10, 1});
        s.push_back({128 + 40, c.size, 0x10, 128 + 64});
        VdpState vdp;
        load(&vdp, std::string("reg 0C ") + c.mode + "\n" + chain(s));
        const auto row = vdp_render_row(&vdp, 40);
        EXPECT_EQ(count(row, 9), c.visible_px) << c.mode << " hidden " << c.hidden;
        if (c.visible_px) {
            EXPECT_EQ(row[size_t(64 + c.visible_px - 1)], 9);
        }
        EXPECT_EQ(vdp.sprite_overflow, c.overflow ? 1 : 0) << c.mode << " hidden " << c.hidden;
    }
}

TEST(VdpSprites, XZeroMasking) {
    const struct {
        std::vector<int> xs;  // sprite x fields in link order, all 8 x 8 on row 10
        std::vector<int> shown;
    } cases[] = {
        {{0, 138}, {10}},               // first on the line: no masking
        {{138, 0, 160}, {10}},          // after a visible sprite: masks the rest
        {{0, 0, 160}, {32}},            // no sprite with X != 0 before it
        {{138, 150}, {10, 22}},
    };
    for (const auto& c : cases) {
        std::vector<Spr> s;
        for (int x : c.xs) s.push_back({128 + 10, 0, 0x10, x});
        VdpState vdp;
        load(&vdp, chain(s));
        const auto row = vdp_render_row(&vdp, 10);
        EXPECT_EQ(count(row, 9), int(c.shown.size()) * 8);
        for (int x : c.shown) EXPECT_EQ(row[size_t(x)], 9);
        EXPECT_EQ(vdp.sprite_overflow, 0);
    }
}

TEST(VdpSprites, DotOverflowOnThePreviousLineArmsMasking) {
    // Rows 2-9: nine 32-pixel sprites overflow the 256 dots of a 32-cell line.
    std::vector<Spr> s(9, Spr{128 + 2, 0x0C, 0x10, 1});
    // On row 10 this sprite is the first one met, so its X of 0 masks the next only if row 9 ran
    // out of dots. That is why row 10 is first drawn without row 9.
    s.push_back({128 + 10, 0, 0x10, 0});
    s.push_back({128 + 10, 0, 0x10, 128 + 40});
    VdpState vdp;
    load(&vdp, "reg 0C 00\n" + chain(s));
    EXPECT_EQ(vdp_render_row(&vdp, 10)[40], 9);
    vdp_render_row(&vdp, 9);
    EXPECT_EQ(vdp.sprite_overflow, 1);
    // The armed mask is VDP state: a copy taken here and put back masks row 10 again.
    const VdpState saved = vdp;
    EXPECT_EQ(vdp_render_row(&vdp, 10)[40], 0);
    vdp = saved;
    EXPECT_EQ(vdp_render_row(&vdp, 10)[40], 0);
}

TEST(VdpSprites, CollisionOnlyForOpaqueOverlap) {
    VdpState vdp;
    load(&vdp, chain({{128 + 10, 0, 0x2010, 128 + 10}, {128 + 10, 0, 0x0011, 128 + 14}}));  // palette 1, then colour 9
    auto row = vdp_render_row(&vdp, 10);
    EXPECT_EQ(row[13], 16 + 9);  // the earlier sprite shows
    EXPECT_EQ(row[17], 16 + 9);
    EXPECT_EQ(row[18], 9);
    EXPECT_EQ(vdp.sprite_collision, 1);

    load(&vdp, chain({{128 + 10, 0, 0x0010, 128 + 10}, {128 + 10, 0, 0x0000, 128 + 14}}));  // tile 0: clear
    vdp_render_row(&vdp, 10);
    EXPECT_EQ(vdp.sprite_collision, 0);
}

TEST(VdpSprites, NineBitYAndInterlaceTenBitY) {
    VdpState vdp;
    // $28A & $1FF is $8A, or 138, so the tenth bit is dropped and the sprite lands on row 10.
    load(&vdp, chain({{0x200 + 128 + 10, 0, 0x10, 128}}));
    EXPECT_EQ(vdp_render_row(&vdp, 10)[0], 9);
    // Interlace mode 2: Y counts rows of the double-height picture from 256; tiles are 64 bytes.
    load(&vdp, "reg 0C 87\nfill 0400 40 77\n" + chain({{0x100 + 20, 0, 0x10, 128}}));
    // 276 - 256 is row 20, and a one-cell sprite covers 16 rows here, 20-35; the checks sit on
    // both sides of each end.
    EXPECT_EQ(vdp_render_row(&vdp, 19)[0], 0);
    EXPECT_EQ(vdp_render_row(&vdp, 20)[0], 7);
    EXPECT_EQ(vdp_render_row(&vdp, 35)[0], 7);
    EXPECT_EQ(vdp_render_row(&vdp, 36)[0], 0);
}

TEST(VdpSprites, TableBaseIgnoresBitZeroInFortyCellMode) {
    const std::string sprites = chain({{128 + 10, 0, 0x10, 128}});                    // entry 0 at F000
    const std::string at_f200 = "vram F200: 00 8A 00 00 00 10 00 90\n";              // entry 0 at F200, x 16
    for (const auto& [mode, expect_x] : {std::pair{"81", 0}, std::pair{"00", 16}}) {
        VdpState vdp;
        // Register 5 = $79 gives $F200; the 40-cell mask $FC00 clears bit 9 and reads $F000
        // instead. Each table draws one sprite at its own column, so x shows which was read.
        load(&vdp, sprites + at_f200 + "reg 05 79\nreg 0C " + mode + "\n");
        const auto row = vdp_render_row(&vdp, 10);
        EXPECT_EQ(row[size_t(expect_x)], 9) << mode;
        EXPECT_EQ(count(row, 9), 8) << mode;
    }
}

// Pixel-by-pixel sprite pass written straight from the rules, for random comparisons.
struct RefSprites {
    uint8_t idx[kRowMaxWidth], op[kRowMaxWidth], hi[kRowMaxWidth], sd[kRowMaxWidth], hl[kRowMaxWidth];
    // Set by opaque pixels of ordinary sprites and operators alike; hi is valid only where this is
    // 1, and idx only where op is 1.
    uint8_t drawn[kRowMaxWidth];
    bool overflow = false, collision = false;
};

// Takes only VRAM and registers as input and starts each row unarmed. It follows links from entry
// 0, and for each sprite on the row applies count, masking and dot budget before its pixels.
void ref_sprites(const VdpState& v, int row, int canvas_w, RefSprites* r) {
    *r = RefSprites{};
    auto rd16 = [&](uint32_t a) { return v.vram[a & 0xFFFF] << 8 | v.vram[(a + 1) & 0xFFFF]; };
    const bool h40 = v.reg[12] & 1, im2 = (v.reg[12] & 6) == 6, sh = v.reg[12] & 8;
    const int th = im2 ? 16 : 8, max = h40 ? 80 : 64, per_line = h40 ? 20 : 16;
    const uint32_t base = uint32_t(v.reg[5] << 9) & (h40 ? 0xFC00 : 0xFE00);
    int dots = canvas_w, n = 0, index = 0;
    bool armed = false;
    for (int walked = 0; walked < max; ++walked) {
        const uint32_t e = base + uint32_t(index) * 8;
        const int top = (rd16(e) & (im2 ? 0x3FF : 0x1FF)) - (im2 ? 256 : 128);
        const int size = v.vram[(e + 2) & 0xFFFF], link = v.vram[(e + 3) & 0xFFFF] & 0x7F;
        const int hc = (size & 3) + 1, wc = (size >> 2 & 3) + 1, height = hc * th;
        if (row >= top && row < top + height) {
            // ++n runs before the masking test, so an X 0 sprite counts too. The dots test catches
            // a budget spent exactly: after eight 32-pixel sprites in 256 dots the ninth
            // overflows.
            if (++n > per_line || dots <= 0) {
                r->overflow = true;
                break;
            }
            const int attr = rd16(e + 4), xf = rd16(e + 6) & 0x1FF;
            // An X 0 sprite met while unarmed is not skipped: it falls through, lies off screen
            // and still pays its dots.
            if (xf == 0 && armed) break;
            if (xf) armed = true;
            int d = row - top;
            // The flip covers the whole sprite, not each cell: with height 16, d = 0 becomes 15,
            // the last line of the lower cell.
            if (attr & 0x1000) d = height - 1 - d;
            for (int px = 0; px < wc * 8 && px < dots; ++px) {
                const int j = px / 8, m = px % 8, k = xf - 128 + px;
                const int col = (attr & 0x0800) ? wc - 1 - j : j;
                // Tiles run down each column before the next: in a 2 x 2 sprite the lower right
                // cell is tile + 1 * 2 + 1 = tile + 3.
                const int tile = ((attr & 0x7FF) + col * hc + d / th) & 0x7FF;
                // A tile is 32 bytes, or 64 in interlace mode 2, where high tile numbers pass 64K
                // and wrap: tile $400 lands at 0.
                const uint32_t a = (uint32_t(tile * th * 4) + uint32_t(d % th) * 4) & 0xFFFC;
                const int mm = (attr & 0x0800) ? 7 - m : m;
                const int c = (v.vram[a + uint32_t(mm / 2)] >> (mm % 2 ? 0 : 4)) & 15;
                if (!c || k < 0 || k >= canvas_w) continue;
                if (r->drawn[k]) {
                    r->collision = true;
                    continue;
                }
                const int pal = (attr >> 13) & 3;
                if (sh && pal == 3 && c == 14) r->hl[k] = 1;
                else if (sh && pal == 3 && c == 15) r->sd[k] = 1;
                else r->idx[k] = uint8_t(pal * 16 + c), r->op[k] = 1;
                r->drawn[k] = 1;
                r->hi[k] = attr >> 15;
            }
            // The full width is paid even for clear, off-screen or cut pixels. Reaching exactly 0
            // is no overflow yet; that takes another sprite on the row.
            dots -= wc * 8;
            if (dots < 0) {
                r->overflow = true;
                break;
            }
        }
        if (link == 0 || link >= max) break;
        index = link;
    }
}

TEST(VdpSprites, MatchesAPixelByPixelPassOnRandomTables) {
    std::mt19937 rng(5);
    static VdpState vdp;
    static RefSprites ref;
    for (int round = 0; round < 200; ++round) {
        std::memset(&vdp, 0, sizeof vdp);
        for (auto& b : vdp.vram) b = uint8_t(rng() % 3 ? rng() : 0);
        vdp.reg[1] = 0x44;
        vdp.reg[5] = 0x78;
        vdp.reg[12] = uint8_t((rng() & 0x09) | (round % 4 == 3 ? 6 : 0));
        const bool h40 = vdp.reg[12] & 1;
        // Sprites gathered around the visible area so that rows meet many of them.
        for (int i = 0; i < 80; ++i) {
            uint8_t* e = vdp.vram + 0xF000 + i * 8;
            // With the offset of 128, X runs from column -128 to 351, past both edges of the
            // canvas, and about one in eight is forced to 0 to bring in masking.
            const int y = 128 + int(rng() % 64) - 16, x = (rng() % 8 == 0) ? 0 : int(rng() % 480);
            // Links mostly go to the next entry, but about one in six is a random byte, which can
            // skip, loop or end the walk. Bytes 4 and 5 keep the random fill, so tile, palette,
            // flips and priority vary.
            e[0] = uint8_t(y >> 8), e[1] = uint8_t(y), e[2] = uint8_t(rng() & 15), e[3] = uint8_t(rng() % 6 ? i + 1 : rng());
            e[6] = uint8_t(x >> 8), e[7] = uint8_t(x);
        }
        const int canvas = h40 ? 320 : 256;
        for (int row = 0; row < 40; row += 3) {
            vdp.sprite_overflow = vdp.sprite_collision = 0;
            sprite_render_slice(&vdp, row, canvas, 0, 0);
            ref_sprites(vdp, row, canvas, &ref);
            // Rows 3 apart: no row follows a dot overflow of the row before (the reference keeps no memory).
            ASSERT_EQ(vdp.sprite_overflow, ref.overflow) << "round " << round << " row " << row;
            ASSERT_EQ(vdp.sprite_collision, ref.collision) << "round " << round << " row " << row;
            for (int x = 0; x < canvas; ++x) {
                ASSERT_EQ(s_spr_op[x], ref.op[x]) << "round " << round << " row " << row << " x " << x;
                ASSERT_EQ(s_spr_shadow_op[x], ref.sd[x]) << x;
                ASSERT_EQ(s_spr_hilite_op[x], ref.hl[x]) << x;
                // Index bytes where no sprite pixel was taken may be left over from earlier rows,
                // so they are not compared.
                if (ref.op[x]) {
                    ASSERT_EQ(s_spr_idx[x], ref.idx[x]) << x;
                }
                if (ref.drawn[x]) {
                    ASSERT_EQ(s_spr_hi[x], ref.hi[x]) << x;
                }
            }
        }
    }
}

}  // namespace
