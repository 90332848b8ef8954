// The netplay views of the root window (mode page, sign-in page, lobby browser), the host modal
// and the netplay modals (player name, automatch, match found, report).
#pragma once

struct LauncherModel;
struct LauncherTheme;

void draw_netplay_mode_page(LauncherModel* m, const LauncherTheme* theme);
void draw_netplay_signin_page(LauncherModel* m, const LauncherTheme* theme);
void draw_netplay(LauncherModel* m, const LauncherTheme* theme);  // the lobby browser
// A clickable card of the mode page; true on the frame it is clicked.
bool np_mode_card(const LauncherTheme* theme, const char* id, const char* title, const char* body, bool accent,
                  float width, bool enabled = true);
// The moderation list's notice when it could not be read, and the display-size choice when the
// host lists more than one size.
void draw_netplay_view(LauncherModel* m);

// The name shown for the local player: the signed-in account's, else the saved player name.
const char* np_effective_name(const LauncherModel* m);
void np_open_name_modal(LauncherModel* m);
// Joins the browser's selected lobby (asks for a password first when it is locked).
void np_join_selected(LauncherModel* m);

// The player limit of a new room: the back end's room size, else the profile's player count (2..8).
int np_room_limit(const LauncherModel* m, bool lan);
// A disc console needs its supported disc verified before hosting or joining.
bool np_disc_rule_passes(const LauncherModel* m);
bool np_host_can_create(const LauncherModel* m);
// The "Create Lobby" click.
void np_host_create(LauncherModel* m);
const char* np_host_status();
void draw_netplay_host_modal(LauncherModel* m, const LauncherTheme* theme);

void draw_netplay_player_modal(LauncherModel* m, const LauncherTheme* theme);
void draw_netplay_automatch_modal(LauncherModel* m, const LauncherTheme* theme);
void draw_netplay_report_modal(LauncherModel* m, const LauncherTheme* theme);
// Joins an automatch queue (the empty id: the server's default queue).
void np_automatch_queue(LauncherModel* m, const char* queue_id);
// Saves a new player name (the modal's Save): false when refused, with the reason in np_name_error.
bool np_save_player_name(LauncherModel* m, bool signed_in);
