// Filling the launcher model from the host's description and settings.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"

namespace {

// Player 1's default keys, named as the binding screens show them.
const char* const kP1Defaults[12] = {"Up", "Down", "Left", "Right", "X", "Z", "S", "A", "D", "C", "Enter", "RShift"};

// Interpolation targets the display allows, by refresh rate.
int rate_class(int hz) {
    // An unknown rate (0 or negative) counts as class 6, the same as 240 to 359 Hz, so an
    // interpolation target up to 240 stays allowed when the host cannot tell the refresh rate.
    if (hz < 1) return 6;
    if (hz < 90) return 1;
    if (hz < 120) return 2;
    if (hz < 144) return 3;
    if (hz < 165) return 4;
    if (hz < 240) return 5;
    if (hz < 360) return 6;
    return 7;
}

// A host list is taken with its count or not at all.
template <typename T>
void keep_list(T*& list, int32_t& count) {
    // Afterwards a non-null list has at least one entry, so later code may test only the pointer
    // and still use count - 1 or element 0.
    if (!list || count <= 0) {
        list = nullptr;
        count = 0;
    }
}

// Any non-zero value becomes 1, so later tests and copies see only 0 or 1.
void keep_flag(int32_t& v) { v = v != 0; }

// Text that does not fit is cut but still terminated, and a null source gives an empty string.
// Paths that must not be cut are measured before they get here.
void copy_text(char* dst, size_t cap, const char* src) { std::snprintf(dst, cap, "%s", src ? src : ""); }

bool one_of(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The struct copy is shallow: titles, lists and tables still point into the host's memory, which
// has to outlive the model's use of them. Everything after the copy corrects the model's own
// fields and leaves the host's description untouched, so launcher_model_init can still read the
// raw values from it.
void copy_description(LauncherModel* m, const LauncherHostDesc* d) {
    m->host = *d;
    LauncherHostDesc& h = m->host;
    if (!h.title) h.title = "Unknown Game";
    if (!h.region) h.region = "";
    keep_list(h.rom_patterns, h.rom_pattern_count);
    // The fixed image holds from the start image on: an import that finished before is still taken.
    h.rom_fixed = 0;
    // The host's extra actions are taken once the profile shows room for them.
    h.extra_action_names = nullptr;
    h.extra_action_count = 0;

    // Only switches that need no second condition are listed. netplay_enabled also depends on a
    // pointer and is settled below, and rom_fixed is held at 0 until the start image is chosen.
    for (int32_t* flag : {&h.in_game, &h.host_replay, &h.msu1_supported, &h.patch_supported, &h.bios_required,
                          &h.setup_wizard, &h.expected_crc32_set, &h.tpak_check_files, &h.needs_system_key,
                          &h.bios_optional, &h.aspect_locked, &h.scaling_filter_supported, &h.window_size_supported,
                          &h.supersampling_supported, &h.texture_filter_supported, &h.fmv_filter_supported,
                          &h.screen_kind_supported, &h.interp_supported, &h.auto_quality_supported,
                          &h.scanlines_supported, &h.renderer_choice, &h.shader_supported, &h.vsync_supported,
                          &h.vsync_adaptive, &h.frame_blend_supported, &h.run_ahead_supported,
                          &h.low_latency_supported, &h.rewind_available, &h.aspect_supported, &h.layout_supported,
                          &h.language_supported, &h.stick_deadzone_row, &h.mouse_row, &h.motion_row, &h.port_types,
                          &h.pad_modes, &h.single_player_tab, &h.mouse_supported, &h.ps_mouse_supported,
                          &h.guncon_supported, &h.negcon_supported, &h.dualshock_hold_supported,
                          &h.motion_supported, &h.bindings_in_settings, &h.host_shortcut_editor, &h.assist_tools})
        keep_flag(*flag);

    // Zero, left by the memset in launcher_model_init, would be a valid index, so "none" has to be
    // set explicitly.
    m->rom_source_index = -1;
    // A program path that does not fit is dropped, never cut: a shortened path names another file.
    if (const char* exe = h.jobs ? h.jobs->relaunch_exe : nullptr; exe && std::strlen(exe) < sizeof m->relaunch_exe)
        copy_text(m->relaunch_exe, sizeof m->relaunch_exe, exe);
    else if (exe)
        std::fprintf(stderr, "[launcher] the relaunch program path is longer than %zu characters; not used\n",
                     sizeof m->relaunch_exe - 1);
    // Netplay counts as enabled only with both the flag and the back end pointer. The pointer
    // itself stays as given, so the np_ calls made later receive it even when netplay is off.
    h.netplay_enabled = h.netplay_enabled && h.netplay;

    keep_list(h.expected_sha256_list, h.expected_sha256_count);
    keep_list(h.expected_sha1_list, h.expected_sha1_count);
    keep_list(h.known_images, h.known_image_count);
    // Limits from 1 to 1022 are kept; anything else becomes 1023, the longest text that fits the
    // 1024-byte path buffers used for the start image.
    if (h.rom_path_limit <= 0 || h.rom_path_limit >= 1023) h.rom_path_limit = 1023;
    if (!h.system_key_path) h.system_key_path_size = 0;
    if (h.system_media && h.system_media->title) m->system_media_title = h.system_media->title;
    // An empty name is turned into null, so a single pointer test tells whether there is one.
    if (h.system_file_name && !h.system_file_name[0]) h.system_file_name = nullptr;
    keep_list(h.bios_patterns, h.bios_pattern_count);
    keep_list(h.dlc_patterns, h.dlc_pattern_count);
    // A start folder that does not fit is dropped, never cut.
    if (h.dlc_folder && std::strlen(h.dlc_folder) < sizeof m->dlc_folder)
        lm_copy_text(m->dlc_folder, sizeof m->dlc_folder, h.dlc_folder);
    m->card_enabled[0] = m->card_enabled[1] = 1;
    m->has_save = h.save_path || h.save_path_op;
    // Unlike keep_list, this leaves the pointer alone and only forces the count to 0 when the list
    // is missing or the count is negative. Loops over these rows must go by the count.
    h.rows.audio_device_count = h.rows.audio_devices ? std::max(h.rows.audio_device_count, 0) : 0;
    h.rows.msu1_pack_count = h.rows.msu1_packs ? std::max(h.rows.msu1_pack_count, 0) : 0;
    // The folder ends in a separator; one that does not fit stays unknown rather than cut.
    m->game_folder[0] = '\0';
    if (h.game_folder && h.game_folder[0]) {
        const size_t n = std::strlen(h.game_folder);
        const bool slash = h.game_folder[n - 1] == '/';
        // The sum is the final length, and staying below the buffer size leaves room for the
        // terminator: "/games" needs 6 + 1 characters, "/games/" needs 7 + 0.
        if (n + (slash ? 0 : 1) < sizeof m->game_folder)
            std::snprintf(m->game_folder, sizeof m->game_folder, "%s%s", h.game_folder, slash ? "" : "/");
    }

    keep_list(h.aspect_names, h.aspect_name_count);
    keep_list(h.layout_names, h.layout_count);
    keep_list(h.language_names, h.language_count);
    // Either labels or ids are enough to describe the renderers. Without both, or without a
    // positive count, the two pointers go together, so a non-null one implies at least one entry.
    if (!(h.renderer_labels || h.renderer_ids) || h.renderer_count <= 0) {
        h.renderer_count = 0;
        h.renderer_labels = h.renderer_ids = nullptr;
    }
    keep_list(h.resolution_values, h.resolution_count);
    // Labels run parallel to the values, so they mean nothing once the values are dropped.
    if (!h.resolution_count) h.resolution_labels = nullptr;
    keep_list(h.texture_filter_values, h.texture_filter_count);
    if (!h.texture_filter_count) h.texture_filter_labels = nullptr;

    // Zero means the host gave no number and becomes 2, while a negative count becomes 1. This is
    // provisional: launcher_model_init settles it again once the profile is known.
    h.player_count = std::clamp(h.player_count == 0 ? 2 : h.player_count, 1, kLauncherPlayers);
    keep_list(h.fixed_types, h.fixed_type_count);
    // Twelve is also the size of the item array in port_types_init.
    h.fixed_type_count = std::min(h.fixed_type_count, 12);
    h.default_port_type = std::clamp(h.default_port_type, 0, 2);
    if (h.fixed_controller && !(h.fixed_controller->name && h.fixed_controller->name[0])) h.fixed_controller = nullptr;
    keep_list(h.peripherals, h.peripheral_count);
    keep_list(h.shortcut_names, h.shortcut_count);
    // shortcut_defaults holds two blocks of kLauncherShortcuts entries, keys then pads. A larger
    // count would run from the first block into the second and then past the end.
    h.shortcut_count = std::min(h.shortcut_count, int32_t(kLauncherShortcuts));
    // The row is one-based with 0 for none. It is checked after the count is capped, so a row
    // beyond the cap is switched off too.
    if (h.shortcut_row < 1 || h.shortcut_row > h.shortcut_count) h.shortcut_row = 0;
    // The minimum is settled before the maximum is raised to it, because std::clamp in
    // normalise_general requires low <= high. With both at 0 the range becomes 2 to 2.
    if (h.fast_forward_min < 1) h.fast_forward_min = 2;
    h.fast_forward_max = std::max(h.fast_forward_max, h.fast_forward_min);
    if (h.fast_forward_scale < 1 || h.fast_forward_scale > 1000) h.fast_forward_scale = 1;
    h.pak_port_limit = std::clamp(h.pak_port_limit, 0, 4);
    if (h.netplay_enabled) {
        keep_list(h.netplay_player_names, h.netplay_player_count);
        h.netplay_player_count = std::min(h.netplay_player_count, 16);
    } else {
        // With a count of 0, normalise_general also puts a positive saved netplay_player back to
        // 0.
        h.netplay_player_names = nullptr;
        h.netplay_player_count = 0;
    }
}

// Keeps the folder part of the config path with its separator, so a file name can be appended
// directly: "cfg/app.ini" gives "cfg/". A bare "app.ini" gives the working directory plus "/". An
// empty result means no folder is known.
void choose_config_dir(LauncherModel* m, const char* config_path) {
    m->config_dir[0] = '\0';
    if (!config_path || !*config_path) return;
    const char* slash = nullptr;
    // Both separator styles count, and the last one found wins.
    for (const char* p = config_path; *p; ++p)
        if (*p == '/' || *p == '\\') slash = p;
    if (slash) {
        size_t len = size_t(slash - config_path) + 1;
        // A folder that is too long leaves config_dir empty. The return below then skips the
        // working directory, which would be a different place from the one the host named.
        if (len <= 511) {
            std::memcpy(m->config_dir, config_path, len);
            m->config_dir[len] = '\0';
        }
        return;
    }
    char cwd[512];
    if (getcwd(cwd, sizeof cwd)) {
        int n = std::snprintf(m->config_dir, sizeof m->config_dir, "%s/", cwd);
        // snprintf returns the length it wanted to write, so a value at or above the buffer size
        // means the path was cut; it is dropped instead.
        if (n < 0 || n >= int(sizeof m->config_dir)) m->config_dir[0] = '\0';
    }
}

// The list ends at the first entry with a null or empty name, or at kLauncherDiscs. The limit is
// tested before the entry is read, so a full list needs no end marker.
void count_discs(LauncherModel* m, const DiscSlot* discs) {
    m->disc_count = 0;
    while (discs && m->disc_count < kLauncherDiscs && discs[m->disc_count].name && discs[m->disc_count].name[0])
        ++m->disc_count;
    m->host.discs = m->disc_count ? discs : nullptr;
}

// Settings limits that need no host row.
void normalise_general(LauncherModel* m, const LauncherHostDesc* d) {
    LauncherSettingsRecord& s = m->settings;
    s.tail = 0;
    if (s.netplay_player >= m->host.netplay_player_count) s.netplay_player = 0;
    // last_disc is one-based and active_disc zero-based. With three discs, a saved 2 gives 1, a
    // saved 0 gives 0 and a saved 5 gives 2; without discs it is -1.
    m->active_disc = m->disc_count ? std::clamp(s.last_disc - 1, 0, m->disc_count - 1) : -1;

    if (!m->host.patch_supported) {
        s.patch_enabled = 0;
        s.patch_path[0] = '\0';
    } else if (!s.patch_path[0]) {
        // A patch cannot stay enabled without a path to apply.
        s.patch_enabled = 0;
    }
    // These three always start empty, whatever the saved record held.
    s.play_path[0] = '\0';
    s.play_sha1[0] = '\0';
    s.play_crc32[0] = '\0';
    s.fast_forward_toggle = s.fast_forward_toggle != 0;
    // Zero or less means no speed was chosen yet and takes the minimum. The range is already
    // ordered by copy_description.
    s.fast_forward_speed = s.fast_forward_speed <= 0
                               ? m->host.fast_forward_min
                               : std::clamp(s.fast_forward_speed, m->host.fast_forward_min, m->host.fast_forward_max);

    // Defaults are used only when the host gives both keys and pads. A saved binding of 0 counts
    // as unset and takes the default; other saved bindings stay.
    if (d->shortcut_default_keys && d->shortcut_default_pads) {
        for (int i = 0; i < m->host.shortcut_count; ++i) {
            m->shortcut_defaults[i] = d->shortcut_default_keys[i];
            m->shortcut_defaults[kLauncherShortcuts + i] = d->shortcut_default_pads[i];
            if (s.shortcut_keys[i] == 0) s.shortcut_keys[i] = d->shortcut_default_keys[i];
            if (s.shortcut_pads[i] == 0) s.shortcut_pads[i] = d->shortcut_default_pads[i];
        }
    } else {
        // Without host defaults, the bindings just loaded from the settings serve as the defaults,
        // so this has to run after the settings are copied in.
        std::memcpy(m->shortcut_defaults, s.shortcut_keys, sizeof s.shortcut_keys);
        std::memcpy(m->shortcut_defaults + kLauncherShortcuts, s.shortcut_pads, sizeof s.shortcut_pads);
    }

    if (m->host.scaling_filter_supported) {
        s.linear_filtering = s.linear_filtering != 0;
        // The two scaling modes exclude each other, and linear filtering wins when a record has
        // both set.
        if (s.linear_filtering) s.sharp_fractional = 0;
    }
    if (m->host.frame_blend_supported) s.frame_blend = s.frame_blend != 0;
    if (m->host.run_ahead_supported) s.run_ahead = std::clamp(s.run_ahead, 0, 4);
    // The value survives only if it is positive, the host supports it and no game is running; a
    // negative one becomes 0 as well.
    if (!(m->host.low_latency_supported && !m->host.in_game && s.low_latency > 0)) s.low_latency = 0;
}

// Fills the lobby and connection fields with starting values. It writes np_rollback only
// provisionally: launcher_model_init replaces it once the room size is known.
void init_netplay_fields(LauncherModel* m) {
    LauncherSettingsRecord& s = m->settings;
    std::memset(s.netplay_session, 0, sizeof s.netplay_session);
    // A saved name takes precedence; the back end is asked only when there is none. This comes
    // first because the lobby fields below are built from the result.
    if (!s.player_name[0]) {
        const char* name = np_user_name(m->host.netplay);
        if (name) copy_text(s.player_name, sizeof s.player_name, name);
    }
    copy_text(m->lobby_player_name, sizeof m->lobby_player_name, s.player_name);
    if (const char* url = np_lobby_server(m->host.netplay)) copy_text(m->lobby_url, sizeof m->lobby_url, url);
    // Without a player name the lobby name stays empty rather than becoming "'s Lobby".
    if (s.player_name[0]) std::snprintf(m->lobby_name, sizeof m->lobby_name, "%s's Lobby", s.player_name);
    copy_text(m->lan_port, sizeof m->lan_port, "7777");
    copy_text(m->lan_address_status, sizeof m->lan_address_status, "Detecting...");
    copy_text(m->join_address, sizeof m->join_address, "127.0.0.1");
    copy_text(m->join_port, sizeof m->join_port, "7777");
    m->lobby_refresh_counter = 10;
    // Row 0 is a real entry, so no selection has to be -1.
    m->lobby_selected = -1;
    m->start_entry_selected = -1;
    m->np_rollback = 1;
    // The lobby settings offer 2..20 frames; a back end's answer outside them is not shown as is.
    const int delay = np_current_delay(m->host.netplay);
    // An answer below 2 is replaced by 6 rather than raised to 2, while a high one is capped: 1
    // gives 6, 3 stays 3 and 25 gives 20.
    m->np_input_delay = delay < 2 ? 6 : std::min(delay, 20);
    m->np_prediction = 10;
    if (!m->preferred_port[0]) copy_text(m->preferred_port, sizeof m->preferred_port, "7777");
}

// Makes each saved port type one that can be offered. The host's fixed list comes first, then pad
// modes, then a single default; with none of these the saved types stay. It needs the profile and
// the final player count.
void port_types_init(LauncherModel* m) {
    LauncherSettingsRecord& s = m->settings;
    const LauncherSystemProfile* p = m->profile;
    if (m->host.fixed_types) {
        for (int i = 0; i < m->host.player_count; ++i) {
            PortTypeItem items[12];
            // The returned count is capped at the array size, so the loop below cannot read past
            // items.
            int n = std::min(launcher_model_player_port_types(m, i, items, 12), 12);
            bool offered = false;
            for (int k = 0; k < n; ++k) offered |= items[k].value == s.port_type[i];
            // If nothing is offered there is no replacement, and the saved type is left alone.
            if (!offered && n > 0) s.port_type[i] = items[0].value;
        }
    } else if (m->host.port_types && m->host.pad_modes) {
        bool psx = p && lps_streq_ci(p->id, "psx");
        for (int i = 0; i < kLauncherPlayers; ++i) {
            int32_t& t = s.port_type[i];
            // Types 3 and 4 are accepted on their own conditions before the mode list is
            // consulted; otherwise a list without them would reset the port to its first mode.
            if (t == 3 && launcher_model_negcon_mode_available(m)) continue;
            if (t == 4 && psx && m->host.dualshock_hold_supported) continue;
            if (p && p->pad_mode_count > 0) {
                bool known = false;
                for (int k = 0; k < p->pad_mode_count; ++k) known |= p->pad_modes[k].value == t;
                if (!known) t = p->pad_modes[0].value;
            } else {
                // Without a mode list an unset type becomes 1, but source 1 then forces type 2
                // whatever was saved.
                if (t == 0) t = 1;
                if (s.source[i] == 1) t = 2;
            }
        }
    } else if (m->host.port_types) {
        // The saved choice is overwritten for every port, including those beyond the current
        // player count.
        for (int i = 0; i < kLauncherPlayers; ++i) s.port_type[i] = m->host.default_port_type;
    }
}

bool in_list(const int32_t* list, int count, int v) {
    for (int i = 0; i < count; ++i)
        if (list[i] == v) return true;
    return false;
}

// Settings limits of the rows the host offers.
void normalise_by_capability(LauncherModel* m) {
    LauncherSettingsRecord& s = m->settings;
    if (m->host.aspect_supported) {
        if (m->host.aspect_names) {
            s.display_aspect = std::clamp(s.display_aspect, 0, m->host.aspect_name_count - 1);
        } else if (m->host.aspect_mask) {
            // Bit n of the mask allows aspect n. The range test comes first because shifting by a
            // negative or too large amount is undefined. With mask 6, a saved 2 stays and a saved
            // 0 becomes 1; with mask 5, a saved 1 becomes 0.
            bool allowed = s.display_aspect >= 0 && s.display_aspect < 31 && (m->host.aspect_mask >> s.display_aspect) & 1;
            if (!allowed) s.display_aspect = ((m->host.aspect_mask & 2) && s.display_aspect != 1) ? 1 : 0;
        }
    }
    if (m->host.layout_supported)
        s.display_layout = m->host.layout_names ? std::clamp(s.display_layout, 0, m->host.layout_count - 1) : 0;
    if (m->host.window_size_supported && !one_of(s.window_width, {960, 1280, 1600, 1920})) s.window_width = 960;
    if (m->host.supersampling_supported) {
        s.supersampling = s.supersampling <= 0 ? 1 : std::min(s.supersampling, 4);
        if (m->host.resolution_values && !in_list(m->host.resolution_values, m->host.resolution_count, s.internal_resolution))
            s.internal_resolution = m->host.resolution_values[0];
    }
    if (m->host.screen_kind_supported) {
        // Four kinds are assumed when the profile has no names of its own.
        int n = (m->profile->screen_kind_names && m->profile->screen_kind_count > 0) ? m->profile->screen_kind_count : 4;
        s.screen_kind = std::clamp(s.screen_kind, 0, n - 1);
    }
    if (m->host.texture_filter_supported) {
        if (m->host.texture_filter_values) {
            if (!in_list(m->host.texture_filter_values, m->host.texture_filter_count, s.texture_filter))
                s.texture_filter = m->host.texture_filter_values[0];
        } else {
            s.texture_filter = s.texture_filter != 0;
        }
    }
    if (m->host.fmv_filter_supported && (s.fmv_filter < 1 || s.fmv_filter > 4)) s.fmv_filter = 4;
    if (m->host.renderer_choice) {
        if (m->host.renderer_ids) {
            // The saved id text decides and the saved index is ignored, so a reordered renderer
            // list still finds the same one. With no match the index is 0, and the sync call runs
            // after the index is final.
            s.renderer_index = 0;
            for (int i = 0; i < m->host.renderer_count; ++i)
                if (m->host.renderer_ids[i] && std::strcmp(m->host.renderer_ids[i], s.renderer) == 0) {
                    s.renderer_index = i;
                    break;
                }
            lm_renderer_sync_id(m);
        } else if (m->host.renderer_labels) {
            // With labels only, an index in range is trusted as saved. Otherwise the first label
            // containing "OpenGL" is taken, or entry 0 if there is none.
            if (s.renderer_index < 0 || s.renderer_index >= m->host.renderer_count) {
                s.renderer_index = 0;
                for (int i = 0; i < m->host.renderer_count; ++i)
                    if (m->host.renderer_labels[i] && std::strstr(m->host.renderer_labels[i], "OpenGL")) {
                        s.renderer_index = i;
                        break;
                    }
            }
        } else {
            s.renderer_index = std::clamp(s.renderer_index, 0, 1);
        }
    }
    if (m->host.interp_supported) {
        static const int kTargets[] = {90, 120, 144, 165, 240, 360};
        // Zero is accepted at any refresh rate. A target needs its position, counted from 1, to be
        // below the rate class: 144 Hz is class 4, so 90, 120 and 144 pass and 165 falls back to
        // 0. At 60 Hz, class 1, none of the listed targets passes.
        bool ok = s.interp_target == 0;
        for (int i = 0; i < 6; ++i)
            ok |= s.interp_target == kTargets[i] && i + 1 < m->interp_rate_class;
        if (!ok) s.interp_target = 0;
    }
    if (m->host.vsync_supported && (s.vsync < 1 || s.vsync > (m->host.vsync_adaptive ? 4 : 3))) s.vsync = 1;
    if (m->host.language_supported) s.language_index = m->host.language_names ? std::clamp(s.language_index, 0, m->host.language_count - 1) : 0;
    if (m->host.stick_deadzone_row) {
        // Integer division rounds down to a step of 5 before the clamp: 17 gives 15, 63 gives 60
        // and then 50. The first entry decides for both.
        int dz = std::clamp(s.deadzone[0] / 5 * 5, 0, 50);
        s.deadzone[0] = s.deadzone[1] = dz;
    }
    if (m->host.mouse_row) {
        // A sensitivity of zero or less marks mouse settings that were never filled in, so the
        // whole group gets defaults and player 1's source is set to 1. The lower limit of 0.01 in
        // the other branch keeps a chosen value from being mistaken for that state.
        if (s.mouse_sensitivity <= 0.0f) {
            s.source[0] = 1;
            s.mouse_sensitivity = 0.06f;
            const int32_t kMouseDefaults[5] = {0, 1, 0, 2, -1};
            std::memcpy(s.mouse_settings, kMouseDefaults, sizeof kMouseDefaults);
        } else {
            s.mouse_sensitivity = std::clamp(s.mouse_sensitivity, 0.01f, 0.5f);
        }
    }
    if (m->host.motion_row)
        s.motion_sensitivity = s.motion_sensitivity <= 0.0f ? 1.0f : std::clamp(s.motion_sensitivity, 0.25f, 4.0f);
    // Zero stands for unset and becomes 8, whereas a negative level is clamped to 1.
    if (m->profile->level_clamp) s.level_setting = s.level_setting == 0 ? 8 : std::clamp(s.level_setting, 1, 16);
}

// The image the launcher starts with: the host's path, else the one a sidecar remembers.
void choose_start_image(LauncherModel* m, const char* start_path, char out[1024]) {
    // Copied before any check, so out holds the host's path even when it is unreadable and no
    // sidecar helps.
    copy_text(out, 1024, start_path);
    if (m->host.rom_fixed || lm_path_readable(start_path)) return;
    const char* sidecar = (m->host.rom_sidecar_name && m->host.rom_sidecar_name[0]) ? m->host.rom_sidecar_name : "rom.cfg";
    char found[1024];
    // The host's sidecar is tried first, then rom.cfg, then disc.cfg, stopping at the first
    // success. The name comparisons skip a file that was already tried.
    if (lm_try_cached_rom_name(sidecar, found) ||
        (!lps_streq_ci(sidecar, "rom.cfg") && lm_try_cached_rom_name("rom.cfg", found)) ||
        (!lps_streq_ci(sidecar, "disc.cfg") && lm_try_cached_rom_name("disc.cfg", found)))
        std::memcpy(out, found, 1024);
}

void seed_binding_labels(LauncherModel* m) {
    // Extra actions follow the profile's own buttons, so their count must be settled before this
    // runs. The cap keeps b within the label arrays.
    int n = std::min((m->profile ? m->profile->button_count : 12) + m->host.extra_action_count, kLauncherButtons);
    for (int b = 0; b < n; ++b) {
        // Only player 1's first twelve keys have names here; later buttons and player 2 start
        // unbound.
        copy_text(m->key_labels[0][b], 32, b < 12 ? kP1Defaults[b] : "(unbound)");
        copy_text(m->key_labels[1][b], 32, "(unbound)");
        copy_text(m->pad_labels[0][b], 32, "(unbound)");
        copy_text(m->pad_labels[1][b], 32, "(unbound)");
    }
    for (auto& l : m->hotkey_labels) l[0] = '\0';
}

}  // namespace

// Builds the whole model in dependency order: host copy, settings, profile, player count, limits,
// start image, then the first view. Moving a step can make it read a zeroed field. Whatever the
// model held before is wiped without being released.
void launcher_model_init(LauncherModel* m, const LauncherSettingsRecord* settings, const LauncherHostDesc* desc,
                         const char* start_path) {
    std::memset(m, 0, sizeof *m);
    static const LauncherHostDesc kNoHost = {};
    const LauncherHostDesc* d = desc ? desc : &kNoHost;
    copy_description(m, d);
    m->interp_rate_class = rate_class(d->display_refresh_hz);
    m->host.media_noun = (d->media_noun && d->media_noun[0]) ? d->media_noun : "ROM";
    count_discs(m, d->discs);
    choose_config_dir(m, d->config_path);
    m->defer_rom_adoption = 0;  // no host asks for image preparation without the preparation module
    launcher_model_custom_content_poll(m);

    // Without settings the record stays all zero, which the limits below largely read as "not
    // chosen yet" and replace with defaults.
    if (settings) m->settings = *settings;
    normalise_general(m, d);
    init_netplay_fields(m);

    if (d->default_settings) {
        m->default_settings = *d->default_settings;
        m->has_default_settings = 1;
    }
    if (!m->host.aspect_locked) m->settings.aspect_lock = 0;
    // The sign carries the choice: -1 becomes 0, while 0 and 5 become 1. Applying this twice would
    // turn a stored 0 into 1, so it must run once on the raw values.
    for (int32_t& v : m->settings.signed_options) v = v >= 0 ? 1 : 0;

    m->profile = launcher_profile_for(d->console_name, d);
    if (m->host.bindings_in_settings && d->extra_action_names && m->profile->pad_mode_count == 0) {
        // Extra actions get only the button slots the profile leaves free; with no room or no
        // actions, the count stays 0 as copy_description set it.
        int n = std::min(d->extra_action_count, kLauncherButtons - m->profile->button_count);
        if (n > 0) {
            m->host.extra_action_names = d->extra_action_names;
            m->host.extra_action_count = n;
            m->start_entries_enabled = m->profile->disc_start_entries != 0;
        }
    }
    // The host's own maximum replaces the count chosen earlier; without one, the profile's limit
    // narrows that count.
    if (d->max_players >= 1)
        m->host.player_count = std::min(d->max_players, kLauncherPlayers);
    else if (m->profile->max_players > 0)
        m->host.player_count = std::clamp(m->host.player_count, 1, m->profile->max_players);

    // The room limit needs the final player count; the rollback default is that of a full room.
    m->np_host_max_players = launcher_model_netplay_room_max_players(m, 0);
    // A negative answer means no preference and keeps the value set earlier. A running session is
    // asked last, so its actual mode wins over the default.
    if (const int r = np_default_rollback(m->host.netplay, m->np_host_max_players); r >= 0) m->np_rollback = r != 0;
    if (np_session_active(m->host.netplay))
        if (const int r = np_rollback_on(m->host.netplay); r >= 0) m->np_rollback = r != 0;

    port_types_init(m);
    normalise_by_capability(m);

    // Read from the host's description because the model's copy was cleared. It must be in place
    // before choose_start_image, which skips the sidecar search for a fixed image.
    m->host.rom_fixed = d->rom_fixed != 0;
    char start[1024];
    choose_start_image(m, start_path, start);
    launcher_model_set_rom(m, start);

    launcher_model_password_reload(m);
    lm_inspect_memcard(m, 0);
    lm_inspect_memcard(m, 1);
    lm_inspect_host_card(m, 0);
    lm_inspect_host_card(m, 1);

    m->view = kViewDashboard;
    m->action = kActionNone;
    m->selected_player = 0;
    m->prep_progress = -1.0f;
    m->prep_error[0] = '\0';
    // Refreshed before the setup wizard decision below, which depends on bios_ok.
    launcher_model_refresh_bios_status(m);

    if (d->netplay_at_start && m->host.netplay_enabled) {
        m->view = kViewLobbyBrowser;
        m->lobby_browser_opened = 1;
    }

    // The wizard opens when no image is loaded, a required BIOS is not in order, or the host
    // forces it. Forcing has no effect unless the host supports the wizard.
    if (m->host.setup_wizard)
        m->setup_wizard_open = !m->rom_loaded || (m->host.bios_required && !m->bios_ok) || d->force_setup_wizard;

    seed_binding_labels(m);
}
