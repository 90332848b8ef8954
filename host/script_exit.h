// The end of a run that the input script asked for (EXIT, or a failed assertion).
#pragma once
#include <cstdint>

// Reports, battery RAM persisted, every file finished, replay closed; returns the script's exit
// code, or 2 when a file could not be completed. `frame` is the pass in which the script asked to
// exit. The caller then runs the rest of the common teardown (end_of_run_release).
int host_script_exit(uint32_t frame, int code, bool benchmark);
