// The native frame buffer, the present buffer and the picture hash.
#include "vdp/vdp_render.h"

#include <algorithm>
#include <iterator>

alignas(64) uint32_t s_native_storage[kRowMaxWidth * kFrameMaxRows];
alignas(64) uint32_t s_present_storage[kRowMaxWidth * kFrameMaxRows];
uint32_t* s_framebuf = s_native_storage;
uint32_t* s_present_buf = s_present_storage;
int s_frame_stride = kRowMaxWidth;
int s_screen_width = 320;
int s_screen_height = 224;
int16_t s_row_drawn_width[kFrameMaxRows];
int s_rows_drawn;

namespace {
constexpr uint32_t kUndrawn = 0;   // what the buffer holds before any row is drawn
}  // namespace

void framebuf_tick_begin() {
    std::fill(std::begin(s_row_drawn_width), std::end(s_row_drawn_width), int16_t{0});
    s_rows_drawn = 0;
}

// After a change of width or height the buffer still holds columns and rows of earlier pictures:
// a frame shows only what its own rows drew. A tick that drew nothing (a re-simulated one) leaves it.
void framebuf_tick_end(int width, int height) {
    if (!s_rows_drawn) return;
    const int w = std::min(width, s_frame_stride), h = std::min(height, kFrameMaxRows);
    bool cleared = false;
    for (int y = 0; y < h; ++y) {
        const int drawn = s_row_drawn_width[y];
        if (drawn >= w) continue;
        uint32_t* row = s_framebuf + size_t(y) * size_t(s_frame_stride);
        std::fill(row + drawn, row + w, kUndrawn);
        cleared = true;
    }
    if (cleared) ++g_framebuf_writes;
}

uint64_t framebuf_active_hash() {
    constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
    constexpr uint64_t kFnvPrime = 0x100000001B3ull;
    uint64_t h = kFnvOffset;
    const int rows = s_screen_height < kFrameMaxRows ? s_screen_height : kFrameMaxRows;
    const int bytes = (s_screen_width < s_frame_stride ? s_screen_width : s_frame_stride) * 4;
    for (int y = 0; y < rows; ++y) {
        const auto* p = reinterpret_cast<const uint8_t*>(s_framebuf + size_t(y) * size_t(s_frame_stride));
        for (int i = 0; i < bytes; ++i) h = (h ^ p[i]) * kFnvPrime;
    }
    return h;
}
