// High-resolution row capture: this build never enables it, so every frame shows the native picture.
#pragma once

extern int g_gvdp_hd_capture_active;        // the current row is being captured (always 0 here)

void gvdp_hd_reset();                       // withdraws publication and forgets the frame being built
void gvdp_hd_release(const void* payload);  // releases a published frame; unknown pointers are ignored
