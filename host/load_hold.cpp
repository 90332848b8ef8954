// Hold-to-load and the runtime's pad events: the SDL event handler that cancels holds, turns
// player 1's shortcut buttons into save, load and rewind requests and opens or closes pads as
// they come and go; and the "Loading State..." overlay of a hold in progress.
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/frame_loop_services.h"
#include "host/input.h"
#include "host/overlay_host.h"
#include "host/video_setup.h"
#include "persist/bitmap_font.h"
#include "persist/runner_state.h"
#include "host/load_hold.h"
#include "settings/app_config.h"

// State 0 means no hold. The frame loop and the event handler share this, and fired marks a hold
// whose load has been started.
LoadHold s_load_hold = {};
// The key whose release ends a keyboard hold.
int s_load_key = 0;
// Starts at 0, so pad loads are refused until the window reports that it gained focus.
int s_load_hold_focused = 0;
int s_pad_rewind_pending = 0;
int s_use_assignments = 0;
uint64_t (*g_load_hold_ticks_ms)() = SDL_GetTicks64;

namespace {

constexpr int kOverlayW = 240;
constexpr int kOverlayH = 40;
// Leaves a margin of 12 pixels on both sides of the 240-pixel overlay.
constexpr int kTrackW = 216;
constexpr uint32_t kHoldMs = 1500;
constexpr int kMaxButton = 20;
// A GUID string is 32 hex digits and the terminator.
constexpr size_t kGuidChars = 33;
constexpr int kDeviceGamepad = 2;          // bit 1 of a player's device: the gamepad is used

SDL_Texture* s_overlay;
// A texture belongs to the renderer that made it, so the owner is kept to tell when the cached one
// is no use.
SDL_Renderer* s_overlay_owner;
uint32_t s_overlay_px[kOverlayW * kOverlayH];

bool p1_gamepad() { return (g_input_map.players[0].device & kDeviceGamepad) != 0; }

// The shortcut button for an action: the configured one, else the default (none on a
// six-button pad, whose shoulders are game buttons).
int shortcut_button(int32_t id, int fallback) {
    // The -1 equals no button number, so an action without a button cannot be triggered.
    if (id == kShortcutOriginal) return g_input_map.players[0].pad_type == 1 ? -1 : fallback;
    return id >= 0 && id <= kMaxButton ? id : -1;
}

void cancel() {
    genesis_load_hold_cancel();
    s_load_key = 0;
}

void pad_button(const SDL_ControllerButtonEvent& b) {
    // Instance ids, not player numbers, name the pad in button events; other players' pads have no
    // shortcuts.
    if (!g_pads[0] || b.which != g_pad_instance[0]) return;
    const StateShortcuts& s = g_input_map.states;
    if (!s.enabled || !p1_gamepad()) return;
    const int button = b.button;
    // The request carries the slot number, and 0 means no request. Unlike a load, a save does not
    // ask for window focus.
    if (button == shortcut_button(s.save, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)) g_pad_quicksave_pending = s_quickstate_slot;
    const bool back = SDL_GameControllerGetButton(g_pads[0], SDL_CONTROLLER_BUTTON_BACK) != 0;
    // With the default load button, holding Back suppresses the load; a configured button works
    // whether Back is down or not.
    const int load = (s.load == kShortcutOriginal && back) ? -1 : shortcut_button(s.load, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    if (button == load && s_load_hold_focused) g_pad_quickload_pending = s_quickstate_slot;
    // Rewind has no default button: an id outside 0 to 20 turns it off.
    if (s.rewind >= 0 && s.rewind <= kMaxButton && button == s.rewind) s_pad_rewind_pending = 1;
}

// Takes an instance id, where pad_added takes a device index; SDL uses the same event field for
// both.
void pad_removed(SDL_JoystickID id) {
    for (int p = 0; p < kInputMaxPads; ++p) {
        if (!g_pads[p] || g_pad_instance[p] != id) continue;
        // Read before the close, since the name belongs to the open controller.
        const char* name = SDL_GameControllerName(g_pads[p]);
        std::fprintf(stderr, "[gamepad] P%d removed: %s\n", p + 1, name ? name : "(unnamed)");
        SDL_GameControllerClose(g_pads[p]);
        g_pads[p] = nullptr;
        g_pad_instance[p] = 0;
        if (p == 0) {
            // Requests from the pad that has gone must not be acted on later. The player's
            // assigned_instance stays, which lets assign_by_identity find a replacement.
            s_pad_rewind_pending = 0;
            g_pad_quickload_pending = 0;
            g_pad_quicksave_pending = 0;
        }
    }
}

// Compares without regard to case. A shorter stored string differs at its terminator, so the loop
// does not read beyond its end.
bool guid_is(int device, const char* stored) {
    char text[kGuidChars];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), text, sizeof text);
    for (size_t i = 0; i < kGuidChars; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(stored[i])))
            return false;
        if (!text[i]) return true;
    }
    return true;
}

// Pads by stored identity: the stored instance, else the N-th controller with the GUID; then
// players whose instance is gone take the first with their GUID; then players without a GUID.
void assign_by_identity() {
    const int n = SDL_NumJoysticks();
    // Stores the instance plus 1, because SDL's ids start at 0 and 0 here means that none was
    // assigned.
    auto open_for = [&](int p, int device) {
        if (g_video_open_pad(device, p)) g_input_map.players[p].assigned_instance = g_pad_instance[p] + 1;
    };
    for (int p = 0; p < g_pad_player_limit && p < kInputMaxPads; ++p) {
        const PlayerInput& pl = g_input_map.players[p];
        if (!(pl.device & kDeviceGamepad) || !pl.gamepad_guid[0] || g_pads[p]) continue;
        // An order of 0 counts as 1. With order 2 and matching devices 0 and 3, nth reaches 2 at
        // device 3, which is chosen.
        int nth = 0, wanted = pl.gamepad_order ? pl.gamepad_order : 1, chosen = -1;
        for (int d = 0; d < n && chosen < 0; ++d)
            if (guid_is(d, pl.gamepad_guid) && SDL_JoystickGetDeviceInstanceID(d) + 1 == pl.assigned_instance) chosen = d;
        for (int d = 0; d < n && chosen < 0; ++d)
            if (guid_is(d, pl.gamepad_guid) && ++nth == wanted) chosen = d;
        if (chosen >= 0) open_for(p, chosen);
    }
    // Reached by players whose wanted position among equal controllers is empty, for example order
    // 2 with one such pad left.
    for (int p = 0; p < g_pad_player_limit && p < kInputMaxPads; ++p) {
        const PlayerInput& pl = g_input_map.players[p];
        if (!(pl.device & kDeviceGamepad) || !pl.gamepad_guid[0] || !pl.assigned_instance || g_pads[p]) continue;
        // Goes on to the next match when an open leaves the player without a pad.
        for (int d = 0; d < n && !g_pads[p]; ++d)
            if (guid_is(d, pl.gamepad_guid)) open_for(p, d);
    }
    // Comes last so that a player who accepts any controller does not take one that another player
    // names.
    for (int p = 0; p < g_pad_player_limit && p < kInputMaxPads; ++p) {
        const PlayerInput& pl = g_input_map.players[p];
        if (!(pl.device & kDeviceGamepad) || pl.gamepad_guid[0] || g_pads[p]) continue;
        for (int d = 0; d < n && !g_pads[p]; ++d) open_for(p, d);
    }
}

void pad_added(int device) {
    if (s_use_assignments) {
        // Looks at the whole device list again, since the new pad may belong to any player still
        // without one.
        assign_by_identity();
        return;
    }
    for (int p = 0; p < g_pad_player_limit && p < kInputMaxPads; ++p)
        if (!g_pads[p]) {
            g_video_open_pad(device, p);
            return;
        }
}

// Does not clip: the rectangle must lie inside the 240x40 buffer.
void fill(int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) s_overlay_px[j * kOverlayW + i] = c;
}

}  // namespace

void genesis_load_hold_cancel() { s_load_hold = LoadHold{}; }

namespace {

// A hold in progress must not fire after another load; the hold's own load keeps it. Set before
// main, so every load of a binary that holds sees it.
void cancel_unfired_hold() {
    // The load started by a fired hold also comes through here, and clearing the hold then would
    // lose its fired mark.
    if (!(s_load_hold.state && s_load_hold.fired)) {
        genesis_load_hold_cancel();
        s_load_key = 0;
    }
}
// The comma expression is there for its assignment; the bool gives it an initializer to run in.
[[maybe_unused]] const bool s_loads_cancel_holds = (g_runner_load_begins = cancel_unfired_hold, true);

}  // namespace

void load_hold_event(const SDL_Event* ev, SDL_Window*) {
    switch (ev->type) {
    case SDL_KEYUP:
        // Releasing another key leaves the hold running.
        if (s_load_hold.state == kHoldKeyboard && ev->key.keysym.sym == s_load_key) cancel();
        break;
    case SDL_WINDOWEVENT:
        switch (ev->window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            s_load_hold_focused = 0;
            // A key or button released while the window is away may go unreported, so the hold
            // cannot be left running.
            cancel();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            s_load_hold_focused = 1;
            break;
        default:
            break;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        pad_button(ev->cbutton);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        pad_added(ev->cdevice.which);
        break;
    default:
        break;
    }
    if (s_load_hold.state == kHoldPad && gamepad_cancels_quickload(ev)) cancel();
    // Follows the cancel check, because it clears the pad and instance entries that the event
    // refers to.
    if (ev->type == SDL_CONTROLLERDEVICEREMOVED) pad_removed(ev->cdevice.which);
    // Runs after the switch, so it also drops a load request made by this very event.
    if (!s_load_hold_focused) g_pad_quickload_pending = 0;
}

LoadHoldRect load_hold_rect(int target_w, int target_h) {
    if (target_w < 17 || target_h < 17) return {0, 0, 0, 0};
    // Keeps 8 pixels free at the sides and bottom, and the 6:1 shape. A 320x224 target gives
    // 240x40 at 40,176; a 200x150 one gives 184x30 at 8,112.
    const int w = target_w - 16 < kOverlayW ? target_w - 16 : kOverlayW;
    const int h = w / 6;
    return {(target_w - w) / 2, target_h - 8 - h, w, h};
}

void draw_load_hold(SDL_Renderer* r) {
    if (!r || s_load_hold.state == 0 || s_load_hold.fired) return;
    if (s_overlay && s_overlay_owner != r) s_overlay = nullptr;   // another renderer: its textures are gone
    if (!s_overlay) {
        s_overlay = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kOverlayW, kOverlayH);
        if (!s_overlay) return;
        SDL_SetTextureBlendMode(s_overlay, SDL_BLENDMODE_BLEND);
        s_overlay_owner = r;
    }
    const uint64_t now = g_load_hold_ticks_ms();
    // The test keeps the unsigned subtraction from wrapping to a huge time when the clock reads
    // before the start.
    const uint64_t elapsed = now > s_load_hold.start_ms ? now - s_load_hold.start_ms : 0;
    // Half the hold, 750 ms, fills 108 of 216 pixels; the cap keeps a late frame inside the track.
    const int filled = elapsed >= kHoldMs ? kTrackW : static_cast<int>(elapsed * kTrackW / kHoldMs);
    // Painted from back to front: background, border, text, empty track, then the filled part over
    // it.
    fill(0, 0, kOverlayW, kOverlayH, 0xEC101A31u);
    fill(0, 0, kOverlayW, 1, 0xFFF6C66Bu);
    fill(0, kOverlayH - 1, kOverlayW, 1, 0xFFF6C66Bu);
    fill(0, 0, 1, kOverlayH, 0xFFF6C66Bu);
    fill(kOverlayW - 1, 0, 1, kOverlayH, 0xFFF6C66Bu);
    bitmap_text(s_overlay_px, kOverlayW, kOverlayH, 12, 8, "Loading State...", 0xFFF2F1EAu, 1);
    fill(12, 24, kTrackW, 6, 0xFF23324Cu);
    fill(12, 24, filled, 6, 0xFFF6C66Bu);
    SDL_UpdateTexture(s_overlay, nullptr, s_overlay_px, kOverlayW * 4);
    int tw = 0, th = 0;
    SDL_RenderGetLogicalSize(r, &tw, &th);
    // SDL reports 0 by 0 when no logical size is set; coordinates are then output pixels.
    if (tw <= 0 || th <= 0) SDL_GetRendererOutputSize(r, &tw, &th);
    const LoadHoldRect d = load_hold_rect(tw, th);
    if (!d.w) return;
    const SDL_Rect dst{d.x, d.y, d.w, d.h};
    SDL_RenderCopy(r, s_overlay, nullptr, &dst);
}
