// The launcher's ROM verdict: the image read in blocks, a copier header skipped where the console
// has one, digested and matched. The first byte picks the host (the Genesis, or one whose images
// carry a 512-byte header) and the rest is the image.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "launcher/launcher_model.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/launcher/model_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    LauncherHostDesc d = genesis_desc();
    if (data[0] & 1) {
        d.console_name = "SUPER NINTENDO";
        d.console_id = "snes";
        d.title = "A header host";
    }
    LauncherSettingsRecord s = genesis_settings();
    auto m = std::make_unique<LauncherModel>();
    launcher_model_init(m.get(), &s, &d, "");
    const std::string path = fuzz_write("image.bin", data + 1, size - 1);
    launcher_model_set_rom(m.get(), path.c_str());
    return 0;
}
