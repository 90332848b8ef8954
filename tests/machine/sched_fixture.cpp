/*
 * Runs a scripted game on its own fiber under the real scheduler, with interrupt handlers that log
 * each delivery and charge a chosen cost. SetUp resets the shared scheduler and machine globals
 * and installs those handlers, so tests set registers, costs and hooks after it and before
 * start_game. The static handlers find the current fixture through s_self, which is valid only
 * between SetUp and TearDown. The cartridge path replaces the logging handlers with the game's own
 * and starts the fiber from the image in ROM.
 */
#include "tests/machine/sched_fixture.h"

#include <cstring>

#include "machine/dispatch.h"
#include "machine/gbus.h"
#include "machine/z80_bus.h"
#include "vdp/gvdp.h"
#include "machine/routine_helpers.h"
#include "z80/z80.h"

void SchedTest::SetUp() {
    CoreTest::SetUp();
    s_self = this;
    chunks.clear();
    handlers.clear();
    vint_cost = hint_cost = 0;
    vint_body = nullptr;
    on_chunk = nullptr;
    std::memset(&g_machine.vdp, 0, sizeof g_machine.vdp);
    gvdp_vram_stamp_all();
    g_machine.vdp.reg[15] = 2;
    g_machine.bus.vdp = &g_machine.vdp;
    g_machine.bus.reset_released = 0;
    g_machine.bus.bus_request = 0;
    g_machine.z80.state = 0;
    g_machine.z80.read8 = z80_read;
    g_machine.z80.write8 = z80_write;
    g_machine.z80.port_in = z80_port_in;
    g_machine.z80.port_out = z80_port_out;
    g_machine.z80.context = &g_machine.bus;
    g_machine.z80_line_pos = 0;
    g_machine.master_clock = 0;
    g_snd_frame = 0;
    s_irq_cycle_debt = 0;
    s_irq_cycle_debt_level = 0;
    s_chunk_cycles = 0;
    s_state_parked = 0;
    s_interleave_irq = 0;
    g_68k_stamp_rebase = 0;
    // Supervisor mode with interrupt mask 0, so HINT and VINT are both deliverable until a test
    // raises the mask.
    g_cpu.sr = 0x2000;
    g_cpu.a[7] = 0xFFFE00;
    g_irq_vint_handler = vint_entry;
    g_irq_hint_handler = hint_entry;
    audio_events_clear();
    s_game_running = 0;
}

void SchedTest::TearDown() {
    // The fiber body captures this, so it is destroyed first, while the fixture is still whole.
    // The handlers are then put back before s_self becomes null, because the logging ones
    // dereference it.
    game.reset();
    s_game_running = 0;
    g_irq_vint_handler = ktb_call_vblank;
    g_irq_hint_handler = ktb_call_hblank;
    s_self = nullptr;
}

void SchedTest::start_game() {
    game = std::make_unique<BodyFiber>([this] {
        for (;;) {
            // The line is sampled once per chunk. The inner loop ends only when the scheduler has
            // moved v_counter while this fiber was switched out, and the budget is logged before
            // the first charge.
            const int line = g_machine.vdp.v_counter;
            chunks.push_back({line, g_native_register_budget.cycles_left});
            if (on_chunk) on_chunk(line);
            // Burn the chunk as bus accesses do: charge, then the budget check.
            while (g_machine.vdp.v_counter == line) {
                m68k_charge(8, 0);
                if (g_native_register_budget.interleave && !g_native_register_budget.vblank_service)
                    check_cycle_budget();
            }
        }
    });
    s_game_running = 1;
}

void SchedTest::record(int level, uint32_t cost) {
    s_self->handlers.push_back({level, g_machine.vdp.v_counter, g_cpu.sr, s_irq_in_progress});
    // The cost goes straight to the cycle counter and not through the budget, which is how the
    // tests make a handler run up debt.
    g_audio_cycle_counter += cost;
}

void SchedTest::vint_entry() {
    // Recording comes first so that the log holds SR as the handler found it, before vint_body can
    // change it.
    record(kIrqLevelVint, s_self->vint_cost);
    if (s_self->vint_body) s_self->vint_body();
}

void SchedTest::hint_entry() {
    record(kIrqLevelHint, s_self->hint_cost);
}

// The image must fit in g_rom, as the copy takes its full size.
void SchedTest::start_cartridge(const std::string& image, VdpCramWriteFn cram_write) {
    std::memset(g_rom, 0, sizeof g_rom);
    std::memcpy(g_rom, image.data(), image.size());
    // Clearing g_machine would also wipe the Z80 callbacks and context that SetUp wired, so they
    // are saved here and put back afterwards.
    const Z80Core wired = g_machine.z80;
    std::memset(&g_machine, 0, sizeof g_machine);
    gvdp_vram_stamp_all();
    g_machine.z80 = wired;
    g_machine.bus.vdp = &g_machine.vdp;
    g_machine.bus.version = 0x80;
    g_machine.vdp.reg[15] = 2;
    g_machine.vdp.dma_read = vdp_bus_read;
    g_gvdp_dma_span = gbus_dma_span;
    g_machine.vdp.cram_write = cram_write;
    start_cartridge_fiber();
}

// A failed ASSERT returns from this function only, so callers must check for fatal failures
// themselves.
void SchedTest::start_cartridge_fiber() {
    g_irq_vint_handler = ktb_call_vblank;
    g_irq_hint_handler = ktb_call_hblank;
    ASSERT_NE(core_main_fiber(), nullptr);
    testing::internal::CaptureStdout();
    glue_restart_game_fiber(0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(s_game_running, 1);
}

std::vector<int> SchedTest::handler_lines(int level) const {
    std::vector<int> out;
    for (const HandlerLog& h : handlers)
        if (h.level == level) out.push_back(h.line);
    return out;
}

// Returns the first match in the log, so after several frames it still reports the earliest one
// unless chunks is cleared.
int32_t SchedTest::budget_on(int line) const {
    for (const ChunkLog& c : chunks)
        if (c.line == line) return c.budget;
    return -1;
}
