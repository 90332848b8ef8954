// The dispatch table: every translated routine by guest address, sorted, ended by a zero row.
#pragma once
#include <cstdint>

#include "machine/calls.h"

struct DispatchRow {
    uint32_t address;                       // guest address of the routine's first instruction
    uint32_t zero;                          // always 0
    GuestRoutine routine;                   // func_XXXXXX; null only in the end row
};
static_assert(sizeof(DispatchRow) == 16);

// Emitted with the translated routines (generated/dispatch_table.cpp): the sorted rows followed by
// one all-zero row, and the number of rows including that end row.
extern const DispatchRow s_dispatch_table[]; // rows sorted by address, then the zero row
extern const uint32_t s_dispatch_table_rows; // rows including the zero row

int dispatch_table_install(const DispatchRow* rows, uint32_t total_rows); // check and use a table; 0 when malformed
uint32_t dispatch_table_count();            // routine rows of the table in use (end row excluded)
GuestRoutine dispatch_lookup(uint32_t address); // routine starting at the 24-bit address, or null
const DispatchRow* dispatch_row_at_or_below(uint32_t address); // last row whose address is <= address, or null
