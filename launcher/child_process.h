// Child processes of the launcher: desktop dialog programs and the cover download tool. They are
// started through posix_spawn with an argument vector (no shell), with an environment cleaned of
// the variables that would make them load this program's libraries and plug-ins.
#pragma once
#include <spawn.h>
#include <sys/types.h>

extern const char* const kLinuxSpawnDropPrefixes[28];

// A copy of the environment without the dropped entries, with LD_LIBRARY_PATH from
// VANTOR_HOST_LD_LIBRARY_PATH when that is set; null when it cannot be allocated.
char** linux_spawn_env();
void linux_free_spawn_env(char** env);

// Starts program (searched in PATH unless it holds a '/') with the file actions given; 0 or errno.
int lm_spawn(const char* program, const char* const* argv, const posix_spawn_file_actions_t* actions, pid_t* pid);

int linux_have_cmd(const char* name);
// Runs argv[0] and captures the first line it prints: 1 with the line in out, 0 when the user
// cancelled (exit status 1), -1 after printing why the program could not answer.
int linux_spawn_capture(const char* const* argv, char* out, int out_size);

// Ends a dialog because the run is ending: SIGTERM, then SIGKILL if it is still there a second
// later; the child is reaped.
void linux_end_child(pid_t pid);
