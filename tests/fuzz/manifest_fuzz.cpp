// Mod manifests: the package library's reader and the preloaded catalog's reader, over one text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mods/package.h"
#include "mods/preloaded_catalog.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("manifest.toml", data, size);
    VantorMod::Package package;
    std::string error;
    VantorMod::read_manifest(path, package, &error);
    g_preloaded_manifest_folder = fuzz_dir();
    genesis_preloaded_mod_reset();
    genesis_preloaded_mod_manifest("manifest.toml", "KTB");
    return 0;
}
