// theme_game.ini: the game's colour overrides read by the launcher.
#include <cstddef>
#include <cstdint>

#include "theme/theme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ThemeOverrides out{};
    launcher_theme_game_parse(reinterpret_cast<const char*>(data), size, &out);
    return 0;
}
