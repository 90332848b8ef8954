// A flat 16 MiB big-endian memory behind the interpreter's bus seam, with a record of the bytes
// written so a test can compare and clear exactly what an instruction touched.
#pragma once
#include <cstdint>
#include <vector>

#include "machine/m68k_interp.h"

struct FlatBus {
    std::vector<uint8_t> mem = std::vector<uint8_t>(1u << 24, 0);
    std::vector<uint32_t> written;  // byte addresses, in order
    uint64_t accesses = 0;

    uint8_t& at(uint32_t a) { return mem[a & 0xFFFFFF]; }
    uint16_t word(uint32_t a) { return static_cast<uint16_t>((at(a) << 8) | at(a + 1)); }
    void set_word(uint32_t a, uint16_t v) { at(a) = static_cast<uint8_t>(v >> 8); at(a + 1) = static_cast<uint8_t>(v); }
};

// Points the interpreter (operands and code fetches) at `bus`; restores the previous seam on exit.
class FlatBusScope {
public:
    explicit FlatBusScope(FlatBus& bus);
    ~FlatBusScope();
    FlatBusScope(const FlatBusScope&) = delete;
    FlatBusScope& operator=(const FlatBusScope&) = delete;

private:
    M68kBusOps saved_ops_;
    M68kBusView saved_view_;
};
