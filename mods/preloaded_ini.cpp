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

// The line up to the first "#" or ";" outside a quoted string: a basic string ("...", backslash
// escapes) anywhere, a literal string ('...') only as the whole value, so an apostrophe in plain text
// still ends at its comment.
std::string_view cut_comment(std::string_view line) {
    char quote = 0;
    char last = 0;  // the last byte outside blanks before this one
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == '"' && c == '\\') {
            ++i;
        } else if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || (c == '\'' && last == '=')) {
            quote = c;
        } else if (c == '#' || c == ';') {
            return line.substr(0, i);
        }
        if (c != ' ' && c != '\t') last = c;
    }
    return line;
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
    text.erase(0, text.size() - settings_ini_body(text).size());
    std::string current;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        const std::string cut = trim(cut_comment(line));
        if (cut.size() >= 2 && cut.front() == '[' && cut.back() == ']') {
            current = cut.substr(1, cut.size() - 2);
            continue;
        }
        const size_t eq = cut.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(std::string_view(cut).substr(0, eq));
        decoded[current][key] = decode(trim(std::string_view(cut).substr(eq + 1)));
        // Kept sections are written back as they were read: the value before any comment cut.
        if (raw && current.compare(0, sizeof kPrefix - 1, kPrefix) == 0)
            (*raw)[current][key] = trim(std::string_view(line).substr(line.find('=') + 1));
    }
    return true;
}

}  // namespace Preloaded
