#include "files/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// A descriptor of whatever is at path, opened without blocking (a FIFO answers at once); -1 with
// errno when nothing can be opened there.
int open_any(const char* path, struct stat* st) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    if (fstat(fd, st) != 0) {
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// What an output path names now; false when nothing is there to look at. A file the program may
// write but not read is looked at through stat, which does not open it either.
bool what_is_there(const char* path, struct stat* st) {
    const int fd = open_any(path, st);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    return errno == EACCES && stat(path, st) == 0;
}

std::string kind_refusal(const char* path, const struct stat& st) {
    return std::string(path) + (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file");
}

std::string open_refusal(const char* path, const char* what, int err) {
    std::string s = "cannot open ";
    if (what && *what) s += std::string(what) + " ";
    return s + path + ": " + std::strerror(err);
}

}  // namespace

int outside_file_open(const char* path, std::string* why, const char* what) {
    struct stat st{};
    const int fd = open_any(path, &st);
    if (fd < 0) {
        const int e = errno;  // kept for callers that tell a missing file from a refused one
        *why = open_refusal(path, what, e);
        errno = e;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = kind_refusal(path, st);
        close(fd);
        errno = 0;
        return -1;
    }
    // Reads of a regular file never wait; blocking again keeps callers' stdio reads plain.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool outside_file_read(const char* path, size_t limit, std::string* body, std::string* why) {
    body->clear();
    const int fd = outside_file_open(path, why);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) <= limit;
    char buf[65536];
    while (ok) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            *why = std::string("cannot read ") + path + ": " + std::strerror(e);
            close(fd);
            errno = e;
            return false;
        }
        if (n == 0) break;
        body->append(buf, static_cast<size_t>(n));
        ok = body->size() <= limit;
    }
    close(fd);
    if (!ok) {
        *why = std::string(path) + " is larger than " + std::to_string(limit) + " bytes";
        errno = EFBIG;
    }
    return ok;
}

int outside_file_load(const char* path, size_t limit, std::string* body, std::string* why) {
    if (outside_file_read(path, limit, body, why)) return 1;
    return outside_file_absent(errno) ? 0 : -1;
}

std::FILE* outside_file_stream(const char* path, uint64_t limit, std::string* why, const char* what) {
    const int fd = outside_file_open(path, why, what);
    if (fd < 0) return nullptr;
    struct stat st{};
    if (fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > limit) {
        *why = std::string(path) + " is larger than " + std::to_string(limit) + " bytes";
        close(fd);
        errno = EFBIG;
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    if (!f) {
        const int e = errno;
        *why = open_refusal(path, what, e);
        close(fd);
        errno = e;
    }
    return f;
}

bool outside_file_absent(int err) { return err == ENOENT || err == ENOTDIR; }

bool outside_file_writable(const char* path, std::string* why) {
    struct stat st{};
    if (!what_is_there(path, &st)) return true;
    if (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)) return true;
    *why = kind_refusal(path, st);
    return false;
}

bool outside_folder_writable(const char* path, std::string* why) {
    struct stat st{};
    if (!what_is_there(path, &st)) return true;
    if (S_ISDIR(st.st_mode)) return true;
    *why = std::string(path) + " is not a directory";
    return false;
}
