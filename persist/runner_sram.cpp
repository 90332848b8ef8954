#include "persist/runner_sram.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/build_identity.h"
#include "guest/guest_state.h"
#include "files/atomic_file.h"
#include "persist/feedback_format.h"
#include "persist/feedback_replay.h"
#include "persist/native_writer.h"
#include "files/outside_file.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"

int s_sram_active = 0;
uint64_t s_sram_hash = 0;
int s_sram_dirty = 0;
uint32_t s_sram_dirty_at = 0;
char s_sram_path[kSramPathBytes];
vantor_persist* s_sram_writer = nullptr;
int s_sram_io_pending = 0;
int s_sram_loaded_at_boot = 0;
uint8_t* s_sram_boot_image = nullptr;

namespace {

constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;
constexpr int kAsideNames = 1000;
constexpr uint32_t kSramQuietFrames = 30;  // frames without a change before a store

const SramReplayHooks* s_replay = nullptr;
uint64_t (*s_clock)() = nullptr;
void (*s_load_observer)(const char*) = nullptr;

// A failure streak: from the first failed store to the next one that succeeds.
int s_fail_streak = 0;          // failed stores in the streak
bool s_fail_line_printed = false; // its "atomic flush failed" line
uint64_t s_retry_delay_ms = 0;
uint64_t s_retry_at_ms = 0;

// The file that was there at start but not loaded; moved aside before the first store.
bool s_keep_unloaded = false;

uint64_t now_ms() {
    if (s_clock) return s_clock();
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool replay_playing() { return s_replay && s_replay->playing && s_replay->playing(); }

void replay_note_store() {
    if (s_replay && s_replay->recording && s_replay->line && s_replay->recording()) s_replay->line("P\n");
}

size_t sram_size() { return g_machine.bus.battery_present ? g_machine.bus.battery_size : 0; }

void store_succeeded() {
    s_fail_streak = 0;
    s_fail_line_printed = false;
    s_retry_delay_ms = 0;
    s_retry_at_ms = 0;
}

void store_failed() {
    s_retry_delay_ms = s_fail_streak == 0 ? kSramRetryFirstMs : std::min(s_retry_delay_ms * 2, kSramRetryLongestMs);
    s_retry_at_ms = now_ms() + s_retry_delay_ms;
    ++s_fail_streak;
}

void print_flush_failed() {
    if (s_fail_line_printed) return;
    std::fprintf(stderr, "[SRAM] atomic flush failed: %s\n", s_sram_path);
    s_fail_line_printed = true;
}

void make_writer() {
    vantor_persist_destroy(s_sram_writer);
    s_sram_writer = vantor_persist_create(s_sram_path, g_machine.bus.battery, sram_size(), genesis_atomic_file_store);
    vantor_persist_on_completed(s_sram_writer, runner_sram_completed, nullptr);
}

// A collected background store failed: the writer goes, the RAM stays dirty, a retry is due later.
void background_store_failed() {
    vantor_persist_destroy(s_sram_writer);
    s_sram_writer = nullptr;
    s_sram_io_pending = 0;
    s_sram_dirty = 1;
    if (s_fail_streak == 0)
        std::fprintf(stderr, "[SRAM] atomic flush failed; previous save retained, retry pending: %s\n", s_sram_path);
    else
        print_flush_failed();
    store_failed();
}

bool rename_no_replace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link never replaces either.
    if (link(from, to) != 0) return false;
    return unlink(from) == 0;
}

// The save file that existed at start but was not loaded is never stored over: it moves to
// "<name>.srm.unloaded" (or "-2", "-3" ...) first. false: it could not be moved, so nothing is stored.
bool keep_unloaded_file() {
    if (!s_keep_unloaded) return true;
    const std::string from = s_sram_path;
    for (int n = 1; n <= kAsideNames; ++n) {
        std::string to = from + ".unloaded";
        if (n > 1) {
            to += '-';
            to += std::to_string(n);
        }
        // The store that follows syncs the folder; lost before that, the move leaves the old file
        // under its own name, still whole.
        if (rename_no_replace(from.c_str(), to.c_str())) {
            std::fprintf(stderr, "[SRAM] kept the save file that was not loaded as %s\n", to.c_str());
            s_keep_unloaded = false;
            return true;
        }
        if (errno == ENOENT) {  // gone meanwhile: nothing left to keep
            s_keep_unloaded = false;
            return true;
        }
        if (errno != EEXIST) break;
    }
    if (!s_fail_line_printed)
        std::fprintf(stderr, "[SRAM] cannot move the save file that was not loaded (%s) aside: %s; not saving over it\n",
                     s_sram_path, std::strerror(errno));
    return false;
}

// The ".srm" file for a ROM path; false (message printed) when it cannot be formed whole or would be
// the ROM itself.
bool form_path(const char* rom_path) {
    const char* slash = std::strrchr(rom_path, '/');
    const char* back = std::strrchr(rom_path, '\\');
    const char* base = std::max(slash ? slash + 1 : rom_path, back ? back + 1 : rom_path);
    std::string name = base;
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    name += ".srm";
    const std::string& folder = g_data_dir.empty() ? g_exe_dir : g_data_dir;
    const std::string path = folder + name;
    if (name.size() >= kSramNameBytes || path.size() >= kSramPathBytes) {
        std::fprintf(stderr, "[SRAM] the save file name for %s does not fit; battery saving is off for this run\n",
                     rom_path);
        return false;
    }
    struct stat rom{}, save{};
    if (stat(rom_path, &rom) == 0 && stat(path.c_str(), &save) == 0 && rom.st_dev == save.st_dev &&
        rom.st_ino == save.st_ino) {
        std::fprintf(stderr, "[SRAM] the save file %s is the ROM itself; battery saving is off for this run\n",
                     path.c_str());
        return false;
    }
    std::memcpy(s_sram_path, path.c_str(), path.size() + 1);
    return true;
}

// Loads the file into the battery RAM when it is exactly right; true when loaded.
bool load_file(size_t size) {
    std::string why;
    // A FIFO or device standing at the save's path is refused at once, and is never replaced.
    FILE* f = outside_file_stream(s_sram_path, UINT64_MAX, &why);
    if (!f) {
        if (outside_file_absent(errno)) {
            std::fprintf(stderr, "[SRAM] no save file yet (%s) - starting fresh\n", s_sram_path);
        } else {
            std::fprintf(stderr, "[SRAM] %s - starting fresh\n", why.c_str());
            s_keep_unloaded = true;
        }
        return false;
    }
    long file_size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) file_size = std::ftell(f);
    std::rewind(f);
    if (file_size < 0 || static_cast<unsigned long>(file_size) != size) {
        std::fprintf(stderr,
                     "[SRAM] IGNORING %s - file %ld B != cart SRAM %zu B (truncated/oversized/foreign); starting fresh\n",
                     s_sram_path, file_size, size);
        std::fclose(f);
        s_keep_unloaded = true;
        return false;
    }
    if (s_load_observer) s_load_observer(s_sram_path);
    std::vector<uint8_t> scratch(size);
    const size_t got = std::fread(scratch.data(), 1, size, f);
    // Exactly the size: one more read must find the end and no error.
    const bool loaded = got == size && std::fgetc(f) == EOF && std::feof(f) && !std::ferror(f);
    std::fclose(f);
    if (loaded) std::memcpy(g_machine.bus.battery, scratch.data(), size);
    std::fprintf(stderr, "[SRAM] %s %zu/%zu bytes from %s%s\n", loaded ? "loaded" : "could not load", got, size,
                 s_sram_path, "");
    if (!loaded) s_keep_unloaded = true;
    return loaded;
}

// A report that cannot be played: the file at fault and why, for the run to end with status 3.
int refuse_replay(const char* path, const char* suffix, const char* fault) {
    std::fprintf(stderr, "[feedback-replay] %s%s: %s\n", path ? path : "(no report)", suffix, fault);
    std::fflush(stderr);
    return -1;
}

// Playback: the start-up battery RAM comes from the replay; returns its "SRAM" value, or -1 when
// the report cannot be played (reported). The header is its first four lines, the blob line the fifth.
int load_from_replay(size_t size) {
    const char* path = s_replay->playback_path ? s_replay->playback_path() : nullptr;
    constexpr const char* kBadHeader = "lines 1-4: damaged header, or another build's report";
    constexpr const char* kBadAttachment = "line 5: invalid startup SRAM attachment";
    if (!path || !s_replay->read_attachment) return refuse_replay(path, "", kBadAttachment);
    std::string why;  // the header and sidecar lines below name the fault in the report's own terms
    FILE* text = outside_file_stream(path, kReplayTextLimit, &why);
    FILE* blobs = outside_file_stream((std::string(path) + ".sav").c_str(), kReplayBlobLimit, &why);
    ReplayHeader header{};
    uint8_t* blob = nullptr;
    size_t blob_size = 0;
    const bool header_ok = text && bounded_file(text, kReplayTextLimit) && replay_read_header(text, &header) &&
                           header.version == 1 && header.build == genesis_build_exe_fingerprint() && header.sram <= 1;
    const bool blobs_ok = blobs && bounded_file(blobs, kReplayBlobLimit);
    const int kind = header_ok && blobs_ok ? s_replay->read_attachment(text, blobs, &blob, &blob_size) : kSnapshotBadLine;
    const bool ok = kind == kSnapshotRead && blob && blob_size == size;
    if (ok) std::memcpy(g_machine.bus.battery, blob, size);
    std::free(blob);
    if (text) std::fclose(text);
    if (blobs) std::fclose(blobs);
    if (!header_ok) return refuse_replay(path, "", kBadHeader);
    if (!blobs_ok) return refuse_replay(path, ".sav", "sidecar missing, unreadable or too large");
    if (kind == kSnapshotRead) return ok ? static_cast<int>(header.sram) : refuse_replay(path, "", kBadAttachment);
    bool in_sidecar = false;
    const char* fault = replay_boot_fault(kind, &in_sidecar);
    return refuse_replay(path, in_sidecar ? ".sav" : "", fault);
}

}  // namespace

namespace {

// The bytes last hashed and their hash: the check runs every frame and the battery RAM seldom changes,
// and comparing it costs a fraction of the byte-serial hash.
struct SramHashMemo {
    bool valid;
    size_t size;
    uint64_t hash;
    uint8_t bytes[sizeof GenesisBus::battery];
};
SramHashMemo s_hash_memo;

}  // namespace

uint64_t sram_content_hash() {
    const size_t size = std::min(sram_size(), sizeof g_machine.bus.battery);
    const uint8_t* battery = g_machine.bus.battery;
    SramHashMemo& m = s_hash_memo;
    if (m.valid && m.size == size && std::memcmp(m.bytes, battery, size) == 0) return m.hash;
    uint64_t h = kFnvOffset;
    for (size_t i = 0; i < size; ++i) h = (h ^ battery[i]) * kFnvPrime;
    std::memcpy(m.bytes, battery, size);
    m.size = size;
    m.hash = h;
    m.valid = true;
    return h;
}

bool runner_sram_init_and_load(const char* rom_path) {
    const size_t size = std::min(sram_size(), sizeof g_machine.bus.battery);
    if (size == 0) return true;
    const bool playing = replay_playing();
    s_keep_unloaded = false;
    store_succeeded();
    const bool saving = form_path(rom_path ? rom_path : "");
    s_sram_active = saving ? 1 : 0;
    bool loaded = saving && load_file(size);
    if (playing) {
        const int from_replay = load_from_replay(size);
        if (from_replay < 0) return false;
        loaded = from_replay != 0;
    }
    s_sram_loaded_at_boot = loaded ? 1 : 0;
    if (!playing && !s_sram_boot_image) {
        s_sram_boot_image = static_cast<uint8_t*>(std::malloc(size));
        if (s_sram_boot_image) {
            std::memcpy(s_sram_boot_image, g_machine.bus.battery, size);
        } else {
            std::fputs("[feedback-replay] cannot preserve startup SRAM; recording disabled\n", stderr);
            g_replay_diagnostics_off = 1; // for this run only, never saved
        }
    }
    s_sram_hash = sram_content_hash();
    s_sram_dirty = 0;
    vantor_persist_destroy(s_sram_writer);
    s_sram_writer = nullptr;
    // A replay being played back writes nothing, not even the clean-up of old temporaries.
    if (saving && !playing) make_writer();
    return true;
}

void runner_sram_completed(const char* path, const void* bytes, size_t length, void*) {
    s_sram_io_pending = 0;
    s_sram_dirty = length != sram_size() || std::memcmp(bytes, g_machine.bus.battery, length) != 0;
    store_succeeded();
    replay_note_store();
    std::fprintf(stderr, "[SRAM] flushed %zu bytes to %s\n", length, path);
}

void runner_sram_complete() {
    if (s_sram_writer && s_sram_io_pending && !vantor_persist_wait(s_sram_writer)) background_store_failed();
}

void runner_sram_flush() {
    if (replay_playing()) return;
    runner_sram_complete();
    if (!s_sram_active) return;
    const size_t size = sram_size();
    if (!keep_unloaded_file() || !vantor_atomic_file_store(s_sram_path, g_machine.bus.battery, size)) {
        print_flush_failed();
        store_failed();
        return;
    }
    s_sram_dirty = 0;
    store_succeeded();
    make_writer();
    replay_note_store();
    std::fprintf(stderr, "[SRAM] flushed %zu bytes to %s\n", size, s_sram_path);
}

void runner_sram_autosave(uint32_t frame, bool benchmark) {
    if (benchmark || !s_sram_active || replay_playing()) return;
    const uint64_t h = sram_content_hash();
    if (h != s_sram_hash) {
        s_sram_hash = h;
        s_sram_dirty = 1;
        s_sram_dirty_at = frame;
        return;
    }
    if (!s_sram_dirty || frame - s_sram_dirty_at < kSramQuietFrames) return;
    // After a failed store the retry waits out its back-off, then runs on a new persist worker.
    if (s_fail_streak && now_ms() < s_retry_at_ms) return;
    if (!s_sram_writer) {
        make_writer();
        if (!s_sram_writer) {
            runner_sram_flush();
            return;
        }
    }
    if (!keep_unloaded_file()) {
        print_flush_failed();
        store_failed();
        return;
    }
    s_sram_io_pending = 1;
    const int r = vantor_persist_submit_force(s_sram_writer, g_machine.bus.battery);
    // 0: the previous store still runs; the next pass collects it and, still dirty, submits again.
    if (r < 0) runner_sram_complete();
}

int runner_sram_shutdown() {
    runner_sram_complete();
    if (s_sram_dirty) runner_sram_flush();
    const int saved = !s_sram_active || !s_sram_dirty || replay_playing();
    vantor_persist_destroy(s_sram_writer);
    s_sram_writer = nullptr;
    return saved;
}

void runner_sram_set_replay_hooks(const SramReplayHooks* hooks) { s_replay = hooks; }

void runner_sram_set_clock(uint64_t (*clock)()) { s_clock = clock; }

void runner_sram_set_load_observer(void (*sized)(const char*)) { s_load_observer = sized; }

void runner_sram_reset() {
    vantor_persist_destroy(s_sram_writer);
    s_sram_writer = nullptr;
    std::free(s_sram_boot_image);
    s_sram_boot_image = nullptr;
    s_sram_active = 0;
    s_sram_hash = 0;
    s_sram_dirty = 0;
    s_sram_dirty_at = 0;
    s_sram_io_pending = 0;
    s_sram_loaded_at_boot = 0;
    s_sram_path[0] = '\0';
    s_keep_unloaded = false;
    store_succeeded();
}
