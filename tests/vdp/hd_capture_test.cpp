// HD row capture: frame layout, span merging and limits, sprite masks, interned ids, the three
// frames' reference counts and the caches' tombstones; and the CPU rebuild of captured rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/video/hd_fixture.h"
#include "tests/vdp/vdp_fixture.h"
#include "video/hd_rebuild.h"
#include "vdp/vdp_render.h"

namespace {

constexpr const char* kPlanes = R"(
reg 01 44
reg 02 30          # plane A at C000
reg 04 07          # plane B at E000
reg 05 78          # sprites at F000
reg 0C 81          # 40 cells
reg 0D 3F          # hscroll at FC00
reg 10 01          # 64 x 32 cells
cram 00: 0000 0EEE 000E 00E0 0E00
fill 0020 20 11    # tile 1: colour 1
vram 0040: 12 34 56 78   # tile 2 row 0
)";

void load(VdpState* vdp, const std::string& text) {
    std::string err;
    ASSERT_TRUE(vdp_fixture_load(vdp, text, &err)) << err;
    s_cram_argb[kIndexBlackBar] = 0xFF000000u;
}

const HdSpan* spans_of(const HdPayload* p, int row, int kind, uint32_t* count) {
    const HdRowRecord& r = p->rows[row];
    const uint32_t first[3] = {r.a_first, r.b_first, r.s_first};
    const uint32_t n[3] = {r.a_count, r.b_count, r.s_count};
    *count = n[kind];
    return p->spans + first[kind];
}

TEST(HdCapture, FrameLayout) {
    EXPECT_EQ(offsetof(HdFrameBuf, payload), 3848u);
    EXPECT_EQ(offsetof(HdFrameBuf, payload) + sizeof(HdPayload) - 4, kHdFrameFieldBytes);
    EXPECT_EQ(kHdFrameFieldBytes, 6227244u);
    EXPECT_EQ(sizeof(HdFrameBuf), 6227248u);
    EXPECT_EQ(sizeof(HdSpan), 16u);
    EXPECT_EQ(offsetof(HdPayload, rows), 36u);
}

TEST(HdCapture, FramePublishedWithGeometry) {
    HdFrames frames;
    VdpState vdp;
    load(&vdp, kPlanes);
    const uint64_t abandoned = gvdp_hd_abandoned_frames();
    hd_render_frame(&vdp);
    const HdPayload* p = hd_published();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 320u);
    EXPECT_EQ(p->height, 224u);
    EXPECT_EQ(p->rows_with_spans, 224u);
    EXPECT_EQ(p->rows[10].content_w, 320u);
    EXPECT_EQ(p->rows[10].op_base, 640u);
    EXPECT_EQ(p->rows[10].display_on, 1u);
    EXPECT_EQ(gvdp_hd_abandoned_frames(), abandoned);
    const char* why = nullptr;
    EXPECT_TRUE(hd_payload_valid(p, &why)) << why;
}

TEST(HdCapture, PiecesSplitAtAColumnMakeOneSpan) {
    HdFrames frames;
    VdpState vdp;
    // Per-column vertical scroll cuts the row at x = 16; a horizontal scroll of 4 puts a tile
    // across that cut.
    load(&vdp, std::string(kPlanes) + "reg 0B 04\nvram16 FC00: 0004 0000\nvram16 C000: 0002 0002 0002\n");
    hd_render_frame(&vdp);
    const HdPayload* p = hd_published();
    ASSERT_NE(p, nullptr);
    uint32_t n = 0;
    const HdSpan* a = spans_of(p, 0, kHdPlaneA, &n);
    bool found = false;
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_NE(a[i].x, 16u) << "a piece starts at the column cut";
        if (a[i].x == 12) {
            found = true;
            EXPECT_EQ(a[i].shape & 0xFF, 8u);
            EXPECT_EQ(p->patterns[a[i].pattern], 0x12345678u);
        }
    }
    EXPECT_TRUE(found);
}

TEST(HdCapture, TooManyPiecesAbandonTheFrameAndTheNextCaptures) {
    HdFrames frames;
    VdpState vdp;
    load(&vdp, kPlanes);
    hd_render_frame(&vdp);
    ASSERT_NE(hd_published(), nullptr);
    const uint64_t abandoned = gvdp_hd_abandoned_frames();
    // Row 0 with 585 extra plane-A pieces that cannot merge.
    uint8_t row[kRowMaxWidth];
    gvdp_render_scanline(&vdp, 0, row);
    gvdp_hd_begin_row(&vdp, 1, 320, 0, 320, 0, 192, 1, 0);
    for (int i = 0; i < 585; ++i) gvdp_hd_emit(kHdPlaneA, 0, 1, uint32_t(i), 0, 0, 0, 0, 0xFF);
    gvdp_hd_end_row();
    hd_render_rows(&vdp, 1, 224);
    EXPECT_EQ(hd_published(), nullptr);
    EXPECT_EQ(gvdp_hd_abandoned_frames(), abandoned + 1);
    hd_render_frame(&vdp);
    EXPECT_NE(hd_published(), nullptr);
    EXPECT_EQ(gvdp_hd_abandoned_frames(), abandoned + 1);
}

TEST(HdCapture, SpanLimitsAbandon) {
    const struct {
        int x, width, skip;
    } bad[] = {{318, 4, 0}, {0, 9, 0}, {0, 4, 5}, {320, 1, 0}, {-1, 2, 0}};
    for (const auto& c : bad) {
        HdFrames frames;
        VdpState vdp;
        load(&vdp, kPlanes);
        const uint64_t abandoned = gvdp_hd_abandoned_frames();
        gvdp_hd_begin_row(&vdp, 0, 320, 0, 320, 0, 192, 1, 0);
        gvdp_hd_emit(kHdPlaneB, c.x, c.width, 1, c.skip, 0, 0, 0, 0xFF);
        gvdp_hd_end_row();
        EXPECT_EQ(gvdp_hd_abandoned_frames(), abandoned + 1) << c.x << " " << c.width << " " << c.skip;
        hd_render_rows(&vdp, 1, 224);
        EXPECT_EQ(hd_published(), nullptr);
    }
}

TEST(HdCapture, PartlyCoveredSpriteCellRecordsOnlyItsPixels) {
    HdFrames frames;
    VdpState vdp;
    // Sprite 0 at x 8-15, sprite 1 at x 12-19 behind it; sprite 2 across the left edge at x -3.
    load(&vdp, std::string(kPlanes) +
                   "sprite 0: y=80 size=0 link=1 attr=0001 x=88\n"
                   "sprite 1: y=80 size=0 link=2 attr=2001 x=8C\n"
                   "sprite 2: y=80 size=0 link=0 attr=4002 x=7D\n");
    const auto native = hd_render_frame(&vdp);
    const HdPayload* p = hd_published();
    ASSERT_NE(p, nullptr);
    uint32_t n = 0;
    const HdSpan* s = spans_of(p, 0, kHdSprite, &n);
    ASSERT_EQ(n, 3u);
    // Sorted by x: the cut cell, sprite 0, sprite 1.
    EXPECT_EQ(s[0].x, 0u);
    EXPECT_EQ(s[0].shape, 5u | 3u << 8);                  // width 5, skip 3
    EXPECT_EQ(s[0].colour >> 16, 0x1Fu);                  // pattern 12345678: all five opaque
    EXPECT_EQ(s[0].colour & 0xFF, 0x20u);
    EXPECT_EQ(s[1].x, 8u);
    EXPECT_EQ(s[1].colour >> 16, 0xFFu);
    EXPECT_EQ(s[2].x, 12u);
    EXPECT_EQ(s[2].colour >> 16, 0xF0u);                  // pixels 0-3 were sprite 0's
    uint8_t rebuilt[kRowMaxWidth];
    hd_rebuild_row(p, 0, rebuilt, nullptr);
    EXPECT_EQ(0, std::memcmp(rebuilt, native[0].data(), 320));
}

TEST(HdCapture, IdsStayStableAndAPaletteChangeGivesANewId) {
    HdFrames frames;
    VdpState vdp;
    load(&vdp, std::string(kPlanes) + "vram16 C000: 0001 0002\n");
    hd_render_frame(&vdp);
    const HdPayload* p = hd_published();
    ASSERT_NE(p, nullptr);
    const uint32_t pal = p->rows[0].palette_id;
    const uint32_t pat = p->spans[p->rows[0].a_first].pattern;
    const uint64_t serial = p->serial;
    hd_render_frame(&vdp);
    p = hd_published();
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p->serial, serial);
    EXPECT_EQ(p->rows[0].palette_id, pal);
    EXPECT_EQ(p->spans[p->rows[0].a_first].pattern, pat);
    EXPECT_EQ(p->palette_count, 1u);

    // The background colour changes from row 100 on.
    hd_render_rows(&vdp, 0, 100);
    colour_cb(nullptr, 0, 0x0222);
    hd_render_rows(&vdp, 100, 224);
    p = hd_published();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rows[99].palette_id, pal);
    EXPECT_NE(p->rows[100].palette_id, pal);
    EXPECT_EQ(p->rows[223].palette_id, p->rows[100].palette_id);
    EXPECT_EQ(p->palette_count, 2u);
    EXPECT_EQ(p->palettes[p->rows[100].palette_id][0], s_cram_argb[0]);
}

TEST(HdCapture, HeldFrameIsNotReused) {
    HdFrames frames;
    VdpState vdp;
    load(&vdp, kPlanes);
    hd_render_frame(&vdp);
    int published = 3;
    const HdPayload* held = gvdp_hd_acquire(&published);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(frames.index_of(held), 0);
    EXPECT_EQ(frames.frame(0)->state.load(), 1u);
    hd_render_frame(&vdp);
    EXPECT_EQ(frames.index_of(hd_published()), 1);
    hd_render_frame(&vdp);
    EXPECT_EQ(frames.index_of(hd_published()), 2);
    EXPECT_EQ(frames.frame(0)->state.load(), 1u);
    // A pointer that is none of the three payloads changes nothing.
    HdPayload foreign{};
    gvdp_hd_release(&foreign);
    gvdp_hd_release(reinterpret_cast<const char*>(held) + 4);
    EXPECT_EQ(frames.frame(0)->state.load(), 1u);
    gvdp_hd_release(held);
    EXPECT_EQ(frames.frame(0)->state.load(), 0u);
    gvdp_hd_release(held);
    EXPECT_EQ(frames.frame(0)->state.load(), 0u);
    hd_render_frame(&vdp);
    EXPECT_EQ(frames.index_of(hd_published()), 0);
}

TEST(HdCapture, NoFreeFrameWithdrawsPublication) {
    HdFrames frames;
    VdpState vdp;
    load(&vdp, kPlanes);
    const HdPayload* held[3];
    for (auto& h : held) {
        hd_render_frame(&vdp);
        int published = 3;
        h = gvdp_hd_acquire(&published);
        ASSERT_NE(h, nullptr);
    }
    hd_render_frame(&vdp);
    int published = 0;
    EXPECT_EQ(gvdp_hd_acquire(&published), nullptr);
    EXPECT_EQ(published, 3);
    for (auto* h : held) gvdp_hd_release(h);
    hd_render_frame(&vdp);
    EXPECT_NE(hd_published(), nullptr);
}

TEST(HdCapture, OtherVdpStatesAndResetAreIgnored) {
    HdFrames frames;
    VdpState vdp, other;
    load(&vdp, kPlanes);
    load(&other, kPlanes);
    hd_render_rows(&vdp, 0, 100);
    uint8_t row[kRowMaxWidth];
    gvdp_render_scanline(&other, 100, row);               // not the owner: not recorded
    hd_render_rows(&vdp, 100, 224);
    EXPECT_NE(hd_published(), nullptr);
    gvdp_hd_reset();
    EXPECT_EQ(hd_published(), nullptr);
}

TEST(HdCache, InternReplaceAndRehash) {
    HdCacheEntry entries[4];
    int32_t slots[8];
    uint32_t items[4];
    HdCache c;
    cache_init(&c, entries, slots, items, 4, 8, 1);
    int first = 0;
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(cache_intern(&c, k, &k, &first, 1), int(k));
        EXPECT_EQ(first, 1);
    }
    uint32_t k = 1;
    EXPECT_EQ(cache_intern(&c, k, &k, &first, 1), 1);
    EXPECT_EQ(first, 0);
    k = 9;
    EXPECT_EQ(cache_intern(&c, k, &k, &first, 1), -1) << "every entry is in use by this frame";
    // Next frame: key 1 kept, new keys replace entries of the last frame.
    k = 1;
    EXPECT_EQ(cache_intern(&c, k, &k, &first, 2), 1);
    EXPECT_EQ(first, 1);
    k = 10;
    EXPECT_NE(cache_intern(&c, k, &k, &first, 2), 1) << "key 1 is in use by this frame";
    EXPECT_EQ(first, 1);
    // One key per frame until replacements leave a quarter of the slots as tombstones.
    uint64_t serial = 3;
    for (uint32_t key = 20; key < 200 && c.deleted < 2; ++key, ++serial)
        ASSERT_GE(cache_intern(&c, key, &key, &first, serial), 0);
    ASSERT_EQ(c.deleted, 2u);
    cache_rehash(&c);
    EXPECT_EQ(c.deleted, 0u);
    for (const HdCacheEntry& e : entries) {
        ASSERT_TRUE(e.in_use);
        const uint32_t key = uint32_t(e.key);
        EXPECT_GE(cache_intern(&c, key, &key, &first, e.serial), 0);
        EXPECT_EQ(first, 0) << "entry " << key << " found again after the rehash";
    }
}

TEST(HdCache, PatternCacheRehashesAtRowZero) {
    HdFrames frames;
    VdpState vdp;
    load(&vdp, kPlanes);
    hd_render_frame(&vdp);
    const uint64_t serial = hd_published()->serial;
    HdCache* c = gvdp_hd_pattern_cache();
    // Fill it under a later serial, then replace entries until a quarter of the slots are tombstones.
    int first = 0;
    for (uint32_t k = 0; k < kHdPatterns; ++k) {
        const uint32_t key = 0x80000000u + k;
        ASSERT_GE(cache_intern(c, key, &key, &first, serial + 500), 0);
    }
    for (uint32_t k = 0; k < 8u * kHdPatterns && c->deleted < c->slot_count / 4; ++k) {
        const uint32_t key = 0x40000000u + k;
        ASSERT_GE(cache_intern(c, key, &key, &first, serial + 1000), 0);
    }
    ASSERT_GE(c->deleted, c->slot_count / 4);
    hd_render_frame(&vdp);
    EXPECT_LT(c->deleted, 16u) << "only this frame's few replacements are left as tombstones";
    EXPECT_NE(hd_published(), nullptr);
    const uint32_t key = 0x40000000u + 5;
    const int id = cache_intern(c, key, &key, &first, serial + 1000);
    EXPECT_GE(id, 0);
    EXPECT_EQ(first, 0) << "entries survive the rehash";
}

// Every captured row rebuilt by the GPU's rules equals the renderer's row.
TEST(HdRebuild, RandomScenesEqualTheRenderer) {
    HdFrames frames;
    VdpState vdp;
    int checked = 0;
    for (uint32_t seed = 1; seed <= 48; ++seed) {
        hd_random_scene(&vdp, seed);
        const auto native = hd_render_frame(&vdp);
        const HdPayload* p = hd_published();
        ASSERT_NE(p, nullptr) << "seed " << seed;
        const char* why = nullptr;
        ASSERT_TRUE(hd_payload_valid(p, &why)) << why;
        uint8_t row[kRowMaxWidth];
        for (size_t y = 0; y < native.size(); ++y) {
            hd_rebuild_row(p, int(y), row, nullptr);
            ASSERT_EQ(0, std::memcmp(row, native[y].data(), native[y].size()))
                << "seed " << seed << " row " << y << " mode " << std::hex << int(vdp.reg[12]) << " "
                << int(vdp.reg[11]);
            ++checked;
        }
    }
    EXPECT_GT(checked, 48 * 224 - 1);
}

TEST(HdRebuild, DisplayOffAndWrapMarker) {
    HdFrames frames;
    VdpState vdp;
    hd_random_scene(&vdp, 99);
    s_ws_bgdiag = 1;
    auto native = hd_render_frame(&vdp);
    s_ws_bgdiag = 0;
    const HdPayload* p = hd_published();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rows[0].diag, 1u);
    uint8_t row[kRowMaxWidth];
    for (size_t y = 0; y < native.size(); ++y) {
        hd_rebuild_row(p, int(y), row, nullptr);
        ASSERT_EQ(0, std::memcmp(row, native[y].data(), native[y].size())) << "row " << y;
    }
    vdp.reg[1] &= uint8_t(~0x40);
    native = hd_render_frame(&vdp);
    p = hd_published();
    ASSERT_NE(p, nullptr);
    hd_rebuild_row(p, 5, row, nullptr);
    EXPECT_EQ(0, std::memcmp(row, native[5].data(), native[5].size()));
    EXPECT_EQ(p->span_total, 0u);
}

}  // namespace
