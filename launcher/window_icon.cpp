// The window icon: the host's image file decoded to RGBA and handed to SDL.
#include "launcher/window_icon.h"

#include <SDL.h>
#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "files/outside_file.h"

namespace {

constexpr uint64_t kIconFileMax = 16u * 1024u * 1024u;
constexpr int kIconSideMax = 4096;

}  // namespace

SDL_Surface* launcher_icon_surface_load(const char* path) {
    std::string bytes, why;
    if (!path || !*path || !outside_file_read(path, kIconFileMax, &bytes, &why) || bytes.empty()) return nullptr;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, int(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0 || w > kIconSideMax ||
        h > kIconSideMax)
        return nullptr;
    unsigned char* px = stbi_load_from_memory(data, int(bytes.size()), &w, &h, &channels, 4);
    if (!px) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<unsigned char*>(s->pixels) + size_t(y) * size_t(s->pitch), px + size_t(y) * size_t(w) * 4,
                        size_t(w) * 4);
    }
    stbi_image_free(px);
    return s;
}

bool launcher_window_icon_set(SDL_Window* window, const char* path) {
    SDL_Surface* s = launcher_icon_surface_load(path);
    if (!s) {
        std::fprintf(stderr, "[launcher] window icon %s could not be read; the default icon stays\n", path ? path : "");
        return false;
    }
    if (window) SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
    return true;
}
