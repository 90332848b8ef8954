// The launcher's entry as the host shell calls it.
#pragma once

constexpr int kLauncherQuit = 1;       // left without playing: the runner exits with code 0
constexpr int kLauncherNoChoice = 2;   // closed without choosing a ROM

struct LauncherContext {
    int active;                 // 1 while the launcher runs for this process
    char title[200];            // game title
    char rom_path[600];         // prefilled ROM path
    char settings_path[600];    // settings.ini
    char rom_cfg_path[600];     // rom-KTB.cfg
};

extern LauncherContext s_launcher_ctx; // filled by the host before the call

// Runs the launcher; writes a chosen ROM into rom_slot (600 bytes). Any result but kLauncherQuit continues.
int run_vantor_launcher(const char* title, const char* prefill, char* rom_slot, const char* settings_path,
                        const char* rom_cfg_path);
