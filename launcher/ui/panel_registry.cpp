// The panel registry and its lookup (see panels.h).
#include <cstring>

#include "launcher/ui/panels.h"

// Holds the table that ties panel ids to draw routines, the lookup the pages use to get a row, and
// two of their layout flags. A page passes its profile's id list, and a panel appears only if it
// is listed, registered and available.
bool g_save_fill_h = false;
bool g_settings_two_col = false;

const PanelRow kPanelRegistry[] = {
    {"game", 0, 0, nullptr, panel_game_draw},
    {"controller", 0, 1, nullptr, panel_controller_draw},
    {"identity", 0, 1, avail_identity, panel_identity_draw},
    {"save", 0, 2, avail_save, panel_save_draw},
    {"tpak", 0, 1, avail_tpak, panel_tpak_draw},
    {"video", 1, 0, nullptr, panel_video_draw},
    {"audio", 1, 1, nullptr, panel_audio_draw},
    {"input", 1, 1, avail_input, panel_input_draw},
    {"system", 1, 1, avail_system, panel_system_draw},
    {"solar", 1, 1, avail_solar, panel_solar_draw},
    {"hotkeys", 1, 2, nullptr, panel_hotkeys_draw},
    {"controller_config", 2, 2, nullptr, panel_controller_config_draw},
    {nullptr, 0, 0, nullptr, nullptr},
};

// The list is checked first, then the first registry row with this id decides: if its test fails
// the result is null, with no search for another. The loop relies on the closing null id.
const PanelRow* find_composed(const char* const* list, const char* id, const LauncherModel* m) {
    if (!list || !id) return nullptr;
    bool listed = false;
    for (const char* const* p = list; *p && !listed; ++p) listed = std::strcmp(*p, id) == 0;
    if (!listed) return nullptr;
    for (const PanelRow* r = kPanelRegistry; r->id; ++r)
        if (std::strcmp(r->id, id) == 0) return !r->available || r->available(m) ? r : nullptr;
    return nullptr;
}
