// Logical size and integer scaling of the presentation, and the display view for replays.
#include "video/display_view.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "machine/glue.h"
#include "settings/app_config.h"
#include "vdp/vdp_render.h"

// Derives the logical size and integer scaling from the current picture and hands them to SDL only
// when they, or the renderer, differ from what was last applied. The s_applied_ values hold that
// last state, and replay_view asks the same remembered renderer for its output size. replay_view
// also copies the widescreen settings and the pacing mode into the caller's struct and back, so a
// view has to be saved before it is restored.
int s_interlace_display_mode;
int s_ws_user_on;
int s_ws_user_cells;

namespace {

constexpr int kWideWidth = 320;     // a 32-cell picture is laid out as wide as a 40-cell one
constexpr int kTallestSingle = 240; // taller pictures are interlace mode 2

SDL_Renderer* s_applied_renderer;
int s_applied_w;
int s_applied_h;
int s_applied_integer = -1;
int s_traced_w = -1;
int s_traced_h = -1;

void trace(SDL_Renderer* r) {
    int out_w = 0, out_h = 0, min_w = 0, min_h = 0, hidpi = 0;
    SDL_GetRendererOutputSize(r, &out_w, &out_h);
    SDL_Rect vp{};
    SDL_RenderGetViewport(r, &vp);
    if (SDL_Window* win = SDL_RenderGetWindow(r)) {
        SDL_GetWindowMinimumSize(win, &min_w, &min_h);
        hidpi = (SDL_GetWindowFlags(win) & SDL_WINDOW_ALLOW_HIGHDPI) ? 1 : 0;
    }
    std::printf("[display] raw=%dx%d logical=%dx%d output=%dx%d viewport=%d,%d,%d,%d integer=%d minimum=%dx%d "
                "hidpi=%d\n",
                s_screen_width, s_screen_height, s_applied_w, s_applied_h, out_w, out_h, vp.x, vp.y, vp.w, vp.h,
                SDL_RenderGetIntegerScale(r) ? 1 : 0, min_w, min_h, hidpi);
}

}  // namespace

void update_render_logical_size(SDL_Renderer* renderer) {
    if (!renderer) return;
    const int w = s_screen_width == 256 ? kWideWidth : s_screen_width;
    int h = s_screen_height;
    // Above 240 lines the height is halved, rounded up, so 448 lines are laid out as 224. A custom
    // height or display mode 1 keeps the full count.
    if (h > kTallestSingle && !s_video_frame.custom_height && s_interlace_display_mode != 1) h = (h + 1) / 2;
    const int integer = (g_app_config.integer_scale && !s_video_frame.integer_scale_veto) ? 1 : 0;
    if (renderer != s_applied_renderer || w != s_applied_w || h != s_applied_h || integer != s_applied_integer) {
        // Integer scaling cannot shrink the picture below 1x, so the window must hold at least one
        // whole picture. Otherwise the limit is lifted with 1, since SDL refuses a minimum of 0.
        if (SDL_Window* win = SDL_RenderGetWindow(renderer))
            SDL_SetWindowMinimumSize(win, integer ? w : 1, integer ? h : 1);
        SDL_RenderSetIntegerScale(renderer, integer ? SDL_TRUE : SDL_FALSE);
        // Remembered only when it took, so a failure is retried on the next frame.
        if (SDL_RenderSetLogicalSize(renderer, w, h) == 0) {
            s_applied_renderer = renderer;
            s_applied_w = w;
            s_applied_h = h;
            s_applied_integer = integer;
        }
    }
    // Comes after the update, so the printed line shows the new geometry, once per change of raw
    // size.
    if (std::getenv("GENESIS_DISPLAY_TRACE") && (s_screen_width != s_traced_w || s_screen_height != s_traced_h)) {
        trace(renderer);
        s_traced_w = s_screen_width;
        s_traced_h = s_screen_height;
    }
}

int replay_view(DisplayView* view, int restore) {
    // A null view turns the call into a plain query of the pacing mode.
    if (!view) return g_pacing_mode;
    if (!restore) {
        view->output_w = view->output_h = 0;
        // Stays 0 x 0 until a logical size has been applied once.
        if (s_applied_renderer) SDL_GetRendererOutputSize(s_applied_renderer, &view->output_w, &view->output_h);
        view->custom_widescreen = g_app_config.custom_widescreen;
        view->custom_aspect = g_app_config.custom_aspect;
        view->ws_user_on = s_ws_user_on;
        view->ws_user_cells = s_ws_user_cells;
        view->pacing_mode = g_pacing_mode;
    } else {
        g_app_config.custom_widescreen = view->custom_widescreen;
        g_app_config.custom_aspect = view->custom_aspect;
        s_ws_user_on = view->ws_user_on;
        s_ws_user_cells = view->ws_user_cells;
        g_pacing_mode = view->pacing_mode;
    }
    return g_pacing_mode;
}
