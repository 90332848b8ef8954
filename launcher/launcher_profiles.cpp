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

}  // namespace

const LauncherPadButton kGenesisPadButtons[12] = {
    {"Up", 0}, {"Down", 1}, {"Left", 2}, {"Right", 3}, {"A", 4}, {"B", 5},
    {"C", 6}, {"Start", 7}, {"X", 8}, {"Y", 9}, {"Z", 10}, {"Mode", 11}};
const LauncherPadMode kGenesisPadModes[2] = {{0, "3-Button", 8, nullptr}, {1, "6-Button", 12, nullptr}};
const char* const kGenesisRomPatterns[4] = {"*.bin", "*.md", "*.gen", "*.smd"};

// ---- The profiles: one row each, in the record's field order; a field not named is 0 ----

constexpr LauncherSystemProfile kSystemProfileGenesis = {
    .id = "genesis", .console = "SEGA GENESIS", .binds_id = "genesis", .media_noun = "ROM",
    .buttons = kGenesisPadButtons, .button_count = count_of(kGenesisPadButtons), .pad_image = "pad_genesis.tga",
    .max_players = 6, .pad_modes = kGenesisPadModes, .pad_mode_count = 2, .map_all_ps2 = 1, .save_kind = 1,
    .card_slots = 1, .level_clamp = 1, .dashboard_panels = kPanelsDashboardCommon,
    .settings_panels = kPanelsSettingsGenesis, .controller_panels = kPanelsControllerCommon,
    .patterns = kGenesisRomPatterns, .pattern_count = count_of(kGenesisRomPatterns),
    .filter_label = "Sega Genesis ROM (.bin/.md/.gen/.smd)", .brand_image = "brand_genesis.tga"};

constexpr LauncherSystemProfile kSystemProfileSaturn = {
    .id = "saturn", .console = "SEGA SATURN", .binds_id = "saturn", .media_noun = "Disc",
    .buttons = kSaturnPadButtons, .button_count = count_of(kSaturnPadButtons), .pad_image = "pad_saturn.jpg",
    .max_players = 2, .disc_based = 1, .verdict_block = 1, .dashboard_panels = kPanelsDashboardCommon,
    .settings_panels = kPanelsSaturnSettings, .controller_panels = kPanelsControllerCommon,
    .patterns = kSaturnDiscPatterns, .pattern_count = count_of(kSaturnDiscPatterns),
    .filter_label = "Sega Saturn disc image (.cue)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfileCdi = {
    .id = "cdi", .console = "PHILIPS CD-I", .binds_id = "cdi", .media_noun = "Disc", .buttons = kCdiPadButtons,
    .button_count = count_of(kCdiPadButtons), .pad_image = "", .max_players = 1, .disc_based = 1,
    .verdict_block = 1, .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kCdiSettingsPanels,
    .controller_panels = kPanelsControllerCommon, .patterns = kCdiRomPatterns,
    .pattern_count = count_of(kCdiRomPatterns), .filter_label = "CD-i disc (.cue .bin)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfileVita = {
    .id = "psvita", .console = "PLAYSTATION VITA", .media_noun = "Backup", .buttons = kVitaPadButtons,
    .button_count = count_of(kVitaPadButtons), .pad_image = "pad_vita.tga", .max_players = 1, .disc_based = 1,
    .verdict_block = 1, .dashboard_panels = kVitaDashboard, .settings_panels = kVitaSettings,
    .controller_panels = kPanelsControllerCommon, .patterns = kVitaImagePatterns,
    .pattern_count = count_of(kVitaImagePatterns),
    .filter_label = "Vita original backup or firmware (.vpk .zip .rar .pup)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfilePsp = {
    .id = "psp", .console = "PSP", .binds_id = "psp", .media_noun = "Game / VSH", .buttons = kPspButtons,
    .button_count = count_of(kPspButtons), .max_players = 1, .disc_based = 1, .verdict_block = 1,
    .dashboard_panels = kPspDashboard, .settings_panels = kPspSettings, .controller_panels = kPspController,
    .patterns = kPspFiles, .pattern_count = count_of(kPspFiles), .filter_label = "PSP ISO / VSH module",
    .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfilePs2 = {
    .id = "ps2", .console = "PLAYSTATION 2", .binds_id = "ps2", .media_noun = "Disc", .buttons = kPsxPadButtons,
    .button_count = count_of(kPsxPadButtons), .pad_image = "pad_ps2.png", .max_players = 2, .map_all_ps2 = 1,
    .dashboard_panels = kPanelsDashboardPs2, .settings_panels = kPanelsSettingsPs2,
    .controller_panels = kPanelsControllerCommon, .patterns = kPsxDiscPatterns,
    .pattern_count = count_of(kPsxDiscPatterns), .filter_label = "PlayStation 2 disc (.iso/.bin)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfileDreamcastBios = {
    .id = "dreamcast-bios", .console = "DREAMCAST BIOS", .binds_id = "dreamcast", .media_noun = "BIOS",
    .buttons = kDreamcastPadButtons, .button_count = count_of(kDreamcastPadButtons), .max_players = 4,
    .save_kind = 3, .dashboard_panels = kPanelsDashboardDreamcast, .settings_panels = kPanelsSettingsDreamcastBios,
    .controller_panels = kPanelsControllerCommon, .patterns = kDreamcastBiosPatterns,
    .pattern_count = count_of(kDreamcastBiosPatterns), .filter_label = "Dreamcast BIOS (.bin)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfilePsx = {
    .id = "psx", .console = "PLAYSTATION", .binds_id = "psx", .media_noun = "Disc", .buttons = kPsxPadButtons,
    .button_count = count_of(kPsxPadButtons), .pad_image = "pad.tga", .pad_image_analog = "pad_analog.tga",
    .pad_image_digital = "pad_digital.tga", .max_players = 8, .pad_modes = kPsxPadModes,
    .pad_mode_count = count_of(kPsxPadModes), .has_card_tabs = 1, .locked_pad_modes = kPsxLockedPadModes,
    .locked_pad_mode_count = count_of(kPsxLockedPadModes), .save_kind = 2, .card_slots = 2, .disc_based = 1,
    .hotkey_mask = 967569, .dashboard_panels = kPanelsDashboardPsx, .settings_panels = kPanelsSettingsPsx,
    .controller_panels = kPanelsControllerCommon, .patterns = kPsxDiscPatterns,
    .pattern_count = count_of(kPsxDiscPatterns),
    .filter_label = "PlayStation disc / SBI (.cue/.bin/.car/.sbi/.chd)", .fixed_audio = 1,
    .brand_image = "brand_psx.tga"};

constexpr LauncherSystemProfile kSystemProfileSnes = {
    .id = "snes", .console = "SUPER NINTENDO", .media_noun = "ROM", .buttons = kSnesPadButtons,
    .button_count = count_of(kSnesPadButtons), .pad_image = "pad.tga", .max_players = 8,
    .bind_order = kSnesGamepadBindOrder, .bind_layout = {3, 4}, .save_kind = 1, .hotkey_mask = 51199,
    .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kPanelsSettingsSnes,
    .controller_panels = kPanelsControllerCommon, .patterns = kSnesRomPatterns,
    .pattern_count = count_of(kSnesRomPatterns), .filter_label = "SNES ROM (.sfc .smc .fig .swc)"};

constexpr LauncherSystemProfile kSystemProfileN64 = {
    .id = "n64", .console = "NINTENDO 64", .binds_id = "n64", .media_noun = "ROM", .buttons = kN64PadButtons,
    .button_count = count_of(kN64PadButtons), .pad_image = "pad_n64.tga", .max_players = 4,
    .bind_order = kN64GamepadBindOrder, .bind_layout = {3, 6}, .has_paks = 1, .save_kind = 1,
    .dashboard_panels = kPanelsDashboardN64, .settings_panels = kPanelsSettingsN64,
    .controller_panels = kPanelsControllerCommon, .patterns = kN64RomPatterns,
    .pattern_count = count_of(kN64RomPatterns), .filter_label = "N64 ROM (.z64 .n64 .v64)",
    .wordmark_image = "wordmark_n64.tga"};

constexpr LauncherSystemProfile kSystemProfileGba = {
    .id = "gba", .console = "GAME BOY ADVANCE", .binds_id = "gba", .media_noun = "ROM", .buttons = kGbaPadButtons,
    .button_count = count_of(kGbaPadButtons), .pad_image = "pad_gba.tga", .max_players = 1, .save_kind = 1,
    .hotkey_mask = 1013, .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kPanelsSettingsGba,
    .controller_panels = kPanelsControllerCommon, .screen_kind_names = kGbaScreenKindNames,
    .screen_kind_count = count_of(kGbaScreenKindNames), .patterns = kGbaRomPatterns,
    .pattern_count = count_of(kGbaRomPatterns), .filter_label = "Game Boy Advance ROM (.gba)"};

constexpr LauncherSystemProfile kSystemProfileNes = {
    .id = "nes", .console = "NINTENDO ENTERTAINMENT SYSTEM", .binds_id = "nes", .media_noun = "ROM",
    .buttons = kNesPadButtons, .button_count = count_of(kNesPadButtons), .pad_image = "pad_nes.tga",
    .max_players = 4, .save_kind = 1, .dashboard_panels = kPanelsDashboardCommon,
    .settings_panels = kPanelsSettingsNes, .controller_panels = kPanelsControllerCommon,
    .patterns = kNesRomPatterns, .pattern_count = count_of(kNesRomPatterns), .filter_label = "NES ROM (.nes)",
    .default_renderer_labels = kNesRendererLabels, .fixed_audio = 1, .brand_image = "brand_nes.tga"};

constexpr LauncherSystemProfile kSystemProfileGbc = {
    .id = "gbc", .console = "GAME BOY COLOR", .binds_id = "gbc", .media_noun = "ROM", .buttons = kGbPadButtons,
    .button_count = count_of(kGbPadButtons), .pad_image = "pad_gbc.tga", .max_players = 1, .save_kind = 1,
    .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kPanelsSettingsGb,
    .controller_panels = kPanelsControllerCommon, .screen_kind_names = kGbScreenKindNames,
    .screen_kind_count = count_of(kGbScreenKindNames), .patterns = kGbRomPatterns,
    .pattern_count = count_of(kGbRomPatterns), .filter_label = "Game Boy Color ROM (.gbc/.gb)",
    .brand_image = "brand_gbc.tga"};

constexpr LauncherSystemProfile kSystemProfileGb = {
    .id = "gb", .console = "GAME BOY", .binds_id = "gb", .media_noun = "ROM", .buttons = kGbPadButtons,
    .button_count = count_of(kGbPadButtons), .pad_image = "pad_gb.tga", .max_players = 1, .save_kind = 1,
    .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kPanelsSettingsGb,
    .controller_panels = kPanelsControllerCommon, .screen_kind_names = kGbScreenKindNames,
    .screen_kind_count = count_of(kGbScreenKindNames), .patterns = kGbRomPatterns,
    .pattern_count = count_of(kGbRomPatterns), .filter_label = "Game Boy ROM (.gb/.gbc)",
    .brand_image = "brand_gb.tga"};

constexpr LauncherSystemProfile kSystemProfileNds = {
    .id = "nds", .console = "NINTENDO DS", .binds_id = "nds", .media_noun = "ROM", .buttons = kNdsPadButtons,
    .button_count = count_of(kNdsPadButtons), .pad_image = "pad_nds.tga", .max_players = 1,
    .dashboard_panels = kPanelsDashboardNds, .settings_panels = kPanelsSettingsNds,
    .controller_panels = kPanelsControllerCommon, .patterns = kNdsRomPatterns,
    .pattern_count = count_of(kNdsRomPatterns), .filter_label = "Nintendo DS ROM (.nds .srl)", .fixed_audio = 1,
    .brand_image = "brand_nds.tga"};

constexpr LauncherSystemProfile kSystemProfileGameCube = {
    .id = "gamecube", .console = "NINTENDO GAMECUBE", .binds_id = "gamecube", .media_noun = "disc image",
    .buttons = kGameCubeButtons, .button_count = count_of(kGameCubeButtons), .pad_image = "pad_gamecube.png",
    .max_players = 4, .has_card_tabs = 1, .save_kind = 3, .card_slots = 2, .disc_based = 1, .verdict_block = 1,
    .dashboard_panels = kGameCubeDashboard, .settings_panels = kGameCubeSettings,
    .controller_panels = kPanelsControllerCommon, .patterns = kGameCubeImages,
    .pattern_count = count_of(kGameCubeImages), .filter_label = "GameCube disc image", .fixed_audio = 1,
    .region_image_check = 1};

constexpr LauncherSystemProfile kSystemProfileWii = {
    .id = "wii", .console = "NINTENDO WII", .media_noun = "Game", .buttons = kWiiPadButtons,
    .button_count = count_of(kWiiPadButtons), .pad_image = "pad_wii.tga", .max_players = 4, .display_flag = 1,
    .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kPanelsSettingsWii,
    .controller_panels = kPanelsControllerCommon, .patterns = kWiiTitlePatterns,
    .pattern_count = count_of(kWiiTitlePatterns), .filter_label = "Original Wii channel (.wad)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfile3ds = {
    .id = "3ds", .console = "NINTENDO 3DS", .media_noun = "Cartridge", .buttons = k3dsPadButtons,
    .button_count = count_of(k3dsPadButtons), .max_players = 1, .dashboard_panels = kPanelsDashboardCommon,
    .settings_panels = k3dsSettingsPanels, .controller_panels = kPanelsControllerCommon,
    .patterns = k3dsRomPatterns, .pattern_count = count_of(k3dsRomPatterns),
    .filter_label = "Nintendo 3DS cartridge (.3ds .cci)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfile3do = {
    .id = "3do", .console = "3DO", .media_noun = "Disc", .buttons = k3doPadButtons,
    .button_count = count_of(k3doPadButtons), .max_players = 1, .save_kind = 1, .hotkey_mask = 487,
    .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kPanelsSettings3do,
    .controller_panels = kPanelsControllerCommon, .patterns = k3doDiscPatterns,
    .pattern_count = count_of(k3doDiscPatterns), .filter_label = "3DO disc image (.chd)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfile_smsgg = {
    .id = "smsgg", .console = "MASTER SYSTEM", .media_noun = "ROM", .buttons = kSmsggButtons,
    .button_count = count_of(kSmsggButtons), .max_players = 1, .dashboard_panels = kPanelsDashboardCommon,
    .settings_panels = kSmsggSettings, .controller_panels = kPanelsControllerCommon, .patterns = kSmsggPatterns,
    .pattern_count = count_of(kSmsggPatterns), .filter_label = "Master System / Game Gear ROM", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfileDreamcast = {
    .id = "dreamcast", .console = "SEGA DREAMCAST", .binds_id = "dreamcast", .media_noun = "Disc",
    .buttons = kDreamcastPadButtons, .button_count = count_of(kDreamcastPadButtons), .max_players = 4,
    .save_kind = 3, .disc_based = 1, .dashboard_panels = kPanelsDashboardDreamcast,
    .settings_panels = kPanelsSettingsDreamcast, .controller_panels = kPanelsControllerCommon,
    .patterns = kDreamcastDiscPatterns, .pattern_count = count_of(kDreamcastDiscPatterns),
    .filter_label = "Dreamcast disc (.gdi, .chd, .cdi)", .fixed_audio = 1};

constexpr LauncherSystemProfile kSystemProfileXbox = {
    .id = "xbox", .console = "XBOX", .binds_id = "xbox", .media_noun = "XBE", .buttons = kXboxPadButtons,
    .button_count = count_of(kXboxPadButtons), .pad_image = "pad_xbox.tga", .max_players = 4,
    .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kPanelsSettingsStub,
    .controller_panels = kPanelsControllerCommon, .patterns = kXboxExecutablePatterns,
    .pattern_count = count_of(kXboxExecutablePatterns), .filter_label = "Xbox executable (.xbe)"};

constexpr LauncherSystemProfile kSystemProfile_vb = {
    .id = "vb", .console = "VIRTUAL BOY", .binds_id = "vb", .media_noun = "ROM", .buttons = kVbPadButtons,
    .button_count = count_of(kVbPadButtons), .pad_image = "pad_vb.tga", .max_players = 4, .save_kind = 1,
    .hotkey_mask = 2047, .dashboard_panels = kPanelsDashboardCommon, .settings_panels = kPanelsSettingsStub,
    .controller_panels = kPanelsControllerCommon, .patterns = kVbRomPatterns,
    .pattern_count = count_of(kVbRomPatterns), .filter_label = "Virtual Boy ROM (.vb .vboy .bin)",
    .fixed_audio = 1, .brand_image = "brand_vb.tga"};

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
