// The Genesis PSG instance, shared by its generator and its state files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/sega_psg.h"
#include "sound/sega_psg_internal.h"

constexpr size_t kPsgRegBytes = 48;

// The register block; its saved form is these fields little-endian at the offsets given.
struct GenesisPsgRegs {
    uint16_t period[3];     // 0: tone periods, 10 bits
    uint8_t reserved0[2];   // 6: carried through loads and saves
    int32_t counter[3];     // 8: tone counters
    uint8_t tone_out[3];    // 20: flip-flops
    uint8_t atten[4];       // 23: tone 0-2, noise; 0..15
    uint8_t noise_ctrl;     // 27: bits 0-1 rate, bit 2 white
    int32_t noise_counter;  // 28
    uint16_t lfsr;          // 32
    uint8_t noise_phase;    // 34: the noise register shifts on every other expiry
    uint8_t noise_out;      // 35
    uint8_t latch;          // 36: bits 2-1 channel, bit 0 volume
    uint8_t reserved1[3];   // 37
    int32_t filt_out;       // 40
    int32_t filt_in;        // 44
};

// A filter run already worked, by its start: the held input and the filter state before it. A
// square wave starts the same few runs over and over, and a run's steps are a chain of dependent
// multiplies; its outputs depend on nothing else.
constexpr uint32_t kPsgRunMemoSlots = 64;
constexpr uint32_t kPsgRunMemoSamples = 192;

struct PsgRunMemo {
    int32_t x, prev_in, prev_out;
    uint16_t length;   // outputs kept; 0: empty
    uint8_t rests;     // the last one kept repeats for every sample after it
    int16_t out[kPsgRunMemoSamples];
};

struct GenesisPsgInstance {
    uint32_t initialised;
    uint32_t leftover;                      // master clocks, 0..239
    int16_t filtered[kPsgRingSamples];
    int16_t raw[kPsgRingSamples];
    int16_t masked_filtered[kPsgRingSamples];
    int16_t masked_raw[kPsgRingSamples];
    uint32_t mask;                          // audition mask
    int32_t mprev_in, mprev_out;            // masked-mix filter state
    uint32_t write, read;
    uint32_t separate;                      // masked buffers hold a mix of their own
    uint32_t clean;                         // masked filter state follows the main one
    GenesisPsgRegs regs;
    PsgNoiseJump jump;
    PsgRunMemo runs[kPsgRunMemoSlots];
};

void genesis_psg_power_on(GenesisPsgInstance* g);                       // registers, filters, buffers
bool genesis_psg_valid(const GenesisPsgRegs& r, uint32_t leftover, uint32_t mask, int32_t mprev_in,
                       int32_t mprev_out);                                // checks both loads make
void genesis_psg_regs_store(const GenesisPsgRegs& r, uint8_t* out);     // 48-byte saved form
void genesis_psg_regs_fetch(GenesisPsgRegs* r, const uint8_t* in);      // from the saved form

// sega_psg_genesis_state.cpp: the operation slots for the state forms
int genesis_psg_save(void* inst, std::FILE* f);
int genesis_psg_load(void* inst, std::FILE* f);
size_t genesis_psg_rb_save(void* inst, uint8_t* buf, size_t size);
int genesis_psg_rb_load(void* inst, const uint8_t* buf, size_t size);
uint64_t genesis_psg_hash(void* inst);
int genesis_psg_dump(void* inst, char* text, int size);
bool genesis_psg_block_check(const uint8_t* block);             // 64-byte save form valid; nothing changes
bool genesis_psg_rb_check(const uint8_t* buf, size_t size);      // rollback "psg" form valid; nothing changes
