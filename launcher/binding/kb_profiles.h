// Keyboard profiles: named copies of one player's keys for one console, one small file each in a
// per-console folder that every game of that console lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct KbAdapter;
struct LauncherModel;
struct LauncherTheme;

constexpr int kKbpMaxEntries = 64;  // "Default" and up to 63 files

struct KbProfileRow {
    int player = -1;                 // player index the row was read for
    uint32_t stamp = 0;              // that player's key stamp when read
    bool dirty = true;
    char names[kKbpMaxEntries][33] = {};
    int count = 0;
    char selected[33] = {};
    char in_use[33] = {};
    char edit[33] = {};
    bool open_save = false, open_rename = false, open_delete = false;
    char note[200] = {};
    bool note_failed = false;
    double note_until = 0.0;         // SDL ticks in seconds
    bool file_loaded = false;        // result of the last "Load from file"
    double file_until = 0.0;
};
extern KbProfileRow g_kb_profiles;

// The profile folder of an adapter (at most 1,023 characters), empty when it cannot be formed.
std::string vui_kbp_dir(const KbAdapter* a);
// Removes the temporaries that killed writes of earlier runs left in the model's profile folder.
void kbp_remove_stale(const LauncherModel* m);
int kbp_check_name(const char* name);             // 0 valid, 1 invalid, 2 the built-in "Default"
int kbp_order(const char* a, const char* b);      // case-folded, then plain bytes
std::vector<std::string> kbp_files(const std::string& folder);  // base names, sorted, at most 128
int vui_kbp_list(const std::string& folder);      // fills the row's list; the entry count
int32_t kbp_scancode_of(const KbAdapter* a, const char* name);
// Reads a profile file for a player; 1 with out filled (buttons x slots), else 0. A line naming a key
// the read does not know leaves that cell as out held it; unread gets the button names of the lines
// not understood (unknown button or key name), in file order.
int kbp_generic_read(const KbAdapter* a, int player, const char* path, int32_t* out,
                     std::vector<std::string>* unread = nullptr);
// Writes one player's keys in the profile format; 1 written, 0 failed (no file left behind).
int kbp_generic_write(const KbAdapter* a, const char* bind_path, int player, const char* file);
void vui_kbp_in_use(const KbAdapter* a, const std::string& folder, const char* bind_path, int player);
void kb_profile_read(LauncherModel* m, int player);
// The row's note: "<action>: <name>", with "(N lines not understood: a, b)" after it when unread
// names any, or the failure of code.
void kb_profile_note(int code, const char* action, const char* name,
                     const std::vector<std::string>* unread = nullptr);
const char* kb_profile_note_text(int code);

// The row's actions for player index p; each returns its note code (0 success).
int kb_profile_load(LauncherModel* m, int p);
int kb_profile_save(LauncherModel* m, int p, const char* name, bool replace_offered);
int kb_profile_rename(LauncherModel* m, const char* from, const char* to);
int kb_profile_delete(LauncherModel* m, const char* name);
bool kb_profile_load_file(LauncherModel* m, int p, const char* file);  // "Load from file"
// Makes every cached in-use answer stale (the profile combo was opened, files may have changed).
void kbp_bump_generation();

// ---- kb_profile_row.cpp: the Profile row of the controller page ----

// The name field of the save and rename dialogs; true when the typed name may be used.
bool kb_profile_name_box(const LauncherTheme* t, const char* id, char name[33], const char* clash,
                         bool replace_allowed);
// The trimmed text of a name field and whether it names a listed profile (ignoring case).
std::string kb_profile_trimmed(const char* name);
bool kb_profile_listed(const char* name);
void draw_kb_profile_row(LauncherModel* m, const LauncherTheme* t, int p);
void draw_kb_load_file_button(LauncherModel* m, int p);
void draw_kb_profile_notes(const LauncherTheme* t);
