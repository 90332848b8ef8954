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
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// Shared by cycle_row and aspect_row, which builds its own button, so both kinds of cycle button
// stay equally tall.
constexpr float kCycleH = 30.0f;
constexpr const char* kFrameBlendTip =
    "Average each frame with the previous one.\nSteadies alternate-frame flicker transparency\n(thrusters, "
    "explosions) as a CRT would; costs a\nlittle motion ghosting.";

// Ties a stored settings.vsync number to its menu text. The numbers are what the record keeps, so
// they must not be renumbered to match the list order.
struct VsyncChoice {
    int value;
    const char* label;
};
// The array order is the menu order, which differs from the numeric order: Off is stored as 2 and
// On as 1. The entry with value 4 is offered only when the host sets vsync_adaptive.
constexpr VsyncChoice kVsyncChoices[4] = {{2, "Off"}, {1, "On"}, {3, "Adaptive"}, {4, "VRR"}};

// Font height plus the padding above and below, for example 16 + 2 * 4 = 24. A Dear ImGui checkbox
// is a square of this side, so the value serves as the control width when a checkbox is
// right-aligned.
float frame_h() { return ImGui::GetFontSize() + 2 * ImGui::GetStyle().FramePadding.y; }

// Binds a checkbox to an int32_t flag in the settings record and returns true only on the frame
// the user toggles it. ImGui needs a bool, so the flag goes through a local copy and is written
// back only on a change.
bool checkbox_row(const char* label, const char* id, int32_t* field, const LauncherTheme* t, const char* tip = nullptr) {
    row_label_right(label, t, frame_h());
    bool on = *field != 0;
    const bool changed = ImGui::Checkbox(id, &on);
    shim_publish(id);
    if (tip) shim_tooltip(tip, kHoverDelayNormal);
    // Any nonzero value counts as on and toggles to 0, while 0 becomes 1. A field that is never
    // clicked keeps its exact stored number.
    if (changed) *field = *field ? 0 : 1;
    return changed;
}

// A cycle button under its row label, published as "row:<label>".
bool cycle_row(const char* label, const char* value, float w, const LauncherTheme* t, const char* tip = nullptr) {
    // Only draws the button and reports the press; the caller does the stepping. As the label was
    // read before the step, the new value shows on the next frame.
    row_label_right(label, t, w);
    char id[160];
    // ImGui hides the text after "##" but hashes it into the ID. Two rows that both read "Off"
    // therefore stay separate buttons, since their row labels differ. Text that does not fit the
    // buffer is cut by snprintf.
    std::snprintf(id, sizeof id, "%s##cycle_%s", value, label);
    const bool pressed = ImGui::Button(id, ImVec2(w, kCycleH));
    char name[96];
    std::snprintf(name, sizeof name, "row:%s", label);
    shim_publish(name);
    if (tip) shim_tooltip(tip, kHoverDelayNormal);
    return pressed;
}

// The checkbox runs first and writes rewind_enabled at once, so the two rows below are greyed or
// released within the same frame. Their stored depth and interval are left alone while rewind is
// off.
void rewind_rows(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    checkbox_row("Rewind", "##rewind_enabled", &s.rewind_enabled, t,
                 "Preview earlier moments and continue from one (F8, or Select+R3).\nTurning rewind off clears the "
                 "stored history.");
    ImGui::BeginDisabled(s.rewind_enabled == 0);
    const float dw = settings_cycle_w(m, "Rewind buffer", t, launcher_model_cycle_rewind_depth,
                                      launcher_model_rewind_depth_label);
    // cycle_row has to stand first in the condition: with the enabled test in front, && would skip
    // the call and the row would vanish instead of being shown greyed out.
    if (cycle_row("Rewind buffer", launcher_model_rewind_depth_label(m), dw, t,
                  "How many local rewind snapshots to keep (50 / 60 / 100 / 150 / 200).\nKeeping more history uses more "
                  "memory.\nTakes effect on the next launch.") &&
        s.rewind_enabled)
        launcher_model_cycle_rewind_depth(m);
    const float iw = settings_cycle_w(m, "Rewind interval", t, launcher_model_cycle_rewind_interval,
                                      launcher_model_rewind_interval_label);
    if (cycle_row("Rewind interval", launcher_model_rewind_interval_label(m), iw, t,
                  "Frames between rewind snapshots (1 / 4 / 6 / 8 / 12 / 15 / 30).\nSmaller intervals give finer control "
                  "when choosing a moment.\nTakes effect on the next launch.") &&
        s.rewind_enabled)
        launcher_model_cycle_rewind_interval(m);
    // Must be reached on each pass, because ImGui keeps a stack of disabled scopes and
    // BeginDisabled pushes one even when its argument is false.
    ImGui::EndDisabled();
}

void window_size_row(LauncherModel* m, const LauncherTheme* t) {
    const float w = settings_cycle_w(m, "Window size", t, launcher_model_cycle_window_size,
                                     launcher_model_window_size_label);
    if (cycle_row("Window size", launcher_model_window_size_label(m), w, t)) launcher_model_cycle_window_size(m);
}

// Shows at most one filter control. The scaling filter wins, then texture filtering if the caller
// asked for it with texture_row, and last the plain linear checkbox, unless the host hides it or
// the profile sets display_flag.
void filter_rows(LauncherModel* m, const LauncherTheme* t, bool texture_row) {
    LauncherSettingsRecord& s = m->settings;
    if (m->host.scaling_filter_supported) {
        const float w = settings_cycle_w(m, "Scaling filter", t, launcher_model_cycle_scaling_filter,
                                         launcher_model_scaling_filter_label);
        if (cycle_row("Scaling filter", launcher_model_scaling_filter_label(m), w, t))
            launcher_model_cycle_scaling_filter(m);
    } else if (texture_row && m->host.texture_filter_supported) {
        const float w = settings_cycle_w(m, "Texture filtering", t, launcher_model_toggle_texture_filter,
                                         launcher_model_texture_filter_label);
        if (cycle_row("Texture filtering", launcher_model_texture_filter_label(m), w, t))
            launcher_model_toggle_texture_filter(m);
    } else if (!m->host.rows.no_linear_filter && !(m->profile && m->profile->display_flag)) {
        if (checkbox_row("Linear filtering", "##filter", &s.linear_filtering, t) && s.linear_filtering &&
            m->host.scaling_filter_supported)
            s.sharp_fractional = 0;
    }
}

void aspect_row(LauncherModel* m, const LauncherTheme* t) {
    // There is a row to show if the host gives a non-empty name list or a nonzero aspect mask;
    // either one is enough.
    if (!((m->host.aspect_names && m->host.aspect_name_count > 0) || m->host.aspect_mask)) return;
    // A null or empty host label falls back to the default text. The pointer is tested before it
    // is dereferenced.
    const char* label = m->host.rows.aspect_label && *m->host.rows.aspect_label ? m->host.rows.aspect_label : "Aspect ratio";
    // Room for the tag beside the button: the text width rounded up plus the same 8 pixels that
    // SameLine inserts below. A text of 90.3 gives 91 + 8 = 99, and adding that to w shifts the
    // button left so that button and tag together end at the right edge.
    const float tag = m->host.rows.aspect_experimental ? std::ceil(ImGui::CalcTextSize("EXPERIMENTAL").x) + 8 : 0.0f;
    const float w = settings_cycle_w(m, label, t, launcher_model_cycle_aspect, launcher_model_aspect_label);
    ImGui::PushID("aspect_ratio");
    row_label_right(label, t, w + tag);
    char id[160];
    // The part after "##" is fixed and does not use the host's label, unlike in cycle_row. The
    // visible value is still part of the ID, so the ID changes when the aspect does.
    std::snprintf(id, sizeof id, "%s##cycle_aspect", launcher_model_aspect_label(m));
    if (ImGui::Button(id, ImVec2(w, kCycleH))) launcher_model_cycle_aspect(m);
    // The published name stays the same even when the host renames the row, so whatever looks it
    // up need not know the host's label.
    shim_publish("row:Aspect ratio");
    if (m->host.rows.aspect_experimental) {
        ImGui::SameLine(0, 8);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(ui_vec(t->warn), "%s", "EXPERIMENTAL");
    }
    if (m->host.rows.aspect_tooltip && *m->host.rows.aspect_tooltip) shim_tooltip(m->host.rows.aspect_tooltip, kHoverDelayNormal);
    ImGui::PopID();
}

// Lists the host's resolutions in a combo and stores the chosen entry's value, not its index. The
// caller must have checked that the label and value arrays exist, because both are indexed here
// without a test.
void resolution_row(LauncherModel* m, const LauncherTheme* t) {
    float widest = 0;
    const char* preview = "";
    for (int i = 0; i < m->host.resolution_count; ++i) {
        const char* n = m->host.resolution_labels[i];
        // Entries with a null or empty label are left out of the width here and out of the list
        // below. Both loops need the same test, or the combo would be sized for different entries
        // than it shows.
        if (!n || !*n) continue;
        settings_measure_label(n, &widest);
        // The preview is found by value. If no labelled entry matches the stored resolution it
        // stays empty, and if several match, the last one is shown.
        if (m->host.resolution_values[i] == m->settings.internal_resolution) preview = n;
    }
    const float w = settings_fit_w("Internal resolution", t, true, widest);
    row_label_right("Internal resolution", t, w);
    ImGui::SetNextItemWidth(w);
    const int current = launcher_model_internal_resolution_index(m);
    if (ImGui::BeginCombo("##internal_resolution", preview)) {
        for (int i = 0; i < m->host.resolution_count; ++i) {
            const char* n = m->host.resolution_labels[i];
            if (!n || !*n) continue;
            // The index keeps two entries with identical labels from sharing an ImGui ID.
            ImGui::PushID(i);
            if (ImGui::Selectable(n, i == current)) m->settings.internal_resolution = m->host.resolution_values[i];
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_publish("##internal_resolution");
    shim_tooltip("Renders the game at this height, not an upscale.\nCost grows with the square of the scale.\nMatch "
                 "display uses your monitor's full resolution.\nApplies when the game starts.\nAuto renders at your "
                 "monitor's resolution and steps down\nwhen the game would miss frames, then back up.\nNetplay: your "
                 "view only; other players are unaffected.",
                 kHoverDelayNormal);
    if (m->host.rows.resolution_note && *m->host.rows.resolution_note) {
        // A wrap position of 0 makes the text wrap at the right edge of the window or table
        // column, so long host notes do not run out of the panel.
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ui_vec(t->text_muted), "%s", m->host.rows.resolution_note);
        ImGui::PopTextWrapPos();
    }
}

// Offers the full set of modes, where vsync_checkbox offers just two states. v is a reference into
// the settings record, so a selection takes effect there immediately.
void vsync_combo(LauncherModel* m, const LauncherTheme* t) {
    int& v = m->settings.vsync;
    // Anything other than 2, 3 or 4 reads as "On". A stored 0 thus previews as "On", although no
    // list entry is highlighted, since the "On" entry compares against 1.
    const char* preview = v == 3 ? "Adaptive" : v == 4 ? "VRR" : v == 2 ? "Off" : "On";
    float widest = 0;
    // Measures only the entries that will be listed, with the same test on value 4 as the loop
    // that draws them.
    for (const VsyncChoice& c : kVsyncChoices)
        if (c.value != 4 || m->host.vsync_adaptive) settings_measure_label(c.label, &widest);
    const float w = settings_fit_w("VSync", t, true, widest);
    row_label_right("VSync", t, w);
    ImGui::SetNextItemWidth(w);
    if (ImGui::BeginCombo("##vsync_mode", preview)) {
        for (const VsyncChoice& c : kVsyncChoices) {
            if (c.value == 4 && !m->host.vsync_adaptive) continue;
            if (ImGui::Selectable(c.label, v == c.value)) v = c.value;
        }
        ImGui::EndCombo();
    }
    shim_publish("##vsync_mode");
}

// Two-state view of the same field that vsync_combo edits: 2 is unticked and any other value is
// ticked.
void vsync_checkbox(LauncherModel* m, const LauncherTheme* t) {
    int& v = m->settings.vsync;
    row_label_right("VSync", t, frame_h());
    bool on = v != 2;
    // Unticking stores 2 whatever the mode was, and ticking stores 1. A stored 3 therefore goes to
    // 2 and then to 1; the earlier mode is not remembered.
    if (ImGui::Checkbox("##vsync", &on)) v = v == 2 ? 1 : 2;
    shim_publish("##vsync");
    shim_tooltip("On: the swap waits for the panel \xe2\x80\x94 no tearing.\nOff: swap immediately \xe2\x80\x94 lowest "
                 "display latency, may tear.\n\nThe runtime still paces frames to the console's own rate either way, "
                 "so Off does not run the game fast.",
                 kHoverDelayNormal);
}


// ---- Rows only some hosts offer ----

void render_pipeline(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    // The threading rows apply only to renderer index 1. In full_order the renderer combo is drawn
    // before this call, so choosing another renderer there hides or shows these rows in the same
    // frame.
    if (!m->host.rows.render_threads_supported || s.renderer_index != 1) return;
    checkbox_row("Render thread", "##render_thread", &s.render_thread, t,
                 "Draws on a separate thread so the game keeps running while a frame renders.\nTurn off if you see "
                 "stutter or glitches. Applies at next launch.");
    // The two rows below depend on the render thread. They are greyed out while it is off, but
    // their stored flags are not cleared, so turning it on again brings back the earlier choices.
    ImGui::BeginDisabled(s.render_thread == 0);
    checkbox_row("Present thread", "##present_thread", &s.present_thread, t,
                 "Shows finished frames from another thread so waiting for the display never stalls drawing.\nNeeds "
                 "Render thread. Applies at next launch.");
    if (!m->host.rows.no_smooth_motion)
        checkbox_row("Smooth motion", "##frame_generation", &s.smooth_motion, t,
                     "Adds extra in-between frames up to your display's refresh rate, made from the camera.\nAdds up "
                     "to one frame of delay. Needs Render thread. Applies at next launch.");
    ImGui::EndDisabled();
}

void renderer_row(LauncherModel* m, const LauncherTheme* t) {
    // Hidden if the host offers no choice, or if it supplies renderer IDs with an empty list.
    // any_deep_display tests the exact opposite, so the two conditions have to change together.
    if (!m->host.renderer_choice || (m->host.renderer_ids && m->host.renderer_count < 1)) return;
    LauncherSettingsRecord& s = m->settings;
    // The host's own list is used if it has IDs, or labels with a count of at least one. Otherwise
    // the combo falls back to two entries, with indices 0 and 1.
    const bool listed = m->host.renderer_ids || (m->host.renderer_labels && m->host.renderer_count >= 1);
    const int n = listed ? m->host.renderer_count : 2;
    float widest = 0;
    for (int i = 0; i < n; ++i) settings_measure_label(launcher_model_renderer_label_at(m, i), &widest);
    const float w = settings_fit_w("Renderer", t, true, widest);
    row_label_right("Renderer", t, w);
    ImGui::SetNextItemWidth(w);
    if (ImGui::BeginCombo("##renderer", launcher_model_renderer_label(m))) {
        for (int i = 0; i < n; ++i) {
            const char* label = launcher_model_renderer_label_at(m, i);
            if (!label || !*label) continue;
            ImGui::PushID(i);
            if (ImGui::Selectable(label, i == s.renderer_index)) {
                s.renderer_index = listed ? std::min(i, m->host.renderer_count - 1) : std::min(i, 1);
                // Has to follow the assignment: the function receives only the model, so it can
                // see the new choice only once renderer_index has been written.
                lm_renderer_sync_id(m);
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_publish("##renderer");
    if (ImGui::IsItemHovered()) shim_set_tooltip("%s", launcher_model_renderer_label(m));
    if (m->host.rows.renderer_note && *m->host.rows.renderer_note) ImGui::TextColored(ui_vec(t->text_muted), "%s", m->host.rows.renderer_note);
}

void layout_row(LauncherModel* m, const LauncherTheme* t) {
    if (m->host.layout_count <= 0) return;
    const float w = settings_cycle_w(m, "Screen layout", t, launcher_model_cycle_display_layout,
                                     launcher_model_display_layout_label);
    ImGui::PushID("screen_layout");
    if (cycle_row("Screen layout", launcher_model_display_layout_label(m), w, t)) launcher_model_cycle_display_layout(m);
    ImGui::PopID();
}

// Draws the on/off box and, while it is on, the strength slider. The two fields are separate, so
// switching scanlines off keeps the strength for the next time.
void scanline_rows(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    row_label("Scanlines", t, 0);
    bool on = s.scanlines != 0;
    if (ImGui::Checkbox("##scanlines", &on)) {
        s.scanlines = on ? 1 : 0;
        // Switching on with a strength of 0 would have no visible effect, so 50 is filled in. A
        // nonzero strength is left as it was.
        if (on && s.scanline_strength == 0) s.scanline_strength = 50;
    }
    shim_publish("##scanlines");
    shim_tooltip("Darkens the gaps between display lines for a CRT look.\nApplied at the console's own scanline "
                 "pitch; cleanest when the\nwindow is at least twice the console's line count tall.",
                 kHoverDelayNormal);
    // Reads the field after the checkbox has written it, so the slider appears or disappears on
    // the frame of the click.
    if (!s.scanlines) return;
    row_label("Scanline strength", t, 0);
    ImGui::PushID("scanline_strength");
    // A stored strength outside 1 to 100 is displayed as 50, but only in this local copy. The
    // record keeps its old number until the slider is moved.
    int v = s.scanline_strength >= 1 && s.scanline_strength <= 100 ? s.scanline_strength : 50;
    ImGui::SetNextItemWidth(150);
    // The slider's limits bind dragging, but ImGui also accepts typed numbers after Ctrl+click,
    // and those may exceed them. The clamp turns a typed 250 into 100.
    if (ImGui::SliderInt("##scanline_strength", &v, 1, 100, "%d%%")) s.scanline_strength = std::clamp(v, 1, 100);
    shim_publish("##scanline_strength");
    ImGui::PopID();
}

void fmv_row(LauncherModel* m, const LauncherTheme* t) {
    const float w = settings_cycle_w(m, "FMV filtering", t, launcher_model_cycle_fmv_filter,
                                     launcher_model_fmv_filter_label);
    ImGui::PushID("fmv_filter");
    if (m->host.rows.antialiasing_supported && m->settings.antialiasing == 0) {
        ImGui::BeginDisabled();
        cycle_row("FMV filtering", "Nearest", w, t);
        ImGui::EndDisabled();
        shim_tooltip("Antialiasing is off, so video is presented with hard pixels.", kHoverDelayNormal);
    } else if (cycle_row("FMV filtering", launcher_model_fmv_filter_label(m), w, t)) {
        launcher_model_cycle_fmv_filter(m);
    }
    ImGui::PopID();
}

// Two layouts share one checkbox. With full set, only the folder name is shown, with the whole
// path as a tooltip; otherwise the path itself is shown next to a Browse button.
void hd_row(LauncherModel* m, const LauncherTheme* t, bool full) {
    LauncherSettingsRecord& s = m->settings;
    bool on = s.hd_textures != 0;
    if (ImGui::Checkbox(full ? "HD textures" : "HD texture pack", &on)) s.hd_textures = on ? 1 : 0;
    shim_publish("##hd_textures");
    ImGui::SameLine(0, 14);
    const char* dir = s.hd_pack_dir;
    const size_t n = std::strlen(dir);
    char shown[192];
    if (full) {
        const char* base = std::strrchr(dir, '/');
        // Picks the part after the last slash: "/packs/snow" shows "snow", and "packs" without a
        // slash shows as it is. The n == 0 test must come first, because dir[n - 1] would read
        // before the start of an empty string.
        const char* name = n == 0 || dir[n - 1] == '/' ? "(none selected)" : base ? base + 1 : dir;
        elide_left(name, ImGui::GetContentRegionAvail().x, shown, sizeof shown);
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(ui_vec(t->text_muted), "%s", shown);
        if (n && ImGui::IsItemHovered()) shim_set_tooltip("%s", dir);
        return;
    }
    const float avail = ImGui::GetContentRegionAvail().x;
    // Leaves room for the 78 pixel button and the gap, but never goes below 50. With 300 available
    // and a gap of 8 the path gets 214; with 100 available the remainder of 14 is raised to 50.
    elide_left(n ? dir : "(not set)", std::max(50.0f, avail - 78 - ui_gap(t)), shown, sizeof shown);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", shown);
    shim_publish("##hd_pack_dir");
    ImGui::SameLine();
    // Starts the button 78 pixels before the content edge, so it stays flush right however short
    // the elided path is. The number has to match the button width below and the width reserved
    // above.
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - 78);
    // The callback captures the raw model pointer, so the model must still exist when the picker
    // calls it. The path is checked and copied in hd_pack_chosen.
    if (ImGui::Button("Browse##hd", ImVec2(78, 30)))
        ui_pick_folder(m, "Select HD pack folder (contains hires.txt)", [m](const char* p) { hd_pack_chosen(m, p); });
    shim_publish("Browse##hd");
}

// Draws the long form, used when any_deep_display holds. Rows write to the settings as soon as
// they are clicked, and some later rows depend on earlier ones: the renderer decides on the
// threading and interpolation rows, and antialiasing decides how fmv_row looks. Moving a row above
// the one it depends on would make it lag a frame behind.
void full_order(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    if (m->host.window_size_supported) window_size_row(m, t);
    else row_window_scale(m, t);
    if (m->host.rows.integer_scaling_supported) checkbox_row("Integer scaling", "##intscale", &s.integer_scaling, t);
    renderer_row(m, t);
    render_pipeline(m, t);
    if (m->host.auto_quality_supported) {
        checkbox_row("Automatic quality", "##automatic_quality", &s.automatic_quality, t);
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ui_vec(t->text_muted), "%s",
                           "When enabled, resolution and SSAA are targets. The game may lower them to keep up. "
                           "Gameplay Graphics settings show the current quality.");
        ImGui::PopTextWrapPos();
    }
    // An explicit resolution list replaces the supersampling row. Both arrays and a positive count
    // are required, because resolution_row indexes the arrays unchecked; if one is missing, the
    // supersampling cycle is shown instead.
    if (m->host.supersampling_supported && m->host.resolution_labels && m->host.resolution_values && m->host.resolution_count > 0) {
        resolution_row(m, t);
    } else if (m->host.supersampling_supported) {
        const float w = settings_cycle_w(m, "Supersampling", t, launcher_model_cycle_supersampling,
                                         launcher_model_supersampling_label);
        ImGui::PushID("supersampling");
        if (cycle_row("Supersampling", launcher_model_supersampling_label(m), w, t))
            launcher_model_cycle_supersampling(m);
        ImGui::PopID();
    }
    row_fullscreen(m, t);
    layout_row(m, t);
    aspect_row(m, t);
    filter_rows(m, t, true);
    if (m->host.frame_blend_supported) checkbox_row("Frame blending", "##frame_blend", &s.frame_blend, t, kFrameBlendTip);
    if (m->host.rows.antialiasing_supported) {
        const float w = settings_cycle_w(m, "Antialiasing", t, launcher_model_cycle_aa, launcher_model_aa_label);
        ImGui::PushID("antialiasing");
        if (cycle_row("Antialiasing", launcher_model_aa_label(m), w, t)) launcher_model_cycle_aa(m);
        ImGui::PopID();
    }
    if (m->host.fmv_filter_supported) fmv_row(m, t);
    if (m->host.rows.affine_smoothing_supported)
        checkbox_row("Affine background smoothing", "##affine_filter", &s.affine_smoothing, t);
    draw_shader_row(m, t);
    if (m->host.screen_kind_supported) {
        const float w = settings_cycle_w(m, "Screen model", t, launcher_model_cycle_screen_kind,
                                         launcher_model_screen_kind_label);
        if (cycle_row("Screen model", launcher_model_screen_kind_label(m), w, t)) launcher_model_cycle_screen_kind(m);
    }
    if (m->host.scanlines_supported) scanline_rows(m, t);
    // Where the host lets the user choose a renderer, index 0 gets no interpolation rows. Without
    // that choice, renderer_index is ignored and support alone decides.
    if (m->host.interp_supported && (!m->host.renderer_choice || s.renderer_index != 0)) {
        checkbox_row("Frame interpolation", "##fi", &s.frame_interpolation, t);
        if (s.frame_interpolation) {
            const float w = settings_cycle_w(m, "Presentation target", t, launcher_model_cycle_interp_fps,
                                             launcher_model_interp_fps_label);
            if (cycle_row("Presentation target", launcher_model_interp_fps_label(m), w, t))
                launcher_model_cycle_interp_fps(m);
        }
    }
    // draw_vsync_overridden_row draws as well as answers: when it returns true, its locked row is
    // already on screen and the combo must be skipped. Support is tested first so that an
    // unsupported host gets neither.
    if (m->host.vsync_supported && !draw_vsync_overridden_row(m, t)) vsync_combo(m, t);
    if (m->host.rows.skip_fmvs_supported) checkbox_row("Skip FMVs", "##skipfmv", &s.skip_fmvs, t);
    if (m->host.rewind_available) rewind_rows(m, t);
    if (m->host.run_ahead_supported) row_run_ahead(m, t);
    if (m->host.rows.hd_textures_supported) hd_row(m, t, true);
}

// The short form for hosts where any_deep_display is false. It has its own row order and uses the
// two-state VSync checkbox in place of the combo.
void reduced_order(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    row_window_scale(m, t);
    render_pipeline(m, t);
    row_fullscreen(m, t);
    layout_row(m, t);
    aspect_row(m, t);
    if (m->host.rows.integer_scaling_supported) checkbox_row("Integer scaling", "##intscale", &s.integer_scaling, t);
    filter_rows(m, t, false);
    if (m->host.rows.affine_smoothing_supported)
        checkbox_row("Affine background smoothing", "##affine_filter", &s.affine_smoothing, t);
    if (m->host.frame_blend_supported) checkbox_row("Frame blending", "##frame_blend", &s.frame_blend, t, kFrameBlendTip);
    if (m->host.run_ahead_supported) row_run_ahead(m, t);
    if (m->host.vsync_supported && !draw_vsync_overridden_row(m, t)) vsync_checkbox(m, t);
    draw_shader_row(m, t);
    if (m->host.rows.hd_textures_supported) hd_row(m, t, false);
}

}  // namespace

// A picked pack folder that does not fit is refused, never cut.
void hd_pack_chosen(LauncherModel* m, const char* path) {
    // The comparison is >= because the terminator needs a byte too: a field of 256 bytes would
    // take at most 255 characters. A null path, or one that is too long, leaves the previous
    // folder in place.
    if (!path || std::strlen(path) >= sizeof m->settings.hd_pack_dir) return;
    std::snprintf(m->settings.hd_pack_dir, sizeof m->settings.hd_pack_dir, "%s", path);
}

// Chooses between full_order and reduced_order and also rules out the compact panel. A row added
// only to full_order needs its host flag here; otherwise a host offering nothing else from this
// list would get the short form without it.
bool any_deep_display(const LauncherModel* m) {
    return m->host.window_size_supported || (m->host.renderer_choice && (!m->host.renderer_ids || m->host.renderer_count > 0)) ||
           m->host.supersampling_supported || m->host.auto_quality_supported || m->host.rows.antialiasing_supported ||
           m->host.texture_filter_supported || m->host.screen_kind_supported || m->host.scanlines_supported ||
           m->host.fmv_filter_supported || m->host.interp_supported || m->host.rows.skip_fmvs_supported || m->host.rewind_available;
}

// If a mod forces VSync off, draws a locked "Off" combo with a note naming the mod and returns
// true. Without one it draws nothing and returns false, and the caller draws the normal control.
// The stored vsync value is never touched, so it applies again once the mod is gone.
bool draw_vsync_overridden_row(LauncherModel* m, const LauncherTheme* t) {
    const char* mod = launcher_model_vsync_forced_off_by(m);
    if (!mod || !*mod) return false;
    const float w = settings_fit_w("VSync", t, true, std::ceil(ImGui::CalcTextSize("Off").x));
    row_label_right("VSync", t, w);
    ImGui::SetNextItemWidth(w);
    ImGui::BeginDisabled();
    // EndCombo may be called only if BeginCombo returned true, which is why it hangs on the
    // condition even though the popup has no entries.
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
    draw_display_rows(m, t);
}

void draw_display_rows(LauncherModel* m, const LauncherTheme* t) {
    // The "ps2" profile gets the fullscreen row alone, whatever the host flags say. The profile
    // and its id may both be null, in which case the host flags decide.
    if (m->profile && m->profile->id && std::strcmp(m->profile->id, "ps2") == 0) {
        row_fullscreen(m, t);
        return;
    }
    if (any_deep_display(m)) full_order(m, t);
    else reduced_order(m, t);
}

void panel_video_draw(LauncherModel* m, const LauncherTheme* t) {
    // Compact needs the two-column page and none of the features listed here. A single one, VSync
    // support for example, is enough to select the auto-height child instead.
    const bool compact = g_settings_two_col && !any_deep_display(m) && !m->host.rows.antialiasing_supported &&
                         !m->host.rows.skip_fmvs_supported && !m->host.aspect_mask && !(m->host.aspect_names && m->host.aspect_name_count > 0) &&
                         !m->host.shader_supported && !m->host.scaling_filter_supported && !m->host.rows.affine_smoothing_supported &&
                         !m->host.frame_blend_supported && !m->host.vsync_supported && !m->host.run_ahead_supported &&
                         m->host.layout_count <= 0 && !m->host.rows.integer_scaling_supported && !m->host.rows.hd_textures_supported;
    if (compact) {
        // A size of 0 by 0 fills the remaining space, and scrolling is switched off, so content
        // taller than that would be cut off. This suits only the few rows that the compact test
        // lets through.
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
