// Runtime evidence: the per-row sets and the file operations shared by the main-thread logic
// (evidence.cpp) and the writer (evidence_file.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/evidence.h"

constexpr size_t kEvidenceIdBytes = 64;
constexpr size_t kEvidenceStampBytes = 32;
constexpr uint64_t kEvidenceReadLimit = 16ull << 20;  // a larger file is treated as damaged

struct EvidenceEntry {
    uint32_t address;                       // below $1000000
    std::string comment;                    // empty: none
};

struct EvidenceFile {
    const char* base;                       // file base name
    const char* kind;                       // evidence_kind value
    const char* section;
    const char* key;
    const char* desc1;
    const char* desc2;
    std::vector<EvidenceEntry> entries{};   // insertion order
    std::vector<int> index{};               // 1-based entry numbers, 0 empty; at most half full
    int dirty = 0;                          // the file on disk is older than the set
    int blocked = 0;                        // its old file could not be moved aside: not written this run
    unsigned session = 1;                   // this launch's session number
    uint64_t frames_before = 0;             // frames of earlier sessions
    char first_updated[kEvidenceStampBytes] = {};
    uint64_t changes = 0;                       // entries added this session
};

struct EvidenceHeader {
    int present;                            // the file could be opened
    int too_large;                          // above the read limit: not read
    int refused;                            // something other than a regular file: never read nor replaced
    int damaged;                            // text in which neither the header nor an entry could be read
    char game[kEvidenceIdBytes];
    char build_id[kEvidenceIdBytes];
    unsigned sessions;
    uint64_t frames;
    char first_updated[kEvidenceStampBytes];
};

// The texts every file's header carries.
struct EvidenceStamp {
    const char* game;
    const char* game_name;
    const char* build_id;
    const char* build_info;
};

// evidence_file.cpp
int set_insert(EvidenceFile& f, uint32_t address, const char* comment); // 1 when added
bool set_contains(const EvidenceFile& f, uint32_t address);
void set_clear(EvidenceFile& f);
void read_file(const std::string& path, EvidenceFile& f, EvidenceHeader* h); // file into the set and header
int write_file_at(const EvidenceFile& f, const std::string& target, const EvidenceStamp& stamp, const char* last_updated,
                  uint64_t session_frames);   // 1 when the target now holds the set
int remove_dead_temporaries(const std::string& target); // temporaries of target left by dead processes; count
int rename_noreplace(const std::string& from, const std::string& to); // 1 when moved; never replaces `to`
bool file_exists(const std::string& path);
std::string sanitize(const char* text);     // line breaks, '#', ',', '[' and ']' become blanks
void utc_stamp(char (&out)[kEvidenceStampBytes]); // "%Y-%m-%dT%H:%M:%SZ", "unknown" when it cannot be formatted
std::string evidence_folder();              // data folder, else the executable's folder, ending with '/' (or "")
