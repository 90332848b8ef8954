// Feedback replay reports played back (--replay-diagnostic): the text, then after a line "--sav--"
// the ".sav" attachment. "@BUILD@@" and "@ROMCRC@" in the text stand for this build's fingerprint and
// the cartridge's CRC, so that inputs get past the header to the history and the attachments. Each
// input also cuts a report recorded here at a place it picks: a cut report must stop as incomplete,
// never as a divergence (the machine starts each play from one state, so a whole report matches).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diagnostics/build_identity.h"
#include "generated/game_identity.h"
#include "host/sim_step.h"
#include "machine/machine.h"
#include "persist/feedback_replay.h"
#include "persist/runner_state.h"
#include "settings/app_config.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int kPlayedTicks = 32;    // a report mutated from a recorded one plays on while it matches
constexpr int kRecordedTicks = 6;   // the report the cuts are taken from

void replace_all(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

size_t boot_sram_size() { return g_machine.bus.battery_present ? g_machine.bus.battery_size : 0; }

// The machine back at the one state every play starts from.
void restart_machine() {
    const std::vector<uint8_t>& state = fuzz_state_image();
    if (!runner_load_state_bytes(state.data(), state.size(), "fuzz start")) std::abort();
}

// Plays the report at path from the start state, at most ticks ticks; 1 when it reached its end.
int play(const std::string& path, int ticks) {
    genesis_replay_reset();
    restart_machine();
    int finished = 0;
    if (genesis_replay_init(fuzz_dir().c_str(), path.c_str(), kGameImageCrc32, kGameImageBytes, nullptr,
                            boot_sram_size(), 0)) {
        SimInput input{};
        for (int tick = 0; tick < ticks && genesis_replay_begin(&input); ++tick) {
            genesis_sim_step(&input, nullptr, nullptr);
            genesis_replay_checkpoint();
        }
        finished = genesis_replay_finished();
    }
    if (genesis_replay_diverged()) finished = -1;
    genesis_replay_shutdown();
    genesis_replay_reset();
    return finished;
}

struct Recorded {
    std::string text, sav;
};

// A report of a few ticks recorded from the start state, played back whole once to be sure it matches.
const Recorded& recorded() {
    static Recorded r;
    if (!r.text.empty()) return r;
    const std::string base = fuzz_dir() + "/recorded";
    if (mkdir(base.c_str(), 0700) != 0) std::abort();
    setenv("GENESIS_REPLAY_RECORD", "1", 1);
    g_app_config.replay_diagnostics = 1;
    genesis_replay_reset();
    restart_machine();
    if (!genesis_replay_init(base.c_str(), nullptr, kGameImageCrc32, kGameImageBytes, g_machine.bus.battery,
                             boot_sram_size(), 0))
        std::abort();
    SimInput input{};
    for (int tick = 0; tick < kRecordedTicks; ++tick) {
        input.pads[0] = static_cast<uint16_t>(tick & 1 ? 0x80 : 0);
        if (!genesis_replay_begin(&input)) std::abort();
        genesis_sim_step(&input, nullptr, nullptr);
        genesis_replay_checkpoint();
    }
    genesis_replay_shutdown();
    genesis_replay_reset();
    setenv("GENESIS_REPLAY_RECORD", "0", 1);
    const std::string report = base + "/logs/KTB-feedback.replay";
    FILE* f = std::fopen(report.c_str(), "rb");
    FILE* g = std::fopen((report + ".sav").c_str(), "rb");
    if (!f || !g) std::abort();
    for (int c; (c = std::fgetc(f)) != EOF;) r.text += static_cast<char>(c);
    for (int c; (c = std::fgetc(g)) != EOF;) r.sav += static_cast<char>(c);
    std::fclose(f);
    std::fclose(g);
    const std::string path = fuzz_write("whole.replay", reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
    fuzz_write("whole.replay.sav", reinterpret_cast<const uint8_t*>(r.sav.data()), r.sav.size());
    fuzz_write("whole.replay.mods.txt", reinterpret_cast<const uint8_t*>("(none)\n"), 7);
    if (r.text.empty() || play(path, kRecordedTicks + 1) != 1) {
        std::fputs("the recorded report does not play back whole: the cut check would check nothing\n", stderr);
        std::abort();
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_boot_machine();
    const Recorded& whole = recorded();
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
    play(path, kPlayedTicks);

    // The recorded report cut where the input's bytes say, its sidecar whole.
    uint32_t at = 0x811C9DC5u;
    for (size_t i = 0; i < size; ++i) at = (at ^ data[i]) * 0x01000193u;
    const std::string cut_text = whole.text.substr(0, at % whole.text.size());
    const std::string cut_path = fuzz_write("cut.replay", reinterpret_cast<const uint8_t*>(cut_text.data()), cut_text.size());
    fuzz_write("cut.replay.sav", reinterpret_cast<const uint8_t*>(whole.sav.data()), whole.sav.size());
    fuzz_write("cut.replay.mods.txt", reinterpret_cast<const uint8_t*>("(none)\n"), 7);
    if (play(cut_path, kRecordedTicks + 1) != 0) {
        std::fprintf(stderr, "a report cut after %zu of its %zu bytes did not stop as incomplete\n", cut_text.size(),
                     whole.text.size());
        std::abort();
    }
    return 0;
}
