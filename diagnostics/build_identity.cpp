#include "diagnostics/build_identity.h"

#include <cstring>

#include "diagnostics/build_revision.h"

namespace {

#if defined(__OPTIMIZE__)
constexpr bool kOptimized = true;
#else
constexpr bool kOptimized = false;
#endif
#if defined(NDEBUG)
constexpr bool kNdebug = true;
#else
constexpr bool kNdebug = false;
#endif

// The profile and the two compiler switches follow the flags this file was built with, so a debug
// build never passes itself off as a release build.
constexpr const char* kProfile = kOptimized && kNdebug ? "release" : "debug";
#define GRIDHOLT_QUALITY_FLAGS "|execution=hle|trace=0|dev_trace=0|reverse=0|cosim=0|qa_stop=0|lle=0"
constexpr const char* s_build_quality =
    kOptimized && kNdebug ? "GENESIS_BUILD_QUALITY_V1|profile=release" GRIDHOLT_QUALITY_FLAGS "|optimized=1|ndebug=1|END"
    : kOptimized          ? "GENESIS_BUILD_QUALITY_V1|profile=debug" GRIDHOLT_QUALITY_FLAGS "|optimized=1|ndebug=0|END"
    : kNdebug             ? "GENESIS_BUILD_QUALITY_V1|profile=debug" GRIDHOLT_QUALITY_FLAGS "|optimized=0|ndebug=1|END"
                          : "GENESIS_BUILD_QUALITY_V1|profile=debug" GRIDHOLT_QUALITY_FLAGS "|optimized=0|ndebug=0|END";
#undef GRIDHOLT_QUALITY_FLAGS

constexpr BuildConstants kBuild = {"0.1.0",  GRIDHOLT_GAME_REVISION, GRIDHOLT_ENGINE_REVISION, __DATE__, __TIME__,
                                   kProfile, s_build_quality};

// The kernel's handle on the image that is running: opened itself, it stays the running bytes even
// when the file at the executable's path has since been replaced.
constexpr const char* kRunningImage = "/proc/self/exe";
constexpr size_t kReadBlock = 65536;

char s_build_info[kBuildInfoBytes];
uint32_t s_exe_fingerprint;
const char* s_exe_path = kRunningImage;
unsigned char s_read_buffer[kReadBlock];

}  // namespace

const BuildConstants& genesis_build_constants() { return kBuild; }

int genesis_build_format_info(const BuildConstants& c, char* out, size_t size) {
    return std::snprintf(out, size, "game %s git %s; engine git %s; compiled %s %s; %s; %s", c.game_version,
                         c.game_revision, c.engine_revision, c.compile_date, c.compile_time, c.profile, c.quality);
}

const char* genesis_build_info_string() {
    if (!s_build_info[0]) genesis_build_format_info(kBuild, s_build_info, sizeof s_build_info);
    return s_build_info;
}

uint32_t genesis_fnv1a32(const void* data, size_t length, uint32_t hash) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i) hash = (hash ^ p[i]) * 0x01000193u;
    return hash;
}

uint32_t genesis_build_exe_fingerprint() {
    if (s_exe_fingerprint) return s_exe_fingerprint;
    uint32_t hash = 0x811C9DC5u;
    bool hashed = false;
    if (FILE* f = std::fopen(s_exe_path, "rb")) {
        size_t n;
        while ((n = std::fread(s_read_buffer, 1, sizeof s_read_buffer, f)) > 0) hash = genesis_fnv1a32(s_read_buffer, n, hash);
        // A read error part way would give a digest of some prefix: fall back instead.
        hashed = !std::ferror(f);
        std::fclose(f);
    }
    if (!hashed) {
        std::fputs("[evidence] cannot read the executable for its build fingerprint; using the compile stamp\n", stderr);
        const char* text = genesis_build_info_string();
        hash = genesis_fnv1a32(text, std::strlen(text));
    }
    s_exe_fingerprint = hash ? hash : 1;
    return s_exe_fingerprint;
}

void genesis_build_set_exe_path(const char* path) {
    s_exe_path = path ? path : kRunningImage;
    s_exe_fingerprint = 0;
}

bool bounded_file(FILE* stream, uint64_t limit) {
    if (!stream || fseeko(stream, 0, SEEK_END) != 0) return false;
    const off_t size = ftello(stream);
    if (size < 0 || static_cast<uint64_t>(size) > limit) return false;
    return fseeko(stream, 0, SEEK_SET) == 0;
}
