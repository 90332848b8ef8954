// Battery RAM persistence as the frame loop and the end of the run see it.
#pragma once
#include <cstdint>

extern int s_sram_active;        // battery RAM is present and persisted
extern uint64_t s_sram_hash;     // content hash at the last check
extern int s_sram_dirty;         // changed since the last store
extern uint32_t s_sram_dirty_at; // frame of the last change

uint64_t sram_content_hash();    // FNV-1a-64 of the battery RAM (the offset basis when there is none)
void runner_sram_complete();     // completes a pending asynchronous store
void runner_sram_flush();        // stores the battery RAM now
