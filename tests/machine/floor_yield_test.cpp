// Status-register writes of interpreted code on the game fiber: the site-5 yield when a latched
// VINT becomes deliverable, and the instruction completing when the fiber is resumed.
#include <gtest/gtest.h>

#include <initializer_list>

#include "machine/m68k_interp.h"
#include "tests/machine/core_fixture.h"

namespace {

constexpr uint32_t kCode = 0xFF0100;

class FloorYield : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        s_busview_init();
        g_cpu.sr = 0x2700;
        g_cpu.a[7] = 0xFFFE00;
        g_native_register_budget.interleave = 1;
        s_own_vint_latched = 1;
    }
    // Runs one instruction at kCode on a game fiber; returns the sites it yielded at.
    std::vector<int32_t> run_on_fiber(std::initializer_list<uint16_t> words) {
        uint32_t a = kCode;
        for (uint16_t w : words) { core_ram_put16(a, w); a += 2; }
        BodyFiber game([] {
            M68kDecoded d;
            m68k_decode(kCode, &d);
            m68k_floor_step(&d);
        });
        std::vector<int32_t> sites;
        while (!game.finished()) sites.push_back(game.resume());
        return sites;
    }
};

struct SrCase {
    const char* what;
    std::initializer_list<uint16_t> words;
    uint16_t sr_after;
    bool yields;
};

TEST_F(FloorYield, LoweringTheMaskBelowSixReleasesALatchedVint) {
    const SrCase cases[] = {
        {"MOVE #$2300,SR", {0x46FC, 0x2300}, 0x2300, true},
        {"MOVE #$2500,SR", {0x46FC, 0x2500}, 0x2500, true},
        {"MOVE #$2600,SR", {0x46FC, 0x2600}, 0x2600, false},
        {"ANDI #$F8FF,SR", {0x027C, 0xF8FF}, 0x2000, true},
        {"EORI #$0200,SR", {0x0A7C, 0x0200}, 0x2500, true},
        {"ORI #$0000,SR", {0x007C, 0x0000}, 0x2700, false},   // ORI never lowers the mask
        {"RTE", {0x4E73}, 0x2700, false},
    };
    for (const SrCase& c : cases) {
        SCOPED_TRACE(c.what);
        core_reset_state();
        SetUp();
        core_ram_put16(0xFFFE00, 0x2700);                       // RTE frame: SR, then PC
        core_ram_put32(0xFFFE02, kCode + 0x100);
        const std::vector<int32_t> sites = run_on_fiber(c.words);
        EXPECT_EQ(g_cpu.sr, c.sr_after);
        ASSERT_FALSE(sites.empty());
        EXPECT_EQ(sites.size() == 2 && sites[0] == kYieldVintUnmasked, c.yields);
        EXPECT_EQ(sites.back(), kYieldEntryReturned);
        EXPECT_EQ(g_native_insn_count, 1u);                     // charged once, after the yield
    }
}

TEST_F(FloorYield, NoYieldInsideAHandlerOrOutsideAChunk) {
    g_native_register_budget.vblank_service = 1;
    EXPECT_EQ(run_on_fiber({0x46FC, 0x2300}), std::vector<int32_t>{kYieldEntryReturned});
    g_native_register_budget.vblank_service = 0;
    g_native_register_budget.interleave = 0;
    g_cpu.sr = 0x2700;
    EXPECT_EQ(run_on_fiber({0x46FC, 0x2300}), std::vector<int32_t>{kYieldEntryReturned});
}

}  // namespace
