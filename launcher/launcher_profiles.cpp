// The console profiles compiled into the launcher, and the choice of one by console name.
#include <cstring>
#include <mutex>

#include "launcher/launcher_model.h"

// ---- Panel lists (null-terminated ids of the panel registry) ----

const char* const kPanelsDashboardCommon[] = {"game", "controller", nullptr};
const char* const kPanelsControllerCommon[] = {"controller_config", nullptr};
const char* const kPanelsSettingsGenesis[] = {"video", "audio", "system", nullptr};

namespace {

const char* const kPanelsSaturnSettings[] = {"video", "audio", "system", nullptr};
const char* const kCdiSettingsPanels[] = {"video", "audio", "system", nullptr};
const char* const kVitaDashboard[] = {"game", "controller", nullptr};
const char* const kVitaSettings[] = {"video", "audio", nullptr};
const char* const kPspDashboard[] = {"game", "controller", nullptr};
const char* const kPspSettings[] = {"system", "audio", nullptr};
const char* const kPspController[] = {"controller_config", nullptr};
const char* const kPanelsDashboardPs2[] = {"game", "controller", nullptr};
const char* const kPanelsSettingsPs2[] = {"video", "audio", nullptr};
const char* const kPanelsDashboardDreamcast[] = {"game", "controller", "save", nullptr};
const char* const kPanelsSettingsDreamcastBios[] = {"video", "audio", "input", nullptr};
const char* const kPanelsDashboardPsx[] = {"game", "controller", "save", nullptr};
const char* const kPanelsSettingsPsx[] = {"video", "audio", "input", "system", "hotkeys", nullptr};
const char* const kPanelsSettingsSnes[] = {"video", "audio", "hotkeys", nullptr};
const char* const kPanelsDashboardN64[] = {"game", "controller", "tpak", nullptr};
const char* const kPanelsSettingsN64[] = {"video", "audio", nullptr};
const char* const kPanelsSettingsGba[] = {"video", "audio", "system", "solar", "hotkeys", nullptr};
const char* const kPanelsSettingsNes[] = {"video", "audio", "system", nullptr};
const char* const kPanelsSettingsGb[] = {"video", "audio", "system", nullptr};
const char* const kPanelsDashboardNds[] = {"game", "controller", "identity", nullptr};
const char* const kPanelsSettingsNds[] = {"video", "audio", "input", nullptr};
const char* const kGameCubeDashboard[] = {"game", "controller", "save", nullptr};
const char* const kGameCubeSettings[] = {"system", nullptr};
const char* const kPanelsSettingsWii[] = {"system", "video", "audio", nullptr};
const char* const k3dsSettingsPanels[] = {"video", "audio", nullptr};
const char* const kPanelsSettings3do[] = {"video", "audio", "system", "hotkeys", nullptr};
const char* const kSmsggSettings[] = {"video", "audio", nullptr};
const char* const kPanelsSettingsDreamcast[] = {"video", "audio", "system", "input", nullptr};
const char* const kPanelsSettingsStub[] = {"video", "audio", "hotkeys", nullptr};
const char* const kPanelsSettingsSegaCd[] = {"system", "video", "audio", nullptr};

// ---- Pad buttons ----

const LauncherPadButton kSaturnPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"C", 6},
    {"X", 7}, {"Y", 8}, {"Z", 9}, {"L", 10}, {"R", 11}, {"Start", 12}};
const LauncherPadButton kCdiPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"Button 1", 4}, {"Button 2", 5}};
const LauncherPadButton kVitaPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"Cross", 4}, {"Circle", 5}, {"Square", 6},
    {"Triangle", 7}, {"L", 8}, {"R", 9}, {"Start", 10}, {"Select", 11}, {"LS Up", 12}, {"LS Down", 13},
    {"LS Left", 14}, {"LS Right", 15}, {"RS Up", 16}, {"RS Down", 17}, {"RS Left", 18}, {"RS Right", 19}};
const LauncherPadButton kPspButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"Cross", 4}, {"Circle", 5}, {"Square", 6},
    {"Triangle", 7}, {"L", 8}, {"R", 9}, {"Start", 10}, {"Select", 11}};
const LauncherPadButton kPsxPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"Cross", 4}, {"Circle", 5}, {"Square", 6},
    {"Triangle", 7}, {"L1", 8}, {"R1", 9}, {"L2", 10}, {"R2", 11}, {"Start", 12}, {"Select", 13},
    {"L3", 14}, {"R3", 15}, {"LS Up", 16}, {"LS Down", 17}, {"LS Left", 18}, {"LS Right", 19},
    {"RS Up", 20}, {"RS Down", 21}, {"RS Left", 22}, {"RS Right", 23}};
const LauncherPadButton kDreamcastPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"X", 6}, {"Y", 7},
    {"L Trigger", 8}, {"R Trigger", 9}, {"Start", 10}, {"Stick Up", 11}, {"Stick Down", 12},
    {"Stick Left", 13}, {"Stick Right", 14}};
const LauncherPadButton kSnesPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"B", 4}, {"A", 5}, {"Y", 6}, {"X", 7},
    {"L", 8}, {"R", 9}, {"Select", 10}, {"Start", 11}};
const LauncherPadButton kN64PadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"Z", 6}, {"L", 7}, {"R", 8},
    {"Start", 9}, {"C Up", 10}, {"C Down", 11}, {"C Left", 12}, {"C Right", 13}, {"Stick Up", 14},
    {"Stick Down", 15}, {"Stick Left", 16}, {"Stick Right", 17}};
const LauncherPadButton kGbaPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"L", 6}, {"R", 7},
    {"Start", 8}, {"Select", 9}};
const LauncherPadButton kNesPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"Select", 6}, {"Start", 7}};
const LauncherPadButton kGbPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"Select", 6}, {"Start", 7}};
const LauncherPadButton kNdsPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"X", 6}, {"Y", 7},
    {"L", 8}, {"R", 9}, {"Start", 10}, {"Select", 11}};
const LauncherPadButton kGameCubeButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"X", 6}, {"Y", 7},
    {"Z", 8}, {"L", 9}, {"R", 10}, {"Start", 11}, {"Stick Up", 12}, {"Stick Down", 13},
    {"Stick Left", 14}, {"Stick Right", 15}, {"C Up", 16}, {"C Down", 17}, {"C Left", 18},
    {"C Right", 19}, {"L Analog", 20}, {"R Analog", 21}};
const LauncherPadButton kWiiPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"1", 6}, {"2", 7},
    {"Plus", 8}, {"Minus", 9}, {"Home", 10}, {"Shake", 11}, {"Pointer", 12}, {"Nunchuk C", 13},
    {"Nunchuk Z", 14}};
const LauncherPadButton k3dsPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"X", 6}, {"Y", 7},
    {"L", 8}, {"R", 9}, {"Start", 10}, {"Select", 11}, {"Circle Up", 12}, {"Circle Down", 13},
    {"Circle Left", 14}, {"Circle Right", 15}};
const LauncherPadButton k3doPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"C", 6}, {"L", 7},
    {"R", 8}, {"X (Stop)", 9}, {"P (Play)", 10}};
const LauncherPadButton kSmsggButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"Button 1", 4}, {"Button 2", 5}, {"Start", 6}};
const LauncherPadButton kXboxPadButtons[] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5}, {"X", 6}, {"Y", 7},
    {"Black", 8}, {"White", 9}, {"L Trigger", 10}, {"R Trigger", 11}, {"Start", 12}, {"Back", 13},
    {"L Thumb", 14}, {"R Thumb", 15}};
const LauncherPadButton kVbPadButtons[] = {
    {"L Up", 0}, {"L Down", 1}, {"L Left", 2}, {"L Right", 3}, {"R Up", 4}, {"R Down", 5},
    {"R Left", 6}, {"R Right", 7}, {"A", 8}, {"B", 9}, {"L", 10}, {"R", 11}, {"Start", 12}, {"Select", 13}};

// ---- Pad modes ----

const LauncherPadMode kPsxPadModes[] = {
    {1, "DualShock", 24, "Analog pad; F3 switches between analog and digital mode."}};
const LauncherPadMode kPsxLockedPadModes[] = {
    {1, "Analog", 24, "The game requires an analog pad."}, {2, "D-Pad", 14, "The game requires a digital pad."}};

// ---- Gamepad button order of the controller page ----

const int32_t kSnesGamepadBindOrder[] = {0, 1, 2, 3, 5, 4, 7, 6, 8, 9, 10, 11};
const int32_t kN64GamepadBindOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// ---- Screen kinds and renderer names ----

const char* const kGbaScreenKindNames[] = {"Raw", "GBA LCD", "GBA SP", "Micro", "CRT"};
const char* const kGbScreenKindNames[] = {"Raw", "DMG Green", "Pocket", "Light", "GBC LCD", "GBA LCD", "CRT"};
const char* const kNesRendererLabels[] = {"Accelerated", "Software"};

// ---- File patterns ----

const char* const kSaturnDiscPatterns[] = {"*.cue"};
const char* const kCdiRomPatterns[] = {"*.cue", "*.bin"};
const char* const kVitaImagePatterns[] = {"*.vpk", "*.zip", "*.rar", "*.pup"};
const char* const kPspFiles[] = {"*.iso", "*.prx"};
const char* const kPsxDiscPatterns[] = {"*.cue", "*.bin", "*.car", "*.sbi", "*.chd"};
const char* const kDreamcastBiosPatterns[] = {"*.bin"};
const char* const kSnesRomPatterns[] = {"*.sfc", "*.smc", "*.fig", "*.swc"};
const char* const kN64RomPatterns[] = {"*.z64", "*.n64", "*.v64"};
const char* const kGbaRomPatterns[] = {"*.gba", "*.agb", "*.bin"};
const char* const kNesRomPatterns[] = {"*.nes"};
const char* const kGbRomPatterns[] = {"*.gb", "*.gbc", "*.sgb"};
const char* const kNdsRomPatterns[] = {"*.nds", "*.srl"};
const char* const kGameCubeImages[] = {"*.iso", "*.gcm"};
const char* const kWiiTitlePatterns[] = {"*.wad"};
const char* const k3dsRomPatterns[] = {"*.3ds", "*.cci"};
const char* const k3doDiscPatterns[] = {"*.chd"};
const char* const kSmsggPatterns[] = {"*.sms", "*.gg"};
const char* const kDreamcastDiscPatterns[] = {"*.gdi", "*.chd", "*.cdi"};
const char* const kXboxExecutablePatterns[] = {"*.xbe"};
const char* const kVbRomPatterns[] = {"*.vb", "*.vboy", "*.bin"};

template <typename T, int N>
constexpr int32_t count_of(const T (&)[N]) { return N; }

// A profile with the fields most consoles share; each one below sets what differs.
constexpr LauncherSystemProfile base(const char* id, const char* binds_id, const char* console, const char* media) {
    LauncherSystemProfile p{};
    p.id = id;
    p.binds_id = binds_id;
    p.console = console;
    p.media_noun = media;
    p.dashboard_panels = kPanelsDashboardCommon;
    p.controller_panels = kPanelsControllerCommon;
    p.fixed_audio = 1;
    return p;
}

}  // namespace

const LauncherPadButton kGenesisPadButtons[12] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5},
    {"C", 6}, {"Start", 7}, {"X", 8}, {"Y", 9}, {"Z", 10}, {"Mode", 11}};
const LauncherPadMode kGenesisPadModes[2] = {{0, "3-Button", 8, nullptr}, {1, "6-Button", 12, nullptr}};
const char* const kGenesisRomPatterns[4] = {"*.bin", "*.md", "*.gen", "*.smd"};

#define BUTTONS(t) p.buttons = t; p.button_count = count_of(t)
#define PATTERNS(t, label) p.patterns = t; p.pattern_count = count_of(t); p.filter_label = label

constexpr LauncherSystemProfile kSystemProfileGenesis = [] {
    auto p = base("genesis", "genesis", "SEGA GENESIS", "ROM");
    BUTTONS(kGenesisPadButtons);
    p.pad_image = "pad_genesis.tga";
    p.max_players = 6;
    p.pad_modes = kGenesisPadModes;
    p.pad_mode_count = 2;
    p.map_all_ps2 = 1;
    p.save_kind = 1;
    p.card_slots = 1;
    p.level_clamp = 1;
    p.settings_panels = kPanelsSettingsGenesis;
    PATTERNS(kGenesisRomPatterns, "Sega Genesis ROM (.bin/.md/.gen/.smd)");
    p.fixed_audio = 0;
    p.brand_image = "brand_genesis.tga";
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileSaturn = [] {
    auto p = base("saturn", "saturn", "SEGA SATURN", "Disc");
    BUTTONS(kSaturnPadButtons);
    p.pad_image = "pad_saturn.jpg";
    p.max_players = 2;
    p.settings_panels = kPanelsSaturnSettings;
    PATTERNS(kSaturnDiscPatterns, "Sega Saturn disc image (.cue)");
    p.disc_based = 1;
    p.verdict_block = 1;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileCdi = [] {
    auto p = base("cdi", "cdi", "PHILIPS CD-I", "Disc");
    BUTTONS(kCdiPadButtons);
    p.pad_image = "";
    p.max_players = 1;
    p.settings_panels = kCdiSettingsPanels;
    PATTERNS(kCdiRomPatterns, "CD-i disc (.cue .bin)");
    p.disc_based = 1;
    p.verdict_block = 1;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileVita = [] {
    auto p = base("psvita", nullptr, "PLAYSTATION VITA", "Backup");
    BUTTONS(kVitaPadButtons);
    p.pad_image = "pad_vita.tga";
    p.max_players = 1;
    p.dashboard_panels = kVitaDashboard;
    p.settings_panels = kVitaSettings;
    PATTERNS(kVitaImagePatterns, "Vita original backup or firmware (.vpk .zip .rar .pup)");
    p.disc_based = 1;
    p.verdict_block = 1;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfilePsp = [] {
    auto p = base("psp", "psp", "PSP", "Game / VSH");
    BUTTONS(kPspButtons);
    p.max_players = 1;
    p.dashboard_panels = kPspDashboard;
    p.settings_panels = kPspSettings;
    p.controller_panels = kPspController;
    PATTERNS(kPspFiles, "PSP ISO / VSH module");
    p.disc_based = 1;
    p.verdict_block = 1;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfilePs2 = [] {
    auto p = base("ps2", "ps2", "PLAYSTATION 2", "Disc");
    BUTTONS(kPsxPadButtons);
    p.pad_image = "pad_ps2.png";
    p.max_players = 2;
    p.dashboard_panels = kPanelsDashboardPs2;
    p.settings_panels = kPanelsSettingsPs2;
    PATTERNS(kPsxDiscPatterns, "PlayStation 2 disc (.iso/.bin)");
    p.map_all_ps2 = 1;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileDreamcastBios = [] {
    auto p = base("dreamcast-bios", "dreamcast", "DREAMCAST BIOS", "BIOS");
    BUTTONS(kDreamcastPadButtons);
    p.max_players = 4;
    p.dashboard_panels = kPanelsDashboardDreamcast;
    p.settings_panels = kPanelsSettingsDreamcastBios;
    PATTERNS(kDreamcastBiosPatterns, "Dreamcast BIOS (.bin)");
    p.save_kind = 3;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfilePsx = [] {
    auto p = base("psx", "psx", "PLAYSTATION", "Disc");
    BUTTONS(kPsxPadButtons);
    p.pad_image = "pad.tga";
    p.pad_image_analog = "pad_analog.tga";
    p.pad_image_digital = "pad_digital.tga";
    p.max_players = 8;
    p.pad_modes = kPsxPadModes;
    p.pad_mode_count = count_of(kPsxPadModes);
    p.dashboard_panels = kPanelsDashboardPsx;
    p.settings_panels = kPanelsSettingsPsx;
    PATTERNS(kPsxDiscPatterns, "PlayStation disc / SBI (.cue/.bin/.car/.sbi/.chd)");
    p.has_card_tabs = 1;
    p.locked_pad_modes = kPsxLockedPadModes;
    p.locked_pad_mode_count = count_of(kPsxLockedPadModes);
    p.save_kind = 2;
    p.card_slots = 2;
    p.disc_based = 1;
    p.brand_image = "brand_psx.tga";
    p.hotkey_mask = 967569;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileSnes = [] {
    auto p = base("snes", nullptr, "SUPER NINTENDO", "ROM");
    BUTTONS(kSnesPadButtons);
    p.pad_image = "pad.tga";
    p.max_players = 8;
    p.settings_panels = kPanelsSettingsSnes;
    PATTERNS(kSnesRomPatterns, "SNES ROM (.sfc .smc .fig .swc)");
    p.bind_order = kSnesGamepadBindOrder;
    p.bind_layout[0] = 3;
    p.bind_layout[1] = 4;
    p.save_kind = 1;
    p.hotkey_mask = 51199;
    p.fixed_audio = 0;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileN64 = [] {
    auto p = base("n64", "n64", "NINTENDO 64", "ROM");
    BUTTONS(kN64PadButtons);
    p.pad_image = "pad_n64.tga";
    p.max_players = 4;
    p.dashboard_panels = kPanelsDashboardN64;
    p.settings_panels = kPanelsSettingsN64;
    PATTERNS(kN64RomPatterns, "N64 ROM (.z64 .n64 .v64)");
    p.bind_order = kN64GamepadBindOrder;
    p.bind_layout[0] = 3;
    p.bind_layout[1] = 6;
    p.has_paks = 1;
    p.save_kind = 1;
    p.wordmark_image = "wordmark_n64.tga";
    p.fixed_audio = 0;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileGba = [] {
    auto p = base("gba", "gba", "GAME BOY ADVANCE", "ROM");
    BUTTONS(kGbaPadButtons);
    p.pad_image = "pad_gba.tga";
    p.max_players = 1;
    p.settings_panels = kPanelsSettingsGba;
    PATTERNS(kGbaRomPatterns, "Game Boy Advance ROM (.gba)");
    p.save_kind = 1;
    p.screen_kind_names = kGbaScreenKindNames;
    p.screen_kind_count = count_of(kGbaScreenKindNames);
    p.hotkey_mask = 1013;
    p.fixed_audio = 0;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileNes = [] {
    auto p = base("nes", "nes", "NINTENDO ENTERTAINMENT SYSTEM", "ROM");
    BUTTONS(kNesPadButtons);
    p.pad_image = "pad_nes.tga";
    p.max_players = 4;
    p.settings_panels = kPanelsSettingsNes;
    PATTERNS(kNesRomPatterns, "NES ROM (.nes)");
    p.save_kind = 1;
    p.default_renderer_labels = kNesRendererLabels;
    p.brand_image = "brand_nes.tga";
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileGbc = [] {
    auto p = base("gbc", "gbc", "GAME BOY COLOR", "ROM");
    BUTTONS(kGbPadButtons);
    p.pad_image = "pad_gbc.tga";
    p.max_players = 1;
    p.settings_panels = kPanelsSettingsGb;
    PATTERNS(kGbRomPatterns, "Game Boy Color ROM (.gbc/.gb)");
    p.save_kind = 1;
    p.screen_kind_names = kGbScreenKindNames;
    p.screen_kind_count = count_of(kGbScreenKindNames);
    p.brand_image = "brand_gbc.tga";
    p.fixed_audio = 0;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileGb = [] {
    auto p = kSystemProfileGbc;
    p.id = "gb";
    p.binds_id = "gb";
    p.console = "GAME BOY";
    p.pad_image = "pad_gb.tga";
    p.filter_label = "Game Boy ROM (.gb/.gbc)";
    p.brand_image = "brand_gb.tga";
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileNds = [] {
    auto p = base("nds", "nds", "NINTENDO DS", "ROM");
    BUTTONS(kNdsPadButtons);
    p.pad_image = "pad_nds.tga";
    p.max_players = 1;
    p.dashboard_panels = kPanelsDashboardNds;
    p.settings_panels = kPanelsSettingsNds;
    PATTERNS(kNdsRomPatterns, "Nintendo DS ROM (.nds .srl)");
    p.brand_image = "brand_nds.tga";
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileGameCube = [] {
    auto p = base("gamecube", "gamecube", "NINTENDO GAMECUBE", "disc image");
    BUTTONS(kGameCubeButtons);
    p.pad_image = "pad_gamecube.png";
    p.max_players = 4;
    p.dashboard_panels = kGameCubeDashboard;
    p.settings_panels = kGameCubeSettings;
    PATTERNS(kGameCubeImages, "GameCube disc image");
    p.has_card_tabs = 1;
    p.save_kind = 3;
    p.card_slots = 2;
    p.disc_based = 1;
    p.verdict_block = 1;
    p.region_image_check = 1;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileWii = [] {
    auto p = base("wii", nullptr, "NINTENDO WII", "Game");
    BUTTONS(kWiiPadButtons);
    p.pad_image = "pad_wii.tga";
    p.max_players = 4;
    p.settings_panels = kPanelsSettingsWii;
    PATTERNS(kWiiTitlePatterns, "Original Wii channel (.wad)");
    p.display_flag = 1;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfile3ds = [] {
    auto p = base("3ds", nullptr, "NINTENDO 3DS", "Cartridge");
    BUTTONS(k3dsPadButtons);
    p.max_players = 1;
    p.settings_panels = k3dsSettingsPanels;
    PATTERNS(k3dsRomPatterns, "Nintendo 3DS cartridge (.3ds .cci)");
    return p;
}();

constexpr LauncherSystemProfile kSystemProfile3do = [] {
    auto p = base("3do", nullptr, "3DO", "Disc");
    BUTTONS(k3doPadButtons);
    p.max_players = 1;
    p.settings_panels = kPanelsSettings3do;
    PATTERNS(k3doDiscPatterns, "3DO disc image (.chd)");
    p.save_kind = 1;
    p.hotkey_mask = 487;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfile_smsgg = [] {
    auto p = base("smsgg", nullptr, "MASTER SYSTEM", "ROM");
    BUTTONS(kSmsggButtons);
    p.max_players = 1;
    p.settings_panels = kSmsggSettings;
    PATTERNS(kSmsggPatterns, "Master System / Game Gear ROM");
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileDreamcast = [] {
    auto p = base("dreamcast", "dreamcast", "SEGA DREAMCAST", "Disc");
    BUTTONS(kDreamcastPadButtons);
    p.max_players = 4;
    p.dashboard_panels = kPanelsDashboardDreamcast;
    p.settings_panels = kPanelsSettingsDreamcast;
    PATTERNS(kDreamcastDiscPatterns, "Dreamcast disc (.gdi, .chd, .cdi)");
    p.save_kind = 3;
    p.disc_based = 1;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfileXbox = [] {
    auto p = base("xbox", "xbox", "XBOX", "XBE");
    BUTTONS(kXboxPadButtons);
    p.pad_image = "pad_xbox.tga";
    p.max_players = 4;
    p.settings_panels = kPanelsSettingsStub;
    PATTERNS(kXboxExecutablePatterns, "Xbox executable (.xbe)");
    p.fixed_audio = 0;
    return p;
}();

constexpr LauncherSystemProfile kSystemProfile_vb = [] {
    auto p = base("vb", "vb", "VIRTUAL BOY", "ROM");
    BUTTONS(kVbPadButtons);
    p.pad_image = "pad_vb.tga";
    p.max_players = 4;
    p.settings_panels = kPanelsSettingsStub;
    PATTERNS(kVbRomPatterns, "Virtual Boy ROM (.vb .vboy .bin)");
    p.save_kind = 1;
    p.hotkey_mask = 2047;
    p.brand_image = "brand_vb.tga";
    return p;
}();

#undef BUTTONS
#undef PATTERNS

const LauncherSystemProfile* launcher_profile_sega_cd() {
    static LauncherSystemProfile s_sega_cd;
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        s_sega_cd = kSystemProfileGenesis;
        s_sega_cd.console = "SEGA CD";
        s_sega_cd.media_noun = "Disc";
        s_sega_cd.disc_based = 1;
        s_sega_cd.verdict_block = 1;
        s_sega_cd.settings_panels = kPanelsSettingsSegaCd;
    });
    return &s_sega_cd;
}

namespace {

struct ProfileName {
    const char* name;
    const LauncherSystemProfile* profile;  // null: the Sega CD profile
};

// First match wins; compared without regard to ASCII case.
const ProfileName kProfileNames[] = {
    {"saturn", &kSystemProfileSaturn},
    {"sega saturn", &kSystemProfileSaturn},
    {"PHILIPS CD-I", &kSystemProfileCdi},
    {"PLAYSTATION VITA", &kSystemProfileVita},
    {"PSP", &kSystemProfilePsp},
    {"PLAYSTATION 2", &kSystemProfilePs2},
    {"DREAMCAST BIOS", &kSystemProfileDreamcastBios},
    {"PLAYSTATION", &kSystemProfilePsx},
    {"SUPER NINTENDO", &kSystemProfileSnes},
    {"NINTENDO 64", &kSystemProfileN64},
    {"SEGA GENESIS", &kSystemProfileGenesis},
    {"GENESIS", &kSystemProfileGenesis},
    {"SEGA 32X", &kSystemProfileGenesis},
    {"SEGA CD", nullptr},
    {"GAME BOY ADVANCE", &kSystemProfileGba},
    {"NINTENDO ENTERTAINMENT SYSTEM", &kSystemProfileNes},
    {"NINTENDO", &kSystemProfileNes},
    {"FAMICOM", &kSystemProfileNes},
    {"FAMICOM DISK SYSTEM", &kSystemProfileNes},
    {"GAME BOY COLOR", &kSystemProfileGbc},
    {"GAME BOY", &kSystemProfileGb},
    {"NINTENDO DS", &kSystemProfileNds},
    {"NINTENDO GAMECUBE", &kSystemProfileGameCube},
    {"NINTENDO WII", &kSystemProfileWii},
    {"NINTENDO 3DS", &kSystemProfile3ds},
    {"3DO", &kSystemProfile3do},
    {"MASTER SYSTEM", &kSystemProfile_smsgg},
    {"GAME GEAR", &kSystemProfile_smsgg},
    {"SEGA DREAMCAST", &kSystemProfileDreamcast},
    {"xbox", &kSystemProfileXbox},
    {"ogxbox", &kSystemProfileXbox},
    {"VIRTUAL BOY", &kSystemProfile_vb},
};

}  // namespace

const LauncherSystemProfile* launcher_profile_for(const char* console_name, const LauncherHostDesc* d) {
    for (const ProfileName& e : kProfileNames)
        if (lps_streq_ci(console_name, e.name)) return e.profile ? e.profile : launcher_profile_sega_cd();
    // A host that asks for PlayStation-like rows gets that profile; anything else the SNES one.
    if (d && (d->port_types || d->window_size_supported || d->renderer_choice || d->supersampling_supported ||
              d->bios_required))
        return &kSystemProfilePsx;
    return &kSystemProfileSnes;
}
