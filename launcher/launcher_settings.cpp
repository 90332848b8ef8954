// The runner's settings to the launcher's record and back.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/launcher.h"
#include "launcher/launcher_model.h"
#include "settings/app_config.h"

// Moves settings between the runner's AppConfig and InputMap and the flat record that the launcher
// page edits. Filling produces the record; a copy of it taken before editing serves as the
// baseline, and the later steps work on the difference between the two. Saving re-reads the
// settings file, carries over only the changed fields and stores the result. If reading or storing
// fails, the edited record is returned to the baseline and the names of the reverted rows are
// collected for the caller.
void launcher_settings_fill(LauncherSettingsRecord* s, const AppConfig& c, const InputMap& in) {
    // Fields not assigned below, such as gamepad_instance, start at zero.
    std::memset(s, 0, sizeof *s);
    s->output_method = 2;
    // As the game and the page's rows take them, so that opening the page changes nothing.
    s->window_scale = std::clamp(c.window_scale, 1, 8);
    s->fullscreen = std::clamp(c.fullscreen, 0, 2);
    s->linear_filtering = c.linear_filter;
    s->widescreen = c.widescreen;
    s->enable_audio = 1;
    s->audio_freq = c.frequency;
    s->volume = c.volume;
    s->skip_launcher = c.skip_launcher;
    s->rewind_enabled = c.rewind_enabled;
    // As the rewind set-up will use them: the page never shows a number the game does not use.
    s->rewind_depth = std::clamp(c.rewind_depth, kRewindDepthMin, kRewindDepthMax);
    s->rewind_interval = std::clamp(c.rewind_interval, kRewindIntervalMin, kRewindIntervalMax);
    s->widescreen_cells = c.widescreen_cells;
    for (int i = 0; i < kInputPlayers; ++i) {
        const PlayerInput& p = in.players[i];
        // Device is split over two fields: 0 gives source 0, an odd value gives 1 and any other
        // gives 2. Device 3 therefore becomes source 1 with keyboard_and_pad set, and the
        // write-back joins them again.
        s->source[i] = p.device == 0 ? 0 : (p.device & 1) ? 1 : 2;
        s->keyboard_and_pad[i] = p.device == 3;
        s->port_type[i] = p.pad_type == 1 ? 1 : 0;
        s->deadzone[i] = p.deadzone;
        // The chosen pad, found again among the connected ones once they are polled.
        std::snprintf(s->gamepad_guid[i], sizeof s->gamepad_guid[i], "%s", p.gamepad_guid);
        // Without a GUID the order is 0, which lies outside the 1 to 255 that the write-back
        // accepts.
        s->gamepad_order[i] = p.gamepad_guid[0] ? p.gamepad_order : 0;
    }
}

void launcher_settings_write_back(const LauncherSettingsRecord& now, const LauncherSettingsRecord& was,
                                  int player_count, bool pad_modes, AppConfig* c, InputMap* in) {
    // Only what the user changed: the record shows some values as the game uses them (a rewind depth
    // clamped into its range), and those must not overwrite what settings.ini holds.
    auto put = [](int32_t now_v, int32_t was_v, int32_t* target) {
        // A stored depth above kRewindDepthMax appears as the maximum in both records, so it
        // compares equal and the larger number stays in the config.
        if (now_v != was_v) *target = now_v;
    };
    put(now.window_scale, was.window_scale, &c->window_scale);
    put(now.fullscreen, was.fullscreen, &c->fullscreen);
    put(now.linear_filtering, was.linear_filtering, &c->linear_filter);
    put(now.volume, was.volume, &c->volume);
    put(now.audio_freq, was.audio_freq, &c->frequency);
    put(now.skip_launcher, was.skip_launcher, &c->skip_launcher);
    // Compared as truth values, so going from 1 to another nonzero number is no change, and only 0
    // or 1 is stored.
    if ((now.rewind_enabled != 0) != (was.rewind_enabled != 0)) c->rewind_enabled = now.rewind_enabled != 0;
    put(now.rewind_depth, was.rewind_depth, &c->rewind_depth);
    put(now.rewind_interval, was.rewind_interval, &c->rewind_interval);
    put(now.widescreen, was.widescreen, &c->widescreen);
    put(now.widescreen_cells, was.widescreen_cells, &c->widescreen_cells);
    for (int i = 0; i < player_count && i < kInputPlayers; ++i) {
        PlayerInput& p = in->players[i];
        // Either half changing rebuilds the whole device number. keyboard_and_pad counts only with
        // source 1, giving 3 or 1; source 2 gives 2 and anything else 0.
        if (now.source[i] != was.source[i] || now.keyboard_and_pad[i] != was.keyboard_and_pad[i]) {
            if (now.source[i] == 1) p.device = now.keyboard_and_pad[i] ? 3 : 1;
            else p.device = now.source[i] == 2 ? 2 : 0;
        }
        // A pad_type other than 0 or 1 is shown as 0, but survives in the config until this row is
        // changed.
        if (pad_modes && now.port_type[i] != was.port_type[i]) p.pad_type = now.port_type[i] == 1 ? 1 : 0;
        put(now.deadzone[i], was.deadzone[i], &p.deadzone);
        // The pad chosen for a gamepad player: its GUID and its place among connected pads of that GUID.
        const bool chosen = std::strcmp(now.gamepad_guid[i], was.gamepad_guid[i]) || now.gamepad_order[i] != was.gamepad_order[i];
        // The GUID must fill its field exactly, leaving room for the terminator, which the memcpy
        // copies along with it. If any condition fails, the previously stored pad and order stay
        // together as they were.
        if (now.source[i] == 2 && chosen && now.gamepad_order[i] >= 1 && now.gamepad_order[i] <= 255 &&
            std::strlen(now.gamepad_guid[i]) == sizeof p.gamepad_guid - 1) {
            std::memcpy(p.gamepad_guid, now.gamepad_guid[i], sizeof p.gamepad_guid);
            p.gamepad_order = now.gamepad_order[i];
        }
    }
}

void launcher_settings_put_back(LauncherSettingsRecord* now, const LauncherSettingsRecord& was, int player_count,
                                char* row, int row_size) {
    // Every row put back, each once, in the page's order.
    if (row && row_size > 0) row[0] = '\0';
    // Appends a label to the comma-separated list in row unless it is already there. With no
    // buffer the values are still restored, just not named.
    auto name = [&](const char* label) {
        if (!row || row_size <= 0) return;
        const size_t used = std::strlen(row), n = std::strlen(label);
        // Only a whole entry counts as a duplicate: "Rewind" is not found in "Rewind buffer",
        // because a space follows the match instead of a comma or the end.
        for (const char* at = std::strstr(row, label); at; at = std::strstr(at + 1, label))
            if ((at == row || at[-1] == ' ') && (at[n] == '\0' || at[n] == ',')) return;
        // used is always below row_size, since the text in row is terminated, so the remaining
        // size never wraps; a label that does not fit is cut short.
        std::snprintf(row + used, size_t(row_size) - used, "%s%s", used ? ", " : "", label);
    };
    auto back = [&](int32_t* now_v, int32_t was_v, const char* label) {
        if (*now_v == was_v) return;
        *now_v = was_v;
        name(label);
    };
    back(&now->window_scale, was.window_scale, "Window scale");
    back(&now->fullscreen, was.fullscreen, "Fullscreen");
    back(&now->linear_filtering, was.linear_filtering, "Linear filtering");
    back(&now->volume, was.volume, "Volume");
    back(&now->audio_freq, was.audio_freq, "Sample rate");
    back(&now->skip_launcher, was.skip_launcher, "Skip launcher on boot");
    back(&now->rewind_enabled, was.rewind_enabled, "Rewind");
    back(&now->rewind_depth, was.rewind_depth, "Rewind buffer");
    back(&now->rewind_interval, was.rewind_interval, "Rewind interval");
    back(&now->widescreen, was.widescreen, "Widescreen");
    // Shares its label with the line above, so changing both fields still names the row once.
    back(&now->widescreen_cells, was.widescreen_cells, "Widescreen");
    for (int i = 0; i < player_count && i < kInputPlayers; ++i) {
        // Labels count players from 1. The source label also covers keyboard_and_pad and the
        // chosen pad.
        char source[32], deadzone[32];
        std::snprintf(source, sizeof source, "Input source %d", i + 1);
        std::snprintf(deadzone, sizeof deadzone, "Deadzone %d", i + 1);
        char pad_type[32];
        std::snprintf(pad_type, sizeof pad_type, "Pad type %d", i + 1);
        back(&now->source[i], was.source[i], source);
        back(&now->keyboard_and_pad[i], was.keyboard_and_pad[i], source);
        back(&now->port_type[i], was.port_type[i], pad_type);
        back(&now->deadzone[i], was.deadzone[i], deadzone);
        // GUID, order and instance identify one pad together, so a difference in any of them
        // restores all three.
        if (std::strcmp(now->gamepad_guid[i], was.gamepad_guid[i]) || now->gamepad_order[i] != was.gamepad_order[i] ||
            now->gamepad_instance[i] != was.gamepad_instance[i]) {
            std::memcpy(now->gamepad_guid[i], was.gamepad_guid[i], sizeof now->gamepad_guid[i]);
            now->gamepad_order[i] = was.gamepad_order[i];
            now->gamepad_instance[i] = was.gamepad_instance[i];
            name(source);
        }
    }
}

int launcher_settings_keep(const char* path, LauncherSettingsRecord* now, const LauncherSettingsRecord* was,
                           int player_count, int pad_modes, char* row, int row_size) {
    AppConfig c;
    InputMap in;
    // A negative result skips the store, so a file that could not be read is not replaced. Reading
    // afresh also keeps values in the file that the page did not change.
    if (app_config_read(path, &c, &in) >= 0) {
        launcher_settings_write_back(*now, *was, player_count, pad_modes != 0, &c, &in);
        if (app_config_store(path, c, in)) return 1;
    }
    std::fprintf(stderr, "[launcher] Could not save %s\n", path);
    launcher_settings_put_back(now, *was, player_count, row, row_size);
    return 0;
}
