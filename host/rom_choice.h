// Where the ROM path comes from: the command line, the ROM-path cache, the launcher or a desktop picker.
#pragma once
#include <string>

struct RunOptions;

constexpr int kRomChosen = -1; // host_choose_rom: go on with the path

// The launcher decision; kRomChosen with *rom set, or the process exit code after printing why.
int host_choose_rom(const RunOptions& o, const char* argv0, std::string* rom);
