/*
 * Keeps a rewind history and numbered save slots, each entry with a small picture, and applies the
 * choice made in their browser. Shown frames arrive through genesis_local_states_note_frame: one
 * that is not due is only remembered by pointer, while a due one is captured into the snapshot
 * ring and described by a RewindMeta entry, the two being tied by a tick number. Pictures of
 * captures may be drawn on a worker thread, so whoever owns the pixels, or reads a picture, first
 * waits through genesis_local_states_release_frame. A slot is a state file plus a thumbnail file
 * that carries the state's hash, and accepting a rewind entry discards the newer history.
 */
#include "persist/local_states.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "diagnostics/stage_report.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"
#include "persist/rb_state.h"
#include "persist/rbe_snap_ring.h"
#include "persist/runner_state.h"
#include "persist/runner_state_file.h"
#include "persist/state_writer.h"
#include "settings/host_paths.h"
#include "vdp/vdp_render.h"
#include "workers/engine_worker.h"

LocalStates g_local_states;
int s_browser_mode;
int s_selected;
char s_status[128];
// The function note_frame hands to the ring for making a snapshot; replaceable, with the real
// machine capture as default.
int (*g_local_states_capture)(void*, uint64_t, uint8_t**, size_t*, size_t*) = genesis_rb_capture;

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

LocalStates& L() { return g_local_states; }

// Covers the whole array with its built-in thumbnails, however few entries are filled, so this
// part of the budget is spent from the start.
size_t meta_bytes() { return static_cast<size_t>(L().depth) * sizeof(RewindMeta); }

int meta_index(int back) {
    const int d = L().depth;
    // head is the next entry to write, so back 0 is the newest. The second remainder is needed
    // because C++ keeps the sign: with depth 5, head 1 and back 2, -2 % 5 is -2, and adding 5
    // gives entry 3. Depth must not be zero.
    return ((L().head - 1 - back) % d + d) % d;
}

void release_meta(RewindMeta& m) {
    std::free(m.presentation);
    m.presentation = nullptr;
    // Takes off exactly what the entry had added. The counts are then zeroed, so releasing an
    // entry twice, or one never filled, changes nothing.
    L().history_bytes -= static_cast<size_t>(m.presentation_bytes + m.guest_bytes);
    m.presentation_bytes = 0;
    m.guest_bytes = 0;
}

// The stamp that binds a thumbnail to the state file saved with it. A file larger than any state
// is not read at all (*oversized).
uint64_t file_stamp(const std::string& path, bool* ok, bool* oversized = nullptr) {
    std::string why;
    std::FILE* f = outside_file_stream(path.c_str(), kStateFileMaxBytes, &why);
    *ok = f != nullptr;
    // errno is read right after the failed open, before another call can change it.
    if (oversized) *oversized = !f && errno == EFBIG;
    if (!f) return 0;
    // 64-bit FNV-1a over the file's bytes: it detects a mismatched pair and is no protection
    // against deliberate change.
    uint64_t h = kFnvBasis;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        for (size_t i = 0; i < n; ++i) h = (h ^ buf[i]) * kFnvPrime;
    *ok = !std::ferror(f);
    std::fclose(f);
    return h;
}

// ceil(2^32 / n): (sum + n / 2) / n becomes a multiply, exact while the sum stays below 2^16, as a
// box of bytes does; the divisions were most of a capture's thumbnail.
constexpr int kReciprocals = 64;
// For n = 3 the entry is 1431655766. A sum of 10 becomes 11 after rounding, and 11 times the
// entry, shifted right by 32, is 3, the same as 11 / 3. Entry 1 is 2^32 itself, which is why the
// table holds 64-bit values.
constexpr auto kReciprocal = [] {
    std::array<uint64_t, kReciprocals> t{};
    for (int n = 1; n < kReciprocals; ++n) t[n] = ((uint64_t{1} << 32) + n - 1) / n;
    return t;
}();

uint32_t rounded_mean(uint32_t sum, uint32_t n) {
    const uint32_t v = sum + n / 2;
    // Outside the range where the multiply is exact, the plain division is used.
    if (n >= kReciprocals || v >= 1u << 16) return v / n;
    return static_cast<uint32_t>((v * kReciprocal[n]) >> 32);
}

// A snapshot's box-filtered picture reads the whole frame: the engine worker makes it while the
// frame loop goes on to the present and the pacer's wait, and the frame is held until it is done.
EngineWorker* s_thumb_worker;
// There is one job record, which the worker reads while it runs, so it may be rewritten only when
// the worker is idle. The pixels are borrowed, not copied.
struct ThumbJob {
    const uint32_t* pixels;
    int stride, width, height, shown_w, shown_h;
    uint32_t* also;                         // the snapshot's copy, or null
} s_thumb_job;

void thumb_job(void*) {
    const ThumbJob& j = s_thumb_job;
    // The picture is drawn into live first and then copied, so after a capture the live picture
    // and the snapshot's are the same.
    local_states_thumbnail(j.pixels, j.stride, j.width, j.height, j.shown_w, j.shown_h, 1, g_local_states.live);
    if (j.also) std::memcpy(j.also, g_local_states.live, sizeof g_local_states.live);
}

void box_thumbnail(const uint32_t* pixels, int stride, int width, int height, int shown_w, int shown_h,
                   uint32_t* also) {
    // The previous job must be finished before its record is overwritten.
    if (s_thumb_worker) genesis_worker_wait_idle(s_thumb_worker);
    s_thumb_job = ThumbJob{pixels, stride, width, height, shown_w, shown_h, also};
    if (s_thumb_worker) genesis_worker_post(s_thumb_worker, thumb_job, nullptr);
    else thumb_job(nullptr);
}

void drop_oldest() {
    LocalStates& s = L();
    const int d = s.depth;
    // The oldest entry lies count places behind head: with depth 5, head 2 and count 4, -2 wraps
    // to entry 3. At least one entry must exist.
    RewindMeta& m = s.meta[((s.head - s.count) % d + d) % d];
    // The ring finds its snapshot by tick, so snapshot and metadata leave together and the two
    // stay in step.
    rbe_snap_ring_drop_tick(s.ring, m.tick);
    release_meta(m);
    s.count -= 1;
}

}  // namespace

std::string local_states_slot_path(int slot, bool thumb) {
    char name[40];
    std::snprintf(name, sizeof name, "native_save_%d.bin%s", slot, thumb ? ".thumb" : "");
    return host_base_file(name);
}

int genesis_local_states_setup(int depth, int interval) {
    // Makes a repeated setup start from nothing instead of leaking the earlier ring.
    genesis_local_states_shutdown();
    LocalStates& s = L();
    s.ring = rbe_snap_ring_create(depth);
    // Must be zeroed: release_meta later runs on entries that were never filled and relies on a
    // null pointer and zero sizes.
    s.meta = static_cast<RewindMeta*>(std::calloc(static_cast<size_t>(depth), sizeof(RewindMeta)));
    if (!s.ring || !s.meta) {
        std::fputs("[rewind] allocation failed; disabled\n", stderr);
        genesis_local_states_shutdown();
        return 0;
    }
    s.depth = depth;
    s.interval = interval;
    rbe_snap_ring_reserve(s.ring, genesis_rb_bound());
    s_thumb_worker = genesis_worker_create();   // null on one processor: pictures are made in place
    // The time assumes 60 frames a second: 120 snapshots at interval 30 are shown as 60.0 seconds.
    std::printf("[rewind] %d snapshots, interval %d (%.1f seconds)\n", depth, interval, depth * interval / 60.0);
    return 1;
}

void genesis_local_states_shutdown() {
    LocalStates& s = L();
    // Comes first because a running job may still be writing into a thumbnail inside the metadata
    // freed below.
    genesis_worker_stop(s_thumb_worker);
    s_thumb_worker = nullptr;
    if (s.ring)
        std::printf("[rewind] shutdown: %d snapshots retained, %zu guest/presentation/thumbnail bytes\n", s.count,
                    meta_bytes() + s.history_bytes);
    rbe_snap_ring_destroy(s.ring);
    for (int i = 0; s.meta && i < s.depth; ++i) std::free(s.meta[i].presentation);
    std::free(s.meta);
    s.ring = nullptr;
    s.meta = nullptr;
    s.head = s.count = s.depth = s.cadence = 0;
    s.tick = 0;
    s.captures = 0;
    s.live_src = nullptr;
    s.history_bytes = 0;
    s_browser_mode = kBrowserNone;
    s_selected = 0;
}

void genesis_local_states_state_loaded() {
    LocalStates& s = L();
    if (!s.ring) return;
    // A picture still being drawn may belong to an entry that is about to be emptied, so it is
    // finished first.
    genesis_local_states_release_frame();
    rbe_snap_ring_clear(s.ring);
    rbe_snap_ring_reserve(s.ring, genesis_rb_bound());
    // Visits all entries, not just the filled ones, which is harmless as empty ones release
    // nothing.
    for (int i = 0; i < s.depth; ++i) release_meta(s.meta[i]);
    s.head = s.count = s.cadence = 0;
    s.tick = 0;
    s.history_bytes = 0;
}

void local_states_thumbnail(const uint32_t* px, int stride, int width, int height, int shown_w, int shown_h,
                            int box, uint32_t* out) {
    // Without a usable shown size, the pixel size decides the shape.
    if (shown_w < 1 || shown_h < 1) shown_w = width, shown_h = height;
    int w = kThumbW, h = kThumbH, x0 = 0, y0 = 0;
    // Fits the shown shape into the thumbnail and centres it. If the thumbnail were 80 by 60, a
    // frame shown as 320 by 224 would get a height of 224 * 80 / 320 = 56 and start at row 2, with
    // bars above and below.
    if (shown_h * kThumbW / shown_w > kThumbH) {
        w = shown_w * kThumbH / shown_h;
        if (w < 1) w = 1;
        x0 = (kThumbW - w) / 2;
    } else {
        h = shown_h * kThumbW / shown_w;
        if (h < 1) h = 1;
        y0 = (kThumbH - h) / 2;
    }
    // Gives the bars their colour, and is the whole result when the frame is too large to sample.
    for (int i = 0; i < kThumbPixels; ++i) out[i] = kOpaqueBlack;
    // A box of a frame's size stays below 257 pixels, so red and blue share a word without a carry.
    if (width > kRowMaxWidth || height > kFrameMaxRows) return;
    // Column spans once per picture: the divisions cost more than the sampling.
    int col0[kThumbW], col1[kThumbW];
    for (int x = 0; x < w; ++x) {
        col0[x] = x * width / w;
        col1[x] = (x + 1) * width / w;
        // When enlarging, a span can be empty, so it is widened to one pixel. With 2 source
        // columns over 4, column 0 spans 0 to 0 and becomes 0 to 1. The end still never passes the
        // source width.
        if (col1[x] <= col0[x]) col1[x] = col0[x] + 1;
    }
    for (int y = 0; y < h; ++y) {
        const int sy0 = y * height / h;
        int sy1 = (y + 1) * height / h;
        if (sy1 <= sy0) sy1 = sy0 + 1;
        uint32_t* dst = out + (y0 + y) * kThumbW + x0;
        // The quick form takes one source pixel for each thumbnail pixel, the top left of its box.
        if (!box) {
            const uint32_t* row = px + static_cast<size_t>(sy0) * stride;
            for (int x = 0; x < w; ++x) dst[x] = 0xFF000000u | (row[col0[x]] & 0xFFFFFFu);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            uint32_t rb = 0, g = 0;
            for (int sy = sy0; sy < sy1; ++sy) {
                const uint32_t* row = px + static_cast<size_t>(sy) * stride;
                for (int sx = col0[x]; sx < col1[x]; ++sx) {
                    rb += row[sx] & 0xFF00FFu;
                    // Green is summed apart, as its byte sits between red and blue and would run
                    // into red's half.
                    g += row[sx] & 0xFF00u;
                }
            }
            // At least 1, because both spans were widened to one pixel.
            const uint32_t n = static_cast<uint32_t>((sy1 - sy0) * (col1[x] - col0[x]));
            dst[x] = 0xFF000000u | rounded_mean(rb >> 16, n) << 16 | rounded_mean(g >> 8, n) << 8 |
                     rounded_mean(rb & 0xFFFFu, n);
        }
    }
}

void genesis_local_states_release_frame() {
    // Afterwards the worker neither reads the frame nor writes a picture. A frame remembered in
    // live_src is still unread, though; genesis_local_states_settle_live deals with that one.
    if (s_thumb_worker) genesis_worker_wait_idle(s_thumb_worker);
}

void genesis_local_states_settle_live() {
    LocalStates& s = L();
    genesis_local_states_release_frame();
    // Null means live already holds the latest picture, drawn by a capture or an earlier call.
    if (!s.live_src) return;
    local_states_thumbnail(s.live_src, s.live_stride, s.live_width, s.live_height, s.live_shown_w, s.live_shown_h,
                           0, s.live);
    // Forgotten once drawn, so later calls do not read pixels that may have been reused.
    s.live_src = nullptr;
}

const uint32_t* genesis_local_states_live() {
    genesis_local_states_settle_live();
    return L().live;
}

void genesis_local_states_note_frame(const uint32_t* pixels, int stride, int width, int height, int shown_w,
                                     int shown_h) {
    // Frames shown while a browser is open are ignored, so the live picture stays that of the game
    // before it opened.
    if (!pixels || stride < width || width < 1 || height < 1 || s_browser_mode != kBrowserNone) return;
    LocalStates& s = L();
    bool due = false;
    // With interval 3, each third frame is due. Without a ring none is, and frames are only
    // remembered.
    if (s.ring) due = ++s.cadence >= s.interval;
    if (!due) {
        s.live_src = pixels;
        s.live_stride = stride;
        s.live_width = width;
        s.live_height = height;
        s.live_shown_w = shown_w;
        s.live_shown_h = shown_h;
        return;
    }
    // The capture path draws live itself, so an older remembered frame must not overwrite it
    // later.
    s.live_src = nullptr;
    // Reset even if the capture fails, so the next attempt waits a full interval instead of
    // repeating each frame.
    s.cadence = 0;
    // Stored in s.tick only after a successful capture; a failed one leaves the number to be used
    // again.
    const uint32_t tick = s.tick + 1;
    if (!rbe_snap_ring_capture(s.ring, tick, g_local_states_capture, nullptr)) {
        box_thumbnail(pixels, stride, width, height, shown_w, shown_h, nullptr);
        return;
    }
    size_t len = 0;
    rbe_snap_ring_peek(s.ring, tick, &len);
    s.captures += 1;
    g_gstage_run.rewind_captures += 1;   // the run's count, across loads and ring restarts
    s.tick = tick;
    if (s.count == 0)
        std::printf("[rewind] snapshot size %zu bytes; full ring about %.1f MiB\n", len,
                    s.depth * static_cast<double>(len) / (1 << 20));
    RewindMeta& m = s.meta[s.head];
    // In a full ring this is the oldest entry, so its bytes must leave the total before the new
    // ones are added.
    release_meta(m);
    m.tick = tick;
    m.guest_bytes = len;
    s.history_bytes += len;
    // The job may still be filling this entry's thumbnail after head moves on, so readers wait
    // before looking.
    box_thumbnail(pixels, stride, width, height, shown_w, shown_h, m.thumb);
    s.head = (s.head + 1) % s.depth;
    // Once full, each capture replaces the oldest. The budget loop below can shorten the history
    // further but leaves the newest entry, even if that one alone is over budget.
    if (s.count < s.depth) s.count += 1;
    while (s.count > 1 && s.history_bytes + meta_bytes() > kRewindBudget) drop_oldest();
    if (tick == 1)
        std::printf("[rewind] local presentation %zu bytes; retained history %zu bytes; budget %u MiB (plus one capture "
                    "spare)\n",
                    size_t{0}, meta_bytes() + s.history_bytes, 128u);
}

const RewindMeta* local_states_rewind_meta(int back) {
    const LocalStates& s = L();
    genesis_local_states_release_frame();
    // These checks also keep meta_index from dividing by a zero depth.
    if (!s.meta || back < 0 || back >= s.count) return nullptr;
    return &s.meta[meta_index(back)];
}

void refresh_slots() {
    for (int n = 1; n <= kStateSlots; ++n) {
        SlotInfo& slot = L().slots[n - 1];
        bool ok = false, oversized = false;
        const uint64_t stamp = file_stamp(local_states_slot_path(n, false), &ok, &oversized);
        // A file over the size limit still counts as present, marked damaged, so the slot does not
        // look empty.
        slot.exists = ok || oversized;
        slot.damaged = oversized;
        // Cleared first, so each early continue below leaves the slot without a picture.
        slot.has_thumb = 0;
        if (!ok) continue;
        std::string why;
        std::FILE* f = outside_file_stream(local_states_slot_path(n, true).c_str(), UINT64_MAX, &why);
        if (!f) continue;
        // The thumbnail file is an 8-byte magic, the pixels, then the 8-byte stamp at
        // kThumbFileBytes.
        std::vector<uint8_t> b(kThumbFileBytes + 8);
        const size_t got = std::fread(b.data(), 1, b.size(), f);
        std::fclose(f);
        uint64_t tail = 0;
        if (got >= kThumbFileBytes + 8) std::memcpy(&tail, &b[kThumbFileBytes], 8);
        // A thumbnail of another moment (its save cut short) shows no picture.
        if (got < kThumbFileBytes + 8 || std::memcmp(b.data(), kThumbMagic, 8) != 0 || tail != stamp) continue;
        std::memcpy(slot.thumb, &b[8], sizeof slot.thumb);
        slot.has_thumb = 1;
    }
}

int genesis_local_states_slot_saved(int slot) {
    if (slot < 1 || slot > kStateSlots) return 0;
    bool ok = false;
    // Computed from the state file as it reads now. If that file changes later, the stamps differ
    // and refresh_slots shows no picture.
    const uint64_t stamp = file_stamp(local_states_slot_path(slot, false), &ok);
    std::vector<uint8_t> b(kThumbFileBytes + 8);
    std::memcpy(b.data(), kThumbMagic, 8);
    std::memcpy(&b[8], genesis_local_states_live(), sizeof L().live);
    std::memcpy(&b[kThumbFileBytes], &stamp, 8);
    const std::string path = local_states_slot_path(slot, true);
    // An unreadable state file has no valid stamp, so no thumbnail is stored for it.
    const bool stored = ok && vantor_atomic_file_store(path.c_str(), b.data(), b.size());
    if (!stored) std::fprintf(stderr, "[SAVE] failed while writing %s\n", path.c_str());
    refresh_slots();
    return stored ? 1 : 0;
}

int genesis_local_states_save() {
    if (s_browser_mode != kBrowserSlots) return 0;
    // The selection counts from 0, slot numbers and file names from 1.
    const int slot = s_selected + 1;
    const std::string path = local_states_slot_path(slot, false);
    if (!runner_save_state_file(path.c_str())) {
        std::snprintf(s_status, sizeof s_status, "SAVE FAILED");
        return 0;
    }
    // SAVED only with both files: a state without its picture is not the save the user asked for.
    if (!genesis_local_states_slot_saved(slot)) {
        std::snprintf(s_status, sizeof s_status, "SLOT %d THUMBNAIL FAILED", slot);
        return 0;
    }
    std::snprintf(s_status, sizeof s_status, "SLOT %d SAVED", slot);
    if (s_pending_slot) s_browser_mode = kBrowserNone;  // the state writer reports it instead
    return 1;
}

int genesis_local_states_accept() {
    LocalStates& s = L();
    if (s_browser_mode == kBrowserRewind) {
        const int back = s_selected;
        const RewindMeta* m = local_states_rewind_meta(back);
        if (!m || m->presentation) return 0;
        size_t len = 0;
        const uint8_t* blob = rbe_snap_ring_peek(s.ring, m->tick, &len);
        // Loading comes before any trimming, so a failed load leaves the history as it was.
        if (!blob || !genesis_rb_load(blob, len)) return 0;
        const uint32_t tick = m->tick;
        rbe_snap_ring_drop_after(s.ring, tick);
        // Must run before head and count change, as meta_index works from head. With depth 5, head
        // 4, count 4 and back 2, entries 3 and 2 are released, and head and count both become 2,
        // which makes the chosen entry 1 the newest.
        for (int i = 0; i < back; ++i) release_meta(s.meta[meta_index(i)]);
        s.cadence = 0;
        s.count -= back;
        // The next capture reuses the tick numbers after this one, so the ring's newer snapshots
        // had to be dropped above.
        s.tick = tick;
        s.head = ((s.head - back) % s.depth + s.depth) % s.depth;
        s_browser_mode = kBrowserNone;
        s_selected = 0;
        return 1;
    }
    if (s_browser_mode == kBrowserSlots) {
        if (s_selected < 0 || s_selected >= kStateSlots || !s.slots[s_selected].exists) return 0;
        if (!runner_load_state_file(local_states_slot_path(s_selected + 1, false).c_str())) {
            std::snprintf(s_status, sizeof s_status, "LOAD FAILED");
            return 0;
        }
        // Closed only on success; after a failed load the browser stays open with its status text.
        s_browser_mode = kBrowserNone;
        return 1;
    }
    return 0;
}

int genesis_local_states_open_rewind() {
    // Needs at least two snapshots, and does not replace a browser that is already open.
    if (!L().ring || L().count < 2 || s_browser_mode != kBrowserNone) return 0;
    s_browser_mode = kBrowserRewind;
    s_selected = 0;
    return 1;
}

int genesis_local_states_active() {
    return s_browser_mode != kBrowserNone;
}
