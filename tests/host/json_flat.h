// A strict reader for one flat JSON object of strings, numbers and booleans: enough to check that a
// report line parses and to read its fields.
#pragma once
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

// Reads one object in a single pass: the index i moves forward over space, key, colon and value,
// and each pair lands in both maps under the same key. A syntax error returns early with ok still
// false and the pairs read so far left in the maps, so check ok before using them. Nested values,
// escapes and repeated keys are refused.
struct FlatJson {
    std::map<std::string, std::string> fields;  // raw value text; strings without their quotes
    std::map<std::string, char> kinds;          // 's' string, 'n' number, 'b' boolean
    bool ok = false;
};

inline FlatJson parse_flat_json(const std::string& text) {
    FlatJson j;
    size_t i = 0;
    auto ws = [&] { while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i; };
    auto str = [&](std::string* out) {
        if (i >= text.size() || text[i] != '"') return false;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' || static_cast<unsigned char>(text[i]) < 0x20) return false;
            out->push_back(text[i]);
        }
        // The comparison uses i before the increment: at a closing quote it is true and i steps
        // past the quote, while at the end of the text it is false.
        return i++ < text.size();
    };
    ws();
    if (i >= text.size() || text[i++] != '{') return j;
    for (;;) {
        ws();
        std::string key, value;
        if (!str(&key) || j.fields.count(key)) return j;
        ws();
        if (i >= text.size() || text[i++] != ':') return j;
        ws();
        char kind;
        if (i < text.size() && text[i] == '"') {
            if (!str(&value)) return j;
            kind = 's';
        } else if (!text.compare(i, 4, "true") || !text.compare(i, 5, "false")) {
            value = text[i] == 't' ? "true" : "false";
            i += value.size();
            kind = 'b';
        } else {
            const char* start = text.c_str() + i;
            char* end = nullptr;
            std::strtod(start, &end);
            // strtod accepts a leading '+' or '.', which JSON does not, so both are refused by
            // hand.
            if (end == start || *start == '+' || *start == '.') return j;
            value.assign(start, static_cast<size_t>(end - start));
            i += value.size();
            kind = 'n';
        }
        j.fields[key] = value;
        j.kinds[key] = kind;
        ws();
        if (i < text.size() && text[i] == ',') {
            ++i;
            continue;
        }
        if (i >= text.size() || text[i++] != '}') return j;
        ws();
        j.ok = i == text.size();
        return j;
    }
}
