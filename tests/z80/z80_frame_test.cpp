// The Z80 inside whole frames of the scheduler, without a game: its interrupt at the VINT line
// and its reset line, which also holds the YM2612.
#include <gtest/gtest.h>

#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/scheduler.h"
#include "z80/z80.h"
#include "tests/z80/z80_test_support.h"

namespace {

class Z80Frame : public testing::Test {
protected:
    void SetUp() override { load(); }
    // Fallback reports of the interpreted loop go to stderr; they are not what is tested here.
    static void load() {
        z80t_reset_machine();
        s_game_running = 0;
        // IM 1, EI, then a loop; the handler at $38 counts into $1000.
        z80t_load(0x0000, {0xED, 0x56, 0xFB, 0x18, 0xFE});
        z80t_load(0x0038, {0x21, 0x00, 0x10, 0x34, 0xFB, 0xED, 0x4D});  // LD HL,$1000; INC (HL); EI; RETI
    }
};

}  // namespace

TEST_F(Z80Frame, VintInterruptsTheZ80EveryFrameWhateverRegister1Says) {
    for (uint8_t reg1 : {uint8_t(0x60), uint8_t(0x40)}) {
        load();
        g_machine.vdp.reg[1] = reg1;
        for (int f = 0; f < 5; ++f) machine_run_frame_ex(nullptr, nullptr, nullptr);
        EXPECT_EQ(g_machine.bus.z80_ram[0x1000], 5) << "reg 1 = " << int(reg1);
    }
}

TEST_F(Z80Frame, ResetHeldSilencesTheYm2612OnTheLineItIsAsserted) {
    machine_run_frame_ex(nullptr, nullptr, nullptr);
    audio_events_clear();
    g_machine.bus.reset_released = 0;  // as $A11200 = 0 does
    g_machine.bus.reset_pending = 1;
    machine_run_frame_ex(nullptr, nullptr, nullptr);
    EXPECT_EQ(g_machine.bus.reset_pending, 0);
    EXPECT_EQ(g_z80.pc, 0);
    EXPECT_EQ(g_machine.z80.pc, 0);
    const std::vector<AudioEvent> ev = z80t_drain_events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.front().stamp, 0u) << "silenced on the first line of the hold";
    EXPECT_EQ(ev.front().value, 0x28);
}
