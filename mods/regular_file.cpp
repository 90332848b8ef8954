/*
 * Passes whole-file reads to outside_file_read, turning limit 0 into SIZE_MAX and appending to
 * text only on success.
 */
#include "mods/regular_file.h"

#include <cstdint>

#include "files/outside_file.h"

namespace VantorMod {

bool read_regular_file(const std::string& path, uint64_t limit, std::string& text) {
    std::string body, why;
    if (!outside_file_read(path.c_str(), limit ? static_cast<size_t>(limit) : SIZE_MAX, &body, &why)) return false;
    text += body;
    return true;
}

}  // namespace VantorMod
