/*
 * Points the interpreter's global bus hooks at a flat test memory while a FlatBusScope lives, then
 * puts the saved hooks and view back. Reads and writes count accesses, and writes also log their
 * 24-bit byte addresses; peek32 does neither. One static pointer holds the current bus, so scopes
 * must not overlap.
 */
#include "tests/machine/flat_bus.h"

namespace {
FlatBus* s_bus;

int rd8(uint32_t a) { s_bus->accesses++; return s_bus->at(a); }
uint32_t rd16(uint32_t a) { s_bus->accesses++; return s_bus->word(a); }
uint32_t rd32(uint32_t a) { s_bus->accesses++; return (static_cast<uint32_t>(s_bus->word(a)) << 16) | s_bus->word(a + 2); }
uint32_t peek32(uint32_t a) { return (static_cast<uint32_t>(s_bus->word(a)) << 16) | s_bus->word(a + 2); }
void wr8(uint32_t a, uint32_t v) {
    s_bus->accesses++;
    s_bus->at(a) = static_cast<uint8_t>(v);
    s_bus->written.push_back(a & 0xFFFFFF);
}
void wr16(uint32_t a, uint32_t v) {
    s_bus->accesses++;
    s_bus->set_word(a, static_cast<uint16_t>(v));
    s_bus->written.push_back(a & 0xFFFFFF);
    s_bus->written.push_back((a + 1) & 0xFFFFFF);
}
void wr32(uint32_t a, uint32_t v) {
    wr16(a, v >> 16);
    wr16(a + 2, v & 0xFFFF);
    // The two word writes counted twice, but a long write counts as one access.
    s_bus->accesses--;
}
}  // namespace

FlatBusScope::FlatBusScope(FlatBus& bus) : saved_ops_(g_m68ki_bus), saved_view_(s_busview) {
    m68k_interp_init();
    s_bus = &bus;
    g_m68ki_bus = M68kBusOps{rd8, rd16, rd32, wr8, wr16, wr32, peek32};
    s_busview = M68kBusView{bus.mem.data(), 1u << 24, nullptr, nullptr};
}

FlatBusScope::~FlatBusScope() {
    g_m68ki_bus = saved_ops_;
    s_busview = saved_view_;
    s_bus = nullptr;
}
