// SN76489 PSG front: plain functions over a handle and a table of operations. The Genesis variant
// is mono, one sample every 240 master clocks, low-pass filtered, with a pending-sample ring; the
// Master System / Game Gear variant is stereo with the Game Gear panning byte, one sample every 16
// input clocks. A null handle makes every function do nothing and return 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t kPsgMasterClock = 53693175;        // the Genesis PSG runs on the master clock
constexpr uint32_t kPsgGenesisDivider = 240;          // master / 15 (Z80 clock) / 16
constexpr uint32_t kPsgSmsDivider = 16;               // input clock / 16
constexpr size_t kPsgRingSamples = 8192;              // pending samples (frames) per buffer
constexpr uint32_t kPsgMaskAll = 15;                  // audition mask: bits 0-2 tone 0-2, bit 3 noise
constexpr size_t kPsgSaveBytes = 64;                  // Genesis save form
constexpr size_t kPsgRbHeaderBytes = 68;              // Genesis rollback form before its samples

struct SegaPsg;

// One operation table per variant; the front function using each slot is named beside it.
struct SegaPsgOps {
    void* (*create)(uint32_t input_clock);                                   // instance or null
    void (*destroy)(void* inst);                                             // sega_psg_destroy
    void (*reset)(void* inst);                                               // sega_psg_reset
    int (*write)(void* inst, uint8_t value);                                 // sega_psg_write
    int (*advance)(void* inst, uint32_t clocks);                             // sega_psg_advance
    size_t (*available)(void* inst);                                         // sega_psg_available
    size_t (*render)(void* inst, int16_t* out, size_t n);                    // sega_psg_render
    int (*stereo)(void* inst, uint8_t panning);                              // sega_psg_write_stereo
    int (*save)(void* inst, std::FILE* f);                                   // sega_psg_save
    int (*load)(void* inst, std::FILE* f);                                   // sega_psg_load
    int (*audition)(void* inst, uint32_t mask);                              // sega_psg_audition_channels
    size_t (*peek)(void* inst, int16_t* filtered, int16_t* raw, size_t n);   // sega_psg_peek_audition
    size_t (*pair)(void* inst, int16_t* filtered, int16_t* raw, size_t n);   // sega_psg_render_pair
    int (*clock_reset)(void* inst);                                          // sega_psg_reset_leftover
    size_t (*rb_save)(void* inst, uint8_t* buf, size_t size);                // sega_psg_rb_save
    int (*rb_load)(void* inst, const uint8_t* buf, size_t size);             // sega_psg_rb_load
    uint64_t (*hash)(void* inst);                                            // sega_psg_state_hash
    int (*dump)(void* inst, char* text, int size);                           // sega_psg_state_dump
};

extern const SegaPsgOps sega_psg_genesis_ops;   // all 18 slots
extern const SegaPsgOps sega_psg_sms_ops;       // no pair, rollback or hash

// sega_psg.cpp
SegaPsg* sega_psg_create(int variant, uint32_t input_clock);                     // 0 Genesis, 1 Master System; null on failure
void sega_psg_destroy(SegaPsg* psg);                                             // frees handle and instance
uint32_t sega_psg_sample_rate(SegaPsg* psg);                                     // input clock / divider
uint32_t sega_psg_channels(SegaPsg* psg);                                        // 1 Genesis, 2 Master System
int sega_psg_reset(SegaPsg* psg);                                                // power-on state
int sega_psg_write(SegaPsg* psg, uint8_t value);                                 // latch/data byte
int sega_psg_advance(SegaPsg* psg, uint32_t clocks);                             // run the chip; returns samples made
size_t sega_psg_available(SegaPsg* psg);                                         // samples (frames) waiting
size_t sega_psg_render(SegaPsg* psg, int16_t* out, size_t n);                    // take up to n filtered samples
int sega_psg_write_stereo(SegaPsg* psg, uint8_t panning);                        // Game Gear panning; 0 on Genesis
int sega_psg_save(SegaPsg* psg, std::FILE* f);                                   // 1 when every byte was written
int sega_psg_load(SegaPsg* psg, std::FILE* f);                                   // 1 applied, 0 refused (unchanged)
int sega_psg_audition_channels(SegaPsg* psg, uint32_t mask);                     // masked mix beside the main one
size_t sega_psg_peek_audition(SegaPsg* psg, int16_t* filtered, int16_t* raw, size_t n); // copy without consuming
size_t sega_psg_render_pair(SegaPsg* psg, int16_t* filtered, int16_t* raw, size_t n);   // take up to n samples
int sega_psg_reset_leftover(SegaPsg* psg);                                       // drop the leftover clocks
size_t sega_psg_rb_save(SegaPsg* psg, uint8_t* buf, size_t size);                // rollback "psg": bytes needed, 0 no room
int sega_psg_rb_load(SegaPsg* psg, const uint8_t* buf, size_t size);             // 1 applied, 0 refused (unchanged)
uint64_t sega_psg_state_hash(SegaPsg* psg);                                      // FNV-1a of the chip registers
int sega_psg_state_dump(SegaPsg* psg, char* text, int size);                     // one-line register text; its length
SegaPsg* get_psg();                                                              // shared Genesis PSG; aborts if it cannot be made
