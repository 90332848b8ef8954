#include "host/video_setup.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "diagnostics/stage_report.h"
#include "host/input.h"
#include "host/overlay_host.h"
#include "host/overlay_menu.h"
#include "host/runtime_setup_services.h"
#include "persist/state_writer.h"
#include "sound/audio_device.h"
#include "video/display_view.h"
#include "vdp/vdp_render.h"

SDL_Window* g_window;
SDL_Renderer* g_renderer;
SDL_Texture* g_video_texture;
int g_texture_filtered;
int g_hd_scale = 1;
int g_hd_requested;
WidescreenRequest g_ws_request = {0, 8, 1, 0};
int g_no_audio_device;
int g_window_hidden;
int g_renderer_vsync;
char g_renderer_name[kRendererNameMax + 1];
OverlayContext g_overlay;
int (*g_video_open_pad)(int joystick_index, int player) = open_pad_at;

namespace {

constexpr int kMaxWindowScale = 8;
constexpr int kMaxHdScale = 64;
constexpr int kFullscreenDesktop = 1;
constexpr int kFullscreenExclusive = 2;
constexpr int kDeviceGamepad = 2;          // PlayerInput::device bit of a controller

const char* env(const char* name) { return std::getenv(name); }

// An exit from deep inside the run (a fatal guest error, a bad replay) still releases the audio
// device and the display.
bool s_exit_hook;                           // quit_sdl_at_exit registered

void quit_sdl_at_exit() {
    if (!SDL_WasInit(0)) return;
    audio_close();
    SDL_Quit();
}

bool env_truthy(const char* v) {
    if (!v || !*v) return false;
    if (std::strchr("1yYtT", v[0])) return true;
    return (v[0] == 'o' || v[0] == 'O') && (v[1] == 'n' || v[1] == 'N');
}

// Entirely a decimal number 1..64.
bool parse_scale(const char* s, int* out) {
    if (!s || !*s) return false;
    long v = 0;
    for (const char* p = s; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        v = v * 10 + (*p - '0');
        if (v > kMaxHdScale) return false;
    }
    if (v < 1) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

WindowPlan video_window_plan(const AppConfig& cfg, const RunOptions& opts, bool automation_hidden) {
    WindowPlan p{};
    p.flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opts.capture_mode) {
        p.width = opts.capture_width;
        p.height = opts.capture_height;
        p.hidden = 1;
        p.no_audio_device = 1;
    } else {
        int scale = cfg.window_scale < 1 ? 1 : cfg.window_scale > kMaxWindowScale ? kMaxWindowScale : cfg.window_scale;
        p.width = kVideoBaseWidth * scale;
        p.height = kVideoBaseHeight * scale;
        if (opts.benchmark) {
            p.hidden = 1;
            p.no_audio_device = 1;
        } else {
            p.hidden = automation_hidden ? 1 : 0;
            if (cfg.fullscreen == kFullscreenExclusive) p.flags |= SDL_WINDOW_FULLSCREEN;
            else if (cfg.fullscreen == kFullscreenDesktop) p.flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
    }
    p.flags |= p.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    return p;
}

int video_hd_scale(int settings_scale, const char* env_value, int* requested) {
    int scale = settings_scale >= 1 && settings_scale <= kMaxHdScale ? settings_scale : 1;
    parse_scale(env_value, &scale);
    // Setting the variable at all asks for the HD path, even with an unusable value.
    *requested = scale != 1 || env_value != nullptr;
    return scale;
}

void video_widescreen_request(const AppConfig& cfg, WidescreenRequest* ws) {
    if (cfg.widescreen) ws->on = 1;
    if (cfg.widescreen_cells > 0) ws->cells = cfg.widescreen_cells;
    if (env_truthy(env("GENESIS_WIDESCREEN"))) ws->on = 1;
    if (const char* c = env("GENESIS_WIDESCREEN_COLUMNS"); c && *c) {
        long v = std::strtol(c, nullptr, 10);
        if (v > 0) ws->cells = static_cast<int>(v);
    }
    const char* diag = env("GENESIS_WS_BGDIAG");
    ws->bgdiag = diag && *diag && *diag != '0';
    if (ws->bgdiag) std::printf("[VIDEO-WIDESCREEN] Plane B diagnostic ON (constant hscroll + wrap marker)\n");
    if (const char* bars = env("GENESIS_WS_BARS"); bars && *bars) {
        if (!std::strcmp(bars, "black")) ws->bars_black = 1;
        else if (!std::strcmp(bars, "backdrop")) ws->bars_black = 0;
        else std::fprintf(stderr, "[VIDEO-WIDESCREEN] unknown GENESIS_WS_BARS=%s (use black|backdrop); using black\n", bars);
    }
    if (ws->on)
        std::printf("[VIDEO-WIDESCREEN] requested ON (%d cells/side, %s bars); 16:9 window always (gameplay widened, "
                    "other screens pillarboxed); content widening active only for widescreen-capable games in gameplay "
                    "modes\n",
                    ws->cells, ws->bars_black ? "black" : "backdrop");
}

uint32_t video_renderer_flags(const RunOptions& opts) {
    uint32_t flags = SDL_RENDERER_ACCELERATED;
    if (!opts.benchmark && !opts.runtime_uncapped && !opts.capture_mode) flags |= SDL_RENDERER_PRESENTVSYNC;
    return flags;
}

int video_setup_sdl(bool need_audio) {
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        const std::string err = SDL_GetError();
        // A run that opens no audio device does not need SDL's sound.
        if (need_audio || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "SDL_Init: %s\n", err.c_str());
            return 1;
        }
        std::fprintf(stderr, "[audio] SDL audio unavailable (%s); this run opens no device\n", err.c_str());
    }
    if (!s_exit_hook) s_exit_hook = std::atexit(quit_sdl_at_exit) == 0;
    video_setup_pads();
    return 0;
}

int video_setup_pads() {
    g_pad_player_limit = kVideoMaxPads;
    g_pad_assignment_on = 0;
    bool used[kVideoMaxPads] = {};
    int filled = 0;
    const int n = SDL_NumJoysticks();
    std::unique_ptr<bool[]> taken(new bool[static_cast<size_t>(n > 0 ? n : 1)]());
    // The controller the launcher chose for a player: by GUID, then by its place among pads of that GUID.
    bool absent[kVideoMaxPads] = {};
    for (int p = 0; p < kVideoMaxPads; ++p) {
        const PlayerInput& pl = g_input_map.players[p];
        if (!(pl.device & kDeviceGamepad) || !pl.gamepad_guid[0]) continue;
        const int order = pl.gamepad_order ? pl.gamepad_order : 1;
        const int d = gamepad_device_with_guid(pl.gamepad_guid, order, taken.get());
        if (d >= 0 && g_video_open_pad(d, p)) {
            used[p] = taken[d] = true;
            ++filled;
            continue;
        }
        absent[p] = true;
    }
    // Every chosen pad is placed before the rest go out in connection order: none is another's.
    for (int i = 0; i < n && filled < kVideoMaxPads; ++i) {
        if (taken[i]) continue;
        int slot = 0;
        while (slot < kVideoMaxPads && used[slot]) ++slot;
        if (g_video_open_pad(i, slot)) {
            used[slot] = taken[i] = true;
            ++filled;
        }
    }
    for (int p = 0; p < kVideoMaxPads; ++p) {
        if (!absent[p]) continue;
        const PlayerInput& pl = g_input_map.players[p];
        std::fprintf(stderr, "[gamepad] P%d: the chosen controller %s (number %d of that kind) is not connected; %s\n",
                     p + 1, pl.gamepad_guid, pl.gamepad_order ? pl.gamepad_order : 1,
                     used[p] ? "it plays the next controller in connection order meanwhile"
                             : "it has no controller until one is connected");
    }
    return filled;
}

int video_setup_window(const AppConfig& cfg, const RunOptions& opts, const char* title) {
    const bool auto_hidden = env("WYX_SCRIPT") && env("WYX_TEST_HIDDEN");
    const WindowPlan plan = video_window_plan(cfg, opts, auto_hidden);
    g_window_hidden = plan.hidden;
    g_no_audio_device = plan.no_audio_device;
    g_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, plan.width, plan.height,
                                plan.flags);
    if (!g_window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    g_state_window_title = video_window_title;
    genesis_load_hold_cancel();
    s_load_key = 0;
    s_load_hold_focused = (SDL_GetWindowFlags(g_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    std::printf("[VIDEO] window %dx%d (%s)\n", plan.width, plan.height, "4:3");
    return 0;
}

int video_setup_renderer(const AppConfig& cfg, const RunOptions& opts) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, cfg.linear_filter ? "1" : "0");
    g_hd_scale = video_hd_scale(cfg.internal_scale, env("GENESIS_INTERNAL_SCALE"), &g_hd_requested);
    const uint32_t flags = video_renderer_flags(opts);

    g_renderer = nullptr;
    if (g_hd_requested && !env("SDL_RENDER_DRIVER")) {
        const char* current = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const std::string saved = current ? current : "";
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_DEFAULT);
        g_renderer = SDL_CreateRenderer(g_window, -1, flags);
        if (current) SDL_SetHint(SDL_HINT_RENDER_DRIVER, saved.c_str());
        else SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, flags);
    if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
    // No GPU: the software renderer keeps the run going.
    if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, 0);
    if (!g_renderer) {
        std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
        return 1;
    }
    if (opts.benchmark || opts.runtime_uncapped) SDL_RenderSetVSync(g_renderer, 0);
    // A scale bigger than the display is brought down to one that fits, centred; after the
    // renderer, which may have made the window again.
    if (!opts.capture_mode && !opts.benchmark && !cfg.fullscreen) video_window_scale(g_window, cfg.window_scale);

    SDL_RendererInfo info{};
    g_renderer_name[0] = '\0';
    if (SDL_GetRendererInfo(g_renderer, &info) == 0 && info.name)
        std::snprintf(g_renderer_name, sizeof g_renderer_name, "%s", info.name);
    std::snprintf(s_stage_renderer, sizeof s_stage_renderer, "%s", g_renderer_name);
    g_gstage_run.hd_scale = g_hd_scale;
    g_renderer_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    std::printf("%s name=%s vsync=%d\n", opts.benchmark ? "ZODEZUVUVODUZ_BENCHMARK_RENDERER" : "[VIDEO] renderer",
                g_renderer_name[0] ? g_renderer_name : "(unknown)", g_renderer_vsync);
    update_render_logical_size(g_renderer);
    return 0;
}

int video_setup_texture() {
    g_video_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        kVideoTextureWidth, kVideoTextureHeight);
    if (!g_video_texture) {
        std::fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(g_video_texture, &mode);
    g_texture_filtered = mode != SDL_ScaleModeNearest;
    return 0;
}

void video_setup_overlay() {
    g_overlay.window = g_window;
    g_overlay.renderer = g_renderer;
    g_overlay.texture = g_video_texture;
    g_overlay.view_mode = g_ws_request.on ? 1 : 0;
    vantor_runtime_ui_destroy(g_overlay.menu);
    g_overlay.menu = overlay_create_menu(&g_overlay);
}

void video_apply_widescreen(const AppConfig& cfg) {
    video_widescreen_request(cfg, &g_ws_request);
    s_ws_user_on = g_ws_request.on;
    s_ws_user_cells = g_ws_request.cells;
    s_ws_bgdiag_on = g_ws_request.bgdiag;
    s_ws_bars_black_setting = g_ws_request.bars_black;
    const char* reference = std::getenv("GENESIS_VIDEO_REFERENCE");
    g_video_reference_paths = reference && *reference && std::strcmp(reference, "0") != 0;
}

int video_window_scale(SDL_Window* window, int scale) {
    scale = scale < 1 ? 1 : scale > kMaxWindowScale ? kMaxWindowScale : scale;
    if (!window) return scale;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable{};
    int fits = scale;
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0)
        while (fits > 1 && (kVideoBaseWidth * fits > usable.w || kVideoBaseHeight * fits > usable.h)) --fits;
    if (fits != scale)
        std::printf("[VIDEO] window scale %d does not fit the display's %dx%d; using %d\n", scale, usable.w, usable.h,
                    fits);
    const int w = kVideoBaseWidth * fits, h = kVideoBaseHeight * fits;
    SDL_SetWindowSize(window, w, h);
    // Placed from the new size: SDL's own centring may still see the old one.
    if (usable.w > 0) SDL_SetWindowPosition(window, usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2);
    return fits;
}

void video_window_title(const char* title) {
    if (g_window) SDL_SetWindowTitle(g_window, title);
}

void video_teardown() {
    g_state_window_title = nullptr;
    if (g_video_texture) SDL_DestroyTexture(g_video_texture);
    g_video_texture = nullptr;
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    vantor_runtime_ui_destroy(g_overlay.menu);
    g_overlay = OverlayContext{};
}
