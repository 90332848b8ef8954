// Whole-file reads of mod state, settings and images: only regular files, never a FIFO or device.
#pragma once
#include <cstdint>
#include <string>

namespace VantorMod {

// A regular file read whole onto text; false above limit bytes (0: no limit) or on any read failure.
bool read_regular_file(const std::string& path, uint64_t limit, std::string& text);

}  // namespace VantorMod
