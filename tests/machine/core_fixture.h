// Shared set-up of the execution-core tests: a cleared contract state, the host thread converted
// into the main fiber once per process, and test bodies run on fibers of their own.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/calls.h"
#include "machine/dispatch.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/m68k_memory.h"
#include "guest/guest_state.h"

// Puts every counter, flag and budget field the contract reads back to its power-on value.
void core_reset_state();

// Converts the host thread once (game fiber included) and returns the main fiber.
Fiber* core_main_fiber();

// A fiber that runs `body` once and then yields at site 7 forever; it stands in as the game
// fiber while it exists.
class BodyFiber {
public:
    explicit BodyFiber(std::function<void()> body);
    ~BodyFiber();
    // Resumes the body until it yields; returns the yield site.
    int32_t resume();
    bool finished() const { return finished_; }
    Fiber* fiber() const { return fiber_; }

private:
    static void entry(uintptr_t self);
    std::function<void()> body_;
    Fiber* fiber_ = nullptr;
    Fiber* saved_game_ = nullptr;
    bool finished_ = false;
};

class CoreTest : public testing::Test {
protected:
    void SetUp() override { core_reset_state(); }
};

// Work-RAM helpers in guest byte order.
void core_ram_put16(uint32_t addr, uint16_t v);
void core_ram_put32(uint32_t addr, uint32_t v);
uint32_t core_ram_get32(uint32_t addr);
