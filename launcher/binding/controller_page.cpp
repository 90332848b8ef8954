/*
 * Lays out the controller page for the selected player, top to bottom, and runs Auto Map All. The
 * source, device and console sections come first, then either the PlayStation tables or the
 * general bindings table drawn here. Binding text comes from the model's label arrays, or straight
 * from the settings when the host keeps bindings there. A click on a cell starts a capture in the
 * model. Auto Map is a small state machine in three statics: automap_step, called once a frame,
 * starts the next capture when the last one has ended.
 */
#include "launcher/binding/controller_page.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/binding/assist_shortcuts.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/capture.h"
#include "launcher/binding/console_sections.h"
#include "launcher/binding/kb_adapter.h"
#include "launcher/binding/kb_profiles.h"
#include "launcher/launcher_model.h"
#include "launcher/platform.h"
#include "launcher/services.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/root_window.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

int s_automap_i = -1;       // next row of the automatic mapping, -1 none
int s_automap_player = -1;  // player being mapped, -1 none
int s_automap_escapes = 0;  // capture_escape_count when the mapping last looked

constexpr float kKeyButtonW = 160;
constexpr const char* kListening = "Listening... (Esc cancels, Backspace unbinds)";
constexpr float kPadSlotW = 118;

// Gives an empty string instead of null, so the result can go straight into strcmp.
const char* profile_id(const LauncherModel* m) { return m->profile && m->profile->id ? m->profile->id : ""; }

// Rows of the player's table: the profile's buttons, or those of the pad mode that matches the
// port type, plus the host's extra actions. Ten buttons and 2 extras give 12. The cap keeps row
// numbers within kLauncherButtons, and a negative extra count adds nothing.
int binding_rows(const LauncherModel* m, int p) {
    const LauncherSystemProfile* prof = m->profile;
    int n = prof ? prof->button_count : 0;
    for (int i = 0; prof && prof->pad_modes && i < prof->pad_mode_count; ++i)
        if (prof->pad_modes[i].value == m->settings.port_type[p]) n = prof->pad_modes[i].button_count;
    return std::clamp(n + std::max(0, m->host.extra_action_count), 0, kLauncherButtons);
}

// Extra actions follow the profile's buttons: with 10 buttons, row 11 is extra action 1. Unnamed
// or out-of-range rows give "?", never null.
const char* row_name(const LauncherModel* m, int row) {
    const LauncherSystemProfile* prof = m->profile;
    const int buttons = prof ? prof->button_count : 0;
    if (row >= 0 && row < buttons) return prof->buttons[row].name ? prof->buttons[row].name : "?";
    const int extra = row - buttons;
    if (m->host.extra_action_names && extra >= 0 && extra < m->host.extra_action_count && m->host.extra_action_names[extra])
        return m->host.extra_action_names[extra];
    return "?";
}

// The profile's column-major grid (columns x rows of bind_order) when it covers exactly the rows.
bool grid_of(const LauncherModel* m, int rows, int* cols) {
    const LauncherSystemProfile* prof = m->profile;
    if (!prof || !prof->bind_order || prof->bind_layout[0] <= 0 || prof->bind_layout[1] <= 0) return false;
    // A 3 by 4 grid is used for exactly 12 rows. One extra action makes 13, and the table falls
    // back to plain order, as the grid has no place for it. cols is written only on success.
    if (prof->bind_layout[0] * prof->bind_layout[1] != rows) return false;
    *cols = prof->bind_layout[0];
    return true;
}

// Row of the i-th step in drawing and mapping order.
int ordered_row(const LauncherModel* m, int rows, int i) {
    int cols = 0;
    if (!grid_of(m, rows, &cols)) return i;
    const int per_col = rows / cols;
    const int r = m->profile->bind_order[(i % cols) * per_col + i / cols];
    // An entry outside the table falls back to the step itself, so a bad order cannot index beyond
    // the rows.
    return r >= 0 && r < rows ? r : i;
}

// Auto Map walks down each column, while ordered_row follows the drawing across them. The step
// must be below rows, which automap_step checks before calling.
int mapping_row(const LauncherModel* m, int rows, int step) {
    int cols = 0;
    if (!grid_of(m, rows, &cols)) return step;
    const int r = m->profile->bind_order[step];  // column-major: the grid's own order
    return r >= 0 && r < rows ? r : step;
}

// Both are cleared together, for either at -1 means no mapping. A capture already running in the
// model is not ended here.
void stop_automap() { s_automap_i = s_automap_player = -1; }

// True when bindings are read from the settings arrays instead of the stores. The PlayStation is
// left out, as strcmp gives 0 for "psx".
bool settings_array(const LauncherModel* m) { return host_array_bindings(m) && std::strcmp(profile_id(m), "psx"); }

// "Input source" and "Deadzone" share one label column.
void label_cell(const LauncherTheme* t, const char* text, float column) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", text);
    ImGui::SameLine(column);
}

void source_section(LauncherModel* m, const LauncherTheme* t, int p) {
    shim_begin_auto_child("cfg_src", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    char heading[32];
    std::snprintf(heading, sizeof heading, "%s %d", "CONTROLLER - PLAYER", p + 1);
    ImGui::TextColored(ui_vec(t->accent2), "%s", heading);
    shim_publish("cfg_src heading");
    shim_publish(heading);
    // Measured from the longer of the two labels. The window padding is added because SameLine
    // counts from the window's edge, not from where the text starts.
    const float column = ImGui::CalcTextSize("Input source").x + t->space_md + ImGui::GetStyle().WindowPadding.x;
    // The PlayStation ports that can hold a PS1 Mouse or a GunCon choose the device here.
    if (!std::strcmp(profile_id(m), "psx") && (m->host.ps_mouse_supported || m->host.guncon_supported)) {
        label_cell(t, "Type", column);
        pad_mode_combo(m, p, 200);
    }
    char at[32];
    std::snprintf(at, sizeof at, "Input source %d", p + 1);
    draw_unsaved_note(m, t, at);
    label_cell(t, "Input source", column);
    ImGui::SetNextItemWidth(200);
    if (ImGui::BeginCombo("##csrc", launcher_model_player_src_label(m, p))) {
        draw_source_selectables(m, p);
        ImGui::EndCombo();
    }
    shim_publish("##csrc");
    draw_gamepad_profile_controls(m, t, p);
    std::snprintf(at, sizeof at, "Deadzone %d", p + 1);
    draw_unsaved_note(m, t, at);
    label_cell(t, "Deadzone", column);
    ImGui::SetNextItemWidth(240);
    int dz = m->settings.deadzone[p];
    // A stored 80 gets the range 0 to 100. Once it is dragged to 50 or less, the next frame
    // narrows the range to 50.
    const int top = dz > 50 ? 100 : 50;  // the wider range only while the stored value needs it
    // The value stands beside the track: centred in it, the grab covers it at mid-range.
    if (ImGui::SliderInt("##dz", &dz, 0, top, "", ImGuiSliderFlags_AlwaysClamp))
        m->settings.deadzone[p] = std::clamp(dz, 0, 100);
    shim_publish("##dz");
    ImGui::SameLine();
    // Clamped for display only: a stored 120 reads 100% without being rewritten.
    ImGui::Text("%d%%", std::clamp(dz, 0, 100));
    shim_publish("##dz_value");
    shim_end_auto_child();
}

// One frame of the automatic mapping, run before the table is drawn so that the row it captures
// shows at once; the line to show below the buttons goes to line (empty when none).
void automap_step(LauncherModel* m, int p, int rows, bool pad, char* line, size_t size, bool* waiting) {
    line[0] = '\0';
    *waiting = false;
    // Only the mapped player's page moves the mapping on; while another player is shown it waits.
    if (s_automap_player != p || s_automap_i < 0) return;
    const int escapes = capture_escape_count();
    // The count catches an Escape used up by a capture; the key test catches one pressed between
    // two captures.
    if (escapes != s_automap_escapes || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        stop_automap();  // Escape cancels the capture in try_capture before the GUI sees it
        return;
    }
    // Only a gamepad has to come to rest. Without the wait, the button just bound would still be
    // held and be taken for the next row too.
    const bool resting = !pad || launcher_input_gamepad_at_rest(m->resolved_pad[p]);
    if (!m->capture_active && !resting) {
        std::snprintf(line, size, "%s", "Auto Map - release the controller to continue");
        *waiting = true;
        return;
    }
    if (!m->capture_active) {
        // Reached only after the capture of the last row has ended, so that row is not cut short.
        if (s_automap_i >= rows) {
            stop_automap();
            return;
        }
        // The index moves on as the capture starts, so it is one ahead while the capture runs.
        // That makes it the number shown below: step 0 of 12 reads "Auto Map 1/12".
        launcher_model_start_capture(m, mapping_row(m, rows, s_automap_i++), 0, pad);
    }
    std::snprintf(line, size, "Auto Map %d/%d - press %s%s", s_automap_i, rows, row_name(m, m->capture_row),
                  pad ? " on the controller" : "");
}

// One cell of the general table. The row, slot and kind of input must all match for it to show the
// running capture.
void binding_button(LauncherModel* m, const LauncherTheme* t, int p, int r, int slot, bool pad, float w) {
    const bool capturing =
        m->capture_active && !m->capture_shortcut && m->capture_row == r && m->capture_slot == slot && m->capture_pad == pad;
    char text[64];
    if (capturing) {
        std::snprintf(text, sizeof text, "%s", pad ? "[ press a button... ]"
                                               : m->host.mouse_supported ? "Press key or click" : "[ press a key... ]");
    } else if (settings_array(m)) {
        // The settings arrays hold one binding per button, so slot plays no part in this branch;
        // bindings_section draws no second slot then.
        if (pad) settings_pad_label(m->settings.pad_bindings[p][r], text, sizeof text);
        else bind_key_label(m->settings.key_bindings[p][r], text);
    } else {
        std::snprintf(text, sizeof text, "%s",
                      pad ? (slot ? m->pad_labels_alt[p][r] : m->pad_labels[p][r]) : m->key_labels[p][r]);
    }
    char label[96], name[64];
    std::snprintf(label, sizeof label, "%s##b%d.%d", text, r, slot);
    std::snprintf(name, sizeof name, "bind.%s%s", row_name(m, r), slot ? ".alt" : "");
    if (capturing)  // hovered or not: the pointer is still over the button that was clicked
        for (ImGuiCol c : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
            ImGui::PushStyleColor(c, ui_vec(t->accent));
    // Button comes first so that it is drawn in any case; the row test then keeps a click from
    // capturing a row the current port type does not have.
    if (ImGui::Button(label, ImVec2(w, 0)) && r < binding_rows(m, p)) launcher_model_start_capture(m, r, slot, pad);
    if (capturing) ImGui::PopStyleColor(3);
    shim_publish(name);
    if (capturing) shim_publish(text);
    if (pad && !settings_array(m))
        shim_tooltip(slot ? "Alternate binding. Both inputs can be used independently."
                          : "Primary binding. Both inputs can be used independently.");
}

void bindings_section(LauncherModel* m, const LauncherTheme* t, int p) {
    shim_begin_auto_child("cfg_binds", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    const bool array_mode = settings_array(m);
    // Reloads every player's labels in each frame; with settings arrays the cells read the
    // settings directly and need no reload.
    if (!array_mode)
        for (int q = 1; q <= kLauncherPlayers; ++q) reload_player_display(m, q);
    ImGui::TextColored(ui_vec(t->accent2), "INPUT BINDINGS - PLAYER %d", p + 1);
    shim_publish("cfg_binds heading");
    const int rows = binding_rows(m, p);
    // Here the source alone decides; unlike the PlayStation table, no GUID is asked for.
    const bool pad = m->settings.source[p] == 2;
    char automap_line[128];
    bool automap_waiting = false;
    automap_step(m, p, rows, pad, automap_line, sizeof automap_line, &automap_waiting);
    const bool two = pad && !array_mode;
    // The widest name, but at least 70, sets where the buttons start, so they line up in every
    // column.
    float name_w = 70;
    for (int r = 0; r < rows; ++r) name_w = std::max(name_w, ImGui::CalcTextSize(row_name(m, r)).x);
    // With names 70 wide, a key column takes 70 + 160 + 16 = 246 and one with two pad slots 70 +
    // 242 + 16 = 328. In 800 pixels that gives 3 and 2 columns.
    const float col_w = name_w + (two ? kPadSlotW + 6 + kPadSlotW : kKeyButtonW) + 16;
    int cols = 0;
    if (!grid_of(m, rows, &cols)) cols = std::clamp(int(ImGui::GetContentRegionAvail().x / col_w), 1, 4);
    if (rows > 0 && ImGui::BeginTable("binds", cols)) {
        for (int i = 0; i < rows; ++i) {
            const int r = ordered_row(m, rows, i);
            ImGui::TableNextColumn();
            ImGui::PushID(r);
            const float x0 = ImGui::GetCursorPosX();
            ImGui::AlignTextToFramePadding();
            ImGui::TextColored(ui_vec(t->text_muted), "%s", row_name(m, r));
            ImGui::SameLine();
            // Counted from the column's own start; a fixed position would be right for the first
            // column only.
            ImGui::SetCursorPosX(x0 + name_w + 6);
            if (two) {
                binding_button(m, t, p, r, 0, true, kPadSlotW);
                ImGui::SameLine(0, 6);
                binding_button(m, t, p, r, 1, true, kPadSlotW);
            } else {
                binding_button(m, t, p, r, 0, pad, kKeyButtonW);
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    shim_publish("binds");
    char at[24];
    std::snprintf(at, sizeof at, "bind %d", p + 1);
    draw_unsaved_note(m, t, at);
    if (s_automap_player == p) {
        if (ImGui::Button("Cancel Auto Map")) stop_automap();
        shim_publish("Cancel Auto Map");
    } else {
        if (ImGui::Button("Auto Map All")) {
            s_automap_i = 0;
            s_automap_player = p;
            // Taking the count now keeps earlier Escapes from cancelling the mapping. The first
            // capture starts in the next frame, since automap_step has already run in this one.
            s_automap_escapes = capture_escape_count();
        }
        shim_publish("Auto Map All");
    }
    ImGui::SameLine();
    if (ImGui::Button("Reset to Defaults")) launcher_binds_reset_player(m, p + 1);
    shim_publish("Reset to Defaults");
    if (automap_line[0]) {
        ImGui::TextColored(ui_vec(automap_waiting ? t->warn : t->accent), "%s", automap_line);
        shim_publish(automap_line);
    }
    char bind[1024];
    // Keyboard profiles are offered only while the player's source is the keyboard.
    const KbAdapter* a = m->settings.source[p] == 1 ? kb_adapter(m, bind) : nullptr;
    if (a && p < std::min(a->players, 8)) {
        draw_kb_profile_row(m, t, p);
        draw_kb_load_file_button(m, p);
    }
    if (m->capture_active && !m->capture_shortcut) {
        ImGui::TextColored(ui_vec(t->warn), "%s", kListening);
        shim_publish(kListening);
    } else {
        draw_kb_profile_notes(t);
    }
    shim_end_auto_child();
}

// Null gives an empty string. The cast matters because toupper is undefined for negative char
// values, as bytes beyond ASCII can be.
std::string upper(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

int controller_automap_row() { return s_automap_i; }
int controller_automap_player() { return s_automap_player; }

// Collects the mod options that belong to the device in this player's port. Each item carries a
// copy of its feature, so it can be drawn without asking the provider for it again. A provider
// lacking one of the three callbacks gives an empty list.
std::vector<ControllerDeviceOption> controller_device_options(const LauncherModel* m, int p) {
    std::vector<ControllerDeviceOption> items;
    const VantorLauncherCModProvider* mp = m->host.mod_provider;
    if (!mp || !mp->features || !mp->feature_get || !mp->option_get) return items;
    const int pointer = launcher_model_port_type_pointer(m, p);
    const int features = mp->features(mp->user_data);
    for (int f = 0; f < features; ++f) {
        ControllerDeviceOption it{};
        if (!mp->feature_get(mp->user_data, f, &it.feature)) continue;
        for (int o = 0; o < it.feature.option_count; ++o) {
            // Cleared on every pass so that nothing of the previous option remains in fields the
            // provider leaves alone.
            it.option = VantorLauncherCModOption{};
            if (!mp->option_get(mp->user_data, it.feature.package_id, it.feature.id, o, &it.option)) continue;
            if (!it.option.device_option) continue;
            // An option with a pointer type fits only a port with that same pointer. One without
            // fits only a port that has none, and then either any port type (port_index 0) or the
            // one it names.
            const bool fits = it.option.pointer_type
                                  ? it.option.pointer_type == pointer
                                  : pointer == 0 && (it.option.port_index == 0 ||
                                                     it.option.port_index == m->settings.port_type[p]);
            if (fits) items.push_back(it);
        }
    }
    return items;
}

// Draws one box per group, in the order the groups first appear; a group may mix options of
// several features. An empty group name is titled "Device".
void draw_controller_device_options(LauncherModel* m, int p) {
    const std::vector<ControllerDeviceOption> items = controller_device_options(m, p);
    std::vector<std::string> groups;
    for (const ControllerDeviceOption& it : items)
        if (std::find(groups.begin(), groups.end(), it.option.group) == groups.end()) groups.push_back(it.option.group);
    // Options can be seen but not changed while a stop is requested or preparation is running.
    const bool locked = m->stop_requested || m->prep_busy;
    for (const std::string& g : groups) {
        // All boxes share the name "cfg_device"; the group in the ID stack keeps them apart.
        ImGui::PushID(g.c_str());
        shim_begin_auto_child("cfg_device", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
        const std::string title = upper(g.empty() ? "Device" : g.c_str());
        eyebrow_tracked(title.c_str());
        shim_publish(("cfg_device " + title).c_str());
        if (locked) ImGui::BeginDisabled();
        for (const ControllerDeviceOption& it : items)
            if (g == it.option.group) draw_mod_feature_option(m, &it.feature, &it.option);
        if (locked) ImGui::EndDisabled();
        shim_end_auto_child();
        ImGui::PopID();
    }
}

// Fixes the order of the page. The sections decide for themselves whether they apply, so they are
// called without conditions; only the choice of bindings table is made here.
void draw_controller_config_view(LauncherModel* m, const LauncherTheme* theme) {
    const int p = std::clamp(m->selected_player, 0, kLauncherPlayers - 1);
    source_section(m, theme, p);
    draw_controller_device_options(m, p);
    draw_pak_section(m, theme, p);
    draw_mouse_section(m, theme, p);
    draw_motion_section(m, theme, p);
    draw_camera_section(m, theme, p);
    const bool psx = !std::strcmp(profile_id(m), "psx"), ps2 = !std::strcmp(profile_id(m), "ps2");
    // The profile can be used without a null test: ps2 is true only when it exists.
    const bool one_table = ps2 && m->profile->map_all_ps2;
    // This case has no table for pads, and the page ends here, before the shortcuts as well.
    if (ps2 && !one_table && m->settings.source[p] == 2) return;
    if (psx || one_table) draw_psx_bindings(m, theme, p);
    else bindings_section(m, theme, p);
    draw_zapper_section(m, theme);
    draw_controller_assist_shortcuts(m, theme);
}

void panel_controller_config_draw(LauncherModel* m, const LauncherTheme* theme) { draw_controller_config_view(m, theme); }

void draw_controller_page(LauncherModel* m, const LauncherTheme* theme) { panel_controller_config_draw(m, theme); }
