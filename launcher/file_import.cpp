// Importing a file over another one (the old one kept as ".bak"), whole-file reads and the
// password record kept in a battery save.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"

// Copies and imports stream a source into a started atomic file and then commit or abort it, so
// the target changes only at the commit. An import first finishes the new contents, then copies
// the present target to ".bak", and commits last. The password reload is separate: it fills the
// model's text from a 22-byte save record or, when no save path is set, from the first line of a
// text file.
const uint8_t kLmQoxPassMagic[8] = {'Q', 'O', 'X', 'P', 'A', 'S', 'S', 0};

namespace {

constexpr size_t kCopyBlock = 8192;
constexpr size_t kImportNameMax = 600;
// The record's check byte: 0x9A xor the first digit, then (h x 33) xor each next digit.
constexpr uint8_t kPasswordSeed = 0x9A;
constexpr uint8_t kPasswordMultiplier = 33;

// Makes each prefix in turn: "a/b/c" gives "a", "a/b", "a/b/c". Starting at 1 keeps the leading
// slash of an absolute path from yielding an empty name.
bool make_dirs(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what a plain file of that name gives, so the result must be checked to be a
    // folder.
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Streams an open file into a started atomic file; false on any read or write error.
bool stream_into(FILE* src, vantor_atomic_file* dst) {
    char buf[kCopyBlock];
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, src);
        if (n && !vantor_atomic_file_write(dst, buf, n)) return false;
        // A short read means end of file or an error, and ferror tells which. A file of exactly
        // 8192 bytes takes a second read that returns 0.
        if (n < sizeof buf) return !std::ferror(src);
    }
}

uint64_t file_size(FILE* f) {
    struct stat st;
    return fstat(fileno(f), &st) == 0 && st.st_size > 0 ? uint64_t(st.st_size) : 0;
}

// A replace-mode copy of path (its unique temporary renamed over target).
bool copy_to(FILE* src, const char* target) {
    vantor_atomic_file* f = vantor_atomic_file_begin(target, file_size(src));
    if (!f) return false;
    if (!stream_into(src, f)) {
        vantor_atomic_file_abort(f);
        return false;
    }
    return vantor_atomic_file_commit(f) == 1;
}

}  // namespace

bool lm_copy_file_atomic(const char* src, const char* dst) {
    std::string why;
    FILE* in = src ? outside_file_stream(src, UINT64_MAX, &why) : nullptr;
    if (!in) return false;
    const bool ok = copy_to(in, dst);
    std::fclose(in);
    return ok;
}

bool lm_import_file_atomic(const char* src, const char* dst) {
    if (!src || !dst || !dst[0]) return false;
    const std::string dest = dst;
    // sizeof counts the terminator, so ".import.tmp" takes 12 and the longest name accepted is 588
    // bytes. Tested before any folder is made.
    if (dest.size() + sizeof ".import.tmp" > kImportNameMax || dest.size() + sizeof ".bak" > kImportNameMax) return false;
    FILE* in = lm_open_picked(src);
    if (!in) return false;
    size_t slash = dest.rfind('/');
    if (slash != std::string::npos && slash > 0 && !make_dirs(dest.substr(0, slash))) {
        std::fclose(in);
        return false;
    }
    // The new contents go to a temporary of this attempt alone; a crash leaves only a stray temporary.
    vantor_atomic_file* tmp = vantor_atomic_file_begin(dst, file_size(in));
    if (!tmp) {
        std::fclose(in);
        return false;
    }
    bool ok = stream_into(in, tmp);
    std::fclose(in);
    // The backup waits for complete new contents: a source that fails partway leaves an earlier
    // ".bak" alone.
    if (ok) {
        std::string why;
        FILE* old = outside_file_stream(dst, UINT64_MAX, &why);
        if (old) {
            ok = copy_to(old, (dest + ".bak").c_str());
            std::fclose(old);
        } else {
            // Only a missing target means there is nothing to back up. Any other open error stops
            // the import, which would otherwise replace a file that has no copy. Keep other calls
            // out from between the open and this test.
            ok = errno == ENOENT;
        }
    }
    if (!ok) {
        vantor_atomic_file_abort(tmp);
        return false;
    }
    return vantor_atomic_file_commit(tmp) == 1;
}

FILE* lm_open_picked(const char* path) {
    std::string why;
    const int fd = outside_file_open(path, &why);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "rb");
    // fdopen takes over the descriptor only on success; after that the caller's fclose closes it.
    if (!f) close(fd);
    return f;
}

// On success the caller owns the buffer and releases it with free; on failure the outputs stay
// null and 0.
bool lm_read_whole_file(const char* path, uint8_t** out, size_t* out_size) {
    *out = nullptr;
    *out_size = 0;
    FILE* f = path ? lm_open_picked(path) : nullptr;
    if (!f) return false;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || st.st_size < 0) {
        std::fclose(f);
        return false;
    }
    size_t size = size_t(st.st_size);
    // malloc(0) may return null, which would make an empty file look like a failure.
    uint8_t* buf = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    bool ok = buf && std::fread(buf, 1, size, f) == size;
    std::fclose(f);
    if (!ok) {
        std::free(buf);
        return false;
    }
    *out = buf;
    *out_size = size;
    return true;
}

uint8_t lm_password_check(const uint8_t digits[12]) {
    uint8_t v = kPasswordSeed ^ digits[0];
    // The cast keeps the low byte. Digits 1, 2: 0x9A ^ 1 = 0x9B, x 33 = 0x13FB, kept as 0xFB, ^ 2
    // = 0xF9.
    for (int i = 1; i < 12; ++i) v = uint8_t(v * kPasswordMultiplier) ^ digits[i];
    return v;
}

void launcher_model_password_reload(LauncherModel* m) {
    // Cleared first, so every early return leaves an empty password. A save path that fails does
    // not fall back to the text file.
    m->password_text[0] = '\0';
    if (!m->host.password_save_path || !m->host.password_save_path[0]) {
        if (!m->host.password_text_path) return;
        std::string why;
        FILE* f = outside_file_stream(m->host.password_text_path, UINT64_MAX, &why);
        if (!f) return;
        char line[128] = {};
        if (std::fgets(line, sizeof line, f)) {
            line[std::strcspn(line, "\r\n")] = '\0';
            std::snprintf(m->password_text, sizeof m->password_text, "%s", line);
        }
        std::fclose(f);
        return;
    }
    std::string why;
    FILE* f = outside_file_stream(m->host.password_save_path, UINT64_MAX, &why);
    if (!f) return;
    // 8 magic bytes, a byte that must be 1, 12 digits and the check byte at 21.
    uint8_t rec[22];
    bool ok = (m->host.password_offset <= 0 || std::fseek(f, m->host.password_offset, SEEK_SET) == 0) &&
              std::fread(rec, 1, sizeof rec, f) == sizeof rec;
    std::fclose(f);
    if (!ok || std::memcmp(rec, kLmQoxPassMagic, 8) != 0 || rec[8] != 1) return;
    const uint8_t* d = rec + 9;
    // Digits run from 1 to 8, so each prints as one character and the text is 14 long with its
    // dashes.
    for (int i = 0; i < 12; ++i)
        if (d[i] < 1 || d[i] > 8) return;
    if (lm_password_check(d) != rec[21]) return;
    std::snprintf(m->password_text, sizeof m->password_text, "%u%u%u%u-%u%u%u%u-%u%u%u%u", d[0], d[1], d[2], d[3],
                  d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11]);
}
