// Save-state files and the paths the runner resolves for them.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kRunnerPathBuffer = 512;

// Absolute kept, else base folder + path in buf (512 bytes); null, with "path too long: ..." printed,
// when the joined path does not fit.
const char* resolve_runner_path(const char* path, char* buf);
int runner_write_screenshot_file(const char* path);            // the native picture as PNG; 0 or -1, reported on stderr
int runner_save_state_file(const char* path);                  // 1 saved, 0 failed (one line printed)
int runner_load_state_file(const char* path);                  // non-zero when loaded; the machine is kept otherwise
int runner_load_state_bytes(const uint8_t* bytes, size_t size, const char* name); // the same from memory
const char* runner_state_load_why();  // why the last refused load was refused: "<path> is damaged (checksum)"
// What a load does with a file whose parked chain is not the live one, whatever the live chain: the
// file image applied and the game restarted on the interpreter floor at its PC (the rollback probe's
// floor mode). 1 done; 0 refused, with the machine then to be put back by the caller.
int runner_state_resume_on_floor(const uint8_t* bytes, size_t size);
extern void (*g_runner_load_begins)(); // the host's hold-to-load stops a hold this load did not fire; null without one
