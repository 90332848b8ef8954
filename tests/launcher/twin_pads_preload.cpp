// Preloaded into the runner: two virtual game controllers of one GUID (one with TWIN_PADS=1), attached
// whenever SDL starts its joysticks, and a line naming which of them ("twin 1" or "twin 2") each controller open takes,
// so a test can tell which physical pad a player got.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

SDL_JoystickID s_twins[2] = {-1, -1};
int s_depth = 0;  // SDL_Init calls SDL_InitSubSystem: only the outer call attaches

void attach_twins() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    for (int d = 0; d < SDL_NumJoysticks(); ++d)
        if (SDL_JoystickGetDeviceInstanceID(d) == s_twins[0]) return;  // still attached
    const char* count = std::getenv("TWIN_PADS");
    const int wanted = count && count[0] == '1' ? 1 : 2;
    for (int i = 0; i < wanted; ++i) {
        SDL_JoystickID& twin = s_twins[i];
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = 0x1209;
        desc.product_id = 0x7717;
        desc.name = "Twin Pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        twin = index >= 0 ? SDL_JoystickGetDeviceInstanceID(index) : -1;
        if (index < 0) std::fprintf(stderr, "[twin-pads] attach failed: %s\n", SDL_GetError());
    }
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
    static auto real = next<int (*)(Uint32)>("SDL_Init");
    ++s_depth;
    const int r = real(flags);
    if (--s_depth == 0) attach_twins();
    return r;
}

int SDL_InitSubSystem(Uint32 flags) {
    static auto real = next<int (*)(Uint32)>("SDL_InitSubSystem");
    ++s_depth;
    const int r = real(flags);
    if (--s_depth == 0) attach_twins();
    return r;
}

SDL_GameController* SDL_GameControllerOpen(int device_index) {
    static auto real = next<SDL_GameController* (*)(int)>("SDL_GameControllerOpen");
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    for (int i = 0; i < 2; ++i)
        if (id >= 0 && id == s_twins[i]) std::fprintf(stderr, "[twin-pads] twin %d opened\n", i + 1);
    return real(device_index);
}

}  // extern "C"
