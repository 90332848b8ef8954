// The mod library's state.toml (the chosen packages, features, options and resources), read when a
// runtime starts over a mods folder that holds it and one installed package it can name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "mods/vmod.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr char kRom[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr char kManifest[] =
    "format_version = 1\nid = \"alpha\"\nversion = \"1.0.0\"\nname = \"alpha package\"\n\n"
    "[[target]]\ngame_id = \"KTB\"\nrom_sha256 = \"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\"\n\n"
    "[[feature]]\nid = \"fx\"\nname = \"Feature fx\"\ndescription = \"About fx\"\ndefault_enabled = false\n\n"
    "[[option]]\nfeature = \"fx\"\nid = \"speed\"\nlabel = \"Speed\"\ntype = \"integer\"\nmax = 9\ndefault = 1\n\n"
    "[[option]]\nfeature = \"fx\"\nid = \"mode\"\nlabel = \"Mode\"\ntype = \"choice\"\ndefault = \"a\"\n"
    "[[option.choice]]\nvalue = \"a\"\nlabel = \"A\"\n\n"
    "[[resource]]\nfeature = \"fx\"\nid = \"pack\"\nlabel = \"Pack\"\nrequired = false\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vmod_runtime* rt = [] {
        std::filesystem::create_directories(fuzz_dir() + "/packages/alpha/1.0.0");
        fuzz_write("packages/alpha/1.0.0/manifest.toml", reinterpret_cast<const uint8_t*>(kManifest), sizeof kManifest - 1);
        return vmod_create();
    }();
    if (!rt) return 0;
    fuzz_write("state.toml", data, size);
    vmod_initialize(rt, fuzz_dir().c_str(), "KTB", kRom);
    return 0;
}
