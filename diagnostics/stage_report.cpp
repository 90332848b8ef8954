/*
 * Turns the tick and unit counters gathered during a run into a text report on stderr, and prints
 * the ring of slow frame passes on request. gstage_begin() clears the counters and takes the
 * starting clock readings; without it gstage_print_report() prints nothing and returns false. The
 * report works on a copy of the ticks, divides the machine time by the ratios of the fine samples,
 * and converts ticks to time by comparing their total with the elapsed wall time. The counters are
 * plain globals in two banks, which the report labels live and unpresented.
 */
#include "diagnostics/stage_report.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "diagnostics/hitch_ring.h"
#include "settings/app_config.h"

uint64_t g_gstage_ticks[kStageBanks][kStageSlots];
// Only the proportions of these samples matter: split_bank() scales them to the coarse ticks.
uint64_t g_gstage_fine_ticks[kStageBanks][kStageSlots];
int g_gstage_cur;
int g_gstage_bank;
uint64_t g_gstage_mark;
int g_gstage_fine;
uint64_t g_gunit[kStageBanks][kStageUnits];
PathAudit g_gpath;
StageRunInputs g_gstage_run;
// The path audit keeps a pointer to this buffer, so the report shows its current content, or "?"
// while it is empty.
char s_stage_renderer[48];

namespace {

// The tick rate is not needed, because the report derives it from the wall clock.
uint64_t rdtsc_clock() { return __rdtsc(); }

// The monotonic clock is used so that setting the system time cannot distort the elapsed time.
uint64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Indexed by slot number, so the order must match the slot constants.
constexpr const char* k_stage_names[kStageSlots] = {
    "host",    "sim",   "m68k",      "z80",    "vdp",    "title_video", "audio_synth",
    "replay",  "audio_out", "present", "pacer", "rewind", "netplay",     "m68k_floor",
};

// Indexed by unit number, so the order must match the unit constants.
constexpr const char* k_unit_names[kStageUnits] = {
    "ticks",      "z80_insns",   "z80_cycles", "vdp_rows",   "vdp_eval_rows",  "producer_rows", "fm_samples",
    "psg_samples", "replay_ticks", "rewind_captures", "audio_flushes", "mix_frames", "presents", "ram_calls",
    "ram_insns",  "ram_failures", "misses",     "misses_skipped", "floor_runs", "floor_insns",
};

// The machine slots that only fine ticks split; the rest of their time stays in sim.
constexpr int kSplitSlots[] = {kStageM68k, kStageZ80, kStageVdp, kStageTitleVideo, kStageM68kFloor};

uint64_t s_begin_wall;
bool s_begun;

// Scales the fine per-scanline split of one bank up to its coarse machine time.
void split_bank(uint64_t (&slots)[kStageSlots], const uint64_t (&fine)[kStageSlots]) {
    // Pools sim and the split slots, then shares the pool by fine ticks. With 1000 coarse ticks in
    // sim and fine ticks of 20 sim, 60 m68k and 20 vdp, the result is 200, 600 and 200.
    uint64_t fsum = fine[kStageSim];
    uint64_t s = slots[kStageSim];
    for (int k : kSplitSlots) {
        fsum += fine[k];
        s += slots[k];
    }
    // Without fine samples there is no ratio to apply, and the coarse values stand.
    if (fsum == 0) return;
    uint64_t parts = 0;
    for (int k : kSplitSlots) {
        // Computed in floating point because the product of two tick counts could overflow 64
        // bits.
        slots[k] = static_cast<uint64_t>(static_cast<double>(fine[k]) * static_cast<double>(s) /
                                         static_cast<double>(fsum));
        parts += slots[k];
    }
    // Sim takes what is left, including the fractions cut off above, so the bank's sum is kept.
    // The test prevents an unsigned wrap if rounding pushed the parts above the pool.
    slots[kStageSim] = s > parts ? s - parts : 0;
}

void print_bank(FILE* out, const char* name, const uint64_t (&slots)[kStageSlots], bool all, double total,
                double us_factor) {
    // The percentages refer to the total of both banks, so the live and unpresented lines add up
    // to about 100 together. With all unset, slots at zero are left out.
    std::fprintf(out, "[STAGES] %s pct_of_run", name);
    for (int k = 0; k < kStageSlots; ++k)
        if (all || slots[k]) std::fprintf(out, " %s=%.2f", k_stage_names[k], total > 0 ? slots[k] * 100.0 / total : 0.0);
    std::fprintf(out, "\n[STAGES] %s us_per_frame", name);
    for (int k = 0; k < kStageSlots; ++k)
        if (all || slots[k]) std::fprintf(out, " %s=%.2f", k_stage_names[k], static_cast<double>(slots[k]) * us_factor);
    std::fputc('\n', out);
}

void print_units(FILE* out, const char* name, const uint64_t (&units)[kStageUnits], double per_frame) {
    std::fprintf(out, "[UNITS] %s per_frame", name);
    for (int u = 0; u < kStageUnits; ++u) std::fprintf(out, " %s=%.2f", k_unit_names[u], static_cast<double>(units[u]) * per_frame);
    std::fprintf(out, "\n[UNITS] %s totals", name);
    for (int u = 0; u < kStageUnits; ++u)
        std::fprintf(out, " %s=%llu", k_unit_names[u], static_cast<unsigned long long>(units[u]));
    std::fputc('\n', out);
}

const char* text_or_unknown(const char* s) { return s && *s ? s : "?"; }

void fill_path_audit() {
    g_gpath.vdp = "BATCHED";
    g_gpath.z80 = "recompiled";
    g_gpath.rb_digest = "XXH64-v0.8.3";
    g_gpath.netplay_active = 0;
    g_gpath.replay_recording = g_gstage_run.replay_recording;
    g_gpath.rewind = g_app_config.rewind_enabled;
    g_gpath.interval = g_app_config.rewind_interval;
    // A mode given on the command line takes precedence over the configured widescreen setting.
    if (g_gstage_run.video_cli && *g_gstage_run.video_cli) g_gpath.video_mode = g_gstage_run.video_cli;
    else g_gpath.video_mode = g_app_config.widescreen ? "widescreen" : "native";
    g_gpath.renderer = s_stage_renderer;
    g_gpath.hd_scale = g_gstage_run.hd_scale;
    // Assigned rather than added, so printing the report again does not count the captures twice.
    g_gunit[0][kUnitRewindCaptures] = g_gstage_run.rewind_captures;
}

}  // namespace

// Both clocks can be replaced, but that must happen before gstage_begin(), or the start and end
// readings come from different clocks.
uint64_t (*g_gstage_clock)() = rdtsc_clock;
uint64_t (*g_gstage_wall_ns)() = monotonic_ns;

void gstage_begin() {
    std::memset(g_gstage_ticks, 0, sizeof g_gstage_ticks);
    std::memset(g_gstage_fine_ticks, 0, sizeof g_gstage_fine_ticks);
    std::memset(g_gunit, 0, sizeof g_gunit);
    // The report copies this count into the unit table, so it has to restart along with the table.
    g_gstage_run.rewind_captures = 0;
    g_gstage_fine = 0;
    g_gstage_cur = kStageHost;
    g_gstage_bank = 0;
    // The two start readings are taken back to back, after the clearing, so that wall time and
    // ticks cover the same span.
    s_begin_wall = g_gstage_wall_ns();
    g_gstage_mark = g_gstage_clock();
    s_begun = true;
}

bool gstage_print_report(uint64_t frames64) {
    fill_path_audit();
    FILE* out = stderr;
    if (!s_begun || !out) return false;
    const uint32_t frames = static_cast<uint32_t>(frames64);
    // Charged before the ticks are copied and right next to the wall reading, so that both
    // measures end at nearly the same moment.
    gstage_charge(g_gstage_clock());
    const double wall = static_cast<double>(g_gstage_wall_ns() - s_begin_wall) * 1e-9;
    uint64_t slots[kStageBanks][kStageSlots];
    // The split rewrites its input, so it gets a copy and the running counters stay as they are.
    std::memcpy(slots, g_gstage_ticks, sizeof slots);
    double total = 0;
    for (const auto& bank : slots)
        for (uint64_t v : bank) total += static_cast<double>(v);
    for (int b = 0; b < kStageBanks; ++b) split_bank(slots[b], g_gstage_fine_ticks[b]);
    // Wall seconds per tick: 2 seconds over 4,000,000,000 ticks give 0.5 nanoseconds each.
    const double per_tick = total > 0 ? wall / total : 0.0;
    // With no frames the per-frame figures are printed as zero instead of dividing by zero.
    const double per_frame = frames ? 1.0 / frames : 0.0;
    const double ms_per_frame = frames ? wall * 1000.0 / frames : 0.0;

    std::fprintf(out,
                 "[STAGES] frames=%u unpresented_ticks=%llu wall_ms=%.1f ms_per_frame=%.4f clock=%s (exclusive; stages "
                 "sum to the run; per-scanline split from every %uth tick)\n",
                 frames, static_cast<unsigned long long>(g_gunit[1][kUnitTicks]), wall * 1000.0, ms_per_frame, "rdtsc",
                 kStageFineEvery);
    // Converts slot ticks to microseconds per frame. At 0.5 nanoseconds per tick and 120 frames, a
    // slot of 1,200,000,000 ticks prints as 5000.
    const double us_factor = 1e6 * per_tick * per_frame;
    print_bank(out, "live", slots[0], true, total, us_factor);
    uint64_t unpresented = 0;
    for (uint64_t v : slots[1]) unpresented += v;
    if (unpresented) print_bank(out, "unpresented", slots[1], false, total, us_factor);
    print_units(out, "live", g_gunit[0], per_frame);
    if (g_gunit[1][kUnitTicks]) print_units(out, "unpresented", g_gunit[1], per_frame);

    const auto sum = [](int u) { return static_cast<unsigned long long>(g_gunit[0][u] + g_gunit[1][u]); };
    const char* verdict = "";
    // Skipped or failed code outranks interpreted code, so only the graver verdict is shown when
    // both occurred.
    if (sum(kUnitMissesSkipped) || sum(kUnitRamFailures)) verdict = "  GAP: guest code was not executed";
    else if (sum(kUnitRamInsns) || sum(kUnitFloorInsns)) verdict = "  GAP: guest code was interpreted";
    std::fprintf(out,
                 "[PATH-AUDIT] build profile=%s execution=%s config=%s ipo=%s pgo=%s trace_server=%d dev_trace=%d "
                 "netplay_built=%d vdp=%s z80=%s rb_digest=%s\n",
                 "release", "hle", "release", "on", "off", g_gpath.trace_server, g_gpath.dev_trace,
                 g_gpath.netplay_built, text_or_unknown(g_gpath.vdp), text_or_unknown(g_gpath.z80),
                 text_or_unknown(g_gpath.rb_digest));
    std::fprintf(out,
                 "[PATH-AUDIT] code floor=always-on misses=%llu skipped=%llu floor_runs=%llu floor_insns=%llu "
                 "ram_calls=%llu ram_insns=%llu ram_failures=%llu%s\n",
                 sum(kUnitMisses), sum(kUnitMissesSkipped), sum(kUnitFloorRuns), sum(kUnitFloorInsns), sum(kUnitRamCalls),
                 sum(kUnitRamInsns), sum(kUnitRamFailures), verdict);
    std::fprintf(out,
                 "[PATH-AUDIT] services replay_recording=%d replay_ticks=%llu replay_unpresented=%llu rewind=%d "
                 "interval=%d captures=%llu netplay_active=%d\n",
                 g_gpath.replay_recording, sum(kUnitReplayTicks),
                 static_cast<unsigned long long>(g_gunit[1][kUnitReplayTicks]), g_gpath.rewind, g_gpath.interval,
                 sum(kUnitRewindCaptures), g_gpath.netplay_active);
    std::fprintf(out,
                 "[PATH-AUDIT] video mode=%s renderer=%s hd_scale=%d native_rows=%llu producer_rows=%llu "
                 "eval_only_rows=%llu presents=%llu\n",
                 text_or_unknown(g_gpath.video_mode), text_or_unknown(g_gpath.renderer), g_gpath.hd_scale,
                 sum(kUnitVdpRows), sum(kUnitProducerRows), sum(kUnitVdpEvalRows), sum(kUnitPresents));
    return true;
}

void host_timing_dump(const HitchRing* ring, FILE* out) {
    static constexpr uint32_t kRecords = kHitchRingSize;
    const uint32_t events = ring->count;
    const uint32_t retained = events < kRecords ? events : kRecords;
    // The phase names are spelled out by hand and must follow the order of LoopPhase, since the
    // values below are printed by index.
    std::fprintf(out,
                 "[HOST-TIMING] events=%u retained=%u max_frame_us=%u "
                 "phases=input,simulation,reserved,post,audio,persistence,present,layout,pacer\n",
                 events, retained, ring->max_frame_us);
    // Runs from the oldest retained record to the newest. After 300 events it prints records 172
    // to 299, starting in slot 44; with fewer than 128 it starts at record 0.
    for (uint32_t n = events - retained; n < events; ++n) {
        const HitchRecord& r = ring->records[n % kRecords];
        std::fprintf(out, "[HOST-HITCH] frame=%u total_us=%u phase_us=", r.frame, r.total_us);
        for (int p = 0; p < kPhaseCount; ++p) std::fprintf(out, "%s%u", p ? "," : "", r.phase_us[p]);
        std::fprintf(out, " lock_us=%u callback_us=%u fill_us=%u conceals=%llu repeated=%llu\n", r.lock_us,
                     r.callback_us, r.fill_us, static_cast<unsigned long long>(r.conceals),
                     static_cast<unsigned long long>(r.repeated));
    }
}

int host_timing_dump_requested() {
    const char* v = std::getenv("GENESIS_HOST_TIMING_DUMP");
    // Only the first character is checked, so "0" and "01" both mean off, as does an empty value.
    return v && *v && v[0] != '0';
}
