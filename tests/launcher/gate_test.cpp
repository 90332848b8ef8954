// The PLAY gate, rule by rule, and the Transfer Pak rules with a fake inspector.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/launcher/image_fixture.h"

namespace {

// ---- Fake host tables ----

int g_source_status = 1;
int source_count(void*) { return 1; }
// Status is read from the global on each call, so a rule can change what the provider reports
// after the model is built, without touching the model.
int source_get(void*, int, RomSourceSlot* out, int) {
    std::snprintf(out->id, sizeof out->id, "main");
    std::snprintf(out->path, sizeof out->path, "/roms/main.bin");
    out->is_primary = 1;
    out->status = g_source_status;
    return 1;
}
int source_set(void*, int, const char*, int) { return 1; }
const RomSourceProvider kSources = {nullptr, source_count, source_get, source_set, nullptr};

// Governs slot 1, "key", alone. Slot 0, "firmware", is present whatever this holds, so with 0
// exactly one required file is missing.
int g_system_present = 0;
int system_count(void*) { return 2; }
int system_get(void*, int i, SystemFileSlot* out, int) {
    std::snprintf(out->id, sizeof out->id, i ? "key" : "firmware");
    std::snprintf(out->path, sizeof out->path, "/sys/%d", i);
    out->required = 1;
    out->present = i == 0 || g_system_present;
    return 1;
}
int system_set(void*, const char*, const char*) { return 1; }
const SystemFileProvider kSystemFiles = {nullptr, system_count, system_get, system_set};

// Fills in the status text and nothing else; the other fields of the result stay as the caller
// left them.
int bios_check_bad(const char*, BiosCheckResult* r) {
    std::snprintf(r->status_text, sizeof r->status_text, "Bad dump.");
    return 1;
}

// One slot description per slot, as the card screens and the PLAY tooltip read them.
const HostCardSlotDesc kCardInfo[1] = {{"Card A", nullptr, nullptr, 0, nullptr}};
int card_select(void*, int, const char*, char*, int) { return 0; }
const HostCardProvider kCards = {kCardInfo, 1, nullptr, card_select, nullptr, 0, nullptr, nullptr, nullptr, 0};

int verify_refuse(void*, const char*, DiscVerifyResult* r) {
    r->verdict = 3;
    return 1;
}

// The gate only asks whether an importer is there; it has no functions.
const VantorLauncherCCustomContentImporter kImporter = {};

// A model over a forged image that passes every rule, for each console the rules need.
struct GateHost {
    // Members are initialised in this order and destroyed in reverse, so the model goes before the
    // description and image path it was built from. A test edits d between construction and
    // ready(); later changes have to go through m->host.
    LauncherHostDesc d = identity_desc();
    std::string image = image_file(make_image_with_crc(kGameImageCrc32));
    std::unique_ptr<LauncherModel> m;
    // The returned pointer is still owned by m: it dies with the GateHost, and a second call would
    // replace the model behind it.
    LauncherModel* ready() {
        m = make_model(d, image.c_str());
        return m.get();
    }
};

TEST(LauncherGate, TheGenesisHost) {
    GateHost h;
    LauncherModel* m = h.ready();
    EXPECT_EQ(launcher_model_can_launch(m), 1);
    m->prep_busy = 1;
    EXPECT_EQ(launcher_model_can_launch(m), 0) << "a running job";
    // Cleared again so that the next refusal can only come from the empty image path.
    m->prep_busy = 0;
    launcher_model_set_rom(m, "");
    EXPECT_EQ(launcher_model_can_launch(m), 0) << "no image";
    // Flipping the lowest bit gives a CRC that differs from the game's by exactly one bit, built
    // by the same fixture as the good image.
    std::string wrong = make_image_with_crc(kGameImageCrc32 ^ 1);
    launcher_model_set_rom(m, image_file(wrong).c_str());
    EXPECT_EQ(m->rom_state, kVerdictNotRecognized);
    EXPECT_EQ(launcher_model_can_launch(m), 0) << "wrong CRC";
}

TEST(LauncherGate, EveryRuleRefusesOnItsOwn) {
    struct Rule {
        const char* name;
        std::function<void(LauncherHostDesc&)> host;  // before init; must still launch
        std::function<void(LauncherModel*)> spoil;    // after init; must refuse
    } rules[] = {
        {"pending image", nullptr, [](LauncherModel* m) { m->pending_rom = 1; }},
        {"system key", [](LauncherHostDesc& d) { d.needs_system_key = 1; },
         [](LauncherModel* m) { m->system_key_ready = 0; }},
        {"ROM sources", [](LauncherHostDesc& d) { d.rom_sources = &kSources; },
         [](LauncherModel* m) {
             // Only source_get reads this global, so the expected refusal needs the gate to ask
             // the provider again after init.
             g_source_status = 2;
             (void)m;
         }},
        {"system files", [](LauncherHostDesc& d) { d.system_files = &kSystemFiles; },
         [](LauncherModel*) { g_system_present = 0; }},
        {"custom-content import",
         [](LauncherHostDesc& d) { d.custom_content = &kImporter; },
         [](LauncherModel* m) { m->import_status = 4; }},
        {"unsized image", nullptr, [](LauncherModel* m) { std::strcpy(m->size_text, "--"); }},
        {"patch without a file", [](LauncherHostDesc& d) { d.patch_supported = 1; },
         [](LauncherModel* m) { m->settings.patch_enabled = 1; }},
        {"unverified image", nullptr, [](LauncherModel* m) { m->rom_state = kVerdictNotVerified; }},
        {"refused disc", [](LauncherHostDesc& d) { d.console_name = "SEGA SATURN"; },
         [](LauncherModel* m) {
             // Installed after init, so the model first passes the gate with the Saturn name
             // alone; run_verify then brings in the refusing verdict.
             m->host.verify_media = verify_refuse;
             run_verify(m);
         }},
        {"BIOS", [](LauncherHostDesc& d) { d.bios_required = 1; },
         [](LauncherModel* m) {
             std::strcpy(m->bios_path, "/bios/retail.bin");
             m->host.bios_check_simple = bios_check_bad;
             launcher_model_refresh_bios_status(m);
         }},
        {"job", nullptr, [](LauncherModel* m) { m->prep_busy = 1; }},
        {"Transfer Pak",
         [](LauncherHostDesc& d) {
             // With four ports allowed, port 1 is in range. The spoil step turns its pak on with
             // neither a ROM nor a save chosen.
             d.console_name = "NINTENDO 64";
             d.tpak_check_files = 1;
             d.pak_port_limit = 4;
         },
         [](LauncherModel* m) { launcher_model_set_n64_pak_kind(m, 1, 1); }},
        {"host memory card",
         [](LauncherHostDesc& d) {
             d.console_name = "DREAMCAST BIOS";
             d.host_cards = &kCards;
         },
         [](LauncherModel* m) {
             // The inspection result is written straight into the model: a path is set, the card
             // counts as inspected, and the answer is not valid.
             std::strcpy(m->card_path[0], "/cards/a.bin");
             m->host_card_inspected[0] = 1;
             m->host_card_info[0].valid = 0;
         }},
        {"peripheral", nullptr,
         [](LauncherModel* m) {
             // Static because the model keeps the pointer, and the gate reads it after this lambda
             // has returned.
             static PeripheralSlot slot{};
             m->host.peripherals = &slot;
             m->host.peripheral_count = 1;
         }},
    };
    for (const Rule& r : rules) {
        // Spoil steps leave these globals changed: after "ROM sources" the status is still 2,
        // which would refuse the next host that uses the table. They are reset before the model is
        // built.
        g_source_status = 1;
        g_system_present = 1;
        GateHost h;
        if (r.host) r.host(h.d);
        LauncherModel* m = h.ready();
        // This rule's host needs the key flag up before it can launch. The std::string makes the
        // comparison one of text, not of pointers.
        if (r.name == std::string("system key")) m->system_key_ready = 1;
        // Without this check, a host change that blocked launching by itself would let the refusal
        // below pass for the wrong reason.
        EXPECT_EQ(launcher_model_can_launch(m), 1) << r.name << ": the host alone still launches";
        r.spoil(m);
        EXPECT_EQ(launcher_model_can_launch(m), 0) << r.name;
    }
    EXPECT_EQ(launcher_model_can_launch(nullptr), 0);
}

// ---- Transfer Pak ----

int g_inspections = 0;
// Judges by the path text and never opens a file, so "bad" anywhere in a path marks it as a
// problem. A null save is accepted and counts as no problem.
int fake_inspect(const char* rom, const char* save, TpakInfo* out, int) {
    ++g_inspections;
    out->rom_problem = std::strstr(rom, "bad") != nullptr;
    out->save_problem = save && std::strstr(save, "bad") != nullptr;
    if (out->rom_problem) std::snprintf(out->text, sizeof out->text, "This Game Boy ROM has no Transfer Pak support.");
    return 1;
}

// Walks port 0 through its states in order: refused ROM, good ROM without a save, both present,
// ROM changed, pak off. Each step starts from what the one before left.
TEST(LauncherTpak, RefusalBlockingAndChoice) {
    GateHost h;
    h.d.console_name = "NINTENDO 64";
    h.d.tpak_check_files = 1;
    h.d.pak_port_limit = 2;
    h.d.inspect_pak = fake_inspect;
    LauncherModel* m = h.ready();
    EXPECT_EQ(launcher_model_pak_ports(m), 2);
    // The result is a port index, so 0 means port 0 blocks and -1 means none does.
    EXPECT_EQ(launcher_model_tpak_blocking_port(m), -1);

    std::string dir = test_make_temp_dir("tpak");
    std::string good = dir + "/good.gb", bad = dir + "/bad.gb", save = dir + "/good.sav";
    test_write_file(good, "GB");
    test_write_file(bad, "GB");
    test_write_file(save, "SV");

    launcher_model_set_tpak_rom(m, 0, bad.c_str());
    EXPECT_STREQ(m->tpak_message[0], "This Game Boy ROM has no Transfer Pak support.");
    EXPECT_STREQ(m->tpak_rom_path[0], "") << "a refused ROM changes nothing";
    EXPECT_EQ(launcher_model_n64_pak_kind(m, 0), 0);

    launcher_model_set_tpak_rom(m, 0, good.c_str());
    // Nothing here sets the kind: choosing an accepted ROM moved it from 0 to 1.
    EXPECT_EQ(launcher_model_n64_pak_kind(m, 0), 1);
    EXPECT_EQ(launcher_model_tpak_blocking_port(m), 0) << "no save file yet";
    EXPECT_EQ(launcher_model_can_launch(m), 0);
    // The path is copied directly into the model, past any setter, so the inspection has to be run
    // by hand before the gate can see the save.
    std::snprintf(m->tpak_save_path[0], sizeof m->tpak_save_path[0], "%s", save.c_str());
    lm_inspect_tpak(m, 0);
    EXPECT_EQ(launcher_model_tpak_blocking_port(m), -1);
    EXPECT_EQ(launcher_model_can_launch(m), 1);

    // Choosing another ROM drops the save; turning the pak off unblocks the port.
    launcher_model_set_tpak_rom(m, 0, (dir + "/good2.gb").c_str());
    EXPECT_STREQ(m->tpak_save_path[0], "");
    EXPECT_EQ(launcher_model_tpak_blocking_port(m), 0);
    launcher_model_set_n64_pak_kind(m, 0, 0);
    EXPECT_EQ(launcher_model_n64_pak_kind(m, 0), 0);
    EXPECT_EQ(launcher_model_tpak_blocking_port(m), -1);

    // Ports beyond the pak ports are ignored.
    launcher_model_set_tpak_rom(m, 3, good.c_str());
    // The limit is 2, so ports 0 and 1 exist and index 3 is past them, though the path array still
    // has an entry for it.
    EXPECT_STREQ(m->tpak_rom_path[3], "");
    m->host.in_game = 1;
    // Outside a game, a pak on port 0 without a save blocks, as seen above; with in_game set the
    // same port must not.
    launcher_model_set_n64_pak_kind(m, 0, 1);
    EXPECT_EQ(launcher_model_tpak_blocking_port(m), -1) << "never over a running game";
}

}  // namespace
