#include "sound/audio_events.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/atomic_file.h"

uint64_t g_snd_frame;
uint32_t g_snd_line;
uint32_t g_snd_pcz;

namespace {

constexpr uint64_t kRingMask = kAudioRingSlots - 1;
constexpr uint64_t kOverflowLinesShown = 9;
constexpr size_t kEvqRecordBytes = 8;

AudioEvent s_ring[kAudioRingSlots];
uint64_t s_head;            // next slot to write
uint64_t s_tail;            // oldest unread slot
uint64_t s_overflow_count;

bool s_dump_checked;
FILE* s_dump;               // left open: the stream is flushed at exit

void dump_open_once() {
    s_dump_checked = true;
    const char* path = std::getenv("GENESIS_AUDIO_WRITEDUMP");
    if (path && *path && !(s_dump = vantor_output_open(path, 0)))
        std::fprintf(stderr, "[audio] %s\n", vantor_atomic_file_why());
}

void dump_line(uint32_t stamp, uint8_t port, uint8_t value) {
    const unsigned long frame = static_cast<unsigned long>(g_snd_frame);
    if (port == kAudioPortPsg)
        std::fprintf(s_dump, "f=%lu sl=%u PSG $%02X mc=%lu wf=%lu pcz=$%04X\n", frame, g_snd_line, value,
                     static_cast<unsigned long>(stamp), frame, g_snd_pcz);
    else
        std::fprintf(s_dump, "f=%lu sl=%u FM  p%u $%02X mc=%lu wf=%lu pcz=$%04X\n", frame, g_snd_line,
                     static_cast<unsigned>(port), value, static_cast<unsigned long>(stamp), frame, g_snd_pcz);
}

void put_u32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get_u32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

} // namespace

void audio_event_push(uint32_t stamp, uint32_t port, uint32_t value) {
    const uint8_t p = static_cast<uint8_t>(port);
    const uint8_t v = static_cast<uint8_t>(value);
    g_snd_line = stamp / kMasterClocksPerLine;
    if (!s_dump_checked) dump_open_once();
    if (s_dump) dump_line(stamp, p, v);
    if (((s_head + 1) & kRingMask) == s_tail) {
        if (++s_overflow_count <= kOverflowLinesShown)
            std::fprintf(stderr, "[audio-queue] OVERFLOW cap=%d head=%zu tail=%zu\n", static_cast<int>(kAudioRingSlots),
                         static_cast<size_t>(s_head), static_cast<size_t>(s_tail));
        return;
    }
    s_ring[s_head] = AudioEvent{stamp, p, v, {0, 0}};
    s_head = (s_head + 1) & kRingMask;
}

size_t audio_events_pending() {
    return static_cast<size_t>((s_head - s_tail) & kRingMask);
}

const AudioEvent& audio_events_peek(size_t i) {
    return s_ring[(s_tail + i) & kRingMask];
}

size_t audio_events_drain(AudioEvent* out, size_t max) {
    size_t n = audio_events_pending();
    if (n > max) n = max;
    for (size_t i = 0; i < n; ++i) out[i] = s_ring[(s_tail + i) & kRingMask];
    s_tail = (s_tail + n) & kRingMask;
    return n;
}

void audio_events_clear() {
    s_head = 0;
    s_tail = 0;
}

uint64_t audio_events_overflow_count() {
    return s_overflow_count;
}

size_t sec_evq_save(uint8_t* dst, size_t cap) {
    const size_t n = audio_events_pending();
    const size_t need = 4 + kEvqRecordBytes * n;
    if (!dst) return need;
    if (cap < need) return 0;
    put_u32(dst, static_cast<uint32_t>(n));
    uint8_t* rec = dst + 4;
    for (size_t i = 0; i < n; ++i, rec += kEvqRecordBytes) {
        const AudioEvent& e = audio_events_peek(i);
        put_u32(rec, e.stamp);
        rec[4] = e.port;
        rec[5] = e.value;
        rec[6] = 0;
        rec[7] = 0;
    }
    return need;
}

int sec_evq_check(const uint8_t* src, size_t len) {
    if (!src || len < 4) return 0;
    const uint32_t n = get_u32(src);
    if (n > kAudioRingUsable || len != 4 + kEvqRecordBytes * static_cast<size_t>(n)) return 0;
    for (uint32_t i = 0; i < n; ++i)
        if (src[4 + i * kEvqRecordBytes + 4] > kAudioPortPsg) return 0;
    return 1;
}

int sec_evq_load(const uint8_t* src, size_t len) {
    if (!sec_evq_check(src, len)) return 0;
    const uint32_t n = get_u32(src);
    const uint8_t* rec = src + 4;
    for (uint32_t i = 0; i < n; ++i, rec += kEvqRecordBytes)
        s_ring[i] = AudioEvent{get_u32(rec), rec[4], rec[5], {0, 0}};
    s_tail = 0;
    s_head = n;
    return 1;
}
