// The executable folder, the data folder and the files placed beside the program.
#pragma once
#include <string>

extern std::string g_exe_dir;       // ends with a separator
extern std::string g_data_dir;      // empty, or GENESIS_USER_DIR followed by "/"
extern std::string g_settings_path; // settings.ini in the base folder
extern std::string g_rom_cfg_path;  // rom-KTB.cfg in the base folder

int path_is_absolute(const char* path);              // '/', '\\' or a drive letter and ':'
bool host_paths_init(const char* argv0);             // folders; false after printing why (exit 1)
const std::string& host_base_dir();                  // data folder when set, else executable folder
std::string host_base_file(const char* name);        // base folder + name
