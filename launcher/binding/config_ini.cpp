// config.ini of the hosts that keep one: hotkey texts in [KeyMap], SNES control lists in
// [GamepadMap] and saved pad profiles in [Controller.<pad key>].
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/launcher_model.h"

// The index ties this table to the defaults below and to the hotkey labels in the model: entry 4
// is "Turbo" with default "Tab". An insertion must be made at the same place in both tables.
const char* const kHotkeyKey[kHotkeyCount] = {
    "Fullscreen", "Reset", "Pause", "PauseDimmed", "Turbo", "WindowBigger", "WindowSmaller",
    "VolumeUp", "VolumeDown", "DisplayPerf", "ToggleRenderer", "SolarBrighter", "SolarDimmer", "SolarLive",
    "Rewind", "SaveStateMenu", "OpenLauncher", "TurboToggle", "QuickSave", "QuickLoad", "Screenshot"};
const char* const kHotkeyDef[kHotkeyCount] = {
    "Alt+Return", "Ctrl+R", "Shift+P", "P", "Tab", nullptr, nullptr, "Keypad +", "Keypad -", "F", "R",
    nullptr, nullptr, nullptr, "F8", "F7", "Ctrl+L", "F9", "F5", "Shift+F5", "PrintScreen"};
// In the order of the list in the file, not in that of the page's rows.
const char* const kSnesGamepadDefaultControls[kSnesControls] = {
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Back", "Start", "B", "A", "Y", "X", "Lb", "Rb"};
// Page row to position in the file's list: row 4 is position 6, by default "B", and row 10 is
// position 5, "Start". Each position occurs once, so two rows never share an item.
const int32_t kSnesUiToGamepadConfig[kSnesControls] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 5, 4};

namespace {

struct ConfigLine {
    std::string section;  // of the header above, "" before any
    std::string key;      // trimmed; empty for a line without '='
    std::string value;    // raw text after '=' with the line's trailing blanks removed
};

// The assignments of config.ini in file order; comment lines start with '#' (or ';' when asked).
std::vector<ConfigLine> read_config(const char* path, bool semicolon_comments) {
    std::vector<ConfigLine> out;
    std::string text;
    // A file that is missing or empty gives no lines, which leaves callers with their defaults.
    if (!path || ini_read_whole(path, &text) <= 0) return out;
    std::string section;
    for (const std::string& raw : bind_split_lines(text)) {
        std::string_view line = bind_trim(raw);
        if (line.empty() || line[0] == '#' || (semicolon_comments && line[0] == ';')) continue;
        if (line[0] == '[') {
            line.remove_prefix(1);
            // Without a closing bracket the rest of the line is the name.
            section = std::string(line.substr(0, line.find(']')));
            continue;
        }
        // Splits at the first '=', so later ones stay in the value. Repeated keys are all kept,
        // and each reader decides which one counts.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        out.push_back({section, std::string(bind_trim(line.substr(0, eq))), std::string(line.substr(eq + 1))});
    }
    return out;
}

// Leading blanks skipped, cut at '#', trailing blanks removed.
std::string hotkey_value(const std::string& v) {
    // "Ctrl+R  # restart" becomes "Ctrl+R".
    std::string_view s = bind_skip_blanks(v);
    s = s.substr(0, s.find('#'));
    return std::string(bind_trim(s));
}

// Takes a 0-based index: 0 gives "Controls", 1 gives "ControlsP2" and 7 gives "ControlsP8". An
// index outside 1..7 falls back to the first player's key.
std::string controls_key(int player_index) {
    if (player_index < 1 || player_index > 7) return "Controls";
    return "ControlsP" + std::to_string(player_index + 1);
}

bool is_config_ini_host(const LauncherModel* m) {
    return m && m->host.console_name && (bind_ieq(m->host.console_name, "SUPER NINTENDO") || bind_ieq(m->host.console_name, "NINTENDO WII"));
}

void put(char out[32], const std::string& text) { std::snprintf(out, 32, "%s", text.c_str()); }

}  // namespace

const char* launcher_config_ini_path(const LauncherModel* m) {
    if (g_launcher_config_path && *g_launcher_config_path) return g_launcher_config_path;
    return is_config_ini_host(m) ? "config.ini" : nullptr;
}

void reload_hotkey_display(LauncherModel* m) {
    if (!m) return;
    // Defaults go in first, so a hotkey that the file does not mention keeps its default. One
    // without a default shows an empty label, distinct from "(unbound)".
    for (int i = 0; i < kHotkeyCount; ++i) std::snprintf(m->hotkey_labels[i], 32, "%s", kHotkeyDef[i] ? kHotkeyDef[i] : "");
    const bool psx = is_psx_profile(m);
    // Zero on other profiles, which leaves their shortcut keys untouched by both loops below.
    const int n = psx ? std::clamp(m->host.shortcut_count, 0, 4) : 0;
    static constexpr int32_t kPsxShortcutDefaults[4] = {65, 64, 43, 66};  // F8, F7, Tab, F9
    static constexpr const char* kPsxShortcutKey[4] = {"Rewind", "SaveStateMenu", "Turbo", "TurboToggle"};
    for (int i = 0; i < n; ++i) m->settings.shortcut_keys[i] = m->shortcut_defaults[i] = kPsxShortcutDefaults[i];
    // The scan does not stop at a match, so the last of several lines for one hotkey wins.
    for (const ConfigLine& l : read_config(launcher_config_ini_path(m), false)) {
        if (!bind_ieq(l.section, "KeyMap")) continue;
        const std::string v = hotkey_value(l.value);
        for (int i = 0; i < kHotkeyCount; ++i) {
            if (!bind_ieq(l.key, kHotkeyKey[i])) continue;
            const bool unbound = v.empty() || bind_ieq(v, "None") || bind_ieq(v, "(unbound)");
            put(m->hotkey_labels[i], unbound ? "(unbound)" : v);
        }
        for (int i = 0; i < n; ++i) {
            if (!bind_ieq(l.key, kPsxShortcutKey[i])) continue;
            // A shortcut holds one scancode and no modifiers, so a text with '+' or ',' is stored
            // as 0. "F8" gives 65, and a name SDL does not know also gives 0.
            m->settings.shortcut_keys[i] =
                v.find_first_of("+,") != std::string::npos ? 0 : int32_t(SDL_GetScancodeFromName(v.c_str()));
        }
    }
}

void snes_gamepad_read_config_order(const LauncherModel* m, int player_index, char out[kSnesControls][48]) {
    // A list with fewer than twelve items keeps the defaults in the remaining positions.
    for (int i = 0; i < kSnesControls; ++i) std::snprintf(out[i], 48, "%s", kSnesGamepadDefaultControls[i]);
    const std::string key = controls_key(player_index);
    for (const ConfigLine& l : read_config(launcher_config_ini_path(m), false)) {
        // Only the first matching line is used, unlike the hotkeys, where the last one wins.
        if (!bind_ieq(l.section, "GamepadMap") || !bind_ieq(l.key, key)) continue;
        std::string_view v(l.value);
        v = v.substr(0, v.find('#'));
        for (int i = 0; i < kSnesControls && !v.empty(); ++i) {
            size_t comma = v.find(',');
            std::string item(bind_trim(v.substr(0, comma)));
            std::snprintf(out[i], 48, "%s", item.c_str());
            if (comma == std::string_view::npos) break;
            v.remove_prefix(comma + 1);
        }
        return;
    }
}

void snes_gamepad_write_config_order(const LauncherModel* m, int player_index, const char items[kSnesControls][48]) {
    const char* path = launcher_config_ini_path(m);
    if (!path) return;
    std::string joined;
    for (int i = 0; i < kSnesControls; ++i) {
        if (i) joined += ", ";
        joined += items[i];
    }
    // Twelve items of at most 47 characters and eleven separators come to 586, so lists of the
    // present size pass.
    if (joined.size() > 767) return;  // refused, never cut
    launcher_ini_kv_write(path, "GamepadMap", controls_key(player_index).c_str(), joined.c_str());
}

// Changes the file only; the labels in the model stay as they are until they are reloaded.
void snes_gamepad_reset_player(const LauncherModel* m, int player_index) {
    char items[kSnesControls][48];
    for (int i = 0; i < kSnesControls; ++i) std::snprintf(items[i], 48, "%s", kSnesGamepadDefaultControls[i]);
    snes_gamepad_write_config_order(m, player_index, items);
}

// Changes one control by reading the player's whole list, replacing one item and writing
// everything back, so the other eleven are carried over. The player index is 0-based. Arguments
// are checked before the file is touched.
void snes_gamepad_set_button(LauncherModel* m, int player_index, int row, int kind, int index, int sign) {
    static constexpr const char* kButtons[15] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "L3", "R3", "Lb",
                                                 "Rb", "DpadUp", "DpadDown", "DpadLeft", "DpadRight"};
    if (!m || player_index < 0 || player_index >= kLauncherPlayers || row < 0 || row >= kSnesControls) return;
    const char* item;
    // Kind 1 is a button, kind 2 an axis and kind 0 clears the row. Of the axes only the triggers,
    // 4 and 5, have a name here; a stick move returns without changing anything.
    if (kind == 1 && index >= 0 && index < 15) item = kButtons[index];
    else if (kind == 2 && (index == 4 || index == 5) && sign != -1) item = index == 4 ? "L2" : "R2";
    else if (kind == 0) item = "";
    else return;
    char items[kSnesControls][48];
    snes_gamepad_read_config_order(m, player_index, items);
    // The row must be translated first: Lb chosen for row 10 replaces position 5, not position 10.
    std::snprintf(items[kSnesUiToGamepadConfig[row]], 48, "%s", item);
    snes_gamepad_write_config_order(m, player_index, items);
    if (*item) snes_gamepad_label(item, m->pad_labels[player_index][row]);
    else std::snprintf(m->pad_labels[player_index][row], 32, "(unbound)");
}

// Returns 1 only for a value that is not empty. With a positive capacity the output is terminated
// on every path, so it reads as empty after a failure.
int snes_profile_get(const LauncherModel* m, const char* pad_key, const char* key, char* out, int capacity) {
    if (capacity > 0) out[0] = '\0';
    // "Controller." has 11 characters, which limits the section name to 95 and the pad key to 84.
    if (!pad_key || !*pad_key || capacity <= 0 || std::strlen(pad_key) > 95 - 11) return 0;
    const std::string section = std::string("Controller.") + pad_key;
    for (const ConfigLine& l : read_config(launcher_config_ini_path(m), true)) {
        if (!bind_ieq(l.section, section) || !bind_ieq(l.key, key)) continue;
        std::string v(bind_trim(l.value));
        std::snprintf(out, size_t(capacity), "%s", v.c_str());
        // The first match decides: if it is empty, the result is 0 and later duplicates are not
        // tried.
        return v.empty() ? 0 : 1;
    }
    return 0;
}

// Loads the profile saved under the player's pad GUID. The player is 1-based here, while the list
// functions take the index p. A missing control list or name leaves the present one in place, but
// a missing deadzone is set to 10.
void launcher_binds_apply_snes_pad_profile(LauncherModel* m, int player) {
    if (!m || !is_snes_profile(m) || player < 1 || player > kLauncherPlayers) return;
    const int p = player - 1;
    const char* key = m->settings.gamepad_guid[p];
    if (!key[0]) return;
    char text[768];
    if (snes_profile_get(m, key, "Controls", text, sizeof text) && launcher_config_ini_path(m))
        launcher_ini_kv_write(launcher_config_ini_path(m), "GamepadMap", controls_key(p).c_str(), text);
    // A saved "150" becomes 100, and text that does not start with a number becomes 0.
    m->settings.deadzone[p] = snes_profile_get(m, key, "Deadzone", text, sizeof text)
                                  ? int32_t(std::clamp(std::strtol(text, nullptr, 10), 0L, 100L)) : 10;
    char name[64];
    if (snes_profile_get(m, key, "Name", name, sizeof name)) std::snprintf(m->source_label[p], sizeof name, "%s", name);
    // Comes last, once the list, the deadzone and the name are in place.
    reload_player_display(m, player);
}
