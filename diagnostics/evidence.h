// Runtime evidence: guest addresses of code the translated routines did not cover (dispatch misses,
// code the interpreter floor ran, interior-label misses, declined floor runs), one set per file row,
// kept across the run with a comment telling when each was first seen.
#pragma once
#include <cstdint>

enum EvidenceRow : int {
    kEvidenceDispatchMisses = 0,            // dispatch_misses
    kEvidenceFloorCoverage = 1,             // floor_coverage
    kEvidenceInteriorLabels = 2,            // interior_label_misses
    kEvidenceFloorUnsafe = 3,               // floor_unsafe
    kEvidenceRows = 4,
};

void runtime_evidence_init();               // start recording (once, at machine reset)
int runtime_evidence_add(int row, uint32_t address, uint64_t frame, const char* text); // 1 when the 24-bit address was new
void runtime_evidence_sync(int row);        // ask for the row's file to be written when it changed
void floor_record_coverage(uint32_t address, uint32_t entry); // an address the floor ran for a missed entry (below $100000)

// The sets as recorded (reports and tests)
int runtime_evidence_count(int row);        // entries of a row
uint32_t runtime_evidence_address(int row, int index); // entry address in insertion order
const char* runtime_evidence_comment(int row, int index); // its comment ("" when none)
unsigned runtime_evidence_requested();      // rows asked to be written (bit n = row n)
