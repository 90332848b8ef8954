// The crash reports' symbol file, read from beside the ROM.
#include <cstddef>
#include <cstdint>

#include "diagnostics/crash_report.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write("annotations_from_disasm.csv", data, size);
    const std::string rom = fuzz_dir() + "/rom.bin";
    crash_report_load_symbols(rom.c_str());
    return 0;
}
