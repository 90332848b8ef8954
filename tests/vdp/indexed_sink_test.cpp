// The indexed sink maps again whatever changed since it stored a row: every rule it relies on to
// leave pixels as they are, shown by a row that must come out as its index bytes and palette say.
#include <gtest/gtest.h>

#include <cstring>

#include "vdp/vdp_render.h"

namespace {

constexpr int kRow = 7;

struct SinkFixture {
    uint32_t palette[256];
    uint8_t idx[kRowMaxWidth];
    SinkFixture() {
        for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | uint32_t(i) * 0x010203u;
        for (int i = 0; i < kRowMaxWidth; ++i) idx[i] = uint8_t(i * 37 + 11);  // every value, none in a run
    }
    void send(int row, int width = 320) { own_indexed_sink(nullptr, row, idx, width, palette); }
};

// The row as the frame buffer holds it against what its bytes and palette say.
::testing::AssertionResult row_matches(int row, const uint8_t* idx, int width, const uint32_t* palette) {
    const uint32_t* px = s_framebuf + size_t(row) * size_t(s_frame_stride);
    for (int x = 0; x < width; ++x)
        if (px[x] != palette[idx[x]])
            return ::testing::AssertionFailure() << "pixel " << x << " is " << std::hex << px[x] << ", not "
                                                 << palette[idx[x]];
    return ::testing::AssertionSuccess();
}

const uint32_t* fetch_grey(NativeRow*) {
    static uint32_t grey[kRowMaxWidth];
    for (uint32_t& p : grey) p = 0xFF808080u;
    return grey;
}

// Each other writer of the frame buffer makes the sink map the row again, though its bytes and
// palette came again unchanged; the write comes between two rows of a frame, where the sink
// checks least.
TEST(VdpIndexedSink, RowWrittenByAnyOtherWriterIsMappedAgain) {
    static uint32_t other[kRowMaxWidth * kFrameMaxRows];
    const struct {
        const char* what;
        void (*write)();
        void (*undo)();
    } cases[] = {
        {"scanline sink",
         [] {
             static uint32_t px[kRowMaxWidth];
             own_scanline_sink(nullptr, kRow, px, 320);
         },
         [] {}},
        {"custom row producer",
         [] {
             NativeRow rec{};
             own_custom_row(nullptr, nullptr, kRow, 320, fetch_grey, &rec, nullptr);
         },
         [] {}},
        {"counted direct write (a picture put back)",
         [] {
             s_native_storage[kRow * kRowMaxWidth + 100] = 1;
             ++g_framebuf_writes;
         },
         [] {}},
        {"another buffer",
         [] {
             std::memset(other, 0, sizeof other);
             s_framebuf = other;
         },
         [] { s_framebuf = s_native_storage; }},
        {"another stride",
         [] {
             std::memset(s_native_storage, 0, sizeof s_native_storage);
             s_frame_stride = 320;
         },
         [] { s_frame_stride = kRowMaxWidth; }},
        {"uncounted write with the reference paths on",
         [] {
             s_native_storage[kRow * kRowMaxWidth + 319] = 1;
             g_video_reference_paths = 1;
         },
         [] { g_video_reference_paths = 0; }},
    };
    SinkFixture f;
    for (const auto& c : cases) {
        for (int frame = 0; frame < 2; ++frame) {
            own_indexed_sink(nullptr, kRow - 1, f.idx, 320, s_cram_argb);
            if (frame == 1) c.write();
            own_indexed_sink(nullptr, kRow, f.idx, 320, s_cram_argb);
            EXPECT_TRUE(row_matches(kRow, f.idx, 320, s_cram_argb)) << c.what << ", frame " << frame;
        }
        c.undo();
    }
}

// With the palette kept in step with CRAM, the sink compares it only at a frame's first row and
// after a counted write: every writer that may run between two rows counts itself.
TEST(VdpIndexedSink, PaletteWritesBetweenRowsAndFramesAreSeen) {
    static VdpState vdp;
    const struct {
        const char* what;
        bool between_rows;  // else between frames
        void (*write)();
    } cases[] = {
        {"CRAM write", true, [] { colour_cb(nullptr, 2, 0x0E00); }},
        {"state load", true,
         [] {
             for (uint16_t& w : vdp.cram) w = 0x0246;
             palette_rebuild_from_cram(&vdp);
         }},
        {"custom colours of a separated-planes row", true,
         [] {
             static NativeRaster r;
             r.canvas_w = 320;
             r.content_w = 320;
             for (uint32_t& c : r.custom_colours) c ^= 0x00FFFFFFu;
             uint8_t idx[kRowMaxWidth];
             uint32_t argb[kRowMaxWidth];
             NativeRow rec{nullptr, 0, 0, 0, 0, idx, argb, &r, nullptr};
             native_row_prepare(&rec);
         }},
        {"direct write at start-up", false, [] { s_cram_argb[kIndexBlackBar] ^= 0x00FFFFFFu; }},
    };
    uint8_t idx[320];
    for (int x = 0; x < 320; ++x) idx[x] = uint8_t(x < 160 ? 2 + (x & 1) * 64 : 192 + (x & 7));
    for (const auto& c : cases) {
        for (int y = 10; y < 20; ++y) own_indexed_sink(nullptr, y, idx, 320, s_cram_argb);  // a frame
        own_indexed_sink(nullptr, 10, idx, 320, s_cram_argb);
        if (c.between_rows) c.write();
        for (int y = 11; y < 20; ++y) own_indexed_sink(nullptr, y, idx, 320, s_cram_argb);
        for (int y = 11; y < 20; ++y) ASSERT_TRUE(row_matches(y, idx, 320, s_cram_argb)) << c.what << ", row " << y;
        if (!c.between_rows) {
            c.write();
            for (int y = 10; y < 20; ++y) own_indexed_sink(nullptr, y, idx, 320, s_cram_argb);
            for (int y = 10; y < 20; ++y) ASSERT_TRUE(row_matches(y, idx, 320, s_cram_argb)) << c.what << ", row " << y;
        }
    }
}

// One entry changed, then another toggled until `total` changes came between the row's two sends.
void first_of_changes(SinkFixture& f, int total) {
    f.palette[f.idx[10]] ^= 0x00FF0000u;
    for (int k = 1; k < total; ++k) {
        f.send(kRow + 1);
        f.palette[f.idx[200]] ^= 0x00FF0000u;
    }
}

// A row whose bytes or palette changed in part is mapped again where the change shows, however
// many palette changes came between its two sends (other rows were sent with each of them).
TEST(VdpIndexedSink, PartlyChangedRowsMatchTheirInputs) {
    const struct {
        const char* what;
        int width;
        void (*change)(SinkFixture& f);
    } cases[] = {
        {"nothing", 320, [](SinkFixture&) {}},
        {"first index byte", 320, [](SinkFixture& f) { f.idx[0] ^= 0x40; }},
        {"one index byte mid-row", 320, [](SinkFixture& f) { f.idx[165] ^= 0x01; }},
        {"last index byte of the tail", 300, [](SinkFixture& f) { f.idx[299] ^= 0x80; }},
        {"index bytes changed and changed back", 300,
         [](SinkFixture& f) {
             for (const int x : {165, 270, 299}) f.idx[x] ^= 0x01;  // a whole block, a short group, the tail
             f.send(kRow, 300);
             for (const int x : {165, 270, 299}) f.idx[x] ^= 0x01;
         }},
        {"one palette entry", 320, [](SinkFixture& f) { f.palette[f.idx[40]] ^= 0x00FF0000u; }},
        {"eight palette entries", 320,
         [](SinkFixture& f) {
             for (int k = 0; k < 8; ++k) f.palette[f.idx[k * 31]] ^= 0x0000FF00u;
         }},
        {"nine palette entries", 320,
         [](SinkFixture& f) {
             for (int k = 0; k < 9; ++k) f.palette[f.idx[k * 31]] ^= 0x0000FF00u;
         }},
        {"an index byte and a palette entry", 320,
         [](SinkFixture& f) {
             f.idx[3] ^= 0x10;
             f.palette[f.idx[300]] ^= 0x000000FFu;
         }},
        {"two changes, one entry each", 320,
         [](SinkFixture& f) {
             f.palette[f.idx[10]] ^= 0x00FF0000u;
             f.send(kRow + 1);
             f.palette[f.idx[200]] ^= 0x00FF0000u;
         }},
        {"an entry changed and changed back", 320,
         [](SinkFixture& f) {
             f.palette[f.idx[10]] ^= 0x00FF0000u;
             f.send(kRow + 1);
             f.palette[f.idx[10]] ^= 0x00FF0000u;
             f.palette[f.idx[20]] ^= 0x00FF0000u;
         }},
        {"nine entries over several changes", 320,
         [](SinkFixture& f) {
             for (int k = 0; k < 9; ++k) {
                 f.palette[f.idx[k * 31]] ^= 0x0000FF00u;
                 f.send(kRow + 1);
             }
         }},
        {"the first of 15 changes", 320, [](SinkFixture& f) { first_of_changes(f, 15); }},
        {"the first of 16 changes", 320, [](SinkFixture& f) { first_of_changes(f, 16); }},
        {"the first of 17 changes", 320, [](SinkFixture& f) { first_of_changes(f, 17); }},
        {"the first of 40 changes", 320, [](SinkFixture& f) { first_of_changes(f, 40); }},
    };
    for (const auto& c : cases) {
        SinkFixture f;
        f.send(kRow, c.width);
        c.change(f);
        f.send(kRow, c.width);
        EXPECT_TRUE(row_matches(kRow, f.idx, c.width, f.palette)) << c.what;
    }
}

}  // namespace
