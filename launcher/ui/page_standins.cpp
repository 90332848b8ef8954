// The pages of the body until their panels exist: the dashboard holds the game panel, the sample
// rate and the pad picture; the other pages say that they are not available.
// Each goes when its page lands.
#include <imgui.h>

#include <cstdio>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/game/game_panel.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/root_window.h"
#include "launcher/ui/widgets.h"

namespace {

void not_available(const LauncherTheme* t, const char* what) {
    ImGui::TextColored(ui_vec(t->text_muted), "%s are not available in this build.", what);
}

}  // namespace

void draw_dashboard(LauncherModel* m, const LauncherTheme* t, float) {
    g_game_visible_h = ImGui::GetWindowHeight();
    g_game_fill_h = true;
    begin_container("dash_l", ImVec2(400, 0), 0, 0);
    panel_game_draw(m, t);
    ImGui::EndChild();
    ImGui::SameLine(0, 16);
    ImGui::BeginGroup();
    char label[64];
    std::snprintf(label, sizeof label, "Sample rate: %s##rate", launcher_model_freq_label(m));
    if (ImGui::Button(label, ImVec2(280, 44))) launcher_model_cycle_freq(m);
    shim_publish("##rate");
    if (texture_usable(g_pad)) {
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_pad.name)), ImVec2(320, 200));
        shim_publish("##pad_image");
    }
    ImGui::EndGroup();
}

void draw_settings(LauncherModel*, const LauncherTheme* t) { not_available(t, "Settings panels"); }
void draw_mods_page(LauncherModel* m, const LauncherTheme* t) {
    if (m->mod_status[0]) ImGui::TextColored(ui_vec(t->warn), "%s", m->mod_status);
    not_available(t, "Mod settings");
}
