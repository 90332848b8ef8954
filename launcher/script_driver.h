// The launcher's automation driver: WYX_SCRIPT commands run one per frame after drawing, acting
// like a user (clicks, keys, text, pad input), switching views, taking screenshots and pressing Play.
// Progress and refusals go to stderr as "[dbg] " lines.
#pragma once

struct LauncherPlatform;
struct LauncherModel;
union SDL_Event;

constexpr int kScriptMaxCommands = 64;

// Loads WYX_SCRIPT (at most 2047 characters and kScriptMaxCommands commands, split at ';'); prints
// the command count when active. A longer script is refused with a line and stops at its first step.
void launcher_script_load();
void launcher_script_load_text(const char* script);  // the same from a script's text (null: none)
bool launcher_script_active();
// The last script was refused whole, or stopped at a step that was refused (play, its preparation, a
// netplay command, a command it does not know, an item: or clickitem: naming no drawn control, an
// absent: naming one, a number the command cannot take, a screenshot not written): what it asked
// for did not happen, and the runner then exits 2. The stop is one "[dbg] script stopped at step N
// (COMMAND): WHY" line.
bool launcher_script_failed();
// One step; true when the script has finished or must stop. The model is null while a job owns
// the screen: then only the input, wait, shot and quit commands run. A step that leaves the model
// at play skips a following "netplay:wait-start".
bool launcher_debug_step_impl(LauncherPlatform* p, LauncherModel* m);
// Ends the wait for Play after a launch.
void launcher_script_play_started();

// The play handler: the footer's Play action, nonzero when accepted.
typedef int (*LauncherPlayHandler)(LauncherModel* m);
void launcher_script_set_play_handler(LauncherPlayHandler h);
// The netplay handler of "netplay:" steps: 1 done, 0 repeat the step, -1 refused (the script stops).
typedef int (*LauncherNetplayHandler)(LauncherModel* m, const char* command);
void launcher_script_set_netplay_handler(LauncherNetplayHandler h);

// While a script runs the pointer is the script's: true for a mouse event that came from the display
// (another client moving the shared pointer, the crossing event of a window mapped late), which
// would otherwise move the pointer between a scripted click's press and release.
bool launcher_script_drops_event(const SDL_Event* ev);

// The pointer the driver and the routed mouse events left, in logical units.
void launcher_script_pointer(float* x, float* y);
void launcher_script_note_pointer(float x, float y);
