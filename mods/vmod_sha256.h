// SHA-256 of a byte buffer (FIPS 180-4).
#pragma once
#include <cstddef>
#include <cstdint>

// 1 with the digest in out; 0 when out is null, or data is null with a non-zero length.
int vmod_sha256_bytes(const void* data, size_t len, uint8_t out[32]);
