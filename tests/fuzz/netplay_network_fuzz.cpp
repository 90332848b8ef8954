// The netplay network settings file ("saves/netplay/network settings" in the data folder): the
// lobby address and the preferred address and port the dialogs start from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_network.h"
#include "settings/host_paths.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        g_data_dir = fuzz_dir() + "/";
        std::filesystem::create_directories(fuzz_dir() + "/saves/netplay");
        return true;
    }();
    (void)ready;
    fuzz_write("saves/netplay/network settings", data, size);
    auto m = std::make_unique<LauncherModel>();
    std::memset(m.get(), 0, sizeof *m);
    np_load_network_settings(m.get());
    // Every value the dialogs draw stays a terminated string of its field.
    if (!std::memchr(m->lobby_url, 0, sizeof m->lobby_url) || !std::memchr(m->preferred_ip, 0, sizeof m->preferred_ip) ||
        !std::memchr(m->preferred_port, 0, sizeof m->preferred_port))
        std::abort();
    return 0;
}
