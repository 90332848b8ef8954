// The root window's application dialogs beyond its own settings ones, and the Assist Tools page.
// Each dialog opens while its request flag is set and clears the flag on every way out.
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_assist_tools_page(LauncherModel* m, const LauncherTheme* theme);

// Names a picked custom-content import before it starts (only with an importer).
void modal_import_content(LauncherModel* m, const LauncherTheme* theme);
// "Optimize FMV Playback?" (optimize) or "Apply FMV Timing Opt?".
void modal_fmv(LauncherModel* m, const LauncherTheme* theme, bool optimize);
void modal_join_lobby(LauncherModel* m, const LauncherTheme* theme);
void modal_join_direct(LauncherModel* m, const LauncherTheme* theme);
void modal_moderation(LauncherModel* m, const LauncherTheme* theme);
void modal_import_save(LauncherModel* m, const LauncherTheme* theme);

// The Join Lobby and Join Direct texts for a join result other than 0.
const char* np_join_lobby_error(int result);
const char* np_join_direct_error(int result);
