// The sidecars a launcher start reads: rom.cfg and disc.cfg in the working folder (the first line
// names the image to start with, made to stay inside the scratch folder), and the BIOS file a host without its own check opens. The
// first byte picks the file the rest of the input becomes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/launcher/model_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        if (chdir(fuzz_dir().c_str()) != 0) std::abort();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    fuzz_clear_dir();
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 3) {
    case 0:
    case 1: {
        const char* name = data[0] % 3 ? "disc.cfg" : "rom.cfg";
        // The line names a file the reader opens: kept inside the scratch folder.
        const std::string text = fuzz_confine_paths(std::string(reinterpret_cast<const char*>(body), n));
        fuzz_write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        fuzz_write("image.bin", body, n < 64 ? n : 64);
        char out[1024];
        if (lm_try_cached_rom_name(name, out) && !std::memchr(out, 0, sizeof out)) std::abort();
        break;
    }
    default: {
        LauncherHostDesc d = genesis_desc();
        d.bios_required = 1;
        LauncherSettingsRecord s = genesis_settings();
        auto m = std::make_unique<LauncherModel>();
        launcher_model_init(m.get(), &s, &d, "");
        const std::string bios = fuzz_write("bios.bin", body, n);
        launcher_model_request_bios_path(m.get(), bios.c_str());
        launcher_model_refresh_bios_status(m.get());
        break;
    }
    }
    return 0;
}
