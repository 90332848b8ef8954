// The launcher's entry as the host shell calls it.
#pragma once
#include <string>

struct LauncherSettingsRecord;
struct LauncherHostDesc;
struct LauncherModel;
struct AppConfig;
struct InputMap;

constexpr int kLauncherPlay = 0;      // *out_rom names the chosen ROM
constexpr int kLauncherQuit = 1;      // left without playing: the runner exits with code 0
constexpr int kLauncherNoWindow = 2;  // picker self-test done, or no window could be made
constexpr int kLauncherRelaunch = 3;  // a rebuild asks for the program to start again
constexpr int kLauncherStopped = 4;   // the host's media check asked to stop

// Runs the launcher window before the game. On play *out_rom points at the chosen path (at most
// 599 characters); settings are written back to settings_path on play and quit, and on play the
// chosen path goes to rom_cache_path.
int run_vantor_launcher(const char* title, const char* rom_path, const char** out_rom, const char* settings_path,
                        const char* rom_cache_path);
// The same for any host description (other consoles, the test harness).
int launcher_run_host(const LauncherHostDesc& desc, const char* rom_path, const char** out_rom,
                      const char* settings_path, const char* rom_cache_path);
// After a relaunch result: the program to start again, as the host named it, else empty.
extern char g_last_relaunch_exe[512];
// The ROM sidecar the entry writes at exit, into dir (which ends with '/'; empty: the current
// folder): the real path of a verified image, unless the host's setup, BIOS build or own sidecar
// keeping owns the file.
void launcher_rom_sidecar_write(const LauncherModel* m, const char* dir);
// True after a call that ran the picker self-test instead of the window (the runner then exits 0).
bool launcher_picker_selftest_ran();
// After kLauncherNoWindow without the self-test: why no window could be made.
const char* launcher_no_window_reason();
// On: a window that cannot be made prints nothing; the caller puts the reason in its own line.
void launcher_no_window_reported_by_caller(bool on);
// The host's stop request (a signal): once it answers nonzero the launcher closes as if its window
// were closed.
void launcher_set_stop_check(int (*stopped)());

// ---- launcher_settings.cpp ----

// The settings record from the runner's settings and six players (players 7 and 8 stay zero).
void launcher_settings_fill(LauncherSettingsRecord* s, const AppConfig& c, const InputMap& in);
// Writes back into the runner's records only what the launcher changed against the snapshot taken
// when it started, for the players below player_count; pad types only when the host offers pad modes.
void launcher_settings_write_back(const LauncherSettingsRecord& now, const LauncherSettingsRecord& snapshot,
                                  int player_count, bool pad_modes, AppConfig* c, InputMap* in);
// Puts back in now every field write-back takes whose value differs from was; row gets the settings
// rows, each once, in the page's order ("Window scale, Volume, Input source 1").
void launcher_settings_put_back(LauncherSettingsRecord* now, const LauncherSettingsRecord& was, int player_count,
                                char* row, int row_size);
// The Genesis host's keep_settings over the settings.ini at path: what changed against was goes into
// the file over what it holds; when the file does not take it, put back as above and 0.
int launcher_settings_keep(const char* path, LauncherSettingsRecord* now, const LauncherSettingsRecord* was,
                           int player_count, int pad_modes, char* row, int row_size);

// ---- launcher_netplay_record.cpp ----

// The ".status" answer for a failed hand-over: {"ok":false,"why":"..."} with the reason escaped.
std::string launcher_netplay_status_failure(const char* why);

// ---- launcher_window_ini.cpp ----

// launcher-window.ini of a config.ini host: the logical size when both values are valid, else the
// defaults; false when there is no usable file name (the directory is too long).
bool launcher_window_ini_path(const char* config_path, char* out, int out_size);
void launcher_window_ini_read(const char* path, int* width, int* height);
bool launcher_window_ini_write(const char* path, int width, int height); // false: not stored (said on stderr)
