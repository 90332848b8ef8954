// The host's preloaded mod catalog: packages that come with the build, put in front of the built-in
// feature catalog, with their choices kept in settings.ini (one "mods.preloaded/" section per
// feature). Sections of packages the build lacks are kept as read and written back unchanged.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

struct VantorLauncherCModProvider;

extern std::mutex g_preloaded_mod_mutex;  // guards the catalog; taken while its sections are written

// Once per process: reads settings.ini, migrates legacy settings, keeps unclaimed sections, and
// joins app_config_save as its co-writer (a changed feature's section lines; into a new file, every
// configured feature and the kept sections).
void genesis_preloaded_mod_initialize(const char* settings_path, const char* game_id);
void genesis_preloaded_mod_set_image(const char* game_id, const char* image_hash_hex);  // after the ROM check
std::string genesis_preloaded_mod_image_hash();  // 64 lowercase hex digits, "" until known
int genesis_preloaded_mod_kept_section_count();  // unclaimed sections kept from the file
// The provider handed to the launcher: base itself while the catalog has no packages and no load failure.
const VantorLauncherCModProvider* genesis_preloaded_mod_provider(const VantorLauncherCModProvider* base);
// The launcher's hook on each adopted image (null: not verified); always 1.
int preloaded_verified_rom_changed(const char* path);

// Reads one package manifest from the executable's folder; true when the package was added or
// replaced an older version. Only before initialize, on the starting thread.
// A refused manifest gets one line naming the file and why.
bool genesis_preloaded_mod_manifest(const char* file_name, const char* game_id);
// The same from the file's text; why says what refused it.
bool genesis_preloaded_mod_manifest_text(std::string_view text, const char* game_id, std::string* why);
extern std::string g_preloaded_manifest_folder;  // tests: used instead of the executable's folder

// Back to the uninitialized state with no packages (tests start each case from it).
void genesis_preloaded_mod_reset();
