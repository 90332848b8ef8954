// State slots, thumbnails and rewind: nine quick-save slots ("native_save_%d.bin" with a ".thumb"
// picture), a live 128x90 thumbnail of every presented frame, and the rewind history (a snapshot
// into the ring every `interval` presented frames, within a 128 MiB budget); the SAVE STATES and
// REWIND screens run over them (local_states_screen.cpp). Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct RbeSnapRing;

constexpr int kThumbW = 128;
constexpr int kThumbH = 90;
constexpr int kThumbPixels = kThumbW * kThumbH;
constexpr int kStateSlots = 9;
constexpr size_t kRewindBudget = 128u << 20;
constexpr char kThumbMagic[8] = {'G', 'T', 'H', 'U', 'M', 'B', '1', '\0'};
constexpr size_t kThumbFileBytes = 8 + 4 * kThumbPixels;  // then the 8-byte stamp of the state file

enum BrowserMode { kBrowserNone = 0, kBrowserRewind = 1, kBrowserSlots = 2 };

// One retained rewind snapshot beside its blob in the ring.
struct RewindMeta {
    uint32_t tick;
    uint32_t thumb[kThumbPixels];
    void* presentation;                     // always null here
    uint64_t presentation_bytes;
    uint64_t guest_bytes;                   // the blob length
};
static_assert(sizeof(RewindMeta) == 46112);

struct SlotInfo {
    int exists;                             // the state file opens
    int damaged;                            // it is larger than any state: shown so, never read
    int has_thumb;                          // a valid thumbnail stamped with this state file
    uint32_t thumb[kThumbPixels];
};

struct LocalStates {
    RbeSnapRing* ring;
    RewindMeta* meta;
    int head, count, depth, interval, cadence;
    uint32_t tick;                          // newest capture; ticks start at 1
    uint64_t captures;
    size_t history_bytes;
    uint32_t live[kThumbPixels];            // the last presented picture, once settled
    const uint32_t* live_src;               // the presented frame not yet made into `live`, or null
    int live_stride, live_width, live_height, live_shown_w, live_shown_h;
    SlotInfo slots[kStateSlots];
};

extern LocalStates g_local_states;
extern int s_browser_mode;                  // BrowserMode
extern int s_selected;                      // slot 0-8, or snapshot (0 = newest)
extern char s_status[128];                  // SAVE STATES status line
// Captures for the ring (genesis_rb_capture); tests put others in.
extern int (*g_local_states_capture)(void* user, uint64_t tick, uint8_t** buf, size_t* cap, size_t* len);

// local_states.cpp
int genesis_local_states_setup(int depth, int interval); // ring and metadata; 0 after "[rewind] allocation failed"
void genesis_local_states_shutdown();
// shown_w x shown_h: the proportions the picture is shown at (a 256-wide or a 448-line frame is
// shown at 4:3), which the thumbnail keeps.
void genesis_local_states_note_frame(const uint32_t* pixels, int stride, int width, int height, int shown_w,
                                     int shown_h);
// The thumbnail of the last presented picture. The note only remembers the frame; the picture is
// made when a capture or a slot save needs it, and must be settled before that frame is drawn over.
const uint32_t* genesis_local_states_live();
void genesis_local_states_settle_live();
void genesis_local_states_release_frame();  // returns once nothing reads the noted frame any more
void genesis_local_states_state_loaded();   // a state file was loaded: history starts afresh
int genesis_local_states_slot_saved(int slot);  // thumbnail file of slot 1-9 from the live thumbnail; 0 when not written
int genesis_local_states_save();            // SAVE STATES: saves the selected slot; 1 on success
int genesis_local_states_accept();          // loads the selection; 1 and the screen closes
int genesis_local_states_open_rewind();     // 1 when REWIND opened (two snapshots, no screen open)
int genesis_local_states_active();
void refresh_slots();
void local_states_thumbnail(const uint32_t* pixels, int stride, int width, int height, int shown_w, int shown_h,
                            int box, uint32_t* out);
const RewindMeta* local_states_rewind_meta(int back); // the snapshot `back` steps before the newest, or null
std::string local_states_slot_path(int slot, bool thumb);

// local_states_screen.cpp
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_KeyboardEvent;
struct SDL_Rect;
// Held D-pad directions of pad 1 repeat 350 ms after the press, then every 90 ms.
struct PadRepeat {
    uint32_t next[4] = {};                  // up, down, left, right: ms of the next repeat
};
void local_states_draw_panel(uint32_t* px, int compact); // the open screen: 640 x 448 ARGB, or 320 x 224 compact
int local_states_key(const SDL_KeyboardEvent& key); // a key down on the open screen; 1 when it closed
int local_states_pad_step(PadRepeat* rep, uint32_t mask, uint32_t previous, uint32_t now_ms); // pad 1; 1 when closed
// game_src is the picture's rectangle inside game, as the last frame drew it (null: the whole texture).
int local_states_modal(SDL_Renderer* renderer, SDL_Texture* game, const SDL_Rect* game_src, int* running,
                       int* keep_sound_off);
