// The built-in browser's contents: folder box, Up and Home, the listing, the name box and the
// buttons of each kind. The listing is read again every frame, so it follows the disk at once.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/widgets.h"

namespace fs = std::filesystem;

namespace {

// Takes a C string that must not be null; an empty one is refused before the disk is asked. The
// status call reports failure through ec instead of throwing, so a missing or unreachable path
// simply answers false. Links are followed, so a link to a folder counts as one.
bool is_folder(const char* path) {
    std::error_code ec;
    return path[0] && fs::is_directory(fs::status(path, ec)) && !ec;
}

// The label is published right after its button on each frame, pressed or not, so the two calls
// stay paired here.
bool named_button(const char* label, ImVec2 size) {
    const bool pressed = ImGui::Button(label, size);
    shim_publish_label(label);
    return pressed;
}

// The text goes through "%s", so a percent sign in it is printed as it stands; text over 255
// characters is cut to fit.
void set_message(const char* text) { std::snprintf(g_picker.message, sizeof g_picker.message, "%s", text); }

// Sets a text field only when the text fits; a path that does not fit is refused.
bool set_field(char* dst, size_t cap, const std::string& text) {
    // Equal length is refused too, because the terminating zero needs a byte: a 1024-byte field
    // takes 1023 characters. On refusal the field keeps its old text.
    if (text.size() >= cap) {
        set_message("That path is too long.");
        return false;
    }
    std::memcpy(dst, text.c_str(), text.size() + 1);
    return true;
}

// The name is dropped because a clicked row stores a full path from the folder being left. A
// folder that is too long returns first, so the refusal message survives and nothing else changes.
// Ticked files stay in g_picker.selection, which lets one pick gather files from several folders.
void enter_folder(const std::string& folder) {
    if (!set_field(g_picker.folder, sizeof g_picker.folder, folder)) return;
    g_picker.name[0] = '\0';
    g_picker.message[0] = '\0';
}

// The popup flag must be true just when the browser is drawn between BeginPopupModal and EndPopup,
// since ImGui closes the popup that is current at the call. Callers pass a local copy of the path,
// so it does not point into g_picker while the pick is being ended.
void finish(bool popup, const char* path) {
    if (popup) ImGui::CloseCurrentPopup();
    builtin_picker_finish(path);
}

void finish_many(bool popup, std::vector<std::string> paths) {
    if (popup) ImGui::CloseCurrentPopup();
    builtin_picker_finish_many(std::move(paths));
}

// A typed name is taken under the shown folder unless it is absolute.
fs::path under_folder(const char* name) {
    fs::path p(name);
    // With "/games" shown, "a.bin" becomes "/games/a.bin" and "sub/a.bin" becomes
    // "/games/sub/a.bin". A clicked row has put its full path in the name box, and that passes
    // through unchanged.
    return p.has_root_directory() ? p : fs::path(g_picker.folder) / p;
}

// Mode 2's accept; true when the pick finished.
bool accept_save(bool popup) {
    fs::path name(g_picker.name);
    // A name ending in a slash, such as "saves/", has no file name part and is turned down like an
    // empty one.
    if (!g_picker.name[0] || !name.has_filename()) {
        set_message("Type a file name to save as.");
        return false;
    }
    const fs::path target = under_folder(g_picker.name);
    // The typed name may bring its own folders, so the folder checked is the target's parent,
    // which need not be the one shown.
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(g_picker.folder);
    if (!is_folder(parent.c_str())) {
        set_message("That folder does not exist.");
        return false;
    }
    std::error_code ec;
    // Only the type is looked at, not ec: a missing file is reported as an error as well, and here
    // it is the good case.
    const fs::file_type type = fs::status(target, ec).type();
    // A target whose status cannot be read is confirmed like an existing one.
    if (type == fs::file_type::not_found || g_picker.confirm_overwrite) {
        const std::string text = target.string();
        finish(popup, text.c_str());
        return true;
    }
    // The first press on an existing file stops here and the button turns into Overwrite; the
    // second press finds the flag set and finishes through the branch above.
    g_picker.confirm_overwrite = true;
    set_message("That file already exists. Press Overwrite to replace it.");
    return false;
}

// A typed name passes the same tests as a clicked one, patterns included, so typing cannot bring
// in a file the filter would hide. The empty name is tested first, because joined to the folder it
// would name the folder itself.
bool accept_open(bool popup) {
    const fs::path target = under_folder(g_picker.name);
    std::error_code ec;
    if (g_picker.name[0] && fs::is_regular_file(fs::status(target, ec)) && !ec &&
        picker_matches(target, g_picker.patterns)) {
        const std::string text = target.string();
        finish(popup, text.c_str());
        return true;
    }
    if (!g_picker.filter_text.empty())
        std::snprintf(g_picker.message, sizeof g_picker.message, "Select an existing file matching: %s",
                      g_picker.filter_text.c_str());
    else
        set_message("Select an existing file of the right type.");
    return false;
}

// One listing row; true when the pick finished (never: rows only navigate and select).
void draw_row(const PickerEntry& e) {
    const std::string full = e.path.string();
    const std::string file = e.path.filename().string();
    // ImGui shows the text before "##" and hashes the whole label into the widget's ID, so the
    // full path keeps rows distinct without being displayed.
    const std::string label = (e.is_dir ? "[Folder] " + file : file) + "##" + full;
    if (g_picker.kind == kPickMany && !e.is_dir) {
        auto& sel = g_picker.selection;
        // The selection holds full paths and is searched anew for each row, so a tick reappears
        // when the user comes back to a folder.
        auto it = std::find(sel.begin(), sel.end(), full);
        bool ticked = it != sel.end();
        if (ImGui::Checkbox(label.c_str(), &ticked)) {
            if (ticked)
                sel.push_back(full);
            else if (it != sel.end())
                sel.erase(it);
        }
        shim_publish_label(label.c_str());
        return;
    }
    // The comparison is with the full path, so a bare name typed by hand highlights no row.
    const bool highlighted = !e.is_dir && full == g_picker.name;
    const bool clicked = ImGui::Selectable(label.c_str(), highlighted, ImGuiSelectableFlags_AllowDoubleClick);
    shim_publish_label(label.c_str());
    if (!clicked) return;
    if (e.is_dir) {
        // The caller is still looping over its own list of entries, which this does not touch; the
        // new folder is read in the next frame.
        enter_folder(full);
    } else if (set_field(g_picker.name, sizeof g_picker.name, full)) {
        g_picker.message[0] = '\0';
        // Consent to overwrite belongs to the earlier name, so another choice has to ask again.
        g_picker.confirm_overwrite = false;
    }
}

void draw_multi_buttons(const LauncherTheme& t, bool popup) {
    char count[48];
    std::snprintf(count, sizeof count, "%zu selected", g_picker.selection.size());
    ImGui::TextUnformatted(count);
    shim_publish(count);
    // The button is called first in the condition so that it is drawn even with nothing ticked; a
    // press then does nothing.
    if (named_button("Add selected", ImVec2(160, 34)) && !g_picker.selection.empty()) {
        std::vector<std::string> list = std::move(g_picker.selection);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // pick ends.
        g_picker.selection.clear();
        finish_many(popup, std::move(list));
        return;
    }
    if (g_picker.allow_folder) {
        ImGui::SameLine();
        if (named_button("Use this folder", ImVec2(160, 34))) {
            if (is_folder(g_picker.folder)) {
                // The folder is sent alone as a one-element list; files ticked at that moment are
                // not part of the answer.
                finish_many(popup, {std::string(g_picker.folder)});
                return;
            }
            set_message("Open an existing folder first.");
        }
    }
    ImGui::SameLine();
    if (named_button("Cancel", ImVec2(110, 34))) {
        // An empty list is how this kind reports a cancel, where the single kinds use a null path.
        finish_many(popup, {});
        return;
    }
    if (g_picker.message[0]) ImGui::TextColored(ui_vec(t.warn), "%s", g_picker.message);
}

void draw_single_buttons(const LauncherTheme& t, bool popup) {
    const int kind = g_picker.kind;
    if (kind != kPickFolder) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(kind == kPickSave ? "Save as" : "File");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-1);
        if (g_picker.focus_name) {
            // Focus goes to the next widget, so this must come before the InputText. Clearing the
            // flag makes it a single request; otherwise the box would grab the keyboard in each
            // frame.
            ImGui::SetKeyboardFocusHere();
            g_picker.focus_name = false;
        }
        // An edit withdraws the consent given for the previous name, and the button reads "Save
        // here" again.
        if (ImGui::InputText("##builtin_picker_selected", g_picker.name, sizeof g_picker.name))
            g_picker.confirm_overwrite = false;
        shim_publish("##builtin_picker_selected");
    }
    // Drawn before the buttons are handled, so a message set by a press below appears one frame
    // later.
    if (g_picker.message[0]) ImGui::TextColored(ui_vec(t.warn), "%s", g_picker.message);
    ImGui::Dummy(ImVec2(0, 6));
    const char* accept = kind == kPickFolder ? "Use this folder"
                         : kind == kPickSave ? (g_picker.confirm_overwrite ? "Overwrite" : "Save here")
                                             : "Use selected file";
    if (named_button(accept, ImVec2(180, 34))) {
        if (kind == kPickFolder) {
            if (is_folder(g_picker.folder)) {
                const std::string folder = g_picker.folder;
                finish(popup, folder.c_str());
                return;
            }
            set_message("Open an existing folder first.");
        } else if (kind == kPickSave) {
            // A refused accept falls through, so Cancel is still drawn in this frame.
            if (accept_save(popup)) return;
        } else if (accept_open(popup)) {
            return;
        }
    }
    ImGui::SameLine();
    if (named_button("Cancel", ImVec2(110, 34))) finish(popup, nullptr);
}

}  // namespace

// Needs a current ImGui window and a theme that is not null. All state between frames lives in
// g_picker. Up and Home act before the folder is read, so their result is listed in the same
// frame, while a click on a folder row shows its contents in the next one.
void draw_builtin_rom_picker_contents(LauncherModel*, const LauncherTheme* theme, bool hosted_in_popup) {
    const LauncherTheme& t = *theme;
    // Escape is Cancel, from the name box too: it ends the pick before anything of it is drawn.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        // The multiple kind answers through its own list callback, so the cancel has to take the
        // matching route.
        if (g_picker.kind == kPickMany)
            finish_many(hosted_in_popup, {});
        else
            finish(hosted_in_popup, nullptr);
        return;
    }
    ImGui::TextColored(ui_vec(t.accent), "%s", g_picker.title);
    if (g_picker.kind != kPickMany)
        ImGui::TextColored(ui_vec(t.text_muted), "%s", "Built-in browser (no desktop file-picker service required)");
    if (!g_picker.filter_text.empty()) {
        const std::string showing = "Showing: " + g_picker.filter_text;
        ImGui::TextColored(ui_vec(t.text_muted), "%s", showing.c_str());
        shim_publish(showing.c_str());
    }
    ImGui::Dummy(ImVec2(0, 6));

    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Folder");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(500);
    // Enter decides when the path is checked, but the text box edits g_picker.folder itself, so
    // the listing below already follows the typing.
    if (ImGui::InputText("##builtin_picker_directory", g_picker.folder, sizeof g_picker.folder,
                         ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (is_folder(g_picker.folder))
            g_picker.message[0] = '\0';
        else
            set_message("That folder does not exist or cannot be opened.");
    }
    shim_publish("##builtin_picker_directory");

    if (named_button("Up", ImVec2(82, 30))) {
        const fs::path parent = fs::path(g_picker.folder).parent_path();
        // A relative path of one part, such as "roms", has an empty parent; the folder then stays
        // as it is.
        if (!parent.empty()) enter_folder(parent.string());
    }
    ImGui::SameLine();
    if (named_button("Home", ImVec2(82, 30))) {
        if (const char* home = std::getenv("HOME")) enter_folder(home);
    }

    std::vector<PickerEntry> entries;
    // A message already waiting is kept, because it tells more than this general one.
    if (!picker_list_folder(g_picker.folder, g_picker.kind, g_picker.patterns, &entries) && !g_picker.message[0])
        set_message("Unable to open this folder.");

    ImGui::BeginChild("##builtin_picker_entries", ImVec2(0, 300), true);
    for (const PickerEntry& e : entries) draw_row(e);
    // EndChild is due whatever BeginChild returned, unlike EndPopup in the modal below.
    ImGui::EndChild();

    if (g_picker.kind == kPickMany)
        draw_multi_buttons(t, hosted_in_popup);
    else
        draw_single_buttons(t, hosted_in_popup);
}

void draw_builtin_picker_modal(LauncherModel* m, const LauncherTheme* theme) {
    const char* id = "##builtin_picker_modal";
    if (!g_picker.open || g_picker.in_wizard) return;
    // Opened once and not in every frame; the id must be the one given to BeginPopupModal.
    if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot of one half puts the window's centre, not its corner, on the middle of the
    // viewport, again in each frame so that it follows a resize.
    ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    // The width leaves 40 units free: a viewport 640 wide gives 600, one 800 wide gives the full
    // 720. Height 0 lets the window fit its contents.
    ImGui::SetNextWindowSize(ImVec2(std::min(720.0f, vp->Size.x - 40.0f), 0), ImGuiCond_Always);
    if (!ImGui::BeginPopupModal(id, nullptr,
                                ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove))
        return;
    draw_builtin_rom_picker_contents(m, theme, true);
    ImGui::EndPopup();
}
