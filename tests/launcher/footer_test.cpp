// The footer's Play gate: the disabled PLAY's reason rule by rule, the press order, the launch's
// last checks and the setup hint, over models with fake host tables.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "launcher/theme.h"
#include "launcher/ui/footer.h"
#include "tests/launcher/image_fixture.h"
#include "tests/launcher/imgui_headless.h"

namespace {

// A single slot, matching the one file that system_get describes. The callbacks ignore their user
// data, so the provider can pass null for it.
int system_count(void*) { return 1; }
// Answers the same for every index: a required file that is absent. Only these three fields are
// written; the rest of the slot stays as the caller left it.
int system_get(void*, int, SystemFileSlot* out, int) {
    std::snprintf(out->id, sizeof out->id, "firmware");
    out->required = 1;
    out->present = 0;
    return 1;
}
// Returns 1 but stores nothing, so system_get goes on reporting the file as absent afterwards.
int system_set(void*, const char*, const char*) { return 1; }
const SystemFileProvider kMissingSystemFile = {nullptr, system_count, system_get, system_set};

// Value-initialised, so the slot has no name and the refusal has to number it: index 0 is shown as
// "Card 1". The named slot below is shown as "VMU A" instead.
const HostCardSlotDesc kUnnamedSlots[1] = {};
const HostCardSlotDesc kNamedSlots[1] = {{"VMU A", nullptr, nullptr, 0, nullptr}};
int card_select(void*, int, const char*, char*, int) { return 0; }
// Marks the card invalid and supplies no message, which leaves the refusal to its own general
// wording.
int card_inspect_bad(void*, int, const char*, HostCardInfo* out) {
    out->valid = 0;
    return 0;
}
// The two providers differ only in their slot array, so a difference in the text can come only
// from the slot's name.
const HostCardProvider kCards = {kUnnamedSlots, 1, nullptr, card_select, nullptr, 0, card_inspect_bad, nullptr, nullptr, 0};
const HostCardProvider kNamedCards = {kNamedSlots, 1, nullptr, card_select, nullptr, 0, card_inspect_bad, nullptr,
                                      nullptr, 0};

// An empty list does not count as "all verified": the ROM sources case expects the gate to refuse
// with this provider installed.
int no_sources(void*) { return 0; }
int source_get(void*, int, RomSourceSlot*, int) { return 0; }
int source_set(void*, int, const char*, int) { return 0; }
const RomSourceProvider kNoSources = {nullptr, no_sources, source_get, source_set, nullptr};
// Every callback is null. The cases need only a non-null importer and write import_status
// themselves.
const VantorLauncherCCustomContentImporter kImporter = {};

// Fills in the status text alone and leaves the other result fields as the caller set them. The
// BIOS cases expect this to end in a refusal.
int bios_check_bad(const char*, BiosCheckResult* r) {
    std::snprintf(r->status_text, sizeof r->status_text, "Bad dump.");
    return 1;
}

// A model over an image with the expected identity: it launches until a case spoils it.
struct Host {
    // Cases edit this before ready(), which builds the model from it; later changes go through
    // m->host.
    LauncherHostDesc d = identity_desc();
    std::string image = image_file(make_image_with_crc(kGameImageCrc32));
    std::unique_ptr<LauncherModel> m;
    // Each call builds a new model and destroys the previous one, so pointers from an earlier call
    // are dead afterwards.
    LauncherModel* ready() {
        m = make_model(d, image.c_str());
        return m.get();
    }
};

// Returns a copy, so the text outlives the local buffer.
std::string refusal(LauncherModel* m) {
    char why[1400];
    footer_play_refusal(m, why, sizeof why);
    return why;
}

// Goes through the host description and the model's setters where it can, and checks that
// launch_can and the refusal text agree: every case must close the gate and also give its reason.
TEST(FooterPlay, DisabledReasonFirstRuleWins) {
    // Flipping the lowest bit gives an image that differs from the expected identity. The forged
    // image case captures this path by reference, so it is declared before the table.
    const std::string wrong = image_file(make_image_with_crc(kGameImageCrc32 ^ 1));
    struct Case {
        const char* name;
        std::function<void(LauncherHostDesc&)> host;
        std::function<void(LauncherModel*)> spoil;
        std::string shown;
    } cases[] = {
        {"common key before system files",
         [](LauncherHostDesc& d) {
             // Both rules are broken here, and the key's text is expected because that rule comes
             // first.
             d.needs_system_key = 1;
             d.system_files = &kMissingSystemFile;
         },
         nullptr, "Select the common key in Settings first."},
        {"system files", [](LauncherHostDesc& d) { d.system_files = &kMissingSystemFile; }, nullptr,
         "Select and verify the required system files in Settings first."},
        {"no image", nullptr, [](LauncherModel* m) { launcher_model_set_rom(m, ""); }, "Select a valid ROM first"},
        {"unsized image", nullptr, [](LauncherModel* m) { std::strcpy(m->size_text, "--"); }, "Select a valid ROM first"},
        {"Transfer Pak of player 2",
         [](LauncherHostDesc& d) {
             d.console_name = "NINTENDO 64";
             d.tpak_check_files = 1;
             // The limit of 4 takes in port index 1, which the spoil step gives a pak and the text
             // calls Player 2.
             d.pak_port_limit = 4;
         },
         [](LauncherModel* m) { launcher_model_set_n64_pak_kind(m, 1, 1); },
         "Select a cartridge and battery save for Player 2's Transfer Pak"},
        {"host card without a message",
         [](LauncherHostDesc& d) {
             d.console_name = "DREAMCAST BIOS";
             d.host_cards = &kCards;
         },
         [](LauncherModel* m) {
             // The state of a card that was already inspected and rejected without a message,
             // written by hand so that no inspection has to run first.
             std::strcpy(m->card_path[0], "/cards/a.bin");
             m->host_card_inspected[0] = 1;
             m->host_card_info[0].valid = 0;
             m->host_card_message[0][0] = '\0';
         },
         "Card 1: This memory card cannot be used."},
        {"busy job", nullptr, [](LauncherModel* m) { m->prep_busy = 1; }, "Wait for the current setup job to finish"},
        {"forged image", nullptr, [&](LauncherModel* m) { launcher_model_set_rom(m, wrong.c_str()); },
         "ROM not recognized\n"},
        {"BIOS", [](LauncherHostDesc& d) { d.bios_required = 1; },
         [](LauncherModel* m) {
             // The path and the check function have to be in place before the refresh, which works
             // out the BIOS status from them.
             std::strcpy(m->bios_path, "/bios/retail.bin");
             m->host.bios_check_simple = bios_check_bad;
             launcher_model_refresh_bios_status(m);
         },
         "Select a valid BIOS first."},
    };
    for (const Case& c : cases) {
        Host h;
        // The description is changed before the model is built and the model spoiled after it; the
        // other way round, the host changes would miss the model.
        if (c.host) c.host(h.d);
        LauncherModel* m = h.ready();
        if (c.spoil) c.spoil(m);
        ASSERT_EQ(launcher_model_can_launch(m), 0) << c.name;
        const std::string why = refusal(m);
        // A trailing line break in the expected text marks a case that is compared in two parts.
        // "ROM not recognized" and its line break are 19 characters, so the text from position 19
        // on must equal rom_message.
        if (c.shown.back() == '\n') {
            // The verdict, then the identification's own detail on the second line.
            EXPECT_EQ(why.rfind(c.shown, 0), 0u) << c.name << ": " << why;
            EXPECT_EQ(why.substr(c.shown.size()), m->rom_message) << c.name;
            // Without this, an empty message would match an empty second line and the case would
            // pass with no detail shown.
            EXPECT_GT(std::strlen(m->rom_message), 0u) << c.name;
        } else {
            EXPECT_EQ(why, c.shown) << c.name;
        }
    }
}

// The disabled PLAY's reasons as one ordered list: each case's inputs are set together with those of
// every later case, so a rule moved behind a later one shows the later one's text and fails.
TEST(FooterPlay, ReasonsInOrderTheEarlierRuleWins) {
    // A rule gets the profile as a separate writable argument, because some reasons depend on the
    // console's profile and not on the model's own fields.
    struct Rule {
        const char* name;
        std::function<void(LauncherModel*, LauncherSystemProfile&)> set;
        const char* shown;
    };
    // Static, so the rules can use it without a capture and the pointer in the model stays valid.
    // The next line clears it, since its contents would otherwise last into a repeated run.
    static PeripheralSlot gun;
    gun = PeripheralSlot{};
    gun.name = "Light gun";
    const Rule rules[] = {
        {"common key",
         [](LauncherModel* m, LauncherSystemProfile&) {
             m->host.needs_system_key = 1;
             m->system_key_ready = 0;
         },
         "Select the common key in Settings first."},
        {"ROM sources", [](LauncherModel* m, LauncherSystemProfile&) { m->host.rom_sources = &kNoSources; },
         "Select and verify every required game image on Home first."},
        {"system files", [](LauncherModel* m, LauncherSystemProfile&) { m->host.system_files = &kMissingSystemFile; },
         "Select and verify the required system files in Settings first."},
        {"content review",
         [](LauncherModel* m, LauncherSystemProfile&) {
             m->host.custom_content = &kImporter;
             // Shares its field with the next rule: 4 is a review waiting for the player, 1 an
             // import still running.
             m->import_status = 4;
         },
         "Complete or cancel the content review first."},
        {"content import",
         [](LauncherModel* m, LauncherSystemProfile&) {
             m->host.custom_content = &kImporter;
             m->import_status = 1;
         },
         "Wait for the current import to finish."},
        {"named BIOS",
         [](LauncherModel* m, LauncherSystemProfile&) {
             m->host.bios_required = 1;
             m->bios_ok = 0;
             m->host.system_file_name = "scph1001.bin";
         },
         "Select the scph1001.bin first"},
        {"BIOS",
         [](LauncherModel* m, LauncherSystemProfile&) {
             m->host.bios_required = 1;
             m->bios_ok = 0;
             // Without a built-in BIOS on offer the text ends after "first."; the test below
             // covers the longer form.
             m->builtin_bios_offered = 0;
         },
         "Select a valid BIOS first."},
        {"no image", [](LauncherModel* m, LauncherSystemProfile&) { m->rom_loaded = 0; }, "Select a valid ROM first"},
        {"unverified disc",
         [](LauncherModel* m, LauncherSystemProfile& p) {
             // Written to the profile copy, so the disc rule applies although the base image is
             // not spoiled in any other way.
             p.disc_based = 1;
             m->disc_verdict = 0;
         },
         "Select a verified ROM first"},
        {"Transfer Pak of player 2",
         [](LauncherModel* m, LauncherSystemProfile&) {
             m->host.tpak_check_files = 1;
             m->host.pak_port_limit = 4;
             m->pak_kind[1] = 1;
         },
         "Select a cartridge and battery save for Player 2's Transfer Pak"},
        {"named host card",
         [](LauncherModel* m, LauncherSystemProfile& p) {
             p.save_kind = 3;
             m->host.host_cards = &kNamedCards;
             std::strcpy(m->card_path[0], "/cards/a.bin");
             m->host_card_inspected[0] = 1;
             m->host_card_info[0].valid = 0;
             m->host_card_message[0][0] = '\0';
         },
         "VMU A: This memory card cannot be used."},
        {"peripheral",
         [](LauncherModel* m, LauncherSystemProfile&) {
             // Only the name is set; the zeroed rest is what makes the device count as not ready.
             m->host.peripherals = &gun;
             m->host.peripheral_count = 1;
         },
         "Light gun: Select a valid device and image first."},
        {"busy job", [](LauncherModel* m, LauncherSystemProfile&) { m->prep_busy = 1; },
         "Wait for the current setup job to finish"},
        {"image detail",
         [](LauncherModel* m, LauncherSystemProfile&) {
             // The verdict supplies the first line and rom_message the second.
             m->rom_state = kVerdictWrong;
             std::strcpy(m->rom_message, "CRC32 differs.");
         },
         "Wrong ROM\nCRC32 differs."},
        {"otherwise",
         [](LauncherModel* m, LauncherSystemProfile&) {
             // With an empty message and no earlier rule broken, the general text is what remains.
             // As this is the last rule, its two passes are the same.
             m->rom_state = kVerdictNotVerified;
             m->rom_message[0] = '\0';
         },
         "Select a valid ROM first"},
    };
    const int n = int(sizeof rules / sizeof rules[0]);
    for (int i = 0; i < n; ++i) {
        // The pass alone shows that the rule gives its text at all; the pass with the later rules
        // shows that it comes before them.
        for (bool alone : {true, false}) {
            Host h;
            LauncherModel* m = h.ready();
            // If the base were refused for a reason of its own, the text below could come from
            // that and not from the rules.
            ASSERT_EQ(launcher_model_can_launch(m), 1) << "the base launches";
            // The rules write to this copy, so their changes end with the pass and do not reach
            // the profile the model pointed to.
            LauncherSystemProfile profile = *m->profile;
            m->profile = &profile;
            // Later rules first, so that where two cases set one field the earlier case's value stays.
            for (int j = alone ? i : n - 1; j >= i; --j) rules[j].set(m, profile);
            EXPECT_EQ(refusal(m), rules[i].shown) << rules[i].name << (alone ? " alone" : " with every later rule");
        }
    }
}

// The named BIOS reason needs the host's file name and a clear result flag; else the generic one.
TEST(FooterPlay, BiosReasonNamesTheHostsFile) {
    struct Case {
        const char* file;
        int result_flag, builtin;
        const char* shown;
    } cases[] = {
        {"scph1001.bin", 0, 1, "Select the scph1001.bin first"},
        {"scph1001.bin", 1, 0, "Select a valid BIOS first."},
        {nullptr, 0, 1, "Select a valid BIOS first (or Use OpenBIOS when this build allows it)."},
        {nullptr, 0, 0, "Select a valid BIOS first."},
    };
    for (const Case& c : cases) {
        Host h;
        LauncherModel* m = h.ready();
        m->host.bios_required = 1;
        m->bios_ok = 0;
        m->host.system_file_name = c.file;
        // The first two cases name the same file: flag 0 gives the named text and flag 1 the
        // generic one. The last two have no name and differ only in the built-in BIOS, which adds
        // the OpenBIOS hint.
        m->bios_result_flag = uint8_t(c.result_flag);
        m->builtin_bios_offered = uint8_t(c.builtin);
        EXPECT_EQ(refusal(m), c.shown) << (c.file ? c.file : "(unnamed)") << " " << c.result_flag;
    }
}

// Queued jobs that never start: busy for as long as the case runs.
struct Jobs {
    LauncherModPreparation launch;
    SaveImportState save;
};
int commit_ok(void*, const char*) { return 1; }

class PressPlay : public testing::Test {
protected:
    // The globals may point into a test's local Jobs, so they are cleared before another test can
    // follow them.
    void TearDown() override {
        s_launch_commit = nullptr;
        s_save_import = nullptr;
    }
    Host h;
};

// Every press must return 0 and leave launch_state as the case set it: 1 for the armed model, 0
// for the others. No action may be set either.
TEST_F(PressPlay, RefusalsInOrder) {
    struct Case {
        const char* name;
        std::function<void(LauncherHostDesc&)> host;
        std::function<void(LauncherModel*, Jobs&)> set;
        int launch_state_after;
    } cases[] = {
        {"already armed", nullptr, [](LauncherModel* m, Jobs&) { m->launch_state = 1; }, 1},
        {"a running launch job", nullptr,
         [](LauncherModel*, Jobs& j) {
             // Queued but not run, which already counts as a job in progress. The global is set to
             // it only after that.
             j.launch.job.queue(commit_ok, nullptr, nullptr, "", nullptr);
             s_launch_commit = &j.launch;
         },
         0},
        {"a running save import", nullptr,
         [](LauncherModel*, Jobs& j) {
             j.save.job.queue(commit_ok, nullptr, nullptr, "", nullptr);
             s_save_import = &j.save;
         },
         0},
        {"a save import waiting to start", nullptr, [](LauncherModel* m, Jobs&) { m->save_import_state = 2; }, 0},
        {"the Import save? confirmation open", nullptr,
         [](LauncherModel* m, Jobs&) { m->save_import_confirm_pending = 1; }, 0},
        {"system files not ready", [](LauncherHostDesc& d) { d.system_files = &kMissingSystemFile; }, nullptr, 0},
        {"the gate closed", nullptr, [](LauncherModel* m, Jobs&) { m->prep_busy = 1; }, 0},
    };
    for (const Case& c : cases) {
        // A new host for each case, so that one case's description does not carry over into the
        // next.
        Host host;
        if (c.host) c.host(host.d);
        LauncherModel* m = host.ready();
        Jobs jobs;
        if (c.set) c.set(m, jobs);
        EXPECT_EQ(press_play(m), 0) << c.name;
        EXPECT_EQ(m->launch_state, c.launch_state_after) << c.name;
        EXPECT_EQ(m->action, kActionNone) << c.name;
        // Cleared while jobs still exists. A pointer left behind would dangle, and would also
        // refuse the next case for the wrong reason.
        s_launch_commit = nullptr;
        s_save_import = nullptr;
    }
}

TEST_F(PressPlay, BlockingBiosAsksForItInstead) {
    h.d.bios_required = 1;
    LauncherModel* m = h.ready();
    std::strcpy(m->bios_path, "/bios/retail.bin");
    m->host.bios_check_simple = bios_check_bad;
    launcher_model_refresh_bios_status(m);
    // Makes sure the BIOS is what blocks the press, since other refusals return 0 as well.
    ASSERT_TRUE(launcher_model_bios_blocks_play(m));
    EXPECT_EQ(press_play(m), 0);
    // Unlike the plain refusals, this one leaves a request behind for the BIOS to be asked for.
    EXPECT_EQ(m->bios_play_request, 1);
    EXPECT_EQ(m->launch_state, 0);
}

TEST_F(PressPlay, ArmsOnceOrLaunchesAtOnceInGame) {
    LauncherModel* m = h.ready();
    EXPECT_EQ(press_play(m), 1);
    EXPECT_EQ(m->launch_state, 1);
    EXPECT_EQ(m->action, kActionNone) << "the frame loop launches it later";
    EXPECT_EQ(press_play(m), 0) << "a second press does nothing";

    // A new model, not yet armed. The old m is gone from here on, so the checks read h.m.
    h.ready()->host.in_game = 1;
    EXPECT_EQ(press_play(h.m.get()), 1);
    EXPECT_EQ(h.m->launch_state, 0);
    EXPECT_EQ(h.m->action, kActionPlay) << "over a running game it launches at once";
}

TEST_F(PressPlay, LaunchChecksPaksCardsAndThePatch) {
    // Ready: the mod step launches (no launch job: at once).
    LauncherModel* m = h.ready();
    EXPECT_TRUE(launch_play_now(m));
    EXPECT_EQ(m->action, kActionPlay);

    // A Transfer Pak cartridge that became empty since it was chosen counts as absent.
    Host pak;
    pak.d.console_name = "NINTENDO 64";
    pak.d.tpak_check_files = 1;
    pak.d.pak_port_limit = 4;
    m = pak.ready();
    const std::string cart = image_file("GB", "cart.gb"), save = image_file("S", "cart.sav");
    m->pak_kind[0] = 1;
    std::strcpy(m->tpak_rom_path[0], cart.c_str());
    std::strcpy(m->tpak_save_path[0], save.c_str());
    // Set by hand as if both files had passed when chosen, so only a fresh look at the files
    // during the launch can clear the cartridge's flag.
    m->tpak_rom_ok[0] = m->tpak_save_ok[0] = 1;
    ASSERT_TRUE(test_write_file(cart, ""));
    EXPECT_FALSE(launch_play_now(m));
    EXPECT_EQ(m->tpak_rom_ok[0], 0);
    EXPECT_EQ(m->action, kActionNone);

    // The host card is inspected again and refused.
    Host card;
    card.d.console_name = "DREAMCAST BIOS";
    card.d.host_cards = &kCards;
    m = card.ready();
    // The inspected flag is not set here, so finding it at 1 afterwards shows that the launch did
    // the inspection itself.
    std::strcpy(m->card_path[0], "/cards/a.bin");
    EXPECT_FALSE(launch_play_now(m));
    EXPECT_EQ(m->host_card_inspected[0], 1);
    EXPECT_EQ(m->action, kActionNone);

    // A patch switched on without its file: the mods page, which holds the patch.
    Host patch;
    patch.d.patch_supported = 1;
    m = patch.ready();
    // No patch file is given, so the launch has to stop and change the view.
    m->settings.patch_enabled = 1;
    EXPECT_FALSE(launch_play_now(m));
    EXPECT_EQ(m->view, kViewMods);
    EXPECT_EQ(m->action, kActionNone);
}

TEST(FooterSetupHint, FreshPressOverADisabledPlayOpensTheWizard) {
    LauncherTheme theme{};
    launcher_theme_genesis(&theme);
    // Points at a local theme, so it is set back to null before the test returns.
    g_th = &theme;
    HeadlessGui gui;
    LauncherHostDesc d = identity_desc();
    // No image, which keeps PLAY disabled for both presses.
    auto m = make_model(d, "");
    m->host.setup_wizard = 1;
    auto draw = [&] { draw_ui(m.get(), &theme, 1100); };
    gui.frame(draw);
    ASSERT_EQ(launcher_model_can_launch(m.get()), 0);
    ASSERT_TRUE(gui.click("##play", draw));
    EXPECT_EQ(m->setup_wizard_open, 1);
    EXPECT_EQ(m->launch_state, 0);

    // Without the first-run setup the same press does nothing.
    m->setup_wizard_open = 0;
    // The wizard flag was put back to 0 first, so a 0 after the second click shows that this press
    // did not open it.
    m->host.setup_wizard = 0;
    ASSERT_TRUE(gui.click("##play", draw));
    EXPECT_EQ(m->setup_wizard_open, 0);
    g_th = nullptr;
}

TEST(FooterBootOptions, RecordReplayTooltipAndNetplayButton) {
    LauncherTheme theme{};
    launcher_theme_genesis(&theme);
    g_th = &theme;
    HeadlessGui gui;
    // A table with no slot filled: the button and the page behind it have to draw without any back
    // end function.
    static const VantorLauncherCNetplayCallbacks np{};
    LauncherHostDesc d = identity_desc();
    d.host_replay = 1;
    d.netplay = &np;
    d.netplay_enabled = 1;
    auto m = make_model(d, "");
    auto draw = [&] { draw_ui(m.get(), &theme, 1100); };
    // The item's rectangle is known only once a frame has drawn it.
    gui.frame(draw);
    ShimRect r;
    ASSERT_TRUE(shim_item_rect("Record replay", &r));
    gui.pointer(r.x + 4, r.y + r.h / 2);
    gui.frame(draw);  // the hover starts
    // The steps add up to 0.35 s of hovering with no tooltip, and the 0.10 s step after them makes
    // 0.45 s, when it must show.
    gui.frame(draw, 0.30f);
    gui.frame(draw, 0.05f);
    EXPECT_FALSE(HeadlessGui::tooltip_shown()) << "not before the normal delay";
    gui.frame(draw, 0.10f);
    EXPECT_TRUE(HeadlessGui::tooltip_shown());
    ASSERT_TRUE(gui.click("Record replay", draw));
    EXPECT_EQ(m->settings.record_replay, 1);

    ASSERT_TRUE(gui.click("NETPLAY", draw));
    EXPECT_EQ(m->view, kViewNetplayMode);
    // The click changes the view; this frame draws the new page, so the lookup below does not find
    // the old page's PLAY.
    gui.frame(draw);
    EXPECT_FALSE(shim_item_rect("##play", &r)) << "the netplay page has no PLAY";
    g_th = nullptr;

    // Over a running game the boot option is not offered.
    LauncherHostDesc over = d;
    // The copy keeps host_replay at 1, so the option's absence is due to the running game alone.
    over.in_game = 1;
    auto g = make_model(over, "");
    g_th = &theme;
    auto draw_g = [&] { draw_ui(g.get(), &theme, 1100); };
    gui.frame(draw_g);
    gui.frame(draw_g);
    EXPECT_FALSE(shim_item_rect("Record replay", &r));
    g_th = nullptr;
}

}  // namespace
