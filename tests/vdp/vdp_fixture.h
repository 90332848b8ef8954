// Textual VDP fixtures for renderer tests.
//
// One statement per line, numbers in hex, '#' starts a comment:
//   reg 0C 81              register 12 = $81
//   vram C000: 80 01 02    bytes from address $C000
//   vram16 C000: 8001 0002 big-endian words from $C000
//   fill 0020 20 11        $20 bytes of $11 from $0020
//   cram 00: 0EEE 000E     CRAM words from entry 0 (palette follows through colour_cb)
//   vsram 00: 0000 0010    VSRAM words from entry 0
//   sprite 0: y=80 size=5 link=1 attr=0001 x=80   one attribute entry at the register 5 table
#pragma once
#include <string>
#include <vector>

#include "guest/guest_state.h"

// Clears the VDP state and the palette, then applies the fixture; false with a message on a bad line.
bool vdp_fixture_load(VdpState* vdp, const std::string& text, std::string* error);
// Applies more statements on top of the current state.
bool vdp_fixture_apply(VdpState* vdp, const std::string& text, std::string* error);
// One indexed row as the renderer gives it (width = canvas width).
std::vector<uint8_t> vdp_render_row(VdpState* vdp, int row);
