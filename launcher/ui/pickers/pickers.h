// File and folder picks of the launcher screens: a request is served by the desktop's dialog
// program (zenity or kdialog) or by the built-in browser drawn inside the launcher window.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct LauncherModel;
struct LauncherTheme;

enum PickKind : int {
    kPickOpen = 0,   // one existing file
    kPickMany = 1,   // several files (or the folder shown), built-in browser only
    kPickSave = 2,   // a file name to write
    kPickFolder = 3, // a folder
};

struct PickRequest {
    int kind = kPickOpen;
    std::string title;                  // empty: the kind's default
    std::vector<std::string> patterns;  // empty: any file
    std::string filter_label;
    std::string start_path;
    bool in_wizard = false;             // drawn by the setup wizard, not the root window's popup
    std::function<void(const char*)> on_pick;  // null path: cancelled
    bool allow_folder = false;
    std::function<void(std::vector<std::string>)> on_pick_many;
};

// Set each time no desktop dialog could serve a request; never cleared.
extern bool g_native_picker_failed;

// Serves the request: desktop answers arrive before it returns, built-in ones in a later frame.
void ui_pick(LauncherModel* m, PickRequest request);
void ui_pick_file(LauncherModel* m, const char* title, std::vector<std::string> patterns, const char* filter_label,
                  std::function<void(const char*)> on_pick);
void ui_pick_save_file(LauncherModel* m, const char* title, std::vector<std::string> patterns,
                       const char* filter_label, std::function<void(const char*)> on_pick);
void ui_pick_folder(LauncherModel* m, const char* title, std::function<void(const char*)> on_pick);

// ---- Built-in browser ----

struct BuiltinPickerState {
    bool open = false;
    bool in_wizard = false;
    bool focus_name = false;
    int kind = kPickOpen;
    char title[96] = "Select file";
    char folder[1024] = {};
    char name[1024] = {};
    char message[256] = {};
    bool confirm_overwrite = false;
    std::vector<std::string> patterns;
    std::string filter_text;
    std::function<void(const char*)> on_pick;
    bool allow_folder = false;
    std::vector<std::string> selection;
    std::function<void(std::vector<std::string>)> on_pick_many;
};
extern BuiltinPickerState g_picker;

// Takes the request over; a pick still open is first cancelled through its own callback.
void open_builtin_picker(LauncherModel* m, PickRequest request);
void builtin_picker_finish(const char* path);  // null: cancelled
void builtin_picker_finish_many(std::vector<std::string> paths);
bool picker_matches(const std::filesystem::path& path, const std::vector<std::string>& patterns);
bool builtin_file_picker_should_be_offered();
// The "Showing:" text for a label and patterns.
std::string picker_filter_text(const std::string& label, const std::vector<std::string>& patterns);
// The environment forces the built-in browser for every pick.
bool builtin_picker_forced();

struct PickerEntry {
    std::filesystem::path path;
    bool is_dir = false;
};
// Folders first, then files, each by lower-cased name.
void picker_sort_entries(std::vector<PickerEntry>& entries);
// The folder's entries the browser lists for the current kind and patterns; false when it could not
// be opened (other than for lack of permission).
bool picker_list_folder(const char* folder, int kind, const std::vector<std::string>& patterns,
                        std::vector<PickerEntry>* out);

// Draws the browser into the current window; with hosted_in_popup the popup closes before a finish.
void draw_builtin_rom_picker_contents(LauncherModel* m, const LauncherTheme* theme, bool hosted_in_popup);
// The root window's modal host of a browser pick that is not drawn by the wizard.
void draw_builtin_picker_modal(LauncherModel* m, const LauncherTheme* theme);
