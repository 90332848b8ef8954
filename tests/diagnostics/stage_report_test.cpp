// The stage report over a fake tick clock and wall clock, and the smaller run reports.
#include "diagnostics/stage_report.h"
#include "machine/machine_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/frame_loop.h"
#include "machine/glue.h"
#include "machine/m68k_interp.h"
#include "machine/m68k_memory.h"
#include "z80/z80.h"

namespace {

// Sets the global counters of the stage, Z80 and host-timing reports by hand, prints the reports
// and compares the text. The fixture installs two fake clocks, starts the accounting and lets one
// second pass, so its tests begin from known times and expect tables of zeros. A test then fills
// the slots it needs, captures the output, picks a line by its opening words and reads single
// fields from it. The counters are shared by the whole process, so a case that follows another in
// the same test must clear what it does not want carried over.
uint64_t s_ticks;
uint64_t s_wall_ns;
uint64_t fake_ticks() { return s_ticks; }
uint64_t fake_wall() { return s_wall_ns; }

class StageReport : public testing::Test {
protected:
    void SetUp() override {
        // Both clocks must be in place before gstage_begin takes its starting times, or the run
        // length would mix real and fake time.
        g_gstage_clock = fake_ticks;
        g_gstage_wall_ns = fake_wall;
        // The non-zero starts show that the report works with differences: 8,000,000,000 ns less
        // 7,000,000,000 ns is the wall_ms=1000.0 expected below.
        s_ticks = 5000;
        s_wall_ns = 7'000'000'000ull;
        gstage_begin();
        s_wall_ns += 1'000'000'000ull;          // a run of one second
    }
    // The fake tick clock stands still unless a test moves it, so the charge the report makes to
    // the running slot adds nothing by default.
    static std::string report(uint64_t frames) {
        testing::internal::CaptureStderr();
        print_stage_report(frames);
        return testing::internal::GetCapturedStderr();
    }
};

// The line without its " name=0.00" fields (name of lowercase letters, digits and '_').
std::string without_zero_fields(const std::string& line) {
    // For example "[STAGES] live us_per_frame sim=0.00 m68k=1.25" becomes "[STAGES] live
    // us_per_frame m68k=1.25".
    std::string out;
    size_t at = 0;
    // The last field sets at to size + 1, which ends the loop. Testing with <= gives a trailing
    // space one more pass with an empty field, so the space is kept.
    while (at <= line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        const std::string field = line.substr(at, end - at);
        const size_t eq = field.find('=');
        // The first word is never dropped, and the value must be exactly "0.00". A rate printed as
        // "nan" or "inf" therefore stays in the line and fails the comparison.
        const bool zero = at > 0 && eq != std::string::npos && eq > 0 && field.substr(eq) == "=0.00" &&
                          field.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == eq;
        if (!zero) {
            if (at > 0) out += ' ';
            out += field;
        }
        at = end + 1;
    }
    return out;
}

// Returns the matching lines in order, without their newlines. When none matches, at(0) on the
// result throws and the test fails there.
std::vector<std::string> lines_with(const std::string& text, const std::string& head) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p < text.size()) {
        const size_t nl = text.find('\n', p);
        // On a last line without a newline nl is npos, and substr cuts the huge length down to
        // what is left.
        const std::string line = text.substr(p, nl - p);
        if (line.rfind(head, 0) == 0) out.push_back(line);
        if (nl == std::string::npos) break;
        p = nl + 1;
    }
    return out;
}

// " name=value" of a report line.
double value_of(const std::string& line, const std::string& name) {
    // The space before the name and the '=' after it stop a short name from matching inside a
    // longer one.
    const size_t p = line.find(" " + name + "=");
    EXPECT_NE(p, std::string::npos) << name << " in " << line;
    // A failed EXPECT does not return, so the missing field needs its own result. The 2 skips the
    // space and the '=', and stod stops at the next space.
    return p == std::string::npos ? -1 : std::stod(line.substr(p + name.size() + 2));
}

// Holds only while nothing in the process has called gstage_begin, so it has to run ahead of the
// fixture's tests.
TEST(StageReportStart, NothingBeforeAccountingStarts) {
    testing::internal::CaptureStderr();
    print_stage_report(10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(StageReport, TicksChooseTheBankAndSplitOneInEight) {
    std::string fine;
    // Seventeen ticks reach the third fine one: numbers 0, 8 and 16 are fine, the first tick
    // included.
    for (int i = 0; i < 17; ++i) {
        gstage_tick_begin(0);
        fine += g_gstage_fine ? '1' : '0';
    }
    EXPECT_EQ(fine, "10000000100000001");
    EXPECT_EQ(g_gunit[0][kUnitTicks], 17u);
    // Bank 1 has counted no tick yet, so its first is fine although bank 0 has already had 17.
    gstage_tick_begin(1);                   // the unpresented bank counts its own ticks
    EXPECT_EQ(g_gstage_bank, 1);
    EXPECT_EQ(g_gstage_fine, 1);
    EXPECT_EQ(g_gunit[1][kUnitTicks], 1u);
    // The argument is a clock reading, 40 past the last mark. In a fine tick the same 40 goes to
    // both the coarse and the fine table.
    gstage_charge(g_gstage_mark + 40);
    EXPECT_EQ(g_gstage_ticks[1][kStageHost], 40u);
    EXPECT_EQ(g_gstage_fine_ticks[1][kStageHost], 40u);
}

TEST_F(StageReport, ZeroFramesGiveZeroRates) {
    // Non-zero counts make the division by zero frames matter: the rates must come out as 0.00
    // while the totals line still shows 224.
    g_gstage_ticks[0][kStageSim] = 600;
    g_gunit[0][kUnitVdpRows] = 224;
    const std::string r = report(0);
    EXPECT_EQ(r.rfind("[STAGES] frames=0 unpresented_ticks=0 wall_ms=1000.0 ms_per_frame=0.0000 clock=rdtsc (exclusive; "
                      "stages sum to the run; per-scanline split from every 8th tick)\n",
                      0),
              0u)
        << r;
    const std::string us = lines_with(r, "[STAGES] live us_per_frame").at(0);
    EXPECT_EQ(without_zero_fields(us), "[STAGES] live us_per_frame") << us;
    const std::string units = lines_with(r, "[UNITS] live per_frame").at(0);
    EXPECT_EQ(without_zero_fields(units), "[UNITS] live per_frame") << units;
    EXPECT_EQ(value_of(lines_with(r, "[UNITS] live totals").at(0), "vdp_rows"), 224);
}

TEST_F(StageReport, ALiveOnlyRunPrintsOneLineOfEachKind) {
    g_gstage_ticks[0][kStageHost] = 100;
    g_gunit[0][kUnitTicks] = 3;
    const std::string r = report(3);
    EXPECT_EQ(lines_with(r, "[STAGES] live pct_of_run").size(), 1u);
    EXPECT_EQ(lines_with(r, "[STAGES] live us_per_frame").size(), 1u);
    EXPECT_EQ(lines_with(r, "[UNITS] live per_frame").size(), 1u);
    EXPECT_EQ(lines_with(r, "[UNITS] live totals").size(), 1u);
    EXPECT_TRUE(lines_with(r, "[STAGES] unpresented").empty());
    EXPECT_TRUE(lines_with(r, "[UNITS] unpresented").empty());
    // All fourteen slots and twenty units are printed in the live bank, zero or not.
    const std::string pct = lines_with(r, "[STAGES] live pct_of_run").at(0);
    const std::string totals = lines_with(r, "[UNITS] live totals").at(0);
    // Each field holds one '=' and the line heads hold none, so counting that sign counts the
    // fields.
    EXPECT_EQ(std::count(pct.begin(), pct.end(), '='), kStageSlots) << pct;
    EXPECT_EQ(std::count(totals.begin(), totals.end(), '='), kStageUnits) << totals;
    EXPECT_EQ(value_of(pct, "host"), 100.0);
}

TEST_F(StageReport, FineTicksSplitTheMachineTime) {
    // The three coarse slots form a pool of 1,000 ticks, shared out again by the fine ticks 3 : 1
    // : 0. This gives m68k 750, z80 250 and sim nothing, although sim was charged 400.
    g_gstage_ticks[0][kStageSim] = 400;
    g_gstage_ticks[0][kStageM68k] = 300;
    g_gstage_ticks[0][kStageZ80] = 300;
    g_gstage_fine_ticks[0][kStageM68k] = 3;
    g_gstage_fine_ticks[0][kStageZ80] = 1;
    const std::string r = report(10);
    const std::string pct = lines_with(r, "[STAGES] live pct_of_run").at(0);
    EXPECT_EQ(value_of(pct, "m68k"), 75.0);
    EXPECT_EQ(value_of(pct, "z80"), 25.0);
    EXPECT_EQ(value_of(pct, "sim"), 0.0);
    // One second over 1,000 ticks and 10 frames: a tick is 100 us per frame.
    const std::string us = lines_with(r, "[STAGES] live us_per_frame").at(0);
    EXPECT_EQ(value_of(us, "m68k"), 75000.0);
    EXPECT_EQ(value_of(us, "z80"), 25000.0);
    // Printing must not write the redistributed shares back, or a second report would start from
    // different numbers.
    EXPECT_EQ(report(10), r) << "the report does not change the tables";
}

TEST_F(StageReport, WithoutFineTicksTheCoarseSlotsStand) {
    // With no fine ticks there is no ratio to split by, so 500 and 500 of 1,000 print as they were
    // charged.
    g_gstage_ticks[0][kStageSim] = 500;
    g_gstage_ticks[0][kStageVdp] = 500;
    const std::string pct = lines_with(report(1), "[STAGES] live pct_of_run").at(0);
    EXPECT_EQ(value_of(pct, "sim"), 50.0);
    EXPECT_EQ(value_of(pct, "vdp"), 50.0);
}

TEST_F(StageReport, BothBanksShareTheRunAndTheUnpresentedOneHidesZeros) {
    // The live slots add up to 890 and the unpresented ones to 130. With the 10 ticks charged
    // below, the run is 1,030 ticks.
    const uint64_t live[kStageSlots] = {111, 222, 0, 0, 37, 0, 12, 0, 5, 99, 400, 3, 0, 1};
    std::memcpy(g_gstage_ticks[0], live, sizeof live);
    g_gstage_ticks[1][kStageSim] = 123;
    g_gstage_ticks[1][kStageReplay] = 7;
    g_gunit[1][kUnitTicks] = 2;
    g_gstage_cur = kStagePacer;
    s_ticks += 10;                          // charged to the running slot by the report
    const std::string r = report(2);
    const std::string live_pct = lines_with(r, "[STAGES] live pct_of_run").at(0);
    const std::string un_pct = lines_with(r, "[STAGES] unpresented pct_of_run").at(0);
    // Both banks divide by the whole run: 123 / 1,030 is 11.94 % and 7 / 1,030 is 0.68 %.
    EXPECT_EQ(un_pct, "[STAGES] unpresented pct_of_run sim=11.94 replay=0.68") << un_pct;
    double sum = 0;
    for (const std::string* line : {&live_pct, &un_pct}) {
        for (size_t eq = line->find('='); eq != std::string::npos; eq = line->find('=', eq + 1)) {
            const size_t end = line->find_first_not_of("0123456789.", eq + 1);
            const std::string number = line->substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
            if (!number.empty()) sum += std::stod(number);
        }
    }
    // Each printed figure is off by at most 0.005, so fourteen live and two unpresented fields can
    // miss 100 by 0.08 at worst.
    EXPECT_NEAR(sum, 100.0, 0.15);
    // The pacer slot held 400 and gets the 10 late ticks: 410 / 1,030 is 39.81 %.
    EXPECT_EQ(value_of(live_pct, "pacer"), 39.81);
    EXPECT_EQ(lines_with(r, "[UNITS] unpresented totals").size(), 1u);
    EXPECT_EQ(r.find("[STAGES] frames=2 unpresented_ticks=2 "), 0u);
}

TEST_F(StageReport, TheCodeLineNamesTheGap) {
    // A unit of -1 sets no extra counter. It shows that misses and floor runs alone are not a gap.
    const struct {
        int unit;
        const char* verdict;
    } cases[] = {
        {-1, ""},
        {kUnitMissesSkipped, "  GAP: guest code was not executed"},
        {kUnitRamFailures, "  GAP: guest code was not executed"},
        {kUnitRamInsns, "  GAP: guest code was interpreted"},
        {kUnitFloorInsns, "  GAP: guest code was interpreted"},
    };
    for (const auto& c : cases) {
        // The report leaves the counters as they are, so the previous case's unit would otherwise
        // still decide the verdict.
        std::memset(g_gunit, 0, sizeof g_gunit);
        g_gunit[0][kUnitMisses] = 4;
        g_gunit[1][kUnitFloorRuns] = 2;
        // The misses sit in bank 0 and this counter in bank 1, so the line has to take both banks
        // into account.
        if (c.unit >= 0) g_gunit[1][c.unit] = 1;
        const std::string line = lines_with(report(1), "[PATH-AUDIT] code ").at(0);
        const std::string head = "[PATH-AUDIT] code floor=always-on misses=4 skipped=";
        EXPECT_EQ(line.rfind(head, 0), 0u) << line;
        // "ram_failures=" has 13 characters and the fourteenth is its value, which must stay a
        // single digit for this offset to hold.
        EXPECT_EQ(line.substr(line.find("ram_failures=") + 14), c.verdict) << line;
    }
    std::memset(g_gunit, 0, sizeof g_gunit);
    // With both kinds of gap present, code that was not executed outranks code that was
    // interpreted.
    g_gunit[0][kUnitRamFailures] = 1;
    g_gunit[0][kUnitRamInsns] = 9;
    EXPECT_NE(report(1).find("ram_insns=9 ram_failures=1  GAP: guest code was not executed\n"), std::string::npos);
}

TEST_F(StageReport, PathAuditAndZ80Lines) {
    std::snprintf(s_stage_renderer, sizeof s_stage_renderer, "software");
    g_gstage_run.hd_scale = 2;
    // A null video_cli prints as "native", and an empty renderer name, set further down, prints as
    // "?".
    g_gstage_run.video_cli = nullptr;
    g_gstage_run.rewind_captures = 17;
    const std::string r = report(1);
    EXPECT_NE(r.find("[PATH-AUDIT] build profile=release execution=hle config=release ipo=on pgo=off trace_server=0 "
                     "dev_trace=0 netplay_built=0 vdp=BATCHED z80=recompiled rb_digest=XXH64-v0.8.3\n"),
              std::string::npos)
        << r;
    EXPECT_NE(r.find(" captures=17 netplay_active=0\n"), std::string::npos);
    EXPECT_NE(r.find("[PATH-AUDIT] video mode=native renderer=software hd_scale=2 "), std::string::npos);
    s_stage_renderer[0] = '\0';
    g_gstage_run.video_cli = "ultrawide";
    EXPECT_NE(report(1).find("[PATH-AUDIT] video mode=ultrawide renderer=? "), std::string::npos);
    EXPECT_EQ(lines_with(r, "[Z80-AOT] cycles=").size(), 1u);
}

TEST(RunReports, Z80SyncAndNativeShare) {
    // Ten different values make two swapped fields show up in the text.
    s_z80_sync_calls = 1;
    s_z80_sync_runs = 2;
    s_z80_sync_cycles = 3;
    s_z80_sync_halted = 4;
    s_z80_sync_halted_cycles = 5;
    s_z80_sync_capped = 6;
    g_z80poll_yields = 7;
    g_z80poll_fallback_hits = 8;
    g_z80poll_service_fallback_hits = 9;
    g_z80poll_unscheduled_reads = 10;
    // The 200 retired instructions are taken out of the native count and added to the interpreted
    // one: 1000 - 200 = 800, 200 + 50 = 250, and 800 / 1050 is 76.190476 %.
    g_native_insn_count = 1000;
    g_m68ki_retired_accounted_insns = 200;
    g_m68ki_retired_capsule_returns = 50;
    // With no Z80 steps there is nothing to divide by, so the share prints as "n/a".
    s_native_steps = 0;
    s_fallback_steps = 0;
    testing::internal::CaptureStderr();
    report_z80_sync();
    report_native_instruction_share();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[Z80-SYNC] service_syncs=1 runs=2 z80_cycles=3 halted_advances=4 halted_z80_cycles=5 irq_caps=6 | "
              "poll_yields=7 yield_fallbacks=8 service_fallbacks=9 unscheduled_reads=10\n"
              "[NATIVE-SHARE] processor=M68000 unit=guest_instructions native=800 interpreted=250 "
              "native_percent=76.190476\n"
              "[NATIVE-SHARE] processor=Z80 unit=guest_instructions native=0 interpreted=0 native_percent=n/a\n");
}

TEST(RunReports, HostTimingKeepsTheLatest128Records) {
    static HitchRing ring;
    for (uint32_t n = 0; n < 300; ++n) {
        // Frame 300 would go to slot 300 % 128 = 44, which still holds frame 172, the oldest one
        // kept. The dump must start there and wrap round.
        HitchRecord& r = ring.records[n % kHitchRingSize];
        r = HitchRecord{};
        r.frame = n;
        r.total_us = 50000 + n;
        for (int p = 0; p < kPhaseCount; ++p) r.phase_us[p] = static_cast<uint32_t>(p);
        r.conceals = n / 10;
        // The count keeps growing past the ring size; the dump works out the retained 128 from it.
        ring.count = n + 1;
    }
    ring.max_frame_us = 91234;
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    host_timing_dump(&ring, f);
    // Closing the stream makes buf and len final. The buffer then belongs to the caller, who
    // copies it and frees it.
    std::fclose(f);
    const std::string text(buf, len);
    std::free(buf);
    EXPECT_EQ(text.rfind("[HOST-TIMING] events=300 retained=128 max_frame_us=91234 "
                         "phases=input,simulation,reserved,post,audio,persistence,present,layout,pacer\n"
                         "[HOST-HITCH] frame=172 total_us=50172 phase_us=0,1,2,3,4,5,6,7,8 lock_us=0 callback_us=0 "
                         "fill_us=0 conceals=17 repeated=0\n",
                         0),
              0u)
        << text.substr(0, 400);
    const std::vector<std::string> hitches = lines_with(text, "[HOST-HITCH]");
    // Stops the test on a wrong count, since back() on an empty vector is undefined.
    ASSERT_EQ(hitches.size(), 128u);
    EXPECT_EQ(hitches.back().rfind("[HOST-HITCH] frame=299 ", 0), 0u);
}

TEST(RunReports, HostTimingSwitch) {
    // A leading '0' switches the dump off whatever follows it, as "07" shows, and a null value
    // stands for an unset variable.
    const struct {
        const char* value;
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"07", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        // The answer must follow each change, so the switch has to read the environment on every
        // call.
        if (c.value) setenv("GENESIS_HOST_TIMING_DUMP", c.value, 1);
        else unsetenv("GENESIS_HOST_TIMING_DUMP");
        EXPECT_EQ(host_timing_dump_requested() != 0, c.on) << (c.value ? c.value : "(unset)");
    }
}

}  // namespace
