// The pad-binding store input.ini: for a console runner that reads its gamepad layout from that
// file, the source of each console input (a controller button or axis direction) by default and
// per physical controller, with each controller's deadzone and display name. A pool of stores,
// one per console description; every change rewrites the file at once.
#pragma once
#include <cstdint>

struct PadBindSpec {
    const char* const* names;     // entry names, lower case, as in the file
    const char* const* defaults;  // default source of each entry ("" unbound)
    int32_t count;                // entries; at most 24 are used
    int32_t cardinal_count;       // direction entries that are healed
    int32_t default_deadzone;     // percent, for a new device map
    int32_t key_width;            // key column when writing; <= 0: the longest name, at least 11
    const char* header;           // written at the top of a new file, or null
    const char* const* current_markers;  // null-terminated line prefixes of an up-to-date file, or null
    int32_t cardinal_first;
};

extern const PadBindSpec kPsxPadSpec;
extern const PadBindSpec kN64PadSpec;
extern const PadBindSpec kVuiGbaPadSpec;

constexpr int kPadBindEntries = 24;
constexpr int kPadDeviceMaps = 16;
constexpr int VUI_PAD_MAX_STORES = 4;

struct PadDeviceMap {
    char key[40];
    char name[64];
    int32_t name_custom;
    int32_t deadzone;
    char mapping[kPadBindEntries][48];
    int32_t in_use;
};

struct PadBindStore {
    const PadBindSpec* spec;  // null: a free store
    char defaults[kPadBindEntries][48];
    PadDeviceMap maps[kPadDeviceMaps];
    int32_t loaded;
    char path[1024];
};

// A null path means "input.ini" in the working folder. Keys are compared exactly.
PadBindStore* vui_pad_binds_init(const PadBindSpec* spec, const char* path);
PadBindStore* ensure_init(const PadBindSpec* spec, const char* path);
void vui_pad_binds_save_profile(const PadBindSpec* spec, const char* path, const char* key, const char* name,
                                int name_custom, int deadzone);
void vui_pad_binds_delete(const PadBindSpec* spec, const char* path, const char* key);
void vui_pad_binds_set(const PadBindSpec* spec, const char* path, const char* key, int index, int kind, int code,
                       int sign);
void vui_pad_binds_reset(const PadBindSpec* spec, const char* path, const char* key);
void vui_pad_binds_label(const PadBindSpec* spec, const char* path, const char* key, int index, char* out);
void vui_pad_binds_remember(const PadBindSpec* spec, const char* path, const char* key, const char* name);
void vui_pad_binds_sibling_path(const char* keybinds_path, char out[1024]);
PadDeviceMap* find_map(PadBindStore* store, const char* key);
PadDeviceMap* alloc_map(PadBindStore* store, const char* key);
int write_ini(PadBindStore* store, const char* path);  // 1 written
// Every store back to free (tests, a new binding path).
void vui_pad_binds_unload();
