// The footers of the lobby room (view 7) and the lobby browser (view 3), drawn by draw_footer in
// place of its own row; (x0, y) is the row's top left, w its width.
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherTheme;
struct LobbySnapshot;

void draw_lobby_room_footer(LauncherModel* m, const LauncherTheme& t, float x0, float y, float w);
void draw_lobby_browser_footer(LauncherModel* m, const LauncherTheme& t, float x0, float y, float w);
// Why the host's lobby PLAY is disabled (the first rule that applies), or null when it may start.
const char* lobby_play_refusal(const LobbySnapshot& s);
// The automatch button's label in display form ("⚡ Queued 1:05" while queued, else "⚡ Automatch").
void lobby_automatch_label(bool queued, int seconds, char* out, size_t size);
