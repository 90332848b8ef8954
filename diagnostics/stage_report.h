// End-of-run reports of where the time went and how the Z80 was kept in step.
#pragma once
#include <cstdint>

void print_stage_report(uint64_t frames); // stage and unit report for the run's frame count
void report_z80_sync();                   // the "[Z80-SYNC]" line
