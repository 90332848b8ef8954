// HD row capture: staging spans per row, the frame's span array and operator words, pattern and
// palette interning, three reference-counted frames and their publication.
#include "vdp/vdp_hd.h"

#include <cstring>

#include "vdp/vdp_render.h"

// Row drawing fills one of three frame buffers, and a second side reads the finished one through
// an atomic index and a per-frame state word. A frame is claimed at row 0. Each row is opened, its
// spans gather in a staging area, and closing the row copies them into the payload. The palette
// step follows, because it ignores rows without spans. The frame is published once both row counts
// reach its height. A failure marks it invalid, so its remaining rows record nothing until the
// next row 0.
int g_gvdp_hd_capture_active;
int g_gvdp_hd_enabled;

namespace {

// Kinds may be emitted in any mix during a row. Keeping them apart here lets gvdp_hd_end_row give
// each kind one contiguous range in the frame's span array.
struct Staging {
    HdSpan spans[3][kHdRowSpans];           // plane A/window, plane B, sprites
    int counts[3];
};

HdFrameBuf* s_frames[3];
HdFrameBuf* s_build;
std::atomic<int> s_published{-1};
const VdpState* s_owner;
// Incremented before use, so the first frame gets 1 and the zeroed memo and cache entries can
// never match a real frame.
uint64_t s_serial;
int s_line;
Staging s_stage;
uint64_t s_abandoned;

HdCacheEntry s_pattern_entries[kHdPatterns];
// Twice as many slots as entries, so at least half are always empty or deleted and probing finds a
// place to insert.
int32_t s_pattern_slots[kHdPatterns * 2];
uint32_t s_pattern_items[kHdPatterns];
HdCacheEntry s_palette_entries[kHdPalettes];
int32_t s_palette_slots[kHdPalettes * 2];
uint32_t s_palette_items[kHdPalettes * 256];
HdCache s_pattern_cache;
HdCache s_palette_cache;

// Ids already interned by the frame being built: its entries cannot be evicted, so a memo hit is
// the cache's own answer without hashing and probing.
struct PatternMemo {
    uint64_t serial;
    uint32_t value;
    uint32_t id;
};
constexpr int kPatternMemoBits = 10;
PatternMemo s_pattern_memo[1 << kPatternMemoBits];
uint64_t s_last_palette_serial;             // the previous row's palette in this frame
uint32_t s_last_palette_id;
uint32_t s_last_palette[256];

void caches_init_once() {
    if (s_pattern_cache.entries) return;
    cache_init(&s_pattern_cache, s_pattern_entries, s_pattern_slots, s_pattern_items, kHdPatterns, kHdPatterns * 2, 1);
    cache_init(&s_palette_cache, s_palette_entries, s_palette_slots, s_palette_items, kHdPalettes, kHdPalettes * 2,
               256);
}

// Folds the high key bits into the low ones, since only the low bits survive the mask. The mask
// needs slot_count to be a power of two.
uint32_t slot_start(const HdCache* c, uint64_t key) {
    uint64_t h = key;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return uint32_t(h) & (c->slot_count - 1);
}

// The frame stays claimed in s_build with valid at 0 until the next start_frame or reset frees it.
// Later rows may come here again, and the valid test keeps the frame from being counted twice.
void abandon() {
    s_published.store(-1);
    if (s_build && s_build->payload.valid) {
        s_build->payload.valid = 0;
        ++s_abandoned;
    }
    g_gvdp_hd_capture_active = 0;
}

int frame_index(const HdFrameBuf* f) {
    for (int i = 0; i < 3; ++i)
        if (s_frames[i] == f) return i;
    return -1;
}

void publish_if_complete() {
    HdFrameBuf* f = s_build;
    const uint32_t h = f->payload.height;
    if (!f->payload.valid || f->payload.rows_with_spans != h || f->rows_with_palette != h) return;
    // The state must be 0 before the index is visible. In the other order a reader could find the
    // new index while the state is still kHdBuilding and be refused.
    f->state.store(0);
    s_published.store(frame_index(f));
    s_build = nullptr;
}

// Row 0: the previous frame is given up if unfinished, and a free frame that is not the
// published one is claimed.
void start_frame(const VdpState* vdp, int canvas_w) {
    g_gvdp_hd_capture_active = 0;
    if (s_build) {
        // A frame that abandon() already gave up has valid at 0 and was counted there.
        if (s_build->payload.valid) ++s_abandoned;
        s_build->payload.valid = 0;
        s_build->state.store(0);
        s_build = nullptr;
    }
    s_owner = vdp;
    cache_rehash(&s_pattern_cache);
    cache_rehash(&s_palette_cache);
    const int published = s_published.load();
    for (int i = 0; i < 3; ++i) {
        uint32_t expected = 0;
        // The published frame can have state 0 too, when nobody is reading it, but a reader may
        // take it at any moment, so it is skipped by index.
        if (i == published || !s_frames[i]) continue;
        // The exchange succeeds only from 0, so a frame that still has readers is passed over and
        // its payload stays untouched.
        if (s_frames[i]->state.compare_exchange_strong(expected, kHdBuilding)) {
            s_build = s_frames[i];
            break;
        }
    }
    if (!s_build) {
        s_published.store(-1);
        return;
    }
    HdPayload& p = s_build->payload;
    // A new serial makes every cache entry replaceable again and every memo stale, without
    // clearing either table.
    p.serial = ++s_serial;
    p.width = uint32_t(canvas_w);
    p.height = uint32_t(gvdp_output_height(vdp));
    p.span_total = p.pattern_count = p.palette_count = p.rows_with_spans = 0;
    p.valid = 1;
    std::memset(s_build->row_has_spans, 0, sizeof s_build->row_has_spans);
    std::memset(s_build->row_has_palette, 0, sizeof s_build->row_has_palette);
    s_build->rows_with_palette = 0;
}

}  // namespace

void cache_init(HdCache* c, HdCacheEntry* entries, int32_t* slots, uint32_t* items, uint32_t capacity,
                uint32_t slot_count, uint32_t words) {
    *c = HdCache{entries, slots, items, capacity, slot_count, words, 0, 0};
    std::memset(entries, 0, sizeof(HdCacheEntry) * capacity);
    std::memset(slots, 0, sizeof(int32_t) * slot_count);
}

// Returns the entry index, which serves as the id, or -1 when every entry is already used by this
// serial. *first_use means first in this frame, not new to the cache: an entry kept from an
// earlier frame also reports 1, so the caller writes its value into the current payload.
int cache_intern(HdCache* c, uint64_t key, const uint32_t* item, int* first_use, uint64_t serial) {
    const uint32_t mask = c->slot_count - 1;
    uint32_t s = slot_start(c, key);
    int64_t insert = -1;
    for (uint32_t n = 0; n < c->slot_count; ++n, s = (s + 1) & mask) {
        const int32_t v = c->slots[s];
        if (v == 0) {
            if (insert < 0) insert = s;
            break;
        }
        if (v < 0) {
            // The first deleted slot is remembered for insertion, but the search goes on, because
            // the item may have been placed further along before this slot was deleted.
            if (insert < 0) insert = s;
            continue;
        }
        HdCacheEntry& e = c->entries[v - 1];
        // Comparing the whole item keeps two items with equal keys apart; the second simply gets
        // its own entry.
        if (e.key == key && !std::memcmp(c->items + size_t(v - 1) * c->words, item, c->words * 4u)) {
            *first_use = e.serial != serial;
            e.serial = serial;
            return v - 1;
        }
    }
    if (insert < 0) return -1;
    // An entry that the frame being built has not used yet is replaced.
    uint32_t victim = c->capacity;
    // The search starts after the last replacement, so entries are replaced in rotation.
    for (uint32_t n = 0, i = c->cursor; n < c->capacity; ++n, i = (i + 1) % c->capacity) {
        if (!c->entries[i].in_use || c->entries[i].serial != serial) {
            victim = i;
            break;
        }
    }
    if (victim == c->capacity) return -1;
    HdCacheEntry& e = c->entries[victim];
    if (e.in_use) {
        // The victim's slot is found by probing from its own key. It becomes -1 rather than 0,
        // because a 0 would end the search early for items stored beyond it.
        for (uint32_t n = 0, t = slot_start(c, e.key); n < c->slot_count; ++n, t = (t + 1) & mask) {
            if (c->slots[t] == int32_t(victim + 1)) {
                c->slots[t] = -1;
                ++c->deleted;
                break;
            }
            if (c->slots[t] == 0) break;
        }
    }
    if (c->slots[insert] < 0) --c->deleted;
    c->slots[insert] = int32_t(victim + 1);
    e = HdCacheEntry{key, serial, 1};
    std::memcpy(c->items + size_t(victim) * c->words, item, c->words * 4u);
    *first_use = 1;
    c->cursor = (victim + 1) % c->capacity;
    return int(victim);
}

// Entries keep their indices and only the slots are rebuilt, so ids do not change. With the
// pattern cache's 131072 slots this runs from 32768 tombstones on. The probe loop ends because
// there are more slots than entries.
void cache_rehash(HdCache* c) {
    if (!c->entries || c->deleted < c->slot_count / 4) return;
    std::memset(c->slots, 0, sizeof(int32_t) * c->slot_count);
    const uint32_t mask = c->slot_count - 1;
    for (uint32_t i = 0; i < c->capacity; ++i) {
        if (!c->entries[i].in_use) continue;
        uint32_t s = slot_start(c, c->entries[i].key);
        while (c->slots[s] != 0) s = (s + 1) & mask;
        c->slots[s] = int32_t(i + 1);
    }
    c->deleted = 0;
}

HdCache* gvdp_hd_pattern_cache() {
    caches_init_once();
    return &s_pattern_cache;
}

// Equal hashes do no harm, since cache_intern also compares all 256 words.
uint64_t gvdp_hd_palette_hash(const uint32_t* palette) {
    uint64_t h = 0x14650FB0739D0383ull;
    for (int i = 0; i < 256; ++i) h = (h ^ palette[i]) * 0x100000001B3ull;
    return h;
}

void gvdp_hd_attach(HdFrameBuf* const frames[3]) {
    const int enabled = frames && frames[0] && frames[1] && frames[2];
    for (int i = 0; i < 3; ++i) s_frames[i] = enabled ? frames[i] : nullptr;
    if (enabled != g_gvdp_hd_enabled) gvdp_hd_reset();
    g_gvdp_hd_enabled = enabled;
    if (enabled) caches_init_once();
}

void gvdp_hd_reset() {
    s_published.store(-1);
    g_gvdp_hd_capture_active = 0;
    if (s_build) {
        // With valid at 0, gvdp_hd_publish_again refuses this partly recorded frame.
        s_build->payload.valid = 0;
        s_build->state.store(0);
    }
    s_build = nullptr;
    s_owner = nullptr;
}

int gvdp_hd_published_frame() { return s_published.load(); }

void gvdp_hd_publish_again(int index) {
    if (index < 0 || index > 2 || !s_frames[index] || !s_frames[index]->payload.valid || s_build == s_frames[index])
        return;
    s_published.store(index);
}

const HdPayload* gvdp_hd_acquire(int* published) {
    const int i = s_published.load();
    // Callers see 3 for no publication, and the index is reported even if the acquire then fails.
    if (published) *published = i < 0 ? 3 : i;
    if (i < 0 || i > 2 || !s_frames[i]) return nullptr;
    HdFrameBuf* f = s_frames[i];
    uint32_t v = f->state.load();
    do {
        // Tested again after each failed exchange, which reloads v. It refuses kHdBuilding as well
        // as a full reader count.
        if (v > kHdMaxReaders) return nullptr;
    } while (!f->state.compare_exchange_weak(v, v + 1));
    // The frame may have been withdrawn or reclaimed between reading the index and raising the
    // count. Once the count is above 0 start_frame cannot claim it, so this second look settles
    // the matter.
    if (s_published.load() != i || !f->payload.valid) {
        gvdp_hd_release(&f->payload);
        return nullptr;
    }
    return &f->payload;
}

void gvdp_hd_release(const void* payload) {
    for (HdFrameBuf* f : s_frames) {
        if (!f || &f->payload != payload) continue;
        uint32_t v = f->state.load();
        // The bounds keep a surplus release from going below 0 and from altering the kHdBuilding
        // mark.
        while (v > 0 && v <= kHdMaxReaders + 1 && !f->state.compare_exchange_weak(v, v - 1)) {
        }
        return;
    }
}

uint64_t gvdp_hd_abandoned_frames() { return s_abandoned; }

void gvdp_hd_begin_row(const VdpState* vdp, int row, int canvas_w, int left_bar, int content_w, int bg_index,
                       int bar_index, int display_on, int shadow_highlight) {
    if (row == 0) start_frame(vdp, canvas_w);
    if (!s_build || vdp != s_owner) return;
    HdPayload& p = s_build->payload;
    // The width must equal the one taken at row 0, so a canvas change in mid-frame gives the frame
    // up.
    const bool fits = canvas_w >= 1 && canvas_w <= kRowMaxWidth && row >= 0 && uint32_t(row) < p.height &&
                      p.height <= uint32_t(kHdRows) && uint32_t(canvas_w) == p.width &&
                      left_bar >= 0 && content_w >= 0 && left_bar + content_w <= canvas_w;
    if (!p.valid || !fits) {
        abandon();
        return;
    }
    s_line = row;
    s_stage.counts[0] = s_stage.counts[1] = s_stage.counts[2] = 0;
    HdRowRecord& r = p.rows[row];
    r = HdRowRecord{};
    r.canvas_w = uint32_t(canvas_w);
    r.left_bar = uint32_t(left_bar);
    r.content_w = uint32_t(content_w);
    r.bg_index = uint32_t(bg_index);
    r.bar_index = uint32_t(bar_index);
    r.shadow_highlight = shadow_highlight ? 1 : 0;
    r.op_base = uint32_t(row * kHdOpWordsPerRow);
    r.display_on = display_on ? 1 : 0;
    // Operator pixels are ORed in and the buffer is reused, so old bits must go. A canvas of 320
    // clears 40 words.
    std::memset(p.ops + r.op_base, 0, size_t((canvas_w + 7) / 8) * 4);
    g_gvdp_hd_capture_active = 1;
}

void gvdp_hd_set_marker(int diag, int origin, int mask) {
    if (!g_gvdp_hd_capture_active) return;
    HdRowRecord& r = s_build->payload.rows[s_line];
    r.diag = diag ? 1 : 0;
    r.marker_origin = uint32_t(origin);
    r.marker_mask = uint32_t(mask);
}

void gvdp_hd_emit(int kind, int x, int width, uint32_t pattern, int skip, int hflip, int palette_offset,
                  int priority, uint32_t mask) {
    if (!g_gvdp_hd_capture_active || !mask) return;
    HdPayload& p = s_build->payload;
    if (width < 1 || width > 8 || skip < 0 || skip + width > 8 || x < 0 || uint32_t(x) >= p.width ||
        uint32_t(x + width) > p.width) {
        abandon();
        return;
    }
    const uint32_t shape = uint32_t(width) | uint32_t(skip) << 8 | uint32_t(hflip ? 1 : 0) << 16;
    const uint32_t colour = uint32_t(palette_offset & 0xFF) | uint32_t(priority ? 1 : 0) << 8 | (mask & 0xFF) << 16;
    int& count = s_stage.counts[kind];
    HdSpan* spans = s_stage.spans[kind];
    // Joins a plane piece that continues the previous one within the same pattern row. A span at x
    // 100 with width 3 and skip 0, followed by x 103 with width 5 and skip 3, becomes one span of
    // width 8. Pattern, flip, palette, priority and mask must all agree.
    if (kind != kHdSprite && count > 0) {
        HdSpan& last = spans[count - 1];
        const int lw = int(last.shape & 0xFF), ls = int(last.shape >> 8 & 0xFF);
        if (int(last.x) + lw == x && ls + lw == skip && (last.shape >> 16) == (shape >> 16) &&
            last.colour == colour && p.patterns[last.pattern] == pattern && lw + width <= 8) {
            last.shape = uint32_t(lw + width) | (last.shape & ~0xFFu);
            return;
        }
    }
    if (count >= kHdRowSpans) {
        abandon();
        return;
    }
    // The multiplication spreads the pattern and its top 10 bits pick one of 1024 places; a clash
    // just overwrites the memo.
    PatternMemo& memo = s_pattern_memo[(pattern * 2654435761u) >> (32 - kPatternMemoBits)];
    if (memo.serial != p.serial || memo.value != pattern) {
        int first = 0;
        const int id = cache_intern(&s_pattern_cache, pattern, &pattern, &first, p.serial);
        if (id < 0) {
            abandon();
            return;
        }
        if (first) {
            p.patterns[id] = pattern;
            // Each id is listed once per frame, so the list cannot outgrow the cache capacity.
            p.used_patterns[p.pattern_count++] = uint32_t(id);
        }
        memo = PatternMemo{p.serial, pattern, uint32_t(id)};
    }
    spans[count++] = HdSpan{uint32_t(x), memo.id, shape, colour};
}

void gvdp_hd_operator(int x, int highlight, int priority) {
    if (!g_gvdp_hd_capture_active) return;
    HdPayload& p = s_build->payload;
    if (x < 0 || uint32_t(x) >= p.width) return;
    const uint32_t bit = 1u << (x & 7);
    // For x 13 this is word 1 of the row, bit 5 for shadow or bit 13 for highlight, plus bit 21
    // with priority.
    p.ops[s_line * kHdOpWordsPerRow + (x >> 3)] |= (highlight ? bit << 8 : bit) | (priority ? bit << 16 : 0);
}

void gvdp_hd_end_row() {
    if (!s_build) return;
    if (!g_gvdp_hd_capture_active) {
        if (!s_build->payload.valid) s_published.store(-1);
        return;
    }
    HdPayload& p = s_build->payload;
    const int* n = s_stage.counts;
    // The limit equals 480 rows of 584 spans with all three kinds together, so single rows may
    // hold more if others hold less.
    if (p.span_total + uint32_t(n[0] + n[1] + n[2]) > uint32_t(kHdMaxSpans)) {
        abandon();
        return;
    }
    // Sprite cells by x; cells at the same x never share a pixel.
    HdSpan* s = s_stage.spans[kHdSprite];
    for (int i = 1; i < n[2]; ++i) {
        const HdSpan v = s[i];
        int j = i;
        // The strict comparison keeps cells with equal x in the order they were emitted.
        for (; j > 0 && s[j - 1].x > v.x; --j) s[j] = s[j - 1];
        s[j] = v;
    }
    HdRowRecord& r = p.rows[s_line];
    uint32_t* firsts[3] = {&r.a_first, &r.b_first, &r.s_first};
    uint32_t* counts[3] = {&r.a_count, &r.b_count, &r.s_count};
    for (int k = 0; k < 3; ++k) {
        *firsts[k] = p.span_total;
        *counts[k] = uint32_t(n[k]);
        std::memcpy(p.spans + p.span_total, s_stage.spans[k], sizeof(HdSpan) * size_t(n[k]));
        p.span_total += uint32_t(n[k]);
    }
    // A row captured twice appends new spans and its record points to them, but it counts once, so
    // the total can still match the height exactly.
    if (!s_build->row_has_spans[s_line]) {
        s_build->row_has_spans[s_line] = 1;
        ++p.rows_with_spans;
    }
    // Cleared before publishing, which sets s_build to null; gvdp_hd_emit relies on this flag
    // before using s_build.
    g_gvdp_hd_capture_active = 0;
    publish_if_complete();
}

void gvdp_hd_palette_step(int row, const uint32_t* palette) {
    if (!s_build || !s_build->payload.valid || row < 0 || uint32_t(row) >= s_build->payload.height ||
        !s_build->row_has_spans[row])
        return;
    HdPayload& p = s_build->payload;
    // An unchanged palette skips hashing and probing. The serial test is needed because each
    // frame's payload must receive its own copy.
    if (s_last_palette_serial != p.serial || std::memcmp(s_last_palette, palette, sizeof s_last_palette)) {
        int first = 0;
        const int id = cache_intern(&s_palette_cache, gvdp_hd_palette_hash(palette), palette, &first, p.serial);
        if (id < 0) {
            abandon();
            return;
        }
        if (first) {
            std::memcpy(p.palettes[id], palette, sizeof p.palettes[id]);
            p.used_palettes[p.palette_count++] = uint32_t(id);
        }
        s_last_palette_serial = p.serial;
        s_last_palette_id = uint32_t(id);
        std::memcpy(s_last_palette, palette, sizeof s_last_palette);
    }
    p.rows[row].palette_id = s_last_palette_id;
    if (!s_build->row_has_palette[row]) {
        s_build->row_has_palette[row] = 1;
        ++s_build->rows_with_palette;
    }
    publish_if_complete();
}
