// Crash reports: the 68000 state, a guest stack walk named by an optional symbol table, written
// to standard error and appended to "last_error.log" in the data folder before a fatal exit.
#pragma once
#include <cstdint>
#include <cstdio>

struct CrashSymbol {
    uint32_t address;                       // guest address
    char* name;                             // owned, zero-terminated
};

extern CrashSymbol* s_symbols;              // sorted by address
extern int s_symbol_count;                  // entries in s_symbols
extern void (*crash_report_pre_exit_hook)(); // set by console capture; hands the streams back

void crash_report_load_symbols(const char* rom_path); // "annotations_from_disasm.csv" beside the ROM
int format_addr(char* buf, uint32_t address);  // "$%06X name+off" into 128 bytes; snprintf result
void crash_report_dump(FILE* out, const char* reason, int address, int is_write, uint64_t frame); // the report
void crash_report_dump_persistent(const char* reason, int address, int is_write, uint64_t frame); // stderr and last_error.log
const char* crash_report_log_path();        // where last_error.log is appended
