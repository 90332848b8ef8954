#include "host/display_loss.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "host/end_of_run.h"
#include "host/stop_signals.h"

namespace {

constexpr int kDisplayLostExit = 2;

using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

int s_files_ready;

// Xlib exits the process when this returns, so it never does: SDL is left as it is, since every
// call into it would touch the dead connection again.
int display_gone(void*) {
    std::fputs("[display] the X display went away; the run ends\n", stderr);
    if (s_files_ready) end_of_run_files_without_display();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(g_host_stop_signal ? 128 + g_host_stop_signal : kDisplayLostExit);
}

}  // namespace

void display_loss_install() {
    // The library SDL's X11 driver loads later: the same handle, so the handler holds for it.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    if (!x11) return;
    auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"));
    if (set) set(display_gone);
}

void display_loss_files_ready(int ready) { s_files_ready = ready; }
