// config.ini of the hosts that keep one (SUPER NINTENDO, NINTENDO WII), read into the settings
// record with every row gate open. The first byte picks the console.
#include <cstddef>
#include <cstdint>

#include "launcher/config_ini_settings.h"
#include "launcher/launcher_model.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/launcher/model_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const int32_t kResolutions[] = {1, 2, 3, 4};
    LauncherHostDesc d = genesis_desc();
    d.console_name = data[0] & 1 ? "NINTENDO WII" : "SUPER NINTENDO";
    d.bindings_in_settings = d.host_shortcut_editor = d.shader_supported = d.frame_blend_supported = 1;
    d.vsync_supported = d.renderer_choice = d.msu1_supported = d.run_ahead_supported = 1;
    d.aspect_supported = data[0] & 2 ? 1 : 0;  // the Wii's view mode only shows without aspects
    d.view_mode_count = 3;
    d.resolution_values = kResolutions;
    d.resolution_count = 4;
    const std::string path = fuzz_write("config.ini", data + 1, size - 1);
    LauncherSettingsRecord rec = genesis_settings();
    launcher_config_ini_read(path.c_str(), d, &rec);
    return 0;
}
