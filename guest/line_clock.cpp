/*
 * Defines both halves of the frame's clock position, starting at zero.
 */
#include "guest/line_clock.h"

uint32_t s_line_base = 0;
uint32_t s_z80_off;
