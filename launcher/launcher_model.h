// The launcher's records: what the host describes (LauncherHostDesc), the settings it hands over
// and takes back (LauncherSettingsRecord), the console profiles (LauncherSystemProfile) and the one
// state record every launcher screen works on (LauncherModel), with the model's operations.
//
// Other parts of the launcher name some members differently; these are the same members:
//   settings: mode = output_method, frequency = audio_freq, aspect = display_aspect,
//     ff_speed = fast_forward_speed, msu1_path = msu1_dir, linear_filter = linear_filtering,
//     screen_model = screen_kind, frame_blending = frame_blend, presentation_fps = interp_target,
//     screen_layout = display_layout.
//     Trap: elsewhere `renderer` is the index (here `renderer_index`) and `renderer_id` the text
//     (here `renderer`).
//   model: image_path = rom_path, image_state = rom_state, image_detail = rom_message,
//     image_chosen = rom_loaded, job_busy = prep_busy, job_error = prep_error,
//     current_player = selected_player, launch_action = action, bios_provider = system_files,
//     cover job = g_cover_job (cover download), netplay record = settings.netplay_session,
//     serial = disc_serial, disc_index = active_disc, identify_image = verify_media,
//     player_name = settings.player_name, np_lobby_name = lobby_name, np_lobby_url = lobby_url,
//     netplay_room_max = np_host_max_players, netplay_room_size = np_input_delay, netplay_public = np_rollback,
//     np_selected_lobby = lobby_selected, np_host_ip = detected_ip, np_preferred_ip = preferred_ip, np_host_port = preferred_port,
//     the netplay display sizes = netplay_player_names / netplay_player_count / settings.netplay_player,
//     host_keyboard_mouse = mouse_supported, keyboard_uses_mouse = settings.mouse_enabled,
//     host_ps1_mouse = ps_mouse_supported, player_mask = port_flags, pad_deadzone = settings.deadzone,
//     join_lobby_request = np_join_password_open, join_password = np_join_password, join_error = np_join_error,
//     direct_ip = join_address, direct_port = join_port, moderation_request = np_moderation_open,
//     fmv_optimize_op = host_jobs->pgo_optimize, fmv_timing_op = host_jobs->fmv_timing,
//     fmv_optimize_status = host_jobs->pgo_status, ff_speed_min/max = fast_forward_min/max,
//     ff_host_value = fast_forward_scale, assist_binds = shortcut_names, host_assist_binds = host_shortcut_editor,
//     save_import_request = save_import_confirm_pending.
//   BIOS and setup: bios_confirm_open = bios_confirm_switch, bios_pending_path = bios_pending_generate_path,
//     bios_switch_pending = bios_rollback_pending, openbios_offered = builtin_bios_offered,
//     first_run_setup = setup_wizard_offered, setup_open = setup_wizard_open, in_game = game_running,
//     launch_armed = launch_state, image_size_text = size_text, disc_state = disc_verdict,
//     needs_common_key = needs_system_key, common_key_ok = system_key_ready, bios_mismatch =
//     bios_needs_generate, needs_generate = host_jobs->setup_required, generated = media_ready,
//     mount_accepted = disc_tracks_ok, prepares_original_image = a cancellable prepare_media_report,
//     the host operations (prepare_disc_op, bios_prepare_op, fmv_optimize_op, ...) = host_jobs' entries.
//   profile: disc_media = disc_based, rom_patterns/rom_pattern_count/rom_picker_text =
//     patterns/pattern_count/filter_label, no_sample_rate = fixed_audio, card_layout = has_card_tabs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/services.h"
#include "mods/custom_content_importer.h"

// ---- Numbers shared by every launcher screen ----

// Game image verdicts (rom_state).
enum LauncherVerdict : int32_t {
    kVerdictNone = 0,
    kVerdictVerified = 1,
    kVerdictNotVerified = 2,
    kVerdictWrong = 3,
    kVerdictNotRecognized = 4,
    kVerdictArchive = 5,
    kVerdictUnreadable = 6,
};

// Views (view).
enum LauncherView : int32_t {
    kViewDashboard = 0,
    kViewSettings = 1,
    kViewController = 2,
    kViewLobbyBrowser = 3,
    kViewMods = 4,
    kViewAssist = 5,
    kViewCredits = 6,
    kViewLobbyRoom = 7,
    kViewNetplayMode = 8,
    kViewNetplayPage = 9,
    kViewCustomContent = 10,
};

// What the frame loop ends with (action).
enum LauncherAction : int32_t {
    kActionNone = 0,
    kActionPlay = 1,
    kActionClose = 2,
    kActionRelaunch = 3,
};

constexpr int kLauncherPlayers = 8;
constexpr int kLauncherButtons = 24;
constexpr int kLauncherShortcuts = 16;
constexpr int kLauncherDiscs = 8;

// ---- Settings the launcher edits and hands back ----

struct LauncherSettingsRecord {
    int32_t output_method;        // 0 SDL, 1 SDL-Software, 2 OpenGL
    int32_t window_scale;
    int32_t fullscreen;
    int32_t ignore_aspect_ratio;
    int32_t linear_filtering;
    int32_t sharp_fractional;     // only while linear_filtering is off
    int32_t widescreen;
    int32_t enable_audio;
    int32_t audio_freq;           // Hz
    int32_t volume;               // 0..100
    int32_t source[kLauncherPlayers];    // 0 none, 1 keyboard, 2 gamepad, 3 PS mouse, 4 GunCon
    int32_t deadzone[kLauncherPlayers];  // 0..100
    int32_t skip_launcher;
    int32_t msu1_enabled;
    char msu1_dir[512];
    char msu1_pack[64];
    int32_t port_type[kLauncherPlayers];
    int32_t display_aspect;       // 0 4:3, 1 16:9, 2 21:9 (or a host list index)
    int32_t aspect_lock;          // keeps the aspect while fullscreen, with the host's aspect lock
    int32_t display_layout;
    int32_t window_width;         // 960, 1280, 1600, 1920
    int32_t renderer_index;
    int32_t automatic_quality;
    int32_t supersampling;        // 1..4
    int32_t antialiasing;         // 0, 2, 4, 8
    int32_t texture_filter;
    int32_t fmv_filter;           // 1..4
    int32_t screen_kind;
    int32_t scanlines;
    int32_t interp_target;        // 0 display refresh, else fps
    int32_t language_index;
    int32_t widescreen_cells;
    uint8_t netplay_session[248];
    int32_t netplay_player;       // index into the host's netplay player list
    char player_name[64];
    char gamepad_guid[kLauncherPlayers][40];
    int32_t gamepad_instance[kLauncherPlayers];  // chosen controller index + 1, 0 none
    int32_t key_bindings[kLauncherPlayers][kLauncherButtons];
    int32_t pad_bindings[kLauncherPlayers][kLauncherButtons];
    int32_t shortcut_keys[kLauncherShortcuts];
    int32_t shortcut_pads[kLauncherShortcuts];
    int32_t rewind_depth;         // 50, 100, 150, 200
    int32_t rewind_interval;      // 1, 4, 8, 12, 15, 30
    char shader_path[512];
    int32_t vsync;                // 1 on, 2 off, 3 adaptive, 4 VRR
    int32_t rewind_enabled;
    int32_t frame_blend;
    int32_t run_ahead;            // 0..4
    int32_t low_latency;          // host-gated; kept only when offered, not in game and positive
    char renderer[64];            // renderer id text
    int32_t internal_resolution;
    char gamepad_identity[kLauncherPlayers][65];
    char gamepad_name[kLauncherPlayers][64];
    int32_t mouse_enabled;
    int32_t multitap;
    float mouse_sensitivity;      // 0.01..0.5
    int32_t mouse_settings[5];
    float motion_sensitivity;     // 0.25..4
    int32_t level_setting;
    int32_t last_disc;            // 1-based
    int32_t patch_enabled;
    int32_t record_replay;        // record this session's inputs (hosts with replays)
    char patch_path[512];
    char play_path[1024];         // the prepared image handed to the host
    char play_sha1[41];
    char play_crc32[9];
    int32_t fast_forward_toggle;
    int32_t fast_forward_speed;
    int32_t assist_enabled;       // the host's Assist Tools / cheats mode
    int32_t signed_options[2];    // two host values that become 1 when not negative, else 0
    // Rows only some hosts offer.
    int32_t scanline_strength;    // 1..100
    int32_t frame_interpolation;  // presents at interp_target
    int32_t integer_scaling;
    int32_t skip_fmvs;
    int32_t affine_smoothing;
    int32_t render_thread;
    int32_t present_thread;
    int32_t smooth_motion;
    int32_t hd_textures;
    char hd_pack_dir[512];
    char audio_device[128];       // empty: the system default
    int32_t spu_high_quality;
    int32_t multitap_analog;      // analog sticks on multitap seats
    int32_t virtual_stylus;       // negative off, else on
    int32_t solar_mode;           // 0 live sunlight, 1 fixed level
    int32_t solar_level;          // fixed level 0..8
    int32_t solar_full_sun;       // W/m² of a full gauge; below 1 means 900
    char solar_postal_code[16];
    char solar_country[8];        // empty shows as "us"
    char online_name[64];         // empty: the console's own nickname
    int32_t zapper_mouse;         // hosts keeping bindings here: 1 on, -1 off, 0 the default (on)
    int32_t zapper_crosshair;
    int32_t gamepad_order[kLauncherPlayers];  // the chosen pad's place among connected pads of its GUID, 0 none
    int32_t keyboard_and_pad[kLauncherPlayers];  // a keyboard player who also plays the next pad
    char tail;                    // forced to 0 by init
};

// What a disc check finds (the host's verify_media, or a profile's own check).
struct DiscVerifyResult {
    char serial[16];
    char region[8];
    int32_t region_ok;
    int32_t verdict;          // 0 and 3 refuse the disc, 1 accepts it fully
    int32_t track_count;
    int32_t tracks_ok;
    char hash[65];
    char note[160];
    int32_t sbi_state;
    int32_t stop;             // asks the launcher to stop
    int32_t serial_match;     // 2: not the disc this build needs
    char required_serial[96];
    int32_t header_ok;        // the disc's header (or, for region-and-image checks, the image) matches
    int32_t image_mismatch;   // not the image this build was made from
    char mount_message[160];  // the track-layout check's explanation
};

// What the host says of a BIOS file (zeroed before each check).
struct BiosCheckResult {
    int32_t valid;
    int32_t is_warning;
    char status_text[160];
    int32_t needs_generate;
    int32_t builtin;
};

// ---- Console profiles ----

struct LauncherPadButton {
    const char* name;
    int32_t index;
};

struct LauncherPadMode {
    int32_t value;         // stored in port_type
    const char* label;
    int32_t button_count;
    const char* help;      // may be null
};

// Every field starts at zero: a profile names only what it has.
struct LauncherSystemProfile {
    const char* id = {};
    const char* console = {};
    const char* binds_id = {};              // null: no binding store
    const char* media_noun = {};
    const LauncherPadButton* buttons = {};
    int32_t button_count = {};
    const char* pad_image = {};
    const char* pad_image_analog = {};
    const char* pad_image_digital = {};
    int32_t max_players = {};
    const LauncherPadMode* pad_modes = {};
    int32_t pad_mode_count = {};
    int32_t map_all_ps2 = {};
    const int32_t* bind_order = {};         // gamepad button order of the controller page
    int32_t bind_layout[2] = {};
    int32_t has_paks = {};
    int32_t has_card_tabs = {};
    const LauncherPadMode* locked_pad_modes = {};
    int32_t locked_pad_mode_count = {};
    int32_t save_kind = {};                 // 1 game's own, 2 per-player cards, 3 host cards
    int32_t card_slots = {};
    int (*card_preview)(const char* path) = {};
    int32_t level_clamp = {};
    int32_t display_flag = {};
    int32_t disc_based = {};
    int (*verify_disc)(const char* path, DiscVerifyResult* out) = {};  // nonzero: the check is done
    int32_t verdict_block = {};
    int32_t hotkey_mask = {};
    const char* const* dashboard_panels = {};   // null-terminated panel ids
    const char* const* settings_panels = {};
    const char* const* controller_panels = {};
    const char* const* screen_kind_names = {};
    int32_t screen_kind_count = {};
    const char* const* patterns = {};
    int32_t pattern_count = {};
    const char* filter_label = {};
    const char* const* default_renderer_labels = {};  // two names, or null
    int32_t fixed_audio = {};               // hides the Sample rate row
    const char* brand_image = {};
    const char* wordmark_image = {};
    int32_t disc_start_entries = {};
    int32_t region_image_check = {};        // the disc check lists Region and Disc image, not the serial rows
};

extern const LauncherPadButton kGenesisPadButtons[12];
extern const LauncherPadMode kGenesisPadModes[2];
extern const char* const kGenesisRomPatterns[4];
extern const char* const kPanelsDashboardCommon[];
extern const char* const kPanelsControllerCommon[];
extern const char* const kPanelsSettingsGenesis[];

extern const LauncherSystemProfile kSystemProfileGenesis, kSystemProfileSaturn, kSystemProfileCdi,
    kSystemProfileVita, kSystemProfilePsp, kSystemProfilePs2, kSystemProfileDreamcastBios, kSystemProfilePsx,
    kSystemProfileSnes, kSystemProfileN64, kSystemProfileGba, kSystemProfileNes, kSystemProfileGbc,
    kSystemProfileGb, kSystemProfileNds, kSystemProfileGameCube, kSystemProfileWii, kSystemProfile3ds,
    kSystemProfile3do, kSystemProfile_smsgg, kSystemProfileDreamcast, kSystemProfileXbox, kSystemProfile_vb;

// The profile for a console name (case-insensitive); the fallback depends on the description flags.
struct LauncherHostDesc;
const LauncherSystemProfile* launcher_profile_for(const char* console_name, const LauncherHostDesc* desc);
const LauncherSystemProfile* launcher_profile_sega_cd();  // built on first use, then reused

// ---- Host records the description may point at ----

struct FixedControllerType {
    int32_t id;
    int32_t port_mask;     // bit n: offered on player n's port
    int32_t max_players;   // limit while player 1 uses it; 0 none
    const char* label;
    const char* help;
    const char* image;
};

// What a fixed controller's callback reports; zeroed before each call.
struct FixedControllerStatus {
    int32_t testing;
    float level;              // 0..1
    char message[512];        // shown wrapped
    char status[128];         // one muted line
};
static_assert(sizeof(FixedControllerStatus) == 648);

// A built-in device the host puts in place of one player's controller (a microphone, say).
struct VantorLauncherCFixedController {
    int32_t port;             // the player whose panel it replaces
    const char* name;         // heading; the record counts only when it is not empty
    const char* detail;
    const char* description;
    const char* image;        // picture under assets/img
    const char* choice_label;
    const char* const* choices;
    int32_t choice_count;
    int32_t* choice;          // the host's chosen device
    void* user_data;
    // op 0 queries, 1 starts the device test, 2 stops it.
    void (*callback)(void* user_data, int op, int choice, FixedControllerStatus* status);
    int32_t* input_gain;      // microphone boost in dB, 0..30
};

// A way to start the game the screens offer; a kind-1 entry belongs to one disc of the set.
struct StartEntry {
    int32_t kind;          // 1 tied to a disc, 2 plain
    int32_t disc;          // the disc number of a kind-1 entry
    char name[136];
    char detail[1024];
};
static_assert(sizeof(StartEntry) == 1168);
constexpr int kLauncherStartEntries = 48;

struct DiscSlot {
    int32_t number;        // 0 or less: position + 1
    int32_t reserved;
    const char* name;
    const char* default_path;
};

struct RomSourceProvider;
struct SystemFileProvider;
struct VantorCardServiceApi;
struct SaveImportProvider;

// A save another game file holds, as the host's save-import service lists it.
struct SaveCandidate {
    int32_t id;                            // positive, unique within its slot
    int32_t selectable;
    char name[128];
    char detail[256];
};
struct SaveImportSlot {
    int32_t present;
    int32_t kind;                          // 0..3; 2: the file holds several saves, one is chosen
    char file_path[1024];
    char message[512];
    int32_t candidate_count;
    const SaveCandidate* candidates;
};

struct KnownImage {
    const char* name;
    const char* sha256;       // texts may be null or empty
    const char* sha1;
    const char* crc32;
    int32_t accepted;         // this image may be played
    const char* note;         // appended to the refusal when this image is found
};
static_assert(sizeof(KnownImage) == 48);

// A game-image slot of the host's ROM sources.
struct RomSourceSlot {
    char id[128];
    char path[1024];
    char message[256];
    char cover_asset[128];    // asset name of the slot's cover picture, empty for none
    char reserved[924];
    int32_t required;         // the slot must hold an image before PLAY
    int32_t is_primary;       // the slot holds the image the launcher itself identifies
    int32_t status;           // 0 ready, 1 waiting for the launcher's verdict, 2 refused
};
static_assert(sizeof(RomSourceSlot) == 2472);

struct RomSourceProvider {
    void* user_data;
    int (*count)(void* ud);
    int (*get)(void* ud, int slot, RomSourceSlot* out, int flags);
    int (*set)(void* ud, int slot, const char* path, int flags);
    const char* (*last_error)(void* ud);
};

struct SystemFileSlot {
    char id[64];
    char name[128];
    char path[1024];
    char reason[512];         // why the file is not accepted
    char note[256];
    int32_t required;
    int32_t present;
};
static_assert(sizeof(SystemFileSlot) == 1992);

struct SystemFileProvider {
    void* user_data;
    int (*count)(void* ud);
    int (*get)(void* ud, int index, SystemFileSlot* out, int flags);
    int (*set)(void* ud, const char* id, const char* path);
};

// What the host's Transfer Pak inspector says about a Game Boy ROM and save pair.
struct TpakInfo {
    int32_t reserved;
    char key[96];             // the name under which the host lists this cartridge
    char title[32];
    char id[16];
    int32_t picture;          // 0 empty, 1 red, 2 blue, 3 yellow, 4 green
    int32_t rom_problem;      // the cartridge is refused
    int32_t save_problem;     // the battery save is refused
    char text[192];           // the reason
};
static_assert(sizeof(TpakInfo) == 352);

// An MSU-1 pack the host lists; a null or empty name is a heading row.
struct Msu1Pack {
    const char* name;
    const char* label;
};

// The host's MSU-1 soundtrack manager; a missing operation disables it.
struct Msu1Soundtrack {
    char id[96];
    char name[128];
};
struct Msu1SoundtrackManager {
    void* user_data;
    int (*count)(void* ud);
    int (*get)(void* ud, int index, Msu1Soundtrack* out);  // nonzero: filled
    const char* (*current)(void* ud);                       // null or empty: installed pack music
    void (*select)(void* ud, const char* id);
    const char* note;
    const char* music_pack_type_id;        // custom-content types that import music; null: none
    const char* music_folder_type_id;
};

// The host's list of Game Boy cartridges for Transfer Paks.
struct TpakCartridgeList {
    void* user_data;
    int32_t count;
    // Nonzero when entry index exists; *has_path set when it names a file.
    int (*list)(void* ud, int index, char* name, int name_size, char* path, int path_size, int* has_path);
    int (*verify)(void* ud, int index, const char* path);  // nonzero: the file is that cartridge
    const char* (*reason)(void* ud);                        // the last refusal, or null
};

// A host provider of link cables, asked during a netplay session.
struct LinkProvider {
    void* user_data;
    int (*session)(void* ud);  // nonzero: the back end is connected
    int (*ready)(void* ud);    // nonzero: the link may start
};

struct PeripheralDevice {
    const char* name;
    int32_t needs_image;      // the device needs a storage image
};

struct PeripheralChoice {
    int32_t device;           // index into the slot's device list
    int32_t read_only;
    char image_path[1024];
};

struct PeripheralSlot {
    const char* name;         // "Device" when null
    char note[160];           // the host's text about the slot
    const PeripheralDevice* devices;
    int32_t device_count;
    PeripheralChoice choice;  // the attached choice
    int32_t attached;
    char message[256];
};

// ---- What the host tells the launcher ----

struct HostCardInfo {
    int32_t valid;
    int32_t total_blocks;
    int32_t used_blocks;
    char text[160];
};
// What the card inspector says of a card image (zeroed before each call).
struct MemcardInfo {
    int32_t valid;
    uint8_t blocks[15];   // nonzero: block 1..15 in use
};

// A host that owns its memory cards.
struct HostCardProvider {
    const void* info;                      // the provider's description; must be present
    uint32_t slot_count;                   // 1 or 2
    void* user_data;
    int (*select)(void* ud, int slot, const char* path, char* message, int message_size);  // 0 accepted
    int (*create)(void* ud, int slot, const char* path, char* message, int message_size);  // 0 created
    uint32_t used_slots_only;              // a slot counts only when the game uses it
    int (*inspect)(void* ud, int slot, const char* path, HostCardInfo* out);                // 0 filled
    int (*prepare_default)(void* ud, int slot, char* path, int path_size, char* message, int message_size);
    int (*resolve)(void* ud, int slot, const char* chosen, char* path, int path_size, char* message,
                   int message_size);
    uint32_t needs_enable;                 // a slot must be switched on before use
};

// What HostCardProvider.info points at: one description per slot.
struct HostCardSlotDesc {
    const char* name;
    const char* empty_text;                // shown while the slot has no card
    const char* const* patterns;
    int32_t pattern_count;
    const char* filter_text;
};

// The host's system media: consoles whose game is imported system data (a console backup or an
// extracted system folder) or a WAD that needs the console's common key; texts may be null.
struct LauncherSystemMedia {
    const char* title;                     // heading of the system-data section
    const char* status;                    // what has been imported
    const char* help;
    int32_t folder_import;                 // extracted system folders can be imported
    const char* wad_title;
    const char* wad_import_label;
    const char* original_media_path;       // the original file the host was given
    const int32_t* original_system_offer;  // nonzero: the original-system-data section is offered
    int32_t menu_art;                      // draw the console-menu picture at the top
    const char* key_title;
    const char* key_help;
    const char* const* key_patterns;
    int32_t key_pattern_count;
    const char* key_picker_text;
    int (*key_op)(const char* path, char* error, int error_size);  // nonzero: the key file is taken
};

// The host's Game Boy cartridges for the netplay lobby: each slot's ROM, the match's "My game" and
// its battery save. Entries marked optional may be null.
struct LauncherCartridgeLibrary {
    void* user_data;
    int32_t cartridge_count;
    int (*cartridge_get)(void* ud, int index, char* name, int name_size, char* path, int path_size, int* verified);
    void (*cartridge_set_path)(void* ud, int index, const char* path);
    int (*chosen)(void* ud);                       // 0 none, else slot index + 1
    void (*choose)(void* ud, int choice);
    const char* (*save_path)(void* ud);            // null: none chosen
    void (*set_save_path)(void* ud, const char* path);
    int (*game_ready)(void* ud);
    const char* (*status_text)(void* ud);          // optional
    int (*busy)(void* ud);                         // optional
    const char* note;
    int32_t transfer_pak;                          // the save is the Transfer Pak cartridge's
    const char* (*game_and_save_text)(void* ud);   // optional: replaces the choice and the save pick
};

// The host's long-running work (other consoles' image preparation, rebuilds, BIOS builds and DLC
// packs), run one at a time by the launcher's preparation worker; each entry may be null. Text
// buffers are the job's; a nonzero result is success.
struct PrepJob;
typedef void (*PrepProgressFn)(PrepJob* job, const char* text, float progress);
typedef int (*PrepReportFn)(PrepJob* job, const char* text, float progress);  // 0: stop now
struct LauncherHostJobs {
    void* user_data;
    void (*poll)(void* ud);  // called once a frame, before drawing, while no launcher job runs
    int (*prepare_media)(const char* in, char* out, int out_size, char* error, int error_size);
    int (*prepare_media_progress)(const char* in, char* out, int out_size, char* error, int error_size,
                                  PrepProgressFn progress, PrepJob* job);
    int (*prepare_media_report)(const char* in, char* out, int out_size, char* error, int error_size,
                                PrepReportFn report, PrepJob* job);
    int32_t prepare_cancellable;           // prepare_media_report honours a refused report
    int (*rebuild)(const char* in, char* out, int out_size, char* error, int error_size, PrepProgressFn progress,
                   PrepJob* job);
    int (*pgo_optimize)(const char* in, char* out, int out_size, char* error, int error_size,
                        PrepProgressFn progress, PrepJob* job);
    int (*fmv_timing)(const char* in, char* out, int out_size, char* error, int error_size, PrepProgressFn progress,
                      PrepJob* job);
    int (*bios_prepare)(const char* in, char* error, int error_size, PrepProgressFn progress, PrepJob* job);
    int (*dlc_import)(void* ud, const char* path, char* name, int name_size);
    size_t (*dlc_count)(void* ud);         // packs installed in all, when the host counts them
    int32_t dlc_restart_required;          // new packs take effect after a restart
    void (*prepared_media)(void* ud, const char* path);
    int32_t build_after_prepare;           // a prepared disc is built into the game at once
    int32_t relaunch_after_build;          // a finished build restarts the program
    const char* relaunch_exe;              // the program that restart runs; null: the host names none
    int32_t setup_required;                // the first-run setup must finish before play
    int32_t bios_generate_supported;       // a retail BIOS can be compiled into the build
    int32_t no_sidecar_files;              // the host keeps rom.cfg, disc.cfg and bios.cfg itself
    void (*save_sidecars)(void* ud, const char* media, const char* bios, const char* media_or_null);
    void (*save_disc_sidecars)(void* ud, const char* const* discs, int count, const char* bios);
    const char* bios_prepare_title;        // the BIOS build's heading, notice and button (null: ours)
    const char* bios_prepare_text;
    const char* bios_prepare_button;
    int32_t generate_in_place;             // the setup wizard's generate step works on the chosen image
    const char* generate_title;            // that step's heading, description and button (null: ours)
    const char* generate_text;
    const char* generate_button;
    const char* pgo_status;                // the FMV jobs' status lines; null: the launcher's own
    const char* fmv_timing_status;
};

// Display and audio rows only some hosts offer.
struct LauncherHostRows {
    int32_t antialiasing_supported;
    int32_t integer_scaling_supported;
    int32_t skip_fmvs_supported;
    int32_t hd_textures_supported;
    int32_t render_threads_supported;
    int32_t no_smooth_motion;
    int32_t no_linear_filter;
    int32_t affine_smoothing_supported;
    const char* renderer_note;
    const char* resolution_note;
    const char* aspect_label;
    const char* aspect_tooltip;
    int32_t aspect_experimental;
    const char* const* audio_devices;
    int32_t audio_device_count;
    int32_t spu_quality_supported;
    const char* msu1_hint;
    const Msu1Pack* msu1_packs;
    int32_t msu1_pack_count;
    int32_t msu1_no_custom;
    const Msu1SoundtrackManager* msu1_soundtracks;
};

struct LauncherHostDesc {
    const char* title;
    const char* region;
    uint32_t expected_crc32;
    int32_t expected_crc32_set;
    int32_t player_count;                  // 0 means 2
    const char* console_name;
    const char* console_id;
    const char* config_path;
    const char* keybinds_path;
    int32_t port_types;
    int32_t pad_modes;
    const char* media_noun;
    const VantorLauncherCNetplayCallbacks* netplay;
    const VantorLauncherCModProvider* mod_provider;
    int32_t rewind_available;
    const char* const* rom_patterns;
    int32_t rom_pattern_count;
    const char* picker_filter_text;
    int (*rom_changed)(const char* path);
    // Keeps a change of the settings record in the host's file at once (null: kept when the launcher
    // closes). 1 kept or nothing to keep; 0 not kept: the host has put back in now the values its file
    // still holds and named each of their rows in row ("Window scale, Volume").
    int (*keep_settings)(LauncherSettingsRecord* now, const LauncherSettingsRecord* was, int player_count,
                         int pad_modes, char* row, int row_size);

    // Further identity.
    const char* const* expected_sha256_list;  // each entry 32 raw digest bytes
    int32_t expected_sha256_count;
    const char* const* expected_sha1_list;
    int32_t expected_sha1_count;
    const KnownImage* known_images;
    int32_t known_image_count;
    const char* rom_note;
    int (*describe_image)(void* ud, const char* path, char* out, int out_size);
    int (*read_image)(void* ud, const char* path, unsigned char** data, uint64_t* size, char* message);  // message: 1024
    void (*free_image)(void* ud, unsigned char* data);
    void* image_user_data;

    // Settings rows the host offers.
    int32_t msu1_supported;
    int32_t shader_supported;
    int32_t vsync_supported;
    int32_t vsync_adaptive;
    int32_t frame_blend_supported;
    int32_t run_ahead_supported;
    int32_t low_latency_supported;
    int32_t scaling_filter_supported;
    int32_t window_size_supported;
    int32_t supersampling_supported;
    int32_t texture_filter_supported;
    int32_t fmv_filter_supported;
    int32_t screen_kind_supported;
    int32_t interp_supported;
    int32_t auto_quality_supported;
    int32_t scanlines_supported;
    int32_t renderer_choice;
    int32_t aspect_supported;
    int32_t layout_supported;
    int32_t language_supported;
    int32_t stick_deadzone_row;            // copies player 1's deadzone onto both sticks
    int32_t mouse_row;
    int32_t motion_row;
    const char* const* aspect_names;
    int32_t aspect_name_count;
    int32_t aspect_mask;
    int32_t aspect_locked;
    const char* const* layout_names;
    int32_t layout_count;
    const char* const* language_names;
    int32_t language_count;
    const char* const* renderer_labels;
    const char* const* renderer_ids;
    int32_t renderer_count;
    const char* const* resolution_labels;
    const int32_t* resolution_values;
    int32_t resolution_count;
    int32_t view_mode_count;               // config.ini hosts' ViewMode values 0..count-1
    const char* const* texture_filter_labels;
    const int32_t* texture_filter_values;
    int32_t texture_filter_count;
    int32_t display_refresh_hz;

    // The medium and the run.
    int (*verify_media)(void* ud, const char* path, DiscVerifyResult* out);  // nonzero: filled
    void* verify_user_data;
    const char* rom_sidecar_name;          // "rom.cfg" when null
    const char* window_icon_path;
    int32_t in_game;
    int32_t host_replay;                   // the host records replays: the footer offers it
    const char* replay_tooltip;
    int32_t rom_fixed;
    const DiscSlot* discs;
    int32_t patch_supported;
    const char* rom_patch_note;            // shown in the ROM patch block; may be null

    // Players and ports.
    int32_t max_players;                   // host's own player limit, 0 none
    int32_t port_flags;
    const FixedControllerType* fixed_types;
    int32_t fixed_type_count;
    int32_t default_port_type;
    int32_t single_player_tab;
    const VantorLauncherCFixedController* fixed_controller;
    int32_t mouse_supported;
    int32_t ps_mouse_supported;
    int32_t guncon_supported;
    int32_t negcon_supported;
    int32_t dualshock_hold_supported;
    int32_t motion_supported;
    int32_t bindings_in_settings;
    int32_t card_slot_limit;
    PeripheralSlot* peripherals;
    int32_t peripheral_count;
    int (*attach_peripheral)(void* ud, int slot, const PeripheralChoice* choice, char* message);
    void* peripheral_user_data;
    int32_t shortcut_row_locks;
    int32_t host_shortcut_editor;
    int32_t assist_tools;                  // the shortcuts are global and need the Assist Tools
    const char* const* extra_action_names;
    int32_t extra_action_count;
    const char* const* shortcut_names;
    int32_t shortcut_count;
    const int32_t* shortcut_default_keys;
    const int32_t* shortcut_default_pads;
    int32_t shortcut_row;                  // 1-based row of the fast-forward shortcut, 0 none
    int32_t fast_forward_min;
    int32_t fast_forward_max;
    int32_t fast_forward_scale;
    int32_t pak_port_limit;

    // Netplay.
    void (*on_netplay_view)(int open);     // told when the netplay views open (1) and close (0)
    int32_t netplay_enabled;
    int32_t netplay_at_start;
    const char* const* netplay_player_names;
    int32_t netplay_player_count;

    // Host tables.
    const RomSourceProvider* rom_sources;
    const SystemFileProvider* system_files;
    const SaveImportProvider* save_imports;
    const VantorLauncherCCustomContentImporter* custom_content;
    int32_t bios_required;
    int32_t setup_wizard;
    int32_t force_setup_wizard;
    const LauncherSettingsRecord* default_settings;
    const HostCardProvider* host_cards;
    int (*memcard_inspect)(const char* path, MemcardInfo* out);  // nonzero: filled
    const LauncherHostJobs* jobs;

    // Image checks, patches, paks and the password record.
    int (*sbi_matcher)(const char* image, const char* sbi, char* out, int out_size, char* message,
                       int message_size);
    const char* msu1_patch_name;
    const char* patch_cache_dir;
    const char* patch_expected_sha1;
    int (*inspect_pak)(const char* rom, const char* save, TpakInfo* out, int flags);
    int32_t tpak_check_files;
    const LinkProvider* link_provider;
    const char* password_text_path;
    const char* password_save_path;
    int32_t password_offset;
    int32_t needs_system_key;
    char* system_key_path;                 // the host's key file path buffer
    int32_t system_key_path_size;
    const LauncherSystemMedia* system_media;
    const LauncherCartridgeLibrary* cartridge_library;
    int32_t rom_path_limit;                // longest image path taken, 1..1023; 0 means 1023
    int32_t bios_optional;
    int (*bios_check)(void* ud, const char* bios, const char* media, BiosCheckResult* out);
    int (*bios_check_simple)(const char* bios, BiosCheckResult* out);
    void* bios_user_data;
    // Optional: the name of the host's BIOS file, and the flag its check sets when the check's
    // result makes the BIOS section moot (read again on every BIOS refresh).
    const char* system_file_name;
    const int32_t* bios_result_flag;
    // The BIOS and DLC picks' filters; the DLC pick starts in dlc_folder.
    const char* const* bios_patterns;
    int32_t bios_pattern_count;
    const char* bios_picker_text;
    const char* const* dlc_patterns;
    int32_t dlc_pattern_count;
    const char* dlc_picker_text;
    const char* dlc_folder;

    LauncherHostRows rows;                 // display and audio rows only some hosts offer

    // The game's own battery save, as the save row shows it.
    const char* save_path;                 // the native save file
    const char* (*save_path_op)(void* ud, const char* image);  // preferred over save_path
    void* save_path_user_data;
    uint64_t native_save_size;             // exact size a native save must have; 0 any non-empty file
    const char* password_save_label;
    int32_t password_save_size;            // 0 or less: 2048
    const char* password_text_label;

    const TpakCartridgeList* tpak_cartridges;

    // Cover art and the memory card manager.
    const char* game_folder;               // where the saved cover goes
    const char* cover_url_template;        // "https://...{serial}..."
    const char* artwork_root;              // null: the assets' "artwork" folder
    const VantorCardServiceApi* card_service;
};

// ---- The launcher's state record ----

struct LauncherModel {
    // The host's description, copied once at init and normalised there: list pointers null without
    // their counts, flags 0 or 1, counts and limits clamped, titles defaulted, discs null without one.
    LauncherHostDesc host;

    // Discs and the folder of the config file.
    int32_t disc_count;
    int32_t active_disc;                   // -1 exactly when there are no discs
    char disc_paths[kLauncherDiscs][1024];
    char config_dir[512];

    // The setup wizard and the ROM-source slots.
    uint8_t setup_wizard_open;
    int32_t rom_source_index;              // the ROM-source slot the start image came from, -1 none
    int32_t rom_source_tab;                // the slot the ROM sources view shows

    // Image choice.
    uint8_t rom_loaded;
    char rom_path[1024];
    char sha1_text[41];
    char rom_name[128];
    char size_text[48];
    uint8_t crc_match;
    uint8_t sha256_match;
    uint8_t sha1_match;
    int32_t rom_state;                     // LauncherVerdict
    char sha256_text[65];
    char crc_text[9];
    char identified_as[128];
    char rom_message[1024];
    char effective_rom_path[512];
    uint8_t msu1_offer;
    uint8_t msu1_decided;                  // patched or skipped: the offer does not return this run
    const char* extracted_file_name;       // the file an extracted game folder must hold; null none
    uint8_t same_image_kept;
    uint8_t defer_rom_adoption;

    // Patches (the image the host plays may be a patched copy).
    char patch_message[256];
    char patched_sha1[41];

    // Transfer Paks, ports 0..3.
    char tpak_rom_path[4][512];
    char tpak_save_path[4][512];
    int32_t pak_kind[4];                   // 1 chosen, -1 none chosen, 0 not chosen
    TpakInfo tpak_info[4];
    uint8_t tpak_inspected[4];
    char tpak_message[4][192];
    uint8_t tpak_rom_ok[4];
    uint8_t tpak_save_ok[4];

    // System media key and files.
    uint8_t system_key_ready;
    char system_key_error[256];            // why the last key file was refused
    char wad_path[512];                    // the WAD chosen for import
    char system_file_message[512];
    int32_t import_status;                 // custom-content import: 1 running, 4 awaiting review
    VantorLauncherCContentImportStatus import_record;  // the importer's last status
    char import_message[256];              // the custom content page's message line
    int32_t import_type_selected;          // the custom-content page's type, -1 none
    int32_t review_loaded;
    int32_t review_count;
    VantorLauncherCContentReviewItem* review_items;     // malloc'd while a review is loaded (the entry frees them)
    VantorLauncherCContentReviewAnswer* review_edits;   // the answers, one per item
    // A picked import waiting for the root window's naming dialog (content_naming_open).
    char pending_content_type[96];
    char pending_content_path[1024];
    char pending_content_name[128];        // untrusted text for the importer, only shown and passed on
    uint8_t content_naming_open;
    uint8_t pending_rom;
    char pending_rom_path[1024];

    // Display choices from the host.
    int32_t interp_rate_class;             // how many entries of the fps table the display allows

    // Players and ports.
    int32_t player_tab;
    int32_t pointer_memory[kLauncherPlayers];
    int32_t resolved_pad[kLauncherPlayers];
    char source_label[kLauncherPlayers][64];
    uint8_t start_entries_enabled;
    StartEntry start_entries[kLauncherStartEntries];
    int32_t start_entry_count;
    int32_t start_entry_selected;          // -1 none
    int32_t shortcut_defaults[2 * kLauncherShortcuts];  // 16 keys, then 16 pads

    // Profile.
    const LauncherSystemProfile* profile;  // never null after init

    // Settings.
    LauncherSettingsRecord settings;
    LauncherSettingsRecord default_settings;
    uint8_t has_default_settings;
    LauncherSettingsRecord settings_kept;     // the record as the host's file holds it
    LauncherSettingsRecord settings_refused;  // the last change the file refused
    uint8_t settings_refused_set;
    // A change the host's file did not keep: the line shown beside its control (unsaved_at: a settings
    // row's label, "Input source 1", "Deadzone 1" or "bind 1" for a player's controls, or
    // "Restore Defaults" for every row that button changed).
    char unsaved_at[48];
    char unsaved_text[320];
    // Why the host's settings file cannot be used, from the start ("" when it can): changes live in
    // memory for the run and PLAY hands them over, as the line beside PLAY says.
    char settings_unusable[320];

    // Navigation.
    int32_t view;                          // LauncherView
    int32_t action;                        // LauncherAction
    int32_t selected_player;               // 0..7
    int32_t launch_state;                  // a PLAY press is being prepared
    uint8_t lobby_browser_opened;
    uint8_t netplay_view_active;

    // Preparation job and status.
    uint8_t prep_busy;
    float prep_anim;                       // the progress modal's animation phase, 0..1
    float prep_progress;                   // -1 unknown
    float prep_pulse;                      // 0..1: the sweep shown while the progress is unknown
    char prep_title[128];
    char prep_status[256];
    char prep_error[640];
    char job_error_seen[640];              // the setup wizard's copy of the last prep_error it showed
    int32_t job_error_scroll;              // frames the wizard still scrolls to that error
    uint8_t media_ready;                   // a prepared image or BIOS is in place
    char built_image_path[512];
    char relaunch_exe[512];                // the program a relaunch starts, as the host named it; empty none
    char pending_system_media_path[512];   // waits for the common key
    uint8_t setup_job_requested;           // the setup wizard asked for the running job
    uint8_t setup_reopen;                  // the setup wizard opens again after a failed job
    uint8_t setup_bios_kick;               // the running BIOS build was started from the wizard
    // DLC packs.
    uint8_t dlc_importing;
    uint8_t dlc_failed;
    char dlc_message[256];
    char* dlc_report;                      // per-file lines of the last import (malloc'd; the entry frees it)
    char dlc_last_path[512];
    size_t dlc_installed_count;
    char dlc_folder[512];                  // where the DLC pick starts; empty: no folder
    char password_text[128];

    // BIOS.
    uint8_t bios_ok;
    uint8_t bios_needs_generate;
    uint8_t bios_builtin;
    uint8_t bios_error_shown;
    uint8_t bios_status_warn;
    uint8_t builtin_bios_offered;
    char bios_path[512];
    char bios_status[256];
    uint8_t bios_confirm_switch;           // ask before a BIOS that needs a rebuild
    uint8_t bios_rollback_pending;         // bios_path was swapped by the setup wizard
    char bios_previous_path[512];
    char bios_pending_generate_path[512];

    // Disc verification.
    char disc_serial[16];
    char disc_region[8];
    uint8_t disc_region_ok;
    int32_t disc_verdict;                  // 0 and 3 refuse the disc
    int32_t disc_track_count;
    int32_t disc_tracks_ok;
    char disc_hash[65];
    char disc_note_text[160];
    int32_t disc_sbi_state;
    int32_t serial_match;
    char required_serial[96];
    uint8_t disc_header_ok;
    uint8_t disc_image_mismatch;
    char disc_mount_message[160];
    char revealed_disc_note[256];          // the serious disc note last scrolled into view
    int32_t disc_note_frames;              // frames left in which it is scrolled into view again
    uint8_t stop_requested;                // the host asked the launcher to stop
    uint8_t settings_in_config_ini;        // the host keeps its settings in config.ini

    // Memory cards: the launcher's own with the inspector, and the host's.
    uint16_t memcard_blocks[2];            // bit i: block i + 1 in use
    uint8_t memcard_valid[2];
    uint8_t memcard_inspected[2];
    uint8_t memcard_no_preview[2];
    char host_card_message[2][256];
    char card_path[2][512];
    HostCardInfo host_card_info[2];
    uint8_t host_card_inspected[2];
    int32_t host_card_uses[2];
    int32_t card_enabled[2];               // PlayStation cards switched on
    int32_t card_tab;                      // the selected card tab, 0..1
    uint8_t memcard_created[2];            // made blank by "New": 0 used blocks until inspected
    int32_t memcard_count;                 // the host's number of PlayStation cards, 0: the profile's
    uint8_t quick_mods;                    // the save panel shows the quick-mods tile
    char card_message[2][128];             // why the last Browse or New of a card changed nothing

    uint8_t has_save;                      // save_path or save_path_op given
    char game_folder[512];                 // the cover's folder: ends with '/', empty while unknown

    // Netplay lobby defaults.
    char lobby_player_name[64];
    char lobby_name[96];
    char lan_port[16];
    char lan_address_status[64];
    char join_address[64];
    char join_port[16];
    char join_code[64];
    int32_t lobby_refresh_counter;
    int32_t lobby_selected;

    // Netplay screens.
    int32_t np_mode;                       // 1 LAN / Direct IP, 2 online
    char np_status[256];                   // the screens' status line
    char np_name_edit[64];
    char np_name_error[128];
    uint8_t np_name_modal_open;
    uint8_t np_name_prompted;
    uint8_t np_host_modal_open;
    char np_host_error[128];
    uint8_t np_moderation_open;
    uint8_t np_report_open;
    char np_report_message_id[40];
    char np_report_target[64];
    int32_t np_report_reason;
    char np_report_note[512];
    char np_report_status[512];
    uint8_t np_lan_lobby;                  // the lobby is not carried by the lobby server
    int32_t np_room_max_players;
    uint8_t np_rollback;
    int32_t np_input_delay;
    uint8_t np_manual_delay;
    int32_t np_prediction;
    uint8_t np_manual_prediction;
    NpLaunchRecord np_launch;              // the agreed match, byte for byte
    uint8_t np_settings_open;              // the "Lobby Settings" modal is requested
    uint8_t np_mods_open;                  // the "Lobby Mods" popup is requested
    uint8_t np_multitap_analog;            // PS1 only: sticks on multitap seats this match
    uint8_t np_listing_started;            // this visit of the browser has connected and listed
    uint8_t np_host_lan;                   // the lobby being hosted is LAN / Direct IP
    char np_host_password[64];
    char np_lan_address[96];
    int32_t np_host_max_players;
    NpLocalAddress np_addresses[8];        // the addresses a host can advertise
    int32_t np_address_count;
    uint8_t np_join_password_open;
    char np_join_password[64];
    uint8_t np_automatch_open;
    uint8_t np_match_popup_open;           // "Match found" has been opened
    char np_server_chat_edit[256];
    int32_t np_server_chat_last;
    uint8_t np_server_chat_refocus;
    int32_t np_lobby_tab;                  // lobby room side column: 0 Cartridges, 1 Chat
    char np_lobby_chat_edit[256];
    int32_t np_lobby_chat_seen;            // the serial the lobby chat last scrolled to
    int32_t np_lobby_chat_last;            // the newest serial the unread check saw
    uint8_t np_lobby_chat_refocus;
    char np_public_ip[64];
    uint8_t np_public_ip_asked;
    char np_match_relay[200];
    char notice[256];                      // the launcher's one-line notice
    char mod_changed[194];                 // "package/feature" last switched on the mod pages
    char mod_refused[194];                 // the feature whose change the last commit could not keep

    // Host offers the panel registry tests, and what the pages show.
    uint8_t pak_port_view;                 // controller ports are shown through the pak panel
    uint8_t host_identity;                 // an online name can be set
    uint8_t host_solar;                    // the cartridge light sensor
    uint8_t host_stylus;                   // the virtual stylus
    uint8_t host_open_launcher;            // the host has an "Open launcher" hotkey
    uint8_t host_screenshot;               // the host has a screenshot hotkey
    uint8_t assist_pad_only;               // the host's shortcuts are controller-only
    const char* assist_text;               // the host's line under the shortcut table's title
    const char* credits_text;              // the credits page's text; a Credits button only with one
    uint8_t bios_rejected;                 // the last chosen BIOS was refused
    int32_t* show_original_options;        // the host's original-system-options switch, or null
    int (*set_show_original_options)(int value);  // nonzero when stored
    uint8_t show_original_failed;
    const char* system_media_title;        // the host's system media (disc-image consoles), or null
    const char* identity_note;             // the host's note under the online name, or null
    const char* peripherals_title;         // the peripherals list's title, or null
    uint8_t bios_result_flag;              // the last BIOS check hides the BIOS section
    uint8_t autosave_note;                 // the settings page says when changes are kept

    // Screen state the root window and its pages keep.
    int32_t mods_tab;
    char mod_search[96];                   // the mod pages' search text
    int32_t mod_feature_selected;          // provider indices shown in the detail panes
    int32_t mod_package_selected;
    char mod_status[256];
    char save_message[256];
    // Save import through the host's service: a picked file is previewed (state 1), a chosen save
    // confirmed (state 2); the frame loop runs either as a job.
    int32_t save_import_choice[kLauncherPlayers];
    int32_t save_import_state;
    int32_t save_import_slot;
    int32_t save_import_selected;
    uint8_t save_import_confirm_pending;
    uint8_t save_import_file_set;
    char save_import_path[1024];
    char save_import_message[256];

    // Dialog requests: raised by any screen, cleared by the dialog on every way out.
    uint8_t skip_confirm_request;
    uint8_t restore_request;
    uint8_t network_settings_request;
    uint8_t join_direct_request;           // the lobby browser's "Join Direct"
    uint8_t bios_play_request;
    uint8_t fmv_optimize_request;          // "Optimize FMV Playback?"
    uint8_t fmv_timing_request;            // "Apply FMV Timing Opt?"
    char np_join_error[256];               // why the last Join Lobby or Join Direct failed
    // The network settings dialog's fields and its refusal.
    char lobby_url[256];
    char preferred_ip[64];
    char detected_ip[64];
    char preferred_port[16];
    char network_settings_error[96];

    // Binding display.
    char key_labels[kLauncherPlayers][kLauncherButtons][32];
    char key_labels_alt[kLauncherPlayers][kLauncherButtons][32];
    char pad_labels[kLauncherPlayers][kLauncherButtons][32];
    char pad_labels_alt[kLauncherPlayers][kLauncherButtons][32];
    char camera_labels[12][32];
    char hotkey_labels[21][32];

    // Binding capture: the next suitable input becomes the binding of capture_row.
    uint8_t capture_active;
    int32_t capture_row;                   // binding row, or shortcut index
    int32_t capture_slot;                  // 0 primary, 1 alternate
    uint8_t capture_pad;                   // a gamepad input, else a keyboard input
    uint8_t capture_map_all;               // part of a map-all sequence
    uint8_t capture_wait_release;          // first wait until the player's controller rests
    uint8_t capture_armed;                 // mouse buttons count
    uint8_t capture_shortcut;              // the host-shortcut table
    uint8_t capture_camera;
    int32_t capture_camera_row;
    uint8_t capture_hotkey;
    int32_t capture_hotkey_index;
    int32_t capture_map_all_step;
};

// ---- launcher_model_init.cpp ----

// Builds the model from the settings, the description and the image path the host knows.
void launcher_model_init(LauncherModel* m, const LauncherSettingsRecord* settings, const LauncherHostDesc* desc,
                         const char* start_path);

// ---- launcher_model_text.cpp ----

bool lps_streq_ci(const char* a, const char* b);
bool launcher_console_is_saturn(const char* name);
bool lm_same_cache_name(const char* a, const char* b);
bool lm_path_readable(const char* path);
// The file name after the last '/' or '\\' (the whole text when there is none).
const char* lm_base_name(const char* path);
bool lm_cache_candidate_path(const char* dir, const char* name, char* out, int out_size);
// Copies at most cap - 1 bytes of src (null as empty) and terminates.
void lm_copy_text(char* dst, size_t cap, const char* src);
void lm_appendf(char* buf, int size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
bool lm_read_first_line(const char* path, char out[1024]);
bool lm_try_cached_rom_name(const char* sidecar_name, char out[1024]);
bool lm_running_exe_dir(char* out, int out_size);  // ends with '/'

// ---- launcher_model_options.cpp ----

void launcher_model_cycle_scaling_filter(LauncherModel* m);
const char* launcher_model_scaling_filter_label(const LauncherModel* m);
void launcher_model_cycle_display_layout(LauncherModel* m);
const char* launcher_model_display_layout_label(const LauncherModel* m);
void launcher_model_cycle_aspect(LauncherModel* m);
const char* launcher_model_aspect_label(const LauncherModel* m);
void launcher_model_cycle_freq(LauncherModel* m);
const char* launcher_model_freq_label(const LauncherModel* m);
void launcher_model_cycle_window_size(LauncherModel* m);
const char* launcher_model_window_size_label(const LauncherModel* m);
void launcher_model_cycle_supersampling(LauncherModel* m);
const char* launcher_model_supersampling_label(const LauncherModel* m);
void launcher_model_cycle_aa(LauncherModel* m);
const char* launcher_model_aa_label(const LauncherModel* m);
void launcher_model_toggle_texture_filter(LauncherModel* m);
const char* launcher_model_texture_filter_label(const LauncherModel* m);
void launcher_model_cycle_fmv_filter(LauncherModel* m);
const char* launcher_model_fmv_filter_label(const LauncherModel* m);
void launcher_model_cycle_screen_kind(LauncherModel* m);
const char* launcher_model_screen_kind_label(const LauncherModel* m);
void launcher_model_cycle_interp_fps(LauncherModel* m);
const char* launcher_model_interp_fps_label(const LauncherModel* m);
void launcher_model_cycle_rewind_depth(LauncherModel* m);
const char* launcher_model_rewind_depth_label(const LauncherModel* m);
void launcher_model_cycle_rewind_interval(LauncherModel* m);
const char* launcher_model_rewind_interval_label(const LauncherModel* m);
void launcher_model_cycle_language(LauncherModel* m);
const char* launcher_model_language_label(const LauncherModel* m);
const char* launcher_model_renderer_label_at(const LauncherModel* m, int index);
const char* launcher_model_renderer_label(const LauncherModel* m);
void lm_renderer_sync_id(LauncherModel* m);
int launcher_model_internal_resolution_index(const LauncherModel* m);
void launcher_model_set_shader_path(LauncherModel* m, const char* path);
const char* launcher_model_vsync_forced_off_by(const LauncherModel* m);
// Chooses an MSU-1 pack of the host's list by name ("" for the custom path); others are ignored.
void launcher_model_set_msu1_pack(LauncherModel* m, const char* name);

// ---- Operations of the identification, players and views modules ----

void launcher_model_set_rom(LauncherModel* m, const char* path);
int launcher_model_can_launch(const LauncherModel* m);
void launcher_model_password_reload(LauncherModel* m);
void lm_inspect_memcard(LauncherModel* m, int slot);
void lm_inspect_host_card(LauncherModel* m, int slot);
void launcher_model_refresh_bios_status(LauncherModel* m);
void launcher_model_custom_content_poll(LauncherModel* m);
// Starts a custom-content import of a type; 1 when started, else 0 with import_message set.
int launcher_model_custom_content_import(LauncherModel* m, const char* type_id, const char* path, const char* extra);
bool launcher_model_custom_content_available(const LauncherModel* m);
void launcher_model_custom_content_review_cancel(LauncherModel* m);
void launcher_model_custom_content_review_submit(LauncherModel* m);
void launcher_model_custom_content_free_review(LauncherModel* m);
void launcher_model_poll_prepare_disc(LauncherModel* m);
void launcher_model_cancel_prepare(LauncherModel* m);
void launcher_model_set_view(LauncherModel* m, int view);
// Hands a changed settings record to the host's keep_settings; a change not kept is shown by its row,
// or beside the control at names (a button that changed many rows) with every row not kept.
void launcher_model_keep_settings(LauncherModel* m, const char* at = nullptr);
void launcher_model_note_unsaved(LauncherModel* m, const char* at, const char* text);  // null text: cleared
// Discs of a set: choose the active one, give one its path (a ".sbi" pairs with the disc), and
// count the discs whose path opens.
void launcher_model_select_disc(LauncherModel* m, int disc);
// The disc selector's form: the disc is made active even when it already is, and its path adopted
// at once (refused under rom_fixed for another path; queued while adoption is deferred).
void launcher_model_select_disc(LauncherModel* m, int disc, bool adopt_active);
void launcher_model_set_disc_path(LauncherModel* m, int disc, const char* path);
int launcher_model_discs_ready_count(const LauncherModel* m);
bool launcher_model_can_open_mods(const LauncherModel* m);

// ---- players.cpp ----

struct PortTypeItem {
    int32_t value;         // stored in port_type; -1 for a pointer device
    int32_t pointer_kind;  // 0 controller, 3 PS mouse, 4 GunCon
    const char* label;
    const char* help;
};
extern const int32_t kPsxGamepadBindOrder[24];
int launcher_model_controller_port(const LauncherModel* m, int tab);  // -1 none
int launcher_model_player_tab(const LauncherModel* m);
bool launcher_model_negcon_mode_available(const LauncherModel* m);
int launcher_model_netplay_room_max_players(const LauncherModel* m, int mode);
// Fills up to capacity items; returns how many types the player is offered.
int launcher_model_player_port_types(const LauncherModel* m, int player, PortTypeItem* items, int capacity);
int launcher_model_port_type_pointer(const LauncherModel* m, int player);   // 0, 3 or 4
int launcher_model_port_type_index(const LauncherModel* m, int player);     // -1 none
const char* launcher_model_port_type_unavailable(const LauncherModel* m, int player, int item);  // null: allowed
void launcher_model_set_source(LauncherModel* m, int player, int source, int device_index, const char* device_name,
                               const char* device_guid);
void launcher_model_set_port_type(LauncherModel* m, int player, int item);
const char* launcher_model_player_src_label(const LauncherModel* m, int player);
void launcher_model_begin_map_all(LauncherModel* m);
void launcher_model_map_all_advance(LauncherModel* m);
void launcher_model_set_captured_key(LauncherModel* m, int32_t key);
void launcher_model_set_captured_pad(LauncherModel* m, int32_t code);
// A binding capture of row's slot (0 primary, 1 alternate) from the keyboard or a pad.
void launcher_model_start_capture(LauncherModel* m, int row, int slot, bool pad);
void launcher_model_cancel_capture(LauncherModel* m);
