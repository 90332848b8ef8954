// The Profile row of the controller page: the profile combo, Load, Save as..., Rename, Delete, the
// name of the profile in use, "Load from file", their three dialogs and the result notes.
#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/kb_adapter.h"
#include "launcher/binding/kb_profiles.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/widgets.h"

namespace {

// Both widths are fixed pixel sizes, so the dialog buttons line up whatever their label length.
constexpr float kDialogButtonW = 120;
constexpr float kNameFieldW = 320;
constexpr const char* kSaveTitle = "Save keyboard profile";
constexpr const char* kRenameTitle = "Rename keyboard profile";
constexpr const char* kDeleteTitle = "Delete keyboard profile?";

double now() { return SDL_GetTicks() / 1000.0; }

// Matches ignoring case, so a name typed as "default" also counts as the built-in entry.
bool is_default(const char* name) { return bind_ieq(name, "Default"); }

// Measures a button before it is drawn: the visible text plus the frame padding on both sides. The
// last CalcTextSize argument leaves out anything after "##".
float button_w(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
}

// SameLine when w still fits on the current line, else the item starts a new line.
void same_line_if_fits(float w) {
    // SameLine comes first because the room left has to be measured from the spot where the item
    // would go; NewLine then undoes it when the item is too wide.
    ImGui::SameLine();
    if (ImGui::GetContentRegionAvail().x < w) ImGui::NewLine();
}

// A disabled button can't report a press, and the enabled test on return keeps that rule even if
// the drawing changes. BeginDisabled and EndDisabled must stay paired on the same condition.
bool dialog_button(const char* label, bool enabled = true) {
    if (!enabled) ImGui::BeginDisabled();
    const bool pressed = ImGui::Button(label, ImVec2(kDialogButtonW, 0));
    if (!enabled) ImGui::EndDisabled();
    shim_publish(label);
    return pressed && enabled;
}

// Opens a modal when its flag asks for it; the close box clears the flag.
bool begin_dialog(const char* title, bool* open) {
    // The flag is the request and the popup is ImGui's own state. OpenPopup is called just once
    // per opening, since later frames find the popup already open.
    if (*open && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // Centred through the 0.5 pivot, and only on the frame it appears, so the user can drag the
    // dialog afterwards.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Appearing,
                            ImVec2(0.5f, 0.5f));
    return ImGui::BeginPopupModal(title, open, ImGuiWindowFlags_AlwaysAutoResize);
}

// Call this only after begin_dialog returned true, because EndPopup must match a popup that was
// really begun.
void end_dialog(bool close) {
    if (close) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// The dialog closes after Save whatever the result: kb_profile_save clears open_save and leaves
// the outcome in the row's note. The typed text stays in row.edit between frames.
void save_dialog(LauncherModel* m, const LauncherTheme* t, int p) {
    KbProfileRow& row = g_kb_profiles;
    if (!begin_dialog(kSaveTitle, &row.open_save)) return;
    ImGui::Text("Save Player %d's keys as a profile. Every game lists it.", p + 1);
    const bool ok = kb_profile_name_box(t, "##kb_profile_save", row.edit,
                                        "A profile of that name exists. Saving replaces its keys.", true);
    const std::string name = kb_profile_trimmed(row.edit);
    // Decides both the button label and the replace permission handed to kb_profile_save, so a
    // file is replaced only if the user was shown "Replace".
    const bool replace = kb_profile_listed(name.c_str());
    bool close = dialog_button("Cancel");
    if (close) row.open_save = false;
    ImGui::SameLine();
    if (dialog_button(replace ? "Replace" : "Save", ok)) {
        kb_profile_save(m, p, name.c_str(), replace);
        close = true;
    }
    end_dialog(close || !row.open_save);
}

// Works like the save dialog but passes replace_allowed as false, so another profile's name
// disables the button, while the profile's own name in other letter case is accepted.
void rename_dialog(LauncherModel* m, const LauncherTheme* t) {
    KbProfileRow& row = g_kb_profiles;
    if (!begin_dialog(kRenameTitle, &row.open_rename)) return;
    ImGui::Text("New name for the profile \"%s\":", row.selected);
    const bool ok = kb_profile_name_box(t, "##kb_profile_rename", row.edit, "A profile of that name exists.", false);
    bool close = dialog_button("Cancel");
    if (close) row.open_rename = false;
    ImGui::SameLine();
    if (dialog_button("Rename##do", ok)) {
        // Both names are copied, because kb_profile_rename writes row.selected while it still uses
        // its arguments.
        const std::string from = row.selected, to = kb_profile_trimmed(row.edit);
        kb_profile_rename(m, from.c_str(), to.c_str());
        close = true;
    }
    end_dialog(close || !row.open_rename);
}

// Removes only the file. The selection still names the deleted profile until the next
// kb_profile_read finds it unlisted and picks another.
void delete_dialog(LauncherModel* m, const LauncherTheme* t) {
    KbProfileRow& row = g_kb_profiles;
    if (!begin_dialog(kDeleteTitle, &row.open_delete)) return;
    ImGui::Text("Delete the profile \"%s\"? Every game loses it.", row.selected);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "The keys in use do not change.");
    bool close = dialog_button("Cancel");
    if (close) row.open_delete = false;
    ImGui::SameLine();
    if (dialog_button("Delete##do")) {
        const std::string name = row.selected;
        kb_profile_delete(m, name.c_str());
        close = true;
    }
    end_dialog(close || !row.open_delete);
}

// Runs on each draw. The folder is read again only after an action marked the row dirty, after a
// switch of player, or when the key stamp shows the keys changed elsewhere. The stamp counts
// players from 1, hence p + 1.
void refresh_if_stale(LauncherModel* m, int p) {
    const KbProfileRow& row = g_kb_profiles;
    if (row.dirty || row.player != p || row.stamp != launcher_binds_kb_keys_stamp(m, p + 1)) kb_profile_read(m, p);
}

}  // namespace

// Strips spaces only, at both ends; null or all spaces gives "". For "  My keys " a is 2 and b is
// 8, so 7 characters remain: "My keys".
std::string kb_profile_trimmed(const char* name) {
    std::string s = name ? name : "";
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Looks in the list from the last kb_profile_read, not in the folder, so a file added since then
// is not seen here.
bool kb_profile_listed(const char* name) {
    const KbProfileRow& row = g_kb_profiles;
    for (int i = 0; i < row.count; ++i)
        if (bind_ieq(row.names[i], name)) return true;
    return false;
}

// Returns whether the confirm button may be enabled. Each path through it draws exactly one line
// of text under the field, blank if there is nothing to say, so the dialog keeps its height while
// the user types. The buffer holds 32 characters and the terminator.
bool kb_profile_name_box(const LauncherTheme* t, const char* id, char name[33], const char* clash,
                         bool replace_allowed) {
    const KbProfileRow& row = g_kb_profiles;
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(kNameFieldW);
    ImGui::InputText(id, name, 33);
    shim_publish(id);
    const std::string typed = kb_profile_trimmed(name);
    const int check = kbp_check_name(typed.c_str());
    const char* rule = "Use letters, digits, spaces and - _ . ( ) +  (32 at most).";
    const char* builtin = "Default is built in and cannot be replaced.";
    bool clashes = false;
    // With replacing allowed any listed name clashes. Without it the selected profile itself is
    // exempt, so "wasd" can be renamed to "WASD".
    for (int i = 0; i < row.count && !typed.empty(); ++i)
        if (bind_ieq(row.names[i], typed.c_str()) && (replace_allowed || !bind_ieq(row.names[i], row.selected)))
            clashes = true;
    if (clashes) {
        // A clash is only a muted notice when replacing is allowed and the name is valid.
        // "Default" is listed too, but its check is 2, so it falls through to the refusal below.
        if (replace_allowed && check == 0) {
            ImGui::TextColored(ui_vec(t->text_muted), "%s", clash);
            return true;
        }
        ImGui::TextColored(ui_vec(t->warn), "%s", check == 2 ? builtin : check == 1 ? rule : clash);
        return false;
    }
    // An empty field disables the button without a warning, as nothing wrong has been typed yet.
    if (typed.empty()) {
        ImGui::TextUnformatted(" ");
        return false;
    }
    if (check != 0) {
        ImGui::TextColored(ui_vec(t->warn), "%s", check == 2 ? builtin : rule);
        return false;
    }
    ImGui::TextUnformatted(" ");
    return true;
}

// Draws the row for player p, counted from 0. Picking a name in the combo changes only
// row.selected; the keys change when Load is pressed.
void draw_kb_profile_row(LauncherModel* m, const LauncherTheme* t, int p) {
    KbProfileRow& row = g_kb_profiles;
    refresh_if_stale(m, p);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "Profile");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(220);
    const bool opened = ImGui::BeginCombo("##kb_profile", row.selected);
    shim_publish("##kb_profile");
    if (opened) {
        // On the frame the list opens, the folder is read afresh. Raising the generation also
        // drops the cached "in use" answers, so files changed outside the launcher are noticed.
        if (ImGui::IsWindowAppearing()) {
            kbp_bump_generation();
            kb_profile_read(m, p);
        }
        for (int i = 0; i < row.count; ++i) {
            const bool sel = bind_ieq(row.names[i], row.selected);
            if (ImGui::Selectable(row.names[i], sel)) std::snprintf(row.selected, sizeof row.selected, "%s", row.names[i]);
            if (sel) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The four buttons are measured as one group, so they move to the next line together instead
    // of being split.
    const float buttons = button_w("Load") + button_w("Save as...") + button_w("Rename") + button_w("Delete") + 4 * spacing;
    same_line_if_fits(buttons);
    if (ImGui::Button("Load")) kb_profile_load(m, p);
    shim_publish("Load");
    char tip[1200];
    std::snprintf(tip, sizeof tip, "Put the keys of \"%s\" on Player %d.", row.selected, p + 1);
    shim_tooltip(tip);
    ImGui::SameLine();
    if (ImGui::Button("Save as...")) {
        row.open_save = true;
        // Starts from the selected name, which makes saving over it quick. Default can't be saved
        // to, so it gives an empty field.
        std::snprintf(row.edit, sizeof row.edit, "%s", is_default(row.selected) ? "" : row.selected);
    }
    shim_publish("Save as...");
    char bind[1024];
    const KbAdapter* a = kb_adapter(m, bind);
    std::snprintf(tip, sizeof tip, "Save Player %d's keys under a name. Every game lists it.\n%s", p + 1,
                  a ? vui_kbp_dir(a).c_str() : "");
    shim_tooltip(tip);
    // Held in a local so that each BeginDisabled gets its EndDisabled, whatever happens to the
    // selection in between.
    const bool builtin = is_default(row.selected);
    const char* locked = "Default is built in. It cannot be renamed or deleted.";
    ImGui::SameLine();
    if (builtin) ImGui::BeginDisabled();
    if (ImGui::Button("Rename") && !builtin) {
        row.open_rename = true;
        std::snprintf(row.edit, sizeof row.edit, "%s", row.selected);
    }
    if (builtin) ImGui::EndDisabled();
    shim_publish("Rename");
    if (builtin) shim_tooltip(locked);
    ImGui::SameLine();
    if (builtin) ImGui::BeginDisabled();
    if (ImGui::Button("Delete") && !builtin) row.open_delete = true;
    if (builtin) ImGui::EndDisabled();
    shim_publish("Delete");
    if (builtin) shim_tooltip(locked);
    // The text takes 13 characters before the name and at most 32 of the name, which fits in 64
    // bytes.
    char in_use[64];
    if (row.in_use[0]) std::snprintf(in_use, sizeof in_use, "Keys in use: %.32s", row.in_use);
    else std::snprintf(in_use, sizeof in_use, "%s", "Keys in use: not saved as a profile");
    same_line_if_fits(ImGui::CalcTextSize(in_use).x);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", in_use);
    shim_publish(in_use);
    // Drawn after the buttons, so a dialog opens in the same frame in which its flag was set.
    save_dialog(m, t, p);
    rename_dialog(m, t);
    delete_dialog(m, t);
}

// Right-aligns the button on the current line, or starts a new line when earlier items already
// reach past that spot.
void draw_kb_load_file_button(LauncherModel* m, int p) {
    constexpr float kW = 140;
    ImGui::SameLine();
    const float right = ImGui::GetWindowContentRegionMax().x - kW;
    if (ImGui::GetCursorPosX() > right) ImGui::NewLine();
    else ImGui::SetCursorPosX(right);
    if (ImGui::Button("Load from file", ImVec2(kW, 0))) {
        // The callback copies p and the pointer m, so the model must still exist when the picker
        // answers. A null path changes nothing.
        ui_pick_file(m, "Load keyboard profile", {"*.ini"}, "Keybinds profile (*.ini)", [m, p](const char* path) {
            if (path) kb_profile_load_file(m, p, path);
        });
    }
    shim_publish("Load from file");
}

// Two messages with their own end times: the note of a profile action and the result of "Load from
// file". Setting an end time to 0 hides its message, which kb_profile_load_file uses to avoid
// reporting twice.
void draw_kb_profile_notes(const LauncherTheme* t) {
    const KbProfileRow& row = g_kb_profiles;
    const double at = now();
    if (row.note[0] && at < row.note_until) {
        ImGui::TextColored(ui_vec(row.note_failed ? t->warn : t->accent2), "%s", row.note);
        shim_publish(row.note);
    }
    if (at < row.file_until) {
        const char* text = row.file_loaded ? "Input Profile Loaded!" : "Not a keybinds profile; keys unchanged.";
        ImGui::TextColored(ui_vec(row.file_loaded ? t->accent2 : t->warn), "%s", text);
        shim_publish(text);
    }
}
