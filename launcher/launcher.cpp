// The launcher's entry: describe the game, run the window, hand the choice and the settings back.
#include "launcher/launcher.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "settings/game_identity.h"
#include "settings/app_config.h"
#include "settings/host_paths.h"
#include "settings/rom_limits.h"
#include "mods/video_mods.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/stores.h"
#include "launcher/child_process.h"
#include "launcher/config_ini_settings.h"
#include "launcher/file_pickers.h"
#include "launcher/frame_loop.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/platform.h"
#include "launcher/textures.h"
#include "mods/preloaded_catalog.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"
#include "launcher/theme.h"
#include "launcher/window_icon.h"

char g_last_relaunch_exe[512];
const char* g_launcher_keybinds_path = nullptr;
const char* g_launcher_config_path = nullptr;

namespace {

constexpr size_t kLaunchRecordPathMax = 1024;
constexpr size_t kLaunchRecordMax = 4194304;

char picked[kRomPathMax + 1];
bool s_selftest_ran = false;

const char* const kRomPatterns[] = {"*.bin", "*.md", "*.gen", "*.smd", "*.68k"};
constexpr auto kPrepWaitLimit = std::chrono::seconds(5);

bool selftest_requested() {
    const char* v = std::getenv("VANTOR_UI_PICKER_SELFTEST");
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

void picker_selftest() {
    int native = linux_have_cmd("zenity") || linux_have_cmd("kdialog");
    std::printf("[picker-selftest] native_available=%d\n", native);
    char path[4096] = {};
    int r = native ? launcher_try_pick_file("Select game file", nullptr, 0, nullptr, path, sizeof path) : -1;
    std::printf("[picker-selftest] result=%d path=[%s]\n", r, path);
    std::printf("[picker-selftest] builtin_fallback=%s\n", r == -1 ? "yes" : "no");
    std::fflush(stdout);
}

void write_status(const std::string& record, const std::string& text) {
    const std::string status = record + ".status";
    if (status.size() > 1099) return;
    if (!vantor_atomic_file_store(status.c_str(), text.data(), text.size()))
        std::fprintf(stderr, "netplay handoff: could not save %s: %s\n", status.c_str(), std::strerror(errno));
}

// A launch record from a netplay back end: the back end takes it and names the session; the run
// then plays without a window. A host without such a back end answers why it cannot.
bool netplay_launch(const LauncherHostDesc& d, const char* value, const char* incoming, LauncherSettingsRecord* rec) {
    // The back end names the record: a FIFO or folder there is refused at once instead of waited on,
    // and a path longer than the launcher takes is refused, never cut.
    const std::string record_path = value;
    const char* record = record_path.c_str();
    unsetenv("VANTOR_NETPLAY_LAUNCH");
    const VantorLauncherCNetplayCallbacks* np = d.netplay;
    std::string why;
    char error[512] = {};
    uint8_t session[sizeof rec->netplay_session] = {};
    std::string text;
    if (!np || !np->apply_launch_record || !np->launch_info) {
        why = "this build of the game cannot start a match it did not negotiate itself; update the game";
    } else if (record_path.size() >= kLaunchRecordPathMax) {
        why = "the launch record's path is too long";
    } else if (std::string io; !outside_file_read(record, kLaunchRecordMax, &text, &io)) {
        why = io;
    } else if (text.empty()) {
        why = std::string("the launch record ") + record + " is empty or too large";
    }
    if (why.empty() && np->apply_launch_record(np->user_data, text.c_str(), error, sizeof error) != 0)
        why = error[0] ? error : "the game refused the launch record";
    NpLaunchRecord info{};
    if (why.empty()) {
        static_assert(sizeof info == sizeof session);
        uint32_t first = 0;
        if (np->launch_info(np->user_data, &info)) std::memcpy(&first, &info, sizeof first);
        if (!first) {
            const char* e = np->last_error_code ? np->last_error_code(np->user_data) : nullptr;
            why = std::string("the game could not settle the match") + (e && *e ? ": " : "") + (e && *e ? e : "");
        }
    }
    // The local mod selection does not carry into a match: the provider's lobby entry puts the
    // match's own selection in its place for the image.
    const VantorLauncherCModProvider* mods = d.mod_provider;
    if (why.empty() && mods && mods->apply_lobby_mods && !mods->apply_lobby_mods(mods->user_data, incoming))
        why = "the game's mods could not be cleared for the match";
    if (!why.empty()) {
        std::fprintf(stderr, "netplay handoff: %s\n", why.c_str());
        write_status(record, launcher_netplay_status_failure(why.c_str()));
        return false;
    }
    if (np->clear_launch) np->clear_launch(np->user_data);
    std::memcpy(session, &info, sizeof session);
    std::memcpy(rec->netplay_session, session, sizeof session);
    std::snprintf(picked, sizeof picked, "%s", incoming);
    uint32_t number = 0;
    int32_t slot = 0;
    std::memcpy(&number, session + 140, sizeof number);
    std::memcpy(&slot, session + 4, sizeof slot);
    std::fprintf(stderr, "netplay handoff: %s -> session %u, slot %d\n", record, number, slot);
    write_status(record, "{\"ok\":true}\n");
    return true;
}

std::string s_settings_path;  // the Genesis host's settings.ini, for changes kept as they are made
LauncherSettingsRecord s_game_defaults;  // the game's own defaults, for Restore Defaults

int keep_genesis_settings(LauncherSettingsRecord* now, const LauncherSettingsRecord* was, int player_count,
                          int pad_modes, char* row, int row_size) {
    // A file unusable since the start is not tried: the change stays for the run, handed over at PLAY.
    if (*app_config_unusable()) return 1;
    return launcher_settings_keep(s_settings_path.c_str(), now, was, player_count, pad_modes, row, row_size);
}

LauncherHostDesc genesis_description(const char* title, const char* settings_path) {
    s_settings_path = settings_path ? settings_path : "";
    LauncherHostDesc d{};
    d.title = title && *title ? title : kGameTitle;
    d.region = "NTSC-U (USA)";
    d.expected_crc32 = kGameImageCrc32;
    d.expected_crc32_set = 1;
    d.player_count = 2;
    d.console_name = "SEGA GENESIS";
    d.console_id = "genesis";
    d.keybinds_path = settings_path;
    d.port_types = 1;
    d.pad_modes = 1;
    d.media_noun = "ROM";
    d.mod_provider = app_config_video_mods(nullptr, settings_path);
    d.rom_changed = preloaded_verified_rom_changed;
    if (settings_path && *settings_path) d.keep_settings = keep_genesis_settings;
    AppConfig c;
    InputMap in;
    app_config_default_records(&c, &in);
    launcher_settings_fill(&s_game_defaults, c, in);
    d.default_settings = &s_game_defaults;
    d.rewind_available = 1;
    d.rom_patterns = kRomPatterns;
    d.rom_pattern_count = 5;
    d.picker_filter_text = "Sega Genesis ROM (.bin/.md/.gen/.smd/.68k)";
    d.rom_path_limit = 599;  // the runner's ROM path buffer holds 600 bytes
    return d;
}

// The runner's settings again from the file (bindings the launcher's editors wrote, and what it
// does not show), then what the user changed in the launcher and has not been kept yet.
void write_back(const LauncherSettingsRecord& now, const LauncherSettingsRecord& kept, int player_count,
                bool pad_modes, const char* settings_path) {
    app_config_reload(settings_path);
    launcher_settings_write_back(now, kept, player_count, pad_modes, &g_app_config, &g_input_map);
    if (*app_config_unusable()) return;  // named at the start; the game takes the records as they are
    if (!app_config_save(settings_path))
        std::fprintf(stderr, "[launcher] Could not save %s\n", settings_path);
}

void write_rom_cache(const char* cache_path, const char* rom) {
    if (!cache_path || !*cache_path || !*rom) return;
    const std::string text = std::string(rom) + "\n";
    if (!vantor_atomic_file_store(cache_path, text.data(), text.size()))
        std::fprintf(stderr, "[launcher] Could not save %s: %s\n", cache_path, std::strerror(errno));
}

// The host names the image it was built for (a CRC, a digest, or an image it accepts).
bool expects_identity(const LauncherModel* m) {
    if (m->host.expected_crc32_set) return true;
    if ((m->host.expected_sha256_list && m->host.expected_sha256_count > 0) || (m->host.expected_sha1_list && m->host.expected_sha1_count > 0))
        return true;
    for (int i = 0; m->host.known_images && i < m->host.known_image_count; ++i)
        if (m->host.known_images[i].accepted) return true;
    return false;
}

}  // namespace

// The ROM sidecar ("rom.cfg" unless the host names another) in dir, for a verified image only:
// the next start finds it there. A host with a setup or a BIOS build writes its sidecars through
// that step, and one that keeps them itself gets none from the launcher.
void launcher_rom_sidecar_write(const LauncherModel* m, const char* dir) {
    const LauncherHostJobs* jobs = m->host.jobs;
    if (jobs && (jobs->setup_required || jobs->bios_generate_supported || jobs->no_sidecar_files)) return;
    if (m->profile->disc_based || m->disc_count > 1 || !lm_path_readable(m->rom_path)) return;
    if (expects_identity(m) && m->rom_state != kVerdictVerified) return;
    char real[PATH_MAX];
    if (!realpath(m->rom_path, real) || std::strlen(real) > 1023) return;
    const char* name = m->host.rom_sidecar_name && *m->host.rom_sidecar_name ? m->host.rom_sidecar_name : "rom.cfg";
    std::string path = std::string(dir) + name;
    const std::string text = std::string(real) + "\n";
    vantor_atomic_file* f = vantor_atomic_file_begin(path.c_str(), text.size());
    if (!f) {
        std::fprintf(stderr, "[launcher] %s\n", vantor_atomic_file_why());  // the output rule's line
        return;
    }
    // Begun but not published: the old file, if any, is still there.
    if (!vantor_atomic_file_write(f, text.data(), text.size())) {
        const int error = errno;
        vantor_atomic_file_abort(f);
        std::fprintf(stderr, "[launcher] Could not finish saving %s: %s\n", path.c_str(), std::strerror(error));
        return;
    }
    if (!vantor_atomic_file_commit(f))
        std::fprintf(stderr, "[launcher] Could not finish saving %s: %s\n", path.c_str(), std::strerror(errno));
}

bool launcher_picker_selftest_ran() { return s_selftest_ran; }
const char* launcher_no_window_reason() { return launcher_platform_open_failure(); }
void launcher_no_window_reported_by_caller(bool on) { launcher_platform_caller_reports_failure(on); }
void launcher_set_stop_check(int (*stopped)()) { launcher_platform_set_stop_check(stopped); }

int launcher_run_host(const LauncherHostDesc& desc, const char* rom_path, const char** out_rom,
                      const char* settings_path, const char* rom_cache_path) {
    s_selftest_ran = false;
    const char* incoming = rom_path ? rom_path : "";
    LauncherSettingsRecord rec;
    launcher_settings_fill(&rec, g_app_config, g_input_map);
    const LauncherHostDesc& d = desc;
    char assets[600];
    std::snprintf(assets, sizeof assets, "%sassets", g_exe_dir.c_str());
    g_last_relaunch_exe[0] = '\0';

    if (selftest_requested()) {
        picker_selftest();
        s_selftest_ran = true;
        return kLauncherNoWindow;
    }
    const int players = std::clamp(d.player_count ? d.player_count : 2, 1, kLauncherPlayers);
    if (const char* nl = std::getenv("VANTOR_NETPLAY_LAUNCH"); nl && *nl) {
        const bool play = netplay_launch(d, nl, incoming, &rec);
        write_back(rec, rec, players, d.pad_modes != 0, settings_path);
        if (play && picked[0] && out_rom) *out_rom = picked;
        return play ? kLauncherPlay : kLauncherQuit;
    }
    launcher_boot_timing_mark("vui:run_window:enter");

    int width = 1100, height = 880;
    char window_ini[1100] = {};
    const bool size_file = launcher_window_ini_path(d.config_path, window_ini, sizeof window_ini);
    if (size_file) launcher_window_ini_read(window_ini, &width, &height);

    LauncherPlatform p;
    if (!launcher_platform_open(&p, d.title, width, height)) return kLauncherNoWindow;
    if (d.window_icon_path && *d.window_icon_path) launcher_window_icon_set(p.window, d.window_icon_path);

    const bool config_ini = launcher_settings_supported(d.console_name);
    const char* config_file = d.config_path && *d.config_path ? d.config_path : "config.ini";
    if (config_ini && !d.in_game) launcher_config_ini_read(config_file, d, &rec);

    auto m = std::make_unique<LauncherModel>();
    launcher_model_init(m.get(), &rec, &d, incoming);
    m->settings_in_config_ini = config_ini;
    if (d.keep_settings)
        std::snprintf(m->settings_unusable, sizeof m->settings_unusable, "%s", app_config_unusable());
    g_launcher_keybinds_path = d.keybinds_path;
    g_launcher_config_path = d.config_path;
    launcher_binds_unload_stores();  // read from this host's files
    launcher_binds_reload_all(m.get());
    const LauncherSettingsRecord snapshot = m->settings;
    launcher_boot_timing_mark("vui:model+binds_ready");

    char resolved[4096];
    if (launcher_assets_dir_resolve(assets, resolved, sizeof resolved) > 0) launcher_theme_game_load_once(resolved);
    LauncherTheme theme;
    launcher_theme_by_name(&theme, d.console_id);
    launcher_theme_apply_overrides(&theme, g_game_overrides);

    std::snprintf(s_assets_directory, sizeof s_assets_directory, "%s", assets);
    int action = launcher_backend_run(&p, m.get(), &theme);
    s_assets_directory[0] = '\0';

    // A preparation job still running is given a little time; it never holds the exit for long.
    auto deadline = std::chrono::steady_clock::now() + kPrepWaitLimit;
    if (m->prep_busy) launcher_model_cancel_prepare(m.get());
    while (m->prep_busy) {
        launcher_model_poll_prepare_disc(m.get());
        if (!m->prep_busy) break;
        if (std::chrono::steady_clock::now() > deadline) {
            std::fputs("[launcher] preparation job still running at exit; continuing\n", stderr);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (m->action == kActionRelaunch) action = kActionRelaunch;  // a rebuild collected at exit
    std::free(m->dlc_report);
    m->dlc_report = nullptr;
    launcher_model_custom_content_free_review(m.get());
    if (size_file) launcher_window_ini_write(window_ini, p.logical_width, p.logical_height);
    launcher_platform_close(&p);
    launcher_boot_timing_mark("vui:platform_closed");
    if (m->stop_requested) return kLauncherStopped;

    rec = m->settings;
    launcher_rom_sidecar_write(m.get(), "");  // the current folder, then beside the program
    if (char exe_dir[1024]; lm_running_exe_dir(exe_dir, sizeof exe_dir)) launcher_rom_sidecar_write(m.get(), exe_dir);
    if (m->settings_in_config_ini) {
        if (int failed = launcher_config_ini_write(config_file, d, rec, snapshot))
            std::fprintf(stderr, "[launcher] Could not save %d settings to %s\n", failed, config_file);
    }
    bool play = false;
    if (action == kActionPlay || action == kActionRelaunch) {
        const char* chosen = launcher_model_effective_rom_path(m.get());
        if (!chosen || !*chosen) chosen = incoming;
        if (std::strlen(chosen) > kRomPathMax) {
            // Refused rather than cut: a shortened path would name another file.
            std::fprintf(stderr, "[launcher] ROM path is longer than %zu characters: %s\n", kRomPathMax, chosen);
            action = kActionClose;
        } else {
            std::snprintf(picked, sizeof picked, "%s", chosen);
            if (action == kActionRelaunch) {
                std::snprintf(g_last_relaunch_exe, sizeof g_last_relaunch_exe, "%s", m->relaunch_exe);
                return kLauncherRelaunch;
            }
            if (picked[0] && out_rom) *out_rom = picked;
            play = true;
        }
    }
    if (!play) {
        std::memset(rec.netplay_session, 0, sizeof rec.netplay_session);
    }
    // What was kept as it was made is in the file already; only the rest is the launcher's to write.
    // A file unusable since the start kept nothing: every change goes to the game in memory.
    const bool kept = m->host.keep_settings && !m->settings_unusable[0];
    write_back(rec, kept ? m->settings_kept : snapshot, m->host.player_count, m->host.pad_modes, settings_path);
    if (play) write_rom_cache(rom_cache_path, picked);
    return play ? kLauncherPlay : kLauncherQuit;
}

int run_vantor_launcher(const char* title, const char* rom_path, const char** out_rom, const char* settings_path,
                        const char* rom_cache_path) {
    return launcher_run_host(genesis_description(title, settings_path), rom_path, out_rom, settings_path,
                             rom_cache_path);
}
