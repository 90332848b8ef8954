// Battery RAM: the save file beside the data folder's other files, read at start-up (exactly the
// cartridge's battery size, anything else refused and the file kept).
#include <cstddef>
#include <cstdint>

#include "persist/runner_sram.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_boot_machine();
    fuzz_write("gridholt.srm", data, size);
    runner_sram_init_and_load(fuzz_rom_path().c_str());
    return 0;
}
