// The ROM image: the loader's checks and the identity check over whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/game_identity.h"
#include "host/rom_image.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("rom.bin", data, size);
    std::vector<uint8_t> image;
    if (load_rom(path.c_str(), &image)) rom_identity_check(image, kGameTitle, kGameImageCrc32);
    return 0;
}
