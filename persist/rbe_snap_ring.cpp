#include "persist/rbe_snap_ring.h"

#include <cstdlib>
#include <cstring>

namespace {

void empty(RbeSnapSlot* s) {
    std::free(s->blob);
    *s = RbeSnapSlot{};
}

// The slot a new snapshot with tick t goes to, updating used and the cursor; -1 when none.
int choose(RbeSnapRing* r, uint32_t t) {
    for (uint32_t i = 0; i < r->depth; ++i)
        if (r->slots[i].in_use && r->slots[i].tick == t) return static_cast<int>(i);
    if (r->used < r->depth) {
        for (uint32_t k = 0; k < r->depth; ++k) {
            const uint32_t i = (r->cursor + k) % r->depth;
            if (!r->slots[i].in_use) {
                r->used += 1;
                r->cursor = (i + 1) % r->depth;
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int oldest = -1;
    for (uint32_t i = 0; i < r->depth; ++i)
        if (r->slots[i].in_use && (oldest < 0 || r->slots[i].tick <= r->slots[oldest].tick)) oldest = static_cast<int>(i);
    if (oldest >= 0) r->cursor = (static_cast<uint32_t>(oldest) + 1) % r->depth;
    return oldest;
}

const RbeSnapSlot* find(const RbeSnapRing* r, uint32_t t) {
    if (!r) return nullptr;
    for (uint32_t i = 0; i < r->depth; ++i)
        if (r->slots[i].in_use && r->slots[i].tick == t) return &r->slots[i];
    return nullptr;
}

}  // namespace

RbeSnapRing* rbe_snap_ring_create(int count) {
    const uint32_t depth = count <= 0 ? kRbeSnapDefaultSlots
                                      : (static_cast<uint32_t>(count) > kRbeSnapMaxSlots ? kRbeSnapMaxSlots
                                                                                         : static_cast<uint32_t>(count));
    auto* r = static_cast<RbeSnapRing*>(std::calloc(1, sizeof(RbeSnapRing)));
    if (!r) return nullptr;
    r->slots = static_cast<RbeSnapSlot*>(std::calloc(depth, sizeof(RbeSnapSlot)));
    if (!r->slots) {
        std::free(r);
        return nullptr;
    }
    r->depth = depth;
    return r;
}

void rbe_snap_ring_destroy(RbeSnapRing* r) {
    if (!r) return;
    rbe_snap_ring_clear(r);
    std::free(r->slots);
    std::free(r);
}

void rbe_snap_ring_clear(RbeSnapRing* r) {
    if (!r) return;
    for (uint32_t i = 0; i < r->depth; ++i) empty(&r->slots[i]);
    empty(&r->spare);
    r->used = 0;
    r->cursor = 0;
}

uint32_t rbe_snap_ring_depth(const RbeSnapRing* r) { return r ? r->depth : 0; }
uint32_t rbe_snap_ring_count(const RbeSnapRing* r) { return r ? r->used : 0; }
int rbe_snap_ring_has(const RbeSnapRing* r, uint32_t t) { return find(r, t) != nullptr; }

int rbe_snap_ring_reserve(RbeSnapRing* r, size_t bytes) {
    if (!r || !bytes) return 0;
    auto give = [bytes](RbeSnapSlot& s) {
        if (s.in_use || s.blob) return true;
        s.blob = static_cast<uint8_t*>(std::malloc(bytes));
        if (!s.blob) return false;
        std::memset(s.blob, 0, bytes);
        s.capacity = bytes;
        return true;
    };
    if (!give(r->spare)) return 0;
    for (uint32_t i = 0; i < r->depth; ++i)
        if (!give(r->slots[i])) return 0;
    return 1;
}

int rbe_snap_ring_store(RbeSnapRing* r, uint32_t t, uint8_t* blob, size_t length) {
    if (!r || !blob || !length) return 0;
    const int i = choose(r, t);
    if (i < 0) {
        std::free(blob);
        return 0;
    }
    RbeSnapSlot& s = r->slots[i];
    std::free(s.blob);
    s = RbeSnapSlot{1, t, blob, length, length};
    return 1;
}

int rbe_snap_ring_capture(RbeSnapRing* r, uint32_t t, RbeSnapCaptureFn capture, void* user) {
    if (!r || !capture) return 0;
    RbeSnapSlot& sp = r->spare;
    size_t cap = sp.capacity, len = 0;
    if (!capture(user, t, &sp.blob, &cap, &len)) {
        sp.length = 0;
        sp.capacity = sp.blob ? cap : 0;
        return 0;
    }
    sp.capacity = cap;
    if (len == 0 || len > cap) {
        sp.length = 0;
        return 0;
    }
    const int i = choose(r, t);
    if (i < 0) {
        sp.length = 0;
        return 0;
    }
    RbeSnapSlot& s = r->slots[i];
    const RbeSnapSlot old = s;
    s = RbeSnapSlot{1, t, sp.blob, len, sp.capacity};
    sp = RbeSnapSlot{0, 0, old.blob, 0, old.blob ? old.capacity : 0};
    return 1;
}

int rbe_snap_ring_save(RbeSnapRing* r, uint32_t t, const RbeSnapProvider* p) {
    if (!r || !p || !p->save) return 0;
    uint8_t* blob = nullptr;
    size_t len = 0;
    if (!p->save(p->user, t, &blob, &len)) return 0;
    return rbe_snap_ring_store(r, t, blob, len);
}

const uint8_t* rbe_snap_ring_peek(const RbeSnapRing* r, uint32_t t, size_t* length) {
    const RbeSnapSlot* s = find(r, t);
    if (length) *length = s ? s->length : 0;
    return s ? s->blob : nullptr;
}

int rbe_snap_ring_load(RbeSnapRing* r, uint32_t t, const RbeSnapProvider* p) {
    const RbeSnapSlot* s = find(r, t);
    if (!s || !s->blob || !s->length || !p || !p->load) return 0;
    return p->load(p->user, t, s->blob, s->length);
}

int rbe_snap_ring_drop_tick(RbeSnapRing* r, uint32_t t) {
    if (!r) return 0;
    for (uint32_t i = 0; i < r->depth; ++i) {
        if (r->slots[i].in_use && r->slots[i].tick == t) {
            empty(&r->slots[i]);
            if (r->used) r->used -= 1;
            return 1;
        }
    }
    return 0;
}

int rbe_snap_ring_drop_after(RbeSnapRing* r, uint32_t t) {
    if (!r) return 0;
    int n = 0;
    for (uint32_t i = 0; i < r->depth; ++i) {
        if (r->slots[i].in_use && r->slots[i].tick > t) {
            empty(&r->slots[i]);
            if (r->used) r->used -= 1;
            ++n;
        }
    }
    return n;
}

uint32_t rbe_snap_ring_oldest_tick(const RbeSnapRing* r) {
    uint32_t best = 0;
    bool any = false;
    for (uint32_t i = 0; r && i < r->depth; ++i)
        if (r->slots[i].in_use && (!any || r->slots[i].tick < best)) best = r->slots[i].tick, any = true;
    return best;
}

uint32_t rbe_snap_ring_newest_tick(const RbeSnapRing* r) {
    uint32_t best = 0;
    for (uint32_t i = 0; r && i < r->depth; ++i)
        if (r->slots[i].in_use && r->slots[i].tick > best) best = r->slots[i].tick;
    return best;
}
