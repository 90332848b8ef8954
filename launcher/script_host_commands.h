// The automation driver's commands over the host's own features: the system media's key and
// options, peripherals, system files, custom content, save import, card tabs, start options and
// assist-key captures. Each runs the model operation a screen would, and refusals print "[dbg] "
// lines on stderr.
#pragma once
#include <string>

struct LauncherModel;

// Runs the command when its name is one of these and returns true; false for any other name. A
// number the command cannot take leaves why in *refusal, and the script stops there.
bool launcher_script_host_command(LauncherModel* m, const std::string& name, const char* arg, std::string* refusal);
