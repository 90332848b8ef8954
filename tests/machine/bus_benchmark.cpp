// Speed of the bus decode, the VDP DMA and the sound queue. Prints nanoseconds per operation.
#include <chrono>
#include <cstdio>

#include "bus_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The clock is read only before and after the loop, so its own cost is spread over n passes, while
// the loop and the call of body stay in the figure. n must not be 0, since it is the divisor.
template <typename F> double ns_per(uint64_t n, F&& body) {
    const auto t0 = Clock::now();
    for (uint64_t i = 0; i < n; ++i) body(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / static_cast<double>(n);
}

using BusBenchmark = BusTest;

TEST_F(BusBenchmark, DecodeDmaAndQueue) {
    constexpr uint64_t kOps = 20'000'000;
    map_battery(0x200001, 0x203FFF);
    // Volatile makes each read's result count, so the compiler can't drop the loops.
    volatile uint32_t sink = 0;
    // The mask keeps the offset even and inside 64 KB: i = 0x8000 gives 0x10000, which wraps to 0.
    const double ram_read = ns_per(kOps, [&](uint64_t i) { sink = sink + gbus_read16(bus(), 0xFF0000 | (i * 2 & 0xFFFE)); });
    const double rom_read = ns_per(kOps, [&](uint64_t i) { sink = sink + gbus_read16(bus(), i * 2 & 0x0FFFFE); });
    const double ram_write = ns_per(kOps, [&](uint64_t i) { gbus_write16(bus(), 0xFF0000 | (i * 2 & 0xFFFE), uint16_t(i)); });
    const double status = ns_per(kOps / 10, [&](uint64_t) { sink = sink + gbus_read16(bus(), 0xC00004); });
    // A control word 0x8RVV loads a VDP register: this sets register 1 to 0x54, which includes the
    // DMA enable bit.
    vdp_ctrl(0x8154);
    vdp_ctrl(0x8C81);
    const double dma = ns_per(20000, [&](uint64_t) {
        vdp_ctrl(0x93E8);  // 1,000 words from work RAM to VRAM
        vdp_ctrl(0x9403);
        vdp_ctrl(0x9500);
        vdp_ctrl(0x9600);
        vdp_ctrl(0x977F);
        // Code 0x21 is a VRAM write with CD5 set; its second word, 0x0080, starts the transfer.
        vdp_command(0x21, 0x0000);
    });
    const double push = ns_per(200000, [&](uint64_t i) {
        audio_event_push(static_cast<uint32_t>(i), 4, 0x9F);
        // Emptying the queue after every 65,536 pushes keeps it from growing through the whole
        // run.
        if ((i & 0xFFFF) == 0xFFFF) audio_events_clear();
    });
    std::printf("[bench] gbus_read16 RAM %.2f ns, ROM %.2f ns, VDP status %.2f ns; gbus_write16 RAM %.2f ns\n", ram_read,
                rom_read, status, ram_write);
    std::printf("[bench] 68000-to-VRAM DMA of 1,000 words %.1f us; audio_event_push %.2f ns\n", dma / 1000.0, push);
    EXPECT_GT(sink, 0u);
}

} // namespace
