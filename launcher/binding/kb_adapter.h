// A console's keyboard store seen as players x rows x slots of key codes, for the keyboard
// profiles and the controller page, which do not know which store holds the keys.
#pragma once
#include <cstdint>

struct LauncherModel;
struct LauncherSystemProfile;

struct KbAdapter {
    const char* id;
    const char* profile_env;      // variable naming the profile folder, or null
    const char* profile_subdir;   // default profile folder, or null
    const int32_t* button_index;  // generic adapter: row -> generic store row
    int32_t players;
    int32_t buttons;
    int32_t slots;                // 1, or 2 (primary and alternate)
    const char* const* labels;    // row ids, the key names of profile files
    int32_t (*get)(const KbAdapter* a, const char* path, int player, int row, int slot);
    int32_t (*def)(const KbAdapter* a, int player, int row, int slot);
    // Stores every row x slot of one player (row-major) and writes the file; 0 when the file could
    // not be written (the Genesis store then holds the keys the file holds).
    int (*apply)(const KbAdapter* a, const char* path, int player, const int32_t* values);
    void (*reset)(const KbAdapter* a, const char* path, int player);
    int (*save_profile_file)(const KbAdapter* a, const char* path, int player, const char* file);
    int (*load_profile_file)(const KbAdapter* a, const char* path, int player, const char* file);
    int (*matches_profile_file)(const KbAdapter* a, const char* path, int player, const char* file);
    int (*is_default)(const KbAdapter* a, const char* path, int player);
};

// The adapter of the model's console and the binding file it uses (path_out, 1024 bytes); null
// when the host keeps bindings in its settings or the console has no keyboard store. A run-time
// adapter is rebuilt on every call: do not keep it across a profile change.
const KbAdapter* kb_adapter(const LauncherModel* m, char* path_out);
// Label ids of a run-time adapter's rows, from the profile's button names.
struct KbLabelCache {
    const LauncherSystemProfile* profile;
    char ids[32][24];
    const char* ptrs[32];
};
const char* const* kb_label_ids(KbLabelCache* cache, const LauncherSystemProfile* profile);
// FNV-1a-32 over one player's keys (player 1..n); 0 without an adapter or outside its players.
uint32_t launcher_binds_kb_keys_stamp(const LauncherModel* m, int player);
