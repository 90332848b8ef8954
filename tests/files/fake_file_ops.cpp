#include "tests/files/fake_file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "files/atomic_file.h"

namespace {

struct State {
    std::mutex lock;
    std::vector<std::string> log;
    std::vector<std::string> paths;
    // Write, fsync and close receive only a descriptor, so the kind found at open is kept here
    // until close.
    std::map<int, std::string> kind_of_fd;
    FileOp fault = FileOp::None;
    int err = 0;
    int skip = 0;
};
State* s_state;

// The folder flag is tested first; otherwise ".tmp-" anywhere in the path, folder names included,
// makes it "temp".
std::string kind_of(const char* path, int flags) {
    if (flags & O_DIRECTORY) return "dir";
    return std::strstr(path, ".tmp-") ? "temp" : "final";
}

// True when the call is to fail (errno set).
bool faulted(FileOp op) {
    if (s_state->fault != op) return false;
    // With skip 2, two matching calls pass and the third and later ones fail, until fail() is
    // called again. The caller holds the lock.
    if (s_state->skip > 0) {
        --s_state->skip;
        return false;
    }
    errno = s_state->err;
    return true;
}

int fake_open(const char* path, int flags, mode_t mode) {
    std::lock_guard<std::mutex> g(s_state->lock);
    const std::string kind = kind_of(path, flags);
    s_state->log.push_back("open " + kind);
    s_state->paths.push_back(path);
    const FileOp op = kind == "dir" ? FileOp::OpenDir : kind == "temp" ? FileOp::OpenTemp : FileOp::OpenFinal;
    // A faulted open is already logged but creates no file and records no descriptor.
    if (faulted(op)) return -1;
    const int fd = ::open(path, flags, mode);
    if (fd >= 0) s_state->kind_of_fd[fd] = kind;
    return fd;
}

ssize_t fake_write(int fd, const void* data, size_t n) {
    std::lock_guard<std::mutex> g(s_state->lock);
    s_state->log.push_back("write " + s_state->kind_of_fd[fd]);
    if (faulted(FileOp::Write)) return -1;
    return ::write(fd, data, n);
}

int fake_fsync(int fd) {
    std::lock_guard<std::mutex> g(s_state->lock);
    const std::string kind = s_state->kind_of_fd[fd];
    s_state->log.push_back("fsync " + kind);
    if (faulted(kind == "dir" ? FileOp::FsyncDir : FileOp::FsyncFile)) return -1;
    return ::fsync(fd);
}

int fake_close(int fd) {
    std::lock_guard<std::mutex> g(s_state->lock);
    const std::string kind = s_state->kind_of_fd[fd];
    // Dropped before the real close, since the system may hand the same number to a later open.
    s_state->kind_of_fd.erase(fd);
    s_state->log.push_back("close " + kind);
    const int rc = ::close(fd);
    // The descriptor is gone either way, as with a real deferred write error.
    if (kind != "dir" && faulted(FileOp::Close)) return -1;
    return rc;
}

int fake_rename(const char* from, const char* to) {
    std::lock_guard<std::mutex> g(s_state->lock);
    s_state->log.push_back("rename " + kind_of(from, 0) + " " + kind_of(to, 0));
    if (faulted(FileOp::Rename)) return -1;
    return ::rename(from, to);
}

int fake_link(const char* from, const char* to) {
    std::lock_guard<std::mutex> g(s_state->lock);
    s_state->log.push_back("link " + kind_of(from, 0) + " " + kind_of(to, 0));
    if (faulted(FileOp::Link)) return -1;
    return ::link(from, to);
}

int fake_unlink(const char* path) {
    std::lock_guard<std::mutex> g(s_state->lock);
    s_state->log.push_back("unlink " + kind_of(path, 0));
    return ::unlink(path);
}

// Filled by position, so the order must follow the members of AtomicFileOps.
constexpr AtomicFileOps kFakeOps = {fake_open, fake_write, fake_fsync, fake_close, fake_rename, fake_link, fake_unlink};

}  // namespace

FakeFileOps::FakeFileOps() {
    // The state must exist before the fakes are installed, because they use it without a null
    // check.
    s_state = new State;
    vantor_atomic_file_set_ops(&kFakeOps);
}

FakeFileOps::~FakeFileOps() {
    // The fakes come out before their state is freed; no store may still be running on another
    // thread.
    vantor_atomic_file_set_ops(nullptr);
    delete s_state;
    s_state = nullptr;
}

void FakeFileOps::fail(FileOp op, int err, int skip) {
    std::lock_guard<std::mutex> g(s_state->lock);
    s_state->fault = op;
    s_state->err = err;
    s_state->skip = skip;
}

void FakeFileOps::clear_fault() { fail(FileOp::None, 0); }

std::vector<std::string> FakeFileOps::calls() {
    std::lock_guard<std::mutex> g(s_state->lock);
    return s_state->log;
}

std::vector<std::string> FakeFileOps::opened_paths() {
    std::lock_guard<std::mutex> g(s_state->lock);
    return s_state->paths;
}

// The armed fault, its remaining skip count and the kinds of open descriptors are kept.
void FakeFileOps::reset_log() {
    std::lock_guard<std::mutex> g(s_state->lock);
    s_state->log.clear();
    s_state->paths.clear();
}

std::vector<std::string> temporaries_in(const std::string& folder) {
    std::vector<std::string> out;
    // A folder that cannot be opened gives an empty list, the same as one without temporaries.
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::strstr(e->d_name, ".tmp-")) out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}
