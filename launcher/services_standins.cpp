// Neutral stand-ins for the launcher's neighbours that are not part of this build yet: no netplay
// back end. Each is weak so that the program links; an archive member never replaces a weak
// definition on its own, so each one must be deleted here when its module lands.
#include "launcher/services.h"

// No netplay back end: every query gives its "absent" answer.
__attribute__((weak)) const char* np_display_name(const VantorLauncherCNetplayCallbacks*) { return nullptr; }
__attribute__((weak)) const char* np_user_name(const VantorLauncherCNetplayCallbacks*) { return nullptr; }
__attribute__((weak)) int np_session_active(const VantorLauncherCNetplayCallbacks*) { return 0; }
__attribute__((weak)) int np_room_size(const VantorLauncherCNetplayCallbacks*) { return -1; }
__attribute__((weak)) int np_public_room(const VantorLauncherCNetplayCallbacks*) { return -1; }
__attribute__((weak)) int np_room_capacity(const VantorLauncherCNetplayCallbacks*, int) { return -1; }
__attribute__((weak)) int np_public_default(const VantorLauncherCNetplayCallbacks*, int) { return -1; }
__attribute__((weak)) const char* np_lobby_code(const VantorLauncherCNetplayCallbacks*) { return nullptr; }
