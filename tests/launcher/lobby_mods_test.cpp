// The lobby's mod popups, its ROM pick and the match settings block, drawn in headless frames over
// a fake netplay back end and a fake mod provider.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/netplay/lobby_mods.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/imgui_frames.h"

namespace {

// Puts the lobby popups, the ROM pick and the match settings through headless frames and checks
// their text, their buttons and what they report back. A Feature is one entry of the fake mod
// provider; LobbyMods holds the features, the lobby's plan and the answers to give, and its
// callbacks read them afresh on each call. A test changes these fields, draws through a helper,
// then clicks by control name and reads the log or the model. Drawing has to come before clicking,
// because a click starts from the place last drawn.
struct Feature {
    std::string package, id, name;
    int enabled = 0, hidden = 0, options = 0;
    std::vector<std::pair<std::string, int>> resources;  // label, present
};

// Serves as the owner of two fakes at once: the netplay back end and the mod provider. Both keep
// pointers to this object and the model points at mp, so it must not be moved or copied after
// construction.
struct LobbyMods {
    ImGuiFrames ui;
    std::unique_ptr<LauncherModel> m{new LauncherModel()};
    FakeNetplay np;
    VantorLauncherCModProvider mp{};
    std::vector<Feature> features;
    // The plan lists what the lobby runs, while features lists what the local provider has. The
    // two are joined by package id.
    std::vector<NpLobbyMod> plan;
    // Download states by plan row: 0 to 99 is running, -2 has failed. A row beyond the end answers
    // -1.
    std::vector<int> states;
    // The answers follow two conventions: enable_answer is nonzero for success, while the two
    // download answers are 0 for success. missing is reported as it stands and not worked out from
    // the plan, so a test has to set it to suit its rows.
    int missing = 0, progress = -1, downloads = 1, enable_answer = 1, download_answer = 0, all_answer = 0;
    std::string provider_error, transfer_error;
    int delay = 6, prediction = 10, connection = 0;
    std::vector<std::pair<std::string, int>> connection_types;

    // Netplay callbacks receive the FakeNetplay and reach this object through its owner; provider
    // callbacks receive this object itself. Using the wrong one of the two would cast to the wrong
    // type.
    static LobbyMods* of(void* ud) { return static_cast<LobbyMods*>(FakeNetplay::of(ud)->owner); }
    static LobbyMods* mods(void* ud) { return static_cast<LobbyMods*>(ud); }

    LobbyMods() {
        np.owner = this;
        np.attach(m.get());
        m->host.mod_provider = &mp;
        // The popup is requested from the start, so the first mods_popup call can already draw it.
        m->np_mods_open = 1;
        mp.user_data = this;
        mp.features = [](void* ud) { return int(mods(ud)->features.size()); };
        // Copies one feature into the caller's record with the version fixed at 1.0. An index past
        // the end throws from at().
        mp.feature_get = [](void* ud, int i, VantorLauncherCModFeature* out) {
            const Feature& f = mods(ud)->features.at(i);
            std::snprintf(out->package_id, sizeof out->package_id, "%s", f.package.c_str());
            std::snprintf(out->id, sizeof out->id, "%s", f.id.c_str());
            std::snprintf(out->name, sizeof out->name, "%s", f.name.c_str());
            std::snprintf(out->package_version, sizeof out->package_version, "1.0");
            out->enabled = f.enabled;
            out->hidden = f.hidden;
            out->option_count = f.options;
            return 1;
        };
        // Option labels are made up from the index, so a feature with options = 2 shows Opt0 and
        // Opt1.
        mp.option_get = [](void*, const char*, const char*, int i, VantorLauncherCModOption* out) {
            std::snprintf(out->label, sizeof out->label, "Opt%d", i);
            return 1;
        };
        mp.enable = [](void* ud, const char* pkg, const char* id, int on) {
            LobbyMods* l = mods(ud);
            l->np.log.push_back(std::string("enable ") + pkg + "/" + id + " " + std::to_string(on));
            // A refusal is logged like a success but leaves the feature as it was, so a test can
            // tell the attempt from its result.
            if (!l->enable_answer) return 0;
            for (Feature& f : l->features)
                if (f.package == pkg && f.id == id) f.enabled = on;
            return 1;
        };
        // The pointer is good until provider_error is next changed, which tests do between frames.
        mp.last_error = [](void* ud) { return mods(ud)->provider_error.c_str(); };
        mp.resource_count = [](void* ud, const char* pkg, const char* id) {
            for (const Feature& f : mods(ud)->features)
                if (f.package == pkg && f.id == id) return int(f.resources.size());
            return 0;
        };
        // Finds the feature by package and id together. Resource ids come from the index, so the
        // first file of any feature is r0, and they tell files apart only within one feature.
        mp.resource_get = [](void* ud, const char* pkg, const char* id, int i, VantorLauncherCModResource* out) {
            for (const Feature& f : mods(ud)->features)
                if (f.package == pkg && f.id == id) {
                    std::snprintf(out->id, sizeof out->id, "r%d", i);
                    std::snprintf(out->label, sizeof out->label, "%s", f.resources.at(i).first.c_str());
                    out->required = 1;
                    out->present = f.resources.at(i).second;
                    return 1;
                }
            return 0;
        };
        auto& t = np.table;
        t.mod_plan_changed = [](void* ud) { of(ud)->np.log.push_back("mod_plan_changed"); };
        t.mod_plan_count = [](void* ud) { return int(of(ud)->plan.size()); };
        t.mod_plan_get = [](void* ud, int i, NpLobbyMod* out) { return *out = of(ud)->plan.at(i), 1; };
        t.mod_plan_missing = [](void* ud) { return of(ud)->missing; };
        t.mod_download_progress = [](void* ud) { return of(ud)->progress; };
        t.mod_downloads_supported = [](void* ud) { return of(ud)->downloads; };
        // Answering -1 for rows without a state lets most tests leave states empty.
        t.mod_download_state = [](void* ud, int i) {
            return i < int(of(ud)->states.size()) ? of(ud)->states[i] : -1;
        };
        t.download_mod = [](void* ud, int i) {
            of(ud)->np.log.push_back("download_mod " + std::to_string(i));
            return of(ud)->download_answer;
        };
        t.download_all_mods = [](void* ud) { return of(ud)->np.log.push_back("download_all"), of(ud)->all_answer; };
        // Writes the buffer even when there is no error, leaving it an empty string, and returns
        // whether there is one.
        t.mod_transfer_error = [](void* ud, char* buf, int size) {
            std::snprintf(buf, size_t(size), "%s", of(ud)->transfer_error.c_str());
            return of(ud)->transfer_error.empty() ? 0 : 1;
        };
        t.input_delay = [](void* ud) { return of(ud)->delay; };
        t.prediction_window = [](void* ud) { return of(ud)->prediction; };
        // Short entries such as "D 20" record the value that was sent. The fake does not store it,
        // so delay keeps its old value after an edit.
        t.set_input_delay = [](void* ud, int d) { of(ud)->np.log.push_back("D " + std::to_string(d)); };
        t.set_prediction_window = [](void* ud, int p) { of(ud)->np.log.push_back("P " + std::to_string(p)); };
        // The flag is a global and would otherwise carry over from an earlier test, making a host
        // skip its first read.
        g_lobby_settings_synced = false;
    }

    // Adds a row with version 2.1. features_text is a comma-separated list of feature ids, and
    // host_runs has one entry per line.
    void add_plan(const char* pkg, const char* name, int installed, const char* status = "", int built_in = 0,
                  const char* features_text = "", const char* host_runs = "") {
        NpLobbyMod e{};
        std::snprintf(e.package_id, sizeof e.package_id, "%s", pkg);
        std::snprintf(e.name, sizeof e.name, "%s", name);
        std::snprintf(e.version, sizeof e.version, "2.1");
        std::snprintf(e.status, sizeof e.status, "%s", status);
        std::snprintf(e.feature_ids, sizeof e.feature_ids, "%s", features_text);
        std::snprintf(e.host_runs, sizeof e.host_runs, "%s", host_runs);
        e.installed = installed;
        e.built_in = built_in;
        plan.push_back(e);
    }

    // Draws twice because a popup needs a frame to open and settle; the returned text is that of
    // the second frame.
    std::string mods_popup(bool host) {
        ui.frame([&] { draw_lobby_mods_popup(m.get(), &ui.theme, &np.table, host); });
        return ui.frame_text([&] { draw_lobby_mods_popup(m.get(), &ui.theme, &np.table, host); });
    }
    std::string files_popup(bool host = false) {
        ui.frame([&] { draw_lobby_mod_files_popup(m.get(), &ui.theme, &np.table, host); });
        return ui.frame_text([&] { draw_lobby_mod_files_popup(m.get(), &ui.theme, &np.table, host); });
    }
    // Draws one frame only, so a test can count exactly how often the settings have been read.
    std::string settings(bool host) {
        return ui.frame_text([&] { draw_lobby_match_settings(m.get(), &ui.theme, &np.table, host); });
    }

    // Moves the mouse onto a published control, presses and releases it over three frames.
    void click(const char* name, const std::function<void()>& body) {
        ShimRect r{};
        // No frame is drawn before this lookup, so the control must come from the caller's last
        // draw. If it is missing, only this helper ends and the test goes on.
        ASSERT_TRUE(shim_item_rect(name, &r)) << name;
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        ui.frame(body);
        io.MouseDown[0] = true;
        ui.frame(body);
        io.MouseDown[0] = false;
        ui.frame(body);
        io.MousePos = ImVec2(-1000, -1000);
        // One more frame with the pointer away shows the result of the click, such as a closed
        // popup.
        ui.frame(body);
    }
    void click_mods(const char* name, bool host) {
        click(name, [&] { draw_lobby_mods_popup(m.get(), &ui.theme, &np.table, host); });
    }
};

// Covers the kinds of plan row in a single draw. The entries of states match the rows by position:
// row 2 has failed, row 5 is at 40 and row 6 is at 100. The others have no download, so their text
// comes from the installed flag and the status.
TEST(LobbyModsGuest, PlanRowsShowStateStatusAndButtons) {
    LobbyMods l;
    // The provider's only feature belongs to hid.pkg and is hidden, so that row has nothing to
    // show while hiding is on.
    l.features = {{"hid.pkg", "f", "Hidden", 0, 1, 0, {}}};
    l.mp.hide_hidden_features = 1;
    l.add_plan("ok.pkg", "Turbo", 1, "", 1, "", "boost\nmusic");
    l.add_plan("gone.pkg", "Lost", 0);
    l.add_plan("fail.pkg", "Broken", 0, "busy");
    l.add_plan("stat.pkg", "Other", 0, "built for another image");
    l.add_plan("hid.pkg", "Secret", 1);  // installed, only hidden features: not listed while hiding
    l.add_plan("dl.pkg", "Fetching", 0);
    l.add_plan("done.pkg", "Done", 0);
    l.states = {-1, -1, -2, -1, -1, 40, 100};
    // Two missing mods give the button for all of them; the single Download appears further down,
    // when the count is 1. The lookup takes whole names, so Download is not found while Download
    // All is drawn.
    l.missing = 2;
    l.transfer_error = "peer closed";
    const std::string text = l.mods_popup(false);
    ShimRect r;
    EXPECT_TRUE(drawn_text_has(text, "The host picks this lobby's mods."));
    EXPECT_TRUE(drawn_text_has(text, "OK")) << text;
    EXPECT_TRUE(drawn_text_has(text, "2.1  [built-in]"));
    EXPECT_TRUE(drawn_text_has(text, "host runs: boost"));
    EXPECT_TRUE(drawn_text_has(text, "host runs: music"));
    EXPECT_TRUE(drawn_text_has(text, "2.1  \u2014 not installed"));
    EXPECT_TRUE(drawn_text_has(text, "2.1  \u2014 download failed"));  // beats the status text
    EXPECT_FALSE(drawn_text_has(text, "busy"));
    EXPECT_TRUE(drawn_text_has(text, "2.1  \u2014 built for another image"));
    EXPECT_FALSE(drawn_text_has(text, "Secret"));
    EXPECT_TRUE(drawn_text_has(text, "2 mod(s) unavailable. The match cannot start until they are."));
    EXPECT_TRUE(drawn_text_has(text, "target a different dump of this game"));
    EXPECT_TRUE(drawn_text_has(text, "Only accept mods from a host you trust."));
    EXPECT_FALSE(drawn_text_has(text, "runs the host's code"));
    EXPECT_TRUE(shim_item_rect("Download All", &r));
    EXPECT_FALSE(shim_item_rect("Download", &r));
    EXPECT_TRUE(drawn_text_has(text, "Transfer failed: peer closed"));

    // A row downloading (0..99) has no button; 100 and -2 have theirs again.
    EXPECT_TRUE(shim_item_rect("##get 2", &r));
    EXPECT_FALSE(shim_item_rect("##get 5", &r));
    EXPECT_TRUE(shim_item_rect("##get 6", &r));

    l.missing = 1;
    l.mods_popup(false);
    EXPECT_TRUE(shim_item_rect("Download", &r)) << "one missing mod";
    EXPECT_FALSE(shim_item_rect("Download All", &r));
}

// Walks one popup from an empty plan to a complete one, then to a missing mod with downloads
// unsupported and finally to one with a transfer running.
TEST(LobbyModsGuest, EmptyCompleteAndNoDownloadPlans) {
    LobbyMods l;
    EXPECT_TRUE(drawn_text_has(l.mods_popup(false), "The host has not enabled any mods \u2014 vanilla match."));
    l.add_plan("a", "A", 1);
    EXPECT_TRUE(drawn_text_has(l.mods_popup(false), "You have every mod this lobby needs."));
    l.add_plan("b", "B", 0);
    l.missing = 1;
    l.downloads = 0;
    const std::string text = l.mods_popup(false);
    ShimRect r;
    EXPECT_TRUE(drawn_text_has(text, "This build cannot download mods from the host yet."));
    EXPECT_FALSE(shim_item_rect("Download", &r));
    l.downloads = 1;
    // A running transfer puts Cancel where the download button was, although a mod is still
    // missing.
    l.progress = 30;
    const std::string busy = l.mods_popup(false);
    EXPECT_TRUE(shim_item_rect("Cancel", &r));
    EXPECT_FALSE(shim_item_rect("Download", &r));
}

// The row's answer picks the notice: -2 means another download is busy, any other nonzero value
// such as 5 is a plain failure, and 0 is success.
TEST(LobbyModsGuest, DownloadAnswersGoToTheNotice) {
    LobbyMods l;
    l.add_plan("b", "Bee", 0);
    l.missing = 1;
    // The buttons clicked in the loop have to be drawn once before the first click.
    l.mods_popup(false);
    struct Case {
        int answer;
        const char* notice;
    } cases[] = {{-2, "Already downloading \u2014 let it finish, then get Bee."},
                 {5, "Could not start the download for Bee."},
                 {0, ""}};
    for (const Case& c : cases) {
        l.download_answer = c.answer;
        // The old text shows that a successful start clears the notice and does not just leave it
        // alone.
        std::snprintf(l.m->notice, sizeof l.m->notice, "old");
        l.click_mods("##get 0", false);
        EXPECT_EQ(l.np.log.back(), "download_mod 0");
        EXPECT_STREQ(l.m->notice, c.notice);
    }
    l.all_answer = 1;
    l.click_mods("Download", false);
    EXPECT_EQ(l.np.log.back(), "download_all");
    EXPECT_TRUE(drawn_text_has(l.m->notice, "The download did not start."));
    l.click_mods("Close", false);
    EXPECT_EQ(l.m->np_mods_open, 0);
}

// A change the provider accepts must be passed on as mod_plan_changed; one it refuses must not be,
// and its reason goes to the notice.
TEST(LobbyModsHost, FeatureChangesTellTheBackEndOrShowTheProviderError) {
    LobbyMods l;
    EXPECT_TRUE(drawn_text_has(l.mods_popup(true), "No mod features installed."));
    l.features = {{"p", "a", "Alpha", 0, 0, 2, {}}, {"p", "h", "Hide", 0, 1, 0, {}}};
    l.mp.hide_hidden_features = 1;
    std::string text = l.mods_popup(true);
    EXPECT_TRUE(drawn_text_has(text, "Everyone in this lobby runs the mods you pick here."));
    EXPECT_TRUE(drawn_text_has(text, "Alpha"));
    EXPECT_TRUE(drawn_text_has(text, "(p 1.0)"));
    EXPECT_FALSE(drawn_text_has(text, "Hide"));
    EXPECT_FALSE(drawn_text_has(text, "Opt0")) << "options only while the feature is on";

    // The fake turns the feature on, so its two options appear in the next draw.
    l.click_mods("p/a##en", true);
    EXPECT_EQ(l.np.calls("enable p/a 1"), 1);
    EXPECT_EQ(l.np.calls("mod_plan_changed"), 1);
    text = l.mods_popup(true);
    EXPECT_TRUE(drawn_text_has(text, "Opt0"));
    EXPECT_TRUE(drawn_text_has(text, "Opt1"));

    l.enable_answer = 0;
    l.provider_error = "locked by the host";
    l.click_mods("p/a##en", true);
    // The count is still 1: the refused change has told the back end nothing.
    EXPECT_EQ(l.np.calls("mod_plan_changed"), 1);
    EXPECT_STREQ(l.m->notice, "locked by the host");
    EXPECT_TRUE(drawn_text_has(l.mods_popup(true), "locked by the host"));
    // Without a reason from the provider a general text is used, so the notice does not end up
    // empty.
    l.provider_error.clear();
    l.click_mods("p/a##en", true);
    EXPECT_STREQ(l.m->notice, "The mod operation failed.");
}

// The popup compares the missing files with those of its last draw. Later closes it, and it stays
// closed while the set is unchanged or shrinks, but a newly missing file brings it back.
TEST(LobbyModFiles, ReopensOnlyWhenTheMissingSetGrows) {
    LobbyMods l;
    l.features = {{"p", "a", "Alpha", 1, 0, 0, {{"Disc A", 0}, {"Disc B", 0}}},
                  {"p", "b", "Beta", 1, 0, 0, {{"Disc A", 0}, {"Disc C", 1}}}};
    // The empty entry between the commas must be skipped and both features still found.
    l.add_plan("p", "Pack", 1, "", 0, "a,,b");
    std::string text = l.files_popup();
    EXPECT_TRUE(drawn_text_has(text, "Mod files needed"));
    EXPECT_TRUE(drawn_text_has(text, "Disc A"));
    EXPECT_TRUE(drawn_text_has(text, "(Pack)"));
    EXPECT_TRUE(drawn_text_has(text, "Not selected"));
    EXPECT_TRUE(drawn_text_has(text, "Select file"));
    auto files = [&] { draw_lobby_mod_files_popup(l.m.get(), &l.ui.theme, &l.np.table, false); };
    l.click("Later", files);
    EXPECT_FALSE(drawn_text_has(l.files_popup(), "Mod files needed"));

    l.features[0].resources[1].second = 1;  // one chosen: the set shrinks
    EXPECT_FALSE(drawn_text_has(l.files_popup(), "Mod files needed"));
    // As many files are missing now as when Later was pressed. It opens all the same, because the
    // comparison is with the smaller set drawn in between.
    l.features[1].resources[1].second = 0;  // a new one: grows again
    text = l.files_popup();
    EXPECT_TRUE(drawn_text_has(text, "Mod files needed"));
    EXPECT_TRUE(drawn_text_has(text, "Disc C"));

    for (Feature& f : l.features)
        for (auto& r : f.resources) r.second = 1;
    // Drawing with nothing missing also records the empty set, which the next step relies on.
    EXPECT_FALSE(drawn_text_has(l.files_popup(), "Mod files needed"));
    l.features[0].resources[0].second = 0;  // after an empty set any file opens it
    EXPECT_TRUE(drawn_text_has(l.files_popup(), "Mod files needed"));
}

// While the file browser is open neither popup may be drawn, although both have reason to be. The
// request in np_mods_open is kept, so the mods popup appears once the browser closes.
TEST(LobbyModFiles, NeitherPopupOpensOverTheBuiltInBrowser) {
    LobbyMods l;
    l.features = {{"p", "a", "Alpha", 1, 0, 0, {{"Disc A", 0}}}};
    l.add_plan("p", "Pack", 1, "", 0, "a");
    g_picker.open = true;
    EXPECT_FALSE(drawn_text_has(l.mods_popup(false), "Lobby Mods"));
    EXPECT_FALSE(drawn_text_has(l.files_popup(), "Mod files needed"));
    // g_picker is a global, so it has to be closed again for the tests that run after this one.
    g_picker.open = false;
    EXPECT_TRUE(drawn_text_has(l.mods_popup(false), "Lobby Mods"));
}

// The host's description wins over the system profile, and the profile fills in what the host
// leaves unset. The patterns are compared as pointers: the pick refers to the given arrays and
// does not copy them.
TEST(LobbyRomPick, TitleAndPatterns) {
    static const char* const kDesc[] = {"*.md"};
    static const char* const kProfile[] = {"*.bin", "*.gen"};
    static const LauncherSystemProfile profile = [] {
        LauncherSystemProfile p{};
        p.patterns = kProfile;
        p.pattern_count = 2;
        p.filter_label = "Genesis images";
        return p;
    }();
    LauncherModel m{};
    m.profile = &profile;
    LobbyRomPick p = lobby_rom_pick(&m);
    // No media noun is set yet, so the title falls back to ROM.
    EXPECT_STREQ(p.title, "Select ROM");
    EXPECT_EQ(p.patterns, kProfile);
    EXPECT_EQ(p.pattern_count, 2);
    EXPECT_STREQ(p.filter_label, "Genesis images");

    const std::string noun(80, 'n');
    m.host.media_noun = noun.c_str();
    m.host.rom_patterns = kDesc;
    m.host.rom_pattern_count = 1;
    m.host.picker_filter_text = "Cartridges";
    p = lobby_rom_pick(&m);
    // The 80-letter noun is cut: "Select " takes 7 characters and 56 letters follow, 63 in all,
    // which with the terminator fills 64 bytes.
    EXPECT_EQ(std::string(p.title), "Select " + std::string(56, 'n'));
    EXPECT_EQ(p.patterns, kDesc);
    EXPECT_STREQ(p.filter_label, "Cartridges");

    m.profile = nullptr;
    // The host's pattern pointer is still set here. The zero count is what makes it unused, and
    // without a profile the result is null.
    m.host.rom_pattern_count = 0;
    p = lobby_rom_pick(&m);
    EXPECT_EQ(p.pattern_count, 0);
    EXPECT_EQ(p.patterns, nullptr);
}

TEST(LobbyMatchSettings, GuestFollowsTheHostClampedAndCannotEdit) {
    LobbyMods l;
    // Both values lie outside the limits: the delay of 30 is brought down to 20 and the prediction
    // of 1 is raised to 2 before they reach the model.
    l.delay = 30;
    l.prediction = 1;
    std::string text = l.settings(false);
    EXPECT_TRUE(drawn_text_has(text, "MATCH SETTINGS"));
    EXPECT_TRUE(drawn_text_has(text, " (set by the host)"));
    EXPECT_EQ(l.m->np_input_delay, 20);
    EXPECT_EQ(l.m->np_prediction, 2);
    l.delay = 9;
    l.settings(false);
    EXPECT_EQ(l.m->np_input_delay, 9) << "a guest reads every frame";
    // Even with manual delay chosen, a guest's click on the field must not send anything.
    l.m->np_manual_delay = 1;
    auto guest = [&] { draw_lobby_match_settings(l.m.get(), &l.ui.theme, &l.np.table, false); };
    l.click("##lobby_input_delay", guest);
    EXPECT_EQ(l.np.calls("D"), 0);
}

// After the first read the host's model holds the values being edited, and reading on each frame
// would overwrite them. Clearing the flag is what asks for another read.
TEST(LobbyMatchSettings, HostReadsOncePerOpeningAndClampsEdits) {
    LobbyMods l;
    l.delay = 7;
    l.settings(true);
    EXPECT_EQ(l.m->np_input_delay, 7);
    EXPECT_TRUE(g_lobby_settings_synced);
    l.delay = 12;
    l.settings(true);
    EXPECT_EQ(l.m->np_input_delay, 7) << "the host's own copy after the read-back";
    g_lobby_settings_synced = false;  // the modal opens again
    l.settings(true);
    EXPECT_EQ(l.m->np_input_delay, 12);

    // Typing into the field: 25 stores and sends 20; prediction 1 stores and sends 2.
    auto host = [&] { draw_lobby_match_settings(l.m.get(), &l.ui.theme, &l.np.table, true); };
    // Edits a number field as a user would: click it, select all, type, press Enter. Without
    // selecting all, the digits would be added to the old number instead of replacing it.
    auto type = [&](const char* field, const char* text) {
        l.click(field, host);
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        io.KeysDown[ImGuiKey_A] = true;  // select all (the key map of the test frames is the identity)
        l.ui.frame(host);
        io.KeysDown[ImGuiKey_A] = false;
        // Ctrl has to be up before the typing starts, since a text field ignores characters while
        // it is held.
        io.KeyCtrl = false;
        for (const char* c = text; *c; ++c) {
            io.AddInputCharacter(unsigned(*c));
            l.ui.frame(host);
        }
        // Enter finishes the edit; the frame after its release leaves the key up for the next
        // call.
        io.KeysDown[ImGuiKey_Enter] = true;
        l.ui.frame(host);
        io.KeysDown[ImGuiKey_Enter] = false;
        l.ui.frame(host);
    };
    l.m->np_manual_delay = 1;
    type("##lobby_input_delay", "25");
    EXPECT_EQ(l.m->np_input_delay, 20);
    // Just the last entry is checked, so values sent while typing do not matter. The number sent
    // must be the limited one, the same as in the model.
    EXPECT_EQ(l.np.log.back(), "D 20");
    l.m->np_manual_prediction = 1;
    // The prediction field is set up with both its manual flag and rollback on.
    l.m->np_rollback = 1;
    type("##lobby_input_prediction", "1");
    EXPECT_EQ(l.m->np_prediction, 2);
    EXPECT_EQ(l.np.log.back(), "P 2");
}

// The combo's preview is the name of the current type, looked up by id and not by position in the
// list.
TEST(LobbyMatchSettings, ConnectionTypeCombo) {
    LobbyMods l;
    auto& t = l.np.table;
    t.connection_type_count = [](void* ud) { return int(LobbyMods::of(ud)->connection_types.size()); };
    // The id is written even when the name is null, so a type without a name can still be matched
    // to the current one.
    t.connection_type_get = [](void* ud, int i, int* id) {
        auto& e = LobbyMods::of(ud)->connection_types.at(i);
        *id = e.second;
        return e.first.empty() ? static_cast<const char*>(nullptr) : e.first.c_str();
    };
    t.connection_type = [](void* ud) { return LobbyMods::of(ud)->connection; };
    EXPECT_FALSE(drawn_text_has(l.settings(true), "Connection type")) << "an empty list has no combo";
    l.connection_types = {{"Direct", 1}, {"", 2}, {"Relay", 3}};
    // Id 2 is in the list but has no name, so the combo shows the unsupported text in its place.
    l.connection = 2;
    EXPECT_TRUE(drawn_text_has(l.settings(true), "Unsupported connection type"));
    // Id 3 is the third entry at index 2. The combo is closed, so Relay can only come from the
    // preview.
    l.connection = 3;
    const std::string text = l.settings(true);
    EXPECT_TRUE(drawn_text_has(text, "Relay"));
    EXPECT_TRUE(drawn_text_has(text, "Connection type"));
}

}  // namespace
