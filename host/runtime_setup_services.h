// Services of other modules that the window, audio and run-time set-up and the end of the run call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "persist/local_states.h"
#include "persist/rb_state.h"
#include "persist/state_writer.h"

struct HitchRing;

// Persistence: hold-to-load, state slots and rewind, rollback blobs, feedback replay, state hash
void genesis_load_hold_cancel();            // clears the hold-to-load record
extern int s_load_key;                      // key that started a keyboard hold; 0 none
extern int s_load_hold_focused;             // window has input focus

// Diagnostics
extern char s_stage_renderer[48];           // renderer name for the stage report
void runtime_evidence_flush();              // writes the evidence files now
int host_timing_dump_requested();           // GENESIS_HOST_TIMING_DUMP asks for the host timing report
void host_timing_dump(const HitchRing* ring, FILE* out); // the host timing report from the hitch ring
