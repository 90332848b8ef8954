// settings.ini: the runtime's records, the per-player input sections and the preloaded mod sections.
#include <cstddef>
#include <cstdint>

#include "settings/app_config.h"
#include "mods/preloaded_catalog.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("settings.ini", data, size);
    app_config_defaults();
    app_config_input_defaults();
    app_config_load(path.c_str());
    genesis_preloaded_mod_reset();
    genesis_preloaded_mod_initialize(path.c_str(), "KTB");
    return 0;
}
