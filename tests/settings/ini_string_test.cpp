// The strict decoder of settings.ini's quoted values: the string forms it takes, the escapes, UTF-8
// checks and anything after the closing quote.
#include <gtest/gtest.h>

#include <string>

#include "settings/ini_string.h"

namespace {

TEST(IniString, DecodesTheFilesStringForms) {
    const struct {
        std::string text, value;
    } cases[] = {
        {"\"plain\"", "plain"},
        {"\"\"", ""},
        {"\"a\\\"b\\\\c\"", "a\"b\\c"},
        {"\"\\t\\n\\r\\b\\f\"", "\t\n\r\b\f"},
        {"\"tab\tinside\"", "tab\tinside"},
        {"\"\\u00e9\\u20AC\"", "\xC3\xA9\xE2\x82\xAC"},
        {"\"\\U0001F600\"", "\xF0\x9F\x98\x80"},
        {"\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"'C:\\path\\n'", "C:\\path\\n"},  // a literal string has no escapes
        {"'say \"hi\"'", "say \"hi\""},
        {"\"it's\"", "it's"},
    };
    for (const auto& c : cases) {
        std::string out = "unset";
        EXPECT_TRUE(settings_ini_decode_string(c.text, &out)) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

TEST(IniString, RefusesEverythingElse) {
    const std::string cases[] = {
        "\"x\"\xC3\xA9",            // a character after the closing quote
        "\"x\" y",                  // more text after it
        "'x'junk",
        "\"\"\"x\"\"\"",            // the multi-line form
        "\"unterminated",
        "\"",
        "'",
        "",
        "plain",                    // not quoted at all
        "\"bad \\q escape\"",
        "\"\\",                     // an escape at the end
        "\"\\u12\"",                // short \u
        "\"\\u12G4\"",
        "\"\\uD800\"",              // a surrogate
        "\"\\U00110000\"",          // past U+10FFFF
        "\"\xC3\"",                 // a cut sequence
        "\"\xC0\xAF\"",             // an overlong form
        "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"",         // a surrogate in UTF-8
        "\"\xF4\x90\x80\x80\"",     // past U+10FFFF in UTF-8
        "\"\x80\"",                 // a lone continuation byte
        "\"\xFF\"",
        std::string("\"a\0b\"", 5), // control bytes
        "\"a\x01" "b\"",
        "'a\x7F'",
        "'new\nline'",
    };
    for (const std::string& text : cases) {
        std::string out = "unset";
        EXPECT_FALSE(settings_ini_decode_string(text, &out)) << text;
        EXPECT_EQ(out, "unset") << text;
    }
}

TEST(IniString, QuotedValuesDecodeBack) {
    const std::string values[] = {"", "a\"b\\c", "tab\there", std::string("ctl\x01\x1F\x7F", 6),
                                  std::string("nul\0in", 6), "caf\xC3\xA9"};
    for (const std::string& value : values) {
        const std::string q = settings_ini_quote(value);
        std::string out;
        ASSERT_TRUE(settings_ini_decode_string(q, &out)) << q;
        EXPECT_EQ(out, value) << q;
    }
    EXPECT_EQ(settings_ini_quote("a\"b\\c"), "\"a\\\"b\\\\c\"");
}

}  // namespace
