// The launcher's automation script (the text of WYX_SCRIPT): split into commands and each stepped over a model
// and a window-less platform record, as the launcher's frame loop steps them. The path-taking
// commands (shot:, media:, resource-import:, ...) run in the scratch folder, the working folder of
// this process: the script's paths are made relative and lose their "..", so none leaves it.
#include <SDL.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/platform.h"
#include "launcher/script_driver.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/launcher/model_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::abort();  // key names need the keymap
        if (chdir(fuzz_dir().c_str()) != 0) std::abort();
        return true;
    }();
    (void)ready;
    const std::string script = fuzz_confine_paths(
        std::string(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size)));
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    LauncherPlatform p{};
    p.event_scale = 1.0f;
    launcher_script_load_text(script.c_str());
    for (int i = 0; i < 256 && launcher_script_active(); ++i) {
        if (launcher_debug_step_impl(&p, m.get())) break;
        m->action = kActionNone;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    launcher_script_load_text(nullptr);
    fuzz_clear_dir();
    return 0;
}
