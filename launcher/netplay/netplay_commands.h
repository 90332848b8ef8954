// The automation script's netplay steps ("netplay:" followed by a command).
#pragma once

struct LauncherModel;

// 1 done, 0 not yet (the driver repeats the step), -1 refused.
int np_debug_lan_command(LauncherModel* m, const char* cmd);
