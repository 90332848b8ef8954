#include "settings/ini_string.h"

#include <cstdint>
#include <cstdio>

namespace {

bool is_control(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

// Length of the well-formed UTF-8 sequence at s[i] (shortest form, no surrogates, at most
// U+10FFFF), or 0.
size_t utf8_length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c == 0xED) n = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c == 0xF4) n = 4, hi = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    }
    return n;
}

void append_utf8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out += static_cast<char>(0xC0 | (cp >> 6));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += static_cast<char>(0xE0 | (cp >> 12));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (cp >> 18));
        *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// \uXXXX or \UXXXXXXXX at s[i] (i at the 'u' or 'U'); advances i past it.
bool unicode_escape(std::string_view s, size_t& i, std::string* out) {
    const size_t digits = s[i] == 'u' ? 4 : 8;
    if (i + digits >= s.size()) return false;
    uint32_t cp = 0;
    for (size_t k = 1; k <= digits; ++k) {
        const char c = s[i + k];
        uint32_t d;
        if (c >= '0' && c <= '9') d = uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f') d = uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = uint32_t(c - 'A' + 10);
        else return false;
        cp = cp << 4 | d;
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    append_utf8(cp, out);
    i += digits + 1;
    return true;
}

}  // namespace

bool settings_ini_decode_string(std::string_view text, std::string* out) {
    if (text.size() < 2 || (text[0] != '"' && text[0] != '\'')) return false;
    const char quote = text[0];
    std::string value;
    size_t i = 1;
    while (i < text.size() && text[i] != quote) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (is_control(c)) return false;
        if (c == '\\' && quote == '"') {
            if (++i >= text.size()) return false;
            switch (text[i]) {
            case 'b': value += '\b'; break;
            case 't': value += '\t'; break;
            case 'n': value += '\n'; break;
            case 'f': value += '\f'; break;
            case 'r': value += '\r'; break;
            case '"': value += '"'; break;
            case '\\': value += '\\'; break;
            case 'u':
            case 'U':
                if (!unicode_escape(text, i, &value)) return false;
                continue;
            default: return false;
            }
            ++i;
            continue;
        }
        const size_t n = utf8_length(text, i);
        if (n == 0) return false;
        value.append(text.substr(i, n));
        i += n;
    }
    // Exactly one string: its closing quote is the last byte.
    if (i != text.size() - 1) return false;
    *out = std::move(value);
    return true;
}

std::string settings_ini_quote(std::string_view value) {
    std::string q = "\"";
    for (char c : value) {
        if (is_control(static_cast<unsigned char>(c))) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            q += esc;
            continue;
        }
        if (c == '\\' || c == '"') q += '\\';
        q += c;
    }
    return q + '"';
}
