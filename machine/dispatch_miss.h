// Dispatch misses: guest addresses without a translated routine. Code there may run on the
// interpreter floor in a capsule whose result the native caller can accept; code that cannot is
// declined, blacklisted and reported once, and every case is kept as runtime evidence.
#pragma once
#include <cstdint>

constexpr uint32_t kFloorBlacklistSize = 2048;
constexpr uint32_t kMissReportSlots = 64;

extern int32_t s_in_floor;                          // 1 while a capsule runs
extern uint32_t s_floor_bl[kFloorBlacklistSize];    // declined miss addresses
extern uint32_t s_floor_bl_count;
extern uint64_t g_miss_count_any;                   // every miss, counted
extern uint32_t g_miss_unique_addrs[kMissReportSlots]; // misses already reported
extern uint32_t g_miss_unique_count;
extern uint32_t s_interp_seen[kMissReportSlots];    // plain misses already recorded as evidence
extern uint32_t s_interp_seen_count;
extern uint64_t s_floor_unsafe_count;               // capsules declined as unsafe

int log_dispatch_miss_body(uint32_t address);       // 1 when code there ran to completion and holds its results
