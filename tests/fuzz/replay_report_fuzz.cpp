// Feedback replay reports played back (--replay-diagnostic): the text, then after a line "--sav--"
// the ".sav" attachment. "@BUILD@@" and "@ROMCRC@" in the text stand for this build's fingerprint and
// the cartridge's CRC, so that inputs get past the header to the history and the attachments. Each
// input also cuts a report recorded here at a place it picks: a cut report must stop as incomplete,
// never as a divergence.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "diagnostics/build_identity.h"
#include "settings/game_identity.h"
#include "host/sim_step.h"
#include "guest/guest_state.h"
#include "persist/feedback_replay.h"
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

// Plays the report at path, at most ticks ticks: 1 when it reached its end, -1 at a divergence.
int play(const std::string& path, int ticks) {
    genesis_replay_reset();
    int result = 0;
    if (genesis_replay_init(fuzz_dir().c_str(), path.c_str(), kGameImageCrc32, kGameImageBytes, nullptr,
                            boot_sram_size(), 0)) {
        SimInput input{};
        for (int tick = 0; tick < ticks && genesis_replay_begin(&input); ++tick) {
            genesis_sim_step(&input, nullptr, nullptr);
            genesis_replay_checkpoint();
        }
        result = genesis_replay_finished();
    }
    if (genesis_replay_diverged()) result = -1;
    genesis_replay_shutdown();
    genesis_replay_reset();
    return result;
}

// Records a report of a few ticks at path.
void record(const std::string& folder) {
    setenv("GENESIS_REPLAY_RECORD", "1", 1);
    g_app_config.replay_diagnostics = 1;
    genesis_replay_reset();
    if (mkdir(folder.c_str(), 0700) != 0 ||
        !genesis_replay_init(folder.c_str(), nullptr, kGameImageCrc32, kGameImageBytes, g_machine.bus.battery,
                             boot_sram_size(), 0))
        _exit(2);
    genesis_replay_setup_done();
    SimInput input{};
    for (int tick = 0; tick < kRecordedTicks; ++tick) {
        input.pads[0] = static_cast<uint16_t>(tick & 1 ? 0x80 : 0);
        if (!genesis_replay_begin(&input)) _exit(2);
        genesis_sim_step(&input, nullptr, nullptr);
        genesis_replay_checkpoint();
    }
    genesis_replay_shutdown();
}

// A machine only replays what was recorded on it when both start from the same moment: the cut
// reports are played in children of a process kept at the booted machine, which recorded the report
// in a child of its own first. One byte a request: 'c' plays cut.replay; the answer is the play's
// result plus one ('0' a divergence, '1' stopped short, '2' played whole).
struct Zygote {
    int request = -1, answer = -1;
};

// One byte through a pipe, again after a signal (the fuzzer's timer interrupts every second).
bool put_byte(int fd, char c) {
    ssize_t n;
    while ((n = write(fd, &c, 1)) < 0 && errno == EINTR) {}
    return n == 1;
}

bool get_byte(int fd, char* c) {
    ssize_t n;
    while ((n = read(fd, c, 1)) < 0 && errno == EINTR) {}
    return n == 1;
}

char in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) _exit(body());
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? static_cast<char>('0' + WEXITSTATUS(status)) : 'x';
}

const Zygote& zygote() {
    static Zygote z;
    if (z.request >= 0) return z;
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) std::abort();
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        close(to[1]);
        close(from[0]);
        const std::string folder = fuzz_dir() + "/recorded";
        char got = in_child([&] {
            record(folder);
            return 0;
        });
        const std::string report = folder + "/logs/KTB-feedback.replay";
        if (got == '0') got = in_child([&] { return play(report, kRecordedTicks + 1) + 1; });
        if (got != '2' || std::rename(report.c_str(), (fuzz_dir() + "/whole.replay").c_str()) != 0 ||
            std::rename((report + ".sav").c_str(), (fuzz_dir() + "/whole.replay.sav").c_str()) != 0)
            got = 'x';
        if (!put_byte(from[1], got)) _exit(1);
        for (char c; get_byte(to[0], &c);) {
            const char result = in_child([] { return play(fuzz_dir() + "/cut.replay", kRecordedTicks + 1) + 1; });
            if (!put_byte(from[1], result)) break;
        }
        _exit(0);
    }
    close(to[0]);
    close(from[1]);
    z.request = to[1];
    z.answer = from[0];
    char ready = 0;
    if (!get_byte(z.answer, &ready) || ready != '2') {
        std::fputs("the recorded report does not play back whole: the cut check would check nothing\n", stderr);
        std::abort();
    }
    return z;
}

std::string read_all(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_boot_machine();
    const Zygote& z = zygote();
    static const std::string whole = read_all(fuzz_dir() + "/whole.replay");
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
    const std::string cut_text = whole.substr(0, at % whole.size());
    fuzz_write("cut.replay", reinterpret_cast<const uint8_t*>(cut_text.data()), cut_text.size());
    const std::string sav_whole = read_all(fuzz_dir() + "/whole.replay.sav");
    fuzz_write("cut.replay.sav", reinterpret_cast<const uint8_t*>(sav_whole.data()), sav_whole.size());
    char result = 0;
    if (!put_byte(z.request, 'c') || !get_byte(z.answer, &result) || result != '1') {
        std::fprintf(stderr, "a report cut after %zu of its %zu bytes did not stop as incomplete (%c)\n",
                     cut_text.size(), whole.size(), result);
        std::abort();
    }
    return 0;
}
