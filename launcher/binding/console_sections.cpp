/*
 * Draws the controller page sections that depend on the console or host: gamepad profile buttons,
 * the PlayStation binding tables, and the pak, mouse, motion, camera and Zapper boxes. Each draw
 * function runs anew in every frame it is shown, reads the LauncherModel, and applies a click at
 * once to the model or an ini file. A click on a binding cell only starts a capture; later frames
 * show its progress from the model's capture fields. The file's statics keep what must outlast a
 * frame: the rename dialogs' flags and buffers, and the times at which the saved notes end.
 */
#include "launcher/binding/console_sections.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/kb_adapter.h"
#include "launcher/binding/kb_profiles.h"
#include "launcher/binding/pad_binds.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/binding/stores.h"
#include "launcher/launcher_model.h"
#include "launcher/platform.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/pak_panels.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

// One flag and one buffer per console, not per player: OK in a dialog applies to whichever
// player's page is being drawn at that moment.
bool s_n64_rename_open = false, s_snes_rename_open = false, s_rename_open = false;
char s_n64_rename_buf[64], s_snes_rename_buf[64], s_rename_buf[64];
// End times on the now() clock; 0 shows no note. The SNES and PlayStation sections share
// s_profile_saved_until, while the N64 section has its own.
double s_n64_saved_until = 0, s_profile_saved_until = 0;

constexpr double kSavedSeconds = 2.5;
constexpr const char* kSavedText = "Input Profile Saved!";
constexpr const char* kSaveTip = "Store this controller's mapping, name and deadzone so it comes back next time it is selected";
// In the order of mouse_settings[2], [3] and [4], which draw_mouse_section pairs with these labels
// by index.
const char* const kMouseRows[3] = {"Left click", "Right click", "Middle click"};
// The index is the camera action's row, shared with kPadDefaults, camera_labels and
// capture_camera_row, so a change of order here must be made in all of them.
const char* const kActionLabels[12] = {"Look up",  "Look down", "Look left",       "Look right",     "Roll left",  "Roll right",
                                       "Zoom in",  "Zoom out",  "Sprites smaller", "Sprites larger", "Reset view", "Toggle Voxel 3D"};
// Plain text for the table's third column; no binding is read for it.
const char* const kPadDefaults[12] = {"Right stick up", "Right stick down", "Right stick left", "Right stick right",
                                      "-", "-", "-", "-", "-", "-", "-", "-"};
// Limit of the gyro output and full scale of its meter. With the factor 128 and a sensitivity of 1
// it is reached at 12 rad/s.
constexpr float kGyroFull = 1536.0f;

// Seconds with fractions; dividing by 1000 as an integer would round the 2.5 second note to whole
// ticks.
double now() { return SDL_GetTicks() / 1000.0; }
// A missing profile or a null id matches no console, so callers need no null test of their own.
bool profile_is(const LauncherModel* m, const char* id) { return m->profile && m->profile->id && !std::strcmp(m->profile->id, id); }
// Source 2 is a gamepad. The GUID is the key of the stored maps, so a gamepad without one counts
// as none here.
bool pad_with_guid(const LauncherModel* m, int p) { return m->settings.source[p] == 2 && m->settings.gamepad_guid[p][0]; }

// Returns true only when enabled. Callers pass their preconditions, such as a non-null path, as
// enabled and then use them without another test. The label is published in either state.
bool button(const char* label, float w, bool enabled) {
    if (!enabled) ImGui::BeginDisabled();
    const bool pressed = ImGui::Button(label, ImVec2(w, 0));
    if (!enabled) ImGui::EndDisabled();
    shim_publish(label);
    return pressed && enabled;
}

// Draws nothing once the time has passed, so callers can call it in every frame without a
// condition.
void saved_note(const LauncherTheme* t, double until) {
    if (now() >= until) return;
    ImGui::TextColored(ui_vec(t->accent2), "%s", kSavedText);
    shim_publish(kSavedText);
}

// A modal asking for a display name; true when OK was pressed with a name.
bool rename_modal(const char* title, const char* prompt, const char* field, char buf[64], bool* open) {
    // The caller's button only sets the flag. Opening the popup here keeps OpenPopup and
    // BeginPopupModal at the same level of the ID stack, which ImGui needs to match the two.
    if (*open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of 0.5 puts the dialog's middle, not its corner, on the centre of the viewport. It
    // applies only on appearing, so the user can move the dialog afterwards.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    // Passing open adds a close button to the title bar, which clears the flag. EndPopup may be
    // called only when this returns true.
    if (!ImGui::BeginPopupModal(title, open, ImGuiWindowFlags_AlwaysAutoResize)) return false;
    ImGui::TextUnformatted(prompt);
    // Only in the first frame: repeated focus would pull the user back from the buttons to the
    // field.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(320);
    // The size must match the 64 bytes of buf, so a name holds at most 63 bytes.
    const bool enter = ImGui::InputText(field, buf, 64, ImGuiInputTextFlags_EnterReturnsTrue);
    shim_publish(field);
    bool ok = false, close = false;
    if (button("Cancel", 120, true)) close = true;
    ImGui::SameLine();
    // The button stands first in the condition so that it is drawn even in the frame Enter is
    // pressed. Enter on an empty field confirms nothing.
    if ((button("OK", 120, buf[0] != '\0') || enter) && buf[0]) ok = close = true;
    if (close) {
        *open = false;
        // Both steps are needed: closing alone would let the still set flag reopen the popup in
        // the next frame.
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
    return ok;
}

// With host_array_bindings there is nothing to reload. Player numbers run from 1 in
// reload_player_display but from 0 in the settings arrays.
void reload_all(LauncherModel* m) {
    if (host_array_bindings(m)) return;
    for (int q = 1; q <= kLauncherPlayers; ++q) reload_player_display(m, q);
}

// Every gamepad player on the forgotten controller goes back to the keyboard.
void forget_pad(LauncherModel* m, const PadBindSpec* spec, const char* path, int p) {
    // A copy, because the loop below changes the source of player p too, and the comparison must
    // not depend on what that does to the stored GUID.
    char guid[40];
    std::snprintf(guid, sizeof guid, "%s", m->settings.gamepad_guid[p]);
    vui_pad_binds_delete(spec, path, guid);
    for (int q = 0; q < kLauncherPlayers; ++q)
        if (m->settings.source[q] == 2 && !std::strcmp(m->settings.gamepad_guid[q], guid))
            launcher_model_set_source(m, q, 1, -1, nullptr, nullptr);
    // Needed after the delete: the label arrays would otherwise go on showing the forgotten map.
    reload_all(m);
}

// Gives the GUID's map a name chosen by the user and writes the store. name_custom marks such a
// name; the Save Profile buttons read the mark back and pass it on, so saving keeps it.
void rename_map(const PadBindSpec* spec, const char* path, const char* guid, const char* name) {
    PadBindStore* st = ensure_init(spec, path);
    PadDeviceMap* map = alloc_map(st, guid);
    if (!map) return;
    std::snprintf(map->name, sizeof map->name, "%s", name);
    map->name_custom = 1;
    write_ini(st, path);
}

void set_gamepad_name(LauncherModel* m, int p, const char* name) {
    std::snprintf(m->settings.gamepad_name[p], sizeof m->settings.gamepad_name[p], "%s", name);
}

// Draws the N64 buttons under the source row. They are all disabled without a gamepad GUID or an
// ini path.
void n64_controls(LauncherModel* m, const LauncherTheme* t, int p) {
    const bool on = pad_with_guid(m, p);
    const char* path = n64_input_ini_path();
    if (button("Save Profile", 0, on && path)) {
        char name[64];
        n64_profile_name(m, p, name);
        // Looked up before the save so that the mark of a custom name is carried over; a
        // controller without a map yet gets 0.
        const PadDeviceMap* old = find_map(ensure_init(&kN64PadSpec, path), m->settings.gamepad_guid[p]);
        vui_pad_binds_save_profile(&kN64PadSpec, path, m->settings.gamepad_guid[p], name, old ? old->name_custom : 0,
                                   std::clamp(m->settings.deadzone[p], 0, 100));
        set_gamepad_name(m, p, name);
        // Every player is reloaded, not just p, because maps are stored by GUID and two players
        // may share one.
        reload_all(m);
        s_n64_saved_until = now() + kSavedSeconds;
    }
    if (on) shim_tooltip(kSaveTip);
    ImGui::SameLine();
    if (button("Rename Gamepad", 0, on && path)) {
        // The dialog starts from the current name, cut to 63 bytes if it is longer.
        std::snprintf(s_n64_rename_buf, sizeof s_n64_rename_buf, "%s", m->settings.gamepad_name[p]);
        s_n64_rename_open = true;
    }
    ImGui::SameLine();
    if (button("Delete Gamepad", 130, on && path)) forget_pad(m, &kN64PadSpec, path, p);
    if (on) shim_tooltip("Forget this controller's saved mapping, name and deadzone.");
    // Must run in every frame, as it both opens and draws the dialog. The path is tested after the
    // call so that a missing path cannot keep the dialog from being drawn.
    if (rename_modal("Rename Gamepad", "Display name for this gamepad:", "##n64_rename_pad", s_n64_rename_buf,
                     &s_n64_rename_open) && path) {
        rename_map(&kN64PadSpec, path, m->settings.gamepad_guid[p], s_n64_rename_buf);
        set_gamepad_name(m, p, s_n64_rename_buf);
    }
    saved_note(t, s_n64_saved_until);
}

// Writes one key to the section named after the player's controller, "Controller." followed by the
// GUID. Without a config path nothing is written.
void snes_write(const LauncherModel* m, int p, const char* key, const char* value) {
    const char* path = launcher_config_ini_path(m);
    if (!path) return;
    const std::string section = std::string("Controller.") + m->settings.gamepad_guid[p];
    launcher_ini_kv_write(path, section.c_str(), key, value);
}

// The SNES profile lives in the launcher's config ini as separate keys, not in a PadBindStore, so
// this section writes through snes_write instead of the functions the N64 and PlayStation sections
// use.
void snes_controls(LauncherModel* m, const LauncherTheme* t, int p) {
    const bool on = pad_with_guid(m, p) && launcher_config_ini_path(m);
    if (button("Save Profile", 0, on)) {
        char items[kSnesControls][48];
        snes_gamepad_read_config_order(m, p, items);
        std::string controls;
        for (int i = 0; i < kSnesControls; ++i) {
            const std::string next = (i ? ", " : "") + std::string(items[i]);
            // Stops before a name that would take the list past 767 characters, so no name is cut
            // in half. At 760 characters, ", Start" (7) still fits, but ", Select" (8) ends the
            // list, and the names after it are dropped too.
            if (controls.size() + next.size() > 767) break;
            controls += next;
        }
        snes_write(m, p, "Controls", controls.c_str());
        snes_write(m, p, "Deadzone", std::to_string(std::clamp(m->settings.deadzone[p], 0, 100)).c_str());
        // An empty name is skipped, which leaves a stored Name as it was.
        if (m->settings.gamepad_name[p][0]) snes_write(m, p, "Name", m->settings.gamepad_name[p]);
        s_profile_saved_until = now() + kSavedSeconds;
    }
    if (on) shim_tooltip(kSaveTip);
    ImGui::SameLine();
    if (button("Rename", 0, on)) {
        std::snprintf(s_snes_rename_buf, sizeof s_snes_rename_buf, "%s", m->settings.gamepad_name[p]);
        s_snes_rename_open = true;
    }
    ImGui::SameLine();
    if (button("Delete Profile", 130, on)) {
        // Only the ini changes. Unlike forget_pad, this leaves the player's source and the mapping
        // in the model alone, as the tooltip promises.
        for (const char* key : {"Controls", "Name", "Deadzone"}) snes_write(m, p, key, "");
        snes_write(m, p, "NameCustom", "0");
    }
    if (on) shim_tooltip("Forget this controller's saved profile. The mapping in use is not changed.");
    if (rename_modal("Rename Controller", "Display name for this controller:", "##snes_rename_pad", s_snes_rename_buf,
                     &s_snes_rename_open)) {
        // Name and NameCustom go together: the second records that the user chose the first.
        snes_write(m, p, "Name", s_snes_rename_buf);
        snes_write(m, p, "NameCustom", "1");
        set_gamepad_name(m, p, s_snes_rename_buf);
    }
    saved_note(t, s_profile_saved_until);
}

// Takes no theme because it shows no saved note. The PlayStation's Save Profile button and its
// note stand below the table in draw_psx_bindings.
void psx_controls(LauncherModel* m, int p) {
    launcher_binds_hydrate_psx_pad_names(m);
    const bool on = pad_with_guid(m, p);
    const char* path = psx_input_ini_path();
    if (button("Rename Gamepad", 0, on && path)) {
        std::snprintf(s_rename_buf, sizeof s_rename_buf, "%s", m->settings.gamepad_name[p]);
        s_rename_open = true;
    }
    // Right-aligns the button by its own width: with the content's right edge at 600 it starts at
    // 470. The offset and the button width must change together.
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - 130));
    if (button("Delete Gamepad", 130, on && path)) forget_pad(m, &kPsxPadSpec, path, p);
    if (rename_modal("Rename Gamepad", "Display name for this gamepad:", "##rename_pad", s_rename_buf, &s_rename_open) &&
        path) {
        rename_map(&kPsxPadSpec, path, m->settings.gamepad_guid[p], s_rename_buf);
        set_gamepad_name(m, p, s_rename_buf);
    }
}

// The PlayStation rows in the order of the keyboard and pad stores (kPsxKbKeyName), which
// kPsxGamepadBindOrder and the binding editor's rows follow.
const char* const kPsxRowNames[kPsxKbButtons] = {
    "Up",   "Down", "Left", "Right", "Triangle", "Circle", "Cross", "Square", "L1", "L2", "R1", "R2", "L3", "R3",
    "Start", "Select", "L-Stick Up", "L-Stick Down", "L-Stick Left", "L-Stick Right", "R-Stick Up", "R-Stick Down",
    "R-Stick Left", "R-Stick Right"};

// The range test is needed: psx_key_cell asks for names of all kLauncherButtons rows, not just of
// the kPsxKbButtons named ones.
const char* psx_row_name(const LauncherModel*, int row) { return row >= 0 && row < kPsxKbButtons ? kPsxRowNames[row] : "?"; }

// Row of the cell at table row r, column c: the order lists the three columns one after another.
int psx_cell_row(int r, int c) { return kPsxGamepadBindOrder[c * 8 + r]; }

// An empty label, "(unbound)" and "-" all mean no binding. Without this test the search for
// duplicates would treat two empty cells as sharing a key.
bool bound(const char* text) { return text[0] && std::strcmp(text, "(unbound)") && std::strcmp(text, "-"); }

// One keyboard cell; slot 0 is the primary key, slot 1 the alternate. Left click starts a capture,
// right click clears the slot. A key used more than once is shown in the warning colour, and the
// tooltip names the other rows.
void psx_key_cell(LauncherModel* m, const LauncherTheme* t, int p, int row, int slot) {
    const char* raw = slot ? m->key_labels_alt[p][row] : m->key_labels[p][row];
    // Only a key capture for this very row and slot lights the cell; pad and shortcut captures use
    // the same fields and are ruled out first.
    const bool capturing = m->capture_active && !m->capture_pad && !m->capture_shortcut && m->capture_row == row &&
                           m->capture_slot == slot;
    char text[40];
    if (capturing) std::snprintf(text, sizeof text, "%s", "[ press... ]");
    else if (!bound(raw)) std::snprintf(text, sizeof text, "%s", slot ? "-" : "(unbound)");
    else std::snprintf(text, sizeof text, "%s", raw);
    std::string others;
    // Counts the cell itself as well, so a key used once gives 1 and a duplicate at least 2. With
    // X on Cross and as alternate on Circle, the Cross cell gets uses = 2 and others = "Circle".
    // With X in both slots of Cross, uses is 2 but others stays empty.
    int uses = 0;
    if (bound(raw))
        for (int r = 0; r < kLauncherButtons; ++r)
            for (int s = 0; s < 2; ++s) {
                if (std::strcmp(s ? m->key_labels_alt[p][r] : m->key_labels[p][r], raw)) continue;
                ++uses;
                // A substring test keeps a row from being listed twice. It relies on the row
                // order: "Up" is row 0 and is added before "L-Stick Up", which would otherwise
                // already contain it and hide it.
                if (r != row && others.find(psx_row_name(m, r)) == std::string::npos)
                    others += (others.empty() ? "" : ", ") + std::string(psx_row_name(m, r));
            }
    // Keeps the tooltip within its 320 bytes: at worst 9 for "Alternate", 39 for the key, 159 here
    // and 83 of fixed text make 290.
    if (others.size() > 159) others.resize(159);
    const bool twice = uses >= 2;
    if (twice) ImGui::PushStyleColor(ImGuiCol_Text, ui_vec(t->warn));
    char label[64], name[64];
    // ImGui hides what follows "##" but uses it for the ID, so cells with the same text, such as
    // two showing "-", stay distinct.
    std::snprintf(label, sizeof label, "%s##k%d.%d", text, row, slot);
    if (ImGui::Button(label, ImVec2(112, 0))) launcher_model_start_capture(m, row, slot, false);
    // Refers to the button just drawn, so no other item may come between. The player is counted
    // from 1 here, and key 0 clears the slot.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) launcher_binds_set_button_slot(m, p + 1, row, slot, 0);
    if (twice) ImGui::PopStyleColor();
    std::snprintf(name, sizeof name, "psxkey.%s%s", psx_row_name(m, row), slot ? ".alt" : "");
    shim_publish(name);
    if (twice) shim_publish((std::string(name) + " twice").c_str());
    char tip[320];
    const char* which = slot ? "Alternate" : "Primary";
    if (!others.empty())
        std::snprintf(tip, sizeof tip, "%s bind: %s\nAlso bound to: %s\nClick to rebind (key or mouse button), right-click to clear",
                      which, text, others.c_str());
    else std::snprintf(tip, sizeof tip, "%s bind: %s\nClick to rebind (key or mouse button), right-click to clear", which, text);
    shim_tooltip(tip);
    if (!others.empty()) shim_publish((std::string(name) + " also " + others).c_str());
}

// One gamepad cell. The PlayStation pad table has a single slot per row, so slot 0 is always
// captured.
void psx_pad_cell(LauncherModel* m, int p, int row) {
    const bool capturing = m->capture_active && m->capture_pad && !m->capture_shortcut && m->capture_row == row;
    char text[40], label[64], name[64];
    if (capturing) std::snprintf(text, sizeof text, "%s", m->capture_wait_release ? "[ release button... ]" : "[ press a button... ]");
    else std::snprintf(text, sizeof text, "%s", m->pad_labels[p][row][0] ? m->pad_labels[p][row] : "(unbound)");
    std::snprintf(label, sizeof label, "%s##p%d", text, row);
    if (ImGui::Button(label, ImVec2(140, 0))) {
        launcher_model_start_capture(m, row, 0, true);
        // Set after the capture has started. If a button or stick is already held, the cell first
        // asks for its release, so that the held input is not taken as the new binding.
        m->capture_wait_release = !launcher_input_gamepad_at_rest(m->resolved_pad[p]);
    }
    std::snprintf(name, sizeof name, "psxpad.%s", psx_row_name(m, row));
    shim_publish(name);
    if (capturing) shim_publish(text);
}

void psx_table(LauncherModel* m, const LauncherTheme* t, int p, bool pad) {
    if (!ImGui::BeginTable(pad ? "psx_pad_binds" : "psx_key_binds", 3)) return;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 3; ++c) {
            const int row = psx_cell_row(r, c);
            ImGui::TableNextColumn();
            ImGui::PushID(row);
            ImGui::AlignTextToFramePadding();
            ImGui::TextColored(ui_vec(t->text_muted), "%s", psx_row_name(m, row));
            ImGui::SameLine(90);
            if (pad) {
                psx_pad_cell(m, p, row);
            } else {
                psx_key_cell(m, t, p, row, 0);
                ImGui::SameLine(0, 4);
                // The alternate key stands beside the primary one in the same table cell, so no
                // new column is started between them.
                psx_key_cell(m, t, p, row, 1);
            }
            ImGui::PopID();
        }
    ImGui::EndTable();
}

// The prompt for a running capture. Shortcut captures show nothing here, and the Map All suffix is
// added only while that sequence runs.
void capture_line(const LauncherModel* m, const LauncherTheme* t, bool pad) {
    if (!m->capture_active || m->capture_shortcut) return;
    const char* row = psx_row_name(m, m->capture_row);
    const char* all = m->capture_map_all ? " \xE2\x80\x94 Map All" : "";
    char line[200];
    // The key prompt names the slot. A pad capture has two stages: while capture_wait_release is
    // set the text asks for release, and only then for the new input.
    if (!pad) std::snprintf(line, sizeof line, "Map %s to %s (Esc cancels, Backspace unbinds)%s",
                            m->capture_slot ? "an alternate key / mouse button" : "a key", row, all);
    else if (m->capture_wait_release) std::snprintf(line, sizeof line, "Release Button (Esc cancels, Backspace unbinds)%s", all);
    else std::snprintf(line, sizeof line, "Map an input to %s (Esc cancels, Backspace unbinds)%s", row, all);
    ImGui::TextColored(ui_vec(t->warn), "%s", line);
    shim_publish(line);
}

}  // namespace

// "Gamepad" counts as no name, being a generic label. Without a name the GUID is used: an empty
// one gives just "Controller", "abc" gives "Controller abc", and one of 8 or more characters is
// reduced to its last 8 behind an ellipsis.
void n64_profile_name(const LauncherModel* m, int p, char out[64]) {
    const char* name = m->settings.gamepad_name[p];
    const char* guid = m->settings.gamepad_guid[p];
    const size_t n = std::strlen(guid);
    if (name[0] && std::strcmp(name, "Gamepad")) std::snprintf(out, 64, "%s", name);
    else if (n == 0) std::snprintf(out, 64, "%s", "Controller");
    else if (n < 8) std::snprintf(out, 64, "Controller %s", guid);
    else std::snprintf(out, 64, "Controller \xE2\x80\xA6%s", guid + n - 8);
}

// Consoles other than these three draw nothing here.
void draw_gamepad_profile_controls(LauncherModel* m, const LauncherTheme* t, int p) {
    if (profile_is(m, "n64")) n64_controls(m, t, p);
    else if (profile_is(m, "snes")) snes_controls(m, t, p);
    else if (profile_is(m, "psx")) psx_controls(m, p);
}

// Shows one table, for keys or for pad, with its buttons and messages below. The box opened here
// must be closed on every way out, so the function has no early return.
void draw_psx_bindings(LauncherModel* m, const LauncherTheme* t, int p) {
    shim_begin_auto_child("cfg_binds", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    if (profile_is(m, "ps2"))
        ImGui::TextWrapped("%s", "Escape opens settings. While rebinding, Escape cancels and Backspace clears the binding.");
    // Read anew in every frame before the table, so a binding written since the last frame shows
    // without a separate notice.
    reload_player_display(m, p + 1);
    // A gamepad source without a GUID falls back to the keyboard table.
    const bool pad = pad_with_guid(m, p);
    ImGui::TextColored(ui_vec(t->accent2), pad ? "GAMEPAD BINDINGS - PLAYER %d" : "KEYBOARD BINDINGS - PLAYER %d", p + 1);
    shim_publish("cfg_binds heading");
    if (!pad) {
        ImGui::SameLine(0, 0);
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "  (click to rebind, right-click to clear; yellow = bound more than once)");
    }
    psx_table(m, t, p, pad);
    // psx_kb_refusal returns a string, never tested for null; an empty one means there is nothing
    // to report.
    if (!pad && *psx_kb_refusal()) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ui_vec(t->warn), "%s", psx_kb_refusal());
        ImGui::PopTextWrapPos();
        shim_publish("##psx_refusal");
    }
    if (button("Map All Bindings", 0, true)) {
        launcher_model_begin_map_all(m);
        // Map All may not have started a capture, hence the test. As in psx_pad_cell, an input
        // held at this moment must be released first.
        if (pad && m->capture_active) m->capture_wait_release = !launcher_input_gamepad_at_rest(m->resolved_pad[p]);
    }
    ImGui::SameLine();
    if (button("Reset to Defaults", 0, true)) launcher_binds_reset_player(m, p + 1);
    if (pad) {
        ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - 120));
        const char* path = psx_input_ini_path();
        if (button("Save Profile", 120, path != nullptr)) {
            char name[64];
            const char* given = m->settings.gamepad_name[p];
            // The same rule as in n64_profile_name, but with the PlayStation's own fallback label
            // made from the GUID.
            if (given[0] && std::strcmp(given, "Gamepad")) std::snprintf(name, sizeof name, "%s", given);
            else psx_fallback_pad_label(m->settings.gamepad_guid[p], name);
            const PadDeviceMap* old = find_map(ensure_init(&kPsxPadSpec, path), m->settings.gamepad_guid[p]);
            vui_pad_binds_save_profile(&kPsxPadSpec, path, m->settings.gamepad_guid[p], name, old ? old->name_custom : 0,
                                       std::clamp(m->settings.deadzone[p], 0, 100));
            set_gamepad_name(m, p, name);
            // Only the shown player is refreshed; the reload at the top of this function does the
            // same for any other player once their page is drawn.
            reload_player_display(m, p + 1);
            s_profile_saved_until = now() + kSavedSeconds;
        }
        capture_line(m, t, true);
        saved_note(t, s_profile_saved_until);
    } else {
        // Declared beside the adapter so that the buffer lives as long as the adapter that
        // kb_adapter returns for it.
        char bind[1024];
        const KbAdapter* a = kb_adapter(m, bind);
        // Profiles are offered only to players the adapter covers, and to no more than eight: with
        // players = 2, p may be 0 or 1.
        if (a && p < std::min(a->players, 8)) {
            draw_kb_profile_row(m, t, p);
            draw_kb_load_file_button(m, p);
        }
        capture_line(m, t, false);
        draw_kb_profile_notes(t);
    }
    shim_end_auto_child();
}

// Leaves before opening the box when the console has no paks or the port lies beyond those that
// take one.
void draw_pak_section(LauncherModel* m, const LauncherTheme* t, int p) {
    if (!m->profile || !m->profile->has_paks || p >= launcher_model_pak_ports(m)) return;
    shim_begin_auto_child("cfg_pak", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    eyebrow_tracked("CONTROLLER PAK");
    shim_publish("cfg_pak");
    pak_kind_picker(m, p, std::min(ImGui::GetContentRegionAvail().x, 240.0f));
    // Read after the picker, so a kind just chosen can already decide what is drawn below in this
    // frame.
    if (launcher_model_n64_pak_kind(m, p) == 1) {  // a Transfer Pak: its cartridge and save
        ImGui::Dummy(ImVec2(0, 8));
        pak_body_transfer(m, t, p);
    }
    shim_end_auto_child();
}

// Shown only for source 1, the keyboard. The mouse settings are not kept per player: every
// keyboard player's page edits the same values.
void draw_mouse_section(LauncherModel* m, const LauncherTheme* t, int p) {
    if (!m->host.mouse_supported || m->settings.source[p] != 1) return;
    LauncherSettingsRecord& s = m->settings;
    shim_begin_auto_child("cfg_mouse", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    eyebrow_tracked("MOUSE");
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "Sensitivity");
    ImGui::SameLine(140);
    ImGui::SetNextItemWidth(200);
    float sens = s.mouse_sensitivity;
    // Clamped again because Ctrl+click on an ImGui slider lets the user type a value outside its
    // range. Nothing is stored unless the slider changed.
    if (ImGui::SliderFloat("##msens", &sens, 0.01f, 0.5f, "%.2f")) s.mouse_sensitivity = std::clamp(sens, 0.01f, 0.5f);
    shim_publish("##msens");
    // mouse_settings: invert X, invert Y, then the console button of each mouse button (-1 none).
    bool inv_x = s.mouse_settings[0] != 0, inv_y = s.mouse_settings[1] != 0;
    if (ImGui::Checkbox("Invert X", &inv_x)) s.mouse_settings[0] = inv_x;
    ImGui::SameLine();
    if (ImGui::Checkbox("Invert Y", &inv_y)) s.mouse_settings[1] = inv_y;
    for (int i = 0; i < 3; ++i) {
        // Gives the three combos, all labelled "##mbtn", different IDs.
        ImGui::PushID(i);
        ImGui::TextColored(ui_vec(t->text_muted), "%s", kMouseRows[i]);
        ImGui::SameLine(140);
        // A reference, so a choice in the list is written straight to the settings. Left click is
        // entry 2, middle click entry 4.
        int32_t& b = s.mouse_settings[2 + i];
        const int buttons = m->profile ? m->profile->button_count : 0;
        // An index beyond this profile's buttons reads "None" but is kept: 12 stays stored on a
        // console with 10 buttons. Without a profile buttons is 0, so the test ends before the
        // profile is used.
        const char* preview = b >= 0 && b < buttons && m->profile->buttons[b].name ? m->profile->buttons[b].name : "None";
        ImGui::SetNextItemWidth(200);
        if (ImGui::BeginCombo("##mbtn", preview)) {
            if (ImGui::Selectable("None", b < 0)) b = -1;
            for (int k = 0; k < buttons; ++k)
                if (ImGui::Selectable(m->profile->buttons[k].name ? m->profile->buttons[k].name : "?", b == k)) b = k;
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
    shim_end_auto_child();
}

// Takes the first connected pad that matches the resolved instance or the GUID; with no resolved
// instance (0) only the GUID counts. The result points into vui::g_pads, so use it within the
// frame and do not keep it.
const ConnectedPad* motion_pad(const LauncherModel* m) {
    if (m->settings.source[0] != 2) return nullptr;
    const char* guid = m->settings.gamepad_guid[0];
    // Bounded by the array's size as well as by the count.
    for (int i = 0; i < vui::g_pad_count && i < kLauncherMaxPads; ++i) {
        const ConnectedPad& pad = vui::g_pads[i];
        if (m->resolved_pad[0] ? (pad.instance_id == m->resolved_pad[0] || (guid[0] && !std::strcmp(pad.guid, guid)))
                               : (guid[0] && !std::strcmp(pad.guid, guid)))
            return &pad;
    }
    return nullptr;
}

// The sign is turned round: 2 rad/s at a sensitivity of 1.5 gives -384. At 20 rad/s and 1.0 the
// product is -2560, which is held at -1536.
float motion_gyro_output(const ConnectedPad* pad, float sensitivity) {
    if (!pad || !pad->gyro_valid) return 0.0f;
    return std::clamp(pad->gyro_z * -128.0f * sensitivity, -kGyroFull, kGyroFull);
}

// Only on the first player's page, because motion_pad looks at player 1 alone.
void draw_motion_section(LauncherModel* m, const LauncherTheme* t, int p) {
    if (p != 0 || !m->host.motion_supported) return;
    shim_begin_auto_child("cfg_motion", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    eyebrow_tracked("MOTION");
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "Gyro sensitivity");
    ImGui::SameLine(140);
    ImGui::SetNextItemWidth(200);
    float sens = m->settings.motion_sensitivity;
    if (ImGui::SliderFloat("##gyrosens", &sens, 0.25f, 4.0f, "%.2fx")) m->settings.motion_sensitivity = std::clamp(sens, 0.25f, 4.0f);
    const ConnectedPad* pad = motion_pad(m);
    const float out = motion_gyro_output(pad, m->settings.motion_sensitivity);
    ImGui::TextUnformatted(!pad ? "No gyro controller detected" : pad->gyro_valid ? pad->name : "Selected controller has no gyro sensor");
    const float w = std::min(ImGui::GetContentRegionAvail().x, 360.0f), h = 26;
    const ImVec2 a = ImGui::GetCursorScreenPos(), b(a.x + w, a.y + h);
    const float cx = a.x + w / 2;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(a, b, ui_col(t->control));
    dl->AddRect(a, b, ui_col(t->border));
    // Five grid lines a fifth of the width apart: at w = 360 they stand at -144, -72, 0, 72 and
    // 144 from the centre. The middle one is 2 pixels wide, the others 1.
    for (int k = -2; k <= 2; ++k) {
        const float x = cx + k * 0.2f * w;
        dl->AddRectFilled(ImVec2(x - (k ? 0.5f : 1.0f), a.y), ImVec2(x + (k ? 0.5f : 1.0f), b.y),
                          ui_col(k ? t->border : t->text_muted));
    }
    // Maps the output to half the width: 768 is half of full scale, so at w = 360 the bar ends 90
    // pixels right of the centre. The clamp in motion_gyro_output keeps it inside the frame.
    const float end = cx + out / kGyroFull * (w / 2);
    // min and max order the corners, since the bar grows left of the centre for a negative output.
    dl->AddRectFilled(ImVec2(std::min(cx, end), a.y + 4), ImVec2(std::max(cx, end), b.y - 4), ui_col(t->accent));
    dl->AddRectFilled(ImVec2(end - 1.5f, a.y), ImVec2(end + 1.5f, b.y), ui_col(pad && pad->gyro_valid ? t->good : t->warn));
    // Draw list shapes take no room in the layout; without this item the text below would be drawn
    // over the meter.
    ImGui::Dummy(ImVec2(w, h));
    shim_publish("##gyro_meter");
    // The 1536 in the text repeats kGyroFull and must change with it.
    ImGui::Text("Output %+.0f / 1536   Sensor %+.2f rad/s", out, pad && pad->gyro_valid ? pad->gyro_z : 0.0f);
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(t->text_muted), "%s",
                       "A compatible controller motion sensor is used automatically. Mouse drag remains available as a fallback.");
    ImGui::PopTextWrapPos();
    shim_end_auto_child();
}

// Drawn for the first player only, and only if the mod provider reports an enabled feature with
// camera controls. The provider and both callbacks may be missing, so they are tested first.
void draw_camera_section(LauncherModel* m, const LauncherTheme* t, int p) {
    const VantorLauncherCModProvider* mp = m->host.mod_provider;
    if (p != 0 || !mp || !mp->features || !mp->feature_get) return;
    bool camera = false;
    const int n = mp->features(mp->user_data);
    // Stops at the first match. A feature that cannot be read counts as no match and the search
    // goes on.
    for (int f = 0; f < n && !camera; ++f) {
        VantorLauncherCModFeature feature{};
        camera = mp->feature_get(mp->user_data, f, &feature) && feature.camera_controls && feature.enabled;
    }
    if (!camera) return;
    launcher_binds_refresh_camera(m);
    shim_begin_auto_child("cfg_camera", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    eyebrow_tracked("3D CAMERA");
    ImGui::PushTextWrapPos(0);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "Active while the enabled Voxel mod is running. Right-stick look is the gamepad default; keyboard actions use the numpad.");
    ImGui::PopTextWrapPos();
    if (ImGui::BeginTable("camera_binds", 3)) {
        ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthStretch, 1.2f);
        ImGui::TableSetupColumn("Keyboard", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableSetupColumn("Gamepad default", ImGuiTableColumnFlags_WidthStretch, 1.0f);
        ImGui::TableHeadersRow();
        // The count must agree with kActionLabels and kPadDefaults. PushID(r) keeps buttons with
        // equal labels apart.
        for (int r = 0; r < 12; ++r) {
            ImGui::PushID(r);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(kActionLabels[r]);
            ImGui::TableNextColumn();
            const bool capturing = m->capture_camera && m->capture_camera_row == r;
            if (capturing) ImGui::PushStyleColor(ImGuiCol_Button, ui_vec(t->accent));
            char label[64];
            std::snprintf(label, sizeof label, "%s##cam", capturing ? "[ press a key... ]" : m->camera_labels[r]);
            if (ImGui::Button(label, ImVec2(-1, 0))) {
                // Camera keys have their own capture fields and do not go through
                // launcher_model_start_capture. Clicking another row moves the capture there.
                m->capture_camera = 1;
                m->capture_camera_row = r;
            }
            if (capturing) ImGui::PopStyleColor();
            shim_publish((std::string("camera.") + kActionLabels[r]).c_str());
            ImGui::TableNextColumn();
            ImGui::TextColored(ui_vec(t->text_muted), "%s", kPadDefaults[r]);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // The button is called first so that it is drawn for every console; the reset itself is done
    // only for the NES with its keys in keybinds.ini.
    if (button("Reset Camera Bindings", 0, true) && profile_is(m, "nes") && !m->host.bindings_in_settings) {
        const char* path = bind_store_path("keybinds.ini");
        for (int r = 0; r < kNesCameraKeys; ++r) nes_set_camera_key(path, r, nes_default_camera_key(r));
        // The defaults were written to the ini file only; this brings the labels in the model up
        // to date.
        launcher_binds_refresh_camera(m);
    }
    if (m->capture_camera) ImGui::TextColored(ui_vec(t->warn), "%s", "Listening... (Esc cancels, Backspace unbinds)");
    shim_end_auto_child();
}

// Has no player argument, since the two switches apply to the whole console. They live either in
// keybinds.ini or in the host's settings, and path is null in the second case.
void draw_zapper_section(LauncherModel* m, const LauncherTheme* t) {
    if (!profile_is(m, "nes")) return;
    LauncherSettingsRecord& s = m->settings;
    const bool in_settings = m->host.bindings_in_settings;  // the host keeps the switches in its settings
    const char* path = in_settings ? nullptr : bind_store_path("keybinds.ini");
    // Comes before the nes_zapper calls below, which take no path and so rely on what was loaded
    // here.
    if (path) nes_ensure(path);
    shim_begin_auto_child("cfg_zapper", 0, ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::TextColored(ui_vec(t->accent), "%s", "ZAPPER (LIGHT GUN)");
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "The mouse is the Zapper: move to aim, left-click to fire.");
    // In the settings the sign is the switch: -1 is off, while 0 and 1 both read as on. A click
    // stores only 1 or -1.
    bool mouse = path ? nes_zapper(kNesZapperMouse) : s.zapper_mouse >= 0;
    bool cross = path ? nes_zapper(kNesZapperCrosshair) : s.zapper_crosshair >= 0;
    const bool a = ImGui::Checkbox("Mouse acts as the Zapper", &mouse);
    shim_publish("Mouse acts as the Zapper");
    const bool b = ImGui::Checkbox("Show crosshair (hides the OS cursor)", &cross);
    shim_publish("Show crosshair (hides the OS cursor)");
    if (!path) {
        if (a) s.zapper_mouse = mouse ? 1 : -1;
        if (b) s.zapper_crosshair = cross ? 1 : -1;
    } else if (a || b) {  // both keys every time
        nes_set_zapper(path, kNesZapperMouse, mouse);
        nes_set_zapper(path, kNesZapperCrosshair, cross);
    }
    shim_end_auto_child();
}
