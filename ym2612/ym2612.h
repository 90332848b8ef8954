// The machine's YM2612: master-clock time to FM samples (one per 1,008 master clocks), the six
// channels and the DAC summed with the output-ladder offsets, the fixed low-pass filter, the
// pending-sample ring the mixer drains, the channel mask, and the FM blocks of saved states.
// Emulation thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t kYmMasterClocksPerSample = 1008;   // 144 chip clocks at master / 7
constexpr uint32_t kYmSampleRate = 53267;             // 53,693,175 / 1,008, rounded down
constexpr size_t kYmRingFrames = 8192;                // stereo frames per pending-sample ring
constexpr uint32_t kYmMaskAll = 127;                  // mask bits 0-5 FM channels 1-6, bit 6 the DAC

// ym2612.cpp
// Called after a reset or a restore replaced the chip's state; the FM shadow sets it while armed.
extern void (*g_ym2612_replaced)();

void ym2612_init();                                   // create once; reset the engine, ring, clock and filters
void ym2612_write(uint32_t port, uint8_t value);      // port 0/2 address, 1/3 data of part I/II
void ym2612_advance(uint32_t master_clocks);          // run the chip, one sample per 1,008 master clocks
size_t ym2612_pending();                              // frames waiting in the ring
size_t ym2612_render_pair(int16_t* filtered, int16_t* raw, size_t n);  // take up to n frames; returns the count

// ym2612_state.cpp
bool ym2612_save_state(std::FILE* f);                 // FM block of a save-state file
bool ym2612_load_state(std::FILE* f);                 // false, nothing changed, unless a complete valid block
size_t ym2612_rb_save(uint8_t* out, size_t cap);      // rollback "fm" section; null = its size, 0 = no room
bool ym2612_rb_load(const uint8_t* in, size_t len);   // false, nothing changed, unless a valid section
bool ym2612_rb_check(const uint8_t* in, size_t len);  // the section would load; nothing changes
size_t ym2612_state_check(const uint8_t* in, size_t avail); // length of a valid save-state FM block at in, else 0
uint64_t ym2612_cosim_hash(uint64_t seed);            // FNV-1a-64 of the chip blob, accumulator and filter pairs
