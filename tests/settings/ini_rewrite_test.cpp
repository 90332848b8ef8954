// The in-place writer's line rules beyond the settings.ini table of the settings tests: repeated
// keys and sections, the order of new lines and sections, and what counts as a section's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ini_rewrite.h"

namespace {

// Each entry is a section, a key and a complete new line, and the whole resulting text is
// compared, so untouched spacing and line ends count too. Putting device = 3 with its own note
// over "device = 2\t# mine" gives "device = 3\t# mine": the new note is dropped and the old gap
// before the # stays. In "x = 1;not a comment" the semicolon has no space before it, so it belongs
// to the value and is replaced with it.
TEST(IniRewrite, EntriesPutInPlace) {
    const struct {
        const char* name;
        std::string before;
        // Order matters: the entries b/k, a/k, b/j create [b] with k and j first, then [a],
        // because a later entry joins the section an earlier one opened.
        std::vector<SettingsIniEntry> entries;
        // Text that already ends in an empty line gets its new section without a second one, and
        // an empty file gets none at all. With mixed line ends, the added j line takes CRLF from
        // line one while x = 1 keeps its LF.
        std::string after;
    } cases[] = {
        {"every line of a repeated key, in every occurrence of its section",
         "[a]\nk = 1\nk=2\n[b]\nk = 3\n[a]\n  k = 4 ; old\n", {{"a", "k", "k = 9"}},
         "[a]\nk = 9\nk = 9\n[b]\nk = 3\n[a]\nk = 9 ; old\n"},
        {"a replaced line keeps its trailing comment, in place of the entry's own",
         "[video]\nwindow_scale = 4 ; big window\ndevice = 2\t# mine\nx = 1;not a comment\nq = \"a ; b\" ; c\n",
         {{"video", "window_scale", "window_scale = 2"}, {"video", "device", "device = 3        ; 0 none, 1 keyboard"},
          {"video", "x", "x = 2"}, {"video", "q", "q = \"d ; e\""}},
         "[video]\nwindow_scale = 2 ; big window\ndevice = 3\t# mine\nx = 2\nq = \"d ; e\" ; c\n"},
        {"a missing key goes after the last non-empty line of the section's last occurrence",
         "[a]\nx = 1\n\n[b]\ny = 2\n[a]\nz = 3\n; tail\n\n\n[c]\n", {{"a", "k", "k = 1"}, {"a", "j", "j = 2"}},
         "[a]\nx = 1\n\n[b]\ny = 2\n[a]\nz = 3\n; tail\nk = 1\nj = 2\n\n\n[c]\n"},
        {"an empty section takes the line right after its header", "[a]\n\n[b]\n", {{"a", "k", "k = 1"}},
         "[a]\nk = 1\n\n[b]\n"},
        {"keys before any header and commented keys are not the section's", "k = 0\n[a]\n# k = 5\n",
         {{"a", "k", "k = 1"}}, "k = 0\n[a]\n# k = 5\nk = 1\n"},
        {"keys and section names are compared exactly", "[A]\nK = 1\n[a ]\nk = 2\n", {{"a", "k", "k = 3"}},
         "[A]\nK = 1\n[a ]\nk = 2\n\n[a]\nk = 3\n"},
        {"a header without ']' keeps the section", "[a]\n[b\nk = 1\n", {{"a", "k", "k = 2"}},
         "[a]\n[b\nk = 2\n"},
        {"new sections in the order of their first entry, each after an empty line", "x = 1\n\n",
         {{"b", "k", "k = 1"}, {"a", "k", "k = 2"}, {"b", "j", "j = 3"}},
         "x = 1\n\n[b]\nk = 1\nj = 3\n\n[a]\nk = 2\n"},
        {"an empty file", "", {{"a", "k", "k = 1"}}, "[a]\nk = 1\n"},
        {"mixed line ends: new lines follow the first line's", "[a]\r\nx = 1\nk = 0\r\n", {{"a", "k", "k = 1"}, {"a", "j", "j = 1"}},
         "[a]\r\nx = 1\nk = 1\r\nj = 1\r\n"},
        {"no entries: the text as it was", "[a]\r\nodd\rline\n\n", {}, "[a]\r\nodd\rline\n\n"},
        {"a byte-order mark stays first; the header after it counts", "\xEF\xBB\xBF[a]\r\nk = 1\r\n",
         {{"a", "k", "k = 2"}}, "\xEF\xBB\xBF[a]\r\nk = 2\r\n"},
        {"a file of only a byte-order mark", "\xEF\xBB\xBF", {{"a", "k", "k = 1"}}, "\xEF\xBB\xBF[a]\nk = 1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(settings_ini_apply(c.before, c.entries), c.after) << c.name;
}

// The one line reader every INI file goes through: a leading byte order mark is no part of the first
// line (so its section is read), and the line rules of settings_ini_classify hold for each line.
TEST(IniRewrite, ReaderTakesEveryLineByTheSameRules) {
    const struct {
        const char* name;
        std::string text;
        // One element per line, and the final line end opens no further one: "[a]\r\nk = 1\r\n"
        // gives two. The name is the section of a Header or the key of an Assign; the other kinds
        // leave name and value empty. "  key=  v = w  " splits at its first = and loses the outer
        // blanks, giving key and v = w.
        std::vector<SettingsIniLine> lines;
    } cases[] = {
        {"a byte order mark before the first header", "\xEF\xBB\xBF[a]\r\nk = 1\r\n",
         {{SettingsIniKind::Header, "a", {}}, {SettingsIniKind::Assign, "k", "1"}}},
        {"a mark anywhere else is text", "[a]\n\xEF\xBB\xBF[b]\n",
         {{SettingsIniKind::Header, "a", {}}, {SettingsIniKind::Other, {}, {}}}},
        {"comments, blanks, a header with a note after it, a header without ']'",
         "# c\n\n ; d\n[x] ; note\n[y\n  key=  v = w  \nplain\n",
         {{SettingsIniKind::Comment, {}, {}}, {SettingsIniKind::Blank, {}, {}}, {SettingsIniKind::Comment, {}, {}},
          {SettingsIniKind::Header, "x", {}}, {SettingsIniKind::Other, {}, {}},
          {SettingsIniKind::Assign, "key", "v = w"}, {SettingsIniKind::Other, {}, {}}}},
        {"only a mark", "\xEF\xBB\xBF", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SettingsIniLine> got = settings_ini_read(c.text);
        // The loop below runs to the size of got and indexes c.lines with it, so a mismatch has to
        // end the test here; a longer got would read past the end of c.lines.
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.lines[i].kind) << i;
            EXPECT_EQ(got[i].name, c.lines[i].name) << i;
            EXPECT_EQ(got[i].value, c.lines[i].value) << i;
        }
    }
}

}  // namespace
