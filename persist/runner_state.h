// Save-state files and the paths the runner resolves for them.
#pragma once

constexpr int kRunnerPathBuffer = 512;

const char* resolve_runner_path(const char* path, char* buf); // absolute kept, else base folder + path (buf: 512 bytes)
int runner_save_state_file(const char* path);                  // 1 saved, 0 failed (one line printed)
int runner_load_state_file(const char* path);                  // non-zero when loaded; the machine is kept otherwise
