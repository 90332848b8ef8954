#include "persist/feedback_format.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "diagnostics/build_identity.h"

int replay_read_line(FILE* f, char* buf, size_t cap) {
    size_t n = 0;
    for (int c; (c = std::getc(f)) != EOF;) {
        if (c == '\n') {
            if (n && buf[n - 1] == '\r') --n; // a report saved with CRLF line ends reads the same
            buf[n] = '\0';
            return 1;
        }
        // Two bytes stay in reserve, so a buffer of 2 accepts no text at all: playback uses that
        // after the "E" line to demand the end of the file.
        if (c == '\0' || n + 2 >= cap) return -1; // no text line, or longer than the buffer
        buf[n++] = static_cast<char>(c);
    }
    // getc returns EOF for a read error too; without this test an error would pass for a clean end
    // or a cut line.
    if (std::ferror(f)) return -1;
    buf[n] = '\0';
    return n ? kReplayLineCut : 0;
}

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// Skips a run of spaces, but a tab or carriage return straight after a field is refused here; only
// end() accepts those.
bool ReplayFields::separated() {
    if (rest_.empty()) return true;
    if (rest_[0] != ' ') return false;
    while (!rest_.empty() && rest_[0] == ' ') rest_.remove_prefix(1);
    return true;
}

bool ReplayFields::word(std::string_view w) {
    if (rest_.substr(0, w.size()) != w) return false;
    rest_.remove_prefix(w.size());
    return separated();
}

bool ReplayFields::dec(uint64_t* out, uint64_t max) {
    size_t i = 0;
    uint64_t v = 0;
    for (; i < rest_.size() && rest_[i] >= '0' && rest_[i] <= '9'; ++i) {
        const uint64_t d = static_cast<uint64_t>(rest_[i] - '0');
        // Tests before multiplying, so v never exceeds max or wraps. The d > max test comes first
        // because max - d is unsigned. With max 1, "10" fails at its second digit: 1 > (1 - 0) /
        // 10.
        if (d > max || v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    if (i == 0) return false;
    rest_.remove_prefix(i);
    *out = v;
    return separated();
}

bool ReplayFields::hex(uint64_t* out, uint64_t max) {
    size_t i = 0;
    uint64_t v = 0;
    for (int d; i < rest_.size() && (d = hex_digit(rest_[i])) >= 0; ++i) {
        // The same bound in base 16: with max 0x3f, "3f" passes since 3 <= (63 - 15) / 16, and
        // "40" fails since 4 > 63 / 16.
        if (static_cast<uint64_t>(d) > max || v > (max - static_cast<uint64_t>(d)) / 16) return false;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    if (i == 0) return false;
    rest_.remove_prefix(i);
    *out = v;
    return separated();
}

bool ReplayFields::hex8(uint32_t* out) {
    if (rest_.size() < 8) return false;
    uint32_t v = 0;
    for (size_t i = 0; i < 8; ++i) {
        const int d = hex_digit(rest_[i]);
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    // Looked at before anything is consumed, so a ninth digit leaves both the line and *out
    // untouched.
    if (rest_.size() > 8 && rest_[8] != ' ') return false;
    rest_.remove_prefix(8);
    *out = v;
    return separated();
}

bool ReplayFields::end() const {
    for (char c : rest_)
        if (!is_space(c)) return false;
    return true;
}

// Checks form and ranges only and fills *out only on success; comparing version, build and image
// is left to the caller.
bool replay_read_header(FILE* text, ReplayHeader* out) {
    char line[kReplayHeaderLine];
    uint64_t v = 0, size = 0, sram = 0;
    uint32_t build = 0, crc = 0;
    if (replay_read_line(text, line, sizeof line) != 1) return false;
    ReplayFields l1(line);
    if (!l1.word("VUZAREZODAZIV") || !l1.dec(&v, UINT32_MAX) || !l1.end()) return false;
    // "BUILD", 8 hex digits, then free build text that is not compared.
    if (replay_read_line(text, line, sizeof line) != 1) return false;
    // Each ReplayFields is a view into the shared line buffer, so its fields must be taken before
    // the next read overwrites them.
    ReplayFields l2(line);
    if (!l2.word("BUILD") || !l2.hex8(&build)) return false;
    if (replay_read_line(text, line, sizeof line) != 1) return false;
    ReplayFields l3(line);
    if (!l3.word("ROM") || !l3.hex8(&crc) || !l3.dec(&size, SIZE_MAX) || !l3.end()) return false;
    if (replay_read_line(text, line, sizeof line) != 1) return false;
    ReplayFields l4(line);
    if (!l4.word("SRAM") || !l4.dec(&sram, UINT32_MAX) || !l4.end()) return false;
    *out = {static_cast<uint32_t>(v), build, static_cast<uint32_t>(crc), size, static_cast<uint32_t>(sram)};
    return true;
}

int replay_read_snapshot(FILE* text, FILE* blobs, uint8_t** bytes, size_t* size) {
    *bytes = nullptr;
    *size = 0;
    char line[kReplayHashLine];
    uint64_t off = 0, n = 0;
    const int got = replay_read_line(text, line, sizeof line);
    if (got == 0) return kSnapshotNoLine;
    if (got == kReplayLineCut) return kSnapshotCutLine;
    if (got != 1) return kSnapshotBadLine;
    ReplayFields f(line);
    uint32_t fnv = 0;
    // Both numbers are capped before they are added, so off + n cannot wrap.
    if (!f.word("S") || !f.dec(&off, kReplayBlobsMax) || !f.dec(&n, kReplayBlobMax) || !f.hex8(&fnv) ||
        !f.end() || off + n > kReplayBlobsMax || !blobs)
        return kSnapshotBadLine;
    struct stat st{};
    if (fstat(fileno(blobs), &st) != 0) return kSnapshotDamaged;
    // Kept apart from damage because playback treats a blob past the end as a cut-off recording
    // when no "H" line follows. A blob ending exactly at the file's end passes.
    if (off + n > static_cast<uint64_t>(st.st_size)) return kSnapshotPastEnd;
    uint8_t* data = n ? static_cast<uint8_t*>(std::malloc(n)) : nullptr;
    if (n && !data) return kSnapshotBadLine;
    // The order matters: the checksum runs only over a completely read buffer. An empty blob must
    // match its checksum too.
    const bool ok = std::fseek(blobs, static_cast<long>(off), SEEK_SET) == 0 &&
                    std::fread(data, 1, n, blobs) == n && genesis_fnv1a32(data, n) == fnv;
    if (!ok) {
        std::free(data);
        return kSnapshotDamaged;
    }
    *bytes = data;
    *size = static_cast<size_t>(n);
    // The caller now owns the buffer; every other result leaves *bytes null, so callers can free
    // it regardless.
    return kSnapshotRead;
}

const char* replay_boot_fault(int kind, bool* in_sidecar) {
    *in_sidecar = kind == kSnapshotPastEnd || kind == kSnapshotDamaged;
    switch (kind) {
    case kSnapshotNoLine: return "line 5: incomplete report: it ends after its header";
    case kSnapshotCutLine: return "line 5: incomplete report: it ends inside this line";
    case kSnapshotPastEnd: return "cut short: the start-up battery RAM of line 5 lies past its end";
    case kSnapshotDamaged: return "damaged: the start-up battery RAM does not match its checksum on line 5";
    // Playback also passes kSnapshotBadLine here when the blob was read but its size differs from
    // the expected battery RAM.
    default: return "line 5: invalid startup SRAM attachment";
    }
}
