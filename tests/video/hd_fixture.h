// HD capture fixtures: three heap frames attached for the test's lifetime, whole frames rendered
// through the capture, random VDP scenes over every mode the renderer draws.
#pragma once
#include <cstdint>
#include <vector>

#include "guest/guest_state.h"
#include "vdp/vdp_hd.h"

class HdFrames {
public:
    HdFrames();                             // attaches (capture on)
    ~HdFrames();                            // detaches (capture off)
    HdFrameBuf* frame(int i) const { return bufs_[i]; }
    int index_of(const HdPayload* p) const; // 0-2, or -1

private:
    HdFrameBuf* bufs_[3];
};

// Renders every row of the frame as the live pipeline does (row, then the palette step) and
// returns the native indexed rows.
std::vector<std::vector<uint8_t>> hd_render_frame(VdpState* vdp);
// Rows [first, last) only; row 0 starts a frame.
void hd_render_rows(VdpState* vdp, int first, int last, std::vector<std::vector<uint8_t>>* out = nullptr);
// Random VRAM, CRAM, VSRAM and sprites; mode bits pick H32, interlace mode 2, shadow/highlight,
// per-column and per-line scroll, the window and sprites across the edges.
void hd_random_scene(VdpState* vdp, uint32_t seed);
// Reads the published payload (held while the callback runs); null when none.
const HdPayload* hd_published();
