// The lobby room (view 7) and its parts that other screens draw.
#pragma once

struct LauncherModel;
struct LauncherTheme;
struct VantorLauncherCNetplayCallbacks;

void draw_lobby(LauncherModel* m, const LauncherTheme* theme);
// The "ROOM" block of the Lobby Settings modal: the addresses other players use.
void draw_lobby_room_panel(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np);
// The lobby chat (tab mode: no heading).
void draw_lobby_chat(LauncherModel* m, const LauncherTheme* theme, const VantorLauncherCNetplayCallbacks* np,
                     bool tab_mode);
// Keeps the unread bookkeeping of the lobby chat; true when another player's line is unread.
bool np_lobby_chat_unread(LauncherModel* m, const VantorLauncherCNetplayCallbacks* np);

// Incoming swap requests are declined without asking until then (np clock seconds).
extern double s_swap_decline_until;
// The user put the "Game ROM needed" prompt away until the image is verified again.
extern bool s_lobby_rom_dismissed;
