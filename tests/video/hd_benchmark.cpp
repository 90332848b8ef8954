// HD capture and upload on the bundled cartridge's show and VDP mode scenes: the capture's cost
// per frame (the same frames run with capture off and on) and the bytes sent to the GPU per frame
// at scale 2, scene by scene.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/cartridge/cartridge_boot.h"
#include "tests/video/hd_fixture.h"
#include "video/hd_gpu.h"

namespace {

using HdBenchmark = cart::CartridgeScenario;

constexpr int kFrames = 1320;               // the show and its seven VDP mode scenes, from boot
constexpr int kScenes = 8;
constexpr const char* kSceneNames[kScenes] = {"show", "H32 + window", "per-cell scroll", "per-column scroll",
                                              "DMA fill/copy", "sprite masks", "interlace 2", "shadow/highlight"};

const SimHooks kLive = {live_pre_raster, genesis_indexed_sink_adapter, &s_direct_pixels, nullptr, nullptr,
                        &s_custom_producer};

struct PerScene {
    double us[kScenes] = {};                // frame step time
    double bytes[kScenes] = {};             // uploaded to the GPU
    int frames[kScenes] = {};
    int drawn[kScenes] = {};                // frames whose upload was measured
};

// The guest frame step over kFrames frames from a cold start, by scene; with a GPU, frames are
// drawn at scale 2 too.
PerScene run(HdGpu* gpu, SimInput* input, uint64_t* published) {
    PerScene r;
    for (int f = 0; f < kFrames; ++f) {
        input->pads[0] = (f / 60) % 2 ? 1 << 3 : 1 << 2;
        const int scene = g_ram[0x0900] % kScenes;
        const auto t0 = std::chrono::steady_clock::now();
        genesis_sim_step(input, nullptr, &kLive);
        r.us[scene] += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ++r.frames[scene];
        const HdPayload* p = hd_published();
        if (!p) continue;
        ++*published;
        // A frame drawn right after the one before it uploads one frame's changes: one such pair
        // in every 20 frames keeps llvmpipe's time short.
        if (!gpu || (f % 20 != 19 && f % 20 != 0)) continue;
        const uint64_t before = genesis_hd_gpu_upload_bytes(gpu);
        genesis_hd_gpu_render(gpu, p, 2, nullptr);
        if (f % 20 == 0) {
            r.bytes[scene] += double(genesis_hd_gpu_upload_bytes(gpu) - before);
            ++r.drawn[scene];
        }
    }
    return r;
}

TEST_F(HdBenchmark, CaptureCostAndUploadBytesByScene) {
    if (dispatch_table_count() == 0) GTEST_SKIP() << "no translated routines in this build";
    auto cold = [this] {
        input = SimInput{};
        boot();
        g_machine.vdp.cram_write = colour_cb;
        palette_rebuild_from_cram(&g_machine.vdp);
    };
    // Without a display or an OpenGL renderer there is nothing to measure: the figures are skipped.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("hd", 0, 0, 320, 224, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_Texture* native =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 512, 480) : nullptr;
    HdGpu* gpu = native ? genesis_hd_gpu_create(renderer, native) : nullptr;
    if (!gpu) {
        const std::string why = SDL_GetError();
        if (native) SDL_DestroyTexture(native);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no OpenGL window for the HD renderer: " << why;
    }

    // The best of two runs each way, scene by scene: the machine may be busy.
    PerScene off, on, drawn;
    for (int k = 0; k < kScenes; ++k) off.us[k] = on.us[k] = 1e30;
    uint64_t published = 0;
    for (int rep = 0; rep < 2; ++rep) {
        cold();
        const PerScene a = run(nullptr, &input, &published);
        PerScene b;
        {
            HdFrames frames;
            cold();
            b = run(nullptr, &input, &published);
        }
        for (int k = 0; k < kScenes; ++k) {
            off.us[k] = std::min(off.us[k], a.us[k]), off.frames[k] = a.frames[k];
            on.us[k] = std::min(on.us[k], b.us[k]), on.frames[k] = b.frames[k];
        }
    }
    {
        HdFrames frames;
        cold();
        drawn = run(gpu, &input, &published);
    }
    for (int k = 0; k < kScenes; ++k) {
        if (!on.frames[k]) continue;
        const double a = off.us[k] / off.frames[k], b = on.us[k] / on.frames[k];
        std::printf("[bench] HD %-18s frame step %6.1f us, with capture %6.1f us: capture %6.1f us/frame; "
                    "upload at scale 2 %8.0f bytes/frame\n",
                    kSceneNames[k], a, b, b - a, drawn.drawn[k] ? drawn.bytes[k] / drawn.drawn[k] : 0.0);
        EXPECT_GE(drawn.drawn[k], 5) << kSceneNames[k];
    }
    genesis_hd_gpu_destroy(gpu);
    SDL_DestroyTexture(native);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
