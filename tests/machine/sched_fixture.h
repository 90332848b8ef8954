// A scripted game on its own fiber against the real scheduler: it burns cycles the way translated
// code does at bus accesses, and logs every chunk it is given.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/interrupts.h"
#include "machine/scheduler.h"
#include "sound/audio_events.h"
#include "tests/machine/core_fixture.h"

struct ChunkLog {
    int line;
    int32_t budget;
};

struct HandlerLog {
    int level;
    int line;
    uint16_t sr;
    int in_progress;  // ran on the game fiber
};

class SchedTest : public CoreTest {
protected:
    static inline SchedTest* s_self;
    std::vector<ChunkLog> chunks;
    std::vector<HandlerLog> handlers;
    uint32_t vint_cost = 0;
    uint32_t hint_cost = 0;
    std::function<void()> vint_body;
    // Called by the game at the start of each chunk; may change the game's state (SR, waits).
    std::function<void(int line)> on_chunk;
    std::unique_ptr<BodyFiber> game;

    void SetUp() override;
    void TearDown() override;

    // Starts the scripted game: it runs until the budget of each chunk is spent.
    void start_game();
    void run_frame(GenesisArgbRowFn sink = nullptr, void* ctx = nullptr) { machine_run_frame_ex(sink, ctx, nullptr); }
    // Cold start of a cartridge image in ROM on a cleared machine (the fixture's Z80 hooks kept) with the
    // game's interrupt handlers, up to a running game fiber. Wrap in ASSERT_NO_FATAL_FAILURE.
    void start_cartridge(const std::string& image, VdpCramWriteFn cram_write);
    // The game's interrupt handlers and its fiber started from the reset vector, console output dropped.
    void start_cartridge_fiber();
    std::vector<int> handler_lines(int level) const;
    int32_t budget_on(int line) const;  // -1: no chunk on that line

private:
    static void vint_entry();
    static void hint_entry();
    static void record(int level, uint32_t cost);
};
