// Rewind snapshot ring: a bounded set of snapshot blobs labelled with tick numbers. A new tick takes
// the slot of the same tick, else the first free slot from the cursor, else the oldest tick's slot
// (the last of equals). Captures write into a spare buffer that is swapped with the chosen slot's,
// so a full ring of equal snapshots captures without allocating. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

struct RbeSnapSlot {
    uint32_t in_use;
    uint32_t tick;
    uint8_t* blob;          // owned
    uint64_t length;        // valid bytes
    uint64_t capacity;      // allocated bytes
};
static_assert(sizeof(RbeSnapSlot) == 32);

struct RbeSnapRing {
    RbeSnapSlot* slots;
    uint32_t depth;         // 1..512
    uint32_t used;
    uint32_t cursor;        // where the search for a free slot starts
    RbeSnapSlot spare;      // the next capture's buffer
};

// (user data, tick, blob out, length out): nonzero with a new malloc'd blob the ring then owns.
using RbeSnapSaveFn = int (*)(void* user, uint32_t tick, uint8_t** blob, size_t* length);
using RbeSnapLoadFn = int (*)(void* user, uint32_t tick, const uint8_t* blob, size_t length);
struct RbeSnapProvider {
    void* user;
    RbeSnapSaveFn save;
    RbeSnapLoadFn load;
};
// The form of genesis_rb_capture: (user data, tick, buffer pointer, capacity pointer, length out).
using RbeSnapCaptureFn = int (*)(void* user, uint64_t tick, uint8_t** buf, size_t* cap, size_t* len);

constexpr uint32_t kRbeSnapDefaultSlots = 40;
constexpr uint32_t kRbeSnapMaxSlots = 512;

RbeSnapRing* rbe_snap_ring_create(int count);               // 0: 40 slots; above 512: 512; null on failure
void rbe_snap_ring_destroy(RbeSnapRing* ring);
void rbe_snap_ring_clear(RbeSnapRing* ring);                // every blob freed, nothing in use
uint32_t rbe_snap_ring_depth(const RbeSnapRing* ring);
uint32_t rbe_snap_ring_count(const RbeSnapRing* ring);
int rbe_snap_ring_has(const RbeSnapRing* ring, uint32_t tick);
// Every free slot and the spare get a buffer of `bytes`, its pages touched, so captures that fill the
// ring take no allocation or page fault on the frame's path; 0 when one could not be had.
int rbe_snap_ring_reserve(RbeSnapRing* ring, size_t bytes);
int rbe_snap_ring_store(RbeSnapRing* ring, uint32_t tick, uint8_t* blob, size_t length); // takes the blob
int rbe_snap_ring_capture(RbeSnapRing* ring, uint32_t tick, RbeSnapCaptureFn capture, void* user);
int rbe_snap_ring_save(RbeSnapRing* ring, uint32_t tick, const RbeSnapProvider* provider);
const uint8_t* rbe_snap_ring_peek(const RbeSnapRing* ring, uint32_t tick, size_t* length);
int rbe_snap_ring_load(RbeSnapRing* ring, uint32_t tick, const RbeSnapProvider* provider);
int rbe_snap_ring_drop_tick(RbeSnapRing* ring, uint32_t tick);
int rbe_snap_ring_drop_after(RbeSnapRing* ring, uint32_t tick); // slots emptied: every tick greater
uint32_t rbe_snap_ring_oldest_tick(const RbeSnapRing* ring);  // 0 when empty
uint32_t rbe_snap_ring_newest_tick(const RbeSnapRing* ring);
