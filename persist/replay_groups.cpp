// The four replay hash groups of the live machine and of a snapshot blob. Each group is exactly the
// stretch of a blob from its first section's data to its last section's data (inner length fields
// included), so a live machine and its blob hash alike.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "guest/guest_state.h"
#include "machine/machine_rb.h"
#include "persist/rb_state.h"
#include "persist/replay_hash.h"
#include "vdp/gvdp.h"

const char* const k_replay_group_names[kReplayHashGroups] = {"cpu/scheduler", "work RAM", "machine/audio/input",
                                                             "game/mod state"};

namespace {

enum Section { kExec, kCpu, kSched, kRam, kMachine, kFm, kPsg, kEvq, kInput, kGame };

uint32_t fold(XXH64_hash_t d) { return static_cast<uint32_t>(d ^ (d >> 32)); }

// VRAM opens the machine group and mostly holds the bytes it held at the last hash. A copy of it is
// kept with the group's state after each of the VDP's 1 KiB change blocks; a block the VDP has not
// written since is the same, one it wrote is compared, and hashing resumes at the first block that
// changed. XXH64 gives the same value however its input is split.
constexpr size_t kVramBytes = sizeof(VdpState::vram);
constexpr size_t kVramBlock = size_t{1} << kVramBlockShift;
static_assert(offsetof(GenesisMachine, vdp) == 0 && offsetof(VdpState, vram) == 0 &&
              kVramBytes == kVramBlocks * kVramBlock);

struct VramHashCache {
    bool valid;
    uint64_t clock;                  // the VDP's write clock when the copy was taken
    uint8_t copy[kVramBytes];
    XXH64_state_t after[kVramBlocks];  // the group's state after block i, from a fresh state
};
VramHashCache s_vram_hash;

// Brings the copy up to date; gives the first block that changed (kVramBlocks: none).
size_t vram_refresh(const uint8_t* vram) {
    size_t first = 0;
    if (!s_vram_hash.valid || g_gvdp_vram_clock < s_vram_hash.clock) {
        std::memcpy(s_vram_hash.copy, vram, kVramBytes);
    } else {
        first = kVramBlocks;
        for (size_t b = 0; b < kVramBlocks; ++b) {
            if (g_gvdp_vram_block_time[b] <= s_vram_hash.clock) continue;
            uint8_t* kept = s_vram_hash.copy + b * kVramBlock;
            const uint8_t* live = vram + b * kVramBlock;
            if (std::memcmp(live, kept, kVramBlock) == 0) continue;
            std::memcpy(kept, live, kVramBlock);
            if (first == kVramBlocks) first = b;
        }
    }
    s_vram_hash.valid = true;
    s_vram_hash.clock = g_gvdp_vram_clock;
    return first;
}

// st is fresh; hashes the copy into it from block `from`, keeping the states after each block.
void hash_vram(XXH64_state_t* st, size_t from) {
    if (from > 0) *st = s_vram_hash.after[from - 1];
    for (size_t b = from; b < kVramBlocks; ++b) {
        XXH64_update(st, s_vram_hash.copy + b * kVramBlock, kVramBlock);
        s_vram_hash.after[b] = *st;
    }
}

uint8_t* s_replay_buf = nullptr;
size_t s_replay_cap = 0;

void hash_length(XXH64_state_t* st, size_t n) {
    const uint8_t le[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                           static_cast<uint8_t>(n >> 24)};
    XXH64_update(st, le, sizeof le);
}

// Saves section s into the scratch buffer and hashes it, with its length in front when asked.
bool hash_saved(XXH64_state_t* st, Section s, size_t bound, bool with_length) {
    size_t n = 0;
    if (bound) {
        n = k_sections[s].save(s_replay_buf, bound);
        if (n < 1 || n > bound) return false;
    }
    if (with_length) hash_length(st, n);
    if (n) XXH64_update(st, s_replay_buf, n);
    return true;
}

struct MachineGroup {
    XXH64_state_t* st;
    bool started;
};

void hash_machine_piece(void* ctx, const void* p, size_t n) {
    auto* g = static_cast<MachineGroup*>(ctx);
    auto* bytes = static_cast<const uint8_t*>(p);
    if (!g->started) {
        g->started = true;
        if (bytes == reinterpret_cast<const uint8_t*>(&g_machine) && n >= kVramBytes) {
            hash_vram(g->st, vram_refresh(bytes));
            bytes += kVramBytes;
            n -= kVramBytes;
        }
    }
    XXH64_update(g->st, bytes, n);
}

} // namespace

bool genesis_rb_replay_hashes(uint32_t out[kReplayHashGroups], size_t limit) {
    if (limit < kRbHeaderBytes + 4 * kRbSectionCount) return false;
    size_t bound[kRbSectionCount];
    uint64_t total = kRbHeaderBytes + 4 * kRbSectionCount;
    for (int i = 0; i < kRbSectionCount; ++i) {
        bound[i] = k_sections[i].save(nullptr, 0);
        if (bound[i] > UINT32_MAX) return false;
        total += bound[i];
    }
    if (total > limit) return false;
    size_t largest = 0;
    for (Section s : {kSched, kMachine, kFm, kPsg, kEvq, kInput, kGame})
        if (bound[s] > largest) largest = bound[s];
    if (largest > s_replay_cap) {
        auto* grown = static_cast<uint8_t*>(std::realloc(s_replay_buf, largest));
        if (!grown) return false;
        s_replay_buf = grown;
        s_replay_cap = largest;
    }
    XXH64_state_t st[kReplayHashGroups];
    for (XXH64_state_t& s : st) XXH64_reset(&s, 0);
    // cpu and ram sections save exactly these bytes.
    XXH64_update(&st[0], &g_cpu, bound[kCpu]);
    if (!hash_saved(&st[0], kSched, bound[kSched], true)) return false;
    XXH64_update(&st[1], g_ram, bound[kRam]);
    // The machine section is hashed from the live machine in pieces: the same bytes, no copy.
    if (bound[kMachine] != kSecMachineBytes) return false;
    MachineGroup machine{&st[2], false};
    machine_rb_pieces(hash_machine_piece, &machine);
    for (Section s : {kFm, kPsg, kEvq, kInput})
        if (!hash_saved(&st[2], s, bound[s], true)) return false;
    if (!hash_saved(&st[3], kGame, bound[kGame], false)) return false;
    for (int g = 0; g < kReplayHashGroups; ++g) out[g] = fold(XXH64_digest(&st[g]));
    return true;
}
bool replay_hash_matches_blob(const uint8_t* blob, size_t length, size_t limit) {
    RbBlobView v;
    if (!blob || length < 20 || !genesis_rb_parse(blob, length, &v)) return false;
    // From a section's data through another's: the lengths in between are part of the stretch.
    auto stretch = [&](Section first, Section last) {
        const uint8_t* from = v.payload[first];
        const uint8_t* to = v.payload[last] + v.length[last];
        return fold(XXH64(from, static_cast<size_t>(to - from), 0));
    };
    const uint32_t expected[kReplayHashGroups] = {stretch(kCpu, kSched), stretch(kRam, kRam),
                                                  stretch(kMachine, kInput), stretch(kGame, kGame)};
    uint32_t actual[kReplayHashGroups];
    if (!genesis_rb_replay_hashes(actual, limit)) return false;
    for (unsigned g = 0; g < kReplayHashGroups; ++g) {
        if (actual[g] != expected[g]) {
            std::fprintf(stderr, "[rb_selftest] replay-stream part=%u actual=%08x expected=%08x\n", g, actual[g],
                         expected[g]);
            return false;
        }
    }
    return true;
}
