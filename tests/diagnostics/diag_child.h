// Runs a function in a forked child whose standard output and standard error are files, so that
// console capture can rewire descriptors 1 and 2 without touching the test process.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ForkResult {
    int exit_code = -1;     // -1 when killed by a signal
    int signal = 0;         // the signal that ended it
    std::string out;        // what reached descriptor 1's file
    std::string err;        // what reached descriptor 2's file
    std::string side;       // what the child wrote to its side file
};

struct ForkEnv {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
};

// The body may write to the side descriptor (diag_side_fd()); the child exits with the body's
// result through exit(), so atexit handlers run. A child running past timeout_s is killed.
ForkResult run_forked(const std::function<int()>& body, const ForkEnv& env = {}, int timeout_s = 30);
int diag_side_fd();                         // inside the child: the side file
void diag_side_write(const std::string& bytes);
