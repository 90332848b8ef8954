/*
 * Keeps keyboard profiles as .ini files in a folder per console and moves keys between them and
 * the console's store through a KbAdapter. The load, save, rename and delete actions check the
 * name, list the folder again, act on the file and leave a result code as a timed note in
 * g_kb_profiles, which also marks the row dirty. kb_profile_read then rebuilds the list, the
 * selection and the name of the profile in use. That name is cached per player under a generation
 * number, which has to be raised whenever profile files may have changed. An adapter's own file
 * functions are preferred over the generic reader and writer.
 */
#include "launcher/binding/kb_profiles.h"

#include <SDL.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "launcher/binding/bind_files.h"
#include "launcher/binding/binds.h"
#include "launcher/binding/kb_adapter.h"
#include "launcher/launcher_model.h"
#include "files/atomic_file.h"
#include "files/outside_file.h"

// The one state shared by the actions here and the row that draws them: names, selection, dialog
// flags, edit text and notes.
KbProfileRow g_kb_profiles;

namespace {

constexpr int kMaxFiles = 128;
constexpr size_t kProfileFileMax = 1u << 20;  // a profile holds a few dozen lines
constexpr double kNoteSeconds = 3.0;

// Part of the s_use cache key. The actions raise it after touching files, which makes all cached
// names stale at once.
uint32_t s_generation = 1;

// The answer of vui_kbp_in_use for one player, with everything it depended on. An empty name is a
// valid answer: the keys match no profile.
struct InUse {
    bool valid;
    uint32_t generation, hash;
    std::string id, folder, path, name;
};
// Indexed by player from 0; usable() refuses players from 8 up, so the index stays in range.
InUse s_use[8];

double now() { return SDL_GetTicks() / 1000.0; }

// The gate to pass before any key array is filled: 32 rows x 2 slots is 64 cells, the size of the
// arrays in this code, and the player must be below 8 for the per-player tables.
bool usable(const KbAdapter* a, int p) {
    return a && a->id && a->get && a->def && a->apply && a->labels && a->buttons >= 1 && a->buttons <= 32 &&
           (a->slots == 1 || a->slots == 2) && p >= 0 && p < a->players && p < 8;
}

int cells(const KbAdapter* a) { return a->buttons * a->slots; }

// Fills out row by row, the order apply expects. With 2 slots, row 3's alternate key goes to cell
// 3 * 2 + 1 = 7.
void current(const KbAdapter* a, const char* path, int p, int32_t* out) {
    for (int r = 0; r < a->buttons; ++r)
        for (int s = 0; s < a->slots; ++s) out[r * a->slots + s] = a->get(a, path, p, r, s);
}
void defaults(const KbAdapter* a, int p, int32_t* out) {
    for (int r = 0; r < a->buttons; ++r)
        for (int s = 0; s < a->slots; ++s) out[r * a->slots + s] = a->def(a, p, r, s);
}
// Prefers the adapter's own test; without one, each cell is compared with its default.
bool keys_default(const KbAdapter* a, const char* path, int p) {
    if (a->is_default) return a->is_default(a, path, p) != 0;
    int32_t cur[64], def[64];
    current(a, path, p, cur);
    defaults(a, p, def);
    return std::equal(cur, cur + cells(a), def);
}

// Null counts as an empty name.
bool ci_equal(const char* a, const char* b) { return bind_ieq(a ? a : "", b ? b : ""); }

// The name written to a profile file. For the "snes" adapter codes 513 to 517 are mouse buttons,
// so 515 gives "Mouse3". Zero, and any code SDL has no name for, becomes "None".
std::string key_name(const KbAdapter* a, int32_t code) {
    if (!std::strcmp(a->id, "snes") && code >= 513 && code <= 517) return "Mouse" + std::to_string(code - 512);
    const char* n = code >= 1 && code <= 511 ? SDL_GetScancodeName(SDL_Scancode(code)) : "";
    return n && *n ? n : "None";
}

// The listed file whose name equals name ignoring case, or "".
std::string find_listed(const std::vector<std::string>& files, const char* name) {
    // Returns the spelling used on disk, which the path must be built from where file names are
    // case-sensitive.
    for (const std::string& f : files)
        if (ci_equal(f.c_str(), name)) return f;
    return "";
}

// False when the path is longer than 1023 characters, the most that fits a 1024-byte buffer with
// its terminator. out is filled in either way, so check the result before using it.
bool profile_path(const std::string& folder, const std::string& name, std::string* out) {
    *out = folder + "/" + name + ".ini";
    return out->size() <= 1023;
}

// Creates each parent in turn, then the folder itself; the loop starts at 1 to step over a leading
// slash. Results are ignored because a folder that exists also makes mkdir fail. If one really
// can't be made, the write that follows fails and is reported.
void make_folder(const std::string& folder) {
    for (size_t i = 1; i < folder.size(); ++i)
        if (folder[i] == '/' || folder[i] == '\\') mkdir(folder.substr(0, i).c_str(), 0755);
    mkdir(folder.c_str(), 0755);
}

// Refreshes the shown bindings after the store changed. Players count from 1 here, unlike in the
// adapter calls.
void reload_players(LauncherModel* m) {
    if (host_array_bindings(m)) return;
    for (int p = 1; p <= kLauncherPlayers; ++p) reload_player_display(m, p);
}

// Reads the file into the player's keys: 0 done, 5 the file gave no keys, 7 the keys could not be
// saved. unread gets the lines the file holds but the read did not understand.
int read_into(const KbAdapter* a, const char* bind_path, int p, const char* file, std::vector<std::string>* unread) {
    // An adapter's own loader only tells success from failure, so any failure becomes 5 and unread
    // stays empty.
    if (a->load_profile_file) return a->load_profile_file(a, bind_path, p, file) ? 0 : 5;
    int32_t keys[64];
    current(a, bind_path, p, keys);  // a line naming an unknown key keeps the key it had
    // Nothing has reached the store yet, so a file without keys leaves the player's bindings as
    // they were.
    if (!kbp_generic_read(a, p, file, keys, unread)) return 5;
    return a->apply(a, bind_path, p, keys) ? 0 : 7;
}

}  // namespace

// The first variable that is set and not empty wins. The adapter's own variable names the complete
// folder; the shared override gets the id appended; the XDG and HOME bases get the relative path.
// With only HOME=/home/u and no subfolder given, "snes" yields
// /home/u/.config/vantor-ui/keyboard-profiles/snes. Returns "" when no variable helps or the path
// exceeds 1023 characters.
std::string vui_kbp_dir(const KbAdapter* a) {
    if (!a) return "";
    std::string dir;
    const char* env = a->profile_env ? std::getenv(a->profile_env) : nullptr;
    const char* over = std::getenv("VANTOR_UI_KEYBOARD_PROFILES_DIR");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string rel = a->profile_subdir ? a->profile_subdir : std::string("vantor-ui/keyboard-profiles/") + a->id;
    if (env && *env) dir = env;
    else if (over && *over) dir = std::string(over) + "/" + a->id;
    else if (xdg && *xdg) dir = std::string(xdg) + "/" + rel;
    else if (home && *home) dir = std::string(home) + "/.config/" + rel;
    return dir.size() <= 1023 ? dir : "";
}

// Without an adapter the folder is empty and nothing is removed.
void kbp_remove_stale(const LauncherModel* m) {
    char bind[1024];
    const std::string dir = vui_kbp_dir(kb_adapter(m, bind));
    if (!dir.empty()) vantor_atomic_file_remove_stale_in(dir.c_str(), 0);
}

// Returns 0 for a usable name, 1 for a bad one and 2 for the built-in Default. No slash or
// backslash is accepted, so a name can't point to another folder.
int kbp_check_name(const char* name) {
    const size_t n = name ? std::strlen(name) : 0;
    if (n < 1 || n > 32) return 1;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && !std::strchr(" ()+-._", c)) return 1;
    }
    // A space or dot at either end is refused; this also rules out "." and "..".
    if (name[0] == ' ' || name[0] == '.' || name[n - 1] == ' ' || name[n - 1] == '.') return 1;
    // Windows reserves device names even with an extension, so only the part before the first dot
    // is compared: "con.v2" is refused and "console" is not.
    std::string stem(name, std::strcspn(name, "."));
    for (char& c : stem) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return 1;
    if (stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
        std::isdigit(static_cast<unsigned char>(stem[3])))
        return 1;
    return ci_equal(name, "Default") ? 2 : 0;
}

// Alphabetical ignoring case, with the shorter name first when one begins the other. Names that
// differ only in case are put in order by strcmp, so "ABC" precedes "abc" and the list doesn't
// depend on the order the folder returns.
int kbp_order(const char* a, const char* b) {
    for (size_t i = 0;; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x - y;
        if (!x) break;
    }
    return std::strcmp(a, b);
}

// Base names of the profiles in a folder, sorted; empty when it can't be opened. Files whose name
// fails kbp_check_name are left out, including a Default.ini, which would otherwise pose as the
// built-in entry.
std::vector<std::string> kbp_files(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        const size_t n = std::strlen(e->d_name);
        // At least one character has to stand before ".ini", hence 5.
        if (n < 5 || !bind_ieq(std::string_view(e->d_name + n - 4, 4), ".ini")) continue;
        std::string base(e->d_name, n - 4);
        if (base.size() > 32 || kbp_check_name(base.c_str()) != 0) continue;
        out.push_back(base);
    }
    closedir(d);
    std::sort(out.begin(), out.end(), [](const std::string& x, const std::string& y) { return kbp_order(x.c_str(), y.c_str()) < 0; });
    // Cut after sorting, so the names kept are the first ones in order and not whichever the
    // folder gave first.
    if (out.size() > kMaxFiles) out.resize(kMaxFiles);
    return out;
}

// Default always takes entry 0, so it is offered even when the folder is missing or empty.
int vui_kbp_list(const std::string& folder) {
    KbProfileRow& row = g_kb_profiles;
    std::snprintf(row.names[0], 33, "Default");
    row.count = 1;
    for (const std::string& f : kbp_files(folder)) {
        if (row.count >= kKbpMaxEntries) break;
        std::snprintf(row.names[row.count++], 33, "%s", f.c_str());
    }
    return row.count;
}

// Returns 0 for an unknown name. SDL's own names are tried first, then mouse buttons for "snes"
// ("mouse3" gives 512 + 3 = 515), then the short aliases.
int32_t kbp_scancode_of(const KbAdapter* a, const char* name) {
    if (!name || !*name) return 0;
    const SDL_Scancode sc = SDL_GetScancodeFromName(name);
    if (sc != SDL_SCANCODE_UNKNOWN) return sc;
    std::string low(name, std::min<size_t>(std::strlen(name), 39));
    for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (a && a->id && !std::strcmp(a->id, "snes") && low.size() == 6 && low.compare(0, 5, "mouse") == 0 &&
        low[5] >= '1' && low[5] <= '5')
        return 512 + (low[5] - '0');
    // Reached only when SDL knows no such key; it adds short forms such as "lshift", which SDL
    // calls "Left Shift".
    static constexpr struct { const char* name; int32_t code; } kAliases[] = {
        {"enter", 40}, {"return", 40}, {"tab", 43}, {"space", 44}, {"lshift", 225}, {"rshift", 229},
        {"lctrl", 224}, {"rctrl", 228}, {"lalt", 226}, {"ralt", 230}, {"backslash", 49}, {"escape", 41},
        {"esc", 41}, {"backspace", 42}};
    for (const auto& al : kAliases)
        if (low == al.name) return al.code;
    return 0;
}

// On entry out must hold the player's present keys, as key_of falls back on them, and the adapter
// must have at most 64 cells. Returns 0 with out untouched when the file can't be read or has no
// usable section, otherwise 1 with all cells set.
int kbp_generic_read(const KbAdapter* a, int player, const char* path, int32_t* out, std::vector<std::string>* unread) {
    if (!a || !path || player < 0 || player >= 8) return 0;
    std::string text, why;
    if (!outside_file_read(path, kProfileFileMax, &text, &why)) return 0;
    std::istringstream in(text);
    const int n = cells(a);
    bool listed[8][64] = {};
    int32_t table[8][64];
    int lines[8] = {};
    bool present[8] = {};
    std::vector<std::string> not_understood[8];
    // Each section starts from defaults, so a row the file doesn't list ends up at its default.
    // Sections beyond the adapter's players use player 0's.
    for (int p = 0; p < 8; ++p) defaults(a, p < a->players ? p : 0, table[p]);
    int sel = -1;
    std::string raw;
    // A key name the read does not know: the cell keeps what out held when it was given.
    auto key_of = [&](const std::string& name, int cell, bool* known) {
        if (name.empty() || bind_ieq(name, "None")) return int32_t(0);
        const int32_t code = kbp_scancode_of(a, name.c_str());
        if (code == 0) *known = false;
        return code != 0 ? code : out[cell];
    };
    while (std::getline(in, raw)) {
        std::string_view line = bind_trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line[0] == '[') {
            // Lines after an unknown or broken header belong to no player and are skipped until
            // the next valid one.
            sel = -1;
            size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            std::string_view name = line.substr(1, close - 1);
            // Only lower-case "player1" to "player8" count; '3' gives index 2.
            if (name.size() == 7 && name.substr(0, 6) == "player" && name[6] >= '1' && name[6] <= '8') {
                sel = name[6] - '1';
                present[sel] = true;
            }
            continue;
        }
        size_t eq = line.find('=');
        if (sel < 0 || eq == std::string_view::npos) continue;
        std::string_view key = bind_trim(line.substr(0, eq)), value = bind_trim(line.substr(eq + 1));
        int row = -1;
        for (int r = 0; r < a->buttons; ++r)
            if (bind_ieq(key, a->labels[r])) row = r;
        // An unknown row name is recorded but doesn't count as a line, so a section made up only
        // of such names is treated as holding no keys.
        if (row < 0) {
            not_understood[sel].emplace_back(key);
            continue;
        }
        size_t comma = value.find(',');
        // Without a comma the whole value is the primary key and the alternate is empty, which
        // unbinds it. "W, Up" sets both.
        const std::string first(bind_trim(value.substr(0, comma)));
        const std::string alt(comma == std::string_view::npos ? "" : bind_trim(value.substr(comma + 1)));
        bool known = true;
        table[sel][row * a->slots] = key_of(first, row * a->slots, &known);
        if (a->slots == 2) table[sel][row * 2 + 1] = key_of(alt, row * 2 + 1, &known);
        if (!known) not_understood[sel].emplace_back(key);
        listed[sel][row] = true;
        ++lines[sel];
    }
    // The player's own section wins, even if it is empty; [player1] is used only when that section
    // is absent.
    int from = present[player] ? player : present[0] ? 0 : -1;
    if (from < 0 || lines[from] == 0) return 0;
    if (unread) *unread = not_understood[from];
    if (from == player) {
        std::copy(table[from], table[from] + n, out);
        return 1;
    }
    // A [player1] file read for another player: the rows it does not list keep that player's defaults.
    defaults(a, player < a->players ? player : 0, out);
    // The kept keys were already copied from out into the table during parsing, so filling out
    // with defaults first loses none of them.
    for (int r = 0; r < a->buttons; ++r)
        if (listed[0][r])
            for (int s = 0; s < a->slots; ++s) out[r * a->slots + s] = table[0][r * a->slots + s];
    return 1;
}

// Always writes the section as [player1], whichever player is saved. The reader falls back to that
// section, so one profile can be loaded on any player. Returns 0 when the file could not be
// stored.
int kbp_generic_write(const KbAdapter* a, const char* bind_path, int player, const char* file) {
    std::string text = "# " + std::string(a->id) + " keyboard profile: one player's keys. The file name is the\n"
                       "# profile's name. Values are SDL key names, which name a key by its\n"
                       "# place on the keyboard; \"None\" leaves an input unbound" +
                       (a->slots == 2 ? "; a second name after a comma is the alternate key" : "") + ".\n\n[player1]\n";
    for (int r = 0; r < a->buttons; ++r) {
        char line[160];
        // An alternate of 0 is left off the line, which the reader takes as unbound.
        const int32_t alt = a->slots == 2 ? a->get(a, bind_path, player, r, 1) : 0;
        if (a->slots == 1 || alt == 0)
            std::snprintf(line, sizeof line, "%-9s = %s\n", a->labels[r], key_name(a, a->get(a, bind_path, player, r, 0)).c_str());
        else
            std::snprintf(line, sizeof line, "%-9s = %s, %s\n", a->labels[r],
                          key_name(a, a->get(a, bind_path, player, r, 0)).c_str(), key_name(a, alt).c_str());
        text += line;
    }
    return vantor_atomic_file_store(file, text.data(), text.size());
}

// Finds the profile that equals the player's keys and puts its name in row.in_use, or "" if there
// is none. Default is tried first, then the files in list order; the first match wins.
void vui_kbp_in_use(const KbAdapter* a, const std::string& folder, const char* bind_path, int player) {
    KbProfileRow& row = g_kb_profiles;
    row.in_use[0] = '\0';
    if (!usable(a, player)) return;
    int32_t cur[64];
    current(a, bind_path, player, cur);
    // FNV-1a over the four bytes of each key, lowest byte first. With the hash in the cache key,
    // changed keys miss the cache and unchanged ones avoid reading all the profile files again.
    uint32_t h = 2166136261u;
    for (int i = 0; i < cells(a); ++i)
        for (int b = 0; b < 4; ++b) h = (h ^ ((uint32_t(cur[i]) >> (8 * b)) & 0xff)) * 16777619u;
    InUse& c = s_use[player];
    if (c.valid && c.generation == s_generation && c.hash == h && c.id == a->id && c.folder == folder && c.path == bind_path) {
        std::snprintf(row.in_use, 33, "%s", c.name.c_str());
        return;
    }
    std::string name;
    if (keys_default(a, bind_path, player)) {
        name = "Default";
    } else {
        for (const std::string& f : kbp_files(folder)) {
            std::string path;
            if (!profile_path(folder, f, &path)) continue;
            int32_t keys[64];
            // The copy starts as the current keys because the reader keeps those for key names it
            // doesn't know. The comparison is thus against what loading the file would give.
            std::copy(cur, cur + cells(a), keys);
            const bool match = a->matches_profile_file
                                   ? a->matches_profile_file(a, bind_path, player, path.c_str()) != 0
                                   : kbp_generic_read(a, player, path.c_str(), keys) && std::equal(keys, keys + cells(a), cur);
            if (match) {
                name = f;
                break;
            }
        }
    }
    c = InUse{true, s_generation, h, a->id, folder, bind_path, name};
    std::snprintf(row.in_use, 33, "%s", name.c_str());
}

// For changes made to the folder outside these functions, which the cache has no other way to
// notice.
void kbp_bump_generation() { ++s_generation; }

// The profile in use is worked out before the selection, which falls back on it. A selection
// survives only for the same player and while its name is still listed. The stamp is taken last,
// so the row counts as fresh until the keys change again.
void kb_profile_read(LauncherModel* m, int player) {
    KbProfileRow& row = g_kb_profiles;
    char bind[1024];
    const KbAdapter* a = kb_adapter(m, bind);
    const std::string folder = a ? vui_kbp_dir(a) : "";
    if (a) vui_kbp_list(folder);
    else row.count = 0;
    if (a) vui_kbp_in_use(a, folder, bind, player);
    else row.in_use[0] = '\0';
    bool keep = row.player == player && row.selected[0];
    if (keep) {
        keep = false;
        for (int i = 0; i < row.count; ++i) keep |= ci_equal(row.names[i], row.selected);
    }
    if (!keep) std::snprintf(row.selected, 33, "%s", row.in_use[0] ? row.in_use : "Default");
    row.player = player;
    row.stamp = launcher_binds_kb_keys_stamp(m, player + 1);
    row.dirty = false;
}

// Code 6 has no case and gets the default text; 0 is success and is handled by the caller.
const char* kb_profile_note_text(int code) {
    switch (code) {
    case 1: return "Not a profile name.";
    case 2: return "Default is built in. It cannot be replaced, renamed or deleted.";
    case 3: return "A profile of that name exists.";
    case 4: return "That profile is no longer in the folder.";
    case 5: return "That file holds no keys; keys unchanged.";
    case 7: return "The keys could not be saved; keys unchanged.";
    default: return "The profile could not be read or written.";
    }
}

void kb_profile_note(int code, const char* action, const char* name, const std::vector<std::string>* unread) {
    KbProfileRow& row = g_kb_profiles;
    const bool partial = code == 0 && unread && !unread->empty();
    if (partial) {
        // "(2 lines not understood: up, down)"; names past the note's room end in "...".
        std::string list;
        for (const std::string& line : *unread) {
            const std::string next = (list.empty() ? "" : ", ") + line;
            // The 40 covers the fixed words around the list (28 characters), a closing ", ...",
            // the terminator and a count of up to six digits.
            if (std::strlen(action) + std::strlen(name) + list.size() + next.size() + 40 >= sizeof row.note) {
                list += ", ...";
                break;
            }
            list += next;
        }
        const size_t n = unread->size();
        std::snprintf(row.note, sizeof row.note, "%s: %s (%zu line%s not understood: %s)", action, name, n,
                      n == 1 ? "" : "s", list.c_str());
    } else if (code == 0) {
        std::snprintf(row.note, sizeof row.note, "%s: %s", action, name);
    } else {
        std::snprintf(row.note, sizeof row.note, "%s", kb_profile_note_text(code));
    }
    // A load with lines not understood did change keys, but is coloured as a warning so that it
    // gets noticed.
    row.note_failed = code != 0 || partial;
    row.note_until = now() + kNoteSeconds;
    // Makes the next draw read the folder and the keys again.
    row.dirty = true;
}

// Loads the selected profile into player p's store. The folder is listed anew, so a file deleted
// since the combo was filled gives 4.
int kb_profile_load(LauncherModel* m, int p) {
    KbProfileRow& row = g_kb_profiles;
    char bind[1024];
    const KbAdapter* a = kb_adapter(m, bind);
    int code;
    std::vector<std::string> unread;
    if (!usable(a, p)) {
        code = 6;
    } else if (ci_equal(row.selected, "Default")) {
        if (a->reset) {
            a->reset(a, bind, p);
            // reset returns nothing, so success is judged by whether the keys now equal the
            // defaults.
            code = keys_default(a, bind, p) ? 0 : 6;
        } else {
            int32_t def[64];
            defaults(a, p, def);
            code = !a->apply(a, bind, p, def) ? 7 : keys_default(a, bind, p) ? 0 : 6;
        }
        ++s_generation;
    } else if (kbp_check_name(row.selected) != 0) {
        code = 1;
    } else {
        const std::string folder = vui_kbp_dir(a);
        const std::string file = find_listed(kbp_files(folder), row.selected);
        std::string path;
        if (file.empty() || !profile_path(folder, file, &path)) code = 4;
        else code = read_into(a, bind, p, path.c_str(), &unread);
        ++s_generation;
    }
    // Runs on failure too, since the store may have changed before the error showed.
    reload_players(m);
    kb_profile_note(code, "Profile loaded", row.selected, &unread);
    return code;
}

// replace_offered tells whether the user agreed to replace. If a file of that name turned up after
// the dialog drew its list, the save stops with 3 instead of overwriting it.
int kb_profile_save(LauncherModel* m, int p, const char* name, bool replace_offered) {
    KbProfileRow& row = g_kb_profiles;
    char bind[1024];
    const KbAdapter* a = kb_adapter(m, bind);
    const std::string folder = a ? vui_kbp_dir(a) : "";
    int code = 0;
    std::string saved = name ? name : "", target;
    if (!usable(a, p) || folder.empty()) {
        code = 6;
    } else if (int c = kbp_check_name(name)) {
        code = c;
    } else {
        const std::string existing = find_listed(kbp_files(folder), name);
        if (!existing.empty()) {
            if (!replace_offered) code = 3;
            else saved = existing;
        } else {
            // Needed only for a new name; an existing file proves the folder is there.
            make_folder(folder);
        }
        if (code == 0 && !profile_path(folder, saved, &target)) code = 6;
        if (code == 0) {
            const int ok = a->save_profile_file ? a->save_profile_file(a, bind, p, target.c_str())
                                                : kbp_generic_write(a, bind, p, target.c_str());
            if (!ok) code = 6;
        }
        if (code == 0) {
            ++s_generation;
            // Selects the saved profile, and the note below reads its name from here.
            std::snprintf(row.selected, 33, "%s", saved.c_str());
        }
    }
    kb_profile_note(code, "Profile saved", row.selected);
    row.open_save = false;
    return code;
}

// Checks run from the built-in name to the new name, then the old one, before the folder is
// touched. An unchanged name counts as success without a file operation.
int kb_profile_rename(LauncherModel* m, const char* from, const char* to) {
    KbProfileRow& row = g_kb_profiles;
    char bind[1024];
    const KbAdapter* a = kb_adapter(m, bind);
    const std::string folder = a ? vui_kbp_dir(a) : "";
    int code = 0;
    if (ci_equal(from, "Default")) code = 2;
    else if (int c = kbp_check_name(to)) code = c;
    else if (kbp_check_name(from) != 0) code = 1;
    else {
        const std::vector<std::string> files = kbp_files(folder);
        const std::string old = find_listed(files, from);
        std::string old_path, new_path;
        if (old.empty()) code = 4;
        else if (!ci_equal(to, old.c_str()) && !find_listed(files, to).empty()) code = 3;
        else if (!profile_path(folder, old, &old_path) || !profile_path(folder, to, &new_path)) code = 6;
        else if (old_path != new_path) {
            if (std::rename(old_path.c_str(), new_path.c_str()) != 0) code = 6;
            // The keys and so their hash are unchanged, so without a new generation the cache
            // would go on showing the old name.
            ++s_generation;
        }
        if (code == 0) std::snprintf(row.selected, 33, "%s", to);
    }
    kb_profile_note(code, "Profile renamed", to);
    row.open_rename = false;
    return code;
}

// Deletes the file only; the player's keys stay. The generation is raised so that the deleted name
// is no longer shown as in use.
int kb_profile_delete(LauncherModel* m, const char* name) {
    KbProfileRow& row = g_kb_profiles;
    char bind[1024];
    const KbAdapter* a = kb_adapter(m, bind);
    const std::string folder = a ? vui_kbp_dir(a) : "";
    int code = 0;
    if (ci_equal(name, "Default")) code = 2;
    else if (kbp_check_name(name) != 0) code = 1;
    else {
        const std::string file = find_listed(kbp_files(folder), name);
        std::string path;
        if (file.empty() || !profile_path(folder, file, &path)) code = 4;
        else {
            code = std::remove(path.c_str()) == 0 ? 0 : 6;
            ++s_generation;
        }
    }
    kb_profile_note(code, "Profile deleted", name);
    row.open_delete = false;
    return code;
}

// Loads a file picked from anywhere, so its name isn't checked against the profile rules. Returns
// true even if some lines were not understood, as the other keys were applied.
bool kb_profile_load_file(LauncherModel* m, int p, const char* file) {
    KbProfileRow& row = g_kb_profiles;
    char bind[1024];
    const KbAdapter* a = kb_adapter(m, bind);
    int code = 5;
    std::vector<std::string> unread;
    if (usable(a, p) && file && *file) {
        code = read_into(a, bind, p, file, &unread);
        ++s_generation;
        reload_players(m);
    }
    row.file_loaded = code == 0;
    // A refused save or lines not understood are said in the row's note instead.
    row.file_until = code == 7 || !unread.empty() ? 0.0 : now() + kNoteSeconds;
    if (code == 7 || !unread.empty()) {
        // file can't be null here: both conditions arise only after it was read. The note shows
        // just the part after the last slash.
        const char* slash = std::strrchr(file, '/');
        kb_profile_note(code, "Profile loaded", slash ? slash + 1 : file, &unread);
    }
    // kb_profile_note sets this as well, but it isn't called on a plain success or an unreadable
    // file.
    row.dirty = true;
    return code == 0;
}
