#include "settings/ini_rewrite.h"

#include <map>
#include <utility>

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && (blank(s[e - 1]) || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

struct Piece {
    std::string_view content;  // without its line end
    std::string_view end;      // "\n", "\r\n" or "" for a last line without one
};

std::vector<Piece> split(std::string_view text) {
    std::vector<Piece> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            out.push_back({text.substr(start), {}});
            break;
        }
        const bool cr = nl > start && text[nl - 1] == '\r';
        out.push_back({text.substr(start, nl - start - (cr ? 1 : 0)), text.substr(nl - (cr ? 1 : 0), cr ? 2 : 1)});
        start = nl + 1;
    }
    return out;
}

// Where an assignment's trailing comment starts: the blanks before a ';' or '#' that follows a blank
// after the value (past a quoted string's closing quote), or npos for a line without one.
size_t comment_start(std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::string_view::npos;
    size_t i = eq + 1;
    while (i < line.size() && blank(line[i])) ++i;
    if (i < line.size() && line[i] == '"')
        for (++i; i < line.size() && line[i] != '"'; ++i) i += line[i] == '\\';
    for (size_t at = i + 1; at < line.size(); ++at) {
        if ((line[at] != ';' && line[at] != '#') || !blank(line[at - 1])) continue;
        size_t b = at;
        while (b > eq + 1 && blank(line[b - 1])) --b;
        return b;
    }
    return std::string_view::npos;
}

// The writer's line for a line it replaces: the old line's trailing comment, when it has one, in
// place of the new line's own.
std::string with_comment_of(std::string_view old_line, const std::string& line) {
    const size_t old_at = comment_start(old_line);
    if (old_at == std::string_view::npos) return line;
    std::string out(line.substr(0, comment_start(line)));
    while (!out.empty() && blank(out.back())) out.pop_back();
    out += old_line.substr(old_at);
    return out;
}

}  // namespace

SettingsIniLine settings_ini_classify(std::string_view line) {
    const std::string_view s = trim(line);
    if (s.empty()) return {SettingsIniKind::Blank, {}, {}};
    if (s[0] == '#' || s[0] == ';') return {SettingsIniKind::Comment, {}, {}};
    if (s[0] == '[') {
        const size_t close = s.find(']');
        if (close == std::string_view::npos) return {SettingsIniKind::Other, {}, {}};
        return {SettingsIniKind::Header, s.substr(1, close - 1), {}};
    }
    const size_t eq = s.find('=');
    if (eq == std::string_view::npos) return {SettingsIniKind::Other, {}, {}};
    return {SettingsIniKind::Assign, trim(s.substr(0, eq)), trim(s.substr(eq + 1))};
}

std::string_view settings_ini_body(std::string_view text) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    return text.substr(0, kBom.size()) == kBom ? text.substr(kBom.size()) : text;
}

std::vector<std::string_view> settings_ini_lines(std::string_view text) {
    std::vector<std::string_view> out;
    for (const Piece& p : split(settings_ini_body(text)))
        if (!p.end.empty() || !p.content.empty()) out.push_back(p.content);
    return out;
}

std::string settings_ini_apply(std::string_view file, const std::vector<SettingsIniEntry>& entries) {
    const std::string_view text = settings_ini_body(file);
    const std::vector<Piece> pieces = split(text);
    const std::string eol = !pieces.empty() && pieces[0].end == "\r\n" ? "\r\n" : "\n";

    std::map<std::pair<std::string_view, std::string_view>, const SettingsIniEntry*> wanted;
    for (const SettingsIniEntry& e : entries) wanted[{e.section, e.key}] = &e;

    std::vector<const std::string*> replaced(pieces.size(), nullptr);
    std::map<std::string_view, size_t> last_line;  // of each section's last occurrence: its last non-empty line
    std::map<const SettingsIniEntry*, bool> placed;
    std::string_view section;
    bool in_section = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const SettingsIniLine l = settings_ini_classify(pieces[i].content);
        if (l.kind == SettingsIniKind::Header) {
            section = l.name;
            in_section = true;
        } else if (l.kind == SettingsIniKind::Assign && in_section) {
            const auto hit = wanted.find({section, l.name});
            if (hit != wanted.end()) {
                replaced[i] = &hit->second->line;
                placed[hit->second] = true;
            }
        }
        if (in_section && l.kind != SettingsIniKind::Blank) last_line[section] = i;
    }

    std::vector<std::vector<const std::string*>> after(pieces.size());
    std::vector<std::pair<std::string_view, std::vector<const std::string*>>> fresh;  // new sections, in order
    for (const SettingsIniEntry& e : entries) {
        if (placed.count(&e)) continue;
        const auto at = last_line.find(e.section);
        if (at != last_line.end()) {
            after[at->second].push_back(&e.line);
            continue;
        }
        auto it = fresh.begin();
        while (it != fresh.end() && it->first != e.section) ++it;
        if (it == fresh.end()) it = fresh.insert(fresh.end(), {e.section, {}});
        it->second.push_back(&e.line);
    }

    std::string out(file.substr(0, file.size() - text.size()));  // the byte-order mark, when there is one
    out.reserve(file.size() + 64 * entries.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (replaced[i]) out += with_comment_of(pieces[i].content, *replaced[i]);
        else out += pieces[i].content;
        // A last line without its end gains one when lines follow it.
        const bool more = !after[i].empty() || (i + 1 == pieces.size() && !fresh.empty());
        out += pieces[i].end.empty() && more ? std::string_view(eol) : pieces[i].end;
        for (const std::string* line : after[i]) (out += *line) += eol;
    }
    bool gap = pieces.empty() || settings_ini_classify(pieces.back().content).kind == SettingsIniKind::Blank;
    for (const auto& [name, lines] : fresh) {
        if (!gap) out += eol;
        gap = false;
        out += '[';
        out += name;
        out += ']';
        out += eol;
        for (const std::string* line : lines) (out += *line) += eol;
    }
    return out;
}

std::string settings_ini_compose(std::string_view header, const std::vector<SettingsIniEntry>& entries) {
    std::string out(header);
    for (size_t i = 0; i < entries.size();) {
        const std::string& name = entries[i].section;
        ((out += '[') += name) += "]\n";
        for (; i < entries.size() && entries[i].section == name; ++i) (out += entries[i].line) += '\n';
        out += '\n';
    }
    return out;
}

std::vector<SettingsIniLine> settings_ini_read(std::string_view text) {
    std::vector<SettingsIniLine> out;
    for (std::string_view raw : settings_ini_lines(text)) out.push_back(settings_ini_classify(raw));
    return out;
}
