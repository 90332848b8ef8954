// Events and hotkeys, pad shortcut combinations, pad quick actions, hold-to-load progress and the
// fast-forward decision.
#include <SDL.h>

#include <cstdio>

#include "host/frame_loop.h"
#include "host/frame_loop_services.h"
#include "host/input.h"
#include "host/stop_signals.h"
#include "persist/runner_state.h"
#include "sound/audio_device.h"
#include "video/display_view.h"

namespace {

constexpr int kDeviceGamepad = 2;
constexpr int kActivationSelector = 1;
constexpr int kShortcutMaxButton = 20;

// Pointer holder while the menu is open: 0 none, 1 mouse, 2 a finger.
struct PointerHolder {
    int kind;
    SDL_TouchID touch;
    SDL_FingerID finger;
};
PointerHolder s_pointer;
int s_windowed_w, s_windowed_h;             // the window's size when fullscreen was entered

bool menu_open(const FrameLoop* L) { return L->host.menu && vantor_runtime_ui_is_open(L->host.menu); }

int sdl_window_focused(SDL_Window* w) { return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS); }

bool window_has_focus(const FrameLoop* L) { return g_loop_window_focused(L->host.window) != 0; }

bool p1_has_gamepad() { return (g_input_map.players[0].device & kDeviceGamepad) != 0; }

void quit_path(FrameLoop* L) {
    L->running = 0;
    if (L->host.window) SDL_HideWindow(L->host.window);
    audio_close();
    L->quit_by_window = 1;
}

int ui_action(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_SPACE: return kUiAccept;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return kUiBack;
    case SDLK_RIGHT: return kUiRight;
    case SDLK_LEFT: return kUiLeft;
    case SDLK_DOWN: return kUiDown;
    case SDLK_UP: return kUiUp;
    default: return 0;
    }
}

// The pointer over the presented picture, in the menu canvas's pixels.
void pointer_to_menu(FrameLoop* L, float x, float y, int pressed) {
    const int w = g_present_menu_w, h = g_present_menu_h;
    vantor_runtime_ui_handle_pointer(L->host.menu, w, h, static_cast<int>(x * w), static_cast<int>(y * h), pressed);
}

// Mouse and touch presses and releases while the menu is open; one source holds the pointer.
bool menu_pointer_event(FrameLoop* L, const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return true;
        const int pressed = e.type == SDL_MOUSEBUTTONDOWN;
        if (pressed ? s_pointer.kind != 0 : s_pointer.kind != 1) return true;
        s_pointer.kind = pressed ? 1 : 0;
        int lw = 0, lh = 0;
        if (L->host.renderer) SDL_RenderGetLogicalSize(L->host.renderer, &lw, &lh);
        const float fx = lw > 0 ? static_cast<float>(e.button.x) / lw : 0.0f;
        const float fy = lh > 0 ? static_cast<float>(e.button.y) / lh : 0.0f;
        pointer_to_menu(L, fx, fy, pressed);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
        const int pressed = e.type == SDL_FINGERDOWN;
        if (pressed) {
            if (s_pointer.kind != 0) return true;
            s_pointer = PointerHolder{2, e.tfinger.touchId, e.tfinger.fingerId};
        } else {
            if (s_pointer.kind != 2 || s_pointer.touch != e.tfinger.touchId || s_pointer.finger != e.tfinger.fingerId)
                return true;
            s_pointer = PointerHolder{};
        }
        pointer_to_menu(L, e.tfinger.x, e.tfinger.y, pressed);
        return true;
    }
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION: return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_RESIZED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            s_pointer = PointerHolder{};
            vantor_runtime_ui_handle_pointer(L->host.menu, 0, 0, 0, 0, -1);
        }
        return false;
    default: return false;
    }
}

} // namespace

uint64_t (*g_loop_ticks_ms)() = SDL_GetTicks64;
int (*g_loop_window_focused)(SDL_Window* window) = sdl_window_focused;

int loop_gameplay_focused(const FrameLoop* L) { return !g_gameplay_blocked && window_has_focus(L); }

// A Shift key that a keyboard player binds to a pad button is play input, not a modifier.
int loop_shift_held(uint16_t mod) {
    const bool left = (mod & KMOD_LSHIFT) && !input_key_bound(SDL_SCANCODE_LSHIFT);
    const bool right = (mod & KMOD_RSHIFT) && !input_key_bound(SDL_SCANCODE_RSHIFT);
    return left || right;
}

void loop_save_slot(int slot) {
    char path[32];
    std::snprintf(path, sizeof path, "native_save_%d.bin", slot);
    if (runner_save_state_file(path)) genesis_local_states_slot_saved(slot);
}

void loop_toggle_fullscreen(FrameLoop* L) {
    SDL_Window* w = L->host.window;
    if (!w) return;
    const uint32_t flags = SDL_GetWindowFlags(w);
    const bool exclusive = L->host.fullscreen_setting && *L->host.fullscreen_setting == 2;
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        SDL_SetWindowFullscreen(w, 0);
        // Without a window manager nothing gives the window its size back, and the renderer keeps
        // the fullscreen one: both are set again.
        if (s_windowed_w > 0) SDL_SetWindowSize(w, s_windowed_w, s_windowed_h);
        if (L->host.renderer) {
            int lw = 0, lh = 0;
            SDL_RenderGetLogicalSize(L->host.renderer, &lw, &lh);
            SDL_RenderSetLogicalSize(L->host.renderer, lw, lh);
        }
    } else {
        SDL_GetWindowSize(w, &s_windowed_w, &s_windowed_h);
        SDL_SetWindowFullscreen(w, exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (L->host.renderer) update_render_logical_size(L->host.renderer);
}

int loop_handle_key(FrameLoop* L, int sym, uint16_t mod, int repeat) {
    const bool shift = loop_shift_held(mod);
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        genesis_load_hold_cancel();
        if (L->host.menu) vantor_runtime_ui_open(L->host.menu);
        return 1;
    }
    if ((sym == SDLK_F7 || sym == SDLK_F8) && !repeat && !shift && !ctrl) {
        L->browser_request = sym == SDLK_F7 ? kBrowserSlots : kBrowserRewind;
        return 1;
    }
    if ((sym == SDLK_RETURN && (mod & KMOD_ALT)) || (sym == SDLK_f && (mod & (KMOD_CTRL | KMOD_GUI))) ||
        sym == SDLK_F11) {
        loop_toggle_fullscreen(L);
        return 1;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F9) {
        const int slot = sym - SDLK_F1 + 1;
        if (shift) {
            genesis_load_hold_cancel();
            s_load_key = 0;
            loop_save_slot(slot);
        } else if (!repeat && s_load_hold_focused && s_load_hold.state == 0 && loop_gameplay_focused(L)) {
            s_load_hold = LoadHold{g_loop_ticks_ms(), kHoldKeyboard, slot, 0};
            s_load_key = sym;
        }
        return 1;
    }
    if (sym != SDLK_F12) return 0;
    loop_trace_dumps();
    return 1;
}

void loop_handle_events(FrameLoop* L) {
    const uint64_t f = L->host.counter_frequency ? L->host.counter_frequency : SDL_GetPerformanceFrequency();
    if (gamepad_loop_pump(L->pass_start, f, L->pad_scan_mark)) L->pad_scan_mark = L->pass_start;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) present_drop_gpu(L);
        load_hold_event(&e, L->host.window);
        if (e.type == SDL_QUIT) {
            quit_path(L);
            return;
        }
        if (menu_open(L)) {
            if (menu_pointer_event(L, e)) continue;
            g_pad_quickload_pending = 0;
            if (e.type == SDL_KEYDOWN) input_key_taken(e.key.keysym.scancode);
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
                if (int a = ui_action(e.key.keysym.sym))
                    vantor_runtime_ui_handle_input(L->host.menu, a, e.type == SDL_KEYDOWN, e.key.repeat);
            }
            continue;
        }
        if (e.type == SDL_KEYDOWN && loop_handle_key(L, e.key.keysym.sym, e.key.keysym.mod, e.key.repeat))
            input_key_taken(e.key.keysym.scancode);
    }
}

int loop_pad_shortcuts(FrameLoop* L) {
    L->pad_mask = gamepad_overlay_mask();
    const int now = L->pad_mask, prev = L->prev_pad_mask;
    const StateShortcuts& s = g_input_map.states;
    int pad_rewind = 0;
    int request = L->browser_request;
    auto rising = [&](int both) { return (now & both) == both && (prev & both) != both; };
    bool combo = false;
    if (s.enabled && p1_has_gamepad()) {
        pad_rewind = s_pad_rewind_pending;
        s_pad_rewind_pending = 0;
        if (s.rewind == kShortcutOriginal && rising(kPadNavBack | kPadNavRightStick)) {
            request = kBrowserRewind;
            combo = true;
        } else if (s.load == kShortcutOriginal && rising(kPadNavBack | kPadNavRightShoulder)) {
            request = kBrowserSlots;
            combo = true;
        }
        if (combo && s.activation == kActivationSelector) {
            gamepad_consume_quicksave();
            gamepad_consume_quickload();
        }
    }
    if (!combo) {
        s_pad_rewind_pending = 0;
        if (s.activation == kActivationSelector) {
            const int qs = gamepad_consume_quicksave();
            const int ql = gamepad_consume_quickload();
            L->pad_selector_quick = qs || ql;
        }
    }
    if (!request && loop_gameplay_focused(L) && s_load_hold_focused) {
        if (pad_rewind) request = kBrowserRewind;
        else if (L->pad_selector_quick) request = kBrowserSlots;
    }
    L->pad_selector_quick = 0;
    if (!request) return 1;
    bool opened = false;
    if (request == kBrowserRewind) {
        opened = genesis_local_states_open_rewind() != 0;
    } else if (!genesis_local_states_active()) {
        s_browser_mode = kBrowserSlots;
        refresh_slots();
        s_status[0] = '\0';
        s_selected = 0;
        opened = true;
    }
    if (!opened) return 1;
    SDL_Texture* shown = L->shown ? L->shown : L->host.texture;
    const int* at = L->shown_src;
    const SDL_Rect shown_src = L->shown ? SDL_Rect{at[0], at[1], at[2], at[3]} : SDL_Rect{0, 0, s_screen_width, s_screen_height};
    gamepad_loop_reads_pads(false);
    local_states_modal(L->host.renderer, shown, &shown_src, &L->running, &L->fast_forward);
    gamepad_loop_reads_pads(true);
    if (!L->running) {
        // A stop signal ends through the frame loop's own check; a window close takes the quit path.
        if (!g_host_stop_signal) quit_path(L);
        return 0;
    }
    L->prev_pad_mask = now;
    return 0;
}

void loop_pad_quick_actions(FrameLoop* L) {
    if (menu_open(L)) return;
    if (int slot = gamepad_consume_quicksave()) loop_save_slot(slot);
    const int slot = gamepad_consume_quickload();
    if (slot >= 1 && slot <= 9 && s_load_hold_focused && window_has_focus(L) && s_load_hold.state == 0)
        s_load_hold = LoadHold{g_loop_ticks_ms(), kHoldPad, slot, 0};
}

void loop_hold_progress(FrameLoop* L) {
    LoadHold& h = s_load_hold;
    if (h.state == 0) return;
    const bool focused = s_load_hold_focused && loop_gameplay_focused(L);
    bool held = false;
    if (h.state == kHoldPad) {
        const StateShortcuts& s = g_input_map.states;
        const PlayerInput& p1 = g_input_map.players[0];
        int button = -1;
        if (s.enabled && p1_has_gamepad()) {
            if (s.load == kShortcutOriginal) button = p1.pad_type == 1 ? -1 : SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
            else if (s.load >= 0 && s.load <= kShortcutMaxButton) button = s.load;
        }
        SDL_GameController* pad = g_pads[0];
        if (!pad || !SDL_GameControllerGetAttached(pad) || button < 0 ||
            (s.load == kShortcutOriginal && SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_BACK))) {
            genesis_load_hold_cancel();
            return;
        }
        held = SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button)) != 0;
    } else {
        held = !loop_shift_held(static_cast<uint16_t>(SDL_GetModState()));
    }
    const uint64_t now = g_loop_ticks_ms();
    if (!focused || !held || now < h.start_ms) {
        genesis_load_hold_cancel();
        return;
    }
    if (!h.fired && now - h.start_ms >= kHoldToLoadMs) {
        h.fired = 1;
        char path[32];
        std::snprintf(path, sizeof path, "native_save_%d.bin", h.slot);
        runner_load_state_file(path);
    }
}

int loop_fast_forward(const FrameLoop* L) {
    const RunOptions& o = *L->opts;
    if (o.measurement) return 0;
    if (!g_gameplay_blocked) {
        int count = 0;
        const uint8_t* keys = g_input_key_state ? g_input_key_state(&count) : nullptr;
        if (keys && SDL_SCANCODE_TAB < count && keys[SDL_SCANCODE_TAB]) return 1;
        if (g_pads[0] && g_input_map.players[0].pad_type != 1 &&
            SDL_GameControllerGetButton(g_pads[0], SDL_CONTROLLER_BUTTON_BACK))
            return 1;
    }
    return o.turbo;
}
