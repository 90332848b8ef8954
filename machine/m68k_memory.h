// Guest memory front end: every 68000 access of the translated routines and of the interpreter
// goes through these six functions, which count it, keep the chunk budget and the Z80 in step,
// and yield when the game spins on one address or polls the Z80 mailbox.
#pragma once
#include <cstdint>

int m68k_read8(uint32_t address);           // byte, from the word at address & ~1
uint16_t m68k_read16(uint32_t address);     // word at an even address
uint32_t m68k_read32(uint32_t address);     // long, high word first
void m68k_write8(uint32_t address, uint32_t value);  // value & $FF
void m68k_write16(uint32_t address, uint32_t value); // value & $FFFF
void m68k_write32(uint32_t address, uint32_t value); // high word first
uint32_t z80_ram_unscheduled_poll(uint32_t address); // 1: answer $00 without reading
void m68k_clear_poll_detectors();           // forgets the spin, mailbox-poll and no-progress streaks
void m68k_count_plain_reads(uint32_t n);    // counts `n` byte reads in a chunk that neither yield nor touch the Z80 side

// Front-end state, shared with the scheduler, interrupt delivery and snapshots
extern uint64_t s_bus_access_total;         // every front-end call, counted once
extern int32_t s_access_resumed;            // the next spin or poll check re-does a read that yielded (resume floor)
extern uint64_t g_hybrid_cycle_counter;     // +10 per call; reset each frame
extern uint32_t s_spin_addr;                // last word/long address read outside handlers
extern int32_t s_spin_count;                // reads of it in a row
extern uint64_t g_spin_yields;              // yields at site 3
extern uint32_t s_z80poll_last_addr;        // last Z80 mailbox byte polled in a chunk
extern int32_t s_z80poll_streak;            // polls of it in a row
extern uint64_t g_z80poll_yields;           // yields at site 4
extern uint64_t g_z80poll_fallback_hits;    // mailbox polls answered $00
extern uint32_t s_z80np_addr;               // no-progress guard: last Z80 RAM address read
extern uint64_t s_z80np_mark;               // Z80 progress counter at that read
extern int32_t s_z80np_streak;              // reads in a row without progress
extern uint64_t g_z80poll_service_fallback_hits; // reads answered $00 by the no-progress guard
extern uint64_t g_z80poll_unscheduled_reads;     // Z80 RAM reads outside any chunk or handler
extern uint64_t s_z80_sync_calls;           // Z80 catch-ups asked for inside handlers
extern uint64_t s_z80_sync_runs;            // of those, runs of the Z80
extern uint64_t s_z80_sync_cycles;          // Z80 cycles they ran
extern uint64_t s_z80_sync_halted;          // catch-ups of a held or bus-requested Z80
extern uint64_t s_z80_sync_halted_cycles;   // Z80 cycles skipped by them
extern uint64_t s_z80_sync_capped;          // runs bounded by the line cap, not the 68000
