// Module state shared by the recorder and the player of the feedback replay.
#pragma once
#include <cstdio>
#include <vector>

#include "machine/sim_input.h"
#include "persist/rb_state.h"
#include "persist/replay_c.h"
#include "video/display_view.h"

constexpr size_t kReplayPathBytes = 1280;
constexpr size_t kReplayFolderBytes = 1024;
constexpr size_t kReplayEffectiveBytes = 16384;
constexpr uint64_t kReplayCacheMax = 256ull << 20;
constexpr uint64_t kReplayLineCost = 64; // an "S" or "H" line counts this much text, whatever its length

struct ReplayKey {
    uint8_t* blob = nullptr;
    size_t length = 0;
    uint32_t refs = 0; // "R" lines ahead that name it
};

struct FeedbackReplay {
    // active, in_tick (the tick's "I" is written or consumed, its "H" due), failed, last_checkpoint
    RbRecorder rec{};
    int initialized = 0, playing = 0, finished = 0, diverged = 0;
    uint32_t executions = 0;
    uint64_t text_bytes = 0, state_bytes = 0;
    VantorReplay* writer = nullptr;
    char path[kReplayPathBytes] = {};
    char folder[kReplayFolderBytes] = {};
    char effective[kReplayEffectiveBytes] = {};
    int (*view_fn)(DisplayView*, int) = nullptr;
    // playback
    FILE* stream = nullptr;
    FILE* states = nullptr;
    std::vector<ReplayKey> keys; // index = checkpoint number; 0 unused
    uint64_t key_count = 0;
    uint64_t cache_bytes = 0;
    DisplayView playback_view{};
    uint64_t line = 0;                      // lines of the report read so far
};

extern FeedbackReplay s_fr;

void replay_fail(const char* message);        // once: "[feedback-replay] path: message"; then stopped
void replay_fail_in(const char* suffix, const char* message); // the same, naming the report's sidecar path + suffix
bool replay_copy_text(char* dst, size_t cap, const char* src); // false when it does not fit
int replay_playback_init(const char* replay_path, uint32_t rom_crc, uint32_t rom_size, size_t boot_sram_size);
int replay_playback_begin(SimInput* input);
void replay_playback_check(const uint32_t hashes[4]);
void replay_playback_close();
