#include "persist/runner_state.h"

#include <cstdio>
#include <string>

#include "host/host_paths.h"

const char* resolve_runner_path(const char* path, char* buf) {
    if (path_is_absolute(path)) return path;
    std::snprintf(buf, kRunnerPathBuffer, "%s%s", host_base_dir().c_str(), path ? path : "");
    return buf;
}

// Save states are not part of this build yet: every request fails cleanly and the machine is untouched.
int runner_save_state_file(const char* path) {
    char buf[kRunnerPathBuffer];
    std::fprintf(stderr, "[SAVE] save states are not part of this build; %s not written\n", resolve_runner_path(path, buf));
    return 0;
}

int runner_load_state_file(const char* path) {
    char buf[kRunnerPathBuffer];
    std::fprintf(stderr, "[LOAD] save states are not part of this build; %s not loaded\n", resolve_runner_path(path, buf));
    return 0;
}
