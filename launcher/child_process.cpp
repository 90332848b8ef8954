// posix_spawn with two capture pipes, the cleaned environment and the PATH lookup.
#include "launcher/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/platform.h"

extern char** environ;

const char* const kLinuxSpawnDropPrefixes[28] = {
    "LD_LIBRARY_PATH=", "LD_PRELOAD=", "LD_AUDIT=", "GTK_PATH=", "GTK_EXE_PREFIX=", "GTK_DATA_PREFIX=",
    "GTK_IM_MODULE_FILE=", "GDK_PIXBUF_MODULE_FILE=", "GDK_PIXBUF_MODULEDIR=", "GIO_MODULE_DIR=",
    "GSETTINGS_SCHEMA_DIR=", "GST_PLUGIN_SYSTEM_PATH=", "GST_PLUGIN_SYSTEM_PATH_1_0=", "GST_PLUGIN_PATH=",
    "QT_PLUGIN_PATH=", "QML2_IMPORT_PATH=", "QML_IMPORT_PATH=", "FONTCONFIG_FILE=", "FONTCONFIG_PATH=",
    "PYTHONHOME=", "PYTHONPATH=", "PERLLIB=", "PERL5LIB=", "APPDIR=", "APPIMAGE=", "ARGV0=", "OWD=",
    "VANTOR_HOST_LD_LIBRARY_PATH=",
};

namespace {

constexpr int kStopCheckMs = 100;           // how often a wait for a dialog looks for a stop signal
constexpr int kEndGraceMs = 1000;           // how long a dialog told to end has before it is killed

bool dropped(const char* entry) {
    for (const char* p : kLinuxSpawnDropPrefixes)
        if (std::strncmp(entry, p, std::strlen(p)) == 0) return true;
    return false;
}

void fail_line(const char* prog, const char* reason, const char* detail) {
    const bool d = detail && detail[0];
    std::fprintf(stderr, "[launcher] file picker: %s %s; falling back to the built-in browser%s%s\n",
                 prog && prog[0] ? prog : "(picker)", reason, d ? " \xE2\x80\x94 " : "", d ? detail : "");
    std::fflush(stderr);
}

}  // namespace

char** linux_spawn_env() {
    size_t n = 0;
    for (char** e = environ; e && *e; ++e) ++n;
    char** env = static_cast<char**>(std::calloc(n + 2, sizeof(char*)));
    if (!env) return nullptr;
    size_t k = 0;
    for (char** e = environ; e && *e; ++e) {
        if (dropped(*e)) continue;
        if (!(env[k++] = strdup(*e))) {
            linux_free_spawn_env(env);
            return nullptr;
        }
    }
    const char* lib = std::getenv("VANTOR_HOST_LD_LIBRARY_PATH");
    if (lib && lib[0]) {
        std::string entry = std::string("LD_LIBRARY_PATH=") + lib;
        if (!(env[k++] = strdup(entry.c_str()))) {
            linux_free_spawn_env(env);
            return nullptr;
        }
    }
    return env;
}

void linux_free_spawn_env(char** env) {
    if (!env) return;
    for (char** e = env; *e; ++e) std::free(*e);
    std::free(env);
}

int lm_spawn(const char* program, const char* const* argv, const posix_spawn_file_actions_t* actions, pid_t* pid) {
    char** env = linux_spawn_env();
    char* const* argv_c = const_cast<char* const*>(argv);
    char* const* envp = env ? env : environ;
    int rc = std::strchr(program, '/') ? posix_spawn(pid, program, actions, nullptr, argv_c, envp)
                                       : posix_spawnp(pid, program, actions, nullptr, argv_c, envp);
    linux_free_spawn_env(env);
    return rc;
}

int linux_have_cmd(const char* name) {
    const char* path = std::getenv("PATH");
    if (!name || !name[0] || !path) return 0;
    char buf[4096];
    std::snprintf(buf, sizeof buf, "%s", path);
    char* save = nullptr;
    for (char* dir = strtok_r(buf, ":", &save); dir; dir = strtok_r(nullptr, ":", &save)) {
        char full[512];
        int n = std::snprintf(full, sizeof full, "%s/%s", dir, name);
        if (n <= 0 || size_t(n) >= sizeof full) continue;
        if (access(full, X_OK) == 0) return 1;
    }
    return 0;
}

int linux_spawn_capture(const char* const* argv, char* out, int out_size) {
    if (out && out_size > 0) out[0] = '\0';
    const char* prog = argv && argv[0] ? argv[0] : nullptr;
    if (!prog) {
        fail_line(prog, "could not be prepared", nullptr);
        return -1;
    }
    int po[2], pe[2];
    if (pipe2(po, O_CLOEXEC) != 0) {
        fail_line(prog, "could not be piped", std::strerror(errno));
        return -1;
    }
    if (pipe2(pe, O_CLOEXEC) != 0) {
        int e = errno;
        close(po[0]);
        close(po[1]);
        fail_line(prog, "could not be piped", std::strerror(e));
        return -1;
    }
    posix_spawn_file_actions_t fa;
    bool prepared = posix_spawn_file_actions_init(&fa) == 0;
    if (prepared &&
        (posix_spawn_file_actions_adddup2(&fa, po[1], 1) != 0 || posix_spawn_file_actions_adddup2(&fa, pe[1], 2) != 0 ||
         posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0) != 0)) {
        posix_spawn_file_actions_destroy(&fa);
        prepared = false;
    }
    if (!prepared) {
        for (int fd : {po[0], po[1], pe[0], pe[1]}) close(fd);
        fail_line(prog, "could not be prepared", nullptr);
        return -1;
    }
    pid_t pid = -1;
    int rc = lm_spawn(prog, argv, &fa, &pid);
    posix_spawn_file_actions_destroy(&fa);
    close(po[1]);
    close(pe[1]);
    if (rc != 0) {
        close(po[0]);
        close(pe[0]);
        fail_line(prog, "could not be started", std::strerror(rc));
        return -1;
    }
    std::string text, err;
    pollfd fds[2] = {{po[0], POLLIN, 0}, {pe[0], POLLIN, 0}};
    int open_count = 2;
    bool stopped = false;
    while (open_count > 0) {
        // A stop signal while a dialog waits for the user ends the dialog: the run is ending, and
        // what the dialog's own children still hold open is not waited for.
        if (launcher_platform_stop_requested()) {
            stopped = true;
            break;
        }
        const int ready = poll(fds, 2, kStopCheckMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[1024];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
                continue;
            }
            std::string& dst = i == 0 ? text : err;
            size_t cap = i == 0 ? 4095 : 511;
            if (dst.size() < cap) dst.append(buf, std::min(size_t(n), cap - dst.size()));
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    if (stopped) {
        linux_end_child(pid);
        return 0;
    }
    int status = 0;
    pid_t w;
    do w = waitpid(pid, &status, 0);
    while (w < 0 && errno == EINTR);
    if (w < 0) {
        fail_line(prog, "could not be waited on", std::strerror(errno));
        return -1;
    }
    while (!err.empty() && std::strchr("\t\n\r ", err.back())) err.pop_back();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::string line = text.substr(0, text.find_first_of("\r\n"));
        if (!line.empty()) {
            if (out && out_size > 0) std::snprintf(out, size_t(out_size), "%s", line.c_str());
            return 1;
        }
        fail_line(prog, "exited 0 without printing a path", err.c_str());
        return -1;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return 0;
    char reason[64];
    if (WIFEXITED(status))
        std::snprintf(reason, sizeof reason, "exited %d", WEXITSTATUS(status));
    else
        std::snprintf(reason, sizeof reason, "was killed by signal %d", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    fail_line(prog, reason, err.c_str());
    return -1;
}

void linux_end_child(pid_t pid) {
    kill(pid, SIGTERM);
    // A dialog that ignores SIGTERM would hold the ending run for as long as it stays open.
    for (int waited_ms = 0; waited_ms < kEndGraceMs; waited_ms += 10) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10 * 1000);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}
