// Resume mode: a loaded state whose parked call chain is not the live one goes on from its saved
// PC on the interpreter floor (the wait's continuation, or the instruction a yield left undone). A JSR/BSR to a translated routine calls it natively, an RTS that
// pops past the resume entry continues on the floor at the popped address, the wait for VINT
// parks as native code does, and every instruction charges what its translation charges (an RTS
// returning into a translated call site also that call's cycles, which native code charges once
// the callee has returned).
#pragma once
#include <cstdint>

extern uint32_t s_resume_floor_pc;          // nonzero: the restarted game fiber ends its wait, then resumes here
extern int32_t s_resume_active;             // the game fiber runs the resume floor
extern uint64_t g_resume_insns;             // instructions the floor ran in resume mode
extern uint64_t g_resume_frames;            // frames run with the floor in resume mode (closed spans)

// resume_floor.cpp
[[noreturn]] void glue_resume_floor(uint32_t pc); // the game fiber's body in resume mode
void glue_resume_note_frame();              // after each frame: counts it while resume mode runs
void glue_resume_stop();                    // the fiber is restarted: resume mode ends
void glue_resume_report();                  // "[resume] ..." at the end of a run that resumed
uint64_t glue_resume_frames();              // frames in resume mode so far

// fiber.cpp
int glue_resume_game_fiber(uint32_t pc);    // restart the game fiber in place keeping the loaded state; 1 ok
bool glue_resume_possible(uint32_t yield_site, int handler_running); // a park the floor can resume from
