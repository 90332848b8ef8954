// Presenting a frame: adaptive widescreen, the picture buffer, texture choice, vsync, pacing,
// hold-to-load drawing, PNG capture, present and the rewind note.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "diagnostics/stage_report.h"
#include "host/end_of_run.h"
#include "host/frame_loop.h"
#include "host/frame_loop_services.h"
#include "video/color_model.h"
#include "video/display_view.h"
#include "video/hd_gpu.h"
#include "vdp/vdp_hd.h"
#include "vdp/vdp_render.h"

namespace {

constexpr int kAdaptiveView = 2;
constexpr int kActiveLines = 224;
constexpr int kMenuBaseHeight = 224;
constexpr size_t kOverlapSlack = 16;        // bytes before the frame buffer that still count as overlapping

HdGpu* s_hd_gpu;
uint32_t s_menu_row[kRowMaxWidth];          // one frame row sampled across the menu's canvas

bool filtered(const FrameLoop* L) { return L->host.texture_filtered && *L->host.texture_filtered; }
bool s_hd_tried;                            // since the last render-device reset

bool buffers_overlap(const uint32_t* present, const uint32_t* frame, int stride) {
    const auto p = reinterpret_cast<uintptr_t>(present);
    const auto f = reinterpret_cast<uintptr_t>(frame);
    const uintptr_t end = f + static_cast<uintptr_t>(stride) * kFrameMaxRows * 4;
    return (p >= f && p < end) || (p < f && f - p < kOverlapSlack);
}

// The picture to upload: the frame buffer itself, or the present buffer after the LUT.
const uint32_t* picture_buffer(int width, int height) {
    if (s_color_lut_on == 0) return s_framebuf;
    const int S = s_frame_stride;
    uint32_t* dst = s_present_buf;
    const uint32_t* src = s_framebuf;
    if (width <= S && height <= kFrameMaxRows && !buffers_overlap(dst, src, S)) {
        for (int y = 0; y < height; ++y)
            present_color_row(&s_color_lut, src + static_cast<size_t>(y) * S, dst + static_cast<size_t>(y) * S, width);
    } else {
        color_lut_map_frame(src, dst, width, height, S);
    }
    return dst;
}

// The menu's canvas: the presented picture in square pixels, one canvas pixel for each whole
// 224th of its height, so the menu's layout fits whatever the frame's size (a 448-line frame, a
// 256-wide one, a window scale, fullscreen).
void menu_canvas_size(SDL_Renderer* r, int* cw, int* ch) {
    int pw = 0, ph = 0;
    present_picture_size(r, &pw, &ph);
    int k = std::max(1, ph / kMenuBaseHeight);
    while ((pw + k - 1) / k > kRowMaxWidth || (ph + k - 1) / k > kFrameMaxRows) ++k;
    *cw = std::max(1, pw / k);
    *ch = std::max(1, ph / k);
}

// The game picture sampled onto the canvas, through the LUT, then the menu over it.
const uint32_t* menu_picture(FrameLoop* L, int width, int height, int cw, int ch) {
    const int S = s_frame_stride;
    uint32_t* dst = s_present_buf;
    const uint32_t* src = s_framebuf;
    const bool lut = s_color_lut_on != 0;
    for (int y = 0; y < ch; ++y) {
        const uint32_t* from = src + static_cast<size_t>(y * height / ch) * S;
        uint32_t* row = dst + static_cast<size_t>(y) * S;
        for (int x = 0; x < cw; ++x) s_menu_row[x] = from[x * width / cw];
        if (lut) present_color_row(&s_color_lut, s_menu_row, row, cw);
        else std::memcpy(row, s_menu_row, static_cast<size_t>(cw) * 4);
    }
    vantor_runtime_ui_render_argb8888(L->host.menu, dst, cw, ch, S * 4);
    return dst;
}

// The HD texture for this pass, or null for the native one.
SDL_Texture* hd_texture(FrameLoop* L, int width, int height, SDL_Rect* src) {
    if (!s_hd_gpu && !s_hd_tried) {
        s_hd_tried = true;
        s_hd_gpu = genesis_hd_gpu_create(L->host.renderer, L->host.texture);
        if (!s_hd_gpu) std::fputs("[HD_GPU] unavailable; native presentation retained\n", stderr);
    }
    int published = 3;
    const HdPayload* frame = gvdp_hd_acquire(&published);
    SDL_Texture* tex = nullptr;
    if (frame && s_hd_gpu && int(frame->width) == width && int(frame->height) == height) {
        tex = genesis_hd_gpu_render(s_hd_gpu, frame, L->host.hd_scale, s_color_lut_on ? &s_color_lut : nullptr);
        if (tex) {
            SDL_SetTextureScaleMode(tex, filtered(L) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            int tw = 0, th = 0;
            SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            *src = SDL_Rect{0, 0, tw, th};
        }
    }
    if (frame) gvdp_hd_release(frame);
    return tex;
}

void apply_vsync(FrameLoop* L) {
    // Fast-forward must not wait for the display's refresh.
    const int want = L->fast_forward ? 0 : (L->host.renderer_vsync ? *L->host.renderer_vsync : 1);
    if (L->applied_vsync != -1 && want == L->applied_vsync) return;
    if (SDL_RenderSetVSync(L->host.renderer, want) == 0) L->applied_vsync = want; // else retried next pass
}

} // namespace

int g_present_menu_w = 320, g_present_menu_h = 224;

void present_picture_size(SDL_Renderer* r, int* w, int* h) {
    int ow = 0, oh = 0, lw = 0, lh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    SDL_RenderGetLogicalSize(r, &lw, &lh);
    *w = ow, *h = oh;
    if (lw <= 0 || lh <= 0) return;
    double scale = std::min(static_cast<double>(ow) / lw, static_cast<double>(oh) / lh);
    if (SDL_RenderGetIntegerScale(r) && scale >= 1.0) scale = static_cast<int>(scale);
    *w = std::min(ow, static_cast<int>(lw * scale + 0.5));
    *h = std::min(oh, static_cast<int>(lh * scale + 0.5));
}

int present_adaptive_cells(int out_w, int out_h) {
    if (out_h <= 0) return -1;
    const int v = (out_w * kActiveLines + out_h / 2) / out_h;
    if (v <= 320) return 1;
    if (v > 512) return 12;
    return (v - 305) / 16;
}

void present_drop_gpu(FrameLoop*) {
    // A requested HD file that could not be written fails the run, as a script's dump does.
    if (!genesis_hd_gpu_destroy(s_hd_gpu)) g_run_write_failed = 1;
    s_hd_gpu = nullptr;
    s_hd_tried = false;
}

void present_frame(FrameLoop* L) {
    SDL_Renderer* r = L->host.renderer;
    if (!r) return;
    const int saved_stage = loop_stage_switch(kStagePresent);
    if (L->host.view_mode && *L->host.view_mode == kAdaptiveView) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(r, &ow, &oh);
        if (oh > 0) {
            s_ws_user_on = 1;
            s_ws_user_cells = present_adaptive_cells(ow, oh);
        }
    }
    const bool open = L->host.menu && vantor_runtime_ui_is_open(L->host.menu);
    const int W = s_screen_width;
    const int H = s_screen_height;
    update_render_logical_size(r);
    SDL_Rect src{0, 0, W, H};
    const uint32_t* pixels = nullptr;
    const bool menu_drawn = open && !buffers_overlap(s_present_buf, s_framebuf, s_frame_stride);
    if (menu_drawn) {
        menu_canvas_size(r, &g_present_menu_w, &g_present_menu_h);
        pixels = menu_picture(L, W, H, g_present_menu_w, g_present_menu_h);
        src = SDL_Rect{0, 0, g_present_menu_w, g_present_menu_h};
    } else {
        pixels = picture_buffer(W, H);
    }
    // Noted while the renderer's rows are still in the cache, before the upload and the pacer's wait.
    if (!open) {
        loop_stage_switch(kStageRewind);
        int lw = 0, lh = 0;
        SDL_RenderGetLogicalSize(r, &lw, &lh);
        genesis_local_states_note_frame(pixels, s_frame_stride, W, H, lw, lh);
        loop_stage_switch(kStagePresent);
    }
    SDL_Rect upload = filtered(L) ? SDL_Rect{0, 0, s_frame_stride, kFrameMaxRows} : src;
    SDL_Texture* tex = nullptr;
    if (!open && L->host.hd_requested && !s_video_frame.filter) tex = hd_texture(L, W, H, &src);
    const bool native = tex == nullptr;
    if (native) tex = L->host.texture;

    apply_vsync(L);
    const bool paced = !L->fast_forward && !(L->opts->measurement && L->opts->runtime_uncapped) &&
                       L->host.pacer_deadline;
    const uint64_t deadline = paced ? L->host.pacer_deadline(SDL_GetPerformanceCounter()) : 0;
    SDL_RenderClear(r);
    if (native && tex) SDL_UpdateTexture(tex, &upload, pixels + 0, s_frame_stride * 4);
    if (tex) SDL_RenderCopy(r, tex, &src, nullptr);
    L->shown = tex;
    L->shown_src[0] = src.x, L->shown_src[1] = src.y, L->shown_src[2] = src.w, L->shown_src[3] = src.h;
    if (paced && SDL_GetPerformanceCounter() < deadline && L->host.wait_until) {
        loop_stage_switch(kStagePacer);
        L->host.wait_until(deadline, L->host.counter_frequency);
        loop_stage_switch(kStagePresent);
    }
    draw_load_hold(r);
    if (L->opts && !L->opts->capture_out.empty() && capture_due(*L->opts, L->frame) && !capture_write_frame(L)) {
        loop_stage_switch(saved_stage);
        return;
    }
    SDL_RenderPresent(r);
    loop_phase_end(L, kPhasePacer);
    loop_phase_end(L, kPhasePresent);
    loop_stage_switch(saved_stage);
}
