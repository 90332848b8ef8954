// Input scripts (--input-script): the whole-file reader and its directive parser.
#include <cstddef>
#include <cstdint>

#include "host/input_script.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("script.txt", data, size);
    input_script_reset();
    input_script_load(path.c_str());
    input_script_reset();
    return 0;
}
