// Each console's binding store reading its own file; the first byte picks the store.
#include <cstddef>
#include <cstdint>

#include "launcher/binding/stores.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // A one-byte input still reaches a reader, with an empty file.
    const std::string path = fuzz_write("binds.ini", data + 1, size - 1);
    launcher_binds_unload_stores();
    // The remainder picks the store: a first byte of 10 gives 4, keybinds_generic_setup, and 5
    // falls to default.
    switch (data[0] % 6) {
    case 0: gen_load_ini(path.c_str()); break;
    case 1: gb_load_prefs(path.c_str()); break;
    case 2: n64_load_file(path.c_str()); break;
    case 3: nes_kb_load_ini(path.c_str()); break;
    case 4: keybinds_generic_setup(path.c_str()); break;
    default: {
        // Static, so both tables keep their contents between inputs, while seen restarts at zero.
        static int32_t primary[kPsxKbPlayers][kPsxKbButtons], alternate[kPsxKbPlayers][kPsxKbButtons];
        uint32_t seen = 0;
        psx_kb_parse_ini(path.c_str(), primary, alternate, &seen);
        break;
    }
    }
    launcher_binds_unload_stores();
    return 0;
}
