// Build identity: the build-information text (game version, source revisions, compile stamp, profile and
// switches) and the executable fingerprint, a FNV-1a-32 digest of the running executable's bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t kBuildInfoBytes = 512;             // cached build-information text, terminator included
constexpr uint64_t kReplayTextLimit = 64ull << 20;  // bounded_file limit of a replay's text
constexpr uint64_t kReplayBlobLimit = 32ull << 20;  // bounded_file limit of its ".sav" attachments

// The constants a build is described by.
struct BuildConstants {
    const char* game_version;    // "0.1.0"
    const char* game_revision;   // ten lower-case hex digits
    const char* engine_revision; // ten lower-case hex digits, "-dirty" with uncommitted changes
    const char* compile_date;    // __DATE__, "Dec 15 2026"
    const char* compile_time;    // __TIME__, "07:50:58"
    const char* profile;         // "release"
    const char* quality;         // the build-quality line "GENESIS_BUILD_QUALITY_V1|...|END"
};

const char* genesis_build_info_string();       // the build text, built on the first call, valid for the process
uint32_t genesis_build_exe_fingerprint();      // FNV-1a-32 of the running executable (never 0), computed once
bool bounded_file(FILE* stream, uint64_t limit); // stream present, seekable, size <= limit; left at its start

const BuildConstants& genesis_build_constants();                                // this build's constants
int genesis_build_format_info(const BuildConstants& c, char* out, size_t size); // snprintf of the build text
uint32_t genesis_fnv1a32(const void* data, size_t length, uint32_t hash = 0x811C9DC5u); // FNV-1a-32 step over bytes
void genesis_build_set_exe_path(const char* path); // hash this file as the executable (null: the running image); forgets the cached value
