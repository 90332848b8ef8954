// Rollback sections of the execution state: "sched" (49 words of the scheduler, the glue, the
// chunk budget and the interpreter floor's resume point) and "exec" (the parked game fiber: its innermost native frame record, its saved
// context and the live part of its stack, put back into the same stack of the same process).
// Save: null destination gives the size needed now, else the bytes written or 0. Check: 1 when
// load would accept it, nothing changed. Load: 1 applied, 0 refused with nothing changed.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kSchedWords = 49;
constexpr size_t kSecSchedBytes = kSchedWords * 4;   // 196
constexpr size_t kExecHeadBytes = 12;                // frame record address and image length
constexpr size_t kExecImageHead = 112;               // image fields before the stack bytes
constexpr uint32_t kExecImageMagic = 0x46534E50;     // "PNSF"
constexpr uint32_t kExecImageVersion = 1;
constexpr size_t kExecStackSlack = 256;              // copied below the saved stack pointer

// glue_rb.cpp
size_t glue_rb_sched_save(uint8_t* dst, size_t cap);
int glue_rb_sched_check(const uint8_t* src, size_t len);
int glue_rb_sched_load(const uint8_t* src, size_t len);

// fiber_snapshot.cpp
size_t glue_rb_exec_save(uint8_t* dst, size_t cap);
int glue_rb_exec_check(const uint8_t* src, size_t len);
int glue_rb_exec_load(const uint8_t* src, size_t len);
// FNV-1a-64 from h over the yield site, the running flag, the resume PC and, innermost first, each
// native frame record's pending word and 24-bit target: what identifies the parked call chain.
uint64_t glue_exec_chain_digest(uint64_t h);
