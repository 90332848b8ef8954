// Reading the feedback replay's text: bounded lines, strict fields (decimal or hex digits only, range
// checked, white space only after the last field), the header shared by the battery RAM loader and
// the player, and the blob behind an "S" line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

constexpr size_t kReplayHeaderLine = 512;  // header lines
constexpr size_t kReplayEventLine = 1024;  // I K R L W P E
constexpr size_t kReplayHashLine = 256;    // S H
constexpr uint64_t kReplayBlobMax = 8ull << 20;     // one blob
constexpr uint64_t kReplayBlobsMax = 32ull << 20;   // all blobs of a report
constexpr uint64_t kReplayTextMax = 64ull << 20;

// 1 a line (its line feed, and a carriage return before it, removed), 0 end of file, -1 a read
// error or a line longer than cap - 2, kReplayLineCut text after the last line feed: the recorder
// ends every line with one, so the file was cut inside that line (its text is in buf all the same).
constexpr int kReplayLineCut = -2;
int replay_read_line(FILE* f, char* buf, size_t cap);

// Fields of one line, taken from the front.
class ReplayFields {
public:
    explicit ReplayFields(std::string_view line) : rest_(line) {}
    bool word(std::string_view w);            // exactly w, then a separator or the end
    bool dec(uint64_t* out, uint64_t max);    // decimal digits only
    bool hex(uint64_t* out, uint64_t max);    // hex digits only
    bool hex8(uint32_t* out);                 // exactly 8 hex digits
    bool end() const;                         // only white space remains

private:
    bool separated();
    std::string_view rest_;
};

struct ReplayHeader {
    uint32_t version;
    uint32_t build;      // executable fingerprint; the build text after it is not compared
    uint32_t rom_crc;
    uint64_t rom_size;
    uint32_t sram;       // 0 or 1
};
bool replay_read_header(FILE* text, ReplayHeader* out); // the four header lines; false when malformed

// What replay_read_snapshot found.
enum ReplaySnapshotKind {
    kSnapshotRead = 1,
    kSnapshotBadLine = 0,                   // no "S" line, or a damaged one
    kSnapshotPastEnd = -1,                  // the blob lies past the end of the blob file
    kSnapshotDamaged = -2,                  // the blob does not match its checksum, or cannot be read
    kSnapshotNoLine = -3,                   // the report ends where the "S" line should be
    kSnapshotCutLine = -4,                  // the report ends inside the "S" line
};

// The next line must be "S offset size fnv32"; the blob is read from `blobs`, checked and returned in
// *bytes (malloc'd; null for size 0). Returns a ReplaySnapshotKind.
int replay_read_snapshot(FILE* text, FILE* blobs, uint8_t** bytes, size_t* size);

// Why the start-up battery RAM behind line 5 could not be taken (kind not kSnapshotRead), and
// whether the fault lies in the ".sav" sidecar rather than the report.
const char* replay_boot_fault(int kind, bool* in_sidecar);
// A line the report ends inside, cut short (a full disk, a truncated copy or upload).
constexpr const char* kReplayCutLine = "incomplete report: it ends inside this line";
// The line that a recording stopped short of its end leaves as its last: "X <reason>".
constexpr const char* kReplayStopMark = "X ";
