#include "persist/replay_rotation.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "persist/atomic_file.h"
#include "persist/outside_file.h"

namespace vantor::diagnostics {
namespace {

constexpr size_t kRotationPath = 1500;
constexpr int kGenerations = 3;
// Sidecars before the main file: a set whose main file is in place is whole.
constexpr const char* kSuffixes[] = {".sav", ".config.ini", ".mods.toml", ".mods.txt", ""};
constexpr int kSuffixCount = sizeof kSuffixes / sizeof kSuffixes[0];
constexpr const char* kJournalSuffix = ".rotation";
constexpr char kReplayMagicLine[] = "VUZAREZODAZIV 1\n";
constexpr int kPhaseDrop = 1, kPhaseOlder = 2, kPhaseCurrent = 3;

enum MainKind { kMainMissing, kMainForeign, kMainEmpty, kMainReplay };

// Every name of the three sets, formed once; a name that does not fit fails the rotation.
struct SetNames {
    char file[kGenerations][kSuffixCount][kRotationPath];
    char journal[kRotationPath];
    char folder[kRotationPath];
};

bool fits(int n) { return n >= 0 && static_cast<size_t>(n) < kRotationPath; }

bool form_names(const std::string& path, SetNames& n) {
    for (int g = 0; g < kGenerations; ++g)
        for (int s = 0; s < kSuffixCount; ++s) {
            const int w = g ? std::snprintf(n.file[g][s], kRotationPath, "%s.previous-%d%s", path.c_str(), g, kSuffixes[s])
                            : std::snprintf(n.file[g][s], kRotationPath, "%s%s", path.c_str(), kSuffixes[s]);
            if (!fits(w)) return false;
        }
    if (!fits(std::snprintf(n.journal, kRotationPath, "%s%s", path.c_str(), kJournalSuffix))) return false;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return fits(std::snprintf(n.folder, kRotationPath, "%s", folder.c_str()));
}

const char* main_of(const SetNames& n, int g) { return n.file[g][kSuffixCount - 1]; }

bool exists(const char* path) {
    struct stat st{};
    return lstat(path, &st) == 0;
}

// A main file is ours when its bytes begin with the magic line, or are a start of it: a recording
// cut before its header reached the file. Only a regular file is read, never waited on.
MainKind main_kind(const char* path) {
    std::string why;
    const int fd = outside_file_open(path, &why);
    if (fd < 0) return errno == ENOENT ? kMainMissing : kMainForeign;
    char head[sizeof kReplayMagicLine - 1];
    size_t got = 0;
    bool ok = true;
    while (ok && got < sizeof head) {
        const ssize_t r = ::read(fd, head + got, sizeof head - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) ok = false;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    if (!ok) return kMainForeign;
    if (got == 0) return kMainEmpty;
    return std::memcmp(head, kReplayMagicLine, got) == 0 ? kMainReplay : kMainForeign;
}

// -1 no journal, 0 one that is not ours, else the phase it names.
int read_journal(const char* path) {
    std::string why;
    const int fd = outside_file_open(path, &why);
    if (fd < 0) return errno == ENOENT ? -1 : 0;
    struct stat st{};
    char text[16] = {};
    const bool regular = fstat(fd, &st) == 0 && st.st_size < static_cast<off_t>(sizeof text);
    const ssize_t got = regular ? ::read(fd, text, sizeof text - 1) : -1;
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof "rotation 1\n" - 1) || std::strncmp(text, "rotation ", 9) != 0 ||
        text[10] != '\n')
        return 0;
    const int phase = text[9] - '0';
    return phase >= kPhaseDrop && phase <= kPhaseCurrent ? phase : 0;
}

bool write_journal(const SetNames& n, int phase, ReplayBeginSteps& steps) {
    char text[16];
    const int len = std::snprintf(text, sizeof text, "rotation %d\n", phase);
    if (!vantor_atomic_file_store(n.journal, text, static_cast<size_t>(len))) return false;
    steps.step();
    return true;
}

// The moves of one phase reach the disk before the journal names the next.
bool sync_folder(const SetNames& n) {
    const int fd = ::open(n.folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

bool remove_file(const char* path, ReplayBeginSteps& steps) {
    if (::unlink(path) != 0) return errno == ENOENT;
    steps.step();
    return true;
}

// Each phase may run again after a kill: what it already did is found done.
bool run_phase(const SetNames& n, int phase, ReplayBeginSteps& steps) {
    for (int s = 0; s < kSuffixCount; ++s) {
        if (phase == kPhaseDrop) {
            if (!remove_file(n.file[2][s], steps)) return false;
            continue;
        }
        const int from = phase == kPhaseOlder ? 1 : 0;
        if (std::rename(n.file[from][s], n.file[from + 1][s]) == 0) steps.step();
        else if (errno != ENOENT) return false;
    }
    return sync_folder(n);
}

bool finish(const SetNames& n, int phase, ReplayBeginSteps& steps) {
    for (int p = phase; p <= kPhaseCurrent; ++p) {
        if (p != phase && !write_journal(n, p, steps)) return false;
        if (!run_phase(n, p, steps)) return false;
    }
    return remove_file(n.journal, steps) && sync_folder(n);
}

// A rotation of an earlier build, which kept no journal, cut between its renames: it moved a set's
// sidecars in the order of kSuffixes, then its main file. Sidecars beside a missing main file that
// all come before those still beside the previous set's main file are such a move; the phase it was
// in, or 0.
int unjournaled_phase(const SetNames& n, const MainKind kind[]) {
    for (int g = kGenerations - 2; g >= 0; --g) {
        if (kind[g] != kMainReplay || kind[g + 1] != kMainMissing) continue;
        int last_moved = -1, first_left = kSuffixCount;
        for (int s = 0; s + 1 < kSuffixCount; ++s) {
            if (exists(n.file[g + 1][s])) last_moved = s;
            if (exists(n.file[g][s]) && first_left == kSuffixCount) first_left = s;
        }
        if (last_moved >= 0 && last_moved < first_left) return g == 1 ? kPhaseOlder : kPhaseCurrent;
    }
    return 0;
}

} // namespace

void ReplayBeginSteps::step() {
    if (++done == kill_at) ::kill(::getpid(), SIGKILL);
}

bool replay_rotate(const std::string& path, ReplayBeginSteps& steps) {
    const auto held = std::make_unique<SetNames>();
    SetNames& n = *held;
    if (!form_names(path, n)) return false;
    const int journal = read_journal(n.journal);
    if (journal == 0) return false;
    if (journal > 0 && !finish(n, journal, steps)) return false;
    MainKind kind[kGenerations];
    for (int g = kGenerations - 1; g >= 0; --g)
        if ((kind[g] = main_kind(main_of(n, g))) == kMainForeign) return false;
    if (const int phase = unjournaled_phase(n, kind)) {
        if (!write_journal(n, phase, steps) || !finish(n, phase, steps)) return false;
        for (int g = 0; g < kGenerations; ++g)
            if ((kind[g] = main_kind(main_of(n, g))) == kMainForeign) return false;
    }
    // A set that holds nothing goes: sidecars without their main file, and an empty main file (a
    // recording killed before its header was written) with its sidecars.
    for (int g = 0; g < kGenerations; ++g) {
        if (kind[g] == kMainReplay) continue;
        for (int s = 0; s < kSuffixCount; ++s)
            if (!remove_file(n.file[g][s], steps)) return false;
        kind[g] = kMainMissing;
    }
    if (kind[0] != kMainReplay) return true; // nothing to move aside
    return write_journal(n, kPhaseDrop, steps) && finish(n, kPhaseDrop, steps);
}

} // namespace vantor::diagnostics
