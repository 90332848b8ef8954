/*
 * Models the pad ports' TH multiplexing: a write latches TH and counts its falling edges, and a
 * read picks the button group from that level and count. Nothing here lowers the count.
 */
#include "machine/gbus.h"

namespace {

constexpr uint8_t kTh = 0x40;
constexpr uint8_t kSixButtonExtraPulse = 3;  // the third TH-low pulse of a frame selects X/Y/Z/Mode
constexpr uint8_t kSixButtonHighPulse = 4;   // the fourth reads bits 3-0 high

// The port lines are active low: a held button reads 0 on its pin.
uint8_t pins(uint16_t held, uint16_t button, int bit) {
    return (held & button) ? 0 : static_cast<uint8_t>(1u << bit);
}

} // namespace

uint8_t pad_read(const GenesisBus* bus, int pad) {
    const uint16_t held = bus->pad_buttons[pad];
    const bool th = bus->pad_data[pad] & kTh;
    // Other pad kinds stay at pulse 0 and so take the three-button paths.
    const uint8_t n = bus->pad_kind[pad] == 1 ? bus->th_pulses[pad] : 0;
    if (th) {
        if (n >= kSixButtonExtraPulse)
            return kTh | pins(held, kPadC, 5) | pins(held, kPadB, 4) | pins(held, kPadMode, 3) | pins(held, kPadX, 2) |
                   pins(held, kPadY, 1) | pins(held, kPadZ, 0);
        return kTh | pins(held, kPadC, 5) | pins(held, kPadB, 4) | pins(held, kPadRight, 3) | pins(held, kPadLeft, 2) |
               pins(held, kPadDown, 1) | pins(held, kPadUp, 0);
    }
    const uint8_t start_a = pins(held, kPadStart, 5) | pins(held, kPadA, 4);
    // Bits 3-0 all read low whatever is held; with only Start down the result is 0x10.
    if (n == kSixButtonExtraPulse) return start_a;
    if (n >= kSixButtonHighPulse) return start_a | 0x0F;
    // Bits 3 and 2 stay 0 even when Left and Right are released.
    return start_a | pins(held, kPadDown, 1) | pins(held, kPadUp, 0);
}

void pad_data_write(GenesisBus* bus, int pad, uint8_t value) {
    const uint8_t th = value & kTh;
    // Repeated low writes add nothing, and the count stops at 255 because wrapping to 0 would
    // bring back the three-button replies.
    if (bus->pad_kind[pad] == 1 && bus->last_th[pad] != 0 && th == 0 && bus->th_pulses[pad] != 255)
        ++bus->th_pulses[pad];
    bus->last_th[pad] = th;
    bus->pad_data[pad] = value;
}
