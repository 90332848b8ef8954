// The generic store: eight players' sixteen keys in keybinds.ini, the format of the SNES-like
// runtimes and of every profile without a store of its own. A write replaces the player sections
// and the header and keeps every other line of the file.
#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/stores.h"
#include "settings/ini_rewrite.h"

namespace {

// Spelled in lower case because load_current_ini lowers a file key before comparing. The position
// is the button index of s_binds and s_default_binds.
const char* const s_buttons[kGenericButtons] = {"a",  "b",    "x",    "y",     "l",  "r",  "start", "select",
                                                "up", "down", "left", "right", "l2", "r2", "l3",    "r3"};
// The last two entries, l3 and r3, start unbound.
constexpr int32_t s_default_binds[kGenericButtons] = {
    SDL_SCANCODE_X,  SDL_SCANCODE_Z,    SDL_SCANCODE_S,    SDL_SCANCODE_A,     SDL_SCANCODE_C, SDL_SCANCODE_V,
    SDL_SCANCODE_RETURN, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
    SDL_SCANCODE_RIGHT, SDL_SCANCODE_Q, SDL_SCANCODE_E, 0, 0};
// header_line recognises these lines by exact text. Once a line is reworded here, the old wording
// in an existing file no longer matches and is kept above the new header as if the user had
// written it.
constexpr const char* kHeader[] = {
    "# Controller Keybinds",
    "# Edit values to customize. Restart the game to apply.",
    "# Use SDL key names. Common: A B C ... Z, 0-9, F1-F12, Up Down Left Right,",
    "# Return, Tab, Space, Left Shift, Right Shift, Left Ctrl, Right Ctrl,",
    "# Backspace, Escape, Backslash. Use \"None\" to leave a button unbound.",
    "#",
    "# l2/r2/l3/r3 are only used by systems with a deeper button set than",
    "# SNES (e.g. PSX L2/R2 shoulders, L3/R3 stick clicks); harmless if unused.",
    "#",
    "# Both players default to the same keys. Only a player whose Input",
    "# source is Keyboard reads them, so this is not a conflict unless you",
    "# put BOTH players on the keyboard -- rebind one if you do.",
};

// Players count from 0 here and from 1 in the file's section names; 0 as a key means unbound.
int32_t s_binds[kGenericPlayers][kGenericButtons];
bool s_binds_init = false;       // s_binds holds the compiled defaults
std::string s_ini_path;
bool s_ini_path_valid = false;   // backed by a file; an over-long host path is not
bool s_generic_loaded = false;   // set up for s_ini_path
uint32_t s_extra_named = 0;      // bit n-3: [player n] of 3..8 was in the file

// The flag keeps later calls from overwriting loaded or edited keys, so every entry point can call
// this first at little cost.
void init_defaults() {
    if (s_binds_init) return;
    for (int p = 0; p < kGenericPlayers; ++p)
        for (int b = 0; b < kGenericButtons; ++b) s_binds[p][b] = generic_default_key(p, b);
    s_binds_init = true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters for bytes above 127, since tolower is undefined for negative values.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* file_path() { return s_ini_path.empty() ? "keybinds.ini" : s_ini_path.c_str(); }
// Must fall back to the same name as keybinds_generic_setup, or generic_ensure would see a changed
// path on each call and load again.
const char* wanted_path(const char* path) { return path && *path ? path : "keybinds.ini"; }

bool header_line(std::string_view line) {
    for (const char* h : kHeader)
        if (line == h) return true;
    return false;
}

// "[player...]" in any case: the sections this store owns.
bool owned_section(std::string_view line) {
    const std::string_view s = bind_trim(line);
    // "[player" is seven characters, so at least one more has to follow. The test is wider than
    // the loader's, which takes only player1 to player8.
    return s.size() > 7 && s[0] == '[' && bind_ieq(s.substr(1, 6), "player");
}

bool is_section(std::string_view line) {
    const std::string_view s = bind_trim(line);
    return !s.empty() && s[0] == '[';
}

// keys must point to kGenericButtons entries. The blank line at the end separates the section from
// whatever follows.
void write_player_section(std::vector<std::string>* out, const char* name, const int32_t* keys) {
    out->push_back(std::string("[") + name + "]");
    char line[96];
    for (int b = 0; b < kGenericButtons; ++b) {
        std::snprintf(line, sizeof line, "%-7s = %s", s_buttons[b], keybinds_key_name(keys[b], true).c_str());
        out->push_back(line);
    }
    out->emplace_back();
}

}  // namespace

// Players 0 and 1 share one set of defaults; for the others 0 comes back, so a reset leaves them
// unbound.
int32_t generic_default_key(int p, int b) {
    return (p == 0 || p == 1) && b >= 0 && b < kGenericButtons ? s_default_binds[b] : 0;
}

void keybinds_generic_setup(const char* host_path) {
    init_defaults();
    s_ini_path.clear();
    s_ini_path_valid = false;
    // Set before the path is checked, so that a refused path also counts as set up and
    // generic_ensure does not come back here for it.
    s_generic_loaded = true;
    if (host_path && *host_path) {
        // With a refused path s_ini_path_valid stays false: the keys live in memory only and
        // write_defaults returns without touching a file.
        if (std::strlen(host_path) > 4095) {
            std::fputs("[Keybinds] Host keyboard-bind path is too long\n", stderr);
            s_ini_path = host_path;  // remembered so that the message is not repeated
            return;
        }
        s_ini_path = host_path;
    } else {
        s_ini_path = "keybinds.ini";
    }
    // Has to come before the load, which calls write_defaults when there is nothing to read, and
    // that returns at once without this flag.
    s_ini_path_valid = true;
    load_current_ini();
}

// Lays the file over the keys already in s_binds, so a button the file does not mention keeps its
// present key.
void load_current_ini() {
    init_defaults();
    s_extra_named = 0;
    std::string text;
    if (ini_read_whole(file_path(), &text) <= 0) {
        write_defaults();
        return;
    }
    // -1 means the current section is not a player's, and its lines are passed over.
    int player = -1;
    for (const SettingsIniLine& l : settings_ini_read(text)) {
        if (l.kind == SettingsIniKind::Header) {
            const std::string_view name = l.name;
            player = -1;
            if (name == "player1") player = 0;
            else if (name == "player2") player = 1;
            else if (name.size() == 7 && name.substr(0, 6) == "player" && name[6] >= '3' && name[6] <= '8') {
                // "player5" gives index 4 and sets bit 2, in line with the n-3 rule of
                // s_extra_named.
                player = name[6] - '1';
                s_extra_named |= 1u << (player - 2);
            }
            continue;
        }
        if (player < 0 || l.kind != SettingsIniKind::Assign) continue;
        const std::string key = lower(l.name);
        const std::string value(l.value);
        for (int b = 0; b < kGenericButtons; ++b)
            if (key == s_buttons[b]) s_binds[player][b] = keybinds_name_to_scancode(value.c_str(), kKeybindsGeneric);
    }
    std::printf("[Keybinds] Loaded %s\n", file_path());
}

// What goes out is the current content of s_binds, edits included, and not just the compiled
// defaults.
void write_defaults() {
    init_defaults();
    if (!s_ini_path_valid) return;
    std::vector<std::string> old, top, foreign;
    // If the old lines cannot be had, nothing is written, since the foreign sections would be
    // lost.
    if (!bind_lines_for_rewrite(file_path(), &old)) return;
    // Lines above the first section (the header aside) stay on top, foreign sections after ours.
    bool in_top = true, owned = false;
    // Sorts each old line into one of three fates: kept on top, kept as foreign, or dropped
    // because it sits in a player section that is written anew. Blank lines on top are dropped as
    // well, so they do not pile up with each save.
    for (const std::string& l : old) {
        if (is_section(l)) {
            in_top = false;
            owned = owned_section(l);
        }
        if (in_top) {
            if (!header_line(l) && !bind_trim(l).empty()) top.push_back(l);
        } else if (!owned) {
            foreign.push_back(l);
        }
    }
    std::vector<std::string> out = top;
    for (const char* h : kHeader) out.push_back(h);
    out.emplace_back();
    char name[16];
    for (int p = 0; p < kGenericPlayers; ++p) {
        // Players 1 and 2 are always written. A later one needs a bit in s_extra_named or at least
        // one bound key; index 2 tests bit 0. The p < 2 test also keeps the shift count from going
        // negative.
        bool any = p < 2 || (s_extra_named >> (p - 2) & 1u);
        for (int b = 0; b < kGenericButtons && !any; ++b) any = s_binds[p][b] != 0;
        if (!any) continue;
        std::snprintf(name, sizeof name, "player%d", p + 1);
        write_player_section(&out, name, s_binds[p]);
    }
    out.insert(out.end(), foreign.begin(), foreign.end());
    if (bind_write_lines(file_path(), out)) std::printf("[Keybinds] Wrote %s\n", file_path());
}

// Loads on first use and again when the path changes; a null or empty path counts as
// "keybinds.ini".
void generic_ensure(const char* path) {
    if (!s_generic_loaded || s_ini_path != wanted_path(path)) keybinds_generic_setup(path);
}

int32_t generic_key(int p, int b) {
    init_defaults();
    return p >= 0 && p < kGenericPlayers && b >= 0 && b < kGenericButtons ? s_binds[p][b] : 0;
}

// A code outside 0 to 517 is ignored and the old key stays. Only memory changes; write_defaults
// does the saving.
void generic_set_key(int p, int b, int32_t code) {
    init_defaults();
    if (p >= 0 && p < kGenericPlayers && b >= 0 && b < kGenericButtons && code >= 0 && code <= 517) s_binds[p][b] = code;
}

void generic_reset_player(int p) {
    for (int b = 0; b < kGenericButtons; ++b) generic_set_key(p, b, generic_default_key(p, b));
}

// Bit 0 stands for player 3, as the loader sets it.
uint32_t generic_named_players() { return s_extra_named; }

// Dropping both flags makes the next generic_ensure start from the defaults and read the file
// again.
void generic_store_unload() {
    s_binds_init = false;
    s_generic_loaded = false;
    s_ini_path.clear();
    s_ini_path_valid = false;
    s_extra_named = 0;
}
