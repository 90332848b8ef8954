// Serving a pick request: the desktop's dialog program when one can run, else the built-in browser.
#include <utility>

#include "launcher/child_process.h"
#include "launcher/file_pickers.h"
#include "launcher/services.h"
#include "launcher/ui/pickers/pickers.h"

// Shared by each native pick here: on_pick receives a pointer to this buffer, and the next request
// overwrites it, so a callback that needs the path later must copy it.
char g_pick_buf[1024] = {};
// Set when a native dialog was due but gave neither a choice nor a cancel. ui_pick does not read
// it back, so the next request tries the native dialogs again.
bool g_native_picker_failed = false;

namespace {

// The result points into s, so s must stay alive and unchanged while the pointer is in use.
const char* or_null(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

// The save or folder dialog of the preferred program, then the other one; -1 when none answered.
template <typename K, typename Z>
int try_both(K kdialog, Z zenity) {
    // Both callables return a negative value when they could not answer. A 0 or 1 ends the search,
    // so a user who cancels one dialog is not shown the second.
    const bool have_k = linux_have_cmd("kdialog"), have_z = linux_have_cmd("zenity");
    int r = -1;
    if (linux_desktop_prefers_kdialog() && have_k) {
        r = kdialog();
        if (r < 0 && have_z) r = zenity();
    } else {
        // Also reached when kdialog is preferred but not installed. kdialog then runs if zenity is
        // absent, which leaves r at -1, or if zenity failed.
        if (have_z) r = zenity();
        if (r < 0 && have_k) r = kdialog();
    }
    return r;
}

}  // namespace

void ui_pick(LauncherModel* m, PickRequest request) {
    // kPickMany has no case in the switch below, so it goes straight to the built-in picker.
    if (request.kind == kPickMany || builtin_picker_forced() ||
        (!linux_have_cmd("zenity") && !linux_have_cmd("kdialog"))) {
        open_builtin_picker(m, std::move(request));
        return;
    }
    std::vector<const char*> pats;
    // These pointers, like title and label, borrow from request, which therefore may not be moved
    // until the dialogs have returned.
    for (const std::string& p : request.patterns) pats.push_back(p.c_str());
    const char* title = or_null(request.title);
    const char* label = or_null(request.filter_label);
    const int n = int(pats.size());
    int r = -1;
    switch (request.kind) {
        case kPickOpen: r = launcher_try_pick_file(title, pats.data(), n, label, g_pick_buf, sizeof g_pick_buf); break;
        case kPickSave:
            // Emptied first, so that the path of an earlier pick cannot be left over.
            g_pick_buf[0] = '\0';
            r = try_both([&] { return linux_pick_save_kdialog(title, pats.data(), n, label); },
                         [&] { return linux_pick_save_zenity(title, pats.data(), n, label); });
            break;
        case kPickFolder: {
            g_pick_buf[0] = '\0';
            const char* start = or_null(request.start_path);
            r = try_both([&] { return linux_pick_folder_kdialog(title, start); },
                         [&] { return linux_pick_folder_zenity(title, start); });
            break;
        }
        default: break;
    }
    if (r == 1) {
        if (request.on_pick) request.on_pick(g_pick_buf);
    } else if (r == 0) {
        // A null path tells the callback that nothing was chosen.
        if (request.on_pick) request.on_pick(nullptr);
    } else {
        g_native_picker_failed = true;
        // The request is still whole here, so the built-in picker takes over its callback as well.
        open_builtin_picker(m, std::move(request));
    }
}

void ui_pick_file(LauncherModel* m, const char* title, std::vector<std::string> patterns, const char* filter_label,
                  std::function<void(const char*)> on_pick) {
    PickRequest r;
    r.kind = kPickOpen;
    // A null title leaves the string empty, which ui_pick passes to the native dialogs as null.
    if (title) r.title = title;
    r.patterns = std::move(patterns);
    if (filter_label) r.filter_label = filter_label;
    r.on_pick = std::move(on_pick);
    ui_pick(m, std::move(r));
}

void ui_pick_save_file(LauncherModel* m, const char* title, std::vector<std::string> patterns,
                       const char* filter_label, std::function<void(const char*)> on_pick) {
    PickRequest r;
    r.kind = kPickSave;
    r.title = title ? title : "";
    r.patterns = std::move(patterns);
    if (filter_label) r.filter_label = filter_label;
    r.on_pick = std::move(on_pick);
    ui_pick(m, std::move(r));
}

void ui_pick_folder(LauncherModel* m, const char* title, std::function<void(const char*)> on_pick) {
    PickRequest r;
    r.kind = kPickFolder;
    r.title = title ? title : "";
    r.on_pick = std::move(on_pick);
    ui_pick(m, std::move(r));
}
