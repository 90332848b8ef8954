#include "persist/runner_sram.h"

#include "machine/machine.h"

int s_sram_active = 0;
uint64_t s_sram_hash = 0;
int s_sram_dirty = 0;
uint32_t s_sram_dirty_at = 0;

namespace {
constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;
}  // namespace

uint64_t sram_content_hash() {
    uint64_t h = kFnvOffset;
    const GenesisBus& bus = g_machine.bus;
    if (!bus.battery_present) return h;
    for (uint32_t i = 0; i < bus.battery_size && i < sizeof bus.battery; ++i) {
        h ^= bus.battery[i];
        h *= kFnvPrime;
    }
    return h;
}

// Battery-save files are not part of this build yet: the battery RAM never becomes active, so
// there is no pending store to complete and nothing to write.
void runner_sram_complete() {}

void runner_sram_flush() { s_sram_dirty = 0; }
