// WYX_SCRIPT: parsing and one command per step.
#include "launcher/script_driver.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/platform.h"
#include "launcher/prep_worker.h"
#include "launcher/script_host_commands.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/mod_pages.h"
#include "video/png_writer.h"

namespace {

// Runs a semicolon-separated script, one command per step at most, by pushing SDL events or
// changing the launcher model. Loading cuts the text in place into a command table; each step then
// releases a held key, honours pending waits and runs the next command. A command that cannot do
// its work records a refusal, which ends the script and marks it failed. While a script is loaded,
// mouse events from other sources are reported as droppable. All state is global and has no lock.
char g_script[2048];
// Pointers into g_script, so they last only until the next load clears that buffer.
const char* g_cmds[kScriptMaxCommands];
int g_cmd_count = 0;
// The next command to run. A command that has to wait steps it back by one to be run again.
int g_cmd_index = 0;
int g_wait_frames = 0;
// Set after a play request until the game starts or its preparation ends without a start.
bool g_wait_play = false;
// Stays true after the last command; only a new load changes it.
bool g_active = false;
bool s_failed = false;  // the last script was refused whole or stopped at a step that was refused
SDL_Keycode s_key_up_pending = SDLK_UNKNOWN;  // this ImGui misses a down and up in one frame
LauncherPlayHandler s_play = nullptr;
LauncherNetplayHandler s_netplay = nullptr;
// The last position noted for the script's pointer; negative until one is noted.
float s_pointer_x = -1.0f, s_pointer_y = -1.0f;

// Why the step being run cannot do what it names; the script stops there and the run ends with 2.
std::string s_refusal;

// Keeps the first reason, so a general message added later cannot hide the specific one.
void refuse(const std::string& why) {
    if (s_refusal.empty()) s_refusal = why;
}

constexpr int kWaitFramesMax = 360000;  // 100 minutes at 60 frames a second
constexpr long kCoordinateMax = 65535;

// Whole numbers separated by ',' (at least min, at most max of them), each plain decimal with an
// optional '-' and within its [lo, hi]; false for anything else, blanks and trailing text included.
struct NumberRange {
    long lo, hi;
};
// "12,-5" with two ranges gives 12 and -5, while "12,", "+5" and "1 ,2" fail. Values are stored as
// they are read, so out may be partly written when this returns false; ranges and out need room
// for max entries.
bool script_numbers(const char* text, int min, int max, const NumberRange* ranges, long* out, int* count) {
    int n = 0;
    const char* at = text;
    for (;;) {
        if (n >= max) return false;
        const char* start = at;
        const bool negative = *at == '-';
        if (negative) ++at;
        long v = 0;
        int digits = 0;
        for (; *at >= '0' && *at <= '9'; ++at, ++digits) {
            // Nine digits at most, so the value fits a 32-bit long and the arithmetic cannot
            // overflow.
            if (digits >= 9) return false;
            v = v * 10 + (*at - '0');
        }
        if (!digits || at - start > 10) return false;
        if (negative) v = -v;
        if (v < ranges[n].lo || v > ranges[n].hi) return false;
        out[n++] = v;
        if (!*at) break;
        if (*at != ',') return false;
        ++at;
    }
    if (n < min) return false;
    if (count) *count = n;
    return true;
}

// One whole number in [lo, hi], or a refusal naming the command and the range.
bool script_number(const char* command, const char* text, long lo, long hi, long* out) {
    const NumberRange r{lo, hi};
    if (script_numbers(text, 1, 1, &r, out, nullptr)) return true;
    refuse(std::string(command) + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
           ", not '" + text + "'");
    return false;
}

constexpr int kPadInstance = 42;  // the synthetic controller of "padbutton:" and "padaxis:"
constexpr Uint32 kScriptMouse = 0x5c417u;  // the mouse of "click:", neither the display's (0) nor touch

// 0 when there is no window, which SDL does not use as a window's id.
Uint32 window_id(const LauncherPlatform* p) { return p->window ? SDL_GetWindowID(p->window) : 0; }

// The scancode is filled in from the key, so code that reads either field sees the same key.
void push_key(const LauncherPlatform* p, SDL_Keycode key, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = window_id(p);
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = key;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&ev);
}

// Pushes a move, a press and a release, in that order, so the pointer is already over the target
// when the button goes down. Coordinates are in the units of SDL's window events; the button
// defaults to 1, the left one.
void cmd_click(const LauncherPlatform* p, const char* arg) {
    static const NumberRange kRanges[] = {{0, kCoordinateMax}, {0, kCoordinateMax}, {1, 5}};
    long v[3] = {0, 0, 1};
    if (!script_numbers(arg, 2, 3, kRanges, v, nullptr)) {
        refuse(std::string("click takes X,Y or X,Y,BUTTON (0 to ") + std::to_string(kCoordinateMax) +
               ", button 1 to 5), not '" + arg + "'");
        return;
    }
    const int x = int(v[0]), y = int(v[1]), b = int(v[2]);
    // A hidden window has no place on the screen, so the real pointer is left alone and only the
    // events are sent.
    if (p->window && !(SDL_GetWindowFlags(p->window) & SDL_WINDOW_HIDDEN)) SDL_WarpMouseInWindow(p->window, x, y);
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = window_id(p);
    ev.motion.which = kScriptMouse;
    ev.motion.x = x;
    ev.motion.y = y;
    SDL_PushEvent(&ev);
    for (bool down : {true, false}) {
        SDL_Event bev{};
        bev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        bev.button.windowID = window_id(p);
        // This id is what lets the event past launcher_script_drops_event.
        bev.button.which = kScriptMouse;
        bev.button.button = Uint8(b);
        bev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        bev.button.clicks = 1;
        bev.button.x = x;
        bev.button.y = y;
        SDL_PushEvent(&bev);
    }
}

// Sends only the press; the release goes out at the start of the next step. An unknown name is
// logged and the script goes on.
void cmd_key(const LauncherPlatform* p, const char* name) {
    SDL_Keycode key = std::strcmp(name, "escape") == 0 ? SDLK_ESCAPE : SDL_GetKeyFromName(name);
    if (key == SDLK_UNKNOWN) {
        std::fprintf(stderr, "[dbg] unknown key: %s\n", name);
        return;
    }
    push_key(p, key, true);
    s_key_up_pending = key;
}

void cmd_text(const LauncherPlatform* p, const char* text) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = window_id(p);
    // SDL's text event holds 32 bytes with the terminator, so a longer text is cut to 31 bytes.
    std::snprintf(ev.text.text, sizeof ev.text.text, "%s", text);
    SDL_PushEvent(&ev);
}

// A positive whole number of at most nine digits; end gets what follows it.
int size_part(const char* text, const char** end) {
    // The count goes one past nine, so that a ten-digit number is told apart and yields 0, the
    // same result as no digits at all.
    int v = 0, digits = 0;
    for (; *text >= '0' && *text <= '9' && digits < 10; ++text, ++digits)
        if (digits < 9) v = v * 10 + (*text - '0');
    *end = text;
    return digits >= 1 && digits <= 9 ? v : 0;
}

void cmd_size(LauncherPlatform* p, const char* arg) {
    const char* at = arg;
    const int w = size_part(at, &at);
    // For "1280x720" the first part stops at the x and the second at the end of the text. Anything
    // left over, as in "1280x720p", is caught by the check on *at.
    const int h = *at == 'x' ? size_part(at + 1, &at) : 0;
    if (w <= 0 || h <= 0 || *at) {
        std::fprintf(stderr, "[dbg] size:%s refused: not WIDTHxHEIGHT\n", arg);
        refuse(std::string("size takes WIDTHxHEIGHT, not '") + arg + "'");
        return;
    }
    // Without a window a well-formed size is accepted and does nothing.
    if (!p->window) return;
    int max_w = 0, max_h = 0;
    launcher_platform_size_limit(p, &max_w, &max_h);
    if (w > max_w || h > max_h) {
        std::fprintf(stderr, "[dbg] size:%s refused: the window can be at most %dx%d\n", arg, max_w, max_h);
        refuse("the window can be at most " + std::to_string(max_w) + "x" + std::to_string(max_h));
        return;
    }
    int min_w = 0, min_h = 0;
    launcher_platform_min_size(&min_w, &min_h);
    if (w < min_w || h < min_h) {
        std::fprintf(stderr, "[dbg] size:%s refused: the window is at least %dx%d\n", arg, min_w, min_h);
        refuse("the window is at least " + std::to_string(min_w) + "x" + std::to_string(min_h));
        return;
    }
    SDL_SetWindowSize(p->window, w, h);
    // The stored window metrics must follow the new size before anything uses them, such as a
    // screenshot or an item click.
    launcher_platform_refresh_metrics(p);
}

// Reads the current GL framebuffer, so a GL context must be current. The size is that of the
// drawable, which can differ from the window's size on a scaled display.
void cmd_shot(const LauncherPlatform* p, const char* path) {
    const int w = p->drawable_width, h = p->drawable_height;
    bool ok = w > 0 && h > 0;
    if (ok) {
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint32_t> argb(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            // GL's first row is the bottom one: with h 600, output row 0 is taken from row 599.
            const uint8_t* src = rgba.data() + size_t(h - 1 - y) * size_t(w) * 4;  // bottom-up
            for (int x = 0; x < w; ++x, src += 4)
                argb[size_t(y) * size_t(w) + size_t(x)] = 0xff000000u | uint32_t(src[0]) << 16 | uint32_t(src[1]) << 8 | src[2];
        }
        ok = vp_png_write_argb(path, argb.data(), w, h, w) == 0;
    }
    if (ok) std::fprintf(stderr, "[dbg] shot -> %s (%dx%d)\n", path, w, h);
    else {
        std::fprintf(stderr, "[dbg] shot FAILED -> %s\n", path);
        refuse(w > 0 && h > 0 ? std::string("the screenshot could not be written to '") + path + "'"
                              : std::string("there is no picture to take"));
    }
}

// Press and release are queued in the same step; unlike a key, the release does not wait for the
// next one.
void cmd_pad_button(const char* arg) {
    long b = 0;
    if (!script_number("padbutton", arg, 0, 31, &b)) return;
    for (bool down : {true, false}) {
        SDL_Event ev{};
        ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.which = kPadInstance;
        ev.cbutton.button = Uint8(b);
        ev.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&ev);
    }
}

// Sends a single motion event. Nothing here returns the axis to rest, so a script that needs that
// must send the value 0 itself.
void cmd_pad_axis(const char* arg) {
    static const NumberRange kRanges[] = {{0, 5}, {-32768, 32767}};
    long n[2] = {};
    if (!script_numbers(arg, 2, 2, kRanges, n, nullptr)) {
        refuse(std::string("padaxis takes AXIS,VALUE (axis 0 to 5, value -32768 to 32767), not '") + arg + "'");
        return;
    }
    const long a = n[0], v = n[1];
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERAXISMOTION;
    ev.caxis.which = kPadInstance;
    ev.caxis.axis = Uint8(a);
    ev.caxis.value = Sint16(v);
    SDL_PushEvent(&ev);
}

// "item:NAME" prints a named control's rectangle (logical units); "clickitem:NAME" clicks its centre.
void cmd_item(const char* name) {
    ShimRect r;
    if (!shim_item_rect(name, &r)) {
        std::fprintf(stderr, "[dbg] item %s not found\n", name);
        refuse(std::string("no control is named '") + name + "'");
        return;
    }
    std::fprintf(stderr, "[dbg] item %s %d %d %d %d\n", name, int(std::lround(r.x)), int(std::lround(r.y)),
                 int(std::lround(r.w)), int(std::lround(r.h)));
}

// "clipboard": the system clipboard as SDL reads it, one line with newlines and backslashes escaped.
void cmd_clipboard() {
    char* text = SDL_GetClipboardText();
    std::string line;
    // Backslashes are doubled so that a real newline, printed as \n, differs from a backslash
    // followed by an n in the text.
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\n')
            line += "\\n";
        else if (*c == '\\')
            line += "\\\\";
        else
            line += *c;
    }
    SDL_free(text);
    std::fprintf(stderr, "[dbg] clipboard %s\n", line.c_str());
}

// "absent:NAME": the check that a control is not drawn; one that is drawn stops the script.
void cmd_absent(const char* name) {
    ShimRect r;
    if (shim_item_rect(name, &r)) {
        refuse(std::string("the control '") + name + "' is drawn");
        return;
    }
    // The same line that a failed lookup prints elsewhere, but here it means success and the
    // script goes on.
    std::fprintf(stderr, "[dbg] item %s not found\n", name);
}

void cmd_click_item(const LauncherPlatform* p, const char* name) {
    ShimRect r;
    if (!shim_item_rect(name, &r)) {
        std::fprintf(stderr, "[dbg] item %s not found\n", name);
        refuse(std::string("no control is named '") + name + "'");
        return;
    }
    // Item rectangles are in logical units and clicks in event units. An item at x 100 with width
    // 50 and scale 2 is clicked at (100 + 25) * 2 = 250.
    const float k = p->event_scale > 0.0f ? p->event_scale : 1.0f;
    char arg[64];
    std::snprintf(arg, sizeof arg, "%d,%d", int((r.x + r.w / 2) * k), int((r.y + r.h / 2) * k));
    // The text goes through the usual click parser, so a centre outside its coordinate range is
    // refused there.
    cmd_click(p, arg);
}

struct ViewName {
    const char* name;
    int view;
};
// The names scripts use for the views; they are matched exactly, including case.
const ViewName kViews[] = {{"dashboard", kViewDashboard}, {"settings", kViewSettings},
                           {"controller", kViewController}, {"netplay", kViewLobbyBrowser},
                           {"mods", kViewMods}, {"assist_tools", kViewAssist}, {"credits", kViewCredits},
                           {"lobby", kViewLobbyRoom}, {"netplay_mode", kViewNetplayMode},
                           {"custom_content", kViewCustomContent}};

void cmd_view(LauncherModel* m, const char* name) {
    for (const ViewName& v : kViews)
        if (std::strcmp(name, v.name) == 0) {
            if (v.view == kViewLobbyBrowser) m->lobby_browser_opened = 0;  // leaves the lobby state
            launcher_model_set_view(m, v.view);
            return;
        }
    refuse(std::string("no view is named '") + name + "'");
}

// Commands that only input, waiting and screenshots are: they also run while a job owns the screen.
bool runs_without_model(const std::string& name) {
    return name == "size" || name == "click" || name == "item" || name == "absent" || name == "clickitem" ||
           name == "key" || name == "text" || name == "wait" || name == "shot" || name == "clipboard" || name == "quit";
}

// "mod-select:" N: the package the next mod commands work on, the mod pages' own selection.
void cmd_mod_select(LauncherModel* m, const char* arg) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    const int n = p && p->package_count ? p->package_count(p->user_data) : 0;
    // With no packages the range would be 0 to -1, so the count is tested before the text is
    // parsed.
    const NumberRange range{0, n - 1};
    long i = 0;
    if (!n || !script_numbers(arg, 1, 1, &range, &i, nullptr)) {
        std::fprintf(stderr, "[dbg] mod-select: no mod package %s\n", arg);
        refuse(std::string("no mod package ") + arg);
        return;
    }
    m->mod_package_selected = int(i);
}

// Asks the provider anew each time, as the stored selection may no longer match its list. An entry
// without an id counts as none.
bool selected_package(const LauncherModel* m, VantorLauncherCModPackage* out) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p || !p->package_get) return false;
    std::memset(out, 0, sizeof *out);
    if (!p->package_get(p->user_data, m->mod_package_selected, out)) return false;
    out->id[sizeof out->id - 1] = '\0';
    return out->id[0] != '\0';
}

// Gives null for both a missing and an empty message, so callers have one case to test before
// falling back.
const char* provider_error(const VantorLauncherCModProvider* p) {
    const char* e = p && p->last_error ? p->last_error(p->user_data) : nullptr;
    return e && *e ? e : nullptr;
}

// "mod-option:" key ":" value on the selected package.
void cmd_mod_option(LauncherModel* m, const char* arg) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    const char* colon = std::strchr(arg, ':');
    // Split at the first colon, so the value may contain more of them: "a:b:c" sets a to "b:c".
    const std::string key = colon ? std::string(arg, size_t(colon - arg)) : std::string();
    VantorLauncherCModPackage pkg;
    // The tests run left to right, and a non-empty key proves that colon is not null before colon
    // + 1 is used. A rejected option is logged and does not stop the script.
    const bool ok = !key.empty() && key.size() <= 95 && p && p->set_package_option && selected_package(m, &pkg) &&
                    p->set_package_option(p->user_data, pkg.id, key.c_str(), colon + 1);
    if (!ok) {
        const char* e = provider_error(p);
        std::fprintf(stderr, "Launcher script: mod option rejected: %s\n", e ? e : arg);
    }
}

// The feature of the selected package that holds the resource, or false.
bool find_resource_feature(const LauncherModel* m, const char* package_id, const std::string& resource_id,
                           std::string* feature_id) {
    // The caller must have checked that the provider exists. Entries that cannot be read are
    // skipped, and the first feature that holds the resource wins.
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p->features || !p->feature_get || !p->resource_count || !p->resource_get) return false;
    const int n = p->features(p->user_data);
    for (int f = 0; f < n; ++f) {
        VantorLauncherCModFeature feature;
        std::memset(&feature, 0, sizeof feature);
        if (!p->feature_get(p->user_data, f, &feature)) continue;
        // Ended by force before the comparisons below, which read up to a terminator.
        feature.id[sizeof feature.id - 1] = feature.package_id[sizeof feature.package_id - 1] = '\0';
        if (std::strcmp(feature.package_id, package_id) != 0 || !feature.id[0]) continue;
        const int k = p->resource_count(p->user_data, package_id, feature.id);
        for (int r = 0; r < k; ++r) {
            VantorLauncherCModResource res;
            std::memset(&res, 0, sizeof res);
            if (!p->resource_get(p->user_data, package_id, feature.id, r, &res)) continue;
            res.id[sizeof res.id - 1] = '\0';
            if (resource_id == res.id) {
                *feature_id = feature.id;
                return true;
            }
        }
    }
    return false;
}

// "resource-import:" resource id ":" path: the selected package's resource file imported on the
// preparation worker over the game image in use, as the mod pages' resource pick does.
void cmd_resource_import(LauncherModel* m, const char* arg) {
    const VantorLauncherCModProvider* p = m->host.mod_provider;
    if (!p || !p->import_resource) {
        std::fprintf(stderr, "[dbg] resource-import: the mod provider cannot import resources\n");
        return;
    }
    // Only one preparation job runs at a time. This and the other early exits leave a message or a
    // log line, and the script goes on to its next command.
    if (m->prep_busy) {
        launcher_mod_set_message(m, "Another import is running; try again when it finishes.");
        return;
    }
    const char* game = launcher_model_effective_rom_path(m);
    if (!game || !*game) {
        launcher_mod_set_message(m, "Select your game image before importing content.");
        return;
    }
    const char* colon = std::strchr(arg, ':');
    // Only the first colon separates, so a path such as C:/x keeps its own.
    const std::string resource = colon ? std::string(arg, size_t(colon - arg)) : std::string();
    VantorLauncherCModPackage pkg;
    std::string feature;
    if (resource.empty() || resource.size() > 95 || !selected_package(m, &pkg) ||
        !find_resource_feature(m, pkg.id, resource, &feature)) {
        launcher_mod_set_message(m, "The selected resource path is too long or invalid.");
        return;
    }
    // The call starts a job and does not wait for it; a script that needs the result follows it
    // with "wait-ready".
    launcher_model_start_resource_import(m, pkg.id, feature.c_str(), resource.c_str(), colon + 1, game);
}

// "dlc:" one file, "dlcs:" several separated by '|'.
void cmd_dlcs(LauncherModel* m, const char* arg, bool several) {
    std::vector<std::string> parts;
    std::string rest = arg;
    if (several) {
        for (size_t at = 0;;) {
            size_t bar = rest.find('|', at);
            // "a|b" gives two parts. Empty parts are kept, so "a||b" passes an empty path in the
            // middle.
            parts.push_back(rest.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
    } else {
        parts.push_back(rest);
    }
    std::vector<const char*> paths;
    // Taken only once parts is complete, since a growing vector would move the strings and leave
    // these pointers dangling. They end with this function.
    for (const std::string& p : parts) paths.push_back(p.c_str());
    launcher_model_import_dlcs(m, paths.data(), paths.size());
}

// A keyboard (pad false) or gamepad binding capture of the current player's button N.
void cmd_capture(LauncherModel* m, const char* arg, bool pad) {
    // Rows are the profile's buttons followed by the host's extra actions, limited to
    // kLauncherButtons; without a profile 12 buttons are assumed. With 12 buttons and 2 extra
    // actions the last row is 13.
    const int rows = std::min((m->profile ? m->profile->button_count : 12) + m->host.extra_action_count, kLauncherButtons);
    const NumberRange ranges[] = {{0, rows - 1}, {0, 1}};
    long v[2] = {0, 0};
    if (rows <= 0 || !script_numbers(arg, 1, 2, ranges, v, nullptr)) {
        refuse(std::string(pad ? "cappad" : "capbtn") + " takes ROW or ROW,SLOT (row 0 to " + std::to_string(rows - 1) +
               ", slot 0 or 1), not '" + arg + "'");
        return;
    }
    const int row = int(v[0]), slot = int(v[1]);
    // Each mode flag is written, not only those that are on, so nothing of an earlier capture
    // changes this one.
    m->capture_active = 1;
    m->capture_row = row;
    m->capture_slot = pad && slot == 1 ? 1 : 0;
    m->capture_pad = pad;
    m->capture_armed = 1;
    m->capture_shortcut = 0;
    m->capture_map_all = 0;
    m->capture_wait_release = 0;
}

void cmd_capture_hotkey(LauncherModel* m, const char* arg) {
    long i = 0;
    if (!script_number("caphk", arg, 0, 20, &i)) return;
    m->capture_hotkey = 1;
    m->capture_hotkey_index = int(i);
}

}  // namespace

// Without a handler, "play" counts as refused and fails the script; "netplay" does the same.
void launcher_script_set_play_handler(LauncherPlayHandler h) { s_play = h; }
void launcher_script_set_netplay_handler(LauncherNetplayHandler h) { s_netplay = h; }

// Keeps a person's mouse from disturbing the run; keyboard and controller events pass. Because
// g_active outlasts the last command, the filter stays on until another script is loaded.
bool launcher_script_drops_event(const SDL_Event* ev) {
    if (!g_active) return false;
    switch (ev->type) {
    case SDL_MOUSEMOTION: return ev->motion.which != kScriptMouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return ev->button.which != kScriptMouse;
    case SDL_MOUSEWHEEL: return true;  // the script has no wheel
    default: return false;
    }
}

void launcher_script_pointer(float* x, float* y) {
    *x = s_pointer_x;
    *y = s_pointer_y;
}
void launcher_script_note_pointer(float x, float y) {
    s_pointer_x = x;
    s_pointer_y = y;
}

void launcher_script_load() { launcher_script_load_text(std::getenv("WYX_SCRIPT")); }

// Starts from a clean state every time, so a null or empty text simply unloads the script. The
// text must not lie in g_script, which is cleared before it is read.
void launcher_script_load_text(const char* v) {
    std::memset(g_script, 0, sizeof g_script);
    g_cmd_count = g_cmd_index = g_wait_frames = 0;
    g_wait_play = g_active = s_failed = false;
    s_key_up_pending = SDLK_UNKNOWN;
    s_refusal.clear();
    if (!v || !*v) return;
    // A script that does not fit is refused whole and ends the run at its first step, never cut
    // (a lost final quit would leave the launcher waiting for a person).
    const size_t length = std::strlen(v);
    // Equal length is refused too, as the terminator needs the last byte.
    if (length >= sizeof g_script) {
        std::fprintf(stderr, "[dbg] script refused: %zu characters, at most %zu\n", length, sizeof g_script - 1);
        // Active with no commands: the next step finds nothing left and ends the run, and the
        // failed flag tells why.
        g_active = s_failed = true;
        return;
    }
    std::memcpy(g_script, v, length + 1);
    char* save = nullptr;
    int found = 0;
    // Runs of semicolons yield no empty commands. Only leading spaces are removed; "wait:5 " keeps
    // its trailing blank and is refused when it runs.
    for (char* piece = strtok_r(g_script, ";", &save); piece; piece = strtok_r(nullptr, ";", &save)) {
        while (*piece == ' ') ++piece;
        if (!*piece) continue;
        if (found < kScriptMaxCommands) g_cmds[found] = piece;
        // Counting goes on past the limit, without storing, so that the message can give the true
        // total.
        ++found;
    }
    if (found > kScriptMaxCommands) {
        std::fprintf(stderr, "[dbg] script refused: %d commands, at most %d\n", found, kScriptMaxCommands);
        g_active = s_failed = true;
        return;
    }
    g_cmd_count = found;
    g_active = g_cmd_count > 0;
    if (g_active) std::fprintf(stderr, "[dbg] script: %d commands\n", g_cmd_count);
}

bool launcher_script_active() { return g_active; }
bool launcher_script_failed() { return s_failed; }

// Must be called when the game starts. Otherwise the next step that sees launch_state back at 0
// takes the play request for a failed one.
void launcher_script_play_started() {
    if (g_active) g_wait_play = false;
}

namespace {

// Returns true when the run is over, through quit, a failure or the end of the commands, and false
// when it should be called again. At most one command runs per call.
bool step_once(LauncherPlatform* p, LauncherModel* m) {
    // Comes before all the waits, so a key is not held down while the script waits for something
    // else.
    if (s_key_up_pending != SDLK_UNKNOWN) {
        push_key(p, s_key_up_pending, false);
        s_key_up_pending = SDLK_UNKNOWN;
    }
    if (m) {
        // An action the launcher has yet to carry out holds the script, and frame waits do not
        // count down meanwhile.
        if (m->action != kActionNone) return false;
        if (g_wait_play) {
            // A launch still being prepared keeps waiting. Back at 0 with the flag still set, it
            // ended without a start, which fails the script.
            if (m->launch_state != 0) return false;
            g_wait_play = false;
            std::fprintf(stderr, "[dbg] Play preparation refused: %s\n", m->mod_status);
            s_failed = true;
            return true;
        }
    } else if (g_wait_play) {
        // Without a model the outcome of the launch cannot be read, so the wait goes on.
        return false;
    }
    // After "wait:2" the next two calls only count down, and the third runs the following command.
    if (g_wait_frames > 0) {
        --g_wait_frames;
        return false;
    }
    if (g_cmd_index >= g_cmd_count) return true;

    const char* cmd = g_cmds[g_cmd_index];
    const char* colon = std::strchr(cmd, ':');
    // Only the first colon ends the name; the argument keeps the rest, further colons included.
    std::string name = colon ? std::string(cmd, size_t(colon - cmd)) : std::string(cmd);
    const char* arg = colon ? colon + 1 : "";
    // The index has not moved yet, so the same command is tried again when a model is there.
    if (!m && !runs_without_model(name)) return false;
    // Moved before the command runs, so the index also serves as the step number, counted from 1,
    // in the stop message.
    ++g_cmd_index;
    s_refusal.clear();
    long n = 0;

    if (name == "size") cmd_size(p, arg);
    else if (name == "click") cmd_click(p, arg);
    else if (name == "key") cmd_key(p, arg);
    else if (name == "text") cmd_text(p, arg);
    else if (name == "wait") {
        if (script_number("wait", arg, 0, kWaitFramesMax, &n)) g_wait_frames = int(n);
    }
    else if (name == "shot") cmd_shot(p, arg);
    else if (name == "item") cmd_item(arg);
    else if (name == "absent") cmd_absent(arg);
    else if (name == "clickitem") cmd_click_item(p, arg);
    else if (name == "clipboard") cmd_clipboard();
    else if (name == "quit") return true;
    else if (name == "view") cmd_view(m, arg);
    else if (name == "play") {
        if (s_play && s_play(m)) {
            // When the handler has already set the play action there is no preparation left to
            // wait for.
            if (m->action != kActionPlay) g_wait_play = true;
            std::fputs("[dbg] Play requested through the normal button action\n", stderr);
        } else {
            std::fputs("[dbg] Play refused by the normal launch gate\n", stderr);
            s_failed = true;
            return true;
        }
    } else if (name == "netplay") {
        const int r = s_netplay ? s_netplay(m, arg) : -1;
        // The handler's result steers the script: 0 repeats the command at the next step, a
        // negative value fails the run, and a positive one moves on.
        if (r == 0) --g_cmd_index;  // again next step
        if (r < 0) {
            std::fprintf(stderr, "[dbg] netplay command refused: %s\n", arg);
            s_failed = true;
            return true;
        }
    } else if (name == "wait-ready") {
        // Holds here while a preparation job runs or import_status is 1, looking once per step.
        if (m->prep_busy || m->import_status == 1) --g_cmd_index;  // again next step
    } else if (name == "media") {
        // For a game without discs the command is passed over and is not an error.
        if (m->disc_count > 0 || (m->profile && m->profile->disc_based)) launcher_model_start_prepare_disc(m, arg);
    } else if (name == "dlc") cmd_dlcs(m, arg, false);
    else if (name == "dlcs") cmd_dlcs(m, arg, true);
    else if (name == "disc") {
        if (script_number("disc", arg, 0, kLauncherDiscs - 1, &n)) launcher_model_select_disc(m, int(n));
    }
    else if (name == "mod-select") cmd_mod_select(m, arg);
    else if (name == "mod-option") cmd_mod_option(m, arg);
    else if (name == "resource-import") cmd_resource_import(m, arg);
    else if (name == "player") {
        if (script_number("player", arg, 0, 7, &n)) m->selected_player = int(n);
    } else if (name == "tab") {
        if (script_number("tab", arg, 0, 7, &n)) m->player_tab = int(n);
    }
    else if (name == "padbutton") cmd_pad_button(arg);
    else if (name == "padaxis") cmd_pad_axis(arg);
    else if (name == "capbtn") cmd_capture(m, arg, false);
    else if (name == "cappad") cmd_capture(m, arg, true);
    else if (name == "caphk") cmd_capture_hotkey(m, arg);
    else if (!launcher_script_host_command(m, name, arg, &s_refusal)) {
        std::fprintf(stderr, "[dbg] unknown command: %s\n", cmd);
        refuse("no such command");
    }
    // The one place where a refusal from any command ends the run; it was cleared before the
    // command, so it belongs to this step.
    if (s_refusal.empty()) return false;
    std::fprintf(stderr, "[dbg] script stopped at step %d (%s): %s\n", g_cmd_index, cmd, s_refusal.c_str());
    s_failed = true;
    return true;
}

}  // namespace

// Gives false when no script is loaded, so an ordinary run is never ended from here.
bool launcher_debug_step_impl(LauncherPlatform* p, LauncherModel* m) {
    if (!g_active) return false;
    const bool done = step_once(p, m);
    // The lobby's match never starts once the launcher leaves for the game, so its wait goes.
    if (m && m->action == kActionPlay) {
        g_wait_play = false;
        // Compared as the whole command text, so other netplay commands stay. A wait that was just
        // stepped back for another try is at this index as well, and is skipped too.
        if (g_cmd_index < g_cmd_count && !std::strcmp(g_cmds[g_cmd_index], "netplay:wait-start")) ++g_cmd_index;
    }
    return done;
}
