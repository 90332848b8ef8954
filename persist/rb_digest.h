// The one FNV-1a-64 step the state hashes and the benchmark's figures are folded with.
#pragma once
#include <cstdint>

// FNV-1a-64 over the value's bytes, lowest first.
inline uint64_t cosim_fnv_u64(uint64_t hash, uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 0x100000001B3ull;
    }
    return hash;
}
