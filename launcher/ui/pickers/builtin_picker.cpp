// The built-in browser's state: opening it for a request, the pattern test, the listing order and
// the two ways a pick ends.
#include <ctype.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "launcher/child_process.h"
#include "launcher/launcher_model.h"
#include "launcher/ui/pickers/pickers.h"

namespace fs = std::filesystem;

// Holds the one built-in file browser's state and the logic around it. open_builtin_picker fills
// g_picker from a request, picker_list_folder reads a folder through picker_matches and
// picker_sort_entries, and a finish call ends the pick. Ending moves the callback out, resets the
// state and only then runs the callback, which therefore finds the picker closed. Since there is a
// single state, opening a second pick cancels the first.
BuiltinPickerState g_picker;

namespace {

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so bytes above 127 have to be cast
    // to unsigned char first.
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only the letters A to Z: other bytes order as they are.
std::string lower_ascii(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Cuts the text to cap - 1 bytes and terminates it. A cut path would name something else, so the
// callers compare path lengths with the buffer beforehand.
void copy_text(char* dst, size_t cap, const std::string& s) { std::snprintf(dst, cap, "%s", s.c_str()); }

bool exists_as(const fs::path& p, fs::file_type type) {
    std::error_code ec;
    // fs::status follows symbolic links, so a link to a folder passes as a folder. Errors count as
    // "not there".
    fs::file_status st = fs::status(p, ec);
    return !ec && st.type() == type;
}

std::string working_folder() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string(".") : cwd.string();
}

// Where the browser starts, by the first rule that holds.
std::string start_of(const LauncherModel* m, const std::string& start_path) {
    if (!start_path.empty() &&
        (exists_as(start_path, fs::file_type::regular) || exists_as(start_path, fs::file_type::directory)))
        return start_path;
    if (m && m->rom_path[0] && exists_as(m->rom_path, fs::file_type::regular)) return m->rom_path;
    if (const char* app = std::getenv("VANTOR_APPIMAGE_PATH"); app && *app) {
        fs::path parent = fs::path(app).parent_path();
        if (!parent.empty() && exists_as(parent, fs::file_type::directory)) return parent.string();
    }
    // HOME is returned unchecked; open_builtin_picker replaces it with the working folder if it is
    // empty, too long or no directory.
    if (const char* home = std::getenv("HOME")) return home;
    return working_folder();
}

}  // namespace

bool builtin_picker_forced() {
    const char* v = std::getenv("VANTOR_UI_BUILTIN_FILE_PICKER");
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0 && std::strcmp(v, "FALSE") != 0;
}

// Builds the filter line from the label and the patterns. The label "Disc" with "*.bin", "*.BIN"
// and "*" gives "Disc (.bin (other filenames also shown))": the second is a repeat in other case,
// and the wildcard only adds the note. Without a specific pattern the list reads "Any file".
std::string picker_filter_text(const std::string& label, const std::vector<std::string>& patterns) {
    std::string list;
    bool any = false;
    for (size_t i = 0; i < patterns.size(); ++i) {
        const std::string& p = patterns[i];
        if (p.empty()) continue;
        if (p == "*" || p == "*.*") {
            any = true;
            continue;
        }
        bool seen = false;
        for (size_t j = 0; j < i && !seen; ++j) seen = !strcasecmp(patterns[j].c_str(), p.c_str());
        if (seen) continue;
        std::string shown = p.size() > 1 && p[0] == '*' && p[1] == '.' ? p.substr(1) : p;
        // Stops before an entry that would not fit whole, counting 2 for the separator: 500
        // characters plus an entry of 10 would make 512.
        if (list.size() + shown.size() + (list.empty() ? 0 : 2) > 511) break;
        if (!list.empty()) list += ", ";
        list += shown;
    }
    if (list.empty())
        list = "Any file";
    else if (any)
        list += " (other filenames also shown)";
    std::string text = label.empty() ? list : label + " (" + list + ")";
    if (text.size() > 767) text.resize(767);
    return text;
}

// Compares without regard to case. A leading star makes the rest a literal ending, so "*.iso"
// accepts "Game.ISO"; later stars have no special meaning. Other patterns must equal the whole
// name, and an empty or catch-all pattern accepts everything.
bool picker_matches(const fs::path& path, const std::vector<std::string>& patterns) {
    if (patterns.empty()) return true;
    const std::string& s = path.native();
    const std::string name = lower(!s.empty() && s.back() == '/' ? std::string() : path.filename().string());
    for (const std::string& raw : patterns) {
        const std::string p = lower(raw);
        if (p.empty() || p == "*" || p == "*.*") return true;
        if (p.size() == 1) {
            if (name == p) return true;
            continue;
        }
        if (p[0] == '*') {
            const std::string rest = p.substr(1);
            if (name.size() >= rest.size() && name.compare(name.size() - rest.size(), rest.size(), rest) == 0)
                return true;
        }
        if (name == p) return true;
    }
    return false;
}

void picker_sort_entries(std::vector<PickerEntry>& entries) {
    // Folders come before files, then names in ASCII case-insensitive order. Names differing only
    // in case count as equal, and std::sort does not fix their order.
    std::sort(entries.begin(), entries.end(), [](const PickerEntry& a, const PickerEntry& b) {
        if (a.is_dir != b.is_dir) return a.is_dir;
        return lower_ascii(a.path.filename().string()) < lower_ascii(b.path.filename().string());
    });
}

// Returns false, with out emptied, when the folder cannot be opened. A folder closed by
// permissions is no error because of the skip option: it gives true and an empty list.
bool picker_list_folder(const char* folder, int kind, const std::vector<std::string>& patterns,
                        std::vector<PickerEntry>* out) {
    out->clear();
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;  // a failing step ends the listing at this entry
        const fs::directory_entry& e = *it;
        std::error_code tec;
        fs::file_type t = e.symlink_status(tec).type();
        bool is_dir;
        if (!tec && t != fs::file_type::symlink && t != fs::file_type::none && t != fs::file_type::unknown) {
            is_dir = t == fs::file_type::directory;
        } else {
            // Links and entries of unknown type are resolved to their target, so a link to a
            // folder can be entered; a dangling link is left out.
            fs::file_status st = fs::status(e.path(), tec);
            if (tec || !fs::exists(st)) continue;
            is_dir = fs::is_directory(st);
        }
        if (kind == kPickFolder && !is_dir) continue;
        // Patterns apply to files only, since hiding folders would make it impossible to browse
        // into them.
        if (!is_dir && !picker_matches(e.path(), patterns)) continue;
        out->push_back({e.path(), is_dir});
    }
    picker_sort_entries(*out);
    return true;
}

void open_builtin_picker(LauncherModel* m, PickRequest request) {
    if (g_picker.open) {
        // The earlier pick ends as a cancel before the new one takes its place.
        const bool many = g_picker.kind == kPickMany;
        // The callbacks must be moved out before the reset destroys them. A multiple pick learns
        // of the cancel by an empty list, a single one by a null path.
        auto one = std::move(g_picker.on_pick);
        auto all = std::move(g_picker.on_pick_many);
        g_picker = BuiltinPickerState();
        if (many && all)
            all({});
        else if (!many && one)
            one(nullptr);
    }
    BuiltinPickerState& s = g_picker;
    s = BuiltinPickerState();
    s.open = true;
    s.kind = request.kind;
    s.in_wizard = request.in_wizard;
    s.patterns = std::move(request.patterns);
    s.filter_text = picker_filter_text(request.filter_label, s.patterns);
    s.on_pick = std::move(request.on_pick);
    s.on_pick_many = std::move(request.on_pick_many);
    s.allow_folder = request.allow_folder;
    const char* fallback = s.kind == kPickFolder ? "Select folder" : s.kind == kPickSave ? "Save file" : "Select file";
    copy_text(s.title, sizeof s.title, request.title.empty() ? fallback : request.title);

    std::string start = start_of(m, request.start_path);
    // A start file is split: "/roms/a.bin" goes whole into the name box, except in a folder pick,
    // and "/roms" becomes the folder.
    if (exists_as(start, fs::file_type::regular)) {
        // A path the name box cannot hold is not offered rather than cut.
        if (s.kind != kPickFolder && start.size() < sizeof s.name) copy_text(s.name, sizeof s.name, start);
        start = fs::path(start).parent_path().string();
    }
    // Also catches a bare file name such as "a.bin", whose parent path is empty.
    if (start.empty() || start.size() >= sizeof s.folder || !exists_as(start, fs::file_type::directory))
        start = working_folder();
    copy_text(s.folder, sizeof s.folder, start);
    s.focus_name = true;
}

// Ends a single pick; null reports a cancel. It runs on_pick alone, so a multiple pick has to end
// through builtin_picker_finish_many or its callback is lost in the reset.
void builtin_picker_finish(const char* path) {
    auto cb = std::move(g_picker.on_pick);
    g_picker = BuiltinPickerState();
    if (cb) cb(path);
}

void builtin_picker_finish_many(std::vector<std::string> paths) {
    auto cb = std::move(g_picker.on_pick_many);
    g_picker = BuiltinPickerState();
    if (cb) cb(std::move(paths));
}

// The order matters: a forced built-in picker is not offered, and a failed native picker leads to
// the offer even where zenity or kdialog is installed.
bool builtin_file_picker_should_be_offered() {
    if (builtin_picker_forced()) return false;
    if (g_native_picker_failed) return true;
    if (linux_have_cmd("zenity")) return false;
    return !linux_have_cmd("kdialog");
}
