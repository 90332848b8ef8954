// The game image: the ROM-path cache, loading, the identity check and the desktop file picker.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/rom_limits.h"

extern uint32_t g_rom_identity_crc32;        // CRC-32 of the verified image
extern int g_rom_identity_valid;             // 1 once the image passed the identity check

uint32_t rom_crc32(const uint8_t* data, size_t len);                 // zlib/PNG CRC-32
int rom_cfg_read(const char* path, char* buf);                       // buf holds kRomCfgBufferSize bytes; 1 when a path was read
bool load_rom(const char* path, std::vector<uint8_t>* image);        // whole file; false after printing why
bool rom_identity_check(const std::vector<uint8_t>& image, const char* title, uint32_t expected_crc); // prints the mismatch
void rom_identity_store(uint32_t crc32);                             // the verified identity, valid flag 1
bool rom_pick_with_desktop_dialog(std::string* path);                // zenity, kdialog, qarma, osascript in turn
