// Neutral stand-ins for the launcher's neighbours that are not part of this build yet: no netplay
// back end, no settings-page widgets or shortcut editor, no content import worker. Each is weak
// so that the program links; an archive member never replaces a weak definition on its own, so
// each one must be deleted here when its module lands.
#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/services.h"
#include "launcher/ui/mod_pages.h"

// No netplay back end: every query gives its "absent" answer.
__attribute__((weak)) const char* np_display_name(const VantorLauncherCNetplayCallbacks*) { return nullptr; }
__attribute__((weak)) const char* np_user_name(const VantorLauncherCNetplayCallbacks*) { return nullptr; }
__attribute__((weak)) int np_session_active(const VantorLauncherCNetplayCallbacks*) { return 0; }
__attribute__((weak)) int np_room_size(const VantorLauncherCNetplayCallbacks*) { return -1; }
__attribute__((weak)) int np_public_room(const VantorLauncherCNetplayCallbacks*) { return -1; }
__attribute__((weak)) int np_room_capacity(const VantorLauncherCNetplayCallbacks*, int) { return -1; }
__attribute__((weak)) int np_public_default(const VantorLauncherCNetplayCallbacks*, int) { return -1; }
__attribute__((weak)) const char* np_lobby_code(const VantorLauncherCNetplayCallbacks*) { return nullptr; }


// No preparation worker for content imports: a mod resource import says so.
__attribute__((weak)) void launcher_model_start_resource_import(LauncherModel* m, const char*, const char*, const char*,
                                                                const char*, const char*) {
    std::snprintf(m->notice, sizeof m->notice, "%s", "Content import is not available in this build.");
}

// The plain source list: keyboard, each connected controller, none.
__attribute__((weak)) void draw_source_selectables(LauncherModel* m, int p) {
    if (ImGui::Selectable("Keyboard", m->settings.source[p] == 1)) launcher_model_set_source(m, p, 1, -1, nullptr, nullptr);
    for (int i = 0; i < vui::g_pad_count; ++i) {
        const ConnectedPad& pad = vui::g_pads[i];
        ImGui::PushID(i);
        if (ImGui::Selectable(pad.name, m->settings.source[p] == 2 && m->resolved_pad[p] == pad.instance_id))
            launcher_model_set_source(m, p, 2, pad.instance_id, pad.name, pad.guid);
        ImGui::PopID();
    }
    if (ImGui::Selectable("None", m->settings.source[p] == 0)) launcher_model_set_source(m, p, 0, -1, nullptr, nullptr);
}

// No pad-code names yet.
__attribute__((weak)) void settings_pad_label(int32_t, char* out, size_t size) {
    if (out && size) std::snprintf(out, size, "%s", "(not available)");
}

// No shortcut editor of the settings pages yet.
__attribute__((weak)) void draw_assist_binding_editor(LauncherModel*, const LauncherTheme*, const char*) {
    ImGui::TextDisabled("%s", "The shortcut editor is not available in this build.");
}
