// settings.ini as the preloaded catalog reads it, for its own sections and for legacy files.
#include "mods/preloaded_state.h"
#include "settings/ini_rewrite.h"
#include "settings/ini_string.h"

namespace Preloaded {

namespace {

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// The value up to the first "#" or ";" outside a quoted string: a basic string ("...", backslash
// escapes) anywhere, a literal string ('...') only as the whole value, so an apostrophe in plain text
// still ends at its comment.
std::string_view cut_comment(std::string_view value) {
    char quote = 0;
    char last = '=';  // the last byte outside blanks before this one
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quote == '"' && c == '\\') {
            ++i;
        } else if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || (c == '\'' && last == '=')) {
            quote = c;
        } else if (c == '#' || c == ';') {
            return value.substr(0, i);
        }
        if (c != ' ' && c != '\t') last = c;
    }
    return value;
}

// A quoted value decoded by the file's own string rules; the text as it stands when that fails (no
// option accepts it, so the feature is shown as unavailable and its line is kept as written).
std::string decode(const std::string& value) {
    if (value.empty() || (value[0] != '"' && value[0] != '\'')) return value;
    std::string s;
    return settings_ini_decode_string(value, &s) ? s : value;
}

}  // namespace

bool read_ini(const std::string& path, Ini& decoded, Ini* raw, uint64_t limit) {
    std::string text;
    if (!read_regular_file(path, limit, text)) return false;
    // The settings module's line rules, so this reader and the settings writer agree on every line.
    std::string current;
    for (const SettingsIniLine& l : settings_ini_read(text)) {
        if (l.kind == SettingsIniKind::Header) {
            current = l.name;
        } else if (l.kind == SettingsIniKind::Assign) {
            const std::string key(l.name);
            decoded[current][key] = decode(trim(cut_comment(l.value)));
            // Kept sections are written back as they were read: the value before any comment cut.
            if (raw && current.compare(0, sizeof kPrefix - 1, kPrefix) == 0) (*raw)[current][key] = std::string(l.value);
        }
    }
    return true;
}

}  // namespace Preloaded
