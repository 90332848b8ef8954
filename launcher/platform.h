// The launcher's window: SDL2 with an OpenGL 3.3 core context, its size in logical units and the
// desktop scale, start-up timing marks, and two queries on the launcher's open gamepads.
#pragma once
#include <SDL.h>

#include <cstdint>

struct LauncherPlatform {
    SDL_Window* window;
    SDL_GLContext gl_context;
    int32_t logical_width, logical_height;    // the GUI's size in logical units
    int32_t drawable_width, drawable_height;  // GL drawable in pixels
    float ui_scale;                           // pixels per logical unit
    float event_scale;                        // window units per logical unit
    uint8_t close_requested;                  // quit, window close or the smoke-frame limit
};

// ---- platform.cpp ----

// Opens the window and its GL context for a requested logical size; false (SDL shut down) on failure.
bool launcher_platform_open(LauncherPlatform* p, const char* title, int width, int height);
const char* launcher_platform_open_failure(); // why the last open made no window; empty after a success
void launcher_platform_caller_reports_failure(bool on); // on: a failed open prints nothing, the caller names it
// The host's stop request (a signal), asked once a pass: it closes the window like a window close.
void launcher_platform_set_stop_check(int (*stopped)());
bool launcher_platform_stop_requested();
void launcher_platform_refresh_metrics(LauncherPlatform* p);
// The largest window size the GL drawable can take, in window units: the driver's viewport limit
// and kLauncherWindowMax pixels a side, over the pixels per window unit.
constexpr int kLauncherWindowMax = 8192;
void launcher_platform_size_limit(const LauncherPlatform* p, int* max_w, int* max_h);
// The smallest window at which every page keeps its controls whole and its lists a few rows tall, in
// logical units: kLauncherMinWidth x kLauncherMinHeight at the ui scale, or the size the window
// was placed at when its display is smaller. The window cannot be made smaller; 0 x 0 before open.
constexpr int kLauncherMinWidth = 720, kLauncherMinHeight = 600;
void launcher_platform_min_size(int* min_w, int* min_h);
void launcher_platform_close(LauncherPlatform* p);

// ---- platform_geometry.cpp ----

struct LauncherRect {
    int x, y, w, h;
};

// "%dx%d" with both positive gives the area (0, 0, w, h).
bool launcher_parse_usable_bounds(const char* text, LauncherRect* out);
bool forced_usable_bounds(LauncherRect* out);  // from WYX_FORCE_USABLE_BOUNDS
// WYX_FORCE_SCALE as a factor 1 < v <= 4, or 0 when absent or out of range.
float launcher_forced_scale();
// The window's first size for a requested W x H inside the usable area (null: none known).
void launcher_first_size(int W, int H, const LauncherRect* area, int* out_w, int* out_h);

struct LauncherPlacement {
    int w, h;
    bool maximise;
};
// The final size at ui scale s inside the area with the window's borders (top, left, bottom, right).
LauncherPlacement launcher_final_placement(int W, int H, float s, const LauncherRect& area, const int borders[4]);
void place_window(SDL_Window* w, const LauncherRect& area, int width, int height, const int borders[4]);

// ---- platform_scale.cpp ----

// Desktop scale from an Xft.dpi resource text (dpi / 96, limited to 1..4); 0 when it does not parse.
double launcher_scale_from_xft_dpi(const char* value);
// Measured once per process; prints "[launcher] desktop scale ..." when first measured.
double launcher_desktop_scale();
void launcher_boot_timing_mark(const char* label);

// ---- platform_pads.cpp ----

// The launcher's open controllers (filled by its input poll).
struct LauncherOpenPad {
    SDL_JoystickID instance;  // -1 when free
    SDL_GameController* controller;
};
constexpr int kLauncherOpenPads = 8;
extern LauncherOpenPad g_launcher_open_pads[kLauncherOpenPads];

bool launcher_input_gamepad_at_rest(SDL_JoystickID instance);
uint32_t launcher_input_gamepad_button_mask(SDL_JoystickID instance);
