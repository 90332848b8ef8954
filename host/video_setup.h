// SDL start, controllers, the game window with its renderer and streaming texture, and the
// overlay menu's context: opened once after the ROM check and kept until the end of the run.
#pragma once
#include <cstdint>

#include "host/run_options.h"
#include "settings/app_config.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

constexpr int kVideoBaseWidth = 320;
constexpr int kVideoBaseHeight = 224;
constexpr int kVideoTextureWidth = 512;     // frame buffer stride
constexpr int kVideoTextureHeight = 480;
constexpr int kVideoMaxPads = 2;            // player slots that get a controller at start
constexpr int kRendererNameMax = 47;

struct WidescreenRequest {
    int on;
    int cells;                              // per side
    int bars_black;                         // 1 black bars, 0 backdrop colour
    int bgdiag;                             // plane B diagnostic
};

// Window size and kind decided from the settings and the run.
struct WindowPlan {
    int width;
    int height;
    uint32_t flags;                         // SDL window flags
    int hidden;
    int no_audio_device;
};

struct vantor_runtime_ui;

// The overlay menu's context, handed to every menu callback.
struct OverlayContext {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    vantor_runtime_ui* menu;
    int view_mode;                          // 0 native, 1 fixed 16:9, 2 adaptive
};

extern SDL_Window* g_window;                // titled with the game title
extern SDL_Renderer* g_renderer;
extern SDL_Texture* g_video_texture;        // ARGB8888 streaming, 512 x 480
extern int g_texture_filtered;              // scale mode is not nearest
extern int g_hd_scale;                      // internal render scale 1..64
extern int g_hd_requested;                  // high-resolution path wanted
extern WidescreenRequest g_ws_request;
extern int g_no_audio_device;               // capture or benchmark: no device is opened
extern int g_window_hidden;
extern int g_renderer_vsync;                // vsync the renderer reports
extern char g_renderer_name[kRendererNameMax + 1];
extern OverlayContext g_overlay;
extern int (*g_video_open_pad)(int joystick_index, int player); // open_pad_at; tests replace it

// Decisions (no SDL calls)
WindowPlan video_window_plan(const AppConfig& cfg, const RunOptions& opts, bool automation_hidden);
int video_hd_scale(int settings_scale, const char* env, int* requested); // scale 1..64 and the HD request
void video_widescreen_request(const AppConfig& cfg, WidescreenRequest* out); // settings, then the environment
uint32_t video_renderer_flags(const RunOptions& opts);                   // accelerated, vsync unless measuring

// Steps; each returns 0 or the exit code after printing why
int video_setup_sdl(bool need_audio);       // SDL subsystems and up to two controllers
int video_setup_pads();                     // controllers opened; the number of slots filled
int video_setup_window(const AppConfig& cfg, const RunOptions& opts, const char* title);
int video_setup_renderer(const AppConfig& cfg, const RunOptions& opts);
int video_setup_texture();
void video_apply_widescreen(const AppConfig& cfg); // the request, handed to the renderer
void video_setup_overlay();                 // context filled and the overlay menu created
// Sizes a window to a scale of the base picture, at most what the display's usable area holds, and
// centres it there; the scale used (a smaller one is said on stdout).
int video_window_scale(SDL_Window* window, int scale);
void video_window_title(const char* title); // the open window's title; nothing without one
void video_teardown();                      // texture, renderer, window; SDL stays up
