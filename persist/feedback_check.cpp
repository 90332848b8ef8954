// The report check before a feedback replay is played: the report file, its four header lines and
// its sidecars, each refusal naming the line or the file at fault.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "diagnostics/build_identity.h"
#include "persist/feedback_format.h"
#include "persist/feedback_replay.h"
#include "files/outside_file.h"

namespace {

struct Sidecar {
    const char* suffix;
    bool empty_ok;                          // a game without battery RAM and loads has no blobs
};
constexpr Sidecar kSidecars[] = {{".sav", true}, {".mods.txt", false}};

bool refuse(const std::string& where, const std::string& why) {
    std::fprintf(stderr, "[feedback-replay] %s: %s\n", where.c_str(), why.c_str());
    return false;
}

bool say(const std::string& line) {
    std::fprintf(stderr, "[feedback-replay] %s\n", line.c_str());
    return false;
}

// A regular file of at most limit bytes through the checked opener; null with the line to print
// otherwise (the opener's own, or "<path>: <kind> empty").
FILE* open_regular(const std::string& path, const char* kind, uint64_t limit, bool empty_ok, std::string* line) {
    std::string why;
    FILE* f = outside_file_stream(path.c_str(), limit, &why);
    if (!f) {
        *line = why;
        return nullptr;
    }
    struct stat st{};
    if (!empty_ok && ::fstat(fileno(f), &st) == 0 && st.st_size == 0) {
        std::fclose(f);
        *line = path + ": " + kind + " empty";
        return nullptr;
    }
    return f;
}

std::string hex8(uint64_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08llx", static_cast<unsigned long long>(v));
    return text;
}

// The header, line by line; empty when it is this build's report of this image.
std::string header_fault(FILE* f, uint32_t rom_crc, uint32_t rom_size) {
    char line[kReplayHeaderLine];
    auto next = [&](int n) -> std::string {
        const int r = replay_read_line(f, line, sizeof line);
        if (r == 0) return "line " + std::to_string(n) + ": missing (report cut short)";
        if (r == kReplayLineCut) return "line " + std::to_string(n) + ": " + kReplayCutLine;
        if (r < 0) return "line " + std::to_string(n) + ": not a text line";
        return "";
    };
    uint64_t v = 0, size = 0, sram = 0;
    uint32_t build = 0, crc = 0;
    if (std::string e = next(1); !e.empty()) return e;
    ReplayFields l1(line);
    if (!l1.word("VUZAREZODAZIV") || !l1.dec(&v, UINT32_MAX) || !l1.end() || v != 1)
        return "line 1: not a feedback replay report of version 1";
    if (std::string e = next(2); !e.empty()) return e;
    ReplayFields l2(line);
    if (!l2.word("BUILD") || !l2.hex8(&build)) return "line 2: damaged BUILD line";
    if (build != genesis_build_exe_fingerprint())
        return "line 2: recorded by another build (" + hex8(build) + ", this build " +
               hex8(genesis_build_exe_fingerprint()) + ")";
    if (std::string e = next(3); !e.empty()) return e;
    ReplayFields l3(line);
    if (!l3.word("ROM") || !l3.hex8(&crc) || !l3.dec(&size, UINT32_MAX) || !l3.end())
        return "line 3: damaged ROM line";
    if (crc != rom_crc || size != rom_size) return "line 3: recorded with another game image (" + hex8(crc) + ")";
    if (std::string e = next(4); !e.empty()) return e;
    ReplayFields l4(line);
    if (!l4.word("SRAM") || !l4.dec(&sram, 1) || !l4.end()) return "line 4: damaged SRAM line";
    return "";
}

}  // namespace

int genesis_replay_check_report(const char* path, uint32_t rom_crc, uint32_t rom_size) {
    std::string why;
    FILE* f = open_regular(path, "report", kReplayTextMax, false, &why);
    if (!f) return say(why);
    const std::string fault = header_fault(f, rom_crc, rom_size);
    std::fclose(f);
    if (!fault.empty()) return refuse(path, fault);
    for (const Sidecar& s : kSidecars) {
        const std::string side = std::string(path) + s.suffix;
        FILE* g = open_regular(side, "sidecar", kReplayBlobsMax, s.empty_ok, &why);
        if (!g) return say(why);
        std::fclose(g);
    }
    return 1;
}
