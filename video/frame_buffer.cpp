// The native frame buffer, the present buffer and the picture hash.
#include "video/vdp_render.h"

// Holds two pixel arrays of equal size, reached through pointers, and hashes the visible part of
// the native one with 64-bit FNV-1a.
alignas(64) uint32_t s_native_storage[kRowMaxWidth * kFrameMaxRows];
alignas(64) uint32_t s_present_storage[kRowMaxWidth * kFrameMaxRows];
uint32_t* s_framebuf = s_native_storage;
uint32_t* s_present_buf = s_present_storage;
int s_frame_stride = kRowMaxWidth;
int s_screen_width = 320;
int s_screen_height = 224;

uint64_t framebuf_active_hash() {
    constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
    constexpr uint64_t kFnvPrime = 0x100000001B3ull;
    uint64_t h = kFnvOffset;
    const int rows = s_screen_height < kFrameMaxRows ? s_screen_height : kFrameMaxRows;
    const int bytes = (s_screen_width < s_frame_stride ? s_screen_width : s_frame_stride) * 4;
    for (int y = 0; y < rows; ++y) {
        // Rows start a full stride apart, so pixels right of the visible width never change the
        // hash.
        const auto* p = reinterpret_cast<const uint8_t*>(s_framebuf + size_t(y) * size_t(s_frame_stride));
        for (int i = 0; i < bytes; ++i) h = (h ^ p[i]) * kFnvPrime;
    }
    return h;
}
