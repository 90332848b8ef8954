// Copies of memory that holds AddressSanitizer redzones by design (a parked fiber's stack, the
// program's whole static data): read without instrumentation under the sanitizer, a plain
// memcpy otherwise.
#pragma once
#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define GRIDHOLT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GRIDHOLT_ASAN 1
#endif
#endif

#ifdef GRIDHOLT_ASAN
// Byte by byte through volatile, so that no intercepted memcpy stands in for the loop.
__attribute__((no_sanitize("address"))) inline void raw_copy(void* dst, const void* src, size_t n) {
    volatile unsigned char* d = static_cast<unsigned char*>(dst);
    const volatile unsigned char* s = static_cast<const unsigned char*>(src);
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
}
#else
inline void raw_copy(void* dst, const void* src, size_t n) { std::memcpy(dst, src, n); }
#endif
