/*
 * Holds the VRAM change clock and its stamps; stamping everything makes cache entries built from
 * earlier VRAM stale.
 */
#include "vdp/gvdp.h"

uint64_t g_gvdp_vram_clock;
uint64_t g_gvdp_vram_block_time[kVramBlocks];
uint64_t g_gvdp_vram_piece_time[65536 >> kVramPieceShift];

void gvdp_vram_stamp_all() {
    ++g_gvdp_vram_clock;
    for (uint64_t& t : g_gvdp_vram_block_time) t = g_gvdp_vram_clock;
    for (uint64_t& t : g_gvdp_vram_piece_time) t = g_gvdp_vram_clock;
}
