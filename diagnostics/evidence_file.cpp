// Evidence sets and their TOML files: insertion with an open-addressed index, the line reader, and
// the writer that replaces a file only through the atomic store.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "diagnostics/evidence_store.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"

namespace {

// Must be a power of two: probe() masks with size minus one, and set_insert() only ever doubles
// the index.
constexpr size_t kFirstIndexSlots = 256;
constexpr size_t kFirstEntries = 64;
constexpr size_t kReadLine = 1024;

uint32_t slot_hash(uint32_t a) {
    // The index keeps only the low bits of the hash, so the high bits of the product are folded
    // down to spread neighbouring addresses.
    uint32_t h = (a ^ (a >> 13)) * 0x9E3779B1u;
    return h ^ (h >> 16);
}

// Index slot holding the address, or the empty slot where it belongs.
size_t probe(const EvidenceFile& f, uint32_t address) {
    // The index must not be empty here, since size minus one would wrap. Linear probing ends
    // because at least half of the slots stay free.
    const size_t mask = f.index.size() - 1;
    size_t i = slot_hash(address) & mask;
    while (f.index[i] != 0 && f.entries[static_cast<size_t>(f.index[i] - 1)].address != address) i = (i + 1) & mask;
    return i;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

void trim_right(char* s) {
    size_t n = std::strlen(s);
    while (n > 0 && (blank(s[n - 1]) || s[n - 1] == '\r' || s[n - 1] == '\n')) s[--n] = '\0';
}

const char* skip_blanks(const char* s) {
    while (blank(*s)) ++s;
    return s;
}

void copy_text(char* out, size_t cap, const char* text) {
    std::snprintf(out, cap, "%s", text);
}

// One header comment: "# key: value" lines the reader knows.
void read_header_comment(const char* text, EvidenceHeader* h) {
    const char* s = skip_blanks(text + 1);
    // Matches only at the start of the text, so "session_frames:" is taken for neither "sessions:"
    // nor "frames:".
    const auto value_of = [&](const char* key) -> const char* {
        const size_t n = std::strlen(key);
        return std::strncmp(s, key, n) == 0 ? skip_blanks(s + n) : nullptr;
    };
    // The writer puts "id (name)" on this line. Copying stops at the first blank, so the id alone
    // is kept, cut to 63 characters.
    if (const char* v = value_of("game:")) {
        size_t n = 0;
        while (v[n] && !blank(v[n]) && n < kEvidenceIdBytes - 1) ++n;
        std::memcpy(h->game, v, n);
        h->game[n] = '\0';
    } else if (const char* v = value_of("build_id:")) {
        copy_text(h->build_id, sizeof h->build_id, v);
    } else if (const char* v = value_of("sessions:")) {
        h->sessions = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (const char* v = value_of("frames:")) {
        h->frames = std::strtoull(v, nullptr, 10);
    } else if (const char* v = value_of("first_updated:")) {
        copy_text(h->first_updated, sizeof h->first_updated, v);
    }
}


}  // namespace

bool set_contains(const EvidenceFile& f, uint32_t address) {
    // The emptiness test must come first, because probe() needs a non-empty index.
    return !f.index.empty() && f.index[probe(f, address)] != 0;
}

// Both vectors go together, since index slots hold entry numbers. The session and frame fields
// stay, and the next insert builds a new index.
void set_clear(EvidenceFile& f) {
    f.entries.clear();
    f.index.clear();
}

std::string sanitize(const char* text) {
    std::string s = text ? text : "";
    // Each character is replaced one for one. A line break would split an entry over two lines of
    // the file, and the reader takes '#' as the start of the comment.
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '#' || c == ',' || c == '[' || c == ']') c = ' ';
    return s;
}

// Returns 0 both for a known address and when memory runs out. Everything that may allocate for
// the entry or the index happens before the entry is appended, so no entry is left without an
// index slot.
int set_insert(EvidenceFile& f, uint32_t address, const char* comment) {
    if (set_contains(f, address)) return 0;
    try {
        if (f.entries.size() == f.entries.capacity())
            f.entries.reserve(f.entries.empty() ? kFirstEntries : 2 * f.entries.size());
        // Keeps the index at most half full: with 128 entries the next one wants 258 slots, so 256
        // grow to 512.
        const size_t wanted = 2 * (f.entries.size() + 1);
        if (f.index.size() < wanted) {
            size_t slots = f.index.empty() ? kFirstIndexSlots : 2 * f.index.size();
            while (slots < wanted) slots *= 2;
            f.index.assign(slots, 0);
            // A new size changes the mask and so every position, hence all entries are placed
            // again. Numbers start at 1 because 0 marks an empty slot.
            for (size_t i = 0; i < f.entries.size(); ++i) f.index[probe(f, f.entries[i].address)] = static_cast<int>(i + 1);
        }
        f.entries.push_back(EvidenceEntry{address, {}});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    try {
        if (comment && *comment) f.entries.back().comment = sanitize(comment);
    } catch (const std::bad_alloc&) {
        // kept without its comment
    }
    // Probed again because the index may have been rebuilt above. The new entry is last, so the
    // entry count is its 1-based number.
    f.index[probe(f, address)] = static_cast<int>(f.entries.size());
    return 1;
}

void read_file(const std::string& path, EvidenceFile& f, EvidenceHeader* h) {
    *h = EvidenceHeader{};
    set_clear(f);
    std::string why;
    FILE* in = outside_file_stream(path.c_str(), kEvidenceReadLimit, &why);
    if (!in) {
        // A file that exists but cannot be used still counts as present, which keeps it apart from
        // a missing one, where the whole header stays zero.
        if (errno == EFBIG) h->present = h->too_large = 1;
        else if (!outside_file_absent(errno)) {
            std::fprintf(stderr, "[evidence] %s; this run leaves it untouched\n", why.c_str());
            h->present = h->refused = 1;
        }
        return;
    }
    h->present = 1;
    char line[kReadLine];
    bool in_array = false;
    bool text = false;
    while (std::fgets(line, sizeof line, in)) {
        trim_right(line);
        const char* s = skip_blanks(line);
        text = text || *s;
        // Header comments are accepted anywhere in the file. Entry lines are not caught here, as
        // they start with the address and carry their '#' later.
        if (*s == '#') {
            read_header_comment(s, h);
            continue;
        }
        if (!in_array) {
            const size_t n = std::strlen(s);
            // "key = [" opens the array, while a "[section]" line ends in ']' and does not. The
            // key itself is not compared.
            in_array = n > 0 && s[n - 1] == '[' && std::strchr(s, '=');
            continue;
        }
        if (*s == ']') {
            in_array = false;
            continue;
        }
        if (s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) continue;
        // Parsing stops at the comma after the number. The mask keeps 24 bits, so 0x1000200
        // becomes 0x000200.
        const uint32_t address = static_cast<uint32_t>(std::strtoul(s, nullptr, 16)) & 0xFFFFFFu;
        const char* hash = std::strchr(s, '#');
        // For an address listed twice, the first line and its comment win.
        set_insert(f, address, hash ? skip_blanks(hash + 1) : nullptr);
    }
    std::fclose(in);
    // One known id or one entry is enough to accept the file, and a file with only blank lines is
    // not damaged.
    h->damaged = text && !h->game[0] && !h->build_id[0] && f.entries.empty();
}

int write_file_at(const EvidenceFile& f, const std::string& target, const EvidenceStamp& stamp, const char* last_updated,
                  uint64_t session_frames) {
    // Formed in memory, then stored through the atomic store: the old file stays whole until the new one is.
    char* text = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    if (!out) return 0;
    // The labels game, build_id, sessions, frames and first_updated are read back by
    // read_header_comment(), so both sides must change together. With 1000 earlier frames and 250
    // in this session, frames is 1250 and session_frames is 250.
    std::fprintf(out,
                 "# %s\n# %s\n# Accumulates across launches of this build only; a different build\n# (executable or "
                 "ROM) starts a fresh file and keeps the old one as\n# %s.prev.toml. Each entry comment gives the "
                 "session and frame it was\n# first seen in.\n#\n# game:           %s (%s)\n# build_id:       %s\n# "
                 "build_info:     %s\n# sessions:       %u\n# frames:         %llu\n# session_frames: %llu (latest "
                 "session)\n# entries:        %d\n# first_updated:  %s\n# last_updated:   %s\nformat_version = "
                 "1\nevidence_kind = \"%s\"\n\n[%s]\n%s = [\n",
                 f.desc1, f.desc2, f.base, stamp.game, stamp.game_name, stamp.build_id, stamp.build_info, f.session,
                 static_cast<unsigned long long>(f.frames_before + session_frames),
                 static_cast<unsigned long long>(session_frames), static_cast<int>(f.entries.size()), f.first_updated,
                 last_updated, f.kind, f.section, f.key);
    // Written in insertion order, so a later read restores the same order.
    for (const EvidenceEntry& e : f.entries) {
        if (e.comment.empty()) std::fprintf(out, "  0x%06X,\n", e.address);
        else std::fprintf(out, "  0x%06X, # %s\n", e.address, e.comment.c_str());
    }
    std::fputs("]\n", out);
    // The error flag has to be read before fclose() ends the stream. The close also brings the
    // buffer pointer and length up to date, so the store must follow it.
    const bool formed = !std::ferror(out);
    const bool closed = std::fclose(out) == 0;
    const bool stored = formed && closed && vantor_atomic_file_store(target.c_str(), text, length);
    // The buffer of open_memstream() belongs to the caller, whether or not the store succeeded.
    std::free(text);
    return stored ? 1 : 0;
}

int remove_dead_temporaries(const std::string& target) { return vantor_atomic_file_remove_stale(target.c_str()); }

// The move reaches the disk with its folder, so a crash cannot bring the old name back.
int rename_noreplace(const std::string& from, const std::string& to) {
    // The flag makes the check for an existing target and the move one atomic step.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return vantor_atomic_file_sync_folder(to.c_str());
    // Only an unsupported flag or system call leads to the fallback. Other errors, such as an
    // existing target, end here with nothing moved.
    if (errno != EINVAL && errno != ENOSYS) return 0;
    // Folders without the flag: a hard link refuses an existing name too.
    if (link(from.c_str(), to.c_str()) != 0) return 0;
    unlink(from.c_str());
    return vantor_atomic_file_sync_folder(to.c_str());
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

void utc_stamp(char (&out)[kEvidenceStampBytes]) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // The stamp takes 20 characters and its terminator, which fits the 32-byte buffer.
    if (!gmtime_r(&now, &tm) || std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &tm) == 0)
        copy_text(out, sizeof out, "unknown");
}

std::string evidence_folder() {
    if (const char* user = std::getenv("GENESIS_USER_DIR"); user && *user) return std::string(user) + "/";
    char exe[4096];
    // readlink() does not terminate its result, so one byte is held back for that.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = '\0';
    char* slash = std::strrchr(exe, '/');
    // Keeps the slash, so "/opt/game/run" gives "/opt/game/" and a file name can be appended
    // directly.
    return slash ? std::string(exe, slash + 1) : "";
}
