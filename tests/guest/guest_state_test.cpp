/*
 * Pins sizes and field offsets of the guest state structures to fixed numbers, so adding, resizing
 * or reordering a member ahead of a checked field shows up as a failed test.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "guest/guest_state.h"

// The machine block is stored raw in save states: its offsets are part of the file format.
TEST(MachineBlock, LayoutMatchesTheSaveStateFormat) {
    EXPECT_EQ(sizeof(g_cpu), 76u);
    // The sum is 65744, which puts hint_counter 36 bytes after the start of reg.
    EXPECT_EQ(offsetof(VdpState, reg), 65536u + 128u + 80u);
    EXPECT_EQ(offsetof(VdpState, hint_counter), 65780u);
    EXPECT_EQ(offsetof(VdpState, dma_read), 65792u);
    EXPECT_EQ(offsetof(GenesisBus, bank), 8200u);
    EXPECT_EQ(offsetof(GenesisBus, timer_a_next), 8224u);
    EXPECT_EQ(offsetof(GenesisBus, pad_buttons), 8248u);
    EXPECT_EQ(offsetof(GenesisBus, battery), 8265u);
    EXPECT_EQ(offsetof(GenesisBus, battery_start), 24652u);
    EXPECT_EQ(offsetof(Z80Core, cycles), 40u);
    EXPECT_EQ(offsetof(Z80Core, state), 79u);
    EXPECT_EQ(offsetof(GenesisMachine, z80_line_pos), 90576u);
    EXPECT_EQ(sizeof(g_machine), 90584u);
    EXPECT_EQ(sizeof(g_ram), 65536u);
    EXPECT_EQ(sizeof(g_rom), 4u << 20);
}
