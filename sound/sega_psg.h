// SN76489 PSG front: plain functions over a handle; the Genesis variant is mono at master / 240.
#pragma once
#include <cstddef>
#include <cstdint>

struct SegaPsg;

SegaPsg* get_psg();                                         // the shared Genesis PSG, created on first use
int sega_psg_write(SegaPsg* psg, uint8_t value);            // latch/data byte
int sega_psg_advance(SegaPsg* psg, uint32_t master_clocks); // run the chip; samples go to its ring
size_t sega_psg_available(SegaPsg* psg);                    // samples waiting
size_t sega_psg_render_pair(SegaPsg* psg, int16_t* filtered, int16_t* raw, size_t n); // take up to n samples
int sega_psg_reset_leftover(SegaPsg* psg);                  // drop the leftover master clocks
