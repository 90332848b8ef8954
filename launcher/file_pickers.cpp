// Command lines of the desktop dialog programs and the open-file type check.
#include "launcher/file_pickers.h"

#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/child_process.h"
#include "launcher/services.h"
#include "launcher/ui/message_box.h"

namespace {

// Builds argument lists for kdialog and zenity, runs them and hands back the chosen path. All
// dialogs end in run_picker, which clears the caller's buffer and copies only a path that fits.
// launcher_try_pick_file sits on top for opening: it picks the program by desktop, goes on to the
// other only when the first could not run, and checks the extension of the choice. The save and
// folder pickers each run one program, and leave that choice and any fallback to their caller.
constexpr int kChosenMax = 4096;
const char kPathTooLong[] = "This file's path is too long to use here.";

const char* or_default(const char* text, const char* fallback) { return text && text[0] ? text : fallback; }

bool contains_ci(const char* hay, const char* needle) {
    size_t n = std::strlen(needle);
    for (const char* p = hay; *p; ++p)
        if (strncasecmp(p, needle, n) == 0) return true;
    return false;
}

// The size counts a terminator, so cut(s, 512) keeps at most 511 bytes.
std::string cut(const std::string& s, size_t buffer) { return s.size() < buffer ? s : s.substr(0, buffer - 1); }

// ".bin, .md", with the any-file note, or "Any file".
std::string extension_list(const char* const* patterns, int count) {
    // {"*.bin", "*.BIN", "*.md", "*"} gives ".bin, .md (other filenames also shown)": case is
    // ignored for duplicates and the first spelling is kept.
    std::string list;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const char* p = patterns[i];
        if (!p || !p[0]) continue;
        if (!std::strcmp(p, "*") || !std::strcmp(p, "*.*")) {
            any = true;
            continue;
        }
        bool seen = false;
        for (int j = 0; j < i; ++j)
            if (patterns[j] && !strcasecmp(patterns[j], p)) seen = true;
        if (seen) continue;
        const char* shown = std::strncmp(p, "*.", 2) == 0 ? p + 1 : p;
        // The 2 is for the ", " separator; a name that would bring the list to 512 bytes ends it
        // whole rather than cut.
        if (list.size() + std::strlen(shown) + 2 >= 512) break;
        if (!list.empty()) list += ", ";
        list += shown;
    }
    if (list.empty()) list = "Any file";
    if (any) list += " (other filenames also shown)";
    return list;
}

std::string picker_label(const char* const* patterns, int count, const char* filter_label) {
    std::string list = extension_list(patterns, count);
    return filter_label && filter_label[0] ? std::string(filter_label) + " (" + list + ")" : list;
}

bool type_accepted(const char* path, const char* const* patterns, int count) {
    const char* slash = std::strrchr(path, '/');
    // Searching from the last slash keeps a dot in a folder name from counting: "/a.b/game" has no
    // extension and passes only with a wildcard pattern. "game.v1.BIN" gives ".BIN", which fits
    // "*.bin".
    const char* dot = std::strrchr(slash ? slash : path, '.');
    for (int i = 0; i < count; ++i) {
        const char* p = patterns[i];
        if (!p) continue;
        if (!std::strcmp(p, "*") || !std::strcmp(p, "*.*")) return true;
        if (dot && std::strncmp(p, "*.", 2) == 0 && p[2] && !strcasecmp(p + 1, dot)) return true;
    }
    return false;
}

// kdialog takes its start folder as a plain argument: an absolute one is never read as an option.
std::string absolute_folder(const char* start) {
    const char* s = or_default(start, ".");
    char real[PATH_MAX];
    // realpath fails for a folder that does not exist. The path is then made absolute as text:
    // "-x" under /home becomes "/home/-x", and "/-x" if even getcwd fails.
    if (realpath(s, real)) return real;
    if (s[0] == '/') return s;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + s : std::string("/") + s;
}

// Runs a picker into a large buffer, then hands the path on only when it fits the caller's.
int run_picker(const char* const* argv, char* out, int out_size) {
    char chosen[kChosenMax];
    int r = linux_spawn_capture(argv, chosen, sizeof chosen);
    // Done before the result is looked at, so a cancelled or failed dialog leaves an empty string
    // and not an old path.
    if (out && out_size > 0) out[0] = '\0';
    if (r != 1) return r;
    // The terminator needs a byte too: a buffer of 512 takes 511 characters. The result is 0 and
    // not -1, since -1 would make the caller open another picker after the message.
    if (std::strlen(chosen) >= size_t(out_size)) {
        launcher_message_box("Select file", kPathTooLong);
        return 0;
    }
    std::memcpy(out, chosen, std::strlen(chosen) + 1);
    return 1;
}

// kdialog wants the patterns before the label: "*.bin *.md | Game (.bin, .md)".
std::string kdialog_filter(const char* const* patterns, int count, const std::string& label) {
    char pats[256];
    linux_append_patterns(pats, patterns, count);
    return cut(label.empty() ? std::string(pats) : std::string(pats) + " | " + label, 768);
}

// zenity wants the reverse order, label first, and the whole filter joined to its option as one
// argument; the 768 limit includes that prefix.
std::string zenity_filter(const char* const* patterns, int count, const std::string& label) {
    char pats[256];
    linux_append_patterns(pats, patterns, count);
    return cut("--file-filter=" + (label.empty() ? std::string(pats) : label + " | " + pats), 768);
}

}  // namespace

int linux_desktop_prefers_kdialog() {
    const char* d = std::getenv("XDG_SESSION_DESKTOP");
    // The session name wins; the current desktop is asked only when it is unset or empty.
    if (!d || !d[0]) d = std::getenv("XDG_CURRENT_DESKTOP");
    if (!d) return 0;
    // Substrings are matched because XDG_CURRENT_DESKTOP may hold several names joined by colons.
    return contains_ci(d, "KDE") || contains_ci(d, "plasma") || contains_ci(d, "LXQt");
}

void linux_append_patterns(char buf[256], const char* const* patterns, int count) {
    size_t len = 0;
    buf[0] = '\0';
    for (int i = 0; patterns && i < count; ++i) {
        const char* p = patterns[i];
        if (!p || !p[0]) continue;
        size_t n = std::strlen(p), sep = len ? 1 : 0;
        // Keeps one byte for the terminator and drops a pattern that does not fit whole, since a
        // cut one would match other files. The copy below takes the terminator along, so the
        // buffer is a valid string after each round.
        if (len + sep + n >= 256) break;
        if (sep) buf[len++] = ' ';
        std::memcpy(buf + len, p, n + 1);
        len += n;
    }
    // With nothing usable, null patterns included, the filter matches every name.
    if (len == 0) std::memcpy(buf, "*", 2);
}

int linux_pick_open_kdialog(const char* title, const char* const* patterns, int count, const char* filter_label,
                            char* out, int out_size) {
    std::string start = absolute_folder(".");
    std::string filter = kdialog_filter(patterns, count, filter_label ? filter_label : "");
    std::string t = cut(or_default(title, "Select file"), 512);
    // The list only borrows its strings, so start, filter and t must live until run_picker
    // returns.
    const char* argv[] = {"kdialog", "--getopenfilename", start.c_str(), filter.c_str(), "--title", t.c_str(), nullptr};
    return run_picker(argv, out, out_size);
}

int linux_pick_open_zenity(const char* title, const char* const* patterns, int count, const char* filter_label,
                           char* out, int out_size) {
    std::string t = cut(std::string("--title=") + or_default(title, "Select file"), 640);
    std::string filter = zenity_filter(patterns, count, filter_label ? filter_label : "");
    // The list ends at its first null: with patterns it stops after the filter, without them the
    // "All files" entry is added.
    const char* argv[] = {"zenity", "--file-selection", t.c_str(), filter.c_str(),
                          count > 0 ? nullptr : "--file-filter=All files | *", nullptr};
    return run_picker(argv, out, out_size);
}

int launcher_try_pick_file(const char* title, const char* const* patterns, int count, const char* filter_label,
                           char* out, int out_size) {
    if (out && out_size > 0) out[0] = '\0';
    // From here a count above 0 also means patterns is not null, which the type check relies on.
    if (!patterns) count = 0;
    const std::string label = picker_label(patterns, count, filter_label);
    const bool have_k = linux_have_cmd("kdialog"), have_z = linux_have_cmd("zenity");
    // Stays -1 when neither program is installed, which sends the caller to its own browser.
    int r = -1;
    bool tried_k = false;
    if (linux_desktop_prefers_kdialog() && have_k) {
        tried_k = true;
        r = linux_pick_open_kdialog(title, patterns, count, label.c_str(), out, out_size);
    }
    // Only a negative result moves on. A cancel is 0 and must not bring up a second dialog;
    // tried_k keeps kdialog from being run twice.
    if (r < 0 && have_z) r = linux_pick_open_zenity(title, patterns, count, label.c_str(), out, out_size);
    if (r < 0 && have_k && !tried_k) r = linux_pick_open_kdialog(title, patterns, count, label.c_str(), out, out_size);
    // A dialog's filter does not bind the user, so the choice is checked again. Without patterns
    // any file is taken.
    if (r == 1 && count > 0 && !type_accepted(out, patterns, count)) {
        std::string text = "This file type is not supported here.\nChoose a file with one of these extensions: " +
                           extension_list(patterns, count);
        launcher_message_box(or_default(title, "Select file"), text.c_str());
        // The refused path is wiped, so a caller that looks only at the buffer sees no choice.
        out[0] = '\0';
        return 0;
    }
    return r;
}

int linux_pick_save_zenity(const char* title, const char* const* patterns, int count, const char* filter_label) {
    std::string t = cut(std::string("--title=") + or_default(title, "Save file"), 640);
    std::string filter = zenity_filter(patterns, count, filter_label ? filter_label : "");
    const char* argv[] = {"zenity", "--file-selection", "--save", "--confirm-overwrite", t.c_str(), filter.c_str(),
                          count > 0 ? nullptr : "--file-filter=All files | *", nullptr};
    // g_pick_buf is shared by the save and folder pickers and cleared on each run, so a path must
    // be used or copied before the next one.
    return run_picker(argv, g_pick_buf, sizeof g_pick_buf);
}

int linux_pick_save_kdialog(const char* title, const char* const* patterns, int count, const char* filter_label) {
    std::string start = absolute_folder(".");
    std::string filter = kdialog_filter(patterns, count, filter_label ? filter_label : "");
    std::string t = cut(or_default(title, "Save file"), 512);
    const char* argv[] = {"kdialog", "--getsavefilename", start.c_str(), filter.c_str(), "--title", t.c_str(), nullptr};
    return run_picker(argv, g_pick_buf, sizeof g_pick_buf);
}

int linux_pick_folder_zenity(const char* title, const char* start) {
    std::string t = cut(std::string("--title=") + or_default(title, "Select folder"), 640);
    // The trailing slash makes zenity open inside the folder instead of selecting it in its
    // parent. Joined to the option, a start that begins with a dash is not read as another option.
    std::string f = cut(std::string("--filename=") + or_default(start, ".") + "/", 4200);
    const char* argv[] = {"zenity", "--file-selection", "--directory", t.c_str(), f.c_str(), nullptr};
    return run_picker(argv, g_pick_buf, sizeof g_pick_buf);
}

int linux_pick_folder_kdialog(const char* title, const char* start) {
    // A null or empty start becomes the working folder.
    std::string s = cut(absolute_folder(start), 4096);
    std::string t = cut(or_default(title, "Select folder"), 512);
    const char* argv[] = {"kdialog", "--getexistingdirectory", s.c_str(), "--title", t.c_str(), nullptr};
    return run_picker(argv, g_pick_buf, sizeof g_pick_buf);
}
