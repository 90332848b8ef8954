// The user's private list of ignored (chat hidden) and blocked (hidden everywhere, never matched)
// lobby accounts, kept in moderation.ini in the assets folder and saved after every change.
#pragma once
#include <cstddef>
#include <cstdint>

struct LauncherModel;
struct LauncherTheme;

struct ModerationEntry {
    char account_id[40];  // the only key ever matched
    char name[64];        // a label: whatever the account was last called
    int32_t level;        // 1 ignored, 2 blocked
};

constexpr int kModerationCapacity = 512;
extern ModerationEntry g_entries[kModerationCapacity];
extern int g_count;
extern bool g_loaded;
extern char g_path[1024];
// Set when moderation.ini was there but could not be read (too large, not a file, unreadable): the
// list is then kept for this run only and never saved over it; the notice says so on the netplay pages.
extern bool g_moderation_read_only;
extern char g_moderation_notice[1280];

// Empties the list, marks it loaded and reads path (a missing file is an empty list; one that
// cannot be read leaves the list read-only, with its notice).
void vantor_moderation_load(const char* path);
// The list from a file's text: ids unique (a later line moves one), the first kModerationCapacity
// entries kept and the rest counted in one line.
void vantor_moderation_read_text(const char* text, size_t size);
// Sets an account's level (0 removes it) and saves the list.
void vantor_moderation_set(const char* account_id, const char* name, int level);
// The level of an account, 0 when not listed.
int vantor_moderation_level(const char* account_id);
// Writes the whole list: 1 written, 0 not loaded, read-only or not written (which is reported).
int vantor_moderation_save();

// Hands the blocked ids to the back end once per connection, and again when they change.
void np_push_blocks(LauncherModel* m);
// The context menu of the player name drawn just before it (online mode only).
void np_player_menu(LauncherModel* m, const LauncherTheme* theme, const char* account_id, const char* name,
                    const char* message_id);
// A two-letter country code as a flag, or "[XX]" without a flag renderer; continues the line.
void np_draw_country_flag(const LauncherTheme* theme, const char* code);

// Draws a flag's emoji text when a colour emoji renderer can; false when it did not draw.
extern bool (*g_np_flag_drawer)(const char* emoji_utf8);
