// Fields of the replay's per-tick text lines, written as printf's %u, %d, %x and %08x write them,
// without printf's cost on every tick. Each call appends at p and returns the new end.
#pragma once
#include <cstdint>

inline char* replay_text_dec(char* p, uint32_t v) {
    char digits[10];
    int n = 0;
    do digits[n++] = static_cast<char>('0' + v % 10);
    while (v /= 10);
    while (n) *p++ = digits[--n];
    return p;
}

inline char* replay_text_int(char* p, int32_t v) {
    if (v >= 0) return replay_text_dec(p, static_cast<uint32_t>(v));
    *p++ = '-';
    return replay_text_dec(p, 0u - static_cast<uint32_t>(v));
}

// Lowercase hexadecimal, zero-padded to at least width digits.
inline char* replay_text_hex(char* p, uint32_t v, int width = 1) {
    int n = 1;
    while (n < 8 && v >> (4 * n)) ++n;
    if (n < width) n = width;
    for (int i = n - 1; i >= 0; --i) *p++ = "0123456789abcdef"[(v >> (4 * i)) & 15];
    return p;
}
