// The controller names the Saturn hosts show for their gamepad players, kept in step with the pads.
#include <cstdio>

#include "launcher/binding/pad_poll.h"
#include "launcher/model_ops.h"

void launcher_model_refresh_pad_names(LauncherModel* m, int pad_count) {
    if (!m) return;
    LauncherSettingsRecord& s = m->settings;
    for (int p = 0; p < kLauncherPlayers; ++p) {
        if (s.source[p] != 2) continue;
        const int index = s.gamepad_instance[p] - 1;  // the chosen controller's place in the poll
        const char* name = index >= 0 && index < pad_count && index < kLauncherMaxPads ? vui::g_pads[index].name
                                                                                       : "Gamepad disconnected";
        std::snprintf(s.gamepad_name[p], sizeof s.gamepad_name[p], "%s", name);
        std::snprintf(m->source_label[p], sizeof m->source_label[p], "%s", name);
    }
}
