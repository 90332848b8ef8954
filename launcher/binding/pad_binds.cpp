#include "launcher/binding/pad_binds.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/binding/bind_files.h"
#include "settings/ini_rewrite.h"

namespace {

const char* const kPsxNames[] = {"up", "down", "left", "right", "triangle", "circle", "cross", "square",
                                 "l1", "l2", "r1", "r2", "l3", "r3", "start", "select",
                                 "ls_up", "ls_down", "ls_left", "ls_right", "rs_up", "rs_down", "rs_left", "rs_right"};
const char* const kPsxDefaults[] = {"dpup", "dpdown", "dpleft", "dpright", "y", "b", "a", "x",
                                    "leftshoulder", "lefttrigger", "rightshoulder", "righttrigger",
                                    "leftstick", "rightstick", "start", "back",
                                    "lefty-", "lefty+", "leftx-", "leftx+", "righty-", "righty+", "rightx-", "rightx+"};
const char* const kPsxMarkers[] = {"ls_", "rs_", nullptr};
constexpr const char* kPsxHeader =
    "; RIVAruriv input mapping. PSX buttons are active when any listed\n"
    "; source is pressed. Per-device overrides live in [mapping.<guid>].\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "\n"
    "[controller]\n"
    "enabled = true\n"
    "device = 0\n"
    "deadzone = 3277\n"
    "\n";

const char* const kN64Names[] = {"a", "b", "z", "start", "dpad_up", "dpad_down", "dpad_left", "dpad_right", "l",
                                 "r", "c_up", "c_down", "c_left", "c_right", "stick_up", "stick_down",
                                 "stick_left", "stick_right"};
const char* const kN64Defaults[] = {"a", "b", "lefttrigger+", "start", "dpup", "dpdown", "dpleft", "dpright",
                                    "leftshoulder", "rightshoulder", "righty-", "righty+", "rightx-", "rightx+",
                                    "lefty-", "lefty+", "leftx-", "leftx+"};
constexpr const char* kN64Header =
    "; morvek input mapping. An N64 input is active when its listed source is\n"
    "; pressed. Per-device overrides live in [mapping.<guid>], keyed by SDL\n"
    "; joystick GUID so each controller keeps its own layout.\n"
    "; [gamepads] lists previously used pads (guid = display name).\n"
    "; Keyboard binds are NOT here \xE2\x80\x94 they stay in the runners' own input.cfg.\n"
    "\n";

const char* const kVuiGbaPadKeys[] = {"up", "down", "left", "right", "a", "b", "l", "r", "start", "select",
                                      "up_alt", "down_alt", "left_alt", "right_alt", "a_alt", "b_alt", "l_alt",
                                      "r_alt", "start_alt", "select_alt"};
const char* const kVuiGbaPadDefaults[] = {"dpup", "dpdown", "dpleft", "dpright", "a", "b", "leftshoulder",
                                          "rightshoulder", "start", "back", "", "", "", "", "", "", "", "", "", ""};

PadBindStore s_stores[VUI_PAD_MAX_STORES];

const char* file_of(const char* path) { return path ? path : "input.ini"; }
int entries(const PadBindSpec* spec) { return std::clamp(spec->count, 0, kPadBindEntries); }

template <size_t N>
void put(char (&dst)[N], std::string_view s) {
    const size_t n = std::min(s.size(), N - 1);
    std::memcpy(dst, s.data(), n);
    dst[n] = '\0';
}

std::string lower(std::string_view s, size_t max) {
    std::string out(s.substr(0, max));
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void seed_defaults(const PadBindSpec* spec, char table[kPadBindEntries][48]) {
    for (int i = 0; i < kPadBindEntries; ++i) put(table[i], i < entries(spec) && spec->defaults[i] ? spec->defaults[i] : "");
}

void parse_mapping_line(const PadBindSpec* spec, char table[kPadBindEntries][48], std::string_view key,
                        std::string_view value) {
    const std::string k = lower(key, 31);
    for (int i = 0; i < entries(spec); ++i) {
        if (k != spec->names[i]) continue;
        std::string_view v = value.substr(0, 47);
        v = v.substr(0, v.find(','));  // only the first source of a list
        std::string s = lower(bind_trim(v), 47);
        if (s == "none" || s == "disabled") s.clear();
        put(table[i], s);
        return;
    }
}

const char* spec_default(const PadBindSpec* spec, int i) { return spec->defaults[i] ? spec->defaults[i] : ""; }

bool heal_cardinals(const PadBindSpec* spec, char table[kPadBindEntries][48]) {
    const int first = std::max(0, spec->cardinal_first);
    const int end = std::min({entries(spec), kPadBindEntries, first + spec->cardinal_count});
    bool changed = false;
    for (int i = first; i < end; ++i) {
        if (!table[i][0] || !std::strcmp(table[i], spec_default(spec, i))) continue;
        for (int j = first; j < end; ++j) {
            if (j == i || std::strcmp(table[i], spec_default(spec, j)) || std::strcmp(table[j], spec_default(spec, j)))
                continue;
            put(table[i], spec_default(spec, i));  // one direction was rebound onto another's untouched default
            changed = true;
            break;
        }
    }
    return changed;
}

PadBindStore* store_of(const PadBindSpec* spec) {
    for (PadBindStore& s : s_stores)
        if (s.spec == spec) return &s;
    for (PadBindStore& s : s_stores)
        if (!s.spec) {
            s = PadBindStore{};
            s.spec = spec;
            return &s;
        }
    std::fprintf(stderr, "[pad_binds] no free store for spec %p \xE2\x80\x94 raise VUI_PAD_MAX_STORES\n",
                 static_cast<const void*>(spec));
    return nullptr;
}

bool starts_with_marker(const PadBindSpec* spec, std::string_view line) {
    for (const char* const* m = spec->current_markers; m && *m; ++m)
        if (line.substr(0, std::strlen(*m)) == *m) return true;
    return false;
}

bool dropped_section(std::string_view name) {
    return name == "mapping" || name == "gamepads" || name.substr(0, 8) == "mapping.";
}

std::string section_name(std::string_view line) {
    const size_t close = line.find(']');
    return lower(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1), 95);
}

void load_ini(PadBindStore* st, const char* path) {
    const PadBindSpec* spec = st->spec;
    seed_defaults(spec, st->defaults);
    for (PadDeviceMap& m : st->maps) m = PadDeviceMap{};
    std::string text;
    const int present = ini_read_whole(file_of(path), &text);
    if (present < 0) return;  // unreadable: the defaults, and the file is not replaced
    bool marked = false;
    std::string section;
    PadDeviceMap* map = nullptr;
    for (const SettingsIniLine& l : settings_ini_read(text)) {
        if (l.kind == SettingsIniKind::Header) {
            section = lower(l.name, 95);
            map = section.size() > 8 && section.substr(0, 8) == "mapping." ? alloc_map(st, section.c_str() + 8) : nullptr;
            continue;
        }
        if (l.kind != SettingsIniKind::Assign) continue;
        const std::string_view key = l.name, value = l.value;
        marked |= starts_with_marker(spec, key);
        if (section == "mapping") {
            parse_mapping_line(spec, st->defaults, key, value);
        } else if (map && section.substr(0, 8) == "mapping.") {
            const std::string k = lower(key, 31);
            if (k == "deadzone") map->deadzone = std::clamp(std::atoi(std::string(value).c_str()), 0, 100);
            else if (k == "name_custom") map->name_custom = std::atoi(std::string(value).c_str()) != 0;
            else if (k == "name") {
                if (!map->name[0]) put(map->name, value);
            } else {
                parse_mapping_line(spec, map->mapping, key, value);
            }
        } else if (section == "gamepads") {
            if (PadDeviceMap* g = alloc_map(st, lower(key, 39).c_str())) put(g->name, value);
        }
    }
    bool healed = heal_cardinals(spec, st->defaults);
    for (PadDeviceMap& m : st->maps)
        if (m.in_use) healed |= heal_cardinals(spec, m.mapping);
    if (present == 0 || healed || (spec->current_markers && !marked)) write_ini(st, path);
}

int key_width(const PadBindSpec* spec) {
    if (spec->key_width > 0) return spec->key_width;
    int w = 11;
    for (int i = 0; i < entries(spec); ++i) w = std::max(w, int(std::strlen(spec->names[i])));
    return w;
}

void entry_lines(std::string* out, const PadBindSpec* spec, const char table[kPadBindEntries][48]) {
    char line[160];
    for (int i = 0; i < entries(spec); ++i) {
        std::snprintf(line, sizeof line, "%-*s = %s\n", key_width(spec), spec->names[i], table[i][0] ? table[i] : "none");
        *out += line;
    }
}

}  // namespace

const PadBindSpec kPsxPadSpec = {kPsxNames, kPsxDefaults, 24, 4, 10, 9, kPsxHeader, kPsxMarkers, 0};
const PadBindSpec kN64PadSpec = {kN64Names, kN64Defaults, 18, 4, 15, 0, kN64Header, nullptr, 4};
const PadBindSpec kVuiGbaPadSpec = {kVuiGbaPadKeys, kVuiGbaPadDefaults, 20, 4, 20, 0, nullptr, nullptr, 0};

PadDeviceMap* find_map(PadBindStore* st, const char* key) {
    if (!st || !key || !*key) return nullptr;
    for (PadDeviceMap& m : st->maps)
        if (m.in_use && !std::strcmp(m.key, key)) return &m;
    return nullptr;
}

PadDeviceMap* alloc_map(PadBindStore* st, const char* key) {
    if (!st) return nullptr;
    if (PadDeviceMap* m = find_map(st, key)) return m;
    for (PadDeviceMap& m : st->maps) {
        if (m.in_use) continue;
        m = PadDeviceMap{};
        m.in_use = 1;
        m.deadzone = st->spec->default_deadzone;
        put(m.key, key ? key : "");
        std::memcpy(m.mapping, st->defaults, sizeof m.mapping);
        return &m;
    }
    return nullptr;
}

int write_ini(PadBindStore* st, const char* path) {
    const PadBindSpec* spec = st->spec;
    std::string old, out;
    const int present = ini_read_whole(file_of(path), &old);
    if (present < 0) return 0;  // never replace a file that could not be read
    bool kept = false, drop = false;
    for (const std::string& l : bind_split_lines(old)) {
        if (bind_trim(l).empty()) continue;
        const std::string_view s = bind_skip_blanks(l);
        if (!s.empty() && s[0] == '[') drop = dropped_section(section_name(s));
        if (drop) continue;
        out += l + "\n";
        kept = true;
    }
    if (!kept && spec->header) out = spec->header;
    bool named = false;
    for (const PadDeviceMap& m : st->maps) named |= m.in_use && m.name[0];
    if (named) {
        out += "[gamepads]\n";
        for (const PadDeviceMap& m : st->maps)
            if (m.in_use && m.name[0]) out += std::string(m.key) + " = " + m.name + "\n";
        out += "\n";
    }
    out += "[mapping]\n";
    entry_lines(&out, spec, st->defaults);
    out += "\n";
    char line[96];
    for (const PadDeviceMap& m : st->maps) {
        if (!m.in_use) continue;
        out += std::string("[mapping.") + m.key + "]\n";
        std::snprintf(line, sizeof line, "%-*s = %d\n", key_width(spec), "deadzone", std::clamp(m.deadzone, 0, 100));
        out += line;
        std::snprintf(line, sizeof line, "%-*s = %d\n", key_width(spec), "name_custom", m.name_custom ? 1 : 0);
        out += line;
        entry_lines(&out, spec, m.mapping);
        out += "\n";
    }
    std::vector<std::string> lines = bind_split_lines(out);
    return bind_write_lines(file_of(path), lines);
}

PadBindStore* ensure_init(const PadBindSpec* spec, const char* path) {
    PadBindStore* st = store_of(spec);
    if (!st) return nullptr;
    if (st->loaded && path && !std::strcmp(st->path, path)) return st;
    put(st->path, path ? path : "");
    load_ini(st, path);
    st->loaded = 1;
    return st;
}

PadBindStore* vui_pad_binds_init(const PadBindSpec* spec, const char* path) {
    PadBindStore* st = store_of(spec);
    if (!st) return nullptr;
    *st = PadBindStore{};
    st->spec = spec;
    return ensure_init(spec, path);
}

void vui_pad_binds_save_profile(const PadBindSpec* spec, const char* path, const char* key, const char* name,
                                int name_custom, int deadzone) {
    if (!key || !*key) return;
    PadBindStore* st = ensure_init(spec, path);
    PadDeviceMap* m = alloc_map(st, key);
    if (!m) return;
    if (name && *name) put(m->name, name);
    m->deadzone = deadzone;
    m->name_custom = name_custom ? 1 : 0;
    write_ini(st, path);
}

void vui_pad_binds_delete(const PadBindSpec* spec, const char* path, const char* key) {
    PadBindStore* st = ensure_init(spec, path);
    PadDeviceMap* m = find_map(st, key);
    if (!m) return;
    *m = PadDeviceMap{};
    write_ini(st, path);
}

void vui_pad_binds_set(const PadBindSpec* spec, const char* path, const char* key, int index, int kind, int code,
                       int sign) {
    if (!key || !*key || index < 0 || index >= std::min(spec->count, kPadBindEntries)) return;
    PadBindStore* st = ensure_init(spec, path);
    PadDeviceMap* m = alloc_map(st, key);
    if (!m) return;
    std::string source;
    if (kind == 1) {
        const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(code));
        source = n ? n : "";
    } else if (kind == 2) {
        const char* n = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(code));
        source = std::string(n ? n : "axis") + (sign == -1 ? "-" : "+");
    }
    put(m->mapping[index], source);
    write_ini(st, path);
}

void vui_pad_binds_reset(const PadBindSpec* spec, const char* path, const char* key) {
    PadBindStore* st = ensure_init(spec, path);
    PadDeviceMap* m = alloc_map(st, key);
    if (!m) return;
    seed_defaults(spec, m->mapping);  // the spec's defaults, not the file's [mapping]
    write_ini(st, path);
}

void vui_pad_binds_label(const PadBindSpec* spec, const char* path, const char* key, int index, char* out) {
    PadBindStore* st = ensure_init(spec, path);
    const char* src = "";
    if (st && index >= 0 && index < entries(spec)) {
        const PadDeviceMap* m = find_map(st, key);
        src = m ? m->mapping[index] : st->defaults[index];
    }
    std::snprintf(out, 32, "%s", *src ? src : "(unbound)");
}

void vui_pad_binds_remember(const PadBindSpec* spec, const char* path, const char* key, const char* name) {
    if (!key || !*key) return;
    PadBindStore* st = ensure_init(spec, path);
    PadDeviceMap* m = alloc_map(st, key);
    if (!m) return;
    const bool usable = name && *name && std::strcmp(name, "Gamepad") != 0;
    if (usable && (!m->name_custom || !m->name[0])) put(m->name, name);
    write_ini(st, path);
}

void vui_pad_binds_sibling_path(const char* keybinds_path, char out[1024]) {
    const char* slash = keybinds_path ? std::strrchr(keybinds_path, '/') : nullptr;
    const size_t dir = slash ? size_t(slash - keybinds_path) + 1 : 0;
    if (dir + std::strlen("input.ini") > 1023) {
        out[0] = '\0';  // refused, never cut
        return;
    }
    std::snprintf(out, 1024, "%.*sinput.ini", int(dir), keybinds_path ? keybinds_path : "");
}

void vui_pad_binds_unload() {
    for (PadBindStore& s : s_stores) s = PadBindStore{};
}
