// The run after the ROM check: window and audio set-up, machine reset, the frame loop and the end of run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Runs the game from the verified image; the process exit code.
int host_run_session(std::vector<uint8_t>& image, const std::string& rom_path);
