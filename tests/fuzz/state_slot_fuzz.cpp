// Quick slots: the slot listing reads each slot's thumbnail (magic and stamp checked), then slot 1
// is loaded through its path. The first byte picks which file the rest of the input becomes; with
// bit 1 the slot holds a real state with one body byte changed (offset and xor from the next five
// bytes) and the checksum left as it was, and its load must be refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "persist/local_states.h"
#include "persist/runner_state.h"
#include "persist/runner_state_file.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz_boot_machine();
    const std::vector<uint8_t>& good = fuzz_state_image();
    const bool thumb = data[0] & 1;
    const bool damaged = (data[0] & 2) && size >= 6;
    if (damaged) {
        std::vector<uint8_t> file = good;
        uint32_t at;
        std::memcpy(&at, data + 1, 4);
        file[kStateOffCpu + at % (file.size() - kStateOffCpu)] ^= data[5] | 1;
        fuzz_write("native_save_1.bin", file.data(), file.size());
        if (thumb) fuzz_write("native_save_1.thumb", data + 6, size - 6);
    } else {
        fuzz_write("native_save_1.bin", thumb ? good.data() : data + 1, thumb ? good.size() : size - 1);
        if (thumb) fuzz_write("native_save_1.thumb", data + 1, size - 1);
    }
    refresh_slots();
    if (runner_load_state_file(local_states_slot_path(1, false).c_str()) && damaged) std::abort();
    return 0;
}
