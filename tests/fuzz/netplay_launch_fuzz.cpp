// A netplay launch record (VANTOR_NETPLAY_LAUNCH names it): read through the launcher's entry as a
// back end hands it over, before any window, and answered in its ".status" file. The back end
// here takes any text; the first byte decides whether it settles a match.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/launcher.h"
#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/launcher/model_fixture.h"

namespace {

bool s_settles;

int apply(void*, const char* record, char* error, int error_size) {
    if (!record) std::abort();
    if (std::strlen(record) % 7 == 3) {
        std::snprintf(error, size_t(error_size), "refused: %.40s", record);
        return 1;
    }
    return 0;
}

int info(void*, NpLaunchRecord* out) {
    std::memset(out, 0, sizeof *out);
    out->enabled = s_settles;
    out->slot = 1;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    s_settles = data[0] & 1;
    static VantorLauncherCNetplayCallbacks np{};
    np.apply_launch_record = apply;
    np.launch_info = info;
    np.clear_launch = [](void*) {};
    np.last_error_code = [](void*) -> const char* { return "E_FUZZ"; };
    LauncherHostDesc d = genesis_desc();
    d.netplay = &np;
    const std::string record = fuzz_write("launch.record", data + 1, size - 1);
    const std::string settings = fuzz_dir() + "/settings.ini";
    setenv("VANTOR_NETPLAY_LAUNCH", record.c_str(), 1);
    const char* rom = nullptr;
    launcher_run_host(d, "game.bin", &rom, settings.c_str(), (fuzz_dir() + "/rom-cache.cfg").c_str());
    unsetenv("VANTOR_NETPLAY_LAUNCH");
    fuzz_clear_dir();
    return 0;
}
