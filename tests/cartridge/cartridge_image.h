// The built cartridge image and its symbol file, read once per test process.
#pragma once
#include <cstdint>
#include <string>

const std::string& cartridge_image();       // bytes of build/cartridge/gridholt.bin ("" when missing)
std::string cartridge_image_path();         // its path
uint32_t cartridge_symbol(const char* name); // a label's address from annotations_from_disasm.csv, 0 if absent
inline uint32_t image_word(const std::string& img, uint32_t a) {
    return static_cast<uint32_t>(static_cast<uint8_t>(img[a]) << 8 | static_cast<uint8_t>(img[a + 1]));
}
inline uint32_t image_long(const std::string& img, uint32_t a) { return image_word(img, a) << 16 | image_word(img, a + 2); }
