// Settings of the hosts that keep a config.ini (SUPER NINTENDO, NINTENDO WII).
#pragma once

struct LauncherHostDesc;
struct LauncherSettingsRecord;

bool launcher_settings_supported(const char* console_name);
// Reads every row that applies to the host into rec; bad values leave their members as they were.
void launcher_config_ini_read(const char* path, const LauncherHostDesc& d, LauncherSettingsRecord* rec);
// Writes the rows whose members differ from the snapshot; returns the number of failed writes.
int launcher_config_ini_write(const char* path, const LauncherHostDesc& d, const LauncherSettingsRecord& now,
                              const LauncherSettingsRecord& snapshot);
