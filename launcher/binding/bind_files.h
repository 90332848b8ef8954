// Text-file access shared by the binding stores: whole-file reads, line splitting, atomic rewrites,
// and the generic INI key writer. Every store reads whole lines of any length and rewrites its file
// through the atomic store, so a crash or a full disk never leaves half a binding file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Published by the launcher entry: the host's binding file and configuration file, or null.
extern const char* g_launcher_keybinds_path;
extern const char* g_launcher_config_path;

// The host's binding-file path when set and not empty, else the store's default file name.
const char* bind_store_path(const char* default_name);

// Reads a whole file: 1 read, 0 missing (nothing to keep), -1 present but unreadable.
int ini_read_whole(const char* path, std::string* out);
// Splits at "\n", dropping a "\r" before each; a last piece after the final "\n" is kept only when
// it is not empty. Empty lines in between are kept.
std::vector<std::string> bind_split_lines(const std::string& text);
// The lines of a file about to be rewritten. False when the file exists but cannot be read: the
// caller must not rewrite it (the change stays in memory); that is said once per file.
bool bind_lines_for_rewrite(const char* path, std::vector<std::string>* lines);
void bind_report_unreadable(const char* path);  // "<why>; bindings not saved", once per file
// Replaces the file with the lines, each followed by "\n"; 1 written, 0 failed (said on stderr).
int bind_write_lines(const char* path, const std::vector<std::string>& lines);

bool bind_blank(char c);                        // space or tab
std::string_view bind_trim(std::string_view s); // blanks, CR and LF off both ends
std::string_view bind_skip_blanks(std::string_view s);
bool bind_ieq(std::string_view a, std::string_view b); // ASCII case-insensitive, equal length
// True when line, after leading blanks, is key (compared case-insensitively when ci) followed by
// optional blanks and '='.
bool bind_line_assigns(std::string_view line, std::string_view key, bool ci);

// Sets key = value in the named section of an INI file, keeping every other line; a commented-out
// "#key = ..." is re-activated in place. A null value writes an empty value. 1 written, 0 not.
int launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value);
