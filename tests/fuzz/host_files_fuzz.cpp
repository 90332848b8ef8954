// The host's small files: debug.ini and the ROM-path cache; the first byte picks the file.
#include <cstddef>
#include <cstdint>

#include "host/rom_image.h"
#include "host/runtime_setup.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string path = fuzz_write("small.ini", data + 1, size - 1);
    if (data[0] & 1) {
        DebugIni d{};
        debug_ini_read(path.c_str(), &d);
    } else {
        static char buf[kRomCfgBufferSize];
        rom_cfg_read(path.c_str(), buf);
    }
    return 0;
}
