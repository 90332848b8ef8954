// VDP 68000 interface: data, control/status and HV ports at $C00000-$C0000F, and DMA.
#pragma once
#include <cstdint>

#include "guest/guest_state.h"

// Access code, bits 0-3 of the code register.
enum : uint8_t {
    kVdpCodeVramRead = 0x0, kVdpCodeVramWrite = 0x1, kVdpCodeCramWrite = 0x3,
    kVdpCodeVsramRead = 0x4, kVdpCodeVsramWrite = 0x5, kVdpCodeCramRead = 0x8,
};
constexpr uint8_t kVdpCodeDma = 0x20;  // CD5
constexpr int kVsramEntries = 40;

// gvdp_ports.cpp
uint16_t gvdp_read16(VdpState* vdp, uint32_t addr);                  // port read, addr in $C00000-$C0000F
void gvdp_write16(VdpState* vdp, uint32_t addr, uint16_t value);     // port write; a DMA it starts owes its stall
uint16_t gvdp_peek16(const VdpState* vdp, uint32_t addr);            // port read without side effects
void gvdp_control_write(VdpState* vdp, uint16_t value);              // register write or command word (may run DMA)
void gvdp_data_write(VdpState* vdp, uint16_t value);                 // data-port write (or pending fill)
uint16_t gvdp_data_read(VdpState* vdp);                              // data-port read, advances the address
uint16_t gvdp_status(const VdpState* vdp);                           // status word as it reads now
uint16_t gvdp_status_read(VdpState* vdp);                            // status read: clears F and the sprite flags, flips H
uint16_t gvdp_hv_counter(const VdpState* vdp);                       // HV counter word
void gvdp_cram_store(VdpState* vdp, uint16_t addr, uint16_t value);  // CRAM store (masked) and the colour callback
void gvdp_vsram_store(VdpState* vdp, uint16_t addr, uint16_t value); // VSRAM store (masked), entries past 39 dropped

// gvdp_changes.cpp: when each 1 KiB block of VRAM last changed, for the renderer's caches. Every
// write path stamps the blocks it writes with a fresh clock value; a cache entry made at clock T
// still holds while every block it read has a stamp <= T.
constexpr int kVramBlockShift = 10;
constexpr int kVramBlocks = 65536 >> kVramBlockShift;
extern uint64_t g_gvdp_vram_clock;                      // the latest stamp
extern uint64_t g_gvdp_vram_block_time[kVramBlocks];    // stamp of each block's last write
// The same by 128-byte piece (a name table row of 64 cells), for entries that read one such piece.
constexpr int kVramPieceShift = 7;
extern uint64_t g_gvdp_vram_piece_time[65536 >> kVramPieceShift];
inline void gvdp_vram_stamp(uint32_t addr) {
    const uint64_t t = ++g_gvdp_vram_clock;
    g_gvdp_vram_block_time[(addr & 0xFFFF) >> kVramBlockShift] = t;
    g_gvdp_vram_piece_time[(addr & 0xFFFF) >> kVramPieceShift] = t;
}
void gvdp_vram_stamp_all();                             // all of VRAM replaced: reset, state loads, direct writes
// Word store; odd addresses land byte-swapped. Inline for the DMA loop.
inline void gvdp_vram_store(VdpState* vdp, uint16_t addr, uint16_t value) {
    const uint8_t hi = static_cast<uint8_t>(value >> 8);
    const uint8_t lo = static_cast<uint8_t>(value);
    gvdp_vram_stamp(addr);
    const uint16_t even = addr & 0xFFFE;
    vdp->vram[even] = (addr & 1) ? lo : hi;
    vdp->vram[even + 1] = (addr & 1) ? hi : lo;
}
static_assert(kVramBlocks == 64);
// What a cache entry was made from: the blocks it read at `time`; `checked` is the clock at its
// last good check, so a check with nothing written since is one compare.
struct VramHold {
    uint64_t time;
    uint64_t blocks;
    uint64_t checked;
};
inline void gvdp_vram_hold(VramHold* h, uint64_t blocks) {
    h->time = h->checked = g_gvdp_vram_clock;
    h->blocks = blocks;
}
// No block of the hold written after its time.
inline bool gvdp_vram_held(VramHold* h) {
    if (h->checked == g_gvdp_vram_clock) return true;
    bool later = false;
    for (uint64_t b = h->blocks; b; b &= b - 1) later |= g_gvdp_vram_block_time[__builtin_ctzll(b)] > h->time;
    if (!later) h->checked = g_gvdp_vram_clock;
    return !later;
}

// gvdp_dma.cpp
// Plain memory the read hook would read at [src, src + bytes), or null: then every word of the
// transfer goes through the hook. The machine sets it beside the bus's read hook.
using VdpDmaSpanFn = const uint8_t* (*)(VdpDmaReadFn read, uint32_t src, uint32_t bytes);
extern VdpDmaSpanFn g_gvdp_dma_span;                                 // null: word by word
void gvdp_dma_start(VdpState* vdp);                                  // second command word with CD5 and DMA enabled
void gvdp_dma_fill(VdpState* vdp, uint16_t value);                   // the pending fill, run by a data-port write
uint32_t gvdp_pending_stall();                                       // 68000 cycles owed by the last control write
void gvdp_set_pending_stall(uint32_t cycles);                        // the bus once it charged them, reset (0), restore
