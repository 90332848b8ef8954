// The SAVE STATES and REWIND screens: a 640x448 panel drawn in the bitmap font over the last game
// picture, with their own event loop while the game stands still. A window with less room gets the
// 320x224 layout instead, so no row or column of the font is ever dropped.
#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "host/frame_loop.h"
#include "host/frame_loop_services.h"
#include "host/input.h"
#include "host/stop_signals.h"
#include "persist/bitmap_font.h"
#include "persist/local_states.h"
#include "sound/audio_device.h"

namespace {

constexpr int kPanelW = 640;
constexpr int kPanelH = 448;
constexpr int kCompactH = 224;
constexpr uint32_t kGold = 0xFFF6C66Bu;
constexpr uint32_t kWhite = 0xFFF2F1EAu;
constexpr uint32_t kSlotsBackground = 0xFF101A31u;
constexpr uint32_t kSlotsTopRows = 0xFFB66937u;
constexpr uint32_t kCellFill = 0xFF23324Cu;
constexpr uint32_t kCellBorder = 0xFF556481u;
constexpr uint32_t kNoPicture = 0xFF17243Cu;
constexpr uint32_t kRewindBand = 0xEC101A31u;
constexpr uint32_t kStripBorder = 0xFF7483A0u;
constexpr Uint32 kRepeatFirstMs = 350;
constexpr Uint32 kRepeatNextMs = 90;
constexpr Uint32 kReleaseWaitMs = 2000;

uint32_t s_panel[kPanelW * kPanelH];
int s_w = kPanelW, s_h = kPanelH;          // the layout being drawn

void fill(uint32_t* px, int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (i >= 0 && i < s_w && j >= 0 && j < s_h) px[j * s_w + i] = c;
}

void frame(uint32_t* px, int x, int y, int w, int h, uint32_t c) {
    fill(px, x, y, w, 1, c);
    fill(px, x, y + h - 1, w, 1, c);
    fill(px, x, y, 1, h, c);
    fill(px, x + w - 1, y, 1, h, c);
}

// A 128x90 thumbnail scaled to w x h by nearest sampling.
void picture(uint32_t* px, int x, int y, int w, int h, const uint32_t* thumb) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int X = x + i, Y = y + j;
            if (X < s_w && Y < s_h) px[Y * s_w + X] = thumb[(j * kThumbH / h) * kThumbW + i * kThumbW / w];
        }
}

void text(uint32_t* px, int x, int y, const char* t, uint32_t c, int scale = 1) {
    bitmap_text(px, s_w, s_h, x, y, t, c, scale);
}

struct At {
    int x, y;
};
struct Box {
    int x, y, w, h;
};

// Where each part of the two screens goes, one row per layout: the 640x448 panel and the 320x224
// one for a window with less room. Places inside a slot cell or the REWIND strip are from the
// cell's or the strip picture's corner.
struct Layout {
    int w, h;
    // SAVE STATES
    int top_rows;                  // rows of the coloured strip along the top
    At heading, hint;
    const char* hint_text;
    At first_cell, cell_step;      // cells go three to a row
    int cell_w, cell_h;
    Box thumb;                     // the slot's picture
    At state;                      // EMPTY or SAVED where there is no picture
    At damaged;                    // DAMAGED, a longer word, there instead
    const char* slot_label;        // the slot's number
    At label, action, selected;    // "SELECTED" under the selected cell; x < 0: not shown
    At status;
    // REWIND
    int band_top, rule_rows;       // where the band starts and its gold rule's rows
    At rewind_heading, back_line;
    const char* back_text;
    At strip_first;                // the snapshot strip, four pictures along
    int strip_step, strip_w, strip_h;
    At footer;
    const char* footer_text;
};

constexpr Layout kFull = {
    kPanelW, kPanelH,
    9, {22, 20}, {23, 44}, "SELECT A SLOT  /  ENTER LOADS  /  S SAVES  /  ESC BACK",
    {20, 68}, {207, 116}, 194, 107, {6, 5, 120, 84}, {43, 44}, {43, 44},
    "SLOT %d", {132, 12}, {132, 33}, {8, 94}, {22, 421},
    276, 4, {20, 288}, {20, 313}, "%.1F SECONDS BACK  /  LEFT OLDER  RIGHT NEWER",
    {20, 334}, 153, 141, 99, {20, 436}, "ENTER RESTORE  /  ESC CANCEL",
};

// The same screens at half size: thumbnails of 64x45, shorter lines.
constexpr Layout kCompact = {
    320, kCompactH,
    4, {8, 8}, {8, 27}, "ENTER LOADS / S SAVES / ESC BACK",
    {6, 38}, {104, 58}, 100, 56, {2, 2, 64, 45}, {14, 21}, {6, 21},
    "%d", {70, 4}, {68, 16}, {-1, -1}, {8, kCompactH - 10},
    116, 2, {8, 122}, {8, 142}, "%.1F S BACK / LEFT OLDER RIGHT NEWER",
    {8, 154}, 77, 73, 51, {8, 212}, "ENTER RESTORE / ESC CANCEL",
};

void draw_slots(uint32_t* px, const Layout& l) {
    fill(px, 0, 0, l.w, l.h, kSlotsBackground);
    fill(px, 0, 0, l.w, l.top_rows, kSlotsTopRows);
    text(px, l.heading.x, l.heading.y, "SAVE STATES", kGold, 2);
    text(px, l.hint.x, l.hint.y, l.hint_text, kWhite);
    for (int n = 0; n < kStateSlots; ++n) {
        const SlotInfo& s = g_local_states.slots[n];
        const int cx = l.first_cell.x + l.cell_step.x * (n % 3), cy = l.first_cell.y + l.cell_step.y * (n / 3);
        const bool sel = n == s_selected;
        fill(px, cx, cy, l.cell_w, l.cell_h, kCellFill);
        frame(px, cx, cy, l.cell_w, l.cell_h, sel ? kGold : kCellBorder);
        const Box& t = l.thumb;
        if (s.exists && s.has_thumb) {
            picture(px, cx + t.x, cy + t.y, t.w, t.h, s.thumb);
        } else {
            fill(px, cx + t.x, cy + t.y, t.w, t.h, kNoPicture);
            const At& at = s.damaged ? l.damaged : l.state;
            text(px, cx + at.x, cy + at.y, s.damaged ? "DAMAGED" : s.exists ? "SAVED" : "EMPTY", kWhite);
        }
        char label[16];
        std::snprintf(label, sizeof label, l.slot_label, n + 1);
        text(px, cx + l.label.x, cy + l.label.y, label, kGold);
        text(px, cx + l.action.x, cy + l.action.y, s.exists ? "LOAD" : "NEW", kWhite);
        if (sel && l.selected.x >= 0) text(px, cx + l.selected.x, cy + l.selected.y, "SELECTED", kGold);
    }
    text(px, l.status.x, l.status.y, s_status, kGold);
}

void draw_rewind(uint32_t* px, const Layout& l) {
    const LocalStates& s = g_local_states;
    fill(px, 0, 0, l.w, l.band_top, 0);
    fill(px, 0, l.band_top, l.w, l.h - l.band_top, kRewindBand);
    fill(px, 0, l.band_top, l.w, l.rule_rows, kGold);
    text(px, l.rewind_heading.x, l.rewind_heading.y, "REWIND", kGold, 2);
    char line[64];
    std::snprintf(line, sizeof line, l.back_text, s_selected * s.interval / 60.0);
    text(px, l.back_line.x, l.back_line.y, line, kWhite);
    const int k = s.count < 4 ? s.count : 4;
    for (int i = 0; i < k; ++i) {
        int back = s_selected + k - 1 - i;
        if (back > s.count - 1) back = s.count - 1;
        const RewindMeta* m = local_states_rewind_meta(back);
        const int x = l.strip_first.x + l.strip_step * i, y = l.strip_first.y;
        if (m) picture(px, x, y, l.strip_w, l.strip_h, m->thumb);
        frame(px, x, y, l.strip_w, l.strip_h, back == s_selected ? kGold : kStripBorder);
    }
    text(px, l.footer.x, l.footer.y, l.footer_text, kWhite);
}

void bridge_reset() { audio_device_reset_bridge(); }

void move(int d) {
    if (s_browser_mode == kBrowserRewind) {
        // Left is older (+1), right is newer (-1).
        const int n = s_selected - d;
        if (n >= 0 && n < g_local_states.count) s_selected = n;
    } else {
        const int n = s_selected + d;
        if (n >= 0 && n < kStateSlots) s_selected = n;
    }
}

void accept() {
    const bool rewind = s_browser_mode == kBrowserRewind;
    if (genesis_local_states_accept() && rewind) bridge_reset();
}

// Pad 1's screen buttons as a mask: Back 1, right stick 2, right shoulder 4, D-pad up 8, down 16,
// left 32, right 64, A 128, B 256, X 512.
uint32_t pad_mask() {
    SDL_GameController* p = g_pads[0];
    if (!p) return 0;
    static const SDL_GameControllerButton kButtons[10] = {
        SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN,  SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X};
    uint32_t m = 0;
    for (int i = 0; i < 10; ++i)
        if (SDL_GameControllerGetButton(p, kButtons[i])) m |= 1u << i;
    return m;
}

// The panel's texture for the layout the window has room for, made again when the window changed
// it; false when SDL could not make one. The full panel needs 640x448 pixels: a smaller window
// gets the compact one, so no row or column of the font is ever dropped.
bool make_panel(SDL_Renderer* r, SDL_Texture** panel, int* compact) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    const int want = ow < kFull.w || oh < kFull.h ? 1 : 0;
    const Layout& l = want ? kCompact : kFull;
    if (*panel && want == *compact) return true;
    if (*panel) SDL_DestroyTexture(*panel);
    *panel = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, l.w, l.h);
    if (!*panel) return false;
    SDL_SetTextureBlendMode(*panel, SDL_BLENDMODE_BLEND);
    *compact = want;
    return true;
}

// The panel as large as the window takes it with square pixels, centred, in window pixels: over
// the bars beside a picture of another shape too (a 240-line or a raw 448-line one), which a
// panel kept inside the picture would squeeze.
void present_panel(SDL_Renderer* r, SDL_Texture* panel, const Layout& l) {
    int ow = 0, oh = 0, lw = 0, lh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    SDL_RenderGetLogicalSize(r, &lw, &lh);
    const double k = std::min(double(ow) / l.w, double(oh) / l.h);
    const int w = int(l.w * k + 0.5), h = int(l.h * k + 0.5);
    const SDL_Rect dst{(ow - w) / 2, (oh - h) / 2, w, h};
    SDL_RenderSetLogicalSize(r, 0, 0);
    SDL_RenderCopy(r, panel, nullptr, &dst);
    SDL_RenderSetLogicalSize(r, lw, lh);
}

bool closing_keys_held() {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    if (k[SDL_SCANCODE_RETURN] || k[SDL_SCANCODE_SPACE] || k[SDL_SCANCODE_S] || k[SDL_SCANCODE_F7] || k[SDL_SCANCODE_F8])
        return true;
    return (pad_mask() & (1 | 2 | 4 | 128 | 256)) != 0;
}

}  // namespace

void local_states_draw_panel(uint32_t* px, int compact) {
    const Layout& l = compact ? kCompact : kFull;
    s_w = l.w;
    s_h = l.h;
    if (s_browser_mode == kBrowserRewind) draw_rewind(px, l);
    else draw_slots(px, l);
}

// One pass of pad 1: new presses act, held D-pad directions repeat; returns 1 when the screen closed.
int local_states_pad_step(PadRepeat* rep, uint32_t mask, uint32_t previous, uint32_t now) {
    const uint32_t pressed = mask & ~previous;
    if (pressed & 256) {
        s_browser_mode = kBrowserNone;
        return 1;
    }
    if (pressed & 128) accept();
    if ((pressed & 512) && s_browser_mode == kBrowserSlots) genesis_local_states_save();
    static const int kDelta[4] = {-3, 3, -1, 1};  // up, down, left, right
    for (int d = 0; d < 4; ++d) {
        const uint32_t bit = 8u << d;
        if (!(mask & bit)) continue;
        const bool vertical = d < 2;
        if (vertical && s_browser_mode != kBrowserSlots) continue;
        if (pressed & bit) {
            move(kDelta[d]);
            rep->next[d] = now + kRepeatFirstMs;
        } else if (now >= rep->next[d]) {
            move(kDelta[d]);
            rep->next[d] = now + kRepeatNextMs;
        }
    }
    return s_browser_mode == kBrowserNone;
}

// A key down while a screen is open; returns 1 when it closed the screen.
int local_states_key(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    if (!k.repeat && (sym == SDLK_ESCAPE || sym == SDLK_F7 || sym == SDLK_F8)) {
        s_browser_mode = kBrowserNone;
        return 1;
    }
    if (sym == SDLK_LEFT) move(-1);
    if (sym == SDLK_RIGHT) move(1);
    if (s_browser_mode == kBrowserSlots && sym == SDLK_UP) move(-3);
    if (s_browser_mode == kBrowserSlots && sym == SDLK_DOWN) move(3);
    if (!k.repeat && (sym == SDLK_RETURN || sym == SDLK_SPACE)) accept();
    if (!k.repeat && sym == SDLK_s && s_browser_mode == kBrowserSlots) genesis_local_states_save();
    return s_browser_mode == kBrowserNone;
}

int local_states_modal(SDL_Renderer* renderer, SDL_Texture* game, const SDL_Rect* game_src, int* running,
                       int* keep_sound_off) {
    if (s_browser_mode == kBrowserNone) return 0;
    genesis_load_hold_cancel();
    int compact = -1;                       // the layout the texture has, -1 before the first
    SDL_Texture* panel = nullptr;
    if (!make_panel(renderer, &panel, &compact)) {
        s_browser_mode = kBrowserNone;
        return 0;
    }
    const bool was_playing = s_audio.id && s_audio.playback_enabled;
    if (was_playing) audio_set_playback_enabled(false);
    bridge_reset();
    uint32_t* px = s_panel;
    PadRepeat rep;
    uint32_t previous = pad_mask();
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    while (*running && s_browser_mode != kBrowserNone) {
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, 16)) {
            do {
                load_hold_event(&ev, window);
                if (ev.type == SDL_QUIT) *running = 0;
                if (ev.type == SDL_KEYDOWN) local_states_key(ev.key);
            } while (*running && SDL_PollEvent(&ev));
        }
        // A stop signal ends the run from here as it does from the frame loop.
        if (g_host_stop_signal) *running = 0;
        if (!*running || s_browser_mode == kBrowserNone) break;
        const uint32_t mask = pad_mask();
        local_states_pad_step(&rep, mask, previous, SDL_GetTicks());
        previous = mask;
        if (s_browser_mode == kBrowserNone) break;
        if (!make_panel(renderer, &panel, &compact)) break;
        local_states_draw_panel(px, compact);
        const Layout& l = compact ? kCompact : kFull;
        SDL_UpdateTexture(panel, nullptr, px, l.w * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, game, game_src, nullptr);
        present_panel(renderer, panel, l);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(panel);
    s_pad_rewind_pending = 0;
    // The input that closed the screen must not reach the game; a stuck button gives up after 2 s.
    const Uint32 until = SDL_GetTicks() + kReleaseWaitMs;
    while (*running && closing_keys_held() && SDL_GetTicks() < until) {
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, 16)) {
            do {
                load_hold_event(&ev, window);
                if (ev.type == SDL_QUIT) *running = 0;
            } while (SDL_PollEvent(&ev));
        }
        if (g_host_stop_signal) *running = 0;
        SDL_PumpEvents();
    }
    if (!(keep_sound_off && *keep_sound_off) && s_audio.id && !s_audio.playback_enabled) audio_set_playback_enabled(true);
    return 1;
}
