// Identity of the game image whose translated routines this build carries.
#pragma once
#include <cstdint>

inline constexpr uint32_t kGameImageCrc32 = 0x3681D050u;   // CRC-32 of the expected 1 MiB image (the bundled cartridge)
inline constexpr uint32_t kGameImageBytes = 1u << 20;
inline constexpr char kGameTitle[] = "Gridholt";
inline constexpr char kGameShortId[] = "KTB";
