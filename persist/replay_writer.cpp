/*
 * Queues replay output on one producer thread and writes it to disk on another, so a request costs
 * a copy into memory and not a wait for the disk. Requests become a record plus payload in a byte
 * ring; run() takes them out in order and execute() turns them into text lines, blob bytes, file
 * removals or function calls. The ring is shared through two indexes: the producer moves published
 * after a complete request, the writer moves read after running it. Line, frame, snapshot and end
 * requests need a begin() queued first. The first error sticks in status, and a writer failure
 * ends the thread and discards what is queued.
 */
#include "persist/replay_writer.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "diagnostics/build_identity.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"
#include "persist/replay_hash.h"
#include "persist/replay_rotation.h"

namespace vantor::diagnostics {
namespace {

// Numbering starts at 1, so a record of zeros reaches execute()'s default branch and fails instead
// of passing for a request.
enum Kind : uint32_t { kBegin = 1, kSnapshot, kLine, kFrame, kRemove, kEnd, kSnapshotRaw, kCallback };

// One request's record in the ring; its payload follows it, both may wrap at the ring's end.
struct ReplayCommand {
    uint32_t kind;
    uint32_t part_count;
    // Bytes after the record, the record itself not counted. The next record starts at this one's
    // position plus kRecordBytes plus payload_size, modulo the capacity, so a wrong size would
    // misread everything queued behind it.
    uint64_t payload_size;
    uint64_t frame_number;
    char snapshot_kind;
    // Filled for frames only; an unchanged part keeps size 0 and has its bit set in
    // unchanged_mask, with no bytes in the payload.
    uint64_t part_sizes[ReplayWriter::kMaxParts];
    uint32_t unchanged_mask;
};
// reserve() counts kRecordBytes when it checks for room but put() copies sizeof the struct, so the
// two must stay equal when a field is added.
static_assert(sizeof(ReplayCommand) == ReplayWriter::kRecordBytes);

constexpr uint64_t kPostRecordBytes = ReplayWriter::kRecordBytes + sizeof(void*);
constexpr size_t kStdioBuffer = 64 * 1024;
constexpr size_t kCopyChunk = 8192;
constexpr auto kFlushInterval = std::chrono::milliseconds(100);

constexpr const char* kTextInvalid = "invalid or oversized replay write";
constexpr const char* kTextFailed = "replay file write failed";
constexpr const char* kTextBehind = "replay disk writer fell behind; bounded queue full";

// Reads a whole decimal number; unset, empty, non-digit or too large input gives 0. "250" gives
// 250, while "1e3" and "-5" give 0. The limit is tested before the multiplication, so n * 10 + 9
// still fits in 64 bits.
uint64_t env_micros(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return 0;
    uint64_t n = 0;
    for (const char* p = v; *p; ++p) {
        if (*p < '0' || *p > '9' || n > (UINT64_MAX - 9) / 10) return 0;
        n = n * 10 + static_cast<uint64_t>(*p - '0');
    }
    return n;
}

// Writes a 4-byte length, low byte first, then the bytes: "abc" becomes 3, 0, 0, 0, 'a', 'b', 'c'.
// The length is cut to 32 bits here, so begin() refuses longer strings beforehand.
void append_string(std::string& out, const std::string& s) {
    const uint32_t n = static_cast<uint32_t>(s.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));
    out += s;
}

// Inverse of append_string(). The caller keeps at no greater than in.size(), so the subtractions
// cannot wrap, and comparing the length with what is left avoids an overflowing sum. After a false
// return at may already stand past the length, so parsing has to stop there.
bool take_string(const std::string& in, size_t& at, std::string& out) {
    if (in.size() - at < 4) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    at += 4;
    if (in.size() - at < n) return false;
    out.assign(in, at, n);
    at += n;
    return true;
}

bool take_u32(const std::string& in, size_t& at, uint32_t& out) {
    if (in.size() - at < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    at += 4;
    return true;
}

} // namespace

struct ReplayWriter::Impl {
    Format format;
    uint64_t capacity;
    std::unique_ptr<uint8_t[]> ring;
    std::atomic<uint64_t> read{0};      // writer thread only, release
    std::atomic<uint64_t> published{0}; // producer, after a request is complete
    uint64_t write = 0;                 // producer only
    std::atomic<uint32_t> status{0};
    uint64_t requested = 0;             // size of the last refused reservation
    // The producer's view: set when a begin is queued and cleared when an end is queued, whether
    // or not the writer has reached them yet.
    bool open = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> held{false};
    bool shut = false;
    std::thread thread;

    // Writer thread only.
    FILE* text = nullptr;
    FILE* blob = nullptr;
    std::unique_ptr<char[]> text_buf, blob_buf;
    uint64_t blob_offset = 0;
    // Last hash of each part, printed again for a part marked unchanged. run_begin() zeroes them,
    // so a part marked unchanged before its first data in a report prints as zeros.
    uint64_t part_hashes[kMaxParts] = {};
    bool dirty = false;
    std::chrono::steady_clock::time_point last_flush;
    uint64_t frame_delay_us = 0;
    ReplayBeginSteps steps;
    std::string text_path;              // the report being written
    // Status 3's text with its reason, set on the writer thread before the status: the producer reads
    // it only once it has seen the status.
    std::string failure = kTextFailed;

    Impl(Format f, uint64_t cap) : format(f), capacity(cap), ring(new uint8_t[cap]()) {}

    // --- producer side ---
    uint64_t free_bytes() const {
        // One byte always stays unused, so that equal indexes mean empty and never full. With
        // capacity 100, read 10 and write 30, 20 bytes are in use and (100 + 10 - 30 - 1) % 100 =
        // 79 are free. The acquire pairs with the writer's release of read, so bytes are reused
        // only once the writer is done with them.
        return (capacity + read.load(std::memory_order_acquire) - write - 1) % capacity;
    }
    // Only the change from 0 succeeds, so the first error stays: a refused request (2) is not
    // turned into a write failure (3) later, nor the reverse.
    void set_status(uint32_t s) {
        uint32_t expected = 0;
        status.compare_exchange_strong(expected, s);
    }
    bool usable() const { return !stop.load(std::memory_order_relaxed) && status.load() == 0; }
    // Copies in up to two pieces and trusts the caller to have checked the room. With capacity 100
    // and write 90, 25 bytes go as 10 at the end and 15 at the start, leaving write at 15. The
    // writer sees none of it until publish().
    void put(const void* src, uint64_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(src);
        const uint64_t first = n < capacity - write ? n : capacity - write;
        std::memcpy(ring.get() + write, p, first);
        std::memcpy(ring.get(), p + first, n - first);
        write = (write + n) % capacity;
    }
    // The release store makes the record and payload visible together with the new index. Clearing
    // requested also ends the "fell behind" state of an earlier refusal.
    void publish() {
        requested = 0;
        published.store(write, std::memory_order_release);
    }
    // Steps shared by every request: refusals, the room check, then the record.
    bool reserve(ReplayCommand& cmd, uint64_t payload, bool null_data) {
        if (!usable()) return false;
        // A payload that would not fit even an empty ring, or a null pointer with a size, is a
        // caller error and sticks as status 2. A ring that is merely full only sets requested
        // below, and the same call can succeed later.
        if (payload > capacity - kRecordBytes - 1 || (payload && null_data)) {
            set_status(2);
            return false;
        }
        if (free_bytes() < kRecordBytes + payload) {
            requested = kRecordBytes + payload;
            return false;
        }
        cmd.payload_size = payload;
        put(&cmd, sizeof cmd);
        return true;
    }
    bool queue(uint32_t kind, const void* data, uint64_t size, char letter = 0) {
        ReplayCommand cmd{};
        cmd.kind = kind;
        cmd.snapshot_kind = letter;
        if (!reserve(cmd, size, data == nullptr)) return false;
        if (size) put(data, size);
        publish();
        return true;
    }
    bool require_open() {
        if (open) return true;
        set_status(2);
        return false;
    }

    // --- writer side ---
    void copy_out(uint64_t pos, void* dst, uint64_t n) const {
        uint8_t* d = static_cast<uint8_t*>(dst);
        const uint64_t first = n < capacity - pos ? n : capacity - pos;
        std::memcpy(d, ring.get() + pos, first);
        std::memcpy(d + first, ring.get(), n - first);
    }
    // Hands out the payload in place, as one piece or as two when it wraps, and makes no call for
    // an empty one. The pointers stay valid only until read moves past the payload.
    template <class Fn> void spans(uint64_t pos, uint64_t n, Fn&& fn) const {
        const uint64_t first = n < capacity - pos ? n : capacity - pos;
        if (first) fn(ring.get() + pos, first);
        if (n - first) fn(ring.get(), n - first);
    }
    std::string payload_string(uint64_t pos, uint64_t n) const {
        std::string s(n, '\0');
        copy_out(pos, s.data(), n);
        return s;
    }
    bool put_text(const char* s, size_t n) {
        dirty = true;
        return text && std::fwrite(s, 1, n, text) == n;
    }
    // A set that ends is on the disk, the blobs before the text that points into them.
    bool close_files() {
        bool ok = true;
        // Goes on after an error, so both streams are closed and the pointers cleared in every
        // case; the result only tells whether all of it worked.
        for (FILE* f : {blob, text}) {
            if (!f) continue;
            if (std::fflush(f) != 0) ok = false;
            // EINVAL: a device written in place (/dev/null), which has nothing to sync.
            if (fsync(fileno(f)) != 0 && errno != EINVAL) ok = false;
            if (std::fclose(f) != 0) ok = false;  // closed whatever failed before
        }
        blob = text = nullptr;
        return ok;
    }
    // Pushes stdio's buffers to the system without an fsync, so the data outlives a killed process
    // but not necessarily a power loss. The blob goes first here as well.
    bool flush_files() {
        bool ok = true;
        if (blob && std::fflush(blob) != 0) ok = false;
        if (text && std::fflush(text) != 0) ok = false;
        dirty = false;
        last_flush = std::chrono::steady_clock::now();
        return ok;
    }
    // Called on every turn of run(), idle ones included. Text written 30 ms after the last flush
    // is pushed out about 70 ms later, even when no further request arrives.
    bool maybe_flush() {
        if (!dirty || std::chrono::steady_clock::now() - last_flush < kFlushInterval) return true;
        return flush_files();
    }
    // Takes out every published request unrun; posted functions are destroyed.
    void discard_pending() {
        uint64_t r = read.load(std::memory_order_relaxed);
        const uint64_t w = published.load(std::memory_order_acquire);
        while (r != w) {
            ReplayCommand cmd;
            copy_out(r, &cmd, sizeof cmd);
            if (cmd.kind == kCallback) {
                std::function<void()>* fn = nullptr;
                copy_out((r + kRecordBytes) % capacity, &fn, sizeof fn);
                delete fn;
            }
            r = (r + kRecordBytes + cmd.payload_size) % capacity;
        }
        read.store(r, std::memory_order_release);
    }

    // The first failure's reason (the output rule's line, or the system's error).
    void note(const std::string& why) {
        // Writes the string only while status is 0, as the producer may read it once status is 3.
        // A precise reason noted in run_begin() comes first, so the note_errno() that run() makes
        // for the same failure changes nothing.
        if (status.load() == 0 && failure == kTextFailed && !why.empty()) failure = std::string(kTextFailed) + ": " + why;
    }
    void note_errno(int err) {
        if (!text_path.empty()) note("cannot write " + text_path + ": " + std::strerror(err));
    }
    bool run_begin(uint64_t pos, uint64_t n);
    bool run_frame(const ReplayCommand& cmd, uint64_t pos);
    bool run_snapshot(const ReplayCommand& cmd, uint64_t pos, bool indexed);
    bool execute(const ReplayCommand& cmd, uint64_t pos);
    void run();
};

namespace {

// setvbuf() uses the caller's buffer for as long as the stream is open. The buffer is kept from
// one report to the next, which works because run_begin() closes the old streams before it opens
// new ones.
FILE* open_buffered(const std::string& path, std::unique_ptr<char[]>& buf) {
    FILE* f = vantor_output_open(path.c_str(), 0);
    if (!f) return nullptr;
    if (!buf) buf.reset(new char[kStdioBuffer]);
    if (setvbuf(f, buf.get(), _IOFBF, kStdioBuffer) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

enum CopyResult { kCopyFailed, kCopySkipped, kCopyDone };

// Sidecars go through the atomic store: whole on the disk, or not there. An empty or missing source
// is skipped.
CopyResult copy_sidecar(const ReplayWriter::Sidecar& s) {
    if (s.source.empty()) return kCopySkipped;
    std::string why;
    const int in = outside_file_open(s.source.c_str(), &why);
    // Only a source that does not exist counts as skipped; one that is there but cannot be opened
    // fails the whole begin.
    if (in < 0) return errno == ENOENT ? kCopySkipped : kCopyFailed;
    vantor_atomic_file* out = vantor_atomic_file_begin(s.target.c_str(), UINT64_MAX);
    bool ok = out != nullptr;
    char chunk[kCopyChunk];
    while (ok) {
        const ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = vantor_atomic_file_write(out, chunk, static_cast<size_t>(n));
    }
    ::close(in);
    if (!ok) {
        vantor_atomic_file_abort(out);
        return kCopyFailed;
    }
    return vantor_atomic_file_commit(out) ? kCopyDone : kCopyFailed;
}

// Here source holds the file's contents, not a path as in copy_sidecar().
bool write_inline(const ReplayWriter::Sidecar& s) {
    return vantor_atomic_file_store(s.target.c_str(), s.source.data(), s.source.size());
}

} // namespace

// Starts a report: closes the previous set, unpacks the request, rotates, writes the sidecars,
// then opens the text and blob files. Any false return ends the writer thread through run().
bool ReplayWriter::Impl::run_begin(uint64_t pos, uint64_t n) {
    // A begin without an end before it is allowed; the earlier set is finished here, before its
    // files can be rotated away.
    if (!close_files()) return false;
    std::memset(part_hashes, 0, sizeof part_hashes);
    const std::string req = payload_string(pos, n);
    size_t at = 0;
    std::string path, header;
    uint32_t ncopied = 0, ninline = 0;
    if (!take_string(req, at, path) || !take_string(req, at, header) || !take_u32(req, at, ncopied) ||
        !take_u32(req, at, ninline))
        return false;
    std::vector<Sidecar> copied(ncopied), inlined(ninline);
    for (Sidecar& s : copied)
        if (!take_string(req, at, s.source) || !take_string(req, at, s.target)) return false;
    for (Sidecar& s : inlined)
        if (!take_string(req, at, s.source) || !take_string(req, at, s.target)) return false;
    // Bytes left over mean that begin() and this parser disagree about the layout.
    if (at != req.size()) return false;
    // The count starts again for each begin, so a kill step is relative to the begin being run.
    steps.done = 0;
    text_path = path;
    std::string refused;
    // Comes before anything of the new set is written, so that the rotation moves only files of
    // earlier sets. Other formats keep no older sets.
    if (format == Format::Feedback && !replay_rotate(path, steps, &refused)) {
        note(refused);
        return false;
    }
    // The sidecars are on the disk before the main file that names them exists.
    for (const Sidecar& s : copied) {
        const CopyResult r = copy_sidecar(s);
        if (r == kCopyFailed) return false;
        if (r == kCopyDone) steps.step();
    }
    for (const Sidecar& s : inlined) {
        if (!write_inline(s)) return false;
        steps.step();
    }
    text = open_buffered(path, text_buf);
    if (!text) {
        note(vantor_atomic_file_why());
        return false;
    }
    steps.step();
    blob = open_buffered(path + (format == Format::Session ? ".state" : ".sav"), blob_buf);
    if (!blob) {
        note(vantor_atomic_file_why());
        return false;
    }
    steps.step();
    // The header reaches the file at once: a run killed from here on leaves a report, not an empty file.
    if (!put_text(header.data(), header.size()) || !flush_files()) return false;
    steps.step();
    blob_offset = 0;
    return true;
}

// Appends the payload to the blob, hashing it on the way, with the hash carried over from one span
// to the next. An indexed snapshot also gets an "S" line with offset, size and hash; a raw one
// only moves the offset. After 1000 indexed bytes at 0 and 200 raw bytes, the next indexed line
// says 1200.
bool ReplayWriter::Impl::run_snapshot(const ReplayCommand& cmd, uint64_t pos, bool indexed) {
    if (!blob || !text) return false;
    ReplayHash rh;
    uint32_t fnv = 0x811C9DC5u;
    bool ok = true;
    spans(pos, cmd.payload_size, [&](const uint8_t* p, uint64_t n) {
        if (std::fwrite(p, 1, n, blob) != n) ok = false;
        if (format == Format::Session) rh.update(p, n);
        else fnv = genesis_fnv1a32(p, n, fnv);
    });
    dirty = true;
    if (!ok) return false;
    if (indexed) {
        // The blob is on the disk before the line that points into it.
        if (std::fflush(blob) != 0 || fsync(fileno(blob)) != 0) return false;
        char line[96];
        const int len = format == Format::Session
                            ? std::snprintf(line, sizeof line, "S %" PRIu64 " %" PRIu64 " %016" PRIx64 " %c\n",
                                            blob_offset, cmd.payload_size, rh.finish(), cmd.snapshot_kind)
                            : std::snprintf(line, sizeof line, "S %" PRIu64 " %" PRIu64 " %08x\n", blob_offset,
                                            cmd.payload_size, fnv);
        if (!put_text(line, static_cast<size_t>(len))) return false;
    }
    blob_offset += cmd.payload_size;
    return true;
}

bool ReplayWriter::Impl::run_frame(const ReplayCommand& cmd, uint64_t pos) {
    if (!text || cmd.part_count > kMaxParts) return false;
    if (frame_delay_us) std::this_thread::sleep_for(std::chrono::microseconds(frame_delay_us));
    // Each part takes at most 17 characters, a space and 16 digits. The extra 32 hold "H ", up to
    // 20 digits of frame number, the newline and the terminating zero.
    char buf[32 + kMaxParts * 17];
    int len = std::snprintf(buf, sizeof buf, "H %" PRIu64, cmd.frame_number);
    uint64_t consumed = 0;
    for (uint32_t i = 0; i < cmd.part_count; ++i) {
        if (!(cmd.unchanged_mask & (1u << i))) {
            const uint64_t n = cmd.part_sizes[i];
            // The payload holds only the changed parts, back to back. Without this test a size
            // that is too large would read into the next request, and the test at the end catches
            // sizes that add up to too little.
            if (n > cmd.payload_size - consumed) return false;
            if (format == Format::Fnv32) {
                uint32_t h = 0x811C9DC5u;
                spans((pos + consumed) % capacity, n, [&](const uint8_t* p, uint64_t k) { h = genesis_fnv1a32(p, k, h); });
                part_hashes[i] = h;
            } else {
                ReplayHash rh;
                spans((pos + consumed) % capacity, n, [&](const uint8_t* p, uint64_t k) { rh.update(p, k); });
                part_hashes[i] = rh.finish();
            }
            consumed += n;
        }
        len += format == Format::Fnv32
                   ? std::snprintf(buf + len, sizeof buf - len, " %08x", static_cast<uint32_t>(part_hashes[i]))
                   : std::snprintf(buf + len, sizeof buf - len, " %016" PRIx64, part_hashes[i]);
    }
    buf[len++] = '\n';
    return consumed == cmd.payload_size && put_text(buf, static_cast<size_t>(len));
}

bool ReplayWriter::Impl::execute(const ReplayCommand& cmd, uint64_t pos) {
    switch (cmd.kind) {
    case kBegin: return run_begin(pos, cmd.payload_size);
    case kSnapshot: return run_snapshot(cmd, pos, true);
    case kSnapshotRaw: return run_snapshot(cmd, pos, false);
    case kLine: {
        if (!text) return false;
        bool ok = true;
        spans(pos, cmd.payload_size, [&](const uint8_t* p, uint64_t n) { ok = ok && put_text(reinterpret_cast<const char*>(p), n); });
        return ok;
    }
    case kFrame: return run_frame(cmd, pos);
    case kRemove: {
        const std::string path = payload_string(pos, cmd.payload_size);
        // A file that is already gone counts as removed.
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    }
    case kEnd: {
        if (!text || !blob) return false;
        return close_files();
    }
    case kCallback: {
        std::function<void()>* fn = nullptr;
        copy_out(pos, &fn, sizeof fn);
        // Takes over the function that post() allocated, so it is freed on every way out, a failed
        // flush or an exception included.
        std::unique_ptr<std::function<void()>> owned(fn);
        // The function finds the output of every earlier request already in the files, not in
        // stdio's buffers. An exception it throws counts as a write failure, since it must not
        // leave the thread.
        if (!flush_files()) return false;
        try {
            (*owned)();
        } catch (...) {
            return false;
        }
        return true;
    }
    default: return false;
    }
}

void ReplayWriter::Impl::run() {
    frame_delay_us = env_micros("VANTOR_DIAGNOSTICS_TEST_WRITER_DELAY_US");
    steps.kill_at = env_micros("VANTOR_DIAGNOSTICS_TEST_BEGIN_KILL_STEP");
    if (const uint64_t start = env_micros("VANTOR_DIAGNOSTICS_TEST_WRITER_START_DELAY_US"))
        std::this_thread::sleep_for(std::chrono::microseconds(start));
    last_flush = std::chrono::steady_clock::now();
    for (;;) {
        if (held.load(std::memory_order_acquire)) {
            // held is read again after stop, so a release() followed by shutdown() still gets the
            // queue written. If the hold is still on, the thread leaves the queue unrun and
            // shutdown() discards it.
            if (stop.load(std::memory_order_acquire) && held.load(std::memory_order_acquire)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const uint64_t r = read.load(std::memory_order_relaxed);
        bool ok = true;
        if (r == published.load(std::memory_order_acquire)) {
            // published is read again once stop is seen: a request may have arrived between the
            // first look and the stop, and it still has to be written.
            if (stop.load(std::memory_order_acquire) && r == published.load(std::memory_order_acquire)) {
                if (!close_files()) {
                    note_errno(errno);
                    set_status(3);
                }
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else {
            ReplayCommand cmd;
            copy_out(r, &cmd, sizeof cmd);
            ok = execute(cmd, (r + kRecordBytes) % capacity);
            // The failure is set before the command counts as done: drain() returns on the read index.
            if (!ok) {
                note_errno(errno);
                set_status(3);
            }
            // Gives the space back to the producer, so it has to follow execute(), which reads the
            // payload in place. It also precedes discard_pending() below, which would otherwise
            // delete the function of a failed callback a second time.
            read.store((r + kRecordBytes + cmd.payload_size) % capacity, std::memory_order_release);
        }
        if (ok && !maybe_flush()) {
            ok = false;
            note_errno(errno);
            set_status(3);
        }
        if (!ok) {
            discard_pending();
            close_files();
            return;
        }
    }
}

ReplayWriter::ReplayWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ReplayWriter::~ReplayWriter() { shutdown(); }

std::unique_ptr<ReplayWriter> ReplayWriter::create(Format format) { return create_with_capacity(format, 0); }

// Capacity 0 picks the default: the maximum for a session, half of it for the other formats. The
// smallest ring accepted has room for one record and the byte that stays unused.
std::unique_ptr<ReplayWriter> ReplayWriter::create_with_capacity(Format format, uint64_t capacity) {
    if (static_cast<uint32_t>(format) > 2) return nullptr;
    if (capacity == 0) capacity = format == Format::Session ? kMaxCapacity : kMaxCapacity / 2;
    if (capacity < kRecordBytes + 1 || capacity > kMaxCapacity) return nullptr;
    std::unique_ptr<ReplayWriter> w;
    try {
        w.reset(new ReplayWriter(std::make_unique<Impl>(format, capacity)));
        Impl* impl = w->impl_.get();
        // The thread holds a plain pointer to the Impl. It stays valid because the destructor
        // joins the thread before impl_ is released.
        impl->thread = std::thread([impl] { impl->run(); });
    } catch (...) {
        // With no thread running there is nothing to stop, so the destructor's shutdown() has to
        // skip its work.
        if (w) w->impl_->shut = true;
        return nullptr;
    }
    return w;
}

// Packs path, header, two counts and then the string pairs of both lists into one payload, in the
// order run_begin() reads them. True means queued; a failure to open the files shows up later in
// status().
bool ReplayWriter::begin(const std::string& path, const std::string& header, const std::vector<Sidecar>& copied,
                         const std::vector<Sidecar>& inline_files) {
    Impl& m = *impl_;
    if (!m.usable()) return false;
    if (copied.size() > UINT32_MAX || inline_files.size() > UINT32_MAX || path.size() > UINT32_MAX ||
        header.size() > UINT32_MAX) {
        m.set_status(2);
        return false;
    }
    std::string req;
    append_string(req, path);
    append_string(req, header);
    for (const size_t count : {copied.size(), inline_files.size()})
        for (int i = 0; i < 4; ++i) req.push_back(static_cast<char>(count >> (8 * i)));
    for (const auto* list : {&copied, &inline_files})
        for (const Sidecar& s : *list) {
            if (s.source.size() > UINT32_MAX || s.target.size() > UINT32_MAX) {
                m.set_status(2);
                return false;
            }
            append_string(req, s.source);
            append_string(req, s.target);
        }
    if (!m.queue(kBegin, req.data(), req.size())) return false;
    m.open = true;
    return true;
}

bool ReplayWriter::line(std::string_view text) {
    return impl_->require_open() && impl_->queue(kLine, text.data(), text.size());
}

// Only changed parts are copied into the ring; hashing them is left to the writer thread. A false
// return for lack of room drops this frame, and the caller may try again.
bool ReplayWriter::frame(uint64_t number, const Part* parts, uint32_t count) {
    Impl& m = *impl_;
    if (!m.require_open()) return false;
    if (count > kMaxParts || (count && !parts)) {
        m.set_status(2);
        return false;
    }
    ReplayCommand cmd{};
    cmd.kind = kFrame;
    cmd.part_count = count;
    cmd.frame_number = number;
    uint64_t total = 0;
    bool null_data = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (parts[i].unchanged) {
            cmd.unchanged_mask |= 1u << i;
            continue;
        }
        // Compares with what is left, so total cannot overflow. If the largest payload were 1000
        // and 700 were taken, a part of 301 would be refused. This concerns the ring's whole size;
        // reserve() checks the room free now.
        if (parts[i].size > m.capacity - kRecordBytes - 1 - total) {
            m.set_status(2);
            return false;
        }
        if (parts[i].size && !parts[i].data) null_data = true;
        cmd.part_sizes[i] = parts[i].size;
        total += parts[i].size;
    }
    if (!m.reserve(cmd, total, null_data)) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!parts[i].unchanged && parts[i].size) m.put(parts[i].data, parts[i].size);
    m.publish();
    return true;
}

bool ReplayWriter::snapshot(const void* data, uint64_t size, char kind) {
    return impl_->require_open() && impl_->queue(kSnapshot, data, size, kind);
}

bool ReplayWriter::snapshot_raw(const void* data, uint64_t size) {
    return impl_->require_open() && impl_->queue(kSnapshotRaw, data, size);
}

bool ReplayWriter::remove(const std::string& path) { return impl_->queue(kRemove, path.data(), path.size()); }

bool ReplayWriter::end() {
    if (!impl_->require_open() || !impl_->queue(kEnd, nullptr, 0)) return false;
    impl_->open = false;
    return true;
}

// Runs fn on the writer thread after every request queued before it, open report or not. byte_cost
// counts against the ring, so memory the function keeps alive is bounded along with the rest.
bool ReplayWriter::post(std::function<void()> fn, uint64_t byte_cost) {
    Impl& m = *impl_;
    if (!m.usable()) return false;
    if (!fn || byte_cost > m.capacity - kPostRecordBytes - 1) {
        // More than free_bytes() can ever return, so status() says 1 until another request is
        // published. Unlike an oversized write, this does not stop the writer.
        m.requested = m.capacity;
        return false;
    }
    const uint64_t need = kPostRecordBytes + byte_cost;
    if (m.free_bytes() < need) {
        m.requested = need;
        return false;
    }
    // Only the pointer goes into the ring. From publish() on, the function belongs to whichever
    // runs first for its record: execute() or discard_pending().
    auto* held = new std::function<void()>(std::move(fn));
    ReplayCommand cmd{};
    cmd.kind = kCallback;
    // With 8-byte pointers and a byte_cost of 4096 this is 4104, and the writer frees all of it in
    // one step after the call.
    cmd.payload_size = sizeof held + byte_cost;
    m.put(&cmd, sizeof cmd);
    m.put(&held, sizeof held);
    // The reserved bytes carry nothing: they hold the space until the function has run.
    m.write = (m.write + byte_cost) % m.capacity;
    m.publish();
    return true;
}

// A request already running is finished; the next one waits. Requests are still accepted until the
// ring is full.
void ReplayWriter::hold() { impl_->held.store(true, std::memory_order_release); }

void ReplayWriter::release() { impl_->held.store(false, std::memory_order_release); }

// Waits until the writer has run everything published, and gives up when held, shut down or in
// error. Not for use inside a posted function: read does not move until that function returns, so
// the wait would not end.
void ReplayWriter::drain() {
    Impl& m = *impl_;
    while (!m.shut && !m.held.load(std::memory_order_acquire) &&
           m.read.load(std::memory_order_acquire) != m.published.load(std::memory_order_relaxed)) {
        const uint32_t s = m.status.load();
        if (s == 2 || s == 3) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int ReplayWriter::status() const {
    const uint32_t s = impl_->status.load();
    if (s == 2 || s == 3) return static_cast<int>(s);
    // Status 1 is worked out, not stored: the last refused request still does not fit. It goes
    // back to 0 by itself once the writer has freed enough. requested and write are plain fields,
    // so only the producer thread may ask.
    return impl_->requested > impl_->free_bytes() ? 1 : 0;
}

const char* ReplayWriter::error() const {
    switch (status()) {
    case 1: return kTextBehind;
    case 2: return kTextInvalid;
    case 3: return kTextFailed;
    default: return nullptr;
    }
}

const char* ReplayWriter::failure() const { return status() == 3 ? impl_->failure.c_str() : nullptr; }

uint64_t ReplayWriter::free_bytes() const { return impl_->free_bytes(); }

// Lets the writer finish the queue and close the files unless it is held, then frees posted
// functions left unrun. Later calls only return the result. A posted function must not call it, as
// the thread would be joining itself.
const char* ReplayWriter::shutdown() {
    Impl& m = *impl_;
    if (!m.shut) {
        m.stop.store(true, std::memory_order_release);
        if (m.thread.joinable()) m.thread.join();
        m.discard_pending();
        m.shut = true;
    }
    const uint32_t s = m.status.load();
    return s == 2 ? kTextInvalid : s == 3 ? kTextFailed : nullptr;
}

} // namespace vantor::diagnostics
