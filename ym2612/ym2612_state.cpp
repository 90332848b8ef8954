// The FM block of save-state files and the rollback "fm" section. Both check everything before
// changing anything: a refused block leaves the running chip as it was.
#include <cstring>
#include <vector>

#include "ym2612/ym2612.h"
#include "ym2612/ym2612_internal.h"

namespace {

constexpr uint32_t kMaxBlob = 1048576;          // longest chip blob accepted
constexpr size_t kTailSize = 4 + 8 + 8 + 20;    // accumulator, filter pairs, mask block
constexpr size_t kRbFixed = 4 + kTailSize + 4;  // + blob length word and pending count

void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t get32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Accumulator, canonical filter, mask block; the canonical filter values stand in for the masked
// ones while the masked mix has followed the canonical mix.
void put_tail(uint8_t* p) {
    const int32_t* mprev = s_aud_canonical_history ? s_fm_lpf_prev : s_aud.prev;
    const int32_t* mout = s_aud_canonical_history ? s_fm_lpf_out : s_aud.out;
    const uint32_t v[10] = {
        s_master_accum,
        static_cast<uint32_t>(s_fm_lpf_prev[0]), static_cast<uint32_t>(s_fm_lpf_prev[1]),
        static_cast<uint32_t>(s_fm_lpf_out[0]), static_cast<uint32_t>(s_fm_lpf_out[1]),
        s_aud.mask,
        static_cast<uint32_t>(mprev[0]), static_cast<uint32_t>(mprev[1]),
        static_cast<uint32_t>(mout[0]), static_cast<uint32_t>(mout[1]),
    };
    for (int i = 0; i < 10; ++i) put32(p + 4 * i, v[i]);
}

// A filter pair the mix can reach: an input within the ladder's range, an output in 16 bits.
bool filter_valid(const uint8_t* prev, const uint8_t* out) {
    for (int s = 0; s < 2; ++s) {
        const int32_t x = static_cast<int32_t>(get32(prev + 4 * s));
        const int32_t y = static_cast<int32_t>(get32(out + 4 * s));
        if (x < -kYmFilterInMax || x > kYmFilterInMax || y < -32768 || y > 32767) return false;
    }
    return true;
}

bool tail_valid(const uint8_t* p) {
    return get32(p) < kYmMasterClocksPerSample && get32(p + 20) <= kYmMaskAll && filter_valid(p + 4, p + 12) &&
           filter_valid(p + 24, p + 32);
}

// Takes over a validated tail and clears the scratch state.
void apply_tail(const uint8_t* p) {
    s_master_accum = get32(p);
    s_fm_lpf_prev[0] = static_cast<int32_t>(get32(p + 4));
    s_fm_lpf_prev[1] = static_cast<int32_t>(get32(p + 8));
    s_fm_lpf_out[0] = static_cast<int32_t>(get32(p + 12));
    s_fm_lpf_out[1] = static_cast<int32_t>(get32(p + 16));
    s_aud.mask = get32(p + 20);
    s_aud.prev[0] = static_cast<int32_t>(get32(p + 24));
    s_aud.prev[1] = static_cast<int32_t>(get32(p + 28));
    s_aud.out[0] = static_cast<int32_t>(get32(p + 32));
    s_aud.out[1] = static_cast<int32_t>(get32(p + 36));
    s_aud_canonical_history = false;
    ym2612_empty_ring();
}

void put_frames(uint8_t* p, const int16_t* ring, size_t n) {
    for (size_t i = 0; i < n * 2; ++i) {
        const uint16_t v = static_cast<uint16_t>(ring[s_scratch_read * 2 + i]);
        p[2 * i] = static_cast<uint8_t>(v);
        p[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
}

void get_frames(int16_t* ring, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n * 2; ++i) ring[i] = static_cast<int16_t>(p[2 * i] | p[2 * i + 1] << 8);
}

// A copy of the chip tries the blob, so a refused one never reaches the running chip.
bool chip_blob_valid(const uint8_t* blob, size_t n) {
    Ym2612Chip trial = *s_chip;
    return trial.restore(blob, n);
}

uint64_t fnv_bytes(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// A rollback blob's layout: the chip blob's size and the ring's frame count, and where its tail
// stands; null when the lengths do not add up.
const uint8_t* rb_layout(const uint8_t* in, size_t len, uint32_t* blob, uint32_t* n) {
    if (!in || len < kRbFixed) return nullptr;
    *blob = get32(in);
    if (*blob > kMaxBlob || len < kRbFixed + *blob) return nullptr;
    const uint8_t* tail = in + 4 + *blob;
    *n = get32(tail + kTailSize);
    if (*n > kYmRingFrames || len != kRbFixed + *blob + 16 * static_cast<size_t>(*n)) return nullptr;
    return tail;
}

}  // namespace

bool ym2612_save_state(std::FILE* f) {
    if (!s_inited) ym2612_init();
    uint8_t head[4];
    uint8_t blob[Ym2612Chip::kStateSize];
    uint8_t tail[kTailSize];
    put32(head, Ym2612Chip::kStateSize);
    s_chip->save(blob);
    put_tail(tail);
    return std::fwrite(head, sizeof head, 1, f) == 1 && std::fwrite(blob, sizeof blob, 1, f) == 1 &&
           std::fwrite(tail, sizeof tail, 1, f) == 1;
}

bool ym2612_load_state(std::FILE* f) {
    if (!s_inited) ym2612_init();
    uint8_t head[4];
    if (std::fread(head, sizeof head, 1, f) != 1) return false;
    const uint32_t n = get32(head);
    if (n > kMaxBlob) return false;
    std::vector<uint8_t> blob(n);
    uint8_t tail[kTailSize];
    if ((n && std::fread(blob.data(), n, 1, f) != 1) || std::fread(tail, sizeof tail, 1, f) != 1) return false;
    if (!tail_valid(tail) || !s_chip->restore(blob.data(), n)) return false;
    apply_tail(tail);
    if (g_ym2612_replaced) g_ym2612_replaced();
    return true;
}

size_t ym2612_rb_save(uint8_t* out, size_t cap) {
    if (!s_inited) ym2612_init();
    const size_t n = s_scratch_write - s_scratch_read;
    const size_t size = kRbFixed + Ym2612Chip::kStateSize + 16 * n;
    if (!out) return size;
    if (cap < size) return 0;
    uint8_t* p = out;
    put32(p, Ym2612Chip::kStateSize);
    s_chip->save(p + 4);
    p += 4 + Ym2612Chip::kStateSize;
    put_tail(p);
    p += kTailSize;
    put32(p, static_cast<uint32_t>(n));
    p += 4;
    put_frames(p, s_scratch, n);
    put_frames(p + 4 * n, s_raw_scratch, n);
    put_frames(p + 8 * n, s_aud_separate ? s_aud_scratch : s_scratch, n);
    put_frames(p + 12 * n, s_aud_separate ? s_aud_raw : s_raw_scratch, n);
    return size;
}

bool ym2612_rb_load(const uint8_t* in, size_t len) {
    if (!s_inited) ym2612_init();
    uint32_t blob = 0, n = 0;
    const uint8_t* tail = rb_layout(in, len, &blob, &n);
    if (!tail || !tail_valid(tail) || !s_chip->restore(in + 4, blob)) return false;
    apply_tail(tail);
    const uint8_t* frames = tail + kTailSize + 4;
    get_frames(s_scratch, frames, n);
    get_frames(s_raw_scratch, frames + 4 * n, n);
    get_frames(s_aud_scratch, frames + 8 * n, n);
    get_frames(s_aud_raw, frames + 12 * n, n);
    s_scratch_read = 0;
    s_scratch_write = n;
    if (g_ym2612_replaced) g_ym2612_replaced();
    return true;
}

size_t ym2612_state_check(const uint8_t* in, size_t avail) {
    if (!s_inited) ym2612_init();
    if (!in || avail < 4) return 0;
    const uint32_t n = get32(in);
    if (n > kMaxBlob || avail < 4 + static_cast<size_t>(n) + kTailSize) return 0;
    if (!tail_valid(in + 4 + n) || !chip_blob_valid(in + 4, n)) return 0;
    return 4 + n + kTailSize;
}

bool ym2612_rb_check(const uint8_t* in, size_t len) {
    if (!s_inited) ym2612_init();
    uint32_t blob = 0, n = 0;
    const uint8_t* tail = rb_layout(in, len, &blob, &n);
    return tail && tail_valid(tail) && chip_blob_valid(in + 4, blob);
}

uint64_t ym2612_cosim_hash(uint64_t seed) {
    if (!s_inited) ym2612_init();
    uint8_t blob[Ym2612Chip::kStateSize];
    s_chip->save(blob);
    uint8_t tail[kTailSize];
    put_tail(tail);
    return fnv_bytes(fnv_bytes(seed, blob, sizeof blob), tail, 20);
}
