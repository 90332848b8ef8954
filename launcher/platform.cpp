// Opening and closing the launcher window, and its metrics.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/platform.h"

namespace {

bool hidden_for_tests() { return std::getenv("WYX_SCRIPT") && std::getenv("WYX_TEST_HIDDEN"); }

void window_borders(SDL_Window* w, int borders[4]) {
    if (SDL_GetWindowBordersSize(w, &borders[0], &borders[1], &borders[2], &borders[3]) != 0)
        borders[0] = borders[1] = borders[2] = borders[3] = 0;
}

// Step 9: the final size at the measured ui scale, inside the usable area of the window's display.
void final_placement(LauncherPlatform* p, int W, int H) {
    float s = p->ui_scale > 0.0f ? p->ui_scale : 1.0f;
    LauncherRect area;
    SDL_Rect usable;
    if (!forced_usable_bounds(&area)) {
        int display = SDL_GetWindowDisplayIndex(p->window);
        if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) {
            SDL_SetWindowSize(p->window, int(W * s), int(H * s));
            if (s != 1.0f) SDL_SetWindowPosition(p->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            launcher_platform_refresh_metrics(p);
            return;
        }
        area = {usable.x, usable.y, usable.w, usable.h};
    }
    int borders[4];
    window_borders(p->window, borders);
    LauncherPlacement pl = launcher_final_placement(W, H, s, area, borders);
    place_window(p->window, area, pl.w, pl.h, borders);
    if (pl.maximise) SDL_MaximizeWindow(p->window);
    launcher_platform_refresh_metrics(p);
}

}  // namespace

namespace {
char s_open_failure[256];                   // why the last open made no window
int s_min_w = 0, s_min_h = 0;               // the window's minimum size, once placed
bool s_caller_reports;                      // the caller prints the reason in its own line
int (*s_stop_check)();                      // the host's stop request, or null

// The failure's line, unless the caller names the reason itself: one line per refusal.
void report_failure(const char* what, const char* error) {
    if (!s_caller_reports) std::fprintf(stderr, "[launcher] %s failed: %s\n", what, error);
}
}  // namespace

const char* launcher_platform_open_failure() { return s_open_failure; }
void launcher_platform_caller_reports_failure(bool on) { s_caller_reports = on; }
void launcher_platform_set_stop_check(int (*stopped)()) { s_stop_check = stopped; }
bool launcher_platform_stop_requested() { return s_stop_check && s_stop_check(); }

bool launcher_platform_open(LauncherPlatform* p, const char* title, int W, int H) {
    s_open_failure[0] = '\0';
    std::memset(p, 0, sizeof *p);
    p->event_scale = 1.0f;
    launcher_boot_timing_mark("vui:platform_open:begin");
    SDL_SetMainReady();
    SDL_SetHint("SDL_JOYSTICK_HIDAPI_PS5", "1");
    SDL_SetHint("SDL_JOYSTICK_HIDAPI_PS5_RUMBLE", "1");
    SDL_SetHint("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        report_failure("SDL_Init", SDL_GetError());
        std::snprintf(s_open_failure, sizeof s_open_failure, "SDL_Init failed: %s", SDL_GetError());
        return false;
    }
    SDL_version v;
    SDL_GetVersion(&v);
    std::fprintf(stderr, "[launcher] SDL runtime %u.%u.%u (%s)\n", v.major, v.minor, v.patch, SDL_GetRevision());

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    int w = W, h = H;
    if (W > 0 && H > 0) {
        LauncherRect area;
        SDL_Rect usable;
        bool have = forced_usable_bounds(&area);
        if (!have && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            area = {usable.x, usable.y, usable.w, usable.h};
            have = true;
        }
        launcher_first_size(W, H, have ? &area : nullptr, &w, &h);
    }
    if (float f = launcher_forced_scale(); f > 0.0f) {
        w = int(W * f);
        h = int(H * f);
    }

    const bool hidden = hidden_for_tests();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    p->window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!p->window) {
        report_failure("SDL_CreateWindow", SDL_GetError());
        std::snprintf(s_open_failure, sizeof s_open_failure, "no window: %s", SDL_GetError());
        SDL_Quit();
        return false;
    }
    p->gl_context = SDL_GL_CreateContext(p->window);
    if (!p->gl_context) {
        report_failure("SDL_GL_CreateContext", SDL_GetError());
        std::snprintf(s_open_failure, sizeof s_open_failure, "no OpenGL 3.3 context: %s", SDL_GetError());
        SDL_DestroyWindow(p->window);
        p->window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_GL_MakeCurrent(p->window, p->gl_context);
    SDL_GL_SetSwapInterval(1);
    if (!hidden) SDL_RaiseWindow(p->window);
    launcher_platform_refresh_metrics(p);
    if (W > 0 && H > 0) final_placement(p, W, H);
    const float s = p->ui_scale > 0.0f ? p->ui_scale : 1.0f;
    s_min_w = std::min(int(kLauncherMinWidth * s), p->logical_width);
    s_min_h = std::min(int(kLauncherMinHeight * s), p->logical_height);
    SDL_SetWindowMinimumSize(p->window, s_min_w, s_min_h);
    launcher_boot_timing_mark("vui:platform_open:window+gl_ready");
    return true;
}

void launcher_platform_refresh_metrics(LauncherPlatform* p) {
    if (!p->window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(p->window, &w, &h);
    SDL_GL_GetDrawableSize(p->window, &p->drawable_width, &p->drawable_height);
    float r = (p->drawable_width >= 1 && w >= 1) ? float(p->drawable_width) / float(w) : 1.0f;
    if (r <= 1.001f) r = std::max(float(launcher_desktop_scale()), r);
    p->ui_scale = r > 0.0f ? r : 1.0f;
    const float forced = launcher_forced_scale();
    if (forced > 0.0f) p->ui_scale = forced;
    p->logical_width = w;
    p->logical_height = h;
    if (p->ui_scale > 1.0f && w >= 1 && (w == p->drawable_width || forced > 0.0f)) {
        p->logical_width = int(p->drawable_width / p->ui_scale);
        p->logical_height = int(p->drawable_height / p->ui_scale);
    }
    if (p->logical_width >= 1) p->event_scale = float(w) / float(p->logical_width);
}

void launcher_platform_size_limit(const LauncherPlatform* p, int* max_w, int* max_h) {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    int w = 0, h = 0;
    if (p->window) SDL_GetWindowSize(p->window, &w, &h);
    const float px_w = w >= 1 && p->drawable_width >= 1 ? float(p->drawable_width) / float(w) : 1.0f;
    const float px_h = h >= 1 && p->drawable_height >= 1 ? float(p->drawable_height) / float(h) : 1.0f;
    const int side_w = std::min(dims[0] > 0 ? int(dims[0]) : kLauncherWindowMax, kLauncherWindowMax);
    const int side_h = std::min(dims[1] > 0 ? int(dims[1]) : kLauncherWindowMax, kLauncherWindowMax);
    *max_w = int(float(side_w) / std::max(px_w, 1.0f));
    *max_h = int(float(side_h) / std::max(px_h, 1.0f));
}

void launcher_platform_min_size(int* min_w, int* min_h) {
    *min_w = s_min_w;
    *min_h = s_min_h;
}

void launcher_platform_close(LauncherPlatform* p) {
    s_min_w = s_min_h = 0;
    if (p->gl_context) SDL_GL_DeleteContext(p->gl_context);
    if (p->window) SDL_DestroyWindow(p->window);
    SDL_GL_ResetAttributes();
    SDL_Quit();
    std::memset(p, 0, sizeof *p);
}
