// Runtime evidence: the four sets of guest addresses, kept per build across launches in TOML files.
// Everything here runs on the main thread; the engine worker sees only a write job's deep copies.
#include "diagnostics/evidence.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "diagnostics/build_identity.h"
#include "diagnostics/evidence_store.h"
#include "settings/game_identity.h"
#include "guest/guest_state.h"
#include "files/atomic_file.h"
#include "workers/engine_worker.h"

// A second way to ask for fresh evidence besides GENESIS_EVIDENCE_FRESH; it has to be set before
// runtime_evidence_init, which reads it once.
bool g_evidence_fresh = false;

namespace {

constexpr uint32_t kFloorCoverageLimit = 0x100000;  // cartridge code below 1 MiB
// The build id covers this much of the ROM, so a change beyond the first 1 MiB leaves the id as it
// was.
constexpr uint32_t kRomHashedBytes = 1u << 20;
// The clock is read only every 600 frames. At 60 frames a second that is every 10 s, and the sixth
// reading, near 60 s, is the first to exceed 59 s.
constexpr uint64_t kPeriodicFrames = 600;
constexpr double kPeriodicSeconds = 59.0;
// Row sets are bit masks with bit r for row r; four rows give 15.
constexpr unsigned kAllRows = (1u << kEvidenceRows) - 1;
constexpr char kLockFile[] = "evidence.lock";
constexpr char kValidate[] = "Validate every address against disassembly before adding this file to game.discovery_files.";

// A row's position is the index callers pass, so the order must agree with the row constants such
// as kEvidenceFloorCoverage. The first string of each row is also its file name without ".toml".
EvidenceFile s_files[kEvidenceRows] = {
    {"dispatch_misses", "dispatch_miss", "functions", "extra",
     "Dispatch misses: computed-dispatch targets that had no generated function.", kValidate},
    {"floor_coverage", "tier3_floor", "functions", "extra",
     "Tier-3 floor coverage: in-ROM code the interpreter floor ran (missed entry plus its call/jump subtree).", kValidate},
    {"interior_label_misses", "interior_label_miss", "interior_labels", "addresses",
     "Interior-label misses: dispatch targets INSIDE an existing function.",
     "Never function seeds (seeding splits the parent); each one is a codegen gap to fix with in-function dispatch."},
    {"floor_unsafe", "floor_unsafe", "floor_unsafe", "addresses",
     "Floor-declined misses: the interpreter capsule did not return to the native caller (unbalanced stack or "
     "mis-decode).",
     "Root-cause each one; the miss was left as a no-op for that session."},
};

// Everything one background write needs. The main thread fills it, the worker writes from it, and
// the main thread looks at the result only after the worker is idle.
struct EvidenceWriteJob {
    EvidenceFile files[kEvidenceRows];      // snapshots of the requested rows (no index)
    std::string paths[kEvidenceRows];
    char last_updated[kEvidenceStampBytes];
    unsigned requested;
    unsigned succeeded;                     // written by the worker
    uint64_t session_frames;
};

bool s_inited;
bool s_fresh;
// Rows still collect addresses in this mode, but no request or flush writes them out.
bool s_memory_only;                         // another instance holds the files
char s_game[kEvidenceIdBytes];
std::string s_game_name;
char s_build_id[kEvidenceIdBytes];
std::string s_build_info;
std::string s_folder;
// Rows waiting for a write; requests made while a job is in flight gather here.
unsigned s_requested;
// The job in flight, at most one. It is owned here and deleted by poll_write.
EvidenceWriteJob* s_write;
EngineWorker* s_writer;
// Keeps a failed worker creation from being tried again on every request; a flush clears it.
bool s_writer_attempted;
uint64_t s_session_frames;
// Session frame count as of the last write that covered every row. When it differs from
// s_session_frames, the frame totals in the files are behind.
uint64_t s_flushed_frames;
double s_last_flush;

}  // namespace

// Held in a pointer so that another clock can be put in. The monotonic clock keeps the periodic
// write unaffected by changes to the system time.
double (*g_evidence_clock)() = [] {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
};

namespace {

bool valid_row(int row) { return row >= 0 && row < kEvidenceRows; }

// Joins folder, base name and an optional middle part: ".prev" gives "floor_coverage.prev.toml".
// s_folder must already end in a separator.
std::string row_path(int row, const char* middle = "") {
    return s_folder + s_files[row].base + middle + ".toml";
}

// Points into the identity strings that init fills before any job is posted. They do not change
// afterwards, so the worker sees the same values when it calls this.
EvidenceStamp stamp() { return EvidenceStamp{s_game, s_game_name.c_str(), s_build_id, s_build_info.c_str()}; }

// Writes the live row on the calling thread; nonzero means success, which is why callers store the
// negated result in dirty.
int write_file(int row) {
    char now[kEvidenceStampBytes];
    utc_stamp(now);
    return write_file_at(s_files[row], row_path(row), stamp(), now, s_session_frames);
}

unsigned blocked_rows() {
    unsigned m = 0;
    for (int r = 0; r < kEvidenceRows; ++r) m |= s_files[r].blocked ? 1u << r : 0;
    return m;
}

// A game id goes into a file name only when it is a plain word.
bool usable_game_id(const char* id) {
    const size_t n = std::strlen(id);
    // "prev" is refused because a parked file of that name would take the place of the row's
    // backup.
    if (n == 0 || n > 63 || std::strcmp(id, "prev") == 0) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = id[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    }
    return true;
}

// The old file stays where it is: the row keeps its evidence in memory only for this run.
void block_row(int row, const std::string& wanted) {
    EvidenceFile& f = s_files[row];
    f.blocked = 1;
    // Only the file name is printed, without its folder.
    const size_t slash = wanted.rfind('/');
    std::fprintf(stderr, "[evidence] %s.toml: cannot move it aside to %s; this run leaves it untouched\n", f.base,
                 wanted.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
}

// Counts this run as session 1 with no earlier frames or entries.
void start_fresh(EvidenceFile& f) {
    set_clear(f);
    f.session = 1;
    f.frames_before = 0;
    utc_stamp(f.first_updated);
}

// Decides what becomes of a row's file at startup. Unusable files and those of another game are
// moved aside first, then this game's parked file may come back, then the build id decides between
// continuing and starting over. Each step that cannot move a file blocks the row, so nothing later
// writes over it.
void load_one(int row) {
    EvidenceFile& f = s_files[row];
    const std::string path = row_path(row);
    const std::string prev = row_path(row, ".prev");
    EvidenceHeader h;
    remove_dead_temporaries(path);
    read_file(path, f, &h);
    // A refused file is neither moved nor written; the row works in memory for this run.
    if (h.refused) {
        f.blocked = 1;
        start_fresh(f);
        return;
    }
    if (h.present && h.too_large) {
        if (rename_noreplace(path, prev))
            std::fprintf(stderr, "[evidence] %s.toml: larger than 16 MiB; moved it to %s.prev.toml as damaged\n", f.base,
                         f.base);
        else block_row(row, prev);
        set_clear(f);
        // Clearing the header makes the steps below treat the file as gone; otherwise they would
        // try to move it again.
        h = EvidenceHeader{};
    }
    // Text the writer never wrote is kept aside before the row starts again.
    if (!f.blocked && h.present && h.damaged) {
        const std::string kept = row_path(row, ".damaged");
        if (rename_noreplace(path, kept))
            std::fprintf(stderr, "[evidence] %s.toml: damaged (neither its header nor an entry can be read); kept it "
                         "as %s.damaged.toml\n", f.base, f.base);
        else block_row(row, kept);
        h = EvidenceHeader{};
    }
    // A file of another game is parked under that game's id, for example "floor_unsafe.other.toml"
    // for id "other", where that game's next run looks for it. An id that cannot name a file sends
    // it to ".prev" instead.
    if (!f.blocked && h.present && h.game[0] && std::strcmp(h.game, s_game) != 0) {
        if (usable_game_id(h.game)) {
            const std::string parked = row_path(row, (std::string(".") + h.game).c_str());
            if (rename_noreplace(path, parked))
                std::fprintf(stderr, "[evidence] %s.toml belongs to %s; parked it as %s.%s.toml\n", f.base, h.game,
                             f.base, h.game);
            else block_row(row, parked);
        } else if (rename_noreplace(path, prev)) {
            std::fprintf(stderr, "[evidence] %s.toml: its game id cannot name a file; moved %d entries to %s.prev.toml\n",
                         f.base, static_cast<int>(f.entries.size()), f.base);
        } else {
            block_row(row, prev);
        }
        // read_file has already loaded the other game's entries; they must not end up in this
        // game's file.
        set_clear(f);
        h = EvidenceHeader{};
    }
    if (f.blocked) {
        start_fresh(f);
        return;
    }
    // With no current file, one parked earlier under this game's id is moved back and read.
    if (!h.present) {
        const std::string parked = row_path(row, (std::string(".") + s_game).c_str());
        if (file_exists(parked) && rename_noreplace(parked, path)) read_file(path, f, &h);
    }
    // A null reason means the entries belong to this very build and can be continued.
    const char* reason = nullptr;
    if (h.present && !h.too_large) {
        if (s_fresh) reason = "fresh evidence requested";
        else if (std::strcmp(h.build_id, s_build_id) != 0)
            reason = h.build_id[0] ? "written by a different build" : "no build stamp (older runner)";
    }
    if (h.present && !h.too_large && !reason) {
        // Continues the count: a file that records 3 sessions makes this one session 4, with its
        // frame total carried forward.
        f.session = h.sessions + 1;
        f.frames_before = h.frames;
        if (h.first_updated[0]) std::snprintf(f.first_updated, sizeof f.first_updated, "%s", h.first_updated);
        else utc_stamp(f.first_updated);
    } else {
        // A file without entries is not worth a backup, so it is simply written over below and the
        // existing ".prev" file survives.
        if (reason && !f.entries.empty()) {
            // The previous build's file replaces an older one: only the newest build before this one is kept.
            if (std::rename(path.c_str(), prev.c_str()) == 0 && vantor_atomic_file_sync_folder(prev.c_str())) {
                std::fprintf(stderr, "[evidence] %s.toml: %s (%s); moved %d entries to %s.prev.toml\n", f.base, reason,
                             h.build_id[0] ? h.build_id : "unstamped", static_cast<int>(f.entries.size()), f.base);
            } else {
                block_row(row, prev);
            }
        }
        start_fresh(f);
        // A blocked row must leave before the write below, which would replace the file that could
        // not be moved.
        if (f.blocked) return;
    }
    // Written at once, so the new session is on record even if the run ends early. A failed write
    // leaves the row dirty for a later try.
    f.dirty = !write_file(row);
    if (!f.entries.empty())
        std::fprintf(stderr, "[evidence] %s.toml: %d entries from %u earlier session(s) of this build\n", f.base,
                     static_cast<int>(f.entries.size()), h.sessions);
}

// Runs on the worker and changes only the job. Success is noted per row, so one failed file does
// not force the others to be written again.
void evidence_write_job(void* arg) {
    auto* job = static_cast<EvidenceWriteJob*>(arg);
    for (int r = 0; r < kEvidenceRows; ++r) {
        if (!(job->requested & (1u << r))) continue;
        if (write_file_at(job->files[r], job->paths[r], stamp(), job->last_updated, job->session_frames))
            job->succeeded |= 1u << r;
    }
}

// Copies the chosen rows so the main thread can go on adding addresses during the write. Null on
// lack of memory makes the caller write directly instead.
EvidenceWriteJob* make_job(unsigned rows) {
    try {
        auto* job = new EvidenceWriteJob{};
        job->requested = rows;
        job->session_frames = s_session_frames;
        utc_stamp(job->last_updated);
        for (int r = 0; r < kEvidenceRows; ++r) {
            if (!(rows & (1u << r))) continue;
            const EvidenceFile& f = s_files[r];
            EvidenceFile& copy = job->files[r];
            copy.base = f.base;
            copy.kind = f.kind;
            copy.section = f.section;
            copy.key = f.key;
            copy.desc1 = f.desc1;
            copy.desc2 = f.desc2;
            copy.entries = f.entries;
            copy.session = f.session;
            copy.frames_before = f.frames_before;
            std::memcpy(copy.first_updated, f.first_updated, sizeof copy.first_updated);
            // The change count at the time of the copy; poll_write and runtime_evidence_sync
            // compare it with the live row to see whether the copy is still current.
            copy.changes = f.changes;
            job->paths[r] = row_path(r);
        }
        return job;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Asks without waiting, so the per-frame path can leave a busy worker alone.
bool write_in_flight_done() { return s_write && (!s_writer || !genesis_worker_busy(s_writer)); }

// Collects the job's result and frees it. It waits for the worker, so callers that must not stall
// check write_in_flight_done first; the flush accepts the wait.
void poll_write() {
    if (!s_write) return;
    if (s_writer) genesis_worker_wait_idle(s_writer);
    EvidenceWriteJob* job = s_write;
    bool failed = false;
    for (int r = 0; r < kEvidenceRows; ++r) {
        if (!(job->requested & (1u << r))) continue;
        EvidenceFile& f = s_files[r];
        if (!(job->succeeded & (1u << r))) {
            f.dirty = 1;
            failed = true;
        } else if (f.changes == job->files[r].changes) {
            f.dirty = 0;
        }
    }
    if (failed) std::fputs("[evidence] write failed; previous files retained, changes kept for retry\n", stderr);
    else if (job->requested == kAllRows) s_flushed_frames = job->session_frames;
    delete job;
    s_write = nullptr;
}

// Starts a write of the requested rows unless one is in flight; in that case the requests stay in
// s_requested until the pump comes round again.
void write_requested() {
    if (s_write || s_requested == 0) return;
    if (s_memory_only) {
        s_requested = 0;
        return;
    }
    // Blocked rows are taken out here, so their files are never handed to a writer.
    const unsigned rows = s_requested & ~blocked_rows();
    if (rows == 0) {
        s_requested = 0;
        return;
    }
    if (!s_writer_attempted) {
        s_writer = genesis_worker_create();
        s_writer_attempted = true;
    }
    if (s_writer) {
        if (EvidenceWriteJob* job = make_job(rows)) {
            s_requested = 0;
            s_write = job;
            genesis_worker_post(s_writer, evidence_write_job, job);
            return;
        }
    }
    // Without a worker, or without memory for a job, the rows are written on this thread and the
    // call takes as long as the disk does.
    s_requested = 0;
    bool all_ok = true;
    for (int r = 0; r < kEvidenceRows; ++r) {
        if (!(rows & (1u << r))) continue;
        s_files[r].dirty = !write_file(r);
        all_ok = all_ok && !s_files[r].dirty;
    }
    if (rows == kAllRows && all_ok) s_flushed_frames = s_session_frames;
}

// Saves what is left at a normal exit.
void evidence_atexit() {
    if (s_inited) runtime_evidence_flush();
}

// An advisory lock on the folder's evidence: a second instance records in memory only.
bool take_lock() {
    const int fd = open((s_folder + kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;                // no lock file possible: the writes will say what fails
    // The descriptor stays open on purpose: closing it would give up the lock. O_CLOEXEC keeps it
    // from passing to a started program, which would hold the lock after this process ends.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // held until the process ends
    close(fd);
    return false;
}

}  // namespace

// Order matters here: the game and build ids must exist before load_one compares them, and the
// lock must be settled before load_one renames or writes files. g_rom must already hold the ROM,
// because its hash is part of the build id.
void runtime_evidence_init() {
    if (s_inited) return;
    s_inited = true;
    const char* fresh = std::getenv("GENESIS_EVIDENCE_FRESH");
    // Any value that is not empty and does not start with '0' asks for a fresh start.
    s_fresh = (fresh && *fresh && fresh[0] != '0') || g_evidence_fresh;
    size_t n = 0;
    // Keeps only characters that may stand in a file name, since the id becomes part of parked
    // names: "My Game:2" would become "MyGame2".
    for (const char* p = kGameShortId; *p && n < sizeof s_game - 1; ++p)
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '-' || *p == '_')
            s_game[n++] = *p;
    if (n == 0) std::snprintf(s_game, sizeof s_game, "game");
    s_game_name = sanitize(kGameTitle);
    std::snprintf(s_build_id, sizeof s_build_id, "exe=%08x rom=%08x", genesis_build_exe_fingerprint(),
                  genesis_fnv1a32(g_rom, kRomHashedBytes));
    s_build_info = sanitize(genesis_build_info_string());
    s_folder = evidence_folder();
    s_memory_only = !take_lock();
    if (s_memory_only) {
        std::fputs("[evidence] another instance holds the evidence files; this run keeps its evidence in memory only\n",
                   stderr);
        for (EvidenceFile& f : s_files) start_fresh(f);
    } else {
        for (int r = 0; r < kEvidenceRows; ++r) load_one(r);
    }
    s_last_flush = g_evidence_clock();
    s_flushed_frames = 0;
    std::atexit(evidence_atexit);
    unsigned session = 0;
    // Rows can have different session counts when one was started over, so the highest is
    // reported.
    for (const EvidenceFile& f : s_files) session = f.session > session ? f.session : session;
    std::fprintf(stderr, "[evidence] build %s (%s); session %u of this build\n", s_build_id, s_build_info.c_str(), session);
}

// Returns 1 only for a new address. The upper byte is dropped, so $FF001234 and $001234 are the
// same entry, and a repeat keeps the first comment. Blocked rows accept entries too, in memory.
int runtime_evidence_add(int row, uint32_t address, uint64_t frame, const char* text) {
    if (!valid_row(row)) return 0;
    EvidenceFile& f = s_files[row];
    const uint32_t a = address & 0xFFFFFF;
    if (set_contains(f, a)) return 0;
    char comment[256];
    const bool note = text && *text;
    // Gives text such as "session 2 frame 900 floor_entry $001234"; longer notes are cut to fit
    // the 256 bytes.
    std::snprintf(comment, sizeof comment, "session %u frame %llu%s%s", f.session,
                  static_cast<unsigned long long>(frame), note ? " " : "", note ? text : "");
    if (!set_insert(f, a, comment)) return 0;
    // Marks any copy already handed to the worker as out of date.
    f.changes += 1;
    f.dirty = 1;
    return 1;
}

void floor_record_coverage(uint32_t address, uint32_t entry, uint64_t frame) {
    // Any of bits 20 to 23 puts the address at or above 1 MiB: $FF0400 in work RAM leaves $F00000
    // and is ignored.
    if (address & 0xF00000) return;
    const uint32_t a = address & 0xFFFFFF;
    // Known addresses leave before the note is formatted, which keeps repeated calls for the same
    // code cheap.
    if (a >= kFloorCoverageLimit || set_contains(s_files[kEvidenceFloorCoverage], a)) return;
    char note[32] = "";
    // The entry is named only for code reached from it; the entry's own address gets no note.
    if (a != (entry & 0xFFFFFF)) std::snprintf(note, sizeof note, "floor_entry $%06X", entry & 0xFFFFFF);
    runtime_evidence_add(kEvidenceFloorCoverage, a, frame, note);
}

// Asks for a row to be saved soon and does not wait for a busy worker. Even when this row needs
// nothing, requests waiting for other rows get their chance to start.
void runtime_evidence_sync(int row) {
    if (!s_inited || !valid_row(row)) return;
    if (write_in_flight_done()) poll_write();
    const EvidenceFile& f = s_files[row];
    const unsigned bit = 1u << row;
    if (!f.dirty) {
        write_requested();
        return;
    }
    // The job in flight already carries the row's latest change, so a second write would repeat
    // it.
    if (s_write && (s_write->requested & bit) && s_write->files[row].changes == f.changes) {
        write_requested();
        return;
    }
    s_requested |= bit;
    write_requested();
}

// Meant to run once per frame, as it counts frames by its calls, including those before init. It
// collects a finished write, starts the next and makes the periodic request.
void runtime_evidence_pump() {
    s_session_frames += 1;
    if (!s_inited) return;
    if (s_write) {
        if (write_in_flight_done()) {
            poll_write();
            write_requested();
        }
    } else if (s_requested) {
        write_requested();
    }
    if (s_session_frames % kPeriodicFrames == 0) {
        const double now = g_evidence_clock();
        if (now - s_last_flush > kPeriodicSeconds) {
            // Clean rows are included because the session's frame count has moved on in every
            // file.
            s_requested |= kAllRows;
            s_last_flush = now;
            write_requested();
        }
    }
}

// Waits for the job in flight, then writes what remains on the calling thread, so the files are
// settled on return unless a write failed. It can be called again: the worker is stopped, and a
// later request creates a new one.
void runtime_evidence_flush() {
    poll_write();
    unsigned rows = s_requested;
    s_requested = 0;
    for (int r = 0; r < kEvidenceRows; ++r) rows |= s_files[r].dirty ? 1u << r : 0;
    // The frame total is part of each file, so progress since the last full write calls for all
    // rows, even with no new address.
    if (s_session_frames != s_flushed_frames) rows = kAllRows;
    if (s_memory_only) rows = 0;
    rows &= ~blocked_rows();
    bool failed = false;
    for (int r = 0; r < kEvidenceRows; ++r) {
        if (!(rows & (1u << r))) continue;
        s_files[r].dirty = !write_file(r);
        failed = failed || s_files[r].dirty;
    }
    if (failed) std::fputs("[evidence] final write failed; changes retained for retry\n", stderr);
    else if (rows == kAllRows) s_flushed_frames = s_session_frames;
    s_last_flush = g_evidence_clock();
    genesis_worker_stop(s_writer);
    s_writer = nullptr;
    s_writer_attempted = false;
}

int runtime_evidence_count(int row) { return valid_row(row) ? static_cast<int>(s_files[row].entries.size()) : 0; }

uint32_t runtime_evidence_address(int row, int index) {
    // An invalid row has a count of 0, so this one test also rejects bad rows.
    if (index < 0 || index >= runtime_evidence_count(row)) return 0;
    return s_files[row].entries[static_cast<size_t>(index)].address;
}

const char* runtime_evidence_comment(int row, int index) {
    if (index < 0 || index >= runtime_evidence_count(row)) return "";
    // The pointer belongs to the entry and should be used before the row changes again.
    return s_files[row].entries[static_cast<size_t>(index)].comment.c_str();
}

unsigned runtime_evidence_requested() { return s_requested; }

int runtime_evidence_dirty(int row) { return valid_row(row) ? s_files[row].dirty : 0; }

// Asks for the folder anew instead of using s_folder, so the path is right before init as well.
std::string runtime_evidence_path(int row) { return valid_row(row) ? evidence_folder() + s_files[row].base + ".toml" : ""; }
