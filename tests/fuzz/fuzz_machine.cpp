/*
 * Boots the bundled cartridge from a copy in the scratch folder, steps it 30 frames on a zeroed
 * input and keeps the state bytes taken then. Both accessors return empty values until
 * fuzz_boot_machine has run.
 */
#include "tests/fuzz/fuzz_machine.h"

#include <cstdio>
#include <cstdlib>

#include "settings/host_paths.h"
#include "host/rom_image.h"
#include "host/run_options.h"
#include "host/runtime_setup.h"
#include "host/sim_step.h"
#include "persist/runner_state_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string s_rom_path;
std::vector<uint8_t> s_state;

}  // namespace

void fuzz_boot_machine() {
    // A non-empty path doubles as the mark that the boot was done.
    if (!s_rom_path.empty()) return;
    // Called for its side effect: it points GENESIS_USER_DIR at the scratch folder before
    // host_paths_init runs.
    fuzz_dir();
    setenv("GENESIS_REPLAY_RECORD", "0", 1);
    setenv("GENESIS_CONSOLE_CAPTURE", "0", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!host_paths_init("/proc/self/exe")) std::abort();
    std::vector<uint8_t> image;
    if (!load_rom(GRIDHOLT_BINARY_DIR "/cartridge/gridholt.bin", &image)) std::abort();
    s_rom_path = fuzz_write("gridholt.bin", image.data(), image.size());
    RunOptions opts{};
    if (runtime_setup(image, s_rom_path, opts) != 0) std::abort();
    SimInput input{};
    for (int f = 0; f < 30; ++f)
        if (genesis_sim_step(&input, nullptr, nullptr) != 1) std::abort();
    if (!runner_state_bytes(&s_state)) std::abort();
}

const std::string& fuzz_rom_path() { return s_rom_path; }
const std::vector<uint8_t>& fuzz_state_image() { return s_state; }
