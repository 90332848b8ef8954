/*
 * Writes files so that a reader sees the finished content or none of it, and sweeps up temporaries
 * that dead processes left behind. A handle runs from begin through any number of writes to
 * exactly one commit or abort, and both of these free it. Bytes gather in the handle's buffer,
 * reach a temporary beside the target, and are published by rename or link once fsync and close
 * have succeeded. Exclusive and device modes skip both the temporary and the buffer. The
 * replaceable table of system calls is shared by the whole process, while the failure line is kept
 * per thread.
 */
#include "files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Device: an existing character device (/dev/null) written in place; it cannot be renamed over.
enum AtomicMode : uint32_t { kModeReplace = 0, kModeCreate = 1, kModeExclusive = 2, kModeDevice = 3 };

constexpr unsigned kTempAttempts = 16;
// Room for ".tmp-", a process id, a pointer, an attempt number, two dashes and the final NUL: with
// 64-bit values at most 5 + 20 + 18 + 2 + 2 + 1 = 48 bytes.
constexpr size_t kTempSuffixRoom = 64;
constexpr size_t kStreamBuffer = 8192;
constexpr int kSymlinkHops = 40;  // the kernel's own limit on links followed in one lookup
constexpr int kSweepEntries = 100000;  // folder entries a start-up sweep looks at, at most

// open(2) is variadic, so its address does not fit the three-argument pointer in the table; this
// wrapper gives it that shape.
int sys_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

constexpr AtomicFileOps kSystemOps = {sys_open, ::write, ::fsync, ::close, ::rename, ::link, ::unlink};
// Holds only a pointer, so an installed table must outlive its use. It is read anew for each call,
// which means a swap also affects handles that are already open.
std::atomic<const AtomicFileOps*> s_ops{&kSystemOps};
thread_local char s_why[512];

const AtomicFileOps& ops() { return *s_ops.load(std::memory_order_acquire); }

}  // namespace

// State of one write between begin and commit or abort. calloc zeroes it, so begin sets fd to -1
// before anything can fail, because release would otherwise close descriptor 0.
struct vantor_atomic_file {
    int fd;              // the write stream: the temporary, or the final file in exclusive mode
    char* final_path;    // absolute
    char* temp_path;     // the final path itself in exclusive mode
    uint64_t capacity;
    // Bytes accepted so far, buffered ones included. It never exceeds capacity, so capacity -
    // written cannot wrap.
    uint64_t written;
    uint32_t failed;     // sticky
    // Set once temp_path names a file this handle created, and cleared when that name is published
    // or gone. release unlinks only while it is set, so a file belonging to someone else is not
    // removed.
    uint32_t remove_temp;
    uint32_t mode;
    size_t buffered;     // bytes waiting in buffer (replace and create)
    unsigned char buffer[kStreamBuffer];
};

namespace {

void set_why(const char* path, const char* what) { std::snprintf(s_why, sizeof s_why, "%s%s", path, what); }

// errno is set last because formatting the line may change it; callers can rely on both the text
// and errno.
void set_error(const char* path, int err) {
    std::snprintf(s_why, sizeof s_why, "cannot write %s: %s", path, std::strerror(err));
    errno = err;
}

// Absolute form of path: unchanged when it starts with '/', else below the working directory.
bool absolute_path(const char* path, std::string* out) {
    if (path[0] == '/') {
        *out = path;
        return true;
    }
    std::string cwd(256, '\0');
    // ERANGE means the buffer was too small, so it doubles from 256 until the folder fits; any
    // other error ends the attempt.
    while (!getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE) return false;
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::strlen(cwd.c_str()));
    // The root folder already ends in a slash, so "/" and "a" give "/a" and not "//a".
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    *out = cwd + path;
    return true;
}

// Gives "/a" for "/a/b" and "/" for "/b", where cutting at the slash would leave an empty string.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// A symlinked file is replaced at its target, so that the link stays a link.
bool follow_symlinks(std::string* path) {
    for (int hop = 0; hop < kSymlinkHops; ++hop) {
        struct stat st{};
        // A path that does not exist is a valid end: the file is new, or a dangling link names the
        // place where it will be created.
        if (lstat(path->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlink(path->c_str(), target.data(), target.size());
        // readlink adds no NUL and cuts silently, so a result that fills the whole buffer may be
        // incomplete and is refused.
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return false;
        target.resize(static_cast<size_t>(n));
        *path = target[0] == '/' ? target : folder_of(*path) + "/" + target;
    }
    // Links that form a loop never reach a plain name, so the hop limit ends them here.
    errno = ELOOP;
    return false;
}

// The final path of a write in this mode.
bool final_path_for(const char* path, uint32_t mode, std::string* out) {
    if (!absolute_path(path, out)) return false;
    return mode != kModeReplace || follow_symlinks(out);
}

// The new directory entry reaches the disk only with its folder.
bool sync_folder(const std::string& file) {
    // Opened read-only, which is enough for fsync; O_DIRECTORY makes the open fail if the name is
    // not a folder.
    const int dir = ops().open(folder_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) return false;
    // EINVAL: a file system that cannot sync folders, where nothing more can be done.
    const bool ok = ops().fsync(dir) == 0 || errno == EINVAL;
    ops().close(dir);
    return ok;
}

// Carries on after short writes and signals until n bytes are out. A write that returns 0 counts
// as failure, since retrying it could loop forever. With n at 0 it succeeds without a call.
bool write_all(int fd, const unsigned char* p, size_t n) {
    while (n) {
        const ssize_t w = ops().write(fd, p, n > static_cast<size_t>(SSIZE_MAX) ? SSIZE_MAX : n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Empties the buffer count before writing, so bytes of a failed write are not sent a second time.
// Callers must treat false as final for the handle.
bool drain(vantor_atomic_file* f) {
    const size_t n = f->buffered;
    f->buffered = 0;
    return write_all(f->fd, f->buffer, n);
}

void close_stream(vantor_atomic_file* f) {
    if (f->fd >= 0) ops().close(f->fd);
    f->fd = -1;
}

// Single exit for a handle, whatever state begin or commit left it in. Buffered bytes are dropped,
// not written. The unlink needs temp_path and so comes before the frees, and the pointer
// comparison prevents a double free in the modes where both paths are one string.
void release(vantor_atomic_file* f) {
    close_stream(f);
    if (f->remove_temp && f->temp_path) ops().unlink(f->temp_path);
    std::free(f->final_path);
    if (f->temp_path != f->final_path) std::free(f->temp_path);
    std::free(f);
}

// Resolves the path, settles the mode and opens the stream. Replace turns into device mode when
// the resolved path is a character device. The other modes do not follow a link in the last
// component, so a link there counts as an existing name.
vantor_atomic_file* begin(const char* path, uint64_t capacity, uint32_t mode) {
    s_why[0] = '\0';
    if (!path || !*path) {
        set_error("(no path)", ENOENT);
        return nullptr;
    }
    auto* f = static_cast<vantor_atomic_file*>(std::calloc(1, sizeof(vantor_atomic_file)));
    if (!f) return nullptr;
    f->fd = -1;
    f->capacity = capacity;
    f->mode = mode;
    std::string final_path;
    if (!final_path_for(path, mode, &final_path) || !(f->final_path = strdup(final_path.c_str()))) {
        set_error(path, errno ? errno : ENOMEM);
        release(f);
        return nullptr;
    }
    struct stat there{};
    if (mode == kModeReplace && lstat(f->final_path, &there) == 0 && !S_ISREG(there.st_mode)) {
        if (!S_ISCHR(there.st_mode)) {
            // A folder, FIFO, socket or block device is never replaced, nor written through.
            set_why(path, S_ISDIR(there.st_mode) ? " is a directory" : " is not a regular file");
            errno = S_ISDIR(there.st_mode) ? EISDIR : EINVAL;
            release(f);
            return nullptr;
        }
        // Both copies change: the local one steers the rest of this function, the stored one
        // steers write, sync and commit.
        f->mode = mode = kModeDevice;
    }
    if (mode == kModeExclusive || mode == kModeDevice) {
        f->temp_path = f->final_path;
        // A device is opened without waiting, so a FIFO put there since the look is refused, not waited on.
        const int flags = mode == kModeDevice ? O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC
                                              : O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
        f->fd = ops().open(f->temp_path, flags, 0600);
        if (f->fd < 0) {
            // ENXIO: a FIFO without a reader took the device's place.
            if (errno == ENXIO) set_why(path, " is not a regular file");
            else set_error(path, errno);
            release(f);
            return nullptr;
        }
        if (mode == kModeDevice) {
            // The open may have reached something other than what lstat saw, so the type is
            // checked again on the descriptor, which can no longer change underneath.
            if (fstat(f->fd, &there) != 0 || !S_ISCHR(there.st_mode)) {
                set_why(path, " is not a regular file");
                errno = EINVAL;
                release(f);
                return nullptr;
            }
            // Non-blocking was wanted only for the open; left on, a busy device could fail later
            // writes with EAGAIN.
            const int fl = fcntl(f->fd, F_GETFL);
            if (fl >= 0) fcntl(f->fd, F_SETFL, fl & ~O_NONBLOCK);
            return f;
        }
        // From here on the file is this handle's own: a failed step removes it.
        f->remove_temp = 1;
        return f;
    }
    const size_t room = final_path.size() + kTempSuffixRoom;
    if (!(f->temp_path = static_cast<char*>(std::malloc(room)))) {
        release(f);
        return nullptr;
    }
    // O_EXCL makes a name that is already taken fail with EEXIST, and only that error moves on to
    // the next number. The temporary sits in the target's own folder because rename and link
    // cannot cross file systems.
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::snprintf(f->temp_path, room, "%s.tmp-%lu-%p-%u", f->final_path, static_cast<unsigned long>(getpid()),
                      static_cast<void*>(f), attempt);
        // A created file stays private to its owner. A replacement for a missing file gets the
        // usual 0666 less the umask, and one for an existing file takes over the old mode below.
        const mode_t perm = mode == kModeCreate ? 0600 : 0666;
        f->fd = ops().open(f->temp_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, perm);
        if (f->fd >= 0) {
            f->remove_temp = 1;
            struct stat st{};
            // A replaced file keeps its permissions.
            if (mode == kModeReplace && stat(f->final_path, &st) == 0 && S_ISREG(st.st_mode) &&
                fchmod(f->fd, st.st_mode & 07777) != 0)
                break;
            return f;
        }
        if (errno != EEXIST) break;
    }
    set_error(path, errno ? errno : EEXIST);
    release(f);
    return nullptr;
}

// A device such as /dev/null has nothing to sync.
bool sync_stream(const vantor_atomic_file* f) {
    return ops().fsync(f->fd) == 0 || (f->mode == kModeDevice && (errno == EINVAL || errno == EROFS));
}

// Frees the handle on every path, so the caller must not touch it afterwards. The order matters:
// the data is synced and closed before the name is published, so a crash cannot leave the final
// name on half-written content, and the folder is synced last so that the name itself lasts.
int commit(vantor_atomic_file* f) {
    if (f->failed) {
        release(f);  // the failed write kept its line
        return 0;
    }
    if (!drain(f) || !sync_stream(f)) {
        set_error(f->final_path, errno ? errno : EIO);
        release(f);
        return 0;
    }
    const int fd = f->fd;
    // Cleared before the close, because release would otherwise close the same number again even
    // when close reports an error.
    f->fd = -1;
    if (ops().close(fd) != 0) {
        set_error(f->final_path, errno);
        release(f);
        return 0;
    }
    bool ok;
    switch (f->mode) {
    case kModeDevice:
        ok = true;
        break;
    case kModeExclusive:
        // The file already has its final name, so only the folder entry is left to secure. If that
        // fails, remove_temp stays set and release deletes the file.
        ok = sync_folder(f->final_path);
        if (ok) f->remove_temp = 0;
        break;
    case kModeCreate:
        // link fails with EEXIST when the final name is taken, which leaves the existing file
        // alone. The temporary is just a second name by then and goes in either case.
        ok = ops().link(f->temp_path, f->final_path) == 0;
        ops().unlink(f->temp_path);
        f->remove_temp = 0;
        ok = ok && sync_folder(f->final_path);
        break;
    default:
        ok = ops().rename(f->temp_path, f->final_path) == 0;
        if (ok) {
            // The temporary name no longer exists after the rename. A folder sync that fails from
            // here on yields 0 although the new content is already in place.
            f->remove_temp = 0;
            ok = sync_folder(f->final_path);
        }
        break;
    }
    if (!ok) set_error(f->final_path, errno ? errno : EIO);
    release(f);
    return ok ? 1 : 0;
}

// The capacity is exactly the length, so the single write fills it. Null data is accepted with
// length 0 and produces an empty file.
int one_shot(const char* path, const void* data, size_t length, uint32_t mode) {
    if (!data && length) return 0;
    vantor_atomic_file* f = begin(path, length, mode);
    if (!f) return 0;
    if (!vantor_atomic_file_write(f, data, length)) {
        vantor_atomic_file_abort(f);
        return 0;
    }
    return vantor_atomic_file_commit(f);
}

}  // namespace

vantor_atomic_file* vantor_atomic_file_begin(const char* path, uint64_t capacity) {
    return begin(path, capacity, kModeReplace);
}

vantor_atomic_file* vantor_atomic_file_begin_create(const char* path, uint64_t capacity) {
    return begin(path, capacity, kModeCreate);
}

// A failure is sticky: later writes, flushes and the commit all return 0, and the first failure's
// line is not overwritten by them.
int vantor_atomic_file_write(vantor_atomic_file* f, const void* data, size_t length) {
    if (!f || f->failed) return 0;
    // Comparing with the remaining room avoids the overflow that written + length could have. With
    // capacity 100 and 90 written, 10 more bytes pass and 11 fail the handle.
    if ((!data && length) || length > f->capacity - f->written) {
        set_error(f->final_path, EFBIG);
        f->failed = 1;
        return 0;
    }
    if (!length) return 1;
    const auto* p = static_cast<const unsigned char*>(data);
    bool ok;
    if (f->mode == kModeExclusive || f->mode == kModeDevice) {
        ok = write_all(f->fd, p, length);
    } else if (f->buffered + length <= kStreamBuffer) {
        std::memcpy(f->buffer + f->buffered, p, length);
        f->buffered += length;
        ok = true;
    } else {
        // Older bytes go out first to keep the order. With 8000 buffered, 300 more do not fit in
        // 8192: the 8000 are written and the 300 wait. A piece of 8192 or more goes straight to
        // the file, without a copy.
        ok = drain(f);
        if (ok && length < kStreamBuffer) {
            std::memcpy(f->buffer, p, length);
            f->buffered = length;
        } else if (ok) {
            ok = write_all(f->fd, p, length);
        }
    }
    if (!ok) {
        set_error(f->final_path, errno ? errno : EIO);
        f->failed = 1;
        return 0;
    }
    f->written += length;
    return 1;
}

int vantor_atomic_file_flush(vantor_atomic_file* f) {
    if (!f || f->failed) return 0;
    if (!drain(f)) {
        set_error(f->final_path, errno ? errno : EIO);
        f->failed = 1;
        return 0;
    }
    return 1;
}

// The descriptor shares its file position with later writes through the handle, so a caller that
// seeks back must return to the end before writing more that way.
int vantor_atomic_file_fd(vantor_atomic_file* f) { return vantor_atomic_file_flush(f) ? f->fd : -1; }

int vantor_atomic_file_commit(vantor_atomic_file* f) { return f ? commit(f) : 0; }

void vantor_atomic_file_abort(vantor_atomic_file* f) {
    if (f) release(f);
}

int vantor_atomic_file_store(const char* path, const void* data, size_t length) {
    return one_shot(path, data, length, kModeReplace);
}

int vantor_atomic_file_create(const char* path, const void* data, size_t length) {
    return one_shot(path, data, length, kModeCreate);
}

int vantor_file_create_exclusive(const char* path, const void* data, size_t length) {
    return one_shot(path, data, length, kModeExclusive);
}

int genesis_atomic_file_store(const char* path, const void* data, size_t length) {
    return vantor_atomic_file_store(path, data, length);
}

namespace {

// The process id in a temporary's name after its ".tmp-", when the rest is exactly what a store makes
// ("<pid>-<handle>-<attempt>") or what an earlier evidence writer made ("<pid>-<serial>"); else 0.
unsigned long temporary_owner(const char* p) {
    char* end;
    errno = 0;
    const unsigned long pid = std::strtoul(p, &end, 10);
    // Zero is refused because kill would take it as the caller's process group, and values above
    // INT_MAX because they could turn negative as a pid_t.
    if (end == p || *end != '-' || errno || pid == 0 || pid > static_cast<unsigned long>(INT_MAX)) return 0;
    p = end + 1;
    // Without "0x" only the short form is possible: "4242-7" gives 4242, "4242-7x" gives 0.
    if (std::strncmp(p, "0x", 2) != 0) {
        std::strtoul(p, &end, 10);
        return end != p && !*end ? pid : 0;
    }
    std::strtoul(p + 2, &end, 16);
    if (end == p + 2 || *end != '-') return 0;
    p = end + 1;
    // The attempt must be one that begin can produce: "4242-0x55d0-3" gives 4242, while
    // "4242-0x55d0-16" gives 0.
    const unsigned long attempt = std::strtoul(p, &end, 10);
    return end != p && !*end && attempt < kTempAttempts ? pid : 0;
}

// Another process that is gone: this one's own temporaries may belong to live handles.
bool owner_gone(unsigned long pid) {
    // Signal 0 only tests for existence. EPERM means the process lives under another user, so only
    // ESRCH counts as gone. A reused process id merely keeps the temporary until a later sweep.
    return pid && pid != static_cast<unsigned long>(getpid()) && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Sweeps one folder, then its subfolders while depth lasts; depth 0 means this folder alone. The
// budget is shared by the whole recursion, so once it runs out each remaining folder stops at its
// first entry. A folder that cannot be opened counts as 0.
int remove_stale_below(const std::string& folder, int depth, int* budget) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    std::vector<std::string> below;
    while (const dirent* e = readdir(dir)) {
        if (--*budget < 0) break;
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // The last ".tmp-" is taken, since the file's own name may contain one; tmp > 0 requires a
        // name in front of it.
        const size_t tmp = name.rfind(".tmp-");
        if (tmp != std::string::npos && tmp > 0 && owner_gone(temporary_owner(name.c_str() + tmp + 5))) {
            if (ops().unlink((folder + "/" + name).c_str()) == 0) ++removed;
            continue;
        }
        // Real folders only: a link may lead anywhere.
        struct stat st{};
        if (depth > 0 && lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) below.push_back(name);
    }
    closedir(dir);
    // Descending only after closedir keeps a single folder open at a time, however deep the tree
    // is.
    for (const std::string& name : below) removed += remove_stale_below(folder + "/" + name, depth - 1, budget);
    return removed;
}

}  // namespace

int vantor_atomic_file_target(const char* path, char* out, size_t cap) {
    std::string target;
    if (!path || !*path || !final_path_for(path, kModeReplace, &target)) {
        set_error(path ? path : "", errno ? errno : ENOENT);
        return 0;
    }
    // The NUL needs a byte too: a path of 10 characters fits only when cap is at least 11.
    if (target.size() >= cap) {
        set_error(path, ENAMETOOLONG);
        return 0;
    }
    std::memcpy(out, target.c_str(), target.size() + 1);
    return 1;
}

int vantor_atomic_file_remove_stale(const char* path) {
    std::string final_path;
    if (!path || !*path || !final_path_for(path, kModeReplace, &final_path)) return 0;
    const std::string folder = folder_of(final_path);
    // For "/s/a.sav" the prefix is "a.sav.tmp-", so temporaries of neighbouring files are left
    // alone.
    const std::string prefix = final_path.substr(final_path.rfind('/') + 1) + ".tmp-";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        // Only the exact forms, only of processes that are gone.
        if (!owner_gone(temporary_owner(e->d_name + prefix.size()))) continue;
        if (ops().unlink((folder + "/" + e->d_name).c_str()) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

int vantor_atomic_file_remove_stale_in(const char* folder, int depth) {
    if (!folder || !*folder) return 0;
    int budget = kSweepEntries;
    return remove_stale_below(folder, depth, &budget);
}

std::FILE* vantor_output_open(const char* path, int append) {
    s_why[0] = '\0';
    std::string final_path;
    if (!path || !*path || !final_path_for(path, kModeReplace, &final_path)) {
        set_error(path ? path : "", errno ? errno : ENOENT);
        return nullptr;
    }
    struct stat st{};
    // A missing file is no error here, since the open below creates it.
    const bool there = lstat(final_path.c_str(), &st) == 0;
    const bool device = there && S_ISCHR(st.st_mode);
    if (there && !S_ISREG(st.st_mode) && !device) {
        set_why(path, S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file");
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    // Non-blocking and no link followed, so whatever took the path since the look is refused, not waited on.
    const int flags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC |
                      (device ? 0 : O_CREAT | (append ? O_APPEND : O_TRUNC));
    const int fd = ops().open(final_path.c_str(), flags, 0666);
    if (fd < 0) {
        // ENXIO, ELOOP: a FIFO or a link took the place since the look.
        if (errno == ENXIO || errno == ELOOP) set_why(path, " is not a regular file");
        else set_error(path, errno);
        return nullptr;
    }
    // Checks the descriptor itself, as the name may have changed hands between lstat and open.
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        ops().close(fd);
        set_why(path, " is not a regular file");
        errno = EINVAL;
        return nullptr;
    }
    const int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, append ? "ab" : "wb");
    if (!f) {
        set_error(path, errno);
        // Without a stream nothing else owns the descriptor, so it is closed here.
        ops().close(fd);
    }
    return f;
}

// The stream is closed even when an earlier step failed, so the caller must not use it again. A
// device is only flushed and closed; a null path leaves out the folder sync.
int vantor_output_close(std::FILE* f, const char* path) {
    if (!f) return 0;
    struct stat st{};
    // The flush comes before fsync, which covers only what the kernel already has. ferror also
    // catches a write that failed earlier, while the stream was in use.
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    const bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (ok && regular && ops().fsync(fileno(f)) != 0) ok = false;
    if (std::fclose(f) != 0) ok = false;
    std::string final_path;
    // Resolved as in the open, so for a symlink the folder synced is the one holding the real
    // file.
    if (ok && regular && path && final_path_for(path, kModeReplace, &final_path)) ok = sync_folder(final_path);
    if (!ok) set_error(path ? path : "", errno ? errno : EIO);
    return ok ? 1 : 0;
}

int vantor_atomic_file_sync_folder(const char* path) {
    std::string full;
    return path && *path && absolute_path(path, &full) && sync_folder(full) ? 1 : 0;
}

// Points into this thread's buffer, so the text holds only until the next call here that sets or
// clears it; copy it to keep it.
const char* vantor_atomic_file_why() { return s_why; }

const AtomicFileOps& vantor_atomic_file_system_ops() { return kSystemOps; }

void vantor_atomic_file_set_ops(const AtomicFileOps* table) {
    // Release pairs with the acquire in ops(), so a thread that sees the new pointer also sees the
    // table's entries filled in before it.
    s_ops.store(table ? table : &kSystemOps, std::memory_order_release);
}
