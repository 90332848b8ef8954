// The interpreter floor against the per-instruction 68000 state tests in ../shared/testdata/m68000:
// one test per instruction file. Registers, SR, the next PC and RAM are compared for every case the
// floor executes; cases outside what the floor models are counted under their expected deviation,
// and any other difference fails the file with the case names listed.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/machine/m68k_disasm.h"
#include "machine/m68k_interp.h"
#include "guest/guest_state.h"
#include "tests/machine/flat_bus.h"
#include "tests/support/test_support.h"

namespace {

// The array a stops at A6, because A7 is either usp or ssp depending on the S bit of sr. Each ram
// entry is an address and the 16-bit word stored there.
struct CpuState {
    uint32_t d[8], a[7], usp, ssp, sr, pc, prefetch[2];
    std::vector<std::pair<uint32_t, uint16_t>> ram;
};

struct Case {
    std::string name;
    CpuState initial, final;
    bool address_error = false;  // the bus saw a read or write address error
};

// Reads past the end return 0 and clear ok, and the loops test ok so that a damaged count cannot
// keep them running. The reader keeps a reference, so the string must outlive it. Numbers are
// copied in host byte order.
struct Reader {
    const std::string& b;
    size_t p = 0;
    bool ok = true;
    uint32_t u32() {
        if (p + 4 > b.size()) { ok = false; return 0; }
        uint32_t v;
        std::memcpy(&v, b.data() + p, 4);
        p += 4;
        return v;
    }
    uint16_t u16() {
        if (p + 2 > b.size()) { ok = false; return 0; }
        uint16_t v;
        std::memcpy(&v, b.data() + p, 2);
        p += 2;
        return v;
    }
    uint8_t u8() {
        if (p + 1 > b.size()) { ok = false; return 0; }
        return static_cast<uint8_t>(b[p++]);
    }
};

void read_state(Reader& r, CpuState& s) {
    r.u32();
    r.u32();
    // The 19 values come in a fixed order: D0-D7 at 0 to 7, A0-A6 at 8 to 14, then USP, SSP, SR
    // and PC.
    uint32_t regs[19];
    for (uint32_t& v : regs) v = r.u32();
    std::copy(regs, regs + 8, s.d);
    std::copy(regs + 8, regs + 15, s.a);
    s.usp = regs[15];
    s.ssp = regs[16];
    s.sr = regs[17];
    s.pc = regs[18];
    s.prefetch[0] = r.u32();
    s.prefetch[1] = r.u32();
    const uint32_t n = r.u32();
    for (uint32_t i = 0; i < n && r.ok; ++i) {
        uint32_t a = r.u32();
        uint16_t v = r.u16();
        s.ram.emplace_back(a & 0xFFFFFF, v);
    }
}

// File layout: see the README beside the data.
std::vector<Case> load_cases(const std::string& path) {
    const std::string bytes = test_read_file(path);
    Reader r{bytes};
    std::vector<Case> cases;
    // A wrong leading word gives an empty list, which the test reports as an unreadable file.
    if (r.u32() != 0x1A3F5D71) return cases;
    const uint32_t count = r.u32();
    for (uint32_t t = 0; t < count && r.ok; ++t) {
        // The position is taken before the length is read, because the length counts from the
        // start of its own field.
        const size_t start = r.p;
        const uint32_t len = r.u32();
        r.u32();
        Case c;
        r.u32();
        r.u32();
        const uint32_t name_len = r.u32();
        c.name = bytes.substr(r.p, name_len);
        r.p += name_len;
        read_state(r, c.initial);
        read_state(r, c.final);
        r.u32();
        r.u32();
        r.u32();
        const uint32_t n = r.u32();
        for (uint32_t i = 0; i < n && r.ok; ++i) {
            const uint8_t kind = r.u8();
            r.u32();
            // Entries differ in size: kind 0 is one byte and one long, any other kind has five
            // more longs. Reading the wrong number would put the following entries out of step.
            if (kind != 0) {
                for (int k = 0; k < 5; ++k) r.u32();
                if (kind == 4 || kind == 5) c.address_error = true;
            }
        }
        // Jumping by the record's own length skips whatever was not read, so the next case starts
        // in the right place.
        r.p = start + len;
        cases.push_back(std::move(c));
    }
    return cases;
}

// The supervisor bit of SR.
constexpr uint16_t kS = 0x2000;

// The list works both ways in run_case: an operation in it that executes is a mismatch, and so is
// a refusal of one outside it, apart from a division by zero.
bool always_refused(uint32_t op) {
    switch (op) {
    case kOpStop: case kOpReset: case kOpTrapv: case kOpChk: case kOpMovep: case kOpMovec:
    case kOpIllegal: case kOpLineA: case kOpLineF: case kOpNone: return true;
    default: return false;
    }
}

// Reading SR is not in the list because the 68000 allows MOVE from SR in user mode.
bool privileged(uint32_t op) {
    switch (op) {
    case kOpMoveToSr: case kOpAndiSr: case kOpOriSr: case kOpEoriSr: case kOpMoveToUsp:
    case kOpMoveFromUsp: case kOpRte: case kOpStop: case kOpReset: return true;
    default: return false;
    }
}

// Expected deviations from the microcoded 68000, with the reason each is outside the floor.
enum Deviation { kAddressError, kRefused, kZeroDivide, kPrivilege, kStackSwitch, kPrefetch, kDeviationCount };
// Indexed by Deviation, so the texts must stay in the order of the enum.
constexpr const char* kDeviationReason[kDeviationCount] = {
    "address error: odd word/long access raises an exception the floor never takes",
    "refused: STOP RESET TRAPV CHK MOVEP ILLEGAL line A/F are left to the caller",
    "zero divide: DIVU/DIVS by zero refused instead of taking vector 5",
    "privilege: no privilege checks, user-mode privileged instructions run",
    "one stack pointer: S changes swap USP/SSP on a 68000, A7 stays put here (the rest is compared)",
    "prefetch: the 68000 ran prefetched words that differ from memory",
};

// A case ends up in exactly one place: executed, one of the deviation counts, or one mismatch
// entry. The three together add up to the number of cases run.
struct Outcome {
    int executed = 0;
    int deviations[kDeviationCount] = {};
    std::vector<std::string> mismatches;
};

// Joins the words at addr and addr + 2, high word first. A word the case does not list counts as
// zero.
uint32_t initial_long(const Case& c, uint32_t addr) {
    uint32_t hi = 0, lo = 0;
    for (auto& [a, v] : c.initial.ram) {
        if (a == addr) hi = v;
        if (a == addr + 2) lo = v;
    }
    return (hi << 16) | lo;
}

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

void run_case(FlatBus& bus, const Case& c, Outcome& out) {
    // Clears just the bytes the previous case touched, which is far cheaper than wiping the whole
    // address space between cases. It relies on bus.written holding that case's initial RAM as
    // well as its writes.
    for (uint32_t a : bus.written) bus.at(a) = 0;
    bus.written.clear();
    for (auto& [a, v] : c.initial.ram) bus.set_word(a, v);

    const CpuState& in = c.initial;
    std::copy(in.d, in.d + 8, g_cpu.d);
    std::copy(in.a, in.a + 7, g_cpu.a);
    // The floor has one A7, so it starts with the stack pointer that the S bit selects.
    g_cpu.a[7] = (in.sr & kS) ? in.ssp : in.usp;
    g_cpu.usp = in.usp;
    g_cpu.sr = static_cast<uint16_t>(in.sr);
    // The recorded PC is two prefetched words ahead of the instruction: a case with PC 0xC04
    // starts at 0xC00. The final PC is reduced by 4 in the same way below.
    const uint32_t pc = (in.pc - 4) & 0xFFFFFF;
    g_cpu.pc = pc;

    M68kDecoded d;
    m68k_decode(pc, &d);
    uint32_t next = 0;
    // A refusal can show in the return value or in this flag, so the flag must be clear before the
    // instruction runs.
    s_illegal_ea = 0;
    const bool refused = exec_one(&d, &next) != 0 || s_illegal_ea;
    const bool prefetch_differs = bus.word(pc) != in.prefetch[0] || bus.word(pc + 2) != in.prefetch[1];
    // Adding the initial addresses serves two purposes: the comparison below also covers RAM that
    // should have stayed unchanged, and the next case clears it.
    for (auto& [a, v] : c.initial.ram) (void)v, bus.written.push_back(a), bus.written.push_back(a + 1);

    auto mismatch = [&](const std::string& what) {
        char dis[64];
        m68k_disasm(&d, dis, sizeof dis);
        out.mismatches.push_back(c.name + " [" + dis + "]: " + what);
    };

    // An exception counts as expected only when the reference took it: its PC is the vector's handler.
    const auto took_vector = [&](uint32_t vector) {
        return ((c.final.pc - 4) & 0xFFFFFF) == (initial_long(c, vector * 4) & 0xFFFFFF);
    };
    // The order of these tests matters. An address error or a differing prefetch means the
    // reference did something else altogether, so such cases must leave before a refusal or a
    // register difference is judged.
    if (c.address_error && took_vector(3)) { out.deviations[kAddressError]++; return; }
    if (prefetch_differs) { out.deviations[kPrefetch]++; return; }
    const bool zero_divide = (d.operation == kOpDivu || d.operation == kOpDivs) && took_vector(5);
    // A refusal is expected for a listed operation or for a division where the reference took
    // vector 5. A plain refusal is a mismatch, and so is a listed operation that ran.
    if (refused || always_refused(d.operation)) {
        if (refused && always_refused(d.operation)) out.deviations[kRefused]++;
        else if (refused && zero_divide) out.deviations[kZeroDivide]++;
        else mismatch(refused ? "refused" : "should have been refused");
        return;
    }
    if (zero_divide) { mismatch("zero divide executed"); return; }
    if (!(in.sr & kS) && privileged(d.operation) && took_vector(8)) { out.deviations[kPrivilege]++; return; }
    // A change of S swaps the stack pointers on a 68000; everything but A7 and USP is still compared.
    const bool stack_switch = (in.sr & kS) != (c.final.sr & kS);

    const CpuState& f = c.final;
    // Differences are gathered rather than stopping at the first, so one failure line shows all
    // registers and bytes that are off.
    std::string diff;
    for (int i = 0; i < 8; ++i)
        if (g_cpu.d[i] != f.d[i]) diff += " D" + std::to_string(i) + "=" + hex(g_cpu.d[i]) + " want " + hex(f.d[i]);
    for (int i = 0; i < 7; ++i)
        if (g_cpu.a[i] != f.a[i]) diff += " A" + std::to_string(i) + "=" + hex(g_cpu.a[i]) + " want " + hex(f.a[i]);
    const uint32_t want_a7 = (f.sr & kS) ? f.ssp : f.usp;
    if (!stack_switch && g_cpu.a[7] != want_a7) diff += " A7=" + hex(g_cpu.a[7]) + " want " + hex(want_a7);
    // USP is compared on its own only in supervisor mode; in user mode the reference's USP was
    // already checked as A7.
    if (!stack_switch && (f.sr & kS) && g_cpu.usp != f.usp) diff += " USP=" + hex(g_cpu.usp) + " want " + hex(f.usp);
    if (g_cpu.sr != f.sr) diff += " SR=" + hex(g_cpu.sr) + " want " + hex(f.sr);
    if ((next & 0xFFFFFF) != ((f.pc - 4) & 0xFFFFFF)) diff += " PC=" + hex(next) + " want " + hex(f.pc - 4);
    std::map<uint32_t, uint8_t> want;
    for (auto& [a, v] : f.ram) {
        // The expected words are split high byte first: 0x1234 at 0x100 becomes 0x12 at 0x100 and
        // 0x34 at 0x101.
        want[a] = static_cast<uint8_t>(v >> 8);
        want[(a + 1) & 0xFFFFFF] = static_cast<uint8_t>(v);
    }
    // An exception frame lands on the other stack there: its bytes below either stack pointer are skipped.
    const auto in_frame = [&](uint32_t a) {
        // True for the eight bytes from sp - 8 to sp - 1. At a == sp the unsigned subtraction
        // wraps to a huge value, so the byte at the pointer itself is still compared.
        const auto below = [&](uint32_t sp) { return ((sp - a) & 0xFFFFFF) - 1 < 8; };
        return stack_switch && (below(in.ssp) || below(in.usp));
    };
    std::set<uint32_t> seen;
    for (uint32_t a : bus.written) {
        if (!seen.insert(a).second || in_frame(a)) continue;
        auto it = want.find(a);
        // A written byte the reference does not mention is expected to be zero, so a stray nonzero
        // write is reported.
        const uint8_t w = it == want.end() ? 0 : it->second;
        if (bus.at(a) != w) diff += " [" + hex(a) + "]=" + hex(bus.at(a)).substr(6) + " want " + hex(w).substr(6);
    }
    if (!diff.empty()) {
        mismatch(diff);
        return;
    }
    if (stack_switch) out.deviations[kStackSwitch]++;
    else out.executed++;
}

std::vector<std::string> suite_files() {
    std::vector<std::string> files;
    const std::string dir = test_data_dir();
    if (!dir.empty()) {
        if (DIR* h = opendir((dir + "/m68000").c_str())) {
            while (dirent* e = readdir(h)) {
                std::string n = e->d_name;
                // The suffix is nine characters long, and the size test keeps out a file named by
                // the suffix alone.
                if (n.size() > 9 && n.compare(n.size() - 9, 9, ".json.bin") == 0) files.push_back(n.substr(0, n.size() - 9));
            }
            closedir(h);
        }
    }
    // readdir returns names in no fixed order, so sorting keeps the test order stable.
    std::sort(files.begin(), files.end());
    // The placeholder keeps the parameter list from being empty: without data there is still one
    // test, and it skips with a message.
    if (files.empty()) files.push_back("absent");
    return files;
}

class M68000Suite : public testing::TestWithParam<std::string> {};

TEST_P(M68000Suite, ExecutedCasesMatch) {
    const std::string dir = test_data_dir();
    if (GetParam() == "absent" || dir.empty()) GTEST_SKIP() << "68000 test data absent (../shared/testdata/m68000)";
    const std::vector<Case> cases = load_cases(dir + "/m68000/" + GetParam() + ".json.bin");
    ASSERT_FALSE(cases.empty()) << "unreadable test file";
    FlatBus bus;
    // One bus serves all cases of a file, which works because run_case cleans up after its
    // predecessor.
    FlatBusScope scope(bus);
    Outcome out;
    for (const Case& c : cases) run_case(bus, c, out);

    std::string summary = GetParam() + ": " + std::to_string(out.executed) + " of " + std::to_string(cases.size()) + " executed and matched";
    for (int k = 0; k < kDeviationCount; ++k)
        if (out.deviations[k]) summary += "\n  " + std::to_string(out.deviations[k]) + " x " + kDeviationReason[k];
    std::printf("%s\n", summary.c_str());
    std::string listing;
    // At most 40 entries are listed, while the message still gives the full number.
    for (size_t i = 0; i < out.mismatches.size() && i < 40; ++i) listing += "\n  " + out.mismatches[i];
    EXPECT_TRUE(out.mismatches.empty()) << out.mismatches.size() << " unexpected mismatches:" << listing;
}

INSTANTIATE_TEST_SUITE_P(Files, M68000Suite, testing::ValuesIn(suite_files()),
                         [](const testing::TestParamInfo<std::string>& i) {
                             std::string n = i.param;
                             // Test names may hold only letters, digits and underscores, so a file
                             // name such as ADD.b becomes ADD_b.
                             for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
