// Neutral stand-ins for the Z80 runtime where a test links the scheduler without it: the Z80's
// time advances without running it, as for a held Z80. The real runtime replaces them whenever
// it is linked in.
#include <cstdint>

int32_t z80_run_span(int32_t start, int32_t end);
void z80_apply_pending_reset();

__attribute__((weak)) int32_t z80_run_span(int32_t, int32_t end) { return end; }
__attribute__((weak)) void z80_apply_pending_reset() {}
__attribute__((weak)) uint64_t s_z80_progress = 0;
