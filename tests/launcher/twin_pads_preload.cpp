// Preloaded into the runner: two virtual game controllers of one GUID (one with TWIN_PADS=1), attached
// whenever SDL starts its joysticks, and a line naming which of them ("twin 1" or "twin 2") each controller open takes,
// so a test can tell which physical pad a player got. A twin the launcher's script pulls out (padunplug)
// stays out, and one it plugs back (padplug of "Twin Pad": the twin out longest) comes last: the game's
// SDL start finds the twins as the launcher left them, in their order.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

SDL_JoystickID s_twins[2] = {-1, -1};
int s_order[2] = {0, 1};  // the twins plugged in, in connection order
int s_plugged = -1;       // how many; -1 before the first start
int s_out[2];             // the twins pulled out, longest out first
int s_out_count = 0;
int s_depth = 0;  // SDL_Init calls SDL_InitSubSystem: only the outer call attaches
bool s_own = false;  // the attach is this library's

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

SDL_JoystickID attach_one() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1209;
    desc.product_id = 0x7717;
    desc.name = "Twin Pad";
    s_own = true;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    s_own = false;
    if (index < 0) std::fprintf(stderr, "[twin-pads] attach failed: %s\n", SDL_GetError());
    return index >= 0 ? SDL_JoystickGetDeviceInstanceID(index) : -1;
}

void attach_twins() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    for (int d = 0; d < SDL_NumJoysticks(); ++d)
        for (SDL_JoystickID twin : s_twins)
            if (twin >= 0 && SDL_JoystickGetDeviceInstanceID(d) == twin) return;  // still attached
    if (s_plugged < 0) {
        const char* count = std::getenv("TWIN_PADS");
        s_plugged = count && count[0] == '1' ? 1 : 2;
        if (s_plugged == 1) s_out[s_out_count++] = 1;
    }
    s_twins[0] = s_twins[1] = -1;
    for (int i = 0; i < s_plugged; ++i) s_twins[s_order[i]] = attach_one();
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

int SDL_JoystickDetachVirtual(int device_index) {
    static auto real = next<int (*)(int)>("SDL_JoystickDetachVirtual");
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    const int r = real(device_index);
    for (int i = 0; r == 0 && i < s_plugged; ++i) {
        if (s_twins[s_order[i]] != id) continue;
        s_out[s_out_count++] = s_order[i];
        s_twins[s_order[i]] = -1;
        std::memmove(s_order + i, s_order + i + 1, sizeof s_order[0] * size_t(s_plugged - i - 1));
        --s_plugged;
        break;
    }
    return r;
}

int SDL_JoystickAttachVirtualEx(const SDL_VirtualJoystickDesc* desc) {
    static auto real = next<int (*)(const SDL_VirtualJoystickDesc*)>("SDL_JoystickAttachVirtualEx");
    const int index = real(desc);
    if (index < 0 || s_own || !desc->name || std::strcmp(desc->name, "Twin Pad") || s_out_count == 0) return index;
    const int twin = s_out[0];
    std::memmove(s_out, s_out + 1, sizeof s_out[0] * size_t(--s_out_count));
    s_twins[twin] = SDL_JoystickGetDeviceInstanceID(index);
    s_order[s_plugged++] = twin;
    return index;
}

SDL_GameController* SDL_GameControllerOpen(int device_index) {
    static auto real = next<SDL_GameController* (*)(int)>("SDL_GameControllerOpen");
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    for (int i = 0; i < 2; ++i)
        if (id >= 0 && id == s_twins[i]) std::fprintf(stderr, "[twin-pads] twin %d opened\n", i + 1);
    return real(device_index);
}

}  // extern "C"
