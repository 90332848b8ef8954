// No pickers yet: a pick request is not available and never completes.
#include "launcher/ui/pick_standins.h"

#include <cstdio>

namespace {
// Provides weak fallbacks for the three pick requests, which a normal definition replaces at link
// time. Each prints the title to stderr, an empty text for a null one, and drops the callback, so
// a caller must not wait for on_pick.
void not_available(const char* title) {
    std::fprintf(stderr, "[vui] file pick \"%s\" is not available in this build\n", title ? title : "");
}
}  // namespace

__attribute__((weak)) void ui_pick_file(LauncherModel*, const char* title, std::vector<std::string>, const char*,
                                        std::function<void(const char*)>) {
    not_available(title);
}
__attribute__((weak)) void ui_pick_save_file(LauncherModel*, const char* title, std::vector<std::string>, const char*,
                                             std::function<void(const char*)>) {
    not_available(title);
}
__attribute__((weak)) void ui_pick_folder(LauncherModel*, const char* title, std::function<void(const char*)>) {
    not_available(title);
}
