// The "AUDIO" section of the settings page: sample rate, volume, and the rows a host offers
// besides (localization); the shared audio-buffer slider of the mod options.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

void step_language(LauncherModel* m) {
    if (m->language_count <= 0) return;
    int& i = m->settings.language_index;
    i = (std::clamp(i, 0, m->language_count - 1) + 1) % m->language_count;
}
const char* language_label(const LauncherModel* m) {
    if (!m->language_names || m->language_count <= 0) return "";
    const char* n = m->language_names[std::clamp(m->settings.language_index, 0, m->language_count - 1)];
    return n ? n : "";
}

void volume_row(LauncherModel* m, const LauncherTheme* t) {
    int& v = m->settings.volume;
    row_label_right("Volume", t, 150);
    ImGui::PushID("vol");
    if (ImGui::Button("-", ImVec2(32, 30))) v = std::clamp(v - 5, 0, 100);
    shim_publish("row:Volume-");
    ImGui::SameLine(0, 6);
    char text[16];
    std::snprintf(text, sizeof text, "%d%s", v, "%");
    const float x = ImGui::GetCursorPosX();
    const float tw = std::ceil(ImGui::CalcTextSize(text).x);
    ImGui::AlignTextToFramePadding();
    ImGui::SetCursorPosX(x + (74 - tw) / 2);
    ImGui::TextUnformatted(text);
    shim_publish("row:Volume");
    ImGui::SameLine(x + 74 + 6, 0);
    if (ImGui::Button("+", ImVec2(32, 30))) v = std::clamp(v + 5, 0, 100);
    shim_publish("row:Volume+");
    shim_tooltip("Adjust the game's output volume.", kHoverDelayNormal);
    ImGui::PopID();
}

}  // namespace

void audio_step_freq(LauncherModel* m) {
    int& f = m->settings.audio_freq;
    f = f == 32040 ? 32000 : f == 32000 ? 44100 : f == 44100 ? 48000 : f == 48000 ? 32040 : 32000;
}

void draw_audio_controls(LauncherModel* m, const LauncherTheme* t) {
    eyebrow_tracked("AUDIO");
    if (m->settings.audio_freq >= 1 && !(m->profile && m->profile->fixed_audio)) {
        const float w = settings_cycle_w(m, "Sample rate", t, audio_step_freq, launcher_model_freq_label);
        row_label_right("Sample rate", t, w);
        char id[48];
        std::snprintf(id, sizeof id, "%s##rate", launcher_model_freq_label(m));
        if (ImGui::Button(id, ImVec2(w, 30))) audio_step_freq(m);
        shim_publish("row:Sample rate");
        shim_tooltip("Choose the host audio output sample rate. Game and music speed stay unchanged.",
                     kHoverDelayNormal);
    }
    volume_row(m, t);
    if (m->language_supported && m->language_names && m->language_count > 0) {
        ImGui::Dummy(ImVec2(0, 6));
        eyebrow_tracked("LOCALIZATION");
        const float w = settings_cycle_w(m, "Language", t, step_language, language_label);
        row_label_right("Language", t, w);
        char id[160];
        std::snprintf(id, sizeof id, "%s##language", language_label(m));
        if (ImGui::Button(id, ImVec2(w, 30))) step_language(m);
        shim_publish("row:Language");
    }
}

void panel_audio_draw(LauncherModel* m, const LauncherTheme* t) {
    const bool fits_content = m->language_count > 0 || !g_settings_two_col;
    if (fits_content) {
        shim_begin_auto_child("audio", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
        draw_audio_controls(m, t);
        shim_end_auto_child();
        ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                            ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().ChildRounding);
    } else {
        ImGui::BeginChild("audio", ImVec2(0, 0), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        draw_audio_controls(m, t);
        ImGui::EndChild();
    }
    shim_publish("audio");
}

bool draw_audio_buffer_slider(const char* id, int* value) {
    const int v = *value;
    int s;
    const char* t;
    if (v < 20) s = 0, t = "Experimental";
    else if (v > 180) s = 32, t = "More reserve";
    else {
        s = (v - 20) / 5;
        t = v == 20 ? "Experimental / Unstable" : v < 70 ? "Experimental" : v == 70 ? "Recommended" : "More reserve";
    }
    char text[96];
    std::snprintf(text, sizeof text, "%d ms - %s", v, t);
    bool changed = false;
    ImGui::PushID(id);
    if (ImGui::SliderInt(id, &s, 0, 32, text, ImGuiSliderFlags_NoInput | ImGuiSliderFlags_AlwaysClamp)) {
        *value = 5 * s + 20;
        changed = true;
    }
    shim_publish("##buffer_slider");
    shim_tooltip("20-180 ms target in 5 ms steps. Next game start only. 70 ms: Recommended/default. Below 70 ms: "
                 "Experimental; 20 ms: unstable. Above 70 ms: more buffer reserve. This is not measured speaker latency.",
                 kHoverDelayNormal);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
    if (ImGui::SmallButton("Reset to Defaults")) {
        *value = 70;
        changed = true;
    }
    ImGui::PopStyleVar();
    shim_publish("Reset to Defaults");
    shim_tooltip("Reset Audio Buffer to 70 ms. Applies at the next game start; other settings are unchanged.",
                 kHoverDelayNormal);
    ImGui::PopID();
    return changed;
}
