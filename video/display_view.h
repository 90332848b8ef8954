// Presentation geometry: the renderer's logical size, integer scaling and the window's minimum
// size from the current picture; the display view saved around a diagnostic replay.
#pragma once

struct SDL_Renderer;

struct DisplayView {                        // in this order
    int output_w;                           // renderer output size (saved, never restored)
    int output_h;
    int custom_widescreen;                  // [mods.widescreen] enabled
    int custom_aspect;                      // [mods.widescreen] aspect
    int ws_user_on;                         // widescreen requested
    int ws_user_cells;                      // widescreen cells per side
    int pacing_mode;
};

extern int s_interlace_display_mode;        // 0 "tv": double-height pictures squashed; 1 "raw"
extern int s_ws_user_on;                    // widescreen requested by the user
extern int s_ws_user_cells;                 // widescreen cells per side requested

void update_render_logical_size(SDL_Renderer* renderer); // applies the geometry when it changed
int replay_view(DisplayView* view, int restore);         // 0 saves, 1 restores; returns the pacing mode
