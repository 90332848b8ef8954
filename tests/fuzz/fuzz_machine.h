// The bundled cartridge booted through the runner's own set-up, for targets whose parser applies what
// it read to the live machine (state files, battery RAM, replay reports).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

void fuzz_boot_machine();                 // once per process; aborts when the cartridge cannot start
const std::string& fuzz_rom_path();       // the image's path in the scratch folder
const std::vector<uint8_t>& fuzz_state_image(); // a valid state file of the booted game
