// The frame's pad words from the keyboard, the controllers, the script and the automation windows.
#include <SDL.h>

#include "host/input.h"
#include "host/input_script.h"

int g_gameplay_blocked;
uint32_t g_input_frame;
int32_t g_script_start_frame;
int32_t g_script_right_frame;
RemoteKeys g_remote_keys;
const uint8_t* (*g_input_key_state)(int* count) = SDL_GetKeyboardState;

namespace {

// Bits of a player's device setting, tested separately, so a player with both set gets keyboard
// and controller presses merged into one mask.
constexpr int kDeviceKeyboard = 1;
constexpr int kDeviceGamepad = 2;

// Pad bit of each button in binding order (Up Down Left Right A B C Start X Y Z Mode).
constexpr uint16_t k_btn_bit[kGenButtonCount] = {1, 2, 4, 8, 64, 16, 32, 128, 256, 512, 1024, 2048};
constexpr uint16_t kPadUp = 1, kPadDown = 2, kPadLeft = 4, kPadRight = 8, kPadA = 64, kPadStart = 128;
constexpr uint16_t kPadExtraBits = 0x0F00; // X Y Z Mode

// Presses a hotkey or the menu took, by scancode; cleared once the key is up.
uint8_t s_taken[kKeyStateMax];

// Tab is fast-forward while held and the F-keys are the state and window keys: never a button.
bool hotkey_scancode(int sc) {
    return sc == SDL_SCANCODE_TAB || (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12);
}

// Automation offsets of A presses after the start frame.
constexpr uint32_t kAutomationA[] = {700, 701, 750, 751, 800, 801};

// The index check comes before the comparisons, so a binding with a negative index cannot match a
// shortcut that holds the same negative value.
bool is_shortcut_button(int index) {
    const StateShortcuts& s = g_input_map.states;
    return s.enabled && index >= 0 && (index == s.save || index == s.load || index == s.rewind);
}

// With a start frame of 100, Start is down on frames 100 and 101, and A on 800, 801, 850, 851, 900
// and 901. Right has no end: it stays down from its own frame on.
uint16_t automation_bits(uint32_t frame) {
    uint16_t bits = 0;
    if (g_script_start_frame > 0) {
        const uint32_t n = static_cast<uint32_t>(g_script_start_frame);
        if (frame == n || frame == n + 1) bits |= kPadStart;
        for (uint32_t off : kAutomationA)
            if (frame == n + off) bits |= kPadA;
    }
    if (g_script_right_frame > 0 && frame >= static_cast<uint32_t>(g_script_right_frame)) bits |= kPadRight;
    return bits;
}

} // namespace

int input_current_mask(int player) {
    if (player < 0 || player >= kInputPlayers) return 0;
    const PlayerInput& p = g_input_map.players[player];
    int mask = 0;
    if (p.device & kDeviceKeyboard) {
        int count = 0;
        const uint8_t* keys = g_input_key_state ? g_input_key_state(&count) : nullptr;
        for (int i = 0; keys && i < kGenButtonCount; ++i) {
            const int sc = p.keys[i];
            // The range tests come first because sc indexes both s_taken and the key array, whose
            // length is count.
            if (sc < 1 || sc >= kKeyStateMax || sc >= count || hotkey_scancode(sc)) continue;
            // A taken mark is dropped only here, when a poll finds the key up. Until then the held
            // key adds no button, so the press that served a hotkey does not also reach the game.
            if (!keys[sc]) s_taken[sc] = 0;
            else if (!s_taken[sc]) mask |= k_btn_bit[i];
        }
    }
    if (!(p.device & kDeviceGamepad) || player >= kInputMaxPads || !g_pads[player]) return mask;
    SDL_GameController* pad = g_pads[player];
    const int threshold = gamepad_threshold(p.deadzone);
    // A pad type other than 1 stops after Start, leaving the X, Y, Z and Mode bindings unread.
    const int buttons = p.pad_type == 1 ? kGenButtonCount : kGenStart + 1;
    for (int i = 0; i < buttons; ++i) {
        const PadBinding& b = p.pads[i];
        if (player == 0 && b.kind == 1 && is_shortcut_button(b.index)) continue; // belongs to the shortcut
        if (bind_held(pad, b, threshold)) mask |= k_btn_bit[i];
    }
    // The left stick steers in addition to the bindings. Both comparisons are strict, so a stick
    // resting exactly at the threshold gives no direction.
    const int lx = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int ly = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (lx < -threshold) mask |= kPadLeft;
    if (lx > threshold) mask |= kPadRight;
    if (ly < -threshold) mask |= kPadUp;
    if (ly > threshold) mask |= kPadDown;
    return mask;
}

void input_key_taken(int scancode) {
    if (scancode >= 1 && scancode < kKeyStateMax) s_taken[scancode] = 1;
}

int input_key_bound(int scancode) {
    for (const PlayerInput& p : g_input_map.players) {
        if (!(p.device & kDeviceKeyboard)) continue;
        for (int k : p.keys)
            if (k == scancode) return 1;
    }
    return 0;
}

// Builds the frame from a zeroed SimInput, so whatever is skipped below stays released. Expects
// g_input_frame to be set already, since the automation windows are compared with it.
void collect_sim_input(SimInput* out) {
    *out = SimInput{};
    const InputScript& script = g_input_script;
    for (int p = 0; p < 2; ++p) {
        const PlayerInput& cfg = g_input_map.players[p];
        out->six_button[p] = cfg.pad_type == 1;
        // Polled even while gameplay is blocked, so for these two players a taken key let go under
        // the menu still loses its mark.
        const int live = input_current_mask(p);
        const uint16_t automation = p == 0 ? automation_bits(g_input_frame) : 0;
        const uint16_t remote = p == 0 && g_remote_keys.active ? g_remote_keys.keys : 0;
        const uint16_t scripted = script.active ? script.held[p] : 0;
        const uint16_t sources = scripted | automation | remote | static_cast<uint16_t>(live);
        bool blocked = false;
        // Passes bits 0-7 of the merged sources. The higher bits are left to the six-button test
        // below, because the keyboard part of the live mask can carry them for a three-button
        // player too.
        for (int bit = 0; bit < kScriptButtons; ++bit) {
            if (g_gameplay_blocked) {
                blocked = true;
                break;
            }
            out->pads[p] |= sources & (1u << bit);
        }
        if (!blocked && cfg.pad_type == 1 && !g_gameplay_blocked) out->pads[p] |= live & kPadExtraBits;
    }
    for (int p = 2; p < kInputPlayers; ++p) {
        if (g_gameplay_blocked) break;
        uint16_t word = static_cast<uint16_t>(input_current_mask(p));
        if (script.active) word |= script.held[p];
        out->pads[p] = word;
    }
    // Presence does not depend on g_gameplay_blocked, so opening the menu does not unplug anyone.
    // Players 0 and 2 present give 1 | 4 = 5.
    for (int p = 0; p < kInputPlayers; ++p) {
        const PlayerInput& cfg = g_input_map.players[p];
        const bool pad_attached = (cfg.device & kDeviceGamepad) && p < kInputMaxPads && g_pads[p] &&
                                  SDL_GameControllerGetAttached(g_pads[p]);
        if ((cfg.device & kDeviceKeyboard) || pad_attached || (script.active && script.used[p]))
            out->present |= 1u << p;
    }
}
