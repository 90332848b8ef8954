// The 68000's view of the console: address decode over the bus record, host peeks and pokes,
// controller ports.
#pragma once
#include <cstdint>

#include "guest/guest_state.h"

// Controller button word (set = held).
enum : uint16_t {
    kPadUp = 1u << 0, kPadDown = 1u << 1, kPadLeft = 1u << 2, kPadRight = 1u << 3,
    kPadB = 1u << 4, kPadC = 1u << 5, kPadA = 1u << 6, kPadStart = 1u << 7,
    kPadX = 1u << 8, kPadY = 1u << 9, kPadZ = 1u << 10, kPadMode = 1u << 11,
};

constexpr uint32_t kAddrMask = 0xFFFFFF;

// Battery RAM answers inside its window while enabled, or always when it lies outside the 1 MiB image.
inline bool gbus_battery_hit(const GenesisBus* bus, uint32_t addr) {
    return bus->battery_present && (bus->battery_enabled || bus->battery_always_mapped) && addr >= bus->battery_start &&
           addr <= bus->battery_end;
}

// gbus.cpp
uint16_t gbus_read16(GenesisBus* bus, uint32_t addr);               // word read (even address), side effects included
const uint8_t* gbus_plain_span(const GenesisBus* bus, uint32_t addr, uint32_t bytes);  // ROM or work RAM bytes, or null
void gbus_write16(GenesisBus* bus, uint32_t addr, uint16_t value);  // word write (even address)
void gbus_write8(GenesisBus* bus, uint32_t addr, uint8_t value);    // byte write
uint32_t gbus_68k_stamp();                                           // master clock of the 68000 within the frame
uint64_t gbus_68k_time();                                            // absolute master clock of the 68000
uint16_t vdp_bus_read(void* user, uint32_t src24);                   // the VDP's DMA source read through the decode
const uint8_t* gbus_dma_span(VdpDmaReadFn read, uint32_t src, uint32_t bytes); // g_gvdp_dma_span: plain ROM or RAM
                                                                     // behind vdp_bus_read (none for reference paths)

// gbus_peek.cpp: host access to g_machine's bus, bypassing the memory front end
uint16_t gbus_peek16(uint32_t addr);                                 // word read without side effects (24-bit address)
uint8_t glue_peek8(uint32_t addr);                                   // byte read without side effects
uint16_t glue_peek16(uint32_t addr);                                 // word read without side effects
uint32_t glue_peek32(uint32_t addr);                                 // long read without side effects
void glue_poke8(uint32_t addr, uint8_t value);                       // byte write through the decode
void glue_poke16(uint32_t addr, uint16_t value);                     // word write through the decode
void glue_poke32(uint32_t addr, uint32_t value);                     // long write: high word, then low word

// pads.cpp
uint8_t pad_read(const GenesisBus* bus, int pad);                    // data byte of pad 0 or 1 (TH protocol)
void pad_data_write(GenesisBus* bus, int pad, uint8_t value);        // data-port write: TH edge counting
