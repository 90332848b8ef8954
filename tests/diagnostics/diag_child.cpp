/*
 * Runs a test body in a forked child and hands back its exit status and everything it wrote. The
 * child points descriptors 1 and 2 at files, opens a third side file, applies the environment and
 * leaves through exit with the body's result. The parent waits first and reads the three files
 * afterwards, so they are complete by then.
 */
#include "tests/diagnostics/diag_child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/test_support.h"

namespace {
// Set only in the child; in the parent it stays -1.
int s_side_fd = -1;
int s_runs = 0;
}  // namespace

int diag_side_fd() { return s_side_fd; }

// Loops because write may accept only part of the bytes; an error ends it silently.
void diag_side_write(const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        const ssize_t w = write(s_side_fd, bytes.data() + off, bytes.size() - off);
        if (w <= 0) return;
        off += static_cast<size_t>(w);
    }
}

ForkResult run_forked(const std::function<int()>& body, const ForkEnv& env, int timeout_s) {
    const std::string dir = test_make_temp_dir(("fork" + std::to_string(++s_runs)).c_str());
    const std::string out = dir + "/out", err = dir + "/err", side = dir + "/side";
    // Text still buffered at the fork would be printed by both processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        s_side_fd = open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Leaves without running the exit handlers inherited from the test process.
        if (o < 0 || e < 0 || s_side_fd < 0) _exit(120);
        dup2(o, 1);
        dup2(e, 2);
        close(o);
        close(e);
        for (const auto& k : env.unset) unsetenv(k.c_str());
        for (const auto& [k, v] : env.set) setenv(k.c_str(), v.c_str(), 1);
        alarm(static_cast<unsigned>(timeout_s));
        std::exit(body());
    }
    ForkResult r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    }
    r.out = test_read_file(out);
    r.err = test_read_file(err);
    r.side = test_read_file(side);
    return r;
}
