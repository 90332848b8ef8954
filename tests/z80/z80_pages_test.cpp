// The compiled pages against the interpreter: the same program, frames and mailbox commands give
// the same registers, Z80 RAM and queued sound writes. Two page sets: the cartridge's sound
// program, and a demo driver that uses most instruction groups the page compiler knows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "generated/z80_pages.h"
#include "machine/glue.h"
#include "machine/scheduler.h"
#include "z80/z80.h"
#include "tests/support/test_support.h"
#include "tests/z80/z80_test_support.h"

// Declared outside the unnamed namespace: inside it these names would have internal linkage and
// not refer to the demo's tables.
extern const Z80PageFn k_demo_z80_pages[16];
extern const uint8_t k_demo_z80_pages_image[];
extern const size_t k_demo_z80_pages_image_size;

namespace {

// Pages and the image they were compiled from belong together: a page runs natively only while RAM
// holds code it accepts, so loading another image would drop to the interpreter.
struct PageSet {
    const char* name;
    const Z80PageFn* pages;
    const uint8_t* image;
    size_t size;
};

const PageSet kSets[] = {
    {"cartridge", k_z80_pages, k_z80_pages_image, k_z80_pages_image_size},
    {"demo", k_demo_z80_pages, k_demo_z80_pages_image, k_demo_z80_pages_image_size},
};

// Registers, RAM and events have to agree between a paged and an interpreted run. The two step
// counters are meant to differ and show which engine did the work.
struct ProgramRun {
    Z80State regs;
    uint8_t ram[8192];
    std::vector<AudioEvent> events;
    uint64_t native_steps, fallback_steps;
};

// A null page table forces the interpreter. The step counters are read as totals, so each run
// relies on the reset at the top to start them from zero.
ProgramRun run_program(const PageSet& set, bool pages, int frames) {
    z80t_reset_machine();
    z80_set_pages(pages ? set.pages : nullptr);
    z80t_load_program(set.image, set.size);
    ProgramRun run;
    z80t_run_frames(frames, 0, &run.events);
    // Copied as raw bytes, padding included, because the tests compare the whole struct with
    // memcmp.
    std::memcpy(&run.regs, &g_z80, sizeof g_z80);
    std::memcpy(run.ram, g_machine.bus.z80_ram, sizeof run.ram);
    run.native_steps = s_native_steps;
    run.fallback_steps = s_fallback_steps;
    return run;
}

// Two uppercase digits, the form in which the fallback report prints RAM bytes.
std::string hex2(uint8_t v) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", v);
    return buf;
}

}  // namespace

TEST(Z80Pages, PagesAndInterpreterGiveTheSameMachine) {
    for (const PageSet& set : kSets) {
        // Interpreted steps print fallback reports to stderr, which would clutter the test output.
        testing::internal::CaptureStderr();
        const ProgramRun paged = run_program(set, true, 30);
        const ProgramRun interpreted = run_program(set, false, 30);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::memcmp(&paged.regs, &interpreted.regs, sizeof paged.regs), 0) << set.name;
        // memcmp already covers these three fields; checking them again names the field when the
        // structs differ.
        EXPECT_EQ(paged.regs.cycles, interpreted.regs.cycles) << set.name;
        EXPECT_EQ(paged.regs.r, interpreted.regs.r) << set.name;
        EXPECT_EQ(paged.regs.wz, interpreted.regs.wz) << set.name;
        EXPECT_EQ(std::memcmp(paged.ram, interpreted.ram, sizeof paged.ram), 0) << set.name;
        // Stops the test here on a mismatch, since the loop below indexes both lists by the size
        // of the first.
        ASSERT_EQ(paged.events.size(), interpreted.events.size()) << set.name;
        // Two empty lists would match as well, and then the loop would prove nothing.
        ASSERT_FALSE(paged.events.empty()) << set.name;
        for (size_t i = 0; i < paged.events.size(); ++i) {
            ASSERT_EQ(paged.events[i].stamp, interpreted.events[i].stamp) << set.name << " " << i;
            ASSERT_EQ(paged.events[i].port, interpreted.events[i].port) << set.name << " " << i;
            ASSERT_EQ(paged.events[i].value, interpreted.events[i].value) << set.name << " " << i;
        }
        EXPECT_EQ(interpreted.native_steps, 0u) << set.name;
        // Written as a product so that zero fallback steps need no special case: the condition
        // then just asks for at least one native step.
        EXPECT_GT(paged.native_steps, 50 * paged.fallback_steps) << set.name << ": the program runs on its pages";
    }
}

// The 8 KiB of Z80 RAM appear again at $2000. The first instruction is run once at 0 and once at
// $2000; it must take the same cycles, and the next PC must be higher by exactly $2000 instead of
// falling back to the low copy.
TEST(Z80Pages, MirrorPagesRunTheSameCode) {
    for (const PageSet& set : kSets) {
        z80t_reset_machine();
        z80_set_pages(set.pages);
        z80t_load_program(set.image, set.size);
        // A span stops at the first instruction boundary at or past its end, so an end of 1 runs
        // exactly one instruction.
        z80_run_span(0, 1);
        const uint16_t low_next = g_z80.pc;
        const uint64_t low_cycles = g_z80.cycles;
        z80t_reset_machine();
        z80_set_pages(set.pages);
        z80t_load_program(set.image, set.size);
        g_z80.pc = 0x2000;
        z80_run_span(0, 1);
        EXPECT_EQ(g_z80.pc, low_next + 0x2000) << set.name << ": the next instruction stays in the mirror";
        EXPECT_EQ(g_z80.cycles, low_cycles) << set.name;
        // Counted from the second reset: one native step and no fallback show that the mirror
        // address found a compiled page.
        EXPECT_EQ(s_native_steps, 1u) << set.name;
        EXPECT_EQ(s_fallback_steps, 0u) << set.name;
    }
}

TEST(Z80Pages, RewrittenCodeFallsBackAndIsReportedOnce) {
    z80t_reset_machine();
    z80t_load_program(k_z80_pages_image, k_z80_pages_image_size);
    // If the program already began with $3E, the writes below might not change the instruction,
    // and the test would show nothing.
    ASSERT_NE(g_machine.bus.z80_ram[0], 0x3E);
    g_machine.bus.z80_ram[0] = 0x3E;  // LD A,n over the program's first instruction
    g_machine.bus.z80_ram[1] = 0x55;
    testing::internal::CaptureStderr();
    // The same address falls back three times: three fallback steps, but one distinct PC and one
    // line on stderr.
    for (int i = 0; i < 3; ++i) {
        g_z80.pc = 0;
        g_z80.a = 0;
        z80_run_span(0, 1);
        EXPECT_EQ(g_z80.a, 0x55);
        EXPECT_EQ(g_z80.pc, 2);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // The report shows the address and the four bytes from there on. The last two belong to the
    // loaded program, so they are read from RAM instead of being written out.
    EXPECT_EQ(err, "[Z80-AOT] first_fallback_pc=0000 ram_bytes=3E 55 " + hex2(g_machine.bus.z80_ram[2]) + " " +
                       hex2(g_machine.bus.z80_ram[3]) + "\n");
    EXPECT_EQ(s_fallback_steps, 3u);
    EXPECT_EQ(s_fallback_unique_pcs, 1u);

    g_machine.bus.z80_ram[0] = 0x00;  // every compiled address also accepts NOP
    g_z80.pc = 0;
    const uint64_t native = s_native_steps;
    // The returned position counts Z80 cycles: from 0, a NOP ends at 4.
    EXPECT_EQ(z80_run_span(0, 1), 4);
    EXPECT_EQ(g_z80.pc, 1);
    EXPECT_EQ(s_native_steps, native + 1);
}

// The pages are compiled from the cartridge's sound program; a changed program needs new pages.
TEST(Z80Pages, CompiledFromTheCartridgeSoundProgram) {
    const std::string program = test_read_file(test_binary_path("cartridge/sound.bin"));
    if (program.empty()) GTEST_SKIP() << "the cartridge's sound program is not built";
    // Built with an explicit length, because a program image may contain zero bytes that would end
    // a C string.
    const std::string compiled(reinterpret_cast<const char*>(k_z80_pages_image), k_z80_pages_image_size);
    // Comparing inside EXPECT_TRUE keeps both binary images out of the failure message, leaving
    // the command to run.
    EXPECT_TRUE(program == compiled)
        << "the sound program changed: run python3 tools/z80_pages.py build/cartridge/sound.bin generated/";
}

// A long span over a polling loop gives the machine a step at a time gives: same registers (R and
// cycles too), position, step counts, RAM and sound writes, at span ends that cut a pass anywhere,
// halted or running, with and without an interrupt raised at the span's start.
TEST(Z80Pages, LongSpanMatchesSingleSteps) {
    // What the two ways of running must agree on. native is a difference taken around the span, so
    // the frames run beforehand do not count.
    struct After {
        Z80State regs;
        uint32_t off;
        uint64_t native;
        int32_t pos;
        std::vector<AudioEvent> events;
        uint8_t ram[8192];
    };
    // Builds the machine from scratch on every call, so a whole and a single-step run with the
    // same arguments start from identical states and differ in how the span is cut.
    auto run = [](const PageSet& set, int frames, int32_t length, bool vint, bool halted, bool single) {
        z80t_reset_machine();
        z80_set_pages(set.pages);
        z80t_load_program(set.image, set.size);
        z80t_run_frames(frames, 0, nullptr);
        // A fixed time base, so that event stamps from separate runs can be compared.
        s_line_base = 10 * kMasterClocksPerLine;
        if (vint) z80_request_vint();
        g_z80.halted = halted ? 1 : 0;
        // The frames before may have ended past their last line boundary, so the span starts from
        // the position they left and not from 0.
        const int32_t start = g_machine.z80_line_pos, end = start + length;
        const uint64_t native = s_native_steps;
        int32_t pos = start;
        // An end of pos + 1 runs one instruction, and the position returned feeds the next call.
        // The loop ends at the first boundary at or past end, the same place where the long span
        // has to stop.
        if (single) {
            while (pos < end) pos = z80_run_span(pos, pos + 1);
        } else {
            pos = z80_run_span(start, end);
        }
        After a;
        std::memcpy(&a.regs, &g_z80, sizeof g_z80);
        a.off = s_z80_off;
        a.native = s_native_steps - native;
        a.pos = pos;
        a.events = z80t_drain_events();
        std::memcpy(a.ram, g_machine.bus.z80_ram, sizeof a.ram);
        return a;
    };
    for (const PageSet& set : kSets) {
        for (int frames : {1, 2, 5}) {
            // The lengths are not chosen to fit the polling loop, so a span may end in the middle
            // of a pass; the shortest holds a few instructions, the longest many passes.
            for (int32_t length : {57, 228, 1001, 20000}) {
                // Bit 0 raises the interrupt and bit 1 halts the CPU, so mode 3 checks a halted
                // CPU with an interrupt waiting.
                for (int mode = 0; mode < 4; ++mode) {
                    const bool vint = mode & 1, halted = mode & 2;
                    const After whole = run(set, frames, length, vint, halted, false);
                    const After steps = run(set, frames, length, vint, halted, true);
                    const std::string where = std::string(set.name) + " frames " + std::to_string(frames) + " length " +
                                              std::to_string(length) + (vint ? " after INT" : "") +
                                              (halted ? " halted" : "");
                    EXPECT_EQ(std::memcmp(&whole.regs, &steps.regs, sizeof whole.regs), 0) << where;
                    EXPECT_EQ(whole.regs.r, steps.regs.r) << where;
                    EXPECT_EQ(whole.regs.cycles, steps.regs.cycles) << where;
                    EXPECT_EQ(whole.off, steps.off) << where;
                    EXPECT_EQ(whole.pos, steps.pos) << where;
                    EXPECT_EQ(whole.native, steps.native) << where;
                    EXPECT_EQ(std::memcmp(whole.ram, steps.ram, sizeof whole.ram), 0) << where;
                    ASSERT_EQ(whole.events.size(), steps.events.size()) << where;
                    for (size_t i = 0; i < whole.events.size(); ++i) {
                        EXPECT_EQ(whole.events[i].stamp, steps.events[i].stamp) << where << " " << i;
                        EXPECT_EQ(whole.events[i].value, steps.events[i].value) << where << " " << i;
                    }
                }
            }
        }
    }
}

// A polling pass that repeated is kept for the spans after it. Whatever changed between spans (a
// command posted in RAM, a rewritten byte of the loop, a register, a raised interrupt) the next
// span gives what the interpreter gives from the same machine.
TEST(Z80Pages, KeptPollingPassSeesWhatChangedSinceItRan) {
    const std::string image(reinterpret_cast<const char*>(k_z80_pages_image), k_z80_pages_image_size);
    // The program is loaded at address 0, so the offset found in the image is also the address in
    // Z80 RAM. The pattern contains no zero byte, which would cut the search string short.
    const size_t tick = image.find("\x3A\xF2\x1F\xB7\x28");  // LD A,($1FF2); OR A; JR Z
    // Later code writes to RAM at tick + 4, so a failed search must end the test here.
    ASSERT_NE(tick, std::string::npos);
    // The change is a function and not a one-time edit, because it is applied twice: once before
    // the kept pass is used and once before the interpreter's run.
    struct Change {
        const char* name;
        void (*apply)(size_t tick);
    };
    // The first entry is the control, in which the kept pass is still valid. The others touch what
    // the loop reads, its own code, RAM it does not read, a register or the interrupt state. In
    // the JR case tick + 4 is the fifth byte of the pattern, $28, which becomes $20.
    const Change kChanges[] = {
        {"nothing", [](size_t) {}},
        {"command posted", [](size_t) { g_machine.bus.z80_ram[0x1FFF] = 1; }},
        {"tick flag set", [](size_t) { g_machine.bus.z80_ram[0x1FF2] = 1; }},
        {"loop's JR Z made JR NZ", [](size_t t) { g_machine.bus.z80_ram[t + 4] = 0x20; }},
        {"unread byte written", [](size_t) { g_machine.bus.z80_ram[0x1000] ^= 0x5A; }},
        {"register B changed", [](size_t) { g_z80.b = uint8_t(g_z80.b + 1); }},
        {"interrupt raised", [](size_t) { z80_request_vint(); }},
    };
    struct After {
        Z80State regs;
        int32_t pos;
        uint32_t off;
        uint8_t ram[8192];
        std::vector<AudioEvent> events;
    };
    // Draining the events at the end leaves the queue empty, so each result holds the writes of
    // its own span.
    auto span = [](int32_t start) {
        After a;
        a.pos = z80_run_span(start, start + 1500);
        std::memcpy(&a.regs, &g_z80, sizeof g_z80);
        a.off = s_z80_off;
        std::memcpy(a.ram, g_machine.bus.z80_ram, sizeof a.ram);
        a.events = z80t_drain_events();
        return a;
    };
    for (const Change& change : kChanges) {
        z80t_reset_machine();
        z80t_load_program(k_z80_pages_image, k_z80_pages_image_size);
        z80t_run_frames(3, 0, nullptr);
        s_line_base = 10 * kMasterClocksPerLine;
        const int32_t start = g_machine.z80_line_pos;
        span(start);  // polls: the pass is kept
        s_line_base += 1500 * kZ80MasterPerCycle;  // the next span starts where this one ended
        // Taken after the first span, so the pass is already kept, and before the change, so both
        // runs below can start from this point.
        const GenesisMachine machine = g_machine;
        const Z80State regs = g_z80;
        change.apply(tick);
        const After kept = span(start);
        // Puts RAM and registers back as they were before the change, which is why the change is
        // applied a second time.
        g_machine = machine;
        g_z80 = regs;
        change.apply(tick);
        // Without pages the interpreter runs every instruction, which gives the reference.
        z80_set_pages(nullptr);
        const After reference = span(start);
        const std::string where = change.name;
        EXPECT_EQ(std::memcmp(&kept.regs, &reference.regs, sizeof kept.regs), 0) << where;
        EXPECT_EQ(kept.regs.pc, reference.regs.pc) << where;
        EXPECT_EQ(kept.regs.r, reference.regs.r) << where;
        EXPECT_EQ(kept.pos, reference.pos) << where;
        EXPECT_EQ(kept.off, reference.off) << where;
        EXPECT_EQ(std::memcmp(kept.ram, reference.ram, sizeof kept.ram), 0) << where;
        EXPECT_EQ(kept.events.size(), reference.events.size()) << where;
        // Bounded by both sizes, since the size check above reports a mismatch but lets the test
        // go on.
        for (size_t i = 0; i < kept.events.size() && i < reference.events.size(); ++i) {
            EXPECT_EQ(kept.events[i].stamp, reference.events[i].stamp) << where << " " << i;
            EXPECT_EQ(kept.events[i].value, reference.events[i].value) << where << " " << i;
        }
    }
}
