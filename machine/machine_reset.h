// The one reset of the machine block at start-up, and the cartridge's battery-RAM window.
#pragma once
#include <cstddef>
#include <cstdint>

void machine_reset();                                                 // clear g_machine and g_z80, wire every callback
int machine_battery_from_header(const uint8_t* image, size_t len);    // battery window from the header; 1 when present
