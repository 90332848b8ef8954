// Capture is never enabled in this build: nothing is built, published or held.
#include "video/vdp_hd.h"

int g_gvdp_hd_capture_active;

void gvdp_hd_reset() { g_gvdp_hd_capture_active = 0; }

void gvdp_hd_release(const void*) {}
