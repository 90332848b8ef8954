// The string forms of settings.ini values: basic strings ("..." with backslash escapes) and literal
// strings ('...'), as TOML writes them on one line. Decoding is strict: the text must be exactly one
// string, its bytes valid UTF-8 without control characters, every escape one of the known ones.
#pragma once
#include <string>
#include <string_view>

// The value of one quoted string; false (out unchanged) when text is anything else, including a
// string followed by more text.
bool settings_ini_decode_string(std::string_view text, std::string* out);
// The basic-string form of value: backslash and double quote escaped, control bytes as \u escapes,
// so the decoder gives value back whenever value is UTF-8.
std::string settings_ini_quote(std::string_view value);
