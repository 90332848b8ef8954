// Runtime evidence sets in memory: per row an insertion-ordered list of addresses with comments and
// an open-addressed index over it; additions mark the row dirty and sync requests collect the rows
// that want writing.
#include "diagnostics/evidence.h"

#include <cstdio>
#include <string>
#include <vector>

#include "machine/glue.h"

namespace {

constexpr size_t kFirstIndexSlots = 256;
constexpr uint32_t kFloorCoverageLimit = 0x100000;  // cartridge code below 1 MiB

struct EvidenceEntry {
    uint32_t address;                       // below $1000000
    std::string comment;
};

struct EvidenceFile {
    std::vector<EvidenceEntry> entries;     // insertion order
    std::vector<int> index;                 // 1-based entry numbers, 0 empty; at most half full
    int dirty = 0;
    unsigned session = 1;
    uint64_t changes = 0;                   // entries added this session
};

EvidenceFile s_files[kEvidenceRows];
bool s_inited;
unsigned s_requested;

uint32_t slot_hash(uint32_t a) {
    uint32_t h = (a ^ (a >> 13)) * 0x9E3779B1u;
    return h ^ (h >> 16);
}

// Index slot holding the address, or the empty slot where it belongs.
size_t probe(const EvidenceFile& f, uint32_t address) {
    const size_t mask = f.index.size() - 1;
    size_t i = slot_hash(address) & mask;
    while (f.index[i] != 0 && f.entries[static_cast<size_t>(f.index[i] - 1)].address != address) i = (i + 1) & mask;
    return i;
}

bool contains(const EvidenceFile& f, uint32_t address) {
    return !f.index.empty() && f.index[probe(f, address)] != 0;
}

// Comment bytes that would break the file's comment and array syntax become blanks.
std::string sanitized(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '#' || c == ',' || c == '[' || c == ']') c = ' ';
    return s;
}

int set_insert(EvidenceFile& f, uint32_t address, const char* comment) {
    if (contains(f, address)) return 0;
    if (f.index.size() < 2 * (f.entries.size() + 1)) {
        size_t slots = f.index.empty() ? kFirstIndexSlots : 2 * f.index.size();
        f.index.assign(slots, 0);
        for (size_t i = 0; i < f.entries.size(); ++i) f.index[probe(f, f.entries[i].address)] = static_cast<int>(i + 1);
    }
    f.entries.push_back(EvidenceEntry{address, sanitized(comment)});
    f.index[probe(f, address)] = static_cast<int>(f.entries.size());
    return 1;
}

bool valid_row(int row) { return row >= 0 && row < kEvidenceRows; }

}  // namespace

void runtime_evidence_init() { s_inited = true; }

int runtime_evidence_add(int row, uint32_t address, uint64_t frame, const char* text) {
    if (!valid_row(row)) return 0;
    EvidenceFile& f = s_files[row];
    const uint32_t a = address & 0xFFFFFF;
    if (contains(f, a)) return 0;
    char comment[256];
    const bool note = text && *text;
    std::snprintf(comment, sizeof comment, "session %u frame %llu%s%s", f.session,
                  static_cast<unsigned long long>(frame), note ? " " : "", note ? text : "");
    if (!set_insert(f, a, comment)) return 0;
    f.changes += 1;
    f.dirty = 1;
    return 1;
}

void runtime_evidence_sync(int row) {
    if (!s_inited || !valid_row(row)) return;
    if (s_files[row].dirty) s_requested |= 1u << row;
}

void floor_record_coverage(uint32_t address, uint32_t entry) {
    if (address & 0xF00000) return;
    const uint32_t a = address & 0xFFFFFF;
    if (a >= kFloorCoverageLimit || contains(s_files[kEvidenceFloorCoverage], a)) return;
    char note[32] = "";
    if (a != (entry & 0xFFFFFF)) std::snprintf(note, sizeof note, "floor_entry $%06X", entry & 0xFFFFFF);
    runtime_evidence_add(kEvidenceFloorCoverage, a, g_frame_count, note);
}

int runtime_evidence_count(int row) { return valid_row(row) ? static_cast<int>(s_files[row].entries.size()) : 0; }

uint32_t runtime_evidence_address(int row, int index) {
    if (index < 0 || index >= runtime_evidence_count(row)) return 0;
    return s_files[row].entries[static_cast<size_t>(index)].address;
}

const char* runtime_evidence_comment(int row, int index) {
    if (index < 0 || index >= runtime_evidence_count(row)) return "";
    return s_files[row].entries[static_cast<size_t>(index)].comment.c_str();
}

unsigned runtime_evidence_requested() { return s_requested; }
