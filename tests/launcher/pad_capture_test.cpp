// The launcher's controller poll and identities, player matching, players and ports, and binding
// capture from events built here and from SDL virtual game controllers.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "launcher/binding/binds.h"
#include "launcher/binding/capture.h"
#include "launcher/binding/pad_poll.h"
#include "launcher/launcher_model.h"
#include "launcher/platform.h"
#include "mods/vmod_sha256.h"
#include "tests/launcher/binding_fixture.h"
#include "tests/launcher/fake_netplay.h"
#include "tests/launcher/model_fixture.h"

namespace {

using vui::g_pads;

// Builds a fresh Genesis model on the heap. A given profile replaces the one launcher_model_init
// chose, after init has run, so a null p keeps the profile that init derived from the host
// description. Tests for another console pass both its profile and its console name.
std::unique_ptr<LauncherModel> model_for(const LauncherSystemProfile* p, const char* console = nullptr) {
    auto m = std::make_unique<LauncherModel>();
    LauncherHostDesc d = genesis_desc();
    if (console) d.console_name = console;
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, "");
    if (p) m->profile = p;
    return m;
}

// ---- Poll and identities over virtual controllers ----

struct FakeDevice {
    // One device state that answers for whichever controller the poll asks about. It sits at file
    // level because the table below holds plain function pointers, and lambdas converted to those
    // cannot capture.
    const char* path = nullptr;
    const char* serial = nullptr;
    bool gyro = false;
    int enabled = 0;      // set_gyro(on) calls minus set_gyro(off) calls
    float z = 0.0f;
} s_dev;

// The entries are positional: path, serial, has-gyro, switch gyro, read gyro. Moving one breaks
// the table, or silently swaps path and serial, which have the same type.
const PadDeviceOps kFakeOps{
    [](SDL_GameController*) { return s_dev.path; },
    [](SDL_GameController*) { return s_dev.serial; },
    [](SDL_GameController*) { return s_dev.gyro ? SDL_TRUE : SDL_FALSE; },
    [](SDL_GameController*, SDL_bool on) {
        // A counter shows what a flag would hide: switching on twice without switching off gives
        // 2, so a poll that repeats the call fails the test.
        s_dev.enabled += on ? 1 : -1;
        return 0;
    },
    [](SDL_GameController*, float out[3]) {
        // The turn rate comes back in the third component alone, so a poll that read x or y would
        // report 0 instead of z.
        out[0] = out[1] = 0.0f;
        out[2] = s_dev.z;
        return 0;
    },
};

// SDL is initialised once for the suite, while the fake device state, the operations table and the
// attached controllers are renewed for each test. Capture derives from this class and gets the
// same setup.
class PadPoll : public BindingFiles {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        BindingFiles::SetUp();
        // Cleared before the table is installed, so a path, serial or gyro count from an earlier
        // test cannot reach this one.
        s_dev = FakeDevice{};
        launcher_input_set_device_ops(&kFakeOps);
    }
    void TearDown() override {
        // The controllers the poll opened are closed while their devices still exist; then the
        // devices go. Detaching index 0 repeatedly works because the remaining indexes move down
        // after each removal.
        launcher_input_close_all();
        while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
        launcher_input_set_device_ops(nullptr);
        BindingFiles::TearDown();
    }
    // Returns SDL's device index, which is what SDL_JoystickDetachVirtual takes. It is not the
    // instance id found in g_pads: indexes shift when an earlier device leaves, instance ids do
    // not.
    static int attach(const char* name = "Test Pad") {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With the full set of axes and buttons, each SDL controller button number has a joystick
        // button behind it, which ShortcutChords needs when it holds buttons down.
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    // Computes the identity independently of the launcher: SHA-256 over the GUID, a zero byte, the
    // kind letter and the source text, as 64 hex digits.
    static std::string expected_id(const char* guid, char kind, const std::string& source) {
        // The zero byte is added as a char. Adding it as the string literal "\0" would append
        // nothing and give another hash.
        std::string input = std::string(guid) + '\0' + kind + source;
        uint8_t digest[32];
        vmod_sha256_compute(input.data(), input.size(), digest);
        char hex[65];
        // Each call writes two digits and a terminator that the next call overwrites. The last
        // one, i = 31, fills hex[62] and hex[63] and ends the string at hex[64].
        for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        return hex;
    }
};

TEST_F(PadPoll, EightOfNineListedAndOpenedOnce) {
    for (int i = 0; i < 9; ++i) attach();
    // Both polls run inside the capture, so a second round of opening would show up as more than
    // eight lines.
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher_input_poll(false), 8);
    EXPECT_EQ(launcher_input_poll(false), 8);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(vui::g_pad_count, 8);
    size_t lines = 0;
    for (size_t at = err.find("[launcher] gamepad opened: id="); at != std::string::npos;
         at = err.find("[launcher] gamepad opened: id=", at + 1))
        ++lines;
    EXPECT_EQ(lines, 8u);  // once per open, not per poll
    // The expected text stops at the opening quote of the mapping, because the mapping string
    // itself comes from SDL and is not fixed here.
    char line[256];
    std::snprintf(line, sizeof line, "[launcher] gamepad opened: id=%u name=\"Test Pad\" guid=%s mapping=\"",
                  unsigned(g_pads[0].instance_id), g_pads[0].guid);
    EXPECT_NE(err.find(line), std::string::npos) << err;
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(g_pads[i].name, "Test Pad");
}

// A pad with an empty name still gets a readable one, and a detached pad leaves the table of open
// controllers at the next poll.
TEST_F(PadPoll, UnnamedPadAndDetachedSlot) {
    attach("");
    const int second = attach();
    ASSERT_EQ(launcher_input_poll(false), 2);
    EXPECT_STREQ(g_pads[0].name, "Gamepad");
    // Kept before the detach, since the next poll rewrites g_pads.
    const SDL_JoystickID gone = g_pads[1].instance_id;
    SDL_JoystickDetachVirtual(second);
    EXPECT_EQ(launcher_input_poll(false), 1);
    // The surviving pad must keep its open handle. Dropping the lost one may not close or clear
    // its neighbour.
    for (const LauncherOpenPad& p : g_launcher_open_pads) {
        EXPECT_NE(p.instance, gone);
        if (p.instance == g_pads[0].instance_id) {
            EXPECT_NE(p.controller, nullptr);
        }
    }
}

// Each row gives what the device reports and which source must be hashed. A path that names a
// place wins over the serial, an event node is passed over in favour of the serial, and an empty
// serial counts as none.
TEST_F(PadPoll, StableIdentities) {
    struct Case {
        const char* path;
        const char* serial;
        char kind;          // 0: no identity
        std::string source;
    } cases[] = {
        {nullptr, "SER-1", 's', "SER-1"},
        {"/dev/input/by-id/usb-pad-event-joystick", "SER-1", 'p', "/dev/input/by-id/usb-pad-event-joystick"},
        {"/sys/devices/pci0/usb1", nullptr, 'p', "/sys/devices/pci0/usb1"},
        {"/dev/input/event7", "SER-2", 's', "SER-2"},  // an event node names no port
        {"/dev/input/event7", nullptr, 0, ""},
        {nullptr, "", 0, ""},
    };
    for (const Case& c : cases) {
        // Set before the poll that opens the pad, so the identity is formed from this row's
        // values.
        s_dev.path = c.path;
        s_dev.serial = c.serial;
        const int idx = attach();
        ASSERT_EQ(launcher_input_poll(false), 1);
        EXPECT_EQ(g_pads[0].stable_id, c.kind ? expected_id(g_pads[0].guid, c.kind, c.source) : std::string())
            << (c.path ? c.path : "") << " " << (c.serial ? c.serial : "");
        // The detach and the poll after it drop this pad, so the next row starts with none and its
        // poll finds exactly one.
        SDL_JoystickDetachVirtual(idx);
        launcher_input_poll(false);
    }
    // Replugged with the same serial: a new instance, the same identity.
    s_dev.serial = "SER-9";
    // The last row left s_dev.path null, so the serial alone decides the identity here.
    int idx = attach();
    launcher_input_poll(false);
    const std::string first = g_pads[0].stable_id;
    const SDL_JoystickID first_id = g_pads[0].instance_id;
    SDL_JoystickDetachVirtual(idx);
    launcher_input_poll(false);
    attach();
    launcher_input_poll(false);
    // SDL hands out a new instance id at each attach, so this proves that the pad really was
    // reopened and that the equal identity below is not a leftover.
    EXPECT_NE(g_pads[0].instance_id, first_id);
    EXPECT_EQ(g_pads[0].stable_id, first);

    // Room for 64 hex digits and the terminator.
    char out[65];
    // A source of 32768 characters is still hashed and one of 32769 gives an empty identity, not
    // the hash of a shortened text.
    launcher_pad_stable_id("abc", 's', std::string(32769, 'x').c_str(), out);
    EXPECT_STREQ(out, "");
    launcher_pad_stable_id("abc", 's', std::string(32768, 'x').c_str(), out);
    EXPECT_EQ(std::strlen(out), 64u);
    // An overlong GUID is refused in the same way, with an empty result.
    launcher_pad_stable_id(std::string(41, 'a').c_str(), 's', "x", out);
    EXPECT_STREQ(out, "");
}

TEST_F(PadPoll, GyroFollowsTheWish) {
    s_dev.gyro = true;
    s_dev.z = 1.5f;
    attach();
    launcher_input_poll(true);
    EXPECT_EQ(s_dev.enabled, 1);
    EXPECT_EQ(g_pads[0].gyro_valid, 1);
    EXPECT_FLOAT_EQ(g_pads[0].gyro_z, 1.5f);
    launcher_input_poll(true);
    EXPECT_EQ(s_dev.enabled, 1);  // switched on once
    launcher_input_poll(false);
    EXPECT_EQ(s_dev.enabled, 0);  // switched off when no longer wanted
    EXPECT_EQ(g_pads[0].gyro_valid, 0);
    // The pad stays attached while its gyro disappears. The wish then leads to no switch-on call,
    // so the capability has to be asked again and not remembered from the first poll.
    s_dev.gyro = false;
    launcher_input_poll(true);
    EXPECT_EQ(s_dev.enabled, 0);
}

// ---- Matching players to controllers (fake g_pads) ----

class PadMatch : public ::testing::Test {
protected:
    // Fills a blank pad table by hand, so no SDL device is involved. The tests also call this
    // themselves to get a new model and an empty table between scenarios, as the framework runs it
    // once per test.
    void SetUp() override {
        m_ = model_for(&kSystemProfileGameCube, "NINTENDO GAMECUBE");
        m_->host.player_count = 4;
        std::memset(g_pads, 0, sizeof g_pads);
    }
    // Takes the raw SDL instance id. The lengths 64, 40 and 65 are those of the g_pads fields.
    void pad(int i, SDL_JoystickID id, const char* name, const char* guid, const char* stable) {
        g_pads[i].instance_id = id;
        std::snprintf(g_pads[i].name, 64, "%s", name);
        std::snprintf(g_pads[i].guid, 40, "%s", guid);
        std::snprintf(g_pads[i].stable_id, 65, "%s", stable);
    }
    // Makes player p a gamepad player (source 2). The instance is stored as the SDL id plus one,
    // so 0 can mean none: pad 7 is stored as 8.
    void player(int p, int instance, const char* guid, const char* identity) {
        LauncherSettingsRecord& s = m_->settings;
        s.source[p] = 2;
        s.gamepad_instance[p] = instance;
        std::snprintf(s.gamepad_guid[p], 40, "%s", guid);
        std::snprintf(s.gamepad_identity[p], 65, "%s", identity);
    }
    std::unique_ptr<LauncherModel> m_;
};

// Three pads stand against one player: 7 with g1 and idA, 9 with g2 and idB, 12 with g2 and no
// identity. The rows show the order of the rules: an instance that agrees with the identity, then
// the identity, then a GUID if just one pad has it.
TEST_F(PadMatch, Rules) {
    struct Case {
        const char* what;
        // In the row with instance 4, g1 would point to pad 7, yet nothing matches: a stored
        // instance that is gone, without an identity, blocks the GUID rule. With instance 0 the
        // same GUID does find pad 7.
        int instance;
        const char* guid;
        // The value "manual" marks a pad chosen by hand that has no identity of its own. It
        // matches by instance, 10 giving pad 9, and is not looked up by GUID even when one pad has
        // it.
        const char* identity;
        int other_player_guid;  // 1: player 2 is a gamepad player storing the same GUID
        int want;               // matched instance id, -1 none
    } cases[] = {
        {"instance", 8, "g1", "", 0, 7},
        {"instance with wrong identity, then identity", 8, "", "idB", 0, 9},
        {"identity and GUID", 0, "g1", "idA", 0, 7},
        {"identity only", 0, "", "idB", 0, 9},
        {"instance without identity", 4, "g1", "", 0, -1},
        {"GUID only, shared by player 2", 0, "g2", "", 1, -1},
        {"GUID only", 0, "g2", "", 0, -1},  // two pads have g2
        {"GUID only, one pad", 0, "g1", "", 0, 7},
        {"manual by this run's instance", 10, "", "manual", 0, 9},
        {"manual without it", 0, "g1", "manual", 0, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        pad(0, 7, "Pro", "g1", "idA");
        pad(1, 9, "Pro", "g2", "idB");
        pad(2, 12, "Stick", "g2", "");
        player(0, c.instance, c.guid, c.identity);
        // Identity "x" belongs to no pad, so player 2 claims nothing and merely stores the same
        // GUID.
        if (c.other_player_guid) player(1, 0, c.guid, "x");
        launcher_model_sync_physical_sources(m_.get(), 3);
        if (c.want < 0) {
            // Here 0 means no controller, and a match holds the SDL id itself, without the plus
            // one used in the settings.
            EXPECT_EQ(m_->resolved_pad[0], 0) << c.what;
            EXPECT_STREQ(m_->source_label[0], "Gamepad (choose device)") << c.what;
        } else {
            EXPECT_EQ(m_->resolved_pad[0], c.want) << c.what;
            // After a match by identity or GUID the settings are brought up to date with the pad's
            // present instance: pad 9 is written back as 10.
            EXPECT_EQ(m_->settings.gamepad_instance[0], c.want + 1) << c.what;
        }
    }
}

// Two pads with one name are told apart by a number in the label, while the stored name stays
// plain.
TEST_F(PadMatch, LabelsAndSinglePad) {
    pad(0, 3, "Pro", "g1", "");
    pad(1, 5, "Pro", "g1", "s5");
    // The lines below overwrite parts of this. What the sync sees for player 1 is instance 4, GUID
    // g1 and identity "manual", which is pad 3; player 2 has instance 6 and s5, which is pad 5.
    player(0, 4, "", "");
    m_->settings.gamepad_identity[0][0] = '\0';
    player(0, 4, "g1", "");
    std::strcpy(m_->settings.gamepad_identity[0], "");
    player(1, 6, "g1", "s5");
    m_->settings.gamepad_instance[0] = 4;
    std::strcpy(m_->settings.gamepad_identity[0], "manual");
    launcher_model_sync_physical_sources(m_.get(), 2);
    EXPECT_STREQ(m_->source_label[0], "Pro (1)");
    EXPECT_STREQ(m_->source_label[1], "Pro (2)");
    EXPECT_STREQ(m_->settings.gamepad_name[1], "Pro");

    // A single pad and one gamepad player without anything stored; an empty identity becomes the
    // pad's, or "manual" when it has none.
    SetUp();
    pad(0, 3, "Solo", "g9", "");
    // With nothing stored there is no rule to match by. The pad is taken because it is the single
    // one and nobody else claims it.
    player(0, 0, "", "");
    launcher_model_sync_physical_sources(m_.get(), 1);
    EXPECT_EQ(m_->resolved_pad[0], 3);
    EXPECT_STREQ(m_->settings.gamepad_identity[0], "manual");
    EXPECT_STREQ(m_->source_label[0], "Solo");
    // The same controller is not given to a second player.
    SetUp();
    pad(0, 3, "Solo", "g9", "s3");
    player(0, 4, "", "");
    std::strcpy(m_->settings.gamepad_identity[0], "s3");
    // Player 2's identity fits the pad exactly, but player 1 is matched first and the pad is then
    // no longer free.
    player(1, 0, "", "s3");
    launcher_model_sync_physical_sources(m_.get(), 1);
    EXPECT_EQ(m_->resolved_pad[0], 3);
    EXPECT_EQ(m_->resolved_pad[1], 0);
}

// ---- Players and ports ----

TEST(PlayersPorts, GenesisPortTypes) {
    auto m = model_for(nullptr);
    PortTypeItem items[12];
    for (int p = 0; p < 2; ++p) {
        // The return value is the number of items filled, and 12 is the room in the array.
        ASSERT_EQ(launcher_model_player_port_types(m.get(), p, items, 12), 2);
        EXPECT_STREQ(items[0].label, "3-Button");
        EXPECT_EQ(items[0].value, 0);
        EXPECT_STREQ(items[1].label, "6-Button");
        EXPECT_EQ(items[1].value, 1);
    }
    launcher_model_set_port_type(m.get(), 0, 1);
    EXPECT_EQ(m->settings.port_type[0], 1);
    EXPECT_EQ(launcher_model_port_type_index(m.get(), 0), 1);
    // Null means the type can be chosen; otherwise the result is the text that says why not.
    EXPECT_EQ(launcher_model_port_type_unavailable(m.get(), 0, 1), nullptr);
    EXPECT_STREQ(launcher_model_port_type_unavailable(m.get(), 0, 2), "Not offered for this game.");
    // An unavailable type is ignored and the earlier choice of 1 stays.
    launcher_model_set_port_type(m.get(), 0, 2);
    EXPECT_EQ(m->settings.port_type[0], 1);
}

TEST(PlayersPorts, TabsPortsAndRooms) {
    auto m = model_for(nullptr);
    // Binary 1010: bits 1 and 3 are set. Players take the set bits in rising order, so the first
    // gets port 1, the second port 3, and a third finds none and gets -1.
    m->host.port_flags = 10;
    EXPECT_EQ(launcher_model_controller_port(m.get(), 0), 1);
    EXPECT_EQ(launcher_model_controller_port(m.get(), 1), 3);
    EXPECT_EQ(launcher_model_controller_port(m.get(), 2), -1);
    // A tab beyond the last player is read as the last one, here 1.
    m->player_tab = 5;
    EXPECT_EQ(launcher_model_player_tab(m.get()), 1);

    // The room limit through the back end's room_size slot: its answer above 1 (at most 8), else
    // the player count (at least 2).
    struct Room {
        // slot says whether the back end offers room_size, and enabled whether netplay is on. If
        // either is missing the answer is ignored, as in {true, false, 5, 3, 0, 3}, where the
        // player count of 3 wins over 5.
        bool slot, enabled;
        int answer, players, lan, want;
    } rooms[] = {
        {true, true, 12, 2, 0, 8}, {true, true, 1, 3, 0, 3}, {true, true, 0, 3, 0, 3}, {true, true, 1, 1, 0, 2},
        {true, true, 2, 4, 0, 2},  {true, true, -1, 1, 0, 2}, {true, true, 5, 2, 0, 5},
        {true, true, 5, 2, 1, 7},  // asked for the LAN room
        {false, true, 0, 3, 0, 3}, {true, false, 5, 3, 0, 3}, {false, true, 0, 12, 0, 8},
    };
    for (const Room& r : rooms) {
        FakeNetplay fake;
        // Static, because the lambda below becomes a plain function pointer and can reach such a
        // variable without capturing it.
        static int s_answer;
        s_answer = r.answer;
        // Adding 2 for the LAN room makes the argument visible in the result: 5 becomes 7 when
        // r.lan is passed through.
        if (r.slot) fake.table.room_size = [](void*, int lan) { return s_answer + 2 * lan; };
        fake.attach(m.get());
        m->host.netplay_enabled = r.enabled;
        m->host.player_count = r.players;
        EXPECT_EQ(launcher_model_netplay_room_max_players(m.get(), r.lan), r.want)
            << r.slot << r.enabled << " " << r.answer << " lan " << r.lan;
    }
    // The fake ended with its loop pass, so the model must not keep pointing at its table. The
    // last row left player_count at 12, which is why the next result is 8, the upper limit, and
    // not 2.
    m->host.netplay = nullptr;
    m->host.netplay_enabled = 0;
    EXPECT_EQ(launcher_model_netplay_room_max_players(m.get(), 0), 8) << "no table";
    EXPECT_EQ(launcher_model_netplay_room_max_players(nullptr, 0), 2);
}

// Follows one pad from player to player. The calls pass the SDL id, 3, and the settings hold it as
// 4.
TEST(PlayersPorts, SourcesBetweenPlayers) {
    auto m = model_for(&kSystemProfileSnes, "SUPER NINTENDO");
    launcher_model_set_source(m.get(), 0, 2, 3, "Pad", "guid-a");
    EXPECT_EQ(m->settings.gamepad_instance[0], 4);
    EXPECT_STREQ(m->source_label[0], "Pad");
    // Giving the pad to player 2 takes it from player 1, whose source falls back to 0 and whose
    // GUID is emptied.
    launcher_model_set_source(m.get(), 1, 2, 3, "Pad", "guid-a");
    EXPECT_EQ(m->settings.source[0], 0);  // one pad, one player
    EXPECT_EQ(m->settings.gamepad_guid[0][0], '\0');
    EXPECT_EQ(m->settings.source[1], 2);
    launcher_model_set_source(m.get(), 1, 1, 0, nullptr, nullptr);
    EXPECT_STREQ(launcher_model_player_src_label(m.get(), 1), "Keyboard");
    EXPECT_EQ(m->settings.gamepad_instance[1], 0);
    // A gamepad without a name or GUID still needs a label, so the generic word appears.
    launcher_model_set_source(m.get(), 1, 2, 0, "", "");
    EXPECT_STREQ(m->source_label[1], "Gamepad");
    EXPECT_STREQ(launcher_model_player_src_label(m.get(), 1), "Gamepad");
}

TEST(PlayersPorts, MapAllAndCapturedKeys) {
    auto m = model_for(&kSystemProfilePsx, "PLAYSTATION");
    // Without extra actions the sequence covers just the 24 gamepad rows counted below.
    m->host.extra_action_count = 0;
    launcher_model_begin_map_all(m.get());
    ASSERT_TRUE(m->capture_active);
    // The first row is already current before the first advance. Of the 24 advances, 23 bring a
    // new row and the last one ends the capture, which gives 24 rows in all.
    std::vector<int> rows{m->capture_row};
    int steps = 0;
    // The limit of 40 stops the test if the sequence fails to end.
    while (m->capture_map_all && steps < 40) {
        launcher_model_map_all_advance(m.get());
        ++steps;
        if (m->capture_map_all) rows.push_back(m->capture_row);
    }
    EXPECT_EQ(steps, 24);
    EXPECT_FALSE(m->capture_active);
    ASSERT_EQ(rows.size(), 24u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(rows[size_t(i)], kPsxGamepadBindOrder[i]) << i;
    // Spelled out because the order is not numerical: row 16 follows row 3. The loop above would
    // not notice a change to the table itself.
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 5), (std::vector<int>{0, 1, 2, 3, 16}));

    // The model keeps a pointer to this copy, so the copy has to outlive g. Declared first, it is
    // destroyed last.
    LauncherSystemProfile twelve = kSystemProfileSnes;
    twelve.button_count = 12;
    auto g = model_for(&twelve, "SUPER NINTENDO");
    g->capture_active = 1;
    // With 12 buttons the rows run from 0 to 11. A key for row 23 is dropped, and row 11 is the
    // last that stores one.
    g->capture_row = 23;
    launcher_model_set_captured_key(g.get(), 20);
    EXPECT_EQ(g->settings.key_bindings[0][23], 0);
    g->capture_row = 11;
    launcher_model_set_captured_key(g.get(), 20);
    EXPECT_EQ(g->settings.key_bindings[0][11], 20);
}

// ---- Capture ----

const SDL_Event* ptr(const SDL_Event& ev) { return &ev; }

// Key events as SDL delivers them, with both the key code and the scancode.
SDL_Event key(SDL_Keycode sym, Uint16 mod = 0, bool repeat = false) {
    // A key that is not in this table gets scancode 0, SDL's unknown key, so a test that uses a
    // new key must add it here.
    static constexpr struct { SDL_Keycode sym; SDL_Scancode sc; } kCodes[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}, {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE}, {SDLK_q, SDL_SCANCODE_Q},
        {SDLK_a, SDL_SCANCODE_A}, {SDLK_F5, SDL_SCANCODE_F5}, {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT}};
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = sym;
    for (const auto& c : kCodes)
        if (c.sym == sym) ev.key.keysym.scancode = c.sc;
    ev.key.keysym.mod = mod;
    ev.key.repeat = repeat;
    return ev;
}
// from is the SDL instance id, as SDL puts it in controller events, and not the device index that
// attach returns.
SDL_Event button(SDL_JoystickID from, int b) {
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERBUTTONDOWN;
    ev.cbutton.which = from;
    ev.cbutton.button = Uint8(b);
    return ev;
}
SDL_Event axis(SDL_JoystickID from, int a, int v) {
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERAXISMOTION;
    ev.caxis.which = from;
    ev.caxis.axis = Uint8(a);
    ev.caxis.value = Sint16(v);
    return ev;
}
SDL_Event mouse(int b) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = Uint8(b);
    return ev;
}

class Capture : public PadPoll {
protected:
    // Puts the model straight into a capture of one row. It leaves capture_map_all alone, so a
    // running sequence must be cancelled first, and capture_armed stays 0 until a test sets it.
    void arm(LauncherModel* m, int row, bool pad, int slot = 0) {
        m->capture_active = 1;
        m->capture_row = row;
        m->capture_slot = slot;
        m->capture_pad = pad;
        m->capture_armed = 0;
    }
};

TEST_F(Capture, PlayerPads) {
    auto g = model_for(nullptr);
    arm(g.get(), 0, true);
    // No controller with id 42 exists, which shows that a Genesis capture does not check the
    // sender. The result 1 means the event was used up. The temporary event lives until the call
    // has returned, so its address is good throughout.
    EXPECT_EQ(try_capture(g.get(), ptr(button(42, 5))), 1);
    EXPECT_FALSE(g->capture_active);
    EXPECT_NE(read().find("pad.Up = button:5\n"), std::string::npos);  // any controller for Genesis

    struct Case {
        int value;
        bool taken;
    } axes[] = {{20000, true}, {19999, false}, {-20000, true}, {-19999, false}};
    // An axis counts from 20000 in either direction, limit included. Below that the capture keeps
    // waiting, so a resting or drifting stick binds nothing. The direction is kept as the sign in
    // the stored text.
    for (const Case& c : axes) {
        arm(g.get(), 4, true);
        try_capture(g.get(), ptr(axis(42, 1, c.value)));
        EXPECT_EQ(!g->capture_active, c.taken) << c.value;
        if (c.taken) {
            EXPECT_NE(read().find(c.value > 0 ? "pad.A = axis:1:+\n" : "pad.A = axis:1:-\n"), std::string::npos);
        }
    }

    auto p = model_for(&kSystemProfilePsx, "PLAYSTATION");
    arm(p.get(), 0, true);
    try_capture(p.get(), ptr(button(42, SDL_CONTROLLER_BUTTON_DPAD_UP)));
    EXPECT_TRUE(p->capture_active);  // a PlayStation player without a pad takes none
    EXPECT_EQ(try_capture(p.get(), ptr(key(SDLK_ESCAPE))), 1);
    EXPECT_FALSE(p->capture_active);
    EXPECT_EQ(try_capture(p.get(), ptr(key(SDLK_q))), 0);  // nothing armed: the GUI gets it
}

// Key captures store SDL scancodes, not key codes: Q is written as 20. Backspace stores 0, which
// leaves the row without a key.
TEST_F(Capture, Keys) {
    auto g = model_for(nullptr);
    arm(g.get(), 7, false);
    try_capture(g.get(), ptr(key(SDLK_BACKSPACE)));
    EXPECT_NE(read().find("key.Start = 0\n"), std::string::npos);
    EXPECT_FALSE(g->capture_active);
    arm(g.get(), 4, false);
    try_capture(g.get(), ptr(button(42, 3)));  // a key capture ignores the pad
    try_capture(g.get(), ptr(mouse(1)));       // and the mouse on Genesis
    EXPECT_TRUE(g->capture_active);
    try_capture(g.get(), ptr(key(SDLK_q)));
    EXPECT_NE(read().find("key.A = 20\n"), std::string::npos);

    // Escape clears every capture flag.
    g->capture_active = g->capture_pad = g->capture_shortcut = g->capture_map_all = g->capture_wait_release = 1;
    g->capture_camera = g->capture_hotkey = 1;
    g->capture_map_all_step = 5;
    try_capture(g.get(), ptr(key(SDLK_ESCAPE)));
    // The flags are joined bit by bit, so a single one left set makes the result non-zero.
    EXPECT_EQ(g->capture_active | g->capture_pad | g->capture_shortcut | g->capture_map_all |
                  g->capture_wait_release | g->capture_camera | g->capture_hotkey, 0);
    EXPECT_EQ(g->capture_map_all_step, 0);
}

TEST_F(Capture, MapAllAndMouse) {
    LauncherBindStores fake{};
    static std::vector<int32_t> stored;
    // The list is static for the lambda's sake and would otherwise keep its values when the test
    // is repeated in one process.
    stored.clear();
    fake.psx_set = [](const char*, int, int, int, int32_t c) { stored.push_back(c); };
    launcher_bind_stores_set(&fake);
    auto p = model_for(&kSystemProfilePsx, "PLAYSTATION");
    // Source 1 is the keyboard, so the sequence waits for keys and not for pad buttons.
    p->settings.source[0] = 1;
    launcher_model_begin_map_all(p.get());
    try_capture(p.get(), ptr(key(SDLK_a)));
    // Without this rule, holding one key a moment too long would fill several rows with it.
    try_capture(p.get(), ptr(key(SDLK_a, 0, true)));  // held: the repeat fills nothing
    EXPECT_EQ(stored, std::vector<int32_t>{SDL_SCANCODE_A});
    EXPECT_EQ(p->capture_row, 1);  // the sequence waits at the second row

    // arm does not end the sequence, so it is cancelled here; otherwise the next input would be
    // handled as a step of it.
    launcher_model_cancel_capture(p.get());
    arm(p.get(), 5, false, 1);
    // Mouse buttons count once capture_armed is set. Until then a click, such as the one that
    // opened the capture, must not be bound.
    try_capture(p.get(), ptr(mouse(1)));
    EXPECT_TRUE(p->capture_active);  // not armed by a screen
    p->capture_armed = 1;
    // Button 6 is passed over: had it been taken, the capture would have ended here and button 2
    // could not have been stored as 514.
    try_capture(p.get(), ptr(mouse(6)));
    try_capture(p.get(), ptr(mouse(2)));
    EXPECT_EQ(stored.back(), 514);
    EXPECT_FALSE(p->capture_active);
}

TEST_F(Capture, Hotkeys) {
    auto s = model_for(&kSystemProfileSnes, "SUPER NINTENDO");
    // The test looks for config.ini in its temporary folder, so the working directory is moved
    // there while it runs.
    ScopedCwd cwd(dir_);
    s->capture_hotkey = 1;
    s->capture_hotkey_index = 18;
    try_capture(s.get(), ptr(key(SDLK_LSHIFT, KMOD_LSHIFT)));
    EXPECT_TRUE(s->capture_hotkey);  // Shift alone keeps waiting
    // The modifiers come from the event's mod field and are written in a fixed order, Ctrl before
    // Shift.
    try_capture(s.get(), ptr(key(SDLK_F5, KMOD_LCTRL | KMOD_LSHIFT)));
    EXPECT_FALSE(s->capture_hotkey);
    EXPECT_EQ(test_read_file(dir_ + "/config.ini"), "[KeyMap]\nQuickSave = Ctrl+Shift+F5\n");
    EXPECT_STREQ(s->hotkey_labels[18], "Ctrl+Shift+F5");
    s->capture_hotkey = 1;
    // The hotkey index is still 18. Backspace replaces the existing line instead of adding
    // another; the file says None where the label says "(unbound)".
    try_capture(s.get(), ptr(key(SDLK_BACKSPACE)));
    EXPECT_EQ(test_read_file(dir_ + "/config.ini"), "[KeyMap]\nQuickSave = None\n");
    EXPECT_STREQ(s->hotkey_labels[18], "(unbound)");

    // The Genesis host keeps no configuration file: the capture ends at once, nothing is written.
    std::remove((dir_ + "/config.ini").c_str());
    auto g = model_for(nullptr);
    g->capture_hotkey = 1;
    g->capture_hotkey_index = 18;
    // The result is 0 although a capture was open, so the key goes on to the GUI.
    EXPECT_EQ(try_capture(g.get(), ptr(key(SDLK_F5))), 0);
    EXPECT_FALSE(g->capture_hotkey);
    EXPECT_EQ(test_read_file(dir_ + "/config.ini"), "");
}

TEST_F(Capture, ShortcutChords) {
    auto p = model_for(&kSystemProfilePsx, "PLAYSTATION");
    p->host.shortcut_count = 4;
    p->host.shortcut_row = 3;  // 1-based: capture row 2
    // A chord depends on the buttons held at that moment, which the event does not carry, so this
    // test needs a real open controller.
    attach();
    ASSERT_EQ(launcher_input_poll(false), 1);
    const SDL_JoystickID id = g_pads[0].instance_id;
    SDL_GameController* c = nullptr;
    // The poll reports the instance id; the table of open pads leads from there to the controller
    // handle.
    for (const LauncherOpenPad& o : g_launcher_open_pads)
        if (o.instance == id) c = o.controller;
    ASSERT_NE(c, nullptr);
    SDL_Joystick* j = SDL_GameControllerGetJoystick(c);
    auto shortcut = [&](int row) {
        p->capture_active = p->capture_pad = p->capture_shortcut = 1;
        p->capture_row = row;
    };
    struct Case {
        // A chord is 1000 plus a mask with one bit per button: 0 and 1 give 1 + 2, so 1003, and
        // Select, button 4, gives 1016. A single button b on an ordinary row is b + 1, while the
        // designated row stores even a single button as a mask: button 0 gives 1001.
        int row;
        int held;    // -1 none
        int pressed;
        int32_t want;  // 0: nothing stored, the capture keeps waiting
    } cases[] = {
        {0, 0, 1, 1000 + 3},          // two buttons: a chord
        {0, -1, 1, 2},                // one button: button + 1
        {1, -1, SDL_CONTROLLER_BUTTON_BACK, 0},       // a lone Select on an ordinary row
        {2, -1, SDL_CONTROLLER_BUTTON_BACK, 1000 + 16},  // on the designated row
        {2, -1, 0, 1000 + 1},
    };
    for (const Case& k : cases) {
        // Sets each button, not just the held one, so nothing stays down from the case before. A
        // held value of -1 fits no button.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SDL_JoystickSetVirtualButton(j, b, b == k.held);
        // Brings the virtual buttons into SDL's controller state. Without it the capture would
        // still see the buttons of the previous case.
        SDL_GameControllerUpdate();
        shortcut(k.row);
        // Zeroed so that a want of 0 really shows that nothing was stored.
        p->settings.shortcut_pads[k.row] = 0;
        try_capture(p.get(), ptr(button(id, k.pressed)));
        EXPECT_EQ(p->settings.shortcut_pads[k.row], k.want) << k.row << " " << k.pressed;
        EXPECT_EQ(bool(p->capture_active), k.want == 0);
    }
    shortcut(3);
    // Axis 5 is the right trigger. An axis also ends a shortcut capture, and is stored with a code
    // of its own.
    try_capture(p.get(), ptr(axis(id, 5, 30000)));
    EXPECT_EQ(p->settings.shortcut_pads[3], 111);
}

}  // namespace
