// The binding stores of Genesis (settings.ini "[input.p%d]"), Game Boy (runtime_prefs.ini) and N64
// (input.cfg). Each is filled from defaults and then its file on first use, stays loaded for the
// process, and is written back after every change.
#pragma once
#include <cstdint>
#include <string>

#include "settings/app_config.h"

constexpr int kGenPlayers = 6;

// ---- genesis_store.cpp ----

void gen_store_ensure(const char* path);                   // defaults then the file, on first use
void gen_load_ini(const char* path);                       // merges the player sections into the store
int gen_write_player(const char* path, int player);        // player 0..5; 1 written, 0 not
int32_t gen_key(int player, int button);                   // 0 outside the store
PadBinding gen_pad(int player, int button);                // unbound outside the store
void gen_set_key(int player, int button, int32_t code);
void gen_set_pad(int player, int button, PadBinding pad);
void gen_reset_player(int player);                         // P1/P2 keys (others unbound), default pads

// ---- gb_store.cpp ----

constexpr int kGbButtons = 8;                               // up down left right a b start select
extern const char* const kb_gb_ids[kGbButtons];
extern const int32_t kGbDefaults[kGbButtons][2];
void vui_gb_binds_init(const char* path);                   // defaults, the file, duplicates resolved
void gb_load_prefs(const char* path);
int gb_write_prefs(const char* path);
int32_t gb_key(int button, int slot);
// Binds one entry; a non-zero code first leaves every other entry. The caller writes the file.
void gb_set_key(int button, int slot, int32_t code);
void gb_reset();
bool gb_loaded();

// ---- n64_store.cpp ----

constexpr int kN64Inputs = 18;
enum N64Kind : int32_t { kN64None, kN64Key, kN64Button, kN64AxisPos, kN64AxisNeg, kN64JoyBtn, kN64JoyAxisPos,
                         kN64JoyAxisNeg };
struct N64Bind {
    int32_t kind;
    int32_t value;  // -1 for none
};
extern const char* const kN64InputKey[kN64Inputs];
extern const N64Bind kN64DefaultsKb[kN64Inputs][2];
extern const N64Bind kN64DefaultsPad[kN64Inputs][2];
void n64_load_file(const char* path);   // defaults, then input.cfg ("input.cfg" for null or empty)
int n64_save_file(const char* path);
void n64_ensure(const char* path);
N64Bind n64_bind(int device, int input, int slot);  // device 0 keyboard, 1 pad
void n64_set_bind(int device, int input, int slot, N64Bind b);
void n64_reset_device(int device);

// ---- keybinds_names.cpp: key names of the keybinds.ini formats ----

enum KeybindsFormat : int32_t { kKeybindsNes, kKeybindsGeneric, kKeybindsPsx };
// SDL's scancode name, else the format's aliases (lowered, first 31 characters); 0 otherwise.
int32_t keybinds_name_to_scancode(const char* name, KeybindsFormat format);
// SDL's name of a code, "Mouse1".."Mouse5" for 513..517 when mouse, else "None".
std::string keybinds_key_name(int32_t code, bool mouse);
int32_t nes_kb_name_to_scancode(const char* name);
int32_t psx_kb_name_to_scancode(const char* name);

// ---- nes_store.cpp: the NES runtime's keybinds.ini ----

constexpr int kNesPlayers = 4;
constexpr int kNesButtons = 8;      // in kb_gb_ids order
constexpr int kNesCameraKeys = 12;
extern const char* const kNesCameraKeyName[kNesCameraKeys];
// Defaults, then the file (gaining the camera keys it lacks), or the default file written.
void vui_nes_binds_init(const char* path);
void nes_kb_load_ini(const char* path);
void nes_ensure(const char* path);  // init unless loaded from this path
int32_t nes_key(int player, int button);
int32_t nes_default_key(int player, int button);
void nes_set_key(const char* path, int player, int button, int32_t code);  // written at once
void nes_reset_player(const char* path, int player);
int32_t nes_camera_key(int row);
int32_t nes_default_camera_key(int row);
void nes_set_camera_key(const char* path, int row, int32_t code);
enum NesZapper : int32_t { kNesZapperMouse, kNesZapperCrosshair };
bool nes_zapper(NesZapper which);
void nes_set_zapper(const char* path, NesZapper which, bool on);  // "true" / "false" in [zapper]

// ---- generic_store.cpp: keybinds.ini of the SNES-like runtimes ----

constexpr int kGenericPlayers = 8;
constexpr int kGenericButtons = 16;  // a b x y l r start select up down left right l2 r2 l3 r3
// The host's binding file (or "keybinds.ini"), then load_current_ini.
void keybinds_generic_setup(const char* host_path);
void load_current_ini();
void write_defaults();  // the whole file from the current store
void generic_ensure(const char* path);
int32_t generic_key(int player, int button);
int32_t generic_default_key(int player, int button);
void generic_set_key(int player, int button, int32_t code);  // the caller saves
void generic_reset_player(int player);
uint32_t generic_named_players();  // bit n-3 for a named player n of 3..8

// ---- psx_kb_store.cpp: the PlayStation runtimes' keybinds.ini and keyboard profiles ----

constexpr int kPsxKbPlayers = 5;
constexpr int kPsxKbButtons = 24;
extern const char* const kPsxKbKeyName[kPsxKbButtons];
void vui_psx_binds_init(const char* path);
void psx_kb_ensure(const char* path);
// Reads a PlayStation keyboard file into the tables (players x 24); the count of lines that named
// a PlayStation-only button. seen gets bit p for each [player p+1] section.
int psx_kb_parse_ini(const char* path, int32_t primary[][kPsxKbButtons], int32_t alternate[][kPsxKbButtons],
                     uint32_t* seen);
int psx_kb_write_ini(const char* path);  // 1 written; 0 also while the file is another console's
// Why the store leaves its file alone (another console's file whose backup could not be written), or "".
const char* psx_kb_refusal();
int32_t psx_kb_key(int player, int button, int slot);
int32_t psx_kb_default_key(int player, int button);
void psx_kb_set_key(const char* path, int player, int button, int slot, int32_t code);
void psx_kb_reset_player(const char* path, int player);
int psx_kb_save_profile(const char* path, int player, const char* file);
int psx_kb_read_profile_row(const char* file, int player, int32_t primary[kPsxKbButtons],
                            int32_t alternate[kPsxKbButtons]);
int psx_kb_load_profile(const char* path, int player, const char* file);
int psx_kb_matches_profile(const char* path, int player, const char* file);

void nes_store_unload();
void generic_store_unload();
void psx_kb_store_unload();
void gen_store_unload();
void gb_store_unload();
void n64_store_unload();
// Every store back to unloaded; the next use reads its file again (a new binding path, tests).
void launcher_binds_unload_stores();
