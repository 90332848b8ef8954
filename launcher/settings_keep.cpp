// Settings changes kept in the host's file as they are made, and the line beside a control whose
// change the file did not keep.
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"

void launcher_model_note_unsaved(LauncherModel* m, const char* at, const char* text) {
    if (!m) return;
    std::snprintf(m->unsaved_at, sizeof m->unsaved_at, "%s", text && at ? at : "");
    std::snprintf(m->unsaved_text, sizeof m->unsaved_text, "%s", text ? text : "");
}

void launcher_model_keep_settings(LauncherModel* m, const char* at) {
    if (!m || !m->host.keep_settings || std::memcmp(&m->settings, &m->settings_kept, sizeof m->settings) == 0) return;
    // The same change refused again (a row that redraws it each frame) is not tried again.
    if (m->settings_refused_set && std::memcmp(&m->settings, &m->settings_refused, sizeof m->settings) == 0) return;
    const LauncherSettingsRecord tried = m->settings;
    char row[200] = "";
    if (m->host.keep_settings(&m->settings, &m->settings_kept, m->host.player_count, m->host.pad_modes, row, sizeof row)) {
        launcher_model_note_unsaved(m, nullptr, nullptr);
        m->settings_refused_set = 0;
    } else {
        char text[320];
        if (row[0]) std::snprintf(text, sizeof text, "%s not saved: settings.ini could not be written.", row);
        else std::snprintf(text, sizeof text, "Not saved: settings.ini could not be written.");
        launcher_model_note_unsaved(m, at ? at : row, text);
        m->settings_refused = tried;
        m->settings_refused_set = 1;
    }
    m->settings_kept = m->settings;
}
