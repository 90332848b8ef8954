// The "DISPLAY" section of the settings page: every row edits one field of the settings record
// the host takes back, and each appears only when the host offers it.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

constexpr float kCycleH = 30.0f;
constexpr int kRewindDepths[4] = {50, 100, 150, 200};
constexpr int kRewindIntervals[6] = {1, 4, 8, 12, 15, 30};
constexpr int kInterpFps[7] = {0, 90, 120, 144, 165, 240, 360};

struct VsyncChoice {
    int value;
    const char* label;
};
constexpr VsyncChoice kVsyncChoices[4] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}, {4, "VRR"}};

float frame_h() { return ImGui::GetFontSize() + 2 * ImGui::GetStyle().FramePadding.y; }

bool checkbox_row(const char* label, const char* id, int32_t* field, const LauncherTheme* t, const char* tip = nullptr) {
    row_label_right(label, t, frame_h());
    bool on = *field != 0;
    const bool changed = ImGui::Checkbox(id, &on);
    shim_publish(id);
    if (tip) shim_tooltip(tip, kHoverDelayNormal);
    if (changed) *field = *field ? 0 : 1;
    return changed;
}

// A cycle button under its row label, published as "row:<label>".
bool cycle_row(const char* label, const char* value, float w, const LauncherTheme* t, const char* tip = nullptr) {
    row_label_right(label, t, w);
    char id[160];
    std::snprintf(id, sizeof id, "%s##cycle_%s", value, label);
    const bool pressed = ImGui::Button(id, ImVec2(w, kCycleH));
    char name[96];
    std::snprintf(name, sizeof name, "row:%s", label);
    shim_publish(name);
    if (tip) shim_tooltip(tip, kHoverDelayNormal);
    return pressed;
}

bool in_list(const int* list, int n, int v) { return std::find(list, list + n, v) != list + n; }

int next_of(const int* list, int n, int v, int fallback) {
    for (int i = 0; i < n; ++i)
        if (list[i] == v) return list[(i + 1) % n];
    return fallback;
}

// ---- Rewind ----
void step_depth(LauncherModel* m) { m->settings.rewind_depth = next_of(kRewindDepths, 4, m->settings.rewind_depth, 100); }
const char* depth_label(const LauncherModel* m) {
    static char s[16];
    const int v = m->settings.rewind_depth;
    std::snprintf(s, sizeof s, "%d", in_list(kRewindDepths, 4, v) ? v : 50);
    return s;
}
void step_interval(LauncherModel* m) {
    m->settings.rewind_interval = next_of(kRewindIntervals, 6, m->settings.rewind_interval, 30);
}
const char* interval_label(const LauncherModel* m) {
    static char s[16];
    const int v = m->settings.rewind_interval;
    std::snprintf(s, sizeof s, "%d", in_list(kRewindIntervals, 6, v) ? v : 15);
    return s;
}

void rewind_rows(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    checkbox_row("Rewind", "##rewind_enabled", &s.rewind_enabled, t,
                 "Preview earlier moments and continue from one (F8, or Select+R3).\nTurning rewind off clears the "
                 "stored history.");
    ImGui::BeginDisabled(s.rewind_enabled == 0);
    const float dw = settings_cycle_w(m, "Rewind buffer", t, step_depth, depth_label);
    if (cycle_row("Rewind buffer", depth_label(m), dw, t,
                  "How many local rewind snapshots to keep (50 / 100 / 150 / 200).\nKeeping more history uses more "
                  "memory.\nTakes effect on the next launch.") &&
        s.rewind_enabled)
        step_depth(m);
    const float iw = settings_cycle_w(m, "Rewind interval", t, step_interval, interval_label);
    if (cycle_row("Rewind interval", interval_label(m), iw, t,
                  "Frames between rewind snapshots (1 / 4 / 8 / 12 / 15 / 30).\nSmaller intervals give finer control "
                  "when choosing a moment.\nTakes effect on the next launch.") &&
        s.rewind_enabled)
        step_interval(m);
    ImGui::EndDisabled();
}

// ---- Window size ----
void step_window(LauncherModel* m) {
    static constexpr int kWidths[4] = {960, 1280, 1600, 1920};
    m->settings.window_width = next_of(kWidths, 4, m->settings.window_width, 1280);
}

void window_size_row(LauncherModel* m, const LauncherTheme* t) {
    const float w = settings_cycle_w(m, "Window size", t, step_window, window_size_text);
    if (cycle_row("Window size", window_size_text(m), w, t)) step_window(m);
}

// ---- Frame interpolation ----
void step_interp(LauncherModel* m) {
    const int k = std::clamp(m->interp_rate_class, 0, 7);
    if (k <= 1) return;
    int& v = m->settings.interp_target;
    for (int i = 0; i < k; ++i)
        if (kInterpFps[i] == v) {
            v = kInterpFps[(i + 1) % k];
            return;
        }
    v = 90;
}
const char* interp_label(const LauncherModel* m) {
    static char s[24];
    if (m->settings.interp_target) std::snprintf(s, sizeof s, "%d fps", m->settings.interp_target);
    else std::snprintf(s, sizeof s, "%s", "Display refresh");
    return s;
}

// ---- Scaling filter ----
void step_scaling(LauncherModel* m) {
    LauncherSettingsRecord& s = m->settings;
    if (s.sharp_fractional) s.sharp_fractional = s.linear_filtering = 0;
    else if (s.linear_filtering) s.linear_filtering = 0, s.sharp_fractional = 1;
    else s.linear_filtering = 1;
}
const char* scaling_label(const LauncherModel* m) {
    return m->settings.sharp_fractional ? "Sharp fractional" : m->settings.linear_filtering ? "Linear" : "Nearest";
}

void filter_rows(LauncherModel* m, const LauncherTheme* t, bool texture_row) {
    LauncherSettingsRecord& s = m->settings;
    if (m->scaling_filter_supported) {
        const float w = settings_cycle_w(m, "Scaling filter", t, step_scaling, scaling_label);
        if (cycle_row("Scaling filter", scaling_label(m), w, t)) step_scaling(m);
    } else if (texture_row && m->texture_filter_supported) {
        const float w = settings_cycle_w(m, "Texture filtering", t, launcher_model_toggle_texture_filter,
                                         launcher_model_texture_filter_label);
        if (cycle_row("Texture filtering", launcher_model_texture_filter_label(m), w, t))
            launcher_model_toggle_texture_filter(m);
    } else if (!(m->profile && m->profile->display_flag)) {
        if (checkbox_row("Linear filtering", "##filter", &s.linear_filtering, t) && s.linear_filtering &&
            m->scaling_filter_supported)
            s.sharp_fractional = 0;
    }
}

void aspect_row(LauncherModel* m, const LauncherTheme* t) {
    if (!((m->aspect_names && m->aspect_name_count > 0) || m->aspect_mask)) return;
    const float w = settings_cycle_w(m, "Aspect ratio", t, launcher_model_cycle_aspect, launcher_model_aspect_label);
    ImGui::PushID("aspect_ratio");
    if (cycle_row("Aspect ratio", launcher_model_aspect_label(m), w, t)) launcher_model_cycle_aspect(m);
    ImGui::PopID();
}

void vsync_combo(LauncherModel* m, const LauncherTheme* t) {
    int& v = m->settings.vsync;
    const char* preview = v == 3 ? "Adaptive" : v == 4 ? "VRR" : v == 2 ? "Off" : "On";
    float widest = 0;
    for (const VsyncChoice& c : kVsyncChoices)
        if (c.value != 4 || m->vsync_adaptive) settings_measure_label(c.label, &widest);
    const float w = settings_fit_w("VSync", t, true, widest);
    row_label_right("VSync", t, w);
    ImGui::SetNextItemWidth(w);
    if (ImGui::BeginCombo("##vsync_mode", preview)) {
        for (const VsyncChoice& c : kVsyncChoices) {
            if (c.value == 4 && !m->vsync_adaptive) continue;
            if (ImGui::Selectable(c.label, v == c.value)) v = c.value;
        }
        ImGui::EndCombo();
    }
    shim_publish("##vsync_mode");
}

void vsync_checkbox(LauncherModel* m, const LauncherTheme* t) {
    int& v = m->settings.vsync;
    row_label_right("VSync", t, frame_h());
    bool on = v != 2;
    if (ImGui::Checkbox("##vsync", &on)) v = v == 2 ? 1 : 2;
    shim_publish("##vsync");
    shim_tooltip("On: the swap waits for the panel \xe2\x80\x94 no tearing.\nOff: swap immediately \xe2\x80\x94 lowest "
                 "display latency, may tear.\n\nThe runtime still paces frames to the console's own rate either way, "
                 "so Off does not run the game fast.",
                 kHoverDelayNormal);
}

void full_order(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    if (m->window_size_supported) window_size_row(m, t);
    else row_window_scale(m, t);
    if (m->supersampling_supported) {
        const float w = settings_cycle_w(m, "Supersampling", t, launcher_model_cycle_supersampling,
                                         launcher_model_supersampling_label);
        ImGui::PushID("supersampling");
        if (cycle_row("Supersampling", launcher_model_supersampling_label(m), w, t))
            launcher_model_cycle_supersampling(m);
        ImGui::PopID();
    }
    row_fullscreen(m, t);
    aspect_row(m, t);
    filter_rows(m, t, true);
    if (m->frame_blend_supported) checkbox_row("Frame blending", "##frame_blend", &s.frame_blend, t);
    if (m->interp_supported) {
        checkbox_row("Frame interpolation", "##fi", &s.interp_target, t);
        if (s.interp_target) {
            const float w = settings_cycle_w(m, "Presentation target", t, step_interp, interp_label);
            if (cycle_row("Presentation target", interp_label(m), w, t)) step_interp(m);
        }
    }
    if (m->vsync_supported && !draw_vsync_overridden_row(m, t)) vsync_combo(m, t);
    if (m->rewind_available) rewind_rows(m, t);
    if (m->run_ahead_supported) row_run_ahead(m, t);
}

void reduced_order(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    row_window_scale(m, t);
    row_fullscreen(m, t);
    aspect_row(m, t);
    filter_rows(m, t, false);
    if (m->frame_blend_supported) checkbox_row("Frame blending", "##frame_blend", &s.frame_blend, t);
    if (m->run_ahead_supported) row_run_ahead(m, t);
    if (m->vsync_supported && !draw_vsync_overridden_row(m, t)) vsync_checkbox(m, t);
}

}  // namespace

const char* window_size_text(const LauncherModel* m) {
    static char s[40];
    const int w = m->settings.window_width > 0 ? m->settings.window_width : 960;
    const int a = m->settings.display_aspect;
    const int h = a == 1 ? w * 9 / 16 : a >= 2 ? w * 9 / 21 : w * 3 / 4;
    std::snprintf(s, sizeof s, "%d \xc3\x97 %d", w, h);
    return s;
}

bool any_deep_display(const LauncherModel* m) {
    return m->window_size_supported || (m->renderer_choice && (!m->renderer_ids || m->renderer_count > 0)) ||
           m->supersampling_supported || m->auto_quality_supported || m->texture_filter_supported ||
           m->screen_kind_supported || m->scanlines_supported || m->fmv_filter_supported || m->interp_supported ||
           m->rewind_available;
}

bool draw_vsync_overridden_row(LauncherModel* m, const LauncherTheme* t) {
    const char* mod = launcher_model_vsync_forced_off_by(m);
    if (!mod || !*mod) return false;
    const float w = settings_fit_w("VSync", t, true, std::ceil(ImGui::CalcTextSize("Off").x));
    row_label_right("VSync", t, w);
    ImGui::SetNextItemWidth(w);
    ImGui::BeginDisabled();
    if (ImGui::BeginCombo("##vsync_overridden", "Off")) ImGui::EndCombo();
    ImGui::EndDisabled();
    shim_publish("##vsync_overridden");
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(t->text_muted), "%s %s", "Off while this mod is on:", mod);
    ImGui::PopTextWrapPos();
    shim_publish("##vsync_override_note");
    return true;
}

void draw_display_controls(LauncherModel* m, const LauncherTheme* t) {
    eyebrow_tracked("DISPLAY");
    if (m->profile && m->profile->id && std::strcmp(m->profile->id, "ps2") == 0) {
        row_fullscreen(m, t);
        return;
    }
    if (any_deep_display(m)) full_order(m, t);
    else reduced_order(m, t);
}

void panel_video_draw(LauncherModel* m, const LauncherTheme* t) {
    const bool compact = g_settings_two_col && !any_deep_display(m) && !m->aspect_supported && !m->aspect_mask &&
                         !(m->aspect_names && m->aspect_name_count > 0) && !m->shader_supported &&
                         !m->scaling_filter_supported && !m->frame_blend_supported && !m->vsync_supported &&
                         !m->run_ahead_supported && m->layout_count <= 0;
    if (compact) {
        ImGui::BeginChild("disp", ImVec2(0, 0), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        draw_display_controls(m, t);
        ImGui::EndChild();
        return;
    }
    shim_begin_auto_child("disp", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    draw_display_controls(m, t);
    shim_end_auto_child();
    // The auto-height child has no border of its own.
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                        ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().ChildRounding);
    shim_publish("disp");
}
