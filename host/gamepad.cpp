// Controller slots, binding tests through the router's codes, and player 1's shortcut questions.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/input.h"
#include "host/vantor_input.h"

SDL_GameController* g_pads[kInputMaxPads];
int32_t g_pad_instance[kInputMaxPads];
int g_pad_player_limit = 2;
int g_pad_assignment_on;
int g_pad_quicksave_pending;
int g_pad_quickload_pending;

namespace {

constexpr int kDeviceGamepad = 2;
constexpr int kMaxAxis = 5;
constexpr int kMaxButton = 31;
constexpr int kShortcutMaxButton = 20;
// With no controller open the frame loop looks for a new one this often: every frame of a 120 Hz
// loop, as before, while an unpaced loop skips the scan's system calls on most passes. Devices
// not opened send no input events, so nothing else waits on the scan.
constexpr uint64_t kPadScanMs = 8;

struct NavButton {
    SDL_GameControllerButton button;
    int bit;
};
constexpr NavButton kNavButtons[] = {
    {SDL_CONTROLLER_BUTTON_BACK, kPadNavBack},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadNavRightStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadNavRightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadNavUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadNavDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadNavLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadNavRight},
    {SDL_CONTROLLER_BUTTON_A, kPadNavSouth},
    {SDL_CONTROLLER_BUTTON_B, kPadNavEast},
    {SDL_CONTROLLER_BUTTON_X, kPadNavWest},
};

int consume(int* pending) {
    if (!*pending) return 0;
    *pending = 0;
    return g_input_map.states.enabled;
}

} // namespace

int gamepad_threshold(int deadzone) { return std::clamp(deadzone, 0, 100) * 32767 / 100; }

int bind_held(SDL_GameController* pad, const PadBinding& b, int threshold) {
    if (!pad) return 0;
    vi_device snap{};
    uint32_t code = 0;
    if (b.kind == 1 && b.index >= 0 && b.index <= kMaxButton) {
        if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b.index)))
            snap.buttons = 1u << b.index;
        code = kViButtonFirst + static_cast<uint32_t>(b.index);
    } else if (b.kind == 2 && b.index >= 0 && b.index <= kMaxAxis) {
        snap.axes[b.index] = SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(b.index));
        code = kViAxisFirst + 2 * static_cast<uint32_t>(b.index) + (b.sign > 0 ? 1 : 0);
    }
    return vi_binding_held(&snap, code, threshold);
}

int open_pad_at(int device_index, int player) {
    if (player < 0 || player >= kInputMaxPads || g_pads[player] || !SDL_IsGameController(device_index)) return 0;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
    if (id < 0) return 0;
    for (int i = 0; i < kInputMaxPads; ++i)
        if (g_pads[i] && g_pad_instance[i] == id) return 0; // one physical controller, one player
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (!pad) {
        std::fprintf(stderr, "[gamepad] SDL_GameControllerOpen(%d): %s\n", device_index, SDL_GetError());
        return 0;
    }
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) {
        SDL_GameControllerClose(pad);
        return 0;
    }
    g_pads[player] = pad;
    g_pad_instance[player] = id;
    const char* name = SDL_GameControllerName(pad);
    std::fprintf(stderr, "[gamepad] P%u: %s\n", static_cast<unsigned>(player + 1), name ? name : "(unnamed)");
    return 1;
}

int gamepad_device_with_guid(const char* guid, int order, const bool* taken) {
    const int n = SDL_NumJoysticks();
    int seen = 0;
    for (int d = 0; d < n; ++d) {
        char text[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(d), text, sizeof text);
        if (SDL_strcasecmp(text, guid) != 0) continue;
        if (++seen == order) return taken && taken[d] ? -1 : d;
    }
    return -1;
}

void gamepad_close_all() {
    for (int i = 0; i < kInputMaxPads; ++i) {
        if (g_pads[i]) SDL_GameControllerClose(g_pads[i]);
        g_pads[i] = nullptr;
        g_pad_instance[i] = 0;
    }
}

int gamepad_overlay_mask() {
    SDL_GameController* pad = g_pads[0];
    if (!pad) return 0;
    int mask = 0;
    for (const NavButton& n : kNavButtons)
        if (SDL_GameControllerGetButton(pad, n.button)) mask |= n.bit;
    return mask;
}

void gamepad_loop_reads_pads(bool on) {
    if (on) SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    else SDL_ResetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS);
}

int gamepad_loop_pump(uint64_t now, uint64_t frequency, uint64_t last) {
    const bool scan_due = !last || now - last >= frequency / 1000 * kPadScanMs;
    if (!scan_due && std::none_of(g_pads, g_pads + kInputMaxPads, [](SDL_GameController* p) { return p; })) return 0;
    SDL_JoystickUpdate();
    return 1;
}

int gamepad_consume_quicksave() { return consume(&g_pad_quicksave_pending); }
int gamepad_consume_quickload() { return consume(&g_pad_quickload_pending); }

int gamepad_cancels_quickload(const SDL_Event* ev) {
    const bool p1_open = g_pads[0] != nullptr;
    switch (ev->type) {
    case SDL_CONTROLLERDEVICEREMOVED:
        return p1_open && ev->cdevice.which == g_pad_instance[0];
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (!p1_open || ev->cbutton.which != g_pad_instance[0]) return 0;
        const StateShortcuts& s = g_input_map.states;
        const int button = ev->cbutton.button;
        if (ev->type == SDL_CONTROLLERBUTTONDOWN)
            return s.load == kShortcutOriginal && button == SDL_CONTROLLER_BUTTON_BACK;
        const PlayerInput& p1 = g_input_map.players[0];
        if (!s.enabled || !(p1.device & kDeviceGamepad)) return 0;
        if (s.load == kShortcutOriginal)
            return button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER && p1.pad_type != 1;
        if (s.load >= 0 && s.load <= kShortcutMaxButton) return button == s.load;
        return 0;
    }
    default:
        return 0;
    }
}
