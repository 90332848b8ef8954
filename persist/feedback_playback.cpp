// Feedback replay playback: re-runs a report tick by tick and stops at the first line it cannot
// reproduce or the first tick whose machine hashes differ from the recorded ones.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "diagnostics/build_identity.h"
#include "diagnostics/stage_report.h"
#include "machine/sim_input.h"
#include "persist/feedback_format.h"
#include "persist/feedback_state.h"
#include "files/outside_file.h"
#include "persist/rb_state.h"
#include "persist/replay_hash.h"
#include "persist/runner_sram.h"
#include "persist/runner_state.h"

namespace {

constexpr uint64_t kMaxCheckpoints = 1000000;
constexpr uint32_t kMaxPadBits = 0xfff;
constexpr int64_t kMaxColumns = 4096;

constexpr const char* kBadReport = "missing, damaged, wrong-ROM or different-build report";
constexpr const char* kBadHistory = "invalid checkpoint history";
constexpr const char* kBadLine = "invalid or unavailable replay checkpoint";
constexpr const char* kNoEnd = "incomplete report: no normal end marker (possible hang/crash)";
constexpr const char* kBadInputs = "invalid frame inputs or display policy";

bool size_at_most(FILE* f, uint64_t limit) {
    struct stat st{};
    return f && fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= limit;
}

// Whether any "H" line follows: an "S" line whose blob is missing after the last complete tick means
// the recording was cut off, not that the report is damaged.
bool tick_follows(FILE* f) {
    char line[kReplayEventLine];
    for (int r; (r = replay_read_line(f, line, sizeof line)) != 0;)
        if (r == -1 || (line[0] == 'H' && line[1] == ' ')) return true;
    return false;
}

// Both passes over the history: K numbers in sequence, then R numbers counted against them. A
// failure leaves the line at fault in s_fr.line.
bool read_history(long start) {
    char line[kReplayEventLine];
    uint64_t last = 0, at = s_fr.line;
    const auto fault = [&] {
        s_fr.line = at;
        return false;
    };
    // A line the report ends inside is the player's to name when it gets there.
    for (int r; (r = (++at, replay_read_line(s_fr.stream, line, sizeof line))) != 0 && r != kReplayLineCut;) {
        if (r < 0) return fault();
        ReplayFields f(line);
        uint64_t n = 0;
        if (line[0] != 'K' || !f.word("K") || !f.dec(&n, UINT64_MAX)) continue;
        if (n != last + 1 || n > kMaxCheckpoints) return fault();
        last = n;
    }
    s_fr.key_count = last;
    try {
        s_fr.keys.assign(static_cast<size_t>(last) + 1, ReplayKey{});
    } catch (...) {
        return false;
    }
    if (std::fseek(s_fr.stream, start, SEEK_SET) != 0) return false;
    at = s_fr.line;
    for (int r; (r = (++at, replay_read_line(s_fr.stream, line, sizeof line))) != 0 && r != kReplayLineCut;) {
        if (r < 0) return fault();
        ReplayFields f(line);
        uint64_t n = 0;
        if (line[0] != 'R' || !f.word("R") || !f.dec(&n, UINT64_MAX)) continue;
        if (n < 1 || n > s_fr.key_count || s_fr.keys[n].refs == UINT32_MAX) return fault();
        ++s_fr.keys[n].refs;
    }
    return !std::ferror(s_fr.stream) && std::fseek(s_fr.stream, start, SEEK_SET) == 0;
}

// Playback stops at the line being read, named in the message.
int stop(const char* reason) {
    char text[256];
    std::snprintf(text, sizeof text, "line %llu: %s", static_cast<unsigned long long>(s_fr.line), reason);
    replay_fail(text);
    return 0;
}

// A state attachment of the ".sav" sidecar that is cut off or does not match its checksum: the
// sidecar is named, with the line that points into it.
int stop_in_sidecar(bool cut) {
    const auto line = static_cast<unsigned long long>(s_fr.line);
    char text[256];
    if (cut) std::snprintf(text, sizeof text, "cut short: the state attachment of line %llu lies past its end", line);
    else std::snprintf(text, sizeof text, "damaged: the state attachment does not match its checksum on line %llu", line);
    replay_fail_in(".sav", text);
    return 0;
}

// The recorder's last line when it stopped short of the end: its reason is the playback's.
int stop_if_recording_stopped(const char* line) {
    const size_t n = std::strlen(kReplayStopMark);
    if (std::strncmp(line, kReplayStopMark, n) != 0 || !line[n]) return -1;
    char text[200];
    std::snprintf(text, sizeof text, "the recording stopped here: %.160s", line + n);
    return stop(text);
}

int next_line(char* line, size_t cap) {
    ++s_fr.line;
    return replay_read_line(s_fr.stream, line, cap);
}

bool take_checkpoint(uint64_t n) {
    if (n == 0 || n > s_fr.key_count || s_fr.keys[n].blob) return false;
    ReplayKey& k = s_fr.keys[n];
    if (k.refs == 0) return true; // nothing restores it: read past
    const size_t bound = genesis_rb_bound();
    if (s_fr.cache_bytes + bound > kReplayCacheMax) {
        replay_fail("playback checkpoint memory limit reached");
        return false;
    }
    uint8_t* blob = static_cast<uint8_t*>(std::malloc(bound));
    const size_t len = blob ? genesis_rb_save_untracked(blob, bound) : 0;
    if (!len) {
        std::free(blob);
        return false;
    }
    k.blob = blob;
    k.length = len;
    s_fr.cache_bytes += len;
    return true;
}

bool restore_checkpoint(uint64_t n) {
    if (n == 0 || n > s_fr.key_count) return false;
    ReplayKey& k = s_fr.keys[n];
    if (k.refs == 0 || !k.blob || !genesis_rb_load(k.blob, k.length)) return false;
    if (--k.refs == 0) {
        std::free(k.blob);
        k.blob = nullptr;
        s_fr.cache_bytes -= k.length;
        k.length = 0;
    }
    return true;
}

// "L": the recorded state file's bytes are loaded from memory.
int load_attachment() {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    ++s_fr.line;
    const int got = replay_read_snapshot(s_fr.stream, s_fr.states, &bytes, &size);
    if (got == kSnapshotDamaged) return stop_in_sidecar(false);
    if (got == kSnapshotCutLine) return stop(kReplayCutLine);
    // Past the end after the last complete tick: the recording was cut off, not the sidecar.
    if ((got == kSnapshotPastEnd || got == kSnapshotNoLine) && !tick_follows(s_fr.stream)) return stop(kNoEnd);
    if (got == kSnapshotPastEnd) return stop_in_sidecar(true);
    const bool ok = got == 1 && size > 0 && runner_load_state_bytes(bytes, size, "replay attachment");
    std::free(bytes);
    return ok ? 1 : stop(kBadLine);
}

// The "I" line: inputs into the record and the display policy restored; 0 stops playback.
int take_inputs(ReplayFields f, SimInput* input) {
    uint64_t v[17];
    const uint64_t max[17] = {UINT32_MAX, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 1, 1, 0x3f,
                              0xffff, 0xffff, 1, 3, 1, kMaxColumns, 1};
    for (int i = 0; i < 17; ++i) {
        const bool hex = (i >= 1 && i <= 6) || i == 9; // pad words and the player mask
        if (!(hex ? f.hex(&v[i], max[i]) : f.dec(&v[i], max[i]))) return stop(kBadInputs);
    }
    if (!f.end() || v[0] != s_fr.executions) return stop(kBadInputs);
    for (int i = 1; i <= 6; ++i)
        if (v[i] > kMaxPadBits) return stop("invalid controller bits");
    *input = SimInput{};
    for (int i = 0; i < 6; ++i) input->pads[i] = static_cast<uint16_t>(v[1 + i]);
    input->six_button[0] = static_cast<uint8_t>(v[7]);
    input->six_button[1] = static_cast<uint8_t>(v[8]);
    input->present = static_cast<uint32_t>(v[9]);
    DisplayView& view = s_fr.playback_view;
    view = {static_cast<int>(v[10]), static_cast<int>(v[11]), static_cast<int>(v[12]), static_cast<int>(v[13]),
            static_cast<int>(v[14]), static_cast<int>(v[15]), static_cast<int>(v[16])};
    if (s_fr.view_fn) s_fr.view_fn(&view, 1);
    s_fr.rec.in_tick = 1;
    return 1;
}

} // namespace

int replay_playback_init(const char* replay_path, uint32_t rom_crc, uint32_t rom_size, size_t boot_sram_size) {
    s_fr.playing = 1;
    if (!replay_copy_text(s_fr.path, sizeof s_fr.path, replay_path)) {
        replay_copy_text(s_fr.path, sizeof s_fr.path, "(path too long)");
        replay_fail(kBadReport);
        return 0;
    }
    std::string why;
    s_fr.stream = outside_file_stream(replay_path, kReplayTextMax, &why);
    s_fr.states = outside_file_stream((std::string(replay_path) + ".sav").c_str(), kReplayBlobsMax, &why);
    ReplayHeader h{};
    if (!size_at_most(s_fr.stream, kReplayTextMax) || !size_at_most(s_fr.states, kReplayBlobsMax) ||
        !replay_read_header(s_fr.stream, &h) || h.version != 1 || h.build != genesis_build_exe_fingerprint() ||
        h.rom_crc != rom_crc || h.rom_size != rom_size || h.sram > 1) {
        replay_fail(kBadReport);
        return 0;
    }
    uint8_t* boot = nullptr;
    size_t size = 0;
    const int kind = replay_read_snapshot(s_fr.stream, s_fr.states, &boot, &size);
    const bool boot_ok = kind == kSnapshotRead && size == boot_sram_size && (boot || size == 0);
    std::free(boot);
    s_fr.line = 5;                          // the header and the start-up battery RAM
    if (!boot_ok) {
        bool in_sidecar = false;
        const char* fault = replay_boot_fault(kind == kSnapshotRead ? kSnapshotBadLine : kind, &in_sidecar);
        replay_fail_in(in_sidecar ? ".sav" : "", fault);
        return 0;
    }
    const long start = std::ftell(s_fr.stream);
    if (start < 0 || !read_history(start)) return stop(kBadHistory);
    g_gstage_run.replay_recording = 1;
    return 1;
}

int replay_playback_begin(SimInput* input) {
    if (s_fr.rec.failed || s_fr.finished) return 0;
    char line[kReplayEventLine];
    for (;;) {
        const int r = next_line(line, sizeof line);
        if (r == 0) return stop(kNoEnd);
        if (r == kReplayLineCut) return stop(kReplayCutLine);
        if (r < 0) return stop(kBadLine);
        if (const int stopped = stop_if_recording_stopped(line); stopped >= 0) return stopped;
        ReplayFields f(line);
        uint64_t n = 0;
        if (f.word("K")) {
            if (!f.dec(&n, UINT64_MAX) || !f.end() || !take_checkpoint(n)) return s_fr.rec.failed ? 0 : stop(kBadLine);
        } else if (f.word("R")) {
            if (!f.dec(&n, UINT64_MAX) || !f.end() || !restore_checkpoint(n)) return stop(kBadLine);
        } else if (!std::strcmp(line, "L")) {
            if (!load_attachment()) return 0;
        } else if (!std::strcmp(line, "W")) {
            char saved[kReplayPathBytes];
            if (std::snprintf(saved, sizeof saved, "%s/replay-saved-state.bin", s_fr.folder) >= static_cast<int>(sizeof saved) ||
                !runner_save_state_file(saved))
                return stop(kBadLine);
        } else if (!std::strcmp(line, "P")) {
            s_sram_dirty = 0;
        } else if (f.word("E")) {
            char tail[2];
            if (!f.dec(&n, UINT32_MAX) || !f.end() || n != s_fr.executions ||
                next_line(tail, sizeof tail) != 0 || std::fgetc(s_fr.stream) != EOF ||
                std::ferror(s_fr.stream))
                return stop(kBadLine);
            s_fr.finished = 1;
            std::fprintf(stderr, "[feedback-replay] all %u recorded executions matched\n", s_fr.executions);
            return 0;
        } else if (f.word("I")) {
            return take_inputs(f, input);
        } else {
            return stop(kBadLine);
        }
    }
}

void replay_playback_check(const uint32_t hashes[kReplayHashGroups]) {
    char line[kReplayHashLine];
    uint64_t n = 0;
    uint32_t h[kReplayHashGroups] = {};
    const int got = next_line(line, sizeof line);
    if (got == 0) {
        stop("incomplete result after input (possible hang/crash)");
        return;
    }
    if (got == kReplayLineCut) {
        stop(kReplayCutLine);
        return;
    }
    if (got > 0)
        if (const int stopped = stop_if_recording_stopped(line); stopped >= 0) return;
    ReplayFields f(line);
    if (got < 0 || !f.word("H")) {
        stop("no hash line after the input");
        return;
    }
    // Each hash is written with its eight digits: any other width is damage, never a divergence.
    bool ok = f.dec(&n, UINT32_MAX) && n == s_fr.executions;
    for (int g = 0; ok && g < kReplayHashGroups; ++g) ok = f.hex8(&h[g]);
    if (!ok || !f.end()) {
        stop("damaged hash line");
        return;
    }
    for (unsigned g = 0; g < kReplayHashGroups; ++g) {
        if (hashes[g] == h[g]) continue;
        std::fprintf(stderr, "[feedback-replay] FIRST DIVERGENCE execution=%u %s actual=%08x expected=%08x\n",
                     s_fr.executions - 1, k_replay_group_names[g], hashes[g], h[g]);
        s_fr.diverged = 1;
        replay_fail("checkpoint mismatch");
        return;
    }
}

void replay_playback_close() {
    if (s_fr.stream) std::fclose(s_fr.stream);
    if (s_fr.states) std::fclose(s_fr.states);
    s_fr.stream = s_fr.states = nullptr;
    for (ReplayKey& k : s_fr.keys) std::free(k.blob);
    s_fr.keys.clear();
    s_fr.key_count = s_fr.cache_bytes = 0;
}
