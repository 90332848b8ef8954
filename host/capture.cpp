// PNG capture of the presented output, frame_%06u.png numbered by the capture counter.
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "host/frame_loop.h"
#include "files/atomic_file.h"
#include "sound/wav_capture.h"
#include "video/display_view.h"
#include "video/png_writer.h"

namespace {

constexpr size_t kCapturePathMax = 899;

} // namespace

int capture_due(const RunOptions& o, uint32_t frame) {
    const uint32_t to = o.capture_to_given ? o.capture_to : UINT32_MAX;
    const uint32_t every = o.capture_every ? o.capture_every : 1;
    return frame >= o.capture_from && frame <= to && (frame - o.capture_from) % every == 0;
}

int capture_write_frame(FrameLoop* L) {
    SDL_Renderer* r = L->host.renderer;
    const char* dir = L->opts->capture_out.c_str();
    bool ok = false, refused = false;  // refused: the store's own line says why
    // The whole output is read without the logical size, then that size is put back here: the
    // presentation only re-applies a size it did not set before.
    int logical_w = 0, logical_h = 0;
    SDL_RenderGetLogicalSize(r, &logical_w, &logical_h);
    SDL_RenderSetLogicalSize(r, 0, 0);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) == 0 && w >= 1 && h >= 1) {
        char path[kCapturePathMax + 1];
        const int n = std::snprintf(path, sizeof path, "%s/frame_%06u.png", dir, L->captures);
        std::vector<uint32_t> pixels;
        if (n > 0 && static_cast<size_t>(n) <= kCapturePathMax) {
            pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
            ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
            refused = ok && vp_png_write_argb(path, pixels.data(), w, h, w) != 0;
            ok = ok && !refused;
        }
    }
    SDL_RenderSetLogicalSize(r, logical_w, logical_h);
    update_render_logical_size(r);
    if (!ok) {
        if (refused) std::fprintf(stderr, "[capture] %s\n", vantor_atomic_file_why());
        std::fprintf(stderr, "[capture] failed to write frame %u in %s\n", L->frame, dir);
        L->failure = 1;
        L->running = 0;
        return 0;
    }
    ++L->captures;
    return 1;
}

void capture_report(const RunOptions& o, uint32_t captures, uint32_t frames) {
    audio_wav_stop(kWavWindow);
    std::printf("[capture] frames_written=%u present=%dx%d wav=%s last_frame=%u\n", captures, o.capture_width,
                o.capture_height, o.capture_wav.empty() ? "none" : o.capture_wav.c_str(), frames);
}
