// The pad-binding store input.ini over small fixture files: new files, upgrades of older ones,
// value rules, direction healing, remembered pads, names, axis sources and the limits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "launcher/binding/pad_binds.h"
#include "tests/launcher/binding_fixture.h"

namespace {

// Counts matches of what in s, moving on by one character after each, so overlapping matches count
// too: "aa" occurs twice in "aaa".
size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// Gives each test its own input.ini path and short forms for loading the store and reading a
// label. A typical test writes a file, loads it, changes bindings through the vui_pad_binds calls,
// and compares the labels or the text on disk.
class PadBinds : public BindingFiles {
protected:
    void SetUp() override {
        // The base runs first because the path is built from dir_.
        BindingFiles::SetUp();
        use_path(dir_ + "/input.ini");
    }
    PadBindStore* load() { return vui_pad_binds_init(&kPsxPadSpec, path_.c_str()); }
    // The index is the entry's position in the spec, for example 0 for up, 9 for l2 and 15 for
    // select. The text is returned as a std::string because the buffer ends with the call.
    std::string label(const char* key, int index) {
        char out[32];
        vui_pad_binds_label(&kPsxPadSpec, path_.c_str(), key, index, out);
        return out;
    }
};

TEST_F(PadBinds, NewPlayStationFile) {
    ASSERT_NE(load(), nullptr);
    const std::string s = read();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(s.rfind("; RIVAruriv input mapping. PSX buttons are active when any listed\n", 0), 0u) << s;
    EXPECT_NE(s.find("\n\n[controller]\nenabled = true\ndevice = 0\ndeadzone = 3277\n\n[mapping]\n"), std::string::npos) << s;
    // Keys are padded to nine characters before " = ", so "up" is followed by eight spaces in all.
    EXPECT_NE(s.find("[mapping]\nup        = dpup\n"), std::string::npos) << s;
    EXPECT_NE(s.find("rs_right  = rightx+\n"), std::string::npos) << s;
    // The count covers the whole text, so a comment line containing " = " adds to it as well.
    EXPECT_EQ(count(s, " = "), 4u + 24u) << s;  // the [controller] block and the 24 entries
    EXPECT_EQ(s.find("\n[gamepads]\n"), std::string::npos);

    // Unloading makes the next load read the file from disk instead of relying on what is held in
    // memory.
    vui_pad_binds_unload();  // a file it wrote loads without a rewrite
    const std::string before = read();
    load();
    EXPECT_EQ(read(), before);
}

TEST_F(PadBinds, OlderFileGainsTheStickEntries) {
    write("; my comment\n[controller]\nenabled = false\n[mapping]\nup = dpup\ncross = b\n[other]\nx = 1\n");
    load();
    const std::string s = read();
    // The comment, [controller] and the unknown [other] section keep their text, while [mapping]
    // is rebuilt at the end. The user's cross = b survives, and the missing entries are added with
    // their defaults.
    EXPECT_EQ(s.rfind("; my comment\n[controller]\nenabled = false\n[other]\nx = 1\n[mapping]\n", 0), 0u) << s;
    for (const char* line : {"cross     = b\n", "ls_up     = lefty-\n", "rs_right  = rightx+\n"})
        EXPECT_NE(s.find(line), std::string::npos) << line << s;
}

TEST_F(PadBinds, ValueRulesAndHealing) {
    const std::string kPad = "0300aabb";
    struct Case {
        const char* mapping;  // lines of [mapping.0300aabb]
        int index;
        const char* label;
        // Whether loading changes the file. Two directions on one source are healed and saved;
        // swapped directions still have distinct sources, so they stay.
        bool rewritten;
    } cases[] = {
        {"select = Back, x\n", 15, "back", false},          // the first source, lowered
        {"l2 = none\n", 9, "(unbound)", false},
        {"l2 = disabled\n", 9, "(unbound)", false},
        {"up = dpdown\ndown = dpdown\n", 0, "dpup", true},  // healed
        {"up = dpdown\ndown = dpup\n", 0, "dpdown", false},  // a swap is kept
    };
    for (const Case& c : cases) {
        vui_pad_binds_unload();
        // The leading ls_up line keeps the load from treating the file as an older one. Without it
        // the stick upgrade would rewrite the file and hide whether healing did.
        std::string text = "ls_up = lefty-\n[mapping." + kPad + "]\n" + c.mapping;
        write(text);
        load();
        EXPECT_EQ(label(kPad.c_str(), c.index), c.label) << c.mapping;
        EXPECT_EQ(read() != text, c.rewritten) << c.mapping;
    }
    vui_pad_binds_unload();
    write("ls_up = lefty-\n[mapping.pad]\nl2 = none\n");
    load();
    vui_pad_binds_set(&kPsxPadSpec, path_.c_str(), "pad", 0, 1, 11, 0);  // any change writes the whole map
    EXPECT_NE(read().find("[mapping.pad]\ndeadzone  = 10\nname_custom = 0\nup        = dpup\n"), std::string::npos)
        << read();
    // An unbound entry is written as none, not left out, which keeps it distinct from an entry the
    // section does not mention.
    EXPECT_NE(read().find("\nl2        = none\n"), std::string::npos) << read();
}

TEST_F(PadBinds, RememberedPadsAndNames) {
    write("ls_up = lefty-\n[gamepads]\nABCD = Old Pad\n");
    PadBindStore* st = load();
    // The pointer is read again after later calls, so the test relies on remember and save_profile
    // updating this map in place. Nothing reads it after the delete.
    PadDeviceMap* m = find_map(st, "abcd");  // keys are lowered when read
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "Old Pad");
    EXPECT_EQ(m->deadzone, 10);
    EXPECT_EQ(label("abcd", 6), "a");
    // Neither the generic "Gamepad" nor an empty name replaces a known one; a specific name such
    // as "New Pad" does, until the user has set a custom name.
    vui_pad_binds_remember(&kPsxPadSpec, path_.c_str(), "abcd", "Gamepad");
    EXPECT_STREQ(m->name, "Old Pad");
    std::string s = read();
    EXPECT_NE(s.find("[gamepads]\nabcd = Old Pad\n"), std::string::npos) << s;
    EXPECT_NE(s.find("[mapping.abcd]\ndeadzone  = 10\n"), std::string::npos) << s;  // a full section now
    vui_pad_binds_remember(&kPsxPadSpec, path_.c_str(), "abcd", "");
    EXPECT_STREQ(m->name, "Old Pad");
    vui_pad_binds_remember(&kPsxPadSpec, path_.c_str(), "abcd", "New Pad");
    EXPECT_STREQ(m->name, "New Pad");
    vui_pad_binds_save_profile(&kPsxPadSpec, path_.c_str(), "abcd", "Mine", 1, 40);
    vui_pad_binds_remember(&kPsxPadSpec, path_.c_str(), "abcd", "Other");
    EXPECT_STREQ(m->name, "Mine");  // the user's name stays
    s = read();
    EXPECT_NE(s.find("[mapping.abcd]\ndeadzone  = 40\nname_custom = 1\n"), std::string::npos) << s;
    // Removes both the [gamepads] line and the mapping section, as the key must be gone from the
    // whole text.
    vui_pad_binds_delete(&kPsxPadSpec, path_.c_str(), "abcd");
    EXPECT_EQ(read().find("abcd"), std::string::npos) << read();
}

TEST_F(PadBinds, AxisSourcesAndLimits) {
    load();
    // Source kind 2 is an axis and the last argument its direction: negative gives "-", while 0
    // and positive values give "+". Each call replaces the entry's previous source.
    vui_pad_binds_set(&kPsxPadSpec, path_.c_str(), "k", 0, 2, 1, -1);
    EXPECT_EQ(label("k", 0), "lefty-");
    vui_pad_binds_set(&kPsxPadSpec, path_.c_str(), "k", 0, 2, 1, 0);
    EXPECT_EQ(label("k", 0), "lefty+");
    vui_pad_binds_set(&kPsxPadSpec, path_.c_str(), "k", 0, 2, 1, 1);
    EXPECT_EQ(label("k", 0), "lefty+");
    vui_pad_binds_set(&kPsxPadSpec, path_.c_str(), "k", 24, 1, 0, 0);  // beyond the entries: nothing
    vui_pad_binds_set(&kPsxPadSpec, path_.c_str(), "", 0, 1, 0, 0);
    // Only "k" has a section: the calls with entry 24 and with an empty key stored nothing. The
    // dot in the pattern leaves out the plain [mapping] header.
    EXPECT_EQ(count(read(), "\n[mapping."), 1u);

    // Adds d1 to d15 to the existing "k", which fills all 16 places.
    for (int i = 1; i < 16; ++i) vui_pad_binds_set(&kPsxPadSpec, path_.c_str(), std::string("d").append(std::to_string(i)).c_str(), 0, 1, 1, 0);
    const std::string full = read();
    EXPECT_EQ(count(full, "\n[mapping."), 16u);
    vui_pad_binds_set(&kPsxPadSpec, path_.c_str(), "d17", 0, 1, 1, 0);
    vui_pad_binds_remember(&kPsxPadSpec, path_.c_str(), "d17", "Seventeenth");
    EXPECT_EQ(read(), full);  // a 17th device is not stored
    EXPECT_EQ(label("d17", 0), "dpup");  // the default mapping

    char out[1024];
    // The directory part is 1022 characters, and adding "input.ini" makes 1031, too long for the
    // 1024-byte buffer, so the result is empty. The string must outlive the table, which holds its
    // c_str().
    const std::string too_long = "/" + std::string(1020, 'x') + "/k";
    struct Sibling {
        const char* keybinds;
        std::string want;
    } siblings[] = {{nullptr, "input.ini"}, {"keybinds.ini", "input.ini"}, {"/a/b/keybinds.ini", "/a/b/input.ini"},
                    {too_long.c_str(), ""}};
    for (const Sibling& s : siblings) {
        vui_pad_binds_sibling_path(s.keybinds, out);
        EXPECT_EQ(out, s.want);
    }
}

TEST_F(PadBinds, PoolOfFourStores) {
    // Stores are told apart by the spec's address, not its contents: this copy gets a store of its
    // own beside the original.
    static const PadBindSpec extra = kVuiGbaPadSpec;
    int n = 0;
    for (const PadBindSpec* s : {&kPsxPadSpec, &kN64PadSpec, &kVuiGbaPadSpec, &extra})
        EXPECT_NE(vui_pad_binds_init(s, (dir_ + "/p" + std::to_string(n++) + ".ini").c_str()), nullptr);
    static const PadBindSpec fifth = kN64PadSpec;
    testing::internal::CaptureStderr();
    EXPECT_EQ(vui_pad_binds_init(&fifth, path_.c_str()), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[pad_binds] no free store for spec"), std::string::npos);
    // Even without a store, the label call fills the buffer, so callers get readable text.
    char out[32];
    vui_pad_binds_label(&fifth, path_.c_str(), "k", 0, out);
    EXPECT_STREQ(out, "(unbound)");
    // p1.ini belongs to the N64 spec, the second in the loop, since n++ numbers the files from 0.
    const std::string n64 = test_read_file(dir_ + "/p1.ini");
    EXPECT_NE(n64.find("a           = a\n"), std::string::npos) << n64;  // the N64 key column is 11 wide
}

}  // namespace
