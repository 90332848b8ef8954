// Runtime evidence: guest addresses of code the translated routines did not cover (dispatch misses,
// code the interpreter floor ran, interior-label misses, declined floor runs), one set per file row,
// each entry with a comment telling when it was first seen; kept per build across launches in
// "<base>.toml" files in the data folder (else the executable's folder).
#pragma once
#include <cstdint>
#include <string>

enum EvidenceRow : int {
    kEvidenceDispatchMisses = 0,            // dispatch_misses
    kEvidenceFloorCoverage = 1,             // floor_coverage
    kEvidenceInteriorLabels = 2,            // interior_label_misses
    kEvidenceFloorUnsafe = 3,               // floor_unsafe
    kEvidenceRows = 4,
};

extern bool g_evidence_fresh;              // --fresh-evidence, set by the host before the machine's reset
void runtime_evidence_init();               // loads the files of this build (once, at machine reset); flushes at exit
int runtime_evidence_add(int row, uint32_t address, uint64_t frame, const char* text); // 1 when the 24-bit address was new
void runtime_evidence_sync(int row);        // ask for the row's file to be written when it changed
void floor_record_coverage(uint32_t address, uint32_t entry, uint64_t frame); // an address the floor ran for a missed entry (below $100000)
void runtime_evidence_pump();               // once per guest frame: counts it, folds and starts writes, periodic rewrite
void runtime_evidence_flush();              // final synchronous write of every changed file; stops the writer

extern double (*g_evidence_clock)();        // seconds (monotonic) timing the periodic rewrite

// The sets as recorded (reports and tests)
int runtime_evidence_count(int row);        // entries of a row
uint32_t runtime_evidence_address(int row, int index); // entry address in insertion order
const char* runtime_evidence_comment(int row, int index); // its comment ("" when none)
unsigned runtime_evidence_requested();      // rows asked to be written and not yet handed to a writer (bit n = row n)
int runtime_evidence_dirty(int row);        // the row's file is older than its set
std::string runtime_evidence_path(int row); // the row's file
