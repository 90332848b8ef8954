// Runtime evidence files (TOML): the reader behind the per-build evidence rows.
#include <cstddef>
#include <cstdint>

#include "diagnostics/evidence_store.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("dispatch_misses.toml", data, size);
    EvidenceFile f{"dispatch_misses", "dispatch_miss", "functions", "extra", "Dispatch misses.", "Validate."};
    EvidenceHeader h;
    read_file(path, f, &h);
    return 0;
}
