#include "bus_fixture.h"

namespace {

class Pads : public BusTest {
protected:
    // What the frame step does at the start of every frame.
    void frame_start() {
        for (int p = 0; p < 2; ++p) {
            bus()->th_pulses[p] = 0;
            bus()->last_th[p] = bus()->pad_data[p] & 0x40;
        }
    }
    void th(int pad, bool high) { gbus_write8(bus(), pad ? 0xA10005 : 0xA10003, high ? 0x40 : 0x00); }
    uint8_t read(int pad) { return static_cast<uint8_t>(gbus_read16(bus(), pad ? 0xA10004 : 0xA10002)); }
};

TEST_F(Pads, ThreeButtonRowsByTh) {
    struct Case {
        uint16_t held;
        uint8_t th_high, th_low;
    };
    const Case cases[] = {
        {0, 0x7F, 0x33},
        {kPadUp | kPadDown | kPadLeft | kPadRight | kPadB | kPadC | kPadA | kPadStart, 0x40, 0x00},
        {kPadA, 0x7F, 0x23},
        {kPadStart | kPadRight, 0x77, 0x13},
        {kPadX | kPadY | kPadZ | kPadMode, 0x7F, 0x33},  // three-button pads have no such buttons
    };
    for (const Case& c : cases) {
        bus()->pad_buttons[1] = c.held;
        for (int pulses = 0; pulses < 6; ++pulses) {  // TH pulses never change a three-button pad
            th(1, true);
            EXPECT_EQ(read(1), c.th_high) << std::hex << c.held;
            th(1, false);
            EXPECT_EQ(read(1), c.th_low) << std::hex << c.held;
        }
        EXPECT_EQ(bus()->th_pulses[1], 0);
    }
}

TEST_F(Pads, SixButtonThSequence) {
    bus()->pad_kind[0] = 1;
    bus()->pad_buttons[0] = kPadX | kPadMode | kPadA | kPadUp;
    th(0, true);
    frame_start();
    const uint8_t dpad_high = 0x7E;   // C B Right Left Down, Up held
    const uint8_t dpad_low = 0x22;    // Start, A held, Down, Up held
    const uint8_t extra_high = 0x73;  // C B, Mode and X held, Y Z
    struct Step {
        bool high;
        uint8_t want;
    };
    const Step steps[] = {
        {false, dpad_low}, {true, dpad_high},      // first pulse
        {false, dpad_low}, {true, dpad_high},      // second
        {false, 0x20},     {true, extra_high},     // third: bits 3-0 low, then X Y Z Mode
        {false, 0x2F},     {true, extra_high},     // fourth: bits 3-0 high
        {false, 0x2F},
    };
    int i = 0;
    for (const Step& s : steps) {
        th(0, s.high);
        EXPECT_EQ(read(0), s.want) << "step " << i;
        ++i;
    }
    EXPECT_EQ(bus()->th_pulses[0], 5);

    th(0, true);
    frame_start();
    EXPECT_EQ(read(0), dpad_high);
    th(0, false);
    EXPECT_EQ(read(0), dpad_low);
}

TEST_F(Pads, SixButtonPulseEdges) {
    bus()->pad_kind[0] = 1;
    // A frame that starts with TH low: the first write low is no edge.
    th(0, false);
    frame_start();
    th(0, false);
    EXPECT_EQ(bus()->th_pulses[0], 0);
    th(0, true);
    th(0, false);
    EXPECT_EQ(bus()->th_pulses[0], 1);
    // Repeated high writes are one level, not several edges.
    th(0, true);
    th(0, true);
    th(0, false);
    th(0, false);
    EXPECT_EQ(bus()->th_pulses[0], 2);
    // The count saturates.
    bus()->th_pulses[0] = 254;
    for (int k = 0; k < 4; ++k) {
        th(0, true);
        th(0, false);
    }
    EXPECT_EQ(bus()->th_pulses[0], 255);
    EXPECT_EQ(read(0), 0x3F);
    // Pad 2 is independent.
    EXPECT_EQ(bus()->th_pulses[1], 0);
}

} // namespace
