/*
 * Builds each kind of file system node a test wants at a path, gives the refusal text expected for
 * it, and counts leftover temporaries. The watchdog runs beside a case on its own thread: its
 * destructor wakes and joins that thread, and if the deadline comes first the thread ends the
 * whole process.
 */
#include "tests/files/file_rule_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

const char* file_kind_name(FileKind kind) {
    switch (kind) {
    case FileKind::Regular: return "regular file";
    case FileKind::LinkToFile: return "symlink to a file";
    case FileKind::DanglingLink: return "dangling symlink";
    case FileKind::Device: return "device";
    case FileKind::Fifo: return "FIFO";
    case FileKind::Folder: return "folder";
    case FileKind::Oversized: return "oversized";
    case FileKind::Missing: return "missing";
    }
    return "?";
}

bool make_file_kind(FileKind kind, const std::string& path, bool for_reading) {
    const std::string real = path + ".real";
    switch (kind) {
    case FileKind::Regular: return test_write_file(path, "old");
    case FileKind::LinkToFile:
        // The link holds a bare file name, which resolves in the link's own folder: "/a/out"
        // points to "out.real" and so reaches "/a/out.real".
        return test_write_file(real, "old") && symlink(fs::path(real).filename().c_str(), path.c_str()) == 0;
    case FileKind::DanglingLink: return symlink(fs::path(real).filename().c_str(), path.c_str()) == 0;
    case FileKind::Device:
        // Reading /dev/zero never reaches an end, so a reader without a bound would hang here; a
        // link to it needs no root.
        if (for_reading) return symlink("/dev/zero", path.c_str()) == 0;
        // Major 1, minor 3 is the null device on Linux. The node is made in the scratch folder, so
        // replacing it leaves the system's own alone.
        return geteuid() == 0 && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case FileKind::Fifo: return mkfifo(path.c_str(), 0644) == 0;
    case FileKind::Folder: return mkdir(path.c_str(), 0755) == 0;
    case FileKind::Oversized: {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Sets the length to 1073741824 bytes without writing any data.
        const bool ok = fd >= 0 && ftruncate(fd, off_t{1} << 30) == 0;
        if (fd >= 0) close(fd);
        return ok;
    }
    case FileKind::Missing: return true;
    }
    return false;
}

std::string refusal_line(FileKind kind, const std::string& path) {
    if (kind == FileKind::Folder) return path + " is a directory";
    if (kind == FileKind::Fifo) return path + " is not a regular file";
    return "";
}

// Looks at entry names in this folder only, not in subfolders; an unreadable folder throws.
int temporaries_left(const std::string& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) ++n;
    return n;
}

struct Watchdog::State {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread thread;
};

Watchdog::Watchdog(const std::string& what, double seconds) : state_(new State) {
    State* s = state_;
    // The name and deadline are copied into the thread, so the caller's string may be a temporary.
    s->thread = std::thread([s, what, seconds] {
        std::unique_lock<std::mutex> lock(s->m);
        // Returns true once done is set, even if that happened before the wait began; false means
        // the deadline passed.
        if (s->cv.wait_for(lock, std::chrono::duration<double>(seconds), [s] { return s->done; })) return;
        // Both streams: a case may hold stderr captured.
        std::fprintf(stdout, "HUNG: %s still running after %.1f s\n", what.c_str(), seconds);
        std::fprintf(stderr, "HUNG: %s still running after %.1f s\n", what.c_str(), seconds);
        std::fflush(stdout);
        std::fflush(stderr);
        // Skips destructors and exit handlers, which could block on the hung case; it does not
        // flush stdio either, hence the flushes above.
        _exit(99);
    });
}

Watchdog::~Watchdog() {
    {
        // Setting done under the lock keeps the wake-up from falling between the thread's check
        // and its sleep.
        std::lock_guard<std::mutex> lock(state_->m);
        state_->done = true;
    }
    state_->cv.notify_one();
    // The thread uses the state until it returns, so it must be joined before the delete.
    state_->thread.join();
    delete state_;
}
