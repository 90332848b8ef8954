// Settings rows (see settings_rows.h).
#include "launcher/ui/settings_rows.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

// Read by both row_label_right and settings_fit_w, which must see the same value within a row or
// the control's width will not match its column.
bool g_psx_compact_settings = false;
// Lets row_label_right find the unsaved note, since it gets no model of its own. While null, no
// note is drawn there.
const LauncherModel* g_settings_rows_model = nullptr;

namespace {

struct Choice {
    int value;
    const char* text;
};
// Values must not be negative, because choice_combo returns -1 for no choice.
constexpr Choice kScaleChoices[] = {{1, "1x"}, {2, "2x"}, {3, "3x"}, {4, "4x"}, {5, "5x"}, {6, "6x"}};
constexpr Choice kFullscreenChoices[] = {{0, "Off"}, {1, "Borderless"}, {2, "Exclusive"}};
constexpr Choice kRunAheadChoices[] = {{0, "Off"}, {1, "1 frame"}, {2, "2 frames"}, {3, "3 frames"}, {4, "4 frames"}};
// The host takes window scales 1..8; the list offers 1..6 and a stored 7 or 8 is shown and kept.
constexpr const char* kScaleTexts[] = {"1x", "2x", "3x", "4x", "5x", "6x", "7x", "8x"};
// Must equal the number of entries in kScaleTexts, which is indexed with the scale minus one.
constexpr int kScaleMax = 8;

struct RowHelp {
    const char* label;
    const char* tooltip;
};
// Found by the exact label text in row_label_right, so renaming a row without its entry here
// silently drops the tooltip.
constexpr RowHelp kRowHelp[] = {
    {"Volume", "Adjust output volume without changing game speed."},
    {"Sample rate", "Choose the host audio output sample rate; game speed is unchanged."},
    {"High-quality SPU", "Enhanced audio processing where supported; audible differences can be subtle."},
    {"VSync", "Synchronize presentation with the display to reduce tearing. This does not increase game simulation "
              "speed."},
    {"Renderer", "Choose the graphics backend. OpenGL is needed for external texture replacements."},
    {"Internal resolution", "Choose the resolution used to draw the game; higher settings require more GPU work."},
    {"Dynamic resolution", "Allow internal resolution to decrease when the GPU cannot keep up."},
    {"Lowest resolution", "Lowest resolution permitted by dynamic resolution."},
    {"Antialiasing", "Smooth polygon edges; higher quality can require more GPU work."},
    {"FMV filtering", "Choose how original video frames are scaled. This does not add video detail."},
    {"Language", "Select the launcher interface language. The game's own language may be selected separately."},
};

constexpr const char* kRunAheadHelp =
    "Emulate ahead and show a frame from the future, so\nthe game's own input lag is hidden. Each frame of depth\n"
    "costs one extra emulated frame -- start at 1.\n\nLocal only: the runtime turns it off during netplay,\n"
    "where a peer's input cannot be predicted.";

// One scratch model for every measurement (UI thread only); the real model is never written.
LauncherModel s_cycle_probe;
// Labels met during one settings_cycle_w walk, each cut to 63 characters. That loop runs at most
// 64 times, so the table cannot overflow.
char s_seen_labels[64][64];

float content_right() { return ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x; }

// Rounded up so that a fractional width does not clip the last letter.
float text_w(const char* s) { return s ? std::ceil(ImGui::CalcTextSize(s).x) : 0.0f; }

float widest(const Choice* list, int n) {
    float w = 0;
    for (int i = 0; i < n; ++i) settings_measure_label(list[i].text, &w);
    return w;
}

// A combo over the list; returns the chosen value or -1.
int choice_combo(const char* id, const char* current, const Choice* list, int n, int selected) {
    int chosen = -1;
    if (ImGui::BeginCombo(id, current)) {
        for (int i = 0; i < n; ++i) {
            // Marked by value, not by position; a current value outside the list, such as scale 7,
            // marks nothing.
            if (ImGui::Selectable(list[i].text, list[i].value == selected)) chosen = list[i].value;
            shim_publish_label(list[i].text);
        }
        ImGui::EndCombo();
    }
    shim_publish(id);
    return chosen;
}

}  // namespace

// A null theme or a negative spacing falls back to ImGui's item spacing; zero is a valid gap.
// ui_gap follows the same rule with the smaller spacing.
float ui_column_gap(const LauncherTheme* t) {
    return t && t->space_md >= 0 ? t->space_md : ImGui::GetStyle().ItemSpacing.x;
}

float ui_gap(const LauncherTheme* t) { return t && t->space_sm >= 0 ? t->space_sm : ImGui::GetStyle().ItemSpacing.x; }

// Leaves the cursor on the same line for the value: x past the label's start when x is positive,
// otherwise one column gap after the text. Unlike the gap helpers, it needs a theme.
void row_label(const char* label, const LauncherTheme* t, float x) {
    ImGui::AlignTextToFramePadding();
    const float start = ImGui::GetCursorPosX();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", label ? label : "");
    if (x > 0) ImGui::SameLine(start + x);
    else ImGui::SameLine(0, ui_column_gap(t));
}

// The note belongs to one row: it shows only where unsaved_at equals the row's label exactly.
void draw_unsaved_note(const LauncherModel* m, const LauncherTheme* t, const char* at) {
    if (!m || !m->unsaved_text[0] || !at || std::strcmp(m->unsaved_at, at) != 0) return;
    ImGui::TextColored(ui_vec(t->warn), "%s", m->unsaved_text);
    shim_publish("##unsaved");
}

// Leaves the cursor where a control of width w should start, so w must be known first, normally
// from settings_fit_w. In compact mode w is ignored and the control starts at a fixed column.
void row_label_right(const char* label, const LauncherTheme* t, float w) {
    const char* text = label ? label : "";
    draw_unsaved_note(g_settings_rows_model, t, text);
    if (g_psx_compact_settings) {
        // The label column is 48% of the row, at most 190: a row of 300 gives 144, one of 500
        // gives 190. settings_fit_w repeats these numbers and must change with them.
        const float x0 = ImGui::GetCursorPosX(), col = std::min(0.48f * (content_right() - x0), 190.0f);
        ImGui::AlignTextToFramePadding();
        // A long label wraps one gap before the column instead of running under the control.
        ImGui::PushTextWrapPos(x0 + col - ui_gap(t));
        ImGui::TextColored(ui_vec(t->text_muted), "%s", text);
        ImGui::PopTextWrapPos();
        ImGui::SameLine(x0 + col);
        return;
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", text);
    for (const RowHelp& h : kRowHelp)
        if (std::strcmp(h.label, text) == 0) shim_tooltip(h.tooltip, 0.0f);
    ImGui::SameLine(0, 0);
    const float x = ImGui::GetCursorPosX();
    // Right-aligned, but at least one gap after the label. With x = 180, a right edge of 500 and a
    // gap of 12, a width of 150 starts at 350, while a width of 320 would start at 180 and is
    // moved to 192.
    ImGui::SetCursorPosX(std::max(x + ui_column_gap(t), content_right() - w));
}

// Measures from the cursor, so call it at the start of the row, before the label is drawn. In
// compact mode a row of 300 leaves 156 for the control, and one of 500 leaves 310, limited to 230.
float settings_fit_w(const char* label, const LauncherTheme* t, bool framed, float content_w) {
    const float a = content_right() - ImGui::GetCursorPosX();
    if (g_psx_compact_settings) return std::min(230.0f, a - std::min(0.48f * a, 190.0f));
    const ImGuiStyle& st = ImGui::GetStyle();
    // framed adds the square arrow button of a combo, which is as wide as the frame is high.
    const float w = std::max(150.0f, content_w + 2 * st.FramePadding.x +
                                         (framed ? ImGui::GetFontSize() + 2 * st.FramePadding.y : 0.0f));
    const float room = a - text_w(label) - ui_column_gap(t);
    // A control too wide for the room shrinks to it, but not below 150, so a very narrow row can
    // still overflow.
    return w <= room ? w : std::max(150.0f, room);
}

float settings_cycle_w(const LauncherModel* m, const char* label, const LauncherTheme* t, SettingsStepOp step,
                       SettingsLabelOp text) {
    // Measures every label the control can cycle through, so its width does not jump as the user
    // steps. A cycle of four sample rates measures four labels and stops at the fifth, which
    // repeats the first.
    float widest_w = 0;
    if (m && step && text) {
        // Stepping changes only this copy. Pointers inside the model are copied as pointers, so
        // step must not write through them.
        s_cycle_probe = *m;
        int seen = 0;
        for (int i = 0; i < 64; ++i) {
            const char* s = text(&s_cycle_probe);
            char cut[64];
            std::snprintf(cut, sizeof cut, "%s", s ? s : "");
            bool repeat = false;
            for (int k = 0; k < seen && !repeat; ++k) repeat = std::strcmp(s_seen_labels[k], cut) == 0;
            if (repeat) break;
            // Labels are compared as cut, so two that share their first 63 characters end the walk
            // early.
            std::memcpy(s_seen_labels[seen++], cut, sizeof cut);
            settings_measure_label(s ? s : "", &widest_w);
            step(&s_cycle_probe);
        }
    }
    return settings_fit_w(label, t, false, widest_w);
}

// Returns the width and raises the running maximum when one is given, so a caller can start at 0
// and measure a whole list.
float settings_measure_label(const char* text, float* running_max) {
    const float w = text_w(text);
    if (running_max && w > *running_max) *running_max = w;
    return w;
}

void row_window_scale(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    const bool windowed = s.fullscreen == 0;
    const int v = s.window_scale;
    // Anything below 2 reads "1x". A stored 7 or 8 still has a text here though the list does not
    // offer it; above 8 the text is blank.
    const char* current = v < 2 ? "1x" : v <= kScaleMax ? kScaleTexts[v - 1] : "";
    // The group makes the label and the combo one item, so the tooltip after it covers the whole
    // row.
    ImGui::BeginGroup();
    ImGui::BeginDisabled(!windowed);
    const float w = settings_fit_w("Window scale", t, true, widest(kScaleChoices, 6));
    row_label_right("Window scale", t, w);
    ImGui::SetNextItemWidth(w);
    const int chosen = choice_combo("##window_scale", current, kScaleChoices, 6, std::max(v, 1));
    ImGui::EndDisabled();
    ImGui::EndGroup();
    shim_tooltip("Window scale applies to windowed mode only.", kHoverDelayNormal);
    // Written on every windowed frame, not only after a pick, which brings a stored value into
    // range: 0 becomes 1, 12 becomes 8 and 7 stays 7. In fullscreen the record is left alone.
    if (windowed) s.window_scale = std::clamp(chosen >= 0 ? chosen : v, 1, kScaleMax);
}

void row_fullscreen(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    // Clamped for display and as a table index; the record itself changes only on a pick.
    const int shown = std::clamp(s.fullscreen, 0, 2);
    const float w = settings_fit_w("Fullscreen", t, true, widest(kFullscreenChoices, 3));
    row_label_right("Fullscreen", t, w);
    ImGui::SetNextItemWidth(w);
    const int chosen = choice_combo("##fullscreen", kFullscreenChoices[shown].text, kFullscreenChoices, 3, shown);
    if (chosen >= 0) s.fullscreen = std::clamp(chosen, 0, 2);
}

void row_run_ahead(LauncherModel* m, const LauncherTheme* t) {
    LauncherSettingsRecord& s = m->settings;
    const int v = s.run_ahead;
    // A stored value outside 0..4 shows blank instead of reading past the table.
    const char* current = v >= 0 && v <= 4 ? kRunAheadChoices[v].text : "";
    const float w = settings_fit_w("Run-ahead", t, true, widest(kRunAheadChoices, 5));
    row_label_right("Run-ahead", t, w);
    ImGui::SetNextItemWidth(w);
    const int chosen = choice_combo("##run_ahead", current, kRunAheadChoices, 5, v);
    // With support, the record is also brought into range without a pick, so a stored 9 becomes 4.
    // Without support, a pick changes nothing and the stored value is kept.
    if (m->host.run_ahead_supported) s.run_ahead = std::clamp(chosen >= 0 ? chosen : v, 0, 4);
    shim_tooltip(kRunAheadHelp, kHoverDelayNormal);
}
