#include <cstdio>
#include <cstring>
#include <utility>

#include "host/sim_step.h"
#include "sound/audio_events.h"
#include "sound/mixer.h"

namespace {

constexpr uint32_t kDrainChunk = 4096;

bool is_address_write(uint8_t port) { return port == 0 || port == 2; }
bool is_data_write(uint8_t port) { return port == 1 || port == 3; }

bool s_carry_drop_reported;

} // namespace

uint32_t sim_drain_events(MixerEvent* list, uint32_t max) {
    AudioEvent chunk[kDrainChunk];
    uint32_t n = 0;
    while (n < max) {
        const size_t want = max - n < kDrainChunk ? max - n : kDrainChunk;
        const size_t got = audio_events_drain(chunk, want);
        for (size_t k = 0; k < got; ++k, ++n) list[n] = MixerEvent{chunk[k].stamp, chunk[k].port, chunk[k].value, {0, 0}, n};
        if (got < want) break;
    }
    return n;
}

void sim_pair_guard(MixerEvent* list, uint32_t n) {
    bool seen[2] = {false, false};
    uint32_t stamp[2] = {0, 0};
    for (uint32_t i = n; i-- > 0;) {
        MixerEvent& e = list[i];
        if (e.port > 3) continue;
        const int part = e.port >> 1;
        if (is_data_write(e.port)) {
            seen[part] = true;
            stamp[part] = e.stamp;
        } else if (seen[part]) {
            e.stamp = stamp[part];
            seen[part] = false;
        }
    }
}

void sim_keep_carried_first(MixerEvent* list, uint32_t n, uint32_t carried) {
    if (carried == 0 || carried >= n) return;
    uint32_t floor = 0;
    for (uint32_t i = 0; i < carried; ++i)
        if (list[i].stamp > floor) floor = list[i].stamp;
    // The chips never go back in time: an earlier stamp would be applied at the carried position anyway.
    for (uint32_t i = carried; i < n; ++i)
        if (list[i].stamp < floor) list[i].stamp = floor;
}

void sim_sort_events(MixerEvent* list, MixerEvent* scratch, uint32_t n) {
    if (n < 2) return;
    MixerEvent* src = list;
    MixerEvent* dst = scratch;
    for (;;) {
        uint32_t runs = 0;
        uint32_t i = 0;
        uint32_t out = 0;
        while (i < n) {
            uint32_t a_end = i + 1;
            while (a_end < n && src[a_end - 1].stamp <= src[a_end].stamp) ++a_end;
            uint32_t b_end = a_end;
            if (b_end < n) {
                ++b_end;
                while (b_end < n && src[b_end - 1].stamp <= src[b_end].stamp) ++b_end;
            }
            // Ties take the left run first: equal stamps keep their drain order.
            uint32_t a = i, b = a_end;
            while (a < a_end && b < b_end) dst[out++] = src[b].stamp < src[a].stamp ? src[b++] : src[a++];
            while (a < a_end) dst[out++] = src[a++];
            while (b < b_end) dst[out++] = src[b++];
            i = b_end;
            ++runs;
        }
        std::swap(src, dst);
        if (runs == 1) break;
    }
    if (src != list) std::memcpy(list, src, sizeof(MixerEvent) * n);
}

uint32_t sim_carry_over(const MixerEvent* list, uint32_t n) {
    uint32_t kept = n;
    while (kept > 0 && list[kept - 1].stamp > kSimFrameSpan) --kept;
    // An address write stays with the data write it selects for.
    if (kept > 0 && is_address_write(list[kept - 1].port)) --kept;
    for (uint32_t i = kept; i < n; ++i) {
        const MixerEvent& e = list[i];
        const uint32_t stamp = e.stamp > kSimFrameSpan ? e.stamp - kSimFrameSpan : 0;
        if (audio_events_pending() < kAudioRingUsable) {
            audio_event_push(stamp, e.port, e.value);
            continue;
        }
        audio_event_push(stamp, e.port, e.value);  // refused: counted as one overflow, the rest is lost
        // A lost data write leaves a YM2612 register at a stale value: worth one line per run.
        for (uint32_t k = i; k < n && !s_carry_drop_reported; ++k) {
            if (!is_data_write(list[k].port)) continue;
            s_carry_drop_reported = true;
            std::fprintf(stderr, "[audio-queue] carried YM2612 data write lost on a full ring (p%u $%02X)\n",
                         list[k].port, list[k].value);
        }
        break;
    }
    return kept;
}
