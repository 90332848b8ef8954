// xdg-open runs with the target as its one argument; a thread of its own reaps it, so the
// launcher never waits for the desktop's handler.
#include "launcher/open_in_shell.h"

#include <sys/wait.h>

#include <cerrno>

#include <thread>

#include "launcher/child_process.h"

bool linux_open_in_shell(const char* target) {
    // xdg-open takes a leading '-' as an option of its own.
    if (!target || !target[0] || target[0] == '-') return false;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(target); *c; ++c)
        if (*c < 0x20 || *c == 0x7f) return false;
    const char* argv[] = {"xdg-open", target, nullptr};
    pid_t pid = 0;
    if (lm_spawn("xdg-open", argv, nullptr, &pid) != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}
