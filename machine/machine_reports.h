// The end-of-run reports of the machine's counters, on standard error: the stage report with the
// Z80's step line, the Z80 catch-ups, and the native share of each processor's instructions.
#pragma once
#include <cstdint>

void print_stage_report(uint64_t frames);   // stage, unit, path-audit (diagnostics/stage_report.h) and Z80 step report
void report_z80_sync();                     // the "[Z80-SYNC]" line
void report_native_instruction_share();     // the two "[NATIVE-SHARE]" lines (atexit)
