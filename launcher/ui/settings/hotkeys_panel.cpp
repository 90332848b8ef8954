// The host hotkeys of the settings page and the assist shortcut table: current bindings, capture
// buttons and the reset to the host's defaults. The capture itself is the input handling's.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "launcher/binding/binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/widgets.h"

// The position is the hotkey's number: the same index selects the bit in hotkey_mask, the entry in
// hotkey_labels and the value in capture_hotkey_index. Reordering or inserting names would attach
// them to the wrong bindings.
const char* const kHotkeyNames[21] = {
    "Fullscreen",  "Reset",         "Pause",          "Pause (dimmed)",   "Fast-forward",       "Window bigger",
    "Window smaller", "Volume up",  "Volume down",    "FPS readout",      "Toggle renderer",    "Solar level up",
    "Solar level down", "Resume live solar", "Rewind", "Save states menu", "Open launcher", "Fast-forward toggle",
    "Quick save",  "Quick load",    "Screenshot"};

namespace {

// Builds the set of hotkeys to show, one bit per entry in kHotkeyNames. Without a profile the
// default 0x7FF covers bits 0 to 10, "Fullscreen" to "Toggle renderer". Host features only add
// bits and never remove one that the profile set.
uint32_t hotkey_mask(const LauncherModel* m) {
    uint32_t mask = m->profile ? uint32_t(m->profile->hotkey_mask) : 0x7FFu;
    // 0x3800 is bits 11, 12 and 13, the three solar entries.
    if (m->host_solar) mask |= 0x3800u;
    if (m->host_open_launcher) mask |= 1u << 16;
    if (m->host_screenshot) mask |= 1u << 20;
    // Drops every bit above 20, since the name table ends there.
    return mask & ((1u << 21) - 1);
}

// An empty label and the literal "(unbound)" mean the same. Without this test, all unassigned
// hotkeys would be reported as duplicates of each other.
bool unbound(const char* label) { return !label[0] || std::strcmp(label, "(unbound)") == 0; }

// The first other shown hotkey with the same binding (31 characters compared), or -1.
int duplicate_of(const LauncherModel* m, uint32_t mask, int i) {
    const char* mine = m->hotkey_labels[i];
    if (unbound(mine)) return -1;
    // Hidden hotkeys are skipped, so a clash is reported only with a row the user can see. If 2, 5
    // and 7 share a key, 5 and 7 both name 2, while 2 names 5.
    for (int k = 0; k < 21; ++k)
        if (k != i && ((mask >> k) & 1) && std::strncmp(m->hotkey_labels[k], mine, 31) == 0) return k;
    return -1;
}

// Player 1's gamepad is connected, so the controller column can be captured.
bool assist_pad_column_available(const LauncherModel* m) {
    return m->settings.source[0] == 2 && player_connected_pad(m, 0) >= 0;
}

void key_name(int32_t code, char out[32]) {
    // Codes 513 to 517 are mouse buttons and become Mouse1 to Mouse5, so 515 gives "Mouse3". Other
    // positive codes are SDL scancodes. Zero, negative codes and scancodes for which SDL has no
    // name all end up as "(unbound)".
    const char* name = code >= 513 && code <= 517 ? nullptr : code > 0 ? SDL_GetScancodeName(SDL_Scancode(code)) : "";
    if (code >= 513 && code <= 517) std::snprintf(out, 32, "Mouse%d", code - 512);
    else std::snprintf(out, 32, "%s", name && *name ? name : "(unbound)");
}

// Only raises the flags that tell the input handling which row and device to listen for. Clearing
// capture_hotkey ends a pending hotkey capture, just as a hotkey button clears capture_active, so
// one press cannot serve both.
void start_assist_capture(LauncherModel* m, int row, bool pad) {
    m->capture_active = 1;
    m->capture_armed = 1;
    m->capture_shortcut = 1;
    m->capture_hotkey = 0;
    m->capture_pad = pad ? 1 : 0;
    m->capture_row = row;
}

}  // namespace

// One column per 280 pixels, held between 1 and 3: a width of 500 gives 1, 600 gives 2, and 1200
// would give 4 but is held at 3. The lower bound matters because a table needs at least one
// column.
int hotkey_columns(float width) { return std::clamp(int(width / 280.0f), 1, 3); }

void panel_hotkeys_draw(LauncherModel* m, const LauncherTheme* t) {
    shim_begin_auto_child("hotkeys", 0, 0, true);
    eyebrow_tracked("HOTKEYS");
    shim_publish("##hotkeys_heading");
    const uint32_t mask = hotkey_mask(m);
    // The widest visible name, plus 16 pixels of space, sets where the buttons start in each cell.
    // Hidden hotkeys are not measured, so a long name that is not shown does not push the buttons
    // out.
    float name_w = 0;
    for (int i = 0; i < 21; ++i)
        if ((mask >> i) & 1) name_w = std::max(name_w, std::ceil(ImGui::CalcTextSize(kHotkeyNames[i]).x));
    name_w += 16;
    if (ImGui::BeginTable("hk", hotkey_columns(ImGui::GetContentRegionAvail().x))) {
        for (int i = 0; i < 21; ++i) {
            if (!((mask >> i) & 1)) continue;
            ImGui::TableNextColumn();
            ImGui::PushID(i);
            ImGui::AlignTextToFramePadding();
            const float x0 = ImGui::GetCursorPosX();
            ImGui::TextColored(ui_vec(t->text_muted), "%s", kHotkeyNames[i]);
            const float wide = ImGui::CalcTextSize(kHotkeyNames[i]).x;
            // Normally the button goes to the shared offset, for example x0 + 136 when the widest
            // name is 120. If the style's item spacing would not fit in front of that offset, the
            // button simply follows the name.
            if (wide + ImGui::GetStyle().ItemSpacing.x <= name_w) ImGui::SameLine(x0 + name_w);
            else ImGui::SameLine();
            char id[24];
            std::snprintf(id, sizeof id, "##hotkey_%d", i);
            bool pressed;
            const bool listening = m->capture_hotkey && m->capture_hotkey_index == i;
            // A row that is waiting for a key shows no clash, because its old binding is about to
            // be replaced.
            const int dup = listening ? -1 : duplicate_of(m, mask, i);
            if (listening) {
                ImGui::PushStyleColor(ImGuiCol_Button, ui_vec(t->accent));
                pressed = ImGui::Button("[ press... ]", ImVec2(130, 0));
                ImGui::PopStyleColor();
            } else {
                const char* label = m->hotkey_labels[i][0] ? m->hotkey_labels[i] : "(unbound)";
                char text[48];
                // With "###", ImGui takes the ID from that part alone, so the button keeps its
                // identity when the binding text changes. PushID(i) is what tells the rows apart.
                std::snprintf(text, sizeof text, "%s###b", label);
                if (dup >= 0) ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(t->warn));
                pressed = ImGui::Button(text, ImVec2(130, 0));
                if (dup >= 0) ImGui::PopStyleColor();
            }
            shim_publish(id);
            if (dup >= 0) {
                char tip[64];
                std::snprintf(tip, sizeof tip, "Also assigned to %s", kHotkeyNames[dup]);
                shim_tooltip(tip, kHoverDelayNormal);
            }
            if (pressed) {
                // Ends a running assist or camera capture before this one is armed. Clicking
                // another hotkey while one is listening just moves the index, and the prompt
                // appears there on the next frame.
                m->capture_active = 0;
                m->capture_camera = 0;
                m->capture_hotkey = 1;
                m->capture_hotkey_index = i;
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    shim_end_auto_child();
}

void draw_assist_binding_editor(LauncherModel* m, const LauncherTheme* t, const char* table_id) {
    LauncherSettingsRecord& s = m->settings;
    ImGui::TextColored(ui_vec(t->accent2), "%s",
                       m->host.assist_tools ? "ASSIST CONTROLS" : m->assist_pad_only ? "CONTROLLER SHORTCUTS"
                                                                                     : "HOST SHORTCUTS");
    const char* intro = m->host.assist_tools ? "Global controls; they only operate while Assist Tools is enabled."
                        : m->assist_text    ? m->assist_text
                                            : "Press a controller button or chord.";
    ImGui::TextColored(ui_vec(t->text_muted), "%s", intro);
    const bool keys = !m->assist_pad_only, pads = assist_pad_column_available(m);
    // The host's count is clamped to the capacity of the shortcut arrays, so neither a negative
    // nor an oversized count can index outside them.
    const int rows = std::clamp(m->host.shortcut_count, 0, kLauncherShortcuts);
    // Must agree with the conditional column setups and cells below; keys and pads are read once
    // up front so that they cannot differ between the header and the rows.
    const int cols = 1 + (keys ? 1 : 0) + (pads ? 1 : 0);
    if (ImGui::BeginTable(table_id, cols, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthFixed, 150);
        if (keys) ImGui::TableSetupColumn("Keyboard", ImGuiTableColumnFlags_WidthFixed, 180);
        if (pads) ImGui::TableSetupColumn("Controller", ImGuiTableColumnFlags_WidthFixed, 180);
        ImGui::TableHeadersRow();
        const bool listening = m->capture_active && m->capture_shortcut;
        for (int r = 0; r < rows; ++r) {
            ImGui::PushID(r);
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::AlignTextToFramePadding();
            ImGui::TextUnformatted(m->host.shortcut_names && m->host.shortcut_names[r] ? m->host.shortcut_names[r] : "");
            char name[32];
            if (keys) {
                ImGui::TableNextColumn();
                // A set bit marks a row whose key is not edited here. It shows a pointer to the
                // hotkeys panel instead of a button, and the reset below leaves its key alone.
                if ((uint32_t(m->host.shortcut_row_locks) >> r) & 1) {
                    ImGui::TextUnformatted("See Hotkeys");
                } else {
                    ImGui::PushID("key");
                    key_name(s.shortcut_keys[r], name);
                    const bool mine = listening && !m->capture_pad && m->capture_row == r;
                    if (ImGui::Button(mine ? "[ press a key... ]" : name, ImVec2(170, 0))) start_assist_capture(m, r, false);
                    // Reuses the buffer that held the key's name, so this must stay after the
                    // button that displays it.
                    std::snprintf(name, sizeof name, "##assist_key_%d", r);
                    shim_publish(name);
                    ImGui::PopID();
                }
            }
            if (pads) {
                ImGui::TableNextColumn();
                char code[96], label[112];
                settings_pad_label(s.shortcut_pads[r], code, sizeof code);
                // Under the "psx" profile, codes 1 to 999 are shown with "select + " in front; 0
                // and 1000 are not. Only the displayed text changes, not the stored code.
                if (profile_id_is(m, "psx") && s.shortcut_pads[r] >= 1 && s.shortcut_pads[r] <= 999)
                    std::snprintf(label, sizeof label, "select + %s", code);
                else std::snprintf(label, sizeof label, "%s", code);
                ImGui::PushID("pad");
                const bool mine = listening && m->capture_pad && m->capture_row == r;
                if (ImGui::Button(mine ? "[ press a button... ]" : label, ImVec2(170, 0))) start_assist_capture(m, r, true);
                std::snprintf(name, sizeof name, "##assist_pad_%d", r);
                shim_publish(name);
                ImGui::PopID();
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (!pads)
        ImGui::TextColored(ui_vec(t->text_muted), "%s",
                           s.source[0] == 2 ? "Controller shortcuts hidden: Player 1's gamepad is not connected."
                                            : "Controller shortcuts hidden: set Player 1's input source to a gamepad.");
    const char* reset = m->host.assist_tools ? "Reset Assist Controls" : "Reset Host Shortcuts";
    if (ImGui::Button(reset)) {
        // With no keyboard column, or no rows at all, the reset restores only the controller
        // bindings and leaves the stored keys as they are.
        if (m->assist_pad_only || rows == 0) {
            std::memcpy(s.shortcut_pads, m->shortcut_defaults + kLauncherShortcuts, sizeof s.shortcut_pads);
        } else {
            // The defaults array holds kLauncherShortcuts keys followed by the pad codes, hence
            // the offset in the copy. Keys are restored over the full capacity except for locked
            // rows.
            for (int r = 0; r < kLauncherShortcuts; ++r)
                if (!((uint32_t(m->host.shortcut_row_locks) >> r) & 1)) s.shortcut_keys[r] = m->shortcut_defaults[r];
            std::memcpy(s.shortcut_pads, m->shortcut_defaults + kLauncherShortcuts, sizeof s.shortcut_pads);
            // Runs after the keys are restored so that the binding code receives the new values.
            // It covers just the rows in use, and a locked row passes on the key it already had.
            for (int r = 0; r < rows; ++r) launcher_binds_set_assist_key(m, r, s.shortcut_keys[r]);
        }
    }
    shim_publish_label(reset);
    if (m->capture_active && m->capture_shortcut) {
        ImGui::TextColored(ui_vec(t->warn), "%s", "Listening... (Esc cancels, Backspace unbinds)");
        shim_publish("##assist_listening");
    }
}
