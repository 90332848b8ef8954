// What the launcher core uses of its neighbours: the root window and footer, the game panel's pick
// request, the mod jobs (mod_jobs.h) and the netplay back end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "launcher/mod_jobs.h"
#include "mods/mod_provider.h"

struct LauncherModel;
struct LauncherTheme;
struct LauncherSettingsRecord;

// ---- Netplay back end (its table is the netplay screens' own; absent in this system) ----

struct VantorLauncherCNetplayCallbacks;

// What launcher start and the launch gate read of the table (launcher/netplay/start_reads.cpp).
// Each calls its slot; a null table or slot gives the answer after it. Texts: null when empty.
const char* np_lobby_server(const VantorLauncherCNetplayCallbacks* np);   // lobby_url; null
const char* np_user_name(const VantorLauncherCNetplayCallbacks* np);      // local_player_name; null
int np_session_active(const VantorLauncherCNetplayCallbacks* np);         // in_lobby, 0 or 1; 0
int np_current_delay(const VantorLauncherCNetplayCallbacks* np);          // input_delay; -1
int np_rollback_on(const VantorLauncherCNetplayCallbacks* np);            // rollback_enabled, 0 or 1; -1
int np_room_capacity(const VantorLauncherCNetplayCallbacks* np, int lan); // room_size; -1
int np_default_rollback(const VantorLauncherCNetplayCallbacks* np, int players); // rollback_default; -1

// ---- Root window, footer and game panel ----

void draw_ui(LauncherModel* m, const LauncherTheme* theme, float logical_width);
void draw_setup_wizard_modal(LauncherModel* m, const LauncherTheme* theme);
void draw_footer(LauncherModel* m, const LauncherTheme* theme);
int press_play(LauncherModel* m);        // nonzero when the Play request was accepted
bool launch_play_now(LauncherModel* m);  // true when the launch is under way

// Where every desktop dialog writes its answer (the pick requests are in launcher/ui/pickers/).
extern char g_pick_buf[1024];

// ---- Mod screens ----

// Picks a file for a feature's resource; done (may be null) gets the path or null, and whether
// the path was recorded directly and accepted.
typedef void (*ModResourcePickDone)(const char* path, bool ok);
void pick_mod_feature_resource(LauncherModel* m, const char* package_id, const char* feature_id,
                               const VantorLauncherCModResource& resource, ModResourcePickDone done);
// Asks, one after another, for the required resources a feature still lacks (callers pass 0).
void prompt_missing_mod_resources(LauncherModel* m, const char* package_id, const char* feature_id, int start);

// ---- Screen widgets the controller page draws ----

// The entries of player index p's input-source combo, between the combo's begin and end.
void draw_source_selectables(LauncherModel* m, int p);
// Player index p's port-type combo of width w.
void pad_mode_combo(LauncherModel* m, int p, float w);
// The text of a numeric pad code of the settings record ("(unbound)" for 0).
void settings_pad_label(int32_t code, char* out, size_t size);
// The settings pages' shortcut editor, drawn by the controller page for hosts that ask for it.
void draw_assist_binding_editor(LauncherModel* m, const LauncherTheme* theme, const char* table_id);
// One mod option's control; a change goes to the provider's set_option.
void draw_mod_feature_option(LauncherModel* m, const VantorLauncherCModFeature* feature,
                             const VantorLauncherCModOption* option);

// Copies text, turning the emoji sprites' private code points back into UTF-8 emoji.
void emoji_restore(const char* text, char out[1024]);
