#include "persist/replay_rotation.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "files/outside_file.h"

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
constexpr size_t kMaxMoved = 64u << 20;  // the largest file of a set: a report's text

enum MainKind { kMainMissing, kMainForeign, kMainEmpty, kMainReplay };

// Every name of the three sets, formed once, with the file each stands for: itself, or the file
// its symlinks lead to (the link stays, the file it names is moved or replaced). A name that does
// not fit fails the rotation.
struct SetNames {
    char file[kGenerations][kSuffixCount][kRotationPath];
    char real[kGenerations][kSuffixCount][kRotationPath];
    char journal[kRotationPath];
    std::string* why;  // the line of the step that failed
};

bool fits(int n) { return n >= 0 && static_cast<size_t>(n) < kRotationPath; }

bool fail(const SetNames& n, const std::string& line) {
    *n.why = line;
    return false;
}

bool fail_errno(const SetNames& n, const char* what, const char* path) {
    return fail(n, std::string("cannot ") + what + " " + path + ": " + std::strerror(errno));
}

bool form_names(const std::string& path, SetNames& n) {
    for (int g = 0; g < kGenerations; ++g)
        for (int s = 0; s < kSuffixCount; ++s) {
            const int w = g ? std::snprintf(n.file[g][s], kRotationPath, "%s.previous-%d%s", path.c_str(), g, kSuffixes[s])
                            : std::snprintf(n.file[g][s], kRotationPath, "%s%s", path.c_str(), kSuffixes[s]);
            if (!fits(w)) return fail(n, "cannot rotate " + path + ": the name is too long");
            if (!vantor_atomic_file_target(n.file[g][s], n.real[g][s], kRotationPath))
                return fail(n, vantor_atomic_file_why());
        }
    if (!fits(std::snprintf(n.journal, kRotationPath, "%s%s", path.c_str(), kJournalSuffix)))
        return fail(n, "cannot rotate " + path + ": the name is too long");
    return true;
}

// What stands at a name is a regular file or nothing; anything else (a folder, FIFO, socket,
// device) is never moved nor removed, and refuses the rotation with its line.
bool usable(const SetNames& n, const char* name, const char* real) {
    struct stat st{};
    if (lstat(real, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? true : fail_errno(n, "look at", name);
    if (S_ISREG(st.st_mode)) return true;
    return fail(n, std::string(name) + (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file"));
}

bool survey(const SetNames& n) {
    for (int g = 0; g < kGenerations; ++g)
        for (int s = 0; s < kSuffixCount; ++s)
            if (!usable(n, n.file[g][s], n.real[g][s])) return false;
    char journal[kRotationPath];
    if (!vantor_atomic_file_target(n.journal, journal, sizeof journal)) return fail(n, vantor_atomic_file_why());
    return usable(n, n.journal, journal);
}

const char* main_of(const SetNames& n, int g) { return n.real[g][kSuffixCount - 1]; }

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
    if (!vantor_atomic_file_store(n.journal, text, static_cast<size_t>(len))) return fail(n, vantor_atomic_file_why());
    steps.step();
    return true;
}

// The moves of one phase reach the disk before the journal names the next: every folder the set's
// files stand in (one, unless links lead elsewhere).
bool sync_folders(const SetNames& n) {
    std::vector<std::string> done;
    for (int g = 0; g < kGenerations; ++g)
        for (int s = 0; s < kSuffixCount; ++s) {
            const std::string real = n.real[g][s];
            const std::string folder = real.substr(0, real.rfind('/') + 1);
            if (std::find(done.begin(), done.end(), folder) != done.end()) continue;
            done.push_back(folder);
            if (!vantor_atomic_file_sync_folder(n.real[g][s])) return fail_errno(n, "sync the folder of", n.file[g][s]);
        }
    return true;
}

bool remove_file(const SetNames& n, int g, int s, ReplayBeginSteps& steps) {
    if (!usable(n, n.file[g][s], n.real[g][s])) return false;
    if (::unlink(n.real[g][s]) != 0) return errno == ENOENT || fail_errno(n, "remove", n.file[g][s]);
    steps.step();
    return true;
}

// A link's target on another file system cannot be renamed there: it is copied through the store
// and then removed.
bool copy_across(const SetNames& n, const char* from, const char* to, const char* name) {
    std::string body, why;
    if (!outside_file_read(from, kMaxMoved, &body, &why)) return fail(n, why);
    if (!vantor_atomic_file_store(to, body.data(), body.size())) return fail(n, vantor_atomic_file_why());
    return ::unlink(from) == 0 || fail_errno(n, "remove", name);
}

bool move_file(const SetNames& n, int from, int to, int s, ReplayBeginSteps& steps) {
    const char* a = n.real[from][s];
    const char* b = n.real[to][s];
    struct stat st{};
    if (lstat(a, &st) != 0) return errno == ENOENT || fail_errno(n, "look at", n.file[from][s]);
    if (!usable(n, n.file[from][s], a) || !usable(n, n.file[to][s], b)) return false;
    if (std::rename(a, b) != 0) {
        if (errno != EXDEV) return fail(n, std::string("cannot move ") + n.file[from][s] + " to " + n.file[to][s] +
                                               ": " + std::strerror(errno));
        if (!copy_across(n, a, b, n.file[from][s])) return false;
    }
    steps.step();
    return true;
}

// Each phase may run again after a kill: what it already did is found done.
bool run_phase(const SetNames& n, int phase, ReplayBeginSteps& steps) {
    for (int s = 0; s < kSuffixCount; ++s) {
        const int from = phase == kPhaseOlder ? 1 : 0;
        if (!(phase == kPhaseDrop ? remove_file(n, 2, s, steps) : move_file(n, from, from + 1, s, steps))) return false;
    }
    return sync_folders(n);
}

bool finish(const SetNames& n, int phase, ReplayBeginSteps& steps) {
    for (int p = phase; p <= kPhaseCurrent; ++p) {
        if (p != phase && !write_journal(n, p, steps)) return false;
        if (!run_phase(n, p, steps)) return false;
    }
    char journal[kRotationPath];
    if (!vantor_atomic_file_target(n.journal, journal, sizeof journal)) return fail(n, vantor_atomic_file_why());
    if (::unlink(journal) == 0) steps.step();
    else if (errno != ENOENT) return fail_errno(n, "remove", n.journal);
    return sync_folders(n);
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
            if (exists(n.real[g + 1][s])) last_moved = s;
            if (exists(n.real[g][s]) && first_left == kSuffixCount) first_left = s;
        }
        if (last_moved >= 0 && last_moved < first_left) return g == 1 ? kPhaseOlder : kPhaseCurrent;
    }
    return 0;
}

} // namespace

void ReplayBeginSteps::step() {
    if (++done == kill_at) ::kill(::getpid(), SIGKILL);
}

bool replay_rotate(const std::string& path, ReplayBeginSteps& steps, std::string* why) {
    const auto held = std::make_unique<SetNames>();
    SetNames& n = *held;
    n.why = why;
    if (!form_names(path, n) || !survey(n)) return false;
    const int journal = read_journal(n.journal);
    if (journal == 0) return fail(n, std::string(n.journal) + " is not a rotation journal; it is left as it is");
    if (journal > 0 && !finish(n, journal, steps)) return false;
    MainKind kind[kGenerations];
    const auto look = [&](int g) {
        kind[g] = main_kind(main_of(n, g));
        return kind[g] != kMainForeign ||
               fail(n, std::string(n.file[g][kSuffixCount - 1]) + " is not a feedback replay; it is left as it is");
    };
    for (int g = kGenerations - 1; g >= 0; --g)
        if (!look(g)) return false;
    if (const int phase = unjournaled_phase(n, kind)) {
        if (!write_journal(n, phase, steps) || !finish(n, phase, steps)) return false;
        for (int g = 0; g < kGenerations; ++g)
            if (!look(g)) return false;
    }
    // A set that holds nothing goes: sidecars without their main file, and an empty main file (a
    // recording killed before its header was written) with its sidecars.
    for (int g = 0; g < kGenerations; ++g) {
        if (kind[g] == kMainReplay) continue;
        for (int s = 0; s < kSuffixCount; ++s)
            if (!remove_file(n, g, s, steps)) return false;
        kind[g] = kMainMissing;
    }
    if (kind[0] != kMainReplay) return true; // nothing to move aside
    return write_journal(n, kPhaseDrop, steps) && finish(n, kPhaseDrop, steps);
}

} // namespace vantor::diagnostics
