/*
 * Turns the text of settings.ini into an AppConfig and an InputMap, and those records back into
 * lines. Reading lays the file over whatever the records already hold, so defaults go in first and
 * a key the file lacks keeps its earlier value. Writing renders the records as an ordered list of
 * lines and, when a file exists, puts in only the lines that changed. A second copy of both
 * globals, as last read or saved, is kept under a mutex and tells a save which differences are the
 * user's.
 */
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
#include <mutex>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "files/outside_file.h"
#include "settings/ini_rewrite.h"

AppConfig g_app_config;
InputMap g_input_map;

// The order must match GenButton and the default tables below. The words are also the tails of the
// "key." and "pad." settings, so renaming one leaves the lines in existing files unmatched.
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

// Names of the shortcut ids -2..14, indexed by id + 2.
constexpr const char* kShortcutIds[] = {"original", "none", "south", "east", "west", "north",
                                        "back", "guide", "start", "left-stick", "right-stick",
                                        "left-shoulder", "right-shoulder", "up", "down", "left", "right"};
constexpr int kShortcutIdCount = sizeof kShortcutIds / sizeof kShortcutIds[0];

// Indexed by custom_aspect and must agree with app_config_aspect_index. Index 0 is also read from
// "adaptive" but is always written as "fit".
constexpr const char* kCustomAspects[] = {"fit", "16:9", "21:9", "32:9"};

// Goes only into a file that store creates; an existing file keeps whatever heading it has.
constexpr char kFileHeader[] =
    "# segagenesisvantor launcher settings. Edited by the launcher;\n"
    "# hand-editable. SDL scancodes are numeric (see SDL_scancode.h).\n\n";

// None covers lines before the first header and those under a header section_of does not know;
// apply drops their assignments.
enum class Section { None, Video, Audio, Launcher, ModsWidescreen, Rewind, ModsDiagnostics, ModsOnline, States, Player };

// Decimal with optional sign; stops at the first non-digit; saturates to int32; no digits gives 0.
int32_t parse_int(const char* s) {
    bool neg = false;
    // The sign is consumed whichever it is; only '-' sets neg.
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        v = v * 10 + (*s - '0');
        // Clamping after each digit keeps v far from int64 overflow however long the text is. The
        // cap is 2147483648, one above INT32_MAX, so that "-2147483648" still negates exactly; the
        // positive case is cut back to INT32_MAX at the return.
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
        // One above UINT32_MAX marks overflow, which is returned as UINT32_MAX before the sign is
        // looked at.
        if (v > UINT32_MAX) v = static_cast<uint64_t>(UINT32_MAX) + 1;
    }
    if (v > UINT32_MAX) return UINT32_MAX;
    // A minus sign wraps modulo 2^32, so "-1" gives 4294967295, which the gamepad_order range
    // check then turns into 0.
    return neg ? static_cast<uint32_t>(0u - static_cast<uint32_t>(v)) : static_cast<uint32_t>(v);
}

int button_index(const char* name) {
    for (int i = 0; i < kGenButtonCount; ++i)
        if (std::strcmp(name, kGenKeyName[i]) == 0) return i;
    return -1;
}

// The loop ends at the first character that is not a hex digit, the terminator included, so a
// short string is never read past its end. The last test rejects anything longer than 32 digits.
bool is_guid(const char* s) {
    for (int i = 0; i < 32; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return s[32] == '\0';
}

// Writes *player only when it returns Section::Player; for other sections the caller's old value
// stays and must not be used.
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
    // "input.p3" gives player 2. The tests run left to right, so "input.p" fails at its terminator
    // before name[8] is read, and "input.p12" fails because the name goes on.
    if (std::strncmp(name, "input.p", 7) == 0 && name[7] >= '1' && name[7] <= '6' && name[8] == '\0') {
        *player = name[7] - '1';
        return Section::Player;
    }
    return Section::None;
}

// Out-of-range values are treated differently by key: fullscreen 7 is clamped to 2, internal_scale
// 65 falls back to 1 rather than 64, and an unlisted presentation_rate becomes 0. The other keys
// keep the number as read, and unknown keys are ignored.
void apply_video(AppConfig& c, const char* key, const char* value) {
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

void apply_audio(AppConfig& c, const char* key, const char* value) {
    int32_t n = parse_int(value);
    // Volume is kept as read, while an unlisted frequency becomes 48000 and any bypass_filter
    // other than 1 becomes 0.
    if (!std::strcmp(key, "volume")) c.volume = n;
    else if (!std::strcmp(key, "bypass_filter")) c.bypass_filter = n == 1 ? 1 : 0;
    else if (!std::strcmp(key, "frequency")) c.frequency = n == 32000 || n == 32040 || n == 44100 || n == 48000 ? n : 48000;
}

void apply_states(StateShortcuts& s, const char* key, const char* value) {
    if (!std::strcmp(key, "enabled")) {
        s.enabled = parse_int(value) == 1 ? 1 : 0;
    } else if (!std::strcmp(key, "activation")) {
        s.activation = std::strcmp(value, "selector") == 0 ? 1 : 0;
    } else {
        int32_t* field = !std::strcmp(key, "save") ? &s.save : !std::strcmp(key, "load") ? &s.load
                       : !std::strcmp(key, "rewind") ? &s.rewind : nullptr;
        int id = app_config_shortcut_id(value);
        // An unknown name comes back as -3, below kShortcutOriginal, so a misspelt button keeps
        // the earlier shortcut. "none" is -1 and does get through, which is how a shortcut is
        // switched off.
        if (field && id >= kShortcutOriginal) *field = id;
    }
}

void apply_player(PlayerInput& p, const char* key, const char* value) {
    if (!std::strcmp(key, "device")) p.device = parse_int(value);
    else if (!std::strcmp(key, "pad_type")) p.pad_type = parse_int(value);
    else if (!std::strcmp(key, "deadzone")) p.deadzone = parse_int(value);
    else if (!std::strcmp(key, "gamepad_guid")) {
        // Cleared before the check, so a malformed GUID leaves the field empty instead of keeping
        // an earlier one. The 33 bytes copied are the 32 digits and the terminator.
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
        // An unknown button name changes nothing, but a known one with unreadable text is set to
        // kind 0, because gen_parse_pad resets its output first.
        if (b >= 0) gen_parse_pad(value, &p.pads[b]);
    }
}

// Sends one assignment to the record its section belongs to; player matters only for
// Section::Player. Each match simply overwrites its field, so the last of several lines for one
// key wins.
void apply(AppConfig& c, InputMap& in, Section section, int player, const char* key, const char* value) {
    switch (section) {
    case Section::None: break;
    case Section::Video: apply_video(c, key, value); break;
    case Section::Audio: apply_audio(c, key, value); break;
    case Section::Launcher:
        if (!std::strcmp(key, "skip_launcher")) c.skip_launcher = parse_int(value);
        break;
    case Section::ModsWidescreen:
        // Only exactly 1 switches this on, whereas the rewind and diagnostics switches accept any
        // non-zero number: "enabled = 2" is off here and on there.
        if (!std::strcmp(key, "enabled")) c.custom_widescreen = parse_int(value) == 1 ? 1 : 0;
        else if (!std::strcmp(key, "aspect")) {
            int a = app_config_aspect_index(value);
            c.custom_aspect = a < 0 ? 0 : a;
        }
        break;
    case Section::Rewind:
        // Depth and interval are stored unclamped, so a save compares them as the file gave them.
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
    case Section::States: apply_states(in.states, key, value); break;
    case Section::Player: apply_player(in.players[player], key, value); break;
    }
}

// The inverse of gen_parse_pad: kind 2, index 2, sign -1 becomes "axis:2:-". Button bindings drop
// the sign, and kinds other than 1 and 2 are written as "none".
void format_pad(const PadBinding& b, char* out, size_t cap) {
    if (b.kind == 1) std::snprintf(out, cap, "button:%d", b.index);
    else if (b.kind == 2) std::snprintf(out, cap, "axis:%d:%c", b.index, b.sign < 0 ? '-' : '+');
    else std::snprintf(out, cap, "none");
}

// Every setting of the records as the file carries it, in file order. whole: the lines of a new file
// (a player's controller lines only when it has a GUID); else every setting, so that clearing the GUID
// is written too.
std::vector<SettingsIniEntry> entries_of(const AppConfig& c, const InputMap& in, bool whole) {
    std::vector<SettingsIniEntry> out;
    const char* section = "";
    // Takes the section from the variable captured by reference, so section has to be set before
    // the calls that belong to it. Each format uses the key as its first argument and the value as
    // its second.
    auto put = [&](const char* key, const char* format, auto... args) {
        char line[160];
        std::snprintf(line, sizeof line, format, key, args...);
        std::string text(line);
        while (!text.empty() && text.back() == ' ') text.pop_back();  // "gamepad_guid =" when cleared
        out.push_back({section, key, std::move(text)});
    };
    section = "video";
    put("window_scale", "%s = %d", c.window_scale);
    put("fullscreen", "%s = %d", c.fullscreen);
    put("linear_filter", "%s = %d", c.linear_filter);
    put("internal_scale", "%s = %d", c.internal_scale);
    put("integer_scale", "%s = %d", c.integer_scale);
    put("widescreen", "%s = %d", c.widescreen);
    put("widescreen_cells", "%s = %d", c.widescreen_cells);
    put("presentation_rate", "%s = %d", c.presentation_rate);
    section = "audio";
    put("volume", "%s = %d", c.volume);
    put("frequency", "%s = %d", c.frequency);
    put("bypass_filter", "%s = %d", c.bypass_filter);
    section = "launcher";
    put("skip_launcher", "%s = %d", c.skip_launcher);
    section = "rewind";
    put("enabled", "%s = %d", c.rewind_enabled);
    put("depth", "%s = %d", c.rewind_depth);
    put("interval", "%s = %d", c.rewind_interval);
    section = "mods.widescreen";
    put("enabled", "%s = %d", c.custom_widescreen);
    // The range check guards the table index, since the record can hold any integer.
    put("aspect", "%s = %s", c.custom_aspect >= 0 && c.custom_aspect <= 3 ? kCustomAspects[c.custom_aspect] : "fit");
    section = "mods.diagnostics";
    put("enabled", "%s = %d", c.replay_diagnostics);
    section = "mods.online_diagnostics";
    put("enabled", "%s = %d", c.online_diagnostics);
    const StateShortcuts& s = in.states;
    section = "controller.states";
    put("enabled", "%s = %d", s.enabled);
    put("save", "%s = %s", app_config_shortcut_name(s.save));
    put("load", "%s = %s", app_config_shortcut_name(s.load));
    put("rewind", "%s = %s", app_config_shortcut_name(s.rewind));
    put("activation", "%s = %s", s.activation == 1 ? "selector" : "direct");
    static const char* const kPlayerSections[kInputPlayers] = {"input.p1", "input.p2", "input.p3",
                                                               "input.p4", "input.p5", "input.p6"};
    for (int i = 0; i < kInputPlayers; ++i) {
        const PlayerInput& p = in.players[i];
        section = kPlayerSections[i];
        // The note after the value is part of the line text that store compares, but it is the
        // same in each list, so only the number can make two lines differ.
        put("device", "%s = %d        ; 0 none, 1 keyboard, 2 gamepad, 3 both", p.device);
        put("pad_type", "%s = %d      ; 0 = 3-button, 1 = 6-button", p.pad_type);
        put("deadzone", "%s = %d", p.deadzone);
        // Only a well-formed GUID is written: anything else could break the line.
        const bool guid = p.gamepad_guid[0] && is_guid(p.gamepad_guid);
        // With whole false both lines are put in whatever the GUID is. That gives each such list
        // the same length and order, which store relies on when it compares lists index by index.
        if (guid || !whole) {
            put("gamepad_guid", "%s = %s", guid ? p.gamepad_guid : "");
            put("gamepad_order", "%s = %u", static_cast<unsigned>(p.gamepad_order));
        }
        // Room for the longest key, "key.Start", with its terminator; a longer button name would
        // need a larger buffer.
        char key[16];
        for (int b = 0; b < kGenButtonCount; ++b) {
            std::snprintf(key, sizeof key, "key.%s", kGenKeyName[b]);
            put(key, "%s = %d", p.keys[b]);
        }
        char pad[48];
        for (int b = 0; b < kGenButtonCount; ++b) {
            std::snprintf(key, sizeof key, "pad.%s", kGenKeyName[b]);
            format_pad(p.pads[b], pad, sizeof pad);
            put(key, "%s = %s", pad);
        }
    }
    return out;
}

void fill_defaults(AppConfig& c, InputMap& in) {
    // The values are positional and follow the field order of AppConfig, so a field moved or
    // inserted there has to be moved or inserted here too. Among them are window scale 2, volume
    // 100, frequency 48000, rewind depth 60 and interval 6.
    c = AppConfig{2, 0, 0, 1, 0, 0, 8, 0, 0, 0, 100, 48000, 0, 0, 1, 60, 6, 1, 0};
    // Also clears what is not set below: pad_type, the GUID, the gamepad order and
    // assigned_instance.
    std::memset(&in, 0, sizeof in);
    for (int i = 0; i < kInputPlayers; ++i) {
        PlayerInput& p = in.players[i];
        // Player 1 gets keyboard and gamepad (3), player 2 nothing (0), players 3 to 6 a gamepad
        // (2).
        p.device = i == 0 ? 3 : i == 1 ? 0 : 2;
        p.deadzone = 25;
        for (int b = 0; b < kGenButtonCount; ++b) {
            // Player 2 has keys ready although its device is 0; players 3 to 6 start with every
            // key unbound.
            p.keys[b] = i == 0 ? kGenDefaultKeyP1[b] : i == 1 ? kGenDefaultKeyP2[b] : 0;
            p.pads[b] = kGenDefaultPad[b];
        }
    }
    in.states = StateShortcuts{1, kShortcutOriginal, kShortcutOriginal, kShortcutOriginal, 0};
}

// The file's settings over both records, by the reader's line rules; lines of any length, so a long
// mod option line can never turn its tail into a header or an assignment of another section.
void load_text(const std::string& text, AppConfig& c, InputMap& in) {
    Section section = Section::None;
    int player = 0;
    for (const SettingsIniLine& l : settings_ini_read(text)) {
        if (l.kind == SettingsIniKind::Header) {
            // An unknown header gives None, which ends the previous section, so the lines under it
            // cannot land in the wrong record.
            section = section_of(std::string(l.name).c_str(), &player);
        } else if (l.kind == SettingsIniKind::Assign) {
            // The temporary strings last only until this call returns, so the apply functions must
            // copy what they keep, as the GUID does.
            apply(c, in, section, player, std::string(l.name).c_str(), std::string(l.value).c_str());
        }
    }
}

constexpr size_t kSettingsFileMax = 16u << 20;  // far above any settings a person writes

// The whole file: 1 read, 0 missing, -1 present but not a readable regular file (a FIFO in its
// place cannot hold the program), with why the checked opener's line.
int read_file(const char* path, std::string* out, std::string* why = nullptr) {
    // Stands in when the caller wants no reason, so the loader always gets a string to write to.
    std::string line;
    return outside_file_load(path, kSettingsFileMax, out, why ? why : &line);
}

// Why the file loaded at start cannot be used; empty when it can. Set on the starting thread.
std::string s_unusable;

// Read by saves on any thread; set on the starting thread.
std::atomic<const AppConfigCoWriter*> s_co_writer{nullptr};

// Both globals as this run last read or saved them: what differs from them is the user's change.
struct Records {
    AppConfig c;
    InputMap in;
};
// Guards s_saved. app_config_save holds it through the whole file write, so two saves cannot
// interleave.
std::mutex s_saved_lock;
Records s_saved;

// The one writer of settings.ini. A missing file is written whole; otherwise only the settings whose
// line differs from base (the file itself when there is none) and from what the file now gives (read
// over the defaults) are put in, where they stand, and a file with nothing to change is not written.
int store(const char* path, const AppConfig& c, const InputMap& in, const Records* base, const AppConfigCoWriter* co) {
    std::string text;
    const int r = read_file(path, &text);
    if (r < 0) return 0;  // what it holds was never seen: replacing it could lose it
    std::vector<SettingsIniEntry> own;
    if (r == 0) {
        std::vector<SettingsIniEntry> all = entries_of(c, in, true);
        // The co-writer's lines come after this file's own; true asks it for all of its lines
        // because the file is new.
        if (co) co->entries(true, &own);
        all.insert(all.end(), own.begin(), own.end());
        const std::string body = settings_ini_compose(kFileHeader, all);
        if (!vantor_atomic_file_store(path, body.data(), body.size())) return 0;
    } else {
        Records file;
        // Defaults go in before the text, so a setting the file lacks counts as its default and is
        // not added while the record still holds that default.
        fill_defaults(file.c, file.in);
        load_text(text, file.c, file.in);
        const std::vector<SettingsIniEntry> was = entries_of(file.c, file.in, false);
        // Without a base both comparisons below use the file, so each difference from the file is
        // written.
        const std::vector<SettingsIniEntry> from = base ? entries_of(base->c, base->in, false) : was;
        std::vector<SettingsIniEntry> now = entries_of(c, in, false), changed;
        // A line must differ from both lists to be written. If volume was loaded as 100, the user
        // chose 80 and the file now says 70, then 80 is written; if the user left it at 100, the
        // 70 in the file stays. The index is shared, so the three lists must line up.
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i].line != from[i].line && now[i].line != was[i].line) changed.push_back(std::move(now[i]));
        if (co) co->entries(false, &own);
        changed.insert(changed.end(), own.begin(), own.end());
        const std::string body = changed.empty() ? text : settings_ini_apply(text, changed);
        if (body != text && !vantor_atomic_file_store(path, body.data(), body.size())) return 0;
    }
    // Reached only when the file was written or needed no change. After a failed write the
    // co-writer is not told, so its lines are not reported as stored.
    if (co && !own.empty()) co->stored(own);
    return 1;
}

// The fields a run holds for itself: to's values of them become from's.
void keep_run_only(AppConfig& to, InputMap& to_in, const AppConfig& from, const InputMap& from_in) {
    // The first pair is changed, the second only read. A new run-only setting has to be added
    // here, or a reload would take it from the file and a revert would miss it.
    to.presentation_rate = from.presentation_rate;
    to.bypass_filter = from.bypass_filter;
    to.custom_widescreen = from.custom_widescreen;
    to.custom_aspect = from.custom_aspect;
    to.replay_diagnostics = from.replay_diagnostics;
    to.online_diagnostics = from.online_diagnostics;
    to_in.states = from_in.states;
}

}  // namespace

void app_config_defaults() {
    // Scratch for the half not wanted here: g_input_map and its saved copy stay as they are.
    InputMap in;
    fill_defaults(g_app_config, in);
    std::lock_guard<std::mutex> lock(s_saved_lock);
    // The saved copy moves with the global, so the defaults do not count as a change by the user.
    s_saved.c = g_app_config;
}

void app_config_input_defaults() {
    AppConfig c;
    // The mirror of app_config_defaults: the AppConfig half is thrown away.
    fill_defaults(c, g_input_map);
    std::lock_guard<std::mutex> lock(s_saved_lock);
    s_saved.in = g_input_map;
}

void app_config_default_records(AppConfig* c, InputMap* in) { fill_defaults(*c, *in); }

void gen_parse_pad(const char* text, PadBinding* out) {
    *out = PadBinding{0, 0, 0};
    if (std::strncmp(text, "button:", 7) == 0) {
        *out = PadBinding{1, parse_int(text + 7), 0};
    } else if (std::strncmp(text, "axis:", 5) == 0) {
        // The "axis:" prefix has matched, so a colon is always found. For "axis:2:-" the number
        // stops at the second colon and the sign is -1; "axis:2" has a single colon, followed by
        // '2', and gives +1.
        const char* last = std::strrchr(text, ':');
        *out = PadBinding{2, parse_int(text + 5), last[1] == '-' ? -1 : 1};
    }
}

int app_config_aspect_index(const char* name) {
    // Null is accepted here, unlike in app_config_shortcut_id, which hands its name straight to
    // strcmp.
    if (!name) return -1;
    if (!std::strcmp(name, "adaptive") || !std::strcmp(name, "fit")) return 0;
    if (!std::strcmp(name, "16:9")) return 1;
    if (!std::strcmp(name, "21:9")) return 2;
    if (!std::strcmp(name, "32:9")) return 3;
    return -1;
}

int app_config_shortcut_id(const char* name) {
    // Table position less 2 is the id: "original" gives -2 and "south" 0. The -3 for an unknown
    // name lies just below the lowest valid id.
    for (int i = 0; i < kShortcutIdCount; ++i)
        if (!std::strcmp(name, kShortcutIds[i])) return i - 2;
    return -3;
}

const char* app_config_shortcut_name(int32_t id) {
    return id >= -2 && id < kShortcutIdCount - 2 ? kShortcutIds[id + 2] : "none";
}

void app_config_load(const char* path) {
    std::string text, why;
    const int r = read_file(path, &text, &why);
    // A missing or unreadable file leaves both globals alone, so the defaults must already be in
    // them.
    if (r > 0) load_text(text, g_app_config, g_input_map);
    s_unusable = r < 0 ? why : std::string();
    std::lock_guard<std::mutex> lock(s_saved_lock);
    // Taken even when nothing was read, so later saves count changes from what this run really
    // started with.
    s_saved = Records{g_app_config, g_input_map};
}

int app_config_reload(const char* path) {
    Records file;
    // Reads into local records first, so a failure returns before either global or the saved copy
    // is touched. Settings the file no longer has come back as defaults, not as their current
    // values.
    if (app_config_read(path, &file.c, &file.in) <= 0) return 0;
    std::lock_guard<std::mutex> lock(s_saved_lock);
    // Two copies are needed because the run-only fields differ between them. With
    // presentation_rate saved as 0 and set to 120 but not saved, saved keeps 0 and the global
    // keeps 120, so the next save still sees the change.
    Records saved = file;
    keep_run_only(saved.c, saved.in, s_saved.c, s_saved.in);
    keep_run_only(file.c, file.in, g_app_config, g_input_map);
    for (int p = 0; p < kInputPlayers; ++p) {
        // The file does not carry this field and the defaults zeroed it, so without the copy a
        // reload would drop each player's assigned controller.
        file.in.players[p].assigned_instance = g_input_map.players[p].assigned_instance;
        saved.in.players[p].assigned_instance = g_input_map.players[p].assigned_instance;
    }
    g_app_config = file.c;
    g_input_map = file.in;
    s_saved = saved;
    return 1;
}

int app_config_read(const char* path, AppConfig* c, InputMap* in) {
    fill_defaults(*c, *in);
    std::string text;
    const int r = read_file(path, &text);
    if (r > 0) load_text(text, *c, *in);
    return r;
}

int app_config_store(const char* path, const AppConfig& c, const InputMap& in) {
    // With no base and no co-writer, the result depends only on the given records and the file,
    // not on the globals' saved copy.
    return store(path, c, in, nullptr, nullptr);
}

int app_config_save(const char* path) {
    std::lock_guard<std::mutex> lock(s_saved_lock);
    // One snapshot is both written and recorded as saved, so the two cannot differ.
    const Records now{g_app_config, g_input_map};
    // The co-writer's callbacks run while s_saved_lock is held. The mutex is not recursive, so
    // they must not call back into a function here that takes it, such as app_config_save or
    // app_config_reload.
    if (!store(path, now.c, now.in, &s_saved, s_co_writer.load(std::memory_order_acquire))) return 0;
    s_saved = now;
    return 1;
}

void app_config_revert_run_only() {
    std::lock_guard<std::mutex> lock(s_saved_lock);
    // The saved copy is the source and the globals the target; settings outside the run-only set
    // keep their unsaved changes.
    keep_run_only(g_app_config, g_input_map, s_saved.c, s_saved.in);
}

// The pointer refers to s_unusable itself, so the next app_config_load can invalidate it.
const char* app_config_unusable() { return s_unusable.c_str(); }

// Only the pointer is kept, so the writer must outlive its use. The release pairs with the acquire
// in app_config_save, which makes the callbacks filled in before this call visible to a saving
// thread.
void app_config_set_co_writer(const AppConfigCoWriter* writer) { s_co_writer.store(writer, std::memory_order_release); }
