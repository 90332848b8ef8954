#include "settings/app_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

AppConfig g_app_config;
InputMap g_input_map;

const char* const kGenKeyName[kGenButtonCount] = {"Up", "Down", "Left", "Right", "A", "B",
                                                  "C",  "Start", "X",  "Y",     "Z", "Mode"};

// Default scancodes of players 1 and 2 (Up Down Left Right A B C Start X Y Z Mode).
const int32_t kGenDefaultKeyP1[kGenButtonCount] = {82, 81, 80, 79, 29, 27, 6, 40, 4, 22, 7, 42};
const int32_t kGenDefaultKeyP2[kGenButtonCount] = {12, 14, 13, 15, 17, 16, 54, 229, 24, 18, 19, 56};
// Default controller buttons, same order: D-pad, east, south, west, start, north, shoulders, back.
const PadBinding kGenDefaultPad[kGenButtonCount] = {{1, 11, 0}, {1, 12, 0}, {1, 13, 0}, {1, 14, 0},
                                                    {1, 1, 0},  {1, 0, 0},  {1, 2, 0},  {1, 6, 0},
                                                    {1, 3, 0},  {1, 9, 0},  {1, 10, 0}, {1, 4, 0}};

namespace {

// Read by saves on any thread; set on the starting thread.
std::atomic<AppConfigSectionWriter> s_section_writer{nullptr};

// Names of the shortcut ids -2..14, indexed by id + 2.
constexpr const char* kShortcutIds[] = {"original", "none", "south", "east", "west", "north",
                                        "back", "guide", "start", "left-stick", "right-stick",
                                        "left-shoulder", "right-shoulder", "up", "down", "left", "right"};
constexpr int kShortcutIdCount = sizeof kShortcutIds / sizeof kShortcutIds[0];

constexpr const char* kCustomAspects[] = {"fit", "16:9", "21:9", "32:9"};

constexpr char kFileHeader[] =
    "# segagenesisvantor launcher settings. Edited by the launcher;\n"
    "# hand-editable. SDL scancodes are numeric (see SDL_scancode.h).\n\n";

enum class Section { None, Video, Audio, Launcher, ModsWidescreen, Rewind, ModsDiagnostics, ModsOnline, States, Player };

char* trim_in_place(char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    size_t n = std::strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n')) s[--n] = '\0';
    return s;
}

// Decimal with optional sign; stops at the first non-digit; saturates to int32; no digits gives 0.
int32_t parse_int(const char* s) {
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (neg) return static_cast<int32_t>(-v);
    return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// Unsigned decimal (as strtoul reads it), saturating.
uint32_t parse_uint(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    bool neg = false;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    uint64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + static_cast<uint64_t>(*s - '0');
        if (v > UINT32_MAX) v = static_cast<uint64_t>(UINT32_MAX) + 1;
    }
    if (v > UINT32_MAX) return UINT32_MAX;
    return neg ? static_cast<uint32_t>(0u - static_cast<uint32_t>(v)) : static_cast<uint32_t>(v);
}

int button_index(const char* name) {
    for (int i = 0; i < kGenButtonCount; ++i)
        if (std::strcmp(name, kGenKeyName[i]) == 0) return i;
    return -1;
}

bool is_guid(const char* s) {
    for (int i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return s[32] == '\0';
}

Section section_of(const char* name, int* player) {
    static constexpr struct { const char* name; Section section; } kNames[] = {
        {"video", Section::Video},
        {"audio", Section::Audio},
        {"launcher", Section::Launcher},
        {"mods.widescreen", Section::ModsWidescreen},
        {"rewind", Section::Rewind},
        {"mods.diagnostics", Section::ModsDiagnostics},
        {"mods.online_diagnostics", Section::ModsOnline},
        {"controller.states", Section::States},
    };
    for (const auto& n : kNames)
        if (std::strcmp(name, n.name) == 0) return n.section;
    if (std::strncmp(name, "input.p", 7) == 0 && name[7] >= '1' && name[7] <= '6' && name[8] == '\0') {
        *player = name[7] - '1';
        return Section::Player;
    }
    return Section::None;
}

void apply_video(const char* key, const char* value) {
    AppConfig& c = g_app_config;
    int32_t n = parse_int(value);
    if (!std::strcmp(key, "window_scale")) c.window_scale = n;
    else if (!std::strcmp(key, "fullscreen")) c.fullscreen = n < 0 ? 0 : n > 2 ? 2 : n;
    else if (!std::strcmp(key, "linear_filter")) c.linear_filter = n;
    else if (!std::strcmp(key, "internal_scale")) c.internal_scale = n >= 1 && n <= 64 ? n : 1;
    else if (!std::strcmp(key, "integer_scale")) c.integer_scale = n;
    else if (!std::strcmp(key, "widescreen")) c.widescreen = n;
    else if (!std::strcmp(key, "widescreen_cells")) c.widescreen_cells = n;
    else if (!std::strcmp(key, "presentation_rate")) c.presentation_rate = n == 120 || n == 144 || n == -1 ? n : 0;
}

void apply_audio(const char* key, const char* value) {
    AppConfig& c = g_app_config;
    int32_t n = parse_int(value);
    if (!std::strcmp(key, "volume")) c.volume = n;
    else if (!std::strcmp(key, "bypass_filter")) c.bypass_filter = n == 1 ? 1 : 0;
    else if (!std::strcmp(key, "frequency")) c.frequency = n == 32000 || n == 32040 || n == 44100 || n == 48000 ? n : 48000;
}

void apply_states(const char* key, const char* value) {
    StateShortcuts& s = g_input_map.states;
    if (!std::strcmp(key, "enabled")) {
        s.enabled = parse_int(value) == 1 ? 1 : 0;
    } else if (!std::strcmp(key, "activation")) {
        s.activation = std::strcmp(value, "selector") == 0 ? 1 : 0;
    } else {
        int32_t* field = !std::strcmp(key, "save") ? &s.save : !std::strcmp(key, "load") ? &s.load
                       : !std::strcmp(key, "rewind") ? &s.rewind : nullptr;
        int id = app_config_shortcut_id(value);
        if (field && id >= kShortcutOriginal) *field = id;
    }
}

void apply_player(PlayerInput& p, const char* key, const char* value) {
    if (!std::strcmp(key, "device")) p.device = parse_int(value);
    else if (!std::strcmp(key, "pad_type")) p.pad_type = parse_int(value);
    else if (!std::strcmp(key, "deadzone")) p.deadzone = parse_int(value);
    else if (!std::strcmp(key, "gamepad_guid")) {
        p.gamepad_guid[0] = '\0';
        if (is_guid(value)) std::memcpy(p.gamepad_guid, value, 33);
    } else if (!std::strcmp(key, "gamepad_order")) {
        uint32_t n = parse_uint(value);
        p.gamepad_order = n >= 1 && n <= 255 ? static_cast<int32_t>(n) : 0;
    } else if (!std::strncmp(key, "key.", 4)) {
        int b = button_index(key + 4);
        if (b >= 0) p.keys[b] = parse_int(value);
    } else if (!std::strncmp(key, "pad.", 4)) {
        int b = button_index(key + 4);
        if (b >= 0) gen_parse_pad(value, &p.pads[b]);
    }
}

void apply(Section section, int player, const char* key, const char* value) {
    AppConfig& c = g_app_config;
    switch (section) {
    case Section::None: break;
    case Section::Video: apply_video(key, value); break;
    case Section::Audio: apply_audio(key, value); break;
    case Section::Launcher:
        if (!std::strcmp(key, "skip_launcher")) c.skip_launcher = parse_int(value);
        break;
    case Section::ModsWidescreen:
        if (!std::strcmp(key, "enabled")) c.custom_widescreen = parse_int(value) == 1 ? 1 : 0;
        else if (!std::strcmp(key, "aspect")) {
            int a = app_config_aspect_index(value);
            c.custom_aspect = a < 0 ? 0 : a;
        }
        break;
    case Section::Rewind:
        if (!std::strcmp(key, "enabled")) c.rewind_enabled = parse_int(value) != 0;
        else if (!std::strcmp(key, "depth")) c.rewind_depth = parse_int(value);
        else if (!std::strcmp(key, "interval")) c.rewind_interval = parse_int(value);
        break;
    case Section::ModsDiagnostics:
        if (!std::strcmp(key, "enabled")) c.replay_diagnostics = parse_int(value) != 0;
        break;
    case Section::ModsOnline:
        if (!std::strcmp(key, "enabled")) c.online_diagnostics = parse_int(value) != 0;
        break;
    case Section::States: apply_states(key, value); break;
    case Section::Player: apply_player(g_input_map.players[player], key, value); break;
    }
}

void format_pad(const PadBinding& b, char* out, size_t cap) {
    if (b.kind == 1) std::snprintf(out, cap, "button:%d", b.index);
    else if (b.kind == 2) std::snprintf(out, cap, "axis:%d:%c", b.index, b.sign < 0 ? '-' : '+');
    else std::snprintf(out, cap, "none");
}

bool write_body(FILE* f) {
    const AppConfig& c = g_app_config;
    std::fputs(kFileHeader, f);
    std::fprintf(f, "[video]\nwindow_scale = %d\nfullscreen = %d\nlinear_filter = %d\ninternal_scale = %d\n"
                    "integer_scale = %d\nwidescreen = %d\nwidescreen_cells = %d\npresentation_rate = %d\n\n",
                 c.window_scale, c.fullscreen, c.linear_filter, c.internal_scale, c.integer_scale, c.widescreen,
                 c.widescreen_cells, c.presentation_rate);
    std::fprintf(f, "[audio]\nvolume = %d\nfrequency = %d\nbypass_filter = %d\n\n", c.volume, c.frequency,
                 c.bypass_filter);
    std::fprintf(f, "[launcher]\nskip_launcher = %d\n\n", c.skip_launcher);
    std::fprintf(f, "[rewind]\nenabled = %d\ndepth = %d\ninterval = %d\n\n", c.rewind_enabled, c.rewind_depth,
                 c.rewind_interval);
    const char* aspect = c.custom_aspect >= 0 && c.custom_aspect <= 3 ? kCustomAspects[c.custom_aspect] : "fit";
    std::fprintf(f, "[mods.widescreen]\nenabled = %d\naspect = %s\n\n", c.custom_widescreen, aspect);
    std::fprintf(f, "[mods.diagnostics]\nenabled = %d\n\n", c.replay_diagnostics);
    std::fprintf(f, "[mods.online_diagnostics]\nenabled = %d\n\n", c.online_diagnostics);
    const StateShortcuts& s = g_input_map.states;
    std::fprintf(f, "[controller.states]\nenabled = %d\nsave = %s\nload = %s\nrewind = %s\nactivation = %s\n\n",
                 s.enabled, app_config_shortcut_name(s.save), app_config_shortcut_name(s.load),
                 app_config_shortcut_name(s.rewind), s.activation == 1 ? "selector" : "direct");
    for (int i = 0; i < kInputPlayers; ++i) {
        const PlayerInput& p = g_input_map.players[i];
        std::fprintf(f, "[input.p%d]\n", i + 1);
        std::fprintf(f, "device = %d        ; 0 none, 1 keyboard, 2 gamepad, 3 both\n", p.device);
        std::fprintf(f, "pad_type = %d      ; 0 = 3-button, 1 = 6-button\n", p.pad_type);
        std::fprintf(f, "deadzone = %d\n", p.deadzone);
        // Only a well-formed GUID is written: anything else could break the line.
        if (p.gamepad_guid[0] && is_guid(p.gamepad_guid)) {
            std::fprintf(f, "gamepad_guid = %s\n", p.gamepad_guid);
            std::fprintf(f, "gamepad_order = %u\n", static_cast<unsigned>(p.gamepad_order));
        }
        for (int b = 0; b < kGenButtonCount; ++b) std::fprintf(f, "key.%s = %d\n", kGenKeyName[b], p.keys[b]);
        char pad[48];
        for (int b = 0; b < kGenButtonCount; ++b) {
            format_pad(p.pads[b], pad, sizeof pad);
            std::fprintf(f, "pad.%s = %s\n", kGenKeyName[b], pad);
        }
        std::fputs("\n", f);
    }
    AppConfigSectionWriter sections = s_section_writer.load(std::memory_order_acquire);
    return !sections || sections(f);
}

}  // namespace

void app_config_set_section_writer(AppConfigSectionWriter writer) {
    s_section_writer.store(writer, std::memory_order_release);
}

void app_config_defaults() {
    g_app_config = AppConfig{2, 0, 0, 1, 0, 0, 8, 0, 0, 0, 100, 48000, 0, 0, 1, 60, 6, 1, 0};
}

void app_config_input_defaults() {
    std::memset(&g_input_map, 0, sizeof g_input_map);
    for (int i = 0; i < kInputPlayers; ++i) {
        PlayerInput& p = g_input_map.players[i];
        p.device = i == 0 ? 3 : i == 1 ? 0 : 2;
        p.deadzone = 25;
        for (int b = 0; b < kGenButtonCount; ++b) {
            p.keys[b] = i == 0 ? kGenDefaultKeyP1[b] : i == 1 ? kGenDefaultKeyP2[b] : 0;
            p.pads[b] = kGenDefaultPad[b];
        }
    }
    g_input_map.states = StateShortcuts{1, kShortcutOriginal, kShortcutOriginal, kShortcutOriginal, 0};
}

void gen_parse_pad(const char* text, PadBinding* out) {
    *out = PadBinding{0, 0, 0};
    if (std::strncmp(text, "button:", 7) == 0) {
        *out = PadBinding{1, parse_int(text + 7), 0};
    } else if (std::strncmp(text, "axis:", 5) == 0) {
        const char* last = std::strrchr(text, ':');
        *out = PadBinding{2, parse_int(text + 5), last[1] == '-' ? -1 : 1};
    }
}

int app_config_aspect_index(const char* name) {
    if (!name) return -1;
    if (!std::strcmp(name, "adaptive") || !std::strcmp(name, "fit")) return 0;
    if (!std::strcmp(name, "16:9")) return 1;
    if (!std::strcmp(name, "21:9")) return 2;
    if (!std::strcmp(name, "32:9")) return 3;
    return -1;
}

int app_config_shortcut_id(const char* name) {
    for (int i = 0; i < kShortcutIdCount; ++i)
        if (!std::strcmp(name, kShortcutIds[i])) return i - 2;
    return -3;
}

const char* app_config_shortcut_name(int32_t id) {
    return id >= -2 && id < kShortcutIdCount - 2 ? kShortcutIds[id + 2] : "none";
}

// Whole lines of any length: a long mod option line read in pieces could turn its tail into a
// header or an assignment of another section.
void app_config_load(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string raw;
    Section section = Section::None;
    int player = 0;
    while (std::getline(in, raw)) {
        char* line = trim_in_place(raw.data());
        if (!*line || *line == '#' || *line == ';') continue;
        if (*line == '[') {
            char* close = std::strchr(line, ']');
            if (!close) continue;
            *close = '\0';
            section = section_of(line + 1, &player);
            continue;
        }
        char* eq = std::strchr(line, '=');
        if (!eq) continue;
        *eq = '\0';
        apply(section, player, trim_in_place(line), trim_in_place(eq + 1));
    }
}

// Written to a temporary file beside the old one, synced and renamed over it: a failure at any
// point leaves the previous file whole.
int app_config_save(const char* path) {
    std::string tmp = std::string(path) + ".tmp.XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return 0;
    struct stat st{};
    fchmod(fd, stat(path, &st) == 0 ? (st.st_mode & 07777) : 0644);
    FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        unlink(tmp.c_str());
        return 0;
    }
    // The section writer refuses when it could not read the file this one replaces.
    bool ok = write_body(f);
    ok = std::fflush(f) == 0 && ok && !std::ferror(f) && fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path) == 0;
    if (!ok) {
        unlink(tmp.c_str());
        return 0;
    }
    std::string dir(path);
    size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return 1;
}
