// The launcher core's reads of the netplay table: launcher start and the launch gate ask these. Each
// calls its slot when the table has it and otherwise gives the slot's "absent" answer; texts that
// are null or empty both come back as null.
#include "launcher/netplay/netplay_callbacks.h"

namespace {

const char* text_or_null(const char* s) { return s && s[0] ? s : nullptr; }

}  // namespace

const char* np_lobby_server(const VantorLauncherCNetplayCallbacks* np) {
    return np && np->lobby_url ? text_or_null(np->lobby_url(np->user_data)) : nullptr;
}

const char* np_user_name(const VantorLauncherCNetplayCallbacks* np) {
    return np && np->local_player_name ? text_or_null(np->local_player_name(np->user_data)) : nullptr;
}

int np_session_active(const VantorLauncherCNetplayCallbacks* np) {
    return np && np->in_lobby && np->in_lobby(np->user_data) != 0 ? 1 : 0;
}

int np_current_delay(const VantorLauncherCNetplayCallbacks* np) {
    return np && np->input_delay ? np->input_delay(np->user_data) : -1;
}

int np_rollback_on(const VantorLauncherCNetplayCallbacks* np) {
    return np && np->rollback_enabled ? (np->rollback_enabled(np->user_data) != 0 ? 1 : 0) : -1;
}

int np_room_capacity(const VantorLauncherCNetplayCallbacks* np, int lan) {
    return np && np->room_size ? np->room_size(np->user_data, lan) : -1;
}

int np_default_rollback(const VantorLauncherCNetplayCallbacks* np, int players) {
    return np && np->rollback_default ? np->rollback_default(np->user_data, players) : -1;
}
