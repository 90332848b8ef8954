// Limits on the game image and its path that the runner, its ROM-path cache and the launcher share.
#pragma once
#include <cstddef>

constexpr size_t kRomPathMax = 599;          // characters of the launcher's and the cache's ROM path fields
constexpr size_t kRomCfgBufferSize = 600;    // rom-KTB.cfg buffers: a path of kRomPathMax and its end
constexpr long kRomFileMaxBytes = 8l << 20;  // larger files are not read at all
