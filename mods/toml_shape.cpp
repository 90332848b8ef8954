#include "mods/toml_shape.h"

namespace VantorMod {

namespace {

constexpr int kNestingMax = 64;  // arrays and inline tables within one another

struct Walk {
    std::string_view t;
    size_t i = 0;
    size_t line = 1;
    std::string why;

    bool at_end() const { return i >= t.size(); }
    char peek(size_t ahead = 0) const { return i + ahead < t.size() ? t[i + ahead] : '\0'; }
    bool starts(std::string_view s) const { return t.substr(i, s.size()) == s; }

    bool fail(const char* what) {
        if (why.empty()) why = std::string(what) + " on line " + std::to_string(line);
        return false;
    }

    void blanks() {
        while (peek() == ' ' || peek() == '\t') ++i;
    }

    bool newline() {
        if (peek() == '\n') {
            ++i;
        } else if (peek() == '\r' && peek(1) == '\n') {
            i += 2;
        } else {
            return false;
        }
        ++line;
        return true;
    }

    // A comment runs to the end of its line; what it holds is the parser's to check.
    void comment() {
        if (peek() != '#') return;
        while (!at_end() && peek() != '\n') ++i;
    }

    // Blanks, an optional comment, then the end of the line or of the text.
    bool line_end() {
        blanks();
        comment();
        if (at_end() || newline()) return true;
        return fail("unexpected text after a value");
    }

    // Blanks, comments and line breaks, as between the elements of an array.
    void gaps() {
        for (;;) {
            blanks();
            comment();
            if (!newline()) return;
        }
    }

    // A string in any of its four forms, opened at i.
    bool string() {
        const char quote = peek();
        const bool multi = starts(std::string(3, quote));
        i += multi ? 3 : 1;
        while (!at_end()) {
            const char c = peek();
            if (c == '\n') {
                if (!multi) return fail("a string that does not close");
                ++line;
            } else if (c == '\\' && quote == '"') {
                if (multi && !escape_in_multi_line()) return false;
                if (!multi && peek(1) == '\n') return fail("a string that does not close");
                if (!multi) i += 2;
                continue;
            } else if (c == quote && (!multi || starts(std::string(3, quote)))) {
                i += multi ? 3 : 1;
                // Up to two more quotes just inside the closing three belong to the string.
                for (int extra = 0; multi && extra < 2 && peek() == quote; ++extra) ++i;
                return true;
            }
            ++i;
        }
        return fail("a string that does not close");
    }

    // toml++ asks its whitespace table about the character after a backslash of a multi-line string,
    // and after the blanks that a line-ending backslash trims; that table is not safe above 0x7F.
    bool escape_in_multi_line() {
        ++i;
        const bool line_ending = peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n';
        if (line_ending) {
            do blanks();
            while (newline());
        }
        if (static_cast<unsigned char>(peek()) >= 0x80) return fail("a character the parser cannot take after a backslash");
        if (!line_ending) ++i;
        return true;
    }

    static bool bare_key_char(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    }

    // One key: bare or quoted parts joined by dots.
    bool key() {
        for (;;) {
            blanks();
            if (peek() == '"' || peek() == '\'') {
                if (starts("\"\"\"") || starts("'''")) return fail("a multi-line string as a key");
                if (!string()) return false;
            } else if (bare_key_char(peek())) {
                while (bare_key_char(peek())) ++i;
            } else {
                return fail("a key expected");
            }
            blanks();
            if (peek() != '.') return true;
            ++i;
        }
    }

    static bool decimal(char c) { return c >= '0' && c <= '9'; }
    static bool hex(char c) { return decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    static bool octal(char c) { return c >= '0' && c <= '7'; }
    static bool binary(char c) { return c == '0' || c == '1'; }

    // Digits of a class at k, single underscores only between two of them.
    static bool digits(std::string_view s, size_t& k, bool (*of)(char)) {
        if (k >= s.size() || !of(s[k])) return false;
        for (++k; k < s.size(); ++k) {
            if (s[k] == '_' && k + 1 < s.size() && of(s[k + 1])) ++k;
            else if (!of(s[k])) break;
        }
        return true;
    }

    static bool fixed(std::string_view s, size_t& k, size_t n) {
        for (size_t e = k + n; k < e; ++k)
            if (k >= s.size() || !decimal(s[k])) return false;
        return true;
    }

    static bool number(std::string_view s) {
        if (s == "true" || s == "false") return true;
        size_t k = s[0] == '+' || s[0] == '-' ? 1 : 0;
        if (s.substr(k) == "inf" || s.substr(k) == "nan") return true;
        if (k == 0 && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
            k = 2;
            return digits(s, k, s[1] == 'x' ? hex : s[1] == 'o' ? octal : binary) && k == s.size();
        }
        if (k < s.size() && s[k] == '0') ++k;  // a leading zero stands alone
        else if (!digits(s, k, decimal)) return false;
        if (k < s.size() && s[k] == '.' && !digits(s, ++k, decimal)) return false;
        if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
            ++k;
            if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
            if (!digits(s, k, decimal)) return false;
        }
        return k == s.size();
    }

    // HH:MM:SS with an optional fraction.
    static bool time_of_day(std::string_view s, size_t& k) {
        if (!fixed(s, k, 2) || k >= s.size() || s[k++] != ':' || !fixed(s, k, 2) || k >= s.size() || s[k++] != ':' ||
            !fixed(s, k, 2))
            return false;
        if (k >= s.size() || s[k] != '.') return true;
        const size_t first = ++k;
        while (k < s.size() && decimal(s[k])) ++k;
        return k > first;
    }

    static bool date_time(std::string_view s) {
        size_t k = 0;
        if (s.size() >= 3 && s[2] == ':') return time_of_day(s, k) && k == s.size();
        if (!fixed(s, k, 4) || k >= s.size() || s[k++] != '-' || !fixed(s, k, 2) || k >= s.size() || s[k++] != '-' ||
            !fixed(s, k, 2))
            return false;
        if (k == s.size()) return true;
        if (s[k] != 'T' && s[k] != 't' && s[k] != ' ') return false;
        if (!time_of_day(s, ++k)) return false;
        if (k < s.size() && (s[k] == 'Z' || s[k] == 'z')) return ++k == s.size();
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
            ++k;
            return fixed(s, k, 2) && k < s.size() && s[k++] == ':' && fixed(s, k, 2) && k == s.size();
        }
        return k == s.size();
    }

    static bool scalar_char(char c) { return bare_key_char(c) || c == '+' || c == '.' || c == ':'; }

    // A number, boolean or date-time in TOML's own forms; the parser assumes those of what it reads.
    bool scalar() {
        const size_t start = i;
        for (;;) {
            while (scalar_char(peek())) ++i;
            // A date and a time may be joined by one space: 1979-05-27 07:32:00.
            const std::string_view run = t.substr(start, i - start);
            if (peek() == ' ' && run.size() == 10 && run[4] == '-' && run[7] == '-' && decimal(peek(1))) {
                ++i;
                continue;
            }
            if (run.empty() || !(number(run) || date_time(run))) return fail("a value expected");
            return true;
        }
    }

    bool value(int depth) {
        if (depth > kNestingMax) return fail("values nested too deeply");
        const char c = peek();
        if (c == '"' || c == '\'') return string();
        if (c == '[') {
            ++i;
            gaps();
            while (peek() != ']') {
                if (!value(depth + 1)) return false;
                gaps();
                if (peek() != ',') break;
                ++i;
                gaps();
            }
            if (peek() != ']') return fail("an array that does not close");
            ++i;
            return true;
        }
        if (c == '{') {
            ++i;
            blanks();
            if (peek() == '}') {
                ++i;
                return true;
            }
            for (;;) {
                if (!key_value(depth + 1)) return false;
                blanks();
                if (peek() != ',') break;
                ++i;
            }
            if (peek() != '}') return fail("an inline table that does not close");
            ++i;
            return true;
        }
        return scalar();
    }

    bool key_value(int depth) {
        if (!key()) return false;
        if (peek() != '=') return fail("'=' expected after a key");
        ++i;
        blanks();
        return value(depth);
    }

    bool header() {
        const bool array = starts("[[");
        i += array ? 2 : 1;
        if (!key()) return false;
        if (!starts(array ? "]]" : "]")) return fail("a table header that does not close");
        i += array ? 2 : 1;
        return true;
    }

    bool document() {
        if (starts("\xEF\xBB\xBF")) i = 3;  // a byte order mark, which the parser skips
        while (!at_end()) {
            blanks();
            if (newline()) continue;
            if (peek() == '#') {
                comment();
                continue;
            }
            if (at_end()) break;
            if (!(peek() == '[' ? header() : key_value(0)) || !line_end()) return false;
        }
        return true;
    }
};

}  // namespace

std::string toml_shape_refusal(std::string_view text) {
    Walk w;
    w.t = text;
    w.document();
    return w.why;
}

}  // namespace VantorMod
