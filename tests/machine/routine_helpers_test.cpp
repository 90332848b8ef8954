// Condition codes and register writes of the routine helpers, against the 68000's definitions.
#include <gtest/gtest.h>

#include "machine/routine_helpers.h"
#include "tests/machine/core_fixture.h"

namespace {

using HelpersTest = CoreTest;

constexpr uint16_t X = kSrX, N = kSrN, Z = kSrZ, V = kSrV, C = kSrC;

// One row of the flag tables: sr_before seeds flags that the operation must either clear or keep,
// so a stale bit shows up in the result. For example, a logic operation started with X, N, V and C
// set must end with X and Z only.
struct FlagCase {
    const char* what;
    uint16_t sr_before;
    uint32_t result;
    uint16_t sr_after;  // CCR only; the system byte stays
};

// Seeds SR, runs op and then compares the value before the flags. The order matters because op is
// what changes SR, so it may run only once per check. The whole SR is compared, so a helper that
// disturbed the system byte 0x27 would fail as well.
template <typename F> void check(const FlagCase& c, F op) {
    g_cpu.sr = static_cast<uint16_t>(0x2700 | c.sr_before);
    EXPECT_EQ(op(), c.result) << c.what;
    EXPECT_EQ(g_cpu.sr, 0x2700 | c.sr_after) << c.what;
}

// CMP's flags from the helper, and the difference it compares (which CMP itself discards).
template <typename T> uint32_t cmp(T dst, T src) {
    m68k_flags_cmp<T>(dst, src);
    // Narrow operands are promoted to int before the subtraction, so 0 - 1 gives -1 there. The
    // cast back to T wraps it to 0xFFFF for a word before it is widened to 32 bits.
    return uint32_t{static_cast<T>(dst - src)};
}

// Each row pairs a helper call with the flags it must leave. The add and sub rows replace X
// together with C, while the logic and cmp rows leave X as it was.
TEST_F(HelpersTest, ArithmeticFlags) {
    // Rows without a helper result compute the operation's value beside its flags.
    check({"logic zero keeps X", X | N | V | C, 0, X | Z}, [] {
        const uint16_t r = uint16_t(0x5A5A & 0xA5A5);
        m68k_flags_logic<uint16_t>(r);
        return uint32_t{r};
    });
    check({"logic negative byte", 0, 0x80, N}, [] {
        const uint8_t r = uint8_t(0xC0 ^ 0x40);
        m68k_flags_logic<uint8_t>(r);
        return uint32_t{r};
    });
    check({"add signed overflow", 0, 0x8000, N | V}, [] { return uint32_t{m68k_add<uint16_t>(0x7FFF, 1)}; });
    check({"add carry to zero", 0, 0, Z | C | X}, [] { return uint32_t{m68k_add<uint16_t>(0xFFFF, 1)}; });
    // 0x8000 + 0x8000 is 0x10000, which truncates to 0 and sets Z. The bit carried out sets C and
    // X, and two negative operands giving a non-negative result set V.
    check({"add both", 0, 0, Z | V | C | X}, [] { return uint32_t{m68k_add<uint16_t>(0x8000, 0x8000)}; });
    check({"add clears X", X, 3, 0}, [] { return uint32_t{m68k_add<uint8_t>(1, 2)}; });
    check({"add long", 0, 0, Z | C | X}, [] { return m68k_add<uint32_t>(0xFFFFFFFF, 1); });
    check({"sub borrow", 0, 0xFFFF, N | C | X}, [] { return uint32_t{m68k_sub<uint16_t>(0, 1)}; });
    // As signed words this is -32768 - 1, which wraps to 0x7FFF. V is set, but C and X stay clear
    // because the unsigned subtraction needs no borrow.
    check({"sub overflow", 0, 0x7FFF, V}, [] { return uint32_t{m68k_sub<uint16_t>(0x8000, 1)}; });
    check({"sub equal", X | C, 0, Z}, [] { return uint32_t{m68k_sub<uint32_t>(5, 5)}; });
    check({"cmp keeps X", X, 0, X | Z}, [] { return cmp<uint16_t>(5, 5); });
    check({"cmp borrow", 0, 0xFFFF, N | C}, [] { return cmp<uint16_t>(0, 1); });
    check({"cmp overflow byte", 0, 0x7F, V}, [] { return cmp<uint8_t>(0x80, 0x01); });
    check({"cmp long overflow", 0, 1, V}, [] { return cmp<uint32_t>(0x80000000, 0x7FFFFFFF); });
}

// Shifts copy the last bit shifted out into both C and X, whereas rotates set C and leave X alone.
// A count of zero clears C and keeps X in either family.
TEST_F(HelpersTest, ShiftAndRotateFlags) {
    const struct {
        const char* what;
        int op;  // 0 lsl, 1 lsr, 2 asl, 3 asr, 4 rol, 5 ror
        uint16_t value;
        // Counts go beyond the 16-bit operand on purpose, where a plain C++ shift would not give
        // the 68000's result. Shifting 0x0001 left by 16 pushes out the 1 last, so C and X are
        // set; shifting 0xFFFF left by 17 pushes out a zero last, so both are clear.
        uint32_t count;
        uint16_t sr_before;
        uint16_t result;
        // For asl, V records a sign change at any step, not just between start and end. 0x6000
        // shifted by 2 passes through 0xC000 and ends at 0x8000, so V is set by the first step.
        uint16_t sr_after;
    } cases[] = {
        {"lsl out of the top", 0, 0x8001, 1, 0, 0x0002, X | C},
        {"lsl into the sign", 0, 0x4000, 1, X, 0x8000, N},
        {"lsl by 0 clears C keeps X", 0, 0x0001, 0, X | C | V, 0x0001, X},
        {"lsl by the width", 0, 0x0001, 16, 0, 0x0000, X | C | Z},
        {"lsl past the width", 0, 0xFFFF, 17, X, 0x0000, Z},
        {"lsr out of the bottom", 1, 0x0001, 1, 0, 0x0000, X | C | Z},
        {"lsr by 8", 1, 0xAB80, 8, 0, 0x00AB, X | C},
        {"lsr by the width", 1, 0x8000, 16, 0, 0x0000, X | C | Z},
        {"asl sign change", 2, 0x4000, 1, 0, 0x8000, N | V},
        {"asl sign kept", 2, 0xC000, 1, 0, 0x8000, N | X | C},
        {"asl change at a middle step", 2, 0x6000, 2, 0, 0x8000, N | V | X | C},
        {"asl past the width", 2, 0x0001, 20, 0, 0x0000, Z | V},
        {"asr keeps the sign", 3, 0x8000, 1, X, 0xC000, N},
        {"asr last bit out", 3, 0x8001, 1, 0, 0xC000, N | X | C},
        {"asr past the width, negative", 3, 0x8000, 20, 0, 0xFFFF, N | X | C},
        {"asr past the width, positive", 3, 0x4000, 20, X, 0x0000, Z},
        {"rol keeps X", 4, 0x8001, 1, X, 0x0003, X | C},
        {"ror into the sign", 5, 0x0001, 1, 0, 0x8000, N | C},
        {"rol by the width", 4, 0x1235, 16, 0, 0x1235, C},
        {"ror by 0", 5, 0x8000, 0, X | C, 0x8000, X | N},
    };
    for (const auto& c : cases) {
        g_cpu.sr = static_cast<uint16_t>(0x2000 | c.sr_before);
        uint16_t r = 0;
        switch (c.op) {
        case 0: r = m68k_lsl<uint16_t>(c.value, c.count); break;
        case 1: r = m68k_lsr<uint16_t>(c.value, c.count); break;
        case 2: r = m68k_asl<uint16_t>(c.value, c.count); break;
        case 3: r = m68k_asr<uint16_t>(c.value, c.count); break;
        case 4: r = m68k_rol<uint16_t>(c.value, c.count); break;
        default: r = m68k_ror<uint16_t>(c.value, c.count); break;
        }
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(g_cpu.sr, 0x2000 | c.sr_after) << c.what;
    }
}

// Signed conditions depend on whether N equals V, unsigned ones on C and Z. With V and Z set, N
// differs from V, so lt and le hold while ge and gt do not, and Z alone already makes ls true and
// hi false.
TEST_F(HelpersTest, ConditionsFollowTheFlags) {
    const struct {
        uint16_t ccr;
        bool hi, ls, ge, lt, gt, le;
    } cases[] = {
        {0, true, false, true, false, true, false},
        {Z, false, true, true, false, false, true},
        {C, false, true, true, false, true, false},
        {N, true, false, false, true, false, true},
        {N | V, true, false, true, false, true, false},
        {V | Z, false, true, false, true, false, true},
    };
    for (const auto& c : cases) {
        g_cpu.sr = c.ccr;
        EXPECT_EQ(m68k_cc_hi(), c.hi) << c.ccr;
        EXPECT_EQ(m68k_cc_ls(), c.ls) << c.ccr;
        EXPECT_EQ(m68k_cc_ge(), c.ge) << c.ccr;
        EXPECT_EQ(m68k_cc_lt(), c.lt) << c.ccr;
        EXPECT_EQ(m68k_cc_gt(), c.gt) << c.ccr;
        EXPECT_EQ(m68k_cc_le(), c.le) << c.ccr;
    }
}

// Byte and word writes to a data register truncate the value and keep the upper bits, so 0x1FF
// changes only the low byte to 0xFF. A word write to an address register is sign-extended over all
// 32 bits instead, so 0x8000 becomes 0xFFFF8000.
TEST_F(HelpersTest, RegisterWritesByWidth) {
    g_cpu.d[3] = 0x11223344;
    m68k_set_d8(3, 0x1FF);
    EXPECT_EQ(g_cpu.d[3], 0x112233FFu);
    m68k_set_d16(3, 0xABCDEF);
    EXPECT_EQ(g_cpu.d[3], 0x1122CDEFu);
    m68k_set_d<uint32_t>(3, 5);
    EXPECT_EQ(g_cpu.d[3], 5u);
    m68k_set_a16(2, 0x8000);
    EXPECT_EQ(g_cpu.a[2], 0xFFFF8000u);
    EXPECT_EQ(m68k_sext8(0x80), 0xFFFFFF80u);
    EXPECT_EQ(m68k_sext16(0x7FFF), 0x7FFFu);
}

}  // namespace
