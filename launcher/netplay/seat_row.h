// One row of the lobby room's seat or spectator table: drop target and drag handle, label,
// member, status, latency and kick.
#pragma once
#include <cstdint>

#include "launcher/netplay/netplay_callbacks.h"

struct LauncherModel;
struct LauncherTheme;

// A view over one seat table of the lobby snapshot.
struct LobbySeatView {
    const NpLobbyMember* members;
    const bool* taken;
    int32_t count;
    int32_t base;  // seat number of row 0
    bool spectator;
    const char* prefix;  // "P" or "S"
};

void draw_lobby_seat_row(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np,
                         const LobbySeatView& v, int row, const LobbySeatView* views, int view_count, bool local_host,
                         float font_size);
// PS1 only: the local slot-1 memory card as the back end takes it (0 none, 1 a card).
int np_local_card_state(const LauncherModel* m);
bool np_profile_is_psx(const LauncherModel* m);
// The drop of the member in seat `from` on row `row` of v: a move for the host, else a seat or swap
// request; refusals go to np_status.
void np_lobby_seat_drop(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np, const LobbySeatView& v, int row,
                        const LobbySeatView* views, int view_count, bool local_host, int from);
