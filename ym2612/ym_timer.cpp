/*
 * Timers are kept as absolute deadlines instead of counters. Each port write first brings both
 * timers up to the given time, raising status flags for deadlines already passed, and only then
 * changes an address latch or timer register. Time passed in should not run backwards, since
 * deadlines only move forward.
 */
#include "ym2612/ym_timer.h"

namespace {

// One FM sample is 144 chip clocks at master / 7; timer A counts samples, timer B every 16 samples.
constexpr uint64_t kTimerAClocks = 1008;
constexpr uint64_t kTimerBClocks = 16128;

constexpr uint8_t kCtrlLoadA = 0x01;
constexpr uint8_t kCtrlLoadB = 0x02;
constexpr uint8_t kCtrlEnableA = 0x04;
constexpr uint8_t kCtrlEnableB = 0x08;
constexpr uint8_t kCtrlResetA = 0x10;
constexpr uint8_t kCtrlResetB = 0x20;
constexpr uint8_t kStatusA = 0x01;
constexpr uint8_t kStatusB = 0x02;

uint64_t period_a(const GenesisBus* bus) {
    // The register value tops out at 255 * 4 + 3 = 1023, which gives 1 * 1008 clocks, so the
    // divisor in ym_timer_update is never zero.
    return (1024u - (bus->timer_a_hi * 4u + bus->timer_a_lo)) * kTimerAClocks;
}

uint64_t period_b(uint8_t timer_b) {
    return (256u - timer_b) * kTimerBClocks;
}

} // namespace

void ym_timer_update(GenesisBus* bus, uint64_t now) {
    if (bus->timer_a_running && now >= bus->timer_a_next) {
        if (bus->timer_ctrl & kCtrlEnableA) bus->ym_status |= kStatusA;
        const uint64_t p = period_a(bus);
        // Skips every missed period at once and lands strictly after now: next 1000, period 1008,
        // now 4000 gives 3000 / 1008 + 1 = 3 periods, so next becomes 4024.
        bus->timer_a_next += ((now - bus->timer_a_next) / p + 1) * p;
    }
    const uint64_t pb = bus->timer_b_period;
    if (bus->timer_b_running && pb != 0 && now >= bus->timer_b_next) {
        if (bus->timer_ctrl & kCtrlEnableB) bus->ym_status |= kStatusB;
        bus->timer_b_next += ((now - bus->timer_b_next) / pb + 1) * pb;
    }
}

void ym_write_side_effect(GenesisBus* bus, int port, uint8_t value, uint64_t now) {
    const bool a_was_running = bus->timer_a_running;
    const bool b_was_running = bus->timer_b_running;
    ym_timer_update(bus, now);
    switch (port) {
    case 0:
    case 2:
        bus->ym_addr[port >> 1] = value;
        return;
    case 1:
        break;
    default:  // part II holds no timer register
        return;
    }
    switch (bus->ym_addr[0]) {
    case 0x24:  // timer A bits 9-2
        bus->timer_a_hi = value;
        break;
    case 0x25:  // timer A bits 1-0
        bus->timer_a_lo = value & 3;
        break;
    case 0x26:  // timer B
        bus->timer_b = value;
        bus->timer_b_period = period_b(value);
        break;
    case 0x27:  // timer control: load, enable, reset flags
        // Expiries up to now were flagged above, so this write clears them too.
        if (value & kCtrlResetA) bus->ym_status &= ~kStatusA;
        if (value & kCtrlResetB) bus->ym_status &= ~kStatusB;
        bus->timer_ctrl = value;
        // Only a 0 to 1 change of the load bit restarts the count; rewriting it while running
        // keeps the deadline.
        if (!a_was_running && (value & kCtrlLoadA)) bus->timer_a_next = now + period_a(bus);
        bus->timer_a_running = value & kCtrlLoadA;
        if (value & kCtrlLoadB) {
            if (!b_was_running) {
                if (bus->timer_b_period == 0) bus->timer_b_period = period_b(bus->timer_b);
                bus->timer_b_next = now + bus->timer_b_period;
            }
            bus->timer_b_running = 1;
        } else {
            bus->timer_b_running = 0;
        }
        break;
    default:
        break;
    }
}
