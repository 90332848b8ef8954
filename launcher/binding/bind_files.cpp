/*
 * Reads and rewrites text-based binding files as whole lists of lines. A rewrite loads the text
 * with ini_read_whole, splits it with bind_split_lines, changes the list in memory and hands it to
 * bind_write_lines, which stores the joined text in one call. A missing file counts as empty and
 * may be created, while an unreadable one stops the rewrite so that its contents are not replaced.
 * The small string_view helpers supply the matching rules that launcher_ini_kv_write uses to find
 * its section and key. The set of reported paths is the only state kept between calls.
 */
#include "launcher/binding/bind_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "files/atomic_file.h"
#include "files/outside_file.h"

namespace {

constexpr size_t kBindStoreMax = 4u << 20;  // bindings of every device and player fit many times over

// Paths already reported as unreadable, so a failing file is said once, not on every edit.
std::set<std::string> s_unreadable_said;

}  // namespace

const char* bind_store_path(const char* default_name) {
    return g_launcher_keybinds_path && *g_launcher_keybinds_path ? g_launcher_keybinds_path : default_name;
}

int ini_read_whole(const char* path, std::string* out) {
    out->clear();
    if (!path || !*path) return 0;
    std::string why;
    const int r = outside_file_load(path, kBindStoreMax, out, &why);
    // A failed load leaves the text empty, so a caller never sees part of a file.
    if (r < 0) out->clear();
    return r;
}

std::vector<std::string> bind_split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            // The piece after the final newline can still end in "\r", which comes off before the
            // emptiness test. "a\r\nb\r" therefore gives "a" and "b", and a lone "\r" at the end
            // gives no line.
            lines.emplace_back(text, start);
            if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
            if (lines.back().empty()) lines.pop_back();
            break;
        }
        // The nl > start test keeps an empty line from looking at the character before its own
        // start, which at offset 0 would lie outside the text.
        size_t end = nl > start && text[nl - 1] == '\r' ? nl - 1 : nl;
        lines.emplace_back(text, start, end - start);
        start = nl + 1;
    }
    return lines;
}

void bind_report_unreadable(const char* path) {
    if (!s_unreadable_said.insert(path).second) return;
    // The opener's own line says what stands there; a file that opens but fails later is "cannot read".
    std::string why;
    if (std::FILE* f = outside_file_stream(path, kBindStoreMax, &why)) {
        std::fclose(f);
        why = std::string("cannot read ") + path;
    }
    std::fprintf(stderr, "[Keybinds] %s; bindings not saved\n", why.c_str());
}

bool bind_lines_for_rewrite(const char* path, std::vector<std::string>* lines) {
    std::string text;
    int r = ini_read_whole(path, &text);
    if (r < 0) {
        bind_report_unreadable(path);
        return false;
    }
    *lines = bind_split_lines(text);
    return true;
}

int bind_write_lines(const char* path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += '\n';
    }
    if (vantor_atomic_file_store(path, text.data(), text.size())) return 1;
    std::fprintf(stderr, "[Keybinds] cannot write %s; bindings not saved\n", path);
    return 0;
}

bool bind_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view bind_skip_blanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && bind_blank(s[i])) ++i;
    return s.substr(i);
}

std::string_view bind_trim(std::string_view s) {
    auto junk = [](char c) { return bind_blank(c) || c == '\r' || c == '\n'; };
    size_t b = 0, e = s.size();
    while (b < e && junk(s[b])) ++b;
    while (e > b && junk(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool bind_ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool bind_line_assigns(std::string_view line, std::string_view key, bool ci) {
    std::string_view s = bind_skip_blanks(line);
    if (s.size() < key.size()) return false;
    std::string_view head = s.substr(0, key.size());
    if (ci ? !bind_ieq(head, key) : head != key) return false;
    // What follows the key must be blanks and then '=', so a longer key with the same beginning
    // does not match: for key "Turbo", the line "TurboToggle = F1" leaves "Toggle = F1" and is
    // rejected.
    s = bind_skip_blanks(s.substr(key.size()));
    return !s.empty() && s[0] == '=';
}

namespace {

// The section name of a header line ('[' first after blanks), or false.
bool header_name(std::string_view line, std::string_view* name) {
    std::string_view s = bind_skip_blanks(line);
    if (s.empty() || s[0] != '[') return false;
    s.remove_prefix(1);
    // A header without a closing bracket takes the rest of the line as its name. Blanks inside the
    // brackets count as part of the name.
    size_t close = s.find(']');
    *name = close == std::string_view::npos ? s : s.substr(0, close);
    return true;
}

bool has_content(const std::string& line) {
    for (char c : line)
        if (!bind_blank(c)) return true;
    return false;
}

}  // namespace

int launcher_ini_kv_write(const char* path, const char* section, const char* key, const char* value) {
    if (!path || !*path || !section || !key) return 0;
    std::vector<std::string> lines;
    if (!bind_lines_for_rewrite(path, &lines)) return 0;
    char buf[768];
    int n = std::snprintf(buf, sizeof buf, "%s = %s", key, value ? value : "");
    if (n < 0 || size_t(n) >= sizeof buf) return 0;  // refused rather than cut
    const std::string entry(buf);
    const std::string header = std::string("[") + section + "]";

    // lines.size() stands for "section not found". When a section name occurs twice, only the
    // first one is searched and changed.
    size_t open = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (header_name(lines[i], &name) && bind_ieq(name, section)) {
            open = i;
            break;
        }
    }
    if (lines.empty()) {
        lines = {header, entry};
    } else if (open == lines.size()) {
        if (!lines.back().empty()) lines.emplace_back();
        lines.push_back(header);
        lines.push_back(entry);
    } else {
        size_t end = open + 1;
        std::string_view ignored;
        while (end < lines.size() && !header_name(lines[end], &ignored)) ++end;
        size_t hit = end;
        // Active lines are searched before commented ones, so a "#key = ..." standing above a live
        // "key = ..." is left alone and the live line is replaced. In both passes hit == end means
        // nothing has been found yet, and the first match wins.
        for (size_t i = open + 1; i < end && hit == end; ++i) {
            std::string_view s = bind_skip_blanks(lines[i]);
            if (!s.empty() && s[0] != '#' && bind_line_assigns(s, key, true)) hit = i;
        }
        for (size_t i = open + 1; i < end && hit == end; ++i) {
            std::string_view s = bind_skip_blanks(lines[i]);
            if (!s.empty() && s[0] == '#' && bind_line_assigns(s.substr(1), key, true)) hit = i;
        }
        if (hit != end) {
            lines[hit] = entry;
        } else {
            // A new key goes after the section's last line with content, which keeps the blank
            // lines before the next header. With "[A]", "x = 1", "", "[B]" the section ends at 3,
            // at becomes 2, and the entry lands between "x = 1" and the blank line.
            size_t at = open + 1;
            for (size_t i = open + 1; i < end; ++i)
                if (has_content(lines[i])) at = i + 1;
            lines.insert(lines.begin() + long(at), entry);
        }
    }
    return bind_write_lines(path, lines);
}
