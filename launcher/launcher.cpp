#include "launcher/launcher.h"

LauncherContext s_launcher_ctx;

// This build has no launcher window yet: it closes at once without a choice, so the host's own
// file picker and usage text follow.
int run_vantor_launcher(const char*, const char*, char* rom_slot, const char*, const char*) {
    rom_slot[0] = '\0';
    return kLauncherNoChoice;
}
