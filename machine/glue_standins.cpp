// Neutral stand-ins for services of modules that are not part of this build yet: the Z80 runtime.
// Each is weak, so the real one replaces it once linked in; each goes away as soon as its module
// exists.
#include <cstdint>

int32_t z80_run_span(int32_t start, int32_t end);
void z80_apply_pending_reset();

// The Z80's time advances without running it, as for a held Z80.
__attribute__((weak)) int32_t z80_run_span(int32_t, int32_t end) { return end; }
__attribute__((weak)) void z80_apply_pending_reset() {}
__attribute__((weak)) uint64_t s_z80_progress = 0;
