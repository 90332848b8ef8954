#include "host/host_session.h"

#include <cstdio>

// The window, the audio device and the frame loop are not in this build yet: the run stops where
// their set-up would fail.
int host_run_session(std::vector<uint8_t>& image, const std::string&) {
    image.clear();
    std::fputs("[host] no window or frame loop in this build; stopping after the ROM check\n", stderr);
    return 1;
}
