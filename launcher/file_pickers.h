// Desktop file pickers: kdialog on KDE Plasma and LXQt sessions, zenity elsewhere, each the other's
// fallback. Results: 1 a path was chosen, 0 cancelled (or a refused file type), -1 the picker could
// not run (the caller falls back to its built-in browser).
#pragma once

int linux_desktop_prefers_kdialog();
void linux_append_patterns(char buf[256], const char* const* patterns, int count);
int launcher_try_pick_file(const char* title, const char* const* patterns, int count, const char* filter_label,
                           char* out, int out_size);
int linux_pick_open_kdialog(const char* title, const char* const* patterns, int count, const char* filter_label,
                            char* out, int out_size);
int linux_pick_open_zenity(const char* title, const char* const* patterns, int count, const char* filter_label,
                           char* out, int out_size);
// The save and folder pickers write into g_pick_buf.
int linux_pick_save_zenity(const char* title, const char* const* patterns, int count, const char* filter_label);
int linux_pick_save_kdialog(const char* title, const char* const* patterns, int count, const char* filter_label);
int linux_pick_folder_zenity(const char* title, const char* start);
int linux_pick_folder_kdialog(const char* title, const char* start);
