// launcher-window.ini: the launcher's logical window size, kept beside a config.ini host's settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "launcher/launcher.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("launcher-window.ini", data, size);
    int w = -1, h = -1;
    launcher_window_ini_read(path.c_str(), &w, &h);
    if (w <= 0 || h <= 0) std::abort();  // a size the window can take, from any file
    return 0;
}
