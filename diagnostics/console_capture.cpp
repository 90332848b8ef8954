// Console capture. Every piece of state here is plain storage without a destructor: the reader
// threads are detached and may still run while static destructors would, so nothing is torn down.
#include "diagnostics/console_capture.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "diagnostics/crash_report.h"

namespace {

// Longest piece of captured text stored as one ring entry. Longer output is cut every 4096 bytes,
// and each piece gets its own time stamp.
constexpr size_t kLineBytes = 4096;
constexpr size_t kReadChunk = 8192;
// Room for a masked line. "<home>" is 6 bytes while the folder it replaces may be as short as 4,
// so each such match adds up to 2 bytes; the 64 bytes above kLineBytes cover 32 of them, and text
// past that is dropped from the ring copy.
constexpr size_t kMaskBytes = 4160;
constexpr size_t kHomeBytes = 512;
constexpr size_t kStdoutBuffer = 8192;
constexpr int kHookWaits = 100;             // 5 ms each: 0.5 s for the crash hook
constexpr int kExitWaits = 200;             // 1 s at exit
constexpr long kWaitStepNs = 5'000'000;

// One captured stream. The reader thread alone fills line and line_len, and the object is static
// because that thread is detached and may outlive any scope that could own it.
struct CaptureStream {
    int target;                             // descriptor being captured (1 or 2)
    int read_fd;                            // pipe read end, -1 when none
    int saved;                              // the target's original file, -1 when none
    char line[kLineBytes];
    uint64_t line_len;
    std::atomic<int> done;                  // set by the reader as its last action
    pthread_t thread;
    int started;
};

bool s_installed;
double s_t0;
// HOME in both separator spellings, each s_home_len bytes long, so one length serves both
// comparisons.
char s_home[2][kHomeBytes];                 // [0] with '\' separators, [1] with '/'
size_t s_home_len;                          // 0: no masking
CaptureStream s_streams[2];
char s_ring[kConsoleRingBytes];
// Counts every byte appended and never wraps back; the write position is this value modulo the
// ring size, so both the position and the amount held follow from it.
uint64_t s_ring_total;
char s_mask[kMaskBytes];
// Guards the ring, its total and s_mask, which both readers share. The crash hook does not take
// it, since the crashing thread might already hold it.
pthread_mutex_t s_lock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<int> s_active;
// Set before the streams are handed back. It tells the readers that their end of file is expected,
// and makes the crash hook and the exit shutdown exclude each other.
std::atomic<int> s_shut;

double monotonic_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Keeps a descriptor out of programs started later. The captured target itself is left
// inheritable, so a child's output still goes through the pipe.
void set_cloexec(int fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

// Putting the old file over the target also closes this process's write end of the pipe, which is
// what gives the reader its end of file. Without a saved file the target goes to /dev/null, so
// later writes do not hit a pipe that nobody reads.
void restore_target(CaptureStream* st) {
    if (st->saved >= 0) {
        dup2(st->saved, st->target);
        return;
    }
    FILE* null = std::fopen("/dev/null", "wb");
    if (!null) return;
    dup2(fileno(null), st->target);
    std::fclose(null);
}

bool path_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// The home folder at `text`, ending where a path component ends.
bool home_at(const char* text, size_t left) {
    if (s_home_len == 0 || left < s_home_len) return false;
    // The match must stop at a component end: with home "/home/ann", the text "/home/ann/x"
    // matches but "/home/anna" does not, because 'a' continues the name.
    const bool ends = left == s_home_len || !path_char(static_cast<unsigned char>(text[s_home_len]));
    if (!ends) return false;
    return std::memcmp(text, s_home[0], s_home_len) == 0 || std::memcmp(text, s_home[1], s_home_len) == 0;
}

// Needs s_lock and n no larger than the ring. A write across the end is split: at position
// 1048570, 10 bytes go as 6 at the end and 4 at the start.
void ring_append(const char* bytes, size_t n) {
    const size_t at = static_cast<size_t>(s_ring_total % kConsoleRingBytes);
    const size_t first = std::min(n, kConsoleRingBytes - at);
    std::memcpy(s_ring + at, bytes, first);
    std::memcpy(s_ring, bytes + first, n - first);
    s_ring_total += n;
}

// Stores one line as stamp, masked text and newline; the caller holds s_lock because s_mask is
// shared. After 12.5 seconds the stamp reads "[    12.500] ".
void emit_line_locked(const char* text, size_t len) {
    const double elapsed = s_t0 > 0 ? monotonic_seconds() - s_t0 : 0.0;
    char prefix[32];
    const int plen = std::snprintf(prefix, sizeof prefix, "[%10.3f] ", elapsed);
    while (len > 0 && (text[len - 1] == '\r' || text[len - 1] == '\n')) --len;
    size_t out = 0;
    size_t i = 0;
    while (i < len && out < kMaskBytes) {
        if (home_at(text + i, len - i)) {
            // Clips the replacement when the mask buffer is nearly full, so out never passes
            // kMaskBytes.
            const size_t n = std::min<size_t>(6, kMaskBytes - out);
            std::memcpy(s_mask + out, "<home>", n);
            out += n;
            i += s_home_len;
        } else {
            s_mask[out++] = text[i++];
        }
    }
    ring_append(prefix, static_cast<size_t>(std::max(plen, 0)));
    ring_append(s_mask, out);
    ring_append("\n", 1);
}

// A pipe or terminal may accept only part of the bytes, so the rest is offered again. On an error
// the remainder is given up, and the reader goes on filling the ring.
void forward(int fd, const char* bytes, size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        bytes += w;
        n -= static_cast<size_t>(w);
    }
}

void reader_loop(CaptureStream* st) {
    char chunk[kReadChunk];
    for (;;) {
        const ssize_t n = read(st->read_fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Forwarding happens before the lock is taken, so a slow terminal does not hold up the
        // other reader or a ring copy.
        if (st->saved >= 0) forward(st->saved, chunk, static_cast<size_t>(n));
        pthread_mutex_lock(&s_lock);
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                emit_line_locked(st->line, st->line_len);
                st->line_len = 0;
                continue;
            }
            st->line[st->line_len++] = chunk[i];
            if (st->line_len == kLineBytes) {
                emit_line_locked(st->line, st->line_len);
                st->line_len = 0;
            }
        }
        pthread_mutex_unlock(&s_lock);
    }
    pthread_mutex_lock(&s_lock);
    // The last text may have no newline; it is stored as a line of its own at end of file.
    if (st->line_len > 0) emit_line_locked(st->line, st->line_len);
    st->line_len = 0;
    pthread_mutex_unlock(&s_lock);
    // Stopped without a shutdown: nobody drains the pipe any more, so give the terminal back.
    if (!s_shut.load()) restore_target(st);
}

void* reader_main(void* arg) {
    auto* st = static_cast<CaptureStream*>(arg);
    reader_loop(st);
    st->done.store(1);
    return nullptr;
}

// The wait is bounded because end of file needs every write end closed, and a child process that
// inherited the stream can keep one open.
void wait_for_readers(int tries) {
    const timespec step{0, kWaitStepNs};
    for (int i = 0; i < tries; ++i) {
        if (s_streams[0].done.load() && s_streams[1].done.load()) return;
        nanosleep(&step, nullptr);
    }
}

// Runs on whichever thread writes a crash report, possibly inside a signal handler: only
// descriptor calls and sleeps.
void crash_hook() {
    if (!s_active.load() || s_shut.load()) return;
    // Set before the descriptors change, so a reader that reaches end of file leaves the target
    // alone and the exit shutdown returns at once.
    s_shut.store(1);
    for (CaptureStream& st : s_streams)
        if (st.saved >= 0) dup2(st.saved, st.target);
    wait_for_readers(kHookWaits);
    s_active.store(0);
}

// Fatal signals (abort included) hand the streams back first so the last message reaches the
// terminal, then end the process with the default action.
void fatal_signal(int sig) {
    crash_hook();
    // The signal is blocked while its handler runs, so this one stays pending until the return.
    // SA_RESETHAND has already restored the default action, which then ends the process.
    raise(sig);
}

void install_fatal_handlers() {
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;  // keep a handler already set
        struct sigaction sa {};
        sa.sa_handler = fatal_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

// Fills both spellings after trimming trailing separators. A home under 4 bytes, such as "/", is
// not masked, since it would match ordinary text all over a line.
void set_home() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return;
    size_t len = std::strlen(home);
    while (len > 1 && (home[len - 1] == '/' || home[len - 1] == '\\')) --len;
    if (len < 4 || len >= kHomeBytes) return;
    for (size_t i = 0; i < len; ++i) {
        s_home[0][i] = home[i] == '/' ? '\\' : home[i];
        s_home[1][i] = home[i] == '\\' ? '/' : home[i];
    }
    s_home[0][len] = s_home[1][len] = '\0';
    s_home_len = len;
}

// Replaces the stream's descriptor with a pipe and starts its reader. On failure the target is
// left on, or put back to, its earlier file.
bool capture_stream(CaptureStream* st, FILE* stream) {
    st->target = fileno(stream);
    if (st->target < 0) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    st->saved = dup(st->target);
    if (st->saved >= 0) set_cloexec(st->saved);
    set_cloexec(fds[0]);
    if (dup2(fds[1], st->target) < 0) {
        close(fds[0]);
        close(fds[1]);
        if (st->saved >= 0) close(st->saved);
        st->saved = -1;
        return false;
    }
    // The target now holds the write end; this second copy must go, or the reader would never see
    // end of file after the target is restored.
    close(fds[1]);
    st->read_fd = fds[0];
    st->started = pthread_create(&st->thread, nullptr, reader_main, st) == 0;
    if (!st->started) {
        restore_target(st);
        close(st->read_fd);
        st->read_fd = -1;
        return false;
    }
    pthread_detach(st->thread);
    return true;
}

}  // namespace

void console_capture_install() {
    if (s_installed) return;
    s_installed = true;
    s_t0 = monotonic_seconds();
    set_home();
    // Zero is a valid descriptor, so the static zeros become -1 before any of the early returns
    // below.
    for (CaptureStream& st : s_streams) st.read_fd = st.saved = -1;
    const char* env = std::getenv("GENESIS_CONSOLE_CAPTURE");
    if (env && env[0] == '0') return;
    std::fflush(stdout);
    std::fflush(stderr);
    if (!capture_stream(&s_streams[0], stdout)) return;
    if (!capture_stream(&s_streams[1], stderr)) {
        // Capture covers both streams or neither: restoring stdout ends the first reader, and
        // s_active stays 0.
        restore_target(&s_streams[0]);
        return;
    }
    static char stdout_buffer[kStdoutBuffer];
    // Stdout on a pipe would otherwise be fully buffered and its lines would arrive late. The
    // buffer is static because stdio uses it until exit.
    std::setvbuf(stdout, stdout_buffer, _IOLBF, sizeof stdout_buffer);
    s_active.store(1);
    crash_report_pre_exit_hook = crash_hook;
    install_fatal_handlers();
    std::atexit(console_capture_shutdown);
}

void console_capture_shutdown() {
    if (s_shut.load()) return;
    s_shut.store(1);
    // Buffered text is flushed while the targets still lead into the pipes, so it reaches the ring
    // too. Only then are the targets restored and the readers given time to drain.
    std::fflush(stdout);
    std::fflush(stderr);
    if (s_active.load()) {
        for (CaptureStream& st : s_streams) restore_target(&st);
        wait_for_readers(kExitWaits);
        s_active.store(0);
    }
    std::fflush(stdout);
    std::fflush(stderr);
}

int console_capture_active() { return s_active.load(); }

uint64_t console_capture_ring_total() {
    pthread_mutex_lock(&s_lock);
    const uint64_t total = s_ring_total;
    pthread_mutex_unlock(&s_lock);
    return total;
}

// Copies the newest bytes when cap is smaller than what is held, so the first line may be cut. The
// loop runs at most twice, the second time when the range wraps past the end of the ring.
size_t console_capture_ring_copy(char* out, size_t cap) {
    pthread_mutex_lock(&s_lock);
    const size_t held = static_cast<size_t>(std::min<uint64_t>(s_ring_total, kConsoleRingBytes));
    const size_t n = std::min(held, cap);
    const uint64_t start = s_ring_total - n;
    for (size_t i = 0; i < n;) {
        const size_t at = static_cast<size_t>((start + i) % kConsoleRingBytes);
        const size_t run = std::min(n - i, kConsoleRingBytes - at);
        std::memcpy(out + i, s_ring + at, run);
        i += run;
    }
    pthread_mutex_unlock(&s_lock);
    return n;
}

int console_capture_read_fd(int stream) { return stream == 0 || stream == 1 ? s_streams[stream].read_fd : -1; }
