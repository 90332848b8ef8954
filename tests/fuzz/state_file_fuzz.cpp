// Save-state files through the runner's loader (--load-state, LOAD_STATE and the quick slots all
// load by path). The first byte picks the form: the input as the whole file, or the input as byte
// patches over a real state of the booted game (offset, xor) with an optional cut and, when asked,
// the body's checksum made right again, which reaches the checks behind the checksum. A body byte
// changed without the checksum made right must be refused, and a loaded state leaves registers a
// running 68000 can have: the target fails when either check goes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "machine/machine_rb.h"
#include "persist/runner_state.h"
#include "persist/runner_state_file.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz_boot_machine();
    std::vector<uint8_t> file;
    bool unsealed_change = false;  // a body byte differs from the real state and the checksum does not know
    if (data[0] & 1) {
        file = fuzz_state_image();
        size_t i = 1;
        if (data[0] & 2 && size >= 5) {
            uint32_t cut;
            std::memcpy(&cut, data + 1, 4);
            file.resize(cut % (file.size() + 1));
            i = 5;
        }
        for (; i + 5 <= size && !file.empty(); i += 5) {
            uint32_t at;
            std::memcpy(&at, data + i, 4);
            file[at % file.size()] ^= data[i + 4];
        }
        if (data[0] & 4 && file.size() > kStateOffCpu) {
            const uint32_t crc = static_cast<uint32_t>(
                crc32(0, file.data() + kStateOffCpu, static_cast<uInt>(file.size() - kStateOffCpu)));
            std::memcpy(file.data() + kStateOffCrc, &crc, 4);
        } else {
            const std::vector<uint8_t>& good = fuzz_state_image();
            unsealed_change = file.size() == good.size() &&
                              std::memcmp(file.data() + kStateOffCpu, good.data() + kStateOffCpu, file.size() - kStateOffCpu) != 0;
        }
    } else {
        file.assign(data + 1, data + size);
    }
    const std::string path = fuzz_write("native_save_1.bin", file.data(), file.size());
    const bool loaded = runner_load_state_file(path.c_str()) != 0;
    if (loaded && unsealed_change) std::abort();
    if (loaded && !cpu_image_valid(reinterpret_cast<const uint8_t*>(&g_cpu))) std::abort();
    return 0;
}
