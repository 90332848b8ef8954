// The moderation list: levels, the file it keeps, and the blocked ids handed to the back end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "launcher/netplay/moderation.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/imgui_frames.h"
#include "tests/support/test_support.h"

namespace {

std::string fresh_list(const char* tag, const std::string& text = std::string(), bool write = false) {
    std::string path = test_make_temp_dir(tag) + "/moderation.ini";
    if (write) test_write_file(path, text);
    vantor_moderation_load(path.c_str());
    return path;
}

std::string body_of(const std::string& path) { return test_read_file(path).substr(561); }

TEST(Moderation, LevelsKeepOneEntryPerAccount) {
    std::string path = fresh_list("mod_levels");
    vantor_moderation_set("acc1", "Ann", 1);
    vantor_moderation_set("acc1", "Ann", 2);
    EXPECT_EQ(g_count, 1);
    EXPECT_EQ(vantor_moderation_level("acc1"), 2);
    EXPECT_EQ(body_of(path), "\n[blocked]\nacc1 = Ann\n");

    vantor_moderation_set("acc1", "", 1);  // an empty name keeps the stored one
    EXPECT_STREQ(g_entries[0].name, "Ann");
    EXPECT_EQ(body_of(path), "\n[ignored]\nacc1 = Ann\n");

    vantor_moderation_set("acc2", "Bo", 2);
    vantor_moderation_set("acc3", "Cy", 1);
    vantor_moderation_set("acc1", "", 0);  // the last entry takes the removed one's place
    ASSERT_EQ(g_count, 2);
    EXPECT_STREQ(g_entries[0].account_id, "acc3");
    EXPECT_EQ(body_of(path), "\n[ignored]\nacc3 = Cy\n\n[blocked]\nacc2 = Bo\n");
    vantor_moderation_set("nobody", "", 0);
    vantor_moderation_set("", "X", 1);
    EXPECT_EQ(g_count, 2);
}

TEST(Moderation, HeaderIsTheFixedText) {
    std::string path = fresh_list("mod_header");
    vantor_moderation_set("a", "b", 1);
    std::string text = test_read_file(path);
    ASSERT_GE(text.size(), 561u);
    EXPECT_EQ(text.rfind("# Players you have chosen not to hear from, or not to meet.\n#\n", 0), 0u);
    EXPECT_EQ(text.substr(0, 561).substr(561 - 68), "# Written by the launcher; safe to edit by hand while it is closed.\n");
}

TEST(Moderation, ReaderRules) {
    std::string long_key(40, 'k');
    fresh_list("mod_read",
               "  # comment\n; also\nbefore = dropped\n[ignored]\n  idA =  Alice \t\r\nbareid\n" + long_key +
                   " = too long\n=noname\n[Ignored]\nidB = dropped\n[blocked]\nidC = " + std::string(80, 'n') +
                   "\n[other]\nidD = x\n",
               true);
    ASSERT_EQ(g_count, 3);
    EXPECT_STREQ(g_entries[0].account_id, "idA");
    EXPECT_STREQ(g_entries[0].name, "Alice");
    EXPECT_STREQ(g_entries[1].account_id, "bareid");
    EXPECT_STREQ(g_entries[1].name, "");
    EXPECT_EQ(g_entries[1].level, 1);
    EXPECT_STREQ(g_entries[2].account_id, "idC");
    EXPECT_EQ(std::string(g_entries[2].name), std::string(63, 'n'));
    EXPECT_EQ(g_entries[2].level, 2);
    EXPECT_TRUE(g_loaded);

    fresh_list("mod_missing");  // a missing file is an empty list that can still be saved
    EXPECT_EQ(g_count, 0);
    EXPECT_EQ(vantor_moderation_save(), 1);
}

// Names are cut to the 63-byte field at a character boundary, on load and on rename, and never
// reach the entry after them.
TEST(Moderation, LongNamesAreCutAtACharacterBoundary) {
    const std::string e_acute = "\xC3\xA9";  // two bytes
    struct Case {
        std::string name;
        std::string kept;
    };
    const Case cases[] = {
        {std::string(255, 'n'), std::string(63, 'n')},
        {std::string(62, 'a') + e_acute, std::string(62, 'a')},  // the character would straddle the end
        {std::string(61, 'a') + e_acute + "z", std::string(61, 'a') + e_acute},
        {std::string(300, 'x') + "\n", std::string(63, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        std::string path = fresh_list("mod_long", "[blocked]\nfirst = " + c.name + "\nsecond = Bo\n", true);
        ASSERT_EQ(g_count, 2);
        EXPECT_EQ(std::string(g_entries[0].name), c.kept);
        EXPECT_STREQ(g_entries[1].account_id, "second");
        EXPECT_STREQ(g_entries[1].name, "Bo");
        EXPECT_EQ(g_entries[1].level, 2);

        vantor_moderation_set("first", "Ann", 2);
        vantor_moderation_set("first", (c.name + c.name).c_str(), 1);  // a rename
        EXPECT_EQ(std::string(g_entries[0].name), c.kept);
        EXPECT_STREQ(g_entries[1].account_id, "second");
        EXPECT_EQ(g_entries[1].level, 2);
        EXPECT_EQ(body_of(path), "\n[ignored]\nfirst = " + c.kept + "\n\n[blocked]\nsecond = Bo\n");
    }
}

TEST(Moderation, AnIdListedTwiceIsOneEntryWhereItsLastLinePutsIt) {
    std::string path = fresh_list("mod_twice",
                                  "[ignored]\nx = Old\ny = Y\n[blocked]\nx = New\nz = Z\n[ignored]\nz = Z2\n", true);
    ASSERT_EQ(g_count, 3);
    EXPECT_EQ(vantor_moderation_level("x"), 2);
    EXPECT_EQ(vantor_moderation_level("z"), 1);
    EXPECT_STREQ(g_entries[0].account_id, "y");  // the file's order, each id at its last line
    EXPECT_STREQ(g_entries[1].account_id, "x");
    EXPECT_STREQ(g_entries[1].name, "New");
    EXPECT_STREQ(g_entries[2].name, "Z2");
    vantor_moderation_set("x", "", 0);
    EXPECT_EQ(vantor_moderation_level("x"), 0) << "no second entry is left behind";
    EXPECT_EQ(body_of(path), "\n[ignored]\ny = Y\nz = Z2\n");
}

TEST(Moderation, AFileOverTheCapacityKeepsItsFirstEntriesAndSaysSo) {
    std::string text = "[blocked]\n";
    for (int i = 0; i < kModerationCapacity + 9; ++i) text += "id" + std::to_string(i) + " = n\n";
    text += "id3 = moved\n";  // a repeat moves the entry and takes no new room
    const std::string path = test_make_temp_dir("mod_full") + "/moderation.ini";
    test_write_file(path, text);
    testing::internal::CaptureStderr();
    vantor_moderation_load(path.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[netplay] moderation.ini: kept the first 512 entries, skipped 9 more\n");
    ASSERT_EQ(g_count, kModerationCapacity);
    EXPECT_STREQ(g_entries[0].account_id, "id0");
    EXPECT_STREQ(g_entries[kModerationCapacity - 1].account_id, "id3");
    EXPECT_EQ(vantor_moderation_level("id512"), 0);
    EXPECT_EQ(vantor_moderation_level("id511"), 2);
}

TEST(Moderation, AFolderOrFifoIsNotReadAsTheList) {
    const std::string dir = test_make_temp_dir("mod_fifo");
    const std::string fifo = dir + "/fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir}) {
        testing::internal::CaptureStderr();
        vantor_moderation_load(path.c_str());  // returns at once, never waits for a writer
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_count, 0);
        EXPECT_NE(err.find(path + (path == dir ? " is a directory" : " is not a regular file")), std::string::npos)
            << err;
    }
}

TEST(Moderation, NamesAndIdsCannotForgeLines) {
    std::string path = fresh_list("mod_forge");
    vantor_moderation_set("acc1", "x\n[blocked]\nV = y", 1);
    vantor_moderation_set("bad id\n", "n", 2);
    vantor_moderation_set("a=b", "n", 2);
    EXPECT_EQ(g_count, 1);
    vantor_moderation_load(path.c_str());
    ASSERT_EQ(g_count, 1);
    EXPECT_STREQ(g_entries[0].account_id, "acc1");
    EXPECT_EQ(g_entries[0].level, 1);
    EXPECT_STREQ(g_entries[0].name, "x[blocked]V = y");
}

TEST(Moderation, FailedSaveIsReported) {
    std::string dir = test_make_temp_dir("mod_fail");
    vantor_moderation_load((dir + "/no/such/folder/moderation.ini").c_str());
    testing::internal::CaptureStderr();
    vantor_moderation_set("acc1", "Ann", 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[netplay] moderation.ini not saved: "), std::string::npos) << err;
    EXPECT_EQ(vantor_moderation_level("acc1"), 1);  // the list stays changed
}

TEST(Moderation, BlockedIdsGoOncePerConnection) {
    fresh_list("mod_push");
    std::unique_ptr<LauncherModel> m(new LauncherModel());
    FakeNetplay np;
    np.with_connection();
    np.attach(m.get());
    np.connected = 1;
    np_push_blocks(m.get());
    np_push_blocks(m.get());
    EXPECT_EQ(np.log, (std::vector<std::string>{"set_blocked_accounts "}));
    vantor_moderation_set("b1", "B", 2);
    vantor_moderation_set("i1", "I", 1);
    vantor_moderation_set("b2", "B", 2);
    np_push_blocks(m.get());
    EXPECT_EQ(np.log.back(), "set_blocked_accounts b1;b2");
    np.connected = 0;
    np_push_blocks(m.get());
    np.connected = 1;
    np_push_blocks(m.get());
    np_push_blocks(m.get());
    EXPECT_EQ(np.calls("set_blocked_accounts"), 3);
    m->host.netplay_enabled = 0;
    np_push_blocks(m.get());
    EXPECT_EQ(np.calls("set_blocked_accounts"), 3);
}

TEST(Moderation, BlockedTextStopsAtTheFirstIdThatDoesNotFit) {
    fresh_list("mod_many");
    std::unique_ptr<LauncherModel> m(new LauncherModel());
    FakeNetplay np;
    np.with_connection();
    np.attach(m.get());
    np.connected = 1;
    // 270 ids of 39 characters: 40 bytes each with the separator, so 262 fit in 10,495 characters.
    for (int i = 0; i < 270; ++i) {
        char id[40];
        std::snprintf(id, sizeof id, "%039d", i);
        vantor_moderation_set(id, "", 2);
    }
    vantor_moderation_set("short", "", 2);
    np_push_blocks(m.get());
    const std::string& sent = np.log.back();
    std::string ids = sent.substr(std::string("set_blocked_accounts ").size());
    EXPECT_LE(ids.size(), 10495u);
    EXPECT_EQ(ids.size(), 262u * 40 - 1);
    EXPECT_EQ(ids.find("short"), std::string::npos);  // later ids are left out too
}

bool s_flag_drawn = false;
std::string s_flag_text;
bool fake_flag(const char* text) {
    s_flag_text = text;
    s_flag_drawn = true;
    ImGui::TextUnformatted("F");
    return true;
}

TEST(Moderation, CountryFlags) {
    ImGuiFrames ui;
    std::string plain_us, plain_none = ui.frame([] {});
    struct Case {
        const char* code;
        bool drawn;
    };
    g_np_flag_drawer = fake_flag;
    for (const Case& c : {Case{"us", true}, Case{"US", true}, Case{"u1", false}, Case{"u", false},
                          Case{"usa", false}, Case{"", false}}) {
        SCOPED_TRACE(c.code);
        s_flag_drawn = false;
        s_flag_text.clear();
        ui.frame([&] { np_draw_country_flag(&ui.theme, c.code); });
        EXPECT_EQ(s_flag_drawn, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(s_flag_text, "\U0001F1FA\U0001F1F8");
        }
    }
    g_np_flag_drawer = nullptr;
    std::string none = ui.frame([&] { np_draw_country_flag(&ui.theme, "u1"); });
    std::string text = ui.frame([&] { np_draw_country_flag(&ui.theme, "us"); });
    std::string literal = ui.frame([&] { ImGui::TextUnformatted("[US]"); });
    EXPECT_EQ(none, plain_none);
    EXPECT_NE(text, plain_none);
    EXPECT_EQ(text.size(), literal.size());
}

}  // namespace
