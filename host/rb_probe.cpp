#include "host/rb_probe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "host/sim_step.h"
#include "machine/fiber.h"
#include "machine/raw_copy.h"
#include "machine/resume_floor.h"
#include "persist/local_states.h"
#include "persist/rb_state.h"
#include "persist/replay_hash.h"
#include "persist/runner_state.h"
#include "persist/runner_state_file.h"
#include "sound/audio_device.h"
#include "vdp/vdp_hd.h"
#include "vdp/vdp_render.h"

const SimHooks* g_rb_probe_resim_hooks = nullptr;

extern char __executable_start[], __data_start[], _edata[], __bss_start[], _end[];

namespace {

constexpr int kMaxDepth = 64;
constexpr int kCostSamples = 8192;
constexpr uint32_t kRewindPhaseTicks = 1600;
constexpr int kRewindBack[3] = {240, 30, 0};
constexpr size_t kStaticsLineLimit = 200000;
constexpr size_t kStackShown = 16;
// Floor mode: digest parts of the machine itself, by part id (cpu ram vdp bus z80 fm psg evq), and
// of those the ones a state file holds whole, which its load must restore (cpu ram vdp bus fm psg:
// a load empties the audio event queue, and the Z80 part carries the line of the last sound event).
constexpr int kMachineParts[] = {1, 3, 4, 5, 6, 7, 8, 9};
constexpr int kFileParts[] = {1, 3, 4, 5, 7, 8};

struct CostSet {
    double ms[kCostSamples];
    uint32_t n;
    void add(double v) {
        if (n < kCostSamples) ms[n++] = v;
    }
};

struct Probe {
    bool read;
    RbProbeSettings cfg;
    uint32_t ticks;
    int recording;
    uint32_t passes, fails, asymmetric;
    std::vector<uint8_t> s0;
    size_t s0_len;
    std::vector<uint8_t> file;              // floor mode: the window's start as a state file
    uint64_t d0[kRbDigestWords];
    SimInput inputs[kMaxDepth];
    uint64_t digests[kMaxDepth][kRbDigestWords];
    uint64_t last_end;                      // combined digest after the last tick, when known
    bool last_end_known;
    CostSet save, load, digest, resim;
    size_t min_len, max_len;
    uint32_t rewind_phase;
    std::vector<uint8_t> statics;
    std::vector<uint32_t> picture;          // the live frame while a window is re-simulated
};

Probe s_probe;

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int parse_int(const char* s, int fallback) {
    if (!s || !*s) return fallback;
    return static_cast<int>(std::strtol(s, nullptr, 10));
}

// The parts a comparison covers: every part, or in floor mode those of the list.
struct Parts {
    const int* ids;
    size_t n;
    bool has(int part) const { return !s_probe.cfg.floor || std::find(ids, ids + n, part) != ids + n; }
};
constexpr Parts kAtRestore{kFileParts, std::size(kFileParts)};
constexpr Parts kAfterTick{kMachineParts, std::size(kMachineParts)};

bool same_digest(const uint64_t* a, const uint64_t* b, Parts parts) {
    if (!s_probe.cfg.floor) return a[0] == b[0];
    for (size_t i = 0; i < parts.n; ++i)
        if (a[parts.ids[i] + 1] != b[parts.ids[i] + 1]) return false;
    return true;
}

std::string differing_parts(const uint64_t* a, const uint64_t* b, Parts parts = kAfterTick) {
    std::string out;
    for (int i = 1; i < kRbDigestWords; ++i)
        if (parts.has(i - 1) && a[i] != b[i]) {
            if (!out.empty()) out += ',';
            out += k_part_names[i - 1];
        }
    return out.empty() ? "combined" : out;
}

void tset_print(const char* name, CostSet& c) {
    if (!c.n) return;
    std::sort(c.ms, c.ms + c.n);
    std::fprintf(stderr, "rb_probe: cost %-6s n=%u p50=%.3fms p99=%.3fms max=%.3fms\n", name, c.n, c.ms[c.n / 2],
                 c.ms[static_cast<size_t>(c.n) * 99 / 100], c.ms[c.n - 1]);
}

// The whole of .data and .bss, globals' redzones included.
std::vector<uint8_t> read_statics() {
    const size_t data = static_cast<size_t>(_edata - __data_start), bss = static_cast<size_t>(_end - __bss_start);
    std::vector<uint8_t> image(data + bss);
    raw_copy(image.data(), __data_start, data);
    raw_copy(image.data() + data, __bss_start, bss);
    return image;
}

void take_statics() { s_probe.statics = read_statics(); }

void compare_statics(uint32_t pass) {
    std::fprintf(stderr, "rb_probe: statics pass=%u data=%p bss=%p (addresses for nm)\n", pass,
                 static_cast<void*>(__data_start), static_cast<void*>(__bss_start));
    size_t runs = 0, bytes = 0, lines = 0;
    auto scan = [&](const char* name, const char* base, const uint8_t* live, const uint8_t* image, size_t n) {
        size_t i = 0;
        while (i < n) {
            if (live[i] == image[i]) {
                ++i;
                continue;
            }
            const size_t start = i;
            size_t equal = 0, end = i;
            for (; i < n && equal < 8; ++i) {
                if (live[i] == image[i]) {
                    ++equal;
                } else {
                    equal = 0;
                    end = i + 1;
                }
            }
            ++runs;
            bytes += end - start;
            if (lines++ < kStaticsLineLimit)
                std::fprintf(stderr, "rb_probe:   %s %p +%zu\n", name, static_cast<const void*>(base + start), end - start);
        }
    };
    const size_t data = static_cast<size_t>(_edata - __data_start);
    const size_t bss = static_cast<size_t>(_end - __bss_start);
    const std::vector<uint8_t> live = read_statics();
    if (s_probe.statics.size() == live.size()) {
        scan(".data", __data_start, live.data(), s_probe.statics.data(), data);
        scan(".bss ", __bss_start, live.data() + data, s_probe.statics.data() + data, bss);
    }
    std::fprintf(stderr, "rb_probe: statics pass=%u not-restored runs=%zu bytes=%zu\n", pass, runs, bytes);
}

void stack_scan(uint32_t pass) {
    const Fiber* f = s_game_fiber;
    if (!f) return;
    void* probe_block = std::malloc(64);
    const uintptr_t heap = reinterpret_cast<uintptr_t>(probe_block);
    std::free(probe_block);
    // A copy: the parked stack holds redzones between live frames.
    std::vector<uint64_t> stack(static_cast<size_t>(f->stack_high - f->stack_low) / sizeof(uint64_t));
    raw_copy(stack.data(), f->stack_low, stack.size() * sizeof(uint64_t));
    const uint64_t* lo = stack.data();
    const uint64_t* hi = lo + stack.size();
    while (lo < hi && *lo == 0) ++lo;
    size_t words = 0, refs = 0;
    const uintptr_t sl = reinterpret_cast<uintptr_t>(f->stack_low), sh = reinterpret_cast<uintptr_t>(f->stack_high);
    // The program's own image (code and static data) is no heap.
    const uintptr_t dl = reinterpret_cast<uintptr_t>(__executable_start), dh = reinterpret_cast<uintptr_t>(_end);
    for (const uint64_t* p = lo; p < hi; ++p, ++words) {
        const uintptr_t v = static_cast<uintptr_t>(*p);
        if ((v >= sl && v < sh) || (v >= dl && v < dh) || v < 65537) continue;
        const uintptr_t dist = v > heap ? v - heap : heap - v;
        if (dist >= (uintptr_t{1} << 30)) continue;
        if (refs++ < kStackShown)
            std::fprintf(stderr, "rb_probe:   stack+%#zx -> %#zx (heap?)\n",
                         static_cast<size_t>(p - stack.data()) * sizeof(uint64_t), static_cast<size_t>(v));
    }
    std::fprintf(stderr, "rb_probe: stackscan pass=%u words=%zu heap_refs=%zu\n", pass, words, refs);
}

void rewind_test_step() {
    Probe& p = s_probe;
    if (p.cfg.rewind_test < 0 || p.rewind_phase > 2 || p.recording) return;
    if (p.ticks < p.cfg.rewind_test + p.rewind_phase * kRewindPhaseTicks) return;
    if (!g_local_states.ring || g_local_states.count < 2 || s_browser_mode != kBrowserNone) {
        std::fputs("rb_probe: rewind test open FAIL\n", stderr);
        std::abort();
    }
    const uint32_t before = static_cast<uint32_t>(g_sim_tick_count);
    genesis_local_states_open_rewind();
    s_selected = std::min(kRewindBack[p.rewind_phase], g_local_states.count - 1);
    const int selected = s_selected;
    if (!genesis_local_states_accept()) {
        std::fputs("rb_probe: rewind test restore FAIL\n", stderr);
        std::abort();
    }
    audio_device_reset_bridge();
    std::fprintf(stderr, "rb_probe: rewind test phase=%u selected=%d before=%u after=%u OK\n", p.rewind_phase,
                 selected + 1, before, static_cast<uint32_t>(g_sim_tick_count));
    p.rewind_phase += 1;
}

// A window's end: the re-simulation is only compared; the live state and its picture go back.
void verify_window() {
    Probe& p = s_probe;
    p.recording = 0;
    p.passes += 1;
    const int depth = p.cfg.depth;
    const uint32_t first = p.ticks - static_cast<uint32_t>(depth);
    std::vector<uint8_t> live(genesis_rb_bound());
    live.resize(genesis_rb_save_untracked(live.data(), live.size()));
    const size_t pixels = static_cast<size_t>(kRowMaxWidth) * kFrameMaxRows;
    p.picture.assign(s_framebuf, s_framebuf + pixels);
    const int width = s_screen_width, height = s_screen_height;
    // The live tick's high-resolution frame stands as its picture does; the floor's own counts are
    // of real resumes only.
    const int hd_frame = gvdp_hd_published_frame();
    const uint64_t resume_insns = g_resume_insns;
    auto put_back = [&] {
        if (!live.empty()) genesis_rb_load(live.data(), live.size());
        std::copy(p.picture.begin(), p.picture.end(), s_framebuf);
        ++g_framebuf_writes;
        s_screen_width = width;
        s_screen_height = height;
        gvdp_hd_publish_again(hd_frame);
        g_resume_insns = resume_insns;
    };
    double t = now_ms();
    const int ok = p.cfg.floor ? runner_state_resume_on_floor(p.file.data(), p.file.size())
                               : genesis_rb_load_probe(p.s0.data(), p.s0_len);
    p.load.add(now_ms() - t);
    if (!ok) {
        std::fprintf(stderr, "rb_probe: DIVERGE pass=%u tick=%u restore failed\n", p.passes, first);
        p.fails += 1;
        put_back();
        return;
    }
    if (p.cfg.statics && !p.statics.empty()) compare_statics(p.passes);
    if (p.cfg.stackscan) stack_scan(p.passes);
    uint64_t d[kRbDigestWords];
    genesis_rb_digest(d);
    if (!same_digest(d, p.d0, kAtRestore)) {
        std::fprintf(stderr, "rb_probe: ASYMMETRIC pass=%u tick=%u restore digest differs in %s\n", p.passes, first,
                     differing_parts(d, p.d0, kAtRestore).c_str());
        p.asymmetric += 1;
    }
    bool diverged = false;
    g_sim_resimulating = 1;
    for (int i = 0; i < depth; ++i) {
        t = now_ms();
        genesis_sim_step(&p.inputs[i], nullptr, g_rb_probe_resim_hooks);
        p.resim.add(now_ms() - t);
        genesis_rb_digest(d);
        if (!diverged && !same_digest(d, p.digests[i], kAfterTick)) {
            std::fprintf(stderr, "rb_probe: DIVERGE pass=%u tick=%u step=%d/%d parts=%s live=%016llx replay=%016llx\n",
                         p.passes, first + static_cast<uint32_t>(i), i + 1, depth,
                         differing_parts(d, p.digests[i]).c_str(), static_cast<unsigned long long>(p.digests[i][0]),
                         static_cast<unsigned long long>(d[0]));
            diverged = true;
        }
    }
    g_sim_resimulating = 0;
    put_back();
    if (diverged) {
        p.fails += 1;
        return;
    }
    std::fprintf(stderr, "rb_probe: pass=%u tick=%u depth=%d OK\n", p.passes, first, depth);
}

void abandon_window(uint32_t first) {
    std::fprintf(stderr, "rb_probe: window tick=%u abandoned: the machine changed between ticks (state load)\n", first);
    s_probe.recording = 0;
}

}  // namespace

RbProbeSettings probe_parse_env(const char* probe, const char* rewind_test, const char* statics, const char* stackscan,
                                const char* selftest, const char* floor) {
    RbProbeSettings c{0, 8, 0, 0, 0, -1, -1};
    if (probe && *probe) {
        c.period = parse_int(probe, 0);
        if (const char* colon = std::strchr(probe, ':')) c.depth = parse_int(colon + 1, 8);
        if (c.period <= 0) c.period = 0;
        if (c.depth <= 0) c.depth = 1;
        if (c.depth > kMaxDepth) c.depth = kMaxDepth;
        if (c.period && c.depth >= c.period) c.depth = c.period < 2 ? 1 : c.period - 1;
    }
    if (rewind_test && *rewind_test) c.rewind_test = std::strtoll(rewind_test, nullptr, 10);
    c.statics = parse_int(statics, 0) != 0;
    c.stackscan = parse_int(stackscan, 0) != 0;
    c.floor = parse_int(floor, 0) != 0;
    if (selftest && *selftest) c.selftest = std::strtoll(selftest, nullptr, 10);
    return c;
}

void probe_read_env() {
    if (s_probe.read) return;
    s_probe.read = true;
    s_probe.cfg = probe_parse_env(std::getenv("GENESIS_RB_PROBE"), std::getenv("GENESIS_RB_REWIND_TEST"),
                                  std::getenv("GENESIS_RB_PROBE_STATICS"), std::getenv("GENESIS_RB_PROBE_STACKSCAN"),
                                  std::getenv("GENESIS_RB_SELFTEST"), std::getenv("GENESIS_RB_PROBE_FLOOR"));
    const RbProbeSettings& c = s_probe.cfg;
    if (c.period > 0)
        std::fprintf(stderr, "rb_probe: armed period=%d depth=%d statics=%d stackscan=%d floor=%d\n", c.period, c.depth,
                     c.statics, c.stackscan, c.floor);
}

int rb_probe_armed() {
    probe_read_env();
    const RbProbeSettings& c = s_probe.cfg;
    return c.period > 0 || c.selftest >= 0 || c.rewind_test >= 0;
}

void rb_probe_pre_tick() {
    Probe& p = s_probe;
    rewind_test_step();
    if (p.cfg.selftest >= 0 && p.cfg.selftest == p.ticks) {
        std::fprintf(stderr, "rb_probe: selftest at tick %u\n", p.ticks);
        genesis_rb_selftest();
    }
    if (p.recording > 1) {
        // Something between the ticks changed the machine: the window's start is another timeline.
        uint64_t d[kRbDigestWords];
        genesis_rb_digest(d);
        if (d[0] != p.last_end) abandon_window(p.ticks - static_cast<uint32_t>(p.recording - 1));
    }
    if (p.cfg.period <= 0 || p.recording || p.ticks == 0 || p.ticks % static_cast<uint32_t>(p.cfg.period)) return;
    p.s0.resize(std::max(p.s0.size(), genesis_rb_bound()));
    const double t = now_ms();
    p.s0_len = genesis_rb_save_tracked(p.s0.data(), p.s0.size());
    p.save.add(now_ms() - t);
    if (!p.s0_len) {
        std::fprintf(stderr, "rb_probe: save failed at tick %u\n", p.ticks);
        return;
    }
    p.min_len = p.min_len ? std::min(p.min_len, p.s0_len) : p.s0_len;
    p.max_len = std::max(p.max_len, p.s0_len);
    if (p.cfg.floor && !runner_state_bytes(&p.file)) {
        std::fprintf(stderr, "rb_probe: save failed at tick %u\n", p.ticks);
        return;
    }
    const double td = now_ms();
    genesis_rb_digest_blob(p.s0.data(), p.s0_len, p.d0);
    p.digest.add(now_ms() - td);
    // The same for a change just before the window's first tick: its snapshot is not where the last
    // tick ended.
    if (p.last_end_known && p.d0[0] != p.last_end) {
        abandon_window(p.ticks);
        return;
    }
    if (p.cfg.statics) take_statics();
    p.recording = 1;
}

void rb_probe_post_tick() {
    Probe& p = s_probe;
    p.ticks += 1;
    if (p.cfg.period <= 0) return;
    if (!p.recording) {
        // Only the tick before a window's start needs its end known.
        p.last_end_known = p.ticks % static_cast<uint32_t>(p.cfg.period) == 0;
        if (p.last_end_known) {
            uint64_t d[kRbDigestWords];
            const double t = now_ms();
            genesis_rb_digest(d);
            p.digest.add(now_ms() - t);
            p.last_end = d[0];
        }
        return;
    }
    const int i = p.recording - 1;
    p.inputs[i] = g_sim_input;
    const double t = now_ms();
    genesis_rb_digest(p.digests[i]);
    p.digest.add(now_ms() - t);
    p.last_end = p.digests[i][0];
    p.last_end_known = true;
    p.recording += 1;
    if (p.recording - 1 < p.cfg.depth) return;
    verify_window();
}

void rb_probe_report() {
    Probe& p = s_probe;
    if (p.cfg.period <= 0) return;
    tset_print("save", p.save);
    tset_print("load", p.load);
    tset_print("digest", p.digest);
    tset_print("resim", p.resim);
    if (p.max_len) std::fprintf(stderr, "rb_probe: snapshot bytes min=%zu max=%zu\n", p.min_len, p.max_len);
    std::fprintf(stderr, "rb_probe: summary passes=%u divergences=%u asymmetric=%u period=%d depth=%d\n", p.passes,
                 p.fails, p.asymmetric, p.cfg.period, p.cfg.depth);
}

int genesis_rb_selftest() {
    std::vector<uint8_t> b(genesis_rb_bound());
    b.resize(genesis_rb_save_tracked(b.data(), b.size()));
    if (b.empty()) {
        std::fputs("[rb_selftest] FAIL: could not snapshot\n", stderr);
        return 1;
    }
    uint64_t d0[kRbDigestWords], d[kRbDigestWords];
    genesis_rb_digest(d0);
    int failures = 0;
    // 1. Replay-stream partitions.
    const bool equal = replay_hash_matches_blob(b.data(), b.size(), b.size() + 1);
    uint32_t untouched[kReplayHashGroups] = {1, 2, 3, 4};
    const bool bounded = !genesis_rb_replay_hashes(untouched, genesis_rb_bound() - 1) && untouched[0] == 1 &&
                         untouched[1] == 2 && untouched[2] == 3 && untouched[3] == 4;
    genesis_rb_digest(d);
    const bool unchanged = std::memcmp(d, d0, sizeof d) == 0;
    const bool parts_ok = equal && bounded && unchanged;
    std::fprintf(stderr, "[rb_selftest] replay-stream partitions=4 equal=%d bounded=%d unchanged=%d %s\n", equal, bounded,
                 unchanged, parts_ok ? "OK" : "FAIL");
    failures += !parts_ok;
    // 2. Truncated framing.
    {
        const bool rejected = !genesis_rb_load(b.data(), b.size() - 1);
        genesis_rb_digest(d);
        const bool same = std::memcmp(d, d0, sizeof d) == 0;
        std::fprintf(stderr, "[rb_selftest] truncated framing rejected=%d unchanged=%d %s\n", rejected, same,
                     rejected && same ? "OK" : "FAIL");
        failures += !(rejected && same);
    }
    // 3. One flipped byte per section.
    RbBlobView v;
    genesis_rb_parse(b.data(), b.size(), &v);
    for (int s = 0; s < kRbSectionCount; ++s) {
        const RbSection& sec = k_sections[s];
        const size_t len = v.length[s];
        size_t at = len / 2;
        bool mutable_byte = len > 0;
        if (s == 0) mutable_byte = false;
        // The chip blob's first register byte: offset 8 would be this core's blob version.
        if (std::strcmp(sec.name, "fm") == 0) mutable_byte = len > 24, at = 20;
        if (std::strcmp(sec.name, "evq") == 0) mutable_byte = len > 8, at = 4;
        if (std::strcmp(sec.name, "psg") == 0) at = 0;
        if (std::strcmp(sec.name, "machine") == 0) at = 256;
        if (std::strcmp(sec.name, "sched") == 0) at = 4 * kSchedCyclesLeftWord;
        if (!mutable_byte) {
            std::fprintf(stderr, "[rb_selftest] %-8s len=%-7zu skipped (%s)\n", sec.name, len,
                         len == 0 ? "empty" : "no mutable byte: host addresses or empty");
            continue;
        }
        std::vector<uint8_t> copy = b;
        copy[static_cast<size_t>(v.payload[s] - b.data()) + at] ^= 0x5A;
        const bool load = genesis_rb_load_probe(copy.data(), copy.size()) == 1;
        uint64_t dm[kRbDigestWords];
        genesis_rb_digest(dm);
        const int first = sec.id + 1, last = std::strcmp(sec.name, "machine") == 0 ? first + 2 : first;
        bool changed = false, leaked = false;
        for (int i = 1; i < kRbDigestWords; ++i) {
            if (dm[i] == d0[i]) continue;
            if (i >= first && i <= last) changed = true;
            else if (i != 1) leaked = true;   // the exec part follows the live chain, not the payload
        }
        std::vector<uint8_t> again(genesis_rb_bound());
        again.resize(genesis_rb_save_untracked(again.data(), again.size()));
        const bool replay = replay_hash_matches_blob(again.data(), again.size(), again.size() + 1);
        uint64_t dr[kRbDigestWords];
        genesis_rb_digest(dr);
        const bool readonly = std::memcmp(dr, dm, sizeof dr) == 0;
        const bool back = genesis_rb_load(b.data(), b.size()) == 1;
        genesis_rb_digest(d);
        const bool restored = back && std::memcmp(d, d0, sizeof d) == 0;
        const bool ok = load && changed && restored && replay && readonly && !leaked && dm[0] != d0[0];
        std::fprintf(stderr,
                     "[rb_selftest] %-8s len=%-7zu flip@%-6zu load=%d changed=%d leaked=%d restored=%d replay=%d "
                     "readonly=%d %s\n",
                     sec.name, len, at, load, changed, leaked, restored, replay, readonly, ok ? "OK" : "FAIL");
        failures += !ok;
    }
    std::fprintf(stderr, "[rb_selftest] %s (%d failure(s))\n", failures ? "FAIL" : "PASS", failures);
    return failures;
}
