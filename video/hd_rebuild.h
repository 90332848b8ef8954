// The HD frame rebuilt on the CPU by the GPU renderer's sampling rules: used to verify the GPU's
// picture and by tests to prove that a captured frame holds the whole native picture.
#pragma once
#include <cstdint>

#include "vdp/vdp_hd.h"

// Indexed row byte at canvas (x, y) of a captured frame.
uint8_t hd_rebuild_index(const HdPayload* p, int x, int y);
// Row y as indexed bytes (p->width of them) and as ARGB through the row's palette.
void hd_rebuild_row(const HdPayload* p, int y, uint8_t* idx, uint32_t* argb);
// The checks the GPU renderer makes before drawing a frame; false names the first failing field.
bool hd_payload_valid(const HdPayload* p, const char** why);
