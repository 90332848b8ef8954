// Helpers for tests of the canonical chip's wrapper (global state: every test starts with reset()).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "ym2612/ym2612.h"
#include "ym2612/ym2612_chip.h"

// FM block layout: u32 n, blob, u32 accumulator, 2 x i32 input, 2 x i32 output, u32 mask, 4 x i32.
constexpr size_t kBlobAt = 4;
constexpr size_t kAccumAt = kBlobAt + Ym2612Chip::kStateSize;
constexpr size_t kLpfAt = kAccumAt + 4;
constexpr size_t kMaskAt = kLpfAt + 16;
constexpr size_t kBlockSize = kMaskAt + 20;

inline uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> fm_block() {
    std::FILE* f = std::tmpfile();
    EXPECT_TRUE(ym2612_save_state(f));
    std::vector<uint8_t> b(static_cast<size_t>(std::ftell(f)));
    std::rewind(f);
    EXPECT_EQ(std::fread(b.data(), 1, b.size(), f), b.size());
    std::fclose(f);
    return b;
}

inline bool load_block(const std::vector<uint8_t>& b) {
    std::FILE* f = std::tmpfile();
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
    std::rewind(f);
    const bool ok = ym2612_load_state(f);
    std::fclose(f);
    return ok;
}

inline std::vector<uint8_t> rb_section() {
    std::vector<uint8_t> b(ym2612_rb_save(nullptr, 0));
    EXPECT_EQ(ym2612_rb_save(b.data(), b.size()), b.size());
    return b;
}

inline void wreg(int part, uint8_t addr, uint8_t value) {
    ym2612_write(part * 2, addr);
    ym2612_write(part * 2 + 1, value);
}

// Engine reset, DAC off at zero, empty ring, the given channel mask.
inline void reset(uint32_t mask = kYmMaskAll) {
    wreg(0, 0x2B, 0x00);
    wreg(0, 0x2A, 0x80);
    wreg(0, 0x2C, 0x00);
    ym2612_init();
    std::vector<uint8_t> b = fm_block();
    put32(b, kMaskAt, mask);
    ASSERT_TRUE(load_block(b));
    ym2612_init();
}

// Raw output of a summed side: trunc(trunc(s * 8192 / 390) * 195 / 256).
inline int32_t raw_of_sum(int32_t s) {
    return s * 8192 / 390 * 195 / 256;
}

inline int32_t ladder(int32_t v) {
    return v < 0 ? v - 3 : v + 4;
}

// Takes every pending frame: filtered and raw, interleaved left/right.
struct Frames {
    std::vector<int16_t> filtered, raw;
};
inline Frames drain() {
    Frames f;
    const size_t n = ym2612_pending();
    f.filtered.resize(n * 2);
    f.raw.resize(n * 2);
    EXPECT_EQ(ym2612_render_pair(f.filtered.data(), f.raw.data(), n), n);
    return f;
}
