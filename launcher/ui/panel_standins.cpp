// Panels of the registry until their own modules land: each says that it is not available (the
// controller panel keeps the sample rate and the pad picture; the display panel the rows of the
// settings-row module). Each function goes when its panel lands.
#include <imgui.h>

#include <cstdio>
#include <string_view>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/psx_settings.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

void not_available(const LauncherTheme* t, const char* what) {
    ImGui::TextColored(ui_vec(t->text_muted), "%s not available in this build.", what);
}

}  // namespace




// ---- Panels of this module's later steps ----

// With the sample rate until the audio panel holds it.
void panel_controller_draw(LauncherModel* m, const LauncherTheme* t) {
    char label[64];
    std::snprintf(label, sizeof label, "Sample rate: %s##rate", launcher_model_freq_label(m));
    if (ImGui::Button(label, ImVec2(280, 44))) launcher_model_cycle_freq(m);
    shim_publish("##rate");
    if (texture_usable(g_pad)) {
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_pad.name)), ImVec2(320, 200));
        shim_publish("##pad_image");
    }
    not_available(t, "Player settings are");
}
void panel_identity_draw(LauncherModel*, const LauncherTheme* t) { not_available(t, "Online identity is"); }
void panel_input_draw(LauncherModel*, const LauncherTheme* t) { not_available(t, "Input settings are"); }
void panel_system_draw(LauncherModel*, const LauncherTheme* t) { not_available(t, "System files are"); }
void panel_solar_draw(LauncherModel*, const LauncherTheme* t) { not_available(t, "The solar sensor is"); }
void panel_hotkeys_draw(LauncherModel*, const LauncherTheme* t) { not_available(t, "Hotkeys are"); }
// The bodies of the system and input panels, for the PlayStation General page.
__attribute__((weak)) void draw_system_controls(LauncherModel*, const LauncherTheme* t) {
    not_available(t, "System files are");
}
__attribute__((weak)) void draw_input_controls(LauncherModel*, const LauncherTheme* t) {
    not_available(t, "Input settings are");
}

bool avail_identity(const LauncherModel* m) { return m && m->host_identity; }
bool avail_input(const LauncherModel* m) {
    if (!m) return false;
    if (m->player_count > 2 && m->profile && m->profile->id && std::string_view(m->profile->id) == "psx") return true;
    return m->host_stylus;
}
bool avail_system(const LauncherModel* m) {
    return m && (m->system_files || m->needs_system_key || (m->bios_required && !m->bios_result_flag));
}
bool avail_solar(const LauncherModel* m) { return m && m->host_solar; }
