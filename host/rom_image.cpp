#include "host/rom_image.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "mods/vmod_crc32.h"
#include "files/outside_file.h"
#include "host/stop_signals.h"

extern char** environ;

uint32_t g_rom_identity_crc32 = 0;
int g_rom_identity_valid = 0;

namespace {

constexpr size_t kPickerLineMax = 1024;
constexpr int kStopCheckMs = 100;           // how often the wait for a dialog looks for a stop signal
constexpr int kEndGraceMs = 1000;           // how long a dialog told to end has before it is killed

// Ends the dialog's process group because the run is ending: SIGTERM, then SIGKILL to what is
// left a second later (a dialog that ignores SIGTERM would outlive the run); the leader is reaped.
void end_dialog_group(pid_t leader) {
    kill(-leader, SIGTERM);
    bool reaped = false;
    for (int waited_ms = 0; waited_ms < kEndGraceMs; waited_ms += 10) {
        if (!reaped) reaped = waitpid(leader, nullptr, WNOHANG) == leader;
        if (reaped && kill(-leader, 0) != 0 && errno == ESRCH) return;
        usleep(10 * 1000);
    }
    kill(-leader, SIGKILL);
    if (!reaped)
        while (waitpid(leader, nullptr, 0) < 0 && errno == EINTR) {}
}

// Tried in order; each command's "command -v" guard makes a missing program exit non-zero silently.
constexpr const char* kPickerCommands[] = {
    "command -v zenity >/dev/null 2>&1 && zenity --file-selection --title='Select Genesis/Mega Drive ROM' "
    "--file-filter='Genesis ROMs | *.bin *.md *.gen *.smd *.BIN *.MD *.GEN *.SMD' --file-filter='All files | *' "
    "2>/dev/null",
    "command -v kdialog >/dev/null 2>&1 && kdialog --getopenfilename \"${HOME:-/}\" "
    "'*.bin *.md *.gen *.smd|Genesis/Mega Drive ROMs' 2>/dev/null",
    "command -v qarma >/dev/null 2>&1 && qarma --file-selection --title='Select Genesis/Mega Drive ROM' 2>/dev/null",
    "command -v osascript >/dev/null 2>&1 && osascript -e 'POSIX path of (choose file with prompt \"Select Genesis "
    "ROM\")' 2>/dev/null",
};

// One picker command through the shell, in a process group of its own so that a stop signal ends
// the dialog and whatever else the shell started: the first line it printed (at most
// kPickerLineMax characters of it; the rest is read and dropped, so the dialog never dies of a
// broken pipe) and its exit status. False when it could not start or a stop signal ended it.
bool run_picker_command(const char* cmd, std::string* line, int* status) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&fa);
    posix_spawnattr_init(&attr);
    bool ready = posix_spawn_file_actions_adddup2(&fa, fds[1], 1) == 0 &&
                 posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0) == 0 &&
                 posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP) == 0 && posix_spawnattr_setpgroup(&attr, 0) == 0;
    const char* argv[] = {"sh", "-c", cmd, nullptr};
    pid_t pid = -1;
    std::fflush(nullptr);
    ready = ready && posix_spawn(&pid, "/bin/sh", &fa, &attr, const_cast<char* const*>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (!ready) {
        close(fds[0]);
        return false;
    }
    std::string out;
    bool stopped = false;
    pollfd pfd{fds[0], POLLIN, 0};
    for (;;) {
        if (g_host_stop_signal) {
            stopped = true;
            break;
        }
        const int n_ready = poll(&pfd, 1, kStopCheckMs);
        if (n_ready < 0 && errno != EINTR) break;
        if (n_ready <= 0) continue;
        char buf[512];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        const size_t end = out.find('\n');
        if (end == std::string::npos && out.size() < kPickerLineMax)
            out.append(buf, std::min(size_t(n), kPickerLineMax - out.size()));
    }
    close(fds[0]);
    if (stopped) {
        end_dialog_group(pid);
        return false;
    }
    while (waitpid(pid, status, 0) < 0 && errno == EINTR) {}
    *line = out.substr(0, out.find('\n'));
    return true;
}

// After a full buffer: does the same line go on?
bool more_on_line(FILE* f) {
    int c = std::fgetc(f);
    return c != EOF && c != '\n' && c != '\r';
}

}  // namespace

uint32_t rom_crc32(const uint8_t* data, size_t len) { return vmod_crc32_compute(data, len); }

int rom_cfg_read(const char* path, char* buf) {
    std::memset(buf, 0, kRomCfgBufferSize);
    std::string why;
    FILE* f = outside_file_stream(path, UINT64_MAX, &why);
    if (!f) {
        // No file yet is the usual case; one that cannot be taken is named with its reason.
        if (!outside_file_absent(errno)) std::fprintf(stderr, "[rom] %s; not read\n", why.c_str());
        return 0;
    }
    char line[kRomCfgBufferSize] = {};
    bool read = std::fgets(line, sizeof line, f) != nullptr;
    // A first line that does not fit is no path at all: never use a cut one.
    if (read && !std::strchr(line, '\n') && std::strlen(line) == sizeof line - 1 && more_on_line(f)) {
        std::fprintf(stderr, "[rom] %s: first line longer than %zu characters ignored\n", path, sizeof line - 1);
        read = false;
    }
    if (read) {
        char* s = line;
        while (*s == ' ' || *s == '\t') ++s;
        size_t n = std::strlen(s);
        while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n')) s[--n] = '\0';
        std::memcpy(buf, s, n + 1);
    }
    std::fclose(f);
    return buf[0] != '\0';
}

bool load_rom(const char* path, std::vector<uint8_t>* image) {
    image->clear();
    // A FIFO, a device or a folder is refused before any read, never waited on.
    std::string why;
    const int fd = outside_file_open(path, &why, "ROM");
    if (fd < 0) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        std::fprintf(stderr, "cannot open ROM %s: %s\n", path, std::strerror(errno));
        close(fd);
        return false;
    }
    long len = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) len = std::ftell(f);
    if (len < 1 || len > kRomFileMaxBytes) {
        std::fprintf(stderr, "ROM size out of range: %ld bytes\n", len < 0 ? 0L : len);
        std::fclose(f);
        return false;
    }
    std::rewind(f);
    std::vector<uint8_t> buf(static_cast<size_t>(len));
    size_t got = std::fread(buf.data(), 1, buf.size(), f);
    std::fclose(f);
    if (got != buf.size()) {
        std::fprintf(stderr, "cannot read ROM %s\n", path);
        return false;
    }
    *image = std::move(buf);
    return true;
}

bool rom_identity_check(const std::vector<uint8_t>& image, const char* title, uint32_t expected_crc) {
    constexpr uint32_t kExpectedBytes = 1u << 20;
    if (image.size() != kExpectedBytes) {
        std::fprintf(stderr,
                     "ROM identity mismatch for %s: size=%u, expected=%u. Refusing to execute address-specific "
                     "recompiled code.\n",
                     title, static_cast<unsigned>(image.size()), kExpectedBytes);
        return false;
    }
    uint32_t crc = rom_crc32(image.data(), image.size());
    if (crc != expected_crc) {
        std::fprintf(stderr,
                     "ROM identity mismatch for %s: CRC32=%08X, expected=%08X. Refusing to execute "
                     "address-specific recompiled code.\n",
                     title, crc, expected_crc);
        return false;
    }
    return true;
}

void rom_identity_store(uint32_t crc32) {
    g_rom_identity_crc32 = crc32;
    g_rom_identity_valid = 1;
}

bool rom_pick_with_desktop_dialog(std::string* path) {
    for (const char* cmd : kPickerCommands) {
        std::string line;
        int status = 0;
        if (!run_picker_command(cmd, &line, &status)) {
            if (g_host_stop_signal) return false;
            continue;
        }
        const bool whole = line.size() < kPickerLineMax - 1;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (!whole) {
            std::fprintf(stderr, "[rom] file picker path longer than %zu characters ignored\n", kPickerLineMax - 1);
            continue;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !line.empty()) {
            *path = line;
            return true;
        }
    }
    return false;
}
