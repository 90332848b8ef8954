// The pages of the body until their panels exist: the dashboard keeps the verdict, the sample
// rate, the ROM button and the pad picture; the other pages say that they are not available.
// Each goes when its page lands.
#include <imgui.h>

#include <cstdio>

#include "launcher/file_pickers.h"
#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/root_window.h"
#include "launcher/ui/widgets.h"

namespace {

const char* verdict_text(int state) {
    switch (state) {
        case kVerdictVerified: return "ROM verified";
        case kVerdictNotVerified: return "ROM not verified";
        case kVerdictWrong: return "Wrong ROM";
        case kVerdictNotRecognized: return "ROM not recognized";
        case kVerdictArchive: return "Archive, not a ROM";
        case kVerdictUnreadable: return "ROM unreadable";
        default: return "No ROM loaded";
    }
}

// The desktop's file picker with the host's patterns; the built-in browser comes with the pick requests.
void pick_rom(LauncherModel* m) {
    const bool own = m->rom_patterns && m->rom_pattern_count > 0;
    const char* label = m->picker_filter_text && m->picker_filter_text[0] ? m->picker_filter_text
                                                                           : m->profile->filter_label;
    char path[1024];
    if (launcher_try_pick_file(nullptr, own ? m->rom_patterns : m->profile->patterns,
                               own ? m->rom_pattern_count : m->profile->pattern_count, label, path, sizeof path) == 1)
        lm_adopt_rom(m, path);
}

void not_available(const LauncherTheme* t, const char* what) {
    ImGui::TextColored(ui_vec(t->text_muted), "%s are not available in this build.", what);
}

}  // namespace

void draw_dashboard(LauncherModel* m, const LauncherTheme* t, float) {
    ImGui::TextUnformatted(verdict_text(m->rom_state));
    shim_publish("##verdict");
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", m->rom_message);
    ImGui::PopTextWrapPos();
    char label[64];
    std::snprintf(label, sizeof label, "Sample rate: %s##rate", launcher_model_freq_label(m));
    if (ImGui::Button(label, ImVec2(280, 44))) launcher_model_cycle_freq(m);
    shim_publish("##rate");
    ImGui::SameLine(0, 20);
    if (ImGui::Button("ROM...", ImVec2(160, 44))) pick_rom(m);
    shim_publish("ROM...");
    if (texture_usable(g_pad)) {
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(g_pad.name)), ImVec2(320, 200));
        shim_publish("##pad_image");
    }
}

void draw_settings(LauncherModel*, const LauncherTheme* t) { not_available(t, "Settings panels"); }
void draw_mods_page(LauncherModel* m, const LauncherTheme* t) {
    if (m->mod_status[0]) ImGui::TextColored(ui_vec(t->warn), "%s", m->mod_status);
    not_available(t, "Mod settings");
}
