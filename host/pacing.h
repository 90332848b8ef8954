// Frame pacing: the target frame rate and pacing mode chosen at start-up, the pacer that turns the
// rate into performance-counter deadlines with a fractional carry, and the wait for a deadline.
#pragma once
#include <cstdint>

constexpr double kDefaultTargetFps = 60000.0 / 1001.0;  // NTSC field rate

// Fields in this order.
struct FramePacer {
    uint64_t deadline;          // next deadline, counter ticks
    uint64_t period;            // whole ticks per frame; 0 = pacing off
    double fraction;            // fractional ticks per frame, 0 <= fraction < 1
    double fraction_carry;      // accumulated fraction, below 1 after each step
    uint64_t remainder;         // rational mode: accumulated numerator
    uint32_t numerator;         // rational mode: extra ticks per frame as numerator
    uint32_t denominator;       // 0 = use the double fraction
    uint32_t started;           // 0 until the first deadline was produced
};

// The counter and the sleep the wait uses; SDL's unless a test injects others.
struct PacingClock {
    uint64_t (*counter)();      // performance counter now
    void (*delay)(uint32_t ms); // sleep
};

extern FramePacer g_frame_pacer;            // the run's pacer
extern double g_target_fps;                 // chosen target frame rate
extern PacingClock g_pacing_clock;          // SDL_GetPerformanceCounter / SDL_Delay

void frame_pacer_setup(FramePacer* p, uint64_t frequency, double fps);  // cleared, then period and fraction
uint64_t ostrel_frame_pacer_deadline(FramePacer* p, uint64_t now);      // this frame's deadline; schedules the next
void genesis_host_wait_until(uint64_t deadline, uint64_t frequency);    // returns once the counter reached it
double pacing_choose_target(double cli_fps, double debug_fps);          // first positive, else the default; printed
int pacing_choose_mode(const char* cli, const char* debug);             // sets g_pacing_mode (null = none); printed
