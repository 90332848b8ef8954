// settings.ini read and rewritten line by line. The reader's line rules live here, so every reader
// and writer of the file agrees on which line sets which key; the writer replaces only the lines of
// the settings it is given and keeps every other byte of the file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class SettingsIniKind { Blank, Comment, Header, Assign, Other };

struct SettingsIniLine {
    SettingsIniKind kind;
    std::string_view name;   // Header: the section name; Assign: the key
    std::string_view value;  // Assign: the value
};

// One line without its "\n", as the reader takes it: blanks before it and blanks, CR and LF after it
// do not count; '#' or ';' first is a comment; '[' with a ']' is a header naming the text between
// them; '[' without ']' is Other and keeps the section; any other line is split at its first '='
// into a trimmed key and value, and is Other without one.
SettingsIniLine settings_ini_classify(std::string_view line);
// text without a leading UTF-8 byte-order mark: an editor's mark is not part of the first line.
std::string_view settings_ini_body(std::string_view text);
// The lines of text (after any byte-order mark), each without its line end ("\n" or "\r\n"); a last line without one counts when
// it is not empty.
std::vector<std::string_view> settings_ini_lines(std::string_view text);

// One setting as the writer puts it: the line that assigns key in section.
struct SettingsIniEntry {
    std::string section;
    std::string key;
    std::string line;  // without its line end
};

// text with every line that assigns an entry's key in the entry's section replaced by the entry's
// line where it stands, keeping the trailing comment of the line it replaces (" ; ..." or " # ..."
// after the value, in place of any the entry's line brings); an entry the section lacks goes after the section's last non-empty line, and
// a section the file lacks is appended at the end after an empty line. Every other byte is kept. New
// lines end as the file's first line does (CRLF or LF). A leading byte-order mark stays as it is.
std::string settings_ini_apply(std::string_view text, const std::vector<SettingsIniEntry>& entries);
// A whole file: header, then each section's lines in the order given, each section followed by an
// empty line.
std::string settings_ini_compose(std::string_view header, const std::vector<SettingsIniEntry>& entries);

// The lines of text classified as settings_ini_classify takes them, in order: the one line reader of
// every INI file the program keeps. A leading UTF-8 byte order mark belongs to no line, so the first
// section is read; the views point into text.
std::vector<SettingsIniLine> settings_ini_read(std::string_view text);
