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
    if (hz < 1) return 6;
    if (hz < 90) return 1;
    if (hz < 120) return 2;
    if (hz < 144) return 3;
    if (hz < 165) return 4;
    if (hz < 240) return 5;
    if (hz < 360) return 6;
    return 7;
}

template <typename T>
int32_t list_count(const T* list, int32_t count) {
    return (list && count > 0) ? count : 0;
}

void copy_text(char* dst, size_t cap, const char* src) { std::snprintf(dst, cap, "%s", src ? src : ""); }

bool one_of(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

void copy_description(LauncherModel* m, const LauncherHostDesc* d) {
    m->title = d->title ? d->title : "Unknown Game";
    m->region = d->region ? d->region : "";
    m->console_name = d->console_name;
    m->console_id = d->console_id;
    m->rom_sidecar_name = d->rom_sidecar_name;
    m->rom_note = d->rom_note;
    m->window_icon_path = d->window_icon_path;
    m->rom_pattern_count = list_count(d->rom_patterns, d->rom_pattern_count);
    m->rom_patterns = m->rom_pattern_count ? d->rom_patterns : nullptr;
    m->picker_filter_text = d->picker_filter_text;

    m->game_running = d->in_game != 0;
    m->host_replay = d->host_replay != 0;
    m->replay_tooltip = d->replay_tooltip;
    m->msu1_supported = d->msu1_supported != 0;
    m->patch_supported = d->patch_supported != 0;
    m->rom_patch_note = d->rom_patch_note;
    m->bios_required = d->bios_required != 0;
    m->setup_wizard_offered = d->setup_wizard != 0;

    m->system_files = d->system_files;
    m->rom_sources = d->rom_sources;
    m->rom_source_index = -1;
    m->save_imports = d->save_imports;
    m->custom_content = d->custom_content;
    m->host_jobs = d->jobs;
    // A program path that does not fit is dropped, never cut: a shortened path names another file.
    if (const char* exe = d->jobs ? d->jobs->relaunch_exe : nullptr; exe && std::strlen(exe) < sizeof m->relaunch_exe)
        copy_text(m->relaunch_exe, sizeof m->relaunch_exe, exe);
    else if (exe)
        std::fprintf(stderr, "[launcher] the relaunch program path is longer than %zu characters; not used\n",
                     sizeof m->relaunch_exe - 1);
    m->netplay = d->netplay;
    m->netplay_enabled = d->netplay_enabled && d->netplay;
    m->on_netplay_view = d->on_netplay_view;
    m->mod_provider = d->mod_provider;
    m->rom_changed = d->rom_changed;
    m->keep_settings = d->keep_settings;
    m->verify_media = d->verify_media;
    m->verify_user_data = d->verify_user_data;

    m->expected_crc32 = d->expected_crc32;
    m->expected_crc32_set = d->expected_crc32_set != 0;
    m->expected_sha256_count = list_count(d->expected_sha256_list, d->expected_sha256_count);
    m->expected_sha256_list = m->expected_sha256_count ? d->expected_sha256_list : nullptr;
    m->expected_sha1_count = list_count(d->expected_sha1_list, d->expected_sha1_count);
    m->expected_sha1_list = m->expected_sha1_count ? d->expected_sha1_list : nullptr;
    m->known_image_count = list_count(d->known_images, d->known_image_count);
    m->known_images = m->known_image_count ? d->known_images : nullptr;
    m->describe_image = d->describe_image;
    m->read_image = d->read_image;
    m->free_image = d->free_image;
    m->image_user_data = d->image_user_data;
    m->rom_path_limit = (d->rom_path_limit > 0 && d->rom_path_limit < 1023) ? d->rom_path_limit : 1023;
    m->sbi_matcher = d->sbi_matcher;
    m->msu1_patch_name = d->msu1_patch_name;
    m->patch_cache_dir = d->patch_cache_dir;
    m->patch_expected_sha1 = d->patch_expected_sha1;
    m->inspect_pak = d->inspect_pak;
    m->tpak_check_files = d->tpak_check_files != 0;
    m->link_provider = d->link_provider;
    m->password_text_path = d->password_text_path;
    m->password_save_path = d->password_save_path;
    m->password_offset = d->password_offset;
    m->needs_system_key = d->needs_system_key != 0;
    m->system_key_path = d->system_key_path;
    m->system_key_path_size = d->system_key_path ? d->system_key_path_size : 0;
    m->system_media = d->system_media;
    m->cartridge_library = d->cartridge_library;
    if (d->system_media && d->system_media->title) m->system_media_title = d->system_media->title;
    m->host_cards = d->host_cards;
    m->memcard_inspect = d->memcard_inspect;
    m->bios_optional = d->bios_optional != 0;
    m->bios_check = d->bios_check;
    m->bios_check_simple = d->bios_check_simple;
    m->bios_user_data = d->bios_user_data;
    m->system_file_name = d->system_file_name && d->system_file_name[0] ? d->system_file_name : nullptr;
    m->host_bios_result = d->bios_result_flag;
    m->bios_pattern_count = list_count(d->bios_patterns, d->bios_pattern_count);
    m->bios_patterns = m->bios_pattern_count ? d->bios_patterns : nullptr;
    m->bios_picker_text = d->bios_picker_text;
    m->dlc_pattern_count = list_count(d->dlc_patterns, d->dlc_pattern_count);
    m->dlc_patterns = m->dlc_pattern_count ? d->dlc_patterns : nullptr;
    m->dlc_picker_text = d->dlc_picker_text;
    // A start folder that does not fit is dropped, never cut.
    if (d->dlc_folder && std::strlen(d->dlc_folder) < sizeof m->dlc_folder)
        lm_copy_text(m->dlc_folder, sizeof m->dlc_folder, d->dlc_folder);
    m->card_service = d->card_service;
    m->card_enabled[0] = m->card_enabled[1] = 1;
    m->tpak_cartridges = d->tpak_cartridges;
    m->save_path = d->save_path;
    m->save_path_op = d->save_path_op;
    m->save_path_user_data = d->save_path_user_data;
    m->native_save_size = d->native_save_size;
    m->has_save = d->save_path || d->save_path_op;
    m->password_save_label = d->password_save_label;
    m->password_save_size = d->password_save_size;
    m->password_text_label = d->password_text_label;
    m->rows = d->rows;
    m->rows.audio_device_count = d->rows.audio_devices ? std::max(d->rows.audio_device_count, 0) : 0;
    m->rows.msu1_pack_count = d->rows.msu1_packs ? std::max(d->rows.msu1_pack_count, 0) : 0;
    m->cover_url_template = d->cover_url_template;
    m->artwork_root = d->artwork_root;
    // The folder ends in a separator; one that does not fit stays unknown rather than cut.
    m->game_folder[0] = '\0';
    if (d->game_folder && d->game_folder[0]) {
        const size_t n = std::strlen(d->game_folder);
        const bool slash = d->game_folder[n - 1] == '/';
        if (n + (slash ? 0 : 1) < sizeof m->game_folder)
            std::snprintf(m->game_folder, sizeof m->game_folder, "%s%s", d->game_folder, slash ? "" : "/");
    }

    m->aspect_name_count = list_count(d->aspect_names, d->aspect_name_count);
    m->aspect_names = m->aspect_name_count ? d->aspect_names : nullptr;
    m->aspect_mask = d->aspect_mask;
    m->aspect_locked = d->aspect_locked != 0;
    m->layout_count = list_count(d->layout_names, d->layout_count);
    m->layout_names = m->layout_count ? d->layout_names : nullptr;
    m->language_count = list_count(d->language_names, d->language_count);
    m->language_names = m->language_count ? d->language_names : nullptr;
    bool renderers = (d->renderer_labels || d->renderer_ids) && d->renderer_count > 0;
    m->renderer_count = renderers ? d->renderer_count : 0;
    m->renderer_labels = renderers ? d->renderer_labels : nullptr;
    m->renderer_ids = renderers ? d->renderer_ids : nullptr;
    m->resolution_count = list_count(d->resolution_values, d->resolution_count);
    m->resolution_values = m->resolution_count ? d->resolution_values : nullptr;
    m->resolution_labels = m->resolution_count ? d->resolution_labels : nullptr;
    m->texture_filter_count = list_count(d->texture_filter_values, d->texture_filter_count);
    m->texture_filter_values = m->texture_filter_count ? d->texture_filter_values : nullptr;
    m->texture_filter_labels = m->texture_filter_count ? d->texture_filter_labels : nullptr;

    m->scaling_filter_supported = d->scaling_filter_supported != 0;
    m->window_size_supported = d->window_size_supported != 0;
    m->supersampling_supported = d->supersampling_supported != 0;
    m->texture_filter_supported = d->texture_filter_supported != 0;
    m->fmv_filter_supported = d->fmv_filter_supported != 0;
    m->screen_kind_supported = d->screen_kind_supported != 0;
    m->interp_supported = d->interp_supported != 0;
    m->auto_quality_supported = d->auto_quality_supported != 0;
    m->scanlines_supported = d->scanlines_supported != 0;
    m->renderer_choice = d->renderer_choice != 0;
    m->shader_supported = d->shader_supported != 0;
    m->vsync_supported = d->vsync_supported != 0;
    m->vsync_adaptive = d->vsync_adaptive != 0;
    m->frame_blend_supported = d->frame_blend_supported != 0;
    m->run_ahead_supported = d->run_ahead_supported != 0;
    m->low_latency_supported = d->low_latency_supported != 0;
    m->rewind_available = d->rewind_available != 0;
    m->aspect_supported = d->aspect_supported != 0;
    m->layout_supported = d->layout_supported != 0;
    m->language_supported = d->language_supported != 0;
    m->stick_deadzone_row = d->stick_deadzone_row != 0;
    m->mouse_row = d->mouse_row != 0;
    m->motion_row = d->motion_row != 0;

    m->player_count = std::clamp(d->player_count == 0 ? 2 : d->player_count, 1, kLauncherPlayers);
    m->port_flags = d->port_flags;
    m->fixed_type_count = std::min(list_count(d->fixed_types, d->fixed_type_count), 12);
    m->fixed_types = m->fixed_type_count ? d->fixed_types : nullptr;
    m->port_types_enabled = d->port_types != 0;
    m->pad_modes_enabled = d->pad_modes != 0;
    m->default_port_type = std::clamp(d->default_port_type, 0, 2);
    m->single_player_tab = d->single_player_tab != 0;
    const VantorLauncherCFixedController* fixed = d->fixed_controller;
    m->fixed_controller = fixed && fixed->name && fixed->name[0] ? fixed : nullptr;
    m->mouse_supported = d->mouse_supported != 0;
    m->ps_mouse_supported = d->ps_mouse_supported != 0;
    m->guncon_supported = d->guncon_supported != 0;
    m->negcon_supported = d->negcon_supported != 0;
    m->dualshock_hold_supported = d->dualshock_hold_supported != 0;
    m->motion_supported = d->motion_supported != 0;
    m->bindings_in_settings = d->bindings_in_settings != 0;
    m->card_slot_limit = d->card_slot_limit;
    m->peripheral_count = list_count(d->peripherals, d->peripheral_count);
    m->peripherals = m->peripheral_count ? d->peripherals : nullptr;
    m->attach_peripheral = d->attach_peripheral;
    m->peripheral_user_data = d->peripheral_user_data;
    m->shortcut_row_locks = d->shortcut_row_locks;
    m->host_shortcut_editor = d->host_shortcut_editor != 0;
    m->host_assist_tools = d->assist_tools != 0;
    m->shortcut_count = std::clamp(list_count(d->shortcut_names, d->shortcut_count), 0, kLauncherShortcuts);
    m->shortcut_names = m->shortcut_count ? d->shortcut_names : nullptr;
    m->shortcut_row = (d->shortcut_row >= 1 && d->shortcut_row <= m->shortcut_count) ? d->shortcut_row - 1 : -1;
    m->fast_forward_min = d->fast_forward_min < 1 ? 2 : d->fast_forward_min;
    m->fast_forward_max = std::max(d->fast_forward_max, m->fast_forward_min);
    m->fast_forward_scale = (d->fast_forward_scale >= 1 && d->fast_forward_scale <= 1000) ? d->fast_forward_scale : 1;
    m->pak_port_limit = std::clamp(d->pak_port_limit, 0, 4);
    if (m->netplay_enabled) {
        m->netplay_player_count = std::clamp(list_count(d->netplay_player_names, d->netplay_player_count), 0, 16);
        m->netplay_player_names = m->netplay_player_count ? d->netplay_player_names : nullptr;
    }
}

void choose_config_dir(LauncherModel* m, const char* config_path) {
    m->config_dir[0] = '\0';
    if (!config_path || !*config_path) return;
    const char* slash = nullptr;
    for (const char* p = config_path; *p; ++p)
        if (*p == '/' || *p == '\\') slash = p;
    if (slash) {
        size_t len = size_t(slash - config_path) + 1;
        if (len <= 511) {
            std::memcpy(m->config_dir, config_path, len);
            m->config_dir[len] = '\0';
        }
        return;
    }
    char cwd[512];
    if (getcwd(cwd, sizeof cwd)) {
        int n = std::snprintf(m->config_dir, sizeof m->config_dir, "%s/", cwd);
        if (n < 0 || n >= int(sizeof m->config_dir)) m->config_dir[0] = '\0';
    }
}

void count_discs(LauncherModel* m, const DiscSlot* discs) {
    m->disc_count = 0;
    while (discs && m->disc_count < kLauncherDiscs && discs[m->disc_count].name && discs[m->disc_count].name[0])
        ++m->disc_count;
    m->disc_list = m->disc_count ? discs : nullptr;
}

// Settings limits that need no host row.
void normalise_general(LauncherModel* m, const LauncherHostDesc* d) {
    LauncherSettingsRecord& s = m->settings;
    s.tail = 0;
    if (s.netplay_player >= m->netplay_player_count) s.netplay_player = 0;
    m->active_disc = m->disc_count ? std::clamp(s.last_disc - 1, 0, m->disc_count - 1) : -1;

    if (!m->patch_supported) {
        s.patch_enabled = 0;
        s.patch_path[0] = '\0';
    } else if (!s.patch_path[0]) {
        s.patch_enabled = 0;
    }
    s.play_path[0] = '\0';
    s.play_sha1[0] = '\0';
    s.play_crc32[0] = '\0';
    s.fast_forward_toggle = s.fast_forward_toggle != 0;
    s.fast_forward_speed = s.fast_forward_speed <= 0
                               ? m->fast_forward_min
                               : std::clamp(s.fast_forward_speed, m->fast_forward_min, m->fast_forward_max);

    if (d->shortcut_default_keys && d->shortcut_default_pads) {
        for (int i = 0; i < m->shortcut_count; ++i) {
            m->shortcut_defaults[i] = d->shortcut_default_keys[i];
            m->shortcut_defaults[kLauncherShortcuts + i] = d->shortcut_default_pads[i];
            if (s.shortcut_keys[i] == 0) s.shortcut_keys[i] = d->shortcut_default_keys[i];
            if (s.shortcut_pads[i] == 0) s.shortcut_pads[i] = d->shortcut_default_pads[i];
        }
    } else {
        std::memcpy(m->shortcut_defaults, s.shortcut_keys, sizeof s.shortcut_keys);
        std::memcpy(m->shortcut_defaults + kLauncherShortcuts, s.shortcut_pads, sizeof s.shortcut_pads);
    }

    if (m->scaling_filter_supported) {
        s.linear_filtering = s.linear_filtering != 0;
        if (s.linear_filtering) s.sharp_fractional = 0;
    }
    if (m->frame_blend_supported) s.frame_blend = s.frame_blend != 0;
    if (m->run_ahead_supported) s.run_ahead = std::clamp(s.run_ahead, 0, 4);
    if (!(m->low_latency_supported && !m->game_running && s.low_latency > 0)) s.low_latency = 0;
}

void init_netplay_fields(LauncherModel* m) {
    LauncherSettingsRecord& s = m->settings;
    std::memset(s.netplay_session, 0, sizeof s.netplay_session);
    if (!s.player_name[0]) {
        const char* name = np_user_name(m->netplay);
        if (name) copy_text(s.player_name, sizeof s.player_name, name);
    }
    copy_text(m->lobby_player_name, sizeof m->lobby_player_name, s.player_name);
    if (const char* url = np_lobby_server(m->netplay)) copy_text(m->lobby_url, sizeof m->lobby_url, url);
    if (s.player_name[0]) std::snprintf(m->lobby_name, sizeof m->lobby_name, "%s's Lobby", s.player_name);
    copy_text(m->lan_port, sizeof m->lan_port, "7777");
    copy_text(m->lan_address_status, sizeof m->lan_address_status, "Detecting...");
    copy_text(m->join_address, sizeof m->join_address, "127.0.0.1");
    copy_text(m->join_port, sizeof m->join_port, "7777");
    m->lobby_refresh_counter = 10;
    m->lobby_selected = -1;
    m->start_entry_selected = -1;
    m->np_rollback = 1;
    // The lobby settings offer 2..20 frames; a back end's answer outside them is not shown as is.
    const int delay = np_current_delay(m->netplay);
    m->np_input_delay = delay < 2 ? 6 : std::min(delay, 20);
    m->np_prediction = 10;
    if (!m->preferred_port[0]) copy_text(m->preferred_port, sizeof m->preferred_port, "7777");
}

void port_types_init(LauncherModel* m) {
    LauncherSettingsRecord& s = m->settings;
    const LauncherSystemProfile* p = m->profile;
    if (m->fixed_types) {
        for (int i = 0; i < m->player_count; ++i) {
            PortTypeItem items[12];
            int n = std::min(launcher_model_player_port_types(m, i, items, 12), 12);
            bool offered = false;
            for (int k = 0; k < n; ++k) offered |= items[k].value == s.port_type[i];
            if (!offered && n > 0) s.port_type[i] = items[0].value;
        }
    } else if (m->port_types_enabled && m->pad_modes_enabled) {
        bool psx = p && lps_streq_ci(p->id, "psx");
        for (int i = 0; i < kLauncherPlayers; ++i) {
            int32_t& t = s.port_type[i];
            if (t == 3 && launcher_model_negcon_mode_available(m)) continue;
            if (t == 4 && psx && m->dualshock_hold_supported) continue;
            if (p && p->pad_mode_count > 0) {
                bool known = false;
                for (int k = 0; k < p->pad_mode_count; ++k) known |= p->pad_modes[k].value == t;
                if (!known) t = p->pad_modes[0].value;
            } else {
                if (t == 0) t = 1;
                if (s.source[i] == 1) t = 2;
            }
        }
    } else if (m->port_types_enabled) {
        for (int i = 0; i < kLauncherPlayers; ++i) s.port_type[i] = m->default_port_type;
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
    if (m->aspect_supported) {
        if (m->aspect_names) {
            s.display_aspect = std::clamp(s.display_aspect, 0, m->aspect_name_count - 1);
        } else if (m->aspect_mask) {
            bool allowed = s.display_aspect >= 0 && s.display_aspect < 31 && (m->aspect_mask >> s.display_aspect) & 1;
            if (!allowed) s.display_aspect = ((m->aspect_mask & 2) && s.display_aspect != 1) ? 1 : 0;
        }
    }
    if (m->layout_supported)
        s.display_layout = m->layout_names ? std::clamp(s.display_layout, 0, m->layout_count - 1) : 0;
    if (m->window_size_supported && !one_of(s.window_width, {960, 1280, 1600, 1920})) s.window_width = 960;
    if (m->supersampling_supported) {
        s.supersampling = s.supersampling <= 0 ? 1 : std::min(s.supersampling, 4);
        if (m->resolution_values && !in_list(m->resolution_values, m->resolution_count, s.internal_resolution))
            s.internal_resolution = m->resolution_values[0];
    }
    if (m->screen_kind_supported) {
        int n = (m->profile->screen_kind_names && m->profile->screen_kind_count > 0) ? m->profile->screen_kind_count : 4;
        s.screen_kind = std::clamp(s.screen_kind, 0, n - 1);
    }
    if (m->texture_filter_supported) {
        if (m->texture_filter_values) {
            if (!in_list(m->texture_filter_values, m->texture_filter_count, s.texture_filter))
                s.texture_filter = m->texture_filter_values[0];
        } else {
            s.texture_filter = s.texture_filter != 0;
        }
    }
    if (m->fmv_filter_supported && (s.fmv_filter < 1 || s.fmv_filter > 4)) s.fmv_filter = 4;
    if (m->renderer_choice) {
        if (m->renderer_ids) {
            s.renderer_index = 0;
            for (int i = 0; i < m->renderer_count; ++i)
                if (m->renderer_ids[i] && std::strcmp(m->renderer_ids[i], s.renderer) == 0) {
                    s.renderer_index = i;
                    break;
                }
            lm_renderer_sync_id(m);
        } else if (m->renderer_labels) {
            if (s.renderer_index < 0 || s.renderer_index >= m->renderer_count) {
                s.renderer_index = 0;
                for (int i = 0; i < m->renderer_count; ++i)
                    if (m->renderer_labels[i] && std::strstr(m->renderer_labels[i], "OpenGL")) {
                        s.renderer_index = i;
                        break;
                    }
            }
        } else {
            s.renderer_index = std::clamp(s.renderer_index, 0, 1);
        }
    }
    if (m->interp_supported) {
        static const int kTargets[] = {90, 120, 144, 165, 240, 360};
        bool ok = s.interp_target == 0;
        for (int i = 0; i < 6; ++i)
            ok |= s.interp_target == kTargets[i] && i + 1 < m->interp_rate_class;
        if (!ok) s.interp_target = 0;
    }
    if (m->vsync_supported && (s.vsync < 1 || s.vsync > (m->vsync_adaptive ? 4 : 3))) s.vsync = 1;
    if (m->language_supported) s.language_index = m->language_names ? std::clamp(s.language_index, 0, m->language_count - 1) : 0;
    if (m->stick_deadzone_row) {
        int dz = std::clamp(s.deadzone[0] / 5 * 5, 0, 50);
        s.deadzone[0] = s.deadzone[1] = dz;
    }
    if (m->mouse_row) {
        if (s.mouse_sensitivity <= 0.0f) {
            s.source[0] = 1;
            s.mouse_sensitivity = 0.06f;
            const int32_t kMouseDefaults[5] = {0, 1, 0, 2, -1};
            std::memcpy(s.mouse_settings, kMouseDefaults, sizeof kMouseDefaults);
        } else {
            s.mouse_sensitivity = std::clamp(s.mouse_sensitivity, 0.01f, 0.5f);
        }
    }
    if (m->motion_row)
        s.motion_sensitivity = s.motion_sensitivity <= 0.0f ? 1.0f : std::clamp(s.motion_sensitivity, 0.25f, 4.0f);
    if (m->profile->level_clamp) s.level_setting = s.level_setting == 0 ? 8 : std::clamp(s.level_setting, 1, 16);
}

// The image the launcher starts with: the host's path, else the one a sidecar remembers.
void choose_start_image(LauncherModel* m, const char* start_path, char out[1024]) {
    copy_text(out, 1024, start_path);
    if (m->rom_fixed || lm_path_readable(start_path)) return;
    const char* sidecar = (m->rom_sidecar_name && m->rom_sidecar_name[0]) ? m->rom_sidecar_name : "rom.cfg";
    char found[1024];
    if (lm_try_cached_rom_name(sidecar, found) ||
        (!lps_streq_ci(sidecar, "rom.cfg") && lm_try_cached_rom_name("rom.cfg", found)) ||
        (!lps_streq_ci(sidecar, "disc.cfg") && lm_try_cached_rom_name("disc.cfg", found)))
        std::memcpy(out, found, 1024);
}

void seed_binding_labels(LauncherModel* m) {
    int n = std::min((m->profile ? m->profile->button_count : 12) + m->extra_action_count, kLauncherButtons);
    for (int b = 0; b < n; ++b) {
        copy_text(m->key_labels[0][b], 32, b < 12 ? kP1Defaults[b] : "(unbound)");
        copy_text(m->key_labels[1][b], 32, "(unbound)");
        copy_text(m->pad_labels[0][b], 32, "(unbound)");
        copy_text(m->pad_labels[1][b], 32, "(unbound)");
    }
    for (auto& l : m->hotkey_labels) l[0] = '\0';
}

}  // namespace

void launcher_model_init(LauncherModel* m, const LauncherSettingsRecord* settings, const LauncherHostDesc* desc,
                         const char* start_path) {
    std::memset(m, 0, sizeof *m);
    static const LauncherHostDesc kNoHost = {};
    const LauncherHostDesc* d = desc ? desc : &kNoHost;
    copy_description(m, d);
    m->interp_rate_class = rate_class(d->display_refresh_hz);
    m->media_noun = (d->media_noun && d->media_noun[0]) ? d->media_noun : "ROM";
    count_discs(m, d->discs);
    choose_config_dir(m, d->config_path);
    m->defer_rom_adoption = 0;  // no host asks for image preparation without the preparation module
    launcher_model_custom_content_poll(m);

    if (settings) m->settings = *settings;
    normalise_general(m, d);
    init_netplay_fields(m);

    if (d->default_settings) {
        m->default_settings = *d->default_settings;
        m->has_default_settings = 1;
    }
    if (!m->aspect_locked) m->settings.aspect_lock = 0;
    for (int32_t& v : m->settings.signed_options) v = v >= 0 ? 1 : 0;

    m->profile = launcher_profile_for(d->console_name, d);
    if (m->bindings_in_settings && d->extra_action_names && m->profile->pad_mode_count == 0) {
        int n = std::min(d->extra_action_count, kLauncherButtons - m->profile->button_count);
        if (n > 0) {
            m->extra_action_names = d->extra_action_names;
            m->extra_action_count = n;
            m->start_entries_enabled = m->profile->disc_start_entries != 0;
        }
    }
    if (d->max_players >= 1)
        m->player_count = std::min(d->max_players, kLauncherPlayers);
    else if (m->profile->max_players > 0)
        m->player_count = std::clamp(m->player_count, 1, m->profile->max_players);

    // The room limit needs the final player count; the rollback default is that of a full room.
    m->np_host_max_players = launcher_model_netplay_room_max_players(m, 0);
    if (const int r = np_default_rollback(m->netplay, m->np_host_max_players); r >= 0) m->np_rollback = r != 0;
    if (np_session_active(m->netplay))
        if (const int r = np_rollback_on(m->netplay); r >= 0) m->np_rollback = r != 0;

    port_types_init(m);
    normalise_by_capability(m);

    m->rom_fixed = d->rom_fixed != 0;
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
    launcher_model_refresh_bios_status(m);

    if (d->netplay_at_start && m->netplay_enabled) {
        m->view = kViewLobbyBrowser;
        m->lobby_browser_opened = 1;
    }

    if (m->setup_wizard_offered)
        m->setup_wizard_open = !m->rom_loaded || (m->bios_required && !m->bios_ok) || d->force_setup_wizard;

    seed_binding_labels(m);
}
