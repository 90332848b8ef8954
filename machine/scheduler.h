// Frame scheduler: one video frame of 262 lines, each a chunk of the game fiber, the due
// interrupts, a span of the Z80 and the line's rows for the pixel sinks.
#pragma once
#include <cstdint>

#include "guest/line_clock.h"
#include "vdp/vdp_render.h"

constexpr int kLinesPerFrame = 262;
constexpr uint32_t kMasterClocksPerLineSched = 3420;
constexpr int32_t kChunkCycles = 488;            // 68000 cycles per line (master / 7)
constexpr int32_t kZ80LineCycles = 228;          // Z80 cycles per line (master / 15)
constexpr int kActiveLinesV28 = 224;
constexpr int kActiveLinesV30 = 240;

extern int32_t s_state_parked;              // lines give the game no chunk (only a restored state sets it)

// scheduler.cpp
void machine_run_frame_ex(GenesisArgbRowFn sink, void* ctx, const GenesisRowProducer* producer); // one frame
