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

#include "machine/machine.h"
#include "machine/machine_rb.h"
#include "persist/rb_state.h"
#include "persist/replay_hash.h"

const char* const k_replay_group_names[kReplayHashGroups] = {"cpu/scheduler", "work RAM", "machine/audio/input",
                                                             "game/mod state"};

namespace {

enum Section { kExec, kCpu, kSched, kRam, kMachine, kFm, kPsg, kEvq, kInput, kGame };

// Sections saved through their operation into the scratch buffer; cpu and ram are hashed in place.
constexpr Section kSavedSections[] = {kSched, kMachine, kFm, kPsg, kEvq, kInput, kGame};

uint8_t* s_replay_buf = nullptr;
size_t s_replay_cap = 0;

uint32_t fold(XXH64_hash_t d) { return static_cast<uint32_t>(d ^ (d >> 32)); }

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

// VRAM opens the machine group and mostly holds the bytes it held at the last hash. The group's
// state after each block of it is kept with a copy of the block, so hashing resumes at the first
// block that changed; XXH64 gives the same value however its input is split.
constexpr size_t kVramBytes = sizeof(VdpState::vram);
constexpr size_t kVramBlock = 4096;
constexpr size_t kVramBlocks = kVramBytes / kVramBlock;
static_assert(offsetof(GenesisMachine, vdp) == 0 && offsetof(VdpState, vram) == 0 && kVramBytes % kVramBlock == 0);

struct VramHashCache {
    bool valid;
    uint8_t copy[kVramBytes];
    XXH64_state_t after[kVramBlocks];  // the group's state after block i, from a fresh state
};
VramHashCache s_vram_hash;

// st is fresh; hashes the whole VRAM into it.
void hash_vram(XXH64_state_t* st, const uint8_t* vram) {
    size_t b = 0;
    if (s_vram_hash.valid) {
        while (b < kVramBlocks &&
               std::memcmp(vram + b * kVramBlock, s_vram_hash.copy + b * kVramBlock, kVramBlock) == 0)
            ++b;
        if (b > 0) *st = s_vram_hash.after[b - 1];
    }
    for (; b < kVramBlocks; ++b) {
        std::memcpy(s_vram_hash.copy + b * kVramBlock, vram + b * kVramBlock, kVramBlock);
        XXH64_update(st, vram + b * kVramBlock, kVramBlock);
        s_vram_hash.after[b] = *st;
    }
    s_vram_hash.valid = true;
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
            hash_vram(g->st, bytes);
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
    for (Section s : kSavedSections)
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
