// Feedback replay reports played back (--replay-diagnostic): the text, then after a line "--sav--"
// the ".sav" attachment. "@BUILD@@" and "@ROMCRC@" in the text stand for this build's fingerprint and
// the cartridge's CRC, so that inputs get past the header to the history and the attachments.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "diagnostics/build_identity.h"
#include "generated/game_identity.h"
#include "host/sim_step.h"
#include "persist/feedback_replay.h"
#include "machine/machine.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void replace_all(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_boot_machine();
    std::string text(reinterpret_cast<const char*>(data), size), sav;
    const size_t cut = text.find("\n--sav--\n");
    if (cut != std::string::npos) {
        sav = text.substr(cut + 9);
        text.resize(cut + 1);
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", genesis_build_exe_fingerprint());
    replace_all(text, "@BUILD@@", hex);
    std::snprintf(hex, sizeof hex, "%08x", kGameImageCrc32);
    replace_all(text, "@ROMCRC@", hex);
    const std::string path = fuzz_write("report.replay", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    fuzz_write("report.replay.sav", reinterpret_cast<const uint8_t*>(sav.data()), sav.size());
    genesis_replay_reset();
    if (genesis_replay_init(fuzz_dir().c_str(), path.c_str(), kGameImageCrc32, kGameImageBytes, nullptr,
                            g_machine.bus.battery_present ? g_machine.bus.battery_size : 0, 0)) {
        SimInput input{};
        for (int tick = 0; tick < 4 && genesis_replay_begin(&input); ++tick) {
            genesis_sim_step(&input, nullptr, nullptr);
            genesis_replay_checkpoint();
        }
    }
    genesis_replay_shutdown();
    genesis_replay_reset();
    return 0;
}
